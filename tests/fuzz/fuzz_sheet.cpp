// The register import's spreadsheet readers: the file's first byte picks the name it is
// written under (.xls or .xlsx); the reader is chosen by the content, as in the program.
#include "fuzzinput.h"
#include "zef/ui/sheetreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  if (size == 0)
    return 0;
  const QString path = WriteInput((data[0] & 1) ? "sheet.xlsx" : "sheet.xls", Bytes(data + 1, size - 1));
  Refusable([&] {
    std::unique_ptr<TSheetReader> reader = TSheetReader::Open(path);
    const TSheetRows rows = reader->FirstSheet();
    for (const auto &row : rows)
      for (const TSheetCell &cell : row)
        (void)cell.IsEmpty();
  });
  return 0;
}
