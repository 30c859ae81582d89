#pragma once

// The default-value macros of report parameters ("NOW", "CURRENTMONTH_BEGIN", ...), worked
// out against a given day so that a test can fix "today".

#include "zef/common/variant.h"

#include <QDate>
#include <QString>

namespace zef::report {

// True and AValue set when AMacro (compared upper-cased) is one of the fifteen macros.
// Dates come without time of day; the month name is the locale's long name, lower case.
bool ReportDateMacroValue(const QString &AMacro, const QDate &AToday, Variant &AValue);

}  // namespace zef::report
