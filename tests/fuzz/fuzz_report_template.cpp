// A report template (our own XML) loaded whole.
#include "fuzzinput.h"
#include "reports/reporttemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  Refusable([&] {
    zef::report::TReportTemplate t;
    t.LoadFromXml(Bytes(data, size), QStringLiteral("fuzz.fr3"));
  });
  return 0;
}
