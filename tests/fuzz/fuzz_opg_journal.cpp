// A cash-register journal (the container's payload): the byte scanner with its fixed
// jumps, the tax days and every section reader, the closing list and the first and last
// day of the file. A bad journal is refused with the reader's own error.
#include "fuzzjournal.h"
#include "statutory/ptgdata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  if (size < 1)
    return 0;
  // The first byte picks the kinds asked for and whether 0 % collectors are listed.
  const uint8_t mode = data[0];
  TPtgData p;
  p.TSZ = QStringLiteral("12345678");
  p.ZQQ_Margo = mode % 6;
  p.NullaAfasEGyujtok = (mode & 0x40) ? QStringLiteral("01-10,24") : QString();
  TPXData px;
  px.Clear();
  px.Data = Bytes(data + 1, size - 1);
  px.FileName = QStringLiteral("0001.p7b");
  px.DataLen = int(px.Data.size());
  RefusableJournal([&] {
    px.CheckLength();
    px.Read_Semaver();
    px.DataLen -= 4;
    p.PXDataArry << px;
  });
  if (p.PXDataArry.isEmpty())
    return 0;
  QString message;
  RefusableJournal([&] { p.ReadTaxDays(message, TTaxDayReceipts(mode & 0x1f)); });
  QStringList days;
  QList<int> files;
  RefusableJournal([&] { p.GetTaxDayList(days, files); });
  if (days.size() != files.size())
    __builtin_trap();
  TPXData::TFilterInfo first, last;
  RefusableJournal([&] { TPtgData::PXDataArry_GetFilterInfo(p.PXDataArry, first, last); });
  return 0;
}
