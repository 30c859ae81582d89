// Reliability of the sending agent: hundreds of invoices closed while it runs, with the
// service and the database failing under it and the agent stopped in the middle of a
// submission. Every invoice must end accepted, submitted to the service exactly once.
#include "noiagenttestdb.h"

#include <QSet>

using noiqueuetest::NoiAgentDbTest;
using Fault = orvena::test::LocalOnlineInvoiceService::Fault;

namespace {

class InvoiceAgentReliability : public NoiAgentDbTest
{
protected:
  static constexpr int kInvoices = 500;
  QList<int> Ids;

  void AddOpenInvoices(int ACount = kInvoices)
  {
    const int first = Value("select gen_id(GEN_SZAMLA_ID, 0) from RDB$DATABASE").AsInteger() + 1;
    Controller->ExecScriptSQL(
        QStringLiteral(
            "set term ^ ;\nexecute block as declare i integer = 0; declare id integer; begin\n"
            "while (i < %1) do begin\n"
            "  id = gen_id(GEN_SZAMLA_ID, 1);\n"
            "  insert into SZAMLAK (SZAMLA_ID, CEG_ID, EV, SZAMLATIPUS_ID, PENZNEM_ID, PARTNER_ID, PARTNERVALTOZAT_ID, "
            "PCIM_ID, PCIMVALTOZAT_ID, FIZMOD_ID, SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO, FORMATUM_ID, NYELV1_ID, TELEPHELY_ID, "
            "BIZONYLATSZAM_ID) values (:id, %2, %3, 1, 1, 900, 0, 900, 0, 2, '%3-06-15', '%3-06-15', '%3-06-15', 1, 1, "
            "%4, %5);\n"
            "  insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, MEGNEVEZES, AFAKULCS_ID, FOGYAR, SZLA_AR, MENNYISEG, "
            "MEEGYS_ID, NETTO, AFA, BRUTTO, NOS_LINE_NUMBER) values (gen_id(GEN_SZAMLATETEL_ID, 1), :id, 'Áru', 11, 10, "
            "10, 1, 1, 10, 2.7, 12.7, 1);\n"
            "  i = i + 1;\nend\nend^\nset term ; ^\n")
            .arg(ACount)
            .arg(FirmID)
            .arg(Year)
            .arg(TelephelyID)
            .arg(BlockID),
        nullptr, true);
    for (int i = 0; i < ACount; ++i)
      Ids << first + i;
  }
  void CloseRange(int AFrom, int ATo)
  {
    for (int i = AFrom; i < ATo; ++i)
      Close(Ids[i]);
  }
  void Kick() { Agent->SendNow(); } // refused while a pass runs: the next one sees the rows
  int Done() { return Int("select count(*) from NAVONLINEINVOICE where STATUS = 3"); }
};

TEST_F(InvoiceAgentReliability, EveryInvoiceEndsDoneOnceThroughFaultsAndRestarts)
{
  AddOpenInvoices();
  StartAgent();
  Agent->SetReadTimeout(3000);

  // Closed while the agent runs.
  CloseRange(0, 100);
  Kick();
  CloseRange(100, 150);
  ASSERT_TRUE(SendNowAndWait(120000));

  // The gateway times out on submissions: nothing reaches the service.
  Service.SetFault("manageInvoice", Fault::GatewayTimeout);
  CloseRange(150, 200);
  ASSERT_TRUE(SendNowAndWait(120000));
  Service.SetFault("manageInvoice", Fault::None);

  // The connection is reset on the status answers right after the submissions.
  Service.SetFault("queryTransactionStatus", Fault::ResetConnection);
  CloseRange(200, 250);
  ASSERT_TRUE(SendNowAndWait(120000));
  Service.SetFault("queryTransactionStatus", Fault::None);

  // The agent is stopped after a submission, before its answer.
  Service.SetFault("queryTransactionStatus", Fault::NeverAnswer);
  CloseRange(250, 300);
  const int before = int(Service.Operations().size());
  Kick();
  ASSERT_TRUE(Service.WaitForRequests(before + 4, 60000));
  Agent->Stop();
  EXPECT_FALSE(Agent->Running());
  Service.SetFault("queryTransactionStatus", Fault::None);
  StartAgent();
  Agent->SetReadTimeout(3000);
  ASSERT_TRUE(WaitPasses(PassesSoFar() + 1, 120000));

  // The database connection is dropped in the middle of a pass.
  Service.SetFault("queryTransactionStatus", Fault::NeverAnswer);
  CloseRange(300, 350);
  const int before2 = int(Service.Operations().size());
  const int passes = PassesSoFar();
  Kick();
  ASSERT_TRUE(Service.WaitForRequests(before2 + 4, 60000));
  Exec("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> current_connection");
  Service.SetFault("queryTransactionStatus", Fault::None);
  ASSERT_TRUE(WaitPasses(passes + 1, 120000));
  EXPECT_TRUE(Agent->Running());

  // The rest while the agent runs, then passes until every row is final; the
  // postponed rows come round an hour later.
  CloseRange(350, kInvoices);
  AddHours(2);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(8);
  while (Done() < kInvoices && std::chrono::steady_clock::now() < deadline)
    ASSERT_TRUE(SendNowAndWait(120000));
  EXPECT_TRUE(Agent->Running());

  ASSERT_EQ(Done(), kInvoices);
  EXPECT_EQ(Int("select count(*) from NAVONLINEINVOICE"), kInvoices);
  QHash<QString, int> submitted;
  for (const auto &i : Service.Invoices())
    ++submitted[i.InvoiceNumber];
  EXPECT_EQ(int(submitted.size()), kInvoices);
  int twice = 0;
  for (auto it = submitted.cbegin(); it != submitted.cend(); ++it)
    twice += it.value() > 1 ? 1 : 0;
  EXPECT_EQ(twice, 0);
  zef::TzefDataSetPtr numbers = Controller->ExecSQLResult(
      QStringLiteral("select S.SZAMLASZAM from NAVONLINEINVOICE N join SZAMLAK S on S.SZAMLA_ID = N.SZAMLA_ID"));
  QSet<QString> queued;
  for (numbers->First(); !numbers->Eof(); numbers->Next())
    queued << numbers->Fields(0).AsString();
  for (const QString &n : queued)
    EXPECT_EQ(submitted.value(n), 1) << n.toStdString();
  // The faults left their traces as exception rows.
  EXPECT_GT(Int("select count(*) from NAVONLINEINVOICEVALID where VALIDATION_TYPE = 0"), 0);
}

} // namespace

namespace {

// Two sending workstations on one queue: the row lock and the re-read status keep every
// invoice to one submission.
TEST_F(InvoiceAgentReliability, TwoAgentsShareOneQueue)
{
  AddOpenInvoices();
  CloseRange(0, 120);
  TInvoiceAgentSQL sql{Sql("OnlineSzamla\\ProcessItems"), Sql("OnlineSzamla\\ProcessItem"),
                       Sql("OnlineSzamla\\RestParams")};
  TInvoiceAgentThread second(
      nullptr, [this]() -> std::unique_ptr<zef::TzefDatabaseController> { return Db.Connect(); },
      TOrvenaInvoiceGenerator::Class(Sql("OnlineSzamla\\SzamlaV3"), Sql("OnlineSzamla\\SzamlaTetelV3")), sql, 4, {});
  std::mutex m;
  std::condition_variable cv;
  int secondPasses = 0;
  second.OnStateChanged = [&](const QString &) {
    {
      const std::lock_guard lock(m);
      ++secondPasses;
    }
    cv.notify_all();
  };
  StartAgent();
  second.Start();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (Done() < 120 && std::chrono::steady_clock::now() < deadline) {
    ASSERT_TRUE(SendNowAndWait(120000));
    second.SendNow();
  }
  second.Stop();
  EXPECT_GT(secondPasses, 0);
  ASSERT_EQ(Done(), 120);
  QHash<QString, int> submitted;
  for (const auto &i : Service.Invoices())
    ++submitted[i.InvoiceNumber];
  EXPECT_EQ(int(submitted.size()), 120);
  for (auto it = submitted.cbegin(); it != submitted.cend(); ++it)
    EXPECT_EQ(it.value(), 1) << it.key().toStdString();
}

} // namespace

namespace {

// Invoices recorded afterwards are submitted without the already-sent check. When the
// status query after a successful submission fails, the transaction id the submission
// returned is what keeps the invoice from being sent a second time.
TEST_F(InvoiceAgentReliability, ASubmissionWhoseStatusQueryFailedIsNeverSentAgain)
{
  constexpr int kCount = 12;
  AddOpenInvoices(kCount);
  for (int i = 0; i < kCount; ++i)
    Controller->ExecSQL(QStringLiteral("update SZAMLAK set UTOLAGOSROGZITES = 1, SZAMLASZAM = 'UT-%1/%2' "
                                       "where SZAMLA_ID = %3")
                            .arg(i + 1)
                            .arg(Year)
                            .arg(Ids[i]));
  CloseRange(0, kCount);
  Service.SetFault("queryTransactionStatus", Fault::ResetConnection);
  StartAgent();
  Agent->SetReadTimeout(3000);
  ASSERT_TRUE(WaitPasses(1, 120000));
  Service.SetFault("queryTransactionStatus", Fault::None);
  // Every invoice reached the service once, and its row knows the transaction.
  EXPECT_EQ(int(Service.Invoices().size()), kCount);
  EXPECT_EQ(Int("select count(*) from NAVONLINEINVOICE where TRANSACTION_ID is null"), 0);
  AddHours(2);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  while (Done() < kCount && std::chrono::steady_clock::now() < deadline)
    ASSERT_TRUE(SendNowAndWait(120000));
  ASSERT_EQ(Done(), kCount);
  QHash<QString, int> submitted;
  for (const auto &i : Service.Invoices())
    ++submitted[i.InvoiceNumber];
  EXPECT_EQ(int(submitted.size()), kCount);
  for (auto it = submitted.cbegin(); it != submitted.cend(); ++it)
    EXPECT_EQ(it.value(), 1) << it.key().toStdString();
}

} // namespace
