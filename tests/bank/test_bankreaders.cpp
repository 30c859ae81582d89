// Every delimited, fixed-width and camt.053 kind read from its fixture file.
#include "bankexpect.h"

#include "bank/custombankreader.h"
#include "bank/knownbankitems.h"

#include <QTemporaryDir>

using namespace banktest;

namespace {

const char *const CR = "Példa Kft.";
const char *const CRA = "11773016-12345678";
const char *const DB = "Szállító Bt.";
const char *const DBA = "10400000-00000001-00000002";
const char *const FX = "Foreign GmbH";
const char *const CRIBAN = "HU38 1177 3016 1234 5678 0000 0000";

struct FixtureCase
{
  TBankKind Kind;
  const char *File;
  const char *AccountCurrency;
  std::vector<ExpectedLine> Lines;
};

std::vector<FixtureCase> cases()
{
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

class BankReaderFixtures : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TKnownBankItems::InternalFree();
    SetBankRateLookup(nullptr);
  }
};

QString readError(TBankKind AKind, const char *AFile)
{
  auto reader = TCustomBankReader::CreateBankReader(AKind, QStringLiteral("HUF"));
  std::unique_ptr<TBankItemList> list;
  try {
    reader->Read(FixturePath(AFile), list);
  } catch (const EBankReaderException &e) {
    EXPECT_EQ(list, nullptr);
    return e.Message();
  }
  return QString();
}

} // namespace

TEST_F(BankReaderFixtures, EveryKindReadsItsFixture)
{
  for (const FixtureCase &c : cases()) {
    auto reader = TCustomBankReader::CreateBankReader(c.Kind, QString::fromUtf8(c.AccountCurrency));
    ASSERT_TRUE(reader) << c.File;
    std::unique_ptr<TBankItemList> list;
    ASSERT_TRUE(reader->Read(FixturePath(c.File), list)) << c.File;
    ASSERT_TRUE(list);
    ExpectLines(*list, c.Lines, c.File);
    EXPECT_TRUE(reader->DroppedLines().isEmpty()) << c.File;
  }
}

TEST_F(BankReaderFixtures, SimplePayKeepsEmailAndBindingNumber)
{
  auto reader = TCustomBankReader::CreateBankReader(bnkSimplePay, QStringLiteral("HUF"));
  std::unique_ptr<TBankItemList> list;
  ASSERT_TRUE(reader->Read(FixturePath("simplepay.csv"), list));
  EXPECT_EQ((*list)[0].PartnerEmail().AsString(), QStringLiteral("egy@example.com"));
  EXPECT_EQ((*list)[0].KoteszSzam().AsString(), QStringLiteral("REF-1"));
  EXPECT_TRUE((*list)[1].PartnerEmail().IsNull());
}

TEST_F(BankReaderFixtures, FormatErrorsCarryThePrefixAndNoList)
{
  const QString prefix = QStringLiteral("Hiba a banki formátumban, nem beolvasható!\r\n\r\n");
  EXPECT_EQ(readError(bnkMKB, "mkb_missing.csv"),
            prefix + QStringLiteral("Adatoszlop beazonosítása sikertelen:\n\"Közlemény\"\n\"Összeg\""));
  EXPECT_EQ(readError(bnkElectra, "electra_baddate.stm"), prefix + QStringLiteral("Dátumra nem átalakítható szöveg: 2024-03"));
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
  EXPECT_FALSE(reader->Read(FixturePath("electra_nolines.stm"), list));
  EXPECT_EQ(list, nullptr);
}

TEST_F(BankReaderFixtures, ForeignCurrencyRateFromTheValueDateExceptElectra)
{
  int calls = 0;
  SetBankRateLookup([&](const QString &ADevizanem, zef::TDateTime ADatum) {
    ++calls;
    EXPECT_EQ(ADevizanem, QStringLiteral("EUR"));
    EXPECT_EQ(DateText(zef::Variant(ADatum)), QStringLiteral("2024-03-04"));
    return zef::Variant(zef::Currency::FromRaw(3950000));
  });
  auto camt = TCustomBankReader::CreateBankReader(bnkCamt053, QStringLiteral("HUF"));
  std::unique_ptr<TBankItemList> list;
  ASSERT_TRUE(camt->Read(FixturePath("camt053.xml"), list));
  EXPECT_EQ((*list)[1].Arfolyam().AsCurrency(), zef::Currency::FromRaw(3950000));
  EXPECT_TRUE((*list)[0].Arfolyam().IsNull());
  EXPECT_EQ(calls, 1);
  // The fixed-width reader sets the currency before it knows the date.
  auto electra = TCustomBankReader::CreateBankReader(bnkElectra, QStringLiteral("HUF"));
  ASSERT_TRUE(electra->Read(FixturePath("electra.stm"), list));
  EXPECT_TRUE((*list)[2].Arfolyam().IsNull());
  EXPECT_EQ(calls, 1);
  SetBankRateLookup(nullptr);
}

TEST_F(BankReaderFixtures, LearnedRulesClassifyTheLines)
{
  KnownBankItems().AddItem(thTerheles, kiInfo, zef::Variant(1), zef::Variant(7), QStringLiteral("számlavezetési"),
                           zef::Variant(QStringLiteral("5391")));
  KnownBankItems().AddItem(thJovairas, kiBankszamaszam, zef::Variant(2), zef::Variant(7), QString::fromUtf8(CRIBAN),
                           zef::Variant(QStringLiteral("311")));
  auto reader = TCustomBankReader::CreateBankReader(bnkCamt053, QStringLiteral("HUF"));
  std::unique_ptr<TBankItemList> list;
  ASSERT_TRUE(reader->Read(FixturePath("camt053.xml"), list));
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
  EXPECT_EQ((*list)[1].PartnerNev(), QString::fromUtf8(DB));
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
  EXPECT_EQ(list->Count(), 0);

  // An entry amount that is no number ends the read; a document without entries has none.
  auto camt = TCustomBankReader::CreateBankReader(bnkCamt053, QStringLiteral("HUF"));
  const QByteArray head = "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\"><BkToCstmrStmt><Stmt>";
  const QString bad = write("bad.xml", head + "<Ntry><Amt Ccy=\"HUF\">1,5</Amt><CdtDbtInd>CRDT</CdtDbtInd></Ntry></Stmt></BkToCstmrStmt></Document>");
  try {
    camt->Read(bad, list);
    ADD_FAILURE();
  } catch (const EBankReaderException &e) {
    EXPECT_TRUE(e.Message().endsWith(QStringLiteral("Számra nem átalakítható szöveg: 1,5")));
  }
  const QString empty = write("empty.xml", head + "<Acct/></Stmt></BkToCstmrStmt></Document>");
  EXPECT_FALSE(camt->Read(empty, list));
  EXPECT_EQ(list, nullptr);
  const QString noRoot = write("noroot.xml", "<?xml version=\"1.0\"?>");
  try {
    camt->Read(noRoot, list);
    ADD_FAILURE();
  } catch (const EBankReaderException &e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("noroot.xml")));
  }
}
