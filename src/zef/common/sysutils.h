#pragma once

#include "currency.h"
#include "datetime.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace zef {

// The process-wide number and date formats every conversion without explicit settings
// uses. They start out Hungarian; SetHungarianFormatSettings re-applies the fixed parts.
struct TFormatSettings
{
  QChar DecimalSeparator = u',';
  QChar ThousandSeparator = QChar(0x00A0);
  QChar DateSeparator = u'.';
  QChar TimeSeparator = u':';
  QString ShortDateFormat = QStringLiteral("yyyy.mm.dd.");
  QString LongDateFormat = QStringLiteral("yyyy. mmmm d.");
  QString ShortTimeFormat = QStringLiteral("H:mm");
  QString LongTimeFormat = QStringLiteral("H:mm:ss");
  QString TimeAMString = QStringLiteral("de.");
  QString TimePMString = QStringLiteral("du.");
  QString CurrencyString = QStringLiteral("Ft");
  int CurrencyDecimals = 2;
  int TwoDigitYearCenturyWindow = 50;
  QStringList ShortMonthNames = {QStringLiteral("jan."), QStringLiteral("febr."), QStringLiteral("márc."),
                                 QStringLiteral("ápr."), QStringLiteral("máj."), QStringLiteral("jún."),
                                 QStringLiteral("júl."), QStringLiteral("aug."), QStringLiteral("szept."),
                                 QStringLiteral("okt."), QStringLiteral("nov."), QStringLiteral("dec.")};
  QStringList LongMonthNames = {QStringLiteral("január"), QStringLiteral("február"), QStringLiteral("március"),
                                QStringLiteral("április"), QStringLiteral("május"), QStringLiteral("június"),
                                QStringLiteral("július"), QStringLiteral("augusztus"), QStringLiteral("szeptember"),
                                QStringLiteral("október"), QStringLiteral("november"), QStringLiteral("december")};
  QStringList ShortDayNames = {QStringLiteral("V"), QStringLiteral("H"), QStringLiteral("K"), QStringLiteral("Sze"),
                               QStringLiteral("Cs"), QStringLiteral("P"), QStringLiteral("Szo")};
  QStringList LongDayNames = {QStringLiteral("vasárnap"), QStringLiteral("hétfő"), QStringLiteral("kedd"),
                              QStringLiteral("szerda"), QStringLiteral("csütörtök"), QStringLiteral("péntek"),
                              QStringLiteral("szombat")};

  // Settings for files and SQL texts the framework builds: "yyyy-mm-dd", decimal point.
  static TFormatSettings Invariant();
};

// The global settings (read and written from the user-interface thread).
TFormatSettings &FormatSettings();

// Whole numbers: optional blanks in front, a sign, decimal digits or a "$"/"0x" hex form.
bool TryStrToInt(const QString &s, int32_t &value);
bool TryStrToInt64(const QString &s, int64_t &value);
int32_t StrToInt(const QString &s);       // EConvertError "'%s' is not a valid integer value"
int64_t StrToInt64(const QString &s);
int32_t StrToIntDef(const QString &s, int32_t def);
int64_t StrToInt64Def(const QString &s, int64_t def);

// Floating text with the settings' decimal separator and an optional exponent.
bool TryStrToFloat(const QString &s, long double &value, const TFormatSettings &fs = FormatSettings());
bool TryStrToFloat(const QString &s, double &value, const TFormatSettings &fs = FormatSettings());
long double StrToFloat(const QString &s, const TFormatSettings &fs = FormatSettings());
long double StrToFloatDef(const QString &s, long double def, const TFormatSettings &fs = FormatSettings());
bool TryStrToCurr(const QString &s, Currency &value, const TFormatSettings &fs = FormatSettings());
Currency StrToCurr(const QString &s, const TFormatSettings &fs = FormatSettings());

// Shortest text of at most 15 significant digits; exponent form for very large or small values.
QString FloatToStr(long double value, const TFormatSettings &fs = FormatSettings());
QString CurrToStr(Currency value, const TFormatSettings &fs = FormatSettings());
QString IntToStr(int64_t value);

// Date-time pictures: d dd ddd dddd ddddd, m mm mmm mmmm, yy yyyy, h hh H HH, n nn,
// s ss, z zzz, am/pm, c, t tt, '/' ':' and quoted literals.
QString FormatDateTime(const QString &format, TDateTime dt, const TFormatSettings &fs = FormatSettings());
QString DateTimeToStr(TDateTime dt, const TFormatSettings &fs = FormatSettings()); // time left out at midnight
QString DateToStr(TDateTime dt, const TFormatSettings &fs = FormatSettings());
QString TimeToStr(TDateTime dt, const TFormatSettings &fs = FormatSettings());
bool TryStrToDate(const QString &s, TDateTime &value, const TFormatSettings &fs = FormatSettings());
bool TryStrToTime(const QString &s, TDateTime &value, const TFormatSettings &fs = FormatSettings());
bool TryStrToDateTime(const QString &s, TDateTime &value, const TFormatSettings &fs = FormatSettings());
TDateTime StrToDateTime(const QString &s, const TFormatSettings &fs = FormatSettings());
TDateTime StrToDate(const QString &s, const TFormatSettings &fs = FormatSettings());

// "True"/"False"; reading also takes 0 / any other number.
QString BoolToStr(bool b);
bool TryStrToBool(const QString &s, bool &value);
bool StrToBoolDef(const QString &s, bool def);

} // namespace zef
