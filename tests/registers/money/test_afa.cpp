#include "registers/registerstestdb.h"

#include "registers/money/afa.h"
#include "registers/money/afatipus.h"
#include "registers/money/pricehelpers.h"

namespace {

// The seeded rates: 9 (27 %, default), 7 (18 %), 6 (5 %), 5 and 4 (0 %) for normal
// invoices (mask 1), -20 for EU-exempt, 10 for export, -23 margin scheme (mask 1). The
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
  EXPECT_DOUBLE_EQ(TAFA::Kulcs(9, false), 27.0);
  EXPECT_DOUBLE_EQ(TAFA::Kulcs(6, false), 5.0);
  EXPECT_DOUBLE_EQ(TAFA::Kulcs(-40, false), 20.0);
  EXPECT_EQ(TAFA::Megnevezes(7), QStringLiteral("18%"));
  for (int id : {9, 7, 6, -40, 999999})
    EXPECT_DOUBLE_EQ(TAFA::Kulcs(id, true), 0.0) << id; // reverse charge
  EXPECT_DOUBLE_EQ(TAFA::Kulcs(999999, false), 0.0);
  EXPECT_TRUE(TAFA::Megnevezes(999999).isEmpty());
  EXPECT_EQ(TAFA::GetDefaultAFA_ID(), 9);
  EXPECT_DOUBLE_EQ(TAFA::GetDefaultKULCS(), 27.0);
  EXPECT_EQ(TAFA::GetDefaultSZAMLARA(), QStringLiteral("27%"));

  // Reload forgets the list: a changed rate is read again.
  Exec("update AFAKULCSOK set KULCS = 25, D_EFAULT = 0 where AFAKULCS_ID = 9");
  Exec("update AFAKULCSOK set D_EFAULT = 1 where AFAKULCS_ID = 7");
  EXPECT_DOUBLE_EQ(TAFA::Kulcs(9, false), 27.0);
  TAFA::Reload();
  EXPECT_DOUBLE_EQ(TAFA::Kulcs(9, false), 25.0);
  EXPECT_EQ(TAFA::GetDefaultAFA_ID(), 7);
  // Without a default row the id stays 0 and the next call asks again.
  Exec("update AFAKULCSOK set D_EFAULT = 0");
  TAFA::Reload();
  EXPECT_EQ(TAFA::GetDefaultAFA_ID(), 0);
  Exec("update AFAKULCSOK set D_EFAULT = 1 where AFAKULCS_ID = 6");
  EXPECT_EQ(TAFA::GetDefaultAFA_ID(), 6);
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
      {9, 1, 9},     {-20, 1, 9},   {9, 0, 9},     {-20, 0, 9},     {-20, 5, 9},  {10, 7, 9}, // type 1's list
      {9, 2, -20},   {-20, 2, -20}, {7, 2, -20},                                             // EU-exempt
      {9, 3, 10},    {10, 3, 10},                                                            // export
      {-40, 4, -40}, {-20, 4, -40}, {-23, 1, -23},                                           // distance, margin
  };
  for (const Case &c : cases)
    EXPECT_EQ(TAFA::GetAfaKulcsID(c.Rate, c.Type), c.Result) << c.Rate << " type " << c.Type;
  EXPECT_TRUE(TAFA::IsAfakulcsBySzamlaTipus(0, 9));
  EXPECT_FALSE(TAFA::IsAfakulcsBySzamlaTipus(0, -20));
  EXPECT_TRUE(TAFA::IsAfakulcsBySzamlaTipus(2, -20));
  EXPECT_EQ(TAFA::c_AFA_TAVOLI(), -40);
  EXPECT_TRUE(TAFA::IsIdegenAfa(-40));
  EXPECT_FALSE(TAFA::IsIdegenAfa(10));

  // No rate for distance sales: the default rate stands in.
  Exec("update AFAKULCSOK set SZAMLATIPUS_BIN = bin_and(SZAMLATIPUS_BIN, 7)");
  TAFA::CreateSzamlatipusAfakulcsok();
  EXPECT_EQ(TAFA::c_AFA_TAVOLI(), 9);
  EXPECT_EQ(TAFA::GetAfaKulcsID(7, 4), 9);
}

// Only what the seed and its upgrade scripts store: no home-country rate is a distance-sale
// rate, so a new line of a distance-service invoice gets the default 27 % (not the 0 %
// "Alanyi adómentes", the lowest id) and 27 % does not count as a foreign rate.
TEST_F(SeededRates, HomeRatesAreNotDistanceSaleRates)
{
  TAFA::Reload();
  TAFA::CreateSzamlatipusAfakulcsok();
  for (int id : {9, 7, 6, 5, 4, -23}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Value(("select SZAMLATIPUS_BIN from AFAKULCSOK where AFAKULCS_ID = " + std::to_string(id)).c_str())
                  .AsInteger(),
              1);
    EXPECT_TRUE(TAFA::IsAfakulcsBySzamlaTipus(1, id));
    EXPECT_FALSE(TAFA::IsAfakulcsBySzamlaTipus(4, id));
    EXPECT_FALSE(TAFA::IsIdegenAfa(id));
  }
  EXPECT_EQ(TAFA::c_AFA_TAVOLI(), 9);
  EXPECT_EQ(TAFA::GetAfaKulcsID(9, 4), 9);
  EXPECT_EQ(TAFA::GetAfaKulcsID(4, 4), 9);
  EXPECT_NE(TAFA::Megnevezes(TAFA::c_AFA_TAVOLI()), QStringLiteral("Alanyi adómentes"));
  TAFA::Reload();
}

TEST_F(AfaTest, ProductRateOnAnInvoiceType)
{
  Exec("insert into TERMEKEK (TERMEK_ID, MEGNEVEZES, CIKKSZAM, AFAKULCS_ID, MODOSITOTTA_ID) "
       "values (500, 'Teszt', 'T-500', 7, 1)");
  EXPECT_EQ(TAFA::GetAfaKulcsIDByTermek(500, 1), 7);
  EXPECT_EQ(TAFA::GetAfaKulcsIDByTermek(500, 2), -20); // EU-exempt invoices get their own rate
  EXPECT_EQ(TAFA::GetAfaKulcsIDByTermek(500, 3), 10);
  // An unknown product gives the default rate.
  EXPECT_EQ(TAFA::GetAfaKulcsIDByTermek(123456, 1), 9);
  EXPECT_EQ(TAFA::GetAfaKulcsIDByTermek(123456, 2), 9);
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
  EXPECT_EQ(NettoFromBrutto(Variant(Currency(1270)), Variant(9)).AsCurrency(), Currency(1000));
  EXPECT_EQ(NettoFromBrutto(Variant(Currency(1050)), Variant(6)).AsCurrency(), Currency(1000));
  EXPECT_EQ(NettoFromBrutto(Variant::Null(), Variant(6)).AsCurrency(), Currency());
  EXPECT_EQ(NettoFromBrutto(Variant(Currency(1050)), Variant::Null()).AsCurrency(), Currency());
  // An unknown rate is 0 %: the gross is the net.
  EXPECT_EQ(NettoFromBrutto(Variant(Currency(1050)), Variant(999999)).AsCurrency(), Currency(1050));
  // Fixed point: 100 gross at 27 % is 78.7402 (four decimals, no binary residue).
  EXPECT_EQ(NettoFromBrutto(Variant(Currency(100)), Variant(9)).AsCurrency().ToString(), QStringLiteral("78.7402"));
  // Never raises, whatever it is given.
  EXPECT_EQ(NettoFromBrutto(Variant(QStringLiteral("nem szám")), Variant(9)).AsCurrency(), Currency());
}
