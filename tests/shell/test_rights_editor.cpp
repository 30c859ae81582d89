// The rights editor: what it writes in its one transaction, its bulk changes, and what
// the rights object answers for a user after the next login.
#include "shelltestdb.h"
#include "support/modaldialogs.h"

#include "shell/dm_rights.h"
#include "shell/rightstree.h"
#include "shell/frm_rightsmod.h"
#include "shell/userrights.h"

#include "zef/common/unhandledexception.h"

#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QLineEdit>
#include <memory>

#include <gtest/gtest.h>

using orvena::test::onModal;

namespace {

// Gives each test its own database with two users, three rights and one group, plus helpers that
// tick boxes as a user would and then ask the rights object what came of it. Edits stay in the
// module's open transaction, so a test reads the saved state only after the dialog has finished or
// the module has rolled back.
class RightsEditor : public ::testing::Test
{
protected:
  // Mask 12 lets right 9001 carry only bits 4 and 8, while its child 9002 may carry all eight bits
  // of 255. Right 9003 is in category 2, which shares no bit with the 5 that selects function
  // categories. Nothing is written to GROUP_RIGHTS or GROUP_MEMBERS here, so group 70 starts
  // empty.
  void SetUp() override
  {
    FDb.AddUser(40, QStringLiteral("kata"), QStringLiteral("pw"), 2, false);
    FDb.AddUser(41, QStringLiteral("bela"), QStringLiteral("pw"), 2, false);
    FDb.Exec(QStringLiteral("insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY) "
                            "values (9001, 'Próba funkció', 12, -1, 1)"));
    FDb.Exec(QStringLiteral("insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY) "
                            "values (9002, 'Próba alfunkció', 255, 9001, 1)"));
    FDb.Exec(QStringLiteral("insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY) "
                            "values (9003, 'Más kategória', 255, -1, 2)"));
    FDb.Exec(QStringLiteral("insert into GROUPS (GROUP_ID, DESCRIPTION) values (70, 'Könyvelők')"));
  }

  // The caller owns the module. A dialog built on it takes a reference, so the tests declare the
  // module first and the dialog is destroyed before it.
  std::unique_ptr<Tdm_RIGHTS> Module() { return std::make_unique<Tdm_RIGHTS>(FDb.Controller(), FDb.Store()); }

  // AWhere is pasted right after "from", so it must begin with the table name and may go on with a
  // where clause.
  int Count(const QString &AWhere) { return FDb.Value(QStringLiteral("select count(*) from ") + AWhere).AsInteger(); }

  // What the rights object answers for the user after a new login.
  bool Granted(int AUserID, int ARight, int AMask)
  {
    // The editing user is remembered and put back at the end, so a test can ask about somebody
    // else in the middle of an editing session.
    const int editing = UserRights().User_ID();
    // Going through 0 makes the next call a real change of user even when AUserID is already the
    // current one. Otherwise the answer could come from rights read before the save.
    UserRights().SetUser_ID(0);
    UserRights().SetUser_ID(AUserID);
    const bool granted = UserRights().UserRightEnabled(ARight, AMask);
    UserRights().SetUser_ID(0);
    UserRights().SetUser_ID(editing);
    return granted;
  }

  // Changing the check state makes the tree report a changed item, just as a click does, so the
  // tests need no separate write call. The assertion needs a void function, and when it fails it
  // leaves only this helper, not the calling test.
  static void Tick(TRightsTree *ATree, int ARight, int ABit, bool AOn)
  {
    QTreeWidgetItem *item = ATree->ItemOfRight(ARight);
    ASSERT_NE(item, nullptr);
    item->setCheckState(TRightsTree::ColumnOfBit(ABit), AOn ? Qt::Checked : Qt::Unchecked);
  }

  shelltest::ShellDatabase FDb;
  shelltest::ErrorCapture Capture;
  // A reference into Capture, so it must stay declared after it: members are initialised in the
  // order of declaration.
  QStringList &Errors = Capture.Errors;
};

} // namespace

TEST(RightsBulk, FullAndColumnChangesKeepToTheMask)
{
  struct Case
  {
    // An empty mask is a different case from mask 0: with no mask the value 5 comes back as 5,
    // even though Enable is set.
    std::optional<int> Mask;
    int Value;
    bool Enable, Invert;
    int Expected;
  };
  // For the inverted row, 4 xor 12 gives 8: bit 4 goes off and bit 8 comes on. No row sets Enable
  // and Invert together, so their precedence is not fixed here.
  const Case cases[] = {
    {12, 0, true, false, 12},     // only "F" and "U" can be given
    {12, 255, false, false, 0},   // clearing also drops bits outside the mask
    {12, 4, false, true, 8},      // inverting toggles the mask's bits
    {255, 0, true, false, 255},
    {std::nullopt, 5, true, false, 5}, // no mask: left alone
  };
  for (const Case &c : cases) {
    // The -1 only marks a missing mask in the failure text; the function itself gets the empty
    // optional.
    SCOPED_TRACE(testing::Message() << c.Mask.value_or(-1) << "/" << c.Value);
    TRightRow row;
    row.Mask = c.Mask;
    row.Value = c.Value;
    EXPECT_EQ(Tdm_RIGHTS::FullValue(row, c.Enable, c.Invert), c.Expected);
  }
}

TEST_F(RightsEditor, GroupRightRowsFollowTheBoxesAndCancelDiscardsEverything)
{
  {
    auto dm = Module();
    std::vector<TRightRow> rows = dm->LoadGroupRights(70);
    // Only the rights of the function categories are listed.
    ASSERT_EQ(rows.size(), size_t(Count(QStringLiteral("RIGHTS where bin_and(CATEGORY, 5) <> 0"))));
    // Right 9003 has category 2, and 2 and 5 is 0, so it must be missing from the list.
    EXPECT_TRUE(std::none_of(rows.begin(), rows.end(), [](const TRightRow &r) { return r.RightID == 9003; }));
    // The position of this row is used below as an index into newly loaded lists, which relies on
    // every load giving the same rows in the same order.
    auto row = std::find_if(rows.begin(), rows.end(), [](const TRightRow &r) { return r.RightID == 9002; });
    ASSERT_NE(row, rows.end());
    row->Value = 4 | 16;
    dm->PostGroupRight(*row);
    // Read back through the same module, because the row is still uncommitted: 4 and 16 add up to
    // 20.
    EXPECT_EQ(dm->LoadGroupRights(70)[size_t(row - rows.begin())].Value, 20);
    row->Value = 0;
    dm->PostGroupRight(*row); // every box cleared: the row goes
    row->Value = 8;
    dm->PostGroupRight(*row);
    // The column invert on "U" touches only rights whose mask has bit 8.
    dm->FullColRights(rows, 8, false, true);
    // Before the inversion 9002 held 8 and 9001 held nothing. Toggling bit 8 therefore takes 9002
    // to 0 and brings 9001, whose mask 12 contains the bit, to 8.
    std::vector<TRightRow> again = dm->LoadGroupRights(70);
    for (const TRightRow &r : again) {
      if (r.RightID == 9002) {
        EXPECT_EQ(r.Value, 0);
      } else if (r.RightID == 9001) {
        EXPECT_EQ(r.Value, 8);
      }
    }
    dm->FullRights(rows, -1, false, false);
    EXPECT_EQ(dm->LoadGroupRights(70)[size_t(row - rows.begin())].Value, 0);
    // Granting one row in full leaves a written right pending, so the rollback has something to
    // discard and the final count of 0 does not merely come from the clearing above.
    dm->FullRights(rows, int(row - rows.begin()), true, false);
    dm->Rollback();
  }
  EXPECT_EQ(Count(QStringLiteral("GROUP_RIGHTS where GROUP_ID = 70")), 0);
}

TEST_F(RightsEditor, AnOwnRightGrantedAndRevokedChangesTheUsersRightsAtTheNextLogin)
{
  // User 1 does the editing. Granted switches away and back, so this user is current again when
  // the dialog opens.
  UserRights().SetUser_ID(1);
  ASSERT_FALSE(Granted(40, 9002, 4));
  {
    auto dm = Module();
    Tfrm_RIGHTSMOD dlg(*dm);
    dlg.SelectUser(40);
    dlg.AddOwnRight(9002); // stored with value 0 first
    ASSERT_EQ(dlg.OwnRights.size(), 1u);
    EXPECT_EQ(dlg.OwnRights[0].Value, 0);
    // Bits 4 and 16 are ticked one after the other; the second must add to the first, since both
    // are asked for after the save.
    Tick(dlg.tl_UserRights, 9002, 4, true);
    Tick(dlg.tl_UserRights, 9002, 16, true);
    dlg.oe_OK();
    // A completed save closes the dialog with 1; the refused save in a later test ends with 2.
    EXPECT_EQ(dlg.result(), 1);
  }
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
  EXPECT_TRUE(Granted(40, 9002, 4 | 16));
  // The other user must not gain from a right given to user 40 personally.
  EXPECT_FALSE(Granted(41, 9002, 4));
  {
    auto dm = Module();
    Tfrm_RIGHTSMOD dlg(*dm);
    dlg.SelectUser(40);
    dlg.tl_UserRights->SelectRight(9002);
    // The answer has to be prepared before the deletion starts, because the question is modal and
    // the call does not return until it is closed.
    onModal([](QDialog *q) { EXPECT_EQ(shelltest::answerMessage(q, "Yes"), QStringLiteral("Valóban törölni akarja?")); });
    dlg.DeleteOwnRight();
    EXPECT_TRUE(dlg.OwnRights.empty());
    dlg.oe_OK();
  }
  EXPECT_FALSE(Granted(40, 9002, 4));
}

TEST_F(RightsEditor, GroupMembershipAndGroupRightsReachTheUserAndCancelDiscardsBoth)
{
  UserRights().SetUser_ID(1);
  // The cancelled pass must come first. It has to leave no trace, and the confirmed pass then
  // starts from the same empty group; in the other order the saved rows would still be there.
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Mégsem");
    auto dm = Module();
    Tfrm_RIGHTSMOD dlg(*dm);
    dlg.gr_GROUPS->SelectID(70);
    // The right goes to the group and the user only becomes a member, so user 41 can get bit 4 of
    // 9001 only if both changes are saved.
    Tick(dlg.tl_RIGHTS, 9001, 4, true);
    dlg.SelectUser(41);
    dlg.gr_GROUP_AVAIL->SelectID(70);
    dlg.AssignGroup();
    EXPECT_EQ(dlg.gr_GROUP_ASSIGNED->Count(), 1);
    EXPECT_EQ(dlg.gr_GROUP_AVAIL->Count(), 0);
    ok ? dlg.oe_OK() : dlg.oe_CANCEL();
    EXPECT_EQ(Granted(41, 9001, 4), ok);
    EXPECT_EQ(Count(QStringLiteral("GROUP_MEMBERS where USER_ID = 41")), ok ? 1 : 0);
  }
}

TEST_F(RightsEditor, ASaveRefusedBecauseTheRightsRightWasTakenChangesNoRight)
{
  // Kata may edit rights by her own right; while her editor is open, another
  // workstation takes that right away. Her save must then change nothing.
  FDb.Exec(QStringLiteral("insert into USER_RIGHTS (USER_ID, RIGHT_ID, RIGHT_VALUE) values (40, -8, 4)"));
  // The login must follow the insert above, so that the rights object finds the right to edit when
  // it loads this user.
  UserRights().SetUser_ID(40);
  // Declared outside the block so that its transaction can still be examined after the dialog is
  // gone.
  auto dm = Module();
  {
    Tfrm_RIGHTSMOD dlg(*dm);
    dlg.gr_GROUPS->SelectID(70);
    Tick(dlg.tl_RIGHTS, 9001, 8, true);
    dlg.SelectUser(41);
    dlg.AddOwnRight(9002);
    Tick(dlg.tl_UserRights, 9002, 4, true);
    // Taken away after the edits and just before OK. The rights loaded at login still contain it,
    // so the save has to notice the change in the database.
    FDb.Exec(QStringLiteral("delete from USER_RIGHTS where USER_ID = 40 and RIGHT_ID = -8"));
    dlg.oe_OK();
    EXPECT_EQ(dlg.result(), 2);
  }
  EXPECT_EQ(Errors, QStringList{QStringLiteral("Önnek nincs jogosultsága végrehajtani a funkciót!")});
  // The refusal must also end the transaction, not leave the group and user edits pending in it.
  EXPECT_FALSE(dm->Active());
  EXPECT_EQ(Count(QStringLiteral("GROUP_RIGHTS where GROUP_ID = 70")), 0);
  EXPECT_EQ(Count(QStringLiteral("USER_RIGHTS where USER_ID = 41")), 0);
  EXPECT_FALSE(Granted(41, 9002, 4));
}

TEST_F(RightsEditor, OnlyAUserWithTheRightsRightOpensTheEditor)
{
  UserRights().SetUser_ID(41);
  // No modal answer is prepared, so the refusal has to arrive as an exception rather than as an
  // open dialog.
  EXPECT_THROW(Tfrm_RIGHTSMOD::EditRights(), EUserRightException);
}

TEST_F(RightsEditor, AdministratorIsNotListedAndOneSiteKeepsTheFirmsPageClosed)
{
  UserRights().SetUser_ID(1);
  auto dm = Module();
  std::vector<TRightsListRow> users = dm->Users();
  EXPECT_TRUE(std::none_of(users.begin(), users.end(), [](const TRightsListRow &u) { return u.ID == 1; }));
  EXPECT_EQ(users.size(), 2u);
  const int sites = dm->ActiveFirmCount();
  Tfrm_RIGHTSMOD dlg(*dm);
  // The page is compared with the count from the database, so the check holds however many sites
  // the test database starts with.
  EXPECT_EQ(dlg.pc_RIGHTS->isTabEnabled(2), sites > 1);
  EXPECT_EQ(dlg.pc_RIGHTS->tabText(0), QStringLiteral("Felhasználói csoportok és jogosultságaik"));
}

TEST_F(RightsEditor, SitesAndWholeFirmsAreAssignedAndTakenBackPerUser)
{
  auto site = [this](int AThID, int ACegID, const char *AName, int AKozpont) {
    FDb.Exec(QStringLiteral("insert into TELEPHELYEK (TELEPHELY_ID, CEG_ID, MEGNEVEZES, KOZPONT, ORSZAG_ID, IRSZAM, "
                            "HELYSEG, UTCA, KOZTERJELLEG_ID, HAZSZAM) values (%1, %2, '%3', %4, 14, '1051', "
                            "'Budapest', 'Minta', 1, '1.')")
               .arg(AThID).arg(ACegID).arg(QString::fromUtf8(AName)).arg(AKozpont));
  };
  // One arg call replaces every %1, so the firm's number also completes both tax numbers: 101
  // gives 11111101-2-41 and HU11111101. The numbers stay distinct as long as the firm IDs do.
  auto firm = [this](int ACegID, const char *AName, int AAktiv) {
    FDb.Exec(QStringLiteral("insert into CEGEK (CEG_ID, CEGNEV, ADOSZAM, EUADOSZAM, BIZONYLAT_EV, AKTIV, PENZNEM_ID) "
                            "values (%1, '%2', '11111%1-2-41', 'HU11111%1', 2025, %3, 1)")
               .arg(ACegID).arg(QString::fromUtf8(AName)).arg(AAktiv));
  };
  firm(101, "Alfa Kft.", 1);
  site(201, 101, "Központ", 1);
  site(202, 101, "Raktár", 0);
  firm(102, "Béta Bt.", 1);
  site(203, 102, "Központ", 1);
  firm(103, "Régi Zrt.", 0); // inactive firms are not offered
  site(204, 103, "Központ", 1);
  // Bela may already use every site of Béta (a row without a site).
  FDb.Exec(QStringLiteral("insert into USER_FIRMS (USER_FIRMS_ID, USER_ID, CEG_ID, TELEPHELY_ID) values (null, 41, 102, null)"));

  UserRights().SetUser_ID(1);
  auto dm = Module();
  // The count is of sites, not firms: two of Alfa and one of Béta make 3, and the inactive firm's
  // site is left out.
  EXPECT_EQ(dm->ActiveFirmCount(), 3);
  auto sites = [](const std::vector<TRightsSiteRow> &ARows) {
    QStringList names;
    for (const TRightsSiteRow &r : ARows)
      names << r.CegNev + u'/' + (r.TelephelyID.IsNull() ? QStringLiteral("*") : r.TelephelyNev);
    return names;
  };
  // Béta is missing because the row without a site already covers all of it.
  EXPECT_EQ(sites(dm->AvailableSites(41)), (QStringList{QStringLiteral("Alfa Kft./Központ"), QStringLiteral("Alfa Kft./Raktár")}));
  EXPECT_EQ(sites(dm->AssignedSites(41)), QStringList{QStringLiteral("Béta Bt./*")});
  {
    Tfrm_RIGHTSMOD dlg(*dm);
    EXPECT_TRUE(dlg.pc_RIGHTS->isTabEnabled(2));
    dlg.SelectUser(40);
    EXPECT_EQ(dlg.tv_FIRM_AVAIL->topLevelItemCount(), 2);
    dlg.AssignFirm(); // the focused row's firm: both of Alfa's sites
    EXPECT_EQ(sites(dm->AssignedSites(40)), (QStringList{QStringLiteral("Alfa Kft./Központ"), QStringLiteral("Alfa Kft./Raktár")}));
    // Acts on the focused assigned row and removes one site, where UnassignFirm below removes all
    // sites of that row's firm.
    dlg.UnassignSite();
    EXPECT_EQ(dm->AssignedSites(40).size(), 1u);
    // Only what is still available is added: one site was left assigned, and the other two bring
    // the total to 3 without duplicates.
    dlg.AssignAllSites();
    EXPECT_EQ(dlg.tv_FIRM_AVAIL->topLevelItemCount(), 0);
    EXPECT_EQ(dm->AssignedSites(40).size(), 3u);
    dlg.tv_FIRM_ASSIGNED->setCurrentItem(dlg.tv_FIRM_ASSIGNED->topLevelItem(0)); // Alfa
    dlg.UnassignFirm();
    // The site's name, not a star, shows that assigning everything wrote a row for each site
    // rather than one row for the whole firm.
    EXPECT_EQ(sites(dm->AssignedSites(40)), QStringList{QStringLiteral("Béta Bt./Központ")});
    dlg.oe_OK();
  }
  UserRights().SetUser_ID(40);
  EXPECT_TRUE(UserRights().UserFirmThRightEnabled(102, 203));
  EXPECT_FALSE(UserRights().UserFirmRightEnabled(101));
}

TEST(RightsTreeSearch, CtrlFShowsThePanelAndTypingKeepsTheMatchesWithTheirParents)
{
  std::vector<TRightRow> rows(4);
  rows[0].RightID = 1, rows[0].Description = QStringLiteral("Számlázás");
  rows[1].RightID = 2, rows[1].ParentID = 1, rows[1].Description = QStringLiteral("Kimenő számlák");
  rows[2].RightID = 3, rows[2].ParentID = 1, rows[2].Description = QStringLiteral("Árajánlatok");
  rows[3].RightID = 4, rows[3].Description = QStringLiteral("Főkönyv");
  auto *treeOwned = new TRightsTree;
  treeOwned->setObjectName(QStringLiteral("tl_RIGHTS"));
  std::unique_ptr<QWidget> box(treeOwned->WithSearchPanel()); // the box owns the tree
  TRightsTree &tree = *treeOwned;
  tree.Fill(&rows);
  box->show();
  ASSERT_NE(tree.SearchPanel(), nullptr);
  EXPECT_TRUE(tree.SearchPanel()->isHidden());
  EXPECT_EQ(tree.SearchPanel()->placeholderText(), QStringLiteral("Beírásra keres..."));
  tree.ToggleSearchPanel();
  EXPECT_FALSE(tree.SearchPanel()->isHidden());
  // The item is looked up on each call, so the answer stays valid after the tree is filled again
  // and its items may have been replaced.
  auto hidden = [&](int ARight) { return tree.ItemOfRight(ARight)->isHidden(); };
  // Any case; the parent of a match stays, a branch without one goes.
  tree.SearchPanel()->setText(QStringLiteral("KIMENŐ"));
  // Only right 2 contains the typed text. Right 1 stays because it is the parent, while right 3
  // goes although it has the same parent.
  EXPECT_FALSE(hidden(1));
  EXPECT_FALSE(hidden(2));
  EXPECT_TRUE(hidden(3));
  EXPECT_TRUE(hidden(4));
  // Refilled (another group's rows), the tree keeps to the search.
  tree.Fill(&rows);
  EXPECT_TRUE(hidden(4));
  EXPECT_FALSE(hidden(2));
  // Hidden again, every row is back.
  tree.ToggleSearchPanel();
  EXPECT_TRUE(tree.SearchPanel()->isHidden());
  EXPECT_TRUE(tree.SearchPanel()->text().isEmpty());
  for (int r = 1; r <= 4; ++r)
    EXPECT_FALSE(hidden(r)) << r;
}
