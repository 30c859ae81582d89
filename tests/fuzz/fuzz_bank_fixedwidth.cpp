// The fixed-width (Electra) statement reader.
#include "fuzzbankreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  ReadStatement(bnkElectra, "statement.stm", Bytes(data, size));
  return 0;
}
