#pragma once

// A tab host, its splitter and a main window with the menu's actions made here (named as
// the menu tables name them, captioned by their names unless a test says otherwise).

#include "shell/mainmenudef.h"
#include "shell/mainmenus.h"

#include "zef/ui/zefui_frm_basemultihost.h"
#include "zef/ui/zefuimodules.h"
#include "zef/ui/zefuirightscontroller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace orvena::test {

// Runs the event loop (deferred deletes included) until the condition holds; false when
// it still does not after the time-out.
inline bool WaitFor(const std::function<bool()> &ACondition, int ATimeoutMs = 5000)
{
  QElapsedTimer clock;
  clock.start();
  while (!ACondition()) {
    if (clock.elapsed() > ATimeoutMs)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

class MainMenusFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FRegistered = zef::zefuiModules().Count();
    zef::ZefuiDefaultParameterDir = FDir.path() + u'/';
    Window = std::make_unique<QWidget>();
    Window->resize(1000, 700);
    Splitter = new QSplitter(Window.get());
    Host = zef::ZefuiCreateForm<zef::Tzefui_frm_BASEMULTIHOST>();
    Props = Host->HostProperties();
    Props->Options.Include(zef::TzefuiOption::doEnableZoomControl);
    Tabs = new QTabWidget(Host.get());
    Props->SetDockControl(Tabs);
    QStringList names;
    for (const zef::TNavbarMenuDef &def : MainMenuDefinition())
      names << def.Action;
    names << QuickMenuExtraActions();
    names << QStringLiteral("a_HLP_LeftboxMenu") << QStringLiteral("a_HLP_SearchMenu") << QStringLiteral("a_SYS_ZOOMIN")
          << QStringLiteral("a_SYS_ZOOMOUT") << QStringLiteral("a_SYS_ZOOM100") << QStringLiteral("a_SYS_FULLSCREEN")
          << QStringLiteral("a_SYS_OPTIONS");
    for (const QString &name : names)
      if (!Actions.count(name)) {
        auto *a = new QAction(name, &FActionOwner); // owned by the fixture's object
        a->setObjectName(name);
        Actions[name] = a;
      }
    Actions[QStringLiteral("a_SYS_ZOOMIN")]->setText(QStringLiteral("Nagyítás"));
    Actions[QStringLiteral("a_SYS_ZOOMOUT")]->setText(QStringLiteral("Kicsinyítés"));
    Actions[QStringLiteral("a_SYS_ZOOM100")]->setText(QStringLiteral("Méret 100%"));
  }
  void TearDown() override
  {
    Menus.reset();
    Window.reset();
    Host.reset();
    zef::zefuiModules().TruncateTo(FRegistered);
  }
  // The menus over the fixture's actions; names in Missing are not found.
  TMainMenus &MakeMenus(bool ABuild = true)
  {
    Menus = std::make_unique<TMainMenus>(
        *Props,
        [this](const QString &AName) -> QAction * {
          if (Missing.count(AName))
            return nullptr;
          auto it = Actions.find(AName);
          return it == Actions.end() ? nullptr : it->second;
        },
        Window.get(), Splitter);
    if (ABuild)
      Menus->Build();
    return *Menus;
  }
  QAction *Action(const char *AName) const { return Actions.at(QString::fromLatin1(AName)); }
  void SetCaption(const char *AName, const QString &ACaption) { Action(AName)->setText(ACaption); }

  // The side bar's menu tree of a navigation-bar caption.
  zef::TzefVirtualTreeMenu *Tree(const QString &ACaption) const
  {
    zef::TzefCustomNavbarMenu *bar = Menus->SideBar()->MenuNavBar();
    int menuIndex = 0;
    for (int i = 0; i < bar->GroupCount(); ++i) {
      zef::TzefNavBarGroup *g = bar->Group(i);
      if (!g->objectName().contains(QLatin1String("menu_")))
        continue;
      if (g->Caption() == ACaption)
        return bar->GetTreeMenu(menuIndex);
      ++menuIndex;
    }
    return nullptr;
  }
  // The node of a folder path below a tree ("ADMINISZTRÁCIÓ" or "ADATSZOLGÁLTATÁS\ANYK").
  static QTreeWidgetItem *Folder(zef::TzefVirtualTreeMenu *ATree, const QString &APath)
  {
    QTreeWidgetItem *current = nullptr;
    for (const QString &part : APath.split(u'\\')) {
      QTreeWidgetItem *found = nullptr;
      const int n = current ? current->childCount() : ATree->topLevelItemCount();
      for (int i = 0; i < n && !found; ++i) {
        QTreeWidgetItem *c = current ? current->child(i) : ATree->topLevelItem(i);
        if (auto *node = zef::TzefVirtualTreeMenu::Node(c); node && !node->Action && node->Caption == part)
          found = c;
      }
      if (!found)
        return nullptr;
      current = found;
    }
    return current;
  }
  // The shown texts of the commands directly below a node (the tree's top for null).
  static QStringList Commands(zef::TzefVirtualTreeMenu *ATree, QTreeWidgetItem *AParent)
  {
    QStringList result;
    const int n = AParent ? AParent->childCount() : ATree->topLevelItemCount();
    for (int i = 0; i < n; ++i) {
      auto *node = zef::TzefVirtualTreeMenu::Node(AParent ? AParent->child(i) : ATree->topLevelItem(i));
      if (node && node->childCount() == 0 && (node->Action || node->Caption.isEmpty()))
        result << node->ShownText();
    }
    return result;
  }

  std::unique_ptr<QWidget> Window;
  QSplitter *Splitter = nullptr;
  std::unique_ptr<zef::Tzefui_frm_BASEMULTIHOST> Host;
  zef::TzefuiMultiHostPropertites *Props = nullptr;
  QTabWidget *Tabs = nullptr;
  std::map<QString, QAction *> Actions;
  std::set<QString> Missing;
  std::unique_ptr<TMainMenus> Menus;

private:
  int FRegistered = 0;
  QTemporaryDir FDir;
  QObject FActionOwner;
};

} // namespace orvena::test
