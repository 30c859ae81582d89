/*
 * Runs the firm data module and the bank account list module against a test database and checks
 * what they accept, refuse, default and store. Most tests seed rows with raw SQL, open a module on
 * the shared Controller, move to a firm, edit its datasets through the small helpers and compare
 * the result. The sub-tables hang on the firm row the module stands on, so the firm is located or
 * appended before they are touched. Edits stay in the module's own transaction until it is
 * committed, while the current site is held in a shared configuration object that tests put back
 * to 0 after use.
 */
#include "registers/registerstestdb.h"

#include "registers/firms/dm_bankszamlaszam.h"
#include "registers/firms/dm_ceg.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"

#include <QDate>

using zef::TzefFiredacQuery;
using zef::Variant;

namespace {

// Changes only the field buffer. The dataset must already be in insert or edit state, and nothing
// reaches the database until the caller posts.
void set(TzefFiredacQuery *AQ, const char *AField, const Variant &AValue)
{
  AQ->FieldByName(QString::fromLatin1(AField)).SetValue(AValue);
}
// Trimming keeps padding out of the comparisons, which also means these checks cannot notice stray
// spaces at either end of a value.
QString text(TzefFiredacQuery *AQ, const char *AField)
{
  return AQ->FieldByName(QString::fromLatin1(AField)).AsString().trimmed();
}
// Decodes as UTF-8 because the test data has accented letters, unlike the field names, which the
// other helpers read as Latin-1.
Variant str(const char *AText) { return Variant(QString::fromUtf8(AText)); }

// Fills only the unprefixed address fields. The TH_ and LEV_ addresses stay empty unless a test
// sets them. The values read back as "Kárász utca 5.", so public place type 1 has to be "utca".
void fillAddress(TzefFiredacQuery *AQ)
{
  set(AQ, "ORSZAG_ID", Variant(14));
  set(AQ, "IRSZAM", str("6720"));
  set(AQ, "HELYSEG", str("Szeged"));
  set(AQ, "UTCA", str("Kárász"));
  set(AQ, "KOZTERJELLEG_ID", Variant(1));
  set(AQ, "HAZSZAM", str("5."));
}

// Adds to the base fixture the rows these tests refer to by fixed number: the currencies,
// administrator type 3 and partner 900.
class FirmDataModuleTest : public registerstest::RegistersDbTest
{
protected:
  void SetUp() override
  {
    RegistersDbTest::SetUp();
    AddCurrencies();
    // Matching on the key lets this succeed whether or not type 3 is already there, and it forces
    // the name that the read-back test expects.
    Exec("update or insert into UGYINTEZO_TIPUSOK (UGYINTEZO_TIPUS_ID, MEGNEVEZES) values (3, 'NAV kapcsolattartó') matching (UGYINTEZO_TIPUS_ID)");
    // The aggregate yields exactly one row however many firms exist, so the fixed key 900 is
    // inserted once.
    Exec("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, ADOSZAM) "
         "select 900, min(CEG_ID), 'Kapcsolt Bt.', '87654321-2-06' from CEGEK");
  }
  // Reads any single integer, not just counts; some tests use it for the AKTIV flag. The temporary
  // byte array lives until the full expression ends, so the pointer stays valid during the call.
  int Count(const QString &ASQL) { return Value(ASQL.toUtf8().constData()).AsInteger(); }
};

// A firm made through the data module with a row in every sub-table, committed, and read
// back by a fresh module.
TEST_F(FirmDataModuleTest, ANewFirmWithEverySubTableIsStoredAndReadBack)
{
  // Declared outside the block so that the key outlives the first module, which is destroyed
  // before the second one reads the data.
  int firm = 0;
  {
    Tdm_CEG dm(Controller.get(), nullptr);
    dm.Open();
    TzefFiredacQuery *c = dm.uds_CEGEK;
    c->Append();
    // Read straight after Append, before the test sets a field, so these values are the module's
    // defaults for a new firm.
    EXPECT_EQ(c->FieldByName(QStringLiteral("BIZONYLAT_EV")).AsInteger(), QDate::currentDate().year());
    EXPECT_EQ(c->FieldByName(QStringLiteral("JELLEG")).AsInteger(), 3);
    // The key is already assigned in the unposted row, and it is the value used later to find the
    // firm again.
    firm = c->FieldByName(QStringLiteral("CEG_ID")).AsInteger();
    set(c, "CEGNEV", str("Próba Szolgáltató Kft."));
    set(c, "ADOSZAM", str("11111111-2-06"));
    set(c, "PENZNEM_2_ID", Variant(2));

    // The sub-rows are entered while the firm is still new: their posts post it first.
    dm.uds_KOZPONT->Append();
    fillAddress(dm.uds_KOZPONT);
    set(dm.uds_KOZPONT, "TELEFON", str("+36 62 123 456"));
    dm.uds_KOZPONT->Post();
    // The firm was in insert state until the head office was posted. Being in edit state now means
    // its row has been written and reopened, so more fields can be set before the final Post.
    EXPECT_EQ(c->State(), zef::TDataSetState::dsEdit);

    dm.uds_TELEPHELYEK->Append();
    set(dm.uds_TELEPHELYEK, "MEGNEVEZES", str("Raktár telep"));
    // The site gets a full billing address here, while its own TH_ address below gets only a
    // postcode and a town.
    fillAddress(dm.uds_TELEPHELYEK);
    set(dm.uds_TELEPHELYEK, "TH_IRSZAM", str("6800"));
    set(dm.uds_TELEPHELYEK, "TH_HELYSEG", str("Hódmezővásárhely"));
    dm.uds_TELEPHELYEK->Post();
    // Taken after Post and used below as the site of the cash desk.
    const int site = dm.uds_TELEPHELYEK->FieldByName(QStringLiteral("TELEPHELY_ID")).AsInteger();

    dm.uds_CEGBANKSZAMLAK->Append();
    set(dm.uds_CEGBANKSZAMLAK, "BANKSZAMLASZAM_GIRO", str("11773016-00000000-00000000"));
    set(dm.uds_CEGBANKSZAMLAK, "BANK", str("OTP"));
    set(dm.uds_CEGBANKSZAMLAK, "PENZNEM_ID", Variant(2));
    dm.uds_CEGBANKSZAMLAK->Post();

    dm.uds_PENZTARAK->Append();
    set(dm.uds_PENZTARAK, "MEGNEVEZES", str("Főpénztár"));
    set(dm.uds_PENZTARAK, "PENZTARKOD", str("FP"));
    set(dm.uds_PENZTARAK, "TELEPHELY_ID", Variant(site));
    dm.uds_PENZTARAK->Post();

    dm.uds_CEGTAGOK->Append();
    set(dm.uds_CEGTAGOK, "MEGNEVEZES", str("Kiss Anna"));
    set(dm.uds_CEGTAGOK, "TULAJDONI_HANYAD", Variant(zef::Currency(60)));
    dm.uds_CEGTAGOK->Post();

    dm.uds_CEGUGYINTEZOK->Append();
    set(dm.uds_CEGUGYINTEZOK, "NEV", str("Nagy Béla"));
    set(dm.uds_CEGUGYINTEZOK, "UGYINTEZO_TIPUS_ID", Variant(3));
    dm.uds_CEGUGYINTEZOK->Post();

    // The type is chosen before the representatives are opened, and the row appended next belongs
    // to type 1. The read-back relies on this: it sees no row under type 0 and one under type 1.
    dm.SetCegKepviselo_TIPUS(1);
    dm.KepviselokOpen();
    dm.uds_CEGKEPVISELOK->Append();
    set(dm.uds_CEGKEPVISELOK, "NEV", str("Könyv Vizsgáló"));
    set(dm.uds_CEGKEPVISELOK, "KAMARA_REGSZAM", str("123456"));
    dm.uds_CEGKEPVISELOK->Post();

    dm.uds_PENZNEMKEREKITESEK->Append();
    set(dm.uds_PENZNEMKEREKITESEK, "PENZNEM_ID", Variant(2));
    // The refused Post leaves the row in insert state, so filling one decimals field and posting
    // again completes the same row.
    EXPECT_THROW(dm.uds_PENZNEMKEREKITESEK->Post(), EORVENAException); // one of the two is needed
    set(dm.uds_PENZNEMKEREKITESEK, "TETELTIZEDES", Variant(int16_t(3)));
    dm.uds_PENZNEMKEREKITESEK->Post();

    // 900 is the partner created in SetUp; its name and tax number are expected back through the
    // link.
    dm.AddKapcsoltVallalkozas(900);
    c->Post();
    // Committed before the module goes away, so the checks below read stored rows and not this
    // module's buffers.
    dm.Commit();
  }

  Tdm_CEG dm(Controller.get(), nullptr);
  dm.Open();
  // An assertion that stops the test, because every sub-table check below depends on standing on
  // the new firm.
  ASSERT_TRUE(dm.uds_CEGEK->Locate(QStringLiteral("CEG_ID"), Variant(firm)));
  EXPECT_EQ(text(dm.uds_CEGEK, "CEGNEV"), QStringLiteral("Próba Szolgáltató Kft."));
  // The new firm can number every document type of its document year at once.
  EXPECT_EQ(Value(QStringLiteral("select count(*) from BIZONYLATTIPUSOK T where T.BIZONYLATTIPUS_ID not in (18, 19) "
                                 "and not exists (select 1 from BIZONYLATSZAMOK B join CEGEK C on C.CEG_ID = B.CEG_ID "
                                 "and C.BIZONYLAT_EV = B.EV where B.CEG_ID = %1 and B.LEZARVA = 0 and "
                                 "B.BIZONYLATTIPUS_ID = T.BIZONYLATTIPUS_ID)").arg(firm).toUtf8().constData())
                .AsInteger(),
            0);
  EXPECT_EQ(text(dm.uds_CEGEK, "HELYSEG"), QStringLiteral("Szeged"));
  // The street, public place type and house number entered separately on the head office come back
  // as one text on the firm row.
  EXPECT_EQ(text(dm.uds_CEGEK, "UTCA"), QStringLiteral("Kárász utca 5."));
  EXPECT_EQ(text(dm.uds_CEGEK, "TELEFON"), QStringLiteral("+36 62 123 456"));
  EXPECT_EQ(text(dm.uds_CEGEK, "DEVIZANEM"), QStringLiteral("HUF"));
  EXPECT_EQ(text(dm.uds_CEGEK, "NEGATIVKESZLET_TILTVA"), QStringLiteral("0")) << "a new firm only warns of negative stock";
  EXPECT_EQ(dm.uds_KOZPONT->RecordCount(), 1);
  EXPECT_EQ(text(dm.uds_KOZPONT, "MEGNEVEZES"), QStringLiteral("Központ"));
  EXPECT_EQ(dm.uds_TELEPHELYEK->RecordCount(), 1);
  EXPECT_EQ(text(dm.uds_CEGBANKSZAMLAK, "DEVIZANEM"), QStringLiteral("EUR"));
  EXPECT_EQ(text(dm.uds_PENZTARAK, "MEGNEVEZES"), QStringLiteral("Főpénztár"));
  // The test never entered an opening date, so today's date is the default given to a new cash
  // desk.
  EXPECT_EQ(dm.uds_PENZTARAK->FieldByName(QStringLiteral("PENZTAR_NYITASA")).AsDateTime().ToQDate(), QDate::currentDate());
  EXPECT_EQ(text(dm.uds_CEGTAGOK, "MEGNEVEZES"), QStringLiteral("Kiss Anna"));
  EXPECT_EQ(text(dm.uds_CEGUGYINTEZOK, "UGYINTEZO_TIPUS"), QStringLiteral("NAV kapcsolattartó"));
  EXPECT_EQ(text(dm.uds_KAPCSOLT_VALLALKOZASOK, "NEV"), QStringLiteral("Kapcsolt Bt."));
  EXPECT_EQ(text(dm.uds_KAPCSOLT_VALLALKOZASOK, "ADOSZAM"), QStringLiteral("87654321-2-06"));
  EXPECT_EQ(dm.uds_PENZNEMKEREKITESEK->FieldByName(QStringLiteral("TETELTIZEDES")).AsInteger(), 3);
  // Not entered by the test: 4 is the value of the currency itself, shown beside the firm's own
  // override of 3 for the other decimals field.
  EXPECT_EQ(dm.uds_PENZNEMKEREKITESEK->FieldByName(QStringLiteral("TORZSTIZEDES_ALAP")).AsInteger(), 4);
  EXPECT_EQ(dm.uds_CEGKEPVISELOK->RecordCount(), 0); // type 0 is shown first
  dm.SetCegKepviselo_TIPUS(1);
  dm.KepviselokOpen();
  EXPECT_EQ(text(dm.uds_CEGKEPVISELOK, "NEV"), QStringLiteral("Könyv Vizsgáló"));
  // The site view: the head office by its billing address, the site by its own.
  ASSERT_EQ(dm.qry_TELEPHELYVIEW->RecordCount(), 2);
  dm.qry_TELEPHELYVIEW->First();
  EXPECT_EQ(text(dm.qry_TELEPHELYVIEW, "CIM"), QStringLiteral("Központi cím [Magyarország, (szla) 6720 Szeged, Kárász utca 5.]"));
  dm.qry_TELEPHELYVIEW->Next();
  // The text ends in a comma because the site's own address has a postcode and town but no street.
  // Its billing address in Szeged must not appear here.
  EXPECT_EQ(text(dm.qry_TELEPHELYVIEW, "CIM"), QStringLiteral("Telephely (Raktár telep) - [6800 Hódmezővásárhely,]"));
}

// Takes one firm through a series of posts. A refused Post leaves the edit open, so each step
// either cancels it or corrects the row and posts again.
TEST_F(FirmDataModuleTest, FirmPostRules)
{
  Exec("insert into RAKTARAK (RAKTAR_ID, MEGNEVEZES, CEG_ID, TELEPHELY_ID) "
       "select 50, 'Fő raktár', CEG_ID, TELEPHELY_ID from TELEPHELYEK where KOZPONT = 1");
  Tdm_CEG dm(Controller.get(), nullptr);
  dm.Open();
  TzefFiredacQuery *c = dm.uds_CEGEK;
  ASSERT_TRUE(c->Locate(QStringLiteral("CEG_ID"), Variant(FirmID)));

  // Equal currencies are refused and nothing is written.
  c->Edit();
  set(c, "PENZNEM_2_ID", Variant(1));
  EXPECT_THROW(c->Post(), EORVENAException);
  // Drops the refused currency. Left in the buffer, it could make the next Post fail for the wrong
  // reason.
  c->Cancel();

  // A person firm may have only the personal tax id; without either it is refused.
  c->Edit();
  set(c, "ADOSZAM", Variant::Null());
  // The edit is still open after this refusal, so the personal tax id below goes into the same row
  // and ADOSZAM stays null.
  EXPECT_THROW(c->Post(), EORVENAException);
  set(c, "ADOAZONOSITO", str("8123456789"));
  c->Post();

  // The firm-level default warehouse goes once the firm has a site.
  c->Edit();
  set(c, "RAKTAR_ID", Variant(50));
  c->Post();
  // The warehouse survives this Post although the head office row exists, so a head office alone
  // does not count as a site.
  EXPECT_EQ(c->FieldByName(QStringLiteral("RAKTAR_ID")).AsInteger(), 50);
  dm.uds_TELEPHELYEK->Append();
  set(dm.uds_TELEPHELYEK, "MEGNEVEZES", str("Bolt"));
  fillAddress(dm.uds_TELEPHELYEK);
  dm.uds_TELEPHELYEK->Post();
  EXPECT_TRUE(dm.HasSites());
  // An edit that changes no field is enough: after this Post the default warehouse must be gone.
  c->Edit();
  c->Post();
  EXPECT_TRUE(c->FieldByName(QStringLiteral("RAKTAR_ID")).IsNull());

  // The current site cannot be deleted.
  TFirmConfig::Instance().CurrentTelephelyID = dm.uds_TELEPHELYEK->FieldByName(QStringLiteral("TELEPHELY_ID")).AsInteger();
  // The refusal must not spoil the transaction, since the commit below still has to store the new
  // site.
  EXPECT_THROW(dm.uds_TELEPHELYEK->Delete(), EORVENAException);
  TFirmConfig::Instance().CurrentTelephelyID = 0;
  dm.Commit();
  // Two rows: the head office and "Bolt", which outlived the refused delete.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from TELEPHELYEK where CEG_ID = %1").arg(FirmID)), 2);
}

TEST_F(FirmDataModuleTest, DeletingAFirmOnlySwitchesItInactive)
{
  Exec("insert into CEGEK (CEG_ID, CEGNEV, ADOSZAM, BIZONYLAT_EV) values (500, 'Második Kft.', '22222222-2-22', 2025)");
  Tdm_CEG dm(Controller.get(), nullptr);
  dm.Open();
  EXPECT_EQ(dm.uds_CEGEK->RecordCount(), 2);
  ASSERT_TRUE(dm.uds_CEGEK->Locate(QStringLiteral("CEG_ID"), Variant(500)));
  dm.uds_CEGEK->Delete();
  dm.Commit();
  // The list hides inactive firms by default, so only the fixture's firm is left. The row of firm
  // 500 still exists, as the Locate further down proves.
  EXPECT_EQ(dm.uds_CEGEK->RecordCount(), 1);
  EXPECT_EQ(Count(QStringLiteral("select AKTIV from CEGEK where CEG_ID = 500")), 0);

  // With inactive firms listed, the delete turns the row back and it stays in the list.
  dm.SetAKTIV(true);
  dm.uds_CEGEK->Open();
  EXPECT_EQ(dm.uds_CEGEK->RecordCount(), 2);
  ASSERT_TRUE(dm.uds_CEGEK->Locate(QStringLiteral("CEG_ID"), Variant(500)));
  // TOROLT is the reverse of AKTIV: it reads 1 while AKTIV is 0, and 0 once the firm is active
  // again.
  EXPECT_EQ(dm.uds_CEGEK->FieldByName(QStringLiteral("TOROLT")).AsInteger(), 1);
  // Works on the current row, which is why firm 500 is located first.
  dm.ToggleAktiv();
  EXPECT_EQ(dm.uds_CEGEK->RecordCount(), 2);
  EXPECT_EQ(dm.uds_CEGEK->FieldByName(QStringLiteral("TOROLT")).AsInteger(), 0);
  EXPECT_EQ(Count(QStringLiteral("select AKTIV from CEGEK where CEG_ID = 500")), 1);
}

// Only one default bank account and cash desk per firm, whichever way a row becomes the
// default; another firm's default stays.
TEST_F(FirmDataModuleTest, TheSchemaKeepsOneDefaultPerFirm)
{
  Exec("insert into CEGEK (CEG_ID, CEGNEV, ADOSZAM, BIZONYLAT_EV) values (500, 'Második Kft.', '22222222-2-22', 2025)");
  // The other firm's default account acts as a control: 9000 must appear in every expected result
  // below.
  Exec("insert into CEGBANKSZAMLAK (CEGBANKSZAMLA_ID, CEG_ID, BANKSZAMLASZAM_GIRO, D_EFAULT) values (9000, 500, '99999999', 1)");
  // QString::arg replaces every occurrence of a marker, so %1 supplies both the key and the last
  // digit of the number: account 2 becomes 10000002.
  const QString ins = QStringLiteral("insert into CEGBANKSZAMLAK (CEGBANKSZAMLA_ID, CEG_ID, BANKSZAMLASZAM_GIRO, D_EFAULT) "
                                     "values (%1, %2, '1000000%1', %3)");
  for (int i = 1; i <= 3; ++i)
    Exec(ins.arg(i).arg(FirmID).arg(i == 1 ? 1 : 0).toUtf8().constData());

  Tdm_CEG dm(Controller.get(), nullptr);
  dm.Open();
  ASSERT_TRUE(dm.uds_CEGEK->Locate(QStringLiteral("CEG_ID"), Variant(FirmID)));
  // Lists the default accounts of all firms in key order, for example "2 9000". It reads in the
  // module's transaction because the steps below are not committed yet.
  const auto defaults = [&] {
    QString r;
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
        QStringLiteral("select CEGBANKSZAMLA_ID from CEGBANKSZAMLAK where D_EFAULT = 1 order by 1"), {}, {}, dm.tr_CEG());
    for (ds->First(); !ds->Eof(); ds->Next())
      r += QString::number(ds->Fields(0).AsInteger()) + u' ';
    return r.trimmed();
  };
  // One way of making an account the default, the account it is applied to, and the full list of
  // defaults expected afterwards.
  struct Step
  {
    const char *How;
    int Account;
    const char *Defaults;
  };
  // The steps build on each other. The default starts at account 1 and moves to 2, 3, the newly
  // inserted 4 and back to 1, so each step must clear the flag left by the one before.
  const Step steps[] = {{"SetDefault", 2, "2 9000"}, {"SetDefault", 3, "3 9000"}, {"insert", 4, "4 9000"},
                        {"update", 1, "1 9000"}};
  for (const Step &s : steps) {
    SCOPED_TRACE(std::string(s.How) + " " + std::to_string(s.Account));
    if (QLatin1String(s.How) == QLatin1String("SetDefault")) {
      ASSERT_TRUE(dm.uds_CEGBANKSZAMLAK->Locate(QStringLiteral("CEGBANKSZAMLA_ID"), Variant(s.Account)));
      dm.SetDefault(TFundsTypes::ftBankAccount);
      // SetDefault must leave the cursor on the same account, even though other rows change as
      // well.
      EXPECT_EQ(dm.uds_CEGBANKSZAMLAK->FieldByName(QStringLiteral("CEGBANKSZAMLA_ID")).AsInteger(), s.Account);
    } else if (QLatin1String(s.How) == QLatin1String("insert")) {
      // This and the update below go round the module's SetDefault, so the old default has to be
      // cleared by the database. They run in the module's transaction and leave it open for the
      // next step.
      Controller->ExecSQL(ins.arg(s.Account).arg(FirmID).arg(1), {}, {}, dm.tr_CEG(), zef::TzefTransactionEnd::deNone);
    } else {
      Controller->ExecSQL(QStringLiteral("update CEGBANKSZAMLAK set D_EFAULT = 1 where CEGBANKSZAMLA_ID = %1").arg(s.Account),
                          {}, {}, dm.tr_CEG(), zef::TzefTransactionEnd::deNone);
    }
    EXPECT_EQ(defaults(), QString::fromLatin1(s.Defaults));
  }

  // Cash desks follow the same rule through the module.
  const int site = Value("select TELEPHELY_ID from TELEPHELYEK where KOZPONT = 1").AsInteger();
  // Each desk is made the default in turn, so the second must take the flag from the first. The
  // code is cut after decoding, giving two letters ("Má") and not two bytes.
  for (const char *name : {"Első", "Második"}) {
    dm.uds_PENZTARAK->Append();
    set(dm.uds_PENZTARAK, "MEGNEVEZES", str(name));
    set(dm.uds_PENZTARAK, "PENZTARKOD", Variant(QString::fromUtf8(name).left(2)));
    set(dm.uds_PENZTARAK, "TELEPHELY_ID", Variant(site));
    dm.uds_PENZTARAK->Post();
    // Moves back to the row just posted, because SetDefault acts on the current one.
    ASSERT_TRUE(dm.uds_PENZTARAK->Locate(QStringLiteral("MEGNEVEZES"), str(name)));
    dm.SetDefault(TFundsTypes::ftCashRegister);
  }
  dm.Commit();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from PENZTARAK where D_EFAULT = 1")), 1);
  EXPECT_EQ(Value("select MEGNEVEZES from PENZTARAK where D_EFAULT = 1").AsString(), QStringLiteral("Második"));
}

// Needs no database, since the check is a static function of the text alone.
TEST(FirmRules, GroupMemberTaxNumbersAreTheVatCodesFourAndFive)
{
  // The digit after the first hyphen decides. "12345678-" has nothing there and is false, while
  // "1234-4" is true, so the length of the first part is not checked.
  const std::pair<const char *, bool> cases[] = {
      {"12345678-4-41", true}, {"12345678-5-41", true}, {"12345678-2-41", false}, {"12345678-1-41", false},
      {"12345678-3-41", false}, {"12345678-9-41", false}, {"12345678-", false},     {"12345678", false},
      {"", false},              {"1234-4", true}};
  for (const auto &[tax, member] : cases)
    EXPECT_EQ(Tdm_CEG::IsGroupMemberTaxNumber(QString::fromLatin1(tax)), member) << tax;
}

TEST_F(FirmDataModuleTest, TheBankAccountListShowsOnlyTheCurrentFirm)
{
  Exec("insert into CEGEK (CEG_ID, CEGNEV, ADOSZAM, BIZONYLAT_EV) values (500, 'Második Kft.', '22222222-2-22', 2025)");
  Exec("insert into CEGBANKSZAMLAK (CEGBANKSZAMLA_ID, CEG_ID, BANKSZAMLASZAM_GIRO) values (9000, 500, '99999999')");
  Tdm_BANKSZAMLASZAM dm(Controller.get(), nullptr);
  TzefFiredacQuery &q = *dm.uds_BANKSZAMLASZAM();
  q.Open();
  // Account 9000 exists but belongs to firm 500, so the list of the current firm starts empty.
  EXPECT_EQ(q.RecordCount(), 0);
  // Set before the rows are appended, because new accounts are expected to carry the current site.
  TFirmConfig::Instance().CurrentTelephelyID = Value("select TELEPHELY_ID from TELEPHELYEK where KOZPONT = 1").AsInteger();
  // Entered from high to low, so finding 11111111 first after the refresh shows that the list is
  // not in order of entry.
  for (const char *giro : {"22222222", "11111111"}) {
    q.Append();
    set(&q, "BANKSZAMLASZAM_GIRO", str(giro));
    q.Post();
  }
  dm.SetDefault();
  Controller->CommitTransaction(dm.tr_BANKSZAMLASZAM(), false);
  q.Refresh();
  ASSERT_EQ(q.RecordCount(), 2);
  q.First();
  EXPECT_EQ(text(&q, "BANKSZAMLASZAM_GIRO"), QStringLiteral("11111111"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("TELEPHELY_ID")).AsInteger(), TFirmConfig::Instance().CurrentTelephelyID);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from CEGBANKSZAMLAK where CEG_ID = %1 and D_EFAULT = 1").arg(FirmID)), 1);
  // The configuration object is shared, so the site of this test is not left behind in it.
  TFirmConfig::Instance().CurrentTelephelyID = 0;
}

} // namespace

// The site dialog's "Sz" and "L": all ten site-address fields go into the billing or the
// mailing address; the other address stays as it was.
TEST_F(FirmDataModuleTest, SiteAddressIsCopiedIntoTheBillingOrTheMailingAddress)
{
  Tdm_CEG dm(Controller.get(), nullptr);
  dm.Open();
  ASSERT_TRUE(dm.uds_CEGEK->Locate(QStringLiteral("CEG_ID"), Variant(FirmID)));
  TzefFiredacQuery *t = dm.uds_TELEPHELYEK;
  t->Append();
  set(t, "MEGNEVEZES", str("Bolt"));
  // The names have no prefix, so one table serves all three addresses: TH_ for the source, none
  // for billing and LEV_ for mailing.
  const std::pair<const char *, Variant> site[] = {
    {"ORSZAG_ID", Variant(14)},     {"IRSZAM", str("6800")},      {"HELYSEG", str("Hódmezővásárhely")},
    {"UTCA", str("Andrássy")},      {"KOZTERJELLEG_ID", Variant(1)}, {"HAZSZAM", str("3.")},
    {"EPULET", str("B")},           {"LEPCSOHAZ", str("II")},     {"EMELET", str("1")},
    {"AJTO", str("4")}};
  for (const auto &[field, value] : site)
    set(t, (QByteArray("TH_") + field).constData(), value);
  set(t, "LEV_HELYSEG", str("Szeged"));
  // An empty prefix selects the billing address. The mailing town set just before is a marker: it
  // must still be Szeged afterwards, and the mailing door must still be null.
  dm.CopySiteAddress(QString());
  for (const auto &[field, value] : site)
    EXPECT_EQ(t->FieldByName(QString::fromLatin1(field)).AsString(), value.AsString()) << field;
  EXPECT_EQ(text(t, "LEV_HELYSEG"), QStringLiteral("Szeged"));
  EXPECT_TRUE(t->FieldByName(QStringLiteral("LEV_AJTO")).IsNull());
  // This second copy replaces the marker, so LEV_HELYSEG changes from Szeged to Hódmezővásárhely.
  dm.CopySiteAddress(QStringLiteral("LEV_"));
  for (const auto &[field, value] : site)
    EXPECT_EQ(t->FieldByName(QStringLiteral("LEV_") + QString::fromLatin1(field)).AsString(), value.AsString()) << field;
  t->Post();
  dm.Commit();
  // Takes one field from each copied address, the billing door "4" and the mailing staircase "II",
  // to show that both copies were stored.
  EXPECT_EQ(Value("select AJTO || '/' || LEV_LEPCSOHAZ from TELEPHELYEK where MEGNEVEZES = 'Bolt'").AsString(), QStringLiteral("4/II"));
}

// A cash desk keeps its site, opening date and strict flag once a closed voucher names it;
// a new one or one without vouchers is free.
TEST_F(FirmDataModuleTest, ACashDeskWithVouchersIsLocked)
{
  Exec("insert into PENZTARAK (PENZTAR_ID, CEG_ID, TELEPHELY_ID, PENZTARKOD, MEGNEVEZES, PENZTAR_NYITASA) "
       "select 7, CEG_ID, TELEPHELY_ID, 'HP', 'Házipénztár', current_date from TELEPHELYEK where KOZPONT = 1");
  // Differs from desk 7 only in key, code and name. The voucher below names 7 alone, so a
  // different answer for 8 comes from the voucher.
  Exec("insert into PENZTARAK (PENZTAR_ID, CEG_ID, TELEPHELY_ID, PENZTARKOD, MEGNEVEZES, PENZTAR_NYITASA) "
       "select 8, CEG_ID, TELEPHELY_ID, 'KA', 'Kassza', current_date from TELEPHELYEK where KOZPONT = 1");
  // LEZARVA is 1, so the voucher is closed. Its key is the constant 1, so the join has to give a
  // single row: one head office and one business year.
  Exec("insert into PENZTARBIZONYLATOK (PENZTARBIZONYLAT_ID, CEG_ID, TELEPHELY_ID, UZLETIEV_ID, PENZTAR_ID, IRANY, "
       "KELTE, KIALLITO_ID, BASEPENZNEM_ID, T_MEGNEVEZES, LEZARVA) "
       "select 1, T.CEG_ID, T.TELEPHELY_ID, U.UZLETIEV_ID, 7, 1, current_date, 1, 1, 'Alfa Kft.', 1 "
       "from TELEPHELYEK T join UZLETIEVEK U on U.CEG_ID = T.CEG_ID where T.KOZPONT = 1");
  Tdm_CEG dm(Controller.get(), nullptr);
  dm.Open();
  ASSERT_TRUE(dm.uds_CEGEK->Locate(QStringLiteral("CEG_ID"), Variant(FirmID)));
  TzefFiredacQuery *p = dm.uds_PENZTARAK;
  ASSERT_TRUE(p->Locate(QStringLiteral("PENZTAR_ID"), Variant(7)));
  EXPECT_TRUE(dm.PenztarLocked());
  ASSERT_TRUE(p->Locate(QStringLiteral("PENZTAR_ID"), Variant(8)));
  EXPECT_FALSE(dm.PenztarLocked());
  p->Append();
  EXPECT_FALSE(dm.PenztarLocked());
  // Abandons the empty desk so that it cannot interfere with the site rows posted next.
  p->Cancel();
  // The sites offered to a cash desk come from the firm transaction, a new one included.
  dm.uds_TELEPHELYEK->Append();
  set(dm.uds_TELEPHELYEK, "MEGNEVEZES", str("Bolt"));
  fillAddress(dm.uds_TELEPHELYEK);
  dm.uds_TELEPHELYEK->Post();
  QStringList sites;
  for (const auto &[id, address] : dm.SiteChoices())
    sites << address;
  // The head office and the new site, which is posted but not yet committed.
  EXPECT_EQ(sites.size(), 2);
  EXPECT_TRUE(sites.last().startsWith(QStringLiteral("Telephely (Bolt) - ["))) << sites.join(u'|').toStdString();
}

// The decimals row: the currency list leaves out what the firm already overrides (the
// row's own kept), the chosen currency's code and register values come with the row, and
// exactly while both decimals are empty both are required.
TEST_F(FirmDataModuleTest, DecimalsRowChoicesAndRequiredFields)
{
  // Gives the firm an override for EUR (currency 2) with one decimals field filled and the other
  // empty.
  Exec("insert into PENZNEMKEREKITESEK (CEG_ID, PENZNEM_ID, TETELTIZEDES) select CEG_ID, 2, 3 from CEGEK");
  Tdm_CEG dm(Controller.get(), nullptr);
  dm.Open();
  ASSERT_TRUE(dm.uds_CEGEK->Locate(QStringLiteral("CEG_ID"), Variant(FirmID)));
  TzefFiredacQuery *k = dm.uds_PENZNEMKEREKITESEK;
  // Joins the offered codes in list order, so the comparisons check the order as well as the
  // content.
  const auto codes = [&dm] {
    QStringList r;
    for (const auto &[id, code] : dm.DevkerCurrencyChoices())
      r << code;
    return r.join(u' ');
  };
  ASSERT_EQ(k->RecordCount(), 1);
  EXPECT_EQ(codes(), QStringLiteral("HUF EUR JPY")) << "editing the EUR row keeps EUR";
  k->Append();
  // The new row has no currency of its own yet, so EUR, already used by the stored row, drops out.
  EXPECT_EQ(codes(), QStringLiteral("HUF JPY"));
  // Both references are taken once and read again after each change, so the checks follow the live
  // Required flags of the same fields.
  zef::TzefField &item = k->FieldByName(QStringLiteral("TETELTIZEDES"));
  zef::TzefField &master = k->FieldByName(QStringLiteral("TORZSTIZEDES"));
  EXPECT_TRUE(item.Required && master.Required);
  set(k, "PENZNEM_ID", Variant(3));
  // The code and the register value arrive as soon as the currency is set, before any Post.
  EXPECT_EQ(text(k, "DEVIZANEM"), QStringLiteral("JPY"));
  EXPECT_EQ(k->FieldByName(QStringLiteral("TORZSTIZEDES_ALAP")).AsInteger(), 0);
  set(k, "TORZSTIZEDES", Variant(int16_t(1)));
  EXPECT_FALSE(item.Required || master.Required);
  set(k, "TORZSTIZEDES", Variant::Null());
  // Clearing the only filled field brings the requirement back, so the rule is applied on every
  // change and not just once per row.
  EXPECT_TRUE(item.Required && master.Required);
  set(k, "TETELTIZEDES", Variant(int16_t(2)));
  k->Post();
  // Editing a row that has one of them asks for neither.
  ASSERT_TRUE(k->Locate(QStringLiteral("PENZNEM_ID"), Variant(2)));
  k->Edit();
  // The seeded EUR row has TETELTIZEDES 3, which is enough to release both fields on entering edit
  // state.
  EXPECT_FALSE(item.Required || master.Required);
  k->Cancel();
  dm.Commit();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from PENZNEMKEREKITESEK where CEG_ID = %1").arg(FirmID)), 2);
}

TEST_F(FirmDataModuleTest, ChangingTheDefaultWarehouseTellsTheWarehouseLists)
{
  Exec("insert into RAKTARAK (RAKTAR_ID, MEGNEVEZES, CEG_ID, TELEPHELY_ID) "
       "select 50, 'Fő raktár', CEG_ID, TELEPHELY_ID from TELEPHELYEK where KOZPONT = 1");
  Tdm_CEG dm(Controller.get(), nullptr);
  QStringList events;
  // Records every event by name, so the test can check both that none was sent and that exactly
  // one was.
  dm.OnSendEvent = [&events](const QString &AEvent) { events << AEvent; };
  dm.Open();
  ASSERT_TRUE(dm.uds_CEGEK->Locate(QStringLiteral("CEG_ID"), Variant(FirmID)));
  dm.uds_CEGEK->Edit();
  set(dm.uds_CEGEK, "CEGNEV", str("Más név"));
  EXPECT_TRUE(events.isEmpty());
  set(dm.uds_CEGEK, "RAKTAR_ID", Variant(50));
  // The event goes out when the field is set, without waiting for Post, and the name change before
  // it sent none.
  EXPECT_EQ(events, QStringList{QStringLiteral("RAKTARAK")});
  dm.uds_CEGEK->Cancel();
}
