// The report browser: the tree of the public reports of the main and the custom
// catalogue by path, the user's rights, the grid following the focused report node,
// the description area, the busy preview button and the options page.
#include "cataloguefixtures.h"

#include "reports/ermexception.h"
#include "reports/frame_options_report.h"
#include "reports/frm_reportbrowserclient.h"
#include "reports/frm_reportmanager.h"
#include "reports/reportparameters.h"
#include "reports/reportsmodules.h"
#include "reports/zefreport.h"
#include "reports/zefpublicreports.h"
#include "reports/zefreportmanager.h"
#include "support/modaldialogs.h"

#include "startpages/frm_dashboard.h"
#include "zef/ui/zefreportdrag.h"

#include "common/appconfig.h"
#include "shell/frm_options.h"
#include "zef/ui/zefuimodules.h"

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>

#include <gtest/gtest.h>

using namespace zef::report;

namespace {

// Each report stands for one filter case. KISBETUS has the flag in lower case and BELSO has none,
// though the user holds the right to both; TITKOS is public but missing from Rights; NINCSUTVONAL
// has no path. Four reports count as public here: VEVOK, NAPLO, TITKOS and NINCSUTVONAL. Tests
// that skip the rights filter rely on that number.
const char *const MainCatalogue = R"(<Reports>
  <Report Name="VEVOK" Title="Vevők listája" File="t.xml" Public="True"><Path>Törzsadatok</Path>
    <Comment>Minden vevő címmel.</Comment>
    <Parameters><Parameter Name="IN_NEV" Visible="True"><Displaylabel>Név</Displaylabel></Parameter></Parameters></Report>
  <Report Name="KISBETUS" Title="Kisbetűs" File="t.xml" Public="true"><Path>Törzsadatok</Path></Report>
  <Report Name="NAPLO" Title="Napló" File="t.xml" Public="True"><Path>Könyvelés</Path>
    <Parameters><Parameter Name="IN_EV" Visible="True"><Displaylabel>Év</Displaylabel><Datatype>Integer</Datatype></Parameter></Parameters></Report>
  <Report Name="TITKOS" Title="Titkos" File="t.xml" Public="True"><Path>Bér</Path></Report>
  <Report Name="NINCSUTVONAL" Title="Útvonal nélkül" File="t.xml" Public="True"/>
  <Report Name="BELSO" Title="Belső" File="t.xml"><Path>Könyvelés</Path></Report>
</Reports>)";

// Uses the path of VEVOK on purpose, so a tree that opened a second group for the custom file
// would fail the comparison.
const char *const CustomCatalogue = R"(<Reports>
  <Report Name="SAJAT" Title="Saját vevőlista" File="t.xml" Public="True"><Path>Törzsadatok</Path>
    <Comment>A cég saját listája.</Comment></Report>
</Reports>)";

// Both catalogues name this one template for their reports. Its memo is constant text, so a
// preview gives a page without a parameter value or a database.
const char *const Template = R"(<report name="T"><page name="P"><band type="MasterData" name="B" height="5">
  <memo name="M" left="0" top="0" width="80" height="5">x</memo></band></page></report>)";

// Each top-level node with its children: "Group: a, b".
QStringList TreeTexts(const QTreeWidget &ATree)
{
  // Reads two levels only, which is the whole depth the browser is expected to build.
  QStringList out;
  for (int i = 0; i < ATree.topLevelItemCount(); ++i) {
    const QTreeWidgetItem *g = ATree.topLevelItem(i);
    QStringList children;
    for (int k = 0; k < g->childCount(); ++k)
      children << g->child(k)->text(0);
    // A group without children would come out as its name, a colon and a space, so an empty group
    // left in the tree shows up in the comparison.
    out << g->text(0) + QStringLiteral(": ") + children.join(QStringLiteral(", "));
  }
  return out;
}

// Searches groups and reports alike and returns the first match, so a text used here should occur
// once in the tree. The tree keeps ownership of the node; null means that no node has the text.
QTreeWidgetItem *Node(const QTreeWidget &ATree, const QString &AText)
{
  const QList<QTreeWidgetItem *> found = ATree.findItems(AText, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.first();
}

// Points the application-wide settings at two catalogues in a temporary folder and replaces the
// rights query. All of that outlives a single test, so SetUp keeps the earlier values and TearDown
// puts them back.
struct Browser : ::testing::Test
{
  orvena::test::TCatalogueFolder Folder;
  QString SavedConfig, SavedCustom, SavedDir;
  std::function<QStringList()> SavedRights;
  // KISBETUS and BELSO are listed although they must not appear: with the right granted, only
  // their Public attribute can keep them out. TITKOS is left off to test the opposite case.
  QStringList Rights{"VEVOK", "KISBETUS", "NAPLO", "NINCSUTVONAL", "BELSO", "SAJAT"};

  void SetUp() override
  {
    // The parameter store is shared by the whole process; values kept by an earlier test could
    // otherwise turn up in the grid.
    ReportParameters().Clear();
    TAppconfig &app = TAppconfig::Instance();
    SavedConfig = app.ReportConfig;
    SavedCustom = app.CustomReportConfig;
    SavedDir = app.ReportsDir;
    app.ReportConfig = Folder.Write("browser.cfg", MainCatalogue);
    app.CustomReportConfig = Folder.Write("browsercustom.cfg", CustomCatalogue);
    app.ReportsDir = Folder.Dir.path();
    Folder.Write("t.xml", Template);
    SavedRights = Tfrm_REPORTMANAGER::VisibleReports();
    // Reads Rights at the time of the call, so a test can assign another list before it opens a
    // form. The lambda holds this fixture's address and must not stay installed after the test.
    Tfrm_REPORTMANAGER::VisibleReports() = [this] { return Rights; };
  }
  void TearDown() override
  {
    TAppconfig &app = TAppconfig::Instance();
    app.ReportConfig = SavedConfig;
    app.CustomReportConfig = SavedCustom;
    app.ReportsDir = SavedDir;
    Tfrm_REPORTMANAGER::VisibleReports() = SavedRights;
  }
};

} // namespace

TEST_F(Browser, TheTreeHoldsThePublicReportsTheUserMayRunByPath)
{
  auto form = zef::ZefuiCreateForm<Tfrm_REPORTBROWSERCLIENT>();
  // Main file first; the custom report joins the main file's group of the same path;
  // "true" in lower case, a report without Public and one without the right stay out,
  // and so does the group whose only report is hidden; no path is the group "-".
  EXPECT_EQ(TreeTexts(*form->tv_REPORTS()),
            (QStringList{"Törzsadatok: Vevők listája, Saját vevőlista", "Könyvelés: Napló", "-: Útvonal nélkül"}));
  EXPECT_TRUE(form->tv_REPORTS()->topLevelItem(0)->font(0).bold());
  EXPECT_FALSE(form->tv_REPORTS()->topLevelItem(0)->child(0)->font(0).bold());
  EXPECT_TRUE(form->tv_REPORTS()->topLevelItem(1)->isExpanded());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Jelentés tallózó"));

  // The first report is focused and its parameters are in the grid.
  EXPECT_EQ(form->tv_REPORTS()->currentItem()->text(0), QStringLiteral("Vevők listája"));
  // Creating the form is enough to focus a node and load the grid; the test selects nothing
  // itself.
  ASSERT_EQ(form->rm_REPORTS()->ReportCount(), 1);
  EXPECT_EQ(form->rm_REPORTS()->GetReportName(0), QStringLiteral("VEVOK"));
  EXPECT_NE(form->rm_REPORTS()->FindRow("IN_NEV"), nullptr);
  // The title label shows the report's title in capitals, accented letters included.
  EXPECT_EQ(form->lbl_TITLE()->text(), QStringLiteral("VEVŐK LISTÁJA"));
  EXPECT_EQ(form->lbl_DESCRIPTION()->text(), QStringLiteral("Minden vevő címmel."));
  EXPECT_EQ(form->lbl_DESCRIPTION()->height(), 60);
}

TEST_F(Browser, AReportNodeReplacesTheGridsReportAndAGroupNodeChangesNothing)
{
  auto form = zef::ZefuiCreateForm<Tfrm_REPORTBROWSERCLIENT>();
  QTreeWidget &tree = *form->tv_REPORTS();
  tree.setCurrentItem(Node(tree, "Napló"));
  ASSERT_EQ(form->rm_REPORTS()->ReportCount(), 1);
  EXPECT_EQ(form->rm_REPORTS()->GetReportName(0), QStringLiteral("NAPLO"));
  EXPECT_NE(form->rm_REPORTS()->FindRow("IN_EV"), nullptr);
  // The row of the first report must be gone: a new focus replaces the grid's content and does not
  // add to it.
  EXPECT_EQ(form->rm_REPORTS()->FindRow("IN_NEV"), nullptr);
  // Without a comment the description area closes to one pixel.
  EXPECT_EQ(form->lbl_DESCRIPTION()->height(), 1);
  EXPECT_EQ(form->lbl_TITLE()->text(), QStringLiteral("NAPLÓ"));

  // Focusing a group keeps the last report, so the grid and the title still belong together.
  tree.setCurrentItem(Node(tree, "Törzsadatok"));
  ASSERT_EQ(form->rm_REPORTS()->ReportCount(), 1);
  EXPECT_EQ(form->rm_REPORTS()->GetReportName(0), QStringLiteral("NAPLO"));
  EXPECT_EQ(form->lbl_TITLE()->text(), QStringLiteral("NAPLÓ"));

  // The custom catalogue's report opens with the grid reading the custom file.
  tree.setCurrentItem(Node(tree, "Saját vevőlista"));
  ASSERT_EQ(form->rm_REPORTS()->ReportCount(), 1);
  EXPECT_EQ(form->rm_REPORTS()->GetReportName(0), QStringLiteral("SAJAT"));
}

TEST_F(Browser, PreviewShowsTheChosenReportAndDoesNothingWhileOneIsBeingPrepared)
{
  // Takes over the reports that would open in a preview window. It is declared before the form and
  // filled through a callback that refers to it.
  std::vector<std::unique_ptr<TzefReport>> shown;
  TDefaultReportFunctions &f = DefaultReportFunctions();
  f.OpenReportClient = [&](const QString &, std::unique_ptr<TzefReport> AReport) { shown.push_back(std::move(AReport)); };
  auto form = zef::ZefuiCreateForm<Tfrm_REPORTBROWSERCLIENT>();
  form->ReportMode = TReportMode::rmBrowse;
  // Between ProgressStart and ProgressEnd a report counts as being prepared, and the click in
  // between must be ignored, not queued: after both clicks exactly one report has arrived.
  f.ProgressStart();
  form->PreviewClick();
  f.ProgressEnd();
  EXPECT_TRUE(shown.empty());
  form->PreviewClick();
  // Removed before the assertion, because a failing ASSERT leaves the function at once and the
  // callback would then refer to a vector that no longer exists.
  f.OpenReportClient = nullptr;
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FALSE(shown[0]->PreparedPages().Pages.empty());
}

TEST_F(Browser, ACatalogueThatDoesNotLoadIsNamedAndTheEarlierReportsStay)
{
  // Works on the properties object without the form, so the user's rights play no part and TITKOS
  // counts too.
  TzefuiReportBrowserClientProperties props(nullptr);
  QTreeWidget tree;
  // The tree is attached before the catalogue is set, so the load has a tree to fill.
  props.SetPublicReportTree(&tree);
  props.SetReportConfigFile(TAppconfig::Instance().ReportConfig);
  // Cut off inside a tag, so the file exists but cannot be parsed. This is a different case from
  // the missing file below, which raises nothing.
  const QString broken = Folder.Write("broken.cfg", "<Reports><Report");
  try {
    props.SetCustomReportConfigFile(broken);
    ADD_FAILURE() << "no exception";
  } catch (const ERMException &e) {
    EXPECT_TRUE(e.Message().contains(broken)) << e.Message().toStdString();
  }
  EXPECT_EQ(props.Reports().size(), 4u); // the main file's public reports, none filtered
  // The four groups are Törzsadatok, Könyvelés, Bér and "-", one for each public report of the
  // main file.
  EXPECT_EQ(tree.topLevelItemCount(), 4);
  // A missing file is left out silently.
  props.SetCustomReportConfigFile(Folder.Path("nincs.cfg"));
  EXPECT_EQ(props.Reports().size(), 4u);
}

TEST_F(Browser, TheReportManagerListsOnlyTheReportsTheUserMayRun)
{
  // One report from each catalogue, so the result also shows that the manager reads both files and
  // lists the main one first.
  Rights = {"NAPLO", "SAJAT"};
  QStringList listed;
  // Has to be set up before the manager opens, since the call below returns only when its dialog
  // closes. The handler collects the names and then rejects the dialog.
  orvena::test::onModal([&](QDialog *ADialog) {
    auto *form = qobject_cast<Tfrm_REPORTMANAGER *>(ADialog);
    ASSERT_NE(form, nullptr);
    for (int i = 0; i < form->pr_REPORTS()->count(); ++i)
      listed << form->pr_REPORTS()->ReportNameAt(i);
    ADialog->reject();
  });
  Tfrm_REPORTMANAGER::ShowReportManager("NAPLO", TReportMode::rmBrowse);
  EXPECT_EQ(listed, (QStringList{"NAPLO", "SAJAT"}));
}

TEST_F(Browser, TheBrowserIsTheStartPagesModule)
{
  zef::TzefuiModules &modules = zef::zefuiModules();
  // The module list is global. The count taken here lets TruncateTo cut off exactly what
  // RegisterModules appends.
  const int before = modules.Count();
  TReportsModules::RegisterModules();
  auto *info = dynamic_cast<zef::TzefuiModuleInfo *>(modules.GetItemByName("Tfrm_REPORTBROWSERCLIENT"));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->ActionName, QStringLiteral("a_SYS_REPORTBROWSER"));
  EXPECT_EQ(info->RightCode, -7000);
  modules.TruncateTo(before);
}

TEST(ReportOptionsPage, ShowsAndStoresThePreviewZoom)
{
  QTemporaryDir dir;
  // All four locations lie in the temporary folder, so the page neither reads nor changes the
  // settings of the user running the tests.
  TAppconfig config(TAppconfigLocations{dir.filePath("app"), dir.filePath("common"), dir.filePath("user"),
                                        dir.filePath("docs")});
  Tframe_OPTIONS_REPORT page;
  page.LoadParameters(config);
  EXPECT_EQ(page.cb_ZOOMMODE->currentText(), QStringLiteral("Egész lap")); // a new user's
  // Ties the position in the combo box to the stored mode: index 3 has to be saved as zmManyPages,
  // so reordering the entries breaks this test.
  page.cb_ZOOMMODE->setCurrentIndex(3);
  page.SaveParameters(config);
  EXPECT_EQ(config.DefaultReportPageZoom, TfrxZoomMode::zmManyPages);
}

TEST(ReportOptionsPage, TheReportsModuleRegistersItInTheOptionsDialog)
{
  TReportsModules::Install();
  const auto &pages = Tfrm_OPTIONS::Pages();
  // Looked up by ID, because the position in the list depends on which other pages are registered.
  const auto it = std::find_if(pages.begin(), pages.end(), [](const TPage &APage) { return APage.ID == 30; });
  ASSERT_NE(it, pages.end());
  EXPECT_EQ(it->ParentID, 1);
  EXPECT_EQ(it->Caption, QStringLiteral("Jelentések"));
  ASSERT_TRUE(bool(it->PageClass));
  // PageClass is a factory: the list holds no page objects, and the caller owns the one it
  // creates.
  std::unique_ptr<Tframe_OPTIONSBASE> page = it->PageClass();
  EXPECT_NE(dynamic_cast<Tframe_OPTIONS_REPORT *>(page.get()), nullptr);
}

namespace {

// Presses at a node of the tree and moves past the drag distance; the drag's data.
std::unique_ptr<QMimeData> DragFromTree(QTreeWidget &ATree, QTreeWidgetItem *AItem)
{
  // Mouse events of an item view arrive at its viewport, so the drag source is looked for there
  // and not on the tree itself.
  auto *source = ATree.viewport()->findChild<zef::TzefReportDragSource *>();
  if (!source)
    return nullptr;
  std::unique_ptr<QMimeData> dragged;
  // Replacing StartDrag catches the data and its ownership here, in place of a real drag that
  // would need a drop target. If the gesture starts no drag, the result stays null.
  source->StartDrag = [&](QWidget *, std::unique_ptr<QMimeData> AData) { dragged = std::move(AData); };
  // The rectangle is in viewport coordinates and is useful only for a visible node, so the form
  // must be shown and the group expanded.
  const QPoint at = ATree.visualItemRect(AItem).center();
  QTest::mousePress(ATree.viewport(), Qt::LeftButton, {}, at);
  // Qt treats a shorter move as a click. With a start distance of 10 pixels the pointer moves 15.
  QTest::mouseMove(ATree.viewport(), at + QPoint(QApplication::startDragDistance() + 5, 0));
  QTest::mouseRelease(ATree.viewport(), Qt::LeftButton, {}, at + QPoint(QApplication::startDragDistance() + 5, 0));
  return dragged;
}

} // namespace

TEST_F(Browser, AReportDraggedFromTheTreeMakesAReportTileOnTheDashboard)
{
  QTemporaryDir parameters;
  const QString savedDir = zef::ZefuiDefaultParameterDir;
  // QTemporaryDir::path() has no closing slash, so one is added. The inner block destroys both
  // forms before the old folder is put back below.
  zef::ZefuiDefaultParameterDir = parameters.path() + u'/';
  {
    auto form = zef::ZefuiCreateForm<Tfrm_REPORTBROWSERCLIENT>();
    form->resize(800, 600);
    form->show();
    QTreeWidget &tree = *form->tv_REPORTS();
    // A group node starts no drag.
    EXPECT_EQ(DragFromTree(tree, Node(tree, "Könyvelés")), nullptr);
    std::unique_ptr<QMimeData> data = DragFromTree(tree, Node(tree, "Napló"));
    ASSERT_TRUE(data);
    // The payload is two lines, the caption and then the report's name; the tile's Caption and
    // ReportItem are checked against these further down.
    EXPECT_EQ(QString::fromUtf8(data->data(QString::fromLatin1(Tfrm_DASHBOARD::ReportMimeType()))),
              QStringLiteral("Napló\nNAPLO"));

    auto dashboard = zef::ZefuiCreateForm<Tfrm_DASHBOARD>();
    dashboard->show();
    // A new dashboard may already have tiles, so the test compares with this count and not with a
    // fixed number.
    const int before = int(dashboard->Layout().Tiles.size());
    // The dashboard takes the drag on entering (the drop then goes to it).
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    // sendEvent delivers at once, so the result can be read on the next line. The events only
    // point to the data, which must live until the drop has been handled.
    QApplication::sendEvent(dashboard.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, data.get(), Qt::LeftButton, {}, QEvent::Drop);
    QApplication::sendEvent(dashboard.get(), &drop);
    ASSERT_EQ(int(dashboard->Layout().Tiles.size()), before + 1);
    // The new tile closes the first group.
    const TDashBoardTile &added = dashboard->Layout().Tiles[dashboard->Layout().TilesOfGroup(0).last()];
    EXPECT_EQ(added.Properties.Caption, QStringLiteral("Napló"));
    EXPECT_EQ(added.Properties.ReportItem, QStringLiteral("NAPLO"));
    // The tile refers to a report only; a module set as well would make its target ambiguous.
    EXPECT_TRUE(added.Properties.ModuleItem.isEmpty());
  }
  zef::ZefuiDefaultParameterDir = savedDir;
}
