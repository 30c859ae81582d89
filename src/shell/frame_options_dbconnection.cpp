/*
 * Edits the database connection profiles through one set of boxes that the profiles share; a
 * derived page adds backup, refresh and maintenance settings. Choosing a list entry first writes
 * the boxes back to the profile they show and then fills them from the chosen one, all in the
 * working copy held by Work(). FShown counts in the profile configuration and FListIndex in the
 * combo box, and the two have to agree. StoreInto can refuse by raising, so it runs before the
 * page moves on to another profile or adds one.
 */
#include "frame_options_dbconnection.h"

#include "dm_datacommon.h"
#include "optionsworkcopies.h"

#include "common/appconfig.h"
#include "common/databaseconfiguration.h"
#include "zef/common/dialogs.h"
#include "zef/common/unhandledexception.h"
#include "zef/common/zefexception.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

Tframe_OPTIONS_BASEDBCONNECTION::Tframe_OPTIONS_BASEDBCONNECTION(QWidget *AParent) : Tframe_OPTIONSBASE(AParent)
{
  QFormLayout *form = AddForm();
  auto *row = new QWidget(this);
  auto *rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  cb_DATABASESETTINGS = new QComboBox(row);
  cb_DATABASESETTINGS->setObjectName(QStringLiteral("cb_DATABASESETTINGS"));
  btn_ADD = new QPushButton(QStringLiteral("+"), row);
  btn_ADD->setObjectName(QStringLiteral("btn_ADD"));
  btn_ADD->setToolTip(QStringLiteral("Új konfiguráció létrehozása"));
  btn_ADD->setFixedWidth(32);
  btn_DELETE = new QPushButton(QStringLiteral("-"), row);
  btn_DELETE->setObjectName(QStringLiteral("btn_DELETE"));
  btn_DELETE->setToolTip(QStringLiteral("Konfiguráció törlése"));
  btn_DELETE->setFixedWidth(32);
  rowLayout->addWidget(cb_DATABASESETTINGS, 1);
  rowLayout->addWidget(btn_ADD);
  rowLayout->addWidget(btn_DELETE);
  form->addRow(QStringLiteral("Konfiguráció:"), row);
  ed_HOST = AddEdit(form, "ed_HOST", QStringLiteral("Szerver:"));
  ed_HOST->setPlaceholderText(QStringLiteral("üres: helyi adatbázis fájl"));
  cb_PROTOCOL = AddCombo(form, "cb_PROTOCOL", QStringLiteral("Protokol:"), {QStringLiteral("TCPIP")});
  se_PORT = AddSpin(form, "se_PORT", QStringLiteral("Port:"), 0, 65535);
  ed_DATABASE = AddEdit(form, "ed_DATABASE", QStringLiteral("Adatbázis:"));
  ed_USER = AddEdit(form, "ed_USER", QStringLiteral("Felhasználó:"));
  ed_ROLE = AddEdit(form, "ed_ROLE", QStringLiteral("Szerepkör:"));
  ed_PASSWORD1 = AddEdit(form, "ed_PASSWORD1", QStringLiteral("Jelszó:"));
  ed_PASSWORD2 = AddEdit(form, "ed_PASSWORD2", QStringLiteral("Jelszó megerősítése:"));
  for (QLineEdit *e : {ed_PASSWORD1, ed_PASSWORD2}) {
    e->setEchoMode(QLineEdit::Password);
    Tdm_DataCommon::AddPasswordViewButton(e);
  }
  AddSeparator(QStringLiteral("Beállítások"));
  QFormLayout *settings = AddForm();
  ed_CHARSET = AddEdit(settings, "ed_CHARSET", QStringLiteral("Karakter kódolás:"));
  auto *info = new QLabel(QStringLiteral("A jelszót csak új rögzítés vagy jelszó módosítás esetén kell kitölteni!"), this);
  info->setObjectName(QStringLiteral("lb_PASSWDINFO"));
  info->setWordWrap(true);
  PageLayout()->addWidget(info);

  connect(cb_DATABASESETTINGS, &QComboBox::currentIndexChanged, this,
          &Tframe_OPTIONS_BASEDBCONNECTION::SelectionChanged);
  // StoreInto raises out of AddProfile when the passwords differ, and Qt does not support
  // exceptions passing through its event handling, so the error is reported here.
  connect(btn_ADD, &QPushButton::clicked, this, [this] {
    try {
      AddProfile();
    } catch (...) {
      zef::HandleUnhandledException(std::current_exception());
    }
  });
  connect(btn_DELETE, &QPushButton::clicked, this, &Tframe_OPTIONS_BASEDBCONNECTION::DeleteProfile);
}

void Tframe_OPTIONS_BASEDBCONNECTION::FillList()
{
  // clear and addItem move the current index, and the first item added to an empty combo box
  // becomes current by itself. Unblocked, that would run SelectionChanged in the middle of the
  // refill.
  const QSignalBlocker block(cb_DATABASESETTINGS);
  cb_DATABASESETTINGS->clear();
  std::vector<std::pair<QString, int>> names;
  Work().WorkDatabaseConfig().GetDBConfigNames(names);
  for (const auto &[name, index] : names)
    cb_DATABASESETTINGS->addItem(name, index);
  // Back to no selection, so that a caller's setCurrentIndex, even to row 0, is a real change and
  // fires SelectionChanged.
  cb_DATABASESETTINGS->setCurrentIndex(-1);
  FListIndex = -1;
}

void Tframe_OPTIONS_BASEDBCONNECTION::LoadParameters()
{
  FillList();
  // Must come before the selection below: with an old index still here, SelectionChanged would
  // store the stale content of the boxes into that profile.
  FShown = -1;
  if (cb_DATABASESETTINGS->count() > 0)
    cb_DATABASESETTINGS->setCurrentIndex(0);
  else
    ShowProfile(-1);
}

// Example: profile 0 is shown and row 1, with item data 1, is picked. The boxes go into profile 0,
// then FListIndex becomes 1 and profile 1 is shown. If StoreInto raises, the list returns to row 0
// and FShown stays 0, so the typed text is kept for correction.
void Tframe_OPTIONS_BASEDBCONNECTION::SelectionChanged(int AListIndex)
{
  TDatabaseConfiguration &profiles = Work().WorkDatabaseConfig();
  if (FShown >= 0 && FShown < profiles.Count()) {
    try {
      StoreInto(FShown);
    } catch (...) {
      // The refused profile stays shown and selected.
      const QSignalBlocker block(cb_DATABASESETTINGS);
      cb_DATABASESETTINGS->setCurrentIndex(FListIndex);
      zef::HandleUnhandledException(std::current_exception());
      return;
    }
  }
  FListIndex = AListIndex;
  // The item data, not the row, names the profile; no selection gives -1, and ShowProfile then
  // clears the boxes.
  ShowProfile(AListIndex >= 0 ? cb_DATABASESETTINGS->itemData(AListIndex).toInt() : -1);
}

void Tframe_OPTIONS_BASEDBCONNECTION::ShowProfile(int AIndex)
{
  TDatabaseConfiguration &profiles = Work().WorkDatabaseConfig();
  // An index outside the profiles, for instance 2 when there are two, becomes -1, the one value
  // for nothing shown.
  FShown = AIndex >= 0 && AIndex < profiles.Count() ? AIndex : -1;
  // Emptied on every switch, so a password typed for one profile is not stored into the next.
  ed_PASSWORD1->clear();
  ed_PASSWORD2->clear();
  if (FShown < 0) {
    for (QLineEdit *e : {ed_HOST, ed_DATABASE, ed_USER, ed_ROLE, ed_CHARSET})
      e->clear();
    cb_PROTOCOL->setCurrentIndex(-1); // "Local": no entry of the list
    se_PORT->setValue(3060);
    return;
  }
  const TDatabaseConfigItem &p = *profiles.GetDatabaseConfig(FShown);
  ed_HOST->setText(p.Host());
  // findText gives -1 for a protocol missing from the list; the box is then blank and StoreInto
  // leaves the profile's protocol as it was.
  cb_PROTOCOL->setCurrentIndex(cb_PROTOCOL->findText(p.Protocol));
  se_PORT->setValue(p.Port());
  ed_DATABASE->setText(p.DatabaseName());
  ed_USER->setText(p.UserName());
  ed_ROLE->setText(p.Role());
  ed_CHARSET->setText(p.CharSet);
}

// AIndex must be a valid profile index, as it is not checked here. The password test comes before
// the first setter, which is what leaves the profile untouched after a refusal.
void Tframe_OPTIONS_BASEDBCONNECTION::StoreInto(int AIndex)
{
  TDatabaseConfigItem &p = *Work().WorkDatabaseConfig().GetDatabaseConfig(AIndex);
  const QString password = ed_PASSWORD1->text();
  // Trimming serves only the test for emptiness: three spaces keep the stored password, while a
  // password with a leading space is stored with that space.
  if (!password.trimmed().isEmpty()) {
    if (password != ed_PASSWORD2->text())
      ZEF_RAISE(EORVENAException, QStringLiteral("A jelszó nem egyezik meg az ellenőrző jelszóval!"));
    p.SetPlainPassword(password);
  }
  p.SetHost(ed_HOST->text().trimmed());
  if (cb_PROTOCOL->currentIndex() >= 0)
    p.Protocol = cb_PROTOCOL->currentText();
  p.SetPort(se_PORT->value());
  p.SetDatabaseName(ed_DATABASE->text().trimmed());
  p.SetUserName(ed_USER->text().trimmed());
  p.SetRole(ed_ROLE->text().trimmed());
  p.CharSet = ed_CHARSET->text().trimmed();
}

void Tframe_OPTIONS_BASEDBCONNECTION::AddProfile()
{
  if (cb_DATABASESETTINGS->currentIndex() < 0)
    return;
  // The shown profile is stored first; a refusal adds nothing.
  StoreInto(FShown);
  TDatabaseConfiguration &profiles = Work().WorkDatabaseConfig();
  const int index = profiles.AddConfig();
  profiles.GetDatabaseConfig(index)->SetName(QStringLiteral("Új konfiguráció_%1").arg(index));
  // SelectionChanged would store the previous profile a second time. With signals blocked, the
  // lines below set the row, FListIndex and the shown profile themselves.
  const QSignalBlocker block(cb_DATABASESETTINGS);
  // The profile index goes in as item data: if AddConfig returned 2, the entry is named Új
  // konfiguráció_2 and carries 2.
  cb_DATABASESETTINGS->addItem(profiles.GetDatabaseConfig(index)->Name(), index);
  cb_DATABASESETTINGS->setCurrentIndex(cb_DATABASESETTINGS->count() - 1);
  FListIndex = cb_DATABASESETTINGS->currentIndex();
  ShowProfile(index);
}

void Tframe_OPTIONS_BASEDBCONNECTION::DeleteProfile()
{
  if (cb_DATABASESETTINGS->currentIndex() < 0)
    return;
  TDatabaseConfiguration &profiles = Work().WorkDatabaseConfig();
  if (profiles.Count() <= 1) {
    zef::ShowMessageOK(QStringLiteral("A törlés nem lehetséges, mert legalább egy konfigurációnak léteznie kell!"));
    return;
  }
  if (!zef::AskYesNo(QStringLiteral("Valóban törölni akarja?")))
    return;
  profiles.DeleteConfig(cb_DATABASESETTINGS->currentData().toInt());
  // The deleted profile's boxes go nowhere; every entry refers to its own profile again.
  FShown = -1;
  FillList();
  // FillList left nothing selected, so this fires SelectionChanged, which stores nothing because
  // FShown is -1 and then shows the last profile.
  cb_DATABASESETTINGS->setCurrentIndex(cb_DATABASESETTINGS->count() - 1);
}

void Tframe_OPTIONS_BASEDBCONNECTION::SaveParameters()
{
  if (FShown >= 0 && FShown < Work().WorkDatabaseConfig().Count())
    StoreInto(FShown);
}

Tframe_OPTIONS_DBCONNECTION::Tframe_OPTIONS_DBCONNECTION(QWidget *AParent) : Tframe_OPTIONS_BASEDBCONNECTION(AParent)
{
  auto app = []() -> TAppconfig & { return Work().WorkAppConfig(); };
  AddSeparator(QStringLiteral("Mentés"));
  chk_BACKUPONEXIT =
    AddCheck("chk_BACKUPONEXIT", QStringLiteral("Adatbázis mentés készítése programból való kilépéskor"));
  BindCheck(chk_BACKUPONEXIT, [app]() -> bool & { return app().BackupQuestionOnExit; });
  AddSeparator(QStringLiteral("Programok közötti adat frissítés"));
  chk_REMOTEREFRESH =
    AddCheck("chk_REMOTEREFRESH", QStringLiteral("Programok közötti adatok frissítésének engedélyezése"));
  BindCheck(chk_REMOTEREFRESH, [app]() -> bool & { return app().RemoteRefresh; });
  QFormLayout *refresh = AddForm();
  spe_REMOTEREFRESHTIME = AddSpin(refresh, "spe_REMOTEREFRESHTIME", QStringLiteral("Firssítési időköz:"), 10, 60);
  spe_REMOTEREFRESHTIME->setSuffix(QStringLiteral(" mp."));
  BindSpin(spe_REMOTEREFRESHTIME, [app]() -> uint32_t & { return app().RemoteRefreshTime; });
  AddSeparator(QStringLiteral("Automatikus karbantartás"));
  QFormLayout *maintenance = AddForm();
  cb_DbAfterConnectReindex =
    AddCombo(maintenance, "cb_DbAfterConnectReindex", QStringLiteral("Adatbázis újraindexelése programindításkor:"),
             {QStringLiteral("Nincs"), QStringLiteral("Ha más nem csatlakozik"), QStringLiteral("Naponta csak egyszer"),
              QStringLiteral("Hetente csak egyszer"), QStringLiteral("Havonta csak egyszer")});
  BindCombo(cb_DbAfterConnectReindex, [app]() -> TDbAfterConnectReindex & { return app().DbAfterConnectReindex; });
  // toggled fires only on a change, which is why LoadParameters also sets the enabled state
  // itself.
  connect(chk_REMOTEREFRESH, &QCheckBox::toggled, spe_REMOTEREFRESHTIME, &QWidget::setEnabled);
  Finish();
}

void Tframe_OPTIONS_DBCONNECTION::LoadParameters()
{
  Tframe_OPTIONS_BASEDBCONNECTION::LoadParameters();
  LoadBindings();
  spe_REMOTEREFRESHTIME->setEnabled(chk_REMOTEREFRESH->isChecked());
}

void Tframe_OPTIONS_DBCONNECTION::SaveParameters()
{
  // Runs first: a refused password raises here, and the switches are then not written to the
  // working copy either.
  Tframe_OPTIONS_BASEDBCONNECTION::SaveParameters();
  SaveBindings();
}
