// The outside postings' CSV readers: the online invoicing service's export read into
// invoices (both line modes), and the payroll file read cell by cell with its settings.
// A refusal must be one of the program's own errors.
#include "fuzzinput.h"
#include "postings-external/webszamla.h"
#include "zef/ui/zefcsv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  const QString text = Text(data, size);
  for (const bool osszevont : {false, true})
    Refusable([&] {
      const TWebSzamlak l = ParseWebSzamlaCSV(text, osszevont);
      for (const auto &[id, sz] : l)
        (void)sz->AFA();
    });
  zef::TzefCSV csv;
  csv.SetSkipRowCount(1);
  Refusable([&] {
    csv.LoadFromText(text);
    for (int r = 1; r <= csv.DataRowCount() && r < 200; ++r)
      for (int c = 1; c <= 11; ++c)
        Refusable([&] { (void)csv.GetDataValues(r, c); });
  });
  return 0;
}
