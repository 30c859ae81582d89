// The partner list over 100 000 partners of the demo firm, each with its central address:
// the bare list query's fetch (first screen and all rows), the window opened to its first
// paint, and the incremental search on the name.
#include "support/benchfill.h"
#include "shell/datacommonfixture.h"

#include "registers/partners/dm_partner.h"
#include "registers/partners/frm_partnerek.h"
#include "registers/registersmodules.h"
#include "shell/shellsql.h"

#include "common/firmconfig.h"
#include "zef/database/zefcontrollersqlstoreexecutor.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridsearch.h"
#include "zef/ui/zefuidatasegment.h"

#include <QApplication>
#include <QStringList>
#include <QLineEdit>
#include <QTableView>
#include <benchmark/benchmark.h>

using zef::Variant;

namespace {

constexpr int kPartners = 100000;

struct PartnerFixture
{
  orvena::test::FbTestDatabase Db;
  std::unique_ptr<zef::TzefFirebirdController> Ctl = Db.Connect();
  zef::TzefControllerSQLStoreExecutor Executor{Ctl.get()};
  zef::TzefSQLCommonParams Params;
  zef::TzefSQLGroupedStore Store;
  PartnerFixture()
  {
    orvena::test::ApplyDemoFirm(*Ctl);
    zef::TzefDataSetPtr firm = Ctl->ExecSQLResult(QStringLiteral("select CEG_ID from CEGEK"));
    firm->First();
    const int firmID = firm->Fields(0).Value().AsInteger();
    Params.Parameters().Add(QStringLiteral("CURRENT_CEG_ID"), Variant(firmID));
    Store.SetDatabaseController(&Executor);
    Store.SetCommonParams(&Params);
    Store.LoadBuiltInStatements();
    SetShellSQLStore(&Store);
    TFirmConfig::Instance().CurrentFirmID = firmID;
    // The version and code triggers would run per row; the fill switches them off meanwhile
    // (the list reads neither).
    QStringList triggers;
    zef::TzefDataSetPtr t = Ctl->ExecSQLResult(QStringLiteral(
        "select trim(RDB$TRIGGER_NAME) from RDB$TRIGGERS where RDB$RELATION_NAME in ('PARTNEREK', 'PCIMEK') "
        "and coalesce(RDB$SYSTEM_FLAG, 0) = 0 and coalesce(RDB$TRIGGER_INACTIVE, 0) = 0"));
    for (t->First(); !t->Eof(); t->Next())
      triggers << t->Fields(0).AsString();
    for (const QString &name : triggers)
      Ctl->ExecSQL(QStringLiteral("alter trigger %1 inactive").arg(name));
    orvena::bench::FillRows(
        *Ctl, kPartners,
        QStringLiteral("p = gen_id(GEN_PARTNER_ID, 1); "
                       "insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, PARTNERKOD, PTYPE, JELLEG, TOROLT) values "
                       "(:p, %1, 'Partner ' || lpad(:i, 6, '0'), 'B' || lpad(:i, 6, '0'), 1, 3, 0); "
                       "insert into PCIMEK (PCIM_ID, CIMTIPUS_ID, PARTNER_ID, ORSZAG_ID, IRSZAM, HELYSEG, UTCA, HAZSZAM) "
                       "values (gen_id(GEN_PCIM_ID, 1), 4, :p, 14, '6720', 'Szeged', 'Kárász utca', mod(:i, 90) + 1);")
            .arg(firmID),
        QStringLiteral("declare p integer;"));
    for (const QString &name : triggers)
      Ctl->ExecSQL(QStringLiteral("alter trigger %1 active").arg(name));
    TRegistersModules::RegisterModules();
  }
};

PartnerFixture &Shared()
{
  static PartnerFixture f;
  return f;
}

// The list's own query without a window: every row through the list's data set, or the
// first screen only (the same statement asked for its first 40 rows, so no more rows
// than a screen's cross the connection).
void BareQueryFetch(benchmark::State &state)
{
  Shared();
  const bool all = state.range(0) == 1;
  const QString listSQL = Tdm_PARTNER(Shared().Ctl.get(), nullptr).uds_Partner()->SQL();
  for (auto _ : state) {
    int rows = 0;
    if (all) {
      Tdm_PARTNER dm(Shared().Ctl.get(), nullptr);
      dm.uds_Partner()->Open();
      for (dm.uds_Partner()->First(); !dm.uds_Partner()->Eof(); dm.uds_Partner()->Next())
        ++rows;
    } else {
      std::unique_ptr<zef::TzefDataSet> ds = Shared().Store.ExecSQLResult(
          QStringLiteral("select first 40 * from (%1)").arg(listSQL), true, {}, {});
      for (ds->First(); !ds->Eof(); ds->Next())
        ++rows;
    }
    benchmark::DoNotOptimize(rows);
  }
  state.SetLabel(all ? "all rows" : "first screen (40 rows)");
}

void OpenAndFirstPaint(benchmark::State &state)
{
  Shared();
  for (auto _ : state) {
    auto w = zef::ZefuiCreateForm<Tfrm_PARTNEREK>();
    w->resize(1200, 800);
    w->show();
    w->gr_DBCLIENT->View()->viewport()->repaint();
    QApplication::processEvents();
    benchmark::DoNotOptimize(w->gr_DBCLIENT->Model()->rowCount());
  }
}

// Typing a name into the search box one character at a time, each step repainted.
void IncrementalSearchOnName(benchmark::State &state)
{
  Shared();
  auto w = zef::ZefuiCreateForm<Tfrm_PARTNEREK>();
  w->resize(1200, 800);
  w->show();
  QApplication::processEvents();
  zef::TzefBarSearchEdit *search = w->dbs_DBCLIENT;
  // The name, whatever column the list opened on, narrowed by the server (not searched in
  // the rows already read).
  search->SearchProperties().SetSearchFieldName(QStringLiteral("NEV"));
  search->SearchProperties().SetLocalSearch(false);
  const QString typed = QStringLiteral("Partner 0777");
  for (auto _ : state) {
    search->ClearSearch();
    QApplication::processEvents();
    // Each keystroke narrows the list on the server and the first screen is drawn.
    for (int n = 1; n <= typed.size(); ++n) {
      search->SetText(typed.left(n));
      search->ExecuteSearch();
      w->gr_DBCLIENT->View()->viewport()->repaint();
      QApplication::processEvents();
    }
  }
  state.counters["rows"] = double(w->gr_DBCLIENT->Model()->rowCount());
}

BENCHMARK(BareQueryFetch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(OpenAndFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(IncrementalSearchOnName)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
