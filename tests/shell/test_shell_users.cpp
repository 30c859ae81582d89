/*
 * Tests the users data module without any window, through its static methods. Users are created
 * with PostUser in a fresh test database, and the outcome is read back with plain SQL or by trying
 * to log in with TLoginChecker. The remaining cases cover the soft delete and the rules on who may
 * edit a row or change a password.
 */
#include "shelltestdb.h"

#include "shell/dm_users.h"
#include "shell/frm_login.h"
#include "shell/loginchecker.h"

#include "zef/common/passwordcoder.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <gtest/gtest.h>

namespace {

class Shell_Users : public ::testing::Test
{
protected:
  shelltest::ShellDatabase FDb;
};

} // namespace

TEST_F(Shell_Users, NewUserGetsTheSaltedTrimmedPasswordAndCanLogIn)
{
  // Id 0 asks for a new user, and the call returns the key it was given. The two passwords differ
  // only in outer blanks, so they match after trimming; the inner blank stays part of the
  // password.
  const int id = Tdm_USERS::PostUser(0, QStringLiteral("Kiss Anna"), QStringLiteral("anna"),
                                     QStringLiteral("  Titok 1 "), QStringLiteral("Titok 1"));
  EXPECT_GT(id, 1);
  EXPECT_EQ(FDb.Value(QStringLiteral("select PWDMODE_LOGIN from USERS where USER_ID = %1").arg(id)).AsInteger(), 2);
  EXPECT_EQ(FDb.Value(QStringLiteral("select PWDCHANGE from USERS where USER_ID = %1").arg(id)).AsInteger(), 0);
  TLoginChecker checker;
  EXPECT_EQ(checker.Check(QStringLiteral("anna"), QStringLiteral("Titok 1"), {}), TLoginCheckResult::lcPassed);
  EXPECT_EQ(checker.UserName(), QStringLiteral("Kiss Anna"));
}

TEST_F(Shell_Users, MismatchedPasswordsAreRefusedAndAnEmptyOneStoresNone)
{
  EXPECT_THROW(Tdm_USERS::PostUser(0, QStringLiteral("Rossz"), QStringLiteral("rossz"), QStringLiteral("a"),
                                   QStringLiteral("b")),
               EORVENAException);
  // The exception must come before anything is written, so no row may exist for this login name.
  EXPECT_EQ(FDb.Value(QStringLiteral("select count(*) from USERS where LOGIN_NAME = 'rossz'")).AsInteger(), 0);
  // Three blanks trim to nothing and so match the empty second field. The column then holds NULL,
  // not an encoded empty password.
  const int id = Tdm_USERS::PostUser(0, QStringLiteral("Üres"), QStringLiteral("ures"), QStringLiteral("   "),
                                     QString());
  EXPECT_TRUE(FDb.Value(QStringLiteral("select LOGIN_PSWD from USERS where USER_ID = %1").arg(id)).IsNull());
}

TEST_F(Shell_Users, DeleteIsSoftAndRefusedForTheAdministrator)
{
  const int id = Tdm_USERS::PostUser(0, QStringLiteral("Törlendő"), QStringLiteral("torlendo"), QStringLiteral("x"),
                                     QStringLiteral("x"));
  Tdm_USERS::DeleteUser(id);
  // The row is still there with TOROLT set to 1, and OpenUsers must leave it out.
  EXPECT_EQ(FDb.Value(QStringLiteral("select TOROLT from USERS where USER_ID = %1").arg(id)).AsInteger(), 1);
  auto list = Tdm_USERS::OpenUsers();
  for (list->First(); !list->Eof(); list->Next())
    EXPECT_NE(list->FieldByName(QStringLiteral("USER_ID")).AsInteger(), id);
  EXPECT_ANY_THROW(Tdm_USERS::DeleteUser(1));
  // The first argument alone would allow deletion; id 1 is refused in spite of it.
  EXPECT_FALSE(Tdm_USERS::DeleteEnabled(true, 1));
  EXPECT_TRUE(Tdm_USERS::DeleteEnabled(true, 5));
}

TEST_F(Shell_Users, OwnRowIsEditableAndOnlyItsPasswordChangeable)
{
  struct Case { bool Framework; int Row, Current; bool Edit, Change; };
  // Edit is granted by the framework or by owning the row, while Change needs both. With row 8 and
  // current user 7, the framework's permission gives Edit but not Change.
  for (const Case c : {Case{false, 7, 7, true, false}, Case{false, 8, 7, false, false},
                       Case{true, 8, 7, true, false}, Case{true, 7, 7, true, true}}) {
    SCOPED_TRACE(testing::Message() << c.Framework << c.Row << c.Current);
    EXPECT_EQ(Tdm_USERS::EditEnabled(c.Framework, c.Row, c.Current), c.Edit);
    EXPECT_EQ(Tdm_USERS::ChangePasswordEnabled(c.Framework, c.Row, c.Current), c.Change);
  }
}

TEST_F(Shell_Users, OwnPasswordChangeStoresTheNewFormAndTheTime)
{
  const int id = Tdm_USERS::PostUser(0, QStringLiteral("Valtó"), QStringLiteral("valto"), QStringLiteral("regi"),
                                     QStringLiteral("regi"));
  // ChangePassword takes the already encoded form, so the plain text is encoded first.
  Tdm_USERS::ChangePassword(id, TLoginChecker::EncodeNewPassword(QStringLiteral("uj")));
  EXPECT_FALSE(FDb.Value(QStringLiteral("select LASTPWDCHG from USERS where USER_ID = %1").arg(id)).IsNull());
  TLoginChecker checker;
  EXPECT_EQ(checker.Check(QStringLiteral("valto"), QStringLiteral("uj"), {}), TLoginCheckResult::lcPassed);
}
