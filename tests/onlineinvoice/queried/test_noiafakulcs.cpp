// The VAT key of every VAT case of the invoice data 3.0 as the posting books it, the
// period windows and texts of the digest query, the worker count of the data query,
// the decoding of invoice data, and the dialog's VAT and amount texts.
#include "noiinvoicexml.h"

#include "onlineinvoice/noixmldocument.h"
#include "onlineinvoice/queried/custominvoicereader.h"
#include "onlineinvoice/queried/frm_kontir.h"
#include "onlineinvoice/queried/noifeladas.h"
#include "onlineinvoice/queried/noiqueries.h"
#include "posting/partnerdata.h"
#include "zef/common/gzip.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

using zef::Variant;

// Takes the same road as real data: the invoice is written as XML, parsed and read into a
// TImportInvoice that the caller owns. The direction is set by hand before reading. The check is
// an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
std::unique_ptr<TImportInvoice> Read(const noitest::TXmlInvoice &AInvoice, TInvoiceDirection ADirection)
{
  auto inv = std::make_unique<TImportInvoice>();
  inv->Direction = ADirection;
  TNOIXMLDocument doc(nullptr);
  doc.LoadFromXML(noitest::InvoiceXml(AInvoice));
  std::vector<TNOIErrorRecord> errors;
  EXPECT_TRUE(NOIReadImportInvoice(*inv, doc, errors));
  return inv;
}

// The key of a rate is 1000 + the rate, so the table shows which rule gave it. The fixed
// keys are written as the ledger's VAT-key table numbers them (AAM 6, TAM 7, -15 to -24,
// export 10, 27 % 11, NI 5), not through the program's constants, so that constants which
// drift from that numbering fail here.
Variant RateKey(int ARate, zef::TDateTime) { return Variant(1000 + ARate); }

// For each row the test checks two independent results of the same line: the key used for posting
// and the pair of texts shown in the dialog. They can differ, as with a 27 % rate without VAT,
// which is booked under 7 but still shown as 27%.
TEST(NOIAfaKulcs, EveryVatCaseOfTheInvoiceData)
{
  const TInvoiceDirection out = TInvoiceDirection::idOutbound, in = TInvoiceDirection::idInBound;
  struct TCase
  {
    const char *What;
    TInvoiceDirection Dir;
    // An XML fragment placed into the line as it stands, not a number. This lets one column cover
    // rates, exemptions, margin schemes and flags.
    const char *Rate;
    // Has to be a whole number, since the gross amount is computed from it with toInt.
    const char *Vat;
    // Values from 1000 up come through RateKey, so 1027 means that the 27 % rate was looked up.
    // Smaller and negative values are fixed keys.
    int Expected;
    const char *Mentes, *Afa; // the dialog's texts
  };
  // Direction changes the result for domestic reverse charge: -24 when outgoing, 11 when incoming.
  // The four margin schemes share -23 and one text, while a mismatch whose rate is not read ends
  // at -24 like a line without VAT charge.
  const std::vector<TCase> cases = {
      {"27 %", out, "<vatPercentage>0.27</vatPercentage>", "27", 1027, "", "27%"},
      {"5 %, incoming", in, "<vatPercentage>0.05</vatPercentage>", "5", 1005, "", "5%"},
      {"a rate without VAT amount is exempt by default", out, "<vatPercentage>0.27</vatPercentage>", "0",
       7, "", "27%"},
      {"AAM", out, "<vatExemption><case>AAM</case><reason>alanyi</reason></vatExemption>", "0", 6, "AAM", ""},
      {"TAM", out, "<vatExemption><case>TAM</case><reason>tárgyi</reason></vatExemption>", "0", 7, "TAM", ""},
      {"KBAET", out, "<vatExemption><case>KBAET</case><reason>EU</reason></vatExemption>", "0", -15,
       "KBAET", ""},
      {"KBAUK", out, "<vatExemption><case>KBAUK</case><reason>jármű</reason></vatExemption>", "0", -16,
       "KBAUK", ""},
      {"EAM", out, "<vatExemption><case>EAM</case><reason>export</reason></vatExemption>", "0", -17, "EAM",
       ""},
      {"NAM", out, "<vatExemption><case>NAM</case><reason>nemzetközi</reason></vatExemption>", "0", -18,
       "NAM", ""},
      {"ATK", out, "<vatOutOfScope><case>ATK</case><reason>kívül</reason></vatOutOfScope>", "0", -19, "ATK",
       ""},
      {"EUFAD37", out, "<vatOutOfScope><case>EUFAD37</case><reason>37</reason></vatOutOfScope>", "0", -20,
       "EUFAD37", ""},
      {"EUFADE", out, "<vatOutOfScope><case>EUFADE</case><reason>e</reason></vatOutOfScope>", "0", -21,
       "EUFADE", ""},
      {"EUE", out, "<vatOutOfScope><case>EUE</case><reason>e</reason></vatOutOfScope>", "0", -22, "EUE", ""},
      {"HO", out, "<vatOutOfScope><case>HO</case><reason>harmadik</reason></vatOutOfScope>", "0", 10, "HO",
       ""},
      {"domestic reverse charge, outgoing", out, "<vatDomesticReverseCharge>true</vatDomesticReverseCharge>", "0",
       -24, "", "FAD"},
      {"domestic reverse charge, incoming", in, "<vatDomesticReverseCharge>true</vatDomesticReverseCharge>", "0",
       11, "", "FAD"},
      {"travel agency margin", out, "<marginSchemeIndicator>TRAVEL_AGENCY</marginSchemeIndicator>", "0",
       -23, "", "K.ÁFA"},
      {"second-hand margin", in, "<marginSchemeIndicator>SECOND_HAND</marginSchemeIndicator>", "0",
       -23, "", "K.ÁFA"},
      {"art work margin", out, "<marginSchemeIndicator>ARTWORK</marginSchemeIndicator>", "0", -23,
       "", "K.ÁFA"},
      {"antiques margin", out, "<marginSchemeIndicator>ANTIQUES</marginSchemeIndicator>", "0", -23,
       "", "K.ÁFA"},
      {"no VAT charged", out, "<noVatCharge>true</noVatCharge>", "0", -24, "", "0%"},
      {"a mismatch without a rate read", out,
       "<vatAmountMismatch><vatRate>0.27</vatRate><case>REFUNDABLE_VAT</case></vatAmountMismatch>", "0",
       -24, "", "0%"},
  };
  for (const TCase &c : cases) {
    noitest::TXmlInvoice x;
    // Decoded as UTF-8 because some reasons contain accented letters.
    x.Lines[0].Rate = QString::fromUtf8(c.Rate);
    x.Lines[0].Vat = QString::fromLatin1(c.Vat);
    // Keeps the amounts consistent on a net of 100: a VAT of 27 gives a gross of 127, and 0 gives
    // 100.
    x.Lines[0].Gross = QString::number(100 + QString::fromLatin1(c.Vat).toInt());
    auto inv = Read(x, c.Dir);
    // Stops the test before Lines()[0] is used on an invoice that was read without lines.
    ASSERT_EQ(inv->Lines().size(), 1u) << c.What;
    const TImportInvoiceLine &l = *inv->Lines()[0];
    // Variant(1) is a VAT payment kind under which the line's own case decides; kinds 4 and 5 are
    // covered in the next test. RateKey ignores its date, so the result depends on the rate alone.
    EXPECT_EQ(NOIAfaKulcsID(*inv, l, Variant(1), RateKey).AsInteger(), c.Expected) << c.What;
    QString mentes, afa;
    NOILineVatTexts(l, mentes, afa);
    EXPECT_EQ(mentes, QString::fromUtf8(c.Mentes)) << c.What;
    EXPECT_EQ(afa, QString::fromUtf8(c.Afa)) << c.What;
  }
}

TEST(NOIAfaKulcs, SelfAssessedAndNonVatFirmCases)
{
  // The texts of older schemas are no codes: an exemption or out-of-scope case of its own.
  auto old = Read(noitest::TXmlInvoice(), TInvoiceDirection::idOutbound);
  // The invoice is read as usual and then changed in memory, so no XML of an older schema is
  // needed. The version is set before the exemption text.
  old->NOVersion = TNOIVersion::nv2;
  TImportInvoiceLine &ol = *old->Lines()[0];
  // The default invoice carries 27 %, which has to go so that the exemption decides the key.
  ol.VatPercentage = 0;
  // Free text instead of a code: the key falls back to 7, as for TAM, and the dialog shows the
  // text unchanged.
  ol.SetVatExemption(QStringLiteral("Egyéb mentes"));
  QString mentes, afa;
  NOILineVatTexts(ol, mentes, afa);
  EXPECT_EQ(NOIAfaKulcsID(*old, ol, Variant(1), RateKey).AsInteger(), 7);
  EXPECT_EQ(mentes, QStringLiteral("Egyéb mentes"));
  // The exemption is emptied first, so that the out-of-scope text alone gives the result. Here the
  // key is 10 and the dialog shows a fixed ÁTHK, not the text itself.
  ol.SetVatExemption(QString());
  ol.SetVatOutOfScope(QStringLiteral("Nem tárgy"));
  NOILineVatTexts(ol, mentes, afa);
  EXPECT_EQ(NOIAfaKulcsID(*old, ol, Variant(1), RateKey).AsInteger(), 10);
  EXPECT_EQ(mentes, QStringLiteral("ÁTHK"));

  // A reverse-charge purchase that names its rate books the self-assessed VAT at it: the
  // reverse-charge rule comes before the plain 0 % one.
  noitest::TXmlInvoice x;
  x.Lines[0].Rate = QStringLiteral("<vatDomesticReverseCharge>true</vatDomesticReverseCharge>");
  x.Lines[0].Vat = QStringLiteral("0");
  x.Lines[0].Gross = QStringLiteral("100");
  auto fad = Read(x, TInvoiceDirection::idInBound);
  // Confirms the invoice's VAT type first, because the keys checked below depend on it.
  EXPECT_EQ(fad->GetAfaTipus(), TImportAFATipus::atForditottAdozas);
  // Only the percentage changes; the VAT amount stays 0. An outgoing line with 27 % and no VAT
  // gets 7 in the table above, but this purchase gets 1027.
  fad->Lines()[0]->VatPercentage = 27;
  EXPECT_EQ(NOIAfaKulcsID(*fad, *fad->Lines()[0], Variant(1), RateKey).AsInteger(), 1027);
  // Without a rate the same purchase falls back to the fixed key 11.
  fad->Lines()[0]->VatPercentage = 0;
  EXPECT_EQ(NOIAfaKulcsID(*fad, *fad->Lines()[0], Variant(1), RateKey).AsInteger(), 11);

  // An EU purchase: both parties with community numbers and no VAT.
  noitest::TXmlInvoice eu;
  // Both numbers are needed here: the supplier's foreign one and the firm's own make this an EU
  // purchase.
  eu.SupplierEU = QStringLiteral("DE123456789");
  eu.CustomerEU = QStringLiteral("HU87654321");
  eu.Lines[0].Rate = QStringLiteral("<vatOutOfScope><case>EUFAD37</case><reason>37</reason></vatOutOfScope>");
  eu.Lines[0].Vat = QStringLiteral("0");
  eu.Lines[0].Gross = QStringLiteral("100");
  auto euInv = Read(eu, TInvoiceDirection::idInBound);
  EXPECT_EQ(euInv->GetAfaTipus(), TImportAFATipus::atEUAfa);
  // The purchase rule wins over the line's case: EUFAD37 gives -20 on the outgoing invoice of the
  // table, but 11 here.
  EXPECT_EQ(NOIAfaKulcsID(*euInv, *euInv->Lines()[0], Variant(1), RateKey).AsInteger(), 11);

  // A firm that keeps no VAT books its purchases by its VAT payment kind.
  auto plain = Read(noitest::TXmlInvoice(), TInvoiceDirection::idInBound);
  // The invoice carries 27 %, yet the rate is not looked up: payment kind 5 gives key 6, and kind
  // 4 gives key 5.
  EXPECT_EQ(NOIAfaKulcsID(*plain, *plain->Lines()[0], Variant(5), RateKey).AsInteger(), 6);
  EXPECT_EQ(NOIAfaKulcsID(*plain, *plain->Lines()[0], Variant(4), RateKey).AsInteger(), 5);
  EXPECT_TRUE(NOIIsAfaMentesCeg(Variant(4), *plain));
  // Its sales with VAT keep their rate.
  auto sale = Read(noitest::TXmlInvoice(), TInvoiceDirection::idOutbound);
  // The exemption depends on the invoice and not on the firm alone: with the same kind 5, an
  // outgoing invoice with VAT is not treated as exempt.
  EXPECT_FALSE(NOIIsAfaMentesCeg(Variant(5), *sale));
  EXPECT_EQ(NOIAfaKulcsID(*sale, *sale->Lines()[0], Variant(5), RateKey).AsInteger(), 1027);
}

TEST(NOIQueries, PeriodWindowsTextsAndWorkers)
{
  auto day = [](int y, int m, int d) { return zef::TDateTime::FromQDate(QDate(y, m, d)); };
  struct TCase
  {
    zef::TDateTime From, To;
    std::vector<std::pair<int, int>> Days; // offsets from From
  };
  // A window covers at most 36 days with both ends included, and the next one starts on the
  // following day, so no day is queried twice. The last window is cut at the end date: 40 days
  // give offsets 0 to 35 and 36 to 39.
  const std::vector<TCase> cases = {
      {day(2024, 3, 1), day(2024, 3, 1), {{0, 0}}},
      {day(2024, 3, 1), day(2024, 4, 9), {{0, 35}, {36, 39}}}, // 40 days: 1–36 and 37–40
      {day(2024, 1, 1), day(2024, 2, 5), {{0, 35}}},           // exactly 36 days
      {day(2024, 1, 1), day(2024, 3, 12), {{0, 35}, {36, 71}}},
  };
  for (const TCase &c : cases) {
    const std::vector<TNOIDateWindow> w = NOIDateWindows(c.From, c.To);
    // The sizes have to match before the loop, which indexes c.Days by the window number.
    ASSERT_EQ(w.size(), c.Days.size());
    // The whole part of a TDateTime is its day number, so plain subtraction gives day offsets.
    const int first = int(c.From.Value());
    for (size_t i = 0; i < w.size(); ++i) {
      EXPECT_EQ(w[i].First - first, c.Days[i].first);
      EXPECT_EQ(w[i].Last - first, c.Days[i].second);
    }
  }
  // A third argument of -1 is shown as N. The first pair appears in brackets only when its first
  // number is above 1, as in (2/1).
  EXPECT_EQ(NOIPreloadProgressText(1, 1, -1, 1), QStringLiteral("Csatlakozás a NAV szerverhez N/1"));
  EXPECT_EQ(NOIPreloadProgressText(1, 1, 3, 2), QStringLiteral("Csatlakozás a NAV szerverhez 3/2"));
  EXPECT_EQ(NOIPreloadProgressText(2, 1, 4, 1), QStringLiteral("Csatlakozás a NAV szerverhez (2/1) 4/1"));

  // Each row holds invoices, processors and expected workers. The larger queries end at twice the
  // processors: 30 on 4 give 8, 60 on 2 give 4, 300 on 1 give 2. Small ones get fewer, so 9
  // invoices on 8 processors use only 3.
  const std::vector<std::array<int, 3>> workers = {{2, 4, 1}, {30, 4, 8}, {60, 2, 4}, {1, 8, 1}, {9, 8, 3}, {300, 1, 2}};
  for (const auto &w : workers)
    EXPECT_EQ(NOIImportTaskCount(w[0], w[1]), w[2]) << w[0] << " invoices, " << w[1] << " processors";
}

TEST(NOIQueries, InvoiceDataDecodingAndTheDialogTexts)
{
  const QByteArray xml = noitest::InvoiceXml(noitest::TXmlInvoice());
  EXPECT_EQ(NOIDecodeInvoiceData(QString::fromLatin1(xml.toBase64()), false), xml);
  // Compression lies inside the base64 layer, so decoding has to undo base64 first and gzip
  // second.
  EXPECT_EQ(NOIDecodeInvoiceData(QString::fromLatin1(zef::TGzip::Compress(xml).toBase64()), true), xml);
  // The flag alone decides whether to unpack; the content is not probed. Plain XML marked as
  // compressed therefore raises instead of being passed through.
  EXPECT_THROW(NOIDecodeInvoiceData(QString::fromLatin1(xml.toBase64()), true), zef::EZDecompressionError);

  // The thousands separator is a no-break space. It is built from its code because in a literal it
  // would look like an ordinary space, which is what stands before the currency.
  const QString nbsp(QChar(0x00A0));
  EXPECT_EQ(NOIAmountText(*zef::Currency::Parse(u"1234.5"), QStringLiteral("EUR")),
            QStringLiteral("1") + nbsp + QStringLiteral("234,50 EUR"));
  EXPECT_EQ(NOIAmountText(*zef::Currency::Parse(u"-7"), QStringLiteral("HUF")), QStringLiteral("-7,00 HUF"));
  // Euro amounts before forint ones; by value within one currency.
  const QString e1 = NOIAmountText(*zef::Currency::Parse(u"99"), QStringLiteral("EUR"));
  const QString e2 = NOIAmountText(*zef::Currency::Parse(u"1234.5"), QStringLiteral("EUR"));
  const QString h1 = NOIAmountText(*zef::Currency::Parse(u"5"), QStringLiteral("HUF"));
  // As plain text "1 234,50" would sort before "99,00", so the comparison has to work on the
  // amounts.
  EXPECT_TRUE(NOIAmountTextLess(e1, e2));
  EXPECT_FALSE(NOIAmountTextLess(e2, e1));
  // Currency is compared before value: 1234.5 EUR still comes before 5 HUF.
  EXPECT_TRUE(NOIAmountTextLess(e2, h1));
  EXPECT_FALSE(NOIAmountTextLess(h1, e1));
}

} // namespace

namespace {

TEST(NOIQueries, APartyAsPartnerData)
{
  TImportInvoicePartner p;
  // The name alone marks the general private person: a tax number is set below, yet it must not
  // reach the partner data.
  p.Name = QStringLiteral("<Magánszemély>");
  p.TaxNumber = QStringLiteral("12345678-1-41");
  TPartnerDATA d;
  NOIPartnerData(p, d);
  EXPECT_EQ(d.FMegnevezes.AsString(), QStringLiteral("<Magánszemély>"));
  EXPECT_TRUE(d.FAdoszam.IsNull()) << "the general private person has no tax number";
  // No city has been set so far, and a missing one becomes a dash, not null as the street does.
  EXPECT_EQ(d.FHelyseg.AsString(), QStringLiteral("-"));

  p.Name = QStringLiteral("Kovács Kft");
  p.City = QStringLiteral("Pécs");
  p.StreetName = QString();
  // The same d is filled a second time, so the call has to overwrite what the first one left,
  // including the tax number that was null.
  NOIPartnerData(p, d);
  EXPECT_EQ(d.FMegnevezes.AsString(), QStringLiteral("Kovács Kft"));
  EXPECT_EQ(d.FAdoszam.AsString(), QStringLiteral("12345678-1-41"));
  EXPECT_EQ(d.FHelyseg.AsString(), QStringLiteral("Pécs"));
  EXPECT_TRUE(d.FUtca.IsNull()) << "an empty text is passed as null";
  EXPECT_TRUE(d.FBank_Giro.IsNull());
}

} // namespace
