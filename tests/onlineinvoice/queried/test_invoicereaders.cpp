// Readers of queried invoice data: the published 3.0 samples, hand-made 1.x and 2.0
// documents for each completion rule, batches, the version check and the preload checks.

#include "onlineinvoice/noixmldocument.h"
#include "onlineinvoice/queried/custominvoicereader.h"
#include "onlineinvoice/queried/invoicereaderv2.h"
#include "support/testsupport.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

using zef::Currency;

// Turns a literal into an exact amount for comparison. The result of Parse is dereferenced without
// a check, so AText must be a well-formed number with a decimal point, such as "168.2".
Currency RCur(const char *AText) { return *Currency::Parse(QString::fromLatin1(AText)); }

zef::TDateTime RDate(int y, int m, int d) { return zef::TDateTime::FromQDate(QDate(y, m, d)); }

QString ReaderSamplesDir()
{
  return orvena::test::sharedTestDataDir() + QStringLiteral("/nav-online-invoice/data-samples/");
}

struct TReadResult
{
  // The invoice lives on the heap, so its address stays the same when the result is returned or
  // moved. References taken from *r.Invoice are valid as long as the TReadResult itself lives.
  std::unique_ptr<TImportInvoice> Invoice = std::make_unique<TImportInvoice>();
  std::vector<TNOIErrorRecord> Errors;
  bool Ok = false;
};

// Runs one document through the version dispatch of NOIReadImportInvoice and keeps the invoice,
// the error rows and the return value together. The XML document is local and is gone when the
// tests look at the invoice. With ABatchIndex left at 0 the document is read as one that is not a
// batch.
TReadResult ReadXml(const QByteArray &AXml, int ABatchIndex = 0)
{
  TReadResult r;
  TNOIXMLDocument doc(nullptr);
  doc.LoadFromXML(AXml);
  // The index has to be on the invoice before the read, because the reader takes from it which
  // element of a batch to pick.
  r.Invoice->BatchIndex = ABatchIndex;
  r.Ok = NOIReadImportInvoice(*r.Invoice, doc, r.Errors);
  return r;
}

TReadResult ReadSample(const QString &AName)
{
  // An unreadable or misspelt file gives empty bytes. The check is an EXPECT, since a fatal
  // googletest assertion cannot be used in a function that returns a value, so the read goes on
  // and the caller's own check of Ok has to stop the test.
  const QByteArray xml = orvena::test::readTestFile(ReaderSamplesDir() + AName);
  EXPECT_FALSE(xml.isEmpty()) << AName.toStdString();
  return ReadXml(xml);
}

// A 1.x document around a head detail and lines.
QByteArray V1Doc(const QByteArray &AData, const QByteArray &ALines, const QByteArray &ASummary = QByteArray())
{
  // The fixed head supplies what the 1.x test expects: tax number parts 11111111, 2 and 41, number
  // V1/001 and issue date 2019-03-04. AData follows the issue date inside invoiceData, so it can
  // hold the currency, rate and payment method. Without ASummary an empty invoiceSummary element
  // remains.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<Invoice xmlns=\"http://schemas.nav.gov.hu/OSA/1.0/data\"><invoiceExchange><invoiceHead>"
         "<supplierInfo><supplierTaxNumber><taxpayerId>11111111</taxpayerId><vatCode>2</vatCode>"
         "<countyCode>41</countyCode></supplierTaxNumber><supplierName>Szállító Kft</supplierName>"
         "<supplierAddress><simpleAddress><countryCode>HU</countryCode><postalCode>1111</postalCode>"
         "<city>Budapest</city><additionalAddressDetail>Fő utca 1.</additionalAddressDetail></simpleAddress>"
         "</supplierAddress></supplierInfo>"
         "<invoiceData><invoiceNumber>V1/001</invoiceNumber><invoiceIssueDate>2019-03-04</invoiceIssueDate>" +
         AData + "</invoiceData></invoiceHead><invoiceLines>" + ALines + "</invoiceLines><invoiceSummary>" +
         ASummary + "</invoiceSummary></invoiceExchange></Invoice>";
}

// A 2.0 document; AInvoices is what "invoiceMain" holds.
QByteArray V2Doc(const QByteArray &AInvoiceMain)
{
  // Number and issue date stand outside invoiceMain. They can therefore be read even when
  // invoiceMain is empty or none of its invoices is selected, which the batch test relies on.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<InvoiceData xmlns=\"http://schemas.nav.gov.hu/OSA/2.0/data\"><invoiceNumber>V2/001</invoiceNumber>"
         "<invoiceIssueDate>2020-06-01</invoiceIssueDate><invoiceMain>" +
         AInvoiceMain + "</invoiceMain></InvoiceData>";
}

// Builds the invoice element that goes into V2Doc. The supplier has two tax numbers: 22222222
// without further parts, and the group member's 33333333 with VAT code 4. The reader has to tell
// them apart, because the member's number becomes the supplier's own.
QByteArray V2Invoice(const QByteArray &ADetail, const QByteArray &ALines, const QByteArray &ASummary = QByteArray())
{
  return "<invoice><invoiceHead><supplierInfo><supplierTaxNumber><taxpayerId>22222222</taxpayerId>"
         "</supplierTaxNumber><groupMemberTaxNumber><taxpayerId>33333333</taxpayerId><vatCode>4</vatCode>"
         "</groupMemberTaxNumber><supplierName>Csoport Tag Zrt</supplierName></supplierInfo>"
         "<invoiceDetail>" +
         ADetail + "</invoiceDetail></invoiceHead><invoiceLines>" + ALines + "</invoiceLines><invoiceSummary>" +
         ASummary + "</invoiceSummary></invoice>";
}

} // namespace

// Reads each sample and compares it with one row of the table. Besides the listed values it checks
// two sums that hold for all rows: net plus VAT is the gross in the invoice currency, and the
// forint gross of the lines adds up to that of the invoice.
TEST(QueriedInvoiceReaders, PublishedSchema3Samples)
{
  struct Case
  {
    const char *File, *Number, *Currency;
    size_t Lines;
    // Forint amount as text, also for the EUR rows, where it differs from the gross in the invoice
    // currency.
    const char *GrossHUF;
    TImportAFATipus AfaTipus;
    // Expected results of IsElolegSzamla and IsElolegVegSzamla. No row has both set.
    bool Advance, Final;
  };
  // The two foreign samples share number, currency, line count and forint gross. Only the expected
  // VAT type tells them apart, atEUAfa for one and atEUKivulAFA for the other, so a mix-up of the
  // customer's region shows up in that column alone.
  const Case cases[] = {
      {"Belfoldi_termekertekesites.xml", "2021/000123", "HUF", 4, "6157040", TImportAFATipus::atNormal, false, false},
      {"Tagorszagi_devizas_szamla.xml", "2021/00345", "EUR", 3, "5927200", TImportAFATipus::atEUAfa, false, false},
      {"Harmadik_orszagbeli_devizas_szamla.xml", "2021/00345", "EUR", 3, "5927200", TImportAFATipus::atEUKivulAFA,
       false, false},
      {"Belfoldi_elolegszamla.xml", "AAA000567", "HUF", 1, "635000", TImportAFATipus::atNormal, true, false},
      {"Belfoldi_vegszamla.xml", "AAA000568", "HUF", 2, "127000", TImportAFATipus::atNormal, false, true},
      {"Belfoldi_devizas_szamla.xml", "2021/00345", "EUR", 3, "7322944", TImportAFATipus::atNormal, false, false},
  };
  for (const Case &c : cases) {
    // Adds the file name to any failure in this pass of the loop; the checks below do not name the
    // sample themselves.
    SCOPED_TRACE(c.File);
    TReadResult r = ReadSample(QString::fromLatin1(c.File));
    // A failed read ends the whole test, not just this row, and prints the first error message if
    // there is one. The empty check keeps the message expression from indexing an empty vector.
    ASSERT_TRUE(r.Ok) << (r.Errors.empty() ? std::string() : r.Errors[0].ErrorMessage.toStdString());
    const TImportInvoice &inv = *r.Invoice;
    EXPECT_EQ(inv.NOVersion, TNOIVersion::nv3);
    EXPECT_EQ(inv.InvoiceNumber, QString::fromLatin1(c.Number));
    EXPECT_EQ(inv.CurrencyCode(), QString::fromLatin1(c.Currency));
    EXPECT_EQ(inv.Lines().size(), c.Lines);
    EXPECT_EQ(inv.InvoiceGrossAmountHUF, RCur(c.GrossHUF));
    EXPECT_EQ(inv.InvoiceNetAmount + inv.InvoiceVatAmount, inv.InvoiceGrossAmount);
    EXPECT_EQ(inv.GetAfaTipus(), c.AfaTipus);
    EXPECT_EQ(inv.IsElolegSzamla(), c.Advance);
    EXPECT_EQ(inv.IsElolegVegSzamla(), c.Final);
    // The domestic sample carries no payment method.
    EXPECT_EQ(inv.PaymentMethodInvalid, c.AfaTipus == TImportAFATipus::atNormal && c.Lines == 4);
    // Starts at zero and is compared without tolerance, so one fillér of rounding difference
    // between the lines and the invoice total would fail the test.
    Currency lineGross;
    for (const auto &line : inv.Lines())
      lineGross += line->LineGrossAmountHUF;
    EXPECT_EQ(lineGross, inv.InvoiceGrossAmountHUF);
  }
}

TEST(QueriedInvoiceReaders, Schema3PartnersAndSimplifiedLines)
{
  TReadResult dom = ReadSample(QStringLiteral("Belfoldi_termekertekesites.xml"));
  ASSERT_TRUE(dom.Ok);
  // The three parts of the tax number are joined with hyphens: eight digits, VAT code, county
  // code.
  EXPECT_EQ(dom.Invoice->Supplier().TaxNumber, QStringLiteral("99999999-2-41"));
  EXPECT_EQ(dom.Invoice->Customer().Name, QStringLiteral("Beszerző Kft"));
  EXPECT_EQ(dom.Invoice->Customer().CountryCode, QStringLiteral("HU"));
  EXPECT_EQ(dom.Invoice->Lines()[0]->VatPercentage, 5);

  TReadResult priv = ReadSample(QStringLiteral("Belfoldi_termekertekesites_maganszemelynek.xml"));
  ASSERT_TRUE(priv.Ok);
  const TImportInvoicePartner &customer = priv.Invoice->Customer();
  // A private person comes without personal data. The reader puts a fixed placeholder, angle
  // brackets included, in place of the name, while tax number and city stay empty.
  EXPECT_EQ(customer.Name, QStringLiteral("<Magánszemély>"));
  EXPECT_EQ(customer.CustomerVatStatus, TCustomerVatStatus::cvsPrivatePerson);
  EXPECT_TRUE(customer.TaxNumber.isEmpty());
  EXPECT_TRUE(customer.City.isEmpty());

  // The lines element starts with the merged-item indicator, which is no line.
  TReadResult simple = ReadSample(QStringLiteral("Belfoldi_egyszerusitett_szamla.xml"));
  ASSERT_TRUE(simple.Ok);
  const TImportInvoice &inv = *simple.Invoice;
  EXPECT_EQ(inv.InvoiceCategory, TInvoiceCategory::icSimplified);
  EXPECT_EQ(inv.PaymentMethod, TPaymentMethod::pmCard);
  // Fatal on purpose of the accesses below: indexes 0 to 3 are used without further checks.
  ASSERT_EQ(inv.Lines().size(), 4u);
  const TImportInvoiceLine &l1 = *inv.Lines()[0];
  EXPECT_EQ(l1.VatPercentage, 27);
  // A simplified line states a gross amount and its VAT content. VAT and net here add up to 10000,
  // and 10000 x 0.2126, the content that belongs to 27 %, gives the 2126; the remaining 7874 is
  // net.
  EXPECT_EQ(l1.LineVatAmount, RCur("2126"));
  EXPECT_EQ(l1.LineNetAmount, RCur("7874"));
  EXPECT_EQ(l1.LineNetAmountHUF, RCur("7874"));
  EXPECT_EQ(inv.Lines()[1]->VatPercentage, 5);
  EXPECT_EQ(inv.Lines()[3]->VatExemption_Case(), TVatExemption::veTAM);
  EXPECT_EQ(inv.Lines()[3]->LineNetAmount, RCur("5000"));
}

TEST(QueriedInvoiceReaders, Schema3CustomerGroupMemberAndForeignNumbers)
{
  // The group member number is nested in customerTaxNumber, unlike the supplier's in V2Invoice,
  // where the two are siblings. The parts also carry the base prefix, which must not keep the
  // reader from finding them. There are no lines and no summary, and the read still succeeds.
  const QByteArray xml =
      "<InvoiceData xmlns=\"http://schemas.nav.gov.hu/OSA/3.0/data\" xmlns:base=\"http://schemas.nav.gov.hu/OSA/3.0/base\">"
      "<invoiceNumber>CS1</invoiceNumber><invoiceIssueDate>2024-02-03</invoiceIssueDate><invoiceMain><invoice>"
      "<invoiceHead><customerInfo><customerVatStatus>DOMESTIC</customerVatStatus><customerVatData>"
      "<customerTaxNumber><base:taxpayerId>17781774</base:taxpayerId><base:vatCode>5</base:vatCode>"
      "<groupMemberTaxNumber><base:taxpayerId>12345676</base:taxpayerId><base:vatCode>4</base:vatCode>"
      "<base:countyCode>41</base:countyCode></groupMemberTaxNumber></customerTaxNumber>"
      "<communityVatNumber>HU12345676</communityVatNumber></customerVatData><customerName>Tag Kft</customerName>"
      "</customerInfo><invoiceDetail><currencyCode>HUF</currencyCode></invoiceDetail></invoiceHead>"
      "</invoice></invoiceMain></InvoiceData>";
  TReadResult r = ReadXml(xml);
  ASSERT_TRUE(r.Ok);
  const TImportInvoicePartner &c = r.Invoice->Customer();
  EXPECT_EQ(c.TaxNumber, QStringLiteral("12345676-4-41")); // the member's own number
  // The outer number has no county code, so the joined text simply ends after the VAT code,
  // without a trailing hyphen.
  EXPECT_EQ(c.GroupTaxNumber, QStringLiteral("17781774-5"));
  EXPECT_EQ(c.EUTaxNumber, QStringLiteral("HU12345676"));
  EXPECT_EQ(c.Name, QStringLiteral("Tag Kft"));

  TReadResult third = ReadSample(QStringLiteral("Harmadik_orszagbeli_devizas_szamla.xml"));
  ASSERT_TRUE(third.Ok);
  EXPECT_EQ(third.Invoice->Customer().CustomerVatStatus, TCustomerVatStatus::cvsOther);
  // A number from outside the EU goes into a field of its own and not into TaxNumber or
  // EUTaxNumber.
  EXPECT_EQ(third.Invoice->Customer().ThirdStateTaxNumber, QStringLiteral("RS888888888"));
  EXPECT_EQ(third.Invoice->Customer().CountryCode, QStringLiteral("RS"));
  EXPECT_FALSE(third.Invoice->IsBelfoldiPartner());
}

TEST(QueriedInvoiceReaders, Schema3CashInvoiceGetsItsIssueDateAsPaymentDate)
{
  // The document names CASH but has neither a paymentDate nor an exchangeRate element, so both
  // values checked below come from completion rules.
  const QByteArray xml =
      "<InvoiceData xmlns=\"http://schemas.nav.gov.hu/OSA/3.0/data\"><invoiceNumber>K1</invoiceNumber>"
      "<invoiceIssueDate>2024-02-03</invoiceIssueDate><invoiceMain><invoice><invoiceHead><invoiceDetail>"
      "<currencyCode>HUF</currencyCode><paymentMethod>CASH</paymentMethod></invoiceDetail></invoiceHead>"
      "</invoice></invoiceMain></InvoiceData>";
  TReadResult r = ReadXml(xml);
  ASSERT_TRUE(r.Ok);
  EXPECT_EQ(r.Invoice->PaymentDate, RDate(2024, 2, 3));
  EXPECT_TRUE(r.Invoice->IsKP());
  EXPECT_EQ(r.Invoice->ExchangeRate, TInvoiceDataRate(1)); // missing rate
}

TEST(QueriedInvoiceReaders, Schema1CompletesAmountsAndConvertsToHUF)
{
  // Three lines with less and less data: the first has net, VAT and gross, the second only net and
  // a rate, the third net and an exemption. None has forint amounts, so those must be derived from
  // the exchange rate of 400.
  const QByteArray lines =
      "<line><lineDescription>Áru</lineDescription><unitOfMeasure>HOUR</unitOfMeasure><quantity>2</quantity>"
      "<lineAmountsNormal><lineNetAmount>10</lineNetAmount><lineVatRate><vatPercentage>0.27</vatPercentage>"
      "</lineVatRate><lineVatAmount>2.70</lineVatAmount><lineGrossAmountNormal>12.70</lineGrossAmountNormal>"
      "</lineAmountsNormal></line>"
      "<line><lineAmountsNormal><lineNetAmount>100</lineNetAmount><lineVatRate><vatPercentage>0.055</vatPercentage>"
      "</lineVatRate></lineAmountsNormal></line>"
      "<line><lineAmountsNormal><lineNetAmount>50</lineNetAmount><lineVatRate><vatExemption>AAM</vatExemption>"
      "</lineVatRate></lineAmountsNormal></line>";
  // Only the VAT has a forint amount here, and the gross is missing in both currencies. The reader
  // has to fill in the forint net and both gross values.
  const QByteArray summary =
      "<summaryNormal><invoiceNetAmount>160</invoiceNetAmount><invoiceVatAmount>8.20</invoiceVatAmount>"
      "<invoiceVatAmountHUF>3280</invoiceVatAmountHUF></summaryNormal>";
  TReadResult r = ReadXml(V1Doc("<currencyCode>EUR</currencyCode><exchangeRate>400</exchangeRate>"
                                "<paymentMethod>CASH</paymentMethod>",
                                lines, summary));
  ASSERT_TRUE(r.Ok);
  const TImportInvoice &inv = *r.Invoice;
  EXPECT_EQ(inv.NOVersion, TNOIVersion::nv1);
  EXPECT_EQ(inv.InvoiceNumber, QStringLiteral("V1/001"));
  EXPECT_EQ(inv.InvoiceIssueDate, RDate(2019, 3, 4));
  EXPECT_FALSE(NOIDateIsSet(inv.PaymentDate)); // 1.x knows no cash rule
  EXPECT_EQ(inv.Supplier().TaxNumber, QStringLiteral("11111111-2-41"));
  // The schema's additionalAddressDetail of a simple address is stored whole as the street name.
  EXPECT_EQ(inv.Supplier().StreetName, QStringLiteral("Fő utca 1."));
  ASSERT_EQ(inv.Lines().size(), 3u);

  const TImportInvoiceLine &l1 = *inv.Lines()[0];
  // Each amount is multiplied by the rate of 400: VAT 2.70 gives 1080, gross 12.70 gives 5080 and
  // net 10 gives 4000.
  EXPECT_EQ(l1.LineVatAmountHUF, RCur("1080"));
  EXPECT_EQ(l1.LineGrossAmountHUF, RCur("5080"));
  EXPECT_EQ(l1.LineNetAmountHUF, RCur("4000"));
  EXPECT_EQ(l1.UnitOfMeasure, TUnitOfMeasure::umHour);
  // The line has no lineNatureIndicator and counts as a product. In the 2.0 test below a line
  // without it becomes lniOther, so the two readers must not share this default.
  EXPECT_EQ(l1.LineNatureIndicator, TLineNatureIndicator::lniProduct);

  const TImportInvoiceLine &l2 = *inv.Lines()[1];
  EXPECT_EQ(l2.VatPercentage, 6); // 5.5 to the even neighbour
  // VAT is computed from the already rounded percentage. With the 5.5 % of the document it would
  // be 5.50.
  EXPECT_EQ(l2.LineVatAmount, RCur("6")); // 100 x 6 % to the two decimals of EUR
  EXPECT_EQ(l2.LineGrossAmount, RCur("106"));

  const TImportInvoiceLine &l3 = *inv.Lines()[2];
  // The exemption is plain text here, without the case element of schema 3.0. Its text AAM is not
  // mapped to veAAM.
  EXPECT_EQ(l3.VatExemption_Case(), TVatExemption::veUNKNOWN);
  EXPECT_EQ(l3.LineGrossAmount, RCur("50")); // gross falls back to net
  EXPECT_EQ(l3.LineGrossAmountHUF, RCur("20000"));

  // 160 x 400 = 64000. The gross is net plus VAT, 160 + 8.20 = 168.20, and in forints 64000 + 3280
  // = 67280.
  EXPECT_EQ(inv.InvoiceNetAmountHUF, RCur("64000"));
  EXPECT_EQ(inv.InvoiceGrossAmount, RCur("168.2"));
  EXPECT_EQ(inv.InvoiceGrossAmountHUF, RCur("67280"));
}

TEST(QueriedInvoiceReaders, Schema1HufLinesEqualTheirAmounts)
{
  // The line has net and gross but no VAT amount, and the document has no exchange rate and no
  // payment method.
  TReadResult r = ReadXml(V1Doc("<currencyCode>HUF</currencyCode>",
                                "<line><lineAmountsNormal><lineNetAmount>1000</lineNetAmount><lineVatRate>"
                                "<vatPercentage>0.27</vatPercentage></lineVatRate><lineGrossAmountNormal>1270"
                                "</lineGrossAmountNormal></lineAmountsNormal></line>"));
  ASSERT_TRUE(r.Ok);
  const TImportInvoiceLine &l = *r.Invoice->Lines()[0];
  EXPECT_EQ(l.LineVatAmount, RCur("270")); // gross − net
  EXPECT_EQ(l.LineVatAmountHUF, RCur("270"));
  EXPECT_EQ(l.LineNetAmountHUF, RCur("1000"));
  // With no paymentMethod element the invoice is flagged rather than refused: the read returned
  // true.
  EXPECT_TRUE(r.Invoice->PaymentMethodInvalid);
}

TEST(QueriedInvoiceReaders, Schema2CompletionRules)
{
  const QByteArray lines =
      // Only net and the rate: VAT and gross are computed.
      "<line><lineNatureIndicator>SERVICE</lineNatureIndicator><lineAmountsNormal><lineNetAmountData>"
      "<lineNetAmount>1000</lineNetAmount><lineNetAmountHUF>1000</lineNetAmountHUF></lineNetAmountData>"
      "<lineVatRate><vatPercentage>0.27</vatPercentage></lineVatRate></lineAmountsNormal></line>"
      // Net and gross: VAT is their difference, in both currencies.
      "<line><advanceIndicator>true</advanceIndicator><lineAmountsNormal><lineNetAmountData>"
      "<lineNetAmount>100</lineNetAmount><lineNetAmountHUF>100</lineNetAmountHUF></lineNetAmountData>"
      "<lineVatRate><vatPercentage>0.05</vatPercentage></lineVatRate><lineGrossAmountData>"
      "<lineGrossAmountNormal>105</lineGrossAmountNormal><lineGrossAmountNormalHUF>105</lineGrossAmountNormalHUF>"
      "</lineGrossAmountData></lineAmountsNormal></line>"
      // Simplified: VAT from the VAT content of the gross.
      "<line><lineAmountsSimplified><lineVatContent>0.2126</lineVatContent>"
      "<lineGrossAmountSimplified>1270</lineGrossAmountSimplified>"
      "<lineGrossAmountSimplifiedHUF>1270</lineGrossAmountSimplifiedHUF></lineAmountsSimplified></line>";
  // The gross pair of 1 contradicts the net and VAT beside it, so the last two checks can tell
  // whether it was replaced: 2100 + 545 = 2645. These totals match the lines: 1000 + 100 + 1000
  // net and 270 + 5 + 270 VAT.
  const QByteArray summary =
      "<summaryNormal><invoiceNetAmount>2100</invoiceNetAmount><invoiceNetAmountHUF>2100</invoiceNetAmountHUF>"
      "<invoiceVatAmount>545</invoiceVatAmount><invoiceVatAmountHUF>545</invoiceVatAmountHUF></summaryNormal>"
      "<summaryGrossData><invoiceGrossAmount>1</invoiceGrossAmount><invoiceGrossAmountHUF>1"
      "</invoiceGrossAmountHUF></summaryGrossData>";
  TReadResult r = ReadXml(V2Doc(V2Invoice("<currencyCode>HUF</currencyCode><exchangeRate>1</exchangeRate>"
                                          "<paymentMethod>CASH</paymentMethod>",
                                          lines, summary)));
  ASSERT_TRUE(r.Ok);
  const TImportInvoice &inv = *r.Invoice;
  EXPECT_EQ(inv.NOVersion, TNOIVersion::nv2);
  EXPECT_EQ(inv.PaymentDate, RDate(2020, 6, 1)); // cash without payment date
  // The group member's number becomes the supplier's own, and the outer taxpayerId moves to
  // GroupTaxNumber. Parts that are absent leave no hyphens behind.
  EXPECT_EQ(inv.Supplier().TaxNumber, QStringLiteral("33333333-4"));
  EXPECT_EQ(inv.Supplier().GroupTaxNumber, QStringLiteral("22222222"));
  ASSERT_EQ(inv.Lines().size(), 3u);
  const TImportInvoiceLine &l1 = *inv.Lines()[0];
  EXPECT_EQ(l1.LineNatureIndicator, TLineNatureIndicator::lniService);
  EXPECT_EQ(l1.LineVatAmount, RCur("270"));
  EXPECT_EQ(l1.LineGrossAmount, RCur("1270"));
  // The line brings only a net amount in forints. For a HUF invoice the computed VAT and gross
  // appear in the forint fields as well.
  EXPECT_EQ(l1.LineVatAmountHUF, RCur("270"));
  EXPECT_EQ(l1.LineGrossAmountHUF, RCur("1270"));
  const TImportInvoiceLine &l2 = *inv.Lines()[1];
  EXPECT_TRUE(l2.AdvanceIndicator);
  EXPECT_EQ(l2.LineVatAmount, RCur("5"));
  EXPECT_EQ(l2.LineVatAmountHUF, RCur("5"));
  const TImportInvoiceLine &l3 = *inv.Lines()[2];
  EXPECT_EQ(l3.LineNatureIndicator, TLineNatureIndicator::lniOther);
  // 1270 x 0.2126 = 270.002, which rounds to 270, and net is the rest, 1000. The content
  // corresponds to 27 %, as 0.2126 / 0.7874 is 0.27.
  EXPECT_EQ(l3.LineVatAmount, RCur("270"));
  EXPECT_EQ(l3.LineNetAmount, RCur("1000"));
  EXPECT_EQ(l3.LineNetAmountHUF, RCur("1000"));
  EXPECT_EQ(l3.VatPercentage, 27);
  // A normal summary replaces the gross pair by net + VAT.
  EXPECT_EQ(inv.InvoiceGrossAmount, RCur("2645"));
  EXPECT_EQ(inv.InvoiceGrossAmountHUF, RCur("2645"));
}

TEST(QueriedInvoiceReaders, Schema2ForeignCurrencyConvertsComputedVat)
{
  const QByteArray lines =
      "<line><lineAmountsNormal><lineNetAmountData><lineNetAmount>10.01</lineNetAmount>"
      "<lineNetAmountHUF>3903.90</lineNetAmountHUF></lineNetAmountData><lineVatRate><vatPercentage>0.27"
      "</vatPercentage></lineVatRate></lineAmountsNormal></line>";
  TReadResult r = ReadXml(V2Doc(V2Invoice("<currencyCode>EUR</currencyCode><exchangeRate>390</exchangeRate>"
                                          "<paymentMethod>TRANSFER</paymentMethod>",
                                          lines)));
  ASSERT_TRUE(r.Ok);
  const TImportInvoiceLine &l = *r.Invoice->Lines()[0];
  EXPECT_EQ(l.LineVatAmount, RCur("2.7")); // 2.7027 to two decimals
  // The rounded VAT is converted: 2.70 x 390 = 1053. The unrounded 2.7027 would give 1054.053.
  EXPECT_EQ(l.LineVatAmountHUF, RCur("1053"));
  EXPECT_EQ(l.LineGrossAmount, RCur("12.71"));
  // The forint gross is the given net plus the converted VAT, 3903.90 + 1053 = 4956.90, which
  // equals 12.71 x 390.
  EXPECT_EQ(l.LineGrossAmountHUF, RCur("4956.9"));
  // The issue date stands in as payment date for cash only; a transfer without a date keeps it
  // unset.
  EXPECT_FALSE(NOIDateIsSet(r.Invoice->PaymentDate));
}

TEST(QueriedInvoiceReaders, BatchIndexSelectsOneInvoice)
{
  // Each entry is an outer invoice element with its batchIndex first and the element built by
  // V2Invoice inside it. The line description carries the index, so the test can see which entry
  // was read.
  QByteArray main;
  for (int i = 1; i <= 3; ++i)
    main += "<invoice><batchIndex>" + QByteArray::number(i) + "</batchIndex>" +
            V2Invoice("<currencyCode>HUF</currencyCode><paymentMethod>TRANSFER</paymentMethod>",
                      "<line><lineDescription>tétel " + QByteArray::number(i) +
                          "</lineDescription></line>") +
            "</invoice>";
  const QByteArray xml = V2Doc(main);
  TReadResult second = ReadXml(xml, 2);
  ASSERT_TRUE(second.Ok);
  ASSERT_EQ(second.Invoice->Lines().size(), 1u);
  EXPECT_EQ(second.Invoice->Lines()[0]->LineDescription, QStringLiteral("tétel 2"));

  // An index that no entry has is not an error. The read succeeds with the number and date from
  // the document head, and no lines.
  TReadResult none = ReadXml(xml, 5);
  ASSERT_TRUE(none.Ok);
  EXPECT_EQ(none.Invoice->InvoiceNumber, QStringLiteral("V2/001"));
  EXPECT_EQ(none.Invoice->InvoiceIssueDate, RDate(2020, 6, 1));
  EXPECT_TRUE(none.Invoice->Lines().empty());
  // The flag is raised only when an invoice was reached and had no usable payment method. Here
  // none was selected, so it keeps its initial value.
  EXPECT_FALSE(none.Invoice->PaymentMethodInvalid);
}

TEST(QueriedInvoiceReaders, ExchangeRates)
{
  struct Case
  {
    const char *Element;
    TInvoiceDataRate Expected;
  };
  // Only a missing or non-positive rate means 1: a currency worth less than a forint keeps its rate.
  const Case cases[] = {
      {"", TInvoiceDataRate(1)},
      {"<exchangeRate>0</exchangeRate>", TInvoiceDataRate(1)},
      {"<exchangeRate>-2</exchangeRate>", TInvoiceDataRate(1)},
      {"<exchangeRate>0.5</exchangeRate>", *TInvoiceDataRate::Parse(u"0.5")},
      {"<exchangeRate>0.021235</exchangeRate>", *TInvoiceDataRate::Parse(u"0.021235")},
      {"<exchangeRate>390.12</exchangeRate>", *TInvoiceDataRate::Parse(u"390.12")},
  };
  for (const Case &c : cases) {
    // The first literal is wrapped in a QByteArray because two C strings cannot be added. The
    // invoice has no lines, so only the rate is looked at.
    TReadResult r = ReadXml(V2Doc(V2Invoice(QByteArray("<currencyCode>JPY</currencyCode>") + c.Element, "")));
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Invoice->ExchangeRate, c.Expected) << c.Element;
  }
  // A yen line is converted by its own rate, not by 1.
  TReadResult yen = ReadXml(
      V2Doc(V2Invoice("<currencyCode>JPY</currencyCode><exchangeRate>2.5</exchangeRate>",
                      "<line><lineAmountsSimplified><lineVatContent>0.2126</lineVatContent>"
                      "<lineGrossAmountSimplified>1000</lineGrossAmountSimplified>"
                      "<lineGrossAmountSimplifiedHUF>2500</lineGrossAmountSimplifiedHUF></lineAmountsSimplified>"
                      "</line>")));
  ASSERT_TRUE(yen.Ok);
  EXPECT_EQ(yen.Invoice->Lines()[0]->LineVatAmountHUF, RCur("532")); // 212.6 x 2.5 = 531.5, to the even neighbour
}

TEST(QueriedInvoiceReaders, UnknownSchemaVersionIsAnErrorRowNamingIt)
{
  struct Case
  {
    const char *Namespace, *Shown;
  };
  // The second namespace contains no version at all. The message then says "nincs megadva" in
  // place of a number.
  const Case cases[] = {{"http://schemas.nav.gov.hu/OSA/4.0/data", "4.0"},
                        {"urn:something:else", "nincs megadva"}};
  for (const Case &c : cases) {
    TReadResult r = ReadXml(QByteArray("<InvoiceData xmlns=\"") + c.Namespace +
                            "\"><invoiceNumber>X1</invoiceNumber></InvoiceData>");
    EXPECT_FALSE(r.Ok);
    ASSERT_EQ(r.Errors.size(), 1u);
    EXPECT_TRUE(r.Errors[0].ErrorMessage.contains(QString::fromUtf8(c.Shown))) << r.Errors[0].ErrorMessage.toStdString();
    EXPECT_TRUE(r.Invoice->InvoiceNumber.isEmpty()); // nothing was read
  }
  // Version 1.1 is read as 1.x, but 2.1 is not taken as 2.0: a minor version has to be known to be
  // accepted.
  EXPECT_EQ(NOIKnownVersion(QStringLiteral("1.1")), TNOIVersion::nv1);
  EXPECT_EQ(NOIKnownVersion(QStringLiteral("2.0")), TNOIVersion::nv2);
  EXPECT_FALSE(NOIKnownVersion(QStringLiteral("2.1")).has_value());
}

TEST(QueriedInvoiceReaders, BadFlagTextStopsTheReadKeepingEarlierLines)
{
  // The second line's text cannot be converted to a boolean.
  const QByteArray lines = "<line><lineDescription>jó</lineDescription></line>"
                           "<line><advanceIndicator>talán</advanceIndicator></line>";
  TReadResult r = ReadXml(V2Doc(V2Invoice("<currencyCode>HUF</currencyCode>", lines)));
  EXPECT_FALSE(r.Ok);
  ASSERT_EQ(r.Errors.size(), 1u);
  // The exception does not leave NOIReadImportInvoice. It becomes an error row with a fixed result
  // code and the exception's class name as error code.
  EXPECT_EQ(r.Errors[0].ResultCode, QStringLiteral("App. Exception"));
  EXPECT_EQ(r.Errors[0].ErrorCode, QStringLiteral("EConvertError"));
  // The line that failed was not added, while the one completed before it stays. A false result
  // can therefore come with a partly filled invoice.
  ASSERT_EQ(r.Invoice->Lines().size(), 1u);
}

// The registry is shared by the whole process, so what is registered here would also serve tests
// that run later. The built-in 2.0 reader has to be put back before the end, and the checks before
// that point should not leave the test early.
TEST(QueriedInvoiceReaders, RegistryReplacesAndForgetsReaders)
{
  struct TStub : TCustomInvoiceReader
  {
    void DoRead() override { Invoice()->InvoiceNumber = QStringLiteral("stub"); }
  };
  // Registering under a version that already has a reader replaces it; NOIReadImportInvoice then
  // uses the stub for the next 2.0 document.
  TCustomInvoiceReader::RegisterReader(TNOIVersion::nv2, [] { return std::make_unique<TStub>(); });
  TReadResult stubbed = ReadXml(V2Doc(""));
  EXPECT_EQ(stubbed.Invoice->InvoiceNumber, QStringLiteral("stub"));
  // A null factory removes the entry. CreateReader then returns null, and a 2.0 document is
  // reported like an unknown version, with the version in the message.
  TCustomInvoiceReader::RegisterReader(TNOIVersion::nv2, nullptr);
  EXPECT_EQ(TCustomInvoiceReader::CreateReader(TNOIVersion::nv2), nullptr);
  TReadResult missing = ReadXml(V2Doc(""));
  EXPECT_FALSE(missing.Ok);
  EXPECT_TRUE(missing.Errors.at(0).ErrorMessage.contains(QStringLiteral("2.0")));
  // The built-in reader back, under its version.
  TCustomInvoiceReader::RegisterReader(TNOIVersion::nv2, [] { return std::make_unique<TInvoiceReaderV2>(); });
  auto reader = TCustomInvoiceReader::CreateReader(TNOIVersion::nv2);
  ASSERT_NE(dynamic_cast<TInvoiceReaderV2 *>(reader.get()), nullptr);
  // The registered lambda is given no version, yet the reader reports the one it was requested
  // under.
  EXPECT_EQ(reader->Version(), TNOIVersion::nv2);
}

TEST(QueriedInvoicePreload, IsValidChecksInOrder)
{
  TPreloadParams p;
  // Leaves the credentials and both dates unset, so one call reports all seven missing values,
  // joined by CR LF. The messages on the credentials come first, those on the period after them.
  p.Clear();
  QString errors;
  EXPECT_FALSE(p.IsValid(errors));
  const QStringList all = errors.split(QStringLiteral("\r\n"));
  ASSERT_EQ(all.size(), 7);
  EXPECT_EQ(all[0], QStringLiteral("A cég adószáma hiányzik!"));
  EXPECT_EQ(all[4], QStringLiteral("A NAV cserekulcs nincs megadva!"));
  EXPECT_EQ(all[5], QStringLiteral("Nem adta meg az időszak kezdetét!"));

  // With all five credentials filled in, only the rules on the period can still fail.
  p.RestParams = TRestParams{QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("12345678"),
                             QStringLiteral("s"), QStringLiteral("e")};
  struct Case
  {
    QDate Begin, End;
    const char16_t *Error;
  };
  // The period may reach the day before the anniversary of its start: from 2024-01-15, 2025-01-14
  // is accepted and 2025-01-15 is too long. Begin and end on the same day is allowed.
  const Case cases[] = {
      {QDate(2024, 1, 15), QDate(2025, 1, 14), u""},
      {QDate(2024, 1, 15), QDate(2025, 1, 15), u"A dátum időszak nagyobb mint egy év!"},
      {QDate(2024, 3, 2), QDate(2024, 3, 1), u"A kezdő dátumnak kisebbnek kell lennie, mint a vége dátumnak!"},
      {QDate(2024, 3, 1), QDate(2024, 3, 1), u""},
  };
  for (const Case &c : cases) {
    p.BeginDate = zef::TDateTime::FromQDate(c.Begin);
    p.EndDate = zef::TDateTime::FromQDate(c.End);
    // IsValid replaces the old text in errors. The first case expects an empty string although
    // seven messages were left there by the call above.
    const bool ok = p.IsValid(errors);
    EXPECT_EQ(errors, QString::fromUtf16(c.Error));
    EXPECT_EQ(ok, errors.isEmpty());
  }
}

TEST(QueriedInvoicePreload, ErrorRows)
{
  std::vector<TNOIErrorRecord> errors;
  AddNOIError(errors, QStringLiteral("R"), QStringLiteral("E"), QStringLiteral("M"));
  // Without an exception object the row is still added, with "Ismeretlen" as its error code. With
  // one, the code is its class name and the message its text.
  AddNOIExceptionError(errors, QStringLiteral("App. Exception"), nullptr);
  const zef::EConvertError e(QStringLiteral("rossz"));
  AddNOIExceptionError(errors, QStringLiteral("App. Exception"), &e);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].ErrorMessage, QStringLiteral("M"));
  EXPECT_EQ(errors[1].ErrorCode, QStringLiteral("Ismeretlen"));
  EXPECT_EQ(errors[2].ErrorCode, QStringLiteral("EConvertError"));
  EXPECT_EQ(errors[2].ErrorMessage, QStringLiteral("rossz"));
}
