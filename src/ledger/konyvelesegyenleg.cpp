/*
 * Works out the opening and closing balance of the account on one side of a focused entry line, in
 * the base currency or the line's own. Load snapshots what the entry's lines put on each account
 * and fetches the stored balances, which StoredBalance caches per currency and account. Compute
 * then takes the stored balance without the entry's own share, adds the lines above the focused
 * one to get the opening balance, and adds the line itself to get the closing one. Cached balances
 * stay as first read until Load clears them, so Load has to run again after the stored data
 * changes.
 */
#include "konyvelesegyenleg.h"
#include "ledgervalues.h"

#include "shell/shellsql.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

using zef::Currency;
using zef::Variant;

namespace {
using ledgervalues::isNull;
} // namespace

namespace {

// The debit and credit sums a named statement gives for an account (FKVSZ_ID) in a
// currency (PENZNEM_ID), with further parameters; none without a row.
std::optional<std::pair<Currency, Currency>> NamedSums(zef::TzefDatabaseController *AController,
                                                       zef::TzefTransaction *ATransaction, const QString &AName,
                                                       QStringList ANames, QList<Variant> AValues)
{
  // Two prepends put the names in the order FKVSZ_ID, PENZNEM_ID, then the caller's extras;
  // AValues must follow that same order.
  ANames.prepend(QStringLiteral("PENZNEM_ID"));
  ANames.prepend(QStringLiteral("FKVSZ_ID"));
  zef::TzefDataSetPtr d = AController->ExecSQLResult(ShellSQLStore().GetSQL(AName), ANames, AValues, ATransaction);
  d->First();
  if (d->IsEmpty())
    return std::nullopt;
  // A null sum counts as zero, so a row with only one side filled still gives a usable pair.
  const auto money = [&d](const char *AField) {
    const zef::TzefField &f = d->FieldByName(QString::fromLatin1(AField));
    return f.IsNull() ? Currency() : f.AsCurrency();
  };
  return std::pair{money("T_EGYENLEG"), money("K_EGYENLEG")};
}

} // namespace

TKonyvelesEgyenleg::TStoredSums TKonyvelesEgyenleg::DatabaseSums(zef::TzefDatabaseController *AController,
                                                                 zef::TzefTransaction *ATransaction)
{
  // The pointers are captured as they are, so the controller and transaction must outlive the
  // returned function.
  return [AController, ATransaction](const Variant &AFkvszID, int APenznemID) {
    return NamedSums(AController, ATransaction, QStringLiteral("Szamlatukor\\fkvszegyenleg"), {},
                     {AFkvszID, Variant(APenznemID)});
  };
}

TKonyvelesEgyenleg::TStoredSums TKonyvelesEgyenleg::DatabaseOwnSums(zef::TzefDatabaseController *AController,
                                                                    zef::TzefTransaction *ATransaction,
                                                                    std::function<int()> AKonyvelesID)
{
  return [AController, ATransaction, AKonyvelesID](const Variant &AFkvszID,
                                                   int APenznemID) -> std::optional<std::pair<Currency, Currency>> {
    // The id is asked for at each lookup, not when the function is made. Without a positive id
    // there is no own share to take out.
    const int id = AKonyvelesID ? AKonyvelesID() : 0;
    if (id <= 0)
      return std::nullopt;
    return NamedSums(AController, ATransaction, QStringLiteral("Szamlatukor\\fkvszegyenleg_sajat"),
                     {QStringLiteral("KONYVELES_ID")}, {AFkvszID, Variant(APenznemID), Variant(id)});
  };
}

void TKonyvelesEgyenleg::Add(QHash<QString, TOsszegInfo> &ATo, const QString &AFkvsz, Currency AValue, TKonyvelSide ASide)
{
  // The first amount on an account fixes its side; later ones are netted against it by AddTo.
  auto it = ATo.find(AFkvsz);
  if (it == ATo.end()) {
    ATo.insert(AFkvsz, TOsszegInfo::Create(TEgyenlegutils::SideAsJelleg(ASide), AValue));
    return;
  }
  TEgyenlegutils::AddTo(AFkvsz, it->FOsszeg, it->FJelleg, AValue, ASide);
}

void TKonyvelesEgyenleg::Load(const std::vector<TEgyenlegSor> &ALines, bool AOnlyClear)
{
  // Clearing comes before the AOnlyClear exit, so that call leaves neither balances nor snapshots
  // behind.
  FStored.clear();
  FSnapshotBase.clear();
  FSnapshotKonyvel.clear();
  if (AOnlyClear)
    return;
  for (const TEgyenlegSor &s : ALines) {
    if (!s.OsszegBase)
      continue;
    for (const auto &[fkvsz, id, side] : {std::tuple{s.T_FKVSZ, s.T_FKVSZ_ID, TKonyvelSide::ksTartozik},
                                          std::tuple{s.K_FKVSZ, s.K_FKVSZ_ID, TKonyvelSide::ksKovetel}}) {
      if (isNull(id) || fkvsz.isEmpty())
        continue;
      Add(FSnapshotBase, fkvsz, *s.OsszegBase, side);
      Add(FSnapshotKonyvel, fkvsz, s.OsszegKonyvel, side);
      // The result is dropped on purpose: the call only fills the cache for Compute.
      StoredBalance(fkvsz, id, BaseCurrencyID);
      if (s.KonyvelPenznemID != BaseCurrencyID)
        StoredBalance(fkvsz, id, s.KonyvelPenznemID);
    }
  }
}

TOsszegInfo TKonyvelesEgyenleg::StoredBalance(const QString &AFkvsz, const Variant &AFkvszID, int APenznemID)
{
  // This reference points into FStored while the callbacks below run, so they must not call back
  // into this object and add another currency.
  QHash<QString, TOsszegInfo> &cache = FStored[APenznemID];
  if (auto it = cache.constFind(AFkvsz); it != cache.constEnd())
    return *it;
  const TFKVSZJelleg n = TEgyenlegutils::GetFokonyviszamJelleg(AFkvsz);
  TOsszegInfo b = TOsszegInfo::Create(n, Currency());
  if (auto sums = StoredSums ? StoredSums(AFkvszID, APenznemID) : std::nullopt) {
    // The entry's own share, as the same transaction holds it, is no balance before it.
    if (const auto own = OwnSums ? OwnSums(AFkvszID, APenznemID) : std::nullopt) {
      sums->first -= own->first;
      sums->second -= own->second;
    }
    // The balance is taken in the account's natural direction and kept non-negative, the side
    // carrying the sign. For a credit account with debits 100 and credits 30, v is -70, stored as
    // 70 on the reversed side.
    Currency v = n == TFKVSZJelleg::ejKovetel ? sums->second - sums->first : sums->first - sums->second;
    if (v < Currency()) {
      v = -v;
      b.FJelleg = TEgyenlegutils::ReverseFokonyviszamjelleg(n);
    }
    b.FOsszeg = v;
  }
  // An account without stored sums is cached too, as zero, so it is not queried again.
  cache.insert(AFkvsz, b);
  return b;
}

TEgyenlegOldal TKonyvelesEgyenleg::Compute(const std::vector<TEgyenlegSor> &ALines, int AFocused, TKonyvelSide ASide,
                                           bool ABase)
{
  TEgyenlegOldal out;
  if (AFocused < 0 || size_t(AFocused) >= ALines.size())
    return out;
  const TEgyenlegSor &line = ALines[size_t(AFocused)];
  const bool debit = ASide == TKonyvelSide::ksTartozik;
  out.Fkvsz = debit ? line.T_FKVSZ : line.K_FKVSZ;
  const Variant id = debit ? line.T_FKVSZ_ID : line.K_FKVSZ_ID;
  out.Aktualis = ABase ? line.OsszegBase.value_or(Currency()) : line.OsszegKonyvel;
  // Without an account the result keeps its amount but is not marked as shown, and no balance is
  // looked up.
  if (out.Fkvsz.isEmpty() || isNull(id))
    return out;
  out.Shown = true;
  const int penznem = ABase ? BaseCurrencyID : line.KonyvelPenznemID;
  const TFKVSZJelleg n = TEgyenlegutils::GetFokonyviszamJelleg(out.Fkvsz);
  TOsszegInfo b = StoredBalance(out.Fkvsz, id, penznem);
  // What the entry itself put into the stored balance comes out of it first.
  const QHash<QString, TOsszegInfo> &snap = ABase ? FSnapshotBase : FSnapshotKonyvel;
  const TOsszegInfo s = snap.value(out.Fkvsz, TOsszegInfo::Create(n, Currency()));
  // Only needed without OwnSums, since StoredBalance has already removed the own share otherwise
  // and it would be subtracted twice. The negated amount goes to the snapshot's own side, which
  // cancels it.
  if (!OwnSums && EntryCounted && s.FOsszeg != Currency())
    TEgyenlegutils::AddTo(out.Fkvsz, b.FOsszeg, b.FJelleg, -s.FOsszeg, TEgyenlegutils::JellegAsSide(s.FJelleg));
  // The lines above the focused one, on either side of the account.
  TOsszegInfo p = TOsszegInfo::Create(n, Currency());
  for (int i = 0; i < AFocused; ++i) {
    const TEgyenlegSor &above = ALines[size_t(i)];
    if (!above.OsszegBase)
      continue;
    const Currency v = ABase ? *above.OsszegBase : above.OsszegKonyvel;
    // Two separate tests, because a line may carry the same account on both sides and then both
    // postings count.
    if (above.T_FKVSZ == out.Fkvsz)
      TEgyenlegutils::AddTo(out.Fkvsz, p.FOsszeg, p.FJelleg, v, TKonyvelSide::ksTartozik);
    if (above.K_FKVSZ == out.Fkvsz)
      TEgyenlegutils::AddTo(out.Fkvsz, p.FOsszeg, p.FJelleg, v, TKonyvelSide::ksKovetel);
  }
  if (p.FOsszeg != Currency())
    TEgyenlegutils::AddTo(out.Fkvsz, b.FOsszeg, b.FJelleg, p.FOsszeg, TEgyenlegutils::JellegAsSide(p.FJelleg));
  // Nyito is copied before the focused line is added. On a debit account with 100 stored, 30
  // debited above and 20 credited here, Nyito is 130 and Zaro 110.
  out.Nyito = b;
  if (out.Aktualis != Currency())
    TEgyenlegutils::AddTo(out.Fkvsz, b.FOsszeg, b.FJelleg, out.Aktualis, ASide);
  out.Zaro = b;
  return out;
}

int TKonyvelesEgyenleg::Decimals(Currency AValue)
{
  // Finds the last non-zero digit of the fraction: a remainder of 2500 passes the tests by 10 and
  // 100, fails the one by 1000 and gives 2.
  int64_t f = AValue.Raw() % Currency::Scale;
  if (f < 0)
    f = -f;
  if (f % 10)
    return 4;
  if (f % 100)
    return 3;
  if (f % 1000)
    return 2;
  return f ? 1 : 0;
}

int TKonyvelesEgyenleg::Decimals(const TEgyenlegOldal &ASide)
{
  // The largest need of the three amounts wins, so one format shows them all without cutting
  // digits.
  return std::max({Decimals(ASide.Nyito.FOsszeg), Decimals(ASide.Aktualis), Decimals(ASide.Zaro.FOsszeg)});
}

QString TKonyvelesEgyenleg::DisplayFormat(int ADecimals)
{
  // Two decimals give "0,.00"; none leaves "0,.".
  return QStringLiteral("0,.") + QString(ADecimals, u'0');
}

int TKonyvelesEgyenleg::CachedCount() const
{
  int n = 0;
  for (const auto &c : FStored)
    n += int(c.size());
  return n;
}
