#pragma once

// A quick-search index over one window: its data fields (the editors behind their labels,
// check boxes), its functions (actions) and its pages, each an item with a caption, a
// description and a group. Running an item focuses its field (bringing the pages that hold
// it to the front), executes its action or shows its page. The search window itself is the
// program's (Tfrm_INSIGHT); windows open it from OnShow.

#include "zefshortcut.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QWidget;

namespace zef {

class TzefFormInsight;
class TzefInsightGroup;
class TzefInsightItem;

// The action behind an item.
class TzefCustomInsightAction
{
public:
  virtual ~TzefCustomInsightAction() = default;
  virtual void Execute() = 0;
};

// Focuses a control, first activating the pages and bringing forward the parents that
// keep it from taking the focus.
class TzefInsightFocusAction : public TzefCustomInsightAction
{
public:
  QWidget *Control() const { return FControl; }
  void SetControl(QWidget *AValue) { FControl = AValue; }
  void Execute() override;
  // Makes AControl able to take the focus, handling its parents first; a page on the way
  // becomes the current page of its page control. False when nothing helps.
  static bool MakeFocusable(QWidget *AControl);

private:
  QPointer<QWidget> FControl;
};

// Executes an action when it is enabled.
class TzefInsightExecuteAction : public TzefCustomInsightAction
{
public:
  QAction *Action() const { return FAction; }
  void SetAction(QAction *AValue) { FAction = AValue; }
  void Execute() override;

private:
  QPointer<QAction> FAction;
};

// The kinds of item actions by class name. Both kinds above are registered when the
// program starts; an unknown name has no class and so gives no action.
struct TzefInsightActionClass
{
  QString ClassName;
  std::function<std::unique_ptr<TzefCustomInsightAction>()> Create;
};

class TzefInsightActionRegistry
{
public:
  static void Register(const QString &AClassName, std::function<std::unique_ptr<TzefCustomInsightAction>()> ACreate);
  static void Unregister(const QString &AClassName);
  // Null for an unknown name (letter case ignored).
  static const TzefInsightActionClass *Find(const QString &AClassName);
};

inline constexpr const char *InsightFocusActionClassName = "TzefInsightFocusAction";
inline constexpr const char *InsightExecuteActionClassName = "TzefInsightExecuteAction";

class TzefInsightGroup
{
public:
  explicit TzefInsightGroup(const QString &ACaption = QString()) : FCaption(ACaption) {}
  // The items forget the group.
  ~TzefInsightGroup();
  TzefInsightGroup(const TzefInsightGroup &) = delete;
  TzefInsightGroup &operator=(const TzefInsightGroup &) = delete;

  QString Caption() const { return FCaption; }
  // The items follow the new caption.
  void SetCaption(const QString &AValue);
  const std::vector<TzefInsightItem *> &Items() const { return FItems; }

private:
  friend class TzefInsightItem;
  void AddItem(TzefInsightItem *AItem);
  void RemoveItem(TzefInsightItem *AItem);
  QString FCaption;
  std::vector<TzefInsightItem *> FItems;
};

class TzefInsightItem
{
public:
  TzefInsightItem() = default;
  ~TzefInsightItem();
  TzefInsightItem(const TzefInsightItem &) = delete;
  TzefInsightItem &operator=(const TzefInsightItem &) = delete;

  QString Caption;
  QString Description;
  // The group's caption.
  QString Group() const { return FGroup; }
  void SetGroup(const QString &AValue) { FGroup = AValue; }
  TzefInsightGroup *GroupItem() const { return FGroupItem; }
  void SetGroupItem(TzefInsightGroup *AGroup);

  // The caption, or the item's default name when the caption is empty.
  QString DisplayName() const;

  QString ItemActionClassName() const { return FActionClass ? FActionClass->ClassName : QString(); }
  // Makes the item's action of the registered class (none for an unknown name).
  void SetItemActionClassName(const QString &AValue);
  const TzefInsightActionClass *ItemActionClass() const { return FActionClass; }
  TzefCustomInsightAction *ItemAction() const { return FAction.get(); }

  // Runs the item's action, if it has one.
  void Execute();

private:
  friend class TzefInsightGroup;
  QString FGroup;
  TzefInsightGroup *FGroupItem = nullptr;
  const TzefInsightActionClass *FActionClass = nullptr;
  std::unique_ptr<TzefCustomInsightAction> FAction;
};

class TzefInsightGroups
{
public:
  int Count() const { return int(FItems.size()); }
  TzefInsightGroup *Items(int AIndex) const { return FItems.at(size_t(AIndex)).get(); }
  TzefInsightGroup *Add(const QString &ACaption);
  TzefInsightGroup *Find(const QString &ACaption) const; // exact caption
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TzefInsightGroup>> FItems;
};

class TzefInsightItems
{
public:
  int Count() const { return int(FItems.size()); }
  TzefInsightItem *Items(int AIndex) const { return FItems.at(size_t(AIndex)).get(); }
  TzefInsightItem *Add();
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TzefInsightItem>> FItems;
};

enum class TzefAutoRegisterPosition { arpLoaded, arpBeforeShow };

// (the insight, the component, its name, the action class name, caption, description and
// group in and out, explore flag in and out: cleared, the item is dropped).
using TzefExploreItemEvent =
  std::function<void(TzefFormInsight *Sender, QObject *AItem, const QString &AItemName, const QString &AActionClass,
                     QString &ACaption, QString &ADescription, QString &AGroup, bool &AExplore)>;

class TzefFormInsight : public QObject
{
  Q_OBJECT
  Q_PROPERTY(bool AutoRegister READ AutoRegister WRITE SetAutoRegister)
public:
  static constexpr const char *GroupData = "Adatok";
  static constexpr const char *GroupFunctions = "Funkciók";
  static constexpr const char *GroupPages = "Adatlap";

  // AOwner: the window whose components are indexed.
  explicit TzefFormInsight(QObject *AOwner = nullptr);
  ~TzefFormInsight() override;

  bool AutoRegister() const { return FAutoRegister; }
  void SetAutoRegister(bool AValue) { FAutoRegister = AValue; }
  TzefAutoRegisterPosition AutoRegisterPosition = TzefAutoRegisterPosition::arpLoaded;

  TzefInsightGroups &InsightGroups() { return FGroups; }
  TzefInsightItems &InsightItems() { return FItems; }
  const TzefInsightItems &InsightItems() const { return FItems; }

  // The key that shows the insight while its window is active; 0 switches it off.
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut AValue);
  // The internal action that carries the short cut (null while none is set).
  QAction *ShortCutAction() const { return FShortCutAction; }

  std::function<void(TzefFormInsight *)> OnBeforeExploreItems, OnAfterExploreItems, OnShow;
  TzefExploreItemEvent OnExploreItem;

  // Clears the items and groups and collects them from the components under AOwner (the
  // insight's owner when null), between the before and after events.
  void ScanItems(QObject *AOwner = nullptr);
  // One item of the focus or of the execute kind, after OnExploreItem had its say; null
  // when it was dropped.
  TzefInsightItem *AddFocusControl(QWidget *AControl, const QString &ACaption, const QString &AGroupName,
                                   const QString &ADescription);
  TzefInsightItem *AddActionControl(QAction *AAction, const QString &ACaption, const QString &AGroupName,
                                    const QString &ADescription);
  void Clear();

  // The window has been loaded: the automatic scan of arpLoaded runs (once). Called by
  // itself at the owner's first polish or show, or by the owner.
  void Loaded();
  // Shows the insight: the arpBeforeShow rescan, then OnShow.
  void Show();

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void ScanComponent(QObject *AComponent);
  TzefInsightItem *AddItem(QObject *AComponent, const QString &AActionClass, QString ACaption, QString AGroup,
                           QString ADescription);
  TzefInsightGroups FGroups;
  TzefInsightItems FItems;
  bool FAutoRegister = false;
  bool FLoadedScanDone = false;
  TShortCut FShortCut = 0;
  std::unique_ptr<QObject> FActionList; // parent of the short-cut action
  QAction *FShortCutAction = nullptr;
};

} // namespace zef
