/*
 * Shows a layout of grouped tiles as buttons and swaps them for a detail view when an information
 * tile is clicked. FLayout holds the arrangement: the toolbar, the menus and the drops change it
 * and then call Rebuild, which replaces the widgets, so the tile indexes held by the buttons fit
 * the layout again. A stored arrangement is only noted when the parameters arrive and is read at
 * the next show; DefineParameters hands it back for saving, unless another dashboard was open too.
 * Detail views are created on first use, one per tile code, and then kept hidden between uses.
 */
#include "frm_dashboard.h"

#include "dashboardparameters.h"

#include "common/zefcommonapp.h"
#include "shell/frm_main.h"
#include "shell/mainactions.h"
#include "shell/userrights.h"
#include "zef/common/dialogs.h"
#include "zef/ui/zefreportdrag.h"
#include "zef/ui/zefuimodules.h"
#include "zef/ui/zefui_frm_basedbclient.h"
#include "zef/ui/zefvirtualtreemenu.h"

#include "common/flowpanel.h"

#include <QDragEnterEvent>
#include <QPainter>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The open windows, shared by all of them: the constructor adds, the destructor removes, and
// DefineParameters looks at the count.
QList<Tfrm_DASHBOARD *> &Dashboards()
{
  static QList<Tfrm_DASHBOARD *> list;
  return list;
}

int IconSize(TDashBoardTileSize ASize)
{
  switch (ASize) {
  case TDashBoardTileSize::Small: return 48;
  case TDashBoardTileSize::ExtraLarge: return 128;
  default: return 64;
  }
}

// The widths fit together with a gap of 4: two small tiles make a regular one (86 + 4 + 86 = 176)
// and two regular ones a large one (176 + 4 + 176 = 356).
QSize TileSize(TDashBoardTileSize ASize)
{
  switch (ASize) {
  case TDashBoardTileSize::Small: return {86, 86};
  case TDashBoardTileSize::Regular: return {176, 120};
  case TDashBoardTileSize::Large: return {356, 120};
  case TDashBoardTileSize::ExtraLarge: return {356, 248};
  }
  // Reached only with a value outside the four sizes.
  return {176, 120};
}

// The tile's picture: a white symbol over its colour (our own drawing; the index picks it).
QIcon TileIcon(int AImageIndex, int ASize)
{
  QPixmap pm(ASize, ASize);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, qMax(2, ASize / 16)));
  p.setBrush(Qt::NoBrush);
  // The symbol fills the middle 60 percent: at size 64 it starts at 12.8, is 38.4 wide and has a
  // pen of 4.
  const QRectF r(ASize * 0.2, ASize * 0.2, ASize * 0.6, ASize * 0.6);
  // Indexes repeat in fours, so 6 draws the lines of 2. A negative index leaves a negative
  // remainder or 0, and the negative ones end in the default branch.
  switch (AImageIndex % 4) {
  case 0: p.drawRect(r); break;
  case 1: p.drawEllipse(r); break;
  case 2:
    // The three lines run at one sixth, one half and five sixths of the height.
    for (int i = 0; i < 3; ++i)
      p.drawLine(QPointF(r.left(), r.top() + r.height() * (i + 0.5) / 3), QPointF(r.right(), r.top() + r.height() * (i + 0.5) / 3));
    break;
  default:
    p.drawRoundedRect(r, ASize / 10.0, ASize / 10.0);
    p.drawLine(r.topLeft() + QPointF(0, r.height() / 3), r.topRight() + QPointF(0, r.height() / 3));
  }
  return QIcon(pm);
}

const char *const kTileProperty = "DashBoardTile";
const char *const kGroupProperty = "DashBoardGroup";

} // namespace

// Returned by reference, as are the next two, so that another function can be put in place of the
// default.
std::function<void(const QString &)> &Tfrm_DASHBOARD::RunAction()
{
  static std::function<void(const QString &)> f = [](const QString &AName) { Tfrm_MAIN::PostExecuteAction(AName); };
  return f;
}

std::function<void(const QString &, const QString &)> &Tfrm_DASHBOARD::OpenNewDocument()
{
  static std::function<void(const QString &, const QString &)> f = [](const QString &AModule, const QString &ASegment) {
    // Asked first, so a module that is not registered gives a message instead of an attempt to
    // open it.
    if (!zef::zefuiModules().GetItemByName(AModule)) {
      zef::ShowMessageOK(QStringLiteral("A funkció ebben a telepítésben még nem érhető el!"));
      return;
    }
    zef::Tzefui_frm_BASEDBCLIENT::CreateDirectMode(AModule, ASegment, zef::TzefuiEditDirectMode::edmInsert, QString());
    if (frm_MAIN)
      frm_MAIN->activateWindow();
  };
  return f;
}

std::function<void(const QString &, const QString &)> &Tfrm_DASHBOARD::OpenReport()
{
  // The report manager in browse mode, through the command the reports subsystem registers.
  static std::function<void(const QString &, const QString &)> f = [](const QString &AReport, const QString &ACaption) {
    QList<zef::Variant> args{zef::Variant(AReport), zef::Variant(ACaption), zef::Variant(QString()), zef::Variant::Null()};
    // Tells an unknown command from one that failed: a missing command leaves this false, a
    // failure arrives as an exception and returns before the flag is looked at.
    bool found = false;
    try {
      TMainCommandRegistry::Instance().Run(QStringLiteral("ShowReportManagerNonPublic"), args, found);
    } catch (const zef::Exception &e) {
      // A tile keeps its report by name, so a renamed report can no longer be opened through it;
      // the message adds the advice to delete the tile and add it again.
      zef::ShowMessageOK(e.Message() + QStringLiteral("\r\n") +
                         QStringLiteral("Az elem neve meg lett változtatva. Kérem törölje, majd vegye fel újra!"));
      return;
    }
    if (!found)
      zef::ShowMessageOK(QStringLiteral("A funkció ebben a telepítésben még nem érhető el!"));
  };
  return f;
}

const char *Tfrm_DASHBOARD::ReportMimeType() { return zef::ReportMimeType(); }

Tfrm_DASHBOARD::Tfrm_DASHBOARD(QWidget *AOwner) : Tfrm_EBASECLIENT(AOwner)
{
  setObjectName(QStringLiteral("frm_DASHBOARD"));
  SetCaption(zef::common::app::GetAppTitle().isEmpty() ? QStringLiteral("Dashboard") : zef::common::app::GetAppTitle());
  Dashboards().append(this);
  // The second window marks every open one, the first included. The mark stays when the others
  // close, so none of them saves its arrangement later.
  if (Dashboards().size() > 1)
    for (Tfrm_DASHBOARD *d : Dashboards())
      d->FOpenWithOthers = true;
  setAcceptDrops(true);

  zef::TzefuiProperties &props = *ZEFProperties();
  props.ParamOptions = zef::TzefuiParamOptions{zef::TzefuiParamOption::dupActive, zef::TzefuiParamOption::dupAutoLoadParameters,
                                               zef::TzefuiParamOption::dupAutoSaveParameters};
  props.ModuleParameterClass = TDashBoardParameters::StaticTypeInfo();
  // The base passes the general parameter type; an object of another class fails the cast and is
  // ignored, here and in the next handler.
  props.OnSetParameters = [this](zef::Tzefui_frm_BASE *, zef::TzefuiModuleParameters *AParameters) {
    if (auto *p = dynamic_cast<TDashBoardParameters *>(AParameters))
      SetParameters(*p);
  };
  props.OnDefineParameters = [this](zef::Tzefui_frm_BASE *, zef::TzefuiModuleParameters *AParameters) {
    if (auto *p = dynamic_cast<TDashBoardParameters *>(AParameters))
      DefineParameters(*p);
  };

  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);
  tb_ACTIONS = new QToolBar(this);
  tb_ACTIONS->setObjectName(QStringLiteral("tb_ACTIONS"));
  tb_ACTIONS->setToolButtonStyle(Qt::ToolButtonTextOnly);
  pm_SPECIAL = new QMenu(this);
  for (int code : dashboard::SpecialMenuOrder()) {
    // Code 0 stands for a separator. Every other code in the order must have a tile kind, because
    // the result of TileKind is used untested below.
    if (code == 0) {
      pm_SPECIAL->addSeparator();
      continue;
    }
    QAction *a = pm_SPECIAL->addAction(QString::fromUtf8(dashboard::TileKind(code)->Text));
    a->setData(code);
    connect(a, &QAction::triggered, this, [this, code] { AddSpecial(code); });
  }
  auto *special = new QToolButton(tb_ACTIONS);
  special->setText(QStringLiteral("Új speciális"));
  special->setMenu(pm_SPECIAL);
  special->setPopupMode(QToolButton::InstantPopup);
  tb_ACTIONS->addWidget(special);
  tb_ACTIONS->addAction(QStringLiteral("Töröl"), this, [this] { DeleteChecked(); });
  tb_ACTIONS->addSeparator();
  const std::pair<const char *, TDashBoardTileSize> sizes[] = {{"Kis méret", TDashBoardTileSize::Small},
                                                              {"Normál méret", TDashBoardTileSize::Regular},
                                                              {"Nagy méret", TDashBoardTileSize::Large},
                                                              {"Nagyon nagy méret", TDashBoardTileSize::ExtraLarge}};
  for (const auto &[text, size] : sizes) {
    // Copied into a plain variable, because a lambda could not capture a structured binding before
    // C++20.
    const TDashBoardTileSize s = size;
    tb_ACTIONS->addAction(QString::fromUtf8(text), this, [this, s] { SetCheckedSize(s); });
  }
  // The empty widget takes up the free width and pushes the rename action to the right end of the
  // bar.
  auto *spacer = new QWidget(tb_ACTIONS);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  tb_ACTIONS->addWidget(spacer);
  tb_ACTIONS->addAction(QStringLiteral("Csoport átnevezés"), this, [this] { RenameGroups(); });
  root->addWidget(tb_ACTIONS);

  // Page one holds the tiles and page two the detail view. Both start without contents: Rebuild
  // fills the first, UnfoldDetail the second.
  st_PAGES = new QStackedWidget(this);
  sc_TILES = new QScrollArea(st_PAGES);
  sc_TILES->setWidgetResizable(true);
  sc_TILES->setObjectName(QStringLiteral("tc_DASHBOARD"));
  st_PAGES->addWidget(sc_TILES);
  pnl_DETAIL = new QWidget(st_PAGES);
  auto *ld = new QVBoxLayout(pnl_DETAIL);
  auto *head = new QHBoxLayout;
  auto *back = new QToolButton(pnl_DETAIL);
  back->setText(QStringLiteral("Vissza"));
  connect(back, &QToolButton::clicked, this, [this] { FoldDetail(); });
  head->addWidget(back);
  lb_DETAIL = new QLabel(pnl_DETAIL);
  QFont f = lb_DETAIL->font();
  f.setPointSize(11);
  f.setBold(true);
  lb_DETAIL->setFont(f);
  lb_DETAIL->setStyleSheet(QStringLiteral("color: maroon;"));
  head->addWidget(lb_DETAIL);
  head->addStretch(1);
  ld->addLayout(head);
  st_PAGES->addWidget(pnl_DETAIL);
  root->addWidget(st_PAGES, 1);
}

Tfrm_DASHBOARD::~Tfrm_DASHBOARD()
{
  // The parameters are collected while this window still counts among the open ones.
  BeforeDestruction();
  Dashboards().removeAll(this);
}

void Tfrm_DASHBOARD::RegisterModule()
{
  zef::zefuiModules().RegisterModule<Tfrm_DASHBOARD>(QStringLiteral("a_HLP_DASHBOARD"), -7000);
}

const QList<Tfrm_DASHBOARD *> &Tfrm_DASHBOARD::OpenDashboards() { return Dashboards(); }

// Null when there are no parameters or they are of another class, so the callers test it.
TDashBoardParameters *Tfrm_DASHBOARD::Parameters() const
{
  return dynamic_cast<TDashBoardParameters *>(ZEFProperties()->ModuleParameters());
}

// A stored arrangement is not read here, only marked for showEvent; an empty one gives the default
// tiles at once.
void Tfrm_DASHBOARD::SetParameters(TDashBoardParameters &AParameters)
{
  if (!AParameters.DashBoardStream().isEmpty()) {
    FLoadPending = true;
    return;
  }
  FLayout = TDashBoardLayout::Defaults();
  Rebuild();
}

// A layout without tiles is not written either, so a window closed before its pending load leaves
// the stored arrangement as it was. The same goes for a board the user has emptied.
void Tfrm_DASHBOARD::DefineParameters(TDashBoardParameters &AParameters)
{
  // A dashboard that was open beside another saves nothing, not even when it closes
  // last: it would overwrite the other's arrangement.
  if (FLayout.Tiles.isEmpty() || Dashboards().size() != 1 || FOpenWithOthers)
    return;
  AParameters.SetDashBoardStream(FLayout.SaveToBase64());
}

void Tfrm_DASHBOARD::showEvent(QShowEvent *AEvent)
{
  if (FLoadPending) {
    // Cleared first, so the stored arrangement is read once; a later show keeps what the user has
    // changed since.
    FLoadPending = false;
    // Read into a separate object, so a failed read cannot leave FLayout half filled.
    TDashBoardLayout stored;
    if (TDashBoardParameters *p = Parameters(); p && stored.LoadFromBase64(p->DashBoardStream()))
      FLayout = stored;
    else
      FLayout = TDashBoardLayout::Defaults(); // an unreadable arrangement gives the default one
    FLayout.HideEmptyGroups();
    Rebuild();
  }
  Tfrm_EBASECLIENT::showEvent(AEvent);
}

// The button keeps the tile's index, not the tile. That index holds until tiles are added, deleted
// or moved, so such a change must be followed by Rebuild.
QToolButton *Tfrm_DASHBOARD::MakeTileButton(int ATile, QWidget *AParent)
{
  const TDashBoardTile &t = FLayout.Tiles[ATile];
  auto *b = new QToolButton(AParent);
  b->setObjectName(QStringLiteral("tile_%1").arg(ATile));
  b->setProperty(kTileProperty, ATile);
  b->setFixedSize(TileSize(t.Size));
  b->setIcon(TileIcon(t.ImageIndex, IconSize(t.Size)));
  b->setIconSize(QSize(IconSize(t.Size), IconSize(t.Size)));
  const bool small = t.Size == TDashBoardTileSize::Small;
  b->setToolButtonStyle(small ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
  b->setText(t.Properties.Caption);
  if (small)
    b->setToolTip(t.Properties.Caption); // a small tile shows its caption only as a hint
  QFont font = b->font();
  font.setPointSize(9);
  font.setBold(true);
  b->setFont(font);
  // A tile without a valid colour of its own gets the module colour. The gradient runs to a shade
  // whose brightness is divided by 1.3, and a thick blue border marks a checked tile.
  const QColor c = t.Color.isValid() ? t.Color : dashboard::ModuleColor();
  b->setStyleSheet(QStringLiteral("QToolButton { color: white; border: %1; border-radius: 2px; "
                                  "background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %2, stop:1 %3); }"
                                  "QToolButton:hover { border: 2px solid #ffffff; }")
                     .arg(t.Checked ? QStringLiteral("3px solid #1e90ff") : QStringLiteral("1px solid transparent"),
                          c.name(), c.darker(130).name()));
  b->setContextMenuPolicy(Qt::CustomContextMenu);
  // The right button checks and unchecks a tile for the bar's actions.
  connect(b, &QToolButton::customContextMenuRequested, this, [this, ATile] {
    // The check is kept in the layout, not in the button, so it survives the rebuild.
    FLayout.Tiles[ATile].Checked = !FLayout.Tiles[ATile].Checked;
    Rebuild();
  });
  connect(b, &QToolButton::clicked, this, [this, ATile] { ClickTile(ATile); });
  return b;
}

// Makes all the widgets anew from FLayout and swaps them in at the end. The module parameters are
// emptied and filled again on the way, with the properties of the tiles in visible groups under
// their tile index.
void Tfrm_DASHBOARD::Rebuild()
{
  auto *content = new QWidget;
  content->setObjectName(QStringLiteral("pnl_TILES"));
  auto *lc = new QVBoxLayout(content);
  FGroupWidgets.clear();
  if (TDashBoardParameters *p = Parameters())
    p->ClearProperties();
  for (int g = 0; g < FLayout.Groups.size(); ++g) {
    const TDashBoardGroup &group = FLayout.Groups[g];
    if (!group.Visible) {
      // A hidden group still takes a place, so a position in FGroupWidgets is also the group's
      // index; GroupAt relies on this.
      FGroupWidgets << nullptr;
      continue;
    }
    auto *box = new QWidget(content);
    box->setProperty(kGroupProperty, g);
    auto *lb = new QVBoxLayout(box);
    lb->setContentsMargins(0, 0, 0, 8);
    auto *caption = new QLabel(group.Caption, box);
    caption->setObjectName(QStringLiteral("lb_GROUP_%1").arg(g));
    QFont f = caption->font();
    f.setPointSize(11);
    caption->setFont(f);
    // Groups are moved from their caption's menu.
    caption->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(caption, &QLabel::customContextMenuRequested, this, [this, g, caption](const QPoint &APos) {
      QMenu menu(this);
      QAction *up = menu.addAction(QStringLiteral("Csoport előre"));
      QAction *down = menu.addAction(QStringLiteral("Csoport hátra"));
      // The first group cannot go forward nor the last one back, which keeps g - 1 and g + 1 below
      // within the list. Closing the menu without a choice gives null and moves nothing.
      up->setEnabled(g > 0);
      down->setEnabled(g < FLayout.Groups.size() - 1);
      QAction *chosen = menu.exec(caption->mapToGlobal(APos));
      if (chosen == up || chosen == down) {
        FLayout.MoveGroup(g, chosen == up ? g - 1 : g + 1);
        // queued: the caption that asked is freed by the rebuild
        QMetaObject::invokeMethod(this, [this] { Rebuild(); }, Qt::QueuedConnection);
      }
    });
    lb->addWidget(caption);
    auto *tiles = new QWidget(box);
    auto *flow = new TFlowLayout(tiles, 6);
    // These are indexes into FLayout.Tiles, not positions within the group, as ClickTile and the
    // parameters expect.
    for (int i : FLayout.TilesOfGroup(g)) {
      flow->addWidget(MakeTileButton(i, tiles));
      if (TDashBoardParameters *p = Parameters())
        p->SetProperties(i, FLayout.Tiles[i].Properties);
    }
    lb->addWidget(tiles);
    lc->addWidget(box);
    FGroupWidgets << box;
  }
  lc->addStretch(1);
  // The previous tiles go later: a rebuild may answer one of their own signals.
  if (QWidget *old = sc_TILES->takeWidget()) {
    // The old contents were taken out first because setWidget deletes the widget it replaces at
    // once, and with it the button whose signal may still be running.
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
  }
  sc_TILES->setWidget(content);
}

void Tfrm_DASHBOARD::AddSpecial(int ACode)
{
  const TDashBoardTileKind *kind = dashboard::TileKind(ACode);
  if (!kind)
    return;
  // Only codes 12 to 17 take over the module name of their kind, and ClickTile runs such a name
  // before anything else. Tiles of other codes get none and are opened by their code.
  const QString module = ACode >= 12 && ACode <= 17 ? QString::fromUtf8(kind->ModuleItem) : QString();
  FLayout.AddTile(0, TDashBoardLayout::MakeTile(ACode, QString::fromUtf8(kind->Text), QString(), module));
  Rebuild();
}

void Tfrm_DASHBOARD::DeleteChecked()
{
  const int n = FLayout.CheckedCount();
  if (n == 0) {
    zef::ShowMessageOK(QStringLiteral("Nincs kijelölve elem!"));
    return;
  }
  if (!zef::AskYesNo(QStringLiteral("%1 elemet jelölt ki, törölhetem?").arg(n)))
    return;
  // The views of deleted information tiles go with them. Since take() removes the view from the
  // map before the fold, FoldDetail finds nothing to deactivate and only resets the code and the
  // page. If another tile has the same code, its next click creates a new view.
  for (const TDashBoardTile &t : FLayout.Tiles)
    if (t.Checked && dashboard::IsInfoCode(t.Properties.SpecialItem))
      if (QPointer<Tframe_TILEDOCKBASE> view = FDetailViews.take(t.Properties.SpecialItem)) {
        if (FDetailCode == t.Properties.SpecialItem)
          FoldDetail();
        delete view.data();
      }
  FLayout.DeleteChecked();
  Rebuild();
}

void Tfrm_DASHBOARD::SetCheckedSize(TDashBoardTileSize ASize)
{
  if (FLayout.CheckedCount() == 0) {
    zef::ShowMessageOK(QStringLiteral("Nincs kijelölve elem!"));
    return;
  }
  FLayout.SetCheckedSize(ASize);
  Rebuild();
}

// Asks for the name of each visible group in turn. Cancel ends the round but keeps the names
// already given: cancelling at the third leaves the first two renamed.
void Tfrm_DASHBOARD::RenameGroups()
{
  for (int g = 0; g < FLayout.Groups.size(); ++g) {
    if (!FLayout.Groups[g].Visible)
      continue;
    bool ok = false;
    const QString caption = QInputDialog::getText(this, QStringLiteral("Csoport átnevezés"), QStringLiteral("Csoport neve:"),
                                                  QLineEdit::Normal, FLayout.Groups[g].Caption, &ok);
    if (!ok)
      break;
    FLayout.Groups[g].Caption = caption;
  }
  Rebuild();
}

void Tfrm_DASHBOARD::ClickTile(int ATile)
{
  if (ATile < 0 || ATile >= FLayout.Tiles.size())
    return;
  // A copy, so the strings stay valid even if the action started below changes the layout.
  const TControlItemProperties p = FLayout.Tiles[ATile].Properties;
  // The order decides: a module name wins over a report name, and the special code counts only
  // when both are empty.
  if (!p.ModuleItem.isEmpty()) {
    RunAction()(p.ModuleItem);
    return;
  }
  if (!p.ReportItem.isEmpty()) {
    OpenReport()(p.ReportItem, p.Caption);
    return;
  }
  const TDashBoardTileKind *kind = dashboard::TileKind(p.SpecialItem);
  if (!kind)
    return;
  if (dashboard::IsInfoCode(kind->Code)) {
    // The result is not used here or below, so a refusal can stop the opening only by raising an
    // exception; the check must therefore stand before the call it guards.
    UserRights().CheckUserRight(kind->InfoRight, 4);
    UnfoldDetail(ATile);
  } else if (kind->NewDocumentClass) {
    UserRights().CheckUserRight(kind->NewDocumentRight, 8);
    OpenNewDocument()(QString::fromLatin1(kind->NewDocumentClass), QString::fromLatin1(kind->NewDocumentSegment));
  } else if (kind->Code == 16 || kind->Code == 17) {
    // Codes 16 and 17 come here only when the tile has no module name. Each has its own right and
    // opens a fixed report.
    UserRights().CheckUserRight(kind->Code == 16 ? 718 : 717, 4);
    OpenReport()(QString::fromLatin1(kind->Code == 16 ? "FOKONYVIKARTON" : "FOKONYVIKIVONAT"),
               kind->Code == 16 ? QStringLiteral("Főkönyvi karton") : QStringLiteral("Főkönyvi kivonat"));
  }
}

void Tfrm_DASHBOARD::UnfoldDetail(int ATile)
{
  const int code = FLayout.Tiles[ATile].Properties.SpecialItem;
  // A reference into the map, so the view created below is stored by assigning to it; nothing may
  // insert into the map while it is in use. The entry turns null by itself when the view is
  // deleted.
  QPointer<Tframe_TILEDOCKBASE> &view = FDetailViews[code];
  if (!view) {
    const Tframe_TILEDOCKBASE::TFactory factory = Tframe_TILEDOCKBASE::GetDetailControlClass(code);
    if (!factory) {
      // Leaves before anything is folded, so a view already open stays as it is.
      zef::ShowMessageOK(QStringLiteral("Ehhez az elemhez még nem készült kimutatás."));
      return;
    }
    view = factory(pnl_DETAIL);
    pnl_DETAIL->layout()->addWidget(view);
  }
  // Must precede the new code: it closes the view of the old one and sets FDetailCode to 0.
  FoldDetail();
  FDetailCode = code;
  lb_DETAIL->setText(dashboard::DetailCaption(code));
  view->show();
  st_PAGES->setCurrentWidget(pnl_DETAIL);
  // Comes last because it runs the queries. If they raise an exception, the page and the code are
  // already set, and the back button can fold the view.
  view->Activate();
}

Tframe_TILEDOCKBASE *Tfrm_DASHBOARD::DetailView() const
{
  return FDetailCode ? FDetailViews.value(FDetailCode).data() : nullptr;
}

// With no view open it only makes sure that the tiles are showing. The view itself is hidden, not
// deleted, for the next unfolding.
void Tfrm_DASHBOARD::FoldDetail()
{
  if (Tframe_TILEDOCKBASE *view = DetailView()) {
    view->Deactivate();
    view->hide();
  }
  FDetailCode = 0;
  st_PAGES->setCurrentWidget(sc_TILES);
}

// Gives -1 when the point is over no visible group; the drop methods pass that on to AddTile
// unchanged.
int Tfrm_DASHBOARD::GroupAt(const QPoint &AGlobal) const
{
  for (int g = 0; g < FGroupWidgets.size(); ++g)
    if (QWidget *w = FGroupWidgets[g]; w && w->rect().contains(w->mapFromGlobal(AGlobal)))
      return g;
  return -1;
}

void Tfrm_DASHBOARD::DropModule(int AGroup, const QString &ACaption, const QString &AActionName)
{
  if (AActionName.isEmpty())
    return;
  // Code 0 marks a tile that is not a special one, so a click goes by the action name alone.
  FLayout.AddTile(AGroup, TDashBoardLayout::MakeTile(0, ACaption, QString(), AActionName));
  Rebuild();
}

void Tfrm_DASHBOARD::DropReport(int AGroup, const QString &ACaption, const QString &AReportName)
{
  if (AReportName.isEmpty())
    return; // a node without a report name adds nothing
  FLayout.AddTile(AGroup, TDashBoardLayout::MakeTile(0, ACaption, AReportName, QString()));
  Rebuild();
}

namespace {
// Serves entering, moving and dropping, as the drag events derive from QDropEvent. A menu entry is
// known by the widget it comes from, which Qt gives only for drags within the program; a report is
// known by its data format.
bool Droppable(const QDropEvent *AEvent)
{
  return qobject_cast<zef::TzefVirtualTreeMenu *>(AEvent->source()) ||
         AEvent->mimeData()->hasFormat(QString::fromLatin1(Tfrm_DASHBOARD::ReportMimeType()));
}
} // namespace

void Tfrm_DASHBOARD::dragEnterEvent(QDragEnterEvent *AEvent)
{
  if (Droppable(AEvent))
    AEvent->acceptProposedAction();
}

void Tfrm_DASHBOARD::dragMoveEvent(QDragMoveEvent *AEvent)
{
  // The move has to be accepted as well as the entry, otherwise the drop would be refused.
  if (Droppable(AEvent))
    AEvent->acceptProposedAction();
}

void Tfrm_DASHBOARD::dropEvent(QDropEvent *AEvent)
{
  // The event's position is relative to this window, while GroupAt compares global points.
  const int group = GroupAt(mapToGlobal(AEvent->position().toPoint()));
  if (auto *tree = qobject_cast<zef::TzefVirtualTreeMenu *>(AEvent->source())) {
    // The dragged entry is taken from the tree's focused node, not from the drag data. A node
    // without an action adds no tile.
    zef::TzefMenuNode *node = tree->FocusedNode();
    if (!node || !node->Action)
      return;
    DropModule(group, node->Caption, node->Action->objectName());
    AEvent->acceptProposedAction();
    return;
  }
  // The format may be present and its contents still unreadable, so the result is tested before it
  // is used.
  const std::optional<zef::TzefReportDragItem> report = zef::ReadReportMimeData(AEvent->mimeData());
  if (!report)
    return;
  DropReport(group, report->Caption, report->ReportName);
  AEvent->acceptProposedAction();
}
