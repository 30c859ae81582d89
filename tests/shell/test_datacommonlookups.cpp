// The common data module's lookups and checks: due dates, addresses, interest, VAT
// breakdowns, exchange rates, stock and credit checks, tax numbers and the posting log.
#include "datacommonfixture.h"
#include "registers/money/afakulcsok.h"

#include "common/feladasconfig.h"
#include "common/globalconfig.h"
#include "shell/crashreportsettings.h"
#include "zef/common/passwordscrambler.h"
#include "shell/arfolyamcache.h"
#include "shell/hungarianholidays.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace zef;
using namespace orvena::test;

namespace {

TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }

// Each test gets its own program and data module and starts with an empty exchange rate cache. The
// tests prepare rows through Admin, call the module through dm, and read what the user would have
// seen from P's Messages, Alerts and Questions.
class DataCommon_Lookups : public DataCommonTest
{
protected:
  std::unique_ptr<TDataCommonProgram> P;
  // Borrowed from P, which owns the module, so it is valid only as long as P is.
  Tdm_DataCommon *dm = nullptr;
  void SetUp() override
  {
    DataCommonTest::SetUp();
    // The rate cache is reached through a global accessor and outlives a single program, so rates
    // left by an earlier test could answer for this test's database.
    GetArfolyamCache().Clear();
    P = Program();
    dm = P->Module.get();
  }
  void TearDown() override
  {
    // DueDates switches this on the shared firm configuration and ends with it true. Without the
    // reset, later tests would compute due dates with holidays and weekends skipped.
    TFirmConfig::Instance().FizhatWorkDay = false;
    GetArfolyamCache().Clear();
  }
};

} // namespace

TEST(DataCommon_Holidays, HungarianPublicHolidays)
{
  struct Case { int y, m, d; bool holiday; };
  // The movable days hang on Easter Sunday: in 2024 that is 31 March, so Good Friday is 29 March
  // (-2), Easter Monday 1 April (+1) and Whit Monday 20 May (+50). Easter Sunday itself is
  // expected to be false. 24 December depends on the year: false in 2024, true in 2025.
  const Case cases[] = {
      {2024, 1, 1, true},   {2024, 3, 15, true},  {2024, 3, 29, true},  {2024, 4, 1, true},   {2024, 5, 1, true},
      {2024, 5, 20, true},  {2024, 8, 20, true},  {2024, 10, 23, true}, {2024, 11, 1, true},  {2024, 11, 11, false},
      {2024, 12, 24, false}, {2025, 12, 24, true}, {2024, 12, 25, true}, {2024, 12, 26, true}, {2024, 3, 31, false},
      {2025, 4, 18, true},  {2025, 4, 21, true},  {2025, 6, 9, true},   {2024, 8, 21, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(orvena::IsHungarianPublicHoliday(QDate(c.y, c.m, c.d)), c.holiday) << c.y << "-" << c.m << "-" << c.d;
  // The Sunday is checked on its own as well, because a wrong one would shift every movable
  // holiday of that year.
  EXPECT_EQ(orvena::EasterSunday(2024), QDate(2024, 3, 31));
  EXPECT_EQ(orvena::EasterSunday(2025), QDate(2025, 4, 20));
}

TEST_F(DataCommon_Lookups, DueDates)
{
  struct Case { TDateTime start; int delta; bool workDay; TDateTime expected; const char *why; };
  // The delta counts calendar days, and only the resulting day is moved forward to a working day.
  // Friday 16 August + 4 is Tuesday the 20th, a holiday, so the answer is the 21st; counting four
  // working days would have given the 23rd. The move repeats until a working day is reached: 28
  // March + 1 passes Good Friday, the weekend and Easter Monday and stops at 2 April.
  const Case cases[] = {
      {D(2024, 8, 16), 4, true, D(2024, 8, 21), "Friday + 4 = Tuesday 20 August, a holiday"},
      {D(2024, 8, 16), 4, false, D(2024, 8, 20), "calendar days only"},
      {D(2024, 8, 16), 1, true, D(2024, 8, 19), "Saturday and Sunday skipped"},
      {D(2024, 3, 14), 1, true, D(2024, 3, 18), "15 March on a Friday, then the weekend"},
      {D(2024, 3, 28), 1, true, D(2024, 4, 2), "Good Friday to Easter Monday"},
      {D(2024, 10, 31), 1, true, D(2024, 11, 4), "1 November on a Friday"},
      {D(2024, 11, 10), 1, true, D(2024, 11, 11), "11 November is a working day"},
      {D(2025, 12, 23), 1, true, D(2025, 12, 29), "24 December from 2025, Christmas, the weekend"},
      {D(2024, 5, 10), 0, true, D(2024, 5, 10), "a working day stays"},
  };
  for (const Case &c : cases) {
    // The switch is changed between calls on the same module, so GetFizhat has to follow its
    // current value for each call.
    TFirmConfig::Instance().FizhatWorkDay = c.workDay;
    EXPECT_EQ(dm->GetFizhat(c.start, c.delta), c.expected) << c.why;
  }
}

TEST_F(DataCommon_Lookups, AddressFormats)
{
  const QString CRLF = QStringLiteral("\r\n");
  // The formats differ in order and line breaks. 1 puts the street on a second line, 2 gives
  // place, street, postcode and country a line each, 3 is a single line led by the country, and 4
  // is a single line with a second one only when there is a country. The trailing spaces, and the
  // double space before the house number in 1 and 2, are part of the expected text. Floor and door
  // join as "3/4", but either one alone appears without a slash.
  struct Case { QStringList parts; int format; QString expected; };
  // postcode, place, street, public space, house number, building, staircase, floor, door, country
  const Case cases[] = {
      {{"1051", "Budapest", "Fő", "", "", "", "", "", "", ""}, 1, "1051 Budapest " + CRLF + "Fő "},
      {{"1051", "Budapest", "Fő", "utca", "12", "A", "2", "3", "4", ""}, 1,
       "1051 Budapest " + CRLF + "Fő utca  12. A 2lh. 3/4"},
      {{"1051", "Budapest", "Fő", "utca", "12", "", "", "", "4", "Ausztria"}, 2,
       "Budapest" + CRLF + "Fő utca  12. 4" + CRLF + "1051" + CRLF + "Ausztria"},
      {{"1051", "Budapest", "Fő", "utca", "12", "", "", "", "", "Ausztria"}, 3, "Ausztria 1051 Budapest Fő utca 12."},
      {{"1051", "Budapest", "Fő", "tér", "1", "", "", "2", "", ""}, 4, "1051 Budapest Fő tér 1. 2"},
      {{"1051", "Budapest", "Fő", "utca", "12", "", "", "", "", "Ausztria"}, 4,
       "1051 Budapest Fő utca 12." + CRLF + "Ausztria"},
  };
  for (const Case &c : cases) {
    const QStringList &a = c.parts;
    EXPECT_EQ(Tdm_DataCommon::FullCim(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], 0, c.format),
              c.expected)
        << c.expected.toStdString();
  }
  // By ids: the names come from the registers.
  EXPECT_EQ(dm->FullCim(QStringLiteral("1051"), QStringLiteral("Budapest"), QStringLiteral("Fő"), 1,
                        QStringLiteral("2"), {}, {}, {}, {}, 14, 0, 3),
            QString::fromUtf8("Magyarország 1051 Budapest Fő utca 2."));
  // An id of 0 and an unknown country give no text rather than an error. QString compares null and
  // empty as equal, so either result passes.
  EXPECT_EQ(dm->GetKozterJelleg(0), QString());
  EXPECT_EQ(dm->GetOrszag(99999), QString());
  // A non-zero public space id wins over the text passed beside it: id 1 gives "utca" and
  // "ignored" is dropped. With id 0, as in the next check, the passed text is used.
  EXPECT_EQ(dm->FullUtca(QStringLiteral("Fő"), 1, QStringLiteral("ignored"), QStringLiteral("3"), {}, {}, {}, {}),
            QStringLiteral("Fő utca 3."));
  EXPECT_EQ(dm->FullUtca(QStringLiteral("Fő"), 0, QStringLiteral("köz"), {}, {}, {}, {}, {}), QString::fromUtf8("Fő köz"));
  // The country code is matched regardless of case and gives 14, the id that printed as
  // "Magyarország" above. An unknown code gives -1, not 0 or null.
  EXPECT_EQ(dm->GetOrszagID(QStringLiteral("hu")), 14);
  EXPECT_EQ(dm->GetOrszagID(QStringLiteral("XX")), -1);
}

// A house number typed with its full stop gets no second one, in the program's formatting
// and in the site-address procedure alike, which write the same text.
TEST_F(DataCommon_Lookups, AHouseNumberTypedWithItsFullStopGetsNoSecondOne)
{
  struct Case { const char *hazszam, *epulet, *emelet, *ajto; const char *expected; };
  // Trailing spaces and any run of full stops are removed before one stop is added: "1. " becomes
  // "1." and "12.." becomes "12.". A number ending in a letter, such as "12/A", still gets its
  // stop.
  const Case cases[] = {
      {"1.", "", "", "", "1051 Budapest Minta utca 1."},
      {"1", "", "", "", "1051 Budapest Minta utca 1."},
      {"1. ", "", "", "", "1051 Budapest Minta utca 1."},
      {"12..", "B", "3", "4", "1051 Budapest Minta utca 12. B 3/4"},
      {"12/A", "", "", "", "1051 Budapest Minta utca 12/A."},
  };
  // One existing site is reused for every case, and its address is overwritten on each pass.
  const int site = Admin->ExecSQLResult(QStringLiteral("select min(TELEPHELY_ID) as ID from TELEPHELYEK"), {QStringLiteral("ID")})
                       .AsInteger();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.hazszam);
    const QString h = QString::fromUtf8(c.hazszam), e = QString::fromUtf8(c.epulet), f = QString::fromUtf8(c.emelet),
                  a = QString::fromUtf8(c.ajto);
    EXPECT_EQ(Tdm_DataCommon::FullCim(QStringLiteral("1051"), QStringLiteral("Budapest"), QStringLiteral("Minta"),
                                      QStringLiteral("utca"), h, e, {}, f, a, {}, 0, 4),
              QString::fromUtf8(c.expected));
    // Staircase, country and TH_HELYSEG are set to null so that no value already in the row can
    // add text. That matches the empty arguments given to FullCim above, and KOZTERJELLEG_ID 1
    // stands for the same "utca".
    Admin->ExecSQL(QStringLiteral("update TELEPHELYEK set IRSZAM = '1051', HELYSEG = 'Budapest', UTCA = 'Minta', "
                                  "KOZTERJELLEG_ID = 1, HAZSZAM = :H, EPULET = :E, LEPCSOHAZ = null, EMELET = :F, "
                                  "AJTO = :A, ORSZAG_ID = null, TH_HELYSEG = null where TELEPHELY_ID = :T"),
                   {QStringLiteral("H"), QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("A"), QStringLiteral("T")},
                   {Variant(h), Variant(e), Variant(f), Variant(a), Variant(site)});
    // The procedure is asked for format 4, the same as in the FullCim call, so a single expected
    // text serves both sides.
    EXPECT_EQ(Admin->ExecSQLResult(QStringLiteral("select CIM from SP_FORMAT_TELEPHELYCIM(:T, 4)"), {QStringLiteral("CIM")},
                                   {QStringLiteral("T")}, {Variant(site)})
                  .AsString(),
              QString::fromUtf8(c.expected));
  }
}

TEST_F(DataCommon_Lookups, Interest)
{
  // Each base rate holds from its DATUM until the next row's: 10 % through 5 January 2024, 5 %
  // from the 6th, and 6 % from 15 March.
  Admin->ExecSQL(QStringLiteral("insert into JBANKIALAPKAMATOK (JBANKIALAPKAMAT_ID, DATUM, KAMAT) values "
                                "(1, '2023-01-01', 10)"));
  Admin->ExecSQL(QStringLiteral("insert into JBANKIALAPKAMATOK (JBANKIALAPKAMAT_ID, DATUM, KAMAT) values "
                                "(2, '2024-01-06', 5)"));
  Admin->ExecSQL(QStringLiteral("insert into JBANKIALAPKAMATOK (JBANKIALAPKAMAT_ID, DATUM, KAMAT) values "
                                "(3, '2024-03-15', 6)"));
  struct Case { TJBAType type; TDateTime from, to; double custom; double expected; const char *why; };
  // With 365000 as the principal and a 365-day year, one percent for one day is exactly 10, so the
  // results can be checked by hand. 10 % for 10 days is 1000; a 366-day divisor for the leap year
  // 2024 would give about 997.27. The split case is 5 x 100 + 5 x 50 = 750. In the half-year case
  // the rates of 6 January and 15 March leave the first half untouched, because its rate is fixed
  // by the day before it starts: 20740 + 7930 = 28670.
  const Case cases[] = {
      {TJBAType::jbCustom, D(2024, 1, 1), D(2024, 1, 10), 10, 1000, "10 % for 10 days, both ends counted"},
      {TJBAType::jbCustom, D(2024, 1, 1), D(2024, 1, 10), 0, 0, "no rate, no interest"},
      {TJBAType::jbaBase, D(2024, 1, 1), D(2024, 1, 10), 0, 750, "10 % for 5 days, 5 % for 5 days"},
      {TJBAType::jba2x, D(2024, 1, 1), D(2024, 1, 10), 0, 1500, "the doubled rates"},
      {TJBAType::jbaBase, D(2024, 2, 1), D(2024, 2, 10), 0, 500, "one rate over the whole span"},
      // Half-years: 10 % + 7 (in force on 31 Dec 2023) from 1 March to 1 July (122 days),
      // then 6 % + 7 (on 30 June 2024) to 30 August (61 days).
      {TJBAType::jba_7, D(2024, 3, 1), D(2024, 8, 30), 0, 17 * 10 * 122 + 13 * 10 * 61, "base rate + 7 by half-year"},
  };
  for (const Case &c : cases)
    EXPECT_NEAR(dm->JBAlapKamat(365000, c.type, c.from, c.to, c.custom), c.expected, 1e-6) << c.why;
}

namespace {
// Answers every read with null and drops writes, so the posting configuration used by the VAT test
// does not depend on stored settings.
class TFakeFeladasStore : public IFeladasConfigStore
{
public:
  Variant ReadParameters(int) override { return Variant::Null(); }
  Variant ReadArfolyamDiffNaplo(int) override { return Variant::Null(); }
  void WriteParameters(int, const QString &) override {}
};
} // namespace

TEST_F(DataCommon_Lookups, VatBreakdownOfALedgerLine)
{
  // The configuration cache keeps a pointer to this local object, so the store has to be detached
  // before the test returns. Clearing the cache after the switch drops whatever was loaded through
  // another store.
  TFakeFeladasStore store;
  TFeladasConfigCache::Instance().SetStore(&store);
  TFeladasConfigCache::Instance().Clear();
  QStringList goodsAccounts{QStringLiteral("261")};
  // The module asks through this hook whether a line touches a goods account; one match among the
  // passed accounts is enough. The lambda refers to the local list, so it must not be called once
  // the test body has ended.
  dm->IsTermekAccount = [&goodsAccounts](int, const QStringList &AAccounts) {
    for (const QString &a : AAccounts)
      if (goodsAccounts.contains(a))
        return true;
    return false;
  };
  struct Case { int afaKulcs, jelleg, afatipus; const char *t, *k; bool found; int id; const char *why; };
  // For VAT type 3 the account decides which code is taken: rate 3 with account 261 gives the
  // goods code 2, with 511 the service code 92. A breakdown that lacks the code it needs counts as
  // not found, even though the rate itself exists.
  const Case cases[] = {
      {9, 1, 6, "", "", true, 70, "VAT type 6 needs no lookup"},
      {9, 1, 1, "", "911", true, 32, "27 % normal purchase"},
      {3, 1, 3, "261", "", true, 2, "goods account: the breakdown's goods code"},
      {3, 1, 3, "511", "", true, 92, "no goods account: the service code"},
      {9, 2, 4, "", "", true, 75, "nature 2 with VAT type 4 looks up the negated rate"},
      {16, 1, 3, "261", "", true, 3, "goods code of a rate with no service code"},
      {16, 1, 3, "511", "", false, 0, "no service code: not found"},
      {999, 1, 1, "", "", false, 0, "rate without a breakdown"},
  };
  for (const Case &c : cases) {
    // The start value is neither null nor an expected id, so a call that leaves the output alone
    // fails the check whether a breakdown is found or not.
    Variant id = Variant(-5);
    // Rate 16 in the table is passed as -16, so its two cases look up a negative rate id directly,
    // without the negation done for nature 2.
    const bool found = dm->GetAfaBontasIDFromFkvsz(1, c.afaKulcs == 16 ? -16 : c.afaKulcs, c.jelleg, c.afatipus,
                                                   QString::fromLatin1(c.t), QString::fromLatin1(c.k), id);
    EXPECT_EQ(found, c.found) << c.why;
    if (c.found) {
      EXPECT_EQ(id.AsInteger(), c.id) << c.why;
    } else {
      EXPECT_TRUE(id.IsNull()) << c.why;
    }
  }
  // Cleared first and detached second, so that neither entries read through the fake nor a pointer
  // to it survive the test.
  TFeladasConfigCache::Instance().Clear();
  TFeladasConfigCache::Instance().SetStore(nullptr);
}

TEST_F(DataCommon_Lookups, AccountCheckTexts)
{
  // The hook's answer selects the outcome: 0 allows posting, 1 means the account does not exist,
  // and 2 means it exists but cannot be posted to.
  dm->CheckKonyvelheto = [](int, const QString &A) { return A == QStringLiteral("1") ? 1 : A == QStringLiteral("2") ? 2 : 0; };
  // Shows that a successful check leaves the text alone, while a failed one replaces it instead of
  // appending.
  QString errors = QStringLiteral("kept");
  EXPECT_TRUE(dm->CheckFokonyviszam(1, QStringLiteral("311"), errors));
  EXPECT_EQ(errors, QStringLiteral("kept"));
  EXPECT_FALSE(dm->CheckFokonyviszam(1, QStringLiteral("1"), errors));
  EXPECT_EQ(errors, QString::fromUtf8("Ez a főkönyvi szám \"1\" nem létezik!"));
  EXPECT_FALSE(dm->CheckFokonyviszam(1, QStringLiteral("2"), errors));
  EXPECT_EQ(errors, QString::fromUtf8("Erre a főkönyvi számra \"2\" nem lehet könyvelni!"));
}

TEST_F(DataCommon_Lookups, ExchangeRateOfADayIsCachedAndMissingRatesAreOne)
{
  Admin->ExecSQL(QStringLiteral("insert into PENZNEMEK (PENZNEM_ID, DEVIZANEM, PENZEGYSEG_NEVE, PENZEGYSEG_ROVID, "
                                "VALTOEGYSEG_NEVE, VALTOEGYSEG, TETELTIZEDES, TORZSTIZEDES, FOKONYVTIZEDES) "
                                "values (2, 'EUR', 'euró', 'EUR', 'cent', 2, 2, 2, 2)"));
  // The only rate is dated 2 May. The checks below ask for the day after it and the day before it.
  Admin->ExecSQL(QStringLiteral("insert into ARFOLYAMOK (CEG_ID, PENZNEM_ID, DATUM, DEVKER_ID, ARFOLYAM) "
                                "values (:C, 2, '2024-05-02', 0, 391.25)"),
                 {QStringLiteral("C")}, {Variant(FirmID)});
  EXPECT_EQ(dm->GetArfolyam(1, D(2024, 5, 3)).AsCurrency(), Currency(1));
  EXPECT_EQ(GetArfolyamCache().Count(), 0); // the home currency asks nothing
  // The latest rate on or before the day applies, so 3 May uses the rate of 2 May.
  EXPECT_EQ(dm->GetArfolyam(2, D(2024, 5, 3)).AsCurrency().ToString(), QStringLiteral("391.25"));
  EXPECT_EQ(dm->GetArfolyam(2, D(2024, 5, 1)).AsCurrency(), Currency(1)); // none on or before the day
  // One entry for each day asked, 3 May and 1 May. The missing rate is remembered too, as 1.
  EXPECT_EQ(GetArfolyamCache().Count(), 2);
  // This rate would apply to 1 May, but that day's answer is already cached, so it stays 1 until
  // ArfolyamokRefresh empties the cache. Code that writes rates has to refresh before it relies on
  // them.
  Admin->ExecSQL(QStringLiteral("insert into ARFOLYAMOK (CEG_ID, PENZNEM_ID, DATUM, DEVKER_ID, ARFOLYAM) "
                                "values (:C, 2, '2024-04-30', 0, 380)"),
                 {QStringLiteral("C")}, {Variant(FirmID)});
  EXPECT_EQ(dm->GetArfolyam(2, D(2024, 5, 1)).AsCurrency(), Currency(1)); // answered from the cache
  dm->ArfolyamokRefresh();
  EXPECT_EQ(dm->GetArfolyam(2, D(2024, 5, 1)).AsCurrency(), Currency(380));
}

TEST_F(DataCommon_Lookups, PaymentMethodsAndVatRates)
{
  dm->Initialize();
  EXPECT_TRUE(dm->isKPFizmod(1));
  EXPECT_FALSE(dm->isKPFizmod(2));
  // An unknown payment method is simply not cash. CheckFizetesiMod is the call that tells an
  // unknown id from a known one that is not cash.
  EXPECT_FALSE(dm->isKPFizmod(777));
  EXPECT_EQ(dm->GetKpFizetesiModID().AsInteger(), 1);
  EXPECT_TRUE(dm->CheckFizetesiMod(2));
  EXPECT_FALSE(dm->CheckFizetesiMod(777));
  EXPECT_EQ(dm->GetAFAKulcs(AfaKulcs::Afa27), 27);
  EXPECT_EQ(dm->GetAFAKulcs(AfaKulcs::AAM), 0);
  // The limit depends on the date given. Each check uses a day inside a different period, so the
  // exact changeover days are not covered here.
  EXPECT_EQ(Tdm_DataCommon::GetMaxAFAErtek(D(2018, 1, 1)), 100000);
  EXPECT_EQ(Tdm_DataCommon::GetMaxAFAErtek(D(2016, 1, 1)), 1000000);
  EXPECT_EQ(Tdm_DataCommon::GetMaxAFAErtek(D(2014, 1, 1)), 2000000);
  EXPECT_EQ(Tdm_DataCommon::GetMaxAFAErtek(D(2010, 1, 1)), 1000000000);
  // The first argument sets the number of decimals: 2 gives ".00" and 0 leaves the decimal part
  // out. The suffix depends on the type: the currency's sign, its code, or for dtNone the text
  // passed last.
  EXPECT_EQ(dm->_GetDisplayMask(2, 1, TDevType::dtSign, QString()), QStringLiteral("0,.00 Ft"));
  EXPECT_EQ(dm->_GetDisplayMask(0, 1, TDevType::dtDev, QString()), QStringLiteral("0, HUF"));
  EXPECT_EQ(dm->_GetDisplayMask(3, 1, TDevType::dtNone, QStringLiteral("db")), QStringLiteral("0,.000 db"));
  // In the mask the comma asks for digit grouping and the point for decimals. In the output the
  // groups are split by no-break spaces and the decimals follow a comma, while the space before
  // "Ft" stays an ordinary one. A comparison with plain spaces between the groups would fail.
  EXPECT_EQ(Tdm_DataCommon::FormatWithDisplayMask(Currency(1234567), QStringLiteral("0,.00 Ft")),
            QString::fromUtf8("1\u00a0234\u00a0567,00 Ft"));
}

TEST_F(DataCommon_Lookups, NextCodesAndDefaults)
{
  // Before the test adds a partner or product, numbering starts at 1001. Once a partner with code
  // 1500 exists, the next code is one above it, not the first gap.
  EXPECT_EQ(dm->GetNextPartnerkod(), 1001);
  EXPECT_EQ(dm->GetNextCikkszam(), 1001);
  Admin->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, PARTNERKOD, PTYPE, HITELKERET) "
                                "values (10, :C, 'Vevő Kft.', '1500', 1, 0)"),
                 {QStringLiteral("C")}, {Variant(FirmID)});
  EXPECT_EQ(dm->GetNextPartnerkod(), 1501);
  // The schema writes the partner's first version row on insert.
  EXPECT_GT(dm->GetMaxPartnerValtozat(10), 0);
  EXPECT_TRUE(dm->GetDefaultPBankszamla(10).IsNull());
  EXPECT_TRUE(dm->GetDefaultBankszamla().IsNull());
  // The output starts as 5 so that the check proves it is set to null when there is no default
  // account, and the caller does not keep an old currency.
  Variant penznem = Variant(5);
  EXPECT_TRUE(dm->GetDefaultBankszamla(penznem).IsNull());
  EXPECT_TRUE(penznem.IsNull());
  // With no version to find, the answer is 0 rather than null or an error.
  EXPECT_EQ(dm->GetMaxCegBankszamlaValtozat(1), 0);
  // A limit of 0 never asks.
  EXPECT_TRUE(dm->CheckPartnerHitelKeret(10));
  EXPECT_TRUE(P->Questions.isEmpty());
  auto info = dm->GetPartnerInfo(10);
  ASSERT_EQ(info->RecordCount(), 1);
  EXPECT_EQ(info->FieldByName(QStringLiteral("NEV")).AsString(), QString::fromUtf8("Vevő Kft."));
}

TEST_F(DataCommon_Lookups, StockCheckWarnsOnceWithBothTexts)
{
  Admin->ExecSQL(QStringLiteral("insert into TERMEKEK (TERMEK_ID, CEG_ID, MEGNEVEZES, CIKKSZAM, MODOSITOTTA_ID, "
                                "SZOLGALTATAS) values (20, :C, 'Csavar', 'CS1', 1, 0)"),
                 {QStringLiteral("C")}, {Variant(FirmID)});
  // The firm and site ids are taken from the existing site. The warehouse id is fixed at 30, so
  // this relies on the select returning a single row.
  Admin->ExecSQL(QStringLiteral("insert into RAKTARAK (RAKTAR_ID, MEGNEVEZES, CEG_ID, TOROLT, TELEPHELY_ID) "
                                "select 30, 'Fő raktár', CEG_ID, 0, TELEPHELY_ID from TELEPHELYEK"));
  Admin->ExecSQL(QStringLiteral("insert into KESZLETEK (CEG_ID, TERMEK_ID, RAKTAR_ID, SZABAD, MINIMUM, MAXIMUM) "
                                "values (:C, 20, 30, 0, 5, 10)"),
                 {QStringLiteral("C")}, {Variant(FirmID)});
  // This refers to the shared configuration, not to a copy, so each flag changed below applies to
  // the next CheckKeszlet call.
  TFinancialDocConfig &fd = *TFirmConfig::Instance().FinancialDocConfig;
  fd.CheckMinKeszlet = true;
  fd.CheckNullKeszlet = true;
  fd.CheckMaxKeszlet = true;
  dm->CheckKeszlet(false, 20, 30, Variant(1), nullptr);
  // Two conditions hold at once, free stock 0 below the minimum of 5 and below the 1 requested,
  // yet one alert is raised with both sentences, the minimum first. A recorded alert reads title,
  // text and 8000, separated by bars.
  ASSERT_EQ(P->Alerts.size(), 1);
  EXPECT_EQ(P->Alerts.first(),
            QString::fromUtf8("Készlet ellenőrzése|Figyelem a termék \"Csavar\" szabad készlete (0) minimum készlet (5) "
                              "alá csökkent a(z) \"Fő raktár\" raktárban! A szabad készlete kevesebb, mint 1! (0) a(z) "
                              "\"Fő raktár\" raktárban!|8000"));
  // A receipt above the maximum.
  dm->CheckKeszlet(true, 20, 30, Variant(11), nullptr);
  // The stock row still holds 0, so it is the 11 being received that passes the maximum of 10.
  ASSERT_EQ(P->Alerts.size(), 2);
  EXPECT_TRUE(P->Alerts.last().contains(QString::fromUtf8("maximum készlet (10) fölé nőtt")));
  // Only zero stock checked.
  fd.CheckMinKeszlet = false;
  dm->CheckKeszlet(false, 20, 30, Variant(1), nullptr);
  // The bar before "Figyelem" ties the match to the start of the text. When the zero stock warning
  // stands alone it has to name the product itself; in the joined message above the first sentence
  // already did.
  EXPECT_TRUE(P->Alerts.last().contains(QString::fromUtf8("|Figyelem a termék \"Csavar\" szabad készlete kevesebb")));
  // No stock row: nothing.
  dm->CheckKeszlet(false, 20, 31, Variant(1), nullptr);
  // Still three: warehouse 31 has no stock row for the product, so the call raised no alert.
  EXPECT_EQ(P->Alerts.size(), 3);
  fd.CheckMinKeszlet = false;
  fd.CheckMaxKeszlet = false;
}

TEST_F(DataCommon_Lookups, EUVatNumberCheckMessages)
{
  // The hook is a static member shared by all modules, so the previous one is kept and put back
  // after the calls.
  const TEUVatCheckFunc saved = Tdm_DataCommon::EUVatCheck;
  QStringList asked;
  // Stands in for the online lookup and records each question. "AT123" arrives as country "AT" and
  // number "123", so the first two characters are split off before the call.
  Tdm_DataCommon::EUVatCheck = [&asked](const QString &c, const QString &n) {
    asked << c + u'|' + n;
    // The exception's text decides the message: INVALID_INPUT is reported as a badly formed
    // number, and anything else as an unreachable service with the original text added on a new
    // line.
    if (n == QStringLiteral("BAD"))
      ZEF_RAISE(EZEFException, QStringLiteral("INVALID_INPUT"));
    if (n == QStringLiteral("DOWN"))
      ZEF_RAISE(EZEFException, QStringLiteral("timeout"));
    // Only 123 is valid, but name and address are returned for 999 as well, and the message shows
    // them beside the negative status.
    return TEUVatCheckAnswer{n == QStringLiteral("123"), QStringLiteral("Firma"), QStringLiteral("Wien")};
  };
  // A number of blanks only ends the check before the lookup and without a message, which is why
  // five calls leave four questions and four messages.
  dm->CheckEUAdoszam(QStringLiteral("   "));
  dm->CheckEUAdoszam(QStringLiteral("AT123"));
  dm->CheckEUAdoszam(QStringLiteral("AT999"));
  dm->CheckEUAdoszam(QStringLiteral("ATBAD"));
  dm->CheckEUAdoszam(QStringLiteral("ATDOWN"));
  Tdm_DataCommon::EUVatCheck = saved;
  EXPECT_EQ(asked, (QStringList{QStringLiteral("AT|123"), QStringLiteral("AT|999"), QStringLiteral("AT|BAD"),
                                QStringLiteral("AT|DOWN")}));
  EXPECT_EQ(P->Messages,
            (QStringList{QString::fromUtf8("Státusz: Rendben\r\nNév: Firma\r\nCím: Wien"),
                         QString::fromUtf8("Státusz: Nem élő EU. adószám\r\nNév: Firma\r\nCím: Wien"),
                         QString::fromUtf8("Az ellenőrzést nem lehet végrehajtani, mert hibás formátumú az adószám!"),
                         QString::fromUtf8("Nem lehet elérni az internetes oldalt, ahol a lekérdezést végre lehet "
                                           "hajtani!\r\ntimeout")}));
}

TEST_F(DataCommon_Lookups, RandomTaxNumberIsFreeAndWellFormed)
{
  // Eight digits starting with 00, then the fixed ending -3-33; only six digits vary.
  const QRegularExpression form(QStringLiteral("^00\\d{6}-3-33$"));
  // The result is random, so one draw could match the form by luck; twenty make a faulty form
  // likelier to show.
  for (int i = 0; i < 20; ++i) {
    const QString n = dm->GetRandomAdoszam();
    EXPECT_TRUE(form.match(n).hasMatch()) << n.toStdString();
  }
}

TEST_F(DataCommon_Lookups, PostingLogKeepsOneRowPerUniqueId)
{
  dm->LogRecord(5, QStringLiteral("SZ-1"), QStringLiteral("első"), TLogStatus::lsProcessing);
  // The same unique id updates the first row instead of adding one: the info texts are joined with
  // "; " and the status is replaced by the newer one.
  dm->LogRecord(5, QStringLiteral("SZ-1"), QStringLiteral("második"), TLogStatus::lsProcessedWarning);
  // These texts replace the built-in status texts for one call. The fourth is the one shown for
  // lsProcessed.
  const TLogStatusTexts own = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("kész")};
  dm->LogRecord(6, QString(60, u'x'), QStringLiteral("x"), TLogStatus::lsProcessed, &own);
  TzefMemTable &log = *dm->uds_FeladasLog;
  ASSERT_EQ(log.RecordCount(), 2);
  // Locate also moves the table to the row it finds, and the field checks after it read that row.
  // ASSERT stops the test here, as otherwise they would read the wrong one.
  ASSERT_TRUE(log.Locate(QStringLiteral("UNIQUE_ID"), Variant(QStringLiteral("SZ-1"))));
  EXPECT_EQ(log.FieldByName(QStringLiteral("ROW_ID")).AsInteger(), 1);
  EXPECT_EQ(log.FieldByName(QStringLiteral("INFO")).AsString(), QString::fromUtf8("első; második"));
  EXPECT_EQ(log.FieldByName(QStringLiteral("STATUS")).AsInteger(), int(TLogStatus::lsProcessedWarning));
  EXPECT_EQ(log.FieldByName(QStringLiteral("STATUS_TEXT")).AsString(), QString::fromUtf8("figyelmeztetés"));
  // The 60-character id was cut to 50 when stored, so it has to be looked up in its shortened
  // form.
  ASSERT_TRUE(log.Locate(QStringLiteral("UNIQUE_ID"), Variant(QString(50, u'x'))));
  // Row ids count new rows only; the repeated SZ-1 call did not use one up.
  EXPECT_EQ(log.FieldByName(QStringLiteral("ROW_ID")).AsInteger(), 2);
  EXPECT_EQ(log.FieldByName(QStringLiteral("STATUS_TEXT")).AsString(), QString::fromUtf8("kész"));
}

TEST_F(DataCommon_Lookups, CrashReportSettingsForTheIssueTracker)
{
  TMantisConfig &mantis = *TGlobalConfig::Instance().MantisConfig;
  // The test edits the global configuration in place, so a full copy is taken first and assigned
  // back at the end.
  auto saved = std::make_unique<TMantisConfig>();
  saved->Assign(mantis);
  mantis.SendScreenShot = false;
  mantis.ProxyActive = true;
  mantis.ProxyUrl = QStringLiteral("proxy.example");
  mantis.ProxyUser = QStringLiteral("pu");
  mantis.SetProxyPassword(QStringLiteral("titok"));
  mantis.ProxyPort = 3128;
  dm->SetupEurekaLog();
  // A reference to the shared settings, so the results of the second SetupEurekaLog call below
  // show through it too.
  const TCrashReportSettings &r = TCrashReportSettings::Instance();
  EXPECT_TRUE(r.Configured);
  EXPECT_FALSE(r.ShowDetailsButton);
  EXPECT_TRUE(r.SendReportChecked);
  EXPECT_FALSE(r.SendByEmail);
  EXPECT_EQ(r.WebSendMethod, QStringLiteral("TELTrackerMantisSender"));
  EXPECT_EQ(r.WebPort, 80);
  EXPECT_EQ(r.TrackerProject, QStringLiteral("RazozoRIV"));
  EXPECT_EQ(r.TrackerCategory, QString::fromUtf8("[RazozoRIV] Orvena hibajelentő"));
  // SendScreenShot false does not remove the option: the screenshot is still offered, only
  // unticked.
  EXPECT_TRUE(r.AttachScreenshot);
  EXPECT_FALSE(r.AttachScreenshotChecked);
  EXPECT_TRUE(r.ProxyActive);
  EXPECT_EQ(r.ProxyServer, QStringLiteral("proxy.example"));
  EXPECT_EQ(r.ProxyPassword, QStringLiteral("titok"));
  EXPECT_EQ(r.ProxyPort, 3128);
  mantis.ProxyActive = false;
  dm->SetupEurekaLog();
  // ProxyUrl is still filled in the configuration. Switching the proxy off has to clear the server
  // left by the first setup.
  EXPECT_TRUE(r.ProxyServer.isEmpty());
  mantis.Assign(*saved);
}

// Loading works on a plain ini file, so this test needs neither the fixture nor a database.
TEST(DataCommon_CrashReport, TrackerAccountFromTheInstallationFile)
{
  QTemporaryDir dir;
  const QString ini = dir.filePath(QStringLiteral("orvena.ini"));
  EXPECT_TRUE(TCrashReportTrackerSettings::Load(ini).Server.isEmpty()); // no file: nothing to send to
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The password is written in scrambled hex form, and Load has to return the plain text. Its
  // accented letter also shows that characters outside ASCII survive the round trip.
  f.write("[CRASHREPORT]\nTrackerServer=tracker.example\nTrackerPort=8080\nTrackerUser=bot\nTrackerPassword=" +
          zef::ScrambleToHex(QStringLiteral("jelszó")).toLatin1() + "\nTrackerAssignee=fejleszto\n");
  // QFile buffers its writes, so the file must be closed before Load opens it by name, or the
  // content might not be there yet.
  f.close();
  const TCrashReportTrackerSettings s = TCrashReportTrackerSettings::Load(ini);
  EXPECT_EQ(s.Server, QStringLiteral("tracker.example"));
  EXPECT_EQ(s.Port, 8080);
  EXPECT_EQ(s.User, QStringLiteral("bot"));
  EXPECT_EQ(s.Password, QString::fromUtf8("jelszó"));
  EXPECT_EQ(s.Assignee, QStringLiteral("fejleszto"));
}
