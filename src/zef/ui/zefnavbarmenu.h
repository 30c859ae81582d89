#pragma once

#include "zef/ui/zefvirtualtreemenu.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace zef {

// Menu options of a navigation bar: adds the image list of every menu tree.
class TzefNavbarMenuOptions : public TZefMenuOptions
{
  Q_OBJECT
public:
  using TZefMenuOptions::TZefMenuOptions;
  TzefImageList *ImageList() const { return FImageList; }
  void SetImageList(TzefImageList *AValue);
  TzefNotifyEvent OnImageListChanged;

private:
  QPointer<TzefImageList> FImageList;
};

class TzefCustomNavbarMenu;

// One group of the navigation bar. The widget itself is the group's control panel; its
// object name is the group's component name.
class TzefNavBarGroup : public QWidget
{
  Q_OBJECT
public:
  TzefNavBarGroup(TzefCustomNavbarMenu *ANavBar, const QString &AName);
  QString Caption() const;
  void SetCaption(const QString &AValue);
  // The group shows a control of its own (its panel) rather than a list of links.
  bool ShowControl = false;
  bool UseControl = false;
  QWidget *ControlPanel() { return this; }
  QToolButton *HeaderButton() const { return FButton; }

private:
  friend class TzefCustomNavbarMenu;
  QToolButton *FButton = nullptr; // owned by the navigation bar
};

// The side bar's navigation bar: menu groups built from the "navbarmenu" XML, each with one
// tree menu, beside groups the host adds itself.
class TzefCustomNavbarMenu : public QWidget
{
  Q_OBJECT
public:
  explicit TzefCustomNavbarMenu(QWidget *AOwner = nullptr);

  // Groups of every kind, in their order.
  int GroupCount() const { return int(FGroups.size()); }
  TzefNavBarGroup *Group(int AIndex) const;
  int GroupIndex(const TzefNavBarGroup *AGroup) const;
  // A group of the host's own, at the end.
  TzefNavBarGroup *AddGroup(const QString &AName, const QString &ACaption);
  void MoveGroup(TzefNavBarGroup *AGroup, int APosition);
  void DeleteGroup(TzefNavBarGroup *AGroup);
  // The width in which every group's caption shows whole on its header button and every
  // tree entry whole in its tree (entries only up to a sensible width).
  int CaptionsWidth() const;
  TzefNavBarGroup *ActiveGroup() const;
  void SetActiveGroup(TzefNavBarGroup *AGroup);
  // Told after another group became the active one (by a click, a hot key or code).
  TzefNotifyEvent OnActiveGroupChanged;

  void BuildMenu(const QString &AMenuLines, int APosition);
  TzefVirtualTreeMenu *GetTreeMenu(int AIndex) const;
  QString MenuXML() const;
  int TreeMenuCount() const;

  TzefNavbarMenuOptions *MenuOptions() const { return FMenuOptions; }
  bool IncrementalSearch() const { return FIncrementalSearch; }
  void SetIncrementalSearch(bool AValue) { FIncrementalSearch = AValue; }
  TzefIncementalSearchShow IncrementalSearchShow() const { return FIncrementalSearchShow; }
  void SetIncrementalSearchShow(TzefIncementalSearchShow AValue) { FIncrementalSearchShow = AValue; }
  unsigned IncrementalSearchTimeOut() const { return FIncrementalSearchTimeOut; }
  void SetIncrementalSearchTimeOut(unsigned AValue) { FIncrementalSearchTimeOut = AValue; }
  // The painter style and view number of the bar; kept for the stored settings.
  int ViewStyle = 0;
  int View = 0;

private:
  static bool IsMenuGroup(const TzefNavBarGroup *AGroup);
  void Relayout();

  QList<TzefNavBarGroup *> FGroups;
  TzefNavBarGroup *FActive = nullptr;
  QVBoxLayout *FLayout;
  QList<TzefNavBarGroup *> MenuGroups() const;

  TzefNavbarMenuOptions *FMenuOptions;
  bool FIncrementalSearch = false;
  unsigned FIncrementalSearchTimeOut = 1000;
  TzefIncementalSearchShow FIncrementalSearchShow = TzefIncementalSearchShow::issNone;
};

} // namespace zef
