// Asset transactions on a stored history: placement, useful-life changes, disposals and
// the refusals.
#include "ecstestsupport.h"

#include "zef/common/zefexception.h"

using namespace assetstest;
using zef::Currency;

namespace {

// Each test builds a stored history, records a transaction on it with NewTranzakcio and checks the
// items that remain live. The base amount costs a round 100 a day, so the expected values can be
// worked out by counting days.
class EcsTranzakcioTest : public ::testing::Test
{
protected:
  void SetUp() override { FillDirections(); }

  // 146 100 over 4 years from 2025-01-01 (1461 days): 100 a day.
  static TParams Daily100(int ATorveny = ecsTorvenySZT)
  {
    TParams p;
    p.Torveny = ATorveny;
    p.Osszeg = "146100";
    return p;
  }

  // Collects the items not marked deleted, in list order, so indexes in the tests count live items
  // only. The pointers are borrowed from L: fetch them after the transaction, since that adds and
  // retires items, and do not keep them longer than the list.
  static std::vector<const TEcsTetel *> Valid(const TEcsLista &L)
  {
    std::vector<const TEcsTetel *> r;
    for (int i = 0; i < L.Count(); ++i)
      if (L[i]->RecState != rsDelete)
        r.push_back(L[i]);
    return r;
  }

  // Returns the text of the refusal so that a test can compare the exact message. Only
  // EORVENAException counts as a refusal; another exception leaves the helper and fails the test.
  static QString Refusal(const std::function<void()> &AFn)
  {
    try {
      AFn();
    } catch (const EORVENAException &e) {
      return e.Message();
    }
    // A call that goes through yields this text, which matches no expected message, so a missing
    // refusal shows up in the comparison.
    return QStringLiteral("(no refusal)");
  }
};

} // namespace

TEST_F(EcsTranzakcioTest, ScrappingWritesTheNetValueOffBeforeTheAssetLeaves)
{
  auto L = HistoryFromPlan(Daily100());
  L->NewTranzakcio(ecrSelejtez, QDate(2028, 9, 3), 0, false);
  const auto v = Valid(*L);
  ASSERT_EQ(v.size(), 8u);
  // The running period closes the day before: 246 days of 2028.
  EXPECT_EQ(v[4]->Datum, QDate(2028, 9, 2));
  EXPECT_EQ(v[4]->Tranzakcio, ecrTervSzerint);
  // 246 days x 100 = 24 600; with 3 x 36 500 from the earlier years the accumulated sum is 134
  // 100.
  EXPECT_EQ(v[4]->EcsOsszegValt, C("24600"));
  EXPECT_EQ(v[4]->EcsOsszegHalm, C("134100"));
  EXPECT_EQ(v[5]->Tranzakcio, ecrTervenFelul);
  // 146 100 - 134 100 = 12 000 net value, written off here, so the derecognition in v[7] has to
  // take out the full 146 100.
  EXPECT_EQ(v[5]->EcsOsszegValt, C("12000"));
  EXPECT_EQ(v[6]->Tranzakcio, ecrSelejtez);
  EXPECT_EQ(v[6]->BruttoOsszegValt, C("146100"));
  EXPECT_EQ(v[7]->Tranzakcio, ecrEcsKivezetes);
  EXPECT_EQ(v[7]->EcsOsszegValt, C("146100"));
  for (size_t i = 4; i < v.size(); ++i) {
    EXPECT_EQ(v[i]->Datum, i == 4 ? QDate(2028, 9, 2) : QDate(2028, 9, 3));
    EXPECT_EQ(v[i]->RecState, rsInsert);
  }
  EXPECT_EQ(v[7]->BruttoOsszegHalm, 0);
  EXPECT_EQ(v[7]->EcsOsszegHalm, 0);
  // The stored plan item of the rest of the year is superseded.
  const TEcsTetel *old = L->FindByID(103);
  ASSERT_TRUE(old);
  EXPECT_EQ(old->RecState, rsDelete);

  // A second disposal is refused before anything is placed.
  const int count = L->Count();
  // The date lies inside the original useful life, so it is the earlier disposal that causes the
  // refusal. Count includes deleted items too, so an equal count shows that nothing at all was
  // added.
  EXPECT_EQ(Refusal([&] { L->NewTranzakcio(ecrKivezetes, QDate(2028, 10, 1), 0, false); }),
            QStringLiteral("Az eszköz már selejtezett, megsemmisült vagy kivezetett."));
  EXPECT_EQ(L->Count(), count);
}

TEST_F(EcsTranzakcioTest, SaleDerecognisesTheAccumulatedDepreciation)
{
  auto L = HistoryFromPlan(Daily100());
  L->NewTranzakcio(ecrKivezetes, QDate(2028, 9, 3), 0, false);
  const auto v = Valid(*L);
  // One item fewer than for scrapping, because a sale books no extraordinary depreciation. The
  // assertion also stops the test before v is indexed with a wrong size.
  ASSERT_EQ(v.size(), 7u);
  EXPECT_EQ(v[5]->Tranzakcio, ecrKivezetes);
  EXPECT_EQ(v[5]->BruttoOsszegValt, C("146100"));
  EXPECT_EQ(v[6]->Tranzakcio, ecrEcsKivezetes);
  EXPECT_EQ(v[6]->EcsOsszegValt, C("134100"));
  EXPECT_EQ(v[6]->EcsOsszegHalm, 0);
}

TEST_F(EcsTranzakcioTest, DisposalAfterTheEndTakesTheLastItem)
{
  auto L = HistoryFromPlan(Daily100());
  L->NewTranzakcio(ecrSelejtez, QDate(2029, 2, 1), 0, false);
  const auto v = Valid(*L);
  ASSERT_EQ(v.size(), 7u); // no closing plan item, no extraordinary depreciation (net 0)
  EXPECT_EQ(v[5]->Tranzakcio, ecrSelejtez);
  EXPECT_EQ(v[5]->BruttoOsszegValt, C("146100"));
  EXPECT_EQ(v[6]->EcsOsszegValt, C("146100"));
}

TEST_F(EcsTranzakcioTest, UsefulLifeFollowsTheValueChange)
{
  struct TCase
  {
    const char *Name;
    TecsTranzakcio Kind;
    const char *Ertek;
    QDate NewEnd;
    const char *Total; // all depreciation over the life
  };
  // On 2026-01-01 the net value is 109 600 and 1096 days remain.
  const std::vector<TCase> cases = {
      {"extraordinary -10 %: days rounded down", ecrTervenFelul, "10960", QDate(2028, 9, 12), "146100"},
      {"renovation +10 %: days rounded up", ecrFelujitas, "10960", QDate(2029, 4, 20), "157060"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    auto L = HistoryFromPlan(Daily100());
    // The last argument asks for the useful life to change; the same call with false further down
    // keeps the end date.
    L->NewTranzakcio(c.Kind, QDate(2026, 1, 1), C(c.Ertek), true);
    // 10 960 is a tenth of the net value: 1096 x 0.9 = 986.4 gives 986 days, ending on 2028-09-12,
    // and 1096 x 1.1 = 1205.6 gives 1206 days, ending on 2029-04-20.
    EXPECT_EQ(L->EcsVegeDatum, c.NewEnd);
    // The extraordinary amount is itself depreciation, so the total stays 146 100; a renovation
    // raises the gross value, so the total grows to 157 060.
    EXPECT_EQ(SumEcs(*L), C(c.Total));
    const auto v = Valid(*L);
    EXPECT_EQ(v.back()->Datum, c.NewEnd);
    EXPECT_EQ(v.back()->EcsOsszegHalm, C(c.Total));
    // Stored plan items of the new grid are recomputed versions, the one off the grid is retired.
    EXPECT_EQ(L->FindByID(101)->RecState, rsUpdate);
    EXPECT_FALSE(L->FindByID(101)->ExplicitTetel);
    // The 2025 item ends before the transaction date, so it stays untouched.
    EXPECT_EQ(L->FindByID(100)->RecState, rsOriginal);
    for (int i = 0; i < L->Count(); ++i)
      EXPECT_GE((*L)[i]->EcsOsszegValt, 0);
  }
  // Without the useful-life change the daily amount changes instead.
  auto L = HistoryFromPlan(Daily100());
  L->NewTranzakcio(ecrTervenFelul, QDate(2026, 1, 1), C("10960"), false);
  EXPECT_EQ(L->EcsVegeDatum, QDate(2028, 12, 31));
  EXPECT_EQ(SumEcs(*L), C("146100"));
  EXPECT_EQ(L->FindByID(101)->EcsOsszegValt, C("32850")); // 98 640 x 365 / 1096
}

TEST_F(EcsTranzakcioTest, RateChangeShortensTheRemainingDays)
{
  TParams p = Daily100();
  p.Osszeg = "182600";
  p.Tipus = ecpSzazalek;
  p.PerEv = "20"; // five years, 1826 days
  auto L = HistoryFromPlan(p);
  // The third argument carries the new yearly rate here, not an amount. The end date moves even
  // though the last argument is false.
  L->NewTranzakcio(ecrEcsKulcsValt, QDate(2026, 1, 1), C("25"), false);
  // 1461 remaining days x 20 / 25 = 1168.8, truncated.
  EXPECT_EQ(L->EcsVegeDatum, QDate(2025, 1, 1).addDays(365 + 1168 - 1));
  EXPECT_EQ(L->EcsSzazalekPerEv, C("25"));
  EXPECT_EQ(SumEcs(*L), C("182600"));
}

TEST_F(EcsTranzakcioTest, ResidualValueChange)
{
  EXPECT_EQ(Refusal([&] {
              auto L = HistoryFromPlan(Daily100(ecsTorvenyTAO));
              L->NewTranzakcio(ecrMaradvanyValt, QDate(2026, 1, 1), C("1000"), false);
            }),
            QStringLiteral("Ez a művelet társasági törvénynél nem értelmezett."));
  // After the end of depreciation the former residual value is written off at once.
  TParams p = Daily100();
  p.Maradvany = "10000";
  auto L = HistoryFromPlan(p);
  // Here the third argument is the new residual value. The plan had charged 136 100 by 2028-12-31,
  // so the 10 000 set free brings the accumulated sum to 146 100.
  L->NewTranzakcio(ecrMaradvanyValt, QDate(2029, 1, 5), 0, false);
  const auto v = Valid(*L);
  ASSERT_EQ(v.size(), 7u);
  EXPECT_EQ(v[5]->Tranzakcio, ecrMaradvanyValt);
  EXPECT_EQ(v[5]->MaradvanyErtek, 0);
  EXPECT_EQ(v[6]->Tranzakcio, ecrTervenFelul);
  EXPECT_EQ(v[6]->MuveletTranzakcio, ecrMaradvanyValt);
  EXPECT_EQ(v[6]->EcsOsszegValt, C("10000"));
  EXPECT_EQ(v[6]->EcsOsszegHalm, C("146100"));
}

TEST_F(EcsTranzakcioTest, ExtraordinaryAndRevaluationExcludeEachOther)
{
  auto L = HistoryFromPlan(Daily100());
  L->NewTranzakcio(ecrTervenFelul, QDate(2026, 1, 1), C("5000"), false);
  EXPECT_EQ(Refusal([&] { L->NewTranzakcio(ecrErtHely, QDate(2026, 2, 1), C("100"), false); }),
            QStringLiteral("Az eszközön terven felüli összeg van rögzítve 5\u00A0000,00 értékben."));
  // One hundredth above the 5 000 recorded before, which probes the exact limit of a write-back.
  EXPECT_EQ(Refusal([&] { L->NewTranzakcio(ecrTervenFelulVissza, QDate(2026, 2, 1), C("5000.01"), false); }),
            QStringLiteral("A maximális visszaírható összeg nem lehet több mint 5\u00A0000,00."));

  // The opposite order needs a fresh history, because L already carries extraordinary
  // depreciation.
  auto M = HistoryFromPlan(Daily100());
  M->NewTranzakcio(ecrErtHely, QDate(2026, 1, 1), C("2500"), false);
  EXPECT_EQ(Refusal([&] { M->NewTranzakcio(ecrTervenFelul, QDate(2026, 2, 1), C("100"), false); }),
            QStringLiteral("Az eszközön értékhelyesbítő összeg van rögzítve 2\u00A0500,00 értékben."));
  EXPECT_EQ(Refusal([&] {
              auto T = HistoryFromPlan(Daily100(ecsTorvenyTAO));
              T->NewTranzakcio(ecrErtHely, QDate(2026, 1, 1), C("2500"), false);
            }),
            QStringLiteral("Ez a művelet társasági törvénynél nem értelmezett."));
}

TEST_F(EcsTranzakcioTest, PlannedCutOffSplitsThePeriod)
{
  auto L = HistoryFromPlan(Daily100());
  EXPECT_EQ(Refusal([&] { HistoryFromPlan(Daily100())->NewTranzakcio(ecrTervSzerint, QDate(2025, 12, 31), 0, false); }),
            QStringLiteral("Ehhez a dátumhoz már tartozik terv szerinti értékcsökkenés."));
  L->NewTranzakcio(ecrTervSzerint, QDate(2026, 6, 30), 0, false);
  const auto v = Valid(*L);
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[2]->Datum, QDate(2026, 6, 30));
  EXPECT_EQ(v[2]->IdoszakKezdet, QDate(2026, 1, 1));
  // 181 days up to June 30 and 184 after it: 18 100 + 18 400 = 36 500, the former charge of the
  // year, so the total does not move.
  EXPECT_EQ(v[2]->EcsOsszegValt, C("18100"));
  EXPECT_EQ(v[3]->IdoszakKezdet, QDate(2026, 7, 1));
  EXPECT_EQ(v[3]->EcsOsszegValt, C("18400"));
  EXPECT_EQ(SumEcs(*L), C("146100"));
}

TEST_F(EcsTranzakcioTest, RefusalsOfKindDateAndNegativeResult)
{
  EXPECT_EQ(Refusal([&] { HistoryFromPlan(Daily100())->NewTranzakcio(ecrAktivalas, QDate(2026, 1, 1), 0, false); }),
            QStringLiteral("Ilyen tranzakció nem rögzíthető."));
  // 200 000 is more than the net value of 109 600 on that day.
  EXPECT_EQ(Refusal([&] { HistoryFromPlan(Daily100())->NewTranzakcio(ecrTervenFelul, QDate(2026, 1, 1), C("200000"), false); }),
            QStringLiteral("A megadott paraméterekkel a kalkuláció során a(z) nettó összeg negatív összegbe fordulna."));
  // One day past the end of the plan, so the first date outside the permitted range.
  EXPECT_EQ(Refusal([&] { HistoryFromPlan(Daily100())->NewTranzakcio(ecrTervenFelul, QDate(2029, 1, 1), C("1"), false); }),
            QStringLiteral("A tranzakció dátumának 2025.01.01. és 2028.12.31. közé kell esnie."));
  TParams imm = Daily100();
  imm.Modszer = ecmAzonnali;
  EXPECT_EQ(Refusal([&] { HistoryFromPlan(imm)->NewTranzakcio(ecrTervenFelul, QDate(2025, 1, 1), C("1"), false); }),
            QStringLiteral("Ehhez a módszerhez nem rögzíthető új művelet."));
}

// The closing item's cumulative values follow its balance: with a fractional amount on a
// currency without decimals, the rounded plan and the balance differ by half a unit.
TEST_F(EcsTranzakcioTest, BalancedClosingItemKeepsItsCumulativeValues)
{
  auto L = HistoryFromPlan(Daily100());
  L->RoundDigits = 0;
  L->NewTranzakcio(ecrTervenFelul, QDate(2026, 1, 1), C("1000.5"), false);
  const auto v = Valid(*L);
  // The net value is 109 600 - 1000.5 = 108 599.5. The rounded plan would charge 36 167 + 36 167 +
  // 36 266 = 108 600, so the closing item takes what is left: 108 599.5 - 72 334 = 36 265.5.
  EXPECT_EQ(v.back()->EcsOsszegValt, C("36265.5"));
  EXPECT_EQ(v.back()->EcsOsszegHalm, C("146100"));
  Currency halm;
  for (const TEcsTetel *t : v) {
    // Items that raise the accumulated depreciation carry a negative direction, so the sign is
    // turned before adding. Checking after each item finds a break in the chain that the final
    // total could hide.
    halm += -(Currency(t->MozgasIrany) * t->EcsOsszegValt);
    EXPECT_EQ(t->EcsOsszegHalm, halm);
  }
}

// A fully depreciated asset re-activated later gets a whole new useful life of the
// parameters' length, counted from the re-activation.
TEST_F(EcsTranzakcioTest, ReactivationOfAFullyDepreciatedAsset)
{
  auto L = HistoryFromPlan(Daily100());
  // This is the day after the old end. The 14 610 is depreciated on top of the 146 100 already
  // charged, which gives 160 710.
  L->NewTranzakcio(ecrRaaktival, QDate(2029, 1, 1), C("14610"), true);
  EXPECT_EQ(L->EcsVegeDatum, QDate(2029, 1, 1).addDays(1461 - 1));
  EXPECT_EQ(SumEcs(*L), C("160710"));
  const auto v = Valid(*L);
  EXPECT_EQ(v.back()->EcsOsszegHalm, C("160710"));
}
