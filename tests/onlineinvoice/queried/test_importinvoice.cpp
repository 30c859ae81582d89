// The queried invoice model: codes by schema version, the facts posting relies on, the
// group lines and the posting text.

#include "onlineinvoice/queried/importinvoice.h"
#include "zef/common/sysutils.h"

#include <gtest/gtest.h>

namespace {

using zef::Currency;

// The text has to be a valid amount with a decimal point, as in "1234.5"; the parsed value is
// taken without a check.
Currency Cur(const char *AText) { return *Currency::Parse(QString::fromLatin1(AText)); }

// Fills the forint amounts with the same figures as the currency ones, so a sum can be checked on
// either side. The invoice owns the line; the returned pointer is for setting further fields.
TImportInvoiceLine *AddQLine(TImportInvoice &AInv, const char *ANet, const char *AVat, const char *AGross,
                             int APercent = 27)
{
  auto line = std::make_unique<TImportInvoiceLine>(&AInv);
  line->LineNetAmount = line->LineNetAmountHUF = Cur(ANet);
  line->LineVatAmount = line->LineVatAmountHUF = Cur(AVat);
  line->LineGrossAmount = line->LineGrossAmountHUF = Cur(AGross);
  // The percentage is not worked out from the amounts: a line with other VAT than 27 % has to pass
  // its own.
  line->VatPercentage = APercent;
  return AInv.AddLine(std::move(line));
}

} // namespace

TEST(QueriedInvoiceModel, CodesAreRecognisedOnlyInSchema3)
{
  struct Case
  {
    TNOIVersion Version;
    const char *Exemption, *OutOfScope;
    TVatExemption ExpectedExemption;
    TVatOutOfScope ExpectedOutOfScope;
  };
  // Before schema 3 any code given counts as unknown and an empty one as none. In schema 3 letter
  // case does not matter, and a code outside the list, such as XYZ, becomes none and not unknown.
  const Case cases[] = {
      {TNOIVersion::nv2, "AAM", "", TVatExemption::veUNKNOWN, TVatOutOfScope::vosNONE},
      {TNOIVersion::nv1, "", "HO", TVatExemption::veNONE, TVatOutOfScope::vosUNKNOWN},
      {TNOIVersion::nv3, "AAM", "HO", TVatExemption::veAAM, TVatOutOfScope::vosHO},
      {TNOIVersion::nv3, "aam", "eue", TVatExemption::veAAM, TVatOutOfScope::vosEUE},
      {TNOIVersion::nv3, "XYZ", "XYZ", TVatExemption::veNONE, TVatOutOfScope::vosNONE},
  };
  for (const Case &c : cases) {
    TImportInvoice inv;
    inv.NOVersion = c.Version;
    TImportInvoiceLine line(&inv);
    line.SetVatExemption(QString::fromLatin1(c.Exemption));
    line.SetVatOutOfScope(QString::fromLatin1(c.OutOfScope));
    EXPECT_EQ(line.VatExemption_Case(), c.ExpectedExemption) << c.Exemption;
    EXPECT_EQ(line.VatOutofScope_Case(), c.ExpectedOutOfScope) << c.OutOfScope;
    // The text is kept as it was given even where the code is not recognised: "aam" stays in small
    // letters while its case is veAAM.
    EXPECT_EQ(line.VatExemption(), QString::fromLatin1(c.Exemption));
  }
}

TEST(QueriedInvoiceModel, CurrencyRoundDigitAndPartnerSides)
{
  TImportInvoice inv;
  EXPECT_EQ(inv.CurrencyCode(), QStringLiteral("HUF"));
  // Forint amounts are rounded to whole numbers, euro ones to two digits; the digits follow each
  // change of the currency.
  EXPECT_EQ(inv.RoundDigit(), 0);
  EXPECT_FALSE(inv.IsDevizas());
  inv.SetCurrencyCode(QStringLiteral("EUR"));
  EXPECT_EQ(inv.RoundDigit(), 2);
  EXPECT_TRUE(inv.IsDevizas());
  // Setting the same currency a second time must leave the digits as they are.
  inv.SetCurrencyCode(QStringLiteral("EUR"));
  EXPECT_EQ(inv.RoundDigit(), 2);
  inv.SetCurrencyCode(QStringLiteral("HUF"));
  EXPECT_EQ(inv.RoundDigit(), 0);

  inv.Supplier().CountryCode = QStringLiteral("DE");
  inv.Customer().CountryCode = QStringLiteral("HU");
  EXPECT_EQ(&inv.GetPartner(false), &inv.Customer()); // outbound: the other party is the customer
  EXPECT_TRUE(inv.IsBelfoldiPartner());
  // Only the direction changes here, and the two sides swap: the partner is now the German
  // supplier, so the invoice is no longer domestic.
  inv.Direction = TInvoiceDirection::idInBound;
  EXPECT_EQ(&inv.GetPartner(false), &inv.Supplier());
  EXPECT_EQ(&inv.GetPartner(true), &inv.Customer());
  EXPECT_FALSE(inv.IsBelfoldiPartner());
  // The supplier was given a country but no name, so the placeholder stands in for it.
  EXPECT_EQ(inv.Supplier().Name, QStringLiteral("<Ismeretlen>"));
}

// Several of these facts are taken from the lines, so each needs an answer when there are none.
TEST(QueriedInvoiceModel, FactsOfAnInvoiceWithoutLines)
{
  TImportInvoice inv;
  EXPECT_EQ(inv.GetAfaTipus(), TImportAFATipus::atNormal);
  EXPECT_FALSE(inv.IsElolegSzamla());
  EXPECT_FALSE(inv.IsElolegVegSzamla());
  EXPECT_TRUE(inv.GetLines(true).empty());
  // After asking for the grouped lines the collection exists, even though it is empty.
  ASSERT_NE(inv.GroupLines(), nullptr);
  EXPECT_TRUE(inv.IsKP()); // the default payment method is cash
  // A reference to an original invoice does not make a storno by itself; the operation has to say
  // so.
  inv.OriginalInvoiceNumber = QStringLiteral("A1");
  EXPECT_FALSE(inv.IsStorno());
  inv.InvoiceOperation = TInvoiceOperation::ioStorno;
  EXPECT_TRUE(inv.IsStorno());
}

TEST(QueriedInvoiceModel, AfaTipusByFirstLineAndTotals)
{
  struct Case
  {
    const char *Name;
    TNOIVersion Version;
    const char *Exemption, *OutOfScope;
    bool Reverse;
    const char *InvoiceVatHUF;
    bool CustomerEU, SupplierEU;
    TImportAFATipus Expected;
  };
  // A recognised code decides before the totals: HO gives atEUKivulAFA even with 270 of VAT, while
  // the same text in 2.0 is not recognised and leaves the invoice normal. NAM depends on both EU
  // numbers. Without codes, zero VAT and both numbers make a 2.0 invoice an EU one, but a 3.0 AAM
  // invoice stays normal.
  const Case cases[] = {
      {"HO with VAT", TNOIVersion::nv3, "", "HO", false, "270", false, false, TImportAFATipus::atEUKivulAFA},
      {"EAM", TNOIVersion::nv3, "EAM", "", false, "0", false, false, TImportAFATipus::atEUKivulAFA},
      {"reverse charge", TNOIVersion::nv3, "", "", true, "0", true, true, TImportAFATipus::atForditottAdozas},
      {"NAM both EU", TNOIVersion::nv3, "NAM", "", false, "0", true, true, TImportAFATipus::atEUAfa},
      {"NAM one EU missing", TNOIVersion::nv3, "NAM", "", false, "0", true, false, TImportAFATipus::atEUKivulAFA},
      {"KBAET", TNOIVersion::nv3, "KBAET", "", false, "0", true, true, TImportAFATipus::atEUAfa},
      {"3.0 AAM both EU", TNOIVersion::nv3, "AAM", "", false, "0", true, true, TImportAFATipus::atNormal},
      {"2.0 zero VAT both EU", TNOIVersion::nv2, "", "", false, "0", true, true, TImportAFATipus::atEUAfa},
      {"2.0 HO text is unknown", TNOIVersion::nv2, "", "HO", false, "270", false, false, TImportAFATipus::atNormal},
      {"1.x with VAT", TNOIVersion::nv1, "", "", false, "270", true, true, TImportAFATipus::atNormal},
  };
  for (const Case &c : cases) {
    TImportInvoice inv;
    inv.NOVersion = c.Version;
    // The line itself carries no VAT in any case; the VAT of the invoice is set separately below,
    // so the rows can vary it alone.
    TImportInvoiceLine *line = AddQLine(inv, "1000", "0", "1000", 0);
    line->SetVatExemption(QString::fromLatin1(c.Exemption));
    line->SetVatOutOfScope(QString::fromLatin1(c.OutOfScope));
    line->VatDomesticReverseCharge = c.Reverse;
    inv.InvoiceVatAmountHUF = Cur(c.InvoiceVatHUF);
    // The rows vary only whether a number is present; its value is the same each time.
    if (c.CustomerEU)
      inv.Customer().EUTaxNumber = QStringLiteral("DE123");
    if (c.SupplierEU)
      inv.Supplier().EUTaxNumber = QStringLiteral("HU123");
    EXPECT_EQ(inv.GetAfaTipus(), c.Expected) << c.Name;
    // Checked on each row, so the export fact cannot drift away from the VAT type.
    EXPECT_EQ(inv.IsExport(), c.Expected == TImportAFATipus::atEUKivulAFA) << c.Name;
  }
}

TEST(QueriedInvoiceModel, AdvanceFactsFollowTheFirstAdvanceLine)
{
  TImportInvoice advance;
  AddQLine(advance, "500", "135", "635");
  // The ordinary line before it is passed over: the first line with the advance mark decides, and
  // its positive amount makes this an advance invoice.
  AddQLine(advance, "100", "27", "127")->AdvanceIndicator = true;
  EXPECT_TRUE(advance.IsElolegSzamla());
  EXPECT_FALSE(advance.IsElolegVegSzamla());

  TImportInvoice final;
  AddQLine(final, "1000", "270", "1270");
  // A negative first advance line is the deduction of an earlier advance, which makes this a final
  // invoice.
  AddQLine(final, "-500", "-135", "-635")->AdvanceIndicator = true;
  AddQLine(final, "10", "2.7", "12.7")->AdvanceIndicator = true; // only the first advance line counts
  EXPECT_FALSE(final.IsElolegSzamla());
  EXPECT_TRUE(final.IsElolegVegSzamla());
  // The lines are unchanged, but a modifying invoice does not count as a final one.
  final.InvoiceOperation = TInvoiceOperation::ioModify;
  EXPECT_FALSE(final.IsElolegVegSzamla());
}

TEST(QueriedInvoiceModel, EUNeedsBothNumbersAndNoLineVat)
{
  TImportInvoice inv;
  inv.Customer().EUTaxNumber = QStringLiteral("DE1");
  inv.Supplier().EUTaxNumber = QStringLiteral("HU1");
  // With both EU numbers present and no VAT on its only line, the invoice counts as EU.
  AddQLine(inv, "100", "0", "100", 0);
  EXPECT_TRUE(inv.IsEU());
  // One line with VAT is enough to end that, although the first line and the tax numbers are
  // unchanged.
  AddQLine(inv, "100", "5", "105", 5);
  EXPECT_FALSE(inv.IsEU());
  EXPECT_FALSE(inv.VanForditottafaTetel());
  // One marked line is enough, wherever it stands among the lines.
  inv.Lines()[1]->VatDomesticReverseCharge = true;
  EXPECT_TRUE(inv.VanForditottafaTetel());
}

TEST(QueriedInvoiceModel, GroupCodeIsTheMD5OfTheCriteriaText)
{
  TImportInvoice inv;
  inv.NOVersion = TNOIVersion::nv3;
  TImportInvoiceLine line(&inv);
  line.VatPercentage = 27;
  line.LineNetAccountNumber = zef::Variant(QStringLiteral("511"));
  // An empty criterion keeps its place between the separators, so equal values in different fields
  // cannot give the same text. Changing the order or the form of the fields changes every group
  // code.
  EXPECT_EQ(line.GroupCodeText(NOIAllLineGroupCodes()),
            QStringLiteral("27||True||False|False|False||False|511|||"));
  // No criteria give an empty code and not the hash of an empty text, which is a full digest as
  // the check below shows.
  EXPECT_EQ(line.GetGroupCode({}), QString());
  // MD5 over UTF-16LE: "27" is the bytes 32 00 37 00.
  EXPECT_EQ(line.GetGroupCode({TLineGroupCode::gcVatPercentage}), QStringLiteral("ABBF733A570A84955FC8EEE18D7FC40B"));
  EXPECT_EQ(NOIGroupKeyHash(QString()), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
  EXPECT_EQ(NOIGroupKeyHash(QStringLiteral("a")), QStringLiteral("4144E195F46DE78A3623DA7364D04F11"));
  line.SetVatExemption(QStringLiteral("AAM"));
  line.MarginSchemeIndicator = TMarginSchemeIndicator::miSecondHand;
  // Only the criteria asked for enter the text, here three parts. With AAM set, the simple
  // exemption part reads False.
  EXPECT_EQ(line.GroupCodeText({TLineGroupCode::gcVatExemption, TLineGroupCode::gcVatExemptionSimple,
                                TLineGroupCode::gcMarginScheme}),
            QStringLiteral("AAM|False|SECOND_HAND"));
}

TEST(QueriedInvoiceModel, GroupDescriptions)
{
  TImportInvoice inv;
  inv.NOVersion = TNOIVersion::nv3;
  struct Case
  {
    const char *Name;
    std::function<void(TImportInvoiceLine &)> Setup;
    const char16_t *Expected;
  };
  // The parts are joined with commas and those that do not apply are left out. An advance reads as
  // a deduction when its net is negative, and a recognised exemption takes the place of the
  // percentage.
  const Case cases[] = {
      {"plain 27", [](TImportInvoiceLine &) {}, u"27%"},
      {"advance deduction",
       [](TImportInvoiceLine &l) {
         l.AdvanceIndicator = true;
         l.LineNetAmount = Cur("-100");
       },
       u"27%, Előleg-visszavét"},
      {"advance", [](TImportInvoiceLine &l) { l.AdvanceIndicator = true; }, u"27%, Előleg"},
      {"AAM hides the percentage",
       [](TImportInvoiceLine &l) {
         l.VatPercentage = 0;
         l.SetVatExemption(QStringLiteral("AAM"));
       },
       u"AAM"},
      {"unknown code keeps the percentage",
       [](TImportInvoiceLine &l) {
         // The text is not an exemption code the model knows, so it is added after the percentage
         // instead of replacing it.
         l.VatPercentage = 0;
         l.SetVatExemption(QStringLiteral("UNKNOWN"));
       },
       u"0%, UNKNOWN"},
      {"reverse and margins",
       [](TImportInvoiceLine &l) {
         l.VatDomesticReverseCharge = true;
         l.MarginsSchemeNoVAT = true;
       },
       u"27%, FAD, Különbözet ÁFA NINCS"},
  };
  for (const Case &c : cases) {
    TImportInvoiceLine line(&inv);
    line.VatPercentage = 27;
    // Runs after the default of 27 is set, so a case can replace it with 0.
    c.Setup(line);
    EXPECT_EQ(line.GetGroupDesc(NOIAllLineGroupCodes()), QString::fromUtf16(c.Expected)) << c.Name;
  }
}

TEST(QueriedInvoiceModel, GroupLinesSumByCriteriaAndSkipZeroGross)
{
  TImportInvoice inv;
  inv.NOVersion = TNOIVersion::nv3;
  AddQLine(inv, "1000", "270", "1270", 27);
  AddQLine(inv, "100", "5", "105", 5);
  AddQLine(inv, "2000", "540", "2540", 27);
  AddQLine(inv, "50", "0", "0", 27); // no gross: never grouped
  // The zero percentage and the code together set this line apart, giving a third group beside 27
  // % and 5 %.
  TImportInvoiceLine *exempt = AddQLine(inv, "300", "0", "300", 0);
  exempt->SetVatExemption(QStringLiteral("AAM"));

  const std::vector<TCustomImportInvoiceLine *> groups = inv.GetLines(true);
  // The two 27 % lines meet in the first group: net 1000 + 2000 = 3000, VAT 270 + 540 = 810, gross
  // 3810. The groups stand in the order their first line was met.
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0]->LineDescription, QStringLiteral("Értékesítés (27%)"));
  EXPECT_EQ(groups[0]->LineNetAmount, Cur("3000"));
  EXPECT_EQ(groups[0]->LineVatAmountHUF, Cur("810"));
  EXPECT_EQ(groups[0]->LineGrossAmount, Cur("3810"));
  EXPECT_EQ(groups[1]->LineDescription, QStringLiteral("Értékesítés (5%)"));
  EXPECT_EQ(groups[2]->LineDescription, QStringLiteral("Értékesítés (AAM)"));
  EXPECT_EQ(groups[2]->VatExemption_Case(), TVatExemption::veAAM);
  // The ungrouped list still holds all five lines, the one without gross included.
  EXPECT_EQ(inv.GetLines(false).size(), 5u);

  // Regrouping starts afresh; inbound invoices are purchases.
  inv.Direction = TInvoiceDirection::idInBound;
  // Without criteria all lines share one group and the description has no bracketed part. The
  // gross is 1270 + 105 + 2540 + 300 = 4215.
  inv.CreateGroupLines({});
  ASSERT_EQ(inv.GroupLines()->Count(), 1);
  EXPECT_EQ(inv.GroupLines()->Values()[0]->LineDescription, QStringLiteral("Beszerzés"));
  EXPECT_EQ(inv.GroupLines()->Values()[0]->LineGrossAmount, Cur("4215"));
}

TEST(QueriedInvoiceModel, SummaryByPercentInFirstSeenOrder)
{
  TImportInvoice inv;
  AddQLine(inv, "100", "5", "105", 5);
  AddQLine(inv, "1000", "270", "1270", 27);
  AddQLine(inv, "200", "10", "210", 5);
  // The first and the third line share 5 %, so they add up to 300 + 15 = 315; the 27 % line
  // between them gets its own entry after it.
  const auto summary = inv.SummaryByAFASzaz();
  ASSERT_EQ(summary.size(), 2u);
  EXPECT_EQ(summary[0].AfaSzaz, 5);
  EXPECT_EQ(summary[0].Netto, Cur("300"));
  EXPECT_EQ(summary[0].Afa, Cur("15"));
  EXPECT_EQ(summary[0].Brutto, Cur("315"));
  EXPECT_EQ(summary[1].AfaSzaz, 27);
}

TEST(QueriedInvoiceModel, KontirStrOfOutboundAndInboundLines)
{
  // The format settings are shared by the whole program, so they are saved here and put back at
  // the end. The fixed separators keep the expected texts independent of the locale.
  const zef::TFormatSettings saved = zef::FormatSettings();
  zef::FormatSettings().DecimalSeparator = u',';
  zef::FormatSettings().ThousandSeparator = u' ';

  TImportInvoice out;
  out.GrossAccountNumber = zef::Variant(QStringLiteral("311"));
  TImportInvoiceLine *line = AddQLine(out, "1234.5", "333.32", "1567.82");
  line->LineNetAccountNumber = zef::Variant(QStringLiteral("911"));
  // The line has 333.32 of VAT, but without a VAT account only the net is posted; the second part
  // appears once the payable account is set.
  EXPECT_EQ(line->GetKontirStr(), QStringLiteral("T311 - K911 : 1 234,50 HUF"));
  line->LineVatAccountNumberPayable = zef::Variant(QStringLiteral("467"));
  EXPECT_EQ(line->GetKontirStr(), QStringLiteral("T311 - K911 : 1 234,50 HUF | T311 - K467 : 333,32 HUF"));

  // For an inbound invoice the sides turn round: the gross account stands on the K side and the
  // net account on the T side.
  TImportInvoice in;
  in.Direction = TInvoiceDirection::idInBound;
  in.SetCurrencyCode(QStringLiteral("EUR"));
  in.GrossAccountNumber = zef::Variant(QStringLiteral("454"));
  // The line carries no VAT, so the posting works it out from the percentage: 27 % of 1000 is 270.
  // It is posted twice through the reverse account, once as payable and once as reclaimable.
  TImportInvoiceLine *rc = AddQLine(in, "1000", "0", "1000");
  rc->LineNetAccountNumber = zef::Variant(QStringLiteral("511"));
  rc->LineVatAccountNumberPayable = zef::Variant(QStringLiteral("467"));
  rc->LineVatAccountNumberReclaimable = zef::Variant(QStringLiteral("466"));
  rc->LineVatAccountNumberReverse = zef::Variant(QStringLiteral("4681"));
  EXPECT_EQ(rc->GetKontirStr(), QStringLiteral("T511 - K454 : 1 000,00 EUR | T4681 - K467 : 270,00 EUR | "
                                               "T466 - K4681 : 270,00 EUR"));
  // No net account is set, so its place after T stays empty. With only the reclaimable account,
  // the VAT is posted once, from the line's own 27.
  TImportInvoiceLine *normal = AddQLine(in, "100", "27", "127");
  normal->LineVatAccountNumberReclaimable = zef::Variant(QStringLiteral("466"));
  EXPECT_EQ(normal->GetKontirStr(), QStringLiteral("T - K454 : 100,00 EUR | T466 - K454 : 27,00 EUR"));
  // Reached even if a check above fails, since EXPECT does not leave the test.
  zef::FormatSettings() = saved;
}

TEST(QueriedInvoiceModel, UnitTextsFallBackToTheUnit)
{
  TImportInvoice inv;
  TImportInvoiceLine line(&inv);
  EXPECT_EQ(line.UnitOfMeasureStr(), QStringLiteral("db"));
  line.UnitOfMeasure = TUnitOfMeasure::umHour;
  EXPECT_EQ(line.UnitOfMeasureStr(), QStringLiteral("óra"));
  // The own unit has no built-in name, so until a text is given it reads as unknown; the text set
  // below then takes its place.
  line.UnitOfMeasure = TUnitOfMeasure::umOwn;
  EXPECT_EQ(line.UnitOfMeasureStr(), QStringLiteral("ismeretlen"));
  line.SetUnitOfMeasureStr(QStringLiteral("raklap"));
  EXPECT_EQ(line.UnitOfMeasureStr(), QStringLiteral("raklap"));
}
