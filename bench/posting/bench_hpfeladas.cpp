// The petty-cash posting at size: N closed vouchers of a cash desk (default 10,000; any
// size with ORVENA_BENCH_VOUCHERS), each a sale of two lines to one of 200 partners,
// posted through the posting's engine as pre-recorded entries with their link rows,
// committed in batches of 250; beside it the bare insert of the same rows (an entry, an
// item group, an event group of two lines and the link row per voucher), one execute
// block per voucher, committed in the same batches.
#include "postings-external/szladatabenchdb.h"

#include "posting/hazipenztarfeladas.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdlib>

namespace {

// The engine gets this as BatchDocuments and the bare loop counts its commits with it, so the two
// rates compare like with like only while both use it.
constexpr int kBatch = 250;

int Vouchers()
{
  // An unset variable gives 10,000. Text without a leading number reads as 0 through atoi and is
  // raised to 1, as is a negative size. The variable must not change during a run: the database is
  // filled once, but each benchmark reads the size again and checks its rows against it.
  const char *size = std::getenv("ORVENA_BENCH_VOUCHERS");
  return size ? std::max(1, std::atoi(size)) : 10000;
}

// The base is asked for no invoices and supplies the firm, the 200 partners and Enter and Leave.
// The vouchers are posted to KpNaplo, not to the base's Naplo.
struct THpDb : orvena::bench::TInvoicePostingDb
{
  int Penztar = 0, KpNaplo = 0;

  THpDb() : TInvoicePostingDb(0)
  {
    // After a failed base set-up Firm is still 0, so the rows below would have no firm to refer
    // to.
    if (!Error.isEmpty())
      return;
    Penztar = int(C->GetNextGeneratorValue(QStringLiteral("GEN_PENZTAR_ID")));
    C->ExecSQL(QStringLiteral("insert into PENZTARAK (PENZTAR_ID, CEG_ID, TELEPHELY_ID, PENZTARKOD, MEGNEVEZES, PENZNEM_ID, "
                              "PENZTAR_NYITASA, SZIGORU_SZAMADASU, FOKONYVISZAM) values (%1, %2, %3, 'P1', 'Fő pénztár', "
                              "1, date '2025-12-01', 1, '381')")
                   .arg(Penztar)
                   .arg(Firm)
                   .arg(Telephely));
    KpNaplo = int(C->GetNextGeneratorValue(QStringLiteral("GEN_NAPLO_ID")));
    // Account 381 is also the cash desk's and the T_FKVSZ of every voucher line; type 6 is
    // repeated in the economic event below.
    C->ExecSQL(QStringLiteral("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES, FOKONYVISZAM) "
                              "values (%1, %2, %3, 6, 'PÉNZTÁR', '381')")
                   .arg(KpNaplo)
                   .arg(Firm)
                   .arg(Year));
    const int esemeny = int(C->GetNextGeneratorValue(QStringLiteral("GEN_GAZDASAGIESEMENY_ID")));
    C->ExecSQL(QStringLiteral("insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, NAPLOTIPUS_ID, "
                              "UZLETIEV_ID, FSZJELLEG, AFATIPUS) values (%1, %2, 'Készpénzes eladás', 6, %3, 1, 1)")
                   .arg(esemeny)
                   .arg(Firm)
                   .arg(Year));
    // The keys b and g are drawn first because the child rows refer to them. The lines of 1000 and
    // 270 add up to the 1270 of the voucher. Voucher index 365, for example, is dated 2026-01-06
    // (365 mod 360 = 5 days after 1 January) and belongs to partner 1165 (365 mod 200 = 165). No
    // date falls after 26 December, so the posting's range takes in all of them.
    orvena::bench::FillRows(
        *C, Vouchers(),
        QStringLiteral(
            "b = gen_id(GEN_PENZTARBIZONYLAT_ID, 1); g = gen_id(GEN_HPTETELGAZDESEMCSOPORT_ID, 1); "
            "insert into PENZTARBIZONYLATOK (PENZTARBIZONYLAT_ID, CEG_ID, TELEPHELY_ID, UZLETIEV_ID, PENZTAR_ID, IRANY, "
            "KELTE, BIZONYLATSZAM, OSSZEG_KEREKITVE, KIALLITO_ID, BASEPENZNEM_ID, KONYVELPENZNEM_ID, TIPUS, T_MEGNEVEZES, "
            "T_PARTNER_ID, LEZARVA) values (:b, %1, %2, %3, %4, 1, dateadd(mod(:i, 360) day to date '2026-01-01'), "
            "'HP-' || :i, 1270, 1, 1, 1, 2, 'Bevétel', 1000 + mod(:i, 200), 1); "
            "insert into HPTETELGAZDESEMCSOPORTOK (HPTETELGAZDESEMCSOPORT_ID, PENZTARBIZONYLAT_ID, GAZDASAGIESEMENY_ID, "
            "CSOP_MEGNEVEZES, OSSZEG_KEREKITVE, ARFOLYAM_BASE, ARFOLYAM_KONYVEL) values (:g, :b, %5, 'Eladás', 0, 1, 1); "
            "insert into PENZTARBIZONYLATTETELEK (PENZTARBIZONYLATTETEL_ID, PENZTARBIZONYLAT_ID, HPTETELGAZDESEMCSOPORT_ID, "
            "T_FKVSZ, K_FKVSZ, OSSZEG_BASE, OSSZEG_KONYVEL, KEREKITO_TETEL) values (gen_id(GEN_PENZTARBIZONYLATTETEL_ID, "
            "1), :b, :g, '381', '911', 1000, 1000, 0); "
            "insert into PENZTARBIZONYLATTETELEK (PENZTARBIZONYLATTETEL_ID, PENZTARBIZONYLAT_ID, HPTETELGAZDESEMCSOPORT_ID, "
            "T_FKVSZ, K_FKVSZ, OSSZEG_BASE, OSSZEG_KONYVEL, KEREKITO_TETEL) values (gen_id(GEN_PENZTARBIZONYLATTETEL_ID, "
            "1), :b, :g, '381', '467', 270, 270, 0);")
            .arg(Firm)
            .arg(Telephely)
            .arg(Year)
            .arg(Penztar)
            .arg(esemeny),
        QStringLiteral("declare b integer; declare g integer;"));
  }

  // Only the entries are deleted by name; the counts of FELADAS_HP made after a run rely on the
  // link rows going with them.
  void Empty() { C->ExecSQL(QStringLiteral("delete from KONYVELESEK")); }

  static THpDb &Instance()
  {
    // Built on the first call and shared by both benchmarks, so each finds the entries of the one
    // before and has to call Empty first.
    static THpDb db;
    return db;
  }
};

void PostVouchers(benchmark::State &AState)
{
  THpDb &db = THpDb::Instance();
  if (!db.Error.isEmpty()) {
    AState.SkipWithError(db.Error.toUtf8().constData());
    return;
  }
  const int vouchers = Vouchers();
  // The posting reads the program state that Enter sets, so this comes before the engine is
  // created, and Leave only after the last one is gone.
  db.Enter();
  int posted = 0;
  for (auto _ : AState) {
    AState.PauseTiming();
    db.Empty();
    THaziPenztarFeladas p(db.C.get());
    p.SetUzletievID(db.Year);
    p.SetNaploID(db.KpNaplo);
    p.SetDatumTol(zef::TDateTime::FromQDate(QDate(2026, 1, 1)));
    p.SetDatumIg(zef::TDateTime::FromQDate(QDate(2026, 12, 31)));
    p.PenztarID = db.Penztar;
    p.BatchDocuments = kBatch;
    AState.ResumeTiming();
    p.Execute();
    AState.PauseTiming();
    posted = p.Log().CountOf(TLogStatus::lsProcessed) + p.Log().CountOf(TLogStatus::lsProcessedWarning);
    // The library stops the timer itself when the loop ends, so it must be running again by then.
    AState.ResumeTiming();
  }
  db.Leave();
  // The engine's log and the link table are checked separately: a voucher logged as processed but
  // left without its link row still fails the run.
  if (posted != vouchers ||
      orvena::bench::ValueOf(*db.C, QStringLiteral("select count(*) from FELADAS_HP")) != vouchers)
    AState.SkipWithError("not every voucher was posted with its link row");
  // The library multiplies the value by the iterations and divides by the time: 10,000 vouchers in
  // 4 seconds show as 2,500.
  AState.counters["vouchers_per_s"] = benchmark::Counter(double(posted), benchmark::Counter::kIsIterationInvariantRate);
}

void BareInsertOfThePostedVouchers(benchmark::State &AState)
{
  THpDb &db = THpDb::Instance();
  if (!db.Error.isEmpty()) {
    AState.SkipWithError(db.Error.toUtf8().constData());
    return;
  }
  const int vouchers = Vouchers();
  // The text is built once, outside the timing, and only B changes between vouchers. Each key (k,
  // c, g) is drawn just before its row, as the next level refers to it. Date and partner are read
  // from the voucher itself, so the rows vary as the vouchers do.
  const QString block =
      QStringLiteral(
          "execute block (B integer = :B) as declare k integer; declare c integer; declare g integer; declare p integer; "
          "declare d date; begin "
          "select KELTE, T_PARTNER_ID from PENZTARBIZONYLATOK where PENZTARBIZONYLAT_ID = :B into :d, :p; "
          "k = gen_id(GEN_KONYVELES_ID, 1); "
          "insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, KONYVELESDATUMA, "
          "BIZONYLATSZAM, MEGNEVEZES, UTOLSOMODUSER_ID, UTOLSOMODTIME) values (:k, %1, %2, 1, %3, :d, 'HP-' || :B, "
          "'Eladás', 1, current_timestamp); "
          "c = gen_id(GEN_KONYVELESTETELCSOPORT_ID, 1); "
          "insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, FSZJELLEG, "
          "PARTNER_ID, SZ_KELTE, EFTDATUM, AFADATUM, AFATIPUS, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KEREKITES_HUF, "
          "KEREKITES_BASE, KEREKITES_KONYVEL, MEGNEVEZES) values (:c, :k, %4, 1, :p, :d, :d, :d, 1, 1, 1, 0, 0, 0, "
          "'Bevétel'); "
          "g = gen_id(GEN_KTETELGAZDESEMCSOPORT_ID, 1); "
          "insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID, CSOP_MEGNEVEZES, "
          "ARFOLYAM_BASE, ARFOLYAM_KONYVEL) values (:g, :c, 'Eladás', 1, 1); "
          "insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, OSSZEG_KONYVEL, "
          "OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :g, '381', '911', 1000, 1000); "
          "insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, OSSZEG_KONYVEL, "
          "OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :g, '381', '467', 270, 270); "
          "insert into FELADAS_HP (KONYVELES_ID, PENZTARBIZONYLAT_ID, USER_ID) values (:k, :B, 1); end")
          .arg(db.Firm)
          .arg(db.Year)
          .arg(db.KpNaplo)
          .arg(db.Telephely);
  // The voucher keys come from a generator, so they are read back instead of being counted up from
  // a fixed start.
  QList<int> ids;
  zef::TzefDataSetPtr ds =
      db.C->ExecSQLResult(QStringLiteral("select PENZTARBIZONYLAT_ID from PENZTARBIZONYLATOK order by 1"));
  for (ds->First(); !ds->Eof(); ds->Next())
    ids << ds->Fields(0).AsInteger();
  std::unique_ptr<zef::TzefTransaction> tr = db.C->CreateTransaction(QStringLiteral("tr_BARE"));
  for (auto _ : AState) {
    AState.PauseTiming();
    db.Empty();
    AState.ResumeTiming();
    for (int i = 0; i < ids.size(); ++i) {
      // True for the first voucher and after each commit, as the one transaction object is started
      // again for every batch.
      if (!db.C->IsTransactionActive(tr.get()))
        db.C->StartTransaction(tr.get());
      db.C->ExecSQL(block, {QStringLiteral("B")}, {zef::Variant(ids[i])}, tr.get(), zef::TzefTransactionEnd::deNone);
      // The second condition commits a last short batch: 260 vouchers are committed after the
      // 250th and the 260th.
      if ((i + 1) % kBatch == 0 || i + 1 == ids.size())
        db.C->CommitTransaction(tr.get(), true);
    }
  }
  if (orvena::bench::ValueOf(*db.C, QStringLiteral("select count(*) from FELADAS_HP")) != vouchers)
    AState.SkipWithError("not every voucher's rows were written");
  AState.counters["vouchers_per_s"] = benchmark::Counter(double(vouchers), benchmark::Counter::kIsIterationInvariantRate);
}

// Runs during static initialisation, so the benchmarks are known before main starts. One iteration
// already handles all the vouchers; real time is measured so that waiting for the database counts
// too.
const bool kRegistered = [] {
  for (auto *b : {benchmark::RegisterBenchmark("PostVouchers", PostVouchers),
                  benchmark::RegisterBenchmark("BareInsertOfThePostedVouchers", BareInsertOfThePostedVouchers)})
    b->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
  return true;
}();

} // namespace
