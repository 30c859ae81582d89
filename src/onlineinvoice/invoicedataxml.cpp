/*
 * Turns an invoice object into an XML document by walking it from top to bottom and appending
 * libxml2 nodes. A generator call switches the invoice to writing mode, clears its summary and
 * runs a writer made for that one document. The summary is rebuilt on the way: each line adds its
 * amounts as it is written, and the totals are written last from what has gathered there. The
 * order of the steps therefore matters, both for the totals and because elements appear in the
 * document in the order of the calls. Optional parts are left out when their object is null or
 * their text is empty.
 */
#include "invoicedataxml.h"

#include "onlineinvoice/invoicedata.h"
#include "onlineinvoice/noi.h"
#include "onlineinvoice/noiutils.h"
#include "onlineinvoice/noixmldocument.h"
#include "zef/common/xmlchars.h"

#include <libxml/tree.h>

using zef::Currency;
using zef::TDateTime;
using zef::X;

// Serves both as the default namespace of the document and as the first half of its schemaLocation
// attribute, so the two always agree.
const char *const TNOIInvoiceGenerator::DataNamespace = "http://schemas.nav.gov.hu/OSA/3.0/data";
// Bound to the prefix "base" in Write. The parts of tax numbers and addresses go in this
// namespace, while the elements around them stay in the data namespace.
const char *const TNOIInvoiceGenerator::BaseNamespace = "http://schemas.nav.gov.hu/OSA/3.0/base";

namespace {

// Builds one document. Elements go in the data namespace unless written with Base…;
// a text element is left out when its text is empty.
class InvoiceDataWriter
{
public:
  // Keeps a reference only, so the invoice has to outlive the writer.
  explicit InvoiceDataWriter(TNOIInvoice &AInvoice) : FInvoice(AInvoice) {}

  std::unique_ptr<TNOIXMLDocument> Write();

private:
  // Not const, because writing the lines also adds their amounts to the invoice's summary.
  TNOIInvoice &FInvoice;
  // Borrowed from the document that Write creates and returns. The node helpers rely on the
  // namespaces below, so they can be used only after Write has set them.
  xmlDocPtr FDoc = nullptr;
  xmlNsPtr FData = nullptr, FBase = nullptr;

  // Appends the new element after the parent's existing children, so moving a call moves the
  // element in the document. A null ns means the data namespace, not the namespace of the parent:
  // a child of a base element has to name FBase again.
  xmlNodePtr Node(xmlNodePtr parent, const char *name, xmlNsPtr ns = nullptr)
  {
    return xmlNewChild(parent, ns ? ns : FData, X(name), nullptr);
  }
  // Creates the element even when there is no text for it, and returns it so that callers can add
  // to it.
  xmlNodePtr AlwaysText(xmlNodePtr parent, const char *name, const QString &text, xmlNsPtr ns = nullptr)
  {
    xmlNodePtr n = Node(parent, name, ns);
    if (!text.isEmpty())
      xmlNodeAddContent(n, X(text.toUtf8()));
    return n;
  }
  // The usual way to write a value: an empty text produces no element at all. Most of the typed
  // helpers below end here, so a conversion that gives an empty text also drops its element.
  void Text(xmlNodePtr parent, const char *name, const QString &text, xmlNsPtr ns = nullptr)
  {
    if (!text.isEmpty())
      AlwaysText(parent, name, text, ns);
  }
  void Bool(xmlNodePtr parent, const char *name, bool v) { Text(parent, name, TNOI::BoolToStr(v)); }
  void Integer(xmlNodePtr parent, const char *name, qint64 v) { Text(parent, name, QString::number(v)); }
  // Amount, Quantity and Rate take the same Currency type and differ only in the format constant.
  // The compiler can't notice a wrong choice; it shows only in the decimals written.
  void Amount(xmlNodePtr parent, const char *name, Currency v) { Text(parent, name, NOIDecimalText(v, xvAmount)); }
  void Quantity(xmlNodePtr parent, const char *name, Currency v) { Text(parent, name, NOIDecimalText(v, xvQuantity)); }
  void Rate(xmlNodePtr parent, const char *name, Currency v) { Text(parent, name, NOIDecimalText(v, xvRate)); }
  // Uses the form with at least two decimals, so a rate of 1 is written as "1.00".
  void ExchangeRate(xmlNodePtr parent, const char *name, TInvoiceDataRate v) { Text(parent, name, v.ToXMLText()); }
  void Date(xmlNodePtr parent, const char *name, TDateTime d)
  {
    // An unset date is a real day value, so without this test it would be written as a date.
    if (NOIDateIsSet(d))
      Text(parent, name, VariantToXMLValue(zef::Variant(d), xvDate, QString::fromLatin1(name)));
  }
  // Writes a value in the invoice's currency and its forint counterpart as two children of one
  // wrapper. Places that need the same pair without a wrapper call Amount twice.
  void Amounts(xmlNodePtr parent, const char *wrapper, const char *name, const char *nameHUF, const TNOIAmount &a)
  {
    xmlNodePtr w = Node(parent, wrapper);
    Amount(w, name, a.Value());
    Amount(w, nameHUF, a.HUF());
  }

  xmlNodePtr TaxNumber(xmlNodePtr parent, const char *name, const QString &taxNumber);
  void Address(xmlNodePtr parent, const char *name, const TNOICustomAddress *address);
  void AddressHead(xmlNodePtr n, const TNOICustomAddress &a);
  void SimpleAddressContent(xmlNodePtr n, const TNOISimpleAddress &a);
  void VatRate(xmlNodePtr parent, const char *name, const TNOIVATRate &rate);
  void Reason(xmlNodePtr parent, const char *name, const QString &code, const QString &reason);
  void Conventional(xmlNodePtr parent, const char *name, const TNOIConventionalInvoiceInfo &info);
  void AdditionalData(xmlNodePtr parent, const char *name, const TNOIList<TNOIAdditionalData> &items);
  void ProductCodeContent(xmlNodePtr n, const TNOIProductCode &code, bool onlyLettersAndDigits);
  void ProductFeeData(xmlNodePtr parent, const char *name, const TNOIProductFeeData &data);

  void Head(xmlNodePtr invoice);
  void Supplier(xmlNodePtr head);
  void Customer(xmlNodePtr head);
  void Detail(xmlNodePtr head);
  void Line(xmlNodePtr lines, TNOIInvoiceLine &line);
  void LineAmounts(xmlNodePtr n, TNOIInvoiceLine &line);
  void ProductFeeSummaries(xmlNodePtr invoice);
  void Summary(xmlNodePtr invoice);
};

// Builds the whole document. The namespaces come first because all later nodes use them, and the
// lines come before the summary because they fill it.
std::unique_ptr<TNOIXMLDocument> InvoiceDataWriter::Write()
{
  auto doc = std::make_unique<TNOIXMLDocument>(nullptr);
  doc->Activate(); // version "1.0", encoding "UTF-8"
  FDoc = doc->Doc();
  // The root starts without a namespace, since a declaration needs a node to hang on. Once both
  // are declared on it, the root itself is put in the data namespace.
  xmlNodePtr root = xmlNewDocNode(FDoc, nullptr, X("InvoiceData"), nullptr);
  xmlDocSetRootElement(FDoc, root);
  // The null prefix makes this the default namespace, so data elements are written without a
  // prefix.
  FData = xmlNewNs(root, X(TNOIInvoiceGenerator::DataNamespace), nullptr);
  FBase = xmlNewNs(root, X(TNOIInvoiceGenerator::BaseNamespace), X("base"));
  xmlNsPtr xsi = xmlNewNs(root, X("http://www.w3.org/2001/XMLSchema-instance"), X("xsi"));
  xmlSetNs(root, FData);
  // The attribute holds a pair separated by a space: the namespace, then the name of its schema
  // file.
  xmlNewNsProp(root, xsi, X("schemaLocation"),
               X(QByteArray(TNOIInvoiceGenerator::DataNamespace) + " invoiceData.xsd"));

  Text(root, "invoiceNumber", FInvoice.InvoiceNumber);
  Date(root, "invoiceIssueDate", FInvoice.InvoiceIssueDate);
  Bool(root, "completenessIndicator", false);
  xmlNodePtr invoice = Node(Node(root, "invoiceMain"), "invoice");

  // A null reference leaves out the whole element. With one present, it has to come before the
  // invoice head.
  if (TNOIInvoiceReference *ref = FInvoice.InvoiceReference()) {
    xmlNodePtr n = Node(invoice, "invoiceReference");
    Text(n, "originalInvoiceNumber", ref->OriginalInvoiceNumber);
    Bool(n, "modifyWithoutMaster", ref->ModifyWithoutMaster);
    Integer(n, "modificationIndex", ref->ModificationIndex);
  }
  Head(invoice);

  TNOIInvoiceSummary &summary = FInvoice.InvoiceSummary();
  if (FInvoice.InvoiceLines().empty()) {
    // A line-less invoice still reports one 27 % group, with zero amounts.
    if (FInvoice.InvoiceCategory() != TInvoiceCategory::icAggregate) {
      // The amounts object is of the kind that matches the invoice category. It is destroyed at
      // the end of this block, so nothing may hold on to it after Add. An aggregate invoice
      // without lines gets no such group.
      std::unique_ptr<TNOICustomLineAmounts> zero;
      if (FInvoice.InvoiceCategory() == TInvoiceCategory::icSimplified)
        zero = std::make_unique<TNOILineAmountsSimplified>(&FInvoice);
      else
        zero = std::make_unique<TNOILineAmountsNormal>(&FInvoice);
      zero->LineVatRate().VatPercentage = 27;
      summary.Add(*zero);
    }
  } else {
    xmlNodePtr lines = Node(invoice, "invoiceLines");
    Bool(lines, "mergedItemIndicator", false);
    // Writing a line also adds it to the summary, so this loop must run exactly once, before
    // Summary is called.
    for (const auto &line : FInvoice.InvoiceLines())
      Line(lines, *line);
  }
  ProductFeeSummaries(invoice);
  Summary(invoice);
  return doc;
}

// Returns the new element, or null for an empty number, so that Customer can nest a group member's
// number inside it. Parts that come out empty after the split are left out by Text.
xmlNodePtr InvoiceDataWriter::TaxNumber(xmlNodePtr parent, const char *name, const QString &taxNumber)
{
  if (taxNumber.isEmpty())
    return nullptr;
  const TNOITaxNumberParts parts = NOISplitTaxNumber(taxNumber);
  xmlNodePtr n = Node(parent, name);
  Text(n, "taxpayerId", parts.TaxpayerId, FBase);
  Text(n, "vatCode", parts.VatCode, FBase);
  Text(n, "countyCode", parts.CountyCode, FBase);
  return n;
}

// The part that both address forms have in common. It fills an element the caller has already
// created.
void InvoiceDataWriter::AddressHead(xmlNodePtr n, const TNOICustomAddress &a)
{
  Text(n, "countryCode", a.CountryCode, FBase);
  Text(n, "region", a.Region, FBase);
  Text(n, "postalCode", a.PostalCode, FBase);
  Text(n, "city", a.City, FBase);
}

// Kept apart from Address because the purchase location of diesel oil holds these elements
// directly, without a simpleAddress element around them.
void InvoiceDataWriter::SimpleAddressContent(xmlNodePtr n, const TNOISimpleAddress &a)
{
  AddressHead(n, a);
  Text(n, "additionalAddressDetail", a.AdditionalAddressDetail, FBase);
}

// A null address writes nothing. Otherwise the named element gets one child, simpleAddress or
// detailedAddress, depending on the object's dynamic type.
void InvoiceDataWriter::Address(xmlNodePtr parent, const char *name, const TNOICustomAddress *address)
{
  if (!address)
    return;
  xmlNodePtr w = Node(parent, name);
  if (const auto *simple = dynamic_cast<const TNOISimpleAddress *>(address)) {
    SimpleAddressContent(Node(w, "simpleAddress", FBase), *simple);
    return;
  }
  // Anything that is not a simple address is written as a detailed one. The street-level fields
  // follow only if the object really is a TNOIDetailedAddress; another type gets just the common
  // part.
  xmlNodePtr n = Node(w, "detailedAddress", FBase);
  AddressHead(n, *address);
  if (const auto *d = dynamic_cast<const TNOIDetailedAddress *>(address)) {
    Text(n, "streetName", d->StreetName, FBase);
    Text(n, "publicPlaceCategory", d->PublicPlaceCategory, FBase);
    Text(n, "number", d->Number, FBase);
    Text(n, "building", d->Building, FBase);
    Text(n, "staircase", d->Staircase, FBase);
    Text(n, "floor", d->Floor, FBase);
    Text(n, "door", d->Door, FBase);
    Text(n, "lotNumber", d->LotNumber, FBase);
  }
}

// Code and text come from two tables indexed by the same ordinal, so the caller should derive both
// arguments from one value.
void InvoiceDataWriter::Reason(xmlNodePtr parent, const char *name, const QString &code, const QString &reason)
{
  xmlNodePtr n = Node(parent, name);
  Text(n, "case", code);
  Text(n, "reason", reason);
}

// The rate is a choice of one element: exemption, out of scope, domestic reverse charge,
// margin scheme, then the amount-mismatch case (which carries the rate itself), then the
// VAT content of a simplified invoice or the percentage.
void InvoiceDataWriter::VatRate(xmlNodePtr parent, const char *name, const TNOIVATRate &rate)
{
  xmlNodePtr n = Node(parent, name);
  const Currency fraction = rate.VatFraction();
  // The first case that applies wins and the fields after it are ignored. A rate with veAAM and a
  // percentage set gives only vatExemption, with the case "AAM" and its reason, and no percentage.
  if (rate.VatExemption != TVatExemption::veNONE)
    Reason(n, "vatExemption", NOICode(rate.VatExemption), VatExemptionReason(rate.VatExemption));
  else if (rate.VatOutOfScope != TVatOutOfScope::vosNONE)
    Reason(n, "vatOutOfScope", NOICode(rate.VatOutOfScope), VatOutOfScopeReason(rate.VatOutOfScope));
  else if (rate.VatDomesticReverseCharge)
    Text(n, "vatDomesticReverseCharge", QStringLiteral("true"));
  else if (rate.MarginSchemeIndicator != TMarginSchemeIndicator::miNone)
    Text(n, "marginSchemeIndicator", NOICode(rate.MarginSchemeIndicator));
  else if (rate.VatAmountMismatch != TVatAmountMismatch::vamNONE) {
    xmlNodePtr m = Node(n, "vatAmountMismatch");
    Rate(m, "vatRate", fraction);
    Text(m, "case", NOICode(rate.VatAmountMismatch));
  } else if (FInvoice.InvoiceCategory() == TInvoiceCategory::icSimplified)
    Rate(n, "vatContent", rate.VatContent());
  else
    Rate(n, "vatPercentage", fraction);
}

void InvoiceDataWriter::Conventional(xmlNodePtr parent, const char *name, const TNOIConventionalInvoiceInfo &info)
{
  // Exists() decides about the outer element, so an object without data doesn't leave an empty one
  // behind.
  if (!info.Exists())
    return;
  xmlNodePtr n = Node(parent, name);
  // Writes a list as a plural wrapper with one child per text, and nothing for an empty list. It
  // captures n by reference and is used only while this method runs.
  auto texts = [&](const QStringList &list, const char *plural, const char *singular) {
    if (list.isEmpty())
      return;
    xmlNodePtr w = Node(n, plural);
    for (const QString &v : list)
      Text(w, singular, v);
  };
  texts(info.OrderNumbers, "orderNumbers", "orderNumber");
  texts(info.DeliveryNotes, "deliveryNotes", "deliveryNote");
  // Dates go through Date rather than the lambda, which handles texts only.
  if (!info.ShippingDates.isEmpty()) {
    xmlNodePtr w = Node(n, "shippingDates");
    for (TDateTime d : info.ShippingDates)
      Date(w, "shippingDate", d);
  }
  texts(info.ContractNumbers, "contractNumbers", "contractNumber");
  texts(info.SupplierCompanyCodes, "supplierCompanyCodes", "supplierCompanyCode");
  texts(info.CustomerCompanyCodes, "customerCompanyCodes", "customerCompanyCode");
  texts(info.DealerCodes, "dealerCodes", "dealerCode");
  texts(info.CostCenters, "costCenters", "costCenter");
  texts(info.ProjectNumbers, "projectNumbers", "projectNumber");
  texts(info.GeneralLedgerAccountNumbers, "generalLedgerAccountNumbers", "generalLedgerAccountNumber");
  // Both GLN lists use the same child name; only the wrapper tells the supplier's numbers from the
  // customer's.
  texts(info.GlnNumbers, "glnNumbersSupplier", "glnNumber");
  texts(info.GlnNumbersCustomer, "glnNumbersCustomer", "glnNumber");
  texts(info.MaterialNumbers, "materialNumbers", "materialNumber");
  texts(info.ItemNumbers, "itemNumbers", "itemNumber");
  texts(info.EkaerIds, "ekaerIds", "ekaerId");
}

// The named element is repeated for each item, with no wrapper around the series, so an empty list
// writes nothing.
void InvoiceDataWriter::AdditionalData(xmlNodePtr parent, const char *name, const TNOIList<TNOIAdditionalData> &items)
{
  for (const auto &item : items) {
    xmlNodePtr n = Node(parent, name);
    Text(n, "dataName", item->DataName());
    Text(n, "dataDescription", item->DataDescription);
    Text(n, "dataValue", item->DataValue);
  }
}

// The caller creates the element, whose name differs by context. Codes on a line are passed with
// the flag true and product fee codes with false.
void InvoiceDataWriter::ProductCodeContent(xmlNodePtr n, const TNOIProductCode &code, bool onlyLettersAndDigits)
{
  Text(n, "productCodeCategory", NOICode(code.ProductCodeCategory));
  // A seller's own code goes in a different element and is written as it stands, even when the
  // flag asks for letters and digits only.
  if (code.ProductCodeCategory == TProductCodeCategory::pcOWN)
    Text(n, "productCodeOwnValue", code.ProductCode);
  else
    Text(n, "productCodeValue", onlyLettersAndDigits ? NOIAlphaNumeric(code.ProductCode) : code.ProductCode);
}

// Shared by the product fee of a line and the product fee summary, so a change here shows in both
// places.
void InvoiceDataWriter::ProductFeeData(xmlNodePtr parent, const char *name, const TNOIProductFeeData &data)
{
  xmlNodePtr n = Node(parent, name);
  ProductCodeContent(Node(n, "productFeeCode"), data.ProductFeeCode, false);
  Quantity(n, "productFeeQuantity", data.ProductFeeQuantity);
  Text(n, "productFeeMeasuringUnit", NOICode(data.ProductFeeMeasuringUnit));
  Amount(n, "productFeeRate", data.ProductFeeRate);
  Amount(n, "productFeeAmount", data.ProductFeeAmount);
}

// Supplier and customer are written unconditionally, the fiscal representative only when the
// invoice has one.
void InvoiceDataWriter::Head(xmlNodePtr invoice)
{
  xmlNodePtr head = Node(invoice, "invoiceHead");
  Supplier(head);
  Customer(head);
  if (TNOIFiscalRepresentativeInfo *rep = FInvoice.FiscalRepresentativeInfo()) {
    xmlNodePtr n = Node(head, "fiscalRepresentativeInfo");
    TaxNumber(n, "fiscalRepresentativeTaxNumber", rep->TaxNumber);
    Text(n, "fiscalRepresentativeName", rep->Name);
    Address(n, "fiscalRepresentativeAddress", rep->Address());
    Text(n, "fiscalRepresentativeBankAccountNumber", rep->BankAccountNumber);
  }
  Detail(head);
}

void InvoiceDataWriter::Supplier(xmlNodePtr head)
{
  const TNOISupplierInfo &s = FInvoice.SupplierInfo();
  xmlNodePtr n = Node(head, "supplierInfo");
  // With a group number set, that number takes the place of the supplier's tax number, and the
  // supplier's own number moves to the next element. Without one, the own number is written as the
  // supplier's.
  if (s.GroupTaxNumber.isEmpty()) {
    TaxNumber(n, "supplierTaxNumber", s.TaxNumber);
  } else {
    // A member of a VAT group reports under the group's number and names itself.
    TaxNumber(n, "supplierTaxNumber", s.GroupTaxNumber);
    TaxNumber(n, "groupMemberTaxNumber", s.TaxNumber);
  }
  Text(n, "communityVatNumber", s.CommunityVatNumber);
  Text(n, "supplierName", s.Name);
  Address(n, "supplierAddress", s.Address());
  Text(n, "supplierBankAccountNumber", s.BankAccountNumber);
  Bool(n, "individualExemption", s.IndividualExemption);
  Text(n, "exciseLicenceNum", s.ExciseLicenceNum);
}

void InvoiceDataWriter::Customer(xmlNodePtr head)
{
  const TNOICustomerInfo &c = FInvoice.CustomerInfo();
  xmlNodePtr n = Node(head, "customerInfo");
  Text(n, "customerVatStatus", NOICode(c.CustomerVatStatus));
  if (c.CustomerVatStatus == TCustomerVatStatus::cvsPrivatePerson)
    return; // no tax data, name or address of a private person travels
  // The wrapper is created only if at least one of the four identifiers is filled; a customer
  // without them goes on to name and address.
  if (!(c.TaxNumber.isEmpty() && c.GroupTaxNumber.isEmpty() && c.CommunityVatNumber.isEmpty() &&
        c.ThirdStateTaxId.isEmpty())) {
    xmlNodePtr vat = Node(n, "customerVatData");
    // One kind of identifier is written even if several are filled. The group number counts only
    // on a domestic invoice, while the EU and export types go straight to their own identifier.
    // For other cases the first filled number is taken, in the order own tax number, community
    // number, third state id: a domestic customer with only a community number gets
    // communityVatNumber.
    if (!c.GroupTaxNumber.isEmpty() && FInvoice.InvoiceType == TNOIInvoiceType::nitDomestic) {
      if (xmlNodePtr tax = TaxNumber(vat, "customerTaxNumber", c.GroupTaxNumber))
        TaxNumber(tax, "groupMemberTaxNumber", c.TaxNumber);
    } else if (FInvoice.InvoiceType == TNOIInvoiceType::nitEU) {
      Text(vat, "communityVatNumber", c.CommunityVatNumber);
    } else if (FInvoice.InvoiceType == TNOIInvoiceType::nitExport) {
      Text(vat, "thirdStateTaxId", c.ThirdStateTaxId);
    } else if (!c.TaxNumber.isEmpty()) {
      TaxNumber(vat, "customerTaxNumber", c.TaxNumber);
    } else if (!c.CommunityVatNumber.isEmpty()) {
      Text(vat, "communityVatNumber", c.CommunityVatNumber);
    } else {
      Text(vat, "thirdStateTaxId", c.ThirdStateTaxId);
    }
  }
  Text(n, "customerName", c.Name);
  Address(n, "customerAddress", c.Address());
  Text(n, "customerBankAccountNumber", c.BankAccountNumber);
}

// Dates that were never set are left out one by one, so a delivery date and a delivery period need
// no special case here.
void InvoiceDataWriter::Detail(xmlNodePtr head)
{
  TNOIInvoice &i = FInvoice;
  xmlNodePtr n = Node(head, "invoiceDetail");
  Text(n, "invoiceCategory", NOICode(i.InvoiceCategory()));
  Date(n, "invoiceDeliveryDate", i.InvoiceDeliveryDate);
  Date(n, "invoiceDeliveryPeriodStart", i.InvoiceDeliveryPeriodStart);
  Date(n, "invoiceDeliveryPeriodEnd", i.InvoiceDeliveryPeriodEnd);
  Date(n, "invoiceAccountingDeliveryDate", i.InvoiceAccountingDeliveryDate);
  Bool(n, "periodicalSettlement", i.PeriodicalSettlement);
  Bool(n, "smallBusinessIndicator", i.SmallBusinessIndicator);
  Text(n, "currencyCode", i.CurrencyCode());
  ExchangeRate(n, "exchangeRate", i.ExchangeRate());
  Bool(n, "utilitySettlementIndicator", i.UtilitySettlementIndicator);
  Bool(n, "selfBillingIndicator", i.SelfBillingIndicator);
  Text(n, "paymentMethod", NOICode(i.PaymentMethod));
  Date(n, "paymentDate", i.PaymentDate);
  Bool(n, "cashAccountingIndicator", i.CashAccountingIndicator);
  Text(n, "invoiceAppearance", NOICode(i.InvoiceAppearance));
  Conventional(n, "conventionalInvoiceInfo", i.ConventionalInvoiceInfo());
  AdditionalData(n, "additionalInvoiceData", i.AdditionalInvoiceData());
}

// Writes one line and, through LineAmounts, adds it to the invoice summary. Calling it twice for
// the same line would count that line twice.
void InvoiceDataWriter::Line(xmlNodePtr lines, TNOIInvoiceLine &line)
{
  xmlNodePtr n = Node(lines, "line");
  Integer(n, "lineNumber", line.LineNumber);
  if (TNOILineModificationReference *ref = line.LineModificationReference()) {
    xmlNodePtr m = Node(n, "lineModificationReference");
    Integer(m, "lineNumberReference", ref->LineNumberReference);
    Text(m, "lineOperation", NOICode(ref->LineOperation));
  }
  // The wrapper depends on the list having entries, so a line without references gets no empty
  // element.
  if (!line.ReferencesToOtherLines().empty()) {
    xmlNodePtr r = Node(n, "referencesToOtherLines");
    for (const auto &ref : line.ReferencesToOtherLines())
      Integer(r, "referenceToOtherLine", ref->ReferenceToOtherLine);
  }
  if (const TNOIAdvanceData *adv = line.AdvanceData()) {
    xmlNodePtr a = Node(n, "advanceData");
    Bool(a, "advanceIndicator", adv->AdvanceIndicator);
    // The payment details hang on the number of the original invoice. Without it only the
    // indicator is written, and the date and rate are left out even if they are set.
    if (!adv->AdvanceOriginalInvoice.isEmpty()) {
      xmlNodePtr p = Node(a, "advancePaymentData");
      Text(p, "advanceOriginalInvoice", adv->AdvanceOriginalInvoice);
      Date(p, "advancePaymentDate", adv->AdvancePaymentDate);
      ExchangeRate(p, "advanceExchangeRate", adv->AdvanceExchangeRate);
    }
  }
  if (!line.ProductCodes().empty()) {
    xmlNodePtr codes = Node(n, "productCodes");
    for (const auto &code : line.ProductCodes())
      ProductCodeContent(Node(codes, "productCode"), *code, true);
  }
  Bool(n, "lineExpressionIndicator", line.LineExpressionIndicator);
  Text(n, "lineNatureIndicator", NOICode(line.LineNatureIndicator));
  // Written even for an empty description, unlike the other texts of a line, which disappear when
  // empty.
  AlwaysText(n, "lineDescription", line.LineDescription);
  Quantity(n, "quantity", line.Quantity);
  Text(n, "unitOfMeasure", NOICode(line.UnitOfMeasure));
  // The free-text unit is written only beside the code "OWN"; for other units a text left in
  // UnitOfMeasureOwn is ignored.
  if (line.UnitOfMeasure == TUnitOfMeasure::umOwn)
    Text(n, "unitOfMeasureOwn", line.UnitOfMeasureOwn);
  // Unit prices use the quantity format instead of the amount format, so switching these to Amount
  // would change how they are written.
  Quantity(n, "unitPrice", line.UnitPrice.Value());
  Quantity(n, "unitPriceHUF", line.UnitPrice.HUF());
  if (const TNOIDiscountData *d = line.LineDiscountData()) {
    xmlNodePtr m = Node(n, "lineDiscountData");
    Text(m, "discountDescription", d->DiscountDescription);
    Amount(m, "discountValue", d->DiscountValue);
    Rate(m, "discountRate", d->DiscountRate);
  }
  // The amounts belong at this point in the element order; the call also updates the summary.
  LineAmounts(n, line);
  Bool(n, "intermediatedService", line.IntermediatedService);
  if (const TNOIAggregateInvoiceLineData *agg = line.AggregateInvoiceLineData()) {
    xmlNodePtr m = Node(n, "aggregateInvoiceLineData");
    ExchangeRate(m, "lineExchangeRate", agg->LineExchangeRate);
    Date(m, "lineDeliveryDate", agg->LineDeliveryDate);
  }
  if (const TNOINewTransportMean *t = line.NewTransportMean()) {
    xmlNodePtr m = Node(n, "newTransportMean");
    Text(m, "brand", t->Brand);
    Text(m, "serialNum", t->SerialNum);
    Text(m, "engineNum", t->EngineNum);
    Date(m, "firstEntryIntoService", t->FirstEntryIntoService);
    // The dynamic type of the transport object selects one of three elements. A null transport
    // fails all three casts, so only the common data is written.
    if (const auto *v = dynamic_cast<const TNOIVehicle *>(t->Transport())) {
      xmlNodePtr k = Node(m, "vehicle");
      Quantity(k, "engineCapacity", v->EngineCapacity);
      Quantity(k, "enginePower", v->EnginePower);
      Quantity(k, "kms", v->KMS);
    } else if (const auto *s = dynamic_cast<const TNOIVessel *>(t->Transport())) {
      xmlNodePtr k = Node(m, "vessel");
      Quantity(k, "length", s->Length);
      Bool(k, "activityReferred", s->ActivityReffered);
      Quantity(k, "sailedHours", s->SailedHours);
    } else if (const auto *a = dynamic_cast<const TNOIAirCraft *>(t->Transport())) {
      xmlNodePtr k = Node(m, "aircraft");
      Quantity(k, "takeOffWeight", a->TakeOffWeight);
      Bool(k, "airCargo", a->AirCargo);
      Quantity(k, "operationHours", a->OperationHours);
    }
  }
  Bool(n, "depositIndicator", line.DepositIndicator);
  Bool(n, "obligatedForProductFee", line.ObligatedForProductFee);
  // Zero counts as not given here, so the element appears only for a non-zero value. The same test
  // guards the diesel oil quantity and the product fee weight and takeover amount below.
  if (line.GPCExcise != Currency())
    Amount(n, "GPCExcise", line.GPCExcise);
  if (const TNOIDiselOilPurchase *d = line.DieselOilPurchase()) {
    xmlNodePtr m = Node(n, "dieselOilPurchase");
    SimpleAddressContent(Node(m, "purchaseLocation"), d->PurchaseLocation);
    Date(m, "purchaseDate", d->PurchaseDate);
    Text(m, "vehicleRegistrationNumber", d->VehicleRegistrationNumber);
    if (d->DieselOilQuantity != Currency())
      Quantity(m, "dieselOilQuantity", d->DieselOilQuantity);
  }
  Bool(n, "netaDeclaration", line.NetaDeclaration);
  if (const TNOIProductFeeClause *c = line.ProductFeeClause()) {
    xmlNodePtr m = Node(n, "productFeeClause");
    // A clause is one of two alternatives: a customer declaration for a product stream, or
    // takeover data for any other value of ProductFee. Fields of the alternative not chosen are
    // not written.
    if (c->ProductFee == TNOIProductFee::pfProductStream) {
      xmlNodePtr k = Node(m, "customerDeclaration");
      Text(k, "productStream", NOICode(c->ProductStream));
      if (c->ProductFeeWeight != Currency())
        Quantity(k, "productFeeWeight", c->ProductFeeWeight);
    } else {
      xmlNodePtr k = Node(m, "productFeeTakeoverData");
      Text(k, "takeoverReason", NOICode(c->TakeoverReason));
      if (c->TakeoverAmount != Currency())
        Amount(k, "takeoverAmount", c->TakeoverAmount);
    }
  }
  if (const TNOIProductFeeData *fee = line.LineProductFeeContent())
    ProductFeeData(n, "lineProductFeeContent", *fee);
  Conventional(n, "conventionalLineInfo", line.ConventionalLineInfo());
  AdditionalData(n, "additionalLineData", line.AdditionalLineData());
}

// Writes the amounts in the normal or the simplified form, whichever object the line has, and then
// passes them on to the summary.
void InvoiceDataWriter::LineAmounts(xmlNodePtr n, TNOIInvoiceLine &line)
{
  if (const TNOILineAmountsNormal *a = line.LineAmountsNormal()) {
    xmlNodePtr m = Node(n, "lineAmountsNormal");
    Amounts(m, "lineNetAmountData", "lineNetAmount", "lineNetAmountHUF", a->LineNetAmount);
    VatRate(m, "lineVatRate", a->LineVatRate());
    Amounts(m, "lineVatData", "lineVatAmount", "lineVatAmountHUF", a->LineVatAmount);
    Amounts(m, "lineGrossAmountData", "lineGrossAmountNormal", "lineGrossAmountNormalHUF", a->LineGrossAmountNormal);
  } else if (const TNOILineAmountsSimplified *s = line.LineAmountsSimplified()) {
    xmlNodePtr m = Node(n, "lineAmountsSimplified");
    VatRate(m, "lineVatRate", s->LineVatRate());
    Amount(m, "lineGrossAmountSimplified", s->LineGrossAmountSimplified.Value());
    Amount(m, "lineGrossAmountSimplifiedHUF", s->LineGrossAmountSimplified.HUF());
  }
  // This is where the totals come from: it runs once per line, whichever form was written above.
  // Summary reads the result after the last line.
  FInvoice.InvoiceSummary().Add(line.LineAmounts());
}

void InvoiceDataWriter::ProductFeeSummaries(xmlNodePtr invoice)
{
  int written = 0;
  for (const auto &fee : FInvoice.ProductFeeSummary()) {
    // The counter is compared before it is increased: with three summaries the third finds it at 2
    // and ends the loop, so the first two are written.
    if (written++ == 2)
      break; // the schema holds two: one per operation
    xmlNodePtr n = Node(invoice, "productFeeSummary");
    Text(n, "productFeeOperation", NOICode(fee->ProductFeeOperation));
    for (const auto &data : fee->ProductFeeData())
      ProductFeeData(n, "productFeeData", *data);
    Amount(n, "productChargeSum", fee->ProductChargeSum);
    // The evidence document is optional within a summary; a null pointer leaves it out.
    if (TNOIPaymentEvidenceDocumentData *e = fee->PaymentEvidenceDocumentData()) {
      xmlNodePtr m = Node(n, "paymentEvidenceDocumentData");
      Text(m, "evidenceDocumentNo", e->EvidenceDocumentNo);
      Date(m, "evidenceDocumentDate", e->EvidenceDocumentDate);
      Text(m, "obligatedName", e->ObligatedName);
      Address(m, "obligatedAddress", e->ObligatedAddress());
      TaxNumber(m, "obligatedTaxNumber", e->ObligatedTaxNumber);
    }
  }
}

// Only reads what Add has gathered, so it has to run after all lines, or after the zero group of
// an invoice without them.
void InvoiceDataWriter::Summary(xmlNodePtr invoice)
{
  TNOIInvoiceSummary &summary = FInvoice.InvoiceSummary();
  xmlNodePtr n = Node(invoice, "invoiceSummary");
  // A normal summary puts its VAT groups and invoice totals in one summaryNormal element. Without
  // one, a summarySimplified element is repeated for each group directly under invoiceSummary,
  // with no separate net and VAT totals.
  if (const TNOISummaryNormal *normal = summary.SummaryNormal()) {
    xmlNodePtr m = Node(n, "summaryNormal");
    for (const auto &g : normal->SummaryByVatRate()) {
      xmlNodePtr k = Node(m, "summaryByVatRate");
      VatRate(k, "vatRate", g->vatRate);
      Amounts(k, "vatRateNetData", "vatRateNetAmount", "vatRateNetAmountHUF", g->VatRateNetAmount);
      Amounts(k, "vatRateVatData", "vatRateVatAmount", "vatRateVatAmountHUF", g->VatRateVatAmount);
      Amounts(k, "vatRateGrossData", "vatRateGrossAmount", "vatRateGrossAmountHUF", g->VatRateGrossAmount);
    }
    Amount(m, "invoiceNetAmount", normal->InvoiceNetAmount.Value());
    Amount(m, "invoiceNetAmountHUF", normal->InvoiceNetAmount.HUF());
    Amount(m, "invoiceVatAmount", normal->InvoiceVatAmount.Value());
    Amount(m, "invoiceVatAmountHUF", normal->InvoiceVatAmount.HUF());
  } else {
    for (const auto &g : summary.SummarySimplified()) {
      xmlNodePtr k = Node(n, "summarySimplified");
      VatRate(k, "vatRate", g->VatRate);
      Amount(k, "vatContentGrossAmount", g->VatContentGrossAmount.Value());
      Amount(k, "vatContentGrossAmountHUF", g->VatContentGrossAmount.HUF());
    }
  }
  // The test looks at the value in the invoice's currency only. A gross total of zero leaves out
  // the whole block, including the forint amount.
  if (summary.InvoiceGrossAmount.Value() != Currency())
    Amounts(n, "summaryGrossData", "invoiceGrossAmount", "invoiceGrossAmountHUF", summary.InvoiceGrossAmount);
}

// Writing mode for the duration of one document, also when the writer throws.
class InvoiceDataWritingScope
{
public:
  explicit InvoiceDataWritingScope(TNOIInvoice &AInvoice) : FInvoice(AInvoice) { FInvoice.SetWriting(true); }
  // Switches the mode off without restoring an earlier state, so two scopes on the same invoice
  // must not overlap: the inner one would end writing mode for the outer.
  ~InvoiceDataWritingScope() { FInvoice.SetWriting(false); }
  // A copy would have its own destructor and switch writing mode off while the first scope is
  // still in use.
  InvoiceDataWritingScope(const InvoiceDataWritingScope &) = delete;
  InvoiceDataWritingScope &operator=(const InvoiceDataWritingScope &) = delete;

private:
  TNOIInvoice &FInvoice;
};

} // namespace

// The invoice is changed by this call: its summary is emptied, refilled while the lines are
// written, and left filled afterwards. The caller owns the returned document.
std::unique_ptr<TNOIXMLDocument> TNOIInvoiceGenerator::CreateXML(TNOIInvoice &AInvoice) const
{
  // Declared first so that writing mode covers both the clearing and the writing, and ends only
  // after the document is built.
  InvoiceDataWritingScope writing(AInvoice);
  // Without this, a second call for the same invoice would add its lines on top of the totals from
  // the first.
  AInvoice.InvoiceSummary().Clear();
  return InvoiceDataWriter(AInvoice).Write();
}

QByteArray TNOIInvoiceGenerator::CreateXMLText(TNOIInvoice &AInvoice) const
{
  // The document is a temporary that is destroyed at the end of this statement; only its
  // serialized bytes are returned.
  return CreateXML(AInvoice)->XML();
}
