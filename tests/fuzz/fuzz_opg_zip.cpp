// A downloaded cash-register journal file: the ZIP archive around the signed container.
// Whatever the archive holds, the result is a refusal code or a payload inside the entry.
#include "fuzzjournal.h"
#include "statutory/ptgdata.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  QByteArray bytes = Bytes(data, size);
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadOnly);
  QByteArray payload;
  QString name;
  const int n = TPtgData::ZipToData(stream, payload, name);
  // a positive result is the payload's length; anything else leaves no payload
  if ((n > 0 && n != payload.size()) || (n <= 0 && !payload.isEmpty()))
    __builtin_trap();
  return 0;
}
