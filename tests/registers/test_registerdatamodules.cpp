/*
 * Checks the money registers from their registration down to the rows they store. The first tests
 * need no database: they look up registered modules and call static text and rule functions of the
 * data modules. The fixture tests open a data module's query on the demo firm's database, append
 * rows, and expect Post to refuse bad values. Valid rows are committed in the data module's
 * transaction and then read back with plain SQL.
 */
#include "registerstestdb.h"

#include "registers/money/afakulcsok.h"
#include "registers/money/dm_afakulcs.h"
#include "registers/money/dm_cimlet.h"
#include "registers/money/dm_penznem.h"
#include "registers/registersmodules.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefuimodules.h"

using zef::Currency;
using zef::TDateTime;
using zef::Variant;

TEST(RegistersModules, SideBarActionsOpenTheRegisterListsAndDialogsNeedNoRight)
{
  TRegistersModules::RegisterModules();
  struct Case
  {
    const char *Module;
    const char *Action;
    int Right;
  };
  // The four lists each carry a side bar action and a right code of their own. The four dialogs
  // have an empty action and share the code -7000.
  const Case cases[] = {
      {"Tfrm_PENZNEMEK", "a_PU_PENZNEM", 216}, {"Tfrm_CIMLETEK", "a_PU_CIMLETEK", 219},
      {"Tfrm_AFAKULCSOK", "a_PU_AFAKULCS", 220}, {"Tfrm_ARFOLYAMOK", "a_PU_ARFOLYAM", 217},
      {"Tfrm_PENZNEMMOD", "", -7000},         {"Tfrm_CIMLETMOD", "", -7000},
      {"Tfrm_AFAKULCSMOD", "", -7000},       {"Tfrm_ARFOLYAMMOD", "", -7000},
  };
  for (const Case &c : cases) {
    // The result is null both when the name is not registered and when it is registered as another
    // kind of module, so the assert covers both.
    auto *info = dynamic_cast<zef::TzefuiModuleInfo *>(zef::zefuiModules().GetItemByName(QString::fromLatin1(c.Module)));
    ASSERT_NE(info, nullptr) << c.Module;
    EXPECT_EQ(info->ActionName, QString::fromLatin1(c.Action)) << c.Module;
    EXPECT_EQ(info->RightCode, c.Right) << c.Module;
  }
  for (const char *dm : {"Tdm_PENZNEM", "Tdm_CIMLET", "Tdm_AFAKULCS", "Tdm_ARFOLYAM"})
    EXPECT_NE(dynamic_cast<zef::TzefuiDataModuleInfo *>(zef::zefuiModules().GetItemByName(QString::fromLatin1(dm))),
              nullptr)
        << dm;
}

TEST(RegisterTexts, ChangeUnitsAndRatePercentages)
{
  // The stored number is a power of ten: 2 gives "100" and 4 gives "10000". Zero and negative
  // values give "Nincs".
  const std::pair<int, const char *> valto[] = {{0, "Nincs"}, {-1, "Nincs"}, {1, "10"}, {2, "100"}, {4, "10000"}};
  for (const auto &[v, t] : valto)
    EXPECT_EQ(Tdm_PENZNEM::ValtoegysegText(v), QString::fromUtf8(t));
  // Rates show at most two decimals with a comma and no trailing zeros: 7.125 is rounded to
  // "7,13%" and 5.5 stays "5,5%".
  const std::pair<const char *, const char *> kulcs[] = {{"27", "27%"}, {"5.5", "5,5%"}, {"0", "0%"}, {"7.125", "7,13%"}};
  for (const auto &[v, t] : kulcs)
    EXPECT_EQ(Tdm_AFAKULCS::KulcsText(Variant(*Currency::Parse(QString::fromLatin1(v)))), QString::fromLatin1(t));
  EXPECT_TRUE(Tdm_AFAKULCS::KulcsText(Variant::Null()).isEmpty());
  EXPECT_TRUE(Tdm_PENZNEM::HufFieldReadOnly(true, QStringLiteral("HUF")));
  EXPECT_FALSE(Tdm_PENZNEM::HufFieldReadOnly(false, QStringLiteral("HUF")));
  EXPECT_FALSE(Tdm_PENZNEM::HufFieldReadOnly(true, QStringLiteral("EUR")));
  // Editing needs both conditions, the flag and a country other than 14; either one failing is
  // enough to block it.
  EXPECT_FALSE(Tdm_AFAKULCS::EditEnabled(true, 14));
  EXPECT_TRUE(Tdm_AFAKULCS::EditEnabled(true, 2000));
  EXPECT_FALSE(Tdm_AFAKULCS::EditEnabled(false, 2000));
  // Required only when the rate is 0 and the country is 14; a rate of 27 or country 2000 lifts it.
  EXPECT_TRUE(Tdm_AFAKULCS::MentessegRequired(0, 14));
  EXPECT_FALSE(Tdm_AFAKULCS::MentessegRequired(27, 14));
  EXPECT_FALSE(Tdm_AFAKULCS::MentessegRequired(0, 2000));
}

namespace {
class RegisterDataModuleTest : public registerstest::RegistersDbTest
{
};
} // namespace

TEST_F(RegisterDataModuleTest, CurrencyRowsKeepLedgerDecimalsWithTheChangeUnit)
{
  Tdm_PENZNEM dm(Controller.get(), nullptr);
  zef::TzefFiredacQuery &q = *dm.uds_PENZNEM();
  q.Open();
  q.Append();
  EXPECT_EQ(q.FieldByName(QStringLiteral("VALTOEGYSEG")).AsInteger(), 0);
  q.FieldByName(QStringLiteral("DEVIZANEM")).SetValue(Variant(QStringLiteral("GBP")));
  q.FieldByName(QStringLiteral("PENZEGYSEG_NEVE")).SetValue(Variant(QStringLiteral("font")));
  q.FieldByName(QStringLiteral("VALTOEGYSEG")).SetValue(Variant(7));
  // The refused row stays open for editing, so the test can correct the value and post the same
  // row again.
  EXPECT_THROW(q.Post(), EORVENAException);
  q.FieldByName(QStringLiteral("VALTOEGYSEG")).SetValue(Variant(2));
  q.Post();
  // Committed before the check, because Value reads without this transaction.
  dm.uds_PENZNEM()->Controller()->CommitTransaction(dm.tr_PENZNEM(), false);
  // The test did not set FOKONYVTIZEDES; it has to follow VALTOEGYSEG, so 2 gives 2.
  EXPECT_EQ(Value("select FOKONYVTIZEDES from PENZNEMEK where DEVIZANEM = 'GBP'").AsInteger(), 2);
  EXPECT_GE(Value("select PENZNEM_ID from PENZNEMEK where DEVIZANEM = 'GBP'").AsInteger(), 100);
}

TEST_F(RegisterDataModuleTest, NewDenominationsTakeTheLastPostedCurrency)
{
  AddCurrencies();
  Tdm_CIMLET dm(Controller.get(), nullptr);
  zef::TzefFiredacQuery &q = *dm.uds_CIMLET();
  q.Open();
  q.Append();
  // With nothing posted yet the new row starts with currency 1, the number the fixture also sets
  // as the firm's currency.
  EXPECT_EQ(q.FieldByName(QStringLiteral("PENZNEM_ID")).AsInteger(), 1);
  EXPECT_EQ(q.FieldByName(QStringLiteral("TIPUS")).AsInteger(), 0);
  EXPECT_EQ(q.FieldByName(QStringLiteral("ERTEK")).AsInteger(), 1);
  q.FieldByName(QStringLiteral("PENZNEM_ID")).SetValue(Variant(2));
  q.FieldByName(QStringLiteral("ERTEK")).SetValue(Variant(50));
  q.Post();
  q.Append();
  // The row before was posted with currency 2, so the next one starts there and not at 1 again.
  EXPECT_EQ(q.FieldByName(QStringLiteral("PENZNEM_ID")).AsInteger(), 2);
  q.FieldByName(QStringLiteral("TIPUS")).SetValue(Variant(int16_t(5)));
  EXPECT_THROW(q.Post(), EORVENAException);
  // Drops the refused row, so the commit below carries only the denomination of 50.
  q.Cancel();
  Controller->CommitTransaction(dm.tr_CIMLET(), false);
  EXPECT_EQ(Value("select CALC_TIPUS from CIMLET where ERTEK = 50").AsString(), QStringLiteral("Bankjegy"));
}

TEST_F(RegisterDataModuleTest, VatRatesShowTodaysValidityAndNewRatesAreForOtherCountries)
{
  Exec("insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, EU) values (2000, 'AT', 'Ausztria', 1)");
  // Ending the rate yesterday makes it expired today. This has to happen before the query is
  // opened, so that the row is read with ERVENYES 0.
  Exec(("update AFAKULCSOK set VEGE = current_date - 1 where AFAKULCS_ID = " + std::to_string(AfaKulcs::TAM)).c_str());
  Tdm_AFAKULCS dm(Controller.get(), nullptr);
  zef::TzefFiredacQuery &q = *dm.uds_AFAKULCS();
  q.Open();
  ASSERT_TRUE(q.Locate(QStringLiteral("AFAKULCS_ID"), Variant(AfaKulcs::TAM)));
  EXPECT_EQ(q.FieldByName(QStringLiteral("ERVENYES")).AsInteger(), 0);
  ASSERT_TRUE(q.Locate(QStringLiteral("AFAKULCS_ID"), Variant(AfaKulcs::Afa27)));
  EXPECT_EQ(q.FieldByName(QStringLiteral("ERVENYES")).AsInteger(), 1);
  EXPECT_EQ(q.FieldByName(QStringLiteral("ORSZAG")).AsString(), QStringLiteral("Magyarország"));

  q.Append();
  q.FieldByName(QStringLiteral("MEGNEVEZES")).SetValue(Variant(QStringLiteral("AT 20%")));
  q.FieldByName(QStringLiteral("SZAMLARA")).SetValue(Variant(QStringLiteral("AT20")));
  q.FieldByName(QStringLiteral("KULCS")).SetValue(Variant(Currency(20)));
  // The two errors are tried one at a time: first country 14 with a valid rate of 20, then country
  // 2000 with a rate of 120. Each throw therefore has a single cause.
  q.FieldByName(QStringLiteral("ORSZAG_ID")).SetValue(Variant(14));
  EXPECT_THROW(q.Post(), EORVENAException);
  q.FieldByName(QStringLiteral("ORSZAG_ID")).SetValue(Variant(2000));
  q.FieldByName(QStringLiteral("KULCS")).SetValue(Variant(Currency(120)));
  EXPECT_THROW(q.Post(), EORVENAException);
  q.FieldByName(QStringLiteral("KULCS")).SetValue(Variant(Currency(20)));
  q.Post();
  Controller->CommitTransaction(dm.tr_AFAKULCS(), false);
  // One row shows that the two refused posts left nothing behind.
  EXPECT_EQ(Value("select count(*) from AFAKULCSOK where ORSZAG_ID = 2000").AsInteger(), 1);
}
