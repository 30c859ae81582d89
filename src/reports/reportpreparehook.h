#pragma once

// What runs just before a report is prepared (the report manager binds it as the report
// object's OnPrepareReport): the stock valuation before the "FIFO" report, the label sheet
// of "ETIKETT", the written dBASE table of "FELADAS", then the reshaping of spreadsheet pages.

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

// The path of a table a report reads from a folder: only a plain file name in the folder,
// and the file must exist (EReportError otherwise).
QString DbfReportTablePath(const QString &AFolder, const QString &ATableName);
// Reads a dBASE table into a memory data set registered on the report under ADataSetName;
// the data set lives as long as the report object.
void RegisterDbfTable(TzefReport &AReport, const QString &ADataSetName, const QString &AFileName);

}  // namespace zef::report
