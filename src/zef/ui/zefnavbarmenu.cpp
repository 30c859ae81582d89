/*
 * Keeps a vertical bar of groups, each a header button with a panel under it; FGroups holds their
 * order and FActive the one group whose panel is shown. Adding, moving, deleting or activating a
 * group ends in Relayout, which refills the layout from these two fields. BuildMenu replaces the
 * groups whose object name contains "menu_" by one group and tree for each child element of
 * "navbarmenu", and MenuXML writes those trees back in that form. The bar's options and search
 * settings are copied into the trees during BuildMenu, so they have to be set before it.
 */
#include "zefnavbarmenu.h"

#include "zef/ui/zefmenuxml.h"
#include "zef/ui/zefupdateslock.h"

#include <QFontMetrics>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace zef {

void TzefNavbarMenuOptions::SetImageList(TzefImageList *AValue)
{
  if (AValue == FImageList)
    return;
  FImageList = AValue;
  // Called after the field is set, so the handler already reads the new list through ImageList().
  if (OnImageListChanged)
    OnImageListChanged(Owner());
}

// ---------------------------------------------------------------------------------------
TzefNavBarGroup::TzefNavBarGroup(TzefCustomNavbarMenu *ANavBar, const QString &AName) : QWidget(ANavBar)
{
  setObjectName(AName);
  auto *layout = new QVBoxLayout(this); // owned by the panel
  layout->setContentsMargins(0, 0, 0, 0);
}

// The button is made by the bar's AddGroup; until then the caption reads as empty and SetCaption
// has no effect.
QString TzefNavBarGroup::Caption() const { return FButton ? FButton->text() : QString(); }

void TzefNavBarGroup::SetCaption(const QString &AValue)
{
  if (FButton)
    FButton->setText(AValue);
}

// ---------------------------------------------------------------------------------------
// A bar of group headers; the active group's panel fills the room below its header.
TzefCustomNavbarMenu::TzefCustomNavbarMenu(QWidget *AOwner)
    : QWidget(AOwner), FMenuOptions(new TzefNavbarMenuOptions(this))
{
  FLayout = new QVBoxLayout(this); // owned by the bar
  FLayout->setContentsMargins(0, 0, 0, 0);
  FLayout->setSpacing(1);
}

// Gives null for an index out of range, since QList::value then returns a default value.
TzefNavBarGroup *TzefCustomNavbarMenu::Group(int AIndex) const { return FGroups.value(AIndex); }

int TzefCustomNavbarMenu::GroupIndex(const TzefNavBarGroup *AGroup) const
{
  // The cast only matches the list's element type. Null or another bar's group gives -1, which the
  // other methods take as "nothing to do".
  return int(FGroups.indexOf(const_cast<TzefNavBarGroup *>(AGroup)));
}

TzefNavBarGroup *TzefCustomNavbarMenu::AddGroup(const QString &AName, const QString &ACaption)
{
  auto *group = new TzefNavBarGroup(this, AName); // owned by the bar
  group->FButton = new QToolButton(this);
  group->FButton->setText(ACaption);
  group->FButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
  group->FButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The connection ends with the button, and DeleteGroup deletes the button before the group, so a
  // click can't reach a deleted group.
  connect(group->FButton, &QToolButton::clicked, this, [this, group] { SetActiveGroup(group); });
  FGroups.append(group);
  // The first group becomes active without OnActiveGroupChanged being called.
  if (!FActive)
    FActive = group;
  Relayout();
  return group;
}

void TzefCustomNavbarMenu::Relayout()
{
  // takeAt hands the item over to the caller, so it must be deleted here; the buttons and panels
  // stay children of the bar and are added again below.
  while (FLayout->count() > 0)
    delete FLayout->takeAt(0); // the layout items only, not the widgets
  for (TzefNavBarGroup *g : FGroups) {
    FLayout->addWidget(g->FButton);
    FLayout->addWidget(g, g == FActive ? 1 : 0);
    g->setVisible(g == FActive);
  }
  // FActive is null only while the bar has no groups.
  if (!FActive)
    FLayout->addStretch(1);
}

void TzefCustomNavbarMenu::MoveGroup(TzefNavBarGroup *AGroup, int APosition)
{
  const int from = GroupIndex(AGroup);
  if (from < 0)
    return;
  FGroups.removeAt(from);
  // The size is read after the removal, so the position counts among the other groups: with four
  // groups, position 9 is cut to 3, which is the end.
  FGroups.insert(qBound(0, APosition, int(FGroups.size())), AGroup);
  Relayout();
}

void TzefCustomNavbarMenu::DeleteGroup(TzefNavBarGroup *AGroup)
{
  const int i = GroupIndex(AGroup);
  if (i < 0)
    return;
  FGroups.removeAt(i);
  const bool wasActive = FActive == AGroup;
  // The first remaining group takes over, or none if the list is now empty.
  if (wasActive)
    FActive = FGroups.value(0);
  // The button is a child of the bar, not of the group, so deleting the group alone would leave it
  // behind.
  delete AGroup->FButton;
  delete AGroup; // with its tree
  Relayout();
  if (wasActive && OnActiveGroupChanged)
    OnActiveGroupChanged(this);
}

namespace {

// The width a tree needs to show every entry whole, folders expanded or not: indentation
// per level, the branch sign, the icon and the text in the entry's own (bold) font.
int EntriesWidth(const TzefVirtualTreeMenu *ATree)
{
  QFont bold = ATree->font();
  bold.setBold(true);
  const QFontMetrics plain(ATree->font()), strong(bold);
  const int icon = ATree->iconSize().width();
  int width = 0;
  std::function<void(const QTreeWidgetItem *, int)> walk = [&](const QTreeWidgetItem *AItem, int ADepth) {
    // An item of another type is measured by its own column text, in the plain font and without an
    // icon.
    const auto *node = dynamic_cast<const TzefMenuNode *>(AItem);
    const QString text = node ? node->ShownText() : AItem->text(0);
    const int textWidth = (node && node->Bold ? strong : plain).horizontalAdvance(text);
    const bool hasIcon = node && node->ImageIndex >= 0 && icon > 0;
    // With an indentation of 20, an icon of 16 and a text of 100, an entry one level down needs 20
    // * 2 + (16 + 4) + 100 + 12 = 172.
    width = std::max(width, ATree->indentation() * (ADepth + 1) + (hasIcon ? icon + 4 : 0) + textWidth + 12);
    for (int i = 0; i < AItem->childCount(); ++i)
      walk(AItem->child(i), ADepth + 1);
  };
  for (int i = 0; i < ATree->topLevelItemCount(); ++i)
    walk(ATree->topLevelItem(i), 0);
  // The scroll bar's width is counted whether or not it is showing.
  return width + 2 * ATree->frameWidth() + ATree->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

} // namespace

int TzefCustomNavbarMenu::CaptionsWidth() const
{
  int width = 0;
  for (const TzefNavBarGroup *g : FGroups)
    width = std::max(width, g->FButton->sizeHint().width());
  // Entries too, within reason: a very long one may still be shortened.
  constexpr int EntriesWidthCap = 400;
  // The cap holds for each tree but not for the captions: a tree that needs 550 counts as 400,
  // while a caption of 450 counts in full.
  for (int i = 0; i < TreeMenuCount(); ++i)
    if (const TzefVirtualTreeMenu *tree = GetTreeMenu(i))
      width = std::max(width, std::min(EntriesWidthCap, EntriesWidth(tree)));
  const QMargins m = FLayout->contentsMargins();
  return width + m.left() + m.right();
}

TzefNavBarGroup *TzefCustomNavbarMenu::ActiveGroup() const { return FActive; }

void TzefCustomNavbarMenu::SetActiveGroup(TzefNavBarGroup *AGroup)
{
  // Null is never in the list, so the active group can't be cleared this way.
  if (GroupIndex(AGroup) < 0 || AGroup == FActive)
    return;
  FActive = AGroup;
  Relayout();
  if (OnActiveGroupChanged)
    OnActiveGroupChanged(this);
}

bool TzefCustomNavbarMenu::IsMenuGroup(const TzefNavBarGroup *AGroup)
{
  // The text may stand anywhere in the name, so a host's group named like this is also replaced by
  // BuildMenu.
  return AGroup && AGroup->objectName().contains(QLatin1String("menu_"));
}

QList<TzefNavBarGroup *> TzefCustomNavbarMenu::MenuGroups() const
{
  QList<TzefNavBarGroup *> result;
  for (int i = 0; i < GroupCount(); ++i)
    if (IsMenuGroup(Group(i)))
      result.append(Group(i));
  return result;
}

void TzefCustomNavbarMenu::BuildMenu(const QString &AMenuLines, int APosition)
{
  const TzefUpdatesLock lock(this);

  // MenuGroups returns a list of its own, so DeleteGroup may change FGroups during the loop. The
  // old groups are gone even if the new definition then fails to load.
  for (TzefNavBarGroup *group : MenuGroups())
    DeleteGroup(group);
  TzefMenuXml xml;
  if (!xml.Load(AMenuLines))
    ZEF_RAISE(EzefVirtualTreeMenuException, QStringLiteral("Error loading menu definition!"));
  xmlNodePtr menu = TzefMenuXml::FindFirst(xml.Root(), "navbarmenu");
  if (!menu)
    return;
  int i = 0;
  for (xmlNodePtr e = TzefMenuXml::FirstElementChild(menu); e; e = TzefMenuXml::NextElement(e), ++i) {
    TzefNavBarGroup *group = AddGroup(QStringLiteral("menu_%1").arg(i), TzefMenuXml::Attribute(e, "name"));
    // AddGroup appends, so the group is moved from the end to its place: with APosition 2, the
    // third element (i = 2) lands at 4.
    MoveGroup(group, APosition + i);
    group->UseControl = true;
    group->ShowControl = true;
    auto *tree = new TzefVirtualTreeMenu(group); // owned by the group's panel
    tree->MenuOptions()->SetActionList(FMenuOptions->ActionList());
    tree->MenuOptions()->SetExecuteOption(FMenuOptions->ExecuteOption());
    tree->SetImages(FMenuOptions->ImageList());
    group->layout()->addWidget(tree);
    tree->DoLoaded();
    tree->show();
    // Only the first child element is passed on, as text that the tree parses itself; a group
    // without one keeps an empty tree.
    if (xmlNodePtr items = TzefMenuXml::FirstElementChild(e))
      tree->BuildMenu(xml.NodeXml(items));
    tree->SetIncrementalSearch(FIncrementalSearch);
    tree->SetIncrementalSearchShow(FIncrementalSearchShow);
    tree->SetIncrementalSearchTimeOut(FIncrementalSearchTimeOut);
  }
}

TzefVirtualTreeMenu *TzefCustomNavbarMenu::GetTreeMenu(int AIndex) const
{
  // The index counts menu groups only, so it differs from Group's index when the host's groups
  // stand among them.
  const QList<TzefNavBarGroup *> groups = MenuGroups();
  if (AIndex < 0 || AIndex >= groups.size())
    return nullptr;
  // The tree is the first child control of the group's panel.
  for (QObject *child : groups.at(AIndex)->children())
    if (auto *w = qobject_cast<QWidget *>(child))
      return qobject_cast<TzefVirtualTreeMenu *>(w);
  return nullptr;
}

// Counts groups, not trees, so GetTreeMenu may still return null for an index in this range.
int TzefCustomNavbarMenu::TreeMenuCount() const { return int(MenuGroups().size()); }

QString TzefCustomNavbarMenu::MenuXML() const
{
  TzefMenuXml xml;
  xmlNodePtr root = xml.CreateRoot("navbarmenu");
  const QList<TzefNavBarGroup *> groups = MenuGroups();
  for (int i = 0; i < groups.size(); ++i) {
    xmlNodePtr g = TzefMenuXml::AppendElement(root, "navbargroup");
    TzefMenuXml::SetAttribute(g, "name", groups.at(i)->Caption());
    // GetTreeMenu numbers the same MenuGroups list, so i means the same group in both.
    TzefVirtualTreeMenu *tree = GetTreeMenu(i);
    const QString items = tree ? tree->MenuXML() : QString();
    if (items.isEmpty())
      continue; // an empty tree contributes no "items" element
    // The tree delivers text, which is parsed in a document of its own before its root is copied
    // under the group.
    TzefMenuXml part;
    if (part.Load(items))
      xml.AppendCopy(g, part.Root());
  }
  return xml.NodeXml(root);
}

} // namespace zef
