#pragma once
// The product-group tree of the product list: built from the groups' rows (parent by
// PARENT_ID, sorted by name), it takes groups dragged inside it and products dragged from
// the product grid. What may be dropped where is the data module's rule; the tree only
// carries the keys and asks.
#include "zef/common/variant.h"

#include <QTreeWidget>
#include <functional>
#include <vector>

class QMimeData;

class TTermekCsoportTree : public QTreeWidget
{
  Q_OBJECT
public:
  // Mime types of the drags: the keys of the products (with the group of the focused
  // one first) and the key of a group, as decimal text separated by commas.
  static const char *const ProductMime;
  static const char *const GroupMime;

  explicit TTermekCsoportTree(QWidget *AParent = nullptr);

  struct TNode
  {
    int ID;
    zef::Variant ParentID;
    QString Name;
  };
  // Rebuilds the tree; keeps AFocusID focused when it is there.
  void Load(const std::vector<TNode> &ANodes, int AFocusID);
  int NodeID(const QTreeWidgetItem *AItem) const;
  QTreeWidgetItem *ItemOf(int AID) const;
  int FocusedID() const;

  static QMimeData *ProductDrag(int ASourceGroup, const std::vector<int> &AProducts);

  // Accept tests and drop actions, set by the window.
  std::function<bool(int ATarget, int AGroup)> CanDropGroup;
  std::function<bool(int ATarget, int ASourceGroup)> CanDropProducts;
  std::function<void(int ATarget, int AGroup)> OnDropGroup;
  std::function<void(int ATarget, const std::vector<int> &AProducts)> OnDropProducts;

protected:
  void startDrag(Qt::DropActions ASupported) override;
  void dragEnterEvent(QDragEnterEvent *AEvent) override;
  void dragMoveEvent(QDragMoveEvent *AEvent) override;
  void dropEvent(QDropEvent *AEvent) override;

private:
  bool Acceptable(const QMimeData *AData, const QPoint &APos, int *ATarget) const;
};
