// The ISO 20022 camt.053 statement reader.
#include "fuzzbankreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  ReadStatement(bnkCamt053, "statement.xml", Bytes(data, size));
  return 0;
}
