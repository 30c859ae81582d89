/*
 * Fills the import invoice from a 1.x XML document: head, partners, reference, lines and totals,
 * in that order. DoRead finds each section and hands it to the inherited readers or to ReadLine
 * and ReadSummary, which write straight into the shared invoice object. The head has to come
 * first, because lines and totals are converted to HUF with the invoice's currency code and
 * exchange rate. Much of the HUF side is calculated here instead of read, with the last amount of
 * a set formed by adding or subtracting so that net, VAT and gross agree.
 */
#include "invoicereaderv1.h"

namespace {

// The HUF amounts of a 1.x line: equal to the amounts for HUF or a rate of 1, otherwise
// converted, with the VAT in HUF taken from the data when it is there.
void V1LineHUF(TImportInvoice &AInvoice, TImportInvoiceLine &ALine, zef::Currency AVatHUFRead)
{
  if (AInvoice.CurrencyCode() == QStringLiteral("HUF") || AInvoice.ExchangeRate == TInvoiceDataRate(1)) {
    ALine.LineNetAmountHUF = ALine.LineNetAmount;
    ALine.LineVatAmountHUF = ALine.LineVatAmount;
    ALine.LineGrossAmountHUF = ALine.LineGrossAmount;
    return;
  }
  ALine.LineVatAmountHUF = AVatHUFRead;
  // A zero VAT in HUF counts as not given and is replaced by the converted VAT of the line.
  if (ALine.LineVatAmountHUF == zef::Currency())
    ALine.LineVatAmountHUF = NOIAmountByRate(ALine.LineVatAmount, AInvoice.ExchangeRate, 0, true);
  ALine.LineGrossAmountHUF = NOIAmountByRate(ALine.LineGrossAmount, AInvoice.ExchangeRate, 0, true);
  // The net is the difference of the two rounded amounts, not a third conversion, so net plus VAT
  // gives exactly the gross in HUF.
  ALine.LineNetAmountHUF = ALine.LineGrossAmountHUF - ALine.LineVatAmountHUF;
}

} // namespace

void TInvoiceReaderV1::DoRead()
{
  const QString base = QStringLiteral("Invoice\\invoiceExchange\\");
  TImportInvoice &inv = *Invoice();
  if (xmlNode *head = Find(nullptr, base + QStringLiteral("invoiceHead"))) {
    if (xmlNode *data = Find(head, QStringLiteral("invoiceData"))) {
      inv.InvoiceNumber = GetStr(data, QStringLiteral("invoiceNumber"));
      inv.InvoiceIssueDate = GetDate(data, QStringLiteral("invoiceIssueDate"));
      // The header details are read from invoiceData itself, with no element of their own around
      // them.
      ReadHeaderDetail(data, false);
    }
    if (xmlNode *info = Find(head, QStringLiteral("supplierInfo"))) {
      ReadPartnerName(info, QStringLiteral("supplier"), inv.Supplier());
      ReadTaxNumbers(info, QStringLiteral("supplierTaxNumber"), QStringLiteral("groupMemberTaxNumber"), inv.Supplier());
      inv.Supplier().EUTaxNumber = GetStr(info, QStringLiteral("communityVatNumber"));
      ReadAddress(Find(info, QStringLiteral("supplierAddress")), inv.Supplier());
    }
    if (xmlNode *info = Find(head, QStringLiteral("customerInfo"))) {
      ReadPartnerName(info, QStringLiteral("customer"), inv.Customer());
      ReadTaxNumbers(info, QStringLiteral("customerTaxNumber"), QStringLiteral("groupMemberTaxNumber"), inv.Customer());
      inv.Customer().EUTaxNumber = GetStr(info, QStringLiteral("communityVatNumber"));
      ReadAddress(Find(info, QStringLiteral("customerAddress")), inv.Customer());
    }
  }
  // Reference, lines and summary are looked up from the document root, so they are read even when
  // invoiceHead is absent.
  ReadReference(Find(nullptr, base + QStringLiteral("invoiceReference")));
  ReadLines(Find(nullptr, base + QStringLiteral("invoiceLines")), QString(),
            [this](xmlNode *ANode, TImportInvoiceLine &ALine) { ReadLine(ANode, ALine); });
  ReadSummary(Find(nullptr, base + QStringLiteral("invoiceSummary")));
}

void TInvoiceReaderV1::ReadLine(xmlNode *ALineNode, TImportInvoiceLine &ALine)
{
  TImportInvoice &inv = *Invoice();
  ReadLineCommon(ALineNode, ALine);
  ALine.AdvanceIndicator = GetBool(ALineNode, QStringLiteral("advanceIndicator"));
  if (xmlNode *normal = Find(ALineNode, QStringLiteral("lineAmountsNormal"))) {
    ALine.LineNetAmount = GetCurr(normal, QStringLiteral("lineNetAmount"));
    if (xmlNode *rate = Find(normal, QStringLiteral("lineVatRate"))) {
      ALine.VatPercentage = PercentOf(GetCurr(rate, QStringLiteral("vatPercentage")));
      ReadVatRateTexts(rate, ALine);
    }
    ALine.LineVatAmount = GetCurr(normal, QStringLiteral("lineVatAmount"));
    ALine.LineGrossAmount = GetCurr(normal, QStringLiteral("lineGrossAmountNormal"));
    // Fills in a missing VAT only when the rate is above zero. Net 1000 at 27% with a gross of
    // 1270 gives 1270 - 1000 = 270; without a gross the VAT is 1000 * 27 / 100 = 270 and the gross
    // becomes 1270.
    if (ALine.LineVatAmount == zef::Currency() && ALine.VatPercentage > 0) {
      if (ALine.LineGrossAmount != zef::Currency()) {
        ALine.LineVatAmount = ALine.LineGrossAmount - ALine.LineNetAmount;
      } else {
        ALine.LineVatAmount = ToDecimals(ALine.LineNetAmount.ToLongDouble() * ALine.VatPercentage / 100);
        ALine.LineGrossAmount = ALine.LineNetAmount + ALine.LineVatAmount;
      }
    }
    // With no VAT and no gross in the data, the gross is the net.
    if (ALine.LineGrossAmount == zef::Currency())
      ALine.LineGrossAmount = ALine.LineNetAmount;
    V1LineHUF(inv, ALine, GetCurr(normal, QStringLiteral("lineVatAmountHUF")));
  } else if (xmlNode *simplified = Find(ALineNode, QStringLiteral("lineAmountsSimplified"))) {
    // The VAT content is the share of VAT in the gross amount.
    ALine.LineGrossAmount = GetCurr(simplified, QStringLiteral("lineGrossAmountSimplified"));
    const zef::Currency content = GetCurr(simplified, QStringLiteral("lineVatContent"));
    ALine.LineVatAmount = ToDecimals(ALine.LineGrossAmount.ToLongDouble() * content.ToLongDouble());
    ALine.LineNetAmount = ALine.LineGrossAmount - ALine.LineVatAmount;
    // Turns the share within the gross into a rate on the net: 0.2126 / 0.7874 * 100 is about 27.
    // The upper bound keeps the divisor above zero, and a content outside the range leaves the
    // percentage as it was.
    if (content > zef::Currency() && content < zef::Currency(1))
      ALine.VatPercentage = int(Whole(content.ToLongDouble() / (1 - content.ToLongDouble()) * 100).Trunc());
    // No VAT in HUF is read for a simplified line, so the zero makes V1LineHUF convert it.
    V1LineHUF(inv, ALine, zef::Currency());
  }
}

void TInvoiceReaderV1::ReadSummary(xmlNode *ASummary)
{
  if (!ASummary)
    return;
  TImportInvoice &inv = *Invoice();
  // Unlike V1LineHUF, only the currency code is tested here; another currency with a rate of 1
  // still goes through the conversion.
  const bool huf = inv.CurrencyCode() == QStringLiteral("HUF");
  if (xmlNode *normal = Find(ASummary, QStringLiteral("summaryNormal"))) {
    inv.InvoiceNetAmount = GetCurr(normal, QStringLiteral("invoiceNetAmount"));
    inv.InvoiceNetAmountHUF = huf ? inv.InvoiceNetAmount : NOIAmountByRate(inv.InvoiceNetAmount, inv.ExchangeRate, 0, true);
    inv.InvoiceVatAmount = GetCurr(normal, QStringLiteral("invoiceVatAmount"));
    inv.InvoiceVatAmountHUF = GetCurr(normal, QStringLiteral("invoiceVatAmountHUF"));
  } else if (xmlNode *simplified = Find(ASummary, QStringLiteral("summarySimplified"))) {
    // Gross 10000 with a content of 0.2 gives VAT 2000 and net 8000.
    const zef::Currency gross = GetCurr(simplified, QStringLiteral("vatContentGrossAmount"));
    const zef::Currency content = GetCurr(simplified, QStringLiteral("vatContent"));
    inv.InvoiceVatAmount = ToDecimals(gross.ToLongDouble() * content.ToLongDouble());
    inv.InvoiceNetAmount = gross - inv.InvoiceVatAmount;
    inv.InvoiceVatAmountHUF = huf ? inv.InvoiceVatAmount : NOIAmountByRate(inv.InvoiceVatAmount, inv.ExchangeRate, 0, true);
    inv.InvoiceNetAmountHUF = huf ? inv.InvoiceNetAmount : NOIAmountByRate(inv.InvoiceNetAmount, inv.ExchangeRate, 0, true);
  }
  // Both gross totals are sums in either form of summary, so they have to be set after the net and
  // VAT.
  inv.InvoiceGrossAmount = inv.InvoiceNetAmount + inv.InvoiceVatAmount;
  inv.InvoiceGrossAmountHUF = inv.InvoiceNetAmountHUF + inv.InvoiceVatAmountHUF;
}
