/*
 * Converts integers, floating numbers, currency, dates and Booleans to and from text. The Try
 * functions do the parsing and report bad input by returning false; the StrTo functions wrap them
 * and raise EConvertError, and the Def functions return the given default instead. Integers all
 * pass through parseInteger, while dates and times are read by scanners that move a shared index
 * through the text, after which the caller checks that nothing is left over. Separators, names and
 * formats come from the TFormatSettings passed in, and FormatSettings() gives access to the single
 * instance shared by the whole process.
 */
#include "sysutils.h"

#include "zefexception.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace zef {

// Sets only the fields listed here; the others, such as the time separator and the month names,
// keep the defaults of TFormatSettings.
TFormatSettings TFormatSettings::Invariant()
{
  TFormatSettings fs;
  fs.DecimalSeparator = u'.';
  fs.ThousandSeparator = u',';
  fs.DateSeparator = u'-';
  fs.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
  fs.LongDateFormat = QStringLiteral("yyyy-mm-dd");
  fs.ShortTimeFormat = QStringLiteral("hh:nn");
  fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
  return fs;
}

// Returns a reference to one object created on first use, so an assignment through it changes the
// settings for the whole program. Nothing here synchronises such changes between threads.
TFormatSettings &FormatSettings()
{
  static TFormatSettings settings;
  return settings;
}

// ---- whole numbers ----------------------------------------------------------------

namespace {

// Reads optional leading blanks, one sign, an optional hexadecimal prefix ("$" or "0x") and digits
// up to the end of the text; " -$1F" gives -31. Trailing blanks are refused. `out` is written only
// on success, which TryStrToInt64 relies on when it passes its own result variable.
bool parseInteger(const QString &s, int64_t minV, uint64_t maxMagnitudePositive, int64_t &out)
{
  qsizetype i = 0;
  const qsizetype n = s.size();
  while (i < n && s[i] == u' ')
    ++i;
  bool negative = false;
  if (i < n && (s[i] == u'+' || s[i] == u'-')) {
    negative = s[i] == u'-';
    ++i;
  }
  int base = 10;
  if (i < n && s[i] == u'$') {
    base = 16;
    ++i;
  } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  // Catches empty text as well as a sign or prefix with no digits after it, such as "-" or "0x".
  if (i >= n)
    return false;
  // The 128-bit accumulator leaves room for one more digit before the check: a value within 64
  // bits times 16 plus 15 still fits. Checking after each digit therefore stops long inputs before
  // they can wrap.
  unsigned __int128 acc = 0;
  for (; i < n; ++i) {
    const char16_t c = s[i].unicode();
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    acc = acc * base + d;
    if (acc > (unsigned __int128)std::numeric_limits<uint64_t>::max())
      return false;
  }
  // The negative side reaches one further than the positive: for 32 bits "-2147483648" passes
  // while "2147483648" does not. The negation is done in 128 bits because the magnitude of the
  // smallest int64_t does not fit in an int64_t.
  if (negative) {
    if (acc > (unsigned __int128)(-(__int128)minV))
      return false;
    out = static_cast<int64_t>(-(__int128)acc);
  } else {
    // Hexadecimal input obeys the same limit and is not wrapped to a negative number, so
    // TryStrToInt refuses "$FFFFFFFF".
    if (acc > maxMagnitudePositive)
      return false;
    out = static_cast<int64_t>(acc);
  }
  return true;
}

} // namespace

bool TryStrToInt(const QString &s, int32_t &value)
{
  int64_t v;
  if (!parseInteger(s, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v))
    return false;
  value = static_cast<int32_t>(v);
  return true;
}

bool TryStrToInt64(const QString &s, int64_t &value)
{
  return parseInteger(s, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), value);
}

int32_t StrToInt(const QString &s)
{
  int32_t v;
  if (!TryStrToInt(s, v))
    ZEF_RAISE(EConvertError, QStringLiteral("'%1' is not a valid integer value").arg(s));
  return v;
}

int64_t StrToInt64(const QString &s)
{
  int64_t v;
  if (!TryStrToInt64(s, v))
    ZEF_RAISE(EConvertError, QStringLiteral("'%1' is not a valid integer value").arg(s));
  return v;
}

// The default also covers numbers out of range, not only malformed text.
int32_t StrToIntDef(const QString &s, int32_t def)
{
  int32_t v;
  return TryStrToInt(s, v) ? v : def;
}

int64_t StrToInt64Def(const QString &s, int64_t def)
{
  int64_t v;
  return TryStrToInt64(s, v) ? v : def;
}

QString IntToStr(int64_t value)
{
  return QString::number(value);
}

// ---- floating numbers -------------------------------------------------------------

bool TryStrToFloat(const QString &s, long double &value, const TFormatSettings &fs)
{
  QString t = s.trimmed();
  if (t.isEmpty())
    return false;
  // The number is rebuilt character by character, so that strtold sees only a checked form. On its
  // own it would also accept words such as "nan" and "inf" as well as hexadecimal notation.
  QByteArray ascii;
  ascii.reserve(t.size());
  qsizetype i = 0;
  const qsizetype n = t.size();
  if (t[i] == u'+' || t[i] == u'-')
    ascii.append(char(t[i++].unicode()));
  bool digits = false, sep = false;
  // Stops at the first character that is neither a digit nor the first decimal separator. A second
  // separator or a thousand separator is thus left over and makes the i != n test fail.
  for (; i < n; ++i) {
    const QChar c = t[i];
    if (c.unicode() >= '0' && c.unicode() <= '9') {
      digits = true;
      ascii.append(char(c.unicode()));
    } else if (c == fs.DecimalSeparator && !sep) {
      sep = true;
      ascii.append('.');
    } else {
      break;
    }
  }
  // One digit on either side of the separator is enough: with a comma as separator ",5" and "5,"
  // pass, while "," alone does not.
  if (!digits)
    return false;
  if (i < n && (t[i] == u'e' || t[i] == u'E')) {
    ascii.append('e');
    ++i;
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
      ascii.append(char(t[i++].unicode()));
    bool expDigits = false;
    for (; i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9'; ++i) {
      expDigits = true;
      ascii.append(char(t[i].unicode()));
    }
    // "1e" and "1e+" are refused here.
    if (!expDigits)
      return false;
  }
  if (i != n)
    return false;
  char *end = nullptr;
  const long double v = std::strtold(ascii.constData(), &end);
  // A number too large for long double, such as 1e5000, comes back as infinity and is treated as
  // invalid.
  if (end != ascii.constData() + ascii.size() || std::isinf(v))
    return false;
  value = v;
  return true;
}

bool TryStrToFloat(const QString &s, double &value, const TFormatSettings &fs)
{
  long double v;
  if (!TryStrToFloat(s, v, fs))
    return false;
  value = static_cast<double>(v);
  return true;
}

long double StrToFloat(const QString &s, const TFormatSettings &fs)
{
  long double v;
  if (!TryStrToFloat(s, v, fs))
    ZEF_RAISE(EConvertError, QStringLiteral("'%1' is not a valid floating point value").arg(s));
  return v;
}

long double StrToFloatDef(const QString &s, long double def, const TFormatSettings &fs)
{
  long double v;
  return TryStrToFloat(s, v, fs) ? v : def;
}

bool TryStrToCurr(const QString &s, Currency &value, const TFormatSettings &fs)
{
  const QString t = s.trimmed();
  // Currency::Parse gets the text first; the way through floating point is taken only when it
  // yields nothing.
  if (auto c = Currency::Parse(t, fs.DecimalSeparator)) {
    // A bare '.' is accepted by Currency::Parse; under a comma locale it is no separator.
    if (fs.DecimalSeparator != u'.' && t.contains(u'.'))
      return false;
    value = *c;
    return true;
  }
  long double v; // exponent forms
  if (!TryStrToFloat(t, v, fs))
    return false;
  // A failed conversion is turned into false, so that the function reports bad values in the same
  // way as the other Try functions.
  try {
    value = Currency::FromDouble(v);
  } catch (const Exception &) {
    return false;
  }
  return true;
}

Currency StrToCurr(const QString &s, const TFormatSettings &fs)
{
  Currency c;
  if (!TryStrToCurr(s, c, fs))
    ZEF_RAISE(EConvertError, QStringLiteral("'%1' is not a valid floating point value").arg(s));
  return c;
}

QString FloatToStr(long double value, const TFormatSettings &fs)
{
  // NaN and the infinities are dealt with first, as printf would spell them differently and the
  // steps below expect digits.
  if (std::isnan(value))
    return QStringLiteral("NAN");
  if (std::isinf(value))
    return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  char buf[64];
  // Fifteen significant digits hide binary rounding noise, and the g format drops trailing zeros,
  // so 0.1 prints as 0.1.
  std::snprintf(buf, sizeof buf, "%.15Lg", value);
  QString s = QString::fromLatin1(buf);
  const qsizetype e = s.indexOf(u'e');
  // Rewrites the C exponent in a shorter form: "1e+20" becomes "1E20" and "1e-07" becomes "1E-7".
  // The zero stripping leaves at least one digit.
  if (e >= 0) {
    QString mant = s.left(e);
    QString exp = s.mid(e + 1);
    const bool neg = exp.startsWith(u'-');
    if (exp.startsWith(u'+') || exp.startsWith(u'-'))
      exp.remove(0, 1);
    while (exp.size() > 1 && exp.startsWith(u'0'))
      exp.remove(0, 1);
    s = mant + QStringLiteral("E") + (neg ? QStringLiteral("-") : QString()) + exp;
  }
  s.replace(u'.', fs.DecimalSeparator);
  // Negative zero would otherwise keep its sign.
  if (s == QStringLiteral("-0"))
    s = QStringLiteral("0");
  return s;
}

QString CurrToStr(Currency value, const TFormatSettings &fs)
{
  return value.ToString(fs.DecimalSeparator);
}

// ---- dates ------------------------------------------------------------------------

QString FormatDateTime(const QString &format, TDateTime dt, const TFormatSettings &fs)
{
  // Walks through the format once, replacing each run of a field letter, in either case, by its
  // value. The codes "ddddd", "dddddd", "c" and "t" expand through formats held in `fs` by calling
  // back into this function, so those formats must not contain a code that leads to themselves, or
  // the recursion would not end.
  int y, mo, d, h, mi, sec, ms;
  DecodeDate(dt, y, mo, d);
  DecodeTime(dt, h, mi, sec, ms);
  // Qt counts Monday as 1 and Sunday as 7; the remainder moves Sunday to 0, so the day name lists
  // in `fs` have to start with Sunday.
  const int dow = dt.ToQDate().dayOfWeek() % 7; // 0 = Sunday
  QString out;
  const qsizetype n = format.size();
  // Decides whether "m" means minutes or months. It is set by an hour field and survives
  // separators, so in "hh:mm" the second field is minutes, while in "yyyy-mm" it is the month.
  bool lastWasHour = false;
  // Has to be known before the loop, since the marker usually stands after the hour it affects.
  bool hasAmPm = format.contains(QStringLiteral("am/pm"), Qt::CaseInsensitive);
  auto two = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
  for (qsizetype i = 0; i < n;) {
    const QChar c = format[i];
    auto run = [&](QChar ch) {
      qsizetype k = i;
      while (k < n && format[k].toLower() == ch.toLower())
        ++k;
      return k - i;
    };
    if (c == u'\'' || c == u'"') {
      // Quoted text is copied unchanged. Without a closing quote the rest of the format is taken,
      // and i = n + 1 then ends the loop.
      const qsizetype end = format.indexOf(c, i + 1);
      const qsizetype stop = end < 0 ? n : end;
      out += format.mid(i + 1, stop - i - 1);
      i = stop + 1;
      continue;
    }
    const QChar lc = c.toLower();
    if (lc == u'y') {
      const qsizetype r = run(c);
      // "y" and "yy" both give two digits, 2024 as "24"; three or more letters give at least four
      // digits.
      out += r <= 2 ? two(y % 100) : QString::number(y).rightJustified(4, u'0');
      i += r;
      lastWasHour = false;
    } else if (lc == u'm') {
      const qsizetype r = run(c);
      // Three or more letters mean a month name even directly after an hour.
      if (lastWasHour && r <= 2)
        out += r == 1 ? QString::number(mi) : two(mi);
      else if (r == 1)
        out += QString::number(mo);
      else if (r == 2)
        out += two(mo);
      else if (r == 3)
        out += fs.ShortMonthNames.value(mo - 1);
      else
        out += fs.LongMonthNames.value(mo - 1);
      i += r;
      lastWasHour = false;
    } else if (lc == u'd') {
      const qsizetype r = run(c);
      if (r == 1)
        out += QString::number(d);
      else if (r == 2)
        out += two(d);
      else if (r == 3)
        out += fs.ShortDayNames.value(dow);
      else if (r == 4)
        out += fs.LongDayNames.value(dow);
      else if (r == 5)
        out += FormatDateTime(fs.ShortDateFormat, dt, fs);
      else
        out += FormatDateTime(fs.LongDateFormat, dt, fs);
      i += r;
      lastWasHour = false;
    } else if (lc == u'h') {
      const qsizetype r = run(c);
      int hh = h;
      if (hasAmPm) {
        // On the 12-hour clock 0 becomes 12 and 13 becomes 1.
        hh = h % 12;
        if (hh == 0)
          hh = 12;
      }
      out += r == 1 ? QString::number(hh) : two(hh);
      i += r;
      lastWasHour = true;
    } else if (lc == u'n') {
      const qsizetype r = run(c);
      out += r == 1 ? QString::number(mi) : two(mi);
      i += r;
      lastWasHour = false;
    } else if (lc == u's') {
      const qsizetype r = run(c);
      out += r == 1 ? QString::number(sec) : two(sec);
      i += r;
      lastWasHour = false;
    } else if (lc == u'z') {
      const qsizetype r = run(c);
      out += r == 1 ? QString::number(ms) : QString::number(ms).rightJustified(3, u'0');
      i += r;
    } else if (lc == u'a' && format.mid(i, 5).compare(QStringLiteral("am/pm"), Qt::CaseInsensitive) == 0) {
      // Noon already counts as PM. An "a" that does not begin "am/pm" is copied as ordinary text.
      out += h < 12 ? fs.TimeAMString : fs.TimePMString;
      i += 5;
    } else if (lc == u'c' ) {
      out += DateTimeToStr(dt, fs);
      ++i;
    } else if (lc == u't') {
      const qsizetype r = run(c);
      out += FormatDateTime(r >= 2 ? fs.LongTimeFormat : fs.ShortTimeFormat, dt, fs);
      i += r;
    } else if (c == u'/') {
      // "/" and ":" are placeholders for the configured separators; to print them literally they
      // must be quoted. Other punctuation, such as "-" or ".", is copied as it is.
      out += fs.DateSeparator;
      ++i;
    } else if (c == u':') {
      out += fs.TimeSeparator;
      ++i;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

QString DateToStr(TDateTime dt, const TFormatSettings &fs)
{
  return FormatDateTime(fs.ShortDateFormat, dt, fs);
}

QString TimeToStr(TDateTime dt, const TFormatSettings &fs)
{
  return FormatDateTime(fs.LongTimeFormat, dt, fs);
}

QString DateTimeToStr(TDateTime dt, const TFormatSettings &fs)
{
  QString s = DateToStr(dt, fs);
  // At exactly midnight only the date is printed; TryStrToDateTime accepts such text without a
  // time.
  if (dt.TimePart() != 0.0)
    s += u' ' + TimeToStr(dt, fs);
  return s;
}

namespace {

// The order of year, month and day in a short date format ("ymd", "dmy", "mdy").
QString dateOrder(const QString &fmt)
{
  // Notes the first appearance of each letter, so "dd.mm.yyyy" gives "dmy". A format lacking one
  // of the three falls back to "ymd", which guarantees scanDate three positions to index.
  QString order;
  for (const QChar c : fmt) {
    const QChar l = c.toLower();
    if ((l == u'y' || l == u'm' || l == u'd') && !order.contains(l))
      order += l;
  }
  return order.size() == 3 ? order : QStringLiteral("ymd");
}

// Reads at most nine digits, which keeps `value` within an int; a tenth digit stays unread for the
// caller to trip over. The digit count is returned because "05" and "2005" as years, or "5" and
// "005" as fractions, mean different things.
bool scanNumber(const QString &s, qsizetype &i, int &value, int &digits)
{
  value = 0;
  digits = 0;
  while (i < s.size() && s[i].unicode() >= '0' && s[i].unicode() <= '9' && digits < 9) {
    value = value * 10 + (s[i].unicode() - '0');
    ++digits;
    ++i;
  }
  return digits > 0;
}

// Reads two or three numbers and assigns them by the order in ShortDateFormat. `i` moves even on
// failure, so a caller that wants to try something else must restore it.
bool scanDate(const QString &s, qsizetype &i, TDateTime &out, const TFormatSettings &fs)
{
  int parts[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int count = 0;
  while (count < 3) {
    if (!scanNumber(s, i, parts[count], digits[count]))
      break;
    ++count;
    // A separator after the last number is consumed too, so with '.' as separator "2024.12.31." is
    // read whole.
    if (i < s.size() && s[i] == fs.DateSeparator) {
      ++i;
    } else {
      break;
    }
  }
  // A single number is no date. This is also what lets TryStrToDateTime go on to read "14:30" as a
  // time.
  if (count < 2)
    return false;
  const QString order = dateOrder(fs.ShortDateFormat);
  int y = 0, m = 0, d = 0;
  bool yearGiven = true;
  if (count == 3) {
    for (int k = 0; k < 3; ++k) {
      if (order[k] == u'y')
        y = parts[k];
      else if (order[k] == u'm')
        m = parts[k];
      else
        d = parts[k];
    }
    // Places a year of one or two digits in the hundred years starting at the current year minus
    // the window. With 2024 and a window of 50 the start is 1974: "80" becomes 1980, while "30"
    // first becomes 1930 and then moves to 2030. With a window of 0 the current century is used.
    if (digits[order.indexOf(u'y')] <= 2) {
      const int now = QDate::currentDate().year();
      int century = now - fs.TwoDigitYearCenturyWindow;
      y += (century / 100) * 100;
      if (fs.TwoDigitYearCenturyWindow > 0 && y < century)
        y += 100;
    }
  } else {
    yearGiven = false;
    // Without a year the two numbers follow the format's order of month and day: under "dmy",
    // "5.3" is 5 March of the current year.
    QString md = order;
    md.remove(u'y');
    int k = 0;
    for (const QChar c : md)
      (c == u'm' ? m : d) = parts[k++];
    y = QDate::currentDate().year();
  }
  (void)yearGiven;
  return TryEncodeDate(y, m, d, out);
}

// Reads hours and minutes, then optional seconds, fraction and AM or PM marker. The numbers are
// not range-checked here but handed to TryEncodeTime, whose answer is the result.
bool scanTime(const QString &s, qsizetype &i, TDateTime &out, const TFormatSettings &fs)
{
  int h = 0, mi = 0, sec = 0, ms = 0, dg = 0;
  if (!scanNumber(s, i, h, dg))
    return false;
  if (i < s.size() && s[i] == fs.TimeSeparator) {
    ++i;
    if (!scanNumber(s, i, mi, dg))
      return false;
    if (i < s.size() && s[i] == fs.TimeSeparator) {
      ++i;
      if (!scanNumber(s, i, sec, dg))
        return false;
      if (i < s.size() && (s[i] == u'.' || s[i] == fs.DecimalSeparator)) {
        ++i;
        if (!scanNumber(s, i, ms, dg))
          return false;
        // Scales the fraction to milliseconds by its digit count: ".5" becomes 500, and ".1234" is
        // cut to 123.
        while (dg > 3) {
          ms /= 10;
          --dg;
        }
        while (dg < 3) {
          ms *= 10;
          ++dg;
        }
      }
    }
  } else {
    return false; // a lone number is no time
  }
  while (i < s.size() && s[i] == u' ')
    ++i;
  const QString rest = s.mid(i);
  if (rest.startsWith(fs.TimeAMString, Qt::CaseInsensitive) || rest.startsWith(QStringLiteral("AM"), Qt::CaseInsensitive)) {
    // 12 AM is hour 0, whereas 12 PM stays 12. Hours above 12 with a PM marker are left alone, so
    // "14:00 PM" is still 14.
    if (h == 12)
      h = 0;
    i += rest.startsWith(fs.TimeAMString, Qt::CaseInsensitive) ? fs.TimeAMString.size() : 2;
  } else if (rest.startsWith(fs.TimePMString, Qt::CaseInsensitive) || rest.startsWith(QStringLiteral("PM"), Qt::CaseInsensitive)) {
    if (h < 12)
      h += 12;
    i += rest.startsWith(fs.TimePMString, Qt::CaseInsensitive) ? fs.TimePMString.size() : 2;
  }
  return TryEncodeTime(h, mi, sec, ms, out);
}

void skipBlanks(const QString &s, qsizetype &i)
{
  while (i < s.size() && s[i] == u' ')
    ++i;
}

} // namespace

bool TryStrToDate(const QString &s, TDateTime &value, const TFormatSettings &fs)
{
  qsizetype i = 0;
  skipBlanks(s, i);
  TDateTime d;
  if (!scanDate(s, i, d, fs))
    return false;
  skipBlanks(s, i);
  // The whole text has to be used up, so a date followed by a time is refused here. `value` stays
  // untouched on failure.
  if (i != s.size())
    return false;
  value = d;
  return true;
}

bool TryStrToTime(const QString &s, TDateTime &value, const TFormatSettings &fs)
{
  qsizetype i = 0;
  skipBlanks(s, i);
  TDateTime t;
  if (!scanTime(s, i, t, fs))
    return false;
  skipBlanks(s, i);
  if (i != s.size())
    return false;
  value = t;
  return true;
}

// Accepts a date, a time, or a date followed by a time. The date is tried first, and after a
// failed attempt the index goes back to the start, as scanDate may have consumed digits that
// belong to the time.
bool TryStrToDateTime(const QString &s, TDateTime &value, const TFormatSettings &fs)
{
  qsizetype i = 0;
  skipBlanks(s, i);
  TDateTime d, t;
  const qsizetype start = i;
  if (!scanDate(s, i, d, fs)) {
    i = start;
    if (!scanTime(s, i, t, fs))
      return false;
    skipBlanks(s, i);
    if (i != s.size())
      return false;
    value = t;
    return true;
  }
  skipBlanks(s, i);
  if (i < s.size()) {
    if (!scanTime(s, i, t, fs))
      return false;
    skipBlanks(s, i);
    if (i != s.size())
      return false;
  }
  // In a negative TDateTime the fraction still counts forward within the day, so it is subtracted:
  // day -1 at 06:00 is -1.25, not -0.75.
  const double day = d.Value();
  value = TDateTime(day < 0 ? day - t.Value() : day + t.Value());
  return true;
}

TDateTime StrToDateTime(const QString &s, const TFormatSettings &fs)
{
  TDateTime v;
  if (!TryStrToDateTime(s, v, fs))
    ZEF_RAISE(EConvertError, QStringLiteral("'%1' is not a valid date and time").arg(s));
  return v;
}

TDateTime StrToDate(const QString &s, const TFormatSettings &fs)
{
  TDateTime v;
  if (!TryStrToDate(s, v, fs))
    ZEF_RAISE(EConvertError, QStringLiteral("'%1' is not a valid date").arg(s));
  return v;
}

// ---- Booleans ---------------------------------------------------------------------

QString BoolToStr(bool b)
{
  return b ? QStringLiteral("True") : QStringLiteral("False");
}

bool TryStrToBool(const QString &s, bool &value)
{
  const QString t = s.trimmed();
  if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) {
    value = true;
    return true;
  }
  if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) {
    value = false;
    return true;
  }
  // Any number is accepted after the two words: "0" is false, and "1" or "-1" is true.
  long double f;
  if (TryStrToFloat(t, f)) {
    value = f != 0;
    return true;
  }
  return false;
}

bool StrToBoolDef(const QString &s, bool def)
{
  bool v;
  return TryStrToBool(s, v) ? v : def;
}

} // namespace zef
