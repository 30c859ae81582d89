/*
 * Fills a Firebird test database with fixed stock master data, then lets a test write documents
 * straight into the tables, close them through the stored procedures and read the resulting stock
 * back. The helpers are a template over a base fixture, so the same code serves the embedded
 * database and one on a test server. The base SetUp has to run first, because the inserts use its
 * controller, firm and year. A test normally adds a header, then its lines, then closes it, since
 * only the closing procedure is asked to move stock. Helpers with a controller parameter use the
 * fixture's own when given none, so a test can also act through a second attachment.
 */
#pragma once
// The registers' test database with what stock documents need: two warehouses of the
// firm's site and one of another site, a product with a second unit (a box of 12) and a
// service, a partner, and an open number block of every stock document type.
#include "registers/registerstestdb.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdberror.h"

#include "invoicing/currencyprinter.h"

#include <QString>

namespace stocktest {

// The stock rows and helpers over a base fixture that gives Controller, FirmID, Year, Exec
// and Value: the registers' embedded test database, or a database on the test server.
template <class Base>
class StockFixture : public Base
{
protected:
  using Base::Controller;
  using Base::Exec;
  using Base::FirmID;
  using Base::Value;
  using Base::Year;

  // These IDs are 0 until SetUp has read or generated them, so a test uses the fields and does not
  // assume numbers.
  int TelephelyID = 0, MasikTelephelyID = 0;
  int Raktar1 = 0, Raktar2 = 0, MasikRaktar = 0;
  int Termek = 0, Termek2 = 0, Szolgaltatas = 0;
  // Fixed rather than generated: the partner insert in SetUp, the default of NewDoc and the
  // invoice rows repeat the literal 900, so all of them change together.
  int PartnerID = 900;
  // 0 means that the invoice block does not exist yet; PrepareInvoices uses this as its run-once
  // mark.
  int FSzamlaBlokk = 0;

  void SetUp() override
  {
    // The base connects the controller and sets FirmID and Year, which the statements below need.
    Base::SetUp();
    // A skip in the base returns only from the base's own SetUp. Without this test the inserts
    // would go on with a controller that was never connected.
    if (this->IsSkipped())
      return;
    // The site with the lowest ID counts as the firm's own; NewDoc and NewInvoice put their
    // documents there.
    TelephelyID = Value("select first 1 TELEPHELY_ID from TELEPHELYEK order by TELEPHELY_ID").AsInteger();
    // Copying the first site's row carries over the firm and the address columns, so only the key,
    // the name and KOZPONT differ.
    Controller->ExecSQL(QStringLiteral(
        "insert into TELEPHELYEK (TELEPHELY_ID, CEG_ID, MEGNEVEZES, KOZPONT, IRSZAM, HELYSEG, UTCA, KOZTERJELLEG_ID, "
        "HAZSZAM) select gen_id(GEN_TELEPHELY_ID, 1), CEG_ID, 'Másik', 0, IRSZAM, HELYSEG, UTCA, KOZTERJELLEG_ID, "
        "HAZSZAM from TELEPHELYEK where TELEPHELY_ID = %1").arg(TelephelyID));
    // Finds the copy as the highest ID, which relies on the generator running ahead of the IDs
    // already in the table.
    MasikTelephelyID = Value("select max(TELEPHELY_ID) from TELEPHELYEK").AsInteger();
    Raktar1 = AddRaktar("Főraktár", TelephelyID);
    Raktar2 = AddRaktar("Második raktár", TelephelyID);
    MasikRaktar = AddRaktar("Másik telephely raktára", MasikTelephelyID);
    // The matching clause rewrites unit 2 if the base data already has it, where a plain insert
    // would hit the key.
    Exec("update or insert into MEEGYSEGEK (MEEGYSEG_ID, MEGNEVEZES, MEEGYS_ROVID, MEEGYSEG_NAV_ID) "
         "values (2, 'doboz', 'dob', 1) matching (MEEGYSEG_ID)");
    Termek = AddTermek("T-1", 0, "100");
    Termek2 = AddTermek("T-2", 0, "50");
    Szolgaltatas = AddTermek("SZ-1", 1, "1000");
    // Only Termek gets the second unit: 2 of unit 2 are 24 in the base unit. Termek2 stays without
    // one.
    Controller->ExecSQL(QStringLiteral("update TERMEKEK set MEEGYS2_ID = 2, MEEGYS2_SZORZO = 12 where TERMEK_ID = %1")
                            .arg(Termek));
    Controller->ExecSQL(
        QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, ADOSZAM) values (900, %1, 'Vevő Kft.', "
                       "'12345676-2-41')").arg(FirmID));
    // The prefix carries the type, so the first type 4 document closed gets a number beginning
    // with B4-00001. A type missing from this list has no block to take a number from.
    for (int tipus : {4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 22})
      AddBlock(tipus, QStringLiteral("B%1").arg(tipus));
  }

  // The key is drawn in a separate select so that it can be returned. The name goes between quotes
  // as it stands and must hold no apostrophe.
  int AddRaktar(const char *ANev, int ATelephely)
  {
    const int id = Value("select gen_id(GEN_RAKTAR_ID, 1) from RDB$DATABASE").AsInteger();
    Controller->ExecSQL(QStringLiteral("insert into RAKTARAK (RAKTAR_ID, MEGNEVEZES, CEG_ID, TELEPHELY_ID) values "
                                       "(%1, '%2', %3, %4)").arg(id).arg(QString::fromUtf8(ANev)).arg(FirmID).arg(ATelephely));
    return id;
  }
  // AAr is written to the consumer, purchase and ELSZAR prices alike; a test that must tell them
  // apart updates them afterwards. The name is built from the item number, T-1 giving "Termék
  // T-1". ASzolgaltatas is 1 for a service, 0 for goods.
  int AddTermek(const char *ACikkszam, int ASzolgaltatas, const char *AAr)
  {
    const int id = Value("select gen_id(GEN_TERMEK_ID, 1) from RDB$DATABASE").AsInteger();
    Controller->ExecSQL(QStringLiteral("insert into TERMEKEK (TERMEK_ID, CEG_ID, SZOLGALTATAS, MEGNEVEZES, CIKKSZAM, "
                                       "MEEGYS1_ID, AFAKULCS_ID, FOGYAR, BESZAR, ELSZAR, MODOSITOTTA_ID) values (%1, %2, %3, 'Termék "
                                       "%4', '%4', 1, 11, %5, %5, %5, 1)")
                            .arg(id).arg(FirmID).arg(ASzolgaltatas).arg(QString::fromLatin1(ACikkszam))
                            .arg(QString::fromLatin1(AAr)));
    return id;
  }
  // Opens the block at serial 1 with a length of 5. The %EV% in the suffix reaches the table as
  // text, because arg replaces only a percent sign followed by a digit.
  int AddBlock(int ATipus, const QString &AElotag)
  {
    const int id = Value("select gen_id(GEN_BIZONYLATSZAM_ID, 1) from RDB$DATABASE").AsInteger();
    Controller->ExecSQL(QStringLiteral("insert into BIZONYLATSZAMOK (BIZONYLATSZAM_ID, CEG_ID, EV, BIZONYLATTIPUS_ID, "
                                       "KEZDOSORSZAM, SORSZAM, SORSZAMHOSSZ, ELOTAG, UTOTAG, FOLYAMATOS, PLD, LEZARVA) "
                                       "values (%1, %2, %3, %4, 1, 1, 5, '%5', '%EV%', 0, 1, 0)")
                            .arg(id).arg(FirmID).arg(Year).arg(ATipus).arg(AElotag));
    return id;
  }

  // An open document of the type (IRANY from the type), on the given controller.
  int NewDoc(int ATipus, int AFejRaktar = 0, zef::TzefDatabaseController *AC = nullptr, int APartner = 900)
  {
    zef::TzefDatabaseController &c = AC ? *AC : *Controller;
    // Types 5, 7, 13 and 16 bring goods in (1), 11 moves them between warehouses (0) and the rest
    // take them out (-1). A new incoming type has to be added here, or it falls to -1.
    const int irany = (ATipus == 5 || ATipus == 7 || ATipus == 16 || ATipus == 13) ? 1 : ATipus == 11 ? 0 : -1;
    const int id = int(c.GetNextGeneratorValue(QStringLiteral("GEN_SZALLITOLEVEL_ID")));
    // Bound parameters are used because the warehouse and the partner may be null: 0 for either
    // argument is stored as null, not as a key of 0.
    c.ExecSQL(QStringLiteral("insert into SZALLITOLEVELEK (SZALLITOLEVEL_ID, CEG_ID, EV, IRANY, BIZONYLATTIPUS_ID, "
                             "TELEPHELY_ID, RAKTAR_ID, PARTNER_ID, SZ_KELTE, USER_ID) values (:ID, :CEG, :EV, :IR, :T, "
                             ":TH, :R, :P, current_date, 1)"),
              {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("EV"), QStringLiteral("IR"),
               QStringLiteral("T"), QStringLiteral("TH"), QStringLiteral("R"), QStringLiteral("P")},
              {zef::Variant(id), zef::Variant(FirmID), zef::Variant(Year), zef::Variant(irany), zef::Variant(ATipus),
               zef::Variant(TelephelyID), AFejRaktar ? zef::Variant(AFejRaktar) : zef::Variant::Null(),
               APartner ? zef::Variant(APartner) : zef::Variant::Null()});
    return id;
  }
  // A line of ATermek in ARaktar: AMennyiseg of unit AMeegys (AAlap in the base unit).
  int AddLine(int ADoc, int ARaktar, int ATermek, const char *AMennyiseg, const char *AAr = "100", int AMeegys = 1,
              const char *AAlap = nullptr, zef::TzefDatabaseController *AC = nullptr)
  {
    zef::TzefDatabaseController &c = AC ? *AC : *Controller;
    const int id = int(c.GetNextGeneratorValue(QStringLiteral("GEN_SZALLITOTETEL_ID")));
    // Without AAlap the base quantity equals the typed one, which fits unit 1 only. For two boxes
    // pass "2", unit 2 and "24".
    const QString alap = QString::fromLatin1(AAlap ? AAlap : AMennyiseg);
    // The amounts come from the base quantity: price 100 and quantity 5 give net 500, VAT 135 and
    // gross 635. Name and item number are selected from the product, so an unknown ATermek inserts
    // no row although an ID is still returned.
    c.ExecSQL(QStringLiteral("insert into SZALLITOTETELEK (SZALLITOTETEL_ID, SZALLITOLEVEL_ID, RAKTAR_ID, TERMEK_ID, "
                             "CIKKSZAM, MEGNEVEZES, AFAKULCS_ID, FOGYAR, SZLA_AR, MENNYISEG, MEEGYS_ID, MENNYISEG_ALAP, "
                             "MEEGYSALAP_ID, NETTO, AFA, BRUTTO) select %1, %2, %3, %4, CIKKSZAM, MEGNEVEZES, 11, %5, %5, %6, %7, "
                             "%8, 1, %5 * %8, round(%5 * %8 * 0.27, 2), %5 * %8 + round(%5 * %8 * 0.27, 2) from TERMEKEK where "
                             "TERMEK_ID = %4")
                  .arg(id).arg(ADoc).arg(ARaktar).arg(ATermek).arg(QString::fromLatin1(AAr))
                  .arg(QString::fromLatin1(AMennyiseg)).arg(AMeegys).arg(alap));
    return id;
  }
  // The partner's address and the invoice block, once.
  void PrepareInvoices()
  {
    // The address has the fixed key 900, so a second run would insert it twice. Each test has its
    // own fixture object and starts from 0 again.
    if (FSzamlaBlokk == 0) {
      Exec("update or insert into NYELVEK (NYELV_ID, MEGNEVEZES) values (1, 'Magyar') matching (NYELV_ID)");
      Exec("insert into PCIMEK (PCIM_ID, PARTNER_ID, IRSZAM, HELYSEG, UTCA) values (900, 900, '1011', 'Budapest', "
           "'Fő')");
      FSzamlaBlokk = Value("select gen_id(GEN_BIZONYLATSZAM_ID, 1) from RDB$DATABASE").AsInteger();
      // Type 1 is not among the stock types of SetUp, so the invoices need this block of their
      // own.
      Controller->ExecSQL(QStringLiteral("insert into BIZONYLATSZAMOK (BIZONYLATSZAM_ID, CEG_ID, EV, BIZONYLATTIPUS_ID, "
                                         "KEZDOSORSZAM, SORSZAM, SORSZAMHOSSZ, ELOTAG, LEZARVA) values (%1, %2, %3, 1, "
                                         "1, 1, 5, 'SZ', 0)").arg(FSzamlaBlokk).arg(FirmID).arg(Year));
    }
  }
  // An open outgoing invoice of the partner with one own line per (warehouse or 0,
  // product, quantity, delivery-note line or 0); the first call adds the address and the
  // invoice block.
  int NewInvoice(const QList<std::tuple<int, int, QString, int>> &ALines)
  {
    // Has to come first: the header below refers to address 900 and to FSzamlaBlokk.
    PrepareInvoices();
    const int szamla = Value("select gen_id(GEN_SZAMLA_ID, 1) from RDB$DATABASE").AsInteger();
    Controller->ExecSQL(QStringLiteral(
        "insert into SZAMLAK (SZAMLA_ID, CEG_ID, EV, IRANY, SZAMLACSOPORT_ID, SZAMLATIPUS_ID, SZAMLAJELLEG_ID, "
        "BIZONYLATSZAM_ID, PENZNEM_ID, ARFOLYAM, PARTNER_ID, PARTNERVALTOZAT_ID, PCIM_ID, PCIMVALTOZAT_ID, FIZMOD_ID, "
        "SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO, FORMATUM_ID, NYELV1_ID, USER_ID, TELEPHELY_ID) values (%1, %2, %3, -1, 1, "
        "1, 1, %4, 1, 1, 900, 0, 900, 0, 1, current_date, current_date, current_date, 1, 1, 1, %5)")
                            .arg(szamla).arg(FirmID).arg(Year).arg(FSzamlaBlokk).arg(TelephelyID));
    // A 0 for the warehouse or the delivery-note line becomes the word null in the SQL. With a
    // delivery-note line given, its quantity is the whole line quantity; otherwise that column is
    // null too. Lines are in unit 1, so quantity and base quantity are the same value.
    for (const auto &[raktar, termek, qty, szt] : ALines)
      Controller->ExecSQL(QStringLiteral("insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, SAJAT, TERMEK_ID, "
                                         "MEGNEVEZES, RAKTAR_ID, AFAKULCS_ID, MENNYISEG, MEEGYS_ID, MENNYISEG_ALAP, "
                                         "SZALLITOTETEL_ID, SZALLITOTETEL_MENNY, NINCS_KESZLETKEZELES) values "
                                         "(gen_id(GEN_SZAMLATETEL_ID, 1), %1, 1, %2, 'X', %3, 11, %4, 1, %4, %5, %6, 0)")
                              .arg(szamla).arg(termek)
                              .arg(raktar ? QString::number(raktar) : QStringLiteral("null"))
                              .arg(qty).arg(szt ? QString::number(szt) : QStringLiteral("null"))
                              .arg(szt ? qty : QStringLiteral("null")));
    return szamla;
  }
  // Commits together with the procedure call. Unlike Close, it catches nothing, so a refused
  // closing reaches the test as an exception.
  void CloseInvoice(int ASzamla, zef::TzefDatabaseController *AC = nullptr)
  {
    zef::TzefDatabaseController &c = AC ? *AC : *Controller;
    auto tr = c.CreateTransaction(QStringLiteral("tr_SZ"), zef::TzefTransactionKind::tkWait);
    c.StartTransaction(tr.get());
    c.ExecSQL(QStringLiteral("execute procedure SP_SZAMLALEZAR(:ID, 0)"), {QStringLiteral("ID")},
              {zef::Variant(ASzamla)}, tr.get(), zef::TzefTransactionEnd::deCommit);
  }

  // Closes the document in a wait transaction of the controller: empty text, or the error.
  QString Close(int ADoc, zef::TzefDatabaseController *AC = nullptr, bool ACommit = true)
  {
    zef::TzefDatabaseController &c = AC ? *AC : *Controller;
    auto tr = c.CreateTransaction(QStringLiteral("tr_TEST_WAIT"), zef::TzefTransactionKind::tkWait);
    c.StartTransaction(tr.get());
    try {
      // deNone leaves the transaction open after the call, so that the lines below can choose
      // between commit and rollback.
      c.ExecProc(QStringLiteral("SP_SZALLITOLEZAR"), {QStringLiteral("OUT_BIZONYLATSZAM")},
                 {QStringLiteral("IN_SZALLITOLEVEL_ID")}, {zef::Variant(ADoc)}, tr.get(),
                 zef::TzefTransactionEnd::deNone);
      // With ACommit false a closing can be tried out: the result is reported, but the number and
      // the stock movements are taken back.
      if (ACommit)
        c.CommitTransaction(tr.get(), true);
      else
        c.RollbackTransaction(tr.get(), true);
      return QString();
    } catch (const zef::EzefFirebirdException &e) {
      // Rolled back before the text is returned, so the failed closing keeps no locks that later
      // statements would run into.
      c.RollbackTransaction(tr.get(), true);
      return e.ExceptionText.isEmpty() ? e.Message() : e.ExceptionText;
    }
  }
  // A statement's error text (empty when it ran).
  QString Fails(const QString &ASQL)
  {
    // A statement that succeeds is not undone here, so its effect is part of the rest of the test.
    try {
      Controller->ExecSQL(ASQL);
      return QString();
    } catch (const zef::EzefFirebirdException &e) {
      return e.ExceptionText.isEmpty() ? e.Message() : e.ExceptionText;
    }
  }
  // No row gives an empty text, which a caller cannot tell from a stored empty text.
  QString Str(const QString &ASQL)
  {
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(ASQL);
    if (ds->IsEmpty())
      return QString();
    ds->First();
    return ds->Fields(0).AsString();
  }
  // Reads the first row without asking whether there is one, so the query must return a row, as
  // count and sum do. A null reads as 0.
  double Num(const QString &ASQL)
  {
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(ASQL);
    ds->First();
    return ds->Fields(0).IsNull() ? 0.0 : ds->Fields(0).AsCurrency().ToDouble();
  }
  // The coalesce makes a product without a stock row read as 0. The result may be negative, since
  // goods can be issued without stock.
  double Szabad(int ATermek, int ARaktar)
  {
    return Num(QStringLiteral("select coalesce(sum(SZABAD), 0) from KESZLETEK where TERMEK_ID = %1 and RAKTAR_ID = %2")
                   .arg(ATermek).arg(ARaktar));
  }
  // Quantity reserved by closed customer orders: closing an order of 5 gives 5, and turning it
  // into a delivery note brings it back to 0.
  double Lekotott(int ATermek, int ARaktar)
  {
    return Num(QStringLiteral("select coalesce(sum(LEKOTOTT), 0) from KESZLETEK where TERMEK_ID = %1 and RAKTAR_ID = %2")
                   .arg(ATermek).arg(ARaktar));
  }
  // Rows where a warehouse's free stock is not the sum of its movements (0 when sound).
  int LedgerMismatches(zef::TzefDatabaseController *AC = nullptr)
  {
    // The first half finds stock rows that differ from their movements; the second finds movements
    // with no stock row, which the first cannot see. The second half counts movements, not
    // products, so three orphans count as 3.
    zef::TzefDatabaseController &c = AC ? *AC : *Controller;
    zef::TzefDataSetPtr ds = c.ExecSQLResult(QStringLiteral(
        "select count(*) from (select K.TERMEK_ID, K.RAKTAR_ID from KESZLETEK K where K.SZABAD <> (select "
        "coalesce(sum(M.MENNYISEG), 0) from KESZLETMOZGASOK M where M.TERMEK_ID = K.TERMEK_ID and M.RAKTAR_ID = "
        "K.RAKTAR_ID) union all select M.TERMEK_ID, M.RAKTAR_ID from KESZLETMOZGASOK M where not exists (select 1 "
        "from KESZLETEK K where K.TERMEK_ID = M.TERMEK_ID and K.RAKTAR_ID = M.RAKTAR_ID)) X"));
    ds->First();
    return ds->Fields(0).AsInteger();
  }
};

using StockDbTest = StockFixture<registerstest::RegistersDbTest>;

// A database of its own on the test server (skipped while none is configured), with the
// demo firm, reached by as many attachments as a test opens.
class ServerDbBase : public ::testing::Test
{
protected:
  // Every object of the schema is open to the test server's user.
  static QString GrantAll()
  {
    // The grants follow the schema because they name objects that must exist by then.
    return orvena::test::FbTestDatabase::DefaultSchema() + orvena::test::FbTestDatabase::ServerGrants();
  }
  // Declared before Controller so that the controller is destroyed first, while the database
  // object is still there.
  orvena::test::FbTestDatabase Db{GrantAll()};
  std::unique_ptr<zef::TzefFirebirdController> Controller;
  int FirmID = 0;
  int Year = 0;

  void SetUp() override
  {
    if (!orvena::test::FbTestDatabase::ServerConfigured()) {
      // Where a server is required, its absence fails the test, so a run meant to cover the server
      // cannot pass by skipping.
      if (orvena::test::FbTestDatabase::ServerRequired())
        FAIL() << "ORVENA_TEST_FB_HOST is not set";
      GTEST_SKIP() << "no test server";
    }
    // Order matters: connect, write the demo firm, then read its ID and document year from the row
    // just made.
    Controller = Db.ConnectServer();
    orvena::test::ApplyDemoFirm(*Controller);
    FirmID = Value("select CEG_ID from CEGEK").AsInteger();
    Year = Value("select BIZONYLAT_EV from CEGEK").AsInteger();
  }
  // Exec and Value bear the names StockFixture pulls in with its using declarations, so a base
  // must offer both.
  void Exec(const char *ASQL) { Controller->ExecSQL(QString::fromUtf8(ASQL)); }
  zef::Variant Value(const char *ASQL)
  {
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(QString::fromUtf8(ASQL));
    if (ds->IsEmpty())
      return zef::Variant::Null();
    ds->First();
    return ds->Fields(0).Value();
  }
};

using StockServerTest = StockFixture<ServerDbBase>;

} // namespace stocktest
