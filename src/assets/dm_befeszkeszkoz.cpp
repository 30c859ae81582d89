/*
 * Keeps one fixed asset in memory with its investments, accessories, account rows and, for two
 * laws, depreciation parameters and a plan, and writes them back together. NewEszkoz or OpenEszkoz
 * fills Eszkoz and leaves the rest to LoadDetails; the change handlers then keep dependent values
 * in step under the FFieldChanging guard. Posting a law's parameters marks its plan outdated,
 * GenerateTerv or RecalcTervBy clears the mark, and an activated asset is refused while it stands.
 * PostEszkoz checks the data, writes the asset and then its rows through SaveDetails in FTrLocal,
 * commits, and reloads what was stored.
 */
#include "dm_befeszkeszkoz.h"

#include "shell/shellsql.h"
#include "zef/common/datetime.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zefdberror.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

using zef::Currency;
using zef::Variant;

namespace {

// An invalid QDate means no date in memory and becomes NULL in the database. DateOf turns that
// NULL back into an invalid date, so a missing date survives saving and loading.
Variant D(const QDate &ADate)
{
  return ADate.isValid() ? Variant(zef::TDateTime::FromQDate(ADate)) : Variant::Null();
}

// Used for references and optional numbers where 0 means not set. IntOf reads both NULL and 0 as
// 0, so the two cannot be told apart after loading.
Variant NullIfZero(int AValue)
{
  return AValue ? Variant(AValue) : Variant::Null();
}

Variant TextOrNull(const QString &AValue)
{
  return AValue.isEmpty() ? Variant::Null() : Variant(AValue);
}

QDate DateOf(const zef::TzefField &AField)
{
  return AField.IsNull() ? QDate() : AField.AsDateTime().ToQDate();
}

Currency CurOf(const zef::TzefField &AField)
{
  return AField.IsNull() ? Currency() : AField.AsCurrency();
}

int IntOf(const zef::TzefField &AField)
{
  return AField.IsNull() ? 0 : AField.AsInteger();
}

// Raises instead of returning a status, so the code after a check may rely on the check having
// passed. Inside PostEszkoz the exception runs through the outer catch, which rolls the
// transaction back.
[[noreturn]] void Refuse(const QString &AText)
{
  ZEF_RAISE(EORVENAException, AText);
}

} // namespace

TBefeszkFeladasFactory &BefeszkFeladasFactory()
{
  // A function-local static is built on the first call, so it is ready even if another static
  // initialiser asks for it. Callers share the same object, and a change made through the
  // reference is seen by them all.
  static TBefeszkFeladasFactory factory;
  return factory;
}

Tdm_BefeszkEszkoz::Tdm_BefeszkEszkoz(zef::TzefDatabaseController *AController, int AFirmID, QObject *AOwner)
    : QObject(AOwner), FController(AController), FFirmID(AFirmID)
{
  setObjectName(QStringLiteral("dm_BefeszkEszkoz"));
  FTrLocal = FController->CreateTransaction(QStringLiteral("tr_Local"));
  // Answers for use without a user interface, replaced by whoever can ask. Until then a refused
  // Confirm keeps an existing plan and rejects an older exchange rate, and the empty PickArfolyam
  // result ends as a rate of 0.
  Dialogs.Confirm = [](const QString &) { return false; };
  Dialogs.Warning = [](const QString &) {};
  Dialogs.PickArfolyam = [](int, const QDate &) { return std::optional<Currency>(); };
  // The calculator's movement directions come from the transaction kinds.
  auto ds = Open("BefEszk\\Tranzakcio", {}, {});
  for (ds->First(); !ds->Eof(); ds->Next()) {
    // The id is used directly as an index, so kinds outside 1 to 16 are passed over: 16 is stored,
    // 17 is not. SaveEcsList and SaveDetails write MOZGAS_IRANY from this table, so it has to be
    // filled before either runs.
    const int id = ds->FieldByName(QStringLiteral("ID")).AsInteger();
    if (id > 0 && id < 17)
      EcsMozgasIrany()[size_t(id)] = ds->FieldByName(QStringLiteral("MOZGAS_IRANY")).AsInteger();
  }
  NewEszkoz();
}

// Work left open in FTrLocal is undone here. Methods such as UpdateFksz and MuveletVissza do not
// commit, so their effect is lost unless something commits before the object goes away.
Tdm_BefeszkEszkoz::~Tdm_BefeszkEszkoz()
{
  if (FController->IsTransactionActive(FTrLocal.get()))
    FController->RollbackTransaction(FTrLocal.get(), true);
}

// The law code serves as an index into FParam and FTerv, so an unknown code is refused before it
// can be used as one. GetTervParamDS and GetTervDS both go through this check.
int Tdm_BefeszkEszkoz::Law(int ATorveny)
{
  if (ATorveny != ecsTorvenyTAO && ATorveny != ecsTorvenySZT)
    Refuse(QStringLiteral("Ismeretlen törvény (belső hiba)"));
  return ATorveny;
}

// AName is a key in the SQL store, not a statement. The doubled backslash in the literals is a
// single one in the key.
QString Tdm_BefeszkEszkoz::Sql(const char *AName) const
{
  return ShellSQLStore().GetSQL(QString::fromLatin1(AName));
}

// ANames and AValues are matched by position, so both lists must be changed together. The
// statement runs in FTrLocal and leaves it open, which lets PostEszkoz commit or roll back a whole
// series of calls as one.
int Tdm_BefeszkEszkoz::Exec(const char *AName, const QStringList &ANames, const QList<Variant> &AValues)
{
  return FController->ExecSQL(Sql(AName), ANames, AValues, FTrLocal.get(), zef::TzefTransactionEnd::deNone);
}

// Reads in the same transaction that Exec writes in, so a query sees changes that are not
// committed yet. UpdateFksz depends on this when it reads back what its procedure has just
// written.
zef::TzefDataSetPtr Tdm_BefeszkEszkoz::Open(const char *AName, const QStringList &ANames, const QList<Variant> &AValues)
{
  return FController->ExecSQLResult(Sql(AName), ANames, AValues, FTrLocal.get());
}

// Gives the first column of the first row. No row at all and a NULL in that column both come back
// as a Null variant, so a caller cannot tell them apart.
Variant Tdm_BefeszkEszkoz::Scalar(const char *AName, const QStringList &ANames, const QList<Variant> &AValues)
{
  auto ds = Open(AName, ANames, AValues);
  if (ds->IsEmpty())
    return Variant::Null();
  ds->First();
  return ds->Fields(0).Value();
}

// ---------------------------------------------------------------------------------------
// Opening an asset.

void Tdm_BefeszkEszkoz::NewEszkoz()
{
  // The whole record is replaced, so nothing of the previously open asset is carried over. An ID
  // of 0 is what LoadDetails and PostEszkoz take to mean not stored yet.
  Eszkoz = TBefeszkEszkozSor();
  Eszkoz.CegID = FFirmID;
  Eszkoz.BeszerzesDatuma = Today();
  Eszkoz.Ertek.BeszerzesArfolyam = 1;
  Eszkoz.LeltariPostfix =
      Scalar("BefEszk\\GetLeltariszamPostfix", {QStringLiteral("CURRENT_CEG_ID")}, {Variant(FFirmID)}).AsInteger();
  LoadDetails();
}

void Tdm_BefeszkEszkoz::OpenEszkoz(int AEszkozID)
{
  auto ds = Open("BefEszk\\Eszkoz", {QStringLiteral("ID")}, {Variant(AEszkozID)});
  if (ds->IsEmpty())
    Refuse(QStringLiteral("Az eszköz nem található."));
  ds->First();
  auto f = [&](const char *AName) -> zef::TzefField & { return ds->FieldByName(QString::fromLatin1(AName)); };
  // Filled aside and assigned to Eszkoz only after the last field has been read. If a field
  // raises, or the asset was not found above, the asset that was open before stays as it was.
  TBefeszkEszkozSor e;
  e.ID = AEszkozID;
  e.CegID = IntOf(f("CEG_ID"));
  e.CsoportID = IntOf(f("BEFESZK_CSOPORT_ID"));
  e.Tipus = IntOf(f("TIPUS"));
  e.Megnevezes = f("MEGNEVEZES_HU").AsString();
  e.MeegysegID = IntOf(f("MEEGYSEG_ID"));
  e.BeszerzesDatuma = DateOf(f("BESZERZES_DATUMA"));
  e.Gepora = IntOf(f("GEPORA"));
  e.Aktivalva = DateOf(f("AKTIVALVA"));
  e.Torolt = IntOf(f("TOROLT")) != 0;
  e.Athozott = IntOf(f("ATHOZOTT")) != 0;
  e.AzonosTorvenyek = IntOf(f("AZONOS_TORVENYEK")) != 0;
  e.LeltariPrefix = f("LELTARI_SZAM_PREFIX").AsString();
  e.LeltariPostfix = IntOf(f("LELTARI_SZAM_POSTFIX"));
  e.MegnevezesIdegen = f("MEGNEVEZES_IDEGEN").AsString();
  e.Megjegyzes = f("MEGJEGYZES").AsString();
  e.Bizonylatszam = f("BIZONYLATSZAM").AsString();
  // Surrounding blanks are dropped, so a value of blanks alone becomes empty and goes back as NULL
  // through TextOrNull at the next save.
  e.Vonalkod = f("VONALKOD").AsString().trimmed();
  e.GyartasiSzam = f("GYARTASI_SZAM").AsString();
  e.BesorolasirendID = IntOf(f("BESOROLASIREND_ID"));
  e.HelyID = IntOf(f("BEFESZK_HELY_ID"));
  e.BekerulesID = IntOf(f("BEFESZK_BEKERULES_ID"));
  e.SzallitoID = IntOf(f("SZALLITO_ID"));
  e.KivitelezoID = IntOf(f("KIVITELEZO_ID"));
  e.GyartasiEv = IntOf(f("GYARTASI_EV"));
  e.GykodMunkaszamID = IntOf(f("GYKOD_MUNKASZAM_ID"));
  e.GykodKoltseghelyID = IntOf(f("GYKOD_KOLTSEGHELY_ID"));
  e.GykodKoltsegviseloID = IntOf(f("GYKOD_KOLTSEGVISELO_ID"));
  e.Kisvallalkozo = IntOf(f("KISVALLALKOZO_JEL")) != 0;
  e.Kep = f("KEP").IsNull() ? QByteArray() : f("KEP").AsBytes();
  e.Ertek.BeszerzesErtek = CurOf(f("BESZERZES_ERTEK"));
  e.Ertek.BeszerzesArfolyam = CurOf(f("BESZERZES_ARFOLYAM"));
  e.Ertek.BeszerzesPenznemID = IntOf(f("BESZERZES_PENZNEM_ID"));
  e.Ertek.BasePenznemID = IntOf(f("BASE_PENZNEM_ID"));
  e.Ertek.BaseTizedes = IntOf(f("BASE_TIZEDES"));
  e.Ertek.Mennyiseg = CurOf(f("MENNYISEG"));
  e.Ertek.Csoportos = IntOf(f("CSOPORTOS_ESZKOZ_JEL")) != 0;
  e.Ertek.KonyvErtek = CurOf(f("KONYV_ERTEK"));
  e.Ertek.BeruhazasErtek = CurOf(f("BERUHAZAS_ERTEK"));
  // Derived, not read: 1,000,000 in KonyvErtek and 200,000 in BeruhazasErtek give 1,200,000. This
  // total is the basis of the depreciation and the upper limit for the accessories.
  e.Ertek.BekerulesErtek = e.Ertek.KonyvErtek + e.Ertek.BeruhazasErtek;
  // Only a Csoportos asset is divided by its quantity: 1,200,000 for 4 pieces gives 300,000 each.
  // With a quantity of 0, or without the flag, Egysegar equals the full value, which also avoids
  // dividing by zero.
  e.Ertek.Egysegar = e.Ertek.Csoportos && e.Ertek.Mennyiseg != 0 ? e.Ertek.BekerulesErtek / e.Ertek.Mennyiseg
                                                                  : e.Ertek.BekerulesErtek;
  Eszkoz = e;
  LoadDetails();
}

// Expects Eszkoz to be filled already, because the ids, base currency and decimals used for the
// rows are taken from it.
void Tdm_BefeszkEszkoz::LoadDetails()
{
  // While the flag is up the change handlers return at once, so filling the fields does not set
  // off recalculations. The former value is put back at the end, not plain false, so a caller that
  // had raised the flag itself keeps it raised.
  const bool old = FFieldChanging;
  FFieldChanging = true;
  // 0 means no rate held. Rates looked up for the previous asset must not reach this one, so the
  // next GetRate has to look them up again.
  FBaseArfolyam = FBeszArfolyam = 0;
  // What is in memory now matches the database, so neither law has an outdated or a freshly
  // generated plan. PostEszkoz also gets here through OpenEszkoz, which clears the marks after a
  // save.
  FTervChanged = {};
  FTervGenerated = {};
  const Variant id = NullIfZero(Eszkoz.ID);
  // For an asset without an ID the query is skipped and the result is false. CheckPostConditions
  // determines the flag again before saving.
  FKonyvelt = Eszkoz.ID &&
              Scalar("BefEszk\\EcsTetelCountKonyvelt", {QStringLiteral("BEFESZK_ESZKOZ_ID")}, {id}).AsInteger() > 0;
  Beruhazasok.clear();
  if (Eszkoz.ID) {
    auto ds = Open("BefEszk\\Beruhazas", {QStringLiteral("BEFESZK_ESZKOZ_ID")}, {id});
    for (ds->First(); !ds->Eof(); ds->Next()) {
      TBefeszkErtekSor s;
      s.ID = ds->FieldByName(QStringLiteral("ID")).AsInteger();
      s.Megnevezes = ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString();
      s.Datum = DateOf(ds->FieldByName(QStringLiteral("DATUM")));
      s.Ertek = CurOf(ds->FieldByName(QStringLiteral("ERTEK")));
      s.PenznemID = IntOf(ds->FieldByName(QStringLiteral("PENZNEM_ID")));
      s.Arfolyam = CurOf(ds->FieldByName(QStringLiteral("ARFOLYAM")));
      s.Bizonylatszam = ds->FieldByName(QStringLiteral("BIZONYLATSZAM")).AsString();
      s.SzallitoID = IntOf(ds->FieldByName(QStringLiteral("SZALLITO_ID")));
      s.Megjegyzes = ds->FieldByName(QStringLiteral("MEGJEGYZES")).AsString();
      // The base currency belongs to the asset and is copied to the row before the recalculation
      // needs it. The book value of the row is worked out here from its value and rate and is not
      // read from the query.
      s.BasePenznemID = Eszkoz.Ertek.BasePenznemID;
      BefeszkRecalcKonyvErtek(s, Eszkoz.Ertek.BaseTizedes);
      Beruhazasok.push_back(s);
    }
  }
  // Without an asset ID the account rows of the group are loaded instead, so a new asset starts
  // from the defaults of its group.
  LoadFksz(Eszkoz.ID, Eszkoz.CsoportID);
  Tartozekok.clear();
  if (Eszkoz.ID) {
    auto ds = Open("BefEszk\\Tartozek", {QStringLiteral("BEFESZK_ESZKOZ_ID")}, {id});
    for (ds->First(); !ds->Eof(); ds->Next()) {
      TBefeszkErtekSor s;
      s.ID = ds->FieldByName(QStringLiteral("ID")).AsInteger();
      s.Megnevezes = ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString();
      s.Mennyiseg = CurOf(ds->FieldByName(QStringLiteral("MENNYISEG")));
      s.MeegysegID = IntOf(ds->FieldByName(QStringLiteral("MEEGYSEG_ID")));
      s.Ertek = CurOf(ds->FieldByName(QStringLiteral("ERTEK")));
      s.PenznemID = IntOf(ds->FieldByName(QStringLiteral("PENZNEM_ID")));
      s.Arfolyam = CurOf(ds->FieldByName(QStringLiteral("ARFOLYAM")));
      s.Azonosito = ds->FieldByName(QStringLiteral("AZONOSITO")).AsString();
      s.Megjegyzes = ds->FieldByName(QStringLiteral("MEGJEGYZES")).AsString();
      s.BasePenznemID = Eszkoz.Ertek.BasePenznemID;
      // No date is read for an accessory. It gets the same date that TartozekPenznemChanged sets,
      // so a later rate lookup uses the same day.
      s.Datum = Eszkoz.BeszerzesDatuma;
      BefeszkRecalcKonyvErtek(s, Eszkoz.Ertek.BaseTizedes);
      Tartozekok.push_back(s);
    }
  }
  // The parameters are loaded for both laws even when the asset is new, since the handlers need a
  // record to edit. Plan rows are read only for a stored asset.
  for (int law = 0; law < 2; ++law) {
    LoadTervParam(law);
    FTerv[size_t(law)].clear();
    if (!Eszkoz.ID)
      continue;
    auto ds = Open("BefEszk\\EcsTerv", {QStringLiteral("BEFESZK_ESZKOZ_ID"), QStringLiteral("TORVENY")},
                   {id, Variant(int16_t(law))});
    for (ds->First(); !ds->Eof(); ds->Next()) {
      TEcsTervSor r;
      r.ID = ds->FieldByName(QStringLiteral("ID")).AsInteger();
      r.Torveny = law;
      r.TranzakcioID = ds->FieldByName(QStringLiteral("BEFESZK_TRANZAKCIO_ID")).AsInteger();
      r.Datum = DateOf(ds->FieldByName(QStringLiteral("DATUM")));
      r.IdoszakKezdet = DateOf(ds->FieldByName(QStringLiteral("IDOSZAK_KEZDET")));
      r.Osszeg = CurOf(ds->FieldByName(QStringLiteral("OSSZEG")));
      r.Szazalek = CurOf(ds->FieldByName(QStringLiteral("SZAZALEK")));
      r.Gepora = CurOf(ds->FieldByName(QStringLiteral("GEPORA")));
      FTerv[size_t(law)].push_back(r);
    }
  }
  FFieldChanging = old;
}

void Tdm_BefeszkEszkoz::LoadFksz(int AEszkozID, int ACsoportID)
{
  // The asset's own rows, or, with no asset id, its group's; every row comes new, so the
  // save writes them all as the asset's.
  Fksz.clear();
  auto ds = Open("BefEszk\\Fksz",
                 {QStringLiteral("CURRENT_CEG_ID"), QStringLiteral("BEFESZK_ESZKOZ_ID"), QStringLiteral("BEFESZK_CSOPORT_ID")},
                 {Variant(FFirmID), NullIfZero(AEszkozID), NullIfZero(ACsoportID)});
  for (ds->First(); !ds->Eof(); ds->Next()) {
    TBefeszkFkszSor r;
    // The columns are read by position, so their order in the Fksz statement is part of the
    // contract: kind, name, business year, then the two accounts.
    r.TranzakcioID = ds->Fields(0).AsInteger();
    r.Megnevezes = ds->Fields(1).AsString();
    r.UzletiEvID = ds->Fields(2).AsInteger();
    r.FkszTart = ds->Fields(3).AsString();
    r.FkszKov = ds->Fields(4).AsString();
    Fksz.push_back(r);
  }
}

void Tdm_BefeszkEszkoz::CsoportChanged(int ACsoportID)
{
  Eszkoz.CsoportID = ACsoportID;
  // Passing 0 for the asset fetches the defaults of the new group even if the asset has rows of
  // its own. Accounts edited by hand are replaced, and the next save stores the group's rows as
  // the asset's.
  LoadFksz(0, ACsoportID);
}

// The procedure changes the stored rows, so they are read again afterwards, and unsaved edits in
// Fksz are dropped. The change stays uncommitted in FTrLocal.
void Tdm_BefeszkEszkoz::UpdateFksz(int AEszkozID, int AUzletiEvID, int ACsoportID)
{
  FController->ExecSQL(QStringLiteral("execute procedure SP_BEFESZK_ESZKOZ_FKSZ_UPDATE(:E, :U, :C)"),
                       {QStringLiteral("E"), QStringLiteral("U"), QStringLiteral("C")},
                       {Variant(AEszkozID), Variant(AUzletiEvID), Variant(ACsoportID)}, FTrLocal.get(),
                       zef::TzefTransactionEnd::deNone);
  LoadFksz(AEszkozID, Eszkoz.CsoportID);
}

void Tdm_BefeszkEszkoz::LoadTervParam(int ATorveny)
{
  // Always one row per law: the stored one, or an empty one.
  auto ds = Open("BefEszk\\EcsTervParam", {QStringLiteral("BEFESZK_ESZKOZ_ID"), QStringLiteral("TORVENY")},
                 {Variant(Eszkoz.ID), Variant(int16_t(ATorveny))});
  ds->First();
  auto f = [&](const char *AName) -> zef::TzefField & { return ds->FieldByName(QString::fromLatin1(AName)); };
  TEcsTervParamSor p;
  // When nothing is stored for the law the ID is read as 0. PostTervParam and SaveDetails take
  // that 0 as the sign to insert instead of update.
  p.ID = IntOf(f("ID"));
  p.Torveny = ATorveny;
  p.Modszer = IntOf(f("MODSZER"));
  p.Gyakorisag = IntOf(f("GYAKORISAG"));
  p.KezdetiDatum = DateOf(f("KEZDETI_DATUM"));
  p.AthozottEcsErtek = CurOf(f("ATHOZOTT_ECS_ERTEK"));
  p.AthozottEcsDatum = DateOf(f("ATHOZOTT_ECS_DATUM"));
  p.LeirasTipus = IntOf(f("LEIRAS_TIPUS"));
  p.EcsEvek = CurOf(f("ECS_EVEK"));
  p.EcsVegeDatum = DateOf(f("ECS_VEGE_DATUM"));
  p.EcsOsszegPerEv = CurOf(f("ECS_OSSZEG_PER_EV"));
  p.EcsSzazalekPerEv = CurOf(f("ECS_SZAZALEK_PER_EV"));
  p.EcsGeporaPerEv = IntOf(f("ECS_GEPORA_PER_EV"));
  p.FejlTartID = IntOf(f("FEJL_TART_ID"));
  p.FejlTartErtek = CurOf(f("FEJL_TART_ERTEK"));
  p.MaradvanyErtek = CurOf(f("MARADVANY_ERTEK"));
  p.IgazitasGyakorisagVegre = IntOf(f("IGAZITAS_GYAKORISAG_VEGRE")) != 0;
  FParam[size_t(ATorveny)] = p;
}

// Hands out the live record, not a copy. Writing to it does not mark the plan as outdated;
// PostTervParam does that and has to follow an edit.
TEcsTervParamSor &Tdm_BefeszkEszkoz::GetTervParamDS(int ATorveny)
{
  return FParam[size_t(Law(ATorveny))];
}

// Hands out the live rows. GenerateTerv replaces the contents of this vector, so references and
// pointers to single rows do not survive it.
std::vector<TEcsTervSor> &Tdm_BefeszkEszkoz::GetTervDS(int ATorveny)
{
  return FTerv[size_t(Law(ATorveny))];
}

// Declares the plan of this law outdated. For an activated asset CheckPostConditions then refuses
// the save until GenerateTerv or RecalcTervBy has run for the law, so parameters and plan cannot
// be stored out of step.
void Tdm_BefeszkEszkoz::PostTervParam(int ATorveny)
{
  TEcsTervParamSor &p = GetTervParamDS(ATorveny);
  FTervChanged[size_t(ATorveny)] = true;
  FTervGenerated[size_t(ATorveny)] = false;
  p.RecState = p.ID ? 2 : 1;
}

void Tdm_BefeszkEszkoz::TervParamEditStart(int ATorveny)
{
  TEcsTervParamSor &p = GetTervParamDS(ATorveny);
  // A start date that is already set is kept. If the asset is not activated yet, Aktivalva is
  // invalid too and the start stays empty.
  if (!p.KezdetiDatum.isValid())
    p.KezdetiDatum = Eszkoz.Aktivalva;
}

void Tdm_BefeszkEszkoz::TervParamModszerChanged(int ATorveny)
{
  if (FFieldChanging)
    return;
  TEcsTervParamSor &p = GetTervParamDS(ATorveny);
  // Guards the assignments below: a handler called because of them returns at once instead of
  // starting the calculation again.
  FFieldChanging = true;
  // The first two methods dictate their own frequency. For the others a value below ecgEv cannot
  // stay, so ecgHavi replaces it, while a frequency of ecgEv or above is left as chosen.
  if (p.Modszer == ecmNincs)
    p.Gyakorisag = ecgNincs;
  else if (p.Modszer == ecmAzonnali)
    p.Gyakorisag = ecgAzonnali;
  else if (p.Gyakorisag < ecgEv)
    p.Gyakorisag = ecgHavi;
  // Set anew at every change of method, so a choice made earlier by hand is overwritten.
  p.IgazitasGyakorisagVegre = p.Modszer == ecmLinearis || p.Modszer == ecmDegressziv || p.Modszer == ecmProgressziv;
  // These two methods have no duration, so the term, the yearly rates and the brought-forward
  // depreciation are emptied. Otherwise values from the former method would go on to the
  // calculator through FillEcsLista.
  if (p.Modszer == ecmNincs || p.Modszer == ecmAzonnali) {
    p.LeirasTipus = ecpEv;
    p.EcsEvek = 0;
    p.EcsVegeDatum = QDate();
    p.EcsOsszegPerEv = p.EcsSzazalekPerEv = 0;
    p.EcsGeporaPerEv = 0;
    p.AthozottEcsErtek = 0;
    p.AthozottEcsDatum = QDate();
  }
  FFieldChanging = false;
}

// LeirasTipus tells which of the five fields states the term. That one is turned into years in Y,
// and all five are then written from Y, so they describe the same duration. Without a start date
// nothing is calculated, because the end date and the conversion between days and years depend on
// it.
void Tdm_BefeszkEszkoz::TervParamFutamidoChanged(int ATorveny)
{
  if (FFieldChanging)
    return;
  TEcsTervParamSor &p = GetTervParamDS(ATorveny);
  if (!p.KezdetiDatum.isValid())
    return;
  FFieldChanging = true;
  const long double bekerules = Eszkoz.Ertek.BekerulesErtek.ToLongDouble();
  // A yearly amount, percentage or hour count of 0 gives 0 years instead of a division by zero,
  // and the Y <= 0 branch below then clears the rates.
  auto div = [](long double a, long double b) -> long double { return b == 0 ? 0 : a / b; };
  long double Y = 0;
  // Methods below ecmLinearis have no term, so Y stays 0 for them.
  if (p.Modszer >= ecmLinearis) {
    switch (p.LeirasTipus) {
    case ecpEv: Y = BefeszkRound(p.EcsEvek, 2).ToLongDouble(); break;
    case ecpDatum:
      // The first and the last day both count. From 1 January to 31 December of a common year
      // daysTo gives 364, and the added 1 makes it 365 days. The end date below subtracts the same
      // 1.
      Y = p.EcsVegeDatum.isValid() ? DaysToYears(int(p.KezdetiDatum.daysTo(p.EcsVegeDatum)) + 1, p.KezdetiDatum) : 0;
      break;
    // For example a value of 1,200,000 written off by 240,000 a year lasts 5 years. The next two
    // cases work alike: 100 / 20 percent, or 10,000 hours at 2,000 a year, are also 5.
    case ecpOsszeg: Y = div(bekerules, p.EcsOsszegPerEv.ToLongDouble()); break;
    case ecpSzazalek: Y = div(100, p.EcsSzazalekPerEv.ToLongDouble()); break;
    case ecpGepora: Y = div(Eszkoz.Gepora, p.EcsGeporaPerEv); break;
    }
  }
  // Only the stored field is rounded; the rates below use the unrounded Y. With 30 percent, Y is
  // 3.3333..., EcsEvek becomes 3.33 and the percentage comes back as 30, where 100 / 3.33 would
  // have changed it to 30.03.
  p.EcsEvek = BefeszkRound(Currency::FromDouble(Y), 2);
  p.EcsVegeDatum = p.KezdetiDatum.addDays(YearsToDays(Y, p.KezdetiDatum) - 1);
  if (Y <= 0) {
    p.EcsOsszegPerEv = p.EcsSzazalekPerEv = 0;
    p.EcsGeporaPerEv = 0;
  } else {
    // A yearly amount is rounded to the decimals of the base currency: 1,000,000 over 3 years
    // gives 333,333 with 0 decimals and 333,333.33 with 2.
    p.EcsOsszegPerEv = BefeszkRound(Currency::FromDouble(bekerules / Y), Eszkoz.Ertek.BaseTizedes);
    p.EcsSzazalekPerEv = Currency::FromDouble(100 / Y); // four decimals
    // The column holds whole hours.
    p.EcsGeporaPerEv = int(BefeszkRound(Currency::FromDouble(Eszkoz.Gepora / Y), 0).Trunc());
  }
  FFieldChanging = false;
}

// ---------------------------------------------------------------------------------------
// The calculator.

void Tdm_BefeszkEszkoz::FillEcsLista(TEcsLista &AList, int ATorveny)
{
  // Takes the parameters as they stand in memory, unsaved edits included. The list comes back
  // without rows; GenerateTerv, RecalcTervBy and LoadEcsList each bring those in after this call.
  const TEcsTervParamSor &p = GetTervParamDS(ATorveny);
  AList.EszkozID = Eszkoz.ID;
  // The basis is the full value with investments, so RecalcEszkozErtek has to be up to date before
  // a plan is made.
  AList.EszkozOsszeg = Eszkoz.Ertek.BekerulesErtek;
  AList.EszkozGepora = Currency(Eszkoz.Gepora);
  AList.EszkozAktivalva = Eszkoz.Aktivalva;
  AList.EszkozPenznemID = Eszkoz.Ertek.BasePenznemID;
  AList.RoundDigits = Eszkoz.Ertek.BaseTizedes;
  AList.Torveny = ATorveny;
  AList.Modszer = TecsModszer(p.Modszer);
  AList.Gyakorisag = TecsGyakorisag(p.Gyakorisag);
  AList.KezdetiDatum = p.KezdetiDatum;
  AList.AthozottEcsOsszeg = p.AthozottEcsErtek;
  AList.AthozottEcsDatum = p.AthozottEcsDatum;
  AList.LeirasTipus = TecsTipus(p.LeirasTipus);
  AList.EcsEvek = p.EcsEvek;
  AList.EcsVegeDatum = p.EcsVegeDatum;
  AList.EcsOsszegPerEv = p.EcsOsszegPerEv;
  AList.EcsSzazalekPerEv = p.EcsSzazalekPerEv;
  AList.EcsGeporaPerEv = Currency(p.EcsGeporaPerEv);
  AList.FejlTartID = p.FejlTartID;
  AList.FejlTartOsszeg = p.FejlTartErtek;
  AList.MaradvanyErtek = p.MaradvanyErtek;
  AList.IgazitasGyakorisagVegre = p.IgazitasGyakorisagVegre;
  // Comes last, once all the inputs above are in place. A new input must be assigned before this
  // line.
  AList.Prepare();
}

void Tdm_BefeszkEszkoz::LoadEcsList(TEcsLista &AList, int ATorveny)
{
  if (ATorveny != ecsTorvenyTAO && ATorveny != ecsTorvenySZT)
    Refuse(QStringLiteral("Invalid parameter value."));
  // The history is read against the stored parameters, so both laws are loaded again and unsaved
  // edits in FParam are lost. The flag keeps the handlers quiet meanwhile and then returns to its
  // former value.
  const bool old = FFieldChanging;
  FFieldChanging = true;
  LoadTervParam(ecsTorvenyTAO);
  LoadTervParam(ecsTorvenySZT);
  FFieldChanging = old;
  FillEcsLista(AList, ATorveny);
  // Has to follow FillEcsLista, which sets the residual value from the parameters just loaded.
  Currency res = AList.MaradvanyErtek;
  auto ds = Open("BefEszk\\EcsTetel", {QStringLiteral("BEFESZK_ESZKOZ_ID"), QStringLiteral("TORVENY")},
                 {Variant(Eszkoz.ID), Variant(int16_t(ATorveny))});
  for (ds->First(); !ds->Eof(); ds->Next()) {
    auto f = [&](const char *AName) -> zef::TzefField & { return ds->FieldByName(QString::fromLatin1(AName)); };
    AList.AddTetel(IntOf(f("ID")), IntOf(f("BEFESZK_ECS_MUVELET_ID")), TecsTranzakcio(IntOf(f("MUVELET_TRANZAKCIO_ID"))),
                   TecsTranzakcio(IntOf(f("BEFESZK_TRANZAKCIO_ID"))), DateOf(f("DATUM")), DateOf(f("IDOSZAK_KEZDET")),
                   IntOf(f("MOZGAS_IRANY")), CurOf(f("BRUTTO_OSSZEG_VALT")), CurOf(f("BRUTTO_OSSZEG_HALM")),
                   CurOf(f("ECS_OSSZEG_VALT")), CurOf(f("ECS_OSSZEG_HALM")), CurOf(f("EH_OSSZEG_VALT")),
                   CurOf(f("EH_OSSZEG_HALM")), CurOf(f("MARADVANY_VALT")), CurOf(f("SZAZALEK_VALT")),
                   IntOf(f("BASE_PENZNEM_ID")), IntOf(f("FUTAMIDO_MODOSIT")) != 0,
                   TecsKonyvelve(IntOf(f("KONYVELVE"))), IntOf(f("EXPLICIT_TETEL")) != 0, res);
  }
}

// Writes the changed rows of the list under one new operation and returns its id, which
// SetMuveletPar needs for linking two operations. Rows without a pending state are left alone, and
// nothing is committed here.
int Tdm_BefeszkEszkoz::SaveEcsList(TEcsLista &AList, int ATorveny, const QString &AMegjegyzes,
                                   TecsTranzakcio ATranzakcio)
{
  // The key is drawn before the insert because the rows below refer to it, both as the operation
  // that created them and as the one that made older rows inactive.
  const int muvelet = int(FController->GetNextGeneratorValue(QStringLiteral("GEN_BEFESZK_ECS_MUVELET")));
  Exec("BefEszk\\EcsMuveletInsert",
       {QStringLiteral("ID"), QStringLiteral("BEFESZK_ESZKOZ_ID"), QStringLiteral("BEFESZK_TRANZAKCIO_ID"),
        QStringLiteral("TORVENY"), QStringLiteral("BASE_PENZNEM_ID"), QStringLiteral("MUVELET_PAR_ID"),
        QStringLiteral("MEGJEGYZES")},
       {Variant(muvelet), Variant(Eszkoz.ID), Variant(int(ATranzakcio)), Variant(int16_t(ATorveny)),
        Variant(Eszkoz.Ertek.BasePenznemID), Variant::Null(),
        AMegjegyzes.isEmpty() ? Variant::Null() : Variant(AMegjegyzes)});
  // The same names serve every row, so the value list in the loop must keep exactly this order.
  const QStringList names = {
      QStringLiteral("BEFESZK_ECS_MUVELET_ID"), QStringLiteral("DATUM"), QStringLiteral("BEFESZK_TRANZAKCIO_ID"),
      QStringLiteral("IDOSZAK_KEZDET"), QStringLiteral("MOZGAS_IRANY"), QStringLiteral("BRUTTO_OSSZEG_VALT"),
      QStringLiteral("BRUTTO_OSSZEG_HALM"), QStringLiteral("ECS_OSSZEG_VALT"), QStringLiteral("ECS_OSSZEG_HALM"),
      QStringLiteral("EH_OSSZEG_VALT"), QStringLiteral("EH_OSSZEG_HALM"), QStringLiteral("FUTAMIDO_MODOSIT"),
      QStringLiteral("MARADVANY_VALT"), QStringLiteral("SZAZALEK_VALT"), QStringLiteral("KONYVELVE"),
      QStringLiteral("EXPLICIT_TETEL")};
  for (int i = 0; i < AList.Count(); ++i) {
    const TEcsTetel *t = AList[i];
    // A stored row is not overwritten. An update of row 57 under operation 12 marks 57 as
    // inactivated by 12 and inserts a new row belonging to 12; a delete does only the first, an
    // insert only the second. The ID check skips rows that were never stored.
    if ((t->RecState == rsUpdate || t->RecState == rsDelete) && t->ID > 0)
      Exec("BefEszk\\EcsTetelInactivate", {QStringLiteral("INAKTIVALO_MUVELET_ID"), QStringLiteral("ID")},
           {Variant(muvelet), Variant(t->ID)});
    // The new row gets 0 for KONYVELVE whatever the replaced one had, and a period start is
    // written only for the plan kinds.
    if (t->RecState == rsInsert || t->RecState == rsUpdate)
      Exec("BefEszk\\EcsTetelInsert", names,
           {Variant(muvelet), D(t->Datum), Variant(int(t->Tranzakcio)),
            IsTervKind(t->Tranzakcio) ? D(t->IdoszakKezdet) : Variant::Null(),
            Variant(int16_t(EcsMozgasIrany()[t->Tranzakcio])), Variant(t->BruttoOsszegValt),
            Variant(t->BruttoOsszegHalm), Variant(t->EcsOsszegValt), Variant(t->EcsOsszegHalm),
            Variant(t->EhOsszegValt), Variant(t->EhOsszegHalm), Variant(int16_t(t->FutamidoModosit)),
            Variant(t->MaradvanyValt), Variant(t->SzazalekValt), Variant(int16_t(0)),
            Variant(int16_t(t->ExplicitTetel))});
  }
  return muvelet;
}

void Tdm_BefeszkEszkoz::GenerateTerv(int ATorveny)
{
  TEcsLista list(true);
  FillEcsLista(list, ATorveny);
  list.GenerateTerv();
  std::vector<TEcsTervSor> &terv = GetTervDS(ATorveny);
  // Rows not stored yet go at once; stored ones are deleted when the asset is saved.
  std::vector<TEcsTervSor> kept;
  for (TEcsTervSor &r : terv)
    if (r.RecState != 1) {
      // RecState is 0 for unchanged, 1 for insert, 2 for update and 3 for delete. Generating twice
      // before a save drops the rows of the first run, which were in state 1, while the stored
      // rows simply stay in state 3.
      r.RecState = 3;
      kept.push_back(r);
    }
  for (int i = 0; i < list.Count(); ++i) {
    const TEcsTetel *t = list[i];
    TEcsTervSor r;
    // The id comes from the calculator, not from the database. RecalcTervBy uses it to find the
    // row again, and SaveDetails leaves it out when inserting.
    r.ID = t->ID;
    r.Torveny = ATorveny;
    r.TranzakcioID = t->Tranzakcio;
    r.Datum = t->Datum;
    r.IdoszakKezdet = t->IdoszakKezdet;
    r.Osszeg = t->TervOsszeg;
    r.Szazalek = t->TervSzazalek;
    r.Gepora = t->TervGepora;
    r.RecState = 1;
    kept.push_back(r);
  }
  terv = std::move(kept);
  // The plan fits the parameters again, so the save is no longer refused as outdated. The second
  // mark makes CheckPostConditions ask before it overwrites an existing plan, or refuse if items
  // are already booked.
  FTervChanged[size_t(ATorveny)] = false;
  FTervGenerated[size_t(ATorveny)] = true;
}

const TEcsTervSor *Tdm_BefeszkEszkoz::RecalcTervBy(int ATorveny, int AID, TecsCalcType ACalcType)
{
  TEcsLista list(true);
  FillEcsLista(list, ATorveny);
  std::vector<TEcsTervSor> &terv = GetTervDS(ATorveny);
  // Rows marked for deletion are still in the vector but no longer part of the plan, so they must
  // not enter the calculation.
  for (const TEcsTervSor &r : terv)
    if (r.RecState != 3)
      list.AddTervTetel(r.ID, TecsTranzakcio(r.TranzakcioID), r.Datum, r.IdoszakKezdet, r.Osszeg, r.Szazalek,
                        r.Gepora);
  const TEcsTetel *balanced = list.RecalcTervBy(AID, ACalcType);
  const TEcsTervSor *result = nullptr;
  for (TEcsTervSor &r : terv) {
    if (r.RecState == 3)
      continue;
    const TEcsTetel *t = list.FindByID(r.ID);
    if (!t)
      continue;
    // Only rows whose figures really moved are touched. An unchanged stored row goes from 0 to 2;
    // a new row stays at 1, since it still has to be inserted.
    if (r.Osszeg != t->TervOsszeg || r.Szazalek != t->TervSzazalek || r.Gepora != t->TervGepora) {
      r.Osszeg = t->TervOsszeg;
      r.Szazalek = t->TervSzazalek;
      r.Gepora = t->TervGepora;
      if (r.RecState == 0)
        r.RecState = 2;
    }
    // Passes on the row the calculator balanced, as the matching row of the plan. The pointer
    // leads into the vector, so it is valid only until the plan is generated or loaded again, and
    // it is null if no row matches.
    if (t == balanced)
      result = &r;
  }
  // A plan adjusted by hand counts as generated, so it meets the same questions and refusals at
  // saving.
  FTervGenerated[size_t(ATorveny)] = true;
  FTervChanged[size_t(ATorveny)] = false;
  return result;
}

// ---------------------------------------------------------------------------------------
// Saving.

bool Tdm_BefeszkEszkoz::CheckAktivalasDate(QDate &AMinDate, bool ARaiseError)
{
  AMinDate = Eszkoz.BeszerzesDatuma;
  // The earliest allowed date is given back in either case; the comparison runs only with
  // ARaiseError. Activation on the day of acquisition is accepted, and a missing date passes. A
  // failure shows a warning and returns false, it does not raise.
  if (ARaiseError && Eszkoz.Aktivalva.isValid() && AMinDate.isValid() && Eszkoz.Aktivalva < AMinDate) {
    Dialogs.Warning(QStringLiteral("Az aktiválás dátuma nem lehet korábbi mint a beszerzés dátuma."));
    return false;
  }
  return true;
}

void Tdm_BefeszkEszkoz::CheckFejlTartKeret()
{
  // The reserve's limit holds for all its assets together, inactivated ones included.
  const TEcsTervParamSor &p = FParam[ecsTorvenyTAO];
  // Only the TAO parameters are checked. Without a reserve, or with no amount taken from it, there
  // is no limit to keep.
  if (!p.FejlTartID || p.FejlTartErtek <= 0)
    return;
  const Variant keret = FController->ExecSQLResult(
      QStringLiteral("select KERET_OSSZEG from BEFESZK_FEJL_TART where ID = :ID"), {QStringLiteral("KERET_OSSZEG")},
      {QStringLiteral("ID")}, {Variant(p.FejlTartID)}, FTrLocal.get(), zef::TzefTransactionEnd::deNone);
  const Variant used = FController->ExecSQLResult(
      QStringLiteral("select O_FELHASZNALT from SP_GET_FEJLTART_FELHASZ_OSSZEG(:ID, :PARAM_ID)"),
      {QStringLiteral("O_FELHASZNALT")}, {QStringLiteral("ID"), QStringLiteral("PARAM_ID")},
      {Variant(p.FejlTartID), NullIfZero(p.ID)}, FTrLocal.get(), zef::TzefTransactionEnd::deNone);
  const Variant k = zef::TzefDatabaseController::GetVarResult(keret, 0, 0);
  const Variant u = zef::TzefDatabaseController::GetVarResult(used, 0, 0);
  // A reserve whose limit is NULL is not restricted.
  if (k.IsNull())
    return;
  // With a limit of 5,000,000 and 3,200,000 used, 1,800,000 is free: taking exactly that much
  // passes, anything above is refused. A NULL for the used amount counts as nothing used.
  const Currency szabad = k.AsCurrency() - (u.IsNull() ? Currency() : u.AsCurrency());
  if (p.FejlTartErtek > szabad)
    Refuse(QStringLiteral("A fejlesztési tartalék felhasznált összege nem haladhatja meg a keretösszeget! "
                          "Felhasználható: %1")
               .arg(szabad.ToString(2, u',', QChar(0x00A0))));
}

// Fails in two ways: a refusal raises, while false means that the user has already seen a warning.
// It also decides through FSaveTerv whether SaveDetails writes the parameters and plans. The
// values must be recalculated beforehand, as the accessories are compared with BekerulesErtek.
bool Tdm_BefeszkEszkoz::CheckPostConditions()
{
  if (Eszkoz.Ertek.Mennyiseg <= 0)
    Refuse(QStringLiteral("A mennyiség megadása kötelező"));
  if (Eszkoz.Ertek.BeszerzesErtek <= 0)
    Refuse(QStringLiteral("A beszerzési értéknek nullánál nagyobb kell lennie."));
  if (!Tartozekok.empty() && BefeszkTartozekOsszeg(Tartozekok) > Eszkoz.Ertek.BekerulesErtek)
    Refuse(QStringLiteral("A tartozékok össz értéke nem haladhatja meg a bekerülési értéket."));
  QDate minDate;
  if (!CheckAktivalasDate(minDate, true))
    return false;
  CheckFejlTartKeret();
  // Cleared first, so the answer from an earlier attempt does not carry over. It stays false for
  // an asset that is not activated, and its parameters and plans are then not written.
  FSaveTerv = false;
  if (Eszkoz.Aktivalva.isValid()) {
    // Asked again instead of trusting the value from loading, because items may have been booked
    // since then.
    FKonyvelt = Eszkoz.ID && Scalar("BefEszk\\EcsTetelCountKonyvelt", {QStringLiteral("BEFESZK_ESZKOZ_ID")},
                                    {Variant(Eszkoz.ID)})
                                     .AsInteger() > 0;
    // One regenerated law is enough for the refusal, since a save writes the plans of both laws.
    const bool generated = FTervGenerated[0] || FTervGenerated[1];
    if (FKonyvelt && generated)
      Refuse(QStringLiteral("Az eszközhöz már tartoznak könyvelt tételek, a terv módosítása nem megengedett."));
    const bool tao = FTervChanged[ecsTorvenyTAO], szt = FTervChanged[ecsTorvenySZT];
    if (tao || szt) {
      const QString name = tao && szt ? QStringLiteral("A számviteli és társasági törvények")
                           : tao      ? QStringLiteral("A társasági törvény")
                                      : QStringLiteral("A számviteli törvény");
      Refuse(name + QStringLiteral(" paraméterei megváltoztak, a tervet újra kell generálni!"));
    }
    // Without history there is nothing to overwrite and the plan is saved unasked. Otherwise the
    // question comes only if a plan was generated; answering no keeps the stored plan while the
    // rest of the asset is still saved.
    const bool noPlanYet = !Eszkoz.ID || Scalar("BefEszk\\EcsTetelCountTsz", {QStringLiteral("BEFESZK_ESZKOZ_ID")},
                                                {Variant(Eszkoz.ID)})
                                                 .AsInteger() == 0;
    if (noPlanYet)
      FSaveTerv = true;
    else if (generated)
      FSaveTerv = Dialogs.Confirm(QStringLiteral("Ehhez az eszközhöz már létre lett hozva az értékcsökkenési "
                                                 "terv(ek).\r\nFelülírja a módosított adatokkal?"));
  }
  return true;
}

bool Tdm_BefeszkEszkoz::PostEszkoz()
{
  // The checks and the insert use derived values, so these are brought up to date before anything
  // else.
  RecalcEszkozErtek();
  // A transaction that is already running is continued, so earlier uncommitted work in it is
  // committed or rolled back together with this save.
  if (!FController->IsTransactionActive(FTrLocal.get()))
    FController->StartTransaction(FTrLocal.get());
  // Remembered here because Eszkoz.ID gets its value before the insert and can no longer tell a
  // new asset from a stored one.
  const bool isNew = Eszkoz.ID == 0;
  try {
    if (!CheckPostConditions()) {
      FController->RollbackTransaction(FTrLocal.get(), false);
      return false;
    }
    // The key is drawn in advance because the rows written by SaveDetails have to refer to it.
    if (isNew)
      Eszkoz.ID = int(FController->GetNextGeneratorValue(QStringLiteral("GEN_BEFESZK_ESZKOZ")));
    const TBefeszkEszkozErtek &v = Eszkoz.Ertek;
    // Names and values below are parallel lists matched by position. A new column must be added at
    // the same place in both.
    QStringList names = {QStringLiteral("ID"),
                         QStringLiteral("BEFESZK_CSOPORT_ID"),
                         QStringLiteral("TIPUS"),
                         QStringLiteral("MEGNEVEZES_HU"),
                         QStringLiteral("MENNYISEG"),
                         QStringLiteral("MEEGYSEG_ID"),
                         QStringLiteral("BESZERZES_DATUMA"),
                         QStringLiteral("BESZERZES_ERTEK"),
                         QStringLiteral("BESZERZES_PENZNEM_ID"),
                         QStringLiteral("BESZERZES_ARFOLYAM"),
                         QStringLiteral("BASE_PENZNEM_ID"),
                         QStringLiteral("CSOPORTOS_ESZKOZ_JEL"),
                         QStringLiteral("AKTIVALVA"),
                         QStringLiteral("TOROLT"),
                         QStringLiteral("GEPORA"),
                         QStringLiteral("LELTARI_SZAM_PREFIX"),
                         QStringLiteral("LELTARI_SZAM_POSTFIX"),
                         QStringLiteral("AZONOS_TORVENYEK"),
                         QStringLiteral("ATHOZOTT"),
                         QStringLiteral("MEGNEVEZES_IDEGEN"),
                         QStringLiteral("MEGJEGYZES"),
                         QStringLiteral("BIZONYLATSZAM"),
                         QStringLiteral("VONALKOD"),
                         QStringLiteral("GYARTASI_SZAM"),
                         QStringLiteral("BESOROLASIREND_ID"),
                         QStringLiteral("BEFESZK_HELY_ID"),
                         QStringLiteral("BEFESZK_BEKERULES_ID"),
                         QStringLiteral("SZALLITO_ID"),
                         QStringLiteral("KIVITELEZO_ID"),
                         QStringLiteral("GYARTASI_EV"),
                         QStringLiteral("GYKOD_MUNKASZAM_ID"),
                         QStringLiteral("GYKOD_KOLTSEGHELY_ID"),
                         QStringLiteral("GYKOD_KOLTSEGVISELO_ID"),
                         QStringLiteral("KISVALLALKOZO_JEL"),
                         QStringLiteral("KEP")};
    QList<Variant> values = {Variant(Eszkoz.ID),
                             Variant(Eszkoz.CsoportID),
                             Variant(Eszkoz.Tipus),
                             Variant(Eszkoz.Megnevezes),
                             Variant(v.Mennyiseg),
                             Variant(Eszkoz.MeegysegID),
                             D(Eszkoz.BeszerzesDatuma),
                             Variant(v.BeszerzesErtek),
                             Variant(v.BeszerzesPenznemID),
                             Variant(v.BeszerzesArfolyam),
                             Variant(v.BasePenznemID),
                             Variant(int16_t(v.Csoportos)),
                             D(Eszkoz.Aktivalva),
                             Variant(int16_t(Eszkoz.Torolt)),
                             NullIfZero(Eszkoz.Gepora),
                             Variant(Eszkoz.LeltariPrefix),
                             Variant(Eszkoz.LeltariPostfix),
                             Variant(int16_t(Eszkoz.AzonosTorvenyek)),
                             Variant(int16_t(Eszkoz.Athozott)),
                             TextOrNull(Eszkoz.MegnevezesIdegen),
                             TextOrNull(Eszkoz.Megjegyzes),
                             TextOrNull(Eszkoz.Bizonylatszam),
                             TextOrNull(Eszkoz.Vonalkod),
                             TextOrNull(Eszkoz.GyartasiSzam),
                             NullIfZero(Eszkoz.BesorolasirendID),
                             NullIfZero(Eszkoz.HelyID),
                             NullIfZero(Eszkoz.BekerulesID),
                             NullIfZero(Eszkoz.SzallitoID),
                             NullIfZero(Eszkoz.KivitelezoID),
                             NullIfZero(Eszkoz.GyartasiEv),
                             NullIfZero(Eszkoz.GykodMunkaszamID),
                             NullIfZero(Eszkoz.GykodKoltseghelyID),
                             NullIfZero(Eszkoz.GykodKoltsegviseloID),
                             Variant(int16_t(Eszkoz.Kisvallalkozo)),
                             Eszkoz.Kep.isEmpty() ? Variant::Null() : Variant(Eszkoz.Kep)};
    // The firm is written only at the insert, so a later update cannot move an asset to another
    // firm.
    if (isNew) {
      names << QStringLiteral("CEG_ID");
      values << Variant(Eszkoz.CegID);
    }
    try {
      Exec(isNew ? "BefEszk\\EszkozInsert" : "BefEszk\\EszkozUpdate", names, values);
    } catch (const zef::Exception &e) {
      // Only a violated unique key is turned into a readable sentence; other database errors go on
      // unchanged. Both reach the outer catch and end in a rollback.
      if (zef::ClassifyDBError(e) == zef::TzefDBErrorKind::dekUniqueKey)
        Refuse(QStringLiteral("Egyediség hiba, már van rögzítve rekord ilyen azonosítóval.\r\n") + e.Message());
      throw;
    }
    // Runs after the asset row exists, since the rows refer to it, and before the commit, so an
    // error in any row also undoes the asset.
    SaveDetails();
    FController->CommitTransaction(FTrLocal.get(), false);
  } catch (...) {
    if (FController->IsTransactionActive(FTrLocal.get()))
      FController->RollbackTransaction(FTrLocal.get(), false);
    // The key handed out for a new asset went with the rollback: a second try inserts
    // again instead of updating a row that was never stored.
    if (isNew)
      Eszkoz.ID = 0;
    throw;
  }
  // Reading back gives inserted rows their database ids, removes deleted ones and clears the
  // pending marks. Without it a second save would insert the same rows again.
  OpenEszkoz(Eszkoz.ID);
  return true;
}

void Tdm_BefeszkEszkoz::SaveDetails()
{
  const Variant eszkoz(Eszkoz.ID);
  // 1. Investments.
  for (TBefeszkErtekSor &s : Beruhazasok) {
    const QStringList names = {QStringLiteral("BEFESZK_ESZKOZ_ID"), QStringLiteral("MEGNEVEZES"),
                               QStringLiteral("DATUM"),             QStringLiteral("BIZONYLATSZAM"),
                               QStringLiteral("SZALLITO_ID"),       QStringLiteral("ERTEK"),
                               QStringLiteral("PENZNEM_ID"),        QStringLiteral("ARFOLYAM"),
                               QStringLiteral("MEGJEGYZES")};
    const QList<Variant> values = {eszkoz,          Variant(s.Megnevezes), D(s.Datum),
                                   TextOrNull(s.Bizonylatszam), NullIfZero(s.SzallitoID), Variant(s.Ertek),
                                   Variant(s.PenznemID), Variant(s.Arfolyam), TextOrNull(s.Megjegyzes)};
    // The row's state selects the statement. A row that was added and removed again before saving
    // is in state 3 with ID 0, so nothing is sent for it.
    if (s.RecState == 1)
      Exec("BefEszk\\BeruhazasInsert", names, values);
    else if (s.RecState == 2)
      Exec("BefEszk\\BeruhazasUpdate", QStringList(names) << QStringLiteral("ID"),
           QList<Variant>(values) << Variant(s.ID));
    else if (s.RecState == 3 && s.ID)
      Exec("BefEszk\\BeruhazasDelete", {QStringLiteral("BEFESZK_ESZKOZ_ID"), QStringLiteral("ID")},
           {eszkoz, Variant(s.ID)});
  }
  // 2. Account rows: all of the asset's go, every row of the table comes back as its own.
  Exec("BefEszk\\FkszEszkozDeleteAll", {QStringLiteral("BEFESZK_ESZKOZ_ID")}, {eszkoz});
  // The stored rows have just been deleted, so leaving out the rows in state 3 is all it takes to
  // remove them.
  for (const TBefeszkFkszSor &r : Fksz)
    if (r.RecState != 3)
      Exec("BefEszk\\FkszEszkozInsert",
           {QStringLiteral("BEFESZK_TRANZAKCIO_ID"), QStringLiteral("UZLETI_EV_ID"), QStringLiteral("BEFESZK_ESZKOZ_ID"),
            QStringLiteral("FKSZ_TART"), QStringLiteral("FKSZ_KOV")},
           {Variant(r.TranzakcioID), Variant(r.UzletiEvID), eszkoz,
            r.FkszTart.isEmpty() ? Variant::Null() : Variant(r.FkszTart),
            r.FkszKov.isEmpty() ? Variant::Null() : Variant(r.FkszKov)});
  // 3. Accessories.
  for (TBefeszkErtekSor &s : Tartozekok) {
    const QStringList names = {QStringLiteral("BEFESZK_ESZKOZ_ID"), QStringLiteral("AZONOSITO"),
                               QStringLiteral("MEGNEVEZES"),        QStringLiteral("MENNYISEG"),
                               QStringLiteral("MEEGYSEG_ID"),       QStringLiteral("ERTEK"),
                               QStringLiteral("PENZNEM_ID"),        QStringLiteral("ARFOLYAM"),
                               QStringLiteral("MEGJEGYZES")};
    const QList<Variant> values = {eszkoz,          TextOrNull(s.Azonosito), Variant(s.Megnevezes),
                                   Variant(s.Mennyiseg), Variant(s.MeegysegID), Variant(s.Ertek),
                                   NullIfZero(s.PenznemID), Variant(s.Arfolyam), TextOrNull(s.Megjegyzes)};
    // Same rule as for the investments: the state picks the statement, and a removed row that was
    // never stored is skipped.
    if (s.RecState == 1)
      Exec("BefEszk\\TartozekInsert", names, values);
    else if (s.RecState == 2)
      Exec("BefEszk\\TartozekUpdate", QStringList(names) << QStringLiteral("ID"),
           QList<Variant>(values) << Variant(s.ID));
    else if (s.RecState == 3 && s.ID)
      Exec("BefEszk\\TartozekDelete", {QStringLiteral("BEFESZK_ESZKOZ_ID"), QStringLiteral("ID")},
           {eszkoz, Variant(s.ID)});
  }
  // 4. The activation operations, once.
  if (Eszkoz.Aktivalva.isValid() &&
      Scalar("BefEszk\\CheckAktivalas", {QStringLiteral("BEFESZK_ESZKOZ_ID")}, {eszkoz}).AsInteger() == 0) {
    // Both keys are needed before linking, as each operation names the other. The operations are
    // inserted without a pair first and linked afterwards: with ids 101 and 102, 101 gets 102 and
    // 102 gets 101 through ids[1 - law].
    const int ids[2] = {int(FController->GetNextGeneratorValue(QStringLiteral("GEN_BEFESZK_ECS_MUVELET"))),
                        int(FController->GetNextGeneratorValue(QStringLiteral("GEN_BEFESZK_ECS_MUVELET")))};
    for (int law = 0; law < 2; ++law)
      Exec("BefEszk\\EcsMuveletInsert",
           {QStringLiteral("ID"), QStringLiteral("BEFESZK_ESZKOZ_ID"), QStringLiteral("BEFESZK_TRANZAKCIO_ID"),
            QStringLiteral("TORVENY"), QStringLiteral("BASE_PENZNEM_ID"), QStringLiteral("MUVELET_PAR_ID"),
            QStringLiteral("MEGJEGYZES")},
           {Variant(ids[law]), eszkoz, Variant(int(ecrAktivalas)), Variant(int16_t(law)),
            Variant(Eszkoz.Ertek.BasePenznemID), Variant::Null(), Variant::Null()});
    for (int law = 0; law < 2; ++law)
      SetMuveletPar(ids[law], ids[1 - law]);
    // Activation is the first movement, so the change and the running total are the same amount,
    // and the depreciation columns start at zero for both laws.
    const Currency gross = Eszkoz.Ertek.BekerulesErtek;
    for (int law = 0; law < 2; ++law)
      Exec("BefEszk\\EcsTetelInsert",
           {QStringLiteral("BEFESZK_ECS_MUVELET_ID"), QStringLiteral("DATUM"), QStringLiteral("BEFESZK_TRANZAKCIO_ID"),
            QStringLiteral("IDOSZAK_KEZDET"), QStringLiteral("MOZGAS_IRANY"), QStringLiteral("BRUTTO_OSSZEG_VALT"),
            QStringLiteral("BRUTTO_OSSZEG_HALM"), QStringLiteral("ECS_OSSZEG_VALT"), QStringLiteral("ECS_OSSZEG_HALM"),
            QStringLiteral("EH_OSSZEG_VALT"), QStringLiteral("EH_OSSZEG_HALM"), QStringLiteral("FUTAMIDO_MODOSIT"),
            QStringLiteral("MARADVANY_VALT"), QStringLiteral("SZAZALEK_VALT"), QStringLiteral("KONYVELVE"),
            QStringLiteral("EXPLICIT_TETEL")},
           {Variant(ids[law]), D(Eszkoz.Aktivalva), Variant(int(ecrAktivalas)), Variant::Null(),
            Variant(int16_t(EcsMozgasIrany()[ecrAktivalas])), Variant(gross), Variant(gross), Variant(Currency()),
            Variant(Currency()), Variant(Currency()), Variant(Currency()), Variant(int16_t(0)), Variant(Currency()),
            Variant(Currency()), Variant(int16_t(Eszkoz.Athozott ? eckAthozott : eckNincs)), Variant(int16_t(1))});
  }
  // 5. Parameters and plans, then the plans become the history.
  if (FSaveTerv) {
    // Reached only if CheckPostConditions decided so; otherwise edits to parameters and plans are
    // not written, and the reload after the commit drops them.
    for (int law = 0; law < 2; ++law) {
      TEcsTervParamSor &p = FParam[size_t(law)];
      QStringList names = {QStringLiteral("MODSZER"),
                           QStringLiteral("GYAKORISAG"),
                           QStringLiteral("KEZDETI_DATUM"),
                           QStringLiteral("ATHOZOTT_ECS_ERTEK"),
                           QStringLiteral("ATHOZOTT_ECS_DATUM"),
                           QStringLiteral("LEIRAS_TIPUS"),
                           QStringLiteral("ECS_EVEK"),
                           QStringLiteral("ECS_VEGE_DATUM"),
                           QStringLiteral("ECS_OSSZEG_PER_EV"),
                           QStringLiteral("ECS_SZAZALEK_PER_EV"),
                           QStringLiteral("ECS_GEPORA_PER_EV"),
                           QStringLiteral("FEJL_TART_ID"),
                           QStringLiteral("FEJL_TART_ERTEK"),
                           QStringLiteral("MARADVANY_ERTEK"),
                           QStringLiteral("IGAZITAS_GYAKORISAG_VEGRE")};
      // Same order as the names above. The update or insert below then appends its own keys to the
      // end of both lists.
      QList<Variant> values = {Variant(int16_t(p.Modszer)),  Variant(int16_t(p.Gyakorisag)), D(p.KezdetiDatum),
                               Variant(p.AthozottEcsErtek),  D(p.AthozottEcsDatum),          Variant(int16_t(p.LeirasTipus)),
                               Variant(p.EcsEvek),           D(p.EcsVegeDatum),              Variant(p.EcsOsszegPerEv),
                               Variant(p.EcsSzazalekPerEv),  Variant(p.EcsGeporaPerEv),      NullIfZero(p.FejlTartID),
                               Variant(p.FejlTartErtek),     Variant(p.MaradvanyErtek),      Variant(int16_t(p.IgazitasGyakorisagVegre))};
      if (p.ID)
        Exec("BefEszk\\EcsTervParamUpdate", names << QStringLiteral("ID"), values << Variant(p.ID));
      else
        Exec("BefEszk\\EcsTervParamInsert", names << QStringLiteral("BEFESZK_ESZKOZ_ID") << QStringLiteral("TORVENY"),
             values << eszkoz << Variant(int16_t(law)));
      for (const TEcsTervSor &r : FTerv[size_t(law)]) {
        // A changed plan row is replaced, not updated: state 2 takes part in this delete and in
        // the insert below, so the row gets a new id. State 3 stops after the delete.
        if (r.RecState == 3 || r.RecState == 2) {
          if (r.ID > 0)
            Exec("BefEszk\\EcsTervDelete", {QStringLiteral("ID")}, {Variant(r.ID)});
        }
        if (r.RecState == 1 || r.RecState == 2)
          Exec("BefEszk\\EcsTervInsert",
               {QStringLiteral("BEFESZK_ESZKOZ_ID"), QStringLiteral("TORVENY"), QStringLiteral("BEFESZK_TRANZAKCIO_ID"),
                QStringLiteral("DATUM"), QStringLiteral("IDOSZAK_KEZDET"), QStringLiteral("OSSZEG"),
                QStringLiteral("SZAZALEK"), QStringLiteral("GEPORA")},
               {eszkoz, Variant(int16_t(law)), Variant(r.TranzakcioID), D(r.Datum), D(r.IdoszakKezdet),
                Variant(r.Osszeg), Variant(r.Szazalek), Variant(r.Gepora)});
      }
    }
    // Takes only the asset id and covers both laws, so it must come after the loop has written
    // both plans. It runs in the same transaction, so plan and history are committed together.
    FController->ExecSQL(QStringLiteral("execute procedure SP_BEFESZK_ECS_TERV_COPY(:ID)"), {QStringLiteral("ID")},
                         {eszkoz}, FTrLocal.get(), zef::TzefTransactionEnd::deNone);
  }
}

// ---------------------------------------------------------------------------------------
// Operations.

void Tdm_BefeszkEszkoz::SetMuveletPar(int AMuveletID, int AParID)
{
  // Sets one direction only. A full link needs two calls with the ids exchanged, as in
  // SaveDetails.
  Exec("BefEszk\\EcsMuveletPar", {QStringLiteral("MUVELET_PAR_ID"), QStringLiteral("ID")},
       {Variant(AParID), Variant(AMuveletID)});
}

TBefeszkMuveletInfo Tdm_BefeszkEszkoz::MuveletInfo()
{
  TBefeszkMuveletInfo info;
  auto ds = FController->ExecSQLResult(
      QStringLiteral("select O_MUVELET_TARSASAGI_ID, O_MUVELET_SZAMVITELI_ID, O_TRANZAKCIO_MEGNEV, O_LETREHOZVA, "
                     "O_MEGJEGYZES from SP_BEFESZK_ECS_MUVELET_INFO(:ID)"),
      {QStringLiteral("ID")}, {Variant(Eszkoz.ID)}, FTrLocal.get());
  // Without a row the default info goes back. Below, an operation id that is NULL also leaves its
  // default, so a caller has to be ready for one law without an operation.
  if (ds->IsEmpty())
    return info;
  ds->First();
  if (!ds->Fields(0).IsNull())
    info.MuveletTAO = ds->Fields(0).AsInteger();
  if (!ds->Fields(1).IsNull())
    info.MuveletSZT = ds->Fields(1).AsInteger();
  info.TranzakcioMegnev = ds->Fields(2).AsString();
  if (!ds->Fields(3).IsNull())
    info.Letrehozva = ds->Fields(3).AsDateTime().ToQDateTime();
  info.Megjegyzes = ds->Fields(4).AsString();
  return info;
}

// Neither commits nor reloads: the change waits in FTrLocal, and the asset in memory still shows
// the earlier state until it is opened again.
void Tdm_BefeszkEszkoz::MuveletVissza(int AMuveletID)
{
  try {
    FController->ExecSQL(QStringLiteral("execute procedure SP_BEFESZK_ECS_MUVELET_VISSZA(:ID)"), {QStringLiteral("ID")},
                         {Variant(AMuveletID)}, FTrLocal.get(), zef::TzefTransactionEnd::deNone);
  } catch (const zef::EzefFirebirdException &e) {
    // The procedure's refusal reaches the user as its own sentence, not the server's report.
    if (e.ExceptionName.compare(QStringLiteral("EXP_ORVENA_EXCEPTION"), Qt::CaseInsensitive) == 0 &&
        !e.ExceptionText.isEmpty())
      Refuse(e.ExceptionText.trimmed());
    throw;
  }
}

// ---------------------------------------------------------------------------------------
// Rates and value rules.

Currency Tdm_BefeszkEszkoz::GetArfolyam(int APenznemID, const QDate &ADatum)
{
  // Currency id 1 has a fixed rate of 1 and needs no lookup or question.
  if (APenznemID == 1)
    return 1;
  auto ds = Open("BefEszk\\GetArfolyam",
                 {QStringLiteral("CURRENT_CEG_ID"), QStringLiteral("PENZNEM_ID"), QStringLiteral("DEVKER_ID"),
                  QStringLiteral("DATUM")},
                 {Variant(FFirmID), Variant(APenznemID), Variant(DevkerID), D(ADatum)});
  const QString kod = FController
                          ->ExecSQLResult(QStringLiteral("select DEVIZANEM from PENZNEMEK where PENZNEM_ID = :ID"),
                                          {QStringLiteral("DEVIZANEM")}, {QStringLiteral("ID")},
                                          {Variant(APenznemID)}, FTrLocal.get(), zef::TzefTransactionEnd::deNone)
                          .AsString();
  // 0 stands for no rate. GetRate relies on this and does not go on to the second currency.
  if (ds->IsEmpty()) {
    Dialogs.Warning(QStringLiteral("A \"") + kod + QStringLiteral("\" devizához nem található árfolyam."));
    return 0;
  }
  ds->First();
  const QDate datum = DateOf(ds->FieldByName(QStringLiteral("DATUM")));
  const Currency arf = CurOf(ds->FieldByName(QStringLiteral("ARFOLYAM")));
  // A rate of the requested day or the day before is taken silently. For the 15th, one from the
  // 14th passes, while one from the 13th is used only if the user agrees.
  if (datum >= ADatum.addDays(-1))
    return arf;
  if (Dialogs.Confirm(QStringLiteral("A \"") + kod + QStringLiteral("\" deviza árfolyama ") +
                      datum.toString(QStringLiteral("yyyy.MM.dd.")) +
                      QStringLiteral("-i dátummal került rögzítésre.\r\nHasználjuk ezt az árfolyamot?")))
    return arf;
  // Reached when the older rate was declined. If nothing is picked either, the result is the same
  // 0 as for a missing rate.
  const std::optional<Currency> picked = Dialogs.PickArfolyam(APenznemID, ADatum);
  return picked ? *picked : Currency();
}

std::optional<Currency> Tdm_BefeszkEszkoz::GetRate(int ABeszPenznemID, int ABasePenznemID, const QDate &ADatum)
{
  // A rate is looked up only while the held one is 0, which spares repeated queries and questions.
  // The base currency is skipped if the first rate was not found, so the user does not get a
  // second warning for a calculation that cannot succeed.
  if (FBeszArfolyam == 0)
    FBeszArfolyam = GetArfolyam(ABeszPenznemID, ADatum);
  if (FBeszArfolyam != 0 && FBaseArfolyam == 0)
    FBaseArfolyam = GetArfolyam(ABasePenznemID, ADatum);
  return BefeszkCrossRate(FBeszArfolyam, FBaseArfolyam);
}

void Tdm_BefeszkEszkoz::BeruhazasPenznemVagyDatumChanged(TBefeszkErtekSor &ASor)
{
  if (FFieldChanging)
    return;
  FFieldChanging = true;
  ResetBeszArfolyam();
  if (ASor.PenznemID != ASor.BasePenznemID) {
    // Without a date or one of the currencies no rate can be looked up, so it becomes 0. Equal
    // currencies never come this far and get 1 below.
    if (!ASor.Datum.isValid() || !ASor.PenznemID || !ASor.BasePenznemID)
      ASor.Arfolyam = 0;
    else
      ASor.Arfolyam = GetRate(ASor.PenznemID, ASor.BasePenznemID, ASor.Datum).value_or(Currency());
  } else
    ASor.Arfolyam = 1;
  BefeszkRecalcKonyvErtek(ASor, Eszkoz.Ertek.BaseTizedes);
  FFieldChanging = false;
}

// Unlike the handler for currency and date, this one looks up no rate: a changed value keeps the
// rate already in the row, even one typed in by hand. The rate is corrected only where it is fixed
// at 1 or cannot be known.
void Tdm_BefeszkEszkoz::BeruhazasErtekChanged(TBefeszkErtekSor &ASor)
{
  if (FFieldChanging)
    return;
  FFieldChanging = true;
  if (ASor.PenznemID != ASor.BasePenznemID) {
    if (!ASor.Datum.isValid() || !ASor.PenznemID || !ASor.BasePenznemID)
      ASor.Arfolyam = 0;
  } else
    ASor.Arfolyam = 1;
  BefeszkRecalcKonyvErtek(ASor, Eszkoz.Ertek.BaseTizedes);
  FFieldChanging = false;
}

void Tdm_BefeszkEszkoz::TartozekPenznemChanged(TBefeszkErtekSor &ASor)
{
  // Accessories are valued on the asset's acquisition date.
  ASor.Datum = Eszkoz.BeszerzesDatuma;
  // The common handler reads the date from the row, so the date has to be set before this call.
  BeruhazasPenznemVagyDatumChanged(ASor);
}

void Tdm_BefeszkEszkoz::NewTartozek(TBefeszkErtekSor &ASor)
{
  ASor = TBefeszkErtekSor();
  ASor.Mennyiseg = 1;
  ASor.Datum = Eszkoz.BeszerzesDatuma;
  ASor.BasePenznemID = Eszkoz.Ertek.BasePenznemID;
  ASor.PenznemID = Eszkoz.Ertek.BeszerzesPenznemID;
  // Marks the row for insertion by SaveDetails. Without it the new row would be skipped at saving.
  ASor.RecState = 1;
}

void Tdm_BefeszkEszkoz::NewBeruhazas(TBefeszkErtekSor &ASor)
{
  ASor = TBefeszkErtekSor();
  // Today, but not before the acquisition: for an asset acquired on 10 June and entered on 3 June
  // the investment is dated 10 June.
  ASor.Datum = std::max(Eszkoz.BeszerzesDatuma, Today());
  ASor.BasePenznemID = Eszkoz.Ertek.BasePenznemID;
  ASor.PenznemID = Eszkoz.Ertek.BeszerzesPenznemID;
  ASor.RecState = 1;
}

void Tdm_BefeszkEszkoz::EszkozBeszerzesChanged()
{
  TBefeszkEszkozErtek &v = Eszkoz.Ertek;
  if (v.BeszerzesPenznemID != v.BasePenznemID) {
    if (!Eszkoz.BeszerzesDatuma.isValid() || !v.BeszerzesPenznemID || !v.BasePenznemID)
      v.BeszerzesArfolyam = 0;
    else {
      // Both held rates are dropped first, because GetRate does not look up a rate while it holds
      // one other than 0.
      ResetBeszArfolyam();
      ResetBaseArfolyam();
      v.BeszerzesArfolyam = GetRate(v.BeszerzesPenznemID, v.BasePenznemID, Eszkoz.BeszerzesDatuma).value_or(Currency());
    }
  } else
    v.BeszerzesArfolyam = 1;
  // Runs on every path, as the value has to follow the rate even when that has become 0 or 1.
  RecalcEszkozErtek();
}
