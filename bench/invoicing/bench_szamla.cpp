// Invoices made and closed through the invoice data module without a window: a header,
// five typed lines and the closing (numbering, queue row) per invoice, in invoices per
// second.
#include "invoicing/dm_szamla.h"
#include "support/fbtestdatabase.h"

#include "common/firmconfig.h"
#include "registers/afa.h"
#include "shell/shellsql.h"
#include "zef/database/zefcontrollersqlstoreexecutor.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

int valueOf(zef::TzefDatabaseController &AC, const QString &ASQL)
{
  zef::TzefDataSetPtr ds = AC.ExecSQLResult(ASQL);
  return ds->IsEmpty() ? 0 : ds->Fields(0).AsInteger();
}

void CreateAndClose(benchmark::State &state)
{
  const int count = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    orvena::test::FbTestDatabase db;
    auto c = db.Connect();
    QFile demo(QStringLiteral(ORVENA_SOURCE_DIR_BUILT "/db/demo/030_demo_firm.sql"));
    if (!demo.open(QIODevice::ReadOnly)) {
      state.SkipWithError("no demo firm script");
      return;
    }
    c->ExecScriptSQL(QString::fromUtf8(demo.readAll()), nullptr, true);
    const int firm = valueOf(*c, QStringLiteral("select CEG_ID from CEGEK"));
    const int year = valueOf(*c, QStringLiteral("select BIZONYLAT_EV from CEGEK"));
    c->ExecSQL(QStringLiteral("update or insert into NYELVEK (NYELV_ID, MEGNEVEZES) values (1, 'Magyar') matching (NYELV_ID)"));
    c->ExecSQL(QStringLiteral("update or insert into FORMATUMOK (FORMATUM_ID, MEGNEVEZES, FORM) values (1, 'Normál', "
                              "'SZAMLA') matching (FORMATUM_ID)"));
    c->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, ADOSZAM) values (900, %1, 'Vevő Kft.', "
                              "'12345676-2-41')").arg(firm));
    c->ExecSQL(QStringLiteral("insert into PCIMEK (PCIM_ID, PARTNER_ID, IRSZAM, HELYSEG, UTCA) values (900, 900, '1011', "
                              "'Budapest', 'Fő')"));
    c->ExecSQL(QStringLiteral("insert into BIZONYLATSZAMOK (BIZONYLATSZAM_ID, CEG_ID, EV, BIZONYLATTIPUS_ID, KEZDOSORSZAM, "
                              "SORSZAM, SORSZAMHOSSZ, ELOTAG, UTOTAG, FOLYAMATOS, PLD, LEZARVA) values "
                              "(gen_id(GEN_BIZONYLATSZAM_ID, 1), %1, %2, 1, 1, 1, 6, 'B', '%EV%', 0, 1, 0)")
                   .arg(firm).arg(year));
    zef::TzefControllerSQLStoreExecutor executor(c.get());
    zef::TzefSQLCommonParams params;
    params.Parameters().Add(QStringLiteral("CURRENT_CEG_ID"), zef::Variant(firm));
    zef::TzefSQLGroupedStore store;
    store.SetDatabaseController(&executor);
    store.SetCommonParams(&params);
    store.LoadBuiltInStatements();
    SetShellSQLStore(&store);
    TFirmConfig &cfg = TFirmConfig::Instance();
    cfg.CurrentFirmID = firm;
    cfg.CurrentFirmYear = year;
    cfg.CurrentFirmCurrencyID = 1;
    cfg.CurrentTelephelyID = valueOf(*c, QStringLiteral("select TELEPHELY_ID from TELEPHELYEK"));
    cfg.CurrentTHKozpont = true;
    cfg.FDefaultFIZMOD_ID = 2;
    TAFA::CreateSzamlatipusAfakulcsok();
    Tdm_SZAMLA m(c.get());
    const zef::TDateTime today = zef::TDateTime::FromQDate(QDate(year, 6, 15));
    m.Today = [today] { return today; };
    m.Dialogs.Confirm = [](const QString &) { return true; };
    m.Dialogs.Message = [](const QString &) {};
    m.Open();
    state.ResumeTiming();
    for (int i = 0; i < count; ++i) {
      m.uds_Szamla()->Append();
      m.uds_Szamla()->FieldByName(QStringLiteral("PARTNER_ID")).SetAsInteger(900);
      m.PostSzamla(true, true);
      zef::TzefDataSet &t = *m.uds_TETELEK();
      for (int l = 1; l <= 5; ++l) {
        t.Append();
        t.FieldByName(QStringLiteral("MEGNEVEZES")).SetAsString(QStringLiteral("Tétel %1").arg(l));
        t.FieldByName(QStringLiteral("MENNYISEG")).SetAsCurrency(zef::Currency(l));
        t.FieldByName(QStringLiteral("FOGYAR")).SetAsCurrency(zef::Currency::FromRaw(1234500 + l));
        t.Post();
      }
      m.Commit();
      QString info, message;
      const TSzamlaCloseResult r = m.SzamlaLezar(info, message, nullptr);
      if (r != TSzamlaCloseResult::scrSuccess && r != TSzamlaCloseResult::scrSuccessWarning) {
        state.SkipWithError(message.toStdString().c_str());
        break;
      }
    }
    state.PauseTiming();
    SetShellSQLStore(nullptr);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(CreateAndClose)->Arg(2000)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
