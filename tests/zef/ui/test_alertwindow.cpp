/*
 * Exercises alert windows that slide open, wait, and close again, from their place on the screen
 * to their painting and clicks. Open windows share one static list of offsets from the bottom of
 * the screen, and a new window is placed by it. Most tests therefore use a fixture that expects
 * the list to be empty afterwards. Opening and closing run over time, so the tests wait for a
 * state with the event loop running, and a subclass replaces the mouse position.
 */
#include "zef/ui/zefalert.h"
#include "zef/ui/zefalertwindow.h"
#include "zef/ui/zefdrawing.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace zef;

namespace {

// Processes events while waiting, which lets the window's timers run, and returns as soon as the
// condition holds; false means the time ran out.
bool WaitFor(const std::function<bool()> &ACondition, int ATimeoutMs = 5000)
{
  return QTest::qWaitFor(ACondition, ATimeoutMs);
}

// The mouse position is the test's to choose.
class TTestAlert : public TzefAlertWindow
{
public:
  bool Inside = false;
  // Counts how often the window asked for the mouse position, so a test can wait for the question
  // or prove it was never put.
  int InsideChecks = 0;

protected:
  bool IsCursorInside() const override
  {
    // The overridden method is const, so the counter is reached through a cast.
    ++const_cast<TTestAlert *>(this)->InsideChecks;
    return Inside;
  }
};

class Alert_Window : public ::testing::Test
{
protected:
  // The test's local windows are already destroyed here. An offset left behind would push up the
  // windows of later tests.
  void TearDown() override { EXPECT_TRUE(TzefAlertWindow::OpenOffsets().isEmpty()); }
};

} // namespace

TEST_F(Alert_Window, OpensClosesAfterTheDelayAndLeavesItsSlot)
{
  TTestAlert w;
  w.SetCaption("Figyelem");
  w.SetText("Készlethiány");
  w.SetCloseDelay(30);
  QStringList events;
  w.OnPopup = [&](TzefAlertWindow *) { events << "popup"; };
  w.OnClose = [&](TzefAlertWindow *) { events << "close"; };
  EXPECT_FALSE(w.isVisible());
  w.Popup();
  EXPECT_TRUE(w.InProgress());
  EXPECT_EQ(w.AlerDirection(), TzefAlertDirection::adUp);
  // The first window's offset is its own height, 116.
  EXPECT_EQ(TzefAlertWindow::OpenOffsets(), QList<int>{116});
  ASSERT_TRUE(WaitFor([&] { return w.FullOpen(); }));
  EXPECT_EQ(w.height(), 116);
  EXPECT_TRUE(w.isVisible());
  const QRect screen = w.screen()->geometry();
  // QRect::right() is the last pixel inside, hence the + 1. The window is 211 wide and keeps 16
  // pixels from the edge: on a screen 800 wide starting at 0, x is 573.
  EXPECT_EQ(w.x(), screen.right() + 1 - 211 - 16);
  EXPECT_EQ(w.geometry().bottom() + 1, screen.bottom() + 1); // no taskbar: on the bottom edge
  ASSERT_TRUE(WaitFor([&] { return !w.InProgress(); }));
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.height(), 116); // the real height is back for the next time
  EXPECT_EQ(events, (QStringList{"popup", "close"}));
}

TEST_F(Alert_Window, OpenWindowsStackAndANewOneTakesTheHighestSlot)
{
  TTestAlert a, b, c;
  // A delay of -1 keeps the windows open, so the stack changes only when the test changes it.
  for (TTestAlert *w : {&a, &b, &c})
    w->SetCloseDelay(-1);
  b.resize(211, 80);
  a.Popup();
  b.Popup();
  ASSERT_TRUE(WaitFor([&] { return a.FullOpen() && b.FullOpen(); }));
  // The second offset is the first plus the second window's height: 116 + 80 = 196.
  EXPECT_EQ(TzefAlertWindow::OpenOffsets(), (QList<int>{116, 196}));
  EXPECT_EQ(b.geometry().bottom() + 1, a.y()); // above the first one
  // CloseNow gives up the offset at once, with no closing animation to wait for.
  a.CloseNow();
  EXPECT_EQ(TzefAlertWindow::OpenOffsets(), QList<int>{196});
  c.Popup();
  ASSERT_TRUE(WaitFor([&] { return c.FullOpen(); }));
  EXPECT_EQ(c.geometry().bottom() + 1, b.y()); // above the remaining one, not in the freed slot
  // popping up again while open keeps the slot
  c.Popup();
  // The third window stands on the highest offset in use, 196 + 116 = 312, although the lowest
  // place is free.
  EXPECT_EQ(TzefAlertWindow::OpenOffsets(), (QList<int>{196, 312}));
  b.CloseNow();
  c.CloseNow();
}

TEST_F(Alert_Window, StaysWhileTheMouseRestsOnItAndForDelayMinusOne)
{
  TTestAlert w;
  w.SetCloseDelay(5);
  w.Inside = true;
  w.Popup();
  // Repeated questions show that the short delay has run out and the window still holds back
  // because the mouse is on it.
  ASSERT_TRUE(WaitFor([&] { return w.InsideChecks >= 3; }));
  EXPECT_TRUE(w.FullOpen());
  EXPECT_EQ(w.AlerDirection(), TzefAlertDirection::adUp);
  w.Inside = false;
  ASSERT_TRUE(WaitFor([&] { return !w.InProgress(); }));

  TTestAlert endless;
  endless.SetCloseDelay(-1);
  endless.Popup();
  ASSERT_TRUE(WaitFor([&] { return endless.FullOpen(); }));
  EXPECT_FALSE(endless.CloseDelayRunning());
  // Close starts the downward movement and returns while it is in progress, unlike CloseNow.
  endless.Close();
  EXPECT_EQ(endless.AlerDirection(), TzefAlertDirection::adDown);
  ASSERT_TRUE(WaitFor([&] { return !endless.InProgress(); }));
  // With no delay running, the mouse position is never asked for.
  EXPECT_EQ(endless.InsideChecks, 0);
}

TEST_F(Alert_Window, CloseGlyphOptionsAndHtmlLinksAnswerClicks)
{
  TTestAlert w;
  w.SetCloseDelay(-1);
  w.Options = {TzefAlertOption::aoCloseButton, TzefAlertOption::aoOptionsLink, TzefAlertOption::aoHtmlText};
  w.SetText("<a href=\"tetel:12\">Tétel</a> módosult");
  QStringList events;
  w.OnOptionsClick = [&](TzefAlertWindow *) { events << "options"; };
  w.OnLinkClick = [&](TzefAlertWindow *, const QString &h) { events << "link:" + h; };
  w.OnCloseClick = [&](TzefAlertWindow *) { events << "closeclick"; };
  w.OnClose = [&](TzefAlertWindow *) { events << "close"; };
  w.Popup();
  ASSERT_TRUE(WaitFor([&] { return w.FullOpen(); }));
  const QRect closeRect = w.GetCloseButtonRect();
  // Works out to x = 192 and y = 9, with a size of 8 x 8, in a header 22 pixels high.
  EXPECT_EQ(closeRect, QRect(211 - 4 - 8 - 7, 22 / 2 - 4 + 2, 8, 8));
  const QRect text = w.TextRect();
  QTest::mouseClick(&w, Qt::LeftButton, {}, w.GetOptionsLinkRect().center());
  // the link's text starts at the text rectangle's top-left
  const QFontMetrics fm(w.font());
  // Three pixels in and half a line down lands inside the first word, which is the link.
  QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(text.left() + 3, text.top() + fm.height() / 2));
  // This click has to be last because it closes the window; "close" is expected in the list
  // without any waiting.
  QTest::mouseClick(&w, Qt::LeftButton, {}, closeRect.center());
  EXPECT_EQ(events, (QStringList{"options", "link:tetel:12", "closeclick", "close"}));
  EXPECT_FALSE(w.InProgress());
}

TEST_F(Alert_Window, PaintsFrameHeaderGradientAndMessageBackground)
{
  TTestAlert w;
  w.SetCloseDelay(-1);
  w.Color = QColor(255, 255, 255);
  w.Options = {};
  w.Popup();
  ASSERT_TRUE(WaitFor([&] { return w.FullOpen(); }));
  const QImage img = w.grab().toImage();
  const QColor accent(227, 239, 255); // adaptive colours ignore ForegroundColor
  EXPECT_EQ(w.AccentColor(), accent);
  // Column 0 is the frame, drawn in a lightened accent; column 1 is already inside it.
  EXPECT_EQ(img.pixelColor(0, 50), LightenColor(accent, 53));
  EXPECT_EQ(img.pixelColor(1, 50), QColor(Qt::white));
  // the header gradient runs from the accent at the top to white at its bottom row
  EXPECT_LE(std::abs(img.pixelColor(100, 2).red() - accent.red()), 2);
  // The header covers rows 0 to 21, so row 21 is the light end of the gradient and row 22 the
  // separator.
  EXPECT_GE(img.pixelColor(100, 21).red(), 250);
  EXPECT_GE(img.pixelColor(100, 21).green(), 250);
  EXPECT_EQ(img.pixelColor(100, 22), accent);     // the separator
  // message rows: the colour mixes toward the accent away from the middle of the span
  const int span = 116 - 22, y = 30;
  // With span 94 and y 30 the share of the accent is |47 - 30| / 94 * 0.5, about 0.09; it is zero
  // at row 47.
  EXPECT_EQ(img.pixelColor(100, y), BlendColors(w.Color, accent, std::abs(span / 2 - y) / double(span) * 0.5));
  w.ForegroundColor = QColor(0, 0, 0);
  // Only with adaptive colours off does ForegroundColor take the accent's place, as the separator
  // shows.
  w.AdaptiveColors = false;
  w.update();
  EXPECT_EQ(w.grab().toImage().pixelColor(100, 22), QColor(0, 0, 0));
  w.CloseNow();
}

TEST_F(Alert_Window, PopupVariantsTakeTextAndDelay)
{
  TTestAlert w;
  // A delay of 0 does not mean closing at once: the new window ends up with 5000 ms.
  w.Popup("Első", 0);
  EXPECT_EQ(w.Text(), "Első");
  EXPECT_EQ(w.CloseDelay(), 5000);
  // An empty text keeps the former one while the delay is still taken over.
  w.Popup("", 7000);
  EXPECT_EQ(w.Text(), "Első");
  EXPECT_EQ(w.CloseDelay(), 7000);
  // The list fills the numbered places in order, and this form leaves the delay alone.
  w.Popup("%1 tétel, %2", QStringList{"3", "kész"});
  EXPECT_EQ(w.Text(), "3 tétel, kész");
  EXPECT_EQ(w.CloseDelay(), 7000);
  EXPECT_EQ(TzefAlertWindow::OpenOffsets().size(), 1); // one slot however often it pops up
  w.CloseNow();
}

TEST(Alert_Margins, RectAndOneChangeForSetRect)
{
  TzefMargins m;
  // The margins start as 9 left, 5 top, 8 right and 4 bottom. QRect corners are inclusive, hence
  // the - 1: the corners are (9, 5) and (91, 45).
  EXPECT_EQ(m.AsRect(100, 50), QRect(QPoint(9, 5), QPoint(100 - 8 - 1, 50 - 4 - 1)));
  int changes = 0;
  m.OnChange = [&] { ++changes; };
  // Four values change but listeners hear of it once; setting a value it already has is silent.
  m.SetRect(1, 2, 3, 4);
  EXPECT_EQ(changes, 1);
  m.SetLeft(1);
  EXPECT_EQ(changes, 1);
  m.SetLeft(2);
  EXPECT_EQ(changes, 2);
}

TEST(Alert_Show, SharedWindowKeepsTheLastDelay)
{
  ShowAlert("Készlet", "Nincs elég készlet", 0);
  TzefAlertWindow *w = SharedAlertWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->CloseDelay(), 5000);
  EXPECT_TRUE(w->Options == TzefAlertOptions{TzefAlertOption::aoCloseButton});
  EXPECT_EQ(w->PopupSound, TzefMessageBeepSound::msIconHand);
  EXPECT_TRUE(w->WordWrap);
  EXPECT_EQ(w->AccentColor(), QColor(227, 239, 255)); // maroon is set but adaptive colours win
  ShowAlert("Készlet", "Ellenőrzés", 8000);
  EXPECT_EQ(SharedAlertWindow(), w);
  EXPECT_EQ(w->CloseDelay(), 8000);
  EXPECT_EQ(w->Caption(), "Készlet");
  EXPECT_EQ(w->Text(), "Ellenőrzés");
  // Here -1 keeps the delay of the last call, whereas SetCloseDelay(-1) keeps a window open.
  ShowAlert("Tétel", "Módosítva", -1);
  EXPECT_EQ(w->CloseDelay(), 8000);
  EXPECT_EQ(TzefAlertWindow::OpenOffsets().size(), 1);
  // The shared window outlives this test and no fixture checks after it, so it is closed here to
  // free its offset.
  w->CloseNow();
  EXPECT_TRUE(TzefAlertWindow::OpenOffsets().isEmpty());
}
