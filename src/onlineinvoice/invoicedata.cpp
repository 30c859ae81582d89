/*
 * Implements the rules behind the in-memory invoice: keeping forint twins in step, creating parts
 * on demand and totalling lines by VAT rate. Parts hold a pointer back to their invoice and ask it
 * for category, currency and writing mode at the time of the call, so the category is fixed at
 * construction and the currency has to be set before rates and amounts. InvoiceSummary().Add sends
 * a line to the normal or the simplified groups by the type of its amounts. It accumulates, so
 * Clear has to come before the lines are added anew.
 */
#include "invoicedata.h"

using zef::Currency;

namespace {

// Creates an optional part on first read, except in writing mode.
template <class T>
T *InvoiceDataLazyPart(std::unique_ptr<T> &slot, TNOIInvoice *invoice)
{
  // Outside writing mode merely looking at a part creates it, so its existence does not prove that
  // it was filled. In writing mode the result can be null and the caller has to test it.
  if (!slot && !invoice->Writing())
    slot = std::make_unique<T>(invoice);
  return slot.get();
}

template <class T>
T *InvoiceDataAppendPart(TNOIList<T> &list, TNOIInvoice *invoice)
{
  // The list holds pointers to separately allocated parts, so a returned pointer stays valid while
  // the list grows.
  list.push_back(std::make_unique<T>(invoice));
  return list.back().get();
}

// A quotient of integers, a half away from zero.
int64_t InvoiceDataDivRound(__int128 numerator, __int128 denominator)
{
  // The sign is taken off first because adding half of the denominator rounds correctly for
  // positive numbers only. The denominator must not be zero.
  const bool negative = (numerator < 0) != (denominator < 0);
  if (numerator < 0)
    numerator = -numerator;
  if (denominator < 0)
    denominator = -denominator;
  // Doubling both sides avoids halving an odd denominator: 7 / 2 gives (14 + 2) / 4 = 4, and -7 /
  // 2 gives -4.
  const __int128 q = (numerator * 2 + denominator) / (denominator * 2);
  return static_cast<int64_t>(negative ? -q : q);
}

} // namespace

// ---- base and amounts ----

bool TNOICustomInvoice::IsHUFInvoice() const
{
  return FInvoice->CurrencyCode() == QLatin1String("HUF");
}

bool TNOICustomInvoice::IsSimplifiedInvoice() const
{
  return FInvoice->InvoiceCategory() == TInvoiceCategory::icSimplified;
}

void TNOIAmount::Set(Currency AValue)
{
  if (FValue == AValue)
    return;
  FValue = AValue;
  // The currency is asked at the moment of writing. A later change of currency does not touch
  // twins already stored.
  if (FOwner->IsHUFInvoice())
    FHUF = AValue;
}

void TNOIAmount::SetHUF(Currency AValue)
{
  if (FHUF != AValue && !FOwner->IsHUFInvoice())
    FHUF = AValue;
}

void TNOIAmount::AddDirect(Currency AValue, Currency AHUF)
{
  FValue += AValue;
  FHUF += AHUF;
}

void TNOIAmount::Zero()
{
  FValue = Currency();
  FHUF = Currency();
}

// ---- conventional information ----

bool TNOIConventionalInvoiceInfo::Exists() const
{
  for (const QStringList *l : {&OrderNumbers, &DeliveryNotes, &ContractNumbers, &SupplierCompanyCodes,
                               &CustomerCompanyCodes, &DealerCodes, &CostCenters, &ProjectNumbers,
                               &GeneralLedgerAccountNumbers, &GlnNumbers, &GlnNumbersCustomer,
                               &MaterialNumbers, &ItemNumbers, &EkaerIds})
    if (!l->isEmpty())
      return true;
  // Tested apart from the loop because this list holds dates, not strings.
  return !ShippingDates.isEmpty();
}

// ---- VAT rate ----

Currency TNOIVATRate::VatContent() const
{
  // For 27 % p is 270000: 270000 * 10000 / 1270000 = 2125.98, rounded to 2126, which is 0.2126.
  // The 128-bit product cannot overflow.
  const int64_t p = VatPercentage.Raw();
  if (p == 0)
    return Currency();
  // p and 100 % in ten-thousandths: p / (p + 100) in ten-thousandths, rounded once.
  return Currency::FromRaw(InvoiceDataDivRound(__int128(p) * Currency::Scale, __int128(p) + 100 * Currency::Scale));
}

Currency TNOIVATRate::VatFraction() const
{
  // The raw value is already in ten-thousandths, so 27 % is 270000 and a hundredth of it is 2700,
  // read as 0.27.
  return Currency::FromRaw(InvoiceDataDivRound(VatPercentage.Raw(), 100));
}

QString TNOIVATRate::GroupKey() const
{
  // Rates with the same percentage but a different exemption, scope, reverse charge or margin
  // scheme get different keys, and so separate summary groups.
  return VatPercentage.ToString() + u';' + NOICode(VatExemption) + u';' + NOICode(VatOutOfScope) + u';' +
         (VatDomesticReverseCharge ? QStringLiteral("True") : QStringLiteral("False")) + u';' +
         NOICode(MarginSchemeIndicator);
}

void TNOIVATRate::Assign(const TNOIVATRate &ASource)
{
  VatPercentage = ASource.VatPercentage;
  VatExemption = ASource.VatExemption;
  VatOutOfScope = ASource.VatOutOfScope;
  VatDomesticReverseCharge = ASource.VatDomesticReverseCharge;
  MarginSchemeIndicator = ASource.MarginSchemeIndicator;
  VatAmountMismatch = ASource.VatAmountMismatch;
}

TNOICustomLineAmounts::TNOICustomLineAmounts(TNOIInvoice *AInvoice)
    : TNOICustomInvoice(AInvoice), FLineVatRate(AInvoice)
{
}

TNOILineAmountsNormal::TNOILineAmountsNormal(TNOIInvoice *AInvoice) : TNOICustomLineAmounts(AInvoice) {}

TNOILineAmountsSimplified::TNOILineAmountsSimplified(TNOIInvoice *AInvoice) : TNOICustomLineAmounts(AInvoice) {}

// ---- line parts ----

TNOINewTransportMean::TNOINewTransportMean(TNOIInvoice *AInvoice, TTransport ATransport)
    : TNOICustomInvoice(AInvoice), FKind(ATransport)
{
  // The kind and the object are set together from one argument, so TransportKind tells which class
  // Transport may be cast to.
  switch (ATransport) {
  case TTransport::tVehicle:
    FTransport = std::make_unique<TNOIVehicle>(AInvoice);
    break;
  case TTransport::tVessel:
    FTransport = std::make_unique<TNOIVessel>(AInvoice);
    break;
  case TTransport::tAirCraft:
    FTransport = std::make_unique<TNOIAirCraft>(AInvoice);
    break;
  }
}

TNOIInvoiceLine::TNOIInvoiceLine(TNOIInvoice *AInvoice)
    : TNOICustomInvoice(AInvoice), FConventionalLineInfo(AInvoice)
{
  // The type of the amounts is settled here for the life of the line. LineAmountsNormal and
  // LineAmountsSimplified return null when asked for the other type.
  if (IsSimplifiedInvoice())
    FLineAmounts = std::make_unique<TNOILineAmountsSimplified>(AInvoice);
  else
    FLineAmounts = std::make_unique<TNOILineAmountsNormal>(AInvoice);
  // Created up front on an aggregate invoice, so the part is there in writing mode even if nobody
  // has read it before.
  if (AInvoice->InvoiceCategory() == TInvoiceCategory::icAggregate)
    FAggregateInvoiceLineData = std::make_unique<TNOIAggregateInvoiceLineData>(AInvoice);
}

TNOILineModificationReference *TNOIInvoiceLine::LineModificationReference()
{
  return InvoiceDataLazyPart(FLineModificationReference, Invoice());
}

TNOIAdvanceData *TNOIInvoiceLine::NewAdvaceData()
{
  // Unlike the lazily read parts, this one is created in writing mode too. Until this call
  // AdvanceData returns null.
  if (!FAdvanceData)
    FAdvanceData = std::make_unique<TNOIAdvanceData>(Invoice());
  return FAdvanceData.get();
}

TNOIDiscountData *TNOIInvoiceLine::LineDiscountData()
{
  return InvoiceDataLazyPart(FLineDiscountData, Invoice());
}

TNOILineAmountsNormal *TNOIInvoiceLine::LineAmountsNormal()
{
  return dynamic_cast<TNOILineAmountsNormal *>(FLineAmounts.get());
}

TNOILineAmountsSimplified *TNOIInvoiceLine::LineAmountsSimplified()
{
  return dynamic_cast<TNOILineAmountsSimplified *>(FLineAmounts.get());
}

TNOIAggregateInvoiceLineData *TNOIInvoiceLine::AggregateInvoiceLineData()
{
  return InvoiceDataLazyPart(FAggregateInvoiceLineData, Invoice());
}

TNOINewTransportMean *TNOIInvoiceLine::NewNewTransportMean(TTransport ATransport)
{
  // A second call returns the existing object and ignores ATransport, even when it names another
  // kind.
  if (!FNewTransportMean)
    FNewTransportMean = std::make_unique<TNOINewTransportMean>(Invoice(), ATransport);
  return FNewTransportMean.get();
}

TNOIDiselOilPurchase *TNOIInvoiceLine::DieselOilPurchase()
{
  return InvoiceDataLazyPart(FDieselOilPurchase, Invoice());
}

TNOIProductFeeClause *TNOIInvoiceLine::ProductFeeClause()
{
  return InvoiceDataLazyPart(FProductFeeClause, Invoice());
}

TNOIProductFeeData *TNOIInvoiceLine::LineProductFeeContent()
{
  return InvoiceDataLazyPart(FLineProductFeeContent, Invoice());
}

TNOIAdditionalData *TNOIInvoiceLine::NewAdditionalLineData()
{
  return InvoiceDataAppendPart(FAdditionalLineData, Invoice());
}

TNOIProductCode *TNOIInvoiceLine::NewProductCode()
{
  return InvoiceDataAppendPart(FProductCodes, Invoice());
}

TNOIReferencesToOtherLine *TNOIInvoiceLine::NewReferencesToOtherLines()
{
  return InvoiceDataAppendPart(FReferencesToOtherLines, Invoice());
}

// ---- summaries ----

TNOISummaryByVatRate::TNOISummaryByVatRate(TNOIInvoice *AInvoice) : TNOICustomInvoice(AInvoice), vatRate(AInvoice) {}

TNOISummaryNormal::TNOISummaryNormal(TNOIInvoice *AInvoice) : TNOICustomSummary(AInvoice) {}

TNOISummaryByVatRate &TNOISummaryNormal::GroupOf(const TNOIVATRate &ARate)
{
  const QString key = ARate.GroupKey();
  for (const auto &g : FSummaryByVatRate)
    if (g->vatRate.GroupKey() == key)
      return *g;
  TNOISummaryByVatRate *g = InvoiceDataAppendPart(FSummaryByVatRate, Invoice());
  // The copy includes the amount-mismatch case, which the key leaves out, so a group carries the
  // mismatch of the line that opened it.
  g->vatRate.Assign(ARate);
  return *g;
}

void TNOISummaryNormal::Clear()
{
  // Destroys the groups, so references obtained from GroupOf must not be kept across this call.
  FSummaryByVatRate.clear();
  InvoiceNetAmount.Zero();
  InvoiceVatAmount.Zero();
}

TNOISummarySimplified::TNOISummarySimplified(TNOIInvoice *AInvoice) : TNOICustomSummary(AInvoice), VatRate(AInvoice) {}

void TNOISummarySimplified::Clear()
{
  VatContentGrossAmount.Zero();
}

TNOIInvoiceSummary::TNOIInvoiceSummary(TNOIInvoice *AInvoice) : TNOICustomInvoice(AInvoice)
{
  // The category can be read here although the invoice is still being constructed, because
  // TNOIInvoice declares it before the summary and members are initialized in that order.
  if (!IsSimplifiedInvoice())
    FNormal = std::make_unique<TNOISummaryNormal>(AInvoice);
}

namespace {

// Adds to an amount through its setters, so the twin rule holds for the gross totals.
void InvoiceDataRaise(TNOIAmount &amount, const TNOIAmount &by)
{
  // On a forint invoice, raising 100 by 27 makes Set store 127 in both, and SetHUF then ignores
  // its own sum. On a foreign currency invoice Set changes the value alone and SetHUF adds the
  // twin.
  amount.Set(amount.Value() + by.Value());
  amount.SetHUF(amount.HUF() + by.HUF());
}

void InvoiceDataAddPair(TNOIAmount &to, const TNOIAmount &from)
{
  to.AddDirect(from.Value(), from.HUF());
}

} // namespace

void TNOIInvoiceSummary::Add(const TNOICustomLineAmounts &AAmounts)
{
  if (const auto *normal = dynamic_cast<const TNOILineAmountsNormal *>(&AAmounts)) {
    if (!FNormal) // a normal line on a simplified invoice has no summary to go to
      return;
    // Two 27 % lines of net 1000 and 500 and a 5 % line of net 200 give groups of 1500 and 200 and
    // an invoice net of 1700.
    TNOISummaryByVatRate &group = FNormal->GroupOf(normal->LineVatRate());
    InvoiceDataAddPair(group.VatRateNetAmount, normal->LineNetAmount);
    InvoiceDataAddPair(group.VatRateVatAmount, normal->LineVatAmount);
    InvoiceDataAddPair(group.VatRateGrossAmount, normal->LineGrossAmountNormal);
    InvoiceDataAddPair(FNormal->InvoiceNetAmount, normal->LineNetAmount);
    InvoiceDataAddPair(FNormal->InvoiceVatAmount, normal->LineVatAmount);
    InvoiceDataRaise(InvoiceGrossAmount, normal->LineGrossAmountNormal);
    return;
  }
  // The cast relies on there being just two kinds of line amounts. A third class derived from
  // TNOICustomLineAmounts would need its own branch before this.
  const auto &simplified = static_cast<const TNOILineAmountsSimplified &>(AAmounts);
  const QString key = simplified.LineVatRate().GroupKey();
  TNOISummarySimplified *group = nullptr;
  // No early exit is needed: a group is appended only when its key is not there yet, so at most
  // one matches.
  for (const auto &g : FSimplified)
    if (g->VatRate.GroupKey() == key)
      group = g.get();
  if (!group) {
    group = InvoiceDataAppendPart(FSimplified, Invoice());
    group->VatRate.Assign(simplified.LineVatRate());
  }
  InvoiceDataRaise(group->VatContentGrossAmount, simplified.LineGrossAmountSimplified);
  InvoiceDataRaise(InvoiceGrossAmount, simplified.LineGrossAmountSimplified);
}

void TNOIInvoiceSummary::Clear()
{
  // The normal summary is emptied in place, so a pointer from SummaryNormal stays valid, while the
  // simplified groups are destroyed.
  if (FNormal)
    FNormal->Clear();
  FSimplified.clear();
  InvoiceGrossAmount.Zero();
}

// ---- product fees ----

TNOIProductFeeData *TNOIProductFeeSummary::NewProductFeeData()
{
  return InvoiceDataAppendPart(FProductFeeData, Invoice());
}

TNOIPaymentEvidenceDocumentData *TNOIProductFeeSummary::PaymentEvidenceDocumentData()
{
  return InvoiceDataLazyPart(FPaymentEvidenceDocumentData, Invoice());
}

// ---- invoice ----

TNOIInvoice::TNOIInvoice(TInvoiceCategory AInvoiceCategory)
    : TNOICustomInvoice(this), FInvoiceCategory(AInvoiceCategory),
      FSupplierInfo(std::make_unique<TNOISupplierInfo>(this)),
      FCustomerInfo(std::make_unique<TNOICustomerInfo>(this)),
      FConventionalInvoiceInfo(std::make_unique<TNOIConventionalInvoiceInfo>(this)),
      FInvoiceSummary(std::make_unique<TNOIInvoiceSummary>(this))
{
}

TNOIInvoice::~TNOIInvoice() = default;

TNOIInvoiceReference *TNOIInvoice::InvoiceReference()
{
  return InvoiceDataLazyPart(FInvoiceReference, this);
}

TNOIFiscalRepresentativeInfo *TNOIInvoice::FiscalRepresentativeInfo()
{
  return InvoiceDataLazyPart(FFiscalRepresentativeInfo, this);
}

void TNOIInvoice::SetCurrencyCode(const QString &AValue)
{
  if (FCurrencyCode == AValue)
    return;
  FCurrencyCode = AValue;
  // Changing from forint to another currency leaves the rate at 1 until SetExchangeRate is called.
  if (AValue == QLatin1String("HUF"))
    FExchangeRate = 1;
}

void TNOIInvoice::SetExchangeRate(TInvoiceDataRate AValue)
{
  if (FExchangeRate == AValue)
    return;
  // Set the currency first: a new invoice starts in HUF, so a rate of 400 written before the code
  // EUR is stored as 1.
  FExchangeRate = IsHUFInvoice() ? TInvoiceDataRate(1) : AValue;
}

TNOIInvoiceLine *TNOIInvoice::NewInvoiceLine()
{
  // The new line starts with number 0, and numbering is left to the caller.
  return InvoiceDataAppendPart(FInvoiceLines, this);
}

TNOIAdditionalData *TNOIInvoice::NewAdditionalData()
{
  return InvoiceDataAppendPart(FAdditionalInvoiceData, this);
}

TNOIProductFeeSummary *TNOIInvoice::NewProductFeeSummary()
{
  return InvoiceDataAppendPart(FProductFeeSummary, this);
}
