// A posting run killed at random points: every invoice is posted whole or not at all, and
// the next run posts the rest once. The run is a child process (this test executable
// again, told by the environment to post) that prints a line per document it writes; the
// test kills it (SIGKILL) after a random number of them and checks the books.
#include "postingtestdb.h"

#include "posting/szamlafeladas.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>
#include <random>

namespace {

using namespace postingtest;
using zef::Variant;

constexpr char kChildDb[] = "ORVENA_POSTING_CRASH_DB";
constexpr int kInvoices = 40, kItems = 3, kKills = 24;

class FeladasCrashTest : public PostingDbTest
{
protected:
  const bool Child = qEnvironmentVariableIsSet(kChildDb);

  void SetUp() override
  {
    if (Child)
      return; // the child works on the parent's database
    PostingDbTest::SetUp();
    AddInvoiceMasterRows();
    Exec("update PARTNEREK set FKVSZ_VEVO = '311', FKVSZ_SZALLITO = '454' where PARTNER_ID = 900");
    const int afa = Int("select first 1 AFAKULCS_ID from AFAKULCSOK where KULCS = 27 order by AFAKULCS_ID");
    Controller->ExecSQL(
        QStringLiteral("execute block as declare i integer = 1; declare l integer; begin while (i <= %1) do begin "
                       "insert into SZAMLAK (SZAMLA_ID, CEG_ID, EV, SZAMLASZAM, IRANY, SZAMLACSOPORT_ID, SZAMLATIPUS_ID, "
                       "SZAMLAJELLEG_ID, SZAMLAVERSION, FORDITOTTAFA, PENZNEM_ID, ARFOLYAM, PARTNER_ID, PARTNERVALTOZAT_ID, "
                       "PCIM_ID, PCIMVALTOZAT_ID, FIZMOD_ID, SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO, FORMATUM_ID, NYELV1_ID, "
                       "LEZARVA, TELEPHELY_ID) values (:i, %2, extract(year from current_date), 'SZ-' || :i, -1, 1, 1, 1, "
                       "2, 0, 1, 1, 900, 0, 900, 0, 2, current_date, current_date, current_date, 1, 1, 0, %3); "
                       "l = 1; while (l <= %4) do begin "
                       "insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, MEGNEVEZES, AFAKULCS_ID, MEEGYS_ID, NETTO, AFA, "
                       "BRUTTO, FKVSZ) values (gen_id(GEN_SZAMLATETEL_ID, 1), :i, 'Áru', %5, 1, 100 * :l, 27 * :l, "
                       "127 * :l, '911'); l = l + 1; end "
                       "update SZAMLAK set LEZARVA = 1 where SZAMLA_ID = :i; i = i + 1; end end")
            .arg(kInvoices)
            .arg(FirmID)
            .arg(TelephelyID)
            .arg(kItems)
            .arg(afa));
  }
  void TearDown() override
  {
    if (!Child)
      PostingDbTest::TearDown();
  }

  static void Configure(int AYear)
  {
    TFeladasConfig &cfg = TFeladasConfigCache::Instance().Get(AYear);
    cfg.Afa->FkvszErtekesites = QStringLiteral("467");
    cfg.Afa->FkvszBeszerzes = QStringLiteral("466");
  }

  // The child: posts the database's unposted invoices in batches of 3, a line per document.
  void PostAsChild()
  {
    auto c = std::make_unique<zef::TzefFirebirdController>();
    c->ConnectDatabase({QStringLiteral("CONNECT"), qEnvironmentVariable(kChildDb), QStringLiteral("USER"),
                        QStringLiteral("SYSDBA")});
    const auto value = [&](const char *ASQL) {
      zef::TzefDataSetPtr ds = c->ExecSQLResult(QString::fromLatin1(ASQL));
      ds->First();
      return ds->Fields(0).AsInteger();
    };
    const int firm = value("select CEG_ID from CEGEK"), year = value("select UZLETIEV_ID from UZLETIEVEK");
    TFirmConfig::Instance().CurrentFirmID = firm;
    TFirmConfig::Instance().CurrentTelephelyID = value("select TELEPHELY_ID from TELEPHELYEK");
    TAppconfig::Instance().CurrentUserID = 7;
    TTestConfigStore store;
    TFeladasConfigCache::Instance().SetStore(&store);
    Configure(year);
    zef::TzefSQLCommonParams params;
    params.Parameters().Add(QStringLiteral("CURRENT_CEG_ID"), Variant(firm));
    Tdm_PENZNEMCACHE::SetCache(std::make_unique<Tdm_PENZNEMCACHE>(c.get(), &params, nullptr));
    TSzamlaFeladas p(c.get());
    p.SetUzletievID(year);
    p.SetNaploID(qEnvironmentVariableIntValue("ORVENA_POSTING_CRASH_NAPLO"));
    p.SetDatumTol(zef::Date());
    p.SetDatumIg(zef::Date());
    p.Irany = 0;
    p.SzamlaTipus = 15;
    p.AfaBontasLookup = nullptr;
    p.IsKPFizmod = [](int) { return false; };
    p.BatchDocuments = 3;
    p.Execute([](const QString &AInfo) {
      if (AInfo.startsWith(QStringLiteral("Adatbázisba írás alatt"))) {
        std::fputs("doc\n", stdout);
        std::fflush(stdout);
      }
    });
    std::fputs("done\n", stdout);
    std::fflush(stdout);
    Tdm_PENZNEMCACHE::FreeCache();
    TFeladasConfigCache::Instance().Clear();
    TFeladasConfigCache::Instance().SetStore(nullptr);
  }

  // Starts the child; it is killed after AKillAfter documents (never when negative).
  // Returns whether it ran to its end.
  bool RunChild(int AKillAfter)
  {
    Controller->SetConnectionActive(false); // the embedded engine opens the file alone
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildDb), Db.Path());
    env.insert(QStringLiteral("ORVENA_POSTING_CRASH_NAPLO"), QString::number(Naplo[1]));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=FeladasCrashTest.AKilledRunLeavesWholeInvoicesAndTheNextRunPostsTheRest")});
    EXPECT_TRUE(child.waitForStarted(30000));
    int docs = 0;
    bool done = false;
    QByteArray pending;
    while (!done && child.state() != QProcess::NotRunning) {
      if (AKillAfter >= 0 && docs >= AKillAfter) {
        child.kill();
        break;
      }
      if (!child.waitForReadyRead(60000) && child.state() != QProcess::NotRunning) {
        ADD_FAILURE() << "the posting process went silent";
        child.kill();
        break;
      }
      pending += child.readAll();
      for (int n; (n = int(pending.indexOf('\n'))) >= 0; pending.remove(0, n + 1)) {
        const QByteArray line = pending.left(n);
        docs += line == "doc";
        done = done || line == "done";
      }
    }
    child.waitForFinished(60000);
    Controller->SetConnectionActive(true);
    return done;
  }

  // The books after a run, as counts of the rows that break them.
  void ExpectWholeInvoices(const char *AWhen)
  {
    SCOPED_TRACE(AWhen);
    EXPECT_EQ(Int("select count(*) from (select SZAMLA_ID from FELADAS_SZAMLAK group by SZAMLA_ID having count(*) > 1)"), 0)
        << "an invoice posted twice";
    EXPECT_EQ(Int("select count(*) from KONYVELESEK K where not exists (select 1 from FELADAS_SZAMLAK F where "
                  "F.KONYVELES_ID = K.KONYVELES_ID)"),
              0)
        << "an entry without its invoice";
    // every posted invoice with all its lines (gross, net and VAT of each item) and its summary
    EXPECT_EQ(Int(QStringLiteral("select count(*) from FELADAS_SZAMLAK F where %1 <> (select count(*) from "
                                 "KONYVELESTETELCSOPORTOK C join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = "
                                 "C.KONYVELESTETELCSOPORT_ID join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = "
                                 "G.KTETELGAZDESEMCSOPORT_ID where C.KONYVELES_ID = F.KONYVELES_ID and C.KONTIR is not null)")
                      .arg(kItems * 3)),
              0)
        << "a half-written invoice";
    EXPECT_EQ(UnbalancedEntries(), 0) << "an unbalanced entry";
  }
};

TEST_F(FeladasCrashTest, AKilledRunLeavesWholeInvoicesAndTheNextRunPostsTheRest)
{
  if (Child) {
    PostAsChild();
    return;
  }
  std::random_device seed;
  const unsigned s = seed();
  SCOPED_TRACE(testing::Message() << "seed " << s);
  std::mt19937 random(s);
  int kills = 0;
  while (kills < kKills) {
    // At least half of the invoices to post, so that each kill falls inside a run.
    if (Int("select count(*) from FELADAS_SZAMLAK") > kInvoices / 2)
      Exec("delete from KONYVELESEK");
    const int rest = kInvoices - Int("select count(*) from FELADAS_SZAMLAK");
    // Killed anywhere from its start to its last document.
    const int after = std::uniform_int_distribution<int>(0, rest - 1)(random);
    if (!RunChild(after))
      ++kills;
    ExpectWholeInvoices("after a kill");
    if (HasFailure())
      return;
  }
  EXPECT_GE(kills, kKills);
  // A run that is let be posts the rest, each invoice once.
  EXPECT_TRUE(RunChild(-1));
  ExpectWholeInvoices("after the last run");
  EXPECT_EQ(Int("select count(distinct SZAMLA_ID) from FELADAS_SZAMLAK"), kInvoices);
}

} // namespace
