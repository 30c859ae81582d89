// Scanning a cash register's journal into tax days: a journal of N receipts (about 500
// bytes each, a day closed every 1,000 receipts) made here, then read as the posting
// wizard reads it. 10,000 receipts by default; the 100,000-receipt journal (about 50 MB)
// when ORVENA_BENCH_LARGE is set.
#include "statutory/journalfixture.h"
#include "statutory/ptgdata.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

using namespace journal;

const QByteArray kTSZ = "12345678";

QByteArray makeJournal(int AReceipts)
{
  QByteArray j = head() + lon("A12345678", kTSZ, 1);
  j.reserve(qsizetype(AReceipts) * 520 + 4096);
  const QByteArray payment = drc("1270", "0") + el("FE3", el("FEN", "SZÉCHK") + el("FES", "0") + el("FEN", "KUPON") +
                                                        el("FES", "0"));
  // 27 %, 18 %, 5 %, outside the VAT, exempt and 0 %: the lines a shop's receipt carries.
  const QByteArray lines = su("600", "C") + su("400", "C") + su("150", "B") + su("50", "B") + su("20", "A") +
                           su("5", "D") + su("15", "E12") + su("30", "E05") + su("10", "A") + su("4", "D");
  int day = 0;
  for (int i = 0; i < AReceipts; ++i) {
    if (i % 1000 == 0) {
      if (day > 0)
        j += nfn(day, "2026-12-01", kTSZ, el("NSF", "1"));
      j += con(++day, kTSZ);
    }
    const QByteArray number = "N" + QByteArray::number(i + 1);
    j += receipt("NYN", number, kTSZ, lines, "1270", payment);
  }
  j += nfn(day, "2026-12-01", kTSZ, el("NSF", "1")) + tail();
  return j;
}

void ScanJournal(benchmark::State &AState)
{
  const int receipts = int(AState.range(0));
  TPtgData p;
  p.TSZ = QString::fromLatin1(kTSZ);
  p.NullaAfasEGyujtok = QStringLiteral("01-10");
  p.PXDataArry << file(makeJournal(receipts), QStringLiteral("0001.p7b"));
  const qsizetype bytes = p.PXDataArry.first().Data.size();
  QString message;
  for (auto _ : AState) {
    if (!p.ReadTaxDays(message, 0)) {
      AState.SkipWithError(message.toStdString().c_str());
      return;
    }
    benchmark::DoNotOptimize(p.TaxDayArry.size());
  }
  // every receipt counted: the days and their receipt totals
  if (p.TaxDayArry.size() != (receipts + 999) / 1000 ||
      p.TaxDayArry.first().NYN.SU.E0 != zef::Currency(30 * std::min(receipts, 1000)))
    AState.SkipWithError("the journal was not read whole");
  AState.SetBytesProcessed(int64_t(AState.iterations()) * bytes);
  AState.SetItemsProcessed(int64_t(AState.iterations()) * receipts);
  AState.counters["MB"] = double(bytes) / (1024.0 * 1024.0);
}

const bool kRegistered = [] {
  benchmark::RegisterBenchmark("ScanJournal", ScanJournal)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
  if (std::getenv("ORVENA_BENCH_LARGE"))
    benchmark::RegisterBenchmark("ScanJournal", ScanJournal)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
  return true;
}();

} // namespace
