// The expression language of templates, evaluated through a report object.
#include "reportfixtures.h"

#include "reports/reportexpression.h"
#include "reports/zefreport.h"

#include "zef/common/currency.h"

#include <gtest/gtest.h>

using namespace zef::report;
using zef::Currency;
using zef::Variant;

// The cases share one report object, so an expression can refer to the three variables set first.
// SetVariable takes expression source, not a finished value: IN_NEV holds a quoted literal whose
// doubled quote stands for one, and DUPLA_AR is evaluated when it is read, giving 1234.5 * 2 =
// 2469.
TEST(ReportExpression, EvaluatesToTheExpectedText)
{
  TzefReport r;
  r.SetVariable(QStringLiteral("IN_NEV"), QStringLiteral("'O''Brien'"));
  r.SetVariable(QStringLiteral("AR"), QStringLiteral("1234.5"));
  r.SetVariable(QStringLiteral("DUPLA_AR"), QStringLiteral("AR * 2"));
  const std::pair<const char *, const char *> cases[] = {
      {"0.1 + 0.2 = 0.3", "True"},            // fixed-point money, no binary drift
      {"1 + 2 * 3 - 4 / 2", "5"},             // division gives a real number
      {"(1 + 2) * 3", "9"},
      {"7 div 2 + 7 mod 2", "4"},
      {"-3 + 1", "-2"},
      {"2 * -3", "-6"},
      {"'a' + 1 + 2", "a12"},                 // a text joins what follows
      {"'ab' < 'b' and not (1 > 2)", "True"},
      {"IIF(1 = 1, 'igen', 1 / 0)", "igen"},  // the branch not taken is not evaluated
      {"IN_NEV", "O'Brien"},
      {"<IN_NEV> + '!'", "O'Brien!"},
      {"DUPLA_AR", "2469"},                   // a variable built on another
      {"Null + 5", "5"},                      // Null counts as 0 ...
      {"'x' + Null", "x"},                    // ... and as an empty text
      {"Copy('Számla', 2, 3) + UpperCase('é')", "zámÉ"},
      {"Length('árvíztűrő')", "9"},
      {"Format('%2.2n', 1234567.891)", "1\u00a0234\u00a0567,89"},
      {"Format('%.0f', 2.5) + '|' + Format('%d', 42) + '|' + Format('%2.2m', 1000)", "3|42|1\u00a0000,00"},
      {"Format('Összesen: %2.2n Ft', 1234.5)", "Összesen: 1\u00a0234,50 Ft"},  // the text around it stays
      {"Format('%2.2n Ft', 5) + '|' + Format('~%d', 7)", "5,00 Ft|~7"},
      {"FormatFloat('# ##0.00', -0.5)", "-0,50"},
  };
  // The source text goes through fromUtf8 on both sides because the cases hold accented letters
  // and no-break spaces. SCOPED_TRACE puts the failing expression into the message, since every
  // case fails on the same line.
  for (const auto &[expr, expected] : cases) {
    SCOPED_TRACE(expr);
    EXPECT_EQ(r.Calc(QString::fromUtf8(expr)).AsString(), QString::fromUtf8(expected));
  }
}

// The '%…n', '%…m' and '%…f' conversions write what FormatFloat writes with the matching
// picture: signs, a rounding to zero, thousands, no decimals, money and floating values.
TEST(ReportExpression, NumberConversionsWriteAsThePicture)
{
  TzefReport r;
  // The last four entries are expressions. 1.2345 * 3 and 0.0001 * 7 stay within fixed-point
  // money, while the two divisions give real numbers, so both kinds of value pass through each
  // conversion.
  const char *const values[] = {"0",          "0.5",        "-0.5",       "-0.004",  "0.005",      "999",
                                "1000",       "-1234.5",    "999999.995", "12.345678", "1234567.891", "-1000000",
                                "1.2345 * 3", "0.0001 * 7", "100 / 3",    "-2 / 3"};
  for (const char *value : values)
    for (int decimals : {0, 2, 3}) {
      // With 2 decimals this is ".00", which turns the picture into "#,##0.00" and matches
      // '%2.2n'. With 0 decimals it must be empty, because the picture then has no decimal point
      // at all.
      const QString zeros = decimals > 0 ? u'.' + QString(decimals, u'0') : QString();
      for (const auto &[conv, picture] : {std::pair{"n", "#,##0"}, std::pair{"m", "#,##0"}, std::pair{"f", "0"}}) {
        const QString format = QStringLiteral("Format('%2.") + QString::number(decimals) + QLatin1String(conv) +
                               QStringLiteral("', ") + QLatin1String(value) + u')';
        SCOPED_TRACE(format.toStdString());
        EXPECT_EQ(r.Calc(format).AsString(),
                  r.Calc(QStringLiteral("FormatFloat('%1%2', %3)").arg(QLatin1String(picture), zeros, QLatin1String(value)))
                      .AsString());
      }
    }
  // The loop only compares two ways of formatting with each other. This line pins one result to
  // fixed text, and the brackets show that no padding is added around the number.
  EXPECT_EQ(r.Calc(QStringLiteral("'[' + Format('%2.2n', -1234.5) + ']'")).AsString(), QString::fromUtf8("[-1\u00a0234,50]"));
}

TEST(ReportExpression, MoneyStaysExactThroughSums)
{
  TzefReport r;
  // The sum is 0.0003 + 999999999.9999 = 1000000000.0002, which needs a carry through every digit
  // and still keeps the fourth decimal.
  const Variant v = r.Calc(QStringLiteral("0.0001 * 3 + 999999999.9999"));
  // The type is checked before the value, so a result that had turned into a real number on the
  // way stops the test here.
  ASSERT_EQ(v.Type(), zef::varCurrency);
  EXPECT_EQ(v.AsCurrency(), *Currency::Parse(u"1000000000.0002"));
}

TEST(ReportExpression, FaultsAreReportedWithTheExpression)
{
  // A and B are each defined through the other, so evaluating either one comes back to itself.
  // Setting them raises nothing; the circle is found only when Calc reads one of them.
  TzefReport r;
  r.SetVariable(QStringLiteral("A"), QStringLiteral("B + 1"));
  r.SetVariable(QStringLiteral("B"), QStringLiteral("A + 1"));
  const std::pair<const char *, const char *> cases[] = {
      {"'nyitott", "Hibás kifejezés: 'nyitott (lezáratlan szöveg)"},
      {"(1 + 2", "Hibás kifejezés: (1 + 2 (hiányzó ))"},
      {"1 +", "Hibás kifejezés: 1 + (hiányzó érték)"},
      {"1 2", "Hibás kifejezés: 1 2 (váratlan jel: 2)"},
      {"5 / 0", "Osztás nullával"},
      {"5 mod 0", "Osztás nullával"},
      {"'x' * 2", "Nem szám: 'x'"},
      {"SUM(1)", "Hibás kifejezés: SUM(1) (SUM: az összesítendő sáv nevét is meg kell adni)"},
      {"A", "Körkörös változó: "},  // either of the two may be the one found
      {"NINCS", "Ismeretlen név: NINCS"},
      {"<Lista.\"NEV\">", "Ismeretlen adathalmaz: Lista"},
  };
  for (const auto &[expr, message] : cases) {
    SCOPED_TRACE(expr);
    // Calc has to leave by throwing, so the line after it is reached only when an expression was
    // wrongly accepted. Only the start of the message is compared, which leaves room for the name
    // of the variable found in the circle.
    try {
      r.Calc(QString::fromUtf8(expr));
      ADD_FAILURE() << "no error";
    } catch (const EReportError &e) {
      EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(message))) << e.Message().toStdString();
    }
  }
}

TEST(ReportExpression, AHostileNestingEndsInAnErrorNotACrash)
{
  // The two depths bracket the nesting limit: 100000 open brackets must end in EReportError, while
  // 200 must still evaluate to 1. A change to the limit has to stay between them.
  TzefReport r;
  const QString deep = QString(100000, u'(') + u'1' + QString(100000, u')');
  EXPECT_THROW(r.Calc(deep), EReportError);
  EXPECT_EQ(r.Calc(QString(200, u'(') + u'1' + QString(200, u')')).AsInt64(), 1);
}
