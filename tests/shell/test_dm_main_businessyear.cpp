// The current business year, its listeners and the main data module's part in it; the
// posting configuration store, change events and journal locks of the module.
#include "dmmaintestfixture.h"

#include "common/feladasconfig.h"
#include "shell/businessyear.h"
#include "zef/database/zefdbrefreshmanager.h"

using namespace zef;
using orvena::test::DmMainFixture;

namespace {

// Records how often it is told of a change and what the closed flag was at that moment, which
// shows that the new state is already in place when listeners are called.
struct TCountingListener : IBusinessYear
{
  int Calls = 0;
  std::vector<bool> ClosedSeen;
  void BusinessYearChanged() override
  {
    ++Calls;
    ClosedSeen.push_back(BusinessYear().Closed());
  }
};

// Gives each test a company with two business years, a counting listener and a reload handler that
// reads the year from the database. The current year is process-wide, so SetUp clears it first and
// TearDown undoes every registration.
class DmMain_BusinessYear : public DmMainFixture
{
protected:
  TCountingListener listener;
  void SetUp() override
  {
    DmMainFixture::SetUp();
    Open();
    // Clears a year left by an earlier test before the listener is registered, so that this change
    // is not counted in Calls.
    dm->SetBusinessYear(-1, 1, TDateTime(), TDateTime(), false);
    BusinessYear().RegisterListener(&listener);
    dm->ExecSQLDirect(QStringLiteral(
                        "insert into CEGEK (CEG_ID, CEGNEV, JELLEG, ADOSZAM, BIZONYLAT_EV, AKTIV, PENZNEM_ID, AFAFIZETESIMOD_ID, "
                        "KONYVELESIFORMA_ID, ADOZASIFORMA_ID, PENZFORGALMI, NEMFOLYOSZAMLASTIZEDES, NAVALLINVOICESEND) "
                        "values (900, 'Teszt Kft.', 3, '12345676-2-41', 2026, 1, 1, 1, 1, 1, 0, 0, 0)"),
                      {}, {}, nullptr, true);
    // The ids come from the year: 2025 gets 1 and 2026 gets 2, the numbers the tests use. Both
    // belong to company 900 inserted above.
    for (int y : {2025, 2026})
      dm->ExecSQLDirect(QStringLiteral("insert into UZLETIEVEK (UZLETIEV_ID, CEG_ID, MEGNEVEZES, KEZDETE, VEGE) "
                                       "values (:ID, 900, :NEV, :K, :V)"),
                        {QStringLiteral("ID"), QStringLiteral("NEV"), QStringLiteral("K"), QStringLiteral("V")},
                        {Variant(y - 2024), Variant(QString::number(y)), Variant(TDateTime::FromQDate(QDate(y, 1, 1))),
                         Variant(TDateTime::FromQDate(QDate(y, 12, 31)))},
                        nullptr, true);
    // What the common data module does: the year looked up in the reloaded list.
    BusinessYear().SetReloadHandler([this](int id) {
      // Counted before the query, so a reload that finds no row counts as well.
      ++reloads;
      TBusinessYearData d;
      const Variant row = dm->ExecSQLResultDirect(
        QStringLiteral("select UZLETIEV_ID, PENZNEM_ID, KEZDETE, VEGE, LEZARVA from UZLETIEVEK where UZLETIEV_ID = :ID"),
        {QStringLiteral("UZLETIEV_ID"), QStringLiteral("PENZNEM_ID"), QStringLiteral("KEZDETE"), QStringLiteral("VEGE"),
         QStringLiteral("LEZARVA")},
        {QStringLiteral("ID")}, {Variant(id)}, nullptr, true);
      // Without a row the untouched default data goes back, which leaves the current year as it
      // was.
      if (row.IsNull())
        return d;
      // The values are read by position, so these indexes must follow the order of the field names
      // passed to the query.
      d.ID = row[0].AsInteger();
      d.CurrencyID = row[1].AsInteger();
      d.BeginDate = row[2].AsDateTime();
      d.EndDate = row[3].AsDateTime();
      d.Closed = row[4].AsInteger() == 1;
      return d;
    });
  }
  void TearDown() override
  {
    // The listener goes first, so clearing the year below does not call it. The handler captures
    // this fixture and uses the module, so it must be removed before the base class tears the
    // module down.
    BusinessYear().UnRegisterListener(&listener);
    BusinessYear().SetReloadHandler({});
    dm->SetBusinessYear(-1, 1, TDateTime(), TDateTime(), false);
    DmMainFixture::TearDown();
  }
  // The year as SQL sees it: the module mirrors the current id into this parameter, and null
  // stands for no year.
  Variant CurrentYearParam() const { return dm->cp_MAIN().GetitemByname(QStringLiteral("CURRENT_UZLETIEV_ID"))->Value(); }
  int reloads = 0;
};

TEST_F(DmMain_BusinessYear, SettingTellsListenersOncePerChange)
{
  const TDateTime b = TDateTime::FromQDate(QDate(2026, 1, 1)), e = TDateTime::FromQDate(QDate(2026, 12, 31));
  BusinessYear().RegisterListener(&listener); // a second registration keeps one entry
  dm->SetBusinessYear(2, 1, b, e, false);
  // A change is recognised by the id alone. The call differs only in the closed flag, so the
  // listener stays at one call and the year stays open.
  dm->SetBusinessYear(2, 1, b, e, true); // same id: nothing, not even the closed flag
  EXPECT_EQ(listener.Calls, 1);
  EXPECT_FALSE(BusinessYear().Closed());
  EXPECT_EQ(BusinessYear().BeginDate(), b);
  EXPECT_EQ(CurrentYearParam().AsInteger(), 2);
  // The year's posting settings were loaded through the module.
  EXPECT_TRUE(TFeladasConfigCache::Instance().Contains(2));

  // A negative id means no year, and the other arguments are then ignored: -5 becomes -1, currency
  // 3 becomes 1 and both dates become the empty date. It still counts as a change from year 2.
  dm->SetBusinessYear(-5, 3, b, e, false);
  EXPECT_EQ(listener.Calls, 2);
  EXPECT_EQ(BusinessYear().ID(), -1);
  EXPECT_EQ(BusinessYear().CurrencyID(), 1);
  EXPECT_EQ(BusinessYear().BeginDate(), TDateTime(TBusinessYear::EmptyDate));
  EXPECT_EQ(BusinessYear().EndDate(), TDateTime(TBusinessYear::EmptyDate));
  EXPECT_TRUE(CurrentYearParam().IsNull());
}

TEST_F(DmMain_BusinessYear, ChangeEventRereadsTheCurrentYear)
{
  // No year: the event changes nothing and reloads nothing.
  dm->SendEvent(QStringLiteral("UZLETIEVEK"));
  // With no current year the handler must not even be asked, which the zero count proves.
  EXPECT_EQ(reloads, 0);
  EXPECT_EQ(listener.Calls, 0);

  dm->SetBusinessYear(2, 1, TDateTime::FromQDate(QDate(2026, 1, 1)), TDateTime::FromQDate(QDate(2026, 12, 31)), false);
  // Closed on another workstation; its event arrives here.
  auto other = db.Connect();
  // The row changes behind the module's back, so its stored closed flag is out of date until the
  // event makes it read the year again.
  other->ExecSQL(QStringLiteral("update UZLETIEVEK set LEZARVA = 1 where UZLETIEV_ID = 2"));
  dm->rm_MAIN().SendEvent(nullptr, QStringLiteral("UZLETIEVEK"), true);
  EXPECT_EQ(reloads, 1);
  EXPECT_TRUE(BusinessYear().Closed());
  // The first value comes from choosing the year, the second from the event. The id was 2 both
  // times, so the event path does not skip an unchanged id as SetBusinessYear does.
  EXPECT_EQ(listener.ClosedSeen, (std::vector<bool>{false, true}));
  // Told again even when nothing differs.
  dm->SendEvent(QStringLiteral("UZLETIEVEK"));
  EXPECT_EQ(listener.Calls, 3);
  // A year that is gone from the list changes nothing (a closed year cannot be deleted:
  // it is reopened first).
  other->ExecSQL(QStringLiteral("update UZLETIEVEK set LEZARVA = 0 where UZLETIEV_ID = 2"));
  // The handler now finds no row. The listener count must stay at 3 and the current year at 2,
  // although that year no longer exists in the table.
  other->ExecSQL(QStringLiteral("delete from UZLETIEVEK where UZLETIEV_ID = 2"));
  dm->SendEvent(QStringLiteral("UZLETIEVEK"));
  EXPECT_EQ(listener.Calls, 3);
  EXPECT_EQ(BusinessYear().ID(), 2);
}

TEST_F(DmMain_BusinessYear, PostingSettingsStore)
{
  // A year without stored settings reads as null, not as an empty text.
  EXPECT_TRUE(dm->ReadParameters(1).IsNull());
  dm->WriteParameters(1, QStringLiteral("<TFeladasConfig/>"));
  EXPECT_EQ(dm->ReadParameters(1).AsString(), QStringLiteral("<TFeladasConfig/>"));
  // Settings are kept per year: writing those of year 1 leaves year 2 without any.
  EXPECT_TRUE(dm->ReadParameters(2).IsNull());
  EXPECT_TRUE(dm->ReadArfolyamDiffNaplo(1).IsNull());
  // Both journals of year 1 carry the exchange-difference flag, so the read has to pick one of
  // them; 7, the smaller id, is expected.
  for (int id : {7, 8})
    dm->ExecSQLDirect(QStringLiteral("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES, "
                                     "ARFOLYAMDIFFELSZAMOLAS) values (:ID, 900, 1, (select min(NAPLOTIPUS_ID) from "
                                     "NAPLOTIPUSOK), :NEV, 1)"),
                      {QStringLiteral("ID"), QStringLiteral("NEV")}, {Variant(id), Variant(QStringLiteral("N%1").arg(id))},
                      nullptr, true);
  EXPECT_EQ(dm->ReadArfolyamDiffNaplo(1).AsInteger(), 7);
}

TEST_F(DmMain_BusinessYear, JournalLocks)
{
  dm->ExecSQLDirect(QStringLiteral("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES) values "
                                   "(5, 900, 1, (select min(NAPLOTIPUS_ID) from NAPLOTIPUSOK), 'Vegyes')"),
                    {}, {}, nullptr, true);
  EXPECT_FALSE(dm->Naplo_IsLock(5));
  // A default date stands for a journal that is not locked; once the lock is taken the start
  // differs from it.
  EXPECT_EQ(dm->Naplo_LockStart(5), TDateTime());
  EXPECT_TRUE(dm->Naplo_Lock(5));
  TNaplo_WhoLock who;
  ASSERT_TRUE(dm->Naplo_IsWhoLock(5, who));
  EXPECT_TRUE(who.OWN);
  EXPECT_EQ(who.LOCK_USER, QStringLiteral("Unknow"));
  EXPECT_NE(dm->Naplo_LockStart(5), TDateTime());

  // Another workstation cannot take it while this connection is attached.
  auto second = MakeModule();
  QString error;
  // The second module has its own connection and so plays the other workstation. The test stops
  // here if it cannot open, as the checks below would mean nothing.
  ASSERT_TRUE(second->OpenDatabase(0, error)) << error.toStdString();
  EXPECT_FALSE(second->Naplo_Lock(5));
  ASSERT_TRUE(second->Naplo_IsWhoLock(5, who));
  EXPECT_FALSE(who.OWN);
  // Releasing a lock held by another connection must have no effect. The commit that follows would
  // make a wrong release visible, which gives the next check its weight.
  second->Naplo_UnLock(5); // not its lock
  second->fdc_MAIN().CommitTransaction(second->tr_CONTROLLER(), true);
  EXPECT_TRUE(dm->Naplo_IsLock(5));

  dm->Naplo_UnLock(5);
  // The release is committed because the other connection cannot see it before that; only then can
  // the second module take the lock.
  dm->fdc_MAIN().CommitTransaction(dm->tr_CONTROLLER(), true);
  EXPECT_FALSE(second->Naplo_IsLock(5));
  EXPECT_TRUE(second->Naplo_Lock(5));
}

TEST_F(DmMain_BusinessYear, OwnEventsReachLocalListeners)
{
  int told = 0;
  const auto handle = dm->rm_MAIN().RegisterEvent(QStringLiteral("SZAMLAK"), [&] { ++told; });
  // The table name is sent in lower case though the listener registered it in upper case, so
  // matching ignores case.
  dm->SendEvent(QStringLiteral("szamlak"));
  EXPECT_EQ(told, 1);
  // The callback refers to a local counter, so it is removed before the test returns.
  dm->rm_MAIN().UnRegisterEvent(QStringLiteral("SZAMLAK"), handle);
}

} // namespace
