// The books' checks find what they are for: on a month the program wrote and posted, each
// check returns no row, and a row once the one thing it guards is broken (and none again
// once it is mended).
#include "scenario/scenarioyear.h"
#include "scenario/scenarioyearend.h"
#include "support/consistencychecks.h"
#include "support/fbtestdatabase.h"

#include "support/testsupport.h"

#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

class BookChecks : public ::testing::Test
{
protected:
  orvena::test::FbTestDatabase Db;
  std::unique_ptr<zef::TzefFirebirdController> C = Db.Connect();
  std::unique_ptr<orvena::scenario::TScenarioYear> Year;

  void SetUp() override
  {
    if (!C)
      GTEST_SKIP() << "no test database";
    Year = std::make_unique<orvena::scenario::TScenarioYear>(
        *C, orvena::scenario::TScenarioSize{.Months = 1, .OutgoingPerMonth = 6, .IncomingPerMonth = 2});
    ASSERT_NO_THROW(Year->SetUp());
    ASSERT_NO_THROW(Year->WriteMonth(1));
    ASSERT_NO_THROW(Year->WritePenztar(1));
    ASSERT_NO_THROW(Year->PostMonth(1));
    ASSERT_TRUE(Year->PostingProblems.isEmpty()) << Year->PostingProblems.join(u'\n').toStdString();
  }
  int Int(const QString &ASQL)
  {
    zef::TzefDataSetPtr ds = C->ExecSQLResult(ASQL);
    ds->First();
    return ds->Fields(0).AsInteger();
  }
};

TEST_F(BookChecks, EachCheckFindsTheFaultItGuards)
{
  // A VAT line of a posted outgoing invoice, that invoice and its entry, another posted
  // invoice, the last final entry.
  const int afasor = Int(QStringLiteral(
      "select min(T.KONYVELESTETEL_ID) from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on "
      "G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C on "
      "C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID join FELADAS_SZAMLAK L on L.KONYVELES_ID = "
      "C.KONYVELES_ID where T.K_FKVSZ = '467' and T.T_FKVSZ is null"));
  const int konyveles = Int(QStringLiteral(
      "select C.KONYVELES_ID from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = "
      "T.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = "
      "G.KONYVELESTETELCSOPORT_ID where T.KONYVELESTETEL_ID = %1").arg(afasor));
  const int szamla = Int(QStringLiteral("select SZAMLA_ID from FELADAS_SZAMLAK where KONYVELES_ID = %1").arg(konyveles));
  const int masik = Int(QStringLiteral("select max(SZAMLA_ID) from FELADAS_SZAMLAK where SZAMLA_ID <> %1").arg(szamla));
  const int utolso = Int(QStringLiteral("select max(KONYVELES_ID) from KONYVELESEK where ELOROGZITES = 0"));
  // the VAT ledger's check reads forint invoices: a VAT line of one
  const int forintsor = Int(QStringLiteral(
      "select min(T.KONYVELESTETEL_ID) from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on "
      "G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C on "
      "C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID join FELADAS_SZAMLAK L on L.KONYVELES_ID = "
      "C.KONYVELES_ID join SZAMLAK S on S.SZAMLA_ID = L.SZAMLA_ID where T.K_FKVSZ = '467' and T.T_FKVSZ is null "
      "and S.PENZNEM_ID = 1"));
  const int bontas = Int(QStringLiteral("select AFABONTAS_ID from KONYVELESTETELEK where KONYVELESTETEL_ID = %1").arg(forintsor));
  const int csoport = Int(QStringLiteral("select G.KONYVELESTETELCSOPORT_ID from KONYVELESTETELEK T join "
                                         "KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = "
                                         "T.KTETELGAZDESEMCSOPORT_ID where T.KONYVELESTETEL_ID = %1").arg(forintsor));
  // a line of a posted petty-cash voucher's entry
  const int penztarsor = Int(QStringLiteral(
      "select min(T.KONYVELESTETEL_ID) from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on "
      "G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C on "
      "C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID join FELADAS_HP L on L.KONYVELES_ID = C.KONYVELES_ID"));
  ASSERT_GT(penztarsor, 0);
  ASSERT_GT(afasor, 0);
  ASSERT_GT(masik, 0);
  ASSERT_GT(bontas, 0) << "the VAT line carries no VAT breakdown";
  struct Case
  {
    const char *Check;
    QString Break, Mend;
  } cases[] = {
      {"ledger_journal_serials_gapless",
       QStringLiteral("update KONYVELESEK set NAPLOSORSZAM = NAPLOSORSZAM + 1 where KONYVELES_ID = %1").arg(utolso),
       QStringLiteral("update KONYVELESEK set NAPLOSORSZAM = NAPLOSORSZAM - 1 where KONYVELES_ID = %1").arg(utolso)},
      {"ledger_journal_serials_gapless",
       QStringLiteral("update NAPLOSORSZAMOK set SORSZAM = SORSZAM + 1"),
       QStringLiteral("update NAPLOSORSZAMOK set SORSZAM = SORSZAM - 1")},
      {"document_numbers_gapless",
       QStringLiteral("update BIZONYLATSZAMOK set SORSZAM = SORSZAM + 1 where BIZONYLATTIPUS_ID = 1"),
       QStringLiteral("update BIZONYLATSZAMOK set SORSZAM = SORSZAM - 1 where BIZONYLATTIPUS_ID = 1")},
      {"posted_documents_one_link",
       QStringLiteral("update FELADAS_SZAMLAK set SZAMLA_ID = %1 where SZAMLA_ID = %2").arg(masik).arg(szamla),
       QStringLiteral("update FELADAS_SZAMLAK set SZAMLA_ID = %1 where KONYVELES_ID = %2").arg(szamla).arg(konyveles)},
      {"posted_invoices_equal_entries",
       QStringLiteral("update KONYVELESTETELEK set OSSZEG_KONYVEL = OSSZEG_KONYVEL + 1 where KONYVELESTETEL_ID = %1")
           .arg(afasor),
       QStringLiteral("update KONYVELESTETELEK set OSSZEG_KONYVEL = OSSZEG_KONYVEL - 1 where KONYVELESTETEL_ID = %1")
           .arg(afasor)},
      {"ledger_trial_balance",
       QStringLiteral("update KONYVELESTETELEK set OSSZEG_BASE = OSSZEG_BASE + 0.01 where KONYVELESTETEL_ID = %1")
           .arg(afasor),
       QStringLiteral("update KONYVELESTETELEK set OSSZEG_BASE = OSSZEG_BASE - 0.01 where KONYVELESTETEL_ID = %1")
           .arg(afasor)},
      {"ledger_lines_on_postable_accounts",
       QStringLiteral("update KONYVELESTETELEK set K_FKVSZ = '46' where KONYVELESTETEL_ID = %1").arg(afasor),
       QStringLiteral("update KONYVELESTETELEK set K_FKVSZ = '467' where KONYVELESTETEL_ID = %1").arg(afasor)},
      {"posted_vouchers_equal_entries",
       QStringLiteral("update KONYVELESTETELEK set OSSZEG_BASE = OSSZEG_BASE + 1 where KONYVELESTETEL_ID = %1")
           .arg(penztarsor),
       QStringLiteral("update KONYVELESTETELEK set OSSZEG_BASE = OSSZEG_BASE - 1 where KONYVELESTETEL_ID = %1")
           .arg(penztarsor)},
      // the line booked on the other side (swapped twice: back as it was)
      {"posted_vouchers_equal_entries",
       QStringLiteral("update KONYVELESTETELEK set T_FKVSZ = K_FKVSZ, K_FKVSZ = T_FKVSZ where KONYVELESTETEL_ID = %1")
           .arg(penztarsor),
       QStringLiteral("update KONYVELESTETELEK set T_FKVSZ = K_FKVSZ, K_FKVSZ = T_FKVSZ where KONYVELESTETEL_ID = %1")
           .arg(penztarsor)},
      // an open item's stored charge apart from the ledger's (its balance with it), its
      // balance alone apart from its charge less its settlements
      {"ledger_openitems_equal_charges_less_settlements",
       QStringLiteral("update FOLYOSZAMLA set ELOIRAS_OSSZEG = ELOIRAS_OSSZEG + 1, EGYENLEG = EGYENLEG + 1 where "
                      "FOLYOSZAMLA_ID = (select min(FOLYOSZAMLA_ID) from FOLYOSZAMLA)"),
       QStringLiteral("update FOLYOSZAMLA set ELOIRAS_OSSZEG = ELOIRAS_OSSZEG - 1, EGYENLEG = EGYENLEG - 1 where "
                      "FOLYOSZAMLA_ID = (select min(FOLYOSZAMLA_ID) from FOLYOSZAMLA)")},
      {"ledger_openitems_equal_charges_less_settlements",
       QStringLiteral("update FOLYOSZAMLA set EGYENLEG = EGYENLEG + 1 where FOLYOSZAMLA_ID = (select max(FOLYOSZAMLA_ID) "
                      "from FOLYOSZAMLA)"),
       QStringLiteral("update FOLYOSZAMLA set EGYENLEG = EGYENLEG - 1 where FOLYOSZAMLA_ID = (select max(FOLYOSZAMLA_ID) "
                      "from FOLYOSZAMLA)")},
      // the VAT line without its breakdown, the group's VAT date a day off
      {"vat_ledger_equals_documents",
       QStringLiteral("update KONYVELESTETELEK set AFABONTAS_ID = null where KONYVELESTETEL_ID = %1").arg(forintsor),
       QStringLiteral("update KONYVELESTETELEK set AFABONTAS_ID = %1 where KONYVELESTETEL_ID = %2").arg(bontas).arg(forintsor)},
      {"vat_ledger_equals_documents",
       QStringLiteral("update KONYVELESTETELCSOPORTOK set AFADATUM = AFADATUM + 1 where KONYVELESTETELCSOPORT_ID = %1")
           .arg(csoport),
       QStringLiteral("update KONYVELESTETELCSOPORTOK set AFADATUM = AFADATUM - 1 where KONYVELESTETELCSOPORT_ID = %1")
           .arg(csoport)},
  };
  const auto all = orvena::test::RunConsistencyChecks(*C);
  ASSERT_TRUE(all.empty()) << orvena::test::DescribeConsistencyFailures(all).toStdString();
  for (const Case &c : cases) {
    const QString check = QString::fromLatin1(c.Check);
    SCOPED_TRACE(c.Break.toStdString());
    C->ExecSQL(c.Break);
    const auto broken = orvena::test::RunConsistencyChecks(*C, {check});
    EXPECT_FALSE(broken.empty()) << "not found by " << c.Check;
    for (const auto &f : broken)
      EXPECT_FALSE(f.Row.startsWith(QStringLiteral("the check"))) << f.Row.toStdString();
    C->ExecSQL(c.Mend);
    const auto mended = orvena::test::RunConsistencyChecks(*C, {check});
    EXPECT_TRUE(mended.empty()) << orvena::test::DescribeConsistencyFailures(mended).toStdString();
  }
}

// The year-end's checks on the month closed as a year, its statements made and the next
// year opened: none fails, each finds the fault it guards and none once it is mended.
TEST_F(BookChecks, TheYearEndChecksFindTheFaultsTheyGuard)
{
  orvena::scenario::TScenarioYearEnd end(*Year, *C, 1);
  ASSERT_NO_THROW(end.SetUp());
  ASSERT_NO_THROW(end.Zaras());
  orvena::scenario::TScenarioYearEnd::TBeszamolo b;
  ASSERT_NO_THROW(b = end.Beszamolo());
  const auto all = orvena::test::RunConsistencyChecks(*C);
  ASSERT_TRUE(all.empty()) << orvena::test::DescribeConsistencyFailures(all).toStdString();
  // the balance sheet's assets row; a line of the opening entry on a customer account; a
  // line of the closed year's invoices on it
  const int eszkozok = Int(QStringLiteral("select R.MERLEGSOR_ID from MERLEGSOROK R join MERLEGSABLONSOROK S on "
                                          "S.MERLEGSABLONSOR_ID = R.MERLEGSABLONSOR_ID where R.MERLEG_ID = %1 and "
                                          "S.AZONOSITO = 'EOSSZ'").arg(b.MerlegID));
  const QString lineOf = QStringLiteral(
      "select min(T.KONYVELESTETEL_ID) from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on "
      "G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C on "
      "C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID where T.T_FKVSZ = '311' and C.KONYVELES_ID %1");
  const int nyitosor = Int(lineOf.arg(QStringLiteral("= (select KONYV_NYITAS_ID from FK_ZARAS where TELJES_EV_ZARAS = 1)")));
  const int szamlasor = Int(lineOf.arg(QStringLiteral("in (select KONYVELES_ID from FELADAS_SZAMLAK)")));
  const QString reopened = QStringLiteral(
      "execute block as begin update UZLETIEVEK set LEZARVA = 0 where UZLETIEV_ID = %1; update KONYVELESTETELEK set "
      "OSSZEG_BASE = OSSZEG_BASE %2 1 where KONYVELESTETEL_ID = %3; update UZLETIEVEK set LEZARVA = 1 where "
      "UZLETIEV_ID = %1; end").arg(Year->UzletievID);
  ASSERT_GT(eszkozok, 0);
  ASSERT_GT(nyitosor, 0);
  ASSERT_GT(szamlasor, 0);
  const struct
  {
    const char *Check;
    QString Break, Mend;
  } cases[] = {
      // the figure shown: the computed one, or the one typed over it
      {"balance_sheet_assets_equal_sources",
       QStringLiteral("update MERLEGSOROK set TARGYEVMOD = coalesce(TARGYEVMOD, TARGYEV) + 1 where MERLEGSOR_ID = %1")
           .arg(eszkozok),
       QStringLiteral("update MERLEGSOROK set TARGYEVMOD = TARGYEVMOD - 1 where MERLEGSOR_ID = %1").arg(eszkozok)},
      {"closing_opening_equals_closing_balances",
       QStringLiteral("update KONYVELESTETELEK set OSSZEG_BASE = OSSZEG_BASE + 1 where KONYVELESTETEL_ID = %1").arg(nyitosor),
       QStringLiteral("update KONYVELESTETELEK set OSSZEG_BASE = OSSZEG_BASE - 1 where KONYVELESTETEL_ID = %1").arg(nyitosor)},
      // the closed year changed after its closing (reopened for it), the opening not following
      {"closing_opening_equals_closing_balances", reopened.arg(QStringLiteral("+")).arg(szamlasor),
       reopened.arg(QStringLiteral("-")).arg(szamlasor)},
  };
  for (const auto &c : cases) {
    const QString check = QString::fromLatin1(c.Check);
    SCOPED_TRACE(c.Break.toStdString());
    C->ExecSQL(c.Break);
    EXPECT_FALSE(orvena::test::RunConsistencyChecks(*C, {check}).empty()) << "not found by " << c.Check;
    C->ExecSQL(c.Mend);
    const auto mended = orvena::test::RunConsistencyChecks(*C, {check});
    EXPECT_TRUE(mended.empty()) << orvena::test::DescribeConsistencyFailures(mended).toStdString();
  }
}

// The command runs every check against a database file: each failing row printed under
// its check, exit code 1; a clean database 0; no database 2.
TEST_F(BookChecks, TheCommandPrintsTheFailingRowsAndSaysSoInItsExitCode)
{
  const QString tool = orvena::test::binaryDir() + QStringLiteral("/tests/support/orvena_consistency");
  ASSERT_TRUE(QFileInfo::exists(tool)) << tool.toStdString();
  const auto run = [&](const QStringList &AArgs, QString *AOut = nullptr) {
    QProcess p;
    p.start(tool, AArgs);
    EXPECT_TRUE(p.waitForFinished(120000));
    if (AOut)
      *AOut = QString::fromUtf8(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  };
  // One journal with a number skipped; the test's own connection closed, as the embedded
  // engine lets one process at a time open the file.
  C->ExecSQL(QStringLiteral("update KONYVELESEK set NAPLOSORSZAM = NAPLOSORSZAM + 10 where KONYVELES_ID = (select "
                            "max(KONYVELES_ID) from KONYVELESEK where ELOROGZITES = 0)"));
  Year.reset();
  C.reset();
  QString out;
  EXPECT_EQ(run({Db.Path()}, &out), 1) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("ledger_journal_serials_gapless: 1 hibás sor"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("  CEG_ID="))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("ledger_trial_balance: rendben"))) << out.toStdString();
  // Only the named check: the others are not run.
  EXPECT_EQ(run({Db.Path(), QStringLiteral("ledger_trial_balance")}, &out), 0) << out.toStdString();
  EXPECT_FALSE(out.contains(QStringLiteral("ledger_journal_serials_gapless")));
  EXPECT_EQ(run({Db.Path() + QStringLiteral(".nincs")}), 2);
  EXPECT_EQ(run({}), 2);
}

} // namespace
