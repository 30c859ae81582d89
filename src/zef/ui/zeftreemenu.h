#pragma once

#include "zef/ui/zefimagelist.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTreeWidget>

#include <memory>

namespace zef {

class TzefTreeMenu;
class TzefPopupMenu;

// A menu command that can be drawn bold; its changes reach the tree that shows its menu.
class TzefMenuItem : public QAction
{
  Q_OBJECT
public:
  explicit TzefMenuItem(const QString &ACaption = QString(), QObject *AOwner = nullptr);
  ~TzefMenuItem() override;

  bool Bold() const { return FBold; }
  void SetBold(bool AValue);
  QString Caption() const { return text(); }
  // Changes the caption without rebuilding the tree: only the item's node is refreshed.
  void SetCaption(const QString &AValue);
  // The menu of the item's sub-items, made on first use.
  TzefPopupMenu *SubItems();
  // The popup menu (the outermost one) this item belongs to, or null.
  TzefPopupMenu *PopupMenu() const;

private:
  bool FBold = false;
  std::unique_ptr<TzefPopupMenu> FSubItems;
};

// A popup menu whose items a tree can show.
class TzefPopupMenu : public QMenu
{
  Q_OBJECT
public:
  explicit TzefPopupMenu(QWidget *AParent = nullptr);

  TzefTreeMenu *TreeMenu() const { return FTreeMenu; }
  void SetTreeMenu(TzefTreeMenu *ATree) { FTreeMenu = ATree; }
  // The outermost menu (sub-menus hand their changes up to it).
  TzefPopupMenu *RootMenu() { return FRoot ? FRoot : this; }
  void SetRootMenu(TzefPopupMenu *ARoot) { FRoot = ARoot; }
  TzefMenuItem *AddItem(const QString &ACaption);
  QAction *AddSeparator() { return addSeparator(); }

  // Rebuilds the attached tree, or refreshes the sender's node only; nothing without a tree.
  void MenuItemChanged(QAction *ASender, bool ARebuild);

protected:
  void actionEvent(QActionEvent *AEvent) override;

private:
  QPointer<TzefTreeMenu> FTreeMenu;
  TzefPopupMenu *FRoot = nullptr;
};

// Shows the items of a popup menu as a tree and runs their click handlers.
class TzefTreeMenu : public QTreeWidget
{
  Q_OBJECT
public:
  explicit TzefTreeMenu(QWidget *AOwner = nullptr);
  ~TzefTreeMenu() override;

  TzefPopupMenu *MenuItems() const { return FMenuItems; }
  void SetMenuItems(TzefPopupMenu *AValue);
  bool DisableRebuild = false;
  TzefImageList *Images() const { return FImages; }
  void SetImages(TzefImageList *AImages);

  void BuildMenu();
  void RefreshMenuItem(QAction *AMenuItem);
  // The node of a menu item, found depth-first; null when it has none.
  QTreeWidgetItem *NodeOf(QAction *AMenuItem) const;
  static QAction *ItemOf(QTreeWidgetItem *ANode);
  QRect NodeTextRect(QTreeWidgetItem *ANode) const;
  int BuildCount() const { return FBuildCount; }

protected:
  void mousePressEvent(QMouseEvent *AEvent) override;
  void mouseReleaseEvent(QMouseEvent *AEvent) override;
  void keyPressEvent(QKeyEvent *AEvent) override;

private:
  void RunItem(QTreeWidgetItem *ANode);
  void ApplyItem(QTreeWidgetItem *ANode, QAction *AItem);

  QPointer<TzefPopupMenu> FMenuItems;
  QPointer<TzefImageList> FImages;
  bool FClickSelect = false;
  int FBuildCount = 0;
};

} // namespace zef
