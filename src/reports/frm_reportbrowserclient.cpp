/*
 * Window for choosing a report from a tree, filling in its parameters and opening it. The
 * constructor builds the widgets and then connects three parties: the report tree, the report
 * manager with the parameter editors, and the shared report functions that do the previewing.
 * Selecting a report fills the title and description through SelectReport, while the manager's own
 * events update the comment and the Excel button. The buttons pass the manager to the shared
 * functions, which are attached to it in the constructor and detached in the destructor.
 */
#include "frm_reportbrowserclient.h"

#include "customreportsmethod.h"
#include "dm_reports.h"
#include "frm_reportmanager.h"
#include "zefreportmanager.h"

#include "common/appconfig.h"
#include "zef/ui/zefreportdrag.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zef::report {

namespace {

QLabel *HeaderLabel(const QString &AText, QWidget *AParent)
{
  auto *label = new QLabel(AText, AParent);
  QFont f = label->font();
  f.setBold(true);
  // Scales the font relative to the current one, so 10 points become 11.5.
  f.setPointSizeF(f.pointSizeF() * 1.15);
  label->setFont(f);
  label->setContentsMargins(6, 4, 6, 4);
  label->setAutoFillBackground(true);
  label->setBackgroundRole(QPalette::Highlight);
  label->setForegroundRole(QPalette::HighlightedText);
  return label;
}

} // namespace

QString Tfrm_REPORTBROWSERCLIENT::InfoText()
{
  return QStringLiteral("Barangoljon a jelentések között és miután megtalálta az ön számára legmegfelelőbb "
                        "jelentést arra kattintva elolvashatja a jelentésre vonatkozó rövid leírást, majd a "
                        "paraméterek beállítását követően a megtekint gombra kattintva megjelenik a jelentés");
}

Tfrm_REPORTBROWSERCLIENT::Tfrm_REPORTBROWSERCLIENT(QWidget *AOwner) : Tzefui_frm_BASEREPORTBROWSERCLIENT(AOwner)
{
  SetCaption(QStringLiteral("Jelentés tallózó"));
  auto *top = new QVBoxLayout(this);
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(0);

  // The information line in the header colours, the description in the content colours.
  FInfo = new QLabel(InfoText(), this);
  FInfo->setObjectName(QStringLiteral("lbl_INFO"));
  FInfo->setWordWrap(true);
  FInfo->setContentsMargins(8, 6, 8, 6);
  FInfo->setAutoFillBackground(true);
  FInfo->setBackgroundRole(QPalette::AlternateBase);
  top->addWidget(FInfo);

  FSplitter = new QSplitter(Qt::Horizontal, this);
  top->addWidget(FSplitter, 1);

  auto *main = new QWidget(FSplitter);
  auto *mainLayout = new QVBoxLayout(main);
  mainLayout->setContentsMargins(4, 4, 4, 4);
  FTitle = HeaderLabel(QString(), main);
  FTitle->setObjectName(QStringLiteral("lbl_TITLE"));
  FDescription = new QLabel(main);
  FDescription->setObjectName(QStringLiteral("lbl_DESCRIPTION"));
  FDescription->setWordWrap(true);
  FDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FDescription->setContentsMargins(6, 4, 6, 4);
  FDescription->setAutoFillBackground(true);
  FDescription->setBackgroundRole(QPalette::Base);
  // Starts collapsed to one pixel, since no report is selected yet; SelectReport opens it when
  // there is a description.
  FDescription->setFixedHeight(1);
  FManager = new TzefReportManager(main);
  FManager->setObjectName(QStringLiteral("rm_REPORTS"));
  FManager->DisableParentFormControl = true;
  FManager->FilterTextInverzFormat = true;
  FManager->ExcelEnabled = false;
  FManager->PartnerSelect = false;
  FManager->RequiredStyle = {QColor(239, 120, 80), Qt::white, true};
  FManager->HeaderStyle = {QColor(127, 113, 114), Qt::white, true};
  FComment = new QPlainTextEdit(main);
  FComment->setObjectName(QStringLiteral("mm_COMMENT"));
  FComment->setReadOnly(true);
  FComment->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QFont bold = FComment->font();
  bold.setBold(true);
  FComment->setFont(bold);
  // Room for three lines of the bold font plus 12 pixels for the frame and margins: a line height
  // of 16 gives 60. The bold font has to be set before this measurement.
  FComment->setMaximumHeight(FComment->fontMetrics().height() * 3 + 12);
  auto *bar = new QHBoxLayout;
  FClear = new QToolButton(main);
  FClear->setObjectName(QStringLiteral("btn_CLEARPARAMS"));
  FClear->setText(QStringLiteral("Törlés"));
  FClear->setToolTip(QStringLiteral("Jelentés paramétereinek törlése"));
  FExcel = new QToolButton(main);
  FExcel->setObjectName(QStringLiteral("btn_EXCEL"));
  FExcel->setText(QStringLiteral("Excel"));
  FExcel->setToolTip(QStringLiteral("Excel export"));
  // Hidden until OnAddReport finds ExcelEnabled set on the manager, which starts with it off.
  FExcel->hide();
  FPreview = new QToolButton(main);
  FPreview->setObjectName(QStringLiteral("btn_PREVIEW"));
  FPreview->setText(QStringLiteral("&Megtekint"));
  bar->addWidget(FClear);
  bar->addStretch();
  bar->addWidget(FExcel);
  bar->addWidget(FPreview);
  mainLayout->addWidget(FTitle);
  mainLayout->addWidget(FDescription);
  mainLayout->addWidget(FManager, 1);
  mainLayout->addWidget(FComment);
  mainLayout->addLayout(bar);

  auto *side = new QWidget(FSplitter);
  auto *sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(4, 4, 4, 4);
  sideLayout->addWidget(HeaderLabel(QStringLiteral("VÁLASZTHATÓ JELENTÉSEK"), side));
  FTree = new QTreeWidget(side);
  FTree->setObjectName(QStringLiteral("tv_REPORTS"));
  sideLayout->addWidget(FTree, 1);
  // The indexes follow the order in which the two panes were created as children of the splitter:
  // 0 is the parameter side, 1 the tree. Extra width is shared between them 3 to 2.
  FSplitter->setStretchFactor(0, 3);
  FSplitter->setStretchFactor(1, 2);

  const TAppconfig &app = TAppconfig::Instance();
  // Reports open floating only when a window configuration exists and its dock option is mdoOne; a
  // missing configuration falls back to browsing.
  ReportMode = app.WindowConfig && app.WindowConfig->ModuleDockOptions == TzefModuleDockOption::mdoOne
                   ? TReportMode::rmFloat
                   : TReportMode::rmBrowse;
  (void)dm_REPORTS();

  TzefuiReportBrowserClientProperties &p = *ZEFProperties();
  // The 6 is the index NodeImage tests for below to choose the folder icon; any other index gets
  // the file icon, so the two places must change together.
  p.PathApperance = {true, 6};
  p.ReportApperance = {false, 14};
  // The common 16-pixel images: a folder for a group, a document for a report.
  p.NodeImage = [this](int AIndex) {
    return style()->standardIcon(AIndex == 6 ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
  };
  p.UseVisibledReports = true;
  // VisibleReports() gives a callable and the second pair of parentheses runs it, once while the
  // window is built.
  p.VisibledReports = Tfrm_REPORTMANAGER::VisibleReports()();
  p.OnSelectReport = [this](QObject *, const TPublicReportData &AReport) { SelectReport(AReport); };

  // The manager gets the same two catalogue files as the tree further down; with different files a
  // selected node might have no matching report in the manager.
  FManager->ReportConfigFile = app.ReportConfig;
  FManager->CustomReportConfigFile = app.CustomReportConfig;
  FManager->ReportsDirectory = app.ReportsDir;
  // The catalogue's Method elements bind to the report data module's pickers.
  FManager->CustomMethods = dm_REPORTS().CustomReportMethods();
  // Attaches the shared functions to this manager; the destructor undoes it with ClearFunctionOns.
  DefaultReportFunctions().AddFunctionOns(*FManager);
  // Excel export is decided per report, so the button's visibility is refreshed each time the
  // manager adds one, before the shared functions handle it.
  FManager->OnAddReport = [this](TzefReportManager *) {
    FExcel->setVisible(FManager->ExcelEnabled);
    DefaultReportFunctions().AddReport(*FManager);
  };
  FManager->OnChangeComment = [this](TzefReportManager *, const QString &AText) { FComment->setPlainText(AText); };
  // The preview button goes along with the key, so the shared handler can act on it; its result is
  // returned to the manager.
  FManager->OnKeyDown = [this](QKeyEvent *AKey) {
    return DefaultReportFunctions().KeyDown(AKey->key(), AKey->modifiers(), *FManager, FPreview);
  };

  // The options and handlers above are set before these calls, so whatever a call triggers already
  // finds them in place. The configuration files come last, when both the manager and the tree are
  // known.
  p.SetReportManager(FManager);
  p.SetPublicReportTree(FTree);
  p.SetReportConfigFile(app.ReportConfig);
  p.SetCustomReportConfigFile(app.CustomReportConfig);
  // Expands only the nodes that exist at this moment, so it has to follow the loading of the
  // configuration files.
  FTree->expandAll();
  // A report node dragged onto the dashboard becomes a report tile there.
  new zef::TzefReportDragSource(FTree->viewport(), [this](const QPoint &APos) -> std::optional<zef::TzefReportDragItem> {
    // Yields null where no report lies under the cursor, as on a group, and the empty result then
    // means there is nothing to drag.
    const TPublicReportData *report = ZEFProperties()->ReportOf(FTree->itemAt(APos));
    if (!report)
      return std::nullopt;
    return zef::TzefReportDragItem{report->Caption, report->ReportName};
  });

  connect(FClear, &QToolButton::clicked, this, [this] { FManager->ClearParams(false); });
  connect(FExcel, &QToolButton::clicked, this, [this] {
    // Takes the focus from the field being edited, so an editor that commits its value on focus
    // loss has done so before Preview reads the parameters. PreviewClick does the same.
    FExcel->setFocus();
    DefaultReportFunctions().Preview(this, *FManager, TReportMode::rmToSaveExcel);
  });
  connect(FPreview, &QToolButton::clicked, this, [this] { PreviewClick(); });
}

Tfrm_REPORTBROWSERCLIENT::~Tfrm_REPORTBROWSERCLIENT()
{
  // Runs while the manager still exists: the child widgets are deleted only later, by the QWidget
  // destructor.
  DefaultReportFunctions().ClearFunctionOns(*FManager);
}

void Tfrm_REPORTBROWSERCLIENT::SelectReport(const TPublicReportData &AReport)
{
  FTitle->setText(AReport.Caption.toUpper());
  FDescription->setText(AReport.Comment);
  // A description of blanks alone counts as empty and collapses the label to one pixel; any other
  // text gets a fixed 60 pixels, whatever its length.
  FDescription->setFixedHeight(AReport.Comment.trimmed().isEmpty() ? 1 : 60);
}

void Tfrm_REPORTBROWSERCLIENT::PreviewClick()
{
  // A second click during a running preparation is dropped, not queued, so the user has to click
  // again afterwards.
  if (DefaultReportFunctions().ProgressUsedCount() > 0)
    return; // a preparation is running
  FPreview->setFocus();
  // Uses the mode settled in the constructor, while the Excel button always passes rmToSaveExcel.
  DefaultReportFunctions().Preview(this, *FManager, ReportMode);
}

} // namespace zef::report
