// The posting wizard of queried invoices against the local online-invoice service on the
// embedded database: digests in pages and windows, the data of inbound invoices gzipped,
// partners found, the posting; the welcome page's checks; 60 invoices on four workers of
// which one answer is rejected end on the error page with nothing posted; Cancel stops
// the requests in flight.
#include "noiinvoicexml.h"
#include "posting/postingtestdb.h"
#include "support/localonlineinvoiceservice.h"

#include "common/firmconfig.h"
#include "onlineinvoice/noiendpoints.h"
#include "common/noiparams.h"
#include "onlineinvoice/queried/frm_feladasnoi.h"
#include "onlineinvoice/queried/kontirrules.h"
#include "zef/common/zeftaskmanager.h"
#include "zef/database/zefdataset.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QThread>
#include <QThreadPool>
#include <QtTest/QTest>
#include <algorithm>

using namespace postingtest;
using orvena::test::LocalOnlineInvoiceService;
using zef::Variant;

namespace {

// Runs the real wizard window against a local service and the test database. The connection
// settings, the firm's technical user and the task pool size are global to the process, so the
// fixture saves them, points them at the service and puts them back for the tests that follow.
class FeladasNoiTest : public PostingDbTest
{
protected:
  std::unique_ptr<LocalOnlineInvoiceService> Service;
  TNOIParams SavedParams;
  TNOIEndpoints SavedEndpoints;
  TNOSInfo SavedNos;
  // Texts the wizard would have shown to the user, in order; Open redirects them here.
  QStringList Errors;
  // How often account assignment was reached; 0 shows that the wizard stopped before it.
  int KontirCalls = 0;
  int SavedPoolSize = 0;

  void SetUp() override
  {
    PostingDbTest::SetUp();
    // The windows ask for four workers (two processors, below); the task pool holds all
    // four at once also on a machine with fewer cores.
    SavedPoolSize = zef::TaskPool().maxThreadCount();
    // Raises the limit but does not lower it: 2 becomes 4, while 8 stays 8.
    zef::TaskPool().setMaxThreadCount(std::max(SavedPoolSize, 4));
    Service = std::make_unique<LocalOnlineInvoiceService>();
    // The copies must be taken before the assignments below, or TearDown would restore the test
    // values.
    SavedParams = NOIParams();
    SavedEndpoints = NOIEndpoints();
    NOIParams().FServer = nsTest;
    NOIParams().SoftwareID = QStringLiteral("FYDPDH-VO-14538269");
    NOIParams().SoftwareName = QStringLiteral("Orvena ügyviteli rendszer");
    NOIParams().SoftwareDevName = QStringLiteral("Fejlesztő Kft.");
    NOIParams().SoftwareDevContact = QStringLiteral("dev@example.hu");
    NOIEndpoints().TestURL = Service->BaseUrl();
    NOIEndpoints().CAFile = Service->CaFile();
    // A reference, so the assignments below change the firm's live data; SavedNos is a separate
    // copy.
    TNOSInfo &nos = TFirmConfig::Instance().CurrentFirmNOSInfo;
    SavedNos = nos;
    // A default-constructed user carries the credentials used for the local service, so the firm
    // signs in as that user.
    const LocalOnlineInvoiceService::TechnicalUser u;
    nos.NAVUSERLOGIN = u.Login;
    nos.NAVUSERPASSWORD = u.Password;
    nos.NAVUSERSIGNPASS = u.SignKey;
    nos.NAVUSEREXCHANGEPASS = u.ExchangeKey;
    nos.NAVADOSZAM = u.TaxNumber + QStringLiteral("-2-42");
    // The tax number is the supplier's in AddInbound, which lets the posting find partner 900.
    // Account 4549 is what the ledger test later looks for in the posted items.
    Exec("update PARTNEREK set ADOSZAM = '87654321-2-41', FKVSZ_SZALLITO = '4549' where PARTNER_ID = 900");
    Exec("insert into PCIMEK (PCIM_ID, PARTNER_ID, IRSZAM, HELYSEG, UTCA) values (900, 900, '1011', 'Budapest', 'Fő')");
  }
  // The window is local to each test body and is already destroyed here, so the service can go
  // first. The base class comes last, after the global state is restored.
  void TearDown() override
  {
    Service.reset();
    NOIParams() = SavedParams;
    NOIEndpoints() = SavedEndpoints;
    TFirmConfig::Instance().CurrentFirmNOSInfo = SavedNos;
    zef::TaskPool().setMaxThreadCount(SavedPoolSize);
    PostingDbTest::TearDown();
  }

  // Inbound invoices of partner 900 ("Vevő Kft.", 87654321) issued in March 2024.
  void AddInbound(int ACount)
  {
    for (int i = 1; i <= ACount; ++i) {
      noitest::TXmlInvoice x;
      // Padded to three digits, B-001 onwards; the fault and delay settings in the tests build or
      // spell the numbers the same way.
      x.Number = QStringLiteral("B-%1").arg(i, 3, 10, QLatin1Char('0'));
      x.SupplierTaxNumber = QStringLiteral("87654321");
      x.SupplierName = QStringLiteral("Vevő Kft.");
      x.CustomerTaxNumber = QStringLiteral("12345678");
      x.CustomerName = QStringLiteral("Saját Kft");
      LocalOnlineInvoiceService::Invoice inv;
      inv.InvoiceNumber = x.Number;
      inv.Direction = QStringLiteral("INBOUND");
      inv.SupplierTaxNumber = QStringLiteral("87654321");
      inv.SupplierName = x.SupplierName;
      inv.CustomerName = x.CustomerName;
      inv.CustomerTaxNumber = QStringLiteral("12345678");
      // Stays within 1 to 28 March, inside the period Open sets: invoice 14 falls on 15 March,
      // invoice 28 on 1 March.
      inv.IssueDate = QDate(2024, 3, 1 + (i % 28));
      // Every fifth digest names no payment method. Only the digest varies: the data document
      // keeps its default method and issue date.
      inv.PaymentMethod = i % 5 == 0 ? QString() : QStringLiteral("TRANSFER");
      inv.PaymentDate = QDate(2024, 4, 1);
      inv.NetAmount = QStringLiteral("100");
      inv.VatAmount = QStringLiteral("27");
      inv.Data = noitest::InvoiceXml(x);
      Service->AddInvoice(inv);
    }
  }

  // Gives a shown window on the welcome page, set to supplier invoices from 1 March to 15 April
  // 2024. The callbacks refer to the fixture, so the window must not outlive the test.
  std::unique_ptr<Tfrm_FELADASNOI> Open()
  {
    auto w = std::make_unique<Tfrm_FELADASNOI>(nullptr, Controller.get());
    w->ShowError = [this](const QString &AText) { Errors << AText; };
    w->ShowLog = [](const QString &, zef::TzefDataSet *) {};
    // The account assignment without its window: the rules on the test database.
    w->KontirDialog = [this](TOrvenaImportInvoiceList *AList, const Variant &AKP, const Variant &ANaplo, TPaymentMethod,
                             Tfrm_KONTIR::TGetPreLoadInvoiceInfoEvent) {
      ++KontirCalls;
      TFeladasConfig &cfg = TFeladasConfigCache::Instance().Get(UzletievID);
      TKontirUtils u(AKP, ANaplo, Controller.get(), [&cfg]() -> const TFeladasConfig & { return cfg; });
      TKontirRules r(*AList, u, nullptr, [](int, const QString &, const Variant &) {});
      // Fixed here so that the rules do not depend on a firm setting.
      r.FirmAfaFizmod = [] { return Variant(1); };
      r.Prepare();
      return true;
    };
    w->Queries().ProcessorCount = 2; // four workers for 12 invoices or more
    w->rb_SZALLITO->setChecked(true);
    // The start must be set before the end: a start on the first of a month moves the end to that
    // month's last day, so in the reverse order the period would stop at 31 March.
    w->de_KEZDETE->setDate(QDate(2024, 3, 1));
    w->de_VEGE->setDate(QDate(2024, 4, 15));
    w->show();
    return w;
  }

  // Writes a picture only if ORVENA_SCREENS_DIR is set; otherwise the call has no effect.
  static void Picture(QWidget &AWidget, const QString &AName)
  {
    const QString dir = qEnvironmentVariable("ORVENA_SCREENS_DIR");
    if (!dir.isEmpty())
      AWidget.grab().save(dir + u'/' + AName + QStringLiteral(".png"));
  }

  // One line per preload error, its fields joined by bars, used as the message of a failed
  // assertion.
  static std::string ErrorText(const Tfrm_FELADASNOI &AW)
  {
    QStringList l;
    for (const TNOIErrorRecord &e : AW.PreloadErrors())
      l << e.ResultCode + u'|' + e.ErrorCode + u'|' + e.ErrorMessage;
    return l.join(u'\n').toStdString();
  }

  // Runs the event loop in this thread until no job is running, and returns false when the time is
  // up. Blocking instead would keep the window from handling the events its jobs send.
  static bool WaitIdle(Tfrm_FELADASNOI &AW, int ATimeoutMs = 60000)
  {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ATimeoutMs) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      // Idle must hold across one more pass of the event loop, because an event still queued at
      // the end of one job may start the next.
      if (!AW.JobRunning()) {
        QCoreApplication::processEvents();
        if (!AW.JobRunning())
          return true;
      }
      QThread::msleep(5);
    }
    return false;
  }
};

// Goes through the whole wizard twice: the first run posts 14 invoices, the second must leave the
// ledger as it was.
TEST_F(FeladasNoiTest, FromTheDigestsToTheLedger)
{
  AddInbound(14);
  Service->SetDigestPageSize(5);
  Service->SetCompressInvoiceData(true);
  auto w = Open();
  ASSERT_EQ(w->ActivePage(), w->wcp_WELCOME);
  EXPECT_EQ(w->cb_DATETYPE->currentText(), QStringLiteral("Számla kelte"));
  Picture(*w, QStringLiteral("feladasnoi_welcome"));
  w->btn_NEXT->click();
  // Checked before the event loop is run again: the page changes within the click, and while the
  // query runs Cancel is offered instead of Next.
  ASSERT_EQ(w->ActivePage(), w->wcp_PRELOAD) << Errors.join(u'\n').toStdString();
  EXPECT_TRUE(w->btn_CANCEL->isVisible());
  EXPECT_FALSE(w->btn_NEXT->isVisible());
  ASSERT_TRUE(WaitIdle(*w));
  ASSERT_EQ(w->ActivePage(), w->wcp_PRELOAD) << ErrorText(*w);
  // 46 days in two windows, three pages in the first (the invoices are all in March).
  EXPECT_EQ(w->tv_PRELOAD->rowCount(), 14);
  // Pages of 5, 5 and 4 invoices make three queries, and the empty second window still costs one,
  // so 4 in all.
  EXPECT_EQ(Service->Operations().count("queryInvoiceDigest"), 4);
  EXPECT_TRUE(w->btn_BACK->isVisible());
  EXPECT_TRUE(w->btn_NEXT->isVisible());
  // All rows come preselected, so Next can be pressed without touching the list.
  EXPECT_EQ(int(w->tv_PRELOAD->selectionModel()->selectedRows().size()), 14);
  EXPECT_TRUE(w->lb_DESCRIPTION->text().endsWith(QStringLiteral("Kiválasztva összesen: 14 számla.")));
  // The payment method of a digest that names none is empty.
  int empty = 0;
  for (int r = 0; r < w->tv_PRELOAD->rowCount(); ++r)
    empty += w->tv_PRELOAD->item(r, 6)->text().isEmpty() ? 1 : 0;
  // Of 14 invoices, numbers 5 and 10 have no payment method.
  EXPECT_EQ(empty, 2);
  Picture(*w, QStringLiteral("feladasnoi_preload"));

  w->btn_NEXT->click();
  ASSERT_TRUE(WaitIdle(*w));
  ASSERT_EQ(w->ActivePage(), w->wcp_FINISH) << Errors.join(u'\n').toStdString();
  EXPECT_EQ(w->lb_FINISH->text(), QStringLiteral("Az adatok lekérdezése és feladása a főkönyvbe sikeresen megtörtént!"));
  Picture(*w, QStringLiteral("feladasnoi_finish"));
  // 14 invoices are above the limit of 12, so two processors give four workers.
  EXPECT_EQ(w->Queries().WorkerCount(), 4);
  EXPECT_EQ(Service->Operations().count("queryInvoiceData"), 14);
  EXPECT_EQ(KontirCalls, 1);
  // Every invoice of the known partner posted, balanced, by its number.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK where ELOROGZITES = 1")), 14);
  EXPECT_EQ(Int(QStringLiteral("select count(distinct PARTNER_ID) from KONYVELESTETELCSOPORTOK")), 1);
  EXPECT_EQ(Int(QStringLiteral("select first 1 PARTNER_ID from KONYVELESTETELCSOPORTOK")), 900);
  EXPECT_EQ(UnbalancedEntries(), 0);
  const TOrvenaImportInvoiceList *list = w->Invoices();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->KnowPartners().count(900), 1u);
  EXPECT_EQ(list->KnowPartners().at(900)->FKVSZ_Szallito.AsString(), QStringLiteral("4549"));
  // The partner's own supplier account is the gross account (the journal has none).
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELEK where K_FKVSZ = '4549'")), 14);
  EXPECT_TRUE(w->Events().contains(QStringLiteral("KONYVELESTETELEK")));

  // Back from the finish page starts over; the already posted invoices are not posted again.
  w->btn_BACK->click();
  ASSERT_EQ(w->ActivePage(), w->wcp_WELCOME);
  w->btn_NEXT->click();
  ASSERT_TRUE(WaitIdle(*w));
  w->btn_NEXT->click();
  ASSERT_TRUE(WaitIdle(*w));
  ASSERT_EQ(w->ActivePage(), w->wcp_FINISH);
  // Still 14 after the second run; each invoice was met again and logged as a warning instead.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), 14);
  EXPECT_EQ(w->FokonyviFeladas().Log().CountOf(TLogStatus::lsProcessedWarning), 14);
}

// Each step leaves the wizard on its page and looks at why. The steps build on each other: the
// signing key removed in one is put back before the digests are queried.
TEST_F(FeladasNoiTest, TheWelcomePageKeepsTheWizardOnMissingData)
{
  auto w = Open();
  // Shown transparent, opaque once it is activated.
  EXPECT_EQ(w->windowOpacity(), 0.0);
  w->show();
  w->activateWindow();
  QTRY_COMPARE_WITH_TIMEOUT(w->windowOpacity(), 1.0, 5000);
  // Enter in an editor posts its value; it does not move the wizard on.
  w->de_VEGE->setFocus();
  QTest::keyClick(w->de_VEGE, Qt::Key_Return);
  EXPECT_EQ(w->ActivePage(), w->wcp_WELCOME);
  EXPECT_TRUE(Errors.isEmpty());
  // Cleared after the window was opened, so the check has to read the firm's data at the click.
  TFirmConfig::Instance().CurrentFirmNOSInfo.NAVUSERSIGNPASS.clear();
  w->btn_NEXT->click();
  EXPECT_EQ(w->ActivePage(), w->wcp_WELCOME);
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_TRUE(Errors[0].startsWith(QStringLiteral("A művelet nem folytatódhat, mert hiányosak az adatok!\r\n\r\n")));
  EXPECT_TRUE(Errors[0].contains(QStringLiteral("A NAV aláírókulcs nincs megadva!")));
  // The check comes before any request, so the service has seen none.
  EXPECT_TRUE(Service->Operations().isEmpty());
  // A start date on the first of a month makes the end the month's last day.
  w->de_KEZDETE->setDate(QDate(2024, 2, 1));
  // 2024 is a leap year, hence the 29th. The next start, 10 February, is not the first of a month
  // and leaves the end alone.
  EXPECT_EQ(w->de_VEGE->date(), QDate(2024, 2, 29));
  w->de_KEZDETE->setDate(QDate(2024, 2, 10));
  EXPECT_EQ(w->de_VEGE->date(), QDate(2024, 2, 29));

  // Nothing selected on the digest page.
  TFirmConfig::Instance().CurrentFirmNOSInfo.NAVUSERSIGNPASS = LocalOnlineInvoiceService::TechnicalUser().SignKey;
  AddInbound(2);
  w->btn_NEXT->click();
  ASSERT_TRUE(WaitIdle(*w));
  ASSERT_EQ(w->ActivePage(), w->wcp_PRELOAD);
  w->tv_PRELOAD->clearSelection();
  w->btn_NEXT->click();
  EXPECT_EQ(w->ActivePage(), w->wcp_PRELOAD);
  // The missing-key message is still in the list, so the last entry is the one to compare.
  EXPECT_EQ(Errors.last(), QStringLiteral("A művelet nem folytatódhat, mert nem választott ki számlát!"));
}

// One failure among many parallel requests must stop the posting as a whole, not just that
// invoice.
TEST_F(FeladasNoiTest, OneRejectedAnswerAmongSixtyEndsOnTheErrorPageAndPostsNothing)
{
  AddInbound(60);
  Service->SetInvoiceFault(QStringLiteral("B-037"), LocalOnlineInvoiceService::Fault::Rejected);
  // Delays invoices 1, 8, 15 and so on to 57, nine in all, so that the workers do not run in step.
  // B-037 is not among them.
  for (int i = 1; i <= 60; i += 7)
    Service->SetInvoiceDelay(QStringLiteral("B-%1").arg(i, 3, 10, QLatin1Char('0')), 150);
  auto w = Open();
  w->btn_NEXT->click();
  ASSERT_TRUE(WaitIdle(*w));
  ASSERT_EQ(w->tv_PRELOAD->rowCount(), 60);
  w->btn_NEXT->click();
  ASSERT_TRUE(WaitIdle(*w, 120000));
  EXPECT_EQ(w->Queries().WorkerCount(), 4);
  ASSERT_EQ(w->ActivePage(), w->wcp_ERRORS);
  EXPECT_EQ(w->lb_TITLE->text(), QStringLiteral("HIBA"));
  Picture(*w, QStringLiteral("feladasnoi_errors"));
  ASSERT_GE(w->tv_ERRORS->rowCount(), 1);
  bool named = false;
  // The row of the rejected invoice is not fixed, so all rows are searched for its number.
  for (int r = 0; r < w->tv_ERRORS->rowCount(); ++r)
    named = named || w->tv_ERRORS->item(r, 2)->text().contains(QStringLiteral("B-037"));
  EXPECT_TRUE(named);
  EXPECT_EQ(w->tv_ERRORS->item(0, 1)->text(), QStringLiteral("INVALID_REQUEST"));
  // The other workers went on to the last invoice.
  EXPECT_EQ(Service->Operations().count("queryInvoiceData"), 60);
  EXPECT_EQ(KontirCalls, 0);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), 0);
  EXPECT_TRUE(w->btn_BACK->isVisible());
  EXPECT_TRUE(w->btn_FINISH->isVisible());
}

// Cancel must abort requests the service is holding, not merely keep new ones from starting.
TEST_F(FeladasNoiTest, CancelStopsTheRequestsInFlight)
{
  AddInbound(24);
  // The 20-second hold is longer than both limits after Cancel, 15 seconds for idle and 10 for the
  // elapsed time, so waiting for the answers would fail the test. The digest queries are not
  // delayed.
  for (int i = 1; i <= 24; ++i)
    Service->SetInvoiceDelay(QStringLiteral("B-%1").arg(i, 3, 10, QLatin1Char('0')), 20000);
  auto w = Open();
  w->btn_NEXT->click();
  ASSERT_TRUE(WaitIdle(*w));
  w->btn_NEXT->click();
  ASSERT_EQ(w->ActivePage(), w->wcp_IMPORT);
  // Wait until every worker has its request held by the service.
  QElapsedTimer t;
  t.start();
  // Keeps the event loop running while the requests go out, and gives up after 20 seconds so that
  // the assertion below reports it.
  while (Service->DataQueriesWaiting() < 4 && t.elapsed() < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(Service->DataQueriesWaiting(), 4);
  QElapsedTimer cancel;
  cancel.start();
  w->btn_CANCEL->click();
  ASSERT_TRUE(WaitIdle(*w, 15000));
  EXPECT_LT(cancel.elapsed(), 10000) << "the requests were aborted, not waited for";
  // A cancelled run ends on the finish page with its own text, not on the error page.
  ASSERT_EQ(w->ActivePage(), w->wcp_FINISH);
  EXPECT_EQ(w->lb_FINISH->text(), QStringLiteral("A folyamatot a felhasználó megszakította!"));
  // The count is still that of the four held requests, although 20 of the 24 invoices were left.
  EXPECT_EQ(Service->Operations().count("queryInvoiceData"), 4) << "no worker took another invoice";
  EXPECT_EQ(KontirCalls, 0);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), 0);
}

} // namespace
