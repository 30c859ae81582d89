/*
 * Runs the login dialog: it lists the connection profiles, opens the database with the chosen one
 * and has TLoginChecker judge the name and password. The button leads to LoginPressed, which
 * either accepts with the user's data stored, rejects with a reason, or stays open for another
 * try. After a rejection FDBConnectError and FProgramEnding tell the caller whether the connection
 * failed, the program must end or the user just cancelled. Each combo box row carries its
 * profile's index as item data, which adding and deleting profiles have to keep right.
 */
#include "frm_login.h"

#include "dm_datacommon.h"
#include "frm_changepassword.h"
#include "shellsql.h"

#include "common/appconfig.h"
#include "common/databaseconfiguration.h"
#include "zef/common/dialogs.h"
#include "zef/common/modalresults.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

std::function<bool(int, QString &)> Tfrm_LOGIN::OpenDatabase;
std::function<TDatabaseConfigItem *(bool)> Tfrm_LOGIN::AddNewDatabase;
TDatabaseConfiguration *Tfrm_LOGIN::Profiles = nullptr;

namespace {

void plainMessage(const QString &AText)
{
  zef::ShowMessageOK(AText, zef::TzefDialogKind::dkCustom);
}

} // namespace

Tfrm_LOGIN::Tfrm_LOGIN(QWidget *AParent) : Tfrm_EBASEBUTTONDIALOG(AParent)
{
  setObjectName(QStringLiteral("frm_LOGIN"));
  auto *form = new QFormLayout(pnl_DIALOG);
  form->setContentsMargins(0, 0, 0, 0);
  cb_DBCONFIG = new QComboBox(pnl_DIALOG);
  cb_DBCONFIG->setObjectName(QStringLiteral("cb_DBCONFIG"));
  cb_DBCONFIG->setEditable(false);
  ed_LOGINNAME = new QLineEdit(pnl_DIALOG);
  ed_LOGINNAME->setObjectName(QStringLiteral("ed_LOGINNAME"));
  ed_LOGINNAME->setMaxLength(20);
  ed_PASSWORD = new QLineEdit(pnl_DIALOG);
  ed_PASSWORD->setObjectName(QStringLiteral("ed_PASSWORD"));
  ed_PASSWORD->setEchoMode(QLineEdit::Password);
  ed_PASSWORD->setMaxLength(512);
  form->addRow(QStringLiteral("Adatbázis:"), cb_DBCONFIG);
  form->addRow(QStringLiteral("Azonosító:"), ed_LOGINNAME);
  form->addRow(QStringLiteral("Jelszó:"), ed_PASSWORD);
  setTabOrder(cb_DBCONFIG, ed_LOGINNAME);
  setTabOrder(ed_LOGINNAME, ed_PASSWORD);
  setTabOrder(ed_PASSWORD, btn_OK);
  setTabOrder(btn_OK, btn_CANCEL);

  // "Bejelentkezés" checks first and closes only on success; Enter in the password box
  // moves on to it and presses it.
  btn_OK->setText(QStringLiteral("Bejelentkezés"));
  // Drops the connections the button already has to this dialog, so that a click runs LoginPressed
  // alone and cannot close the dialog before the check.
  disconnect(btn_OK, nullptr, this, nullptr);
  connect(btn_OK, &QPushButton::clicked, this, &Tfrm_LOGIN::LoginPressed);
  ZEFProperties()->FocusExecuteButton = btn_OK;

  std::vector<std::pair<QString, int>> names;
  profiles().GetDBConfigNames(names);
  for (const auto &[name, index] : names)
    cb_DBCONFIG->addItem(name, index);
  if (!names.empty()) {
    const QString last = profiles().LastUsedConfigName;
    // findText gives -1 for a name no longer in the list; the first profile is then chosen. With a
    // single profile there is nothing to choose and the box is disabled.
    const int at = last.isEmpty() ? -1 : cb_DBCONFIG->findText(last);
    cb_DBCONFIG->setCurrentIndex(at >= 0 ? at : 0);
    cb_DBCONFIG->setEnabled(names.size() >= 2);
  }
  // The window system appends the program's title to every window's own title (the
  // application display name), so naming it here as well would show it twice.
  setWindowTitle(QStringLiteral("Bejelentkezés"));
  // Room for a profile name and a long password without the boxes running into the labels.
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  form->setVerticalSpacing(8);
  for (QWidget *field : {static_cast<QWidget *>(cb_DBCONFIG), static_cast<QWidget *>(ed_LOGINNAME),
                         static_cast<QWidget *>(ed_PASSWORD)})
    field->setMinimumWidth(QFontMetrics(field->font()).averageCharWidth() * 32);
  setMinimumWidth(420);
  act_PasswordView = Tdm_DataCommon::AddPasswordViewButton(ed_PASSWORD);
  ZEFPropertiesAs<zef::TzefuiDialogProperties>()->ActiveControl = ed_LOGINNAME;
  ed_LOGINNAME->setFocus();
}

// Read at each call, so a list set in Profiles takes effect even for a dialog that already exists.
TDatabaseConfiguration &Tfrm_LOGIN::profiles() const
{
  return Profiles ? *Profiles : TDatabaseConfiguration::Instance();
}

// Shift only picks the port here: with it AddProfile gets true and the new profile uses 3050,
// without it 3060. Other keys go on to the base dialog.
void Tfrm_LOGIN::ChildKeyDown(int AKey, Qt::KeyboardModifiers AShift, bool &AHandled)
{
  if ((AShift & Qt::ControlModifier) && AKey == Qt::Key_Insert) {
    AddProfile((AShift & Qt::ShiftModifier) != 0);
    AHandled = true;
    return;
  }
  if ((AShift & Qt::ControlModifier) && AKey == Qt::Key_Delete) {
    DeleteProfile();
    AHandled = true;
    return;
  }
  Tfrm_EBASEBUTTONDIALOG::ChildKeyDown(AKey, AShift, AHandled);
}

TDatabaseConfigItem *Tfrm_LOGIN::AddDatabaseFile(TDatabaseConfiguration &AProfiles, const QString &AFileName,
                                                 bool AUsePort3050)
{
  const int index = AProfiles.AddConfig();
  TDatabaseConfigItem *item = AProfiles.GetDatabaseConfig(index);
  item->SetName(QFileInfo(AFileName).fileName());
  item->SetDatabaseName(AFileName);
  item->SetPort(AUsePort3050 ? 3050 : 3060);
  if (!AProfiles.FileName.isEmpty())
    AProfiles.Save();
  return item;
}

void Tfrm_LOGIN::AddProfile(bool AUsePort3050)
{
  TDatabaseConfigItem *item = nullptr;
  if (AddNewDatabase) {
    item = AddNewDatabase(AUsePort3050);
  } else {
    QString fileName;
    if (zef::OpenFileDialog(false, fileName, QStringLiteral("Adatbázis fájl|*.fdb")))
      item = AddDatabaseFile(profiles(), fileName, AUsePort3050);
  }
  // No profile means that no file was chosen; the list stays as it is.
  if (!item)
    return;
  const int index = profiles().GetConfigIndex(item->Name());
  cb_DBCONFIG->addItem(item->Name(), index);
  cb_DBCONFIG->setCurrentIndex(cb_DBCONFIG->count() - 1);
  // The box may have been disabled for having had a single profile.
  cb_DBCONFIG->setEnabled(true);
}

// Deletes the selected profile from the list, its file and the box, then looks every remaining
// row's index up again by name. With rows for profiles 0, 1 and 2, deleting 1 makes the last row
// point to 1 instead of 2.
void Tfrm_LOGIN::DeleteProfile()
{
  const int at = cb_DBCONFIG->currentIndex();
  if (at < 0)
    return;
  profiles().DeleteConfig(cb_DBCONFIG->itemData(at).toInt());
  if (!profiles().FileName.isEmpty())
    profiles().Save();
  cb_DBCONFIG->removeItem(at);
  // The profile indexes behind the deleted one moved down by one.
  for (int i = 0; i < cb_DBCONFIG->count(); ++i)
    cb_DBCONFIG->setItemData(i, profiles().GetConfigIndex(cb_DBCONFIG->itemText(i)));
  // No row is selected afterwards; until the user picks one, LoginPressed works with profile -1.
  cb_DBCONFIG->setCurrentIndex(-1);
}

// Closes with the same reject() as a cancel, so the flag is what lets the caller tell the two
// apart.
void Tfrm_LOGIN::endProgram(const QString &AMessage)
{
  plainMessage(AMessage);
  FProgramEnding = true;
  reject();
}

void Tfrm_LOGIN::LoginPressed()
{
  const int at = cb_DBCONFIG->currentIndex();
  const int profile = at >= 0 ? cb_DBCONFIG->itemData(at).toInt() : -1;
  // The choice is remembered before the connection is tried, so a profile that fails to open is
  // also the one offered next time.
  profiles().LastUsedConfigName = cb_DBCONFIG->currentText();
  if (!profiles().FileName.isEmpty())
    profiles().Save();

  // Clears the reason of an earlier press, since the dialog stays open after a failed attempt.
  FDBConnectError.clear();
  QString error;
  if (!OpenDatabase) {
    FDBConnectError = QStringLiteral("Nincs adatbázis-kapcsolat.");
    reject();
    return;
  }
  if (!OpenDatabase(profile, error)) {
    FDBConnectError = error.isEmpty() ? QStringLiteral("Nincs adatbázis-kapcsolat.") : error;
    reject();
    return;
  }

  // The checker is new at every press. The callback is its way to ask for a forced password
  // change: it hands back the new encoded password, and a refusal comes out as lcChangeRefused.
  TLoginChecker checker;
  const TLoginCheckResult result = checker.Check(
    ed_LOGINNAME->text(), ed_PASSWORD->text(), [](const TUserLoginMode &AMode, QString &ANewEncoded) {
      return Tfrm_CHANGEPASSWORD::Execute(TChangeMode::cmEnchanced, AMode.StoredPassword,
                                          TLoginChecker::ForcedChangeReason(AMode.Mode), ANewEncoded, AMode.Mode);
    });
  switch (result) {
  case TLoginCheckResult::lcPassed: {
    FUserID = checker.UserID();
    FUserName = checker.UserName();
    TAppconfig &app = TAppconfig::Instance();
    // The user is published in the configuration and the shared parameters before accept(), so
    // whoever runs after the dialog finds the data in place.
    app.CurrentUserName = FUserName;
    app.CurrentUserID = FUserID;
    SetShellCommonParam(QStringLiteral("CURRENT_USER_ID"), zef::Variant(FUserID));
    accept();
    return;
  }
  case TLoginCheckResult::lcChangeRefused:
    endProgram(QStringLiteral("A jelszó megváltoztatása nélkül nem lehet belépni a programba!"));
    return;
  case TLoginCheckResult::lcLocked:
  case TLoginCheckResult::lcFailed:
    // A locked name and a failed try share this branch. If three tries are allowed, the first
    // failure shows 2 left, and the third ends the program with the waiting time.
    if (checker.FailCount() >= TLoginChecker::MaxTries) {
      endProgram(TLoginChecker::LockedMessage(TLoginChecker::LockWaitMinutes(ed_LOGINNAME->text())));
      return;
    }
    plainMessage(QStringLiteral("Sikertelen bejelentkezés, próbálja újra!\r\nMég %1-szer próbálkozhat!")
                   .arg(TLoginChecker::MaxTries - checker.FailCount()));
    ed_LOGINNAME->setFocus();
    return;
  }
}

bool Tfrm_LOGIN::Login(QString &ADBConnectError)
{
  ADBConnectError.clear();
  auto dlg = zef::ZefuiCreateForm<Tfrm_LOGIN>();
  // An empty error with a false result covers both a cancel and an ending program.
  const bool ok = dlg->exec() == zef::mrOk;
  if (!ok && !dlg->ProgramEnding())
    ADBConnectError = dlg->DBConnectError();
  return ok;
}
