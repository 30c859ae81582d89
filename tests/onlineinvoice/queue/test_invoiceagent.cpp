// The sending agent against the local service: submission, status polling, the retry
// rules, the already-sent check, credentials, the log rows and their masking, and an
// agent that keeps going when a pass fails.
#include "noiagenttestdb.h"

#include <QRegularExpression>

using noiqueuetest::FirmUser;
using noiqueuetest::NoiAgentDbTest;
using noiqueuetest::TTestInvoice;
using Outcome = orvena::test::LocalOnlineInvoiceService::Outcome;
using Message = orvena::test::LocalOnlineInvoiceService::ValidationMessage;

namespace {

class InvoiceAgent : public NoiAgentDbTest
{
};

TEST_F(InvoiceAgent, SendsAQueuedInvoiceOnceAndLogsWithoutSecrets)
{
  const int id = AddInvoice(TTestInvoice{});
  StartAgent();
  ASSERT_TRUE(WaitPasses(1));
  EXPECT_EQ(Status(id), 3);
  EXPECT_EQ(Submissions(Number(id)), 1);
  EXPECT_EQ(Service.Invoices().first().Operation, QStringLiteral("CREATE"));
  EXPECT_FALSE(Value(QStringLiteral("select TRANSACTION_ID from NAVONLINEINVOICE where SZAMLA_ID = %1").arg(id).toUtf8())
                   .AsString()
                   .isEmpty());
  EXPECT_EQ(Value(QStringLiteral("select NEXTPROCESSTIME from NAVONLINEINVOICE where SZAMLA_ID = %1").arg(id).toUtf8())
                .IsNull(),
            true);
  // Log rows: the invoice XML, then the requests and answers; no secret in any of them.
  EXPECT_EQ(Int("select count(*) from NAVONLINEINVOICEVALID where VALIDATION_TYPE = 4 and ERRORCODE = 'Invoice XML'"), 1);
  EXPECT_GE(Int("select count(*) from NAVONLINEINVOICEVALID where VALIDATION_TYPE = 4 and ERRORCODE = 'Request'"), 3);
  zef::TzefDataSetPtr logs = Controller->ExecSQLResult(QStringLiteral("select MESSAGES from NAVONLINEINVOICEVALID"));
  const QRegularExpression clear(
      QStringLiteral("<(?:\\w+:)?(passwordHash|requestSignature|exchangeToken|encodedExchangeToken)[^>]*>[^*<]"));
  for (logs->First(); !logs->Eof(); logs->Next()) {
    const QString m = logs->Fields(0).AsString();
    EXPECT_FALSE(clear.match(m).hasMatch()) << m.left(400).toStdString();
    EXPECT_FALSE(m.contains(FirmUser().SignKey));
    EXPECT_FALSE(m.contains(FirmUser().Password));
  }
  // A second pass touches nothing that is finished.
  const int requests = int(Service.Operations().size());
  ASSERT_TRUE(SendNowAndWait());
  EXPECT_EQ(int(Service.Operations().size()), requests);
}

TEST_F(InvoiceAgent, PollsUntilFinalAndRecordsWarningsAndRetries)
{
  Message warn;
  warn.ResultCode = QStringLiteral("WARN");
  warn.ErrorCode = QStringLiteral("INCORRECT_PRODUCT_CODE");
  warn.Message = QStringLiteral("A termékkód hibás.");
  Outcome received;
  received.Status = QStringLiteral("RECEIVED");
  Outcome aborted;
  aborted.Status = QStringLiteral("ABORTED");
  aborted.Business = {warn};
  Service.SetStatusSequence({received, aborted});
  const int id = AddInvoice(TTestInvoice{});
  StartAgent();
  ASSERT_TRUE(WaitPasses(1));
  EXPECT_EQ(Status(id), 0);
  ASSERT_TRUE(SendNowAndWait());
  EXPECT_EQ(Status(id), 4);
  EXPECT_EQ(Int("select WARNINGEXISTS from NAVONLINEINVOICE"), 1);
  EXPECT_EQ(Int("select count(*) from NAVONLINEINVOICEVALID where VALIDATION_TYPE = 3 and RESULTCODE = 1 "
                "and ERRORCODE = 'INCORRECT_PRODUCT_CODE'"),
            1);
  // ABORTED at 10:00 (the clock) gives the next attempt at 11:00.
  EXPECT_EQ(Value("select NEXTPROCESSTIME from NAVONLINEINVOICE").AsDateTime().ToQDateTime(),
            QDateTime(QDate(2026, 6, 15), QTime(11, 0)));
  EXPECT_EQ(Submissions(Number(id)), 1);

  // A plain pass before the retry time leaves it; one after it sends the invoice again,
  // after asking the service (which holds the rejected one: not counted as sent).
  Service.SetStatusSequence({Outcome{}});
  Agent->Stop();
  StartAgent();
  ASSERT_TRUE(WaitPasses(PassesSoFar() + 1));
  EXPECT_EQ(Submissions(Number(id)), 1);
  AddHours(1.5);
  Agent->Stop();
  StartAgent();
  ASSERT_TRUE(WaitPasses(PassesSoFar() + 1));
  EXPECT_EQ(Status(id), 3);
  EXPECT_TRUE(Value("select NEXTPROCESSTIME from NAVONLINEINVOICE").IsNull());
}

TEST_F(InvoiceAgent, AlreadySentCheckUsesTheInvoicesOwnSupplier)
{
  // The service holds an invoice of the same number from another supplier: not ours, so
  // ours is submitted.
  const int otherId = AddInvoice(TTestInvoice{});
  orvena::test::LocalOnlineInvoiceService::Invoice held;
  held.InvoiceNumber = Number(otherId);
  held.Data = QByteArrayLiteral("<InvoiceData><invoiceMain><invoice><invoiceHead><supplierInfo><supplierTaxNumber>"
                                "<taxpayerId>99999999</taxpayerId></supplierTaxNumber></supplierInfo></invoiceHead>"
                                "</invoice></invoiceMain></InvoiceData>");
  held.TransactionId = QStringLiteral("OTHER1");
  Service.AddInvoice(held);
  StartAgent();
  ASSERT_TRUE(WaitPasses(1));
  EXPECT_EQ(Status(otherId), 3);
  EXPECT_EQ(Submissions(Number(otherId)), 2);

  // A self-billed invoice: the partner is the supplier and sends with its own
  // credentials (the same technical user acts for both here). Its status answer is lost
  // after the submission.
  SetCredentials(FirmUser(), "PARTNEREK", "PARTNER_ID", 900);
  TTestInvoice self;
  self.OnSzamla = true;
  const int selfId = AddInvoice(self);
  Service.SetFault("queryTransactionStatus", orvena::test::LocalOnlineInvoiceService::Fault::ResetConnection);
  ASSERT_TRUE(SendNowAndWait());
  EXPECT_EQ(Submissions(Number(selfId)), 1);
  // The submission's transaction is kept at once although its status answer was lost.
  EXPECT_EQ(Status(selfId), 0);
  EXPECT_FALSE(Value(QStringLiteral("select TRANSACTION_ID from NAVONLINEINVOICE where SZAMLA_ID = %1").arg(selfId).toUtf8())
                   .AsString()
                   .isEmpty());
  EXPECT_EQ(Int("select count(*) from NAVONLINEINVOICEVALID where VALIDATION_TYPE = 0 and ERRORCODE = 'ENOISocketError'"),
            1);
  // Its message: the error, then the attempt's log entries, one line of 43 "-" between them.
  const QString log =
      Value("select MESSAGES from NAVONLINEINVOICEVALID where VALIDATION_TYPE = 0 and ERRORCODE = 'ENOISocketError'")
          .AsString();
  EXPECT_TRUE(log.contains(QStringLiteral("\r\nInvoice XML\r\n<?xml"))) << log.left(300).toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("\r\n") + QString(43, u'-') + QStringLiteral("\r\nRequest\r\n")));
  EXPECT_FALSE(log.contains(QString(44, u'-')));
  // A row that knows no transaction (as one from before the transaction was kept) is found
  // an hour later at the service under its own supplier, the partner, and only its status
  // is asked.
  Service.SetFault("queryTransactionStatus", orvena::test::LocalOnlineInvoiceService::Fault::None);
  Controller->ExecSQL(QStringLiteral("update NAVONLINEINVOICE set STATUS = null, TRANSACTION_ID = null where SZAMLA_ID = %1")
                          .arg(selfId));
  AddHours(1.1);
  ASSERT_TRUE(SendNowAndWait());
  EXPECT_EQ(Status(selfId), 3);
  EXPECT_EQ(Submissions(Number(selfId)), 1);
  EXPECT_EQ(Service.Invoices().last().SupplierTaxNumber, QStringLiteral("10773381"));
}

TEST_F(InvoiceAgent, MissingCredentialsPostponeTheRowWithTheMessage)
{
  TTestInvoice self;
  self.OnSzamla = true; // the partner has no credentials
  const int id = AddInvoice(self);
  StartAgent();
  ASSERT_TRUE(WaitPasses(1));
  EXPECT_EQ(Status(id), 5);
  EXPECT_EQ(Value("select NEXTPROCESSTIME from NAVONLINEINVOICE").AsDateTime().ToQDateTime(),
            QDateTime(QDate(2026, 6, 15), QTime(11, 0)));
  const QString message = Value("select MESSAGES from NAVONLINEINVOICEVALID where VALIDATION_TYPE = 0").AsString();
  EXPECT_TRUE(message.startsWith(QStringLiteral("A(z) ") + Number(id) +
                                 QStringLiteral(" számlát nem lehet beküldeni, mert nincsenek rögzítve a az OnlineSzamla "
                                                "bejelentkezéshez szükséges adatok!")))
      << message.toStdString();
  EXPECT_TRUE(Service.Invoices().isEmpty());
}

TEST_F(InvoiceAgent, StornoWaitsForItsOriginal)
{
  Outcome processing;
  processing.Status = QStringLiteral("PROCESSING");
  Service.SetStatusSequence({processing, Outcome{}});
  const int original = AddInvoice(TTestInvoice{});
  StartAgent();
  ASSERT_TRUE(WaitPasses(1));
  ASSERT_EQ(Status(original), 1);
  TTestInvoice storno;
  storno.Jelleg = 2;
  storno.EllenSzamla = original;
  const int stornoId = AddInvoice(storno);
  // This pass polls the original to DONE but skips the storno, listed while it was 1.
  ASSERT_TRUE(SendNowAndWait());
  EXPECT_EQ(Status(original), 3);
  EXPECT_EQ(Status(stornoId), 5);
  ASSERT_TRUE(SendNowAndWait());
  EXPECT_EQ(Status(stornoId), 1);
  EXPECT_EQ(Service.Invoices().last().Operation, QStringLiteral("STORNO"));
}

TEST_F(InvoiceAgent, RefreshOnlyAfterHandledRowsAndSendNowIgnoresTheRetryTime)
{
  std::atomic<int> refreshes{0};
  StartAgent(nullptr, [&] { ++refreshes; });
  ASSERT_TRUE(WaitPasses(1)); // an empty queue: nothing to refresh
  EXPECT_EQ(refreshes.load(), 0);
  const int id = AddInvoice(TTestInvoice{});
  Exec("update NAVONLINEINVOICE set STATUS = 4, NEXTPROCESSTIME = '2026-06-15 12:00:00'");
  Agent->Stop();
  StartAgent(nullptr, [&] { ++refreshes; });
  ASSERT_TRUE(WaitPasses(PassesSoFar() + 1)); // a plain pass waits for 12:00
  EXPECT_EQ(refreshes.load(), 0);
  EXPECT_EQ(Status(id), 4);
  ASSERT_TRUE(SendNowAndWait()); // send now does not
  EXPECT_EQ(refreshes.load(), 1);
  EXPECT_EQ(Status(id), 3);
}

TEST_F(InvoiceAgent, AFailingPassIsReportedAndTheAgentKeepsGoing)
{
  const int id = AddInvoice(TTestInvoice{});
  ConnectFailures = 1;
  TInvoiceAgentThread &agent = StartAgent();
  ASSERT_TRUE(WaitPasses(1));
  EXPECT_TRUE(agent.Running());
  EXPECT_TRUE(agent.LastError().contains(QStringLiteral("A kapcsolat nem jött létre (teszt).")))
      << agent.LastError().toStdString();
  EXPECT_EQ(Status(id), 5);
  ASSERT_TRUE(SendNowAndWait());
  EXPECT_TRUE(agent.LastError().isEmpty());
  EXPECT_EQ(Status(id), 3);
  agent.Stop();
  EXPECT_FALSE(agent.Running());
}

TEST_F(InvoiceAgent, SendNowIsRefusedWhileAPassRunsAndStopWaitsForIt)
{
  for (int i = 0; i < 3; ++i)
    AddInvoice(TTestInvoice{});
  Service.SetFault("queryTransactionStatus", orvena::test::LocalOnlineInvoiceService::Fault::NeverAnswer);
  TInvoiceAgentThread &agent = StartAgent();
  agent.SetReadTimeout(60000);
  ASSERT_TRUE(Service.WaitForRequests(4, 30000)); // data, token, manage, status of the first
  EXPECT_TRUE(agent.InProcess());
  EXPECT_FALSE(agent.SendNow());
  agent.Stop(); // cancels the hanging request and waits for the pass to end
  EXPECT_FALSE(agent.InProcess());
  EXPECT_FALSE(agent.Running());
  // The first invoice reached the service; the row has no transaction yet, no retry time.
  EXPECT_EQ(int(Service.Invoices().size()), 1);
  EXPECT_EQ(Int("select count(*) from NAVONLINEINVOICE where NEXTPROCESSTIME is not null"), 0);
  Service.SetFault("queryTransactionStatus", orvena::test::LocalOnlineInvoiceService::Fault::None);
  StartAgent();
  ASSERT_TRUE(WaitPasses(PassesSoFar() + 1));
  EXPECT_EQ(Int("select count(*) from NAVONLINEINVOICE where STATUS = 3"), 3);
  EXPECT_EQ(int(Service.Invoices().size()), 3); // the first one was found, not sent again
}

} // namespace
