/*
 * Fills a dialog from one connection profile and, when OK closes it, writes the edits back and
 * saves the list. EditActiveProfile finds the list and index, and EditProfile turns them into an
 * existing profile, runs the dialog and calls StoreInto. The constructor only reads the profile,
 * so a cancelled dialog leaves its fields as they were.
 */
#include "frm_databaseprofile.h"

#include "dm_main.h"

#include "common/databaseconfiguration.h"
#include "zef/common/dialogs.h"
#include "zef/common/modalresults.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

Tfrm_DATABASEPROFILE::Tfrm_DATABASEPROFILE(TDatabaseConfigItem &AItem, QWidget *AOwner)
    : Tfrm_EBASEBUTTONDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_DATABASEPROFILE"));
  SetCaption(QStringLiteral("Kapcsolódási paraméterek"));
  auto *form = new QFormLayout(pnl_DIALOG);
  auto edit = [this, form](const char *AName, const QString &ALabel, const QString &AValue) {
    auto *e = new QLineEdit(AValue, pnl_DIALOG);
    e->setObjectName(QString::fromLatin1(AName));
    e->setMinimumWidth(280);
    form->addRow(ALabel, e);
    return e;
  };
  ed_NAME = edit("ed_NAME", QStringLiteral("Név:"), AItem.Name());
  ed_HOST = edit("ed_HOST", QStringLiteral("Szerver:"), AItem.Host());
  ed_HOST->setPlaceholderText(QStringLiteral("üres: helyi adatbázis fájl"));
  ed_PORT = new QSpinBox(pnl_DIALOG);
  ed_PORT->setObjectName(QStringLiteral("ed_PORT"));
  // The range comes before the value because a spin box clamps to its current range, by default 0
  // to 99: port 3050 set first would become 99.
  ed_PORT->setRange(1, 65535);
  ed_PORT->setValue(AItem.Port());
  form->addRow(QStringLiteral("Port:"), ed_PORT);
  ed_DATABASE = edit("ed_DATABASE", QStringLiteral("Adatbázis:"), AItem.DatabaseName());
  ed_USERNAME = edit("ed_USERNAME", QStringLiteral("Felhasználó:"), AItem.UserName());
  // The stored password is never shown; typing one replaces it.
  ed_PASSWORD = edit("ed_PASSWORD", QStringLiteral("Jelszó:"), QString());
  ed_PASSWORD->setEchoMode(QLineEdit::Password);
  ed_PASSWORD->setPlaceholderText(QStringLiteral("változatlan"));
  ed_ROLE = edit("ed_ROLE", QStringLiteral("Szerepkör:"), AItem.Role());
}

void Tfrm_DATABASEPROFILE::StoreInto(TDatabaseConfigItem &AItem) const
{
  // A blank name keeps the old one, while a blank server is stored, since it stands for a local
  // database file.
  if (!ed_NAME->text().trimmed().isEmpty())
    AItem.SetName(ed_NAME->text().trimmed());
  AItem.SetHost(ed_HOST->text().trimmed());
  AItem.SetPort(ed_PORT->value());
  AItem.SetDatabaseName(ed_DATABASE->text().trimmed());
  AItem.SetUserName(ed_USERNAME->text().trimmed());
  // Unlike the other texts the password is not trimmed, so spaces typed at its ends count.
  if (!ed_PASSWORD->text().isEmpty())
    AItem.SetPlainPassword(ed_PASSWORD->text());
  AItem.SetRole(ed_ROLE->text().trimmed());
}

bool Tfrm_DATABASEPROFILE::EditProfile(TDatabaseConfiguration &AProfiles, int AIndex)
{
  if (AProfiles.Count() == 0)
    AIndex = AProfiles.AddConfig();
  // An index outside the list falls back to the first profile: -1, or 3 in a list of three, edits
  // profile 0.
  if (AIndex < 0 || AIndex >= AProfiles.Count())
    AIndex = 0;
  TDatabaseConfigItem *item = AProfiles.GetDatabaseConfig(AIndex);
  auto dlg = zef::ZefuiCreateForm<Tfrm_DATABASEPROFILE>(*item);
  if (dlg->exec() != zef::mrOk)
    return false;
  dlg->StoreInto(*item);
  // A list without a file name lives in memory only; the edit still counts as done.
  if (!AProfiles.FileName.isEmpty())
    AProfiles.Save();
  return true;
}

bool Tfrm_DATABASEPROFILE::EditActiveProfile()
{
  TDatabaseConfiguration &profiles = dm_MAIN ? dm_MAIN->DatabaseConfiguration() : TDatabaseConfiguration::Instance();
  int index = dm_MAIN ? dm_MAIN->ActiveDatabaseConfigIndex() : -1;
  if (index < 0)
    index = profiles.GetConfigIndex(profiles.LastUsedConfigName);
  return EditProfile(profiles, index);
}
