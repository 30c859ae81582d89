// The CSV reader with the options a caller sets, every cell read back.
#include "fuzzinput.h"
#include "zef/common/zeftokencsv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  if (size == 0)
    return 0;
  // Bits 0-1 pick the delimiter, bits 2 to 4 are the three switches and bits 5-6 give 0 to 3
  // skipped rows. So 0x2D means a comma, string literals on, empty to null on, and one row
  // skipped.
  const uint8_t options = data[0];
  zef::TzefTokenCSV csv;
  static const char delimiters[] = {';', ',', '\t', '|'};
  orvena::fuzz::Refusable([&] {
    csv.SetDelimiter(QChar::fromLatin1(delimiters[options & 3]));
    csv.SetEnableStringLiteral(options & 4);
    csv.SetEmptyStrToNull(options & 8);
    csv.SetUseBothDecimalSeparator(options & 16);
    csv.SetSkipRowCount((options >> 5) & 3);
    csv.ParseText(Text(data + 1, size - 1));
    for (int r = 0; r < csv.RowCount(); ++r)
      for (int c = 0; c < csv.GetLine(r).size(); ++c) {
        (void)csv.GetDataValue(r, c);
        (void)csv.IsNull(r, c);
        // Guarded cell by cell, so one refused conversion does not end the walk over the rest.
        Refusable([&] { (void)csv.GetDataValueAsVariant(r, c); });
      }
  });
  return 0;
}
