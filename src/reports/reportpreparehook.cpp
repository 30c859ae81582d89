#include "reportpreparehook.h"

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
  if (!ASender)
    return;
  // Exact and case-sensitive: "fifo" is another report.
  if (AName == u"FIFO" && StockValuationHook()) {
    auto value = [&](const char16_t *AVar) {
      const QString name = QString::fromUtf16(AVar);
      return ASender->HasVariable(name) ? ASender->Calc(ASender->Variable(name)) : Variant::Null();
    };
    StockValuationHook()(value(u"IN_TYPE"), value(u"IN_RAKTAR_ID"), value(u"IN_DATUM"));
  }
  ReshapeExcelPages(*ASender);
}

}  // namespace zef::report
