/*
 * Creates list windows through the form factory and compares the rows of their main segment's data
 * set with counts read over the test's own connection. The tests hand the windows no data module
 * or connection, so the rows come through the process-wide main controller. Where that controller
 * is not the test's connection, the window checks are skipped. Module registrations and the seeded
 * RIGHTS rows are checked without opening a window.
 */
#include "registerstestdb.h"

#include "registers/money/dm_afakulcs.h"
#include "registers/money/dm_arfolyam.h"
#include "registers/money/dm_cimlet.h"
#include "registers/money/dm_penznem.h"
#include "registers/money/frm_afakulcsok.h"
#include "registers/money/frm_cimletek.h"
#include "registers/money/frm_penznemek.h"
#include "registers/registersmodules.h"

#include "zef/database/zefdataset.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/ui/zefuidatasegment.h"

namespace {
class RegisterWindowTest : public registerstest::RegistersDbTest
{
protected:
  void SetUp() override
  {
    RegistersDbTest::SetUp();
    TRegistersModules::RegisterModules();
  }
  // The window's own data module opened its rows on the program's connection.
  template <class T>
  int OpenedRows()
  {
    // Both error results are negative, so they differ from the 0 of an opened but empty list: -1
    // means another main connection, -2 a missing or closed data set.
    if (zef::TZefDBControllers::Instance().MainController() != Controller.get())
      return -1;
    std::unique_ptr<T> w = zef::ZefuiCreateForm<T>();
    zef::TzefDataSet *ds = w->seg_MAIN->DataSet();
    return ds && ds->Active() ? ds->RecordCount() : -2;
  }
};
} // namespace

TEST_F(RegisterWindowTest, ListsOpenOnTheirOwnDataModules)
{
  // Without this skip each OpenedRows call below would return -1 and fail its comparison.
  if (zef::TZefDBControllers::Instance().MainController() != Controller.get())
    GTEST_SKIP() << "another connection is the main one in this process";
  AddCurrencies();
  EXPECT_EQ(OpenedRows<Tfrm_PENZNEMEK>(), 3);
  EXPECT_EQ(OpenedRows<Tfrm_AFAKULCSOK>(), Value("select count(*) from AFAKULCSOK").AsInteger());
  // Zero still proves that the list opened, since a closed one would give -2.
  EXPECT_EQ(OpenedRows<Tfrm_CIMLETEK>(), 0);
}

// The rights editor lists every right these registers check, so each has a seeded row.
TEST_F(RegisterWindowTest, EveryRightTheRegistersCheckHasARow)
{
  for (int code : {Tdm_PENZNEM::RightCode, Tdm_PENZNEM::SegmentRightCode, Tdm_CIMLET::RightCode, Tdm_AFAKULCS::RightCode,
                   Tdm_AFAKULCS::SegmentRightCode, Tdm_AFAKULCS::ReportRightCode, Tdm_ARFOLYAM::RightCode,
                   Tdm_ARFOLYAM::DownloadRightCode}) {
    SCOPED_TRACE(code);
    // A null description fails the comparison, so a row without one counts as missing; expecting
    // exactly 1 also rules out duplicates.
    const QString sql = QStringLiteral("select count(*) from RIGHTS where RIGHT_ID = %1 and DESCRIPTION > ''").arg(code);
    EXPECT_EQ(Value(sql.toUtf8().constData()).AsInteger(), 1);
  }
}

#include "registers/chart/dm_gazdasagiesemeny.h"
#include "registers/chart/dm_szamlatukor.h"
#include "registers/chart/frm_gazdasagiesemenyek.h"
#include "registers/chart/frm_szamlatukrok.h"
#include "zef/ui/zefuimodules.h"

#include "chartfixture.h"

using registerstest::ApplyDemoChart;
using registerstest::Picture;

TEST_F(RegisterWindowTest, ChartAndBusinessEventWindowsAreRegisteredAndOpen)
{
  struct Case
  {
    const char *Module, *Action;
    int Right;
  };
  for (const Case &c : {Case{"Tfrm_SZAMLATUKROK", "a_SRVO_SZAMLATUKROK", 704},
                        Case{"Tfrm_GAZDASAGIESEMENYEK", "a_SRVO_GAZDASAGIESEMENYEK", 713},
                        Case{"Tfrm_SZAMLATUKORMOD", "", -7000}, Case{"Tfrm_GAZDASAGIESEMENYMOD", "", -7000}}) {
    // An item of another class makes the cast give null, and the assert then ends the test before
    // info is dereferenced.
    auto *info = dynamic_cast<zef::TzefuiModuleInfo *>(zef::zefuiModules().GetItemByName(QString::fromLatin1(c.Module)));
    ASSERT_NE(info, nullptr) << c.Module;
    EXPECT_EQ(info->ActionName, QString::fromLatin1(c.Action)) << c.Module;
    EXPECT_EQ(info->RightCode, c.Right) << c.Module;
  }
  for (int code : {Tdm_SZAMLATUKOR::RightCode, Tdm_SZAMLATUKOR::ImportRightCode,
                   Tdm_SZAMLATUKOR::ChangeBallanceRightCode, Tdm_GAZDASAGIESEMENY::RightCode}) {
    const QString sql = QStringLiteral("select count(*) from RIGHTS where RIGHT_ID = %1 and DESCRIPTION > ''").arg(code);
    EXPECT_EQ(Value(sql.toUtf8().constData()).AsInteger(), 1) << code;
  }
  // The registration and rights checks above have run by now, so they count even where the window
  // part is skipped.
  if (zef::TZefDBControllers::Instance().MainController() != Controller.get())
    GTEST_SKIP() << "another connection is the main one in this process";
  ApplyDemoChart(*Controller);
  // The select has no condition, so it relies on the database holding a single business year. The
  // year goes into the parameters before either window is created.
  const int year = Value("select UZLETIEV_ID from UZLETIEVEK").AsInteger();
  Params.Parameters().Add(QStringLiteral("CURRENT_UZLETIEV_ID"), zef::Variant(year));
  const int accounts = Value("select count(*) from SZAMLATUKROK").AsInteger();
  // Guards the comparison with the window's row count below: for an empty chart 0 would equal 0
  // and prove nothing.
  EXPECT_GT(accounts, 50);
  for (const char *f : {"311", "381", "384", "454", "466", "467", "911"}) {
    const QString sql = QStringLiteral("select JELLEG from SZAMLATUKROK where FOKONYVISZAMLA = '%1'").arg(QString::fromLatin1(f));
    EXPECT_EQ(Value(sql.toUtf8().constData()).AsInteger(), 1) << f;
  }
  std::unique_ptr<Tfrm_SZAMLATUKROK> chart = zef::ZefuiCreateForm<Tfrm_SZAMLATUKROK>();
  zef::TzefDataSet *ds = chart->seg_MAIN->DataSet();
  ASSERT_TRUE(ds && ds->Active());
  EXPECT_EQ(ds->RecordCount(), accounts);
  EXPECT_FALSE(chart->a_IMPORT->isEnabled()); // only for an empty chart
  Picture(*chart, "szamlatukrok");
  // Triggered between the two pictures, so that they show the same window without and with the
  // balances.
  chart->a_SHOWBALLANCE->trigger();
  EXPECT_TRUE(chart->DataModule()->Ballance());
  Picture(*chart, "szamlatukrok_egyenleg");
  std::unique_ptr<Tfrm_GAZDASAGIESEMENYEK> events = zef::ZefuiCreateForm<Tfrm_GAZDASAGIESEMENYEK>();
  ASSERT_TRUE(events->seg_MAIN->DataSet() && events->seg_MAIN->DataSet()->Active());
  Picture(*events, "gazdasagiesemenyek");
}
