#include "reportpreparehook.h"

#include "etikettreport.h"
#include "excelreshape.h"
#include "zefreport.h"

namespace zef::report {

TStockValuationHook &StockValuationHook()
{
  static TStockValuationHook hook;
  return hook;
}

void PrepareReportHook(TzefReport *ASender, const QString &AName)
{
  // Exact and case-sensitive: "fifo" is another report.
  if (AName == u"FIFO") {
    // Without the valuation the report would show stale values: refused instead.
    if (!StockValuationHook())
      ZEF_RAISE(EReportError,
                QStringLiteral("A készletértékelés ezen a gépen még nem érhető el, a FIFO jelentés nem készíthető el."));
    auto value = [&](const char16_t *AVar) {
      const QString name = QString::fromUtf16(AVar);
      return ASender && ASender->HasVariable(name) ? ASender->Calc(ASender->Variable(name)) : Variant::Null();
    };
    StockValuationHook()(value(u"IN_TYPE"), value(u"IN_RAKTAR_ID"), value(u"IN_DATUM"));
  }
  // The label sheet is laid out from the firm's template row.
  if (AName == u"ETIKETT" && ASender)
    PrepareEtikettReport(*ASender);
  if (ASender)
    ReshapeExcelPages(*ASender);
}

}  // namespace zef::report
