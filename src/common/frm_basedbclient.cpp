/*
 * Builds the common list window: a toolbar with grid actions, record navigator and search box, a
 * client area for the descendant's grid, and a row of command buttons that is hidden when it has
 * nothing to show. The constructor creates the actions first, hands the grid ones to the window's
 * DBProperties, and hooks three callbacks there; these swap the navigator's source, refresh button
 * visibility and batch toolbar repaints. SetupListGrid, InstallHeaderSearchPick and
 * ClearFilterOnSearchClear then attach a grid to this frame. Rows ticked for group commands are
 * coloured by one shared calculation, used both for cells and for preview lines.
 */
#include "frm_basedbclient.h"

#include "flowpanel.h"
#include "commonformhelpers.h"
#include "zef/common/modalresults.h"
#include "zef/database/zefdbrefreshclient.h"
#include "zef/ui/zefgridfilterdialog.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace zef;

namespace {

// Draws the cells of a list grid and lets the window add its selection highlight.
class TListCellDelegate : public QStyledItemDelegate
{
public:
  // The view does not take ownership of a delegate set on it, so the delegate is made a child of
  // the view and is freed with it.
  TListCellDelegate(Tfrm_BASEDBCLIENT *AForm, TzefGrid *AGrid)
      : QStyledItemDelegate(AGrid->View()), FForm(AForm), FGrid(AGrid)
  {
  }
  // Works on a copy of the option, because the one passed in is const and CustomDrawSelections
  // changes its palette and brush. The highlight has to come before the base paint, which draws
  // the text over it.
  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
  {
    QStyleOptionViewItem option(AOption);
    initStyleOption(&option, AIndex);
    // Both are guarded pointers that turn null when their object is destroyed, so a late repaint
    // during teardown just draws the plain cell.
    if (FForm && FGrid)
      FForm->CustomDrawSelections(FGrid, APainter, option, AIndex);
    QStyledItemDelegate::paint(APainter, option, AIndex);
  }

private:
  QPointer<Tfrm_BASEDBCLIENT> FForm;
  QPointer<TzefGrid> FGrid;
};

// Catches the context menu of a grid's header.
class THeaderContextFilter : public QObject
{
public:
  // Owned by the header it watches, so it needs no separate clean-up.
  THeaderContextFilter(Tfrm_BASEDBCLIENT *AForm, TzefGrid *AGrid)
      : QObject(AGrid->View()->horizontalHeader()), FForm(AForm), FGrid(AGrid)
  {
  }
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override
  {
    if (AEvent->type() == QEvent::ContextMenu && FForm && FGrid) {
      auto *e = static_cast<QContextMenuEvent *>(AEvent);
      // The logical index names the same column even after the user has dragged columns into
      // another order. It is -1 to the right of the last section, where the click picks nothing
      // but the popup is still suppressed.
      const int section = FGrid->View()->horizontalHeader()->logicalIndexAt(e->pos());
      if (section >= 0)
        FForm->HeaderRightClick(FGrid, section);
      return true; // no popup over a header
    }
    return QObject::eventFilter(AWatched, AEvent);
  }

private:
  QPointer<Tfrm_BASEDBCLIENT> FForm;
  QPointer<TzefGrid> FGrid;
};

// Moves a channel 20 percent of the way to 255: 100 becomes 100 + 31 = 131, and 255 stays 255. The
// result cannot leave the 0 to 255 range.
int Lighten(int c) { return c + qRound((255 - c) * 20 / 100.0); }
// Takes 20 percent off a channel: 255 becomes 204, 100 becomes 80 and 0 stays 0.
int Darken(int c) { return c - qRound(c * 20 / 100.0); }
// A colour's numeric value in the 0x00BBGGRR form the skins compare.
uint ColorValue(const QColor &c) { return uint(c.red()) | (uint(c.green()) << 8) | (uint(c.blue()) << 16); }

} // namespace

// ---- navigator ---------------------------------------------------------------------------

TBarDBNavigator::TBarDBNavigator(QObject *AOwner) : QObject(AOwner)
{
  setObjectName(QStringLiteral("bdn_DBCLIENT"));
  // The actions are children of the navigator and live as long as it does; the toolbar only shows
  // them.
  auto make = [this](const char *AName, const QString &AHint) {
    auto *a = new QAction(AHint, this);
    a->setObjectName(QString::fromLatin1(AName));
    a->setToolTip(AHint);
    return a;
  };
  First = make("dxBarDBNavFirst1", QStringLiteral("Első adat"));
  Prior = make("dxBarDBNavPrev1", QStringLiteral("Elöző adat"));
  Next = make("dxBarDBNavNext1", QStringLiteral("Következő adat"));
  Last = make("dxBarDBNavLast1", QStringLiteral("Utolsó adat"));
  // Not connected here: the window connects it to dxBarDBNavRefresh1Click, since a refresh may
  // have to go through the active segment's refresh client.
  Refresh = make("dxBarDBNavRefresh1", QStringLiteral("Adatfrissítés"));
  // The data set is looked up at each click instead of being captured, so the buttons follow
  // SetDataSource. With no data set, or a closed one, the click does nothing.
  connect(First, &QAction::triggered, this, [this] { if (TzefDataSet *d = DataSet(); d && d->Active()) d->First(); });
  connect(Prior, &QAction::triggered, this, [this] { if (TzefDataSet *d = DataSet(); d && d->Active()) d->Prior(); });
  connect(Next, &QAction::triggered, this, [this] { if (TzefDataSet *d = DataSet(); d && d->Active()) d->Next(); });
  connect(Last, &QAction::triggered, this, [this] { if (TzefDataSet *d = DataSet(); d && d->Active()) d->Last(); });
}

// Null is a valid value and is what the window passes when no data segment is active.
void TBarDBNavigator::SetDataSource(TzefDataSource *AValue) { FDataSource = AValue; }

// ---- the list form -----------------------------------------------------------------------

Tfrm_BASEDBCLIENT::Tfrm_BASEDBCLIENT(QWidget *AOwner, std::unique_ptr<TzefuiDBClientProperties> AProperties)
    : Tzefui_frm_BASEDBCLIENT(AOwner, std::move(AProperties))
{
  QFont f = font();
  f.setFamily(QStringLiteral("Tahoma"));
  setFont(f);
  // Must not be null here: the constructor uses it without a check when it hands over the grid
  // actions and callbacks.
  TzefuiDBClientProperties *p = DBProperties();

  // The actions come before the toolbar, buttons and popup menu because all of these are built
  // from them.
  a_DB_INSERT = MakeAction("a_DB_INSERT", QStringLiteral("Új"), "cat_DATABASE");
  a_DB_EDIT = MakeAction("a_DB_EDIT", QStringLiteral("Módosít"), "cat_DATABASE");
  a_DB_DELETE = MakeAction("a_DB_DELETE", QStringLiteral("Töröl"), "cat_DATABASE");
  a_DB_SELECT = MakeAction("a_DB_SELECT", QStringLiteral("Választ"), "cat_DATABASE");
  a_DB_CANCEL = MakeAction("a_DB_CANCEL", QStringLiteral("Mégsem"), "cat_DATABASE");
  a_HELP = MakeAction("a_HELP", QStringLiteral("Segít"), "cat_HELP");
  // Hidden until a descendant shows it. The button does not follow by itself; UpdateButtons copies
  // the state.
  a_HELP->setVisible(false);

  a_GR_BESTFIT = MakeAction("a_GR_BESTFIT", QStringLiteral("Automatikus mezőszélesség"), "cat_GRID");
  a_GR_EXPORTTOHTML = MakeAction("a_GR_EXPORTTOHTML", QStringLiteral("Exportálás HTML formátumba"), "cat_GRID");
  a_GR_EXPORTTOTXT = MakeAction("a_GR_EXPORTTOTXT", QStringLiteral("Exportálás TXT formátumba"), "cat_GRID");
  a_GR_EXPORTTOXLS = MakeAction("a_GR_EXPORTTOXLS", QStringLiteral("Exportálás XLS formátumba"), "cat_GRID");
  a_GR_EXPORTTOXML = MakeAction("a_GR_EXPORTTOXML", QStringLiteral("Exportálás XML formátumba"), "cat_GRID");
  // The last argument makes the action checkable; the grid actions that stand for an on/off state
  // pass true, the one-shot commands leave it out.
  a_GR_FILTER = MakeAction("a_GR_FILTER", QStringLiteral("Részletes szűrés"), "cat_GRID", true);
  a_GR_FULLCOLLAPSE = MakeAction("a_GR_FULLCOLLAPSE", QStringLiteral("Összes csoportot összecsukja"), "cat_GRID");
  a_GR_FULLEXPAND = MakeAction("a_GR_FULLEXPAND", QStringLiteral("Összes csoportot szétbontja"), "cat_GRID");
  a_GR_INVERTSELECTION = MakeAction("a_GR_INVERTSELECTION", QStringLiteral("Fordított kijelőlés"), "cat_GRID", true);
  a_GR_PREVIEW = MakeAction("a_GR_PREVIEW", QStringLiteral("Nyomtatási kép"), "cat_GRID");
  a_GR_PRINT = MakeAction("a_GR_PRINT", QStringLiteral("Nyomtatás"), "cat_GRID");
  a_GR_SHOWGRID = MakeAction("a_GR_SHOWGRID", QStringLiteral("Rács megjelenítése"), "cat_GRID", true);
  a_GR_SHOWGROUPPANEL = MakeAction("a_GR_SHOWGROUPPANEL", QStringLiteral("Csoportosítő megjelenítése"), "cat_GRID", true);
  a_GR_SHOWHEADERS = MakeAction("a_GR_SHOWHEADERS", QStringLiteral("Fejlécek megjelenítése"), "cat_GRID", true);
  a_GR_SHOWINDICATOR = MakeAction("a_GR_SHOWINDICATOR", QStringLiteral("Sorjelelő megjelenítése"), "cat_GRID", true);
  a_GR_SHOWPREVIEW = MakeAction("a_GR_SHOWPREVIEW", QStringLiteral("Betekintő megjelenítése"), "cat_GRID", true);
  a_GR_SHOWSUMMARYFOOTER =
    MakeAction("a_GR_SHOWSUMMARYFOOTER", QStringLiteral("Összesítő megjelenítése"), "cat_GRID", true);

  // The properties object receives plain pointers to these actions, while the window stays their
  // owner through QObject parentage.
  TzefuiGridActions &g = p->GridActions();
  g.BestFit = a_GR_BESTFIT;
  g.ExportToHTML = a_GR_EXPORTTOHTML;
  g.ExportToTXT = a_GR_EXPORTTOTXT;
  g.ExportToXLS = a_GR_EXPORTTOXLS;
  g.ExportToXML = a_GR_EXPORTTOXML;
  g.FilterVisible = a_GR_FILTER;
  g.FullCollapse = a_GR_FULLCOLLAPSE;
  g.FullExpand = a_GR_FULLEXPAND;
  g.InvertSelection = a_GR_INVERTSELECTION;
  g.Preview = a_GR_PREVIEW;
  g.Print = a_GR_PRINT;
  g.ShowGrid = a_GR_SHOWGRID;
  g.ShowGroupPanel = a_GR_SHOWGROUPPANEL;
  g.ShowHeaders = a_GR_SHOWHEADERS;
  g.ShowIndicator = a_GR_SHOWINDICATOR;
  g.ShowPreview = a_GR_SHOWPREVIEW;
  g.ShowSummaryFooter = a_GR_SHOWSUMMARYFOOTER;

  // The toolbar, one docked bar: grid items, exports, printing, navigator, search box.
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tb_GRID = new QToolBar(this);
  tb_GRID->setObjectName(QStringLiteral("tb_GRID"));
  tb_GRID->setMovable(false);
  tb_GRID->setFloatable(false);
  tb_GRID->addActions({a_GR_BESTFIT, a_GR_SHOWINDICATOR, a_GR_INVERTSELECTION, a_GR_SHOWGRID, a_GR_SHOWGROUPPANEL,
                       a_GR_SHOWHEADERS, a_GR_SHOWSUMMARYFOOTER, a_GR_SHOWPREVIEW, a_GR_FULLCOLLAPSE, a_GR_FULLEXPAND,
                       a_GR_FILTER});
  tb_GRID->addSeparator();
  tb_GRID->addActions({a_GR_EXPORTTOHTML, a_GR_EXPORTTOTXT, a_GR_EXPORTTOXLS, a_GR_EXPORTTOXML});
  tb_GRID->addSeparator();
  tb_GRID->addActions({a_GR_PREVIEW, a_GR_PRINT});
  tb_GRID->addSeparator();
  bdn_DBCLIENT = new TBarDBNavigator(this);
  tb_GRID->addActions({bdn_DBCLIENT->First, bdn_DBCLIENT->Prior, bdn_DBCLIENT->Next, bdn_DBCLIENT->Last,
                       bdn_DBCLIENT->Refresh});
  connect(bdn_DBCLIENT->Refresh, &QAction::triggered, this, &Tfrm_BASEDBCLIENT::dxBarDBNavRefresh1Click);
  tb_GRID->addSeparator();
  dbs_DBCLIENT = new TzefBarSearchEdit(tb_GRID);
  dbs_DBCLIENT->setObjectName(QStringLiteral("dbs_DBCLIENT"));
  dbs_DBCLIENT->SetHint(QStringLiteral("Keresés"));
  dbs_DBCLIENT->setFixedWidth(193);
  dbs_DBCLIENT->SearchProperties().SetLocalSearch(true);
  dbs_DBCLIENT->SearchProperties().SetSearchOperator(TzefSearchOperator::dsoStartingWith);
  dbs_DBCLIENT->SearchProperties().CenteredLocate = true;
  dbs_DBCLIENT->SearchProperties().SetKeyPressInterval(500);
  // Keep the returned action: a widget inside a QToolBar has to be shown and hidden through it,
  // not through the widget's own setVisible.
  dbs_DBCLIENTItem = tb_GRID->addWidget(dbs_DBCLIENT);
  layout->addWidget(tb_GRID);

  pnl_CLIENT = new QWidget(this);
  pnl_CLIENT->setObjectName(QStringLiteral("pnl_CLIENT"));
  (new QVBoxLayout(pnl_CLIENT))->setContentsMargins(0, 0, 0, 0);
  // The stretch factor gives all spare height to the client area; toolbar and button row keep
  // their natural height.
  layout->addWidget(pnl_CLIENT, 1);

  pnl_ButtonBase = new QWidget(this);
  pnl_ButtonBase->setObjectName(QStringLiteral("pnl_ButtonBase"));
  auto *bottom = new QHBoxLayout(pnl_ButtonBase);
  bottom->setContentsMargins(4, 4, 4, 4);
  // Both panels need their layout before the first MakeButton call, which adds the button to the
  // parent's layout.
  fp_DBCLIENT = new TFlowPanel(pnl_ButtonBase);
  fp_DBCLIENT->setObjectName(QStringLiteral("fp_DBCLIENT"));
  // The commands wrap to a second row rather than widen the window.
  new TFlowLayout(fp_DBCLIENT);
  fp_ButtonRight = new TFlowPanel(pnl_ButtonBase);
  fp_ButtonRight->setObjectName(QStringLiteral("fp_ButtonRight"));
  (new QHBoxLayout(fp_ButtonRight))->setContentsMargins(0, 0, 0, 0);
  bottom->addWidget(fp_DBCLIENT, 1);
  bottom->addWidget(fp_ButtonRight);
  layout->addWidget(pnl_ButtonBase);

  // Creation order is display order, because MakeButton appends to the layout.
  btn_INSERT = MakeButton(fp_DBCLIENT, "btn_INSERT", a_DB_INSERT);
  btn_EDIT = MakeButton(fp_DBCLIENT, "btn_EDIT", a_DB_EDIT);
  btn_DELETE = MakeButton(fp_DBCLIENT, "btn_DELETE", a_DB_DELETE);
  btn_HELP = MakeButton(fp_DBCLIENT, "btn_HELP", a_HELP);
  // A QToolButton takes text, icon and enabled state from its default action but not visibility,
  // so that is copied by hand here and in UpdateButtons.
  btn_HELP->setVisible(a_HELP->isVisible());
  // Right to left: Cancel rightmost, Select before it.
  btn_SELECT = MakeButton(fp_ButtonRight, "btn_SELECT", a_DB_SELECT);
  btn_CANCEL = MakeButton(fp_ButtonRight, "btn_CANCEL", a_DB_CANCEL);

  // SetupListGrid gives this menu to grids that have none of their own.
  pm_General = new QMenu(this);
  pm_General->setObjectName(QStringLiteral("pm_General"));
  pm_General->addActions({a_DB_INSERT, a_DB_EDIT, a_DB_DELETE, a_HELP});

  connect(a_DB_CANCEL, &QAction::triggered, this, &Tfrm_BASEDBCLIENT::a_DB_CANCELExecute);
  // Cancel is offered exactly when Select is.
  connect(a_DB_SELECT, &QAction::changed, this, [this] { a_DB_CANCEL->setVisible(a_DB_SELECT->isVisible()); });
  // The changed signal reports only later changes, so the starting state is set once directly.
  a_DB_CANCEL->setVisible(a_DB_SELECT->isVisible());

  p->Options = {};
  p->ParamOptions = {TzefuiParamOption::dupAutoLoadParameters, TzefuiParamOption::dupAutoSaveParameters};
  p->NativeExportXLS = false;
  p->SetSearchEdit(dbs_DBCLIENT);
  // These callbacks capture this window, so the destructor has to clear them again.
  p->OnAfterDataSegmentChange = [this](TzefuiDBClientProperties *s, TzefuiDataSegment *d) {
    zefui_frm_BASEDBCLIENTZEFPropertiesAfterDataSegmentChange(s, d);
  };
  p->OnBeforeGridActionUpdateState = [this](TzefuiDBClientProperties *s) {
    zefui_frm_BASEDBCLIENTZEFPropertiesBeforeGridActionUpdateState(s);
  };
  p->OnAfterGridActionUpdateState = [this](TzefuiDBClientProperties *s) {
    zefui_frm_BASEDBCLIENTZEFPropertiesAfterGridActionUpdateState(s);
  };
}

// The base part of the window is destroyed after this body. Clearing the callbacks first keeps a
// late segment or action update from calling into members that are already gone.
Tfrm_BASEDBCLIENT::~Tfrm_BASEDBCLIENT()
{
  if (TzefuiDBClientProperties *p = DBProperties()) {
    p->OnAfterDataSegmentChange = nullptr;
    p->OnBeforeGridActionUpdateState = nullptr;
    p->OnAfterGridActionUpdateState = nullptr;
  }
}

// The action becomes a child of the window. Its category is stored as the dynamic property
// "Category", readable with QObject::property.
QAction *Tfrm_BASEDBCLIENT::MakeAction(const char *AName, const QString &ACaption, const char *ACategory,
                                       bool ACheckable)
{
  auto *a = new QAction(ACaption, this);
  a->setObjectName(QString::fromLatin1(AName));
  a->setToolTip(ACaption); // caption equal to the hint
  a->setProperty("Category", QString::fromLatin1(ACategory));
  a->setCheckable(ACheckable);
  return a;
}

// AParent must already have a layout, as the button is appended to it without a check.
QToolButton *Tfrm_BASEDBCLIENT::MakeButton(QWidget *AParent, const char *AName, QAction *AAction)
{
  auto *b = new QToolButton(AParent);
  b->setObjectName(QString::fromLatin1(AName));
  b->setDefaultAction(AAction);
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  AParent->layout()->addWidget(b);
  return b;
}

// Inserts the button just before Help, so Help stays last. With Insert, Edit, Delete, Help the
// index found is 3: the new button takes 3 and Help moves to 4. If Help is not in the layout,
// indexOf gives -1 and the button goes to the end. UpdateButtons does not set this button's own
// visibility, but counts it when deciding whether the panel is shown.
QToolButton *Tfrm_BASEDBCLIENT::AddLeftButton(QAction *AAction)
{
  auto *b = new QToolButton(fp_DBCLIENT);
  b->setDefaultAction(AAction);
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // The cast relies on the constructor having given this panel a TFlowLayout; replacing that
  // layout type means changing this line and Loaded too.
  auto *l = static_cast<TFlowLayout *>(fp_DBCLIENT->layout());
  const int help = l->indexOf(btn_HELP);
  l->insertWidget(help < 0 ? l->count() : help, b);
  return b;
}

// Attaches the window's look and menus to a grid; a null grid is ignored. The filter dialog
// callback captures the window, so the grid must not open that dialog after the window is gone.
void Tfrm_BASEDBCLIENT::SetupListGrid(TzefGrid *AGrid)
{
  if (!AGrid)
    return;
  AGrid->View()->setItemDelegate(new TListCellDelegate(this, AGrid));
  AGrid->View()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A row ticked for the group commands has its preview line in the ticked rows' colours.
  AGrid->OnGetPreviewLook = [AGrid](int ARow, TzefGridPreviewLook &ALook) {
    TzefGridModel *m = AGrid->Model();
    const int dataIndex = m->DataIndex(ARow);
    QItemSelectionModel *selection = AGrid->View()->selectionModel();
    // A row that is also in the view's own selection keeps the ordinary selection colours, and a
    // negative data index leaves the default look. CustomDrawSelections applies the same tests to
    // cells, so change both together or a row and its preview line will differ.
    if (dataIndex < 0 || !m->IsSelectedIndex(dataIndex) || (selection && selection->rowIntersectsSelection(ARow, {})))
      return;
    const QPalette &pal = AGrid->View()->palette();
    QColor fontColor, brush;
    SelectionHighlightColors(pal.color(QPalette::Highlight), pal.color(QPalette::HighlightedText), fontColor, brush);
    ALook.TextColor = fontColor;
    ALook.Background = brush;
  };
  // A menu the descendant set before this call is kept.
  if (!AGrid->PopupMenu)
    AGrid->PopupMenu = pm_General;
  AGrid->OnFilterDialogShow = [this](TzefGrid *ASender, TzefGridFilterDialog &ADialog) {
    tv_DBCLIENTFilterControlDialogShow(ASender, ADialog);
  };
}

// Returns a reference to one function shared by all list windows, so assigning to it replaces the
// colours everywhere. An empty function is allowed and leaves the dialog's own colours.
std::function<QList<QColor>()> &Tfrm_BASEDBCLIENT::FilterDialogTextColors()
{
  static std::function<QList<QColor>()> colors = [] {
    return QList<QColor>{QColor(255, 0, 0), QColor(0, 128, 0), QColor(128, 0, 0), QColor(0, 0, 255)};
  };
  return colors;
}

void Tfrm_BASEDBCLIENT::tv_DBCLIENTFilterControlDialogShow(TzefGrid *, TzefGridFilterDialog &ADialog)
{
  try {
    const QList<QColor> colors = FilterDialogTextColors() ? FilterDialogTextColors()() : QList<QColor>();
    // Bounded by both counts: surplus colours are ignored, and a shorter list leaves the remaining
    // entries as they were.
    for (int i = 0; i < TzefGridFilterDialog::TextColorCount && i < colors.size(); ++i)
      ADialog.SetTextColor(i, colors[i]);
    const int zoom = MainFormZoom();
    // The zoom is a percentage and 100 means unscaled, so the dialog is touched only at another
    // zoom.
    if (zoom != 100)
      ADialog.ScaleForPPI(TzefuiProperties::ZoomToPPI(zoom));
  } catch (...) {
    // The dialog opens with its defaults.
  }
}

void Tfrm_BASEDBCLIENT::InstallHeaderSearchPick(TzefGrid *AGrid)
{
  if (!AGrid)
    return;
  QHeaderView *header = AGrid->View()->horizontalHeader();
  header->installEventFilter(new THeaderContextFilter(this, AGrid)); // owned by the header
}

// Makes the right-clicked column the search field and puts the cursor in the search box, so the
// user can type at once. AColumn is used directly as the grid's column index. Columns without a
// field name, or whose field is not among the search fields, leave the current search field alone.
void Tfrm_BASEDBCLIENT::HeaderRightClick(TzefGrid *AGrid, int AColumn)
{
  if (!AGrid || AColumn < 0 || AColumn >= AGrid->ColumnCount())
    return;
  const QString field = AGrid->Column(AColumn).FieldName;
  TzefSearchProperties &search = dbs_DBCLIENT->SearchProperties();
  if (field.isEmpty() || !search.SearchFields().GetItemByName(field))
    return;
  search.SetSearchFieldName(search.SearchFields().GetItemByName(field)->FieldName());
  dbs_DBCLIENT->EditControl()->setFocus();
}

// Adds to the existing clear handler instead of replacing it, so calls for several grids build a
// chain: after calls for A and then B, clearing the box clears A's filter first, then B's. The
// grid is held by a guarded pointer, as the search box may outlive it.
void Tfrm_BASEDBCLIENT::ClearFilterOnSearchClear(TzefGrid *AGrid)
{
  QPointer<TzefGrid> grid(AGrid);
  auto previous = dbs_DBCLIENT->OnClickClear;
  dbs_DBCLIENT->OnClickClear = [grid, previous](TzefBarSearchEdit &ABox) {
    if (previous)
      previous(ABox);
    if (grid)
      grid->ClearFilter();
  };
}

void Tfrm_BASEDBCLIENT::Loaded()
{
  // Buttons that descendants added stand before the help button.
  auto *l = static_cast<TFlowLayout *>(fp_DBCLIENT->layout());
  // Taking the button out of the layout leaves its parent unchanged; adding it again puts it at
  // the end.
  l->removeWidget(btn_HELP);
  l->addWidget(btn_HELP);
  Tzefui_frm_BASEDBCLIENT::Loaded();
  // Comes last so that the visibility reflects the segment that is active once the base class has
  // finished loading.
  UpdateButtons();
}

// Shows each command the active data segment offers. Without properties or a segment, Insert,
// Edit, Delete, Select and Cancel all disappear. Buttons are set first, then the two panels, then
// the whole row, since each level is worked out from the one below it.
void Tfrm_BASEDBCLIENT::UpdateButtons()
{
  TzefuiDBClientProperties *p = DBProperties();
  TzefuiDataSegment *s = p ? p->ActiveDataSegment() : nullptr;
  btn_INSERT->setVisible(s && s->Action_Insert);
  btn_EDIT->setVisible(s && s->Action_Edit);
  btn_DELETE->setVisible(s && s->Action_Delete);
  btn_HELP->setVisible(a_HELP->isVisible());
  // Both conditions are needed: a segment that offers selection still shows no Select or Cancel
  // while the window is opened for plain browsing. A non-null s implies a non-null p, so p can be
  // used here.
  const bool select = s && s->Action_Select && p->SelectionMode();
  btn_SELECT->setVisible(select);
  btn_CANCEL->setVisible(select);
  // Asks isHidden and not isVisible: before the window is shown, isVisible is false for every
  // child, and the panels would be hidden by mistake. Only direct children count, so widgets
  // nested inside a button do not keep a panel open.
  auto anyShown = [](QWidget *APanel) {
    for (QWidget *w : APanel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
      if (!w->isHidden())
        return true;
    return false;
  };
  fp_DBCLIENT->setVisible(anyShown(fp_DBCLIENT));
  fp_ButtonRight->setVisible(anyShown(fp_ButtonRight));
  // With no segment, Help hidden and no added button showing, both panels are hidden and the
  // client area gets the row's height.
  pnl_ButtonBase->setVisible(!fp_DBCLIENT->isHidden() || !fp_ButtonRight->isHidden());
}

// Points the shared toolbar at the new segment. The search box appears only if the segment has a
// search data source and at least one search field. A null segment hides the box and detaches the
// navigator.
void Tfrm_BASEDBCLIENT::zefui_frm_BASEDBCLIENTZEFPropertiesAfterDataSegmentChange(TzefuiDBClientProperties *Sender,
                                                                                  TzefuiDataSegment *ADataSegment)
{
  TzefuiDBClientProperties *p = Sender ? Sender : DBProperties();
  const bool searchable = p->SearchEdit() && ADataSegment && ADataSegment->SearchProperties().DataSource() &&
                          ADataSegment->SearchProperties().SearchFields().Count() > 0;
  dbs_DBCLIENTItem->setVisible(searchable);
  bdn_DBCLIENT->SetDataSource(ADataSegment ? ADataSegment->DataSource() : nullptr);
  UpdateButtons();
}

void Tfrm_BASEDBCLIENT::zefui_frm_BASEDBCLIENTZEFPropertiesBeforeGridActionUpdateState(TzefuiDBClientProperties *)
{
  // The toolbar repaints once for all the state changes.
  if (FBatchUpdate++ == 0)
    tb_GRID->setUpdatesEnabled(false);
}

void Tfrm_BASEDBCLIENT::zefui_frm_BASEDBCLIENTZEFPropertiesAfterGridActionUpdateState(TzefuiDBClientProperties *)
{
  // The counter allows nested pairs: two Before calls take it to 2, and only the second After call
  // turns painting on again. The test for a positive value keeps an unmatched After from taking it
  // below zero, which would make the next Before miss its zero test and leave painting on.
  if (FBatchUpdate > 0 && --FBatchUpdate == 0)
    tb_GRID->setUpdatesEnabled(true);
}

// The segment's refresh client takes precedence when there is one. Otherwise the navigator's data
// set is refreshed directly, but only while it is open; with no source or data set nothing
// happens.
void Tfrm_BASEDBCLIENT::dxBarDBNavRefresh1Click()
{
  TzefuiDataSegment *s = DBProperties()->ActiveDataSegment();
  if (s && s->DBRefreshClient) {
    s->DBRefreshClient->RefreshAll();
    return;
  }
  TzefDataSource *source = bdn_DBCLIENT->DataSource();
  if (TzefDataSet *ds = source ? source->DataSet() : nullptr; ds && ds->Active())
    ds->Refresh();
}

void Tfrm_BASEDBCLIENT::a_DB_CANCELExecute() { done(mrCancel); }

// The text of a ticked row takes the selection's background colour, and its background is a
// shifted version of the selection's text colour. Thus blue (0,120,215) with white text gives blue
// text on (204,204,204), while yellow (255,255,0) with black text gives yellow text on (51,51,51).
void Tfrm_BASEDBCLIENT::SelectionHighlightColors(const QColor &ASelectionBackground, const QColor &ASelectionText,
                                                 QColor &AFont, QColor &ABrush)
{
  AFont = ASelectionBackground;
  const QColor t = ASelectionText;
  // This compares packed numbers, not brightness: blue sits in the highest byte and weighs most,
  // so pure blue (16711680) ranks above yellow (65535).
  if (ColorValue(ASelectionBackground) > ColorValue(ASelectionText))
    ABrush = QColor(Lighten(t.red()), Lighten(t.green()), Lighten(t.blue()));
  else
    ABrush = QColor(Darken(t.red()), Darken(t.green()), Darken(t.blue()));
}

// Called by the cell delegate before each cell is drawn. It changes the option in place, so the
// caller must pass its own copy.
void Tfrm_BASEDBCLIENT::CustomDrawSelections(TzefGrid *ASender, QPainter *ACanvas, QStyleOptionViewItem &AViewInfo,
                                             const QModelIndex &AIndex)
{
  if (!ASender || !ACanvas || !AIndex.isValid())
    return;
  TzefGridModel *m = ASender->Model();
  const int dataIndex = m ? m->DataIndex(AIndex.row()) : -1;
  // Rows that are not ticked, or that the view already draws as selected, keep their normal look.
  if (dataIndex < 0 || !m->IsSelectedIndex(dataIndex) || (AViewInfo.state & QStyle::State_Selected))
    return;
  const QPalette &pal = ASender->View()->palette();
  QColor fontColor, brush;
  SelectionHighlightColors(pal.color(QPalette::Highlight), pal.color(QPalette::HighlightedText), fontColor, brush);
  AViewInfo.palette.setColor(QPalette::Text, fontColor);
  AViewInfo.backgroundBrush = brush;
  // The fill goes straight onto the canvas because the base delegate fills its option from the
  // model again when it paints, which can replace the brush set above.
  ACanvas->fillRect(AViewInfo.rect, brush);
}
