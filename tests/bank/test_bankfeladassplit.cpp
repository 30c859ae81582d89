// The split of partner payments over the open invoices their binding numbers name.
#include "bankpostingfakes.h"

#include "bank/rendezetlendictionary.h"

#include <gtest/gtest.h>

using namespace banktest;
using zef::Currency;

namespace {

const TUtalasRow *RowFor(const std::vector<TUtalasRow> &ARows, const QString &AKotesszam)
{
  for (const TUtalasRow &r : ARows)
    if (r.KOTESSZAM == AKotesszam)
      return &r;
  return nullptr;
}

} // namespace

TEST(BankSplit, PaymentSpreadsOverNamedInvoicesAndCarriesWhatIsLeft)
{
  TFakeEnv env;
  env.AddOpen(900, 1, "A1", "60000");
  env.AddOpen(900, 1, "A2", "80000");
  std::vector<TUtalasRow> rows{PartnerRow(1, 1, "100000", "A1, A2"), PartnerRow(2, 1, "50000", "A2")};
  SplitByOpenItems(rows, env);
  // Line 1 became two settlement rows; line 2 settled the 40 000 left of A2 and keeps the rest.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].SORSZAM, 2);
  EXPECT_EQ(rows[0].KOZLEMENY, QStringLiteral("Kiegyenlítés: Nem beazonosított"));
  EXPECT_EQ(rows[0].BANK_OSSZEG, M("10000"));
  EXPECT_TRUE(rows[0].KOTESSZAM.isEmpty());
  EXPECT_EQ(rows[1].SORSZAM, 1);
  EXPECT_EQ(rows[1].KOTESSZAM, QStringLiteral("A1"));
  EXPECT_EQ(rows[1].BANK_OSSZEG, M("60000"));
  EXPECT_EQ(rows[1].KOZLEMENY, QStringLiteral("Kiegyenlítés: A1"));
  EXPECT_EQ(rows[2].KOTESSZAM, QStringLiteral("A2"));
  EXPECT_EQ(rows[2].BANK_OSSZEG, M("40000"));
  EXPECT_EQ(*rows[2].KIEGY_OSSZEG, M("40000"));
  EXPECT_EQ(rows[3].SORSZAM, 2);
  EXPECT_EQ(rows[3].BANK_OSSZEG, M("40000"));
  EXPECT_EQ(env.Reads, 1) << "the partner's open items are read once per run";
}

TEST(BankSplit, LinesEndPositiveWithTheirDirectionInTheAccounts)
{
  struct Case
  {
    const char *Name;
    int Tipus;
    const char *Osszeg, *Kotesszam;
    const char *Expected;     // BANK_OSSZEG of the row that keeps the line's number
    const char *ExpectedKotes; // its binding number after the split
  } cases[] = {
      {"supplier payment settling an invoice", 2, "-50000", "S1", "50000", "S1"},
      {"supplier payment without binding number", 2, "-50000", "", "50000", ""},
      {"customer refund without binding number", 1, "-700", "", "700", ""},
      {"quoted binding number", 1, "1000", "\"A\"\"7\"", "1000", "A\"7"},
      {"all numbers unknown: the first is kept", 1, "1000", "X1;X2", "1000", "X1"},
      {"only separators", 1, "1000", " ,;: ", "1000", ""},
  };
  for (const Case &c : cases) {
    TFakeEnv env;
    env.AddOpen(900, 2, "S1", "50000");
    env.AddOpen(900, 1, "A\"7", "5000");
    std::vector<TUtalasRow> rows{PartnerRow(1, c.Tipus, c.Osszeg, QString::fromUtf8(c.Kotesszam))};
    const QString debit = rows[0].T_FKVSZ, credit = rows[0].K_FKVSZ;
    SplitByOpenItems(rows, env);
    ASSERT_EQ(rows.size(), 1u) << c.Name;
    EXPECT_EQ(rows[0].BANK_OSSZEG, M(c.Expected)) << c.Name;
    EXPECT_EQ(rows[0].KOTESSZAM, QString::fromUtf8(c.ExpectedKotes)) << c.Name;
    EXPECT_EQ(rows[0].T_FKVSZ, debit) << c.Name;
    EXPECT_EQ(rows[0].K_FKVSZ, credit) << c.Name;
  }
}

TEST(BankSplit, KindThreeLinesAreNeverSplit)
{
  TFakeEnv env;
  env.AddOpen(900, 1, "A1", "100");
  TUtalasRow r = PartnerRow(1, 3, "-250", "A1");
  r.PARTNER_ID.reset();
  std::vector<TUtalasRow> rows{r};
  SplitByOpenItems(rows, env);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].BANK_OSSZEG, M("250"));
  EXPECT_EQ(env.Reads, 0);
}

// Mended: an invoice settled by an earlier line of the run stays settled when a later
// line names it beside a number that is not in the dictionary.
TEST(BankSplit, ALaterLineNeverSettlesAnInvoiceTwice)
{
  TFakeEnv env;
  env.AddOpen(900, 1, "A1", "60000");
  std::vector<TUtalasRow> rows{PartnerRow(1, 1, "60000", "A1"), PartnerRow(2, 1, "60000", "X9 A1")};
  SplitByOpenItems(rows, env);
  Currency settledA1;
  for (const TUtalasRow &r : rows)
    if (r.KOTESSZAM == QLatin1String("A1") && r.KOZLEMENY.startsWith(QStringLiteral("Kiegyenlítés: A1")))
      settledA1 += r.BANK_OSSZEG;
  EXPECT_EQ(settledA1, M("60000"));
  const TUtalasRow *second = nullptr;
  for (const TUtalasRow &r : rows)
    if (r.SORSZAM == 2)
      second = &r;
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->BANK_OSSZEG, M("60000"));
  EXPECT_EQ(second->KOTESSZAM, QStringLiteral("X9"));
}

TEST(BankSplit, ForeignCurrencyInvoiceIsSettledAtTheRateOfTheValueDate)
{
  TFakeEnv env;
  env.Rates[2] = 400;
  env.AddOpen(900, 1, "E1", "100", 2); // 100 EUR open = 40 000 HUF
  std::vector<TUtalasRow> rows{PartnerRow(1, 1, "50000", "E1")};
  SplitByOpenItems(rows, env);
  ASSERT_EQ(rows.size(), 2u);
  const TUtalasRow *s = RowFor(rows, QStringLiteral("E1"));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->BANK_OSSZEG, M("40000"));
  EXPECT_EQ(*s->KIEGY_OSSZEG, M("100"));
  EXPECT_EQ(s->KIEGY_DEVIZANEM, QStringLiteral("EUR"));
  EXPECT_EQ(rows[0].BANK_OSSZEG, M("10000"));
  EXPECT_EQ(rows[0].KIEGY_DEVIZANEM, QStringLiteral("HUF"));
}

TEST(BankSplit, SettlementIsRoundedToEachCurrencysDecimals)
{
  TFakeEnv env;
  // 33.33 EUR at 392.5 is 13 082.0025 HUF: 13 082 in forint; the 10 000 paid is 25.48 EUR.
  Currency a = M("10000"), d = M("33.33"), s;
  SplitAmountToTartozas(env, a, 1, 1.0L, d, s, 392.5L, 2);
  EXPECT_EQ(a, Currency());
  EXPECT_EQ(s, M("10000"));
  EXPECT_EQ(d, M("25.48"));
  Currency a2 = M("20000"), d2 = M("33.33"), s2;
  SplitAmountToTartozas(env, a2, 1, 1.0L, d2, s2, 392.5L, 2);
  EXPECT_EQ(s2, M("13082"));
  EXPECT_EQ(a2, M("6918"));
  EXPECT_EQ(d2, M("33.33"));
}

TEST(BankSplit, BindingNumberParts)
{
  EXPECT_EQ(KotesszamParts(QStringLiteral("A1, A2;A3:A4  A5")),
            (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("A4"),
                         QStringLiteral("A5")}));
  EXPECT_EQ(KotesszamParts(QStringLiteral("\"SZ\"\"1\",\"B2\"")), (QStringList{QStringLiteral("SZ\"1"), QStringLiteral("B2")}));
  EXPECT_TRUE(KotesszamParts(QStringLiteral(" ;,: ")).isEmpty());
}

TEST(BankSplit, DictionaryKeepsTheCurrencyOfAKnownInvoice)
{
  TFakeEnv env;
  TRendezetlenDictionaty dict(env);
  dict.AddTartozas(1, 1, QStringLiteral("A"), M("10"), 2, QStringLiteral("EUR"));
  dict.AddTartozas(1, 1, QStringLiteral("A"), M("4"), 1, QStringLiteral("HUF"));
  TRendezetlenRecord r;
  ASSERT_TRUE(dict.GetTartozas(1, 1, QStringLiteral("A"), r));
  EXPECT_EQ(r.Tartozas, M("4"));
  EXPECT_EQ(r.PenznemID, 2);
  dict.AddTartozas(1, 1, QStringLiteral("A"), Currency(), 1, QString());
  EXPECT_FALSE(dict.GetTartozas(1, 1, QStringLiteral("A"), r)) << "a settled invoice is no longer open";
  EXPECT_EQ(TRendezetlenDictionaty::GetRendezetlenKey(12, 2, QStringLiteral("SZ-1")), QStringLiteral("12|2|SZ-1"));
}

// A foreign-currency line without a statement rate (the fixed-width export gives none):
// in the invoice's own currency it settles that currency one for one; in another currency
// it takes the day's rate; without a recorded rate the row is refused.
TEST(BankSplit, LineWithoutStatementRate)
{
  struct Case
  {
    const char *Name;
    const char *Devizanem;        // of the line
    int InvoicePenznem;           // 1 HUF, 2 EUR
    const char *Open, *Paid;      // open on the invoice, the line's amount
    bool EurRate;                 // whether EUR has a rate (400) that day
    const char *Settled;          // settled on the invoice in its currency; nullptr: refused
  } cases[] = {
      {"EUR line, EUR invoice", "EUR", 2, "1000", "1000", true, "1000"},
      {"EUR line, EUR invoice, partly", "EUR", 2, "1000", "400", true, "400"},
      // 500 EUR at 400 is 200 000 HUF of the 400 000 open.
      {"EUR line, HUF invoice at the day's rate", "EUR", 1, "400000", "500", true, "200000"},
      {"EUR line, HUF invoice, no rate", "EUR", 1, "400000", "500", false, nullptr},
      {"HUF line, EUR invoice, no rate", "HUF", 2, "100", "40000", false, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    TFakeEnv env;
    if (c.EurRate)
      env.Rates[2] = 400;
    env.AddOpen(900, 1, "I1", c.Open, c.InvoicePenznem);
    TUtalasRow line = PartnerRow(1, 1, c.Paid, "I1");
    line.BANK_DEVIZANEM = line.KIEGY_DEVIZANEM = QString::fromLatin1(c.Devizanem);
    std::vector<TUtalasRow> rows{line};
    if (!c.Settled) {
      try {
        SplitByOpenItems(rows, env);
        ADD_FAILURE() << "split";
      } catch (const zef::Exception &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Nincs rögzítve árfolyam"))) << e.Message().toStdString();
      }
      continue;
    }
    SplitByOpenItems(rows, env);
    const TUtalasRow *s = RowFor(rows, QStringLiteral("I1"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(*s->KIEGY_OSSZEG, M(c.Settled));
    EXPECT_EQ(s->KIEGY_DEVIZANEM, env.Devizanem(c.InvoicePenznem));
    EXPECT_EQ(rows.size(), 1u) << "the whole line went to the invoice";
    EXPECT_EQ(s->BANK_OSSZEG, M(c.Paid));
  }
}
