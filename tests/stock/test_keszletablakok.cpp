// The stock lists and dialogs: a delivery note written and closed from its list through
// the document and line dialogs, then taken back as a customer return; the lists' command
// rules, rights and captions; deleting, copying and accepting; the PDF names; the 100 %
// rule of the document discounts; the line dialog's product and discount rules.
#include "stocktestdb.h"

#include "invoicing/invoicetestdb.h"
#include "invoicing/invoices/dm_szamla.h"
#include "invoicing/invoices/frm_szamlak.h"
#include "invoicing/invoices/frm_szamlamod.h"
#include "invoicing/invoicingmodules.h"
#include "common/dokkoltnezet.h"
#include "stock/dm_keszlet.h"
#include "stock/frm_keszlet.h"
#include "stock/frm_keszletmod_partner.h"
#include "stock/frm_keszletmod_szamla.h"
#include "stock/frm_keszlettetelmod_kedvez.h"
#include "stock/frm_keszlettetelmod_raktar.h"
#include "stock/frm_keszletwizard.h"
#include "stock/keszletkedvezmeny.h"
#include "stock/keszletlista.h"
#include "stock/stockmodules.h"

#include "common/appconfig.h"
#include "registers/money/afa.h"
#include "registers/money/dm_penznemcache.h"
#include "registers/firms/dm_ceg.h"
#include "registers/firms/frm_cegmod.h"
#include "registers/registerdbcontrols.h"
#include "support/consistencychecks.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "common/commonwindowtest.h"
#include "common/globalconfig.h"
#include "common/printerconfig.h"
#include "zef/database/zefdberror.h"
#include "zef/database/zeffield.h"
#include "reports/defaultreportfunctions.h"
#include "reports/zefreport.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefcurrencyedit.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/ui/zefuirightscontroller.h"
#include "zef/ui/zefuimodules.h"

#include <QAction>
#include <QHeaderView>
#include <QCheckBox>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using stocktest::StockDbTest;
using zef::Currency;
using zef::Variant;

namespace {

// Turns a literal into an amount by dereferencing the parse result as it comes, so the text must
// be a number Currency::Parse accepts. The callers write it with a dot for the decimals, as in
// C("60.01"), although the messages the tests compare show a comma.
Currency C(const char *AText) { return *Currency::Parse(QString::fromLatin1(AText)); }

// Keeps a picture of the window when the run asks for them (ORVENA_SCREENS).
void Kep(QWidget *AWindow, const char *AName)
{
  // With the variable unset or empty this does nothing, so an ordinary run takes no pictures.
  // Otherwise the value is used as a folder and the result of the save is not looked at, so a
  // missing folder fails no test. Showing the window is a side effect of a picture run: the window
  // stays visible for the rest of the test.
  if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
    AWindow->show();
    AWindow->grab().save(keep + u'/' + QString::fromLatin1(AName) + QStringLiteral(".png"));
  }
}

// Pins the rule table that the stock lists are driven by: the action name, three right numbers and
// the two dialog class names of eleven document kinds. A change of a right or of a dialog class in
// the rules has to be repeated here on purpose.
TEST(KeszletLista, EveryListHasItsCommandRightsAndDialogs)
{
  const struct
  {
    TSzallevClass Class;
    const char *Action;
    // The expected rights for opening the list, closing and copying. The 0 in the row of
    // scVisszaru stands for no copy right, which agrees with the next test, where Masol refuses
    // that kind even on a closed row.
    int Right, Close, Copy;
    const char *Dialog, *Item;
  } cases[] = {
      {TSzallevClass::scArajanlat, "a_KESZ_ARAJANLATOK", 320, 321, 322, "Tfrm_KESZLETMOD_SZAMLA", "Tfrm_KESZLETTETELMOD_KEDVEZ"},
      {TSzallevClass::scSzallitoiRendeles, "a_KESZ_SZALLITOIMEGRENDELESEK", 340, 341, 342, "Tfrm_KESZLETMOD_SZAMLA",
       "Tfrm_KESZLETTETELMOD_AR"},
      {TSzallevClass::scVevoiRendeles, "a_KESZ_VEVOIMEGRENDELESEK", 330, 331, 332, "Tfrm_KESZLETMOD_SZAMLA",
       "Tfrm_KESZLETTETELMOD_KEDVEZ"},
      {TSzallevClass::scSzallitolevel, "a_KESZ_SZALLITOLEVEL", 310, 311, 312, "Tfrm_KESZLETMOD_SZAMLA",
       "Tfrm_KESZLETTETELMOD_SZALLEV"},
      {TSzallevClass::scBevetelezes, "a_KESZ_BEVETELEZESEK", 301, 302, 303, "Tfrm_KeszletMod_Bevetelezes",
       "Tfrm_KESZLETTETELMOD_AR"},
      {TSzallevClass::scRaktariAtadas, "a_KESZ_RAKTARTIATADAS", 390, 391, 392, "Tfrm_KESZLETMOD", "Tfrm_KESZLETTETELMOD_RAKTAR"},
      {TSzallevClass::scSelejtezes, "a_KESZ_SELEJTEZESEK", 350, 351, 352, "Tfrm_KESZLETMOD", "Tfrm_KESZLETTETELMOD_RAKTAR"},
      {TSzallevClass::scVisszaru, "a_KESZ_VVISZARU", 380, 381, 0, "Tfrm_KESZLETMOD_SZAMLA", "Tfrm_KESZLETTETELMOD_AR"},
      {TSzallevClass::scSVisszaru, "a_KESZ_SVISSZARU", 384, 385, 386, "Tfrm_KESZLETMOD_SZAMLA", "Tfrm_KESZLETTETELMOD_AR"},
      {TSzallevClass::scEgyebTermekmozgasBe, "a_KESZ_EGYEBBE", 370, 371, 372, "Tfrm_KESZLETMOD", "Tfrm_KESZLETTETELMOD_AR"},
      {TSzallevClass::scEgyebTermekmozgasKi, "a_KESZ_EGYEBKI", 360, 361, 362, "Tfrm_KESZLETMOD", "Tfrm_KESZLETTETELMOD_AR"},
  };
  // Compares the number of rows with the rules' own list first. Without it a twelfth kind added to
  // the rules would pass unnoticed, because the loop below walks this table and not the rules.
  ASSERT_EQ(TKeszletListaSzabalyok::Listak().size(), std::size(cases));
  for (const auto &c : cases) {
    const TKeszletLista &l = TKeszletListaSzabalyok::Lista(c.Class);
    SCOPED_TRACE(l.ClassName);
    // The names are C strings, so EXPECT_STREQ is needed to compare their text; EXPECT_EQ would
    // compare the two addresses. The three rights go into one tuple so that a failure prints them
    // side by side.
    EXPECT_STREQ(l.Action, c.Action);
    EXPECT_EQ(std::make_tuple(l.Right, l.Lezaras, l.Masolas), std::make_tuple(c.Right, c.Close, c.Copy));
    EXPECT_STREQ(l.Dialog, c.Dialog);
    EXPECT_STREQ(l.TetelDialog, c.Item);
  }
  // The conversions and their rights.
  const auto &sz = TKeszletListaSzabalyok::Lista(TSzallevClass::scSzallitolevel).Konverziok;
  // An assertion and not an expectation, because the next two lines index the elements 0 and 1.
  // The order is part of the rule too: the orders test triggers Konverziok[0] of the delivery note
  // list and expects the customer order picker.
  ASSERT_EQ(sz.size(), 2u);
  EXPECT_EQ(std::make_pair(sz[0].Forras, sz[0].Right), std::make_pair(TKnowSelectorForm::ksfVevoRendeles, 313));
  EXPECT_EQ(std::make_pair(sz[1].Forras, sz[1].Right), std::make_pair(TKnowSelectorForm::ksfArajanlat, 314));
  const auto &vv = TKeszletListaSzabalyok::Lista(TSzallevClass::scVisszaru).Konverziok;
  ASSERT_EQ(vv.size(), 1u);
  EXPECT_TRUE(vv[0].Visszaru);
  EXPECT_EQ(vv[0].Right, 410);
  EXPECT_TRUE(TKeszletListaSzabalyok::Lista(TSzallevClass::scSVisszaru).Konverziok[0].Rejtett);
  // A zero again means that the list has no such right: customer orders carry no wizard right,
  // while delivery notes have 315.
  EXPECT_EQ(TKeszletListaSzabalyok::Lista(TSzallevClass::scVevoiRendeles).Varazslo, 0);
  EXPECT_EQ(TKeszletListaSzabalyok::Lista(TSzallevClass::scSzallitolevel).Varazslo, 315);
}

TEST(KeszletLista, CommandsFollowTheRow)
{
  // The four flags are, in order, a row is there, it is closed, it is deleted, it is accepted. The
  // default value is the empty list, for which the four commands below have to be off.
  const TKeszletListaSor none, open{true, false, false, false}, closed{true, true, false, false},
      accepted{true, true, false, true}, deletedClosed{true, true, true, false};
  const struct
  {
    const char *Name;
    TKeszletListaSor Sor;
    // Read column by column, the table gives the rules. Closing needs an open row, deleting a row
    // that is not yet deleted, whether open or closed. Accepting needs a closed one that is
    // neither accepted nor deleted. The wizard asks just for a closed row and so stays available
    // on a deleted one.
    bool Lezar, Torol, Elfogad, Varazslo;
  } cases[] = {
      {"none", none, false, false, false, false},
      {"open", open, true, true, false, false},
      {"closed", closed, false, true, true, true},
      {"accepted", accepted, false, true, false, true},
      {"deleted", deletedClosed, false, false, false, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(TKeszletListaSzabalyok::Lezar(c.Sor), c.Lezar);
    EXPECT_EQ(TKeszletListaSzabalyok::Torol(c.Sor), c.Torol);
    EXPECT_EQ(TKeszletListaSzabalyok::Elfogad(c.Sor), c.Elfogad);
    EXPECT_EQ(TKeszletListaSzabalyok::Varazslo(c.Sor), c.Varazslo);
  }
  // A customer return is never copied; the kinds without a partner never narrow a picker.
  EXPECT_FALSE(TKeszletListaSzabalyok::Masol(TSzallevClass::scVisszaru, closed));
  // The same closed row is used for both returns, so the differing answers can come from the
  // document kind alone: the supplier's return may be copied where the customer's may not.
  EXPECT_TRUE(TKeszletListaSzabalyok::Masol(TSzallevClass::scSVisszaru, closed));
  for (TSzallevClass k : {TSzallevClass::scRaktariAtadas, TSzallevClass::scSelejtezes,
                          TSzallevClass::scEgyebTermekmozgasBe, TSzallevClass::scEgyebTermekmozgasKi})
    EXPECT_FALSE(TKeszletListaSzabalyok::PartnerSzukites(k));
  EXPECT_TRUE(TKeszletListaSzabalyok::PartnerSzukites(TSzallevClass::scArajanlat));
}

TEST(KeszletLista, PdfNamesAndSubjectOfDeliveryNotes)
{
  // The day is handed in and not read from the clock, which keeps the expected names stable. 5
  // March 2024 has to appear as 20240305 at the end of each file name.
  const QDate nap(2024, 3, 5);
  const QString nev = QStringLiteral("szállítólevél"), nevek = QStringLiteral("Szállítólevelek");
  // One document gives the singular word and its number in brackets. From two on, the name takes
  // the plural and a count, as "(3 db)" below. The true passed to PdfNev puts the partner's name
  // in front, which also turns the capital of the plural into a small letter; with false the name
  // starts with the plural as given.
  QList<TKeszletListaSzabalyok::TPdfSor> egy{{1, 2024, QStringLiteral("SZ-0001/2024"), QStringLiteral("Alfa Kft")}};
  EXPECT_EQ(TKeszletListaSzabalyok::PdfNev(egy, nev, nevek, true, nap),
            QStringLiteral("Alfa Kft szállítólevél (SZ-0001/2024) 20240305"));
  QList<TKeszletListaSzabalyok::TPdfSor> harom{{3, 2024, QStringLiteral("sz-0003/2024"), QStringLiteral("Alfa Kft")},
                                               {1, 2023, QStringLiteral("SZ-0009/2023"), QStringLiteral("Alfa Kft")},
                                               {2, 2024, QStringLiteral("SZ-0002/2024"), QStringLiteral("Alfa Kft")}};
  // Sorts the list in place, and the expectations after it depend on that. The rows go in with the
  // keys 3, 1, 2 and come out as 1, 2, 3: the 2023 document goes first in spite of its higher
  // number 0009, then 0002 and 0003 of 2024. The subject further down lists the numbers in this
  // order.
  TKeszletListaSzabalyok::PdfRendez(harom);
  EXPECT_EQ(harom[0].SZALLITOLEVEL_ID, 1); // by year, then by number ignoring case
  EXPECT_EQ(harom[1].SZALLITOLEVEL_ID, 2);
  EXPECT_EQ(TKeszletListaSzabalyok::PdfNev(harom, nev, nevek, true, nap),
            QStringLiteral("Alfa Kft szállítólevelek (3 db) 20240305"));
  EXPECT_EQ(TKeszletListaSzabalyok::PdfNev(harom, nev, nevek, false, nap), QStringLiteral("Szállítólevelek (3 db) 20240305"));
  EXPECT_EQ(TKeszletListaSzabalyok::PdfTargy(harom, nev, nevek),
            QStringLiteral("SZ-0009/2023, SZ-0002/2024, sz-0003/2024 Szállítólevelek"));
  EXPECT_EQ(TKeszletListaSzabalyok::PdfTargy(egy, nev, nevek), QStringLiteral("SZ-0001/2024 szállítólevél"));
}

TEST(KeszletLista, OrderStatusColumnsShowTheirImages)
{
  const struct
  {
    // The image number depends on the column as well as on the value. In the two status columns an
    // empty value counts as 0 and has an image of its own. In MINRENDFLAG an empty value and 0
    // both give -1, no image, and the values 1 and 2 map crosswise to the images 4 and 3. A column
    // without images, such as NEV, gives -1 for any value tried here.
    const char *Mezo;
    Variant Ertek;
    int Kep;
  } cases[] = {
      {"SZALLITVA_STATUS", Variant::Null(), 0}, {"SZALLITVA_STATUS", Variant(1), 1}, {"SZALLITVA_STATUS", Variant(2), 2},
      {"SZAMLA_STATUS", Variant::Null(), 0},    {"SZAMLA_STATUS", Variant(1), 1},    {"SZAMLA_STATUS", Variant(2), 2},
      {"MINRENDFLAG", Variant::Null(), -1},     {"MINRENDFLAG", Variant(1), 4},      {"MINRENDFLAG", Variant(2), 3},
      {"MINRENDFLAG", Variant(0), -1},          {"NEV", Variant(1), -1},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TKeszletListaSzabalyok::StatuszKep(QString::fromLatin1(c.Mezo), c.Ertek), c.Kep) << c.Mezo;
  // Five distinct drawn images.
  QList<QImage> kepek;
  // Renders each icon at 16 by 16 pixels and compares it with those before it, ten pairs in all,
  // so two statuses cannot end up looking alike. The check for a null icon stops the test first,
  // since the comparison needs a drawn picture at each index.
  for (int i = 0; i < 5; ++i) {
    const QIcon ikon = TKeszletListaSzabalyok::StatuszKepe(i);
    ASSERT_FALSE(ikon.isNull()) << i;
    kepek << ikon.pixmap(16, 16).toImage();
    for (int j = 0; j < i; ++j)
      EXPECT_NE(kepek[i], kepek[j]) << i << ' ' << j;
  }
  // The index just past the last image gives a null icon, so a caller with a number out of range
  // draws nothing.
  EXPECT_TRUE(TKeszletListaSzabalyok::StatuszKepe(5).isNull());
}

TEST(KeszletKedvezmeny, TheDiscountsStayWithinOneHundredPercent)
{
  // Row A is ticked with 40 %, row B is not with 30 %. The 1 passed to ValasztasHiba below is a
  // position counted from zero and so means B: the 70 % in the message is 40 + 30, which ticking A
  // could not give. The rows are asked about as they would be after the tick, without being
  // changed.
  QList<TKeszletKedvezmeny::TSor> sorok{{1, QStringLiteral("A"), C("40"), true}, {2, QStringLiteral("B"), C("30"), false}};
  // 40 % ticked, 35 % of other discounts: 30 % more is 105 summed, 93 compounded (58 + 35).
  const QString hiba = TKeszletKedvezmeny::ValasztasHiba(sorok, 1, false, C("35"));
  EXPECT_EQ(hiba, QStringLiteral("Nem választható ki a kedvezmény!\r\n\r\n70% összesített kedvezménnyel és a(z) 35% egyéb "
                                 "kedvezménnyel meghaladjuk az adható 100%-ot!"));
  // The same tick in the step-wise calculation. 40 % and then 30 % of the rest leave 0.6 x 0.7 =
  // 0.42 of the price, a discount of 58 %, and 58 + 35 = 93 stays under the limit.
  EXPECT_TRUE(TKeszletKedvezmeny::ValasztasHiba(sorok, 1, true, C("35")).isEmpty());
  // The tick is set by hand here because ValasztasHiba merely judges it. From now on both rows
  // count, and the footer shows 58 % or 70 % depending on the way of calculation.
  sorok[1].Valasztott = true;
  EXPECT_EQ(TKeszletKedvezmeny::Osszesen(sorok, true), C("58"));
  EXPECT_EQ(TKeszletKedvezmeny::Lablec(sorok, true), QStringLiteral("Diszkont kedvezmény: 58%"));
  EXPECT_EQ(TKeszletKedvezmeny::Lablec(sorok, false), QStringLiteral("Összesített kedvezmény: 70%"));
  // Switching the step-wise calculation off: 70 + 35 is over.
  EXPECT_FALSE(TKeszletKedvezmeny::DiszkontKiHiba(sorok, C("35")).isEmpty());
  // 70 summed plus 30 of other discounts is exactly 100, the highest value that may pass. With 35
  // in the line above it would be 105.
  EXPECT_TRUE(TKeszletKedvezmeny::DiszkontKiHiba(sorok, C("30")).isEmpty());
  // Exactly 100 % is allowed, 100.01 % is not.
  EXPECT_TRUE(TKeszletKedvezmeny::KedvezmenyHiba(C("60"), C("40")).isEmpty());
  // The message also names what is still free: 100 - 40 = 60 here, and 100 - 97 = 3 for the
  // payment method below. The whole text is compared, so the decimal comma and the line breaks are
  // part of the expectation.
  EXPECT_EQ(TKeszletKedvezmeny::KedvezmenyHiba(C("60.01"), C("40")),
            QStringLiteral("A kedvezmény mértéke nem megfelelő!\r\n\r\n60,01% kedvezménnyel meghaladjuk az összesen adható "
                           "100%-ot!\r\nMaximálisan már csak 60% kedvezmény adható!"));
  EXPECT_EQ(TKeszletKedvezmeny::FizmodHiba(C("5"), C("97")),
            QStringLiteral("A fizetési mód kedvezménye nem adható meg!\r\n\r\n5% fizetési mód kedvezménnyel meghaladjuk az "
                           "összesen adható 100%-ot!\r\nMaximálisan már csak 3% kedvezmény adható!"));
}

TEST(KeszletTetelDialog, QuantityKeepsFourDecimalsAndThePriceListDigest)
{
  // The fifth decimal is cut off and not rounded: 1,23456 would round to 1,2346 but has to become
  // 1,2345. The separator is left as typed, comma or dot, and a text without one comes back
  // unchanged.
  EXPECT_EQ(Tfrm_KESZLETTETELMOD_RAKTAR::CutDecimals(QStringLiteral("1,23456")), QStringLiteral("1,2345"));
  EXPECT_EQ(Tfrm_KESZLETTETELMOD_RAKTAR::CutDecimals(QStringLiteral("12.5")), QStringLiteral("12.5"));
  EXPECT_EQ(Tfrm_KESZLETTETELMOD_RAKTAR::CutDecimals(QStringLiteral("7")), QStringLiteral("7"));
  QList<Tdm_KESZLET::TTermekAr> arak{{0, QStringLiteral("Alap"), C("100")}, {1, QStringLiteral("Akció"), C("90")}};
  // The digest stands for the whole price list in one comparable text of 32 characters, the length
  // of an MD5 sum in hexadecimal. It has to change both when a row drops out and when a single
  // price moves from 90 to 80, because a missed change would leave the user with outdated prices.
  const QString md5 = Tfrm_KESZLETTETELMOD_KEDVEZ::ArlistaMD5(arak);
  EXPECT_EQ(md5.size(), 32);
  EXPECT_NE(md5, Tfrm_KESZLETTETELMOD_KEDVEZ::ArlistaMD5(arak.mid(0, 1)));
  arak[1].Ar = C("80");
  EXPECT_NE(md5, Tfrm_KESZLETTETELMOD_KEDVEZ::ArlistaMD5(arak));
  // What is left under the 100 % limit beside another 30 %.
  EXPECT_EQ(Tfrm_KESZLETTETELMOD_KEDVEZ::MaxKedvezmeny(C("30")), C("70"));
}

// The selectable prices' notice comes only when the same product's list changed while the
// dialog was open, never because a product was chosen.
TEST(KeszletTetelDialog, ThePriceListNoticeComesOnlyWhenTheSameProductsListChanged)
{
  // Three lists to play with: two prices, the same two with the second lowered from 90 to 80, and
  // the first price alone. The steps below combine them with a product number, where 0 stands for
  // no product.
  const QList<Tdm_KESZLET::TTermekAr> ket{{0, QStringLiteral("Alap"), C("100")}, {1, QStringLiteral("Akció"), C("90")}};
  QList<Tdm_KESZLET::TTermekAr> masik = ket;
  masik[1].Ar = C("80");
  const QList<Tdm_KESZLET::TTermekAr> egy = ket.mid(0, 1);
  struct
  {
    int Termek;
    QList<Tdm_KESZLET::TTermekAr> Arak;
    // The expected answer of each step rests on the step before it, so the rows cannot be
    // reordered or left out. Step four changes product and list together and must stay silent.
    // Step five has a single price, so nothing is said, yet its list is remembered: step six
    // returns to two prices for the same product and counts as a change.
    bool Notice;
  } steps[] = {
      {1, ket, false},   // a product with two prices chosen: no notice
      {1, ket, false},   // the same list again (quantity changed, nothing else)
      {1, masik, true},  // its list changed meanwhile
      {2, ket, false},   // another product with another list
      {2, egy, false},   // one price only
      {2, ket, true},    // from one price to two: a change of its list
      {2, masik, true},
      {0, masik, false}, // no product
  };
  // One dialog object goes through the whole table, because ArlistaValtozott compares with the
  // product and list of its previous call. A new dialog per step would have nothing to compare
  // with.
  Tfrm_KESZLETTETELMOD_KEDVEZ d;
  int i = 0;
  for (const auto &s : steps) {
    SCOPED_TRACE(i++);
    // Product 0 is passed as a null value, the state of a line before a product is chosen.
    EXPECT_EQ(d.ArlistaValtozott(s.Termek ? Variant(s.Termek) : Variant::Null(), s.Arak), s.Notice);
  }
}

// ---- the windows on the database -----------------------------------------------------------

class KeszletAblakTest : public StockDbTest
{
protected:
  orvena::test::TestWindowConfig WindowConfig;
  // Made in SetUp once the base class has its controller, and released in TearDown before the base
  // class takes that controller away. Keep this order when adding members that use the database.
  std::unique_ptr<invoicingtest::TScopedDataCommon> Common;
  // Collects the texts of messages and of questions alike, in the order they came. A test that
  // counts entries has to count the question too, and one that looks at a single step clears the
  // list before it.
  QStringList Messages;
  // The answers to the coming questions, taken from the front. With the list empty a question is
  // answered with no, so a command that asks something the test did not foresee is turned down.
  // Assigning the list also drops answers left over from an earlier step.
  QList<bool> Answers;
  // Print jobs land here instead of at the real report manager, so tests can look at their mode
  // and number.
  QList<TKeszletPrintJob> Jobs;
  // The two hooks replaced in SetUp are static and outlive a single test. Their former values are
  // kept here and put back in TearDown.
  std::function<void(const TKeszletPrintJob &)> FOldManager;
  std::function<Variant(const Variant &)> FOldTermek;

  void SetUp() override
  {
    // The base class goes first, since it provides the controller, parameters, store and the keys
    // used below. The configuration singletons follow, then the extra rows in the database, and
    // last the module registration and the hooks. Windows are created by the tests after all this,
    // so they find the whole environment in place.
    StockDbTest::SetUp();
    Common = std::make_unique<invoicingtest::TScopedDataCommon>(Controller.get(), &Params, &Store);
    Params.Parameters().Add(QStringLiteral("CURRENT_TELEPHELY_ID"), Variant(TelephelyID));
    Params.Parameters().Add(QStringLiteral("CURRENT_YEAR"), Variant(Year));
    TFirmConfig &firm = TFirmConfig::Instance();
    firm.CurrentTelephelyID = TelephelyID;
    firm.CurrentTHKozpont = true;
    firm.FDefaultSzallevFIZMOD_ID = -1;
    firm.CurrentFirmWareHouseID = Variant(Raktar1);
    firm.CurrentFirmWareHouseTelephelyID = Variant(TelephelyID);
    // The singletons live as long as the test program, so an earlier test may already have made
    // this object. It is created when missing, while the setting itself is written each time. The
    // two printer configurations below follow the same pattern.
    if (!firm.FinancialDocConfig)
      firm.FinancialDocConfig = std::make_unique<TFinancialDocConfig>();
    firm.FinancialDocConfig->ConvertCopyDate = TBizConvert::bcNo;
    TAppconfig::Instance().CurrentUserID = 42;
    TAppconfig::Instance().AutoSelectProduct = false;
    TGlobalConfig &g = TGlobalConfig::Instance();
    if (!g.DeliveryPrinterConfig)
      g.DeliveryPrinterConfig = std::make_unique<TDeliveryPrinterConfig>();
    g.DeliveryPrinterConfig->DeliveryAutoPrint = false;
    g.DeliveryPrinterConfig->Language1 = 1;
    g.DeliveryPrinterConfig->Language2 = 0;
    TAppconfig &app = TAppconfig::Instance();
    if (!app.DeliveryPrinterConfig)
      app.DeliveryPrinterConfig = std::make_unique<TUserDeliveryPrinterConfig>();
    app.DeliveryPrinterConfig->PrinterOverride = false;
    // This statement works whether or not the language row exists already, where a plain insert
    // would fail on a duplicate key.
    Exec("update or insert into NYELVEK (NYELV_ID, MEGNEVEZES, CID) values (1, 'Magyar', 1038) matching (NYELV_ID)");
    // Gives partner 900 an address with the key 901. The invoice test relies on it: it expects 901
    // as the address of the invoice made from this partner's note.
    Exec("insert into PCIMEK (PCIM_ID, PARTNER_ID, IRSZAM, HELYSEG, UTCA, CIMTIPUS_ID) values (901, 900, '1011', "
         "'Budapest', 'Fő utca', 5)");
    Exec("update TELEPHELYEK set KOZPONT = 1 where TELEPHELY_ID = (select min(TELEPHELY_ID) from TELEPHELYEK)");
    // Registers the stock windows under their class names. The wizard test at the end of the file
    // finds the lists through that registration.
    TStockModules::Install();
    FOldManager = Tdm_KESZLET::ReportManager();
    // From here on a print request just adds its job to Jobs. The function captures the fixture,
    // which is why TearDown has to replace it again.
    Tdm_KESZLET::ReportManager() = [this](const TKeszletPrintJob &AJob) { Jobs << AJob; };
    FOldTermek = Tfrm_KESZLETTETELMOD_RAKTAR::TermekValasztas();
    // Stands in for the product picker and hands back the test product whatever it is called with,
    // so no picker window has to be driven.
    Tfrm_KESZLETTETELMOD_RAKTAR::TermekValasztas() = [this](const Variant &) { return Variant(Termek); };
  }
  void TearDown() override
  {
    // Both hooks hold a pointer to this fixture. Left in place they would point at a destroyed
    // object when the next test prints or picks a product, so they go first, followed by the data
    // and then the base class.
    Tdm_KESZLET::ReportManager() = FOldManager;
    Tfrm_KESZLETTETELMOD_RAKTAR::TermekValasztas() = FOldTermek;
    Common.reset();
    StockDbTest::TearDown();
  }
  template <class W>
  std::unique_ptr<W> Window()
  {
    // Makes a window the usual way and then redirects its messages and questions to the fixture.
    // The redirection belongs to this one window object. Dialogs that ask through a message box of
    // their own are answered separately with AnswerNextMessage.
    std::unique_ptr<W> w = zef::ZefuiCreateForm<W>();
    w->Message = [this](const QString &AText) { Messages << AText; };
    w->Confirm = [this](const QString &AText) {
      // The question is recorded before it is answered, so a test can prove both that it was asked
      // and, by an empty list, that it was not.
      Messages << AText;
      return Answers.isEmpty() ? false : Answers.takeFirst();
    };
    return w;
  }
  static zef::TzefField &F(zef::TzefDataSet &ADS, const char *AName) { return ADS.FieldByName(QString::fromLatin1(AName)); }
  // The firm currency with two register decimals and a currency XTS (90) of three, read by a
  // currency cache of the test's own; the guard frees the cache.
  [[nodiscard]] auto KetPenznem()
  {
    // Both rows are written before the cache is set, so whatever the cache reads already holds the
    // two currencies with their differing decimals.
    Exec("update PENZNEMEK set TORZSTIZEDES = 2 where PENZNEM_ID = 1");
    Exec("insert into PENZNEMEK (PENZNEM_ID, DEVIZANEM, PENZEGYSEG_NEVE, VALTOEGYSEG, TETELTIZEDES, TORZSTIZEDES, "
         "FOKONYVTIZEDES) values (90, 'XTS', 'teszt', 0, 3, 3, 3)");
    Tdm_PENZNEMCACHE::SetCache(std::make_unique<Tdm_PENZNEMCACHE>(Controller.get(), &Params, nullptr));
    // The caller has to keep the returned guard in a named variable; dropped, it would free the
    // cache at once. Declared as the first local of a test it is destroyed last, after the window
    // that may still format amounts.
    return qScopeGuard([] { Tdm_PENZNEMCACHE::FreeCache(); });
  }
  // A text with "_" standing for the thousands separator, a no-break space.
  static QString N(const char *AText) { return QString::fromUtf8(AText).replace(u'_', QChar(0x00A0)); }
  // An open delivery note in the currency with one line of the product, its payable the
  // line's gross; its key.
  int NoteIn(int APenznem, const char *AMennyiseg, const char *AAr)
  {
    // Document type 4 is the delivery note throughout these tests; the other numbers used are 6
    // for customer orders, 7 for receipts, 11 for transfers, 12 for quotes and 16 for customer
    // returns.
    const int doc = NewDoc(4);
    AddLine(doc, Raktar1, Termek, AMennyiseg, AAr);
    // Runs after AddLine because the payable is summed from the line's gross, which has to be in
    // the table by then. Currency 1 gets the rate 1, another one the rate 400. No dialog is
    // involved, so the list later shows exactly what was stored.
    Controller->ExecSQL(QStringLiteral("update SZALLITOLEVELEK S set PENZNEM_ID = %1, ARFOLYAM = %2, FIZETENDO = (select "
                                       "sum(BRUTTO) from SZALLITOTETELEK T where T.SZALLITOLEVEL_ID = S.SZALLITOLEVEL_ID) "
                                       "where SZALLITOLEVEL_ID = %3")
                            .arg(APenznem).arg(APenznem == 1 ? 1 : 400).arg(doc));
    return doc;
  }
  QString Str(const QString &ASQL) { return Value(ASQL.toUtf8().constData()).AsString(); }
  // A delivery note of three T-1 from the first warehouse written and closed from its list
  // through the document and line dialogs, by keys; its key.
  int WriteAndCloseNote(Tfrm_SZALLITOLEVELEK &AList, QString &ATitle, QString &AItemTitle)
  {
    // Drives two nested modal dialogs. A handler has to be registered before the action that opens
    // its dialog, because that action does not return while the dialog is open. So the outer
    // handler is set before the insert is triggered, and the inner one before the new line button
    // is clicked. An assertion inside a handler leaves just that handler, so the callers check the
    // result in the database as well.
    Tdm_KESZLET *dm = AList.DataModule();
    // One yes is enough for the question at closing. The question of the line dialog comes from a
    // message box and does not use up an answer from this list.
    Answers = {true}; // "Valóban lezárja?"
    orvena::test::onModal([&](QDialog *ADialog) {
      auto *d = qobject_cast<Tfrm_KESZLETMOD_SZAMLA *>(ADialog);
      ASSERT_TRUE(d);
      ATitle = d->windowTitle();
      // The partner is set through the data set the dialog shows, not by operating its combo box.
      // This part of the input is not what the test is about.
      F(*dm->uds_SzallitoLevel(), "PARTNER_ID").SetAsInteger(PartnerID);
      // The line: warehouse, the article number typed and Enter, the quantity typed.
      orvena::test::onModal([&](QDialog *AItem) {
        auto *t = qobject_cast<Tfrm_KESZLETTETELMOD_RAKTAR *>(AItem);
        ASSERT_TRUE(t);
        AItemTitle = t->windowTitle();
        F(*dm->uds_TETELEK(), "RAKTAR_ID").SetAsInteger(Raktar1);
        t->be_CIKKSZAM->setFocus();
        QTest::keyClicks(t->be_CIKKSZAM, QStringLiteral("T-1"));
        QTest::keyClick(t->be_CIKKSZAM, Qt::Key_Return);
        // Selecting the content first makes the typed 3 replace the quantity that is there;
        // otherwise the digit would be added to it. The Tab afterwards leaves the field the way a
        // user does before pressing the button.
        t->spe_MENNYISEG->selectAll();
        QTest::keyClicks(t->spe_MENNYISEG, QStringLiteral("3"));
        QTest::keyClick(t->spe_MENNYISEG, Qt::Key_Tab);
        Kep(t, "keszlet-tetel-szallitolevel");
        // Has to be set up before the click, since the message box blocks inside it.
        orvena::test::AnswerNextMessage(QStringLiteral("Yes")); // "Valóban rögzíti az adatokat?"
        t->btn_OK->click();
      });
      d->btn_TETELUJ->click();
      Kep(d, "keszlet-szallitolevel-dialogus");
      // The key is sent to the date field, not to a button, to show that the shortcut works
      // wherever the focus is. It closes the document and ends the dialog, after which the trigger
      // below returns.
      QTest::keyClick(d->de_SZ_KELTE, Qt::Key_F10); // "Lezár" anywhere in the dialog
    });
    AList.a_DB_INSERT->trigger();
    // The note just written has the highest key of its type, because the keys rise with each new
    // document and the test creates no other in between.
    return Value("select max(SZALLITOLEVEL_ID) from SZALLITOLEVELEK where BIZONYLATTIPUS_ID = 4").AsInteger();
  }
};

// A long list of delivery notes opens on its first block, newest first as its statement
// reads them, and reads the rest behind it.
TEST_F(KeszletAblakTest, ALongListOpensOnItsFirstBlockNewestFirst)
{
  // Large enough for the list to leave rows unread when it opens; the test asserts this itself
  // before it waits for the rest.
  constexpr int kNotes = 400;
  // Writes the notes in one block on the server, much quicker than 400 separate calls. The
  // terminator is changed because the block itself contains semicolons. The dates are spread out
  // of key order: note 1 falls 37 days after 1 January 2024, note 10 on day 370 mod 365 = 5. With
  // 365 possible days and 400 notes, 35 dates occur twice.
  Controller->ExecScriptSQL(
      QStringLiteral("set term ^ ;\nexecute block as declare i integer = 0; begin\n"
                     "while (i < %1) do begin\n"
                     "  insert into SZALLITOLEVELEK (SZALLITOLEVEL_ID, CEG_ID, EV, IRANY, BIZONYLATTIPUS_ID, TELEPHELY_ID, "
                     "PARTNER_ID, SZ_KELTE, USER_ID, SZALLITOSZAM) values (gen_id(GEN_SZALLITOLEVEL_ID, 1), %2, %3, -1, 4, %4, "
                     "900, dateadd(mod(:i * 37, 365) day to date '2024-01-01'), 1, 'SZ-' || :i);\n"
                     "  i = i + 1;\nend\nend^\nset term ; ^\n")
          .arg(kNotes).arg(FirmID).arg(Year).arg(TelephelyID),
      nullptr, true);
  auto w = Window<Tfrm_SZALLITOLEVELEK>();
  w->resize(1000, 700);
  w->show();
  zef::TzefDataSet &ds = *w->DataModule()->uds_SzallitoLevel();
  // Checked before the test lets the event loop run, as the remaining rows arrive behind the
  // opening. The wait two lines below runs that loop, for at most a minute.
  ASSERT_TRUE(ds.FetchPending()) << "the list read every row when it opened";
  EXPECT_LT(ds.FetchedCount(), kNotes);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ds.FetchPending(); }, 60000));
  ASSERT_EQ(ds.FetchedCount(), kNotes);
  Kep(w.get(), "keszlet-szallitolevelek-hosszu");
  // As the grid shows them: by issue date, the newest first, and no column marked as the
  // sort.
  zef::TzefGrid &g = *w->gr_DBCLIENT;
  // Qt gives -1 for a header without a sorted column. The order comes from the statement, so no
  // header may claim it as the user's choice.
  EXPECT_EQ(g.View()->horizontalHeader()->sortIndicatorSection(), -1);
  const int kelte = ds.FieldByName(QStringLiteral("SZ_KELTE")).Index();
  // Goes through the model's DataIndex to turn a grid row into a data set row, so it is the
  // displayed order that gets compared. The comparison allows equal neighbours because some dates
  // occur twice.
  for (int r = 1; r < ds.FetchedCount(); ++r)
    ASSERT_GE(ds.ViewValue(g.Model()->DataIndex(r - 1), kelte).AsDateTime().Value(),
              ds.ViewValue(g.Model()->DataIndex(r), kelte).AsDateTime().Value())
        << "row " << r;
}

TEST_F(KeszletAblakTest, ADeliveryNoteIsWrittenAndClosedThroughItsDialogsAndTakenBackAsAReturn)
{
  // Follows one note through its life: written and closed with three pieces, then picked as the
  // source of a customer return. The same database rows are looked at after each stage, so the
  // second half depends on the first.
  auto w = Window<Tfrm_SZALLITOLEVELEK>();
  Tdm_KESZLET *dm = w->DataModule();
  ASSERT_TRUE(dm);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Szállítólevelek"));
  // No row: the partner's PDF action names no placeholder.
  w->UpdateActions();
  EXPECT_EQ(w->a_Items_SaveToPDF_ActualPartner->text(), QStringLiteral("Nyomtatási képek PDF fájlba - a partner elemeit"));
  QString title, itemTitle;
  const int id = WriteAndCloseNote(*w, title, itemTitle);
  EXPECT_TRUE(title.startsWith(QStringLiteral("Szállítólevél adatainak megadása"))) << title.toStdString();
  EXPECT_TRUE(itemTitle.startsWith(QStringLiteral("Tétel adatainak megadása"))) << itemTitle.toStdString();
  EXPECT_TRUE(Messages.contains(QStringLiteral("Valóban lezárja?"))) << Messages.join(u'|').toStdString();
  EXPECT_EQ(Str(QStringLiteral("select LEZARVA || '|' || PARTNER_ID || '|' || iif(SZALLITOSZAM > '', 'szám', '') "
                               "from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(id)),
            QStringLiteral("1|900|szám"));
  EXPECT_EQ(Str(QStringLiteral("select T.CIKKSZAM || '|' || cast(T.MENNYISEG as integer) from SZALLITOTETELEK T where "
                               "T.SZALLITOLEVEL_ID = %1").arg(id)),
            QStringLiteral("T-1|3"));
  // The note moved the stock out of the warehouse.
  EXPECT_EQ(Szabad(Termek, Raktar1), -3.0);
  // Closed: no more closing, the copy is offered.
  dm->uds_SzallitoLevel()->Locate(QStringLiteral("SZALLITOLEVEL_ID"), Variant(id));
  w->UpdateActions();
  EXPECT_EQ(w->a_Items_SaveToPDF_ActualPartner->text(),
            QStringLiteral("Nyomtatási képek PDF fájlba - %1 elemeit").arg(Str(QStringLiteral("select NEV from PARTNEREK where PARTNER_ID = 900"))));
  EXPECT_FALSE(w->a_CLOSE->isEnabled());
  EXPECT_TRUE(w->a_PRINT->isEnabled());
  w->resize(1100, 600);
  Kep(w.get(), "keszlet-szallitolevelek");

  // The customer return's insert makes the return from the picked note, never a blank one.
  auto v = Window<Tfrm_VVISSZARU>();
  // Replaces the picker window. The filter variables are looked at inside the function because
  // they hold their values just while the picker runs; after the insert they are checked to be
  // reset.
  v->Valasztas = [&](TKnowSelectorForm AForm, QList<int> &AKeys) {
    EXPECT_EQ(AForm, TKnowSelectorForm::ksfSzallitoLevel);
    EXPECT_TRUE(NextFilter_LezartBizonylatok); // the picker lists closed notes
    EXPECT_FALSE(NextFilter_Felhasznalhato);   // a return takes any of them
    AKeys = {id};
    return true;
  };
  // Registered before the insert, because the return is created and then opened for editing within
  // that one call. The button puts it aside unclosed, hence the 0 for LEZARVA below.
  orvena::test::onModal([&](QDialog *ADialog) {
    auto *d = qobject_cast<Tfrm_KESZLETMOD_SZAMLA *>(ADialog);
    ASSERT_TRUE(d);
    title = d->windowTitle();
    d->btn_OK->click(); // "Félretesz"
  });
  Messages.clear();
  v->a_DB_INSERT->trigger();
  EXPECT_TRUE(title.startsWith(QStringLiteral("Vevői visszáru adatainak megadása"))) << Messages.join(u'|').toStdString();
  EXPECT_FALSE(NextFilter_LezartBizonylatok); // reset after the picker
  // Joined with its lines, the one return must give exactly one row: one line, not closed, with
  // the quantity 3 taken over from the note.
  EXPECT_EQ(Str(QStringLiteral("select count(*) || '|' || max(S.LEZARVA) || '|' || max(cast(T.MENNYISEG as integer)) "
                               "from SZALLITOLEVELEK S join SZALLITOTETELEK T on T.SZALLITOLEVEL_ID = S.SZALLITOLEVEL_ID "
                               "where S.BIZONYLATTIPUS_ID = 16")),
            QStringLiteral("1|0|3"));
  v->UpdateActions();
  EXPECT_FALSE(v->a_COPY->isEnabled()); // a return is never copied
}

// A closed note's line changed in its collection codes is saved by the dialog's "Bezár".
TEST_F(KeszletAblakTest, AClosedNotesChangedCollectionCodesAreSavedThroughItsDialog)
{
  auto w = Window<Tfrm_SZALLITOLEVELEK>();
  Tdm_KESZLET *dm = w->DataModule();
  QString title, itemTitle;
  const int id = WriteAndCloseNote(*w, title, itemTitle);
  ASSERT_TRUE(dm->uds_SzallitoLevel()->Locate(QStringLiteral("SZALLITOLEVEL_ID"), Variant(id)));
  Messages.clear();
  QString caption;
  // Changes the line through the data set and raises Modified by hand, which replaces a trip
  // through the line dialog. The value is posted to the data set at this point, and the dialog's
  // button has to bring it into the database.
  orvena::test::onModal([&](QDialog *ADialog) {
    auto *d = qobject_cast<Tfrm_KESZLETMOD_SZAMLA *>(ADialog);
    ASSERT_TRUE(d);
    caption = d->btn_OK->text();
    zef::TzefDataSet &t = *dm->uds_TETELEK();
    t.First();
    t.Edit();
    F(t, "GYKOD_KOLTSEGHELY_ID").SetAsInteger(5);
    t.Post();
    dm->Modified = true; // as the line dialog leaves it
    d->btn_OK->click();
  });
  w->a_DB_EDIT->trigger();
  EXPECT_EQ(caption, QStringLiteral("Bezár"));
  // Saving these codes on a closed note needs no question, and a refusal would show up here as
  // well.
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
  EXPECT_EQ(Str(QStringLiteral("select GYKOD_KOLTSEGHELY_ID from SZALLITOTETELEK where SZALLITOLEVEL_ID = %1").arg(id)),
            QStringLiteral("5"));
  // The change must be logged exactly once for this field, so neither a missing entry nor a second
  // save of the same value gets through.
  EXPECT_EQ(Str(QStringLiteral("select count(*) from SZALLITOTETEL_NAPLO N join SZALLITOTETELEK T on "
                               "T.SZALLITOTETEL_ID = N.SZALLITOTETEL_ID where T.SZALLITOLEVEL_ID = %1 and N.MEZO = "
                               "'GYKOD_KOLTSEGHELY_ID'").arg(id)),
            QStringLiteral("1"));
  // Firebird keeps a USER_SESSION variable with the connection, so the count is still there to be
  // read after the save has ended. It has to show one update for the one changed line.
  EXPECT_EQ(Str(QStringLiteral("select rdb$get_context('USER_SESSION', 'MODIFYUPDATECOUNT') from RDB$DATABASE")),
            QStringLiteral("1"));
  // The flag has to be lowered by the save, or the data module would go on reporting a change that
  // is already stored.
  EXPECT_FALSE(dm->Modified);
}

TEST_F(KeszletAblakTest, AClosedDeliveryNoteBecomesAnInvoiceThroughTheInvoiceList)
{
  auto w = Window<Tfrm_SZALLITOLEVELEK>();
  QString title, itemTitle;
  const int note = WriteAndCloseNote(*w, title, itemTitle);
  ASSERT_EQ(Value(QStringLiteral("select LEZARVA from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(note)
                      .toUtf8().constData()).AsInteger(), 1);
  // The line's key is fetched now because the invoice line has to refer back to it, which is
  // checked further down.
  const int line = Value(QStringLiteral("select SZALLITOTETEL_ID from SZALLITOTETELEK where SZALLITOLEVEL_ID = %1")
                             .arg(note).toUtf8().constData()).AsInteger();
  AddBlock(1, QStringLiteral("SZ"));
  TInvoicingModules::Install();
  auto s = zef::ZefuiCreateForm<Tfrm_SZAMLAK>();
  s->Message = [this](const QString &AText) { Messages << AText; };
  // Answers by the text of the question and not from the Answers list: leaving the invoice dialog
  // is agreed to, anything else is declined. The texts still go to Messages.
  s->Confirm = [this](const QString &AText) {
    Messages << AText;
    return AText.startsWith(QStringLiteral("Valóban kilép rögzítés nélkül?")); // leaving the dialog
  };
  // Filled inside the picker function, since the filters are reset once it is done. The expected
  // values are closed notes, still usable notes, and no filter on accepted quotes.
  QList<bool> szurok;
  s->BizonylatValasztas = [&](TKnowSelectorForm AForm, QList<int> &AKeys) {
    EXPECT_EQ(AForm, TKnowSelectorForm::ksfSzallitoLevel);
    // The note list opened as the picker would show closed notes with something to invoice.
    szurok = {NextFilter_LezartBizonylatok, NextFilter_Felhasznalhato, NextFilter_ArajanlatElfogadva};
    AKeys = {note};
    return true;
  };
  QString opened;
  // The title is stored just when the dialog really is the invoice dialog, so an unexpected window
  // leaves it empty and fails the check below. In either case the dialog is rejected, so the test
  // does not hang.
  orvena::test::onModal([&](QDialog *ADialog) {
    if (auto *d = qobject_cast<Tfrm_SZAMLAMOD *>(ADialog)) {
      opened = d->windowTitle();
      d->resize(1100, 750);
      Kep(d, "szamla-szallitolevelbol");
    }
    ADialog->reject();
    orvena::test::closeIfStillOpen(ADialog);
  });
  Messages.clear();
  s->a_SZAMLAFROMSZALLITO->trigger();
  EXPECT_EQ(szurok, (QList<bool>{true, true, false}));
  EXPECT_FALSE(NextFilter_LezartBizonylatok); // the picker's filters do not outlive it
  EXPECT_FALSE(opened.isEmpty()) << Messages.join(u'|').toStdString();
  // The dialog was left without saving, yet the invoice is in the table: the conversion writes it
  // before the dialog opens.
  const int szamla = Value("select max(SZAMLA_ID) from SZAMLAK").AsInteger();
  // Direction -1, group 1, not closed, the note's partner 900 with the address 901 from SetUp, and
  // a net of 300, which is three pieces at 100.
  EXPECT_EQ(Str(QStringLiteral("select IRANY || '|' || SZAMLACSOPORT_ID || '|' || LEZARVA || '|' || PARTNER_ID || '|' "
                               "|| PCIM_ID || '|' || NETTO from SZAMLAK where SZAMLA_ID = %1").arg(szamla)),
            QStringLiteral("-1|1|0|900|901|300.0000"));
  // The invoice line keeps the link to its source: the key of the note's line, the quantity taken
  // from it and the warehouse. The quantity appears twice, once as the invoice's own and once as
  // the share of the note line.
  EXPECT_EQ(Str(QStringLiteral("select count(*) || '|' || max(CIKKSZAM) || '|' || max(cast(MENNYISEG as integer)) || '|' "
                               "|| max(SZALLITOTETEL_ID) || '|' || max(cast(SZALLITOTETEL_MENNY as integer)) || '|' || "
                               "max(RAKTAR_ID) from SZAMLATETELEK where SZAMLA_ID = %1").arg(szamla)),
            QStringLiteral("1|T-1|3|%1|3|%2").arg(line).arg(Raktar1));
  // The note is marked from its side too. Status 2 says that it is invoiced as a whole, and
  // SZAMLA_ID names the invoice.
  EXPECT_EQ(Str(QStringLiteral("select SZAMLA_STATUS || '|' || SZAMLA_ID from SZALLITOLEVELEK where SZALLITOLEVEL_ID = "
                               "%1").arg(note)),
            QStringLiteral("2|%1").arg(szamla));

  // Invoiced whole: the same note again is refused and leaves no second invoice.
  opened.clear();
  Messages.clear();
  // No modal handler is registered this time, because a refusal must not open a dialog. Exactly
  // one message is expected, with the code and the reason, and the number of invoices stays at
  // one.
  s->a_SZAMLAFROMSZALLITO->trigger();
  EXPECT_TRUE(opened.isEmpty());
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("SZLA03"))) << Messages[0].toStdString();
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("A bizonylat minden tétele számlázva van már!")))
      << Messages[0].toStdString();
  EXPECT_EQ(Value("select count(*) from SZAMLAK").AsInteger(), 1);

  // Closing the invoice moves no stock again: the note moved it.
  CloseInvoice(szamla);
  EXPECT_EQ(Value(QStringLiteral("select LEZARVA from SZAMLAK where SZAMLA_ID = %1").arg(szamla).toUtf8().constData())
                .AsInteger(), 1);
  // Still -3 and not -6: the goods left with the note, so closing the invoice made from it must
  // leave the stock alone.
  EXPECT_EQ(Szabad(Termek, Raktar1), -3.0);

  // Deleting the note from its list is refused with the invoice's number: its goods stay out.
  const QString szam = Str(QStringLiteral("select SZAMLASZAM from SZAMLAK where SZAMLA_ID = %1").arg(szamla));
  ASSERT_FALSE(szam.isEmpty());
  zef::TzefDataSet &h = *w->DataModule()->uds_SzallitoLevel();
  // The invoice changed the note's row in the database after the list had read it, so the list is
  // read again before the row is located.
  h.Refresh();
  ASSERT_TRUE(h.Locate(QStringLiteral("SZALLITOLEVEL_ID"), Variant(note)));
  w->UpdateActions();
  // The action itself stays enabled, because the row rules do not look at invoices. The refusal
  // comes after the question has been answered with yes, which gives the two messages below.
  ASSERT_TRUE(w->a_DB_DELETE->isEnabled());
  Messages.clear();
  Answers = {true};
  w->a_DB_DELETE->trigger();
  EXPECT_EQ(Messages.size(), 2) << Messages.join(u'|').toStdString(); // the question, then the refusal
  EXPECT_EQ(Messages.value(1), QStringLiteral("A bizonylat nem törölhető, mert számla készült belőle: %1!").arg(szam));
  // After the refusal the note is still not marked as deleted and the stock is unchanged, so
  // nothing was done halfway.
  EXPECT_EQ(Str(QStringLiteral("select TOROLT from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(note)), u"0");
  EXPECT_EQ(Szabad(Termek, Raktar1), -3.0);
}

// Every right but the standard ones the case names.
class KeszletJogok : public zef::TzefuiRightsController
{
public:
  bool Insert = true, Delete = true;
  bool CheckRight(int32_t, int32_t) override { return true; }
  // Editing and export are granted throughout, insert and delete come from the two fields. So a
  // case can take away one right without touching the others.
  void GetStandardRights(int32_t, bool &AInsert, bool &AEdit, bool &ADelete, bool &AExport) override
  {
    AInsert = Insert;
    AEdit = true;
    ADelete = Delete;
    AExport = true;
  }
};

TEST_F(KeszletAblakTest, AQuoteTakesNewLinesWhileDeletingIsAllowedTheOthersWhileInsertingIs)
{
  // One quote and one delivery note, as the two kinds are judged by different rights.
  const int ajanlat = NewDoc(12), szallito = NewDoc(4);
  const struct
  {
    int Doc;
    // Insert and delete are given in opposite pairs, so each result shows which of the two was
    // decisive. The quote takes new lines in the case where just deleting is allowed, the note
    // where just inserting is. With both rights on or both off the cases could not tell them
    // apart.
    bool Insert, Delete, Felveheto;
  } esetek[] = {
      {ajanlat, true, false, false}, {ajanlat, false, true, true},
      {szallito, true, false, true}, {szallito, false, true, false},
  };
  for (const auto &e : esetek) {
    SCOPED_TRACE(QStringLiteral("doc %1 insert %2 delete %3").arg(e.Doc).arg(e.Insert).arg(e.Delete).toStdString());
    // The object is passed to no call here, so it must exist before the window is made. Being
    // declared first it also outlives the window.
    KeszletJogok jogok;
    jogok.Insert = e.Insert;
    jogok.Delete = e.Delete;
    std::unique_ptr<Tfrm_KESZLET> w;
    if (e.Doc == ajanlat)
      w = Window<Tfrm_ARAJANLATOK>();
    else
      w = Window<Tfrm_SZALLITOLEVELEK>();
    Tdm_KESZLET *dm = w->DataModule();
    ASSERT_TRUE(dm->uds_SzallitoLevel()->Locate(QStringLiteral("SZALLITOLEVEL_ID"), Variant(e.Doc)));
    w->UpdateActions();
    EXPECT_EQ(w->TetelFelveheto(), e.Felveheto);
    // Two flags set from inside the handlers. Without them a dialog that never opened would skip
    // its expectations and the case would pass unchecked.
    bool megnyitva = false, tetelDialog = false;
    orvena::test::onModal([&](QDialog *ADialog) {
      auto *d = qobject_cast<Tfrm_KESZLETMOD *>(ADialog);
      ASSERT_TRUE(d);
      megnyitva = true;
      // The same rule is checked in three places: the list's own answer, the dialog's button, and
      // the method behind the button.
      EXPECT_EQ(d->btn_TETELUJ->isEnabled(), e.Felveheto);
      if (!e.Felveheto) {
        // Not even through the dialog's own path: no line dialog opens.
        EXPECT_FALSE(d->TetelInsert());
      } else {
        orvena::test::onModal([&](QDialog *AItem) {
          tetelDialog = true;
          AItem->reject();
        });
        d->TetelInsert();
      }
      // The dialog may ask before it is left; the one yes covers that. Closing it again if it is
      // still open keeps a failed case from blocking the run.
      Answers = {true};
      d->reject();
      orvena::test::closeIfStillOpen(d);
    });
    w->a_DB_EDIT->trigger();
    EXPECT_TRUE(megnyitva);
    EXPECT_EQ(tetelDialog, e.Felveheto);
  }
}

TEST_F(KeszletAblakTest, TheDocumentDialogDockedInTheDetailPageFollowsTheListsRow)
{
  // A second partner with a postal address of its own and a deal that is already closed. Each can
  // be recognised in a combo box by its text, "Győr" and "U-79", which shows whose data the docked
  // dialog holds at the moment.
  Exec("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, ADOSZAM) select 902, CEG_ID, 'Győri Kft.', '11111111-2-08' "
       "from PARTNEREK where PARTNER_ID = 900");
  Exec("insert into PCIMEK (PCIM_ID, PARTNER_ID, IRSZAM, HELYSEG, UTCA, CIMTIPUS_ID) values (903, 902, '9021', 'Győr', "
       "'Baross', 6)");
  Exec("insert into UGYLETEK (UGYLET_ID, CEG_ID, UGYLETSZAM, MEGNEVEZES, CLOSED) select 79, CEG_ID, 'U-79', 'Régi', 1 "
       "from PARTNEREK where PARTNER_ID = 900");
  const int budapest = NewDoc(4), gyor = NewDoc(4, 0, nullptr, 902);
  AddLine(budapest, Raktar1, Termek, "1");
  AddLine(gyor, Raktar1, Termek2, "2");
  // The second note gets the address and the closed deal; the first keeps none of these. So moving
  // between them has to change the content of the combo boxes and not just the selected entry.
  Controller->ExecSQL(QStringLiteral("update SZALLITOLEVELEK set PSZALLCIM_ID = 903, UGYLET_ID = 79 where "
                                     "SZALLITOLEVEL_ID = %1").arg(gyor));
  auto w = Window<Tfrm_SZALLITOLEVELEK>();
  Tdm_KESZLET *dm = w->DataModule();
  // The same dialog class that edits a document elsewhere is here part of the list window, in view
  // mode and without a modal loop. It can therefore be examined directly, without a handler.
  auto *d = qobject_cast<Tfrm_KESZLETMOD_SZAMLA *>(w->DockedDialog());
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->DokkoltNezet(), nullptr);
  EXPECT_EQ(d->DBProperties()->DialogMode(), zef::TzefuiDialogMode::dmView);
  EXPECT_TRUE(w->ts_DETAIL->isAncestorOf(d->cb_PARTNER));
  w->resize(1100, 800);
  w->show();
  // The detail page is brought to the front before the rows are changed, so the test watches the
  // view while it is visible.
  w->pc_DBCLIENT->setCurrentWidget(w->ts_DETAIL);
  TDokkoltNezet &n = *d->DokkoltNezet();
  // Moves the list to a document and waits until the docked view has read it. The counter is taken
  // before the move, since the reread may come later than the call that causes it. Without the
  // wait the checks could look at the previous note's data.
  const auto sorra = [&](int AId) {
    const int elotte = n.Ujraolvasasok();
    EXPECT_TRUE(dm->uds_SzallitoLevel()->Locate(QStringLiteral("SZALLITOLEVEL_ID"), Variant(AId)));
    return QTest::qWaitFor([&] { return n.Ujraolvasasok() > elotte; }, 5000);
  };
  // Searches for a part of the entry, because the combo text contains more than the word looked
  // for.
  const auto van = [](TRegisterDBComboBox *ACombo, const char *AText) {
    return ACombo->findText(QString::fromUtf8(AText), Qt::MatchContains) >= 0;
  };
  ASSERT_TRUE(sorra(gyor));
  EXPECT_TRUE(van(d->lcb_PSZALLCIM, "Győr"));
  EXPECT_TRUE(van(d->lcb_UGYLET, "U-79")) << "the note's own closed deal";
  EXPECT_EQ(d->tv_TETELEK->Model()->rowCount(), 1);
  EXPECT_FALSE(d->btn_TETELUJ->isEnabled()) << "a view adds no lines";
  // Fails just when the date could really be changed, that is enabled and not read-only at once.
  // Either way of locking the field is accepted.
  EXPECT_FALSE(d->de_SZ_KELTE->isEnabled() && !d->de_SZ_KELTE->isReadOnly());
  Kep(w.get(), "keszlet-szallitolevel-reszletek");
  // The way back matters as much: entries loaded for the other note, its address and its closed
  // deal, must be gone again.
  ASSERT_TRUE(sorra(budapest));
  EXPECT_FALSE(van(d->lcb_PSZALLCIM, "Győr"));
  EXPECT_FALSE(van(d->lcb_UGYLET, "U-79"));
  EXPECT_TRUE(van(d->lcb_PCIM, "Budapest"));
  // An editing dialog over the list leaves the view on the row it ends on.
  orvena::test::onModal([&](QDialog *ADialog) {
    // An editing dialog is opened over a list that already contains a docked one of the same kind.
    // It is told apart by being the modal one, and its button is found by object name. Afterwards
    // the docked view must still follow the list.
    ADialog->findChild<QPushButton *>(QStringLiteral("btn_OK"))->click(); // "Félretesz"
  });
  w->a_DB_EDIT->trigger();
  ASSERT_TRUE(sorra(gyor));
  EXPECT_TRUE(van(d->lcb_PSZALLCIM, "Győr"));
}

TEST_F(KeszletAblakTest, ClosingDeletingAcceptingAndCopyingFromTheList)
{
  // A quote without lines, one with a line.
  const int ures = NewDoc(12);
  const int ajanlat = NewDoc(12);
  AddLine(ajanlat, Raktar1, Termek, "2");
  auto w = Window<Tfrm_ARAJANLATOK>();
  w->resize(1100, 600);
  Kep(w.get(), "keszlet-arajanlatok");
  Tdm_KESZLET *dm = w->DataModule();
  zef::TzefDataSet &h = *dm->uds_SzallitoLevel();
  // Places the list on a document and reopens the lines so that they belong to it. Closing looks
  // at the lines, so with those of the previous row it would judge the wrong document.
  const auto go = [&](int AId) {
    EXPECT_TRUE(h.Locate(QStringLiteral("SZALLITOLEVEL_ID"), Variant(AId)));
    dm->uds_TETELEK()->Close();
    dm->uds_TETELEK()->Open();
    w->UpdateActions();
  };
  go(ures);
  w->a_CLOSE->trigger();
  // The whole message list is compared, so a question asked before the refusal would be noticed.
  // An empty document is turned down before the user has to decide anything.
  EXPECT_EQ(Messages, QStringList{QStringLiteral("A bizonylat nem zárható le, mert nincsenek tételei!")}); // no question
  Messages.clear();

  // Three lock time-outs in a row: the busy message once, the document stays open.
  go(ajanlat);
  int calls = 0;
  const auto real = dm->LezarProc;
  dm->LezarProc = [&](int) {
    ++calls;
    zef::EzefFirebirdException e(QStringLiteral("lock time-out"));
    e.Codes = {335544510};
    throw e;
  };
  // A single yes for the whole series of attempts: were the question repeated at each try, the
  // second would be answered with no and the number of calls would stay at one.
  Answers = {true};
  w->a_CLOSE->trigger();
  EXPECT_EQ(calls, Tdm_KESZLET::MaxLezarasKiserlet);
  EXPECT_EQ(Messages.count(QStringLiteral("A bizonylatot nem lehet lezárni, mert a rendszer foglalt! Kérem próbálja meg "
                                          "újra!")),
            1);
  // The waiting transaction must not stay open after the last failed attempt, as it could go on
  // holding locks against others.
  EXPECT_FALSE(Controller->IsTransactionActive(dm->tr_WAIT()));
  EXPECT_EQ(Value(QStringLiteral("select LEZARVA from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(ajanlat)
                      .toUtf8().constData()).AsInteger(), 0);
  Messages.clear();

  // No open block for quotes: the database's refusal is told as its own sentence, without
  // the engine's frame, and the document stays open.
  dm->LezarProc = real;
  // Closes the number blocks of the quotes, so the closing has no block to take a number from and
  // the database raises its own error.
  Exec("update BIZONYLATSZAMOK set LEZARVA = 1 where BIZONYLATTIPUS_ID = 12 and LEZARVA = 0");
  Answers = {true};
  w->a_CLOSE->trigger();
  ASSERT_FALSE(Messages.isEmpty());
  // Just the start of the text is compared, with the year filled in. The two checks after it make
  // sure that neither the exception's name nor the procedure trace of the engine reaches the user.
  EXPECT_TRUE(Messages.last().startsWith(QStringLiteral("A(z) \"Árajánlat\" bizonylattípushoz nincs nyitott bizonylattömb a "
                                                    "%1. évre; bizonylattömböt a Rendszer menü Bizonylattömbök pontjában "
                                                    "lehet megadni.").arg(Year)))
      << Messages.join(u'|').toStdString();
  EXPECT_FALSE(Messages.join(u'|').contains(QStringLiteral("EXP_ORVENA_EXCEPTION")));
  EXPECT_FALSE(Messages.join(u'|').contains(QStringLiteral("At procedure")));
  EXPECT_EQ(Value(QStringLiteral("select LEZARVA from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(ajanlat)
                      .toUtf8().constData()).AsInteger(), 0);
  // Opens the blocks again, or the proper closing that follows would fail for the same reason.
  Exec("update BIZONYLATSZAMOK set LEZARVA = 0 where BIZONYLATTIPUS_ID = 12");
  Messages.clear();

  // Closed properly, then accepted once.
  Answers = {true};
  w->a_CLOSE->trigger();
  // The list is placed on the document again with fresh lines and actions, because the available
  // commands differ once it is closed.
  go(ajanlat);
  EXPECT_EQ(F(h, "LEZARVA").AsInteger(), 1);
  EXPECT_TRUE(w->a_ELFOGADVA->isEnabled());
  Answers = {true};
  w->a_ELFOGADVA->trigger();
  EXPECT_TRUE(Messages.contains(QStringLiteral("Biztosan bejegyezzem az árajánlatának elfogadását? (vissza nem vonható)")));
  w->UpdateActions();
  // Acceptance is stored in the row and turns its own action off, so it cannot be entered twice.
  EXPECT_EQ(F(h, "ARAJANLAT_ELFOGADVA").AsInteger(), 1);
  EXPECT_FALSE(w->a_ELFOGADVA->isEnabled());

  // Copying asks, makes an open copy and opens it in the dialog.
  Answers = {true};
  // The handler for the copy's dialog is set first, then the shortcut Ctrl+M is sent to the window
  // in place of triggering the action. This covers the key assignment as well.
  orvena::test::onModal([](QDialog *ADialog) { ADialog->findChild<QPushButton *>(QStringLiteral("btn_OK"))->click(); });
  QTest::keyClick(w.get(), Qt::Key_M, Qt::ControlModifier);
  // Two open quotes: the empty one from the start and the new copy. The original is closed and
  // does not count.
  EXPECT_EQ(Value("select count(*) from SZALLITOLEVELEK where BIZONYLATTIPUS_ID = 12 and LEZARVA = 0").AsInteger(), 2);

  // Deleting: the closed one is marked and, with the switch on, stays in grey; the open
  // one is gone.
  go(ajanlat);
  Answers = {true};
  w->a_DB_DELETE->trigger();
  // Deleting a closed document sets its mark and keeps the row. The list leaves it out until the
  // switch for deleted ones is on, and then offers no second deletion.
  EXPECT_EQ(Value(QStringLiteral("select TOROLT from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(ajanlat)
                      .toUtf8().constData()).AsInteger(), 1);
  EXPECT_FALSE(h.Locate(QStringLiteral("SZALLITOLEVEL_ID"), Variant(ajanlat)));
  w->chk_TOROLT->setChecked(true);
  EXPECT_TRUE(h.Locate(QStringLiteral("SZALLITOLEVEL_ID"), Variant(ajanlat)));
  w->UpdateActions();
  EXPECT_FALSE(w->a_DB_DELETE->isEnabled());
  go(ures);
  Answers = {true};
  w->a_DB_DELETE->trigger();
  // An open document is really removed: the count is 0, where the closed one above still had its
  // row with the mark.
  EXPECT_EQ(Value(QStringLiteral("select count(*) from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(ures)
                      .toUtf8().constData()).AsInteger(), 0);
}

// The firm's negative-stock ban, switched in the firm dialog, is what the database reads at
// a closing: on, a note issuing more than the warehouse holds is refused with the
// database's own sentence and changes nothing; off again, the same note closes (warnings
// only). The books hold after each step.
TEST_F(KeszletAblakTest, TheNegativeStockBanSetInTheFirmDialogRefusesAClosingBelowZero)
{
  // Switches the ban in the way a user does. The data module is opened and put into editing on the
  // firm's row, then handed to the next dialog through ZefuiNextDataModule. The dialog is declared
  // after the module and so is destroyed before it. The closing check reads the stored value back.
  const auto tiltas = [this](bool AOn) {
    Tdm_CEG ceg(Controller.get(), nullptr);
    ceg.Open();
    ASSERT_TRUE(ceg.uds_CEGEK->Locate(QStringLiteral("CEG_ID"), Variant(FirmID)));
    ceg.uds_CEGEK->Edit();
    zef::ZefuiNextDataModule = &ceg;
    auto d = Tfrm_EBASEDBPAGECONTROLDIALOG::CreateDialog<Tfrm_CEGMOD>(nullptr, zef::TzefuiDialogMode::dmEdit);
    d->DBProperties()->DatabaseController = Controller.get();
    d->show();
    // The click below reverses the box, so it must stand at the opposite of the wanted value
    // first. Otherwise the click would switch the ban the wrong way.
    ASSERT_NE(d->chk_NEGATIVKESZLET_TILTVA->isChecked(), AOn);
    QTest::mouseClick(d->chk_NEGATIVKESZLET_TILTVA, Qt::LeftButton);
    ASSERT_TRUE(d->PostData());
    ASSERT_EQ(Value(QStringLiteral("select NEGATIVKESZLET_TILTVA from CEGEK where CEG_ID = %1").arg(FirmID)
                        .toUtf8().constData()).AsInteger(), AOn ? 1 : 0);
  };
  // Gives an empty text when both checks hold: the stock equals the sum of the movements, and no
  // line was moved twice.
  const auto checks = [this] {
    return orvena::test::DescribeConsistencyFailures(orvena::test::RunConsistencyChecks(
        *Controller, {QStringLiteral("stock_equals_movements"), QStringLiteral("stock_no_line_moved_twice")}));
  };
  // Five pieces are received and two notes prepared against them: one of eight, which would leave
  // -3, and one of five, which leaves exactly 0.
  const int be = NewDoc(7);
  AddLine(be, Raktar1, Termek, "5");
  ASSERT_EQ(Close(be), QString());
  const int ki = NewDoc(4);
  AddLine(ki, Raktar1, Termek, "8");
  const int resz = NewDoc(4);
  AddLine(resz, Raktar1, Termek, "5");

  tiltas(true);
  auto w = Window<Tfrm_SZALLITOLEVELEK>();
  Tdm_KESZLET *dm = w->DataModule();
  zef::TzefDataSet &h = *dm->uds_SzallitoLevel();
  // The list is read again, placed on the note and its lines reopened before each closing, as the
  // earlier steps changed the database. Three answers are supplied because the closing may ask
  // about warnings besides its usual question; unused ones are replaced at the next call.
  const auto lezar = [&](int AId) {
    h.Refresh();
    ASSERT_TRUE(h.Locate(QStringLiteral("SZALLITOLEVEL_ID"), Variant(AId)));
    dm->uds_TETELEK()->Close();
    dm->uds_TETELEK()->Open();
    w->UpdateActions();
    Messages.clear();
    Answers = {true, true, true};
    w->a_CLOSE->trigger();
  };
  const auto lezarva = [this](int AId) {
    return Value(QStringLiteral("select LEZARVA from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(AId)
                     .toUtf8().constData()).AsInteger();
  };
  lezar(ki);
  ASSERT_FALSE(Messages.isEmpty());
  // The last message counts, since the questions come before it. The text has to arrive as the
  // database worded it, with the article number of the product that falls short.
  EXPECT_EQ(Messages.last(), QStringLiteral("Nincs elég készlet, a készlet negatív lenne: T-1"))
      << Messages.join(u'|').toStdString();
  EXPECT_EQ(lezarva(ki), 0);
  EXPECT_FALSE(Controller->IsTransactionActive(dm->tr_WAIT()));
  // The refusal must undo the closing as a whole: document open, transaction ended, stock still 5
  // and no document number given out.
  EXPECT_DOUBLE_EQ(Szabad(Termek, Raktar1), 5);
  EXPECT_EQ(Value(QStringLiteral("select count(*) from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1 and SZALLITOSZAM "
                                 "is not null").arg(ki).toUtf8().constData()).AsInteger(),
            0)
      << "no number used up";
  EXPECT_EQ(checks(), QString());
  // Down to zero exactly is allowed.
  lezar(resz);
  EXPECT_EQ(lezarva(resz), 1) << Messages.join(u'|').toStdString();
  EXPECT_DOUBLE_EQ(Szabad(Termek, Raktar1), 0);

  tiltas(false);
  // The same document that was refused closes now, from 0 down to 0 - 8 = -8. The refusal
  // therefore left nothing behind that would block a later closing.
  lezar(ki);
  EXPECT_EQ(lezarva(ki), 1) << Messages.join(u'|').toStdString();
  EXPECT_DOUBLE_EQ(Szabad(Termek, Raktar1), -8);
  EXPECT_EQ(checks(), QString());
}

TEST_F(KeszletAblakTest, OrdersConvertIntoOneDeliveryNoteAndAFailureLeavesNothing)
{
  // Type 6, customer orders. They are closed straight through the stored procedure with a commit,
  // because the list's own closing is covered elsewhere and the picker asks for documents that are
  // already usable.
  const int r1 = NewDoc(6), r2 = NewDoc(6);
  AddLine(r1, Raktar1, Termek, "2");
  AddLine(r2, Raktar1, Termek2, "5");
  for (int r : {r1, r2})
    Controller->ExecProc(QStringLiteral("SP_SZALLITOLEZAR"), {QStringLiteral("OUT_BIZONYLATSZAM")},
                         {QStringLiteral("IN_SZALLITOLEVEL_ID")}, {Variant(r)}, nullptr, zef::TzefTransactionEnd::deCommit);
  auto w = Window<Tfrm_SZALLITOLEVELEK>();
  // A key that is no document: the first conversion is taken back with the second.
  w->Valasztas = [&](TKnowSelectorForm AForm, QList<int> &AKeys) {
    EXPECT_EQ(AForm, TKnowSelectorForm::ksfVevoRendeles);
    EXPECT_TRUE(NextFilter_Felhasznalhato);
    // The valid order comes first, so at the moment of the failure its lines have already been
    // converted. That no delivery note remains shows that the keys are handled in one transaction.
    AKeys = {r1, 999999};
    return true;
  };
  w->Konverziok[0]->trigger();
  EXPECT_EQ(Value("select count(*) from SZALLITOLEVELEK where BIZONYLATTIPUS_ID = 4").AsInteger(), 0);
  EXPECT_FALSE(Messages.isEmpty());
  Messages.clear();
  // Cancelled: nothing said, nothing made.
  w->Valasztas = [](TKnowSelectorForm, QList<int> &) { return false; };
  w->Konverziok[0]->trigger();
  EXPECT_TRUE(Messages.isEmpty());
  // Both orders into one note, opened in its dialog.
  w->Valasztas = [&](TKnowSelectorForm, QList<int> &AKeys) {
    // The first order can still be used here, so the failed attempt did not leave it marked as
    // delivered.
    AKeys = {r1, r2};
    return true;
  };
  bool opened = false;
  orvena::test::onModal([&](QDialog *ADialog) {
    opened = true;
    ADialog->findChild<QPushButton *>(QStringLiteral("btn_OK"))->click();
  });
  w->Konverziok[0]->trigger();
  EXPECT_TRUE(opened);
  // One document with two lines and 2 + 5 = 7 pieces, so the orders were joined and not turned
  // into a note each.
  EXPECT_EQ(Str(QStringLiteral("select count(distinct S.SZALLITOLEVEL_ID) || '|' || count(*) || '|' || "
                               "sum(cast(T.MENNYISEG as integer)) from SZALLITOLEVELEK S join SZALLITOTETELEK T on "
                               "T.SZALLITOLEVEL_ID = S.SZALLITOLEVEL_ID where S.BIZONYLATTIPUS_ID = 4")),
            QStringLiteral("1|2|7"));
}

TEST_F(KeszletAblakTest, ThePdfOfDeliveryNotesLeavesNoPagesBehindWhenItStops)
{
  const int a = NewDoc(4), b = NewDoc(4);
  auto w = Window<Tfrm_SZALLITOLEVELEK>();
  zef::report::TDefaultReportFunctions &rf = zef::report::DefaultReportFunctions();
  // The second note is not in the list any more: the export stops with the coded message.
  w->PdfValasztas = [&] {
    return QList<TKeszletListaSzabalyok::TPdfSor>{{a, Year, QStringLiteral("SZ-1"), QStringLiteral("Vevő Kft.")},
                                                 {999999, Year, QStringLiteral("SZ-2"), QStringLiteral("Vevő Kft.")}};
  };
  QString fajl;
  // Records the proposed file name and accepts it. The name is proposed before the export runs
  // into the unknown note, so it already says two pieces.
  w->PdfFajlnev = [&](QString &AName) {
    fajl = AName;
    return true;
  };
  w->SelectDataAndSaveToPDF(0);
  EXPECT_TRUE(fajl.startsWith(QStringLiteral("Szállítólevelek (2 db) ")));
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].endsWith(QStringLiteral(" Kód: SZALL01")));
  // The collected pages must be dropped on failure. If they stayed, the next export would begin
  // with a page of this one.
  EXPECT_FALSE(rf.CompositeReportData.Report);
  EXPECT_EQ(Jobs.size(), 1); // the first note went into the composite only
  // Both there: composite, then the file.
  Jobs.clear();
  // The rows are given in the order SZ-2, SZ-1, while the remark at the end reads SZ-1, SZ-2: the
  // export sorts them before it builds the text.
  w->PdfValasztas = [&] {
    return QList<TKeszletListaSzabalyok::TPdfSor>{{b, Year, QStringLiteral("SZ-2"), QStringLiteral("Vevő Kft.")},
                                                 {a, Year, QStringLiteral("SZ-1"), QStringLiteral("Vevő Kft.")}};
  };
  w->SelectDataAndSaveToPDF(0);
  ASSERT_EQ(Jobs.size(), 2);
  // The first job adds its pages to the composite, the last one writes the file. With two notes
  // that makes two jobs, without a third for saving.
  EXPECT_EQ(Jobs[0].Mode, zef::report::TReportMode::rmComposite);
  EXPECT_EQ(Jobs[1].Mode, zef::report::TReportMode::rmToSavePDF);
  EXPECT_EQ(rf.CompositeReportData.Remark, QStringLiteral("SZ-1, SZ-2 Szállítólevelek"));
}

} // namespace

TEST_F(KeszletAblakTest, TheNoteDialogRefusesTheDistanceTypeWithoutForeignRatesMarksEdiPricesAndPicksADeal)
{
  // No rate allows the distance-sale type yet; one EDI note with a line whose EDI price
  // differs from its own and one whose EDI price agrees.
  Exec("update AFAKULCSOK set SZAMLATIPUS_BIN = bin_and(coalesce(SZAMLATIPUS_BIN, 0), 7)");
  TAFA::CreateSzamlatipusAfakulcsok();
  const int doc = NewDoc(4);
  Controller->ExecSQL(QStringLiteral("update SZALLITOLEVELEK set EDI = 1, SZAMLATIPUS_ID = 1, PENZNEM_ID = 1 where "
                                     "SZALLITOLEVEL_ID = %1").arg(doc));
  // The keys of the two lines are kept because the grid rows are later recognised by key. The
  // first has the price 100 against an EDI price of 95, the second 50 against 50.
  const int elter = AddLine(doc, Raktar1, Termek, "2", "100");
  const int egyezik = AddLine(doc, Raktar1, Termek2, "1", "50");
  Controller->ExecSQL(QStringLiteral("update SZALLITOTETELEK set EDI_SZLA_AR = 95 where SZALLITOTETEL_ID = %1").arg(elter));
  Controller->ExecSQL(QStringLiteral("update SZALLITOTETELEK set EDI_SZLA_AR = 50 where SZALLITOTETEL_ID = %1").arg(egyezik));
  Exec("insert into UGYLETEK (UGYLET_ID, CEG_ID, UGYLETSZAM, MEGNEVEZES) values (77, (select min(CEG_ID) from CEGEK), "
       "'U-77', 'Tender')");
  auto w = Window<Tfrm_SZALLITOLEVELEK>();
  Tdm_KESZLET *dm = w->DataModule();
  ASSERT_TRUE(dm->uds_SzallitoLevel()->Locate(QStringLiteral("SZALLITOLEVEL_ID"), Variant(doc)));
  w->UpdateActions();

  // This hook is static, so its old value is saved here and put back once the dialog has closed.
  // The replacement notes which picker was asked for and writes deal 77 into the field it
  // receives.
  const auto old = Tfrm_KESZLETMOD_PARTNER::Valasztas();
  QList<TKnowSelectorForm> forms;
  Tfrm_KESZLETMOD_PARTNER::Valasztas() = [&](TKnowSelectorForm AForm, zef::TzefField &AField) {
    forms << AForm;
    AField.SetAsInteger(77);
    return true;
  };
  // Checked at the end, because an edit that opened no dialog would otherwise skip the whole block
  // without a failure.
  bool ran = false;
  orvena::test::onModal([&](QDialog *ADialog) {
    auto *d = qobject_cast<Tfrm_KESZLETMOD_SZAMLA *>(ADialog);
    ASSERT_TRUE(d);
    ran = true;
    zef::TzefDataSet &h = *dm->uds_SzallitoLevel();
    zef::TzefDataSet &t = *dm->uds_TETELEK();

    // The price cell of the differing line only is red with its hint.
    zef::TzefGridModel *m = d->tv_TETELEK->Model();
    // Finds the price column by its field name, so the test does not depend on the column order.
    int arOszlop = -1;
    for (size_t i = 0; i < m->Columns().size(); ++i)
      if (m->Columns()[i].FieldName == QStringLiteral("SZLA_AR"))
        arOszlop = int(i);
    ASSERT_GE(arOszlop, 0);
    ASSERT_EQ(m->rowCount(), 2);
    int piros = 0;
    for (int r = 0; r < 2; ++r) {
      // Decides by the line's key what to expect in this row. The dialog's answer, the colour and
      // the hint must all agree with it, and the counter after the loop proves that exactly one
      // row was marked.
      const bool ez = t.ViewValue(r, F(t, "SZALLITOTETEL_ID").Index()).AsInteger() == elter;
      const QVariant szin = m->data(m->index(r, arOszlop), Qt::ForegroundRole);
      const QVariant hint = m->data(m->index(r, arOszlop), Qt::ToolTipRole);
      EXPECT_EQ(d->EdiArElter(r), ez) << r;
      if (ez) {
        ++piros;
        EXPECT_EQ(szin.value<QColor>(), QColor(Qt::red));
        EXPECT_EQ(hint.toString(), QStringLiteral("Az EDI ár eltér a termék árától!"));
      } else {
        EXPECT_NE(szin.value<QColor>(), QColor(Qt::red));
        EXPECT_NE(hint.toString(), QStringLiteral("Az EDI ár eltér a termék árától!"));
      }
      // Another column of the differing line keeps its colour.
      EXPECT_NE(m->data(m->index(r, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    }
    EXPECT_EQ(piros, 1);

    // The detail panel is hidden, and shows the current line with its EDI price on an EDI note.
    EXPECT_TRUE(d->pnl_RESZLETEK->isHidden());
    EXPECT_TRUE(d->EdiReszletLathato());
    // The panel describes the current line, so the differing one is selected and the panel
    // refreshed. It is filled although it is hidden, which lets the test read its content without
    // showing it.
    ASSERT_TRUE(t.Locate(QStringLiteral("SZALLITOTETEL_ID"), Variant(elter)));
    d->RefreshReszletek();
    QStringList sorok;
    for (const auto &r : d->Reszletek())
      sorok << r.Mezo + u'=' + r.Szoveg;
    EXPECT_TRUE(sorok.contains(QStringLiteral("FOGYAR=100,00"))) << sorok.join(u'|').toStdString();
    EXPECT_TRUE(sorok.contains(QStringLiteral("MENNYISEG=2"))) << sorok.join(u'|').toStdString();
    EXPECT_TRUE(sorok.contains(QStringLiteral("EDI_SZLA_AR=95,00"))) << sorok.join(u'|').toStdString();
    EXPECT_TRUE(sorok.contains(QStringLiteral("RAKTARNEV=Főraktár"))) << sorok.join(u'|').toStdString();
    auto *brutto = d->findChild<QLabel *>(QStringLiteral("lbl_RESZLET_BRUTTO"));
    ASSERT_TRUE(brutto);
    // Two pieces at 100 are 200 net, and with 27 % VAT 254. The EDI price of 95 does not enter
    // into it.
    EXPECT_EQ(brutto->text(), QStringLiteral("254,00"));
    EXPECT_TRUE(brutto->font().bold());

    // The distance-sale type is refused while no rate allows it, and the type stays.
    const auto valaszt = [&](int ATipus) {
      const int i = d->lcb_SZAMLATIPUS->findText(
          Str(QStringLiteral("select MEGNEVEZES from SZAMLATIPUSOK where SZAMLATIPUS_ID = %1").arg(ATipus)));
      ASSERT_GE(i, 0);
      d->lcb_SZAMLATIPUS->setCurrentIndex(i);
      emit d->lcb_SZAMLATIPUS->activated(i);
    };
    Messages.clear();
    valaszt(4);
    EXPECT_EQ(Messages,
              QStringList{QStringLiteral("Ez a típus nem választható, mert nincsenek idegen országbeli áfakulcsok rögzítve!")});
    // The combo box was already moved to the refused type, so the field has to be seen to keep 1.
    EXPECT_EQ(F(h, "SZAMLATIPUS_ID").AsInteger(), 1);
    // Once a foreign rate is recorded the type may be chosen.
    Exec("insert into AFAKULCSOK (AFAKULCS_ID, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN) "
         "values (-40, 'DE 19%', 'DE19', 19, 0, 14, 8)");
    TAFA::CreateSzamlatipusAfakulcsok();
    dm->RefreshAfaKulcsok();
    Messages.clear();
    valaszt(4);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
    EXPECT_EQ(F(h, "SZAMLATIPUS_ID").AsInteger(), 4);
    valaszt(1);

    // The deal's "…" and F2 pick through the deal register.
    EXPECT_TRUE(d->btn_UGYLET->isEnabled());
    d->btn_UGYLET->click();
    EXPECT_EQ(F(h, "UGYLET_ID").AsInteger(), 77);
    // The field is emptied between the two picks, otherwise the 77 from the button would hide an
    // F2 that does nothing. The hook's record after the dialog has to show two calls.
    F(h, "UGYLET_ID").Clear();
    d->lcb_UGYLET->setFocus();
    bool handled = false;
    d->ChildKeyDown(Qt::Key_F2, Qt::NoModifier, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(F(h, "UGYLET_ID").AsInteger(), 77);
    d->btn_OK->click(); // "Félretesz"
  });
  w->a_DB_EDIT->trigger();
  Tfrm_KESZLETMOD_PARTNER::Valasztas() = old;
  EXPECT_TRUE(ran);
  EXPECT_EQ(forms, (QList<TKnowSelectorForm>{TKnowSelectorForm::ksfUgyletek, TKnowSelectorForm::ksfUgyletek}));
  EXPECT_EQ(Value(QStringLiteral("select UGYLET_ID from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(doc)
                      .toUtf8().constData()).AsInteger(), 77);
}

// Every amount of the list and of the document window is shown in its currency's format
// (thousands grouped, the currency's register decimals), every quantity in the quantity
// format: grid, detail panel and total alike, for a forint note and one of a currency of
// three decimals.
TEST_F(KeszletAblakTest, AmountsAndQuantitiesShowInOneFormatInTheListAndTheDocumentWindow)
{
  auto cache = KetPenznem();
  const auto n = N;
  struct Eset
  {
    int Penznem;
    const char *Mennyiseg, *Ar;
    QString Fizetendo, MennyisegSzoveg, ArSzoveg, Brutto, Netto, Osszesen;
  };
  // The amounts follow from quantity and price. 1250 x 1350 = 1 687 500 net, and with 27 % VAT 2
  // 143 125, shown with two decimals. 2.5 x 1234.5 = 3086.25 net, and the gross comes back as
  // 3919.54, shown with three decimals as 3 919,540. Quantities show no needless zeros, as in 2,5.
  const Eset esetek[] = {
      {1, "1250", "1350", n("2_143_125,00"), n("1_250"),
       n("1_350,00"), n("2_143_125,00"), n("1_687_500,00"),
       n("Bruttó összesen: 2_143_125,00 HUF")},
      {90, "2.5", "1234.5", n("3_919,540"), n("2,5"), n("1_234,500"),
       n("3_919,540"), n("3_086,250"),
       n("Bruttó összesen: 3_919,540 XTS")},
  };
  std::vector<int> docs;
  for (const Eset &e : esetek)
    docs.push_back(NoteIn(e.Penznem, e.Mennyiseg, e.Ar));
  auto w = Window<Tfrm_SZALLITOLEVELEK>();
  Tdm_KESZLET *dm = w->DataModule();
  zef::TzefGridModel *lista = w->gr_DBCLIENT->Model();
  const int fizetendo = w->gr_DBCLIENT->ColumnByName(QStringLiteral("FIZETENDO"));
  ASSERT_GE(fizetendo, 0);
  for (size_t i = 0; i < docs.size(); ++i) {
    const Eset &e = esetek[i];
    SCOPED_TRACE(e.Penznem);
    ASSERT_TRUE(dm->uds_SzallitoLevel()->Locate(QStringLiteral("SZALLITOLEVEL_ID"), Variant(docs[i])));
    zef::TzefDataSet &h = *dm->uds_SzallitoLevel();
    // Searches the grid row that holds the note, going through DataIndex, since the position in
    // the grid need not be the one in the data set.
    int sor = -1;
    for (int r = 0; r < lista->rowCount(); ++r)
      if (h.ViewValue(lista->DataIndex(r), F(h, "SZALLITOLEVEL_ID").Index()).AsInteger() == docs[i])
        sor = r;
    ASSERT_GE(sor, 0);
    EXPECT_EQ(lista->data(lista->index(sor, fizetendo), Qt::DisplayRole).toString(), e.Fizetendo);
    w->UpdateActions();
    bool ran = false;
    orvena::test::onModal([&](QDialog *ADialog) {
      auto *d = qobject_cast<Tfrm_KESZLETMOD_SZAMLA *>(ADialog);
      ASSERT_TRUE(d);
      ran = true;
      zef::TzefGridModel *m = d->tv_TETELEK->Model();
      ASSERT_EQ(m->rowCount(), 1);
      // A missing column gives the text "<nincs>", so the comparison fails with a readable value
      // and no invalid index is used.
      const auto cella = [&](const char *AMezo) {
        const int c = d->tv_TETELEK->ColumnByName(QString::fromLatin1(AMezo));
        return c < 0 ? QStringLiteral("<nincs>") : m->data(m->index(0, c), Qt::DisplayRole).toString();
      };
      EXPECT_EQ(cella("MENNYISEG"), e.MennyisegSzoveg);
      EXPECT_EQ(cella("SZLA_AR"), e.ArSzoveg);
      EXPECT_EQ(cella("BRUTTO"), e.Brutto);
      EXPECT_EQ(d->lbl_OSSZESEN->text(), e.Osszesen);
      QStringList sorok;
      for (const auto &r : d->Reszletek())
        sorok << r.Mezo + u'=' + r.Szoveg;
      // The panel must repeat the grid's texts exactly. The net amount is checked here alone, as
      // the grid checks above do not cover it.
      for (const QString &v : {QStringLiteral("MENNYISEG=") + e.MennyisegSzoveg, QStringLiteral("SZLA_AR=") + e.ArSzoveg,
                               QStringLiteral("NETTO=") + e.Netto, QStringLiteral("BRUTTO=") + e.Brutto})
        EXPECT_TRUE(sorok.contains(v)) << v.toStdString() << " / " << sorok.join(u'|').toStdString();
      d->resize(900, 500);
      Kep(d, e.Penznem == 1 ? "keszlet-formatumok-huf" : "keszlet-formatumok-deviza");
      d->btn_OK->click(); // "Félretesz"
    });
    w->a_DB_EDIT->trigger();
    EXPECT_TRUE(ran);
  }
}

// The line dialog shows its price and amounts in the document currency's format, the plain
// number while the price is typed; the typed price reaches the line and the amounts follow,
// and the price keeps its required frame.
TEST_F(KeszletAblakTest, TheLineDialogShowsItsAmountsInTheDocumentCurrencysFormat)
{
  auto cache = KetPenznem();
  const auto n = N;
  struct Eset
  {
    int Penznem;
    const char *Mennyiseg, *Ar;
    QString ArSzoveg, Netto, Brutto, SzerkesztettAr;
    const char *Beirt;
    Currency BeirtAr;
    QString UjNetto;
  };
  // FromRaw takes the amount in ten-thousandths: 20000000 is 2000 and 101250 is 10.125. The new
  // net follows from the typed price: 2000 x 1250 = 2 500 000, and 10.125 x 2.5 = 25.3125, which
  // three decimals show as 25,313.
  const Eset esetek[] = {
      {1, "1250", "1350", n("1_350,00"), n("1_687_500,00"), n("2_143_125,00"), QStringLiteral("1350"), "2000",
       Currency::FromRaw(20000000), n("2_500_000,00")},
      {90, "2.5", "1234.5", n("1_234,500"), n("3_086,250"), n("3_919,540"), QStringLiteral("1234,5"), "10,125",
       Currency::FromRaw(101250), n("25,313")},
  };
  std::vector<int> docs;
  for (const Eset &e : esetek)
    docs.push_back(NoteIn(e.Penznem, e.Mennyiseg, e.Ar));
  auto w = Window<Tfrm_SZALLITOLEVELEK>();
  Tdm_KESZLET *dm = w->DataModule();
  for (size_t i = 0; i < docs.size(); ++i) {
    const Eset &e = esetek[i];
    SCOPED_TRACE(e.Penznem);
    ASSERT_TRUE(dm->uds_SzallitoLevel()->Locate(QStringLiteral("SZALLITOLEVEL_ID"), Variant(docs[i])));
    w->UpdateActions();
    bool ran = false;
    orvena::test::onModal([&](QDialog *ADialog) {
      auto *d = qobject_cast<Tfrm_KESZLETMOD_SZAMLA *>(ADialog);
      ASSERT_TRUE(d);
      orvena::test::onModal([&](QDialog *AItem) {
        auto *t = qobject_cast<Tfrm_KESZLETTETELMOD_KEDVEZ *>(AItem);
        ASSERT_TRUE(t);
        ran = true;
        EXPECT_EQ(t->ce_FOGYAR->text(), e.ArSzoveg);
        EXPECT_EQ(t->ce_SZLA_AR->text(), e.ArSzoveg);
        EXPECT_EQ(t->ce_NETTO->text(), e.Netto);
        EXPECT_EQ(t->ce_BRUTTO->text(), e.Brutto);
        // Kept to be compared once more after typing, so that a change of the price does not alter
        // the field's look either.
        const QString keret = t->ce_FOGYAR->styleSheet();
        // A required field is framed only while it is empty: the price is filled.
        EXPECT_TRUE(keret.isEmpty()) << "a filled required price keeps no frame: " << keret.toStdString();
        // Qt gives the keyboard focus to a widget of the active window, so the dialog is made
        // active first. Getting the focus is what switches the price from its grouped form to the
        // plain number.
        QApplication::setActiveWindow(t);
        t->ce_FOGYAR->setFocus();
        EXPECT_TRUE(t->ce_FOGYAR->hasFocus());
        EXPECT_EQ(t->ce_FOGYAR->text(), e.SzerkesztettAr);
        t->ce_FOGYAR->selectAll();
        QTest::keyClicks(t->ce_FOGYAR, QString::fromUtf8(e.Beirt));
        // Leaving the field passes the price on to the line; the net is then read without any
        // further step. The field is compared as an amount and the label as text, so both the
        // stored value and its format are covered.
        QTest::keyClick(t->ce_FOGYAR, Qt::Key_Tab);
        EXPECT_EQ(F(*dm->uds_TETELEK(), "FOGYAR").AsCurrency(), e.BeirtAr);
        EXPECT_EQ(t->ce_NETTO->text(), e.UjNetto);
        EXPECT_EQ(t->ce_FOGYAR->styleSheet(), keret);
        orvena::test::AnswerNextMessage(QStringLiteral("Yes")); // "Valóban rögzíti az adatokat?"
        t->btn_OK->click();
      });
      // Opens the current line, the single one of this note. The handler above was registered
      // beforehand and the click returns after the line dialog has closed.
      d->btn_TETELMOD->click();
      d->btn_OK->click(); // "Félretesz"
    });
    w->a_DB_EDIT->trigger();
    EXPECT_TRUE(ran);
  }
}

// "Új" on a list standing on a note with lines opens a note without lines: none of the other
// note's lines, no total of them, nothing in the detail panel; that note keeps its lines.
TEST_F(KeszletAblakTest, ANewNoteShowsNoneOfTheLinesOfTheNoteTheListStandsOn)
{
  Tdm_PENZNEMCACHE::SetCache(std::make_unique<Tdm_PENZNEMCACHE>(Controller.get(), &Params, nullptr));
  auto cache = qScopeGuard([] { Tdm_PENZNEMCACHE::FreeCache(); });
  const int doc = NewDoc(4);
  AddLine(doc, Raktar1, Termek, "3", "100");
  auto w = Window<Tfrm_SZALLITOLEVELEK>();
  Tdm_KESZLET *dm = w->DataModule();
  // Opens the dialog by insert or by edit, reads the number of lines, the total and the gross from
  // the panel, and leaves without saving. The list is put on the same note first in either case. A
  // result of -1 would mean that the dialog did not open.
  const auto sorok = [&](bool AUj) -> std::tuple<int, QString, QString> {
    int n = -1;
    QString osszesen, brutto;
    orvena::test::onModal([&](QDialog *ADialog) {
      auto *d = qobject_cast<Tfrm_KESZLETMOD_SZAMLA *>(ADialog);
      ASSERT_TRUE(d);
      n = d->tv_TETELEK->Model()->rowCount();
      osszesen = d->lbl_OSSZESEN->text();
      for (const auto &r : d->Reszletek())
        if (r.Mezo == QStringLiteral("BRUTTO"))
          brutto = r.Szoveg;
      Answers = {true}; // "Valóban kilép rögzítés nélkül?"
      d->btn_CANCEL->click();
    });
    EXPECT_TRUE(dm->uds_SzallitoLevel()->Locate(QStringLiteral("SZALLITOLEVEL_ID"), Variant(doc)));
    w->UpdateActions();
    (AUj ? w->a_DB_INSERT : w->a_DB_EDIT)->trigger();
    return std::tuple{n, osszesen, brutto};
  };
  // 3 x 100 = 300 net and 381 with 27 % VAT. The new note must show 0 lines, a total of 0,00 and
  // no gross entry at all. The third call repeats the first to prove that the abandoned new note
  // took nothing from the existing one.
  EXPECT_EQ(sorok(false), std::tuple(1, QStringLiteral("Bruttó összesen: 381,00 HUF"), QStringLiteral("381,00")));
  EXPECT_EQ(sorok(true), std::tuple(0, QStringLiteral("Bruttó összesen: 0,00 HUF"), QString()));
  EXPECT_EQ(sorok(false), std::tuple(1, QStringLiteral("Bruttó összesen: 381,00 HUF"), QStringLiteral("381,00")));
}

TEST_F(KeszletAblakTest, TheLineDialogOffersTheVatKeysOfTheNotesInvoiceType)
{
  TAFA::CreateSzamlatipusAfakulcsok();
  const int doc = NewDoc(4);
  AddLine(doc, Raktar1, Termek, "1"); // its own key is 27 %
  const struct
  {
    int Tipus;
    // For each invoice type, some rates that must be offered and some that must not. The 5 % rate
    // appears with type 1 and not with 2 and 3, while each of the two exempt rates belongs to a
    // single type. 27 %, the line's own rate, stays on offer in all three.
    QStringList Van, Nincs;
  } esetek[] = {
      {1, {QStringLiteral("27%"), QStringLiteral("5%")}, {QStringLiteral("EU-n belüli adómentes"), QStringLiteral("Export adómentes")}},
      {2, {QStringLiteral("EU-n belüli adómentes"), QStringLiteral("27%")}, {QStringLiteral("5%"), QStringLiteral("Export adómentes")}},
      {3, {QStringLiteral("Export adómentes"), QStringLiteral("27%")}, {QStringLiteral("5%"), QStringLiteral("EU-n belüli adómentes")}},
  };
  for (const auto &e : esetek) {
    Controller->ExecSQL(QStringLiteral("update SZALLITOLEVELEK set SZAMLATIPUS_ID = %1 where SZALLITOLEVEL_ID = %2")
                            .arg(e.Tipus).arg(doc));
    // The invoice type is changed directly in the database, so a new window is opened for each
    // case to read it fresh.
    auto w = Window<Tfrm_SZALLITOLEVELEK>();
    Tdm_KESZLET *dm = w->DataModule();
    ASSERT_TRUE(dm->uds_SzallitoLevel()->Locate(QStringLiteral("SZALLITOLEVEL_ID"), Variant(doc)));
    w->UpdateActions();
    QStringList kulcsok;
    orvena::test::onModal([&](QDialog *ADialog) {
      auto *d = qobject_cast<Tfrm_KESZLETMOD_SZAMLA *>(ADialog);
      ASSERT_TRUE(d);
      orvena::test::onModal([&](QDialog *AItem) {
        auto *t = qobject_cast<Tfrm_KESZLETTETELMOD_AR *>(AItem);
        ASSERT_TRUE(t);
        for (int i = 0; i < t->cb_AFAKULCS->count(); ++i)
          kulcsok << t->cb_AFAKULCS->itemText(i);
        // The line dialog is left by rejecting it once its entries are collected. The list of
        // rates is all that is needed, and nothing is saved.
        AItem->reject();
      });
      d->btn_TETELMOD->click();
      Answers = {true}; // "Valóban kilép rögzítés nélkül?"
      d->btn_CANCEL->click();
    });
    w->a_DB_EDIT->trigger();
    for (const QString &k : e.Van)
      EXPECT_TRUE(kulcsok.contains(k)) << e.Tipus << ' ' << kulcsok.join(u'|').toStdString();
    for (const QString &k : e.Nincs)
      EXPECT_FALSE(kulcsok.contains(k)) << e.Tipus << ' ' << kulcsok.join(u'|').toStdString();
  }
}

TEST_F(KeszletAblakTest, TheCustomerOrderListDrawsItsStatusesAsImages)
{
  // The delivery status is set to 1 and the invoice status left as the new order has it, so the
  // two columns have to show two different images in the same row.
  const int doc = NewDoc(6);
  Controller->ExecSQL(QStringLiteral("update SZALLITOLEVELEK set SZALLITVA_STATUS = 1 where SZALLITOLEVEL_ID = %1").arg(doc));
  auto w = Window<Tfrm_VEVOIRENDELESEK>();
  zef::TzefGridModel *m = w->gr_DBCLIENT->Model();
  int szallitva = -1, szamla = -1, nev = -1;
  for (int i = 0; i < w->gr_DBCLIENT->ColumnCount(); ++i) {
    const QString f = w->gr_DBCLIENT->Column(i).FieldName;
    szallitva = f == QStringLiteral("SZALLITVA_STATUS") ? i : szallitva;
    szamla = f == QStringLiteral("SZAMLA_STATUS") ? i : szamla;
    nev = f == QStringLiteral("NEV") ? i : nev;
  }
  ASSERT_GE(szallitva, 0);
  ASSERT_GE(szamla, 0);
  ASSERT_GE(nev, 0);
  ASSERT_EQ(m->rowCount(), 1);
  // Icons cannot be compared directly, so both sides are rendered at the same size and their
  // pixels compared.
  const auto kep = [&](int AOszlop) { return m->data(m->index(0, AOszlop), Qt::DecorationRole).value<QIcon>(); };
  EXPECT_EQ(kep(szallitva).pixmap(16, 16).toImage(), TKeszletListaSzabalyok::StatuszKepe(1).pixmap(16, 16).toImage());
  EXPECT_EQ(kep(szamla).pixmap(16, 16).toImage(), TKeszletListaSzabalyok::StatuszKepe(0).pixmap(16, 16).toImage());
  EXPECT_TRUE(kep(nev).isNull());
  // The image replaces the number in the cell, whose text is empty, and the meaning is given by
  // the hint. An ordinary column such as the name stays the other way round: text and no image.
  EXPECT_EQ(m->data(m->index(0, szallitva), Qt::DisplayRole).toString(), QString());
  EXPECT_EQ(m->data(m->index(0, szallitva), Qt::ToolTipRole).toString(), QStringLiteral("Részben szállítva"));
  EXPECT_EQ(m->data(m->index(0, nev), Qt::DisplayRole).toString(), QStringLiteral("Vevő Kft."));
}

TEST_F(KeszletAblakTest, APickerOfQuotesNarrowsToThePartnerOfTheFirstChosenRow)
{
  Controller->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, ADOSZAM) values (901, %1, "
                                     "'Másik Bt.', '12345676-2-42')").arg(FirmID));
  // Two quotes of the usual partner and one of partner 901, and one transfer for each of them. The
  // quotes must narrow to one partner, while for the transfers the partner makes no difference.
  const int a1 = NewDoc(12), a2 = NewDoc(12), b1 = NewDoc(12, 0, nullptr, 901);
  const int t1 = NewDoc(11), t2 = NewDoc(11, 0, nullptr, 901);
  const struct
  {
    TSzallevClass Kind;
    int Elso;
    QList<int> Mind, Szukitve;
  } esetek[] = {
      {TSzallevClass::scArajanlat, b1, {a1, a2, b1}, {b1}},
      {TSzallevClass::scRaktariAtadas, t2, {t1, t2}, {t1, t2}}, // transfers are never narrowed
  };
  for (const auto &e : esetek) {
    // The flag is global and applies to windows made while it is set, so it is raised just around
    // the creation and lowered at once. Left on, it would turn a later window into a picker too.
    zef::ZefuiNextSelectionMode = true;
    std::unique_ptr<Tfrm_KESZLET> w = e.Kind == TSzallevClass::scArajanlat
                                          ? std::unique_ptr<Tfrm_KESZLET>(Window<Tfrm_ARAJANLATOK>())
                                          : std::unique_ptr<Tfrm_KESZLET>(Window<Tfrm_RAKTARIATADASOK>());
    zef::ZefuiNextSelectionMode = false;
    ASSERT_TRUE(w->DBProperties()->SelectionMode());
    zef::TzefDataSet &h = *w->DataModule()->uds_SzallitoLevel();
    zef::TzefGridModel *m = w->gr_DBCLIENT->Model();
    // The keys are sorted because the test is about which rows are there, not about their order.
    // The expected lists are in rising order for the same reason.
    const auto sorok = [&] {
      QList<int> r;
      for (int i = 0; i < h.RecordCount(); ++i)
        r << h.ViewValue(i, F(h, "SZALLITOLEVEL_ID").Index()).AsInteger();
      std::sort(r.begin(), r.end());
      return r;
    };
    // The position has to be looked up anew for each use. Choosing a row narrows the list, so the
    // same document can stand at another index afterwards.
    const auto index = [&](int AId) {
      for (int i = 0; i < h.RecordCount(); ++i)
        if (h.ViewValue(i, F(h, "SZALLITOLEVEL_ID").Index()).AsInteger() == AId)
          return i;
      return -1;
    };
    EXPECT_EQ(sorok(), e.Mind) << int(e.Kind);
    // The one-partner picker leaves the deleted documents out.
    EXPECT_EQ(w->chk_TOROLT->isEnabled(), e.Kind != TSzallevClass::scArajanlat) << int(e.Kind);
    // The first choice fixes the partner and the other partners' rows disappear. Taking the choice
    // back below has to bring the full list back.
    m->SetSelectedIndex(index(e.Elso), true);
    EXPECT_EQ(sorok(), e.Szukitve) << int(e.Kind);
    ASSERT_EQ(m->SelectedCount(), 1);
    EXPECT_TRUE(m->IsSelectedIndex(index(e.Elso))); // the chosen row stays chosen
    m->SetSelectedIndex(index(e.Elso), false);
    EXPECT_EQ(sorok(), e.Mind) << int(e.Kind);
  }
}

// The wizard tells the lists of the kind it wrote, each list by the event it listens to
// (an outgoing other movement's list listens to its own direction's event only).
TEST_F(KeszletAblakTest, EveryWizardTargetReachesTheListsOfItsKind)
{
  // Goes through the wizard's own list of targets, so a newly added target is covered without
  // touching the test.
  for (const TKeszletWizardAllapot::TCel &c : TKeszletWizardAllapot::Celok()) {
    SCOPED_TRACE(c.Caption);
    TSzallevClass k;
    ASSERT_TRUE(SzallevClassOfTipus(c.Tipus, k));
    // The way from target to window: the document type gives the kind, the kind gives the class
    // name in the rules, and the name finds the registered module that creates the list. A break
    // at any point stops the test with the target's caption in the trace.
    auto *info = dynamic_cast<zef::TzefuiModuleInfo *>(
        zef::zefuiModules().GetItemByName(QString::fromLatin1(TKeszletListaSzabalyok::Lista(k).ClassName)));
    ASSERT_TRUE(info);
    std::unique_ptr<QWidget> w = info->ModuleClass.Create();
    auto *lista = qobject_cast<Tfrm_KESZLET *>(w.get());
    ASSERT_TRUE(lista);
    const QStringList sent = TKeszletWizardAllapot::Esemenyek(c.Tipus);
    ASSERT_FALSE(sent.isEmpty());
    // The first event sent has to be one that the list's segment listens to; otherwise a list
    // standing open would not learn of the new document. The common event comes last and once.
    EXPECT_TRUE(lista->seg_SZALLITOLEVEL->CommonEventNames().contains(sent.first())) << sent.join(u',').toStdString();
    EXPECT_EQ(sent.count(QStringLiteral("SZALLITOLEVELEK")), 1); // after every run, once
    EXPECT_EQ(sent.last(), QStringLiteral("SZALLITOLEVELEK"));
  }
}
