// Every delimited, fixed-width and camt.053 kind read from its fixture file.
#include "bankexpect.h"

#include "bank/custombankreader.h"
#include "bank/knownbankitems.h"
#include "posting/bankaccount.h"

#include <QFile>
#include <QTemporaryDir>

using namespace banktest;

namespace {

// These constants are shared by the expected lists below, so changing one changes the expectation
// for many fixture files at once. CRA and CRIBAN are the same account in two notations:
// 11773016-12345678 becomes 1177 3016 1234 5678 after the HU38 prefix, padded with eight zeros. A
// case uses whichever form its reader is expected to return for that file.
const char *const CR = "Példa Kft.";
const char *const CRA = "11773016-12345678";
const char *const DB = "Szállító Bt.";
const char *const DBA = "10400000-00000001-00000002";
const char *const FX = "Foreign GmbH";
const char *const CRIBAN = "HU38 1177 3016 1234 5678 0000 0000";

// One fixture file with the lines expected from it. Each expected line is written in the order
// amount, currency, value date, partner name, partner account, remittance text, transaction type
// text. The amount is signed: a credit is positive and a debit negative.
struct FixtureCase
{
  TBankKind Kind;
  const char *File;
  // Given to the reader when it is created. It matters where a statement carries no currency of
  // its own: the MBH case passes EUR and expects EUR on its three lines.
  const char *AccountCurrency;
  std::vector<ExpectedLine> Lines;
};

// Builds the table anew on each call and returns it by value, so a test cannot alter what another
// test sees.
std::vector<FixtureCase> cases()
{
  // The order of the expected lines is the order the reader must return them in. A kind may appear
  // twice when its export has two forms, as the Hungarian and German Erste George files do. A
  // reader may also give more lines than there were payments: SimplePay's three transactions are
  // followed by two commission lines, -150 HUF for the two forint payments of the first day and -1
  // EUR for the refund.
  return {
    {bnkBudapest, "budapest.csv", "HUF",
     {{"150000", "HUF", "2024-03-01", CR, CRA, "SZLA-2024-001", "Átutalás jóváírás"},
      {"-25000.5", "HUF", "2024-03-04", DB, DBA, "Számla 42", "Átutalás terhelés"},
      {"120.25", "EUR", "2024-03-05", FX, "", "INV 7", "Deviza jóváírás"}}},
    {bnkMKB, "mkb.csv", "HUF",
     {{"150000", "HUF", "2024-03-01", CR, "11773016-12345678-00000000", "SZLA-2024-001", "Jóváírás"},
      {"-25000.5", "HUF", "2024-03-04", "", DBA, "Számla 42", "Terhelés"},
      {"120.25", "EUR", "2024-03-05", FX, "", "INV 7", "Deviza"}}},
    {bnkOTP, "otp.csv", "HUF",
     {{"150000", "HUF", "2024-03-01", CR, CRA, "SZLA-2024-001", "Átutalás jóváírás"},
      {"-25000.5", "HUF", "2024-03-04", DB, DBA, "Számla 42", "Átutalás terhelés"},
      {"120.25", "EUR", "2024-03-05", FX, "", "INV 7", "Deviza jóváírás"}}},
    {bnkSberbank, "sberbank.csv", "HUF",
     {{"150000", "HUF", "2024-03-01", "PéldaKft.", CRA, "SZLA-2024-001", ""},
      {"-25000.5", "HUF", "2024-03-04", DB, DBA, "Számla 42", ""},
      {"120.25", "EUR", "2024-03-05", FX, "", "INV 7", ""}}},
    {bnkErste, "erste.csv", "HUF",
     {{"150000", "HUF", "2024-03-01", CR, CRA, "SZLA-2024-001", "Átutalás jóváírás"},
      {"-25000.5", "HUF", "2024-03-04", DB, DBA, "Számla 42", "Átutalás terhelés"},
      {"120.25", "HUF", "2024-03-05", FX, "", "INV 7", "Deviza jóváírás"}}},
    {bnkSimplePay, "simplepay.csv", "HUF",
     {{"15000", "HUF", "2024-03-01", "Vevő Egy", "", "SimplePay tranzakció: T-1", "Kártyás fizetés"},
      {"5000", "HUF", "2024-03-01", "Vevő Kettő", "", "SimplePay tranzakció: T-2", "Kártyás fizetés"},
      {"-20.5", "EUR", "2024-03-02", "Vevő Három", "", "SimplePay tranzakció: T-3", "Visszatérítés"},
      {"-150", "HUF", "2024-03-01", "", "", "", "Tranzakciós jutalék"},
      {"-1", "EUR", "2024-03-02", "", "", "", "Tranzakciós jutalék"}}},
    {bnkTakarek, "takarek.csv", "HUF",
     {{"150000", "HUF", "2024-03-01", CR, CRA, "SZLA-2024-001", ""},
      {"-25000.5", "HUF", "2024-03-04", DB, DBA, "Számla 42", ""},
      {"120.25", "EUR", "2024-03-05", FX, "", "INV 7", ""}}},
    {bnkOber, "oberbank.csv", "HUF",
     {{"150000", "HUF", "2024-03-01", CR, CRA, "SZLA-2024-001", "Átutalás jóváírás"},
      {"-25000.5", "HUF", "2024-03-04", DB, DBA, "Számla 42", "Átutalás terhelés"},
      {"120.25", "EUR", "2024-03-05", FX, "", "INV 7", "Deviza jóváírás"}}},
    {bnkTakarekWEB, "takarekweb.csv", "HUF",
     {{"150000", "HUF", "2024-03-01", CR, CRA, "SZLA; 2024-001", ""},
      {"-25000.5", "HUF", "2024-03-04", DB, DBA, "Számla 42", ""},
      {"120.25", "EUR", "2024-03-05", FX, "", "INV 7", ""},
      {"-300", "HUF", "2024-03-06", "", "", "<NINCS ADAT>", ""}}},
    {bnkOFSZ, "ofsz.csv", "HUF",
     {{"150000", "HUF", "2024-03-01", CR, CRA, "SZLA-2024-001", ""},
      {"-25000.5", "HUF", "2024-03-04", DB, DBA, "Számla 42", ""},
      {"120.25", "EUR", "2024-03-05", FX, "", "INV 7", ""}}},
    {bnkWise, "wise.csv", "HUF",
     {{"150000", "HUF", "2024-03-01", CR, CRIBAN, "SZLA-2024-001, első", "Átutalás jóváírás"},
      {"-25000.5", "HUF", "2024-03-04", DB, "", "", "Card"},
      {"120.25", "EUR", "", FX, "", "INV 7", "Deviza jóváírás"}}},
    // The bank gives no currency: the lines are in the account's.
    {bnkMBH, "mbh.csv", "EUR",
     {{"150000", "EUR", "2024-03-01", CR, CRA, "SZLA-2024-001", "Átutalás jóváírás"},
      {"-25000.5", "EUR", "2024-03-04", DB, DBA, "Számla 42", "Átutalás terhelés"},
      {"120.25", "EUR", "", FX, "", "INV 7", "Deviza jóváírás"}}},
    {bnkOTPMod, "otpmod.csv", "HUF",
     {{"150000", "HUF", "2024-03-01", CR, CRA, "SZLA-2024-001", "Átutalás jóváírás"},
      {"-25000.5", "HUF", "2024-03-04", DB, DBA, "Számla 42", "Átutalás terhelés"},
      {"120.25", "EUR", "", FX, "", "INV 7", "Deviza jóváírás"}}},
    {bnkErsteGeorgeCsv, "erstegeorge.csv", "HUF",
     {{"150000", "HUF", "2024-03-01", CR, CRIBAN, "SZLA; 2024-001", "Átutalás jóváírás"},
      {"-25000.5", "HUF", "2024-03-04", DB, DBA, "Számla 42", "Terhelés"},
      {"120.25", "EUR", "2024-03-05", "Saját Kft.", "11600006-00000000-12345678", "INV 7", "Deviza jóváírás"}}},
    {bnkErsteGeorgeCsv, "erstegeorge_de.csv", "EUR",
     {{"1234.56", "EUR", "2024-03-01", "Beispiel GmbH", "AT61 1904 3002 3457 3201", "Rechnung 5", ""}}},
    {bnkElectra, "electra.stm", "HUF",
     {{"150000", "HUF", "2024-03-01", CR, CRA, "SZLA-2024-001", ""},
      {"-25000.5", "HUF", "2024-03-04", DB, DBA, "Számla 42", ""},
      {"120.25", "EUR", "2024-03-05", FX, "", "INV 7", ""}}},
    // Two statements: each entry takes the owner of its own statement, given before it.
    {bnkCamt053, "camt053.xml", "HUF",
     {{"150000", "HUF", "2024-03-01", CR, CRIBAN, "SZLA-2024-001", "Átutalás jóváírás"},
      {"-150", "EUR", "2024-03-04", FX, "DE89 3704 0044 0532 0130 00", "INV 7", ""},
      {"-2500", "HUF", "2024-03-05", "Saját Kft.", CRIBAN, "", "Számlavezetési díj"},
      {"700", "HUF", "2024-03-06", "", "", "", ""},
      {"800", "HUF", "2024-03-07", "Másik Kft.", "11773016-99999999", "", ""}}},
    {bnkGranitXml, "camt053_prefix.xml", "HUF",
     {{"1234.56", "HUF", "2024-03-08", CR, CRA, "SZLA-2024-009", ""}}},
  };
}

// The learned rules and the rate lookup are process-wide, so a test that sets them would change
// the results of the next one. They are reset before each test rather than after it, which also
// covers a test that an ASSERT ended early.
class BankReaderFixtures : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TKnownBankItems::InternalFree();
    SetBankRateLookup(nullptr);
  }
};

// The message a read of the file fails with; empty when it does not fail.
QString readErrorOf(TBankKind AKind, const QString &APath)
{
  // The account currency is fixed to HUF, which is enough here because the callers look at the
  // error text and not at the lines.
  auto reader = TCustomBankReader::CreateBankReader(AKind, QStringLiteral("HUF"));
  std::unique_ptr<TBankItemList> list;
  // Only EBankReaderException is turned into text; another exception type leaves the function and
  // fails the test. An empty result means that Read returned, whether with true or with false, so
  // a caller that needs a list has to check that separately.
  try {
    reader->Read(APath, list);
  } catch (const EBankReaderException &e) {
    // A failed read must not hand over a half-filled list. EXPECT is used because the ASSERT
    // macros return without a value, which does not compile in a function returning QString.
    EXPECT_EQ(list, nullptr);
    return e.Message();
  }
  return QString();
}

// For files kept among the fixtures; statements written during a test go to readErrorOf with their
// full path.
QString readError(TBankKind AKind, const char *AFile) { return readErrorOf(AKind, FixturePath(AFile)); }

// A statement written into the folder as the file of that name.
QString writeStatement(const QTemporaryDir &ADir, const char *AName, const QByteArray &ABytes)
{
  // The name matters to tests whose expected message quotes the file. Writing the same name again
  // replaces the earlier content, so a loop can reuse one path for all its variants.
  const QString path = ADir.filePath(QString::fromLatin1(AName));
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // The bytes may still sit in QFile's buffer after this call. The destructor of f flushes and
  // closes the file on return, so the caller can open the path at once and find it complete.
  f.write(ABytes);
  return path;
}

} // namespace

TEST_F(BankReaderFixtures, EveryKindReadsItsFixture)
{
  // The loop variable refers into the temporary vector, which the range-based for keeps alive
  // until the loop ends. An ASSERT inside the loop ends the whole test, so the kinds after a
  // failing one are not tried in that run; the file name streamed into the checks tells which case
  // it was.
  for (const FixtureCase &c : cases()) {
    auto reader = TCustomBankReader::CreateBankReader(c.Kind, QString::fromUtf8(c.AccountCurrency));
    ASSERT_TRUE(reader) << c.File;
    std::unique_ptr<TBankItemList> list;
    ASSERT_TRUE(reader->Read(FixturePath(c.File), list)) << c.File;
    ASSERT_TRUE(list);
    ExpectLines(*list, c.Lines, c.File);
    // A reader could return the right lines and still have recorded others as dropped, and
    // ExpectLines would not notice that, so the record is checked on its own.
    EXPECT_TRUE(reader->DroppedLines().isEmpty()) << c.File;
  }
}

TEST_F(BankReaderFixtures, SimplePayKeepsEmailAndBindingNumber)
{
  // The e-mail address and the binding number have no place in the expected lines of the fixture
  // table, so the SimplePay file is read again here for these two. The second line shows that an
  // absent address comes back as null.
  auto reader = TCustomBankReader::CreateBankReader(bnkSimplePay, QStringLiteral("HUF"));
  std::unique_ptr<TBankItemList> list;
  ASSERT_TRUE(reader->Read(FixturePath("simplepay.csv"), list));
  EXPECT_EQ((*list)[0].PartnerEmail().AsString(), QStringLiteral("egy@example.com"));
  EXPECT_EQ((*list)[0].KoteszSzam().AsString(), QStringLiteral("REF-1"));
  EXPECT_TRUE((*list)[1].PartnerEmail().IsNull());
}

TEST_F(BankReaderFixtures, FormatErrorsCarryThePrefixAndNoList)
{
  // The expected messages are compared whole, with this prefix and its two CRLF pairs in front, so
  // a change in wording or line ends fails the test. The reason that follows the prefix comes from
  // the reader of the kind.
  const QString prefix = QStringLiteral("Hiba a banki formátumban, nem beolvasható!\r\n\r\n");
  // Both absent columns are named in one message, each in quotes on its own line; the reader does
  // not stop at the first.
  EXPECT_EQ(readError(bnkMKB, "mkb_missing.csv"),
            prefix + QStringLiteral("Adatoszlop beazonosítása sikertelen:\n\"Közlemény\"\n\"Összeg\""));
  EXPECT_EQ(readError(bnkElectra, "electra_baddate.stm"), prefix + QStringLiteral("Dátumra nem átalakítható szöveg: 2024-03"));
  // The file is a camt.052 document given to the camt.053 reader. It is refused by its namespace
  // instead of being read as a statement with no entries.
  EXPECT_EQ(readError(bnkCamt053, "camt052.xml"), prefix + QStringLiteral("Nem megfelelő az xml fájl névtere!"));
  EXPECT_EQ(readError(bnkCamt053, "nincs-ilyen.xml"), prefix + QStringLiteral("\"nincs-ilyen.xml\" nem beolvasható fájl!"));
  EXPECT_EQ(readError(bnkTakarekWEB, "takarekweb_unterminated.csv"), prefix + QStringLiteral("Nincs szövegvég jelzés!"));
  // A CSV reader's own error: an amount that is no number.
  EXPECT_TRUE(readError(bnkOTP, "budapest.csv").startsWith(prefix));
}

TEST_F(BankReaderFixtures, AFileWithoutTransactionsGivesNoList)
{
  auto reader = TCustomBankReader::CreateBankReader(bnkElectra, QStringLiteral("HUF"));
  std::unique_ptr<TBankItemList> list;
  // No transactions is not an error for this kind: Read returns false without throwing and leaves
  // the pointer null. A caller must test the result before using the list. The MKB reader answers
  // differently for a header without rows, see EdgeFilesOfTheFamilies.
  EXPECT_FALSE(reader->Read(FixturePath("electra_nolines.stm"), list));
  EXPECT_EQ(list, nullptr);
}

TEST_F(BankReaderFixtures, ForeignCurrencyRateFromTheValueDateExceptElectra)
{
  int calls = 0;
  // The lambda captures calls by reference, so it must not stay registered after this test
  // returns; the reset on the last line takes care of that. The checks inside it prove which
  // currency and which day the reader asks for.
  SetBankRateLookup([&](const QString &ADevizanem, zef::TDateTime ADatum) {
    ++calls;
    EXPECT_EQ(ADevizanem, QStringLiteral("EUR"));
    EXPECT_EQ(DateText(zef::Variant(ADatum)), QStringLiteral("2024-03-04"));
    return zef::Variant(zef::Currency::FromRaw(3950000));
  });
  auto camt = TCustomBankReader::CreateBankReader(bnkCamt053, QStringLiteral("HUF"));
  std::unique_ptr<TBankItemList> list;
  ASSERT_TRUE(camt->Read(FixturePath("camt053.xml"), list));
  // The second line, -150 EUR of 2024-03-04, is the foreign one in a HUF account, so it takes the
  // rate the lookup returned.
  EXPECT_EQ((*list)[1].Arfolyam().AsCurrency(), zef::Currency::FromRaw(3950000));
  // A line in the account's own currency has a null rate and does not cause a lookup, which is why
  // the count below is 1 although the file has five lines.
  EXPECT_TRUE((*list)[0].Arfolyam().IsNull());
  EXPECT_EQ(calls, 1);
  // The fixed-width reader sets the currency before it knows the date.
  auto electra = TCustomBankReader::CreateBankReader(bnkElectra, QStringLiteral("HUF"));
  // The same list pointer is reused; Read replaces what it held. The third line is 120.25 EUR
  // dated 2024-03-05, so a lookup for it would raise calls to 2 and also fail the date check in
  // the lambda.
  ASSERT_TRUE(electra->Read(FixturePath("electra.stm"), list));
  EXPECT_TRUE((*list)[2].Arfolyam().IsNull());
  EXPECT_EQ(calls, 1);
  SetBankRateLookup(nullptr);
}

TEST_F(BankReaderFixtures, LearnedRulesClassifyTheLines)
{
  // A debit rule on the information text. It is written in lower case and is only part of
  // "Számlavezetési díj", so the match has to ignore case and accept a substring.
  KnownBankItems().AddItem(thTerheles, kiInfo, zef::Variant(1), zef::Variant(7), QStringLiteral("számlavezetési"),
                           zef::Variant(QStringLiteral("5391")));
  // A credit rule on the partner's account. The third line carries the same account, but it is a
  // debit of 2500, so this rule must not claim it.
  KnownBankItems().AddItem(thJovairas, kiBankszamaszam, zef::Variant(2), zef::Variant(7), QString::fromUtf8(CRIBAN),
                           zef::Variant(QStringLiteral("311")));
  auto reader = TCustomBankReader::CreateBankReader(bnkCamt053, QStringLiteral("HUF"));
  std::unique_ptr<TBankItemList> list;
  ASSERT_TRUE(reader->Read(FixturePath("camt053.xml"), list));
  // A line matched by a rule gets type 3 and the rule's ledger account. Lines without a match are
  // typed by direction: the debit of 150 becomes 2 and the credit of 700 becomes 1.
  EXPECT_EQ((*list)[0].TetelTipus(), 3);
  EXPECT_EQ((*list)[0].Fkvsz().AsString(), QStringLiteral("311"));
  EXPECT_EQ((*list)[1].TetelTipus(), 2);
  EXPECT_EQ((*list)[2].TetelTipus(), 3);
  EXPECT_EQ((*list)[2].Fkvsz().AsString(), QStringLiteral("5391"));
  EXPECT_EQ((*list)[3].TetelTipus(), 1);
  TKnownBankItems::InternalFree();
}

TEST_F(BankReaderFixtures, ChangingTheEncodingTakesEffectOnTheNextRead)
{
  auto reader = TCustomBankReader::CreateBankReader(bnkOTPMod, QStringLiteral("HUF"));
  std::unique_ptr<TBankItemList> list;
  ASSERT_TRUE(reader->Read(FixturePath("otpmod.csv"), list));
  // The name has accented letters, so its text depends on the decoding. A plain ASCII name such as
  // that of the third line would compare equal under either encoding and prove nothing.
  EXPECT_EQ((*list)[1].PartnerNev(), QString::fromUtf8(DB));
  // The reader object is kept on purpose. If it held on to the text or the encoding found by the
  // first read, the next read would still give the correct name and the EXPECT_NE would fail.
  // Going back to beAuto then shows that the forced encoding does not stick.
  reader->SetBankEncoding(be1250);
  ASSERT_TRUE(reader->Read(FixturePath("otpmod.csv"), list));
  EXPECT_NE((*list)[1].PartnerNev(), QString::fromUtf8(DB));
  reader->SetBankEncoding(beAuto);
  ASSERT_TRUE(reader->Read(FixturePath("otpmod.csv"), list));
  EXPECT_EQ((*list)[1].PartnerNev(), QString::fromUtf8(DB));
}

TEST_F(BankReaderFixtures, EdgeFilesOfTheFamilies)
{
  QTemporaryDir dir;
  auto write = [&](const char *AName, const QByteArray &ABytes) {
    const QString path = dir.filePath(QString::fromLatin1(AName));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ABytes);
    return path;
  };
  // A header without data rows is an empty statement.
  const QString header = write("mkb.csv", QString::fromUtf8("a\r\nb\r\nc\r\nÉrtéknap;Összeg\r\n").toLocal8Bit());
  auto mkb = TCustomBankReader::CreateBankReader(bnkMKB, QStringLiteral("HUF"));
  std::unique_ptr<TBankItemList> list;
  ASSERT_TRUE(mkb->Read(header, list));
  // Read returned true here, so an empty statement of this kind is a list with no items and not a
  // null pointer.
  EXPECT_EQ(list->Count(), 0);

  // An entry amount that is no number ends the read; a document without entries has none.
  auto camt = TCustomBankReader::CreateBankReader(bnkCamt053, QStringLiteral("HUF"));
  // Ends inside the open Stmt element, so each body appended to it has to close Stmt,
  // BkToCstmrStmt and Document itself. The namespace has to be a camt.053 one, or the read would
  // fail on that before reaching the entry.
  const QByteArray head = "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\"><BkToCstmrStmt><Stmt>";
  // The amount has a decimal comma, while XML decimals use a point. The text must be refused and
  // quoted as it stands, not cut to 1 or taken as 15.
  const QString bad = write("bad.xml", head + "<Ntry><Amt Ccy=\"HUF\">1,5</Amt><CdtDbtInd>CRDT</CdtDbtInd></Ntry></Stmt></BkToCstmrStmt></Document>");
  try {
    camt->Read(bad, list);
    ADD_FAILURE();
  } catch (const EBankReaderException &e) {
    EXPECT_TRUE(e.Message().endsWith(QStringLiteral("Számra nem átalakítható szöveg: 1,5")));
  }
  const QString empty = write("empty.xml", head + "<Acct/></Stmt></BkToCstmrStmt></Document>");
  EXPECT_FALSE(camt->Read(empty, list));
  // The pointer held the empty MKB list before the two camt reads, so null here shows that Read
  // clears the caller's pointer and does not leave an old statement in it.
  EXPECT_EQ(list, nullptr);
  // An XML declaration with no root element is not a well-formed document. The wording of the
  // parser's error is left open; the message has to name the file.
  const QString noRoot = write("noroot.xml", "<?xml version=\"1.0\"?>");
  try {
    camt->Read(noRoot, list);
    ADD_FAILURE();
  } catch (const EBankReaderException &e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("noroot.xml")));
  }
}

namespace {

// A camt.053 statement of one version written to that version's layout: from .08 on the
// parties sit one level deeper (Pty) and the entry status is a code (Sts/Cd); the value
// date is given as a date or as a date and time; from .04 on a transaction of a batch
// carries its own amount (TxDtls/Amt), before it only the amount details. Entries: a
// payment of a customer, a batch of two transfers, a pending credit, a reversal and a bank
// fee without parties, each with the bank transaction code every version requires.
QByteArray CamtStatement(int AVersion, const char *AClosing = "121950.00")
{
  // The one-digit version selects the layout and completes the namespace. The booked entries add
  // up to 25000 - 3000 + 150 - 200 = 21950, so the opening 100000 gives the default closing
  // balance 121950. Whoever changes an entry must change the balance and the figures in the tests
  // with it.
  const bool v8 = AVersion >= 8;
  // Gives two sibling elements, the party and its account. Only the name moves into Pty in the
  // newer layout; the account element stays where it was.
  const auto party = [&](const char *ARole, const char *AName, const char *AIban) {
    const QByteArray name = QByteArray("<Nm>") + AName + "</Nm>";
    return QByteArray("<") + ARole + ">" + (v8 ? "<Pty>" + name + "</Pty>" : name) + "</" + ARole + "><" + ARole +
           "Acct><Id><IBAN>" + AIban + "</IBAN></Id></" + ARole + "Acct>";
  };
  const auto status = [&](const char *ACode) {
    return v8 ? QByteArray("<Sts><Cd>") + ACode + "</Cd></Sts>" : QByteArray("<Sts>") + ACode + "</Sts>";
  };
  const auto valueDate = [&](const char *ADay) {
    // Odd versions get a date with time and even ones a plain date. This is a way to cover both
    // forms in one run over the versions, not a rule of the standard.
    return AVersion % 2 ? QByteArray("<ValDt><DtTm>") + ADay + "T10:15:00</DtTm></ValDt>"
                        : QByteArray("<ValDt><Dt>") + ADay + "</Dt></ValDt>";
  };
  const auto txCode = [](const char *ADomain, const char *AFamily, const char *ASub) {
    return QByteArray("<BkTxCd><Domn><Cd>") + ADomain + "</Cd><Fmly><Cd>" + AFamily + "</Cd><SubFmlyCd>" + ASub +
           "</SubFmlyCd></Fmly></Domn></BkTxCd>";
  };
  const auto txAmount = [&](const char *AAmount, const char *ADirection) {
    const QByteArray amt = QByteArray("<Amt Ccy=\"HUF\">") + AAmount + "</Amt>";
    // Before version 4 the parts of a batch carry no direction, so the reader has to take it from
    // the entry: the parts 1000 and 2000 of the DBIT entry must still come out as -1000 and -2000.
    return AVersion >= 4 ? amt + "<CdtDbtInd>" + ADirection + "</CdtDbtInd>" : "<AmtDtls><TxAmt>" + amt + "</TxAmt></AmtDtls>";
  };
  // Both balances are written as credits, thus positive, and share one date, which is the opening
  // date the version test expects.
  const auto balance = [](const char *ACode, const char *AAmount) {
    return QByteArray("<Bal><Tp><CdOrPrtry><Cd>") + ACode + "</Cd></CdOrPrtry></Tp><Amt Ccy=\"HUF\">" + AAmount +
           "</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>2026-03-02</Dt></Dt></Bal>";
  };
  // The namespace ends in "0" plus the number, so the function works for one-digit versions; 10
  // would give the suffix 010.
  QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.0" +
                 QByteArray::number(AVersion) + "\"><BkToCstmrStmt><GrpHdr><MsgId>M1</MsgId><CreDtTm>2026-03-03T08:00:00"
                 "</CreDtTm></GrpHdr><Stmt><Id>S1</Id><CreDtTm>2026-03-03T08:00:00</CreDtTm>"
                 "<Acct><Id><IBAN>HU60117730161111111100000000</IBAN></Id><Ccy>HUF</Ccy><Ownr><Nm>Minta Kft.</Nm></Ownr></Acct>";
  x += balance("OPBD", "100000.00");
  // A caller that passes another closing amount gets a statement whose entries are unchanged but
  // no longer add up.
  x += balance("CLBD", AClosing);
  // 1. A customer's payment naming its invoice.
  x += "<Ntry><Amt Ccy=\"HUF\">25000.00</Amt><CdtDbtInd>CRDT</CdtDbtInd>" + status("BOOK") +
       "<BookgDt><Dt>2026-03-02</Dt></BookgDt>" + valueDate("2026-03-02") +
       txCode("PMNT", "RCDT", "DMCT") + "<NtryDtls><TxDtls><Refs><EndToEndId>E1</EndToEndId></Refs>" +
       txAmount("25000.00", "CRDT") + "<RltdPties>" +
       party("Dbtr", "Példa Kft.", "HU38117730161234567800000000") + party("Cdtr", "Minta Kft.", "HU60117730161111111100000000") +
       "</RltdPties><RmtInf><Ustrd>SZ-00001/2026 számla kiegyenlítése</Ustrd></RmtInf>"
       "<AddtlTxInf>Átutalás jóváírás</AddtlTxInf></TxDtls></NtryDtls></Ntry>";
  // 2. One entry of two transfers.
  x += "<Ntry><Amt Ccy=\"HUF\">3000.00</Amt><CdtDbtInd>DBIT</CdtDbtInd>" + status("BOOK") + valueDate("2026-03-02") +
       txCode("PMNT", "ICDT", "DMCT") + "<NtryDtls><Btch><NbOfTxs>2</NbOfTxs></Btch><TxDtls>" +
       txAmount("1000.00", "DBIT") + "<RltdPties>" + party("Cdtr", "Első Bt.", "HU38117730161234567800000000") +
       "</RltdPties><RmtInf><Ustrd>B-1</Ustrd></RmtInf></TxDtls><TxDtls>" + txAmount("2000.00", "DBIT") + "<RltdPties>" +
       party("Cdtr", "Foreign GmbH", "DE89370400440532013000") +
       "</RltdPties><RmtInf><Ustrd>B-2</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>";
  // 3. Not booked yet (pending, or for information from .05 on): not in the closing balance.
  x += "<Ntry><Amt Ccy=\"HUF\">500.00</Amt><CdtDbtInd>CRDT</CdtDbtInd>" + status(AVersion >= 5 ? "INFO" : "PDNG") +
       valueDate("2026-03-02") +
       txCode("PMNT", "RCDT", "DMCT") + "<NtryDtls><TxDtls><RltdPties>" + party("Dbtr", "Példa Kft.", "HU38117730161234567800000000") +
       "</RltdPties></TxDtls></NtryDtls></Ntry>";
  // 4. A fee taken back: a credit marked as a reversal.
  x += "<Ntry><Amt Ccy=\"HUF\">150.00</Amt><CdtDbtInd>CRDT</CdtDbtInd><RvslInd>true</RvslInd>" + status("BOOK") +
       valueDate("2026-03-02") + txCode("ACMT", "MDOP", "CHRG") + "<AddtlNtryInf>Díj visszatérítés</AddtlNtryInf></Ntry>";
  // 5. The bank's fee: no parties.
  x += "<Ntry><Amt Ccy=\"HUF\">200.00</Amt><CdtDbtInd>DBIT</CdtDbtInd>" + status("BOOK") + valueDate("2026-03-02") +
       txCode("ACMT", "MDOP", "CHRG") + "<NtryDtls><TxDtls><AddtlTxInf>Számlavezetési díj</AddtlTxInf></TxDtls></NtryDtls></Ntry>";
  x += "</Stmt></BkToCstmrStmt></Document>\n";
  return x;
}

} // namespace

TEST_F(BankReaderFixtures, Camt053OfEveryVersion)
{
  QTemporaryDir dir;
  // The expected accounts go through the program's own formatter, so the test checks that the
  // reader applies it without fixing the grouping here.
  const QString owner = TBankAccount::FormatBankszamlaszam(QStringLiteral("HU60117730161111111100000000"));
  const QString payer = TBankAccount::FormatBankszamlaszam(QStringLiteral("HU38117730161234567800000000"));
  for (int version = 2; version <= 8; ++version) {
    SCOPED_TRACE(version);
    const QString path = writeStatement(dir, "camt.xml", CamtStatement(version));
    auto reader = TCustomBankReader::CreateBankReader(bnkCamt053, QStringLiteral("HUF"));
    std::unique_ptr<TBankItemList> list;
    ASSERT_TRUE(reader->Read(path, list));
    // Five entries give six lines, because the batch of 3000 is split into its transfers of 1000
    // and 2000.
    ASSERT_EQ(list->Count(), 6) << "the batch entry gives one line a transfer";
    const TBankItemList &l = *list;
    // The toUtf8() temporaries live until this whole statement ends, so the constData() pointers
    // stay valid during the comparison. The last two lines had no parties and are expected with
    // the owner's name and account. The reversal keeps the sign of its CRDT mark, +150, and is
    // told apart by the "Sztornó: " in front of its text.
    ExpectLines(l, {{"25000", "HUF", "2026-03-02", CR, payer.toUtf8().constData(), "SZ-00001/2026 számla kiegyenlítése",
                     "Átutalás jóváírás"},
                    {"-1000", "HUF", "2026-03-02", "Első Bt.", payer.toUtf8().constData(), "B-1", ""},
                    {"-2000", "HUF", "2026-03-02", FX, "DE89 3704 0044 0532 0130 00", "B-2", ""},
                    {"500", "HUF", "2026-03-02", CR, payer.toUtf8().constData(), "", ""},
                    {"150", "HUF", "2026-03-02", "Minta Kft.", owner.toUtf8().constData(), "", "Sztornó: Díj visszatérítés"},
                    {"-200", "HUF", "2026-03-02", "Minta Kft.", owner.toUtf8().constData(), "", "Számlavezetési díj"}},
                "camt");
    for (int i : {0, 1, 2, 4, 5})
      EXPECT_TRUE(l[i].Konyvelt()) << i;
    EXPECT_FALSE(l[3].Konyvelt()) << "pending: shown, not posted";
    // The pending line counts as a partner's too, since it names a debtor; being unbooked and
    // being the bank's own line are independent marks.
    for (int i : {0, 1, 2, 3})
      EXPECT_FALSE(l[i].SajatTetel()) << i;
    EXPECT_TRUE(l[4].SajatTetel());
    EXPECT_TRUE(l[5].SajatTetel());
    ASSERT_EQ(l.Statements.size(), 1u);
    EXPECT_EQ(l.Statements[0].Szamlaszam, owner);
    EXPECT_EQ(l.Statements[0].Nyito, zef::Currency(100000));
    EXPECT_EQ(l.Statements[0].Zaro, zef::Currency(121950));
    // 25000 - 1000 - 2000 + 150 - 200 = 21950. With the pending 500 it would be 22450 and would no
    // longer lead from the opening to the closing balance.
    EXPECT_EQ(l.Statements[0].Forgalom, zef::Currency(21950)) << "the booked lines only";
    EXPECT_EQ(DateText(l.Statements[0].NyitoDatum), QStringLiteral("2026-03-02"));
    EXPECT_EQ(l.StatementAccounts(), QStringList{owner});
  }
}

TEST_F(BankReaderFixtures, Camt053ThatDoesNotAddUpIsRefused)
{
  QTemporaryDir dir;
  // The pending 500 counted in: the closing balance is not opening + booked lines.
  EXPECT_EQ(readErrorOf(bnkCamt053, writeStatement(dir, "camt.xml", CamtStatement(8, "122450.00"))),
            QStringLiteral("Hiba a banki formátumban, nem beolvasható!\r\n\r\nA kivonat egyenlegei nem egyeznek: nyitó "
                           "egyenleg 100\u00A0000,00 + a tételek 21\u00A0950,00 = 121\u00A0950,00, de a záró egyenleg "
                           "122\u00A0450,00!"));
  // An unreadable value date is told in Hungarian.
  QByteArray bad = CamtStatement(6);
  // Version 6 is even and so has the plain date form that this pattern looks for. With an odd
  // version nothing would be replaced, the statement would read without error and the check would
  // fail on an empty message. The replacement hits the value date of all five entries.
  bad.replace("<ValDt><Dt>2026-03-02</Dt>", "<ValDt><Dt>2026-13-45</Dt>");
  EXPECT_TRUE(readErrorOf(bnkCamt053, writeStatement(dir, "camt.xml", bad))
                  .endsWith(QStringLiteral("Dátumra nem átalakítható szöveg: 2026-13-45")));
}

// The Erste George export names the statement's own account on every line: it is the
// statement's account, compared with the journal's before posting (the third line of the
// Hungarian file has no partner and is the owner's own).
TEST_F(BankReaderFixtures, ErsteGeorgeNamesTheStatementsAccount)
{
  for (const auto &[file, currency, account] :
       {std::tuple{"erstegeorge.csv", "HUF", "11600006-00000000-12345678"},
        std::tuple{"erstegeorge_de.csv", "EUR", "AT02 2050 3021 0102 3600"}}) {
    auto reader = TCustomBankReader::CreateBankReader(bnkErsteGeorgeCsv, QString::fromLatin1(currency));
    std::unique_ptr<TBankItemList> list;
    ASSERT_TRUE(reader->Read(FixturePath(file), list)) << file;
    // The Hungarian file has three lines but the account is expected once, so repeats are merged.
    // The expected form follows the account: 8-8-8 digits for the domestic number, groups of four
    // for the Austrian IBAN.
    EXPECT_EQ(list->StatementAccounts(), QStringList{QString::fromLatin1(account)}) << file;
    // A line without a partner name takes the owner: it is the statement's own line.
    for (int i = 0; i < list->Count(); ++i)
      EXPECT_EQ((*list)[i].SajatTetel(), (*list)[i].PartnerNev() == QStringLiteral("Saját Kft.")) << file << i;
  }
}

// A date a delimited statement cannot read is told in Hungarian, as the other families do.
TEST_F(BankReaderFixtures, UnreadableDateOfADelimitedStatement)
{
  QTemporaryDir dir;
  // The fifth field holds the date, eight digits with month 13. The message shows it as
  // 2024-13-45, so the reader has put the dashes in before the conversion fails, and the text told
  // to the user is not the raw field.
  const QString path = writeStatement(
      dir, "otp.csv", ";;150000.00;HUF;20241345;;;11773016-12345678;Példa Kft.;SZLA-1;;;Átutalás jóváírás\n");
  EXPECT_EQ(readErrorOf(bnkOTP, path),
            QStringLiteral("Hiba a banki formátumban, nem beolvasható!\r\n\r\nDátumra nem átalakítható szöveg: 2024-13-45"));
}
