// The named statements behind the report program's outside components and the e-mail
// export's firm addresses run on the newest schema, with the parameters the program binds.
#include "support/fbtestdatabase.h"

#include "zef/database/zefsqlgroupedstore.h"

#include <gtest/gtest.h>

using orvena::test::FbTestDatabase;
using zef::Variant;

TEST(ReportStatementsDb, EveryOuterComponentStatementRunsAndTheFirmAddressesAreDistinct)
{
  FbTestDatabase db;
  auto c = db.Connect();
  zef::TzefSQLGroupedStore store;
  store.LoadBuiltInStatements();
  const char *names[] = {"Report\\AfaTipus",  "Report\\AfaFizetesIdoszak", "Report\\Telephely",
                         "Report\\PartnerCim", "Report\\SzamlaCsoport",     "Report\\GyujtokodCsoport",
                         "Report\\NaploTipus", "Report\\UzletiEv"};
  for (const char *name : names) {
    SCOPED_TRACE(name);
    const QString sql = store.GetSQL(QString::fromLatin1(name));
    ASSERT_FALSE(sql.isEmpty());
    const bool firmScoped = sql.contains(QStringLiteral(":CURRENT_CEG_ID"));
    zef::TzefDataSetPtr rows;
    ASSERT_NO_THROW(rows = c->ExecSQLResult(sql, firmScoped ? QStringList{"CURRENT_CEG_ID"} : QStringList{},
                                            firmScoped ? QList<Variant>{Variant(1)} : QList<Variant>{}));
    ASSERT_TRUE(rows);
    EXPECT_NE(rows->FindField(QStringLiteral("ID")), nullptr) << "the key the lookups name";
  }
  // The fixed journal types come with the seed.
  EXPECT_GT(c->ExecSQLResult(store.GetSQL(QStringLiteral("Report\\NaploTipus")))->RecordCount(), 0);

  const QString emails = store.GetSQL(QStringLiteral("Ceg\\GetCegEmails"));
  ASSERT_FALSE(emails.isEmpty());
  zef::TzefDataSetPtr none = c->ExecSQLResult(emails, {"CEG_ID"}, {Variant(-1)});
  ASSERT_TRUE(none && !none->IsEmpty());
  none->First();
  EXPECT_TRUE(none->FieldValues(QStringLiteral("EMAILS")).IsNull());

  // A firm with a contact person and two sites: blanks, empty and repeated addresses
  // leave the list, so an address that is a person's and a site's at once is there once.
  c->ExecSQL(QStringLiteral("insert into CEGEK (CEG_ID, CEGNEV, JELLEG, ADOSZAM, BIZONYLAT_EV, AKTIV, PENZNEM_ID, "
                            "AFAFIZETESIMOD_ID, KONYVELESIFORMA_ID, ADOZASIFORMA_ID, PENZFORGALMI, "
                            "NEMFOLYOSZAMLASTIZEDES, NAVALLINVOICESEND) values (900, 'Levél Kft.', 3, "
                            "'12345676-2-41', 2025, 1, 1, 1, 1, 1, 0, 0, 0)"));
  const char *sites[][3] = {{"901", " kozpont@level.hu ", "iroda@level.hu"}, {"902", "bolt@level.hu", ""}};
  for (const auto &site : sites)
    c->ExecSQL(QStringLiteral("insert into TELEPHELYEK (TELEPHELY_ID, CEG_ID, MEGNEVEZES, KOZPONT, EMAIL, EMAIL2, "
                              "ORSZAG_ID, IRSZAM, HELYSEG, UTCA, KOZTERJELLEG_ID, HAZSZAM) values (:ID, 900, :ID, 0, :E1, :E2, 14, "
                              "'1051', 'Budapest', 'Fő', 1, '1.')"),
               {"ID", "E1", "E2"}, {Variant(QString::fromLatin1(site[0])), Variant(QString::fromLatin1(site[1])),
                                    Variant(QString::fromLatin1(site[2]))});
  c->ExecSQL(QStringLiteral("insert into CEGUGYINTEZOK (CEGUGYINTEZO_ID, CEG_ID, UGYINTEZO_TIPUS_ID, NEV, EMAIL) "
                            "values (903, 900, 3, 'Kata', 'iroda@level.hu')"));
  zef::TzefDataSetPtr firm = c->ExecSQLResult(emails, {"CEG_ID"}, {Variant(900)});
  firm->First();
  QStringList got = firm->FieldValues(QStringLiteral("EMAILS")).AsString().split(QChar(13));
  got.sort();
  EXPECT_EQ(got, (QStringList{"bolt@level.hu", "iroda@level.hu", "kozpont@level.hu"}));
}

TEST(ReportStatementsDb, ThePickersNameStatementsGiveTheColumnTheyAreReadBy)
{
  FbTestDatabase db;
  auto c = db.Connect();
  zef::TzefSQLGroupedStore store;
  store.LoadBuiltInStatements();
  // The statement, its key parameter and the column the picker reads (as the pickers bind
  // them); a key that names no row gives no row.
  const char *statements[][3] = {
      {"Ceg\\ceginfo", "CEG_ID", "CEGNEV"},
      {"Penznem\\penzneminfo_sel", "PENZNEM_ID", "DEVIZANEM"},
      {"Fizmod\\fizmodinfo_sel", "FIZETESIMOD_ID", "MEGNEVEZES"},
      {"Gyujtokod\\gyujtokodinfo_sel", "GYUJTOKOD_ID", "MEGNEVEZES"},
      {"Konyveles\\naploinfo_sel", "NAPLO_ID", "MEGNEVEZES"},
      {"Partner\\partnerinfomini_sel", "PARTNER_ID", "NEV"},
      {"Penztar\\penztarinfo_sel", "PENZTAR_ID", "MEGNEVEZES"},
      {"Raktar\\raktarinfomini_sel", "RAKTAR_ID", "MEGNEVEZES"},
      {"Ceg\\gettelephelyinfo_sel", "TELEPHELY_ID", "MEGNEVEZES"},
      {"Termek\\termekinfomini_sel", "TERMEK_ID", "MEGNEVEZES"},
      {"Users\\userinfo_sel", "USER_ID", "NEV"},
      {"Report\\PartnerCimek", "IN_PARTNER_ID", "FORMATED_PCIM"},
  };
  for (const auto &s : statements) {
    SCOPED_TRACE(s[0]);
    const QString sql = store.GetSQL(QString::fromLatin1(s[0]));
    ASSERT_FALSE(sql.isEmpty());
    zef::TzefDataSetPtr rows;
    ASSERT_NO_THROW(rows = c->ExecSQLResult(sql, {QString::fromLatin1(s[1])}, {Variant(-1)}));
    ASSERT_TRUE(rows);
    EXPECT_NE(rows->FindField(QString::fromLatin1(s[2])), nullptr);
    EXPECT_TRUE(rows->IsEmpty());
  }
  // The schema's own first user and currency are found by their keys.
  zef::TzefDataSetPtr huf = c->ExecSQLResult(store.GetSQL(QStringLiteral("Penznem\\penzneminfo_sel")), {"PENZNEM_ID"}, {Variant(1)});
  ASSERT_FALSE(huf->IsEmpty());
  huf->First();
  EXPECT_EQ(huf->FieldValues(QStringLiteral("DEVIZANEM")).AsString(), QStringLiteral("HUF"));
}

TEST(ReportStatementsDb, APartnersAddressesComeInTheInvoicesOrderOfTypes)
{
  FbTestDatabase db;
  auto c = db.Connect();
  zef::TzefSQLGroupedStore store;
  store.LoadBuiltInStatements();
  c->ExecSQL(QStringLiteral("insert into CEGEK (CEG_ID, CEGNEV, JELLEG, ADOSZAM, BIZONYLAT_EV, AKTIV, PENZNEM_ID, "
                            "AFAFIZETESIMOD_ID, KONYVELESIFORMA_ID, ADOZASIFORMA_ID, PENZFORGALMI, "
                            "NEMFOLYOSZAMLASTIZEDES, NAVALLINVOICESEND) values (900, 'Címes Kft.', 3, "
                            "'12345676-2-41', 2025, 1, 1, 1, 1, 1, 0, 0, 0)"));
  c->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) values (900, 900, 'Címes Kft.')"));
  // Keys in another order than the types, so neither the key nor the type key alone passes.
  const int addresses[][2] = {{901, 6}, {902, 3}, {903, 4}, {904, 5}, {905, 3}};
  for (const auto &a : addresses)
    c->ExecSQL(QStringLiteral("insert into PCIMEK (PCIM_ID, CIMTIPUS_ID, PARTNER_ID, IRSZAM, HELYSEG, UTCA) "
                              "values (:ID, :TIPUS, 900, '1011', 'Budapest', 'Fő')"),
               {"ID", "TIPUS"}, {Variant(a[0]), Variant(a[1])});
  zef::TzefDataSetPtr rows =
      c->ExecSQLResult(store.GetSQL(QStringLiteral("Report\\PartnerCimek")), {"IN_PARTNER_ID"}, {Variant(900)});
  ASSERT_TRUE(rows);
  QStringList got;
  for (rows->First(); !rows->Eof(); rows->Next())
    got << rows->FieldValues(QStringLiteral("PCIM_ID")).AsString();
  // Billing, central, then the mailing addresses and the delivery one.
  EXPECT_EQ(got, (QStringList{"904", "903", "902", "905", "901"}));
}
