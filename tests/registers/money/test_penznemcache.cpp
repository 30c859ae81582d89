/*
 * Runs the currency cache against a test database: selecting a current currency, mapping codes to
 * ids, picking decimals and building masks. The fixture builds a new cache for each test on the
 * shared controller, the firm parameters and a hub of its own. A row changed with Exec reaches the
 * cache through ReopenDS or a hub event, so tests do one of these before they expect new values.
 * Some tests also write to the TFirmConfig singleton, which outlives them, and set it to currency
 * 1 or switch the decimals flag off before they end.
 */
#include "registers/registerstestdb.h"

#include "registers/money/dm_penznemcache.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdbrefreshmanager.h"

using zef::TDevDec;
using ZDevType = zef::TDevType;

namespace {

class PenznemCacheTest : public registerstest::RegistersDbTest
{
protected:
  // Declared before Cache so that it is destroyed after it; the cache is given a pointer to this
  // hub.
  zef::TzefDBRefreshManager Hub{zef::TzefDBRefreshManager::TScope::Private};
  std::unique_ptr<Tdm_PENZNEMCACHE> Cache;

  void SetUp() override
  {
    RegistersDbTest::SetUp();
    Hub.DatabaseController = Controller.get();
    // The rows go in before the cache is built, so a test can select a currency without a ReopenDS
    // first.
    AddCurrencies();
    Cache = std::make_unique<Tdm_PENZNEMCACHE>(Controller.get(), &Params, &Hub);
  }
};

} // namespace

TEST_F(PenznemCacheTest, SelectingACurrencyLoadsItsFieldsAndZeroIsTheFirmsCurrency)
{
  // A new cache has no current currency, which shows as id 0.
  EXPECT_EQ(Cache->Penznem_ID(), 0);
  Cache->SetPenznem_ID(2);
  EXPECT_EQ(Cache->Devizanem, QStringLiteral("EUR"));
  EXPECT_EQ(Cache->Megnevezes, QStringLiteral("euró"));
  EXPECT_EQ(Cache->Megnevezes_Rovid, QStringLiteral("€"));
  EXPECT_EQ(Cache->Valtoegyseg_Megnevezes, QStringLiteral("cent"));
  EXPECT_EQ(Cache->ValtoTizedes, 2);
  EXPECT_EQ(Cache->TetelTizedes, 2);
  EXPECT_EQ(Cache->Torzstizedes, 4);

  TFirmConfig::Instance().CurrentFirmCurrencyID = 2;
  // The firm's currency is current already: nothing is loaded, nothing raised, even after
  // the row changed behind the cache's back.
  Exec("update PENZNEMEK set TETELTIZEDES = 5 where PENZNEM_ID = 2");
  Cache->ReopenDS();
  Cache->SetPenznem_ID(2);
  // 9 differs from both the 2 loaded at first and the 5 now in the row, so a reload from either
  // state would show.
  Cache->TetelTizedes = 9; // a marker: a second selection of the same id keeps it
  Cache->SetPenznem_ID(0);
  EXPECT_EQ(Cache->TetelTizedes, 9);
  // The argument 0 now resolves to 1 instead of 2, which differs from the current id, so this time
  // the fields are loaded.
  TFirmConfig::Instance().CurrentFirmCurrencyID = 1;
  Cache->SetPenznem_ID(0);
  EXPECT_EQ(Cache->Penznem_ID(), 1);
  EXPECT_EQ(Cache->Devizanem, QStringLiteral("HUF"));
}

TEST_F(PenznemCacheTest, UnknownIdRaisesWithTheValueAsPassedAndKeepsTheCurrentCurrency)
{
  Cache->SetPenznem_ID(2);
  try {
    // No row has id 77. The lookup has to fail before any current field is overwritten, as the
    // checks for 2 and EUR below require.
    Cache->SetPenznem_ID(77);
    FAIL() << "no exception";
  } catch (const zef::Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Pénznem ID (77) nem található!"));
  }
  EXPECT_EQ(Cache->Penznem_ID(), 2);
  EXPECT_EQ(Cache->Devizanem, QStringLiteral("EUR"));
  // 55 has no row either, so 0 resolves to an id that cannot be found. SetPenznem_ID still names
  // the 0 it was given, while GetValtoTizedes names 55.
  TFirmConfig::Instance().CurrentFirmCurrencyID = 55;
  try {
    Cache->SetPenznem_ID(0);
    FAIL() << "no exception";
  } catch (const zef::Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Pénznem ID (0) nem található!"));
  }
  // The lookups that leave the current currency alone name the resolved id.
  try {
    Cache->GetValtoTizedes(0);
    FAIL() << "no exception";
  } catch (const zef::Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Pénznem ID (55) nem található!"));
  }
  EXPECT_THROW(Cache->GetFokonyvTizedes(99, 0), zef::Exception);
  EXPECT_EQ(Cache->Penznem_ID(), 2);
  // The configuration is shared by the whole process; leaving 55 in it would make a later
  // selection of 0 fail.
  TFirmConfig::Instance().CurrentFirmCurrencyID = 1;
}

TEST_F(PenznemCacheTest, CodesToIds)
{
  struct Case
  {
    QString Code;
    bool HufDefault;
    int ID;
  };
  // Surrounding white space and letter case do not matter, and "ft" and "forint" lead to the same
  // row as HUF. An empty or unknown code gives -1, or 1 when HufDefault is set; a code that is
  // found ignores the default, so "jpy" stays 3.
  const Case cases[] = {
      {QStringLiteral("  ft \t"), false, 1},  {QStringLiteral("forint"), false, 1}, {QStringLiteral("HUF"), false, 1},
      {QString(), false, -1},                {QString(), true, 1},                 {QStringLiteral(" \n"), false, -1},
      {QStringLiteral("XYZ"), true, 1},       {QStringLiteral("XYZ"), false, -1},  {QStringLiteral(" eur"), false, 2},
      {QStringLiteral("jpy"), true, 3},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Cache->GetPenznemID(c.Code, c.HufDefault), c.ID) << c.Code.toStdString() << " " << c.HufDefault;
}

TEST_F(PenznemCacheTest, LedgerDecimalsFollowTheHomeCurrencyRuleAndConsumeThePresetNature)
{
  // Two decimals for the forint's change unit make the rule visible: without them, 0 would be the
  // answer in either case.
  Exec("update PENZNEMEK set VALTOEGYSEG = 2 where PENZNEM_ID = 1");
  Cache->ReopenDS();
  TFirmConfig &firm = TFirmConfig::Instance();
  struct Case
  {
    int Penznem;
    bool Setting;
    int Nature;
    int Decimals;
  };
  // Currency 1 gets its change unit's decimals only with the setting on and nature 3; otherwise it
  // gets 0. The other two keep their own decimals whatever the setting and nature: 2 for EUR, 0
  // for JPY.
  const Case cases[] = {
      {1, false, 3, 0}, {1, true, 3, 2}, {1, true, 1, 0}, {1, true, 2, 0}, {1, true, 0, 0},
      {2, false, 1, 2}, {2, true, 3, 2}, {3, true, 3, 0},
  };
  for (const Case &c : cases) {
    firm.CurrentFirmNemFolyoszamlasTizedes = c.Setting;
    Cache->SetPenznem_ID(c.Penznem);
    EXPECT_EQ(Cache->FokonyvTizedes(c.Nature), c.Decimals) << c.Penznem << " " << c.Setting << " " << c.Nature;
    EXPECT_EQ(Cache->GetFokonyvTizedes(c.Penznem, c.Nature), c.Decimals);
  }
  firm.CurrentFirmNemFolyoszamlasTizedes = true;
  Cache->SetPenznem_ID(1);
  // The preset stands in when the nature argument is 0: here 3 applies, so the first call gives 2
  // and resets the field.
  Cache->PreData_FszJelleg = 3;
  EXPECT_EQ(Cache->FokonyvTizedes(0), 2);
  EXPECT_EQ(Cache->PreData_FszJelleg, 0);
  EXPECT_EQ(Cache->FokonyvTizedes(0), 0); // consumed by the first call
  // The other currency's branch consumes it too and leaves the current one.
  Cache->PreData_FszJelleg = 3;
  EXPECT_EQ(Cache->GetFokonyvTizedes(2, 0), 2);
  EXPECT_EQ(Cache->PreData_FszJelleg, 0);
  EXPECT_EQ(Cache->Penznem_ID(), 1);
  // A display mask of ledger decimals takes the preset nature the same way.
  Cache->SetPreDataFszJelleg(3);
  EXPECT_EQ(Cache->GetDisplayMask(TDevDec::ddFokonyv, 1, ZDevType::dtSign, QString()), QStringLiteral("0,.00 Ft"));
  // The first mask used up the preset, so this one falls back to no decimals. A caller has to
  // preset the nature again before each mask that needs it.
  EXPECT_EQ(Cache->GetDisplayMask(TDevDec::ddFokonyv, 1, ZDevType::dtSign, QString()), QStringLiteral("0, Ft"));
  firm.CurrentFirmNemFolyoszamlasTizedes = false;
}

TEST_F(PenznemCacheTest, MaskTexts)
{
  struct Case
  {
    int Decimals;
    int Penznem;
    ZDevType Type;
    QString Suffix;
    QString Mask;
  };
  // A positive count adds a point and that many zeros; 0 and -1 give no point at all. An explicit
  // suffix wins over the currency and the type, so {2, 3, dtNone, "EUR"} ends in EUR although
  // currency 3 is JPY.
  const Case display[] = {
      {2, 2, ZDevType::dtDev, QString(), QStringLiteral("0,.00 EUR")},
      {0, 1, ZDevType::dtSign, QString(), QStringLiteral("0, Ft")},
      {3, 2, ZDevType::dtNone, QString(), QStringLiteral("0,.000")},
      {2, 3, ZDevType::dtNone, QStringLiteral("EUR"), QStringLiteral("0,.00 EUR")},
      {2, 77, ZDevType::dtSign, QStringLiteral("EUR"), QStringLiteral("0,.00 EUR")}, // no lookup with a suffix
      {-1, 2, ZDevType::dtSign, QString(), QStringLiteral("0, €")},
      {5, 3, ZDevType::dtDev, QString(), QStringLiteral("0,.00000 JPY")},
  };
  for (const Case &c : display)
    EXPECT_EQ(Cache->GetDisplayMask(c.Decimals, c.Penznem, c.Type, c.Suffix), c.Mask) << c.Mask.toStdString();
  const std::pair<int, const char *> edit[] = {{2, "#.##"}, {0, "#"}, {-2, "#"}, {5, "#.#####"}};
  for (const auto &[decimals, mask] : edit)
    EXPECT_EQ(Cache->GetEditMask(decimals, 2), QString::fromLatin1(mask));
  // By decimal kind: EUR items 2, master data 4, change unit 2.
  EXPECT_EQ(Cache->GetEditMask(TDevDec::ddTorzs, 2), QStringLiteral("#.####"));
  EXPECT_EQ(Cache->GetDisplayMask(TDevDec::ddTetel, 2, ZDevType::dtDev, QString()), QStringLiteral("0,.00 EUR"));
  EXPECT_EQ(Cache->GetDisplayMask(TDevDec::ddValto, 3, ZDevType::dtSign, QString()), QStringLiteral("0, Y"));
  // The edit mask looks the currency up even when the decimals are given, so an unknown id raises
  // here, unlike a display mask with a suffix.
  EXPECT_THROW(Cache->GetEditMask(2, 77), zef::Exception);
}

TEST_F(PenznemCacheTest, FirmOverridesAndRefreshes)
{
  // Stands for a firm without overrides. The insert below writes one override for each firm in
  // CEGEK, so this id must not be in that table.
  const int other = FirmID + 1;
  Exec("insert into PENZNEMKEREKITESEK (CEG_ID, PENZNEM_ID, TETELTIZEDES, TORZSTIZEDES) "
       "select CEG_ID, 2, 3, 5 from CEGEK");
  Cache->ReopenDS();
  EXPECT_EQ(Cache->GetDecimalPart(2, TDevDec::ddTetel, 0), 3);
  EXPECT_EQ(Cache->GetDecimalPart(2, TDevDec::ddTorzs, 0), 5);
  // The override row sets only item and master data decimals, so the change unit keeps the
  // register's 2.
  EXPECT_EQ(Cache->GetDecimalPart(2, TDevDec::ddValto, 0), 2);
  // Another firm sees the register's values once the shared parameter follows it.
  Params.GetitemByname(QStringLiteral("CURRENT_CEG_ID"))->SetValue(zef::Variant(other));
  Cache->ReopenDS();
  EXPECT_EQ(Cache->GetDecimalPart(2, TDevDec::ddTetel, 0), 2);
  EXPECT_EQ(Cache->GetDecimalPart(2, TDevDec::ddTorzs, 0), 4);

  // A change event refreshes the rows; the current fields stay until another currency.
  Exec("insert into PENZNEMEK (PENZNEM_ID, DEVIZANEM, PENZEGYSEG_NEVE, VALTOEGYSEG, TETELTIZEDES, TORZSTIZEDES) "
       "values (4, 'CHF', 'frank', 2, 2, 2)");
  EXPECT_EQ(Cache->GetPenznemID(QStringLiteral("CHF"), false), -1);
  // The next line already expects the new row, so the refresh must be complete when SendEvent
  // returns.
  Hub.SendEvent(nullptr, QStringLiteral("PENZNEMEK"), false);
  EXPECT_EQ(Cache->GetPenznemID(QStringLiteral("CHF"), false), 4);
  // Nothing in this test calls SetPenznem_ID: GetDecimalPart(2, ...) made 2 current, whereas
  // GetFokonyvTizedes leaves the current currency alone.
  EXPECT_EQ(Cache->Penznem_ID(), 2);
  EXPECT_EQ(Cache->TetelTizedes, 2);
}
