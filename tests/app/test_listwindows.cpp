// Every list window of the program on the demo database, driven as a user drives it: a
// row chosen by a click is the row "Módosít", a double click and "Töröl" act on.
#include "common/commonwindowtest.h"
#include "shell/datacommonfixture.h"
#include "shell/shellsql.h"
#include "support/modaldialogs.h"

#include "common/appconfig.h"
#include "common/firmconfig.h"
#include "invoicing/invoicingmodules.h"
#include "onlineinvoice/onlineinvoicemodules.h"
#include "registers/registersmodules.h"
#include "reports/reportsmodules.h"

#include "zef/database/zefcontrollersqlstoreexecutor.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zefui_frm_basedbclient.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/ui/zefuiexception.h"
#include "zef/ui/zefuimodules.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <iostream>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <memory>

using namespace zef;

namespace {

// The demo database: the schema, then every demo script in the order the program runs them.
class ListWindowsTest : public ::testing::Test
{
protected:
  orvena::test::FbTestDatabase Db;
  std::unique_ptr<TzefFirebirdController> Controller = Db.Connect();
  TzefControllerSQLStoreExecutor Executor{Controller.get()};
  TzefSQLCommonParams Params;
  TzefSQLGroupedStore Store;
  orvena::test::TestWindowConfig WindowConfig;
  int FirmID = 0;

  void SetUp() override
  {
    QStandardPaths::setTestModeEnabled(true);
    QDir demo(orvena::test::sourceDir() + QStringLiteral("/db/demo"));
    for (const QString &name : demo.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
      QFile f(demo.filePath(name));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
      Controller->ExecScriptSQL(QString::fromUtf8(f.readAll()), nullptr, true);
    }
    FirmID = Value("select first 1 CEG_ID from CEGEK order by CEG_ID").AsInteger();
    Params.Parameters().Add(QStringLiteral("CURRENT_CEG_ID"), Variant(FirmID));
    const Variant year = Value("select first 1 UZLETIEV_ID from UZLETIEVEK order by UZLETIEV_ID");
    Params.Parameters().Add(QStringLiteral("CURRENT_UZLETIEV_ID"), year.IsNull() ? Variant(0) : year);
    Store.SetDatabaseController(&Executor);
    Store.SetCommonParams(&Params);
    Store.LoadBuiltInStatements();
    SetShellSQLStore(&Store);
    SetShellCommonParam(QStringLiteral("CURRENT_CEG_ID"), Variant(FirmID));
    TFirmConfig &firm = TFirmConfig::Instance();
    firm.CurrentFirmID = FirmID;
    firm.CurrentFirmYear = Value("select BIZONYLAT_EV from CEGEK where CEG_ID = " + QString::number(FirmID)).AsInteger();
    firm.CurrentFirmCurrencyID = 1;
    firm.CurrentFirmMindenTermekcsoportID =
        Value("select TERMEKCSOPORT_ID from TERMEKCSOPORTOK where TERMEKCSOPORT_ID < 0 and NEMBESOROLT = 0").AsInteger();
    firm.CurrentFirmNemBesoroltTermekcsoportID =
        Value("select TERMEKCSOPORT_ID from TERMEKCSOPORTOK where TERMEKCSOPORT_ID < 0 and NEMBESOROLT = 1").AsInteger();
    TAppconfig::Instance().CurrentUserID = 1;
    TRegistersModules::RegisterModules();
    TReportsModules::RegisterModules();
    TInvoicingModules::Install();
    TOnlineInvoiceModules::Install();
  }
  void TearDown() override { SetShellSQLStore(nullptr); }

  Variant Value(const QString &ASQL)
  {
    TzefDataSetPtr ds = Controller->ExecSQLResult(ASQL);
    if (ds->IsEmpty())
      return Variant::Null();
    ds->First();
    return ds->Fields(0).Value();
  }
  bool MainIsOurs() const { return TZefDBControllers::Instance().MainController() == Controller.get(); }
};

// The menu-reachable module windows that are lists with an edit dialog.
QStringList ListWindowNames()
{
  QStringList names;
  TzefuiModules &modules = zefuiModules();
  for (int i = 0; i < modules.Count(); ++i)
    if (auto *info = dynamic_cast<TzefuiModuleInfo *>(modules.GetItem(i)); info && !info->ActionName.isEmpty())
      names << info->Name;
  return names;
}

QModelIndex CellOf(TzefGrid &AGrid, int ADataIndex)
{
  const int row = AGrid.Model()->RowOfDataIndex(ADataIndex);
  int col = 0;
  while (col < AGrid.Model()->columnCount() && AGrid.View()->isColumnHidden(col))
    ++col;
  return AGrid.Model()->index(row, col);
}

void ClickRow(TzefGrid &AGrid, int ADataIndex, bool ADouble = false)
{
  const QModelIndex cell = CellOf(AGrid, ADataIndex);
  AGrid.View()->scrollTo(cell);
  const QPoint at = AGrid.View()->visualRect(cell).center();
  if (ADouble) {
    // What the window system delivers: press, release, then the double click.
    QTest::mouseClick(AGrid.View()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(AGrid.View()->viewport(), Qt::LeftButton, {}, at);
  }
  else
    QTest::mouseClick(AGrid.View()->viewport(), Qt::LeftButton, {}, at);
}

// The bookmark of the record the edit dialog was opened on, read while it shows; 0 when
// no dialog came.
TBookmark OpenedRecord(TzefuiDataSegment &ASegment, const std::function<void()> &AOpen)
{
  TBookmark opened = 0;
  bool shown = false;
  QTimer answer; // lives only while the command runs, so it answers no later dialog
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible() || shown)
      return;
    shown = true;
    if (TzefDataSet *ds = ASegment.DataSet())
      opened = ds->GetBookmark();
    dialog->reject();
  });
  answer.start(5);
  AOpen();
  QElapsedTimer clock;
  clock.start();
  while (!shown && clock.elapsed() < 300)
    QApplication::processEvents();
  return opened;
}

TEST_F(ListWindowsTest, EveryListActsOnTheRowChosenByAClick)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  QStringList checked, tooShort;
  for (const QString &name : ListWindowNames()) {
    auto *info = dynamic_cast<TzefuiModuleInfo *>(zefuiModules().GetItemByName(name));
    std::unique_ptr<QWidget> window;
    try {
      window = info->ModuleClass.Create();
    } catch (const EzefuiRightException &) {
      continue; // opened only with a right the test user lacks
    } catch (const std::exception &e) {
      if (QString::fromUtf8(e.what()).contains(QStringLiteral("nincs jogosultsága")))
        continue; // the module's own right check
      ADD_FAILURE() << name.toStdString() << " does not open: " << e.what();
      continue;
    }
    auto *list = qobject_cast<Tzefui_frm_BASEDBCLIENT *>(window.get());
    TzefuiDataSegment *segment = list ? list->DBProperties()->ActiveDataSegment() : nullptr;
    if (!segment || segment->DialogClassName.isEmpty() || !segment->Grid() || !segment->Action_Edit ||
        !segment->DataSet())
      continue;
    window->resize(1100, 700);
    window->show();
    QApplication::processEvents();
    TzefDataSet *ds = segment->DataSet();
    TzefGrid &grid = *segment->Grid();
    if (!ds->Active() || ds->RecordCount() < 2 || grid.Model()->RowOfDataIndex(1) < 0) {
      tooShort << name;
      continue;
    }
    SCOPED_TRACE(name.toStdString());
    checked << name;
    const TBookmark second = ds->ViewBookmark(1);
    ClickRow(grid, 1);
    EXPECT_EQ(ds->GetBookmark(), second) << "the data set's record follows the click";
    if (!segment->Action_Edit->isEnabled())
      continue;
    EXPECT_EQ(OpenedRecord(*segment, [&] { segment->Action_Edit->trigger(); }), second) << "Módosít";
    ClickRow(grid, 0);
    EXPECT_EQ(ds->GetBookmark(), ds->ViewBookmark(0));
    EXPECT_EQ(OpenedRecord(*segment, [&] { ClickRow(grid, 1, true); }), second) << "double click";
    // "Új" opens the dialog on a new record.
    if (segment->Action_Insert && segment->Action_Insert->isEnabled()) {
      try {
        bool inserting = false;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] { inserting = inserting || ds->State() == TDataSetState::dsInsert; });
        probe.start(1);
        OpenedRecord(*segment, [&] { segment->Action_Insert->trigger(); });
        EXPECT_TRUE(inserting) << "the dialog shows a new record";
        EXPECT_EQ(ds->State(), TDataSetState::dsBrowse) << "cancelled";
      } catch (const std::exception &e) {
        ADD_FAILURE() << "Új: " << e.what();
      }
    }
    // A move of the data set moves the view's selection.
    ds->First();
    EXPECT_EQ(grid.FocusedDataIndex(), 0);
  }
  std::cout << "checked: " << checked.join(u' ').toStdString() << "\nfewer than two rows: "
            << tooShort.join(u' ').toStdString() << std::endl;
  // The registers a new user meets first are among the lists checked.
  EXPECT_TRUE(checked.contains(QStringLiteral("Tfrm_PARTNEREK"))) << checked.join(u' ').toStdString();
  EXPECT_TRUE(checked.contains(QStringLiteral("Tfrm_TERMEKEK"))) << checked.join(u' ').toStdString();
}

} // namespace

#include "registers/partners/partnervalidator.h"

namespace {

// What a first working day needs is in the demo database without any set-up.
TEST_F(ListWindowsTest, TheDemoFirmCarriesANormalDay)
{
  const QString ceg = QString::number(FirmID);
  auto count = [&](const QString &ASQL) { return Value(ASQL.arg(ceg)).AsInteger(); };
  EXPECT_EQ(count(QStringLiteral("select count(*) from RAKTARAK where CEG_ID = %1 and TOROLT = 0")), 1);
  EXPECT_EQ(count(QStringLiteral("select count(*) from PENZTARAK where CEG_ID = %1 and D_EFAULT = 1")), 1);
  EXPECT_GE(count(QStringLiteral("select count(*) from GAZDASAGIESEMENYEK e join UZLETIEVEK u on u.UZLETIEV_ID = "
                                 "e.UZLETIEV_ID where e.CEG_ID = %1 and e.NAPLOTIPUS_ID = 6 and u.LEZARVA = 0")),
            3);
  EXPECT_EQ(count(QStringLiteral("select count(*) from CEGBANKSZAMLAK where CEG_ID = %1 and D_EFAULT = 1")), 1);
  // Journals to post into: sales, purchases, a forint cash journal with its account, bank.
  EXPECT_EQ(count(QStringLiteral("select count(distinct n.NAPLOTIPUS_ID) from NAPLOK n join UZLETIEVEK u on "
                                 "u.UZLETIEV_ID = n.UZLETIEV_ID where n.CEG_ID = %1 and u.LEZARVA = 0 and "
                                 "n.NAPLOTIPUS_ID in (1, 2, 5, 6)")),
            4);
  EXPECT_EQ(count(QStringLiteral("select count(*) from NAPLOK where CEG_ID = %1 and NAPLOTIPUS_ID = 6 and "
                                 "(PENZNEM_ID <> 1 or FOKONYVISZAM is null)")),
            0);
  // The petty-cash posting takes the vouchers of a strict-accounting desk.
  EXPECT_EQ(count(QStringLiteral("select count(*) from PENZTARAK where CEG_ID = %1 and SZIGORU_SZAMADASU = 1")), 1);
  EXPECT_EQ(count(QStringLiteral("select count(*) from ORSZAGOK where EU = 1 and %1 = %1")), 27);
  EXPECT_GE(count(QStringLiteral("select count(*) from IRANYITOSZAMOK where HELYSEG = 'Budapest' and %1 = %1")), 150);
  EXPECT_EQ(count(QStringLiteral("select count(*) from IRANYITOSZAMOK where IRSZAM = '1051' and %1 = %1")), 1);
  // Every demo partner with a tax number passes the invoice's partner check (check digit, address).
  TzefDataSetPtr partners = Controller->ExecSQLResult(
      QStringLiteral("select p.NEV, p.ADOSZAM, p.JELLEG, c.IRSZAM, c.HELYSEG, c.UTCA, c.HAZSZAM, c.ORSZAG_ID "
                     "from PARTNEREK p join PCIMEK c on c.PARTNER_ID = p.PARTNER_ID and c.CIMTIPUS_ID = 4 "
                     "where p.CEG_ID = %1 and p.ADOSZAM is not null").arg(ceg));
  int checked = 0;
  for (partners->First(); !partners->Eof(); partners->Next()) {
    TPartnerValidator v;
    v.Adoszam = partners->Fields(1).AsString();
    v.Irsz = partners->Fields(3).AsString();
    v.Helyseg = partners->Fields(4).AsString();
    v.Utca = partners->Fields(5).AsString();
    v.Hazszam = partners->Fields(6).AsString();
    v.OrszagID = partners->Fields(7).Value();
    QString message;
    EXPECT_TRUE(v.Validate(partners->Fields(2).Value().AsInteger(), false, message, false))
        << partners->Fields(0).AsString().toStdString() << ": " << message.toStdString();
    ++checked;
  }
  EXPECT_GE(checked, 2);
}

} // namespace

#include "invoicing/pettycash/dm_penztarbizonylat.h"

namespace {

// "Nincs alapértelmezett pénztár! Létrehozza?" → "Igen" opens the cash-desk dialog on a new desk.
TEST_F(ListWindowsTest, YesToTheMissingCashDeskOpensANewDesk)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  Tdm_PENZTARBIZONYLAT vouchers(Controller.get());
  ASSERT_TRUE(bool(vouchers.CreatePenztar));
  QString dialogClass;
  bool inserting = false;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!d || !d->isVisible() || !dialogClass.isEmpty())
      return;
    dialogClass = QString::fromLatin1(d->metaObject()->className());
    if (TzefuiDataSegment *s = ZefuiDialogDataSegment(d))
      inserting = s->DataSet() && s->DataSet()->State() == TDataSetState::dsInsert;
    QTimer::singleShot(0, d, [d] { d->done(0); });
  });
  answer.start(5);
  EXPECT_FALSE(vouchers.CreatePenztar()); // cancelled: no desk
  EXPECT_EQ(dialogClass, QStringLiteral("Tfrm_PENZTARMOD"));
  EXPECT_TRUE(inserting);
}

} // namespace

#include "assets/befeszkmuvelet.h"
#include "assets/dm_befeszkeszkoz.h"

namespace {

// The demo asset is activated with a saved plan that is the calculator's own, so the
// browser's "Új művelet" takes an operation on it.
TEST_F(ListWindowsTest, TheDemoAssetIsActivatedWithThePlanTheCalculatorMakes)
{
  const int id = Value(QStringLiteral("select ID from BEFESZK_ESZKOZ where CEG_ID = %1").arg(FirmID)).AsInteger();
  ASSERT_GT(id, 0);
  EXPECT_FALSE(Value(QStringLiteral("select AKTIVALVA from BEFESZK_ESZKOZ where ID = %1").arg(id)).IsNull());
  // Per law: the activation, one plan operation with its four yearly items, none posted.
  EXPECT_EQ(Value(QStringLiteral("select count(*) from BEFESZK_ECS_MUVELET where BEFESZK_ESZKOZ_ID = %1 and "
                                 "BEFESZK_TRANZAKCIO_ID = 1 and MUVELET_PAR_ID is not null")
                      .arg(id))
                .AsInteger(),
            2);
  for (int law = 0; law < 2; ++law)
    EXPECT_EQ(Value(QStringLiteral("select count(*) from BEFESZK_ECS_TETEL t join BEFESZK_ECS_MUVELET m on m.ID = "
                                   "t.BEFESZK_ECS_MUVELET_ID where m.BEFESZK_ESZKOZ_ID = %1 and m.TORVENY = %2 and "
                                   "m.TERV = 1 and t.KONYVELVE = 0 and t.INAKTIVALO_MUVELET_ID is null")
                        .arg(id)
                        .arg(law))
                  .AsInteger(),
              4)
        << "law " << law;
  Tdm_BefeszkEszkoz m(Controller.get(), FirmID);
  m.OpenEszkoz(id);
  for (int law = 0; law < 2; ++law) {
    SCOPED_TRACE(law);
    const std::vector<TEcsTervSor> stored = m.GetTervDS(law);
    m.GenerateTerv(law);
    std::vector<TEcsTervSor> made;
    for (const TEcsTervSor &r : m.GetTervDS(law))
      if (r.RecState == 1)
        made.push_back(r);
    ASSERT_EQ(made.size(), stored.size());
    for (size_t i = 0; i < made.size(); ++i) {
      EXPECT_EQ(made[i].Datum, stored[i].Datum) << i;
      EXPECT_EQ(made[i].IdoszakKezdet, stored[i].IdoszakKezdet) << i;
      EXPECT_EQ(made[i].Osszeg.ToString().toStdString(), stored[i].Osszeg.ToString().toStdString()) << i;
    }
  }
  // The year's general journal is offered for the posting of its operations.
  const int ev = Value(QStringLiteral("select first 1 UZLETIEV_ID from UZLETIEVEK where CEG_ID = %1 order by KEZDETE desc")
                           .arg(FirmID))
                     .AsInteger();
  TzefDataSetPtr naplok = Controller->ExecSQLResult(ShellSQLStore().GetSQL(QStringLiteral("Feladas\\befeszkfeladas_naplok")),
                                                    {QStringLiteral("CEG_ID"), QStringLiteral("P_UZLETIEV_ID")},
                                                    {Variant(FirmID), Variant(ev)});
  EXPECT_EQ(naplok->RecordCount(), 1);
  // An extraordinary depreciation under both laws goes in, paired.
  Tdm_BefeszkEszkoz dm(Controller.get(), FirmID);
  dm.OpenEszkoz(id);
  TBefeszkNewMuveletLogic l(dm, ecsTorvenySZT);
  l.Error = [](const QString &AText) { ADD_FAILURE() << AText.toStdString(); };
  l.Warning = [](const QString &) {};
  l.Confirm = [](const QString &) { return true; };
  TBefeszkNewMuveletAdat a;
  a.Tranzakcio = ecrTervenFelul;
  a.Datum = Value(QStringLiteral("select AKTIVALVA from BEFESZK_ESZKOZ where ID = %1").arg(id)).AsDateTime().ToQDate().addMonths(3);
  a.Ertek = zef::Currency(100000);
  a.FutamIdo = 0;
  a.Megjegyzes = QStringLiteral("Sérülés");
  ASSERT_TRUE(l.Execute(a));
  EXPECT_GT(l.MuveletTAO, 0);
  EXPECT_GT(l.MuveletSZT, 0);
}

} // namespace
