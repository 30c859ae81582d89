// The foreign cash of a cash desk valued by FIFO and by weighted average, and the
// cash-desk periods the database keeps: tables of closed receipts and payments run
// through the procedures.
#include "invoicing/penztartestdb.h"

#include "invoicing/pettycash/frm_inserthptetel.h"

#include "zef/database/zefdberror.h"

using invoicingtest::PenztarDbTest;
using zef::Currency;
using zef::Variant;

namespace {

// One voucher of a test table, reduced to its single item. Direction and sign of the amount are
// independent: a reversed receipt is direction 1 with "-100", not a payment.
struct TMozgas
{
  int Irany;            // 1 receipt, -1 payment
  const char *Osszeg;   // in the desk's currency
  // A payment stores a rate as well, but the valuation must not use it: the module test pays out
  // at 395 and its expected rates contain no trace of that figure.
  const char *Arfolyam; // forint rate of the item
};

// The tests write vouchers, close them and then read a rate back from the database procedures. The
// lots of a desk come from the order in which its vouchers were closed, so the order of the calls
// is part of each test's input.
class PenztarKeszletertek : public PenztarDbTest
{
protected:
  // Key of the euro desk E1 that SetUp makes. The table tests leave it alone and make one desk per
  // case, so that the lots of one case cannot reach the next.
  int Deviza = 0;

  void SetUp() override
  {
    PenztarDbTest::SetUp();
    // Matching on the key makes this work whether or not currency 2 is already there: an existing
    // row is overwritten, a missing one is added. It has to precede the desk below, which is kept
    // in that currency.
    Exec("update or insert into PENZNEMEK (PENZNEM_ID, DEVIZANEM, PENZEGYSEG_NEVE, PENZEGYSEG_ROVID, VALTOEGYSEG, "
         "TETELTIZEDES, TORZSTIZEDES, FOKONYVTIZEDES) values (2, 'EUR', 'euró', '€', 2, 2, 2, 2) matching (PENZNEM_ID)");
    Deviza = AddPenztar(QStringLiteral("E1"), 2);
  }

  // A euro desk with its opening lot.
  int Desk(const QString &AKod, const char *ANyito, const char *ANyitoArfolyam)
  {
    const int p = AddPenztar(AKod, 2, ANyito);
    // The opening rate is written by a separate update after the desk exists. An opening amount of
    // 0 with rate 1 means that the desk has no opening lot: such a desk without movements is
    // valued at the reference rate by FIFO and has no average.
    Exec(QStringLiteral("update PENZTARAK set NYITO_ARFOLYAM = %1 where PENZTAR_ID = %2")
             .arg(QString::fromLatin1(ANyitoArfolyam))
             .arg(p)
             .toUtf8()
             .constData());
    return p;
  }

  // A closed voucher of the desk with one item; its key.
  int Closed(int APenztar, const TMozgas &AM, const QDate &AKelte = QDate())
  {
    // The key is drawn before the insert because the header, the item and the closing update need
    // the same one, and the caller gets it back.
    const int id = Int(QStringLiteral("select gen_id(GEN_PENZTARBIZONYLAT_ID, 1) from RDB$DATABASE"));
    // Without a day the voucher falls on 1 March of the test year. The movements of a table case
    // therefore share one date, and what sets them in order is the sequence of closing, not the
    // calendar.
    const QDate kelte = AKelte.isValid() ? AKelte : QDate(Year, 3, 1);
    // The header goes in without LEZARVA, so the voucher is still open while its item is added.
    // The booking currency is fixed at 2 and the base currency at 1, whatever desk is passed.
    Controller->ExecSQL(
        QStringLiteral("insert into PENZTARBIZONYLATOK (PENZTARBIZONYLAT_ID, CEG_ID, TELEPHELY_ID, UZLETIEV_ID, "
                       "PENZTAR_ID, IRANY, KELTE, KIALLITO_ID, BASEPENZNEM_ID, KONYVELPENZNEM_ID, T_MEGNEVEZES) values "
                       "(:ID, :CEG, :TH, :EV, :P, :IRANY, :KELTE, 1, 1, 2, 'Teszt')"),
        {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("TH"), QStringLiteral("EV"), QStringLiteral("P"),
         QStringLiteral("IRANY"), QStringLiteral("KELTE")},
        {Variant(id), Variant(FirmID), Variant(TelephelyID), Variant(UzletievID), Variant(APenztar),
         Variant(int16_t(AM.Irany)), Variant(zef::TDateTime::FromQDate(kelte))});
    // The same amount fills the booked and the rounded column, so no rounding difference can
    // disturb the lots. This is the one place where Closed stores the item's rate.
    Controller->ExecSQL(
        QStringLiteral("insert into HPTETELGAZDESEMCSOPORTOK (HPTETELGAZDESEMCSOPORT_ID, PENZTARBIZONYLAT_ID, "
                       "OSSZEG_KONYVEL, OSSZEG_KEREKITVE, ARFOLYAM_KONYVEL) values "
                       "(gen_id(GEN_HPTETELGAZDESEMCSOPORT_ID, 1), :ID, :O, :O, :A)"),
        {QStringLiteral("ID"), QStringLiteral("O"), QStringLiteral("A")},
        {Variant(id), Variant(C(AM.Osszeg)), Variant(C(AM.Arfolyam))});
    // Closing is an update of the finished voucher, not part of the insert, because the database
    // reacts to this change: the period test finds the voucher's period filled in afterwards.
    // SORREND takes the next generator value, which records the order of closing.
    Controller->ExecSQL(QStringLiteral("update PENZTARBIZONYLATOK set LEZARVA = 1, SORREND = gen_id(GEN_HPLEZARTSORREND_ID, "
                                       "1) where PENZTARBIZONYLAT_ID = %1")
                            .arg(id));
    return id;
  }

  // Returns the rate per unit for an amount that leaves the desk now. A null amount asks for the
  // rate of the next lot in line; AArfolyam is the reference rate that prices whatever the lots do
  // not cover.
  Variant Fifo(int APenztar, const Variant &AOsszeg, const char *AArfolyam)
  {
    return Controller->ExecSQLResult(QStringLiteral("select OUT_ARFOLYAM from SP_HP_KESZLETERTEK_FIFOARFOLYAM(:P, :O, :A)"),
                                     {QStringLiteral("OUT_ARFOLYAM")},
                                     {QStringLiteral("P"), QStringLiteral("O"), QStringLiteral("A")},
                                     {Variant(APenztar), AOsszeg, Variant(C(AArfolyam))});
  }
  // Takes no amount, since the average depends on the stock alone. The result is null for a desk
  // that never had a lot.
  Variant Atlag(int APenztar)
  {
    return Controller->ExecSQLResult(QStringLiteral("select OUT_ARFOLYAM from SP_HP_KESZLETERTEK_SAVGARFOLYAM(:P)"),
                                     {QStringLiteral("OUT_ARFOLYAM")}, {QStringLiteral("P")}, {Variant(APenztar)});
  }
  // Comparing text keeps a missing rate apart from a rate of 0 and makes a failed check readable.
  // The expected values go through the same Currency formatting, so "380" and a rate with trailing
  // decimals still agree.
  static QString Text(const Variant &AV) { return AV.IsNull() ? QStringLiteral("null") : AV.AsCurrency().ToString(); }
};

// Each row builds its own desk, closes the movements in table order and asks for the rate of one
// further payment. Nothing is booked for that payment; the procedure is only queried.
TEST_F(PenztarKeszletertek, FifoTakesTheOldestLotsFirst)
{
  struct Case
  {
    const char *Name;
    const char *Nyito, *NyitoArfolyam; // the desk's opening lot
    std::vector<TMozgas> Mozgasok;
    const char *Osszeg;  // leaving now (nullptr: no amount)
    // Rate for the part beyond the lots: with 60 left at 380 and 100 leaving at reference 410, (60
    // x 380 + 40 x 410) / 100 = 392.
    const char *Referencia;
    const char *Vart;
  };
  // Worked rows: after 100 at 380, 50 at 400 and a payment of 60, 40 remain at 380, so 60 more
  // cost (40 x 380 + 20 x 400) / 60 = 386.6667. With an opening lot of 50 at 350 and a receipt of
  // 50 at 390, an amount of 75 gives (50 x 350 + 25 x 390) / 75 = 363.3333.
  const std::vector<Case> cases = {
      {"part of the first lot", "0", "1", {{1, "100", "380"}, {1, "50", "400"}}, "30", "410", "380"},
      {"first lot used up exactly", "0", "1", {{1, "100", "380"}, {1, "50", "400"}, {-1, "100", "380"}}, "30", "410",
       "400"},
      {"rest of one lot and part of the next", "0", "1", {{1, "100", "380"}, {1, "50", "400"}, {-1, "60", "380"}},
       "60", "410", "386.6667"},
      {"two payments consume in order", "0", "1",
       {{1, "100", "380"}, {-1, "30", "380"}, {1, "50", "400"}, {-1, "30", "380"}}, "60", "410", "386.6667"},
      {"more than the lots hold: the rest at the reference rate", "0", "1", {{1, "100", "380"}, {-1, "40", "380"}},
       "100", "410", "392"},
      {"no lots at all", "0", "1", {}, "10", "405.5", "405.5"},
      {"the opening balance is the first lot", "50", "350", {{1, "50", "390"}}, "75", "410", "363.3333"},
      {"no amount: the next lot's rate", "0", "1", {{1, "100", "380"}, {1, "50", "400"}, {-1, "100", "380"}},
       nullptr, "410", "400"},
      {"a reversed receipt consumes", "0", "1", {{1, "100", "380"}, {1, "50", "400"}, {1, "-100", "380"}}, "10",
       "410", "400"},
      {"everything paid out: the reference rate", "0", "1", {{1, "100", "380"}, {-1, "100", "380"}}, "20", "415",
       "415"},
  };
  for (const Case &c : cases) {
    // The case index comes from the element's address, so the loop variable has to stay a
    // reference into the vector; a copy would make the subtraction meaningless. It yields the desk
    // codes F0, F1 and so on.
    const int p = Desk(QStringLiteral("F%1").arg(&c - cases.data()), c.Nyito, c.NyitoArfolyam);
    for (const TMozgas &m : c.Mozgasok)
      Closed(p, m);
    // A null pointer in the table becomes a null Variant, which is a different question from an
    // amount of 0.
    const Variant got = Fifo(p, c.Osszeg ? Variant(C(c.Osszeg)) : Variant::Null(), c.Referencia);
    EXPECT_EQ(Text(got), C(c.Vart).ToString()) << c.Name;
  }
}

// Receipts change the average, payments only lower the quantity it stands for. The rows check that
// a later receipt is weighed against what is left, not against what was once bought.
TEST_F(PenztarKeszletertek, WeightedAverageFollowsTheStock)
{
  struct Case
  {
    const char *Name;
    const char *Nyito, *NyitoArfolyam;
    std::vector<TMozgas> Mozgasok;
    const char *Vart; // nullptr: no rate
  };
  // In the second row 100 at 380 less a payment of 50 leaves 50 at 380; 50 more at 400 give (50 x
  // 380 + 50 x 400) / 100 = 390, where ignoring the payment would give 386.6667. In the last row
  // 30 at 380 and 10 at 420 give 15 600 / 40 = 390.
  const std::vector<Case> cases = {
      {"two receipts", "0", "1", {{1, "100", "380"}, {1, "50", "400"}}, "386.6667"},
      {"a payment keeps the average, the next receipt weighs against the rest", "0", "1",
       {{1, "100", "380"}, {-1, "50", "380"}, {1, "50", "400"}}, "390"},
      {"stock used up exactly: the next lot sets the average", "0", "1",
       {{1, "100", "380"}, {-1, "100", "380"}, {1, "20", "410"}}, "410"},
      {"opening lot counts", "100", "350", {{1, "100", "390"}}, "370"},
      {"never a lot", "0", "1", {}, nullptr},
      {"an item of several rates weighs by its amounts", "0", "1", {{1, "30", "380"}, {1, "10", "420"}}, "390"},
  };
  for (const Case &c : cases) {
    const int p = Desk(QStringLiteral("S%1").arg(&c - cases.data()), c.Nyito, c.NyitoArfolyam);
    for (const TMozgas &m : c.Mozgasok)
      Closed(p, m);
    const Variant got = Atlag(p);
    // The expected null is spelled as the same word that Text returns, so a rate where none should
    // exist fails the comparison.
    EXPECT_EQ(Text(got), c.Vart ? C(c.Vart).ToString() : QStringLiteral("null")) << c.Name;
  }
}

// One closed receipt is the whole stock; the open receipt of 500 beside it must neither supply
// FIFO with a lot nor shift the average.
TEST_F(PenztarKeszletertek, OpenVouchersAreNoLots)
{
  Closed(Deviza, {1, "100", "380"});
  // An open receipt at another rate changes nothing until it is closed.
  Controller->ExecSQL(QStringLiteral("insert into PENZTARBIZONYLATOK (PENZTARBIZONYLAT_ID, CEG_ID, TELEPHELY_ID, "
                                     "UZLETIEV_ID, PENZTAR_ID, IRANY, KELTE, KIALLITO_ID, BASEPENZNEM_ID, "
                                     "KONYVELPENZNEM_ID, T_MEGNEVEZES, OSSZEG_KEREKITVE) values (gen_id(GEN_PENZTARBIZONYLAT_ID, "
                                     "1), %1, %2, %3, %4, 1, '%5-03-02', 1, 1, 2, 'Nyitott', 500)")
                          .arg(FirmID)
                          .arg(TelephelyID)
                          .arg(UzletievID)
                          .arg(Deviza)
                          .arg(Year));
  // Asking for 150 goes beyond the closed 100 on purpose: the missing 50 must be priced at the
  // reference rate and not drawn from the open receipt.
  EXPECT_EQ(Text(Fifo(Deviza, Variant(C("150")), "410")), C("390").ToString()); // 100 @ 380 + 50 @ 410
  EXPECT_EQ(Text(Atlag(Deviza)), C("380").ToString());
}

// The item dialog asks the desk's valuation for the rate of a foreign payment.
TEST_F(PenztarKeszletertek, ItemDialogTakesTheRateOfTheDesksValuation)
{
  Closed(Deviza, {1, "100", "380"});
  Closed(Deviza, {1, "100", "400"});
  struct Case { int Mod; const char *Osszeg, *Vart; };
  // Mode 1 values by FIFO: 150 takes 100 at 380 and 50 at 400, hence 386.6667. Mode 2 gives the
  // average of both lots, 390, and mode 0 hands back the reference rate of 410 without looking at
  // the stock.
  for (const Case &c : {Case{1, "150", "386.6667"}, Case{1, "50", "380"}, Case{2, "50", "390"}, Case{0, "50", "410"}})
    EXPECT_EQ(Text(Tfrm_INSERTHPTETEL::KeszletArfolyam(Controller.get(), nullptr, c.Mod, Deviza, C(c.Osszeg),
                                                       Variant(C("410")))),
              C(c.Vart).ToString())
        << c.Mod << " " << c.Osszeg;
}

// The same lots from vouchers the module writes and closes: the items' forint rate is the
// lot's rate, a payment consumes the oldest lot first, the average ignores payments.
TEST_F(PenztarKeszletertek, LotsOfVouchersWrittenAndClosedByTheModule)
{
  // The cache learns the euro added by the fixture.
  Tdm_PENZNEMCACHE::SetCache(std::make_unique<Tdm_PENZNEMCACHE>(Controller.get(), &Params, nullptr));
  std::unique_ptr<Tdm_PENZTARBIZONYLAT> m = HpModule();
  // The payment's 395 equals neither a lot's rate nor the average, so it would show in the results
  // below if the valuation took it in.
  for (const TMozgas &mozgas : {TMozgas{1, "100", "380"}, TMozgas{1, "50", "400"}, TMozgas{-1, "60", "395"}}) {
    // Desk and direction have to be set before Append, because the new voucher takes them over as
    // it is created; the check of its booking currency below depends on that.
    m->LastPenztarID = Variant(Deviza);
    m->IranyAllapot = mozgas.Irany == 1 ? THPDirectionState::dsBeveteli : THPDirectionState::dsKiadasi;
    m->uds_PENZTARBIZONYLAT()->Append();
    HpField(*m, "T_MEGNEVEZES").SetAsString(QStringLiteral("Kovács Béla"));
    ASSERT_EQ(HpField(*m, "KONYVELPENZNEM_ID").AsInteger(), 2);
    m->InsertTetelek(Variant(EsemenyID), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant(2),
                     Variant(1), Variant(C(mozgas.Arfolyam)), Variant::Null(), Variant(C(mozgas.Osszeg)), Variant::Null(),
                     Variant(QStringLiteral("Áru eladás")), false);
    // The voucher with its item is stored first and closed afterwards. If the closing fails, the
    // messages the module collected are printed with the assertion.
    m->PostPenztarbizonylat(true);
    ASSERT_TRUE(m->PenztarbizonylatLezar()) << Messages.join(u'|').toStdString();
  }
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PENZTARBIZONYLATOK where PENZTAR_ID = %1 and LEZARVA = 1").arg(Deviza)),
            3);
  struct Case { const char *Osszeg, *Vart; };
  // The payment of 60 leaves 40 at 380 and 50 at 400. An amount of 40 just empties the first lot;
  // 100 takes both and 10 at the reference rate: (15 200 + 20 000 + 4 100) / 100 = 393.
  for (const Case &c : {Case{"30", "380"}, Case{"40", "380"}, Case{"60", "386.6667"}, Case{"100", "393"}})
    EXPECT_EQ(Text(Fifo(Deviza, Variant(C(c.Osszeg)), "410")), C(c.Vart).ToString()) << c.Osszeg;
  // (100 x 380 + 50 x 400) / 150, the same as before the payment.
  EXPECT_EQ(Text(Atlag(Deviza)), C("386.6667").ToString());
}

// The periods are kept by the database itself, so the test sends plain statements and expects it
// to open a period, to refuse a wrong closing and to guard what has been closed.
TEST_F(PenztarKeszletertek, PeriodsOpenWithTheFirstClosedVoucherAndCloseOnlyWhenNothingIsOpen)
{
  const int p = AddPenztar(QStringLiteral("Z1"));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PENZTARZARASOK where PENZTAR_ID = %1").arg(p)), 0);
  const int first = Closed(p, {1, "1000", "1"}, QDate(Year, 3, 10));
  // Closed does not write this key; the database puts it into the voucher when the voucher is
  // closed, and the test needs it to address the period.
  const int period = Int(QStringLiteral("select PENZTARZARAS_ID from PENZTARBIZONYLATOK where PENZTARBIZONYLAT_ID = %1")
                             .arg(first));
  ASSERT_GT(period, 0);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PENZTARZARASOK where PENZTAR_ID = %1 and ZARAS is null").arg(p)), 1);

  // An open voucher in the period, or a closing day before its last voucher, is refused.
  const int second = Closed(p, {1, "500", "1"}, QDate(Year, 3, 12));
  // Reopening a voucher that was already closed leaves an open one inside the period.
  Exec(QStringLiteral("update PENZTARBIZONYLATOK set LEZARVA = 0 where PENZTARBIZONYLAT_ID = %1").arg(second).toUtf8().constData());
  const QString zar = QStringLiteral("update PENZTARZARASOK set ZARAS = '%1' where PENZTARZARAS_ID = %2");
  // 31 March lies after both vouchers, so the day itself is acceptable and the refusal comes from
  // the open voucher. The same statement succeeds further down once that voucher is closed again.
  EXPECT_THROW(Controller->ExecSQL(zar.arg(QStringLiteral("%1-03-31").arg(Year)).arg(period)), zef::Exception);
  Exec(QStringLiteral("update PENZTARBIZONYLATOK set LEZARVA = 1 where PENZTARBIZONYLAT_ID = %1").arg(second).toUtf8().constData());
  // The 11th falls between the vouchers of the 10th and the 12th, so the period would end before
  // its last voucher.
  EXPECT_THROW(Controller->ExecSQL(zar.arg(QStringLiteral("%1-03-11").arg(Year)).arg(period)), zef::Exception);

  Controller->ExecSQL(zar.arg(QStringLiteral("%1-03-31").arg(Year)).arg(period));
  // No period is open until the next voucher is closed; the closed period's vouchers stay
  // as they are.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PENZTARZARASOK where PENZTAR_ID = %1 and ZARAS is null").arg(p)), 0);
  // Even a change of text, which touches no amount, is refused once the voucher's period is
  // closed; so is deleting it.
  EXPECT_THROW(Controller->ExecSQL(QStringLiteral("update PENZTARBIZONYLATOK set T_MEGNEVEZES = 'Más' where "
                                                  "PENZTARBIZONYLAT_ID = %1")
                                       .arg(first)),
               zef::Exception);
  EXPECT_THROW(Controller->ExecSQL(QStringLiteral("delete from PENZTARBIZONYLATOK where PENZTARBIZONYLAT_ID = %1").arg(first)),
               zef::Exception);
  // A closed period cannot be given another closing day either, not even a later one.
  EXPECT_THROW(Controller->ExecSQL(zar.arg(QStringLiteral("%1-04-30").arg(Year)).arg(period)), zef::Exception);
  // A voucher closed afterwards opens the next period.
  const int third = Closed(p, {1, "200", "1"}, QDate(Year, 4, 2));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PENZTARZARASOK where PENZTAR_ID = %1 and ZARAS is null").arg(p)), 1);
  // The voucher of 2 April must belong to a new period; the closed one is not opened again for it.
  EXPECT_NE(Int(QStringLiteral("select PENZTARZARAS_ID from PENZTARBIZONYLATOK where PENZTARBIZONYLAT_ID = %1").arg(third)),
            period);
}

} // namespace
