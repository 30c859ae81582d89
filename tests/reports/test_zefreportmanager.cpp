// The report manager on the fixture catalogue: rows and their settings, defaults and the
// value store, clearing, the required check, and preparing a report with its variables
// and filter text.
#include "cataloguefixtures.h"
#include "reportfixtures.h"

#include "reports/ermexception.h"
#include "reports/reportparameters.h"
#include "reports/zefreport.h"
#include "reports/zefreportmanager.h"

#include "zef/database/zefmemtable.h"
#include "zef/ui/zefdbedit.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace zef::report;
using orvena::test::TCatalogueFolder;
using zef::Variant;

namespace {

// Takes the report manager from a catalogue entry to finished pages. AddReport creates the data
// components and parameter rows and fills in defaults or remembered values; PrepareReport turns
// the row values into report variables and a filter text and runs the templates. The fixture sets
// the callbacks in SetUp, because AddReport already calls them. Remembered values live in
// ReportParameters(), which all managers share, so it is cleared before each test. The slot here
// records which row's change called it.
class TMethods : public QObject
{
  Q_OBJECT
public:
  QStringList Calls;
public slots:
  void CsoportValtozott(const QString &ARow) { Calls << ARow; }
};

Variant Date(int y, int m, int d) { return Variant(zef::TDateTime::FromQDate(QDate(y, m, d))); }

struct Manager : ::testing::Test
{
  TCatalogueFolder Folder;
  QWidget Form;
  // Form is the window the manager works in: adding a report sets its title, and the grid's
  // editors are tested with it shown.
  TzefReportManager *M = new TzefReportManager(&Form);
  TMethods Methods;
  // Collects each name asked for, so a test can tell a fresh request from an answer out of the
  // cache.
  QStringList OuterAsked;

  void SetUp() override
  {
    ReportParameters().Clear();
    M->ReportConfigFile = Folder.Path("catalogue.cfg");
    M->ReportsDirectory = Folder.Dir.path();
    // Fixes the day that date defaults are worked out from: IN_DATUM becomes 2024-02-01 and IN_EV
    // 2024, whenever the tests run.
    M->Today = [] { return QDate(2024, 3, 31); };
    M->CustomMethods = &Methods;
    // Each data set gets the same two rows whatever its SQL says: key 1 is Vevők, key 2 Szállítók.
    M->OnCreateDataSet = [](TzefReportManager *, const QString &AName, const QString &) {
      std::unique_ptr<zef::TzefMemTable> t = orvena::test::MakeTable(AName, {"ID", "NEV"}, {{Variant(1), Variant("Vevők")}, {Variant(2), Variant("Szállítók")}});
      return std::unique_ptr<zef::TzefDataSet>(std::move(t));
    };
    M->OnCreateDataSource = [](TzefReportManager *, const QString &AName, zef::TzefDataSet *ADataSet) {
      auto s = std::make_unique<zef::TzefDataSource>(ADataSet);
      s->setObjectName(AName);
      return s;
    };
    M->OnGetOuterComponent = [this](TzefReportManager *, const QString &AName) -> QObject * {
      OuterAsked << AName;
      return new zef::TzefDataSource;
    };
    // Chooses a lookup's default by taking the key of the first list record. It goes through
    // SetParamValue like any other change. ASSERT_NE can be used here because the lambda returns
    // nothing; on failure it leaves the lambda before the pointer is used.
    M->OnSelectFirstData = [](TzefReportManager *AManager, TzefEditorRow *ARow) {
      zef::TzefDataSet *ds = ARow->ListDataSet();
      ASSERT_NE(ds, nullptr);
      ds->First();
      AManager->SetParamValue(*ARow, ds->FieldValues(ARow->KeyFieldName()));
    };
  }
  TzefEditorRow &Row(const char *AName)
  {
    TzefEditorRow *r = M->FindRow(QString::fromLatin1(AName));
    EXPECT_NE(r, nullptr) << AName;
    return *r;
  }
};

}  // namespace

TEST_F(Manager, BuildsTheRowsOfAReportFromItsCatalogueEntry)
{
  M->AddReport("LISTA");
  QStringList captions;
  // Categories are written by caption with a # before them and parameters by name, so one list
  // checks the order of both kinds.
  for (TzefCustomRow *r : M->Rows())
    captions << (r->IsCategory() ? "#" + r->Caption : r->Name);
  EXPECT_EQ(captions, (QStringList{QString::fromUtf8("#Partnerlista"), QString::fromUtf8("#Időszak"), "IN_DATUM", "IN_CSOPORT_ID",
                                   QString::fromUtf8("#Szűrés"), "IN_AKTIV", "IN_RENDEZES", "IN_DEVIZA", "IN_NEV"}));
  EXPECT_EQ(M->Caption, "Partnerlista");
  EXPECT_TRUE(M->ExcelEnabled);
  EXPECT_TRUE(M->PartnerSelect);
  // The catalogue gives a bare file name, and ReportsDirectory is put before it.
  EXPECT_EQ(M->GetReportFile(0), Folder.Path("lista.xml"));
  EXPECT_EQ(M->RowHeaderWidth(), 240);
  EXPECT_EQ(Form.windowTitle(), "Lista ablak");
  EXPECT_EQ(M->GetRepVarValue("engineoptions.copies").AsString(), "2");
  EXPECT_TRUE(M->GetRepVarValue("IN_NINCS").IsNull());

  using F = TzefEditorRow::TFilterText;
  const TzefEditorRow &datum = Row("IN_DATUM");
  EXPECT_TRUE(datum.Required);
  EXPECT_EQ(datum.InFilterText, F::ftTrue);
  EXPECT_EQ(datum.ValueType, "DateTime");
  EXPECT_EQ(datum.TextParamName, "IN_DATUM_TXT");
  EXPECT_EQ(datum.Caption, QString::fromUtf8("Kezdő dátum"));
  EXPECT_EQ(datum.ParamComment, QString::fromUtf8("Az időszak első napja."));
  EXPECT_TRUE(datum.Visible);
  EXPECT_EQ(Row("IN_AKTIV").InFilterText, F::ftIfTrue);  // "iftrue" in lower case
  EXPECT_EQ(Row("IN_RENDEZES").InFilterText, F::ftIfNotFirst);
  EXPECT_EQ(Row("IN_DEVIZA").InFilterText, F::ftNull);  // a word outside the six
  EXPECT_FALSE(Row("IN_DEVIZA").Visible);
  EXPECT_FALSE(Row("IN_NEV").Visible);                  // no Visible attribute: hidden
  EXPECT_TRUE(Row("IN_CSOPORT_ID").Visible);            // "1" reads as true
  EXPECT_EQ(Row("IN_RENDEZES").Setting("properties.items"), QString::fromUtf8("Név szerint=N\r\nKód szerint=K"));
  // Each line of the setting is split at the equals sign into a caption and a value: the second
  // item shows Kód szerint and stands for K.
  ASSERT_EQ(Row("IN_RENDEZES").Items().size(), 2u);
  EXPECT_EQ(Row("IN_RENDEZES").Items()[1].Caption, QString::fromUtf8("Kód szerint"));

  // Data sources and outside components.
  EXPECT_EQ(Row("IN_CSOPORT_ID").ObjectSetting("Properties.ListSource"), M->DataSource("DS_CSOPORT"));
  // Adding the report has already opened the data set; nothing in the test does so.
  EXPECT_TRUE(M->DataSet("uds_csoport")->Active());
  EXPECT_EQ(OuterAsked, QStringList{"ds_deviza"});
  // Asked for in upper case, while the callback was given the name in lower case. Both must lead
  // to the same object.
  EXPECT_EQ(M->OuterComponent("DS_DEVIZA"), Row("IN_DEVIZA").ObjectSetting("Properties.ListSource"));
  EXPECT_EQ(OuterAsked.size(), 1);  // the cache answers the second time
  // The names keep the blanks that stood around the separator. Whoever looks up rows by them has
  // to trim, as the clear key does when it empties both IN_AKTIV and IN_NEV.
  EXPECT_EQ(M->ClearList("IN_CSOPORT_ID"), (QStringList{"IN_AKTIV ", " IN_NEV"}));

  // Defaults: macro against the fixed day, literals converted, first list record chosen.
  EXPECT_TRUE(Row("IN_DATUM").Value.IdenticalTo(Date(2024, 2, 1)));
  EXPECT_TRUE(Row("IN_AKTIV").Value.IdenticalTo(Variant(true)));
  EXPECT_EQ(Row("IN_RENDEZES").Value.AsString(), "N");
  EXPECT_EQ(Row("IN_NEV").Value.AsString(), "O'Brien Kft.");
  EXPECT_EQ(Row("IN_CSOPORT_ID").Value.AsInteger(), 1);
  // The row holds the key, 1, and shows the NEV text of the record with that key.
  EXPECT_EQ(Row("IN_CSOPORT_ID").DisplayText(), QString::fromUtf8("Vevők"));
  // The focus skips the two category rows at the top and lands on the first parameter.
  EXPECT_EQ(M->FocusedRow(), &Row("IN_DATUM"));
}

TEST_F(Manager, RepeatCountsFolderPartsAndASecondReportsSameNamedParameter)
{
  M->AddReport("LISTA", 0);
  // A count of 0 still adds the report once.
  EXPECT_EQ(M->ReportCount(), 1);
  M->ClearReports();
  M->AddReport("LISTA", 3);
  ASSERT_EQ(M->ReportCount(), 3);
  EXPECT_EQ(M->GetReportName(2), "LISTA");
  EXPECT_EQ(M->EditorRows().size(), 6u);  // one row per parameter however many copies

  M->ClearReports();
  M->ReportsDirectory.clear();
  M->AddReport("LISTA");
  M->AddReport("REJTETT");
  // With no reports directory the name stays as the catalogue has it.
  EXPECT_EQ(M->GetReportFile(0), "lista.xml");
  EXPECT_EQ(M->GetReportFile(1), "/abs/rejtett.xml");  // a folder part is kept
  // IN_NEV stays the first report's row with its caption and default.
  EXPECT_EQ(Row("IN_NEV").ReportName, "LISTA");
  EXPECT_EQ(Row("IN_NEV").Caption, QString::fromUtf8("Név"));
  EXPECT_EQ(Row("IN_NEV").Value.AsString(), "O'Brien Kft.");
  EXPECT_EQ(Row("IN_EV").Value.AsInteger(), 2024);
}

TEST_F(Manager, CatalogueDataComponentErrors)
{
  struct Case
  {
    const char *Report;
    // May be null. It runs after the fixture's callbacks have been copied, so it can take one away
    // or replace it.
    std::function<void(TzefReportManager &)> Setup;
    QString Message;
  } cases[] = {
      {R"(<Report Name="R" File="r.xml"><DataSources><DataSource Name="ds" Dataset="uds_x"/></DataSources></Report>)", nullptr,
       QString::fromUtf8("DataSet \"uds_x\" nem található!")},
      {R"(<Report Name="R" File="r.xml"><Datasets><Dataset Name="a"><SQL>select 1 from RDB$DATABASE</SQL></Dataset></Datasets></Report>)",
       [](TzefReportManager &m) { m.OnCreateDataSet = nullptr; }, QString::fromUtf8("A CreateDataSet eljárás nincs definiálva!")},
      {R"(<Report Name="R" File="r.xml"><Datasets><Dataset Name="a"/></Datasets><DataSources><DataSource Name="ds" Dataset="A"/></DataSources></Report>)",
       [](TzefReportManager &m) { m.OnCreateDataSource = nullptr; }, QString::fromUtf8("A CreateDataSource eljárás nincs definiálva!")},
      {R"(<Report Name="R" File="r.xml"><Parameters><Parameter Name="P"><Editor ClassName="TcxLookupComboBoxProperties">
         <Property Name="Properties.ListSource">datasource#nincs</Property></Editor></Parameter></Parameters></Report>)",
       nullptr, QString::fromUtf8("Datasource \"nincs\" nem található")},
      {R"(<Report Name="R" File="r.xml"><Parameters><Parameter Name="P"><Editor ClassName="TcxLookupComboBoxProperties">
         <Property Name="Properties.ListSource">OUTER#DS_X</Property></Editor></Parameter></Parameters></Report>)",
       [](TzefReportManager &m) { m.OnGetOuterComponent = nullptr; }, QString::fromUtf8("A GetOuterComponent eljárás nincs definiálva!")},
      {R"(<Report Name="R" File="r.xml"><Parameters><Parameter Name="P"><Editor ClassName="TcxLookupComboBoxProperties">
         <Property Name="Properties.ListSource">OUTER#DS_X</Property></Editor></Parameter></Parameters></Report>)",
       [](TzefReportManager &m) { m.OnGetOuterComponent = [](TzefReportManager *, const QString &) -> QObject * { return nullptr; }; },
       QString::fromUtf8("\"DS_X\" nem található")},
  };
  // Messages are compared whole, so a case also shows that nothing failed earlier. In the third,
  // Dataset="A" must first find the data set named a regardless of case; otherwise the not-found
  // message would come instead of the one about the missing callback.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Message.toStdString());
    // A new manager for each case, so a callback removed in one is back in the next and the
    // fixture's own manager is untouched.
    TzefReportManager m;
    m.OnCreateDataSet = M->OnCreateDataSet;
    m.OnCreateDataSource = M->OnCreateDataSource;
    m.OnGetOuterComponent = M->OnGetOuterComponent;
    // Write returns the path of the file it made. Each case overwrites hibak.cfg with a catalogue
    // of a single report.
    m.ReportConfigFile = Folder.Write("hibak.cfg", QByteArray("<Reports>") + c.Report + "</Reports>");
    if (c.Setup)
      c.Setup(m);
    try {
      m.AddReport("R");
      ADD_FAILURE() << "no exception";
    } catch (const zef::Exception &e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
}

TEST_F(Manager, TheStoreKeepsTheLastValuesAndClearParamsGoesBackToTheDefaults)
{
  M->AddReport("LISTA");
  M->SetParamValue("IN_NEV", Variant("Kovács"));
  M->SetParamValue("IN_DATUM", Date(2024, 1, 5));
  // Puts the current values into the shared store, where the second manager finds them.
  M->SaveParams();

  TzefReportManager again;
  again.ReportConfigFile = M->ReportConfigFile;
  // A day in another year, so that a date worked out afresh could not be mistaken for a stored
  // one.
  again.Today = [] { return QDate(2025, 6, 1); };
  again.OnCreateDataSet = M->OnCreateDataSet;
  again.OnCreateDataSource = M->OnCreateDataSource;
  again.OnGetOuterComponent = M->OnGetOuterComponent;
  again.AddReport("LISTA");
  EXPECT_EQ(again.FindRow("IN_NEV")->Value.AsString(), QString::fromUtf8("Kovács"));
  EXPECT_TRUE(again.FindRow("IN_DATUM")->Value.IdenticalTo(Date(2024, 1, 5)));  // not the macro

  again.ClearParams(false);
  EXPECT_EQ(again.FindRow("IN_NEV")->Value.AsString(), "O'Brien Kft.");
  // Still the 2024 date, although this manager's day is in 2025: the default is the one remembered
  // when the first manager added the report, not a new reading of the macro.
  EXPECT_TRUE(again.FindRow("IN_DATUM")->Value.IdenticalTo(Date(2024, 2, 1)));
  // With true the store is emptied too, and the defaults remembered in it go with it.
  again.ClearParams(true);
  EXPECT_EQ(ReportParameters().Count(), 0);
  again.ClearParams(false);  // nothing remembered: every row empties
  EXPECT_TRUE(again.FindRow("IN_NEV")->Value.IsNull());
}

TEST_F(Manager, TheClearKeyClearsTheRowAndItsListOnceAndBoundMethodsHearChanges)
{
  M->AddReport("LISTA");
  M->SetParamValue("IN_CSOPORT_ID", Variant(2));
  // The first record was chosen before the methods were bound; only the change to 2 is heard.
  EXPECT_EQ(Methods.Calls, QStringList{"IN_CSOPORT_ID"});
  // The key acts on the focused row, so the focus has to be set before it is sent.
  M->SetFocusedRow(&Row("IN_CSOPORT_ID"));
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  // Sent straight to the grid, with no need for a shown window or keyboard focus.
  QApplication::sendEvent(M->Grid(), &del);
  EXPECT_TRUE(del.isAccepted());
  EXPECT_TRUE(Row("IN_CSOPORT_ID").Value.IsNull());
  EXPECT_TRUE(Row("IN_AKTIV").Value.IsNull());
  // IN_AKTIV and IN_NEV go with the row because its clear list names them.
  EXPECT_TRUE(Row("IN_NEV").Value.IsNull());
  EXPECT_EQ(Row("IN_RENDEZES").Value.AsString(), "N");  // not on the list

  // Another key goes on to the window's handler.
  int seen = 0;
  M->OnKeyDown = [&](QKeyEvent *) { ++seen; return true; };
  QKeyEvent other(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
  QApplication::sendEvent(M->Grid(), &other);
  // The handler was attached after the Delete key was sent, so the count tells of F5 alone.
  EXPECT_EQ(seen, 1);
}

TEST_F(Manager, ARequiredRowWithoutValueStopsPreparationNamingItsCaption)
{
  M->AddReport("LISTA");
  // The row got a date by default, so it has to be emptied for the check to fail.
  M->ClearRow(Row("IN_DATUM"));
  try {
    M->PrepareReport(false, false);
    ADD_FAILURE() << "no exception";
  } catch (const ERMException &e) {
    EXPECT_EQ(e.Message(), QString::fromUtf8("A \"Kezdő dátum\" paramétert kötelező megadni!"));
  }
  // The message's article follows the caption's first letter: A before Kezdő, Az before the vowel
  // of Év.
  Row("IN_DATUM").Caption = QString::fromUtf8("Év vége");
  // The inner handler checks the text and throws the exception on, so that EXPECT_THROW can still
  // check its type.
  EXPECT_THROW(
      try { M->PrepareReport(false, false); } catch (const ERMException &e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Az \"Év vége\" paramétert kötelező megadni!"));
        throw;
      },
      ERMException);
}

// A variable is handed to the report as an expression, so a text has to stay one literal whatever
// it contains: O'Brien becomes 'O''Brien'. Numbers, truth values and null go without quotes, and a
// currency is written with four decimals, 1234.5 as 1234.5000.
TEST_F(Manager, QuotingDoublesApostrophes)
{
  struct Case
  {
    Variant Value;
    const char *Expression;
  } cases[] = {
      {Variant("O'Brien"), "'O''Brien'"},
      {Variant("x' or '1'='1"), "'x'' or ''1''=''1'"},
      {Variant(""), "''"},
      {Variant(42), "42"},
      {Variant(*zef::Currency::Parse(u"1234.5")), "1234.5000"},
      {Variant(true), "True"},
      {Variant::Null(), "Null"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TzefReportManager::VariableExpression(c.Value), QString::fromUtf8(c.Expression));
}

TEST_F(Manager, PreparingSetsTheVariablesAndTheFilterText)
{
  M->AddReport("LISTA");
  // The second argument reaches the report as IN_EXCEL: True here, False in the later call.
  std::unique_ptr<TzefReport> report = M->PrepareReport(false, true);
  ASSERT_NE(report, nullptr) << M->Errors.join('\n').toStdString();
  // Dates of a date editor go as their short-date text; texts quoted, apostrophes doubled.
  EXPECT_EQ(report->Variable("IN_DATUM"), "'2024.02.01.'");
  EXPECT_EQ(report->Variable("IN_DATUM_TXT"), "'2024.02.01.'");
  EXPECT_EQ(report->Variable("IN_CSOPORT_ID"), "1");
  // A lookup row gives two variables: its key under its own name, unquoted, and the shown text
  // under the name without _ID.
  EXPECT_EQ(report->Variable("IN_CSOPORT"), QString::fromUtf8("'Vevők'"));
  EXPECT_EQ(report->Variable("IN_NEV"), "'O''Brien Kft.'");
  EXPECT_EQ(report->Variable("IN_EXCEL"), "True");
  // The no-break space joins the words of a caption and its value, so a line can break just after
  // a semicolon, between two parameters.
  const QString nb(QChar(0x00A0));
  // The captions are bold and the values plain, in row order. The ticked check box reads Igen.
  // IN_RENDEZES is missing because its value N is the first item and its setting is ftIfNotFirst.
  const QString filter = "<b>Kezdő" + nb + "dátum:</b>" + nb + "2024.02.01.; <b>Partner" + nb + "csoport:</b>" + nb +
                         QString::fromUtf8("Vevők; <b>Csak") + nb + QString::fromUtf8("aktív:</b>") + nb + "Igen; ";
  EXPECT_EQ(report->Variable("IN_FILTER_TEXT"), TzefReportManager::QuotedStr(QString::fromUtf8(filter.toUtf8())));
  // Looks at the printed page as well: O'Brien Kft. has its single apostrophe again once the
  // expression has been evaluated.
  const QStringList texts = orvena::test::PageTexts(report->PreparedPages().Pages.at(0));
  EXPECT_TRUE(texts.contains("O'Brien Kft.")) << texts.join('|').toStdString();
  EXPECT_TRUE(texts.contains(QString::fromUtf8("1 Vevők")));

  // The check box counts only when ticked; the radio group only off its first item.
  M->SetParamValue("IN_AKTIV", Variant(false));
  M->SetParamValue("IN_RENDEZES", Variant("K"));
  M->FilterTextInverzFormat = true;
  report = M->PrepareReport(false, false);
  ASSERT_NE(report, nullptr);
  // The inverse form makes the value bold instead of the caption. The unticked check box has
  // dropped out, and the order shows now that K, its second item, is chosen.
  const QString inverz = QString::fromUtf8("Kezdő") + nb + QString::fromUtf8("dátum:") + nb + "<b>2024.02.01.</b>; Partner" + nb +
                         "csoport:" + nb + QString::fromUtf8("<b>Vevők</b>; Rendezés:") + nb + QString::fromUtf8("<b>Kód") + nb +
                         "szerint</b>; ";
  EXPECT_EQ(report->Variable("IN_FILTER_TEXT"), TzefReportManager::QuotedStr(inverz));
  EXPECT_EQ(report->Variable("IN_EXCEL"), "False");
  // Left out of the filter text, but the report still gets the value as a variable.
  EXPECT_EQ(report->Variable("IN_AKTIV"), "False");
}

TEST_F(Manager, SeveralEntriesMakeOneDocumentAndAFailureGivesNone)
{
  M->AddReport("LISTA");
  // One copy sets the measure, so the check on two copies does not depend on how many pages the
  // template makes.
  std::unique_ptr<TzefReport> one = M->PrepareReport(false, false);
  ASSERT_NE(one, nullptr);
  M->ClearReports();
  M->AddReport("LISTA", 2);
  std::unique_ptr<TzefReport> two = M->PrepareReport(false, false);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->PreparedPages().Pages.size(), 2 * one->PreparedPages().Pages.size());

  // A second template whose expression does not read: nothing comes back.
  Folder.Write("rossz.xml", R"(<report name="ROSSZ"><page name="P"><band type="MasterData" name="B" height="5">
    <memo name="M" left="0" top="0" width="50" height="5">[1 +]</memo></band></page></report>)");
  // Adds one entry before the closing tag of the usual catalogue, so LISTA stays as it was and
  // comes first.
  M->ReportConfigFile = Folder.Write("ketto.cfg", QByteArray(orvena::test::CatalogueXml)
                                                      .replace("</Reports>", R"(<Report Name="ROSSZ" File="rossz.xml"/></Reports>)"));
  M->ClearReports();
  M->AddReport("LISTA");
  M->AddReport("ROSSZ");
  TzefReport report;
  // This form fills the caller's report and returns success as a bool. LISTA stands before the
  // failing entry, yet none of its pages may be left in the result.
  EXPECT_FALSE(M->PrepareReport(report, false, false));
  EXPECT_FALSE(M->Errors.isEmpty());
  EXPECT_TRUE(report.PreparedPages().Pages.empty());

  // A template that does not load at all is named with its article.
  M->ClearReports();
  M->AddReport("REJTETT");
  try {
    M->PrepareReport(false, false);
    ADD_FAILURE() << "no exception";
  } catch (const ERMException &e) {
    // A template file that cannot be found ends in an exception, while the unreadable expression
    // above gave false and an entry in Errors.
    EXPECT_EQ(e.Message(), QString::fromUtf8("A \"/abs/rejtett.xml\" jelentés nem található!"));
  }
}

TEST_F(Manager, EditorsOfTheGridSetValuesThroughTheManager)
{
  M->AddReport("LISTA");
  Form.show();
  QTreeWidget *grid = M->Grid();
  const auto editorOf = [&](const char *ARow) {
    M->SetFocusedRow(&Row(ARow));  // a newly current value cell opens its editor
    // The editor sits in column 1, the value column of the current row.
    return grid->indexWidget(grid->currentIndex().siblingAtColumn(1));
  };
  // The cast gives null when the row's editor is of another kind, and the next check stops the
  // test before the pointer is used.
  auto *lookup = qobject_cast<QComboBox *>(editorOf("IN_CSOPORT_ID"));
  ASSERT_NE(lookup, nullptr);
  EXPECT_EQ(lookup->count(), 2);
  EXPECT_EQ(lookup->currentText(), QString::fromUtf8("Vevők"));
  // A value set from outside shows in the open editor too, without doubling its list.
  M->SetParamValue("IN_CSOPORT_ID", Variant(2));
  EXPECT_EQ(lookup->currentText(), QString::fromUtf8("Szállítók"));
  EXPECT_EQ(lookup->count(), 2);
  lookup->setCurrentIndex(0);
  grid->setCurrentItem(nullptr);  // leaving the row commits the editor
  // What is stored is the key of the chosen record, 1, and not its position in the list, 0.
  EXPECT_EQ(Row("IN_CSOPORT_ID").Value.AsInteger(), 1);
  EXPECT_EQ(Row("IN_CSOPORT_ID").DisplayText(), QString::fromUtf8("Vevők"));
}

#include "test_zefreportmanager.moc"
