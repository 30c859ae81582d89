// The invoice data writer: every kind of invoice the model makes is written as a
// document the service's schema accepts, with the values the service reads; the summary
// comes from the lines; and the shared samples prove the schema set is wired right.

#include "onlineinvoice/invoicedata.h"
#include "onlineinvoice/invoicedataxml.h"
#include "onlineinvoice/noiutils.h"
#include "test_invoicedataschema.h"
#include "zef/common/zefexception.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <thread>
#include <gtest/gtest.h>

using invoicedatatest::Validator;
using invoicedatatest::XPathCount;
using invoicedatatest::XPathText;
using zef::Currency;
using zef::EncodeDate;

namespace {

// Expects a well-formed amount: the parse result is dereferenced unchecked.
Currency XmlAmt(const char *text)
{
  return *Currency::Parse(QString::fromLatin1(text));
}

// The common starting point of the builders: an invoice head with supplier, customer, dates and
// payment that the schema accepts, in forint and without lines. A builder overrides what its case
// needs, so a change here can reach expected values below, such as the customer number 87654321.
std::unique_ptr<TNOIInvoice> NewTestInvoice(TInvoiceCategory ACategory = TInvoiceCategory::icNormal)
{
  auto inv = std::make_unique<TNOIInvoice>(ACategory);
  inv->InvoiceNumber = QStringLiteral("ORV-2024/000123");
  inv->InvoiceIssueDate = EncodeDate(2024, 5, 15);
  inv->InvoiceDeliveryDate = EncodeDate(2024, 5, 14);
  inv->PaymentMethod = TPaymentMethod::pmTransfer;
  inv->PaymentDate = EncodeDate(2024, 5, 30);
  TNOISupplierInfo &s = inv->SupplierInfo();
  s.TaxNumber = QStringLiteral("12345678-2-42");
  s.Name = QStringLiteral("Eladó Kereskedelmi Kft.");
  s.BankAccountNumber = QStringLiteral("11111111-22222222-33333333");
  // NewAddress both creates the address and returns it with its concrete type, so the fields of
  // that address form can be filled without a cast.
  TNOIDetailedAddress *sa = s.NewAddress<TNOIDetailedAddress>();
  sa->PostalCode = QStringLiteral("1111");
  sa->City = QStringLiteral("Budapest");
  sa->StreetName = QStringLiteral("Fő");
  sa->PublicPlaceCategory = QStringLiteral("utca");
  sa->Number = QStringLiteral("1.");
  TNOICustomerInfo &c = inv->CustomerInfo();
  c.TaxNumber = QStringLiteral("87654321-2-13");
  c.Name = QStringLiteral("Vevő és Társa Bt.");
  TNOISimpleAddress *ca = c.NewAddress<TNOISimpleAddress>();
  ca->PostalCode = QStringLiteral("2000");
  ca->City = QStringLiteral("Szentendre");
  ca->AdditionalAddressDetail = QStringLiteral("Kossuth Lajos utca 5.");
  return inv;
}

// Currency first, rate second: a forint invoice keeps the rate 1, so the other order would lose
// ARate. Builders call this before they add lines, because the HUF twins are accepted only once
// the invoice is foreign.
void MakeTestForeign(TNOIInvoice &AInvoice, const char *ACurrency, const char *ARate)
{
  AInvoice.SetCurrencyCode(QString::fromLatin1(ACurrency));
  AInvoice.SetExchangeRate(*TInvoiceDataRate::Parse(QString::fromLatin1(ARate)));
}

// A normal line; on a foreign-currency invoice the HUF twins are the amounts times
// AHUFRate (four decimals are enough for the test's rates).
TNOIInvoiceLine *AddTestLine(TNOIInvoice &AInvoice, const char *ANet, Currency APercentage, const char *AVat,
                         const char *AHUFRate = "1")
{
  TNOIInvoiceLine *line = AInvoice.NewInvoiceLine();
  // The new line is already in the list here, so the list's size is the 1-based number of this
  // line.
  line->LineNumber = uint16_t(AInvoice.InvoiceLines().size());
  line->LineDescription = QStringLiteral("Irodai szék");
  line->Quantity = 2;
  line->UnitOfMeasure = TUnitOfMeasure::umPiece;
  const Currency net = XmlAmt(ANet), vat = XmlAmt(AVat), rate = XmlAmt(AHUFRate);
  // The unit price is half the net amount to match the quantity of 2, so 1000 gives 500. A builder
  // that changes Quantity afterwards leaves this price as it is.
  line->UnitPrice.Set(net / Currency(2));
  line->UnitPrice.SetHUF(net / Currency(2) * rate);
  // LineAmountsNormal is null on a simplified invoice, which selects the branch for gross-only
  // lines. There net and VAT are passed in as usual and only their sum is kept, 1000 + 270 = 1270.
  if (TNOILineAmountsNormal *a = line->LineAmountsNormal()) {
    a->LineVatRate().VatPercentage = APercentage;
    a->LineNetAmount.Set(net);
    // On a forint invoice this call changes nothing, as Set has filled the twin already. On a
    // foreign one it is the sole source of the HUF amount: 10 * 355.1235 = 3551.235.
    a->LineNetAmount.SetHUF(net * rate);
    a->LineVatAmount.Set(vat);
    a->LineVatAmount.SetHUF(vat * rate);
    a->LineGrossAmountNormal.Set(net + vat);
    a->LineGrossAmountNormal.SetHUF((net + vat) * rate);
  } else {
    TNOILineAmountsSimplified *s = line->LineAmountsSimplified();
    s->LineVatRate().VatPercentage = APercentage;
    s->LineGrossAmountSimplified.Set(net + vat);
    s->LineGrossAmountSimplified.SetHUF((net + vat) * rate);
  }
  return line;
}

// Reaches the rate through LineAmounts(), so a builder can set one field of it in the same
// statement that adds the line. The reference points into the line, so the invoice must outlive
// it.
TNOIVATRate &TestLineRate(TNOIInvoiceLine *ALine)
{
  return ALine->LineAmounts().LineVatRate();
}

using XPathCheck = std::pair<const char *, const char *>; // XPath, expected text

// One row of the table below. Build makes a fresh invoice on each call, which matters because
// writing rebuilds the summary inside the invoice and the thread test needs a separate one per
// thread. Checks compare the first node an expression selects; Counts also allow 0, to show that
// an element is absent.
struct InvoiceKind
{
  const char *Name;
  std::function<std::unique_ptr<TNOIInvoice>()> Build;
  std::vector<XPathCheck> Checks;
  std::vector<std::pair<const char *, int>> Counts; // XPath, expected number of nodes
};

// Built once and shared by two tests. The builders capture nothing and hand over a new invoice by
// unique_ptr, so one call leaves nothing behind for the next.
const std::vector<InvoiceKind> &InvoiceKinds()
{
  static const std::vector<InvoiceKind> kinds = {
      {"normal",
       [] {
         // The plain case: a percentage goes into the model as 27 and into the document as 0.27,
         // and the supplier number 12345678-2-42 is split into its three elements. HUF amounts
         // equal the originals because the invoice is in forint.
         auto inv = NewTestInvoice();
         AddTestLine(*inv, "1000", 27, "270");
         return inv;
       },
       {{"//d:supplierTaxNumber/b:taxpayerId", "12345678"},
        {"//d:supplierTaxNumber/b:vatCode", "2"},
        {"//d:supplierTaxNumber/b:countyCode", "42"},
        {"//d:customerVatData/d:customerTaxNumber/b:taxpayerId", "87654321"},
        {"//d:invoiceDetail/d:exchangeRate", "1.00"},
        {"//d:line/d:quantity", "2.00"},
        {"//d:line/d:unitPrice", "500.00"},
        {"//d:lineAmountsNormal/d:lineVatRate/d:vatPercentage", "0.27"},
        {"//d:summaryByVatRate/d:vatRate/d:vatPercentage", "0.27"},
        {"//d:vatRateNetData/d:vatRateNetAmount", "1000.00"},
        {"//d:vatRateNetData/d:vatRateNetAmountHUF", "1000.00"},
        {"//d:vatRateVatData/d:vatRateVatAmountHUF", "270.00"},
        {"//d:vatRateGrossData/d:vatRateGrossAmount", "1270.00"},
        {"//d:summaryNormal/d:invoiceNetAmount", "1000.00"},
        {"//d:summaryNormal/d:invoiceVatAmountHUF", "270.00"},
        {"//d:summaryGrossData/d:invoiceGrossAmount", "1270.00"},
        {"//d:summaryGrossData/d:invoiceGrossAmountHUF", "1270.00"}},
       {{"//d:invoiceReference", 0}, {"//d:summaryByVatRate", 1}, {"//d:fiscalRepresentativeInfo", 0}}},
      {"storno",
       [] {
         auto inv = NewTestInvoice();
         inv->InvoiceOperation = TInvoiceOperation::ioStorno;
         // Reading InvoiceReference outside writing mode creates it, ready to be filled. The plain
         // invoice above doesn't ask for it and gets no such element.
         TNOIInvoiceReference *ref = inv->InvoiceReference();
         ref->OriginalInvoiceNumber = QStringLiteral("ORV-2024/000100");
         ref->ModificationIndex = 1;
         TNOIInvoiceLine *line = AddTestLine(*inv, "-1000", 27, "-270");
         line->Quantity = -2;
         // Only the line number is set; LineOperation keeps its default, which the document shows
         // as CREATE.
         line->LineModificationReference()->LineNumberReference = 2;
         return inv;
       },
       {{"//d:invoiceReference/d:originalInvoiceNumber", "ORV-2024/000100"},
        {"//d:invoiceReference/d:modifyWithoutMaster", "false"},
        {"//d:invoiceReference/d:modificationIndex", "1"},
        {"//d:lineModificationReference/d:lineNumberReference", "2"},
        {"//d:lineModificationReference/d:lineOperation", "CREATE"},
        {"//d:line/d:quantity", "-2.00"},
        {"//d:summaryNormal/d:invoiceNetAmount", "-1000.00"},
        {"//d:summaryGrossData/d:invoiceGrossAmount", "-1270.00"}},
       {}},
      {"modification",
       [] {
         auto inv = NewTestInvoice();
         TNOIInvoiceReference *ref = inv->InvoiceReference();
         ref->OriginalInvoiceNumber = QStringLiteral("ORV-2024/000100");
         ref->ModifyWithoutMaster = true;
         ref->ModificationIndex = 2;
         TNOIInvoiceLine *line = AddTestLine(*inv, "200", 27, "54");
         line->LineModificationReference()->LineNumberReference = 1;
         line->LineModificationReference()->LineOperation = TLineOperation::loModify;
         return inv;
       },
       {{"//d:invoiceReference/d:modifyWithoutMaster", "true"},
        {"//d:invoiceReference/d:modificationIndex", "2"},
        {"//d:lineModificationReference/d:lineOperation", "MODIFY"},
        {"//d:summaryGrossData/d:invoiceGrossAmount", "254.00"}},
       {}},
      {"domestic reverse charge",
       [] {
         auto inv = NewTestInvoice();
         TNOIInvoiceLine *line = AddTestLine(*inv, "5000", 0, "0");
         line->LineNatureIndicator = TLineNatureIndicator::lniService;
         // The flag takes the place of the percentage: the line was added with 0, yet no
         // vatPercentage element is written for it, neither in the line nor in the summary.
         TestLineRate(line).VatDomesticReverseCharge = true;
         return inv;
       },
       {{"//d:lineVatRate/d:vatDomesticReverseCharge", "true"},
        {"//d:summaryByVatRate/d:vatRate/d:vatDomesticReverseCharge", "true"},
        {"//d:vatRateVatData/d:vatRateVatAmount", "0.00"},
        {"//d:line/d:lineNatureIndicator", "SERVICE"}},
       {{"//d:vatPercentage", 0}}},
      {"EU supply in euro",
       [] {
         auto inv = NewTestInvoice();
         inv->InvoiceType = TNOIInvoiceType::nitEU;
         TNOICustomerInfo &c = inv->CustomerInfo();
         c.CustomerVatStatus = TCustomerVatStatus::cvsOther;
         // Clears the domestic number that NewTestInvoice filled in, leaving the community VAT
         // number as the customer's identifier.
         c.TaxNumber.clear();
         c.CommunityVatNumber = QStringLiteral("DE123456789");
         c.Address()->CountryCode = QStringLiteral("DE");
         MakeTestForeign(*inv, "EUR", "390.5");
         // The HUF factor is passed as text next to the invoice's own rate, and the two must
         // agree: 100 * 390.5 = 39050. The exemption is written with its case code and the reason
         // text that belongs to it.
         TestLineRate(AddTestLine(*inv, "100", 0, "0", "390.5")).VatExemption = TVatExemption::veKBAET;
         return inv;
       },
       {{"//d:customerVatData/d:communityVatNumber", "DE123456789"},
        {"//d:customerVatStatus", "OTHER"},
        {"//d:invoiceDetail/d:currencyCode", "EUR"},
        {"//d:invoiceDetail/d:exchangeRate", "390.50"},
        {"//d:lineVatRate/d:vatExemption/d:case", "KBAET"},
        {"//d:lineVatRate/d:vatExemption/d:reason",
         "adómentes Közösségen belüli termékértékesítés, új közlekedési eszköz nélkül"},
        {"//d:lineNetAmountData/d:lineNetAmountHUF", "39050.00"},
        {"//d:summaryNormal/d:invoiceNetAmountHUF", "39050.00"}},
       {{"//d:customerTaxNumber", 0}}},
      {"margin scheme to a private person",
       [] {
         auto inv = NewTestInvoice();
         // For a private person the writer leaves out the tax number, name and address that
         // NewTestInvoice set: the count expects customerInfo to have the status as its one child.
         inv->CustomerInfo().CustomerVatStatus = TCustomerVatStatus::cvsPrivatePerson;
         inv->PaymentMethod = TPaymentMethod::pmCash;
         TestLineRate(AddTestLine(*inv, "80000", 0, "0")).MarginSchemeIndicator = TMarginSchemeIndicator::miSecondHand;
         return inv;
       },
       {{"//d:customerInfo/d:customerVatStatus", "PRIVATE_PERSON"},
        {"//d:lineVatRate/d:marginSchemeIndicator", "SECOND_HAND"},
        {"//d:paymentMethod", "CASH"}},
       {{"//d:customerInfo/*", 1}}},
      {"advance invoice",
       [] {
         auto inv = NewTestInvoice();
         // NewAdvaceData without further values marks the line as an advance. With no original
         // invoice or payment date filled in, the document is expected to have no
         // advancePaymentData element.
         AddTestLine(*inv, "100000", 27, "27000")->NewAdvaceData();
         return inv;
       },
       {{"//d:advanceData/d:advanceIndicator", "true"}},
       {{"//d:advancePaymentData", 0}}},
      {"final invoice deducting a euro advance",
       [] {
         auto inv = NewTestInvoice();
         MakeTestForeign(*inv, "EUR", "391.25");
         AddTestLine(*inv, "1000", 27, "270", "391.25");
         // The deduction carries the rate of the advance, not the invoice's 391.25, but shares the
         // 27 percent group: net 1000 - 250 = 750 and gross 1270 - 317.5 = 952.5 in a single
         // summaryByVatRate.
         TNOIInvoiceLine *deduct = AddTestLine(*inv, "-250", 27, "-67.5", "390.5678");
         TNOIAdvanceData *adv = deduct->NewAdvaceData();
         adv->AdvanceOriginalInvoice = QStringLiteral("ORV-2024/000050");
         adv->AdvancePaymentDate = EncodeDate(2024, 4, 2);
         adv->AdvanceExchangeRate = *TInvoiceDataRate::Parse(u"390.567812");
         return inv;
       },
       {{"//d:advancePaymentData/d:advanceOriginalInvoice", "ORV-2024/000050"},
        {"//d:advancePaymentData/d:advancePaymentDate", "2024-04-02"},
        {"//d:advancePaymentData/d:advanceExchangeRate", "390.567812"},
        {"//d:vatRateNetData/d:vatRateNetAmount", "750.00"},
        {"//d:summaryGrossData/d:invoiceGrossAmount", "952.50"}},
       {{"//d:summaryByVatRate", 1}}},
      {"foreign currency",
       [] {
         auto inv = NewTestInvoice();
         MakeTestForeign(*inv, "USD", "355.123456");
         // Shows where rounding happens. The HUF net is 3551.235 in the model and 3551.24 in the
         // document, whereas the unit price 5 * 355.1235 = 1775.6175 is written with four
         // decimals. Gross is 12.7 * 355.1235, about 4510.07.
         AddTestLine(*inv, "10", 27, "2.7", "355.1235");
         return inv;
       },
       {{"//d:invoiceDetail/d:exchangeRate", "355.123456"},
        {"//d:lineNetAmountData/d:lineNetAmount", "10.00"},
        {"//d:lineNetAmountData/d:lineNetAmountHUF", "3551.24"},
        {"//d:line/d:unitPriceHUF", "1775.6175"},
        {"//d:summaryGrossData/d:invoiceGrossAmountHUF", "4510.07"}},
       {}},
      {"without lines",
       [] { return NewTestInvoice(); },
       {{"//d:summaryByVatRate/d:vatRate/d:vatPercentage", "0.27"},
        {"//d:vatRateNetData/d:vatRateNetAmount", "0.00"},
        {"//d:summaryNormal/d:invoiceNetAmount", "0.00"}},
       {{"//d:invoiceLines", 0}, {"//d:summaryByVatRate", 1}, {"//d:summaryGrossData", 0}}},
      {"simplified",
       [] {
         auto inv = NewTestInvoice(TInvoiceCategory::icSimplified);
         inv->CustomerInfo().CustomerVatStatus = TCustomerVatStatus::cvsPrivatePerson;
         AddTestLine(*inv, "1000", 27, "270");
         // The two rates give two summarySimplified elements in line order: 27 / 127 is written as
         // 0.2126 and 5 / 105 as 0.0476. Their gross amounts, 1270 and 105, make the invoice's
         // 1375.
         AddTestLine(*inv, "100", 5, "5");
         return inv;
       },
       {{"//d:invoiceCategory", "SIMPLIFIED"},
        {"//d:lineAmountsSimplified/d:lineVatRate/d:vatContent", "0.2126"},
        {"//d:lineAmountsSimplified/d:lineGrossAmountSimplified", "1270.00"},
        {"//d:summarySimplified/d:vatContentGrossAmount", "1270.00"},
        {"//d:summarySimplified[2]/d:vatRate/d:vatContent", "0.0476"},
        {"//d:summaryGrossData/d:invoiceGrossAmount", "1375.00"}},
       {{"//d:summarySimplified", 2}, {"//d:summaryNormal", 0}}},
      {"simplified without lines",
       [] { return NewTestInvoice(TInvoiceCategory::icSimplified); },
       {{"//d:summarySimplified/d:vatRate/d:vatContent", "0.2126"},
        {"//d:summarySimplified/d:vatContentGrossAmount", "0.00"}},
       {{"//d:summarySimplified", 1}, {"//d:summaryGrossData", 0}}},
      {"aggregate",
       [] {
         auto inv = NewTestInvoice(TInvoiceCategory::icAggregate);
         for (int day : {2, 9}) {
           TNOIInvoiceLine *line = AddTestLine(*inv, "100", 27, "27");
           // Each line of an aggregate invoice has its own delivery date and rate. The line of day
           // 2 gets the plain 1, the line of day 9 a six-decimal rate, although the invoice itself
           // stays in forint.
           line->AggregateInvoiceLineData()->LineExchangeRate =
               day == 2 ? TInvoiceDataRate(1) : *TInvoiceDataRate::Parse(u"390.123456");
           line->AggregateInvoiceLineData()->LineDeliveryDate = EncodeDate(2024, 5, day);
         }
         return inv;
       },
       {{"//d:line[2]/d:aggregateInvoiceLineData/d:lineDeliveryDate", "2024-05-09"},
        {"//d:aggregateInvoiceLineData/d:lineExchangeRate", "1.00"},
        {"//d:line[2]/d:aggregateInvoiceLineData/d:lineExchangeRate", "390.123456"}, // six decimals kept
        {"//d:summaryNormal/d:invoiceNetAmount", "200.00"}},
       {}},
      {"export of a new vehicle",
       [] {
         auto inv = NewTestInvoice();
         inv->InvoiceType = TNOIInvoiceType::nitExport;
         TNOICustomerInfo &c = inv->CustomerInfo();
         c.CustomerVatStatus = TCustomerVatStatus::cvsOther;
         // The tax number from NewTestInvoice stays set, yet the document is expected to identify
         // this customer by thirdStateTaxId and to have no customerTaxNumber.
         c.ThirdStateTaxId = QStringLiteral("RS-100200300");
         c.Address()->CountryCode = QStringLiteral("RS");
         MakeTestForeign(*inv, "EUR", "392");
         TNOIInvoiceLine *line = AddTestLine(*inv, "20000", 0, "0", "392");
         TestLineRate(line).VatExemption = TVatExemption::veEAM;
         TNOINewTransportMean *mean = line->NewNewTransportMean(TTransport::tVehicle);
         mean->Brand = QStringLiteral("Gyártó");
         mean->SerialNum = QStringLiteral("WVW00000000000001");
         mean->EngineNum = QStringLiteral("EN001");
         mean->FirstEntryIntoService = EncodeDate(2024, 5, 1);
         // The cast is valid because the transport was created as tVehicle just above; after
         // tVessel the object would be a TNOIVessel.
         auto *v = static_cast<TNOIVehicle *>(mean->Transport());
         v->EngineCapacity = 1498;
         v->EnginePower = 110;
         v->KMS = XmlAmt("5.5");
         return inv;
       },
       {{"//d:customerVatData/d:thirdStateTaxId", "RS-100200300"},
        {"//d:newTransportMean/d:firstEntryIntoService", "2024-05-01"},
        {"//d:newTransportMean/d:vehicle/d:kms", "5.50"},
        {"//d:lineVatRate/d:vatExemption/d:case", "EAM"}},
       {{"//d:customerTaxNumber", 0}, {"//d:communityVatNumber", 0}}},
      {"out of scope and amount mismatch",
       [] {
         auto inv = NewTestInvoice();
         TestLineRate(AddTestLine(*inv, "300", 0, "0")).VatOutOfScope = TVatOutOfScope::vosATK;
         // A mismatch encloses its percentage: the rate 0.27 is written inside vatAmountMismatch
         // and the line has no vatPercentage of its own. The out-of-scope line before it has its
         // own group, so this one is the second summaryByVatRate.
         TestLineRate(AddTestLine(*inv, "1000", 27, "270")).VatAmountMismatch = TVatAmountMismatch::vamREFUNDABLE;
         return inv;
       },
       {{"//d:line[1]//d:vatOutOfScope/d:case", "ATK"},
        {"//d:line[1]//d:vatOutOfScope/d:reason", "Áfa tárgyi hatályán kívül"},
        {"//d:line[2]//d:vatAmountMismatch/d:vatRate", "0.27"},
        {"//d:line[2]//d:vatAmountMismatch/d:case", "REFUNDABLE_VAT"},
        {"//d:summaryByVatRate[2]/d:vatRate/d:vatAmountMismatch/d:case", "REFUNDABLE_VAT"}},
       {{"//d:summaryByVatRate", 2}, {"//d:line[2]//d:vatPercentage", 0}}},
      {"VAT groups and a fiscal representative",
       [] {
         auto inv = NewTestInvoice();
         // A group number takes over the main tax number element, and the member's own number
         // moves to groupMemberTaxNumber. For the supplier 17777777 becomes supplierTaxNumber and
         // 12345678 the member beside it; for the customer the member element is nested in
         // customerTaxNumber.
         inv->SupplierInfo().GroupTaxNumber = QStringLiteral("17777777-5-44");
         inv->SupplierInfo().CommunityVatNumber = QStringLiteral("HU12345678");
         inv->CustomerInfo().GroupTaxNumber = QStringLiteral("18888888-5-41");
         TNOIFiscalRepresentativeInfo *rep = inv->FiscalRepresentativeInfo();
         rep->TaxNumber = QStringLiteral("19999999-2-43");
         rep->Name = QStringLiteral("Képviselő Zrt.");
         rep->NewAddress<TNOISimpleAddress>()->City = QStringLiteral("Győr");
         rep->Address()->PostalCode = QStringLiteral("9021");
         // Address() returns the base type, which offers the postal code but not this field, hence
         // the cast. It holds because NewAddress<TNOISimpleAddress> was called two statements
         // earlier.
         static_cast<TNOISimpleAddress *>(rep->Address())->AdditionalAddressDetail = QStringLiteral("Baross út 1.");
         AddTestLine(*inv, "1000", 27, "270");
         return inv;
       },
       {{"//d:supplierInfo/d:supplierTaxNumber/b:taxpayerId", "17777777"},
        {"//d:supplierInfo/d:groupMemberTaxNumber/b:taxpayerId", "12345678"},
        {"//d:customerTaxNumber/b:taxpayerId", "18888888"},
        {"//d:customerTaxNumber/d:groupMemberTaxNumber/b:taxpayerId", "87654321"},
        {"//d:fiscalRepresentativeTaxNumber/b:countyCode", "43"},
        {"//d:fiscalRepresentativeAddress/b:simpleAddress/b:city", "Győr"}},
       {}},
      {"a line with every optional part",
       [] {
         auto inv = NewTestInvoice();
         inv->ConventionalInvoiceInfo().AddOrderNumber(QStringLiteral("R-1"));
         inv->ConventionalInvoiceInfo().AddShippingDate(EncodeDate(2024, 5, 10));
         inv->ConventionalInvoiceInfo().AddGlnNumber(QStringLiteral("5990000000001"));
         inv->ConventionalInvoiceInfo().AddGlnNumberCustomer(QStringLiteral("5990000000002"));
         TNOIAdditionalData *d = inv->NewAdditionalData();
         d->SetDataName(QStringLiteral("a00001_rendeles"));
         d->DataDescription = QStringLiteral("Rendelés");
         d->DataValue = QStringLiteral("R-1");
         // The amounts fit the discount set further down: 15 percent of 1000 is 150, which leaves
         // 850, and 27 percent of that is 229.5.
         TNOIInvoiceLine *line = AddTestLine(*inv, "850", 27, "229.5");
         line->LineExpressionIndicator = true;
         line->UnitOfMeasure = TUnitOfMeasure::umOwn;
         // With umOwn the unit's name is free text and is written to unitOfMeasureOwn.
         line->UnitOfMeasureOwn = QStringLiteral("doboz");
         line->Quantity = XmlAmt("1.2345");
         TNOIProductCode *code = line->NewProductCode();
         // Left at its default category, this code is written without the space and the dot, as
         // AB123. The own code below goes into productCodeOwnValue and keeps its hyphen.
         code->ProductCode = QStringLiteral("AB 12.3");
         TNOIProductCode *own = line->NewProductCode();
         own->ProductCodeCategory = TProductCodeCategory::pcOWN;
         own->ProductCode = QStringLiteral("SAJ-01");
         line->NewReferencesToOtherLines()->ReferenceToOtherLine = 1;
         line->LineDiscountData()->DiscountDescription = QStringLiteral("Törzsvásárlói");
         line->LineDiscountData()->DiscountValue = 150;
         line->LineDiscountData()->DiscountRate = XmlAmt("0.15");
         line->GPCExcise = XmlAmt("12.5");
         line->ConventionalLineInfo().AddCostCenter(QStringLiteral("KH-7"));
         line->NewAdditionalLineData()->SetDataName(QStringLiteral("A00002_SOR"));
         line->AdditionalLineData().back()->DataDescription = QStringLiteral("Sor");
         line->AdditionalLineData().back()->DataValue = QStringLiteral("7");
         TNOIDiselOilPurchase *oil = line->DieselOilPurchase();
         oil->PurchaseLocation.PostalCode = QStringLiteral("1111");
         oil->PurchaseLocation.City = QStringLiteral("Budapest");
         oil->PurchaseLocation.AdditionalAddressDetail = QStringLiteral("Kút utca 2.");
         oil->PurchaseDate = EncodeDate(2024, 5, 3);
         oil->VehicleRegistrationNumber = QStringLiteral("ABC123");
         oil->DieselOilQuantity = XmlAmt("40.5");
         return inv;
       },
       {{"//d:productCode[1]/d:productCodeValue", "AB123"},
        {"//d:productCode[2]/d:productCodeOwnValue", "SAJ-01"},
        {"//d:line/d:quantity", "1.2345"},
        {"//d:line/d:unitOfMeasureOwn", "doboz"},
        {"//d:referencesToOtherLines/d:referenceToOtherLine", "1"},
        {"//d:lineDiscountData/d:discountRate", "0.15"},
        {"//d:line/d:GPCExcise", "12.50"},
        {"//d:dieselOilPurchase/d:dieselOilQuantity", "40.50"},
        {"//d:conventionalInvoiceInfo/d:shippingDates/d:shippingDate", "2024-05-10"},
        {"//d:conventionalInvoiceInfo/d:glnNumbersSupplier/d:glnNumber", "5990000000001"},
        {"//d:conventionalInvoiceInfo/d:glnNumbersCustomer/d:glnNumber", "5990000000002"},
        {"//d:additionalInvoiceData/d:dataName", "A00001_RENDELES"},
        {"//d:conventionalLineInfo/d:costCenters/d:costCenter", "KH-7"}},
       {}},
      {"product fees",
       [] {
         auto inv = NewTestInvoice();
         TNOIInvoiceLine *line = AddTestLine(*inv, "1000", 27, "270");
         line->ObligatedForProductFee = true;
         TNOIProductFeeClause *clause = line->ProductFeeClause();
         clause->ProductFee = TNOIProductFee::pfProductStream;
         clause->ProductStream = TProductStream::psPackaging;
         clause->ProductFeeWeight = XmlAmt("0.75");
         TNOIProductFeeData *fee = line->LineProductFeeContent();
         fee->ProductFeeCode.ProductCodeCategory = TProductCodeCategory::pcKT;
         fee->ProductFeeCode.ProductCode = QStringLiteral("5102");
         fee->ProductFeeQuantity = XmlAmt("0.75");
         fee->ProductFeeMeasuringUnit = TProductFeeMeasuringUnit::pfmKG;
         fee->ProductFeeRate = XmlAmt("19");
         fee->ProductFeeAmount = XmlAmt("14.25");
         // Refund occurs twice in the list, and the document is expected to hold two
         // productFeeSummary elements for the three summaries, with the deposit second.
         for (TProductFeeOperation op : {TProductFeeOperation::pfoRefund, TProductFeeOperation::pfoDeposit,
                                         TProductFeeOperation::pfoRefund}) {
           TNOIProductFeeSummary *sum = inv->NewProductFeeSummary();
           sum->ProductFeeOperation = op;
           TNOIProductFeeData *data = sum->NewProductFeeData();
           data->ProductFeeCode.ProductCodeCategory = TProductCodeCategory::pcKT;
           data->ProductFeeCode.ProductCode = QStringLiteral("5102");
           data->ProductFeeQuantity = 1;
           data->ProductFeeRate = 19;
           data->ProductFeeAmount = 19;
           sum->ProductChargeSum = 19;
         }
         // Index 1 is the deposit summary, so the payment evidence is attached to that one alone.
         TNOIPaymentEvidenceDocumentData *e = inv->ProductFeeSummary()[1]->PaymentEvidenceDocumentData();
         e->EvidenceDocumentNo = QStringLiteral("BIZ-1");
         e->EvidenceDocumentDate = EncodeDate(2024, 5, 2);
         e->ObligatedName = QStringLiteral("Kötelezett Kft.");
         e->NewObligatedAddress<TNOISimpleAddress>()->City = QStringLiteral("Pécs");
         e->ObligatedAddress()->PostalCode = QStringLiteral("7621");
         static_cast<TNOISimpleAddress *>(e->ObligatedAddress())->AdditionalAddressDetail = QStringLiteral("Fő tér 1.");
         e->ObligatedTaxNumber = QStringLiteral("11111111-2-02");
         return inv;
       },
       {{"//d:productFeeClause/d:customerDeclaration/d:productStream", "PACKAGING"},
        {"//d:lineProductFeeContent/d:productFeeCode/d:productCodeValue", "5102"},
        {"//d:lineProductFeeContent/d:productFeeRate", "19.00"},
        {"//d:productFeeSummary[2]/d:productFeeOperation", "DEPOSIT"},
        {"//d:paymentEvidenceDocumentData/d:evidenceDocumentDate", "2024-05-02"}},
       {{"//d:productFeeSummary", 2}}},
  };
  return kinds;
}

// Sends each kind through the same steps: build, write, validate against the schema, then read
// values and node counts back by XPath. Schema errors are printed with the whole document, since
// their line numbers mean little without it. Expected texts are read as UTF-8 because some contain
// Hungarian letters.
TEST(InvoiceDataWriter, EveryKindOfInvoiceMeetsTheSchema)
{
  const TNOIInvoiceGenerator generator;
  for (const InvoiceKind &kind : InvoiceKinds()) {
    SCOPED_TRACE(kind.Name);
    auto inv = kind.Build();
    const QByteArray xml = generator.CreateXMLText(*inv);
    const QStringList errors = Validator().Validate(xml);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString() << "\n" << xml.toStdString();
    for (const auto &[path, expected] : kind.Checks)
      EXPECT_EQ(XPathText(xml, QString::fromLatin1(path)), QString::fromUtf8(expected)) << path;
    for (const auto &[path, count] : kind.Counts)
      EXPECT_EQ(XPathCount(xml, QString::fromLatin1(path)), count) << path;
    // The writer must switch writing mode off again; if it stayed on, optional parts read later
    // would come back as null instead of being created.
    EXPECT_FALSE(inv->Writing());
  }
}

// Covers the frame around the content: XML declaration, namespaces and indicators. Writing mode is
// set by hand at the end, because a read outside it would create the very parts that are meant to
// be missing.
TEST(InvoiceDataWriter, DocumentFrame)
{
  auto inv = NewTestInvoice();
  TNOIInvoiceLine *line = AddTestLine(*inv, "1000", 27, "270");
  line->LineDescription.clear();
  const QByteArray xml = TNOIInvoiceGenerator().CreateXMLText(*inv);
  EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  EXPECT_TRUE(xml.contains("xsi:schemaLocation=\"http://schemas.nav.gov.hu/OSA/3.0/data invoiceData.xsd\""));
  EXPECT_TRUE(xml.contains("xmlns:base=\"http://schemas.nav.gov.hu/OSA/3.0/base\""));
  EXPECT_EQ(XPathText(xml, QStringLiteral("/d:InvoiceData/d:completenessIndicator")), QStringLiteral("false"));
  EXPECT_EQ(XPathText(xml, QStringLiteral("//d:invoiceLines/d:mergedItemIndicator")), QStringLiteral("false"));
  // An empty description is still written (the schema wants the element); the service
  // then reports it, not the writer.
  EXPECT_EQ(XPathCount(xml, QStringLiteral("//d:line/d:lineDescription")), 1);
  // Reading the optional parts while writing created none of them.
  inv->SetWriting(true);
  EXPECT_EQ(inv->InvoiceReference(), nullptr);
  EXPECT_EQ(line->LineDiscountData(), nullptr);
  EXPECT_EQ(line->ProductFeeClause(), nullptr);
}

// The writing mode and the rebuilt summary belong to each invoice, so the agent's thread
// and the user's can write at the same time and each get their own invoice's document.
TEST(InvoiceDataWriter, InvoicesAreWrittenInSeveralThreadsAtOnce)
{
  // One const generator serves the main thread and the workers, so CreateXMLText must keep its
  // state in the invoice or in local variables.
  const TNOIInvoiceGenerator generator;
  const auto &kinds = InvoiceKinds();
  std::vector<QByteArray> expected;
  for (const InvoiceKind &kind : kinds)
    expected.push_back(generator.CreateXMLText(*kind.Build()));
  // One counter per kind, sized before the threads start. Each thread touches its own element, so
  // no lock is needed, and the main thread reads them after the joins.
  std::vector<int> mismatches(kinds.size(), 0);
  std::vector<std::thread> threads;
  for (size_t k = 0; k < kinds.size(); ++k)
    threads.emplace_back([&, k] {
      // An invoice stays within one thread. Writing it 20 times also shows that a repeated run
      // gives the same bytes as the first document.
      auto inv = kinds[k].Build();
      for (int run = 0; run < 20; ++run)
        if (generator.CreateXMLText(*inv) != expected[k])
          ++mismatches[k];
    });
  for (std::thread &t : threads)
    t.join();
  for (size_t k = 0; k < kinds.size(); ++k)
    EXPECT_EQ(mismatches[k], 0) << kinds[k].Name;
}

// CreateXMLText works the summary out again from the lines, so what InvoiceSummary held before
// doesn't count. Each case first adds a line to it by hand and then writes twice: had either the
// added line or the first run survived, the net sum 1000.00 would come out as 2000.00.
TEST(InvoiceDataWriter, SummaryIsRebuiltFromTheLines)
{
  struct LineSpec
  {
    const char *Net, *Percentage, *Vat;
  };
  // The two-rate row in figures: 5 percent collects 100 + 200 = 300 and comes first, 27 percent
  // has 1000; net 1300 + VAT 285 = 1585 gross. Lines that cancel out still leave a group of 0.00,
  // but the summaryGrossData element is then omitted.
  struct Case
  {
    const char *Name;
    std::vector<LineSpec> Lines;
    std::vector<const char *> GroupPercentages; // vatPercentage texts in written order
    std::vector<const char *> GroupNets;
    const char *Net, *Vat, *Gross; // Gross nullptr: no summaryGrossData
  } cases[] = {
      {"one rate", {{"1000", "27", "270"}}, {"0.27"}, {"1000.00"}, "1000.00", "270.00", "1270.00"},
      {"two rates in order of appearance",
       {{"100", "5", "5"}, {"1000", "27", "270"}, {"200", "5", "10"}},
       {"0.05", "0.27"},
       {"300.00", "1000.00"},
       "1300.00",
       "285.00",
       "1585.00"},
      {"lines that cancel out", {{"100", "27", "27"}, {"-100", "27", "-27"}}, {"0.27"}, {"0.00"}, "0.00", "0.00", nullptr},
      {"zero rate", {{"500", "0", "0"}}, {"0"}, {"500.00"}, "500.00", "0.00", "500.00"},
      {"a fraction of a percent", {{"1000", "7.5", "75"}}, {"0.075"}, {"1000.00"}, "1000.00", "75.00", "1075.00"},
  };
  const TNOIInvoiceGenerator generator;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    auto inv = NewTestInvoice();
    for (const LineSpec &l : c.Lines)
      AddTestLine(*inv, l.Net, XmlAmt(l.Percentage), l.Vat);
    // A stale summary from an earlier run must not leak into the document.
    inv->InvoiceSummary().Add(inv->InvoiceLines()[0]->LineAmounts());
    for (int run = 0; run < 2; ++run) {
      const QByteArray xml = generator.CreateXMLText(*inv);
      EXPECT_TRUE(Validator().Validate(xml).isEmpty());
      ASSERT_EQ(XPathCount(xml, QStringLiteral("//d:summaryByVatRate")), int(c.GroupPercentages.size()));
      for (size_t g = 0; g < c.GroupPercentages.size(); ++g) {
        const QString group = QStringLiteral("//d:summaryByVatRate[%1]").arg(g + 1);
        EXPECT_EQ(XPathText(xml, group + QStringLiteral("/d:vatRate/d:vatPercentage")),
                  QString::fromLatin1(c.GroupPercentages[g]));
        EXPECT_EQ(XPathText(xml, group + QStringLiteral("//d:vatRateNetAmount")), QString::fromLatin1(c.GroupNets[g]));
      }
      EXPECT_EQ(XPathText(xml, QStringLiteral("//d:invoiceNetAmount")), QString::fromLatin1(c.Net));
      EXPECT_EQ(XPathText(xml, QStringLiteral("//d:invoiceVatAmount")), QString::fromLatin1(c.Vat));
      EXPECT_EQ(XPathCount(xml, QStringLiteral("//d:summaryGrossData")), c.Gross ? 1 : 0);
      if (c.Gross) {
        EXPECT_EQ(XPathText(xml, QStringLiteral("//d:invoiceGrossAmount")), QString::fromLatin1(c.Gross));
      }
    }
    // The rebuilt summary stays in the invoice after writing, with as many groups as the document
    // and none left over from the two runs.
    EXPECT_EQ(inv->InvoiceSummary().SummaryNormal()->SummaryByVatRate().size(), c.GroupPercentages.size());
  }
}

// A tax number has up to three pieces between hyphens: eight digits, one and two. Missing pieces
// come back empty, so 12345678-3 gives 12345678, 3 and an empty county code. The same rows then go
// through the writer, which omits the elements of empty pieces.
TEST(InvoiceDataWriter, TaxNumberSplit)
{
  struct Case
  {
    const char *TaxNumber, *TaxpayerId, *VatCode, *CountyCode;
  } cases[] = {
      {"12345678-2-42", "12345678", "2", "42"},
      {"87654321-5-01", "87654321", "5", "01"},
      {"12345678", "12345678", "", ""},
      {"12345678-3", "12345678", "3", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.TaxNumber);
    const auto parts = NOISplitTaxNumber(QString::fromLatin1(c.TaxNumber));
    EXPECT_EQ(parts.TaxpayerId, QString::fromLatin1(c.TaxpayerId));
    EXPECT_EQ(parts.VatCode, QString::fromLatin1(c.VatCode));
    EXPECT_EQ(parts.CountyCode, QString::fromLatin1(c.CountyCode));

    // In the document an empty piece is left out, and the result still validates.
    auto inv = NewTestInvoice();
    inv->CustomerInfo().TaxNumber = QString::fromLatin1(c.TaxNumber);
    AddTestLine(*inv, "1", 27, "0.27");
    const QByteArray xml = TNOIInvoiceGenerator().CreateXMLText(*inv);
    EXPECT_TRUE(Validator().Validate(xml).isEmpty());
    // The first character of the expected piece is zero when the piece is empty, which turns the
    // row into an expected count of 0 or 1.
    EXPECT_EQ(XPathCount(xml, QStringLiteral("//d:customerTaxNumber/b:vatCode")), *c.VatCode ? 1 : 0);
    EXPECT_EQ(XPathCount(xml, QStringLiteral("//d:customerTaxNumber/b:countyCode")), *c.CountyCode ? 1 : 0);
  }
  // No tax number at all: no tax-number element, and no empty customerVatData either.
  auto inv = NewTestInvoice();
  inv->CustomerInfo().TaxNumber.clear();
  inv->CustomerInfo().CustomerVatStatus = TCustomerVatStatus::cvsOther;
  const QByteArray xml = TNOIInvoiceGenerator().CreateXMLText(*inv);
  EXPECT_EQ(XPathCount(xml, QStringLiteral("//d:customerVatData")), 0);
  EXPECT_TRUE(Validator().Validate(xml).isEmpty());
}

TEST(InvoiceDataSchema, EverySharedSampleValidates)
{
  const QDir dir(invoicedatatest::SamplesDir());
  const QStringList files = dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
  // Fixes the number of samples. With a wrong folder the list would be empty, and the loop below
  // would pass without having validated a single file.
  ASSERT_EQ(files.size(), 30) << dir.path().toStdString();
  for (const QString &name : files) {
    SCOPED_TRACE(name.toStdString());
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList errors = Validator().Validate(f.readAll());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
  }
}

// Breaks a good sample in one place per case and expects the validator to object. The untouched
// sample has to pass first, otherwise an error could come from the sample and not from the change.
TEST(InvoiceDataSchema, RefusesWhatTheServiceRefuses)
{
  QFile f(invoicedatatest::SamplesDir() + QStringLiteral("/Belfoldi_termekertekesites.xml"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray sample = f.readAll();
  ASSERT_TRUE(Validator().Validate(sample).isEmpty());

  struct Case
  {
    const char *Name, *From, *To;
  } cases[] = {
      {"a missing required element", "<completenessIndicator>false</completenessIndicator>", ""},
      {"a base element in the data namespace", "<base:taxpayerId>99999999</base:taxpayerId>",
       "<taxpayerId>99999999</taxpayerId>"},
      {"a bad tax number piece", "<base:taxpayerId>99999999</base:taxpayerId>",
       "<base:taxpayerId>9999</base:taxpayerId>"},
      {"a malformed amount", "<invoiceNetAmount>", "<invoiceNetAmount>0.001"},
      {"not well-formed", "</InvoiceData>", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    QByteArray broken = sample;
    // If the sample didn't contain the text, indexOf would give -1 and the replacement would have
    // no place to go, so the test stops first.
    ASSERT_TRUE(broken.contains(c.From));
    // Replaces the first occurrence only; replacing by text would change each one. For the amount
    // case the prefix 0.001 lands in front of the digits already there.
    broken.replace(broken.indexOf(c.From), qsizetype(strlen(c.From)), c.To);
    const QStringList errors = Validator().Validate(broken);
    EXPECT_FALSE(errors.isEmpty());
    // first() needs a non-empty list, and the check before it doesn't stop the test.
    if (!errors.isEmpty()) {
      EXPECT_TRUE(errors.first().startsWith(QStringLiteral("line "))) << errors.first().toStdString();
    }
  }
  // A schema file that can't be loaded is reported by an exception from the constructor, not as a
  // validation error later.
  EXPECT_THROW(TXsdValidator({{QStringLiteral("urn:x"), QStringLiteral("/nonexistent/x.xsd")}}), zef::EZEFException);
}

} // namespace
