// The ledger engine without a window. Entries of four lines finalised through the business
// object (rows, rounding, checks, account keys, summary and the journal's serial number,
// each entry committed on its own), in entries per second, beside a bare insert of the same
// rows. And the balance of one account over a business year that holds state.range(0)
// lines (the large case, 1,000,000, is the argument shown), beside the raw GROUP BY of the
// same lines.
#include "ledger/bl_konyveles.h"
#include "ledger/egyenlegutils.h"
#include "ledgerbenchdb.h"

#include <benchmark/benchmark.h>

namespace {

// A database with a chart of five accounts and one journal, built on what the base class sets up.
// The two insert benchmarks make a new one in each iteration and fill it through AddEntry. The two
// balance benchmarks share one that YearOf fills with a stored procedure, so they time reads of
// the same lines.
struct TLedgerDb : orvena::bench::TLedgerBenchDb
{
  // Key of the journal that the entries are booked in. It stays 0 when the base reports an error,
  // because the constructor then returns early.
  int Naplo = 0;

  TLedgerDb()
  {
    // After a failed setup there is nothing to fill, so the object is left with Error set for the
    // caller to test.
    if (!Error.isEmpty())
      return;
    // The chart is emptied first, so the year ends up with just the five accounts inserted below.
    C->ExecSQL(QStringLiteral("delete from SZAMLATUKROK"));
    for (const char *a : {"161", "384", "454", "466", "5"})
      C->ExecSQL(QStringLiteral("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, "
                                "MEGNEVEZES_HU) values (gen_id(GEN_SZAMLATUKOR_ID, 1), %1, %2, '%3', 1, 'x')")
                     .arg(Firm).arg(Year).arg(QString::fromLatin1(a)));
    Naplo = AddNaplo(Year, 0, QStringLiteral("VEGYES"));
  }

  // One entry of four lines (two debit, two credit) in the transaction.
  int AddEntry(zef::TzefTransaction *ATr, int ANo)
  {
    const auto none = zef::TzefTransactionEnd::deNone;
    // The three keys are drawn before the inserts because each level refers to the one above it:
    // entry, item group, event group, line. Firebird generators work outside transactions, so a
    // rollback does not give the numbers back.
    const int id = int(C->GetNextGeneratorValue(QStringLiteral("GEN_KONYVELES_ID")));
    const int cs = int(C->GetNextGeneratorValue(QStringLiteral("GEN_KONYVELESTETELCSOPORT_ID")));
    const int g = int(C->GetNextGeneratorValue(QStringLiteral("GEN_KTETELGAZDESEMCSOPORT_ID")));
    // The entry goes in with ELOROGZITES 0 and without a NAPLOSORSZAM. Nothing here assigns that
    // number, so after the bare insert path this method leaves it null.
    C->ExecSQL(QStringLiteral("insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, "
                              "KONYVELESDATUMA, BIZONYLATSZAM, UTOLSOMODUSER_ID, UTOLSOMODTIME) values (:ID, :CEG, :EV, 0, "
                              ":N, current_date, :B, 1, current_timestamp)"),
               {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("EV"), QStringLiteral("N"), QStringLiteral("B")},
               {zef::Variant(id), zef::Variant(Firm), zef::Variant(Year), zef::Variant(Naplo),
                zef::Variant(QStringLiteral("B-%1").arg(ANo))},
               ATr, none);
    C->ExecSQL(QStringLiteral("insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, "
                              "FSZJELLEG, SZ_KELTE, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KEREKITES_HUF, KEREKITES_BASE, "
                              "KEREKITES_KONYVEL) values (:CS, :ID, :TH, 3, current_date, 1, 1, 0, 0, 0)"),
               {QStringLiteral("CS"), QStringLiteral("ID"), QStringLiteral("TH")},
               {zef::Variant(cs), zef::Variant(id), zef::Variant(Telephely)}, ATr, none);
    C->ExecSQL(QStringLiteral("insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID) "
                              "values (:G, :CS)"),
               {QStringLiteral("G"), QStringLiteral("CS")}, {zef::Variant(g), zef::Variant(cs)}, ATr, none);
    // Each pair is the debit and the credit account of a line, and nullptr becomes an SQL null on
    // that side. At 1000 per line the debits 161 and 466 make 2000 and the two credits on 454 make
    // 2000, so the entry balances.
    static const char *lines[4][2] = {{"161", nullptr}, {"466", nullptr}, {nullptr, "454"}, {nullptr, "454"}};
    // One statement per line, so an entry costs three generator calls and seven inserts. Both
    // insert benchmarks pay this same price, and the difference between them is the work of the
    // business object.
    for (const auto &l : lines)
      C->ExecSQL(QStringLiteral("insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, "
                                "K_FKVSZ, OSSZEG_KONYVEL, OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :G, :T, :K, "
                                "1000, 1000)"),
                 {QStringLiteral("G"), QStringLiteral("T"), QStringLiteral("K")},
                 {zef::Variant(g), l[0] ? zef::Variant(QString::fromLatin1(l[0])) : zef::Variant::Null(),
                  l[1] ? zef::Variant(QString::fromLatin1(l[1])) : zef::Variant::Null()},
                 ATr, none);
    // The caller needs this key to tell the business object which entry it has to finalise.
    return id;
  }
};

void FinaliseThroughBusinessObject(benchmark::State &state)
{
  const int count = int(state.range(0));
  for (auto _ : state) {
    // Making the database is kept out of the measured time, here and in the bare insert below.
    state.PauseTiming();
    TLedgerDb db;
    // A range-based benchmark loop has to be left by hand after SkipWithError, hence the return.
    if (!db.Error.isEmpty()) {
      state.SkipWithError(db.Error.toStdString().c_str());
      return;
    }
    // The business object holds a plain pointer to the connection. It is declared after db and so
    // is destroyed before it, an order that has to stay.
    Tbl_KONYVELES bl(TKonyvelesClass::kcKonyveles, db.C.get());
    bl.CegID = db.Firm;
    QString error;
    // Only the latest text is kept, and it becomes the skip message when Konyvel returns false.
    bl.OnKonyvelesError = [&](Tbl_KONYVELES &, const QString &AText) { error = AText; };
    state.ResumeTiming();
    for (int i = 0; i < count; ++i) {
      // The rows are written from inside Konyvel, in the business object's own transaction, and
      // the new key is handed back through CurrentKonyvelesID. The lambda captures i by reference,
      // so it is set again in each pass and must not be called after that pass has ended.
      bl.OnInternalPostDataSets = [&](Tbl_KONYVELES &ASelf) {
        ASelf.CurrentKonyvelesID = db.AddEntry(ASelf.tr_KONYVELES(), i);
        return true;
      };
      // The break leaves only the loop over the entries. With the single iteration registered
      // below, the outer loop is then finished as well.
      if (!bl.Konyvel(false, false)) {
        state.SkipWithError(error.toStdString().c_str());
        break;
      }
    }
  }
  // Items are entries, not lines: one iteration with the argument 1000 counts 1000 items, though
  // it writes 4000 lines.
  state.SetItemsProcessed(state.iterations() * count);
}

// The baseline writes its rows with the same AddEntry but without the business object, so it has
// no checks, rounding, summary or journal number.
void BareInsertOfTheSameRows(benchmark::State &state)
{
  const int count = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    TLedgerDb db;
    // One transaction object serves all the entries. It is declared after db, so it is released
    // before the connection it came from.
    std::unique_ptr<zef::TzefTransaction> tr = db.C->CreateTransaction(QStringLiteral("tr_BARE"));
    state.ResumeTiming();
    for (int i = 0; i < count; ++i) {
      // A start and a commit around each entry match the business object's one commit per entry. A
      // single commit for the whole loop would make the baseline look faster for a reason that has
      // nothing to do with the ledger.
      db.C->StartTransaction(tr.get());
      db.AddEntry(tr.get(), i);
      db.C->CommitTransaction(tr.get(), true);
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// A year of state.range(0) lines (a quarter of them on the account 454), made once per count.
TLedgerDb &YearOf(int ALines)
{
  // The map lives until the program ends, so a database once built serves each later call with the
  // same count. The returned reference stays valid when other counts are added, since the map
  // holds pointers.
  static std::map<int, std::unique_ptr<TLedgerDb>> dbs;
  std::unique_ptr<TLedgerDb> &db = dbs[ALines];
  // The index operator creates an empty slot for a new count, so a null pointer means that this
  // year has not been built yet.
  if (!db) {
    db = std::make_unique<TLedgerDb>();
    // The terminator is changed so that the semicolons in the body do not cut the procedure apart.
    // Each pass writes one numbered entry of four lines: debit 161 with 1000, debit 466 with 270,
    // credit 454 with 1270, and debit 454 against credit 384 with 635. Account 454 thus gets 635
    // debit and 1270 credit per entry. The loop runs inside the server, without a round trip per
    // row.
    db->C->ExecScriptSQL(QStringLiteral(
                             "set term ^ ;\n"
                             "create procedure BENCH_KONYVELESEK (N integer, CEG integer, EV integer, TH integer, NP integer) as\n"
                             "declare variable I integer = 0; declare variable ID integer; declare variable CS integer;\n"
                             "declare variable G integer;\n"
                             "begin\n"
                             "  while (I < N) do begin\n"
                             "    ID = gen_id(GEN_KONYVELES_ID, 1); CS = gen_id(GEN_KONYVELESTETELCSOPORT_ID, 1);\n"
                             "    G = gen_id(GEN_KTETELGAZDESEMCSOPORT_ID, 1);\n"
                             "    insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, NAPLOSORSZAM,\n"
                             "      UTOLSOMODUSER_ID, UTOLSOMODTIME) values (:ID, :CEG, :EV, 0, :NP, :I + 1, 1, current_timestamp);\n"
                             "    insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, FSZJELLEG,\n"
                             "      SZ_KELTE, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KEREKITES_HUF, KEREKITES_BASE, KEREKITES_KONYVEL)\n"
                             "      values (:CS, :ID, :TH, 3, current_date, 1, 1, 0, 0, 0);\n"
                             "    insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID) values (:G, :CS);\n"
                             "    insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, OSSZEG_KONYVEL, OSSZEG_BASE)\n"
                             "      values (gen_id(GEN_KONYVELESTETEL_ID, 1), :G, '161', 1000, 1000);\n"
                             "    insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, OSSZEG_KONYVEL, OSSZEG_BASE)\n"
                             "      values (gen_id(GEN_KONYVELESTETEL_ID, 1), :G, '466', 270, 270);\n"
                             "    insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, K_FKVSZ, OSSZEG_KONYVEL, OSSZEG_BASE)\n"
                             "      values (gen_id(GEN_KONYVELESTETEL_ID, 1), :G, '454', 1270, 1270);\n"
                             "    insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, OSSZEG_KONYVEL, OSSZEG_BASE)\n"
                             "      values (gen_id(GEN_KONYVELESTETEL_ID, 1), :G, '454', '384', 635, 635);\n"
                             "    I = I + 1;\n"
                             "  end\n"
                             "end^\n"
                             "set term ; ^\n"),
                         nullptr, true);
    // The procedure counts entries, not lines: 1,000,000 lines give 250,000 entries. The division
    // drops a remainder, so 10 lines would give 2 entries with 8 lines.
    db->C->ExecSQL(QStringLiteral("execute procedure BENCH_KONYVELESEK(:N, :CEG, :EV, :TH, :NP)"),
                   {QStringLiteral("N"), QStringLiteral("CEG"), QStringLiteral("EV"), QStringLiteral("TH"),
                    QStringLiteral("NP")},
                   {zef::Variant(ALines / 4), zef::Variant(db->Firm), zef::Variant(db->Year),
                    zef::Variant(db->Telephely), zef::Variant(db->Naplo)});
  }
  return *db;
}

// The account's balance as the ledger keeps it: the year's debit and credit totals of the
// account (the balance procedure), added up with the account's nature.
void AccountBalance(benchmark::State &state)
{
  // The year is built before the loop starts, so filling it is not part of the measured time.
  TLedgerDb &db = YearOf(int(state.range(0)));
  // The account is chosen in the where clause and is not an argument, so the procedure produces
  // its rows first and the filter then keeps those of 454.
  const QString sql = QStringLiteral("select T_BASE, K_BASE from SP_SZAMLATUKOR_EGYENLEG(:EV, null, 0) where "
                                     "FOKONYVISZAMLA = '454'");
  TOsszegInfo balance;
  for (auto _ : state) {
    zef::TzefDataSetPtr ds = db.C->ExecSQLResult(sql, {QStringLiteral("EV")}, {zef::Variant(db.Year)});
    ds->First();
    // Without the reset each iteration would add to the last one, and five iterations would report
    // five times the balance.
    balance.Clear();
    // Both calls work on the same amount and nature, first with the debit column and then with the
    // credit column. For 1,000,000 lines the entries put 158,750,000 on the debit side of 454 and
    // 317,500,000 on the credit side.
    TEgyenlegutils::AddTo(QStringLiteral("454"), balance.FOsszeg, balance.FJelleg, ds->Fields(0).AsCurrency(),
                          TKonyvelSide::ksTartozik);
    TEgyenlegutils::AddTo(QStringLiteral("454"), balance.FOsszeg, balance.FJelleg, ds->Fields(1).AsCurrency(),
                          TKonyvelSide::ksKovetel);
    benchmark::DoNotOptimize(balance);
  }
  // The balance of the last iteration is reported beside the time, so a wrong result shows up in
  // the output.
  state.counters["balance"] = double(balance.FOsszeg.ToLongDouble());
}

// The raw GROUP BY of the same year's lines on both sides.
void RawGroupBy(benchmark::State &state)
{
  TLedgerDb &db = YearOf(int(state.range(0)));
  // Each half of the union reads one side of the lines and puts 0 in the other column. It has to
  // be union all: a plain union would merge equal rows, and the 250,000 debit lines of 635 would
  // shrink to one. The joins climb to KONYVELESEK because the year is stored there.
  const QString sql = QStringLiteral(
      "select x.F, sum(x.T), sum(x.K) from (select T.T_FKVSZ as F, T.OSSZEG_BASE as T, 0 as K from KONYVELESTETELEK T "
      "join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID join "
      "KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID join KONYVELESEK K on "
      "K.KONYVELES_ID = C.KONYVELES_ID where K.UZLETIEV_ID = :EV and T.T_FKVSZ = '454' union all select T.K_FKVSZ, 0, "
      "T.OSSZEG_BASE from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = "
      "T.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = "
      "G.KONYVELESTETELCSOPORT_ID join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID where K.UZLETIEV_ID = :EV and "
      "T.K_FKVSZ = '454') x group by x.F");
  for (auto _ : state) {
    zef::TzefDataSetPtr ds = db.C->ExecSQLResult(sql, {QStringLiteral("EV")}, {zef::Variant(db.Year)});
    benchmark::DoNotOptimize(ds);
  }
}

} // namespace

// The large count of the issue, 100,000 entries: --benchmark_filter=/100000.
BENCHMARK(FinaliseThroughBusinessObject)->Arg(1000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);
// The arguments are those of the business object's benchmark, so the two rates can be read side by
// side. The fixed single iteration keeps the library from repeating the run, which would build
// another database each time.
BENCHMARK(BareInsertOfTheSameRows)->Arg(1000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);
// This count and the one below must stay equal, since YearOf keeps one database per count and a
// different number would build a second year.
BENCHMARK(AccountBalance)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(RawGroupBy)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
