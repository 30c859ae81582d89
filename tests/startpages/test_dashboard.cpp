// The dashboard: its default arrangement, the layout stream, the bar's actions and the
// arrangement stored per user through the window's parameters.
#include "startpages/dashboardparameters.h"
#include "startpages/frm_dashboard.h"

#include "zef/ui/zefuiproperties.h"

#include <QTemporaryDir>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Checks the dashboard arrangement first as plain data, then through the window. The data cases
// start from Defaults() or an empty layout, change groups and tiles in memory and compare the
// outcome, in several cases after a trip through the stream. The window cases point the parameter
// folder at a temporary directory and swap the static RunAction hook for a recorder, so reopening
// a window is a real load and a clicked tile just leaves its module name. Tiles sit in one flat
// list and carry a group number, which is why indices are looked up with TilesOfGroup before Tiles
// is touched.
QStringList Captions(const TDashBoardLayout &ALayout, int AGroup)
{
  QStringList result;
  for (int i : ALayout.TilesOfGroup(AGroup))
    result << ALayout.Tiles[i].Properties.Caption;
  return result;
}

TEST(StartPages_DashBoardLayout, DefaultGroupsAndTiles)
{
  const TDashBoardLayout d = TDashBoardLayout::Defaults();
  ASSERT_EQ(d.Groups.size(), 5);
  const QStringList groups{QStringLiteral("Főkönyv"), QStringLiteral("Kimutatások, Statisztikák"),
                           QStringLiteral("Értékesítés"), QStringLiteral("Beszerzés"), QStringLiteral("Extrák")};
  for (int g = 0; g < 5; ++g) {
    EXPECT_EQ(d.Groups[g].Caption, groups[g]);
    EXPECT_TRUE(d.Groups[g].Visible);
  }
  EXPECT_EQ(Captions(d, 0), (QStringList{QStringLiteral("Számlatükör"), QStringLiteral("Könyvelés"),
                                         QStringLiteral("Főkönyvi napló"), QStringLiteral("Főkönyvi kivonat"),
                                         QStringLiteral("Főkönyvi karton")}));
  // The default order is not the numeric one: 17 stands before 16 here, while the special menu
  // tested at the end of this file lists 16 before 17. The size is asserted first because the loop
  // indexes both lists.
  const QList<int> codes{13, 14, 15, 17, 16, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  ASSERT_EQ(d.Tiles.size(), codes.size());
  for (int i = 0; i < codes.size(); ++i)
    EXPECT_EQ(d.Tiles[i].Properties.SpecialItem, codes[i]) << i;
  // Large tiles: the finance and usage statistics and the settlement.
  for (const TDashBoardTile &t : d.Tiles) {
    const bool large = t.Properties.SpecialItem == 1 || t.Properties.SpecialItem == 4 || t.Properties.SpecialItem == 7;
    EXPECT_EQ(t.Size, large ? TDashBoardTileSize::Large : TDashBoardTileSize::Regular) << t.Properties.Caption.toStdString();
    // Codes 12 to 17 run their module item; the others have none.
    const int code = t.Properties.SpecialItem;
    EXPECT_EQ(t.Properties.ModuleItem.isEmpty(), code < 12) << code;
    // The kind table is the source of the image, so a code added to the defaults needs an entry
    // there for this lookup to find.
    EXPECT_EQ(t.ImageIndex, dashboard::TileKind(code)->ImageIndex);
  }
  EXPECT_EQ(d.Tiles[d.TilesOfGroup(4).first()].Properties.ModuleItem, QStringLiteral("a_SYS_USERCALENDAR"));
  EXPECT_EQ(d.Tiles[d.TilesOfGroup(1).first()].Color, QColor(219, 106, 1));
}

TEST(StartPages_DashBoardLayout, StreamKeepsGroupsTilesAndProperties)
{
  TDashBoardLayout layout = TDashBoardLayout::Defaults();
  layout.Groups[2].Caption = QStringLiteral("Eladás");
  layout.Tiles[3].Checked = true;
  layout.Tiles[3].Size = TDashBoardTileSize::Small;
  layout.AddTile(3, TDashBoardLayout::MakeTile(0, QStringLiteral("Éves zárás"), QString(), QStringLiteral("a_SRVO_ZARAS")));
  layout.AddTile(0, TDashBoardLayout::MakeTile(0, QStringLiteral("Kivonat riport"), QStringLiteral("FOKONYVIKIVONAT"), QString()));
  // The move comes last because AddTile names its group by position; once Extrák has gone from 4
  // to 0, the numbers used above could mean other groups.
  layout.MoveGroup(4, 0);

  TDashBoardLayout read;
  ASSERT_TRUE(read.LoadFromBase64(layout.SaveToBase64()));
  EXPECT_EQ(read, layout);
  EXPECT_EQ(read.Groups[0].Caption, QStringLiteral("Extrák")); // the moved group leads
  // The stored property names are in the stream.
  const QByteArray stream = layout.SaveToStream();
  for (const char *name : {"Item.Text1.Value", "Item.Text1.Align", "Item.DashBoard.SpecialItem", "Item.DashBoard.ReportItem",
                           "Item.DashBoard.ModuleItem", "Item.Glyph.ImageIndex", "Item.Style.GradientBeginColor",
                           "Item.DashBoard.End"})
    EXPECT_TRUE(stream.contains(name)) << name;
}

TEST(StartPages_DashBoardLayout, ForeignOrDamagedStreamChangesNothing)
{
  TDashBoardLayout layout = TDashBoardLayout::Defaults();
  const TDashBoardLayout before = layout;
  // Three kinds of bad input: text that is not Base64, readable JSON with a different Format, and
  // text broken off after the brace. Each load must report false and leave the existing groups and
  // tiles as they were, so a caller can keep using the layout after a failure.
  EXPECT_FALSE(layout.LoadFromBase64(QStringLiteral("!!nem base64!!")));
  EXPECT_FALSE(layout.LoadFromStream("{\"Format\":\"valami más\"}"));
  EXPECT_FALSE(layout.LoadFromStream("{félbe"));
  EXPECT_EQ(layout, before);
}

TEST(StartPages_DashBoardLayout, DeletingEveryTileOfAGroupHidesIt)
{
  TDashBoardLayout layout = TDashBoardLayout::Defaults();
  // The loop just sets flags. Removing tiles here would shift the indices still to come, so
  // removal is left to DeleteChecked, which returns how many went: the two of group 3.
  for (int i : layout.TilesOfGroup(3))
    layout.Tiles[i].Checked = true;
  EXPECT_EQ(layout.CheckedCount(), 2);
  EXPECT_EQ(layout.DeleteChecked(), 2);
  TDashBoardLayout read;
  // The emptied group has to survive the stream as a group without tiles. HideEmptyGroups then
  // clears its Visible flag but keeps it in the list, so group 4 is still found at index 4.
  ASSERT_TRUE(read.LoadFromStream(layout.SaveToStream()));
  read.HideEmptyGroups();
  EXPECT_FALSE(read.Groups[3].Visible);
  EXPECT_TRUE(read.Groups[4].Visible);
}

TEST(StartPages_DashBoardLayout, TileGoesToTheFirstGroupOrANewOne)
{
  TDashBoardLayout empty;
  // Group -1 means that no group was chosen. With no group at all, a nameless one is created at
  // index 0; with groups present the tile joins the first, as DropModule(-1, ...) shows below. The
  // return value is the new tile's index in Tiles.
  const int i = empty.AddTile(-1, TDashBoardLayout::MakeTile(0, QStringLiteral("Partnerek"), QString(), QStringLiteral("a_PARTNEREK")));
  ASSERT_EQ(empty.Groups.size(), 1);
  EXPECT_TRUE(empty.Groups[0].Caption.isEmpty());
  EXPECT_EQ(empty.Tiles[i].Group, 0);
  EXPECT_EQ(empty.Tiles[i].ImageIndex, dashboard::kModuleImage);
  EXPECT_EQ(empty.Tiles[i].Color, dashboard::ModuleColor());
  // With a report name in place of a module name, MakeTile picks the report image and colour
  // without being told the kind.
  const TDashBoardTile report = TDashBoardLayout::MakeTile(0, QStringLiteral("Lista"), QStringLiteral("LISTA"), QString());
  EXPECT_EQ(report.ImageIndex, dashboard::kReportImage);
  EXPECT_EQ(report.Color, dashboard::ReportColor());
}

TEST(StartPages_DashBoardParameters, PropertiesOfATileWithoutEntryRaise)
{
  TDashBoardParameters p;
  TControlItemProperties props;
  // The two-argument form reports a missing entry by returning false, the one-argument form by
  // throwing. Code that cannot rule out a missing entry needs the first or a handler.
  EXPECT_FALSE(p.GetProperties(7, props));
  try {
    p.GetProperties(7);
    ADD_FAILURE() << "no exception";
  } catch (const EDashBoardException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Nem találhato az item"));
  }
  p.SetProperties(7, TControlItemProperties::Create(QStringLiteral("A"), QStringLiteral("a_X"), 0, QString()));
  props = p.GetProperties(7);
  // A Null argument means "keep what is there": Caption stays A and ModuleItem stays a_X, while
  // SpecialItem goes from 0 to 3 and ReportItem becomes R.
  props.SetValue(zef::Variant::Null(), zef::Variant::Null(), zef::Variant(3), QStringLiteral("R"));
  EXPECT_EQ(props.Caption, QStringLiteral("A"));
  EXPECT_EQ(props.ModuleItem, QStringLiteral("a_X"));
  EXPECT_EQ(props.SpecialItem, 3);
  EXPECT_EQ(props.ReportItem, QStringLiteral("R"));
}

// The window over a parameter folder of its own.
class StartPages_DashBoardWindow : public ::testing::Test
{
protected:
  // GoogleTest builds a new fixture for each test, so a case begins with an empty folder and no
  // stored arrangement.
  QTemporaryDir Dir;
  QString OldDir;
  QStringList Ran;
  void SetUp() override
  {
    // The folder and the hook are global to the process. Both old values are kept for TearDown;
    // otherwise later tests would use a deleted folder and call a lambda whose fixture is gone.
    OldDir = zef::ZefuiDefaultParameterDir;
    zef::ZefuiDefaultParameterDir = Dir.path() + u'/';
    OldRun = Tfrm_DASHBOARD::RunAction();
    Tfrm_DASHBOARD::RunAction() = [this](const QString &AName) { Ran << AName; };
  }
  void TearDown() override
  {
    zef::ZefuiDefaultParameterDir = OldDir;
    Tfrm_DASHBOARD::RunAction() = OldRun;
  }
  // The caller owns the window. Letting the pointer go out of scope is how the cases below close
  // it.
  static std::unique_ptr<Tfrm_DASHBOARD> Open()
  {
    auto w = zef::ZefuiCreateForm<Tfrm_DASHBOARD>();
    w->show();
    return w;
  }
  std::function<void(const QString &)> OldRun;
};

TEST_F(StartPages_DashBoardWindow, NoStoredArrangementGivesDefaultsAndAChangeIsRestored)
{
  {
    auto w = Open();
    EXPECT_EQ(w->Layout(), TDashBoardLayout::Defaults());
    EXPECT_EQ(w->findChildren<QToolButton *>(QRegularExpression(QStringLiteral("^tile_"))).size(), 17);
    // Layout() gives access to the window's own layout, so these writes change it directly. No
    // save is requested here; the change must have reached the parameter folder by the time the
    // window is destroyed at the closing brace.
    w->Layout().Tiles[0].Properties.Caption = QStringLiteral("Saját számlatükör");
    w->Layout().Tiles[0].Size = TDashBoardTileSize::Small;
    w->Rebuild();
  }
  auto w = Open();
  EXPECT_EQ(w->Layout().Tiles[0].Properties.Caption, QStringLiteral("Saját számlatükör"));
  EXPECT_EQ(w->Layout().Tiles[0].Size, TDashBoardTileSize::Small);
  EXPECT_FALSE(w->Parameters()->DashBoardStream().isEmpty());
  // A small tile shows its caption only as a hint.
  auto *tile = w->findChild<QToolButton *>(QStringLiteral("tile_0"));
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->toolButtonStyle(), Qt::ToolButtonIconOnly);
  EXPECT_EQ(tile->toolTip(), QStringLiteral("Saját számlatükör"));
  w->Layout().Tiles[0].Checked = true;
  w->SetCheckedSize(TDashBoardTileSize::Regular);
  // The button is looked up again because a size change may replace the widgets, and the earlier
  // pointer could then be stale.
  tile = w->findChild<QToolButton *>(QStringLiteral("tile_0"));
  EXPECT_EQ(tile->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
}

TEST_F(StartPages_DashBoardWindow, TwoOpenDashboardsSaveNothing)
{
  {
    // Both windows live until the closing brace, where b goes first and then a. Both carry the
    // same change, so a save by either would show up below. Even a, which closes when b is already
    // gone, must not store its layout.
    auto a = Open();
    auto b = Open();
    a->Layout().Tiles[0].Properties.Caption = QStringLiteral("Változott");
    b->Layout().Tiles[0].Properties.Caption = QStringLiteral("Változott");
  }
  auto w = Open();
  EXPECT_EQ(w->Layout(), TDashBoardLayout::Defaults());
}

TEST_F(StartPages_DashBoardWindow, TilesRunTheirModuleAndDropsAddTiles)
{
  auto w = Open();
  const int calendar = w->Layout().TilesOfGroup(4).first();
  w->ClickTile(calendar);
  EXPECT_EQ(Ran, QStringList{QStringLiteral("a_SYS_USERCALENDAR")});
  const int before = int(w->Layout().Tiles.size());
  w->DropReport(1, QStringLiteral("Üres csomópont"), QString()); // a node without report name
  EXPECT_EQ(w->Layout().Tiles.size(), before);
  w->DropModule(-1, QStringLiteral("Partnerek"), QStringLiteral("a_SRV_PARTNEREK"));
  ASSERT_EQ(w->Layout().Tiles.size(), before + 1);
  const QList<int> first = w->Layout().TilesOfGroup(0);
  // This reference points into Tiles, so it must not be used after AddSpecial below, which adds to
  // that list.
  const TDashBoardTile &added = w->Layout().Tiles[first.last()];
  EXPECT_EQ(added.Properties.ModuleItem, QStringLiteral("a_SRV_PARTNEREK"));
  w->ClickTile(first.last());
  EXPECT_EQ(Ran.last(), QStringLiteral("a_SRV_PARTNEREK"));
  // The code alone is enough: 12 brings its module item with it, and without a group argument the
  // tile ends up last in the first group.
  w->AddSpecial(12);
  EXPECT_EQ(w->Layout().Tiles[w->Layout().TilesOfGroup(0).last()].Properties.ModuleItem, QStringLiteral("a_SYS_USERCALENDAR"));
}

TEST_F(StartPages_DashBoardWindow, SpecialMenuListsTheKindsInOrder)
{
  auto w = Open();
  QList<int> codes;
  int separators = 0;
  // Separators carry no code, so they are counted apart; reading their data would put zeros among
  // the codes.
  for (QAction *a : w->pm_SPECIAL->actions())
    if (a->isSeparator())
      ++separators;
    else
      codes << a->data().toInt();
  EXPECT_EQ(codes, (QList<int>{13, 14, 15, 16, 17, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(separators, 4);
}

} // namespace
