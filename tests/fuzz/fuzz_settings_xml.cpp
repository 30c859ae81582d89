// The XML settings format, plain and in its compressed container, read into an object
// whose members cover the kinds the format stores, and as a new object of the stored class.
#include "fuzzinput.h"
#include "zef/common/serializertestclasses.h"
#include "zef/common/serializerxml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  if (size == 0)
    return 0;
  // The first byte chooses: the bytes as they are, or inside the container (so the
  // fuzzer reaches the document behind a valid zlib stream too).
  QByteArray bytes = Bytes(data + 1, size - 1);
  if (data[0] & 1)
    bytes = zef::ZefzCompress(bytes);
  zef::TzefSerializerXML s;
  sertest::TSettings target;
  Refusable([&] { s.DeserializeFromBytes(&target, bytes); });
  Refusable([&] { (void)s.DeserializeNewFromBytes(bytes, sertest::TSettingsBase::StaticTypeInfo()); });
  // what was read can be written again
  Refusable([&] { (void)s.SerializeToBytes(&target); });
  return 0;
}
