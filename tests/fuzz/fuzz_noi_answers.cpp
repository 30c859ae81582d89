// The online invoice service's answers: whatever comes back over the wire is parsed and
// read by the reader of each operation's answer (and by the error answers' readers); a
// reader may refuse an answer with one of the program's errors, never crash.
#include "fuzzinput.h"
#include "onlineinvoice/noiresponsetypes.h"
#include "onlineinvoice/noixml.h"
#include "onlineinvoice/noixmldocument.h"

#include <functional>
#include <memory>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  using TMake = std::function<std::shared_ptr<TNOIXMLReader>()>;
  static const std::pair<const char *, TMake> readers[] = {
      {"TokenExchangeResponse", [] { return std::make_shared<TNOITokenExchangeResponseType>(QStringLiteral("0123456789abcdef")); }},
      {"ManageInvoiceResponse", [] { return std::make_shared<TNOIManageInvoiceResponseType>(); }},
      {"QueryInvoiceCheckResponse", [] { return std::make_shared<TNOIQueryInvoiceCheckResponseType>(); }},
      {"QueryInvoiceDataResponse", [] { return std::make_shared<TNOIQueryInvoiceDataResponseType>(); }},
      {"QueryInvoiceDigestResponse", [] { return std::make_shared<TNOIQueryInvoiceDigestResponseType>(); }},
      {"QueryTaxpayerResponse", [] { return std::make_shared<TNOIQueryTaxpayerResponseType>(); }},
      {"QueryTransactionStatusResponse", [] { return std::make_shared<TNOIQueryTransactionStatusResponseType>(); }},
      {"GeneralErrorResponse", [] { return std::make_shared<TNOIGeneralErrorResponse>(); }},
      {"GeneralExceptionResponse", [] { return std::make_shared<TNOIGeneralExceptionResponse>(); }},
  };
  Refusable([&] {
    TNOIXMLDocument doc(nullptr);
    doc.LoadFromXML(Bytes(data, size));
    auto *top = reinterpret_cast<xmlNode *>(doc.Doc());
    for (const auto &[name, make] : readers)
      if (xmlNode *e = TNOIXML::FirstChildElement(top, QString::fromLatin1(name)))
        Refusable([&] { make()->ReadXML(e); });
  });
  return 0;
}
