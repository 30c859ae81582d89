/*
 * Checks the chart of accounts from its code texts up to whole operations on the module, mostly
 * against the test database. The fixture's helpers insert accounts and ledger lines, the module
 * under test changes them, and the result is read back with separate queries. Questions and
 * notices that the module would show to a user go through callbacks that record the text and
 * return prepared answers. The year a module works in comes from a static preset consumed at
 * construction. Text tables and parameter lines are checked without a database.
 */
#include "registers/chartfixture.h"

#include "registers/chart/common_szamlatukor.h"
#include "registers/chart/dm_szamlatukor.h"
#include "registers/chart/fszafatipus.h"
#include "registers/chart/fszjelleg.h"
#include "registers/chart/fsztipus.h"

#include "common/feladasconfig.h"
#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"

#include <map>

using zef::Currency;
using zef::Variant;

// An exact search respects case, a partial one does not: "vevő" finds nothing exactly but gives 1
// partially. "sz" occurs in both "Szállító" and "Nem folyószámlás", and the lower code, 2, is
// expected. No match gives -1.
TEST(FszKinds, TextsAndTheirSearch)
{
  struct Case
  {
    const char *Search;
    bool Partial;
    int Expected;
  };
  const Case cases[] = {{"sz", true, 2}, {"Vevő", false, 1}, {"vevő", false, -1}, {"vevő", true, 1},
                        {"Nem folyószámlás", false, 3}, {"x", true, -1}, {"", false, -1}};
  for (const Case &c : cases)
    EXPECT_EQ(TFszJelleg::GetIDFromText(QString::fromUtf8(c.Search), c.Partial), c.Expected) << c.Search;
  // Codes start at 1, so 0 lies outside the table just like 4 and -1, and gives an empty text
  // instead of an error.
  for (int outside : {0, 4, -1})
    EXPECT_TRUE(TFszJelleg::GetDisplayText(outside).isEmpty()) << outside;
  EXPECT_EQ(TFszJelleg::GetDisplayText(2), QStringLiteral("Szállító"));
  EXPECT_EQ(TFszTipus::GetDisplayLabel(8), QStringLiteral("Árfolyam veszteség"));
  EXPECT_EQ(TFszAFATipus::GetDisplayLabel(2), QStringLiteral("Előzetesen felsz. ÁFA alap"));
  EXPECT_TRUE(TFszTipus::GetDisplayLabel(9).isEmpty());

  // The list starts with an old entry to show that LoadItems replaces the contents: eight items
  // are expected, not nine.
  std::vector<TFszTipus::TItem> items{{QStringLiteral("régi"), 99}};
  TFszTipus::LoadItems(items);
  ASSERT_EQ(items.size(), 8u);
  EXPECT_EQ(items.front(), (TFszTipus::TItem{QStringLiteral("Vevő"), 1}));
  EXPECT_EQ(items.back().second, 8);

  // The decode list counts from 0 while stored codes start at 1, so the caller passes the field
  // minus one. The width 16 is the length of the longest text, "Nem folyószámlás".
  EXPECT_EQ(TFszJelleg::GetDecodeSQL(QStringLiteral(","), QStringLiteral("n.FSZJELLEG-1"), QStringLiteral("as X")),
            QStringLiteral(", cast(left(trim(decode(n.FSZJELLEG-1, 0, 'Vevő', 1, 'Szállító', 2, 'Nem folyószámlás')),"
                           "16) as varchar(16)) as X"));
}

// Records what the module asks and says, so a test can check the dialogue as well as the data. The
// callbacks refer to this object, so a module must not be used after it.
class ChartTest : public registerstest::ChartDbTest
{
protected:
  // Built while the fixture is being constructed, so the base class has to have its Controller by
  // then and not only in SetUp.
  registerstest::TTestSzamlatukorCache Cache{Controller.get()};
  QStringList Questions, Messages;
  // Taken from the front, one for each question. Once the list is empty, further questions are
  // answered with no.
  QList<bool> Answers;

  // Gives a module whose questions and notices are recorded instead of shown. Set a year preset
  // before calling it, since the constructor takes it.
  std::unique_ptr<Tdm_SZAMLATUKOR> Module()
  {
    auto dm = std::make_unique<Tdm_SZAMLATUKOR>(Controller.get(), nullptr);
    dm->Ask = [this](const QString &AText) {
      Questions << AText;
      return Answers.isEmpty() ? false : Answers.takeFirst();
    };
    dm->Inform = [this](const QString &AText) { Messages << AText; };
    return dm;
  }
  // Also catches other standard exceptions and returns their text, so an unexpected database error
  // shows up as a differing message in the comparison.
  QString Error(const std::function<void()> &AAction)
  {
    try {
      AAction();
    } catch (const EORVENAException &e) {
      return e.Message();
    } catch (const std::exception &e) {
      return QString::fromUtf8(e.what());
    }
    return QString();
  }
};

// The decode column runs in the database and gives the text of the stored code.
TEST_F(ChartTest, DecodeColumnsGiveTheTextsInTheDatabase)
{
  // Compares the database's text with the one given by the C++ table for each of the eight codes,
  // so the two cannot drift apart.
  for (int code = 1; code <= 8; ++code) {
    // RDB$DATABASE is Firebird's one-row system table, used here to turn a constant into a column.
    // The expression subtracts one because the decode list starts at 0.
    const QString sql = QStringLiteral("select ") +
                        TFszTipus::GetDecodeSQL(QString(), QStringLiteral("x.C-1"), QStringLiteral("as T")) +
                        QStringLiteral(" from (select %1 as C from RDB$DATABASE) x").arg(code);
    EXPECT_EQ(Value(sql.toUtf8().constData()).AsString(), TFszTipus::GetDisplayLabel(code)) << code;
  }
}

// Computes the expected sums from the same table of lines in C++ and compares them with the stored
// procedure, for two years and both without a currency and with currency 2.
TEST_F(ChartTest, BalancesByAccountAndPeriodAreTheSumsOfTheLines)
{
  // Has to come before the lines, two of which are posted in currency 2.
  AddCurrencies();
  const registerstest::TLedgerLine lines[] = {
      {0, "311", "911", 1000.5, 1000.5},
      {0, "311", "467", 270, 270},
      {0, "384", "311", 500, 1.3, 2},
      {0, "384", nullptr, 12.25, 0.04, 2},
      {0, "311", "911", 999, 999, 1, true},        // deleted: does not count
      {0, "311", "911", 5, 5, 1, false, true},     // pre-recorded: does not count
      {1, "311", "911", 77, 77},                   // the other year
  };
  for (const auto &l : lines)
    Line(l);
  for (int year : {0, 1}) {
    for (int penznem : {0, 2}) {
      struct Sum
      {
        double T = 0, K = 0, TD = 0, KD = 0;
      };
      // Rebuilt for each combination of year and currency. In year 0, account 311 gets T 1000.5 +
      // 270 = 1270.5 and K 500; the deleted 999 and the pre-recorded 5 are left out.
      std::map<QString, Sum> expected;
      for (const auto &l : lines) {
        if (l.Year != year || l.Torolt || l.Elorogzites)
          continue;
        // Base amounts are summed whatever the currency of the line. Currency amounts count only
        // where the line is in the currency asked for, and with no currency asked for they stay at
        // 0.
        const bool dev = penznem != 0 && l.Penznem == penznem;
        // A line may have one account only, so the sides are added separately. The 12.25 line has
        // no K account and raises 384 on the T side alone.
        if (l.T) {
          expected[QString::fromLatin1(l.T)].T += l.Base;
          expected[QString::fromLatin1(l.T)].TD += dev ? l.Konyvel : 0;
        }
        if (l.K) {
          expected[QString::fromLatin1(l.K)].K += l.Base;
          expected[QString::fromLatin1(l.K)].KD += dev ? l.Konyvel : 0;
        }
      }
      // The last argument, 0, leaves pre-recorded entries out; the query after the loops passes 1
      // and gets them included.
      zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
          QStringLiteral("select * from SP_SZAMLATUKOR_EGYENLEG(:Y, :P, 0) order by FOKONYVISZAMLA"),
          {QStringLiteral("Y"), QStringLiteral("P")},
          {Variant(Years[year]), penznem ? Variant(penznem) : Variant::Null()});
      // An account with no counted line must not be returned at all, not even with zero sums.
      EXPECT_EQ(ds->RecordCount(), int(expected.size())) << year;
      for (ds->First(); !ds->Eof(); ds->Next()) {
        const QString f = ds->FieldByName(QStringLiteral("FOKONYVISZAMLA")).AsString();
        // Has to come before the lookup below, since operator[] on a map would quietly add an
        // empty entry for an unknown account.
        ASSERT_TRUE(expected.count(f)) << f.toStdString();
        const Sum &s = expected[f];
        EXPECT_EQ(ds->FieldByName(QStringLiteral("T_BASE")).Value().AsCurrency(), Currency::FromDouble(s.T)) << f.toStdString();
        EXPECT_EQ(ds->FieldByName(QStringLiteral("K_BASE")).Value().AsCurrency(), Currency::FromDouble(s.K)) << f.toStdString();
        if (penznem == 0) {
          // Without a currency the column is null and not zero, so a caller can tell "not asked"
          // from "no turnover".
          EXPECT_TRUE(ds->FieldByName(QStringLiteral("T_DEV")).IsNull());
        } else {
          EXPECT_EQ(ds->FieldByName(QStringLiteral("T_DEV")).Value().AsCurrency(), Currency::FromDouble(s.TD)) << f.toStdString();
          EXPECT_EQ(ds->FieldByName(QStringLiteral("K_DEV")).Value().AsCurrency(), Currency::FromDouble(s.KD)) << f.toStdString();
        }
      }
    }
  }
  // With pre-recorded entries asked for, the pre-recorded line counts too.
  EXPECT_EQ(Value(QStringLiteral("select T_BASE from SP_SZAMLATUKOR_EGYENLEG(%1, null, 1) where FOKONYVISZAMLA = '311'")
                      .arg(Years[0])
                      .toUtf8()
                      .constData())
                .AsCurrency(),
            Currency::FromDouble(1275.5));
}

// Balances are costly columns of the list that stay null until asked for. Switching them on reads
// the list again, so the selected account has to be found again afterwards.
TEST_F(ChartTest, TheListShowsBalancesOnRequestAndKeepsItsPosition)
{
  for (const char *f : {"311", "384", "467", "911"})
    Account(Years[0], f);
  Account(Years[1], "311");
  Line({0, "311", "911", 1000.5, 1000.5});
  Line({0, "384", "311", 250, 250});
  Line({1, "311", "911", 77, 77});
  auto dm = Module();
  zef::TzefFiredacQuery &q = *dm->uds_SZAMLATUKOR();
  q.Open();
  EXPECT_EQ(q.RecordCount(), 4); // the module's year only
  ASSERT_TRUE(q.Locate(QStringLiteral("FOKONYVISZAMLA"), Variant(QStringLiteral("311"))));
  EXPECT_TRUE(q.FieldByName(QStringLiteral("T_EGYENLEG")).IsNull());
  EXPECT_EQ(q.FieldByName(QStringLiteral("JELLEGNEV")).AsString(), QStringLiteral("Könyvelhető"));
  // Taken before the switch, so that the row number and the account can both be compared after the
  // list has been read again.
  const int recNo = q.RecNo();
  dm->ShowBallance(true);
  EXPECT_TRUE(q.Active());
  EXPECT_EQ(q.RecNo(), recNo);
  EXPECT_EQ(q.FieldByName(QStringLiteral("FOKONYVISZAMLA")).AsString(), QStringLiteral("311"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("T_EGYENLEG")).Value().AsCurrency(), Currency::FromDouble(1000.5));
  EXPECT_EQ(q.FieldByName(QStringLiteral("K_EGYENLEG")).Value().AsCurrency(), Currency(250));
  // The net of the two sides, with the letter of the heavier one: 1000.5 - 250 = 750.5 on T. The
  // 77 posted in the other year must not be included.
  EXPECT_EQ(q.FieldByName(QStringLiteral("EGYENLEG")).AsString(), QStringLiteral("T: 750,5"));
  // Account 467 has no ledger line here, so its balance text is empty even with the balances
  // switched on.
  ASSERT_TRUE(q.Locate(QStringLiteral("FOKONYVISZAMLA"), Variant(QStringLiteral("467"))));
  EXPECT_TRUE(q.FieldByName(QStringLiteral("EGYENLEG")).AsString().isEmpty());
  dm->ShowBallance(false);
  EXPECT_TRUE(q.FieldByName(QStringLiteral("T_EGYENLEG")).IsNull());

  // The other year, through the one-shot preset.
  Tdm_SZAMLATUKOR::NextUzletiEvID = Variant(Years[1]);
  // The constructor takes the year set just before and clears the preset, so the next module falls
  // back to the default year.
  auto other = Module();
  EXPECT_TRUE(Tdm_SZAMLATUKOR::NextUzletiEvID.IsNull());
  other->uds_SZAMLATUKOR()->Open();
  EXPECT_EQ(other->uds_SZAMLATUKOR()->RecordCount(), 1);
}

TEST_F(ChartTest, EgyenlegText)
{
  struct Case
  {
    Variant T, K;
    const char *Expected;
  };
  // Equal sides and two nulls both give an empty text. A null on one side counts as zero, so K
  // 0.125 alone gives "K: 0,125" with its three decimals kept, and 1500 against 250 gives 1250
  // with a non-breaking space as separator.
  const Case cases[] = {{Variant(Currency(100)), Variant(Currency(100)), ""},
                        {Variant::Null(), Variant::Null(), ""},
                        {Variant(Currency(1500)), Variant(Currency(250)), "T: 1\u00a0250"},
                        {Variant::Null(), Variant(*Currency::Parse(QStringLiteral("0.125"))), "K: 0,125"}};
  for (const Case &c : cases)
    EXPECT_EQ(Tdm_SZAMLATUKOR::EgyenlegText(c.T, c.K), QString::fromUtf8(c.Expected));
}

// Opening a sub-account under an account in use must move everything that referred to the old
// number: the ledger lines, the journal parameter and the right to post.
TEST_F(ChartTest, AutomaticSubAccount)
{
  struct Case
  {
    std::vector<const char *> Existing;
    const char *Expected;
  };
  // The new number follows the highest direct sub-account, one digit longer than the parent. After
  // 4549 there is no tenth digit to use, so the numbering goes one level deeper and gives 45491.
  const Case cases[] = {
      {{}, "4541"},
      {{"4541", "4542"}, "4543"},
      {{"4541", "4549"}, "45491"},
      {{"4541", "45411"}, "4542"}, // a deeper sub-account does not count
  };
  for (const Case &c : cases) {
    // The order matters: the database refuses to delete an account that has ledger lines, so
    // postings go first, then the journals' references, then the accounts.
    Exec("delete from KONYVELESEK");
    Exec("update NAPLOK set FOKONYVISZAM = null");
    Exec("delete from SZAMLATUKROK");
    const int x = Account(Years[0], "454", 1, "Belföldi szállítók");
    for (const char *e : c.Existing)
      Account(Years[0], e);
    Line({0, "511", "454", 1200, 1200});
    Exec("update NAPLOK set FOKONYVISZAM = '454'");
    auto dm = Module();
    // Filled by UjAlabontas with a line of text for the journal whose account parameter will
    // change, so the caller can tell the user before deciding.
    QString journals;
    const QString n = dm->UjAlabontas(x, journals);
    EXPECT_EQ(n, QString::fromLatin1(c.Expected));
    EXPECT_EQ(journals, QStringLiteral("\r\"Vegyes napló\" napló főkönyvi szám paramétere módosításra kerül az új "
                                       "főkönyvi számra."));
    // UjAlabontas leaves its changes pending, and this call decides their fate: true keeps them,
    // false undoes them as the next test shows. The checks that follow need them kept.
    dm->EndUjAlabontas(true);
    // The parent turns from a postable account into a main account, because its postings now
    // belong to the sub-account.
    EXPECT_EQ(Value("select JELLEG from SZAMLATUKROK where FOKONYVISZAMLA = '454'").AsInteger(), 0);
    const QString sql = QStringLiteral("select MEGNEVEZES_HU || '|' || JELLEG from SZAMLATUKROK where FOKONYVISZAMLA = '%1'").arg(n);
    EXPECT_EQ(Value(sql.toUtf8().constData()).AsString(), QStringLiteral("Belföldi szállítók másolat|1"));
    // The balance moved onto the new account, and the journal follows it.
    const QString line = QStringLiteral("select count(*) from KONYVELESTETELEK where K_FKVSZ = '%1'").arg(n);
    EXPECT_EQ(Value(line.toUtf8().constData()).AsInteger(), 1);
    EXPECT_EQ(Value("select count(*) from KONYVELESTETELEK where K_FKVSZ = '454'").AsInteger(), 0);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from NAPLOK where FOKONYVISZAM = '%1' and UZLETIEV_ID = %2")
                        .arg(n)
                        .arg(Years[0])
                        .toUtf8()
                        .constData())
                  .AsInteger(),
              1);
  }
}

// The number 3111 has already been handed out when the user declines. Afterwards the account, its
// postable nature and its ledger line have to be as they were.
TEST_F(ChartTest, AutomaticSubAccountRolledBackLeavesNothing)
{
  const int x = Account(Years[0], "311");
  Line({0, "311", "911", 10, 10});
  auto dm = Module();
  QString journals;
  EXPECT_EQ(dm->UjAlabontas(x, journals), QStringLiteral("3111"));
  dm->EndUjAlabontas(false);
  // Only 311 is left, so the new account is gone, and its nature is back at 1.
  EXPECT_EQ(Value("select count(*) from SZAMLATUKROK").AsInteger(), 1);
  EXPECT_EQ(Value("select JELLEG from SZAMLATUKROK").AsInteger(), 1);
  EXPECT_EQ(Value("select count(*) from KONYVELESTETELEK where T_FKVSZ = '311'").AsInteger(), 1);
}

// The group is found by prefix: "31" covers 31, 311, 3111 and 312, but not 32 or 4, and only in
// the given year.
TEST_F(ChartTest, GroupDeleteIsRefusedWhereLinesExist)
{
  for (const char *f : {"31", "311", "3111", "312", "32", "4"})
    Account(Years[0], f);
  Account(Years[1], "311");
  const int line = Line({0, "3111", "911", 10, 10});
  auto dm = Module();
  const QString e = Error([&] { dm->DeleteGroup(FirmID, Years[0], QStringLiteral("31")); });
  EXPECT_EQ(e, QStringLiteral("A főkönyvi számla nem törölhető, mert a következő főkönyvi számokon könyvelés van: 3111!"));
  // The refusal is for the group as a whole. One posting on 3111 keeps the other three accounts as
  // well, so all seven rows remain.
  EXPECT_EQ(Value("select count(*) from SZAMLATUKROK").AsInteger(), 7);
  // The database refuses it on any other path too.
  EXPECT_THROW(Exec("delete from SZAMLATUKROK where FOKONYVISZAMLA = '3111'"), std::exception);

  // Removes the one posting that stood in the way, so the same call now succeeds.
  Controller->ExecSQL(QStringLiteral("delete from KONYVELESTETELEK where KONYVELESTETEL_ID = :I"), {QStringLiteral("I")},
                      {Variant(line)});
  dm->DeleteGroup(FirmID, Years[0], QStringLiteral("31"));
  EXPECT_EQ(Value(QStringLiteral("select list(FOKONYVISZAMLA) from (select FOKONYVISZAMLA from SZAMLATUKROK where "
                                 "UZLETIEV_ID = %1 order by 1)")
                      .arg(Years[0])
                      .toUtf8()
                      .constData())
                .AsString(),
            QStringLiteral("32,4"));
  EXPECT_EQ(Value("select count(*) from SZAMLATUKROK").AsInteger(), 3); // the other year keeps its 311
}

// A postable account may have no account above or below it in the numbering that is postable too,
// and an account may have a type or a VAT type but not both.
TEST_F(ChartTest, SaveRulesOfAnAccount)
{
  Account(Years[0], "454");
  Account(Years[0], "31", 0);
  struct Case
  {
    const char *Fkvsz;
    int Jelleg;
    Variant Tipus, AfaTipus;
    const char *Expected;
  };
  // 454 is postable, so 4541 is refused with either nature, while 45 above it is accepted as a
  // main account only. 311 is accepted because its parent 31 is a main account.
  const Case cases[] = {
      {"4541", 0, Variant::Null(), Variant::Null(),
       "Ez a főkönyvi szám nem lehet főszámla, mert a 454 számú főkönyvi szám könyvelhető!"},
      {"4541", 1, Variant::Null(), Variant::Null(),
       "Ez a főkönyvi szám nem lehet főszámla, mert a 454 számú főkönyvi szám könyvelhető!"},
      {"45", 1, Variant::Null(), Variant::Null(),
       "Ez a főkönyvi szám nem lehet könyvelhető, mert a 454 számú főkönyvi szám könyvelhető!"},
      {"311", 1, Variant(1), Variant(3),
       "A főkönyvi szám \"típus\" és \"áfa típus\" adata nem lehet egyszerre kitöltött!"},
      {"45", 0, Variant::Null(), Variant::Null(), ""},
      {"311", 1, Variant(1), Variant::Null(), ""},
  };
  for (const Case &c : cases) {
    auto dm = Module();
    zef::TzefFiredacQuery &q = *dm->uds_SZAMLATUKOR();
    q.Open();
    q.Append();
    // Year and firm are filled in by the module on Append; the test does not set them.
    EXPECT_EQ(q.FieldByName(QStringLiteral("UZLETIEV_ID")).AsInteger(), Years[0]);
    EXPECT_EQ(q.FieldByName(QStringLiteral("CEG_ID")).AsInteger(), FirmID);
    q.FieldByName(QStringLiteral("FOKONYVISZAMLA")).SetValue(Variant(QString::fromLatin1(c.Fkvsz)));
    q.FieldByName(QStringLiteral("MEGNEVEZES_HU")).SetValue(Variant(QStringLiteral("Új")));
    q.FieldByName(QStringLiteral("JELLEG")).SetValue(Variant(c.Jelleg));
    // The VAT type has to be set before the type, since assigning it clears the type through the
    // field rule. The rule in the other direction is switched off just below.
    q.FieldByName(QStringLiteral("AFATIPUS")).SetValue(c.AfaTipus);
    // A type clears the VAT type through the field rule; set the pair behind its back.
    q.FieldByName(QStringLiteral("TIPUS")).OnChange = nullptr;
    q.FieldByName(QStringLiteral("TIPUS")).SetValue(c.Tipus);
    EXPECT_EQ(Error([&] { q.Post(); }), QString::fromUtf8(c.Expected)) << c.Fkvsz << " " << c.Jelleg;
    // A refused Post leaves the record open, so it has to be cancelled before the module's work is
    // ended.
    if (q.IsEditing())
      q.Cancel();
    // Drops what the module has saved in this round, so the accepted rows cannot influence the
    // ones after them.
    dm->EndUjAlabontas(false);
    Exec("delete from SZAMLATUKROK where FOKONYVISZAMLA not in ('454', '31')");
  }
}

// The fields of a pair push each other out and the last one set wins. This holds in both
// directions for the type and the VAT type, and for the two advance payment marks the second
// assignment resets the first to 0.
TEST_F(ChartTest, FieldRulesOfTheDialog)
{
  Account(Years[0], "311");
  auto dm = Module();
  zef::TzefFiredacQuery &q = *dm->uds_SZAMLATUKOR();
  q.Open();
  q.Edit();
  q.FieldByName(QStringLiteral("AFATIPUS")).SetValue(Variant(2));
  q.FieldByName(QStringLiteral("TIPUS")).SetValue(Variant(1));
  EXPECT_TRUE(q.FieldByName(QStringLiteral("AFATIPUS")).IsNull());
  q.FieldByName(QStringLiteral("AFATIPUS")).SetValue(Variant(2));
  EXPECT_TRUE(q.FieldByName(QStringLiteral("TIPUS")).IsNull());
  q.FieldByName(QStringLiteral("ELOLEG_ADOTT")).SetValue(Variant(int16_t(1)));
  q.FieldByName(QStringLiteral("ELOLEG_KAPOTT")).SetValue(Variant(int16_t(1)));
  EXPECT_EQ(q.FieldByName(QStringLiteral("ELOLEG_ADOTT")).AsInteger(), 0);
  q.Cancel();
}

// The refusal comes at the assignment itself and not at Post, so it is SetValue that has to be
// wrapped in the error check.
TEST_F(ChartTest, APostedAccountKeepsItsNumber)
{
  Account(Years[0], "311");
  Line({0, "311", "911", 10, 10});
  auto dm = Module();
  zef::TzefFiredacQuery &q = *dm->uds_SZAMLATUKOR();
  q.Open();
  q.Edit();
  EXPECT_EQ(Error([&] { q.FieldByName(QStringLiteral("FOKONYVISZAMLA")).SetValue(Variant(QStringLiteral("312"))); }),
            QStringLiteral("Nem módosítható! Mert könyvelt ezen a főkönyvi számon (311)! <visszavonás: ESC>"));
  q.Cancel();
}

// An account another user's transaction holds is neither edited nor deleted: the user is
// told after a short wait and nothing changes; once the other lets go, the edit goes on.
TEST_F(ChartTest, AnAccountHeldByAnotherUserIsToldAndLeftAlone)
{
  Account(Years[0], "381");
  auto dm = Module();
  zef::TzefFiredacQuery &q = *dm->uds_SZAMLATUKOR();
  q.Open();
  ASSERT_TRUE(q.Locate(QStringLiteral("FOKONYVISZAMLA"), Variant(QStringLiteral("381"))));
  const Variant id = q.FieldByName(QStringLiteral("SZAMLATUKOR_ID")).Value();
  // A second write transaction on the same controller plays the part of the other user.
  std::unique_ptr<zef::TzefTransaction> other =
      Controller->CreateTransaction(QStringLiteral("tr_OTHER"), zef::TzefTransactionKind::tkWrite);
  Controller->StartTransaction(other.get());
  // The update is left uncommitted, because deNone does not end the transaction. That is what
  // keeps the row locked during the loop.
  Controller->ExecSQL(QStringLiteral("update SZAMLATUKROK set MEGNEVEZES_HU = 'Más' where SZAMLATUKOR_ID = :ID"),
                      {QStringLiteral("ID")}, {id}, other.get(), zef::TzefTransactionEnd::deNone);
  for (const bool deleting : {false, true}) {
    SCOPED_TRACE(deleting ? "delete" : "edit");
    Messages.clear();
    // EAbort carries no message of its own for the user; what the user sees is the single text
    // recorded by Inform.
    EXPECT_THROW(deleting ? q.Delete() : q.Edit(), zef::EAbort);
    EXPECT_EQ(Messages, QStringList{Tdm_SZAMLATUKOR::LockText()});
    EXPECT_EQ(q.State(), zef::TDataSetState::dsBrowse);
    EXPECT_TRUE(q.Locate(QStringLiteral("SZAMLATUKOR_ID"), id));
  }
  // Ending the other transaction releases the row, and the same Edit then succeeds without a
  // notice.
  Controller->RollbackTransaction(other.get(), true);
  Messages.clear();
  q.Edit();
  EXPECT_TRUE(Messages.isEmpty());
  q.Cancel();
}

// Turning a posted account into a main account requires its balance to move elsewhere first. A
// declined question, no choice, or the account itself as target leads to a refusal at Post.
TEST_F(ChartTest, AMainAccountWithABalanceMovesItOrIsRefused)
{
  const int x = Account(Years[0], "384");
  const int target = Account(Years[0], "385");
  Line({0, "384", "311", 40, 40});
  const QString refused = QStringLiteral("A főszámlának nem lehet egyenlege, ezért a rögzítés nem lehetséges!");
  struct Case
  {
    bool Answer;
    Variant Picked;
    QString Expected;
  };
  // Only the last row changes anything, so it has to stay last: once the balance has moved, 384
  // would no longer prompt the question.
  const Case cases[] = {{false, Variant::Null(), refused},
                        {true, Variant::Null(), refused},
                        {true, Variant(x), QStringLiteral("Ugyanazt a főkönyvi számlát nem választhatja!")},
                        {true, Variant(target), QString()}};
  for (const Case &c : cases) {
    auto dm = Module();
    // Takes the place of the account picker and returns the row's choice; null stands for a picker
    // closed without choosing.
    dm->PickKonyvelheto = [&c] { return c.Picked; };
    dm->ShowBallance(true);
    zef::TzefFiredacQuery &q = *dm->uds_SZAMLATUKOR();
    q.Open();
    ASSERT_TRUE(q.Locate(QStringLiteral("SZAMLATUKOR_ID"), Variant(x)));
    Answers = {c.Answer};
    Questions.clear();
    q.Edit();
    q.FieldByName(QStringLiteral("JELLEG")).SetValue(Variant(0));
    EXPECT_EQ(Error([&] { q.Post(); }), c.Expected);
    // The question must come exactly once per save, also in the rows where the answer leads to a
    // refusal.
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_EQ(Questions.front(), QStringLiteral("A 384 számú főkönyvi szám egyenleg nem üres!\r\nÁtterheli az "
                                                "egyenlegeket egy könyvelhető főkönyvi számra?"));
    if (q.IsEditing())
      q.Cancel();
    // Only the accepted row is committed, so the refused ones leave the account and its balance
    // untouched for the next round.
    if (c.Expected.isEmpty())
      Controller->CommitTransaction(dm->tr_SZAMLATUKOR(), true);
  }
  EXPECT_EQ(Value("select count(*) from KONYVELESTETELEK where T_FKVSZ = '385'").AsInteger(), 1);
  EXPECT_EQ(Value("select JELLEG from SZAMLATUKROK where FOKONYVISZAMLA = '384'").AsInteger(), 0);
}

// The transfer checks its accounts first and its balances second. Bad accounts are reported and
// end the attempt, while unusual balances are put to the user as a question.
TEST_F(ChartTest, BalanceTransferChecks)
{
  Account(Years[0], "384");
  Account(Years[0], "385");
  Account(Years[0], "38", 0);
  Account(Years[0], "381");
  Line({0, "384", "311", 40, 40});
  Line({0, "381", "311", 7, 7});
  struct Case
  {
    const char *From, *To;
    QList<bool> Answers;
    bool Ran;
    const char *Said;
  };
  // In the fourth row both balances are unusual, but the answer no to the empty source ends it
  // before the target is asked about. The row that really transfers is last, because it changes
  // the balances the others rely on.
  const Case cases[] = {
      {"384", "", {}, false, "Mind a két főkönyvi számot meg kell adni!"},
      {"384", "999", {}, false, "Ez a főkönyvi szám \"999\" nem létezik!"},
      {"384", "38", {}, false, "Erre a főkönyvi számra \"38\" nem lehet könyvelni!"},
      {"385", "384", {false}, false, "Ennek a főkönyvi számnak \"385\" az egyenlege üres! Biztos folytatni akarja?"},
      {"384", "381", {false}, false, "Ennek a főkönyvi számnak \"381\" az egyenlege nem üres! Biztos folytatni akarja?"},
      {"384", "385", {}, true, ""},
  };
  for (const Case &c : cases) {
    // Empties the lookup cache, so that each round reads the accounts from the database again.
    SzamlatukorCache().Clear();
    auto dm = Module();
    Messages.clear();
    Questions.clear();
    Answers = c.Answers;
    EXPECT_EQ(dm->ChangeBallance(QString::fromLatin1(c.From), QString::fromLatin1(c.To)), c.Ran) << c.From << c.To;
    // Messages and questions are joined to compare the last thing said, whichever way it was said.
    // An empty expectation means that the transfer ran without a word.
    const QStringList said = Messages + Questions;
    EXPECT_EQ(said.isEmpty() ? QString() : said.back(), QString::fromUtf8(c.Said)) << c.From << c.To;
  }
  // Only the transfer that ran moved a line.
  EXPECT_EQ(Value("select list(T_FKVSZ) from (select T_FKVSZ from KONYVELESTETELEK order by 1)").AsString(),
            QStringLiteral("381,385"));
}

// PrepareSelect receives an account number and replaces it with the identifier of the row the
// picker should open on: the account itself, or else its nearest existing parent.
TEST_F(ChartTest, PickerOpensOnTheAccountOrItsNearestParent)
{
  const int id454 = Account(Years[0], "454");
  registerstest::TTestSameOrParentCache cache(Controller.get());
  // The lookup is a static member shared by the whole program, so the former one is kept and put
  // back at the end. This one refers to the local cache and must not outlast it.
  auto saved = TCommon_Szamlatukor::SameOrParentID;
  TCommon_Szamlatukor::SameOrParentID = [&cache](int AYear, const QString &AFkvsz, int &AID) {
    // The cache writes to a 32-bit integer while the hook has a plain int, so the value goes
    // through a local variable.
    std::int32_t id = 0;
    const bool found = cache.ExistsID(AYear, AFkvsz, id);
    AID = id;
    return found;
  };
  struct Case
  {
    Variant Default;
    Variant Expected;
  };
  // 4541 does not exist and resolves to its parent 454. Numbers without an existing parent, and
  // the empty one, come back as null, so the picker opens without a selection.
  const Case cases[] = {{Variant(QStringLiteral("4541")), Variant(id454)},
                        {Variant(QStringLiteral("454")), Variant(id454)},
                        {Variant(QStringLiteral("0")), Variant::Null()},
                        {Variant(QStringLiteral("999")), Variant::Null()},
                        {Variant(QString()), Variant::Null()}};
  for (const Case &c : cases) {
    // Both presets are cleared in each round because PrepareSelect leaves the chosen year in the
    // module's preset, and no module is constructed here to consume it.
    Tdm_SZAMLATUKOR::NextUzletiEvID = Variant::Null();
    TCommon_Szamlatukor::NextUzletiEvID = Variant::Null();
    Variant def = c.Default;
    ASSERT_TRUE(TCommon_Szamlatukor::PrepareSelect(TKnowSelectorForm::ksfFokonyviszam, def));
    EXPECT_EQ(def.IsNull(), c.Expected.IsNull()) << c.Default.AsString().toStdString();
    if (!c.Expected.IsNull()) {
      EXPECT_EQ(def.AsInteger(), c.Expected.AsInteger());
    }
    // With no year given, the first year is passed on to the module that will be opened.
    EXPECT_EQ(Tdm_SZAMLATUKOR::NextUzletiEvID.AsInteger(), Years[0]);
  }
  // A year given for the pick wins, and is used once.
  Tdm_SZAMLATUKOR::NextUzletiEvID = Variant::Null();
  TCommon_Szamlatukor::NextUzletiEvID = Variant(Years[1]);
  Variant def(QStringLiteral("4541"));
  ASSERT_TRUE(TCommon_Szamlatukor::PrepareSelect(TKnowSelectorForm::ksfFokonyviszam, def));
  EXPECT_TRUE(def.IsNull()); // no 454 in that year
  // The given year moves from the picker's preset into the module's, and the picker's own is
  // emptied, so the next pick starts without it.
  EXPECT_EQ(Tdm_SZAMLATUKOR::NextUzletiEvID.AsInteger(), Years[1]);
  EXPECT_TRUE(TCommon_Szamlatukor::NextUzletiEvID.IsNull());
  TCommon_Szamlatukor::SameOrParentID = saved;
  Tdm_SZAMLATUKOR::NextUzletiEvID = Variant::Null();
}

TEST_F(ChartTest, LookupsOfAnEmptyOrUnknownAccount)
{
  Account(Years[0], "454");
  // An empty account number gives 1 from this check, so the caller has to handle a missing number
  // by itself.
  EXPECT_EQ(Cache.CheckKonyvelheto(Years[0], QString()), 1);
  EXPECT_TRUE(Cache.Caption(Years[0], QString()).isEmpty());
  EXPECT_TRUE(Cache.GetAfaTipus(Years[0], QStringLiteral("999")).IsNull());
  registerstest::TTestSameOrParentCache sp(Controller.get());
  // Neither an empty number nor 311, which has no existing parent here, finds a row; both report
  // false.
  EXPECT_FALSE(sp.Select(Years[0], QString()));
  std::int32_t id = 0;
  EXPECT_FALSE(sp.ExistsID(Years[0], QStringLiteral("311"), id));
}

// Lists the settings that still name an account, as a warning before its number changes. Works on
// a configuration built in memory and needs no database.
TEST(FeladasParamLines, TheParametersNamingTheAccount)
{
  TFeladasConfig cfg;
  cfg.Partner->Vevo->Belfoldi->FkvszHUF = QStringLiteral("3119");
  cfg.Penzeszkozok->Bank = QStringLiteral("3119");
  cfg.Afa->FkvszErtekesites = QStringLiteral("4679");
  // Each setting that matches adds one line, starting with a carriage return and giving its path.
  // 3119 is used twice and gives two lines, partner settings before the bank; an account used
  // nowhere gives an empty text.
  EXPECT_EQ(Tdm_SZAMLATUKOR::FeladasParamLines(cfg, QStringLiteral("3119")),
            QStringLiteral("\r(Számla -> Főkönyv) Vevő - Belföldi - Forint\r(Számla -> Főkönyv) Pénzeszközök - Bank"));
  EXPECT_EQ(Tdm_SZAMLATUKOR::FeladasParamLines(cfg, QStringLiteral("4679")),
            QStringLiteral("\r(Számla -> Főkönyv) ÁFA - Fizetendő ÁFA"));
  EXPECT_TRUE(Tdm_SZAMLATUKOR::FeladasParamLines(cfg, QStringLiteral("999")).isEmpty());
}
