// The procedures that change an invoice's rate, type or discounts, called by another
// program on the database (not through the invoice module): the lines come out priced and
// summed as the module itself computes them, the header's totals follow, and a line of a
// billion forints is computed instead of failing the change.
#include "invoicing/invoicetestdb.h"
#include "registers/money/afakulcsok.h"

#include <QStringList>

using invoicingtest::InvoiceDbTest;
using zef::Currency;
using zef::Variant;

namespace {

class SzamlaEljarasok : public InvoiceDbTest
{
protected:
  int SzamlaID = 0;

  void SetUp() override
  {
    InvoiceDbTest::SetUp();
    auto m = Module();
    NewInvoice(*m);
    // Prices, discounts and quantities whose roundings show at every step.
    AddLine(*m, "1234.5678", "2.5", "3.333", AfaKulcs::Afa27);
    AddLine(*m, "999.99", "0", "1", AfaKulcs::Afa27, false);
    AddLine(*m, "10.01", "12.75", "17", AfaKulcs::Afa27);
    m->PostSzamla(true, false);
    SzamlaID = Field(*m, "SZAMLA_ID").AsInteger();
  }

  // The own lines' price and amounts, in line order.
  QStringList Lines()
  {
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
        QStringLiteral("select SZLA_AR, NETTO, AFA, BRUTTO, AFAKULCS_ID from SZAMLATETELEK where SZAMLA_ID = :ID and "
                       "SAJAT = 1 order by SZAMLATETEL_ID"),
        {QStringLiteral("ID")}, {Variant(SzamlaID)});
    QStringList out;
    for (ds->First(); !ds->Eof(); ds->Next())
      out << QStringLiteral("%1 %2 %3 %4 k%5")
                 .arg(ds->Fields(0).AsCurrency().ToString(4), ds->Fields(1).AsCurrency().ToString(4),
                      ds->Fields(2).AsCurrency().ToString(4), ds->Fields(3).AsCurrency().ToString(4))
                 .arg(ds->Fields(4).AsInteger());
    return out;
  }
  // The same lines as the invoice module prices them from what is stored now.
  QStringList LinesOfTheModule()
  {
    auto m = Module();
    m->Open();
    EXPECT_TRUE(m->uds_Szamla()->Locate(QStringLiteral("SZAMLA_ID"), Variant(SzamlaID)));
    m->RecalcTetelek();
    m->PostSzamla(true, false);
    return Lines();
  }
  void ExpectHeaderIsTheLinesSum()
  {
    EXPECT_EQ(Money(QStringLiteral("select BRUTTO from SZAMLAK where SZAMLA_ID = %1").arg(SzamlaID)),
              Money(QStringLiteral("select sum(BRUTTO) from SZAMLATETELEK where SZAMLA_ID = %1 and SAJAT = 1").arg(SzamlaID)));
  }
  void Call(const QString &AProc, const QStringList &ANames, const QList<Variant> &AValues)
  {
    Controller->ExecProc(AProc, {}, ANames, AValues, nullptr, zef::TzefTransactionEnd::deCommit);
  }
};

TEST_F(SzamlaEljarasok, ADiscountChangedOutsideTheModuleRepricesTheLines)
{
  const QStringList before = Lines();
  Exec(QStringLiteral("update SZAMLAK set KEDVEZMENY = 3.5 where SZAMLA_ID = %1").arg(SzamlaID).toUtf8().constData());
  Call(QStringLiteral("SP_CHANGE_SZ_KEDVEZMENY"), {QStringLiteral("IN_SZAMLA_ID")}, {Variant(SzamlaID)});
  const QStringList byTheProcedure = Lines();
  EXPECT_NE(byTheProcedure, before);
  EXPECT_EQ(byTheProcedure[1], before[1]) << "a line that takes no header discount keeps its price";
  ExpectHeaderIsTheLinesSum();
  EXPECT_EQ(LinesOfTheModule(), byTheProcedure);
}

TEST_F(SzamlaEljarasok, AnEuExemptTypeLeavesNoVatAndTheRateChangeRepricesInTheNewRate)
{
  Call(QStringLiteral("SP_CHANGE_SZ_TIPUS"),
       {QStringLiteral("IN_SZAMLA_ID"), QStringLiteral("IN_SZAMLATIPUS_ID"), QStringLiteral("IN_FORDITOTTAFA")},
       {Variant(SzamlaID), Variant(2), Variant(int16_t(0))});
  const QStringList eu = Lines();
  for (const QString &l : eu)
    EXPECT_TRUE(l.contains(QStringLiteral(" 0.0000 ")) && l.endsWith(QStringLiteral("k-20"))) << l.toStdString();
  ExpectHeaderIsTheLinesSum();
  EXPECT_EQ(LinesOfTheModule(), eu);

  // A euro invoice whose rate moves from 400 to 410: the list prices keep their forint value.
  Exec("update or insert into PENZNEMEK (PENZNEM_ID, DEVIZANEM, PENZEGYSEG_NEVE, PENZEGYSEG_ROVID, VALTOEGYSEG_NEVE, "
       "VALTOEGYSEG, TETELTIZEDES, TORZSTIZEDES, FOKONYVTIZEDES) values (2, 'EUR', 'euró', 'EUR', 'cent', 2, 2, 2, 2) "
       "matching (PENZNEM_ID)");
  Exec(QStringLiteral("update SZAMLAK set PENZNEM_ID = 2, ARFOLYAM = 400, SZAMLATIPUS_ID = 1 where SZAMLA_ID = %1")
           .arg(SzamlaID).toUtf8().constData());
  Call(QStringLiteral("SP_CHANGE_SZ_TIPUS"),
       {QStringLiteral("IN_SZAMLA_ID"), QStringLiteral("IN_SZAMLATIPUS_ID"), QStringLiteral("IN_FORDITOTTAFA")},
       {Variant(SzamlaID), Variant(1), Variant(int16_t(0))});
  Call(QStringLiteral("SP_CHANGE_SZ_ARFOLYAM"),
       {QStringLiteral("IN_SZAMLA_ID"), QStringLiteral("IN_PENZNEM_ID"), QStringLiteral("IN_OLDARFOLYAM"),
        QStringLiteral("IN_NEWARFOLYAM")},
       {Variant(SzamlaID), Variant(2), Variant(400.0), Variant(410.0)});
  EXPECT_EQ(Money(QStringLiteral("select FOGYAR from SZAMLATETELEK where SZAMLA_ID = %1 order by SZAMLATETEL_ID "
                                 "rows 1").arg(SzamlaID)),
            C("1204.4564")); // 1234.5678 x 400 / 410
  const QStringList repriced = Lines();
  ExpectHeaderIsTheLinesSum();
  EXPECT_EQ(LinesOfTheModule(), repriced);
}

TEST_F(SzamlaEljarasok, ABillionForintLineIsComputedNotRefused)
{
  Exec(QStringLiteral("update SZAMLATETELEK set FOGYAR = 1000000, MENNYISEG = 1000, MENNYISEG_ALAP = 1000, "
                      "KEDVEZMENY = 0 where SZAMLA_ID = %1")
           .arg(SzamlaID).toUtf8().constData());
  Call(QStringLiteral("SP_CHANGE_SZ_KEDVEZMENY"), {QStringLiteral("IN_SZAMLA_ID")}, {Variant(SzamlaID)});
  EXPECT_EQ(Lines()[1], QStringLiteral("1000000.0000 1000000000.0000 270000000.0000 1270000000.0000 k%1").arg(AfaKulcs::Afa27));
  ExpectHeaderIsTheLinesSum();
}

} // namespace
