/*
 * Drives the event module against the test database and checks what it stores, refuses and
 * reports. The fixture builds a module from hand-made lookup services, NewEvent posts a header and
 * its lines, and a test then calls one of the module's methods and compares the resulting lines,
 * messages or field values. Account types and posting accounts come from the fixture's own maps
 * and Config, while VAT rates and journal types are read from the database. Module year and
 * register kind are preset through static members that have to be set before the module is
 * constructed.
 */
#include "registers/chartfixture.h"
#include "registers/money/afakulcsok.h"

#include "registers/chart/dm_gazdasagiesemeny.h"

#include "common/appconfig.h"
#include "common/feladasconfig.h"
#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"

#include <map>

using zef::Currency;
using zef::Variant;

namespace {

// One line for NewEvent to append. A null T or K leaves that account field unset, so {"311",
// nullptr, "100"} is a line on the T side only. Without a fourth value the line has no VAT rate.
struct TLineSpec
{
  const char *T;
  const char *K;
  // Text with a decimal point, so that an amount such as 78.74 reaches Currency without passing
  // through a double. NewEvent dereferences the parse result unchecked, so it has to be a valid
  // number.
  const char *Ertek;
  Variant Afakulcs = Variant::Null();
};

// The services handed to the modules hold references to this fixture and its members, so a module
// must not be used after the test object is gone.
class GazdEsemTest : public registerstest::ChartDbTest
{
protected:
  // Handed to the module by reference through Services, not copied there. It carries the VAT
  // accounts that appear in the expected split lines.
  TFeladasConfig Config;
  // Account number to VAT type. An account not listed here, 311 for example, yields a null result
  // in the lookup rather than zero.
  std::map<QString, int> AfaTipusok{{QStringLiteral("911"), 1}, {QStringLiteral("511"), 2}};
  // Account number to account type. The split and automatic line tests rely on 311 being type 1
  // and 454 being type 2; changing these numbers changes which side of a line is split.
  std::map<QString, int> Tipusok{{QStringLiteral("311"), 1}, {QStringLiteral("454"), 2},
                                 {QStringLiteral("384"), 3}, {QStringLiteral("381"), 4}};

  // The base class prepares the database first. The three accounts set afterwards are the ones
  // expected in the split lines: 467 for sales VAT, 466 for purchase VAT and 469 as the counter
  // account of self-assessed VAT.
  void SetUp() override
  {
    ChartDbTest::SetUp();
    Config.Afa->FkvszErtekesites = QStringLiteral("467");
    Config.Afa->FkvszBeszerzes = QStringLiteral("466");
    Config.Specialis->FkvszForditottAFA = QStringLiteral("469");
  }

  // Builds a fresh set of callbacks for one module. A test that needs another behaviour changes a
  // member of the returned value before constructing its module, as the value format test does
  // with FokonyvTizedes.
  TGazdEsemServices Services()
  {
    TGazdEsemServices s;
    // The inner function keeps a reference to the map it was given, so only maps that live as long
    // as the module may be passed, here the fixture's members. The first argument is ignored: the
    // answer is the same whatever number the module passes there.
    auto lookup = [](const std::map<QString, int> &AMap) {
      return [&AMap](int, const QString &AFkvsz) {
        auto it = AMap.find(AFkvsz);
        return it == AMap.end() ? zef::Nullable<int>() : zef::Nullable<int>(it->second);
      };
    };
    s.AfaTipus = lookup(AfaTipusok);
    s.Tipus = lookup(Tipusok);
    // The percentage comes from the AFAKULCSOK row, so the rate identifiers used in the tests have
    // to exist in the test database.
    s.Kulcs = [this](int AID) { return Value(QStringLiteral("select KULCS from AFAKULCSOK where AFAKULCS_ID = %1")
                                                 .arg(AID).toUtf8().constData()).AsCurrency(); };
    // No decimals for ledger amounts in any currency. The rounding part of the save check depends
    // on it: with zero decimals 100.5 is stored as 100.
    s.FokonyvTizedes = [](int, int) { return 0; };
    // Reports that no breakdown was found and leaves the output argument untouched, so these tests
    // do not depend on breakdown data.
    s.AfaBontas = [](int, int, int, int, const QString &, const QString &, Variant &) { return false; };
    // The explicit return type matters: without it the lambda would return a copy of Config
    // instead of a reference to the fixture's own object.
    s.Config = [this](int) -> const TFeladasConfig & { return Config; };
    // Reads the type from the journal's row, so a journal inserted by a test has to carry the
    // right NAPLOTIPUS_ID for the field rules to judge it.
    s.NaploTipus = [this](const Variant &AID) {
      return Value(QStringLiteral("select NAPLOTIPUS_ID from NAPLOK where NAPLO_ID = %1").arg(AID.AsInteger())
                       .toUtf8().constData());
    };
    return s;
  }

  // Each call gives an independent module with its own services. A preset in NextUzletiEvID is
  // taken by the next module constructed, so it has to be set immediately before this call.
  std::unique_ptr<Tdm_GAZDASAGIESEMENY> Module()
  {
    return std::make_unique<Tdm_GAZDASAGIESEMENY>(Controller.get(), nullptr, Services());
  }

  // A new event with its lines, posted; the module stays on it.
  void NewEvent(Tdm_GAZDASAGIESEMENY &ADm, int AJelleg, const Variant &AAfatipus, bool APercent,
                const std::vector<TLineSpec> &ALines, int ANaplotipus = 0, const char *AName = "Esemény")
  {
    // Both datasets are opened on first use only, so the function can be called on a module that
    // is already open.
    zef::TzefFiredacQuery &e = *ADm.uds_GAZDESEM();
    if (!e.Active())
      e.Open();
    e.Append();
    e.FieldByName(QStringLiteral("MEGNEVEZES")).SetValue(Variant(QString::fromUtf8(AName)));
    // The journal type goes in before the nature and the VAT type, because choosing a type can
    // overwrite both: type 3 forces nature 3 and clears the VAT type. In the reverse order the
    // caller's values could be lost.
    e.FieldByName(QStringLiteral("NAPLOTIPUS_ID")).SetValue(Variant(ANaplotipus));
    e.FieldByName(QStringLiteral("FSZJELLEG")).SetValue(Variant(int16_t(AJelleg)));
    e.FieldByName(QStringLiteral("AFATIPUS")).SetValue(AAfatipus);
    e.FieldByName(QStringLiteral("PERCENTMODE")).SetValue(Variant(int16_t(APercent ? 1 : 0)));
    // The header is posted before a line is appended, so that the lines are entered under an event
    // that is already stored.
    e.Post();
    zef::TzefFiredacQuery &l = *ADm.uds_GazdEsemenyTetelek();
    if (!l.Active())
      l.Open();
    // An account that is null in the spec is not assigned, so the field stays null. A spec with
    // neither account would make Post throw, since the module refuses such a line.
    for (const TLineSpec &s : ALines) {
      l.Append();
      if (s.T)
        l.FieldByName(QStringLiteral("T_FKVSZ")).SetValue(Variant(QString::fromLatin1(s.T)));
      if (s.K)
        l.FieldByName(QStringLiteral("K_FKVSZ")).SetValue(Variant(QString::fromLatin1(s.K)));
      l.FieldByName(QStringLiteral("ERTEK")).SetValue(Variant(*Currency::Parse(QString::fromLatin1(s.Ertek))));
      l.FieldByName(QStringLiteral("AFAKULCS_ID")).SetValue(s.Afakulcs);
      l.Post();
    }
  }

  // The lines as "T|K|value" in their order.
  static QStringList Lines(Tdm_GAZDASAGIESEMENY &ADm)
  {
    // Walking the lines moves the module's own cursor and leaves it at the end, so a test that
    // goes on to edit a particular line has to position on it again.
    QStringList out;
    zef::TzefFiredacQuery &l = *ADm.uds_GazdEsemenyTetelek();
    for (l.First(); !l.Eof(); l.Next()) {
      // A missing account becomes an empty part, so a T-side line reads "311||100,00" and a K-side
      // line "|911|78,74".
      auto text = [&l](const char *AName) {
        const zef::TzefField &f = l.FieldByName(QString::fromLatin1(AName));
        return f.IsNull() ? QString() : f.AsString();
      };
      out << text("T_FKVSZ") + u'|' + text("K_FKVSZ") + u'|' +
                 l.FieldByName(QStringLiteral("ERTEK")).Value().AsCurrency().ToString(2, u',');
    }
    return out;
  }

  // Turns a refusal into a comparable text. An empty result means that the action finished without
  // throwing; exceptions of another type pass through and fail the test.
  static QString Error(const std::function<void()> &AAction)
  {
    try {
      AAction();
    } catch (const EORVENAException &e) {
      return e.Message();
    }
    return QString();
  }
};

} // namespace

TEST_F(GazdEsemTest, BalanceOneSideAndPercentChecks)
{
  const Variant normal(int16_t(1)), eu(int16_t(3));
  struct Case
  {
    int Jelleg;
    Variant Afatipus;
    bool Percent;
    std::vector<TLineSpec> Lines;
    bool Balanced;
    const char *Message;
    // False for the rows whose accounts all stand on one side, even where the amount itself would
    // be acceptable.
    bool OneSide;
    // Expected result of CheckPercentValue: 0 accepted, -1 below the allowed range, 1 above it, -2
    // when the event has no T side to measure. 99.5 is still accepted, 98.5 is too low and 100.01
    // is already too high. The fixed-amount rows expect 0.
    int Percentage;
  };
  const Case cases[] = {
      {1, normal, true, {{"311", nullptr, "100"}, {nullptr, "911", "78.74"}, {nullptr, "467", "21.26"}}, true, "", true, 0},
      {1, normal, true, {{"311", nullptr, "100"}, {nullptr, "911", "90"}}, false, "T: 10,00", true, 0},
      {1, normal, false, {{"311", nullptr, "100"}, {nullptr, "911", "1334.5"}}, false, "HUF K: 1\u00a0234,50", true, 0},
      // A line with both accounts counts on both sides.
      {3, Variant::Null(), true, {{"384", "381", "100"}}, true, "", true, 0},
      {1, normal, true, {{"311", nullptr, "99.5"}, {nullptr, "911", "99.5"}}, true, "", true, 0},
      {1, normal, true, {{"311", nullptr, "98.5"}, {nullptr, "911", "98.5"}}, true, "", true, -1},
      {1, normal, true, {{"311", nullptr, "100.01"}, {nullptr, "911", "100.01"}}, true, "", true, 1},
      {2, eu, true, {{"511", nullptr, "127"}, {nullptr, "454", "127"}}, true, "", true, 0},
      {1, normal, true, {{nullptr, "911", "100"}}, false, "K: 100,00", false, -2},
      {1, normal, false, {{"311", nullptr, "50"}}, false, "HUF T: 50,00", false, 0},
  };
  // The counter gives each event a different name and is printed when a check fails, so the
  // failing row can be found.
  int n = 0;
  for (const Case &c : cases) {
    auto dm = Module();
    NewEvent(*dm, c.Jelleg, c.Afatipus, c.Percent, c.Lines, 0, QStringLiteral("Eset %1").arg(++n).toUtf8().constData());
    QString message;
    EXPECT_EQ(dm->CheckEgyenleg(message), c.Balanced) << n;
    EXPECT_EQ(message, QString::fromUtf8(c.Message)) << n;
    EXPECT_EQ(dm->CheckOneSide(), c.OneSide) << n;
    EXPECT_EQ(dm->CheckPercentValue(), c.Percentage) << n;
  }
}

// Covers two refusals that must leave the user on the line with its data intact: a line without
// any account, and a second VAT rate within one event.
TEST_F(GazdEsemTest, LineAndEventRefusals)
{
  auto dm = Module();
  NewEvent(*dm, 1, Variant(int16_t(1)), true, {{"311", nullptr, "100", Variant(AfaKulcs::Afa27)}});
  zef::TzefFiredacQuery &l = *dm->uds_GazdEsemenyTetelek();
  l.Append();
  l.FieldByName(QStringLiteral("ERTEK")).SetValue(Variant(Currency(5)));
  // The refused Post leaves the appended record open, which is why the next assignments can
  // complete the same line without another Append.
  EXPECT_EQ(Error([&] { l.Post(); }), QStringLiteral("A főkönyvi számok közül az egyiket meg kell adni!"));
  l.FieldByName(QStringLiteral("K_FKVSZ")).SetValue(Variant(QStringLiteral("911")));
  l.FieldByName(QStringLiteral("AFAKULCS_ID")).SetValue(Variant(AfaKulcs::Afa18));
  // The first line has the 27 percent rate and this one 18, so the check throws. It has to look at
  // the other lines to find the conflict, yet must come back to the line it started from.
  EXPECT_EQ(Error([&] { dm->CheckAfaKulcs(); }),
            QStringLiteral("Egy gazdasági eseményen belül, csak egy fajta áfakulcs szerepelhet!"));
  EXPECT_EQ(l.FieldByName(QStringLiteral("K_FKVSZ")).AsString(), QStringLiteral("911")); // back on the line
  // Once both lines have the same rate the check passes, and a line that was being edited has to
  // be in edit state again afterwards.
  l.Edit();
  l.FieldByName(QStringLiteral("AFAKULCS_ID")).SetValue(Variant(AfaKulcs::Afa27));
  EXPECT_EQ(Error([&] { dm->CheckAfaKulcs(); }), QString());
  EXPECT_EQ(l.State(), zef::TDataSetState::dsEdit); // editing resumes
  l.Post();
}

TEST_F(GazdEsemTest, FieldRulesOfTheEvent)
{
  // The journal belongs to the same firm and year as the event, so its type, 6 against the event's
  // 0, is the only thing that can make the module reject it.
  const int pettyCash = Insert("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES) "
                               "values (:ID, :C, :Y, 6, 'Pénztár napló')",
                               "GEN_NAPLO_ID", {{"C", FirmID}, {"Y", Years[0]}});
  auto dm = Module();
  NewEvent(*dm, 1, Variant(int16_t(1)), true, {});
  zef::TzefFiredacQuery &e = *dm->uds_GAZDESEM();
  EXPECT_TRUE(e.FieldByName(QStringLiteral("PENZNEM_ID")).IsNull()); // the firm's currency is 1
  EXPECT_EQ(e.FieldByName(QStringLiteral("UZLETIEV_ID")).AsInteger(), Years[0]);
  e.Edit();
  e.FieldByName(QStringLiteral("NAPLO_ID")).SetValue(Variant(pettyCash)); // a journal of another type
  EXPECT_TRUE(e.FieldByName(QStringLiteral("NAPLO_ID")).IsNull());
  // Naplok[0] has the event's own journal type, so the same assignment that was cleared above now
  // stays.
  e.FieldByName(QStringLiteral("NAPLO_ID")).SetValue(Variant(Naplok[0]));
  EXPECT_EQ(e.FieldByName(QStringLiteral("NAPLO_ID")).AsInteger(), Naplok[0]);
  // The journal chosen for type 0 no longer fits type 6 and is dropped, so an event cannot keep a
  // journal of its former type.
  e.FieldByName(QStringLiteral("NAPLOTIPUS_ID")).SetValue(Variant(6));
  EXPECT_TRUE(e.FieldByName(QStringLiteral("NAPLO_ID")).IsNull());
  // A payment method is set first so that there is something to clear: nature 3 has no open items
  // and therefore takes none.
  e.FieldByName(QStringLiteral("FIZETESIMOD_ID")).SetValue(Variant(1));
  e.FieldByName(QStringLiteral("FSZJELLEG")).SetValue(Variant(int16_t(3)));
  EXPECT_TRUE(e.FieldByName(QStringLiteral("FIZETESIMOD_ID")).IsNull());
  e.Cancel();
}

// With gross 100 at 27 percent the net is 100 / 1.27 = 78.74 and the VAT is the remaining 21.26,
// so the parts add up to the gross exactly. Self-assessed VAT is added on top instead: 100 * 27
// percent = 27.00, posted once as deductible and once as payable.
TEST_F(GazdEsemTest, VatSplitOfA27PercentLine)
{
  const Variant k27(AfaKulcs::Afa27);
  struct Case
  {
    int Jelleg;
    int Afatipus;
    int Naplotipus;
    TLineSpec Line;
    // The value MakeAfaKonyveles returns. False also means that the original line must be left as
    // it was, with both accounts on it.
    bool Split;
    QStringList Expected;
  };
  // The order of the expected lines counts too: the unsplit gross side comes first, then the net
  // line, then the VAT. In the journal type 5 row 311 is not taken as a customer, so 911 keeps the
  // gross and 311 receives the net.
  const Case cases[] = {
      // Domestic sale: the revenue side is split into net and output VAT.
      {1, 1, 1, {"311", "911", "100", k27}, true, {"311||100,00", "|911|78,74", "|467|21,26"}},
      {1, 1, 0, {"311", "911", "100", k27}, true, {"311||100,00", "|911|78,74", "|467|21,26"}},
      // A customer account is recognised only in customer and mixed journals.
      {1, 1, 5, {"311", "911", "100", k27}, true, {"|911|100,00", "311||78,74", "467||21,26"}},
      // Supplier from the EU: self-assessed VAT, three new lines.
      {2, 3, 2, {"511", "454", "100", k27}, true, {"|454|100,00", "511||100,00", "466|469|27,00", "469|467|27,00"}},
      // Customer in the EU: no VAT, the net line only.
      {1, 3, 1, {"311", "911", "100", k27}, true, {"311||100,00", "|911|100,00"}},
      // Nothing to split: no rate, or an account nature without VAT.
      {1, 1, 1, {"311", "911", "100"}, false, {"311|911|100,00"}},
      {3, 1, 0, {"311", "911", "100", k27}, false, {"311|911|100,00"}},
  };
  int n = 0;
  for (const Case &c : cases) {
    auto dm = Module();
    NewEvent(*dm, c.Jelleg, Variant(int16_t(c.Afatipus)), true, {c.Line}, c.Naplotipus,
             QStringLiteral("Áfa %1").arg(++n).toUtf8().constData());
    EXPECT_EQ(dm->MakeAfaKonyveles(), c.Split) << n;
    EXPECT_EQ(Lines(*dm), c.Expected) << n;
    QString message;
    EXPECT_TRUE(dm->CheckEgyenleg(message) || c.Jelleg == 2) << n << message.toStdString();
  }
}

// The event has no lines and only a rate is given. The module starts from 100 percent and ends
// with the same three lines as the split of a domestic sale, and the two summaries show that both
// sides total 100: 78.74 + 21.26 on the K side.
TEST_F(GazdEsemTest, AutomaticLinesOfACustomerEvent)
{
  auto dm = Module();
  NewEvent(*dm, 1, Variant(int16_t(1)), true, {}, 1);
  dm->InsertAutoTetel(Variant(AfaKulcs::Afa27), Variant::Null());
  EXPECT_EQ(Lines(*dm), (QStringList{"311||100,00", "|911|78,74", "|467|21,26"}));
  EXPECT_EQ(dm->GetSummary(QStringLiteral("THUFOSSZEG")), Currency(100));
  EXPECT_EQ(dm->GetSummary(QStringLiteral("KHUFOSSZEG")), Currency(100));
}

TEST_F(GazdEsemTest, CopyAndDeleteGuard)
{
  auto dm = Module();
  NewEvent(*dm, 1, Variant(int16_t(1)), true,
           {{"311", nullptr, "100", Variant(AfaKulcs::Afa27)}, {nullptr, "911", "78.74", Variant(AfaKulcs::Afa27)}, {nullptr, "467", "21.26", Variant(AfaKulcs::Afa27)}},
           0, "Értékesítés");
  // Commits the event before it is copied by its identifier; the dataset stays open, as the next
  // line still reads from it.
  Controller->CommitTransaction(dm->tr_GAZDESEM(), false);
  const int id = dm->uds_GAZDESEM()->FieldByName(QStringLiteral("GAZDASAGIESEMENY_ID")).AsInteger();

  // After a successful copy the module stands on the new event, which the checks on e below depend
  // on.
  ASSERT_TRUE(dm->CopyGazdesem(id, true));
  zef::TzefFiredacQuery &e = *dm->uds_GAZDESEM();
  EXPECT_NE(e.FieldByName(QStringLiteral("GAZDASAGIESEMENY_ID")).AsInteger(), id);
  EXPECT_EQ(e.FieldByName(QStringLiteral("MEGNEVEZES")).AsString(), QStringLiteral("Értékesítés másolat"));
  // The line dataset is read again before comparing, so that the copy's lines are checked and not
  // rows fetched earlier.
  dm->uds_GazdEsemenyTetelek()->Refresh();
  EXPECT_EQ(Lines(*dm), (QStringList{"311||100,00", "|911|78,74", "|467|21,26"}));
  // Copying the same source again finds "másolat" already taken, so the name gets the number 2.
  ASSERT_TRUE(dm->CopyGazdesem(id, true));
  EXPECT_EQ(e.FieldByName(QStringLiteral("MEGNEVEZES")).AsString(), QStringLiteral("Értékesítés másolat 2"));
  // The original and two copies with three lines each make nine.
  EXPECT_EQ(Value("select count(*) from GAZDASAGIESEMENYTETELEK").AsInteger(), 9);
  EXPECT_THROW(dm->CopyGazdesem(-1, false), std::exception);

  // Used by the ledger: the delete is refused and the event stays.
  Line({0, "311", "911", 10, 10}, Variant(id));
  // The module is still on the last copy, so the cursor has to go back to the original, the event
  // the ledger line refers to.
  ASSERT_TRUE(e.Locate(QStringLiteral("GAZDASAGIESEMENY_ID"), Variant(id)));
  EXPECT_TRUE(dm->GazdEsemIsUsed(id));
  EXPECT_EQ(Error([&] { e.Delete(); }),
            QStringLiteral("Ez a gazdasági esemény nem törölhető, mert a következő adatokhoz hozzá van rendelve!\r\n"
                           "Könyvelések!"));
  // Asks the database directly, because an unchanged dataset alone would not prove that the row is
  // still stored.
  EXPECT_EQ(Value(QStringLiteral("select count(*) from GAZDASAGIESEMENYEK where GAZDASAGIESEMENY_ID = %1").arg(id)
                      .toUtf8().constData()).AsInteger(), 1);
  // A copy nobody uses goes.
  const int copy = Value("select max(GAZDASAGIESEMENY_ID) from GAZDASAGIESEMENYEK").AsInteger();
  // The highest identifier is the second copy. No ledger line refers to it, so the same delete
  // that was refused above goes through.
  EXPECT_FALSE(dm->GazdEsemIsUsed(copy));
  ASSERT_TRUE(e.Locate(QStringLiteral("GAZDASAGIESEMENY_ID"), Variant(copy)));
  EXPECT_EQ(Error([&] { e.Delete(); }), QString());
}

// A copy into another year cannot keep the source's journal, since journals belong to a year. The
// journal of the target year is put in its place.
TEST_F(GazdEsemTest, CopyIntoAnotherYearTakesThatYearsJournal)
{
  auto dm = Module();
  NewEvent(*dm, 1, Variant(int16_t(1)), true, {{"311", "911", "100"}}, 0, "Vegyes");
  zef::TzefFiredacQuery &e = *dm->uds_GAZDESEM();
  e.Edit();
  e.FieldByName(QStringLiteral("NAPLO_ID")).SetValue(Variant(Naplok[0]));
  e.Post();
  // The copy is made by a second module, so the event has to be committed before that module can
  // be expected to see it.
  Controller->CommitTransaction(dm->tr_GAZDESEM(), false);
  const int id = e.FieldByName(QStringLiteral("GAZDASAGIESEMENY_ID")).AsInteger();
  // A one-shot preset: the constructor of the next module takes the year and sets it back to null,
  // so later modules are not affected.
  Tdm_GAZDASAGIESEMENY::NextUzletiEvID = Variant(Years[1]);
  auto other = Module();
  EXPECT_TRUE(Tdm_GAZDASAGIESEMENY::NextUzletiEvID.IsNull());
  ASSERT_TRUE(other->CopyGazdesem(id, true));
  zef::TzefFiredacQuery &c = *other->uds_GAZDESEM();
  // The source event belongs to the first year and is not listed here; the single row is the copy.
  EXPECT_EQ(c.RecordCount(), 1);
  EXPECT_EQ(c.FieldByName(QStringLiteral("MEGNEVEZES")).AsString(), QStringLiteral("Vegyes")); // free in that year
  EXPECT_EQ(c.FieldByName(QStringLiteral("UZLETIEV_ID")).AsInteger(), Years[1]);
  EXPECT_EQ(c.FieldByName(QStringLiteral("NAPLO_ID")).AsInteger(), Naplok[1]);
  // The header holds a text summary of its lines, so the copy has to carry that over as well.
  EXPECT_EQ(c.FieldByName(QStringLiteral("TETELEK_T")).AsString(), QStringLiteral("311 (100%)"));
}

// The edit window's save check, in its order; a line left in editing is posted first.
TEST_F(GazdEsemTest, SaveCheckRefusesWithTheWindowsMessages)
{
  // The checks run in a fixed order and the first failure decides the message: no lines, mixed VAT
  // rates, balance, accounts on both sides, percentage.
  struct Case
  {
    bool Percent;
    std::vector<TLineSpec> Lines;
    const char *Message;
  };
  // Each refused row passes the checks that come before its own. The single line of value 0
  // balances as 0 against 0 and so reaches the check for both sides; 98.5 against 98.5 balances
  // and has both sides, so only the percentage is left to object.
  const Case cases[] = {
      {true, {}, "A bizonylat nem rögzíthető, mert legalább egy tételt rögzíteni kell benne!"},
      {true,
       {{"311", nullptr, "100", Variant(AfaKulcs::Afa27)}, {nullptr, "911", "100", Variant(AfaKulcs::Afa18)}},
       "Egy gazdasági eseményen belül, csak egy fajta áfakulcs szerepelhet!"},
      {true, {{"311", nullptr, "100"}, {nullptr, "911", "90"}},
       "A tartozik és a követel oldal egyenlege nem egyezik meg!\r\n\nT: 10,00"},
      {false, {{"311", nullptr, "100"}, {nullptr, "911", "90"}},
       "A tartozik és a követel oldal egyenlege nem egyezik meg!\r\n\nHUF T: 10,00"},
      {false, {{"311", nullptr, "0"}}, "Tartozik és követel oldalon legalább egy-egy főkönyvi számnak állnia kell!"},
      {true, {{"311", nullptr, "98.5"}, {nullptr, "911", "98.5"}},
       "A gazdasági esemény %-os értéke kisebb, mint 100%, ezért a rögzítés nem lehetséges!"},
      {true, {{"311", nullptr, "100", Variant(AfaKulcs::Afa27)}, {nullptr, "911", "100", Variant(AfaKulcs::Afa27)}}, ""},
  };
  int n = 0;
  for (const Case &c : cases) {
    auto dm = Module();
    NewEvent(*dm, 1, Variant(int16_t(1)), c.Percent, c.Lines, 0, QStringLiteral("Mentés %1").arg(++n).toUtf8().constData());
    EXPECT_EQ(Error([&] { dm->CheckBeforeSave(); }), QString::fromUtf8(c.Message)) << n;
  }

  // The line being typed counts: posted, it balances the event.
  auto dm = Module();
  NewEvent(*dm, 1, Variant(int16_t(1)), true, {{"311", nullptr, "100"}}, 0, "Félkész");
  zef::TzefFiredacQuery &l = *dm->uds_GazdEsemenyTetelek();
  // The line is left unposted on purpose. Without it the event has T 100 against nothing, so the
  // check can pass only if CheckBeforeSave posts the line before it counts.
  l.Append();
  l.FieldByName(QStringLiteral("K_FKVSZ")).SetValue(Variant(QStringLiteral("911")));
  l.FieldByName(QStringLiteral("ERTEK")).SetValue(Variant(Currency(100)));
  EXPECT_EQ(Error([&] { dm->CheckBeforeSave(); }), QString());
  EXPECT_EQ(l.State(), zef::TDataSetState::dsBrowse);
  EXPECT_EQ(Lines(*dm), (QStringList{"311||100,00", "|911|100,00"}));

  // Fixed amounts are saved with the currency's decimals (none for the forint), a half
  // going to even.
  auto fixed = Module();
  // Half to even makes 100.5 into 100 and 101.5 into 102, so the T side stays 202 and matches 911.
  // Rounding halves upwards would give 101 + 102 = 203 and break the balance.
  NewEvent(*fixed, 1, Variant(int16_t(1)), false,
           {{"311", nullptr, "100.5"}, {"312", nullptr, "101.5"}, {nullptr, "911", "202"}}, 0, "Kerekítés");
  EXPECT_EQ(Error([&] { fixed->CheckBeforeSave(); }), QString());
  EXPECT_EQ(Lines(*fixed), (QStringList{"311||100,00", "312||102,00", "|911|202,00"}));
}

// The breakdowns offered for a line: in force in the application's year, for every rate
// or linked to the line's rate, and with the nature's and the VAT type's bits set.
TEST_F(GazdEsemTest, VatBreakdownsOfferedForALine)
{
  // The application settings are a single shared object, so the year is saved here and put back at
  // the end for the tests that run later.
  TAppconfig &app = TAppconfig::Instance();
  const int appYear = app.CurrentAppYear;
  // In 2024 breakdown 902 is in force from June, while 903 ended with 2023 and must not appear
  // although its masks are the widest.
  app.CurrentAppYear = 2024;
  // Masks: nature bit 1 customer, 2 supplier; VAT type bit 1 "Normál", 4 "EU".
  Exec("insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG, OSSZESAFA, "
       "FOLYOSZAMLAJELLEG, AFATIPUS) values (901, 'T01', 'Vevő, normál', '2020-01-01', null, 1, 1, 1)");
  Exec("insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG, OSSZESAFA, "
       "FOLYOSZAMLAJELLEG, AFATIPUS) values (902, 'T02', '27 %, mindkettő', '2024-06-01', '2024-12-31', 0, 3, 5)");
  Exec("insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG, OSSZESAFA, "
       "FOLYOSZAMLAJELLEG, AFATIPUS) values (903, 'T03', 'Lejárt', '2020-01-01', '2023-12-31', 1, 3, 127)");
  Exec("insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG, OSSZESAFA, "
       "FOLYOSZAMLAJELLEG, AFATIPUS) values (904, 'T04', 'Szállító, EU', '2024-01-01', null, 1, 2, 4)");
  // Breakdown 902 is not marked for every rate, so this link decides where it shows up: it is
  // expected for k27 and missing for k18.
  Exec("insert into AFABONTAFAKULCS (AFABONTAS_ID, AFAKULCS_ID) values (902, 11)");
  auto dm = Module();
  // Returns the identifiers in the order the module lists them. Identifiers below 900 are skipped,
  // so breakdowns already in the database do not disturb the comparison.
  auto offered = [&dm](int ARate, int AJelleg, int AAfatipus) {
    dm->OpenAfaBontas(ARate, AJelleg, AAfatipus);
    QList<int> ids;
    zef::TzefFiredacQuery &q = *dm->uds_AFABONTAS();
    for (q.First(); !q.Eof(); q.Next())
      if (const int id = q.FieldByName(QStringLiteral("AFABONTAS_ID")).AsInteger(); id >= 900)
        ids << id;
    return ids;
  };
  struct Case
  {
    int Rate, Jelleg, Afatipus;
    QList<int> Ids;
  };
  const int k27 = AfaKulcs::Afa27, k18 = AfaKulcs::Afa18;
  // A row has to match on both masks. Nature 2 with VAT type 3 needs bits 2 and 4: 902 (masks 3
  // and 5) and 904 (2 and 4) have them, 901 does not. With VAT type 1 the row 904 drops out, and a
  // zero value matches nothing.
  const Case cases[] = {{k27, 1, 1, {901, 902}}, {k18, 1, 1, {901}}, {k27, 2, 3, {902, 904}}, {k27, 2, 1, {902}},
                        {k27, 0, 1, {}},         {k27, 1, 0, {}},    {k27, 3, 1, {}}};
  for (const Case &c : cases)
    EXPECT_EQ(offered(c.Rate, c.Jelleg, c.Afatipus), c.Ids) << c.Rate << '/' << c.Jelleg << '/' << c.Afatipus;

  // The same three values keep the open rows; other values read them again.
  Exec("insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG, OSSZESAFA, "
       "FOLYOSZAMLAJELLEG, AFATIPUS) values (905, 'T05', 'Új', '2024-01-01', null, 1, 7, 7)");
  // The last case above asked for these same values, so the rows read then are still in use and
  // the new breakdown 905 stays hidden. It appears only with the changed nature two lines below.
  EXPECT_EQ(offered(AfaKulcs::Afa27, 3, 1), QList<int>{});
  EXPECT_EQ(offered(AfaKulcs::Afa27, 3, 1), QList<int>{});
  EXPECT_EQ(offered(AfaKulcs::Afa27, 1, 1), (QList<int>{901, 902, 905}));
  app.CurrentAppYear = appYear;
}

// The journal type chosen fixes the nature and the VAT type where it must, and the header
// leaves editable what the type and the nature allow.
TEST_F(GazdEsemTest, TheJournalTypeFixesTheNatureAndWhatTheHeaderLeavesEditable)
{
  // One row per journal type, with the values the header should hold after the choice and the
  // fields it should leave open.
  struct Case
  {
    int Naplotipus;
    int Fsz;           // after the choice, from a customer event of normal VAT
    bool AfaTipusKept; // the VAT type stays 1
    bool FszEdit, AfaEdit, PartnerEdit;
  };
  // Types 1 and 2 fix the nature but leave the VAT type and the partner open. Types 3 and 4 force
  // nature 3, clear the VAT type and lock all three fields. Types 0, 5 and 6 change nothing.
  const Case cases[] = {{0, 1, true, true, true, true},    {1, 1, true, false, true, true},
                        {2, 2, true, false, true, true},   {3, 3, false, false, false, false},
                        {4, 3, false, false, false, false}, {5, 1, true, true, true, true},
                        {6, 1, true, true, true, true}};
  const int partner = Insert("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) values (:ID, :C, 'Vevő Kft.')",
                             "GEN_PARTNER_ID", {{"C", FirmID}});
  auto dm = Module();
  NewEvent(*dm, 1, Variant(int16_t(1)), true, {});
  zef::TzefFiredacQuery &e = *dm->uds_GAZDESEM();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Naplotipus);
    // Nature, VAT type and partner are filled in first and the journal type last, because its
    // change is what overwrites or clears them. Cancel at the end of the round brings the stored
    // event back for the next row.
    e.Edit();
    e.FieldByName(QStringLiteral("FSZJELLEG")).SetValue(Variant(int16_t(1)));
    e.FieldByName(QStringLiteral("AFATIPUS")).SetValue(Variant(int16_t(1)));
    e.FieldByName(QStringLiteral("PARTNER_ID")).SetValue(Variant(partner));
    e.FieldByName(QStringLiteral("NAPLOTIPUS_ID")).SetValue(Variant(c.Naplotipus));
    EXPECT_EQ(e.FieldByName(QStringLiteral("FSZJELLEG")).AsInteger(), c.Fsz);
    EXPECT_EQ(!e.FieldByName(QStringLiteral("AFATIPUS")).IsNull(), c.AfaTipusKept);
    // A nature without open items takes no partner.
    EXPECT_EQ(e.FieldByName(QStringLiteral("PARTNER_ID")).IsNull(), c.Fsz == 3);
    // Asked while the edit is still open, so the rule has to follow the values just entered and
    // not the stored ones.
    const TGazdEsemFejSzabaly r = dm->FejSzabaly();
    EXPECT_EQ(r.FszJelleg, c.FszEdit);
    EXPECT_EQ(r.AfaTipus, c.AfaEdit);
    EXPECT_EQ(r.Partner, c.PartnerEdit);
    e.Cancel();
  }
  // The partner and the payment method follow the nature in a general journal too.
  for (const auto &[fsz, partner] : {std::pair{1, true}, std::pair{2, true}, std::pair{3, false}})
    EXPECT_EQ(TGazdEsemFejSzabaly::Of(Variant(0), Variant(int16_t(fsz))).Partner, partner) << fsz;
}

// The value column: percentages with three decimals, amounts with the currency's ledger
// decimals; the journal lists follow the register's kind and the event's type.
TEST_F(GazdEsemTest, TheValueColumnsFormatAndTheJournalLists)
{
  // Two decimals for currency 2 and none otherwise, so the format checks can tell the home
  // currency from a foreign one.
  TGazdEsemServices s = Services();
  s.FokonyvTizedes = [](int APenznem, int) { return APenznem == 2 ? 2 : 0; };
  Tdm_GAZDASAGIESEMENY dm(Controller.get(), nullptr, s);
  NewEvent(dm, 1, Variant(int16_t(1)), true, {});
  zef::TzefFiredacQuery &e = *dm.uds_GAZDESEM();
  EXPECT_EQ(dm.ErtekFormat().Decimals, 3);
  EXPECT_EQ(dm.ErtekFormat().DisplayFormat, QStringLiteral("0,.### %"));
  e.Edit();
  // The event stays in edit from here on, and the format has to follow the unsaved values of
  // PERCENTMODE and PENZNEM_ID.
  e.FieldByName(QStringLiteral("PERCENTMODE")).SetValue(Variant(int16_t(0)));
  EXPECT_EQ(dm.ErtekFormat().Decimals, 0) << "the home currency";
  EXPECT_EQ(dm.ErtekFormat().DisplayFormat, QStringLiteral("#,##0"));
  e.FieldByName(QStringLiteral("PENZNEM_ID")).SetValue(Variant(2));
  EXPECT_EQ(dm.ErtekFormat().Decimals, 2);
  EXPECT_EQ(dm.ErtekFormat().DisplayFormat, QStringLiteral("#,##0.00"));
  const QString shown = zef::FormatFloatPattern(dm.ErtekFormat().DisplayFormat, *Currency::Parse(u"1234.5"));
  // The thousands separator is not fixed by the test: "1", one separator character and "234,50"
  // make the eight characters expected.
  EXPECT_TRUE(shown.startsWith(u'1') && shown.endsWith(QStringLiteral("234,50")) && shown.size() == 8) << shown.toStdString();
  // The journals of the event's year of its type.
  const QStringList all = [&] {
    QStringList out;
    zef::TzefDataSetPtr d = Controller->ExecSQLResult(
        QStringLiteral("select MEGNEVEZES from NAPLOK where UZLETIEV_ID = :Y and NAPLOTIPUS_ID = 0 order by MEGNEVEZES"),
        {QStringLiteral("Y")}, {Variant(Years[0])});
    for (d->First(); !d->Eof(); d->Next())
      out << d->Fields(0).AsString();
    return out;
  }();
  // Keeps the comparison below from succeeding on two empty lists.
  ASSERT_FALSE(all.isEmpty());
  QStringList listed;
  for (const auto &[id, name] : dm.NaploItems())
    listed << name;
  EXPECT_EQ(listed, all);
  e.Cancel();
  // Every journal type in the register, the petty-cash one alone in petty cash's.
  EXPECT_GT(dm.NaplotipusItems().size(), 1u);
  Tdm_GAZDASAGIESEMENY::NextPenztar_Type = true;
  // The petty-cash preset set just before is read when this module is constructed; the module
  // built earlier keeps its full list of types.
  Tdm_GAZDASAGIESEMENY cash(Controller.get(), nullptr, Services());
  ASSERT_EQ(cash.NaplotipusItems().size(), 1u);
  EXPECT_EQ(cash.NaplotipusItems().front().first.AsInteger(), 6);
}

// A changed account or VAT rate posts the line and keeps it edited; a lone gross line of a
// rate gets its VAT lines, a second line does not.
TEST_F(GazdEsemTest, AChangedAccountOrRatePostsTheLineAndSplitsALoneOne)
{
  // Journal type 1 is used, so 311 counts as a customer account and the later split gives the same
  // lines as a domestic sale.
  auto dm = Module();
  NewEvent(*dm, 1, Variant(int16_t(1)), true, {}, 1);
  zef::TzefFiredacQuery &l = *dm->uds_GazdEsemenyTetelek();
  EXPECT_FALSE(dm->LineKeyChange()) << "nothing changed yet";
  l.Append();
  l.FieldByName(QStringLiteral("T_FKVSZ")).SetValue(Variant(QStringLiteral("311")));
  l.FieldByName(QStringLiteral("K_FKVSZ")).SetValue(Variant(QStringLiteral("911")));
  l.FieldByName(QStringLiteral("ERTEK")).SetValue(Variant(Currency(100)));
  // Both accounts are new since the append, so the change is reported and the line goes through a
  // post. It is then reopened, so the user can go on typing in it.
  ASSERT_TRUE(dm->LineKeyChange());
  EXPECT_EQ(l.State(), zef::TDataSetState::dsEdit) << "posted and edited again";
  EXPECT_FALSE(dm->LineKeyChange()) << "once per change";
  // Ends the reopened edit before the lines are walked, because Lines moves the cursor.
  l.CheckBrowseMode();
  EXPECT_EQ(Lines(*dm), (QStringList{"311|911|100,00"})) << "no rate, no split";
  l.Edit();
  l.FieldByName(QStringLiteral("AFAKULCS_ID")).SetValue(Variant(AfaKulcs::Afa27));
  // The line is alone and now has a rate, so the change also runs the split: 100 becomes 78.74 net
  // and 21.26 VAT.
  ASSERT_TRUE(dm->LineKeyChange());
  l.CheckBrowseMode();
  EXPECT_EQ(Lines(*dm), (QStringList{"311||100,00", "|911|78,74", "|467|21,26"}));
  // With more lines than one, a changed rate splits nothing.
  l.CheckBrowseMode();
  l.First();
  l.Edit();
  // An account change on one of three lines that came from the split. It is posted like the first
  // one, but the count stays at three because a line with companions is not split again.
  l.FieldByName(QStringLiteral("K_FKVSZ")).SetValue(Variant(QStringLiteral("911")));
  ASSERT_TRUE(dm->LineKeyChange());
  l.CheckBrowseMode();
  EXPECT_EQ(l.RecordCount(), 3);
}
