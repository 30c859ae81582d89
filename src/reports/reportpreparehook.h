#pragma once

// What runs just before a report is prepared (the report manager binds it as the report
// object's OnPrepareReport): the stock valuation before the "FIFO" report, the label sheet
// of "ETIKETT", then the reshaping of spreadsheet pages.

#include "zef/common/variant.h"

#include <QString>

#include <functional>

namespace zef::report {

class TzefReport;

// Runs the stock valuation with the report's IN_TYPE, IN_RAKTAR_ID and IN_DATUM values;
// installed by the stock valuation module (empty until then: the "FIFO" report is then
// refused). Its errors propagate, so no report is shown on a failed valuation.
using TStockValuationHook = std::function<void(const Variant &AType, const Variant &ARaktarId, const Variant &ADatum)>;
TStockValuationHook &StockValuationHook();

void PrepareReportHook(TzefReport *ASender, const QString &AName);

}  // namespace zef::report
