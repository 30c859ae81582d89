/*
 * Checks text helpers of the posting code that need no database here: SQL literals and tolerant
 * parsing in TFeladasUtils, XML value texts in TXMLDataUtils, and bank account numbers in
 * TBankAccount. Inputs stand beside their expected results, and the looped cases print the failing
 * text. The calls do not build on each other except for the default decimal precision, which is
 * shared static state that the XML test changes and then sets to 4.
 */
#include "posting/bankaccount.h"
#include "posting/feladasutils.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <gtest/gtest.h>

using zef::Currency;
using zef::Variant;

TEST(FeladasUtils, SqlLiterals)
{
  struct C
  {
    QString text;
    const char *literal;
  };
  // A control character closes the quoted piece and is joined with ||, and no empty '' piece is
  // left beside it: "\r\n" gives just two ASCII_CHAR calls. A lone quote becomes four, the doubled
  // quote inside its two delimiters.
  const C cases[] = {{QStringLiteral("ab"), "'ab'"},
                     {QStringLiteral("a'b"), "'a''b'"},
                     {QStringLiteral("'"), "''''"},
                     {QStringLiteral("a\tb"), "'a'||ASCII_CHAR(9)||'b'"},
                     {QStringLiteral("\r\n"), "ASCII_CHAR(13)||ASCII_CHAR(10)"},
                     {QStringLiteral("a\r"), "'a'||ASCII_CHAR(13)"},
                     {QStringLiteral("\nx"), "ASCII_CHAR(10)||'x'"}};
  for (const C &c : cases)
    EXPECT_EQ(TFeladasUtils::QuotedSQLStr(c.text, false), QString::fromLatin1(c.literal)) << c.literal;
  // The flag decides what an empty text becomes: NULL when true, the empty literal when false.
  EXPECT_EQ(TFeladasUtils::QuotedSQLStr(QString(), true), QStringLiteral("NULL"));
  EXPECT_EQ(TFeladasUtils::QuotedSQLStr(QString(), false), QStringLiteral("''"));
  // Blanks count as empty only with the last flag set; without it the three blanks are kept inside
  // the literal.
  EXPECT_EQ(TFeladasUtils::EncodeVariantToString(Variant(QStringLiteral("   ")), true, true, true), QStringLiteral("NULL"));
  EXPECT_EQ(TFeladasUtils::EncodeVariantToString(Variant(QStringLiteral("   ")), true, true, false), QStringLiteral("'   '"));
  EXPECT_EQ(TFeladasUtils::EncodeVariantToString(Variant::Null(), true, false, false), QStringLiteral("''"));
  EXPECT_EQ(TFeladasUtils::SetVariantToString(Variant(QStringLiteral(" x "))), QStringLiteral("x"));
}

TEST(FeladasUtils, LooseTexts)
{
  // February 30 does not exist, so the result falls back to today instead of an exception.
  EXPECT_EQ(TFeladasUtils::EncodeStrDate(QStringLiteral("2024.02.30"), u'.'), QDate::currentDate());
  EXPECT_EQ(TFeladasUtils::EncodeStrDate(QStringLiteral("2024-2-3"), u'-'), QDate(2024, 2, 3));
  // Raw values count ten-thousandths, so 12.5 is 125000. A comma is not taken as a decimal sign
  // and gives zero, where StrToDecimal throws.
  EXPECT_EQ(TFeladasUtils::EncodeToFloat(QStringLiteral("12.5")), Currency::FromRaw(125000));
  EXPECT_EQ(TFeladasUtils::EncodeToFloat(QStringLiteral("12,5")), Currency());
  EXPECT_EQ(TFeladasUtils::StrToBoolNum(QStringLiteral(" True ")), 1);
  EXPECT_EQ(TFeladasUtils::StrToBoolNum(QStringLiteral("0")), 0);
  EXPECT_EQ(TFeladasUtils::StrToBoolNum(QStringLiteral("2")), 1);
  // An unknown word is 0 here, while TXMLDataUtils::StrToBool throws on the same text.
  EXPECT_EQ(TFeladasUtils::StrToBoolNum(QStringLiteral("igen")), 0);
  EXPECT_EQ(TFeladasUtils::CalcPartnerJelleg({}, {}, {}), 0);
  EXPECT_EQ(TFeladasUtils::CalcPartnerJelleg(QStringLiteral("12345678-1-42"), {}, {}), 3);
  // The country prefix is matched without regard to case: "hu" gives 3 like a domestic tax number,
  // "DE" gives 4.
  EXPECT_EQ(TFeladasUtils::CalcPartnerJelleg({}, QStringLiteral("hu12345678"), {}), 3);
  EXPECT_EQ(TFeladasUtils::CalcPartnerJelleg({}, QStringLiteral("DE123456789"), {}), 4);
  EXPECT_EQ(TFeladasUtils::CheckEmpty(QStringLiteral("  "), QStringLiteral("x")), QStringLiteral("x"));
  EXPECT_EQ(TFeladasUtils::GetFirstNotNullItem({Variant::Null(), Variant(3), Variant(4)}).AsInteger(), 3);
}

TEST(XMLDataUtils, ValueTexts)
{
  struct D
  {
    int64_t raw;
    const char *text;
  };
  // Trailing zeros are dropped but all four decimals can appear: raw 1235 is 0.1235 and raw 125000
  // is 12.5.
  for (const D &d : {D{0, "0"}, D{1000000, "100"}, D{125000, "12.5"}, D{-12500, "-1.25"}, D{1235, "0.1235"}})
    EXPECT_EQ(TXMLDataUtils::DecimalToStr(Currency::FromRaw(d.raw)), QString::fromLatin1(d.text)) << d.text;
  EXPECT_EQ(TXMLDataUtils::StrToDecimal(QStringLiteral("-1.25")), Currency::FromRaw(-12500));
  EXPECT_THROW(TXMLDataUtils::StrToDecimal(QStringLiteral("1,25")), zef::Exception);
  // A second argument replaces the exception with a fallback value.
  EXPECT_EQ(TXMLDataUtils::StrToDecimal(QStringLiteral("x"), Currency(7)), Currency(7));
  // Setting 2 still reads back as 4, while the larger 6 is taken.
  TXMLDataUtils::Set_DecimalToStr_Precision_Default(2);
  EXPECT_EQ(TXMLDataUtils::DecimalToStr_Precision(), 4);
  TXMLDataUtils::Set_DecimalToStr_Precision_Default(6);
  EXPECT_EQ(TXMLDataUtils::DecimalToStr_Precision(), 6);
  // The default outlives this test, so it is set back for whatever runs later in the process.
  TXMLDataUtils::Set_DecimalToStr_Precision_Default(4);

  for (const char *t : {"true", "TRUE", "1", "-3"})
    EXPECT_TRUE(TXMLDataUtils::StrToBool(QString::fromLatin1(t))) << t;
  for (const char *t : {"false", "False", "0"})
    EXPECT_FALSE(TXMLDataUtils::StrToBool(QString::fromLatin1(t))) << t;
  EXPECT_THROW(TXMLDataUtils::StrToBool(QStringLiteral("igen")), zef::Exception);
  EXPECT_TRUE(TXMLDataUtils::StrToBool(QStringLiteral("x"), true));

  const QDateTime moment(QDate(2026, 3, 2), QTime(14, 5, 9, 7));
  EXPECT_EQ(TXMLDataUtils::DateTimeToStr(moment), QStringLiteral("2026-03-02T14:05:09.007Z"));
  EXPECT_EQ(TXMLDataUtils::DateToStr(moment.date()), QStringLiteral("2026-03-02"));
  EXPECT_EQ(TXMLDataUtils::TimeToStr(moment.time()), QStringLiteral("14:05:09.007"));
  // Surrounding blanks and the time part are ignored, and the late hour does not move the day.
  EXPECT_EQ(TXMLDataUtils::StrToDate(QStringLiteral(" 2026-03-02T23:59:00Z ")), QDate(2026, 3, 2));
  EXPECT_EQ(TXMLDataUtils::StrToDate(QStringLiteral("2026-03-02")), QDate(2026, 3, 2));
  EXPECT_EQ(TXMLDataUtils::StrToTime(QStringLiteral("14:05:09.007")), QTime(14, 5, 9, 7));
  EXPECT_THROW(TXMLDataUtils::StrToDate(QStringLiteral("2026.03.02")), zef::Exception);
  EXPECT_EQ(TXMLDataUtils::StrToXml(QStringLiteral("A & B <\"x\"> 'y'")),
            QStringLiteral("A &amp; B &lt;&quot;x&quot;&gt; &apos;y&apos;"));
}

TEST(BankAccountNumbers, KindsFormsAndIBAN)
{
  EXPECT_EQ(TBankAccount::GetBankszamlaTipus(QStringLiteral("ABCDEFGH")), 4);
  EXPECT_EQ(TBankAccount::GetBankszamlaTipus(QStringLiteral("1170000820000001")), 1);
  EXPECT_EQ(TBankAccount::GetBankszamlaTipus(QString()), 0);
  EXPECT_EQ(TBankAccount::FormatGiro(QStringLiteral("1170000820000001")), QStringLiteral("11700008-20000001"));
  EXPECT_EQ(TBankAccount::FormatGiro(QStringLiteral("117000082000000100000000")), QStringLiteral("11700008-20000001-00000000"));
  // A text that already has its hyphen comes back unchanged.
  EXPECT_EQ(TBankAccount::FormatGiro(QStringLiteral("11700008-2")), QStringLiteral("11700008-2"));
  const QString iban = TBankAccount::GiroToIBAN(QStringLiteral("117000082000000100000000"));
  // Four leading characters and the 24 account digits make 28.
  ASSERT_EQ(iban.size(), 28);
  EXPECT_TRUE(TBankAccount::IsValidIBAN(iban));
  // 28 characters in groups of four are seven groups, hence six separators.
  EXPECT_EQ(TBankAccount::FormatIBAN(iban, false).count(QLatin1Char(' ')), 6);
  EXPECT_EQ(TBankAccount::FormatIBAN(iban, false).split(QLatin1Char(' ')).first(), iban.left(4));
  const QChar nb(0x00A0);
  // The flag selects the no-break space, which also replaces the plain blank already in the input.
  EXPECT_EQ(TBankAccount::FormatIBAN(QStringLiteral("HU12 3456"), true), QStringLiteral("HU12") + nb + QStringLiteral("3456"));
  EXPECT_EQ(TBankAccount::IBANToGiro(iban), QStringLiteral("117000082000000100000000"));
  EXPECT_TRUE(TBankAccount::IBANToGiro(QStringLiteral("DE89370400440532013000")).isEmpty());
}
