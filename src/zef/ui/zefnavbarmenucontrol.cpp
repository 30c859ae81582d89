/*
 * Places a favourites tree above a navigation bar of menu trees in a splitter and passes options
 * and search settings on to both. BuildMenuXML turns a flat array of entries with paths into
 * "navbarmenu" XML; BuildMenu hands such XML to the bar and sets up the new trees as drag sources
 * for the favourites. Hot keys are kept as data in FHotKeyList, and RebuildHotKeyActions makes the
 * working actions from it, so a change to the list needs a rebuild to take effect. BeginUpdate and
 * EndUpdate let several group hot keys share one rebuild.
 */
#include "zefnavbarmenucontrol.h"

#include "zef/ui/zefmenuxml.h"
#include "zef/ui/zefupdateslock.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace zef {

namespace {

// The element a menu entry goes under, found or made from its "Group" path.
xmlNodePtr FindOrCreateParent(TzefMenuXml &AXml, const QString &APath, int ADefaultFolderImageIndex)
{
  auto select = [&](const QString &xpath, xmlNodePtr context) {
    xmlNodePtr found = AXml.SelectFirst(xpath, context);
    return found;
  };
  auto newGroup = [&](xmlNodePtr parent, const QString &name) {
    xmlNodePtr g = TzefMenuXml::AppendElement(parent, "group");
    TzefMenuXml::SetAttribute(g, "name", name);
    // A negative default index writes no attribute at all.
    if (ADefaultFolderImageIndex >= 0)
      TzefMenuXml::SetAttribute(g, "imageindex", QString::number(ADefaultFolderImageIndex));
    return g;
  };
  xmlNodePtr current = AXml.Root();
  QString rest = APath;
  // Each turn takes one name off the path. "File\Tools\Extra" hands on the navbar group "File",
  // then the folder "Tools" under its "items", then "Extra" under "Tools", where the rest is empty
  // and the loop returns.
  for (int depth = 0;; ++depth) {
    // A slash separates only while no backslash is left: "A/B\C" gives the names "A/B" and "C".
    qsizetype cut = rest.indexOf(QLatin1Char('\\'));
    if (cut < 0)
      cut = rest.indexOf(QLatin1Char('/'));
    QString name;
    if (cut < 0) {
      name = rest;
      rest.clear();
    } else {
      name = rest.left(cut).trimmed();
      rest = rest.mid(cut + 1);
    }
    // The name is put into an XPath string, in single quotes for the navbar group and in double
    // quotes for folders. A name holding that quote would end the string early, so it is refused;
    // an apostrophe is therefore allowed in a folder but not in a group.
    if (name.contains(depth == 0 ? QLatin1Char('\'') : QLatin1Char('"')))
      ZEF_RAISE(EzefVirtualTreeMenuException, QStringLiteral("Invalid menu path: %1").arg(APath));
    xmlNodePtr handed = nullptr;
    if (depth == 0) {
      xmlNodePtr group = select(QStringLiteral("//navbargroup[@name='%1']").arg(name), nullptr);
      if (!group) {
        group = TzefMenuXml::AppendElement(current, "navbargroup");
        TzefMenuXml::SetAttribute(group, "name", name);
        TzefMenuXml::AppendElement(group, "items");
      }
      // A path that ends here, such as "File" or "File\", needs the "items" element that takes the
      // entries. With more names to come the group itself is handed on, and depth 1 looks up its
      // "items".
      handed = rest.isEmpty() ? TzefMenuXml::FindFirst(TzefMenuXml::FirstElementChild(group), "items") : group;
      if (!handed)
        handed = TzefMenuXml::AppendElement(group, "items");
    } else {
      // Depth 1 works under the navbar group's "items"; deeper under the current folder.
      xmlNodePtr container = current;
      if (depth == 1) {
        container = TzefMenuXml::FirstElementChild(current);
        if (!TzefMenuXml::IsElement(container, "items"))
          container = TzefMenuXml::FindFirst(current, "items");
      }
      // The relative path matches direct children only, so folders of the same name in other
      // branches stay separate.
      xmlNodePtr group = select(QStringLiteral("group[@name=\"%1\"]").arg(name), container);
      handed = group ? group : newGroup(container, name);
    }
    current = handed;
    if (rest.isEmpty())
      return current;
    rest = rest.trimmed();
  }
}

} // namespace

TzefNavBarMenuControl::TzefNavBarMenuControl(QWidget *AOwner)
    : QWidget(AOwner), FMenuOptions(new TzefNavbarMenuOptions(this))
{
  resize(200, 500);
  FFavoritesText = QStringLiteral("Kedvencek");
  // The three handlers use the favourites tree and the bar, which are created further down, so the
  // options must not change before that.
  FMenuOptions->OnActionListChanged = [this](QObject *) {
    FMenuNavBar->MenuOptions()->SetActionList(FMenuOptions->ActionList());
    FFavoritesTreeMenu->MenuOptions()->SetActionList(FMenuOptions->ActionList());
  };
  FMenuOptions->OnExecuteOptionChanged = [this](QObject *) {
    FMenuNavBar->MenuOptions()->SetExecuteOption(FMenuOptions->ExecuteOption());
    FFavoritesTreeMenu->MenuOptions()->SetExecuteOption(FMenuOptions->ExecuteOption());
  };
  // The favourites tree takes the images at once; the bar stores them and gives them to its trees
  // in the next BuildMenu.
  FMenuOptions->OnImageListChanged = [this](QObject *) {
    FFavoritesTreeMenu->SetImages(FMenuOptions->ImageList());
    FMenuNavBar->MenuOptions()->SetImageList(FMenuOptions->ImageList());
  };

  auto *layout = new QVBoxLayout(this); // owned by the control
  layout->setContentsMargins(0, 0, 0, 0);
  FSplitter = new QSplitter(Qt::Vertical, this);
  layout->addWidget(FSplitter);

  FFavoritesPanel = new QWidget(FSplitter);
  FFavoritesPanel->setObjectName(QStringLiteral("pnl_FAVORITES"));
  FFavoritesPanel->setWindowTitle(QStringLiteral("Favorites"));
  auto *favLayout = new QVBoxLayout(FFavoritesPanel); // owned by the panel
  favLayout->setContentsMargins(0, 0, 0, 0);
  favLayout->setSpacing(0);
  FFavoritesHeader = new TzefHeader(FFavoritesPanel);
  FFavoritesHeader->setFixedHeight(24);
  QFont hf = FFavoritesHeader->font();
  hf.setPointSize(11);
  hf.setBold(false);
  FFavoritesHeader->setFont(hf);
  QPalette hp = FFavoritesHeader->palette();
  hp.setColor(QPalette::ButtonText, Qt::white);
  FFavoritesHeader->setPalette(hp);
  favLayout->addWidget(FFavoritesHeader);
  FFavoritesTreeMenu = new TzefVirtualTreeMenu(FFavoritesPanel);
  FFavoritesTreeMenu->setObjectName(QStringLiteral("vtm_FAVORITES"));
  FFavoritesTreeMenu->SetRightClickSelect(true);
  FFavoritesTreeMenu->setAcceptDrops(true);
  FFavoritesTreeMenu->viewport()->setAcceptDrops(true);
  // The favourites take drops but start no drags; their order is changed by keys in FavoritesKey.
  FFavoritesTreeMenu->setDragDropMode(QAbstractItemView::DropOnly);
  FFavoritesTreeMenu->OnDragOver = [](QObject *source) { return qobject_cast<TzefVirtualTreeMenu *>(source) != nullptr; };
  FFavoritesTreeMenu->OnDragDrop = [this](QObject *source) {
    DropOnFavorites(qobject_cast<TzefVirtualTreeMenu *>(source));
  };
  FFavoritesTreeMenu->OnKeyDown = [this](QKeyEvent *e) { return FavoritesKey(e); };
  favLayout->addWidget(FFavoritesTreeMenu);

  FMenuNavBar = new TzefCustomNavbarMenu(FSplitter);
  // The favourites are index 0 and the bar index 1. The calls below and each later use of the
  // splitter's sizes rely on this order.
  FSplitter->addWidget(FFavoritesPanel);
  FSplitter->addWidget(FMenuNavBar);
  // Favourites of height 0 are what SplitterState reports as closed.
  FSplitter->setCollapsible(0, true);
  FSplitter->setCollapsible(1, false);
  FSplitter->setSizes({140, 360});
  UpdateFavoritesCaption();
}

TzefNavBarMenuControl::~TzefNavBarMenuControl()
{
  // Deleting an action takes it off the widgets it was added to, so this is done while the control
  // is still whole.
  FreeHotKeyActions();
}

QString TzefNavBarMenuControl::BuildMenuXML(const TNavbarMenuArray &AMenuArray, int AGroupIndex,
                                            int ADefaultFolderImageIndex, int ADefaultItemImageIndex)
{
  TzefMenuXml xml;
  xml.CreateRoot("navbarmenu");
  for (const TNavbarMenuDef &def : AMenuArray) {
    // Apart from -1, GroupIndex is a bit mask: 6 is included for AGroupIndex 2 (6 & 2 = 2) but not
    // for 1 (6 & 1 = 0). An entry with 0 is never included.
    const bool included = def.GroupIndex == -1 || int32_t(uint32_t(def.GroupIndex) & uint32_t(AGroupIndex)) > 0;
    if (!included)
      continue;
    // The parent is looked up for each entry, so a folder entry that stands before the entries
    // below it is found by their paths and reused.
    xmlNodePtr parent = FindOrCreateParent(xml, def.Group, ADefaultFolderImageIndex);
    xmlNodePtr e = TzefMenuXml::AppendElement(parent, def.IsGroup ? "group" : "item");
    if (!def.IsGroup)
      TzefMenuXml::SetAttribute(e, "action", def.Action);
    if (!def.Name.isEmpty())
      TzefMenuXml::SetAttribute(e, "name", def.Name);
    if (def.Bold)
      TzefMenuXml::SetAttribute(e, "bold", QStringLiteral("True"));
    // The definition counts from 1 and the XML from 0, so 5 is written as "4". With 0 or less the
    // default item image is used, for folder entries as well, and a negative default writes
    // nothing.
    if (def.ImageIndex > 0)
      TzefMenuXml::SetAttribute(e, "imageindex", QString::number(def.ImageIndex - 1));
    else if (ADefaultItemImageIndex >= 0)
      TzefMenuXml::SetAttribute(e, "imageindex", QString::number(ADefaultItemImageIndex));
  }
  return xml.NodeXml(xml.Root());
}

void TzefNavBarMenuControl::BuildMenu(const QString &AMenuLines, int APosition)
{
  // The bar copies these settings into the trees while it builds them, so they must be passed
  // before BuildMenu.
  FMenuNavBar->SetIncrementalSearch(FIncrementalSearch);
  FMenuNavBar->SetIncrementalSearchShow(FIncrementalSearchShow);
  FMenuNavBar->SetIncrementalSearchTimeOut(FIncrementalSearchTimeOut);
  FMenuNavBar->BuildMenu(AMenuLines, APosition);
  // Each build makes new trees, so the drag settings have to be applied again.
  PrepareTreesForDragging();
}

void TzefNavBarMenuControl::PrepareTreesForDragging()
{
  for (int i = 0; i < FMenuNavBar->TreeMenuCount(); ++i) {
    TzefVirtualTreeMenu *tree = FMenuNavBar->GetTreeMenu(i);
    if (!tree)
      continue;
    tree->setDragEnabled(true);
    tree->setDragDropMode(QAbstractItemView::DragOnly);
    // Nodes without an action can't be dragged, which keeps them out of the favourites.
    tree->OnDragAllowed = [](TzefMenuNode *node) { return node && node->Action; };
    tree->SetRightClickSelect(true);
  }
}

// Only records the hot key and raises if the shortcut is taken. The list owns the entry but not
// the control, and no action exists until the next RebuildHotKeyActions, which an outside caller
// gets from BeginUpdate and EndUpdate.
void TzefNavBarMenuControl::AddHotKey(TShortCut AShortCut, QWidget *AControl, const QString &AName)
{
  for (const auto &hk : FHotKeyList)
    if (hk->ShortCut == AShortCut)
      ZEF_RAISE(EzefVirtualTreeMenuException, QStringLiteral("Hotkey (%1) már létezik!").arg(ShortCutToText(AShortCut)));
  FHotKeyList.push_back(std::make_unique<TMenuHotKeyDef>(TMenuHotKeyDef{AShortCut, AControl, AName}));
}

void TzefNavBarMenuControl::AddNavbarGroupHotKey(TShortCut AShortCut, TzefNavBarGroup *AControl)
{
  if (!IsUpdating())
    FreeHotKeyActions();
  if (!AControl || !AControl->ShowControl)
    ZEF_RAISE(EzefVirtualTreeMenuException, QStringLiteral("Erre a groupra (%1) nem definiálható hotkey!")
                                                .arg(AControl ? AControl->objectName() : QString()));
  // The object name, such as "menu_0", is the key by which ActivateHotKey finds the entry again.
  AddHotKey(AShortCut, AControl->ControlPanel(), AControl->objectName());
  // "File" with the shortcut text "F2" becomes "File (F2)". This is the group's caption from now
  // on, so a later search by caption has to use the longer text.
  if (FShowShortCuts)
    AControl->SetCaption(QStringLiteral("%1 (%2)").arg(AControl->Caption(), ShortCutToText(AShortCut)));
  // During an update the rebuild is left to the last EndUpdate.
  if (!IsUpdating())
    RebuildHotKeyActions();
}

// Looks through the menu groups in bar order and uses the first whose caption matches, ignoring
// case; without a match nothing happens. The groups come from BuildMenu, so that has to run first.
void TzefNavBarMenuControl::AddNavbarGroupHotKey(TShortCut AShortCut, const QString &ANavbarGroupCaption)
{
  for (int i = 0; i < FMenuNavBar->GroupCount(); ++i) {
    TzefNavBarGroup *group = FMenuNavBar->Group(i);
    if (group && group->objectName().contains(QLatin1String("menu_")) &&
        group->Caption().compare(ANavbarGroupCaption, Qt::CaseInsensitive) == 0) {
      AddNavbarGroupHotKey(AShortCut, group);
      return;
    }
  }
}

void TzefNavBarMenuControl::RemoveHotKey(TShortCut AShortCut)
{
  // Existing actions are not touched here, so the caller has to rebuild them.
  std::erase_if(FHotKeyList, [&](const std::unique_ptr<TMenuHotKeyDef> &hk) { return hk->ShortCut == AShortCut; });
}

void TzefNavBarMenuControl::EndUpdate()
{
  // An EndUpdate without its BeginUpdate is ignored, so the count can't become negative.
  if (FUpdateCount <= 0)
    return;
  // Updates may be nested: after two BeginUpdate calls only the second EndUpdate rebuilds.
  if (--FUpdateCount == 0)
    RebuildHotKeyActions();
}

QList<QAction *> TzefNavBarMenuControl::HotKeyActions() const
{
  QList<QAction *> result;
  if (FHotKeysActionList)
    for (QObject *o : FHotKeysActionList->children())
      if (auto *a = qobject_cast<QAction *>(o))
        result.append(a);
  return result;
}

void TzefNavBarMenuControl::FreeHotKeyActions()
{
  FHotKeysActionList.reset(); // the actions leave this control with their parent
}

void TzefNavBarMenuControl::RebuildHotKeyActions()
{
  // The old actions go first; otherwise two actions in the window would share a shortcut, and Qt
  // runs neither when a shortcut is ambiguous.
  FreeHotKeyActions();
  FHotKeysActionList = std::make_unique<QObject>();
  for (const auto &hk : FHotKeyList) {
    auto *action = new QAction(FHotKeysActionList.get()); // owned by the action list
    action->setObjectName(hk->Name);
    action->setShortcut(ShortCutToKeySequence(hk->ShortCut));
    // The shortcut works wherever the focus is in the window, not only inside this control.
    action->setShortcutContext(Qt::WindowShortcut);
    const QString name = hk->Name;
    // The action keeps a copy of the name instead of a pointer to the entry, as the entry may be
    // removed while the action still exists.
    connect(action, &QAction::triggered, this, [this, name] { ActivateHotKey(name); });
    addAction(action);
  }
}

void TzefNavBarMenuControl::ActivateHotKey(const QString &AName)
{
  // Two shortcuts for one group share its name, and the first entry found serves both since they
  // lead to the same control.
  const auto it = std::find_if(FHotKeyList.begin(), FHotKeyList.end(),
                               [&](const std::unique_ptr<TMenuHotKeyDef> &hk) { return hk->Name == AName; });
  if (it == FHotKeyList.end() || !(*it)->Control)
    return;
  QWidget *control = (*it)->Control;
  // An inactive group's panel is hidden, and a hidden tree can't take the focus, so the group is
  // opened first. The favourites panel is a plain widget and skips this.
  if (auto *group = qobject_cast<TzefNavBarGroup *>(control))
    FMenuNavBar->SetActiveGroup(group);
  const QList<QWidget *> children = control->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
  if (children.isEmpty()) {
    if (control->focusPolicy() != Qt::NoFocus)
      control->setFocus();
    return;
  }
  // Searched by type, since the favourites panel also holds its header.
  TzefVirtualTreeMenu *tree = control->findChild<TzefVirtualTreeMenu *>();
  if (!tree) {
    if (control->focusPolicy() != Qt::NoFocus)
      control->setFocus();
    return;
  }
  if (tree->focusPolicy() == Qt::NoFocus)
    return;
  tree->setFocus();
  // An existing current item is kept and scrolled into view; otherwise the first top-level item is
  // chosen. An empty tree only gets the focus.
  if (QTreeWidgetItem *node = tree->currentItem()) {
    tree->scrollToItem(node);
    node->setSelected(true);
  } else if (tree->topLevelItemCount() > 0) {
    tree->setCurrentItem(tree->topLevelItem(0));
    tree->topLevelItem(0)->setSelected(true);
  }
}

int TzefNavBarMenuControl::CaptionsWidth() const
{
  // The header's caption keeps 10 pixels free at either side.
  const int header = FFavoritesHeader->fontMetrics().horizontalAdvance(FFavoritesHeader->Caption()) + 2 * 10;
  return std::max(header, FMenuNavBar->CaptionsWidth());
}

int TzefNavBarMenuControl::FavoritesHeight() const
{
  // While the control isn't visible the splitter's sizes are not used; the stored height stands in
  // for them.
  if (!isVisible())
    return FOpenedFavoritesHeight;
  return FSplitter->sizes().value(0);
}

void TzefNavBarMenuControl::SetFavoritesHeight(int AValue)
{
  FOpenedFavoritesHeight = AValue;
  // At least 100 is left for the bar: 140 in a height of 500 gives 140 and 360, in a height of 200
  // it gives 140 and 100, which QSplitter then fits to its real height.
  const int total = qMax(FSplitter->height(), AValue + 100);
  FSplitter->setSizes({AValue, total - AValue});
}

TzefSplitterState TzefNavBarMenuControl::SplitterState() const
{
  if (!isVisible())
    return FOpenedFavoritesHeight > 0 ? TzefSplitterState::ssOpened : TzefSplitterState::ssClosed;
  return FSplitter->sizes().value(0) > 0 ? TzefSplitterState::ssOpened : TzefSplitterState::ssClosed;
}

void TzefNavBarMenuControl::SetSplitterState(TzefSplitterState AValue)
{
  if (AValue == SplitterState())
    return;
  if (AValue == TzefSplitterState::ssClosed) {
    // The height is saved before the splitter is set to 0, so that opening can bring it back.
    FOpenedFavoritesHeight = FavoritesHeight() > 0 ? FavoritesHeight() : FOpenedFavoritesHeight;
    const int total = qMax(FSplitter->height(), 1);
    FSplitter->setSizes({0, total});
    // While hidden, the state is read from the stored height alone, so 0 is how "closed" is
    // recorded. The height itself is lost then, and the next opening uses 140.
    if (!isVisible())
      FOpenedFavoritesHeight = 0;
  } else {
    SetFavoritesHeight(FOpenedFavoritesHeight > 0 ? FOpenedFavoritesHeight : 140);
  }
}

void TzefNavBarMenuControl::SetFavoritesText(const QString &AValue)
{
  if (AValue == FFavoritesText)
    return;
  FFavoritesText = AValue;
  UpdateFavoritesCaption();
}

void TzefNavBarMenuControl::SetShowShortCuts(bool AValue)
{
  if (AValue == FShowShortCuts)
    return;
  FShowShortCuts = AValue;
  // Only the favourites header is redone; a group's caption gets its shortcut text at the moment
  // its hot key is added.
  UpdateFavoritesCaption();
}

void TzefNavBarMenuControl::SetFavoritesShortCut(TShortCut AValue)
{
  if (AValue == FFavoritesShortCut)
    return;
  FreeHotKeyActions();
  // The old entry is found by its shortcut, so it must be removed before the field is overwritten.
  // A shortcut of 0 means none and has no entry.
  if (FFavoritesShortCut != 0)
    RemoveHotKey(FFavoritesShortCut);
  FFavoritesShortCut = AValue;
  if (AValue != 0)
    AddHotKey(AValue, FFavoritesPanel, QStringLiteral("favorites"));
  RebuildHotKeyActions();
  UpdateFavoritesCaption();
}

void TzefNavBarMenuControl::UpdateFavoritesCaption()
{
  if (FShowShortCuts && FFavoritesShortCut != 0)
    FFavoritesHeader->SetCaption(QStringLiteral("%1 (%2)").arg(FFavoritesText, ShortCutToText(FFavoritesShortCut)));
  else
    FFavoritesHeader->SetCaption(FFavoritesText);
}

void TzefNavBarMenuControl::SetIncrementalSearch(bool AValue)
{
  if (AValue == FIncrementalSearch)
    return;
  FIncrementalSearch = AValue;
  FFavoritesTreeMenu->SetIncrementalSearch(AValue);
  // The favourites tree changes at once, while the bar only stores the value for the trees of its
  // next BuildMenu. The two setters below work the same way.
  FMenuNavBar->SetIncrementalSearch(AValue);
}

void TzefNavBarMenuControl::SetIncrementalSearchShow(TzefIncementalSearchShow AValue)
{
  if (AValue == FIncrementalSearchShow)
    return;
  FIncrementalSearchShow = AValue;
  FFavoritesTreeMenu->SetIncrementalSearchShow(AValue);
  FMenuNavBar->SetIncrementalSearchShow(AValue);
}

void TzefNavBarMenuControl::SetIncrementalSearchTimeOut(unsigned AValue)
{
  if (AValue == FIncrementalSearchTimeOut)
    return;
  FIncrementalSearchTimeOut = AValue;
  FFavoritesTreeMenu->SetIncrementalSearchTimeOut(AValue);
  FMenuNavBar->SetIncrementalSearchTimeOut(AValue);
}

void TzefNavBarMenuControl::SetFavoritesXML(const QString &AValue)
{
  FFavoritesTreeMenu->clear();
  FFavoritesTreeMenu->BuildMenu(AValue);
}

void TzefNavBarMenuControl::DropOnFavorites(TzefVirtualTreeMenu *ASource)
{
  // The dropped node is taken to be the source tree's focused one. A source that isn't a menu tree
  // arrives as null and is ignored.
  TzefMenuNode *node = ASource ? ASource->FocusedNode() : nullptr;
  if (!node)
    return;
  // An action already among the top-level favourites isn't added twice; entries inside favourite
  // folders are not compared.
  for (int i = 0; i < FFavoritesTreeMenu->topLevelItemCount(); ++i) {
    TzefMenuNode *fav = TzefVirtualTreeMenu::Node(FFavoritesTreeMenu->topLevelItem(i));
    if (fav && fav->Action == node->Action)
      return;
  }
  const TzefUpdatesLock lock(FFavoritesTreeMenu);
  // A new top-level entry is made from the node's values; the node itself stays in its own tree.
  FFavoritesTreeMenu->AddItem(nullptr, node->Caption, node->Action.data(), node->Bold, node->ImageIndex);
}

// Delete removes the current favourite, and Ctrl with Up or Down moves it among its siblings.
// Returns true if the key was handled here.
bool TzefNavBarMenuControl::FavoritesKey(QKeyEvent *AEvent)
{
  QTreeWidgetItem *node = FFavoritesTreeMenu->currentItem();
  if (!node)
    return false;
  QTreeWidgetItem *parent = node->parent();
  // These four helpers hide that Qt has separate calls for top-level items and for children of an
  // item.
  auto indexOf = [&] { return parent ? parent->indexOfChild(node) : FFavoritesTreeMenu->indexOfTopLevelItem(node); };
  auto count = [&] { return parent ? parent->childCount() : FFavoritesTreeMenu->topLevelItemCount(); };
  auto take = [&](int i) { return parent ? parent->takeChild(i) : FFavoritesTreeMenu->takeTopLevelItem(i); };
  auto insert = [&](int i, QTreeWidgetItem *n) {
    if (parent)
      parent->insertChild(i, n);
    else
      FFavoritesTreeMenu->insertTopLevelItem(i, n);
  };
  if (AEvent->key() == Qt::Key_Delete && AEvent->modifiers() == Qt::NoModifier) {
    // Taking an item out passes its ownership to the caller, so it must be deleted here.
    delete take(indexOf()); // with its children
    return true;
  }
  if (AEvent->modifiers() == Qt::ControlModifier && (AEvent->key() == Qt::Key_Up || AEvent->key() == Qt::Key_Down)) {
    const int i = indexOf();
    const int target = AEvent->key() == Qt::Key_Up ? i - 1 : i + 1;
    // At either end nothing moves, but the key still counts as handled.
    if (target < 0 || target >= count())
      return true;
    // The tree forgets the expanded state when an item is taken out, so it is saved here and
    // restored after the insertion.
    const bool expanded = node->isExpanded();
    QTreeWidgetItem *moved = take(i);
    // The target counts without the moved item: in A, B, C, moving A down has target 1, taking it
    // leaves B, C, and inserting at 1 gives B, A, C.
    insert(target, moved);
    moved->setExpanded(expanded);
    // Taking the item out makes another one current, so it is chosen again and a repeated key
    // press moves the same entry on.
    FFavoritesTreeMenu->setCurrentItem(moved);
    return true;
  }
  return false;
}

void TzefNavBarMenuControl::paintEvent(QPaintEvent *)
{
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
}

} // namespace zef
