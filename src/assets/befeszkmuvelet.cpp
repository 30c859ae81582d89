/*
 * Records one asset operation under one or both laws, or undoes the last one, with the writes of a
 * run in one transaction. The recording Execute has Check test the input, puts its questions to
 * the user, and then calls Record per chosen law, which loads that law's list, lets
 * TEcsLista::NewTranzakcio change it and saves it. The resulting ids are linked to each other,
 * passed to the posting hook if asked, and published after the commit. KindRule feeds both the
 * dialog and Check, so a panel that is shown is also the one that is required. For the undo, Open
 * must run before Execute, which works from the ids Open stored in FInfo.
 */
#include "befeszkmuvelet.h"

#include "zef/common/zefexception.h"

namespace {

[[noreturn]] void Refuse(const QString &AText)
{
  ZEF_RAISE(EORVENAException, AText);
}

// Kinds recorded under the accounting law alone. Execute leaves out the corporate-tax record for
// them, because NewTranzakcio raises for such a kind under that law.
bool NotForTao(int AKind)
{
  return AKind == ecrErtHely || AKind == ecrErtHelyVissza || AKind == ecrMaradvanyValt;
}

// The ranges lean on the numeric order of the kinds: a kind inserted between two bounds silently
// gets a mandatory comment.
bool NeedsComment(int AKind)
{
  return (AKind >= ecrTervenFelul && AKind <= ecrErtHelyVissza) || (AKind >= ecrSelejtez && AKind <= ecrMaradvanyValt) ||
         AKind == ecrEcsKulcsValt || AKind == ecrBruttoEcs;
}

} // namespace

TBefeszkKindState TBefeszkNewMuveletLogic::KindRule(int ATranzakcio, bool ASzamviteli)
{
  TBefeszkKindState s;
  s.TarsasagiChecked = !NotForTao(ATranzakcio);
  // Posting hangs on the accounting law, so clearing that box turns it off whatever the kind.
  s.FeladasEnabled = ATranzakcio != 0 && ATranzakcio != ecrMaradvanyValt && ATranzakcio != ecrEcsKulcsValt && ASzamviteli;
  s.ErtekLabel = ATranzakcio == ecrMaradvanyValt ? QStringLiteral("Új érték:")
                 : ATranzakcio == ecrEcsKulcsValt ? QStringLiteral("Százalék:")
                                                  : QStringLiteral("Összeg:");
  s.ErtekVisible = (ATranzakcio >= ecrTervenFelul && ATranzakcio <= ecrErtHelyVissza) ||
                   (ATranzakcio >= ecrMaradvanyValt && ATranzakcio <= ecrBruttoEcs);
  s.FutamidoVisible = ATranzakcio == ecrTervenFelul || ATranzakcio == ecrTervenFelulVissza ||
                      ATranzakcio == ecrFelujitas || ATranzakcio == ecrRaaktival || ATranzakcio == ecrBruttoEcs;
  s.MegjegyzesRequired = NeedsComment(ATranzakcio);
  return s;
}

void TBefeszkNewMuveletLogic::Check(const TBefeszkNewMuveletAdat &A) const
{
  const TBefeszkKindState s = KindRule(A.Tranzakcio, A.Szamviteli);
  if (A.Tranzakcio == 0)
    Refuse(QStringLiteral("A művelet megadása kötelező."));
  if (!A.Datum.isValid())
    Refuse(QStringLiteral("A dátum megadása kötelező."));
  // Tests for a missing amount, not for zero: an entered 0 passes.
  if (s.ErtekVisible && !A.Ertek)
    Refuse(QStringLiteral("Az érték megadása kötelező."));
  if (s.FutamidoVisible && A.FutamIdo < 0)
    Refuse(QStringLiteral("A kifutási idő módszer megadása kötelező."));
  if (!A.Tarsasagi && !A.Szamviteli)
    Refuse(QStringLiteral("Legalább az egyik törvény típust ki kell választani."));
  if (s.MegjegyzesRequired && A.Megjegyzes.trimmed().isEmpty())
    Refuse(QStringLiteral("A megjegyzés megadása kötelező."));
  // A posting tick left over from a kind that cannot be posted is ignored here, and Execute
  // repeats the same condition before it posts.
  if (A.Feladas && s.FeladasEnabled) {
    if (!A.UzletiEvID)
      Refuse(QStringLiteral("Az üzleti év megadása kötelező."));
    if (!A.NaploID)
      Refuse(QStringLiteral("A napló megadása kötelező."));
    if (A.Bizonylatszam.trimmed().isEmpty())
      Refuse(QStringLiteral("A bizonylatszám megadása kötelező."));
    // Without the posting core's hook nothing is recorded with a posting the user expects.
    if (!BefeszkFeladasFactory())
      Refuse(QStringLiteral("A befektetett eszköz műveletek főkönyvi feladása még nem érhető el."));
  }
}

// Works on a list of its own per law, so the two calculations share no items. A missing amount
// becomes zero, which Check lets through just for kinds without a value panel; of the useful-life
// choices, 1 alone lets the life change.
int TBefeszkNewMuveletLogic::Record(const TBefeszkNewMuveletAdat &A, int ATorveny)
{
  TEcsLista list(true);
  FDM.LoadEcsList(list, ATorveny);
  list.NewTranzakcio(TecsTranzakcio(A.Tranzakcio), A.Datum, A.Ertek.value_or(zef::Currency()), A.FutamIdo == 1);
  return FDM.SaveEcsList(list, ATorveny, A.Megjegyzes, TecsTranzakcio(A.Tranzakcio));
}

bool TBefeszkNewMuveletLogic::Execute(const TBefeszkNewMuveletAdat &AAdat)
{
  // Cleared first, so a refused, cancelled or failed run does not leave the ids of an earlier one.
  MuveletTAO = MuveletSZT = 0;
  Check(AAdat);
  const int kind = AAdat.Tranzakcio;
  if (kind == ecrAktivalas || kind == ecrAthozatal || kind == ecrEcsKivezetes) {
    Error(QStringLiteral("Nem engedélyezett művelet típus!"));
    return false;
  }
  // With both laws ticked and a kind such as ecrErtHely, a Yes carries on with Tarsasagi still
  // set; the recording step below has to skip that law itself.
  if (NotForTao(kind) && AAdat.Tarsasagi) {
    if (!AAdat.Szamviteli) {
      Error(QStringLiteral("Ez a művelet társasági törvénynél nem értelmezett!"));
      return false;
    }
    if (!Confirm(QStringLiteral("Ez a művelet társasági törvénynél nem alkalmazható.\rCsak a számviteli törvényre "
                                "folytatás?")))
      return false;
  } else if (AAdat.Tarsasagi != AAdat.Szamviteli) {
    // Check has refused the case of no law, so unequal flags mean exactly one is chosen.
    if (!Confirm(QStringLiteral("A művelet csak a %1 törvénynél kerül végrehajtásra!\rFolytatja a rögzítést?")
                     .arg(AAdat.Tarsasagi ? QStringLiteral("társasági") : QStringLiteral("számviteli"))))
      return false;
  }
  zef::TzefDatabaseController *c = FDM.Controller();
  zef::TzefTransaction *tr = FDM.tr_Local();
  // A transaction that is already active is joined, and the commit or rollback below then ends it
  // together with its earlier work.
  if (!c->IsTransactionActive(tr))
    c->StartTransaction(tr);
  try {
    int tao = 0, szt = 0;
    if (AAdat.Tarsasagi) {
      if (NotForTao(kind))
        Warning(QStringLiteral("Ez a művelet társasági törvénynél nem értelmezett."));
      else
        tao = Record(AAdat, ecsTorvenyTAO);
    }
    if (AAdat.Szamviteli)
      szt = Record(AAdat, ecsTorvenySZT);
    // Linked in both directions, so either operation leads to its pair. A zero id means that law
    // was not recorded.
    if (tao && szt) {
      FDM.SetMuveletPar(tao, szt);
      FDM.SetMuveletPar(szt, tao);
    }
    // The posting core's hook: the accounting-law operation, in this transaction.
    if (AAdat.Feladas && szt && KindRule(kind, true).FeladasEnabled) {
      // The factory is present here: Check refused a missing one under the same condition, since a
      // non-zero szt implies the accounting law was chosen.
      std::unique_ptr<IBefeszkFeladas> feladas = BefeszkFeladasFactory()(c);
      feladas->FeladasEgyedi(tr, szt, AAdat.Datum, AAdat.UzletiEvID, AAdat.NaploID, AAdat.Bizonylatszam,
                             AAdat.Elonezet);
    }
    c->SendEvent(QStringLiteral("ELOROGZITES"), QString(), tr);
    c->CommitTransaction(tr, false);
    // Set after the commit, so a failing commit leaves both at 0.
    MuveletTAO = tao;
    MuveletSZT = szt;
  } catch (...) {
    // The failing step may already have ended the transaction, hence the test before rolling back.
    if (c->IsTransactionActive(tr))
      c->RollbackTransaction(tr, false);
    throw;
  }
  return true;
}

TBefeszkMuveletInfo TBefeszkDeleteMuveletLogic::Open()
{
  FInfo = FDM.MuveletInfo();
  return FInfo;
}

void TBefeszkDeleteMuveletLogic::Execute(bool ATarsasagi, bool ASzamviteli)
{
  if (!ATarsasagi && !ASzamviteli)
    Refuse(QStringLiteral("Legalább az egyik törvény típust ki kell választani."));
  zef::TzefDatabaseController *c = FDM.Controller();
  zef::TzefTransaction *tr = FDM.tr_Local();
  if (!c->IsTransactionActive(tr))
    c->StartTransaction(tr);
  try {
    // A chosen law without an operation in FInfo is passed over without a message, and the commit
    // still runs.
    if (ASzamviteli && FInfo.MuveletSZT)
      FDM.MuveletVissza(*FInfo.MuveletSZT);
    if (ATarsasagi && FInfo.MuveletTAO)
      FDM.MuveletVissza(*FInfo.MuveletTAO);
    c->CommitTransaction(tr, false);
  } catch (...) {
    if (c->IsTransactionActive(tr))
      c->RollbackTransaction(tr, false);
    throw;
  }
}
