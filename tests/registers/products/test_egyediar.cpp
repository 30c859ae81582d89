// Special prices on the embedded engine: which candidate price the lookup returns
// (each kind alone, two kinds competing, quantity thresholds, validity), the document
// currency, the percentage/price arithmetic both ways, and the batch insert and the
// recalculation of a list.
#include "registers/productstestdb.h"

#include "registers/products/dm_egyediar.h"
#include "registers/products/egyediarcalc.h"
#include "registers/products/egyediarlookup.h"

#include "zef/common/datetime.h"
#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"

#include <QDate>
#include <optional>

using zef::Currency;
using zef::Variant;

namespace {

// The parse result is dereferenced unchecked, so the text has to be a valid number. Going through
// text keeps values such as 333.33 free of binary floating point.
Currency C(const char *AText) { return *Currency::Parse(QString::fromLatin1(AText)); }

class EgyediArTest : public registerstest::ProductsDbTest
{
protected:
  // Filled by SetUp. AddItem and Price work on Termek without being told, so a test with further
  // products needs its own statements for them.
  int P1 = 0, P2 = 0, Termek = 0;

  void SetUp() override
  {
    // The base class has to set up first, because the helpers called below use its database and
    // FirmID.
    ProductsDbTest::SetUp();
    AddCurrencies();
    // Currency 1 gets no decimals in its master prices. The batch test overrides this for the firm
    // with a value of 2.
    Exec("update PENZNEMEK set TORZSTIZEDES = 0 where PENZNEM_ID = 1");
    P1 = AddPartner("Első Vevő Kft.");
    P2 = AddPartner("Második Vevő Bt.");
    // The list price of 1000 is the base of most expected values below: 10 percent off gives 900,
    // a surcharge of 10 percent gives 1100.
    Termek = AddProduct("T-1", "Tárgyaló asztal", Unclassified, "1000", "4");
  }
  int AddPartner(const char *AName)
  {
    const int id = Scalar(QStringLiteral("select gen_id(GEN_PARTNER_ID, 1) from RDB$DATABASE")).AsInteger();
    Run(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) values (:P0, :P1, :P2)"),
        {Variant(id), Variant(FirmID), Variant(QString::fromUtf8(AName))});
    return id;
  }
  // A list of a kind; the dates are days from today (none: open).
  int AddList(int AKind, int APartner, std::optional<int> AStart, std::optional<int> AEnd)
  {
    const int id = Scalar(QStringLiteral("select gen_id(GEN_EGYEDIAR_ID, 1) from RDB$DATABASE")).AsInteger();
    const QDate today = QDate::currentDate();
    // Partner 0 is stored as null, which makes a list for anybody. The offsets count from today,
    // so -1 and 1 run from yesterday to tomorrow, and an empty one leaves that end open.
    Run(QStringLiteral("insert into EGYEDIARAK (EGYEDIAR_ID, CEG_ID, EGYEDIARCSOPORT_ID, MEGNEVEZES, PARTNER_ID, DATUM, "
                       "KEZDETE, VEGE) values (:P0, :P1, :P2, 'Lista', :P3, current_timestamp, :P4, :P5)"),
        {Variant(id), Variant(FirmID), Variant(AKind), APartner ? Variant(APartner) : Variant::Null(),
         AStart ? Variant(zef::TDateTime::FromQDate(today.addDays(*AStart))) : Variant::Null(),
         AEnd ? Variant(zef::TDateTime::FromQDate(today.addDays(*AEnd))) : Variant::Null()});
    return id;
  }
  void AddItem(int AList, const char *APrice, const char *APrice2 = nullptr, const char *AMin = "0",
               const char *APercent = "10")
  {
    // Numbers travel as text and are cast to exact numerics by the server. The percentage stays at
    // 10 unless given, even beside a price like 950 that would be 5 percent off 1000; the lookup
    // tests go by the stored price.
    Run(QStringLiteral("insert into EGYEDIARTETELEK (EGYEDIAR_ID, TERMEK_ID, KEDVEZMENY, FOGYAR, FOGYAR_2, MINDARABSZAM) "
                       "values (:P0, :P1, cast(:P2 as numeric(18,4)), cast(:P3 as numeric(18,4)), "
                       "cast(:P4 as numeric(18,4)), cast(:P5 as numeric(18,6)))"),
        {Variant(AList), Variant(Termek), Variant(QString::fromLatin1(APercent)), Variant(QString::fromLatin1(APrice)),
         APrice2 ? Variant(QString::fromLatin1(APrice2)) : Variant::Null(), Variant(QString::fromLatin1(AMin))});
  }
  // The defaults ask for one piece today, at the lowest price, in currency 1 at rate 1 and without
  // decimals, so a test names only what it varies.
  Currency Price(int APartner, const char *AQty = "1", TPrice AType = TPrice::prLowest, int ADay = 0, int ADocCurrency = 1,
                 const char *ARate = "1", int ADecimals = 0)
  {
    // ADay moves the document's date away from today, while the lists are dated from today by
    // AddList. The fixed 1 and 2 after the document currency are the firm's own and second
    // currency in these tests.
    return GetEgyediAr(nullptr, APartner, Termek, zef::TDateTime::FromQDate(QDate::currentDate().addDays(ADay)), C(AQty),
                       ADocCurrency, 1, 2, C(ARate), AType, ADecimals);
  }
};

// Stored as EGYEDIARCSOPORT_ID. The numbers matter beyond telling kinds apart: with
// TPrice::prOrder the higher one wins, as 4 over 2 and 2 over 1 show further down.
enum : int { PEGYEDI = 1, AKCIO = 2, MAKCIO = 3, PAKCIO = 4 };

TEST_F(EgyediArTest, EachKindAloneAppliesToItsPartnerAndQuantity)
{
  struct Case
  {
    const char *Name;
    // A function and not ready rows, because the tables are cleared at the start of each case and
    // its lists have to be written after that.
    std::function<void()> Lists;
    int Partner;
    const char *Qty;
    // "0" is the lookup's answer when no list applies. It does not fall back to the product's
    // price of 1000.
    const char *Expected;
  };
  const std::vector<Case> cases = {
      {"nothing", [] {}, 0, "1", "0"},
      {"partner price, its partner", [&] { AddItem(AddList(PEGYEDI, P1, {}, {}), "950"); }, P1, "1", "950"},
      {"partner price, other partner", [&] { AddItem(AddList(PEGYEDI, P1, {}, {}), "950"); }, P2, "1", "0"},
      {"partner price, no partner", [&] { AddItem(AddList(PEGYEDI, P1, {}, {}), "950"); }, 0, "1", "0"},
      {"promotion, anybody", [&] { AddItem(AddList(AKCIO, 0, -1, 1), "900"); }, P2, "1", "900"},
      {"promotion, no partner", [&] { AddItem(AddList(AKCIO, 0, -1, 1), "900"); }, 0, "1", "900"},
      {"partner promotion, its partner", [&] { AddItem(AddList(PAKCIO, P1, -1, 1), "870"); }, P1, "1", "870"},
      {"partner promotion, other partner", [&] { AddItem(AddList(PAKCIO, P1, -1, 1), "870"); }, P2, "1", "0"},
      {"quantity below the first threshold",
       [&] {
         // 9.999 pieces reach neither the minimum of 10 nor that of 50, so this list offers
         // nothing.
         const int l = AddList(MAKCIO, 0, -1, {});
         AddItem(l, "880", nullptr, "10");
         AddItem(l, "850", nullptr, "50");
       },
       P2, "9.999", "0"},
      {"quantity at the first threshold",
       [&] {
         // The minimum itself counts as reached: exactly 10 pieces get 880, while 50 is still out
         // of reach.
         const int l = AddList(MAKCIO, 0, -1, {});
         AddItem(l, "880", nullptr, "10");
         AddItem(l, "850", nullptr, "50");
       },
       P2, "10", "880"},
      {"quantity beyond the second threshold",
       [&] {
         // 60 pieces reach both minimums, and the item with the higher one, 850, is taken over
         // 880.
         const int l = AddList(MAKCIO, 0, -1, {});
         AddItem(l, "880", nullptr, "10");
         AddItem(l, "850", nullptr, "50");
       },
       P2, "60", "850"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // The cases share one database, so lists from the case before would otherwise still compete.
    Exec("delete from EGYEDIARAK");
    c.Lists();
    EXPECT_EQ(Price(c.Partner, c.Qty), C(c.Expected));
  }
}

TEST_F(EgyediArTest, ValidityDatesDecideWhetherAListApplies)
{
  struct Case
  {
    // Both are offsets from today, like Day, and the document's day decides. A list from 1 to 5
    // gives nothing for a document of today but 900 for one dated three days ahead.
    std::optional<int> Start, End;
    int Day; // the document's day, from today
    const char *Expected;
  } cases[] = {
      {-10, -1, 0, "0"},   // expired
      {1, 5, 0, "0"},      // not yet
      {-3, {}, 0, "900"},  // open end
      {0, 0, 0, "900"},    // the one day itself
      {-10, -1, -5, "900"}, // a document dated back into the promotion
      {1, 5, 3, "900"},    // a document dated forward
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Day);
    Exec("delete from EGYEDIARAK");
    AddItem(AddList(AKCIO, 0, c.Start, c.End), "900");
    EXPECT_EQ(Price(P1, "1", TPrice::prLowest, c.Day), C(c.Expected));
  }
  // A partner list without dates holds every day; with an end only until then.
  Exec("delete from EGYEDIARAK");
  // The list ended two days ago, so a document of today gets nothing, while one dated three days
  // back still gets 950.
  AddItem(AddList(PEGYEDI, P1, {}, -2), "950");
  EXPECT_EQ(Price(P1), Currency());
  EXPECT_EQ(Price(P1, "1", TPrice::prLowest, -3), Currency(950));
}

TEST_F(EgyediArTest, ThePriceTypeChoosesBetweenCompetingKinds)
{
  struct Case
  {
    const char *Name;
    std::function<void()> Lists;
    TPrice Type;
    const char *Expected;
  };
  // The promotion is both the cheaper and the higher kind here, so prLowest and prOrder agree on
  // 900.
  auto promotionAndPartner = [&] {
    AddItem(AddList(AKCIO, 0, -1, 1), "900");
    AddItem(AddList(PEGYEDI, P1, {}, {}), "950");
  };
  // The partner promotion is the higher kind but the dearer price, so the two types part: prLowest
  // gives 900, prOrder 990.
  auto partnerPromotionAndPromotion = [&] {
    AddItem(AddList(PAKCIO, P1, -1, 1), "990");
    AddItem(AddList(AKCIO, 0, -1, 1), "900");
  };
  // Both lists cover today and are of one kind, so the order cannot decide and the lower price
  // does: 910 over 920.
  auto twoPromotions = [&] {
    AddItem(AddList(AKCIO, 0, -1, 1), "920");
    AddItem(AddList(AKCIO, 0, -5, 5), "910");
  };
  const std::vector<Case> cases = {
      {"lowest: promotion under partner price", promotionAndPartner, TPrice::prLowest, "900"},
      {"order: promotion (2) over partner price (1)", promotionAndPartner, TPrice::prOrder, "900"},
      {"lowest: promotion under partner promotion", partnerPromotionAndPromotion, TPrice::prLowest, "900"},
      {"order: partner promotion (4) over promotion (2)", partnerPromotionAndPromotion, TPrice::prOrder, "990"},
      {"order: the cheaper of one kind", twoPromotions, TPrice::prOrder, "910"},
      {"base: the list price", promotionAndPartner, TPrice::prBase, "1000"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Exec("delete from EGYEDIARAK");
    c.Lists();
    // With prBase the lists are present but ignored, and the product's own 1000 comes back.
    EXPECT_EQ(Price(P1, "1", c.Type), C(c.Expected));
  }
}

TEST_F(EgyediArTest, TheDocumentCurrencyPicksTheSecondPriceOrConverts)
{
  // Makes currency 2 the firm's second one in the table as well, matching the 2 that Price passes
  // to the lookup.
  Exec("update CEGEK set PENZNEM_2_ID = 2");
  const int l = AddList(AKCIO, 0, -1, 1);
  // The second price is not the converted first one: 950 at a rate of 400 would give 2.38, so a
  // result of 2.5 can only come from the stored value.
  AddItem(l, "950", "2.5");
  // The firm's second currency: the item's second price as it is.
  EXPECT_EQ(Price(P1, "1", TPrice::prLowest, 0, 2, "400", 2), C("2.5"));
  // Without a second price: the first one divided by the document's rate, rounded half up.
  Exec("update EGYEDIARTETELEK set FOGYAR_2 = null");
  // 950 / 400 = 2.375, which becomes 2.38 at two decimals. The third currency below works the same
  // way: 950 / 2.5 = 380.
  EXPECT_EQ(Price(P1, "1", TPrice::prLowest, 0, 2, "400", 2), C("2.38"));
  // A third currency always converts.
  EXPECT_EQ(Price(P1, "1", TPrice::prLowest, 0, 3, "2.5", 0), Currency(380));
  // The firm's own currency takes the first price.
  EXPECT_EQ(Price(P1, "1", TPrice::prLowest, 0, 1), Currency(950));
}

TEST(EgyediArCalc, PriceFromPercentIsExactAndRoundsHalfAwayFromZero)
{
  struct Case
  {
    const char *Product, *Percent;
    int Decimals;
    const char *Expected; // null: left alone
  } cases[] = {
      {"1000", "10", 0, "900"},           {"1000", "-10", 0, "1100"},        // a surcharge
      {"999", "33.33", 0, "666"},         {"1234.5678", "12.5", 2, "1080.25"},
      {"0.05", "50", 2, "0.03"},          {"0.05", "-50", 2, "0.08"},        // halves away from zero
      {"1000", "0", 0, "1000"},           {"1000", "100", 0, "0"},
      {"0", "10", 0, nullptr},            {"-5", "10", 0, nullptr},
      {"100.0001", "0.01", 4, "99.9901"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2%").arg(QString::fromLatin1(c.Product), QString::fromLatin1(c.Percent)).toStdString());
    // The price is the product's price times (100 - percent) / 100, rounded at the end. 999 less
    // 33.33 percent is 666.0333 and gives 666; 1234.5678 less 12.5 percent is 1080.246825 and
    // gives 1080.25; 0.05 with a surcharge of 50 percent is 0.075 and gives 0.08.
    const Variant v = TEgyediArCalc::PriceFromPercent(Variant(C(c.Product)), C(c.Percent), c.Decimals);
    // Null stands for "no price calculated", which happens for a product price of zero or below.
    // That differs from a calculated 0, the result of 100 percent off 1000.
    if (!c.Expected)
      EXPECT_TRUE(v.IsNull());
    else
      EXPECT_EQ(v.AsCurrency(), C(c.Expected));
  }
  // A product without a price is treated like one priced at zero.
  EXPECT_TRUE(TEgyediArCalc::PriceFromPercent(Variant::Null(), C("10"), 0).IsNull());
}

TEST(EgyediArCalc, PercentFromPriceRoundsToTwoDecimals)
{
  struct Case
  {
    const char *Price, *Product;
    const char *Expected; // null: left alone
  } cases[] = {
      {"900", "1000", "10"},   {"1000", "1000", "0"},   {"0", "1000", "100"},    {"-1", "1000", "100"},
      {"666", "999", "33.33"}, {"1100", "1000", "-10"}, {"2", "3", "33.33"},     {"1", "3", "66.67"},
      {"500", "0.5", nullptr}, {"0", "0", "100"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 of %2").arg(QString::fromLatin1(c.Price), QString::fromLatin1(c.Product)).toStdString());
    // The percentage is (product - price) / product * 100: 666 of 999 gives 33.33, 1 of 3 gives
    // 66.67, and 1100 of 1000 gives -10. A price of zero or below counts as 100 percent, even
    // against a product price of 0. The pair 500 and 0.5 would come to -99900 and yields null.
    const Variant v = TEgyediArCalc::PercentFromPrice(Variant(C(c.Price)), Variant(C(c.Product)));
    if (!c.Expected)
      EXPECT_TRUE(v.IsNull());
    else
      EXPECT_EQ(v.AsCurrency(), C(c.Expected));
  }
  // Both ways: the percentage typed back gives the price again.
  const Variant pct = TEgyediArCalc::PercentFromPrice(Variant(Currency(875)), Variant(Currency(1000)));
  // 875 of 1000 is 12.5 percent, which fits into two decimals, so nothing is lost on the way back.
  EXPECT_EQ(TEgyediArCalc::PriceFromPercent(Variant(Currency(1000)), pct.AsCurrency(), 0).AsCurrency(), Currency(875));
}

TEST(EgyediArCalc, PercentAndMinimumChecks)
{
  // An accepted value returns an empty text, a refused one the message for the user.
  EXPECT_EQ(TEgyediArCalc::CheckPercent(Variant(C("100.01"))), QStringLiteral("A kedvezmény nem lehet nagyobb, mint 100%!"));
  EXPECT_EQ(TEgyediArCalc::CheckPercent(Variant(C("-100000"))),
            QStringLiteral("A kedvezmény (felár) nem lehet kisebb, mint -99999,9%!"));
  EXPECT_EQ(TEgyediArCalc::CheckPercent(Variant(Currency())), QStringLiteral("A kedvezmény nem lehet 0%!"));
  // Both limits are allowed themselves: 100 and -99999.9 pass, while 100.01 and -100000 are
  // refused above.
  for (const char *ok : {"100", "-99999.9", "0.01", "-5"})
    EXPECT_EQ(TEgyediArCalc::CheckPercent(Variant(C(ok))), QString()) << ok;
  // An empty percentage passes although 0 is refused, so a field that has not been filled in yet
  // raises no message here.
  EXPECT_EQ(TEgyediArCalc::CheckPercent(Variant::Null()), QString());
  EXPECT_EQ(TEgyediArCalc::CheckMinimum(Variant(Currency())), QStringLiteral("A mennyiségnek nagyobbnak kell lennie, mint 0"));
  // The minimum is stricter than the percentage: empty is refused just like 0.
  EXPECT_EQ(TEgyediArCalc::CheckMinimum(Variant::Null()), QStringLiteral("A mennyiségnek nagyobbnak kell lennie, mint 0"));
  EXPECT_EQ(TEgyediArCalc::CheckMinimum(Variant(C("0.5"))), QString());
}

TEST_F(EgyediArTest, BatchInsertAndRecalculationPriceSurchargesToo)
{
  // The firm's own master decimals: 2 for its currency.
  Run(QStringLiteral("insert into PENZNEMKEREKITESEK (CEG_ID, PENZNEM_ID, TORZSTIZEDES) values (:P0, 1, 2)"), {Variant(FirmID)});
  // Picked for the rounding: ten percent on or off 333.33 does not come out even at two decimals.
  // The product priced at 0 checks that a batch does not leave it out.
  const int cheap = AddProduct("T-2", "Szék", Unclassified, "333.33");
  const int free = AddProduct("T-3", "Ajándék", Unclassified, "0");
  const int surcharge = AddList(AKCIO, 0, -1, 1), discount = AddList(AKCIO, 0, -1, 1);
  // The script takes the product keys as one comma-separated text and a single percentage for all
  // of them. The minimum quantity is passed as null.
  auto batch = [&](int AList, const QString &AKeys, const char *APercent) {
    Store.ExecSQL(QStringLiteral("EgyediAr\\egyeditetelmultibatch"), false,
                  {QStringLiteral("INN_EGYEDIAR_ID"), QStringLiteral("INN_TERMEK_IDS"), QStringLiteral("INN_KEDV"),
                   QStringLiteral("INN_MINDARABSZAM")},
                  {Variant(AList), Variant(AKeys), Variant(C(APercent)), Variant::Null()}, true);
  };
  // Reads a single value, so it relies on the list holding one item for the product.
  auto itemPrice = [&](int AList, int AProduct) {
    return Scalar(QStringLiteral("select FOGYAR from EGYEDIARTETELEK where EGYEDIAR_ID = :P0 and TERMEK_ID = :P1"),
                  {Variant(AList), Variant(AProduct)})
        .AsCurrency();
  };
  // There is a space after the first comma and none after the second, so the script has to cope
  // with both forms.
  const QString keys = QStringLiteral("%1, %2,%3").arg(Termek).arg(cheap).arg(free);
  batch(surcharge, keys, "-10");
  batch(discount, keys, "10");
  EXPECT_EQ(itemPrice(surcharge, Termek), Currency(1100)); // as the item dialog shows it
  // 333.33 * 1.1 = 366.663, so the firm's two decimals give 366.66; with the currency's own 0
  // decimals it would be 367.
  EXPECT_EQ(itemPrice(surcharge, cheap), C("366.66"));
  EXPECT_EQ(itemPrice(discount, Termek), Currency(900));
  // 333.33 * 0.9 = 299.997, which rounds up to 300.
  EXPECT_EQ(itemPrice(discount, cheap), C("300"));
  // The free product gets an item priced 0, unlike PriceFromPercent, which returns null for a
  // product price of 0.
  EXPECT_EQ(itemPrice(discount, free), Currency());
  // The same product again with the same minimum overwrites its item.
  batch(discount, QString::number(Termek), "20");
  EXPECT_EQ(itemPrice(discount, Termek), Currency(800));
  // Still the three products of the first batch: the repeated one replaced its item and did not
  // add a fourth.
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from EGYEDIARTETELEK where EGYEDIAR_ID = :P0"), {Variant(discount)}).AsInteger(), 3);

  // The product's price changes: the lists differ until they are recalculated.
  Run(QStringLiteral("update TERMEKEK set FOGYAR = 2000 where TERMEK_ID = :P0"), {Variant(Termek)});
  auto eltero = [&](int AList) {
    return Scalar(QStringLiteral("select ELTERO from SP_EGYEDIARTETELEKFOGYAR_VALID(:P0, 2, 0)"), {Variant(AList)}).AsInteger();
  };
  // The stored 1100 no longer matches the 2200 that a ten percent surcharge on the new price of
  // 2000 gives.
  EXPECT_EQ(eltero(surcharge), 1);
  // The recalculation keeps each item's percentage and renews its price: -10 percent turns 2000
  // into 2200, and the 20 percent set by the second batch turns it into 1600.
  for (int list : {surcharge, discount})
    Store.ExecSQL(QStringLiteral("EgyediAr\\egyediar_recalc"), false, {QStringLiteral("INN_EGYEDIAR_ID")}, {Variant(list)},
                  true);
  EXPECT_EQ(itemPrice(surcharge, Termek), Currency(2200));
  EXPECT_EQ(itemPrice(discount, Termek), Currency(1600));
  EXPECT_EQ(eltero(surcharge), 0);
  EXPECT_EQ(eltero(discount), 0);
}

TEST_F(EgyediArTest, AnItemsPriceAndPercentageFollowEachOther)
{
  // The kind reaches the data module through a static member, so it has to be set before the
  // object is constructed. The constructor leaves it as it was.
  Tdm_EGYEDIAR::Filter_Tipus = QStringLiteral("AKCIO");
  Tdm_EGYEDIAR dm(Controller.get(), nullptr);
  EXPECT_EQ(Tdm_EGYEDIAR::Filter_Tipus, QStringLiteral("AKCIO"));
  EXPECT_EQ(dm.FReportName, QStringLiteral("AKCIOSAR"));
  zef::TzefFiredacQuery &lists = *dm.uds_EGYEDIARAK();
  lists.Open();
  lists.Append();
  // A new list gets its kind from the filter: "AKCIO" is stored as 2, the value of the enumerator
  // above.
  EXPECT_EQ(lists.FieldByName(QStringLiteral("EGYEDIARCSOPORT_ID")).Value().AsInteger(), 2);
  // A list's dates: no end without a start, no end before the start.
  const QDate today = QDate::currentDate();
  // Only the end is set, so the first Post is refused. The row stays open for editing, and the
  // same row is corrected and posted again below.
  lists.FieldByName(QStringLiteral("VEGE")).SetValue(Variant(zef::TDateTime::FromQDate(today)));
  try {
    lists.Post();
    FAIL() << "an end without a start was saved";
  } catch (const zef::Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A kezdő dátum nélkül nem adhat meg vége dátumot!"));
  }
  // Now both dates are there but in the wrong order, the start being tomorrow and the end today.
  lists.FieldByName(QStringLiteral("KEZDETE")).SetValue(Variant(zef::TDateTime::FromQDate(today.addDays(1))));
  try {
    lists.Post();
    FAIL() << "an end before the start was saved";
  } catch (const zef::Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A kezdő dátum nem lehet nagyobb, mint a vége dátum!"));
  }
  // Start and end on the same day are accepted; this is the list the item below belongs to.
  lists.FieldByName(QStringLiteral("KEZDETE")).SetValue(Variant(zef::TDateTime::FromQDate(today)));
  lists.Post();

  zef::TzefFiredacQuery &items = *dm.uds_EgyediArTetelek();
  items.Append();
  // The product comes first, since price and percentage are worked out from each other through its
  // list price of 1000.
  items.FieldByName(QStringLiteral("TERMEK_ID")).SetValue(Variant(Termek));
  zef::TzefField &pct = items.FieldByName(QStringLiteral("KEDVEZMENY"));
  zef::TzefField &price = items.FieldByName(QStringLiteral("FOGYAR"));
  // Setting either field recalculates the other at once, without a Post: -10 percent gives 1100,
  // and the price of 750 below gives 25 percent.
  pct.SetValue(Variant(Currency(-10))); // a surcharge
  EXPECT_EQ(price.Value().AsCurrency(), Currency(1100));
  price.SetValue(Variant(Currency(750)));
  EXPECT_EQ(pct.Value().AsCurrency(), Currency(25));
  price.SetValue(Variant(Currency())); // 0 as price: 100%
  EXPECT_EQ(pct.Value().AsCurrency(), Currency(100));
  // Typing the product's own price gives 0%, which is refused.
  EXPECT_THROW(price.SetValue(Variant(Currency(1000))), zef::Exception);
  // 101 is over the limit of 100. The check runs when the field is set, so the exception comes
  // from SetValue and not from Post.
  EXPECT_THROW(pct.SetValue(Variant(Currency(101))), zef::Exception);
  // After the two refused inputs a valid percentage brings both fields back into step: 10 percent
  // and 900.
  pct.SetValue(Variant(Currency(10)));
  EXPECT_EQ(price.Value().AsCurrency(), Currency(900));
  items.Post();
  dm.Commit();
  EXPECT_EQ(Scalar(QStringLiteral("select FOGYAR from EGYEDIARTETELEK where TERMEK_ID = :P0"), {Variant(Termek)}).AsCurrency(),
            Currency(900));
  // The next item starts from the last percentage.
  items.Append();
  // The 10 comes from the item just saved, before a product is chosen for the new row.
  EXPECT_EQ(items.FieldByName(QStringLiteral("KEDVEZMENY")).Value().AsCurrency(), Currency(10));
  items.Cancel();
}

TEST_F(EgyediArTest, QuantityDiscountsNeedAMinimumAndPartnerListsComeWithTheirFirstItem)
{
  Tdm_EGYEDIAR::Filter_Tipus = QStringLiteral("MAKCIO");
  Tdm_EGYEDIAR quantity(Controller.get(), nullptr);
  quantity.uds_EGYEDIARAK()->Open();
  quantity.uds_EGYEDIARAK()->Append();
  quantity.uds_EGYEDIARAK()->FieldByName(QStringLiteral("KEZDETE")).SetValue(Variant(zef::TDateTime::FromQDate(QDate::currentDate())));
  quantity.uds_EGYEDIARAK()->Post();
  zef::TzefFiredacQuery &items = *quantity.uds_EgyediArTetelek();
  items.Append();
  items.FieldByName(QStringLiteral("TERMEK_ID")).SetValue(Variant(Termek));
  // The percentage is valid and MINDARABSZAM is left unset, so the minimum is the one thing Post
  // can object to here.
  items.FieldByName(QStringLiteral("KEDVEZMENY")).SetValue(Variant(Currency(5)));
  // The minimum is checked on Post, unlike the percentage, which is refused as soon as it is set.
  try {
    items.Post();
    FAIL() << "a quantity discount without a minimum was saved";
  } catch (const zef::Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A mennyiségnek nagyobbnak kell lennie, mint 0"));
  }
  items.Cancel();

  Tdm_EGYEDIAR::Filter_Tipus = QStringLiteral("PEGYEDI");
  // Like the kind, the partner is handed over in a static member before construction. The
  // constructor sets it back to -1, so the next data module does not take over this partner by
  // accident.
  Tdm_EGYEDIAR::Filter_PARTNER_ID = P1;
  Tdm_EGYEDIAR partner(Controller.get(), nullptr);
  EXPECT_EQ(Tdm_EGYEDIAR::Filter_PARTNER_ID, -1);
  EXPECT_EQ(partner.PartnerNev, QStringLiteral("Első Vevő Kft."));
  EXPECT_EQ(partner.FReportName, QStringLiteral("EGYEDIAR"));
  partner.uds_EGYEDIARAK()->Open();
  // The premise of what follows: the partner has no list yet, and the item is appended without
  // creating one.
  ASSERT_TRUE(partner.uds_EGYEDIARAK()->IsEmpty());
  partner.uds_EgyediArTetelek()->Append();
  partner.uds_EgyediArTetelek()->FieldByName(QStringLiteral("TERMEK_ID")).SetValue(Variant(Termek));
  partner.uds_EgyediArTetelek()->FieldByName(QStringLiteral("KEDVEZMENY")).SetValue(Variant(Currency(5)));
  partner.uds_EgyediArTetelek()->Post();
  partner.Commit();
  // Posting the item created its list: kind 1, for this partner and without a start date, so it
  // holds from any day.
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from EGYEDIARAK where EGYEDIARCSOPORT_ID = 1 and PARTNER_ID = :P0 "
                                  "and KEZDETE is null"),
                   {Variant(P1)})
                .AsInteger(),
            1);
  // The lookup finds the new list for a document of today: 1000 less 5 percent is 950.
  EXPECT_EQ(Price(P1), Currency(950));
}

TEST_F(EgyediArTest, ManyProductsGoInBatchesOfFortyAndAllBecomeItems)
{
  std::vector<int> keys;
  // One more than fits into a batch of forty, so the second batch carries a single product.
  for (int i = 0; i < 41; ++i)
    keys.push_back(AddProduct(QStringLiteral("B-%1").arg(i).toLatin1().constData(), "Tömeges", Unclassified, "100"));
  Tdm_EGYEDIAR dm(Controller.get(), nullptr);
  const int list = AddList(AKCIO, 0, -1, 1);
  // The return value is the number of batches, not of products: 41 keys make 2.
  EXPECT_EQ(dm.AddToAkcioInBatches(list, keys, Currency(10), Variant::Null()), 2);
  dm.Commit();
  // Counting by price as well shows that the product in the last batch was priced too: 100 less 10
  // percent is 90.
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from EGYEDIARTETELEK where EGYEDIAR_ID = :P0 and FOGYAR = 90"),
                   {Variant(list)})
                .AsInteger(),
            41);
  // The key remembered is the last one of the last batch, so it has to move on with each batch.
  EXPECT_EQ(dm.LASTTERMEK_ID, keys.back());
  // The single-batch call does not split or cut the keys: 41 of them are refused with an
  // exception.
  EXPECT_THROW(dm.AddBatchToAkcio(list, keys, Currency(10), Variant::Null()), zef::Exception); // more than one batch
}

} // namespace
