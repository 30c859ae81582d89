// The per-account, per-day sums and the per-account balances the ledger keeps beside its
// lines: every way a line, an event group, an item group or an entry changes moves them
// with it in the same transaction, and the check of db/consistency finds a sum that is off.
#include "ledgertestdb.h"

#include "ledger/konyvelesegyenleg.h"

#include "support/consistencychecks.h"

namespace {

using zef::Variant;

// Adds the readers that the tests compare: the kept sums as text, and the consistency check that
// recounts them from the lines. The entries themselves are written by the base fixture's helpers.
class LedgerSumsTest : public ledgertest::LedgerDbTest
{
protected:
  void Run(const QString &ASQL) { Controller->ExecSQL(ASQL); }
  // Days are counted from the start of the business year, 0 being its first day, so the tests hold
  // no fixed calendar dates.
  QDate Nap(int ADay) { return Value("select KEZDETE from UZLETIEVEK").AsDateTime().ToQDate().addDays(ADay); }
  // Dates all item groups of the entry at once. The sums per day leave out lines whose group has
  // no fulfilment date, so a test that expects figures there has to call this after AddEntry.
  void SetNap(int AEntry, int ADay)
  {
    Controller->ExecSQL(QStringLiteral("update KONYVELESTETELCSOPORTOK set EFTDATUM = :D where KONYVELES_ID = :K"),
                        {QStringLiteral("D"), QStringLiteral("K")},
                        {Variant(zef::TDateTime::FromQDate(Nap(ADay))), Variant(AEntry)});
  }
  // "debit/credit" of an account over the year, from the kept sums.
  QString Sums(const char *AFksz)
  {
    // The coalesce turns an account without rows into "0/0" instead of nulls. The days are added
    // up, so a line that only moves to another day of the year leaves this text unchanged; Check
    // has to catch an error there.
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
        QStringLiteral("select coalesce(sum(TARTOZIK), 0) as T, coalesce(sum(KOVETEL), 0) as K from FK_SZAMLAOSSZEGEK where "
                       "FOKONYVISZAMLA = :F and UZLETIEV_ID = :EV"),
        {QStringLiteral("F"), QStringLiteral("EV")}, {Variant(QString::fromLatin1(AFksz)), Variant(UzletievID)});
    ds->First();
    return ds->Fields(0).AsCurrency().ToString() + u'/' + ds->Fields(1).AsCurrency().ToString();
  }
  // Runs just the one named check, which covers both the sums per day and the balances. An empty
  // result means that the kept figures equal the lines.
  std::vector<orvena::test::TConsistencyFailure> Check()
  {
    return orvena::test::RunConsistencyChecks(*Controller, {QStringLiteral("ledger_sums_equal_lines")});
  }
};

// The steps run one after another on the same data, each from the state that the last one left.
// Taking one out or changing the order makes the expected figures of the later ones wrong.
TEST_F(LedgerSumsTest, EveryChangeOfTheLedgerMovesTheSumsInTheSameTransaction)
{
  // A pre-recorded invoice counts only once it is final and has a fulfilment date.
  const int inv = AddEntry(Naplo[1], true, S("SZ-1"), Invoice("SZ-1", "100", "27"));
  // The general entry is written final, so a date is all it needs to count: the "dated" step
  // brings in its 1000 on account 5 while the invoice, still pre-recorded, stays at zero.
  const int gen = AddEntry(Naplo[0], false, S("V-1"), General("1000"));
  // Looks the line up when a step runs, not when the table is built, so it sees the accounts as
  // the earlier steps left them.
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
         // The new line joins the event group of the 911 line and so takes over that group's date
         // and state. It debits 5 and credits 311 with 27.5: account 5 goes from 1000 to 1027.5,
         // and 311 gets its first credit.
         Run(QStringLiteral("insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, "
                             "OSSZEG_KONYVEL, OSSZEG_BASE) select gen_id(GEN_KONYVELESTETEL_ID, 1), KTETELGAZDESEMCSOPORT_ID, "
                             "'5', '311', 27.5, 27.5 from KONYVELESTETELEK where KONYVELESTETEL_ID = %1")
                  .arg(line("T.K_FKVSZ = '911'")));
       }, "127/27.5", "0/100", "1027.5/0"},
      {"the item group moved to another day", [&] { SetNap(inv, 200); }, "127/27.5", "0/100", "1027.5/0"},
      {"an event group moved to the general entry", [&] {
         // The lines leave the invoice for the general entry and its day, so the totals stay but
         // the day rows must change. From here on the general entry carries all the lines, which
         // is why its soft deletion in the next step empties all three accounts.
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
         // The 27.5 line on account 5 is already gone, so this finds the general entry's own 1000
         // line. Its group goes with it, while the invoice's groups under the same item group keep
         // 127 and 100.
         Run(QStringLiteral("delete from KTETELGAZDESEMCSOPORTOK where KTETELGAZDESEMCSOPORT_ID = (select KTETELGAZDESEMCSOPORT_ID "
                             "from KONYVELESTETELEK where KONYVELESTETEL_ID = %1)").arg(line("T.T_FKVSZ = '5'")));
       }, "127/0", "0/100", "0/0"},
      {"an item group deleted", [&] {
         // The invoice's lines were moved under this item group, so they go too and nothing is
         // left to sum.
         Run(QStringLiteral("delete from KONYVELESTETELCSOPORTOK where KONYVELES_ID = %1").arg(gen));
       }, "0/0", "0/0", "0/0"},
      {"entries deleted outright", [&] {
         // The tables need fresh content for this step to prove anything. The new entry gets a
         // date first, because an undated one would never enter the day sums and its deletion
         // would have nothing to take out.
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
    // Run after each step because the three texts cannot show everything: a move between days
    // leaves them equal, and accounts other than 311, 911 and 5 are not in them.
    const auto f = Check();
    EXPECT_TRUE(f.empty()) << s.What << ": " << orvena::test::DescribeConsistencyFailures(f).toStdString();
  }
}

// Proves that the check can fail, since the other tests rely on its silence. It must pass on
// untouched data first, or the failures counted at the end would mean nothing.
TEST_F(LedgerSumsTest, TheCheckFindsASumApartFromItsLines)
{
  const int gen = AddEntry(Naplo[0], false, S("V-1"), General("1000"));
  SetNap(gen, 5);
  ASSERT_TRUE(Check().empty());
  // A rolled-back write leaves the sums as they were.
  std::unique_ptr<zef::TzefTransaction> tr = Controller->CreateTransaction(QStringLiteral("tr_TESZT"));
  Controller->StartTransaction(tr.get());
  // The statement must leave the transaction open for the rollback to have something to undo. Were
  // the update kept, all entries would count as deleted and account 5 would read "0/0" instead of
  // "1000/0".
  Controller->ExecSQL(QStringLiteral("update KONYVELESEK set TOROLT = 1"), tr.get(), zef::TzefTransactionEnd::deNone);
  Controller->RollbackTransaction(tr.get(), true);
  EXPECT_EQ(Sums("5"), QStringLiteral("1000/0"));
  EXPECT_TRUE(Check().empty());
  // A sum changed behind the ledger's back, and a sum of an account the lines lack.
  Exec("update FK_SZAMLAOSSZEGEK set TARTOZIK = TARTOZIK + 0.0001 where FOKONYVISZAMLA = '5'");
  // No line uses account 999, so a check that went only from the lines to their sums would miss
  // this row.
  Run(QStringLiteral("insert into FK_SZAMLAOSSZEGEK (UZLETIEV_ID, FOKONYVISZAMLA, NAP, TARTOZIK, KOVETEL) values (%1, "
                      "'999', current_date, 0, 3)")
           .arg(UzletievID));
  const auto f = Check();
  // One failure for account 5, off by just 0.0001, and one for 999. The general entry's other
  // account was not touched and must not be reported.
  ASSERT_EQ(f.size(), 2u) << orvena::test::DescribeConsistencyFailures(f).toStdString();
  EXPECT_TRUE(orvena::test::DescribeConsistencyFailures(f).contains(QStringLiteral("FOKONYVISZAMLA=5")))
      << orvena::test::DescribeConsistencyFailures(f).toStdString();
}

// The entry editor's balance panel reads the kept balances: after every change of the
// ledger they give what the lines give (every final, not deleted line whatever its date,
// times its balance factor, in the book or the entry amount by the group's currencies).
TEST_F(LedgerSumsTest, ThePanelsBalancesFollowEveryChangeOfTheLines)
{
  // Created before any entry exists and called again after each step, so it has to read the
  // database at the call and not keep figures from its creation.
  const TKonyvelesEgyenleg::TStoredSums kept = TKonyvelesEgyenleg::DatabaseSums(Controller.get(), nullptr);
  // The panel's measure counted from the lines, as its statement read them before.
  const auto fromLines = [this](int AFkvszID, int APenznem) {
    // One side of the account, with %1 as the debit or credit column and %2 as the currency asked
    // for. In the year's own currency all groups count; in another one only the groups booked in
    // it. A line gives OSSZEG_BASE when its group's base currency is the one asked for, otherwise
    // OSSZEG_KONYVEL. The fulfilment date plays no part, unlike in the sums per day.
    const QString side = QStringLiteral(
        "coalesce((select sum(iif(C.BASEPENZNEM_ID = %2, T.OSSZEG_BASE, T.OSSZEG_KONYVEL) * T.EGYENLEGSZORZO) from "
        "KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID "
        "join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID join KONYVELESEK K on "
        "K.KONYVELES_ID = C.KONYVELES_ID join UZLETIEVEK U on U.UZLETIEV_ID = K.UZLETIEV_ID where T.%1 = S.FOKONYVISZAMLA "
        "and K.UZLETIEV_ID = S.UZLETIEV_ID and K.ELOROGZITES = 0 and K.TOROLT = 0 and (U.PENZNEM_ID = %2 or "
        "C.KONYVELPENZNEM_ID = %2)), 0)");
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
        QStringLiteral("select %1 as T, %2 as K from SZAMLATUKROK S where S.SZAMLATUKOR_ID = %3")
            .arg(side.arg(QStringLiteral("T_FKVSZ")).arg(APenznem), side.arg(QStringLiteral("K_FKVSZ")).arg(APenznem))
            .arg(AFkvszID));
    ds->First();
    return std::pair{ds->Fields(0).AsCurrency(), ds->Fields(1).AsCurrency()};
  };
  // Keeps an account without a balance ("none") apart from one whose balance is zero ("0/0").
  const auto text = [](const std::optional<std::pair<zef::Currency, zef::Currency>> &ASums) {
    return ASums ? ASums->first.ToString() + u'/' + ASums->second.ToString() : QStringLiteral("none");
  };
  const auto accountID = [this](const char *AFkvsz) {
    return Int(QStringLiteral("select SZAMLATUKOR_ID from SZAMLATUKROK where FOKONYVISZAMLA = '%1'")
                   .arg(QString::fromLatin1(AFkvsz)));
  };

  // Each line carries the euro amount and then the forint amount: 100 and 27 euros are 39000 and
  // 10530 forints. The two differ so that a balance taken from the wrong column shows at once.
  ledgertest::TCsoport eur;
  eur.FszJelleg = 1;
  eur.Penznem = 2;
  eur.Esemenyek = {{ledgertest::TSor{"311", "911", "100", "39000"}, ledgertest::TSor{"311", "467", "27", "10530"}}};
  // The forint invoice and the general entry are final from the start and the euro invoice is
  // pre-recorded, so at first 311 holds only the 127 forints. Once the euro invoice is final,
  // 39000 + 10530 + 127 gives 49657 forints, beside 127 euros.
  const int huf = AddEntry(Naplo[1], false, S("SZ-1"), Invoice("SZ-1", "100", "27"));
  const int dev = AddEntry(Naplo[1], true, S("SZ-2"), {eur});
  const int gen = AddEntry(Naplo[0], false, S("V-1"), General("1000"));
  // The lines of an invoice share the debit account 311, so the credit account tells them apart.
  const auto line = [&](int AEntry, const char *AKFkvsz) {
    return Int(QStringLiteral("select T.KONYVELESTETEL_ID from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on "
                              "G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C on "
                              "C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID where C.KONYVELES_ID = %1 and "
                              "T.K_FKVSZ = '%2'")
                   .arg(AEntry)
                   .arg(QString::fromLatin1(AKFkvsz)));
  };
  struct Step
  {
    const char *What;
    std::function<void()> Do;
    const char *Huf311, *Eur311; // account 311 in forints and in euros
  };
  // These steps build on each other as well; each figure follows from the state before it.
  const std::vector<Step> steps{
      {"written without fulfilment dates: the balance counts them", [] {}, "127/0", "0/0"},
      {"the euro invoice made final", [&] { Run(QStringLiteral("update KONYVELESEK set ELOROGZITES = 0 where KONYVELES_ID = %1").arg(dev)); },
       "49657/0", "127/0"},
      {"a line's factor turned round", [&] {
         // The 467 line now counts against the balance: 39000 - 10530 + 127 = 28597 forints and
         // 100 - 27 = 73 euros.
         Run(QStringLiteral("update KONYVELESTETELEK set EGYENLEGSZORZO = -1 where KONYVELESTETEL_ID = %1").arg(line(dev, "467")));
       }, "28597/0", "73/0"},
      {"a line's entry amount changed", [&] {
         // Only the euro amount changes, so the euros become 110 - 27 = 83 while the forints, read
         // from OSSZEG_BASE, stay.
         Run(QStringLiteral("update KONYVELESTETELEK set OSSZEG_KONYVEL = 110 where KONYVELESTETEL_ID = %1").arg(line(dev, "911")));
       }, "28597/0", "83/0"},
      {"the euro group booked in forints", [&] {
         // A group booked in forints drops out of the euro balance altogether. Its forint figure
         // stays, as that comes from the base amount either way.
         Run(QStringLiteral("update KONYVELESTETELCSOPORTOK set KONYVELPENZNEM_ID = 1 where KONYVELES_ID = %1").arg(dev));
       }, "28597/0", "0/0"},
      {"and back in euros", [&] {
         Run(QStringLiteral("update KONYVELESTETELCSOPORTOK set KONYVELPENZNEM_ID = 2 where KONYVELES_ID = %1").arg(dev));
       }, "28597/0", "83/0"},
      {"an event group moved to the forint invoice", [&] {
         // The currencies belong to the item group, so the moved lines take on those of the forint
         // invoice: no euros are left on 311, and the forint balance is unchanged.
         Run(QStringLiteral("update KTETELGAZDESEMCSOPORTOK set KONYVELESTETELCSOPORT_ID = (select KONYVELESTETELCSOPORT_ID "
                             "from KONYVELESTETELCSOPORTOK where KONYVELES_ID = %1) where KONYVELESTETELCSOPORT_ID = (select "
                             "KONYVELESTETELCSOPORT_ID from KONYVELESTETELCSOPORTOK where KONYVELES_ID = %2)").arg(huf).arg(dev));
       }, "28597/0", "0/0"},
      {"the forint invoice deleted softly", [&] { Run(QStringLiteral("update KONYVELESEK set TOROLT = 1 where KONYVELES_ID = %1").arg(huf)); },
       "0/0", "0/0"},
      {"and back", [&] { Run(QStringLiteral("update KONYVELESEK set TOROLT = 0 where KONYVELES_ID = %1").arg(huf)); },
       "28597/0", "0/0"},
      {"a line's account changed", [&] {
         // The line's 100 leaves 311 for the debit side of 384: 28597 - 100 = 28497.
         Run(QStringLiteral("update KONYVELESTETELEK set T_FKVSZ = '384' where KONYVELESTETEL_ID = %1").arg(line(huf, "911")));
       }, "28497/0", "0/0"},
      {"the general entry's item group deleted", [&] { Run(QStringLiteral("delete from KONYVELESTETELCSOPORTOK where KONYVELES_ID = %1").arg(gen)); },
       "28497/0", "0/0"},
      {"entries deleted outright", [&] { Exec("delete from KONYVELESEK"); }, "0/0", "0/0"},
  };
  const int id311 = accountID("311");
  for (const Step &s : steps) {
    s.Do();
    EXPECT_EQ(text(kept(Variant(id311), 1)).toStdString(), s.Huf311) << s.What;
    EXPECT_EQ(text(kept(Variant(id311), 2)).toStdString(), s.Eur311) << s.What;
    // The texts above pin only account 311. This compares the other accounts in both currencies
    // with a recount from the lines, which is how a step that leaves 311 alone, such as deleting
    // the general entry's item group, still gets tested.
    for (const char *a : {"311", "911", "467", "384", "5"})
      for (const int penznem : {1, 2}) {
        const int id = accountID(a);
        EXPECT_EQ(text(kept(Variant(id), penznem)).toStdString(), text(fromLines(id, penznem)).toStdString()) << s.What << ": " << a << " in " << penznem;
      }
    const auto f = Check();
    EXPECT_TRUE(f.empty()) << s.What << ": " << orvena::test::DescribeConsistencyFailures(f).toStdString();
  }
  // An account outside the chart has no balance at all.
  EXPECT_FALSE(kept(Variant(-1), 1));
}

TEST_F(LedgerSumsTest, TheCheckFindsABalanceApartFromItsLines)
{
  // The entry gets no fulfilment date on purpose of nothing else: balances count it all the same,
  // while the sums per day have no row for it.
  AddEntry(Naplo[0], false, S("V-1"), General("1000"));
  ASSERT_TRUE(Check().empty());
  // Only the credit side of one account is off, by 1, so exactly one failure naming this table and
  // account is expected.
  Exec("update FK_SZAMLAEGYENLEGEK set K_KONYVEL = K_KONYVEL - 1 where FOKONYVISZAMLA = '384'");
  const auto f = Check();
  ASSERT_EQ(f.size(), 1u) << orvena::test::DescribeConsistencyFailures(f).toStdString();
  const QString d = orvena::test::DescribeConsistencyFailures(f);
  EXPECT_TRUE(d.contains(QStringLiteral("FK_SZAMLAEGYENLEGEK")) && d.contains(QStringLiteral("FOKONYVISZAMLA=384")))
      << d.toStdString();
  Exec("delete from FK_SZAMLAEGYENLEGEK");
  // With the table empty, only a check that starts from the lines can notice anything: it reports
  // one missing row for account 5 and one for 384. The undated entry adds no failure from the sums
  // per day.
  EXPECT_EQ(Check().size(), 2u) << "the debit and the credit account's rows are missing";
}

} // namespace
