#pragma once
// The in-memory invoice of the service's invoice data schema 3.0. The mapping of program
// invoices fills it, TNOIInvoiceGenerator writes it (and rebuilds its summary from the
// lines while doing so). No database, no windows.
//
// Every part is created with its owning invoice and asks it for the category and the
// currency. Plain values are public members; values with rules (the currency and rate,
// the amounts with their HUF twins, the lazily created parts) go through accessors.
// Money, quantities and percentages are zef::Currency; exchange rates, which the schema
// gives six decimals, are TInvoiceDataRate.

#include "onlineinvoice/invoicedatarate.h"
#include "onlineinvoice/invoicedatasimpletypes.h"
#include "zef/common/currency.h"
#include "zef/common/datetime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

template <class T>
using TNOIList = std::vector<std::unique_ptr<T>>;

// Which customer tax identifier the writer uses.
enum class TNOIInvoiceType : uint8_t { nitDomestic, nitEU, nitExport };
// Which alternative a product fee clause holds.
enum class TNOIProductFee : uint8_t { pfTakeOver, pfProductStream };

class TNOIInvoice;

class TNOICustomInvoice
{
public:
  explicit TNOICustomInvoice(TNOIInvoice *AInvoice) : FInvoice(AInvoice) {}
  virtual ~TNOICustomInvoice() = default;
  TNOICustomInvoice(const TNOICustomInvoice &) = delete;
  TNOICustomInvoice &operator=(const TNOICustomInvoice &) = delete;

  TNOIInvoice *Invoice() const { return FInvoice; }
  // The owning invoice's currency is the forint: HUF twins follow their amounts.
  bool IsHUFInvoice() const;
  bool IsSimplifiedInvoice() const;

private:
  TNOIInvoice *FInvoice;
};

// An amount in the invoice's currency with its HUF twin. Writing the amount with its
// current value does nothing; otherwise it is stored, and on a forint invoice the twin
// takes the same value. The twin is written only when it changes and the invoice is not
// in forints, so forint invoices always carry equal pairs.
class TNOIAmount
{
public:
  explicit TNOIAmount(const TNOICustomInvoice *AOwner) : FOwner(AOwner) {}
  TNOIAmount(const TNOIAmount &) = delete;
  TNOIAmount &operator=(const TNOIAmount &) = delete;

  zef::Currency Value() const { return FValue; }
  zef::Currency HUF() const { return FHUF; }
  void Set(zef::Currency AValue);
  void SetHUF(zef::Currency AValue);
  // Adds to both without the twin rule (the summary totals).
  void AddDirect(zef::Currency AValue, zef::Currency AHUF);
  void Zero();

private:
  const TNOICustomInvoice *FOwner;
  zef::Currency FValue, FHUF;
};

// ---- addresses and partners --------------------------------------------------------

class TNOICustomAddress : public TNOICustomInvoice
{
public:
  using TNOICustomInvoice::TNOICustomInvoice;
  QString CountryCode = QStringLiteral("HU");
  QString Region, PostalCode, City;
};

class TNOISimpleAddress : public TNOICustomAddress
{
public:
  using TNOICustomAddress::TNOICustomAddress;
  QString AdditionalAddressDetail; // the street address in one text
};

class TNOIDetailedAddress : public TNOICustomAddress
{
public:
  using TNOICustomAddress::TNOICustomAddress;
  QString StreetName, PublicPlaceCategory, Number, Building, Staircase, Floor, Door, LotNumber;
};

// Holds one optional, owned address of either kind.
class TNOIAddressSlot
{
public:
  TNOICustomAddress *Address() const { return FAddress.get(); }
  template <class A>
  A *NewAddress(TNOIInvoice *AInvoice)
  {
    auto a = std::make_unique<A>(AInvoice);
    A *raw = a.get();
    FAddress = std::move(a);
    return raw;
  }

private:
  std::unique_ptr<TNOICustomAddress> FAddress;
};

class TNOICustomPartner : public TNOICustomInvoice
{
public:
  using TNOICustomInvoice::TNOICustomInvoice;
  QString TaxNumber; // 13 characters: 8 digits, hyphen, 1 digit, hyphen, 2 digits
  QString Name, BankAccountNumber;
  TNOICustomAddress *Address() const { return FAddress.Address(); }
  // Creates the partner's address (TNOISimpleAddress or TNOIDetailedAddress), replacing
  // any earlier one.
  template <class A>
  A *NewAddress() { return FAddress.NewAddress<A>(Invoice()); }

private:
  TNOIAddressSlot FAddress;
};

class TNOIInvoicePartner : public TNOICustomPartner
{
public:
  using TNOICustomPartner::TNOICustomPartner;
  QString CommunityVatNumber, GroupTaxNumber;
};

class TNOISupplierInfo : public TNOIInvoicePartner
{
public:
  using TNOIInvoicePartner::TNOIInvoicePartner;
  bool IndividualExemption = false;
  QString ExciseLicenceNum;
};

class TNOICustomerInfo : public TNOIInvoicePartner
{
public:
  using TNOIInvoicePartner::TNOIInvoicePartner;
  QString ThirdStateTaxId;
  TCustomerVatStatus CustomerVatStatus = TCustomerVatStatus::cvsDomestic;
};

class TNOIFiscalRepresentativeInfo : public TNOICustomPartner
{
public:
  using TNOICustomPartner::TNOICustomPartner;
};

// ---- head parts ---------------------------------------------------------------------

class TNOIInvoiceReference : public TNOICustomInvoice
{
public:
  using TNOICustomInvoice::TNOICustomInvoice;
  QString OriginalInvoiceNumber;
  bool ModifyWithoutMaster = false;
  uint16_t ModificationIndex = 0;
};

class TNOIAdditionalData : public TNOICustomInvoice
{
public:
  using TNOICustomInvoice::TNOICustomInvoice;
  const QString &DataName() const { return FDataName; }
  void SetDataName(const QString &AValue) { FDataName = AValue.toUpper(); }
  QString DataDescription, DataValue;

private:
  QString FDataName;
};

// The conventional (EDI-style) references of an invoice or a line: one list per kind,
// written in this order. GLN numbers come in the schema's two lists, the supplier's and
// the customer's.
class TNOIConventionalInvoiceInfo : public TNOICustomInvoice
{
public:
  using TNOICustomInvoice::TNOICustomInvoice;
  QStringList OrderNumbers, DeliveryNotes;
  QList<zef::TDateTime> ShippingDates;
  QStringList ContractNumbers, SupplierCompanyCodes, CustomerCompanyCodes, DealerCodes, CostCenters,
      ProjectNumbers, GeneralLedgerAccountNumbers, GlnNumbers, GlnNumbersCustomer, MaterialNumbers,
      ItemNumbers, EkaerIds;

  void AddOrderNumber(const QString &v) { OrderNumbers << v; }
  void AddDeliveryNote(const QString &v) { DeliveryNotes << v; }
  void AddShippingDate(zef::TDateTime v) { ShippingDates << v; }
  void AddContractNumber(const QString &v) { ContractNumbers << v; }
  void AddSupplierCompanyCode(const QString &v) { SupplierCompanyCodes << v; }
  void AddCustomerCompanyCode(const QString &v) { CustomerCompanyCodes << v; }
  void AddDealerCode(const QString &v) { DealerCodes << v; }
  void AddCostCenter(const QString &v) { CostCenters << v; }
  void AddProjectNumber(const QString &v) { ProjectNumbers << v; }
  void AddGeneralLedgerAccountNumber(const QString &v) { GeneralLedgerAccountNumbers << v; }
  void AddGlnNumber(const QString &v) { GlnNumbers << v; }
  void AddGlnNumberCustomer(const QString &v) { GlnNumbersCustomer << v; }
  void AddMaterialNumber(const QString &v) { MaterialNumbers << v; }
  void AddItemNumber(const QString &v) { ItemNumbers << v; }
  void AddEkaerId(const QString &v) { EkaerIds << v; }

  // True when any list holds at least one item.
  bool Exists() const;
};

// ---- VAT rate and line amounts ---------------------------------------------------------

class TNOIVATRate : public TNOICustomInvoice
{
public:
  using TNOICustomInvoice::TNOICustomInvoice;
  zef::Currency VatPercentage; // 27 for 27 %
  TVatExemption VatExemption = TVatExemption::veNONE;
  TVatOutOfScope VatOutOfScope = TVatOutOfScope::vosNONE;
  bool VatDomesticReverseCharge = false;
  TMarginSchemeIndicator MarginSchemeIndicator = TMarginSchemeIndicator::miNone;
  TVatAmountMismatch VatAmountMismatch = TVatAmountMismatch::vamNONE;

  // The VAT share of a gross amount: p / (p + 100) to four decimals (27 gives 0.2126).
  zef::Currency VatContent() const;
  // The rate as the service writes it: the percentage divided by 100, to four decimals
  // (27 gives 0.27).
  zef::Currency VatFraction() const;
  // The summary groups lines by this key; the amount-mismatch case is not part of it.
  QString GroupKey() const;
  void Assign(const TNOIVATRate &ASource);
};

class TNOICustomLineAmounts : public TNOICustomInvoice
{
public:
  explicit TNOICustomLineAmounts(TNOIInvoice *AInvoice);
  TNOIVATRate &LineVatRate() { return FLineVatRate; }
  const TNOIVATRate &LineVatRate() const { return FLineVatRate; }

private:
  TNOIVATRate FLineVatRate;
};

class TNOILineAmountsNormal : public TNOICustomLineAmounts
{
public:
  explicit TNOILineAmountsNormal(TNOIInvoice *AInvoice);
  TNOIAmount LineNetAmount{this}, LineVatAmount{this}, LineGrossAmountNormal{this};
};

class TNOILineAmountsSimplified : public TNOICustomLineAmounts
{
public:
  explicit TNOILineAmountsSimplified(TNOIInvoice *AInvoice);
  TNOIAmount LineGrossAmountSimplified{this};
};

// ---- line parts -------------------------------------------------------------------------

class TNOILineModificationReference : public TNOICustomInvoice
{
public:
  using TNOICustomInvoice::TNOICustomInvoice;
  uint16_t LineNumberReference = 0;
  TLineOperation LineOperation = TLineOperation::loCreate;
};

class TNOIReferencesToOtherLine : public TNOICustomInvoice
{
public:
  using TNOICustomInvoice::TNOICustomInvoice;
  uint16_t ReferenceToOtherLine = 0;
};

class TNOIProductCode : public TNOICustomInvoice
{
public:
  using TNOICustomInvoice::TNOICustomInvoice;
  TProductCodeCategory ProductCodeCategory = TProductCodeCategory::pcVTSZ;
  QString ProductCode; // the code value, or the own value for pcOWN
};

class TNOIDiscountData : public TNOICustomInvoice
{
public:
  using TNOICustomInvoice::TNOICustomInvoice;
  QString DiscountDescription;
  zef::Currency DiscountValue, DiscountRate;
};

class TNOIAdvanceData : public TNOICustomInvoice
{
public:
  using TNOICustomInvoice::TNOICustomInvoice;
  bool AdvanceIndicator = true;
  QString AdvanceOriginalInvoice;
  zef::TDateTime AdvancePaymentDate = NOIUnsetDate;
  TInvoiceDataRate AdvanceExchangeRate = 1;
};

class TNOIAggregateInvoiceLineData : public TNOICustomInvoice
{
public:
  using TNOICustomInvoice::TNOICustomInvoice;
  TInvoiceDataRate LineExchangeRate;
  zef::TDateTime LineDeliveryDate = NOIUnsetDate;
};

class TNOICustomTransport : public TNOICustomInvoice
{
public:
  using TNOICustomInvoice::TNOICustomInvoice;
};

class TNOIVehicle : public TNOICustomTransport
{
public:
  using TNOICustomTransport::TNOICustomTransport;
  zef::Currency EngineCapacity, EnginePower, KMS;
};

class TNOIVessel : public TNOICustomTransport
{
public:
  using TNOICustomTransport::TNOICustomTransport;
  zef::Currency Length;
  bool ActivityReffered = false;
  zef::Currency SailedHours;
};

class TNOIAirCraft : public TNOICustomTransport
{
public:
  using TNOICustomTransport::TNOICustomTransport;
  zef::Currency TakeOffWeight;
  bool AirCargo = false;
  zef::Currency OperationHours;
};

class TNOINewTransportMean : public TNOICustomInvoice
{
public:
  TNOINewTransportMean(TNOIInvoice *AInvoice, TTransport ATransport);
  QString Brand, SerialNum, EngineNum;
  zef::TDateTime FirstEntryIntoService = NOIUnsetDate;
  TTransport TransportKind() const { return FKind; }
  TNOICustomTransport *Transport() const { return FTransport.get(); }

private:
  TTransport FKind;
  std::unique_ptr<TNOICustomTransport> FTransport;
};

class TNOIDiselOilPurchase : public TNOICustomInvoice
{
public:
  explicit TNOIDiselOilPurchase(TNOIInvoice *AInvoice) : TNOICustomInvoice(AInvoice), PurchaseLocation(AInvoice) {}
  TNOISimpleAddress PurchaseLocation;
  zef::TDateTime PurchaseDate = NOIUnsetDate;
  QString VehicleRegistrationNumber;
  zef::Currency DieselOilQuantity;
};

class TNOIProductFeeClause : public TNOICustomInvoice
{
public:
  using TNOICustomInvoice::TNOICustomInvoice;
  TTakeover TakeoverReason = TTakeover::to01;
  zef::Currency TakeoverAmount;
  TProductStream ProductStream = TProductStream::psBattery;
  zef::Currency ProductFeeWeight;
  TNOIProductFee ProductFee = TNOIProductFee::pfTakeOver;
};

class TNOIProductFeeData : public TNOICustomInvoice
{
public:
  explicit TNOIProductFeeData(TNOIInvoice *AInvoice) : TNOICustomInvoice(AInvoice), ProductFeeCode(AInvoice) {}
  TNOIProductCode ProductFeeCode;
  zef::Currency ProductFeeQuantity;
  TProductFeeMeasuringUnit ProductFeeMeasuringUnit = TProductFeeMeasuringUnit::pfmDarab;
  zef::Currency ProductFeeRate, ProductFeeAmount;
};

// ---- the line -----------------------------------------------------------------------------

class TNOIInvoiceLine : public TNOICustomInvoice
{
public:
  explicit TNOIInvoiceLine(TNOIInvoice *AInvoice);

  uint16_t LineNumber = 0;
  // Optional parts: created on first read, except while the invoice is being written,
  // when the read only returns an existing part (or null).
  TNOILineModificationReference *LineModificationReference();
  const TNOIList<TNOIReferencesToOtherLine> &ReferencesToOtherLines() const { return FReferencesToOtherLines; }
  TNOIAdvanceData *AdvanceData() const { return FAdvanceData.get(); }
  TNOIAdvanceData *NewAdvaceData(); // creates the advance data once, then returns it
  const TNOIList<TNOIProductCode> &ProductCodes() const { return FProductCodes; }
  bool LineExpressionIndicator = false;
  TLineNatureIndicator LineNatureIndicator = TLineNatureIndicator::lniProduct;
  QString LineDescription;
  zef::Currency Quantity;
  TUnitOfMeasure UnitOfMeasure = TUnitOfMeasure::umPiece;
  QString UnitOfMeasureOwn;
  TNOIAmount UnitPrice{this};
  TNOIDiscountData *LineDiscountData();
  // TNOILineAmountsSimplified on a simplified invoice, else TNOILineAmountsNormal.
  TNOICustomLineAmounts &LineAmounts() { return *FLineAmounts; }
  TNOILineAmountsNormal *LineAmountsNormal();
  TNOILineAmountsSimplified *LineAmountsSimplified();
  bool IntermediatedService = false;
  TNOIAggregateInvoiceLineData *AggregateInvoiceLineData();
  TNOINewTransportMean *NewTransportMean() const { return FNewTransportMean.get(); }
  TNOINewTransportMean *NewNewTransportMean(TTransport ATransport); // once, then the same
  bool DepositIndicator = false;
  bool ObligatedForProductFee = false;
  zef::Currency GPCExcise;
  TNOIDiselOilPurchase *DieselOilPurchase();
  bool NetaDeclaration = false;
  TNOIProductFeeClause *ProductFeeClause();
  TNOIProductFeeData *LineProductFeeContent();
  TNOIConventionalInvoiceInfo &ConventionalLineInfo() { return FConventionalLineInfo; }
  const TNOIList<TNOIAdditionalData> &AdditionalLineData() const { return FAdditionalLineData; }

  TNOIAdditionalData *NewAdditionalLineData();
  TNOIProductCode *NewProductCode();
  TNOIReferencesToOtherLine *NewReferencesToOtherLines();

private:
  std::unique_ptr<TNOILineModificationReference> FLineModificationReference;
  TNOIList<TNOIReferencesToOtherLine> FReferencesToOtherLines;
  std::unique_ptr<TNOIAdvanceData> FAdvanceData;
  TNOIList<TNOIProductCode> FProductCodes;
  std::unique_ptr<TNOIDiscountData> FLineDiscountData;
  std::unique_ptr<TNOICustomLineAmounts> FLineAmounts;
  std::unique_ptr<TNOIAggregateInvoiceLineData> FAggregateInvoiceLineData;
  std::unique_ptr<TNOINewTransportMean> FNewTransportMean;
  std::unique_ptr<TNOIDiselOilPurchase> FDieselOilPurchase;
  std::unique_ptr<TNOIProductFeeClause> FProductFeeClause;
  std::unique_ptr<TNOIProductFeeData> FLineProductFeeContent;
  TNOIConventionalInvoiceInfo FConventionalLineInfo;
  TNOIList<TNOIAdditionalData> FAdditionalLineData;
};

// ---- summaries ----------------------------------------------------------------------------

class TNOICustomSummary : public TNOICustomInvoice
{
public:
  using TNOICustomInvoice::TNOICustomInvoice;
  virtual void Clear() = 0;
};

class TNOISummaryByVatRate : public TNOICustomInvoice
{
public:
  explicit TNOISummaryByVatRate(TNOIInvoice *AInvoice);
  TNOIVATRate vatRate;
  TNOIAmount VatRateNetAmount{this}, VatRateVatAmount{this}, VatRateGrossAmount{this};
};

class TNOISummaryNormal : public TNOICustomSummary
{
public:
  explicit TNOISummaryNormal(TNOIInvoice *AInvoice);
  const TNOIList<TNOISummaryByVatRate> &SummaryByVatRate() const { return FSummaryByVatRate; }
  // The group of that rate's key, appended with a copy of the rate when there is none.
  TNOISummaryByVatRate &GroupOf(const TNOIVATRate &ARate);
  TNOIAmount InvoiceNetAmount{this}, InvoiceVatAmount{this};
  void Clear() override;

private:
  TNOIList<TNOISummaryByVatRate> FSummaryByVatRate;
};

class TNOISummarySimplified : public TNOICustomSummary
{
public:
  explicit TNOISummarySimplified(TNOIInvoice *AInvoice);
  TNOIVATRate VatRate;
  TNOIAmount VatContentGrossAmount{this};
  void Clear() override;
};

class TNOIInvoiceSummary : public TNOICustomInvoice
{
public:
  explicit TNOIInvoiceSummary(TNOIInvoice *AInvoice);
  // The normal summary; null on a simplified invoice.
  TNOISummaryNormal *SummaryNormal() const { return FNormal.get(); }
  // The simplified groups; empty on other invoices.
  const TNOIList<TNOISummarySimplified> &SummarySimplified() const { return FSimplified; }
  TNOIAmount InvoiceGrossAmount{this};

  // Adds one line's amounts to the group of its rate and to the totals.
  void Add(const TNOICustomLineAmounts &AAmounts);
  void Clear();

private:
  std::unique_ptr<TNOISummaryNormal> FNormal;
  TNOIList<TNOISummarySimplified> FSimplified;
};

// ---- product fees ---------------------------------------------------------------------------

class TNOIPaymentEvidenceDocumentData : public TNOICustomInvoice
{
public:
  using TNOICustomInvoice::TNOICustomInvoice;
  QString EvidenceDocumentNo;
  zef::TDateTime EvidenceDocumentDate = NOIUnsetDate;
  QString ObligatedName;
  TNOICustomAddress *ObligatedAddress() const { return FObligatedAddress.Address(); }
  template <class A>
  A *NewObligatedAddress() { return FObligatedAddress.NewAddress<A>(Invoice()); }
  QString ObligatedTaxNumber;

private:
  TNOIAddressSlot FObligatedAddress;
};

class TNOIProductFeeSummary : public TNOICustomInvoice
{
public:
  using TNOICustomInvoice::TNOICustomInvoice;
  TProductFeeOperation ProductFeeOperation = TProductFeeOperation::pfoRefund;
  const TNOIList<TNOIProductFeeData> &ProductFeeData() const { return FProductFeeData; }
  TNOIProductFeeData *NewProductFeeData();
  zef::Currency ProductChargeSum;
  TNOIPaymentEvidenceDocumentData *PaymentEvidenceDocumentData();

private:
  TNOIList<TNOIProductFeeData> FProductFeeData;
  std::unique_ptr<TNOIPaymentEvidenceDocumentData> FPaymentEvidenceDocumentData;
};

// ---- the invoice ----------------------------------------------------------------------------

class TNOIInvoice : public TNOICustomInvoice
{
public:
  explicit TNOIInvoice(TInvoiceCategory AInvoiceCategory = TInvoiceCategory::icNormal);
  ~TNOIInvoice() override;

  TNOIInvoiceType InvoiceType = TNOIInvoiceType::nitDomestic;
  TInvoiceOperation InvoiceOperation = TInvoiceOperation::ioCreate;
  QString InvoiceNumber;
  zef::TDateTime InvoiceIssueDate = NOIUnsetDate;
  TNOIInvoiceReference *InvoiceReference();
  TNOISupplierInfo &SupplierInfo() { return *FSupplierInfo; }
  TNOICustomerInfo &CustomerInfo() { return *FCustomerInfo; }
  TNOIFiscalRepresentativeInfo *FiscalRepresentativeInfo();
  TInvoiceCategory InvoiceCategory() const { return FInvoiceCategory; }
  zef::TDateTime InvoiceDeliveryDate = NOIUnsetDate;
  zef::TDateTime InvoiceDeliveryPeriodStart = NOIUnsetDate;
  zef::TDateTime InvoiceDeliveryPeriodEnd = NOIUnsetDate;
  zef::TDateTime InvoiceAccountingDeliveryDate = NOIUnsetDate;
  bool PeriodicalSettlement = false;
  bool SmallBusinessIndicator = false;
  const QString &CurrencyCode() const { return FCurrencyCode; }
  // Writing "HUF" also sets the rate to 1.
  void SetCurrencyCode(const QString &AValue);
  TInvoiceDataRate ExchangeRate() const { return FExchangeRate; }
  // A forint invoice keeps the rate 1 whatever is written.
  void SetExchangeRate(TInvoiceDataRate AValue);
  bool UtilitySettlementIndicator = false;
  bool SelfBillingIndicator = false;
  TPaymentMethod PaymentMethod = TPaymentMethod::pmCash;
  zef::TDateTime PaymentDate = NOIUnsetDate;
  bool CashAccountingIndicator = false;
  TInvoiceAppearance InvoiceAppearance = TInvoiceAppearance::iaPaper;
  TNOIConventionalInvoiceInfo &ConventionalInvoiceInfo() { return *FConventionalInvoiceInfo; }
  const TNOIList<TNOIAdditionalData> &AdditionalInvoiceData() const { return FAdditionalInvoiceData; }
  const TNOIList<TNOIInvoiceLine> &InvoiceLines() const { return FInvoiceLines; }
  const TNOIList<TNOIProductFeeSummary> &ProductFeeSummary() const { return FProductFeeSummary; }
  TNOIInvoiceSummary &InvoiceSummary() { return *FInvoiceSummary; }

  TNOIInvoiceLine *NewInvoiceLine();
  TNOIAdditionalData *NewAdditionalData();
  TNOIProductFeeSummary *NewProductFeeSummary();

  // Writing mode: while set, the optional parts are read without being created. It
  // belongs to this invoice, so invoices can be written in several threads at once.
  bool Writing() const { return FWriting; }
  void SetWriting(bool AValue) { FWriting = AValue; }

private:
  TInvoiceCategory FInvoiceCategory;
  QString FCurrencyCode = QStringLiteral("HUF");
  TInvoiceDataRate FExchangeRate = 1;
  bool FWriting = false;
  std::unique_ptr<TNOIInvoiceReference> FInvoiceReference;
  std::unique_ptr<TNOISupplierInfo> FSupplierInfo;
  std::unique_ptr<TNOICustomerInfo> FCustomerInfo;
  std::unique_ptr<TNOIFiscalRepresentativeInfo> FFiscalRepresentativeInfo;
  std::unique_ptr<TNOIConventionalInvoiceInfo> FConventionalInvoiceInfo;
  TNOIList<TNOIAdditionalData> FAdditionalInvoiceData;
  TNOIList<TNOIInvoiceLine> FInvoiceLines;
  TNOIList<TNOIProductFeeSummary> FProductFeeSummary;
  std::unique_ptr<TNOIInvoiceSummary> FInvoiceSummary;
};
