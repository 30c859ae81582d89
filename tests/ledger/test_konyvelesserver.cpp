// Several workstations on the Firebird test server posting into one journal at once.
#include "ledger/bl_konyveles.h"
#include "shell/datacommonfixture.h"
#include "shell/shellsql.h"
#include "support/consistencychecks.h"
#include "support/fbtestdatabase.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QElapsedTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

using orvena::test::FbTestDatabase;
using zef::Variant;

// The test user works on the tables, generators and procedures as the program's users do.
QString ServerSchema()
{
  // The grants come after the schema, because they name tables, generators and procedures that
  // have to exist by then.
  return FbTestDatabase::DefaultSchema() + FbTestDatabase::ServerGrants();
}

// Returns the first column of the first row, with NULL read as 0. An aggregate such as max over no
// rows gives NULL, so it arrives here as 0 and fails a comparison with a real count.
int intOf(zef::TzefDatabaseController &AC, const QString &ASQL)
{
  zef::TzefDataSetPtr ds = AC.ExecSQLResult(ASQL);
  ds->First();
  return ds->Fields(0).IsNull() ? 0 : ds->Fields(0).AsInteger();
}

// Gives each test a database of its own on the server with the demo firm, two accounts and one
// general journal. The Admin connection prepares the data and reads the outcome, while the
// simulated workstations open connections of their own.
class KonyvelesServer : public ::testing::Test
{
protected:
  // Declared before Admin, so it is destroyed after it: the connection closes before the database
  // object goes.
  std::unique_ptr<FbTestDatabase> Db;
  std::unique_ptr<zef::TzefFirebirdController> Admin;
  int FirmID = 0, UzletievID = 0, TelephelyID = 0, NaploID = 0;

  void SetUp() override
  {
    // Without a configured server the test is skipped, unless the environment demands one, when it
    // fails instead. Both macros return from SetUp, and the test body is then not run.
    if (!FbTestDatabase::ServerConfigured()) {
      if (FbTestDatabase::ServerRequired())
        FAIL() << "ORVENA_TEST_FB_HOST is not set";
      GTEST_SKIP() << "no test server";
    }
    Db = std::make_unique<FbTestDatabase>(ServerSchema());
    Admin = Db->ConnectServer();
    orvena::test::ApplyDemoFirm(*Admin);
    FirmID = intOf(*Admin, QStringLiteral("select CEG_ID from CEGEK"));
    UzletievID = intOf(*Admin, QStringLiteral("select UZLETIEV_ID from UZLETIEVEK"));
    TelephelyID = intOf(*Admin, QStringLiteral("select TELEPHELY_ID from TELEPHELYEK"));
    // The demo chart is replaced by just the two accounts that AddEntry posts to, 5 on the debit
    // and 384 on the credit side.
    Admin->ExecSQL(QStringLiteral("delete from SZAMLATUKROK"));
    for (const char *a : {"5", "384"})
      Admin->ExecSQL(QStringLiteral("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, "
                                    "TIPUS, MEGNEVEZES_HU) values (gen_id(GEN_SZAMLATUKOR_ID, 1), %1, %2, '%3', 1, %4, 'x')")
                         .arg(FirmID)
                         .arg(UzletievID)
                         .arg(QString::fromLatin1(a), QString::fromLatin1(a[0] == '3' ? "3" : "null")));
    NaploID = int(Admin->GetNextGeneratorValue(QStringLiteral("GEN_NAPLO_ID")));
    Admin->ExecSQL(QStringLiteral("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES) values "
                                  "(%1, %2, %3, 0, 'VEGYES')")
                       .arg(NaploID)
                       .arg(FirmID)
                       .arg(UzletievID));
    // The statements are read once here, not first by the workers at once.
    for (const char *n : {"Konyveles\\KonyvelesCheckSQL", "Konyveles\\calckonyveles_kontirbrutto"})
      ASSERT_FALSE(ShellSQLStore().GetSQL(QString::fromLatin1(n)).isEmpty());
  }

  // A one-line general entry written in the transaction; its key.
  int AddEntry(zef::TzefDatabaseController &AC, zef::TzefTransaction *ATr, int ANo)
  {
    // Generator values are handed out outside transaction control in Firebird, so connections
    // working at the same time get different keys, and a rollback does not give a key back.
    const int id = int(AC.GetNextGeneratorValue(QStringLiteral("GEN_KONYVELES_ID")));
    const int cs = int(AC.GetNextGeneratorValue(QStringLiteral("GEN_KONYVELESTETELCSOPORT_ID")));
    const int g = int(AC.GetNextGeneratorValue(QStringLiteral("GEN_KTETELGAZDESEMCSOPORT_ID")));
    const auto none = zef::TzefTransactionEnd::deNone;
    // The entry is written as final but without NAPLOSORSZAM, which is left for the posting to
    // assign. The document number comes from ANo, so a doubled entry can be recognised later.
    AC.ExecSQL(QStringLiteral("insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, "
                              "KONYVELESDATUMA, BIZONYLATSZAM, UTOLSOMODUSER_ID, UTOLSOMODTIME) values (%1, %2, %3, 0, %4, "
                              "current_date, 'B-%5', 1, current_timestamp)")
                   .arg(id).arg(FirmID).arg(UzletievID).arg(NaploID).arg(ANo),
               ATr, none);
    AC.ExecSQL(QStringLiteral("insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, "
                              "FSZJELLEG, SZ_KELTE, EFTDATUM, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KEREKITES_HUF, KEREKITES_BASE, "
                              "KEREKITES_KONYVEL) values (%1, %2, %3, 3, current_date, current_date, 1, 1, 0, 0, 0)")
                   .arg(cs).arg(id).arg(TelephelyID),
               ATr, none);
    AC.ExecSQL(QStringLiteral("insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID) "
                              "values (%1, %2)").arg(g).arg(cs),
               ATr, none);
    // Entry and book currency are both 1, hence the same amount in both columns; with ANo = 3 it
    // is 103.
    AC.ExecSQL(QStringLiteral("insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, "
                              "OSSZEG_KONYVEL, OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), %1, '5', '384', %2, %2)")
                   .arg(g).arg(100 + ANo),
               ATr, none);
    return id;
  }
};

TEST_F(KonyvelesServer, EightWorkstationsFinaliseIntoOneJournalWithoutGapOrDuplicate)
{
  // The number of connections comes from the test configuration, and every expected count is
  // computed from it: 8 workers with 250 entries each would make 2000.
  const int kWorkers = FbTestDatabase::NumberingConnections();
  constexpr int kEntries = 250;
  std::atomic<int> busyRetries{0}, unexpected{0};
  // Guards the list of problems, which all workers append to; the two counters are atomic and need
  // no lock.
  std::mutex lock;
  QStringList problems;
  std::vector<std::thread> workers;
  QElapsedTimer clock;
  clock.start();
  for (int w = 0; w < kWorkers; ++w)
    workers.emplace_back([&, w] {
      // An exception that left a thread's function would end the whole process, so it is caught
      // here and counted for the check after the join.
      try {
        // Each worker has its own connection, as a workstation has. It is declared before the
        // entry object that uses it and so outlives it.
        std::unique_ptr<zef::TzefFirebirdController> c = Db->ConnectServer();
        Tbl_KONYVELES bl(TKonyvelesClass::kcKonyveles, c.get());
        bl.CegID = FirmID;
        QString lastError;
        bl.OnKonyvelesError = [&](Tbl_KONYVELES &, const QString &AText) { lastError = AText; };
        // A busy journal leaves the entry's rows in the open transaction, as the editor
        // keeps them in its window: the next try posts those rows again.
        int pending = 0;
        // Gives up after five minutes, so a blocked journal cannot hang the run; the totals below
        // then fail because entries are lacking.
        for (int i = 0; i < kEntries && clock.elapsed() < 300000; ++i) {
          // Unique over all workers: worker 2 at its entry 3 gets 2 x 250 + 3 = 503.
          const int no = w * kEntries + i;
          // Set again in every round, because it captures the round's own number by reference.
          bl.OnInternalPostDataSets = [&](Tbl_KONYVELES &ASelf) {
            ASelf.CurrentKonyvelesID = pending ? pending : AddEntry(*c, ASelf.tr_KONYVELES(), no);
            return true;
          };
          lastError.clear();
          if (bl.Konyvel(false, false)) {
            pending = 0;
            continue;
          }
          // Busy through every retry: rolled back whole and said so; the user posts again.
          if (lastError != Tbl_KONYVELES::SorszamFailedText()) {
            std::lock_guard<std::mutex> g(lock);
            problems << lastError;
            ++unexpected;
            return;
          }
          ++busyRetries;
          pending = bl.CurrentKonyvelesID;
          // Repeats the same number in the next round. Together with the pending key this posts
          // the rows already written instead of adding a second entry.
          --i;
        }
      } catch (const std::exception &e) {
        std::lock_guard<std::mutex> g(lock);
        problems << QString::fromUtf8(e.what());
        ++unexpected;
      }
    });
  // All workers have to be finished before the problems are read without the lock and the tables
  // are counted.
  for (std::thread &t : workers)
    t.join();
  ASSERT_EQ(unexpected.load(), 0) << problems.join(u'\n').toStdString();
  const int n = kWorkers * kEntries;
  // These four checks together prove the numbering: n numbers, all different, the lowest 1 and the
  // highest n, can only be 1 to n without a gap. The journal's stored counter has to end at n as
  // well.
  EXPECT_EQ(intOf(*Admin, QStringLiteral("select count(*) from KONYVELESEK where NAPLOSORSZAM is not null")), n);
  EXPECT_EQ(intOf(*Admin, QStringLiteral("select count(distinct NAPLOSORSZAM) from KONYVELESEK")), n);
  EXPECT_EQ(intOf(*Admin, QStringLiteral("select min(NAPLOSORSZAM) from KONYVELESEK")), 1);
  EXPECT_EQ(intOf(*Admin, QStringLiteral("select max(NAPLOSORSZAM) from KONYVELESEK")), n);
  EXPECT_EQ(intOf(*Admin, QStringLiteral("select SORSZAM from NAPLOSORSZAMOK where NAPLO_ID = %1").arg(NaploID)), n);
  EXPECT_EQ(intOf(*Admin, QStringLiteral("select count(*) from KONYVELESEK where ELOROGZITES = 0 and NAPLOSORSZAM is null")), 0);
  // every entry posted once: its document number once
  EXPECT_EQ(intOf(*Admin, QStringLiteral("select count(distinct BIZONYLATSZAM) from KONYVELESEK")), n);
  // The entries share one account and day: the kept day sums and balances still equal the lines.
  const auto broken = orvena::test::RunConsistencyChecks(*Admin, {QStringLiteral("ledger_sums_equal_lines")});
  EXPECT_TRUE(broken.empty()) << orvena::test::DescribeConsistencyFailures(broken).toStdString();
  std::cout << "[ server   ] " << n << " entries by " << kWorkers << " workstations in " << clock.elapsed() << " ms, "
            << busyRetries.load() << " posts repeated after a busy journal\n";
}

TEST_F(KonyvelesServer, SecondWorkstationGetsTheLockMessageAndOverwritesNothing)
{
  // Two connections play two workstations, each entry object locking in its own transaction.
  std::unique_ptr<zef::TzefFirebirdController> a = Db->ConnectServer(), b = Db->ConnectServer();
  Tbl_KONYVELES first(TKonyvelesClass::kcElorogzites, a.get()), second(TKonyvelesClass::kcElorogzites, b.get());
  auto tr = Admin->CreateTransaction(QStringLiteral("setup"));
  Admin->StartTransaction(tr.get());
  const int id = AddEntry(*Admin, tr.get(), 1);
  // Committed first, because neither of the other connections could see, let alone lock, an
  // uncommitted row.
  Admin->CommitTransaction(tr.get(), true);
  QStringList said;
  second.OnEditSimpleError = [&](const QString &AText) { said << AText; };
  ASSERT_TRUE(first.LockKonyveles(id));
  EXPECT_FALSE(second.LockKonyveles(id));
  // The refusal has to be reported exactly once and with the lock text, not with a raw database
  // error.
  EXPECT_EQ(said, QStringList{Tbl_KONYVELES::LockErrorText()});
  // Written in the transaction that holds the lock; its commit also gives the lock up.
  a->ExecSQL(QStringLiteral("update KONYVELESEK set MEGNEVEZES = 'első' where KONYVELES_ID = %1").arg(id),
             first.tr_KONYVELES(), zef::TzefTransactionEnd::deCommit);
  b->RollbackTransaction(second.tr_KONYVELES(), true);
  // Read through the third connection after both workstations have ended their transactions, so it
  // shows what was really stored.
  zef::TzefDataSetPtr ds =
      Admin->ExecSQLResult(QStringLiteral("select MEGNEVEZES from KONYVELESEK where KONYVELES_ID = %1").arg(id));
  ds->First();
  EXPECT_EQ(ds->Fields(0).AsString(), QStringLiteral("első"));
}

} // namespace
