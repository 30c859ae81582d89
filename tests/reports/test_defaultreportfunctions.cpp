// The default report services: the standard variables, export names, dialog filters and
// their remembered choice, the export filters, the shared indicator and grid keys.
#include "cataloguefixtures.h"
#include "reportfixtures.h"

#include "reports/defaultreportfunctions.h"
#include "reports/exportpdf.h"
#include "reports/reportparameters.h"
#include "reports/zefreport.h"
#include "reports/zefreportmanager.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace zef::report;
using zef::Variant;

namespace {

TReportStandardValues Fixed()
{
  TReportStandardValues v;
  v.AppVersion = "1.0.2.0";
  v.AppTitle = "Orvena";
  v.DeveloperHu = "Fejlesztő";
  v.DeveloperEn = "Developer";
  v.DeveloperDe = "Entwickler";
  v.FirmID = 7;
  v.SiteID = 3;
  // The apostrophe is there on purpose: it must be doubled inside a quoted variable, yet print as
  // a single one.
  v.SiteName = "Fő utca O'Neill";
  v.HeadOffice = true;
  v.Year = 2024;
  v.UserID = 11;
  v.UserName = "Kiss Anna";
  v.AdditionalTextR1 = "Kérjük, egyeztessen!";
  return v;
}

}  // namespace

TEST(DefaultReportFunctions, StandardVariables)
{
  TDefaultReportFunctions f;
  f.StandardValues = &Fixed;
  // Texts are expected wrapped in apostrophes with inner ones doubled, numbers stay bare, and the
  // head office flag true becomes 1. A name that is not known gives an empty Variant rather than
  // an error.
  struct Case
  {
    const char *Name;
    Variant Value;
  } cases[] = {
      {"IN_VERSION", Variant("'1.0.2.0'")},
      {"IN_FOOTER", Variant(QString::fromUtf8("'Ez a jelentés a Orvena ver: 1.0.2.0 programmal készült. Fejlesztő'"))},
      {"IN_FOOTER_E", Variant("'This report made by Orvena software ver: 1.0.2.0. Developer'")},
      {"IN_FOOTER_G", Variant("'Dieser Bericht von Orvena software ver: 1.0.2.0. Entwickler'")},
      {"IN_CEG_ID", Variant(7)},
      {"IN_TELEPHELY_ID", Variant(3)},
      {"IN_TELEPHELY_NAME", Variant(QString::fromUtf8("'Fő utca O''Neill'"))},
      {"IN_KOZPONT", Variant(1)},
      {"IN_EV", Variant(2024)},
      {"IN_USER_ID", Variant(11)},
      {"IN_USER_NAME", Variant("'Kiss Anna'")},
      {"IN_ADDITIONALTEXT_R1", Variant(QString::fromUtf8("'Kérjük, egyeztessen!'"))},
      {"in_ev", Variant()},  // names compare exactly
      {"IN_SAJAT", Variant()},
  };
  for (const Case &c : cases)
    EXPECT_TRUE(f.StandardVariable(c.Name).IdenticalTo(c.Value)) << c.Name;

  // Through a manager the texts print as written, apostrophes included.
  ReportParameters().Clear();
  orvena::test::TCatalogueFolder folder;
  // The catalogue values '' and 0 are only fillers. Since the page must show 7 and the real texts,
  // the bound handler has to replace them before printing.
  folder.Write("t.xml", R"(<report name="T"><variables><variable name="IN_TELEPHELY_NAME" value="''"/>
    <variable name="IN_FOOTER" value="''"/><variable name="IN_CEG_ID" value="0"/></variables><page name="P">
    <band type="MasterData" name="B" height="15"><memo name="M" left="0" top="0" width="190" height="5">[IN_TELEPHELY_NAME]</memo>
    <memo name="F" left="0" top="5" width="190" height="5">[IN_FOOTER]</memo>
    <memo name="C" left="0" top="10" width="190" height="5">[IN_CEG_ID]</memo></band></page></report>)");
  TzefReportManager m;
  m.ReportConfigFile = folder.Write("t.cfg", R"(<Reports><Report Name="T" File="t.xml"/></Reports>)");
  m.ReportsDirectory = folder.Dir.path();
  f.AddFunctionOns(m);
  m.AddReport("T");
  std::unique_ptr<TzefReport> report = m.PrepareReport(false, false);
  // The assertion ends the test here on a null report, because the next check dereferences it, and
  // the manager's errors tell why preparation failed.
  ASSERT_NE(report, nullptr) << m.Errors.join('\n').toStdString();
  EXPECT_EQ(orvena::test::PageTexts(report->PreparedPages().Pages.at(0)),
            (QStringList{QString::fromUtf8("Fő utca O'Neill"), QString::fromUtf8("Ez a jelentés a Orvena ver: 1.0.2.0 programmal készült. Fejlesztő"), "7"}));
}

TEST(DefaultReportFunctions, ExportFileNameAndTheRememberedFilter)
{
  // The stamp is year, month, day, underscore, hour and minute, padded with zeros, so 9:05 becomes
  // 0905.
  EXPECT_EQ(TDefaultReportFunctions::ProposedFileName(QString::fromUtf8("Főkönyvi kivonat"), QDateTime(QDate(2024, 3, 31), QTime(9, 5))),
            QString::fromUtf8("Főkönyvi kivonat 20240331_0905"));
  // Slash and backslash turn into underscores while colon, semicolon and question mark are
  // dropped, so "A/B\C: D;E?" becomes "A_B_C DE".
  EXPECT_EQ(TDefaultReportFunctions::ProposedFileName("A/B\\C: D;E?", QDateTime(QDate(2024, 1, 2), QTime(13, 0))),
            "A_B_C DE 20240102_1300");

  TDefaultReportFunctions f;
  // A fixed clock makes the proposed name predictable.
  f.Now = [] { return QDateTime(QDate(2024, 3, 31), QTime(9, 5)); };
  QStringList filters;
  QList<int> indexes;
  int choose = 2;
  bool accept = true;
  // The index and the name go both ways: they arrive as the proposal and leave as the user's
  // choice. The incoming index is recorded before it is overwritten, and the captured references
  // let the test change the answer between calls.
  f.SaveFileDialog = [&](const QString &AFilter, int &AIndex, QString &AName) {
    filters << AFilter;
    indexes << AIndex;
    AIndex = choose;
    AName = "/tmp/x/" + AName + ".xls";
    return accept;
  };
  QString name = "Lista";
  ASSERT_TRUE(f.Execute_FileNameFormTheUser(TReportMode::rmToSaveExcel, name));
  EXPECT_EQ(name, "/tmp/x/Lista 20240331_0905.xls");
  // Dialog indexes count the description and pattern pairs from 1, so the 2 chosen by the stub is
  // the XLS entry.
  EXPECT_EQ(filters.last(), QString::fromUtf8("Excel Open XML fájl|*.xlsx|Excel fájl|*.xls"));
  name = "Lista";
  ASSERT_TRUE(f.Execute_FileNameFormTheUser(TReportMode::rmToSaveExcel, name));
  EXPECT_EQ(indexes, (QList<int>{1, 2}));  // the XLS entry picked last time
  // Another mode keeps its own choice; a cancelled dialog changes neither it nor the name.
  accept = false;
  name = "Lista";
  EXPECT_FALSE(f.Execute_FileNameFormTheUser(TReportMode::rmToSavePDF, name));
  EXPECT_EQ(name, "Lista");
  // The stub had already written index 2 and a path before returning false, so both must be
  // discarded; 0 means no choice is stored for this mode.
  EXPECT_EQ(f.FilterIndex(TReportMode::rmToSavePDF), 0);
  EXPECT_EQ(filters.last(), QString::fromUtf8("Portable Document Format fájl|*.pdf"));
  // A mode that does not save to a file type falls back to the pattern for all files.
  EXPECT_EQ(TDefaultReportFunctions::DialogFilter(TReportMode::rmBrowse), QString::fromUtf8("Minden fájl|*.*"));
}

TEST(DefaultReportFunctions, ExportFiltersByExtensionAndTheRemarkForOneExport)
{
  TDefaultReportFunctions f;
  f.StandardValues = &Fixed;
  f.CompositeReportData.Remark = "Tárgy";
  // The upper-case extension must still select the PDF filter. The title comes from the file name
  // without folder and extension, the author from the user name in the standard values.
  auto first = f.CreateExportFilter("/tmp/Kivonat 2024.PDF");
  // This pointer borrows from the filter held by first, which must stay alive until the password
  // comparison further down.
  auto *pdf = dynamic_cast<TExportPDF *>(first.get());
  ASSERT_NE(pdf, nullptr);
  EXPECT_EQ(pdf->Subject, QString::fromUtf8("Tárgy"));
  EXPECT_EQ(pdf->Title, "Kivonat 2024");
  EXPECT_EQ(pdf->Author, "Kiss Anna");
  EXPECT_FALSE(pdf->OwnerPassword.isEmpty());
  // With an empty user password the file opens without a prompt, while the owner password governs
  // the permission flags.
  EXPECT_TRUE(pdf->UserPassword.isEmpty());
  EXPECT_TRUE(pdf->ProtectionFlags.Contains(TPDFProtectionFlag::ePrint));
  EXPECT_FALSE(pdf->ProtectionFlags.Contains(TPDFProtectionFlag::eModify));
  auto second = f.CreateExportFilter("/tmp/b.pdf");
  // The remark was used up by the first filter, so the second export starts with no subject.
  EXPECT_TRUE(dynamic_cast<TExportPDF &>(*second).Subject.isEmpty());
  // The owner password differs from one filter to the next, even with the same standard values.
  EXPECT_NE(dynamic_cast<TExportPDF &>(*second).OwnerPassword, pdf->OwnerPassword);
  EXPECT_EQ(f.CreateExportFilter("/tmp/b.txt"), nullptr);
  EXPECT_EQ(f.CreateExportFilter("/tmp/b.xlsx"), nullptr);  // no spreadsheet module registered

  // Writing: a file that cannot be made is reported, never success.
  TzefReport report;
  report.Template().LoadFromXml(R"(<report name="R"><page name="P"><band type="MasterData" name="B" height="5">
    <memo name="M" left="0" top="0" width="50" height="5">Szöveg</memo></band></page></report>)");
  ASSERT_TRUE(report.PrepareReport());
  QTemporaryDir dir;
  EXPECT_TRUE(f.ReportExportToFile(report, dir.filePath("ki.pdf"), false));
  EXPECT_GT(QFileInfo(dir.filePath("ki.pdf")).size(), 0);
  // The folder nincs does not exist in the fresh temporary directory, so the file cannot be
  // created.
  EXPECT_FALSE(f.ReportExportToFile(report, dir.filePath("nincs/ki.pdf"), false));
  EXPECT_TRUE(f.LastExportError().startsWith(QString::fromUtf8("Probléma az exportáláskor!\r\n")));
  EXPECT_FALSE(f.ReportExportToFile(report, dir.filePath("ki.doc"), false));
}

TEST(DefaultReportFunctions, TheIndicatorCountsItsUsersAndExternalProgressWins)
{
  TDefaultReportFunctions f;
  // A zero interval keeps updates from being held back, so each caption can be checked right after
  // its call.
  f.ProgressMinIntervalMs = 0;
  f.ProgressStart();
  f.ProgressStart();
  EXPECT_EQ(f.IndicatorCaption(), QString::fromUtf8("Kérem várjon türelemmel ..."));
  f.Progress(3, false);
  EXPECT_EQ(f.IndicatorCaption(), QString::fromUtf8("Kérem várjon türelemmel ...\nElkészült oldalak: 3"));
  f.ExternalProgress = true;
  f.Progress(9, false);  // the engine's count does not overwrite the module's text
  EXPECT_TRUE(f.IndicatorCaption().endsWith(": 3"));
  // The second argument marks a count from the module itself, which is still shown while external
  // progress is on.
  f.Progress(5, true);
  EXPECT_TRUE(f.IndicatorCaption().endsWith(": 5"));
  // Two starts need two ends: the first end lowers the count from 2 to 1 and the caption stays for
  // the remaining user.
  f.ProgressEnd();
  EXPECT_EQ(f.ProgressUsedCount(), 1);
  EXPECT_FALSE(f.IndicatorCaption().isEmpty());
  f.ProgressEnd();
  EXPECT_EQ(f.ProgressUsedCount(), 0);
  EXPECT_TRUE(f.IndicatorCaption().isEmpty());
  f.ProgressEnd();  // an extra end does not go below zero
  EXPECT_EQ(f.ProgressUsedCount(), 0);
}

TEST(DefaultReportFunctions, BoundHandlersBusinessYearAndKeys)
{
  ReportParameters().Clear();
  orvena::test::TCatalogueFolder folder;
  TzefReportManager m;
  // IN_REJTETT has no Visible attribute and so becomes the hidden row that the Tab checks rely on.
  m.ReportConfigFile = folder.Write("ev.cfg", R"(<Reports><Report Name="EV" Title="Év" File="ev.xml"><Parameters>
    <Parameter Name="IN_UZLETIEV_ID" Visible="True"><Group>Üzleti év</Group><Displaylabel>Év</Displaylabel><DefaultValue>5</DefaultValue></Parameter>
    <Parameter Name="IN_NAPLO_ID" Visible="True"><Displaylabel>Napló</Displaylabel><DefaultValue>2</DefaultValue></Parameter>
    <Parameter Name="IN_NAPLO" Visible="True"><Displaylabel>Napló neve</Displaylabel><DefaultValue>Vevők</DefaultValue></Parameter>
    <Parameter Name="IN_REJTETT"><Displaylabel>Rejtett</Displaylabel></Parameter>
  </Parameters></Report></Reports>)");
  TDefaultReportFunctions f;
  // The handler is asked by parameter name and answers with the identifier 12 for the one row, or
  // the year as text for other names.
  f.BusinessYearValue = [](const QString &AName) { return AName == "IN_UZLETIEV_ID" ? Variant(12) : Variant("2024"); };
  f.AddFunctionOns(m);
  m.AddReport("EV");
  // The handler's value wins over the catalogue's default text, which it empties.
  EXPECT_EQ(m.FindRow("IN_UZLETIEV_ID")->Value.AsInteger(), 12);
  EXPECT_TRUE(m.FindRow("IN_UZLETIEV_ID")->DefaultValue.isEmpty());
  EXPECT_EQ(m.FindRow("IN_NAPLO")->Value.AsString(), QString::fromUtf8("Vevők"));
  // Moving the year from 12 to 13 empties both IN_NAPLO rows, whose defaults were 2 and Vevők, so
  // a choice made under the old year is not kept.
  m.SetParamValue("IN_UZLETIEV_ID", Variant(13));
  EXPECT_TRUE(m.FindRow("IN_NAPLO_ID")->Value.IsNull());
  EXPECT_TRUE(m.FindRow("IN_NAPLO")->Value.IsNull());

  // Tab walks the visible rows, Shift+Tab back; past the last visible row nothing happens.
  m.show();
  QPushButton preview;
  int clicks = 0;
  QObject::connect(&preview, &QPushButton::clicked, [&] { ++clicks; });
  m.SetFocusedRow(m.FindRow("IN_UZLETIEV_ID"));
  // The result tells whether the key was handled; false leaves the focus where it was.
  EXPECT_TRUE(f.KeyDown(Qt::Key_Tab, Qt::NoModifier, m, &preview));
  EXPECT_EQ(m.FocusedRow()->Name, "IN_NAPLO_ID");
  EXPECT_NE(m.Grid()->indexWidget(m.Grid()->currentIndex()), nullptr);  // its editor is open
  EXPECT_TRUE(f.KeyDown(Qt::Key_Tab, Qt::NoModifier, m, &preview));
  EXPECT_EQ(m.FocusedRow()->Name, "IN_NAPLO");
  EXPECT_FALSE(f.KeyDown(Qt::Key_Tab, Qt::NoModifier, m, &preview));  // IN_REJTETT is hidden
  EXPECT_EQ(m.FocusedRow()->Name, "IN_NAPLO");
  // Qt reports Shift+Tab as its own key, Key_Backtab, not as Key_Tab with a modifier.
  EXPECT_TRUE(f.KeyDown(Qt::Key_Backtab, Qt::ShiftModifier, m, &preview));
  EXPECT_EQ(m.FocusedRow()->Name, "IN_NAPLO_ID");
  // F10 presses the button passed in, which the click counter confirms.
  EXPECT_TRUE(f.KeyDown(Qt::Key_F10, Qt::NoModifier, m, &preview));
  EXPECT_EQ(clicks, 1);

  // The service object is declared after the manager and is destroyed first, so its handlers are
  // taken off while both still exist.
  f.ClearFunctionOns(m);
  EXPECT_FALSE(bool(m.OnChangeData));
}
