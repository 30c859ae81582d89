/*
 * Answers questions about currencies, their decimals and their masks from one open query that
 * holds the rows in memory. SetPenznem_ID locates a row and copies it into the public fields,
 * which the mask and decimal methods then read; the other lookups read a row directly and leave
 * those fields alone. Locating moves the query's cursor, so the public fields, not the cursor, say
 * what the current currency is. PreData_FszJelleg is a one-time hint that the next ledger-decimals
 * computation uses up. The single instance sits in a static slot, and the framework holds a plain
 * pointer to it that has to be changed along with the slot.
 */
#include "dm_penznemcache.h"

#include "shell/dm_main.h"
#include "shell/shellsql.h"

#include "common/firmconfig.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdbrefreshmanager.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"

using zef::TDevDec;
using zef::TDevType;
using zef::Variant;

namespace {

// A function-local static, so the slot exists from its first use, whichever method comes first.
std::unique_ptr<Tdm_PENZNEMCACHE> &instanceSlot()
{
  static std::unique_ptr<Tdm_PENZNEMCACHE> cache;
  return cache;
}

// The index of a name here is also the index of its handle in FEventHandles; registering and
// unregistering both depend on that.
const char *const kEvents[2] = {"PENZNEMEK", "PENZNEMKEREKITESEK"};

} // namespace

Tdm_PENZNEMCACHE::Tdm_PENZNEMCACHE(zef::TzefDatabaseController *AController, zef::TzefSQLCommonParams *ACommonParams,
                                   zef::TzefDBRefreshManager *AHub)
    : FHub(AHub)
{
  if (AController)
    Ftr_PENZNEM = AController->CreateTransaction(QStringLiteral("tr_PENZNEM"), zef::TzefTransactionKind::tkReadOnly);
  Fuds_PENZNEM = std::make_unique<zef::TzefFiredacQuery>(QStringLiteral("uds_PENZNEM"), AController);
  zef::TzefFiredacQuery &q = *Fuds_PENZNEM;
  q.SetCommonParams(ACommonParams);
  // The firm's own rounding wins column by column: if its row has only TETELTIZEDES filled,
  // TORZSTIZEDES still comes from the currency. The left join keeps currencies the firm has no
  // rounding row for, and the change unit has no override.
  q.SetSQL(QStringLiteral(
      "select p.PENZNEM_ID, p.DEVIZANEM, p.PENZEGYSEG_NEVE, p.PENZEGYSEG_ROVID, p.VALTOEGYSEG_NEVE, p.VALTOEGYSEG, "
      "coalesce(k.TETELTIZEDES, p.TETELTIZEDES) as TETELTIZEDES, "
      "coalesce(k.TORZSTIZEDES, p.TORZSTIZEDES) as TORZSTIZEDES "
      "from PENZNEMEK p left join PENZNEMKEREKITESEK k "
      "on k.PENZNEM_ID = p.PENZNEM_ID and k.CEG_ID = :CURRENT_CEG_ID "
      "order by p.DEVIZANEM"));
  q.KeyFields = QStringLiteral("PENZNEM_ID");
  q.Transaction = Ftr_PENZNEM.get();
  if (FHub)
    for (int i = 0; i < 2; ++i)
      FEventHandles[i] = FHub->RegisterEvent(QString::fromLatin1(kEvents[i]), [this] { OnDataRefresh(); });
  FPenznem_ID = 0;
  // With no live connection the query stays closed, and EnsureOpen opens it at the first lookup.
  if (AController && AController->IsConnectionActive())
    q.Open();
}

Tdm_PENZNEMCACHE::~Tdm_PENZNEMCACHE()
{
  // The registered handlers capture this object, so they must be withdrawn before it goes away.
  if (FHub)
    for (int i = 0; i < 2; ++i)
      FHub->UnRegisterEvent(QString::fromLatin1(kEvents[i]), FEventHandles[i]);
}

void Tdm_PENZNEMCACHE::RaiseNotFound(int AID)
{
  ZEF_RAISE(EORVENAException, QStringLiteral("Pénznem ID (%1) nem található!").arg(AID));
}

// Turns 0 into the current firm's currency at the time of the call, so the same 0 can mean another
// currency after a change of firm.
int Tdm_PENZNEMCACHE::ResolveID(int AID)
{
  return AID == 0 ? TFirmConfig::Instance().CurrentFirmCurrencyID : AID;
}

void Tdm_PENZNEMCACHE::EnsureOpen()
{
  if (!Fuds_PENZNEM->Active())
    Fuds_PENZNEM->Open();
}

bool Tdm_PENZNEMCACHE::LocateRow(int AID)
{
  EnsureOpen();
  return Fuds_PENZNEM->Locate(QStringLiteral("PENZNEM_ID"), Variant(AID));
}

void Tdm_PENZNEMCACHE::SetPenznem_ID(int AValue)
{
  const int id = ResolveID(AValue);
  // Choosing the current currency again costs no lookup and does not re-read its fields; ReopenDS
  // sets the id to -1 so that this shortcut cannot match afterwards.
  if (id == FPenznem_ID)
    return;
  // Nothing has been assigned yet, which is what keeps the previous currency whole when the id is
  // unknown.
  if (!LocateRow(id))
    RaiseNotFound(AValue);
  zef::TzefFiredacQuery &q = *Fuds_PENZNEM;
  auto small = [&q](const char *AName) {
    const Variant v = q.FieldByName(QString::fromLatin1(AName)).Value();
    return int16_t(v.IsNull() || v.IsEmpty() ? 0 : v.AsInteger());
  };
  FPenznem_ID = id;
  Devizanem = q.FieldByName(QStringLiteral("DEVIZANEM")).AsString();
  Megnevezes = q.FieldByName(QStringLiteral("PENZEGYSEG_NEVE")).AsString();
  Megnevezes_Rovid = q.FieldByName(QStringLiteral("PENZEGYSEG_ROVID")).AsString();
  Valtoegyseg_Megnevezes = q.FieldByName(QStringLiteral("VALTOEGYSEG_NEVE")).AsString();
  ValtoTizedes = small("VALTOEGYSEG");
  TetelTizedes = small("TETELTIZEDES");
  Torzstizedes = small("TORZSTIZEDES");
}

// Currencies other than 1 use their change unit as it is. Currency 1 gets 0 decimals unless the
// firm's flag is on and the account nature is 3. With AValto 2, the flag on, no nature given and
// APreData 3, the result is 2; the same call repeated gives 0, because the hint was cleared.
int16_t Tdm_PENZNEMCACHE::LedgerDecimals(int APenznemID, int16_t AValto, int AFszJelleg, int &APreData)
{
  int16_t result = AValto;
  if (APenznemID == 1) {
    result = 0;
    if (TFirmConfig::Instance().CurrentFirmNemFolyoszamlasTizedes) {
      const int nature = AFszJelleg >= 1 ? AFszJelleg : APreData;
      if (nature == 3)
        result = AValto;
    }
  }
  // Cleared on every path, even when it was not consulted, so a hint cannot reach a later,
  // unrelated computation.
  APreData = 0;
  return result;
}

int16_t Tdm_PENZNEMCACHE::FokonyvTizedes(int AFszJelleg)
{
  return LedgerDecimals(FPenznem_ID, ValtoTizedes, AFszJelleg, PreData_FszJelleg);
}

int16_t Tdm_PENZNEMCACHE::GetFokonyvTizedes(int APenznem_ID, int AFszJelleg)
{
  const int id = ResolveID(APenznem_ID);
  // The cached fields serve only a really selected currency; the test for a positive id excludes 0
  // (none chosen yet) and -1 (forgotten by ReopenDS).
  if (id == FPenznem_ID && FPenznem_ID > 0)
    return FokonyvTizedes(AFszJelleg);
  if (!LocateRow(id)) {
    // LedgerDecimals will not run on this path, so the hint is dropped here before raising.
    PreData_FszJelleg = 0;
    RaiseNotFound(id);
  }
  const Variant v = Fuds_PENZNEM->FieldByName(QStringLiteral("VALTOEGYSEG")).Value();
  return LedgerDecimals(id, int16_t(v.IsNull() || v.IsEmpty() ? 0 : v.AsInteger()), AFszJelleg, PreData_FszJelleg);
}

int16_t Tdm_PENZNEMCACHE::GetValtoTizedes(int APenznem_ID)
{
  const int id = ResolveID(APenznem_ID);
  if (id == FPenznem_ID && FPenznem_ID > 0)
    return ValtoTizedes;
  if (!LocateRow(id))
    RaiseNotFound(id);
  const Variant v = Fuds_PENZNEM->FieldByName(QStringLiteral("VALTOEGYSEG")).Value();
  return int16_t(v.IsNull() || v.IsEmpty() ? 0 : v.AsInteger());
}

int Tdm_PENZNEMCACHE::GetDecimalPart(TDevDec ADecimal, int AFszJelleg)
{
  switch (ADecimal) {
  case TDevDec::ddValto: return ValtoTizedes;
  case TDevDec::ddTorzs: return Torzstizedes;
  case TDevDec::ddTetel: return TetelTizedes;
  case TDevDec::ddFokonyv: return FokonyvTizedes(AFszJelleg);
  }
  return 0;
}

int Tdm_PENZNEMCACHE::GetDecimalPart(int APENZNEM_ID, TDevDec ADecimal, int AFszJelleg)
{
  // Selects the currency for good: the caller finds it current afterwards, and an unknown id
  // raises.
  SetPenznem_ID(APENZNEM_ID);
  return GetDecimalPart(ADecimal, AFszJelleg);
}

int Tdm_PENZNEMCACHE::GetPenznemID(const QString &ADevizanem, bool AIsHUFDefault)
{
  // Trims spaces and control characters from both ends, so " eur" followed by a tab is looked up
  // as "EUR". A text of nothing else ends up empty and gives the fallback.
  qsizetype b = 0, e = ADevizanem.size();
  while (b < e && ADevizanem.at(b).unicode() < 33)
    ++b;
  while (e > b && ADevizanem.at(e - 1).unicode() < 33)
    --e;
  const QString code = ADevizanem.mid(b, e - b).toUpper();
  const int fallback = AIsHUFDefault ? 1 : -1;
  if (code.isEmpty())
    return fallback;
  // The usual spellings of the home currency are answered without touching the query.
  if (code == u"HUF" || code == u"FT" || code == u"FORINT")
    return 1;
  EnsureOpen();
  // Searched without moving the cursor, so the current currency's row stays where it is.
  const Variant id = Fuds_PENZNEM->Lookup(QStringLiteral("DEVIZANEM"), Variant(code), QStringLiteral("PENZNEM_ID"));
  return id.IsNull() || id.IsEmpty() ? fallback : id.AsInteger();
}

QString Tdm_PENZNEMCACHE::GetDevizanem(int APenznemID)
{
  SetPenznem_ID(APenznemID);
  return Devizanem;
}

QString Tdm_PENZNEMCACHE::GetDisplayMask(TDevDec ADecimal, int APENZNEM_ID, TDevType ADevType, const QString &ADev)
{
  SetPenznem_ID(APENZNEM_ID);
  // The nature is passed as 0, so ledger decimals follow the hint in PreData_FszJelleg and use it
  // up.
  return GetDisplayMask(GetDecimalPart(ADecimal, 0), APENZNEM_ID, ADevType, ADev);
}

QString Tdm_PENZNEMCACHE::GetDisplayMask(int ADecimal, int APENZNEM_ID, TDevType ADevType, const QString &ADev)
{
  QString suffix = ADev;
  // A suffix given by the caller wins over the currency's sign or code, and in that case this
  // overload does not select the currency.
  if (suffix.isEmpty() && ADevType == TDevType::dtSign) {
    SetPenznem_ID(APENZNEM_ID);
    suffix = Megnevezes_Rovid;
  } else if (suffix.isEmpty() && ADevType == TDevType::dtDev) {
    SetPenznem_ID(APENZNEM_ID);
    suffix = Devizanem;
  }
  return BuildDisplayMask(ADecimal, suffix);
}

QString Tdm_PENZNEMCACHE::GetEditMask(TDevDec ADecimal, int APENZNEM_ID)
{
  SetPenznem_ID(APENZNEM_ID);
  return GetEditMask(GetDecimalPart(ADecimal, 0), APENZNEM_ID);
}

QString Tdm_PENZNEMCACHE::GetEditMask(int ADecimal, int APENZNEM_ID)
{
  // The mask needs only ADecimal, but the call still makes this currency current and raises for an
  // unknown id.
  SetPenznem_ID(APENZNEM_ID);
  return BuildEditMask(ADecimal);
}

void Tdm_PENZNEMCACHE::ReopenDS()
{
  Fuds_PENZNEM->Close();
  Fuds_PENZNEM->Open();
  FPenznem_ID = -1;
}

void Tdm_PENZNEMCACHE::OnDataRefresh()
{
  // A closed query is left closed, since its next use opens it with fresh rows anyway.
  if (Fuds_PENZNEM->Active())
    Fuds_PENZNEM->Refresh();
}

Tdm_PENZNEMCACHE &Tdm_PENZNEMCACHE::GetPenznemCache()
{
  std::unique_ptr<Tdm_PENZNEMCACHE> &slot = instanceSlot();
  if (!slot) {
    // Without a main module the instance gets no event hub, so only ReopenDS brings it newer rows.
    if (dm_MAIN)
      slot = std::make_unique<Tdm_PENZNEMCACHE>(&dm_MAIN->fdc_MAIN(), &dm_MAIN->cp_MAIN(), &dm_MAIN->rm_MAIN());
    else
      slot = std::make_unique<Tdm_PENZNEMCACHE>(zef::TZefDBControllers::Instance().MainController(),
                                                &ShellCommonParams(), nullptr);
    zef::SetCurrencyFormatCache(slot.get());
  }
  return *slot;
}

void Tdm_PENZNEMCACHE::FreeCache()
{
  // The framework's pointer is withdrawn first, so that it never points at a destroyed cache.
  if (instanceSlot())
    zef::SetCurrencyFormatCache(nullptr);
  instanceSlot().reset();
}

void Tdm_PENZNEMCACHE::SetCache(std::unique_ptr<Tdm_PENZNEMCACHE> ACache)
{
  // The assignment below destroys the previous instance, so the framework has to let go of it
  // beforehand. After a null ACache the slot is empty and GetPenznemCache makes a new instance on
  // its next call.
  zef::SetCurrencyFormatCache(nullptr);
  instanceSlot() = std::move(ACache);
  zef::SetCurrencyFormatCache(instanceSlot().get());
}
