/*
 * Reads a version 3 invoice document into the shared import invoice, section by section from
 * DoRead. The customer's VAT status decides how much of the customer is read, and ReadLine
 * collects the wider set of VAT markers through one local function used for both normal and
 * simplified lines. No exchange rate is applied here: the currency and HUF amounts are both read,
 * or both worked out from their own gross with the same VAT content. Net amounts of simplified
 * data are remainders, so net and VAT always add up to the gross.
 */
#include "invoicereaderv3.h"

namespace {

// Uses the same trimming and conversion as the stored CustomerVatStatus, so the branch taken in
// DoRead cannot disagree with the status on the customer.
bool V3IsPrivatePerson(const QString &AStatus)
{
  return StrToCustomerVatStatus(AStatus.trimmed()) == TCustomerVatStatus::cvsPrivatePerson;
}

} // namespace

void TInvoiceReaderV3::DoRead()
{
  TImportInvoice &inv = *Invoice();
  xmlNode *invoice = InvoiceDataInvoice();
  // Without an invoice node the import invoice is left untouched.
  if (!invoice)
    return;
  ReadReference(Find(invoice, QStringLiteral("invoiceReference")));
  if (xmlNode *head = Find(invoice, QStringLiteral("invoiceHead"))) {
    ReadHeaderDetail(Find(head, QStringLiteral("invoiceDetail")), true);
    if (xmlNode *info = Find(head, QStringLiteral("supplierInfo"))) {
      ReadPartnerName(info, QStringLiteral("supplier"), inv.Supplier());
      ReadTaxNumbers(info, QStringLiteral("supplierTaxNumber"), QStringLiteral("groupMemberTaxNumber"), inv.Supplier());
      inv.Supplier().EUTaxNumber = GetStr(info, QStringLiteral("communityVatNumber"));
      ReadAddress(Find(info, QStringLiteral("supplierAddress")), inv.Supplier());
    }
    if (xmlNode *info = Find(head, QStringLiteral("customerInfo"))) {
      TImportInvoicePartner &customer = inv.Customer();
      const QString status = GetStr(info, QStringLiteral("customerVatStatus"));
      customer.CustomerVatStatus = StrToCustomerVatStatus(status.trimmed());
      // A private person gets a fixed name in place of a partner name, and neither tax numbers nor
      // an address are looked up. Code that uses the customer later has to expect those to be
      // unset.
      if (V3IsPrivatePerson(status)) {
        customer.Name = QStringLiteral("<Magánszemély>");
      } else {
        // Schema 3.0 puts the group member's number inside the customer's tax number.
        const QString memberPath = Find(info, QStringLiteral("customerVatData\\groupMemberTaxNumber"))
                                       ? QStringLiteral("customerVatData\\groupMemberTaxNumber")
                                       : QStringLiteral("customerVatData\\customerTaxNumber\\groupMemberTaxNumber");
        // The member number is taken from beside customerTaxNumber when that element exists, and
        // from inside it otherwise. Both paths start at customerInfo, because that is the node
        // passed here.
        ReadTaxNumbers(info, QStringLiteral("customerVatData\\customerTaxNumber"), memberPath, customer);
        customer.EUTaxNumber = GetStr(info, QStringLiteral("customerVatData\\communityVatNumber"));
        customer.ThirdStateTaxNumber = GetStr(info, QStringLiteral("customerVatData\\thirdStateTaxId"));
        ReadPartnerName(info, QStringLiteral("customer"), customer);
        ReadAddress(Find(info, QStringLiteral("customerAddress")), customer);
      }
    }
  }
  ReadLines(Find(invoice, QStringLiteral("invoiceLines")), QStringLiteral("line"),
            [this](xmlNode *ANode, TImportInvoiceLine &ALine) { ReadLine(ANode, ALine); });
  ReadSummary(Find(invoice, QStringLiteral("invoiceSummary")));
}

void TInvoiceReaderV3::ReadLine(xmlNode *ALineNode, TImportInvoiceLine &ALine)
{
  ReadLineCommon(ALineNode, ALine);
  // The indicator is one level deeper, in advanceData; a line without that element keeps the value
  // it came with.
  if (xmlNode *advance = Find(ALineNode, QStringLiteral("advanceData")))
    ALine.AdvanceIndicator = GetBool(advance, QStringLiteral("advanceIndicator"));
  ALine.LineNatureIndicator = StrToLineNatureIndicator(GetStr(ALineNode, QStringLiteral("lineNatureIndicator")).trimmed());
  // Copies the VAT rate element into the line. A null node changes nothing. The percentage and the
  // two reason codes are set only if their element exists, so an absent one does not overwrite
  // what the line holds, while the flags and the margin scheme are set on each call.
  const auto readRate = [&](xmlNode *ARate) {
    if (!ARate)
      return;
    if (Find(ARate, QStringLiteral("vatPercentage")))
      ALine.VatPercentage = PercentOf(GetCurr(ARate, QStringLiteral("vatPercentage")));
    if (Find(ARate, QStringLiteral("vatExemption")))
      ALine.SetVatExemption(GetStr(ARate, QStringLiteral("vatExemption\\case")));
    if (Find(ARate, QStringLiteral("vatOutOfScope")))
      ALine.SetVatOutOfScope(GetStr(ARate, QStringLiteral("vatOutOfScope\\case")));
    ALine.VatDomesticReverseCharge = GetBool(ARate, QStringLiteral("vatDomesticReverseCharge"));
    ALine.MarginsSchemeVAT = GetBool(ARate, QStringLiteral("marginSchemeVat"));
    ALine.MarginsSchemeNoVAT = GetBool(ARate, QStringLiteral("marginSchemeNoVat"));
    ALine.MarginSchemeIndicator = StrToMarginSchemeIndicator(GetStr(ARate, QStringLiteral("marginSchemeIndicator")).trimmed());
  };
  if (xmlNode *normal = Find(ALineNode, QStringLiteral("lineAmountsNormal"))) {
    ALine.LineNetAmount = GetCurr(normal, QStringLiteral("lineNetAmountData\\lineNetAmount"));
    ALine.LineNetAmountHUF = GetCurr(normal, QStringLiteral("lineNetAmountData\\lineNetAmountHUF"));
    readRate(Find(normal, QStringLiteral("lineVatRate")));
    ALine.LineVatAmount = GetCurr(normal, QStringLiteral("lineVatData\\lineVatAmount"));
    ALine.LineVatAmountHUF = GetCurr(normal, QStringLiteral("lineVatData\\lineVatAmountHUF"));
    ALine.LineGrossAmount = GetCurr(normal, QStringLiteral("lineGrossAmountData\\lineGrossAmountNormal"));
    ALine.LineGrossAmountHUF = GetCurr(normal, QStringLiteral("lineGrossAmountData\\lineGrossAmountNormalHUF"));
    // Runs after the rate and the six amounts are in the line, and has to stay behind them.
    CompleteNormalAmounts(ALine);
  } else if (xmlNode *simplified = Find(ALineNode, QStringLiteral("lineAmountsSimplified"))) {
    ALine.LineGrossAmount = GetCurr(simplified, QStringLiteral("lineGrossAmountSimplified"));
    ALine.LineGrossAmountHUF = GetCurr(simplified, QStringLiteral("lineGrossAmountSimplifiedHUF"));
    xmlNode *rate = Find(simplified, QStringLiteral("lineVatRate"));
    // The VAT content is inside the rate element here. Without that element it is zero, which
    // makes the VAT zero and the net equal to the gross.
    const zef::Currency content = rate ? GetCurr(rate, QStringLiteral("vatContent")) : zef::Currency();
    // Comes before the calculation below, so that a percentage derived from the content replaces
    // one read from the data.
    readRate(rate);
    // A content of 0.2126 gives 0.2126 / 0.7874 * 100, about 27. At 1 the divisor would be zero,
    // and at 0 there is no rate to derive.
    if (content > zef::Currency() && content < zef::Currency(1))
      ALine.VatPercentage = int(Whole(content.ToLongDouble() / (1 - content.ToLongDouble()) * 100).Trunc());
    // Whole gives the VAT without decimals in both currencies: 1270 * 0.2126 = 270.002 becomes
    // 270, and the net is then 1000.
    ALine.LineVatAmount = Whole(ALine.LineGrossAmount.ToLongDouble() * content.ToLongDouble());
    // Worked out from the HUF gross, not by converting the VAT above, so it does not depend on the
    // invoice's exchange rate.
    ALine.LineVatAmountHUF = Whole(ALine.LineGrossAmountHUF.ToLongDouble() * content.ToLongDouble());
    ALine.LineNetAmount = ALine.LineGrossAmount - ALine.LineVatAmount;
    ALine.LineNetAmountHUF = ALine.LineGrossAmountHUF - ALine.LineVatAmountHUF;
  }
}

void TInvoiceReaderV3::ReadSummary(xmlNode *ASummary)
{
  if (!ASummary)
    return;
  TImportInvoice &inv = *Invoice();
  // Read before the branches because the simplified one has no gross of its own and calculates
  // from these two values.
  inv.InvoiceGrossAmount = GetCurr(ASummary, QStringLiteral("summaryGrossData\\invoiceGrossAmount"));
  inv.InvoiceGrossAmountHUF = GetCurr(ASummary, QStringLiteral("summaryGrossData\\invoiceGrossAmountHUF"));
  if (xmlNode *normal = Find(ASummary, QStringLiteral("summaryNormal"))) {
    inv.InvoiceNetAmount = GetCurr(normal, QStringLiteral("invoiceNetAmount"));
    inv.InvoiceNetAmountHUF = GetCurr(normal, QStringLiteral("invoiceNetAmountHUF"));
    inv.InvoiceVatAmount = GetCurr(normal, QStringLiteral("invoiceVatAmount"));
    inv.InvoiceVatAmountHUF = GetCurr(normal, QStringLiteral("invoiceVatAmountHUF"));
    // For a normal summary the sum of net and VAT replaces the gross read above.
    inv.InvoiceGrossAmount = inv.InvoiceNetAmount + inv.InvoiceVatAmount;
    inv.InvoiceGrossAmountHUF = inv.InvoiceNetAmountHUF + inv.InvoiceVatAmountHUF;
  } else if (xmlNode *simplified = Find(ASummary, QStringLiteral("summarySimplified"))) {
    // One content is applied to the whole gross: 10000 with 0.2 gives VAT 2000 and net 8000. If it
    // is zero, the net equals the gross.
    const zef::Currency content = GetCurr(simplified, QStringLiteral("vatRate\\vatContent"));
    inv.InvoiceVatAmount = Whole(inv.InvoiceGrossAmount.ToLongDouble() * content.ToLongDouble());
    inv.InvoiceVatAmountHUF = Whole(inv.InvoiceGrossAmountHUF.ToLongDouble() * content.ToLongDouble());
    inv.InvoiceNetAmount = inv.InvoiceGrossAmount - inv.InvoiceVatAmount;
    inv.InvoiceNetAmountHUF = inv.InvoiceGrossAmountHUF - inv.InvoiceVatAmountHUF;
  }
}
