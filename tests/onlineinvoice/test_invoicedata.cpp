// The invoice data model: defaults, the currency and HUF-twin rules, VAT-rate groups,
// the code-table conversions and the lazily created parts.

#include "onlineinvoice/invoicedata.h"

#include <gtest/gtest.h>

using zef::Currency;

namespace {

// Dereferences the parse result without a check, so the text must be a well-formed amount. Taking
// the amount as text keeps a value such as 39050.25 exact, with no floating-point literal in
// between.
Currency ModelAmt(const char *text)
{
  return *Currency::Parse(QString::fromLatin1(text));
}

// The order of the calls carries the last part of this test: both optional parts are asked for in
// writing mode first, because the first read outside that mode creates the part and a later null
// check could no longer succeed.
TEST(InvoiceDataModel, NewInvoiceHasTheServiceDefaults)
{
  TNOIInvoice inv;
  EXPECT_EQ(inv.CurrencyCode(), QStringLiteral("HUF"));
  EXPECT_EQ(inv.ExchangeRate(), TInvoiceDataRate(1));
  EXPECT_EQ(inv.PaymentMethod, TPaymentMethod::pmCash);
  EXPECT_EQ(inv.InvoiceAppearance, TInvoiceAppearance::iaPaper);
  EXPECT_EQ(inv.InvoiceCategory(), TInvoiceCategory::icNormal);
  for (zef::TDateTime d : {inv.InvoiceIssueDate, inv.InvoiceDeliveryDate, inv.InvoiceDeliveryPeriodStart,
                           inv.InvoiceDeliveryPeriodEnd, inv.InvoiceAccountingDeliveryDate, inv.PaymentDate})
    EXPECT_FALSE(NOIDateIsSet(d));
  EXPECT_EQ(inv.CustomerInfo().CustomerVatStatus, TCustomerVatStatus::cvsDomestic);
  EXPECT_EQ(inv.SupplierInfo().Address(), nullptr);
  EXPECT_FALSE(inv.ConventionalInvoiceInfo().Exists());
  ASSERT_NE(inv.InvoiceSummary().SummaryNormal(), nullptr);
  EXPECT_TRUE(inv.InvoiceSummary().SummarySimplified().empty());

  // The optional head parts exist only once read, and not at all while writing.
  inv.SetWriting(true);
  EXPECT_EQ(inv.InvoiceReference(), nullptr);
  EXPECT_EQ(inv.FiscalRepresentativeInfo(), nullptr);
  inv.SetWriting(false);
  TNOIInvoiceReference *ref = inv.InvoiceReference();
  ASSERT_NE(ref, nullptr);
  EXPECT_FALSE(ref->ModifyWithoutMaster);
  EXPECT_EQ(ref->ModificationIndex, 0);
  inv.SetWriting(true);
  EXPECT_EQ(inv.InvoiceReference(), ref); // an existing part is returned in writing mode
}

// Builds one invoice per category and reads which parts its line offers. An aggregate invoice uses
// the normal amounts, so its row expects the same amounts as icNormal and differs only in the
// aggregate part.
TEST(InvoiceDataModel, LinePartsFollowTheInvoiceCategory)
{
  struct Case
  {
    TInvoiceCategory Category;
    bool Simplified, Aggregate;
  } cases[] = {{TInvoiceCategory::icNormal, false, false},
               {TInvoiceCategory::icSimplified, true, false},
               {TInvoiceCategory::icAggregate, false, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(NOICode(c.Category).toStdString());
    TNOIInvoice inv(c.Category);
    TNOIInvoiceLine *line = inv.NewInvoiceLine();
    // A null test compared with the table's flag checks both directions at once: for icSimplified
    // the simplified amounts must exist and the normal ones must be null, and the other two rows
    // demand the reverse.
    EXPECT_EQ(line->LineAmountsSimplified() != nullptr, c.Simplified);
    EXPECT_EQ(line->LineAmountsNormal() != nullptr, !c.Simplified);
    inv.SetWriting(true); // only the aggregate's part exists without being read
    EXPECT_EQ(line->AggregateInvoiceLineData() != nullptr, c.Aggregate);
    EXPECT_EQ(line->LineModificationReference(), nullptr);
    EXPECT_EQ(line->LineDiscountData(), nullptr);
    EXPECT_EQ(line->DieselOilPurchase(), nullptr);
    EXPECT_EQ(line->ProductFeeClause(), nullptr);
    EXPECT_EQ(line->LineProductFeeContent(), nullptr);
    EXPECT_EQ(inv.InvoiceSummary().SummaryNormal() == nullptr, c.Simplified);
  }
  // The create-once parts keep their first form.
  TNOIInvoice inv;
  TNOIInvoiceLine *line = inv.NewInvoiceLine();
  TNOINewTransportMean *mean = line->NewNewTransportMean(TTransport::tVessel);
  // The requested kind counts only on the first call. Asking for a vehicle afterwards returns the
  // vessel already made, so a caller that casts Transport() must know which kind came first.
  EXPECT_EQ(line->NewNewTransportMean(TTransport::tVehicle), mean);
  EXPECT_NE(dynamic_cast<TNOIVessel *>(mean->Transport()), nullptr);
  TNOIAdvanceData *advance = line->NewAdvaceData();
  EXPECT_EQ(line->NewAdvaceData(), advance);
  EXPECT_TRUE(advance->AdvanceIndicator);
  EXPECT_EQ(advance->AdvanceExchangeRate, TInvoiceDataRate(1));
}

// Runs each row's steps on one invoice and checks the rate after every step, so a step sees what
// the earlier ones left. In the fourth row EUR with 390.5 gives 390.5, and the change to HUF alone
// then brings the rate back to 1.
TEST(InvoiceDataModel, CurrencyAndRateRules)
{
  struct Step
  {
    const char *Currency; // nullptr: leave the currency
    const char *Rate;     // nullptr: leave the rate
    const char *Expected;
  };
  struct Case
  {
    const char *Name;
    std::vector<Step> Steps;
  } cases[] = {
      {"foreign rate kept", {{"EUR", nullptr, "1"}, {nullptr, "390.5", "390.5"}}},
      {"six decimals kept", {{"EUR", "390.123456", "390.123456"}}},
      {"forint keeps 1", {{nullptr, "390.5", "1"}}},
      {"back to forint resets", {{"EUR", "390.5", "390.5"}, {"HUF", nullptr, "1"}}},
      {"same currency again keeps the rate", {{"EUR", "390.5", "390.5"}, {"EUR", nullptr, "390.5"}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    TNOIInvoice inv;
    for (const Step &s : c.Steps) {
      // The currency goes in before the rate. In the other order the row with EUR and 390.123456
      // would offer its rate to a forint invoice, which keeps 1.
      if (s.Currency)
        inv.SetCurrencyCode(QString::fromLatin1(s.Currency));
      if (s.Rate)
        inv.SetExchangeRate(*TInvoiceDataRate::Parse(QString::fromLatin1(s.Rate)));
      EXPECT_EQ(inv.ExchangeRate().ToString(), QString::fromLatin1(s.Expected));
    }
  }
}

// An amount carries its own value and a HUF twin. On a forint invoice Set writes both and SetHUF
// changes nothing; on a EUR invoice the two are independent, so the caller must supply the twin
// and must renew it itself after a new Set.
TEST(InvoiceDataModel, HufTwinsFollowOnlyOnForintInvoices)
{
  {
    TNOIInvoice huf;
    TNOILineAmountsNormal &a = *huf.NewInvoiceLine()->LineAmountsNormal();
    a.LineNetAmount.Set(100);
    EXPECT_EQ(a.LineNetAmount.HUF(), Currency(100));
    a.LineNetAmount.SetHUF(99); // a forint twin is not written on its own
    EXPECT_EQ(a.LineNetAmount.HUF(), Currency(100));
    a.LineNetAmount.Set(-25);
    EXPECT_EQ(a.LineNetAmount.HUF(), Currency(-25));
  }
  {
    TNOIInvoice eur;
    eur.SetCurrencyCode(QStringLiteral("EUR"));
    TNOILineAmountsNormal &a = *eur.NewInvoiceLine()->LineAmountsNormal();
    a.LineNetAmount.Set(100);
    EXPECT_EQ(a.LineNetAmount.HUF(), Currency());
    a.LineNetAmount.SetHUF(ModelAmt("39050.25"));
    a.LineNetAmount.Set(101);
    EXPECT_EQ(a.LineNetAmount.Value(), Currency(101));
    EXPECT_EQ(a.LineNetAmount.HUF(), ModelAmt("39050.25"));
  }
}

// VatContent is the VAT share of a gross amount, p / (100 + p), rounded to four decimals: 27 / 127
// = 0.21259 gives 0.2126 and 7.5 / 107.5 = 0.06977 gives 0.0698. The second half checks which
// fields GroupKey depends on.
TEST(InvoiceDataModel, VatContentAndGroupKey)
{
  struct Case
  {
    const char *Percentage, *Content;
  } cases[] = {{"27", "0.2126"}, {"0", "0"}, {"5", "0.0476"}, {"18", "0.1525"}, {"7.5", "0.0698"}};
  TNOIInvoice inv;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Percentage);
    TNOIVATRate rate(&inv);
    rate.VatPercentage = ModelAmt(c.Percentage);
    EXPECT_EQ(rate.VatContent(), ModelAmt(c.Content));
  }

  TNOIVATRate a(&inv), b(&inv);
  a.VatPercentage = b.VatPercentage = 27;
  b.VatAmountMismatch = TVatAmountMismatch::vamREFUNDABLE; // not part of the key
  EXPECT_EQ(a.GroupKey(), b.GroupKey());
  // Each lambda changes one field of a fresh copy. The copy's key is compared before the change as
  // well, which proves that Assign carries the key fields over and that the later difference comes
  // from that single field.
  for (auto change : std::vector<std::function<void(TNOIVATRate &)>>{
           [](TNOIVATRate &r) { r.VatPercentage = 5; },
           [](TNOIVATRate &r) { r.VatExemption = TVatExemption::veAAM; },
           [](TNOIVATRate &r) { r.VatOutOfScope = TVatOutOfScope::vosATK; },
           [](TNOIVATRate &r) { r.VatDomesticReverseCharge = true; },
           [](TNOIVATRate &r) { r.MarginSchemeIndicator = TMarginSchemeIndicator::miArtWork; }}) {
    TNOIVATRate c(&inv);
    c.Assign(a);
    EXPECT_EQ(c.GroupKey(), a.GroupKey());
    change(c);
    EXPECT_NE(c.GroupKey(), a.GroupKey());
  }
}

// Three lines at 27, 5 and 27 percent must give two groups, 27 first because it appeared first.
// The third line's different VatAmountMismatch doesn't open a group of its own. Net for 27 is 100
// + 1.5 = 101.5, and the invoice total adds the 10 of the 5 percent line to reach 111.5.
TEST(InvoiceDataModel, SummaryAddGroupsByRateInOrderOfFirstAppearance)
{
  TNOIInvoice inv;
  inv.SetCurrencyCode(QStringLiteral("EUR"));
  struct LineCase
  {
    int Percentage;
    TVatAmountMismatch Mismatch;
    const char *Net, *NetHUF, *Vat, *VatHUF;
  } lines[] = {
      {27, TVatAmountMismatch::vamNONE, "100", "39050", "27", "10543.5"},
      {5, TVatAmountMismatch::vamNONE, "10", "3905", "0.5", "195.25"},
      {27, TVatAmountMismatch::vamNONREFUNDABLE, "1.5", "585.75", "0.41", "160.1"},
  };
  for (const LineCase &l : lines) {
    TNOILineAmountsNormal &a = *inv.NewInvoiceLine()->LineAmountsNormal();
    a.LineVatRate().VatPercentage = l.Percentage;
    a.LineVatRate().VatAmountMismatch = l.Mismatch;
    a.LineNetAmount.Set(ModelAmt(l.Net));
    a.LineNetAmount.SetHUF(ModelAmt(l.NetHUF));
    a.LineVatAmount.Set(ModelAmt(l.Vat));
    a.LineVatAmount.SetHUF(ModelAmt(l.VatHUF));
    a.LineGrossAmountNormal.Set(ModelAmt(l.Net) + ModelAmt(l.Vat));
    a.LineGrossAmountNormal.SetHUF(ModelAmt(l.NetHUF) + ModelAmt(l.VatHUF));
    inv.InvoiceSummary().Add(a);
  }
  // This reference is read again after Clear, so Clear has to empty the SummaryNormal object in
  // place; replacing the object would leave it dangling.
  const TNOISummaryNormal &s = *inv.InvoiceSummary().SummaryNormal();
  ASSERT_EQ(s.SummaryByVatRate().size(), 2u);
  const TNOISummaryByVatRate &g27 = *s.SummaryByVatRate()[0];
  EXPECT_EQ(g27.vatRate.VatPercentage, Currency(27));
  EXPECT_EQ(g27.vatRate.VatAmountMismatch, TVatAmountMismatch::vamNONE); // the first line's copy
  EXPECT_EQ(g27.VatRateNetAmount.Value(), ModelAmt("101.5"));
  EXPECT_EQ(g27.VatRateNetAmount.HUF(), ModelAmt("39635.75"));
  EXPECT_EQ(g27.VatRateVatAmount.HUF(), ModelAmt("10703.6"));
  EXPECT_EQ(g27.VatRateGrossAmount.Value(), ModelAmt("128.91"));
  EXPECT_EQ(s.SummaryByVatRate()[1]->vatRate.VatPercentage, Currency(5));
  EXPECT_EQ(s.InvoiceNetAmount.Value(), ModelAmt("111.5"));
  EXPECT_EQ(s.InvoiceNetAmount.HUF(), ModelAmt("43540.75"));
  EXPECT_EQ(s.InvoiceVatAmount.Value(), ModelAmt("27.91"));
  EXPECT_EQ(inv.InvoiceSummary().InvoiceGrossAmount.Value(), ModelAmt("139.41"));
  EXPECT_EQ(inv.InvoiceSummary().InvoiceGrossAmount.HUF(), ModelAmt("54439.6"));

  inv.InvoiceSummary().Clear();
  EXPECT_TRUE(s.SummaryByVatRate().empty());
  EXPECT_EQ(s.InvoiceNetAmount.HUF(), Currency());
  EXPECT_EQ(inv.InvoiceSummary().InvoiceGrossAmount.Value(), Currency());
}

// Simplified lines bring only a gross amount, and the groups gather that: 1270 + 127 = 1397 for 27
// percent, 118 for 18 percent, 1515 together. The invoice is in forint, so Set alone fills the
// twins that are checked.
TEST(InvoiceDataModel, SimplifiedSummaryGroupsGrossByRate)
{
  TNOIInvoice inv(TInvoiceCategory::icSimplified);
  for (auto [pct, gross] : {std::pair{27, 1270}, std::pair{18, 118}, std::pair{27, 127}}) {
    TNOILineAmountsSimplified &a = *inv.NewInvoiceLine()->LineAmountsSimplified();
    a.LineVatRate().VatPercentage = pct;
    a.LineGrossAmountSimplified.Set(gross);
    inv.InvoiceSummary().Add(a);
  }
  const auto &groups = inv.InvoiceSummary().SummarySimplified();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0]->VatContentGrossAmount.Value(), Currency(1397));
  EXPECT_EQ(groups[0]->VatContentGrossAmount.HUF(), Currency(1397));
  EXPECT_EQ(groups[1]->VatRate.VatPercentage, Currency(18));
  EXPECT_EQ(inv.InvoiceSummary().InvoiceGrossAmount.HUF(), Currency(1515));
}

// The mixed spellings show that upper and lower case are treated alike here. A text the table
// doesn't know gives that table's fallback instead of an error: umOwn for a unit, veNONE for an
// exemption, cvsDomestic for a customer status.
TEST(InvoiceDataModel, CodeConversions)
{
  EXPECT_EQ(StrToUnitOfMeasure(QStringLiteral("piece")), TUnitOfMeasure::umPiece);
  EXPECT_EQ(StrToUnitOfMeasure(QStringLiteral("CUBIC_METER")), TUnitOfMeasure::umCubicMeter);
  EXPECT_EQ(StrToUnitOfMeasure(QStringLiteral("doboz")), TUnitOfMeasure::umOwn);
  EXPECT_EQ(StrToLineNatureIndicator(QString()), TLineNatureIndicator::lniOther);
  EXPECT_EQ(StrToLineNatureIndicator(QStringLiteral("Service")), TLineNatureIndicator::lniService);
  EXPECT_EQ(StrToVatExemption(QStringLiteral("kbaet")), TVatExemption::veKBAET);
  EXPECT_EQ(StrToVatExemption(QStringLiteral("XYZ")), TVatExemption::veNONE);
  EXPECT_EQ(StrToVatOutOfScope(QStringLiteral("EUFAD37")), TVatOutOfScope::vosEUFAD37);
  EXPECT_EQ(StrToMarginSchemeIndicator(QStringLiteral("second_hand")), TMarginSchemeIndicator::miSecondHand);
  EXPECT_EQ(StrToCustomerVatStatus(QStringLiteral("PRIVATE_PERSON")), TCustomerVatStatus::cvsPrivatePerson);
  EXPECT_EQ(StrToCustomerVatStatus(QStringLiteral("?")), TCustomerVatStatus::cvsDomestic);
  EXPECT_EQ(StrToPaymentMethod(QStringLiteral("card")), TPaymentMethod::pmCard);
  EXPECT_EQ(StrToPaymentMethod(QStringLiteral("csekk")), TPaymentMethod::pmTransfer);
  EXPECT_EQ(StrToIncorporation(QStringLiteral("TAXABLE_PERSON")), TIncorporation::icoTaxablePerson);
  EXPECT_EQ(StrToTaxPayerAddressKind(QStringLiteral("branch")), TTaxPayerAddressKind::takBRANCH);
  EXPECT_EQ(StrToTaxPayerAddressKind(QStringLiteral("")), TTaxPayerAddressKind::takHQ);

  // Every code table has one text per ordinal, up to the last value.
  EXPECT_EQ(UnitOfMeasureCodes().size(), size_t(TUnitOfMeasure::umOwn) + 1);
  EXPECT_EQ(TakeoverCodes().size(), size_t(TTakeover::to02_gb) + 1);
  EXPECT_EQ(ProductStreamCodes().size(), size_t(TProductStream::psPaper) + 1);
  EXPECT_EQ(NOICode(TTakeover::to02_fb), QStringLiteral("02_fb"));
  EXPECT_EQ(NOICode(TVatAmountMismatch::vamNONREFUNDABLE), QStringLiteral("NONREFUNDABLE_VAT"));

  // The "unknown" cases of the other tables share the last exemption text.
  EXPECT_EQ(VatOutOfScopeReason(TVatOutOfScope::vosUNKNOWN), VatExemptionReason(TVatExemption::veUNKNOWN));
  EXPECT_EQ(VatAmountMismatchReason(TVatAmountMismatch::vamUNKNOWN), VatExemptionReason(TVatExemption::veUNKNOWN));
  EXPECT_TRUE(VatExemptionReason(TVatExemption::veNONE).isEmpty());
  EXPECT_EQ(VatExemptionReason(TVatExemption::veAAM), QStringLiteral("Alanyi adómentes"));
}

// SetDataName stores the name in upper case, so DataName returns A1 for a1.
// ConventionalInvoiceInfo hands out its object at once, and Exists turns true when the first entry
// goes in, here a shipping date or a customer GLN number.
TEST(InvoiceDataModel, AdditionalDataAndConventionalInfo)
{
  TNOIInvoice inv;
  TNOIAdditionalData *d = inv.NewAdditionalData();
  d->SetDataName(QStringLiteral("a1"));
  EXPECT_EQ(d->DataName(), QStringLiteral("A1"));
  EXPECT_EQ(inv.AdditionalInvoiceData().size(), 1u);

  TNOIConventionalInvoiceInfo &info = inv.ConventionalInvoiceInfo();
  EXPECT_FALSE(info.Exists());
  info.AddShippingDate(zef::EncodeDate(2024, 3, 1));
  EXPECT_TRUE(info.Exists());
  TNOIConventionalInvoiceInfo other(&inv);
  other.AddGlnNumberCustomer(QStringLiteral("5990000000001"));
  EXPECT_TRUE(other.Exists());
}

TEST(InvoiceDataRate, TextInAndOut)
{
  struct Case
  {
    const char *In;
    bool Valid;
    const char *Shortest, *XML;
  } cases[] = {
      {"390.5", true, "390.5", "390.50"},   {"1", true, "1", "1.00"},
      {"390.123456", true, "390.123456", "390.123456"},
      {"0.0000005", true, "0.000001", "0.000001"}, // the seventh decimal rounds half away
      {"0.0000004", true, "0", "0.00"},     {"-2.25", true, "-2.25", "-2.25"},
      {"", false, "", ""},                  {"1.2.3", false, "", ""},
      {"1,5", false, "", ""},               {"abc", false, "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.In);
    const auto r = TInvoiceDataRate::Parse(QString::fromLatin1(c.In));
    // A fatal check, because the lines after it dereference r and may do so only when it holds a
    // value.
    ASSERT_EQ(r.has_value(), c.Valid);
    if (!c.Valid)
      continue;
    EXPECT_EQ(r->ToString(), QString::fromLatin1(c.Shortest));
    EXPECT_EQ(r->ToXMLText(), QString::fromLatin1(c.XML));
  }
  EXPECT_EQ(TInvoiceDataRate(ModelAmt("390.5678")).ToXMLText(), QStringLiteral("390.5678"));
}

} // namespace
