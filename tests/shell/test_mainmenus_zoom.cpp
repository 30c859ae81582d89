// The zoom bar, its timer and pop-up menu, and the full-screen mode (offscreen).
#include "mainmenusfixture.h"

#include "common/appconfig.h"
#include "zef/ui/zefui_frm_base.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>


using namespace zef;
using orvena::test::MainMenusFixture;

class MainMenus_Zoom : public MainMenusFixture
{
protected:
  void SetUp() override
  {
    MainMenusFixture::SetUp();
    // Records only the new value of each zoom, so the length of Applied tells how often the host
    // really zoomed.
    Props->OnAfterZoom = [this](TzefuiProperties *, int, int ANew) { Applied.push_back(ANew); };
    MakeMenus();
  }
  std::vector<int> Applied; // every zoom the host applied
};

TEST_F(MainMenus_Zoom, StepsGoToTheNextOfferedPosition)
{
  // Steps follow the list of offered positions, not a fixed amount: 100 goes up to 110, but 150
  // goes up to 170. At the ends, 200 and 50, the value stays, and a_SYS_ZOOM100 returns to 100
  // from either side.
  const struct
  {
    int From;
    const char *Action;
    int To;
  } cases[] = {
      {130, "a_SYS_ZOOMIN", 150},  {150, "a_SYS_ZOOMIN", 170}, {170, "a_SYS_ZOOMIN", 200}, {200, "a_SYS_ZOOMIN", 200},
      {100, "a_SYS_ZOOMIN", 110},  {150, "a_SYS_ZOOMOUT", 130}, {100, "a_SYS_ZOOMOUT", 90}, {50, "a_SYS_ZOOMOUT", 50},
      {170, "a_SYS_ZOOM100", 100}, {60, "a_SYS_ZOOM100", 100},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.From) + " " + c.Action);
    Menus->ZoomBar()->setValue(c.From);
    // Applies the start value at once instead of waiting for the timer, so each case begins with
    // the bar and the host in agreement.
    Menus->ApplyZoom();
    Action(c.Action)->trigger();
    EXPECT_EQ(Menus->ZoomBar()->value(), c.To);
    // The action moves only the bar; this call carries the new position to the host without the
    // delay.
    Menus->ApplyZoom();
    EXPECT_EQ(Props->Zoom(), c.To);
  }
}

TEST_F(MainMenus_Zoom, QuickMovesZoomOnceWhenTheTimerFires)
{
  ASSERT_EQ(Menus->ZoomTimer()->interval(), 300);
  // From 100 the two steps reach 120, the direct move sets 130, and the last step goes to 150.
  // Four moves in quick succession leave one pending zoom.
  Action("a_SYS_ZOOMIN")->trigger();
  Action("a_SYS_ZOOMIN")->trigger();
  Menus->SetZoomPosition(130);
  Action("a_SYS_ZOOMIN")->trigger();
  EXPECT_TRUE(Menus->ZoomTimer()->isActive());
  EXPECT_EQ(Props->Zoom(), 100); // nothing yet
  // Waits for the timer by running the event loop; the host's zoom is checked only after it has
  // fired.
  ASSERT_TRUE(orvena::test::WaitFor([this] { return !Menus->ZoomTimer()->isActive(); }));
  EXPECT_EQ(Props->Zoom(), 150);
  EXPECT_FALSE(Menus->ZoomTimer()->isActive());
  // A single entry proves that the positions in between were never applied.
  EXPECT_EQ(Applied, std::vector<int>({150}));
  EXPECT_EQ(QToolTip::font().pointSize(), TMainMenus::HintFontSize(150));
}

TEST_F(MainMenus_Zoom, HintFontSizeRule)
{
  // The sizes fit 2 plus 8 percent of the zoom, rounded: 130 gives 12.4 and so 12, 60 gives 6.8
  // and so 7, and 70 and 80 both end at 8.
  const std::pair<int, int> cases[] = {{100, 10}, {50, 6}, {130, 12}, {150, 14}, {200, 18}, {60, 7}, {70, 8}, {80, 8}};
  for (const auto &[zoom, size] : cases)
    EXPECT_EQ(TMainMenus::HintFontSize(zoom), size) << zoom;
}

TEST_F(MainMenus_Zoom, PopupListsPositionsDownwardsAndChecksTheCurrentOne)
{
  Menus->ZoomBar()->setValue(130);
  Menus->PrepareZoomMenu();
  Menus->PrepareZoomMenu(); // the positions are inserted only once
  QStringList texts;
  QStringList checked;
  for (QAction *a : Menus->ZoomMenu()->actions()) {
    // Separators have no useful text, so a bar character marks their place in the list.
    texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
    if (a->isChecked())
      checked << a->text();
  }
  EXPECT_EQ(texts, QStringList({QStringLiteral("200%"), QStringLiteral("170%"), QStringLiteral("150%"), QStringLiteral("130%"),
                                QStringLiteral("120%"), QStringLiteral("110%"), QStringLiteral("100%"), QStringLiteral("90%"),
                                QStringLiteral("80%"), QStringLiteral("70%"), QStringLiteral("60%"), QStringLiteral("50%"),
                                QStringLiteral("|"), QStringLiteral("Nagyítás"), QStringLiteral("Kicsinyítés"),
                                QStringLiteral("Méret 100%")}));
  EXPECT_EQ(checked, QStringList({QStringLiteral("130%")}));
  // Choosing a position zooms at once, and the next opening checks it.
  Menus->ZoomMenu()->findChild<QAction *>(QStringLiteral("pmi_Zoom70"))->trigger();
  // The menu does not go through the delay: the host has the new zoom straight after the trigger
  // and no timer is left running.
  EXPECT_EQ(Props->Zoom(), 70);
  EXPECT_FALSE(Menus->ZoomTimer()->isActive());
  Menus->PrepareZoomMenu();
  checked.clear();
  for (QAction *a : Menus->ZoomMenu()->actions())
    if (a->isChecked())
      checked << a->text();
  EXPECT_EQ(checked, QStringList({QStringLiteral("70%")}));
}

TEST_F(MainMenus_Zoom, BarFollowsTheHostAfterParametersLoad)
{
  // Changes the host behind the bar's back; SyncZoomBar then has to move the bar without starting
  // the timer.
  Props->SetZoom(120);
  Menus->SyncZoomBar();
  EXPECT_EQ(Menus->ZoomBar()->value(), 120);
  EXPECT_FALSE(Menus->ZoomTimer()->isActive()); // no second zoom from the bar
}

// ---------------------------------------------------------------------------------------
namespace zef {
// A module window with zoom control that records the keys its own handler gets.
class Tfrm_FULLSCREENTEST : public Tzefui_frm_BASECLIENT
{
  Q_OBJECT
public:
  // Zoom control is needed for the full-screen zoom and doESCToClose for the test that closes the
  // window with Escape.
  explicit Tfrm_FULLSCREENTEST(QWidget *AOwner = nullptr) : Tzefui_frm_BASECLIENT(AOwner)
  {
    ZEFProperties()->Options.Include(TzefuiOption::doEnableZoomControl);
    ZEFProperties()->Options.Include(TzefuiOption::doESCToClose);
    Edit = new QLineEdit(this);
    // Qt runs application filters, and filters added later to the same object, before this one.
    // The recorder therefore sees only the keys that those let through.
    Edit->installEventFilter(&FRecorder);
    FRecorder.Keys = &Keys;
  }
  QLineEdit *Edit;
  QList<int> Keys; // keys other than the modifiers themselves

private:
  struct TRecorder : QObject
  {
    QList<int> *Keys = nullptr;
    bool eventFilter(QObject *, QEvent *AEvent) override
    {
      if (AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(AEvent)->key();
        // QTest::keyClick with a modifier also sends a press of the modifier key itself; leaving
        // those out keeps the expected lists to the real keys.
        if (key != Qt::Key_Alt && key != Qt::Key_Control && key != Qt::Key_Shift)
          *Keys << key;
      }
      // The event is never consumed, so the edit and the window still act on it.
      return false;
    }
  } FRecorder;
};
} // namespace zef

class MainMenus_FullScreen : public MainMenusFixture
{
protected:
  void SetUp() override
  {
    MainMenusFixture::SetUp();
    // Set before any module is executed, so the same class can be open three times, each in its
    // own tab.
    Props->ModuleDockOptions = zef::TzefModuleDockOption::mdoMulti;
    zefuiModules().RegisterModule<zef::Tfrm_FULLSCREENTEST>(QString(), ZefuiNoRightCheck);
    FOldFlag = TFullScreenController::SetApplicationFullScreen();
    TFullScreenController::SetApplicationFullScreen() = [this](bool AValue) { Flags.push_back(AValue); };
    MakeMenus();
    TWindowConfig cfg;
    // A setting of 25 means a factor of 1.25, so a window at 100 is expected at 125 in full
    // screen.
    cfg.ZoomOnFullScreen = 25;
    Menus->ApplyWindowSettings(cfg);
    Host->show();
    // The windows are opened one after another, so the index in Forms is also the tab index the
    // tests use.
    for (int i = 0; i < 3; ++i)
      Forms << qobject_cast<zef::Tfrm_FULLSCREENTEST *>(
          Props->ExecuteModuleByName(QStringLiteral("Tfrm_FULLSCREENTEST"))->Module.data());
  }
  void TearDown() override
  {
    // Restored before the base teardown, so a call made while the menus go down no longer reaches
    // the lambda that writes to Flags.
    TFullScreenController::SetApplicationFullScreen() = FOldFlag;
    MainMenusFixture::TearDown();
  }
  QList<zef::Tfrm_FULLSCREENTEST *> Forms;
  std::vector<bool> Flags;

private:
  std::function<void(bool)> FOldFlag;
};

TEST_F(MainMenus_FullScreen, OnZoomsUpAndOffPutsTheWindowBackIntoItsTab)
{
  ASSERT_EQ(Tabs->count(), 3);
  zef::Tfrm_FULLSCREENTEST *form = Forms[1];
  // The middle tab is chosen on purpose: a window put back at the front or the end would show up
  // as index 0 or 2.
  Tabs->setCurrentIndex(1);
  ASSERT_EQ(Props->ActiveModule()->Module.data(), form);
  ASSERT_EQ(form->ZEFProperties()->Zoom(), 100);

  Action("a_SYS_FULLSCREEN")->trigger();
  ASSERT_NE(Menus->FullScreenController(), nullptr);
  EXPECT_TRUE(form->isWindow());
  EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(form->isVisible());
  // The window is taken out of the tab control, not just shown above it, yet it remains the active
  // module.
  EXPECT_EQ(Tabs->indexOf(form), -1);
  EXPECT_EQ(form->ZEFProperties()->Zoom(), 125);
  EXPECT_EQ(Props->ActiveModule()->Module.data(), form); // still the active module
  EXPECT_EQ(Flags, std::vector<bool>({true}));

  // The same action toggles the mode. Leaving it removes the controller, restores the zoom of 100
  // and calls the setter with false.
  Action("a_SYS_FULLSCREEN")->trigger();
  EXPECT_EQ(Menus->FullScreenController(), nullptr);
  EXPECT_FALSE(form->isWindow());
  EXPECT_EQ(Tabs->indexOf(form), 1); // its place among the tabs again
  EXPECT_EQ(Tabs->count(), 3);
  EXPECT_EQ(Tabs->currentWidget(), form);
  EXPECT_EQ(form->ZEFProperties()->Zoom(), 100);
  EXPECT_EQ(Flags, std::vector<bool>({true, false}));
}

TEST_F(MainMenus_FullScreen, AltF4IsSwallowedOtherKeysReachTheWindow)
{
  // No tab is selected first: the window opened last is the active one, which the isWindow check
  // confirms.
  zef::Tfrm_FULLSCREENTEST *form = Forms[2];
  Action("a_SYS_FULLSCREEN")->trigger();
  ASSERT_TRUE(form->isWindow());
  form->Edit->setFocus();
  QTest::keyClick(form->Edit, Qt::Key_F4, Qt::AltModifier);
  QTest::keyClick(form->Edit, Qt::Key_A);
  // Alt+F4 was sent first but does not appear, so it was stopped before the recorder.
  EXPECT_EQ(form->Keys, QList<int>({Qt::Key_A}));
  EXPECT_TRUE(form->isVisible());
  Action("a_SYS_FULLSCREEN")->trigger();
  // Back in its tab the hook is gone.
  QTest::keyClick(form->Edit, Qt::Key_F4, Qt::AltModifier);
  // The list keeps its earlier entry; F4 now follows it, because nothing stops the key once the
  // mode has ended.
  EXPECT_EQ(form->Keys, QList<int>({Qt::Key_A, Qt::Key_F4}));
}

TEST_F(MainMenus_FullScreen, ZoomFactorRoundsToTwoDecimals)
{
  // Zero and negative settings give the neutral factor 1.0; the others add the setting as a
  // percentage, so 5 gives 1.05. The comparison has a tolerance because such values are not exact
  // in binary.
  const std::pair<int, long double> cases[] = {{0, 1.0L}, {-10, 1.0L}, {25, 1.25L}, {10, 1.1L}, {100, 2.0L}, {5, 1.05L}};
  for (const auto &[setting, factor] : cases)
    EXPECT_NEAR(double(TFullScreenController::ZoomFactorOf(setting)), double(factor), 1e-12) << setting;
  // Without the setting the zoom stays as it is.
  TWindowConfig cfg;
  cfg.ZoomOnFullScreen = 0;
  Menus->ApplyWindowSettings(cfg);
  Tabs->setCurrentWidget(Forms[0]);
  // A zoom other than 100 tells "left alone" apart from "reset to the default".
  Forms[0]->ZEFProperties()->SetZoom(130);
  Action("a_SYS_FULLSCREEN")->trigger();
  EXPECT_EQ(Forms[0]->ZEFProperties()->Zoom(), 130);
  // Ends the mode, so teardown starts with the window back in its tab.
  Action("a_SYS_FULLSCREEN")->trigger();
}

TEST_F(MainMenus_FullScreen, AWindowClosingItselfEndsTheMode)
{
  // A QPointer becomes null when the window is destroyed, which lets the test watch for that
  // without touching a dead object.
  QPointer<zef::Tfrm_FULLSCREENTEST> form = Forms[0];
  Tabs->setCurrentWidget(form);
  Action("a_SYS_FULLSCREEN")->trigger();
  ASSERT_NE(Menus->FullScreenController(), nullptr);
  form->Edit->setFocus();
  QTest::keyClick(form->Edit, Qt::Key_Escape); // its own close still works
  // The close need not be finished when the key click returns, so the event loop runs until both
  // the window and the controller are gone.
  EXPECT_TRUE(orvena::test::WaitFor([&] { return form.isNull() && Menus->FullScreenController() == nullptr; }));
  EXPECT_EQ(Flags, std::vector<bool>({true, false}));
  // The closed window does not return to the tabs; the other two remain.
  EXPECT_EQ(Tabs->count(), 2);
}

TEST_F(MainMenus_FullScreen, NoActiveModuleNoMode)
{
  Props->CloseAllModule();
  ASSERT_EQ(Props->ActiveModule(), nullptr);
  // With no active module the action does nothing: there is no controller and the application
  // setter is not called.
  Action("a_SYS_FULLSCREEN")->trigger();
  EXPECT_EQ(Menus->FullScreenController(), nullptr);
  EXPECT_TRUE(Flags.empty());
}

#include "test_mainmenus_zoom.moc"
