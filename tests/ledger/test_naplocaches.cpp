/*
 * Checks that journal and payment-method lookups are answered from memory and go stale until their
 * table's change event arrives. The tests look a row up, change it by SQL, see the old value
 * again, then send the event through the hub and see the new one. TOn ties each cache to the
 * fixture's connection, and the fixture's hub carries the events.
 */
#include "ledgertestdb.h"

#include "ledger/naplocaches.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdbrefreshmanager.h"

namespace {

using namespace ledgertest;

// Lets any of the cache classes run on the test connection by overriding where it gets its
// controller. C is set only after T's constructor has run, and it is not owned.
template <class T>
class TOn : public T
{
public:
  TOn(zef::TzefDatabaseController *AC, zef::TzefDBRefreshManager *AHub) : T(AHub), C(AC) {}
  zef::TzefDatabaseController *DoGetController() const override { return C; }
  zef::TzefDatabaseController *C;
};

class NaploCacheTest : public LedgerDbTest
{
protected:
  // As a fixture member it outlives the caches, which are locals of the tests.
  zef::TzefDBRefreshManager Hub{zef::TzefDBRefreshManager::TScope::Private};
};

TEST_F(NaploCacheTest, LookupsAnswerFromMemoryUntilTheirChangeEvent)
{
  TOn<TNaploCache> naplo(Controller.get(), &Hub);
  // Must precede the first lookup of this journal, or the cache would go on answering with the old
  // values.
  Exec("update NAPLOK set FOKONYVISZAM = '384', PENZNEM_ID = 2 where MEGNEVEZES = 'BANK'");
  const int bank = Naplo[5];
  // Each call hands the caller an object of its own.
  std::unique_ptr<TNaplo> a = naplo.Select(bank), b = naplo.Select(bank);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a->Megnevezes, QStringLiteral("BANK"));
  EXPECT_EQ(b->NaploTipus, 5);
  EXPECT_EQ(naplo.Fkvsz(bank).AsString(), QStringLiteral("384"));
  EXPECT_EQ(naplo.PenznemID(bank).AsInteger(), 2);
  EXPECT_TRUE(naplo.Fkvsz(Naplo[0]).IsNull());
  EXPECT_TRUE(naplo.PenznemID(Naplo[0]).IsNull());
  EXPECT_FALSE(naplo.Select(999999));
  try {
    // Select answers an unknown ID with a null pointer, but this getter throws.
    naplo.NaploTipus(999999);
    ADD_FAILURE() << "no error for an unknown journal";
  } catch (const EORVENAException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Ez a napló (ID: 999999) NEM létezik!"));
  }
  // a change another program made shows only after the change event
  Exec("update NAPLOK set NAPLOTIPUS_ID = 0 where MEGNEVEZES = 'BANK'");
  EXPECT_EQ(naplo.NaploTipus(bank), 5);
  Hub.SendEvent(nullptr, QStringLiteral("NAPLOK"), true);
  EXPECT_EQ(naplo.NaploTipus(bank), 0);
  // an absent row is not remembered
  const int later = AddNaplo(QStringLiteral("ÚJ"), 2);
  EXPECT_EQ(naplo.NaploTipus(later), 2);
}

TEST_F(NaploCacheTest, NamesArePerBusinessYearAndPaymentMethodsByKey)
{
  TOn<TNaploCacheMegnev> megnev(Controller.get(), &Hub);
  std::unique_ptr<TNaplo> n = megnev.Select(zef::Variant(QStringLiteral("VEVŐ")), UzletievID);
  ASSERT_TRUE(n);
  EXPECT_EQ(n->NaploID, Naplo[1]);
  EXPECT_FALSE(megnev.Select(zef::Variant(QStringLiteral("VEVŐ")), UzletievID + 1000));
  // The failed lookup for the other year left no entry behind.
  EXPECT_EQ(megnev.CahceCount(), 1);
  TOn<TFizmodCache> fizmod(Controller.get(), &Hub);
  std::unique_ptr<TFizetesimod> kp = fizmod.Select(1);
  ASSERT_TRUE(kp);
  EXPECT_EQ(kp->ID, 1);
  Exec("update FIZETESIMODOK set MEGNEVEZES = 'Más' where FIZETESIMOD_ID = 1");
  EXPECT_NE(fizmod.Select(1)->Megnevezes, QStringLiteral("Más"));
  Hub.SendEvent(nullptr, QStringLiteral("FIZETESIMODOK"), true);
  EXPECT_EQ(fizmod.Select(1)->Megnevezes, QStringLiteral("Más"));
  // the process-wide instances
  EXPECT_EQ(&NaploCache(), &NaploCache());
  EXPECT_EQ(&FizmodCache(), &FizmodCache());
  EXPECT_EQ(&NaploCacheMegnev(), &NaploCacheMegnev());
  FreeNaploCaches();
}

} // namespace
