/*
 * Translates enumeration values to the code and reason texts of the invoice XML, and code texts
 * back to values. It all rests on constant tables in which a text's position equals the ordinal of
 * its enumerator. Two templates do the work, CodeOf by indexing a table and EnumOf by searching
 * one, and the public functions only pair an enumeration type with its table and, when reading,
 * with a fallback. The tables are never modified, so the functions share no changing state and can
 * be called in any order.
 */
#include "invoicedatasimpletypes.h"

#include "noi.h"

#include <iterator>

namespace {

// Position is the only link between these tables and the enumerations in the header. An enumerator
// inserted, removed or moved there needs the same change here, otherwise the values after it
// silently travel under a neighbour's code. The length is deduced from the initializer, so a
// missing entry is not a compile error.
constexpr const char *kVatExemptionCodes[] = {"", "AAM", "TAM", "KBAET", "KBAUK", "EAM", "NAM", "UNKNOWN"};
constexpr const char *kVatOutOfScopeCodes[] = {"", "ATK", "EUFAD37", "EUFADE", "EUE", "HO", "UNKNOWN"};
constexpr const char *kVatAmountMismatchCodes[] = {"", "REFUNDABLE_VAT", "NONREFUNDABLE_VAT", "UNKNOWN"};
constexpr const char *kMarginSchemeCodes[] = {"", "TRAVEL_AGENCY", "SECOND_HAND", "ARTWORK", "ANTIQUES"};
constexpr const char *kIncorporationCodes[] = {"ORGANIZATION", "SELF_EMPLOYED", "TAXABLE_PERSON"};
constexpr const char *kCustomerVatStatusCodes[] = {"DOMESTIC", "OTHER", "PRIVATE_PERSON"};
constexpr const char *kTaxPayerAddressKindCodes[] = {"HQ", "SITE", "BRANCH"};
constexpr const char *kInvoiceOperationCodes[] = {"CREATE", "MODIFY", "STORNO"};
constexpr const char *kInvoiceDirectionCodes[] = {"OUTBOUND", "INBOUND"};
constexpr const char *kInvoiceAppearanceCodes[] = {"PAPER", "ELECTRONIC", "EDI", "UNKNOWN"};
constexpr const char *kInvoiceCategoryCodes[] = {"NORMAL", "SIMPLIFIED", "AGGREGATE"};
constexpr const char *kLineNatureIndicatorCodes[] = {"PRODUCT", "SERVICE", "OTHER"};
constexpr const char *kLineOperationCodes[] = {"CREATE", "MODIFY"};
constexpr const char *kPaymentMethodCodes[] = {"TRANSFER", "CASH", "CARD", "VOUCHER", "OTHER"};
constexpr const char *kProductCodeCategoryCodes[] = {"VTSZ", "SZJ", "KN", "AHK", "CSK",
                                                     "KT",   "EJ",  "TESZOR", "OWN", "OTHER"};
constexpr const char *kProductFeeMeasuringUnitCodes[] = {"DARAB", "KG"};
constexpr const char *kProductFeeOperationCodes[] = {"REFUND", "DEPOSIT"};
constexpr const char *kProductStreamCodes[] = {"BATTERY", "PACKAGING", "OTHER_PETROL", "ELECTRONIC", "TIRE",
                                               "COMMERCIAL", "PLASTIC", "OTHER_CHEMICAL", "PAPER"};
constexpr const char *kTakeoverCodes[] = {"01",    "02_aa", "02_ab", "02_b",  "02_c",  "02_d",
                                          "02_ea", "02_eb", "02_fa", "02_fb", "02_ga", "02_gb"};
// "OWN" at ordinal 15 is also the value StrToUnitOfMeasure falls back to. The XML writer adds the
// free-text unit name only for this ordinal.
constexpr const char *kUnitOfMeasureCodes[] = {"PIECE", "KILOGRAM", "TON", "KWH", "DAY", "HOUR",
                                               "MINUTE", "MONTH", "LITER", "KILOMETER", "CUBIC_METER",
                                               "METER", "LINEAR_METER", "CARTON", "PACK", "OWN"};

// The reason texts by ordinal; the last exemption text also serves the "unknown" cases of
// the other two tables.
const char *const kVatExemptionReasons[] = {
    "",
    "Alanyi adómentes",
    "„tárgyi adómentes” ill. a tevékenység közérdekű vagy speciális jellegére tekintettel adómentes",
    "adómentes Közösségen belüli termékértékesítés, új közlekedési eszköz nélkül",
    "adómentes Közösségen belüli új közlekedési eszköz értékesítés",
    "adómentes termékértékesítés a Közösség területén kívülre (termékexport harmadik országba)",
    "egyéb nemzetközi ügyletekhez kapcsolódó jogcímen megállapított adómentesség",
    "3.0 előtti számlára hivatkozó, illetve előzmény nélküli módosító és sztornó számlák esetén használható, "
    "ha nem megállapítható az érték.",
};
// The last entry borrows element 7 of the exemption table, so that table has to stay above this
// one, and a reason added to it before the last position means adjusting the index here and in the
// mismatch table.
const char *const kVatOutOfScopeReasons[] = {
    "",
    "Áfa tárgyi hatályán kívül",
    "Áfa tv. 37. §-a alapján másik tagállamban teljesített, fordítottan adózó ügylet",
    "Másik tagállamban teljesített, nem az Áfa tv. 37. §-a alá tartozó, fordítottan adózó ügylet",
    "Másik tagállamban teljesített, nem fordítottan adózó ügylet",
    "Harmadik országban teljesített ügylet",
    kVatExemptionReasons[7],
};
// Ordinals 1 and 2 differ only in whether the invoice's recipient has to reimburse the tax, so
// swapping them would reverse the statement made.
const char *const kVatAmountMismatchReasons[] = {
    "",
    "az áfa felszámítása a 11. vagy 14. § alapján történt és az áfát a számla címzettjének meg kell térítenie",
    "az áfa felszámítása a 11. vagy 14. § alapján történt és az áfát a számla címzettjének nem kell megtérítenie",
    kVatExemptionReasons[7],
};

// The table length N is deduced from the argument, so the bound check always fits the table passed
// in. Nothing ties E to a particular table, though: pairing a value with another enumeration's
// table compiles and gives wrong texts.
template <class E, size_t N>
QString CodeOf(const char *const (&table)[N], E v)
{
  const auto i = static_cast<size_t>(v);
  // An ordinal beyond the table, possible after a cast from a number, gives an empty text instead
  // of reading past the end. The XML writer's Text then leaves the element out. The bytes are
  // decoded as UTF-8 because the reason texts contain accented letters.
  return i < N ? QString::fromUtf8(table[i]) : QString();
}

// Inverse of CodeOf. The position found becomes the ordinal: "HOUR" stands at index 5 of the unit
// table and gives umHour.
template <class E, size_t N>
E EnumOf(const char *const (&table)[N], const QString &s, E fallback)
{
  const int i = TNOI::IndexOfText(s, table, int(N));
  // A negative index means no match. The caller gets the fallback with no sign that the text was
  // unknown, so it can't be told apart from a text that really names that value.
  return i < 0 ? fallback : static_cast<E>(i);
}

} // namespace

// The spans refer to the static tables themselves, without copying, so they stay valid for the
// whole run. Their size is the number of codes, including the empty first entry where a table has
// one.
std::span<const char *const> VatExemptionCodes() { return kVatExemptionCodes; }
std::span<const char *const> VatOutOfScopeCodes() { return kVatOutOfScopeCodes; }
std::span<const char *const> VatAmountMismatchCodes() { return kVatAmountMismatchCodes; }
std::span<const char *const> MarginSchemeIndicatorCodes() { return kMarginSchemeCodes; }
std::span<const char *const> IncorporationCodes() { return kIncorporationCodes; }
std::span<const char *const> CustomerVatStatusCodes() { return kCustomerVatStatusCodes; }
std::span<const char *const> TaxPayerAddressKindCodes() { return kTaxPayerAddressKindCodes; }
std::span<const char *const> InvoiceOperationCodes() { return kInvoiceOperationCodes; }
std::span<const char *const> InvoiceDirectionCodes() { return kInvoiceDirectionCodes; }
std::span<const char *const> InvoiceAppearanceCodes() { return kInvoiceAppearanceCodes; }
std::span<const char *const> InvoiceCategoryCodes() { return kInvoiceCategoryCodes; }
std::span<const char *const> LineNatureIndicatorCodes() { return kLineNatureIndicatorCodes; }
std::span<const char *const> LineOperationCodes() { return kLineOperationCodes; }
std::span<const char *const> PaymentMethodCodes() { return kPaymentMethodCodes; }
std::span<const char *const> ProductCodeCategoryCodes() { return kProductCodeCategoryCodes; }
std::span<const char *const> ProductFeeMeasuringUnitCodes() { return kProductFeeMeasuringUnitCodes; }
std::span<const char *const> ProductFeeOperationCodes() { return kProductFeeOperationCodes; }
std::span<const char *const> ProductStreamCodes() { return kProductStreamCodes; }
std::span<const char *const> TakeoverCodes() { return kTakeoverCodes; }
std::span<const char *const> UnitOfMeasureCodes() { return kUnitOfMeasureCodes; }

// The overload is chosen by the enumeration type, so callers such as the XML writer use one name
// for all code texts. A new enumeration needs its own table and its own overload here.
QString NOICode(TVatExemption v) { return CodeOf(kVatExemptionCodes, v); }
QString NOICode(TVatOutOfScope v) { return CodeOf(kVatOutOfScopeCodes, v); }
QString NOICode(TVatAmountMismatch v) { return CodeOf(kVatAmountMismatchCodes, v); }
QString NOICode(TMarginSchemeIndicator v) { return CodeOf(kMarginSchemeCodes, v); }
QString NOICode(TIncorporation v) { return CodeOf(kIncorporationCodes, v); }
QString NOICode(TCustomerVatStatus v) { return CodeOf(kCustomerVatStatusCodes, v); }
QString NOICode(TTaxPayerAddressKind v) { return CodeOf(kTaxPayerAddressKindCodes, v); }
QString NOICode(TInvoiceOperation v) { return CodeOf(kInvoiceOperationCodes, v); }
QString NOICode(TInvoiceDirection v) { return CodeOf(kInvoiceDirectionCodes, v); }
// Forwards to the overload above, so request bodies and invoice XML can't drift apart in their
// operation codes.
QString InvoiceOperationToStr(TInvoiceOperation v) { return NOICode(v); }
QString InvoiceDirectionToStr(TInvoiceDirection v) { return NOICode(v); }
QString NOICode(TInvoiceAppearance v) { return CodeOf(kInvoiceAppearanceCodes, v); }
QString NOICode(TInvoiceCategory v) { return CodeOf(kInvoiceCategoryCodes, v); }
QString NOICode(TLineNatureIndicator v) { return CodeOf(kLineNatureIndicatorCodes, v); }
QString NOICode(TLineOperation v) { return CodeOf(kLineOperationCodes, v); }
QString NOICode(TPaymentMethod v) { return CodeOf(kPaymentMethodCodes, v); }
QString NOICode(TProductCodeCategory v) { return CodeOf(kProductCodeCategoryCodes, v); }
QString NOICode(TProductFeeMeasuringUnit v) { return CodeOf(kProductFeeMeasuringUnitCodes, v); }
QString NOICode(TProductFeeOperation v) { return CodeOf(kProductFeeOperationCodes, v); }
QString NOICode(TProductStream v) { return CodeOf(kProductStreamCodes, v); }
QString NOICode(TTakeover v) { return CodeOf(kTakeoverCodes, v); }
QString NOICode(TUnitOfMeasure v) { return CodeOf(kUnitOfMeasureCodes, v); }

// An unlisted text gives veNONE, which is not the same as the listed code "UNKNOWN": that one
// gives veUNKNOWN and has a reason text of its own.
TVatExemption StrToVatExemption(const QString &s)
{
  return EnumOf(kVatExemptionCodes, s, TVatExemption::veNONE);
}
TVatOutOfScope StrToVatOutOfScope(const QString &s)
{
  return EnumOf(kVatOutOfScopeCodes, s, TVatOutOfScope::vosNONE);
}
TMarginSchemeIndicator StrToMarginSchemeIndicator(const QString &s)
{
  return EnumOf(kMarginSchemeCodes, s, TMarginSchemeIndicator::miNone);
}
// The fallback is a real status here, not a "none" value: an unlisted text reads as a domestic
// customer.
TCustomerVatStatus StrToCustomerVatStatus(const QString &s)
{
  return EnumOf(kCustomerVatStatusCodes, s, TCustomerVatStatus::cvsDomestic);
}
TPaymentMethod StrToPaymentMethod(const QString &s)
{
  return EnumOf(kPaymentMethodCodes, s, TPaymentMethod::pmTransfer);
}
TIncorporation StrToIncorporation(const QString &s)
{
  return EnumOf(kIncorporationCodes, s, TIncorporation::icoOrganization);
}
// An unlisted unit becomes umOwn. The original text isn't kept in the result, so a caller that
// needs it has to store it separately.
TUnitOfMeasure StrToUnitOfMeasure(const QString &s)
{
  return EnumOf(kUnitOfMeasureCodes, s, TUnitOfMeasure::umOwn);
}
TTaxPayerAddressKind StrToTaxPayerAddressKind(const QString &s)
{
  return EnumOf(kTaxPayerAddressKindCodes, s, TTaxPayerAddressKind::takHQ);
}
TLineNatureIndicator StrToLineNatureIndicator(const QString &s)
{
  return EnumOf(kLineNatureIndicatorCodes, s, TLineNatureIndicator::lniOther);
}

// The reason tables are indexed by the same ordinals as the code tables, so a case code and its
// reason come from one value: veAAM is ordinal 1 and gives "AAM" and "Alanyi adómentes".
QString VatExemptionReason(TVatExemption v) { return CodeOf(kVatExemptionReasons, v); }
QString VatOutOfScopeReason(TVatOutOfScope v) { return CodeOf(kVatOutOfScopeReasons, v); }
QString VatAmountMismatchReason(TVatAmountMismatch v) { return CodeOf(kVatAmountMismatchReasons, v); }
