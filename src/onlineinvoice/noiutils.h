#pragma once
// Value conversions for the online invoice service's XML, the trimming and rounding its
// texts and amounts need, and the exceptions of the client's helpers.

#include "zef/common/sysutils.h"
#include "zef/common/currency.h"
#include "zef/common/variant.h"
#include "noiexceptions.h"

#include <QDateTime>
#include <QString>

// The kinds of VariantToXMLValue.
enum TNOIXMLValueKind : int {
  xvInteger = 1,
  xvBoolean = 2,
  xvDate = 3,
  xvDateTime = 4,
  xvExchangeRate = 5, // "0.00####"
  xvAmount = 6,       // "0.00"
  xvQuantity = 7,     // "0.00####"
  xvRate = 8,         // "0.####"
  xvPaymentMethod = 9,
  xvCodeDefaulted = 10, // "0000" when empty
  xvCode = 11,
};

// Decimal point, no thousands separator: every number that goes to or comes from the
// service's XML.
const zef::TFormatSettings &NOIFormatSettings();

// Halves away from zero, through the program's one rounding routine.
long double NOIRound(long double AValue, int ADecimals);
bool IsEmptyStr(const QString &AValue);
// Strips every character below code 33 from both ends.
QString NOITrim(const QString &AValue);
// The XML text of a value by its kind; AContext names the value in the error text.
QString VariantToXMLValue(const zef::Variant &AValue, int AKind, const QString &AContext);
// Only the characters 0-9, A-Z and a-z of a text, in order.
QString NOIAlphaNumeric(const QString &AValue);
// The number kinds (xvExchangeRate … xvRate) of a four-decimal value, exactly: no
// detour through floating point, so the invoice writer and the value conversion give
// the same text for the same amount.
QString NOIDecimalText(zef::Currency AValue, int AKind);

// An XML date-time text with its zone designator ("2024-07-01T08:15:00.000Z") as the
// local instant; raises EConvertError for any other text.
QDateTime NOIParseTimestamp(const QString &AText);

// The pieces of a Hungarian tax number in its written form "12345678-2-42": characters
// 1-8 (the taxpayer id, which is also what user/taxNumber and the taxpayer query send),
// 10 and 12-13. A short text gives the pieces it has.
struct TNOITaxNumberParts
{
  QString TaxpayerId, VatCode, CountyCode;
};
TNOITaxNumberParts NOISplitTaxNumber(const QString &ATaxNumber);
