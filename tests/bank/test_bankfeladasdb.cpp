// The bank statement posting against the database: partner identification and learning
// through the named statements and SP_PARTNER_FOR_BANKIMPAZON, and the posting with its
// settlements, its log and the recognition of a statement posted before.
#include "bankpostingfakes.h"
#include "posting/postingtestdb.h"

#include "bank/bankfeladas.h"
#include "bank/bankfeladasenv.h"
#include "bank/partnerid.h"
#include "bank/rendezetlendictionary.h"
#include "posting/bankaccount.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <string>

using namespace banktest;
using zef::Variant;

namespace {

// Shared ground of the tests below. The helpers insert straight into the tables with keys the test
// chooses, so a test can expect an exact PARTNER_ID or TO_ID back; the keys have to be unique
// within a test. Split and Posting are the two halves of a posting: the first spreads the lines
// over the open items, the second writes them.
class BankFeladasDbTest : public postingtest::PostingDbTest
{
protected:
  // The bounds of the business year. Test dates are offsets from these, so nothing depends on the
  // calendar year the database was set up with.
  QDate Kezdete, Vege;
  // The base class goes first, because the two queries need the database it prepares. They name no
  // year and so count on UZLETIEVEK holding a single one.
  void SetUp() override
  {
    PostingDbTest::SetUp();
    Kezdete = Value("select KEZDETE from UZLETIEVEK").AsDateTime().ToQDate();
    Vege = Value("select VEGE from UZLETIEVEK").AsDateTime().ToQDate();
  }
  // ATorolt = 1 stores a partner marked deleted, which the identification has to pass over even
  // when its name, e-mail or account fits.
  void Partner(int AID, const char *ANev, const char *AEmail = nullptr, int ATorolt = 0)
  {
    Controller->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, EMAIL, TOROLT) values (:ID, :CEG, "
                                       ":NEV, :EMAIL, :T)"),
                        {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("NEV"), QStringLiteral("EMAIL"),
                         QStringLiteral("T")},
                        {Variant(AID), Variant(FirmID), S(ANev), S(AEmail), Variant(int16_t(ATorolt))});
  }
  // The domestic number and the IBAN live in separate columns and either may be left out. AID is
  // the key that an identification of kind 3, 4 or 5 hands back in TO_ID.
  void Account(int AID, int APartner, const char *AGiro, const char *AIban = nullptr, const char *ASwift = nullptr)
  {
    Controller->ExecSQL(QStringLiteral("insert into PBANKSZAMLAK (PBANKSZAMLA_ID, PARTNER_ID, BANKSZAMLASZAM_GIRO, "
                                       "BANKSZAMLASZAM_IBAN, SWIFTCODE) values (:ID, :P, :G, :I, :S)"),
                        {QStringLiteral("ID"), QStringLiteral("P"), QStringLiteral("G"), QStringLiteral("I"),
                         QStringLiteral("S")},
                        {Variant(AID), Variant(APartner), S(AGiro), S(AIban), S(ASwift)});
  }
  // Which of the two texts is given decides the kind a match reports: name and narrative together
  // give kind 1, the narrative alone kind 2, the name alone kind 8.
  void Identifier(int AID, int APartner, const char *ANev, const char *AKozlemeny)
  {
    Controller->ExecSQL(QStringLiteral("insert into PARTNER_BANKIMPAZON (BANKIMPAZON_ID, CEG_ID, PARTNER_ID, BANKIMPAZON, "
                                       "KOZLEMENY) values (:ID, :CEG, :P, :N, :K)"),
                        {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("P"), QStringLiteral("N"),
                         QStringLiteral("K")},
                        {Variant(AID), Variant(FirmID), Variant(APartner), S(ANev), S(AKozlemeny)});
  }

  // Day 10 lies inside the year and after day 5, the day on which the tests record their exchange
  // rates. Rows with the same ABizonylat end up in one entry, so the default puts all rows of a
  // test together.
  TUtalasRow Row(int ASorszam, const char *AOsszeg, const QString &AKotesszam, const QString &ABizonylat = "BK-1")
  {
    TUtalasRow r = PartnerRow(ASorszam, 1, AOsszeg, AKotesszam);
    r.ERTEKNAP = Kezdete.addDays(10);
    r.BIZONYLATSZAM = ABizonylat;
    return r;
  }
  // DataSet keeps the address of ARows, so the vector has to outlive Execute. What a test wants
  // different, such as Egysoros, FajlHash or UjraFelad, is set on the returned object before
  // Execute.
  std::unique_ptr<TBankFeladas> Posting(std::vector<TUtalasRow> &ARows)
  {
    auto p = std::make_unique<TBankFeladas>(Controller.get());
    p->SetUzletievID(UzletievID);
    // The bank entries go to Naplo[5], while the tests put the invoices they pay into Naplo[1].
    p->SetNaploID(Naplo[5]);
    p->DataSet = &ARows;
    p->Penzforgalmi = [] { return false; };
    return p;
  }
  // Works on the open items as they stand now, because the env is told of no earlier posting of
  // the statement. The vector is changed in place and may grow: one line that names two invoices
  // can become three rows.
  void Split(std::vector<TUtalasRow> &ARows)
  {
    TBankFeladasDBEnv env(*Controller, FirmID);
    SplitByOpenItems(ARows, env);
  }
  // A missing or null balance reads as zero, so a zero alone does not prove a settlement. Check
  // the balance before the payment as well where the difference matters.
  zef::Currency Open(const char *ASzamla)
  {
    const Variant v = Controller->ExecSQLResult(QStringLiteral("select EGYENLEG from FOLYOSZAMLA where SZAMLASZAM = :S"),
                                                {QStringLiteral("EGYENLEG")}, {QStringLiteral("S")},
                                                {Variant(QString::fromLatin1(ASzamla))});
    return v.IsNull() || v.IsEmpty() ? zef::Currency() : v.AsCurrency();
  }
};

} // namespace

// The day's rate of a statement line: the latest recorded on or before the day, read as
// recorded (a rate of six decimals comes back as an exact decimal).
TEST_F(BankFeladasDbTest, TheDaysRateIsTheLatestRecordedToSixDecimals)
{
  TBankFeladasDBEnv env(*Controller, FirmID);
  const int eur = env.PenznemID(QStringLiteral("EUR"));
  // 1 is the forint in these tests. Without a proper id for the euro the insert below would record
  // a rate of something else, so the test stops here.
  ASSERT_GT(eur, 1);
  // The rate is written as a decimal literal in the SQL text, so no binary floating-point value
  // touches it on its way into the table.
  Controller->ExecSQL(QStringLiteral("insert into ARFOLYAMOK (CEG_ID, PENZNEM_ID, DATUM, DEVKER_ID, ARFOLYAM) values "
                                     "(:CEG, :P, :D, 0, 390.123456)"),
                      {QStringLiteral("CEG"), QStringLiteral("P"), QStringLiteral("D")},
                      {Variant(FirmID), Variant(eur), Variant(zef::TDateTime::FromQDate(Kezdete.addDays(5)))});
  // The rate is of day 5: day 4 has none yet, day 5 already counts, and day 9 falls back on the
  // latest earlier one.
  const struct
  {
    int Nap;
    bool Van;
  } cases[] = {{4, false}, {5, true}, {9, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Nap);
    // A new env for each day, so an answer cannot be carried over from the previous case.
    const std::optional<long double> r = TBankFeladasDBEnv(*Controller, FirmID).Arfolyam(eur, Kezdete.addDays(c.Nap));
    ASSERT_EQ(r.has_value(), c.Van);
    if (r) {
      // The tolerance is far below the sixth decimal. A rate cut to four decimals, 390.1235, would
      // be off by 0.000044 and fail.
      EXPECT_NEAR(double(*r), 390.123456, 1e-9);
    }
  }
}

// Runs one line after another through FindPartner and checks which partner is found, by which kind
// and through which record. The first case also shows the precedence: its account number belongs
// to 902, yet name and narrative win and give 901.
TEST_F(BankFeladasDbTest, IdentificationKindsInTheirOrder)
{
  Partner(901, "Alfa Kft.", "info@alfa.hu");
  Partner(902, "Béta Bt.");
  Partner(903, "Gamma Zrt.");
  // The deleted partner gets a name, an e-mail and an account of its own, so one case can try all
  // three ways at once and still has to find nobody.
  Partner(904, "Törölt Kft.", "torolt@x.hu", 1);
  Account(501, 902, "11773016-12345678", nullptr, nullptr);
  // Stored with blanks, while the case below asks without them: the comparison may not depend on
  // the grouping.
  Account(502, 903, nullptr, "DE89 3704 0044 0532 0130 00", "COBADEFFXXX");
  Account(503, 904, "10403387-00000000-11111111");
  // Narratives match as a contained text in any letter case: "SZERZŐDÉS 12" is found in "Szerződés
  // 12/2026".
  Identifier(601, 901, "ALFA KFT", "SZERZŐDÉS 12");
  Identifier(602, 903, nullptr, "BÉRLETI DÍJ");
  Identifier(603, 902, "BÉTA ÜZLET", nullptr);
  TBankPartnerIdentifier id(Controller.get(), FirmID);
  // Partner 0 means that nobody may be found. ToID is the key of the record that matched: an
  // identifier for kinds 1, 2 and 8, an account for 3 to 5, the partner itself for 6 and 7.
  struct Case
  {
    const char *Name, *Nev, *Email, *Szamla, *Kozlemeny;
    int Partner, Tipus, ToID;
  } cases[] = {
      {"name and narrative", "Alfa Kft", "", "11773016-12345678", "Szerződés 12/2026", 901, 1, 601},
      {"narrative of a line without name", "", "", "", "januári bérleti díj", 903, 2, 602},
      {"narrative with a name is not kind 2", "Valaki", "", "", "januári bérleti díj", 0, 0, 0},
      {"domestic number, 16 digits", "", "", "1177301612345678", "", 902, 3, 501},
      {"domestic number as HU IBAN", "", "", nullptr, "", 902, 3, 501},
      {"foreign IBAN with blanks", "", "", "DE89370400440532013000", "", 903, 4, 502},
      {"SWIFT code", "", "", "COBADEFFXXX", "", 903, 5, 502},
      {"e-mail in another case", "", "INFO@ALFA.HU", "", "", 901, 6, 901},
      {"partner name", "  gamma zrt. ", "", "", "", 903, 7, 903},
      {"name-only identifier", "Béta Üzlet", "", "", "", 902, 8, 603},
      {"a deleted partner is never found", "Törölt Kft.", "torolt@x.hu", "10403387-00000000-11111111", "", 0, 0, 0},
      {"nothing given", "", "", "", "", 0, 0, 0},
  };
  for (const Case &c : cases) {
    TPartnerID p;
    // A null Szamla in the table stands for the IBAN computed from the domestic number, which
    // cannot be written as a literal there. It has to lead to account 501, which stores only the
    // domestic form.
    const QString szamla = c.Szamla ? QString::fromUtf8(c.Szamla) : TBankAccount::GiroToIBAN(QStringLiteral("1177301612345678"));
    const bool found = id.FindPartner(QString::fromUtf8(c.Nev), QString::fromUtf8(c.Email), szamla,
                                      QString::fromUtf8(c.Kozlemeny), p);
    EXPECT_EQ(found, c.Partner != 0) << c.Name;
    // Without a match there is no partner, kind or key to compare.
    if (!found)
      continue;
    EXPECT_EQ(p.PARTNER_ID.AsInteger(), c.Partner) << c.Name;
    EXPECT_EQ(p.TIPUS, c.Tipus) << c.Name;
    EXPECT_EQ(p.TO_ID.AsInteger(), c.ToID) << c.Name;
  }
  // The kinds end at 8, so 9 shows the text for a number that has no kind.
  EXPECT_EQ(TPartnerID::TipusToStr(9), QStringLiteral("Ismeretlen!"));
  EXPECT_EQ(TPartnerID::TipusToStr(3), QStringLiteral("Banki GIRO alapján."));
}

// Learning goes in steps: an identifier that belongs to another partner is refused with a warning,
// then the user is asked, and only a yes stores it. The lists count the warnings and questions, so
// each step can be checked by itself.
TEST_F(BankFeladasDbTest, LearningAsksAndRefusesAnotherPartnersIdentifier)
{
  Partner(901, "Alfa Kft.", "regi@alfa.hu");
  Partner(902, "Béta Bt.");
  Account(501, 902, "11773016-12345678");
  TBankPartnerIdentifier id(Controller.get(), FirmID);
  QStringList warnings, questions;
  bool answer = true;
  // The callbacks record the texts in place of a dialog. They capture by reference, so changing
  // answer later changes the reply to the next question.
  id.Warn = [&](const QString &AText) { warnings << AText; };
  id.Ask = [&](const QString &AText) {
    questions << AText;
    return answer;
  };
  Variant newID;
  // Account 501 is 902's, so 901 is turned away before any question is put.
  EXPECT_FALSE(id.LearnBankszamla(901, QStringLiteral("11773016-12345678"), newID));
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_EQ(warnings[0], QStringLiteral("FIGYELEM! Ez a banki azonosító \"11773016-12345678\" egy másik partnerhez \"Béta "
                                        "Bt.\" tartozik"));
  EXPECT_TRUE(questions.isEmpty());

  // The same partner's account goes straight to the question; "no" stores nothing.
  answer = false;
  EXPECT_FALSE(id.LearnBankszamla(902, QStringLiteral("11773016-12345678"), newID));
  EXPECT_EQ(questions.size(), 1);
  // Still only account 501, the one inserted at the start.
  EXPECT_EQ(Int("select count(*) from PBANKSZAMLAK"), 1);

  answer = true;
  // A number nobody has yet, given as a formatted Hungarian IBAN. The HU check makes sure the
  // conversion gave an IBAN before anything is learned from it.
  const QString iban = TBankAccount::FormatIBAN(TBankAccount::GiroToIBAN(QStringLiteral("11773016-11111111")), false);
  ASSERT_TRUE(iban.startsWith(QStringLiteral("HU")));
  ASSERT_TRUE(id.LearnBankszamla(901, iban, newID));
  // The text goes into the column of its own form: the IBAN is filled and the domestic number
  // stays null. newID is the key of the new row, which does not become the partner's default
  // account.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PBANKSZAMLAK where PARTNER_ID = 901 and D_EFAULT = 0 and "
                               "PBANKSZAMLA_ID = %1 and BANKSZAMLASZAM_IBAN is not null and BANKSZAMLASZAM_GIRO is null")
                    .arg(newID.AsInteger())),
            1);
  TPartnerID p;
  ASSERT_TRUE(id.FindPartner(QString(), QString(), QStringLiteral("11773016-11111111"), QString(), p));
  EXPECT_EQ(p.PARTNER_ID.AsInteger(), 901) << "the learned IBAN finds the domestic number of the same account";

  // A learned e-mail identifies the partner; where its invoices go stays as it was.
  const QString invoicing = Value("select EMAIL from PARTNEREK where PARTNER_ID = 901").AsString();
  ASSERT_EQ(invoicing, QStringLiteral("regi@alfa.hu"));
  Variant partner;
  ASSERT_TRUE(id.LearnEmail(901, QStringLiteral("uj@alfa.hu"), partner));
  EXPECT_EQ(partner.AsInteger(), 901);
  EXPECT_EQ(Value("select EMAIL from PARTNEREK where PARTNER_ID = 901").AsString(), invoicing);
  EXPECT_EQ(Int("select count(*) from PARTNER_BANKEMAIL where PARTNER_ID = 901 and EMAIL = 'uj@alfa.hu'"), 1);
  // Blanks around the address and its letter case do not count. TO_ID is the partner's key here
  // too, not that of the PARTNER_BANKEMAIL row.
  ASSERT_TRUE(id.FindPartnerByEmail(QStringLiteral(" UJ@ALFA.HU "), p));
  EXPECT_EQ(p.PARTNER_ID.AsInteger(), 901);
  EXPECT_EQ(p.TIPUS, 6);
  EXPECT_EQ(p.TO_ID.AsInteger(), 901);
  // The address is now the partner's: another partner cannot learn it.
  questions.clear();
  warnings.clear();
  EXPECT_FALSE(id.LearnEmail(902, QStringLiteral("uj@alfa.hu"), partner));
  EXPECT_EQ(warnings.size(), 1);
  EXPECT_TRUE(questions.isEmpty());

  // 902 has no name identifier yet and answer is still true, so this is stored. Only a name is
  // learned, hence kind 8 in the search, with TO_ID pointing at the new row.
  ASSERT_TRUE(id.LearnBankImpAzon(902, QStringLiteral("BÉTA ÜZLET"), newID));
  ASSERT_TRUE(id.FindPartnerByName(QStringLiteral("béta üzlet"), p));
  EXPECT_EQ(p.TIPUS, 8);
  EXPECT_EQ(p.TO_ID.AsInteger(), newID.AsInteger());
  EXPECT_FALSE(id.LearnEmail(901, QString(), partner)) << "an empty text is never learned";
}

// Three rows with the document number BK-1 become one entry with three item groups: two payments
// that close their invoices and a cost between them.
TEST_F(BankFeladasDbTest, PaymentSettlesTheInvoiceInOneEntryPerDocumentNumber)
{
  AddEntry(Naplo[1], true, S("V-1"), Invoice("SZ-1", "100000", "27000"));
  AddEntry(Naplo[1], true, S("V-2"), Invoice("SZ-2", "50000", "13500"));
  // Makes sure the invoice is open with 100 000 + 27 000 = 127 000 before it is paid; otherwise
  // the zero at the end would prove nothing.
  ASSERT_EQ(Open("SZ-1"), M("127000"));
  std::vector<TUtalasRow> rows{Row(1, "127000", "SZ-1"), Row(2, "-5000", QString(), "BK-1"),
                               Row(3, "63500", "SZ-2", "BK-1")};
  // The middle row is turned into a cost: no partner, no invoice number, and both ledger numbers
  // given on the row itself.
  rows[1].TIPUS = 3;
  rows[1].PARTNER_ID.reset();
  rows[1].T_FKVSZ = QStringLiteral("5");
  rows[1].K_FKVSZ = QStringLiteral("384");
  Split(rows);
  auto p = Posting(rows);
  p->Egysoros = false;
  p->Execute();
  EXPECT_EQ(p->Log().CountOf(TLogStatus::lsProcessed), 3);
  EXPECT_EQ(Int("select count(*) from KONYVELESEK where BIZONYLATSZAM = 'BK-1'"), 1);
  EXPECT_EQ(Int("select count(*) from KONYVELESTETELCSOPORTOK C join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID "
                "where K.BIZONYLATSZAM = 'BK-1'"),
            3);
  // An item hangs on its group through KTETELGAZDESEMCSOPORTOK, so the joins climb two levels. The
  // group without a KOTESSZAM and with FSZJELLEG 3 is that of the cost row.
  EXPECT_EQ(Int("select count(*) from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = "
                "T.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = "
                "G.KONYVELESTETELCSOPORT_ID where C.KOTESSZAM is null and C.FSZJELLEG = 3"),
            2)
      << "two lines without the one-line option, no settlement amount on a cost line";
  EXPECT_EQ(Int("select count(*) from KONYVELESTETELEK where OSSZEG_KIEGY is not null and T_FKVSZ = '5'"), 0);
  EXPECT_EQ(Open("SZ-1"), zef::Currency());
  EXPECT_EQ(Open("SZ-2"), zef::Currency());
  EXPECT_EQ(UnbalancedEntries(), 0);
  EXPECT_EQ(Value("select MEGNEVEZES from KONYVELESEK where BIZONYLATSZAM = 'BK-1'").AsString(),
            QStringLiteral("Banki feladás (BK-1)"));
}

// Mended: every row has its own log row by its line number; a row that fails is built
// aside and leaves nothing in the entry; a line outside the year is logged as skipped.
TEST_F(BankFeladasDbTest, RowsFailAloneAndAreLoggedByLineNumber)
{
  // Rows 1, 2, 4 and 5 share BK-1 and row 3 stands alone in BK-2. Only row 1 can be posted, so the
  // counts at the end are all 1, and BK-2 gets no entry at all.
  std::vector<TUtalasRow> rows{Row(1, "1000", "X", "BK-1"), Row(2, "2000", "Y", "BK-1"), Row(3, "3000", "Z", "BK-2"),
                               Row(4, "4000", "W", "BK-1"), Row(5, "5000", "V", "BK-1")};
  for (TUtalasRow &r : rows)
    r.KOZLEMENY = QStringLiteral("Havi díj");
  // A line the bank has not booked yet is never posted.
  rows[4].NEM_KONYVELT = true;
  // No EUR rate is recorded: rows 2 and 3 cannot be built.
  rows[1].BANK_DEVIZANEM = rows[1].KIEGY_DEVIZANEM = QStringLiteral("EUR");
  rows[2].BANK_DEVIZANEM = rows[2].KIEGY_DEVIZANEM = QStringLiteral("EUR");
  // One day past the end of the year, the nearest date that has to be skipped.
  rows[3].ERTEKNAP = Vege.addDays(1);
  auto p = Posting(rows);
  // Execute returns normally here: rows that cannot be built are recorded in the log and do not
  // end the run.
  p->Execute();
  TFeladasLog &log = p->Log();
  EXPECT_EQ(log.StatusOf(QStringLiteral("1. sor")), TLogStatus::lsProcessed);
  EXPECT_EQ(log.StatusOf(QStringLiteral("2. sor")), TLogStatus::lsError);
  EXPECT_TRUE(log.InfoOf(QStringLiteral("2. sor")).contains(QStringLiteral("árfolyam")));
  EXPECT_EQ(log.StatusOf(QStringLiteral("3. sor")), TLogStatus::lsError);
  // A skipped row has the same status as a failed one. Only the text, which starts with
  // "Kihagyva", tells them apart.
  EXPECT_EQ(log.StatusOf(QStringLiteral("4. sor")), TLogStatus::lsError);
  EXPECT_TRUE(log.InfoOf(QStringLiteral("4. sor")).startsWith(QStringLiteral("Kihagyva")));
  EXPECT_EQ(log.StatusOf(QStringLiteral("5. sor")), TLogStatus::lsError);
  EXPECT_EQ(log.InfoOf(QStringLiteral("5. sor")), QStringLiteral("Kihagyva: a bank még nem könyvelte a tételt."));
  EXPECT_EQ(log.Count(), 5);
  // No invoice is posted in this test, so the counts can run over the whole tables and still see
  // this run alone.
  EXPECT_EQ(Int("select count(*) from KONYVELESEK"), 1) << "no entry for the failed row's own document number";
  EXPECT_EQ(Int("select count(*) from KONYVELESTETELCSOPORTOK"), 1) << "the failed row left no item group";
  EXPECT_EQ(Int("select count(*) from KONYVELESTETELEK"), 1);
}

TEST_F(BankFeladasDbTest, RowsOfOneLineHaveALogRowEach)
{
  // A line that stayed whole is logged under its number; one that was split adds which part of how
  // many it is, so the parts do not overwrite each other in the log.
  EXPECT_EQ(TBankFeladas::LogKey(7, 1, 1), QStringLiteral("7. sor"));
  EXPECT_EQ(TBankFeladas::LogKey(7, 2, 3), QStringLiteral("7. sor (2/3)"));
  AddEntry(Naplo[1], true, S("V-1"), Invoice("A1", "60000", "0"));
  AddEntry(Naplo[1], true, S("V-2"), Invoice("A2", "80000", "0"));
  // 150 000 pays 60 000 and 80 000 and leaves 10 000 over, hence three rows from one line.
  std::vector<TUtalasRow> rows{Row(1, "150000", "A1,A2")};
  Split(rows);
  ASSERT_EQ(rows.size(), 3u);
  auto p = Posting(rows);
  p->Execute();
  EXPECT_EQ(p->Log().Count(), 3);
  EXPECT_EQ(p->Log().CountOf(TLogStatus::lsProcessed), 3);
  EXPECT_EQ(Open("A1"), zef::Currency());
  EXPECT_EQ(Open("A2"), zef::Currency());
}

// Mended: a statement is known by its file and number; it replaces its own pre-recorded
// entries only when asked to, and never once one of them is final.
TEST_F(BankFeladasDbTest, AStatementPostedBeforeIsRecognised)
{
  AddEntry(Naplo[1], true, S("V-1"), Invoice("SZ-1", "1000", "270"));
  // The rows are built anew for each run, but the hash and the statement number stay the same, so
  // each run counts as the same statement. AUjra is the permission to replace.
  const auto run = [&](bool AUjra) {
    std::vector<TUtalasRow> rows{Row(1, "1270", "SZ-1")};
    Split(rows);
    auto p = Posting(rows);
    p->FajlHash = QStringLiteral("ABCDEF");
    p->Kivonatszam = QStringLiteral("BK-1");
    p->UjraFelad = AUjra;
    p->Execute();
    return p;
  };
  run(false);
  // BANK_FELADASOK ties the statement to its entry. The key is kept to show later that the
  // repeated posting made a new entry.
  const int first = Int("select KONYVELES_ID from BANK_FELADASOK");
  EXPECT_EQ(Int("select count(*) from KONYVELESEK where BIZONYLATSZAM = 'BK-1'"), 1);
  EXPECT_EQ(Open("SZ-1"), zef::Currency());
  // The exception is caught by hand, because its text has to be compared too; ADD_FAILURE reports
  // a run that came through.
  try {
    run(false);
    ADD_FAILURE() << "posted twice";
  } catch (const EFeladasException &e) {
    EXPECT_EQ(e.Message(), TBankFeladas::MarFeladvaText(QStringLiteral("BK-1")));
  }
  EXPECT_EQ(Int("select count(*) from KONYVELESEK where BIZONYLATSZAM = 'BK-1'"), 1);

  run(true);
  EXPECT_EQ(Int("select count(*) from KONYVELESEK where BIZONYLATSZAM = 'BK-1'"), 1) << "the old entry was replaced";
  // A new key together with a single record: the old entry and its record in BANK_FELADASOK were
  // replaced, not left beside the new ones.
  EXPECT_NE(Int("select KONYVELES_ID from BANK_FELADASOK"), first);
  EXPECT_EQ(Int("select count(*) from BANK_FELADASOK"), 1);

  // ELOROGZITES = 0 makes the entry final. From then on UjraFelad no longer helps, and the refusal
  // has a text of its own.
  Exec("update KONYVELESEK set ELOROGZITES = 0 where BIZONYLATSZAM = 'BK-1'");
  try {
    run(true);
    ADD_FAILURE() << "posted over a final entry";
  } catch (const EFeladasException &e) {
    EXPECT_EQ(e.Message(), TBankFeladas::VeglegesText(QStringLiteral("BK-1")));
  }
  EXPECT_EQ(Int("select count(*) from KONYVELESEK where BIZONYLATSZAM = 'BK-1'"), 1);
}

// A block the database refuses fails every row of its entry, each under its own line
// number, and ends the run: the statement's later entries are not written.
TEST_F(BankFeladasDbTest, ARefusedEntryFailsAllItsRows)
{
  // Rows 1 and 2 make up the entry BK-1 and row 3 would be the next one, BK-2.
  std::vector<TUtalasRow> rows{Row(1, "100", "X", "BK-1"), Row(2, "200", "Y", "BK-1"), Row(3, "300", "Z", "BK-2")};
  // Row 2 names a partner bank account that no longer exists.
  rows[1].LOOK_ID = rows[1].PARTNER_ID;
  rows[1].LOOK_TIPUS = 3;
  // Kind 3 is the identification by domestic account number, so this is taken as a PBANKSZAMLAK
  // key, and no such row exists. The row can still be built; it is the database that refuses it.
  rows[1].LOOK_TOID = 999999;
  auto p = Posting(rows);
  EXPECT_THROW(p->Execute(), EFeladasException);
  TFeladasLog &log = p->Log();
  EXPECT_EQ(log.StatusOf(QStringLiteral("1. sor")), TLogStatus::lsError);
  EXPECT_EQ(log.StatusOf(QStringLiteral("2. sor")), TLogStatus::lsError);
  // Row 1 has nothing wrong with it, but it was written in the same block as row 2 and so carries
  // the error of the block.
  EXPECT_TRUE(log.InfoOf(QStringLiteral("1. sor")).startsWith(QStringLiteral("HIBA a kötegelt adatok futtatása közben!")));
  // The run ended before BK-2 was written, so row 3 stays at the status of a row still in work.
  EXPECT_EQ(log.StatusOf(QStringLiteral("3. sor")), TLogStatus::lsProcessing);
  EXPECT_EQ(Int("select count(*) from KONYVELESEK"), 0);
}

// A statement posted again is spread over the invoices its lines name as the first
// posting was: what its own earlier entries settled counts as open again, what another
// statement settled does not.
TEST_F(BankFeladasDbTest, ARepostedLineIsSpreadOverItsInvoicesAgain)
{
  AddEntry(Naplo[1], true, S("V-1"), Invoice("A1", "60000", "0"));
  AddEntry(Naplo[1], true, S("V-2"), Invoice("A2", "80000", "0"));
  // Posts rows that are already split. The hash and the statement number identify the statement
  // for a later repeat; each row has to reach lsProcessed.
  const auto post = [&](std::vector<TUtalasRow> &ARows, const QString &AHash, const QString &AKivonat, bool AUjra) {
    auto p = Posting(ARows);
    p->FajlHash = AHash;
    p->Kivonatszam = AKivonat;
    p->UjraFelad = AUjra;
    p->Execute();
    EXPECT_EQ(p->Log().CountOf(TLogStatus::lsProcessed), int(ARows.size()));
  };
  // Splits the same line of 150 000 each time, but tells the env first which statement is being
  // posted. SetUjrafeladas has to come before SplitByOpenItems, since it decides which settlements
  // count as open again.
  const auto split = [&](const QString &AHash, const QString &AKivonat) {
    std::vector<TUtalasRow> rows{Row(1, "150000", "A1,A2")};
    TBankFeladasDBEnv env(*Controller, FirmID);
    env.SetUjrafeladas(AHash, AKivonat);
    SplitByOpenItems(rows, env);
    return rows;
  };
  // Reduces the rows to invoice number and amount, in their order, so a whole spread can be
  // compared at once.
  const auto amounts = [](const std::vector<TUtalasRow> &ARows) {
    std::vector<std::pair<QString, zef::Currency>> l;
    for (const TUtalasRow &r : ARows)
      l.emplace_back(r.KOTESSZAM, r.BANK_OSSZEG);
    return l;
  };
  using L = std::vector<std::pair<QString, zef::Currency>>;
  // Another statement pays 30 000 of the 80 000 of A2 first, which leaves 50 000 open.
  std::vector<TUtalasRow> other{Row(1, "30000", "A2", "BK-9")};
  Split(other);
  post(other, QStringLiteral("OTHER"), QStringLiteral("BK-9"), false);
  ASSERT_EQ(Open("A2"), M("50000"));

  std::vector<TUtalasRow> first = split(QString(), QString());
  // 150 000 less 60 000 for A1 and 50 000 for A2 leaves 40 000, which comes first and names no
  // invoice.
  const L spread{{QString(), M("40000")}, {QStringLiteral("A1"), M("60000")}, {QStringLiteral("A2"), M("50000")}};
  ASSERT_EQ(amounts(first), spread);
  post(first, QStringLiteral("ABCDEF"), QStringLiteral("BK-1"), false);
  ASSERT_EQ(Open("A1"), zef::Currency());
  ASSERT_EQ(Open("A2"), zef::Currency());

  EXPECT_EQ(split(QString(), QString()).size(), 1u) << "as a first posting both invoices are settled already";
  // The file is the same but the number is not, so nothing is reopened and the line stays in one
  // row: both have to match.
  EXPECT_EQ(split(QStringLiteral("ABCDEF"), QStringLiteral("BK-2")).size(), 1u) << "another statement number";
  std::vector<TUtalasRow> again = split(QStringLiteral("ABCDEF"), QStringLiteral("BK-1"));
  // The 60 000 and 50 000 settled by BK-1 count as open again, the 30 000 of BK-9 does not. Had
  // that been reopened too, A2 would get 80 000 and only 10 000 would be left over.
  EXPECT_EQ(amounts(again), spread);
  post(again, QStringLiteral("ABCDEF"), QStringLiteral("BK-1"), true);
  EXPECT_EQ(Open("A1"), zef::Currency()) << "settled once, never twice";
  EXPECT_EQ(Open("A2"), zef::Currency());
  // Two groups, not four: those of the first posting went with the entry that was replaced.
  EXPECT_EQ(Int("select count(*) from KONYVELESTETELCSOPORTOK C join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID "
                "where K.BIZONYLATSZAM = 'BK-1' and C.KOTESSZAM in ('A1', 'A2')"),
            2);
  EXPECT_EQ(UnbalancedEntries(), 0);
}

// Statements met in sequence: an invoice is posted, a statement line pays it (in the
// invoice's currency or another, with or without a rate of its own) and the statement is
// posted again. After each the books hold: every entry balances, each open item is its
// charges less its settlements. A line without a statement rate settles its own currency
// one for one and takes the day's rate for another; without any rate nothing is posted.
TEST_F(BankFeladasDbTest, StatementSequencesKeepTheBooks)
{
  // Records a rate for day 5. ARate goes into the SQL text as it is written, so it has to be a
  // plain decimal number.
  const auto rate = [&](int APenznem, const char *ARate) {
    Controller->ExecSQL(QStringLiteral("insert into ARFOLYAMOK (CEG_ID, PENZNEM_ID, DATUM, DEVKER_ID, ARFOLYAM) values "
                                       "(:CEG, :P, :D, 0, %1)")
                            .arg(QString::fromLatin1(ARate)),
                        {QStringLiteral("CEG"), QStringLiteral("P"), QStringLiteral("D")},
                        {Variant(FirmID), Variant(APenznem), Variant(zef::TDateTime::FromQDate(Kezdete.addDays(5)))});
  };
  rate(2, "400");  // EUR
  rate(3, "2.5");  // JPY
  // Takes the single group that Invoice builds and replaces its currency and its items, so that
  // the amount in the invoice's currency and the one in forints can be set apart from each other.
  const auto invoice = [&](const char *ASzamla, int APenznem, const char *AOsszeg, const char *ABase) {
    ledgertest::TCsoport g = Invoice(ASzamla, AOsszeg, "0").front();
    g.Penznem = APenznem;
    g.Esemenyek = {{ledgertest::TSor{"311", "911", AOsszeg, ABase}}};
    AddEntry(Naplo[1], true, S(ASzamla), {g});
  };
  // Unlike Open, this has no fallback to zero for an item that is missing.
  const auto openItem = [&](const char *ASzamla) {
    return Controller->ExecSQLResult(QStringLiteral("select EGYENLEG from FOLYOSZAMLA where SZAMLASZAM = :S"),
                                     {QStringLiteral("S")}, {Variant(QString::fromLatin1(ASzamla))})
        ->Fields(0)
        .AsCurrency();
  };
  struct Case
  {
    const char *Name;
    const char *Szamla;
    int InvoicePenznem;
    const char *Invoice, *InvoiceBase; // in its currency and in forints
    const char *Devizanem;             // of the statement line, which carries no rate
    const char *Paid;
    int Day;                           // of the line, from the year's start (the rates are of day 5)
    // A null here picks the branch that expects the posting to be refused.
    const char *Open;                  // left open in the invoice's currency; nullptr: refused
    // Filled only for E-3. That invoice was booked at 245 000 / 625 = 392, so the expected 400 can
    // come only from the day's rate, not from the invoice.
    const char *SettlementRate;        // the settlement's rate of the invoice currency, or nullptr
  } cases[] = {
      {"HUF invoice, HUF line", "H-1", 1, "127000", "127000", "HUF", "127000", 10, "0", nullptr},
      // 1 000 EUR pay 1 000 EUR, not 1 000 / 390 of them.
      {"EUR invoice paid in full by an EUR line", "E-1", 2, "1000", "390000", "EUR", "1000", 10, "0", nullptr},
      {"EUR invoice paid in part", "E-2", 2, "1000", "390000", "EUR", "400", 10, "600", nullptr},
      // 500 EUR at the day's 400 are 200 000 Ft.
      {"HUF invoice, EUR line at the day's rate", "H-2", 1, "400000", "400000", "EUR", "500", 10, "200000", nullptr},
      // 100 000 JPY at the day's 2.5 are 250 000 Ft, 625 EUR at 400: the settlement's rate is
      // the euro's, not the ratio of the two amounts.
      {"EUR invoice, JPY line at the day's rates", "E-3", 2, "625", "245000", "JPY", "100000", 10, "0", "400"},
      {"HUF invoice, EUR line before any rate", "H-3", 1, "50000", "50000", "EUR", "125", 2, nullptr, nullptr},
  };
  // All cases run in one database. A statement number of its own, BK-S1, BK-S2 and so on, keeps
  // the queries of one case from seeing the entries of another.
  int statement = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    invoice(c.Szamla, c.InvoicePenznem, c.Invoice, c.InvoiceBase);
    const QString bk = QStringLiteral("BK-S%1").arg(++statement);
    const auto line = [&] {
      std::vector<TUtalasRow> rows{Row(1, c.Paid, QString::fromLatin1(c.Szamla), bk)};
      // Both currencies of the row start as that of the line. The check after the posting expects
      // the invoice's currency on the settlement.
      rows[0].BANK_DEVIZANEM = rows[0].KIEGY_DEVIZANEM = QString::fromLatin1(c.Devizanem);
      rows[0].ERTEKNAP = Kezdete.addDays(c.Day);
      return rows;
    };
    // Both runs start from a fresh line, because the split changes the rows. For a repeat the env
    // has to know the statement before the split, or the invoice would already look settled.
    const auto post = [&](bool AUjra) {
      std::vector<TUtalasRow> rows = line();
      TBankFeladasDBEnv env(*Controller, FirmID);
      if (AUjra)
        env.SetUjrafeladas(QStringLiteral("HASH-") + bk, bk);
      SplitByOpenItems(rows, env);
      auto p = Posting(rows);
      p->FajlHash = QStringLiteral("HASH-") + bk;
      p->Kivonatszam = bk;
      p->UjraFelad = AUjra;
      p->Execute();
      EXPECT_EQ(p->Log().CountOf(TLogStatus::lsProcessed), p->Log().Count());
    };
    if (!c.Open) {
      // The split and the posting are both inside the call, so the refusal may come from either.
      // What counts is that no entry is written and the invoice stays open in full.
      EXPECT_THROW(post(false), zef::Exception);
      EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK where BIZONYLATSZAM = '%1'").arg(bk)), 0);
      EXPECT_EQ(openItem(c.Szamla), M(c.Invoice));
      ExpectLedgerConsistent();
      continue;
    }
    post(false);
    EXPECT_EQ(openItem(c.Szamla), M(c.Open));
    EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELCSOPORTOK C join KONYVELESEK K on K.KONYVELES_ID = "
                                 "C.KONYVELES_ID where K.BIZONYLATSZAM = '%1' and C.KOTESSZAM = '%2' and "
                                 "C.KIEGYPENZNEM_ID = %3")
                      .arg(bk, QString::fromLatin1(c.Szamla))
                      .arg(c.InvoicePenznem)),
              1)
        << "settled in the invoice's currency";
    if (c.SettlementRate) {
      // The rate stands on the event groups below the item group, and max picks the one that is
      // filled. The query text is built as a QString, so it is passed on as UTF-8 bytes that live
      // until the end of the statement.
      EXPECT_NEAR(Value(QStringLiteral("select max(G.ARFOLYAM_KIEGY) from KTETELGAZDESEMCSOPORTOK G join "
                                       "KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID "
                                       "join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID where K.BIZONYLATSZAM = '%1'")
                          .arg(bk)
                          .toUtf8()
                          .constData())
                      .AsExtended(),
                  std::stod(c.SettlementRate), 1e-6);
    }
    EXPECT_EQ(UnbalancedEntries(), 0);
    ExpectLedgerConsistent();
    // The same statement posted again replaces its entry and settles the invoice once.
    post(true);
    EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK where BIZONYLATSZAM = '%1'").arg(bk)), 1);
    // The same balance as after the first posting. Had the repeat been added to it, E-2 would be
    // down to 200 instead of 600.
    EXPECT_EQ(openItem(c.Szamla), M(c.Open));
    EXPECT_EQ(UnbalancedEntries(), 0);
    ExpectLedgerConsistent();
  }
}

// The upgrade step that mends the check digits of the Hungarian IBANs stored before they
// were computed right: each keeps its written form, foreign and right ones stay.
TEST_F(BankFeladasDbTest, UpgradeRecomputesTheCheckDigitsOfStoredHungarianIbans)
{
  Partner(901, "Alfa Kft.");
  const QString right = TBankAccount::GiroToIBAN(QStringLiteral("11773016-12345678"));
  ASSERT_TRUE(TBankAccount::IsValidIBAN(right));
  const QString grouped = TBankAccount::FormatIBAN(right, false);
  // Characters 3 and 4, after the country code, are the check digits in either written form.
  // Computed check digits run from 02 to 98, so 00 and 99 are wrong for any account.
  QString wrongGrouped = grouped, wrongCompact = right;
  wrongGrouped.replace(2, 2, QStringLiteral("00"));
  wrongCompact.replace(2, 2, QStringLiteral("99"));
  // The first two are to be mended in the form they were written in. The others have to stay: a
  // right one, a foreign one although its digits are wrong, and a text too short for a Hungarian
  // IBAN.
  const struct
  {
    int ID;
    QString Stored, Expected;
  } cases[] = {
      {601, wrongGrouped, grouped},
      {602, wrongCompact, right},
      {603, right, right},
      {604, QStringLiteral("DE00370400440532013000"), QStringLiteral("DE00370400440532013000")},
      {605, QStringLiteral("HU12 3456"), QStringLiteral("HU12 3456")},
  };
  for (const auto &c : cases)
    Controller->ExecSQL(QStringLiteral("insert into PBANKSZAMLAK (PBANKSZAMLA_ID, PARTNER_ID, BANKSZAMLASZAM_IBAN) "
                                       "values (:ID, 901, :I)"),
                        {QStringLiteral("ID"), QStringLiteral("I")}, {Variant(c.ID), Variant(c.Stored)});
  // The firm's own accounts are in a second table that the step has to mend as well.
  Controller->ExecSQL(QStringLiteral("insert into CEGBANKSZAMLAK (CEGBANKSZAMLA_ID, CEG_ID, BANKSZAMLASZAM_GIRO, "
                                     "BANKSZAMLASZAM_IBAN) values (701, :CEG, '11773016-12345678-00000000', :I)"),
                      {QStringLiteral("CEG"), QStringLiteral("I")}, {Variant(FirmID), Variant(wrongCompact)});
  // The script is read from the source tree, so the test runs the upgrade step itself and not a
  // copy. If it cannot be opened the test stops, as nothing would have been mended.
  QFile f(orvena::test::sourceDir() + QStringLiteral("/db/schema/1.0.3.0/520_bank_iban_repair.sql"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  Controller->ExecScriptSQL(QString::fromUtf8(f.readAll()), nullptr, true);
  for (const auto &c : cases)
    EXPECT_EQ(Controller
                  ->ExecSQLResult(QStringLiteral("select BANKSZAMLASZAM_IBAN from PBANKSZAMLAK where PBANKSZAMLA_ID = :ID"),
                                  {QStringLiteral("ID")}, {Variant(c.ID)})
                  ->Fields(0)
                  .AsString(),
              c.Expected)
        << c.ID;
  EXPECT_EQ(Value("select BANKSZAMLASZAM_IBAN from CEGBANKSZAMLAK where CEGBANKSZAMLA_ID = 701").AsString(), right);
  // The mended account identifies its partner again, in either written form.
  TBankPartnerIdentifier id(Controller.get(), FirmID);
  TPartnerID p;
  // Rows 601 to 603 now hold the same account and all belong to 901, so only the partner is
  // checked, not which row matched.
  ASSERT_TRUE(id.FindPartner(QString(), QString(), grouped, QString(), p));
  EXPECT_EQ(p.PARTNER_ID.AsInteger(), 901);
}
