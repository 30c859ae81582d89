/*
 * Checks how the report module carries export choices between the saved settings and the export
 * filters: start folder, proposed file name, title, format options and passwords. Each test gets
 * its own module over a configuration in a temporary directory, with a fixed clock and firm name,
 * so names and paths can be compared exactly. A before-export handler copies settings into a
 * filter, a dialog or the test changes the filter, and the begin-export handler copies the result
 * back, with the folder of the chosen file. Later tests cover the FIFO valuation, the preview's
 * export menu and the hooks that go with the module.
 */
#include "test_exportfixture.h"

#include "reports/dm_reports.h"
#include "reports/reportfunctions.h"
#include "reports/reportpreparehook.h"
#include "reports/reportpreview.h"
#include "reports/zefreport.h"

#include "common/appconfig.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QWidget>

using namespace zef::report;

namespace {

// Proposed file names carry this character wherever the caption or the name pattern has a space,
// so the expected names are built with it.
const QChar kNbsp(0x00A0);

class DmReports : public ::testing::Test
{
protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so the tests use Config and Dm
  // without checking them.
  void SetUp() override
  {
    ASSERT_TRUE(FDir.isValid());
    Config = std::make_unique<TAppconfig>(TAppconfigLocations{FDir.filePath("app"), FDir.filePath("common"),
                                                              FDir.filePath("user"), FDir.filePath("docs")});
    Dm = std::make_unique<Tdm_REPORTS>(*Config);
    // The time in file names is cut to the minute, not rounded: 14:05:59 must show as 1405.
    Dm->Now = [] { return QDateTime(QDate(2025, 2, 3), QTime(14, 5, 59)); };
    // This folder exists, so it is the start folder of an export as long as SavePath is empty.
    Dm->PersonalFolder = Folder("Dokumentumok");
    Dm->CurrentFirmName = [] { return QStringLiteral("Minta Kft."); };
  }

  // Creates the folder under the temporary directory and returns its path; mkpath also succeeds
  // when the folder is already there.
  QString Folder(const QString &AName)
  {
    const QString path = FDir.filePath(AName);
    QDir().mkpath(path);
    return path;
  }

  // Refers to the live settings: a test's change is seen by the next handler call, and a handler's
  // change by the test.
  TFastReportConfig &Settings() { return *Config->FastReportConfig; }

  // Members are destroyed in reverse order: the module before the configuration it was built on,
  // and the directory with its files last.
  QTemporaryDir FDir;
  std::unique_ptr<TAppconfig> Config;
  std::unique_ptr<Tdm_REPORTS> Dm;
};

// A value of the same type that differs from the one given.
zef::TValue Changed(const zef::TValue &AValue)
{
  const zef::TTypeInfo *t = AValue.TypeInfo();
  zef::TValue v = AValue;
  if (t->Kind == zef::TTypeKind::tkSet) {
    // Flips the lowest bit of the set: ordinal 5 becomes 4 and 4 becomes 5, so an empty set
    // changes too.
    t->SetOrd(v.GetReferenceToRawData(), t->GetOrd(AValue.GetReferenceToRawData()) ^ 1);
  } else if (t->IsText()) {
    t->SetText(v.GetReferenceToRawData(), AValue.AsString() + QStringLiteral("x"));
  } else {
    const int64_t ord = t->GetOrd(AValue.GetReferenceToRawData());
    // A narrow range must wrap round to stay valid, while a wide one can simply be raised.
    const bool small = t->MaxValue - t->MinValue <= 64; // Booleans and enumerations
    // A Boolean (0..1) that is 1 goes back to 0 and a 0 becomes 1; a wide integer of 90 becomes
    // 97. The wide case expects values at least 7 below the maximum.
    t->SetOrd(v.GetReferenceToRawData(), small ? (ord >= t->MaxValue ? t->MinValue : ord + 1) : ord + 7);
  }
  return v;
}

zef::TValue Get(const zef::TObject &AObject, const QString &AName)
{
  // The lookup goes by name at run time, so a misspelt field shows up as an exception that names
  // it.
  const zef::TRttiField *f = AObject.ClassInfo()->FindField(AName);
  if (!f)
    throw std::runtime_error(("no field " + AName).toStdString());
  return f->GetValue(&AObject);
}

void Set(zef::TObject &AObject, const QString &AName, const zef::TValue &AValue)
{
  AObject.ClassInfo()->FindField(AName)->SetValue(&AObject, AValue);
}

} // namespace

// Takes the candidates away one by one, so each check shows the next in line: saved folder,
// personal folder, download folder, then the system's temporary one.
TEST_F(DmReports, ExportFolderFallsBackInOrder)
{
  const QString saved = Folder("mentett");
  Config->DownloadDir = Folder("letoltes");
  Settings().SavePath = saved;
  EXPECT_EQ(Dm->DocumentsPath(), saved);

  // The saved folder was deleted: the user's documents folder.
  QDir(saved).removeRecursively();
  EXPECT_EQ(Dm->DocumentsPath(), Dm->PersonalFolder);
  // The filter's start folder comes from the same fallback, not from the stale SavePath.
  Dm->fr_PDF->OnBeforeExport(*Dm->fr_PDF);
  EXPECT_EQ(Dm->fr_PDF->DefaultPath, Dm->PersonalFolder);

  QDir(Dm->PersonalFolder).removeRecursively();
  EXPECT_EQ(Dm->DocumentsPath(), Config->DownloadDir);
  QDir(Config->DownloadDir).removeRecursively();
  EXPECT_EQ(Dm->DocumentsPath(), QDir::tempPath());
  // Empty paths are passed over just like paths whose folder is gone.
  Settings().SavePath.clear();
  Dm->PersonalFolder.clear();
  EXPECT_EQ(Dm->DocumentsPath(), QDir::tempPath());

  // The folder was deleted above, yet the path is stored as given: existence matters when the path
  // is read, not when it is set.
  Dm->SetDocumentsPath(saved);
  EXPECT_EQ(Settings().SavePath, saved);
}

TEST_F(DmReports, ExportNamesFromTheWindowTitleInSevenBitsWithNoBreakSpaces)
{
  // The engine's own preview window: the preview's owner sits in no parent.
  QWidget owner;
  // With no caption to be found from here, the name falls back to "Lista".
  QWidget *preview = new QWidget(&owner);
  Dm->fr_PDF->Preview = preview;
  Dm->fr_PDF->OnBeforeExport(*Dm->fr_PDF);
  EXPECT_EQ(Dm->fr_PDF->FileName, QStringLiteral("Lista") + kNbsp + QStringLiteral("20250203_1405.pdf"));
  EXPECT_EQ(Dm->fr_PDF->Title, QStringLiteral("Lista"));
  EXPECT_EQ(Dm->fr_PDF->Author, QStringLiteral("Minta Kft."));

  // A preview docked in a report window: the window's caption.
  QWidget window;
  window.setWindowTitle(QStringLiteral("Vevői számlák – Őrség"));
  QWidget *frame = new QWidget(&window);
  // The preview sits two levels below the window, so the caption has to be found by going up
  // through the frame.
  Dm->fr_XLSX->Preview = new QWidget(frame);
  Dm->fr_XLSX->OnBeforeExport(*Dm->fr_XLSX);
  // The letters are reduced first (ő to o, the en dash to a hyphen), and then the spaces inside
  // the caption become no-break ones, as does the one before the date.
  EXPECT_EQ(Dm->fr_XLSX->FileName, QStringLiteral("Vevoi szamlak - Orseg 20250203_1405.xlsx").replace(u' ', kNbsp));
  Dm->fr_PDF->Preview = Dm->fr_XLSX->Preview;
  Dm->fr_PDF->OnBeforeExport(*Dm->fr_PDF);
  EXPECT_EQ(Dm->fr_PDF->Title, QStringLiteral("Vevői számlák – Őrség")); // the title itself keeps its letters

  struct TCase
  {
    QString In, Out;
  };
  // Ł has no Unicode decomposition, so removing accents alone would not give the L. Characters
  // with no counterpart, such as Æ and €, become a question mark, and the emoji gives just one
  // although it takes two UTF-16 units.
  for (const TCase &c : {TCase{"Árvíztűrő tükörfúrógép", "Arvizturo tukorfurogep"},
                         TCase{"ÁÉÍÓÖŐÚÜŰ áéíóöőúüű", "AEIOOOUUU aeiooouuu"},
                         TCase{"Łódź, Český Krumlov, Ærø", "Lodz, Cesky Krumlov, ?ro"},
                         TCase{"“Idézet” — 5 €", "\"Idezet\" - 5 ?"},
                         TCase{"日本 \U0001F600", "?? ?"}}) {
    SCOPED_TRACE(c.In.toStdString());
    EXPECT_EQ(Tdm_REPORTS::ToAsciiBestFit(c.In), c.Out);
  }
}

TEST_F(DmReports, FolderChosenForADocumentIsWhereTheNextPdfStarts)
{
  const QString chosen = Folder("valasztott");
  // The start value "unset" proves that the callback ran and really found an empty folder.
  QString nameOffered, folderOffered = QStringLiteral("unset");
  // Takes the place of the dialog; returning true confirms the export.
  Dm->fr_DOCX->OnShowDialog = [&](TExportFilter &AFilter) {
    nameOffered = AFilter.FileName;
    folderOffered = AFilter.DefaultPath;
    AFilter.FileName = QDir(chosen).filePath(AFilter.FileName); // the user saves it there
    return true;
  };
  ASSERT_TRUE(Dm->fr_DOCX->Export(exporttest::TwoPageReport()));
  EXPECT_EQ(nameOffered, QStringLiteral("Lista") + kNbsp + QStringLiteral("20250203_1405.docx"));
  EXPECT_EQ(folderOffered, QString()); // no folder, no settings
  EXPECT_TRUE(QFileInfo::exists(QDir(chosen).filePath(nameOffered)));
  // The begin handler took this from the folder part of the full file name set in the dialog.
  EXPECT_EQ(Settings().SavePath, chosen);

  // The remembered folder is shared by the formats: one chosen for a DOCX is offered for a PDF.
  Dm->fr_PDF->OnBeforeExport(*Dm->fr_PDF);
  EXPECT_EQ(Dm->fr_PDF->DefaultPath, chosen);
}

// Runs the same round trip for each format by field name. A field has the same name in the
// settings object and in the filter, which lets one list drive both directions.
TEST_F(DmReports, SettingsGoIntoTheFilterBeforeAndBackAfterTheExport)
{
  using Handler = void (Tdm_REPORTS::*)(TExportFilter &);
  struct TCase
  {
    const char *Format;
    TExportFilter *Filter;
    // Called directly on the module, so the copying is tested without a dialog or a written file.
    Handler Before, Begin;
    fastreportconfig::TBaseExport *Group;
    // PDF options are spread over three settings objects while the filter holds them flat, hence a
    // list of object and field names.
    std::vector<std::pair<zef::TObject *, QStringList>> Parts;
  };
  auto &pdf = *Settings().PDFExport;
  // The pointers are borrowed from the module and the settings, which outlive this list.
  const std::vector<TCase> cases = {
      {"PDF", Dm->fr_PDF.get(), &Tdm_REPORTS::fr_PDFBeforeExport, &Tdm_REPORTS::fr_PDFBeginExport, &pdf,
       {{pdf.Export.get(),
         {"PDFStandard", "PDFVersion", "Compressed", "EmbeddedFonts", "PrintOptimized", "Outline", "Background",
          "Transparency", "Quality"}},
        {pdf.Security.get(), {"ProtectionFlags"}},
        {pdf.Viewer.get(), {"HideToolbar", "HideMenubar", "HideWindowUI", "FitWindow", "CenterWindow", "PrintScaling"}}}},
      {"XLS", Dm->fr_XLS.get(), &Tdm_REPORTS::fr_XLSBeforeExport, &Tdm_REPORTS::fr_XLSBeginExport,
       Settings().XLSExport.get(),
       {{Settings().XLSExport.get(),
         {"MergeCells", "PageBreaks", "ExportPictures", "Wysiwyg", "AsText", "Background", "FastExport", "GridLines"}}}},
      {"XLSX", Dm->fr_XLSX.get(), &Tdm_REPORTS::fr_XLSXBeforeExport, &Tdm_REPORTS::fr_XLSXBeginExport,
       Settings().XLSXExport.get(),
       {{Settings().XLSXExport.get(), {"SingleSheet", "ChunkSize", "Wysiwyg", "EmptyLines", "DataOnly", "ExportPageBreaks"}}}},
      {"RTF", Dm->fr_RTF.get(), &Tdm_REPORTS::fr_RTFBeforeExport, &Tdm_REPORTS::fr_RTFBeginExport,
       Settings().RTFExport.get(),
       {{Settings().RTFExport.get(),
         {"ExportPageBreaks", "ExportPictures", "Wysiwyg", "HeaderFooterMode", "SuppressPageHeadersFooters"}}}},
      {"HTML", Dm->fr_HTML.get(), &Tdm_REPORTS::fr_HTMLBeforeExport, &Tdm_REPORTS::fr_HTMLBeginExport,
       Settings().HTMLExport.get(),
       {{Settings().HTMLExport.get(),
         {"ExportStyles", "PicsInSameFolder", "ExportPictures", "PictureType", "FixedWidth", "Multipage", "Navigator",
          "Background"}}}},
      {"JPEG", Dm->fr_JPEG.get(), &Tdm_REPORTS::fr_JPEGBeforeExport, &Tdm_REPORTS::fr_JPEGBeginExport,
       Settings().JPGExport.get(),
       {{Settings().JPGExport.get(), {"JPEGQuality", "CropImages", "Monochrome", "Resolution"}}}},
  };
  const QString folder = Folder("kivalasztott");
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Format);
    TExportFilter &f = *c.Filter;
    // The user's settings differ from the filter's before the export ...
    for (const auto &[group, names] : c.Parts)
      for (const QString &n : names) {
        SCOPED_TRACE(n.toStdString());
        // First the setting moves away from its default, then the filter moves one step further.
        // With a Boolean default of false the setting becomes true and the filter false, so
        // equality after the handler can only come from copying.
        Set(*group, n, Changed(Get(*group, n)));
        Set(f, n, Changed(Get(*group, n)));
      }
    // This flag belongs to the format's group itself, also for PDF, so it is checked apart from
    // Parts.
    c.Group->OpenAfterExport = true;
    f.OpenAfterExport = false;
    (Dm.get()->*c.Before)(f);
    for (const auto &[group, names] : c.Parts)
      for (const QString &n : names) {
        SCOPED_TRACE(n.toStdString());
        EXPECT_TRUE(Get(f, n) == Get(*group, n));
      }
    EXPECT_TRUE(f.OpenAfterExport);
    // SavePath is empty at this point in each round, which makes the personal folder the expected
    // one.
    EXPECT_EQ(f.DefaultPath, Dm->PersonalFolder);

    // ... and take the filter's after the user confirmed its dialog.
    for (const auto &[group, names] : c.Parts)
      for (const QString &n : names)
        Set(f, n, Changed(Get(f, n)));
    f.OpenAfterExport = false;
    // The begin handler derives the folder to remember from this path, so it must be a full one.
    f.FileName = QDir(folder).filePath(QStringLiteral("x") + f.DefaultExt);
    (Dm.get()->*c.Begin)(f);
    for (const auto &[group, names] : c.Parts)
      for (const QString &n : names) {
        SCOPED_TRACE(n.toStdString());
        EXPECT_TRUE(Get(*group, n) == Get(f, n));
      }
    EXPECT_FALSE(c.Group->OpenAfterExport);
    EXPECT_EQ(Settings().SavePath, folder);
    // Without this the next format would start in the remembered folder and fail the
    // PersonalFolder check above.
    Settings().SavePath.clear();
  }
}

TEST_F(DmReports, PdfPasswordsAndContinuousSheetsAreTranslatedOnTheWay)
{
  auto &security = *Settings().PDFExport->Security;
  // Settings keep passwords encoded, while the filter holds them as plain 8-bit text; the handlers
  // convert in both directions.
  security.OwnerPassword = TFastReportConfig::EncodePassword(QStringLiteral("Tulajdonos-ő"));
  security.UserPassword.clear();
  Dm->fr_PDF->OnBeforeExport(*Dm->fr_PDF);
  // In code page 1250 the letter ő is the single byte F5, not the two bytes of UTF-8.
  EXPECT_EQ(Dm->fr_PDF->OwnerPassword, QByteArray("Tulajdonos-\xF5")); // 8-bit, code page 1250
  EXPECT_TRUE(Dm->fr_PDF->UserPassword.isEmpty());

  Dm->fr_PDF->UserPassword = "olvaso";
  Dm->fr_PDF->FileName = FDir.filePath("a.pdf");
  Dm->fr_PDF->OnBeginExport(*Dm->fr_PDF);
  EXPECT_NE(security.UserPassword, QStringLiteral("olvaso"));
  EXPECT_EQ(TFastReportConfig::DecodePassword(security.UserPassword), QStringLiteral("olvaso"));
  // The owner password was not touched in the filter, so it must survive the way to 8-bit and back
  // with its ő.
  EXPECT_EQ(TFastReportConfig::DecodePassword(security.OwnerPassword), QStringLiteral("Tulajdonos-ő"));

  auto &xls = *Dm->fr_XLS;
  // One setting stands for two filter options. Continuous true gives EmptyLines false and
  // SuppressPageHeadersFooters true; setting EmptyLines to true must then bring Continuous back as
  // false.
  for (bool continuous : {true, false}) {
    SCOPED_TRACE(continuous);
    Settings().XLSExport->Continuous = continuous;
    xls.OnBeforeExport(xls);
    EXPECT_EQ(xls.EmptyLines, !continuous);
    EXPECT_EQ(xls.SuppressPageHeadersFooters, continuous);
    // SuppressPageHeadersFooters is left alone, so the result shows that the way back follows
    // EmptyLines.
    xls.EmptyLines = continuous; // the user flips it in the dialog
    xls.FileName = FDir.filePath("a.xlsx");
    xls.OnBeginExport(xls);
    EXPECT_EQ(Settings().XLSExport->Continuous, !continuous);
  }
}

TEST_F(DmReports, OnlyTheFifoReportRunsTheStockValuation)
{
  // The module's hook is the engine's one: exact "FIFO", the valuation's errors stop it,
  // and without a valuation the report is refused, not shown with stale values.
  int valuations = 0;
  // The hook is shared state and this lambda refers to a local counter; it is replaced further
  // down, before the counter goes out of scope.
  StockValuationHook() = [&](const zef::Variant &, const zef::Variant &, const zef::Variant &) { ++valuations; };
  for (const char *name : {"fifo", "Fifo", "FIFO ", "KESZLET"})
    Dm->OnPrepareReport(nullptr, QString::fromLatin1(name));
  EXPECT_EQ(valuations, 0);
  Dm->OnPrepareReport(nullptr, QStringLiteral("FIFO"));
  EXPECT_EQ(valuations, 1);

  // The valuation's own exception type must come through unchanged, whereas a missing valuation
  // raises EReportError.
  StockValuationHook() = [](const zef::Variant &, const zef::Variant &, const zef::Variant &) {
    throw EReportExportError(QStringLiteral("Hibás raktár"));
  };
  EXPECT_THROW(Dm->OnPrepareReport(nullptr, QStringLiteral("FIFO")), EReportExportError);
  StockValuationHook() = nullptr;
  EXPECT_THROW(Dm->OnPrepareReport(nullptr, QStringLiteral("FIFO")), EReportError);
  EXPECT_NO_THROW(Dm->OnPrepareReport(nullptr, QStringLiteral("KESZLET")));
}

TEST_F(DmReports, ThePreviewsExportMenuListsEveryFormatAndExportsThroughTheHandlers)
{
  TzefReport report;
  report.Template().LoadFromXml(QByteArrayLiteral(R"(<report name="L"><page name="P">
    <band type="MasterData" name="MD" height="8"><memo name="M" left="0" top="0" width="100" height="8">Első sor</memo></band>
    </page></report>)"),
                                QStringLiteral("l.xml"));
  ASSERT_TRUE(report.PrepareReport());
  QWidget window;
  window.setWindowTitle(QStringLiteral("Vevők listája"));
  // The window owns the preview through the widget between them. The report is declared before the
  // window, so it outlives the preview that shows it.
  auto *preview = new TReportPreview(new QWidget(&window));
  preview->SetReport(&report);
  // Stands in for opening the menu; the entries are read only after this signal.
  emit preview->ExportMenu().aboutToShow();
  QStringList entries;
  for (const QAction *a : preview->ExportMenu().actions())
    entries << a->text();
  EXPECT_EQ(entries, (QStringList{"PDF dokumentum…", "Excel munkafüzet (XLSX)…", "Excel munkafüzet…",
                                  "Word dokumentum (DOCX)…", "RTF dokumentum…", "OpenDocument szöveg…",
                                  "OpenDocument táblázat…", "HTML dokumentum…", "JPEG kép…",
                                  "Küldés e-mailben…"}));

  const QString folder = Folder(QStringLiteral("Exportok"));
  Settings().SavePath = folder;
  QStringList proposed, asked, opened;
  // These hooks are static and outlast the test, so the earlier ones are kept here and put back at
  // the end.
  const auto savedDialog = Tdm_REPORTS::SaveFileDialog();
  const auto savedAsk = TExportFilter::ConfirmOverwrite();
  const auto savedOpen = TExportFilter::OpenFile();
  QString chosen; // "" keeps the proposed name
  Tdm_REPORTS::SaveFileDialog() = [&](QWidget *, const QString &, const QString &APath, const QString &) {
    proposed << APath;
    return chosen.isEmpty() ? APath : chosen;
  };
  TExportFilter::ConfirmOverwrite() = [&](const QString &AFile) {
    asked << AFile;
    return false;
  };
  TExportFilter::OpenFile() = [&](const QString &AFile) { opened << AFile; };
  // The action is found by its object name, which does not depend on the translated menu text.
  QAction *pdf = preview->ExportMenu().findChild<QAction *>(QStringLiteral("TExportPDF"));
  ASSERT_NE(pdf, nullptr);
  pdf->trigger();
  // The base name from the window's caption in the documents folder.
  const QString expected = QDir(folder).filePath(QStringLiteral("Vevok listaja 20250203_1405.pdf").replace(u' ', kNbsp));
  EXPECT_EQ(proposed, QStringList{expected});
  QFile written(expected);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_TRUE(written.readAll().startsWith("%PDF-"));
  // The target did not exist yet, so nobody was asked about overwriting.
  EXPECT_TRUE(asked.isEmpty());

  // Into another folder: remembered as the next start folder; an existing file is asked about.
  const QString other = Folder(QStringLiteral("Masik"));
  chosen = QDir(other).filePath(QStringLiteral("sajat.pdf"));
  QFile old(chosen);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("régi");
  old.close();
  pdf->trigger();
  EXPECT_EQ(asked, QStringList{chosen});
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("régi")); // refused: left alone
  old.close();
  TExportFilter::ConfirmOverwrite() = [](const QString &) { return true; };
  pdf->trigger();
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_TRUE(old.readAll().startsWith("%PDF-"));
  // Compared as QDir, so a difference in how the same path is written does not matter.
  EXPECT_EQ(QDir(Settings().SavePath), QDir(other));
  // Of three exports two wrote a file, the first and the confirmed one; the refused one must not
  // open anything.
  EXPECT_EQ(opened.size(), Settings().PDFExport->OpenAfterExport ? 2 : 0);

  Tdm_REPORTS::SaveFileDialog() = savedDialog;
  TExportFilter::ConfirmOverwrite() = savedAsk;
  TExportFilter::OpenFile() = savedOpen;
}

TEST_F(DmReports, TheScriptsMailParametersReachTheEmailExportWhileTheModuleLives)
{
  // An empty result means success; otherwise the text is the error message.
  EXPECT_EQ(SetMailParams(QStringLiteral("vevo@minta.hu"), QStringLiteral("Számla")), QString());
  EXPECT_EQ(Dm->fr_EMAIL->Address, QStringLiteral("vevo@minta.hu"));
  EXPECT_EQ(Dm->fr_EMAIL->Subject, QStringLiteral("Számla"));
  // Destroying the module must also withdraw what it registered: mail parameters are then refused
  // with a message, and the preview is left without a menu hook.
  Dm.reset();
  EXPECT_EQ(SetMailParams(QStringLiteral("x@y.hu"), QString()), QString::fromLatin1(kOnlyRuntime));
  EXPECT_FALSE(TReportPreview::ExportMenuHook());
}
