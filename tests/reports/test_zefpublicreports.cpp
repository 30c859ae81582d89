// The report list combo on the fixture catalogues: which reports it lists and how, and
// loading the chosen one into the manager.
#include "cataloguefixtures.h"

#include "reports/reportparameters.h"
#include "reports/zefpublicreports.h"
#include "reports/zefreportmanager.h"

#include "zef/database/zefmemtable.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefreportdrag.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

using namespace zef::report;
using zef::Variant;

namespace {

// Drives the report combo together with a real report manager over a folder of catalogue files.
// SetUp empties the shared ReportParameters store, gives the manager a fixed day and the callbacks
// that build its data components, and then binds the combo to it. In the tests SetReportConfigFile
// fills the list and loads its first entry, so all of this has to be in place before that call.
// The tests then compare the list and its index with the report the manager holds.
struct PublicReports : ::testing::Test
{
  orvena::test::TCatalogueFolder Folder;
  TzefReportManager Manager;
  // Declared after the manager it points to, so it is destroyed first, while the manager still
  // exists.
  TzefPublicReports Combo;
  void SetUp() override
  {
    // The store outlives the fixture; values left by one test would otherwise come back in place
    // of the defaults in the next.
    ReportParameters().Clear();
    Manager.Today = [] { return QDate(2024, 3, 31); };
    Manager.OnCreateDataSet = [](TzefReportManager *, const QString &AName, const QString &) {
      auto t = std::make_unique<zef::TzefMemTable>(AName);
      t->AddField("ID", zef::TzefFieldType::ftInteger);
      t->AddField("NEV", zef::TzefFieldType::ftString, 20);
      return std::unique_ptr<zef::TzefDataSet>(std::move(t));
    };
    Manager.OnCreateDataSource = [](TzefReportManager *, const QString &, zef::TzefDataSet *ADataSet) {
      return std::make_unique<zef::TzefDataSource>(ADataSet);
    };
    Manager.OnGetOuterComponent = [](TzefReportManager *, const QString &) -> QObject * { return new zef::TzefDataSource; };
    // Named before any test sets the main catalogue, because that call builds the list from both
    // files.
    Combo.CustomReportConfigFile = Folder.Path("custom.cfg");
    Combo.SetReportManager(&Manager);
  }
  QStringList Items() const
  {
    QStringList items;
    for (int i = 0; i < Combo.count(); ++i)
      items << Combo.itemText(i);
    return items;
  }
};

}  // namespace

TEST_F(PublicReports, ListsPublicReportsSortedAndLoadsTheFirst)
{
  Combo.SetReportConfigFile(Folder.Path("catalogue.cfg"));
  // "true" is not public; the custom file's Path is not shown.
  EXPECT_EQ(Items(), (QStringList{QString::fromUtf8("Partnerlista (Törzsadatok)"), QString::fromUtf8("Saját jelentés")}));
  EXPECT_EQ(Combo.ItemIndex(), 0);
  EXPECT_EQ(Manager.ReportCount(), 1);
  EXPECT_EQ(Manager.GetReportName(0), "LISTA");

  // A name that is not listed leaves the choice where it was.
  Combo.SelectReport("NINCS_ILYEN");
  EXPECT_EQ(Combo.ItemIndex(), 0);
  Combo.SelectReport("SAJAT");
  EXPECT_EQ(Combo.ItemIndex(), 1);
  EXPECT_EQ(Manager.GetReportName(0), "SAJAT");
  // Choosing a report replaces the loaded one and does not add to it.
  EXPECT_EQ(Manager.ReportCount(), 1);
}

TEST_F(PublicReports, PickingAnotherReportRemembersTheValuesLeft)
{
  Combo.SetReportConfigFile(Folder.Path("catalogue.cfg"));
  Manager.SetParamValue("IN_NEV", Variant("Kovács"));
  // Sends the signal of a user's pick. Index 1 is SAJAT, since the list is sorted by caption.
  emit Combo.activated(1);
  EXPECT_EQ(Manager.GetReportName(0), "SAJAT");
  Combo.SelectReport("LISTA");
  // The value was stored when LISTA was left, so it returns here instead of the catalogue's
  // default.
  EXPECT_EQ(Manager.FindRow("IN_NEV")->Value.AsString(), QString::fromUtf8("Kovács"));
}

TEST_F(PublicReports, VisibleListAndMissingCatalogue)
{
  Combo.UseVisibledReports = true;
  Combo.SetReportConfigFile(Folder.Path("catalogue.cfg"));
  // With the filter on and no names given, nothing is listed and no report is loaded.
  EXPECT_EQ(Combo.count(), 0);
  EXPECT_EQ(Manager.ReportCount(), 0);
  Combo.VisibledReports = QStringList{"SAJAT"};
  // Assigning the names does not rebuild the list by itself.
  Combo.RefreshReports();
  EXPECT_EQ(Items(), QStringList{QString::fromUtf8("Saját jelentés")});

  EXPECT_THROW(Combo.SetReportConfigFile(QString()), zef::Exception);
  // The refused call has also emptied the list, which held one entry just before.
  EXPECT_EQ(Combo.count(), 0);
}

TEST_F(PublicReports, TheChosenEntryDragsAsAReportAndAClickOpensTheList)
{
  Combo.SetReportConfigFile(Folder.Path("catalogue.cfg"));
  Combo.SelectReport("SAJAT");
  Combo.resize(300, 24);
  Combo.show();
  auto *source = Combo.findChild<zef::TzefReportDragSource *>();
  ASSERT_TRUE(source);
  std::unique_ptr<QMimeData> dragged;
  // Catches the data in place of a real drag, which would run its own event loop and wait for a
  // drop.
  source->StartDrag = [&](QWidget *, std::unique_ptr<QMimeData> AData) { dragged = std::move(AData); };
  // Goes 5 pixels past the platform's drag threshold. With a threshold of 10 the pointer moves
  // from x 20 to 35, still inside the 300 pixel wide combo.
  const QPoint at(20, 12), away = at + QPoint(QApplication::startDragDistance() + 5, 0);
  QTest::mousePress(&Combo, Qt::LeftButton, {}, at);
  QTest::mouseMove(&Combo, away);
  QTest::mouseRelease(&Combo, Qt::LeftButton, {}, away);
  ASSERT_TRUE(dragged);
  const std::optional<zef::TzefReportDragItem> item = zef::ReadReportMimeData(dragged.get());
  ASSERT_TRUE(item);
  EXPECT_EQ(item->Caption, QString::fromUtf8("Saját jelentés"));
  EXPECT_EQ(item->ReportName, QStringLiteral("SAJAT"));
  // The press that began the drag must not open the list as well.
  EXPECT_FALSE(Combo.view()->isVisible());

  // Without a move the press and release open the list as a click does.
  dragged.reset();
  QTest::mouseClick(&Combo, Qt::LeftButton, {}, at);
  EXPECT_FALSE(dragged);
  EXPECT_TRUE(Combo.view()->isVisible());
  Combo.hidePopup();
}
