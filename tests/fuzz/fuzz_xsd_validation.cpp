// A document validated against the invoice data schema set (the folder in
// ORVENA_FUZZ_XSD_DIR, the common types in ORVENA_FUZZ_COMMON_XSD; scripts/fuzz sets both):
// the validator must report, never crash, whatever the input.
#include "fuzzinput.h"
#include "onlineinvoice/xsdvalidator.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  static std::unique_ptr<TXsdValidator> validator = [] {
    std::unique_ptr<TXsdValidator> v;
    Refusable([&] {
      v = std::make_unique<TXsdValidator>(TXsdValidator::InvoiceDataSchemaSet(
          qEnvironmentVariable("ORVENA_FUZZ_XSD_DIR"), qEnvironmentVariable("ORVENA_FUZZ_COMMON_XSD")));
    });
    if (!v) {
      std::fprintf(stderr, "fuzz_xsd_validation: the schema set does not load (ORVENA_FUZZ_XSD_DIR)\n");
      std::abort();
    }
    return v;
  }();
  (void)validator->Validate(Bytes(data, size));
  return 0;
}
