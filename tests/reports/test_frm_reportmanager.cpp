// Direct printing and the non-public manager entry: copies, composite documents, values
// for rows, the printer check, export names, and a report without visible parameters.
#include "cataloguefixtures.h"
#include "reportfixtures.h"

#include "reports/defaultreportfunctions.h"
#include "reports/ermexception.h"
#include "reports/frm_reportmanager.h"
#include "reports/reportparameters.h"
#include "reports/reportsmodules.h"
#include "reports/zefreport.h"
#include "shell/mainactions.h"

#include "common/appconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zef::report;
using zef::Variant;

namespace {

// The parameters of A, B and HIBAS are not visible, so these reports can run without asking the
// user. A has defaults for both values, while B does not define IN_NEV at all; the expected page
// texts depend on this difference.
const char *const Catalogue = R"(<Reports>
  <Report Name="A" Title="Első" File="a.xml"><Parameters>
    <Parameter Name="IN_ID"><Datatype>Integer</Datatype><DefaultValue>0</DefaultValue></Parameter>
    <Parameter Name="IN_NEV"><DefaultValue>-</DefaultValue></Parameter></Parameters></Report>
  <Report Name="B" Title="Második" File="b.xml"><Parameters>
    <Parameter Name="IN_ID"><Datatype>Integer</Datatype></Parameter></Parameters></Report>
  <Report Name="HIBAS" Title="Hibás" File="hibas.xml"><Parameters>
    <Parameter Name="IN_ID"><Datatype>Integer</Datatype></Parameter></Parameters></Report>
  <Report Name="LATHATO" Title="Látható" File="a.xml"><Parameters>
    <Parameter Name="IN_ID" Visible="True"><Displaylabel>Azonosító</Displaylabel></Parameter></Parameters></Report>
</Reports>)";

// Prints the letter and both values in one memo, so a page's text tells which report made it and
// what it received, as in "A 5 O'Brien". The variables' own values apply when the caller and the
// catalogue give none.
QByteArray Template(const char *ALetter)
{
  return QByteArray(R"(<report name="T"><variables><variable name="IN_ID" value="0"/><variable name="IN_NEV" value="''"/></variables>
    <page name="P"><band type="MasterData" name="B" height="5"><memo name="M" left="0" top="0" width="80" height="5">)") +
         ALetter + R"( [IN_ID] [IN_NEV]</memo></band></page></report>)";
}

// Replaces the preview, the messages, the questions and the printer list with recorders, so the
// tests run without a window or a printer. Shown owns the reports that would have been previewed,
// and Answer is the reply to each yes/no question, No unless a test changes it.
struct Direct : ::testing::Test
{
  orvena::test::TCatalogueFolder Folder;
  QString Config;
  std::vector<std::unique_ptr<TzefReport>> Shown;
  QStringList Messages, Questions;
  bool Answer = false;

  void SetUp() override
  {
    ReportParameters().Clear();
    Config = Folder.Write("direct.cfg", Catalogue);
    Folder.Write("a.xml", Template("A"));
    Folder.Write("b.xml", Template("B"));
    // Loads, but its memo names a value nobody gives: the engine fails while preparing.
    Folder.Write("hibas.xml", R"(<report name="H"><page name="P"><band type="MasterData" name="B" height="5">
      <memo name="M" left="0" top="0" width="80" height="5">[NINCS_ILYEN]</memo></band></page></report>)");
    TDefaultReportFunctions &f = DefaultReportFunctions();
    f.OpenReportClient = [this](const QString &, std::unique_ptr<TzefReport> AReport) { Shown.push_back(std::move(AReport)); };
    // Declines to open an exported file, so no outside program is started.
    f.AskOpenExported = [] { return false; };
    Tfrm_REPORTMANAGER::ShowMessage() = [this](const QString &AText) { Messages << AText; };
    Tfrm_REPORTMANAGER::AskYesNoQuestion() = [this](const QString &AText) { Questions << AText; return Answer; };
    // One made-up printer is both the whole list and the default, so the printer checks give the
    // same result on any machine.
    Tfrm_REPORTMANAGER::PrinterNames() = [] { return QStringList{"Iroda"}; };
    Tfrm_REPORTMANAGER::DefaultPrinterName() = [] { return QStringLiteral("Iroda"); };
  }
  void TearDown() override
  {
    // These callbacks refer to the fixture or to a test's local variables, while the functions
    // object lives on, so they are removed after each test. SaveFileDialog is set by the export
    // test only.
    TDefaultReportFunctions &f = DefaultReportFunctions();
    f.OpenReportClient = nullptr;
    f.AskOpenExported = nullptr;
    f.SaveFileDialog = nullptr;
  }
  // Gives one string per page with its texts joined by "|". The templates here have a single memo,
  // so the sign does not appear in the expected values.
  QStringList Pages(const TzefReport &AReport) const
  {
    QStringList texts;
    for (const TPreparedPage &p : AReport.PreparedPages().Pages)
      texts << orvena::test::PageTexts(p).join('|');
    return texts;
  }
  // APld holds the number of copies for the report at the same index, and AValues the value for
  // the variable at the same index. The catalogue and the folder are passed directly, so the
  // application settings need no change here.
  void Run(const QStringList &AReports, std::vector<int16_t> APld, const QStringList &AVars, const QList<Variant> &AValues,
           const QString &ACaption, TReportMode AMode, const QString &APrinter = {})
  {
    Tfrm_REPORTMANAGER::ShowReportDirect(Config, Folder.Dir.path(), AReports, APld, AVars, AValues, ACaption, AMode, APrinter);
  }
};

}  // namespace

TEST_F(Direct, CopiesOfSeveralReportsMakeOneDocument)
{
  // One copy of A and two of B make three pages in a single document. The apostrophe is
  // deliberate: string variables are written as quoted expressions in the template, and the value
  // has to come through whole.
  Run({"A", "B"}, {1, 2}, {"IN_ID", "IN_NEV"}, {Variant(5), Variant("O'Brien")}, "Lista", TReportMode::rmBrowse);
  ASSERT_EQ(Shown.size(), 1u);
  // Every row of the grid reaches every report, whichever report defined it.
  EXPECT_EQ(Pages(*Shown[0]), (QStringList{"A 5 O'Brien", "B 5 O'Brien", "B 5 O'Brien"}));
}

TEST_F(Direct, ACompositeCallHoldsItsPagesForTheNextCall)
{
  Run({"A"}, {1}, {"IN_ID"}, {Variant(1)}, "Első", TReportMode::rmComposite);
  // The composite mode prepares the pages but opens nothing; they wait in CompositeReportData for
  // a call with another mode.
  EXPECT_TRUE(Shown.empty());
  Run({"B"}, {1}, {"IN_ID"}, {Variant(2)}, "Második", TReportMode::rmBrowse);
  ASSERT_EQ(Shown.size(), 1u);
  // A falls back on its catalogue default "-" for IN_NEV. B has no such parameter, so the
  // template's own value stands and the text ends in a space.
  EXPECT_EQ(Pages(*Shown[0]), (QStringList{"A 1 -", "B 2 "}));
  // Once shown, the held report and form must be let go, or the next document would begin with
  // these pages.
  EXPECT_EQ(DefaultReportFunctions().CompositeReportData.Report, nullptr);
  EXPECT_TRUE(DefaultReportFunctions().CompositeReportData.Form.isNull());
}

TEST_F(Direct, AVariableWithoutARowStopsThePrint)
{
  // A first document prints; the next call names a variable no report has, and must not
  // print the report with the values the rows kept from before.
  Run({"A"}, {1}, {"IN_ID", "IN_NEV"}, {Variant(7), Variant("x")}, "Lista", TReportMode::rmBrowse);
  ASSERT_EQ(Shown.size(), 1u);
  Shown.clear();
  // Both modes have to stop at the same point: one would open the wrong page, the other would hold
  // it for a later document.
  for (TReportMode mode : {TReportMode::rmBrowse, TReportMode::rmComposite}) {
    // Set before the call to show that the early stop resets it too; otherwise the setting would
    // carry over to the next print.
    Tfrm_REPORTMANAGER::DirectReportExcelEnabled = Variant(true);
    Messages.clear();
    // The unknown name comes first and the expected message carries index 0. IN_ID is valid and
    // follows it, yet nothing may be printed with its value 8 either.
    Run({"A"}, {1}, {"IN_NINCS", "IN_ID"}, {Variant(1), Variant(8)}, "Lista", mode);
    EXPECT_EQ(Messages, QStringList{QString::fromUtf8("Hiba a paraméter átadásnál! [0]")});
    EXPECT_TRUE(Shown.empty());
    EXPECT_TRUE(Tfrm_REPORTMANAGER::DirectReportExcelEnabled.IsNull());
  }
  // Nothing was held for a composite document either.
  EXPECT_EQ(DefaultReportFunctions().CompositeReportData.Report, nullptr);
}

TEST_F(Direct, AReportTheEngineCannotPrepareIsReportedNotPassedOffAsPrinted)
{
  try {
    // The printer exists, so the printer check passes and the failure can only come from preparing
    // the report.
    Run({"HIBAS"}, {1}, {"IN_ID"}, {Variant(1)}, "Hibás", TReportMode::rmPrint, "Iroda");
    FAIL() << "no error";
  } catch (const ERMException &e) {
    EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8("A jelentés nem készíthető el!"))) << e.Message().toStdString();
    // The engine's own detail must be kept in the message, since it names the value that is
    // missing.
    EXPECT_TRUE(e.Message().contains(QStringLiteral("NINCS_ILYEN"))) << e.Message().toStdString();
  }
  EXPECT_TRUE(Shown.empty());
}

TEST_F(Direct, PrinterCheck)
{
  // The word "default" stands for the system's default printer and is resolved without a question.
  Run({"A"}, {1}, {}, {}, "Lista", TReportMode::rmBrowse, "default");
  EXPECT_TRUE(Questions.isEmpty());
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0]->EngineOptions.PrinterName, "Iroda");

  Run({"A"}, {1}, {}, {}, "Lista", TReportMode::rmBrowse, "Raktár");
  EXPECT_EQ(Questions, QStringList{QString::fromUtf8(
                           "A \"Raktár\" nyomtató nem érhető el!\rFolytatja a folyamatot az alapértelmezett \"Iroda\" nyomtatóval?")});
  EXPECT_EQ(Shown.size(), 1u);  // No: nothing more is shown
  Answer = true;
  Run({"A"}, {1}, {}, {}, "Lista", TReportMode::rmBrowse, "Raktár");
  ASSERT_EQ(Shown.size(), 2u);
  // After Yes the report carries the default printer's name, not the missing one that was asked
  // for.
  EXPECT_EQ(Shown[1]->EngineOptions.PrinterName, "Iroda");
}

TEST_F(Direct, ExportNamesComeFromTheCaption)
{
  QStringList dialogs;
  // Notes the filter and returns false, which stands for a cancelled dialog.
  DefaultReportFunctions().SaveFileDialog = [&](const QString &AFilter, int &, QString &) {
    dialogs << AFilter;
    return false;
  };
  // A caption with a folder and a PDF ending exports at once; ":" and ";" go, "\" becomes "_".
  Run({"A"}, {1}, {}, {}, Folder.Dir.path() + "/Lista: 2024;01\\A.pdf", TReportMode::rmToSavePDF);
  EXPECT_TRUE(dialogs.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(Folder.Path("Lista 202401_A.pdf")));
  // Any other ending asks, with the PDF filter; a cancelled dialog exports nothing.
  const int before = int(QDir(Folder.Dir.path()).entryList(QDir::Files).size());
  Run({"A"}, {1}, {}, {}, Folder.Dir.path() + "/Lista", TReportMode::rmToSavePDF);
  EXPECT_EQ(dialogs, QStringList{QString::fromUtf8("Portable Document Format fájl|*.pdf")});
  EXPECT_EQ(int(QDir(Folder.Dir.path()).entryList(QDir::Files).size()), before);
}

TEST_F(Direct, NonPublicEntryPreviewsAtOnceWithoutVisibleRowsAndNamesAMissingVariable)
{
  // This entry takes no catalogue argument and reads the application settings, so they are pointed
  // at the test's files and put back at the end.
  TAppconfig &app = TAppconfig::Instance();
  const QString savedConfig = app.ReportConfig, savedDir = app.ReportsDir;
  app.ReportConfig = Config;
  app.ReportsDir = Folder.Dir.path();
  // The height is static and survives between calls; 700 plays the value left by an earlier one,
  // which the call must replace.
  Tfrm_REPORTMANAGER::ReportManagerHeight = 700;
  Tfrm_REPORTMANAGER::ShowReportManagerNonPublic("A", "Első lista", {"IN_ID"}, {Variant(9)}, TReportMode::rmBrowse);
  ASSERT_EQ(Shown.size(), 1u);
  // The 9 comes from the call and "-" from the catalogue default of IN_NEV.
  EXPECT_EQ(Pages(*Shown[0]), QStringList{"A 9 -"});
  EXPECT_EQ(Tfrm_REPORTMANAGER::ReportManagerHeight, 403);
  try {
    // Unlike direct printing, which shows a message and returns, this entry throws, and the text
    // names both the variable and the report.
    Tfrm_REPORTMANAGER::ShowReportManagerNonPublic("A", "Első lista", {"IN_X"}, {Variant(9)}, TReportMode::rmBrowse);
    ADD_FAILURE() << "no exception";
  } catch (const zef::Exception &e) {
    EXPECT_EQ(e.Message(), QString::fromUtf8("Nem létező változó \"IN_X\" a(z) \"A\" reportnál. Vedd fel a CFG-be!"));
  }
  app.ReportConfig = savedConfig;
  app.ReportsDir = savedDir;
}

TEST_F(Direct, TheMainWindowsReportCommandOpensItsReportThroughTheManager)
{
  TAppconfig &app = TAppconfig::Instance();
  const QString savedConfig = app.ReportConfig, savedDir = app.ReportsDir;
  app.ReportConfig = Config;
  app.ReportsDir = Folder.Dir.path();
  TReportsModules::Install();
  // The command takes a flat list: report name, title, then the variable's name followed by its
  // value.
  QList<Variant> args{Variant("A"), Variant("Első"), Variant("IN_ID"), Variant(4)};
  bool found = false;
  // The last argument reports whether a command of that name is registered, which depends on the
  // Install call above.
  TMainCommandRegistry::Instance().Run("ShowReportManagerNonPublic", args, found);
  EXPECT_TRUE(found);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Pages(*Shown[0]), QStringList{"A 4 -"});

  // The spreadsheet exports of the manager come from the export module: a workbook.
  TzefReport report;
  // Built directly from the template, without the manager, because the exporter needs only a
  // prepared report.
  report.Template().LoadFromXml(Template("A"));
  ASSERT_TRUE(report.PrepareReport());
  const QString workbook = Folder.Path("ki.xlsx");
  ASSERT_TRUE(DefaultReportFunctions().ReportExportToFile(report, workbook, false))
      << DefaultReportFunctions().LastExportError().toStdString();
  QFile book(workbook);
  ASSERT_TRUE(book.open(QIODevice::ReadOnly));
  // An xlsx workbook is a zip package and begins with these two letters, so a plain text file
  // under that name would fail.
  EXPECT_TRUE(book.read(2) == "PK");

  // Puts at least one entry in the store, so the zero count below shows that the reset command
  // emptied it.
  ReportParameters().Set(TReportParameters::Key("A", "IN_ID"), {Variant(1), Variant(2)});
  QList<Variant> none;
  TMainCommandRegistry::Instance().Run("ReportManager.ResetParameters", none, found);
  EXPECT_EQ(ReportParameters().Count(), 0);
  app.ReportConfig = savedConfig;
  app.ReportsDir = savedDir;
}
