#pragma once

#include "datetime.h"

namespace zef {

// Half years (1, 2) and quarters (1..4) of a date. Every result keeps the time of day of
// its argument. A half-year or quarter number out of range raises EConvertError, as
// encoding an invalid date does.
int HalfYearOf(TDateTime ADate);
int QuarterOf(TDateTime ADate);
// Three months per quarter; the day is kept or lowered to the end of a shorter month.
TDateTime IncQuarter(TDateTime ADate, int ANumberOfQuarters = 1);
TDateTime StartOfAHalfYear(TDateTime ADate, int AHalfYear);
TDateTime EndOfHalfYear(TDateTime ADate, int AHalfYear);
TDateTime EndOfHalfYearOf(TDateTime ADate);
TDateTime StartOfAQuarter(TDateTime ADate, int AQuarter);
TDateTime StartOfTheQuarter(TDateTime ADate);
TDateTime EndOfQuarter(TDateTime ADate, int AQuarter);
TDateTime EndOfTheQuarter(TDateTime ADate);

} // namespace zef
