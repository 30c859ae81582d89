/*
 * Reads a version 2 invoice document into the shared import invoice. DoRead takes the invoice
 * node, lets the inherited readers handle reference, header and partners, then passes each line to
 * ReadLine and the totals to ReadSummary. Normal invoices carry their HUF amounts in the data,
 * while simplified ones have only the gross in HUF and need the VAT converted with the invoice's
 * currency and exchange rate. The header is therefore read before the lines and the summary.
 */
#include "invoicereaderv2.h"

void TInvoiceReaderV2::DoRead()
{
  TImportInvoice &inv = *Invoice();
  xmlNode *invoice = InvoiceDataInvoice();
  // Without an invoice node nothing is read and the import invoice keeps its state.
  if (!invoice)
    return;
  ReadReference(Find(invoice, QStringLiteral("invoiceReference")));
  if (xmlNode *head = Find(invoice, QStringLiteral("invoiceHead"))) {
    // The header details have their own element here, so the child node is passed on instead of
    // the head.
    ReadHeaderDetail(Find(head, QStringLiteral("invoiceDetail")), true);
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
  ReadLines(Find(invoice, QStringLiteral("invoiceLines")), QString(),
            [this](xmlNode *ANode, TImportInvoiceLine &ALine) { ReadLine(ANode, ALine); });
  ReadSummary(Find(invoice, QStringLiteral("invoiceSummary")));
}

void TInvoiceReaderV2::ReadLine(xmlNode *ALineNode, TImportInvoiceLine &ALine)
{
  TImportInvoice &inv = *Invoice();
  const bool huf = inv.CurrencyCode() == QStringLiteral("HUF");
  ReadLineCommon(ALineNode, ALine);
  ALine.AdvanceIndicator = GetBool(ALineNode, QStringLiteral("advanceIndicator"));
  // The text is trimmed before the conversion, so white space around the value in the XML does not
  // matter.
  ALine.LineNatureIndicator = StrToLineNatureIndicator(GetStr(ALineNode, QStringLiteral("lineNatureIndicator")).trimmed());
  if (xmlNode *normal = Find(ALineNode, QStringLiteral("lineAmountsNormal"))) {
    // Each amount sits in a group with its HUF pair, hence the two-step paths; both values are
    // taken as they are, without using the exchange rate.
    ALine.LineNetAmount = GetCurr(normal, QStringLiteral("lineNetAmountData\\lineNetAmount"));
    ALine.LineNetAmountHUF = GetCurr(normal, QStringLiteral("lineNetAmountData\\lineNetAmountHUF"));
    if (xmlNode *rate = Find(normal, QStringLiteral("lineVatRate"))) {
      ALine.VatPercentage = PercentOf(GetCurr(rate, QStringLiteral("vatPercentage")));
      ReadVatRateTexts(rate, ALine);
    }
    ALine.LineVatAmount = GetCurr(normal, QStringLiteral("lineVatData\\lineVatAmount"));
    ALine.LineVatAmountHUF = GetCurr(normal, QStringLiteral("lineVatData\\lineVatAmountHUF"));
    ALine.LineGrossAmount = GetCurr(normal, QStringLiteral("lineGrossAmountData\\lineGrossAmountNormal"));
    ALine.LineGrossAmountHUF = GetCurr(normal, QStringLiteral("lineGrossAmountData\\lineGrossAmountNormalHUF"));
    // Has to stay last in this branch: it gets the line once the rate and all six amounts have
    // been read.
    CompleteNormalAmounts(ALine);
  } else if (xmlNode *simplified = Find(ALineNode, QStringLiteral("lineAmountsSimplified"))) {
    // The VAT content is the share of VAT in the gross amount.
    ALine.LineGrossAmount = GetCurr(simplified, QStringLiteral("lineGrossAmountSimplified"));
    ALine.LineGrossAmountHUF = GetCurr(simplified, QStringLiteral("lineGrossAmountSimplifiedHUF"));
    const zef::Currency content = GetCurr(simplified, QStringLiteral("lineVatContent"));
    ALine.LineVatAmount = ToDecimals(ALine.LineGrossAmount.ToLongDouble() * content.ToLongDouble());
    // The HUF VAT is converted from the already rounded VAT of the line, while the HUF gross above
    // comes from the data.
    ALine.LineVatAmountHUF = huf ? ALine.LineVatAmount : NOIAmountByRate(ALine.LineVatAmount, inv.ExchangeRate, 0, true);
    ALine.LineNetAmount = ALine.LineGrossAmount - ALine.LineVatAmount;
    // Subtracting keeps net plus VAT equal to the HUF gross that was read, whatever the rounding
    // of the conversion.
    ALine.LineNetAmountHUF = ALine.LineGrossAmountHUF - ALine.LineVatAmountHUF;
    // The rate comes from the amounts: 1270 / 1000 - 1 = 0.27, so 27. A zero net would be a
    // division by zero, and then the percentage stays unchanged. Whole comes before Trunc because
    // truncating alone would turn 26.99 into 26.
    if (ALine.LineNetAmount != zef::Currency())
      ALine.VatPercentage = int(
          Whole((ALine.LineGrossAmount.ToLongDouble() / ALine.LineNetAmount.ToLongDouble() - 1) * 100).Trunc());
  }
}

void TInvoiceReaderV2::ReadSummary(xmlNode *ASummary)
{
  // A missing summary leaves all totals of the invoice as they were.
  if (!ASummary)
    return;
  TImportInvoice &inv = *Invoice();
  const bool huf = inv.CurrencyCode() == QStringLiteral("HUF");
  // These gross totals last only when neither form of summary follows; both branches below
  // overwrite them.
  if (xmlNode *gross = Find(ASummary, QStringLiteral("summaryGrossData"))) {
    inv.InvoiceGrossAmount = GetCurr(gross, QStringLiteral("invoiceGrossAmount"));
    inv.InvoiceGrossAmountHUF = GetCurr(gross, QStringLiteral("invoiceGrossAmountHUF"));
  }
  if (xmlNode *normal = Find(ASummary, QStringLiteral("summaryNormal"))) {
    inv.InvoiceNetAmount = GetCurr(normal, QStringLiteral("invoiceNetAmount"));
    inv.InvoiceNetAmountHUF = GetCurr(normal, QStringLiteral("invoiceNetAmountHUF"));
    inv.InvoiceVatAmount = GetCurr(normal, QStringLiteral("invoiceVatAmount"));
    inv.InvoiceVatAmountHUF = GetCurr(normal, QStringLiteral("invoiceVatAmountHUF"));
    // The gross is recalculated from the parts, so the three totals agree even if the gross in the
    // data differs.
    inv.InvoiceGrossAmount = inv.InvoiceNetAmount + inv.InvoiceVatAmount;
    inv.InvoiceGrossAmountHUF = inv.InvoiceNetAmountHUF + inv.InvoiceVatAmountHUF;
  } else if (xmlNode *simplified = Find(ASummary, QStringLiteral("summarySimplified"))) {
    inv.InvoiceGrossAmount = GetCurr(simplified, QStringLiteral("vatContentGrossAmount"));
    inv.InvoiceGrossAmountHUF = GetCurr(simplified, QStringLiteral("vatContentGrossAmountHUF"));
    const zef::Currency content = GetCurr(simplified, QStringLiteral("vatContent"));
    // A gross of 10000 with a content of 0.2 gives VAT 2000, and net 8000 further down.
    inv.InvoiceVatAmount = ToDecimals(inv.InvoiceGrossAmount.ToLongDouble() * content.ToLongDouble());
    inv.InvoiceVatAmountHUF =
        huf ? inv.InvoiceVatAmount : NOIAmountByRate(inv.InvoiceVatAmount, inv.ExchangeRate, 0, true);
    inv.InvoiceNetAmount = inv.InvoiceGrossAmount - inv.InvoiceVatAmount;
    // The net is the remainder of the HUF gross from the data after the converted VAT, so the HUF
    // totals add up too.
    inv.InvoiceNetAmountHUF = inv.InvoiceGrossAmountHUF - inv.InvoiceVatAmountHUF;
  }
}
