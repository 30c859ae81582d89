/*
 * Runs a long job on its own thread behind a three-page dialog: welcome, run, finish. DoProgress
 * starts the thread, RunJob calls DoAsyncFunction there, and every touch of the widgets goes back
 * to the user-interface thread through Synchronize. EndOfJob then restores the buttons.
 * FInProgress tells the dialog that a job is on, while the locked Running flag in FJob tells when
 * the thread has finished with this object. Cancelling only sets FCanceled, which the job has to
 * look at itself, and the dialog refuses to close until the job has ended.
 */
#include "frm_baseasyncwizard.h"

#include "commonformhelpers.h"
#include "moduleconfig.h"

#include "zef/common/unhandledexception.h"
#include "zef/database/zefdbrefreshmanager.h"
#include "zef/ui/zefcontrolpacktexts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <thread>

using namespace zef;

Tfrm_BASEASYNCWIZARD::Tfrm_BASEASYNCWIZARD(QWidget *AOwner) : QDialog(AOwner)
{
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  QFont f = font();
  f.setFamily(QStringLiteral("Tahoma"));
  setFont(f);

  auto *layout = new QVBoxLayout(this);
  wc_ASYNCFUNCTION = new QStackedWidget(this);
  wc_ASYNCFUNCTION->setObjectName(QStringLiteral("wc_ASYNCFUNCTION"));
  wcp_WELCOME = new QWidget(wc_ASYNCFUNCTION);
  wcp_WELCOME->setObjectName(QStringLiteral("wcp_WELCOME"));
  wcp_DOSTARTASYNC = new QWidget(wc_ASYNCFUNCTION);
  wcp_DOSTARTASYNC->setObjectName(QStringLiteral("wcp_DOSTARTASYNC"));
  wcp_FINISH = new QWidget(wc_ASYNCFUNCTION);
  wcp_FINISH->setObjectName(QStringLiteral("wcp_FINISH"));
  // The order of the pages counts: Back and Next move by index, and the last page turns Next into
  // Finish.
  wc_ASYNCFUNCTION->addWidget(wcp_WELCOME);
  wc_ASYNCFUNCTION->addWidget(wcp_DOSTARTASYNC);
  wc_ASYNCFUNCTION->addWidget(wcp_FINISH);

  // The run page: the activity indicator over one centred line of progress text.
  auto *ly_DOASYNC = new QVBoxLayout(wcp_DOSTARTASYNC);
  ai_ASYNC = new QProgressBar(wcp_DOSTARTASYNC);
  ai_ASYNC->setObjectName(QStringLiteral("ai_ASYNC"));
  ai_ASYNC->setTextVisible(false);
  // An empty bar over a range of one step is the idle look; DoProgress switches to the range 0..0,
  // which Qt shows as a busy indicator.
  ai_ASYNC->setRange(0, 1);
  ai_ASYNC->setValue(0);
  lb_ASYNCINFO = new QLabel(wcp_DOSTARTASYNC);
  lb_ASYNCINFO->setObjectName(QStringLiteral("lb_ASYNCINFO"));
  lb_ASYNCINFO->setAlignment(Qt::AlignCenter);
  ly_DOASYNC->addStretch(1);
  ly_DOASYNC->addWidget(ai_ASYNC);
  ly_DOASYNC->addStretch(1);
  ly_DOASYNC->addWidget(lb_ASYNCINFO);
  layout->addWidget(wc_ASYNCFUNCTION, 1);

  auto *buttons = new QHBoxLayout;
  btn_HELP = new QPushButton(ZefuiText("wizard", "&Help"), this);
  btn_BACK = new QPushButton(ZefuiText("wizard", "&Back"), this);
  btn_NEXT = new QPushButton(ZefuiText("wizard", "&Next"), this);
  btn_CANCEL = new QPushButton(ZefuiText("wizard", "&Cancel"), this);
  // Without autoDefault a focused button passes Enter on to keyPressEvent, where it means Next.
  for (QPushButton *b : {btn_HELP, btn_BACK, btn_NEXT, btn_CANCEL})
    b->setAutoDefault(false);
  btn_HELP->setObjectName(QStringLiteral("btn_HELP"));
  btn_BACK->setObjectName(QStringLiteral("btn_BACK"));
  btn_NEXT->setObjectName(QStringLiteral("btn_NEXT"));
  btn_CANCEL->setObjectName(QStringLiteral("btn_CANCEL"));
  btn_HELP->setVisible(false);
  btn_CANCEL->setVisible(false);
  buttons->addWidget(btn_HELP);
  buttons->addStretch(1);
  buttons->addWidget(btn_BACK);
  buttons->addWidget(btn_NEXT);
  buttons->addWidget(btn_CANCEL);
  layout->addLayout(buttons);

  connect(btn_BACK, &QPushButton::clicked, this, [this] { ButtonClicked(TzefWizardButtonKind::wcbkBack); });
  connect(btn_NEXT, &QPushButton::clicked, this, [this] {
    ButtonClicked(ActivePage() == wcp_FINISH ? TzefWizardButtonKind::wcbkFinish : TzefWizardButtonKind::wcbkNext);
  });
  connect(btn_CANCEL, &QPushButton::clicked, this, [this] { ButtonClicked(TzefWizardButtonKind::wcbkCancel); });
  connect(btn_HELP, &QPushButton::clicked, this, [this] { ButtonClicked(TzefWizardButtonKind::wcbkHelp); });
  // Connected after the pages were added, so adding the first one does not run the handler; the
  // direct UpdateButtons call below sets the initial state.
  connect(wc_ASYNCFUNCTION, &QStackedWidget::currentChanged, this, [this] {
    UpdateButtons();
    wc_ASYNCFUNCTIONPageChanged();
  });
  UpdateButtons();
  FFadeIn = new TFadeInOnActivate(this);
}

Tfrm_BASEASYNCWIZARD::~Tfrm_BASEASYNCWIZARD()
{
  // Never free the wizard under its own job: the job talks to this object.
  if (FInProgress || JobRunning()) {
    FCanceled = true;
    // The wait keeps serving the job's Synchronize calls; simply blocking here would leave both
    // threads waiting for each other.
    WaitForJob(60000);
  }
  if (TzefDBRefreshManager *m = RefreshManager()) {
    // The collected events go out when the wizard is destroyed. Each has its own try block,
    // because an exception must not leave a destructor and one failed event should not hold back
    // the rest.
    for (const QString &name : FEvents.split(u';', Qt::SkipEmptyParts)) {
      try {
        m->SendEvent(nullptr, name, false);
      } catch (...) {
        HandleUnhandledException(std::current_exception());
      }
    }
  }
}

bool Tfrm_BASEASYNCWIZARD::RunWizard(const std::function<std::unique_ptr<Tfrm_BASEASYNCWIZARD>()> &ACreate,
                                     const TWizardCreateFormProc &AWizardCreateForm)
{
  // Created before the refresh is suspended, so if ACreate raises there is nothing to resume.
  std::unique_ptr<Tfrm_BASEASYNCWIZARD> form = ACreate();
  TzefDBRefreshManager *manager = RefreshManager(true);
  manager->SuspendRemoteRefresh();
  struct TResume
  {
    std::unique_ptr<Tfrm_BASEASYNCWIZARD> &Form;
    ~TResume()
    {
      // The wizard is destroyed first, so its events are sent while remote refresh is still
      // suspended. As a destructor this also runs when the code below raises.
      Form.reset();
      if (TzefDBRefreshManager *m = RefreshManager())
        m->ResumeRemoteRefresh();
    }
  } resume{form};
  if (AWizardCreateForm)
    AWizardCreateForm(form.get());
  form->InitWizard();
  form->exec();
  // The result is read before resume destroys the form.
  return form->FunctionResult();
}

QWidget *Tfrm_BASEASYNCWIZARD::ActivePage() const { return wc_ASYNCFUNCTION->currentWidget(); }

// A null page or the current one is ignored; a real change runs the page-changed handler, which
// may start the job.
void Tfrm_BASEASYNCWIZARD::SetActivePage(QWidget *APage)
{
  if (APage && APage != ActivePage())
    wc_ASYNCFUNCTION->setCurrentWidget(APage);
}

void Tfrm_BASEASYNCWIZARD::UpdateButtons()
{
  const int index = wc_ASYNCFUNCTION->currentIndex();
  const bool last = index == wc_ASYNCFUNCTION->count() - 1;
  btn_NEXT->setText(last ? ZefuiText("wizard", "&Finish") : ZefuiText("wizard", "&Next"));
  // During a job the enabled states belong to DoProgress and EndOfJob. RunJob opens the finish
  // page while FInProgress is still set, so here only the caption changes.
  if (!FInProgress) {
    btn_BACK->setEnabled(index > 0);
    btn_NEXT->setEnabled(true);
  }
}

void Tfrm_BASEASYNCWIZARD::wc_ASYNCFUNCTIONPageChanged()
{
  if (ActivePage() != wcp_DOSTARTASYNC)
    return;
  // Clears what an earlier run left behind, since the page can be entered again after going back.
  // Without FAutoStart the job waits for Next.
  lb_ASYNCINFO->clear();
  FCanceled = false;
  if (FAutoStart)
    DoProgress();
}

void Tfrm_BASEASYNCWIZARD::ButtonClicked(TzefWizardButtonKind AKind)
{
  bool handled = false;
  // The handler gets the button first; the switch below is the plain page movement for what it
  // leaves unhandled, such as Next from page 0 to 1.
  wc_ASYNCFUNCTIONButtonClick(AKind, handled);
  if (handled)
    return;
  const int index = wc_ASYNCFUNCTION->currentIndex();
  switch (AKind) {
  case TzefWizardButtonKind::wcbkBack:
    if (index > 0)
      wc_ASYNCFUNCTION->setCurrentIndex(index - 1);
    break;
  case TzefWizardButtonKind::wcbkNext:
    if (index < wc_ASYNCFUNCTION->count() - 1)
      wc_ASYNCFUNCTION->setCurrentIndex(index + 1);
    break;
  case TzefWizardButtonKind::wcbkFinish:
    done(mrOk);
    break;
  case TzefWizardButtonKind::wcbkCancel:
    done(mrCancel);
    break;
  case TzefWizardButtonKind::wcbkHelp:
    break;
  }
}

void Tfrm_BASEASYNCWIZARD::wc_ASYNCFUNCTIONButtonClick(TzefWizardButtonKind AKind, bool &AHandled)
{
  QWidget *page = ActivePage();
  // Next on the run page starts the job instead of turning the page; RunJob opens the finish page
  // when the work is done.
  if (AKind == TzefWizardButtonKind::wcbkNext && page == wcp_DOSTARTASYNC) {
    AHandled = true;
    DoProgress();
  } else if (AKind == TzefWizardButtonKind::wcbkFinish) {
    AHandled = true;
    FCloseQueryActive = false; // Finish closes without the close question
    done(mrOk);
  } else if (AKind == TzefWizardButtonKind::wcbkBack && page == wcp_FINISH) {
    AHandled = true;
    // Skips the run page, where stepping back by index would land and could start the job again at
    // once.
    SetActivePage(GetFirstPage());
  } else if (AKind == TzefWizardButtonKind::wcbkCancel) {
    AHandled = true;
    DoCancel();
  }
}

void Tfrm_BASEASYNCWIZARD::DoProgress()
{
  // Keeps a second click, or a page change, from starting another job beside the running one.
  if (FInProgress)
    return;
  {
    std::lock_guard<std::mutex> lock(FJob->Lock);
    // Set before the thread exists, so JobRunning and WaitForJob cannot take a job that is just
    // starting for one that has ended.
    FJob->Running = true;
  }
  ++GRunningJobs;
  FInProgress = true;
  btn_BACK->setEnabled(false);
  btn_NEXT->setEnabled(false);
  ai_ASYNC->setRange(0, 0); // running
  btn_CANCEL->setVisible(GetCancelable());
  btn_CANCEL->setEnabled(true);
  // A thread of its own, not the global pool: Qt's raster painting hands work to that pool
  // and waits for it, so with a pool of one thread (one core) a job waiting in Synchronize
  // would hold the very painting the user-interface thread needs to answer it.
  std::thread([this, job = FJob] {
    RunJob();
    // The last touch of this object was in RunJob: a waiting destructor may free it now,
    // while the shared state stays alive for this thread.
    std::lock_guard<std::mutex> lock(job->Lock);
    job->Running = false;
    job->Ended.notify_all();
  }).detach();
}

// Not the same as FInProgress, which EndOfJob clears while the thread is still inside RunJob. The
// destructor therefore checks both.
bool Tfrm_BASEASYNCWIZARD::JobRunning() const
{
  std::lock_guard<std::mutex> lock(FJob->Lock);
  return FJob->Running;
}

// Runs on the job's thread. An exception from the job is kept until EndOfJob has restored the
// dialog and is reported after that.
void Tfrm_BASEASYNCWIZARD::RunJob()
{
  std::exception_ptr error;
  try {
    Synchronize([this] { SetCloseItemEnabled(false); });
    const bool result = DoAsyncFunction();
    // A cancelled run counts as unsuccessful even when DoAsyncFunction returns true.
    FFunctionResult = result && !FCanceled;
    // Skipped when the job raises, so the dialog then stays on the run page.
    Synchronize([this] { SetActivePage(wcp_FINISH); });
  } catch (...) {
    error = std::current_exception();
  }
  try {
    Synchronize([this] { EndOfJob(); });
  } catch (...) {
    // EndOfJob does not raise; nothing can be reported from here but the job's own error.
  }
  // Queued rather than blocking: the thread can end without waiting for the user to dismiss the
  // error, and the exception pointer is copied into the call.
  if (error)
    QMetaObject::invokeMethod(this, [this, error] { DoAsyncException(error); }, Qt::QueuedConnection);
  --GRunningJobs;
}

// Runs on the user-interface thread after success, cancellation and failure alike, and undoes what
// DoProgress and the start of RunJob changed.
void Tfrm_BASEASYNCWIZARD::EndOfJob()
{
  SetCloseItemEnabled(true);
  if (GetRestartable()) {
    btn_BACK->setVisible(true);
    btn_BACK->setEnabled(true);
  } else
    btn_BACK->setVisible(false);
  btn_NEXT->setEnabled(true);
  btn_CANCEL->setVisible(false);
  ai_ASYNC->setRange(0, 1);
  ai_ASYNC->setValue(0);
  // From here on done and closeEvent accept a close again.
  FInProgress = false;
  if (FFrm_MessageDlg && FFrm_MessageDlg->isVisible())
    FFrm_MessageDlg->done(mrClose); // the question disappears without an answer
}

// Returns false when the job is still running after ATimeoutMs. Another thread can sleep on the
// condition variable; its predicate also covers a job that ended before the wait began.
bool Tfrm_BASEASYNCWIZARD::WaitForJob(int ATimeoutMs)
{
  if (QThread::currentThread() != thread()) {
    std::unique_lock<std::mutex> lock(FJob->Lock);
    return FJob->Ended.wait_for(lock, std::chrono::milliseconds(ATimeoutMs), [this] { return !FJob->Running; });
  }
  // The user-interface thread keeps serving the job's synchronous calls while it waits.
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    {
      // The lock is held only for the test, since the job's thread needs it to report its end
      // while the event loop below runs.
      std::lock_guard<std::mutex> lock(FJob->Lock);
      if (!FJob->Running)
        break;
    }
    if (clock.elapsed() > ATimeoutMs)
      return false;
    QEventLoop loop;
    // Each turn handles events for about 5 ms before Running is tested again.
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
  // The job's last queued calls (its exception) come after its end.
  QCoreApplication::sendPostedEvents(this);
  return true;
}

// Runs AProc on the user-interface thread and returns when it has finished, so callers may capture
// locals by reference. An exception in AProc is carried back and raised in the calling thread.
void Tfrm_BASEASYNCWIZARD::Synchronize(const std::function<void()> &AProc)
{
  // A blocking queued call to one's own thread would wait for itself forever, so here the
  // procedure is called directly.
  if (QThread::currentThread() == thread()) {
    AProc();
    return;
  }
  std::exception_ptr error;
  QMetaObject::invokeMethod(
    this,
    [&AProc, &error] {
      try {
        AProc();
      } catch (...) {
        error = std::current_exception();
      }
    },
    Qt::BlockingQueuedConnection);
  if (error)
    std::rethrow_exception(error);
}

// Holds the job until the user has answered; the answer is in result by the time Synchronize
// returns.
int Tfrm_BASEASYNCWIZARD::AskUser(const QString &AText, TzefDialogKind AKind, TzefDialogButtons AButtons)
{
  int result = mrNone;
  Synchronize([&] { result = ShowMessageDialog(AText, AKind, AButtons); });
  return result;
}

void Tfrm_BASEASYNCWIZARD::ShowInfo(const QString &AInfo)
{
  Synchronize([this, AInfo] { lb_ASYNCINFO->setText(AInfo); });
}

QString Tfrm_BASEASYNCWIZARD::Info() const { return lb_ASYNCINFO->text(); }

// Names are joined with semicolons and split again in the destructor, so a name must not contain
// one. A name added twice is sent twice.
void Tfrm_BASEASYNCWIZARD::AddEvent(const QString &AEventName)
{
  if (!FEvents.isEmpty())
    FEvents += u';';
  FEvents += AEventName;
}

QString Tfrm_BASEASYNCWIZARD::GetCancelQuestion() { return QStringLiteral("Megszakítja a folyamatot?"); }

// The base job does nothing and reports failure, so FunctionResult becomes true only through an
// override.
bool Tfrm_BASEASYNCWIZARD::DoAsyncFunction() { return false; }

bool Tfrm_BASEASYNCWIZARD::GetQuestionOnCancel() const { return TModuleConfig::WindowConfig().ConfirmCancel; }

void Tfrm_BASEASYNCWIZARD::DoAsyncException(std::exception_ptr E)
{
  // Raised again where the application reports it: its handler of unhandled exceptions.
  HandleUnhandledException(E);
}

// With no job running this closes the dialog, if the options let Esc do so. With one running it
// only requests the stop, after a question when that is configured.
void Tfrm_BASEASYNCWIZARD::DoCancel()
{
  if (!FInProgress) {
    if (TModuleConfig::FormOptions().Contains(zef::TzefuiOption::doESCToClose))
      done(mrCancel);
    return;
  }
  if (!GetQuestionOnCancel()) {
    FCanceled = true;
    return;
  }
  // A repeated request is dropped once cancelling is decided or while the question is still open.
  if (FCanceled || FFrm_MessageDlg)
    return;
  std::unique_ptr<Tfrm_ZEFMESSAGEFORM> dialog =
    CreateDialogForm(GetCancelQuestion(), TzefDialogKind::dkConfirmation,
                     {TzefDialogButton::dbYes, TzefDialogButton::dbNo});
  // The job goes on while the question is shown. EndOfJob uses this pointer to close it with
  // mrClose, which is not mrYes and so does not cancel. It is cleared before the dialog is freed.
  FFrm_MessageDlg = dialog.get();
  const int answer = ExecuteDialogForm(*dialog, 0, -1, -1, QString());
  FFrm_MessageDlg = nullptr;
  if (answer == mrYes)
    FCanceled = true;
}

bool Tfrm_BASEASYNCWIZARD::CloseQuery()
{
  if (FInProgress)
    return false; // a running job keeps its wizard
  if (TModuleConfig::FormOptions().Contains(zef::TzefuiOption::doQuestionOnClose))
    return AskYesNo(QStringLiteral("Bezárja az ablakot?"));
  return true;
}

void Tfrm_BASEASYNCWIZARD::done(int AResult)
{
  // Covers every way of closing that ends in done; a running job refuses them all.
  if (FInProgress)
    return;
  if (FCloseQueryActive && !CloseQuery())
    return;
  QDialog::done(AResult);
}

void Tfrm_BASEASYNCWIZARD::reject()
{
  // Esc is the Cancel button: a cancel request while the job runs, else a close.
  if (FInProgress && !GetCancelable())
    return;
  ButtonClicked(TzefWizardButtonKind::wcbkCancel);
}

void Tfrm_BASEASYNCWIZARD::closeEvent(QCloseEvent *AEvent)
{
  // The event is refused first and the dialog closed through QDialog::done, because this class's
  // own done would ask the close question a second time.
  AEvent->ignore();
  if (!FCloseItemEnabled || FInProgress)
    return;
  if (FCloseQueryActive && !CloseQuery())
    return;
  QDialog::done(mrCancel);
}

void Tfrm_BASEASYNCWIZARD::SetCloseItemEnabled(bool AValue)
{
  // Changing the window flags of a shown dialog would hide it (and end its modal loop),
  // so the frame's close request is refused in closeEvent instead.
  FCloseItemEnabled = AValue;
}

int Tfrm_BASEASYNCWIZARD::FitZoom(int AHostZoom, int ADesignHeight, int ADesignWidth, int AMonitorHeight,
                                  int AMonitorWidth)
{
  int z = AHostZoom;
  if (ADesignHeight <= 0 || ADesignWidth <= 0)
    return z;
  // Host zoom 150, design 800 high and 1000 wide, monitor 1080 by 1920: 150 % needs a height of
  // 1200, so the result is min(135, 192) - 2 = 133. The 2 points leave a little room at the
  // screen's edge.
  if (AMonitorHeight < z * ADesignHeight / 100 || AMonitorWidth < z * ADesignWidth / 100)
    z = qMin(AMonitorHeight * 100 / ADesignHeight, AMonitorWidth * 100 / ADesignWidth) - 2;
  return z;
}

void Tfrm_BASEASYNCWIZARD::ApplyScaling()
{
  QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s)
    return;
  const QSize design = size();
  const QRect monitor = s->geometry();
  const int z = FitZoom(MainFormZoom(), design.height(), design.width(), monitor.height(), monitor.width());
  // Recorded before the early return, so it is also set when nothing is resized.
  FAppliedZoom = z;
  if (z == 100 || z <= 0)
    return;
  QFont f = font();
  // A font sized in pixels reports -1 here and keeps its size.
  if (f.pointSizeF() > 0)
    f.setPointSizeF(f.pointSizeF() * z / 100.0);
  setFont(f);
  resize(design.width() * z / 100, design.height() * z / 100);
}

void Tfrm_BASEASYNCWIZARD::showEvent(QShowEvent *AEvent)
{
  QDialog::showEvent(AEvent);
  // Scaling multiplies the current font and size, so doing it again on a later show would enlarge
  // the dialog twice. Centring comes last because it needs the final size.
  if (!FScaled) {
    FScaled = true;
    ApplyScaling();
    CenterOnMainForm(this);
  }
}

void Tfrm_BASEASYNCWIZARD::keyPressEvent(QKeyEvent *AEvent)
{
  if ((AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) && AEvent->modifiers() == Qt::NoModifier) {
    // The focused editor commits its value before the wizard acts on Enter.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
      // Moving the focus away and back makes the editor finish its input, so Next sees the value
      // just typed.
      focusNextChild();
      focused->setFocus();
    }
    // Next is disabled while a job runs, so Enter then does nothing; the event is still accepted
    // and does not reach QDialog's own Enter handling.
    if (btn_NEXT->isVisible() && btn_NEXT->isEnabled())
      btn_NEXT->click();
    AEvent->accept();
    return;
  }
  QDialog::keyPressEvent(AEvent);
}
