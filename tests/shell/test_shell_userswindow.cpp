// The users register's list window and edit dialog on the main data module (offscreen):
// opening by the registry, a new user through the dialog, editing, the soft delete, the
// own-row rules and the own-password change.
#include "dmmaintestfixture.h"

#include "shell/dm_users.h"
#include "shell/frm_changepassword.h"
#include "shell/frm_login.h"
#include "shell/frm_selectfirm.h"
#include "shell/frm_usermod.h"
#include "shell/frm_users.h"
#include "shell/loginchecker.h"
#include "shell/loginwiring.h"
#include "shell/shellsql.h"
#include "shell/userrights.h"

#include "common/moduleconfig.h"
#include "support/modaldialogs.h"
#include "zef/common/passwordcoder.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefuimodules.h"
#include "zef/ui/zefuirightscontroller.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using orvena::test::onModal;
using zef::Variant;

namespace {

// The main window's rights hook, over the logged-in user's rights.
class TUserRightsHook : public zef::TzefuiRightsController
{
public:
  // Keeps no copy of the rights: each call asks the shared object, so a new LogIn takes effect at
  // once.
  bool CheckRight(int32_t ARightCode, int32_t AMaskValue) override
  {
    return UserRights().UserRightEnabled(ARightCode, AMaskValue);
  }
  // Splits one right value into the four standard permissions by asking for each bit separately. A
  // value of 12 (4 + 8), for instance, gives insert alone, since 16, 32 and 64 are missing.
  void GetStandardRights(int32_t ARightCode, bool &AInsert, bool &AEdit, bool &ADelete, bool &AExport) override
  {
    AInsert = CheckRight(ARightCode, 8);
    AEdit = CheckRight(ARightCode, 16);
    ADelete = CheckRight(ARightCode, 32);
    AExport = CheckRight(ARightCode, 64);
  }
};

// Answers a message box and returns its text, which is read before the click because the click may
// close the box. A missing button is reported as a failure and leaves the box open; a missing
// label gives an empty text.
QString messageText(QDialog *ADialog, const char *AButton = "OK")
{
  QString text;
  if (auto *l = ADialog->findChild<QLabel *>(QStringLiteral("Message")))
    text = l->text();
  if (auto *b = ADialog->findChild<QPushButton *>(QString::fromLatin1(AButton)))
    b->click();
  else
    ADD_FAILURE() << "no button " << AButton;
  return text;
}

// In Qt setText does not emit textEdited, which is sent only for typing by the user. It is emitted
// by hand so that the edit reacts as it does to real typing.
void typeInto(zef::TzefDBEdit *AEdit, const QString &AText)
{
  AEdit->setText(AText);
  emit AEdit->textEdited(AText);
}

// Opens the database, connects the login units and adds users 20 to 22 beside the administrator,
// user 1. The window settings, parameter directory, module registry and log hook are global, so
// their old state is kept here and restored in TearDown.
class Shell_UsersWindow : public orvena::test::DmMainFixture
{
protected:
  void SetUp() override
  {
    DmMainFixture::SetUp();
    FOldSend = TLoginLog::OnSendEvent;
    // The database must be open before the users are inserted further down.
    Open();
    ConnectShellLoginUnits(*dm);
    // With the confirmations on, posting or cancelling could bring up a question for which the
    // tests queue no handler.
    FConfig.SaveWindowParams = false;
    FConfig.ConfirmPost = false;
    FConfig.ConfirmCancel = false;
    // The source returns a reference to this fixture's FConfig, so a test may change the settings
    // later, and TearDown must remove the source before the fixture goes.
    FOldConfig = TModuleConfig::SetWindowConfigSource([this]() -> const TWindowConfig & { return FConfig; });
    FOldParameterDir = zef::ZefuiDefaultParameterDir;
    // Parameter files go to a temporary directory. The path is used as a prefix, hence the slash
    // at the end.
    zef::ZefuiDefaultParameterDir = FParams.path() + u'/';
    // Counted before registering, so TruncateTo can later cut the registry back to exactly the
    // entries that were there.
    FRegistered = zef::zefuiModules().Count();
    Tfrm_USERS::RegisterModules();
    AddUser(20, QStringLiteral("Kovács Éva"), QStringLiteral("eva"), QStringLiteral("eva jelszava"));
    AddUser(21, QStringLiteral("Bodnár Béla"), QStringLiteral("bela"), QStringLiteral("bela jelszava"));
    AddUser(22, QStringLiteral("Törölt Tamás"), QStringLiteral("tamas"), QStringLiteral("x"));
    // User 22 is marked deleted from the start, to show that the list leaves such rows out.
    Exec(QStringLiteral("update USERS set TOROLT = 1 where USER_ID = 22"));
    // The tests begin as the administrator; one that needs a limited user logs in again.
    LogIn(1);
  }
  void TearDown() override
  {
    // All global state is put back while dm still exists; the base TearDown comes last because the
    // hooks refer to it.
    zef::zefuiModules().TruncateTo(FRegistered);
    zef::ZefuiDefaultParameterDir = FOldParameterDir;
    TModuleConfig::SetWindowConfigSource(std::move(FOldConfig));
    UserRights().SetUser_ID(0);
    TAppconfig::Instance().CurrentUserID = 0;
    SetShellSQLStore(nullptr);
    Tfrm_LOGIN::OpenDatabase = {};
    Tfrm_LOGIN::AddNewDatabase = {};
    TLoginLog::OnSendEvent = FOldSend;
    DmMainFixture::TearDown();
  }
  void Exec(const QString &ASQL) { dm->ExecSQLDirect(ASQL, {}, {}, nullptr, true); }
  // Returns a single value; the statement has to name its result column V.
  Variant Value(const QString &ASQL)
  {
    return dm->ExecSQLResultDirect(ASQL, {QStringLiteral("V")}, {}, {}, nullptr, true);
  }
  // Writes the row directly, without the dialog or its checks. Mode 2 goes with the PBKDF2 form,
  // so these users can log in through TLoginChecker.
  void AddUser(int AID, const QString &ANev, const QString &ALogin, const QString &APassword)
  {
    dm->ExecSQLDirect(QStringLiteral("insert into USERS (USER_ID, NEV, LOGIN_NAME, LOGIN_PSWD, PWDMODE_LOGIN, "
                                     "PWDCHANGE, TOROLT) values (:ID, :NEV, :LOGIN, :PSWD, 2, 0, 0)"),
                      {QStringLiteral("ID"), QStringLiteral("NEV"), QStringLiteral("LOGIN"), QStringLiteral("PSWD")},
                      {Variant(AID), Variant(ANev), Variant(ALogin),
                       Variant(zef::TPasswordCoder::EncodePassword(APassword, zef::TPasswordEncodeType::etPbkdf2))},
                      nullptr, true);
  }
  // The user is kept in two places that must agree. Going through 0 first makes the rights be read
  // again even when the same user logs in twice, as after new USER_RIGHTS rows.
  void LogIn(int AUserID)
  {
    TAppconfig::Instance().CurrentUserID = AUserID;
    UserRights().SetUser_ID(0);
    UserRights().SetUser_ID(AUserID);
  }
  // The list as the main window opens it: through the registry.
  std::unique_ptr<Tfrm_USERS> OpenList()
  {
    auto *info = dynamic_cast<zef::TzefuiModuleInfo *>(zef::zefuiModules().GetItemByName(QStringLiteral("Tfrm_USERS")));
    // EXPECT with an explicit return is used because ASSERT macros work only in functions that
    // return void. Callers check for null.
    EXPECT_NE(info, nullptr);
    if (!info)
      return nullptr;
    std::unique_ptr<QWidget> w = info->ModuleClass.Create();
    auto *list = qobject_cast<Tfrm_USERS *>(w.get());
    EXPECT_NE(list, nullptr);
    if (!list)
      return nullptr;
    // Ownership passes on only after the cast has succeeded; on the failure path above, w still
    // owns the widget and deletes it.
    w.release();
    return std::unique_ptr<Tfrm_USERS>(list);
  }
  // The reference belongs to the list window and is valid only as long as the window lives.
  static zef::TzefDataSet &Users(Tfrm_USERS &AList) { return *AList.seg_USERS->DataSet(); }
  // Moves the list's cursor to the user and returns false if the row is not listed. The actions
  // work on this current row, so tests go there before triggering them.
  static bool GoTo(Tfrm_USERS &AList, int AUserID)
  {
    return Users(AList).Locate(QStringLiteral("USER_ID"), Variant(AUserID));
  }
  // Walks the whole data set and leaves the cursor at its end, so a test has to call GoTo again
  // before it uses a row.
  static QStringList Names(Tfrm_USERS &AList)
  {
    QStringList names;
    zef::TzefDataSet &ds = Users(AList);
    for (ds.First(); !ds.Eof(); ds.Next())
      names << ds.FieldByName(QStringLiteral("NEV")).AsString();
    return names;
  }
  // Gives the encoded password as stored, so two calls show whether it was touched in between.
  QString Stored(int AUserID)
  {
    return Value(QStringLiteral("select LOGIN_PSWD as V from USERS where USER_ID = %1").arg(AUserID)).AsString();
  }

  TUserRightsHook FRights;
  TWindowConfig FConfig;
  TModuleConfig::TWindowConfigSource FOldConfig;
  QTemporaryDir FParams;
  QString FOldParameterDir;
  // Number of registry entries before this fixture added its own.
  int FRegistered = 0;
  std::function<void(const QString &)> FOldSend;
};

} // namespace

TEST_F(Shell_UsersWindow, RegisteredUnderItsActionAndListsTheActiveUsersByName)
{
  Tfrm_USERS::RegisterModules(); // a second registration adds nothing
  Tfrm_SELECTFIRM::RegisterModule();
  Tfrm_SELECTFIRM::RegisterModule();
  struct Case { const char *Name; const char *Action; int Right; };
  for (const Case c : {Case{"Tfrm_USERS", "a_SYS_USERS", -6}, Case{"Tfrm_USERMOD", "", -7000},
                       Case{"Tfrm_SELECTFIRM", "", -7000}}) {
    SCOPED_TRACE(c.Name);
    // Counted by walking the registry, since a lookup by name returns one entry and would not
    // reveal a duplicate.
    int found = 0;
    for (int i = 0; i < zef::zefuiModules().Count(); ++i)
      if (zef::zefuiModules().GetItem(i)->Name == QLatin1String(c.Name))
        ++found;
    EXPECT_EQ(found, 1);
    auto *info = dynamic_cast<zef::TzefuiModuleInfo *>(zef::zefuiModules().GetItemByName(QString::fromLatin1(c.Name)));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->ActionName, QString::fromLatin1(c.Action));
    EXPECT_EQ(info->RightCode, c.Right);
  }
  // The data module is registered under a different entry type than the windows, so it is checked
  // apart from the table.
  EXPECT_NE(dynamic_cast<zef::TzefuiDataModuleInfo *>(zef::zefuiModules().GetItemByName(QStringLiteral("Tdm_USERS"))),
            nullptr);

  auto list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->windowTitle(), QStringLiteral("Felhasználók definiálása"));
  ASSERT_NE(list->DataModule(), nullptr);
  EXPECT_TRUE(Users(*list).Active());
  // Deleted users are not listed; the rest come ordered by name (Hungarian collation,
  // letter case ignored).
  EXPECT_EQ(Names(*list), (QStringList{QStringLiteral("admin"), QStringLiteral("Bodnár Béla"),
                                       QStringLiteral("Kovács Éva")}));
  // The key column is in the grid but hidden.
  EXPECT_FALSE(list->gr_DBCLIENT->Column(list->gr_DBCLIENT->ColumnByName(QStringLiteral("USER_ID"))).Visible);
  EXPECT_EQ(list->dbs_DBCLIENT->SearchProperties().SearchFieldName(), QStringLiteral("NEV"));
  // isHidden is used because the window was never shown: isVisible would be false for every child,
  // whatever its own state.
  EXPECT_FALSE(list->btn_CHANGEPASSWORD->isHidden());
}

TEST_F(Shell_UsersWindow, NewUserThroughTheDialogGetsOnlyTheSaltedPasswordAndCanLogIn)
{
  auto list = OpenList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->a_DB_INSERT->isEnabled());
  QString title, mismatch;
  bool boxesEnabled = false, stayedOpen = false;
  // Queued before the insert action is triggered, since trigger returns only when the dialog has
  // closed. Results go to locals that are checked afterwards.
  onModal([&](QDialog *d) {
    auto *dlg = qobject_cast<Tfrm_USERMOD *>(d);
    ASSERT_NE(dlg, nullptr);
    title = dlg->windowTitle();
    boxesEnabled = dlg->ed_PWD1->isEnabled() && dlg->ed_PWD2->isEnabled();
    typeInto(dlg->ed_NEV, QStringLiteral("Új Ödön"));
    typeInto(dlg->ed_LOGINNAME, QStringLiteral("odon"));
    dlg->ed_PWD1->setText(QStringLiteral("Titok 1"));
    dlg->ed_PWD2->setText(QStringLiteral("Titok 2"));
    // A second handler is needed for the warning that opens from inside this one. It must be
    // queued before the click, which blocks until the warning is answered.
    onModal([&](QDialog *m) { mismatch = messageText(m); });
    dlg->btn_OK->click();
    // A mismatch must leave the dialog open so the user can correct it; the second attempt below
    // uses the same dialog.
    stayedOpen = dlg->isVisible();
    // Surrounding blanks are not part of the password.
    dlg->ed_PWD1->setText(QStringLiteral("  Titok 1 "));
    dlg->ed_PWD2->setText(QStringLiteral("Titok 1"));
    dlg->btn_OK->click();
  });
  list->a_DB_INSERT->trigger();
  EXPECT_EQ(title, QStringLiteral("Felhasználó adatainak megadása (*)"));
  EXPECT_TRUE(boxesEnabled);
  EXPECT_EQ(mismatch, QStringLiteral("A jelszó megadása hibás! A két jelszó mezőnek meg kell egyeznie!"));
  EXPECT_TRUE(stayedOpen);

  const int id = Value(QStringLiteral("select USER_ID as V from USERS where LOGIN_NAME = 'odon'")).AsInteger();
  ASSERT_GT(id, 1);
  // gen_id with step 0 reads the generator without advancing it. Its value equals the new id, so
  // the key was drawn from the generator.
  EXPECT_EQ(Value(QStringLiteral("select gen_id(GEN_USER_ID, 0) as V from RDB$DATABASE")).AsInteger(), id);
  EXPECT_EQ(Value(QStringLiteral("select NEV as V from USERS where USER_ID = %1").arg(id)).AsString(),
            QStringLiteral("Új Ödön"));
  const QString stored = Stored(id);
  // The stored text names its method at the front, and the plain password must not appear anywhere
  // in it.
  EXPECT_TRUE(stored.startsWith(QStringLiteral("PBKDF2$SHA512$")));
  EXPECT_FALSE(stored.contains(QStringLiteral("Titok")));
  EXPECT_EQ(Value(QStringLiteral("select PWDMODE_LOGIN as V from USERS where USER_ID = %1").arg(id)).AsInteger(), 2);
  EXPECT_EQ(Value(QStringLiteral("select PWDCHANGE as V from USERS where USER_ID = %1").arg(id)).AsInteger(), 0);
  EXPECT_TRUE(Names(*list).contains(QStringLiteral("Új Ödön")));
  // Posting must also end the write transaction; one left open would hold on to the change.
  EXPECT_FALSE(dm->fdc_MAIN().IsTransactionActive(list->DataModule()->tr_USERS()));

  TLoginChecker checker;
  EXPECT_EQ(checker.Check(QStringLiteral("odon"), QStringLiteral("Titok 1"), {}), TLoginCheckResult::lcPassed);
  EXPECT_EQ(checker.UserID(), id);
}

TEST_F(Shell_UsersWindow, EditingKeepsThePasswordAndDeletingOnlyMarksTheRow)
{
  auto list = OpenList();
  ASSERT_NE(list, nullptr);
  const QString before = Stored(20);
  ASSERT_TRUE(GoTo(*list, 20));
  QString title;
  // Starts true because the expected value is false, so a handler that never runs makes the test
  // fail.
  bool boxesEnabled = true;
  onModal([&](QDialog *d) {
    auto *dlg = qobject_cast<Tfrm_USERMOD *>(d);
    ASSERT_NE(dlg, nullptr);
    title = dlg->windowTitle();
    // Joined with or, unlike in the insert test: a single enabled box is enough to fail.
    boxesEnabled = dlg->ed_PWD1->isEnabled() || dlg->ed_PWD2->isEnabled();
    EXPECT_EQ(dlg->ed_NEV->text(), QStringLiteral("Kovács Éva"));
    typeInto(dlg->ed_NEV, QStringLiteral("Kovácsné Éva"));
    dlg->btn_OK->click();
  });
  // The dialog opens on the current row, which GoTo set to user 20.
  list->a_DB_EDIT->trigger();
  // The title carries the name as it was when the dialog opened, not the edited one; for a new row
  // an asterisk stands there.
  EXPECT_EQ(title, QStringLiteral("Felhasználó adatainak megadása (Kovács Éva)"));
  EXPECT_FALSE(boxesEnabled);
  EXPECT_EQ(Value(QStringLiteral("select NEV as V from USERS where USER_ID = 20")).AsString(),
            QStringLiteral("Kovácsné Éva"));
  // The stored text is compared whole. Encoding even the same password again would use a new salt
  // and show up as a difference.
  EXPECT_EQ(Stored(20), before);

  // Deleting asks, then marks the row; it leaves the list but stays in the table.
  ASSERT_TRUE(GoTo(*list, 20));
  ASSERT_TRUE(list->a_DB_DELETE->isEnabled());
  QString question;
  onModal([&](QDialog *d) { question = messageText(d, "Yes"); });
  // The question must be answered with Yes for the deletion to go ahead, so its handler is queued
  // first.
  list->a_DB_DELETE->trigger();
  EXPECT_EQ(question, QStringLiteral("Valóban törölni akarja?"));
  EXPECT_EQ(Value(QStringLiteral("select TOROLT as V from USERS where USER_ID = 20")).AsInteger(), 1);
  EXPECT_FALSE(Names(*list).contains(QStringLiteral("Kovácsné Éva")));
  EXPECT_FALSE(dm->fdc_MAIN().IsTransactionActive(list->DataModule()->tr_USERS()));

  // The administrator cannot be deleted, not even by the administrator.
  ASSERT_TRUE(GoTo(*list, 1));
  // Insert is enabled, so the user has rights here in general and it is the row that blocks the
  // deletion.
  EXPECT_TRUE(list->a_DB_INSERT->isEnabled());
  EXPECT_FALSE(list->a_DB_DELETE->isEnabled());
  // A direct call to the segment must be refused too, not only the disabled action.
  EXPECT_FALSE(list->seg_USERS->Delete(false, true));
  EXPECT_EQ(Value(QStringLiteral("select TOROLT as V from USERS where USER_ID = 1")).AsInteger(), 0);
}

TEST_F(Shell_UsersWindow, WithoutEditRightsOnlyTheOwnRowIsEditableAndItsPasswordChangeable)
{
  // Value 4 is the execute bit alone. Bits 8, 16 and 32 are missing, so for code -6 the standard
  // insert, edit and delete rights are all refused.
  Exec(QStringLiteral("insert into USER_RIGHTS (USER_ID, RIGHT_ID, RIGHT_VALUE) values (21, -6, 4)"));
  Exec(QStringLiteral("insert into USER_RIGHTS (USER_ID, RIGHT_ID, RIGHT_VALUE) values (21, -7, 4)"));
  // Logs in after the rows are inserted, because rights are read at login.
  LogIn(21);
  auto list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->a_DB_INSERT->isEnabled());
  struct Case { int Row; bool Edit, Change; };
  for (const Case c : {Case{1, false, false}, Case{21, true, true}, Case{20, false, false}}) {
    SCOPED_TRACE(c.Row);
    // The actions must follow the cursor: moving from row 1 to 21 enables edit and password
    // change, and moving on to 20 disables them again.
    ASSERT_TRUE(GoTo(*list, c.Row));
    EXPECT_EQ(list->a_DB_EDIT->isEnabled(), c.Edit);
    EXPECT_FALSE(list->a_DB_DELETE->isEnabled());
    EXPECT_EQ(list->a_CHANGEPASSWORD->isEnabled(), c.Change);
  }

  // Another user's row cannot be opened, nor its password changed by a direct call.
  ASSERT_TRUE(GoTo(*list, 20));
  EXPECT_FALSE(list->seg_USERS->Edit(false));
  const QString other = Stored(20);
  // ChangeOwnPassword works on the current row, here user 20, while user 21 is logged in, so it
  // must throw.
  EXPECT_THROW(list->DataModule()->ChangeOwnPassword(TLoginChecker::EncodeNewPassword(QStringLiteral("x"))),
               EUserRightException);
  EXPECT_EQ(Stored(20), other);
  // The refused calls must not leave the data set in edit state, or the moves and edits that
  // follow would start from a half-open change.
  EXPECT_EQ(Users(*list).State(), zef::TDataSetState::dsBrowse);
  ASSERT_TRUE(GoTo(*list, 21));
  onModal([&](QDialog *d) {
    auto *dlg = qobject_cast<Tfrm_USERMOD *>(d);
    ASSERT_NE(dlg, nullptr);
    // The new login name is needed again below, where the check logs in with it.
    typeInto(dlg->ed_LOGINNAME, QStringLiteral("bbela"));
    dlg->btn_OK->click();
  });
  list->a_DB_EDIT->trigger();
  EXPECT_EQ(Value(QStringLiteral("select LOGIN_NAME as V from USERS where USER_ID = 21")).AsString(),
            QStringLiteral("bbela"));

  // The own password: no current password asked; stored salted with the change time.
  ASSERT_TRUE(GoTo(*list, 21));
  bool oldHidden = false;
  onModal([&](QDialog *d) {
    auto *cp = qobject_cast<Tfrm_CHANGEPASSWORD *>(d);
    ASSERT_NE(cp, nullptr);
    // Read with isHidden, which reports the group's own setting: the old password is not asked for
    // here.
    oldHidden = cp->grp_OLDPASSWORD->isHidden();
    cp->ed_NEWPASSWORD->setText(QStringLiteral("Béla új jelszava"));
    cp->ed_NEWPASSWORDRETYPE->setText(QStringLiteral("Béla új jelszava"));
    cp->btn_OK->click();
  });
  list->a_CHANGEPASSWORD->trigger();
  EXPECT_TRUE(oldHidden);
  // The stored form is salted, so encoding the password again would not give the same text;
  // VerifyPassword has to do the comparison.
  EXPECT_TRUE(zef::TPasswordCoder::VerifyPassword(QStringLiteral("Béla új jelszava"), Stored(21),
                                                  zef::TPasswordEncodeType::etPbkdf2));
  EXPECT_FALSE(Value(QStringLiteral("select LASTPWDCHG as V from USERS where USER_ID = 21")).IsNull());
  EXPECT_EQ(Users(*list).State(), zef::TDataSetState::dsBrowse);
  TLoginChecker checker;
  // Logs in with the changed name and the new password together, so both edits must have reached
  // the table.
  EXPECT_EQ(checker.Check(QStringLiteral("bbela"), QStringLiteral("Béla új jelszava"), {}),
            TLoginCheckResult::lcPassed);

  // A cancelled change leaves the row as it was.
  const QString stored = Stored(21);
  onModal([](QDialog *d) {
    auto *cp = qobject_cast<Tfrm_CHANGEPASSWORD *>(d);
    ASSERT_NE(cp, nullptr);
    cp->btn_CANCEL->click();
  });
  list->a_CHANGEPASSWORD->trigger();
  EXPECT_EQ(Stored(21), stored);
}
