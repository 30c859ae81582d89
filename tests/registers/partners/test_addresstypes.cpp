// Address types as the program numbers them (3 mailing, 4 central, 5 billing, 6
// delivery) and the upgrade step that brought a database of the first seed's numbering
// over without changing which address an invoice takes.
#include "registers/registerstestdb.h"

#include "support/testsupport.h"

#include <QFile>
#include <QRegularExpression>

namespace {

class AddressTypes : public registerstest::RegistersDbTest
{
protected:
  QString TypeName(int AID)
  {
    return Value(("select MEGNEVEZES from CIMTIPUSOK where CIMTIPUS_ID = " + std::to_string(AID)).c_str()).AsString();
  }
  int TypeOf(int APcimID)
  {
    return Value(("select CIMTIPUS_ID from PCIMEK where PCIM_ID = " + std::to_string(APcimID)).c_str()).AsInteger();
  }
  // The address a new invoice of the partner takes.
  int InvoiceAddress(int APartnerID)
  {
    return Controller
        ->ExecSQLResult(ShellSQLStore().GetSQL(QStringLiteral("Szamla\\partneradat_sel")), {QStringLiteral("PCIM_ID")},
                        {QStringLiteral("PARTNER_ID")}, {zef::Variant(APartnerID)})
        .AsInteger();
  }
  void AddPartner(int AID)
  {
    Controller->ExecSQL(
        QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) values (%1, %2, 'Cím Kft.')").arg(AID).arg(FirmID));
  }
  void AddAddress(int AID, int APartnerID, int AType, const char *AStreet)
  {
    Controller->ExecSQL(QStringLiteral("insert into PCIMEK (PCIM_ID, PARTNER_ID, CIMTIPUS_ID, IRSZAM, HELYSEG, UTCA) "
                                       "values (%1, %2, %3, '6720', 'Szeged', '%4')")
                            .arg(AID)
                            .arg(APartnerID)
                            .arg(AType)
                            .arg(QString::fromUtf8(AStreet)));
  }
  // The upgrade step's block, as the schema upgrade runs it.
  void RunUpgradeStep()
  {
    const QByteArray file =
        orvena::test::readTestFile(orvena::test::sourceDir() + QStringLiteral("/db/seed/1.0.2.0/235_address_types.sql"));
    ASSERT_FALSE(file.isEmpty());
    const QString text = QString::fromUtf8(file);
    const qsizetype from = text.indexOf(QStringLiteral("execute block"));
    const qsizetype to = text.indexOf(QStringLiteral("end^"), from);
    ASSERT_GT(from, 0);
    ASSERT_GT(to, from);
    Controller->ExecSQL(text.mid(from, to + 3 - from));
  }
};

} // namespace

TEST_F(AddressTypes, SeededTypesAreMailCentralBillingDelivery)
{
  EXPECT_EQ(TypeName(3), QStringLiteral("Levelezési cím"));
  EXPECT_EQ(TypeName(4), QStringLiteral("Központi cím"));
  EXPECT_EQ(TypeName(5), QStringLiteral("Számlázási cím"));
  EXPECT_EQ(TypeName(6), QStringLiteral("Szállítási cím"));
  // A mailing address is never the invoice's address; the billing one comes before the
  // central one.
  AddPartner(950);
  AddAddress(951, 950, 4, "Központ");
  AddAddress(952, 950, 3, "Posta");
  EXPECT_EQ(InvoiceAddress(950), 951);
  AddAddress(953, 950, 5, "Számla");
  EXPECT_EQ(InvoiceAddress(950), 953);
}

TEST_F(AddressTypes, UpgradeOfTheFirstNumberingKeepsEveryInvoicesAddress)
{
  // A database of the first seed: 3 was named the billing address, 5 an other address.
  Exec("update CIMTIPUSOK set MEGNEVEZES = 'Számlázási cím' where CIMTIPUS_ID = 3");
  Exec("update CIMTIPUSOK set MEGNEVEZES = 'Egyéb cím' where CIMTIPUS_ID = 5");
  AddPartner(960); // central, billing (old 3) and other (old 5)
  AddAddress(961, 960, 4, "Központ");
  AddAddress(962, 960, 3, "Számla");
  AddAddress(963, 960, 5, "Egyéb");
  AddPartner(970); // central and other only
  AddAddress(971, 970, 4, "Központ");
  AddAddress(972, 970, 5, "Egyéb");
  AddAddress(973, 970, 6, "Raktár");
  const int versions = Value("select count(*) from PCIMVALTOZATOK").AsInteger();

  RunUpgradeStep();
  EXPECT_EQ(TypeName(3), QStringLiteral("Levelezési cím"));
  EXPECT_EQ(TypeName(5), QStringLiteral("Számlázási cím"));
  EXPECT_EQ(TypeOf(961), 4);
  EXPECT_EQ(TypeOf(962), 5);
  EXPECT_EQ(TypeOf(963), 3);
  EXPECT_EQ(TypeOf(972), 3);
  EXPECT_EQ(TypeOf(973), 6);
  EXPECT_EQ(InvoiceAddress(960), 962); // the address that was billed before
  EXPECT_EQ(InvoiceAddress(970), 971); // the "other" address does not become the billing one
  EXPECT_EQ(Value("select count(*) from PCIMVALTOZATOK").AsInteger(), versions);

  // Run on a database of the new numbering (or a second time) it changes nothing.
  RunUpgradeStep();
  EXPECT_EQ(TypeOf(962), 5);
  EXPECT_EQ(TypeOf(963), 3);
}
