// The signed container of a journal (PKCS #7 as DER): the walk to its payload must stay
// inside the input and find an octet string that fits in it.
#include "fuzzjournal.h"
#include "statutory/ptgdata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  const QByteArray bytes = Bytes(data, size);
  int start = -1, length = -1;
  if (TPtgData::ASNFindOCTStr(bytes, start, length) &&
      (start < 0 || length < 0 || qsizetype(start) + length > bytes.size()))
    __builtin_trap();
  return 0;
}
