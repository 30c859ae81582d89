// The running accounts' upkeep as the ledger grows: state.range(0) invoices (an entry of
// one customer item group, five economic-event groups of three lines each) and for each
// its settlement (an entry whose item group names the invoice, one line on the bank
// account), all in one transaction as a bulk posting writes them (a commit for each
// would measure the disk's flush, not the ledger). Once for one partner that gathers all
// the invoices, once for as many partners as invoices. The per_line counter is the time
// of one ledger line: it stays flat while the ledger and the partner's history grow.
#include "ledgerbenchdb.h"

#include <benchmark/benchmark.h>

namespace {

using orvena::bench::ValueOf;

// Sixteen lines per invoice with its settlement: five groups of one debit and two credit lines
// make 15, and the settlement adds a single line that carries both its debit and its credit
// account. It must change together with the inserts in BENCH_SZAMLA, because the counters are
// computed from it and not from the rows written.
constexpr int kLinesPerInvoice = 5 * 3 + 1;

// The demo firm with its chart: 311 is a customer account (type 1).
struct TOpenItemsDb : orvena::bench::TLedgerBenchDb
{
  // Both stay 0 when the base class reports an error, so they mean something only after Error has
  // been found empty.
  int Naplo = 0, FirstPartner = 0;

  // Builds the whole fixture: journal, APartners partners and the stored procedure. A failure in
  // the base setup is left in Error for the caller to check before using the object.
  explicit TOpenItemsDb(int APartners)
    : TLedgerBenchDb({QStringLiteral("030_demo_firm.sql"), QStringLiteral("080_demo_chart.sql")})
  {
    if (!Error.isEmpty())
      return;
    Naplo = AddNaplo(Year, 0, QStringLiteral("VEGYES"));
    // One above the highest existing id, or 1 on an empty table, so the new partners cannot
    // collide with those of the demo data.
    FirstPartner = ValueOf(*C, QStringLiteral("select coalesce(max(PARTNER_ID), 0) + 1 from PARTNEREK"));
    // A single server-side block inserts the ids FirstPartner to FirstPartner + APartners - 1
    // without gaps. The posting loop relies on that, since it computes a partner id instead of
    // looking it up.
    C->ExecSQL(QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                              "insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) values (%2 + :i, %3, 'Vevő ' || :i); "
                              "i = i + 1; end end").arg(APartners).arg(FirstPartner).arg(Firm));
    C->ExecScriptSQL(QStringLiteral(
                         "set term ^ ;\n"
                         "create procedure BENCH_SZAMLA (I integer, PARTNER integer, CEG integer, EV integer, TH integer,\n"
                         "  NP integer) as\n"
                         "declare variable K integer; declare variable CS integer; declare variable G integer;\n"
                         "declare variable L integer = 1;\n"
                         "begin\n"
                         "  K = gen_id(GEN_KONYVELES_ID, 1); CS = gen_id(GEN_KONYVELESTETELCSOPORT_ID, 1);\n"
                         "  insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID,\n"
                         "    KONYVELESDATUMA, BIZONYLATSZAM, UTOLSOMODUSER_ID, UTOLSOMODTIME)\n"
                         "    values (:K, :CEG, :EV, 0, :NP, current_date, 'SZ-' || :I, 1, current_timestamp);\n"
                         "  insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID,\n"
                         "    FSZJELLEG, PARTNER_ID, SZAMLASZAM, SZ_KELTE, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KEREKITES_HUF,\n"
                         "    KEREKITES_BASE, KEREKITES_KONYVEL)\n"
                         "    values (:CS, :K, :TH, 1, :PARTNER, 'SZ-' || :I, current_date, 1, 1, 0, 0, 0);\n"
                         "  while (L <= 5) do begin\n"
                         "    G = gen_id(GEN_KTETELGAZDESEMCSOPORT_ID, 1);\n"
                         "    insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID,\n"
                         "      ARFOLYAM_BASE, ARFOLYAM_KONYVEL) values (:G, :CS, 1, 1);\n"
                         "    insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ,\n"
                         "      OSSZEG_KONYVEL, OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :G, '311', 1270, 1270);\n"
                         "    insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, K_FKVSZ,\n"
                         "      OSSZEG_KONYVEL, OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :G, '911', 1000, 1000);\n"
                         "    insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, K_FKVSZ,\n"
                         "      OSSZEG_KONYVEL, OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :G, '467', 270, 270);\n"
                         "    L = L + 1;\n"
                         "  end\n"
                         "  K = gen_id(GEN_KONYVELES_ID, 1); CS = gen_id(GEN_KONYVELESTETELCSOPORT_ID, 1);\n"
                         "  G = gen_id(GEN_KTETELGAZDESEMCSOPORT_ID, 1);\n"
                         "  insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID,\n"
                         "    KONYVELESDATUMA, BIZONYLATSZAM, UTOLSOMODUSER_ID, UTOLSOMODTIME)\n"
                         "    values (:K, :CEG, :EV, 0, :NP, current_date, 'B-' || :I, 1, current_timestamp);\n"
                         "  insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID,\n"
                         "    FSZJELLEG, PARTNER_ID, KOTESSZAM, SZ_KELTE, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KEREKITES_HUF,\n"
                         "    KEREKITES_BASE, KEREKITES_KONYVEL)\n"
                         "    values (:CS, :K, :TH, 1, :PARTNER, 'SZ-' || :I, current_date, 1, 1, 0, 0, 0);\n"
                         "  insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID,\n"
                         "    ARFOLYAM_BASE, ARFOLYAM_KONYVEL) values (:G, :CS, 1, 1);\n"
                         "  insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ,\n"
                         "    OSSZEG_KONYVEL, OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :G, '384', '311', 6350, 6350);\n"
                         "end^\n"
                         "set term ; ^\n"),
                     nullptr, true);
  }
};

// state.range(0) invoices with their settlements over APartners partners in turn.
void PostInvoicesAndSettlements(benchmark::State &AState, int APartners)
{
  const int invoices = int(AState.range(0));
  for (auto _ : AState) {
    // Creating the database, the partners and the procedure stays off the clock.
    AState.PauseTiming();
    TOpenItemsDb db(APartners);
    if (!db.Error.isEmpty()) {
      AState.SkipWithError(db.Error.toStdString().c_str());
      return;
    }
    const QString sql = QStringLiteral("execute procedure BENCH_SZAMLA(:I, :P, %1, %2, %3, %4)")
                            .arg(db.Firm)
                            .arg(db.Year)
                            .arg(db.Telephely)
                            .arg(db.Naplo);
    std::unique_ptr<zef::TzefTransaction> tr = db.C->CreateTransaction(QStringLiteral("tr_BENCH"));
    AState.ResumeTiming();
    db.C->StartTransaction(tr.get());
    // Partners are taken in rotation: with 3 of them, invoices 0, 1, 2, 3 go to FirstPartner, +1,
    // +2 and FirstPartner again. Every call runs in tr, which is committed only after the loop.
    for (int i = 0; i < invoices; ++i)
      db.C->ExecSQL(sql, {QStringLiteral("I"), QStringLiteral("P")},
                    {zef::Variant(i), zef::Variant(db.FirstPartner + i % APartners)}, tr.get(),
                    zef::TzefTransactionEnd::deNone);
    // The commit is inside the timed part, so its cost is spread over all the lines of the run.
    db.C->CommitTransaction(tr.get(), true);
    AState.PauseTiming();
    // Every invoice has its running account, charged and settled whole.
    zef::TzefDataSetPtr ds = db.C->ExecSQLResult(
        QStringLiteral("select count(*), sum(iif(ELOIRAS_OSSZEG = 6350 and KIEGYENLITES_OSSZEG = 6350 and "
                       "RENDEZETLEN = 0 and ELOIRAS_COUNTER = 1 and KIEGYENLITES_COUNTER = 1, 1, 0)) from FOLYOSZAMLA"));
    // The count finds missing or surplus accounts, the sum those not settled in full: with 100
    // invoices and one still open it would be 99. The query has no filter, so the check also needs
    // FOLYOSZAMLA to be empty before posting.
    if (ds->Fields(0).AsInteger() != invoices || ds->Fields(1).AsInteger() != invoices)
      AState.SkipWithError("the running accounts do not match the invoices");
    AState.ResumeTiming();
  }
  const double lines = double(invoices) * kLinesPerInvoice;
  AState.counters["lines"] = lines;
  // The rate flag gives lines per second over all iterations and kInvert turns it into seconds per
  // line: 1600 lines in 0.8 s show as 0.0005 s.
  AState.counters["per_line"] =
      benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  AState.SetItemsProcessed(int64_t(AState.iterations()) * invoices * kLinesPerInvoice);
}

// With one partner, i % 1 is always 0, so every invoice lands on FirstPartner and its history
// grows with the run.
void OnePartner(benchmark::State &AState) { PostInvoicesAndSettlements(AState, 1); }

// As many partners as invoices, so each partner gets exactly one invoice and only the ledger as a
// whole grows.
void ManyPartners(benchmark::State &AState) { PostInvoicesAndSettlements(AState, int(AState.range(0))); }

// Each iteration builds its own database, so one is run per size; the largest posts 160,000 lines.
// Real time makes the rates count waiting, such as for the commit, and not just this thread's CPU
// time.
BENCHMARK(OnePartner)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(ManyPartners)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
