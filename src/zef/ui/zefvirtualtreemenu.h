#pragma once

#include "zef/common/zefexception.h"
#include "zef/ui/zefimagelist.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace zef {

// Every error of the menu controls (trees, navigation bar, side bar).
ZEF_DECLARE_EXCEPTION(EzefVirtualTreeMenuException, Exception)

enum class TzefExecuteOption { deoClick, deoDblClick };
enum class TzefIncementalSearchShow { issNone, issHint };
enum class TzefMouseButton { mbLeft, mbRight, mbMiddle };

using TzefNotifyEvent = std::function<void(QObject *ASender)>;

// Options shared by a tree or a navigation bar: which actions the "item" elements name
// and which mouse gesture runs a command.
class TZefMenuOptions : public QObject
{
  Q_OBJECT
public:
  explicit TZefMenuOptions(QObject *AOwner);

  QObject *Owner() const { return FOwner; }
  TzefExecuteOption ExecuteOption() const { return FExecuteOption; }
  void SetExecuteOption(TzefExecuteOption AValue);
  const QList<QAction *> &ActionList() const { return FActionList; }
  bool HasActionList() const { return FHasActionList; }
  void SetActionList(const QList<QAction *> &AValue);

  TzefNotifyEvent OnActionListChanged;
  TzefNotifyEvent OnExecuteOptionChanged;

private:
  QObject *FOwner;
  TzefExecuteOption FExecuteOption = TzefExecuteOption::deoClick;
  QList<QAction *> FActionList;
  bool FHasActionList = false;
};

class TzefVirtualTreeMenu;

// The hint that shows the text found by the incremental search, typed part in red.
class TzefSearchHintWindow : public QWidget
{
  Q_OBJECT
public:
  explicit TzefSearchHintWindow(TzefVirtualTreeMenu *ATreeMenu);
  TzefVirtualTreeMenu *TreeMenu() const { return FTreeMenu; }
  void Execute(const QString &AHint, int AHighLightStart, int AHighLightWidth);
  QString Hint() const { return FHint; }
  int HighLightStart() const { return FHighLightStart; }
  int HighLightWidth() const { return FHighLightWidth; }

protected:
  void paintEvent(QPaintEvent *AEvent) override;

private:
  TzefVirtualTreeMenu *FTreeMenu;
  QString FHint;
  int FHighLightStart = 0;
  int FHighLightWidth = 0;
};

// One node of a menu tree: a folder (no action) or a command.
class TzefMenuNode : public QTreeWidgetItem
{
public:
  static constexpr int NodeType = QTreeWidgetItem::UserType + 13;
  TzefMenuNode(const QString &ACaption, QAction *AAction, bool ABold, int AImageIndex);

  QString Caption;
  QPointer<QAction> Action;
  bool Bold = false;
  int ImageIndex = -1;

  // Caption, else the action's caption, else "-".
  QString ShownText() const;
  QVariant data(int AColumn, int ARole) const override;
};

// A tree of folders and commands read from the "items" XML fragment; runs the host's
// actions and finds nodes by incremental search.
class TzefVirtualTreeMenu : public QTreeWidget
{
  Q_OBJECT
public:
  explicit TzefVirtualTreeMenu(QWidget *AOwner = nullptr);
  ~TzefVirtualTreeMenu() override;

  TzefMenuNode *AddItem(QTreeWidgetItem *AParentNode, const QString &ACaption, QAction *AAction, bool ABold,
                        int AImageIndex);
  TzefMenuNode *AddItem(QTreeWidgetItem *AParentNode, const QString &ACaption, bool ABold, int AImageIndex);
  TzefMenuNode *AddItem(QTreeWidgetItem *AParentNode, QAction *AAction, bool ABold, int AImageIndex);
  TzefMenuNode *AddGroup(QTreeWidgetItem *AParentNode, const QString &ACaption, bool ABold, int AImageIndex);

  void BuildMenu(const QString &AMenuLines);
  QString MenuXML() const;
  void DoLoaded();

  TZefMenuOptions *MenuOptions() const { return FMenuOptions; }
  TzefIncementalSearchShow IncrementalSearchShow() const { return FIncrementalSearchShow; }
  void SetIncrementalSearchShow(TzefIncementalSearchShow AValue) { FIncrementalSearchShow = AValue; }
  // On: every node is searched, from the first node each time; off: no search.
  bool IncrementalSearch() const { return FIncrementalSearch; }
  void SetIncrementalSearch(bool AValue) { FIncrementalSearch = AValue; }
  unsigned IncrementalSearchTimeOut() const { return FIncrementalSearchTimeOut; }
  void SetIncrementalSearchTimeOut(unsigned AValue) { FIncrementalSearchTimeOut = AValue; }
  TzefImageList *Images() const { return FImages; }
  void SetImages(TzefImageList *AImages);
  bool RightClickSelect() const { return FRightClickSelect; }
  void SetRightClickSelect(bool AValue) { FRightClickSelect = AValue; }
  TzefMouseButton LastMouseButton() const { return FLastMouseButton; }
  TzefSearchHintWindow *SearchHintWindow() const { return FSearchHintWindow.get(); }

  static TzefMenuNode *Node(QTreeWidgetItem *AItem);
  TzefMenuNode *FocusedNode() const { return Node(currentItem()); }
  // Runs the node's command when it has an enabled action; true when it ran.
  bool RunNode(QTreeWidgetItem *AItem);
  // The incremental search with the typed text (as the keyboard gives it).
  void IncrementalSearchFor(const QString &ATyped);
  void EndIncrementalSearch();
  // The rectangle of a node's text, in viewport coordinates.
  QRect NodeTextRect(QTreeWidgetItem *AItem) const;

  // Hooks of the owner: its own search comparison, which nodes may be dragged, what is
  // accepted and done on a drop, and keys it handles first.
  std::function<bool(TzefMenuNode *ANode, const QString &ATyped)> OnIncrementalSearch;
  std::function<bool(TzefMenuNode *ANode)> OnDragAllowed;
  std::function<bool(QObject *ASource)> OnDragOver;
  std::function<void(QObject *ASource)> OnDragDrop;
  std::function<bool(QKeyEvent *AEvent)> OnKeyDown;

protected:
  void mousePressEvent(QMouseEvent *AEvent) override;
  void mouseReleaseEvent(QMouseEvent *AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
  void keyPressEvent(QKeyEvent *AEvent) override;
  void keyboardSearch(const QString &ASearch) override;
  void focusOutEvent(QFocusEvent *AEvent) override;
  void startDrag(Qt::DropActions ASupported) override;
  void dragEnterEvent(QDragEnterEvent *AEvent) override;
  void dragMoveEvent(QDragMoveEvent *AEvent) override;
  void dropEvent(QDropEvent *AEvent) override;

private:
  QAction *FindAction(const QString &AName) const;
  bool DefaultSearchMatch(TzefMenuNode *ANode, const QString &ATyped) const;
  bool PointInText(QTreeWidgetItem *AItem, const QPoint &APos) const;

  TzefMouseButton FLastMouseButton = TzefMouseButton::mbLeft;
  TZefMenuOptions *FMenuOptions;
  TzefIncementalSearchShow FIncrementalSearchShow = TzefIncementalSearchShow::issNone;
  std::unique_ptr<TzefSearchHintWindow> FSearchHintWindow;
  QPointer<TzefImageList> FImages;
  bool FIncrementalSearch = false;
  unsigned FIncrementalSearchTimeOut = 1000;
  bool FRightClickSelect = false;
  QString FSearchText;
  QElapsedTimer FSearchClock;
  QTimer FSearchTimer;
};

} // namespace zef
