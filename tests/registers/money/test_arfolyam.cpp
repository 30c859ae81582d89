/*
 * Checks how exchange rates are parsed, rounded, downloaded, stored and found again. The MNBRates
 * tests feed text straight to the rate type and the answer parser, while the fixture tests add a
 * database and a test server that stands in for the rate service. A download works out the missing
 * date ranges from ARFOLYAMOK, requests them, parses the answer into records, inserts those for
 * the firm and reports through a message, so the tests compare both the message and the rows. The
 * rate cache and the picker settings live outside the data module, so their state has to be set up
 * before the module uses it.
 */
#include "registers/arfolyamtestserver.h"
#include "registers/registerstestdb.h"

#include "registers/money/dm_arfolyam.h"
#include "registers/money/mnbarfolyamservice.h"

#include "shell/arfolyamcache.h"
#include "shell/arfolyampickersettings.h"

#include "zef/common/zefexception.h"

using zef::Currency;
using zef::TDateTime;
using zef::Variant;

// A tie at the last kept decimal goes to the even digit, and the test for zero comes after the
// rounding, so the same value can be accepted at six decimals and refused at four.
TEST(MNBRates, ValueDividedByUnitKeepsSixDecimalsOrRoundsHalfToEven)
{
  struct Case
  {
    const char *Value;
    const char *Unit;
    const char *Rate6; // nullptr: refused
    const char *Rate4; // the background refresh's four decimals
  };
  // Worked ties: 1,23465 / 100 = 0.0123465 lies halfway between 0.012346 and 0.012347 and takes
  // the even 0.012346. At four decimals 3,00005 falls to 3 but 3,00015 rises to 3.0002. 0,00005 at
  // four decimals rounds to 0 and is refused, as 0,0000005 is at six. A second separator, an
  // exponent, and a unit that is zero, negative or not a number are refused too, while spaces
  // round the value are accepted.
  const Case cases[] = {
      {"2,5432", "100", "0.025432", "0.0254"},  {"1,23456", "100", "0.012346", "0.0123"},
      {"1,23465", "100", "0.012346", "0.0123"}, {"389,12", "1", "389.12", "389.12"},
      {"0,75", "1", "0.75", "0.75"},            {"3,00005", "1", "3.00005", "3"},
      {"3,00015", "1", "3.00015", "3.0002"},    {" 401,5 ", "1", "401.5", "401.5"},
      {"1.5", "1", "1.5", "1.5"},               {"0,00005", "1", "0.00005", nullptr},
      {"0,0000005", "1", nullptr, nullptr},     {"0", "1", nullptr, nullptr},
      {"-5,1", "1", nullptr, nullptr},          {"abc", "1", nullptr, nullptr},
      {"", "1", nullptr, nullptr},              {"1,2", "0", nullptr, nullptr},
      {"1,2", "-1", nullptr, nullptr},          {"1,2", "x", nullptr, nullptr},
      {"1,2,3", "1", nullptr, nullptr},         {"1e3", "1", nullptr, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.Value) + " / " + c.Unit);
    // Runs both precisions on the same input, so a row fails if rounding to four decimals changes
    // what six decimals would give or the other way round.
    for (const auto &[decimals, expected] : {std::pair{6, c.Rate6}, std::pair{4, c.Rate4}}) {
      const std::optional<TRate> r =
          TMNBArfolyamService::RateOf(QString::fromUtf8(c.Value), QString::fromLatin1(c.Unit), decimals);
      // A null expectation means an empty optional; the continue keeps the null pointer away from
      // fromLatin1 below.
      if (!expected) {
        EXPECT_FALSE(r.has_value()) << decimals;
        continue;
      }
      ASSERT_TRUE(r.has_value()) << decimals;
      EXPECT_EQ(r->ToString(), QString::fromLatin1(expected)) << decimals;
    }
  }
}

// Two rounding rules meet here: Parse and RoundedHalfEven send ties to the even digit, ToCurrency
// sends them away from zero. Swapping one for the other changes stored amounts by 0.0001.
TEST(MNBRates, RateValueTextRoundingAndConversions)
{
  EXPECT_EQ(TRate::Parse(u"0,025432")->ToString(), QStringLiteral("0.025432"));
  EXPECT_EQ(TRate::Parse(u"-12.5")->ToString(), QStringLiteral("-12.5"));
  EXPECT_EQ(TRate::Parse(u"0.0123465")->ToString(), QStringLiteral("0.012346")); // half to even
  // The neighbour of the line above: 0.0123465 goes down to the even 6 and 0.0123455 goes up to
  // it, so both end at 0.012346. Plain half-up or truncation would fail one of the two.
  EXPECT_EQ(TRate::Parse(u"0.0123455")->ToString(), QStringLiteral("0.012346"));
  EXPECT_FALSE(TRate::Parse(u"1,2,3").has_value());
  EXPECT_FALSE(TRate::Parse(u"").has_value());
  EXPECT_EQ(TRate::Parse(u"0.025432")->RoundedHalfEven(4).ToString(), QStringLiteral("0.0254"));
  EXPECT_EQ(TRate::Parse(u"0.00125")->RoundedHalfEven(4).ToString(), QStringLiteral("0.0012"));
  EXPECT_EQ(TRate::Parse(u"0.00135")->RoundedHalfEven(4).ToString(), QStringLiteral("0.0014"));
  // The same 0.00125 that RoundedHalfEven(4) turns into 0.0012 becomes 0.0013 here, and the
  // negative value mirrors it as -0.0013.
  EXPECT_EQ(TRate::Parse(u"0.00125")->ToCurrency().ToString(), QStringLiteral("0.0013"));
  EXPECT_EQ(TRate::Parse(u"-0.00125")->ToCurrency().ToString(), QStringLiteral("-0.0013"));
  // A raw Currency counts ten-thousandths: 3805000 is 380.5, and the raw 25 further down is
  // 0.0025.
  EXPECT_EQ(TRate::FromCurrency(Currency::FromRaw(3805000)).ToString(), QStringLiteral("380.5"));
  // What the database gives back: an exact decimal keeps all six decimals.
  EXPECT_EQ(TRate::FromVariant(Variant::FromFMTBcd(QStringLiteral("0.025432"))).ToString(), QStringLiteral("0.025432"));
  EXPECT_EQ(TRate::FromVariant(TRate::Parse(u"0.012346")->ToVariant()).ToString(), QStringLiteral("0.012346"));
  EXPECT_EQ(TRate::FromVariant(Variant(Currency::FromRaw(25))).ToString(), QStringLiteral("0.0025"));
  // A database null becomes the default rate instead of raising, so a caller that must tell a
  // missing rate apart has to test the Variant first.
  EXPECT_EQ(TRate::FromVariant(Variant::Null()), TRate());
}

TEST(MNBRates, AnswerReadingSkipsOtherElementsAndRefusesTheWholeAnswerForOneBadRate)
{
  const QDate d1(2024, 1, 2), d2(2024, 1, 3);
  // The unknown elements sit in both places where they could upset the reader: Note between two
  // rates of a day, Info between two days. The JPY rate after Note and the EUR rate after Info
  // must still be found, with the right date.
  const QString xml = registerstest::Rates(
      registerstest::Day(d1, registerstest::Rate("EUR", 1, "382,5") + QStringLiteral("<Note>x</Note>") +
                                 registerstest::Rate("JPY", 100, "2,5432")) +
      QStringLiteral("<Info/>") + registerstest::Day(d2, registerstest::Rate("EUR", 1, "383")));
  const std::vector<TArfolyamRecord> r = TMNBArfolyamService::ParseExchangeRates(xml);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].Datum, TDateTime::FromQDate(d1));
  EXPECT_EQ(r[0].Devizanem, QStringLiteral("EUR"));
  EXPECT_EQ(r[0].Arfolyam.ToString(), QStringLiteral("382.5"));
  EXPECT_EQ(r[1].Arfolyam.ToString(), QStringLiteral("0.025432"));
  // Without the second argument the parser keeps six decimals; with 4 the same 2,5432 per 100 JPY
  // gives 0.0254 instead of 0.025432.
  EXPECT_EQ(TMNBArfolyamService::ParseExchangeRates(xml, 4)[1].Arfolyam.ToString(), QStringLiteral("0.0254"));
  EXPECT_EQ(r[2].Datum, TDateTime::FromQDate(d2));

  // Empty text and a well-formed document with another root both give an empty list and no
  // exception, unlike a broken document or an unreadable date, which throw below.
  EXPECT_TRUE(TMNBArfolyamService::ParseExchangeRates(QString()).empty());
  EXPECT_TRUE(TMNBArfolyamService::ParseExchangeRates(QStringLiteral("<Other><Day date=\"2024-01-02\">"
                                                                     "<Rate unit=\"1\" curr=\"EUR\">1</Rate></Day></Other>"))
                  .empty());
  // The valid EUR rate comes first on purpose: the zero USD rate after it must still throw, so the
  // caller gets no partial list. The message has to name the currency at fault.
  const QString bad = registerstest::Rates(registerstest::Day(
      d1, registerstest::Rate("EUR", 1, "382,5") + registerstest::Rate("USD", 1, "0")));
  try {
    TMNBArfolyamService::ParseExchangeRates(bad);
    FAIL() << "a zero rate was accepted";
  } catch (const EORVENAException &e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("USD"))) << e.Message().toStdString();
  }
  EXPECT_THROW(TMNBArfolyamService::ParseExchangeRates(QStringLiteral("<MNBExchangeRates><Day date=\"tegnap\"/>"
                                                                      "</MNBExchangeRates>")),
               EORVENAException);
  // Cut off in the middle of a tag, so the XML reader itself reports the error.
  EXPECT_THROW(TMNBArfolyamService::ParseExchangeRates(QStringLiteral("<MNBExchange")), EORVENAException);
}

namespace {

// Gives the download tests a database with the EUR (id 2) and JPY (id 3) currencies, an empty rate
// cache, and helpers that write and read ARFOLYAMOK directly, without going through the code under
// test.
class ArfolyamDownloadTest : public registerstest::RegistersDbTest
{
protected:
  // Read once per test object, so the seeded dates and the expected ones count from the same day.
  QDate Today = QDate::currentDate();

  void SetUp() override
  {
    RegistersDbTest::SetUp();
    AddCurrencies();
    // The cache is not owned by the fixture. Entries left by an earlier test would answer lookups
    // here, so it is emptied before and after the test.
    GetArfolyamCache().Clear();
  }
  void TearDown() override
  {
    GetArfolyamCache().Clear();
    RegistersDbTest::TearDown();
  }
  // Stores a rate for the firm with DEVKER_ID 0. The text passes through Currency, so it must be
  // parsable and can carry four decimals at most; six-decimal rates have to come in through the
  // download or InsertArfolyamok.
  void AddRate(int APenznem, const QDate &ADate, const char *ARate)
  {
    Controller->ExecSQL(QStringLiteral("insert into ARFOLYAMOK (CEG_ID, PENZNEM_ID, DATUM, DEVKER_ID, ARFOLYAM) "
                                       "values (:C, :P, :D, 0, :A)"),
                        {QStringLiteral("C"), QStringLiteral("P"), QStringLiteral("D"), QStringLiteral("A")},
                        {Variant(FirmID), Variant(APenznem), Variant(TDateTime::FromQDate(ADate)),
                         Variant(*Currency::Parse(QString::fromLatin1(ARate)))});
  }
  int Rows() { return Value("select count(*) from ARFOLYAMOK").AsInteger(); }
  // Reads through TRate and not Currency, because four decimals would hide a loss of the fifth and
  // sixth. Gives an empty string when the firm has no such row, which then fails the comparison
  // with a readable text.
  QString RateOn(const char *ACode, const QDate &ADate)
  {
    const Variant v = Controller->ExecSQLResult(
        QStringLiteral("select a.ARFOLYAM from ARFOLYAMOK a join PENZNEMEK p on p.PENZNEM_ID = a.PENZNEM_ID "
                       "where p.DEVIZANEM = :C and a.DATUM = :D and a.CEG_ID = :F"),
        {QStringLiteral("ARFOLYAM")}, {QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("F")},
        {Variant(QString::fromLatin1(ACode)), Variant(TDateTime::FromQDate(ADate)), Variant(FirmID)});
    return v.IsNull() || v.IsEmpty() ? QString() : TRate::FromVariant(v).ToString();
  }
  // Builds a new data module for each run, as a user opening it again would, and returns the text
  // that MNB_Arfolyamok writes into its out parameter.
  QString Download()
  {
    Tdm_ARFOLYAM dm(Controller.get(), nullptr);
    QString message;
    dm.MNB_Arfolyamok(message);
    return message;
  }
};

// The opening of a failure message; the reason follows after the line break, so tests compare it
// with startsWith.
const QString kFailed = QStringLiteral("Nem sikerült az árfolyam frissítés!\n");

} // namespace

// Currencies that share a last rate day share a range, and those without a rate form a range of
// their own with HAS_RATE false. A currency already rated today gives no range.
TEST_F(ArfolyamDownloadTest, MissingRangesPerLastRateDay)
{
  // Nothing yet: one range from 15 December of the year before, every currency but HUF.
  std::vector<TOldDevRecord> r = Tdm_ARFOLYAM::MissingRanges(FirmID, Year);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_FALSE(r[0].HAS_RATE);
  EXPECT_EQ(r[0].BEGIN_DATE, QDate(Year - 1, 12, 15));
  EXPECT_EQ(r[0].END_DATE, Today);
  // The order of the codes in the list is not part of the contract, so they are sorted before the
  // comparison.
  QStringList codes = r[0].DEV_LIST.split(u',');
  codes.sort();
  EXPECT_EQ(codes, QStringList({QStringLiteral("EUR"), QStringLiteral("JPY")}));

  // EUR last rated three days ago (a rate dated in the future does not count), JPY
  // today, CHF never: EUR from the day after its last rate, CHF from the default.
  Exec("insert into PENZNEMEK (PENZNEM_ID, DEVIZANEM, PENZEGYSEG_NEVE, VALTOEGYSEG) values (4, 'CHF', 'frank', 2)");
  AddRate(2, Today.addDays(-5), "380");
  AddRate(2, Today.addDays(-3), "381");
  AddRate(2, Today.addDays(4), "390");
  AddRate(3, Today, "2.5");
  r = Tdm_ARFOLYAM::MissingRanges(FirmID, Year);
  ASSERT_EQ(r.size(), 2u);
  // The order of the ranges is not fixed either, so HAS_RATE tells which one is which.
  const TOldDevRecord &none = r[0].HAS_RATE ? r[1] : r[0];
  const TOldDevRecord &eur = r[0].HAS_RATE ? r[0] : r[1];
  EXPECT_EQ(none.DEV_LIST, QStringLiteral("CHF"));
  EXPECT_EQ(eur.DEV_LIST, QStringLiteral("EUR"));
  // The last rate that counts is from Today - 3, so the range begins at Today - 2. Taking the
  // older row would give Today - 4, and taking the future one would leave no EUR range.
  EXPECT_EQ(eur.BEGIN_DATE, Today.addDays(-2));
  // Another firm's rates are not this firm's.
  EXPECT_EQ(Tdm_ARFOLYAM::MissingRanges(FirmID + 1, Year).size(), 1u);
}

// Follows a whole run: the request sent, the rates stored and the message given, then a second run
// that has nothing to ask for.
TEST_F(ArfolyamDownloadTest, DownloadStoresTheAnswersRatesBelowOneIncluded)
{
  registerstest::MNBServer mnb;
  const QDate d1 = Today.addDays(-2), d2 = Today.addDays(-1);
  mnb.Answer(registerstest::RatesAnswer(registerstest::Rates(
      registerstest::Day(d1, registerstest::Rate("EUR", 1, "382,45") + registerstest::Rate("JPY", 100, "2,5432") +
                                 registerstest::Rate("XXX", 1, "12")) +
      registerstest::Day(d2, registerstest::Rate("EUR", 1, "383,1")))));
  EXPECT_EQ(Download(), QStringLiteral("Az árfolyam frissítés befejeződött"));
  EXPECT_EQ(Rows(), 3); // the unknown code inserts nothing
  EXPECT_EQ(RateOn("EUR", d1), QStringLiteral("382.45"));
  EXPECT_EQ(RateOn("JPY", d1), QStringLiteral("0.025432")); // over its unit, unrounded
  EXPECT_EQ(RateOn("EUR", d2), QStringLiteral("383.1"));
  // The request: a SOAP envelope from the day after 15 December of the year before.
  ASSERT_EQ(mnb.Server.Bodies().size(), 1);
  const QByteArray body = mnb.Server.Bodies().front();
  EXPECT_TRUE(body.contains("<startDate>" + QDate(Year - 1, 12, 16).toString(Qt::ISODate).toLatin1() + "</startDate>"))
      << body.constData();
  EXPECT_TRUE(body.contains("<endDate>" + Today.toString(Qt::ISODate).toLatin1() + "</endDate>"));
  // Both orders are accepted, since the query that collects the codes need not sort them.
  EXPECT_TRUE(body.contains("<currencyNames>EUR,JPY</currencyNames>") ||
              body.contains("<currencyNames>JPY,EUR</currencyNames>"));
  EXPECT_TRUE(mnb.Server.Requests().front().startsWith("POST /arfolyamok.asmx"));

  // Up to date now? JPY's last rate is two days old, so there is still a range; with a
  // rate of today for both there is none and nothing is asked.
  AddRate(2, Today, "384");
  AddRate(3, Today, "2.6");
  EXPECT_EQ(Download(), QStringLiteral("Az árfolyamok adatok naprakészek, ezért frissítése nem szükséges!"));
  // Still the one request of the first run: the up-to-date answer is given without contacting the
  // server.
  EXPECT_EQ(mnb.Server.Requests().size(), 1);
}

// Inserts are grouped a hundred rates to a statement, so 100 rates take one statement, 101 take
// two and an empty list takes none.
TEST_F(ArfolyamDownloadTest, RatesGoInOneStatementPerHundredAndKeepSixDecimals)
{
  struct Case
  {
    int Count;
    int Statements;
  };
  for (const Case &c : {Case{100, 1}, Case{101, 2}, Case{1, 1}, Case{0, 0}}) {
    SCOPED_TRACE(c.Count);
    Exec("delete from ARFOLYAMOK");
    std::vector<TArfolyamRecord> rates;
    // Going back one day per step keeps the currency and date pairs unique, so no row is dropped
    // as a duplicate. Raw rates count millionths: i = 0 is JPY today at 25432, that is 0.025432.
    for (int i = 0; i < c.Count; ++i)
      rates.push_back(TArfolyamRecord::Create(TDateTime::FromQDate(Today.addDays(-i)), i % 2 ? "EUR" : "JPY",
                                              TRate::FromRaw(25432 + i)));
    std::unique_ptr<zef::TzefTransaction> tr =
        Controller->CreateTransaction(QStringLiteral("TR_TEST"), zef::TzefTransactionKind::tkWrite);
    Controller->StartTransaction(tr.get());
    // The counter keeps running from one case to the next, so the difference is compared and not
    // the value itself.
    const int before = Tdm_ARFOLYAM::InsertBatchCount();
    EXPECT_EQ(Tdm_ARFOLYAM::InsertArfolyamok(rates, FirmID, tr.get()), c.Count);
    EXPECT_EQ(Tdm_ARFOLYAM::InsertBatchCount() - before, c.Statements);
    // The same rates again: every pair is there already, nothing goes in.
    EXPECT_EQ(Tdm_ARFOLYAM::InsertArfolyamok(rates, FirmID, tr.get()), 0);
    Controller->CommitTransaction(tr.get(), false);
    EXPECT_EQ(Rows(), c.Count);
    if (c.Count > 0) {
      EXPECT_EQ(RateOn("JPY", Today), QStringLiteral("0.025432"));
    }
  }
}

// A day that is already recorded is skipped row by row: its old rate stays and the other rates of
// the answer still go in.
TEST_F(ArfolyamDownloadTest, DaysTheFirmHasAlreadyAreSkippedNotAbortingTheRun)
{
  // EUR has a rate recorded by hand on d1; JPY has none, so the answer carries d1 again.
  registerstest::MNBServer mnb;
  const QDate d1 = Today.addDays(-3), d2 = Today.addDays(-2);
  AddRate(2, d1, "400");
  AddRate(2, Today.addDays(-10), "399");
  mnb.Answer(registerstest::RatesAnswer(registerstest::Rates(
      registerstest::Day(d1, registerstest::Rate("EUR", 1, "382") + registerstest::Rate("JPY", 100, "2,6")) +
      registerstest::Day(d2, registerstest::Rate("EUR", 1, "383") + registerstest::Rate("JPY", 100, "2,7")))));
  EXPECT_EQ(Download(), QStringLiteral("Az árfolyam frissítés befejeződött"));
  EXPECT_EQ(RateOn("EUR", d1), QStringLiteral("400")); // kept as recorded
  EXPECT_EQ(RateOn("EUR", d2), QStringLiteral("383"));
  EXPECT_EQ(RateOn("JPY", d1), QStringLiteral("0.026"));
  EXPECT_EQ(RateOn("JPY", d2), QStringLiteral("0.027"));
  // Two EUR rows added by hand, one new EUR row for d2 and two JPY rows; the EUR rate of d1 adds
  // none.
  EXPECT_EQ(Rows(), 5);
}

// The cache remembers misses as well as rates. A miss kept after a download would hide the rate
// that has just been stored.
TEST_F(ArfolyamDownloadTest, StoredRatesAreFoundByLookupsThatMissedBefore)
{
  registerstest::MNBServer mnb;
  const QDate d1 = Today.addDays(-1);
  // A null value records that there was no rate for that currency and day.
  GetArfolyamCache().Add(2, 0, Variant::Null(), TDateTime::FromQDate(d1)); // a document asked before
  GetArfolyamCache().Add(3, 0, Variant(Currency(2)), TDateTime::FromQDate(d1));
  mnb.Answer(registerstest::RatesAnswer(registerstest::Rates(registerstest::Day(d1, registerstest::Rate("EUR", 1, "382")))));
  EXPECT_EQ(Download(), QStringLiteral("Az árfolyam frissítés befejeződött"));
  Variant cached;
  EXPECT_FALSE(GetArfolyamCache().Get(2, 0, TDateTime::FromQDate(d1), cached)); // the miss is forgotten
  EXPECT_TRUE(GetArfolyamCache().Get(3, 0, TDateTime::FromQDate(d1), cached));  // a found rate stays
  EXPECT_EQ(cached.AsCurrency(), Currency(2));
}

// A run either stores its answer or stores nothing. Whether the fault lies in the transport, the
// XML or a single rate, the message begins with the failure text and the table stays empty.
TEST_F(ArfolyamDownloadTest, FailedRunsStoreNothingAndSaySo)
{
  const QDate d1 = Today.addDays(-1);
  const QByteArray good = registerstest::RatesAnswer(
      registerstest::Rates(registerstest::Day(d1, registerstest::Rate("EUR", 1, "382"))));
  struct Case
  {
    const char *Name;
    QByteArray Body;
    int Status;
    int DelayMs;
    QString Contains;
  };
  // The bad rate case pairs a valid EUR rate with a negative JPY one, to show that the good half
  // is not stored. The slow case has a valid body too, so it can fail through its delay alone; it
  // expects no particular reason, just the failure text.
  const Case cases[] = {
      {"fault", registerstest::FaultAnswer("Hibás dátum"), 500, 0, QStringLiteral("Hibás dátum")},
      {"garbage", "<html>nem XML", 200, 0, QStringLiteral("XML")},
      {"not found", "missing", 404, 0, QStringLiteral("404")},
      {"bad rate",
       registerstest::RatesAnswer(registerstest::Rates(
           registerstest::Day(d1, registerstest::Rate("EUR", 1, "382") + registerstest::Rate("JPY", 100, "-1")))),
       200, 0, QStringLiteral("JPY")},
      {"slow", good, 200, 2500, QString()},
  };
  for (const Case &c : cases) {
    // A new server for each case, so an answer left over from the case before cannot be served.
    registerstest::MNBServer mnb(1);
    mnb.Answer(c.Body, c.Status, c.DelayMs);
    const QString message = Download();
    EXPECT_TRUE(message.startsWith(kFailed)) << c.Name << ": " << message.toStdString();
    EXPECT_TRUE(message.contains(c.Contains)) << c.Name << ": " << message.toStdString();
    EXPECT_EQ(Rows(), 0) << c.Name;
  }
  // An empty day is no failure: nothing to store.
  registerstest::MNBServer mnb;
  mnb.Answer(registerstest::RatesAnswer(registerstest::Rates(registerstest::Day(d1, QString()))));
  EXPECT_EQ(Download(), QStringLiteral("Az árfolyam frissítés befejeződött"));
  EXPECT_EQ(Rows(), 0);
}

// Rates typed in by hand obey the same limit as downloaded ones: zero and negative values are
// refused on Post, while a rate below one is kept.
TEST_F(ArfolyamDownloadTest, RegisterRefusesRatesOfZeroOrLessAndKeepsRatesBelowOne)
{
  Tdm_ARFOLYAM dm(Controller.get(), nullptr);
  dm.Open();
  zef::TzefFiredacQuery &q = *dm.uds_ARFOLYAM();
  // Sets no firm on purpose: the last check of the test expects the module to have filled in
  // CEG_ID.
  auto post = [&](const char *ARate) {
    q.Append();
    q.FieldByName(QStringLiteral("PENZNEM_ID")).SetValue(Variant(3));
    q.FieldByName(QStringLiteral("DATUM")).SetValue(Variant(TDateTime::FromQDate(Today)));
    q.FieldByName(QStringLiteral("ARFOLYAM")).SetValue(Variant(*Currency::Parse(QString::fromLatin1(ARate))));
    q.Post();
  };
  EXPECT_THROW(post("0"), EORVENAException);
  // The refused Post leaves the new row in edit state; Cancel drops it so that the next Append
  // starts from a clean row.
  q.Cancel();
  EXPECT_THROW(post("-2.5"), EORVENAException);
  q.Cancel();
  post("0.0254");
  // The row was posted in the module's own transaction and has to be committed before the queries
  // outside it can read it.
  Controller->CommitTransaction(dm.tr_ARFOLYAM(), false);
  EXPECT_EQ(RateOn("JPY", Today), QStringLiteral("0.0254"));
  EXPECT_EQ(Value("select CEG_ID from ARFOLYAMOK").AsInteger(), FirmID);
}

// The settings are static and are taken over when the module is constructed, so they must be
// filled in before that. The constructor resets GoToArfolyam, so a later opening does not jump to
// the same place again.
TEST_F(ArfolyamDownloadTest, PickerSettingsHoldForOneOpeningAndPlaceTheCursor)
{
  AddRate(2, Today.addDays(-1), "381");
  AddRate(2, Today.addDays(-2), "380");
  AddRate(3, Today.addDays(-2), "2.5");
  TArfolyamPickerSettings::GoToArfolyam = true;
  TArfolyamPickerSettings::PenznemID = 2;
  TArfolyamPickerSettings::Datum = TDateTime::FromQDate(Today.addDays(-2));
  {
    Tdm_ARFOLYAM dm(Controller.get(), nullptr);
    EXPECT_FALSE(TArfolyamPickerSettings::GoToArfolyam); // taken by this instance
    dm.Open();
    // 380 is the EUR rate of Today - 2, the day asked for; a cursor left on the newest EUR row
    // would show 381.
    EXPECT_EQ(dm.uds_ARFOLYAM()->FieldByName(QStringLiteral("ARFOLYAM")).AsCurrency(), Currency(380));
  }
  // A day without a rate: the currency's first row (newest first).
  TArfolyamPickerSettings::GoToArfolyam = true;
  TArfolyamPickerSettings::PenznemID = 2;
  TArfolyamPickerSettings::Datum = TDateTime::FromQDate(Today.addDays(-30));
  // Built after the flag is set again, because the first instance has already used it up.
  Tdm_ARFOLYAM dm(Controller.get(), nullptr);
  dm.Open();
  EXPECT_EQ(dm.uds_ARFOLYAM()->FieldByName(QStringLiteral("ARFOLYAM")).AsCurrency(), Currency(381));
}
