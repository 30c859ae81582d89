// A report catalogue file (reports and their parameter rows) loaded whole.
#include "fuzzinput.h"
#include "reports/reportcatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  Refusable([&] {
    zef::report::TReportCatalogue c;
    c.LoadFromXml(Bytes(data, size), QStringLiteral("fuzz.cfg"));
  });
  return 0;
}
