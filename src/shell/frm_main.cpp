/*
 * Builds the main window and drives the program from start-up to its end. The first show posts a
 * StartUp message, which logs a user in through LoginLoop, loads the rights and has FirmChange
 * choose a firm and reload what depends on it. Posted messages return through event() to
 * HandleMessage, while host callbacks set in FormCreate report actions, module changes and window
 * parameters. The invoice-year and business-year boxes share one status bar panel and pass their
 * choice to the common SQL parameters and the main data module. FClosed and FCloseAccepted are
 * shared by the ways of ending, so that the closing steps run once.
 */
#include "frm_main.h"

#include "common/firmsecretcipher.h"

#include "arfolyamcache.h"
#include "dm_datacommon.h"
#include "dm_main.h"
#include "dm_skins.h"
#include "frm_login.h"
#include "frm_selectfirm.h"
#include "hostmoduleparameters.h"
#include "loginchecker.h"
#include "zef/ui/frm_sqlmonitor.h" // before mainactions.h, whose QPointer needs the type
#include "mainactions.h"
#include "mainmenus.h"
#include "mainwindowhooks.h"
#include "rightscontroller.h"
#include "shellsql.h"
#include "userrights.h"

#include "common/appconfig.h"
#include "common/common_selector.h"
#include "common/firmconfig.h"
#include "common/orvenacmdline.h"
#include "common/zefcommonapp.h"
#include "zef/common/dialogs.h"
#include "zef/common/sysutils.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/ui/zefbarcodereader.h"
#include "zef/ui/zefheader.h"
#include "zef/ui/zefnavbarmenu.h"
#include "zef/ui/zefnavbarmenucontrol.h"
#include "zef/ui/zefrequiredfields.h"
#include "zef/ui/zefvirtualtreemenu.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QSlider>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using zef::Variant;

// Set by the first window constructed and cleared by that window's destructor. The posting methods
// drop their message while it is null.
Tfrm_MAIN *frm_MAIN = nullptr;

namespace {

// For literals with accented letters, which are UTF-8 here. fromLatin1, used for plain
// identifiers, would turn each byte of such a letter into a character of its own.
QString U(const char *AText) { return QString::fromUtf8(AText); }

// The first three are shown in the status bar when there is no database, user or firm. The fourth
// fills the no-business-year message for modules that are not in the table below.
const char *const kNotConnected = "Nem kapcsolódik";
const char *const kNotLoggedIn = "Nincs bejelentkezve";
const char *const kNoFirm = "Nincs választva";
const char *const kDefaultCallText = "könyvelés";
// The right of the backup and restore command, also asked of a start-up request.
constexpr int32_t kBackupRightCode = -12;

// Modules whose activation makes the business year active, with the text naming their
// activity in the no-business-year message.
const std::pair<const char *, const char *> kBusinessYearModules[] = {
  {"TFRM_KONYVELESEK", "könyvelés"},
  {"TFRM_ELOROGZITESEK", "könyvelés előrögzítésének"},
  {"TFRM_SZAMLATUKROK", "számlatükör rögzítésének"},
  {"TFRM_NAPLOK", "napló rögzítésének"},
  {"TFRM_MERLEGEK", "mérleg"},
  {"TFRM_FELADASPARAMS", "főkönyvi paraméterek rögzítésének"},
  {"TFRM_ZARAS", "nyitás/zárás"},
  {"TFRM_GAZDASAGIESEMENYEK", "gazdasági esemény rögzítésének"},
  {"TFRM_PENZTARBIZONYLATOK", "pénztárbizonylat rögzítésének"},
  {"Tfrm_ARFOLYAMDIFF_NEMREALIZALT", "Nem realizált árfolyamdifferencia"},
  {"Tfrm_ARFOLYAMDIFF_REALIZALT", "Realizált árfolyamdifferencia"},
  {"TFRM_BANKITETELEK", "ismétlődő banki tételek"},
  {"TFRM_KPKIEGYENLITES", "Készpénzes előírások kiegyenlítése"},
  {"Tfrm_ElorogzitesStatus", "előrögzítés státuszok"},
  {"Tfrm_NoiTetelek", "ismétlődő NAV online számla tételek"},
};

// The single-instance start pages: action and window class.
const std::pair<const char *, const char *> kSingleInstancePages[] = {
  {"a_HLP_DASHBOARD", "Tfrm_DASHBOARD"},
  {"a_SYS_USERCALENDAR", "Tfrm_USERCALENDAR"},
  {"a_SYS_REPORTBROWSER", "Tfrm_REPORTBROWSERCLIENT"},
  {"a_HLP_Website", "Tfrm_Website"},
};

TAppconfig &App() { return TAppconfig::Instance(); }
TFirmConfig &Firm() { return TFirmConfig::Instance(); }

// Before the main data module exists the shell's own parameter set is used, so the setters below
// work at any time.
zef::TzefSQLCommonParams &CommonParams() { return dm_MAIN ? dm_MAIN->cp_MAIN() : ShellCommonParams(); }

// A parameter asked for the first time is created with a Null value, so callers need not define it
// beforehand.
zef::TzefSQLParam *CommonParam(const QString &AName)
{
  zef::TzefSQLCommonParams &params = CommonParams();
  if (zef::TzefSQLParam *p = params.GetitemByname(AName))
    return p;
  return params.Parameters().Add(AName, Variant::Null());
}

void SetCommonParam(const char *AName, const Variant &AValue)
{
  CommonParam(QString::fromLatin1(AName))->SetValue(AValue);
}

// The value and the condition are separate: a year filter is switched off by making its condition
// inactive, whatever value it holds.
void SetCommonCondition(const char *AName, const Variant &AValue, bool AConditionActive)
{
  zef::TzefSQLParam *p = CommonParam(QString::fromLatin1(AName));
  p->SetValue(AValue);
  p->SetConditionActive(AConditionActive);
}

// Holds the common parameters' change notices back until the scope ends, even on an error.
class TCommonParamsChange
{
public:
  // The parameter set is bound once here, so EndChange reaches the same set as BeginChange even if
  // dm_MAIN changes in between.
  TCommonParamsChange() : FParams(CommonParams()) { FParams.BeginChange(); }
  ~TCommonParamsChange() { FParams.EndChange(); }
  // A copy would call EndChange a second time for one BeginChange.
  TCommonParamsChange(const TCommonParamsChange &) = delete;
  TCommonParamsChange &operator=(const TCommonParamsChange &) = delete;

private:
  zef::TzefSQLCommonParams &FParams;
};

// True also guarantees that dm_MAIN is not null, which callers rely on before they use it.
bool Connected() { return dm_MAIN && dm_MAIN->Connected(); }

} // namespace

// ---- construction ----------------------------------------------------------------------

Tfrm_MAIN::Tfrm_MAIN(QWidget *AOwner) : zef::Tzefui_frm_BASEMULTIHOST(AOwner)
{
  if (!frm_MAIN)
    frm_MAIN = this;
  setObjectName(QStringLiteral("frm_MAIN"));
  setWindowFlags(Qt::Window);
  // The widgets come first: FormCreate hands the dock, the splitter and the corner panels to the
  // host and the menus.
  BuildForm();
  FormCreate();
}

Tfrm_MAIN::~Tfrm_MAIN()
{
  // The parameters are saved while the components still exist.
  try {
    // An exception leaving a destructor would end the program at once, so a failed save is dropped
    // and the teardown goes on.
    BeforeDestruction();
  } catch (...) {
  }
  // From here the window no longer listens. Closing the modules below empties the tabs, and the
  // currentChanged handler would otherwise call AfterChangeActiveModule on a window being taken
  // down.
  pc_DOCK->disconnect(this);
  Host().OnExecuteAction = {};
  Host().OnChangeActiveModule = {};
  Host().OnAfterChangeActiveModule = {};
  ZEFProperties()->OnDefineParameters = {};
  ZEFProperties()->OnSetParameters = {};
  Host().CloseAllModule();
  // The host lets go of the actions before FActions is destroyed.
  Host().SetActionList({});
  FMenus.reset();
  FActions.reset();
  FRightsController.reset();
  if (frm_MAIN == this)
    frm_MAIN = nullptr;
}

void Tfrm_MAIN::BuildForm()
{
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // The menu bar: "Rendszer" and "Segít", the skin box and the quick menu to the right.
  tb_SYSTEMMENU = new QMenuBar(this);
  tb_SYSTEMMENU->setObjectName(QStringLiteral("tb_SYSTEMMENU"));
  tb_SYSTEMMENU->setWindowTitle(U("Rendszer menü"));
  // Keeps the bar inside the window even on platforms with a global menu bar; the skin box and the
  // quick menu sit in its corner.
  tb_SYSTEMMENU->setNativeMenuBar(false);
  bsm_RENDSZER = tb_SYSTEMMENU->addMenu(QStringLiteral("Rendszer"));
  bsm_RENDSZER->setObjectName(QStringLiteral("bsm_RENDSZER"));
  bsm_SEGIT = tb_SYSTEMMENU->addMenu(U("Segít"));
  bsm_SEGIT->setObjectName(QStringLiteral("bsm_SEGIT"));
  pnl_SYSTEMMENUTOOLS = new QWidget(tb_SYSTEMMENU);
  pnl_SYSTEMMENUTOOLS->setObjectName(QStringLiteral("pnl_SYSTEMMENUTOOLS"));
  auto *tools = new QHBoxLayout(pnl_SYSTEMMENUTOOLS);
  tools->setContentsMargins(4, 0, 4, 0);
  auto *skinLabel = new QLabel(U("Felszín:"), pnl_SYSTEMMENUTOOLS);
  cb_SKINS = new QComboBox(pnl_SYSTEMMENUTOOLS);
  cb_SKINS->setObjectName(QStringLiteral("cb_SKINS"));
  cb_SKINS->setFixedWidth(160);
  skinLabel->setBuddy(cb_SKINS);
  tools->addWidget(skinLabel);
  tools->addWidget(cb_SKINS);
  pnl_SEARCHMENU = new QWidget(pnl_SYSTEMMENUTOOLS);
  pnl_SEARCHMENU->setObjectName(QStringLiteral("pnl_SEARCHMENU"));
  auto *search = new QHBoxLayout(pnl_SEARCHMENU);
  search->setContentsMargins(8, 0, 0, 0);
  tools->addWidget(pnl_SEARCHMENU);
  tb_SYSTEMMENU->setCornerWidget(pnl_SYSTEMMENUTOOLS, Qt::TopRightCorner);
  layout->setMenuBar(tb_SYSTEMMENU);
  // activated comes only from the user's own choice, not from setCurrentIndex, so showing the
  // current skin in the box does not set it again.
  connect(cb_SKINS, &QComboBox::activated, this, [this](int) { SetSkin(cb_SKINS->currentText()); });

  // The side bar beside the content.
  spl_MAIN = new QSplitter(Qt::Horizontal, this);
  spl_MAIN->setObjectName(QStringLiteral("spl_MAIN"));
  // Lets the side bar be dragged down to width 0, which DefineParameters stores as the closed
  // state.
  spl_MAIN->setChildrenCollapsible(true);
  pnl_CONTENTCONTAINER = new QWidget(spl_MAIN);
  pnl_CONTENTCONTAINER->setObjectName(QStringLiteral("pnl_CONTENTCONTAINER"));
  auto *container = new QVBoxLayout(pnl_CONTENTCONTAINER);
  container->setContentsMargins(0, 0, 0, 0);
  container->setSpacing(0);
  dh_CONTENTHEADER = new zef::TzefHeader(pnl_CONTENTCONTAINER);
  dh_CONTENTHEADER->setObjectName(QStringLiteral("dh_CONTENTHEADER"));
  container->addWidget(dh_CONTENTHEADER);
  pnl_CONTENT = new QWidget(pnl_CONTENTCONTAINER);
  pnl_CONTENT->setObjectName(QStringLiteral("pnl_CONTENT"));
  auto *content = new QVBoxLayout(pnl_CONTENT);
  content->setContentsMargins(0, 0, 0, 0);
  pc_DOCK = new QTabWidget(pnl_CONTENT);
  pc_DOCK->setObjectName(QStringLiteral("pc_DOCK"));
  pc_DOCK->setDocumentMode(true);
  pc_DOCK->setUsesScrollButtons(true);
  content->addWidget(pc_DOCK, 1);
  container->addWidget(pnl_CONTENT, 1);
  spl_MAIN->addWidget(pnl_CONTENTCONTAINER);
  layout->addWidget(spl_MAIN, 1);

  // The "go" list of every tab beside the tabs.
  auto *goList = new QToolButton(pc_DOCK);
  goList->setObjectName(QStringLiteral("btn_DOCKGO"));
  goList->setArrowType(Qt::DownArrow);
  goList->setAutoRaise(true);
  goList->setPopupMode(QToolButton::InstantPopup);
  auto *goMenu = new QMenu(goList);
  goList->setMenu(goMenu);
  // The list is rebuilt at each opening, so it needs no upkeep when tabs come and go. The position
  // is checked again at the click because the tabs may have changed since.
  connect(goMenu, &QMenu::aboutToShow, this, [this, goMenu] {
    goMenu->clear();
    for (int i = 0; i < pc_DOCK->count(); ++i) {
      QAction *a = goMenu->addAction(pc_DOCK->tabText(i));
      a->setCheckable(true);
      a->setChecked(i == pc_DOCK->currentIndex());
      connect(a, &QAction::triggered, this, [this, i] {
        if (i < pc_DOCK->count())
          pc_DOCK->setCurrentIndex(i);
      });
    }
  });
  pc_DOCK->setCornerWidget(goList, Qt::TopRightCorner);
  // The last tab closed: no module is active any more.
  connect(pc_DOCK, &QTabWidget::currentChanged, this, [this](int AIndex) {
    if (AIndex < 0)
      AfterChangeActiveModule(nullptr);
  });

  // The status bar with its ten panels.
  sb_MAIN = new QStatusBar(this);
  sb_MAIN->setObjectName(QStringLiteral("sb_MAIN"));
  sb_MAIN->setSizeGripEnabled(true);
  for (int i = 0; i < PanelCount; ++i) {
    QWidget *panel = nullptr;
    // Panels 7 and 9 are containers for the year boxes and the zoom bar; the others are labels. Of
    // these 0, 2, 4 and 6 are captions for the panel to their right, 1, 3 and 5 show database,
    // user and firm, and 8 is a filler.
    if (i == 7 || i == 9) {
      panel = new QWidget(sb_MAIN);
      auto *l = new QHBoxLayout(panel);
      l->setContentsMargins(0, 0, 0, 0);
    } else {
      auto *label = new QLabel(sb_MAIN);
      const bool caption = i == 0 || i == 2 || i == 4 || i == 6;
      if (caption)
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      else
        label->setFrameShape(QFrame::StyledPanel);
      panel = label;
      // The double clicks on the user and firm panels are caught in eventFilter, since a label has
      // no click signal.
      panel->installEventFilter(this);
    }
    panel->setObjectName(QStringLiteral("sb_MAIN_Panel%1").arg(i));
    FPanels[i] = panel;
    // Only panel 8 stretches, which pushes the zoom panel to the right end of the bar.
    sb_MAIN->addWidget(panel, i == 8 ? 1 : 0);
  }
  pnl_ZOOM = FPanels[9];
  pnl_ZOOM->setFixedWidth(200);
  FYearPanel = FPanels[7];
  layout->addWidget(sb_MAIN);

  // The invoice-year choice: a fixed list whose text may show the firm's year when that
  // year has no document-number block.
  cb_YEARS = new QComboBox(FYearPanel);
  cb_YEARS->setObjectName(QStringLiteral("cb_YEARS"));
  cb_YEARS->setEditable(true);
  // The box is editable only because setEditText needs it to show a year that is not in the list;
  // the read-only line keeps the user from typing one.
  cb_YEARS->lineEdit()->setReadOnly(true);
  cb_YEARS->setInsertPolicy(QComboBox::NoInsert);
  cb_YEARS->setFixedWidth(110);
  FYearPanel->layout()->addWidget(cb_YEARS);
  FYearPanel->setFixedWidth(110);
  connect(cb_YEARS, &QComboBox::activated, this, [this](int) { InvoiceYearChanged(); });
}

void Tfrm_MAIN::FormCreate()
{
  zef::TzefuiMultiHostPropertites &host = Host();
  // Not escape-to-close: the main window is no dialog, Esc in it closes nothing.
  host.Options = zef::TzefuiOptions{zef::TzefuiOption::doQuestionOnClose, zef::TzefuiOption::doEnableZoomControl};
  host.ParamOptions = zef::TzefuiParamOptions{
    zef::TzefuiParamOption::dupActive, zef::TzefuiParamOption::dupAutoLoadParameters,
    zef::TzefuiParamOption::dupAutoSaveParameters, zef::TzefuiParamOption::dupSaveWindowPlacement};
  host.ModuleParameterClass = THostModuleParameters::StaticTypeInfo();
  host.SetDockControl(pc_DOCK);
  // The actions are bound to their modules when the stored form has been loaded.
  FActions = std::make_unique<TMainActions>(this, *this);
  host.SetActionList(FActions->Actions());
  FillMenuBar();
  // The side bar goes first into the splitter; the quick menu and the zoom bar are placed here.
  FMenus = std::make_unique<TMainMenus>(
    host, [this](const QString &AName) { return Host().GetAction(AName); }, this, spl_MAIN);
  nbc_MAIN = FMenus->SideBar();
  // With stretch 0 for the side bar and 1 for the content, resizing the window changes the
  // content's width and leaves the side bar alone.
  spl_MAIN->setStretchFactor(0, 0);
  spl_MAIN->setStretchFactor(1, 1);
  spl_MAIN->setSizes({220, 800});
  auto *quickLabel = new QLabel(U("Gyors&menü:"), pnl_SEARCHMENU);
  quickLabel->setBuddy(FMenus->QuickMenu());
  pnl_SEARCHMENU->layout()->addWidget(quickLabel);
  FMenus->QuickMenu()->setParent(pnl_SEARCHMENU);
  FMenus->QuickMenu()->setFixedWidth(232);
  pnl_SEARCHMENU->layout()->addWidget(FMenus->QuickMenu());
  // The menu bar sizes its corner once, when it is set: set again whenever its content
  // changes, or the quick menu and its label are squeezed to what the corner had before.
  const auto relayoutCorner = [this] {
    pnl_SYSTEMMENUTOOLS->layout()->activate();
    pnl_SYSTEMMENUTOOLS->adjustSize();
    tb_SYSTEMMENU->setCornerWidget(pnl_SYSTEMMENUTOOLS, Qt::TopRightCorner);
  };
  relayoutCorner();
  FMenus->OnShowQuickMenu = [this, relayoutCorner](bool AVisible) {
    pnl_SEARCHMENU->setVisible(AVisible);
    relayoutCorner();
  };
  FMenus->ZoomBar()->setParent(pnl_ZOOM);
  pnl_ZOOM->layout()->addWidget(FMenus->ZoomBar());
  host.OnGetCloseQuestion = [](zef::TzefuiProperties *, QString &AQuestion) {
    AQuestion = U("Befejezi a program használatát?");
  };
  // The callbacks that capture this window are emptied in the destructor before the modules are
  // closed; a new one added here needs the same.
  host.OnExecuteAction = [this](zef::TzefuiCustomHostPropertites *, QAction *AAction, bool &ADone) {
    ExecuteActionHook(AAction, ADone);
  };
  host.OnChangeActiveModule = [this](zef::TzefuiCustomHostPropertites *, zef::TzefuiModuleInfo *AInfo,
                                     bool &ADone) { ChangeActiveModuleHook(AInfo, ADone); };
  host.OnAfterChangeActiveModule = [this](zef::TzefuiCustomHostPropertites *, zef::TzefuiOpenedModuleInfo *AOpened) {
    AfterChangeActiveModule(AOpened);
  };
  // Parameters of another class are ignored, since only THostModuleParameters has the fields read
  // and written here.
  host.OnDefineParameters = [this](zef::Tzefui_frm_BASE *, zef::TzefuiModuleParameters *AParameters) {
    if (auto *p = dynamic_cast<THostModuleParameters *>(AParameters))
      DefineParameters(*p);
  };
  host.OnSetParameters = [this](zef::Tzefui_frm_BASE *, zef::TzefuiModuleParameters *AParameters) {
    if (auto *p = dynamic_cast<THostModuleParameters *>(AParameters))
      SetParameters(*p);
  };

  // 1. The header.
  dh_CONTENTHEADER->SetCaption(QStringLiteral("%1 munkaasztal").arg(zef::common::app::GetAppTitle()));
  // 2. The status bar's first texts.
  SetCaptionPanel(0, U("Adatbázis:"), 56);
  SetCaptionPanel(2, U("Felhasználó:"), 66);
  SetCaptionPanel(4, U("Cég:"), 29);
  SetPanelText(1, U(kNotConnected), 15);
  SetPanelText(3, U(kNotLoggedIn), 15);
  SetPanelText(5, U(kNoFirm), 15);
  SetPanelText(6, U("Év:"), 4);
  // 3.
  FBusinessYearCallText = U(kDefaultCallText);
  // 4.
  FRightsController = std::make_unique<TRightsController>();
  FFirmID = -1;
  ShowProfileAndUser();
  // 5. The main data module runs its after-connect steps itself; nothing is chained here.
  // 6.
  ApplyWindowSettings();
  // 7.
  UpdateCaption();
  // Only the path is set here. FillSkinList loads the pack later, from Loaded().
  FSkinFileName = App().AppDir + QString::fromLatin1(Tdm_Skins::SkinPackFileName);
  bc_VONALKOD = zef::TzefWedgeBarCodeReader::CreateScanner(this, [this](const QString &ACode) { BarCodeReceived(ACode); });
  bc_VONALKOD->SetActive(true);
}

// A code is passed on at once or dropped: with no active module, or one without the barcode
// interface, it is not kept for later.
void Tfrm_MAIN::BarCodeReceived(const QString &ABarCode)
{
  // Only a module that takes barcodes (the product list) gets it; others ignore it.
  zef::TzefuiOpenedModuleInfo *active = Host().ActiveModule();
  if (auto *module = active ? dynamic_cast<zef::IzefuiBarCodeModule *>(active->Module.data()) : nullptr)
    module->BarCodeReceived(ABarCode);
}

void Tfrm_MAIN::FillMenuBar()
{
  for (QAction *action : FActions->ActionsOfCategory(TMainActionCategory::cat_SYSTEM))
    bsm_RENDSZER->addAction(action);
  for (QAction *action : FActions->ActionsOfCategory(TMainActionCategory::cat_HELP))
    bsm_SEGIT->addAction(action);
}

void Tfrm_MAIN::keyPressEvent(QKeyEvent *AEvent)
{
  // QDialog's own Esc would reject, that is close the program.
  if (AEvent->matches(QKeySequence::Cancel)) {
    AEvent->accept();
    return;
  }
  zef::Tzefui_frm_BASEMULTIHOST::keyPressEvent(AEvent);
}

void Tfrm_MAIN::Loaded()
{
  // 8. The skin list and the menus exist before the stored parameters are applied.
  FillSkinList();
  FMenus->Build();
  // SetSkin looks its name up in the skin box and SetParameters picks the active group among the
  // menus, so both had to be filled first.
  zef::Tzefui_frm_BASEMULTIHOST::Loaded();
  FMenus->SyncZoomBar();
  bc_VONALKOD->Loaded();
}

void Tfrm_MAIN::UpdateCaption()
{
  QString caption = zef::common::app::GetAppTitle();
  // The ORVENA profile shows the bare title. Another profile, say TEST, adds the version and its
  // name, as in " - 1.2 (TEST)".
  if (App().ProfileName != QStringLiteral("ORVENA"))
    caption += QStringLiteral(" - %1 (%2)").arg(App().AppFullVersion, App().ProfileName);
  SetCaption(caption);
}

zef::TzefuiMultiHostPropertites &Tfrm_MAIN::Host() { return *HostProperties(); }

// ---- status bar ------------------------------------------------------------------------

QWidget *Tfrm_MAIN::Panel(int AIndex) const
{
  return AIndex >= 0 && AIndex < PanelCount ? FPanels[AIndex] : nullptr;
}

QString Tfrm_MAIN::PanelText(int AIndex) const
{
  // Gives an empty text for panels 7 and 9, which are no labels, and for an index out of range.
  if (auto *label = qobject_cast<QLabel *>(Panel(AIndex)))
    return label->text();
  return QString();
}

void Tfrm_MAIN::SetPanelText(int AIndex, const QString &AText, int AExtraWidth)
{
  auto *label = qobject_cast<QLabel *>(Panel(AIndex));
  if (!label)
    return;
  label->setText(AText);
  // With an extra width the panel is fixed to its text plus that margin and so follows every
  // change of text; 0 leaves the width alone.
  if (AExtraWidth > 0)
    label->setFixedWidth(QFontMetrics(sb_MAIN->font()).horizontalAdvance(AText) + AExtraWidth);
}

void Tfrm_MAIN::SetCaptionPanel(int AIndex, const QString &AText, int ADesignWidth)
{
  SetPanelText(AIndex, AText, 0);
  // The design widths were measured in another font; this one may need more room.
  const int needed = QFontMetrics(sb_MAIN->font()).horizontalAdvance(AText) + 4;
  // The larger width wins: a caption designed for 56 pixels that measures 60 needs 64 and gets 64,
  // while one measuring 40 keeps 56.
  Panel(AIndex)->setFixedWidth(std::max(ADesignWidth, needed));
}

// The field keeps the value as given, even when empty; only the panel replaces an empty one with
// the not-connected text.
void Tfrm_MAIN::SetDatabase(const QString &AValue)
{
  FDatabase = AValue;
  SetPanelText(1, AValue.isEmpty() ? U(kNotConnected) : AValue, 15);
}

void Tfrm_MAIN::SetUserName(const QString &AValue)
{
  FUserName = AValue;
  SetPanelText(3, AValue.isEmpty() ? U(kNotLoggedIn) : AValue, 15);
}

// The names come from TFirmConfig and not from the id, so the configuration has to hold the chosen
// firm before this is called. A negative id means no firm.
void Tfrm_MAIN::SetFirmID(int AValue)
{
  FFirmID = AValue;
  const TFirmConfig &fc = Firm();
  SetPanelText(5, AValue < 0 ? U(kNoFirm)
                             : QStringLiteral("%1  (%2)").arg(fc.CurrentFirmName, fc.CurrentTelephelyName),
               15);
}

void Tfrm_MAIN::ShowProfileAndUser()
{
  // Both texts are taken from the present state, not from a caller, so this can be called after
  // any login.
  SetDatabase(Connected() ? dm_MAIN->ActiveDatabaseConfigName() : QString());
  SetUserName(App().CurrentUserID > 0 ? App().CurrentUserName : QString());
}

// Shows one of the two year boxes and hides the other. The business-year box may not exist; then
// nothing is shown in its place and the panel keeps its width.
void Tfrm_MAIN::ShowYearPanel(bool ABusinessYear)
{
  QWidget *shown = ABusinessYear ? static_cast<QWidget *>(FBusinessYearsCombo.data()) : cb_YEARS;
  QWidget *hidden = ABusinessYear ? cb_YEARS : static_cast<QWidget *>(FBusinessYearsCombo.data());
  if (hidden)
    hidden->hide();
  if (shown) {
    shown->show();
    // The boxes differ in width, so the panel follows the one on show.
    FYearPanel->setFixedWidth(shown->width());
  }
  SetPanelText(6, ABusinessYear ? U("Üzleti év:") : U("Számla év:"), 4);
}

bool Tfrm_MAIN::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AEvent->type() == QEvent::MouseButtonDblClick) {
    // Panel 3 is the user, panel 5 the firm. The firm change goes through its action, so it does
    // nothing while that action is disabled. Returning true consumes the double click.
    if (AWatched == FPanels[3]) {
      ReLogin();
      return true;
    }
    if (AWatched == FPanels[5]) {
      ExecuteActionByName(QStringLiteral("a_SYS_SELECTFIRM"));
      return true;
    }
  }
  return zef::Tzefui_frm_BASEMULTIHOST::eventFilter(AWatched, AEvent);
}

// ---- window settings and skins -----------------------------------------------------------

void Tfrm_MAIN::ApplyWindowSettings()
{
  const TWindowConfig &w = *App().WindowConfig;
  Host().ModuleDockOptions = zef::TzefModuleDockOption(int(w.ModuleDockOptions));
  pc_DOCK->setMovable(w.MoveablePages);
  // The tab bar has one row: many tabs scroll instead of wrapping, and a caption is never
  // cut (a cut bar shrinks every tab to its first letters before it scrolls).
  pc_DOCK->setUsesScrollButtons(true);
  pc_DOCK->tabBar()->setExpanding(false);
  pc_DOCK->tabBar()->setElideMode(Qt::ElideNone);
  const QColor required = Tdm_Skins::StoredColorToQColor(w.RequiredColor, palette());
  // An invalid stored colour leaves the required-field colour as it was.
  if (required.isValid())
    zef::TzefRequiredFields::RequiredColor = required;
  dh_CONTENTHEADER->setVisible(!w.WindowHeaderHide);
  // Needs FMenus, which is why FormCreate calls this method only after creating the menus.
  FMenus->ApplyWindowSettings(w);
}

void Tfrm_MAIN::RefreshMenuTrees() { FMenus->RefreshMenuTrees(); }

zef::TzefuiDocManagerInfo *Tfrm_MAIN::CurrentDocInfo() const { return FMenus ? FMenus->CurrentDocInfo() : nullptr; }

QString Tfrm_MAIN::Skin() const { return dm_Skins ? dm_Skins->CurrentSkinName() : QString(); }

void Tfrm_MAIN::SetSkin(const QString &AValue)
{
  // Without this check picking the current skin again would apply it once more.
  if (!dm_Skins || AValue == dm_Skins->CurrentSkinName())
    return;
  dm_Skins->SetSkin(AValue);
  const QSignalBlocker block(cb_SKINS);
  // The box shows the name the skin module reports after the change, not the one asked for, so it
  // stays right when the two differ.
  cb_SKINS->setCurrentIndex(cb_SKINS->findText(dm_Skins->CurrentSkinName()));
  FMenus->ApplySkinColors();
}

QColor Tfrm_MAIN::GetSkinElementColor(const QString &AElementName, const QColor &ADefault) const
{
  return dm_Skins ? dm_Skins->GetSkinElementColor(AElementName, ADefault) : ADefault;
}

void Tfrm_MAIN::FillSkinList()
{
  // Filling the box must not look like a choice of skin.
  const QSignalBlocker block(cb_SKINS);
  cb_SKINS->clear();
  if (!dm_Skins)
    return;
  dm_Skins->LoadSkinPack(FSkinFileName);
  cb_SKINS->addItems(dm_Skins->SkinNames());
  // An empty current name means that no skin is in use; the box then selects the entry named
  // NoSkinName.
  const QString current = dm_Skins->CurrentSkinName().isEmpty() ? QString::fromLatin1(Tdm_Skins::NoSkinName)
                                                                 : dm_Skins->CurrentSkinName();
  cb_SKINS->setCurrentIndex(cb_SKINS->findText(current));
}

// ---- window parameters -------------------------------------------------------------------

void Tfrm_MAIN::ApplyFirstStartPlacement(THostModuleParameters &AParameters)
{
  // 1280×800 where the screen has room for it, centred; shown maximised.
  const QRect available = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 800);
  // A 1920×1040 work area gives 1280×800; a 1024×740 one is taken whole, so the window never
  // starts larger than the screen.
  const QSize size(std::min(1280, available.width()), std::min(800, available.height()));
  setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available));
  AParameters.SetWindowState(zef::TWindowState::wsMaximized);
  SetWindowState = true;
  // The side bar as wide as its captions need, never narrower than its usual width.
  AParameters.FMenuWidth = std::max(FMenuWidthBeforeCollapse, nbc_MAIN->CaptionsWidth());
  AParameters.FMainSplitterState = zef::TzefSplitterState::ssOpened;
}

// Remembers the last real placement while the window is on the screen, because DefineParameters
// may run after it was hidden. A minimised or full-screen window is skipped, as its rectangle is
// not one to restore.
void Tfrm_MAIN::NoteShownPlacement()
{
  if (!isVisible() || isMinimized() || isFullScreen())
    return;
  FShownMaximized = isMaximized();
  // A window the window system maximised may have no restored rectangle of its own: the
  // last real one stays.
  const QRect r = FShownMaximized ? normalGeometry() : geometry();
  if (r.isValid() && !r.isEmpty())
    FShownGeometry = r;
}

void Tfrm_MAIN::DefineParameters(THostModuleParameters &AParameters)
{
  // Saved after the close, or with no restored rectangle to read: what was last shown. An
  // empty rectangle stored here would open the next start at the window's smallest size.
  if (FShownGeometry.isValid() && (!isVisible() || AParameters.Width() <= 0 || AParameters.Height() <= 0)) {
    AParameters.SetLeft(FShownGeometry.left());
    AParameters.SetTop(FShownGeometry.top());
    AParameters.SetWidth(FShownGeometry.width());
    AParameters.SetHeight(FShownGeometry.height());
    // The window state is replaced only once the window is hidden; while it is visible the state
    // already in the parameters stands.
    if (!isVisible())
      AParameters.SetWindowState(FShownMaximized ? zef::TWindowState::wsMaximized : zef::TWindowState::wsNormal);
  }
  const QList<int> sizes = spl_MAIN->sizes();
  const bool closed = !sizes.isEmpty() && sizes.first() == 0;
  AParameters.FMainSplitterState = closed ? zef::TzefSplitterState::ssClosed : zef::TzefSplitterState::ssOpened;
  // For a closed side bar the remembered width is stored instead of 0, so that it has a usable
  // width when opened again. SetParameters takes a width only if it is above 0.
  AParameters.FMenuWidth = closed ? FMenuWidthBeforeCollapse : (sizes.isEmpty() ? 0 : sizes.first());
  AParameters.FFavoritesHeight = nbc_MAIN->FavoritesHeight();
  AParameters.FFavoritesSplitterState = nbc_MAIN->SplitterState();
  AParameters.FFavorites = nbc_MAIN->FavoritesXML();
  zef::TzefNavBarGroup *group = nbc_MAIN->MenuNavBar() ? nbc_MAIN->MenuNavBar()->ActiveGroup() : nullptr;
  AParameters.FActiveMenuGroupName = group ? group->objectName() : QString();
  AParameters.FSkin = Skin();
  // The zoom bar's value comes first, then the zoom noted in BeforeDestruction, and the host's own
  // value last.
  AParameters.FZoom = FMenus->ZoomBar() ? FMenus->ZoomBar()->value() : (FZoomAtSave > 0 ? FZoomAtSave : Host().Zoom());
  const int index = cb_YEARS->currentIndex();
  // One number holds two things: up to 1 it is the row (-1 none, 0 all years, 1 current and
  // previous), above that the year itself. Row 3 showing 2022 is stored as 2022, so it survives a
  // change in the list's order.
  AParameters.FCurrentYear = index > 1 ? cb_YEARS->currentText().toInt() : index;
}

void Tfrm_MAIN::SetParameters(THostModuleParameters &AParameters)
{
  // With nothing stored yet, the first-start values are written into the same parameters, and the
  // lines below apply them like stored ones.
  if (!ZEFProperties()->ParametersRead())
    ApplyFirstStartPlacement(AParameters);
  if (AParameters.FMenuWidth > 0)
    FMenuWidthBeforeCollapse = AParameters.FMenuWidth;
  // The splitter may still be narrow at this point. With a side bar of 220 the total is at least
  // 320, which always leaves 100 for the content.
  const int total = qMax(spl_MAIN->width(), AParameters.FMenuWidth + 100);
  if (AParameters.FMainSplitterState == zef::TzefSplitterState::ssClosed)
    spl_MAIN->setSizes({0, total});
  else if (AParameters.FMenuWidth > 0)
    spl_MAIN->setSizes({AParameters.FMenuWidth, total - AParameters.FMenuWidth});
  if (AParameters.FFavoritesHeight > 0)
    nbc_MAIN->SetFavoritesHeight(AParameters.FFavoritesHeight);
  nbc_MAIN->SetSplitterState(AParameters.FFavoritesSplitterState);
  if (!AParameters.FFavorites.isEmpty()) {
    nbc_MAIN->SetFavoritesXML(AParameters.FFavorites);
    // Runs after the stored favourites are loaded, since it works on that list.
    FMenus->CleanUpFavorites();
  }
  // The group is found by object name; when none matches, the active group stays as it is.
  if (zef::TzefCustomNavbarMenu *bar = nbc_MAIN->MenuNavBar(); bar && !AParameters.FActiveMenuGroupName.isEmpty())
    for (int i = 0; i < bar->GroupCount(); ++i)
      if (bar->Group(i)->objectName() == AParameters.FActiveMenuGroupName)
        bar->SetActiveGroup(bar->Group(i));
  if (!AParameters.FSkin.isEmpty())
    SetSkin(AParameters.FSkin);
  // Values outside 50 to 200 are ignored and the host keeps its present zoom, which also covers a
  // 0 from parameters without one.
  if (AParameters.FZoom >= 50 && AParameters.FZoom <= 200)
    Host().SetZoom(AParameters.FZoom); // the bar follows after the loading (SyncZoomBar)
  // Only kept here: the year list is filled when a firm is chosen, and LoadInvoiceYears selects
  // this year then.
  FSavedCurrentYear = AParameters.FCurrentYear;
}

void Tfrm_MAIN::BeforeDestruction()
{
  // Saving resets the host's zoom first; the stored zoom is the one in use.
  if (FZoomAtSave == 0)
    FZoomAtSave = Host().Zoom();
  zef::Tzefui_frm_BASEMULTIHOST::BeforeDestruction();
}

// ---- private messages --------------------------------------------------------------------

void Tfrm_MAIN::PostMainMessage(TMainMessage AMessage)
{
  // postEvent returns at once and the event queue takes over the event object, so it must not be
  // deleted or used afterwards. HandleMessage gets it from the event loop.
  if (frm_MAIN)
    QCoreApplication::postEvent(frm_MAIN, new TMainMessageEvent(AMessage));
}

// The action runs only after the caller has returned to the event loop.
void Tfrm_MAIN::PostExecuteAction(const QString &AActionName)
{
  if (!frm_MAIN)
    return;
  auto *e = new TMainMessageEvent(TMainMessage::ExecuteAction);
  e->ActionName = AActionName;
  QCoreApplication::postEvent(frm_MAIN, e);
}

void Tfrm_MAIN::PostOpenFoundDocument(int ADocumentType, int ADirection, const Variant &AKeyValue)
{
  if (!frm_MAIN)
    return;
  auto *e = new TMainMessageEvent(TMainMessage::OpenFoundDocument);
  e->DocumentType = ADocumentType;
  e->Direction = ADirection;
  e->KeyValue = AKeyValue;
  QCoreApplication::postEvent(frm_MAIN, e);
}

bool Tfrm_MAIN::event(QEvent *AEvent)
{
  const int type = int(AEvent->type());
  // The number range is a cheap first test; the cast then leaves events of other classes with
  // numbers in the same range to the base class.
  if (type > int(QEvent::User) && type <= int(QEvent::User) + 12)
    if (auto *message = dynamic_cast<TMainMessageEvent *>(AEvent)) {
      HandleMessage(*message);
      return true;
    }
  // The base class handles the event first, so NoteShownPlacement below reads the new position and
  // state.
  const bool handled = zef::Tzefui_frm_BASEMULTIHOST::event(AEvent);
  switch (AEvent->type()) {
  case QEvent::Move:
  case QEvent::Resize:
  case QEvent::WindowStateChange:
  case QEvent::Show:
    NoteShownPlacement();
    break;
  default:
    break;
  }
  return handled;
}

void Tfrm_MAIN::HandleMessage(TMainMessageEvent &AEvent)
{
  switch (AEvent.Message) {
  case TMainMessage::StartUp:
    StartUp();
    break;
  case TMainMessage::PartnerTermek:
    Host().ExecuteModuleByName(QStringLiteral("Tfrm_PARTNERTERMEK_T"));
    break;
  // GetFormInfo turns the document type and direction into a window class and the name of its key
  // field. An empty class name means the type has no window, and the user is told so.
  case TMainMessage::OpenFoundDocument: {
    QString keyField, className;
    TCommon_Selector::GetFormInfo(AEvent.DocumentType, AEvent.Direction, keyField, className);
    if (className.isEmpty())
      zef::ShowMessageOK(U("Nem található a %1 bizonylat típushoz való osztály!").arg(AEvent.DocumentType));
    else
      Host().ExecuteModuleByName(className, keyField, AEvent.KeyValue);
    break;
  }
  case TMainMessage::ExecuteAction:
    ExecuteActionByName(AEvent.ActionName);
    break;
  case TMainMessage::ReloadBusinessYears:
    LoadBusinessYears();
    break;
  case TMainMessage::OpenBusinessYears:
    Host().ExecuteModuleByName(QStringLiteral("Tfrm_UZLETIEVEK"));
    break;
  }
}

// An unknown or disabled action is passed over without a message.
void Tfrm_MAIN::ExecuteActionByName(const QString &AActionName)
{
  if (QAction *action = Host().GetAction(AActionName); action && action->isEnabled())
    action->trigger();
}

// ---- start-up ----------------------------------------------------------------------------

void Tfrm_MAIN::showEvent(QShowEvent *AEvent)
{
  zef::Tzefui_frm_BASEMULTIHOST::showEvent(AEvent);
  // The sequence starts once the window is on the screen.
  if (!FStartUpPosted) {
    // A window can be shown more than once, for example after being hidden; the flag keeps the
    // start-up sequence to the first time.
    FStartUpPosted = true;
    PostMainMessage(TMainMessage::StartUp);
  }
}

void Tfrm_MAIN::StartUp()
{
  TMainWindowHooks &hooks = MainWindowHooks();
  // 1. The window paints.
  QCoreApplication::processEvents();
  // 2.
  if ((App().AutoCheckOnStart || TOrvenaCMDLine::UpdateRequested) && hooks.WebUpdate)
    hooks.WebUpdate(!TOrvenaCMDLine::UpdateRequested, true);
  // 3. The request is consumed here, but it runs only after the login below, for a user
  // with the backup right: a restore replaces the whole database.
  const int backupMode = TOrvenaCMDLine::BackupMode;
  TOrvenaCMDLine::BackupMode = 0;
  // 4.
  if (TOrvenaCMDLine::RemoteSupport && hooks.RemoteSupport)
    hooks.RemoteSupport();
  // 5.
  if (App().PrinterCheckOnStart)
    CheckDefaultPrinter();
  // 6.
  LoginSequence(true);
  // LoginSequence returns nothing, so whether it succeeded is read from the user and the firm it
  // left behind. Without both, the request is dropped.
  if (backupMode != 0 && hooks.Backup && UserRights().User_ID() > 0 && FirmID() > 0) {
    // The right is asked here because a request from the command line does not pass through the
    // menu action.
    if (!UserRights().UserRightEnabled(kBackupRightCode, TUserRights::rmExecute)) {
      zef::ShowMessageOK(U("Önnek nincs jogosultsága az adatbázis mentéséhez és visszatöltéséhez!"),
                         zef::TzefDialogKind::dkError);
      return;
    }
    // Mode 1 is a backup, any other non-zero mode a restore.
    TMainBackupOperation op = backupMode == 1 ? TMainBackupOperation::Backup : TMainBackupOperation::Restore;
    if (hooks.Backup(op, false) && op == TMainBackupOperation::Restore) {
      // The database under the program was replaced: log in to it afresh.
      ResetDocumentStore();
      // With false the start pages are not opened a second time.
      LoginSequence(false);
    }
  }
}

bool Tfrm_MAIN::CheckDefaultPrinter()
{
  TMainWindowHooks &hooks = MainWindowHooks();
  // Without the hook the printer cannot be asked about, and the answer is yes.
  if (!hooks.HasDefaultPrinter || hooks.HasDefaultPrinter())
    return true;
  zef::ShowMessageOK(U("Az operációs rendszerben nincs megadva alapértelmezett nyomtató!\r\n"
                       "Állítson be alapértelmezett nyomtatót!"),
                     zef::TzefDialogKind::dkWarning);
  return false;
}

void Tfrm_MAIN::Terminate()
{
  FTerminated = true;
  // The program ends here; a close arriving meanwhile asks nothing.
  FCloseAccepted = true;
  if (MainWindowHooks().Terminate)
    MainWindowHooks().Terminate();
}

bool Tfrm_MAIN::EditProfiles()
{
  TMainWindowHooks &hooks = MainWindowHooks();
  // False when the editor is not wired or was cancelled; LoginLoop ends the program for both.
  return hooks.EditDatabaseProfiles && hooks.EditDatabaseProfiles();
}

// Repeats the login dialog until there is a user to go on with. True means that there is one;
// before each false the method has already called Terminate, so callers just return.
bool Tfrm_MAIN::LoginLoop(bool AReLogin)
{
  for (;;) {
    QString error;
    bool ending = false;
    if (RunLogin(error, ending))
      return true;
    if (!error.isEmpty() && dm_MAIN && dm_MAIN->DatabaseInUse()) {
      // Editing the profile would not help: the other copy holds the file.
      zef::ShowMessageOK(error, zef::TzefDialogKind::dkWarning);
      Terminate();
      return false;
    }
    if (error.isEmpty()) {
      // A cancelled re-login goes on with the user the configuration holds; a dialog that
      // decided to end the program (too many failures) ends it here too.
      if (AReLogin && !ending)
        return true;
      Terminate();
      return false;
    }
    const QString question = U("Nem sikerült csatlakozni az adatbázishoz!") + QStringLiteral("\r\n") +
                             U("Hiba oka: ") + error + QStringLiteral("\r\n") +
                             U("Szeretné szerkeszteni a kapcsolódási paramétereket?");
    // A saved edit leads back to the start of the loop and a new dialog. Declining the question or
    // cancelling the editor ends the program.
    if (!zef::AskYesNo(question, zef::TzefDialogKind::dkConfirmation) || !EditProfiles()) {
      Terminate();
      return false;
    }
  }
}

// Tells three failures apart for LoginLoop: an error text means the connection failed,
// AProgramEnding that the dialog ended the program, and neither that the user cancelled.
bool Tfrm_MAIN::RunLogin(QString &AError, bool &AProgramEnding)
{
  AError.clear();
  Tfrm_LOGIN dlg;
  const bool ok = dlg.exec() == QDialog::Accepted;
  AProgramEnding = !ok && dlg.ProgramEnding();
  if (!ok && !AProgramEnding)
    AError = dlg.DBConnectError();
  return ok;
}

// Leads from the login to a chosen firm. The rights are set before the firm is asked for, and the
// log entry comes last because it records the firm chosen. Without a user or a firm the sequence
// stops with the program already ending.
void Tfrm_MAIN::LoginSequence(bool AStart)
{
  TMainWindowHooks &hooks = MainWindowHooks();
  // 1.
  if (!LoginLoop(false))
    return;
  // 2.-5.
  ShowProfileAndUser();
  UserRights().SetUser_ID(App().CurrentUserID);
  if (hooks.ReportManagerLoadRights)
    hooks.ReportManagerLoadRights();
  if (hooks.DocManagerSetUser)
    hooks.DocManagerSetUser(App().CurrentUserID);
  // 6.
  if (!FirmChange()) {
    Terminate();
    return;
  }
  // 7.
  if (AStart)
    OpenStartPages(StartPagesFromSettings(true));
  // 8.
  WriteLoginLog(true);
}

// Closes the modules while the user and the connection are still in place. App().CurrentUserID is
// left untouched: the log entry below reads it, and a cancelled re-login goes on with it.
void Tfrm_MAIN::LogOut()
{
  CloseAllModules();
  SetDatabase(QString());
  SetUserName(QString());
  WriteLoginLog(false);
  UserRights().SetUser_ID(0);
}

// Changes the user and keeps the firm. FirmChange runs only if the new user may not use the
// present firm or site, and refusing it ends the program.
void Tfrm_MAIN::ReLogin()
{
  TMainWindowHooks &hooks = MainWindowHooks();
  // 1.
  LogOut();
  // 2.
  if (!LoginLoop(true))
    return;
  // 3.
  ShowProfileAndUser();
  UserRights().SetUser_ID(App().CurrentUserID);
  if (hooks.DocManagerSetUser)
    hooks.DocManagerSetUser(App().CurrentUserID);
  if (hooks.ReportManagerLoadRights)
    hooks.ReportManagerLoadRights();
  // 4.
  const TFirmConfig &fc = Firm();
  // fc refers to the one shared configuration, so after a firm change the site check below already
  // sees the newly chosen firm and site.
  if (!UserRights().UserFirmRightEnabled(fc.CurrentFirmID)) {
    zef::ShowMessageOK(U("Önnek nincs jogosultsága használni a(z) \"%1\" céget!").arg(fc.CurrentFirmName));
    if (!FirmChange()) {
      Terminate();
      return;
    }
  }
  // 5.
  if (!UserRights().UserFirmThRightEnabled(fc.CurrentFirmID, fc.CurrentTelephelyID)) {
    zef::ShowMessageOK(U("Önnek nincs jogosultsága használni a(z) \"%1\" cég \"%2\" telephelyét!")
                         .arg(fc.CurrentFirmName, fc.CurrentTelephelyName));
    if (!FirmChange()) {
      Terminate();
      return;
    }
  }
  // 6.
  OpenStartPages(StartPagesFromSettings(true));
  WriteLoginLog(true);
  // 7.
  if (hooks.StockMonitorReopen)
    hooks.StockMonitorReopen();
}

void Tfrm_MAIN::WriteLoginLog(bool ALogin)
{
  // Without a connection there is nowhere to write, and an id of 0 or less is no user; the entry
  // is then left out.
  if (!Connected() || App().CurrentUserID <= 0)
    return;
  if (ALogin)
    TLoginLog::WriteLogin(App().CurrentUserID, Firm().CurrentFirmID);
  else
    TLoginLog::WriteLogout(App().CurrentUserID, FClosed);
}

// The version history is asked for only with a connection, because the answer comes from the main
// data module; Connected() also covers that module being absent.
TMainStartPages Tfrm_MAIN::StartPagesFromSettings(bool AWithVersionHistory) const
{
  const TWindowConfig &w = *App().WindowConfig;
  TMainStartPages pages;
  pages.Welcome = w.ShowWelcomeScreen;
  pages.Dashboard = w.ShowDashBoard;
  pages.ReportBrowser = w.ShowReportBrowser;
  pages.VersionHistory =
    AWithVersionHistory && Connected() && !dm_MAIN->VersionHistoryIsDisabled(App().CurrentUserID, App().AppVersion);
  return pages;
}

void Tfrm_MAIN::OpenStartPage(const QString &AActionName)
{
  // A start page whose module this installation lacks is left out silently: the
  // not-available message answers the user's own choice in a menu.
  if (FActions->Kind(AActionName) == TMainActionKind::Module && !TMainActions::ModuleRegistered(AActionName))
    return;
  ExecuteActionByName(AActionName);
}

void Tfrm_MAIN::OpenStartPages(const TMainStartPages &APages)
{
  // The tabs are not repainted while the pages open; the guard turns painting on again even if
  // opening one throws.
  pc_DOCK->setUpdatesEnabled(false);
  auto resume = qScopeGuard([this] { pc_DOCK->setUpdatesEnabled(true); });
  if (APages.Welcome)
    OpenStartPage(QStringLiteral("a_HLP_Website"));
  if (APages.Dashboard)
    OpenStartPage(QStringLiteral("a_HLP_DASHBOARD"));
  if (APages.ReportBrowser)
    OpenStartPage(QStringLiteral("a_SYS_REPORTBROWSER"));
  if (APages.VersionHistory) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (MainWindowHooks().SetVersionHistoryStartup)
      MainWindowHooks().SetVersionHistoryStartup();
    OpenStartPage(QStringLiteral("a_HLP_VERSIONHISTORY"));
  }
  // The first tab ends up in front, whichever page was opened last.
  if (pc_DOCK->count() > 0)
    pc_DOCK->setCurrentIndex(0);
}

// ---- modules -----------------------------------------------------------------------------

QString Tfrm_MAIN::SingleInstanceClass(const QString &AActionName)
{
  // Upper and lower case are ignored in the action names. An empty result means the action may
  // open any number of windows.
  for (const auto &[action, cls] : kSingleInstancePages)
    if (AActionName.compare(QString::fromLatin1(action), Qt::CaseInsensitive) == 0)
      return QString::fromLatin1(cls);
  return QString();
}

// Serves two ends: the text names the activity in the message, and an empty one means the module
// needs no business year. Case is ignored, as the table mixes both spellings.
QString Tfrm_MAIN::BusinessYearModuleText(const QString &AModuleName)
{
  for (const auto &[module, text] : kBusinessYearModules)
    if (AModuleName.compare(QString::fromLatin1(module), Qt::CaseInsensitive) == 0)
      return U(text);
  return QString();
}

// Brings an open page of the class forward; false when there is none.
bool Tfrm_MAIN::ActivateSingleInstance(const QString &AClassName)
{
  zef::TzefuiMultiHostPropertites &host = Host();
  for (int i = 0; i < host.OpenedModuleCount(); ++i) {
    zef::TzefuiOpenedModuleInfo *opened = host.GetOpenedModule(i);
    QWidget *module = opened->Module.data();
    if (!module || zef::ZefuiBareClassName(module->metaObject()).compare(AClassName, Qt::CaseInsensitive) != 0)
      continue;
    // A module that has no tab in the dock cannot be brought forward this way and is passed over.
    const int page = pc_DOCK->indexOf(module);
    if (page < 0)
      continue;
    pc_DOCK->setCurrentIndex(page);
    // The host is told as well, so that its active module agrees with the tab on show.
    host.SetActiveModule(opened);
    return true;
  }
  return false;
}

// For a single-instance page that is already open, it is brought forward and ADone cleared. In the
// other cases ADone stays as the host gave it.
void Tfrm_MAIN::ExecuteActionHook(QAction *AAction, bool &ADone)
{
  if (!AAction)
    return;
  const QString cls = SingleInstanceClass(AAction->objectName());
  if (!cls.isEmpty() && ActivateSingleInstance(cls))
    ADone = false;
}

void Tfrm_MAIN::ApplyActiveModule(zef::TzefuiModuleInfo *AModuleInfo, QWidget *AModule)
{
  (void)AModule;
  // A modal window leaves the year panel as the module behind it needs it.
  if (!AModuleInfo || AModuleInfo->Modal)
    return;
  const QString text = BusinessYearModuleText(AModuleInfo->Name);
  // The text has to be set first, because SetBusinessYearActive may show it in its message.
  FBusinessYearCallText = text.isEmpty() ? U(kDefaultCallText) : text;
  SetBusinessYearActive(!text.isEmpty());
}

void Tfrm_MAIN::ChangeActiveModuleHook(zef::TzefuiModuleInfo *AModuleInfo, bool &ADone)
{
  try {
    ApplyActiveModule(AModuleInfo, nullptr);
  } catch (const zef::EAbort &) {
    // No business year: the message was shown, the register is on its way.
    ADone = false;
  }
}

// Called by the host after a change and, with null, by the dock when its last tab has gone; the
// header then shows the program's title again.
void Tfrm_MAIN::AfterChangeActiveModule(zef::TzefuiOpenedModuleInfo *AOpened)
{
  QWidget *module = AOpened ? AOpened->Module.data() : nullptr;
  dh_CONTENTHEADER->SetCaption(module ? module->windowTitle()
                                      : QStringLiteral("%1 munkaasztal").arg(zef::common::app::GetAppTitle()));
  if (!AOpened) {
    FMenus->BindActiveModule(nullptr);
    return;
  }
  FMenus->BindActiveModule(AOpened);
  // The tab's hint is the window's caption.
  if (const int page = module ? pc_DOCK->indexOf(module) : -1; page >= 0)
    pc_DOCK->setTabToolTip(page, module->windowTitle());
  // The module is already active here, so an abort has nothing to prevent and is only kept from
  // leaving the callback.
  try {
    ApplyActiveModule(AOpened->ModuleInfo, module);
  } catch (const zef::EAbort &) {
  }
}

void Tfrm_MAIN::SetBusinessYearActive(bool AValue)
{
  if (AValue == FBusinessYearActive)
    return;
  if (AValue) {
    // LoadBusinessYears removes the box when the firm has no business years, so a missing box
    // means just that.
    if (!FBusinessYearsCombo) {
      zef::ShowMessageOK(U("A %1 megkezdéséhez létre kell hoznia legalább egy üzleti évet!").arg(FBusinessYearCallText));
      // Posted and not called, because this runs in the middle of a module change; the register
      // opens once that is over.
      PostMainMessage(TMainMessage::OpenBusinessYears);
      // Leaves before FBusinessYearActive changes, so the next module that needs a business year
      // is checked again.
      ZEF_RAISE(zef::EAbort, QString());
    }
    FBusinessYearActive = true;
    ShowYearPanel(true);
    // With no year selected the last one is taken, and the change signal carries it to the data
    // module.
    if (FBusinessYearsCombo->currentIndex() < 0 && FBusinessYearsCombo->count() > 0)
      FBusinessYearsCombo->setCurrentIndex(FBusinessYearsCombo->count() - 1);
  } else {
    FBusinessYearActive = false;
    ShowYearPanel(false);
  }
}

void Tfrm_MAIN::CloseAllModules()
{
  // Keeps the window from repainting after every closed module; the guard turns painting on again
  // on any way out.
  setUpdatesEnabled(false);
  auto resume = qScopeGuard([this] { setUpdatesEnabled(true); });
  Host().CloseAllModule();
}

void Tfrm_MAIN::CloseActiveModule()
{
  if (zef::TzefuiOpenedModuleInfo *active = Host().ActiveModule())
    Host().CloseModule(active);
}

void Tfrm_MAIN::CloseMainWindow() { close(); }

QStringList Tfrm_MAIN::OpenWindowClassNames() const
{
  // The main window's own class comes first, then one name for each open module that still exists.
  QStringList names{FormClassName().isEmpty() ? zef::ZefuiBareClassName(metaObject()) : FormClassName()};
  const zef::TzefuiMultiHostPropertites *host = HostProperties();
  for (int i = 0; i < host->OpenedModuleCount(); ++i)
    if (QWidget *m = host->GetOpenedModule(i)->Module.data())
      names << zef::ZefuiBareClassName(m->metaObject());
  return names;
}

QWidget *Tfrm_MAIN::ContentPanel() { return pnl_CONTENT; }

void Tfrm_MAIN::ResetDocumentStore()
{
  if (MainWindowHooks().DocManagerResetStore)
    MainWindowHooks().DocManagerResetStore();
}

// ---- firm change -------------------------------------------------------------------------

bool Tfrm_MAIN::FirmChange()
{
  TMainWindowHooks &hooks = MainWindowHooks();
  TFirmConfig &fc = Firm();
  // 1.
  const int previous = FFirmID;
  // The panel shows no firm while one is being chosen. The old id is kept in previous, so a
  // cancelled choice can put it back.
  SetFirmID(-1);
  CloseAllModules();
  if (dm_DataCommon)
    dm_DataCommon->Initialize();
  if (hooks.OfferSecretKeyImport)
    hooks.OfferSecretKeyImport(); // before any firm's secrets are read
  // 2. The steps after the choice run here in their order, not in the dialog's hook.
  bool chosen = false;
  {
    std::function<void()> selected = std::move(Tfrm_SELECTFIRM::OnFirmSelected);
    Tfrm_SELECTFIRM::OnFirmSelected = {};
    // Puts the hook back even if the dialog throws.
    auto restore = qScopeGuard([&] { Tfrm_SELECTFIRM::OnFirmSelected = std::move(selected); });
    chosen = Tfrm_SELECTFIRM::Execute();
  }
  if (!chosen) {
    SetFirmID(previous);
    return false;
  }
  // 3.
  if (hooks.ReportManagerFirmChanged)
    hooks.ReportManagerFirmChanged();
  // 4.
  SetFirmID(fc.CurrentFirmID);
  // 5.
  {
    // The parameters below are set in several steps, some of them twice. The notices are held back
    // until all of them fit the new firm.
    TCommonParamsChange change;
    SetFirmCommonParams();
    LoadInvoiceYears();
    // Needs no business year and so cannot abort; the next module that wants one switches the mode
    // on again.
    SetBusinessYearActive(false);
    FBusinessYearCallText = U(kDefaultCallText);
    if (FBusinessYearsCombo) {
      const QSignalBlocker block(FBusinessYearsCombo);
      // Forgets the previous firm's row, so that LoadBusinessYears selects the last year of the
      // new firm. Signals are blocked because the box still lists the old firm's years.
      FBusinessYearsCombo->setCurrentIndex(-1);
    }
    LoadBusinessYears();
  }
  // 6.
  if (dm_DataCommon)
    dm_DataCommon->ReloadFirmQuerys();
  // 7.
  if (dm_DataCommon && dm_DataCommon->uds_FIRMCFG) {
    zef::TzefFiredacQuery &q = *dm_DataCommon->uds_FIRMCFG;
    // Closed and opened again to read the new firm's row, from which the configuration is loaded.
    // The steps below use settings from it.
    q.Close();
    q.SetParamValue(QStringLiteral("CEG_ID"), Variant(fc.CurrentFirmID));
    q.Open();
    fc.Load(q);
  }
  // 8.
  fc.CurrentFirmNOSInfo.Clear();
  if (Connected()) {
    std::unique_ptr<zef::TzefDataSet> nos =
      dm_MAIN->ExecSQLResult(QStringLiteral("Ceg\\getnosinfo"), {QStringLiteral("CEG_ID")},
                             {Variant(fc.CurrentFirmID)}, nullptr);
    // Without a row the data stays as cleared above, so nothing of the previous firm is carried
    // over.
    if (nos && !nos->IsEmpty()) {
      TNOSInfo &info = fc.CurrentFirmNOSInfo;
      const TFirmSecretCipher secrets;
      info.NAVUSERLOGIN = nos->FieldByName(QStringLiteral("NAVUSERLOGIN")).AsString().trimmed();
      info.NAVUSERPASSWORD = secrets.DecryptOrEmpty(nos->FieldByName(QStringLiteral("NAVUSERPASSWORD")).AsString().trimmed(),
                                                    TFirmSecretLegacyForm::lfPlain);
      info.NAVUSERSIGNPASS = secrets.DecryptOrEmpty(nos->FieldByName(QStringLiteral("NAVUSERSIGNPASS")).AsString().trimmed(),
                                                    TFirmSecretLegacyForm::lfPlain);
      info.NAVUSEREXCHANGEPASS = secrets.DecryptOrEmpty(nos->FieldByName(QStringLiteral("NAVUSEREXCHANGEPASS")).AsString().trimmed(),
                                                    TFirmSecretLegacyForm::lfPlain);
      info.NAVADOSZAM = nos->FieldByName(QStringLiteral("NAVADOSZAM")).AsString().trimmed();
    }
  }
  // 9.
  SetUserSessionValues();
  // 10.
  for (const auto &clear : Tfrm_SELECTFIRM::ClearCacheProcs())
    if (clear)
      clear();
  GetArfolyamCache().Clear();
  // 11.
  if (fc.AutoDevizaRefresh && hooks.StartExchangeRateDownload)
    hooks.StartExchangeRateDownload(this);
  // 12.
  if (hooks.StockMonitorUpdateSiteFilter)
    hooks.StockMonitorUpdateSiteFilter();
  // 13.
  return true;
}

// Sets the firm's year as a starting value for all three year parameters. FirmChange calls
// LoadInvoiceYears next, which replaces CURRENT_YEAR and CURRENTANDPREV_YEAR according to the
// selected row.
void Tfrm_MAIN::SetFirmCommonParams()
{
  const TFirmConfig &fc = Firm();
  SetCommonParam("CURRENT_CEG_ID", Variant(fc.CurrentFirmID));
  SetCommonParam("CURRENT_TELEPHELY_ID", Variant(fc.CurrentTelephelyID));
  SetCommonParam("CURRENT_YEAR", Variant(fc.CurrentFirmYear));
  SetCommonParam("CURRENTANDPREV_YEAR", Variant(fc.CurrentFirmYear));
  SetCommonParam("CURRENT_BIZ_YEAR", Variant(fc.CurrentFirmYear));
}

void Tfrm_MAIN::SetUserSessionValues()
{
  if (!Connected())
    return;
  const TFirmConfig &fc = Firm();
  // Flags are passed as 1 or 0 in name=value lines, such as FirmConfig\AutoItemNumber=1.
  dm_MAIN->UserSessionValue_Set(QStringList{
    QStringLiteral("FirmConfig\\AutoCustomerCode=%1").arg(fc.AutoCustomerCode ? 1 : 0),
    QStringLiteral("FirmConfig\\AutoItemNumber=%1").arg(fc.AutoItemNumber ? 1 : 0),
    QStringLiteral("AppConfig\\CurrentUserID=%1").arg(App().CurrentUserID),
  });
}

// ---- invoice years -----------------------------------------------------------------------

void Tfrm_MAIN::LoadInvoiceYears()
{
  const QSignalBlocker block(cb_YEARS);
  cb_YEARS->clear();
  // These two have to stay rows 0 and 1: InvoiceYearChanged and DefineParameters tell them by
  // position.
  cb_YEARS->addItem(U("Összes"));
  cb_YEARS->addItem(U("Aktuális és előző"));
  if (dm_MAIN) {
    dm_MAIN->SetMax_Year(0);
    if (dm_MAIN->Connected()) {
      std::unique_ptr<zef::TzefDataSet> years =
        dm_MAIN->ExecSQLResult(QStringLiteral("Ceg\\cegyears_sel"), {}, {}, nullptr);
      for (years->First(); !years->Eof(); years->Next()) {
        const int year = years->FieldByName(QStringLiteral("EV")).AsInteger();
        cb_YEARS->addItem(QString::number(year));
        dm_MAIN->SetMax_Year(std::uint16_t(year));
      }
    }
  }
  // Undoes the coding of DefineParameters: above 1 it is a year to look up, 0 or 1 a fixed row,
  // anything else no row.
  if (FSavedCurrentYear > 1)
    cb_YEARS->setCurrentIndex(cb_YEARS->findText(QString::number(FSavedCurrentYear)));
  else if (FSavedCurrentYear == 0 || FSavedCurrentYear == 1)
    cb_YEARS->setCurrentIndex(FSavedCurrentYear);
  else
    cb_YEARS->setCurrentIndex(-1);
  // No row selected: the firm's year is shown as plain text. If the stored year 2019 is gone and
  // the firm's year is 2024, the box shows 2024 and the call below filters by it.
  if (cb_YEARS->currentIndex() < 0)
    cb_YEARS->setEditText(QString::number(Firm().CurrentFirmYear));
  // Called directly, because the box reports only the user's own choices through activated.
  InvoiceYearChanged();
}

// Turns the selected row into two filters, of which at most one is active. With the firm's year at
// 2024, row 0 switches both off, row 1 switches on CURRENTANDPREV_YEAR with 2024, and a row
// showing 2022 switches on CURRENT_YEAR with 2022.
void Tfrm_MAIN::InvoiceYearChanged()
{
  const QString text = cb_YEARS->currentText();
  if (text.isEmpty())
    return;
  TCommonParamsChange change;
  TFirmConfig &fc = Firm();
  const int index = cb_YEARS->currentIndex();
  if (index == 0) {
    SetCommonCondition("CURRENT_YEAR", Variant(-1), false);
    SetCommonCondition("CURRENTANDPREV_YEAR", Variant(-1), false);
    // No single year is selected here, so the program's current year is the firm's.
    App().CurrentAppYear = fc.CurrentFirmYear;
  } else if (index == 1) {
    SetCommonCondition("CURRENT_YEAR", Variant(-1), false);
    SetCommonCondition("CURRENTANDPREV_YEAR", Variant(fc.CurrentFirmYear), true);
    App().CurrentAppYear = fc.CurrentFirmYear;
  } else {
    // The year is read from the text and not the row, so this also works when no row is selected
    // and only the edit text shows a year.
    const int year = text.toInt();
    SetCommonCondition("CURRENT_YEAR", Variant(year), true);
    SetCommonCondition("CURRENTANDPREV_YEAR", Variant(-1), false);
    App().CurrentAppYear = year;
  }
}

// ---- business years ----------------------------------------------------------------------

QComboBox *Tfrm_MAIN::BusinessYearsCombo() const { return FBusinessYearsCombo.data(); }

QString Tfrm_MAIN::BusinessYearItemText(const TBusinessYearInfo &AInfo)
{
  // The three values go in with one arg() call, so a % sign in a description is not taken for a
  // place to fill.
  return QStringLiteral("%1 (%2-%3)")
    .arg(AInfo.Description, zef::DateToStr(AInfo.BeginDate), zef::DateToStr(AInfo.EndDate));
}

// Refills the business-year box and selects a year: the row selected before if it still exists,
// else the last one. With three years, a remembered row 1 stays 1, while a remembered row 3 or
// none gives row 2.
void Tfrm_MAIN::LoadBusinessYears()
{
  // 1.
  TBusinessYearList *list = nullptr;
  if (dm_DataCommon) {
    dm_DataCommon->LoadFirmBusinessYears();
    list = dm_DataCommon->BusinessYearList();
  }
  // 2.
  if (!list || list->empty()) {
    // A missing box is how SetBusinessYearActive knows that there is no business year.
    delete FBusinessYearsCombo.data();
    return;
  }
  // 3.
  int remembered = -1;
  if (!FBusinessYearsCombo) {
    auto *combo = new QComboBox(FYearPanel);
    combo->setObjectName(QStringLiteral("cb_BUSINESSYEARS"));
    FYearPanel->layout()->addWidget(combo);
    // The box may be created while an invoice-year module is active; it then stays hidden until
    // ShowYearPanel needs it.
    combo->setVisible(FBusinessYearActive);
    connect(combo, &QComboBox::currentIndexChanged, this, [this](int) { BusinessYearChanged(); });
    FBusinessYearsCombo = combo;
  } else {
    remembered = FBusinessYearsCombo->currentIndex();
  }
  QComboBox *combo = FBusinessYearsCombo;
  {
    // Clearing and filling would send changes for a half-filled list. The block ends before the
    // final selection, which has to be reported.
    const QSignalBlocker block(combo);
    combo->clear();
    // 4. Open years in bold in the list; the edit part keeps the normal type.
    QFont bold = combo->font();
    bold.setBold(true);
    int widest = 0;
    for (const TBusinessYearInfo &info : *list) {
      const QString text = BusinessYearItemText(info);
      combo->addItem(text, info.ID);
      if (!info.Closed)
        combo->setItemData(combo->count() - 1, bold, Qt::FontRole);
      // Each text is measured in the font it is listed in, since bold is wider.
      widest = qMax(widest, QFontMetrics(info.Closed ? combo->font() : bold).horizontalAdvance(text));
    }
    combo->setFixedWidth(widest + 40);
    // The selection below is a change the year follows.
    combo->setCurrentIndex(-1);
    // ShowYearPanel sets the panel's width only when it is called, so a box already on show has to
    // be followed here.
    if (FBusinessYearActive)
      FYearPanel->setFixedWidth(combo->width());
  }
  // 5.
  combo->setCurrentIndex(remembered >= 0 && remembered < combo->count() ? remembered : combo->count() - 1);
}

void Tfrm_MAIN::BusinessYearChanged()
{
  // An empty text means no year is selected; the data module then keeps the year it has.
  if (!FBusinessYearsCombo || FBusinessYearsCombo->currentText().isEmpty() || !dm_MAIN)
    return;
  TCommonParamsChange change;
  const int index = FBusinessYearsCombo->currentIndex();
  const TBusinessYearList *list = dm_DataCommon ? dm_DataCommon->BusinessYearList() : nullptr;
  // Row and list position agree because LoadBusinessYears adds the years in list order. A row
  // beyond the list sets the data module to no business year, marked by -1.
  if (index >= 0 && list && index < int(list->size())) {
    const TBusinessYearInfo &info = list->at(size_t(index));
    dm_MAIN->SetBusinessYear(info.ID, info.CurrencyID, info.BeginDate, info.EndDate, info.Closed);
  } else {
    dm_MAIN->SetBusinessYear(-1, -1, zef::TDateTime(), zef::TDateTime(), false);
  }
}

// ---- closing -----------------------------------------------------------------------------

bool Tfrm_MAIN::CloseQuery()
{
  // Once the end is accepted, by Terminate for example, no question is asked again.
  if (FCloseAccepted)
    return true;
  TMainWindowHooks &hooks = MainWindowHooks();
  // Only the online-invoice module knows whether its queue is done.
  if (hooks.AllInvoicesDoneOrManualSend) {
    if (Connected()) {
      if (!hooks.AllInvoicesDoneOrManualSend()) {
        if (!zef::AskYesNo(
              U("Van legalább egy számla, ami nem lett elküldve vagy az állapota nem ismert!\r\n"
                "Amennyiben kilép a programból, nem biztosított a számlák elküldése a NAV felé!\r\n"
                "Amennyiben a jogszabályban meghatározott feltételek mellett nem teljesíti az adatszolgáltatást, "
                "mulasztási bírságra számíthat!\r\n\r\nBiztos, hogy kilép a programból?"),
              zef::TzefDialogKind::dkWarning))
          return false;
        // The user has just confirmed leaving, so the base class must not ask its usual closing
        // question as well.
        Host().Options.Exclude(zef::TzefuiOption::doQuestionOnClose);
      }
    } else {
      // Without a connection the check is impossible. The user is told, but the close goes on to
      // the usual question.
      zef::ShowMessageOK(U("Nincs adatbázis kapcsolat!\r\n"
                           "NAV felé az online számla rendszerbe feladás sikerességének ellenőrzése nem hajtható "
                           "végre!"),
                         zef::TzefDialogKind::dkWarning);
    }
  }
  return zef::Tzefui_frm_BASEMULTIHOST::CloseQuery();
}

// Every way of closing the dialog ends here. A refused CloseQuery returns before the base class is
// called, so the window stays open; after an accepted one the closing steps run once, even if
// done() is called again.
void Tfrm_MAIN::done(int AResult)
{
  if (!FClosed) {
    if (!CloseQuery())
      return;
    FCloseAccepted = true;
    // Set before FormClose, because its LogOut passes this flag to the log entry.
    FClosed = true;
    FormClose();
  }
  zef::Tzefui_frm_BASEMULTIHOST::done(AResult);
  Terminate();
}

bool Tfrm_MAIN::BackupPossible() const
{
  TMainWindowHooks &hooks = MainWindowHooks();
  // The backup hook is required; a missing CanBackup hook counts as yes.
  return Connected() && hooks.Backup && (!hooks.CanBackup || hooks.CanBackup());
}

// Ends without questions: unlike done(), it neither calls CloseQuery nor offers a backup. Setting
// FClosed first keeps a later done() from running the closing steps again.
void Tfrm_MAIN::EndSession()
{
  if (!FClosed) {
    FClosed = true;
    FCloseAccepted = true;
    if (FActions)
      FActions->StopSqlMonitor();
    FMenus->SetClosing(true);
    try {
      LogOut();
    } catch (...) {
      // The connection may be gone already; the end goes on.
    }
  }
  FTerminated = true;
}

// Order matters: the modules are closed before the backup is offered, and the log-out comes last,
// so the user is still logged in while the backup runs. LogOut closes the modules again, which by
// then finds none left.
void Tfrm_MAIN::FormClose()
{
  TMainWindowHooks &hooks = MainWindowHooks();
  if (FActions)
    FActions->StopSqlMonitor();
  FMenus->SetClosing(true);
  CloseAllModules();
  // BackupPossible also makes sure that the backup hook called below is set.
  if (App().BackupQuestionOnExit && BackupPossible() &&
      zef::AskYesNo(U("Szeretne mentést készíteni az adatbázisról?"), zef::TzefDialogKind::dkConfirmation)) {
    TMainBackupOperation op = TMainBackupOperation::Backup;
    hooks.Backup(op, false);
  }
  LogOut();
}
