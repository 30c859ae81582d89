// The option bar of clickable labels: one active label across the groups, its events,
// and the placement of groups and labels.
#include "zef/ui/zefcommandlabels.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace zef;

namespace {

// Checks the option bar's single active label, its selection events and its layout. Bar builds a
// shown bar with two groups and records the Tag of each label reported by Select, so tests can
// compare the sequence of activations. Activation by mouse or by code goes through the same
// signal, and the bar keeps at most one active label across its groups. The layout tests read the
// geometry of the group controls and labels directly after a change.
struct Bar
{
  Bar()
  {
    labels.resize(300, 120);
    TzefCommandGroup &units = labels.AddGroup();
    forint = &units.AddLabel(QStringLiteral("FORINT"), 1);
    ezer = &units.AddLabel(QStringLiteral("EZER"), 1000);
    millio = &units.AddLabel(QStringLiteral("MILLIÓ"), 1000000);
    TzefCommandGroup &other = labels.AddGroup();
    other.SetLabelsAlign(TzefLabelsAlign::laLeft);
    kivonat = &other.AddLabel(QStringLiteral("Kivonat"));
    QObject::connect(&labels, &TzefCommandLabels::Select, [this](TzefCmdLabel *ALabel) { selected << ALabel->Tag; });
    labels.show();
  }
  TzefCommandLabels labels;
  // Point to labels held by the bar, so they are valid only as long as it lives.
  TzefCmdLabel *forint, *ezer, *millio, *kivonat;
  QList<int> selected;
};

TEST(CommandLabels, ClickingActivatesOnceAndClickingTheActiveLabelFiresNothing)
{
  Bar b;
  int own = 0;
  // The label's own handler runs in addition to the bar's Select signal, so both are counted.
  b.ezer->OnSelect = [&own](TzefCmdLabel &) { ++own; };
  QTest::mouseClick(b.ezer->Label(), Qt::LeftButton);
  EXPECT_EQ(b.labels.ActiveItem(), b.ezer);
  EXPECT_EQ(b.selected, QList<int>({1000}));
  EXPECT_EQ(own, 1);
  EXPECT_TRUE(b.ezer->Label()->font().bold());
  EXPECT_EQ(b.ezer->Label()->palette().color(QPalette::WindowText), QColor(27, 73, 175));
  // Saves a picture only when the environment variable names a directory; the checks do not depend
  // on it.
  if (const QString screens = qEnvironmentVariable("ORVENA_SCREENS"); !screens.isEmpty())
    b.labels.grab().save(screens + QStringLiteral("/commandlabels.png"));
  QTest::mouseClick(b.ezer->Label(), Qt::LeftButton);
  EXPECT_EQ(b.selected, QList<int>({1000}));
  EXPECT_EQ(own, 1);
}

TEST(CommandLabels, ActivatingALabelOfAnotherGroupDeactivatesTheFirst)
{
  Bar b;
  b.millio->SetActive(true);
  b.labels.SetActiveItem(b.kivonat);
  EXPECT_FALSE(b.millio->Active());
  EXPECT_FALSE(b.millio->Label()->font().bold());
  EXPECT_TRUE(b.kivonat->Active());
  EXPECT_EQ(b.labels.ActiveItem(), b.kivonat);
  // Kivonat was added without a tag and reports 0. Deactivating millio adds no entry of its own.
  EXPECT_EQ(b.selected, QList<int>({1000000, 0}));
  b.kivonat->SetActive(false);
  EXPECT_EQ(b.labels.ActiveItem(), nullptr);
}

TEST(CommandLabels, ALabelMadeActiveWhileTheBarIsBuiltFiresItsSelection)
{
  TzefCommandLabels labels;
  TzefCommandGroup &g = labels.AddGroup();
  TzefCmdLabel &first = g.AddLabel(QStringLiteral("Aktív"), 7);
  int fired = 0;
  QObject::connect(&labels, &TzefCommandLabels::Select, [&fired](TzefCmdLabel *) { ++fired; });
  // The signal is connected first, and the bar is never shown: activation fires without a visible
  // window.
  first.SetActive(true);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(g.Name, QStringLiteral("TzefCommandGroup0"));
  // The default name is the type name plus an index from 0, independent of the caption "Aktív".
  EXPECT_EQ(first.DisplayName(), QStringLiteral("TzefCmdLabel0"));
}

TEST(CommandLabels, GroupsTakeTheirSizeAndTheAutoSizedOneTheRest)
{
  TzefCommandLabels labels;
  labels.resize(400, 60);
  labels.SetGroupAlign(TzefGroupAlign::gaHorizontal);
  TzefCommandGroup &a = labels.AddGroup();
  a.SetSize(80);
  TzefCommandGroup &b = labels.AddGroup();
  TzefCommandGroup &c = labels.AddGroup();
  c.SetSize(70);
  EXPECT_EQ(a.GroupControl()->geometry(), QRect(0, 0, 80, 60));
  // A group without a set size is 50 wide, so b covers 80 to 130.
  EXPECT_EQ(b.GroupControl()->geometry(), QRect(80, 0, 50, 60));
  b.SetAutoSize(true);
  // The auto-sized group gets what the fixed ones leave: 400 - 80 - 70 = 250, which puts c at 80 +
  // 250 = 330.
  EXPECT_EQ(b.GroupControl()->geometry(), QRect(80, 0, 250, 60));
  EXPECT_EQ(c.GroupControl()->geometry(), QRect(330, 0, 70, 60)); // after the auto group: at the right
  c.SetAutoSize(true); // only one group keeps the mark
  EXPECT_FALSE(b.AutoSize());
  EXPECT_EQ(labels.GetDefaultGroupAlign(), Qt::LeftEdge);
  EXPECT_EQ(labels.GetDefaultGroupAutoSizedAlign(), Qt::RightEdge);
  labels.SetGroupAlign(TzefGroupAlign::gaVertical);
  // In a vertical bar the size counts as height and the group spans the full width. The 80 is kept
  // although the bar is only 60 high.
  EXPECT_EQ(a.GroupControl()->geometry(), QRect(0, 0, 400, 80));
}

TEST(CommandLabels, LabelsLineUpInTheirOrderTwoPixelsApartOnTheirSide)
{
  Bar b;
  const QRect f = b.forint->Label()->geometry();
  const QRect e = b.ezer->Label()->geometry();
  const QRect m = b.millio->Label()->geometry();
  // QRect::right() is left + width - 1, so the 1 reaches the label's outer edge and the 2 is the
  // gap.
  EXPECT_EQ(e.left(), f.right() + 1 + 2);
  EXPECT_EQ(m.left(), e.right() + 1 + 2);
  EXPECT_EQ(m.right() + 1, b.labels.CommandGroup(0).GroupControl()->width()); // laRight: packed right
  EXPECT_EQ(b.kivonat->Label()->geometry().left(), 0);                        // laLeft
  // Top alignment stacks the labels downwards in the same order, with the same gap of 2 between
  // them.
  b.labels.CommandGroup(0).SetLabelsAlign(TzefLabelsAlign::laTop);
  EXPECT_EQ(b.forint->Label()->geometry().top(), 0);
  EXPECT_EQ(b.ezer->Label()->geometry().top(), b.forint->Label()->geometry().bottom() + 1 + 2);
}

} // namespace
