// The per-account, per-day sums the ledger keeps beside its lines: every way a line, an
// event group, an item group or an entry changes moves the sums with it in the same
// transaction, and the check of db/consistency finds a sum that is off.
#include "ledgertestdb.h"

#include "support/consistencychecks.h"

namespace {

using zef::Variant;

class LedgerSumsTest : public ledgertest::LedgerDbTest
{
protected:
  void Run(const QString &ASQL) { Controller->ExecSQL(ASQL); }
  QDate Nap(int ADay) { return Value("select KEZDETE from UZLETIEVEK").AsDateTime().ToQDate().addDays(ADay); }
  void SetNap(int AEntry, int ADay)
  {
    Controller->ExecSQL(QStringLiteral("update KONYVELESTETELCSOPORTOK set EFTDATUM = :D where KONYVELES_ID = :K"),
                        {QStringLiteral("D"), QStringLiteral("K")},
                        {Variant(zef::TDateTime::FromQDate(Nap(ADay))), Variant(AEntry)});
  }
  // "debit/credit" of an account over the year, from the kept sums.
  QString Sums(const char *AFksz)
  {
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
        QStringLiteral("select coalesce(sum(TARTOZIK), 0) as T, coalesce(sum(KOVETEL), 0) as K from FK_SZAMLAOSSZEGEK where "
                       "FOKONYVISZAMLA = :F and UZLETIEV_ID = :EV"),
        {QStringLiteral("F"), QStringLiteral("EV")}, {Variant(QString::fromLatin1(AFksz)), Variant(UzletievID)});
    ds->First();
    return ds->Fields(0).AsCurrency().ToString() + u'/' + ds->Fields(1).AsCurrency().ToString();
  }
  std::vector<orvena::test::TConsistencyFailure> Check()
  {
    return orvena::test::RunConsistencyChecks(*Controller, {QStringLiteral("ledger_sums_equal_lines")});
  }
};

TEST_F(LedgerSumsTest, EveryChangeOfTheLedgerMovesTheSumsInTheSameTransaction)
{
  // A pre-recorded invoice counts only once it is final and has a fulfilment date.
  const int inv = AddEntry(Naplo[1], true, S("SZ-1"), Invoice("SZ-1", "100", "27"));
  const int gen = AddEntry(Naplo[0], false, S("V-1"), General("1000"));
  const auto line = [&](const char *AWhere) {
    return Int(QStringLiteral("select first 1 T.KONYVELESTETEL_ID from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G "
                              "on G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C on "
                              "C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID where %1")
                   .arg(QString::fromLatin1(AWhere)));
  };
  struct Step
  {
    const char *What;
    std::function<void()> Do;
    const char *S311, *S911, *S5;
  };
  const std::vector<Step> steps{
      {"written without a fulfilment date", [] {}, "0/0", "0/0", "0/0"},
      {"dated", [&] { SetNap(inv, 10); SetNap(gen, 20); }, "0/0", "0/0", "1000/0"},
      {"invoice made final", [&] { Run(QStringLiteral("update KONYVELESEK set ELOROGZITES = 0 where KONYVELES_ID = %1").arg(inv)); },
       "127/0", "0/100", "1000/0"},
      {"a line's amount and account changed",
       [&] { Run(QStringLiteral("update KONYVELESTETELEK set OSSZEG_BASE = 200, K_FKVSZ = '912' where KONYVELESTETEL_ID = %1")
                      .arg(line("T.K_FKVSZ = '911'"))); },
       "227/0", "0/0", "1000/0"},
      {"the line back", [&] { Run(QStringLiteral("update KONYVELESTETELEK set OSSZEG_BASE = 100, K_FKVSZ = '911' where K_FKVSZ = '912'")); },
       "127/0", "0/100", "1000/0"},
      {"a line added", [&] {
         Run(QStringLiteral("insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, "
                             "OSSZEG_KONYVEL, OSSZEG_BASE) select gen_id(GEN_KONYVELESTETEL_ID, 1), KTETELGAZDESEMCSOPORT_ID, "
                             "'5', '311', 27.5, 27.5 from KONYVELESTETELEK where KONYVELESTETEL_ID = %1")
                  .arg(line("T.K_FKVSZ = '911'")));
       }, "127/27.5", "0/100", "1027.5/0"},
      {"the item group moved to another day", [&] { SetNap(inv, 200); }, "127/27.5", "0/100", "1027.5/0"},
      {"an event group moved to the general entry", [&] {
         Run(QStringLiteral("update KTETELGAZDESEMCSOPORTOK set KONYVELESTETELCSOPORT_ID = (select KONYVELESTETELCSOPORT_ID "
                             "from KONYVELESTETELCSOPORTOK where KONYVELES_ID = %1) where KONYVELESTETELCSOPORT_ID = (select "
                             "KONYVELESTETELCSOPORT_ID from KONYVELESTETELCSOPORTOK where KONYVELES_ID = %2)").arg(gen).arg(inv));
       }, "127/27.5", "0/100", "1027.5/0"},
      {"the general entry deleted softly", [&] { Run(QStringLiteral("update KONYVELESEK set TOROLT = 1 where KONYVELES_ID = %1").arg(gen)); },
       "0/0", "0/0", "0/0"},
      {"and back", [&] { Run(QStringLiteral("update KONYVELESEK set TOROLT = 0 where KONYVELES_ID = %1").arg(gen)); },
       "127/27.5", "0/100", "1027.5/0"},
      {"one line deleted", [&] { Run(QStringLiteral("delete from KONYVELESTETELEK where T_FKVSZ = '5' and K_FKVSZ = '311'")); },
       "127/0", "0/100", "1000/0"},
      {"an event group deleted", [&] {
         Run(QStringLiteral("delete from KTETELGAZDESEMCSOPORTOK where KTETELGAZDESEMCSOPORT_ID = (select KTETELGAZDESEMCSOPORT_ID "
                             "from KONYVELESTETELEK where KONYVELESTETEL_ID = %1)").arg(line("T.T_FKVSZ = '5'")));
       }, "127/0", "0/100", "0/0"},
      {"an item group deleted", [&] {
         Run(QStringLiteral("delete from KONYVELESTETELCSOPORTOK where KONYVELES_ID = %1").arg(gen));
       }, "0/0", "0/0", "0/0"},
      {"entries deleted outright", [&] {
         AddEntry(Naplo[0], false, S("V-2"), General("50"));
         Exec("update KONYVELESTETELCSOPORTOK set EFTDATUM = current_date where EFTDATUM is null");
         Exec("delete from KONYVELESEK");
       }, "0/0", "0/0", "0/0"},
  };
  for (const Step &s : steps) {
    s.Do();
    EXPECT_EQ(Sums("311"), QString::fromLatin1(s.S311)) << s.What;
    EXPECT_EQ(Sums("911"), QString::fromLatin1(s.S911)) << s.What;
    EXPECT_EQ(Sums("5"), QString::fromLatin1(s.S5)) << s.What;
    const auto f = Check();
    EXPECT_TRUE(f.empty()) << s.What << ": " << orvena::test::DescribeConsistencyFailures(f).toStdString();
  }
}

TEST_F(LedgerSumsTest, TheCheckFindsASumApartFromItsLines)
{
  const int gen = AddEntry(Naplo[0], false, S("V-1"), General("1000"));
  SetNap(gen, 5);
  ASSERT_TRUE(Check().empty());
  // A rolled-back write leaves the sums as they were.
  std::unique_ptr<zef::TzefTransaction> tr = Controller->CreateTransaction(QStringLiteral("tr_TESZT"));
  Controller->StartTransaction(tr.get());
  Controller->ExecSQL(QStringLiteral("update KONYVELESEK set TOROLT = 1"), tr.get(), zef::TzefTransactionEnd::deNone);
  Controller->RollbackTransaction(tr.get(), true);
  EXPECT_EQ(Sums("5"), QStringLiteral("1000/0"));
  EXPECT_TRUE(Check().empty());
  // A sum changed behind the ledger's back, and a sum of an account the lines lack.
  Exec("update FK_SZAMLAOSSZEGEK set TARTOZIK = TARTOZIK + 0.0001 where FOKONYVISZAMLA = '5'");
  Run(QStringLiteral("insert into FK_SZAMLAOSSZEGEK (UZLETIEV_ID, FOKONYVISZAMLA, NAP, TARTOZIK, KOVETEL) values (%1, "
                      "'999', current_date, 0, 3)")
           .arg(UzletievID));
  const auto f = Check();
  ASSERT_EQ(f.size(), 2u) << orvena::test::DescribeConsistencyFailures(f).toStdString();
  EXPECT_TRUE(orvena::test::DescribeConsistencyFailures(f).contains(QStringLiteral("FOKONYVISZAMLA=5")))
      << orvena::test::DescribeConsistencyFailures(f).toStdString();
}

} // namespace
