#include "registerstestdb.h"

#include "registers/dm_afakulcs.h"
#include "registers/dm_arfolyam.h"
#include "registers/dm_cimlet.h"
#include "registers/dm_penznem.h"
#include "registers/frm_afakulcsok.h"
#include "registers/frm_cimletek.h"
#include "registers/frm_penznemek.h"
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
  if (zef::TZefDBControllers::Instance().MainController() != Controller.get())
    GTEST_SKIP() << "another connection is the main one in this process";
  AddCurrencies();
  EXPECT_EQ(OpenedRows<Tfrm_PENZNEMEK>(), 3);
  EXPECT_EQ(OpenedRows<Tfrm_AFAKULCSOK>(), Value("select count(*) from AFAKULCSOK").AsInteger());
  EXPECT_EQ(OpenedRows<Tfrm_CIMLETEK>(), 0);
}

// The rights editor lists every right these registers check, so each has a seeded row.
TEST_F(RegisterWindowTest, EveryRightTheRegistersCheckHasARow)
{
  for (int code : {Tdm_PENZNEM::RightCode, Tdm_PENZNEM::SegmentRightCode, Tdm_CIMLET::RightCode, Tdm_AFAKULCS::RightCode,
                   Tdm_AFAKULCS::SegmentRightCode, Tdm_AFAKULCS::ReportRightCode, Tdm_ARFOLYAM::RightCode,
                   Tdm_ARFOLYAM::DownloadRightCode}) {
    SCOPED_TRACE(code);
    const QString sql = QStringLiteral("select count(*) from RIGHTS where RIGHT_ID = %1 and DESCRIPTION > ''").arg(code);
    EXPECT_EQ(Value(sql.toUtf8().constData()).AsInteger(), 1);
  }
}
