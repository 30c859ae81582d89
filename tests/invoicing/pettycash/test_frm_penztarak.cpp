// The cash-desk list window: its desks with their row states, the option boxes that show
// deleted and archived desks, and the default action.
#include "invoicing/penztartestdb.h"

#include "common/commonwindowtest.h"
#include "invoicing/pettycash/dm_penztar.h"
#include "invoicing/pettycash/frm_penztarak.h"
#include "invoicing/invoicingmodules.h"

#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/ui/zefuidatasegment.h"

#include <QCheckBox>
#include <QDir>

using invoicingtest::PenztarDbTest;

namespace {

// Opens the list window on the fixture's database, with the invoicing modules installed.
class PenztarakWindow : public PenztarDbTest
{
protected:
  orvena::test::TestWindowConfig WindowConfig;
  void SetUp() override
  {
    PenztarDbTest::SetUp();
    // Installed before a window is created, so that the form can get its data module.
    TInvoicingModules::Install();
  }
  // The form is created without a connection and uses the main one; the test skips when that is
  // not the fixture's.
  bool MainIsOurs() const { return zef::TZefDBControllers::Instance().MainController() == Controller.get(); }
};

TEST_F(PenztarakWindow, ListsTheDesksAndFollowsTheOptionBoxes)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int a = AddPenztar(QStringLiteral("01"));
  const int b = AddPenztar(QStringLiteral("02"));
  // Marked as deleted before the window opens, so the first load already leaves desk 02 out and
  // counts one row.
  Exec("update PENZTARAK set TOROLT = 1 where PENZTARKOD = '02'");
  std::unique_ptr<Tfrm_PENZTARAK> w = zef::ZefuiCreateForm<Tfrm_PENZTARAK>();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Pénztárak"));
  zef::TzefDataSet *ds = w->seg_MAIN->DataSet();
  ASSERT_TRUE(ds && ds->Active());
  EXPECT_EQ(ds->RecordCount(), 1);
  // Ticking the box reloads the list at once, and the count goes from 1 to 2. ROW_STATE then tells
  // the deleted desk (1) from the live one (0).
  w->chk_TOROLT->setChecked(true);
  EXPECT_EQ(ds->RecordCount(), 2);
  ASSERT_TRUE(ds->Locate(QStringLiteral("PENZTAR_ID"), zef::Variant(b)));
  EXPECT_EQ(ds->FieldByName(QStringLiteral("ROW_STATE")).AsInteger(), 1);
  // This also makes desk a the current row, on which the default action below works.
  ASSERT_TRUE(ds->Locate(QStringLiteral("PENZTAR_ID"), zef::Variant(a)));
  EXPECT_EQ(ds->FieldByName(QStringLiteral("ROW_STATE")).AsInteger(), 0);
  w->a_DEFAULT->trigger();
  EXPECT_EQ(Int(QStringLiteral("select D_EFAULT from PENZTARAK where PENZTAR_ID = %1").arg(a)), 1);
  const QString dir = qEnvironmentVariable("ORVENA_TEST_SCREENS");
  if (!dir.isEmpty()) {
    QDir().mkpath(dir);
    w->resize(1500, 500);
    w->show();
    w->grab().save(dir + QStringLiteral("/penztarak.png"));
  }
}

} // namespace
