/*
 * Checks how a user's rights are worked out from group and user rows, and how they steer actions,
 * reports, firms and sites. The database tests insert rows and then call SetUser_ID on the shared
 * UserRights object, whose answers follow the user set last. Rows added for a user already set
 * need a change to 0 and back before they count. The last test compares the right codes in the
 * action tables and the module registry with the RIGHTS table.
 */
#include "shelltestdb.h"

#include "shell/frm_selectfirm.h"
#include "shell/frm_users.h"
#include "shell/mainactions.h"
#include "shell/userrights.h"
#include "zef/ui/zefuimodules.h"

#include <QAction>
#include <gtest/gtest.h>
#include <map>

namespace {

// User 40 belongs to both groups and has rows of its own; user 41 has neither, so it shows what a
// user without rights gets.
class Shell_UserRights : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FDb.AddUser(40, QStringLiteral("jogos"), QStringLiteral("pw"), 2, false);
    FDb.AddUser(41, QStringLiteral("ures"), QStringLiteral("pw"), 2, false);
    FDb.Exec(QStringLiteral("insert into GROUPS (GROUP_ID, DESCRIPTION) values (1, 'Könyvelők')"));
    FDb.Exec(QStringLiteral("insert into GROUPS (GROUP_ID, DESCRIPTION) values (2, 'Számlázók')"));
    FDb.Exec(QStringLiteral("insert into GROUP_MEMBERS (USER_ID, GROUP_ID) values (40, 1)"));
    FDb.Exec(QStringLiteral("insert into GROUP_MEMBERS (USER_ID, GROUP_ID) values (40, 2)"));
    // Code -209: the groups give 4 and 8, OR-ed to 12.
    FDb.Exec(QStringLiteral("insert into GROUP_RIGHTS (GROUP_ID, RIGHT_ID, RIGHT_VALUE) values (1, -209, 4)"));
    FDb.Exec(QStringLiteral("insert into GROUP_RIGHTS (GROUP_ID, RIGHT_ID, RIGHT_VALUE) values (2, -209, 8)"));
    // Code -6: the groups give everything, the user's own row only execute.
    FDb.Exec(QStringLiteral("insert into GROUP_RIGHTS (GROUP_ID, RIGHT_ID, RIGHT_VALUE) values (1, -6, 255)"));
    FDb.Exec(QStringLiteral("insert into USER_RIGHTS (USER_ID, RIGHT_ID, RIGHT_VALUE) values (40, -6, 4)"));
    // Code 735 guards two reports; -208 has only its visible bit.
    FDb.Exec(QStringLiteral("insert into USER_RIGHTS (USER_ID, RIGHT_ID, RIGHT_VALUE) values (40, 735, 4)"));
    FDb.Exec(QStringLiteral("insert into USER_RIGHTS (USER_ID, RIGHT_ID, RIGHT_VALUE) values (40, -208, 1)"));
  }

  shelltest::ShellDatabase FDb;
};

} // namespace

// The rule is (value & mask) == mask, not merely nonzero: 8 & 12 gives 8, which is refused because
// bit 4 is missing. A mask of 0 asks for nothing and is granted for any value.
TEST(Shell_RightMask, GrantedOnlyWhenEveryAskedBitIsSet)
{
  struct Case { int32_t Value, Mask; bool Granted; };
  for (const Case c : {Case{8, 12, false}, Case{12, 8, true}, Case{12, 12, true}, Case{0, 4, false},
                       Case{255, 128, true}, Case{127, 128, false}, Case{5, 0, true}}) {
    SCOPED_TRACE(testing::Message() << c.Value << " & " << c.Mask);
    EXPECT_EQ(TUserRights::RightEnabled(c.Value, c.Mask), c.Granted);
  }
}

TEST_F(Shell_UserRights, GroupsAreOrEdAndTheUsersOwnRowOverridesThem)
{
  TUserRights &r = UserRights();
  r.SetUser_ID(40);
  // Mask 12 needs bits 4 and 8, and each group gives only one of them, so this passes only if the
  // group values are combined.
  EXPECT_TRUE(r.UserRightEnabled(-209, 12));
  EXPECT_FALSE(r.UserRightEnabled(-209, 16));
  EXPECT_TRUE(r.UserRightEnabled(-6, 4));
  EXPECT_FALSE(r.UserRightEnabled(-6, 8)); // the group's 255 does not count
  EXPECT_FALSE(r.UserRightEnabled(-999, 1)); // no value: refused
}

// User 1 is granted even a code that has no row. User 41 has no rows and 0 means nobody is logged
// in; both are refused.
TEST_F(Shell_UserRights, AdministratorGetsEveryRightAndOthersNone)
{
  TUserRights &r = UserRights();
  r.SetUser_ID(1);
  EXPECT_TRUE(r.UserRightEnabled(123456, 255));
  r.SetUser_ID(41);
  EXPECT_FALSE(r.UserRightEnabled(-209, 4));
  r.SetUser_ID(0);
  EXPECT_FALSE(r.UserRightEnabled(-209, 4));
}

TEST_F(Shell_UserRights, CheckRaisesWithTheMasksActionWord)
{
  UserRights().SetUser_ID(41);
  struct Case { int32_t Mask; const char *Text; };
  // The wording follows the mask. For 12, which is 4 + 8, the text of the execute bit is used, so
  // the lower bit decides.
  for (const Case c : {Case{4, "Önnek nincs jogosultsága végrehajtani a funkciót!"},
                       Case{8, "Önnek nincs jogosultsága újként rögzíteni!"},
                       Case{16, "Önnek nincs jogosultsága módosítani!"},
                       Case{32, "Önnek nincs jogosultsága törölni!"},
                       Case{64, "Önnek nincs jogosultsága exportálni!"},
                       Case{128, "Önnek nincs jogosultsága nyomtatni!"},
                       Case{12, "Önnek nincs jogosultsága végrehajtani a funkciót!"}}) {
    // Caught by hand rather than with EXPECT_THROW because the message has to be compared;
    // reaching ADD_FAILURE means the right was granted by mistake.
    try {
      UserRights().CheckUserRight(-209, c.Mask);
      ADD_FAILURE() << "no exception for " << c.Mask;
    } catch (const EUserRightException &e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Text));
    }
  }
}

TEST_F(Shell_UserRights, ReportsListedInTableOrderWhenExecutable)
{
  UserRights().SetUser_ID(40);
  // The list starts with an old entry to show that the call replaces the content instead of
  // appending to it.
  QStringList reports{QStringLiteral("régi")};
  UserRights().GetVisbledReports(reports);
  // -209 (execute via group 1), 735 twice; -208 has no execute bit.
  EXPECT_EQ(reports, (QStringList{QStringLiteral("SZAMLAK"), QStringLiteral("SZAMLATUKOR"),
                                  QStringLiteral("SEGEDLISTA")}));
  EXPECT_EQ(TUserRights::ReportRights().size(), 41u);
}

TEST_F(Shell_UserRights, FirmAndSiteListsLimitTheUserWhenPresent)
{
  TUserRights &r = UserRights();
  r.SetUser_ID(41);
  // Without any USER_FIRMS row the user is not limited. The empty site list therefore means no
  // restriction here, not that no site is allowed.
  EXPECT_TRUE(r.UserFirmRightEnabled(5));
  EXPECT_TRUE(r.UserFirmThRightEnabled(5, 9));
  EXPECT_TRUE(r.GetUserThByFirm(5).empty());
  // Logged out before the rows are inserted, so the next SetUser_ID(41) is a real change of user
  // and reads them.
  r.SetUser_ID(0);
  FDb.Exec(QStringLiteral("insert into USER_FIRMS (USER_ID, CEG_ID, TELEPHELY_ID) values (41, 5, 3)"));
  FDb.Exec(QStringLiteral("insert into USER_FIRMS (USER_ID, CEG_ID, TELEPHELY_ID) values (41, 5, 7)"));
  r.SetUser_ID(41);
  EXPECT_TRUE(r.UserFirmRightEnabled(5));
  // Once one row exists the list becomes exclusive: firm 6 is refused because only firm 5 is
  // listed, and site 9 because only 3 and 7 are.
  EXPECT_FALSE(r.UserFirmRightEnabled(6));
  EXPECT_TRUE(r.UserFirmThRightEnabled(5, 7));
  EXPECT_FALSE(r.UserFirmThRightEnabled(5, 9));
  EXPECT_THROW(r.CheckUserFirmRight(6), EUserRightException);
  EXPECT_THROW(r.CheckUserFirmThRight(5, zef::Variant(9)), EUserRightException);
  EXPECT_NO_THROW(r.CheckUserFirmThRight(5, zef::Variant(3)));

  // The counter is compared with its value at this point, since the calls above may already have
  // raised it.
  const int before = r.SiteQueryCount();
  EXPECT_EQ(r.GetUserThByFirm(5), (std::vector<int>{3, 7}));
  EXPECT_EQ(r.GetUserThByFirm(5), (std::vector<int>{3, 7}));
  EXPECT_EQ(r.SiteQueryCount(), before + 1); // the same firm twice: one statement
  // The text begins with 0 before the real ids, so even an empty vector gives a list with one
  // number in it.
  EXPECT_EQ(TUserRights::GetUserThByFirmStr(r.GetUserThByFirm(5)), QStringLiteral("0,3,7"));
  EXPECT_EQ(TUserRights::GetUserThByFirmStr({}), QStringLiteral("0"));
  r.SetUser_ID(0);
  r.SetUser_ID(41); // a new login reads again
  r.GetUserThByFirm(5);
  // The repeated reads before the logout added one statement in total, and the first read after
  // the new login adds the second.
  EXPECT_EQ(r.SiteQueryCount(), before + 2);
}

TEST_F(Shell_UserRights, StandardActionsFollowTheRight)
{
  UserRights().SetUser_ID(40);
  QAction insert, edit, del;
  // The edit action is in the list beforehand. It must not be added a second time, so the expected
  // list is edit followed by delete.
  QList<QAction *> disabled{&edit};
  bool exportData = true;
  // The segment holds pointers to these locals, so SetStandardUserRight changes the actions, the
  // list and the flag directly.
  TUserRightSegment seg{&insert, &edit, &del, &disabled, &exportData};
  UserRights().SetStandardUserRight(-209, seg); // value 12: new yes, edit/delete/export no
  EXPECT_TRUE(insert.isEnabled());
  EXPECT_FALSE(edit.isEnabled());
  EXPECT_FALSE(del.isEnabled());
  EXPECT_EQ(disabled, (QList<QAction *>{&edit, &del}));
  EXPECT_FALSE(exportData);
  // Takes the actions recorded as disabled out of the list again, which leaves it empty.
  TUserRights::RemoveDisabledStdActions(seg);
  EXPECT_TRUE(disabled.isEmpty());
}

namespace {

// Every right code the program checks has a row in RIGHTS that the rights editor shows
// with a Hungarian description, not an action, window or report name.
bool IsHungarianDescription(const QString &AText)
{
  // Blank texts and the typical shapes of program names are refused first: underscores, backticks
  // and the form and data module prefixes.
  if (AText.trimmed().isEmpty() || AText.contains(u'`') || AText.contains(u'_') || AText.startsWith(QStringLiteral("a_")) ||
      AText.startsWith(QStringLiteral("Tfrm")) || AText.startsWith(QStringLiteral("Tdm")))
    return false;
  // What remains is judged by its letters. One lower-case letter is enough to pass; a text all in
  // capitals passes only with fewer than four letters, and one without letters passes too.
  int letters = 0;
  bool lower = false;
  for (QChar ch : AText)
    if (ch.isLetter()) {
      ++letters;
      lower = lower || ch.isLower();
    }
  return lower || letters < 4; // "A60" and "65" are form numbers, "AKCIO" is a name
}

} // namespace

TEST(Shell_RightsSeed, EveryCheckedCodeHasARowWithAHungarianDescription)
{
  // The registry must be filled before it is read below, or these windows' codes would not be
  // checked.
  Tfrm_USERS::RegisterModules();
  Tfrm_SELECTFIRM::RegisterModule();
  std::map<int32_t, QString> used; // code -> who checks it
  const auto use = [&](int32_t ACode, const QString &AWho) {
    // Rows marked as needing no right are left out. emplace keeps the first user of a code, so a
    // failure names only that one.
    if (ACode != kMainNoRight)
      used.emplace(ACode, AWho);
  };
  for (const TMainModuleRow &r : TMainActionTables::Modules())
    use(r.RightCode, QString::fromUtf8(r.Action));
  for (const TMainReportRow &r : TMainActionTables::Reports())
    use(r.RightCode, QString::fromUtf8(r.Action));
  for (const TMainWizardRow &r : TMainActionTables::Wizards())
    use(r.RightCode, QString::fromUtf8(r.Action));
  // The main window's own commands: rights, backup, the two archives.
  for (int32_t code : {-8, -12, -15, -16})
    use(code, QStringLiteral("main window command"));
  const zef::TzefuiModules &modules = zef::zefuiModules();
  for (int i = 0; i < modules.Count(); ++i)
    if (const auto *m = dynamic_cast<const zef::TzefuiModuleInfo *>(modules.GetItem(i)))
      use(m->RightCode, m->Name);
  // Guards against empty tables, with which the loop below would pass without checking anything.
  ASSERT_GT(used.size(), 100u);

  shelltest::ShellDatabase db;
  std::map<int32_t, QString> seeded;
  auto rows = db.Controller().ExecSQLResult(QStringLiteral("select RIGHT_ID, DESCRIPTION from RIGHTS"));
  for (rows->First(); !rows->Eof(); rows->Next())
    seeded.emplace(rows->Fields(0).AsInteger(), rows->Fields(1).AsString());
  for (const auto &[code, who] : used) {
    SCOPED_TRACE(QStringLiteral("%1 (%2)").arg(code).arg(who).toStdString());
    const auto it = seeded.find(code);
    // ASSERT and not EXPECT, because the next line dereferences the iterator. The test therefore
    // stops at the first code without a row.
    ASSERT_NE(it, seeded.end()) << "no RIGHTS row";
    EXPECT_TRUE(IsHungarianDescription(it->second)) << it->second.toStdString();
  }
  // The report manager's rights have rows as well; they carry the report names.
  for (const auto &[code, report] : TUserRights::ReportRights())
    EXPECT_TRUE(seeded.count(code)) << code << " " << report;
}
