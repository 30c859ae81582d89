// Currency, day numbers, the run-time text conversions and the tagged value.
#include "zef/common/currency.h"
#include "zef/common/datetime.h"
#include "zef/common/sysutils.h"
#include "zef/common/variant.h"
#include "zef/common/zefexception.h"

#include <gtest/gtest.h>

using namespace zef;

TEST(Currency, ParseAndPrintAreExact)
{
  // An empty QChar as thou means no thousands separator. The printed form uses a point whatever
  // separator was read: 1 234,56 becomes 1234.56.
  struct Case { const char *in; QChar dec; QChar thou; const char *out; };
  // Amounts are whole ten-thousandths in 64 bits, so 922337203685477.5807 is the largest one. The
  // bad list below has the next value up, which must be refused and not wrap round.
  const Case cases[] = {
      {"12.5", u'.', QChar(), "12.5"},
      {"-0.0001", u'.', QChar(), "-0.0001"},
      {"1 234,56", u',', u' ', "1234.56"},
      {"0.00005", u'.', QChar(), "0.0001"},  // a half rounds away from zero
      {"-0.00005", u'.', QChar(), "-0.0001"},
      {"922337203685477.5807", u'.', QChar(), "922337203685477.5807"},
  };
  for (const auto &c : cases) {
    auto v = Currency::Parse(QString::fromUtf8(c.in), c.dec, c.thou);
    // Ends the test when nothing was parsed, because v is dereferenced on the next line.
    ASSERT_TRUE(v.has_value()) << c.in;
    EXPECT_EQ(v->ToString(), QString::fromLatin1(c.out)) << c.in;
  }
  // Texts without digits, a second point and trailing letters fail as a whole. 1,5 fails because
  // the point is the default decimal separator.
  for (const char *bad : {"", "-", "1.2.3", "12a", "922337203685477.5808", "1,5"})
    EXPECT_FALSE(Currency::Parse(QString::fromLatin1(bad)).has_value()) << bad;
}

// Raw values count ten-thousandths, so 15000 is 1.5. Arithmetic rounds halves to even, unlike
// Parse(), which rounds them away from zero: keep the two rules apart.
TEST(Currency, ArithmeticRoundsHalfToEven)
{
  EXPECT_EQ((Currency::FromRaw(15000) * Currency(2)).ToString(), QStringLiteral("3"));
  // 0.0001 * 0.5 = 0.00005 -> even neighbour 0
  EXPECT_EQ((Currency::FromRaw(1) * Currency::FromRaw(5000)).Raw(), 0);
  // 3 * 0.5 is 1.5 ten-thousandths and goes to 2, while 0.5 above goes to 0. Both are halves, and
  // both land on the even neighbour.
  EXPECT_EQ((Currency::FromRaw(3) * Currency::FromRaw(5000)).Raw(), 2);
  EXPECT_EQ((Currency(10) / Currency(3)).ToString(), QStringLiteral("3.3333"));
  EXPECT_EQ(Currency::FromDouble(0.00005L).Raw(), 0);
  // 12345.5 ten-thousandths lie between 12345 and 12346; the even one is taken.
  EXPECT_EQ(Currency::FromDouble(1.23455L).Raw(), 12346);
  EXPECT_THROW(Currency(1) / Currency(0), EDivByZero);
  // A sum beyond 64 bits raises an error and does not turn negative.
  EXPECT_THROW(Currency::FromRaw(INT64_MAX) + Currency::FromRaw(1), EOverflow);
  // Rounds -12.3456 to two places. The thousands separator has nothing to separate here; the next
  // line shows it, along with the zeros that fill up the places.
  EXPECT_EQ(Currency::FromRaw(-123456).ToString(2, u',', QChar(0xA0)), QStringLiteral("-12,35"));
  EXPECT_EQ(Currency(1234567).ToString(2, u',', u' '), QStringLiteral("1 234 567,00"));
}

TEST(DateTime, DayNumbersMatchTheStoredCounting)
{
  // Day 0 is 1899-12-30. Whole days are the integer part and the time is the fraction: .5 is noon,
  // .75 is 18:00.
  EXPECT_EQ(EncodeDate(1899, 12, 30).Value(), 0.0);
  EXPECT_EQ(EncodeDate(2024, 2, 27).Value(), 45349.0);
  const TDateTime noon(45349.5);
  EXPECT_EQ(noon.ToQDateTime(), QDateTime(QDate(2024, 2, 27), QTime(12, 0)));
  EXPECT_EQ(TDateTime::FromQDateTime(QDateTime(QDate(2024, 2, 27), QTime(18, 0))).Value(), 45349.75);
  // negative days: the fraction is the time of day
  const TDateTime before(-1.25);
  // -1.25 splits into day -1 and the fraction .25 without its sign, so it is 06:00 on the 29th.
  // Rounding down would give day -2 and 18:00.
  EXPECT_EQ(before.ToQDate(), QDate(1899, 12, 29));
  EXPECT_EQ(before.ToQTime(), QTime(6, 0));
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
}

TEST(SysUtils, HungarianTextForms)
{
  // The point after the day belongs to the date form. Reading accepts the date without it, as the
  // 18:00 case below shows.
  EXPECT_EQ(DateToStr(EncodeDate(2024, 2, 27)), QStringLiteral("2024.02.27."));
  EXPECT_EQ(DateTimeToStr(TDateTime(45349.75)), QStringLiteral("2024.02.27. 18:00:00"));
  EXPECT_EQ(FloatToStr(12.5), QStringLiteral("12,5"));
  EXPECT_EQ(FloatToStr(1e20), QStringLiteral("1E20"));
  // The binary sum is slightly more than 0.3; the text has few enough digits to hide that.
  EXPECT_EQ(FloatToStr(0.1 + 0.2), QStringLiteral("0,3"));
  long double f = 0;
  EXPECT_TRUE(TryStrToFloat(QStringLiteral("12,5"), f));
  EXPECT_EQ(f, 12.5L);
  // The point is not a decimal separator in these settings, and the text is refused as a whole.
  EXPECT_FALSE(TryStrToFloat(QStringLiteral("12.5"), f));
  int32_t i = 0;
  // A blank is accepted before the number but not after it, see "12 " below.
  EXPECT_TRUE(TryStrToInt(QStringLiteral(" -12"), i));
  EXPECT_EQ(i, -12);
  // A leading $ marks hexadecimal: 1 * 16 + 15 = 31.
  EXPECT_TRUE(TryStrToInt(QStringLiteral("$1F"), i));
  EXPECT_EQ(i, 31);
  // One more than the largest 32-bit integer.
  EXPECT_FALSE(TryStrToInt(QStringLiteral("2147483648"), i));
  EXPECT_FALSE(TryStrToInt(QStringLiteral("12 "), i));
  TDateTime d;
  ASSERT_TRUE(TryStrToDateTime(QStringLiteral("2024.02.27."), d));
  EXPECT_EQ(d.Value(), 45349.0);
  ASSERT_TRUE(TryStrToDateTime(QStringLiteral("2024.02.27 18:00"), d));
  EXPECT_EQ(d.Value(), 45349.75);
  EXPECT_FALSE(TryStrToDateTime(QStringLiteral("2024.02.30."), d));
  // nn stands for minutes, since mm is already the month.
  EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), TDateTime(45349.75)),
            QStringLiteral("2024-02-27 18:00:00"));
}

TEST(Variant, EmptyAndNullAreDistinct)
{
  Variant empty, null = Variant::Null();
  EXPECT_EQ(empty.Type(), varEmpty);
  EXPECT_EQ(null.Type(), varNull);
  EXPECT_TRUE(Variant::SameValue(null, Variant::Null()));
  EXPECT_FALSE(Variant::SameValue(null, empty));
  // Null differs from 0 and from Empty. Reading it as a number raises an error, while Empty reads
  // as 0; as text, Null gives an empty one.
  EXPECT_FALSE(Variant::Equal(null, Variant(0)));
  EXPECT_EQ(null.AsString(), QString());
  EXPECT_THROW(null.AsInt64(), EVariantTypeCastError);
  EXPECT_EQ(empty.AsInt64(), 0);
}

TEST(Variant, TypeCodesAndConversions)
{
  // The codes are spelled out as numbers, so that renumbering the constants would be noticed here.
  EXPECT_EQ(Variant(int16_t(1)).Type(), 2);
  EXPECT_EQ(Variant(1).Type(), 3);
  EXPECT_EQ(Variant(int64_t(1)).Type(), 20);
  EXPECT_EQ(Variant(uint64_t(1)).Type(), 21);
  EXPECT_EQ(Variant(QStringLiteral("x")).Type(), 0x102);
  // True converts to -1, not 1, so compare with 0 when testing such a number.
  EXPECT_EQ(Variant(true).AsInt64(), -1);
  EXPECT_EQ(Variant(true).AsString(), QStringLiteral("True"));
  EXPECT_EQ(Variant(Currency::FromRaw(125000)).AsString(), QStringLiteral("12,5"));
  EXPECT_EQ(Variant(QStringLiteral("12,5")).AsDouble(), 12.5);
  EXPECT_THROW(Variant(QStringLiteral("abc")).AsInteger(), EVariantTypeCastError);
  // 2^40 is a proper number that does not fit 32 bits, hence the overflow error; a text that is no
  // number gives the cast error above.
  EXPECT_THROW(Variant(int64_t(1) << 40).AsInteger(), EVariantOverflowError);
  EXPECT_EQ(Variant(TDateTime(45349.0)).AsString(), QStringLiteral("2024.02.27."));
  EXPECT_EQ(Variant::FromFMTBcd(QStringLiteral("1.5")).AsString(), QStringLiteral("1,5"));
  EXPECT_EQ(Variant::FromFMTBcd(QStringLiteral("12.3456")).AsCurrency().Raw(), 123456);
  EXPECT_EQ(Variant(2.5).AsInt64(), 2); // a half to even
  EXPECT_EQ(Variant(3.5).AsInt64(), 4);
  // The length is given because the data starts with a zero byte, where a C string would end.
  EXPECT_TRUE(Variant(QByteArray("\x00\x01", 2)).IsBytes());
}

// The text of text values and decimals, read where the value keeps it: a decimal's own
// text (its point, not the separator AsString prints), nothing for other types.
TEST(Variant, TextReadInPlace)
{
  // nullptr marks types that keep no text, "" a text that is empty.
  const std::pair<Variant, const char *> cases[] = {
    {Variant(QStringLiteral("Árvíztűrő")), "Árvíztűrő"},
    {Variant::FromString(QStringLiteral("ansi"), varString), "ansi"},
    {Variant::FromString(QStringLiteral("ole"), varOleStr), "ole"},
    {Variant::FromFMTBcd(QStringLiteral("-12.34567")), "-12.34567"},
    {Variant(QString()), ""},
    {Variant(42), nullptr},
    {Variant(Currency::FromRaw(15000)), nullptr},
    {Variant(QByteArray("abc")), nullptr},
    {Variant::Null(), nullptr},
    {Variant(), nullptr},
  };
  for (const auto &[v, text] : cases) {
    const QStringView view = v.TextView();
    EXPECT_EQ(view.toString(), QString::fromUtf8(text ? text : "")) << Variant::TypeName(v.Type()).toStdString();
    if (!text) {
      // toString() gives the same for a null and an empty view, so the types without text need
      // this second question.
      EXPECT_TRUE(view.isNull()) << Variant::TypeName(v.Type()).toStdString();
    }
  }
  // A text handed over keeps its buffer; one passed by reference shares it.
  QString s = QStringLiteral("Név %1").arg(1) + QStringLiteral("x");
  // constData() does not detach the string, so the address stays comparable with the ones the
  // variants return.
  const QChar *buffer = s.constData();
  const Variant shared(s);
  EXPECT_EQ(shared.TextView().data(), buffer);
  EXPECT_EQ(s, QStringLiteral("Név 1x"));
  // s has been given away from here on and is not read again. The same buffer now serves both
  // variants.
  const Variant taken(std::move(s));
  EXPECT_EQ(taken.TextView().data(), buffer);
  EXPECT_TRUE(taken.IdenticalTo(shared));
}

TEST(Variant, ComparisonFollowsTheRunTimeRules)
{
  EXPECT_TRUE(Variant::Equal(Variant(7), Variant(7.0)));
  // A text against a number is compared as a number; when it cannot be converted, Equal() raises
  // an error and does not answer false.
  EXPECT_TRUE(Variant::Equal(Variant(QStringLiteral("7")), Variant(7)));
  EXPECT_THROW(Variant::Equal(Variant(QStringLiteral("x")), Variant(7)), EVariantTypeCastError);
  EXPECT_FALSE(Variant::Equal(Variant(QStringLiteral("a")), Variant(QStringLiteral("A"))));
  // As doubles these two neighbours would be equal, so the comparison has to stay in integers.
  EXPECT_LT(Variant::Compare(Variant(int64_t(INT64_MAX - 1)), Variant(int64_t(INT64_MAX))), 0);
  const Variant arr = Variant::VarArrayOf({Variant(1), Variant(QStringLiteral("b"))});
  EXPECT_TRUE(arr.IsArray());
  EXPECT_EQ(arr.ArrayCount(), 2);
  EXPECT_EQ(arr[1].AsString(), QStringLiteral("b"));
}

TEST(Exceptions, CarryTheirSourceLocation)
{
  try {
    ZEF_RAISE(EZEFException, QStringLiteral("boom"));
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("boom"));
    // Caught as the base class, the object still gives the name of the class that was raised.
    EXPECT_STREQ(e.ClassName(), "EZEFException");
    EXPECT_NE(e.File(), nullptr);
    EXPECT_GT(e.Line(), 0);
  }
}
