// The common data module on the main data module: its statements, shared lists and the
// reconnect through the main module's connection handlers.
#include "datacommonfixture.h"
#include "dmmaintestfixture.h"

#include "common/common_selector.h"
#include "common/firmconfig.h"
#include "zef/database/szamlatukorcache.h"

using namespace zef;
using namespace orvena::test;

namespace {
class DataCommon_OnMain : public DmMainFixture
{
};
} // namespace

TEST_F(DataCommon_OnMain, ReopenedConnectionReopensEveryDataSet)
{
  Open();
  ApplyDemoFirm(dm->fdc_MAIN());
  const int firm =
      dm->fdc_MAIN().ExecSQLResult(QStringLiteral("select CEG_ID from CEGEK"), {QStringLiteral("CEG_ID")}).AsInteger();
  if (TzefSQLParam *p = dm->cp_MAIN().GetitemByname(QStringLiteral("CURRENT_CEG_ID")))
    p->SetValue(Variant(firm));
  else
    dm->cp_MAIN().Parameters().Add(QStringLiteral("CURRENT_CEG_ID"), Variant(firm));

  auto common = std::make_unique<Tdm_DataCommon>(*dm);
  // The chart's caches take the firm the program works in.
  const int wasFirm = TFirmConfig::Instance().CurrentFirmID;
  TFirmConfig::Instance().CurrentFirmID = firm;
  EXPECT_EQ(TSzamlatukorCache::CurrentFirmID(), firm);
  TFirmConfig::Instance().CurrentFirmID = wasFirm;
  QStringList messages;
  common->Ui.ShowMessage = [&messages](const QString &t) { messages << t; };
  common->Ui.AskYesNo = [](const QString &) { return false; };
  common->Initialize();
  common->ReloadFirmQuerys();
  EXPECT_EQ(messages.size(), 1); // the document server, once: registering the handler reopens nothing
  EXPECT_EQ(common->uds_TELEPHELY->RecordCount(), 1);
  common->LoadFirmBusinessYears();
  EXPECT_EQ(common->BusinessYearList()->size(), 1u);
  // The account pickers ask the module whether the firm has a business year at all.
  ASSERT_TRUE(TCommon_Selector::BusinessYearExists);
  EXPECT_TRUE(TCommon_Selector::BusinessYearExists());

  dm->CloseDatabase();
  for (const auto &list : {common->RegisterDataSets(), common->FirmDataSets()})
    for (TzefDataSet *ds : list)
      ds->Close();
  Open();
  for (const auto &list : {common->RegisterDataSets(), common->FirmDataSets()})
    for (TzefDataSet *ds : list)
      EXPECT_TRUE(ds->Active()) << ds->Name.toStdString();
  EXPECT_EQ(common->uds_TELEPHELY->RecordCount(), 1);
  EXPECT_EQ(messages.size(), 2);

  // A change event of the main module refreshes the shared list.
  dm->fdc_MAIN().ExecSQL(QStringLiteral("insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, EU) "
                                        "values (900, 'ZZ', 'Tesztország', 0)"));
  const int before = common->uds_ORSZAG->RecordCount();
  dm->SendEvent(QStringLiteral("ORSZAGOK"));
  EXPECT_EQ(common->uds_ORSZAG->RecordCount(), before + 1);
  common.reset();
}
