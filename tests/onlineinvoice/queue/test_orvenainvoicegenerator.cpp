// Program invoices mapped into the service's invoice model: the sides, the references of
// stornos and corrections, the VAT cases, units and forint amounts; every mapped invoice
// written and validated against the shared schema.
#include "noiqueuetestdb.h"
#include "registers/money/afakulcsok.h"

#include "onlineinvoice/invoicedataxml.h"
#include "../test_invoicedataschema.h"

using noiqueuetest::NoiQueueDbTest;
using noiqueuetest::TTestInvoice;
using noiqueuetest::TTestLine;
using zef::Currency;

namespace {

// Checks how stored invoices turn into the service's model, one theme per test. A test describes
// an invoice in a TTestInvoice, AddInvoice stores it and returns its id, and MapValid maps it and
// runs the written XML through the schema before the test compares fields. Stornos and corrections
// depend on rows stored earlier, so the order of adding, setting the queue status, linking and
// closing matters there. Expected line references continue the numbering of the original invoice.
class OrvenaInvoiceGenerator : public NoiQueueDbTest
{
protected:
  // Maps, writes and validates; the invoice for further checks.
  std::unique_ptr<TNOIInvoice> MapValid(int AId)
  {
    std::unique_ptr<TNOIInvoice> inv = Map(AId);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot stand in
    // a function that returns a pointer. Callers therefore test the result for null themselves.
    EXPECT_TRUE(inv);
    if (!inv)
      return inv;
    const QByteArray xml = TNOIInvoiceGenerator().CreateXMLText(*inv);
    const QStringList errors = invoicedatatest::Validator().Validate(xml);
    // Schema errors do not stop the test: the invoice is still returned, and the XML is printed
    // with the errors.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString() << "\n" << xml.toStdString();
    return inv;
  }
  // AText must be a valid decimal number, since the parse result is dereferenced unchecked.
  static Currency C(const char *AText) { return *Currency::Parse(QString::fromLatin1(AText)); }
};

TEST_F(OrvenaInvoiceGenerator, PlainInvoiceHasTheFirmAsSupplierAndValidates)
{
  TTestInvoice t;
  t.Lines = {TTestLine{}, TTestLine{"500", "0", "500", "500", "1", AfaKulcs::Afa27, 1, 0}};
  // Replaces the zero VAT given above: 27 percent of 500 is 135, and 500 + 135 makes the gross
  // 635.
  t.Lines[1].Afa = "135";
  t.Lines[1].Brutto = "635";
  const int id = AddInvoice(t);
  std::unique_ptr<TNOIInvoice> inv = MapValid(id);
  ASSERT_TRUE(inv);
  EXPECT_EQ(inv->InvoiceOperation, TInvoiceOperation::ioCreate);
  EXPECT_EQ(inv->InvoiceNumber, QStringLiteral("SZ-00001/%1").arg(Year));
  EXPECT_FALSE(inv->SelfBillingIndicator);
  EXPECT_EQ(inv->SupplierInfo().TaxNumber, QStringLiteral("12345676-2-41"));
  EXPECT_EQ(inv->CustomerInfo().TaxNumber, QStringLiteral("10773381-2-44"));
  EXPECT_EQ(inv->CustomerInfo().Name, QStringLiteral("Vevő Kft."));
  EXPECT_EQ(inv->PaymentMethod, TPaymentMethod::pmTransfer);
  ASSERT_EQ(inv->InvoiceLines().size(), 2u);
  TNOIInvoiceLine &l = *inv->InvoiceLines()[0];
  EXPECT_EQ(l.LineNumber, 1);
  EXPECT_EQ(l.LineNatureIndicator, TLineNatureIndicator::lniService); // no warehouse
  EXPECT_EQ(l.UnitOfMeasure, TUnitOfMeasure::umPiece);
  EXPECT_EQ(l.LineAmounts().LineVatRate().VatPercentage, C("27"));
  // The reference object exists for a plain invoice too; its empty original number is what says
  // that nothing is referred to.
  EXPECT_FALSE(inv->InvoiceReference()->OriginalInvoiceNumber.size());
  // A missing invoice gives none.
  EXPECT_FALSE(Map(id + 1000));
}

TEST_F(OrvenaInvoiceGenerator, SelfBilledInvoiceSwapsTheSides)
{
  TTestInvoice t;
  t.OnSzamla = true;
  std::unique_ptr<TNOIInvoice> inv = MapValid(AddInvoice(t));
  ASSERT_TRUE(inv);
  EXPECT_TRUE(inv->SelfBillingIndicator);
  EXPECT_EQ(inv->SupplierInfo().TaxNumber, QStringLiteral("10773381-2-44"));
  EXPECT_EQ(inv->SupplierInfo().Name, QStringLiteral("Vevő Kft."));
  EXPECT_EQ(inv->CustomerInfo().TaxNumber, QStringLiteral("12345676-2-41"));
  // The partner's address has no public-place kind: one line of street text.
  auto *simple = dynamic_cast<TNOISimpleAddress *>(inv->SupplierInfo().Address());
  ASSERT_TRUE(simple);
  EXPECT_EQ(simple->AdditionalAddressDetail, QStringLiteral("Fő"));
  // The firm keeps its detailed address although it is now the customer: the form of the address
  // follows the party, not the side.
  EXPECT_TRUE(dynamic_cast<TNOIDetailedAddress *>(inv->CustomerInfo().Address()));
}

TEST_F(OrvenaInvoiceGenerator, StornoAndCorrectionReferTheirOriginal)
{
  // Version 2 storno of an accepted invoice: no master missing, references by line.
  const int original = AddInvoice(TTestInvoice{});
  // Has no where clause, so it must run before the storno is added, while the original's is the
  // only queue row. Status 3 is what lets the storno count its master as reported.
  Exec("update NAVONLINEINVOICE set STATUS = 3");
  TTestInvoice storno;
  storno.Jelleg = 2;
  storno.EllenSzamla = original;
  // The original line taken back: -1 piece at 1000 is -1000 net, -270 VAT and -1270 gross.
  storno.Lines = {TTestLine{"-1000", "-270", "-1270", "1000", "-1"}};
  storno.Lines[0].NosLine = 1;
  std::unique_ptr<TNOIInvoice> inv = MapValid(AddInvoice(storno));
  ASSERT_TRUE(inv);
  EXPECT_EQ(inv->InvoiceOperation, TInvoiceOperation::ioStorno);
  EXPECT_EQ(inv->InvoiceReference()->OriginalInvoiceNumber, QStringLiteral("SZ-00001/%1").arg(Year));
  EXPECT_FALSE(inv->InvoiceReference()->ModifyWithoutMaster);
  EXPECT_EQ(inv->InvoiceReference()->ModificationIndex, 1);
  EXPECT_EQ(inv->InvoiceLines()[0]->LineModificationReference()->LineNumberReference, 1);

  // Version 1 correction of a five-line invoice that has no queue row: lines after the
  // original's five, master missing, index 1.
  TTestInvoice five;
  five.Lines = {TTestLine{}, TTestLine{}, TTestLine{}, TTestLine{}, TTestLine{}};
  const int old = AddInvoice(five);
  Controller->ExecSQL(QStringLiteral("delete from NAVONLINEINVOICE where SZAMLA_ID = %1").arg(old));
  TTestInvoice correction;
  correction.Jelleg = 3;
  correction.Version = 1;
  correction.Lines = {TTestLine{}, TTestLine{}};
  // Left open at first so that the link can be written before Close. Here the original points to
  // its correction, while the version 2 storno above points to its original.
  const int corr = AddInvoice(correction, false);
  Controller->ExecSQL(QStringLiteral("update SZAMLAK set ELLENSZAMLA_ID = %1 where SZAMLA_ID = %2").arg(corr).arg(old));
  Close(corr);
  inv = MapValid(corr);
  ASSERT_TRUE(inv);
  EXPECT_EQ(inv->InvoiceOperation, TInvoiceOperation::ioModify);
  EXPECT_TRUE(inv->InvoiceReference()->ModifyWithoutMaster);
  EXPECT_EQ(inv->InvoiceReference()->ModificationIndex, 1);
  EXPECT_EQ(inv->InvoiceLines()[0]->LineModificationReference()->LineNumberReference, 6);
  EXPECT_EQ(inv->InvoiceLines()[1]->LineModificationReference()->LineNumberReference, 7);
}

// The line numbers written by the invoice procedures themselves: the closed original is
// numbered by position, its storno and its corrections refer to the original's lines, and
// new lines of a correction continue after every number the chain used so far.
TEST_F(OrvenaInvoiceGenerator, ProceduresNumberTheLinesOfStornosAndCorrections)
{
  TTestInvoice t;
  t.Lines = {TTestLine{}, TTestLine{}, TTestLine{}};
  // No ready numbers are given, so the 1, 2, 3 checked below must come from the procedures.
  for (TTestLine &l : t.Lines)
    l.NosLine = -1;
  const int original = AddInvoice(t);
  Exec("update NAVONLINEINVOICE set STATUS = 3");
  // Id of the AIndex-th line, counted from 1 in id order. SAJAT is 1 for the original's lines and
  // 0 for those SP_HELYESBITOSZAMLA puts into a correction.
  const auto lineId = [&](int AInvoice, int ASajat, int AIndex) {
    return Int(QStringLiteral("select SZAMLATETEL_ID from SZAMLATETELEK where SZAMLA_ID = %1 and SAJAT = %2 "
                              "order by SZAMLATETEL_ID rows %3 to %3")
                   .arg(AInvoice)
                   .arg(ASajat)
                   .arg(AIndex));
  };
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(Int(QStringLiteral("select NOS_LINE_NUMBER from SZAMLATETELEK where SZAMLATETEL_ID = %1")
                      .arg(lineId(original, 1, i))),
              i);
  // A correction that takes back the third line (or the first) and adds new lines.
  const auto correct = [&](int ATakeBack, int ANewLines) {
    const int corr = Int(QStringLiteral("select OUT_SZAMLA_ID from SP_HELYESBITOSZAMLA(%1)").arg(original));
    EXPECT_GT(corr, 0);
    // Selected for its effect, the id it returns is not needed. It runs before the new lines are
    // inserted.
    Int(QStringLiteral("select OUT_SZAMLATETEL_ID from SP_HELYESBITOTETEL_MOD(%1, 1)").arg(lineId(corr, 0, ATakeBack)));
    for (int i = 0; i < ANewLines; ++i)
      Controller->ExecSQL(
          QStringLiteral("insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, MEGNEVEZES, AFAKULCS_ID, FOGYAR, "
                         "SZLA_AR, MENNYISEG, MENNYISEG_ALAP, MEEGYS_ID, NETTO, AFA, BRUTTO) values "
                         "(gen_id(GEN_SZAMLATETEL_ID, 1), %1, 'Új', 11, 100, 100, 1, 1, 1, 100, 27, 127)")
              .arg(corr));
    // Closing comes last, so that the new lines are there when the invoice gets its numbers.
    Close(corr);
    return corr;
  };
  // Pairs each line's reference with its operation, in invoice order. If mapping fails the list
  // stays empty, so the comparison fails without touching a null invoice.
  const auto references = [&](int AId) {
    std::vector<std::pair<int, TLineOperation>> refs;
    std::unique_ptr<TNOIInvoice> inv = MapValid(AId);
    if (inv)
      for (const auto &l : inv->InvoiceLines())
        refs.emplace_back(l->LineModificationReference()->LineNumberReference,
                          l->LineModificationReference()->LineOperation);
    return refs;
  };
  using P = std::pair<int, TLineOperation>;
  constexpr TLineOperation M = TLineOperation::loModify, N = TLineOperation::loCreate;
  EXPECT_EQ(references(correct(3, 1)), (std::vector<P>{{3, M}, {4, N}}));
  EXPECT_EQ(references(correct(1, 2)), (std::vector<P>{{1, M}, {5, N}, {6, N}}));

  const int storno = Int(QStringLiteral("select OUT_SZAMLA_ID from SP_STORNOSZAMLA(%1, 'Hibás', 0)").arg(original));
  ASSERT_GT(storno, 0);
  EXPECT_EQ(references(storno), (std::vector<P>{{1, M}, {2, M}, {3, M}}));
}

TEST_F(OrvenaInvoiceGenerator, ForeignCurrencyLinesGetRoundedForintTwins)
{
  // Must come first, since the invoice below refers to currency 2.
  AddCurrencies();
  TTestInvoice t;
  t.Penznem = 2;
  t.Arfolyam = "390.12";
  t.Lines = {TTestLine{"10.00", "2.70", "12.70", "10.00", "1"}};
  std::unique_ptr<TNOIInvoice> inv = MapValid(AddInvoice(t));
  ASSERT_TRUE(inv);
  EXPECT_EQ(inv->CurrencyCode(), QStringLiteral("EUR"));
  EXPECT_EQ(inv->ExchangeRate(), TInvoiceDataRate(C("390.12")));
  TNOILineAmountsNormal *a = inv->InvoiceLines()[0]->LineAmountsNormal();
  EXPECT_EQ(a->LineNetAmount.Value(), C("10"));
  // 10.00 at 390.12 is 3901.20 forints.
  EXPECT_EQ(a->LineNetAmount.HUF(), C("3901.2"));
  EXPECT_EQ(a->LineVatAmount.HUF(), C("1053.32")); // 1053.324 to two decimals
  // 12.70 at 390.12 is 4954.524, cut to 4954.52 by rounding. Adding the rounded parts, 3901.20 +
  // 1053.32, gives the same, so this case does not tell the two ways apart.
  EXPECT_EQ(a->LineGrossAmountNormal.HUF(), C("4954.52"));
}

TEST_F(OrvenaInvoiceGenerator, UnitsWarehouseAndReverseCharge)
{
  // Unit 90 is tied to a code added here, so it maps to umOwn and carries its short text "cs", not
  // its name "csomag". Unit 91 has only a space as short text.
  Exec("insert into MEEGYSEGEK_NAV (MEEGYSEG_NAV_ID, KOD, MEGNEVEZES) values (90, 'SAJAT', 'saját')");
  Exec("insert into MEEGYSEGEK (MEEGYSEG_ID, MEGNEVEZES, MEEGYS_ROVID, MEEGYSEG_NAV_ID) values (90, 'csomag', 'cs', 90)");
  Exec("insert into MEEGYSEGEK (MEEGYSEG_ID, MEGNEVEZES, MEEGYS_ROVID, MEEGYSEG_NAV_ID) values (91, 'üres', ' ', 2)");
  // 0 stands for a database without warehouses; the product check further down is then skipped.
  const int raktar = Value("select first 1 RAKTAR_ID from RAKTARAK").IsNull()
                         ? 0
                         : Value("select first 1 RAKTAR_ID from RAKTARAK").AsInteger();
  TTestInvoice t;
  t.ForditottAfa = true;
  t.Lines = {TTestLine{}, TTestLine{}, TTestLine{}};
  t.Lines[0].Meegys = 90;
  t.Lines[1].Meegys = 91;
  t.Lines[2].Raktar = raktar;
  std::unique_ptr<TNOIInvoice> inv = MapValid(AddInvoice(t));
  ASSERT_TRUE(inv);
  EXPECT_EQ(inv->InvoiceLines()[0]->UnitOfMeasure, TUnitOfMeasure::umOwn);
  EXPECT_EQ(inv->InvoiceLines()[0]->UnitOfMeasureOwn, QStringLiteral("cs"));
  EXPECT_EQ(inv->InvoiceLines()[1]->UnitOfMeasure, TUnitOfMeasure::umPiece); // blank unit text
  if (raktar) {
    EXPECT_EQ(inv->InvoiceLines()[2]->LineNatureIndicator, TLineNatureIndicator::lniProduct);
  }
  for (const auto &l : inv->InvoiceLines()) {
    // The flag is set once on the invoice and reaches every line. Default lines map to 27 percent
    // in the plain invoice test, but here the reverse charge mark takes the place of the rate,
    // which stays zero.
    EXPECT_TRUE(l->LineAmounts().LineVatRate().VatDomesticReverseCharge);
    EXPECT_EQ(l->LineAmounts().LineVatRate().VatPercentage, Currency());
  }
}

} // namespace
