#pragma once
// The simple types of the invoice data schema 3.0: enumerations in the order their codes
// travel, the code tables (indexed by ordinal), the reason texts that accompany a case
// code, and the text-to-enumeration conversions. The answer readers and the readers of
// queried invoices use them as well as the writer.

#include "zef/common/datetime.h"

#include <QString>
#include <cstdint>
#include <span>

// An optional date that was never set (the day value -700000): the writer leaves it out,
// the readers give it for an absent element.
inline constexpr zef::TDateTime NOIUnsetDate{-700000.0};
inline bool NOIDateIsSet(zef::TDateTime d) { return d != NOIUnsetDate; }

enum class TVatExemption : uint8_t { veNONE, veAAM, veTAM, veKBAET, veKBAUK, veEAM, veNAM, veUNKNOWN };
enum class TVatOutOfScope : uint8_t { vosNONE, vosATK, vosEUFAD37, vosEUFADE, vosEUE, vosHO, vosUNKNOWN };
enum class TVatAmountMismatch : uint8_t { vamNONE, vamREFUNDABLE, vamNONREFUNDABLE, vamUNKNOWN };
enum class TMarginSchemeIndicator : uint8_t { miNone, miTravelAgency, miSecondHand, miArtWork, miAntiques };
enum class TIncorporation : uint8_t { icoOrganization, icoSelfEmployed, icoTaxablePerson };
enum class TCustomerVatStatus : uint8_t { cvsDomestic, cvsOther, cvsPrivatePerson };
enum class TTaxPayerAddressKind : uint8_t { takHQ, takSITE, takBRANCH };
enum class TInvoiceOperation : uint8_t { ioCreate, ioModify, ioStorno };
enum class TInvoiceAppearance : uint8_t { iaPaper, aiElectronic, aiEDI, aiUnknown };
enum class TInvoiceCategory : uint8_t { icNormal, icSimplified, icAggregate };
enum class TLineNatureIndicator : uint8_t { lniProduct, lniService, lniOther };
enum class TLineOperation : uint8_t { loCreate, loModify };
enum class TPaymentMethod : uint8_t { pmTransfer, pmCash, pmCard, pmVoucher, pmOther };
enum class TProductCodeCategory : uint8_t { pcVTSZ, pcSZJ, pcKN, pcAHK, pcCSK, pcKT, pcEJ, pcTESZOR, pcOWN, pcOTHER };
enum class TProductFeeMeasuringUnit : uint8_t { pfmDarab, pfmKG };
enum class TProductFeeOperation : uint8_t { pfoRefund, pfoDeposit };
enum class TProductStream : uint8_t {
  psBattery, psPackaging, psOtherPetrol, psElectronic, psTire, psCommercial, psPlastic, psOtherChemical, psPaper
};
enum class TTakeover : uint8_t {
  to01, to02_aa, to02_ab, to02_b, to02_c, to02_d, to02_ea, to02_eb, to02_fa, to02_fb, to02_ga, to02_gb
};
enum class TUnitOfMeasure : uint8_t {
  umPiece, umKilogram, umTon, umKWH, umDay, umHour, umMinute, umMonth, umLiter, umKilometer,
  umCubicMeter, umMeter, umLinearMeter, umCarton, umPack, umOwn
};
// Which element of the transport choice a new transport mean holds.
enum class TTransport : uint8_t { tVehicle, tVessel, tAirCraft };
// Direction of an invoice query ("OUTBOUND", "INBOUND"); the request builder writes its text.
enum class TInvoiceDirection : uint8_t { idOutbound, idInBound };

// Code tables, one text per ordinal (the empty text for the "none" ordinals).
std::span<const char *const> VatExemptionCodes();
std::span<const char *const> VatOutOfScopeCodes();
std::span<const char *const> VatAmountMismatchCodes();
std::span<const char *const> MarginSchemeIndicatorCodes();
std::span<const char *const> IncorporationCodes();
std::span<const char *const> CustomerVatStatusCodes();
std::span<const char *const> TaxPayerAddressKindCodes();
std::span<const char *const> InvoiceOperationCodes();
std::span<const char *const> InvoiceDirectionCodes();
std::span<const char *const> InvoiceAppearanceCodes();
std::span<const char *const> InvoiceCategoryCodes();
std::span<const char *const> LineNatureIndicatorCodes();
std::span<const char *const> LineOperationCodes();
std::span<const char *const> PaymentMethodCodes();
std::span<const char *const> ProductCodeCategoryCodes();
std::span<const char *const> ProductFeeMeasuringUnitCodes();
std::span<const char *const> ProductFeeOperationCodes();
std::span<const char *const> ProductStreamCodes();
std::span<const char *const> TakeoverCodes();
std::span<const char *const> UnitOfMeasureCodes();

// The code text of a value, as it travels in the XML.
QString NOICode(TVatExemption v);
QString NOICode(TVatOutOfScope v);
QString NOICode(TVatAmountMismatch v);
QString NOICode(TMarginSchemeIndicator v);
QString NOICode(TIncorporation v);
QString NOICode(TCustomerVatStatus v);
QString NOICode(TTaxPayerAddressKind v);
QString NOICode(TInvoiceOperation v);
QString NOICode(TInvoiceDirection v);
QString NOICode(TInvoiceAppearance v);
QString NOICode(TInvoiceCategory v);
QString NOICode(TLineNatureIndicator v);
QString NOICode(TLineOperation v);
QString NOICode(TPaymentMethod v);
QString NOICode(TProductCodeCategory v);
QString NOICode(TProductFeeMeasuringUnit v);
QString NOICode(TProductFeeOperation v);
QString NOICode(TProductStream v);
QString NOICode(TTakeover v);
QString NOICode(TUnitOfMeasure v);

// The texts of the request bodies: "CREATE"/"MODIFY"/"STORNO", "OUTBOUND"/"INBOUND".
QString InvoiceOperationToStr(TInvoiceOperation v);
QString InvoiceDirectionToStr(TInvoiceDirection v);

// From a code text, compared without regard to case; a text not in the table gives the
// default named in each line.
TVatExemption StrToVatExemption(const QString &s);                   // veNONE
TVatOutOfScope StrToVatOutOfScope(const QString &s);                 // vosNONE
TMarginSchemeIndicator StrToMarginSchemeIndicator(const QString &s); // miNone
TCustomerVatStatus StrToCustomerVatStatus(const QString &s);         // cvsDomestic
TPaymentMethod StrToPaymentMethod(const QString &s);                 // pmTransfer
TIncorporation StrToIncorporation(const QString &s);                 // icoOrganization
TUnitOfMeasure StrToUnitOfMeasure(const QString &s);                 // umOwn
TTaxPayerAddressKind StrToTaxPayerAddressKind(const QString &s);     // takHQ
TLineNatureIndicator StrToLineNatureIndicator(const QString &s);     // lniOther

// The description that accompanies a case code; empty for the "none" ordinal.
QString VatExemptionReason(TVatExemption v);
QString VatOutOfScopeReason(TVatOutOfScope v);
QString VatAmountMismatchReason(TVatAmountMismatch v);
