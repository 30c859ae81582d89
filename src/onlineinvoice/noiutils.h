#pragma once
// Value conversions for the online invoice service's XML, the trimming and rounding its
// texts and amounts need, and the exceptions of the client's helpers.

#include "zef/common/sysutils.h"
#include "zef/common/variant.h"
#include "noiexceptions.h"

#include <QString>

// The kinds of VariantToXMLValue.
enum TNOIXMLValueKind : int {
  xvInteger = 1,
  xvBoolean = 2,
  xvDate = 3,
  xvDateTime = 4,
  xvAmount = 5,      // "0.00####"
  xvAmount2 = 6,     // "0.00"
  xvRate = 7,        // "0.00####"
  xvQuantity = 8,    // "0.####"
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
