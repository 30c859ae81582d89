// Petty-cash vouchers: the 5-forint cash rounding, items and their ledger lines, closing
// with its checks, numbers and balances, reversal, renumbering, settlement numbers, copy
// and batch printing.
#include "invoicing/penztartestdb.h"
#include "invoicing/test_dm_szamla_pdf.h"

#include "common/globalconfig.h"
#include "common/printerconfig.h"
#include "invoicing/pettycash/penztarlistak.h"
#include "reports/preparedreport.h"
#include "reports/reportcatalogue.h"
#include "reports/zefreport.h"
#include "support/testsupport.h"
#include "zef/database/zefdberror.h"
#include "zef/database/zeffiredacquery.h"

using invoicingtest::PenztarDbTest;
using zef::Currency;
using zef::Variant;

namespace {

// Checks rounding to a multiple of five by the last digit: 1 and 2 go down, 3 and 4 up to 5, 6 and
// 7 down to 5, 8 and 9 up. Negative amounts mirror this, so -1008 gives -1010. Fractions do not
// count: 1002.6 gives 1000 although 1005 is nearer, because it is treated as 1002.
TEST(PenztarKerekites, FiveForintRule)
{
  struct Case { const char *in, *out; };
  const Case cases[] = {
      {"0", "0"},       {"1", "0"},        {"2", "0"},         {"3", "5"},        {"5", "5"},
      {"7", "5"},       {"8", "10"},       {"9", "10"},        {"1002", "1000"},  {"1003", "1005"},
      {"1007", "1005"}, {"1008", "1010"},  {"1010", "1010"},   {"-1002", "-1000"}, {"-1008", "-1010"},
      {"1002.6", "1000"}, {"1004.9", "1005"}, {"-3.5", "-5"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Tdm_PENZTARBIZONYLAT::KeszpenzKerekites(*Currency::Parse(QString::fromLatin1(c.in))),
              *Currency::Parse(QString::fromLatin1(c.out)))
        << c.in;
}

// The lists pair a text with a stored value, and the value is not the position: the third kind has
// the value 3 at index 2. Unknown values differ between the two: a direction gives a dash, a kind
// gives an empty text.
TEST(PenztarListak, TextsOfDirectionsAndKinds)
{
  std::vector<THPIrany::TItem> irany;
  THPIrany::LoadItems(irany);
  ASSERT_EQ(irany.size(), 2u);
  EXPECT_EQ(irany[0], THPIrany::TItem(QStringLiteral("Kiadási"), -1));
  EXPECT_EQ(THPIrany::GetDisplayText(1), QStringLiteral("Bevételi"));
  EXPECT_EQ(THPIrany::GetDisplayText(0), QStringLiteral("-"));
  std::vector<THPTipus::TItem> tipus;
  THPTipus::LoadItems(tipus);
  ASSERT_EQ(tipus.size(), 4u);
  EXPECT_EQ(tipus[2], THPTipus::TItem(QStringLiteral("Bankszámla"), 3));
  EXPECT_TRUE(THPTipus::GetDisplayText(5).isEmpty());
}

// Gives every test a fresh cash desk holding 10 000 and a voucher module working on it. A test
// usually posts a voucher with NewVoucher, closes it, and then compares the module's fields with
// the tables and the desk's balance.
class Penztarbizonylat : public PenztarDbTest
{
protected:
  int Penztar = 0;
  std::unique_ptr<Tdm_PENZTARBIZONYLAT> M;

  void SetUp() override
  {
    PenztarDbTest::SetUp();
    // The desk is not a strict one, opens with 10000 and has the ledger account 3811, which is the
    // cash side of the rounding lines checked below.
    Penztar = AddPenztar(QStringLiteral("01"), 1, "10000", false, QStringLiteral("3811"));
    M = HpModule();
  }
  void TearDown() override
  {
    // The module is released while the base fixture's database is still there; left to the
    // member's destructor, it would go only after the base TearDown.
    M.reset();
    PenztarDbTest::TearDown();
  }
  // Tail of a query on the current voucher's row; the caller puts the select list in front. It
  // reads what the table holds, not the module's dataset.
  QString Where() { return QStringLiteral(" from PENZTARBIZONYLATOK where PENZTARBIZONYLAT_ID = %1").arg(HpID(*M)); }
  // Queues a Yes for the confirmation and closes. Tests that expect a refusal call Lezar directly,
  // so that no unused answer stays in the queue for a later question.
  bool Close()
  {
    Answers << true; // "Valóban lezárja?"
    return M->Lezar();
  }
};

TEST_F(Penztarbizonylat, NewVoucherTakesTheDeskDefaults)
{
  // Without a remembered desk the new voucher falls back to the firm's default one.
  M->LastPenztarID = Variant();
  M->uds_PENZTARBIZONYLAT()->Append();
  EXPECT_EQ(HpField(*M, "PENZTAR_ID").AsInteger(), Penztar); // the firm's default desk
  EXPECT_EQ(HpField(*M, "IRANY").AsInteger(), 1);
  EXPECT_EQ(HpField(*M, "NYITOEGYENLEG").AsCurrency(), C("10000"));
  EXPECT_EQ(HpField(*M, "UZLETIEV_ID").AsInteger(), UzletievID);
  EXPECT_EQ(HpField(*M, "KONYVELPENZNEM_ID").AsInteger(), 1);
  // The new voucher is dated 15 June, the day these tests count as today; the date checks further
  // down rely on it.
  EXPECT_EQ(HpField(*M, "KELTE").AsDateTime().ToQDate(), QDate(Year, 6, 15));
  M->uds_PENZTARBIZONYLAT()->Cancel();

  // A payment is asked for once; the next voucher is a receipt again.
  M->IranyAllapot = THPDirectionState::dsKiadasi;
  M->uds_PENZTARBIZONYLAT()->Append();
  EXPECT_EQ(HpField(*M, "IRANY").AsInteger(), -1);
  EXPECT_EQ(M->IranyAllapot, THPDirectionState::dsBeveteli);
  M->uds_PENZTARBIZONYLAT()->Cancel();

  // No desk at all: the user is asked, and No leaves nothing inserted.
  Exec("update PENZTARAK set D_EFAULT = 0");
  // Both sources of a desk are now gone, the default mark and the remembered one, so the module
  // has to ask. No answer is queued, and that counts as No.
  M->LastPenztarID = Variant::Null();
  // The refusal leaves Append as an EAbort, and the dataset must be back out of its insert state
  // afterwards.
  EXPECT_THROW(M->uds_PENZTARBIZONYLAT()->Append(), zef::EAbort);
  EXPECT_EQ(Questions.last(), QStringLiteral("Nincs alapértelmezett pénztár! Létrehozza?"));
  EXPECT_FALSE(M->uds_PENZTARBIZONYLAT()->IsEditing());
}

// Cash rounding is booked per item on a line of its own, while the item keeps its exact amount.
// The difference is stored as a positive number and the accounts show its direction. Receiving
// 1000 for 1002 and paying 1010 for 1008 both lose 2, so both go to 869 against 3811; receiving
// 1005 for 1003 and paying 1000 for 1002 both gain 2, so both go to 3811 against 969.
TEST_F(Penztarbizonylat, PerItemCashRoundingLines)
{
  // A null kulonbseg marks an amount that needs no rounding, and then no rounding line may exist.
  struct Case { bool bevetel; const char *osszeg, *kerekitve, *kulonbseg, *t, *k; };
  const Case cases[] = {
      {true, "1002", "1000", "2", "869", "3811"},  // receipt rounded down: loss against cash
      {true, "1003", "1005", "2", "3811", "969"},  // receipt rounded up: cash against gain
      {true, "1007", "1005", "2", "869", "3811"},
      {true, "1008", "1010", "2", "3811", "969"},
      {false, "1002", "1000", "2", "3811", "969"}, // payment rounded down: cash against gain
      {false, "1008", "1010", "2", "869", "3811"}, // payment rounded up: loss against cash
      {true, "1010", "1010", nullptr, nullptr, nullptr},
  };
  for (const Case &c : cases) {
    // The last argument turns the cash rounding on.
    NewVoucher(*M, Penztar, c.bevetel, c.osszeg, true);
    const int id = HpID(*M);
    const QString item = QStringLiteral(" from HPTETELGAZDESEMCSOPORTOK where PENZTARBIZONYLAT_ID = %1").arg(id);
    EXPECT_EQ(Money(QStringLiteral("select OSSZEG_KEREKITVE") + item), C(c.kerekitve)) << c.osszeg;
    // The ledger amount stays unrounded: for 1002 the item holds 1002 here and 1000 in
    // OSSZEG_KEREKITVE.
    EXPECT_EQ(Money(QStringLiteral("select OSSZEG_KONYVEL") + item), C(c.osszeg)) << c.osszeg;
    // The header's totals are the items' sums.
    EXPECT_EQ(HpField(*M, "OSSZEG_KEREKITVE").AsCurrency(), C(c.kerekitve)) << c.osszeg;
    // KEREKITO_TETEL tells the rounding line from the lines that come from the economic event.
    const QString kerekito =
        QStringLiteral(" from PENZTARBIZONYLATTETELEK where PENZTARBIZONYLAT_ID = %1 and KEREKITO_TETEL = 1").arg(id);
    if (!c.kulonbseg) {
      EXPECT_EQ(Int(QStringLiteral("select count(*)") + kerekito), 0) << c.osszeg;
      // The accounts and the difference are null in this case, so the checks below must not be
      // reached.
      continue;
    }
    EXPECT_EQ(Money(QStringLiteral("select OSSZEG_KONYVEL") + kerekito), C(c.kulonbseg)) << c.osszeg;
    EXPECT_EQ(Value(("select T_FKVSZ" + kerekito).toUtf8().constData()).AsString(), QString::fromLatin1(c.t)) << c.osszeg;
    EXPECT_EQ(Value(("select K_FKVSZ" + kerekito).toUtf8().constData()).AsString(), QString::fromLatin1(c.k)) << c.osszeg;
  }
}

TEST_F(Penztarbizonylat, EventLinesInPercentAndAmountMode)
{
  NewVoucher(*M, Penztar, true, "1000");
  const int id = HpID(*M);
  // Renders a voucher's ledger lines as "amount debit/credit" in the order of their ids, so that
  // one comparison covers the amounts, the accounts and the order.
  auto lines = [&](int AID) {
    QStringList out;
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
        QStringLiteral("select OSSZEG_KONYVEL, T_FKVSZ, K_FKVSZ from PENZTARBIZONYLATTETELEK where "
                       "PENZTARBIZONYLAT_ID = %1 order by PENZTARBIZONYLATTETEL_ID")
            .arg(AID));
    for (ds->First(); !ds->Eof(); ds->Next())
      out << ds->Fields(0).AsCurrency().ToString() + u' ' + ds->Fields(1).AsString() + u'/' + ds->Fields(2).AsString();
    return out;
  };
  // The fixture's own event works in percent: 1000 gives a line of the full 1000 and a second one
  // of 27 percent, 270. The ledger lines therefore add up to more than the voucher's 1000.
  EXPECT_EQ(lines(id), (QStringList{QStringLiteral("1000 381/911"), QStringLiteral("270 381/467")}));

  // Fixed values whatever the amount, rounded to the forint's whole ledger decimals.
  EsemenyID = AddEsemeny(QStringLiteral("Postaköltség"), false, {{"150", "529", "381"}, {"40.5", "466", "381"}});
  NewVoucher(*M, Penztar, false, "1000");
  // The voucher's 1000 plays no part here: 150 stays as it is and 40.5 is rounded up to 41.
  EXPECT_EQ(lines(HpID(*M)), (QStringList{QStringLiteral("150 529/381"), QStringLiteral("41 466/381")}));

  // An unknown event adds nothing.
  const int items = Int(QStringLiteral("select count(*) from HPTETELGAZDESEMCSOPORTOK"));
  // The event id -99 does not exist. The call must neither fail nor leave an item behind, which
  // the unchanged count shows.
  M->InsertTetelek(Variant(-99), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant(1),
                   Variant(1), Variant::Null(), Variant::Null(), Variant(C("500")), Variant::Null(),
                   Variant(QStringLiteral("x")), true);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from HPTETELGAZDESEMCSOPORTOK")), items);
}

// A foreign-currency invoice settled from a forint voucher: the settlement amount is in the
// invoice's currency at its own rate, also when the voucher's rate is given.
TEST_F(Penztarbizonylat, SettlementAmountInTheInvoiceCurrency)
{
  AddCurrencies();
  // The currency cache is shared and may have been filled before the currencies above were added,
  // so it is reloaded.
  Tdm_PENZNEMCACHE::GetPenznemCache().ReopenDS();
  // One unit of currency 2 is worth 400 forints from 1 June on, which is before the new voucher's
  // date of 15 June.
  Controller->ExecSQL(QStringLiteral("insert into ARFOLYAMOK (CEG_ID, PENZNEM_ID, DATUM, ARFOLYAM) values (%1, 2, "
                                     "'%2-06-01', 400)")
                          .arg(FirmID)
                          .arg(Year));
  M->LastPenztarID = Variant(Penztar);
  M->uds_PENZTARBIZONYLAT()->Append();
  HpField(*M, "T_MEGNEVEZES").SetAsString(QStringLiteral("Vevő Kft."));
  // The item is 40000 in the voucher's currency, settles an invoice in currency 2, and comes with
  // the voucher's own rate of 1. The settlement amount must use the invoice's rate instead: 40000
  // / 400 = 100, where the given rate would leave 40000.
  M->InsertTetelek(Variant(EsemenyID), Variant::Null(), Variant(QStringLiteral("SZ-00007/2026")), Variant(2),
                   Variant::Null(), Variant(1), Variant(1), Variant(C("1")), Variant::Null(), Variant(C("40000")),
                   Variant::Null(), Variant(QStringLiteral("Áru eladás")), true);
  M->PostPenztarbizonylat(true);
  const QString item =
      QStringLiteral(" from HPTETELGAZDESEMCSOPORTOK where PENZTARBIZONYLAT_ID = %1").arg(HpID(*M));
  EXPECT_EQ(Money(QStringLiteral("select OSSZEG_KIEGY") + item), C("100"));
  EXPECT_EQ(Money(QStringLiteral("select ARFOLYAM_KIEGY") + item), C("400"));
  EXPECT_EQ(HpField(*M, "KIEGYPENZNEM_ID").AsInteger(), 2);
  EXPECT_EQ(HpField(*M, "KEREKITES_KIEGY").AsInteger(), 2);
  // The ledger lines carry their share of the settlement amount.
  EXPECT_EQ(Money(QStringLiteral("select sum(OSSZEG_KIEGY) from PENZTARBIZONYLATTETELEK where PENZTARBIZONYLAT_ID = "
                                 "%1 and KEREKITO_TETEL = 0")
                      .arg(HpID(*M))),
            C("127"));
}

// Follows one desk through four closings. Receipts and payments count in separate series, each
// voucher keeps the balance it found as its opening balance, and the desk moves 10000, 11500,
// 10800, 11000, 11100.
TEST_F(Penztarbizonylat, ClosingNumbersTheVoucherAndMovesTheBalance)
{
  int events = 0;
  // The hook is called from inside the closing and is given its transaction; a closing that
  // succeeds at once calls it once.
  M->SendOuterEvent = [&](zef::TzefTransaction *) { ++events; };
  NewVoucher(*M, Penztar, true, "1500");
  ASSERT_TRUE(Close());
  EXPECT_EQ(Questions, QStringList{QStringLiteral("Valóban lezárja?")});
  EXPECT_EQ(events, 1);
  EXPECT_EQ(HpField(*M, "LEZARVA").AsInteger(), 1);
  EXPECT_EQ(HpField(*M, "BIZONYLATSZAM").AsString(), QStringLiteral("B-01-00001/%1").arg(Year));
  EXPECT_EQ(HpField(*M, "NYITOEGYENLEG").AsCurrency(), C("10000"));
  EXPECT_EQ(Egyenleg(Penztar), C("11500"));

  NewVoucher(*M, Penztar, false, "700");
  ASSERT_TRUE(Close());
  EXPECT_EQ(HpField(*M, "BIZONYLATSZAM").AsString(), QStringLiteral("K-01-00001/%1").arg(Year));
  // The opening balance is the desk's balance left by the previous closing, not the one the desk
  // started with.
  EXPECT_EQ(HpField(*M, "NYITOEGYENLEG").AsCurrency(), C("11500"));
  EXPECT_EQ(Egyenleg(Penztar), C("10800"));
  NewVoucher(*M, Penztar, true, "200");
  ASSERT_TRUE(Close());
  // The payment in between took its number from the K series, so this is only the second receipt.
  EXPECT_EQ(HpField(*M, "BIZONYLATSZAM").AsString(), QStringLiteral("B-01-00002/%1").arg(Year));
  EXPECT_EQ(Egyenleg(Penztar), C("11000"));

  // A voucher recorded afterwards keeps its typed number and takes no serial.
  M->SetUtolagos(true);
  NewVoucher(*M, Penztar, true, "100");
  // The typed number is still in an open edit when Close is called, and the closing has to keep
  // it.
  M->uds_PENZTARBIZONYLAT()->Edit();
  HpField(*M, "BIZONYLATSZAM").SetAsString(QStringLiteral("KÉZI-1/%1").arg(Year));
  ASSERT_TRUE(Close());
  EXPECT_EQ(HpField(*M, "BIZONYLATSZAM").AsString(), QStringLiteral("KÉZI-1/%1").arg(Year));
  EXPECT_EQ(Egyenleg(Penztar), C("11100"));
  EXPECT_EQ(M->IranyCaption(), QStringLiteral("UTÓLAGOS RÖGZÍTÉSŰ BEVÉTELI PÉNZTÁRBIZONYLAT"));
}

// Each case makes exactly one check fail, expects that check's text as the only message, and finds
// the voucher still open. What a case sets up is undone before the next one.
TEST_F(Penztarbizonylat, ClosingChecksRefuseWithTheirTexts)
{
  const QString zarasDatum = QStringLiteral("%1-06-10").arg(Year);
  // In setup, %1 stands for the desk's id and %2 for 10 June; a null setup leaves the desk as it
  // is.
  struct Case { const char *osszeg; bool bevetel; QDate kelte; const char *setup; QString text; };
  // The first case pays 20000 out of 10000, and the second is dated in a year without a business
  // year. The third is dated on the day of the desk's closing, which already counts as too early.
  // The fourth is to fall before the desk's opening day.
  const Case cases[] = {
      {"20000", false, QDate(), nullptr,
       QStringLiteral("A bizonylat nem zárható le, mert a pénztár egyenlege nem lehet negatív!")},
      {"1000", true, QDate(Year - 1, 12, 31), nullptr,
       QStringLiteral("A bizonylatot nem lehet lezárni, mert nincs a rendszerben kiállítás dátuma szerinti üzleti év!")},
      {"1000", true, QDate(Year, 6, 10), "insert into PENZTARZARASOK (PENZTARZARAS_ID, PENZTAR_ID, ZARAS) values (1, %1, '%2')",
       QStringLiteral("A bizonylatot nem lehet lezárni, mert a kiállítás dátuma nem lehet kisebb mint a pénztár zárási "
                      "dátuma [%1.06.10]!")
           .arg(Year)},
      {"1000", true, QDate(Year, 6, 10), "update PENZTARAK set PENZTAR_NYITASA = '%2' where PENZTAR_ID = %1",
       QStringLiteral("A bizonylatot nem lehet lezárni, mert a kiállítás dátuma nem lehet kisebb mint a pénztár "
                      "nyitási dátuma [%1.06.10]!")
           .arg(Year)},
  };
  for (const Case &c : cases) {
    Messages.clear();
    if (c.setup)
      Controller->ExecSQL(QString::fromLatin1(c.setup).arg(Penztar).arg(zarasDatum));
    NewVoucher(*M, Penztar, c.bevetel, c.osszeg, false, c.kelte);
    // Only the opening-date case gets here. Its voucher is made on 10 June, the opening day
    // itself, and is then moved back one day to fall before it.
    if (c.setup && QString::fromLatin1(c.setup).startsWith(QStringLiteral("update"))) {
      M->uds_PENZTARBIZONYLAT()->Edit();
      HpField(*M, "KELTE").SetValue(Variant(zef::TDateTime::FromQDate(QDate(Year, 6, 9))));
      M->PostPenztarbizonylat(true);
    }
    // A refusal is expected, so no answer is queued for the confirmation.
    EXPECT_FALSE(M->Lezar()) << c.text.toStdString();
    EXPECT_EQ(Messages, QStringList{c.text});
    EXPECT_EQ(Int(QStringLiteral("select LEZARVA") + Where()), 0);
    // The refused voucher is removed and the desk's closing and opening dates are put back,
    // otherwise one case's setup would make the next one fail for the wrong reason.
    M->uds_PENZTARBIZONYLAT()->Delete();
    M->Commit();
    Exec("delete from PENZTARZARASOK");
    Exec("update PENZTARAK set PENZTAR_NYITASA = '2000-01-01'");
  }
  // None of the refused vouchers may have touched the balance.
  EXPECT_EQ(Egyenleg(Penztar), C("10000"));

  // A zero total is refused; the firm may allow a negative cash balance.
  NewVoucher(*M, Penztar, true, "0");
  Messages.clear();
  EXPECT_FALSE(M->Lezar());
  EXPECT_EQ(Messages, QStringList{QStringLiteral("A bizonylat nem zárható le, mert a végösszeg nem lehet nulla!")});
  // With negative balances allowed, the same payment of 20000 that was refused above goes through:
  // 10000 - 20000 = -10000.
  TFirmConfig::Instance().PettyCashConfig().NegativErtekuPenztar = true;
  NewVoucher(*M, Penztar, false, "20000");
  EXPECT_TRUE(Close());
  EXPECT_EQ(Egyenleg(Penztar), C("-10000"));
}

// Covers the limits on the voucher's date from the accepted side, then the strict desk's own order
// of dates, and last a date in the future, which is only questioned and not refused outright.
TEST_F(Penztarbizonylat, ClosingDateAgainstTheDeskClosingAndStrictDesk)
{
  Controller->ExecSQL(QStringLiteral("insert into PENZTARZARASOK (PENZTARZARAS_ID, PENZTAR_ID, ZARAS) values (1, %1, "
                                     "'%2-06-10')")
                          .arg(Penztar)
                          .arg(Year));
  NewVoucher(*M, Penztar, true, "1000", false, QDate(Year, 6, 11)); // the day after the closing
  EXPECT_TRUE(Close());

  // A strict desk refuses a date before its latest closed voucher and accepts the same day.
  const int szigoru = AddPenztar(QStringLiteral("02"), 1, "0", true);
  NewVoucher(*M, szigoru, true, "1000", false, QDate(Year, 6, 12));
  EXPECT_TRUE(Close());
  // The strict desk already has a closed voucher of 12 June, so 11 June is one day too early.
  NewVoucher(*M, szigoru, true, "1000", false, QDate(Year, 6, 11));
  Messages.clear();
  EXPECT_FALSE(M->Lezar());
  EXPECT_EQ(Messages, QStringList{QStringLiteral("A bizonylatot nem lehet lezárni, mert a kiállítás dátuma nem lehet "
                                                 "kisebb mint [%1.06.12]!")
                                      .arg(Year)});
  // A refused voucher stays open and can be corrected: moved to 12 June, the same voucher closes.
  M->uds_PENZTARBIZONYLAT()->Edit();
  HpField(*M, "KELTE").SetValue(Variant(zef::TDateTime::FromQDate(QDate(Year, 6, 12))));
  M->PostPenztarbizonylat(true);
  EXPECT_TRUE(Close());
  // A date after today asks first; No leaves it open.
  NewVoucher(*M, szigoru, true, "1000", false, QDate(Year, 6, 20));
  Questions.clear();
  // No answer is queued, which counts as No. The single question recorded shows that the closing
  // stopped at the date and did not go on to ask for the usual confirmation.
  EXPECT_FALSE(M->Lezar());
  ASSERT_EQ(Questions.size(), 1);
  EXPECT_TRUE(Questions[0].startsWith(QStringLiteral("Figyelem! A pénztárbizonylat kelte nagyobb")));
  EXPECT_EQ(Int(QStringLiteral("select LEZARVA") + Where()), 0);
}

// Two lock conflicts, then a closing that came back without having run (as the server
// sometimes answers the call after a failed one): the third attempt is run again and the
// voucher is closed with the first serial.
TEST_F(Penztarbizonylat, AClosingThatCameBackUnrunAfterLockConflictsIsRunAgain)
{
  NewVoucher(*M, Penztar, true, "1000");
  int calls = 0;
  // The hook runs within each attempt, so throwing from it makes that attempt fail. Calls one and
  // two report a lock conflict, call three the closing that did not run, and call four returns
  // normally.
  M->SendOuterEvent = [&](zef::TzefTransaction *) {
    ++calls;
    if (calls <= 2) {
      zef::EzefFirebirdException e(QStringLiteral("deadlock"));
      e.Codes = {335544336};
      throw e;
    }
    if (calls == 3)
      ZEF_RAISE(EOrvenaHPLezarasException, QStringLiteral("unrun"));
  };
  // PenztarbizonylatLezar closes without the confirmation that Lezar asks for, so no answer is
  // needed.
  EXPECT_TRUE(M->PenztarbizonylatLezar());
  // Two conflicts, one unrun closing and the attempt that succeeded make four.
  EXPECT_EQ(calls, 4);
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
  EXPECT_EQ(Int(QStringLiteral("select LEZARVA") + Where()), 1);
  // The failed attempts must leave nothing behind: the voucher takes the first serial, and the
  // balance moves once, from 10000 to 11000.
  EXPECT_EQ(HpField(*M, "BIZONYLATSZAM").AsString(), QStringLiteral("B-01-00001/%1").arg(Year));
  EXPECT_EQ(Egyenleg(Penztar), C("11000"));
}

// Here every attempt meets a lock conflict. The closing gives up after a fixed number of tries,
// tells the user that the system is busy, and leaves the voucher open and the balance as it was.
TEST_F(Penztarbizonylat, LockConflictsRetriedThenBusy)
{
  NewVoucher(*M, Penztar, true, "1000");
  int attempts = 0;
  M->SendOuterEvent = [&](zef::TzefTransaction *) {
    ++attempts;
    zef::EzefFirebirdException e(QStringLiteral("deadlock"));
    e.Codes = {335544336};
    throw e;
  };
  EXPECT_FALSE(M->PenztarbizonylatLezar());
  // The hook counts the attempts, so this ties the number of tries to the constant and not to a
  // number written into the test.
  EXPECT_EQ(attempts, Tdm_PENZTARBIZONYLAT::MaxLezarasKiserlet);
  EXPECT_EQ(Messages.last(),
            QStringLiteral("A bizonylatot nem lehet lezárni, mert a rendszer foglalt! Kérem próbálja meg újra!"));
  EXPECT_EQ(Int(QStringLiteral("select LEZARVA") + Where()), 0);
  EXPECT_EQ(Egyenleg(Penztar), C("10000"));
  // The serial given back by each rollback is the one the next closing takes.
  M->SendOuterEvent = nullptr;
  // With the hook gone, the same voucher closes without being posted again.
  EXPECT_TRUE(M->PenztarbizonylatLezar());
  EXPECT_EQ(HpField(*M, "BIZONYLATSZAM").AsString(), QStringLiteral("B-01-00001/%1").arg(Year));
}

// A reversal is a new voucher of the same direction with negative amounts, closed straight away.
// The original keeps its own amounts and is only marked as reversed.
TEST_F(Penztarbizonylat, ReversalIsMadeAndClosedWithTheOriginalsMark)
{
  NewVoucher(*M, Penztar, false, "2500");
  ASSERT_TRUE(Close());
  const int eredeti = HpID(*M);
  M->PenztarbizonylatStorno();
  // After the reversal the module stands on the new voucher, so the original's id had to be kept
  // beforehand.
  const int storno = HpID(*M);
  ASSERT_NE(storno, eredeti);
  EXPECT_EQ(HpField(*M, "STORNO").AsInteger(), 1);
  EXPECT_EQ(HpField(*M, "LEZARVA").AsInteger(), 1);
  EXPECT_EQ(HpField(*M, "OSSZEG_KEREKITVE").AsCurrency(), C("-2500"));
  // The reversal of a payment takes the next number of the payments' series, not one from the
  // receipts'.
  EXPECT_EQ(HpField(*M, "BIZONYLATSZAM").AsString(), QStringLiteral("K-01-00002/%1").arg(Year));
  EXPECT_EQ(Int(QStringLiteral("select STORNOZOTT from PENZTARBIZONYLATOK where PENZTARBIZONYLAT_ID = %1").arg(eredeti)), 1);
  EXPECT_EQ(Egyenleg(Penztar), C("10000"));
  // The ledger lines are reversed as well: 2500 and its 27 percent, 675, come back as -2500 and
  // -675, together -3175.
  EXPECT_EQ(Money(QStringLiteral("select sum(OSSZEG_KONYVEL) from PENZTARBIZONYLATTETELEK where PENZTARBIZONYLAT_ID = %1")
                      .arg(storno)),
            C("-3175"));
  // A reversed voucher is not reversed twice.
  ASSERT_TRUE(M->uds_PENZTARBIZONYLAT()->Locate(QStringLiteral("PENZTARBIZONYLAT_ID"), Variant(eredeti)));
  // The module had to be moved back to the original for this; the second reversal is then refused
  // with a database error.
  EXPECT_THROW(M->PenztarbizonylatStorno(), zef::EzefFirebirdException);
}

// A reversal is all or nothing. When its closing fails, the new voucher, the original's mark, the
// balance and the serial must all be as they were before the call.
TEST_F(Penztarbizonylat, ReversalFailingBeforeItsCloseChangesNothing)
{
  NewVoucher(*M, Penztar, true, "2500");
  ASSERT_TRUE(Close());
  const int eredeti = HpID(*M);
  const int vouchers = Int(QStringLiteral("select count(*) from PENZTARBIZONYLATOK"));
  // The closing of the reversal fails on its way.
  Exec("create exception EXP_TEST_HP 'closing is down'");
  // The trigger fires only when a reversal is being set to closed. Inserting the reversal still
  // works, so the failure comes after rows have been written and there is something to roll back.
  Controller->ExecScriptSQL(QStringLiteral("set term ^ ;\ncreate trigger PENZTARBIZONYLATOK_BU_TEST for "
                                           "PENZTARBIZONYLATOK before update as begin if (new.STORNO = 1 and "
                                           "new.LEZARVA = 1) then exception EXP_TEST_HP; end^\nset term ; ^\n"),
                            nullptr, true);
  EXPECT_THROW(M->PenztarbizonylatStorno(), zef::EzefFirebirdException);
  // The count matches the one taken before the call, so the reversal's row has gone with the
  // rollback.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PENZTARBIZONYLATOK")), vouchers);
  EXPECT_EQ(Int(QStringLiteral("select STORNOZOTT from PENZTARBIZONYLATOK where PENZTARBIZONYLAT_ID = %1").arg(eredeti)), 0);
  EXPECT_EQ(Int(QStringLiteral("select LEZARVA from PENZTARBIZONYLATOK where PENZTARBIZONYLAT_ID = %1").arg(eredeti)), 1);
  EXPECT_EQ(Egyenleg(Penztar), C("12500"));
  // One receipt is closed, so its series stands at 2; a higher value would mean that the failed
  // reversal had used up a number.
  EXPECT_EQ(Int(QStringLiteral("select SORSZAM from BIZONYLATSZAMOK B join PENZTARAK P on P.BE_BIZONYLATSZAM_ID = "
                               "B.BIZONYLATSZAM_ID where P.PENZTAR_ID = %1")
                    .arg(Penztar)),
            2);
}

// The switch stays on for all three vouchers. The receipt ignores it, and each payment gets a
// settlement number of its own.
TEST_F(Penztarbizonylat, SettlementNumberOnlyForAPayment)
{
  M->Elszamolas = true;
  NewVoucher(*M, Penztar, true, "1000");
  ASSERT_TRUE(Close());
  EXPECT_EQ(Int(QStringLiteral("select count(*) from HPELSZAMBIZSZAMOK")), 0);
  NewVoucher(*M, Penztar, false, "1000");
  ASSERT_TRUE(Close());
  // The queries below read the table without a condition, so there must be exactly one row.
  ASSERT_EQ(Int(QStringLiteral("select count(*) from HPELSZAMBIZSZAMOK")), 1);
  EXPECT_EQ(Value("select BIZONYLATSZAM from HPELSZAMBIZSZAMOK").AsString(), QStringLiteral("ELSZ-00001/%1").arg(Year));
  // The deadline starts as 15 June, the same day as the voucher's date.
  EXPECT_EQ(Value("select HATARIDO from HPELSZAMBIZSZAMOK").AsDateTime().ToQDate(), QDate(Year, 6, 15));
  EXPECT_EQ(HpField(*M, "ELSZNYILVANTARTOSZAM").AsString(), QStringLiteral("ELSZ-00001/%1").arg(Year));
  NewVoucher(*M, Penztar, false, "1000");
  ASSERT_TRUE(Close());
  EXPECT_EQ(HpField(*M, "ELSZNYILVANTARTOSZAM").AsString(), QStringLiteral("ELSZ-00002/%1").arg(Year));
}

// The vouchers are closed out of date order: 12 June as B 1, 10 June as B 2 and 11 June as K 1.
// Renumbering by date swaps the two receipts and leaves the only payment alone, so the payment
// does not appear in the log.
TEST_F(Penztarbizonylat, RenumberingFollowsTheDatesAndReportsChanges)
{
  NewVoucher(*M, Penztar, true, "1000", false, QDate(Year, 6, 12));
  ASSERT_TRUE(Close());
  // Closed first, but the second receipt by date; after the renumbering it is the last voucher of
  // the desk.
  const int masodik = HpID(*M);
  NewVoucher(*M, Penztar, true, "500", false, QDate(Year, 6, 10));
  ASSERT_TRUE(Close());
  NewVoucher(*M, Penztar, false, "300", false, QDate(Year, 6, 11));
  ASSERT_TRUE(Close());
  QStringList logs;
  // Each log adds two entries, caption and text, so a size of two means that one log was shown.
  M->ShowLog = [&](const QString &ACaption, const QString &AText) { logs << ACaption << AText; };
  M->PenztarbizonylatokUjrasorszamozasa(Year);
  ASSERT_EQ(logs.size(), 2);
  EXPECT_EQ(logs[0], QStringLiteral("A következő bizonylatszámok változtak meg"));
  EXPECT_EQ(logs[1], QStringLiteral(" 0001  B-01-00002/%1 -> B-01-00001/%1\n 0002  B-01-00001/%1 -> B-01-00002/%1\n")
                         .arg(Year));
  // The balances follow the new order: 10000 + 500 - 300 + 1000.
  EXPECT_EQ(Money(QStringLiteral("select NYITOEGYENLEG from PENZTARBIZONYLATOK where PENZTARBIZONYLAT_ID = %1")
                      .arg(masodik)),
            C("10200"));
  // The order changed but the amounts did not, so the final balance is still 10000 + 1000 + 500 -
  // 300 = 11200.
  EXPECT_EQ(Egyenleg(Penztar), C("11200"));
  logs.clear();
  // Everything is in order by now, so a second run changes nothing and shows no log.
  M->PenztarbizonylatokUjrasorszamozasa(Year);
  EXPECT_TRUE(logs.isEmpty());
  // The blocks go on after the renumbered vouchers.
  NewVoucher(*M, Penztar, true, "100", false, QDate(Year, 6, 13));
  ASSERT_TRUE(Close());
  EXPECT_EQ(HpField(*M, "BIZONYLATSZAM").AsString(), QStringLiteral("B-01-00003/%1").arg(Year));
}

// A copy takes over the items and amounts but nothing that belongs to a closing: it is open, has
// no number or place in the order, and gets the current date and balance.
TEST_F(Penztarbizonylat, CopyIsAnOpenVoucherWithTheCurrentBalance)
{
  NewVoucher(*M, Penztar, true, "1003", true);
  ASSERT_TRUE(Close());
  const int id = M->CopyPenztarbizonylat(HpID(*M));
  ASSERT_GT(id, 0);
  M->Commit();
  const QString w = QStringLiteral(" from PENZTARBIZONYLATOK where PENZTARBIZONYLAT_ID = %1").arg(id);
  EXPECT_EQ(Int(QStringLiteral("select LEZARVA") + w), 0);
  EXPECT_EQ(Int(QStringLiteral("select count(*)") + w + QStringLiteral(" and BIZONYLATSZAM is null and SORREND is "
                                                                        "null and KELTE = current_date")),
            1);
  // The opening balance includes the original, which moved the desk by its rounded amount: 10000 +
  // 1005 = 11005.
  EXPECT_EQ(Money(QStringLiteral("select NYITOEGYENLEG") + w), C("11005"));
  EXPECT_EQ(Money(QStringLiteral("select OSSZEG_KEREKITVE") + w), C("1005"));
  // Two lines come from the event and one from rounding 1003 to 1005.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PENZTARBIZONYLATTETELEK where PENZTARBIZONYLAT_ID = %1").arg(id)), 3);
  // An unknown id gives -1 and no exception.
  EXPECT_EQ(M->CopyPenztarbizonylat(-5), -1);
}

// The list of ids handed to the report is limited to 1400 vouchers. A larger choice is refused
// with a message and the user picks again within the same call.
TEST_F(Penztarbizonylat, BatchPrintingLimitAndCaptions)
{
  TFirmConfig::Instance().CurrentFirmName = QStringLiteral("Minta Kft.");
  // This is a reference into the global configuration, so the two values changed below are saved
  // here and put back at the end.
  TPrinterConfig &printer = *TGlobalConfig::Instance().PettyCashPrinterConfig().PettyCashPrinter;
  const QString savedPrinter = printer.Printer;
  const bool savedDialog = printer.ShowPrintDialog;
  printer.ShowPrintDialog = false;
  printer.Printer = QStringLiteral("Pénztár");
  QList<QList<TPenztarbizonylatValasztas>> picks;
  auto rows = [](int AN) {
    QList<TPenztarbizonylatValasztas> out;
    for (int i = 1; i <= AN; ++i)
      out << TPenztarbizonylatValasztas{i, QStringLiteral("B-01-%1").arg(i), Variant(), Variant(1), Variant(i)};
    return out;
  };
  picks << rows(1401) << rows(1400);
  // Each call hands over the next prepared choice; an empty queue stands for a user who picked
  // nothing.
  M->PickPenztarbizonylatok = [&](const QString &) { return picks.isEmpty() ? QList<TPenztarbizonylatValasztas>{} : picks.takeFirst(); };
  // One call uses up both choices: 1401 rows bring the message, and the 1400 picked after that are
  // printed.
  M->Print_Batch();
  EXPECT_EQ(Messages, QStringList{QStringLiteral("Technikai korlátok miatt a kiválasztott tételek darabszáma nem "
                                                 "lehet 1400 darabnál több! Válasszon ki kevesebbet!")});
  ASSERT_EQ(HpPrintJobs.size(), 1);
  EXPECT_EQ(HpPrintJobs[0].Caption, QStringLiteral("Minta Kft., 1400 db. pénztárbizonylat."));
  EXPECT_EQ(HpPrintJobs[0].Reports, QStringList{QStringLiteral("HP_PENZTARBIZONYLAT")});
  EXPECT_EQ(HpPrintJobs[0].Mode, zef::report::TReportMode::rmFloat);
  // 1400 ids separated by commas hold 1399 commas, so no voucher was lost from the list.
  EXPECT_EQ(HpPrintJobs[0].Value(QStringLiteral("IN_ID_LIST")).AsString().count(u','), 1399);

  EXPECT_EQ(HpPrintJobs[0].Printer, QStringLiteral("Pénztár"));

  // With the installation's print dialog the print goes to the printer.
  printer.ShowPrintDialog = true;
  picks << QList<TPenztarbizonylatValasztas>{TPenztarbizonylatValasztas{7, QString(), Variant(), Variant(1), Variant()}};
  M->Print_Batch();
  ASSERT_EQ(HpPrintJobs.size(), 2);
  // A single voucher is named by its number in the caption, and an empty number gets this
  // replacement text. The firm's name and the count appear only for several.
  EXPECT_EQ(HpPrintJobs[1].Caption, QStringLiteral("Pénztárbizonylat: (nincs megadva)"));
  EXPECT_EQ(HpPrintJobs[1].Mode, zef::report::TReportMode::rmPrint);
  EXPECT_TRUE(HpPrintJobs[1].ShowDialog);
  EXPECT_EQ(HpPrintJobs[1].Value(QStringLiteral("IN_ID_LIST")).AsString(), QStringLiteral("7"));
  M->Print_Batch(); // nothing picked: nothing printed
  EXPECT_EQ(HpPrintJobs.size(), 2);
  printer.Printer = savedPrinter;
  printer.ShowPrintDialog = savedDialog;
}

// The template prints each listed voucher on its own page with its number, items and
// total; every variable the print hands over is in the report's catalogue row.
TEST_F(Penztarbizonylat, TemplatePrintsEachListedVoucher)
{
  NewVoucher(*M, Penztar, true, "1500");
  ASSERT_TRUE(Close());
  const int elso = HpID(*M);
  NewVoucher(*M, Penztar, false, "800");
  ASSERT_TRUE(Close());
  const int masodik = HpID(*M);
  const TSzamlaPrintJob job =
      M->PrintJob(QStringLiteral("%1,%2").arg(elso).arg(masodik), zef::report::TReportMode::rmFloat, QString());
  zef::report::TzefReport report;
  ASSERT_TRUE(invoicingtest::LoadJobTemplate(job, report));
  report.DatabaseController = Controller.get();
  // The ids are put between quotes so that the comma-separated list reaches the report's query as
  // one text value.
  report.SetVariable(QStringLiteral("IN_ID_LIST"), QStringLiteral("'%1'").arg(job.Value(QStringLiteral("IN_ID_LIST")).AsString()));
  ASSERT_TRUE(report.PrepareReport());
  const auto &pages = report.PreparedPages().Pages;
  // The loop below indexes the expected texts by page, so the number of pages must match before it
  // starts.
  ASSERT_EQ(pages.size(), 2u);
  const QStringList expected[] = {
      {QStringLiteral("BEVÉTELI PÉNZTÁRBIZONYLAT"), QStringLiteral("B-01-00001/%1").arg(Year)},
      {QStringLiteral("KIADÁSI PÉNZTÁRBIZONYLAT"), QStringLiteral("K-01-00001/%1").arg(Year)}};
  for (size_t p = 0; p < pages.size(); ++p) {
    // Joins the text items of one page only, so a number printed on the other voucher's page
    // cannot satisfy the check.
    QString text;
    for (const auto &it : pages[p].Items)
      if (it.Kind == zef::report::TPreparedItemKind::Text)
        text += it.Text + u'\n';
    for (const QString &e : expected[p])
      EXPECT_TRUE(text.contains(e)) << p << ": " << e.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Áru eladás"))) << text.toStdString();
  }
}

} // namespace
