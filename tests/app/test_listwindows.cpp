// Every list window of the program on the demo database, driven as a user drives it: a
// row chosen by a click is the row "Módosít", a double click and "Töröl" act on.
#include "registers/registerdbcontrols.h"
#include "common/commonwindowtest.h"
#include "shell/datacommonfixture.h"
#include "shell/shellsql.h"
#include "support/modaldialogs.h"
#include "zef/common/modalresults.h"

#include "common/appconfig.h"
#include "common/firmconfig.h"
#include "invoicing/invoicingmodules.h"
#include "onlineinvoice/onlineinvoicemodules.h"
#include "registers/registersmodules.h"
#include "reports/reportsmodules.h"
#include "assets/assetsmodules.h"
#include "bank/bankmodules.h"
#include "ledger/ledgermodules.h"
#include "ledger/openitemsmodules.h"
#include "stock/stockmodules.h"

#include "zef/database/zefblockreading.h"
#include "zef/database/zefcontrollersqlstoreexecutor.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/database/zefquery.h"
#include "zef/database/zefselectparser.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zefrequiredfields.h"
#include "zef/ui/zefui_frm_basedbdialog.h"
#include "shell/businessyear.h"
#include "shell/dm_main.h"
#include "zef/ui/zefui_frm_basedbclient.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/ui/zefuiexception.h"
#include "zef/ui/zefuimodules.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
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
TBookmark OpenedRecord(TzefuiDataSegment &ASegment, const std::function<void()> &AOpen,
                       const std::function<void(QDialog &)> &AInspect = {})
{
  TBookmark opened = 0;
  bool shown = false;
  QPointer<QDialog> inspected;
  QTimer answer; // lives only while the command runs, so it answers no later dialog
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible())
      return;
    if (shown) {
      // The dialog's own question on leaving an open document unsaved ("Valóban kilép
      // rögzítés nélkül?"): yes, nothing was changed.
      if (dialog != inspected)
        dialog->done(zef::mrYes);
      return;
    }
    shown = true;
    inspected = dialog;
    if (TzefDataSet *ds = ASegment.DataSet())
      opened = ds->GetBookmark();
    if (AInspect)
      AInspect(*dialog);
    // Queued: a question the dialog asks on leaving runs after this tick, so the timer
    // answers it too.
    QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
  });
  answer.start(5);
  AOpen();
  QElapsedTimer clock;
  clock.start();
  while (!shown && clock.elapsed() < 300)
    QApplication::processEvents();
  return opened;
}

// What the login sets for the lists' statements: the user's site (the demo firm's one),
// also as the shared parameter, and the firm's first business year, which the journals,
// the ledger entries and the known online-invoice items belong to.
struct TDemoLogin
{
  const int SavedSite = TFirmConfig::Instance().CurrentTelephelyID;
  TDemoLogin(TzefDatabaseController &ADb, int AFirmID, bool AYear = true)
  {
    TFirmConfig &firm = TFirmConfig::Instance();
    TzefDataSetPtr site = ADb.ExecSQLResult(
        QStringLiteral("select first 1 TELEPHELY_ID from TELEPHELYEK where CEG_ID = :CEG order by TELEPHELY_ID"),
        {QStringLiteral("CEG")}, {Variant(AFirmID)});
    if (!site->IsEmpty()) {
      site->First();
      firm.CurrentTelephelyID = site->Fields(0).AsInteger();
    }
    SetShellCommonParam(QStringLiteral("CURRENT_TELEPHELY_ID"), Variant(firm.CurrentTelephelyID));
    if (!AYear)
      return;
    TzefDataSetPtr year = ADb.ExecSQLResult(
        QStringLiteral("select first 1 UZLETIEV_ID, KEZDETE, VEGE, LEZARVA from UZLETIEVEK where CEG_ID = :CEG "
                       "order by UZLETIEV_ID"),
        {QStringLiteral("CEG")}, {Variant(AFirmID)});
    if (!year->IsEmpty()) {
      year->First();
      BusinessYear().SetBusinessYearData(year->Fields(0).AsInteger(), 1, year->Fields(1).AsDateTime(),
                                         year->Fields(2).AsDateTime(), year->Fields(3).AsInteger() != 0);
    }
  }
  ~TDemoLogin()
  {
    TFirmConfig::Instance().CurrentTelephelyID = SavedSite;
    BusinessYear().SetBusinessYearData(-1, 1, TDateTime(TBusinessYear::EmptyDate), TDateTime(TBusinessYear::EmptyDate), false);
  }
};

TEST_F(ListWindowsTest, EveryListActsOnTheRowChosenByAClick)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  // The user's site, as after a login: a voucher's desk and site lists offer the site's own.
  TDemoLogin site(*Controller, FirmID, false);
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
    // Every list of choices in the dialog shows the record's value where it has one.
    const auto choicesShowTheRecord = [](QDialog &ADialog) {
      for (TRegisterDBComboBox *cb : ADialog.findChildren<TRegisterDBComboBox *>()) {
        const Variant v = cb->DataBinding()->Value();
        if (!v.IsNull() && !v.IsEmpty() && !v.AsString().isEmpty()) {
          EXPECT_FALSE(cb->currentText().isEmpty())
              << ADialog.objectName().toStdString() << ": " << cb->objectName().toStdString() << " holds "
              << v.AsString().toStdString() << " but shows nothing";
        }
      }
    };
    if (ds->Active() && ds->RecordCount() == 1 && segment->Action_Edit->isEnabled()) {
      SCOPED_TRACE(name.toStdString());
      OpenedRecord(*segment, [&] { segment->Action_Edit->trigger(); }, choicesShowTheRecord);
    }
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
    EXPECT_EQ(OpenedRecord(*segment, [&] { segment->Action_Edit->trigger(); }, choicesShowTheRecord), second)
        << "Módosít";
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

// "Termék másolat készítése" copies the product chosen by a click, not the first row.
TEST_F(ListWindowsTest, TheProductCopyCopiesTheRowChosenByAClick)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  auto *info = dynamic_cast<TzefuiModuleInfo *>(zefuiModules().GetItemByName(QStringLiteral("Tfrm_TERMEKEK")));
  ASSERT_NE(info, nullptr);
  std::unique_ptr<QWidget> window = info->ModuleClass.Create();
  auto *list = qobject_cast<Tzefui_frm_BASEDBCLIENT *>(window.get());
  ASSERT_NE(list, nullptr);
  TzefuiDataSegment *segment = list->DBProperties()->ActiveDataSegment();
  ASSERT_TRUE(segment && segment->Grid() && segment->DataSet());
  auto *copy = window->findChild<QAction *>(QStringLiteral("a_T_InsertCopy"));
  ASSERT_NE(copy, nullptr);
  window->resize(1100, 700);
  window->show();
  QApplication::processEvents();
  TzefDataSet *ds = segment->DataSet();
  ASSERT_GE(ds->RecordCount(), 2);
  ds->First();
  const QString first = ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString();
  ClickRow(*segment->Grid(), 1);
  const QString chosen = ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString();
  ASSERT_NE(chosen, first);
  QString copied;
  bool inserting = false;
  OpenedRecord(*segment, [&] { copy->trigger(); }, [&](QDialog &) {
    inserting = ds->State() == TDataSetState::dsInsert;
    copied = ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString();
  });
  EXPECT_TRUE(inserting) << "the copy is a new record";
  EXPECT_EQ(copied, chosen);
  EXPECT_EQ(ds->State(), TDataSetState::dsBrowse) << "cancelled";
}

// What "Új" and a save through the dialog did in one list window.
struct TNewRecordRun
{
  bool DialogShown = false;
  bool Saved = false;         // the command's own answer
  QStringList Messages;       // every message shown, in order (an escaped error as the program shows it)
  QStringList EmptyRequired;  // required fields the dialog still had empty when saved
  QString Crash;              // an exception the program would show as a crash
};

// A minimal valid record of one list: the values typed into their editors (line editors;
// other editors get the value on their field; "sql:" takes the value a query gives, ":CEG"
// being the demo firm). Found: the saved row's field and its text, as the list shows the
// row selected; Stored: a count query that must give 1 on another connection. Refusal:
// instead of a save, this message is expected and nothing is stored.
struct TNewRecordRecipe
{
  const char *Module;
  std::vector<std::pair<const char *, QString>> Values;
  std::pair<const char *, QString> Found;
  QString Stored;
  QString Refusal = {};
  std::function<void()> Prepare = {};
};

void TypeInto(QWidget *AEditor, TzefField &AField, const QString &AValue, const std::function<Variant(QString)> &AQuery)
{
  if (AValue.startsWith(QLatin1String("sql:"))) {
    AField.SetValue(AQuery(AValue.mid(4)));
    return;
  }
  if (auto *line = qobject_cast<QLineEdit *>(AEditor); line && !line->isReadOnly() && line->isEnabled()) {
    line->setFocus();
    line->selectAll();
    for (const QChar c : AValue) {
      if (c.unicode() < 128) {
        QTest::keyClick(line, char(c.unicode()));
        continue;
      }
      // Accented letters come as text, as a keyboard layout sends them.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(line, &press);
      QApplication::sendEvent(line, &release);
    }
    // Leaving the editor writes what it holds (the numeric editors write only then).
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(line, &out);
    return;
  }
  AField.SetAsString(AValue);
}

// Presses "Új", fills the dialog by the recipe, saves with F10 and answers the questions
// with Yes (messages with OK). A dialog that stays open after the save is left with Esc.
TNewRecordRun SaveNewRecord(TzefuiDataSegment &ASegment, const TNewRecordRecipe &ARecipe,
                            const std::function<Variant(QString)> &AQuery)
{
  TNewRecordRun run;
  QPointer<QDialog> edit;
  int saves = 0;
  QElapsedTimer sinceSave;
  const std::function<void(QDialog *)> FillAndSave = [&](QDialog *d) {
    auto *db = qobject_cast<Tzefui_frm_BASEDBDIALOG *>(d);
    TzefDataSet *main = db ? db->DBProperties()->MainDataset() : nullptr;
    if (!main)
      return;
    for (const auto &[field, value] : ARecipe.Values) {
      // The editor of the main record's field, else of another data set of the dialog (an
      // address frame); a field no editor shows is set directly.
      const QString name = QString::fromLatin1(field);
      QWidget *editor = TzefRequiredFields::FindEditor(d, main, name);
      TzefField *target = editor ? main->FindField(name) : nullptr;
      for (TzefDataBinding *b : d->findChildren<TzefDataBinding *>())
        if (!target && b->DataSet() && b->DataField().compare(name, Qt::CaseInsensitive) == 0 && b->Field() &&
            !qobject_cast<QWidget *>(b->parent())->isHidden()) {
          editor = qobject_cast<QWidget *>(b->parent());
          target = b->Field();
        }
      if (!target)
        target = main->FindField(name);
      if (target)
        TypeInto(editor, *target, value, AQuery);
      else
        ADD_FAILURE() << "no field " << field;
    }
    for (int i = 0; i < main->FieldCount(); ++i) {
      TzefField &f = main->Fields(i);
      if (f.Required && !f.ReadOnly && f.IsDataField() && f.IsNull())
        run.EmptyRequired << f.FieldName();
    }
    saves = 1;
    sinceSave.start();
    QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_F10);
  };
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!d || !d->isVisible())
      return;
    if (auto *message = d->findChild<QLabel *>(QStringLiteral("Message")); message && d != edit) {
      if (d->property("answered").toBool())
        return;
      d->setProperty("answered", true);
      run.Messages << message->text();
      QPushButton *yes = d->findChild<QPushButton *>(QStringLiteral("Yes"));
      QPushButton *button = yes ? yes : d->findChild<QPushButton *>(QStringLiteral("OK"));
      QTimer::singleShot(0, d, [d, button] { button ? button->click() : d->done(1); });
      return;
    }
    if (d == edit && saves == 1 && sinceSave.elapsed() > 300) {
      // Refused: the dialog stayed open; it is left without saving.
      saves = 2;
      QTimer::singleShot(0, d, [d] { d->reject(); });
      return;
    }
    if (edit) {
      // A picker the typing opened (the places of a postcode): its first row is taken.
      if (d != edit && !d->property("answered").toBool()) {
        d->setProperty("answered", true);
        QTimer::singleShot(0, d, [d] { d->done(1); });
      }
      return;
    }
    edit = d;
    run.DialogShown = true;
    // Filled outside this timer, so that what the typing opens is answered by it.
    QTimer::singleShot(0, d, [&, d] { FillAndSave(d); });
  });
  answer.start(5);
  QTimer guard; // a list whose "Új" never comes back fails instead of hanging the run
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    run.Crash = QStringLiteral("the command did not end");
    while (auto *w = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
      w->done(0);
  });
  guard.start(15000);
  const TzefuiAfterDataSetEvent after = ASegment.OnAfterInsert;
  ASegment.OnAfterInsert = [&](TzefuiDataSegment *ASender, bool AModified) {
    run.Saved = AModified;
    if (after)
      after(ASender, AModified);
  };
  try {
    ASegment.Action_Insert->trigger();
  } catch (const std::exception &e) {
    // What the program's error filter does with an exception that leaves a command.
    const TExceptionFilterResult r = Tdm_MAIN::FilterException(e);
    if (r.Handled)
      run.Messages << r.Text;
    else
      run.Crash = QString::fromUtf8(e.what());
  }
  ASegment.OnAfterInsert = after;
  QApplication::processEvents();
  return run;
}

// Lists whose new record is a whole document with its own windows and closing rules (the
// smoke run writes those through their windows).
bool IsDocumentList(const QString &AName)
{
  static const QStringList documents = {QStringLiteral("Tfrm_SZAMLAK"), QStringLiteral("Tfrm_PROFORMASZAMLAK"),
                                        QStringLiteral("Tfrm_BEJOVOSZAMLAK"), QStringLiteral("Tfrm_PENZTARBIZONYLATOK"),
                                        QStringLiteral("Tfrm_KIEGYENLITES"), QStringLiteral("Tfrm_KIEGYENLITESBE")};
  return documents.contains(AName);
}

QString Count(const char *ATable, const char *AWhere)
{
  return QStringLiteral("select count(*) from %1 where %2").arg(QLatin1String(ATable), QString::fromUtf8(AWhere));
}

std::vector<TNewRecordRecipe> NewRecordRecipes(int AYearID)
{
  const QString site = QStringLiteral("sql:select first 1 TELEPHELY_ID from TELEPHELYEK where CEG_ID = :CEG");
  const auto noSite = [] { TFirmConfig::Instance().CurrentTelephelyID = 0; };
  const auto noYear = [] { BusinessYear().SetBusinessYearData(-1, 1, TDateTime(TBusinessYear::EmptyDate), TDateTime(TBusinessYear::EmptyDate), false); };
  const auto year = [AYearID] { BusinessYear().SetBusinessYearData(AYearID, 1, TDateTime(TBusinessYear::EmptyDate), TDateTime(TBusinessYear::EmptyDate), false); };
  return {
    {"Tfrm_PENZNEMEK", {{"DEVIZANEM", "XTS"}, {"PENZEGYSEG_NEVE", "Tesztpénz"}}, {"DEVIZANEM", "XTS"},
     Count("PENZNEMEK", "DEVIZANEM = 'XTS'")},
    {"Tfrm_CIMLETEK", {{"ERTEK", "777"}}, {"ERTEK", "777"}, Count("CIMLET", "ERTEK = 777")},
    {"Tfrm_AFAKULCSOK",
     {{"MEGNEVEZES", "Teszt 13%"}, {"SZAMLARA", "13%"}, {"KULCS", "13"},
      {"ORSZAG_ID", "sql:select ORSZAG_ID from ORSZAGOK where ORSZAG_KOD = 'AT'"}},
     {"MEGNEVEZES", "Teszt 13%"}, Count("AFAKULCSOK", "MEGNEVEZES = 'Teszt 13%'")},
    // The rate of the currency the first case made (the demo firm keeps forints only).
    {"Tfrm_ARFOLYAMOK",
     {{"PENZNEM_ID", "sql:select PENZNEM_ID from PENZNEMEK where DEVIZANEM = 'XTS'"},
      {"DATUM", "sql:select cast('2019-03-07' as date) from RDB$DATABASE"}, {"ARFOLYAM", "401"}},
     {"ARFOLYAM", "401,000000"}, Count("ARFOLYAMOK", "DATUM = '2019-03-07'")},
    {"Tfrm_CEG", {{"CEGNEV", "Teszt Második Kft."}, {"ADOSZAM", "23456787-2-41"}}, {"CEGNEV", "Teszt Második Kft."},
     Count("CEGEK", "CEGNEV = 'Teszt Második Kft.'")},
    {"Tfrm_JBALAPKAMAT", {{"DATUM", "2019.03.07."}, {"KAMAT", "13"}}, {"KAMAT", "13"},
     Count("JBANKIALAPKAMATOK", "DATUM = '2019-03-07'")},
    {"Tfrm_BANKSZAMLASZAMOK", {{"BANKSZAMLASZAM_GIRO", "1177301620000002"}, {"MEGNEVEZES", "Tesztszámla"}},
     {"MEGNEVEZES", "Tesztszámla"}, Count("CEGBANKSZAMLAK", "MEGNEVEZES = 'Tesztszámla'")},
    {"Tfrm_SZAMLATUKROK", {{"FOKONYVISZAMLA", "9999"}, {"MEGNEVEZES_HU", "Tesztszámla"}}, {"FOKONYVISZAMLA", "9999"},
     Count("SZAMLATUKROK", "FOKONYVISZAMLA = '9999'")},
    // A business event is stored with its posting lines; without one the dialog says so.
    {"Tfrm_GAZDASAGIESEMENYEK", {{"MEGNEVEZES", "Teszt esemény"}, {"NAPLOTIPUS_ID", "0"}, {"FSZJELLEG", "1"}}, {}, {},
     QStringLiteral("A bizonylat nem rögzíthető, mert legalább egy tételt rögzíteni kell benne!")},
    // A new partner is a company: its tax number is asked for by its caption.
    {"Tfrm_PARTNEREK", {{"NEV", "Teszt Adószám Nélkül Kft."}}, {}, Count("PARTNEREK", "NEV = 'Teszt Adószám Nélkül Kft.'"),
     QStringLiteral("A(z) \"Adószám\" mező megadása kötelező!")},
    {"Tfrm_PARTNEREK",
     {{"NEV", "Teszt Partner Kft."}, {"ADOSZAM", "13579131-2-42"}, {"IRSZAM", "1051"}, {"HELYSEG", "Budapest"},
      {"UTCA", "Nádor"}, {"HAZSZAM", "5"}}, {"NEV", "Teszt Partner Kft."},
     Count("PARTNEREK", "NEV = 'Teszt Partner Kft.'")},
    {"Tfrm_IRSZAMOK", {{"IRSZAM", "9999"}, {"HELYSEG", "Tesztfalva"}}, {"HELYSEG", "Tesztfalva"},
     Count("IRANYITOSZAMOK", "HELYSEG = 'Tesztfalva'")},
    {"Tfrm_KOZTERJELLEGEK", {{"MEGNEVEZES", "tesztsor"}}, {"MEGNEVEZES", "tesztsor"},
     Count("KOZTERJELLEGEK", "MEGNEVEZES = 'tesztsor'")},
    {"Tfrm_ORSZAGOK", {{"ORSZAG_KOD", "XT"}, {"MEGNEVEZES", "Tesztország"}, {"EU", "0"}}, {"MEGNEVEZES", "Tesztország"},
     Count("ORSZAGOK", "ORSZAG_KOD = 'XT'")},
    {"Tfrm_PARTNERTIPUSOK", {{"MEGNEVEZES", "Teszttípus"}}, {"MEGNEVEZES", "Teszttípus"},
     Count("PARTNERTIPUSOK", "MEGNEVEZES = 'Teszttípus'")},
    {"Tfrm_UZLETLANCOK", {{"MEGNEVEZES", "Tesztlánc"}}, {"MEGNEVEZES", "Tesztlánc"},
     Count("UZLETLANCOK", "MEGNEVEZES = 'Tesztlánc'")},
    // A journal needs the business year it belongs to.
    {"Tfrm_NAPLOK", {}, {}, {},
     QStringLiteral("Nincs kiválasztva üzleti év! Új napló rögzítése előtt válassza ki az üzleti évet."), noYear},
    {"Tfrm_NAPLOK", {{"NAPLOTIPUS_ID", "0"}, {"MEGNEVEZES", "Tesztnapló"}}, {"MEGNEVEZES", "Tesztnapló"},
     Count("NAPLOK", "MEGNEVEZES = 'Tesztnapló'"), {}, year},
    {"Tfrm_UZLETIEVEK", {{"MEGNEVEZES", "2027"}}, {"MEGNEVEZES", "2027"}, Count("UZLETIEVEK", "MEGNEVEZES = '2027'")},
    {"Tfrm_FIZETESIMODOK", {{"MEGNEVEZES", "Tesztfizetés"}, {"SZAMLARA", "Teszt"}}, {"MEGNEVEZES", "Tesztfizetés"},
     Count("FIZETESIMODOK", "MEGNEVEZES = 'Tesztfizetés'")},
    {"Tfrm_GYUJTOKODOK", {{"GYUJTOKOD", "T1"}, {"MEGNEVEZES", "Tesztkód"}}, {"GYUJTOKOD", "T1"},
     Count("GYUJTOKODOK", "GYUJTOKOD = 'T1'")},
    {"Tfrm_UGYLETEK", {{"UGYLETSZAM", "U-1"}, {"MEGNEVEZES", "Tesztügylet"}}, {"UGYLETSZAM", "U-1"},
     Count("UGYLETEK", "UGYLETSZAM = 'U-1'")},
    {"Tfrm_FOOTEREK", {{"MEGNEVEZES", "Tesztlábléc"}, {"FOOTER", "Köszönjük!"}}, {"MEGNEVEZES", "Tesztlábléc"},
     Count("FOOTEREK", "MEGNEVEZES = 'Tesztlábléc'")},
    {"Tfrm_MEGJEGYZESEK", {{"MEGNEVEZES", "Tesztmegjegyzés"}, {"MEGJEGYZES", "Szöveg"}}, {"MEGNEVEZES", "Tesztmegjegyzés"},
     Count("MEGJEGYZESEK", "MEGNEVEZES = 'Tesztmegjegyzés'")},
        // The article number is the firm's next one.
    {"Tfrm_TERMEKEK", {{"MEGNEVEZES", "Teszttermék"}}, {"MEGNEVEZES", "Teszttermék"},
     Count("TERMEKEK", "MEGNEVEZES = 'Teszttermék'")},
    {"Tfrm_MEEGYSEGEK",
     {{"MEGNEVEZES", "tesztegység"}, {"MEEGYS_ROVID", "te"}, {"MEEGYSEG_NAV_ID", "sql:select min(MEEGYSEG_NAV_ID) from MEEGYSEGEK_NAV"}},
     {"MEGNEVEZES", "tesztegység"}, Count("MEEGYSEGEK", "MEGNEVEZES = 'tesztegység'")},
    // Without a chosen site a new warehouse asks for one.
    {"Tfrm_RAKTARAK", {{"MEGNEVEZES", "Teszt Raktár Hely Nélkül"}}, {}, Count("RAKTARAK", "MEGNEVEZES = 'Teszt Raktár Hely Nélkül'"),
     QStringLiteral("A(z) \"Központ / Telephely\" mező megadása kötelező!"), noSite},
    {"Tfrm_RAKTARAK", {{"MEGNEVEZES", "Tesztraktár"}, {"TELEPHELY_ID", site}}, {"MEGNEVEZES", "Tesztraktár"},
     Count("RAKTARAK", "MEGNEVEZES = 'Tesztraktár'")},
    {"Tfrm_PARITASOK", {{"PARITAS_ID", "TST"}, {"MEGNEVEZES", "Teszt paritás"}, {"MEGNEVEZES_IDEGEN", "Test"}},
     {"PARITAS_ID", "TST"}, Count("PARITASOK", "PARITAS_ID = 'TST'")},
    {"Tfrm_KEDVEZMENYEK", {{"MEGNEVEZES", "Tesztkedvezmény"}, {"KEDVEZMENYSZAZ", "5"}}, {"MEGNEVEZES", "Tesztkedvezmény"},
     Count("KEDVEZMENYEK", "MEGNEVEZES = 'Tesztkedvezmény'")},
    {"Tfrm_AKCIO", {{"MEGNEVEZES", "Tesztakció"}, {"KEZDETE", "2026.01.01."}}, {"MEGNEVEZES", "Tesztakció"},
     Count("EGYEDIARAK", "MEGNEVEZES = 'Tesztakció'")},
    {"Tfrm_MAKCIO", {{"MEGNEVEZES", "Mennyiségi teszt"}, {"KEZDETE", "2026.01.01."}}, {"MEGNEVEZES", "Mennyiségi teszt"},
     Count("EGYEDIARAK", "MEGNEVEZES = 'Mennyiségi teszt'")},
    {"Tfrm_SZEMELYEK",
     {{"SZEMELYKOD", "T01"}, {"CSALADINEV", "Teszt"}, {"UTONEV1", "Elek"}, {"IRSZAM", "1051"}, {"HELYSEG", "Budapest"},
      {"UTCA", "Nádor"}}, {"SZEMELYKOD", "T01"}, Count("SZEMELYEK", "SZEMELYKOD = 'T01'")},
    {"Tfrm_SZEMELYEK_OLD", {{"SZEMELYKOD", "T02"}, {"CSALADINEV", "Teszt"}, {"UTONEV1", "Elek"}}, {"SZEMELYKOD", "T02"},
     Count("SZEMELYEK_OLD", "SZEMELYKOD = 'T02'")},
    {"Tfrm_EtikettSablon", {{"MEGNEVEZES", "Tesztcímke"}}, {"MEGNEVEZES", "Tesztcímke"},
     Count("ETIKETT_SABLON", "MEGNEVEZES = 'Tesztcímke'")},
    {"Tfrm_PARTNERTERMEK",
     {{"PARTNER_ID", "sql:select min(PARTNER_ID) from PARTNEREK where CEG_ID = :CEG"},
      {"TERMEK_ID", "sql:select min(TERMEK_ID) from TERMEKEK where CEG_ID = :CEG"}, {"MEGNEVEZES", "Partner saját neve"}},
     {"MEGNEVEZES", "Partner saját neve"}, Count("P_TERMEKEK", "MEGNEVEZES = 'Partner saját neve'")},
    // A cash desk needs its site.
    {"Tfrm_PENZTARAK", {{"PENZTARKOD", "X"}, {"MEGNEVEZES", "Hely nélküli pénztár"}}, {},
     Count("PENZTARAK", "MEGNEVEZES = 'Hely nélküli pénztár'"), QStringLiteral("A(z) \"Telephely\" mező megadása kötelező!"),
     noSite},
    {"Tfrm_PENZTARAK", {{"TELEPHELY_ID", site}, {"PENZTARKOD", "T"}, {"MEGNEVEZES", "Tesztpénztár"}},
     {"MEGNEVEZES", "Tesztpénztár"}, Count("PENZTARAK", "MEGNEVEZES = 'Tesztpénztár'")},
    {"Tfrm_NoiTetelek", {{"SZOVEG", "Teszt séma"}, {"NETTO", "5111"}}, {"NETTO", "5111"},
     Count("NOI_KNOWNITEMS", "NETTO = '5111'")},
  };
}

TEST_F(ListWindowsTest, EveryListSavesANewRecordAndShowsItSelected)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  std::unique_ptr<TzefFirebirdController> other = Db.Connect(); // sees only what was committed
  const auto stored = [&](const QString &ASQL) {
    TzefDataSetPtr ds = other->ExecSQLResult(QString(ASQL).replace(QStringLiteral(":CEG"), QString::number(FirmID)));
    ds->First();
    const int n = ds->Fields(0).AsInteger();
    return n;
  };
  const auto query = [this](const QString &ASQL) { return Value(QString(ASQL).replace(QStringLiteral(":CEG"), QString::number(FirmID))); };
  const int year = Value("select first 1 UZLETIEV_ID from UZLETIEVEK where CEG_ID = " + QString::number(FirmID)).AsInteger();
  const std::vector<TNewRecordRecipe> recipes = NewRecordRecipes(year);
  QStringList lists, covered;
  for (const QString &name : ListWindowNames()) {
    if (IsDocumentList(name))
      continue;
    auto *info = dynamic_cast<TzefuiModuleInfo *>(zefuiModules().GetItemByName(name));
    std::unique_ptr<QWidget> probe;
    try {
      probe = info->ModuleClass.Create();
    } catch (const std::exception &) {
      continue; // the right checks, as above
    }
    auto *list = qobject_cast<Tzefui_frm_BASEDBCLIENT *>(probe.get());
    TzefuiDataSegment *segment = list ? list->DBProperties()->ActiveDataSegment() : nullptr;
    if (segment && !segment->DialogClassName.isEmpty() && segment->Grid() && segment->DataSet() && segment->Action_Insert)
      lists << name;
  }
  for (const TNewRecordRecipe &recipe : recipes) {
    const QString name = QString::fromLatin1(recipe.Module);
    SCOPED_TRACE(name.toStdString() + (recipe.Refusal.isEmpty() ? "" : " (refused)"));
    ASSERT_TRUE(lists.contains(name)) << "not a list with an edit dialog";
    covered << name;
    const int firmSite = TFirmConfig::Instance().CurrentTelephelyID;
    TFirmConfig::Instance().CurrentTelephelyID = Value("select first 1 TELEPHELY_ID from TELEPHELYEK where CEG_ID = " + QString::number(FirmID)).AsInteger();
    BusinessYear().SetBusinessYearData(year, 1, TDateTime(TBusinessYear::EmptyDate), TDateTime(TBusinessYear::EmptyDate), false);
    if (recipe.Prepare)
      recipe.Prepare();
    auto *info = dynamic_cast<TzefuiModuleInfo *>(zefuiModules().GetItemByName(name));
    std::unique_ptr<QWidget> window = info->ModuleClass.Create();
    auto *list = qobject_cast<Tzefui_frm_BASEDBCLIENT *>(window.get());
    TzefuiDataSegment *segment = list->DBProperties()->ActiveDataSegment();
    window->resize(1100, 700);
    window->show();
    QApplication::processEvents();
    ASSERT_TRUE(segment->Action_Insert->isEnabled());
    const TNewRecordRun run = SaveNewRecord(*segment, recipe, query);
    TFirmConfig::Instance().CurrentTelephelyID = firmSite;
    const std::string messages = run.Messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(run.Crash.isEmpty()) << run.Crash.toStdString();
    TzefDataSet *ds = segment->DataSet();
    EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
    if (!recipe.Refusal.isEmpty()) {
      EXPECT_TRUE(run.Messages.contains(recipe.Refusal)) << messages;
      EXPECT_FALSE(run.Saved);
      if (!recipe.Stored.isEmpty()) {
        EXPECT_EQ(stored(recipe.Stored), 0) << "a refused record is not stored";
      }
      continue;
    }
    EXPECT_TRUE(run.DialogShown);
    EXPECT_TRUE(run.EmptyRequired.isEmpty()) << run.EmptyRequired.join(u' ').toStdString();
    EXPECT_TRUE(run.Saved) << messages;
    EXPECT_EQ(stored(recipe.Stored), 1) << messages;
    // The saved row is the list's current record and the grid's selected row.
    const QString field = QString::fromLatin1(recipe.Found.first);
    if (!ds->FindField(field)) {
      ADD_FAILURE() << "no field " << recipe.Found.first;
      continue;
    }
    EXPECT_EQ(ds->FieldByName(field).AsString().trimmed().toStdString(), recipe.Found.second.toStdString()) << messages;
    TzefGrid &grid = *segment->Grid();
    EXPECT_GE(grid.FocusedDataIndex(), 0) << "nothing selected";
    if (grid.FocusedDataIndex() >= 0) {
      EXPECT_EQ(ds->ViewBookmark(grid.FocusedDataIndex()), ds->GetBookmark()) << "the selection is the saved row";
    }
  }
  BusinessYear().SetBusinessYearData(-1, 1, TDateTime(TBusinessYear::EmptyDate), TDateTime(TBusinessYear::EmptyDate), false);
  // Every list the menu reaches is in the table.
  for (const QString &name : lists)
    EXPECT_TRUE(covered.contains(name)) << name.toStdString() << " has no new-record case";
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

// Adds ACount rows to a table of the demo database: a copy of its first row where it has
// one, else a row made from its columns (a reference takes the first row of the table it
// names, a required column the plain value of its type). The key takes the next number,
// and a unique text or number is made distinct. False when the database refuses the rows
// (a check, a trigger, a reference with nothing to name).
bool AddRows(TzefDatabaseController &ADb, const QString &ATable, int ACount, const QHash<QString, QString> &AFixed = {},
             const QHash<QString, Variant> &AFixedValues = {}, int ADepth = 0)
{
  auto value = [&ADb](const QString &ASQL, const QStringList &ANames = {}, const QList<Variant> &AValues = {}) {
    TzefDataSetPtr ds = ADb.ExecSQLResult(ASQL, ANames, AValues);
    if (ds->IsEmpty())
      return Variant::Null();
    ds->First();
    return ds->Fields(0).Value();
  };
  struct Column
  {
    QString Name;
    int Type = 0, Length = 0;
    bool Required = false, HasDefault = false, Identity = false, Key = false, Unique = false;
    bool LastOfUnique = false; // the last column of a unique index: a reference there takes a row not yet named
    QString RefTable, RefColumn, Allowed;
  };
  // A view takes its rows through the table of its FROM.
  const Variant view = value(QStringLiteral("select RDB$VIEW_SOURCE from RDB$RELATIONS where RDB$RELATION_NAME = :T and "
                                            "RDB$VIEW_BLR is not null"),
                             {QStringLiteral("T")}, {Variant(ATable)});
  if (!view.IsNull()) {
    TZefSelectParser parser;
    parser.SetSQL(view.AsString());
    const QString base = parser.MainTableName().toUpper().remove(u'"');
    return ADepth < 2 && !base.isEmpty() && base != ATable && AddRows(ADb, base, ACount, AFixed, AFixedValues, ADepth + 1);
  }
  QList<Column> columns;
  TzefDataSetPtr meta = ADb.ExecSQLResult(
      QStringLiteral("select trim(rf.RDB$FIELD_NAME) N, f.RDB$FIELD_TYPE T, coalesce(f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH) L, "
                     "coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) R, iif(rf.RDB$DEFAULT_SOURCE is null and "
                     "f.RDB$DEFAULT_SOURCE is null, 0, 1) D, iif(rf.RDB$IDENTITY_TYPE is null, 0, 1) I, f.RDB$VALIDATION_SOURCE V "
                     "from RDB$RELATION_FIELDS rf "
                     "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE where rf.RDB$RELATION_NAME = :T and "
                     "f.RDB$COMPUTED_BLR is null order by rf.RDB$FIELD_POSITION"),
      {QStringLiteral("T")}, {Variant(ATable)});
  for (meta->First(); !meta->Eof(); meta->Next()) {
    Column c;
    c.Name = meta->Fields(0).AsString();
    c.Type = meta->Fields(1).AsInteger();
    c.Length = meta->Fields(2).AsInteger();
    c.Required = meta->Fields(3).AsInteger() != 0;
    c.HasDefault = meta->Fields(4).AsInteger() != 0;
    c.Identity = meta->Fields(5).AsInteger() != 0;
    c.Allowed = meta->Fields(6).AsString();
    columns << c;
  }
  // The first value a check of the table or of a column's domain allows ("X in ('B', 'K')").
  QString checks;
  TzefDataSetPtr chk = ADb.ExecSQLResult(
      QStringLiteral("select t.RDB$TRIGGER_SOURCE S from RDB$RELATION_CONSTRAINTS rc join RDB$CHECK_CONSTRAINTS cc on "
                     "cc.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME join RDB$TRIGGERS t on t.RDB$TRIGGER_NAME = "
                     "cc.RDB$TRIGGER_NAME where rc.RDB$RELATION_NAME = :T and rc.RDB$CONSTRAINT_TYPE = 'CHECK'"),
      {QStringLiteral("T")}, {Variant(ATable)});
  for (chk->First(); !chk->Eof(); chk->Next())
    checks += chk->Fields(0).AsString() + u'\n';
  for (Column &c : columns) {
    const QString pattern = QStringLiteral("\\b(%1|VALUE)\\s+(?:in\\s*\\(|between)\\s*('[^']*'|-?[0-9]+)");
    QRegularExpression re(pattern.arg(c.Name), QRegularExpression::CaseInsensitiveOption);
    for (const QString &source : {c.Allowed, checks}) {
      const QRegularExpressionMatch m = re.match(source);
      if (m.hasMatch() && (source == checks ? m.captured(1).compare(c.Name, Qt::CaseInsensitive) == 0 : true)) {
        c.Allowed = m.captured(2);
        break;
      }
      c.Allowed.clear();
    }
  }
  if (columns.isEmpty())
    return false;
  auto column = [&columns](const QString &AName) -> Column * {
    for (Column &c : columns)
      if (c.Name == AName)
        return &c;
    return nullptr;
  };
  TzefDataSetPtr keys = ADb.ExecSQLResult(
      QStringLiteral("select trim(rc.RDB$CONSTRAINT_TYPE) K, trim(s.RDB$FIELD_NAME) C, trim(refrc.RDB$RELATION_NAME) RT, "
                     "trim(refs.RDB$FIELD_NAME) RC from RDB$RELATION_CONSTRAINTS rc join RDB$INDEX_SEGMENTS s on "
                     "s.RDB$INDEX_NAME = rc.RDB$INDEX_NAME left join RDB$REF_CONSTRAINTS r on r.RDB$CONSTRAINT_NAME = "
                     "rc.RDB$CONSTRAINT_NAME left join RDB$RELATION_CONSTRAINTS refrc on refrc.RDB$CONSTRAINT_NAME = "
                     "r.RDB$CONST_NAME_UQ left join RDB$INDEX_SEGMENTS refs on refs.RDB$INDEX_NAME = refrc.RDB$INDEX_NAME "
                     "and refs.RDB$FIELD_POSITION = s.RDB$FIELD_POSITION where rc.RDB$RELATION_NAME = :T "
                     "union all select 'UNIQUE', trim(s.RDB$FIELD_NAME), null, null from RDB$INDICES i join "
                     "RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = i.RDB$INDEX_NAME where i.RDB$RELATION_NAME = :T and "
                     "i.RDB$UNIQUE_FLAG = 1"),
      {QStringLiteral("T")}, {Variant(ATable)});
  for (keys->First(); !keys->Eof(); keys->Next()) {
    Column *c = column(keys->Fields(1).AsString());
    if (!c)
      continue;
    const QString kind = keys->Fields(0).AsString();
    if (kind == QStringLiteral("PRIMARY KEY"))
      c->Key = true;
    else if (kind == QStringLiteral("UNIQUE"))
      c->Unique = true;
    else if (kind == QStringLiteral("FOREIGN KEY") && !keys->Fields(2).IsNull()) {
      c->RefTable = keys->Fields(2).AsString();
      c->RefColumn = keys->Fields(3).AsString();
    }
  }
  TzefDataSetPtr lastOfUnique = ADb.ExecSQLResult(
      QStringLiteral("select trim(s.RDB$FIELD_NAME) from RDB$INDICES i join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = "
                     "i.RDB$INDEX_NAME where i.RDB$RELATION_NAME = :T and i.RDB$UNIQUE_FLAG = 1 and "
                     "s.RDB$FIELD_POSITION = i.RDB$SEGMENT_COUNT - 1"),
      {QStringLiteral("T")}, {Variant(ATable)});
  for (lastOfUnique->First(); !lastOfUnique->Eof(); lastOfUnique->Next())
    if (Column *c = column(lastOfUnique->Fields(0).AsString()))
      c->LastOfUnique = true;
  QStringList names;
  for (const Column &c : columns)
    names << c.Name;
  TzefDataSetPtr first = ADb.ExecSQLResult(QStringLiteral("select first 1 %1 from %2").arg(names.join(u','), ATable));
  const bool copy = !first->IsEmpty();
  if (copy)
    first->First();
  // The first row of the table a unique reference names that no row names yet (null: none).
  auto unnamed = [&value, &ATable](const Column &AColumn) {
    if (!AColumn.LastOfUnique || AColumn.RefTable.isEmpty())
      return Variant::Null();
    return value(QStringLiteral("select min(%1) from %2 where %1 not in (select %3 from %4 where %3 is not null)")
                     .arg(AColumn.RefColumn, AColumn.RefTable, AColumn.Name, ATable));
  };
  auto isText = [](int AType) { return AType == 14 || AType == 37; };
  auto isNumber = [](int AType) { return AType == 7 || AType == 8 || AType == 16; };
  for (int k = 1; k <= ACount; ++k) {
    QStringList cols, exprs, params;
    QList<Variant> values;
    for (int i = 0; i < columns.size(); ++i) {
      const Column &c = columns[i];
      if (c.Identity)
        continue;
      const bool distinct = (c.Key || c.Unique) && c.RefTable.isEmpty();
      Variant v = copy ? first->Fields(i).Value() : Variant::Null();
      QString expr;
      if (AFixed.contains(c.Name)) {
        expr = AFixed.value(c.Name);
      } else if (AFixedValues.contains(c.Name)) {
        v = AFixedValues.value(c.Name);
      } else if (copy && c.Name == QStringLiteral("LEZARVA")) {
        v = Variant(0); // a new document is written open, whatever the copied one is
      } else if (copy && column(QStringLiteral("LEZARVA")) &&
                 (c.Name == QStringLiteral("SORSZAM") || c.Name == QStringLiteral("SZALLITOSZAM"))) {
        continue; // and without the number its closing gave the copied one
      } else if (distinct && isNumber(c.Type)) {
        v = Variant(int64_t(value(QStringLiteral("select coalesce(max(%1), 0) + 1 from %2").arg(c.Name, ATable)).AsInteger()));
      } else if (distinct && isText(c.Type)) {
        static int serial = 0;
        v = Variant((QString::number(++serial, 36) + (v.IsNull() ? QString() : v.AsString())).left(qMax(1, c.Length)));
      } else if (distinct && (c.Type == 12 || c.Type == 35)) {
        expr = v.IsNull() ? QStringLiteral("current_date + %1").arg(k) : QStringLiteral(":P%1 + %2").arg(i).arg(k);
        if (!v.IsNull()) {
          params << QStringLiteral("P%1").arg(i);
          values << v;
        }
      } else if (const Variant unused = unnamed(c); !unused.IsNull()) {
        v = unused; // a copy would repeat the unique pair ("PARTNER_ID, TERMEK_ID")
      } else if (v.IsNull() && !c.RefTable.isEmpty()) {
        v = value(QStringLiteral("select min(%1) from %2").arg(c.RefColumn, c.RefTable));
        if (v.IsNull() && ADepth < 2 && c.RefTable != ATable && AddRows(ADb, c.RefTable, 1, {}, {}, ADepth + 1))
          v = value(QStringLiteral("select min(%1) from %2").arg(c.RefColumn, c.RefTable));
      } else if (v.IsNull() && c.Required && !c.Allowed.isEmpty()) {
        expr = c.Allowed;
      } else if (v.IsNull() && c.Required && !c.HasDefault) {
        if (isText(c.Type))
          v = Variant(QStringLiteral("1"));
        else if (c.Type == 12)
          expr = QStringLiteral("current_date");
        else if (c.Type == 13)
          expr = QStringLiteral("current_time");
        else if (c.Type == 35)
          expr = QStringLiteral("current_timestamp");
        else if (c.Type == 23)
          expr = QStringLiteral("false");
        else if (c.Type != 261)
          expr = QStringLiteral("0");
      }
      if (expr.isEmpty() && v.IsNull())
        continue; // its default, or null
      cols << c.Name;
      if (!expr.isEmpty()) {
        exprs << expr;
      } else {
        const QString p = QStringLiteral("P%1").arg(i);
        exprs << u':' + p;
        params << p;
        values << v;
      }
    }
    try {
      ADb.ExecSQL(QStringLiteral("insert into %1 (%2) values (%3)").arg(ATable, cols.join(u','), exprs.join(u',')), params,
                  values);
    } catch (const std::exception &e) {
      std::cout << ATable.toStdString() << ": " << e.what() << std::endl;
      return false;
    }
  }
  return true;
}

// Every menu list of the program, with all its modules as the program installs them and a
// first block of one row: a list that holds more opens on its first block and reads the
// rest behind it; none reads every row as it opens (a designed sort the statement does not
// give, a handler that counts the rows, a data module that opens the set itself).
// How a menu list window opened: whether its data set was still reading right after the
// window was made, and how many rows it held once read to the end.
struct TListOpening
{
  QString Name;
  QString MainTable;
  QHash<QString, QString> Fixed; // column -> the literal the list's condition asks for
  QHash<QString, Variant> FixedValues; // column -> the parameter value its condition binds
  bool Pending = false;
  int Rows = 0;
  QStringList Values; // each row's values, in the list's order
};

// Opens every menu list window with a grid, with all modules as the program installs them.
std::vector<TListOpening> OpenEveryList()
{
  std::vector<TListOpening> result;
  for (const QString &name : ListWindowNames()) {
    auto *info = dynamic_cast<TzefuiModuleInfo *>(zefuiModules().GetItemByName(name));
    std::unique_ptr<QWidget> window;
    try {
      window = info->ModuleClass.Create();
    } catch (const std::exception &) {
      continue; // a right the test user lacks, or a module that needs what the demo lacks
    }
    auto *list = qobject_cast<Tzefui_frm_BASEDBCLIENT *>(window.get());
    TzefuiDataSegment *segment = list ? list->DBProperties()->ActiveDataSegment() : nullptr;
    if (!segment || !segment->Grid() || !segment->DataSet() || !segment->DataSet()->Active())
      continue;
    TzefDataSet *ds = segment->DataSet();
    TListOpening o;
    o.Name = name;
    if (auto *q = dynamic_cast<TzefQuery *>(ds)) {
      TZefSelectParser parser;
      parser.SetSQL(q->SQL());
      o.MainTable = parser.MainTableName().toUpper().remove(u'"');
      // The values the list's own condition fixes ("S.IRANY = -1", "K.KONYVELESDATUMA =
      // current_date"), for rows it is to show.
      static const QRegularExpression fixedValue(
          QStringLiteral("\\b\\w+\\.(\\w+)\\s*=\\s*(-?[0-9]+|'[^']*'|current_date)(?![\\w.])"),
          QRegularExpression::CaseInsensitiveOption);
      const QString where = parser.ClauseWhere();
      for (auto m = fixedValue.globalMatch(where); m.hasNext();) {
        const QRegularExpressionMatch v = m.next();
        o.Fixed.insert(v.captured(1).toUpper(), v.captured(2));
      }
      // And the values it binds to a column of its own table ("L.CEG_ID = :CURRENT_CEG_ID").
      static const QRegularExpression boundValue(QStringLiteral("\\b(\\w+)\\.(\\w+)\\s*=\\s*:(\\w+)\\b"));
      const QString alias = parser.MainAlias().isEmpty() ? parser.MainTableName() : parser.MainAlias();
      for (auto m = boundValue.globalMatch(where); m.hasNext();) {
        const QRegularExpressionMatch v = m.next();
        if (v.captured(1).compare(alias, Qt::CaseInsensitive) != 0 || !q->HasParam(v.captured(3)))
          continue;
        const Variant value = q->ParamValue(v.captured(3));
        if (!value.IsNull() && !value.IsEmpty())
          o.FixedValues.insert(v.captured(2).toUpper(), value);
      }
    }
    o.Pending = ds->FetchPending();
    ds->FetchAll();
    o.Rows = ds->RecordCount();
    for (ds->First(); !ds->Eof(); ds->Next()) {
      QStringList row;
      for (int i = 0; i < ds->FieldCount(); ++i)
        row << ds->Fields(i).AsString();
      o.Values << row.join(u'|');
    }
    result.push_back(o);
  }
  return result;
}

// Every module installed as the program does, and data sets made with a first block of one row.
struct TEveryListOnOneRowBlocks
{
  const int SavedBlock = DefaultFirstBlockRows();
  TEveryListOnOneRowBlocks()
  {
    TLedgerModules::Install();
    TOpenItemsModules::Install();
    TBankModules::Install();
    TAssetsModules::Install();
    TStockModules::Install();
    DefaultFirstBlockRows() = 1;
  }
  ~TEveryListOnOneRowBlocks() { DefaultFirstBlockRows() = SavedBlock; }
};

// The lists that read in blocks, the ones that read every row at open, and the ones with
// fewer than two rows (nothing to tell).
struct TListKinds
{
  QStringList InBlocks, ReadWhole, TooShort;
  void Add(const TListOpening &AList)
  {
    if (AList.Rows < 2)
      TooShort << AList.Name;
    else if (AList.Pending)
      InBlocks << AList.Name;
    else
      ReadWhole << AList.Name;
  }
};


TEST_F(ListWindowsTest, EveryListOpensOnItsFirstBlockAndReadsTheRestBehindIt)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  TEveryListOnOneRowBlocks blocks;
  TDemoLogin login(*Controller, FirmID);
  ASSERT_GT(BusinessYear().ID(), 0);
  TListKinds kinds;
  for (const TListOpening &o : OpenEveryList())
    kinds.Add(o);
  const QStringList &inBlocks = kinds.InBlocks, &readWhole = kinds.ReadWhole, &tooShort = kinds.TooShort;
  std::cout << "in blocks: " << inBlocks.join(u' ').toStdString() << "\nfewer than two rows: "
            << tooShort.join(u' ').toStdString() << std::endl;
  // Four small registers read everything by design: the VAT keys are grouped by country,
  // the units, the business events and the year's journals sorted by their name (a text,
  // sorted by the Hungarian collator here).
  EXPECT_EQ(readWhole, (QStringList{QStringLiteral("Tfrm_AFAKULCSOK"), QStringLiteral("Tfrm_GAZDASAGIESEMENYEK"),
                                    QStringLiteral("Tfrm_NAPLOK"), QStringLiteral("Tfrm_MEEGYSEGEK")}))
      << "read every row at open: " << readWhole.join(u' ').toStdString();
  for (const char *must : {"Tfrm_PARTNEREK", "Tfrm_TERMEKEK"})
    EXPECT_TRUE(inBlocks.contains(QString::fromLatin1(must))) << must;
}

// The lists the demo database holds fewer than two rows of, over a few more rows of their
// own table each (copies of the demo row, or rows made from the table's columns): each
// opens on its first block and holds every row once read.
TEST_F(ListWindowsTest, TheListsOfFewDemoRowsOpenOnTheirFirstBlockOverMoreRows)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  TEveryListOnOneRowBlocks blocks;
  TDemoLogin login(*Controller, FirmID);
  ASSERT_GT(BusinessYear().ID(), 0);
  QMap<QString, int> short_; // list -> rows before
  std::vector<TListOpening> lists;
  for (const TListOpening &o : OpenEveryList())
    if (o.Rows < 2 && !o.MainTable.isEmpty()) {
      short_.insert(o.Name, o.Rows);
      lists.push_back(o);
    }
  ASSERT_FALSE(short_.isEmpty());
  // Rows for each list, with the values its condition fixes (the kind of invoice or document,
  // the day) or binds (the firm, the year).
  QStringList refused;
  for (const TListOpening &o : lists)
    if (!AddRows(*Controller, o.MainTable, 3, o.Fixed, o.FixedValues))
      refused << o.MainTable;
  TListKinds kinds;
  QMap<QString, QStringList> readInBlocks; // list -> rows after reading behind the first block
  for (const TListOpening &o : OpenEveryList())
    if (short_.contains(o.Name)) {
      readInBlocks.insert(o.Name, o.Values);
      kinds.Add(o);
    }
  const QStringList &inBlocks = kinds.InBlocks, &readWhole = kinds.ReadWhole, &stillShort = kinds.TooShort;
  // The same lists read in one block hold the same rows, in the same order.
  DefaultFirstBlockRows() = blocks.SavedBlock;
  int readInOneBlock = 0;
  for (const TListOpening &o : OpenEveryList())
    if (readInBlocks.contains(o.Name)) {
      ++readInOneBlock;
      EXPECT_EQ(o.Rows, readInBlocks.value(o.Name).size()) << o.Name.toStdString();
      EXPECT_EQ(o.Values, readInBlocks.value(o.Name)) << o.Name.toStdString();
    }
  EXPECT_EQ(readInOneBlock, readInBlocks.size());
  EXPECT_FALSE(inBlocks.isEmpty());
  // Each list shows the rows made for it: they meet its condition (firm, year, site, kind, day).
  EXPECT_TRUE(refused.isEmpty()) << refused.join(u' ').toStdString();
  EXPECT_TRUE(stillShort.isEmpty()) << stillShort.join(u' ').toStdString();
  std::cout << "in blocks over added rows: " << inBlocks.join(u' ').toStdString()
            << "\nstill fewer than two rows: " << stillShort.join(u' ').toStdString()
            << "\ntables that took no rows: " << refused.join(u' ').toStdString() << std::endl;
  // Sorted by a text by design (bank items, persons, pre-posting states), or read whole for a
  // cause not yet known (footers, remarks, warehouses, parities): no other list may join them.
  const QStringList knownWhole{QStringLiteral("Tfrm_FOOTEREK"),   QStringLiteral("Tfrm_MEGJEGYZESEK"),
                               QStringLiteral("Tfrm_RAKTARAK"),   QStringLiteral("Tfrm_PARITASOK"),
                               QStringLiteral("Tfrm_SZEMELYEK"),  QStringLiteral("Tfrm_SZEMELYEK_OLD"),
                               QStringLiteral("Tfrm_ElorogzitesStatus"), QStringLiteral("Tfrm_BANKITETELEK")};
  for (const QString &name : readWhole)
    EXPECT_TRUE(knownWhole.contains(name)) << "read every row at open: " << name.toStdString();
  for (const char *must :
       {"Tfrm_PENZTARBIZONYLATOK", "Tfrm_BefeszkEszkoz", "Tfrm_SZAMLAK", "Tfrm_PROFORMASZAMLAK", "Tfrm_BEJOVOSZAMLAK",
        "Tfrm_ARAJANLATOK", "Tfrm_SZALLITOIRENDELESEK", "Tfrm_VEVOIRENDELESEK", "Tfrm_SZALLITOLEVELEK",
        "Tfrm_BEVETELEZESEK", "Tfrm_RAKTARIATADASOK", "Tfrm_SELEJTEZESEK", "Tfrm_VVISSZARU", "Tfrm_SVISSZARU",
        "Tfrm_EGYEBTERMEKMOZGASOKBE", "Tfrm_EGYEBTERMEKMOZGASOKKI", "Tfrm_KAMATLEVELEK", "Tfrm_ARFOLYAMOK",
        "Tfrm_UZLETIEVEK", "Tfrm_BefeszkCsoport", "Tfrm_BefeszkHely", "Tfrm_CEG", "Tfrm_PENZNEMEK", "Tfrm_KONYVELESEK",
        "Tfrm_ELOROGZITESEK", "Tfrm_KIEGYENLITES", "Tfrm_KIEGYENLITESBE", "Tfrm_NoiTetelek", "Tfrm_LELTARAK",
        "Tfrm_PARTNERTERMEK"})
    // A list the demo already holds two rows of was checked over the demo's own rows above.
    EXPECT_TRUE(inBlocks.contains(QString::fromLatin1(must)) || !short_.contains(QString::fromLatin1(must))) << must;
}

} // namespace
