#include "rate.h"

#include <cmath>
#include <limits>

namespace {

int64_t Pow10(int AExp)
{
  int64_t p = 1;
  for (int i = 0; i < AExp; ++i)
    p *= 10;
  return p;
}

// AValue / ADivisor, a half to the even neighbour.
int64_t DivideHalfEven(__int128 AValue, __int128 ADivisor)
{
  const bool negative = (AValue < 0) != (ADivisor < 0);
  __int128 n = AValue < 0 ? -AValue : AValue;
  const __int128 d = ADivisor < 0 ? -ADivisor : ADivisor;
  __int128 q = n / d;
  const __int128 r = n % d;
  if (2 * r > d || (2 * r == d && (q % 2) != 0))
    ++q;
  return int64_t(negative ? -q : q);
}

} // namespace

std::optional<TRate> TRate::Parse(QStringView AText)
{
  const QStringView text = AText.trimmed();
  qsizetype i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
    negative = text[i] == u'-';
    ++i;
  }
  __int128 mantissa = 0;
  int decimals = 0, digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const QChar ch = text[i];
    if (ch == u',' || ch == u'.') {
      if (point)
        return std::nullopt;
      point = true;
    } else if (ch.isDigit() && ch.unicode() < 128) {
      if (++digits > 30)
        return std::nullopt;
      mantissa = mantissa * 10 + (ch.unicode() - '0');
      if (point)
        ++decimals;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0)
    return std::nullopt;
  __int128 raw;
  if (decimals <= Decimals) {
    raw = mantissa;
    for (int k = decimals; k < Decimals; ++k)
      raw *= 10;
  } else {
    __int128 div = 1;
    for (int k = Decimals; k < decimals; ++k)
      div *= 10;
    raw = DivideHalfEven(mantissa, div);
  }
  if (raw > std::numeric_limits<int64_t>::max())
    return std::nullopt;
  return FromRaw(negative ? -int64_t(raw) : int64_t(raw));
}

TRate TRate::FromVariant(const zef::Variant &AValue)
{
  if (AValue.IsNull() || AValue.IsEmpty())
    return TRate();
  switch (AValue.Type()) {
  case zef::varFMTBcd:
  case zef::varString:
  case zef::varUString: {
    if (const std::optional<TRate> r = Parse(AValue.AsString()))
      return *r;
    break;
  }
  case zef::varCurrency:
    return FromCurrency(AValue.AsCurrency());
  case zef::varSingle:
  case zef::varDouble:
    return FromRaw(int64_t(std::llroundl(AValue.AsExtended() * Scale)));
  default:
    break;
  }
  return FromCurrency(AValue.AsCurrency());
}

zef::Currency TRate::ToCurrency() const
{
  constexpr int64_t step = Scale / zef::Currency::Scale;
  const int64_t a = FRaw < 0 ? -FRaw : FRaw;
  const int64_t q = (a + step / 2) / step;
  return zef::Currency::FromRaw(FRaw < 0 ? -q : q);
}

TRate TRate::RoundedHalfEven(int ADecimals) const
{
  if (ADecimals >= Decimals)
    return *this;
  const int64_t step = Pow10(Decimals - (ADecimals < 0 ? 0 : ADecimals));
  return FromRaw(DivideHalfEven(FRaw, step) * step);
}

QString TRate::ToString() const
{
  const bool negative = FRaw < 0;
  const uint64_t a = negative ? uint64_t(0) - uint64_t(FRaw) : uint64_t(FRaw);
  QString s = QString::number(a / uint64_t(Scale));
  uint64_t frac = a % uint64_t(Scale);
  if (frac != 0) {
    QString f = QStringLiteral("%1").arg(frac, Decimals, 10, QLatin1Char('0'));
    while (f.endsWith(u'0'))
      f.chop(1);
    s += u'.' + f;
  }
  return negative ? u'-' + s : s;
}
