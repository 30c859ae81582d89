#pragma once
// Hungarian public holidays, for working-day deadlines.
#include <QDate>

namespace orvena {
QDate EasterSunday(int AYear);
// 1 Jan, 15 Mar, Good Friday, Easter Monday, 1 May, Whit Monday, 20 Aug, 23 Oct, 1 Nov,
// 24 Dec (from 2025), 25 and 26 Dec.
bool IsHungarianPublicHoliday(const QDate &ADate);
// Saturday, Sunday or a public holiday.
bool IsHungarianNonWorkingDay(const QDate &ADate);
} // namespace orvena
