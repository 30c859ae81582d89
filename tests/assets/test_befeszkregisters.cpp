// The registers the asset record refers to: groups with their account rows, storage
// locations, development reserves.
#include "assets/dm_befeszkcsoport.h"
#include "assets/dm_befeszkeszkoz.h"
#include "assets/dm_befeszkhely.h"
#include "assets/dm_fejlesztesitartalek.h"

#include "registers/registerstestdb.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

namespace {

using zef::Currency;
using zef::Variant;

// Tests the group, location and reserve registers through their data modules against a test
// database. The tests change rows either through a module or by plain SQL behind its back, then
// compare what the module shows with what Count reads from the tables. The register modules are
// created without a connection argument, so each test first asks IsMain whether the fixture's
// connection is the process's main one, and skips if it is not. Rows written through the group
// module are committed in its own transaction before SQL looks at them.
class BefeszkRegistersTest : public registerstest::RegistersDbTest
{
protected:
  bool IsMain() const { return zef::TZefDBControllers::Instance().MainController() == Controller.get(); }
  void Sql(const QString &ASQL) { Controller->ExecSQL(ASQL); }
  // Returns the first column of the first row as an integer, so it serves for counts as well as
  // for looking up a single ID; the query has to return a row.
  int Count(const QString &ASQL)
  {
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(ASQL);
    ds->First();
    return ds->Fields(0).AsInteger();
  }
  // Saves an asset of 100 000 in the given group through the asset's data module and returns its
  // ID. The group must exist. Confirmations are answered with yes and warnings swallowed, so no
  // window can stop the save.
  int Asset(int AGroup)
  {
    Tdm_BefeszkEszkoz m(Controller.get(), FirmID);
    m.Dialogs.Confirm = [](const QString &) { return true; };
    m.Dialogs.Warning = [](const QString &) {};
    m.NewEszkoz();
    m.Eszkoz.CsoportID = AGroup;
    m.Eszkoz.Megnevezes = QStringLiteral("Gép");
    m.Eszkoz.MeegysegID = 1;
    m.Eszkoz.Ertek.BeszerzesErtek = 100000;
    // The values derived from the acquisition value are brought up to date before saving.
    m.RecalcEszkozErtek();
    // An ASSERT macro cannot be used here because it returns nothing, while this helper returns an
    // int.
    EXPECT_TRUE(m.PostEszkoz());
    return m.Eszkoz.ID;
  }
};

TEST_F(BefeszkRegistersTest, GroupsNumberTheirIdentifiersAndKeepTheirReferences)
{
  if (!IsMain())
    GTEST_SKIP() << "another connection is the main one in this process";
  Tdm_BefeszkCsoport dm;
  zef::TzefDataSet *q = dm.uds_Csoport();
  q->Open();
  // The identifier is read between Append and Post, so the returned number is the one the new
  // record received on its own, before being stored. The dataset stays on the new row after the
  // commit; the test reads its ID from there.
  auto add = [&](const char *AName, const Variant &AFo) {
    q->Append();
    q->FieldByName(QStringLiteral("MEGNEVEZES")).SetValue(Variant(QString::fromUtf8(AName)));
    q->FieldByName(QStringLiteral("FOCSOPORT_ID")).SetValue(AFo);
    const int azon = q->FieldByName(QStringLiteral("AZONOSITO")).AsInteger();
    q->Post();
    Controller->CommitTransaction(dm.tr_Local(), true);
    return azon;
  };
  EXPECT_EQ(add("Gépek", Variant::Null()), 1);
  EXPECT_EQ(q->FieldByName(QStringLiteral("AZONOSITO")).DisplayText(), QStringLiteral("00000001"));
  const int gepek = q->FieldByName(QStringLiteral("ID")).AsInteger();
  // With 1 changed to 7 behind the dataset, the next identifier must be 7 + 1 = 8. Counting the
  // rows or continuing from the last number given would yield 2.
  Sql(QStringLiteral("update BEFESZK_CSOPORT set AZONOSITO = 7 where ID = %1").arg(gepek));
  EXPECT_EQ(add("Esztergák", Variant(gepek)), 8); // the highest + 1, gaps are not filled
  const int eszt = Count(QStringLiteral("select ID from BEFESZK_CSOPORT where AZONOSITO = 8"));

  // Main-group candidates: never the group itself, never a group with a main group.
  const auto fo = dm.FoCsoportok(gepek);
  // Seen from "Gépek" nothing remains: it is the group itself, and "Esztergák" already has a main
  // group.
  EXPECT_TRUE(fo.isEmpty());
  const auto fo2 = dm.FoCsoportok(0);
  // With 0 no group is left out as being itself, so only "Esztergák" drops out.
  ASSERT_EQ(fo2.size(), 1);
  EXPECT_EQ(fo2[0].first, gepek);
  EXPECT_EQ(fo2[0].second, QStringLiteral("00000007 Gépek"));

  // Every combination of the open years, without kinds 2, 11 and 14.
  dm.CopyFkszFrom(-1);
  const int years = Count(QStringLiteral("select count(*) from UZLETIEVEK where CEG_ID = %1 and LEZARVA = 0").arg(FirmID));
  // Without an open year the size check below would compare 0 with 13 * 0 and pass on an empty
  // list.
  ASSERT_GT(years, 0);
  // Thirteen kinds for each open year: two open years would give 26 rows.
  EXPECT_EQ(int(dm.Fksz.size()), 13 * years);
  for (const TBefeszkCsoportFkszSor &r : dm.Fksz)
    EXPECT_TRUE(r.TranzakcioID != 2 && r.TranzakcioID != 11 && r.TranzakcioID != 14) << r.TranzakcioID;
  // Stored for a group, then read back as its own; the assets of the group take them.
  dm.Fksz.resize(1);
  dm.Fksz[0].FkszTart = QStringLiteral("1611");
  dm.SaveFksz(gepek);
  Controller->CommitTransaction(dm.tr_Local(), true);
  dm.CopyFkszFrom(gepek);
  ASSERT_EQ(dm.Fksz.size(), size_t(1));
  // A row read back from the group carries its stored ID, unlike a combination that has not been
  // saved yet.
  EXPECT_GT(dm.Fksz[0].ID, 0);
  EXPECT_EQ(dm.Fksz[0].FkszTart, QStringLiteral("1611"));
  dm.Fksz[0].FkszKov = QStringLiteral("4541");
  dm.SaveFksz(gepek);
  Controller->CommitTransaction(dm.tr_Local(), true);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_FKSZ where BEFESZK_CSOPORT_ID = %1 and FKSZ_KOV = '4541'")
                      .arg(gepek)),
            1);
  const int asset = Asset(gepek);
  // The asset's own account rows are removed first, so the row counted below can only come from
  // UpdateAllEszkozFromCsoport.
  Sql(QStringLiteral("delete from BEFESZK_FKSZ where BEFESZK_ESZKOZ_ID = %1").arg(asset));
  dm.UpdateAllEszkozFromCsoport(gepek, dm.Fksz[0].UzletiEvID, dm.tr_Local());
  Controller->CommitTransaction(dm.tr_Local(), true);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_FKSZ where BEFESZK_ESZKOZ_ID = %1 and FKSZ_TART = '1611'")
                      .arg(asset)),
            1);

  // A group named as main group or holding an asset is refused before any question.
  try {
    // This group is a main group and also holds the asset made above. The message expected is the
    // one about the main group, so that reason is found first.
    dm.CheckDelete(gepek);
    FAIL() << "a main group was let go";
  } catch (const EORVENAException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Egy vagy több csoport főcsoportként hivatkozik a kijelölt rekordra, nem törölhető."));
  }
  // There is no where clause: every asset moves to the second group, which is nobody's main group,
  // so only the asset can block its deletion.
  Sql(QStringLiteral("update BEFESZK_ESZKOZ set BEFESZK_CSOPORT_ID = %1").arg(eszt));
  try {
    dm.CheckDelete(eszt);
    FAIL() << "a group with an asset was let go";
  } catch (const EORVENAException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Egy vagy több eszköz hivatkozik a kijelölt rekordra, nem törölhető."));
  }
  Sql(QStringLiteral("update BEFESZK_ESZKOZ set BEFESZK_CSOPORT_ID = %1").arg(gepek));
  // Once the assets have moved back nothing refers to the group. CheckDelete then returns quietly;
  // it only checks, and DeleteCsoport does the removal.
  dm.CheckDelete(eszt);
  dm.DeleteCsoport(eszt);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_CSOPORT where ID = %1").arg(eszt)), 0);
  // Checking a group that no longer exists is an error too, not a silent yes.
  EXPECT_THROW(dm.CheckDelete(eszt), zef::EZEFException);
}

TEST_F(BefeszkRegistersTest, ALocationOfNoSiteIsListedWithEverySite)
{
  if (!IsMain())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int site = Count(QStringLiteral("select min(TELEPHELY_ID) from TELEPHELYEK where CEG_ID = %1").arg(FirmID));
  // The first location below refers to this site, so the firm must have one.
  ASSERT_GT(site, 0);
  Sql(QStringLiteral("insert into BEFESZK_HELY (ID, CEG_ID, TELEPHELY_ID, MEGNEVEZES) values (1, %1, %2, 'Raktár')")
          .arg(FirmID)
          .arg(site));
  Sql(QStringLiteral("insert into BEFESZK_HELY (ID, CEG_ID, TELEPHELY_ID, MEGNEVEZES) values (2, %1, null, 'Iroda')").arg(FirmID));
  Tdm_BefeszkHely dm;
  dm.uds_Hely()->Open();
  EXPECT_EQ(dm.uds_Hely()->RecordCount(), 2);
  // No location here belongs to this number, so only the one without a site may remain. The
  // dataset is closed and opened after each SetTelephely to read the list for the new site.
  dm.SetTelephely(site + 1000);
  dm.uds_Hely()->Close();
  dm.uds_Hely()->Open();
  ASSERT_EQ(dm.uds_Hely()->RecordCount(), 1);
  EXPECT_EQ(dm.uds_Hely()->FieldByName(QStringLiteral("MEGNEVEZES")).AsString(), QStringLiteral("Iroda"));
  dm.SetTelephely(site);
  dm.uds_Hely()->Close();
  dm.uds_Hely()->Open();
  EXPECT_EQ(dm.uds_Hely()->RecordCount(), 2);
}

TEST_F(BefeszkRegistersTest, AReserveShowsItsUseAndIsDeletedOnlyUnused)
{
  if (!IsMain())
    GTEST_SKIP() << "another connection is the main one in this process";
  // Four years after a leap day is a leap day again, so the expiry keeps the 29th here, whereas
  // one year later it falls back to the 28th.
  EXPECT_EQ(Tdm_FejlesztesiTartalek::LejaratDatum(QDate(2024, 2, 29)), QDate(2028, 2, 29));
  EXPECT_EQ(Tdm_FejlesztesiTartalek::LejaratDatum(QDate(2023, 3, 31)), QDate(2027, 3, 31));
  EXPECT_EQ(Tdm_FejlesztesiTartalek::LejaratDatum(QDate(2020, 2, 29)), QDate(2024, 2, 29));
  EXPECT_EQ(QDate(2024, 2, 29).addMonths(12), QDate(2025, 2, 28)); // the rule the year-end uses
  Sql(QStringLiteral("insert into BEFESZK_CSOPORT (ID, CEG_ID, AZONOSITO, MEGNEVEZES) values (1, %1, 1, 'Gépek')").arg(FirmID));
  Sql(QStringLiteral("insert into BEFESZK_FEJL_TART (ID, CEG_ID, MEGNEVEZES, BASE_PENZNEM_ID, KEPZES_DATUM, "
                     "LEJARAT_DATUM, KERET_OSSZEG) values (1, %1, 'Tartalék 2025', 1, '2025-01-01', '2029-01-01', 50000)")
          .arg(FirmID));
  Tdm_FejlesztesiTartalek dm;
  int opened = 0;
  // The hook is set before the reserves are opened, because opening them is expected to open the
  // list of uses as well.
  dm.Outside_FelhasznalasAfterOpen = [&opened] { ++opened; };
  zef::TzefDataSet *q = dm.uds_FejlesztesiTartalek();
  q->Open();
  ASSERT_EQ(q->RecordCount(), 1);
  EXPECT_GT(opened, 0);
  // An unused reserve shows zero used, and its whole frame of 50 000 remains.
  EXPECT_EQ(q->FieldByName(QStringLiteral("FELHASZNALT_OSSZEG")).AsCurrency(), Currency());
  EXPECT_EQ(q->FieldByName(QStringLiteral("MARADEK_OSSZEG")).AsCurrency(), Currency(50000));
  EXPECT_TRUE(dm.CanDelete());
  EXPECT_TRUE(dm.uds_Felhasznalas()->IsEmpty());

  const int asset = Asset(1);
  // The use is written straight into the asset's depreciation parameters; the reserve's own row is
  // not touched.
  Sql(QStringLiteral("insert into BEFESZK_ECS_TERV_PARAM (ID, BEFESZK_ESZKOZ_ID, TORVENY, FEJL_TART_ID, FEJL_TART_ERTEK) "
                     "values (gen_id(GEN_BEFESZK_ECS_TERV_PARAM, 1), %1, 0, 1, 20000.5)")
          .arg(asset));
  // Reopening reads the sums again: 50 000 - 20 000.5 = 29 999.5. The fractions are parsed from
  // text to compare exact amounts.
  q->Close();
  q->Open();
  EXPECT_EQ(q->FieldByName(QStringLiteral("FELHASZNALT_OSSZEG")).AsCurrency(), *Currency::Parse(QStringLiteral("20000.5")));
  EXPECT_EQ(q->FieldByName(QStringLiteral("MARADEK_OSSZEG")).AsCurrency(), *Currency::Parse(QStringLiteral("29999.5")));
  EXPECT_FALSE(dm.CanDelete());
  ASSERT_EQ(dm.uds_Felhasznalas()->RecordCount(), 1);
  EXPECT_EQ(dm.uds_Felhasznalas()->FieldByName(QStringLiteral("MEGNEVEZES_HU")).AsString(), QStringLiteral("Gép"));

  // The amounts follow the currency's ledger decimals: none for the forint, two for the euro.
  AddCurrencies();
  EXPECT_EQ(dm.Tizedes(), 0);
  // Only the display is rounded: 29 999.5 shows as 30 000 without decimals, and as 29 999,50 once
  // the currency has two.
  EXPECT_EQ(q->FieldByName(QStringLiteral("MARADEK_OSSZEG")).DisplayText(), QStringLiteral("30\u00A0000"));
  q->Edit();
  // The change is not posted, yet the formats of the reserve and of its list of uses must follow
  // it at once.
  q->FieldByName(QStringLiteral("BASE_PENZNEM_ID")).SetValue(Variant(2));
  EXPECT_EQ(dm.Tizedes(), 2);
  EXPECT_EQ(q->FieldByName(QStringLiteral("KERET_OSSZEG")).DisplayText(), QStringLiteral("50\u00A0000,00"));
  EXPECT_EQ(q->FieldByName(QStringLiteral("MARADEK_OSSZEG")).DisplayText(), QStringLiteral("29\u00A0999,50"));
  EXPECT_EQ(dm.uds_Felhasznalas()->FieldByName(QStringLiteral("FEJL_TART_ERTEK")).DisplayText(),
            QStringLiteral("20\u00A0000,50"));
  q->Cancel();

  // A new reserve: today, four years on, the firm's currency.
  dm.Today = [] { return QDate(2024, 2, 29); };
  // Append alone fills the defaults; with the day fixed at 2024-02-29 the expiry becomes
  // 2028-02-29. Cancel then drops the record.
  q->Append();
  EXPECT_EQ(q->FieldByName(QStringLiteral("KEPZES_DATUM")).AsDateTime().ToQDate(), QDate(2024, 2, 29));
  EXPECT_EQ(q->FieldByName(QStringLiteral("LEJARAT_DATUM")).AsDateTime().ToQDate(), QDate(2028, 2, 29));
  EXPECT_EQ(q->FieldByName(QStringLiteral("BASE_PENZNEM_ID")).AsInteger(), 1);
  q->Cancel();
}

} // namespace
