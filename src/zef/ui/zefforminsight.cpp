/*
 * Walks a window's object tree and turns labels with buddies, check boxes, tab pages and plain
 * actions into items, filed under groups by caption. ScanItems empties the old index and starts
 * ScanComponent, whose finds pass through AddFocusControl or AddActionControl into AddItem, where
 * OnExploreItem may change or drop them. AddItem makes the item's action by class name from a
 * program-wide registry, and the caller then gives that action its target. Items and groups hold
 * raw pointers to each other, so each side unlinks itself when destroyed. With AutoRegister on,
 * the scan runs once at loading or before each Show, as AutoRegisterPosition says.
 */
#include "zefforminsight.h"

#include <algorithm>

#include "zefui_frm_base.h"

#include <QAbstractButton>

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>

namespace zef {

namespace {

// Each entry has its own heap block, so a pointer handed out by Find stays good while the vector
// grows.
std::vector<std::unique_ptr<TzefInsightActionClass>> &ActionClasses()
{
  // Built on first use, so Register works during static initialisation. The registration object
  // below calls it from its constructor, so the vector is finished first and destroyed last, and
  // Unregister still finds it at program end.
  static std::vector<std::unique_ptr<TzefInsightActionClass>> classes;
  return classes;
}

// The two kinds of item actions are known from the start to the end of the program.
struct TInsightActionRegistration
{
  TInsightActionRegistration()
  {
    TzefInsightActionRegistry::Register(QLatin1String(InsightFocusActionClassName),
                                        [] { return std::make_unique<TzefInsightFocusAction>(); });
    TzefInsightActionRegistry::Register(QLatin1String(InsightExecuteActionClassName),
                                        [] { return std::make_unique<TzefInsightExecuteAction>(); });
  }
  ~TInsightActionRegistration()
  {
    TzefInsightActionRegistry::Unregister(QLatin1String(InsightExecuteActionClassName));
    TzefInsightActionRegistry::Unregister(QLatin1String(InsightFocusActionClassName));
  }
};
const TInsightActionRegistration InsightActionRegistration;

// The text a user sees: mnemonic ampersands dropped, "&&" kept as one.
QString ShownText(const QString &AText)
{
  // "&Save && close" becomes "Save & close": the first ampersand is skipped, the pair gives one
  // and its second half is jumped over. A single ampersand at the end is dropped.
  QString s;
  s.reserve(AText.size());
  for (int i = 0; i < AText.size(); ++i) {
    if (AText[i] == u'&') {
      if (i + 1 < AText.size() && AText[i + 1] == u'&') {
        s += u'&';
        ++i;
      }
      continue;
    }
    s += AText[i];
  }
  return s;
}

// A missing property and one that cannot become text both give an empty string, so CaptionOf and
// HintOf test isValid themselves where the difference matters.
QString StringProperty(const QObject *AObject, const char *AName)
{
  const QVariant v = AObject->property(AName);
  return v.isValid() && v.canConvert<QString>() ? v.toString() : QString();
}

// Captions and hints are read by property name: the framework's "Caption"/"Hint" when a
// control publishes them, else the widget's own text and tool tip.
QString CaptionOf(const QObject *AObject)
{
  // A published Caption decides even when it is empty; the widget's own text is not tried then.
  if (AObject->property("Caption").isValid())
    return ShownText(StringProperty(AObject, "Caption"));
  if (auto *label = qobject_cast<const QLabel *>(AObject))
    return ShownText(label->text());
  if (auto *button = qobject_cast<const QAbstractButton *>(AObject))
    return ShownText(button->text());
  if (auto *action = qobject_cast<const QAction *>(AObject))
    return ShownText(action->text());
  return ShownText(StringProperty(AObject, "text"));
}

QString HintOf(const QObject *AObject)
{
  if (AObject->property("Hint").isValid())
    return StringProperty(AObject, "Hint");
  // An action without a tool tip of its own answers its text; that is no hint.
  if (auto *action = qobject_cast<const QAction *>(AObject))
    return action->toolTip() == ShownText(action->text()) ? QString() : action->toolTip();
  return StringProperty(AObject, "toolTip");
}

// QTabWidget keeps its pages inside an inner QStackedWidget, so a page is known by its parent and
// grandparent. The out parameters may be null and are written only when the answer is true.
bool IsTabSheet(const QWidget *AWidget, QTabWidget **APageControl = nullptr, int *APageIndex = nullptr)
{
  if (!AWidget)
    return false;
  auto *stack = qobject_cast<QStackedWidget *>(AWidget->parentWidget());
  auto *pages = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
  const int index = pages ? pages->indexOf(const_cast<QWidget *>(AWidget)) : -1;
  if (index < 0)
    return false;
  if (APageControl)
    *APageControl = pages;
  if (APageIndex)
    *APageIndex = index;
  return true;
}

// A null object gives false, which IsWindowAction relies on when a list has no parent. Popups and
// tool tips are windows to Qt but do not count here.
bool IsFormWindow(const QObject *AObject)
{
  auto *w = qobject_cast<const QWidget *>(AObject);
  if (!w)
    return false;
  if (qobject_cast<const Tzefui_frm_BASE *>(w)) // docked module windows too
    return true;
  return w->isWindow() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip;
}

// A plain action of a window: the window itself or an action list of the window holds it
// (not the inner actions of editors, menus or the insight's own short cut).
bool IsWindowAction(const QObject *AObject)
{
  // The meta object must be exactly QAction's; the cast alone would let subclasses such as
  // QWidgetAction through.
  auto *action = qobject_cast<const QAction *>(AObject);
  if (!action || action->metaObject() != &QAction::staticMetaObject)
    return false;
  const QObject *list = action->parent();
  if (!list)
    return false;
  if (IsFormWindow(list))
    return true;
  // The holder between action and window must not be a widget, so an action whose parent is a menu
  // or an editor inside the window is refused.
  return !list->isWidgetType() && IsFormWindow(list->parent());
}

// Qt counts a widget as visible and enabled only when its ancestors are too, so a control on a
// page at the back fails here until that page is current.
bool CanFocus(const QWidget *AWidget) { return AWidget->isVisible() && AWidget->isEnabled(); }

} // namespace

// ---------------------------------------------------------------- actions

bool TzefInsightFocusAction::MakeFocusable(QWidget *AControl)
{
  // The recursion ends here after passing the topmost parent: if that one cannot take part,
  // nothing below it can.
  if (!AControl)
    return false;
  if (CanFocus(AControl))
    return true;
  // Parents go first, because an inner page can become visible only once the page around it is
  // current. For a field on an inner page within an outer page, the outer one is switched before
  // the inner one.
  if (!MakeFocusable(AControl->parentWidget()))
    return false;
  QTabWidget *pages = nullptr;
  int index = -1;
  if (IsTabSheet(AControl, &pages, &index))
    pages->setCurrentIndex(index);
  // Only pages are switched. A control that is itself hidden or disabled is left so, and this
  // second test then answers false.
  return CanFocus(AControl);
}

void TzefInsightFocusAction::Execute()
{
  // The member is a QPointer, so an item whose control was destroyed reads null here and does
  // nothing.
  QWidget *control = FControl;
  if (!control || !MakeFocusable(control))
    return;
  QTabWidget *pages = nullptr;
  int index = -1;
  if (IsTabSheet(control, &pages, &index))
    pages->setCurrentIndex(index); // a page is only shown
  else
    control->setFocus(Qt::OtherFocusReason);
}

void TzefInsightExecuteAction::Execute()
{
  QPointer<QAction> action = FAction;
  if (action && action->isEnabled())
    action->trigger();
}

void TzefInsightActionRegistry::Register(const QString &AClassName,
                                         std::function<std::unique_ptr<TzefCustomInsightAction>()> ACreate)
{
  // Replaces an entry of the same name, letter case ignored. Items keep a raw pointer to their
  // entry, so replace or remove a class only when no item uses it.
  Unregister(AClassName);
  ActionClasses().push_back(
    std::make_unique<TzefInsightActionClass>(TzefInsightActionClass{AClassName, std::move(ACreate)}));
}

void TzefInsightActionRegistry::Unregister(const QString &AClassName)
{
  std::erase_if(ActionClasses(), [&](const std::unique_ptr<TzefInsightActionClass> &c) {
    return c->ClassName.compare(AClassName, Qt::CaseInsensitive) == 0;
  });
}

const TzefInsightActionClass *TzefInsightActionRegistry::Find(const QString &AClassName)
{
  for (const auto &c : ActionClasses())
    if (c->ClassName.compare(AClassName, Qt::CaseInsensitive) == 0)
      return c.get();
  return nullptr;
}

// ---------------------------------------------------------------- groups and items

TzefInsightGroup::~TzefInsightGroup()
{
  // Clears the pointers directly; SetGroupItem would call RemoveItem and change FItems under this
  // loop. The items keep the caption text they had.
  for (TzefInsightItem *item : FItems)
    item->FGroupItem = nullptr;
}

void TzefInsightGroup::SetCaption(const QString &AValue)
{
  FCaption = AValue;
  for (TzefInsightItem *item : FItems)
    item->FGroup = AValue;
}

void TzefInsightGroup::AddItem(TzefInsightItem *AItem)
{
  if (std::find(FItems.begin(), FItems.end(), AItem) == FItems.end())
    FItems.push_back(AItem);
}

void TzefInsightGroup::RemoveItem(TzefInsightItem *AItem) { std::erase(FItems, AItem); }

// Takes the item out of its group's list, so the group is never left with a dead pointer.
TzefInsightItem::~TzefInsightItem() { SetGroupItem(nullptr); }

// Keeps both directions in step: the item leaves its old group before it joins the new one and
// takes over its caption. With null it only leaves, and FGroup keeps the last caption.
void TzefInsightItem::SetGroupItem(TzefInsightGroup *AGroup)
{
  if (FGroupItem == AGroup)
    return;
  if (FGroupItem)
    FGroupItem->RemoveItem(this);
  FGroupItem = AGroup;
  if (FGroupItem) {
    FGroupItem->AddItem(this);
    FGroup = FGroupItem->Caption();
  }
}

QString TzefInsightItem::DisplayName() const
{
  return Caption.isEmpty() ? QStringLiteral("TzefInsightItem") : Caption;
}

void TzefInsightItem::SetItemActionClassName(const QString &AValue)
{
  // An unknown name or a factory that returns null leaves both members null, so the item then
  // reports no class name and Execute does nothing.
  FActionClass = TzefInsightActionRegistry::Find(AValue);
  FAction = FActionClass && FActionClass->Create ? FActionClass->Create() : nullptr;
  if (!FAction)
    FActionClass = nullptr;
}

void TzefInsightItem::Execute()
{
  if (FAction)
    FAction->Execute();
}

TzefInsightGroup *TzefInsightGroups::Add(const QString &ACaption)
{
  FItems.push_back(std::make_unique<TzefInsightGroup>(ACaption));
  // The caller does not own the group; the pointer is good until Clear, also when more groups are
  // added.
  return FItems.back().get();
}

TzefInsightGroup *TzefInsightGroups::Find(const QString &ACaption) const
{
  for (const auto &g : FItems)
    if (g->Caption() == ACaption)
      return g.get();
  return nullptr;
}

TzefInsightItem *TzefInsightItems::Add()
{
  FItems.push_back(std::make_unique<TzefInsightItem>());
  return FItems.back().get();
}

// ---------------------------------------------------------------- the insight

TzefFormInsight::TzefFormInsight(QObject *AOwner) : QObject(AOwner)
{
  // Only a widget gets Show events. With another kind of owner, Loaded runs when it is called
  // directly or at the first Show().
  if (AOwner && AOwner->isWidgetType())
    AOwner->installEventFilter(this);
}

TzefFormInsight::~TzefFormInsight()
{
  SetShortCut(0);
  Clear();
}

void TzefFormInsight::Clear()
{
  FItems.Clear(); // the items leave their groups first
  FGroups.Clear();
}

void TzefFormInsight::SetShortCut(TShortCut AValue)
{
  // Returns early only if the action's presence also fits the value: none for 0, one for any other
  // key.
  if (AValue == FShortCut && (AValue == 0) == (FShortCutAction == nullptr))
    return;
  FShortCut = AValue;
  // The pointer is cleared before the reset, which deletes the action through its parent; QAction
  // then removes itself from the window it was added to.
  FShortCutAction = nullptr;
  FActionList.reset();
  if (AValue == 0)
    return;
  // The holder has no parent, so IsWindowAction finds no window above it and the short cut does
  // not become an item of the index.
  FActionList = std::make_unique<QObject>();
  FShortCutAction = new QAction(FActionList.get());
  FShortCutAction->setShortcut(ShortCutToKeySequence(AValue));
  FShortCutAction->setShortcutContext(Qt::WindowShortcut);
  connect(FShortCutAction, &QAction::triggered, this, [this] { Show(); });
  // A window short cut reacts only when its action belongs to a widget of that window.
  if (auto *owner = qobject_cast<QWidget *>(parent()))
    owner->addAction(FShortCutAction);
}

bool TzefFormInsight::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // The event is only watched and then passed on, so the window still handles its own showing.
  if (AWatched == parent() && AEvent->type() == QEvent::Show && !FLoadedScanDone)
    Loaded();
  return QObject::eventFilter(AWatched, AEvent);
}

void TzefFormInsight::Loaded()
{
  if (FLoadedScanDone)
    return;
  // Set before the scan, so a handler that calls Show() does not start loading again. It is set
  // without a scan too, so turning AutoRegister on later causes no late one.
  FLoadedScanDone = true;
  if (FAutoRegister && AutoRegisterPosition == TzefAutoRegisterPosition::arpLoaded)
    ScanItems();
}

// With arpBeforeShow each call rebuilds the index, so pointers to items from an earlier showing
// are no longer good.
void TzefFormInsight::Show()
{
  if (!FLoadedScanDone)
    Loaded();
  if (FAutoRegister && AutoRegisterPosition == TzefAutoRegisterPosition::arpBeforeShow)
    ScanItems();
  if (OnShow)
    OnShow(this);
}

void TzefFormInsight::ScanItems(QObject *AOwner)
{
  QObject *owner = AOwner ? AOwner : parent();
  // Cleared before the event, so items that OnBeforeExploreItems adds itself stay in the index.
  Clear();
  if (OnBeforeExploreItems)
    OnBeforeExploreItems(this);
  if (owner)
    ScanComponent(owner);
  if (OnAfterExploreItems)
    OnAfterExploreItems(this);
}

void TzefFormInsight::ScanComponent(QObject *AComponent)
{
  // The children of a page stack are kept in showing order; the pages go in page order.
  QObjectList children;
  if (auto *stack = qobject_cast<QStackedWidget *>(AComponent))
    for (int i = 0; i < stack->count(); ++i)
      children << stack->widget(i);
  // Adds what the stack did not list as pages, without taking a page twice.
  for (QObject *child : AComponent->children())
    if (!children.contains(child))
      children << child;
  for (QObject *child : children) {
    if (auto *label = qobject_cast<QLabel *>(child)) {
      // The item is captioned by the label but focuses the buddy. Labels without a buddy give no
      // item.
      if (QWidget *control = label->buddy()) {
        QString hint = HintOf(label);
        if (hint.isEmpty())
          hint = HintOf(control);
        AddFocusControl(control, CaptionOf(label), QString::fromUtf8(GroupData), hint);
      }
      continue;
    }
    if (IsWindowAction(child)) {
      AddActionControl(static_cast<QAction *>(child), CaptionOf(child), QString::fromUtf8(GroupFunctions),
                       HintOf(child));
      continue;
    }
    // Null for a child that is no widget; IsTabSheet accepts that, and the child is still searched
    // at the end of the loop.
    auto *widget = qobject_cast<QWidget *>(child);
    QTabWidget *pages = nullptr;
    int index = -1;
    if (IsTabSheet(widget, &pages, &index)) {
      QString hint = pages->tabToolTip(index);
      if (hint.isEmpty())
        hint = HintOf(widget);
      AddFocusControl(widget, ShownText(pages->tabText(index)), QString::fromUtf8(GroupPages), hint);
      // A page's controls are its children here: they are indexed after the page.
      ScanComponent(widget);
      continue;
    }
    if (qobject_cast<QCheckBox *>(child)) {
      AddFocusControl(widget, CaptionOf(child), QString::fromUtf8(GroupData), HintOf(child));
      continue;
    }
    // Other children give no item of their own but may hold some, such as group boxes, tab widgets
    // and action lists.
    ScanComponent(child);
  }
}

TzefInsightItem *TzefFormInsight::AddFocusControl(QWidget *AControl, const QString &ACaption, const QString &AGroupName,
                                                  const QString &ADescription)
{
  // Null when the handler dropped the item. The target is set afterwards because the registered
  // factories take no arguments, and the cast covers a class name registered with another kind of
  // action.
  TzefInsightItem *item =
    AddItem(AControl, QLatin1String(InsightFocusActionClassName), ACaption, AGroupName, ADescription);
  if (item)
    if (auto *action = dynamic_cast<TzefInsightFocusAction *>(item->ItemAction()))
      action->SetControl(AControl);
  return item;
}

TzefInsightItem *TzefFormInsight::AddActionControl(QAction *AAction, const QString &ACaption, const QString &AGroupName,
                                                   const QString &ADescription)
{
  TzefInsightItem *item =
    AddItem(AAction, QLatin1String(InsightExecuteActionClassName), ACaption, AGroupName, ADescription);
  if (item)
    if (auto *action = dynamic_cast<TzefInsightExecuteAction *>(item->ItemAction()))
      action->SetAction(AAction);
  return item;
}

TzefInsightItem *TzefFormInsight::AddItem(QObject *AComponent, const QString &AActionClass, QString ACaption,
                                          QString AGroup, QString ADescription)
{
  // The handler may rewrite caption, description and group, so trimming and the group search come
  // after it and work on its values.
  bool explore = true;
  if (OnExploreItem)
    OnExploreItem(this, AComponent, AComponent ? AComponent->objectName() : QString(), AActionClass, ACaption,
                  ADescription, AGroup, explore);
  if (!explore)
    return nullptr;
  // Blanks go first, so "Name: " ends in its colon and becomes "Name". Only one colon is cut.
  ACaption = ACaption.trimmed();
  if (ACaption.endsWith(u':'))
    ACaption.chop(1);
  TzefInsightItem *item = FItems.Add();
  item->Caption = ACaption;
  item->Description = ADescription;
  // Groups are made when their first item arrives, so dropped items leave no empty group, and
  // groups stand in order of first use.
  TzefInsightGroup *group = FGroups.Find(AGroup);
  if (!group)
    group = FGroups.Add(AGroup);
  item->SetGroupItem(group);
  item->SetItemActionClassName(AActionClass);
  return item;
}

} // namespace zef
