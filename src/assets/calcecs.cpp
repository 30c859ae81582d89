/*
 * Builds an asset's depreciation plan under one law and works later operations into its recorded
 * history. Both live in a date-ordered list of items, each with amounts, a direction sign and a
 * RecState; items marked rsDelete stay in the list and the calculations pass over them.
 * GenerateTerv makes a plan from the parameters, while NewTranzakcio adds an operation to a loaded
 * list and recalculates what follows. Both let CalcTerv set the amounts, RecalcHalm the running
 * totals and BalanceTervTetel the rounding remainder, and then renew the totals from the last
 * item. The table behind EcsMozgasIrany must be filled before AddTranzakcioTetel creates items.
 */
#include "calcecs.h"

#include "registers/money/kerekit.h"
#include "zef/common/zefexception.h"

#include <cmath>

using zef::Currency;

namespace {

[[noreturn]] void Refuse(const QString &AText)
{
  ZEF_RAISE(EORVENAException, AText);
}

QString DateText(const QDate &D)
{
  return D.toString(QStringLiteral("yyyy.MM.dd."));
}

// "%.2n": two decimals, decimal comma, no-break space between thousands.
QString Num2(Currency V)
{
  return V.ToString(2, u',', QChar(0x00A0));
}

long double LD(Currency V)
{
  return V.ToLongDouble();
}

// A quotient that is infinite or undefined counts as 0.
long double SafeDiv(long double A, long double B)
{
  if (B == 0)
    return 0;
  const long double r = A / B;
  return std::isfinite(r) ? r : 0;
}

// Rounds half up in floating point and converts to Currency afterwards.
Currency RoundTo(int ADigits, long double AValue)
{
  return Currency::FromDouble(Kerekit(ADigits, kmHalfUp, AValue));
}

bool IsLeap(int AYear)
{
  return QDate::isLeapYear(AYear);
}

bool IsLastDayOfMonth(const QDate &D)
{
  return D.day() == D.daysInMonth();
}

} // namespace

// One table for the whole process, indexed by kind and all zeros at first. AddTranzakcioTetel
// copies the sign into the item, so a later change reaches new items alone, and an item with
// direction 0 moves no running total.
std::array<int, 17> &EcsMozgasIrany()
{
  static std::array<int, 17> directions{};
  return directions;
}

// These items close a period: Datum is its last day and the next period starts the day after.
// Items of other kinds take effect on Datum itself, so the period after them starts that same day.
// The date arithmetic below rests on this difference.
bool IsTervKind(TecsTranzakcio AKind)
{
  return AKind == ecrAthozatal || AKind == ecrTervSzerint;
}

// Mostly asked about MuveletTranzakcio, since one disposal is recorded as several items of
// differing kinds.
bool IsDisposalKind(TecsTranzakcio AKind)
{
  return AKind == ecrKivezetes || AKind == ecrSelejtez || AKind == ecrMegsemmisul;
}

// Keeps month ends at month ends: one month after 28 February 2023 is 31 March, where a plain
// addMonths would give 28 March.
QDate IncMonthEOM(int N, const QDate &D)
{
  if (IsLastDayOfMonth(D))
    return D.addDays(1).addMonths(N).addDays(-1);
  return D.addMonths(N);
}

int YearsToDays(long double Y, const QDate &D)
{
  const long double W = std::floor(Y);
  const QDate A = D.addMonths(12 * int(W));
  const long double L = IsLeap(A.year()) ? 366 : 365;
  // Halves to even, as the run-time's rounding of a float to a whole number.
  return int(D.daysTo(A)) + int(std::nearbyint((Y - W) * L));
}

// The way back from days to years. 913 days from 1 January 2023 pass two anniversaries and leave
// 182 days of 2025, giving 2 + 182/365, about 2.4986. A span that ends on an anniversary returns
// the whole number at once.
long double DaysToYears(int N, const QDate &D)
{
  if (!D.isValid())
    return 0;
  const QDate end = D.addDays(N);
  int c = 1;
  for (;; ++c) {
    const QDate a = D.addMonths(12 * c);
    if (end == a)
      return c;
    if (end < a)
      break;
    if (c > 100000)
      return 0;
  }
  const int W = c - 1;
  const QDate A = IncMonthEOM(12 * W, D);
  const long double L = IsLeap(A.year()) ? 366 : 365;
  const long double r = W + (long double)(A.daysTo(end)) / L;
  return std::isfinite(r) ? r : 0;
}

// ---------------------------------------------------------------------------------------

TEcsTetel::TEcsTetel(TEcsLista *AOwner) : FOwner(AOwner)
{
}

// Uses the item's own residual value, which can differ from the list's once a residual change has
// been recorded.
Currency TEcsTetel::CelOsszeg() const
{
  return FOwner->EszkozOsszeg - MaradvanyErtek;
}

// Applies from this item to the end of the list; earlier items keep the residual value they were
// calculated with.
void TEcsTetel::ModifyMaradvanyErtek(Currency AMaradvanyValt)
{
  MaradvanyValt = AMaradvanyValt;
  for (int i = FIndex; i < FOwner->Count(); ++i)
    FOwner->Items(i)->MaradvanyErtek = AMaradvanyValt;
}

// ---------------------------------------------------------------------------------------

TEcsLista::TEcsLista(bool AOwnsObjects) : FOwnsObjects(AOwnsObjects)
{
}

// Drops the cached earliest date. Needed after changes to the items, or new operations would be
// tested against an outdated limit.
void TEcsLista::Notify()
{
  FItems_DateMinKnown = false;
}

void TEcsLista::Clear()
{
  FItems.clear();
  Notify();
}

// Appends without looking at the date, so rows being loaded must come in date order. A known cache
// is updated instead of dropped: a qualifying item at the end is by definition the last one.
void TEcsLista::Add(std::unique_ptr<TEcsTetel> AValue)
{
  AValue->FIndex = Count();
  const TEcsTetel &t = *AValue;
  FItems.push_back(std::move(AValue));
  if (FItems_DateMinKnown && (t.Konyvelve != eckNincs || t.Tranzakcio != ecrTervSzerint)) {
    FItems_DateMin = t.Datum;
    FItems_DateMin_Tranzakcio = t.Tranzakcio;
  }
}

void TEcsLista::Insert(int AIndex, std::unique_ptr<TEcsTetel> AValue)
{
  FItems.insert(FItems.begin() + AIndex, std::move(AValue));
  for (int i = AIndex; i < Count(); ++i)
    FItems[size_t(i)]->FIndex = i;
  Notify();
}

// Removes the item outright, unlike rsDelete, which leaves it in the list.
void TEcsLista::Delete(int AIndex)
{
  FItems.erase(FItems.begin() + AIndex);
  for (int i = AIndex; i < Count(); ++i)
    FItems[size_t(i)]->FIndex = i;
  Notify();
}

// The earliest date a new operation may have: that of the last item that is booked or is not plain
// planned depreciation, but not before KezdetiDatum. With June booked and later months merely
// planned, it is 30 June.
QDate TEcsLista::Items_DateMin()
{
  if (!FItems_DateMinKnown) {
    FItems_DateMin = QDate();
    FItems_DateMin_Tranzakcio = ecrEmpty;
    for (int i = Count() - 1; i >= 0; --i) {
      const TEcsTetel *t = Items(i);
      if (t->Konyvelve != eckNincs || t->Tranzakcio != ecrTervSzerint) {
        FItems_DateMin = t->Datum;
        FItems_DateMin_Tranzakcio = t->Tranzakcio;
        break;
      }
    }
    FItems_DateMinKnown = true;
  }
  if (!FItems_DateMin.isValid() || (KezdetiDatum.isValid() && KezdetiDatum > FItems_DateMin))
    return KezdetiDatum;
  return FItems_DateMin;
}

TecsTranzakcio TEcsLista::Items_DateMin_Tranzakcio()
{
  // Called for its side effect of filling the cached kind.
  Items_DateMin();
  return FItems_DateMin_Tranzakcio;
}

Currency TEcsLista::Round(long double AValue) const
{
  return RoundTo(RoundDigits, AValue);
}

TEcsTetel *TEcsLista::LastNotDeleted() const
{
  for (int i = Count() - 1; i >= 0; --i)
    if (Items(i)->RecState != rsDelete)
      return Items(i);
  return nullptr;
}

// Also finds items marked rsDelete.
TEcsTetel *TEcsLista::FindByID(int AID) const
{
  for (const auto &t : FItems)
    if (t->ID == AID)
      return t.get();
  return nullptr;
}

// ---------------------------------------------------------------------------------------

void TEcsLista::CheckParams() const
{
  const bool noDate = !KezdetiDatum.isValid();
  if (EszkozOsszeg == 0)
    Refuse(QStringLiteral("Nincs megadva az eszköz bruttó bekerülési értéke."));
  if (!EszkozAktivalva.isValid())
    Refuse(QStringLiteral("Nincs aktiválva az eszköz."));
  // The method is const yet sets Gyakorisag: the methods without a period grid dictate their
  // frequency, and the others must come with a real one.
  auto &self = const_cast<TEcsLista &>(*this);
  if (Modszer == ecmNincs)
    self.Gyakorisag = ecgNincs;
  else if (Modszer == ecmAzonnali)
    self.Gyakorisag = ecgAzonnali;
  else if (Gyakorisag == ecgNincs || Gyakorisag == ecgAzonnali)
    Refuse(QStringLiteral("A leírási módszer nincs szinkronban a gyakorisággal."));
  if (noDate && Modszer != ecmNincs)
    Refuse(QStringLiteral("A kezdeti dátum megadása kötelező."));
  if (!noDate && KezdetiDatum < EszkozAktivalva)
    Refuse(QStringLiteral("A kezdeti dátum nem lehet régebbi mint az aktiválás dátuma."));
  // The single limits are not enough: with a gross value of 1000, a reserve of 500 and 600 brought
  // over pass one by one, and their sum is refused.
  if (Torveny == ecsTorvenyTAO) {
    if (FejlTartOsszeg < 0)
      Refuse(QStringLiteral("A fejlesztési tartalék összege nem lehet kisebb, mint 0!"));
    else if (FejlTartOsszeg > EszkozOsszeg)
      Refuse(QStringLiteral("A fejlesztési tartalék összege nem lehet nagyobb, mint a bekerülési összeg!"));
    else if (AthozottEcsOsszeg < 0)
      Refuse(QStringLiteral("Az áthozott értékcsökkenés nem lehet kisebb, mint 0!"));
    else if (AthozottEcsOsszeg > EszkozOsszeg)
      Refuse(QStringLiteral("Az áthozott értékcsökkenés nem lehet nagyobb, mint a bekerülési összeg!"));
    else if (AthozottEcsOsszeg + FejlTartOsszeg > EszkozOsszeg)
      Refuse(QStringLiteral("A fejlesztési tartalék és az áthozott értékcsökkenés összege nem lehet nagyobb, mint a "
                            "bekerülési összeg!"));
  } else {
    if (AthozottEcsOsszeg > 0 && !AthozottEcsDatum.isValid())
      Refuse(QStringLiteral("Áthozatal esetén az összeg és a dátum megadása is kötelező."));
    if (KezdetiDatum.isValid() && AthozottEcsDatum.isValid() && KezdetiDatum > AthozottEcsDatum)
      Refuse(QStringLiteral("Az áthozatal dátuma nem lehet régebbi mint a kezdeti dátum."));
    if (EcsVegeDatum.isValid() && AthozottEcsDatum.isValid() && AthozottEcsDatum > EcsVegeDatum)
      Refuse(QStringLiteral("Az áthozatal dátuma nem lehet a vége dátum utáni!"));
    // Under the accounting law the residual value must stay: with 1000 gross and 100 residual, at
    // most 900 can be brought over.
    if (AthozottEcsOsszeg > EszkozOsszeg - MaradvanyErtek)
      Refuse(QStringLiteral("Az áthozott összeg túl nagy érték! Max: ") +
             RoundTo(0, LD(EszkozOsszeg - MaradvanyErtek)).ToString(0, u',', QChar(0x00A0)));
  }
  if (Modszer == ecmAzonnali && AthozottEcsOsszeg > 0 && !AthozottEcsDatum.isValid()) {
    if (AthozottEcsOsszeg != EszkozOsszeg)
      Refuse(QStringLiteral("Azonnali módszer esetén az áthozatal összege nem térhet el a beszerzés összegétől."));
    Refuse(QStringLiteral("Azonnali módszer esetén az áthozatal dátuma nem térhet el az écs kezdeti dátumától."));
  } else if (Modszer == ecmNincs) {
    if (AthozottEcsOsszeg > 0 || AthozottEcsDatum.isValid())
      Refuse(QStringLiteral("Nemleges módszer esetén nem adható meg áthozatal."));
  } else if (Modszer != ecmAzonnali) {
    // Each way of giving the life needs its own input. Prepare divides by the yearly figures, and
    // a zero there would yield a life of no days.
    switch (LeirasTipus) {
    case ecpEv:
      if (EcsEvek == 0)
        Refuse(QStringLiteral("Nincs megadva évek száma."));
      break;
    case ecpDatum:
      if (!EcsVegeDatum.isValid())
        Refuse(QStringLiteral("Nincs megadva a vége dátum."));
      break;
    case ecpOsszeg:
      if (EcsOsszegPerEv == 0)
        Refuse(QStringLiteral("Nincs megadva a csökkenés évenkénti összege."));
      break;
    case ecpSzazalek:
      if (EcsSzazalekPerEv == 0)
        Refuse(QStringLiteral("Nincs megadva a csökkenés évenkénti százaléka."));
      break;
    case ecpGepora:
      if (EszkozGepora == 0 || EcsGeporaPerEv == 0)
        Refuse(QStringLiteral("Nincs megadva az eszköz összes gépóra száma vagy a csökkenés évenkénti gépóra "
                              "mennyisége."));
      break;
    }
  }
  if ((Modszer == ecmDegressziv || Modszer == ecmProgressziv) && LeirasTipus != ecpEv && LeirasTipus != ecpDatum)
    Refuse(QStringLiteral("Ehhez a leírási módszerhez csak az évek, vagy a vége dátum megadása lehetséges."));
  if (Torveny == ecsTorvenyTAO && MaradvanyErtek > 0)
    Refuse(QStringLiteral("Társasági törvény esetében nem értelmezhető a maradványérték."));
  if (Torveny == ecsTorvenySZT && (FejlTartOsszeg > 0 || FejlTartID > 0))
    Refuse(QStringLiteral("Számviteli törvény esetében nem értelmezhető a fejlesztési tartalék."));
  // The reserve's amount and its id are accepted together or not at all.
  if (FejlTartOsszeg > 0 && FejlTartID == 0)
    Refuse(QStringLiteral("Válasszon ki fejlesztési tartalékot, vagy törölje az összeget."));
  else if (FejlTartOsszeg == 0 && FejlTartID > 0)
    Refuse(QStringLiteral("Adjon meg fejlesztési tartalék összeget, vagy törölje a kiválasztott tartalékot."));
  if (FejlTartOsszeg > EszkozOsszeg)
    Refuse(QStringLiteral("A fejlesztési tartalék összege nem haladhatja meg a bekerülés összegét."));
  if (MaradvanyErtek > EszkozOsszeg)
    Refuse(QStringLiteral("A maradvány érték összege nem haladhatja meg a bekerülés összegét."));
}

// Turns whichever input describes the life into NapokSzama and EcsVegeDatum, on which the period
// grid and the daily shares depend.
void TEcsLista::Prepare()
{
  CheckParams();
  FCelOsszeg = EszkozOsszeg - MaradvanyErtek;
  if (Modszer == ecmNincs)
    NapokSzama = 0;
  else if (Modszer == ecmAzonnali)
    NapokSzama = 1;
  else {
    switch (LeirasTipus) {
    case ecpEv: NapokSzama = YearsToDays(LD(EcsEvek), KezdetiDatum); break;
    // Both ends count: 1 January to 31 December 2023 is 364 days apart and a life of 365.
    case ecpDatum: NapokSzama = int(KezdetiDatum.daysTo(EcsVegeDatum)) + 1; break;
    // An amount to write off of 900 at 300 a year gives 3 years.
    case ecpOsszeg: NapokSzama = YearsToDays(SafeDiv(LD(FCelOsszeg), LD(EcsOsszegPerEv)), KezdetiDatum); break;
    // 20 percent a year gives 100 / 20 = 5 years.
    case ecpSzazalek: NapokSzama = YearsToDays(SafeDiv(100, LD(EcsSzazalekPerEv)), KezdetiDatum); break;
    case ecpGepora:
      // Machine hours are cut to the depreciable share first: 1000 gross with 100 residual and
      // 10000 hours leaves 9000, which at 1500 a year lasts 6 years.
      NapokSzama = YearsToDays(
          SafeDiv(SafeDiv(LD(FCelOsszeg), LD(EszkozOsszeg)) * LD(EszkozGepora), LD(EcsGeporaPerEv)), KezdetiDatum);
      break;
    }
  }
  // The last day belongs to the life, hence the minus one. A life of 0 days ends the day before it
  // starts.
  EcsVegeDatum = KezdetiDatum.addDays(NapokSzama - 1);
}

// ---------------------------------------------------------------------------------------

void TEcsLista::GetDateRange(TecsTranzakcio ATranzakcio, QDate &AMin, QDate &AMax)
{
  AMax = EcsVegeDatum;
  // Must come first: it fills FItems_DateMin and its kind, which the next test reads.
  AMin = Items_DateMin();
  // If the limit is the closing day of a period, another kind of operation can start the day after
  // at the earliest: a period closed on 30 June allows 1 July.
  if (FItems_DateMin.isValid() && AMin == FItems_DateMin && IsTervKind(FItems_DateMin_Tranzakcio) &&
      ATranzakcio != ecrTervSzerint)
    AMin = AMin.addDays(1);
}

// Sets where the item's period begins, from the nearest live item before it, and moves the start
// of a planned item right behind it. A period closed on 14 June makes the following one start on
// 15 June.
void TEcsLista::SetIdoszakKezdet(TEcsTetel *AItem)
{
  const int idx = AItem->Index();
  AItem->IdoszakKezdet = KezdetiDatum;
  for (int i = idx - 1; i >= 0; --i) {
    const TEcsTetel *p = Items(i);
    if (p->RecState == rsDelete)
      continue;
    AItem->IdoszakKezdet = IsTervKind(p->Tranzakcio) ? p->Datum.addDays(1) : p->Datum;
    break;
  }
  for (int i = idx + 1; i < Count(); ++i) {
    TEcsTetel *n = Items(i);
    if (n->RecState == rsDelete)
      continue;
    if (n->Tranzakcio == ecrTervSzerint)
      n->IdoszakKezdet = AItem->Datum.addDays(1);
    break;
  }
}

// Returns the item of the given kind and date, either new or already present, so a caller that
// needs a new one must look at RecState. The item is placed where the date order wants it, and an
// operation in the middle of a period first gets that period closed on the day before.
TEcsTetel *TEcsLista::AddTranzakcioTetel(TecsTranzakcio AMuveletTranzakcio, TecsTranzakcio ATranzakcio, QDate ADatum,
                                         bool AExplicitTetel)
{
  QDate dmin, dmax;
  GetDateRange(ATranzakcio, dmin, dmax);
  const int op = AMuveletTranzakcio;
  // Disposals and the kinds in the next branch have no upper limit, as they may come after the
  // life has ended; the rest must fall within it.
  if (IsDisposalKind(AMuveletTranzakcio)) {
    if (ADatum < dmin)
      Refuse(QStringLiteral("A tranzakció legkorábbi dátuma ") + DateText(dmin) + QStringLiteral(" lehet (") +
             DateText(ADatum) + QStringLiteral(")."));
  } else if ((op >= ecrErtHely && op <= ecrErtHelyVissza) || (op >= ecrMaradvanyValt && op <= ecrBruttoEcs)) {
    if (ADatum < dmin)
      Refuse(QStringLiteral("A tranzakció dátuma nem lehet kisebb mint ") + DateText(dmin));
  } else if (ADatum < dmin || ADatum > dmax)
    Refuse(QStringLiteral("A tranzakció dátumának ") + DateText(dmin) + QStringLiteral(" és ") + DateText(dmax) +
           QStringLiteral(" közé kell esnie."));

  // Stays at the end of the list for an operation dated after the life.
  int pos = Count();
  if (IsTervKind(ATranzakcio)) {
    for (int i = Count() - 1; i >= 0; --i) {
      TEcsTetel *t = Items(i);
      // At most one closing item per date: a live one is returned untouched, a deleted one is
      // revived as an update instead of adding a second.
      if (IsTervKind(t->Tranzakcio) && t->Datum == ADatum) {
        if (t->RecState == rsDelete) {
          t->RecState = rsUpdate;
          t->MuveletTranzakcio = AMuveletTranzakcio;
        }
        return t;
      }
    }
    pos = 0;
    for (int i = Count() - 1; i >= 0; --i) {
      const TEcsTetel *t = Items(i);
      // On the same day an operation goes before the closing item, as it takes effect that day
      // while the period ends with it.
      if ((IsTervKind(t->Tranzakcio) && t->Datum < ADatum) || (!IsTervKind(t->Tranzakcio) && t->Datum <= ADatum)) {
        pos = i + 1;
        break;
      }
    }
  } else if (!(EcsVegeDatum.isValid() && ADatum > EcsVegeDatum)) {
    int found = -1;
    for (int i = Count() - 1; i >= 0; --i) {
      const TEcsTetel *t = Items(i);
      // Either neighbour shows that the time before the operation is already accounted for:
      // another operation on the same day, or a period closed the day before.
      if ((!IsTervKind(t->Tranzakcio) && t->Datum == ADatum) ||
          (IsTervKind(t->Tranzakcio) && t->Datum == ADatum.addDays(-1))) {
        found = i;
        break;
      }
    }
    if (found >= 0)
      pos = found + 1;
    else if (!IsDisposalKind(AMuveletTranzakcio)) {
      // An operation on 15 June closes the running period on 14 June. The inner call asks for a
      // closing kind, so it takes the branch above and does not recurse again.
      TEcsTetel *closing = AddTranzakcioTetel(AMuveletTranzakcio, ecrTervSzerint, ADatum.addDays(-1), false);
      pos = closing->Index() + 1;
    }
  }

  auto item = std::make_unique<TEcsTetel>(this);
  item->ID = NextUniqueID();
  item->Datum = ADatum;
  item->MuveletTranzakcio = AMuveletTranzakcio;
  item->Tranzakcio = ATranzakcio;
  item->MozgasIrany = EcsMozgasIrany()[ATranzakcio];
  item->ExplicitTetel = AExplicitTetel;
  item->MaradvanyErtek = MaradvanyErtek;
  // Takes over the predecessor's residual value, so an earlier change to it carries on into new
  // items.
  if (pos > 0)
    item->MaradvanyErtek = Items(pos - 1)->MaradvanyErtek;
  item->BasePenznemID = EszkozPenznemID;
  item->RecState = rsInsert;
  TEcsTetel *result = item.get();
  if (pos >= Count()) {
    Add(std::move(item));
    // Add may have kept the cached limit up to date; dropping it here makes both ways of adding
    // leave it to be recounted.
    Notify();
  } else
    Insert(pos, std::move(item));
  if (IsTervKind(ATranzakcio))
    SetIdoszakKezdet(result);
  return result;
}

// Pulls a grid date back to the calendar period's end when the step would cross it. Yearly from 14
// March 2023 the step gives 14 March 2024, which becomes 31 December 2023; the next step starts on
// a period end and is left alone.
QDate TEcsLista::AlignToPeriodEnd(const QDate &APrev, const QDate &ANext) const
{
  if (!IgazitasGyakorisagVegre)
    return ANext;
  auto periodEnd = [this](const QDate &x) {
    switch (Gyakorisag) {
    case ecgEv: return QDate(x.year(), 12, 31);
    case ecgFelEv: return x.month() <= 6 ? QDate(x.year(), 6, 30) : QDate(x.year(), 12, 31);
    case ecgNegyedEv: {
      // The last month of the quarter: May gives ((5 - 1) / 3 + 1) * 3 = 6.
      const int m = ((x.month() - 1) / 3 + 1) * 3;
      const QDate first(x.year(), m, 1);
      return QDate(x.year(), m, first.daysInMonth());
    }
    case ecgHavi: return QDate(x.year(), x.month(), x.daysInMonth());
    default: return x;
    }
  };
  if (Gyakorisag != ecgEv && Gyakorisag != ecgFelEv && Gyakorisag != ecgNegyedEv && Gyakorisag != ecgHavi)
    return ANext;
  const QDate ep = periodEnd(APrev);
  if (periodEnd(ANext) != ep && APrev != ep)
    return ep;
  return ANext;
}

// Walks the grid from KezdetiDatum even when just a later part is wanted, so a regenerated plan
// falls on the same dates as before; dates before AFrom are stepped over without adding an item.
void TEcsLista::GenerateIdoszakok(TecsTranzakcio AMuveletTranzakcio, const QDate &AFrom, const QDate &ATo)
{
  if (!KezdetiDatum.isValid() || !ATo.isValid())
    return;
  // Acts as the end of a period before the first: monthly from 1 January this is 31 December, and
  // the first step lands on 31 January.
  QDate prev = KezdetiDatum.addDays(-1);
  for (;;) {
    QDate next;
    switch (Gyakorisag) {
    case ecgNincs: next = KezdetiDatum.addDays(-1); break;
    case ecgAzonnali: next = KezdetiDatum; break;
    case ecgEv: next = prev.addMonths(12); break;
    case ecgFelEv: next = IncMonthEOM(6, prev); break;
    case ecgNegyedEv: next = IncMonthEOM(3, prev); break;
    case ecgHavi: next = IncMonthEOM(1, prev); break;
    case ecgNapi: next = prev.addDays(1); break;
    }
    next = AlignToPeriodEnd(prev, next);
    // The last period is cut short at the end of the range.
    if (next > ATo)
      next = ATo;
    if (next >= AFrom && next > prev)
      AddTranzakcioTetel(AMuveletTranzakcio, ecrTervSzerint, next, false);
    // A grid that makes no progress (no frequency) ends here.
    if (next >= ATo || next <= prev)
      break;
    prev = next;
  }
}

// ---------------------------------------------------------------------------------------

void TEcsLista::CalcTervBy(TEcsTetel *AItem, TecsCalcType ACalcType) const
{
  // The item's amount, percentage and machine hours express one share of the whole, and ACalcType
  // names the one to derive the others from. With 900 to write off and 9000 depreciable hours, an
  // amount of 300 gives 33.33 percent and 3000 hours.
  const long double cel = LD(AItem->CelOsszeg());
  const long double H = SafeDiv(cel, LD(EszkozOsszeg)) * LD(EszkozGepora);
  long double osszeg = LD(AItem->TervOsszeg), szazalek = LD(AItem->TervSzazalek), gepora = LD(AItem->TervGepora);
  switch (ACalcType) {
  case eccByOsszeg:
    szazalek = SafeDiv(osszeg, cel) * 100;
    gepora = SafeDiv(osszeg, cel) * H;
    break;
  case eccBySzazalek:
    osszeg = cel * szazalek / 100;
    gepora = szazalek / 100 * H;
    break;
  case eccByGepora:
    szazalek = SafeDiv(gepora, H) * 100;
    osszeg = SafeDiv(cel * gepora, H);
    break;
  }
  if (!std::isfinite(szazalek))
    szazalek = 0;
  if (!std::isfinite(osszeg))
    osszeg = 0;
  if (!std::isfinite(gepora))
    gepora = 0;
  AItem->TervOsszeg = Round(osszeg);
  AItem->TervSzazalek = RoundTo(2, szazalek);
  AItem->TervGepora = RoundTo(2, gepora);
}

// Adds up gross value, depreciation and revaluation over the live items. Depreciation is
// subtracted with its sign, so a planned item of 300 with direction -1 raises the total by 300.
// Given AFrom, the stored totals before it are trusted as the starting point; if AFrom is marked
// deleted, nothing is recalculated.
void TEcsLista::RecalcHalm(const TEcsTetel *AFrom)
{
  Currency G, E, H;
  bool active = AFrom == nullptr;
  for (const auto &p : FItems) {
    TEcsTetel &t = *p;
    if (t.RecState == rsDelete)
      continue;
    if (&t == AFrom)
      active = true;
    if (active) {
      t.BruttoOsszegHalm = G + Currency(t.MozgasIrany) * t.BruttoOsszegValt;
      t.EcsOsszegHalm = E - Currency(t.MozgasIrany) * t.EcsOsszegValt;
      t.EhOsszegHalm = H + Currency(t.MozgasIrany) * t.EhOsszegValt;
    }
    G = t.BruttoOsszegHalm;
    E = t.EcsOsszegHalm;
    H = t.EhOsszegHalm;
  }
}

// Gives one item, by default the last live one, what the others leave over, so that rounded parts
// add up exactly: after two periods of 33.33 percent the third gets 33.34. Relies on RecalcHalm
// having run when items change the gross value.
void TEcsLista::BalanceTervTetel(TEcsTetel *AItem)
{
  if (!AItem)
    AItem = LastNotDeleted();
  if (!AItem)
    return;
  Currency E, sumOsszeg, sumSzazalek, sumGepora;
  bool grossChanged = false;
  for (const auto &p : FItems) {
    const TEcsTetel &t = *p;
    if (t.RecState == rsDelete)
      continue;
    if (t.BruttoOsszegValt != 0)
      grossChanged = true;
    if (&t == AItem)
      continue;
    E += -(Currency(t.MozgasIrany) * t.EcsOsszegValt);
    sumOsszeg += t.TervOsszeg;
    sumSzazalek += t.TervSzazalek;
    sumGepora += t.TervGepora;
  }
  // A plan alone holds no item that books the gross value: the balance then starts from
  // the asset's value, not from nothing, so the closing item never turns negative.
  const TEcsTetel *last = LastNotDeleted();
  const Currency G = grossChanged && last ? last->BruttoOsszegHalm : EszkozOsszeg;
  const Currency dir(AItem->MozgasIrany);
  // A disposal is balanced against the full gross value, other items down to the residual value.
  // With 1000 gross, 100 residual and 600 written off elsewhere, a planned item gets 300. A
  // reactivation keeps its own depreciation amount.
  if (IsDisposalKind(AItem->MuveletTranzakcio))
    AItem->EcsOsszegValt = -(dir * (G - E));
  else if (AItem->Tranzakcio != ecrRaaktival)
    AItem->EcsOsszegValt = -(dir * (G - AItem->MaradvanyErtek - E));
  AItem->TervOsszeg = FCelOsszeg - sumOsszeg;
  AItem->TervSzazalek = Currency(100) - sumSzazalek;
  const long double h = SafeDiv(LD(FCelOsszeg), LD(EszkozOsszeg)) * LD(EszkozGepora);
  AItem->TervGepora = Currency::FromDouble(h) - sumGepora;
}

// ---------------------------------------------------------------------------------------

namespace {

// Depreciation of days P + 1 to d of an N-day life, from book value R down to Res. Each day takes
// an equal part of what is left: 900 over 90 days is 10 a day, so 30 days give 300. Starting from
// the current book value lets a changed value or life spread over the remaining days.
long double EcsLinearis(int P, int d, long double R, long double Res, int N)
{
  long double B = R, sum = 0;
  for (int i = std::max(P + 1, 1); i <= d; ++i) {
    const long double share = SafeDiv(B - Res, (long double)(N - i + 1));
    B -= share;
    sum += share;
  }
  return sum;
}

// Weights fall by one a day: with k days left, the day takes k parts of k(k + 1)/2. For 600 over 3
// days that is 300, 200 and 100.
long double EcsDegressziv(int P, int d, long double R, long double Res, int N)
{
  long double B = R, sum = 0;
  for (int i = std::max(P + 1, 1); i <= d; ++i) {
    const long double k = N - i + 1;
    const long double share = SafeDiv((B - Res) * k * 2, k * (k + 1));
    B -= share;
    sum += share;
  }
  return sum;
}

// The mirror image, with weights rising by the day number: the divisor is twice the sum of i to N.
// For 600 over 3 days that is 100, 200 and 300.
long double EcsProgressziv(int P, int d, long double R, long double Res, int N)
{
  long double B = R, sum = 0;
  for (int i = std::max(P + 1, 1); i <= d; ++i) {
    const long double share = SafeDiv((B - Res) * i * 2, (long double)(N - i + 1) * (long double)(N + i));
    B -= share;
    sum += share;
  }
  return sum;
}

} // namespace

void TEcsLista::CheckDatumFolytonossag() const
{
  // The date on which the next item has to connect. A gap or overlap would make CalcTerv count
  // days twice or lose them.
  QDate expected = KezdetiDatum;
  for (const auto &p : FItems) {
    const TEcsTetel &t = *p;
    if (t.RecState == rsDelete)
      continue;
    if (IsTervKind(t.Tranzakcio)) {
      if (t.IdoszakKezdet != expected)
        Refuse(QStringLiteral("Dátum folytonossági hiba."));
    } else if (t.Tranzakcio != ecrAktivalas && !(t.MuveletTranzakcio >= ecrKivezetes && t.MuveletTranzakcio <= ecrMaradvanyValt) &&
               t.Datum != expected)
      Refuse(QStringLiteral("Hiányzó megelőző TSZ tranzakció."));
    // Activation may precede the start of depreciation, so the count restarts at KezdetiDatum.
    // After a period closed on 14 June the next item connects on the 15th; after an operation on
    // the 15th, the next period also begins on the 15th.
    if (t.Tranzakcio == ecrAktivalas)
      expected = KezdetiDatum;
    else if (IsTervKind(t.Tranzakcio))
      expected = t.Datum.addDays(1);
    else
      expected = t.Datum;
  }
}

// Goes through the items in order with a running book value and day count, and gives planned items
// their amount from there. With AGeneration it also fills the plan figures and takes the life as
// it stands, so Prepare must have run before.
void TEcsLista::CalcTerv(bool AGeneration)
{
  if (!AGeneration)
    Prepare();
  CheckDatumFolytonossag();
  // A fresh plan has no item that books the gross value, so it is the starting value; in a
  // recorded history the items bring it in.
  long double R = AGeneration ? LD(EszkozOsszeg) : 0;
  int P = 0;
  // Turns true at the first inserted item. Planned items before it keep their recorded amounts, so
  // past periods are not recalculated.
  bool changed = false;
  for (int idx = 0; idx < Count(); ++idx) {
    TEcsTetel *t = Items(idx);
    // Days of the life used up by this item. From 1 January, a period closed on 31 January gives
    // 30 + 1 = 31, and an operation on 1 February also gives 31, so no day is lost between them.
    int d = int(KezdetiDatum.daysTo(t->Datum));
    if (IsTervKind(t->Tranzakcio))
      ++d;
    if (t->RecState == rsInsert)
      changed = true;
    if (t->RecState == rsDelete)
      continue;
    // An operation can change the life and replace the planned items behind it, which is why the
    // loop asks for Count() anew at each step.
    if (t->Tranzakcio != ecrTervSzerint)
      ApplyFutamidoModosit(t, changed);
    else if (changed && !(t->Datum > EcsVegeDatum)) {
      if (AGeneration)
        t->MaradvanyErtek = MaradvanyErtek;
      const long double res = LD(t->MaradvanyErtek);
      long double v;
      switch (Modszer) {
      case ecmAzonnali: v = LD(t->CelOsszeg()); break;
      case ecmDegressziv: v = EcsDegressziv(P, d, R, res, NapokSzama); break;
      case ecmProgressziv: v = EcsProgressziv(P, d, R, res, NapokSzama); break;
      default: v = EcsLinearis(P, d, R, res, NapokSzama); break;
      }
      // The rounded amount goes into R below, so a rounding difference is absorbed by later
      // periods instead of adding up.
      t->EcsOsszegValt = Round(std::isfinite(v) ? v : 0);
      if (AGeneration) {
        t->TervOsszeg = t->EcsOsszegValt;
        CalcTervBy(t, eccByOsszeg);
      }
      // A recorded item with a recalculated amount is marked for update and no longer counts as
      // explicit.
      if (t->RecState == rsOriginal)
        t->RecState = rsUpdate;
      if (t->RecState == rsUpdate)
        t->ExplicitTetel = false;
    }
    P = d;
    R += t->MozgasIrany * LD(t->EcsOsszegValt) + t->MozgasIrany * LD(t->BruttoOsszegValt);
  }
}

// Throws away the present items and builds the plan anew. Prepare has to come before the grid,
// which needs the end of the life, and the amount brought over before CalcTerv, which depreciates
// what it leaves.
void TEcsLista::GenerateTerv()
{
  Clear();
  Prepare();
  GenerateIdoszakok(ecrTervSzerint, KezdetiDatum, EcsVegeDatum);
  if (AthozottEcsDatum.isValid() || FejlTartOsszeg > 0) {
    if (!AthozottEcsDatum.isValid())
      AthozottEcsDatum = KezdetiDatum;
    // Periods covered by the amount brought over give way to a single item: with monthly periods
    // from January and a date of 30 June, six go and July follows on.
    while (Count() > 0 && Items(0)->Datum <= AthozottEcsDatum)
      Delete(0);
    TEcsTetel *a = AddTranzakcioTetel(ecrTervSzerint, ecrAthozatal, AthozottEcsDatum, true);
    // Under the corporate-tax law the development reserve counts as already written off.
    const Currency amount = Torveny == ecsTorvenyTAO ? AthozottEcsOsszeg + FejlTartOsszeg : AthozottEcsOsszeg;
    a->EcsOsszegValt = amount;
    a->TervOsszeg = amount;
    CalcTervBy(a, eccByOsszeg);
    RecalcHalm(a);
  }
  CalcTerv(true);
  RecalcHalm();
  // If the amount brought over is the entire plan, it stays as given; balancing would raise it to
  // the whole depreciable value.
  if (Torveny == ecsTorvenySZT && Count() == 1 && Items(0)->Tranzakcio == ecrAthozatal)
    Items(0)->TervSzazalek = 100;
  else {
    BalanceTervTetel();
    RecalcHalm(LastNotDeleted());
  }
}

// For plans edited by hand: the caller first writes one plan figure into the item, and the
// difference goes to the next live planned item, starting again from the front after the end. A
// lone item is balanced itself, which overrides the edit. Returns the balanced item, or null for
// an unknown id.
TEcsTetel *TEcsLista::RecalcTervBy(int AID, TecsCalcType ACalcType)
{
  if (Modszer != ecmEgyedi)
    Refuse(QStringLiteral("Csak az egyedi típust lehet módosítani."));
  TEcsTetel *item = FindByID(AID);
  if (!item)
    return nullptr;
  CalcTervBy(item, ACalcType);
  TEcsTetel *next = nullptr;
  for (int k = 1; k < Count() && !next; ++k) {
    TEcsTetel *t = Items((item->Index() + k) % Count());
    if (t->Tranzakcio == ecrTervSzerint && t->RecState != rsDelete)
      next = t;
  }
  if (!next)
    next = item;
  BalanceTervTetel(next);
  return next;
}

// Takes in a plan row as already stored, so CalcTerv sees no insertion in it. Call it in date
// order, since the row is appended.
TEcsTetel *TEcsLista::AddTervTetel(int AID, TecsTranzakcio ATranzakcio, const QDate &ADatum, const QDate &AKezdet,
                                   Currency AOsszeg, Currency ASzazalek, Currency AGepora)
{
  auto t = std::make_unique<TEcsTetel>(this);
  t->ID = AID;
  t->MuveletID = -1;
  t->MuveletTranzakcio = ecrTervSzerint;
  t->Tranzakcio = ATranzakcio;
  t->Datum = ADatum;
  t->IdoszakKezdet = AKezdet;
  t->MozgasIrany = -1;
  t->BasePenznemID = 0;
  t->TervOsszeg = AOsszeg;
  t->TervSzazalek = ASzazalek;
  t->TervGepora = AGepora;
  t->MaradvanyErtek = MaradvanyErtek;
  t->RecState = rsOriginal;
  TEcsTetel *r = t.get();
  Add(std::move(t));
  return r;
}

// Takes in a history row with its stored totals. AMaradvanyErtek runs along from call to call:
// pass the same variable for rows in date order. If it holds 100 and a row changes the residual
// value to 50, that row and the later ones get 50.
TEcsTetel *TEcsLista::AddTetel(int AID, int AMuveletID, TecsTranzakcio AMuveletTranzakcio, TecsTranzakcio ATranzakcio,
                               const QDate &ADatum, const QDate &AKezdet, int AMozgasIrany, Currency ABruttoOsszegValt,
                               Currency ABruttoOsszegHalm, Currency AEcsOsszegValt, Currency AEcsOsszegHalm,
                               Currency AEhOsszegValt, Currency AEhOsszegHalm, Currency AMaradvanyValt,
                               Currency ASzazalekValt, int ABasePenznemID, bool AFutamidoModosit,
                               TecsKonyvelve AKonyvelve, bool AExplicitTetel, Currency &AMaradvanyErtek)
{
  auto t = std::make_unique<TEcsTetel>(this);
  t->ID = AID;
  t->MuveletID = AMuveletID;
  t->MuveletTranzakcio = AMuveletTranzakcio;
  t->Tranzakcio = ATranzakcio;
  t->Datum = ADatum;
  t->IdoszakKezdet = AKezdet;
  t->MozgasIrany = AMozgasIrany;
  t->BruttoOsszegValt = ABruttoOsszegValt;
  t->BruttoOsszegHalm = ABruttoOsszegHalm;
  t->EcsOsszegValt = AEcsOsszegValt;
  t->EcsOsszegHalm = AEcsOsszegHalm;
  t->EhOsszegValt = AEhOsszegValt;
  t->EhOsszegHalm = AEhOsszegHalm;
  t->MaradvanyValt = AMaradvanyValt;
  t->SzazalekValt = ASzazalekValt;
  t->BasePenznemID = ABasePenznemID;
  t->FutamidoModosit = AFutamidoModosit;
  t->Konyvelve = AKonyvelve;
  t->ExplicitTetel = AExplicitTetel;
  if (ATranzakcio == ecrMaradvanyValt)
    AMaradvanyErtek = AMaradvanyValt;
  t->MaradvanyErtek = AMaradvanyErtek;
  t->RecState = rsOriginal;
  TEcsTetel *r = t.get();
  Add(std::move(t));
  return r;
}

// ---------------------------------------------------------------------------------------
// Transactions.

void TEcsLista::CheckTranzakcio(TecsTranzakcio ATranzakcio, Currency AErtek) const
{
  // Looks at the operation, not the item's kind, so any part of an earlier disposal blocks further
  // ones.
  for (const auto &p : FItems)
    if (IsDisposalKind(p->MuveletTranzakcio))
      Refuse(QStringLiteral("Az eszköz már selejtezett, megsemmisült vagy kivezetett."));
  Currency S;
  for (const auto &p : FItems) {
    const TEcsTetel &t = *p;
    switch (ATranzakcio) {
    // Extraordinary depreciation and revaluation exclude each other, here and in the ecrErtHely
    // case. The sums are signed, so an amount offset by an equal opposite entry no longer blocks.
    case ecrTervenFelul:
      if (t.Tranzakcio == ecrErtHely || t.Tranzakcio == ecrErtHelyVissza)
        S += Currency(t.MozgasIrany) * t.EhOsszegValt;
      break;
    case ecrTervenFelulVissza:
      if (t.Tranzakcio == ecrTervenFelul)
        S += t.EcsOsszegValt;
      break;
    case ecrErtHely:
      // The extraordinary depreciation still on the asset, as a positive amount.
      if (t.Tranzakcio == ecrTervenFelul || t.Tranzakcio == ecrTervenFelulVissza)
        S += -(Currency(t.MozgasIrany) * t.EcsOsszegValt);
      break;
    case ecrErtHelyVissza:
      if (t.Tranzakcio == ecrErtHely)
        S += t.EhOsszegValt;
      break;
    default: break;
    }
  }
  if ((ATranzakcio == ecrTervenFelulVissza || ATranzakcio == ecrErtHelyVissza) && AErtek > S)
    Refuse(QStringLiteral("A maximális visszaírható összeg nem lehet több mint %1.").arg(Num2(S)));
  if (ATranzakcio == ecrTervenFelul && S != 0)
    Refuse(QStringLiteral("Az eszközön értékhelyesbítő összeg van rögzítve %1 értékben.").arg(Num2(S)));
  if (ATranzakcio == ecrErtHely && S != 0)
    Refuse(QStringLiteral("Az eszközön terven felüli összeg van rögzítve %1 értékben.").arg(Num2(S)));
}

// Changes the remaining life as the operation demands and, for a new change, replaces the planned
// items after it. Items without the flag, or of a kind that has no effect on the life, are left
// alone.
void TEcsLista::ApplyFutamidoModosit(TEcsTetel *AItem, bool AChanged)
{
  const int kind = AItem->Tranzakcio;
  if (!AItem->FutamidoModosit || !(kind == ecrTervenFelul || kind == ecrTervenFelulVissza || kind >= ecrKivezetes))
    return;
  // The ratio below uses the item's running totals, which are out of date while CalcTerv is still
  // going through the list.
  RecalcHalm();
  // Days left, the operation's own day included.
  const int R = int(AItem->Datum.daysTo(EcsVegeDatum)) + 1;
  const bool disposal = IsDisposalKind(AItem->MuveletTranzakcio);
  int R2 = 0;
  if (disposal)
    R2 = 0;
  else if (kind == ecrEcsKulcsValt) {
    // Scales the remaining days by old rate over new: 1000 days at 20 percent become 800 at 25.
    // The new rate is stored so that a later change starts from it.
    R2 = int(std::trunc(SafeDiv((long double)R * LD(EcsSzazalekPerEv), LD(AItem->SzazalekValt))));
    EcsSzazalekPerEv = AItem->SzazalekValt;
  } else {
    const Currency dir(AItem->MozgasIrany);
    // Depreciable net value before the operation, found by taking the item's own changes back out
    // of its totals.
    const Currency Nb = (AItem->BruttoOsszegHalm - dir * AItem->BruttoOsszegValt) -
                        (AItem->EcsOsszegHalm + dir * AItem->EcsOsszegValt) - AItem->MaradvanyErtek;
    // Reactivating a fully written-off asset starts a whole life again, as there is no old value
    // to compare with.
    if (Nb == 0 && kind == ecrRaaktival)
      R2 = NapokSzama;
    else {
      // The life follows the net value, so the daily amount stays the same: 900 over 300 days, cut
      // by 300, leaves 600 over 200 days, 3 a day in both cases. A residual change moves both
      // values alike and keeps the length.
      long double Q = SafeDiv(LD(AItem->BruttoOsszegHalm - AItem->EcsOsszegHalm - AItem->MaradvanyErtek), LD(Nb));
      if (Nb == 0)
        Q = 1;
      const long double x = (long double)R * Q;
      // Increases round up to a whole day, decreases down. The tiny margin stops floating-point
      // noise from turning an exact 200 into 201 or 199.
      R2 = int(AItem->MozgasIrany > 0 ? std::ceil(x - 1e-9L) : std::floor(x + 1e-9L));
    }
  }
  if (!disposal) {
    // Swaps the old remaining days for the new: a life of 1000 with 300 left that shrink to 200
    // becomes 900.
    NapokSzama = NapokSzama - R + R2;
    EcsVegeDatum = KezdetiDatum.addDays(NapokSzama - 1);
  }
  // For recorded operations the life is adjusted and the items stay. For new ones the later
  // planned items are marked deleted, and GenerateIdoszakok revives those whose dates still fit
  // the grid; after a disposal they stay deleted.
  if (AChanged) {
    for (int i = AItem->Index() + 1; i < Count(); ++i)
      if (Items(i)->Tranzakcio == ecrTervSzerint)
        Items(i)->RecState = rsDelete;
    Notify();
    if (!disposal)
      GenerateIdoszakok(AItem->MuveletTranzakcio, AItem->Datum, EcsVegeDatum);
  }
}

void TEcsLista::CheckNegativ() const
{
  // Raises at the first negative figure, when the list has already been changed, so a caller must
  // discard the list.
  auto check = [](Currency AValue, const char *AName) {
    if (AValue < 0)
      Refuse(QStringLiteral("A megadott paraméterekkel a kalkuláció során a(z) %1 negatív összegbe fordulna.")
                 .arg(QString::fromUtf8(AName)));
  };
  for (const auto &p : FItems) {
    const TEcsTetel &t = *p;
    if (t.RecState == rsDelete)
      continue;
    check(t.BruttoOsszegValt, "bruttó összeg változás");
    check(t.BruttoOsszegHalm, "bruttó összeg");
    check(t.EcsOsszegValt, "értékcsökkenés");
    check(t.EcsOsszegHalm, "halmozott értékcsökkenés");
    check(t.EhOsszegValt, "értékhelyesbítés");
    check(t.EhOsszegHalm, "halmozott értékhelyesbítés");
    check(t.MaradvanyValt, "maradvány érték");
    // Compared after rounding, so a difference below the rounding unit does not refuse the
    // operation.
    if (!IsDisposalKind(t.MuveletTranzakcio))
      check(Round(LD(t.BruttoOsszegHalm)) - Round(LD(t.EcsOsszegHalm)), "nettó összeg");
  }
}

// Adds the items of one operation at their place, recalculates from there on and checks the
// result. Works on a list loaded with the history; nothing is saved here, and after an exception
// the list may be half changed.
void TEcsLista::NewTranzakcio(TecsTranzakcio ATranzakcio, const QDate &ANewDate, Currency AErtek,
                              bool AFutamidoModosit)
{
  if ((Modszer == ecmNincs || Modszer == ecmAzonnali) && !IsDisposalKind(ATranzakcio))
    Refuse(QStringLiteral("Ehhez a módszerhez nem rögzíthető új művelet."));
  CheckTranzakcio(ATranzakcio, AErtek);
  Currency G, E;
  TEcsTetel *item = nullptr;
  if (ATranzakcio == ecrTervSzerint) {
    item = AddTranzakcioTetel(ecrTervSzerint, ecrTervSzerint, ANewDate, true);
    // An item still marked original was there before, so that date already closes a period.
    if (item->RecState == rsOriginal)
      Refuse(QStringLiteral("Ehhez a dátumhoz már tartozik terv szerinti értékcsökkenés."));
  } else if (IsDisposalKind(ATranzakcio)) {
    // Within the life, depreciation is first closed on the day before and calculated, so that G
    // and E include the broken period. After the life, the last totals already hold everything.
    if (!(ANewDate > EcsVegeDatum)) {
      TEcsTetel *closing = AddTranzakcioTetel(ATranzakcio, ecrTervSzerint, ANewDate.addDays(-1), false);
      CalcTerv(false);
      RecalcHalm();
      G = closing->BruttoOsszegHalm;
      E = closing->EcsOsszegHalm;
    } else if (const TEcsTetel *last = LastNotDeleted()) {
      G = last->BruttoOsszegHalm;
      E = last->EcsOsszegHalm;
    }
  } else {
    item = AddTranzakcioTetel(ATranzakcio, ATranzakcio, ANewDate, true);
    item->FutamidoModosit = AFutamidoModosit;
  }

  // Repeated calls for one date land behind one another, so the parts of an operation keep the
  // order in which they are placed here.
  auto place = [&](TecsTranzakcio AKind, bool AFutamido) {
    TEcsTetel *t = AddTranzakcioTetel(ATranzakcio, AKind, ANewDate, true);
    t->FutamidoModosit = AFutamido;
    return t;
  };
  switch (ATranzakcio) {
  case ecrAktivalas:
  case ecrAthozatal:
  case ecrEcsKivezetes: Refuse(QStringLiteral("Ilyen tranzakció nem rögzíthető."));
  case ecrTervSzerint: break;
  case ecrTervenFelul:
  case ecrTervenFelulVissza: item->EcsOsszegValt = AErtek; break;
  case ecrErtHely:
  case ecrErtHelyVissza:
    if (Torveny == ecsTorvenyTAO)
      Refuse(QStringLiteral("Ez a művelet társasági törvénynél nem értelmezett."));
    item->EhOsszegValt = AErtek;
    break;
  // Takes out the gross value and the depreciation gathered so far.
  case ecrKivezetes:
    if (G > 0)
      place(ecrKivezetes, true)->BruttoOsszegValt = G;
    place(ecrEcsKivezetes, true)->EcsOsszegValt = E;
    break;
  case ecrSelejtez:
  case ecrMegsemmisul:
    // What is not yet written off goes first, which brings depreciation up to the gross value.
    // With 1000 gross and 600 written off: 400 extraordinary, then 1000 gross and 1000
    // depreciation taken out.
    if (G - E > 0)
      place(ecrTervenFelul, true)->EcsOsszegValt = G - E;
    if (G > 0)
      place(ATranzakcio, true)->BruttoOsszegValt = G;
    place(ecrEcsKivezetes, true)->EcsOsszegValt = G;
    break;
  case ecrMaradvanyValt: {
    if (Torveny == ecsTorvenyTAO)
      Refuse(QStringLiteral("Ez a művelet társasági törvénynél nem értelmezett."));
    const Currency before = item->Index() > 0 ? Items(item->Index() - 1)->MaradvanyErtek : MaradvanyErtek;
    item->ModifyMaradvanyErtek(AErtek);
    // While the life runs, the flag makes CalcTerv rebuild the later periods with the new residual
    // value, at an unchanged length.
    if (EcsVegeDatum > ANewDate)
      item->FutamidoModosit = true;
    else {
      item->FutamidoModosit = false;
      // After the life no period is left to take the difference, so an extraordinary item does. If
      // it is the last live one, BalanceTervTetel replaces the amount: with 1000 gross, 900
      // written off and a new residual value of 40, it becomes 60.
      if (before > 0) {
        TEcsTetel *t = AddTranzakcioTetel(ecrMaradvanyValt, ecrTervenFelul, ANewDate, true);
        t->FutamidoModosit = false;
        t->EcsOsszegValt = before;
      }
    }
    break;
  }
  case ecrFelujitas:
  case ecrBruttoEcs: item->BruttoOsszegValt = AErtek; break;
  case ecrRaaktival:
    item->BruttoOsszegValt = AErtek;
    // Moving the end to the item's date leaves one remaining day, not a negative number, for the
    // life calculation.
    if (EcsVegeDatum < item->Datum) {
      EcsVegeDatum = item->Datum;
      item->FutamidoModosit = true;
    }
    // With true, Prepare is skipped, so this pass works from the end date just set.
    CalcTerv(true);
    break;
  case ecrEcsKulcsValt:
    // The amount is a percentage here, and the life is adjusted whatever the caller chose.
    item->SzazalekValt = AErtek;
    item->FutamidoModosit = true;
    break;
  case ecrEmpty: Refuse(QStringLiteral("Ilyen tranzakció nem rögzíthető."));
  }
  // The order matters: BalanceTervTetel reads the gross total of the last item, which is right
  // once CalcTerv has set the amounts and RecalcHalm has added them up.
  CalcTerv(false);
  RecalcHalm();
  BalanceTervTetel();
  // The balance changed the closing item: its cumulative values follow, or the stored
  // history would carry a cumulative depreciation the items do not add up to.
  RecalcHalm(LastNotDeleted());
  // Comes last because balancing can still turn the closing item negative.
  CheckNegativ();
}
