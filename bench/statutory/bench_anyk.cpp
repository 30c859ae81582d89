// The VAT return's partner lists: M forms of state.range(0) partners (three purchase
// invoices each, over the value limit, one of them corrected) classified, built and
// written as the form-filler's import file.
#include "statutory/anykxx65.h"

#include <QBuffer>
#include <benchmark/benchmark.h>

namespace {

// Times building and writing the forms from rows held in memory, so no database takes part. The
// rows and the code definitions are prepared once, before the timed loop. Each pass then creates a
// new exporter, lends it the rows, runs the build and writes the result to a memory buffer. The
// override makes just the A form and the M sheets.
class TMOnly : public TAnyk2465
{
public:
  // Borrowed, not owned: it must be set before the build, and the vector must outlive it, because
  // BuildForms dereferences it.
  const std::vector<TAnyk65MRow> *Rows = nullptr;

protected:
  void BuildForms() override
  {
    SetFormIdents();
    CreateAForm();
    BuildMSheets(*Rows);
  }
};

std::vector<TAnyk65MRow> partnerRows(int APartners)
{
  std::vector<TAnyk65MRow> rows;
  rows.reserve(size_t(APartners) * 3);
  for (int p = 0; p < APartners; ++p) {
    const QString tax = QStringLiteral("%1-2-41").arg(10000000 + p);
    for (int i = 0; i < 3; ++i) {
      TAnyk65MRow r;
      r.PartnerAdoszam = tax;
      r.PartnerID = p + 1;
      r.PartnerNev = QStringLiteral("Partner %1 Kft.").arg(p);
      r.Invoice.FSZJelleg = 2;
      r.Invoice.SzamlaSzam = QStringLiteral("B-%1/%2").arg(p).arg(i);
      // The third invoice corrects the first: partner 7 gets B-7/0 and B-7/1 at 100007 net each,
      // then B-7/2 at -10000 referring to B-7/0.
      if (i == 2)
        r.Invoice.EredetiSzamla_Szama = QStringLiteral("B-%1/0").arg(p);
      r.Invoice.AfaDatum = QDate(2024, 3, 1 + i);
      r.Invoice.EftDatum = r.Invoice.AfaDatum;
      r.Invoice.Kelte = r.Invoice.AfaDatum;
      r.Invoice.Netto = zef::Currency(i == 2 ? -10000 : 100000 + p);
      r.Invoice.Afa = zef::Currency(i == 2 ? -2700 : 27000 + p);
      rows.push_back(r);
    }
  }
  return rows;
}

// Every code the M forms use, with made-up identifiers.
TanykDefinitions definitions()
{
  QStringList lines{QStringLiteral("h")};
  const auto add = [&lines](const QString &APage, int ACode) {
    // The first arg call fills both %1 places with the code, the second puts the page in %2.
    lines << QStringLiteral("2465M,%1,X,N,10,%2,0,0,T,M%1XX").arg(ACode).arg(APage);
  };
  for (const int c : {26363, 26364, 26370, 26416, 26418, 26395, 26396})
    add(QStringLiteral("2465M"), c);
  // Six codes a row for 36 rows: 27042 + 6 * 35 + 5 = 27257, so the block ends just before 27258.
  for (int r = 0; r < 36; ++r) {
    for (const int o : {0, 4, 5})
      add(QStringLiteral("02"), 27042 + 6 * r + o);
    add(QStringLiteral("02"), 27258 + r);
    add(QStringLiteral("02"), 29149 + r);
    for (int o = 0; o < 6; ++o)
      add(QStringLiteral("02-K"), 28480 + 6 * r + o);
    add(QStringLiteral("02-K"), 28696 + r);
  }
  TanykDefinitions d;
  d.LoadDefinitions(lines);
  return d;
}

void BM_AnykMForms(benchmark::State &state)
{
  const std::vector<TAnyk65MRow> rows = partnerRows(int(state.range(0)));
  const TanykDefinitions defs = definitions();
  TAnyk2465Config config(2024, 2);
  config.SetPeriodBegin(QDate(2024, 1, 1));
  config.SetPeriodEnd(QDate(2024, 3, 31));
  qint64 bytes = 0;
  for (auto _ : state) {
    TMOnly e;
    e.Firm.CegID = 1;
    e.Firm.Name = QStringLiteral("Minta Kft.");
    e.Firm.TaxNumber = QStringLiteral("12345678-2-42");
    e.Rows = &rows;
    e.Build(&config);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    e.Exporter()->WriteTo(out, defs, nullptr);
    // Overwritten on each pass, so file_MB is the size of one file, not a sum.
    bytes = out.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["partners"] = double(state.range(0));
  state.counters["file_MB"] = double(bytes) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(BM_AnykMForms)->Arg(5000)->Unit(benchmark::kMillisecond);
