// The central bank's exchange-rate answer (GetExchangeRatesResult), read at both the
// interactive six decimals and the background refresh's four.
#include "fuzzinput.h"
#include "registers/money/mnbarfolyamservice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  const QString xml = Text(data, size);
  for (int decimals : {6, 4})
    Refusable([&] {
      for (const TArfolyamRecord &r : TMNBArfolyamService::ParseExchangeRates(xml, decimals))
        (void)r.Arfolyam.ToString();
    });
  return 0;
}
