// The queue data module: the agent with the connection and the sender setting, the
// after-pass refresh in this thread, manual sending, the all-done check, the queue view
// with its "NOTSENDED" condition, the taxpayer query and the credentials test; and the
// sender settings file.
#include "noiagenttestdb.h"

#include "onlineinvoice/dm_onlineszamla.h"
#include "onlineinvoice/noiresponsetypes.h"
#include "support/testsupport.h"
#include "zef/common/eventloopwait.h"
#include "zef/database/zeffiredacquery.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using noiqueuetest::FirmUser;
using noiqueuetest::NoiAgentDbTest;
using noiqueuetest::TTestInvoice;
using Outcome = orvena::test::LocalOnlineInvoiceService::Outcome;

namespace {

// The Hungarian text of a service message code from the shared i18n file.
QString ServiceText(const QString &AKey)
{
  QFile f(orvena::test::sharedTestDataDir() + QStringLiteral("/nav-online-invoice/i18n/validations_hu_public.properties"));
  if (!f.open(QIODevice::ReadOnly))
    return QString();
  for (const QByteArray &line : f.readAll().split('\n')) {
    const QString l = QString::fromUtf8(line);
    // The " =" after the key keeps a longer key with the same beginning from matching. The text is
    // cut at the first equals sign, so it may contain others. A missing file or key gives an empty
    // string, which the caller has to check.
    if (l.startsWith(AKey + QStringLiteral(" =")))
      return l.mid(l.indexOf(u'=') + 1).trimmed();
  }
  return QString();
}

// Adds the data module to the agent fixture. The module starts an agent of its own, so these tests
// leave the inherited Agent empty and use the waiting on the database or the view instead of the
// pass counter.
class DmOnlineSzamla : public NoiAgentDbTest
{
protected:
  QTemporaryDir Dir;
  TNAVOnlineSzamlaConfig Config;
  // Declared after Config, to which it keeps a pointer, so the settings outlive it.
  std::unique_ptr<Tdm_ONLINESZAMLA> M;

  void SetUp() override
  {
    NoiAgentDbTest::SetUp();
    // A file in the temporary folder keeps the tests away from real sender settings.
    Config.FileName = Dir.filePath(QStringLiteral("orvenaonlineszamla.cfg"));
    M = std::make_unique<Tdm_ONLINESZAMLA>(Controller.get());
    M->Config = &Config;
    // The agent works in its own thread and so gets a connection apart from Controller, which the
    // module uses in this one.
    M->AgentConnectionFactory = [this]() -> std::unique_ptr<zef::TzefDatabaseController> { return Db.Connect(); };
    // The queue view is limited by user; the USER_FIRMS rows added further down belong to this id.
    Params.Parameters().Add(QStringLiteral("CURRENT_USER_ID"), zef::Variant(1));
  }
  void TearDown() override
  {
    // The module was given the base fixture's Controller and may have an agent running, so it goes
    // before the database is taken down.
    M.reset();
    NoiAgentDbTest::TearDown();
  }
  int Rows()
  {
    return M->qry_ONLINESZAMLA()->RecordCount();
  }
};

// In an application that isn't the sender, switching the agent on is no error: it simply stays
// off, and SendNow answers false.
TEST_F(DmOnlineSzamla, NotASenderStartsNoAgent)
{
  Config.SetIsApplicationNAVSender(false);
  M->SetInvoiceAgentActive(true);
  EXPECT_FALSE(M->InvoiceAgentActive());
  EXPECT_FALSE(M->SendNow());
}

TEST_F(DmOnlineSzamla, AgentRunsWithTheConnectionAndRefreshesTheView)
{
  // Queued before the agent starts, so its first pass finds the invoice and the test needn't wait
  // for the interval.
  const int id = AddInvoice(TTestInvoice{});
  M->OpenViewDataSet();
  ASSERT_EQ(Rows(), 1);
  EXPECT_TRUE(M->qry_ONLINESZAMLA()->FieldByName(QStringLiteral("STATUS")).IsNull());
  M->SetInvoiceAgentActive(true);
  ASSERT_TRUE(M->InvoiceAgentActive());
  // The configured interval is in minutes: the default 4 becomes 4 * 60 = 240 seconds.
  EXPECT_EQ(M->Agent()->ProcessIntervalSeconds(), 240);
  // The pass hands the refresh to this thread: the view shows the accepted row.
  EXPECT_TRUE(orvena::test::WaitUntil(
      [&] {
        // Looked up again at each poll, as the refresh can renew the data between two polls. Null
        // has to be ruled out before the number is read, since the row starts without a status.
        const zef::TzefField &f = M->qry_ONLINESZAMLA()->FieldByName(QStringLiteral("STATUS"));
        return !f.IsNull() && f.AsInteger() == 3;
      },
      30000));
  // The view could only show what was read from the table; this asks the table directly over the
  // test's own connection.
  EXPECT_EQ(Status(id), 3);
  M->SetInvoiceAgentActive(false);
  EXPECT_FALSE(M->InvoiceAgentActive());
  EXPECT_FALSE(M->SendNow());
}

TEST_F(DmOnlineSzamla, ManualSendFinishesARejectedRowAndTheQueueIsDone)
{
  const int id = AddInvoice(TTestInvoice{});
  EXPECT_FALSE(M->IsAllInvoiceDoneOrManulSend()); // a row with a null status
  // The rejection is written straight into the row, so no agent or service takes part. ManualSend
  // must then move the row from 4 to 6 and stamp its time.
  Exec("update NAVONLINEINVOICE set STATUS = 4");
  const int key = Int("select NAVONLINEINVOICE_ID from NAVONLINEINVOICE");
  M->ManualSend(zef::Variant(key));
  EXPECT_EQ(Status(id), 6);
  EXPECT_FALSE(Value("select STATUS_TIME from NAVONLINEINVOICE").IsNull());
  EXPECT_TRUE(M->IsAllInvoiceDoneOrManulSend());
  // The statement the agent takes its work from must agree with the all-done check: a row finished
  // by hand is not offered for sending again.
  zef::TzefDataSetPtr items = Controller->ExecSQLResult(M->ProcessItemsSQL());
  EXPECT_TRUE(items->IsEmpty());
}

TEST_F(DmOnlineSzamla, RejectedInvoiceKeepsItsMessagesAndShowsUnderNotSended)
{
  const QString text = ServiceText(QStringLiteral("common.dto.exception.enums.ValidatorFaultType.INVOICE_NUMBER_NOT_UNIQUE"));
  ASSERT_FALSE(text.isEmpty());
  orvena::test::LocalOnlineInvoiceService::ValidationMessage error;
  error.ResultCode = QStringLiteral("ERROR");
  error.ErrorCode = QStringLiteral("INVOICE_NUMBER_NOT_UNIQUE");
  error.Message = text;
  // The service will report the processing as ABORTED with one business error, carrying the real
  // text for that code, so the stored message can be compared with it.
  Outcome aborted;
  aborted.Status = QStringLiteral("ABORTED");
  aborted.Business = {error};
  Service.SetStatusSequence({aborted});
  const int rejected = AddInvoice(TTestInvoice{});
  const int done = AddInvoice(TTestInvoice{});
  // Finished before the agent starts, this row only serves as contrast: it appears in the full
  // view and must vanish under the condition.
  Exec(QStringLiteral("update NAVONLINEINVOICE set STATUS = 3 where SZAMLA_ID = %1").arg(done).toUtf8().constData());
  M->SetInvoiceAgentActive(true);
  ASSERT_TRUE(orvena::test::WaitUntil([&] { return Status(rejected) == 4; }, 30000));
  // Stopped before the view is opened, so no later pass or refresh changes the rows while they are
  // counted.
  M->SetInvoiceAgentActive(false);

  M->OpenViewDataSet();
  EXPECT_EQ(Rows(), 2);
  M->SetNotSendedActive(true);
  ASSERT_EQ(Rows(), 1);
  EXPECT_EQ(M->qry_ONLINESZAMLA()->FieldByName(QStringLiteral("SZAMLA_ID")).AsInteger(), rejected);
  bool found = false;
  zef::TzefDataSet &v = *M->qry_VALIDATIONS();
  // The message is accepted if it begins with the service's text, since the stored value may go on
  // after it. One matching row of type 3 is enough.
  for (v.First(); !v.Eof(); v.Next())
    found = found || (v.FieldByName(QStringLiteral("VALIDATION_TYPE")).AsInteger() == 3 &&
                      v.FieldByName(QStringLiteral("MESSAGES")).AsString().startsWith(text));
  EXPECT_TRUE(found);
  // Closing the view also switches the condition off, so the next opening shows the whole queue.
  M->CloseViewDataSet();
  EXPECT_FALSE(M->NotSendedActive());
}

TEST_F(DmOnlineSzamla, QueueViewShowsOnlyTheUsersFirms)
{
  AddInvoice(TTestInvoice{});
  // The only entry for user 1 names a firm other than the test's, so the invoice is hidden. The
  // other tests make no entry here and still see their rows; the limit begins with the first
  // entry.
  Exec("insert into USER_FIRMS (USER_FIRMS_ID, USER_ID, CEG_ID) values (1, 1, -12345)");
  M->OpenViewDataSet();
  EXPECT_EQ(Rows(), 0);
  Controller->ExecSQL(QStringLiteral("insert into USER_FIRMS (USER_FIRMS_ID, USER_ID, CEG_ID) values (2, 1, %1)").arg(FirmID));
  // The open view picks up the new permission by a refresh, without being closed and opened.
  M->RefreshData();
  EXPECT_EQ(Rows(), 1);
}

TEST_F(DmOnlineSzamla, TaxpayerQueryAndCredentialsTest)
{
  orvena::test::LocalOnlineInvoiceService::Taxpayer t;
  t.Name = QStringLiteral("Minta Beszállító Kft.");
  t.PostalCode = QStringLiteral("1111");
  t.City = QStringLiteral("Budapest");
  Service.AddTaxpayer(QStringLiteral("10773381"), t);
  std::shared_ptr<TNOITaxpayerDataType> taxpayer;
  QString log;
  ASSERT_TRUE(M->GetTaxNumberInfo(QStringLiteral("10773381"), taxpayer, log)) << log.toStdString();
  ASSERT_TRUE(taxpayer);
  EXPECT_EQ(taxpayer->TaxpayerName(), t.Name);
  // An unknown number is an ordinary answer of the service, told by false and a readable text in
  // log.
  EXPECT_FALSE(M->GetTaxNumberInfo(QStringLiteral("99999999"), taxpayer, log));
  EXPECT_EQ(log, QStringLiteral("Nem létező adószám!"));

  const auto u = FirmUser();
  // The values are given in the order login, password, tax number, sign key, exchange key. The
  // test uses what it is passed and not what is stored: the wrong password below fails although
  // the database holds the right one.
  TRestParams good{u.Login, u.Password, u.TaxNumber + QStringLiteral("-2-41"), u.SignKey, u.ExchangeKey};
  EXPECT_TRUE(M->TestNAVRegistration(good, log)) << log.toStdString();
  TRestParams bad = good;
  bad.UserPassword = QStringLiteral("rossz");
  EXPECT_FALSE(M->TestNAVRegistration(bad, log));
  EXPECT_TRUE(log.contains(QStringLiteral("Helytelen authentikációs adatok!"))) << log.toStdString();
  // The service down: the log of the attempt, the password hash masked.
  Service.SetFault("tokenExchange", orvena::test::LocalOnlineInvoiceService::Fault::GatewayTimeout);
  EXPECT_FALSE(M->TestNAVRegistration(good, log));
  EXPECT_TRUE(log.contains(QStringLiteral("Request"))) << log.toStdString();
  // Matches an opening passwordHash tag, with or without a prefix, followed by a character other
  // than an asterisk or the next tag. A masked or empty value therefore doesn't match, and a
  // readable one does.
  EXPECT_FALSE(QRegularExpression(QStringLiteral("<(?:\\w+:)?passwordHash[^>]*>[^*<]")).match(log).hasMatch()) << log.toStdString();
}

// Follows the settings through a file: defaults, changes, saving, and loading into a second
// object. Changed tells whether something differs from the loaded state, so it is false after Load
// and true after a real change.
TEST(NAVOnlineSzamlaConfig, DefaultsChangesAndFile)
{
  QTemporaryDir dir;
  TNAVOnlineSzamlaConfig c;
  c.FileName = dir.filePath(QStringLiteral("orvenaonlineszamla.cfg"));
  c.Load(); // no file: the defaults
  EXPECT_TRUE(c.IsApplicationNAVSender());
  EXPECT_EQ(c.SendTimer(), 4u);
  EXPECT_FALSE(c.SendUtolagos());
  EXPECT_FALSE(c.Changed());
  c.SetSendTimer(4);
  EXPECT_FALSE(c.Changed()); // the same value changes nothing
  c.SetSendTimer(12);
  c.SetIsApplicationNAVSender(false);
  c.SetSendUtolagos(true);
  EXPECT_TRUE(c.Changed());
  c.Save();
  // Neither the group nor other users may read the saved file.
  EXPECT_EQ(QFile(c.FileName).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
  TNAVOnlineSzamlaConfig d;
  d.FileName = c.FileName;
  d.Load();
  EXPECT_EQ(d.SendTimer(), 12u);
  EXPECT_FALSE(d.IsApplicationNAVSender());
  EXPECT_TRUE(d.SendUtolagos());
  EXPECT_FALSE(d.Changed());
  // An interval outside 1 to 30 minutes is kept to that range for the agent.
  d.SetSendTimer(0);
  // The setter keeps the number as given and only the effective value is limited: 0 becomes 1 and
  // 500 becomes 30.
  EXPECT_EQ(d.EffectiveSendTimer(), 1);
  d.SetSendTimer(500);
  EXPECT_EQ(d.EffectiveSendTimer(), 30);
  TNAVOnlineSzamlaConfig e;
  // Assign copies the raw 500, not the limited 30, and leaves the target marked as changed.
  e.Assign(d);
  EXPECT_EQ(e.SendTimer(), 500u);
  EXPECT_TRUE(e.Changed());
}

} // namespace
