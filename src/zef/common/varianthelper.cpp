#include "varianthelper.h"

#include "sysutils.h"
#include "zefexception.h"

#include <limits>

namespace zef {

namespace {

// The text of a value; false where the value has none (arrays, other kinds the text
// conversion refuses), so the callers can fall back instead of raising.
bool textOf(const Variant &v, QString &out)
{
  if (v.IsArray())
    return false;
  try {
    out = v.AsString();
    return true;
  } catch (const EVariantError &) {
    return false;
  }
}

} // namespace

bool TVariantHelper::IsNumeric(const Variant &AValue)
{
  if (AValue.IsNumeric())
    return true;
  QString s;
  int64_t i;
  return textOf(AValue, s) && TryStrToInt64(s, i);
}

bool TVariantHelper::IsNullOrEmpty(const Variant &AValue, bool AStrict)
{
  // The tagged value holds no interface references and no custom kind that reports
  // itself clear, so Empty and Null are the only "unassigned" states.
  if (AValue.IsEmpty() || AValue.IsNull())
    return true;
  if (!AStrict && AValue.IsStr())
    return AValue.AsString().isEmpty();
  return false;
}

bool TVariantHelper::HasValue(const Variant &AValue)
{
  if (AValue.IsNull() || AValue.IsEmpty())
    return false;
  if (!AllowEmptyString && AValue.IsStr())
    return !AValue.AsString().isEmpty();
  return true;
}

bool TVariantHelper::Equals(const Variant &AValue, const Variant &AOther)
{
  try {
    return Variant::Equal(AValue, AOther);
  } catch (const Exception &) {
    return false;
  }
}

bool TVariantHelper::SameValue(const Variant &AValue, const Variant &AOther)
{
  // Incomparable values (a word against a number) are not the same value; no helper but
  // AsInteger may raise.
  try {
    return Variant::SameValue(AValue, AOther);
  } catch (const Exception &) {
    return false;
  }
}

Variant TVariantHelper::NullIf(const Variant &AValue, const Variant &AOther)
{
  return SameValue(AValue, AOther) ? Variant::Null() : AValue;
}

Variant TVariantHelper::IfNull(const Variant &AValue, const Variant &AReplace)
{
  return AValue.IsNull() ? AReplace : AValue;
}

Variant TVariantHelper::IfNullOrEmpty(const Variant &AValue, const Variant &AReplace, bool AStrict)
{
  return IsNullOrEmpty(AValue, AStrict) ? AReplace : AValue;
}

QString TVariantHelper::ToString(const Variant &AValue, const QString &ADefault)
{
  if (AValue.IsNull())
    return ADefault;
  QString s;
  return textOf(AValue, s) ? s : ADefault;
}

int32_t TVariantHelper::ToInteger(const Variant &AValue, int32_t ADefault)
{
  if (AValue.IsOrdinal()) {
    // An unsigned 64-bit value above the signed range cannot be read as Int64; it is
    // out of range either way.
    if (AValue.Type() == varUInt64) {
      if (AValue.AsUInt64() <= uint64_t(std::numeric_limits<int32_t>::max()))
        return static_cast<int32_t>(AValue.AsUInt64());
    } else {
      const int64_t v = AValue.AsInt64();
      if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
        return static_cast<int32_t>(v);
    }
  }
  QString s;
  int32_t v;
  if (textOf(AValue, s) && TryStrToInt(s, v))
    return v;
  return ADefault;
}

int64_t TVariantHelper::ToInt64(const Variant &AValue, int64_t ADefault)
{
  if (AValue.IsOrdinal()) {
    try {
      return AValue.AsInt64();
    } catch (const EVariantError &) {
      return ADefault; // an unsigned value beyond the signed range
    }
  }
  QString s;
  int64_t v;
  if (textOf(AValue, s) && TryStrToInt64(s, v))
    return v;
  return ADefault;
}

int32_t TVariantHelper::AsInteger(const Variant &AValue)
{
  return IsNumeric(AValue) ? AValue.AsInteger() : 0;
}

long double TVariantHelper::ToFloat(const Variant &AValue, long double ADefault)
{
  if (AValue.IsNumeric())
    return AValue.AsExtended();
  QString s;
  long double v;
  if (textOf(AValue, s) && TryStrToFloat(s, v, FormatSettings()))
    return v;
  return ADefault;
}

Currency TVariantHelper::ToCurrency(const Variant &AValue, Currency ADefault)
{
  if (AValue.IsNumeric()) {
    try {
      return AValue.AsCurrency();
    } catch (const Exception &) {
      return ADefault; // a floating value beyond the currency range
    }
  }
  QString s;
  Currency v;
  if (textOf(AValue, s) && TryStrToCurr(s, v, FormatSettings()))
    return v;
  return ADefault;
}

TDateTime TVariantHelper::ToDateTime(const Variant &AValue, TDateTime ADefault)
{
  if (AValue.Type() == varDate)
    return AValue.AsDateTime();
  QString s;
  if (!textOf(AValue, s))
    return ADefault;
  // "2024. 02. 27." reads like "2024.02.27.": users and old exports put a blank after
  // each separator.
  s.remove(u' ');
  TDateTime v;
  if (TryStrToDateTime(s, v, FormatSettings()))
    return v;
  return ADefault;
}

bool TVariantHelper::ToBoolean(const Variant &AValue, bool ADefault)
{
  if (AValue.Type() == varBoolean)
    return AValue.AsBoolean();
  if (AValue.IsStr()) {
    const QString s = AValue.AsString();
    if (TrueStrings.contains(s, Qt::CaseInsensitive))
      return true;
    if (FalseStrings.contains(s, Qt::CaseInsensitive))
      return false;
    return ADefault;
  }
  if (AValue.IsNumeric())
    return AValue.AsExtended() != 0;
  QString s;
  if (!textOf(AValue, s))
    return ADefault;
  return StrToBoolDef(s, ADefault);
}

Variant StrToVariant(const QString &AText)
{
  return AText.isEmpty() ? Variant::Null() : Variant(AText);
}

uint16_t VarTypeFromName(const QString &AName)
{
  const QString upper = AName.toUpper();
  if (upper == QLatin1String("STRING"))
    return varString;
  if (upper == QLatin1String("UNICODESTRING"))
    return varUString;
  if (upper == QLatin1String("ANY"))
    return varAny;
  static const char *const names[] = {"Empty", "Null", "Smallint", "Integer", "Single", "Double", "Currency",
                                      "Date", "OleStr", "Dispatch", "Error", "Boolean", "Variant", "Unknown",
                                      "Decimal", "$0F", "ShortInt", "Byte", "Word", "LongWord", "Int64",
                                      "UInt64"};
  for (uint16_t i = 0; i < sizeof(names) / sizeof(names[0]); ++i)
    if (AName.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
      return i;
  return 0xFFFF;
}

bool IsStringVarType(uint16_t AType)
{
  return AType == varStrArg || AType == varUStrArg || AType == varString || AType == varUString;
}

} // namespace zef
