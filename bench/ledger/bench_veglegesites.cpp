// Pre-recorded invoice entries made final in one batch through the business object (the
// batch's checks, then each entry finalised and numbered, committed every 250 entries), in
// entries per second, beside the raw statements of the same state change and numbering
// in the same transactions. The entries are customer invoices of 20 partners (so a
// partner has many invoices, as in a firm's year): an item group with partner and invoice
// number, five event groups of a gross, a net and a VAT line.
//
//   bench_ledgerfinal --benchmark_filter=/10000   the batch of the issue, 10,000 entries
#include "ledger/bl_konyveles.h"
#include "ledger/konyvelescheck.h"
#include "ledgerbenchdb.h"
#include "support/benchfill.h"

#include <benchmark/benchmark.h>

namespace {

// Entries per commit, used both for the business object and for the raw loop, so that the two
// commit equally often: 10,000 entries make 40 commits.
constexpr int kBatch = 250;

// A firm-year of pre-recorded invoice entries that can be finalised again and again. Reset puts
// the entries back to their pre-recorded state and returns their keys, a benchmark then works on
// those keys, and Verify tells whether all of them were finalised and numbered without gaps.
struct TFinaliseDb : orvena::bench::TLedgerBenchDb
{
  // Entries is the number asked for in the constructor, and Verify measures the result against it.
  int Naplo = 0, Entries = 0;

  explicit TFinaliseDb(int AEntries) : Entries(AEntries)
  {
    if (!Error.isEmpty())
      return;
    // Each text holds an account number, its TIPUS and its AFATIPUS. The last two are pasted into
    // the statement without quotes, so the word null becomes an SQL null: 311 gets TIPUS 1 and no
    // AFATIPUS.
    for (const char *a : {"311,1,null", "911,null,null", "467,null,1"}) {
      const QStringList p = QString::fromLatin1(a).split(u',');
      // Each arg call fills the lowest place marker still open. Firm and Year take %1 and %2, and
      // the three parts then fill %3 to %5 in one step.
      C->ExecSQL(QStringLiteral("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, "
                                "TIPUS, AFATIPUS, MEGNEVEZES_HU) values (gen_id(GEN_SZAMLATUKOR_ID, 1), %1, %2, '%3', 1, "
                                "%4, %5, 'x')")
                     .arg(Firm)
                     .arg(Year)
                     .arg(p[0], p[1], p[2]));
    }
    // The journal has to exist before the entries are filled in, because its key is written into
    // their statement.
    Naplo = AddNaplo(Year, 1, QStringLiteral("VEVŐ"));
    // The key of the 27 percent rate goes on every line and fits the amounts below: 1000 net and
    // 270 VAT make 1270 gross.
    const int afa =
        orvena::bench::ValueOf(*C, QStringLiteral("select first 1 AFAKULCS_ID from AFAKULCSOK where KULCS = 27"));
    // The partner keys are computed from the row number and not drawn from a generator, so that
    // the entries can work out their partner without a lookup.
    orvena::bench::FillRows(*C, 20,
                            QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, ADOSZAM) values (1000 + :i, "
                                           "%1, 'Partner ' || :i, '12345676-2-41');")
                                .arg(Firm));
    // Each pass writes one entry with ELOROGZITES 1 and no journal number, one item group and five
    // event groups. A group debits 311 with 1270 and credits 911 with 1000 and 467 with 270, so it
    // balances by itself. That makes 15 lines per entry, or 150,000 for 10,000 entries. Partners
    // repeat every 20 entries: 5 and 25 both get 1005. Dates run at most 359 days past the first
    // of January and so stay in one year. The last argument declares the variables used here.
    orvena::bench::FillRows(
        *C, AEntries,
        QStringLiteral(
            "d = dateadd(mod(:i, 360) day to date '2026-01-01'); k = gen_id(GEN_KONYVELES_ID, 1); "
            "insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, KONYVELESDATUMA, "
            "BIZONYLATSZAM, MEGNEVEZES) values (:k, %1, %2, 1, %3, :d, 'SZ-' || :i, 'Feladás'); "
            "c = gen_id(GEN_KONYVELESTETELCSOPORT_ID, 1); "
            "insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, FSZJELLEG, "
            "PARTNER_ID, SZAMLASZAM, SZ_KELTE, SZ_FIZHAT, EFTDATUM, AFADATUM, AFATIPUS, BASEPENZNEM_ID, "
            "KONYVELPENZNEM_ID, KEREKITES_HUF, KEREKITES_BASE, KEREKITES_KONYVEL) values (:c, :k, %4, 1, 1000 + "
            "mod(:i, 20), 'SZ-' || :i, :d, :d, :d, :d, 1, 1, 1, 0, 0, 0); "
            "l = 1; while (l <= 5) do begin g = gen_id(GEN_KTETELGAZDESEMCSOPORT_ID, 1); "
            "insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID, CSOP_MEGNEVEZES, "
            "ARFOLYAM_BASE, ARFOLYAM_KONYVEL) values (:g, :c, 'Tétel', 1, 1); "
            "insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, AFAKULCS_ID, "
            "OSSZEG_KONYVEL, OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :g, '311', %5, 1270, 1270); "
            "insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, K_FKVSZ, AFAKULCS_ID, "
            "OSSZEG_KONYVEL, OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :g, '911', %5, 1000, 1000); "
            "insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, K_FKVSZ, AFAKULCS_ID, "
            "OSSZEG_KONYVEL, OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :g, '467', %5, 270, 270); "
            "l = l + 1; end")
            .arg(Firm)
            .arg(Year)
            .arg(Naplo)
            .arg(Telephely)
            .arg(afa),
        QStringLiteral("declare d date; declare k integer; declare c integer; declare g integer; declare l integer;"));
  }

  // Every entry pre-recorded again, the journal's counter gone: its keys.
  QList<int> Reset()
  {
    // Only entries already made final are touched, so on a freshly filled database this changes
    // nothing.
    C->ExecSQL(QStringLiteral("update KONYVELESEK set ELOROGZITES = 1, NAPLOSORSZAM = null where ELOROGZITES = 0"));
    // With the counter rows gone the numbering begins at 1 again, which Verify insists on.
    // Otherwise a second run would carry on from the last number.
    C->ExecSQL(QStringLiteral("delete from NAPLOSORSZAMOK"));
    QList<int> ids;
    // Sorted by key, so each run gets the entries in the same order.
    zef::TzefDataSetPtr ds = C->ExecSQLResult(QStringLiteral("select KONYVELES_ID from KONYVELESEK order by 1"));
    for (ds->First(); !ds->Eof(); ds->Next())
      ids << ds->Fields(0).AsInteger();
    return ids;
  }

  // Empty when every entry is final with the numbers 1..N of its journal, else what is not.
  QString Verify()
  {
    // Four figures are enough to prove the numbering: N distinct whole numbers with the lowest 1
    // and the highest N can only be 1 to N. For three entries, 1, 2, 4 fails on the highest and 1,
    // 1, 3 on the distinct count. A missing number is not counted as distinct and fails too.
    zef::TzefDataSetPtr ds = C->ExecSQLResult(
        QStringLiteral("select count(*) as N, count(distinct NAPLOSORSZAM) as D, min(NAPLOSORSZAM) as LO, max(NAPLOSORSZAM) "
                       "as HI from "
                       "KONYVELESEK where ELOROGZITES = 0 and NAPLO_ID = %1")
            .arg(Naplo));
    const int n = ds->Fields(0).AsInteger();
    if (n != Entries || ds->Fields(1).AsInteger() != Entries || ds->Fields(2).AsInteger() != 1 ||
        ds->Fields(3).AsInteger() != Entries)
      return QStringLiteral("%1 of %2 entries final, numbered %3..%4")
          .arg(n)
          .arg(Entries)
          .arg(ds->Fields(2).AsInteger())
          .arg(ds->Fields(3).AsInteger());
    return QString();
  }
};

void FinaliseThroughBusinessObject(benchmark::State &AState)
{
  // The database may have been used by another benchmark before, which is why each of the three
  // calls Reset before it works on the entries.
  TFinaliseDb &db = orvena::bench::Cached<TFinaliseDb>(int(AState.range(0)));
  if (!db.Error.isEmpty()) {
    AState.SkipWithError(db.Error.toUtf8().constData());
    return;
  }
  // Kept outside the loop so that the outcome of the last iteration can be reported after it.
  QString problem;
  for (auto _ : AState) {
    AState.PauseTiming();
    const QList<int> ids = db.Reset();
    Tbl_KONYVELES bl(TKonyvelesClass::kcElorogzites, db.C.get());
    bl.CegID = db.Firm;
    // Sets the commit size to the one the raw loop uses.
    bl.BatchEntries = kBatch;
    QString errors;
    bl.OnKonyvelesError = [&](Tbl_KONYVELES &, const QString &AText) { errors = AText; };
    // Event texts are accepted and dropped, so no output is mixed into the measured time.
    bl.SendEvent = [](const QString &) {};
    AState.ResumeTiming();
    // The only call that is timed: checking, finalising, numbering and committing all happen
    // inside it.
    bl.ElorogzitesKonyvel(ids);
    AState.PauseTiming();
    // A reported error takes precedence, cut to 400 characters. The database is queried only when
    // there was none.
    problem = errors.isEmpty() ? db.Verify() : errors.left(400);
    // The library stops the timer itself when the loop ends, so it has to be running again by
    // then.
    AState.ResumeTiming();
  }
  if (!problem.isEmpty())
    AState.SkipWithError(problem.toUtf8().constData());
  // The counter is multiplied by the iterations and divided by the time: 10,000 entries in 4
  // seconds show as 2500.
  AState.counters["entries_per_s"] =
      benchmark::Counter(double(db.Entries), benchmark::Counter::kIsIterationInvariantRate);
}

// The batch's checks alone (the first half of the business object's work).
void CheckTheBatch(benchmark::State &AState)
{
  TFinaliseDb &db = orvena::bench::Cached<TFinaliseDb>(int(AState.range(0)));
  if (!db.Error.isEmpty()) {
    AState.SkipWithError(db.Error.toUtf8().constData());
    return;
  }
  // One reset before the loop is enough, since this benchmark runs the checks and does not call
  // the finalising step.
  const QList<int> ids = db.Reset();
  QList<int> passed;
  for (auto _ : AState) {
    // The controller is built inside the timed loop, so its construction counts as part of the
    // checks.
    TKonyvelesCheckController controller(db.Firm, nullptr, db.C.get());
    controller.Execute(ids, passed);
  }
  // A batch in which entries were turned away did not do the full work, so its time is not
  // reported as a valid result.
  if (passed.size() != ids.size())
    AState.SkipWithError("not every entry passed its checks");
  AState.counters["entries_per_s"] =
      benchmark::Counter(double(db.Entries), benchmark::Counter::kIsIterationInvariantRate);
}

void RawFinaliseSameTransactions(benchmark::State &AState)
{
  TFinaliseDb &db = orvena::bench::Cached<TFinaliseDb>(int(AState.range(0)));
  if (!db.Error.isEmpty()) {
    AState.SkipWithError(db.Error.toUtf8().constData());
    return;
  }
  // Both steps travel to the server in one statement. The procedure assigns the number when it is
  // selected from; the value it returns has to go into a variable but is not used further.
  const QString block = QStringLiteral(
      "execute block (ID integer = :ID) as declare s integer; begin "
      "update KONYVELESEK set ELOROGZITES = 0, KONYVELESDATUMA = current_date where KONYVELES_ID = :ID; "
      "select OUT_SORSZAM from SP_NAPLOSORSZAMGENERALAS(:ID) into :s; end");
  std::unique_ptr<zef::TzefTransaction> tr =
      db.C->CreateTransaction(QStringLiteral("tr_RAW"), zef::TzefTransactionKind::tkWait);
  QString problem;
  for (auto _ : AState) {
    AState.PauseTiming();
    const QList<int> ids = db.Reset();
    AState.ResumeTiming();
    for (int i = 0; i < ids.size(); ++i) {
      // There is no open transaction on the first pass and after each commit, so one is started
      // just then and is shared by the following entries.
      if (!db.C->IsTransactionActive(tr.get()))
        db.C->StartTransaction(tr.get());
      db.C->ExecSQL(block, {QStringLiteral("ID")}, {zef::Variant(ids[i])}, tr.get(), zef::TzefTransactionEnd::deNone);
      // Commits after each full group and after the last entry. For 1000 entries that is at i =
      // 249, 499, 749 and 999; with 1010 entries the second condition would commit the remaining
      // 10.
      if ((i + 1) % kBatch == 0 || i + 1 == ids.size())
        db.C->CommitTransaction(tr.get(), true);
    }
    AState.PauseTiming();
    // Checked after the last commit and with the timer stopped, by the same rule as the business
    // object's run.
    problem = db.Verify();
    AState.ResumeTiming();
  }
  if (!problem.isEmpty())
    AState.SkipWithError(problem.toUtf8().constData());
  AState.counters["entries_per_s"] =
      benchmark::Counter(double(db.Entries), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

// Real time is used for the time and the rate, so waiting for the database counts, which processor
// time alone would leave out.
BENCHMARK(FinaliseThroughBusinessObject)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
// The sizes match the full run above, so the share of the checks in its time can be read off
// directly.
BENCHMARK(CheckTheBatch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(RawFinaliseSameTransactions)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
