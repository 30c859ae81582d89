/*
 * Follows entries through their whole life against a real database: posting, batch posting,
 * locking, reversing, copying, deleting and moving to another journal. The tests stand in for the
 * editor window by setting the callbacks of a Tbl_KONYVELES object; Konyvel calls the one that
 * writes the rows, checks the entry, draws its journal number and commits. A second connection
 * plays another workstation, either to hold a row or to see only what is committed. Errors and
 * Events collect what the module reports, Alerts what the numbering announces, and most tests end
 * by checking the ledger's consistency.
 */
#include "ledgertestdb.h"

#include "ledger/naplosorszam.h"

#include <QCoreApplication>

namespace {

using namespace ledgertest;
using zef::Variant;

class KonyvelesLifecycleTest : public LedgerDbTest
{
protected:
  QStringList Alerts;
  void SetUp() override
  {
    LedgerDbTest::SetUp();
    // The sink is reached through a free function and so outlives the test object. The lambda
    // holds this, which is why TearDown must clear it.
    NaploSorszamAlertSink() = [this](const QString &ACaption, const QString &AText, bool) {
      Alerts << ACaption + u'|' + AText;
    };
  }
  void TearDown() override
  {
    // Cleared before the base class tears down, so that no later announcement reaches a fixture
    // that is going away.
    NaploSorszamAlertSink() = nullptr;
    LedgerDbTest::TearDown();
  }
  // Number announcements are queued to the event loop, so Alerts stays empty until this runs.
  void ProcessAlerts() { QCoreApplication::processEvents(); }

  // Posts an entry the "window" writes into the module's transaction.
  bool Post(Tbl_KONYVELES &ABl, int ANaplo, const Variant &ABiz, const std::vector<TCsoport> &AGroups, int *AId = nullptr)
  {
    // The lambda refers to Post's own parameters and stays in ABl after Post returns. Set another
    // handler before calling Konyvel directly on the same object.
    ABl.OnInternalPostDataSets = [&](Tbl_KONYVELES &ASelf) {
      // The rows go into the module's own transaction, so a refused post leaves them uncommitted
      // and the caller can roll them back or post them again. The object's class decides whether
      // the entry is written as pre-recorded.
      ASelf.CurrentKonyvelesID = AddEntry(ANaplo, ASelf.IsElorogzites(), ABiz, AGroups, ASelf.tr_KONYVELES());
      return true;
    };
    const bool r = ABl.Konyvel(true, false);
    // The id is handed back even when the post is refused, because callers go on to inspect or
    // retry that entry.
    if (AId)
      *AId = ABl.CurrentKonyvelesID;
    return r;
  }
  Variant Col(int AID, const char *ATable, const char *AKey, const char *ACol)
  {
    // The three names are filled in by one arg call and the number by a second one, which takes
    // the remaining %4. AKey must identify a single row.
    return Value(QStringLiteral("select %1 from %2 where %3 = %4")
                     .arg(QString::fromLatin1(ACol), QString::fromLatin1(ATable), QString::fromLatin1(AKey))
                     .arg(AID)
                     .toUtf8()
                     .constData());
  }
};

TEST_F(KonyvelesLifecycleTest, FinalPostNumbersOnceAndComputesTheSummary)
{
  auto bl = Object(TKonyvelesClass::kcKonyveles);
  QList<int> shown;
  bl->OnShowNaploSorszam = [&](int ASorszam) { shown << ASorszam; };
  int a = 0, b = 0;
  // Each line is rounded on its own: 100.4 becomes 100 and 27.1 becomes 27, which gives 127.
  // Rounding the sum 127.5 would give 128, so the amounts tell the two orders apart.
  ASSERT_TRUE(Post(*bl, Naplo[1], S("B1"), Invoice("SZ-1", "100.4", "27.1"), &a));
  EXPECT_EQ(Col(a, "KONYVELESEK", "KONYVELES_ID", "NAPLOSORSZAM").AsInteger(), 1);
  EXPECT_EQ(shown, QList<int>{1});
  EXPECT_EQ(Events, QStringList{QStringLiteral("KONYVELES")});
  // rounded to the group's decimals (whole forints), summarised, accounts keyed
  EXPECT_EQ(Money("select sum(T.OSSZEG_KONYVEL) from KONYVELESTETELEK T"), C("127"));
  const int cs = Int(QStringLiteral("select KONYVELESTETELCSOPORT_ID from KONYVELESTETELCSOPORTOK where KONYVELES_ID = %1").arg(a));
  // Both lines debit 311, yet it is listed once; the credit accounts come in ascending order.
  EXPECT_EQ(Col(cs, "KONYVELESTETELCSOPORTOK", "KONYVELESTETELCSOPORT_ID", "KONTIR").AsString(),
            QStringLiteral("T: 311 ; K: 467, 911"));
  EXPECT_EQ(Col(cs, "KONYVELESTETELCSOPORTOK", "KONYVELESTETELCSOPORT_ID", "BRUTTO").AsCurrency(), C("127"));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELEK where T_FKVSZ_ID is null or K_FKVSZ_ID is null")), 0);
  EXPECT_EQ(bl->LastNaploID().AsInteger(), Naplo[1]);
  // re-posting keeps the number and draws none
  bl->OnInternalPostDataSets = [](Tbl_KONYVELES &) { return true; };
  ASSERT_TRUE(bl->Konyvel(true, false));
  EXPECT_EQ(Col(a, "KONYVELESEK", "KONYVELES_ID", "NAPLOSORSZAM").AsInteger(), 1);
  EXPECT_EQ(shown, QList<int>{1});
  ASSERT_TRUE(Post(*bl, Naplo[1], S("B2"), Invoice("SZ-2"), &b));
  // Number 2 rather than 3 shows that the second post of entry a did not use up a number.
  EXPECT_EQ(Col(b, "KONYVELESEK", "KONYVELES_ID", "NAPLOSORSZAM").AsInteger(), 2);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
  ExpectLedgerConsistent();
}

TEST_F(KonyvelesLifecycleTest, RefusedAndFailingPosts)
{
  auto bl = Object(TKonyvelesClass::kcKonyveles);
  bool asked = false;
  // Assigns and returns in one step: asked turns true as soon as Konyvel gets as far as writing
  // rows, so it must stay false while the question stops the post.
  bl->OnInternalPostDataSets = [&](Tbl_KONYVELES &) { return asked = true; };
  EXPECT_FALSE(bl->Konyvel(true, true)); // no question handler: nothing happens
  EXPECT_FALSE(asked);
  bl->OnPostQuestion = [](Tbl_KONYVELES &) { return false; };
  EXPECT_FALSE(bl->Konyvel(true, true));
  EXPECT_FALSE(asked);
  // With no handler to write the rows the post is refused with false, not with an exception.
  bl->OnInternalPostDataSets = nullptr;
  EXPECT_FALSE(bl->Konyvel(true, false));
  // the window posted nothing that exists
  bl->OnInternalPostDataSets = [](Tbl_KONYVELES &ASelf) {
    ASelf.CurrentKonyvelesID = 999999;
    return true;
  };
  try {
    bl->Konyvel(true, false);
    ADD_FAILURE() << "posted an entry that does not exist";
  } catch (const EORVENAException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A könyvelés (ID: 999999) nem létezik!"));
  }
  // The exception left the module's transaction open; it has to end here so that the next post
  // starts from nothing.
  Controller->RollbackTransaction(bl->tr_KONYVELES(), false);

  // a final entry failing its check: reported, not committed, not numbered
  int id = 0;
  EXPECT_FALSE(Post(*bl, Naplo[0], Variant::Null(), General(), &id));
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_TRUE(Errors[0].contains(QStringLiteral("     1 /    1) A bizonylatszámot kötelező megadni!"))) << Errors[0].toStdString();
  // The journal is remembered although the post was refused.
  EXPECT_EQ(bl->LastNaploID().AsInteger(), Naplo[0]);
  // A refused final post does not roll back by itself. This call discards the rows, and only then
  // does the count of zero below hold.
  Controller->RollbackTransaction(bl->tr_KONYVELES(), false);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), 0);

  // a pre-recorded entry failing its check is saved all the same
  auto pre = Object(TKonyvelesClass::kcElorogzites);
  // For a pre-recorded entry false means that the check found errors, not that nothing was saved.
  // The next line finds the row committed, without a number.
  EXPECT_FALSE(Post(*pre, Naplo[0], Variant::Null(), General(), &id));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK where ELOROGZITES = 1 and NAPLOSORSZAM is null")), 1);
  ExpectLedgerConsistent();
}

TEST_F(KonyvelesLifecycleTest, BatchPostsEachOnceAndAnnouncesTheRanges)
{
  const int a = AddEntry(Naplo[0], true, S("A"), General());
  const int b = AddEntry(Naplo[1], true, S("B"), Invoice());
  const int c = AddEntry(Naplo[0], true, S("C"), General());
  // Debit is 10 + 1 and credit 10, so this entry fails on its balance.
  const int bad = AddEntry(Naplo[0], true, S("D"), {TCsoport{3, Variant::Null(), Variant::Null(), Variant::Null(), 1,
                                                            {{TSor{"5", "384", "10"}, TSor{"5", nullptr, "1"}}}}});
  auto bl = Object(TKonyvelesClass::kcElorogzites);
  // The result is true although one entry is refused, so callers must read the error report to
  // learn about single failures.
  EXPECT_TRUE(bl->ElorogzitesKonyvel({a, a, b, bad, c}));
  EXPECT_EQ(Int(QStringLiteral("select NAPLOSORSZAM from KONYVELESEK where KONYVELES_ID = %1").arg(a)), 1);
  // Entry c follows a directly with 2: neither the repeated a nor the refused entry between them
  // drew a number. Entry b counts in its own journal and gets 1.
  EXPECT_EQ(Int(QStringLiteral("select NAPLOSORSZAM from KONYVELESEK where KONYVELES_ID = %1").arg(c)), 2);
  EXPECT_EQ(Int(QStringLiteral("select NAPLOSORSZAM from KONYVELESEK where KONYVELES_ID = %1").arg(b)), 1);
  EXPECT_EQ(Int(QStringLiteral("select ELOROGZITES from KONYVELESEK where KONYVELES_ID = %1").arg(bad)), 1);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK where ELOROGZITES = 0 and KONYVELESDATUMA = current_date")), 3);
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_TRUE(Errors[0].contains(QStringLiteral("Bizonylatszám: D"))) << Errors[0].toStdString();
  EXPECT_TRUE(Alerts.isEmpty()); // queued to the event loop
  ProcessAlerts();
  // The order in which journals are announced is not part of the contract, so the list is sorted.
  // A single number is shown alone, several as first -> last.
  Alerts.sort();
  EXPECT_EQ(Alerts, (QStringList{QStringLiteral("Napló sorszám|1\r\nVEVŐ"), QStringLiteral("Napló sorszám|1 -> 2\r\nVEGYES")}));
  ExpectLedgerConsistent();
}

TEST_F(KonyvelesLifecycleTest, BatchEntryBusyThroughEveryAttemptStaysPreRecorded)
{
  const int a = AddEntry(Naplo[0], true, S("A"), General());
  const int b = AddEntry(Naplo[0], true, S("B"), General());
  const int c = AddEntry(Naplo[0], true, S("C"), General());
  // another workstation holds entry b
  std::unique_ptr<zef::TzefFirebirdController> other = Db.Connect();
  auto tr = other->CreateTransaction(QStringLiteral("other"));
  other->StartTransaction(tr.get());
  // The uncommitted update keeps a write lock on the row until the rollback further down, so the
  // batch meets the conflict each time it tries.
  other->ExecSQL(QStringLiteral("update KONYVELESEK set MEGNEVEZES = 'másik' where KONYVELES_ID = %1").arg(b), tr.get(),
                 zef::TzefTransactionEnd::deNone);
  auto bl = Object(TKonyvelesClass::kcElorogzites);
  EXPECT_TRUE(bl->ElorogzitesKonyvel({a, b, c}));
  other->RollbackTransaction(tr.get(), true);
  // Entries a and c are both final: the batch passes over the busy entry and carries on behind it.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK where ELOROGZITES = 0")), 2);
  EXPECT_EQ(Int(QStringLiteral("select ELOROGZITES from KONYVELESEK where KONYVELES_ID = %1").arg(b)), 1);
  ASSERT_EQ(Errors.size(), 1);
  // A lock conflict is reported in the same layout as a failed check, under the entry's document
  // number, so the user can see which entry to try again.
  EXPECT_TRUE(Errors[0].contains(QStringLiteral("Bizonylatszám: B\r\nHibalista:\r\n     1 /    1) ") +
                                 Tbl_KONYVELES::DeadlockText() + QStringLiteral("\r\n")))
      << Errors[0].toStdString();
  ExpectLedgerConsistent();
}

TEST_F(KonyvelesLifecycleTest, NumberThatCannotBeHadRollsThePostBackWhole)
{
  // another workstation's post holds the journal's counter through every attempt
  std::unique_ptr<zef::TzefFirebirdController> other = Db.Connect();
  auto tr = other->CreateTransaction(QStringLiteral("other"));
  other->StartTransaction(tr.get());
  // Setting the counter to its own value changes nothing but still locks the row, which is enough
  // to block the numbering.
  other->ExecSQL(QStringLiteral("update NAPLOSORSZAMOK set SORSZAM = SORSZAM where NAPLO_ID = %1").arg(Naplo[0]), tr.get(),
                 zef::TzefTransactionEnd::deNone);
  auto bl = Object(TKonyvelesClass::kcKonyveles);
  int id = 0;
  EXPECT_FALSE(Post(*bl, Naplo[0], S("B1"), General(), &id));
  other->RollbackTransaction(tr.get(), true);
  // Exactly one message is expected: the repeated attempts stay silent and only the final failure
  // is reported.
  EXPECT_EQ(Errors, QStringList{Tbl_KONYVELES::SorszamFailedText()});
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), 0); // not final without a number
  EXPECT_FALSE(Events.contains(QStringLiteral("KONYVELES")));
  ExpectLedgerConsistent();
  // the posted rows stay in the editor's transaction, uncommitted: once the journal is
  // free the same post (the same rows) goes through
  bl->OnInternalPostDataSets = [id](Tbl_KONYVELES &ASelf) {
    ASelf.CurrentKonyvelesID = id;
    return true;
  };
  EXPECT_TRUE(bl->Konyvel(true, false));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), 1);
  // The failed post used up no number, so the journal still starts at 1.
  EXPECT_EQ(Int(QStringLiteral("select NAPLOSORSZAM from KONYVELESEK where KONYVELES_ID = %1").arg(id)), 1);
  ExpectLedgerConsistent();
}

TEST_F(KonyvelesLifecycleTest, SecondWorkstationGetsTheLockMessage)
{
  const int id = AddEntry(Naplo[0], true, S("A"), General());
  auto first = Object(TKonyvelesClass::kcElorogzites);
  // The lock lives in first's transaction and lasts until that transaction ends, which the
  // deCommit below brings about.
  ASSERT_TRUE(first->LockKonyveles(id));
  std::unique_ptr<zef::TzefFirebirdController> other = Db.Connect();
  auto second = Object(TKonyvelesClass::kcElorogzites, other.get());
  QStringList said;
  // A refused lock is told through this callback and a false result; no exception is thrown.
  second->OnEditSimpleError = [&](const QString &AText) { said << AText; };
  EXPECT_FALSE(second->LockKonyveles(id));
  EXPECT_EQ(said, QStringList{Tbl_KONYVELES::LockErrorText()});
  // the first one's change stands
  Controller->ExecSQL(QStringLiteral("update KONYVELESEK set MEGNEVEZES = 'első' where KONYVELES_ID = %1").arg(id),
                      first->tr_KONYVELES(), zef::TzefTransactionEnd::deCommit);
  // Ends the transaction of the refused attempt before the same object tries again at the end of
  // the test.
  Controller->RollbackTransaction(second->tr_KONYVELES(), true);
  EXPECT_EQ(Value(QStringLiteral("select MEGNEVEZES from KONYVELESEK where KONYVELES_ID = %1").arg(id).toUtf8().constData()).AsString(),
            QStringLiteral("első"));
  EXPECT_TRUE(second->LockKonyveles(id)); // free again
}

TEST_F(KonyvelesLifecycleTest, StornoColumnByColumn)
{
  auto bl = Object(TKonyvelesClass::kcKonyveles);
  // Thirty characters: with the prefix S- it would be 32. The reversing entry keeps the last 28,
  // so AB is cut from the front and the result is 30 characters again.
  const QString longNumber = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
  int src = 0, pre = 0, nobiz = 0;
  ASSERT_TRUE(Post(*bl, Naplo[1], S("SZ-1"), Invoice("INV-1"), &src));
  pre = AddEntry(Naplo[0], true, Variant(longNumber), General());
  nobiz = AddEntry(Naplo[4], false, Variant::Null(), General());
  // AddEntry writes final rows without drawing a number, so the number and the counters are set by
  // hand. Without this the consistency check would meet a final entry with no number, and the
  // reversal would not continue from 1.
  Exec("update KONYVELESEK set NAPLOSORSZAM = 1 where NAPLOSORSZAM is null and ELOROGZITES = 0");
  Exec("update NAPLOSORSZAMOK set SORSZAM = 1 where NAPLO_ID in (select NAPLO_ID from KONYVELESEK where ELOROGZITES = 0)");
  const QList<int> ids = bl->StornoKonyveles({src, src, pre, nobiz});
  // Four ids give three reversals: the repeated one is reversed once, and the results keep the
  // order of first appearance, which the indexes below rely on.
  ASSERT_EQ(ids.size(), 3);
  const int s = ids[0];
  EXPECT_EQ(Col(s, "KONYVELESEK", "KONYVELES_ID", "BIZONYLATSZAM").AsString(), QStringLiteral("S-SZ-1"));
  EXPECT_EQ(Col(s, "KONYVELESEK", "KONYVELES_ID", "NAPLOSORSZAM").AsInteger(), 2);
  EXPECT_EQ(Col(s, "KONYVELESEK", "KONYVELES_ID", "UTOLSOMODUSER_ID").AsInteger(), 7);
  for (const char *c : {"CEG_ID", "UZLETIEV_ID", "ELOROGZITES", "NAPLO_ID", "KONYVELESDATUMA", "MEGNEVEZES"})
    EXPECT_EQ(Col(s, "KONYVELESEK", "KONYVELES_ID", c).AsString(), Col(src, "KONYVELESEK", "KONYVELES_ID", c).AsString()) << c;
  EXPECT_EQ(Col(ids[1], "KONYVELESEK", "KONYVELES_ID", "BIZONYLATSZAM").AsString(),
            QStringLiteral("S-") + longNumber.right(28));
  EXPECT_TRUE(Col(ids[1], "KONYVELESEK", "KONYVELES_ID", "NAPLOSORSZAM").IsNull()); // pre-recorded stays unnumbered
  // A null document number stays null; it does not become a bare S-.
  EXPECT_TRUE(Col(ids[2], "KONYVELESEK", "KONYVELES_ID", "BIZONYLATSZAM").IsNull());
  const char *groupSql = "select C.SZAMLASZAM, C.EREDETISZAMLA_SZAMA, C.SZAMLA_NETTO, C.SZAMLA_AFA, C.SZAMLA_BRUTTO, "
                         "C.FSZJELLEG, C.AFATIPUS, C.PARTNER_ID, C.BRUTTO, C.KONTIR from KONYVELESTETELCSOPORTOK C where "
                         "C.KONYVELES_ID = %1";
  zef::TzefDataSetPtr g = Controller->ExecSQLResult(QString::fromLatin1(groupSql).arg(s));
  g->First();
  EXPECT_EQ(g->FieldByName(QStringLiteral("SZAMLASZAM")).AsString(), QStringLiteral("S-INV-1"));
  EXPECT_EQ(g->FieldByName(QStringLiteral("EREDETISZAMLA_SZAMA")).AsString(), QStringLiteral("INV-1"));
  // The invoice amounts change sign, while the group's BRUTTO stays at 127 and the reversal shows
  // in KONTIR, where the debit and credit accounts change places.
  EXPECT_EQ(g->FieldByName(QStringLiteral("SZAMLA_NETTO")).AsCurrency(), C("-100"));
  EXPECT_EQ(g->FieldByName(QStringLiteral("SZAMLA_AFA")).AsCurrency(), C("-27"));
  EXPECT_EQ(g->FieldByName(QStringLiteral("SZAMLA_BRUTTO")).AsCurrency(), C("-127"));
  EXPECT_EQ(g->FieldByName(QStringLiteral("KONTIR")).AsString(), QStringLiteral("T: 467, 911 ; K: 311"));
  EXPECT_EQ(g->FieldByName(QStringLiteral("BRUTTO")).AsCurrency(), C("127"));
  // lines: accounts exchanged, amounts kept
  const char *linesSql = "select T.T_FKVSZ, T.K_FKVSZ, T.OSSZEG_KONYVEL, T.OSSZEG_BASE from KONYVELESTETELEK T join "
                         "KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID join "
                         "KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID where "
                         "C.KONYVELES_ID = %1 order by T.KONYVELESTETEL_ID";
  zef::TzefDataSetPtr ls = Controller->ExecSQLResult(QString::fromLatin1(linesSql).arg(src));
  zef::TzefDataSetPtr lr = Controller->ExecSQLResult(QString::fromLatin1(linesSql).arg(s));
  // The loop below tests only the source for its end, so unequal counts must stop the test first.
  ASSERT_EQ(ls->RecordCount(), lr->RecordCount());
  // Both sets are ordered by line id, so walking them in step pairs each source line with its
  // reversal. This relies on the reversal writing its lines in the source's order.
  for (ls->First(), lr->First(); !ls->Eof(); ls->Next(), lr->Next()) {
    EXPECT_EQ(lr->FieldByName(QStringLiteral("T_FKVSZ")).AsString(), ls->FieldByName(QStringLiteral("K_FKVSZ")).AsString());
    EXPECT_EQ(lr->FieldByName(QStringLiteral("K_FKVSZ")).AsString(), ls->FieldByName(QStringLiteral("T_FKVSZ")).AsString());
    EXPECT_EQ(lr->FieldByName(QStringLiteral("OSSZEG_KONYVEL")).AsCurrency(),
              ls->FieldByName(QStringLiteral("OSSZEG_KONYVEL")).AsCurrency());
    EXPECT_EQ(lr->FieldByName(QStringLiteral("OSSZEG_BASE")).AsCurrency(), ls->FieldByName(QStringLiteral("OSSZEG_BASE")).AsCurrency());
  }
  ExpectLedgerConsistent();
  // an error on a later id leaves no reversing entry at all
  const int before = Int(QStringLiteral("select count(*) from KONYVELESEK"));
  // The first id is valid and could be reversed alone. The unchanged count shows that all ids
  // share one transaction and stand or fall together.
  EXPECT_ANY_THROW(bl->StornoKonyveles({src, 999999}));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), before);
  ExpectLedgerConsistent();
}

TEST_F(KonyvelesLifecycleTest, CopyColumnByColumn)
{
  auto bl = Object(TKonyvelesClass::kcKonyveles);
  int src = 0;
  ASSERT_TRUE(Post(*bl, Naplo[1], S("SZ-1"), Invoice("INV-1"), &src));
  // Moves the source three days back, so that a copy dated today can be told from one that took
  // over the source's date.
  Exec("update KONYVELESEK set KONYVELESDATUMA = current_date - 3, ELOROGZITESSTATUS_ID = null");
  const int copy = bl->CopyKonyveles(src);
  ASSERT_GT(copy, src);
  // An unknown id gives -1 here, whereas StornoKonyveles throws for one.
  EXPECT_EQ(bl->CopyKonyveles(999999), -1);
  // CopyKonyveles leaves its rows uncommitted in the object's transaction; the queries below need
  // them committed.
  Controller->CommitTransaction(bl->tr_KONYVELES(), false);
  EXPECT_TRUE(Col(copy, "KONYVELESEK", "KONYVELES_ID", "BIZONYLATSZAM").IsNull());
  EXPECT_TRUE(Col(copy, "KONYVELESEK", "KONYVELES_ID", "NAPLOSORSZAM").IsNull());
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK where KONYVELES_ID = %1 and KONYVELESDATUMA = current_date").arg(copy)), 1);
  for (const char *c : {"CEG_ID", "UZLETIEV_ID", "ELOROGZITES", "NAPLO_ID", "MEGNEVEZES"})
    EXPECT_EQ(Col(copy, "KONYVELESEK", "KONYVELES_ID", c).AsString(), Col(src, "KONYVELESEK", "KONYVELES_ID", c).AsString()) << c;
  zef::TzefDataSetPtr g = Controller->ExecSQLResult(
      QStringLiteral("select SZAMLASZAM, EREDETISZAMLA_SZAMA, SZAMLA_BRUTTO, KONTIR, BRUTTO, FSZJELLEG, PARTNER_ID, AFATIPUS "
                     "from KONYVELESTETELCSOPORTOK where KONYVELES_ID = %1").arg(copy));
  g->First();
  // What belongs to the source invoice, and what posting works out, is left null in the copy;
  // partner, nature and VAT type are kept.
  for (const char *c : {"SZAMLASZAM", "EREDETISZAMLA_SZAMA", "SZAMLA_BRUTTO", "KONTIR", "BRUTTO"})
    EXPECT_TRUE(g->FieldByName(QString::fromLatin1(c)).IsNull()) << c;
  EXPECT_EQ(g->FieldByName(QStringLiteral("FSZJELLEG")).AsInteger(), 1);
  EXPECT_EQ(g->FieldByName(QStringLiteral("PARTNER_ID")).AsInteger(), PartnerID);
  // Counts the copied lines that have a source line with the same accounts, on the same sides, and
  // the same amounts. Both lines of the invoice must match, hence 2.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on "
                               "G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C on "
                               "C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID where C.KONYVELES_ID = %1 and exists "
                               "(select 1 from KONYVELESTETELEK S join KTETELGAZDESEMCSOPORTOK SG on SG.KTETELGAZDESEMCSOPORT_ID "
                               "= S.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK SC on SC.KONYVELESTETELCSOPORT_ID = "
                               "SG.KONYVELESTETELCSOPORT_ID where SC.KONYVELES_ID = %2 and S.T_FKVSZ = T.T_FKVSZ and "
                               "S.K_FKVSZ = T.K_FKVSZ and S.OSSZEG_KONYVEL = T.OSSZEG_KONYVEL and S.OSSZEG_BASE = "
                               "T.OSSZEG_BASE)").arg(copy).arg(src)),
            2);
  // the copy is final but not numbered until it is posted
  bl->OnInternalPostDataSets = [](Tbl_KONYVELES &) { return true; };
  // The copy has neither a document number nor an invoice number, and the check requires both, so
  // they are filled in before posting. The source already has its own and is not touched.
  Exec("update KONYVELESEK set BIZONYLATSZAM = 'M-1' where BIZONYLATSZAM is null");
  Exec("update KONYVELESTETELCSOPORTOK set SZAMLASZAM = 'INV-2' where SZAMLASZAM is null");
  // The handler sets no id, so Konyvel works on the one the object holds. That is still the copy,
  // in spite of the failed copy of 999999, and it takes number 2 after the source's 1.
  ASSERT_TRUE(bl->Konyvel(false, false)) << Errors.join(u'\n').toStdString();
  EXPECT_EQ(Col(copy, "KONYVELESEK", "KONYVELES_ID", "NAPLOSORSZAM").AsInteger(), 2);
  ExpectLedgerConsistent();
}

TEST_F(KonyvelesLifecycleTest, DeleteAndJournalChange)
{
  auto bl = Object(TKonyvelesClass::kcKonyveles);
  int fin = 0;
  ASSERT_TRUE(Post(*bl, Naplo[0], S("B1"), General(), &fin));
  bl->DeleteKonyveles(fin, QStringLiteral("Hibás rögzítés"));
  // A final entry is only marked as deleted. The row keeps its number and records the reason, so
  // the journal's sequence has no gap; a pre-recorded entry has no number and is removed together
  // with its lines.
  EXPECT_EQ(Col(fin, "KONYVELESEK", "KONYVELES_ID", "TOROLT").AsInteger(), 1);
  EXPECT_EQ(Col(fin, "KONYVELESEK", "KONYVELES_ID", "MEGNEVEZES").AsString(), QStringLiteral("Törölt"));
  EXPECT_EQ(Col(fin, "KONYVELESEK", "KONYVELES_ID", "TORLESOKA").AsString(), QStringLiteral("Hibás rögzítés"));
  EXPECT_EQ(Col(fin, "KONYVELESEK", "KONYVELES_ID", "NAPLOSORSZAM").AsInteger(), 1);
  const int pre = AddEntry(Naplo[0], true, S("P"), Invoice());
  bl->DeleteElorogzites(pre);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK where KONYVELES_ID = %1").arg(pre)), 0);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELEK")), 1); // the final entry's line only

  // Journal type, then VAT type and nature before the move, then both after it. Closing (4) and
  // opening (3) end with no VAT type and nature 3. Customer (1) and supplier (2) force their own
  // nature, and a null VAT type becomes 1 while 5 is kept. Type 0 keeps nature 2 and fills in the
  // VAT type.
  struct { int Tipus; Variant Afa; int Fsz; Variant WantAfa; int WantFsz; } cases[] = {
      {4, Variant(int16_t(1)), 1, Variant::Null(), 3}, {3, Variant::Null(), 3, Variant::Null(), 3},
      {1, Variant::Null(), 3, Variant(int16_t(1)), 1}, {2, Variant(int16_t(5)), 1, Variant(int16_t(5)), 2},
      {0, Variant::Null(), 2, Variant(int16_t(1)), 2}};
  for (const auto &c : cases) {
    TCsoport g = General().front();
    g.Afatipus = c.Afa;
    g.FszJelleg = c.Fsz;
    // Two equal groups, so that the count of 2 below proves the move changes every group and not
    // just the first.
    const int id = AddEntry(Naplo[0], true, S("X"), {g, g});
    bl->ChangeGroupNaplo({id}, Naplo[c.Tipus]);
    EXPECT_EQ(Col(id, "KONYVELESEK", "KONYVELES_ID", "NAPLO_ID").AsInteger(), Naplo[c.Tipus]);
    // AFATIPUS may be null on both sides, and in SQL null = null is not true; "is not distinct
    // from" treats two nulls as equal.
    EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELCSOPORTOK where KONYVELES_ID = %1 and FSZJELLEG = %2 and "
                                 "AFATIPUS is not distinct from %3").arg(id).arg(c.WantFsz)
                      .arg(c.WantAfa.IsNull() ? QStringLiteral("null") : c.WantAfa.AsString())),
              2)
        << c.Tipus;
  }
  EXPECT_TRUE(Events.contains(QStringLiteral("BEFESZK_ECS_TETEL")));
  EXPECT_ANY_THROW(bl->ChangeGroupNaplo({fin}, 999999));
  ExpectLedgerConsistent();
}

TEST_F(KonyvelesLifecycleTest, BatchCommitsInChunksAndAnEntryThatFailsGoesBackAlone)
{
  // Follow-ups see, from another connection, each entry final and numbered when they run.
  struct TRecorder : IKonyvelesFollowUps
  {
    QStringList Calls;
    zef::TzefDatabaseController *C = nullptr;
    void CalcArfolyamKulonbozet(Tbl_KONYVELES &, int AID, bool AShow) override
    {
      // Reads through the second connection, which sees only committed rows. If the follow-up ran
      // before its chunk was committed, the result would be empty and "not final" would be noted.
      zef::TzefDataSetPtr ds = C->ExecSQLResult(
          QStringLiteral("select NAPLOSORSZAM from KONYVELESEK where KONYVELES_ID = %1 and ELOROGZITES = 0").arg(AID));
      Calls << (ds->IsEmpty() ? QStringLiteral("not final") : QStringLiteral("%1:%2").arg(ds->Fields(0).AsInteger()).arg(AShow));
    }
    void MakeKPKiegyenlites(Tbl_KONYVELES &, int, bool) override { Calls << QStringLiteral("KP"); }
  };
  std::vector<int> ids;
  for (const char *biz : {"A", "B", "X", "C", "D"})
    ids.push_back(AddEntry(Naplo[0], true, S(biz), General()));
  // X passes its checks but cannot be numbered: its statement fails in the middle of a chunk
  Exec(QStringLiteral("update KONYVELESEK set TOROLT = 1 where KONYVELES_ID = %1").arg(ids[2]).toUtf8().constData());
  std::unique_ptr<zef::TzefFirebirdController> other = Db.Connect();
  TRecorder rec;
  // The recorder and its connection are declared before bl and so are destroyed after it; bl keeps
  // a plain pointer to the recorder.
  rec.C = other.get();
  auto bl = Object(TKonyvelesClass::kcElorogzites);
  bl->FollowUps = &rec;
  // Two entries per commit puts A and B in the first chunk and X at a point where its failure
  // could take neighbours along. The expected numbers show that only X goes back.
  bl->BatchEntries = 2;
  ProcessAlerts(); // what earlier tests queued
  Alerts.clear();
  EXPECT_TRUE(bl->ElorogzitesKonyvel({ids[0], ids[1], ids[2], ids[3], ids[4]}));
  // X at index 2 takes no number, so the entries before it get index + 1 and those after it their
  // index: A 1, B 2, C 3, D 4.
  for (size_t i : {0u, 1u, 3u, 4u})
    EXPECT_EQ(Col(ids[i], "KONYVELESEK", "KONYVELES_ID", "NAPLOSORSZAM").AsInteger(), int(i < 2 ? i + 1 : i));
  EXPECT_EQ(Col(ids[2], "KONYVELESEK", "KONYVELES_ID", "ELOROGZITES").AsInteger(), 1);
  EXPECT_TRUE(Col(ids[2], "KONYVELESEK", "KONYVELES_ID", "NAPLOSORSZAM").IsNull());
  EXPECT_EQ(Int(QStringLiteral("select SORSZAM from NAPLOSORSZAMOK where NAPLO_ID = %1").arg(Naplo[0])), 4);
  // Each record is the journal number and the AShow flag: a batch runs follow-ups with the flag
  // off, and X gets none.
  EXPECT_EQ(rec.Calls, (QStringList{QStringLiteral("1:0"), QStringLiteral("2:0"), QStringLiteral("3:0"),
                                    QStringLiteral("4:0")}));
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_TRUE(Errors[0].contains(QStringLiteral("Hibás könyvelések száma: 1"))) << Errors[0].toStdString();
  EXPECT_TRUE(Errors[0].contains(QStringLiteral("Bizonylatszám: X\r\nHibalista:\r\n     1 /    1) ")) &&
              Errors[0].contains(QStringLiteral("Törölt könyvelés nem kaphat napló sorszámot!")))
      << Errors[0].toStdString();
  ProcessAlerts();
  // The whole batch makes one announcement for the journal, although it was committed in several
  // chunks.
  EXPECT_EQ(Alerts, QStringList{QStringLiteral("Napló sorszám|1 -> 4\r\nVEGYES")});
  ExpectLedgerConsistent();
}

// Making an entry final (its checks, the kept sums, the number) reads the entry's own rows,
// not the ledger: beside 400 invoices of the partner (pre-recorded) it reads what it reads
// beside 20.
TEST_F(KonyvelesLifecycleTest, FinalisingAnEntryDoesNotGrowWithTheLedger)
{
  // Fills the ledger on the server in one statement: ACount pre-recorded invoices of the same
  // partner and journal, each with one line. AFrom sets the first suffix, so the two calls make
  // H-0 to H-19 and H-20 to H-399 without repeating a number.
  const auto history = [this](int AFrom, int ACount) {
    Controller->ExecSQL(QStringLiteral(
             "execute block as declare i integer = %1; declare k integer; declare c integer; declare g integer; "
             "begin while (i < %1 + %2) do begin "
             "k = gen_id(GEN_KONYVELES_ID, 1); c = gen_id(GEN_KONYVELESTETELCSOPORT_ID, 1); "
             "g = gen_id(GEN_KTETELGAZDESEMCSOPORT_ID, 1); "
             "insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, KONYVELESDATUMA, "
             "BIZONYLATSZAM, UTOLSOMODUSER_ID, UTOLSOMODTIME) values (:k, %3, %4, 1, %5, current_date, 'H-' || :i, 1, "
             "current_timestamp); "
             "insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, FSZJELLEG, "
             "AFATIPUS, PARTNER_ID, SZAMLASZAM, SZ_KELTE, EFTDATUM, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KEREKITES_HUF, "
             "KEREKITES_BASE, KEREKITES_KONYVEL) values (:c, :k, %6, 1, 1, %7, 'H-' || :i, current_date, current_date, "
             "1, 1, 0, 0, 0); "
             "insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID) values (:g, :c); "
             "insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, "
             "OSSZEG_KONYVEL, OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :g, '311', '911', 1000, 1000); "
             "i = i + 1; end end")
             .arg(AFrom)
             .arg(ACount)
             .arg(FirmID)
             .arg(UzletievID)
             .arg(Naplo[1])
             .arg(TelephelyID)
             .arg(PartnerID));
  };
  const auto reads = [this] {
    // Only the tables that grow with the entries, or that numbering and the kept sums use, are
    // counted.
    return RecordReads("'KONYVELESTETELEK', 'KTETELGAZDESEMCSOPORTOK', 'KONYVELESTETELCSOPORTOK', 'KONYVELESEK', "
                       "'FK_SZAMLAOSSZEGEK', 'NAPLOSORSZAMOK'");
  };
  auto bl = Object(TKonyvelesClass::kcElorogzites);
  const auto finalise = [&](const char *ASzamla) {
    const int id = AddEntry(Naplo[1], true, S(ASzamla), Invoice(ASzamla));
    // Taken after AddEntry, so writing the entry is not measured. The lookup before the second
    // reading is included, but it adds the same small cost to both runs.
    const int before = reads();
    EXPECT_TRUE(bl->ElorogzitesKonyvel({id}));
    EXPECT_EQ(Col(id, "KONYVELESEK", "KONYVELES_ID", "ELOROGZITES").AsInteger(), 0) << Errors.join(u'\n').toStdString();
    return reads() - before;
  };
  history(0, 20);
  const int small = finalise("UJ-1");
  history(20, 380);
  const int large = finalise("UJ-2");
  // A reading of zero would satisfy the limit below without proving anything, so the counter must
  // have moved first.
  EXPECT_GT(small, 0);
  // The margin of 10 allows for small differences, while a single scan of the 380 added invoices
  // would exceed it many times over.
  EXPECT_LE(large, small + 10) << "reads beside 20 invoices: " << small << ", beside 400: " << large;
  ExpectLedgerConsistent();
}

TEST_F(KonyvelesLifecycleTest, FollowUpsAfterTheEntrysOwnCommit)
{
  struct TRecorder : IKonyvelesFollowUps
  {
    QStringList Calls;
    zef::TzefDatabaseController *C = nullptr;
    void CalcArfolyamKulonbozet(Tbl_KONYVELES &, int AID, bool AShow) override { Note("ARF", AID, AShow); }
    void MakeKPKiegyenlites(Tbl_KONYVELES &, int AID, bool AShow) override { Note("KP", AID, AShow); }
    // Notes the kind, the journal number as another connection sees it and the flag, so one string
    // proves both the call and that the commit came before it.
    void Note(const char *AKind, int AID, bool AShow)
    {
      // the entry is committed and numbered before any follow-up runs
      zef::TzefDataSetPtr ds = C->ExecSQLResult(
          QStringLiteral("select NAPLOSORSZAM from KONYVELESEK where KONYVELES_ID = %1").arg(AID));
      ds->First();
      Calls << QStringLiteral("%1:%2:%3").arg(QString::fromLatin1(AKind)).arg(ds->Fields(0).AsInteger()).arg(AShow);
    }
  };
  std::unique_ptr<zef::TzefFirebirdController> other = Db.Connect();
  TRecorder rec;
  rec.C = other.get();
  auto bl = Object(TKonyvelesClass::kcKonyveles);
  bl->FollowUps = &rec;
  // a cash charge in a customer journal
  std::vector<TCsoport> cash = Invoice("KP-1");
  cash.front().Fizmod = Variant(1);
  // Payment method 1 has to count as cash, otherwise the invoice would be an ordinary charge and
  // MakeKPKiegyenlites would not be called.
  Exec("update FIZETESIMODOK set KP = 1 where FIZETESIMOD_ID = 1");
  ASSERT_TRUE(Post(*bl, Naplo[1], S("B1"), cash));
  // a settlement in the bank journal
  TCsoport k;
  k.FszJelleg = 1;
  k.Afatipus = Variant(int16_t(20));
  k.Partner = Variant(PartnerID);
  // Points at the invoice posted just above, so that post must come first.
  k.Kotesszam = S("KP-1");
  k.Kiegy = Variant(1);
  k.Esemenyek = {{TSor{"384", "311", "127"}}};
  ASSERT_TRUE(Post(*bl, Naplo[5], S("B2"), {k})) << Errors.join(u'\n').toStdString();
  // a plain entry has none
  ASSERT_TRUE(Post(*bl, Naplo[0], S("B3"), General()));
  // The cash charge and the settlement are each number 1 of their own journal. A single post
  // passes the flag as 1, unlike the batch, and the third entry adds no call.
  EXPECT_EQ(rec.Calls, (QStringList{QStringLiteral("KP:1:1"), QStringLiteral("ARF:1:1")}));
  ExpectLedgerConsistent();
}

} // namespace
