/*
 * Runs the invoice agent's thread against a test database and a local service, and lets the test
 * decide when time passes and when a connection fails. SetUp points the process-wide parameters
 * and endpoints at the service, and TearDown puts the old ones back once the agent has stopped.
 * The agent reports through OnStateChanged, which counts passes under PassMutex; the waiting
 * methods build on that count. The clock has a mutex of its own, as the test writes it while the
 * agent reads it. StartAgent must come before SendNowAndWait, which uses the agent unchecked.
 */
#pragma once
// The queue database with a local online-invoice service the firm's credentials fit, and
// an agent on connections of its own whose clock the test moves.
#include "noiqueuetestdb.h"

#include "common/noiparams.h"
#include "onlineinvoice/invoiceagent.h"
#include "onlineinvoice/noiendpoints.h"

#include <QDateTime>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace noiqueuetest {

// Sets the tax number and leaves the other fields at their defaults. The service and the
// credentials stored in the database both start from this one function, so they agree.
inline orvena::test::LocalOnlineInvoiceService::TechnicalUser FirmUser()
{
  orvena::test::LocalOnlineInvoiceService::TechnicalUser u;
  u.TaxNumber = QStringLiteral("12345676"); // the demo firm's
  return u;
}

class NoiAgentDbTest : public NoiQueueDbTest
{
protected:
  orvena::test::LocalOnlineInvoiceService Service{FirmUser(), true};
  std::unique_ptr<TInvoiceAgentThread> Agent;
  // Counted down by the connection factory: with 2, the next two attempts raise and the third
  // connects. Atomic because the test sets it while the agent may be connecting.
  std::atomic<int> ConnectFailures{0}; // the next passes that cannot connect
  std::mutex PassMutex;
  std::condition_variable PassEvent;
  int Passes = 0;
  QDateTime Clock = QDateTime(QDate(2026, 6, 15), QTime(10, 0));
  std::mutex ClockMutex;

  void SetUp() override
  {
    NoiQueueDbTest::SetUp();
    // Both objects are shared by the whole process, so they are copied before being changed;
    // otherwise one test's service address would reach the next test.
    FSavedParams = NOIParams();
    FSavedEndpoints = NOIEndpoints();
    NOIParams().FServer = nsTest;
    NOIParams().SoftwareID = QStringLiteral("HU12345676-ORV01");
    NOIParams().SoftwareName = QStringLiteral("Orvena");
    NOIParams().SoftwareDevName = QStringLiteral("Fejlesztő Kft.");
    NOIParams().SoftwareDevContact = QStringLiteral("dev@example.hu");
    NOIEndpoints().TestURL = Service.BaseUrl();
    NOIEndpoints().CAFile = Service.CaFile();
    SetCredentials(FirmUser());
    NOIRestParamsCache().Clear(); // every test's database has the same keys
  }
  // The agent has to end first. Its callbacks use the mutexes, the counter and the clock, which
  // are declared after it and would be destroyed before it, and it must not run while the global
  // parameters change back.
  void TearDown() override
  {
    if (Agent)
      Agent->Stop();
    Agent.reset();
    NOIParams() = FSavedParams;
    NOIEndpoints() = FSavedEndpoints;
    NoiQueueDbTest::TearDown();
  }

  void SetClock(const QDateTime &ATime)
  {
    const std::lock_guard lock(ClockMutex);
    Clock = ATime;
  }
  void AddHours(double AHours)
  {
    const std::lock_guard lock(ClockMutex);
    // Fractions are allowed: 0.5 moves the clock by 1800 seconds. Parts of a second are cut off.
    Clock = Clock.addSecs(qint64(AHours * 3600));
  }

  // An agent on its own connections; its first pass starts at once.
  TInvoiceAgentThread &StartAgent(QObject *AOwner = nullptr, std::function<void()> AAfter = {})
  {
    TInvoiceAgentSQL sql{Sql("OnlineSzamla\\ProcessItems"), Sql("OnlineSzamla\\ProcessItem"),
                         Sql("OnlineSzamla\\RestParams")};
    Agent = std::make_unique<TInvoiceAgentThread>(
        AOwner,
        [this]() -> std::unique_ptr<zef::TzefDatabaseController> {
          // Checked before connecting, so a simulated failure leaves the database untouched.
          if (ConnectFailures > 0) {
            --ConnectFailures;
            ZEF_RAISE(zef::EZEFException, QStringLiteral("A kapcsolat nem jött létre (teszt)."));
          }
          return Db.Connect();
        },
        TOrvenaInvoiceGenerator::Class(Sql("OnlineSzamla\\SzamlaV3"), Sql("OnlineSzamla\\SzamlaTetelV3")), sql, 4,
        std::move(AAfter));
    Agent->SetCommunicationLog(true);
    // The clock and the state callback are set before Start, so the first pass already runs on the
    // test's time and is counted.
    Agent->SetClock([this] {
      const std::lock_guard lock(ClockMutex);
      return Clock;
    });
    // The inner block releases the mutex before the waiters are woken, so they don't wake only to
    // block on it.
    Agent->OnStateChanged = [this](const QString &) {
      {
        const std::lock_guard lock(PassMutex);
        ++Passes;
      }
      PassEvent.notify_all();
    };
    Agent->Start();
    return *Agent;
  }
  // Waits until the agent has ended ACount passes in all; false after the deadline.
  bool WaitPasses(int ACount, int ATimeoutMs = 60000)
  {
    std::unique_lock lock(PassMutex);
    // Passes is never set back, so ACount is a total: after two finished passes, waiting for
    // another means 3. The condition is tested before waiting, so a pass that has already ended is
    // not missed.
    return PassEvent.wait_for(lock, std::chrono::milliseconds(ATimeoutMs), [&] { return Passes >= ACount; });
  }
  int PassesSoFar()
  {
    const std::lock_guard lock(PassMutex);
    return Passes;
  }
  // Asks for a pass (retrying while one runs) and waits for its end.
  bool SendNowAndWait(int ATimeoutMs = 60000)
  {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
    for (;;) {
      // Read before the request, so a pass that ends right after SendNow still counts as the
      // awaited one.
      const int before = PassesSoFar();
      if (Agent->SendNow())
        return WaitPasses(before + 1, ATimeoutMs);
      // A refusal means waiting up to a second for the running pass, then asking again. The
      // deadline is looked at only when that wait ran out, and an accepted request gets the full
      // timeout anew, so the whole call can last longer than ATimeoutMs.
      if (!WaitPasses(before + 1, 1000) && std::chrono::steady_clock::now() > deadline)
        return false;
    }
  }

  // Tells apart two cases that both lack a status: a queue row whose STATUS is null gives 5, and
  // an invoice with no queue row gives -1.
  int Status(int ASzamla)
  {
    const zef::Variant v =
        Value(QStringLiteral("select coalesce(STATUS, 5) from NAVONLINEINVOICE where SZAMLA_ID = %1").arg(ASzamla).toUtf8());
    return v.IsNull() ? -1 : v.AsInteger();
  }
  // Counts what the service holds under the number: 0 for an invoice that never arrived, 2 for one
  // taken in twice.
  int Submissions(const QString &ANumber) const
  {
    int n = 0;
    for (const auto &i : Service.Invoices())
      n += i.InvoiceNumber == ANumber ? 1 : 0;
    return n;
  }
  QString Number(int ASzamla)
  {
    return Value(QStringLiteral("select SZAMLASZAM from SZAMLAK where SZAMLA_ID = %1").arg(ASzamla).toUtf8()).AsString();
  }
  // Takes the texts built with arg() and toUtf8(). Declaring it hides the inherited overloads,
  // hence the using line after it.
  zef::Variant Value(const QByteArray &ASQL) { return NoiQueueDbTest::Value(ASQL.constData()); }
  using NoiQueueDbTest::Value;

private:
  TNOIParams FSavedParams;
  TNOIEndpoints FSavedEndpoints;
};

} // namespace noiqueuetest
