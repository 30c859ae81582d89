/*
 * Tests the registers of journals, business years and sites against a test database, mostly
 * through the datasets of their data modules. A test usually sets up rows with direct SQL or
 * AddNaplo, opens a module, changes or deletes through its query, and then checks fields, messages
 * and stored rows. Postings are imitated by raising SORSZAM in NAPLOSORSZAMOK above zero, which
 * locks a journal's type and its year's currency and blocks deletion. Several options reach a
 * module through static members, so they have to be set before the module is created. The tests
 * without a fixture cover pure text and date functions.
 */
#include "registers/docsetuptestdb.h"

#include "registers/firms/dm_naplo.h"
#include "registers/firms/dm_telephely.h"
#include "registers/firms/dm_uzletiev.h"
#include "shell/dm_datacommon.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"

using zef::Variant;

namespace {

class JournalTest : public registerstest::DocSetupDbTest
{
protected:
  // The kind travels through the static NextDataType, so it is assigned before the constructor
  // runs. Calling without an argument resets it to All, which keeps a kind chosen earlier from
  // leaking in.
  std::unique_ptr<Tdm_NAPLO> Open(Tdm_NAPLO::TDataType AType = Tdm_NAPLO::TDataType::All)
  {
    Tdm_NAPLO::NextDataType = AType;
    auto dm = std::make_unique<Tdm_NAPLO>(Controller.get(), nullptr);
    dm->uds_NAPLO()->Open();
    return dm;
  }
  // Works on the row the query currently stands on, so the result changes meaning after Locate,
  // Append or ReOpen.
  static zef::TzefField &F(Tdm_NAPLO &ADM, const char *AName)
  {
    return ADM.uds_NAPLO()->FieldByName(QString::fromLatin1(AName));
  }
  // The hook is static and a test may install a lambda that captures the fixture; putting the old
  // one back keeps that lambda from being called after the fixture is gone.
  void TearDown() override
  {
    Tdm_NAPLO::AutoArfolyamKulonbozet = FOldAuto;
    DocSetupDbTest::TearDown();
  }
  // Taken while the fixture is being constructed, before a test body can replace the hook.
  std::function<bool(int)> FOldAuto = Tdm_NAPLO::AutoArfolyamKulonbozet;
};

TEST_F(JournalTest, NewJournalGetsTheYearAndItsSerialCounterRow)
{
  auto dm = Open();
  zef::TzefFiredacQuery &q = *dm->uds_NAPLO();
  q.Append();
  // These values are there straight after Append, before anything has been typed in.
  EXPECT_EQ(F(*dm, "UZLETIEV_ID").AsInteger(), UzletiEvID);
  EXPECT_EQ(F(*dm, "CEG_ID").AsInteger(), FirmID);
  EXPECT_EQ(F(*dm, "ARFOLYAMDIFFELSZAMOLAS").AsInteger(), 0);
  EXPECT_EQ(F(*dm, "KPKIEGYENLITES").AsInteger(), 0);
  F(*dm, "NAPLOTIPUS_ID").SetValue(Variant(1));
  F(*dm, "MEGNEVEZES").SetValue(Variant(QStringLiteral("Vevők")));
  q.Post();
  dm->Commit();
  // The new journal's key is generated, so its counter row is found through the name. No test code
  // inserts that row; it has to appear with the journal, starting at 0.
  EXPECT_EQ(Value("select S.SORSZAM from NAPLOSORSZAMOK S join NAPLOK N on N.NAPLO_ID = S.NAPLO_ID "
                  "where N.MEGNEVEZES = 'Vevők'").AsInteger(), 0);
  // The type and nature names are checked on the reread row; type 1 has also brought nature 1 with
  // it.
  q.ReOpen();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(F(*dm, "NAPLOTIPUS").AsString(), QStringLiteral("VEVŐ"));
  EXPECT_EQ(F(*dm, "FSZJELLEGNEV").AsString(), QStringLiteral("Vevő"));
}

// Changing the type sets the nature that belongs to it, or empties it, and clears a flag the new
// type does not carry. From 0 to 1 the nature goes from 3 to 1 and the exchange difference flag
// from 1 to 0.
TEST_F(JournalTest, TypeChangeSetsTheNatureAndClearsTheFlagsOfOtherTypes)
{
  struct Case
  {
    int From, To;
    // Null means the nature must become empty. It is not looked at when From equals To.
    Variant Nature;
    int Arfolyam, Kp;
  };
  // The pair 0 to 6 expects both flags at 0: the old type's flag is cleared, and the new type's
  // flag is not ticked by itself.
  const Case cases[] = {
      {0, 3, Variant(3), 0, 0}, {0, 4, Variant(3), 0, 0}, {0, 1, Variant(1), 0, 0}, {6, 2, Variant(2), 0, 0},
      {6, 5, Variant::Null(), 0, 0}, {6, 6, Variant::Null(), 0, 1}, {0, 0, Variant::Null(), 1, 0},
      {0, 6, Variant::Null(), 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(c.From).arg(c.To).toStdString());
    Exec("delete from NAPLOK");
    // Ticks just the flag that fits the starting type: exchange difference for 0, cash settlement
    // for 6.
    AddNaplo(QStringLiteral("N"), c.From, c.From == 0 ? 1 : 0, c.From == 6 ? 1 : 0);
    // Starting from 3 makes a change to 1, 2 or empty visible, and shows that choosing the same
    // type again leaves the nature alone.
    Exec("update NAPLOK set FSZJELLEG = 3");
    auto dm = Open();
    dm->uds_NAPLO()->Edit();
    F(*dm, "NAPLOTIPUS_ID").SetValue(Variant(c.To));
    if (c.From == c.To) // no real change: the flags and the nature stay
      EXPECT_EQ(F(*dm, "FSZJELLEG").AsInteger(), 3);
    else if (c.Nature.IsNull())
      EXPECT_TRUE(F(*dm, "FSZJELLEG").IsNull());
    else
      EXPECT_EQ(F(*dm, "FSZJELLEG").AsInteger(), c.Nature.AsInteger());
    EXPECT_EQ(F(*dm, "ARFOLYAMDIFFELSZAMOLAS").AsInteger(), c.Arfolyam);
    EXPECT_EQ(F(*dm, "KPKIEGYENLITES").AsInteger(), c.Kp);
    EXPECT_EQ(dm->NatureEnabled(), Tdm_NAPLO::NatureEnabledFor(c.To));
    dm->uds_NAPLO()->Cancel();
  }
  // The nature is open for editing for the types whose change empties it, and closed for 1, 3 and
  // 4, where the type dictates it.
  EXPECT_TRUE(Tdm_NAPLO::NatureEnabledFor(0) && Tdm_NAPLO::NatureEnabledFor(5) && Tdm_NAPLO::NatureEnabledFor(6));
  EXPECT_FALSE(Tdm_NAPLO::NatureEnabledFor(1) || Tdm_NAPLO::NatureEnabledFor(3) || Tdm_NAPLO::NatureEnabledFor(4));
}

// Exchange difference belongs to type 0 and cash settlement to type 6, and one journal of the year
// may hold each. The box stays enabled on the holder, so it can be unticked, and is disabled on
// the others until no journal holds the flag.
TEST_F(JournalTest, OnlyOneJournalOfTheYearCarriesEachAutomaticFlag)
{
  const int arf = AddNaplo(QStringLiteral("Vegyes A"), 0, 1);
  const int other = AddNaplo(QStringLiteral("Vegyes B"), 0);
  const int kp = AddNaplo(QStringLiteral("Pénztár A"), 6, 0, 1);
  const int kp2 = AddNaplo(QStringLiteral("Pénztár B"), 6);
  auto dm = Open();
  zef::TzefFiredacQuery &q = *dm->uds_NAPLO();
  struct Case
  {
    int ID;
    bool Arfolyam, Kp;
  };
  // Vegyes B has the right type, yet its box is disabled because Vegyes A holds the flag. The same
  // goes for Pénztár B and Pénztár A.
  for (const Case &c : {Case{arf, true, false}, Case{other, false, false}, Case{kp, false, true}, Case{kp2, false, false}}) {
    ASSERT_TRUE(q.Locate(QStringLiteral("NAPLO_ID"), Variant(c.ID)));
    EXPECT_EQ(dm->ArfolyamDiffEnabled(), c.Arfolyam) << c.ID;
    EXPECT_EQ(dm->KpKiegyenlitesEnabled(), c.Kp) << c.ID;
  }
  EXPECT_EQ(dm->GetNaploID_ArfolyamDiffElszamolas().AsInteger(), arf);
  EXPECT_EQ(dm->GetNaploID_KpKiegyenlites().AsInteger(), kp);
  Exec("update NAPLOK set ARFOLYAMDIFFELSZAMOLAS = 0, KPKIEGYENLITES = 0");
  // Brings the flags cleared by direct SQL into the dataset. With no holder left, both lookups
  // give null and Vegyes B may take the flag.
  q.ReOpen();
  EXPECT_TRUE(dm->GetNaploID_ArfolyamDiffElszamolas().IsNull());
  EXPECT_TRUE(dm->GetNaploID_KpKiegyenlites().IsNull());
  ASSERT_TRUE(q.Locate(QStringLiteral("NAPLO_ID"), Variant(other)));
  EXPECT_TRUE(dm->ArfolyamDiffEnabled());
}

TEST_F(JournalTest, PostedJournalKeepsItsTypeAndIsNotDeleted)
{
  struct Case
  {
    bool Event, Posted;
    const char *Message; // null: deleted
  };
  // Assigned events are listed by name and postings only mentioned; when both apply, the two parts
  // are joined in one message. The events are inserted as Díjak, Bérek but expected as Bérek,
  // Díjak, so the list is sorted.
  const Case cases[] = {
      {false, false, nullptr},
      {true, false,
       "Ez a napló nem törölhető, mert a következő adatokhoz hozzá van rendelve!\r\nGazdasági események:\r\nBérek, Díjak"},
      {false, true, "Ez a napló nem törölhető, mert a következő adatokhoz hozzá van rendelve!\r\nKönyvelések!"},
      {true, true,
       "Ez a napló nem törölhető, mert a következő adatokhoz hozzá van rendelve!\r\nGazdasági események:\r\nBérek, "
       "Díjak\r\n\nKönyvelések!"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Message ? c.Message : "deleted");
    // Events go before journals because they point to them through NAPLO_ID.
    Exec("delete from GAZDASAGIESEMENYEK");
    Exec("delete from NAPLOK");
    const int id = AddNaplo(QStringLiteral("Vegyes"), 0);
    if (c.Event)
      for (const char *name : {"Díjak", "Bérek"})
        Exec(QStringLiteral("insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, NAPLOTIPUS_ID, "
                            "NAPLO_ID, UZLETIEV_ID, FSZJELLEG) values (gen_id(GEN_GAZDASAGIESEMENY_ID, 1), %1, '%2', 0, "
                            "%3, %4, 3)")
                 .arg(FirmID).arg(QString::fromUtf8(name)).arg(id).arg(UzletiEvID));
    if (c.Posted)
      Exec(QStringLiteral("update NAPLOSORSZAMOK set SORSZAM = 4 where NAPLO_ID = %1").arg(id));
    auto dm = Open();
    // Both answers depend on postings alone. A journal with events but no postings still reports
    // DeleteEnabled, and its refusal comes only from Delete itself.
    EXPECT_EQ(dm->TypeChangeEnabled(), !c.Posted);
    EXPECT_EQ(dm->DeleteEnabled(), !c.Posted);
    if (!c.Message) {
      dm->uds_NAPLO()->Delete();
      dm->Commit();
      EXPECT_EQ(Value("select count(*) from NAPLOK").AsInteger(), 0);
      continue;
    }
    try {
      dm->uds_NAPLO()->Delete();
      ADD_FAILURE() << "deleted";
    } catch (const EORVENAException &e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
    }
    EXPECT_EQ(Value("select count(*) from NAPLOK").AsInteger(), 1);
  }
}

// While the hook answers true for the journal's year, unticking is refused at SetValue, before any
// Post, and the field keeps its 1. A change to a type without the flag gets past this guard.
TEST_F(JournalTest, AutomaticExchangeDifferenceSettingKeepsTheFlagTicked)
{
  const int id = AddNaplo(QStringLiteral("Vegyes"), 0, 1);
  Tdm_NAPLO::AutoArfolyamKulonbozet = [this](int AYear) { return AYear == UzletiEvID; };
  auto dm = Open();
  zef::TzefFiredacQuery &q = *dm->uds_NAPLO();
  ASSERT_TRUE(q.Locate(QStringLiteral("NAPLO_ID"), Variant(id)));
  q.Edit();
  try {
    F(*dm, "ARFOLYAMDIFFELSZAMOLAS").SetValue(Variant(int16_t(0)));
    ADD_FAILURE() << "unticked";
  } catch (const EORVENAException &e) {
    EXPECT_EQ(e.Message(), Tdm_NAPLO::AutoArfolyamText());
  }
  EXPECT_EQ(F(*dm, "ARFOLYAMDIFFELSZAMOLAS").AsInteger(), 1);
  // A type without the flag still clears it.
  F(*dm, "NAPLOTIPUS_ID").SetValue(Variant(5));
  EXPECT_EQ(F(*dm, "ARFOLYAMDIFFELSZAMOLAS").AsInteger(), 0);
  q.Cancel();

  // Cancel has brought back the stored 1, so with the hook now answering false the same unticking
  // can be tried again from the same start.
  Tdm_NAPLO::AutoArfolyamKulonbozet = [](int) { return false; };
  q.Edit();
  F(*dm, "ARFOLYAMDIFFELSZAMOLAS").SetValue(Variant(int16_t(0)));
  EXPECT_EQ(F(*dm, "ARFOLYAMDIFFELSZAMOLAS").AsInteger(), 0);
  q.Cancel();
}

// Checks the account number at Post: it is required when cash settlement is ticked, and when
// filled in it must exist and be postable.
TEST_F(JournalTest, SavingChecksTheAccountOfTheJournal)
{
  TDataCommonConnection connection;
  connection.Controller = Controller.get();
  connection.CommonParams = &Params;
  connection.Store = &Store;
  Tdm_DataCommon common(connection);
  Tdm_DataCommon *old = dm_DataCommon;
  // The check is reached through this global pointer, so it has to lead to the local object while
  // the journals are being saved.
  dm_DataCommon = &common;
  // The chart of accounts answers: 0 postable, 1 unknown, 2 not postable.
  common.CheckKonyvelheto = [](int, const QString &AFkvsz) { return AFkvsz == QStringLiteral("381") ? 0 : AFkvsz == QStringLiteral("38") ? 2 : 1; };
  const int id = AddNaplo(QStringLiteral("Pénztár"), 6);
  auto dm = Open();
  zef::TzefFiredacQuery &q = *dm->uds_NAPLO();
  ASSERT_TRUE(q.Locate(QStringLiteral("NAPLO_ID"), Variant(id)));
  struct Case
  {
    const char *Account;
    int Kp;
    const char *Message; // null: saved
  };
  // Two blanks count as empty and are saved, since settlement is off. The message for " 38 "
  // quotes "38", so the number is trimmed before the check. 999 is refused although settlement is
  // off.
  const Case cases[] = {{"", 1, "A(z) \"Főkönyvi szám\" mező kitöltése kötelező!"},
                        {"  ", 0, nullptr},
                        {"999", 0, "Ez a főkönyvi szám \"999\" nem létezik!"},
                        {" 38 ", 1, "Erre a főkönyvi számra \"38\" nem lehet könyvelni!"},
                        {"381", 1, nullptr}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Account);
    q.Edit();
    F(*dm, "KPKIEGYENLITES").SetValue(Variant(int16_t(c.Kp)));
    F(*dm, "FOKONYVISZAM").SetValue(Variant(QString::fromLatin1(c.Account)));
    // Set to 1 so that a successful save can be seen to put it back to 0.
    F(*dm, "ATLAGAR").SetValue(Variant(int16_t(1)));
    if (c.Message) {
      try {
        q.Post();
        ADD_FAILURE() << "saved";
      } catch (const zef::Exception &e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
      }
      // A refused Post leaves the row in edit state; cancelling drops the bad values before the
      // next case.
      q.Cancel();
    } else {
      q.Post();
      EXPECT_EQ(F(*dm, "ATLAGAR").AsInteger(), 0);
    }
  }
  dm->Commit();
  EXPECT_EQ(Value(QStringLiteral("select FOKONYVISZAM from NAPLOK where NAPLO_ID = %1").arg(id)).AsString(), QStringLiteral("381"));
  // common ends with this test, so the global gets its former target back.
  dm_DataCommon = old;
}

// A preset holds for the next module created and not for the one after it.
TEST_F(JournalTest, OneShotPresetsChooseTheYearAndTheKindOnce)
{
  AddNaplo(QStringLiteral("Pénztár"), 6);
  AddNaplo(QStringLiteral("Vegyes"), 0);
  Exec(QStringLiteral("insert into UZLETIEVEK (UZLETIEV_ID, CEG_ID, MEGNEVEZES, KEZDETE, VEGE, PENZNEM_ID) "
                      "values (500, %1, 'Másik', '2001-01-01', '2001-12-31', 1)").arg(FirmID));
  // Only the type 6 journal is listed, and a newly appended one gets type 6 as its default.
  auto penztar = Open(Tdm_NAPLO::TDataType::OnlyPenztar);
  EXPECT_EQ(penztar->uds_NAPLO()->RecordCount(), 1);
  penztar->uds_NAPLO()->Append();
  EXPECT_EQ(F(*penztar, "NAPLOTIPUS_ID").AsInteger(), 6);
  penztar->uds_NAPLO()->Cancel();
  EXPECT_EQ(Open()->uds_NAPLO()->RecordCount(), 2);
  // The first module opened after this takes year 500, which has no journals. The one after it is
  // back on the fixture's year, so the preset was used up.
  Tdm_NAPLO::NextUzletiEvID = Variant(500);
  auto other = Open();
  EXPECT_EQ(other->UzletiEvID(), 500);
  EXPECT_EQ(other->uds_NAPLO()->RecordCount(), 0);
  EXPECT_EQ(Open()->UzletiEvID(), UzletiEvID);
}

TEST(JournalTexts, CaptionsAndLockHints)
{
  // The kind goes in front and the caption continues in lower case; All leaves it unchanged. For
  // OnlyVegyes the last argument decides the word: Eszköz for the list, Vegyes for a single
  // journal's data.
  EXPECT_EQ(Tdm_NAPLO::CaptionFor(QStringLiteral("Naplók"), Tdm_NAPLO::TDataType::OnlyPenztar, false), QStringLiteral("Pénztár naplók"));
  EXPECT_EQ(Tdm_NAPLO::CaptionFor(QStringLiteral("Naplók"), Tdm_NAPLO::TDataType::OnlyVegyes, false), QStringLiteral("Eszköz naplók"));
  EXPECT_EQ(Tdm_NAPLO::CaptionFor(QStringLiteral("Napló adatainak megadása"), Tdm_NAPLO::TDataType::OnlyVegyes, true),
            QStringLiteral("Vegyes napló adatainak megadása"));
  EXPECT_EQ(Tdm_NAPLO::CaptionFor(QStringLiteral("Naplók"), Tdm_NAPLO::TDataType::All, false), QStringLiteral("Naplók"));
  const Variant start(zef::TDateTime::FromQDateTime(QDateTime(QDate(2026, 3, 5), QTime(9, 7))));
  // The arguments are name, machine, user and start time. Each missing one is shown as Ismeretlen
  // in its own place, and the time is padded to 09:07.
  EXPECT_EQ(Tdm_NAPLO::LockHint(Variant(QStringLiteral("Kiss Anna")), Variant(QStringLiteral("GEP1")), Variant::Null(), start),
            QStringLiteral("Kiss Anna [GEP1/Ismeretlen], Zárolva: 2026.03.05 09:07"));
  EXPECT_EQ(Tdm_NAPLO::LockHint(Variant::Null(), Variant::Null(), Variant(QStringLiteral("anna")), start),
            QStringLiteral("Ismeretlen [Ismeretlen/anna], Zárolva: 2026.03.05 09:07"));
}

// ---- business years -------------------------------------------------------------------------

class BusinessYearTest : public registerstest::DocSetupDbTest
{
protected:
  std::unique_ptr<Tdm_UZLETIEV> Open()
  {
    auto dm = std::make_unique<Tdm_UZLETIEV>(Controller.get(), nullptr);
    dm->uds_UZLETIEV()->Open();
    return dm;
  }
  // Drops the time of day, so only calendar dates are compared.
  static QDate DateOf(Tdm_UZLETIEV &ADM, const char *AName)
  {
    return ADM.uds_UZLETIEV()->FieldByName(QString::fromLatin1(AName)).Value().AsDateTime().ToQDateTime().date();
  }
};

// The start is the day after the last end, and the end is the last end moved on by one year:
// 2025-06-30 gives 2025-07-01 to 2026-06-30. After 2027-02-28 the end is 2028-02-28, not the leap
// day. Without an earlier year, the calendar year given as second argument is used.
TEST(BusinessYearDates, NewYearFollowsTheLatestOne)
{
  struct Case
  {
    QDate LastEnd;
    QDate Start, End;
  };
  const Case cases[] = {{QDate(), QDate(2026, 1, 1), QDate(2026, 12, 31)},
                        {QDate(2026, 12, 31), QDate(2027, 1, 1), QDate(2027, 12, 31)},
                        {QDate(2025, 6, 30), QDate(2025, 7, 1), QDate(2026, 6, 30)},
                        {QDate(2027, 2, 28), QDate(2027, 3, 1), QDate(2028, 2, 28)}};
  for (const Case &c : cases) {
    const auto [start, end] = Tdm_UZLETIEV::NewYearDates(c.LastEnd, 2026);
    EXPECT_EQ(start, c.Start) << c.LastEnd.toString().toStdString();
    EXPECT_EQ(end, c.End) << c.LastEnd.toString().toStdString();
  }
}

TEST_F(BusinessYearTest, FirstAndNextYearsOfAFirmAndTheirChecks)
{
  // With no year stored, the first Append has to fall back on the configured year and currency set
  // below.
  Exec("delete from UZLETIEVEK");
  TAppconfig::Instance().CurrentAppYear = 2026;
  TFirmConfig::Instance().CurrentFirmCurrencyID = 1;
  auto dm = Open();
  zef::TzefFiredacQuery &q = *dm->uds_UZLETIEV();
  q.Append();
  EXPECT_EQ(DateOf(*dm, "KEZDETE"), QDate(2026, 1, 1));
  EXPECT_EQ(DateOf(*dm, "VEGE"), QDate(2026, 12, 31));
  EXPECT_EQ(q.FieldByName(QStringLiteral("PENZNEM_ID")).AsInteger(), 1);
  q.FieldByName(QStringLiteral("MEGNEVEZES")).SetValue(Variant(QStringLiteral("2026")));
  q.Post();
  dm->Commit();

  // The year just saved is now the latest, so the proposal moves on to 2027.
  q.Append();
  EXPECT_EQ(DateOf(*dm, "KEZDETE"), QDate(2027, 1, 1));
  EXPECT_EQ(DateOf(*dm, "VEGE"), QDate(2027, 12, 31));
  q.FieldByName(QStringLiteral("MEGNEVEZES")).SetValue(Variant(QStringLiteral("2026")));
  try {
    q.Post();
    ADD_FAILURE() << "duplicate saved";
  } catch (const EORVENAException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Ez az üzleti év \"2026\" már létezik!"));
  }
  // The failed Post leaves the new row open, so it can be corrected in place. A free name gets
  // past the duplicate check and lets the date check be the one that refuses.
  q.FieldByName(QStringLiteral("MEGNEVEZES")).SetValue(Variant(QStringLiteral("2027")));
  q.FieldByName(QStringLiteral("VEGE")).SetValue(Variant(zef::TDateTime::FromQDateTime(QDate(2026, 12, 31).startOfDay())));
  try {
    q.Post();
    ADD_FAILURE() << "end before start saved";
  } catch (const EORVENAException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A kezdő dátum nem lehet nagyobb a végénél!"));
  }
  q.Cancel();
  dm->Commit();
  // Neither faulty attempt was stored; only 2026 remains.
  EXPECT_EQ(Value("select count(*) from UZLETIEVEK").AsInteger(), 1);
}

TEST_F(BusinessYearTest, YearWithEntriesKeepsItsCurrency)
{
  const int naplo = AddNaplo(QStringLiteral("Vegyes"), 0);
  auto dm = Open();
  EXPECT_FALSE(dm->HasEntries(UzletiEvID));
  EXPECT_TRUE(dm->CurrencyEnabled());
  // The dataset is not reopened after this update, so HasEntries must read the counters from the
  // database when asked.
  Exec(QStringLiteral("update NAPLOSORSZAMOK set SORSZAM = 1 where NAPLO_ID = %1").arg(naplo));
  EXPECT_TRUE(dm->HasEntries(UzletiEvID));
  EXPECT_FALSE(dm->CurrencyEnabled());
  // A year still being added has no entries, so its currency can be chosen even though the
  // existing year is locked.
  dm->uds_UZLETIEV()->Append();
  EXPECT_TRUE(dm->CurrencyEnabled());
  dm->uds_UZLETIEV()->Cancel();
}

// Journals and events of a year block a plain SQL delete, while DeleteCurrent removes them along
// with the year, provided nothing is posted.
TEST_F(BusinessYearTest, DeleteTakesTheYearsSetUpRowsOnlyThroughTheRegister)
{
  const int naplo = AddNaplo(QStringLiteral("Vegyes"), 0);
  Exec(QStringLiteral("insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, NAPLOTIPUS_ID, "
                      "NAPLO_ID, UZLETIEV_ID, FSZJELLEG) values (gen_id(GEN_GAZDASAGIESEMENY_ID, 1), %1, 'Bér', 0, %2, %3, 3)")
           .arg(FirmID).arg(naplo).arg(UzletiEvID));
  // A plain delete is refused while the year has set-up rows.
  EXPECT_THROW(Exec(QStringLiteral("delete from UZLETIEVEK where UZLETIEV_ID = %1").arg(UzletiEvID)), zef::Exception);

  auto dm = Open();
  // Posted entries refuse the register's delete too, with the register's heading.
  Exec(QStringLiteral("update NAPLOSORSZAMOK set SORSZAM = 2 where NAPLO_ID = %1").arg(naplo));
  try {
    dm->DeleteCurrent();
    ADD_FAILURE() << "deleted";
  } catch (const EORVENAException &e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Üzleti év az alábbi ok miatt nem törölhető:\r\n- ")));
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Az üzleti év naplóiban könyvelés van!")));
  }
  // Firebird keeps USER_SESSION variables until the connection ends, and a rollback does not reset
  // them. The switch must therefore be cleared on the failing path too, or later deletes on this
  // connection would run with it on.
  EXPECT_TRUE(Value("select rdb$get_context('USER_SESSION', 'ENABLESZAMLATUKORCASCADEDELETE') from RDB$DATABASE").IsNull());
  EXPECT_EQ(Value("select count(*) from NAPLOK").AsInteger(), 1);

  // With the counter at 0 again the year has set-up rows but no postings, so the same call now
  // succeeds.
  Exec(QStringLiteral("update NAPLOSORSZAMOK set SORSZAM = 0 where NAPLO_ID = %1").arg(naplo));
  dm->uds_UZLETIEV()->ReOpen();
  dm->DeleteCurrent();
  EXPECT_EQ(Value("select count(*) from UZLETIEVEK").AsInteger(), 0);
  EXPECT_EQ(Value("select count(*) from NAPLOK").AsInteger(), 0);
  EXPECT_EQ(Value("select count(*) from GAZDASAGIESEMENYEK").AsInteger(), 0);
  EXPECT_TRUE(Value("select rdb$get_context('USER_SESSION', 'ENABLESZAMLATUKORCASCADEDELETE') from RDB$DATABASE").IsNull());
}

// The heading goes in after the second line feed, which keeps the two leading lines of a database
// exception in front. A text without line breaks gets it at the very start.
TEST(BusinessYearTexts, RefusalHeadingGoesAfterTheSecondLineBreak)
{
  EXPECT_EQ(Tdm_UZLETIEV::DeleteRefusalText(QStringLiteral("exception 1\nEXP_ORVENA_EXCEPTION\nLe van zárva!")),
            QStringLiteral("exception 1\nEXP_ORVENA_EXCEPTION\nÜzleti év az alábbi ok miatt nem törölhető:\r\n- Le van zárva!"));
  EXPECT_EQ(Tdm_UZLETIEV::DeleteRefusalText(QStringLiteral("Hiba")),
            QStringLiteral("Üzleti év az alábbi ok miatt nem törölhető:\r\n- Hiba"));
}

// ---- sites ----------------------------------------------------------------------------------

TEST_F(BusinessYearTest, SitesListTheCurrentSiteUnlessAllAreAsked)
{
  // Adds a second site beside the fixture's own, so that the two listing modes give different
  // counts.
  Exec(QStringLiteral("insert into TELEPHELYEK (TELEPHELY_ID, CEG_ID, MEGNEVEZES, KOZPONT, ORSZAG_ID, IRSZAM, HELYSEG, "
                      "UTCA, KOZTERJELLEG_ID, HAZSZAM) values (gen_id(GEN_TELEPHELY_ID, 1), %1, 'Bolt', 0, 14, '6720', "
                      "'Szeged', 'Kárász', 1, '2.')").arg(FirmID));
  Tdm_TELEPHELY current(Controller.get(), nullptr);
  current.uds_TELEPHELY()->Open();
  ASSERT_EQ(current.uds_TELEPHELY()->RecordCount(), 1);
  EXPECT_EQ(current.uds_TELEPHELY()->FieldByName(QStringLiteral("TELEPHELY_ID")).AsInteger(), TelephelyID);
  // Asks the next module for all sites. The constructor takes the value and resets it, as the
  // check before Open shows, so later modules list only the current site again.
  Tdm_TELEPHELY::NextKozpont = true;
  Tdm_TELEPHELY all(Controller.get(), nullptr);
  EXPECT_FALSE(Tdm_TELEPHELY::NextKozpont);
  all.uds_TELEPHELY()->Open();
  ASSERT_EQ(all.uds_TELEPHELY()->RecordCount(), 2);
  EXPECT_EQ(all.uds_TELEPHELY()->FieldByName(QStringLiteral("MEGNEVEZES")).AsString(), QStringLiteral("Bolt"));
}

} // namespace
