/*
 * Turns program values into the texts the service's XML expects, and reads tax numbers and
 * timestamps back from text. VariantToXMLValue is the centre: it picks a conversion by kind,
 * checks the variant's type first, and reports a mismatch through raiseFormat. Currency values
 * leave it early for NOIDecimalText, while other numbers are formatted with the shared
 * NOIFormatSettings. The remaining functions hold no state and can be called in any order.
 */
#include "noiutils.h"

#include "invoicedatasimpletypes.h"
#include "invoicedatarate.h"
#include "noi.h"

#include "registers/money/kerekit.h"

#include "zef/common/valueconverters.h"

namespace {

// Does not return, so callers need no branch after it. AText carries %1 for the value and %2 for
// the context.
[[noreturn]] void raiseFormat(const char *AText, const zef::Variant &AValue, const QString &AContext)
{
  QString shown;
  // A value that cannot be shown as text must not hide the real error, so its own conversion
  // exception is swallowed and "?" is shown instead.
  try {
    shown = AValue.AsString();
  } catch (const zef::Exception &) {
    shown = QStringLiteral("?");
  }
  // The two-argument arg() fills both places in one pass, so a "%2" inside the value itself is not
  // replaced.
  ZEF_RAISE(ENAVXMLInvoiceFormatException, QString::fromUtf8(AText).arg(shown, AContext));
}

// Booleans are kept out so that xvInteger refuses them and xvBoolean can treat them separately.
bool isIntegerType(uint16_t AType) { return zef::Variant::IsOrdinalType(AType) && AType != zef::varBoolean; }

bool isDateType(uint16_t AType) { return AType == zef::varDate || AType == zef::varSQLTimeStamp; }

bool isNumberType(uint16_t AType)
{
  return isIntegerType(AType) || zef::Variant::IsFloatType(AType) || AType == zef::varFMTBcd;
}

} // namespace

const zef::TFormatSettings &NOIFormatSettings()
{
  // Built once, on the first call; later calls return a reference to the same object.
  static const zef::TFormatSettings settings = [] {
    zef::TFormatSettings fs = zef::TFormatSettings::Invariant();
    fs.ThousandSeparator = QChar();
    fs.TimeSeparator = u':';
    return fs;
  }();
  return settings;
}

long double NOIRound(long double AValue, int ADecimals) { return Kerekit(ADecimals, kmHalfUp, AValue); }

bool IsEmptyStr(const QString &AValue) { return AValue.isEmpty(); }

QString NOITrim(const QString &AValue)
{
  qsizetype from = 0;
  qsizetype to = AValue.size();
  while (from < to && AValue.at(from).unicode() < 33)
    ++from;
  // The test against from stops a text of nothing but blanks: for three spaces both ends meet at 3
  // and the result is empty.
  while (to > from && AValue.at(to - 1).unicode() < 33)
    --to;
  return AValue.mid(from, to - from);
}

QString NOIAlphaNumeric(const QString &AValue)
{
  QString r;
  for (QChar c : AValue) {
    const char16_t u = c.unicode();
    // Compares against ASCII ranges only, so accented letters are dropped along with punctuation:
    // "12-Á b" becomes "12b".
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
      r += c;
  }
  return r;
}

QString VariantToXMLValue(const zef::Variant &AValue, int AKind, const QString &AContext)
{
  const uint16_t t = AValue.Type();
  switch (AKind) {
  case xvInteger:
    if (!isIntegerType(t))
      raiseFormat("Nem lehet átalakítani \"%1\" értéket egész számmá!\r\n%2", AValue, AContext);
    return QString::number(AValue.AsInt64());
  case xvBoolean:
    if (t == zef::varBoolean)
      return TNOI::BoolToStr(AValue.AsBoolean());
    if (!isIntegerType(t))
      raiseFormat("Nem lehet átalakítani \"%1\" értéket logikai adattipusra!\r\n%2", AValue, AContext);
    // Only positive integers count as true: 1 and 2 do, 0 and -1 do not.
    return TNOI::BoolToStr(AValue.AsInt64() > 0);
  case xvDate:
  case xvDateTime:
    if (!isDateType(t))
      raiseFormat("Nem lehet átalakítani \"%1\" értéket dátummá!\r\n%2", AValue, AContext);
    // The parts in double quotes are literal text, so the fraction is written as .000 whatever the
    // milliseconds of the value.
    return zef::FormatDateTime(AKind == xvDate ? QStringLiteral("yyyy-mm-dd")
                                               : QStringLiteral("yyyy-mm-dd\"T\"hh:nn:ss\".000Z\""),
                               AValue.AsDateTime(), NOIFormatSettings());
  case xvExchangeRate:
  case xvAmount:
  case xvQuantity:
  case xvRate: {
    // Must come before the general number test, because currency takes the exact decimal path and
    // not the floating-point one below.
    if (t == zef::varCurrency)
      return NOIDecimalText(AValue.AsCurrency(), AKind);
    if (!isNumberType(t))
      raiseFormat("Nem lehet átalakítani \"%1\" értéket lebegőpontos számmá!\r\n%2", AValue, AContext);
    static const QString patterns[] = {QStringLiteral("0.00####"), QStringLiteral("0.00"), QStringLiteral("0.00####"),
                                       QStringLiteral("0.####")};
    // The patterns stand in the order of the kinds from xvExchangeRate (5) to xvRate (8), so
    // xvRate takes index 3; reordering either list breaks the match. The value 1.5 gives "1.50" as
    // an amount but "1.5" as a rate.
    return zef::FormatFloat(patterns[AKind - xvExchangeRate], AValue.AsExtended(), NOIFormatSettings());
  }
  case xvPaymentMethod: {
    int64_t ordinal = -1;
    try {
      ordinal = AValue.AsInt64();
    } catch (const zef::Exception &) {
      raiseFormat("Nem lehet átalakítani \"%1\" értéket egész számmá!\r\n%2", AValue, AContext);
    }
    // The range is checked before the cast, so the enum value always has an entry in the code
    // table.
    if (ordinal < 0 || ordinal >= qint64(PaymentMethodCodes().size()))
      raiseFormat("Nem lehet átalakítani \"%1\" értéket egész számmá!\r\n%2", AValue, AContext);
    return NOICode(static_cast<TPaymentMethod>(ordinal));
  }
  case xvCodeDefaulted:
    // Null is tested first, so AsString is reached only for a value that is present.
    if (AValue.IsNull() || NOITrim(AValue.AsString()).isEmpty())
      return QStringLiteral("0000");
    return NOIAlphaNumeric(AValue.AsString());
  case xvCode:
    return NOIAlphaNumeric(AValue.AsString());
  default:
    return AValue.AsString();
  }
}

QString NOIDecimalText(zef::Currency AValue, int AKind)
{
  switch (AKind) {
  case xvAmount:
    return AValue.ToString(2);
  case xvRate:
    return AValue.ToString();
  default: // "0.00####": a four-decimal value is exact in the six-decimal rate form
    return TInvoiceDataRate(AValue).ToXMLText();
  }
}

TNOITaxNumberParts NOISplitTaxNumber(const QString &ATaxNumber)
{
  // Cuts by position and does not look at the separators: indexes 8 and 10 are the hyphens of the
  // written form. "12345678" alone leaves VatCode and CountyCode empty.
  return {ATaxNumber.mid(0, 8), ATaxNumber.mid(9, 1), ATaxNumber.mid(11, 2)};
}

QDateTime NOIParseTimestamp(const QString &AText)
{
  const QString text = AText.trimmed();
  const QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!dt.isValid())
    ZEF_RAISE(zef::EConvertError, QStringLiteral("'%1' is not a valid date and time").arg(text));
  // Changes the clock reading, not the instant: 08:15Z reads 10:15 on a machine at UTC+2.
  return dt.toLocalTime();
}
