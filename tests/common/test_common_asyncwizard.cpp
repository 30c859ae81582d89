// The background-job wizard: the job on a thread of its own with progress, cancel with and
// without the question, exceptions, restart, questions from the job, events, scaling.
#include "commonwindowtest.h"

#include "common/frm_baseasyncwizard.h"

#include "zef/common/unhandledexception.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdbrefreshmanager.h"

#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace zef;
using namespace orvena::test;

namespace {

// A job of steps; each step waits until the test lets it go (with Gated), so the test
// decides when the job is between steps.
class TStepWizard : public Tfrm_BASEASYNCWIZARD
{
public:
  using Tfrm_BASEASYNCWIZARD::Tfrm_BASEASYNCWIZARD;

  int Steps = 2;
  bool Gated = false;
  int ThrowAtRun = 0; // the run (1-based) that raises
  bool RestartableValue = true;
  bool AskQuestion = false;
  std::atomic<int> StepsDone{0};
  std::atomic<int> Runs{0};
  std::atomic<int> Answer{-1};
  std::atomic<bool> RanOffUiThread{false};
  std::atomic<int> WaitingAt{0}; // the step whose gate the job waits at

  void Release(int ASteps = 1)
  {
    {
      std::lock_guard<std::mutex> l(FLock);
      FPermits += ASteps;
    }
    FCond.notify_all();
  }

  bool DoAsyncFunction() override
  {
    const int run = ++Runs;
    RanOffUiThread = QThread::currentThread() != qApp->thread();
    if (run == ThrowAtRun)
      ZEF_RAISE(EORVENAException, QStringLiteral("A feladás nem sikerült"));
    if (AskQuestion)
      Answer = AskUser(QStringLiteral("Folytatja a feladást?"), TzefDialogKind::dkConfirmation,
                       {TzefDialogButton::dbYes, TzefDialogButton::dbNo});
    for (int i = 1; i <= Steps; ++i) {
      if (Canceled())
        break;
      if (Gated) {
        WaitingAt = i;
        std::unique_lock<std::mutex> l(FLock);
        if (!FCond.wait_for(l, std::chrono::seconds(10), [this] { return FPermits > 0; }))
          return false; // the test broke; never hang the pool
        --FPermits;
      }
      ShowInfo(QStringLiteral("%1. lépés").arg(i));
      ++StepsDone;
    }
    return true; // cancelling is the wizard's business: FunctionResult becomes false
  }
  bool GetRestartable() const override { return RestartableValue; }

private:
  std::mutex FLock;
  std::condition_variable FCond;
  int FPermits = 0;
};

class AsyncWizard_Job : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The global pool as small as on a one-core machine, where Qt's painting waits for
    // that pool's only thread: a job holding it while it waits for the user-interface
    // thread would hang every test here.
    FOldPoolSize = QThreadPool::globalInstance()->maxThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    if (!RefreshManager())
      FOwnManager = std::make_unique<TzefDBRefreshManager>();
    FOldHandler = SetUnhandledExceptionHandler([this](std::exception_ptr e) {
      ++Unhandled;
      LastUnhandled = DescribeException(e);
    });
  }
  void TearDown() override
  {
    SetUnhandledExceptionHandler(FOldHandler);
    FOwnManager.reset();
    QThreadPool::globalInstance()->setMaxThreadCount(FOldPoolSize);
  }
  static void Click(QPushButton *AButton)
  {
    ASSERT_TRUE(AButton->isVisible() && AButton->isEnabled()) << AButton->objectName().toStdString();
    AButton->click();
  }
  static bool WaitPage(Tfrm_BASEASYNCWIZARD &w, QWidget *APage)
  {
    return QTest::qWaitFor([&] { return w.ActivePage() == APage && !w.InProgress(); }, 5000);
  }
  // Shows the wizard modally and runs AAction once it is up; the action must close it.
  static void RunModal(Tfrm_BASEASYNCWIZARD &w, std::function<void()> AAction)
  {
    onModal([AAction](QDialog *) { AAction(); });
    w.exec();
  }

  TestWindowConfig Settings;
  int FOldPoolSize = 0;
  int Unhandled = 0;
  QString LastUnhandled;

private:
  std::unique_ptr<TzefDBRefreshManager> FOwnManager;
  TUnhandledExceptionHandler FOldHandler;
};

TEST_F(AsyncWizard_Job, ExecuteRunsTheJobOffTheUiThreadWithRefreshSuspendedAndSendsTheEventsOnce)
{
  TzefDBRefreshManager *m = RefreshManager();
  ASSERT_NE(m, nullptr);
  QStringList received;
  const auto h1 = m->RegisterEvent(QStringLiteral("KONYVELES"), [&] { received << QStringLiteral("KONYVELES"); });
  const auto h2 = m->RegisterEvent(QStringLiteral("KESZLETEK"), [&] { received << QStringLiteral("KESZLETEK"); });
  bool suspendedWhileShown = false, ranOffUi = false;
  QString progress;

  const bool result = Tfrm_BASEASYNCWIZARD::Execute<TStepWizard>([&](Tfrm_BASEASYNCWIZARD *form) {
    auto *w = static_cast<TStepWizard *>(form);
    w->Steps = 3;
    w->AddEvent(QStringLiteral("KONYVELES"));
    w->AddEvent(QStringLiteral("KESZLETEK"));
    onModal([&, w](QDialog *) {
      suspendedWhileShown = RefreshManager()->IsRemoteRefreshSuspended();
      EXPECT_FALSE(Tfrm_BASEASYNCWIZARD::AnyJobRunning());
      EXPECT_EQ(w->ActivePage(), w->wcp_WELCOME);
      EXPECT_FALSE(w->btn_BACK->isEnabled());
      Click(w->btn_NEXT); // to the run page
      EXPECT_EQ(w->ActivePage(), w->wcp_DOSTARTASYNC);
      EXPECT_FALSE(w->InProgress()); // no AutoStart: waits for Next
      Click(w->btn_NEXT); // starts the job
      EXPECT_TRUE(WaitPage(*w, w->wcp_FINISH));
      progress = w->lb_ASYNCINFO->text();
      ranOffUi = w->RanOffUiThread;
      EXPECT_TRUE(w->CloseItemEnabled());
      EXPECT_FALSE(w->btn_CANCEL->isVisible());
      EXPECT_TRUE(received.isEmpty()); // not before the wizard is freed
      Click(w->btn_NEXT); // Finish
    });
  });

  EXPECT_TRUE(result);
  EXPECT_TRUE(suspendedWhileShown);
  EXPECT_FALSE(m->IsRemoteRefreshSuspended());
  EXPECT_TRUE(ranOffUi);
  EXPECT_EQ(progress, QStringLiteral("3. lépés"));
  EXPECT_EQ(received, (QStringList{QStringLiteral("KONYVELES"), QStringLiteral("KESZLETEK")}));
  EXPECT_EQ(Unhandled, 0);
  m->UnRegisterEvent(QStringLiteral("KONYVELES"), h1);
  m->UnRegisterEvent(QStringLiteral("KESZLETEK"), h2);
}

TEST_F(AsyncWizard_Job, AnsweringNoLetsTheJobGoOnAndYesStopsItAfterTheCurrentStep)
{
  TStepWizard w;
  w.Steps = 5;
  w.Gated = true;
  Settings.Config.ConfirmCancel = true;
  RunModal(w, [&] {
    w.SetActivePage(w.wcp_DOSTARTASYNC);
    Click(w.btn_NEXT);
    EXPECT_TRUE(w.InProgress());
    EXPECT_TRUE(w.btn_CANCEL->isVisible());
    EXPECT_FALSE(w.btn_BACK->isEnabled());
    EXPECT_FALSE(w.btn_NEXT->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.WaitingAt == 1; }, 5000));

    QString question;
    AnswerNextMessage(QStringLiteral("No"), &question);
    Click(w.btn_CANCEL);
    EXPECT_EQ(question, QStringLiteral("Megszakítja a folyamatot?"));
    EXPECT_FALSE(w.Canceled());
    w.Release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.StepsDone == 1 && w.WaitingAt == 2; }, 5000));

    AnswerNextMessage(QStringLiteral("Yes"));
    Click(w.btn_CANCEL);
    EXPECT_TRUE(w.Canceled());
    // Once cancelled, a further request asks nothing.
    w.DoCancel();
    EXPECT_EQ(w.CancelQuestionDialog(), nullptr);
    w.Release(); // the current step ends; the job sees the flag
    EXPECT_TRUE(WaitPage(w, w.wcp_FINISH));
    w.done(mrOk);
  });
  EXPECT_EQ(w.StepsDone.load(), 2);
  EXPECT_FALSE(w.FunctionResult()); // the body returned true, but it was cancelled
}

TEST_F(AsyncWizard_Job, WithoutTheQuestionCancelSetsTheFlagAtOnce)
{
  TStepWizard w;
  w.Steps = 3;
  w.Gated = true;
  Settings.Config.ConfirmCancel = false;
  RunModal(w, [&] {
    w.SetActivePage(w.wcp_DOSTARTASYNC);
    Click(w.btn_NEXT);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.WaitingAt == 1; }, 5000));
    Click(w.btn_CANCEL);
    EXPECT_TRUE(w.Canceled());
    w.Release();
    EXPECT_TRUE(WaitPage(w, w.wcp_FINISH));
    w.done(mrOk);
  });
  EXPECT_EQ(w.StepsDone.load(), 1);
  EXPECT_FALSE(w.FunctionResult());
}

TEST_F(AsyncWizard_Job, AJobThatEndsWhileTheQuestionIsOpenClosesItWithoutAnAnswer)
{
  TStepWizard w;
  w.Steps = 1;
  w.Gated = true;
  Settings.Config.ConfirmCancel = true;
  int questionResult = -1;
  RunModal(w, [&] {
    w.SetActivePage(w.wcp_DOSTARTASYNC);
    Click(w.btn_NEXT);
    onModal([&](QDialog *question) {
      QObject::connect(question, &QDialog::finished, [&](int r) { questionResult = r; });
      w.Release(); // the job ends now, the question still open
      EXPECT_TRUE(QTest::qWaitFor([&] { return !question->isVisible(); }, 5000));
    });
    Click(w.btn_CANCEL);
    EXPECT_EQ(w.CancelQuestionDialog(), nullptr);
    EXPECT_TRUE(WaitPage(w, w.wcp_FINISH));
    w.done(mrOk);
  });
  EXPECT_EQ(questionResult, mrClose);
  EXPECT_FALSE(w.Canceled());
  EXPECT_TRUE(w.FunctionResult());
}

TEST_F(AsyncWizard_Job, AnExceptionIsReportedOnceAndTheJobCanBeRestarted)
{
  TStepWizard w;
  w.Steps = 2;
  w.ThrowAtRun = 1;
  RunModal(w, [&] {
    w.SetActivePage(w.wcp_DOSTARTASYNC);
    Click(w.btn_NEXT);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.InProgress() && Unhandled > 0; }, 5000));
    // Stays on the run page, Back (restartable) and Next usable.
    EXPECT_EQ(w.ActivePage(), w.wcp_DOSTARTASYNC);
    EXPECT_TRUE(w.btn_BACK->isVisible() && w.btn_BACK->isEnabled());
    EXPECT_TRUE(w.btn_NEXT->isEnabled());
    EXPECT_FALSE(w.FunctionResult());
    // Next runs the job again.
    Click(w.btn_NEXT);
    EXPECT_TRUE(WaitPage(w, w.wcp_FINISH));
    EXPECT_TRUE(w.FunctionResult());
    // Back on the finish page leads to the first page, and a third run works from there.
    Click(w.btn_BACK);
    EXPECT_EQ(w.ActivePage(), w.wcp_WELCOME);
    Click(w.btn_NEXT);
    Click(w.btn_NEXT);
    EXPECT_TRUE(WaitPage(w, w.wcp_FINISH));
    Click(w.btn_NEXT); // Finish
  });
  EXPECT_EQ(Unhandled, 1);
  EXPECT_TRUE(LastUnhandled.contains(QStringLiteral("A feladás nem sikerült")));
  EXPECT_EQ(w.Runs.load(), 3);
  EXPECT_EQ(w.result(), mrOk);
}

TEST_F(AsyncWizard_Job, WithoutRestartBackIsHiddenAfterTheRun)
{
  TStepWizard w;
  w.RestartableValue = false;
  RunModal(w, [&] {
    w.SetActivePage(w.wcp_DOSTARTASYNC);
    Click(w.btn_NEXT);
    EXPECT_TRUE(WaitPage(w, w.wcp_FINISH));
    EXPECT_FALSE(w.btn_BACK->isVisible());
    EXPECT_TRUE(w.btn_NEXT->isEnabled());
    Click(w.btn_NEXT);
  });
  EXPECT_TRUE(w.FunctionResult());
}

TEST_F(AsyncWizard_Job, AutoStartRunsOnEnteringTheRunPageAndClosingIsRefusedMeanwhile)
{
  TStepWizard w;
  w.Gated = true;
  w.Steps = 1;
  w.SetAutoStart(true);
  RunModal(w, [&] {
    Click(w.btn_NEXT); // welcome → run page: the job starts by itself
    EXPECT_TRUE(w.InProgress());
    EXPECT_TRUE(Tfrm_BASEASYNCWIZARD::AnyJobRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.CloseItemEnabled(); }, 5000));
    w.close(); // the frame's close is refused while the job runs
    w.done(mrCancel);
    EXPECT_TRUE(w.isVisible());
    w.Release();
    EXPECT_TRUE(WaitPage(w, w.wcp_FINISH));
    EXPECT_TRUE(w.WaitForJob(5000));
    EXPECT_FALSE(Tfrm_BASEASYNCWIZARD::AnyJobRunning());
    EXPECT_TRUE(w.CloseItemEnabled());
    w.close(); // now allowed (no close question configured)
  });
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.Runs.load(), 1);
}

TEST_F(AsyncWizard_Job, TheJobAsksAQuestionAndWaitsForTheAnswerGivenOnTheUiThread)
{
  TStepWizard w;
  w.AskQuestion = true;
  w.Steps = 1;
  bool askedOnUiThread = false;
  QString text;
  RunModal(w, [&] {
    // The job's question comes up over the wizard: answered from this thread's loop.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
      if (!d || d == &w)
        return;
      answer.stop();
      askedOnUiThread = d->thread() == qApp->thread() && QThread::currentThread() == qApp->thread();
      if (auto *m = d->findChild<QLabel *>(QStringLiteral("Message")))
        text = m->text();
      if (auto *yes = d->findChild<QPushButton *>(QStringLiteral("Yes")))
        yes->click();
      else
        d->done(-99);
    });
    answer.start(5);
    w.SetActivePage(w.wcp_DOSTARTASYNC);
    Click(w.btn_NEXT);
    EXPECT_TRUE(WaitPage(w, w.wcp_FINISH));
    w.done(mrOk);
  });
  EXPECT_TRUE(askedOnUiThread);
  EXPECT_EQ(text, QStringLiteral("Folytatja a feladást?"));
  EXPECT_EQ(w.Answer.load(), mrYes);
  EXPECT_TRUE(w.RanOffUiThread);
  EXPECT_EQ(w.StepsDone.load(), 1);
}

TEST_F(AsyncWizard_Job, CancelWithoutAJobClosesOnlyWhenEscClosesWindows)
{
  for (bool escCloses : {true, false}) {
    SCOPED_TRACE(escCloses);
    Settings.Config.FormOptions = escCloses ? TWindowConfig().FormOptions : ::TzefuiOptions{};
    Settings.Config.FormOptions.Exclude(::TzefuiOption::doQuestionOnClose);
    TStepWizard w;
    bool visibleAfter = true;
    RunModal(w, [&] {
      w.DoCancel();
      visibleAfter = w.isVisible();
      if (visibleAfter)
        w.done(mrOk);
    });
    EXPECT_EQ(visibleAfter, !escCloses);
  }
}

TEST_F(AsyncWizard_Job, TheCloseQuestionDecidesWhenConfigured)
{
  Settings.Config.FormOptions.Include(::TzefuiOption::doQuestionOnClose);
  TStepWizard w;
  RunModal(w, [&] {
    QString question;
    AnswerNextMessage(QStringLiteral("No"), &question);
    w.close();
    EXPECT_EQ(question, QStringLiteral("Bezárja az ablakot?"));
    EXPECT_TRUE(w.isVisible());
    AnswerNextMessage(QStringLiteral("Yes"));
    w.close();
  });
  EXPECT_FALSE(w.isVisible());
}

TEST(AsyncWizard_Zoom, TheWizardShrinksToTheMonitor)
{
  struct Case { int zoom, h, w, mh, mw, expected; };
  const Case cases[] = {
    {150, 600, 800, 768, 2000, 126},  // trunc(768 / 600 × 100) − 2
    {100, 600, 800, 1080, 1920, 100}, // fits
    {150, 400, 1000, 2000, 1200, 118}, // the width decides
    {125, 600, 800, 750, 1000, 125},  // exactly fits
  };
  for (const Case &c : cases)
    EXPECT_EQ(Tfrm_BASEASYNCWIZARD::FitZoom(c.zoom, c.h, c.w, c.mh, c.mw), c.expected) << c.zoom << " " << c.mh;
}

TEST(AsyncWizard_Manager, ExecuteNeedsTheRefreshManager)
{
  if (RefreshManager())
    GTEST_SKIP() << "a refresh manager of the process exists";
  TestWindowConfig settings;
  try {
    Tfrm_BASEASYNCWIZARD::Execute();
    FAIL() << "no error";
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Nincs RefreshManager létrehozva!"));
  }
}

} // namespace
