// Statement lines, the kind table, account numbers (ISO 13616), the shared reader steps
// and the code-page detection.
#include "bankexpect.h"

#include "posting/bankaccount.h"
#include "bank/custombankreader.h"
#include "bank/textbankreaders.h"

#include "zef/common/ansicodepage.h"

#include <QTemporaryDir>

using namespace banktest;
using zef::Currency;
using zef::Variant;

namespace {

zef::TDateTime day(int y, int m, int d)
{
  return zef::TDateTime::FromQDate(QDate(y, m, d));
}

// A reader whose shared steps the tests call directly.
class StepsReader : public TErsteGeorgWebReader
{
public:
  using TCustomBankReader::ParseOsszeg;
};

} // namespace

TEST(BankItem, InitialValuesNameCutAndZeroLinesDropped)
{
  TBankItem item;
  EXPECT_EQ(item.Devizanem(), QStringLiteral("HUF"));
  EXPECT_TRUE(item.Arfolyam().IsNull());
  EXPECT_TRUE(item.Erteknap().IsNull());
  EXPECT_EQ(item.TetelTipus(), 0);

  // Two spaces follow the run of x, so a cut that falls there must not leave blanks at the end;
  // the leading space has to go as well.
  item.SetPartnerNev(QStringLiteral(" ") + QString(98, u'x') + QStringLiteral("  tail beyond the cut ") + QString(40, u'y'));
  EXPECT_EQ(item.PartnerNev(), QString(98, u'x'));

  TBankItemList list;
  // A new item has a zero amount. Add refuses it with -1 and the list does not grow, so callers
  // cannot take the result for an index without checking it.
  auto zero = std::make_unique<TBankItem>();
  EXPECT_EQ(list.Add(std::move(zero)), -1);
  EXPECT_EQ(list.Count(), 0);
  auto one = std::make_unique<TBankItem>();
  // One raw unit is the smallest amount other than zero, so only an exact zero is dropped.
  one->SetOsszeg(Currency::FromRaw(1));
  EXPECT_EQ(list.Add(std::move(one)), 0);
  EXPECT_EQ(list.Count(), 1);
}

// The rate is fetched when the currency is set, using the value date the item has at that moment.
// The call counter shows when the lookup really runs.
TEST(BankItem, RateFollowsCurrencyAndValueDate)
{
  int calls = 0;
  SetBankRateLookup([&](const QString &, zef::TDateTime ADatum) {
    ++calls;
    EXPECT_EQ(ADatum, day(2024, 3, 1));
    return Variant(Currency::FromRaw(3951234));
  });
  TBankItem item;
  item.SetErteknap(Variant(day(2024, 3, 1)));
  item.SetDevizanem(QStringLiteral("EUR"));
  EXPECT_EQ(item.Arfolyam().AsCurrency(), Currency::FromRaw(3951234));
  // Setting the same currency again must not trigger a second lookup.
  item.SetDevizanem(QStringLiteral("EUR"));
  EXPECT_EQ(calls, 1);
  item.SetDevizanem(QStringLiteral("HUF"));
  EXPECT_TRUE(item.Arfolyam().IsNull());
  // HUF carries no rate: switching to it clears the old one, and a rate set by hand is ignored.
  item.SetArfolyam(Variant(Currency::FromRaw(4000000)));
  EXPECT_TRUE(item.Arfolyam().IsNull());

  // With the order reversed there is no date when the currency arrives, and the later date does
  // not make up for it. A reader therefore has to set the value date before the currency.
  TBankItem noDate;
  noDate.SetDevizanem(QStringLiteral("EUR"));
  noDate.SetErteknap(Variant(day(2024, 3, 1)));
  EXPECT_TRUE(noDate.Arfolyam().IsNull());
  EXPECT_EQ(calls, 1);
  // The lookup is shared by all items and captures the local counter by reference, so it has to be
  // removed before this test returns.
  SetBankRateLookup(nullptr);
}

TEST(BankKinds, TableColumnsAndReaders)
{
  // Two kinds may share one reader class, so the class name does not identify the kind.
  EXPECT_EQ(TCustomBankReader::GetClass(bnkGranitXml), TCustomBankReader::GetClass(bnkCamt053));
  EXPECT_EQ(TCustomBankReader::GetClass(bnkUniCredit), QStringLiteral("TUniCreeditBankReader"));
  EXPECT_EQ(TCustomBankReader::GetKindName(bnkCIB20240101), QStringLiteral("CIB bank (xls,xlsx) 2024.01.01-től"));
  EXPECT_TRUE(TCustomBankReader::IsCodePageChange(bnkOTPMod));
  EXPECT_FALSE(TCustomBankReader::IsCodePageChange(bnkOTP));
  EXPECT_FALSE(TCustomBankReader::IsCodePageAutoDetect(bnkCamt053));
  EXPECT_EQ(TCustomBankReader::GetDefaultBankEncoding(bnkErsteGeorgeCsv), beAuto);
  EXPECT_EQ(TCustomBankReader::GetDefaultBankEncoding(bnkOTPMod), be852);
  EXPECT_EQ(BankEncodingName(be852), QStringLiteral("ibm852"));
  // Walks the kinds by number, so a new kind without a reader, a name or its default encoding on
  // the reader fails here. The first number past the end must give no reader.
  for (int k = 0; k < BankKindCount; ++k) {
    auto r = TCustomBankReader::CreateBankReader(TBankKind(k), QStringLiteral("EUR"));
    ASSERT_TRUE(r) << k;
    EXPECT_EQ(r->BankKind(), TBankKind(k));
    EXPECT_EQ(r->Devizanem(), QStringLiteral("EUR"));
    EXPECT_EQ(r->BankEncoding(), TCustomBankReader::GetDefaultBankEncoding(TBankKind(k)));
    EXPECT_FALSE(TCustomBankReader::GetKindName(TBankKind(k)).isEmpty());
  }
  EXPECT_FALSE(TCustomBankReader::CreateBankReader(TBankKind(BankKindCount), QStringLiteral("HUF")));
}

// Check digits are 98 minus the remainder of the number modulo 97, with the country letters turned
// into digits and moved to the end. A 16-digit domestic number is first filled with zeros to 24
// digits, and a one-digit result keeps its leading zero, as in HU03.
TEST(BankAccount, IbanByIso13616)
{
  struct Case
  {
    const char *Giro, *IBAN;
  } cases[] = {
    {"11773016-12345678", "HU38117730161234567800000000"},
    {"10400000-00000001-00000002", "HU03104000000000000100000002"},
    {"117730161234567800000000", "HU38117730161234567800000000"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(TBankAccount::GiroToIBAN(QString::fromLatin1(c.Giro)), QString::fromLatin1(c.IBAN)) << c.Giro;
    EXPECT_TRUE(TBankAccount::IsValidIBAN(QString::fromLatin1(c.IBAN)));
  }
  // The published examples of the standard's registry.
  EXPECT_TRUE(TBankAccount::IsValidIBAN(QStringLiteral("GB82 WEST 1234 5698 7654 32")));
  EXPECT_TRUE(TBankAccount::IsValidIBAN(QStringLiteral("DE89370400440532013000")));
  // Only the check digits differ from the valid number above.
  EXPECT_FALSE(TBankAccount::IsValidIBAN(QStringLiteral("DE88370400440532013000")));
  EXPECT_EQ(TBankAccount::IBANCheckDigits(QStringLiteral("DE"), QStringLiteral("370400440532013000")), QStringLiteral("89"));
  // A number of the wrong length gives an empty text, not an exception.
  EXPECT_EQ(TBankAccount::GiroToIBAN(QStringLiteral("1234")), QString());

  EXPECT_EQ(TBankAccount::IBANToGiro(QStringLiteral("iban HU38 1177 3016 1234 5678 0000 0000")),
            QStringLiteral("117730161234567800000000"));
  EXPECT_EQ(TBankAccount::IBANToGiro(QStringLiteral("HU39117730161234567800000000")), QString()); // check digits
  // A foreign IBAN never becomes a domestic number, even with 24 digits after the country.
  EXPECT_EQ(TBankAccount::IBANToGiro(QStringLiteral("DE89370400440532013000")), QString());

  // The expected codes are 0 for empty text, 1 for a domestic number, 2 for a Hungarian IBAN, 3
  // for a foreign one and 4 for a bank code of 8 or 11 characters.
  struct Kind
  {
    const char *Text;
    int Expected;
  } kinds[] = {{"", 0}, {"OTPVHUHB", 4}, {"GIBAHUHBXXX", 4}, {"11773016-12345678", 1},
               {"HU38117730161234567800000000", 2}, {"DE89370400440532013000", 3}};
  for (const Kind &k : kinds)
    EXPECT_EQ(TBankAccount::GetBankszamlaTipus(QString::fromLatin1(k.Text)), k.Expected) << k.Text;
  EXPECT_EQ(TBankAccount::FormatBankszamlaszam(QStringLiteral("1177301612345678")), QStringLiteral("11773016-12345678"));
  EXPECT_EQ(TBankAccount::FormatBankszamlaszam(QStringLiteral("HU38117730161234567800000000")),
            QStringLiteral("HU38 1177 3016 1234 5678 0000 0000"));
  // Text that is no account number comes back unchanged.
  EXPECT_EQ(TBankAccount::FormatBankszamlaszam(QStringLiteral("pénztár")), QStringLiteral("pénztár"));
}

// Domestic numbers come out in groups of eight, a Hungarian IBAN is reduced to its 24 domestic
// digits, and only the first line of the text counts. Anything else that is not a valid IBAN gives
// an empty text.
TEST(BankReaderSteps, NormalizeBankszamla)
{
  struct Case
  {
    const char *In, *Out;
  } cases[] = {
    {"HU38 1177 3016 1234 5678 0000 0000", "11773016-12345678-00000000"},
    {"11773016-12345678", "11773016-12345678"},
    {"12345678", ""},
    {"1177301612345678\nmore text", "11773016-12345678"},
    {"ABC", ""},
    {"", ""},
    {"hu38117730161234567800000000", "11773016-12345678-00000000"},
    // Wrong check digits: not an account.
    {"HU39117730161234567800000000", ""},
    // An Austrian IBAN has 16 digits after its check digits: it stays an IBAN.
    {"AT61 1904 3002 3457 3201", "AT611904300234573201"},
    {"AT62 1904 3002 3457 3201", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TCustomBankReader::NormalizeBankszamla(QString::fromUtf8(c.In)), QString::fromUtf8(c.Out)) << c.In;
}

TEST(BankReaderSteps, ParseOsszeg)
{
  StepsReader r;
  zef::TFormatSettings fs = zef::FormatSettings();
  fs.DecimalSeparator = u',';
  fs.ThousandSeparator = QChar(0x00A0);
  // Both outputs start with a value that is not their default, so the first call proves that they
  // are cleared even when no amount is found.
  Currency amount = Currency::FromRaw(1);
  QString cur = QStringLiteral("x");
  EXPECT_FALSE(r.ParseOsszeg(QStringLiteral("HUF"), fs, amount, cur));
  EXPECT_EQ(amount, Currency());
  EXPECT_TRUE(cur.isEmpty());
  EXPECT_TRUE(r.ParseOsszeg(QStringLiteral("-12,5 EUR"), fs, amount, cur));
  EXPECT_EQ(amount, *Currency::Parse(u"-12.5"));
  EXPECT_EQ(cur, QStringLiteral("EUR"));
  EXPECT_TRUE(r.ParseOsszeg(QStringLiteral("1\u00A0234\u00A0567,25 HUF"), fs, amount, cur));
  EXPECT_EQ(amount, *Currency::Parse(u"1234567.25"));
  // A missing amount returns false, but text in place of a number throws, so callers can tell an
  // empty cell from a broken one.
  EXPECT_THROW(r.ParseOsszeg(QStringLiteral("abc HUF"), fs, amount, cur), zef::Exception);
}

TEST(BankReaderSteps, CodePageDetection)
{
  // A lone high byte cannot be UTF-8, so the choice falls to the code pages. With three bytes
  // speaking for each side the result is CP1250, and bytes that decide nothing fall back to the
  // system's ANSI code page.
  struct Case
  {
    // QByteArray rather than a C string, because the first sample contains a zero byte and needs
    // its explicit length.
    QByteArray Bytes;
    const char *Expected;
  } cases[] = {
    {QByteArray("a\0b\xE1", 4), "UTF-16LE"},
    {QByteArray("plain text;1;2"), "ASCII"},
    {QByteArray("\xC3\xA1"), "UTF-8"},
    {QByteArray("\xE1"), "CP1250"},
    {QByteArray("\xA0"), "CP852"},
    {QByteArray("\xA0\xA1\xA2\xE1\xED\xF3"), "CP1250"},
    {QByteArray("\xE9\xE9"), zef::AnsiCharset},
  };
  for (const Case &c : cases)
    EXPECT_EQ(DetectBankFileEncoding(c.Bytes), QByteArray(c.Expected)) << c.Bytes.toHex().constData();
}

TEST(BankReaderSteps, UnreadableAmountsAreCountedAndNeedConfirmation)
{
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("george.csv"));
  {
    // The inner block closes the file, so its content is flushed before the reader opens it.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\"Dátum\";\"Partner név\";\"Partner IBAN száma\";\"Számlaszám\";\"Összeg\"\r\n"
            "\"2024.03.01\";\"Egy\";\"11773016-12345678\";\"11600006-00000000\";\"100,00\"\r\n"
            "\"2024.03.02\";\"Kettő\";\"11773016-12345678\";\"11600006-00000000\";\"száz\"\r\n");
  }
  auto reader = TCustomBankReader::CreateBankReader(bnkErsteGeorgeCsv, QStringLiteral("HUF"));
  std::unique_ptr<TBankItemList> list;
  try {
    // Without a confirmation callback an unreadable amount makes the whole read fail, and the list
    // stays null.
    reader->Read(file, list);
    ADD_FAILURE() << "a line would have been left out silently";
  } catch (const EBankReaderException &e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("1 tétel összege nem olvasható"))) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("száz")));
  }
  EXPECT_EQ(list, nullptr);

  QStringList asked;
  reader->SetConfirmDropped([&](const QStringList &ADropped) {
    asked = ADropped;
    return false;
  });
  // A declined confirmation ends the read with false instead of an exception, again without a
  // list.
  EXPECT_FALSE(reader->Read(file, list));
  EXPECT_EQ(list, nullptr);
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].startsWith(QStringLiteral("3. sor")));

  reader->SetConfirmDropped([](const QStringList &) { return true; });
  // Once confirmed, the unreadable line is left out and the readable one is kept.
  ASSERT_TRUE(reader->Read(file, list));
  ASSERT_EQ(list->Count(), 1);
  EXPECT_EQ((*list)[0].PartnerNev(), QStringLiteral("Egy"));
}

TEST(BankReaderSteps, ErsteGeorgeDelimiterWalk)
{
  QTemporaryDir dir;
  // Writes the given header line and returns the part of the error message after its first blank
  // line, or an empty text if the read succeeds. The file is closed before reading because f
  // itself lives until the lambda returns.
  auto readFirstLine = [&](const QByteArray &AFirst) -> QString {
    const QString file = dir.filePath(QStringLiteral("g.csv"));
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(AFirst + "\r\n\"x\"\r\n");
    f.close();
    auto reader = TCustomBankReader::CreateBankReader(bnkErsteGeorgeCsv, QStringLiteral("HUF"));
    std::unique_ptr<TBankItemList> list;
    try {
      reader->Read(file, list);
    } catch (const EBankReaderException &e) {
      return e.Message().section(QStringLiteral("\r\n\r\n"), 1);
    }
    return QString();
  };
  // The four headers fail one step later each time: the quote never closes, nothing follows the
  // closing quote, the delimiter is found but no column is known, and known columns lack the
  // required ones.
  EXPECT_EQ(readFirstLine("\"Egy"), QStringLiteral("Nem beazonsítható az elválasztó jel! TC01"));
  EXPECT_EQ(readFirstLine("\"Egy\""), QStringLiteral("Nem beazonsítható az elválasztó jel! TC02"));
  EXPECT_EQ(readFirstLine("\"Egy\";\"Kettő\""), QStringLiteral("Nem beazonsíthatóak az oszlopok!"));
  EXPECT_EQ(readFirstLine("\"Összeg\";\"Partner név\""),
            QStringLiteral("Nincsenek meg a feladásoz szükséges adatoszlopok!"));
  // A delimiter inside quotes belongs to the field, a doubled quote stands for one, and an
  // unquoted field is accepted too.
  EXPECT_EQ(TErsteGeorgWebReader::SplitLine(QStringLiteral("\"a;b\";\"c\"\"d\";e"), u';', u'"'),
            QStringList({QStringLiteral("a;b"), QStringLiteral("c\"d"), QStringLiteral("e")}));
}
