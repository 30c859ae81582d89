/*
 * Converts between typed values and the texts used in SQL and XML. The Try readers report a text
 * they cannot read by returning false and leave their output as it was; the raising and defaulting
 * readers are thin layers over them. Date and time readers both go through TryStrToDateTime, and
 * the field functions choose a converter by data type. The decimal precision is one setting shared
 * by the whole process.
 */
#include "feladasutils.h"

#include "zef/common/datetime.h"
#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"

using zef::Currency;
using zef::Variant;

namespace {

// Shared by all callers and changed without a lock, so a change also affects texts other callers
// write afterwards.
int gDecimalPrecision = 4;

[[noreturn]] void conversionError(const QString &AText)
{
  ZEF_RAISE(zef::EConvertError, QStringLiteral("\"%1\" nem alakítható át.").arg(AText));
}

} // namespace

// ---- TFeladasUtils ------------------------------------------------------------------------

QString TFeladasUtils::QuotedSQLStr(const QString &AText, bool AIsEmptyToNull)
{
  // Has to come first: the loop below would produce no literal at all for an empty text, which
  // breaks the statement around it.
  if (AText.isEmpty())
    return AIsEmptyToNull ? QStringLiteral("NULL") : QStringLiteral("''");
  QString out;
  bool open = false;
  for (QChar c : AText) {
    const ushort u = c.unicode();
    // Tab, line feed and carriage return cannot stay inside the quotes here, so the open literal
    // is closed and the character joined by its code. A tab followed by x gives
    // ASCII_CHAR(9)||'x', with no leading || because out is still empty.
    if (u == 9 || u == 10 || u == 13) {
      if (open) {
        out += QStringLiteral("'||");
        open = false;
      } else if (!out.isEmpty())
        out += QStringLiteral("||");
      out += QStringLiteral("ASCII_CHAR(%1)").arg(u);
      continue;
    }
    // Opens a literal at the start of the text or after a control character; consecutive ordinary
    // characters share one pair of quotes.
    if (!open) {
      if (!out.isEmpty())
        out += QStringLiteral("||");
      out += QLatin1Char('\'');
      open = true;
    }
    out += c;
    // A quote is written twice, otherwise it would end the literal early.
    if (c == QLatin1Char('\''))
      out += c;
  }
  if (open)
    out += QLatin1Char('\'');
  return out;
}

QString TFeladasUtils::EncodeVariantToString(const Variant &AValue, bool AQuotedStr, bool ANULLStr, bool ATrim)
{
  const QString raw = AValue.IsNull() || AValue.IsEmpty() ? QString() : AValue.AsString();
  const QString text = ATrim ? raw.trimmed() : raw;
  // A text of blanks counts as empty when ATrim is set. ANULLStr wins over AQuotedStr: with both
  // set the result is NULL, not two quotes.
  if (AValue.IsNull() || text.isEmpty())
    return ANULLStr ? QStringLiteral("NULL") : AQuotedStr ? QStringLiteral("''") : QString();
  // The false is of no effect here, since an empty text has already returned above.
  return AQuotedStr ? QuotedSQLStr(text, false) : text;
}

QString TFeladasUtils::SetVariantToString(const Variant &AValue) { return EncodeVariantToString(AValue, false, false, true); }

Variant TFeladasUtils::GetFirstNotNullItem(const QList<Variant> &AValues)
{
  for (const Variant &v : AValues)
    if (!v.IsNull())
      return v;
  return Variant::Null();
}

QString TFeladasUtils::CheckEmpty(const QString &AText, const QString &ADefault)
{
  // The text comes back trimmed, but the default is returned exactly as given.
  const QString t = AText.trimmed();
  return t.isEmpty() ? ADefault : t;
}

QDate TFeladasUtils::EncodeStrDate(const QString &AValue, QChar ASpearator)
{
  const QStringList parts = AValue.trimmed().split(ASpearator);
  // Parts after the third are ignored, so a closing separator does no harm: "2024.01.05." splits
  // at "." into four parts, the last one empty, and still gives 5 January 2024.
  if (parts.size() >= 3) {
    bool a = false, b = false, c = false;
    const QDate d(parts[0].trimmed().toInt(&a), parts[1].trimmed().toInt(&b), parts[2].trimmed().toInt(&c));
    if (a && b && c && d.isValid())
      return d;
  }
  return QDate::currentDate();
}

Currency TFeladasUtils::EncodeToFloat(const QString &AValue)
{
  const std::optional<Currency> c = Currency::Parse(AValue.trimmed(), u'.');
  return c ? *c : Currency();
}

int TFeladasUtils::StrToBoolNum(const QString &AValue)
{
  bool v = false;
  // A text that cannot be read and one that reads as false both give 0, so the caller cannot tell
  // them apart.
  return TXMLDataUtils::TryStrToBool(AValue.trimmed(), v) && v ? 1 : 0;
}

int TFeladasUtils::CalcPartnerJelleg(const QString &AAdoszamHU, const QString &AAdoszamEU, const QString &AAdoszamO3)
{
  const QString hu = AAdoszamHU.trimmed(), eu = AAdoszamEU.trimmed(), o3 = AAdoszamO3.trimmed();
  if (hu.isEmpty() && eu.isEmpty() && o3.isEmpty())
    return 0;
  // A domestic number decides even when the others are filled in. The prefix is compared in upper
  // case, so an EU number starting with "hu" gives 3 and one starting with "DE" gives 4.
  if (!hu.isEmpty() || eu.left(2).toUpper() == QLatin1String("HU"))
    return 3;
  return 4;
}

// ---- TXMLDataUtils ------------------------------------------------------------------------

QString TXMLDataUtils::BoolToStr(bool AValue) { return AValue ? QStringLiteral("true") : QStringLiteral("false"); }

bool TXMLDataUtils::TryStrToBool(const QString &AText, bool &AValue)
{
  const QString t = AText.trimmed();
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
    AValue = true;
    return true;
  }
  if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
    AValue = false;
    return true;
  }
  // Other texts are tried as a number, and whatever is not zero is true: "1", "-2" and "0.5" are
  // true, "0" is false.
  const std::optional<Currency> n = Currency::Parse(t, u'.');
  if (!n)
    return false;
  AValue = n->Raw() != 0;
  return true;
}

bool TXMLDataUtils::StrToBool(const QString &AText)
{
  bool v = false;
  if (!TryStrToBool(AText, v))
    conversionError(AText);
  return v;
}

bool TXMLDataUtils::StrToBool(const QString &AText, bool ADefault)
{
  bool v = false;
  return TryStrToBool(AText, v) ? v : ADefault;
}

bool TXMLDataUtils::TryStrToInt32(const QString &AText, int32_t &AValue)
{
  // toInt also reports failure when the value does not fit: "2147483648" is refused here, while
  // TryStrToInt64 accepts it.
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  if (ok)
    AValue = v;
  return ok;
}

bool TXMLDataUtils::TryStrToInt64(const QString &AText, int64_t &AValue)
{
  bool ok = false;
  const qlonglong v = AText.trimmed().toLongLong(&ok);
  if (ok)
    AValue = v;
  return ok;
}

int32_t TXMLDataUtils::StrToInt32(const QString &AText)
{
  int32_t v = 0;
  if (!TryStrToInt32(AText, v))
    conversionError(AText);
  return v;
}

int32_t TXMLDataUtils::StrToInt32(const QString &AText, int32_t ADefault)
{
  int32_t v = 0;
  return TryStrToInt32(AText, v) ? v : ADefault;
}

int64_t TXMLDataUtils::StrToInt64(const QString &AText)
{
  int64_t v = 0;
  if (!TryStrToInt64(AText, v))
    conversionError(AText);
  return v;
}

int64_t TXMLDataUtils::StrToInt64(const QString &AText, int64_t ADefault)
{
  int64_t v = 0;
  return TryStrToInt64(AText, v) ? v : ADefault;
}

void TXMLDataUtils::Set_DecimalToStr_Precision_Default(int AMinimum_Precision)
{
  // 3 and 4 both give 4, while 6 stays 6; DecimalToStr then limits it to 4 again when formatting.
  gDecimalPrecision = AMinimum_Precision < 5 ? 4 : AMinimum_Precision;
}

int TXMLDataUtils::DecimalToStr_Precision() { return gDecimalPrecision; }

QString TXMLDataUtils::DecimalToStr(Currency AValue) { return DecimalToStr(AValue, gDecimalPrecision); }

QString TXMLDataUtils::DecimalToStr(Currency AValue, int APrecision)
{
  // The money type holds four decimals: a wider precision adds only zeros, which go.
  QString s = AValue.ToString(std::min(APrecision, 4), u'.');
  // Zeros may go only behind a decimal point, otherwise "100" would shrink to "1". "12.5000"
  // becomes "12.5", and "3.0000" becomes "3." and then "3".
  if (s.contains(QLatin1Char('.'))) {
    while (s.endsWith(QLatin1Char('0')))
      s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
      s.chop(1);
  }
  // Stripping "-0.00" leaves "-0", which would be a second spelling of zero in the files.
  if (s == QLatin1String("-0"))
    s = QStringLiteral("0");
  return s;
}

bool TXMLDataUtils::TryStrToDecimal(const QString &AText, Currency &AValue)
{
  const std::optional<Currency> c = Currency::Parse(AText.trimmed(), u'.');
  if (c)
    AValue = *c;
  return bool(c);
}

Currency TXMLDataUtils::StrToDecimal(const QString &AText)
{
  Currency v;
  if (!TryStrToDecimal(AText, v))
    conversionError(AText);
  return v;
}

Currency TXMLDataUtils::StrToDecimal(const QString &AText, Currency ADefault)
{
  Currency v;
  return TryStrToDecimal(AText, v) ? v : ADefault;
}

QString TXMLDataUtils::DateTimeToStr(const QDateTime &AValue)
{
  // The trailing Z marks the clock as UTC whatever zone the value has. TryStrToDateTime reads it
  // that way, so 10:15 written here comes back as 10:15.
  return AValue.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') +
         AValue.time().toString(QStringLiteral("HH:mm:ss.zzz")) + QLatin1Char('Z');
}

QString TXMLDataUtils::DateToStr(const QDate &AValue) { return AValue.toString(QStringLiteral("yyyy-MM-dd")); }

QString TXMLDataUtils::TimeToStr(const QTime &AValue) { return AValue.toString(QStringLiteral("HH:mm:ss.zzz")); }

bool TXMLDataUtils::TryStrToDateTime(const QString &AText, QDateTime &AValue)
{
  const QString t = AText.trimmed();
  // The length test has to stand before the two index reads, which would otherwise go past the end
  // of a short text.
  if (t.size() < 10 || t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-'))
    return false;
  QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
  if (!d.isValid())
    d = QDateTime::fromString(t, Qt::ISODate);
  if (!d.isValid()) {
    const QDate day = QDate::fromString(t, Qt::ISODate);
    if (day.isValid())
      d = QDateTime(day, QTime(0, 0), Qt::UTC);
  }
  if (!d.isValid())
    return false;
  // A text with an offset changes its clock and perhaps its day: 2024-01-05T01:00:00+02:00 becomes
  // 23:00 on 4 January.
  AValue = d.toUTC();
  return true;
}

bool TXMLDataUtils::TryStrToDate(const QString &AText, QDate &AValue)
{
  QDateTime d;
  if (!TryStrToDateTime(AText, d))
    return false;
  AValue = d.date();
  return true;
}

bool TXMLDataUtils::TryStrToTime(const QString &AText, QTime &AValue)
{
  QDateTime d;
  // The fixed day only supplies the date part that the full reader demands; it is dropped again
  // below.
  if (!TryStrToDateTime(QStringLiteral("2000-01-01T") + AText.trimmed(), d))
    return false;
  AValue = d.time();
  return true;
}

QDateTime TXMLDataUtils::StrToDateTime(const QString &AText)
{
  QDateTime d;
  if (!TryStrToDateTime(AText, d))
    conversionError(AText);
  return d;
}

QDate TXMLDataUtils::StrToDate(const QString &AText)
{
  QDate d;
  if (!TryStrToDate(AText, d))
    conversionError(AText);
  return d;
}

QTime TXMLDataUtils::StrToTime(const QString &AText)
{
  QTime t;
  if (!TryStrToTime(AText, t))
    conversionError(AText);
  return t;
}

QString TXMLDataUtils::StrToXml(const QString &AText)
{
  QString out;
  out.reserve(AText.size());
  for (QChar c : AText) {
    // Going through the source once keeps the ampersand of an inserted entity from being escaped
    // again, which could happen with one replacement after another.
    switch (c.unicode()) {
    case '"': out += QStringLiteral("&quot;"); break;
    case '&': out += QStringLiteral("&amp;"); break;
    case '\'': out += QStringLiteral("&apos;"); break;
    case '<': out += QStringLiteral("&lt;"); break;
    case '>': out += QStringLiteral("&gt;"); break;
    default: out += c;
    }
  }
  return out;
}

QString TXMLDataUtils::GetFieldValue(const zef::TzefField &AField)
{
  using zef::TzefFieldType;
  // Only the text types need escaping, as the other converters produce nothing but letters, digits
  // and plain punctuation. A newly supported type needs a case here and in SetFieldValue, or both
  // raise.
  switch (AField.DataType()) {
  case TzefFieldType::ftString:
  case TzefFieldType::ftMemo: return StrToXml(AField.AsString());
  case TzefFieldType::ftSmallint:
  case TzefFieldType::ftInteger: return Int32ToStr(AField.AsInteger());
  case TzefFieldType::ftBoolean: return BoolToStr(AField.AsBoolean());
  case TzefFieldType::ftFloat:
  case TzefFieldType::ftCurrency: return DecimalToStr(AField.AsCurrency());
  case TzefFieldType::ftDate: return DateToStr(AField.AsDateTime().ToQDate());
  case TzefFieldType::ftTime: return TimeToStr(AField.AsDateTime().ToQTime());
  case TzefFieldType::ftDateTime: return DateTimeToStr(AField.AsDateTime().ToQDateTime());
  default:
    ZEF_RAISE(zef::EZEFException, QStringLiteral("TXMLDataUtils.GetFieldValue - nem lekódolt Field.DataType: TFieldType(%1)")
                                    .arg(int(AField.DataType())));
  }
}

void TXMLDataUtils::SetFieldValue(zef::TzefField &AField, const QString &AValue)
{
  using zef::TzefFieldType;
  const TzefFieldType t = AField.DataType();
  // Text fields take the value unchanged, so an empty text is stored as a text rather than
  // cleared, and no XML entities are decoded here.
  if (t == TzefFieldType::ftString || t == TzefFieldType::ftMemo) {
    AField.SetValue(Variant(AValue));
    return;
  }
  // Blanks do not count as empty: they go on to the parsers, where an integer field raises.
  if (AValue.isEmpty()) {
    AField.Clear();
    return;
  }
  // These readers raise on a text they cannot read, and the field then keeps its former value
  // because SetValue is not reached.
  switch (t) {
  case TzefFieldType::ftSmallint:
  case TzefFieldType::ftInteger: AField.SetValue(Variant(StrToInt32(AValue))); break;
  case TzefFieldType::ftBoolean: AField.SetValue(Variant(StrToBool(AValue))); break;
  case TzefFieldType::ftFloat:
  case TzefFieldType::ftCurrency: AField.SetValue(Variant(StrToDecimal(AValue))); break;
  case TzefFieldType::ftDate: AField.SetValue(Variant(zef::TDateTime::FromQDate(StrToDate(AValue)))); break;
  case TzefFieldType::ftTime: AField.SetValue(Variant(zef::TDateTime::FromQTime(StrToTime(AValue)))); break;
  case TzefFieldType::ftDateTime:
    {
    // The wall clock as written: the texts carry no zone of their own.
    const QDateTime d = StrToDateTime(AValue);
    // Rebuilding from date and time drops the UTC mark, so a later conversion to local time cannot
    // move the hours.
    AField.SetValue(Variant(zef::TDateTime::FromQDateTime(QDateTime(d.date(), d.time()))));
  }
    break;
  default:
    ZEF_RAISE(zef::EZEFException, QStringLiteral("TXMLDataUtils.SetFieldValue - nem lekódolt Field.DataType: TFieldType(%1)")
                                    .arg(int(t)));
  }
}

QString TXMLDataUtils::GetFieldXMLElement(const zef::TzefField &AField, bool AShowEmpty)
{
  const QString name = AField.FieldName();
  // With AShowEmpty a null becomes a self-closing element, while an empty text that is not null
  // gets an opening and a closing tag, which keeps the two apart.
  if (AField.IsNull())
    return AShowEmpty ? QStringLiteral("<") + name + QStringLiteral("/>") : QString();
  return QStringLiteral("<") + name + QLatin1Char('>') + GetFieldValue(AField) + QStringLiteral("</") + name + QLatin1Char('>');
}
