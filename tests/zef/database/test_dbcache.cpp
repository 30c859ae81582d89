// Record caches described by attributes: lookups, keys, limits, clearing.
#include "eventstestschema.h"
#include "support/fbtestdatabase.h"
#include "zef/common/zeftimer.h"
#include "zef/common/zefexception.h"
#include "zef/common/eventloopwait.h"
#include "zef/database/fizmodcache.h"
#include "zef/database/naplocache.h"
#include "zef/database/szamlatukorcache.h"
#include "zef/database/zefdbcache.h"

#include <gtest/gtest.h>

using namespace zef;
using orvena::test::FbTestDatabase;

// A record of the test table: every kind of property the caches use.
class TCacheTestRecord : public TObject
{
  ZEF_RTTI_CLASS(TCacheTestRecord, TObject)

public:
  // The initial values matter in this class: a column that is NULL, or a property with no column,
  // leaves them as they are, and the tests compare against them.
  std::int32_t ID = 0;
  QString Kod;
  QString Nev;
  Currency Osszeg;
  // Nullable keeps NULL apart from an empty text, which a plain QString property could not do.
  Nullable<QString> Megj;
  // Filled from the same OSSZEG column as Osszeg, so one column can feed two properties, once
  // converted and once as an untyped value.
  Variant Raw;
  QString NotMapped = QStringLiteral("default");
};

// Property names and column names are separate here. KeyMap and CacheKeyMap report the property
// names ("Kod"), while loading goes by the column name ("KOD").
ZEF_RTTI_DEFINE_CLASS(TCacheTestRecord, "test.cache")
{
  b.Field("ID", &Self::ID).Attr<ColumnAttribute>(QStringLiteral("ID")).Attr<PrimaryKeyAttribute>();
  // With two column attributes on one property the first one wins: Kod is still read from KOD.
  b.Field("Kod", &Self::Kod).Attr<ColumnAttribute>(QStringLiteral("KOD")).Attr<CacheKeyAttribute>()
    .Attr<ColumnAttribute>(QStringLiteral("IGNORED"));
  b.Field("Nev", &Self::Nev).Attr<ColumnAttribute>(QStringLiteral("NEV"));
  b.Field("Osszeg", &Self::Osszeg).Attr<ColumnAttribute>(QStringLiteral("OSSZEG"));
  b.Field("Megj", &Self::Megj).Attr<ColumnAttribute>(QStringLiteral("MEGJ"));
  b.Field("Raw", &Self::Raw).Attr<ColumnAttribute>(QStringLiteral("OSSZEG"));
  // Registered without a column, so it is known to the type information but never loaded, and a
  // lookup that uses it as a parameter raises an exception.
  b.Field("NotMapped", &Self::NotMapped);
}

// By id or code, at most two objects, emptied a minute after the last lookup.
class TCacheTestCache : public TzefDBCache<TCacheTestRecord>
{
  ZEF_RTTI_CLASS(TCacheTestCache, TObject)

public:
  // The type info is passed in because the derived part does not exist yet while the base
  // constructor runs. For the same reason FController is set only afterwards, so DoGetController
  // is of no use during base construction.
  TCacheTestCache(TzefDatabaseController *AController = nullptr, TzefDBRefreshManager *AHub = nullptr)
    : TzefDBCache(StaticTypeInfo(), AHub), FController(AController) {}
  // Counters raised by the two hooks below. They let a test tell a lookup served from memory from
  // one that stored a new record, and a real emptying from a clear with nothing to do.
  int Cached = 0, Cleared = 0;

protected:
  TzefDatabaseController *DoGetController() const override { return FController; }
  void DoCached() override { ++Cached; }
  void DoCleared() override { ++Cleared; }

private:
  // Not owned. The controller has to outlive the cache, which holds in the tests because the
  // fixture owns it and the caches are locals of the test body.
  TzefDatabaseController *FController;
};

ZEF_RTTI_DEFINE_CLASS(TCacheTestCache, "test.cache")
{
  // The select and the condition are kept apart. The cache joins them with a line break and
  // "where", giving "select * from ZEF_CACHETEST\r\nwhere ID = :ID".
  b.TypeAttribute(std::make_shared<QuerySQLAttribute>(QStringLiteral("select * from ZEF_CACHETEST"),
                                                      QStringLiteral("ID = :ID")));
  // Split at semicolons, trimmed, and empty pieces dropped: this text yields the three names
  // ZEF_CACHETEST, A and B.
  b.TypeAttribute(std::make_shared<AlertNamesAttribute>(QStringLiteral("ZEF_CACHETEST; A ;B;")));
  b.TypeAttribute(std::make_shared<CacheLimitAttribute>(2));
  b.TypeAttribute(std::make_shared<CacheLimitAttribute>(5)); // only the first counts
  // Given in seconds, while the timer interval is in milliseconds: 60 becomes 60000.
  b.TypeAttribute(std::make_shared<CacheInactiveClearTimeAttribute>(60));
}

// By id and code together.
class TByIdAndCodeCache : public TzefDBCache<TCacheTestRecord>
{
  ZEF_RTTI_CLASS(TByIdAndCodeCache, TObject)

public:
  explicit TByIdAndCodeCache(TzefDatabaseController *AController) : TzefDBCache(StaticTypeInfo()), FController(AController) {}
  int Cached = 0;

protected:
  TzefDatabaseController *DoGetController() const override { return FController; }
  void DoCached() override { ++Cached; }

private:
  TzefDatabaseController *FController;
};

ZEF_RTTI_DEFINE_CLASS(TByIdAndCodeCache, "test.cache")
{
  // The condition names the columns, yet callers pass the property name, as in "Kod" for :KOD. No
  // limit or clear time is declared, so neither disturbs the count of stored entries.
  b.TypeAttribute(std::make_shared<QuerySQLAttribute>(QStringLiteral("select * from ZEF_CACHETEST"),
                                                      QStringLiteral("ID = :ID and KOD = :KOD")));
}

// Emptied one second after the last lookup.
class TShortLivedCache : public TzefDBCache<TCacheTestRecord>
{
  ZEF_RTTI_CLASS(TShortLivedCache, TObject)

public:
  explicit TShortLivedCache(TzefDatabaseController *AController) : TzefDBCache(StaticTypeInfo()), FController(AController) {}

protected:
  TzefDatabaseController *DoGetController() const override { return FController; }

private:
  TzefDatabaseController *FController;
};

ZEF_RTTI_DEFINE_CLASS(TShortLivedCache, "test.cache")
{
  b.TypeAttribute(std::make_shared<QuerySQLAttribute>(QStringLiteral("select * from ZEF_CACHETEST"),
                                                      QStringLiteral("ID = :ID")));
  b.TypeAttribute(std::make_shared<CacheInactiveClearTimeAttribute>(1));
}

// Adds only the connection to the test database. SQL, keys and alert names stay those described by
// TSzamlatukorCache.
class TTestSzamlatukorCache : public TSzamlatukorCache
{
public:
  TTestSzamlatukorCache(TzefDatabaseController *AController, TzefDBRefreshManager *AHub)
    : TSzamlatukorCache(AHub), FController(AController) {}

protected:
  TzefDatabaseController *DoGetController() const override { return FController; }

private:
  TzefDatabaseController *FController;
};

namespace {

class Events_Cache : public ::testing::Test
{
protected:
  // Declaration order matters: the connection is made from db, and members are destroyed in
  // reverse, so the hub and the connection go before the database.
  FbTestDatabase db{orvena::test::EventsTestSchema()};
  std::unique_ptr<TzefFirebirdController> c = db.Connect();
  TzefDBRefreshManager Hub{TzefDBRefreshManager::TScope::Private};

  void SetUp() override
  {
    // The rows differ on purpose: the first has four decimals and no note, the second has a note
    // but a NULL amount, and the third exists to go over the limit of two.
    c->ExecSQL(QStringLiteral("insert into ZEF_CACHETEST (ID, KOD, NEV, OSSZEG, MEGJ) values (1, 'A1', 'Első', 12.3456, null)"));
    c->ExecSQL(QStringLiteral("insert into ZEF_CACHETEST (ID, KOD, NEV, OSSZEG, MEGJ) values (2, 'B2', 'Második', null, 'megj')"));
    c->ExecSQL(QStringLiteral("insert into ZEF_CACHETEST (ID, KOD, NEV, OSSZEG, MEGJ) values (3, 'C3', 'Harmadik', 1, null)"));
  }
  // Changes the row directly and sends no event, so a cache that still returns the old name must
  // have answered from memory.
  void Rename(int AId, const QString &ANev)
  {
    c->ExecSQL(QStringLiteral("update ZEF_CACHETEST set NEV = :N where ID = :I"), {QStringLiteral("N"), QStringLiteral("I")},
               {Variant(ANev), Variant(AId)});
  }
  // Builds a new list for each call, since Where takes the list over from the caller.
  static TzefParamListPtr ById(int AId) { return TzefDBCacheBase::DefineParam(QStringLiteral("ID"), Variant(AId)); }
};

TEST_F(Events_Cache, AttributesAreReadOnce)
{
  TCacheTestCache cache(c.get(), &Hub);
  EXPECT_EQ(cache.SQL(), QStringLiteral("select * from ZEF_CACHETEST\r\nwhere ID = :ID"));
  EXPECT_EQ(cache.MaxCacheCount(), 2);
  EXPECT_EQ(cache.KeyMap(), QStringList{QStringLiteral("ID")});
  EXPECT_EQ(cache.CacheKeyMap(), QStringList{QStringLiteral("Kod")});
  EXPECT_EQ(cache.RegisteredNames(), (QStringList{QStringLiteral("ZEF_CACHETEST"), QStringLiteral("A"), QStringLiteral("B")}));
  // Asserted rather than expected, because the next line dereferences the pointer.
  ASSERT_NE(cache.Timer(), nullptr);
  EXPECT_EQ(cache.Timer()->Interval(), 60000u);
  // Building the cache does not start the timer; the first lookup does.
  EXPECT_FALSE(cache.ClearTimerIsActive());
  auto key = TzefDBCacheBase::DefineParam(QStringLiteral("FirmID"), Variant(3));
  key->DefineParam(QStringLiteral("BusinessYearID"), Variant(17)).DefineParam(QStringLiteral("FKVSZ"), Variant(QStringLiteral("311")));
  // The key is each name and value joined by a colon, with "|" between the pairs, in the order the
  // parameters were defined.
  EXPECT_EQ(TzefDBCacheBase::LookupKey(*key), QStringLiteral("FirmID:3|BusinessYearID:17|FKVSZ:311"));
}

TEST_F(Events_Cache, SecondLookupIsServedFromMemoryWithADistinctCopy)
{
  TCacheTestCache cache(c.get(), &Hub);
  std::unique_ptr<TCacheTestRecord> first = cache.Where(ById(1));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Nev, QStringLiteral("Első"));
  EXPECT_EQ(first->Kod, QStringLiteral("A1"));
  EXPECT_EQ(first->Osszeg, *Currency::Parse(u"12.3456"));
  EXPECT_TRUE(first->Megj.IsNull());
  EXPECT_EQ(first->Raw.AsCurrency(), first->Osszeg);
  EXPECT_EQ(first->NotMapped, QStringLiteral("default"));
  // Two different changes tell two mistakes apart: "Átnevezett" in the second result would mean a
  // database read, and the caller's text would mean that the cache shares its object with the
  // caller.
  Rename(1, QStringLiteral("Átnevezett"));
  first->Nev = QStringLiteral("changed by the caller");
  std::unique_ptr<TCacheTestRecord> second = cache.Where(ById(1));
  ASSERT_TRUE(second);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(second->Nev, QStringLiteral("Első")); // no database read, cached copy untouched
  EXPECT_EQ(cache.Cached, 1);
  // Freeing the first result must not touch the stored record, so a third lookup still works.
  first.reset();
  EXPECT_EQ(cache.Where(ById(1))->Nev, QStringLiteral("Első"));

  auto withNote = cache.Where(ById(2));
  ASSERT_TRUE(withNote);
  EXPECT_EQ(withNote->Megj.GetValue(), QStringLiteral("megj"));
  EXPECT_EQ(withNote->Osszeg, Currency()); // NULL column: the type's default
  EXPECT_TRUE(withNote->Raw.IsEmpty() || withNote->Raw.IsNull());
}

TEST_F(Events_Cache, ParameterOrderMakesTheKey)
{
  TByIdAndCodeCache cache(c.get());
  auto p1 = TzefDBCacheBase::DefineParam(QStringLiteral("ID"), Variant(1));
  p1->DefineParam(QStringLiteral("Kod"), Variant(QStringLiteral("A1")));
  auto p2 = TzefDBCacheBase::DefineParam(QStringLiteral("Kod"), Variant(QStringLiteral("A1")));
  p2->DefineParam(QStringLiteral("ID"), Variant(1));
  // Both lists find the same row, but their keys are "ID:1|Kod:A1" and "Kod:A1|ID:1", so it is
  // loaded and stored twice. Callers should keep one order to benefit from the cache.
  EXPECT_TRUE(cache.Where(std::move(p1)));
  EXPECT_TRUE(cache.Where(std::move(p2)));
  EXPECT_EQ(cache.Cached, 2);
  EXPECT_EQ(cache.CahceCount(), 2);
}

TEST_F(Events_Cache, MissIsNotCachedAndAsksAgain)
{
  TCacheTestCache cache(c.get(), &Hub);
  // A miss returns null and leaves no entry. If it were remembered, the row inserted below would
  // stay invisible until the next clear.
  EXPECT_FALSE(cache.Where(ById(9)));
  EXPECT_EQ(cache.CahceCount(), 0);
  c->ExecSQL(QStringLiteral("insert into ZEF_CACHETEST (ID, KOD, NEV) values (9, 'Z9', 'Új')"));
  auto found = cache.Where(ById(9));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Nev, QStringLiteral("Új"));
}

TEST_F(Events_Cache, LimitReturnsButDoesNotKeep)
{
  TCacheTestCache cache(c.get(), &Hub);
  // Ids 1 and 2 fill the cache. Id 3 is loaded and returned but not stored, and nothing is evicted
  // to make room for it.
  for (int id : {1, 2, 3})
    EXPECT_TRUE(cache.Where(ById(id))) << id;
  EXPECT_EQ(cache.CahceCount(), 2);
  Rename(3, QStringLiteral("friss"));
  EXPECT_EQ(cache.Where(ById(3))->Nev, QStringLiteral("friss")); // read again
}

TEST_F(Events_Cache, EventsEmptyTheCacheAndUnregisterWithIt)
{
  {
    TCacheTestCache cache(c.get(), &Hub);
    EXPECT_EQ(Hub.ListenerCount(QStringLiteral("A")), 1);
    // Listener names are matched without regard to case: "b" finds the registered "B", and
    // "zef_cachetest" below reaches ZEF_CACHETEST.
    EXPECT_EQ(Hub.ListenerCount(QStringLiteral("b")), 1);
    cache.Where(ById(1));
    Rename(1, QStringLiteral("friss"));
    Hub.SendEvent(nullptr, QStringLiteral("zef_cachetest"), true);
    EXPECT_EQ(cache.CahceCount(), 0);
    EXPECT_EQ(cache.Cleared, 1);
    Hub.SendEvent(nullptr, QStringLiteral("B"), true); // already empty: no second DoCleared
    EXPECT_EQ(cache.Cleared, 1);
    EXPECT_EQ(cache.Where(ById(1))->Nev, QStringLiteral("friss"));
  }
  // The inner block has destroyed the cache by now, so these checks prove that its destructor
  // removed all three registrations.
  EXPECT_FALSE(Hub.HasListeners(QStringLiteral("A")));
  EXPECT_FALSE(Hub.HasListeners(QStringLiteral("B")));
  EXPECT_FALSE(Hub.HasListeners(QStringLiteral("ZEF_CACHETEST")));
}

TEST_F(Events_Cache, InactivityTimerRestartsWithEveryLookupAndEmptiesTheCache)
{
  TCacheTestCache cache(c.get(), &Hub);
  cache.Where(ById(1));
  EXPECT_TRUE(cache.ClearTimerIsActive());
  // Just after a lookup nearly the whole 60000 ms must remain; the margin of one second allows for
  // a slow machine.
  EXPECT_GT(cache.Timer()->RemainingTime(), 59000);
  // Clearing by hand also stops the timer, as there is nothing left to empty.
  cache.Clear();
  EXPECT_FALSE(cache.ClearTimerIsActive());

  TShortLivedCache shortLived(c.get());
  ASSERT_TRUE(shortLived.Where(ById(1)));
  EXPECT_EQ(shortLived.CahceCount(), 1);
  // The timer is due after one second; the five seconds are only the upper bound of the wait.
  EXPECT_TRUE(orvena::test::WaitUntil([&] { return shortLived.CahceCount() == 0; }, 5000));
  EXPECT_FALSE(shortLived.ClearTimerIsActive());
}

TEST_F(Events_Cache, UnknownParameterRaisesBeforeTheDatabaseAndTimerStillRestarts)
{
  TCacheTestCache cache(nullptr, &Hub); // no controller: the database is never reached
  try {
    cache.Where(TzefDBCacheBase::DefineParam(QStringLiteral("NotMapped"), Variant(1)));
    // Reached only if Where returns quietly, which would otherwise let the test pass without any
    // exception.
    FAIL();
  } catch (const EZEFException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Paraméter NotMapped not found in TCacheTestRecord class!"));
  }
  // The timer runs although the lookup raised and nothing was stored.
  EXPECT_TRUE(cache.ClearTimerIsActive());

  TCacheTestCache broken(c.get(), &Hub);
  // Dropping the table makes the query itself fail, unlike the first half, where the parameter
  // check stops the lookup earlier.
  c->ExecSQL(QStringLiteral("drop table ZEF_CACHETEST"));
  EXPECT_ANY_THROW(broken.Where(ById(1)));
  // A failed load must not leave the shared connection in silent mode, or later errors on it could
  // go unnoticed.
  EXPECT_FALSE(c->SilentSQLMode);
  EXPECT_EQ(broken.CahceCount(), 0);
}

class Events_SzamlatukorCache : public Events_Cache
{
protected:
  void SetUp() override
  {
    Events_Cache::SetUp();
    // The source is static and so shared by every cache of the class. It supplies the firm that
    // calls such as GetID(17, "311") do not pass, and TearDown resets it so that it does not reach
    // other tests.
    TSzamlatukorCache::SetCurrentFirmIDSource([] { return 3; });
    // Account 311 is a bookable account, 31 is its parent with JELLEG 0, and 211 is a product
    // account. The fourth row repeats 311 for firm 4, so a query that forgot the firm could pick
    // the wrong row.
    const char *rows[] = {
      "insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, TIPUS, "
      "AFATIPUS, TERMEKFKVSZ, MEGNEVEZES_HU, ELOLEG_ADOTT, ELOLEG_KAPOTT) values (1, 3, 17, '311', 1, 5, null, 0, 'Belföldi vevők', 1, 0)",
      "insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, TIPUS, "
      "AFATIPUS, TERMEKFKVSZ, MEGNEVEZES_HU, ELOLEG_ADOTT, ELOLEG_KAPOTT) values (2, 3, 17, '31', 0, null, 4, 0, 'Vevők', 0, 0)",
      "insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, TIPUS, "
      "AFATIPUS, TERMEKFKVSZ, MEGNEVEZES_HU, ELOLEG_ADOTT, ELOLEG_KAPOTT) values (3, 3, 17, '211', 1, null, null, 1, 'Áruk', 0, 1)",
      "insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, TIPUS, "
      "AFATIPUS, TERMEKFKVSZ, MEGNEVEZES_HU, ELOLEG_ADOTT, ELOLEG_KAPOTT) values (4, 4, 17, '311', 1, null, null, 0, 'Másik cég', 0, 0)"};
    for (const char *r : rows)
      c->ExecSQL(QString::fromUtf8(r));
  }
  void TearDown() override { TSzamlatukorCache::SetCurrentFirmIDSource({}); }
};

TEST_F(Events_SzamlatukorCache, LookupsOfTheCurrentFirm)
{
  TTestSzamlatukorCache cache(c.get(), &Hub);
  EXPECT_EQ(cache.GetID(17, QStringLiteral("311")), 1);
  // An unknown account gives -1 by default; passing true as the last argument turns the same case
  // into an exception.
  EXPECT_EQ(cache.GetID(17, QStringLiteral("999")), -1);
  try {
    cache.GetID(17, QStringLiteral("999"), true);
    FAIL();
  } catch (const EORVENAException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Ez a főkönyvi szám 999 nem létezik!"));
  }
  EXPECT_EQ(cache.GetTipus(17, QStringLiteral("311")).GetValue(), 5);
  // Account 31 exists with a NULL type and 999 does not exist, yet both give null. A caller who
  // must tell them apart has to ask for the exception.
  EXPECT_TRUE(cache.GetTipus(17, QStringLiteral("31")).IsNull());
  EXPECT_TRUE(cache.GetTipus(17, QStringLiteral("999")).IsNull());
  EXPECT_THROW(cache.GetAfaTipus(17, QStringLiteral("999"), true), EORVENAException);
  EXPECT_EQ(cache.GetAfaTipus(17, QStringLiteral("31")).GetValue(), 4);
  EXPECT_EQ(cache.Caption(17, QStringLiteral("311")), QStringLiteral("Belföldi vevők"));
  EXPECT_EQ(cache.Caption(18, QStringLiteral("311")), QString());

  // The result is a code, not a yes or no: 0 means bookable, 1 means no such account, and 2 means
  // the account exists but cannot be booked to, like 31.
  struct TCase { const char *Fkvsz; int Expected; };
  for (const TCase &k : {TCase{"999", 1}, TCase{"31", 2}, TCase{"311", 0}})
    EXPECT_EQ(cache.CheckKonyvelheto(17, QString::fromLatin1(k.Fkvsz)), k.Expected) << k.Fkvsz;

  EXPECT_TRUE(cache.IsFKVSZExist(17, QStringLiteral("211")));
  EXPECT_TRUE(cache.IsTermek(17, QStringLiteral("211")));
  EXPECT_FALSE(cache.IsTermek(17, QStringLiteral("311")));
  // For a list, one product account is enough: 211 makes it true although 311 is not one. Unknown
  // numbers such as 999 count as not being products.
  EXPECT_TRUE(cache.IsTermek(17, QStringList{QStringLiteral("311"), QStringLiteral("211")}));
  EXPECT_FALSE(cache.IsTermek(17, QStringList{QStringLiteral("311"), QStringLiteral("999")}));
  EXPECT_TRUE(cache.IsElolegAdott(17, QStringLiteral("311")));
  EXPECT_TRUE(cache.IsElolegKapott(17, QStringLiteral("211")));
  EXPECT_FALSE(cache.IsElolegKapott(17, QStringLiteral("999")));

  auto acc = cache.Select(17, QStringLiteral("311"));
  ASSERT_TRUE(acc);
  EXPECT_EQ(acc->FirmID, 3); // the current firm's row, not firm 4's
  EXPECT_TRUE(acc->IsKonyvelheto());
  EXPECT_FALSE(cache.Select(17, QString()));
}

TEST_F(Events_SzamlatukorCache, EventOfTheChartOfAccountsEmptiesIt)
{
  TTestSzamlatukorCache cache(c.get(), &Hub);
  EXPECT_EQ(cache.Caption(17, QStringLiteral("311")), QStringLiteral("Belföldi vevők"));
  c->ExecSQL(QStringLiteral("update SZAMLATUKROK set MEGNEVEZES_HU = 'Új név' where SZAMLATUKOR_ID = 1"));
  // Still the old name, which shows that the first call stored the record and that the update
  // alone does not reach the cache.
  EXPECT_EQ(cache.Caption(17, QStringLiteral("311")), QStringLiteral("Belföldi vevők"));
  Hub.SendEvent(nullptr, QStringLiteral("SZAMLATUKROK"), true);
  EXPECT_EQ(cache.CahceCount(), 0);
  EXPECT_EQ(cache.Caption(17, QStringLiteral("311")), QStringLiteral("Új név"));
}

TEST_F(Events_SzamlatukorCache, SameOrParentFindsTheLongestParent)
{
  class TCache : public TSzamlatukorSameOrParentCache
  {
  public:
    TCache(TzefDatabaseController *AC, TzefDBRefreshManager *AHub) : TSzamlatukorSameOrParentCache(AHub), C(AC) {}
    TzefDatabaseController *DoGetController() const override { return C; }
    TzefDatabaseController *C;
  } cache(c.get(), &Hub);
  auto p = TzefDBCacheBase::DefineParam(QStringLiteral("Ceg_Id"), Variant(3));
  // No account 3119 exists. Both 31 and 311 are beginnings of it, and the longer one has to win,
  // so row 1 is expected and not row 2.
  p->DefineParam(QStringLiteral("UzletiEv_Id"), Variant(17)).DefineParam(QStringLiteral("Fokonyviszamla"), Variant(QStringLiteral("3119")));
  auto parent = cache.Where(std::move(p));
  ASSERT_TRUE(parent);
  EXPECT_EQ(parent->Fokonyviszamla, QStringLiteral("311"));
  EXPECT_EQ(parent->ID, 1);
}

// Runs without the fixture and a database: the caches read their attributes on construction, so
// SQL, keys and listeners can be checked with only a hub.
TEST(Events_CacheClasses, TheSystemsCachesDescribeTheirQueries)
{
  TzefDBRefreshManager hub{TzefDBRefreshManager::TScope::Private};
  TNaploCache naplo(&hub);
  EXPECT_EQ(naplo.SQL(), QStringLiteral("select N.* from NAPLOK N\r\nwhere N.NAPLO_ID = :NAPLO_ID"));
  EXPECT_EQ(naplo.KeyMap(), QStringList{QStringLiteral("NaploID")});
  EXPECT_EQ(naplo.CacheKeyMap(), QStringList{QStringLiteral("NaploID")});
  TNaploCacheMegnev megnev(&hub);
  EXPECT_EQ(megnev.SQL(), QStringLiteral("select N.* from NAPLOK N\r\nwhere N.MEGNEVEZES = :MEGNEVEZES and N.UZLETIEV_ID = :UZLETIEV_ID"));
  // The two caches are separate listeners to the same table name, so one event empties both.
  EXPECT_EQ(hub.ListenerCount(QStringLiteral("NAPLOK")), 2);
  TFizmodCache fizmod(&hub);
  EXPECT_EQ(fizmod.SQL(), QStringLiteral("select FM.FIZETESIMOD_ID, FM.MEGNEVEZES, FM.SZAMLARA, \r\nFM.FIZHAT, FM.KEDVEZMENY, "
                                         "FM.KP from FIZETESIMODOK FM\r\nwhere FIZETESIMOD_ID = :FIZETESIMOD_ID"));
  EXPECT_TRUE(hub.HasListeners(QStringLiteral("FIZETESIMODOK")));
  TSzamlatukorCache szt(&hub);
  // The order of this list matters, since the lookup key is built from the parameters in sequence.
  EXPECT_EQ(szt.CacheKeyMap(), (QStringList{QStringLiteral("FirmID"), QStringLiteral("BusinessYearID"), QStringLiteral("FKVSZ")}));
  // Zero stands for no limit, not for storing nothing: this class does keep records, as the event
  // test above shows.
  EXPECT_EQ(szt.MaxCacheCount(), 0);
  // Without a clear time no timer is created at all, so code that uses Timer() has to allow for
  // null.
  EXPECT_EQ(szt.Timer(), nullptr);
  // An empty account number returns null before a controller is needed.
  EXPECT_TRUE(szt.Select(17, QString()) == nullptr); // no database needed
}

} // namespace
