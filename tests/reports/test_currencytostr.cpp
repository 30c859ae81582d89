/*
 * Checks how amounts are written out in words, with their unit and subunit names, in many
 * languages. Table rows carry language, dialect, amount, unit text and expected words; a single
 * parameterised test runs them through CurrencyToStr with two decimals. Separate tests vary the
 * number of decimals, the form of the unit text and the range limits, and check AmountInWords,
 * which writes the whole part without units. A further language rule needs just another row in a
 * table.
 */
#include "reportfixtures.h" // failures show the texts, not their code units

#include "reports/currencytostr.h"

#include "zef/common/zefexception.h"

#include <gtest/gtest.h>

using zef::Currency;
using zef::report::AmountInWords;
using zef::report::CurrencyToStr;

namespace {

Currency C(const char *text)
{
  return *Currency::Parse(QString::fromLatin1(text));
}

struct TWordsCase
{
  const char *Language;
  const char *Dialect;
  const char *Amount;
  // Unit and subunit names with a semicolon between them, such as forint;fillér; empty when just
  // the words are wanted.
  const char *MoneyStr;
  const char *Expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TWordsCase; otherwise failures list the raw bytes of the struct.
void PrintTo(const TWordsCase &c, std::ostream *os)
{
  *os << c.Language << "/" << c.Dialect << " " << c.Amount;
}

class CurrencyToStrWords : public ::testing::TestWithParam<TWordsCase>
{
};

TEST_P(CurrencyToStrWords, WritesTheAmountWithItsUnits)
{
  const TWordsCase &c = GetParam();
  // Two decimals make the subunit a hundredth: 1234.5 leaves 0.5 * 100 = 50, written as ötven
  // fillér. The table texts are UTF-8, so reading them as Latin-1 would garble the accents.
  EXPECT_EQ(CurrencyToStr(C(c.Amount), 2, QString::fromUtf8(c.MoneyStr), QString::fromUtf8(c.Language),
                          QString::fromUtf8(c.Dialect)),
            QString::fromUtf8(c.Expected));
}

// From 2001 on a hyphen parts the groups, while 1999 is one word and the round 2000 has no second
// group to join. A zero subunit is left out, a zero whole part is written. The last two rows show
// that blanks and capitals in the language name do not matter, and that a unit text without a
// semicolon names the subunit: 5 gives no unit at all, 5.1 ends in ten Ft.
const TWordsCase kHungarian[] = {
    {"hungarian", "", "0", "forint;fillér", "nulla forint"},
    {"hungarian", "", "1", "forint;fillér", "egy forint"},
    {"hungarian", "", "10", "forint;fillér", "tíz forint"},
    {"hungarian", "", "11", "forint;fillér", "tizenegy forint"},
    {"hungarian", "", "20", "forint;fillér", "húsz forint"},
    {"hungarian", "", "21", "forint;fillér", "huszonegy forint"},
    {"hungarian", "", "30", "forint;fillér", "harminc forint"},
    {"hungarian", "", "100", "forint;fillér", "egyszáz forint"},
    {"hungarian", "", "1000", "forint;fillér", "egyezer forint"},
    {"hungarian", "", "1999", "forint;fillér", "egyezerkilencszázkilencvenkilenc forint"},
    {"hungarian", "", "2000", "forint;fillér", "kettőezer forint"},
    {"hungarian", "", "2001", "forint;fillér", "kettőezer-egy forint"},
    {"hungarian", "", "1000000", "forint;fillér", "egymillió forint"},
    {"hungarian", "", "1001000", "forint;fillér", "egymillió-egyezer forint"},
    {"hungarian", "", "2500000", "forint;fillér", "kettőmillió-ötszázezer forint"},
    {"hungarian", "", "1000000000000", "forint;fillér", "egybillió forint"},
    {"hungarian", "", "1234.5", "forint;fillér", "egyezerkettőszázharmincnégy forint ötven fillér"},
    {"hungarian", "", "0.75", "forint;fillér", "nulla forint hetvenöt fillér"},
    {"hungarian", "", "-15", "forint;fillér", "mínusz tizenöt forint"},
    {"hungarian", "", "-2001.05", "forint;fillér", "mínusz kettőezer-egy forint öt fillér"},
    // The sign of an amount above -1 is not lost with its zero whole part.
    {"hungarian", "", "-0.5", "forint;fillér", "mínusz nulla forint ötven fillér"},
    // The largest amount the fixed point holds: all five groups.
    {"hungarian", "", "922337203685477.58", "forint;fillér",
     "kilencszázhuszonkettőbillió-háromszázharminchétmilliárd-kettőszázhárommillió-hatszáznyolcvanötezer-"
     "négyszázhetvenhét forint ötvennyolc fillér"},
    {" Hungarian ", "", "5", "Ft", "öt"},
    {" Hungarian ", "", "5.1", "Ft", "öt tíz Ft"},
};
// The prefix becomes part of the test names, followed by the row's index, so each instantiation
// needs a prefix of its own, and a row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Hungarian, CurrencyToStrWords, ::testing::ValuesIn(kHungarian));

// Without a dialect 10^12 is one thousand billion and 3 * 10^12 takes the plural billions; the
// American form says trillion for both. The names us, American, USA and united states choose that
// form, and blanks around them do not matter. It also drops the "and" between groups (two thousand
// one), but the INT64_MIN case further down shows that the "and" stays within the hundreds.
const TWordsCase kEnglish[] = {
    {"english", "", "0", "euro;cent", "zero euro"},
    {"english", "", "1", "euro;cent", "one euro"},
    {"english", "", "15", "euro;cent", "fifteen euro"},
    {"english", "", "40", "euro;cent", "forty euro"},
    {"english", "", "99", "euro;cent", "ninety-nine euro"},
    {"english", "", "100", "euro;cent", "one hundred euro"},
    {"english", "", "105", "euro;cent", "one hundred and five euro"},
    {"english", "", "1000", "euro;cent", "one thousand euro"},
    {"english", "", "2001", "euro;cent", "two thousand and one euro"},
    {"english", "us", "2001", "euro;cent", "two thousand one euro"},
    {"english", "", "12345", "euro;cent", "twelve thousand, three hundred and forty-five euro"},
    {"english", "", "1000000", "euro;cent", "one million euro"},
    {"english", "", "1000005", "euro;cent", "one million and five euro"},
    {"english", "", "2001000", "euro;cent", "two million and one thousand euro"},
    {"english", "American", "2001000", "euro;cent", "two million one thousand euro"},
    {"english", "", "1000000000000", "euro;cent", "one thousand billion euro"},
    {"english", "", "3000000000000", "euro;cent", "three thousand billions euro"},
    {"english", " USA ", "1000000000000", "euro;cent", "one trillion euro"},
    {"english", "united states", "3000000000000", "euro;cent", "three trillion euro"},
    {"english", "", "1234.5", "euro;cent", "one thousand, two hundred and thirty-four euro fifty cent"},
    {"english", "", "-15.25", "euro;cent", "minus fifteen euro twenty-five cent"},
    {"english", "", "-0.99", "euro;cent", "minus zero euro ninety-nine cent"},
};
INSTANTIATE_TEST_SUITE_P(English, CurrencyToStrWords, ::testing::ValuesIn(kEnglish));

// Thousands and lower groups run together in one word, while a million is a word apart with its
// own plural: 2500000 is zwei Millionen fünfhunderttausend. The one is eins at the end but eine
// before Million. An amount of 0.01 gives 0.01 * 100 = 1, so eins Cent follows null Euro.
const TWordsCase kGerman[] = {
    {"german", "", "0", "Euro;Cent", "null Euro"},
    {"german", "", "1", "Euro;Cent", "eins Euro"},
    {"german", "", "16", "Euro;Cent", "sechzehn Euro"},
    {"german", "", "21", "Euro;Cent", "einundzwanzig Euro"},
    {"german", "", "30", "Euro;Cent", "dreißig Euro"},
    {"german", "", "101", "Euro;Cent", "einhunderteins Euro"},
    {"german", "", "1000", "Euro;Cent", "eintausend Euro"},
    {"german", "", "2001", "Euro;Cent", "zweitausendeins Euro"},
    {"german", "", "1000000", "Euro;Cent", "eine Million Euro"},
    {"german", "", "2500000", "Euro;Cent", "zwei Millionen fünfhunderttausend Euro"},
    {"german", "", "1000000000", "Euro;Cent", "eine Milliarde Euro"},
    {"german", "", "1234.5", "Euro;Cent", "eintausendzweihundertvierunddreißig Euro fünfzig Cent"},
    {"german", "", "-15", "Euro;Cent", "minus fünfzehn Euro"},
    {"GERMAN", "", "0.01", "Euro;Cent", "null Euro eins Cent"},
};
INSTANTIATE_TEST_SUITE_P(German, CurrencyToStrWords, ::testing::ValuesIn(kGerman));

// The other writers: the rules each language has of its own.
const TWordsCase kOtherLanguages[] = {
    {"french", "", "71", "", "soixante et onze"},
    {"french", "", "80", "", "quatre-vingts"},
    {"french", "", "81", "", "quatre-vingt-un"},
    {"french", "", "91", "", "quatre-vingt-onze"},
    {"french", "belgian", "71", "", "septante et un"},
    {"french", "ch", "80", "", "quatre-vingts"},
    {"french", "vaud", "80", "", "huitante"},
    {"french", "swiss post", "80", "", "octante"},
    {"french", "", "200", "", "deux cents"},
    {"french", "", "200000", "", "deux cent mille"},
    {"french", "", "80000", "", "quatre-vingt mille"},
    {"french", "", "1000", "", "mille"},
    {"french", "", "2000000", "", "deux millions"},
    {"italian", "", "21", "", "ventuno"},
    {"italian", "", "23", "", "ventitré"},
    {"italian", "", "108", "", "centotto"},
    {"italian", "", "1003", "", "mille e tre"},
    {"italian", "", "2000", "", "duemila"},
    {"italian", "", "1000000", "", "un milione"},
    {"italian", "", "-3", "", "meno tre"},
    {"spanish", "", "100", "", "cien"},
    {"spanish", "", "101", "", "ciento uno"},
    {"spanish", "", "30", "", "treinta"},
    {"spanish", "", "35", "", "treinta y cinco"},
    {"spanish", "", "1000", "", "mil"},
    {"spanish", "", "1000000", "", "un millón"},
    {"spanish", "", "1000000000", "", "mil millones"},
    {"spanish", "", "2100000000", "", "dos mil cien millones"},
    {"spanish", "", "1001000000", "", "mil un millones"},
    {"spanish", "", "3000000000", "", "tres mil millones"},
    {"portuguese", "", "100", "", "cem"},
    {"portuguese", "", "1234", "", "um mil, duzentos e trinta e quatro"},
    {"finnish", "", "1000", "", "tuhat"},
    {"finnish", "", "2000", "", "kaksituhatta"},
    {"finnish", "", "3000000000", "", "kolme miljardia"},
    {"estonian", "", "2000", "", "kaks tuhat"},
    {"danish", "", "121", "", "ethundredeogenogtyve"},
    {"danish", "", "1000000", "", "enmillion"},
    {"danish", "", "-5", "", "minus fem"},
    {"danish", "", "3000000000000", "", "trebillioner"},
    {"dutch", "", "22", "", "tweeëntwintig"},
    {"dutch", "", "1000", "", "duizend"},
    {"dutch", "", "-1", "", "min een"},
    {"polish", "", "1000", "", "tysiąc"},
    {"polish", "", "22000", "", "dwadzieścia dwa tysiące"},
    {"polish", "", "5000", "", "pięć tysięcy"},
    {"polish", "", "21000000", "", "dwadzieścia jeden milionów"},
    {"russian", "", "2000", "", "две тысячи"},
    {"russian", "", "21000", "", "двадцать одна тысяча"},
    {"russian", "", "12000", "", "двенадцать тысяч"},
    {"russian", "", "5000000", "", "пять миллионов"},
    {"ukrainian", "", "2000", "", "дві тисячі"},
    {"romanian", "", "21", "", "douăzeci si unu"},
    {"rumanian", "", "2000", "", "două mii"},
    {"romanian", "", "1000000", "", "un milion"},
    {"basque", "", "30", "", "hogeita hamar"},
    {"euskera", "", "2000", "", "bi mila"},
    {"basque", "", "2000000000000", "", "bi trilioi"},
    {"greek", "", "2000", "", "δύο χιλιάδες"},
    {"greek", "", "105", "", "εκατόν πέντε"},
    {"greek", "", "321000", "", "τριακόσιες είκοσι μία χιλιάδες"},
    {"esperanto", "", "2015", "", "du mil dek kvin"},
    {"klingon", "", "12.5", "forint;fillér", "(Unknown language) forint (unknown language) fillér"},
};
// An empty unit text leaves the words alone. Dialects matter for French, where 80 is quatre-vingts
// by default and for ch, huitante for vaud and octante for swiss post. The names rumanian and
// euskera are accepted beside romanian and basque. An unknown language does not throw: whole part
// and subunit each become a placeholder, and the unit names still follow.
INSTANTIATE_TEST_SUITE_P(OtherLanguages, CurrencyToStrWords, ::testing::ValuesIn(kOtherLanguages));

// The subunit is the fraction times ten to the power of Decimals: 0.1234 with 5 gives 12340, and
// 0.0001 with 15 gives 10^11, egyszázmilliárd. A whole amount such as 7 writes no subunit, even
// with 15 decimals.
TEST(CurrencyToStr, SubunitsFollowTheDecimals)
{
  struct
  {
    const char *Amount;
    int Decimals;
    const char *Expected;
  } cases[] = {
      {"1234.5", 0, "egyezerkettőszázharmincnégy forint öt fillér"}, // factor 10 for 0 and 1
      {"1234.5", 1, "egyezerkettőszázharmincnégy forint öt fillér"},
      {"1234.56", 1, "egyezerkettőszázharmincnégy forint öt fillér"}, // truncated, not rounded
      {"1234.5", 3, "egyezerkettőszázharmincnégy forint ötszáz fillér"},
      {"0.1234", 5, "nulla forint tizenkettőezer-háromszáznegyven fillér"},
      {"0.0001", 15, "nulla forint egyszázmilliárd fillér"},
      {"7", 15, "hét forint"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CurrencyToStr(C(c.Amount), c.Decimals, QStringLiteral("forint;fillér"), QStringLiteral("hungarian"), {}),
              QString::fromUtf8(c.Expected))
        << c.Amount << " with " << c.Decimals;
}

TEST(CurrencyToStr, MoneyTextWithoutSemicolonNamesOnlyTheSubunit)
{
  const QString hu = QStringLiteral("hungarian");
  EXPECT_EQ(CurrencyToStr(C("1234.5"), 2, QStringLiteral("fillér"), hu, {}),
            QStringLiteral("egyezerkettőszázharmincnégy ötven fillér"));
  // With no fraction there is no subunit to name, so fillér does not appear.
  EXPECT_EQ(CurrencyToStr(C("3"), 2, QStringLiteral("fillér"), hu, {}), QStringLiteral("három"));
  // Everything after the first ";" names the subunit.
  EXPECT_EQ(CurrencyToStr(C("3.5"), 2, QStringLiteral("a;b;c"), hu, {}), QStringLiteral("három a ötven b;c"));
}

TEST(CurrencyToStr, DecimalsOutsideTheWritableRangeAreRefused)
{
  // The test of the subunits shows 0 and 15 accepted, so -1 and 16 are the nearest values outside
  // the range.
  for (int decimals : {-1, 16, 255})
    EXPECT_THROW(CurrencyToStr(C("1.5"), decimals, QStringLiteral("forint;fillér"), QStringLiteral("hungarian"), {}),
                 zef::EConvertError)
        << decimals;
}

// The raw value counts ten-thousandths, so INT64_MIN is -922337203685477.5808, and its whole part
// 922337203685477 is what the last case spells out.
TEST(AmountInWords, WritesOnlyTheTruncatedWholePart)
{
  EXPECT_EQ(AmountInWords(QStringLiteral("hungarian"), {}, C("19.99")), QStringLiteral("tizenkilenc"));
  // Truncation goes towards zero: -19.99 becomes minus 19, not minus 20.
  EXPECT_EQ(AmountInWords(QStringLiteral("hungarian"), {}, C("-19.99")), QStringLiteral("mínusz tizenkilenc"));
  EXPECT_EQ(AmountInWords(QStringLiteral("hungarian"), {}, C("0.99")), QStringLiteral("nulla"));
  EXPECT_EQ(AmountInWords(QStringLiteral("latin"), {}, C("5")), QStringLiteral("(Unknown language)"));
  // The most negative amount has no positive twin in 64 bits, its whole part does.
  EXPECT_EQ(AmountInWords(QStringLiteral("english"), QStringLiteral("us"), Currency::FromRaw(INT64_MIN)),
            QStringLiteral("minus nine hundred and twenty-two trillion, three hundred and thirty-seven billion, two "
                           "hundred and three million, six hundred and eighty-five thousand, four hundred and "
                           "seventy-seven"));
}

} // namespace
