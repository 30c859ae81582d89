/*
 * Exercises the choice of firm and site against a test database: which sites are offered, when the
 * dialog is skipped, and what a choice writes. Tests insert firms and sites, call the static
 * Execute, and then read the results from the TFirmConfig and TAppconfig singletons and the shared
 * SQL parameters. Where a dialog or message is expected, its handler is queued before Execute,
 * which blocks until it is answered. The singletons keep their values between tests, so SetUp
 * resets the last used ids and logs the test user in again.
 */
#include "shelltestdb.h"

#include "shell/frm_selectfirm.h"
#include "shell/shellsql.h"
#include "shell/userrights.h"

#include "common/appconfig.h"
#include "common/firmconfig.h"
#include "support/modaldialogs.h"
#include "zef/database/zefsqlcommonparams.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using orvena::test::onModal;
using shelltest::answerMessage;

namespace {

// User 50 starts without USER_FIRMS rows, so no firm or site is barred unless a test adds some.
class Shell_SelectFirm : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FDb.AddUser(50, QStringLiteral("cegvalaszto"), QStringLiteral("pw"), 2, false);
    UserRights().SetUser_ID(50);
    // No firm or site has the id -1, so nothing counts as last used until a test sets it.
    TAppconfig::Instance().LastUsedFirmID = -1;
    TAppconfig::Instance().LastUsedTelephelyID = -1;
    // The procedure list is static; the old one is kept and replaced by a single counter, so
    // FCleared tells how often a choice cleared the caches.
    FOldProcs = Tfrm_SELECTFIRM::ClearCacheProcs();
    Tfrm_SELECTFIRM::ClearCacheProcs() = {[this] { ++FCleared; }};
  }
  void TearDown() override
  {
    // The counter lambda captures this fixture, so it must be out of the static list before the
    // fixture is destroyed.
    Tfrm_SELECTFIRM::ClearCacheProcs() = FOldProcs;
    Tfrm_SELECTFIRM::OnNewFirm = {};
  }

  // A firm with its head office and the office's first version.
  void AddFirm(int ACegID, const QString &AName, int AYear, int AHeadOffice)
  {
    // The firm id is also built into the tax numbers: 101 gives 11111101-2-41, which the first
    // test expects back.
    FDb.Exec(QStringLiteral("insert into CEGEK (CEG_ID, CEGNEV, ADOSZAM, EUADOSZAM, BIZONYLAT_EV, AKTIV, PENZNEM_ID, "
                            "SMTP_SERVER, SMTP_PORT) values (%1, '%2', '11111%1-2-41', 'HU11111%1', %3, 1, 1, "
                            "'smtp.example', 587)")
               .arg(ACegID).arg(AName).arg(AYear));
    AddSite(AHeadOffice, ACegID, QStringLiteral("Központ"), true);
    // The version row reuses the site id as its own key, so head office ids must differ between
    // firms.
    FDb.Exec(QStringLiteral("insert into TELEPHELYVALTOZATOK (TELEPHELYVALTOZAT_ID, TELEPHELY_ID, CEG_ID, MEGNEVEZES, "
                            "ORSZAG_ID, IRSZAM, HELYSEG, UTCA, KOZTERJELLEG_ID, HAZSZAM) values (%1, %1, %2, "
                            "'Központ', 14, '1051', 'Budapest', 'Minta', 1, '1.')")
               .arg(AHeadOffice).arg(ACegID));
  }
  // Adds the site row alone, without a version row. AKozpont marks the head office, which AddFirm
  // has already added for its firm, so tests pass false.
  void AddSite(int AThID, int ACegID, const QString &AName, bool AKozpont)
  {
    FDb.Exec(QStringLiteral("insert into TELEPHELYEK (TELEPHELY_ID, CEG_ID, MEGNEVEZES, KOZPONT, ORSZAG_ID, IRSZAM, "
                            "HELYSEG, UTCA, KOZTERJELLEG_ID, HAZSZAM) values (%1, %2, '%3', %4, 14, '1051', "
                            "'Budapest', 'Minta', 1, '1.')")
               .arg(AThID).arg(ACegID).arg(AName).arg(AKozpont ? 1 : 0));
  }

  shelltest::ShellDatabase FDb;
  std::vector<std::function<void()>> FOldProcs;
  int FCleared = 0;
};

} // namespace

TEST_F(Shell_SelectFirm, OneFirmWithOneSiteIsChosenWithoutAskingAndSetsTheSharedParameters)
{
  AddFirm(101, QStringLiteral("Egyetlen Kft."), 2025, 201);
  // No handler is queued: with one firm and one site Execute must finish without opening a dialog.
  ASSERT_TRUE(Tfrm_SELECTFIRM::Execute());
  const TFirmConfig &fc = TFirmConfig::Instance();
  EXPECT_EQ(fc.CurrentFirmID, 101);
  EXPECT_EQ(fc.CurrentFirmName, QStringLiteral("Egyetlen Kft."));
  EXPECT_EQ(fc.CurrentTelephelyID, 201);
  EXPECT_EQ(fc.CurrentTelephelyName, QStringLiteral("Központ"));
  EXPECT_TRUE(fc.CurrentTHKozpont);
  EXPECT_EQ(fc.CurrentTHKozpontID, 201);
  EXPECT_EQ(fc.CurrentFirmTelepheyCount, 1);
  EXPECT_EQ(fc.CurrentFirmYear, 2025);
  EXPECT_EQ(fc.CurrentFirmVATNumber, QStringLiteral("11111101-2-41"));
  EXPECT_EQ(fc.CurrentFirmEmailConfig.SMTPServer, QStringLiteral("smtp.example"));
  EXPECT_EQ(fc.CurrentFirmEmailConfig.SMTPPort, 587);
  EXPECT_EQ(fc.CurrentFirmAddress.Helyseg, QStringLiteral("Budapest"));
  EXPECT_EQ(fc.CurrentFirmAddress.Kozterulet, QStringLiteral("utca"));
  // No mailing postal code: the head-office address is the mailing address.
  EXPECT_EQ(fc.CurrentFirmPostAddress.Irszam, QStringLiteral("1051"));
  // No bank account.
  EXPECT_TRUE(fc.CurrentFirmBankszamlak.isEmpty());
  EXPECT_TRUE(fc.CurrentFirmBank.isEmpty());
  EXPECT_EQ(TAppconfig::Instance().CurrentAppYear, 2025);
  EXPECT_EQ(TAppconfig::Instance().LastUsedFirmID, 101);
  EXPECT_EQ(TAppconfig::Instance().LastUsedTelephelyID, 201);

  zef::TzefSQLCommonParams &p = FDb.Params();
  EXPECT_EQ(p.GetParamValue(QStringLiteral("CURRENT_CEG_ID")).AsInteger(), 101);
  EXPECT_EQ(p.GetParamValue(QStringLiteral("CURRENT_TELEPHELY_ID")).AsInteger(), 201);
  // All three year parameters take the firm's BIZONYLAT_EV, the same value that CurrentAppYear
  // received above.
  for (const char *year : {"CURRENT_YEAR", "CURRENTANDPREV_YEAR", "CURRENT_BIZ_YEAR"})
    EXPECT_EQ(p.GetParamValue(QString::fromLatin1(year)).AsInteger(), 2025) << year;
  // One successful choice runs the clearing procedures exactly once.
  EXPECT_EQ(FCleared, 1);
}

TEST_F(Shell_SelectFirm, SeveralSitesShowTheDialogWithTheLastUsedSitePreselected)
{
  AddFirm(102, QStringLiteral("Két telephely Kft."), 2024, 202);
  AddSite(203, 102, QStringLiteral("Raktár"), false);
  // The default account is inserted first but has the higher number. The expected list starts with
  // 10000000, so it follows the account number and not the insertion order, while CurrentFirmBank
  // follows D_EFAULT.
  FDb.Exec(QStringLiteral("insert into CEGBANKSZAMLAK (CEGBANKSZAMLA_ID, CEG_ID, BANK, BANKSZAMLASZAM_GIRO, D_EFAULT) "
                          "values (1, 102, 'Első Bank', '11111111-22222222-33333333', 1)"));
  FDb.Exec(QStringLiteral("insert into CEGBANKSZAMLAK (CEGBANKSZAMLA_ID, CEG_ID, BANK, BANKSZAMLASZAM_GIRO, D_EFAULT) "
                          "values (2, 102, 'Második Bank', '10000000-22222222-33333333', 0)"));
  TAppconfig::Instance().LastUsedFirmID = 102;
  // Site 203 is not the head office, so finding it focused shows that the stored id decided and
  // not the first row.
  TAppconfig::Instance().LastUsedTelephelyID = 203;
  QStringList sites;
  QString focusedSite;
  // The handler runs inside Execute, so the locals captured by reference are still alive; they are
  // checked after the dialog has closed.
  onModal([&](QDialog *d) {
    auto *dlg = qobject_cast<Tfrm_SELECTFIRM *>(d);
    ASSERT_NE(dlg, nullptr);
    // Column 0 holds the site's label and column 1 its address; they are joined with a bar so that
    // one string compares the whole row.
    for (int r = 0; r < dlg->gr_TELEPHELY->rowCount(); ++r)
      sites << dlg->gr_TELEPHELY->item(r, 0)->text() + QLatin1Char('|') + dlg->gr_TELEPHELY->item(r, 1)->text();
    focusedSite = dlg->gr_TELEPHELY->item(dlg->gr_TELEPHELY->currentRow(), 0)->text();
    dlg->btn_OK->click();
  });
  ASSERT_TRUE(Tfrm_SELECTFIRM::Execute());
  EXPECT_EQ(sites, (QStringList{QStringLiteral("Központ|Magyarország, (szla) 1051 Budapest, Minta utca 1."),
                                QStringLiteral("Telephely (Raktár)|Magyarország, (szla) 1051 Budapest, Minta utca 1.")}));
  EXPECT_EQ(focusedSite, QStringLiteral("Telephely (Raktár)"));
  const TFirmConfig &fc = TFirmConfig::Instance();
  EXPECT_EQ(fc.CurrentTelephelyID, 203);
  // The chosen site is 203, yet CurrentTHKozpontID must still name the head office, 202.
  EXPECT_FALSE(fc.CurrentTHKozpont);
  EXPECT_EQ(fc.CurrentTHKozpontID, 202);
  EXPECT_EQ(fc.CurrentFirmTelepheyCount, 2);
  EXPECT_EQ(fc.CurrentFirmBank, QStringLiteral("Első Bank"));
  EXPECT_EQ(fc.CurrentFirmBankszamlak, (QStringList{QStringLiteral("10000000-22222222-33333333"),
                                                    QStringLiteral("11111111-22222222-33333333")}));
  EXPECT_EQ(FDb.Params().GetParamValue(QStringLiteral("CURRENT_TELEPHELY_ID")).AsInteger(), 203);
}

TEST_F(Shell_SelectFirm, SiteOutsideTheUsersListIsNotOfferedAndCannotBeConfirmed)
{
  AddFirm(103, QStringLiteral("Korlátozott Kft."), 2024, 204);
  AddSite(205, 103, QStringLiteral("Bolt"), false);
  AddSite(206, 103, QStringLiteral("Iroda"), false);
  // The firm has three sites, 204 to 206, but only 205 and 206 are listed for the user. The grid
  // must therefore show two rows, leaving out even the head office.
  FDb.Exec(QStringLiteral("insert into USER_FIRMS (USER_ID, CEG_ID, TELEPHELY_ID) values (50, 103, 205)"));
  FDb.Exec(QStringLiteral("insert into USER_FIRMS (USER_ID, CEG_ID, TELEPHELY_ID) values (50, 103, 206)"));
  // SetUp logged user 50 in before the USER_FIRMS rows existed. Going through 0 makes the rights
  // object read them anew.
  UserRights().SetUser_ID(0);
  UserRights().SetUser_ID(50);
  int offered = 0;
  onModal([&](QDialog *d) {
    auto *dlg = qobject_cast<Tfrm_SELECTFIRM *>(d);
    ASSERT_NE(dlg, nullptr);
    offered = dlg->gr_TELEPHELY->rowCount();
    dlg->btn_CANCEL->click();
  });
  // Cancelling must make Execute return false, so that the caller does not go on with a firm.
  EXPECT_FALSE(Tfrm_SELECTFIRM::Execute());
  EXPECT_EQ(offered, 2);
}

TEST_F(Shell_SelectFirm, EmptyDatabaseWithoutTheFirmRegisterSaysThatNoFirmExists)
{
  QString message;
  // With OnNewFirm empty there is nothing to offer, so the only dialog is a message that has to be
  // answered.
  onModal([&](QDialog *d) { message = answerMessage(d); });
  EXPECT_FALSE(Tfrm_SELECTFIRM::Execute());
  EXPECT_TRUE(message.contains(QStringLiteral("nincs egyetlen cég sem")));
  // A failed choice must leave the caches alone.
  EXPECT_EQ(FCleared, 0);
}

TEST_F(Shell_SelectFirm, EmptyDatabaseOffersTheFirmRegisterAndTakesTheNewFirm)
{
  // Stands in for the firm register. Firm 104 does not exist until this runs, so after the true
  // result Execute must query the firms again to find it.
  Tfrm_SELECTFIRM::OnNewFirm = [this] {
    AddFirm(104, QStringLiteral("Új Kft."), 2026, 207);
    return true;
  };
  QString question;
  // Answering Yes is what leads to the OnNewFirm call; the question text is kept for the check
  // below.
  onModal([&](QDialog *d) { question = answerMessage(d, "Yes"); });
  ASSERT_TRUE(Tfrm_SELECTFIRM::Execute());
  EXPECT_TRUE(question.startsWith(QStringLiteral("A program használatba vétele előtt")));
  EXPECT_EQ(TFirmConfig::Instance().CurrentFirmID, 104);
  EXPECT_EQ(TFirmConfig::Instance().CurrentTelephelyID, 207);
}

TEST_F(Shell_SelectFirm, EnterAnywhereAndADoubleClickChooseTheFocusedSite)
{
  AddFirm(105, QStringLiteral("Billentyű Kft."), 2024, 208);
  AddSite(209, 105, QStringLiteral("Műhely"), false);
  // FirmDblClick is both the choice of input and the value expected in the dialog's flag.
  struct Case { const char *How; bool FirmDblClick; };
  for (const Case c : {Case{"enter", false}, Case{"firm double click", true}}) {
    SCOPED_TRACE(c.How);
    // Starts as the opposite of the expected value, so the check fails if the handler never gets
    // as far as reading the flag. In the enter case it starts true and must become false.
    bool dblClick = !c.FirmDblClick;
    onModal([&](QDialog *d) {
      auto *dlg = qobject_cast<Tfrm_SELECTFIRM *>(d);
      ASSERT_NE(dlg, nullptr);
      // Focuses the second site, so ending up with 209 cannot come from a default on the head
      // office, 208.
      dlg->LocateTelephely(209);
      if (!c.FirmDblClick)
        QTest::keyClick(dlg->gr_TELEPHELY, Qt::Key_Return);
      else
        emit dlg->gr_FIRMS->cellDoubleClicked(0, 0);
      dblClick = dlg->FFirmDblClick;
      // If the input did not close the dialog, this does; otherwise Execute would wait forever and
      // the test would hang instead of failing.
      orvena::test::closeIfStillOpen(dlg);
    });
    ASSERT_TRUE(Tfrm_SELECTFIRM::Execute());
    EXPECT_EQ(dblClick, c.FirmDblClick);
    EXPECT_EQ(TFirmConfig::Instance().CurrentTelephelyID, 209);
    // The first pass stored 209 as last used. It is reset so that the second pass does not start
    // on that site by itself.
    TAppconfig::Instance().LastUsedTelephelyID = -1;
  }
}
