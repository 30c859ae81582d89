// The stock data module: the kind chosen before creation, new-document defaults, the line
// arithmetic, closing with its attempts, the wizard's rollback and the print jobs.
#include "deliveryprinting.h"
#include "stocktestdb.h"
#include "registers/money/afakulcsok.h"

#include "invoicing/invoicetestdb.h"
#include "stock/dm_keszlet.h"

#include "common/appconfig.h"
#include "common/globalconfig.h"
#include "common/printerconfig.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"

#include <gtest/gtest.h>

using stocktest::StockDbTest;
using zef::Currency;
using zef::Variant;

namespace {

// Runs Tdm_KESZLET on the stock database with the user replaced by recorders: texts gather in
// Messages, questions are answered with No and print jobs land in Jobs. Much of what the module
// reads is global state, so SetUp writes the settings the tests rely on, and a test that needs
// others changes them after it.
class DmKeszletTest : public StockDbTest
{
protected:
  // Holds the raw controller pointer, so it is made after the base SetUp and released before the
  // base TearDown.
  std::unique_ptr<invoicingtest::TScopedDataCommon> Common;
  // Holds the texts of messages, questions and alerts in the order they came, an alert as
  // caption|text. Tests with several steps clear it between them.
  QStringList Messages;
  QList<TKeszletPrintJob> Jobs;
  // The report manager in force before the test, put back by TearDown.
  std::function<void(const TKeszletPrintJob &)> FOldManager;

  void SetUp() override
  {
    StockDbTest::SetUp();
    Common = std::make_unique<invoicingtest::TScopedDataCommon>(Controller.get(), &Params, &Store);
    TFirmConfig &firm = TFirmConfig::Instance();
    firm.CurrentTelephelyID = TelephelyID;
    firm.CurrentTHKozpont = true;
    // With -1 here a new document is expected to get payment method 1, as
    // NewDocumentDefaultsPerKind checks.
    firm.FDefaultSzallevFIZMOD_ID = -1;
    // The warehouse and its site are set as a pair: a transfer takes Raktar1 as issuing warehouse
    // only while this site is the current one.
    firm.CurrentFirmWareHouseID = Variant(Raktar1);
    firm.CurrentFirmWareHouseTelephelyID = Variant(TelephelyID);
    // Differs from the user 1 that NewDoc writes, so a header made by the module can be told from
    // one with a fixed user.
    TAppconfig::Instance().CurrentUserID = 42;
    stocktest::QuietDeliveryPrinting();
    // The CID 1038 comes back as IN_LANGUAGE1 in the print jobs.
    Exec("update or insert into NYELVEK (NYELV_ID, MEGNEVEZES, CID) values (1, 'Magyar', 1038) matching (NYELV_ID)");
    Exec("update PENZNEMEK set TETELTIZEDES = 2 where PENZNEM_ID = 1");
    // Saved before it is replaced, because the manager is shared by all modules and outlives the
    // test.
    FOldManager = Tdm_KESZLET::ReportManager();
    Tdm_KESZLET::ReportManager() = [this](const TKeszletPrintJob &AJob) { Jobs << AJob; };
  }
  void TearDown() override
  {
    // The installed lambda points to this fixture, so it must not stay behind once the object is
    // gone.
    Tdm_KESZLET::ReportManager() = FOldManager;
    Common.reset();
    StockDbTest::TearDown();
  }

  // Builds a module of the given kind with its dialogs caught, so no test waits for a user.
  std::unique_ptr<Tdm_KESZLET> Module(TSzallevClass AClass)
  {
    // The constructor reads the kind from this global, so it has to be set right before the module
    // is made.
    NextFilter_SzallevClass = AClass;
    auto m = std::make_unique<Tdm_KESZLET>(Controller.get());
    m->Dialogs.Message = [this](const QString &AText) { Messages << AText; };
    // The question is recorded and answered with No, so tests see the branch in which the user
    // declines.
    m->Dialogs.Confirm = [this](const QString &AText) {
      Messages << AText;
      return false;
    };
    m->Dialogs.Alert = [this](const QString &ACaption, const QString &AText) { Messages << ACaption + u'|' + AText; };
    // Cleared by default; a test interested in the stock check sets its own function.
    m->CheckKeszlet = nullptr;
    return m;
  }
  static zef::TzefField &F(zef::TzefDataSet &ADS, const char *AName)
  {
    return ADS.FieldByName(QString::fromLatin1(AName));
  }
  // A new document posted and committed, left in edit.
  void NewDocument(Tdm_KESZLET &AM)
  {
    // Opened only once, so a test can make a second document in the same module.
    if (!AM.uds_SzallitoLevel()->Active())
      AM.Open();
    AM.uds_SzallitoLevel()->Append();
    // Only kinds that need a partner get one; the others are saved with the partner left empty.
    if (AM.Kind().PartnerRequired)
      F(*AM.uds_SzallitoLevel(), "PARTNER_ID").SetAsInteger(PartnerID);
    // The header has to be stored before lines are typed, since they refer to its ID.
    AM.PostSzallitolevel(true);
  }
  // A typed line: warehouse, product, unit, quantity, list price, discount.
  void TypeLine(Tdm_KESZLET &AM, int ARaktar, int ATermek, int AMeegys, const char *AMennyiseg, const char *AFogyar,
                const char *AKedvezmeny = "0", bool AAdhato = true)
  {
    // The product is set before the name, unit, price and discount because choosing it fills those
    // fields; in the other order the typed values would be lost. The line is left in edit, so the
    // caller posts it, changes it further or cancels it.
    zef::TzefDataSet &t = *AM.uds_TETELEK();
    t.Append();
    F(t, "RAKTAR_ID").SetAsInteger(ARaktar);
    F(t, "TERMEK_ID").SetAsInteger(ATermek);
    F(t, "CIKKSZAM").SetAsString(QStringLiteral("T"));
    F(t, "MEGNEVEZES").SetAsString(QStringLiteral("Termék"));
    F(t, "MEEGYSALAP_ID").SetAsInteger(1);
    F(t, "KEDVEZMENY_ADHATO").SetAsInteger(AAdhato ? 1 : 0);
    F(t, "MEEGYS_ID").SetAsInteger(AMeegys);
    // Parse gives an optional that is used unchecked, so the texts passed in must be valid
    // numbers.
    F(t, "MENNYISEG").SetAsCurrency(*Currency::Parse(QString::fromLatin1(AMennyiseg)));
    F(t, "FOGYAR").SetAsCurrency(*Currency::Parse(QString::fromLatin1(AFogyar)));
    F(t, "KEDVEZMENY").SetAsCurrency(*Currency::Parse(QString::fromLatin1(AKedvezmeny)));
  }
  // Compares amounts as text, which is exact and shows no trailing zeros: 850, not 850.0000.
  static QString Cur(zef::TzefDataSet &ADS, const char *AName) { return F(ADS, AName).AsCurrency().ToString(); }
};

TEST_F(DmKeszletTest, TheKindChosenBeforeCreationHoldsForThatInstanceOnly)
{
  NextFilter_SzallevClass = TSzallevClass::scBevetelezes;
  NextFilter_PartnerID = PartnerID;
  Tdm_KESZLET first(Controller.get());
  // The first constructor takes the two globals and puts them back to their defaults, so this one
  // becomes a delivery note module with partner 0.
  Tdm_KESZLET second(Controller.get());
  EXPECT_EQ(first.Filter_SzallevClass(), TSzallevClass::scBevetelezes);
  EXPECT_EQ(first.Filter_PartnerID(), PartnerID);
  EXPECT_EQ(second.Filter_SzallevClass(), TSzallevClass::scSzallitolevel);
  EXPECT_EQ(second.Filter_PartnerID(), 0);
  // Each instance lists only its kind, and not the deleted ones unless asked.
  const int be = NewDoc(7), szl = NewDoc(4), torolt = NewDoc(4);
  // Sets the mark directly in the table, so that one of the two type 4 documents counts as
  // deleted.
  Exec(QStringLiteral("update SZALLITOLEVELEK set TOROLT = 1 where SZALLITOLEVEL_ID = %1").arg(torolt).toUtf8());
  first.Open();
  second.Open();
  EXPECT_EQ(first.uds_SzallitoLevel()->RecordCount(), 1);
  EXPECT_TRUE(first.uds_SzallitoLevel()->Locate(QStringLiteral("SZALLITOLEVEL_ID"), Variant(be)));
  EXPECT_EQ(second.uds_SzallitoLevel()->RecordCount(), 1);
  EXPECT_TRUE(second.uds_SzallitoLevel()->Locate(QStringLiteral("SZALLITOLEVEL_ID"), Variant(szl)));
  // The switch works on the query, so the data set is closed and opened again; then both the live
  // and the deleted note are listed.
  second.SetDeleted(true);
  second.uds_SzallitoLevel()->Close();
  second.uds_SzallitoLevel()->Open();
  EXPECT_EQ(second.uds_SzallitoLevel()->RecordCount(), 2);
}

TEST_F(DmKeszletTest, NewDocumentDefaultsPerKind)
{
  struct Case
  {
    TSzallevClass Class;
    int Tipus, Irany;
    bool Raktar; // gets the firm's warehouse as issuing warehouse
  };
  // The transfer is the only case with direction 0 and the only one that takes the firm's
  // warehouse by itself.
  const Case cases[] = {{TSzallevClass::scVisszaru, 16, 1, false},
                        {TSzallevClass::scSVisszaru, 22, -1, false},
                        {TSzallevClass::scRaktariAtadas, 11, 0, true},
                        {TSzallevClass::scEgyebTermekmozgasKi, 14, -1, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(SzallevCaption(c.Class).toStdString());
    auto m = Module(c.Class);
    m->Open();
    zef::TzefDataSet &h = *m->uds_SzallitoLevel();
    h.Append();
    EXPECT_EQ(F(h, "BIZONYLATTIPUS_ID").AsInteger(), c.Tipus);
    EXPECT_EQ(F(h, "IRANY").AsInteger(), c.Irany);
    EXPECT_EQ(F(h, "RAKTAR_ID").IsNull(), !c.Raktar);
    // The author is the logged-in user, not user 1.
    EXPECT_EQ(F(h, "USER_ID").AsInteger(), 42);
    EXPECT_EQ(F(h, "FIZETESIMOD_ID").AsInteger(), 1);
    h.Cancel();
  }
  // A transfer at a site without the firm's warehouse has no issuing warehouse, and
  // cannot be saved without one.
  TFirmConfig::Instance().CurrentFirmWareHouseTelephelyID = Variant(MasikTelephelyID);
  auto m = Module(TSzallevClass::scRaktariAtadas);
  m->Open();
  m->uds_SzallitoLevel()->Append();
  EXPECT_TRUE(F(*m->uds_SzallitoLevel(), "RAKTAR_ID").IsNull());
  // The missing warehouse is caught when the header is posted, not while it is being filled.
  EXPECT_ANY_THROW(m->uds_SzallitoLevel()->Post());
  m->uds_SzallitoLevel()->Cancel();
  // A delivery note's second language equal to the first is cleared.
  auto d = Module(TSzallevClass::scSzallitolevel);
  NewDocument(*d);
  Exec("update or insert into NYELVEK (NYELV_ID, MEGNEVEZES, CID) values (2, 'Angol', 2057) matching (NYELV_ID)");
  F(*d->uds_SzallitoLevel(), "NYELV2_ID").SetAsInteger(2);
  EXPECT_EQ(F(*d->uds_SzallitoLevel(), "NYELV2_ID").AsInteger(), 2);
  // QuietDeliveryPrinting made 1 the first language, so language 2 is kept and 1 is a repeat.
  F(*d->uds_SzallitoLevel(), "NYELV2_ID").SetAsInteger(1);
  EXPECT_TRUE(F(*d->uds_SzallitoLevel(), "NYELV2_ID").IsNull());
}

TEST_F(DmKeszletTest, LineArithmeticFollowsUnitsDiscountsAndTypedPrices)
{
  auto m = Module(TSzallevClass::scSzallitolevel);
  NewDocument(*m);
  zef::TzefDataSet &h = *m->uds_SzallitoLevel();
  // The document discount is posted before the line is typed, so that the line price is worked out
  // from both discounts.
  F(h, "KEDVEZMENY").SetAsCurrency(Currency(10));
  m->PostSzallitolevel(true);
  zef::TzefDataSet &t = *m->uds_TETELEK();
  // 2 boxes of 12 at 1000 less 5 % and the document's 10 %: 850 a piece, 24 pieces.
  TypeLine(*m, Raktar1, Termek, 2, "2", "1000", "5");
  // The discounts are added, not applied one after the other: 1000 less 15 % is 850. Net is 24 ×
  // 850 = 20400, VAT at 27 % is 5508, and together they make 25908.
  EXPECT_EQ(Cur(t, "MENNYISEG_ALAP"), QStringLiteral("24"));
  EXPECT_EQ(Cur(t, "SZLA_AR"), QStringLiteral("850"));
  EXPECT_EQ(Cur(t, "NETTO"), QStringLiteral("20400"));
  EXPECT_EQ(Cur(t, "AFA"), QStringLiteral("5508"));
  EXPECT_EQ(Cur(t, "BRUTTO"), QStringLiteral("25908"));
  // Not discountable: only the line's own 5 %.
  F(t, "KEDVEZMENY_ADHATO").SetAsInteger(0);
  EXPECT_EQ(Cur(t, "SZLA_AR"), QStringLiteral("950"));
  // A typed discounted price on a delivery note of a partner without promotional prices:
  // it becomes the list price, without discount.
  F(t, "SZLA_AR").SetAsCurrency(Currency(80));
  EXPECT_EQ(Cur(t, "FOGYAR"), QStringLiteral("80"));
  EXPECT_EQ(Cur(t, "KEDVEZMENY"), QStringLiteral("0"));
  // Still 24 pieces, now at 80: 1920.
  EXPECT_EQ(Cur(t, "NETTO"), QStringLiteral("1920"));
  // With promotional prices the base-list price stays and the discount is derived.
  m->Akcio_Visible = true;
  m->TermekTorzsAr = Currency(100);
  F(t, "SZLA_AR").SetAsCurrency(Currency(70));
  EXPECT_EQ(Cur(t, "FOGYAR"), QStringLiteral("100"));
  EXPECT_EQ(Cur(t, "KEDVEZMENY"), QStringLiteral("30"));
  t.Post();
  // Posting the header stores the total of its lines: 24 × 70 = 1680, shown with the four decimals
  // of the column.
  m->PostSzallitolevel(true);
  EXPECT_EQ(Str(QStringLiteral("select cast(NETTO as varchar(20)) from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1")
                    .arg(F(h, "SZALLITOLEVEL_ID").AsInteger())),
            QStringLiteral("1680.0000"));
  // A discounted price with no list price is refused.
  t.Append();
  F(t, "RAKTAR_ID").SetAsInteger(Raktar1);
  F(t, "TERMEK_ID").SetAsInteger(Termek2);
  F(t, "CIKKSZAM").SetAsString(QStringLiteral("T2"));
  F(t, "FOGYAR").SetAsCurrency(Currency());
  m->Akcio_Visible = false;
  // Typing 10 also makes 10 the list price, as with the 80 above, so the list price is zeroed
  // after it. The last zeroing runs under FixSzlaAr, which keeps the discounted price from
  // following, and the line ends with 10 against a list price of 0.
  F(t, "SZLA_AR").SetAsCurrency(Currency(10));
  F(t, "FOGYAR").SetAsCurrency(Currency());
  F(t, "SZLA_AR").SetAsCurrency(Currency(10));
  m->FixSzlaAr = true; // keep the typed price apart from the list price
  F(t, "FOGYAR").SetAsCurrency(Currency());
  m->FixSzlaAr = false;
  EXPECT_THROW(t.Post(), EORVENAException);
  t.Cancel();
}

// A line saved after another user deleted its (open) document: the user is told once per
// save and nothing is written; a save inside a rule (PostTetel) stops without an error box.
TEST_F(DmKeszletTest, ALineOfADocumentDeletedMeanwhileIsNotSavedAndTheUserIsTold)
{
  const QString uzenet = QStringLiteral(
      "A bizonylat fej adatok nem léteznek, lehetséges, hogy törlése került egy másik felhasználó által!");
  auto m = Module(TSzallevClass::scBevetelezes);
  NewDocument(*m);
  const int id = F(*m->uds_SzallitoLevel(), "SZALLITOLEVEL_ID").AsInteger();
  zef::TzefDataSet &t = *m->uds_TETELEK();
  // The line is begun while the header still exists, so the module goes on holding a header that
  // the next statement removes from the table.
  t.Append();
  Exec(QStringLiteral("delete from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(id).toUtf8());
  // Drops what the preparation may have reported, so the count below belongs to the save alone.
  Messages.clear();
  F(t, "RAKTAR_ID").SetAsInteger(Raktar1);
  F(t, "TERMEK_ID").SetAsInteger(Termek);
  // EAbort stops the running rule, while the message has already been shown by then.
  EXPECT_THROW(m->PostTetel(), zef::EAbort);
  EXPECT_EQ(Messages, QStringList{uzenet});
  // The refused line stays in edit, so what was typed is kept and the save can be tried again.
  ASSERT_TRUE(t.IsEditing());
  // The dialog's save.
  EXPECT_FALSE(m->TetelMentes([&] {
    t.Post();
    return true;
  }));
  EXPECT_EQ(Messages, (QStringList{uzenet, uzenet}));
  t.Cancel();
  EXPECT_EQ(Num(QStringLiteral("select count(*) from SZALLITOTETELEK where SZALLITOLEVEL_ID = %1").arg(id)), 0);
  // Any other refusal reaches the caller unchanged.
  EXPECT_THROW(m->TetelMentes([]() -> bool { ZEF_RAISE(EORVENAException, QStringLiteral("más")); }), EORVENAException);
  EXPECT_EQ(Messages.size(), 2);
}

TEST_F(DmKeszletTest, ReceiptOnlyRepricesTheNetAndWarnsOnMaximumInBaseUnits)
{
  auto m = Module(TSzallevClass::scBevetelezes);
  QList<std::tuple<bool, int, int, QString>> checks;
  // Records each check the module asks for, with the quantity as text for an exact comparison.
  m->CheckKeszlet = [&](bool AMax, int ATermek, int ARaktar, const Variant &AQty) {
    checks << std::tuple{AMax, ATermek, ARaktar, AQty.AsCurrency().ToString()};
  };
  NewDocument(*m);
  zef::TzefDataSet &t = *m->uds_TETELEK();
  TypeLine(*m, Raktar1, Termek, 2, "2", "100");
  // On a delivery note this entry would rewrite the list price. Here it changes only the net: 24
  // pieces at 90 are 2160.
  F(t, "SZLA_AR").SetAsCurrency(Currency(90));
  EXPECT_EQ(Cur(t, "FOGYAR"), QStringLiteral("100")) << "no discounted-price entry on a receipt";
  EXPECT_EQ(Cur(t, "NETTO"), QStringLiteral("2160"));
  t.Post();
  // Posting the line asks once, for the maximum, and with 24 pieces rather than the 2 boxes typed.
  ASSERT_EQ(checks.size(), 1);
  EXPECT_EQ(checks[0], (std::tuple{true, Termek, Raktar1, QStringLiteral("24")}));
}

TEST_F(DmKeszletTest, ClosingRetriesLockConflictsAndSendsTheKindsEvent)
{
  auto m = Module(TSzallevClass::scEgyebTermekmozgasKi);
  QStringList events;
  // Both ways of sending are caught in one list, so the check below also covers their order.
  m->SendOuterEvent = [&](const QString &AEvent, zef::TzefTransaction *) { events << AEvent; };
  m->SendEvent = [&](const QString &AEvent) { events << AEvent; };
  NewDocument(*m);
  TypeLine(*m, Raktar1, Termek, 1, "3", "10");
  m->uds_TETELEK()->Post();
  // Kept so that the replacement can pass on to the real closing, and so that it can be put back
  // for the last part.
  const auto real = m->LezarProc;
  int calls = 0;
  m->LezarProc = [&](int AID) {
    // The first two calls fail with a deadlock code and the third runs the real procedure. The
    // retry is decided by the codes in the exception, so they are filled in by hand.
    if (++calls <= 2) {
      zef::EzefFirebirdException e(QStringLiteral("deadlock"));
      e.Codes = {335544336};
      throw e;
    }
    real(AID);
  };
  // Starts as true so that the test proves SzallitoLezar clears it when no message was shown.
  bool shown = true;
  EXPECT_TRUE(m->SzallitoLezar(shown));
  EXPECT_FALSE(shown);
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(Messages.isEmpty());
  // Three calls, but each event is sent once, so failed attempts announce nothing.
  EXPECT_EQ(events, (QStringList{QStringLiteral("EGYEBTERMEKMOZGASKI"), QStringLiteral("KESZLETEK")}));
  EXPECT_EQ(F(*m->uds_SzallitoLevel(), "LEZARVA").AsInteger(), 1);
  // There was no stock to begin with, so issuing 3 leaves -3: closing does not refuse a shortage.
  EXPECT_DOUBLE_EQ(Szabad(Termek, Raktar1), -3);

  // Three lock time-outs: the busy message, false, the document stays open.
  NewDocument(*m);
  TypeLine(*m, Raktar1, Termek, 1, "1", "10");
  m->uds_TETELEK()->Post();
  calls = 0;
  // Fails on each call with the lock time-out code, so the attempts run out after the third.
  m->LezarProc = [&](int) {
    ++calls;
    zef::EzefFirebirdException e(QStringLiteral("lock time-out"));
    e.Codes = {335544510};
    throw e;
  };
  EXPECT_FALSE(m->SzallitoLezar(shown));
  EXPECT_TRUE(shown);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(Messages, QStringList{QStringLiteral("A bizonylatot nem lehet lezárni, mert a rendszer foglalt! Kérem "
                                                 "próbálja meg újra!")});
  EXPECT_EQ(Num(QStringLiteral("select LEZARVA from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1")
                    .arg(F(*m->uds_SzallitoLevel(), "SZALLITOLEVEL_ID").AsInteger())), 0);
  // Any other error goes to the caller.
  m->LezarProc = real;
  // A header without lines is refused by the database itself, and that error has to come through
  // instead of the busy message.
  m->uds_SzallitoLevel()->Append();
  m->PostSzallitolevel(true);
  EXPECT_THROW(m->SzallitoLezar(shown), zef::EzefFirebirdException) << "no lines";
}

// A closing whose procedure came back without an error and without having closed the
// document (as the server now and then answers the call after one that failed on a lock
// conflict) is never taken for done: run again without using up an attempt, then a failure
// the user hears of, the document open, its block's serial and the stock as they were.
TEST_F(DmKeszletTest, AClosingThatCameBackUnrunIsRunAgainAndThenFailsLoudly)
{
  auto m = Module(TSzallevClass::scEgyebTermekmozgasKi);
  QStringList events;
  m->SendOuterEvent = [&](const QString &AEvent, zef::TzefTransaction *) { events << AEvent; };
  m->SendEvent = [](const QString &) {};
  const auto real = m->LezarProc;
  // Summed over all blocks, so a number drawn from any of them would show.
  const QString serials = QStringLiteral("select coalesce(sum(SORSZAM), 0) from BIZONYLATSZAMOK");
  // 2 stays under the attempt limit and ends in success; 100 is meant to exceed it. The checks are
  // chosen by comparing with MaxLezarasKiserlet, not by these numbers.
  for (const int unrun : {2, 100}) {
    SCOPED_TRACE(unrun);
    NewDocument(*m);
    TypeLine(*m, Raktar1, Termek, 1, "1", "10");
    m->uds_TETELEK()->Post();
    const int id = F(*m->uds_SzallitoLevel(), "SZALLITOLEVEL_ID").AsInteger();
    // Measured anew in each round, because the round that succeeds uses up a serial and a piece of
    // stock.
    const double serialsBefore = Num(serials), szabad = Szabad(Termek, Raktar1);
    int calls = 0;
    // The first calls return normally without doing anything, which is how a closing that never
    // ran looks to the module.
    m->LezarProc = [&](int AID) {
      if (++calls > unrun)
        real(AID);
    };
    events.clear();
    Messages.clear();
    bool shown = false;
    const bool closed = m->SzallitoLezar(shown);
    if (unrun < Tdm_KESZLET::MaxLezarasKiserlet) {
      EXPECT_TRUE(closed);
      EXPECT_FALSE(shown);
      // Two empty calls and the real one make three.
      EXPECT_EQ(calls, unrun + 1);
      EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
      EXPECT_EQ(events.size(), 1);
      EXPECT_EQ(F(*m->uds_SzallitoLevel(), "LEZARVA").AsInteger(), 1);
      // The repeated calls draw one number in all, so the block has no gap.
      EXPECT_EQ(Num(serials), serialsBefore + 1);
      EXPECT_DOUBLE_EQ(Szabad(Termek, Raktar1), szabad - 1);
    } else {
      EXPECT_FALSE(closed);
      EXPECT_TRUE(shown);
      // The limit ends the loop, and the real procedure has never run.
      EXPECT_EQ(calls, Tdm_KESZLET::MaxLezarasKiserlet);
      EXPECT_EQ(Messages, QStringList{QStringLiteral("A bizonylat lezárása nem sikerült: a bizonylat nem kapott "
                                                     "sorszámot, ezért nyitva maradt. Kérem próbálja meg újra!")});
      EXPECT_TRUE(events.isEmpty());
      EXPECT_EQ(Num(QStringLiteral("select LEZARVA from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(id)), 0);
      // A failed closing leaves no trace: no number used, no event sent and the stock unchanged.
      EXPECT_EQ(Num(serials), serialsBefore);
      EXPECT_DOUBLE_EQ(Szabad(Termek, Raktar1), szabad);
    }
  }
  // The last replacement refers to variables of the loop body, which are gone by now.
  m->LezarProc = real;
}

TEST_F(DmKeszletTest, LinesAtAnotherSitesWarehouseBlockClosingExceptForTransfers)
{
  auto m = Module(TSzallevClass::scSzallitolevel);
  NewDocument(*m);
  TypeLine(*m, MasikRaktar, Termek, 1, "1", "10");
  m->uds_TETELEK()->Post();
  bool shown = false;
  // The module refuses and tells the user once; shown is true, so the caller need not report it
  // again.
  EXPECT_FALSE(m->SzallitoLezar(shown));
  EXPECT_TRUE(shown);
  EXPECT_EQ(Messages.size(), 1);
  Messages.clear();
  // On a transfer the line's warehouse is the receiving one, so it may belong to another site.
  auto a = Module(TSzallevClass::scRaktariAtadas);
  NewDocument(*a);
  TypeLine(*a, MasikRaktar, Termek, 1, "4", "10");
  a->uds_TETELEK()->Post();
  EXPECT_TRUE(a->SzallitoLezar(shown));
  EXPECT_TRUE(Messages.isEmpty());
  // The 4 pieces leave the issuing warehouse Raktar1, taken from the firm's settings, and arrive
  // at the line's warehouse.
  EXPECT_DOUBLE_EQ(Szabad(Termek, Raktar1), -4);
  EXPECT_DOUBLE_EQ(Szabad(Termek, MasikRaktar), 4);
}

TEST_F(DmKeszletTest, AFailingWizardStepRollsTheWholeConversionBack)
{
  // Closing this customer order reserves 5 of Termek and 2 of Termek2, the open quantities the
  // wizard works from.
  const int rendeles = NewDoc(6);
  const int t1 = AddLine(rendeles, Raktar1, Termek, "5");
  const int t2 = AddLine(rendeles, Raktar1, Termek2, "2");
  ASSERT_EQ(Close(rendeles), QString());
  // An order of last year: what the wizard makes of it belongs to the firm's year.
  Exec(QStringLiteral("update SZALLITOLEVELEK set EV = %1 where SZALLITOLEVEL_ID = %2").arg(Year - 1).arg(rendeles)
           .toUtf8());
  auto m = Module(TSzallevClass::scSzallitolevel);
  // Counts the order too, so an equal count afterwards means that no new header was left behind.
  const int before = int(Num(QStringLiteral("select count(*) from SZALLITOLEVELEK")));
  // The second line asks for 3 of the 2 ordered. The first line is valid, so the check shows that
  // the new header and its good line are undone as well.
  EXPECT_THROW(m->SzallitoWizardRun(4, {{t1, Currency(5)}, {t2, Currency(3)}}), zef::EzefFirebirdException);
  EXPECT_EQ(Num(QStringLiteral("select count(*) from SZALLITOLEVELEK")), before);
  // The reservation is still whole, so the first line's conversion was taken back.
  EXPECT_DOUBLE_EQ(Lekotott(Termek, Raktar1), 5);
  // Quantities go over exactly: 1.9999 of the 2 leaves 0.0001 open.
  const int uj = m->SzallitoWizardRun(4, {{t1, Currency(5)}, {t2, *Currency::Parse(u"1.9999")}});
  EXPECT_GT(uj, 0);
  // FromRaw(1) is the smallest step of Currency, 0.0001; a calculation in double could miss it.
  EXPECT_EQ(Value(QStringLiteral("select OUT_NYITOTT from SP_SZALLITOTETEL_NYITOTT(%1)").arg(t2).toUtf8().constData())
                .AsCurrency(),
            Currency::FromRaw(1));
  EXPECT_EQ(Num(QStringLiteral("select count(*) from SZALLITOTETELEK where SZALLITOLEVEL_ID = %1").arg(uj)), 2);
  EXPECT_EQ(Num(QStringLiteral("select EV from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(uj)), Year);
  // All 5 of Termek went over, so nothing of it stays reserved.
  EXPECT_DOUBLE_EQ(Lekotott(Termek, Raktar1), 0);
}

TEST_F(DmKeszletTest, PrintJobsByKindAndSettings)
{
  auto be = Module(TSzallevClass::scBevetelezes);
  NewDocument(*be);
  // Called with false, this gives a preview: the job's mode is rmBrowse.
  be->Print(false);
  ASSERT_EQ(Jobs.size(), 1);
  EXPECT_EQ(Jobs[0].Reports, QStringList{QStringLiteral("BEVETELEZES")});
  EXPECT_EQ(Jobs[0].Variables,
            (QStringList{QStringLiteral("IN_CEG_ID"), QStringLiteral("IN_SZALLITOLEVEL_ID"), QStringLiteral("IN_PLD")}));
  EXPECT_EQ(Jobs[0].Value(QStringLiteral("IN_PLD")).AsInteger(), 1);
  EXPECT_EQ(Jobs[0].Mode, zef::report::TReportMode::rmBrowse);

  // A delivery note on the user's printer P with 2 copies, no dialog.
  TUserDeliveryPrinterConfig &u = *TAppconfig::Instance().DeliveryPrinterConfig;
  u.PrinterOverride = true;
  u.Printer = QStringLiteral("P");
  u.Copy = 2;
  u.ShowPrintDialog = false;
  auto szl = Module(TSzallevClass::scSzallitolevel);
  NewDocument(*szl);
  const int id = F(*szl->uds_SzallitoLevel(), "SZALLITOLEVEL_ID").AsInteger();
  szl->Print(id, false, QStringLiteral("SZALLITOLEVEL_HUN"), QStringLiteral("X"), false);
  ASSERT_EQ(Jobs.size(), 2);
  const TKeszletPrintJob &j = Jobs[1];
  EXPECT_EQ(j.Printer, QStringLiteral("P"));
  // The copy count goes out twice, as the printer's count and as the report variable IN_PLD, and
  // both must be 2.
  EXPECT_EQ(j.Pld, std::vector<int16_t>{2});
  EXPECT_FALSE(j.ShowDialog);
  EXPECT_EQ(j.Mode, zef::report::TReportMode::rmPrint);
  EXPECT_EQ(j.Value(QStringLiteral("IN_PLD")).AsInteger(), 2);
  // The report gets the language's CID, not its key. The second language is 0 in the settings and
  // so goes out as null.
  EXPECT_EQ(j.Value(QStringLiteral("IN_LANGUAGE1")).AsInteger(), 1038);
  EXPECT_TRUE(j.Value(QStringLiteral("IN_LANGUAGE2")).IsNull());
  EXPECT_EQ(j.Variables.indexOf(QStringLiteral("IN_SHOWLINENUMBER")), -1);
  // The installation asking for the dialog shows it.
  TGlobalConfig::Instance().DeliveryPrinterConfig->ShowPrintDialog = true;
  szl->Print(id, false, QStringLiteral("SZALLITOLEVEL_HUN"), QStringLiteral("X"), false);
  EXPECT_TRUE(Jobs.last().ShowDialog);

  // A quote and both returns print the general report with the general set; the export
  // form adds the line-number switch last.
  for (TSzallevClass c : {TSzallevClass::scArajanlat, TSzallevClass::scVisszaru, TSzallevClass::scSVisszaru}) {
    auto m = Module(c);
    NewDocument(*m);
    m->Print(zef::report::TReportMode::rmComposite, QStringLiteral("Lista"));
    EXPECT_EQ(Jobs.last().Reports, QStringList{QStringLiteral("SZEGYEB")});
    EXPECT_EQ(Jobs.last().Variables.last(), QStringLiteral("IN_SHOWLINENUMBER"));
    EXPECT_NE(Jobs.last().Variables.indexOf(QStringLiteral("IN_SHOWTERMEKCIKKSZAM")), -1);
    EXPECT_EQ(Jobs.last().Mode, zef::report::TReportMode::rmComposite);
  }
}

TEST_F(DmKeszletTest, AnyPositiveRateIsAcceptedAndRepricesTheLines)
{
  // Supplies currency 2, which the header refers to below.
  AddCurrencies();
  auto m = Module(TSzallevClass::scSzallitolevel);
  NewDocument(*m);
  zef::TzefDataSet &h = *m->uds_SzallitoLevel();
  F(h, "PENZNEM_ID").SetAsInteger(2);
  F(h, "ARFOLYAM").SetAsCurrency(Currency(400));
  m->PostSzallitolevel(true);
  TypeLine(*m, Raktar1, Termek, 1, "1", "10");
  m->uds_TETELEK()->Post();
  // Zero is refused as soon as the field is set, while the negative rate below is refused by the
  // repricing call.
  EXPECT_THROW(F(h, "ARFOLYAM").SetAsCurrency(Currency()), EORVENAException);
  EXPECT_THROW(m->ArfolyamChange(Variant(Currency(400)), Variant(Currency(-1))), EORVENAException);
  // A euro rate of 4 (below any floor one might put) reprices 10 EUR at 400 to 1000 EUR.
  m->ArfolyamChange(Variant(Currency(400)), Variant(Currency(4)));
  EXPECT_EQ(Cur(h, "ARFOLYAM"), QStringLiteral("4"));
  m->uds_TETELEK()->First();
  EXPECT_EQ(Cur(*m->uds_TETELEK(), "FOGYAR"), QStringLiteral("1000"));
}


TEST_F(DmKeszletTest, ChoosingAPartnerTakesItsBillingAndDeliveryAddresses)
{
  // Three addresses of types 4, 5 and 6: the billing address is expected from 5 and the delivery
  // address from 6, so 901 must not be picked.
  Exec("insert into PCIMEK (PCIM_ID, CIMTIPUS_ID, PARTNER_ID, IRSZAM, HELYSEG, UTCA) values (901, 4, 900, '1011', "
       "'Budapest', 'Központ')");
  Exec("insert into PCIMEK (PCIM_ID, CIMTIPUS_ID, PARTNER_ID, IRSZAM, HELYSEG, UTCA) values (902, 5, 900, '1012', "
       "'Budapest', 'Számlázás')");
  Exec("insert into PCIMEK (PCIM_ID, CIMTIPUS_ID, PARTNER_ID, IRSZAM, HELYSEG, UTCA) values (903, 6, 900, '2000', "
       "'Szentendre', 'Raktár')");
  auto m = Module(TSzallevClass::scSzallitolevel);
  m->Open();
  zef::TzefDataSet &h = *m->uds_SzallitoLevel();
  h.Append();
  // Even with the delivery address required, choosing the partner fills both addresses and leaves
  // the header in edit.
  F(h, "PSZALLCIM_ID").Required = true;
  F(h, "PARTNER_ID").SetAsInteger(PartnerID);
  EXPECT_EQ(F(h, "PCIM_ID").AsInteger(), 902);
  EXPECT_EQ(F(h, "PSZALLCIM_ID").AsInteger(), 903);
  EXPECT_TRUE(h.IsEditing());
  // A customer order for a partner over its credit limit keeps the partner, nothing else.
  auto r = Module(TSzallevClass::scVevoiRendeles);
  // Stands for a partner over its limit; the partner stays chosen but its addresses are not taken.
  r->HitelKeret = [](int) { return false; };
  r->Open();
  r->uds_SzallitoLevel()->Append();
  F(*r->uds_SzallitoLevel(), "PARTNER_ID").SetAsInteger(PartnerID);
  EXPECT_EQ(F(*r->uds_SzallitoLevel(), "PARTNER_ID").AsInteger(), PartnerID);
  EXPECT_TRUE(F(*r->uds_SzallitoLevel(), "PCIM_ID").IsNull());
  r->uds_SzallitoLevel()->Cancel();
}

TEST_F(DmKeszletTest, HeaderChangesRewriteTheStoredLines)
{
  auto m = Module(TSzallevClass::scSzallitolevel);
  NewDocument(*m);
  zef::TzefDataSet &h = *m->uds_SzallitoLevel();
  zef::TzefDataSet &t = *m->uds_TETELEK();
  TypeLine(*m, Raktar1, Termek, 1, "2", "1000");
  t.Post();
  m->PostSzallitolevel(true);
  // A document discount in edit reprices the stored line.
  F(h, "KEDVEZMENY").SetAsCurrency(Currency(10));
  t.First();
  EXPECT_EQ(Cur(t, "SZLA_AR"), QStringLiteral("900"));
  EXPECT_EQ(Cur(h, "NETTO"), QStringLiteral("1800"));
  // Export: the line gets the export key and no VAT.
  F(h, "SZAMLATIPUS_ID").SetAsInteger(3);
  t.First();
  EXPECT_EQ(F(t, "AFAKULCS_ID").AsInteger(), 10);
  EXPECT_EQ(Cur(h, "AFA"), QStringLiteral("0"));
  // A comment typed by hand is kept from then on.
  F(h, "MEGJEGYZES").SetAsString(QStringLiteral("Kézzel írt"));
  EXPECT_EQ(F(h, "EGYEDI_CANDF").AsInteger(), 1);
  m->SetCommentAndFooter();
  EXPECT_EQ(F(h, "MEGJEGYZES").AsString(), QStringLiteral("Kézzel írt"));

  // The issuing warehouse of a transfer with lines does not change.
  auto a = Module(TSzallevClass::scRaktariAtadas);
  NewDocument(*a);
  TypeLine(*a, Raktar2, Termek, 1, "1", "10");
  a->uds_TETELEK()->Post();
  // The refused change also has to leave the old value in the field, which the next check reads
  // back.
  EXPECT_THROW(F(*a->uds_SzallitoLevel(), "RAKTAR_ID").SetAsInteger(MasikRaktar), EORVENAException);
  EXPECT_EQ(F(*a->uds_SzallitoLevel(), "RAKTAR_ID").AsInteger(), Raktar1);
  // And a line cannot go to the issuing warehouse itself.
  a->uds_TETELEK()->Append();
  EXPECT_THROW(F(*a->uds_TETELEK(), "RAKTAR_ID").SetAsInteger(Raktar1), EORVENAException);
  a->uds_TETELEK()->Cancel();
}


TEST_F(DmKeszletTest, ChoosingAProductPricesTheLineByKind)
{
  // Three different prices, so the result shows which one each kind takes.
  Exec(QStringLiteral("update TERMEKEK set BESZAR = 80, ELSZAR = 60, FOGYAR = 100 where TERMEK_ID = %1")
           .arg(Termek).toUtf8());
  const auto oldAr = Tdm_SZAMLA::GetAr();
  // Returns 95, which is none of the product's own prices, so a delivery note price can only have
  // come from here.
  Tdm_SZAMLA::GetAr() = [](const TSzamlaArKeres &) { return Currency(95); };
  struct Case
  {
    TSzallevClass Class;
    const char *Fogyar;
    int Adhato;
  };
  // A receipt takes BESZAR, a transfer takes ELSZAR and is not discountable, and a delivery note
  // asks GetAr.
  const Case cases[] = {{TSzallevClass::scBevetelezes, "80", 1},
                        {TSzallevClass::scRaktariAtadas, "60", 0},
                        {TSzallevClass::scSzallitolevel, "95", 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(SzallevCaption(c.Class).toStdString());
    auto m = Module(c.Class);
    NewDocument(*m);
    zef::TzefDataSet &t = *m->uds_TETELEK();
    t.Append();
    // Raktar2, because the transfer issues from Raktar1 and a line may not go to the issuing
    // warehouse.
    F(t, "RAKTAR_ID").SetAsInteger(Raktar2);
    // The quantity is set first, so choosing the product must also work out the net: 3 at 80 are
    // 240 on the receipt.
    F(t, "MENNYISEG").SetAsCurrency(Currency(3));
    F(t, "TERMEK_ID").SetAsInteger(Termek);
    EXPECT_EQ(F(t, "CIKKSZAM").AsString(), QStringLiteral("T-1"));
    EXPECT_EQ(F(t, "MEGNEVEZES").AsString(), QStringLiteral("Termék T-1"));
    EXPECT_EQ(F(t, "MEEGYSALAP_ID").AsInteger(), 1);
    EXPECT_EQ(F(t, "AFAKULCS_ID").AsInteger(), AfaKulcs::Afa27);
    EXPECT_EQ(Cur(t, "FOGYAR"), QString::fromLatin1(c.Fogyar));
    EXPECT_EQ(F(t, "KEDVEZMENY_ADHATO").AsInteger(), c.Adhato);
    EXPECT_EQ(Cur(t, "NETTO"), (Currency::FromRaw(0) + *Currency::Parse(QString::fromLatin1(c.Fogyar)) * Currency(3)).ToString());
    // The box of 12: three boxes are 36 pieces.
    F(t, "MEEGYS_ID").SetAsInteger(2);
    EXPECT_EQ(Cur(t, "MENNYISEG_ALAP"), QStringLiteral("36"));
    t.Post();
    // The module remembers the product of the last line posted.
    EXPECT_EQ(m->LASTTERMEK_ID, Termek);
  }
  // The price function is global, so it is put back for the tests that follow.
  Tdm_SZAMLA::GetAr() = oldAr;
}


TEST_F(DmKeszletTest, ConvertingSeveralOrdersFillsOneDocumentAndCopiesStayOpen)
{
  QList<int> orders;
  // Orders of 1, 2 and 3 pieces reserve 6 together, so the sums below show whether one was missed.
  for (int i = 1; i <= 3; ++i) {
    orders << NewDoc(6);
    AddLine(orders.last(), Raktar1, Termek, QByteArray::number(i).constData());
    ASSERT_EQ(Close(orders.last()), QString());
  }
  EXPECT_DOUBLE_EQ(Lekotott(Termek, Raktar1), 6);
  auto m = Module(TSzallevClass::scSzallitolevel);
  int dest = 0;
  // With dest 0 the first call makes the document; its ID is passed back in, so the later orders
  // add their lines to the same one.
  for (int o : orders)
    dest = m->SzallitoFromSzallito(dest, o, false);
  // The conversion leaves its work in tr_WAIT, and the caller commits once for all three orders.
  Controller->CommitTransaction(m->tr_WAIT(), true);
  EXPECT_EQ(Num(QStringLiteral("select count(*) from SZALLITOLEVELEK where BIZONYLATTIPUS_ID = 4")), 1);
  EXPECT_EQ(Num(QStringLiteral("select sum(MENNYISEG) from SZALLITOTETELEK where SZALLITOLEVEL_ID = %1").arg(dest)), 6);
  EXPECT_DOUBLE_EQ(Lekotott(Termek, Raktar1), 0);
  // Nothing is left to convert: a second run adds no line.
  const int again = m->SzallitoFromSzallito(0, orders[0], false);
  Controller->CommitTransaction(m->tr_WAIT(), true);
  EXPECT_EQ(Num(QStringLiteral("select count(*) from SZALLITOTETELEK where SZALLITOLEVEL_ID = %1").arg(again)), 0);

  // Closing the note prints it at once when the installation asks for it; a receipt does not.
  TGlobalConfig::Instance().DeliveryPrinterConfig->DeliveryAutoPrint = true;
  m->Open();
  // Closing works on the current record, so the converted note has to be found first.
  ASSERT_TRUE(m->uds_SzallitoLevel()->Locate(QStringLiteral("SZALLITOLEVEL_ID"), Variant(dest)));
  bool shown = false;
  ASSERT_TRUE(m->SzallitoLezar(shown));
  ASSERT_EQ(Jobs.size(), 1);
  EXPECT_EQ(Jobs[0].Reports, QStringList{QStringLiteral("SZALLITOLEVEL_HUN")});
  EXPECT_EQ(Jobs[0].Mode, zef::report::TReportMode::rmPrint);
  // The first number of the type 4 block: its prefix, serial 1 on five digits and the year.
  EXPECT_EQ(Jobs[0].Caption, QStringLiteral("B4-00001/%1").arg(Year));
  auto be = Module(TSzallevClass::scBevetelezes);
  NewDocument(*be);
  TypeLine(*be, Raktar1, Termek, 1, "1", "10");
  be->uds_TETELEK()->Post();
  ASSERT_TRUE(be->SzallitoLezar(shown));
  // Still the one job of the delivery note, although automatic printing is on.
  EXPECT_EQ(Jobs.size(), 1);

  // A copy of the closed note is open, current and its lines are plain lines again.
  EXPECT_TRUE(m->CopyKeszletbizonylat(false));
  const int copy = F(*m->uds_SzallitoLevel(), "SZALLITOLEVEL_ID").AsInteger();
  EXPECT_NE(copy, dest);
  EXPECT_EQ(F(*m->uds_SzallitoLevel(), "LEZARVA").AsInteger(), 0);
  // The copied lines carry no link to the order lines, so the copy does not count as another
  // delivery of them.
  EXPECT_EQ(Num(QStringLiteral("select count(*) from SZALLITOTETELEK where SZALLITOLEVEL_ID = %1 and "
                               "PSZALLITOTETEL_ID is null").arg(copy)), 3);
  EXPECT_DOUBLE_EQ(Lekotott(Termek, Raktar1), 0);
}


TEST_F(DmKeszletTest, CalculatedFieldsOfHeaderAndLines)
{
  struct Case
  {
    const char *Min, *Netto;
    int Flag; // 0: null
  };
  // The minimum is compared with the net: 999 of 1000 gives 1, and exactly 1000 already gives 2. A
  // minimum of 0.4 gives no flag at all.
  const Case cases[] = {{"0.4", "100", 0}, {"1000", "999", 1}, {"1000", "1000", 2}};
  for (const Case &c : cases) {
    const Variant flag = Tdm_KESZLET::MinRendFlag(Variant(*Currency::Parse(QString::fromLatin1(c.Min))),
                                                  *Currency::Parse(QString::fromLatin1(c.Netto)));
    EXPECT_EQ(flag.IsNull() ? 0 : flag.AsInteger(), c.Flag) << c.Min << " " << c.Netto;
  }
  auto m = Module(TSzallevClass::scSzallitolevel);
  NewDocument(*m);
  zef::TzefDataSet &h = *m->uds_SzallitoLevel();
  F(h, "KEDVEZMENY").SetAsCurrency(Currency(10));
  m->PostSzallitolevel(true);
  TypeLine(*m, Raktar1, Termek, 2, "2", "1000", "5");
  m->uds_TETELEK()->Post();
  // The header is posted again after the line, so that its calculated fields are read from the
  // stored state.
  m->PostSzallitolevel(true);
  EXPECT_EQ(Cur(h, "KEDVEZMENY_FULL"), QStringLiteral("10"));
  zef::TzefDataSet &t = *m->uds_TETELEK();
  t.First();
  // The line's 5 and the document's 10 are added, in step with the price calculation.
  EXPECT_EQ(Cur(t, "KEDVEZMENY_FULL"), QStringLiteral("15"));
  EXPECT_EQ(F(t, "MENNYISEG_ALAPFORMATED").AsString(), QStringLiteral("24 db"));
  EXPECT_EQ(Cur(t, "ELSZAR"), QStringLiteral("1000"));
}


TEST_F(DmKeszletTest, AStoredCommentReplacesOrExtendsTheDocumentsComment)
{
  Controller->ExecSQL(QStringLiteral("insert into MEGJEGYZESEK (MEGJEGYZES_ID, CEG_ID, MEGNEVEZES, MEGJEGYZES, BIZTIPUS) "
                                     "values (31, %1, 'Szállítás', 'Szállítás 3 napon belül', 2)").arg(FirmID));
  auto m = Module(TSzallevClass::scSzallitolevel);
  NewDocument(*m);
  zef::TzefDataSet &h = *m->uds_SzallitoLevel();
  // The text and its flag are emptied first, so that the stored comment meets an empty field and
  // no question is asked.
  F(h, "MEGJEGYZES").SetAsString(QString());
  F(h, "EGYEDI_CANDF").SetAsInteger(0);
  F(h, "MEGJEGYZES_ID").SetAsInteger(31);
  EXPECT_EQ(F(h, "MEGJEGYZES").AsString(), QStringLiteral("Szállítás 3 napon belül"));
  EXPECT_EQ(F(h, "EGYEDI_CANDF").AsInteger(), 1);
  // The field acts as a command: once the text is taken over it is empty again, so the same
  // comment can be chosen a second time.
  EXPECT_TRUE(F(h, "MEGJEGYZES_ID").IsNull());
  // A comment already there: "No" keeps it and adds the stored one on a new line.
  F(h, "MEGJEGYZES_ID").SetAsInteger(31);
  EXPECT_EQ(Messages.last(), QStringLiteral("A bizonylat megjegyzés mezője nem üres! Felülírja az új megjegyzéssel?"));
  // The recorder answered No, so the old text stays, followed by a line break and the stored one.
  EXPECT_EQ(F(h, "MEGJEGYZES").AsString(),
            QStringLiteral("Szállítás 3 napon belül\r\nSzállítás 3 napon belül"));
}


TEST_F(DmKeszletTest, ReverseChargeOffersOnlyHomeKeysOtherThanExport)
{
  auto m = Module(TSzallevClass::scSzallitolevel);
  NewDocument(*m);
  zef::TzefDataSet &a = *m->uds_AFAKULCS();
  // Walks the data set afresh on each call, so it shows the keys on offer at that moment; it
  // leaves the cursor at the end.
  auto keys = [&] {
    QList<int> k;
    for (a.First(); !a.Eof(); a.Next())
      k << F(a, "AFAKULCS_ID").AsInteger();
    return k;
  };
  EXPECT_TRUE(keys().contains(10));
  F(*m->uds_SzallitoLevel(), "FORDITOTTAFA").SetAsInteger(1);
  const QList<int> fad = keys();
  // Without this check an empty list would pass the rest, because the loop below would have
  // nothing to test.
  EXPECT_FALSE(fad.isEmpty());
  EXPECT_FALSE(fad.contains(10));
  for (a.First(); !a.Eof(); a.Next())
    EXPECT_EQ(F(a, "ORSZAG_ID").AsInteger(), 14);
}


TEST_F(DmKeszletTest, TheLinesStockRowFollowsItsProductAndWarehouse)
{
  // Different quantities in the two warehouses, so the figure read tells which stock row is
  // current.
  const int be = NewDoc(7);
  AddLine(be, Raktar1, Termek, "10");
  AddLine(be, Raktar2, Termek, "4");
  ASSERT_EQ(Close(be), QString());
  auto m = Module(TSzallevClass::scSzallitolevel);
  NewDocument(*m);
  zef::TzefDataSet &t = *m->uds_TETELEK();
  t.Append();
  F(t, "RAKTAR_ID").SetAsInteger(Raktar1);
  F(t, "TERMEK_ID").SetAsInteger(Termek);
  ASSERT_FALSE(m->qry_KESZLET()->IsEmpty());
  EXPECT_EQ(Cur(*m->qry_KESZLET(), "SZABAD"), QStringLiteral("10"));
  // Only the warehouse changes, so the stock row has to follow that field alone, without the
  // product being chosen again.
  F(t, "RAKTAR_ID").SetAsInteger(Raktar2);
  EXPECT_EQ(Cur(*m->qry_KESZLET(), "SZABAD"), QStringLiteral("4"));
  t.Cancel();
}

} // namespace
