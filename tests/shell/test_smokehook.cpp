// The smoke run's guide: the registered modules' menu places, and screen points that land
// on the entry they name, so that real clicks there reach the module.
#include "test_frm_main_fixture.h"

#include "shell/quickmenubox.h"
#include "shell/smokehook.h"
#include "zef/ui/zefnavbarmenu.h"
#include "zef/ui/zefnavbarmenucontrol.h"
#include "zef/ui/zefvirtualtreemenu.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

struct TLocated
{
  QString Verb;
  QPoint At;
  bool Last = false;
};

TLocated Parse(const QString &AAnswer)
{
  const QStringList parts = AAnswer.split(QLatin1Char(' '));
  if (parts.size() != 4)
    return {AAnswer, {}, false};
  return {parts.at(0), QPoint(parts.at(1).toInt(), parts.at(2).toInt()), parts.at(3) == QStringLiteral("1")};
}

class Shell_SmokeHook : public mainwintest::MainWindowFixture
{
protected:
  void ShowMain()
  {
    CreateMain();
    Main->resize(1000, 700);
    Main->show();
    QCoreApplication::removePostedEvents(Main.get(), TMainMessageEvent::TypeOf(TMainMessage::StartUp));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main.get()));
  }
  QString Ask(const QString &ARequest) { return TSmokeHook::Answer(*Main, ARequest); }
};

} // namespace

TEST_F(Shell_SmokeHook, TheSideBarPointsLeadThroughTheFolderToTheModule)
{
  Connect();
  zef::zefuiModules().RegisterModule<mainwintest::TStandInModule>(QStringLiteral("a_ADM_PARTNER"), -7000,
                                                                   QStringLiteral("Tfrm_PARTNEREK"));
  ShowMain();
  // A module whose action no menu carries.
  Register<mainwintest::TStandInLedger>(QStringLiteral("a_SYS_NOMENU_TEST"), QStringLiteral("Tfrm_NOMENU"));
  const QString caption = Main->Host().GetAction(QStringLiteral("a_ADM_PARTNER"))->text();
  const QString path = QStringLiteral("Számla és készlet\\ADMINISZTRÁCIÓ\\") + caption;

  const QStringList modules = Ask(QStringLiteral("modules")).split(QLatin1Char('\n'));
  EXPECT_TRUE(modules.contains(QStringLiteral("a_ADM_PARTNER\t%1\tsidebar\t%2").arg(caption, path)));
  // The quick menu is hidden unless the window settings show it: no place there.
  EXPECT_FALSE(modules.contains(QStringLiteral("a_ADM_PARTNER\t%1\tquickmenu\t%1").arg(caption)));
  EXPECT_TRUE(modules.contains(QStringLiteral("a_SYS_NOMENU_TEST\ta_SYS_NOMENU_TEST\tnone\t")));
  EXPECT_TRUE(Ask(QStringLiteral("groups")).split(QLatin1Char('\n')).contains(QStringLiteral("Főkönyv")));

  // Another group first: the way starts at the group's header.
  zef::TzefCustomNavbarMenu *bar = Main->nbc_MAIN->MenuNavBar();
  zef::TzefNavBarGroup *target = nullptr;
  for (int i = 0; i < bar->GroupCount(); ++i)
    if (bar->Group(i)->Caption() == QStringLiteral("Számla és készlet"))
      target = bar->Group(i);
  ASSERT_NE(target, nullptr);
  for (int i = 0; i < bar->GroupCount(); ++i)
    if (bar->Group(i) != target)
      bar->SetActiveGroup(bar->Group(i));
  QApplication::processEvents();

  TLocated step = Parse(Ask(QStringLiteral("locate sidebar ") + path));
  ASSERT_EQ(step.Verb, QStringLiteral("click"));
  EXPECT_FALSE(step.Last);
  QToolButton *header = target->HeaderButton();
  ASSERT_TRUE(header->rect().contains(header->mapFromGlobal(step.At)));
  QTest::mouseClick(header, Qt::LeftButton, {}, header->mapFromGlobal(step.At));
  EXPECT_EQ(bar->ActiveGroup(), target);
  QApplication::processEvents();

  zef::TzefVirtualTreeMenu *tree = target->findChild<zef::TzefVirtualTreeMenu *>();
  ASSERT_NE(tree, nullptr);
  step = Parse(Ask(QStringLiteral("locate sidebar ") + path));
  ASSERT_EQ(step.Verb, QStringLiteral("click"));
  EXPECT_FALSE(step.Last);
  QPoint local = tree->viewport()->mapFromGlobal(step.At);
  QTreeWidgetItem *folder = tree->itemAt(local);
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(zef::TzefVirtualTreeMenu::Node(folder)->ShownText(), QStringLiteral("ADMINISZTRÁCIÓ"));
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, local);
  EXPECT_TRUE(folder->isExpanded());

  step = Parse(Ask(QStringLiteral("locate sidebar ") + path));
  ASSERT_EQ(step.Verb, QStringLiteral("click"));
  EXPECT_TRUE(step.Last);
  local = tree->viewport()->mapFromGlobal(step.At);
  ASSERT_NE(tree->itemAt(local), nullptr);
  EXPECT_EQ(zef::TzefVirtualTreeMenu::Node(tree->itemAt(local))->ShownText(), caption);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, local);
  ASSERT_TRUE(mainwintest::waitFor([&] { return Main->pc_DOCK->count() == 1; }, 5000));
  EXPECT_TRUE(Ask(QStringLiteral("state")).split(QLatin1Char('\n')).contains(QStringLiteral("module Helyettes modul")));

  // Shown, the quick menu is one more place, reached by typing into its box.
  Main->pnl_SEARCHMENU->setVisible(true);
  QApplication::processEvents();
  EXPECT_TRUE(Ask(QStringLiteral("modules"))
                .split(QLatin1Char('\n'))
                .contains(QStringLiteral("a_ADM_PARTNER\t%1\tquickmenu\t%1").arg(caption)));
  step = Parse(Ask(QStringLiteral("locate quickmenu ") + caption));
  ASSERT_EQ(step.Verb, QStringLiteral("type"));
  QWidget *box = Main->findChild<TQuickMenuBox *>();
  EXPECT_TRUE(box->rect().contains(box->mapFromGlobal(step.At)));

  for (const char *wrong : {"locate sidebar Nincs ilyen csoport\\X", "locate sidebar Számla és készlet\\NINCS",
                            "locate quickmenu Nincs ilyen menüpont", "locate menubar Rendszer", "locate valami x",
                            "mindegy"})
    EXPECT_TRUE(Ask(QString::fromUtf8(wrong)).startsWith(QStringLiteral("error "))) << wrong;
}

TEST_F(Shell_SmokeHook, AMenuBarEntryIsReachedThroughItsOpenMenu)
{
  ShowMain();
  // An entry of the "Rendszer" menu, in a sub-menu.
  QMenu *sub = Main->bsm_RENDSZER->addMenu(QStringLiteral("&Karbantartás"));
  QAction *entry = sub->addAction(QStringLiteral("Adatbázis &mentése"));
  const QString path = QStringLiteral("Rendszer\\Karbantartás\\Adatbázis mentése");

  TLocated step = Parse(Ask(QStringLiteral("locate menubar ") + path));
  ASSERT_EQ(step.Verb, QStringLiteral("click"));
  QMenuBar *menuBar = Main->tb_SYSTEMMENU;
  ASSERT_EQ(menuBar->actionAt(menuBar->mapFromGlobal(step.At)), Main->bsm_RENDSZER->menuAction());
  Main->bsm_RENDSZER->popup(menuBar->mapToGlobal(menuBar->actionGeometry(Main->bsm_RENDSZER->menuAction()).bottomLeft()));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Main->bsm_RENDSZER));

  step = Parse(Ask(QStringLiteral("locate menubar ") + path));
  ASSERT_EQ(step.Verb, QStringLiteral("click"));
  EXPECT_FALSE(step.Last);
  EXPECT_EQ(Main->bsm_RENDSZER->actionAt(Main->bsm_RENDSZER->mapFromGlobal(step.At)), sub->menuAction());
  sub->popup(Main->bsm_RENDSZER->mapToGlobal(Main->bsm_RENDSZER->actionGeometry(sub->menuAction()).topRight()));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sub));

  step = Parse(Ask(QStringLiteral("locate menubar ") + path));
  ASSERT_EQ(step.Verb, QStringLiteral("click"));
  EXPECT_TRUE(step.Last);
  EXPECT_EQ(sub->actionAt(sub->mapFromGlobal(step.At)), entry);

  entry->setEnabled(false);
  EXPECT_TRUE(Ask(QStringLiteral("locate menubar ") + path).startsWith(QStringLiteral("error ")));
  sub->hide();
  Main->bsm_RENDSZER->hide();
}
