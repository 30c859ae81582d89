// The ledger lists' actions on a small ledger: group posting numbers without a gap, a group
// storno reverses every entry once, a delete keeps its reason and only flags the entry,
// every refusal of a closed year; the enabled-action table; the status register's counts;
// the group-name dialog.
#include "ledgertestdb.h"

#include "ledger/dm_elorogzitesstatus.h"
#include "ledger/frm_konyvelescsopmegnev.h"
#include "ledger/konyveleslista.h"
#include "zef/database/zeffiredacquery.h"

#include <QTest>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using namespace ledgertest;
using zef::Variant;
using A = TKonyvelesListaAction;

// Feeds each action through Enabled with the framework's own proposal and one list state. The
// states are copies that differ in a flag or two, so a failing row points at the flag whose rule
// changed.
TEST(KonyvelesListaSzabalyok, WhatIsEnabledInWhichState)
{
  // The base of the other states. Both of its flags must be set before the copies below are taken,
  // because each copy inherits them.
  TKonyvelesListaAllapot entries;   // final entries, a live row
  entries.HasRow = entries.BrowseValid = true;
  TKonyvelesListaAllapot pre = entries;
  pre.Elorogzites = true;
  TKonyvelesListaAllapot deletedRow = entries;
  deletedRow.BrowseValid = false;
  TKonyvelesListaAllapot closed = entries;
  closed.YearClosed = true;
  // Differs from closed by the Elorogzites flag alone. The two together pin down what a closed
  // year leaves: a final entry may still be opened, a pre-recording may still be deleted.
  TKonyvelesListaAllapot preClosed = pre;
  preClosed.YearClosed = true;
  TKonyvelesListaAllapot picker = pre;
  picker.SelectionMode = true;
  // Has the closed year of preClosed but no row. As preClosed allows the delete, the refusal
  // expected for this state can come from nothing but the missing row.
  TKonyvelesListaAllapot preEmpty = pre;
  preEmpty.HasRow = preEmpty.BrowseValid = false;
  preEmpty.YearClosed = true;

  const struct
  {
    const char *Name;
    TKonyvelesListaAllapot State;
    A Action;
    // Proposed goes in and Enabled is expected out. The result is not a plain AND of proposal and
    // rule: a storno proposed as false stays false, while the status action turns a false proposal
    // into true on a live pre-recording.
    bool Proposed, Enabled;
  } cases[] = {
      {"storno on a live row", entries, A::laStorno, true, true},
      {"the framework's no stays no", entries, A::laStorno, false, false},
      {"storno on a deleted row", deletedRow, A::laStorno, true, false},
      {"copy on a deleted row", deletedRow, A::laDataCopy, true, false},
      {"group storno needs no row", deletedRow, A::laGroupStorno, true, true},
      {"status on a live row", pre, A::laStatusz, false, true},
      {"closed: edit stays for viewing", closed, A::laEdit, true, true},
      {"closed: viewing needs a live row", {true, false, true, false, true}, A::laEdit, true, false},
      {"closed: no storno", closed, A::laStorno, true, false},
      {"closed: no delete of a final entry", closed, A::laDelete, true, false},
      {"closed: no group delete of final entries", closed, A::laGroupDelete, true, false},
      {"closed: no copy", closed, A::laDataCopy, true, false},
      {"closed: no tick-off", closed, A::laPontozas, true, false},
      {"closed: no new entry", closed, A::laInsert, true, false},
      {"closed pre-recordings: no edit", preClosed, A::laEdit, true, false},
      {"closed pre-recordings: no posting", preClosed, A::laKonyveles, true, false},
      {"closed pre-recordings: no group posting", preClosed, A::laGroupKonyveles, true, false},
      {"closed pre-recordings: no storno", preClosed, A::laStorno, true, false},
      {"closed pre-recordings: no journal change", preClosed, A::laGroupChangeNaplo, true, false},
      {"closed pre-recordings: no status", preClosed, A::laStatusz, true, false},
      {"closed pre-recordings: delete stays", preClosed, A::laDelete, true, true},
      {"closed pre-recordings: group delete stays", preClosed, A::laGroupDelete, true, true},
      {"pre-recordings delete needs a row", preEmpty, A::laDelete, true, false},
      {"picker: no edit", picker, A::laEdit, true, false},
      {"picker: no delete", picker, A::laDelete, true, false},
      {"picker: no posting", picker, A::laKonyveles, true, false},
      {"picker: no journal change", picker, A::laGroupChangeNaplo, true, false},
      {"picker: no tick-off", picker, A::laPontozas, true, false},
      {"picker: no status", picker, A::laStatusz, true, false},
  };
  for (const auto &c : cases) {
    // Puts the row's name into a failure message, since the expectation has the same source line
    // for the whole table.
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(TKonyvelesListaSzabalyok::Enabled(c.Action, c.Proposed, c.State), c.Enabled);
  }
  // The viewing caption needs both a closed year and final entries. Pre-recordings of a closed
  // year keep the editing caption, although the table above has their edit action disabled.
  EXPECT_EQ(TKonyvelesListaSzabalyok::EditCaption(closed), QStringLiteral("Megtekint"));
  EXPECT_EQ(TKonyvelesListaSzabalyok::EditCaption(preClosed), QStringLiteral("Módosít"));
  EXPECT_EQ(TKonyvelesListaSzabalyok::EditCaption(entries), QStringLiteral("Módosít"));
  EXPECT_TRUE(TKonyvelesListaSzabalyok::EditOpensReadOnly(closed));
}

// Checks the order in which the colour is chosen: no active skin gives red, a skin known by name
// gives its fixed colour, another skin gives its critical colour, and an invalid critical colour
// falls back to red.
TEST(KonyvelesListaSzabalyok, TheDeleteWarningColourFollowsTheSkin)
{
  // The four colours all differ, so the returned one tells which branch was taken.
  const QColor red(0xFF, 0, 0), pink(0xFF, 0x00, 0x90), rose(0xFE, 0x82, 0x8E), critical(0xC0, 0x10, 0x20);
  const struct
  {
    bool Active;
    const char *Skin;
    QColor Critical, Expected;
  } cases[] = {
      {false, "", critical, red},               // no skin: pure red, whatever the colours say
      {false, "MetropolisDark", critical, red}, // a name without an active skin counts nothing
      {true, "MetropolisDark", critical, pink},
      {true, "Office2010Black", critical, rose},
      {true, "Office2016Dark", critical, rose},
      {true, "office2016dark", QColor(), rose},
      {true, "Sötét", critical, critical},      // any other skin: its critical colour
      {true, "Világos", QColor(), red},         // a skin without one: red again
  };
  // The names are read as UTF-8 because two of them have accented letters. The lower-case row
  // expects rose with an invalid critical colour, so the name match ignores case and comes before
  // the critical colour is looked at.
  for (const auto &c : cases)
    EXPECT_EQ(TKonyvelesListaSzabalyok::TorlesWarningColor(c.Active, QString::fromUtf8(c.Skin), c.Critical), c.Expected)
        << c.Active << " " << c.Skin;
}

TEST(KonyvelesListaSzabalyok, TheDayFilterButtons)
{
  // The argument is the month: with 3 the hint of the button at index 3 speaks of March.
  const QList<TKonyvelesNapSzuro> b = TKonyvelesListaMuveletek::NapSzurok(3);
  // Stops the test here on a wrong size, because first(), last() and the index 3 below need a list
  // that is long enough.
  ASSERT_EQ(b.size(), 11);
  EXPECT_EQ(b.first().Name, QStringLiteral("lb_FLT_CURRENTDAY"));
  EXPECT_EQ(b.last().Caption, QStringLiteral("Mind"));
  EXPECT_EQ(b[3].Hint, QStringLiteral("Március hónapban könyvelt tételek"));
  // Every button but "Mind" names one of the module's date conditions.
  for (const TKonyvelesNapSzuro &s : b) {
    // mid(3) cuts the "lb_" in front of the button's name, so "lb_FLT_CURRENTDAY" is looked up as
    // "FLT_CURRENTDAY".
    if (s.Name != QStringLiteral("lb_FLT_FULL")) {
      EXPECT_TRUE(Tdm_KONYVELES::DateFilterNames().contains(s.Name.mid(3))) << s.Name.toStdString();
    }
  }
}

// Replaces the dialogs and event sending of the list actions by recorders with prepared answers,
// so that a test can run a whole action without a window and then compare what was asked, shown
// and sent with the rows in the database.
class KonyvelesListaTest : public LedgerDbTest
{
protected:
  // Questions takes the texts of both the plain confirmation and the reason dialog. Sent keeps the
  // event names in the order they went out, and the tests compare that order too.
  QStringList Questions, Messages, Sent;
  // Used up from the front, one for each question. When it is empty the answer is No, so a
  // question a test did not expect cannot let an action through.
  QList<bool> Answers;
  // The ids handed back by the multiple-choice picker; an empty list plays a cancelled picker.
  QList<int> Picked;
  // The journal handed back by the journal picker; 0 plays a cancelled picker.
  int PickedNaplo = 0;
  QString Reason;
  // Answers the list's own year check. It does not touch the database, so a test of a closed year
  // must set LEZARVA there as well.
  bool Closed = false;
  // Copied while the picker is being called, because the static it comes from is expected to be
  // empty again once the action is over.
  QString PendingSeen;

  void SetUp() override
  {
    LedgerDbTest::SetUp();
    // The modules get a pointer to Params, so the business year is put in before a test builds its
    // first module.
    Params.Parameters().Add(QStringLiteral("CURRENT_UZLETIEV_ID"), Variant(UzletievID));
  }
  void TearDown() override
  {
    // The serial-number alerts of the postings are queued: none may reach the next test.
    QCoreApplication::processEvents();
    LedgerDbTest::TearDown();
  }
  // Builds and opens a module for final entries or pre-recordings. Each test declares the module
  // before the list that works on it, so that the list is destroyed first; keep that order.
  std::unique_ptr<Tdm_KONYVELES> Module(TKonyvelesClass AClass)
  {
    // The kind is handed over through a static, not a constructor argument, so it has to be set
    // directly before each construction. Tests with two modules rely on this.
    Tdm_KONYVELES::NextKonyvelesClass = AClass;
    auto m = std::make_unique<Tdm_KONYVELES>(Controller.get(), &Params);
    m->BusinessLogic().CegID = FirmID;
    // Collects the business object's error reports in the fixture. One test below calls this
    // handler again to prove that posting has put it back.
    m->BusinessLogic().OnKonyvelesError = [this](Tbl_KONYVELES &, const QString &AText) { Errors << AText; };
    m->Open();
    m->FilterDays(QString());
    // Comes last so that the rows are read with the firm and the day filter set above.
    m->uds_Konyvelesek()->Refresh();
    return m;
  }
  // Wires the callbacks of the list actions to the fixture's fields. They capture the fixture and
  // not the values, so a test may change Answers, Picked or Closed between two actions on the same
  // list.
  std::unique_ptr<TKonyvelesListaMuveletek> List(Tdm_KONYVELES &ADm)
  {
    auto l = std::make_unique<TKonyvelesListaMuveletek>(ADm);
    l->Confirm = [this](const QString &AText) {
      Questions << AText;
      return Answers.isEmpty() ? false : Answers.takeFirst();
    };
    // Hands over the reason even when the answer is No, so a refused delete is tested with a
    // reason at hand.
    l->AskTorlesOka = [this](const QString &AText, QString &AOk) {
      Questions << AText;
      AOk = Reason;
      return Answers.isEmpty() ? false : Answers.takeFirst();
    };
    // Serves both pickers and checks their mode: the journal picker must ask for a single choice,
    // the entry picker for several.
    l->Pick = [this](TKnowSelectorForm AForm, bool AMulti, QList<int> &AIds) {
      PendingSeen = TKonyvelesListaMuveletek::PendingDayFilter;
      if (AForm == TKnowSelectorForm::ksfNaplok) {
        EXPECT_FALSE(AMulti);
        // A cancelled journal picker leaves the caller's ids as they were and returns false.
        if (PickedNaplo)
          AIds = {PickedNaplo};
        return PickedNaplo != 0;
      }
      EXPECT_TRUE(AMulti);
      AIds = Picked;
      return !Picked.isEmpty();
    };
    l->Message = [this](const QString &AText) { Messages << AText; };
    l->SendEvent = [this](const QString &AName) { Sent << AName; };
    l->YearClosed = [this] { return Closed; };
    return l;
  }
  // A final entry posted through the business object (numbered as in real use).
  int Final(int ANaplo, const char *ABiz, const std::vector<TCsoport> &AGroups)
  {
    // Starts as a pre-recording and is finalised below, which is the step that gives it its number
    // in the journal.
    const int id = AddEntry(ANaplo, true, S(ABiz), AGroups);
    // A separate business object does the posting, not the one of a test's module. The tests
    // therefore call Final before they open the module whose list should show the entry.
    auto bl = Object(TKonyvelesClass::kcElorogzites);
    EXPECT_TRUE(bl->ElorogzitesKonyvel({id}));
    return id;
  }
  // Puts AID in place of %1, so the query must contain that mark. This overload hides the base
  // class's Int, which is why calls with a finished query name LedgerDbTest explicitly.
  int Int(const char *ASQL, int AID) { return LedgerDbTest::Int(QString::fromUtf8(ASQL).arg(AID)); }
  int Count(const char *ASQL) { return LedgerDbTest::Int(QString::fromUtf8(ASQL)); }
};

// Runs one list through a cancelled picker, a No and a Yes, then posts the last entry alone.
// Neither failed try may use up a journal number.
TEST_F(KonyvelesListaTest, GroupFinaliseGivesConsecutiveNumbers)
{
  const int a = AddEntry(Naplo[0], true, S("E-1"), General("100"));
  const int b = AddEntry(Naplo[0], true, S("E-2"), General("200"));
  const int c = AddEntry(Naplo[0], true, S("E-3"), General("300"));
  const int other = AddEntry(Naplo[0], true, S("E-4"), General("400"));
  auto dm = Module(TKonyvelesClass::kcElorogzites);
  auto l = List(*dm);
  ASSERT_EQ(dm->uds_Konyvelesek()->RecordCount(), 4);
  // Takes the button's name, while LastFilterDays keeps it without the "lb_" in front.
  l->FilterDays(QStringLiteral("lb_FLT_FULL"));
  EXPECT_EQ(l->LastFilterDays, QStringLiteral("FLT_FULL"));

  // The picker is cancelled, then the user says No: nothing changes.
  EXPECT_FALSE(l->Konyveles(true));
  // Picked was still empty in the call above, so that one ended at the picker. From here the
  // picker succeeds and the question decides.
  Picked = {a, b, c};
  Answers = {false};
  EXPECT_FALSE(l->Konyveles(true));
  EXPECT_EQ(Count("select count(*) from KONYVELESEK where ELOROGZITES = 0"), 0);

  // The No before was used up, so the answer has to be filled in again for this call.
  Answers = {true};
  EXPECT_TRUE(l->Konyveles(true));
  EXPECT_EQ(Questions.last(), QStringLiteral("Könyveli az előrögzített tételeket (3 darab)?"));
  // The picker saw the list's period; nothing is left for the next window.
  EXPECT_EQ(PendingSeen, QStringLiteral("FLT_FULL"));
  EXPECT_TRUE(TKonyvelesListaMuveletek::PendingDayFilter.isEmpty());
  EXPECT_TRUE(TKonyvelesListaMuveletek::PendingFilterSQL.isEmpty());
  QList<int> numbers;
  for (int id : {a, b, c})
    numbers << Int("select NAPLOSORSZAM from KONYVELESEK where KONYVELES_ID = %1 and ELOROGZITES = 0", id);
  // Sorted because the test does not fix which of the three entries gets which number, just that
  // they are 1, 2 and 3 without a gap.
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (QList<int>{1, 2, 3}));
  EXPECT_EQ(Int("select ELOROGZITES from KONYVELESEK where KONYVELES_ID = %1", other), 1);
  // The list shows the one pre-recording left, and the events went out in their order.
  EXPECT_EQ(dm->uds_Konyvelesek()->RecordCount(), 1);
  // Holds the events of one posting, so the cancelled and the refused call before it sent none.
  EXPECT_EQ(Sent, (QStringList{"KONYVELES", "ELOROGZITES", "BEFESZK_ECS_TETEL"}));

  // One entry through the single action and through a group of one asks the same question.
  Picked = {other};
  Answers = {false};
  l->Konyveles(true);
  // The count in brackets belongs to more than one entry: three gave "(3 darab)", one gives the
  // plain text.
  EXPECT_EQ(Questions.last(), QStringLiteral("Könyveli az előrögzített tételeket?"));
  Answers = {true};
  // The single action takes no picker but the list's current row, which is the one pre-recording
  // left.
  ASSERT_TRUE(l->Konyveles(false));
  EXPECT_EQ(Questions.last(), QStringLiteral("Könyveli az előrögzített tételeket?"));
  // Follows the 1 to 3 given above; the No just before has left no hole.
  EXPECT_EQ(Int("select NAPLOSORSZAM from KONYVELESEK where KONYVELES_ID = %1", other), 4);
  EXPECT_TRUE(dm->uds_Konyvelesek()->IsEmpty());
  ExpectLedgerConsistent();
}

// An entry that does not pass its checks stays pre-recorded, and the list shows the check
// report as the editor does; the entries that pass are finalised.
TEST_F(KonyvelesListaTest, FinalisingShowsTheCheckReportOfAnEntryThatFails)
{
  TCsoport felemas;
  felemas.Esemenyek = {{TSor{"5", nullptr, "100"}}}; // a debit without its credit
  const int rossz = AddEntry(Naplo[0], true, S("ROSSZ-1"), {felemas});
  const int jo = AddEntry(Naplo[0], true, S("JO-1"), General("50"));
  auto dm = Module(TKonyvelesClass::kcElorogzites);
  auto l = List(*dm);
  // The first round posts the current row alone, the second posts both entries picked as a group.
  // The faulty entry must be reported and stay pre-recorded in both.
  for (const bool group : {false, true}) {
    SCOPED_TRACE(group);
    Messages.clear();
    // The single action works on the current row, so the faulty entry is looked up first. The
    // group round takes its ids from Picked.
    ASSERT_TRUE(dm->uds_Konyvelesek()->Locate(QStringLiteral("KONYVELES_ID"), Variant(rossz)));
    Picked = {rossz, jo};
    Answers = {true};
    l->Konyveles(group);
    // One report although the group holds two entries: the good one adds no message.
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("ROSSZ-1"))) << Messages[0].toStdString();
    EXPECT_EQ(Int("select ELOROGZITES from KONYVELESEK where KONYVELES_ID = %1", rossz), 1);
  }
  // Finalised in the group round, since the first round did not include it. A failing entry does
  // not hold back the others of its group.
  EXPECT_EQ(Int("select ELOROGZITES from KONYVELESEK where KONYVELES_ID = %1", jo), 0);
  // The module's own report handler is back.
  Errors.clear();
  // Posting redirects the reports to Message for its duration. Calling the handler afterwards must
  // reach the fixture's Errors again, which were emptied just before so that the single "x" can be
  // compared.
  auto bl = dm->BusinessLogic().OnKonyvelesError;
  ASSERT_TRUE(bl);
  bl(dm->BusinessLogic(), QStringLiteral("x"));
  EXPECT_EQ(Errors, QStringList{QStringLiteral("x")});
  ExpectLedgerConsistent();
}

// Checks the reversal by its content: as many lines as the original, each matching an original
// line with the two accounts exchanged and the same amount.
TEST_F(KonyvelesListaTest, AGroupStornoMakesOneReversingEntryPerEntry)
{
  // The two entries differ in journal and in kind, so the group is not a run of like entries.
  const int a = Final(Naplo[0], "R-1", General("1000"));
  const int b = Final(Naplo[1], "R-2", Invoice("SZ-7"));
  auto dm = Module(TKonyvelesClass::kcKonyveles);
  auto l = List(*dm);
  ASSERT_EQ(dm->uds_Konyvelesek()->RecordCount(), 2);
  Picked = {a, b};
  Answers = {true};
  ASSERT_TRUE(l->Storno(true));
  EXPECT_EQ(Questions.last(), QStringLiteral("Valóban sztornózza a kijelölt könyvelési tételeket?"));
  EXPECT_EQ(Int("select count(*) from KONYVELESEK where CEG_ID = %1", FirmID), 4);
  for (const auto &[id, biz] : {std::pair{a, "S-R-1"}, std::pair{b, "S-R-2"}}) {
    SCOPED_TRACE(biz);
    // Storno returns no id, so the reversing entry is found by its document number, which is the
    // original's with "S-" in front.
    const int s = Value(QStringLiteral("select KONYVELES_ID from KONYVELESEK where BIZONYLATSZAM = '%1'")
                            .arg(QString::fromLatin1(biz))
                            .toUtf8()
                            .constData())
                      .AsInteger();
    // Without a reversing entry the line queries below would compare nothing, so the test stops
    // here.
    ASSERT_GT(s, 0);
    // Every line once more with its sides exchanged.
    const QString lines = QStringLiteral("select count(*) from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on "
                                         "G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID join "
                                         "KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = "
                                         "G.KONYVELESTETELCSOPORT_ID where C.KONYVELES_ID = %1");
    // Needed beside the next check, which would also pass if the reversal had lost some lines.
    EXPECT_EQ(LedgerDbTest::Int(lines.arg(s)), LedgerDbTest::Int(lines.arg(id)));
    // Counts the reversal's lines that have no mirrored line in the original; 0 means all match.
    // For a reversing line with T_FKVSZ X and K_FKVSZ Y the original needs one with Y and X. A
    // null account equals nothing in SQL, so such a line would be counted as unmatched.
    EXPECT_EQ(LedgerDbTest::Int(QStringLiteral(
                  "select count(*) from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on "
                  "G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C on "
                  "C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID where C.KONYVELES_ID = %1 and not exists "
                  "(select 1 from KONYVELESTETELEK T2 join KTETELGAZDESEMCSOPORTOK G2 on G2.KTETELGAZDESEMCSOPORT_ID "
                  "= T2.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C2 on C2.KONYVELESTETELCSOPORT_ID = "
                  "G2.KONYVELESTETELCSOPORT_ID where C2.KONYVELES_ID = %2 and T2.T_FKVSZ = T.K_FKVSZ and T2.K_FKVSZ "
                  "= T.T_FKVSZ and T2.OSSZEG_KONYVEL = T.OSSZEG_KONYVEL)")
                                      .arg(s)
                                      .arg(id)),
              0);
  }
  // The list stands on the first reversing entry.
  const int first = Value("select KONYVELES_ID from KONYVELESEK where BIZONYLATSZAM = 'S-R-1'").AsInteger();
  EXPECT_EQ(l->CurrentKonyvelesID(), first);
  // Two originals and two reversals: a storno adds entries and leaves the originals in the list.
  EXPECT_EQ(dm->uds_Konyvelesek()->RecordCount(), 4);
  EXPECT_EQ(Sent, (QStringList{"KONYVELES", "BEFESZK_ECS_TETEL"}));
  ExpectLedgerConsistent();
}

// Follows the row count of one list through three deletes: 5 rows, 4 after the first entry, 1
// after the bank entry with its three rows, and 5 again once deleted entries are shown.
TEST_F(KonyvelesListaTest, DeleteAsksForItsReasonAndOnlyFlagsTheEntry)
{
  const int a = Final(Naplo[0], "R-1", General("1000"));
  const int b = Final(Naplo[0], "R-2", General("2000"));
  TCsoport bank = General("50").front();
  // Three copies of the same item group in one entry, which this list shows as three rows.
  const int c = Final(Naplo[5], "B-1", {bank, bank, bank});
  auto dm = Module(TKonyvelesClass::kcKonyveles);
  auto l = List(*dm);
  zef::TzefDataSet &k = *dm->uds_Konyvelesek();
  // One row each for the first two entries and three for the bank entry.
  ASSERT_EQ(k.RecordCount(), 5);
  ASSERT_TRUE(k.Locate(QStringLiteral("KONYVELES_ID"), Variant(a)));

  // No: nothing happens, but the fixed-asset event goes out all the same.
  Reason = QStringLiteral("Hibás bizonylat");
  Answers = {false};
  EXPECT_FALSE(l->Delete());
  // The 1 is the entry's journal number: it was the first one posted in its journal.
  EXPECT_EQ(Questions.last(), QStringLiteral("Valóban törli a(z) 1 naplósorszámú könyvelést a tételeivel együtt?"));
  EXPECT_EQ(Int("select TOROLT from KONYVELESEK where KONYVELES_ID = %1", a), 0);
  EXPECT_EQ(Sent, QStringList{"BEFESZK_ECS_TETEL"});

  // The refused delete has already sent an event, which must not mix with those of the real one.
  Sent.clear();
  Answers = {true};
  ASSERT_TRUE(l->Delete());
  EXPECT_EQ(Int("select TOROLT from KONYVELESEK where KONYVELES_ID = %1", a), 1);
  EXPECT_EQ(Value(QStringLiteral("select TORLESOKA from KONYVELESEK where KONYVELES_ID = %1").arg(a).toUtf8().constData())
                .AsString(),
            Reason);
  // The row is still in the table, gone from the list of live entries.
  EXPECT_EQ(Int("select count(*) from KONYVELESTETELCSOPORTOK where KONYVELES_ID = %1", a), 1);
  EXPECT_EQ(k.RecordCount(), 4);
  EXPECT_FALSE(l->NeedRefreshAfterDelete());
  EXPECT_EQ(Sent, (QStringList{"FK_ZARAS", "BEFESZK_ECS_TETEL"}));

  // A bank entry with three item groups fills three rows: they all go.
  ASSERT_TRUE(k.Locate(QStringLiteral("KONYVELES_ID"), Variant(c)));
  // The current entry fills several rows, so taking one row out of the list would leave its other
  // two behind; the whole list has to be read again.
  EXPECT_TRUE(l->NeedRefreshAfterDelete());
  Reason.clear(); // an empty reason is allowed
  Answers = {true};
  ASSERT_TRUE(l->Delete());
  EXPECT_TRUE(l->FNeedRefreshAfterDelete);
  EXPECT_EQ(k.RecordCount(), 1);
  EXPECT_FALSE(k.Locate(QStringLiteral("KONYVELES_ID"), Variant(c)));

  // Shown with the deleted ones, a deleted row stays and may not be deleted again.
  dm->SetOnlyActive(false);
  // The switch to showing deleted entries is followed by a refresh before the rows are counted.
  k.Refresh();
  EXPECT_EQ(k.RecordCount(), 5);
  ASSERT_TRUE(k.Locate(QStringLiteral("KONYVELES_ID"), Variant(a)));
  EXPECT_FALSE(l->Enabled(A::laDelete));
  Questions.clear();
  // Refused before the reason is asked for, as the empty Questions shows. The row check is thus
  // made by the action itself and not left to the disabled button.
  EXPECT_FALSE(l->Delete());
  EXPECT_TRUE(Questions.isEmpty());
  ASSERT_TRUE(k.Locate(QStringLiteral("KONYVELES_ID"), Variant(b)));
  Reason = QStringLiteral("Kettős");
  Answers = {true};
  ASSERT_TRUE(l->Delete());
  EXPECT_EQ(k.RecordCount(), 5); // refreshed in place, now marked
  EXPECT_EQ(k.FieldByName(QStringLiteral("TOROLT")).AsInteger(), 1);
  ExpectLedgerConsistent();
}

// Contrasts the two kinds of group delete: final entries are flagged with the common reason,
// pre-recordings are removed together with their item groups.
TEST_F(KonyvelesListaTest, GroupDeleteStoresOneReasonForAll)
{
  QList<int> ids;
  for (const char *biz : {"R-1", "R-2", "R-3", "R-4", "R-5"})
    ids << Final(Naplo[0], biz, General("10"));
  auto dm = Module(TKonyvelesClass::kcKonyveles);
  auto l = List(*dm);
  Picked = ids;
  Reason = QStringLiteral("Év eleji javítás");
  Answers = {true};
  ASSERT_TRUE(l->GroupDelete());
  EXPECT_EQ(Questions.last(), QStringLiteral("Valóban törli a kijelölt 5 darab könyvelést tételeivel együtt?"));
  // Tests flag and reason in one condition, so an entry flagged without the reason would be
  // missing from the 5.
  EXPECT_EQ(LedgerDbTest::Int(QStringLiteral("select count(*) from KONYVELESEK where TOROLT = 1 and TORLESOKA = '%1'")
                                  .arg(Reason)),
            5);
  EXPECT_TRUE(dm->uds_Konyvelesek()->IsEmpty());
  EXPECT_EQ(Sent, (QStringList{"KONYVELES", "ELOROGZITES", "BEFESZK_ECS_TETEL"}));

  // Pre-recordings go for good, after their own question.
  const int e1 = AddEntry(Naplo[0], true, S("E-1"), General());
  const int e2 = AddEntry(Naplo[0], true, S("E-2"), General());
  // A second module of the other kind, with a list of its own; the first pair stays open beside
  // it.
  auto pm = Module(TKonyvelesClass::kcElorogzites);
  auto pl = List(*pm);
  Picked = {e1, e2};
  Answers = {true};
  ASSERT_TRUE(pl->GroupDelete());
  EXPECT_EQ(Questions.last(), QStringLiteral("Valóban törli a kijelölt előrögzített könyveléseket a tételeivel együtt?"));
  // The mark is filled with the flag's value here, not with an id. Deleted rows are not left out
  // of the count, so 0 means that the rows are really gone.
  EXPECT_EQ(Int("select count(*) from KONYVELESEK where ELOROGZITES = %1", 1), 0);
  EXPECT_EQ(Count("select count(*) from KONYVELESTETELCSOPORTOK C where not exists (select 1 from KONYVELESEK K "
                  "where K.KONYVELES_ID = C.KONYVELES_ID)"),
            0);
  ExpectLedgerConsistent();
}

TEST_F(KonyvelesListaTest, EveryRefusalOfAClosedYearWithItsText)
{
  const int f = Final(Naplo[0], "R-1", General("1000"));
  const int p = AddEntry(Naplo[0], true, S("E-1"), General());
  const int p2 = AddEntry(Naplo[0], true, S("E-2"), General());
  Exec("insert into ELOROGZITESSTATUS (ELOROGZITESSTATUS_ID, MEGNEVEZES) values (1, 'Ellenőrizendő')");
  // The year is closed after the entries are in, because a closed year takes no new ones. The next
  // line tells the same to the list's own check.
  Exec("update UZLETIEVEK set LEZARVA = 1");
  Closed = true;
  auto dm = Module(TKonyvelesClass::kcKonyveles);
  auto l = List(*dm);
  auto pm = Module(TKonyvelesClass::kcElorogzites);
  auto pl = List(*pm);
  Picked = {f};
  // A journal is ready to be picked, so a refused journal change cannot be mistaken for a
  // cancelled picker.
  PickedNaplo = Naplo[1];
  // Yes is prepared for whatever might be asked. Were the closed year checked too late, the action
  // would go through and its question would show up in Questions.
  Answers = {true, true, true, true, true, true, true, true};
  const struct
  {
    const char *Name;
    // The actions capture by reference and run one after the other on shared fields: once the
    // group posting has set Picked to the pre-recording, it stays so for the actions after it.
    std::function<bool()> Action;
  } refused[] = {
      {"delete of a final entry", [&] { return l->Delete(); }},
      {"group delete of final entries", [&] { return l->GroupDelete(); }},
      {"storno", [&] { return l->Storno(false); }},
      {"group storno", [&] { return l->Storno(true); }},
      {"copy", [&] { return l->Copy(); }},
      {"posting", [&] { return pl->Konyveles(false); }},
      {"group posting", [&] { Picked = {p}; return pl->Konyveles(true); }},
      {"pre-recording storno", [&] { return pl->Storno(false); }},
      {"journal change", [&] { return pl->GroupChangeNaplo(); }},
      {"status", [&] { return pl->SetStatus(1, QStringLiteral("Ellenőrizendő")); }},
  };
  for (const auto &r : refused) {
    SCOPED_TRACE(r.Name);
    Messages.clear();
    // Each action must return false and leave exactly one message, the closed-year text.
    EXPECT_FALSE(r.Action());
    EXPECT_EQ(Messages, QStringList{TKonyvelesListaMuveletek::LezartEvText()});
  }
  EXPECT_EQ(TKonyvelesListaMuveletek::LezartEvText(), QStringLiteral("Az üzleti év le van zárva, a könyvelései nem módosíthatók!"));
  // Nothing changed: no question was asked, no row written.
  EXPECT_TRUE(Questions.isEmpty());
  EXPECT_EQ(Int("select count(*) from KONYVELESEK where CEG_ID = %1", FirmID), 3);
  EXPECT_EQ(Int("select TOROLT from KONYVELESEK where KONYVELES_ID = %1", f), 0);
  // Checks three fields in one sum: still pre-recorded gives 1, no status gives 0, and the journal
  // is the old one. coalesce is needed because a null status would make the whole sum null.
  EXPECT_EQ(Int("select ELOROGZITES + coalesce(ELOROGZITESSTATUS_ID, 0) + NAPLO_ID from KONYVELESEK where KONYVELES_ID = %1", p),
            1 + Naplo[0]);
  // Pre-recordings are still deleted, after their question.
  ASSERT_TRUE(pm->uds_Konyvelesek()->Locate(QStringLiteral("KONYVELES_ID"), Variant(p2)));
  Messages.clear();
  // Replaces the unused Yes answers with the single one this delete needs.
  Answers = {true};
  EXPECT_TRUE(pl->Delete());
  EXPECT_TRUE(Messages.isEmpty());
  EXPECT_EQ(Questions.last(), QStringLiteral("Valóban törli az előrögzített könyvelést a tételeivel együtt?"));
  EXPECT_EQ(Int("select count(*) from KONYVELESEK where KONYVELES_ID = %1", p2), 0);
  EXPECT_EQ(pm->uds_Konyvelesek()->RecordCount(), 1);
}

TEST_F(KonyvelesListaTest, StatusAndJournalOfPreRecordings)
{
  const int p = AddEntry(Naplo[0], true, S("E-1"), General());
  const int q = AddEntry(Naplo[0], true, S("E-2"), General());
  Exec("insert into ELOROGZITESSTATUS (ELOROGZITESSTATUS_ID, MEGNEVEZES) values (7, 'Jóváhagyásra vár')");
  auto dm = Module(TKonyvelesClass::kcElorogzites);
  auto l = List(*dm);
  zef::TzefDataSet &k = *dm->uds_Konyvelesek();
  ASSERT_TRUE(k.Locate(QStringLiteral("KONYVELES_ID"), Variant(p)));
  ASSERT_TRUE(l->SetStatus(7, QStringLiteral("Jóváhagyásra vár")));
  EXPECT_EQ(Int("select ELOROGZITESSTATUS_ID from KONYVELESEK where KONYVELES_ID = %1", p), 7);
  // The list shows the status by name, and it is up to date without a refresh from the test.
  EXPECT_EQ(k.FieldByName(QStringLiteral("ELOROGZITESSTATUS")).AsString(), QStringLiteral("Jóváhagyásra vár"));
  // -1 takes the status away, and it is stored as null, as the next check shows.
  ASSERT_TRUE(l->SetStatus(-1, QString()));
  EXPECT_TRUE(Value(QStringLiteral("select ELOROGZITESSTATUS_ID from KONYVELESEK where KONYVELES_ID = %1")
                        .arg(p)
                        .toUtf8()
                        .constData())
                  .IsNull());
  // One event for setting the status and one for clearing it.
  EXPECT_EQ(Sent, (QStringList{"KONYVELESEK", "KONYVELESEK"}));

  // Group journal change: both pickers, no question.
  Picked = {p, q};
  EXPECT_FALSE(l->GroupChangeNaplo()); // the journal picker cancelled
  // Both entries are still in the old journal, although entries had been picked: the change needs
  // both pickers to succeed.
  EXPECT_EQ(Int("select count(*) from KONYVELESEK where NAPLO_ID = %1", Naplo[0]), 2);
  PickedNaplo = Naplo[2];
  ASSERT_TRUE(l->GroupChangeNaplo());
  EXPECT_EQ(Int("select count(*) from KONYVELESEK where NAPLO_ID = %1", Naplo[2]), 2);
  EXPECT_TRUE(Questions.isEmpty());
  // Moves to a definite row before reading, since the test makes no claim about where the list
  // stands after the change.
  k.First();
  EXPECT_EQ(k.FieldByName(QStringLiteral("NAPLO_ID")).AsInteger(), Naplo[2]);
}

// Each status has its own case: the first is used this year, the second not at all, the third by
// an entry of last year.
TEST_F(KonyvelesListaTest, TheStatusRegisterCountsThisYearAndKeepsUsedOnes)
{
  Exec("insert into ELOROGZITESSTATUS (ELOROGZITESSTATUS_ID, MEGNEVEZES) values (1, 'Béla nézze meg')");
  Exec("insert into ELOROGZITESSTATUS (ELOROGZITESSTATUS_ID, MEGNEVEZES) values (2, 'Alfa')");
  Exec("insert into ELOROGZITESSTATUS (ELOROGZITESSTATUS_ID, MEGNEVEZES) values (3, 'Cecília')");
  const int thisYear = AddEntry(Naplo[0], true, S("E-1"), General());
  const int lastYear = AddEntry(Naplo[0], true, S("E-2"), General());
  // Copies the existing year with both dates moved back by one year. Its id comes from the
  // generator and is the higher one, so max(UZLETIEV_ID) means last year in the statements below.
  Exec("insert into UZLETIEVEK (UZLETIEV_ID, CEG_ID, MEGNEVEZES, KEZDETE, VEGE, LEZARVA, PENZNEM_ID) "
       "select gen_id(GEN_UZLETIEV_ID, 1), CEG_ID, 'Tavaly', dateadd(-1 year to KEZDETE), dateadd(-1 year to VEGE), 0, "
       "PENZNEM_ID from UZLETIEVEK");
  Controller->ExecSQL(QStringLiteral("update KONYVELESEK set ELOROGZITESSTATUS_ID = 1 where KONYVELES_ID = %1").arg(thisYear));
  Controller->ExecSQL(QStringLiteral("update KONYVELESEK set ELOROGZITESSTATUS_ID = 3, UZLETIEV_ID = (select max("
                                     "UZLETIEV_ID) from UZLETIEVEK) where KONYVELES_ID = %1")
                          .arg(lastYear));
  // last year is closed once its pre-recording is in it (a closed year takes no entry)
  Exec("update UZLETIEVEK set LEZARVA = 1 where UZLETIEV_ID = (select max(UZLETIEV_ID) from UZLETIEVEK)");
  Tdm_ElorogzitesStatus dm;
  zef::TzefDataSet &s = *dm.uds_ElorogzitesStatus();
  s.Open();
  QStringList rows;
  // Puts each row into one text as name, USEDCOUNT and ISUSED, so that order and values are
  // compared together.
  for (s.First(); !s.Eof(); s.Next())
    rows << QStringLiteral("%1 %2 %3")
                .arg(s.FieldByName(QStringLiteral("MEGNEVEZES")).AsString())
                .arg(s.FieldByName(QStringLiteral("USEDCOUNT")).AsInteger())
                .arg(s.FieldByName(QStringLiteral("ISUSED")).AsInteger());
  // By name; last year's use counts 0 here and still keeps the status.
  EXPECT_EQ(rows, (QStringList{"Alfa 0 0", "Béla nézze meg 1 1", "Cecília 0 1"}));
  EXPECT_EQ(s.FieldByName(QStringLiteral("USEDCOUNT")).DisplayLabel(), QStringLiteral("Megjelölve"));
}

// The dialog blocks its caller, so the user's part is queued before each call and runs inside the
// dialog's own event loop.
TEST(KonyvelesCsopMegnev, OkGivesTheTextAndCancelLeavesTheName)
{
  const auto answer = [](bool AOk, const QString &AText) {
    // Captured by value because the lambda runs after answer has returned. With a delay of 0 it
    // waits for the next event loop, which is that of the modal dialog, so answer must be called
    // before the dialog is opened.
    QTimer::singleShot(0, [AOk, AText] {
      auto *d = qobject_cast<Tfrm_KONYVELESCSOPMEGNEV *>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->windowTitle(), QStringLiteral("Tétel megnevezésének megadása"));
      // The limit comes from GazdEsemMegnevMaxLength, which is set to 20 below before the dialog
      // is opened.
      EXPECT_EQ(d->ed_MEGNEVEZES->maxLength(), 20);
      // Typed straight away: the keys go to the name, replacing the old one.
      EXPECT_EQ(d->focusWidget(), static_cast<QWidget *>(d->ed_MEGNEVEZES))
          << (d->focusWidget() ? d->focusWidget()->objectName().toStdString() : std::string("none"));
      // Sent one character at a time to whichever widget has the focus, as typing would be. The
      // character goes along as text with an unknown key code, so accented letters need no key of
      // their own.
      for (const QChar c : AText)
        QTest::sendKeyEvent(QTest::Click, d->focusWidget() ? d->focusWidget() : d, Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
      // Equal to the typed text alone, so the old name was replaced: "Régi" becomes "Új" and not
      // "RégiÚj".
      EXPECT_EQ(d->ed_MEGNEVEZES->text(), AText);
      // Saves a picture of the dialog into the folder named by the variable; when it is unset,
      // nothing is written.
      if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty())
        d->grab().save(keep + QStringLiteral("/ledger-csopmegnev.png"));
      if (AOk)
        QMetaObject::invokeMethod(d->ed_MEGNEVEZES, "returnPressed"); // moving on presses OK
      else
        d->btn_CANCEL->click();
    });
  };
  // A global, set back to 0 at the end of the test so that the limit does not carry over into
  // other tests.
  GazdEsemMegnevMaxLength = 20;
  QString name = QStringLiteral("Régi");
  answer(false, QStringLiteral("Új"));
  // The new text had been typed into the dialog, yet Cancel must leave the caller's variable as it
  // was.
  EXPECT_FALSE(Tfrm_KONYVELESCSOPMEGNEV::GetCsoportMegnevezes(name));
  EXPECT_EQ(name, QStringLiteral("Régi"));
  answer(true, QStringLiteral("Bérleti díj"));
  EXPECT_TRUE(Tfrm_KONYVELESCSOPMEGNEV::GetCsoportMegnevezes(name));
  EXPECT_EQ(name, QStringLiteral("Bérleti díj"));
  GazdEsemMegnevMaxLength = 0;
}

} // namespace
