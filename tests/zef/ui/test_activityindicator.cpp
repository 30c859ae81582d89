// The wait display: its start delay, the overlay's tint and cut-outs, the caption pump,
// what it disables and gives back.
#include "zef/ui/frm_basewaitindicator.h"
#include "zef/ui/zefactivityindicator.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zef;

namespace {

// A shown 400 x 300 form with an ordinary button and a label tagged -100. The indicator reads its
// time from Now, so the tests step over delays by adding milliseconds instead of waiting.
class ActivityIndicator : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Form.resize(400, 300);
    Button = new QPushButton(QStringLiteral("Mégse"), &Form);
    Button->setGeometry(10, 10, 100, 30);
    Untinted = new QLabel(QStringLiteral("Folyamat"), &Form);
    Untinted->setGeometry(200, 200, 120, 40);
    Untinted->setProperty("Tag", -100);
    Form.show();
    Indicator = std::make_unique<TzefActivitiyIndicator>(&Form);
    Indicator->Clock = [this] { return Now; };
  }
  QWidget Form;
  QPushButton *Button = nullptr;
  QLabel *Untinted = nullptr;
  // Declared after Form and so destroyed before it, while the form it was given still exists.
  std::unique_ptr<TzefActivitiyIndicator> Indicator;
  qint64 Now = 1000;
};

// The caption change comes at 499 ms of a 500 ms delay, the last millisecond at which the display
// must stay hidden and the form usable.
TEST_F(ActivityIndicator, ShortWorkWithADelayNeverShowsNorDisables)
{
  Indicator->DelayedStart = 500;
  Indicator->Show();
  Now += 499;
  Indicator->Info().SetCaption(QStringLiteral("Számlák olvasása"));
  EXPECT_FALSE(Indicator->IsVisibled());
  EXPECT_TRUE(Form.isEnabled());
  Indicator->Close();
  // Far beyond the delay: a stopwatch still running would make Process open the display now.
  Now += 1000;
  Indicator->Process(); // the stopwatch was stopped by Close
  EXPECT_FALSE(Indicator->IsVisibled());
  EXPECT_TRUE(Form.isEnabled());
}

// A caption change is what checks the elapsed time here: at 200 ms it is too early, at 500 ms it
// opens the display.
TEST_F(ActivityIndicator, TheDelayedDisplayOpensAtTheFirstCaptionChangeAfterTheDelay)
{
  Indicator->DelayedStart = 500;
  Indicator->Show();
  Now += 200;
  Indicator->Info().SetCaption(QStringLiteral("1/3"));
  EXPECT_FALSE(Indicator->IsVisibled());
  // Exactly 500 ms have now passed, so the limit itself counts as reached.
  Now += 300;
  Indicator->Info().SetCaption(QStringLiteral("1/3")); // equal text: nothing at all
  EXPECT_FALSE(Indicator->IsVisibled());
  Indicator->Info().SetCaption(QStringLiteral("2/3"));
  ASSERT_TRUE(Indicator->IsVisibled());
  EXPECT_FALSE(Form.isEnabled());
  ASSERT_NE(Indicator->InfoLabel(), nullptr);
  EXPECT_EQ(Indicator->InfoLabel()->text(), QStringLiteral("2/3"));
  // The overlay is a child of the form and covers its whole client area.
  EXPECT_EQ(Indicator->OverlayForm()->parentWidget(), &Form);
  EXPECT_EQ(Indicator->OverlayForm()->geometry(), Form.rect());
  EXPECT_TRUE(Indicator->Indicator()->Active());
  // Saves a picture only when the variable names a folder; the checks do not depend on it.
  if (const QString screens = qEnvironmentVariable("ORVENA_SCREENS"); !screens.isEmpty())
    Form.grab().save(screens + QStringLiteral("/activityindicator.png"));
  Indicator->Close();
  EXPECT_FALSE(Indicator->IsVisibled());
  EXPECT_TRUE(Form.isEnabled());
  EXPECT_FALSE(Indicator->Indicator()->Active());
}

// Queued calls serve as probes: they run only when somebody processes events, so the counter shows
// whether SetCaption did.
TEST_F(ActivityIndicator, AnEqualCaptionDoesNotPumpTheEventQueue)
{
  Indicator->Show(); // no delay: open at once
  ASSERT_TRUE(Indicator->IsVisibled());
  int delivered = 0;
  QMetaObject::invokeMethod(&Form, [&delivered] { ++delivered; }, Qt::QueuedConnection);
  Indicator->Info().SetCaption(QStringLiteral("Feldolgozás"));
  EXPECT_EQ(delivered, 1);
  QMetaObject::invokeMethod(&Form, [&delivered] { ++delivered; }, Qt::QueuedConnection);
  Indicator->Info().SetCaption(QStringLiteral("Feldolgozás"));
  EXPECT_EQ(delivered, 1);
  Indicator->Close();
  // Delivers the second probe while the counter it refers to is still alive.
  QCoreApplication::processEvents();
}

// ShadowImage is asked directly, without Show. The samples are the button's centre, an empty spot
// near the lower left corner, and the tagged label.
TEST_F(ActivityIndicator, TheOverlayTintsAllButTheControlsTaggedMinus100)
{
  const QImage shadow = Indicator->ShadowImage(&Form);
  ASSERT_EQ(shadow.size(), Form.size());
  const QColor tinted = QColor::fromRgba(shadow.pixel(Button->geometry().center()));
  EXPECT_EQ(tinted.alpha(), 200);
  EXPECT_EQ(QColor::fromRgba(shadow.pixel(5, 290)).alpha(), 200);
  // Premultiplied storage: compare the tint after un-premultiplying.
  const QColor plain = QColor::fromRgba(qUnpremultiply(shadow.pixel(5, 290)));
  // At alpha 200 a red of 166 is stored as about 130 (166 * 200 / 255); scaling back may be off by
  // one through rounding.
  EXPECT_NEAR(plain.red(), 166, 1);
  EXPECT_NEAR(plain.green(), 202, 1);
  EXPECT_NEAR(plain.blue(), 240, 1);
  EXPECT_EQ(qAlpha(shadow.pixel(Untinted->geometry().center())), 0);
  // The corner is checked as well as the centre, as the cut-out must reach the label's edge.
  EXPECT_EQ(qAlpha(shadow.pixel(Untinted->geometry().topLeft())), 0);
}

TEST_F(ActivityIndicator, ClosingGivesBackTheStateItFoundAndANeverOpenedCloseDoesNothing)
{
  Indicator->Close(); // never opened
  EXPECT_TRUE(Form.isEnabled());
  // Close must restore the state found by Show, not simply enable the form.
  Form.setEnabled(false); // disabled by somebody else: stays so
  Indicator->Show();
  Indicator->Close();
  EXPECT_FALSE(Form.isEnabled());
}

// Show drops a parent form set earlier, so a caller has to set it after Show and before the delay
// runs out.
TEST_F(ActivityIndicator, AParentFormSetBeforeShowIsForgottenAndOneSetAfterItIsCovered)
{
  QWidget other;
  other.resize(200, 100);
  other.show();
  auto free = std::make_unique<TzefActivitiyIndicator>(); // no control owns it
  free->Clock = [this] { return Now; };
  free->SetParentForm(&other);
  free->DelayedStart = 100;
  free->Show();
  EXPECT_EQ(free->ParentForm(), nullptr);
  free->SetParentForm(&other); // the shared wait display's way
  Now += 100;
  // Process opens the display too once the delay is over, with no caption change needed.
  free->Process();
  ASSERT_TRUE(free->IsVisibled());
  EXPECT_EQ(free->OverlayForm()->parentWidget(), &other);
  EXPECT_FALSE(other.isEnabled());
  // The fixture's form is not involved and must stay enabled.
  EXPECT_TRUE(Form.isEnabled());
  free->Close();
  EXPECT_TRUE(other.isEnabled());
}

TEST(ActivityIndicator_Style, AnUnknownClassNameLeavesTheStyleAndAKnownOneReplacesIt)
{
  TzefIndicatorProperties props;
  EXPECT_TRUE(props.PropertiesClassName().isEmpty());
  props.SetPropertiesClassName(TzefCircularDotsIndicatorProperties::StaticClassName());
  ASSERT_NE(props.Properties(), nullptr);
  // Black marks this object, so the check after the unknown name can tell it from a newly made one
  // with default values.
  props.Properties()->Color = Qt::black;
  props.SetPropertiesClassName(QStringLiteral("TNoSuchIndicatorProperties"));
  EXPECT_EQ(props.PropertiesClassName(), TzefCircularDotsIndicatorProperties::StaticClassName());
  EXPECT_EQ(props.Properties()->Color, QColor(Qt::black)); // the same object kept
  // An empty name, unlike an unknown one, removes the style.
  props.SetPropertiesClassName(QString());
  EXPECT_EQ(props.Properties(), nullptr);
  TzefCircularDotsIndicatorProperties given;
  given.DotCount = 12;
  props.SetProperties(&given);
  ASSERT_NE(props.Properties(), nullptr);
  EXPECT_EQ(props.Properties()->DotCount, 12);
  // Null is ignored here and does not clear the style as the empty class name does.
  props.SetProperties(nullptr); // nothing
  EXPECT_EQ(props.Properties()->DotCount, 12);
}

TEST(WaitIndicatorFrame, ActiveShowsAndAnimatesAndInfoIsKept)
{
  QWidget host;
  // The host owns the frame and deletes it.
  auto *frame = new Tfrm_BASEWAITINDICATOR(&host);
  host.show();
  EXPECT_FALSE(frame->Active());
  EXPECT_EQ(frame->lb_WAIT->text(), QStringLiteral("Kérem várjon türelemmel ..."));
  frame->SetActive(true);
  EXPECT_TRUE(frame->Active());
  // The frame's own flag and the animation inside it must switch together, both on and off.
  EXPECT_TRUE(frame->ai_PRELOAD->Active());
  frame->SetInfo(QStringLiteral("12 számla importálva"));
  EXPECT_EQ(frame->Info(), QStringLiteral("12 számla importálva"));
  frame->SetActive(false);
  EXPECT_FALSE(frame->Active());
  EXPECT_FALSE(frame->ai_PRELOAD->Active());
}

} // namespace
