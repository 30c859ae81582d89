#include "registers/registerstestdb.h"
#include "registers/money/afakulcsok.h"

#include "registers/money/afa.h"
#include "registers/money/afatipus.h"
#include "registers/money/pricehelpers.h"

namespace {

namespace K = AfaKulcs;

// The seeded rates: 11 (27 %, default), 3 (18 %), 4 (5 %), 6 and 7 (0 %), 1 and 9 (closed)
// for normal invoices (mask 1), -20 for EU-exempt, 10 for export, -23 margin scheme (mask 1). The
// fixture adds a foreign rate for distance sales only.
class AfaTest : public registerstest::RegistersDbTest
{
protected:
  void SetUp() override
  {
    RegistersDbTest::SetUp();
    Exec("insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, EU) values (2000, 'AT', 'Ausztria', 1)");
    Exec("insert into AFAKULCSOK (AFAKULCS_ID, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN) "
         "values (-40, 'AT 20%', 'AT20', 20, 0, 2000, 8)");
    TAFA::Reload();
    TAFA::CreateSzamlatipusAfakulcsok();
  }
  void TearDown() override
  {
    TAFA::Reload();
    RegistersDbTest::TearDown();
  }
};

using SeededRates = registerstest::RegistersDbTest;

} // namespace

TEST_F(AfaTest, RatesNamesAndTheDefault)
{
  EXPECT_DOUBLE_EQ(TAFA::Kulcs(K::Afa27, false), 27.0);
  EXPECT_DOUBLE_EQ(TAFA::Kulcs(K::Afa5, false), 5.0);
  EXPECT_DOUBLE_EQ(TAFA::Kulcs(-40, false), 20.0);
  EXPECT_EQ(TAFA::Megnevezes(K::Afa18), QStringLiteral("18%"));
  for (int id : {K::Afa27, K::Afa18, K::Afa5, -40, 999999})
    EXPECT_DOUBLE_EQ(TAFA::Kulcs(id, true), 0.0) << id; // reverse charge
  EXPECT_DOUBLE_EQ(TAFA::Kulcs(999999, false), 0.0);
  EXPECT_TRUE(TAFA::Megnevezes(999999).isEmpty());
  EXPECT_EQ(TAFA::GetDefaultAFA_ID(), K::Afa27);
  EXPECT_DOUBLE_EQ(TAFA::GetDefaultKULCS(), 27.0);
  EXPECT_EQ(TAFA::GetDefaultSZAMLARA(), QStringLiteral("27%"));

  // Reload forgets the list: a changed rate is read again.
  Exec("update AFAKULCSOK set KULCS = 25, D_EFAULT = 0 where AFAKULCS_ID = 11");
  Exec("update AFAKULCSOK set D_EFAULT = 1 where AFAKULCS_ID = 3");
  EXPECT_DOUBLE_EQ(TAFA::Kulcs(K::Afa27, false), 27.0);
  TAFA::Reload();
  EXPECT_DOUBLE_EQ(TAFA::Kulcs(K::Afa27, false), 25.0);
  EXPECT_EQ(TAFA::GetDefaultAFA_ID(), K::Afa18);
  // Without a default row the id stays 0 and the next call asks again.
  Exec("update AFAKULCSOK set D_EFAULT = 0");
  TAFA::Reload();
  EXPECT_EQ(TAFA::GetDefaultAFA_ID(), 0);
  Exec("update AFAKULCSOK set D_EFAULT = 1 where AFAKULCS_ID = 4");
  EXPECT_EQ(TAFA::GetDefaultAFA_ID(), K::Afa5);
}

TEST_F(AfaTest, InvoiceTypesAllowOrSubstituteRates)
{
  struct Case
  {
    int Rate;
    int Type;
    int Result;
  };
  const Case cases[] = {
      {K::Afa27, 1, K::Afa27}, {-20, 1, K::Afa27}, {K::Afa27, 0, K::Afa27}, {-20, 0, K::Afa27}, // type 1's list
      {-20, 5, K::Afa27},      {10, 7, K::Afa27},  {K::Afa18, 1, K::Afa18},
      {K::Afa27, 2, -20},      {-20, 2, -20},      {K::Afa18, 2, -20}, // EU-exempt
      {K::Afa27, 3, 10},       {10, 3, 10},                            // export
      {-40, 4, -40}, {-20, 4, -40}, {-23, 1, -23},                                           // distance, margin
  };
  for (const Case &c : cases)
    EXPECT_EQ(TAFA::GetAfaKulcsID(c.Rate, c.Type), c.Result) << c.Rate << " type " << c.Type;
  EXPECT_TRUE(TAFA::IsAfakulcsBySzamlaTipus(0, K::Afa27));
  EXPECT_FALSE(TAFA::IsAfakulcsBySzamlaTipus(0, -20));
  EXPECT_TRUE(TAFA::IsAfakulcsBySzamlaTipus(2, -20));
  EXPECT_EQ(TAFA::c_AFA_TAVOLI(), -40);
  EXPECT_TRUE(TAFA::IsIdegenAfa(-40));
  EXPECT_FALSE(TAFA::IsIdegenAfa(10));

  // No rate for distance sales: the default rate stands in.
  Exec("update AFAKULCSOK set SZAMLATIPUS_BIN = bin_and(SZAMLATIPUS_BIN, 7)");
  TAFA::CreateSzamlatipusAfakulcsok();
  EXPECT_EQ(TAFA::c_AFA_TAVOLI(), K::Afa27);
  EXPECT_EQ(TAFA::GetAfaKulcsID(K::Afa18, 4), K::Afa27);
}

// Only what the seed and its upgrade scripts store: no home-country rate is a distance-sale
// rate, so a new line of a distance-service invoice gets the default 27 % (not the 0 %
// "Alanyi adómentes", the lowest id) and 27 % does not count as a foreign rate.
TEST_F(SeededRates, HomeRatesAreNotDistanceSaleRates)
{
  TAFA::Reload();
  TAFA::CreateSzamlatipusAfakulcsok();
  for (int id : {K::Afa20, K::Afa18, K::Afa5, K::AAM, K::TAM, K::Afa25, K::Afa27, -23}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Value(("select SZAMLATIPUS_BIN from AFAKULCSOK where AFAKULCS_ID = " + std::to_string(id)).c_str())
                  .AsInteger(),
              1);
    EXPECT_TRUE(TAFA::IsAfakulcsBySzamlaTipus(1, id));
    EXPECT_FALSE(TAFA::IsAfakulcsBySzamlaTipus(4, id));
    EXPECT_FALSE(TAFA::IsIdegenAfa(id));
  }
  EXPECT_EQ(TAFA::c_AFA_TAVOLI(), K::Afa27);
  EXPECT_EQ(TAFA::GetAfaKulcsID(K::Afa27, 4), K::Afa27);
  EXPECT_EQ(TAFA::GetAfaKulcsID(K::AAM, 4), K::Afa27);
  EXPECT_NE(TAFA::Megnevezes(TAFA::c_AFA_TAVOLI()), QStringLiteral("Alanyi adómentes"));
  TAFA::Reload();
}

// The fixed keys of the exchange files hold the rows they name: the rate, the text and
// whether the key is valid today; 27 % is the default, and a new product takes it.
TEST_F(SeededRates, EveryFixedKeyHoldsItsRate)
{
  struct TCase
  {
    int Kulcs;
    int Percent;
    const char *Szamlara;
    bool Ervenyes;
  };
  // The ids as the exchange files number them, not through the constants: a seed or a table
  // of constants that numbers them otherwise fails here.
  const TCase cases[] = {{1, 20, "20%", false},        {2, 0, "EU", true},      {3, 18, "18%", true},
                         {4, 5, "5%", true},           {5, 0, "NI", true},      {6, 0, "AAM", true},
                         {7, 0, "TAM", true},          {8, 0, "FAD", true},     {9, 25, "25%", false},
                         {10, 0, "EUE", true},         {11, 27, "27%", true},   {-20, 0, "EUFAD37", true},
                         {-23, 0, "KÜLÖNBÖZETI", true}, {-24, 0, "0% eset nélkül", true}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Kulcs);
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
        QStringLiteral("select KULCS, SZAMLARA, (select ERVENYES from SP_PERIOD_VALID(KEZDETE, VEGE)) from AFAKULCSOK "
                       "where AFAKULCS_ID = %1 and ORSZAG_ID = 14")
            .arg(c.Kulcs));
    ASSERT_FALSE(ds->IsEmpty());
    ds->First();
    EXPECT_EQ(ds->Fields(0).AsCurrency(), zef::Currency(c.Percent));
    EXPECT_EQ(ds->Fields(1).AsString(), QString::fromUtf8(c.Szamlara));
    EXPECT_EQ(ds->Fields(2).AsInteger() == 1, c.Ervenyes);
  }
  TAFA::Reload();
  EXPECT_EQ(TAFA::GetDefaultAFA_ID(), 11);
  Exec("insert into TERMEKEK (TERMEK_ID, MEGNEVEZES, CIKKSZAM, MODOSITOTTA_ID) values (501, 'Új', 'T-501', 1)");
  EXPECT_EQ(Value("select AFAKULCS_ID from TERMEKEK where TERMEK_ID = 501").AsInteger(), 11);
  TAFA::Reload();
}

TEST_F(AfaTest, ProductRateOnAnInvoiceType)
{
  Exec("insert into TERMEKEK (TERMEK_ID, MEGNEVEZES, CIKKSZAM, AFAKULCS_ID, MODOSITOTTA_ID) "
       "values (500, 'Teszt', 'T-500', 3, 1)");
  EXPECT_EQ(TAFA::GetAfaKulcsIDByTermek(500, 1), K::Afa18);
  EXPECT_EQ(TAFA::GetAfaKulcsIDByTermek(500, 2), -20); // EU-exempt invoices get their own rate
  EXPECT_EQ(TAFA::GetAfaKulcsIDByTermek(500, 3), 10);
  // An unknown product gives the default rate.
  EXPECT_EQ(TAFA::GetAfaKulcsIDByTermek(123456, 1), K::Afa27);
  EXPECT_EQ(TAFA::GetAfaKulcsIDByTermek(123456, 2), K::Afa27);
}

TEST(AfaTipus, Texts)
{
  EXPECT_EQ(TAFATipus::GetDisplayText(20), QStringLiteral("Kiegyenlítés"));
  EXPECT_EQ(TAFATipus::GetDisplayText(4), QStringLiteral("Fordított adózás"));
  EXPECT_TRUE(TAFATipus::GetDisplayText(7).isEmpty());
  EXPECT_TRUE(TAFATipus::GetDisplayText(0).isEmpty());
  std::vector<TAFATipus::TItem> items{{QStringLiteral("régi"), 99}};
  TAFATipus::LoadItems(items);
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items.front(), TAFATipus::TItem(QStringLiteral("Normál"), 1));
  EXPECT_EQ(items.back(), TAFATipus::TItem(QStringLiteral("Kiegyenlítés"), 20));
}

TEST_F(AfaTest, NetFromGross)
{
  using zef::Currency;
  using zef::Variant;
  EXPECT_EQ(NettoFromBrutto(Variant(Currency(1270)), Variant(K::Afa27)).AsCurrency(), Currency(1000));
  EXPECT_EQ(NettoFromBrutto(Variant(Currency(1050)), Variant(K::Afa5)).AsCurrency(), Currency(1000));
  EXPECT_EQ(NettoFromBrutto(Variant::Null(), Variant(K::Afa5)).AsCurrency(), Currency());
  EXPECT_EQ(NettoFromBrutto(Variant(Currency(1050)), Variant::Null()).AsCurrency(), Currency());
  // An unknown rate is 0 %: the gross is the net.
  EXPECT_EQ(NettoFromBrutto(Variant(Currency(1050)), Variant(999999)).AsCurrency(), Currency(1050));
  // Fixed point: 100 gross at 27 % is 78.7402 (four decimals, no binary residue).
  EXPECT_EQ(NettoFromBrutto(Variant(Currency(100)), Variant(K::Afa27)).AsCurrency().ToString(), QStringLiteral("78.7402"));
  // Never raises, whatever it is given.
  EXPECT_EQ(NettoFromBrutto(Variant(QStringLiteral("nem szám")), Variant(K::Afa27)).AsCurrency(), Currency());
}
