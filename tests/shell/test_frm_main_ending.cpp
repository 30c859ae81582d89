// How a run of the program ends: at the login, through the close, after a signal, and
// what the main window's keys and menu bar leave open.
#include "test_frm_main_fixture.h"

#include "shell/frm_options.h"
#include "shell/mainactions.h"
#include "shell/mainmenus.h"
#include "shell/programentry.h"
#include "shell/quickmenubox.h"
#include "zef/ui/zefnavbarmenucontrol.h"

#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>

#include <set>

using mainwintest::waitFor;
using orvena::test::onModal;
using shelltest::answerMessage;

namespace {

// Differs from the 0 the login test expects, so a loop that hangs shows up as a wrong result and
// not as a test run that never ends.
constexpr int kLoopGaveUp = 99;

// Adds to the shared main window fixture the pieces these tests have in common. Main, Modules,
// Config and Admin come from the base. A test that needs a second window inside one run must reset
// Main and close the database before it creates the next one.
class MainWin_Ending : public mainwintest::MainWindowFixture
{
protected:
  // Runs the program's event loop as the entry does; a loop that does not end by itself
  // within the time gives kLoopGaveUp (a question nobody answers blocks it).
  int RunLoop(int ATimeoutMs = 20000)
  {
    // The timer is a local, so it stops when this method returns and can't end a later loop. It
    // starts before exec() but can only fire once events are being handled.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(kLoopGaveUp); });
    guard.start(ATimeoutMs);
    return QApplication::exec();
  }

  // The statement has to name its result N, as in "select count(*) as N". It runs through Admin
  // and not through the program's data module, so it still answers after the program has closed
  // its own connection.
  int Rows(const QString &ASQL) { return Admin->ExecSQLResult(ASQL, {QStringLiteral("N")}).AsInteger(); }

  // Logged in with the firm and the login row written, the window on the screen.
  void Working()
  {
    Connect();
    CreateMain();
    ASSERT_TRUE(Main->FirmChange());
    Main->WriteLoginLog(true);
    // Nothing may process events between this call and the removal below, or the start-up message
    // would already have been delivered.
    Main->show();
    // Logged in already: the start-up that the first show posts is not wanted here.
    QCoreApplication::removePostedEvents(Main.get(), TMainMessageEvent::TypeOf(TMainMessage::StartUp));
  }

  // Every action the main window's menus show: the menu bar, the side-bar trees and the
  // quick menu.
  std::set<QString> ActionsInMenus() const
  {
    // A set, so an action that stands both in a menu and in the quick menu is held once.
    std::set<QString> names;
    for (QMenu *menu : {Main->bsm_RENDSZER, Main->bsm_SEGIT})
      for (QAction *a : menu->actions())
        names.insert(a->objectName());
    TQuickMenuBox *quick = Main->Menus()->QuickMenu();
    // ItemAction can give null for an entry; such entries are skipped.
    for (int i = 0; i < quick->count(); ++i)
      if (QAction *a = quick->ItemAction(i))
        names.insert(a->objectName());
    return names;
  }
};

} // namespace

// Each way gets a fresh window and a real event loop. Showing the window posts the start-up, the
// loop delivers it, and the login dialog that follows is driven by the handler set beforehand.
TEST_F(MainWin_Ending, LeavingAtTheLoginEndsTheLoopWithTheNormalCodeAskingNothing)
{
  enum class Way { Cancel, ThirdFailure, NoToTheConnectionQuestion, CancelledProfileEditor };
  const Way ways[] = {Way::Cancel, Way::ThirdFailure, Way::NoToTheConnectionQuestion, Way::CancelledProfileEditor};
  for (const Way way : ways) {
    SCOPED_TRACE(int(way));
    // The real end of the program; the close's questions would come if it went that way.
    MainWindowHooks().Terminate = &EndEventLoops;
    // The hooks are made ready for a backup on purpose: a run that wrongly went through the close
    // would then ask its questions or raise this counter. The pre-increment also makes the hook
    // report success.
    int backups = 0;
    MainWindowHooks().CanBackup = [] { return true; };
    MainWindowHooks().Backup = [&](TMainBackupOperation &, bool) { return ++backups > 0; };
    TAppconfig::Instance().BackupQuestionOnExit = true;
    // Two of the ways need a connection that fails, so their profile points to a file that does
    // not exist in the test's own directory. The other two use the real test database.
    const bool badProfile = way == Way::NoToTheConnectionQuestion || way == Way::CancelledProfileEditor;
    Config.GetDatabaseConfig(0)->SetDatabaseName(badProfile ? Dir.filePath(QStringLiteral("nincs-ilyen.fdb"))
                                                            : Db.Path());
    QStringList messages;
    // Set before the loop runs, because a modal dialog blocks its caller and can only be handled
    // from inside. The same holds for the nested handlers: each one is set just before the call
    // that brings up its message.
    onModal([&](QDialog *d) {
      auto *login = qobject_cast<Tfrm_LOGIN *>(d);
      ASSERT_NE(login, nullptr);
      login->cb_DBCONFIG->setCurrentIndex(0);
      login->ed_LOGINNAME->setText(QStringLiteral("admin"));
      switch (way) {
      case Way::Cancel:
        login->reject(); // Mégsem
        return;
      case Way::ThirdFailure:
        // One answer is set for each try. The passwords rossz-0, rossz-1 and rossz-2 give three
        // messages, and the count is checked after the loop has ended.
        for (int i = 0; i < 3; ++i) {
          onModal([&](QDialog *m) { messages << answerMessage(m); });
          login->ed_PASSWORD->setText(QStringLiteral("rossz-%1").arg(i));
          login->LoginPressed();
        }
        return;
      case Way::NoToTheConnectionQuestion:
        // Breaks out of the switch and does not return, so the correct password is entered below
        // and the question comes from the connection, not from a failed login.
        onModal([&](QDialog *q) { messages << answerMessage(q, "No"); });
        break;
      case Way::CancelledProfileEditor:
        // Two levels deep: the question is answered Yes, which opens the profile editor, and the
        // editor's handler must already be waiting by then to cancel it.
        onModal([&](QDialog *q) {
          onModal([](QDialog *editor) {
            auto *dlg = qobject_cast<Tfrm_OPTIONS *>(editor);
            ASSERT_NE(dlg, nullptr);
            dlg->btn_CANCEL->click();
          });
          messages << answerMessage(q, "Yes");
        });
        break;
      }
      login->ed_PASSWORD->setText(QString::fromLatin1(kPassword));
      login->LoginPressed();
    });
    CreateMain();
    Main->show(); // posts the start-up
    // 0 is the normal end; kLoopGaveUp would mean that the guard timer had to stop the loop.
    EXPECT_EQ(RunLoop(), 0);

    EXPECT_TRUE(Main->Terminated());
    EXPECT_TRUE(Main->isVisible()); // ended, not closed: no close question on the way
    EXPECT_EQ(backups, 0);
    for (const QString &m : std::as_const(messages)) {
      EXPECT_FALSE(m.contains(QStringLiteral("Befejezi"))) << m.toStdString();
      EXPECT_FALSE(m.contains(QStringLiteral("mentést"))) << m.toStdString();
    }
    if (way == Way::ThirdFailure) {
      ASSERT_EQ(messages.size(), 3);
    }
    // The window goes before the database is closed, and both go before the next round creates its
    // own.
    Main.reset();
    Modules->Main().CloseDatabase();
  }
}

// Both rounds close the window with Yes to everything. Without a backup possible, the exit
// question comes and the backup count stays 0; with one possible, the second question comes too
// and the count becomes 1.
TEST_F(MainWin_Ending, TheBackupQuestionComesOnlyWhereABackupCanBeMade)
{
  const struct
  {
    bool canBackup;
    bool asked;
  } cases[] = {{false, false}, {true, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.canBackup);
    TAppconfig::Instance().BackupQuestionOnExit = true;
    MainWindowHooks().CanBackup = [&] { return c.canBackup; };
    int backups = 0;
    MainWindowHooks().Backup = [&](TMainBackupOperation &, bool) { return ++backups > 0; };
    Working();
    QStringList questions;
    {
      mainwintest::TAutoAnswer answer("Yes");
      Main->CloseMainWindow();
      // Copied out while the answering object still lives, as it ends with this block.
      questions = answer.Texts;
    }
    // Must stop the test here, since first() on an empty list is not allowed.
    ASSERT_FALSE(questions.isEmpty());
    EXPECT_EQ(questions.first(), QStringLiteral("Befejezi a program használatát?"));
    EXPECT_EQ(questions.contains(QStringLiteral("Szeretne mentést készíteni az adatbázisról?")), c.asked)
      << questions.join('|').toStdString();
    EXPECT_EQ(backups, c.asked ? 1 : 0);
    Main.reset();
    Modules->Main().CloseDatabase();
  }
  // The shell brings the backup wizard: a standard installation offers the backup.
  EXPECT_TRUE(TMainCommandRegistry::Instance().IsRegistered(QStringLiteral("Tfrm_BACKUP")));
  // The hook set in the loop refers to that round's case by reference, so it is emptied once the
  // rounds are over.
  MainWindowHooks().CanBackup = {};
}

TEST_F(MainWin_Ending, TheEndAfterASignalRollsBackLogsOutClosesTheConnectionAndSavesTheSettings)
{
  Working();
  Tdm_MAIN &dm = Modules->Main();
  // Work in progress: an update nobody committed.
  ASSERT_TRUE(dm.fdc_MAIN().StartTransaction(dm.tr_MAIN()));
  // deNone leaves the transaction open after the statement, so the change is still pending when
  // the run ends.
  dm.fdc_MAIN().ExecSQL(QStringLiteral("update CEGEK set CEGNEV = 'Félbehagyott' where CEG_ID = :C"),
                        {QStringLiteral("C")}, {zef::Variant(FirmID)}, dm.tr_MAIN(), zef::TzefTransactionEnd::deNone);
  TAppconfig settings(TAppconfigLocations{Dir.filePath("ea"), Dir.filePath("ec"), Dir.filePath("eu"),
                                          Dir.filePath("ed")});
  settings.LastANYKExportDir = QStringLiteral("/tmp/anyk-export");

  QStringList questions;
  {
    // No question is expected. If one came, it would be answered and recorded, and the test would
    // fail on the text and not block.
    mainwintest::TAutoAnswer answer("Yes");
    TProgramEntry::EndRun(Main.get(), &dm, settings);
    questions = answer.Texts;
  }
  EXPECT_TRUE(questions.isEmpty()) << questions.join('|').toStdString();
  EXPECT_FALSE(dm.Connected());
  EXPECT_TRUE(Main->Terminated());
  EXPECT_EQ(Main->PanelText(3), QStringLiteral("Nincs bejelentkezve"));
  // The new name was never committed, so a count of 0 from the separate connection shows that the
  // end of the run did not commit it.
  EXPECT_EQ(Rows(QStringLiteral("select count(*) as N from CEGEK where CEGNEV = 'Félbehagyott'")), 0);
  // The one row is the login that Working() wrote, now with its logout time filled in.
  EXPECT_EQ(Rows(QStringLiteral("select count(*) as N from LOGINLOGS where LOGOUT_TIME is not null")), 1);
  // A second object on the same four directories, so the value can only come from what was saved,
  // not from the memory of the first.
  TAppconfig reread(TAppconfigLocations{Dir.filePath("ea"), Dir.filePath("ec"), Dir.filePath("eu"),
                                        Dir.filePath("ed")});
  reread.Load();
  EXPECT_EQ(reread.LastANYKExportDir, QStringLiteral("/tmp/anyk-export"));
}

// Any question is answered Yes, the answer that would let a close go through, so a wrongly started
// close would show in the window's state and in Terminations as well as in the recorded texts.
TEST_F(MainWin_Ending, EscAnywhereInTheMainWindowClosesNothing)
{
  Working();
  QStringList questions;
  {
    mainwintest::TAutoAnswer answer("Yes");
    const QList<QWidget *> targets{Main.get(), Main->pc_DOCK, Main->sb_MAIN, Main->Menus()->QuickMenu(),
                                   Main->nbc_MAIN};
    for (QWidget *target : targets) {
      target->setFocus();
      QTest::keyClick(target, Qt::Key_Escape);
      // Lets anything the key press has posted happen while the answering object is still there to
      // catch it.
      QApplication::processEvents();
    }
    questions = answer.Texts;
  }
  EXPECT_TRUE(questions.isEmpty()) << questions.join('|').toStdString();
  EXPECT_TRUE(Main->isVisible());
  EXPECT_FALSE(Main->Terminated());
  EXPECT_EQ(Terminations, 0);
}

// The quick menu, once shown, gets its full width in the menu bar's corner and its label
// is not cut.
TEST_F(MainWin_Ending, TheQuickMenuShownInTheMenuBarHasItsWidthAndItsWholeLabel)
{
  Working();
  Main->resize(1280, 800);
  QCoreApplication::processEvents();
  QAction *search = nullptr;
  for (QMenu *menu : {Main->bsm_RENDSZER, Main->bsm_SEGIT})
    for (QAction *a : menu->actions())
      if (a->objectName() == QLatin1String("a_HLP_SearchMenu"))
        search = a;
  ASSERT_NE(search, nullptr);
  ASSERT_TRUE(search->isCheckable());
  // Two rounds, so the layout is checked after a first showing and again after hiding and showing.
  // Whatever the state at the start, the action is unchecked before the second trigger, which
  // therefore always shows the menu.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    if (search->isChecked())
      search->trigger(); // hidden
    QCoreApplication::processEvents();
    search->trigger(); // shown again through "Gyorsmenü"
    QCoreApplication::processEvents();
    TQuickMenuBox *quick = Main->Menus()->QuickMenu();
    ASSERT_TRUE(quick->isVisible());
    EXPECT_GE(quick->width(), 232);
    auto *label = qobject_cast<QLabel *>(quick->parentWidget()->findChild<QLabel *>());
    ASSERT_NE(label, nullptr);
    EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    // Both stand inside the menu bar.
    const QRect bar = Main->tb_SYSTEMMENU->rect();
    EXPECT_TRUE(bar.contains(QRect(quick->mapTo(Main->tb_SYSTEMMENU, QPoint(0, 0)), quick->size())));
  }
  // A picture is written only when the environment variable names a directory; the test's result
  // does not depend on it.
  if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty())
    Main->grab().save(keep + QStringLiteral("/main-quickmenu.png"));
}

TEST_F(MainWin_Ending, TheMenuBarHoldsTheVisibleSystemAndHelpActionsWithTheirShortCuts)
{
  CreateMain();
  const QList<QAction *> all = Main->al_MAIN()->Actions();
  const struct
  {
    QMenu *menu;
    const char *category;
    // Names that have to be present; the menu may hold others, which must still pass the category,
    // visibility and order checks.
    QStringList mustHave;
  } menus[] = {
    {Main->bsm_RENDSZER, "cat_SYSTEM",
     {QStringLiteral("a_SYS_OPTIONS"), QStringLiteral("a_SYS_SELECTFIRM"), QStringLiteral("a_SYS_ATJELENTKEZES"),
      QStringLiteral("a_SYS_USERS"), QStringLiteral("a_SYS_USERRIGHTS"), QStringLiteral("a_SYS_BACKUPRESTORE"),
      QStringLiteral("a_SYS_EVVALTAS"), QStringLiteral("a_SYS_SkinsReset"), QStringLiteral("a_SYS_EXIT")}},
    {Main->bsm_SEGIT, "cat_HELP",
     {QStringLiteral("a_HLP_BOOK"), QStringLiteral("a_HLP_VERSIONHISTORY"), QStringLiteral("a_HLP_ABOUT")}},
  };
  for (const auto &m : menus) {
    SCOPED_TRACE(m.category);
    QStringList names;
    // Starts at -1 so that an action at index 0 passes. Positions 0, 4, 7 are accepted; 4 after 7
    // fails, and so does an action missing from the list, for which indexOf gives -1.
    int lastIndex = -1;
    for (QAction *a : m.menu->actions()) {
      names << a->objectName();
      EXPECT_EQ(a->property("Category").toString(), QString::fromLatin1(m.category)) << a->objectName().toStdString();
      // Read as a dynamic property with a capital V, which Qt keeps apart from its own "visible".
      // If the property is not set, toBool() gives false and the check fails.
      EXPECT_TRUE(a->property("Visible").toBool()) << a->objectName().toStdString();
      // In the action list's order.
      const int index = int(all.indexOf(a));
      EXPECT_GT(index, lastIndex) << a->objectName().toStdString();
      lastIndex = index;
    }
    for (const QString &name : m.mustHave)
      EXPECT_TRUE(names.contains(name)) << name.toStdString();
  }
  // Hidden actions stay out; short cuts show beside the captions.
  QStringList system;
  for (QAction *a : Main->bsm_RENDSZER->actions())
    system << a->objectName();
  for (const char *hidden : {"a_SYS_SQLMONITOR", "a_SYS_FIRMEXPORT", "a_SYS_FIRMIMPORT"})
    EXPECT_FALSE(system.contains(QString::fromLatin1(hidden))) << hidden;
  EXPECT_EQ(Main->Host().GetAction(QStringLiteral("a_SYS_OPTIONS"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
}

TEST_F(MainWin_Ending, EveryRegisteredModulesActionIsInAMenuAndTheUsersWindowOpensFromRendszer)
{
  Connect();
  CreateMain();
  ASSERT_TRUE(Main->FirmChange());
  const std::set<QString> inMenus = ActionsInMenus();
  int modules = 0;
  for (int i = 0; i < zef::zefuiModules().Count(); ++i) {
    // Entries of another type and modules without an action name have nothing to look for in a
    // menu.
    auto *info = dynamic_cast<zef::TzefuiModuleInfo *>(zef::zefuiModules().GetItem(i));
    if (!info || info->ActionName.isEmpty())
      continue;
    ++modules;
    EXPECT_TRUE(inMenus.count(info->ActionName)) << info->ActionName.toStdString() << " is in no menu";
  }
  // Without this, an empty registry would pass the loop above without checking anything.
  EXPECT_GT(modules, 0);

  QAction *users = nullptr;
  for (QAction *a : Main->bsm_RENDSZER->actions())
    if (a->objectName() == QStringLiteral("a_SYS_USERS"))
      users = a;
  ASSERT_NE(users, nullptr);
  users->trigger();
  ASSERT_TRUE(waitFor([&] { return Main->pc_DOCK->count() == 1; }, 5000));
  EXPECT_TRUE(Main->OpenWindowClassNames().contains(QStringLiteral("Tfrm_USERS")));
}

TEST_F(MainWin_Ending, AnActionWhoseModuleIsNotBuiltSaysSo)
{
  Working();
  // a_SYS_CEGEK opens the firms register, which this installation does not have.
  ASSERT_FALSE(TMainActions::ModuleRegistered(QStringLiteral("a_SYS_CEGEK")));
  QStringList messages;
  {
    mainwintest::TAutoAnswer answer("OK");
    Main->Host().GetAction(QStringLiteral("a_SYS_CEGEK"))->trigger();
    ASSERT_TRUE(waitFor([&] { return !answer.Texts.isEmpty(); }, 5000));
    messages = answer.Texts;
  }
  EXPECT_EQ(messages, QStringList{QStringLiteral("A funkció ebben a telepítésben még nem érhető el!")});
  EXPECT_EQ(Main->pc_DOCK->count(), 0);
  // A registered one opens its window and says nothing.
  Register<mainwintest::TStandInModule>(QStringLiteral("a_SYS_CEGEK"), QStringLiteral("Tfrm_CEG"));
  // The module was registered after the window was built, so the actions are bound again before
  // the trigger.
  Main->Host().BindActions(true);
  {
    mainwintest::TAutoAnswer answer("OK");
    Main->Host().GetAction(QStringLiteral("a_SYS_CEGEK"))->trigger();
    ASSERT_TRUE(waitFor([&] { return Main->pc_DOCK->count() == 1; }, 5000));
    // Gives a message that came late, after the window had opened, the chance to be recorded
    // before the check.
    QApplication::processEvents();
    EXPECT_TRUE(answer.Texts.isEmpty()) << answer.Texts.join('|').toStdString();
  }
}

TEST_F(MainWin_Ending, StartPagesWhoseModulesAreNotBuiltAreLeftOutSilently)
{
  Working();
  TMainStartPages pages;
  pages.Dashboard = true;
  pages.VersionHistory = true;
  {
    mainwintest::TAutoAnswer answer("OK");
    Main->OpenStartPages(pages);
    QApplication::processEvents();
    EXPECT_TRUE(answer.Texts.isEmpty()) << answer.Texts.join('|').toStdString();
  }
  EXPECT_EQ(Main->pc_DOCK->count(), 0);
  // Once the dashboard exists it opens at the start.
  Register<mainwintest::Tfrm_DASHBOARD>(QStringLiteral("a_HLP_DASHBOARD"), QStringLiteral("Tfrm_DASHBOARD"));
  Main->Host().BindActions(true);
  // Both pages are still asked for, but only the dashboard has been registered in this test, so
  // one window is expected.
  Main->OpenStartPages(pages);
  ASSERT_TRUE(waitFor([&] { return Main->pc_DOCK->count() == 1; }, 5000));
  EXPECT_TRUE(Main->OpenWindowClassNames().contains(QStringLiteral("Tfrm_DASHBOARD")));
}
