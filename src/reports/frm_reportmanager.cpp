/*
 * Lets a user pick a report, fill in its parameters and run it, and gives other code static entry
 * points that do the same from code. The report list drives the report manager, and the manager
 * calls back into the window when a report is added, its comment changes or a key is pressed. The
 * direct path sets up a manager, prepares the document, settles file name and printer, then
 * branches on the mode. Composite documents grow over several calls, with the window and the
 * unfinished report parked in the shared CompositeReportData in between. The size and Excel
 * statics apply to one use and are then put back.
 */
#include "frm_reportmanager.h"
#include "frm_ebasefastreportclient.h"

#include "customreportsmethod.h"
#include "dm_reports.h"
#include "ermexception.h"
#include "reportcatalogue.h"
#include "zefpublicreports.h"
#include "zefreport.h"
#include "zefreportmanager.h"
#include "zefui_frm_basefastreportclient.h"

#include "common/appconfig.h"
#include "shell/userrights.h"

#include "zef/common/dialogs.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zef::report {

int Tfrm_REPORTMANAGER::ReportManagerHeight = 403;
int Tfrm_REPORTMANAGER::ReportManagerWidth = 251;
Variant Tfrm_REPORTMANAGER::DirectReportExcelEnabled = Variant::Null();

namespace {

// Must hold the same numbers as the initialisers of the two statics, so that a size set for one
// window does not carry over to the next.
void ResetDefaultSize()
{
  Tfrm_REPORTMANAGER::ReportManagerHeight = 403;
  Tfrm_REPORTMANAGER::ReportManagerWidth = 251;
}

// The caption as an export file name: an absolute folder part stays, the name part has
// "/" and "\" turned into "_" and ":", ";" and the other invalid characters removed.
QString ExportFileName(const QString &ACaption)
{
  // A caption such as "/tmp/a/list.pdf" splits into "/tmp/a" and "list.pdf", and only the second
  // part is cleaned. A caption like "2024/15" does not start with a slash, so it is a name as a
  // whole and becomes "2024_15".
  QString folder;
  QString name = ACaption;
  if (ACaption.startsWith(QLatin1Char('/'))) {
    const int slash = int(ACaption.lastIndexOf(QLatin1Char('/')));
    folder = ACaption.left(slash);
    name = ACaption.mid(slash + 1);
  }
  name = TDefaultReportFunctions::CleanFileName(name);
  return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

// The entries are lower case with a leading dot, the form ExtensionOf returns. rmToSavePDF takes
// the default branch.
QStringList AllowedExtensions(TReportMode AMode)
{
  switch (AMode) {
    case TReportMode::rmToSave: return {QStringLiteral(".xls"), QStringLiteral(".xlsx"), QStringLiteral(".pdf")};
    case TReportMode::rmToSaveExcel: return {QStringLiteral(".xls"), QStringLiteral(".xlsx")};
    default: return {QStringLiteral(".pdf")};
  }
}

// "List.XLSX" gives ".xlsx". A name without a suffix gives an empty string, which is in no list of
// allowed extensions, so the save branch then asks for a file name.
QString ExtensionOf(const QString &AFileName)
{
  const QString suffix = QFileInfo(AFileName).suffix().toLower();
  return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
}

// The window borrows the report: the calling ShowReportDirect keeps ownership and destroys it when
// it returns.
void ShowInOwnWindow(const QString &ACaption, TzefReport &AReport)
{
  Tfrm_EBASEFASTREPORTCLIENT::ExecInDialog(nullptr, ACaption, AReport);
}

}  // namespace

// Returns a reference to a function-local static, so assigning to the result replaces the handler
// for all later calls. Callers therefore need two pairs of parentheses, one to get the handler and
// one to run it. The other hooks work the same way.
std::function<void(const QString &)> &Tfrm_REPORTMANAGER::ShowMessage()
{
  static std::function<void(const QString &)> f = [](const QString &AText) { ShowMessageOK(AText); };
  return f;
}

std::function<bool(const QString &)> &Tfrm_REPORTMANAGER::AskYesNoQuestion()
{
  static std::function<bool(const QString &)> f = [](const QString &AText) { return AskYesNo(AText); };
  return f;
}

std::function<QStringList()> &Tfrm_REPORTMANAGER::PrinterNames()
{
  static std::function<QStringList()> f = [] { return QPrinterInfo::availablePrinterNames(); };
  return f;
}

std::function<QString()> &Tfrm_REPORTMANAGER::DefaultPrinterName()
{
  static std::function<QString()> f = [] { return QPrinterInfo::defaultPrinterName(); };
  return f;
}

// Builds the widgets first, then configures the manager, and last connects the buttons, because
// the handlers use the pointers set above them. Qt's parent ownership deletes the child widgets.
Tfrm_REPORTMANAGER::Tfrm_REPORTMANAGER(QWidget *AOwner) : Tfrm_EBASEDIALOG(AOwner)
{
  setWindowTitle(QStringLiteral("Jelentések"));
  setWindowFlag(Qt::Tool);
  auto *layout = new QVBoxLayout(this);
  FListLabel = new QLabel(QStringLiteral("Választható jelentések:"), this);
  FReports = new TzefPublicReports(this);
  FManager = new TzefReportManager(this);
  FComment = new QPlainTextEdit(this);
  FComment->setEnabled(false);
  FComment->setFrameShape(QFrame::NoFrame);
  QFont bold = FComment->font();
  bold.setBold(true);
  FComment->setFont(bold);
  FComment->hide();
  auto *bottom = new QHBoxLayout;
  FClear = new QToolButton(this);
  FClear->setText(QStringLiteral("Törlés"));
  FClear->setToolTip(QStringLiteral("Jelentés paramétereinek törlése"));
  FPreview = new QToolButton(this);
  FPreview->setText(QStringLiteral("&Megtekint"));
  FPreview->setToolTip(QStringLiteral("Jelentés megjelenítése"));
  auto *previewMenu = new QMenu(FPreview);
  // Offered for reports that allow a further partner; choosing one is not defined, so
  // the item does nothing.
  previewMenu->addAction(QStringLiteral("További partner kiválasztással"));
  FPreview->setMenu(previewMenu);
  // With DelayedPopup a plain click previews and the menu needs a long press. AfterAddReport
  // switches to a separate menu arrow when the report has PartnerSelect set.
  FPreview->setPopupMode(QToolButton::DelayedPopup);
  FExcel = new QToolButton(this);
  FExcel->setText(QStringLiteral("Excel"));
  FExcel->setToolTip(QStringLiteral("Excel export"));
  // Stays hidden until AfterAddReport finds a report with ExcelEnabled.
  FExcel->hide();
  bottom->addWidget(FClear);
  bottom->addStretch();
  bottom->addWidget(FExcel);
  bottom->addWidget(FPreview);
  layout->addWidget(FListLabel);
  layout->addWidget(FReports);
  layout->addWidget(FManager, 1);
  layout->addWidget(FComment);
  layout->addLayout(bottom);

  const TAppconfig &app = TAppconfig::Instance();
  FManager->CustomReportConfigFile = app.CustomReportConfig;
  FManager->ReportConfigFile = app.ReportConfig;
  FManager->ReportsDirectory = app.ReportsDir;
  FManager->FilterTextInverzFormat = true;
  // The catalogue's Method elements bind to the report data module's pickers.
  FManager->CustomMethods = dm_REPORTS().CustomReportMethods();
  // Paired with ClearFunctionOns in the destructor.
  DefaultReportFunctions().AddFunctionOns(*FManager);
  FManager->OnAddReport = [this](TzefReportManager *) { AfterAddReport(); };
  FManager->OnChangeComment = [this](TzefReportManager *, const QString &AText) { ChangeComment(AText); };
  FManager->OnKeyDown = [this](QKeyEvent *AKey) {
    return DefaultReportFunctions().KeyDown(AKey->key(), AKey->modifiers(), *FManager, FPreview);
  };

  FReports->SetDropDownRows(30);
  FReports->UseVisibledReports = true;
  FReports->SetDefaultReport = false;
  FReports->SetReportManager(FManager);
  FReports->CustomReportConfigFile = app.CustomReportConfig;

  connect(FPreview, &QToolButton::clicked, this, [this] { PreviewClick(); });
  connect(FExcel, &QToolButton::clicked, this, [this] {
    // A tool button does not take focus on a mouse click, so it is moved here by hand. An editor
    // open in the parameter grid thus loses focus before the report is run.
    FExcel->setFocus();
    DefaultReportFunctions().Preview(this, *FManager, TReportMode::rmToSaveExcel);
  });
  connect(FClear, &QToolButton::clicked, this, [this] { FManager->ClearParams(false); });
}

// The manager is a child widget, and Qt deletes children after this body has run, so FManager is
// still valid here.
Tfrm_REPORTMANAGER::~Tfrm_REPORTMANAGER() { DefaultReportFunctions().ClearFunctionOns(*FManager); }

// Asks for the hidden flag and not for isVisible, which would be false for as long as the window
// itself has not been shown.
bool Tfrm_REPORTMANAGER::ReportSelected() const { return !FReports->isHidden(); }

// The state has no field of its own: it lives in the hidden flag of the list, which ReportSelected
// reads back. Without the list above it, the manager gets a top margin of 3 pixels.
void Tfrm_REPORTMANAGER::SetReportSelected(bool AValue)
{
  FListLabel->setVisible(AValue);
  FReports->setVisible(AValue);
  FManager->setContentsMargins(0, AValue ? 0 : 3, 0, 0);
}

void Tfrm_REPORTMANAGER::LoadReportRights(const QStringList &AVisibleReports)
{
  // The permitted names have to be in place before the list is rebuilt by either branch below.
  FReports->VisibledReports = AVisibleReports;
  if (FReports->ReportConfigFile() != FManager->ReportConfigFile)
    FReports->SetReportConfigFile(FManager->ReportConfigFile);
  else
    FReports->RefreshReports();
}

// Runs through OnAddReport for every report the manager reports as added, so with several reports
// the buttons follow the manager's flags as they stand after the last one.
void Tfrm_REPORTMANAGER::AfterAddReport()
{
  FExcel->setVisible(FManager->ExcelEnabled);
  FPreview->setPopupMode(FManager->PartnerSelect ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
  DefaultReportFunctions().AddReport(*FManager);
}

// Sizes the box to the number of text lines. Two lines at a font height of 16 with a document
// margin of 4 give 16 * 2 + 4 + 2 * 4 = 44 pixels. Text made up of white space hides the box.
void Tfrm_REPORTMANAGER::ChangeComment(const QString &AText)
{
  FComment->setPlainText(AText);
  const bool show = !AText.trimmed().isEmpty();
  if (show)
    FComment->setFixedHeight(FComment->fontMetrics().height() * int(AText.count(QLatin1Char('\n')) + 1) + 4 +
                             2 * int(FComment->document()->documentMargin()));
  FComment->setVisible(show);
}

void Tfrm_REPORTMANAGER::PreviewClick()
{
  if (DefaultReportFunctions().ProgressUsedCount() > 0)
    return;  // a preparation is running
  // Moves focus out of the parameter grid first, as the Excel button does.
  FPreview->setFocus();
  DefaultReportFunctions().Preview(this, *FManager, ReportMode);
}

// The fitting waits for the show event because it measures the grid and its rows as laid out.
void Tfrm_REPORTMANAGER::showEvent(QShowEvent *AEvent)
{
  Tfrm_EBASEDIALOG::showEvent(AEvent);
  FitHeight();
}

void Tfrm_REPORTMANAGER::FitHeight()
{
  // As tall as the rows need, never more than nine tenths of the screen, centred vertically.
  QTreeWidget *grid = FManager->Grid();
  // Adds one pixel per row that is not hidden. Twenty rows of 22 pixels make 460; with 120 pixels
  // around the grid the wanted height is 460 + 3 + 120 = 583. On a screen area 1000 high the limit
  // is 900, so 583 stands.
  int rows = 0;
  for (QTreeWidgetItemIterator it(grid); *it; ++it)
    if (!(*it)->isHidden())
      rows += grid->visualItemRect(*it).height() + 1;
  // Everything in the window that is not grid: list, comment, buttons and margins.
  const int outside = height() - grid->height();
  QScreen *screen = this->screen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  const int wanted = std::min(rows + 3 + outside, area.height() * 9 / 10);
  // The window grows but is never shrunk here, so a larger size asked for by the caller stays.
  if (wanted > height())
    resize(width(), wanted);
  // Uses the height after the resize, and adds the top of the available area so that a panel at
  // the top edge is respected.
  move(x(), area.top() + (area.height() - height()) / 2);
}

std::function<QStringList()> &Tfrm_REPORTMANAGER::VisibleReports()
{
  // The default handler asks for the rights again on every call, so nothing is cached here.
  static std::function<QStringList()> f = [] {
    QStringList names;
    UserRights().GetVisbledReports(names);
    return names;
  };
  return f;
}

// Changes rmBrowse alone, and only when modules are set to mdoOne or the program runs full screen.
// WindowConfig may be null, in which case full screen alone decides.
TReportMode Tfrm_REPORTMANAGER::DisplayReportMode(TReportMode AMode)
{
  const TAppconfig &app = TAppconfig::Instance();
  if (AMode == TReportMode::rmBrowse &&
      ((app.WindowConfig && app.WindowConfig->ModuleDockOptions == TzefModuleDockOption::mdoOne) || app.FullScreen))
    return TReportMode::rmFloat;
  return AMode;
}

// ---------------------------------------------------------------------------------------
// Entry points

void Tfrm_REPORTMANAGER::ShowReportDirect(const QStringList &AReports, const std::vector<int16_t> &APld,
                                          const QStringList &AVariables, const QList<Variant> &AVaraiableValues,
                                          const QString &ACaption, TReportMode AReportMode, const QString &APrinter,
                                          bool AShowDialog)
{
  const TAppconfig &app = TAppconfig::Instance();
  ShowReportDirect(app.ReportConfig, app.ReportsDir, AReports, APld, AVariables, AVaraiableValues, ACaption, AReportMode,
                   APrinter, AShowDialog);
}

// Sets up a manager from a config file, report names and values, then hands it to the overload
// that does the output. The window serves as the holder of the manager and is not shown by this
// function.
void Tfrm_REPORTMANAGER::ShowReportDirect(const QString &AConfigFile, const QString &AReportsDir, const QStringList &AReports,
                                          const std::vector<int16_t> &APld, const QStringList &AVariables,
                                          const QList<Variant> &AVaraiableValues, const QString &ACaption,
                                          TReportMode AReportMode, const QString &APrinter, bool AShowDialog)
{
  TDefaultReportFunctions::TCompositeReportData &composite = DefaultReportFunctions().CompositeReportData;
  std::unique_ptr<Tfrm_REPORTMANAGER> form;
  bool wasKept = false;
  if (auto *kept = qobject_cast<Tfrm_REPORTMANAGER *>(composite.Form.data())) {
    // Takes ownership of the parked window and empties the shared pointer, so that an exception
    // below deletes the window once and leaves no pointer to it behind.
    form.reset(kept);
    composite.Form = nullptr;
    wasKept = true;
  } else {
    // Reached with a null pointer, where delete does nothing, or with a form of another class,
    // which cannot be reused.
    delete composite.Form.data();
    form = std::make_unique<Tfrm_REPORTMANAGER>();
  }
  // A destructor does the reset so that the early return and any exception also end the one-call
  // override.
  struct TResetExcel
  {
    ~TResetExcel() { DirectReportExcelEnabled = Variant::Null(); }
  } resetExcel;
  TzefReportManager &manager = *form->FManager;
  manager.ReportConfigFile = AConfigFile;
  manager.CustomReportConfigFile.clear();
  manager.ReportsDirectory = AReportsDir;
  // A reused window still holds the reports of the previous call.
  manager.ClearReports();
  // Reports without an entry in APld get 1: three reports with APld {2} are added with 2, 1 and 1.
  for (int i = 0; i < AReports.size(); ++i)
    manager.AddReport(AReports[i], size_t(i) < APld.size() ? APld[size_t(i)] : 1);
  // Comes after the reports are added, so that the caller's choice overrides the flag they leave.
  if (!DirectReportExcelEnabled.IsNull())
    manager.ExcelEnabled = DirectReportExcelEnabled.AsBoolean();
  for (int i = 0; i < AVariables.size(); ++i) {
    TzefEditorRow *row = manager.FindRow(AVariables[i]);
    if (!row) {
      // Without its value the document would print with whatever the other rows
      // remember (another document's key, say): nothing is printed.
      ShowMessage()(QStringLiteral("Hiba a paraméter átadásnál! [%1]").arg(i));
      if (wasKept) // the pages a composite document collected so far stay for the next call
        composite.Form = form.release();
      return;
    }
    // Put in directly: no dependent refresh, no change event.
    row->Value = i < AVaraiableValues.size() ? AVaraiableValues[i] : Variant::Null();
  }
  ShowReportDirect(manager, ACaption, AReportMode, APrinter, AShowDialog);
  // Parks the window for the next composite call; release() keeps the unique_ptr from deleting it.
  // In the other modes it is deleted on return.
  if (AReportMode == TReportMode::rmComposite)
    composite.Form = form.release();
}

// Prepares the document and delivers it by mode. For a composite, two rmComposite calls followed
// by rmBrowse all work on one report object: the first creates it, the second takes it over and
// parks it again, and the third shows it.
void Tfrm_REPORTMANAGER::ShowReportDirect(TzefReportManager &AReportManager, const QString &ACaption, TReportMode AReportMode,
                                          const QString &APrinter, bool AShowDialog)
{
  TDefaultReportFunctions &defaults = DefaultReportFunctions();
  TDefaultReportFunctions::TCompositeReportData &composite = defaults.CompositeReportData;
  // Moved out of the shared data, so if preparation fails the collected document is dropped and
  // the next call starts with a new one.
  std::unique_ptr<TzefReport> report = std::move(composite.Report);
  if (!report)
    report = std::make_unique<TzefReport>();
  // A report that could not be prepared is never passed off as printed: the caller (an
  // invoice's closing, say) hears of it with the engine's own lines.
  if (!AReportManager.PrepareReport(*report, false, AReportMode == TReportMode::rmToSaveExcel))
    ZEF_RAISE(ERMException, QStringLiteral("A jelentés nem készíthető el!\n%1").arg(AReportManager.Errors.join(u'\n')));
  // Leaves before the file name is used up, so a SaveFileName set during the collecting calls
  // still reaches the call that finishes the document.
  if (AReportMode == TReportMode::rmComposite) {
    composite.Report = std::move(report);
    return;
  }
  // SaveFileName wins over the caption and is cleared at once, so it names one document.
  QString fileName = ExportFileName(composite.SaveFileName.isEmpty() ? ACaption : composite.SaveFileName);
  composite.SaveFileName.clear();

  QString printer = APrinter;
  const QString defaultPrinter = DefaultPrinterName()();
  // An empty name or "default" in any letter case means the system's default printer. Another name
  // must match an available printer exactly; otherwise the user is asked, and a refusal ends the
  // call without output. This applies to previews and exports too.
  if (printer.isEmpty() || printer.compare(QLatin1String("DEFAULT"), Qt::CaseInsensitive) == 0) {
    printer = defaultPrinter;
  } else if (!PrinterNames()().contains(printer)) {
    if (!AskYesNoQuestion()(QStringLiteral("A \"%1\" nyomtató nem érhető el!\rFolytatja a folyamatot az alapértelmezett \"%2\" nyomtatóval?")
                                .arg(printer, defaultPrinter)))
      return;
    printer = defaultPrinter;
  }
  // The printing branch throws the prepared report away, so the printer must be set on the manager
  // there. In the other modes the report itself carries it.
  if (AReportMode == TReportMode::rmPrint) {
    AReportManager.Printer = printer;
    AReportManager.FileName = fileName;
  } else {
    report->EngineOptions.PrinterName = printer;
  }

  switch (DisplayReportMode(AReportMode)) {
    case TReportMode::rmBrowse:
      if (defaults.OpenReportClient) {
        // The client takes over the report. Without an installed opener the case falls through to
        // the separate window.
        defaults.OpenReportClient(QFileInfo(fileName).completeBaseName(), std::move(report));
        break;
      }
      [[fallthrough]];
    case TReportMode::rmFloat: ShowInOwnWindow(QFileInfo(fileName).completeBaseName(), *report); break;
    case TReportMode::rmPrint: {
      report.reset();  // Print prepares again
      // The manager may belong to the caller, so its ShowDialog flag is restored both after
      // success and when Print throws.
      const bool showDialog = AReportManager.ShowDialog;
      AReportManager.ShowDialog = AShowDialog;
      try {
        AReportManager.Print();
      } catch (...) {
        AReportManager.ShowDialog = showDialog;
        throw;
      }
      AReportManager.ShowDialog = showDialog;
      break;
    }
    case TReportMode::rmToSave:
    case TReportMode::rmToSaveExcel:
    case TReportMode::rmToSavePDF: {
      const QStringList allowed = AllowedExtensions(AReportMode);
      // A name with a fitting extension is exported without a question. "list.pdf" passes for
      // rmToSavePDF, while for rmToSaveExcel it brings up the file name request. Cancelling, or
      // choosing an extension that does not fit, ends the call without a file.
      if (!allowed.contains(ExtensionOf(fileName))) {
        QString chosen = fileName;
        if (!defaults.Execute_FileNameFormTheUser(AReportMode, chosen) || !allowed.contains(ExtensionOf(chosen)))
          return;
        fileName = chosen;
      }
      defaults.ReportExportToFile(*report, fileName, true);
      break;
    }
    // Composite mode has returned above; the case keeps the switch complete.
    case TReportMode::rmComposite: break;
  }
}

// The rights must be loaded before the report is selected, since they determine what the list
// offers. The size is reset before exec, so a window opened while this one is running gets the
// default size.
void Tfrm_REPORTMANAGER::ShowReportManager(const QString &AReport, TReportMode AReportMode)
{
  Tfrm_REPORTMANAGER form;
  form.ReportMode = DisplayReportMode(AReportMode);
  form.LoadReportRights(VisibleReports()());
  form.FReports->SelectReport(AReport);
  form.resize(ReportManagerWidth, ReportManagerHeight);
  ResetDefaultSize();
  form.exec();
}

// Works without the public list and its rights. An unknown variable raises an exception here,
// whereas ShowReportDirect shows a message and returns.
void Tfrm_REPORTMANAGER::ShowReportManagerNonPublic(const QString &AReportName, const QString &ACaption,
                                                    const QStringList &AVariables, const QList<Variant> &AVaraiableValues,
                                                    TReportMode AReportMode)
{
  Tfrm_REPORTMANAGER form;
  form.ReportMode = DisplayReportMode(AReportMode);
  form.SetReportSelected(false);
  form.FReports->clear();
  TzefReportManager &manager = *form.FManager;
  manager.ClearReports();
  manager.AddReport(AReportName);
  manager.Caption = ACaption;
  for (int i = 0; i < AVariables.size(); ++i) {
    TzefEditorRow *row = manager.FindRow(AVariables[i]);
    if (!row)
      ZEF_RAISE(Exception, QStringLiteral("Nem létező változó \"%1\" a(z) \"%2\" reportnál. Vedd fel a CFG-be!").arg(AVariables[i], AReportName));
    // Goes through the manager, unlike ShowReportDirect, which writes the row's Value itself.
    // Variables beyond the end of the value list get Null.
    manager.SetParamValue(*row, i < AVaraiableValues.size() ? AVaraiableValues[i] : Variant::Null());
  }
  form.resize(ReportManagerWidth, ReportManagerHeight);
  ResetDefaultSize();
  // The window opens when at least two rows are visible. With one or none the preview starts at
  // once, and the user does not see the parameters.
  int visibleRows = 0;
  for (TzefCustomRow *row : manager.Rows())
    visibleRows += row->Visible ? 1 : 0;
  if (visibleRows > 1)
    form.exec();
  else
    form.PreviewClick();
}

}  // namespace zef::report
