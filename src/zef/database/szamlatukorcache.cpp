/*
 * Looks up ledger accounts in the table SZAMLATUKROK through two caches: one finds the exact
 * account number, the other that account or its longest prefix. The RTTI definitions bind row
 * fields to columns and give each cache its query. Each Select supplies the current firm, the
 * business year and the account number, and the other lookups build on it. Both caches take the
 * firm from one source function, which has to be installed first, since the firm is 0 without it.
 */
#include "szamlatukorcache.h"

using namespace zef;

// The three CacheKeyAttribute fields appear in three places that must stay in step: their names
// here are the parameter names used in TSzamlatukorCache::Select, and their columns are the ones
// compared in the cache's query condition.
ZEF_RTTI_DEFINE_CLASS(TSzamlatukor, "szamlatukorcache")
{
  b.Field("ID", &Self::ID, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("SZAMLATUKOR_ID")).Attr<PrimaryKeyAttribute>();
  b.Field("FirmID", &Self::FirmID, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("CEG_ID")).Attr<CacheKeyAttribute>();
  b.Field("BusinessYearID", &Self::BusinessYearID, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("UZLETIEV_ID")).Attr<CacheKeyAttribute>();
  b.Field("FKVSZ", &Self::FKVSZ, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("FOKONYVISZAMLA")).Attr<CacheKeyAttribute>();
  b.Field("Jelleg", &Self::Jelleg, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("JELLEG"));
  b.Field("Tipus", &Self::Tipus, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("TIPUS"));
  b.Field("Afatipus", &Self::Afatipus, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("AFATIPUS"));
  b.Field("TermekFkvsz", &Self::TermekFkvsz, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("TERMEKFKVSZ"));
  b.Field("Caption", &Self::Caption, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("MEGNEVEZES_HU"));
  b.Field("ElolegAdott", &Self::ElolegAdott, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("ELOLEG_ADOTT"));
  b.Field("ElolegKapott", &Self::ElolegKapott, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("ELOLEG_KAPOTT"));
}

ZEF_RTTI_DEFINE_CLASS(TSzamlatukorCache, "szamlatukorcache")
{
  // The select list names the same columns as the ColumnAttribute entries of TSzamlatukor, so a
  // new field needs its column in both places. The condition is passed as a separate text.
  b.TypeAttribute(std::make_shared<QuerySQLAttribute>(
    QStringLiteral("select T.SZAMLATUKOR_ID, T.CEG_ID, T.UZLETIEV_ID, T.FOKONYVISZAMLA, T.JELLEG, T.TIPUS, "
                   "T.AFATIPUS, T.TERMEKFKVSZ, T.MEGNEVEZES_HU, T.ELOLEG_ADOTT, T.ELOLEG_KAPOTT from SZAMLATUKROK T"),
    QStringLiteral("CEG_ID = :CEG_ID and UZLETIEV_ID = :UZLETIEV_ID and FOKONYVISZAMLA = :FOKONYVISZAMLA")));
  b.TypeAttribute(std::make_shared<AlertNamesAttribute>(QStringLiteral("SZAMLATUKROK")));
}

ZEF_RTTI_DEFINE_CLASS(TSzamlatukorSameOrParent, "szamlatukorcache")
{
  b.Field("ID", &Self::ID, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("SZAMLATUKOR_ID")).Attr<PrimaryKeyAttribute>();
  b.Field("Ceg_Id", &Self::Ceg_Id, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("CEG_ID")).Attr<CacheKeyAttribute>();
  b.Field("UzletiEv_Id", &Self::UzletiEv_Id, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("UZLETIEV_ID")).Attr<CacheKeyAttribute>();
  b.Field("Fokonyviszamla", &Self::Fokonyviszamla, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("FOKONYVISZAMLA")).Attr<CacheKeyAttribute>();
}

ZEF_RTTI_DEFINE_CLASS(TSzamlatukorSameOrParentCache, "szamlatukorcache")
{
  // The comparison runs backwards on purpose: the requested number is on the left, so a row
  // matches when its own number is a prefix of it. Of several prefixes the longest sorts last, so
  // descending order with "first 1" picks it. With accounts 38 and 381 stored, a request for 3811
  // matches both and returns 381. The ordering is part of the condition text and must stay at its
  // end.
  b.TypeAttribute(std::make_shared<QuerySQLAttribute>(
    QStringLiteral("select first 1 SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA from SZAMLATUKROK"),
    QStringLiteral("CEG_ID = :CEG_ID and UZLETIEV_ID = :UZLETIEV_ID and :FOKONYVISZAMLA starting FOKONYVISZAMLA "
                   "order by FOKONYVISZAMLA desc")));
  b.TypeAttribute(std::make_shared<AlertNamesAttribute>(QStringLiteral("SZAMLATUKROK")));
}

namespace {
// A static inside a function is made at the first call, so the source can be installed even while
// other static objects are still being initialised.
std::function<std::int32_t()> &FirmIDSource()
{
  static std::function<std::int32_t()> source;
  return source;
}
std::unique_ptr<TSzamlatukorCache> &CacheInstance()
{
  static std::unique_ptr<TSzamlatukorCache> instance;
  return instance;
}
std::unique_ptr<TSzamlatukorSameOrParentCache> &SameOrParentInstance()
{
  static std::unique_ptr<TSzamlatukorSameOrParentCache> instance;
  return instance;
}
} // namespace

void TSzamlatukorCache::SetCurrentFirmIDSource(std::function<std::int32_t()> ASource)
{
  FirmIDSource() = std::move(ASource);
}

// The source is asked at every call, so a change of firm takes effect at the next lookup.
std::int32_t TSzamlatukorCache::CurrentFirmID() { return FirmIDSource() ? FirmIDSource()() : 0; }

// With ARaise set, an empty number ends here too, because Select returns null for it just as for
// an unknown account.
void TSzamlatukorCache::RaiseUnknown(const QString &AFKVSZ)
{
  ZEF_RAISE(EORVENAException, QStringLiteral("Ez a főkönyvi szám %1 nem létezik!").arg(AFKVSZ));
}

std::unique_ptr<TSzamlatukor> TSzamlatukorCache::Select(std::int32_t AUzletiEvID, const QString &AFkvsz)
{
  if (AFkvsz.isEmpty())
    return nullptr;
  // Parameters go by the RTTI field names (FirmID), not by the column names (CEG_ID) that the SQL
  // uses.
  auto params = DefineParam(QStringLiteral("FirmID"), Variant(CurrentFirmID()));
  params->DefineParam(QStringLiteral("BusinessYearID"), Variant(AUzletiEvID))
    .DefineParam(QStringLiteral("FKVSZ"), Variant(AFkvsz));
  return Where(std::move(params));
}

std::int32_t TSzamlatukorCache::GetID(std::int32_t AUzletiEVID, const QString &AFKVSZ, bool ARaise)
{
  if (auto t = Select(AUzletiEVID, AFKVSZ))
    return t->ID;
  if (ARaise)
    RaiseUnknown(AFKVSZ);
  // Reached only with ARaise off, as RaiseUnknown does not return; callers must test for -1 before
  // using the id.
  return -1;
}

Nullable<std::int32_t> TSzamlatukorCache::GetTipus(std::int32_t AUzletiEVID, const QString &AFKVSZ, bool ARaise)
{
  if (auto t = Select(AUzletiEVID, AFKVSZ))
    return t->Tipus;
  if (ARaise)
    RaiseUnknown(AFKVSZ);
  // An empty result has two meanings: no such account, or an account whose Tipus is null.
  // IsFKVSZExist or ARaise tells them apart.
  return {};
}

Nullable<std::int32_t> TSzamlatukorCache::GetAfaTipus(std::int32_t AUzletiEVID, const QString &AFKVSZ, bool ARaise)
{
  if (auto t = Select(AUzletiEVID, AFKVSZ))
    return t->Afatipus;
  if (ARaise)
    RaiseUnknown(AFKVSZ);
  // As in GetTipus, empty stands for a missing account as well as for a null Afatipus.
  return {};
}

QString TSzamlatukorCache::Caption(std::int32_t AUzletiEVID, const QString &AFKVSZ)
{
  auto t = Select(AUzletiEVID, AFKVSZ);
  // A missing account gives an empty caption, not an error.
  return t ? t->Caption : QString();
}

int TSzamlatukorCache::CheckKonyvelheto(std::int32_t AUzletiEVID, const QString &AFKVSZ)
{
  auto t = Select(AUzletiEVID, AFKVSZ);
  if (!t)
    return 1;
  return t->Jelleg == 0 ? 2 : 0;
}

bool TSzamlatukorCache::IsFKVSZExist(std::int32_t AUzletiEVID, const QString &AFKVSZ)
{
  return Select(AUzletiEVID, AFKVSZ) != nullptr;
}

bool TSzamlatukorCache::IsTermek(std::int32_t AUzletiEVID, const QString &AFKVSZ)
{
  auto t = Select(AUzletiEVID, AFKVSZ);
  return t && t->TermekFkvsz;
}

// True as soon as one number in the list passes, with one lookup per number until then; an empty
// list gives false.
bool TSzamlatukorCache::IsTermek(std::int32_t AUzletiEVID, const QStringList &AFKVSZList)
{
  for (const QString &f : AFKVSZList)
    if (IsTermek(AUzletiEVID, f))
      return true;
  return false;
}

bool TSzamlatukorCache::IsElolegAdott(std::int32_t AUzletiEVID, const QString &AFKVSZ)
{
  auto t = Select(AUzletiEVID, AFKVSZ);
  // A missing account answers false, the same as an account without the flag.
  return t && t->ElolegAdott;
}

bool TSzamlatukorCache::IsElolegKapott(std::int32_t AUzletiEVID, const QString &AFKVSZ)
{
  auto t = Select(AUzletiEVID, AFKVSZ);
  return t && t->ElolegKapott;
}

TSzamlatukorCache &SzamlatukorCache()
{
  auto &i = CacheInstance();
  if (!i)
    i = std::make_unique<TSzamlatukorCache>();
  return *i;
}

// References obtained from SzamlatukorCache() dangle after this; the next call there makes a new,
// separate cache.
void FreeSzamlatukorCache() { CacheInstance().reset(); }

std::unique_ptr<TSzamlatukorSameOrParent> TSzamlatukorSameOrParentCache::Select(std::int32_t AUzletiEv_Id,
                                                                                const QString &AFokonyviSzamla)
{
  if (AFokonyviSzamla.isEmpty())
    return nullptr;
  // The field names differ from those of TSzamlatukor (Ceg_Id, not FirmID), so the parameters of
  // the two Select methods are not interchangeable.
  auto params = DefineParam(QStringLiteral("Ceg_Id"), Variant(TSzamlatukorCache::CurrentFirmID()));
  params->DefineParam(QStringLiteral("UzletiEv_Id"), Variant(AUzletiEv_Id))
    .DefineParam(QStringLiteral("Fokonyviszamla"), Variant(AFokonyviSzamla));
  return Where(std::move(params));
}

bool TSzamlatukorSameOrParentCache::ExistsID(std::int32_t AUzletiEv_Id, const QString &AFokonyviSzamla,
                                             std::int32_t &AID)
{
  auto row = Select(AUzletiEv_Id, AFokonyviSzamla);
  if (!row)
    return false;
  // AID is written only when a row was found; on false it keeps the caller's value. The id may
  // belong to a parent account, not to the number asked for.
  AID = row->ID;
  return true;
}

TSzamlatukorSameOrParentCache &SzamlatukorSameOrParentCache()
{
  auto &i = SameOrParentInstance();
  if (!i)
    i = std::make_unique<TSzamlatukorSameOrParentCache>();
  return *i;
}

void FreeSzamlatukorSameOrParentCache() { SameOrParentInstance().reset(); }
