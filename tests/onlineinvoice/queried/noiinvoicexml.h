/*
 * Builds invoice data documents as UTF-8 XML from plain structs. A test changes the fields it
 * cares about in the invoice struct and passes it to one function, which appends the text from top
 * to bottom: both parties, the details, the lines, then the totals. Optional parts are left out
 * altogether when their string is empty or their flag is false, rather than written as empty
 * elements. Values go in as they stand, without XML escaping, so they must already be valid
 * element content. Nothing is kept between calls.
 */
#pragma once
// Invoice data documents of schema 3.0 for the tests of queried invoices: a head with
// both parties and the lines given, each with its own VAT-rate element, as the service
// returns them.
#include <QByteArray>
#include <QString>
#include <vector>

namespace noitest {

// The amounts are strings copied into the line as given, and nothing checks that they agree. The
// defaults do: 27 percent of 100 is 27, which makes 127 gross.
struct TXmlLine
{
  QString Description = QStringLiteral("Áru");
  // Markup rather than a number, so a line can carry a different child element than a percentage.
  QString Rate = QStringLiteral("<vatPercentage>0.27</vatPercentage>"); // the content of lineVatRate
  QString Net = QStringLiteral("100"), Vat = QStringLiteral("27"), Gross = QStringLiteral("127");
  bool Advance = false;
};

// The defaults give a complete domestic invoice in HUF with one line, so a test sets just what
// differs.
struct TXmlInvoice
{
  QString Number = QStringLiteral("SZ-2024/001");
  QString IssueDate = QStringLiteral("2024-03-05");
  QString DeliveryDate = QStringLiteral("2024-03-04");
  QString PaymentDate = QStringLiteral("2024-03-20");
  QString PaymentMethod = QStringLiteral("TRANSFER"); // empty: none given
  QString Currency = QStringLiteral("HUF");
  QString Rate = QStringLiteral("1");
  QString SupplierTaxNumber = QStringLiteral("12345678"), SupplierName = QStringLiteral("Eladó Kft");
  // Empty leaves out the supplier's communityVatNumber; CustomerEU does the same for the customer.
  QString SupplierEU;
  QString CustomerTaxNumber = QStringLiteral("87654321"), CustomerName = QStringLiteral("Vevő Bt");
  QString CustomerEU;
  bool SmallBusiness = false;
  std::vector<TXmlLine> Lines{TXmlLine()};
};

// One fixed address, used for the supplier and the customer alike.
inline QString Address()
{
  return QStringLiteral("<base:simpleAddress><base:countryCode>HU</base:countryCode><base:postalCode>1111</base:postalCode>"
                        "<base:city>Budapest</base:city><base:additionalAddressDetail>Fő utca 1.</base:additionalAddressDetail>"
                        "</base:simpleAddress>");
}

inline QByteArray InvoiceXml(const TXmlInvoice &A)
{
  // The arg overload with several strings fills the markers in one pass, so a value that itself
  // contains %1 or %2 is not taken for a marker.
  QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                             "<InvoiceData xmlns=\"http://schemas.nav.gov.hu/OSA/3.0/data\" "
                             "xmlns:base=\"http://schemas.nav.gov.hu/OSA/3.0/base\">"
                             "<invoiceNumber>%1</invoiceNumber><invoiceIssueDate>%2</invoiceIssueDate>"
                             "<completenessIndicator>false</completenessIndicator><invoiceMain><invoice><invoiceHead>")
                  .arg(A.Number, A.IssueDate);
  x += QStringLiteral("<supplierInfo><supplierTaxNumber><base:taxpayerId>%1</base:taxpayerId><base:vatCode>2</base:vatCode>"
                      "<base:countyCode>41</base:countyCode></supplierTaxNumber>")
           .arg(A.SupplierTaxNumber);
  if (!A.SupplierEU.isEmpty())
    x += QStringLiteral("<communityVatNumber>%1</communityVatNumber>").arg(A.SupplierEU);
  x += QStringLiteral("<supplierName>%1</supplierName><supplierAddress>%2</supplierAddress></supplierInfo>")
           .arg(A.SupplierName, Address());
  x += QStringLiteral("<customerInfo><customerVatStatus>DOMESTIC</customerVatStatus><customerVatData><customerTaxNumber>"
                      "<base:taxpayerId>%1</base:taxpayerId><base:vatCode>2</base:vatCode></customerTaxNumber>")
           .arg(A.CustomerTaxNumber);
  if (!A.CustomerEU.isEmpty())
    x += QStringLiteral("<communityVatNumber>%1</communityVatNumber>").arg(A.CustomerEU);
  x += QStringLiteral("</customerVatData><customerName>%1</customerName><customerAddress>%2</customerAddress>"
                      "</customerInfo>")
           .arg(A.CustomerName, Address());
  // These three elements are written even when their fields are empty, unlike the payment method
  // and date below.
  x += QStringLiteral("<invoiceDetail><invoiceCategory>NORMAL</invoiceCategory><invoiceDeliveryDate>%1</invoiceDeliveryDate>"
                      "<currencyCode>%2</currencyCode><exchangeRate>%3</exchangeRate>")
           .arg(A.DeliveryDate, A.Currency, A.Rate);
  if (A.SmallBusiness)
    x += QStringLiteral("<smallBusinessIndicator>true</smallBusinessIndicator>");
  if (!A.PaymentMethod.isEmpty())
    x += QStringLiteral("<paymentMethod>%1</paymentMethod>").arg(A.PaymentMethod);
  if (!A.PaymentDate.isEmpty())
    x += QStringLiteral("<paymentDate>%1</paymentDate>").arg(A.PaymentDate);
  x += QStringLiteral("<invoiceAppearance>ELECTRONIC</invoiceAppearance></invoiceDetail></invoiceHead><invoiceLines>"
                      "<mergedItemIndicator>false</mergedItemIndicator>");
  // Running totals for the summary, taken from the lines so that it follows whatever lines a test
  // gives. With no lines the totals are 0.00.
  double net = 0, vat = 0;
  int n = 0;
  for (const TXmlLine &l : A.Lines) {
    ++n;
    x += QStringLiteral("<line><lineNumber>%1</lineNumber>").arg(n);
    if (l.Advance)
      x += QStringLiteral("<advanceData><advanceIndicator>true</advanceIndicator></advanceData>");
    // The HUF elements reuse the markers of the currency amounts, so both show the same figure
    // whatever the exchange rate; this fits the default of HUF at rate 1.
    x += QStringLiteral("<lineExpressionIndicator>false</lineExpressionIndicator><lineNatureIndicator>PRODUCT"
                        "</lineNatureIndicator><lineDescription>%1</lineDescription><lineAmountsNormal>"
                        "<lineNetAmountData><lineNetAmount>%2</lineNetAmount><lineNetAmountHUF>%2</lineNetAmountHUF>"
                        "</lineNetAmountData><lineVatRate>%3</lineVatRate><lineVatData><lineVatAmount>%4</lineVatAmount>"
                        "<lineVatAmountHUF>%4</lineVatAmountHUF></lineVatData><lineGrossAmountData>"
                        "<lineGrossAmountNormal>%5</lineGrossAmountNormal><lineGrossAmountNormalHUF>%5"
                        "</lineGrossAmountNormalHUF></lineGrossAmountData></lineAmountsNormal></line>")
             .arg(l.Description, l.Net, l.Rate, l.Vat, l.Gross);
    net += l.Net.toDouble();
    vat += l.Vat.toDouble();
  }
  // Each chained arg fills the lowest marker left, so net, VAT and gross must stay in this order.
  // Gross is net plus VAT, not the sum of the lines' Gross: two default lines give 200.00, 54.00
  // and 254.00.
  x += QStringLiteral("</invoiceLines><invoiceSummary><summaryNormal><invoiceNetAmount>%1</invoiceNetAmount>"
                      "<invoiceNetAmountHUF>%1</invoiceNetAmountHUF><invoiceVatAmount>%2</invoiceVatAmount>"
                      "<invoiceVatAmountHUF>%2</invoiceVatAmountHUF></summaryNormal><summaryGrossData>"
                      "<invoiceGrossAmount>%3</invoiceGrossAmount><invoiceGrossAmountHUF>%3</invoiceGrossAmountHUF>"
                      "</summaryGrossData></invoiceSummary></invoice></invoiceMain></InvoiceData>")
           .arg(net, 0, 'f', 2)
           .arg(vat, 0, 'f', 2)
           .arg(net + vat, 0, 'f', 2);
  return x.toUtf8();
}

} // namespace noitest
