#include "smokehook.h"

#include "frm_main.h"
#include "mainactions.h"
#include "quickmenubox.h"

#include "common/frm_basedbclient.h"
#include "common/frm_basedbclientsimple.h"

#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zefheader.h"
#include "zef/ui/zefnavbarmenu.h"
#include "zef/ui/zefnavbarmenucontrol.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/ui/zefuimodules.h"
#include "zef/ui/zefvirtualtreemenu.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>

#include <functional>

namespace {

const QChar kStep = QLatin1Char('\\');

// A caption as the user reads it: without the mnemonic marks.
QString Shown(const QString &AText)
{
  QString s = AText;
  s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  s.remove(QLatin1Char('&'));
  s.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return s.trimmed();
}

QString Point(const char *AVerb, const QPoint &AGlobal, bool ALast)
{
  return QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(AVerb)).arg(AGlobal.x()).arg(AGlobal.y()).arg(ALast ? 1 : 0);
}

QString Error(const QString &AText) { return QStringLiteral("error ") + AText; }

// Where a user clicks a control: its centre, unless that lies off the screen its window is
// on (a dialog taller than the screen), where no user can click it.
QString ControlPoint(const QWidget &AControl, const QString &AName)
{
  const QPoint at = AControl.mapToGlobal(AControl.rect().center());
  const QScreen *screen = AControl.window()->screen();
  if (screen && !screen->geometry().contains(at))
    return Error(QStringLiteral("\"%1\" lies outside the screen").arg(AName));
  return Point("click", at, true);
}

bool IsActionOf(const QAction *AAction, const QString &AActionName, const QAction *AHostAction)
{
  return AAction && !AActionName.isEmpty() && (AAction == AHostAction || AAction->objectName() == AActionName);
}

// Every command entry of a menu and its sub-menus, with its caption path.
void MenuEntries(const QMenu *AMenu, const QString &APath,
                 const std::function<void(const QAction *, const QString &)> &AVisit)
{
  for (const QAction *a : AMenu->actions()) {
    if (a->isSeparator() || !a->isVisible())
      continue;
    const QString path = APath + kStep + Shown(a->text());
    if (a->menu())
      MenuEntries(a->menu(), path, AVisit);
    else
      AVisit(a, path);
  }
}

void MenuBarEntries(const QMenuBar *ABar, const std::function<void(const QAction *, const QString &)> &AVisit)
{
  for (const QAction *title : ABar->actions())
    if (title->menu() && title->isVisible())
      MenuEntries(title->menu(), Shown(title->text()), AVisit);
}

zef::TzefVirtualTreeMenu *GroupTree(zef::TzefNavBarGroup *AGroup)
{
  return AGroup ? AGroup->findChild<zef::TzefVirtualTreeMenu *>() : nullptr;
}

void TreeEntries(const QTreeWidgetItem *AParent, const QString &APath,
                 const std::function<void(const zef::TzefMenuNode *, const QString &)> &AVisit)
{
  for (int i = 0; i < AParent->childCount(); ++i) {
    auto *node = static_cast<const zef::TzefMenuNode *>(AParent->child(i));
    if (node->type() != zef::TzefMenuNode::NodeType || node->isHidden())
      continue;
    const QString path = APath + kStep + node->ShownText();
    AVisit(node, path);
    TreeEntries(node, path, AVisit);
  }
}

void SideBarEntries(zef::TzefNavBarMenuControl *ASideBar,
                    const std::function<void(const zef::TzefMenuNode *, const QString &)> &AVisit)
{
  zef::TzefCustomNavbarMenu *bar = ASideBar ? ASideBar->MenuNavBar() : nullptr;
  for (int g = 0; bar && g < bar->GroupCount(); ++g)
    if (zef::TzefVirtualTreeMenu *tree = GroupTree(bar->Group(g)))
      TreeEntries(tree->invisibleRootItem(), bar->Group(g)->Caption(), AVisit);
}

// The places of one action in the menu bar, the side bar and the quick menu, one line each
// ("none" and no path when it is in none of them).
void ActionPlaces(Tfrm_MAIN &AMain, const QString &AAction, QStringList &ALines)
{
  const QAction *hostAction = AMain.Host().GetAction(AAction);
  const QString caption = hostAction ? Shown(hostAction->text()) : AAction;
  const QString head = AAction + QLatin1Char('\t') + caption + QLatin1Char('\t');
  const qsizetype before = ALines.size();
  MenuBarEntries(AMain.tb_SYSTEMMENU, [&](const QAction *a, const QString &path) {
    if (IsActionOf(a, AAction, hostAction))
      ALines << head + QStringLiteral("menubar\t") + path;
  });
  SideBarEntries(AMain.nbc_MAIN, [&](const zef::TzefMenuNode *node, const QString &path) {
    if (IsActionOf(node->Action, AAction, hostAction))
      ALines << head + QStringLiteral("sidebar\t") + path;
  });
  if (auto *quick = AMain.findChild<TQuickMenuBox *>(); quick && quick->isVisible())
    for (int q = 0; q < quick->count(); ++q)
      if (IsActionOf(quick->ItemAction(q), AAction, hostAction))
        ALines << head + QStringLiteral("quickmenu\t") + quick->itemText(q);
  if (ALines.size() == before)
    ALines << head + QStringLiteral("none\t");
}

QString Modules(Tfrm_MAIN &AMain)
{
  QStringList lines;
  zef::TzefuiModules &modules = zef::zefuiModules();
  for (int i = 0; i < modules.Count(); ++i) {
    auto *info = dynamic_cast<zef::TzefuiModuleInfo *>(modules.GetItem(i));
    if (info && !info->ActionName.isEmpty())
      ActionPlaces(AMain, info->ActionName, lines);
  }
  return lines.join(QLatin1Char('\n'));
}

// The wizard and dialog commands of the other subsystems whose command is installed and
// which the user may run (a visible, enabled action), but those kept out of the menus.
QString Wizards(Tfrm_MAIN &AMain)
{
  QStringList lines;
  for (const TMainWizardRow &row : TMainActionTables::Wizards()) {
    const QString name = QString::fromLatin1(row.Action);
    if (TMainActionTables::Hidden().contains(name))
      continue; // in no menu by design
    const QAction *a = AMain.Host().GetAction(name);
    if (a && a->isVisible() && a->isEnabled() && TMainCommandRegistry::Instance().IsRegistered(QString::fromLatin1(row.Command)))
      ActionPlaces(AMain, name, lines);
  }
  return lines.join(QLatin1Char('\n'));
}

QString Groups(Tfrm_MAIN &AMain)
{
  QStringList lines;
  zef::TzefCustomNavbarMenu *bar = AMain.nbc_MAIN->MenuNavBar();
  for (int g = 0; g < bar->GroupCount(); ++g)
    lines << bar->Group(g)->Caption();
  return lines.join(QLatin1Char('\n'));
}

QString LocateInMenuBar(Tfrm_MAIN &AMain, const QStringList &ASteps)
{
  QMenuBar *menuBar = AMain.tb_SYSTEMMENU;
  const QAction *title = nullptr;
  for (const QAction *a : menuBar->actions())
    if (a->menu() && a->isVisible() && Shown(a->text()) == ASteps.first())
      title = a;
  if (!title)
    return Error(QStringLiteral("no menu \"%1\" in the menu bar").arg(ASteps.first()));
  if (ASteps.size() == 1)
    return Error(QStringLiteral("\"%1\" is a menu, not an entry").arg(ASteps.first()));
  QMenu *menu = title->menu();
  if (!menu->isVisible())
    return Point("click", menuBar->mapToGlobal(menuBar->actionGeometry(const_cast<QAction *>(title)).center()), false);
  for (int i = 1; i < ASteps.size(); ++i) {
    QAction *found = nullptr;
    for (QAction *a : menu->actions())
      if (!a->isSeparator() && a->isVisible() && Shown(a->text()) == ASteps.at(i))
        found = a;
    if (!found)
      return Error(QStringLiteral("no entry \"%1\" in the menu \"%2\"").arg(ASteps.at(i), ASteps.at(i - 1)));
    if (!found->isEnabled())
      return Error(QStringLiteral("the entry \"%1\" is disabled").arg(ASteps.at(i)));
    const QPoint at = menu->mapToGlobal(menu->actionGeometry(found).center());
    const bool last = i == ASteps.size() - 1;
    if (last || !found->menu() || !found->menu()->isVisible())
      return Point("click", at, last);
    menu = found->menu();
  }
  return Error(QStringLiteral("unreachable"));
}

QString LocateInSideBar(Tfrm_MAIN &AMain, const QStringList &ASteps)
{
  zef::TzefCustomNavbarMenu *bar = AMain.nbc_MAIN->MenuNavBar();
  zef::TzefNavBarGroup *group = nullptr;
  for (int g = 0; g < bar->GroupCount(); ++g)
    if (bar->Group(g)->Caption() == ASteps.first())
      group = bar->Group(g);
  if (!group)
    return Error(QStringLiteral("no side-bar group \"%1\"").arg(ASteps.first()));
  QToolButton *header = group->HeaderButton();
  if (!header->isVisible())
    return Error(QStringLiteral("the side bar is hidden"));
  if (bar->ActiveGroup() != group || ASteps.size() == 1)
    return Point("click", header->mapToGlobal(header->rect().center()), ASteps.size() == 1);
  zef::TzefVirtualTreeMenu *tree = GroupTree(group);
  if (!tree)
    return Error(QStringLiteral("the group \"%1\" has no menu tree").arg(ASteps.first()));
  QTreeWidgetItem *parent = tree->invisibleRootItem();
  for (int i = 1; i < ASteps.size(); ++i) {
    QTreeWidgetItem *found = nullptr;
    for (int c = 0; c < parent->childCount() && !found; ++c)
      if (auto *node = zef::TzefVirtualTreeMenu::Node(parent->child(c)); node && !node->isHidden() &&
                                                                         node->ShownText() == ASteps.at(i))
        found = node;
    if (!found)
      return Error(QStringLiteral("no entry \"%1\" under \"%2\"").arg(ASteps.at(i), ASteps.at(i - 1)));
    const bool last = i == ASteps.size() - 1;
    if (!last && found->isExpanded()) {
      parent = found;
      continue;
    }
    // As a user scrolls the entry into view before clicking it.
    tree->scrollToItem(found);
    if (!last) {
      // A folder opens with a click on its expander, left of its row.
      const QRect row = tree->visualItemRect(found);
      const QPoint expander(row.left() - tree->indentation() / 2, row.center().y());
      return Point("click", tree->viewport()->mapToGlobal(expander), false);
    }
    const QPoint at = tree->viewport()->mapToGlobal(tree->NodeTextRect(found).center());
    if (found->isDisabled())
      return Error(QStringLiteral("the entry \"%1\" is disabled").arg(ASteps.at(i)));
    const bool dbl = tree->MenuOptions()->ExecuteOption() == zef::TzefExecuteOption::deoDblClick;
    return Point(dbl ? "dblclick" : "click", at, true);
  }
  return Error(QStringLiteral("unreachable"));
}

QString LocateInQuickMenu(Tfrm_MAIN &AMain, const QString &ACaption)
{
  auto *quick = AMain.findChild<TQuickMenuBox *>();
  if (!quick || !quick->isVisible())
    return Error(QStringLiteral("the quick menu is hidden"));
  if (quick->findText(ACaption, Qt::MatchExactly) < 0)
    return Error(QStringLiteral("no quick-menu entry \"%1\"").arg(ACaption));
  return Point("type", quick->mapToGlobal(quick->rect().center()), true);
}

QWidget *WorkingWindow(Tfrm_MAIN &AMain);

// The list window the user works in: a list in a window of its own when that is the
// working window, else the main window's active module.
Tfrm_BASEDBCLIENT *ActiveList(Tfrm_MAIN &AMain)
{
  if (QWidget *window = WorkingWindow(AMain); window != &AMain) {
    if (auto *own = qobject_cast<Tfrm_BASEDBCLIENT *>(window))
      return own;
    if (auto *inner = window->findChild<Tfrm_BASEDBCLIENT *>())
      return inner;
  }
  zef::TzefuiOpenedModuleInfo *opened = AMain.Host().ActiveModule();
  return opened ? qobject_cast<Tfrm_BASEDBCLIENT *>(opened->Module.data()) : nullptr;
}

QString DialogButton(Tfrm_MAIN &AMain)
{
  Tfrm_BASEDBCLIENT *list = ActiveList(AMain);
  zef::TzefuiDataSegment *segment = list ? list->DBProperties()->ActiveDataSegment() : nullptr;
  if (!segment || segment->DialogClassName.isEmpty())
    return QStringLiteral("none");
  for (QToolButton *button : {list->btn_EDIT, list->btn_INSERT})
    if (button && button->isVisible() && button->isEnabled())
      return Point("click", button->mapToGlobal(button->rect().center()), true);
  return QStringLiteral("none");
}

// The window the user works in: a modal dialog when one is up, else the active window,
// else the main window.
QWidget *WorkingWindow(Tfrm_MAIN &AMain)
{
  if (QWidget *modal = QApplication::activeModalWidget())
    return modal;
  if (QWidget *active = QApplication::activeWindow())
    return active;
  return &AMain;
}

// The controls of the working window of that object name; in the main window the active
// module's own come first.
template <typename T> QList<T *> WorkingChildren(Tfrm_MAIN &AMain, const QString &AName)
{
  QWidget *window = WorkingWindow(AMain);
  QList<T *> found;
  if (window == &AMain)
    if (zef::TzefuiOpenedModuleInfo *opened = AMain.Host().ActiveModule(); opened && opened->Module)
      found = opened->Module->findChildren<T *>(AName);
  return found + window->findChildren<T *>(AName);
}

// Where to click a control of the working window, by its object name; in the main window
// the active module's own controls come first.
QString WidgetPoint(Tfrm_MAIN &AMain, const QString &AName)
{
  for (QWidget *w : WorkingChildren<QWidget>(AMain, AName)) {
    if (!w->isVisible())
      continue;
    if (!w->isEnabled())
      return Error(QStringLiteral("\"%1\" is disabled").arg(AName));
    return ControlPoint(*w, AName);
  }
  return Error(QStringLiteral("no visible \"%1\" in \"%2\"").arg(AName, WorkingWindow(AMain)->windowTitle()));
}

// Where to click the button that runs an action of the working window (a toolbar's
// button), by the action's object name.
QString ActionPoint(Tfrm_MAIN &AMain, const QString &AName)
{
  for (QAction *a : WorkingChildren<QAction>(AMain, AName))
    for (QObject *o : a->associatedObjects()) {
      auto *button = qobject_cast<QAbstractButton *>(o);
      if (!button || !button->isVisible())
        continue;
      if (!a->isEnabled() || !button->isEnabled())
        return Error(QStringLiteral("\"%1\" is disabled").arg(AName));
      return ControlPoint(*button, AName);
    }
  return Error(QStringLiteral("no button of \"%1\" in \"%2\"").arg(AName, WorkingWindow(AMain)->windowTitle()));
}

// Where to click the page tab of that caption in the working window.
QString TabPoint(Tfrm_MAIN &AMain, const QString &ACaption)
{
  for (QTabBar *bar : WorkingChildren<QTabBar>(AMain, QString())) {
    if (!bar->isVisible())
      continue;
    for (int i = 0; i < bar->count(); ++i) {
      if (Shown(bar->tabText(i)) != ACaption || !bar->isTabVisible(i))
        continue;
      if (!bar->isTabEnabled(i))
        return Error(QStringLiteral("the page \"%1\" is disabled").arg(ACaption));
      const QRect r = bar->tabRect(i);
      if (!bar->rect().contains(r.center()))
        return Error(QStringLiteral("the page tab \"%1\" is out of sight").arg(ACaption));
      return Point("click", bar->mapToGlobal(r.center()), true);
    }
  }
  return Error(QStringLiteral("no page \"%1\" in \"%2\"").arg(ACaption, WorkingWindow(AMain)->windowTitle()));
}

// The text a control of the working window shows, by its object name.
QString ControlText(Tfrm_MAIN &AMain, const QString &AName)
{
  for (QWidget *w : WorkingChildren<QWidget>(AMain, AName)) {
    if (auto *combo = qobject_cast<QComboBox *>(w))
      return combo->currentText();
    if (auto *edit = qobject_cast<QLineEdit *>(w))
      return edit->text();
    if (auto *label = qobject_cast<QLabel *>(w))
      return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(w))
      return button->text();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
      return spin->text();
  }
  return Error(QStringLiteral("no \"%1\" in \"%2\"").arg(AName, WorkingWindow(AMain)->windowTitle()));
}

// Whether a check box or radio button of the working window is checked ("1" / "0").
QString ControlChecked(Tfrm_MAIN &AMain, const QString &AName)
{
  for (QWidget *w : WorkingChildren<QWidget>(AMain, AName))
    if (auto *button = qobject_cast<QAbstractButton *>(w))
      return button->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  return Error(QStringLiteral("no button \"%1\" in \"%2\"").arg(AName, WorkingWindow(AMain)->windowTitle()));
}

// Whether the check box or radio button of that caption (without its mnemonic mark) in the
// working window is checked ("1" / "0"): for the buttons that carry no object name.
QString OptionChecked(Tfrm_MAIN &AMain, const QString &ACaption)
{
  for (QAbstractButton *button : WorkingChildren<QAbstractButton>(AMain, QString()))
    if (button->isCheckable() && button->isVisible() && Shown(button->text()) == ACaption)
      return button->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  return Error(QStringLiteral("no option \"%1\" in \"%2\"").arg(ACaption, WorkingWindow(AMain)->windowTitle()));
}

// The working window's caption and the focused control's name.
QString Focus(Tfrm_MAIN &AMain)
{
  const QWidget *focus = QApplication::focusWidget();
  return WorkingWindow(AMain)->windowTitle() + QLatin1Char('\t') + (focus ? focus->objectName() : QString());
}

// What the active list window shows: per row, the cell texts of the fields, tab separated;
// with ACurrentOnly only the row the list stands on, and only while it is selected.
QString ListRows(Tfrm_MAIN &AMain, const QStringList &AFields, bool ACurrentOnly = false)
{
  Tfrm_BASEDBCLIENT *list = ActiveList(AMain);
  zef::TzefuiDataSegment *segment = list ? list->DBProperties()->ActiveDataSegment() : nullptr;
  zef::TzefGrid *grid = segment ? segment->Grid() : nullptr;
  // A one-grid list that keeps its rows without a data segment (the sending monitor).
  if (auto *simple = qobject_cast<Tfrm_BASEDBCLIENTSIMPLE *>(list); !grid && simple)
    grid = simple->gr_DBCLIENT;
  if (!grid)
    return Error(QStringLiteral("no list window is active"));
  QList<int> columns;
  for (const QString &f : AFields) {
    const int c = grid->ColumnByName(f);
    if (c < 0)
      return Error(QStringLiteral("the list has no column \"%1\"").arg(f));
    columns << c;
  }
  QStringList lines;
  QAbstractItemModel *model = grid->View()->model();
  const int current = grid->View()->currentIndex().row();
  if (ACurrentOnly) {
    QItemSelectionModel *selection = grid->View()->selectionModel();
    if (current < 0 || !selection || !selection->isRowSelected(current, QModelIndex()))
      return QStringLiteral("none");
  }
  for (int r = 0; r < model->rowCount(); ++r) {
    if (ACurrentOnly && r != current)
      continue;
    QStringList cells;
    for (int c : columns)
      cells << model->index(r, c).data(Qt::DisplayRole).toString();
    lines << cells.join(QLatin1Char('\t'));
  }
  return lines.isEmpty() ? QStringLiteral("none") : lines.join(QLatin1Char('\n'));
}

// Where to click a cell of a table view, scrolled into view first as a user scrolls to it;
// ANotShown is the error when it still takes no room.
QString ViewCellPoint(QTableView &AView, const QModelIndex &ACell, const QString &ANotShown)
{
  AView.scrollTo(ACell);
  const QRect r = AView.visualRect(ACell);
  if (r.isEmpty())
    return Error(ANotShown);
  return Point("click", AView.viewport()->mapToGlobal(r.center()), true);
}

// Where to click on the Nth row (1-based) of the active list window's grid.
QString RowPoint(Tfrm_MAIN &AMain, const QString &ARow)
{
  Tfrm_BASEDBCLIENT *list = ActiveList(AMain);
  zef::TzefuiDataSegment *segment = list ? list->DBProperties()->ActiveDataSegment() : nullptr;
  zef::TzefGrid *grid = segment ? segment->Grid() : nullptr;
  if (!grid)
    return Error(QStringLiteral("no list window is active"));
  bool ok = false;
  const int row = ARow.toInt(&ok) - 1;
  QAbstractItemModel *model = grid->View()->model();
  if (!ok || row < 0 || row >= model->rowCount())
    return Error(QStringLiteral("the list has no row %1").arg(ARow));
  int column = 0;
  while (column < model->columnCount() && grid->View()->isColumnHidden(column))
    ++column;
  const QModelIndex cell = model->index(row, column);
  return ViewCellPoint(*grid->View(), cell, QStringLiteral("row %1 is not shown").arg(ARow));
}

// Where to click the FIELD cell of the last row of a grid of the working window (by its
// object name) whose MATCH cell shows a text containing TEXT ("cell GRID FIELD MATCH TEXT").
QString CellPoint(Tfrm_MAIN &AMain, const QString &ARequest)
{
  const QString gridName = ARequest.section(QLatin1Char(' '), 1, 1);
  const QString field = ARequest.section(QLatin1Char(' '), 2, 2);
  const QString match = ARequest.section(QLatin1Char(' '), 3, 3);
  const QString text = ARequest.section(QLatin1Char(' '), 4);
  for (zef::TzefGrid *grid : WorkingChildren<zef::TzefGrid>(AMain, gridName)) {
    if (!grid->isVisible())
      continue;
    const int column = grid->ColumnByName(field);
    const int matchColumn = grid->ColumnByName(match);
    if (column < 0 || matchColumn < 0)
      return Error(QStringLiteral("\"%1\" has no column \"%2\" or \"%3\"").arg(gridName, field, match));
    QAbstractItemModel *model = grid->View()->model();
    for (int r = model->rowCount() - 1; r >= 0; --r) {
      if (!model->index(r, matchColumn).data(Qt::DisplayRole).toString().contains(text))
        continue;
      const QModelIndex cell = model->index(r, column);
      return ViewCellPoint(*grid->View(), cell, QStringLiteral("the cell is not shown"));
    }
    return Error(QStringLiteral("no row of \"%1\" shows \"%2\"").arg(gridName, text));
  }
  return Error(QStringLiteral("no visible \"%1\" in \"%2\"").arg(gridName, WorkingWindow(AMain)->windowTitle()));
}

// A plain table view of the working window, by its object name (a dialog's list that is
// no data grid, the open-items window's, say); the visible one first.
QTableView *WorkingTable(Tfrm_MAIN &AMain, const QString &AName)
{
  for (QTableView *view : WorkingChildren<QTableView>(AMain, AName))
    if (view->isVisible())
      return view;
  return nullptr;
}

QList<int> ShownColumns(const QTableView &AView)
{
  QList<int> columns;
  const QHeaderView *header = AView.horizontalHeader();
  for (int v = 0; v < header->count(); ++v)
    if (const int c = header->logicalIndex(v); !AView.isColumnHidden(c))
      columns << c;
  return columns;
}

// "table VIEW": the header captions of the shown columns, then each row's cell texts, in the
// order the user sees them, tab separated.
QString TableRows(Tfrm_MAIN &AMain, const QString &AName)
{
  QTableView *view = WorkingTable(AMain, AName);
  if (!view)
    return Error(QStringLiteral("no visible \"%1\" in \"%2\"").arg(AName, WorkingWindow(AMain)->windowTitle()));
  const QList<int> columns = ShownColumns(*view);
  QAbstractItemModel *model = view->model();
  QStringList lines, cells;
  for (int c : columns)
    cells << Shown(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
  lines << cells.join(QLatin1Char('\t'));
  for (int r = 0; r < model->rowCount(); ++r) {
    if (view->isRowHidden(r))
      continue;
    cells.clear();
    for (int c : columns)
      cells << model->index(r, c).data(Qt::DisplayRole).toString();
    lines << cells.join(QLatin1Char('\t'));
  }
  return lines.join(QLatin1Char('\n'));
}

// "tablerow VIEW N [CAPTION]": where to click the cell of the Nth shown row (1-based) of a
// table view of the working window, in the column of that header caption (the first shown
// column when none is given), scrolled into view.
QString TableRowPoint(Tfrm_MAIN &AMain, const QString &ARequest)
{
  const QString name = ARequest.section(QLatin1Char(' '), 1, 1);
  const QString rowText = ARequest.section(QLatin1Char(' '), 2, 2);
  const QString caption = ARequest.section(QLatin1Char(' '), 3);
  QTableView *view = WorkingTable(AMain, name);
  if (!view)
    return Error(QStringLiteral("no visible \"%1\" in \"%2\"").arg(name, WorkingWindow(AMain)->windowTitle()));
  QAbstractItemModel *model = view->model();
  const QList<int> columns = ShownColumns(*view);
  int column = columns.isEmpty() ? -1 : columns.first();
  if (!caption.isEmpty()) {
    column = -1;
    for (int c : columns)
      if (Shown(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) == caption)
        column = c;
    if (column < 0)
      return Error(QStringLiteral("\"%1\" shows no column \"%2\"").arg(name, caption));
  }
  bool ok = false;
  int wanted = rowText.toInt(&ok);
  int row = -1;
  for (int r = 0; ok && wanted > 0 && r < model->rowCount() && row < 0; ++r)
    if (!view->isRowHidden(r) && --wanted == 0)
      row = r;
  if (row < 0 || column < 0)
    return Error(QStringLiteral("\"%1\" has no row %2").arg(name, rowText));
  const QModelIndex cell = model->index(row, column);
  return ViewCellPoint(*view, cell, QStringLiteral("row %1 of \"%2\" is not shown").arg(rowText, name));
}

QString State(Tfrm_MAIN &AMain)
{
  zef::TzefNavBarGroup *group = AMain.nbc_MAIN->MenuNavBar()->ActiveGroup();
  const bool module = AMain.Host().ActiveModule() != nullptr;
  return QStringList{QStringLiteral("group ") + (group ? group->Caption() : QString()),
                     QStringLiteral("module ") + (module ? AMain.dh_CONTENTHEADER->Caption() : QString()),
                     QStringLiteral("tabs %1").arg(AMain.pc_DOCK->count()),
                     QStringLiteral("popup %1").arg(QApplication::activePopupWidget() ? 1 : 0)}
    .join(QLatin1Char('\n'));
}

void MakeHook()
{
  const QString folder = qEnvironmentVariable(TSmokeHook::EnvironmentVariable);
  if (!folder.isEmpty())
    new TSmokeHook(folder, QCoreApplication::instance()); // owned by the application
}

} // namespace

void TSmokeHook::ArmFromEnvironment()
{
  if (qEnvironmentVariableIsSet(EnvironmentVariable))
    qAddPreRoutine(MakeHook);
}

TSmokeHook::TSmokeHook(const QString &AFolder, QObject *AParent) : QObject(AParent), FFolder(AFolder)
{
  // The run's requests are a few a second; a short poll keeps the answers prompt.
  FTimer.setInterval(50);
  connect(&FTimer, &QTimer::timeout, this, &TSmokeHook::Poll);
  FTimer.start();
}

QString TSmokeHook::Answer(Tfrm_MAIN &AMain, const QString &ARequest)
{
  const QString request = ARequest.trimmed();
  const QString verb = request.section(QLatin1Char(' '), 0, 0);
  if (verb == QStringLiteral("modules"))
    return Modules(AMain);
  if (verb == QStringLiteral("wizards"))
    return Wizards(AMain);
  if (verb == QStringLiteral("groups"))
    return Groups(AMain);
  if (verb == QStringLiteral("state"))
    return State(AMain);
  if (verb == QStringLiteral("dialog"))
    return DialogButton(AMain);
  if (verb == QStringLiteral("widget"))
    return WidgetPoint(AMain, request.section(QLatin1Char(' '), 1, 1));
  if (verb == QStringLiteral("action"))
    return ActionPoint(AMain, request.section(QLatin1Char(' '), 1, 1));
  if (verb == QStringLiteral("tab"))
    return TabPoint(AMain, request.section(QLatin1Char(' '), 1));
  if (verb == QStringLiteral("text"))
    return ControlText(AMain, request.section(QLatin1Char(' '), 1, 1));
  if (verb == QStringLiteral("checked"))
    return ControlChecked(AMain, request.section(QLatin1Char(' '), 1, 1));
  if (verb == QStringLiteral("option"))
    return OptionChecked(AMain, request.section(QLatin1Char(' '), 1));
  if (verb == QStringLiteral("focus"))
    return Focus(AMain);
  if (verb == QStringLiteral("row"))
    return RowPoint(AMain, request.section(QLatin1Char(' '), 1, 1));
  if (verb == QStringLiteral("list"))
    return ListRows(AMain, request.section(QLatin1Char(' '), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts));
  if (verb == QStringLiteral("cell"))
    return CellPoint(AMain, request);
  if (verb == QStringLiteral("table"))
    return TableRows(AMain, request.section(QLatin1Char(' '), 1, 1));
  if (verb == QStringLiteral("tablerow"))
    return TableRowPoint(AMain, request);
  if (verb == QStringLiteral("current"))
    return ListRows(AMain, request.section(QLatin1Char(' '), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts), true);
  if (verb == QStringLiteral("locate")) {
    const QString kind = request.section(QLatin1Char(' '), 1, 1);
    const QString path = request.section(QLatin1Char(' '), 2);
    const QStringList steps = path.split(kStep);
    if (path.isEmpty())
      return Error(QStringLiteral("no path"));
    if (kind == QStringLiteral("menubar"))
      return LocateInMenuBar(AMain, steps);
    if (kind == QStringLiteral("sidebar"))
      return LocateInSideBar(AMain, steps);
    if (kind == QStringLiteral("quickmenu"))
      return LocateInQuickMenu(AMain, path);
    return Error(QStringLiteral("unknown kind \"%1\"").arg(kind));
  }
  return Error(QStringLiteral("unknown request \"%1\"").arg(request));
}

void TSmokeHook::Poll()
{
  QFile request(QDir(FFolder).filePath(QStringLiteral("request")));
  if (!request.exists() || !request.open(QIODevice::ReadOnly))
    return;
  const QString text = QString::fromUtf8(request.readAll());
  request.close();
  request.remove();
  const QString answer = frm_MAIN ? Answer(*frm_MAIN, text) : Error(QStringLiteral("no main window"));
  const QString replyName = QDir(FFolder).filePath(QStringLiteral("reply"));
  QFile reply(replyName + QStringLiteral(".part"));
  if (!reply.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return;
  reply.write(answer.toUtf8() + '\n');
  reply.close();
  QFile::remove(replyName);
  reply.rename(replyName);
}
