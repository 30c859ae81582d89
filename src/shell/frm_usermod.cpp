/*
 * Edits the name and login name of a user through data-bound edits and takes the password of a new
 * user in two unbound boxes. The bound edits work on the row behind ds_USERS, while the password
 * is read only in BeforePost, which runs through the OnBeforePost hook. DoShow decides whether the
 * boxes are enabled, and BeforePost relies on that state.
 */
#include "frm_usermod.h"

#include "dm_users.h"

#include "common/moduleconfig.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefdbedit.h"

#include <QFormLayout>
#include <QLineEdit>

using namespace zef;

Tfrm_USERMOD::Tfrm_USERMOD(QWidget *AOwner) : Tfrm_BASEDBDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_USERMOD"));
  setWindowTitle(QStringLiteral("Felhasználó adatainak megadása"));
  auto *form = new QFormLayout(pnl_CLIENT);
  ed_NEV = new TzefDBEdit(pnl_CLIENT);
  ed_NEV->setObjectName(QStringLiteral("ed_NEV"));
  ed_NEV->setMaxLength(50);
  ed_LOGINNAME = new TzefDBEdit(pnl_CLIENT);
  ed_LOGINNAME->setObjectName(QStringLiteral("ed_LOGINNAME"));
  ed_LOGINNAME->setMaxLength(20);
  // Plain line edits, bound to no field: the typed password stays in the dialog until BeforePost
  // passes it on.
  auto password = [this](const char *AName) {
    auto *ed = new QLineEdit(pnl_CLIENT);
    ed->setObjectName(QString::fromLatin1(AName));
    ed->setEchoMode(QLineEdit::Password);
    ed->setMaxLength(512);
    return ed;
  };
  ed_PWD1 = password("ed_PWD1");
  ed_PWD2 = password("ed_PWD2");
  form->addRow(QStringLiteral("Név:"), ed_NEV);
  form->addRow(QStringLiteral("Bejelentkezési azonosító:"), ed_LOGINNAME);
  form->addRow(QStringLiteral("Jelszó:"), ed_PWD1);
  form->addRow(QStringLiteral("Jelszó az ellenőrzéshez:"), ed_PWD2);
  // The content was added after the button strip; the tab order follows the form.
  setTabOrder(ed_NEV, ed_LOGINNAME);
  setTabOrder(ed_LOGINNAME, ed_PWD1);
  setTabOrder(ed_PWD1, ed_PWD2);
  setTabOrder(ed_PWD2, btn_OK);
  setTabOrder(btn_OK, btn_CANCEL);

  TzefuiDBDialogProperties *p = DBProperties();
  p->ActiveControl = ed_NEV;
  p->DockableControl = pnl_CLIENT;
  if (Tdm_USERS *dm = DataModule()) {
    ed_NEV->Bind(dm->ds_USERS, QStringLiteral("NEV"));
    ed_LOGINNAME->Bind(dm->ds_USERS, QStringLiteral("LOGIN_NAME"));
  }
  p->OnBeforePost = [this](Tzefui_frm_BASE *, TzefDataSet *ADataSet) { BeforePost(ADataSet); };
  TModuleConfig::SetDBDialogConfig(this);
  resize(420, height());
}

// Gives null for a missing module and also for one of another class, so callers test the result.
Tdm_USERS *Tfrm_USERMOD::DataModule() const
{
  return qobject_cast<Tdm_USERS *>(DBProperties()->DataModule());
}

void Tfrm_USERMOD::DoShow()
{
  Tfrm_BASEDBDIALOG::DoShow();
  const TzefDataSet *ds = DBProperties()->MainDataset();
  // Only dsInsert counts as a new user; a row opened for editing, or no dataset, gives false.
  const bool inserting = ds && ds->State() == TDataSetState::dsInsert;
  ed_PWD1->setEnabled(Tdm_USERS::PasswordBoxesEnabled(inserting));
  ed_PWD2->setEnabled(Tdm_USERS::PasswordBoxesEnabled(inserting));
}

// Does nothing when the post concerns another dataset or the boxes are disabled, so editing an
// existing user leaves the password alone.
void Tfrm_USERMOD::BeforePost(TzefDataSet *ADataSet)
{
  Tdm_USERS *dm = DataModule();
  if (!dm || ADataSet != dm->uds_USERS() || !ed_PWD1->isEnabled())
    return;
  try {
    Tdm_USERS::ApplyDialogPassword(*ADataSet, ed_PWD1->text(), ed_PWD2->text());
  } catch (...) {
    // The focus returns to the first box for retyping. The error must go on to the caller, since
    // swallowing it would make the check look passed.
    ed_PWD1->setFocus();
    throw;
  }
}
