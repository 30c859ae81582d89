/*
 * Checks the booking data module Tdm_KONYVELES and the business object inside it against a real
 * Firebird test database. A test writes entries through the ledger fixture or plain SQL, builds a
 * module for final or pre-recorded entries, and then reads its list, its detail data sets and the
 * database itself. The detail sets follow the current row of the entry list, so a test first
 * locates an entry and then looks at its groups, lines or partner. Locking tests open a second
 * connection as another workstation, and event tests put a private refresh hub between the sender
 * and the modules. Modules keep raw pointers to the controller, the parameters and the hub, so
 * these have to outlive them.
 */
#include "ledgertestdb.h"
#include "registers/money/afakulcsok.h"

#include "ledger/dm_konyveles.h"
#include "common/feladasconfig.h"
#include "shell/businessyear.h"
#include "zef/database/zefdbrefreshclient.h"
#include "zef/database/zefdbrefreshmanager.h"
#include "zef/database/zeffiredacquery.h"

#include <algorithm>
#include <functional>
#include <tuple>

namespace {

using namespace ledgertest;
using zef::Variant;

// Fixture for a module wired to the test database. Messages and posting errors are collected
// instead of shown, so a test can assert on the exact text and on how often it came.
class DmKonyvelesTest : public LedgerDbTest
{
protected:
  void SetUp() override
  {
    // The base set-up goes first, then the current business year joins the parameters. Module
    // hands the address of Params to the constructor, so the year has to be there before a module
    // is built.
    LedgerDbTest::SetUp();
    Params.Parameters().Add(QStringLiteral("CURRENT_UZLETIEV_ID"), Variant(UzletievID));
  }
  // Builds a module of the given class on the fixture's connection, or on AC when a test plays a
  // second workstation. The callbacks capture the fixture, so the module must not outlive the test
  // body.
  std::unique_ptr<Tdm_KONYVELES> Module(TKonyvelesClass AClass, zef::TzefDatabaseController *AC = nullptr)
  {
    // The class is passed through a static that the constructor reads, not as an argument. It has
    // to be set right before each construction, because afterwards it is back at kcElorogzites.
    Tdm_KONYVELES::NextKonyvelesClass = AClass;
    auto m = std::make_unique<Tdm_KONYVELES>(AC ? AC : Controller.get(), &Params);
    m->BusinessLogic().CegID = FirmID;
    m->ShowMessage = [this](const QString &AText) { Shown << AText; };
    m->BusinessLogic().OnKonyvelesError = [this](Tbl_KONYVELES &, const QString &AText) { Errors << AText; };
    return m;
  }
  static zef::TzefField &F(zef::TzefDataSet *ADS, const char *AName) { return ADS->FieldByName(QString::fromLatin1(AName)); }
  // Shared by every module that Module builds, so with two workstations in one test the messages
  // of both land here in the order they came.
  QStringList Shown;
};

TEST_F(DmKonyvelesTest, ListsOncePerItemGroupWithTheDateFilters)
{
  TCsoport g = Invoice().front();
  // One entry with three item groups: the list shows a row per group, so this entry alone accounts
  // for 3 rows.
  const int three = AddEntry(Naplo[1], false, S("H-1"), {g, g, g});
  const int old = AddEntry(Naplo[0], false, S("R-1"), General());
  // Twenty days back puts R-1 outside the current day and the last 7 days, but inside the last 31,
  // so each filter below gives a different reason for 3 or 4 rows.
  Exec("update KONYVELESEK set KONYVELESDATUMA = current_date - 20 where BIZONYLATSZAM = 'R-1'");
  AddEntry(Naplo[0], true, S("E-1"), General()); // pre-recorded: not in the final list
  auto m = Module(TKonyvelesClass::kcKonyveles);
  EXPECT_EQ(m->KonyvelesClass(), TKonyvelesClass::kcKonyveles);
  EXPECT_EQ(Tdm_KONYVELES::NextKonyvelesClass, TKonyvelesClass::kcElorogzites);
  EXPECT_EQ(m->EventName(), QStringLiteral("KONYVELES"));
  m->Open();
  zef::TzefDataSet *k = m->uds_Konyvelesek();
  EXPECT_EQ(k->RecordCount(), 3); // today's only, once per item group
  for (k->First(); !k->Eof(); k->Next()) {
    EXPECT_EQ(F(k, "KONYVELES_ID").AsInteger(), three);
    EXPECT_EQ(F(k, "FSZJELLEGNEV").AsString(), QStringLiteral("Vevő"));
    EXPECT_EQ(F(k, "AFATIPUSNEV").AsString(), QStringLiteral("Normál"));
    EXPECT_EQ(F(k, "NAPLOMEGNEV").AsString(), QStringLiteral("VEVŐ"));
    EXPECT_EQ(F(k, "PARTNERNEV").AsString(), QStringLiteral("Vevő Kft."));
  }
  // An empty filter name drops the date limit: the 3 rows of H-1 plus the single row of R-1 make
  // 4.
  m->FilterDays(QString());
  m->uds_Konyvelesek()->Refresh();
  EXPECT_EQ(k->RecordCount(), 4);
  // Filter names are matched without regard to case. On the open list the new filter shows in the
  // row count without a separate Refresh.
  m->FilterDays(QStringLiteral("flt_last_7day"));
  EXPECT_EQ(k->RecordCount(), 3);
  m->FilterDays(QStringLiteral("FLT_LAST_31DAY"));
  EXPECT_EQ(k->RecordCount(), 4);
  // Makes the old entry current. The group and line counts after it belong to this entry alone,
  // and the Delete further down acts on it.
  EXPECT_TRUE(k->Locate(QStringLiteral("KONYVELES_ID"), Variant(old)));
  EXPECT_EQ(m->uds_KTCsoportok()->RecordCount(), 1);
  EXPECT_EQ(m->uds_KonyvelesTetelek()->RecordCount(), 1);
  EXPECT_TRUE(m->ValidateBrowseActions());
  // deleting a final entry through the list only flags it
  k->Delete();
  // The row is still in the table with TOROLT set to 1, which is why it can be listed again once
  // deleted entries are let in.
  EXPECT_EQ(Int(QStringLiteral("select TOROLT from KONYVELESEK where KONYVELES_ID = %1").arg(old)), 1);
  m->SetOnlyActive(false);
  EXPECT_FALSE(m->OnlyActive());
  EXPECT_TRUE(k->Locate(QStringLiteral("KONYVELES_ID"), Variant(old)));
  // With a deleted entry current, browsing actions, the dialog and the reversal are all refused,
  // although the same entry passed ValidateBrowseActions before the deletion.
  EXPECT_FALSE(m->ValidateBrowseActions());
  EXPECT_FALSE(m->Rules().EnableDialog());
  EXPECT_FALSE(m->Rules().EnableStorno());
  EXPECT_EQ(Tdm_KONYVELES::GetFSZJellegDisplayText(Variant(int16_t(2))), QStringLiteral("Szállító"));
  EXPECT_TRUE(Tdm_KONYVELES::GetFSZJellegDisplayText(Variant::Null()).isEmpty());
  // Searches the nature by a part of its display text and gives its number, here 3. A text that
  // fits none gives -1, not 0.
  EXPECT_EQ(Tdm_KONYVELES::GetFSZJellegIDPartial(QStringLiteral("nem")), 3);
  EXPECT_EQ(Tdm_KONYVELES::GetFSZJellegIDPartial(QStringLiteral("x")), -1);
}

// The list reads its first block from the first booking dates of the year and the rest by
// further statements; one after the other they must be exactly the whole statement's rows
// in booking-date order: entries without a date first, every item group of an entry whose
// date the first part ends at, no row twice.
TEST_F(DmKonyvelesTest, TheListReadInPartsIsTheWholeStatementInOrder)
{
  TCsoport g = Invoice().front();
  // Days back from today, -1 for none; the entry on day 5 has three item groups.
  const int days[] = {9, -1, 5, 5, 12, 5, 0, -1, 3, 9, 5, 1, 7, 12};
  // Fourteen entries, of which the one at index 2 has three item groups, give 14 + 2 = 16 rows.
  // The dates are out of order and several repeat, so insertion order can't pass for date order.
  for (size_t i = 0; i < std::size(days); ++i) {
    const int id = AddEntry(Naplo[1], false, S("L"), i == 2 ? std::vector<TCsoport>{g, g, g} : std::vector<TCsoport>{g});
    Exec(QStringLiteral("update KONYVELESEK set KONYVELESDATUMA = %1 where KONYVELES_ID = %2")
             .arg(days[i] < 0 ? QStringLiteral("null") : QStringLiteral("current_date - %1").arg(days[i]))
             .arg(id)
             .toUtf8()
             .constData());
  }
  // Not in the final list: a pre-recording and a deleted entry on the dates of the first part.
  AddEntry(Naplo[1], true, S("E"), {g});
  const int deleted = AddEntry(Naplo[1], false, S("T"), {g});
  Exec(QStringLiteral("update KONYVELESEK set TOROLT = 1, KONYVELESDATUMA = current_date - 12 where KONYVELES_ID = %1")
           .arg(deleted)
           .toUtf8()
           .constData());
  // Day 12 is the earliest date in the data, so both unwanted entries sit where the first part
  // reads. A part that lost the conditions on pre-recorded or deleted entries would show them at
  // once.
  Exec("update KONYVELESEK set KONYVELESDATUMA = current_date - 12 where BIZONYLATSZAM = 'E'");

  // Rows as (date, entry, item group), in the order read.
  using TRow = std::tuple<QString, int, int>;
  // Walks the list from first to last, which also forces the remaining parts to be fetched. A
  // missing date becomes an empty string, so that it stays distinct from every real date.
  const auto rows = [](zef::TzefDataSet *AK) {
    std::vector<TRow> out;
    for (AK->First(); !AK->Eof(); AK->Next())
      out.emplace_back(F(AK, "KONYVELESDATUMA").IsNull() ? QString() : F(AK, "KONYVELESDATUMA").AsString(),
                       F(AK, "KONYVELES_ID").AsInteger(), F(AK, "KONYVELESTETELCSOPORT_ID").AsInteger());
    return out;
  };
  // Only the dates are compared in reading order. Rows of the same date may come in a different
  // order from the two ways of reading without failing the test.
  const auto dates = [](const std::vector<TRow> &ARows) {
    QStringList out;
    for (const TRow &r : ARows)
      out << std::get<0>(r);
    return out;
  };
  // Sorted but not made unique: a row read twice or left out changes the length or the content, so
  // comparing the two vectors catches both.
  const auto keys = [](std::vector<TRow> ARows) {
    std::vector<std::pair<int, int>> out;
    for (const TRow &r : ARows)
      out.emplace_back(std::get<1>(r), std::get<2>(r));
    std::sort(out.begin(), out.end());
    return out;
  };
  // The split is expected for the narrow filters too. Under FLT_CURRENTDAY just one listed entry
  // carries today's date, fewer rows than the first block, yet ReadParts still has to give three
  // conditions.
  for (const char *filter : {"FLT_FULL", "FLT_LAST_7DAY", "FLT_CURRENTDAY"}) {
    SCOPED_TRACE(filter);
    auto whole = Module(TKonyvelesClass::kcKonyveles);
    // Without the callback the data set reads everything with one statement, which makes this
    // module the reference for the other.
    whole->uds_Konyvelesek()->ReadParts = nullptr;
    whole->FilterDays(QString::fromLatin1(filter));
    auto parts = Module(TKonyvelesClass::kcKonyveles);
    // A block of 3 ends soon after the two entries without a date, so the boundary falls among
    // dated entries that share a day.
    parts->uds_Konyvelesek()->FirstBlockRows = 3;
    parts->FilterDays(QString::fromLatin1(filter));
    const auto split = parts->uds_Konyvelesek()->ReadParts();
    ASSERT_TRUE(split);
    EXPECT_EQ(split->Wheres.size(), 3);
    whole->Open();
    parts->Open();
    // Has to be checked before rows walks the list, since reading to the end fetches the remaining
    // parts and the count would no longer tell anything.
    EXPECT_LE(parts->uds_Konyvelesek()->FetchedCount(), 3) << "the first block only, the rest behind it";
    const std::vector<TRow> w = rows(whole->uds_Konyvelesek()), p = rows(parts->uds_Konyvelesek());
    EXPECT_EQ(dates(p), dates(w));
    EXPECT_EQ(keys(p), keys(w));
    if (QByteArray(filter) == "FLT_FULL") {
      // 14 entries plus the two extra item groups of one of them make 16 rows. The two entries
      // marked -1 have no date and fill the first two places.
      ASSERT_EQ(w.size(), std::size(days) + 2);
      EXPECT_TRUE(std::get<0>(w[0]).isEmpty() && std::get<0>(w[1]).isEmpty()) << "no date comes first";
    }
    // Read again (a refresh reads the parts again), and in another order in one statement.
    parts->uds_Konyvelesek()->Refresh();
    EXPECT_EQ(keys(rows(parts->uds_Konyvelesek())), keys(w));
    // The parts are cut by booking date, so they only fit the date order. With another order
    // ReadParts gives nothing and the list falls back to one statement.
    parts->uds_Konyvelesek()->SetOrderSQL(QStringLiteral("K.KONYVELES_ID desc"));
    EXPECT_FALSE(parts->uds_Konyvelesek()->ReadParts());
    parts->uds_Konyvelesek()->Open();
    const std::vector<TRow> byID = rows(parts->uds_Konyvelesek());
    EXPECT_EQ(keys(byID), keys(w));
    // The comparison is strict, so equal neighbours still count as sorted. That is needed because
    // the entry with three item groups appears three times under the same number.
    EXPECT_TRUE(std::is_sorted(byID.begin(), byID.end(),
                               [](const TRow &a, const TRow &b) { return std::get<1>(a) > std::get<1>(b); }));
  }
  // A year shorter than the first block reads in one statement.
  auto small = Module(TKonyvelesClass::kcKonyveles);
  // 100 is more than the 16 rows of the year, so there is nothing to split. ReadParts can be asked
  // without opening the list.
  small->uds_Konyvelesek()->FirstBlockRows = 100;
  EXPECT_FALSE(small->uds_Konyvelesek()->ReadParts());
}

// Group names are stored up to 60 characters (a product's name on an invoice line, an
// account's name on a closing entry): the entry's lines read them whole.
TEST_F(DmKonyvelesTest, LongGroupNamesOpenWhole)
{
  // The second name fills the 60 characters with a letter that takes two bytes in UTF-8, 120 bytes
  // in all, so a buffer counted in bytes instead of characters would be too short.
  const QString names[] = {QStringLiteral("Előzetesen felszámított általános forgalmi adó"), // 46
                           QString(60, QChar(u'é'))};
  for (const QString &name : names) {
    const int id = AddEntry(Naplo[0], false, S("HOSSZU"), General());
    // The name is written straight into the table after AddEntry, so the test depends only on how
    // the module reads it back.
    Controller->ExecSQL(QStringLiteral("update KTETELGAZDESEMCSOPORTOK set CSOP_MEGNEVEZES = :N where "
                                       "KONYVELESTETELCSOPORT_ID in (select KONYVELESTETELCSOPORT_ID from "
                                       "KONYVELESTETELCSOPORTOK where KONYVELES_ID = :ID)"),
                        {QStringLiteral("N"), QStringLiteral("ID")}, {Variant(name), Variant(id)});
    auto m = Module(TKonyvelesClass::kcKonyveles);
    ASSERT_NO_THROW(m->Open()) << name.size();
    // Both passes use the same document number, so the entry is found by its key. The lines
    // checked next belong to the located entry.
    ASSERT_TRUE(m->uds_Konyvelesek()->Locate(QStringLiteral("KONYVELES_ID"), Variant(id)));
    ASSERT_EQ(m->uds_KonyvelesTetelek()->RecordCount(), 1);
    EXPECT_EQ(F(m->uds_KonyvelesTetelek(), "CSOP_MEGNEVEZES").AsString(), name);
  }
}

TEST_F(DmKonyvelesTest, AnEntryTypedIntoTheDataSetsIsPostedAndNumbered)
{
  auto m = Module(TKonyvelesClass::kcKonyveles);
  m->Open();
  zef::TzefDataSet *k = m->uds_Konyvelesek();
  zef::TzefDataSet *g = m->uds_KTCsoportok();
  zef::TzefDataSet *t = m->uds_KonyvelesTetelek();
  // Konyvel calls this handler to have the pending data written, the place where a form would post
  // its fields. Everything from the header to the line is entered here, and returning true lets
  // the posting go on.
  m->BusinessLogic().OnInternalPostDataSets = [&](Tbl_KONYVELES &ASelf) {
    k->Append();
    F(k, "CEG_ID").SetAsInteger(FirmID);
    F(k, "UZLETIEV_ID").SetAsInteger(UzletievID);
    F(k, "NAPLO_ID").SetAsInteger(Naplo[0]);
    F(k, "BIZONYLATSZAM").SetAsString(QStringLiteral("K-1"));
    F(k, "KONYVELESDATUMA").SetValue(Variant(zef::TDateTime::FromQDate(QDate::currentDate())));
    F(k, "MEGNEVEZES").SetAsString(QStringLiteral("Kézi"));
    // The key is already filled after Append, before the header is posted. The business object has
    // to know which entry is being booked, so it gets the number here.
    ASelf.CurrentKonyvelesID = F(k, "KONYVELES_ID").AsInteger();
    g->Append();
    F(g, "TELEPHELY_ID").SetAsInteger(TelephelyID);
    F(g, "FSZJELLEG").SetAsInteger(3);
    F(g, "SZ_KELTE").SetValue(Variant(zef::TDateTime::FromQDate(QDate::currentDate())));
    for (const char *c : {"BASEPENZNEM_ID", "KONYVELPENZNEM_ID"})
      F(g, c).SetAsInteger(1);
    for (const char *c : {"KEREKITES_HUF", "KEREKITES_BASE", "KEREKITES_KONYVEL"})
      F(g, c).SetAsInteger(0);
    g->Post();
    const int ge = int(Controller->GetNextGeneratorValue(QStringLiteral("GEN_KTETELGAZDESEMCSOPORT_ID")));
    // The row between the item group and its line is inserted by hand. It runs in the entry's own
    // transaction, because the group just posted is not yet committed and another transaction
    // would not see it; deNone leaves that transaction open for the line.
    Controller->ExecSQL(QStringLiteral("insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, "
                                       "KONYVELESTETELCSOPORT_ID) values (%1, %2)")
                            .arg(ge)
                            .arg(F(g, "KONYVELESTETELCSOPORT_ID").AsInteger()),
                        ASelf.tr_KONYVELES(), zef::TzefTransactionEnd::deNone);
    t->Append();
    F(t, "KTETELGAZDESEMCSOPORT_ID").SetAsInteger(ge);
    F(t, "T_FKVSZ").SetAsString(QStringLiteral("5"));
    F(t, "K_FKVSZ").SetAsString(QStringLiteral("384"));
    // The group's roundings are 0, meaning no decimals, so 1500.4 is stored as 1500. The check
    // after the posting reads that value from the table.
    F(t, "OSSZEG_KONYVEL").SetAsCurrency(C("1500.4"));
    // Nobody set this field: the multiplier of 1 is a default that the data set gives a new line.
    EXPECT_EQ(F(t, "EGYENLEGSZORZO").AsInteger(), 1);
    t->Post(); // the base amount was left empty: 0
    if (k->IsEditing())
      k->Post();
    return true;
  };
  ASSERT_TRUE(m->BusinessLogic().Konyvel(false, false)) << Errors.join(u'\n').toStdString();
  // The handler left the journal number empty; Konyvel assigns it, and the first entry of the
  // journal gets 1.
  EXPECT_EQ(Int(QStringLiteral("select NAPLOSORSZAM from KONYVELESEK where BIZONYLATSZAM = 'K-1'")), 1);
  EXPECT_EQ(Money("select OSSZEG_KONYVEL from KONYVELESTETELEK"), C("1500"));
  EXPECT_EQ(Money("select OSSZEG_BASE from KONYVELESTETELEK"), C("0"));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELCSOPORTOK where KONYVELES_ID = "
                               "(select KONYVELES_ID from KONYVELESEK where BIZONYLATSZAM = 'K-1')")),
            1);
}

TEST_F(DmKonyvelesTest, TwoWorkstationsOnOneEntry)
{
  const int id = AddEntry(Naplo[0], true, S("E-1"), General());
  auto first = Module(TKonyvelesClass::kcElorogzites);
  first->Open();
  ASSERT_TRUE(first->uds_Konyvelesek()->Locate(QStringLiteral("KONYVELES_ID"), Variant(id)));
  // Starting to edit takes the lock on the entry, and it stays with this connection's transaction
  // until the commit further down.
  ASSERT_TRUE(first->EditKonyveles());
  F(first->uds_Konyvelesek(), "MEGNEVEZES").SetAsString(QStringLiteral("Első"));
  // A connection of its own is needed, since the conflict has to arise between two transactions.
  // It is declared before the second module, so that the module, destroyed first, never holds a
  // dead controller.
  std::unique_ptr<zef::TzefFirebirdController> other = Db.Connect();
  auto second = Module(TKonyvelesClass::kcElorogzites, other.get());
  second->Open();
  ASSERT_TRUE(second->uds_Konyvelesek()->Locate(QStringLiteral("KONYVELES_ID"), Variant(id)));
  EXPECT_FALSE(second->EditKonyveles());
  // Exactly one message for the refused edit. The list is shared by both modules, so this also
  // shows that the first workstation got none.
  EXPECT_EQ(Shown, QStringList{Tdm_KONYVELES::LockErrorText()});
  EXPECT_FALSE(second->Rules().EnableDialog()); // read-only while locked
  first->uds_Konyvelesek()->Post();
  // Post writes the row inside the open transaction; only the commit makes it visible to the
  // separate read that follows and gives up the lock.
  Controller->CommitTransaction(first->BusinessLogic().tr_KONYVELES(), false);
  EXPECT_EQ(Value(QStringLiteral("select MEGNEVEZES from KONYVELESEK where KONYVELES_ID = %1").arg(id).toUtf8().constData())
                .AsString(),
            QStringLiteral("Első"));
}

TEST_F(DmKonyvelesTest, NavigationMeetsAForeignLockOnce)
{
  const int a = AddEntry(Naplo[0], true, S("A"), General());
  const int b = AddEntry(Naplo[0], true, S("B"), General());
  const int c = AddEntry(Naplo[0], true, S("C"), General());
  Exec("update KONYVELESEK set TOROLT = 1 where BIZONYLATSZAM = 'C'");
  std::unique_ptr<zef::TzefFirebirdController> other = Db.Connect();
  auto holder = Module(TKonyvelesClass::kcElorogzites, other.get());
  // The other workstation holds B, the middle of three entries. A is free and C is deleted, so the
  // walk meets an editable, a locked and a deleted entry in turn.
  ASSERT_TRUE(holder->BusinessLogic().LockKonyveles(b));
  Shown.clear();
  auto m = Module(TKonyvelesClass::kcElorogzites);
  m->SetOnlyActive(false);
  m->Open();
  Tbl_KONYVELES &bl = m->BusinessLogic();
  QList<bool> lockedAtNotice;
  // Each notice adds two values: whether the dialog is disabled and whether the entry counts as
  // locked. A list of exactly two values later therefore also proves that a move gives a single
  // notice.
  bl.OnChangeEditUI = [&](Tbl_KONYVELES &ASelf) { lockedAtNotice << !m->Rules().EnableDialog() << ASelf.IsLocked(); };
  int cancels = 0;
  // Counts the calls and returns true, since the increased counter is above zero, so the
  // cancelling never stops the navigation.
  bl.OnInternalCancelDataSets = [&](Tbl_KONYVELES &) { return ++cancels > 0; };
  const auto current = [&] { return F(m->uds_Konyvelesek(), "KONYVELES_ID").AsInteger(); };
  // Starts as true on purpose: the refused moves have to set it to false themselves, otherwise the
  // check after them would fail.
  bool done = true;
  EXPECT_FALSE(m->Navigate(1, done)); // a page button: nothing
  EXPECT_FALSE(done);
  EXPECT_FALSE(m->Navigate(4, done));
  EXPECT_EQ(cancels, 0);
  // Move 0 goes to the first entry, 3 to the next and 5 to the last. Arriving on a free, active
  // entry puts it in edit state at once.
  EXPECT_TRUE(m->Navigate(0, done));
  EXPECT_TRUE(done);
  EXPECT_EQ(current(), a);
  EXPECT_EQ(m->uds_Konyvelesek()->State(), zef::TDataSetState::dsEdit);
  EXPECT_EQ(lockedAtNotice, (QList<bool>{false, false}));
  lockedAtNotice.clear();
  EXPECT_TRUE(m->Navigate(3, done)); // onto the entry the other workstation holds
  EXPECT_EQ(current(), b);
  EXPECT_EQ(Shown, QStringList{Tdm_KONYVELES::LockErrorText()});
  // During the notice the entry counts as locked and the dialog is off, so the form can turn
  // read-only. After the move IsLocked is false again and lock errors are handled as usual, ready
  // for the next entry.
  EXPECT_EQ(lockedAtNotice, (QList<bool>{true, true}));
  EXPECT_FALSE(bl.IsLocked());
  EXPECT_FALSE(m->DisableHandleLockError);
  lockedAtNotice.clear();
  EXPECT_TRUE(m->Navigate(5, done)); // the deleted entry: readable, not edited
  EXPECT_EQ(current(), c);
  EXPECT_NE(m->uds_Konyvelesek()->State(), zef::TDataSetState::dsEdit);
  EXPECT_FALSE(m->Rules().EnableDialog());
  EXPECT_EQ(Shown.size(), 1);
  // One cancel for each of the three real moves, none for the two page buttons. The pending data
  // is dropped before leaving an entry, whatever the state of the next one.
  EXPECT_EQ(cancels, 3);
}

TEST_F(DmKonyvelesTest, ACopyOfAnotherYearsEntryIsListedAndCurrent)
{
  const int otherYear = Int(QStringLiteral("select gen_id(GEN_UZLETIEV_ID, 1) from RDB$DATABASE"));
  // The second year is a copy of the current one moved back by a year, so it belongs to the same
  // company and has the same currency.
  Controller->ExecSQL(QStringLiteral("insert into UZLETIEVEK (UZLETIEV_ID, CEG_ID, MEGNEVEZES, KEZDETE, VEGE, LEZARVA, "
                                     "PENZNEM_ID) select %1, CEG_ID, 'Előző', dateadd(-1 year to KEZDETE), dateadd(-1 year "
                                     "to VEGE), 0, PENZNEM_ID from UZLETIEVEK where UZLETIEV_ID = %2")
                          .arg(otherYear)
                          .arg(UzletievID));
  const int src = AddEntry(Naplo[0], false, S("R-1"), General());
  Exec(QStringLiteral("update KONYVELESEK set UZLETIEV_ID = %1 where KONYVELES_ID = %2").arg(otherYear).arg(src).toUtf8().constData());
  auto m = Module(TKonyvelesClass::kcKonyveles);
  m->Open();
  EXPECT_EQ(m->uds_Konyvelesek()->RecordCount(), 0);
  // The list shows only the current year, yet the copy keeps the source's year. It still has to
  // become the current row, with its lines, so that it can be edited; its document number is empty
  // because the source already uses it.
  ASSERT_TRUE(m->CopyKonyveles(src));
  const int copy = F(m->uds_Konyvelesek(), "KONYVELES_ID").AsInteger();
  EXPECT_GT(copy, src);
  EXPECT_EQ(F(m->uds_Konyvelesek(), "UZLETIEV_ID").AsInteger(), otherYear);
  EXPECT_TRUE(F(m->uds_Konyvelesek(), "BIZONYLATSZAM").IsNull());
  EXPECT_EQ(m->uds_KonyvelesTetelek()->RecordCount(), 1);
  EXPECT_FALSE(m->CopyKonyveles(999999));
  // The copy lives only in the entry's transaction, so rolling it back leaves just the source row
  // in the table.
  Controller->RollbackTransaction(m->BusinessLogic().tr_KONYVELES(), false);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), 1); // not permanent until posted
}

TEST_F(DmKonyvelesTest, VatBreakdownCategoriesForARateNatureAndType)
{
  // 1: every rate, customers, normal; 2: rate 9 only, customers and suppliers, normal and
  // EU; 3: foreign rates, suppliers, normal; 4: ended before the year
  Exec("insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG, OSSZESAFA, "
       "EGYEBAFA, FOLYOSZAMLAJELLEG, AFATIPUS) values (901, 'A1', 'Mind', '2000-01-01', null, 1, 0, 1, 1)");
  Exec("insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG, OSSZESAFA, "
       "EGYEBAFA, FOLYOSZAMLAJELLEG, AFATIPUS) values (902, 'B2', 'Csak 27', '2000-01-01', null, 0, 0, 3, 5)");
  Exec("insert into AFABONTAFAKULCS (AFABONTAS_ID, AFAKULCS_ID) values (902, 11)");
  Exec("insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG, OSSZESAFA, "
       "EGYEBAFA, FOLYOSZAMLAJELLEG, AFATIPUS) values (903, 'C3', 'Egyéb', '2000-01-01', null, 0, 1, 2, 1)");
  // The wide masks 7 and 63 and OSSZESAFA would let this category match nearly every question
  // below, so its end date is the only thing that keeps it out.
  Exec("insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG, OSSZESAFA, "
       "EGYEBAFA, FOLYOSZAMLAJELLEG, AFATIPUS) values (904, 'D4', 'Régi', '2000-01-01', '2000-12-31', 1, 0, 7, 63)");
  Exec("update AFAKULCSOK set VEGE = '2001-01-01' where AFAKULCS_ID = 3");
  auto m = Module(TKonyvelesClass::kcKonyveles);
  // Opens the list for one set of choices and returns the codes in list order, so the comparisons
  // also check the sorting.
  const auto codes = [&](int AKulcs, bool AIdegen, int AFsz, int AAfa) {
    m->OpenAfabontas(Variant(UzletievID), Variant(AKulcs), AIdegen, Variant(int16_t(AFsz)), Variant(int16_t(AAfa)));
    QStringList r;
    zef::TzefDataSet *ds = m->uds_AFABONTAS();
    for (ds->First(); !ds->Eof(); ds->Next())
      if (F(ds, "AFABONTAS_ID").AsInteger() > 900) // the seed's own categories aside
        r << F(ds, "AFABONT_AZONOSITO").AsString();
    return r;
  };
  EXPECT_EQ(codes(AfaKulcs::Afa27, false, 1, 1), (QStringList{QStringLiteral("A1"), QStringLiteral("B2")}));
  // Nature 2 is in mask 3 (1 + 2) and type 3 is bit 4 of mask 5 (1 + 4), so B2 fits. A1 falls out
  // on both masks.
  EXPECT_EQ(codes(AfaKulcs::Afa27, false, 2, 3), QStringList{QStringLiteral("B2")});
  EXPECT_EQ(codes(AfaKulcs::Afa5, false, 1, 1), QStringList{QStringLiteral("A1")});
  EXPECT_EQ(codes(AfaKulcs::Afa18, false, 2, 1), QStringList{QStringLiteral("C3")}); // an ended rate counts as foreign
  EXPECT_EQ(codes(AfaKulcs::Afa27, false, 2, 1), QStringList{QStringLiteral("B2")});
  // A1 covers every rate but not foreign ones, and C3, which does take them, is for nature 2 only,
  // so nothing remains.
  EXPECT_TRUE(codes(AfaKulcs::Afa27, true, 1, 1).isEmpty()); // a foreign rate: none
  EXPECT_TRUE(codes(AfaKulcs::Afa27, false, 0, 1).isEmpty());
  // The previous call left the list empty, so it is opened once more with choices that bring back
  // A1. MEGNEVEZES appears in the list as AFABONT_MEGNEV.
  codes(AfaKulcs::Afa5, false, 1, 1);
  ASSERT_TRUE(m->uds_AFABONTAS()->Locate(QStringLiteral("AFABONTAS_ID"), Variant(901)));
  EXPECT_EQ(F(m->uds_AFABONTAS(), "AFABONT_MEGNEV").AsString(), QStringLiteral("Mind"));
}

TEST_F(DmKonyvelesTest, VatBreakdownListIsReopenedOnlyForOtherChoices)
{
  Exec("insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG, OSSZESAFA, "
       "EGYEBAFA, FOLYOSZAMLAJELLEG, AFATIPUS) values (901, 'A1', 'Mind', '2000-01-01', null, 1, 0, 3, 3)");
  auto m = Module(TKonyvelesClass::kcKonyveles);
  // The row count works as the probe: a category inserted after the list was opened changes it
  // only if the statement ran again.
  const auto open = [&](const Variant &AEv, int AKulcs, int AFsz, int AAfa) {
    m->OpenAfabontas(AEv, Variant(AKulcs), false, Variant(int16_t(AFsz)), Variant(int16_t(AAfa)));
    return m->uds_AFABONTAS()->RecordCount();
  };
  const int base = open(Variant(UzletievID), 9, 1, 1);
  // A category arriving meanwhile is seen only when the list is read again.
  Exec("insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG, OSSZESAFA, "
       "EGYEBAFA, FOLYOSZAMLAJELLEG, AFATIPUS) values (902, 'B2', 'Új', '2000-01-01', null, 1, 0, 3, 3)");
  // Stepping off the first row makes a silent reopening visible, because a freshly opened list
  // would stand at its beginning.
  m->uds_AFABONTAS()->Next();
  EXPECT_EQ(open(Variant(UzletievID), 9, 1, 1), base) << "the same choices keep the open list";
  EXPECT_FALSE(m->uds_AFABONTAS()->Bof()) << "and its position";
  struct Case { int kulcs, fsz, afa; bool otherYear; const char *why; };
  const Case cases[] = {
      {6, 1, 1, false, "another rate"},
      {9, 2, 1, false, "another nature"},
      {9, 1, 2, false, "another VAT type"},
      {9, 1, 1, true, "another business year"},
  };
  // Starts at base + 1 because 902 is already in the table but was not read yet. Each case inserts
  // one more fitting category, so the first case expects base + 2, the second base + 3.
  int id = 910, rows = base + 1;
  for (const Case &c : cases) {
    Exec(QStringLiteral("insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, "
                        "HATALYOS_IG, OSSZESAFA, EGYEBAFA, FOLYOSZAMLAJELLEG, AFATIPUS) values (%1, 'X%1', 'x', "
                        "'2000-01-01', null, 1, 0, 3, 3)").arg(++id).toUtf8().constData());
    ++rows;
    // The result of this call is not looked at. It only turns the list to choices that differ in
    // one respect, so that going back to the first ones has to read again and finds the new
    // category.
    open(c.otherYear ? Variant(UzletievID + 1000) : Variant(UzletievID), c.kulcs, c.fsz, c.afa);
    EXPECT_EQ(open(Variant(UzletievID), 9, 1, 1), rows) << c.why << ": read again after the change";
  }
}

TEST_F(DmKonyvelesTest, AmountDisplayTexts)
{
  auto m = Module(TKonyvelesClass::kcKonyveles);
  struct Case { Variant value, decimals, code; const char *expected; };
  const Case cases[] = {
      {Variant::Null(), Variant(2), Variant(QStringLiteral("EUR")), ""},
      {Variant(zef::Currency::FromRaw(12345000)), Variant(2), Variant(QStringLiteral("EUR")), "1\u00a0234,50 EUR"},
      {Variant(zef::Currency::FromRaw(-12345000)), Variant::Null(), Variant(QStringLiteral("HUF")), "-1\u00a0235 HUF"},
      {Variant(zef::Currency(7)), Variant(1), Variant::Null(), "7,0"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(m->GetDisplayText(c.value, c.decimals, c.code), QString::fromUtf8(c.expected)) << c.expected;
}

TEST_F(DmKonyvelesTest, PickListsOfRatesYearsAndPartnerAccounts)
{
  Exec("insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES) values (900, 'AT', 'Ausztria')");
  Exec("insert into AFAKULCSOK (AFAKULCS_ID, MEGNEVEZES, SZAMLARA, KULCS, ORSZAG_ID) values (900, 'AT 20%', '20%', 20, 900)");
  // The first account has both numbers and the second only an IBAN: the BANKSZAMLA column shows
  // the domestic number when there is one and the IBAN otherwise.
  Exec("insert into PBANKSZAMLAK (PBANKSZAMLA_ID, PARTNER_ID, BANKSZAMLASZAM_GIRO, BANKSZAMLASZAM_IBAN) values "
       "(901, 900, '11111111-22222222', 'HU00 1111')");
  Exec("insert into PBANKSZAMLAK (PBANKSZAMLA_ID, PARTNER_ID, BANKSZAMLASZAM_IBAN, PENZNEM_ID) values "
       "(902, 900, 'AT00 2222', 2)");
  // The account list follows the partner of the current item group, so an entry with a partner has
  // to be there before the module opens.
  AddEntry(Naplo[1], false, S("H-1"), Invoice());
  auto m = Module(TKonyvelesClass::kcKonyveles);
  m->Open();
  zef::TzefDataSet *a = m->qry_AFAKULCS();
  ASSERT_GT(a->RecordCount(), 2);
  a->First();
  EXPECT_EQ(F(a, "AFAKULCS_ID").AsInteger(), AfaKulcs::Afa27); // the Hungarian 27% first
  a->Last();
  EXPECT_EQ(F(a, "AFAKULCS_ID").AsInteger(), 900); // foreign rates after every Hungarian one
  // The sort key puts a 1 before the name of a foreign country, which keeps these rates behind the
  // Hungarian ones whatever the country is called.
  EXPECT_EQ(F(a, "ORSZAGIDX").AsString(), QStringLiteral("1Ausztria"));
  EXPECT_EQ(m->uds_UZLETIEVEK()->RecordCount(), 1);
  EXPECT_EQ(F(m->uds_UZLETIEVEK(), "UZLETIEV_ID").AsInteger(), UzletievID);
  zef::TzefDataSet *b = m->qry_PBANKSZAMLAK();
  ASSERT_EQ(b->RecordCount(), 2);
  b->First();
  EXPECT_EQ(F(b, "BANKSZAMLA").AsString(), QStringLiteral("11111111-22222222"));
  b->Next();
  EXPECT_EQ(F(b, "BANKSZAMLA").AsString(), QStringLiteral("AT00 2222"));
}

TEST_F(DmKonyvelesTest, NestedDisablingFiresOnceAndHandlersGoByHandle)
{
  auto m = Module(TKonyvelesClass::kcKonyveles);
  Tbl_KONYVELES &bl = m->BusinessLogic();
  int changes = 0, gazd = 0;
  bl.OnChangeEditUI = [&](Tbl_KONYVELES &) { ++changes; };
  bl.OnChangeGazdEsem = [&](Tbl_KONYVELES &) { ++gazd; };
  // Disabling is counted. After two calls the first Enable only lowers the depth from 2 to 1, and
  // the second reaches 0 and gives one notice, because its argument asks for it.
  bl.DisableEditUIChange();
  bl.DisableEditUIChange();
  bl.DoChangeEditUI(); // suppressed
  bl.EnableEditUIChange(true);
  EXPECT_EQ(changes, 0);
  bl.EnableEditUIChange(true);
  EXPECT_EQ(changes, 1);
  // At depth 0 the call does nothing. If the count went below zero, the next Disable would no
  // longer suppress anything.
  bl.EnableEditUIChange(true); // unbalanced: nothing
  EXPECT_EQ(changes, 1);
  bl.DisableEditUIChange();
  bl.EnableEditUIChange(false);
  EXPECT_EQ(changes, 1);
  // Gives both notices directly, one for the edit state and one for the economic event, so the
  // counters go to 2 and 1.
  bl.InitEditUI();
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(gazd, 1);
  QStringList calls;
  const auto h1 = bl.AddScrollKonyvelesHandler([&](Tbl_KONYVELES &) { calls << QStringLiteral("1"); });
  const auto h2 = bl.AddScrollKonyvelesHandler([&](Tbl_KONYVELES &) { calls << QStringLiteral("2"); });
  bl.ScrollKonyveles(Variant(QStringLiteral("SZ-1")));
  // Removing the first handler must not shift the second: its handle still works afterwards, as
  // the last call and the removal show. The calls are therefore 1, 2 and then 2 alone.
  bl.RemoveScrollKonyvelesHandler(h1);
  bl.ScrollKonyveles(Variant(QStringLiteral("SZ-2")));
  EXPECT_EQ(calls, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2")}));
  EXPECT_EQ(bl.PrewValue_Bizonylatszam().AsString(), QStringLiteral("SZ-2"));
  bl.RemoveScrollKonyvelesHandler(h2);
  EXPECT_EQ(bl.ScrollKonyvelesHandlerCount(), 0);
}

} // namespace

namespace {

// The partner panel reads the group's partner: the address of type 4 only, as one text,
// and the tax numbers also when the partner has no such address.
TEST_F(DmKonyvelesTest, PartnerInfoFollowsTheGroupsPartner)
{
  Exec("update PARTNEREK set ADOSZAM = '12345678-2-41', EUADOSZAM = 'HU12345678' where PARTNER_ID = 900");
  Exec("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, ADOSZAM) values (901, 1, 'Cím nélkül', '87654321-1-42')");
  Exec("update PARTNEREK set CEG_ID = (select CEG_ID from PARTNEREK where PARTNER_ID = 900) where PARTNER_ID = 901");
  // The address of another type is inserted first, so a query that simply took the partner's first
  // address would show the wrong one.
  Exec("insert into PCIMEK (PCIM_ID, CIMTIPUS_ID, PARTNER_ID, IRSZAM, HELYSEG, UTCA, HAZSZAM) values "
       "(gen_id(GEN_PCIM_ID, 1), 5, 900, '9999', 'Másik', 'Mellék', '3')");
  Exec("insert into PCIMEK (PCIM_ID, CIMTIPUS_ID, PARTNER_ID, IRSZAM, HELYSEG, UTCA, HAZSZAM) values "
       "(gen_id(GEN_PCIM_ID, 1), 4, 900, '1111', 'Budapest', 'Fő utca', '12')");
  const int withAddress = AddEntry(Naplo[1], false, S("P-1"), Invoice());
  std::vector<TCsoport> other = Invoice("SZ-2");
  other[0].Partner = Variant(901);
  const int without = AddEntry(Naplo[1], false, S("P-2"), other);
  auto m = Module(TKonyvelesClass::kcKonyveles);
  m->FilterDays(QString());
  m->Open();
  // The data set is fetched once and never reopened here; locating another entry in the list is
  // enough to turn it to that entry's partner.
  zef::TzefDataSet *p = m->qry_PARTNERINFO();
  ASSERT_TRUE(m->uds_Konyvelesek()->Locate(QStringLiteral("KONYVELES_ID"), Variant(withAddress)));
  ASSERT_EQ(p->RecordCount(), 1) << "only the address of type 4";
  EXPECT_EQ(F(p, "ADOSZAM").AsString(), QStringLiteral("12345678-2-41"));
  EXPECT_EQ(F(p, "EUADOSZAM").AsString(), QStringLiteral("HU12345678"));
  const QString cim = F(p, "FULLCIM").AsString();
  EXPECT_TRUE(cim.startsWith(QStringLiteral("1111 Budapest Fő utca"))) << cim.toStdString();
  EXPECT_TRUE(cim.contains(QStringLiteral("12"))) << cim.toStdString();
  EXPECT_FALSE(cim.contains(QStringLiteral("Másik")));
  ASSERT_TRUE(m->uds_Konyvelesek()->Locate(QStringLiteral("KONYVELES_ID"), Variant(without)));
  ASSERT_EQ(p->RecordCount(), 1);
  EXPECT_EQ(F(p, "ADOSZAM").AsString(), QStringLiteral("87654321-1-42"));
  // The partner without an address still gives one row, with an empty address field. A join that
  // demanded an address would lose the tax number as well.
  EXPECT_TRUE(F(p, "FULLCIM").IsNull());
}

// Needs no fixture, since the formatting is a static function that works from its two arguments
// without a database.
TEST(KonyvelesBrutto, DisplayText)
{
  struct Case { Variant value, kerekites; const char *expected; };
  // The second value is the number of decimals: 1234567.5 with 2 gives two places, -1234.5 with 1
  // gives one. Zero, a negative number and null all show a whole amount, and a null amount gives
  // an empty text.
  const Case cases[] = {
      {Variant::Null(), Variant(2), ""},
      {Variant(zef::Currency::FromRaw(12345675000)), Variant(2), "1\u00a0234\u00a0567,50"},
      {Variant(zef::Currency(1234567)), Variant(0), "1\u00a0234\u00a0567"},
      {Variant(zef::Currency::FromRaw(-12345000)), Variant(1), "-1\u00a0234,5"},
      {Variant(zef::Currency(1230)), Variant(-1), "1\u00a0230"}, // rounded to tens: no decimals
      {Variant(zef::Currency(5)), Variant::Null(), "5"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Tdm_KONYVELES::BruttoDisplayText(c.value, c.kerekites), QString::fromUtf8(c.expected)) << c.expected;
}

// A module listens to its own class's entry event and to the events of its lists; a
// change another workstation announces is read, one of the other class is not, and an
// entry being edited here is never read over.
class DmKonyvelesEventTest : public DmKonyvelesTest
{
protected:
  // Private keeps the events of one test away from any other manager. As a member of the fixture
  // it outlives the modules, which are local to the test bodies and hold its address.
  zef::TzefDBRefreshManager Hub{zef::TzefDBRefreshManager::TScope::Private};
  // Like Module but connected to the hub, without a date filter and already open, so the lists
  // have contents that an event can refresh. Messages and errors are not collected here.
  std::unique_ptr<Tdm_KONYVELES> Listening(TKonyvelesClass AClass)
  {
    Tdm_KONYVELES::NextKonyvelesClass = AClass;
    auto m = std::make_unique<Tdm_KONYVELES>(Controller.get(), &Params, &Hub);
    m->BusinessLogic().CegID = FirmID;
    m->FilterDays(QString());
    m->Open();
    return m;
  }
  // Sends as if from outside, with no sender given. The tests check the lists right after the
  // call, so the event has to be handled before it returns.
  void Send(const char *AEvent) { Hub.SendEvent(nullptr, QString::fromLatin1(AEvent), true); }
};

TEST_F(DmKonyvelesEventTest, EntryEventsOfItsOwnClassAreRead)
{
  AddEntry(Naplo[0], false, S("K-1"), General());
  AddEntry(Naplo[0], true, S("E-1"), General());
  auto vegleges = Listening(TKonyvelesClass::kcKonyveles);
  auto elo = Listening(TKonyvelesClass::kcElorogzites);
  ASSERT_NE(vegleges->rc_KONYVELES(), nullptr);
  EXPECT_EQ(vegleges->uds_Konyvelesek()->RecordCount(), 1);
  EXPECT_EQ(elo->uds_Konyvelesek()->RecordCount(), 1);
  AddEntry(Naplo[0], false, S("K-2"), General());
  AddEntry(Naplo[0], true, S("E-2"), General());
  // Both lists are out of date by now, since adding entries announces nothing to the hub. One
  // event at a time then shows which module reacts to it.
  Send("KONYVELES");
  EXPECT_EQ(vegleges->uds_Konyvelesek()->RecordCount(), 2);
  EXPECT_EQ(elo->uds_Konyvelesek()->RecordCount(), 1) << "the other class's event";
  Send("ELOROGZITES");
  EXPECT_EQ(elo->uds_Konyvelesek()->RecordCount(), 2);
  // an entry edited here keeps what the user typed
  zef::TzefDataSet *k = vegleges->uds_Konyvelesek();
  k->First();
  ASSERT_TRUE(vegleges->EditKonyveles());
  F(k, "MEGNEVEZES").SetAsString(QStringLiteral("gépelt"));
  AddEntry(Naplo[0], false, S("K-3"), General());
  // A refresh would read K-3 and throw away the typed text, so the module has to leave its list
  // alone while the entry is in edit state.
  Send("KONYVELES");
  EXPECT_TRUE(k->IsEditing());
  EXPECT_EQ(F(k, "MEGNEVEZES").AsString(), QStringLiteral("gépelt"));
  k->Cancel();
  // Cancel only drops the change in the data set. The transaction opened for editing is ended
  // separately, which also gives up the lock on the entry.
  Controller->RollbackTransaction(vegleges->BusinessLogic().tr_KONYVELES(), false);
}

TEST_F(DmKonyvelesEventTest, ListEventsReadTheirLists)
{
  AddEntry(Naplo[1], false, S("H-1"), Invoice());
  auto m = Listening(TKonyvelesClass::kcKonyveles);
  // Each case pairs an event with a change made behind the module's back and the list that has to
  // notice it. The list is given as a function because it is asked for only when its case runs.
  struct Case { const char *Event, *Insert; std::function<zef::TzefDataSet *()> List; };
  const Case cases[] = {
      {"ELOROGZITESSTATUS", "insert into ELOROGZITESSTATUS (ELOROGZITESSTATUS_ID, MEGNEVEZES) values (901, 'Új')",
       [&] { return m->uds_ElorogzitesStatus(); }},
      {"PBANKSZAMLAK", "insert into PBANKSZAMLAK (PBANKSZAMLA_ID, PARTNER_ID, BANKSZAMLASZAM_GIRO) values (901, 900, '1-2')",
       [&] { return m->qry_PBANKSZAMLAK(); }},
      {"AFAKULCSOK", "insert into AFAKULCSOK (AFAKULCS_ID, MEGNEVEZES, SZAMLARA, KULCS, ORSZAG_ID) values (901, 'X', 'X', 1, 14)",
       [&] { return m->qry_AFAKULCS(); }},
      {"PARTNEREK", "update PARTNEREK set ADOSZAM = '11111111-1-11' where PARTNER_ID = 900",
       [&] { return m->qry_PARTNERINFO(); }},
  };
  for (const Case &c : cases) {
    zef::TzefDataSet *list = c.List();
    const int before = list->RecordCount();
    const QString adoszam = F(m->qry_PARTNERINFO(), "ADOSZAM").AsString();
    Exec(c.Insert);
    // Shows that the change alone does not reach the open list, so the difference found after Send
    // can only come from the event.
    EXPECT_EQ(list->RecordCount(), before) << c.Event << ": nothing before the event";
    Send(c.Event);
    // This case updates a row instead of adding one, so the row count stays the same and the new
    // tax number has to be compared.
    if (!qstrcmp(c.Event, "PARTNEREK"))
      EXPECT_EQ(F(list, "ADOSZAM").AsString(), QStringLiteral("11111111-1-11")) << adoszam.toStdString();
    else
      EXPECT_EQ(list->RecordCount(), before + 1) << c.Event;
  }
}

} // namespace

namespace {

// Posting settings read from a store that counts its reads.
class TCountingStore : public IFeladasConfigStore
{
public:
  // Counts ReadParameters calls only; the journal is read by a separate call that leaves the
  // counter alone.
  int Reads = 0;
  Variant Naplo = Variant(5);
  Variant ReadParameters(int) override
  {
    ++Reads;
    return Variant::Null();
  }
  Variant ReadArfolyamDiffNaplo(int) override { return Naplo; }
  void WriteParameters(int, const QString &) override {}
};

// The business object reads its posting settings again when they were saved somewhere
// ("FELADASCFG"), and takes the book currency of the year the program turns to.
TEST_F(DmKonyvelesEventTest, TheBusinessObjectFollowsSettingsAndTheBusinessYear)
{
  auto m = Listening(TKonyvelesClass::kcKonyveles);
  Tbl_KONYVELES &bl = m->BusinessLogic();
  TCountingStore store;
  bl.FeladasConfigStore = &store;
  Send("FELADASCFG");
  EXPECT_EQ(store.Reads, 0) << "no year loaded yet: nothing to read again";
  // The first request for a year loads its settings, and later ones for the same year get the kept
  // copy. That is why the counter stays at 1 after the second call.
  EXPECT_EQ(bl.FeladasConfig(UzletievID).Specialis->ArfolyamDiffNaploID.AsInteger(), 5);
  bl.FeladasConfig(UzletievID);
  EXPECT_EQ(store.Reads, 1) << "the same year is not read twice";
  store.Naplo = Variant(6);
  // The store already says 6, but the kept copy still says 5: a saved change is picked up through
  // the event, not by asking again.
  EXPECT_EQ(bl.InternalFeladasConfig().Specialis->ArfolyamDiffNaploID.AsInteger(), 5);
  Send("FELADASCFG");
  EXPECT_EQ(store.Reads, 2);
  EXPECT_EQ(bl.InternalFeladasConfig().Specialis->ArfolyamDiffNaploID.AsInteger(), 6);
  EXPECT_EQ(bl.InternalFeladasConfig().UzletievID, UzletievID);
  // Detaching from the manager ends the subscription, so the same event that caused a read before
  // leaves the counter at 2.
  bl.SetRefreshManager(nullptr);
  Send("FELADASCFG");
  EXPECT_EQ(store.Reads, 2) << "no longer listening";

  // the business year: its book currency, HUF without a year
  Exec("update UZLETIEVEK set PENZNEM_ID = 2");
  const QString eur = Value("select DEVIZANEM from PENZNEMEK where PENZNEM_ID = 2").AsString();
  // The table already has the new currency, yet the business object keeps 1. It changes only when
  // the business year itself announces new data.
  ASSERT_EQ(bl.BaseCurrencyID(), 1);
  const zef::TDateTime none(TBusinessYear::EmptyDate);
  BusinessYear().SetBusinessYearData(UzletievID, 2, none, none, false);
  EXPECT_EQ(bl.BaseCurrencyID(), 2);
  EXPECT_EQ(bl.BaseCurrencyDEV(), eur);
  // A year of -1 means that none is chosen; the currency falls back to 1, which is HUF.
  BusinessYear().SetBusinessYearData(-1, 1, none, none, false);
  EXPECT_EQ(bl.BaseCurrencyID(), 1);
  EXPECT_EQ(bl.BaseCurrencyDEV(), QStringLiteral("HUF"));
  // The count is taken before the module goes and compared by difference, so other listeners that
  // may exist don't disturb the check.
  const int listeners = BusinessYear().ListenerCount();
  m.reset();
  EXPECT_EQ(BusinessYear().ListenerCount(), listeners - 1) << "a module that is gone is told nothing";
}

} // namespace
