// Window-less timers, layout containers, look-and-feel queries and IsEditModified.
#include "zef/database/zefmemtable.h"
#include "zef/ui/zefcurrencyedit.h"
#include "zef/ui/zefeditmodified.h"
#include "zef/ui/zeflayout.h"
#include "zef/ui/zeflookandfeelutils.h"
#include "zef/ui/zefplatformwintimer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zef;

namespace {

// Timer callbacks arrive only while events are processed, so the loop keeps pumping them until the
// condition holds. The time is an upper limit, not a fixed wait.
bool WaitFor(const std::function<bool()> &ACondition, int AMilliseconds = 5000)
{
  QDeadlineTimer deadline(AMilliseconds);
  while (!ACondition() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Asked once more, so that a condition met in the very last pass counts even though the deadline
  // has expired.
  return ACondition();
}

TEST(WinTimer_Service, HandlesGrowBySixteenAndCallbacksArrive)
{
  TzefPlatformWinTimer service;
  int ticks = 0;
  const quintptr first = service.CreateTimer(5, [&ticks] { ++ticks; });
  const quintptr second = service.CreateTimer(5, [] {});
  // A new service starts at 144 and each further handle is 16 higher: 144, 160, then 176 at the
  // end, although 144 has been free since its timer was destroyed.
  EXPECT_EQ(first, quintptr(144));
  EXPECT_EQ(second, quintptr(160));
  // Waiting for the second tick shows that the timer repeats and does not fire just once.
  EXPECT_TRUE(WaitFor([&ticks] { return ticks >= 2; }));
  EXPECT_TRUE(service.DestroyTimer(first));
  // A handle answers true once; a repeated or unknown one gives false without an error.
  EXPECT_FALSE(service.DestroyTimer(first));
  EXPECT_FALSE(service.DestroyTimer(12345));
  const int after = ticks;
  // Gives a tick that might still be queued the chance to arrive, which must not happen after
  // DestroyTimer.
  QCoreApplication::processEvents();
  EXPECT_EQ(ticks, after);
  // Handles are never reused.
  EXPECT_EQ(service.CreateTimer(5, [] {}), quintptr(176));
}

TEST(WinTimer_Service, RefusesWhatCannotRun)
{
  TzefPlatformWinTimer service;
  // Zero is the answer for "no timer", both for a zero interval and for an empty callback, and
  // nothing is added to the count.
  EXPECT_EQ(service.CreateTimer(0, [] {}), quintptr(0));
  EXPECT_EQ(service.CreateTimer(10, {}), quintptr(0));
  EXPECT_EQ(service.TimerCount(), 0);
}

TEST(WinTimer_Service, ACallbackMayStopItsOwnTimer)
{
  TzefPlatformWinTimer service;
  int ticks = 0;
  quintptr handle = 0;
  // The callback reads the handle, which is filled only when CreateTimer returns. That works
  // because ticks come from the event loop later and not from inside CreateTimer.
  handle = service.CreateTimer(1, [&] {
    ++ticks;
    service.DestroyTimer(handle);
  });
  EXPECT_TRUE(WaitFor([&ticks] { return ticks == 1; }));
  EXPECT_EQ(service.TimerCount(), 0);
}

TEST(WinTimer_Service, ProcessWideInstance)
{
  // Two separate calls have to give the same address, so callers share one set of timers.
  EXPECT_EQ(&PlatformWinTimer(), &PlatformWinTimer());
}

TEST(Layout_Containers, Defaults)
{
  TzefLayout layout;
  EXPECT_FALSE(layout.TabStop());
  EXPECT_FALSE(layout.autoFillBackground());
  layout.SetTabStop(true);
  EXPECT_TRUE(layout.TabStop());
  TzefLayoutPanel panel;
  EXPECT_EQ(panel.frameShape(), QFrame::NoFrame);
}

// A skin with a "Common" group.
class TTestSkin : public IzefSkin
{
public:
  // The order of the two colours matters, because the list of names is later expected in this
  // order.
  TTestSkin() { FCommon = {QStringLiteral("Common"), {{QStringLiteral("Warning"), QColor(255, 200, 0)},
                                                       {QStringLiteral("Window"), Qt::white}}}; }
  QString Name() const override { return QStringLiteral("Teszt"); }
  QList<TzefSkinColor> Colors() const override { return {{QStringLiteral("Accent"), Qt::blue}}; }
  // The pointer leads into the skin itself and is valid only as long as the skin lives. Case is
  // ignored here, so "common" finds the group, and any other name gives nullptr.
  const TzefSkinGroup *Group(const QString &AName) const override
  {
    return AName.compare(FCommon.Name, Qt::CaseInsensitive) == 0 ? &FCommon : nullptr;
  }
  QStyle *Style() const override { return nullptr; }
  TzefSkinGroup FCommon;
};

TEST(LookAndFeel_Skin, WithoutASkinEveryQueryAnswersNoSkin)
{
  // The active skin is shared by the whole process, so it is cleared first to keep the result
  // independent of tests that ran before.
  TzefLookAndFeelUtils::SetActiveSkin(nullptr);
  EXPECT_FALSE(TzefLookAndFeelUtils::IsSkinActive());
  EXPECT_EQ(TzefLookAndFeelUtils::Painter(), QApplication::style());
  EXPECT_FALSE(TzefLookAndFeelUtils::GetCommonColor(TzefCommonSkinColor::cscWarning).isValid());
  // With a fallback colour a missing skin is no error; the same query without one throws, as the
  // last check shows.
  EXPECT_EQ(TzefLookAndFeelUtils::GetSkinColor(QStringLiteral("Accent"), Qt::green), QColor(Qt::green));
  EXPECT_EQ(TzefLookAndFeelUtils::GetSkinGroup(QStringLiteral("Common")), nullptr);
  // Starts with an old entry to show that the list is emptied even when there is nothing to fill
  // it with.
  QStringList names{QStringLiteral("régi")};
  TzefLookAndFeelUtils::PopulateSkinGroupColors(QStringLiteral("Common"), names);
  EXPECT_TRUE(names.isEmpty());
  try {
    TzefLookAndFeelUtils::GetSkinColor(0);
    FAIL();
  } catch (const EZEFException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Skin not set"));
  }
  EXPECT_THROW(TzefLookAndFeelUtils::GetSkinColor(QStringLiteral("Accent")), EZEFException);
}

TEST(LookAndFeel_Skin, ActiveSkinAnswersItsColours)
{
  TTestSkin skin;
  TzefLookAndFeelUtils::SetActiveSkin(&skin);
  EXPECT_TRUE(TzefLookAndFeelUtils::IsSkinActive());
  EXPECT_EQ(TzefLookAndFeelUtils::GetCommonColor(TzefCommonSkinColor::cscWarning), QColor(255, 200, 0));
  // The group has only Warning and Window. A common colour that the skin lacks gives an invalid
  // QColor, not an exception.
  EXPECT_FALSE(TzefLookAndFeelUtils::GetCommonColor(TzefCommonSkinColor::cscMenu).isValid());
  EXPECT_EQ(TzefLookAndFeelUtils::GetSkinColor(QStringLiteral("accent")).Value, QColor(Qt::blue));
  ASSERT_NE(TzefLookAndFeelUtils::GetSkinGroupColor(QStringLiteral("common"), QStringLiteral("WINDOW")), nullptr);
  QStringList names;
  TzefLookAndFeelUtils::PopulateSkinGroupColors(QStringLiteral("Common"), names);
  EXPECT_EQ(names, QStringList({QStringLiteral("Warning"), QStringLiteral("Window")}));
  // The colour's name is the enumerator without its csc prefix.
  EXPECT_EQ(CommonSkinColorName(TzefCommonSkinColor::cscHighLightAlternate), QStringLiteral("HighLightAlternate"));
  // The skin is a local object, so it must not stay active after the test ends.
  TzefLookAndFeelUtils::SetActiveSkin(nullptr);
}

// The members are destroyed in reverse order: the window first, and with it the editor it owns,
// then the data source and last the table.
class EditModified_Editor : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Table.AddField(QStringLiteral("AR"), TzefFieldType::ftCurrency);
    Table.Open();
    Table.AppendRecord({Variant(Currency(10))});
    // The editor is bound to a source that already stands on a record, so the 10 is its starting
    // value.
    Table.First();
    Source.SetDataSet(&Table);
    auto *layout = new QVBoxLayout(&Window);
    Edit = new TzefDBCurrencyEdit(&Window);
    layout->addWidget(Edit);
    Edit->Bind(&Source, QStringLiteral("AR"));
    Window.show();
    // Key input and focus need an active window, otherwise setFocus() on the editor may have no
    // effect.
    QApplication::setActiveWindow(&Window);
  }
  TzefMemTable Table;
  TzefDataSource Source;
  QWidget Window;
  TzefDBCurrencyEdit *Edit;
};

TEST_F(EditModified_Editor, OnlyARealChangeCountsAndPosts)
{
  // Holds some text on entry to show that the out value is emptied even when the answer is false.
  Variant prev(QStringLiteral("marad"));
  EXPECT_FALSE(IsEditModified(Edit, prev, true));
  EXPECT_TRUE(prev.IsEmpty()); // cleared first
  EXPECT_EQ(Edit->PrevEditValue().AsCurrency(), Currency(10));

  Edit->setFocus();
  Edit->selectAll();
  // Typing changes only the editor; the field keeps 10 until the check below posts it.
  QTest::keyClicks(Edit, QStringLiteral("12,5"));
  EXPECT_EQ(Table.FieldByName(QStringLiteral("AR")).AsCurrency(), Currency(10)); // not posted yet
  // A real change does three things here: it returns the value before it (10) in prev, posts 12.5
  // to the field, and makes 12.5 the new previous value of the editor.
  ASSERT_TRUE(IsEditModified(Edit, prev, true));
  EXPECT_EQ(prev.AsCurrency(), Currency(10));
  EXPECT_EQ(Edit->PrevEditValue().AsCurrency(), Currency::FromRaw(125000));
  // Currency holds four decimals as a whole number, so 12.5 is 125000 in raw form.
  EXPECT_EQ(Table.FieldByName(QStringLiteral("AR")).AsCurrency(), Currency::FromRaw(125000));
  // No editor at all answers false, whereas an object that is not an editor raises an exception.
  EXPECT_FALSE(IsEditModified(nullptr, false));
}

TEST(EditModified_NotAnEditor, Raises)
{
  QObject plain;
  EXPECT_THROW(IsEditModified(&plain, false), EZEFException);
}

} // namespace
