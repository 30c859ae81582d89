/*
 * Mirrors a popup menu as a tree: an action becomes a node that holds the action's pointer, and a
 * click or Enter on the node triggers the action. Changes start in a menu's actionEvent or an
 * item's setters, climb to the root menu and go from there to its tree. Added or removed actions
 * cause a full rebuild, other action changes a refresh of one node. Menu and tree point at each
 * other, so both links are set and cleared together.
 */
#include "zeftreemenu.h"

#include "zef/ui/zefupdateslock.h"

#include <QActionEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace zef {

namespace {

// BuildMenu stores the action under this role in column 0; the delegate and ItemOf read it back.
constexpr int kItemRole = Qt::UserRole + 41;

// Gives null for an empty variant or an object that is not an action, so callers test the result.
QAction *ItemFromVariant(const QVariant &v)
{
  return qobject_cast<QAction *>(v.value<QObject *>());
}

// Separator rows are one pixel high and drawn as a line in the tree-line colour.
class TSeparatorDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
  {
    QAction *item = ItemFromVariant(AIndex.data(kItemRole));
    if (!item || !item->isSeparator()) {
      QStyledItemDelegate::paint(APainter, AOption, AIndex);
      return;
    }
    // Below an expanded sibling the separator row is only filled, without a line. The first row
    // has no previous sibling, so its index is invalid and the line is drawn.
    const QModelIndex previous = AIndex.sibling(AIndex.row() - 1, 0);
    auto *view = qobject_cast<const QTreeView *>(AOption.widget);
    APainter->fillRect(AOption.rect, AOption.palette.color(QPalette::Base));
    if (previous.isValid() && view && view->isExpanded(previous))
      return;
    APainter->setPen(AOption.palette.color(QPalette::Mid));
    const int y = AOption.rect.top() + AOption.rect.height() / 2;
    APainter->drawLine(AOption.rect.left(), y, AOption.rect.right(), y);
  }

  QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
  {
    QAction *item = ItemFromVariant(AIndex.data(kItemRole));
    if (item && item->isSeparator())
      return {1, 1};
    return QStyledItemDelegate::sizeHint(AOption, AIndex);
  }
};

} // namespace

// ---------------------------------------------------------------------------------------
TzefMenuItem::TzefMenuItem(const QString &ACaption, QObject *AOwner) : QAction(ACaption, AOwner) {}

TzefMenuItem::~TzefMenuItem() = default;

// Qt lists the menus an action was added to among its associated objects; the first TzefPopupMenu
// found decides.
TzefPopupMenu *TzefMenuItem::PopupMenu() const
{
  for (QObject *o : associatedObjects())
    if (auto *menu = qobject_cast<TzefPopupMenu *>(o))
      return menu->RootMenu();
  return nullptr;
}

void TzefMenuItem::SetBold(bool AValue)
{
  if (AValue == FBold)
    return;
  FBold = AValue;
  // Bold is no QAction property, so no ActionChanged event fires and the menu must be told here.
  if (TzefPopupMenu *menu = PopupMenu())
    menu->MenuItemChanged(this, false);
}

void TzefMenuItem::SetCaption(const QString &AValue)
{
  TzefPopupMenu *menu = PopupMenu();
  TzefTreeMenu *tree = menu ? menu->TreeMenu() : nullptr;
  // The caller may already have rebuilds disabled, so the earlier value is put back rather than
  // false.
  const bool old = tree ? tree->DisableRebuild : false;
  if (tree)
    tree->DisableRebuild = true;
  setText(AValue);
  if (tree) {
    tree->DisableRebuild = old;
    tree->RefreshMenuItem(this);
  }
}

TzefPopupMenu *TzefMenuItem::SubItems()
{
  if (auto *sub = qobject_cast<TzefPopupMenu *>(menu()))
    return sub;
  // The item owns this menu, since setMenu takes no ownership. The root is set before setMenu so
  // that later additions to the sub-menu reach the tree.
  FSubItems = std::make_unique<TzefPopupMenu>();
  TzefPopupMenu *sub = FSubItems.get();
  if (TzefPopupMenu *root = PopupMenu())
    sub->SetRootMenu(root);
  setMenu(sub);
  // setMenu alone only leads to a refresh of the item's node, which never adds children; hence the
  // explicit rebuild.
  if (TzefPopupMenu *root = PopupMenu())
    root->MenuItemChanged(this, true);
  return sub;
}

// ---------------------------------------------------------------------------------------
TzefPopupMenu::TzefPopupMenu(QWidget *AParent) : QMenu(AParent) {}

TzefMenuItem *TzefPopupMenu::AddItem(const QString &ACaption)
{
  auto *item = new TzefMenuItem(ACaption, this);
  // Sends ActionAdded, so an attached tree is rebuilt for each item added unless DisableRebuild is
  // set.
  addAction(item);
  return item;
}

void TzefPopupMenu::MenuItemChanged(QAction *ASender, bool ARebuild)
{
  // Climbs step by step: if a sub-menu's root has itself been given another root, the call is
  // passed on until a menu is its own root.
  TzefPopupMenu *root = RootMenu();
  if (root != this) {
    root->MenuItemChanged(ASender, ARebuild);
    return;
  }
  if (!FTreeMenu)
    return;
  if (ARebuild)
    FTreeMenu->BuildMenu();
  else
    FTreeMenu->RefreshMenuItem(ASender);
}

void TzefPopupMenu::actionEvent(QActionEvent *AEvent)
{
  QMenu::actionEvent(AEvent);
  switch (AEvent->type()) {
  case QEvent::ActionAdded:
    // The sub-menu may have been filled before its item joined this menu; from here on its changes
    // come up to the root.
    if (auto *sub = qobject_cast<TzefPopupMenu *>(AEvent->action()->menu()))
      sub->SetRootMenu(RootMenu());
    MenuItemChanged(AEvent->action(), true);
    break;
  case QEvent::ActionRemoved:
    // Qt has already taken the action out of actions() when this event arrives, so the rebuild
    // drops its node.
    MenuItemChanged(AEvent->action(), true);
    break;
  case QEvent::ActionChanged:
    MenuItemChanged(AEvent->action(), false);
    break;
  default:
    break;
  }
}

// ---------------------------------------------------------------------------------------
TzefTreeMenu::TzefTreeMenu(QWidget *AOwner) : QTreeWidget(AOwner)
{
  setHeaderHidden(true);
  setColumnCount(1);
  // Separator rows are one pixel high; uniform heights would give all rows the same height.
  setUniformRowHeights(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The view does not own its delegate, so the tree is passed as its parent.
  setItemDelegate(new TSeparatorDelegate(this));
}

TzefTreeMenu::~TzefTreeMenu()
{
  // Another tree may have taken over the menu since; its link must then stay.
  if (FMenuItems && FMenuItems->TreeMenu() == this)
    FMenuItems->SetTreeMenu(nullptr);
  clear();
}

void TzefTreeMenu::SetImages(TzefImageList *AImages)
{
  FImages = AImages;
  if (AImages)
    setIconSize(AImages->ImageSize());
  BuildMenu();
}

// A menu reports to one tree, the last one set. Null detaches the tree and leaves it empty.
void TzefTreeMenu::SetMenuItems(TzefPopupMenu *AValue)
{
  if (FMenuItems && FMenuItems->TreeMenu() == this)
    FMenuItems->SetTreeMenu(nullptr);
  FMenuItems = AValue;
  if (AValue)
    AValue->SetTreeMenu(this);
  BuildMenu();
}

QAction *TzefTreeMenu::ItemOf(QTreeWidgetItem *ANode)
{
  return ANode ? ItemFromVariant(ANode->data(0, kItemRole)) : nullptr;
}

// Sets text, flags, font and icon afresh, so it serves both new nodes and refreshes. Separators
// are never enabled, which keeps clicks and Enter from running them.
void TzefTreeMenu::ApplyItem(QTreeWidgetItem *ANode, QAction *AItem)
{
  const bool separator = AItem->isSeparator();
  ANode->setText(0, separator ? QStringLiteral("-") : AItem->text());
  Qt::ItemFlags flags = Qt::ItemIsSelectable;
  if (!separator && AItem->isEnabled())
    flags |= Qt::ItemIsEnabled;
  ANode->setFlags(flags);
  QFont f = font();
  auto *zefItem = qobject_cast<TzefMenuItem *>(AItem);
  f.setBold(zefItem && zefItem->Bold());
  ANode->setFont(0, f);
  QIcon icon;
  if (!separator && FImages) {
    // The icon's index comes from the action's dynamic property "ImageIndex"; without it the node
    // has no icon.
    const QVariant v = AItem->property("ImageIndex");
    if (v.isValid())
      icon = FImages->Image(v.toInt());
  }
  ANode->setIcon(0, icon);
}

// A call made while DisableRebuild is set is dropped, not queued: whoever sets the flag must call
// BuildMenu after clearing it. The counter counts only rebuilds that ran.
void TzefTreeMenu::BuildMenu()
{
  if (DisableRebuild)
    return;
  ++FBuildCount;
  const TzefUpdatesLock lock(this);
  clear();
  if (FMenuItems) {
    std::function<void(QTreeWidgetItem *, QMenu *)> add = [&](QTreeWidgetItem *parent, QMenu *menu) {
      for (QAction *a : menu->actions()) {
        auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this); // owned by parent/tree
        node->setData(0, kItemRole, QVariant::fromValue<QObject *>(a));
        ApplyItem(node, a);
        if (a->menu())
          add(node, a->menu());
      }
    };
    add(nullptr, FMenuItems);
  }
}

// An action shown in two sub-menus has two nodes; only the first is found, and so refreshed.
QTreeWidgetItem *TzefTreeMenu::NodeOf(QAction *AMenuItem) const
{
  std::function<QTreeWidgetItem *(QTreeWidgetItem *)> find = [&](QTreeWidgetItem *node) -> QTreeWidgetItem * {
    if (ItemOf(node) == AMenuItem)
      return node;
    for (int i = 0; i < node->childCount(); ++i)
      if (QTreeWidgetItem *f = find(node->child(i)))
        return f;
    return nullptr;
  };
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (QTreeWidgetItem *f = find(topLevelItem(i)))
      return f;
  return nullptr;
}

void TzefTreeMenu::RefreshMenuItem(QAction *AMenuItem)
{
  if (QTreeWidgetItem *node = NodeOf(AMenuItem))
    ApplyItem(node, AMenuItem);
}

// The clickable part of a row. With a row starting at 20 and a 16 pixel icon the left edge moves
// to 40; a text 50 wide gives a width of 56, or what is left of the row if that is less.
QRect TzefTreeMenu::NodeTextRect(QTreeWidgetItem *ANode) const
{
  QRect r = visualItemRect(ANode);
  if (!ANode->icon(0).isNull())
    r.setLeft(r.left() + iconSize().width() + 4);
  r.setWidth(qMin(QFontMetrics(ANode->font(0)).horizontalAdvance(ANode->text(0)) + 6, r.width()));
  return r;
}

void TzefTreeMenu::RunItem(QTreeWidgetItem *ANode)
{
  QAction *item = ItemOf(ANode);
  if (item && item->isEnabled() && !item->isSeparator())
    item->trigger();
}

void TzefTreeMenu::mousePressEvent(QMouseEvent *AEvent)
{
  FClickSelect = true;
  QTreeWidget::mousePressEvent(AEvent);
}

void TzefTreeMenu::mouseReleaseEvent(QMouseEvent *AEvent)
{
  QTreeWidget::mouseReleaseEvent(AEvent);
  if (!FClickSelect)
    return;
  // Cleared before the action runs, because its handler may process further mouse events.
  FClickSelect = false;
  const QPoint pos = AEvent->position().toPoint();
  QTreeWidgetItem *node = itemAt(pos);
  if (!node || node->isDisabled() || !NodeTextRect(node).contains(pos))
    return;
  setCurrentItem(node);
  RunItem(node);
}

void TzefTreeMenu::keyPressEvent(QKeyEvent *AEvent)
{
  if (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) {
    QTreeWidgetItem *node = currentItem();
    // A node with children falls through to the tree's own handling of the key.
    if (node && !node->isDisabled() && node->childCount() == 0) {
      AEvent->accept();
      RunItem(node);
      return;
    }
  }
  // Moving the focus skips disabled nodes (the view never lands on one) and stays put past
  // the last enabled node.
  QTreeWidget::keyPressEvent(AEvent);
}

} // namespace zef
