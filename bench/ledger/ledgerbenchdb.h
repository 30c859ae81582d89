#pragma once
// What every ledger benchmark starts from: a fresh database with the demo firm (and any
// other demo scripts a benchmark asks for), its firm, business year and site, journals
// added by type, and one such database per size kept for the whole run, since the
// benchmarks of one size share their set-up.
#include "support/fbtestdatabase.h"
#include "support/testsupport.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QFile>
#include <QStringList>
#include <map>
#include <memory>

namespace orvena::bench {

// The first column of the first row, 0 when there is none.
inline int ValueOf(zef::TzefDatabaseController &AC, const QString &ASQL)
{
  zef::TzefDataSetPtr ds = AC.ExecSQLResult(ASQL);
  return ds->IsEmpty() ? 0 : ds->Fields(0).AsInteger();
}

struct TLedgerBenchDb
{
  orvena::test::FbTestDatabase Db;
  std::unique_ptr<zef::TzefFirebirdController> C = Db.Connect();
  int Firm = 0, Year = 0, Telephely = 0;
  // Why the set-up failed (the benchmark skips with it); empty when it did not.
  QString Error;

  explicit TLedgerBenchDb(const QStringList &ADemoScripts = {QStringLiteral("030_demo_firm.sql")})
  {
    for (const QString &script : ADemoScripts) {
      QFile demo(orvena::test::sourceDir() + QStringLiteral("/db/demo/") + script);
      if (!demo.open(QIODevice::ReadOnly)) {
        Error = QStringLiteral("no demo script %1").arg(script);
        return;
      }
      C->ExecScriptSQL(QString::fromUtf8(demo.readAll()), nullptr, true);
    }
    Firm = ValueOf(*C, QStringLiteral("select CEG_ID from CEGEK"));
    Year = ValueOf(*C, QStringLiteral("select UZLETIEV_ID from UZLETIEVEK"));
    Telephely = ValueOf(*C, QStringLiteral("select TELEPHELY_ID from TELEPHELYEK"));
  }

  // A journal of the firm: its id.
  int AddNaplo(int AUzletievID, int ANaploTipus, const QString &AMegnevezes)
  {
    const int id = int(C->GetNextGeneratorValue(QStringLiteral("GEN_NAPLO_ID")));
    C->ExecSQL(QStringLiteral("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES) values "
                              "(:ID, :CEG, :EV, :TIPUS, :NEV)"),
               {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("EV"), QStringLiteral("TIPUS"),
                QStringLiteral("NEV")},
               {zef::Variant(id), zef::Variant(Firm), zef::Variant(AUzletievID), zef::Variant(ANaploTipus),
                zef::Variant(AMegnevezes)});
    return id;
  }
};

// The set-up of one size, made once for the run.
template <class T> T &Cached(int ASize)
{
  static std::map<int, std::unique_ptr<T>> made;
  std::unique_ptr<T> &one = made[ASize];
  if (!one)
    one = std::make_unique<T>(ASize);
  return *one;
}

} // namespace orvena::bench
