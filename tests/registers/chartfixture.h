/*
 * Fills a test database with bookkeeping rows and gives the account caches a connection to read
 * them through. SetUp prepares the years and journals first; Account and Line then add accounts
 * and ledger rows on top, both through Insert, which draws the key and binds the values. The two
 * cache subclasses hand out the controller they were built with. The firm source on
 * TSzamlatukorCache is set by a static call and refers to the running fixture, so SetUp installs
 * it and TearDown clears it.
 */
#pragma once
// The demo firm with two business years, a journal per year, a chart of accounts and
// ledger lines written straight into the entry tables, one entry per line.
#include "registerstestdb.h"

#include "support/testsupport.h"

#include "zef/database/szamlatukorcache.h"

#include <QDir>
#include <QFile>
#include <QWidget>

namespace registerstest {

// The demo's chart of accounts as the demo database gets it.
inline void ApplyDemoChart(zef::TzefDatabaseController &AController)
{
  // A failed ASSERT returns from this helper only; the calling test goes on without the chart
  // unless it checks for the fatal failure itself.
  QFile f(orvena::test::sourceDir() + QStringLiteral("/db/demo/080_demo_chart.sql"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  AController.ExecScriptSQL(QString::fromUtf8(f.readAll()), nullptr, true);
}

// ORVENA_TEST_SCREENS names a folder for pictures of the windows (for looking at them).
inline void Picture(QWidget &AWidget, const char *AName, QSize ASize = QSize(1100, 600))
{
  const QString dir = qEnvironmentVariable("ORVENA_TEST_SCREENS");
  if (dir.isEmpty())
    return;
  QDir().mkpath(dir);
  // An invalid size, such as QSize(), keeps the size the window already has.
  if (ASize.isValid())
    AWidget.resize(ASize);
  AWidget.show();
  AWidget.grab().save(dir + u'/' + QString::fromLatin1(AName) + QStringLiteral(".png"));
}

// The chart-of-accounts caches on the test's own connection.
class TTestSzamlatukorCache : public TSzamlatukorCache
{
public:
  explicit TTestSzamlatukorCache(zef::TzefDatabaseController *AController) : FController(AController) {}
  zef::TzefDatabaseController *DoGetController() const override { return FController; }

private:
  // Not owned: nothing here deletes it, so it has to outlive the cache.
  zef::TzefDatabaseController *FController;
};

class TTestSameOrParentCache : public TSzamlatukorSameOrParentCache
{
public:
  explicit TTestSameOrParentCache(zef::TzefDatabaseController *AController) : FController(AController) {}
  zef::TzefDatabaseController *DoGetController() const override { return FController; }

private:
  zef::TzefDatabaseController *FController;
};

struct TLedgerLine
{
  int Year; // 0: the fixture's first year, 1: its second
  // A null T or K is stored as SQL NULL, which gives a line with one side only.
  const char *T;
  const char *K;
  double Base;
  double Konyvel;
  // Goes to KONYVELPENZNEM_ID alone; Line fixes the base currency of the group at 1.
  int Penznem = 1;
  bool Torolt = false;
  bool Elorogzites = false;
};

class ChartDbTest : public RegistersDbTest
{
protected:
  // Indexed by TLedgerLine::Year. Years[i] and Naplok[i] belong together, as each journal is
  // created for its own year.
  int Years[2] = {0, 0};
  int Naplok[2] = {0, 0};
  int TelephelyID = 0;

  void SetUp() override
  {
    RegistersDbTest::SetUp();
    // The lambda captures this, so the source must be cleared before the fixture object is
    // destroyed.
    TSzamlatukorCache::SetCurrentFirmIDSource([this] { return FirmID; });
    // There is no WHERE clause, so this has to read the base fixture's year before the second one
    // is inserted below.
    Years[0] = Value("select UZLETIEV_ID from UZLETIEVEK").AsInteger();
    TelephelyID = Value("select TELEPHELY_ID from TELEPHELYEK").AsInteger();
    Controller->ExecSQL(QStringLiteral("insert into UZLETIEVEK (UZLETIEV_ID, CEG_ID, MEGNEVEZES, KEZDETE, VEGE) "
                                       "values (gen_id(GEN_UZLETIEV_ID, 1), :C, 'Előző év', '2000-01-01', "
                                       "'2000-12-31')"),
                        {QStringLiteral("C")}, {zef::Variant(FirmID)});
    // Finds the row just added, provided the generator runs ahead of the keys already present.
    Years[1] = Value("select max(UZLETIEV_ID) from UZLETIEVEK").AsInteger();
    for (int i = 0; i < 2; ++i) {
      Naplok[i] = Insert("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES) "
                         "values (:ID, :C, :Y, 0, 'Vegyes napló')",
                         "GEN_NAPLO_ID", {{"C", FirmID}, {"Y", Years[i]}});
    }
    Params.Parameters().Add(QStringLiteral("CURRENT_UZLETIEV_ID"), zef::Variant(Years[0]));
  }
  void TearDown() override
  {
    TSzamlatukorCache::SetCurrentFirmIDSource({});
    RegistersDbTest::TearDown();
  }

  // Runs an insert whose :ID comes from the generator; returns that key.
  int Insert(const char *ASQL, const char *AGenerator, std::initializer_list<std::pair<const char *, zef::Variant>> AValues)
  {
    // The key is drawn before the insert so it can be both bound and returned. Names and values
    // are parallel lists with ID in front, so AValues must not name ID again.
    const int id = int(Controller->GetNextGeneratorValue(QString::fromLatin1(AGenerator)));
    QStringList names{QStringLiteral("ID")};
    QList<zef::Variant> values{zef::Variant(id)};
    for (const auto &[n, v] : AValues) {
      names << QString::fromLatin1(n);
      values << v;
    }
    Controller->ExecSQL(QString::fromUtf8(ASQL), names, values);
    return id;
  }

  // AYear is a year key such as Years[0], bound as it is, unlike TLedgerLine::Year, which is an
  // index.
  int Account(int AYear, const char *AFkvsz, int AJelleg = 1, const char *ANev = "Számla")
  {
    return Insert("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, "
                  "MEGNEVEZES_HU) values (:ID, :C, :Y, :F, :J, :N)",
                  "GEN_SZAMLATUKOR_ID",
                  {{"C", FirmID}, {"Y", AYear}, {"F", QString::fromLatin1(AFkvsz)}, {"J", AJelleg},
                   {"N", QString::fromUtf8(ANev)}});
  }

  // One entry, item group and event group around the line.
  int Line(const TLedgerLine &L, const zef::Variant &AGazdEsem = zef::Variant::Null())
  {
    // L.Year must be 0 or 1, since it indexes both arrays unchecked. For example {1, "311",
    // nullptr, 100, 100} books under Years[1] and Naplok[1] with T_FKVSZ '311' and K_FKVSZ NULL.
    // The four inserts run from parent to child because each row stores the key of the one before;
    // the key returned is that of the last.
    const int year = Years[L.Year];
    const int k = Insert("insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, TOROLT) "
                         "values (:ID, :C, :Y, :E, :N, :T)",
                         "GEN_KONYVELES_ID",
                         {{"C", FirmID}, {"Y", year}, {"E", int(L.Elorogzites)}, {"N", Naplok[L.Year]},
                          {"T", int(L.Torolt)}});
    const int c = Insert("insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, "
                         "FSZJELLEG, SZ_KELTE, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KEREKITES_HUF, KEREKITES_BASE, "
                         "KEREKITES_KONYVEL) values (:ID, :K, :T, 3, current_date, 1, :P, 0, 0, 2)",
                         "GEN_KONYVELESTETELCSOPORT_ID", {{"K", k}, {"T", TelephelyID}, {"P", L.Penznem}});
    const int g = Insert("insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID, "
                         "GAZDASAGIESEMENY_ID) values (:ID, :C, :G)",
                         "GEN_KTETELGAZDESEMCSOPORT_ID", {{"C", c}, {"G", AGazdEsem}});
    auto acc = [](const char *A) { return A ? zef::Variant(QString::fromLatin1(A)) : zef::Variant::Null(); };
    return Insert("insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, "
                  "OSSZEG_BASE, OSSZEG_KONYVEL) values (:ID, :G, :T, :K, :B, :KV)",
                  "GEN_KONYVELESTETEL_ID",
                  {{"G", g}, {"T", acc(L.T)}, {"K", acc(L.K)}, {"B", L.Base}, {"KV", L.Konyvel}});
  }
};

} // namespace registerstest
