// The depreciation calculator: plans by law and method, exact to the fillér.
#include "ecstestsupport.h"

#include "zef/common/zefexception.h"

#include <random>

using namespace assetstest;
using zef::Currency;

namespace {

// Tests that build a plan share this fixture; the date helpers tested under CalcEcsDates run
// without it. A typical test fills a TParams, copies it into a TEcsLista with Apply, calls
// GenerateTerv and reads the items back by index.
class CalcEcsTest : public ::testing::Test
{
protected:
  void SetUp() override { FillDirections(); }
};

// One plan and the items expected from it. P starts from the TParams defaults and a case sets just
// the fields it is about. The defaults work out as 1 000 000 from 2025-01-01 over four years
// without a residual value, so changing them in the support header moves the figures here.
struct TPlanCase
{
  const char *Name;
  TParams P;
  std::vector<std::pair<QDate, const char *>> Items; // period end, planned amount
};

// One line per item with its end date and amount. The assertions stream it after <<, which
// GoogleTest evaluates on failure, so a passing run does not build the text.
QString Describe(const TEcsLista &L)
{
  QString s;
  for (int i = 0; i < L.Count(); ++i)
    s += L[i]->Datum.toString(Qt::ISODate) + u' ' + L[i]->EcsOsszegValt.ToString(2) + u'\n';
  return s;
}

} // namespace

TEST_F(CalcEcsTest, PlansByMethodHaveExactFigures)
{
  std::vector<TPlanCase> cases;
  {
    TPlanCase c{"straight line by life, 4 years", {}, {}};
    // The plan has 1461 days. The figures fit a running total that is rounded to the fillér before
    // the previous total is taken off: 365/1461 gives 249828.88 and 730/1461 gives 499657.77, so
    // the second item is 249828.89. The last item is larger because 2028 is a leap year.
    c.Items = {{QDate(2025, 12, 31), "249828.88"}, {QDate(2026, 12, 31), "249828.89"},
               {QDate(2027, 12, 31), "249828.88"}, {QDate(2028, 12, 31), "250513.35"}};
    cases.push_back(c);
  }
  {
    // 20 % a year is five years; a start in July with the periods aligned to calendar years.
    TPlanCase c{"straight line by rate, part-year start", {}, {}};
    c.P.Osszeg = "500000";
    c.P.Kezdet = QDate(2025, 7, 1);
    c.P.Tipus = ecpSzazalek;
    c.P.PerEv = "20";
    c.P.Igazitas = true;
    // Alignment cuts the five years into six items. Of the 1826 days 184 fall in 2025: 500000 ×
    // 184 / 1826 = 50383.35. The last item covers the 181 days up to 2030-06-30.
    c.Items = {{QDate(2025, 12, 31), "50383.35"},  {QDate(2026, 12, 31), "99945.24"},
               {QDate(2027, 12, 31), "99945.23"},  {QDate(2028, 12, 31), "100219.06"},
               {QDate(2029, 12, 31), "99945.24"},  {QDate(2030, 6, 30), "49561.88"}};
    cases.push_back(c);
  }
  {
    TPlanCase c{"declining, 3 years", {}, {}};
    c.P.Osszeg = "900000";
    c.P.Modszer = ecmDegressziv;
    c.P.Evek = "3";
    // The daily weight falls evenly from 1095 to 1, which adds up to 600060. The first year holds
    // 365 × 913 = 333245 of that, and 900000 × 333245 / 600060 = 499817.52.
    c.Items = {{QDate(2025, 12, 31), "499817.52"}, {QDate(2026, 12, 31), "300000.00"},
               {QDate(2027, 12, 31), "100182.48"}};
    cases.push_back(c);
  }
  {
    TPlanCase c{"increasing, end date given", {}, {}};
    c.P.Osszeg = "900000";
    c.P.Modszer = ecmProgressziv;
    c.P.Tipus = ecpDatum;
    c.P.Vege = QDate(2027, 12, 31); // both the start and the end day count: 1095 days
    // The same weights as in the declining case, but rising from 1 to 1095, so the amounts appear
    // in reverse order.
    c.Items = {{QDate(2025, 12, 31), "100182.48"}, {QDate(2026, 12, 31), "300000.00"},
               {QDate(2027, 12, 31), "499817.52"}};
    cases.push_back(c);
  }
  {
    TPlanCase c{"by performance, 10000 hours at 2500 a year", {}, {}};
    c.P.Osszeg = "1200000";
    c.P.Tipus = ecpGepora;
    c.P.Gepora = "10000";
    c.P.PerEv = "2500";
    // 10000 / 2500 makes four years, and the amounts then follow the days as in a straight line:
    // 1200000 × 365 / 1461 = 299794.66.
    c.Items = {{QDate(2025, 12, 31), "299794.66"}, {QDate(2026, 12, 31), "299794.66"},
               {QDate(2027, 12, 31), "299794.66"}, {QDate(2028, 12, 31), "300616.02"}};
    cases.push_back(c);
  }
  {
    TPlanCase c{"residual value under the accounting law", {}, {}};
    c.P.Evek = "3";
    c.P.Maradvany = "100000";
    c.Items = {{QDate(2025, 12, 31), "300000.00"}, {QDate(2026, 12, 31), "300000.00"},
               {QDate(2027, 12, 31), "300000.00"}};
    cases.push_back(c);
  }
  {
    TPlanCase c{"immediate write-off", {}, {}};
    c.P.Modszer = ecmAzonnali;
    c.P.Kezdet = QDate(2025, 3, 10);
    c.P.Aktivalva = QDate(2025, 3, 10);
    c.P.Maradvany = "1000";
    // The single item is dated on the start day itself and carries the gross value less the
    // residual: 1000000 − 1000.
    c.Items = {{QDate(2025, 3, 10), "999000.00"}};
    cases.push_back(c);
  }
  for (const TPlanCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TEcsLista L;
    Apply(L, c.P);
    L.GenerateTerv();
    // This has to stop the test on a mismatch, because the loop below indexes both lists with the
    // same i.
    ASSERT_EQ(L.Count(), int(c.Items.size())) << Describe(L).toStdString();
    Currency sum;
    for (int i = 0; i < L.Count(); ++i) {
      EXPECT_EQ(L[i]->Datum, c.Items[size_t(i)].first) << i;
      EXPECT_EQ(L[i]->EcsOsszegValt, C(c.Items[size_t(i)].second)) << i << ": " << Describe(L).toStdString();
      EXPECT_EQ(L[i]->TervOsszeg, L[i]->EcsOsszegValt) << i;
      EXPECT_EQ(L[i]->RecState, rsInsert);
      // Periods must join without a gap or an overlap: each one starts on the day after the
      // previous end.
      EXPECT_EQ(L[i]->IdoszakKezdet, i == 0 ? c.P.Kezdet : L[i - 1]->Datum.addDays(1)) << i;
      sum += L[i]->TervOsszeg;
    }
    // Rounding may shift a fillér between items but must not lose one over the whole plan.
    EXPECT_EQ(sum, C(c.P.Osszeg) - C(c.P.Maradvany));
  }
}

TEST_F(CalcEcsTest, PercentagesAndHoursFollowTheAmounts)
{
  TParams p;
  p.Osszeg = "1200000";
  p.Tipus = ecpGepora;
  p.Gepora = "10000";
  p.PerEv = "2500";
  TEcsLista L;
  Apply(L, p);
  L.GenerateTerv();
  ASSERT_EQ(L.Count(), 4);
  // 365/1461 of the whole is 24.983 %, and the same share of 10000 hours is 2498.29.
  EXPECT_EQ(L[0]->TervSzazalek, C("24.98"));
  EXPECT_EQ(L[0]->TervGepora, C("2498.29"));
  // The last item takes the remainders of all three figures.
  EXPECT_EQ(L[3]->TervSzazalek, C("25.06"));
  // 10000 − 3 × 2498.29 = 2505.13. The percentage above is 100 − 3 × 24.98 = 25.06 in the same
  // way, although 366/1461 alone would round to 25.05.
  EXPECT_EQ(L[3]->TervGepora, C("2505.13"));
  // Without machine hours the hours are 0, not an error.
  TParams q;
  TEcsLista M;
  Apply(M, q);
  M.GenerateTerv();
  for (int i = 0; i < M.Count(); ++i)
    EXPECT_EQ(M[i]->TervGepora, 0);
}

TEST_F(CalcEcsTest, PeriodGridKeepsMonthEndsAndAlignsToTheCalendar)
{
  struct TGridCase
  {
    QDate Start;
    TecsGyakorisag Gy;
    bool Align;
    std::vector<QDate> FirstEnds;
  };
  // The January 31 start checks that an end cut to February 28 does not pull the later ends to the
  // 28th. The two March 15 starts differ only in alignment: with it the first period is short and
  // ends with the year, without it the periods run from anniversary to anniversary.
  const std::vector<TGridCase> cases = {
      {QDate(2025, 1, 31), ecgHavi, false, {QDate(2025, 2, 28), QDate(2025, 3, 31), QDate(2025, 4, 30)}},
      {QDate(2025, 1, 1), ecgHavi, false, {QDate(2025, 1, 31), QDate(2025, 2, 28), QDate(2025, 3, 31)}},
      {QDate(2025, 3, 15), ecgEv, true, {QDate(2025, 12, 31), QDate(2026, 12, 31), QDate(2027, 12, 31)}},
      {QDate(2025, 3, 15), ecgEv, false, {QDate(2026, 3, 14), QDate(2027, 3, 14), QDate(2028, 3, 14)}},
      {QDate(2025, 2, 10), ecgNegyedEv, true, {QDate(2025, 3, 31), QDate(2025, 6, 30), QDate(2025, 9, 30)}},
      {QDate(2025, 2, 10), ecgFelEv, true, {QDate(2025, 6, 30), QDate(2025, 12, 31), QDate(2026, 6, 30)}},
  };
  for (const TGridCase &c : cases) {
    SCOPED_TRACE(c.Start.toString(Qt::ISODate).toStdString());
    TParams p;
    p.Kezdet = c.Start;
    p.Aktivalva = c.Start;
    p.Gyakorisag = c.Gy;
    p.Igazitas = c.Align;
    TEcsLista L;
    Apply(L, p);
    L.GenerateTerv();
    for (size_t i = 0; i < c.FirstEnds.size(); ++i)
      EXPECT_EQ(L[int(i)]->Datum, c.FirstEnds[i]) << i;
    // Whatever the grid gives, the last period has to close on the end of the useful life.
    EXPECT_EQ(L[L.Count() - 1]->Datum, L.EcsVegeDatum);
  }
}

TEST(CalcEcsDates, YearsAndDays)
{
  // The first year runs over 29 February 2024 and has 366 days. The remaining half is taken of a
  // 366-day year too; half of 365 would give 182, as in the third check.
  EXPECT_EQ(YearsToDays(1.5L, QDate(2023, 3, 1)), 366 + 183);
  EXPECT_EQ(YearsToDays(4, QDate(2025, 1, 1)), 1461);
  EXPECT_EQ(YearsToDays(0.5L, QDate(2025, 1, 1)), 182); // 182.5 to even
  EXPECT_DOUBLE_EQ(double(DaysToYears(1461, QDate(2025, 1, 1))), 4.0);
  // The days left after a full year are divided by the length of the year they fall in, here 365.
  EXPECT_DOUBLE_EQ(double(DaysToYears(365 + 183, QDate(2025, 1, 1))), 1.0 + 183.0 / 365.0);
  // A date on the last day of its month stays on the last day, so February 28 moves to March 31
  // and not to March 28.
  EXPECT_EQ(IncMonthEOM(1, QDate(2025, 2, 28)), QDate(2025, 3, 31));
  // A day the target month does not have is cut back to that month's end.
  EXPECT_EQ(IncMonthEOM(1, QDate(2025, 1, 30)), QDate(2025, 2, 28));
  EXPECT_EQ(IncMonthEOM(12, QDate(2024, 2, 29)), QDate(2025, 2, 28));
}

TEST_F(CalcEcsTest, CarriedOverDepreciationAndReserve)
{
  // Corporate-tax law: the reserve used counts as depreciation already accounted.
  TParams p;
  p.Torveny = ecsTorvenyTAO;
  TEcsLista L;
  Apply(L, p);
  L.AthozottEcsOsszeg = C("100000");
  L.AthozottEcsDatum = QDate(2025, 12, 31);
  // The reserve needs both an ID and an amount; ParameterRefusals shows that an amount without an
  // ID is refused.
  L.FejlTartID = 7;
  L.FejlTartOsszeg = C("200000");
  L.GenerateTerv();
  ASSERT_GE(L.Count(), 2);
  EXPECT_EQ(L[0]->Tranzakcio, ecrAthozatal);
  // 100000 carried over plus 200000 of the reserve, merged into one opening item; that is 30 % of
  // the gross 1000000.
  EXPECT_EQ(L[0]->EcsOsszegValt, C("300000"));
  EXPECT_EQ(L[0]->TervSzazalek, C("30"));
  // The plan proper resumes on the day after the carry-over date.
  EXPECT_EQ(L[1]->IdoszakKezdet, QDate(2026, 1, 1));
  EXPECT_EQ(SumEcs(L), C("1000000"));
  for (int i = 0; i < L.Count(); ++i)
    EXPECT_GE(L[i]->EcsOsszegValt, 0) << i;

  // Accounting law: a plan that is only the carried-over item shows 100 %.
  TParams s;
  s.Modszer = ecmAzonnali;
  TEcsLista M;
  Apply(M, s);
  // The carried-over amount equals the gross value, so nothing is left for a plan item to follow
  // it.
  M.AthozottEcsOsszeg = C("1000000");
  M.AthozottEcsDatum = QDate(2025, 1, 1);
  M.GenerateTerv();
  ASSERT_EQ(M.Count(), 1);
  EXPECT_EQ(M[0]->Tranzakcio, ecrAthozatal);
  EXPECT_EQ(M[0]->TervSzazalek, C("100"));
}

TEST_F(CalcEcsTest, ParameterRefusals)
{
  struct TRefusal
  {
    std::function<void(TEcsLista &)> Set;
    const char *Text;
  };
  // Each Set breaks a parameter set that was valid until then. The limit in the carry-over case is
  // 1000000 − 1500.5 = 998499.5, shown in whole units as 998 500 with a no-break space.
  const std::vector<TRefusal> cases = {
      {[](TEcsLista &L) { L.EszkozOsszeg = 0; }, "Nincs megadva az eszköz bruttó bekerülési értéke."},
      {[](TEcsLista &L) { L.EszkozAktivalva = QDate(); }, "Nincs aktiválva az eszköz."},
      {[](TEcsLista &L) { L.Gyakorisag = ecgAzonnali; }, "A leírási módszer nincs szinkronban a gyakorisággal."},
      {[](TEcsLista &L) { L.KezdetiDatum = QDate(2024, 12, 31); },
       "A kezdeti dátum nem lehet régebbi mint az aktiválás dátuma."},
      {[](TEcsLista &L) { L.Torveny = ecsTorvenyTAO; L.MaradvanyErtek = 1; },
       "Társasági törvény esetében nem értelmezhető a maradványérték."},
      {[](TEcsLista &L) { L.FejlTartID = 3; L.FejlTartOsszeg = 10; },
       "Számviteli törvény esetében nem értelmezhető a fejlesztési tartalék."},
      {[](TEcsLista &L) { L.Torveny = ecsTorvenyTAO; L.FejlTartOsszeg = 10; },
       "Válasszon ki fejlesztési tartalékot, vagy törölje az összeget."},
      {[](TEcsLista &L) { L.Torveny = ecsTorvenyTAO; L.FejlTartID = 2; L.FejlTartOsszeg = C("600000"); L.AthozottEcsOsszeg = C("500000"); },
       "A fejlesztési tartalék és az áthozott értékcsökkenés összege nem lehet nagyobb, mint a bekerülési összeg!"},
      {[](TEcsLista &L) { L.AthozottEcsOsszeg = C("1000000"); L.AthozottEcsDatum = QDate(2025, 6, 1); L.MaradvanyErtek = C("1500.5"); },
       "Az áthozott összeg túl nagy érték! Max: 998\u00A0500"},
      {[](TEcsLista &L) { L.Modszer = ecmDegressziv; L.LeirasTipus = ecpSzazalek; L.EcsSzazalekPerEv = 20; },
       "Ehhez a leírási módszerhez csak az évek, vagy a vége dátum megadása lehetséges."},
      {[](TEcsLista &L) { L.EcsEvek = 0; }, "Nincs megadva évek száma."},
  };
  for (const TRefusal &c : cases) {
    SCOPED_TRACE(c.Text);
    TEcsLista L;
    Apply(L, TParams{});
    c.Set(L);
    try {
      L.GenerateTerv();
      ADD_FAILURE() << "not refused";
    } catch (const EORVENAException &e) {
      // The whole text is compared, so a refusal by a different rule fails the case as well.
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Text));
    }
  }
}

TEST_F(CalcEcsTest, IndividualPlanRebalancesTheNextItem)
{
  TParams p;
  p.Modszer = ecmEgyedi;
  p.Evek = "3";
  TEcsLista gen;
  Apply(gen, p);
  gen.GenerateTerv();
  ASSERT_EQ(gen.Count(), 3);
  TEcsLista L;
  Apply(L, p);
  L.Prepare();
  // The generated plan is copied under the IDs 10, 11 and 12, because RecalcTervBy finds the
  // edited item by ID and not by index.
  for (int i = 0; i < gen.Count(); ++i)
    L.AddTervTetel(10 + i, gen[i]->Tranzakcio, gen[i]->Datum, gen[i]->IdoszakKezdet, gen[i]->TervOsszeg,
                   gen[i]->TervSzazalek, gen[i]->TervGepora);
  L.Items(0)->TervSzazalek = 50;
  // The edited percentage sets the item's own amount, and the next item absorbs the difference.
  // The third item stays as it was, so the total remains 1000000.
  TEcsTetel *balanced = L.RecalcTervBy(10, eccBySzazalek);
  EXPECT_EQ(L[0]->TervOsszeg, C("500000"));
  ASSERT_EQ(balanced, L[1]);
  EXPECT_EQ(balanced->TervOsszeg, C("1000000") - C("500000") - L[2]->TervOsszeg);
  EXPECT_EQ(balanced->TervSzazalek, Currency(100) - C("50") - L[2]->TervSzazalek);
  // The last item wraps round to the first.
  L.Items(2)->TervOsszeg = C("100000");
  EXPECT_EQ(L.RecalcTervBy(12, eccByOsszeg), L[0]);
  EXPECT_EQ(L[0]->TervOsszeg, C("1000000") - L[1]->TervOsszeg - C("100000"));

  // Rebalancing is refused for a straight-line plan, whose amounts follow from its parameters.
  TEcsLista lin;
  Apply(lin, TParams{});
  lin.Prepare();
  lin.AddTervTetel(1, ecrTervSzerint, QDate(2025, 12, 31), QDate(2025, 1, 1), 1, 1, 0);
  EXPECT_THROW(lin.RecalcTervBy(1, eccByOsszeg), EORVENAException);
}

// Over the whole life the planned changes sum to gross minus residual exactly, and no
// item is negative: random parameter sets of every method, frequency and law.
TEST_F(CalcEcsTest, PropertyWholeLifeSumsExactlyAndNothingNegative)
{
  // The seed is fixed and the raw generator output is used without a distribution, so case n is
  // the same on every platform. An added or removed draw changes the cases after it.
  std::mt19937 rng(20261216);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  const TecsModszer methods[] = {ecmAzonnali, ecmLinearis, ecmDegressziv, ecmProgressziv, ecmEgyedi};
  const TecsGyakorisag freqs[] = {ecgEv, ecgFelEv, ecgNegyedEv, ecgHavi};
  for (int n = 0; n < 300; ++n) {
    TEcsLista L;
    L.Torveny = pick(2);
    L.Modszer = methods[pick(5)];
    // The immediate method goes only with its own frequency; GenerateTerv refuses a mismatch.
    L.Gyakorisag = L.Modszer == ecmAzonnali ? ecgAzonnali : freqs[pick(4)];
    // Raw values count ten-thousandths, so the factor 100 keeps the gross value in whole fillér,
    // from 0.01 to 1000000.00.
    L.EszkozOsszeg = Currency::FromRaw((1 + int64_t(rng() % 100000000)) * 100);
    L.EszkozAktivalva = QDate(2020, 1, 1).addDays(pick(2000));
    L.KezdetiDatum = L.EszkozAktivalva.addDays(pick(40));
    L.IgazitasGyakorisagVegre = pick(2) == 1;
    L.LeirasTipus = ecpEv;
    L.EcsEvek = Currency::FromRaw(int64_t(1 + pick(1500)) * 100); // 0.01 .. 15 years
    // The declining and increasing methods are kept to a life in years, since a yearly rate is not
    // accepted for a declining plan.
    if (L.Modszer != ecmDegressziv && L.Modszer != ecmProgressziv && pick(2) == 1) {
      L.LeirasTipus = ecpSzazalek;
      L.EcsSzazalekPerEv = Currency(5 + pick(96));
    }
    // Only the accounting law allows a residual value. The divisions cut it to whole fillér: 30 %
    // of 12345.67 gives 3703.70.
    if (L.Torveny == ecsTorvenySZT && pick(2) == 1)
      L.MaradvanyErtek = Currency::FromRaw(L.EszkozOsszeg.Raw() / 100 * pick(50) / 100 * 100);
    SCOPED_TRACE(n);
    L.GenerateTerv();
    ASSERT_GT(L.Count(), 0);
    Currency sum;
    for (int i = 0; i < L.Count(); ++i) {
      ASSERT_GE(L[i]->EcsOsszegValt, 0) << i << "\n" << Describe(L).toStdString();
      ASSERT_EQ(L[i]->EcsOsszegValt.Raw() % 100, 0) << "fillér";
      sum += L[i]->EcsOsszegValt;
    }
    EXPECT_EQ(sum, L.EszkozOsszeg - L.MaradvanyErtek);
  }
}
