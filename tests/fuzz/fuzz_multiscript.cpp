// The schema-upgrade file from elsewhere: its table read and every script unpacked.
#include "fuzzinput.h"
#include "zef/database/zefdatabasemultiscript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  zef::TzefDatabaseMultiScript ms;
  ms.SetFileName(WriteInput("input.dat", Bytes(data, size)));
  Refusable([&] {
    ms.OpenMultiScript();
    (void)ms.GetNextVersion(ms.FirstVersion());
    (void)ms.ExtractScriptBytes({}, {});
  });
  return 0;
}
