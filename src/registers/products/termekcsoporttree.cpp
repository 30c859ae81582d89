/*
 * Shows the product groups as a tree and turns drags into calls of the window's callbacks. Load
 * builds the items from the rows and stores the group's key in the item under Qt::UserRole, from
 * where focus, drag and drop target are read back. Keys travel as text in the mime data.
 * Acceptable parses them and asks CanDropGroup or CanDropProducts while the drag moves and again
 * at the drop, before OnDropGroup or OnDropProducts is called. A drop moves no item itself; a
 * changed grouping shows after the next Load.
 */
#include "termekcsoporttree.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <map>

const char *const TTermekCsoportTree::ProductMime = "application/x-orvena-termekek";
const char *const TTermekCsoportTree::GroupMime = "application/x-orvena-termekcsoport";

namespace {
std::vector<int> keysOf(const QByteArray &AText)
{
  // Parts that are not whole numbers are skipped: "5,,12" gives {5, 12}, and an empty text gives
  // an empty list.
  std::vector<int> keys;
  for (const QByteArray &part : AText.split(',')) {
    bool ok = false;
    const int v = part.trimmed().toInt(&ok);
    if (ok)
      keys.push_back(v);
  }
  return keys;
}
} // namespace

TTermekCsoportTree::TTermekCsoportTree(QWidget *AParent) : QTreeWidget(AParent)
{
  setHeaderHidden(true);
  setColumnCount(1);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

void TTermekCsoportTree::Load(const std::vector<TNode> &ANodes, int AFocusID)
{
  // Keeps clear() and setCurrentItem() from reporting selection changes while the tree is half
  // built; callers get no signal for the restored focus either.
  const QSignalBlocker block(this);
  clear();
  // All items are made before any is placed, because a row may come before its parent's row.
  std::map<int, QTreeWidgetItem *> items;
  for (const TNode &n : ANodes) {
    auto *item = new QTreeWidgetItem(QStringList{n.Name});
    item->setData(0, Qt::UserRole, n.ID);
    items[n.ID] = item;
  }
  for (const TNode &n : ANodes) {
    QTreeWidgetItem *item = items[n.ID];
    auto parent = n.ParentID.IsNull() || n.ParentID.IsEmpty() ? items.end() : items.find(n.ParentID.AsInteger());
    // A group whose parent is blank, not among the rows or the group itself goes to the top level,
    // so it stays visible.
    if (parent != items.end() && parent->second != item)
      parent->second->addChild(item);
    else
      addTopLevelItem(item);
  }
  sortItems(0, Qt::AscendingOrder);
  expandAll();
  if (QTreeWidgetItem *f = ItemOf(AFocusID))
    setCurrentItem(f);
}

int TTermekCsoportTree::NodeID(const QTreeWidgetItem *AItem) const
{
  return AItem ? AItem->data(0, Qt::UserRole).toInt() : 0;
}

QTreeWidgetItem *TTermekCsoportTree::ItemOf(int AID) const
{
  // The iterator takes only a non-const tree; the walk changes nothing.
  for (QTreeWidgetItemIterator it(const_cast<TTermekCsoportTree *>(this)); *it; ++it)
    if (NodeID(*it) == AID)
      return *it;
  return nullptr;
}

int TTermekCsoportTree::FocusedID() const { return NodeID(currentItem()); }

QMimeData *TTermekCsoportTree::ProductDrag(int ASourceGroup, const std::vector<int> &AProducts)
{
  QByteArray text = QByteArray::number(ASourceGroup);
  // Group 5 with products 12 and 17 becomes "5,12,17".
  for (int id : AProducts)
    text += ',' + QByteArray::number(id);
  auto *data = new QMimeData;
  data->setData(QString::fromLatin1(ProductMime), text);
  return data;
}

void TTermekCsoportTree::startDrag(Qt::DropActions)
{
  // Special groups (negative keys) are never dragged.
  const int id = FocusedID();
  if (id <= 0)
    return;
  auto *drag = new QDrag(this);
  auto *data = new QMimeData;
  data->setData(QString::fromLatin1(GroupMime), QByteArray::number(id));
  drag->setMimeData(data);
  // The base startDrag, which removes the dragged row after a move, is not called, so the item
  // stays in place whatever the drop did.
  drag->exec(Qt::MoveAction);
}

// Sets ATarget as soon as an item lies under APos, even when the answer is then false. An unset
// callback refuses the drop. Products need at least two keys: the source group and one product.
bool TTermekCsoportTree::Acceptable(const QMimeData *AData, const QPoint &APos, int *ATarget) const
{
  const QTreeWidgetItem *target = itemAt(APos);
  if (!target || !AData)
    return false;
  *ATarget = NodeID(target);
  if (AData->hasFormat(QString::fromLatin1(GroupMime))) {
    const std::vector<int> k = keysOf(AData->data(QString::fromLatin1(GroupMime)));
    return k.size() == 1 && CanDropGroup && CanDropGroup(*ATarget, k.front());
  }
  if (AData->hasFormat(QString::fromLatin1(ProductMime))) {
    const std::vector<int> k = keysOf(AData->data(QString::fromLatin1(ProductMime)));
    return k.size() >= 2 && CanDropProducts && CanDropProducts(*ATarget, k.front());
  }
  return false;
}

void TTermekCsoportTree::dragEnterEvent(QDragEnterEvent *AEvent)
{
  const QMimeData *d = AEvent->mimeData();
  // Only the format counts here; whether the group under the pointer takes the drop is decided at
  // each move.
  if (d && (d->hasFormat(QString::fromLatin1(GroupMime)) || d->hasFormat(QString::fromLatin1(ProductMime))))
    AEvent->acceptProposedAction();
  else
    AEvent->ignore();
}

void TTermekCsoportTree::dragMoveEvent(QDragMoveEvent *AEvent)
{
  int target = 0;
  if (Acceptable(AEvent->mimeData(), AEvent->position().toPoint(), &target))
    AEvent->acceptProposedAction();
  else
    AEvent->ignore();
}

void TTermekCsoportTree::dropEvent(QDropEvent *AEvent)
{
  int target = 0;
  const QMimeData *d = AEvent->mimeData();
  if (!Acceptable(d, AEvent->position().toPoint(), &target)) {
    AEvent->ignore();
    return;
  }
  AEvent->acceptProposedAction();
  if (d->hasFormat(QString::fromLatin1(GroupMime))) {
    if (OnDropGroup)
      OnDropGroup(target, keysOf(d->data(QString::fromLatin1(GroupMime))).front());
  } else if (OnDropProducts) {
    std::vector<int> k = keysOf(d->data(QString::fromLatin1(ProductMime)));
    // The first key is the source group, needed only for the accept test: "5,12,17" hands over
    // {12, 17}. Acceptable has made sure that a product remains.
    k.erase(k.begin());
    OnDropProducts(target, k);
  }
}
