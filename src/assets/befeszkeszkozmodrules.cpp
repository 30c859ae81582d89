/*
 * Derives the asset editor's permissions from the data module's current state and carries out the
 * two steps that change it: copying a depreciation definition between the laws and activating the
 * asset. EszkozState and EcsState build a fresh result on each call, so callers must ask again
 * after a change. A valid Aktivalva date is the switch between them: it locks the main data and,
 * while nothing is posted, opens the depreciation pages. Failed activation checks leave by
 * exception.
 */
#include "befeszkeszkozmodrules.h"

#include "zef/common/zefexception.h"

namespace {
// Rows marked deleted (RecState 3) stay in the vector, so testing for an empty vector would not be
// enough.
bool visibleRows(const std::vector<TBefeszkErtekSor> &ARows)
{
  for (const TBefeszkErtekSor &r : ARows)
    if (r.RecState != 3)
      return true;
  return false;
}

[[noreturn]] void refuse(const QString &AText) { ZEF_RAISE(EORVENAException, AText); }
} // namespace

TBefeszkEszkozModState TBefeszkEszkozModRules::EszkozState(const Tdm_BefeszkEszkoz &ADM, bool AEditExisting)
{
  TBefeszkEszkozModState s;
  const TBefeszkEszkozSor &e = ADM.Eszkoz;
  s.Aktivalt = e.Aktivalva.isValid();
  s.FoAdatEditable = !s.Aktivalt;
  // A rate can be entered only when the acquisition and base currencies differ.
  s.ArfolyamEditable = !s.Aktivalt && e.Ertek.BeszerzesPenznemID != e.Ertek.BasePenznemID;
  // Investment and accessory rows carry their own base currency and book value, so one undeleted
  // row is enough to lock the asset's base currency.
  s.BasePenznemEditable = !s.Aktivalt && !visibleRows(ADM.Beruhazasok) && !visibleRows(ADM.Tartozekok);
  s.FkszFrissitVisible = AEditExisting;
  s.BeruhazasGombokVisible = !s.Aktivalt;
  s.AktivalasGombVisible = !s.Aktivalt;
  s.AktivalasCaption = s.Aktivalt ? QStringLiteral("Aktiválva:") : QStringLiteral("&Aktiválás:");
  return s;
}

TBefeszkEcsState TBefeszkEszkozModRules::EcsState(const Tdm_BefeszkEszkoz &ADM, int ATorveny)
{
  TBefeszkEcsState s;
  const TBefeszkEszkozSor &e = ADM.Eszkoz;
  // GetTervParamDS is not callable on a const object, hence the cast; the reference is only read
  // here.
  const TEcsTervParamSor &p = const_cast<Tdm_BefeszkEszkoz &>(ADM).GetTervParamDS(ATorveny);
  const bool aktivalt = e.Aktivalva.isValid();
  s.Editable = aktivalt && !ADM.Konyvelt();
  s.AktivalasUtanLabelVisible = !aktivalt;
  s.AzonosVisible = aktivalt;
  s.AzonosEditable = s.Editable;
  const int m = p.Modszer, g = p.Gyakorisag;
  // The frequency is required (and so editable) for methods above "at once".
  s.GyakorisagEditable = s.Editable && m > ecmAzonnali;
  s.IgazitasEditable = s.Editable && m >= ecmLinearis;
  const bool gyak = g >= ecgEv && g <= ecgNapi;
  const bool linEgyedi = m == ecmLinearis || m == ecmEgyedi;
  // The range tests here and below depend on the numeric order of the method and frequency
  // constants, so reordering them would change what is enabled.
  s.TipusEnabled[ecpEv] = s.TipusEnabled[ecpDatum] = m >= ecmLinearis && m <= ecmEgyedi && gyak;
  // An amount needs a positive gross value to be spread, just as machine hours below need a
  // positive Gepora.
  s.TipusEnabled[ecpOsszeg] = e.Ertek.BekerulesErtek > 0 && linEgyedi && gyak;
  s.TipusEnabled[ecpSzazalek] = linEgyedi && gyak;
  s.TipusEnabled[ecpGepora] = e.Gepora > 0 && linEgyedi && gyak;
  s.TipusGroupEnabled = s.Editable;
  // At most one value field opens, the one whose index equals LeirasTipus; the bound must match
  // the size of ValueEditable.
  for (int k = 0; k < 5; ++k)
    s.ValueEditable[size_t(k)] = s.Editable && p.LeirasTipus == k;
  s.TervezesVisible = s.Editable;
  // The accounting law (ecsTorvenySZT) shows the carried-over fields from ecmAzonnali upward, the
  // other law only from ecmLinearis.
  const int athozottMin = ATorveny == ecsTorvenySZT ? ecmAzonnali : ecmLinearis;
  s.AthozottVisible = e.Athozott && m >= athozottMin && m <= ecmEgyedi;
  s.GeporaColumnVisible = e.Gepora > 0;
  return s;
}

bool TBefeszkEszkozModRules::TervRowEditable(const Tdm_BefeszkEszkoz &ADM, int ATorveny, const TEcsTervSor &ARow)
{
  const TEcsTervParamSor &p = const_cast<Tdm_BefeszkEszkoz &>(ADM).GetTervParamDS(ATorveny);
  return p.Modszer == ecmEgyedi && ARow.TranzakcioID == ecrTervSzerint;
}

int TBefeszkEszkozModRules::ModszerForTipus(int ATipus, int AModszer)
{
  // A negative method passes through unchanged, so type 3 does not turn it into a choice.
  if (ATipus == 3 && AModszer >= 0 && AModszer != ecmAzonnali)
    return ecmAzonnali;
  return AModszer;
}

bool TBefeszkEszkozModRules::CopyTervParam(Tdm_BefeszkEszkoz &ADM, int ASource)
{
  if (!ADM.Eszkoz.AzonosTorvenyek)
    return false;
  const TEcsTervParamSor &s = ADM.GetTervParamDS(ASource);
  const int target = ASource == ecsTorvenySZT ? ecsTorvenyTAO : ecsTorvenySZT;
  TEcsTervParamSor &t = ADM.GetTervParamDS(target);
  bool changed = false;
  // Assigns only on a difference, so changed records a real change. When all the fields already
  // match, PostTervParam is not called and the result is false.
  auto copy = [&changed](auto &ATarget, const auto &ASourceValue) {
    if (!(ATarget == ASourceValue)) {
      ATarget = ASourceValue;
      changed = true;
    }
  };
  copy(t.Modszer, s.Modszer);
  copy(t.Gyakorisag, s.Gyakorisag);
  copy(t.KezdetiDatum, s.KezdetiDatum);
  copy(t.AthozottEcsErtek, s.AthozottEcsErtek);
  copy(t.AthozottEcsDatum, s.AthozottEcsDatum);
  copy(t.LeirasTipus, s.LeirasTipus);
  copy(t.EcsEvek, s.EcsEvek);
  copy(t.EcsVegeDatum, s.EcsVegeDatum);
  copy(t.EcsOsszegPerEv, s.EcsOsszegPerEv);
  copy(t.EcsSzazalekPerEv, s.EcsSzazalekPerEv);
  copy(t.EcsGeporaPerEv, s.EcsGeporaPerEv);
  copy(t.IgazitasGyakorisagVegre, s.IgazitasGyakorisagVegre);
  if (changed)
    ADM.PostTervParam(target);
  return changed;
}

QString TBefeszkEszkozModRules::AktivalasDateWarning(const QDate &AMinDate)
{
  return QStringLiteral("Az aktiválás dátuma nem lehet korábbi mint a beszerzés/legfrissebb beruházás dátuma. ") +
         AMinDate.toString(QStringLiteral("yyyy.MM.dd."));
}

void TBefeszkEszkozModRules::Aktival(Tdm_BefeszkEszkoz &ADM, const QDate &ADatum)
{
  // An asset that is already activated keeps its first date; the call returns without an error.
  if (ADM.Eszkoz.Aktivalva.isValid())
    return;
  QDate minDate;
  // Fills minDate, which stays without effect if invalid. With a minimum of 2024-03-10, the 9th is
  // refused and the 10th accepted.
  ADM.CheckAktivalasDate(minDate, false);
  if (!ADatum.isValid() || (minDate.isValid() && ADatum < minDate))
    refuse(AktivalasDateWarning(minDate));
  const TBefeszkEszkozSor &e = ADM.Eszkoz;
  // refuse throws, so the first missing field ends the activation and the order of the calls below
  // decides which one is reported.
  auto required = [](bool AOk, const char *ACaption) {
    if (!AOk)
      refuse(QStringLiteral("A(z) \"%1\" mező megadása kötelező!").arg(QString::fromUtf8(ACaption)));
  };
  required(!e.Megnevezes.trimmed().isEmpty(), "Megnevezés");
  required(e.CsoportID != 0, "Csoport");
  required(e.MeegysegID != 0, "Egység");
  required(e.BeszerzesDatuma.isValid(), "Beszerzés dátuma");
  required(!e.LeltariPrefix.trimmed().isEmpty(), "Leltári szám");
  // The save's checks on the asset as it stands; a silent refusal keeps it not activated.
  if (!ADM.CheckPostConditions())
    ZEF_RAISE(zef::EAbort, QString());
  // Set last, so an exception from any check above leaves the asset not activated. Only the record
  // in memory changes here; nothing in this method saves it.
  ADM.Eszkoz.Aktivalva = ADatum;
}
