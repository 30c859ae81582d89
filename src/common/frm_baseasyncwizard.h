#pragma once

// The base of the program's long-running batch windows: a modal three-page wizard
// (welcome, run, finish) that runs one job on the thread pool while the user watches one
// line of progress and may cancel. Remote refresh is suspended for the wizard's whole
// life, and the job is the only user of the main connection while it runs. The job may
// ask the user a question: the question is shown in the user-interface thread and the
// job waits for the answer.

#include "zef/common/dialogs.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class TFadeInOnActivate;

class Tfrm_BASEASYNCWIZARD;
using TWizardCreateFormProc = std::function<void(Tfrm_BASEASYNCWIZARD *AForm)>;

// The buttons of the wizard control.
enum class TzefWizardButtonKind { wcbkBack, wcbkNext, wcbkCancel, wcbkHelp, wcbkFinish };

class Tfrm_BASEASYNCWIZARD : public QDialog
{
  Q_OBJECT
public:
  explicit Tfrm_BASEASYNCWIZARD(QWidget *AOwner = nullptr);
  ~Tfrm_BASEASYNCWIZARD() override;

  // Creates a wizard of class T, suspends remote refresh (the refresh manager must exist:
  // "Nincs RefreshManager létrehozva!"), hands the wizard to the callback, runs
  // InitWizard, shows it modally and returns FunctionResult. The wizard is freed and
  // remote refresh resumed also when an exception passes.
  template <class T = Tfrm_BASEASYNCWIZARD>
  static bool Execute(const TWizardCreateFormProc &AWizardCreateForm = {})
  {
    static_assert(std::is_base_of_v<Tfrm_BASEASYNCWIZARD, T>);
    return RunWizard([] { return std::unique_ptr<Tfrm_BASEASYNCWIZARD>(std::make_unique<T>(nullptr)); },
                     AWizardCreateForm);
  }

  bool FunctionResult() const { return FFunctionResult; }
  bool InProgress() const { return FInProgress; }
  bool Canceled() const { return FCanceled; }
  void SetCanceled(bool AValue) { FCanceled = AValue; }
  bool AutoStart() const { return FAutoStart; }
  void SetAutoStart(bool AValue) { FAutoStart = AValue; }
  bool Cancelable() const { return GetCancelable(); }
  bool Restartable() const { return GetRestartable(); }
  bool QuestionOnCancel() const { return GetQuestionOnCancel(); }
  QString Events() const { return FEvents; }

  // Starts the job (the Next button of the run page, AutoStart, or a descendant).
  void DoProgress();
  // The progress line; callable from the job's thread (set synchronously through the
  // user-interface thread).
  void ShowInfo(const QString &AInfo);
  QString Info() const;
  // A change event to send when the wizard is freed.
  void AddEvent(const QString &AEventName);

  // Runs AProc in the user-interface thread and waits for it (at once when called there).
  // An exception of AProc is raised again in the caller's thread.
  void Synchronize(const std::function<void()> &AProc);
  // A question from the job, shown in the user-interface thread; the job waits for the
  // answer (the modal result of the message dialog).
  int AskUser(const QString &AText, zef::TzefDialogKind AKind, zef::TzefDialogButtons AButtons);

  // True while any wizard's job runs: the job then owns the main connection, and work of
  // the user-interface thread that would use it (idle procedures, timers) must wait.
  static bool AnyJobRunning() { return GRunningJobs.load() > 0; }
  // For a window that runs its own background job on the main connection.
  static void MarkJobRunning(bool ARunning) { ARunning ? ++GRunningJobs : --GRunningJobs; }

  // Waits (processing events) until the running job has ended; false on time-out.
  bool WaitForJob(int ATimeoutMs);

  // The cancel request (Cancel button; descendants call it too).
  virtual void DoCancel();
  bool CloseQuery();

  // The wizard control's handlers; descendants chain to them.
  virtual void wc_ASYNCFUNCTIONButtonClick(TzefWizardButtonKind AKind, bool &AHandled);
  virtual void wc_ASYNCFUNCTIONPageChanged();

  // Pages and controls (the descendants put their parameters on the welcome page and the
  // outcome on the finish page).
  QStackedWidget *wc_ASYNCFUNCTION;
  QWidget *wcp_WELCOME;
  QWidget *wcp_DOSTARTASYNC;
  QWidget *wcp_FINISH;
  QProgressBar *ai_ASYNC;
  QLabel *lb_ASYNCINFO;
  QPushButton *btn_BACK;
  QPushButton *btn_NEXT; // "Finish" on the last page
  QPushButton *btn_CANCEL;
  QPushButton *btn_HELP;
  QWidget *ActivePage() const;
  void SetActivePage(QWidget *APage);
  // The cancel question while it is open.
  QDialog *CancelQuestionDialog() const { return FFrm_MessageDlg; }
  // Whether the window's close item (frame close button) is enabled.
  bool CloseItemEnabled() const { return FCloseItemEnabled; }

  // The zoom the wizard takes for a host zoom and a monitor: the host zoom, lowered to
  // fit the monitor (minus 2) when the zoomed size would not fit.
  static int FitZoom(int AHostZoom, int ADesignHeight, int ADesignWidth, int AMonitorHeight, int AMonitorWidth);
  int AppliedZoom() const { return FAppliedZoom; }

  // Virtual operations for descendants.
  virtual void InitWizard() {}
  virtual QString GetCancelQuestion();
  virtual bool DoAsyncFunction(); // the job body, on a thread of its own
  virtual bool GetQuestionOnCancel() const;
  virtual bool GetCancelable() const { return true; }
  virtual bool GetRestartable() const { return true; }
  // An exception of the job, in the user-interface thread; the base hands it to the
  // application's handler of unhandled exceptions.
  virtual void DoAsyncException(std::exception_ptr E);
  virtual QWidget *GetFirstPage() { return wcp_WELCOME; }

  // A running job keeps its wizard: these refuse to close it meanwhile.
  void done(int AResult) override;
  void reject() override;

protected:
  void closeEvent(QCloseEvent *AEvent) override;
  void showEvent(QShowEvent *AEvent) override;
  void keyPressEvent(QKeyEvent *AEvent) override;

private:
  static bool RunWizard(const std::function<std::unique_ptr<Tfrm_BASEASYNCWIZARD>()> &ACreate,
                        const TWizardCreateFormProc &AWizardCreateForm);
  void RunJob(); // the job's thread
  void EndOfJob();
  void UpdateButtons();
  void ButtonClicked(TzefWizardButtonKind AKind);
  void ApplyScaling();
  void SetCloseItemEnabled(bool AValue);

  std::atomic<bool> FFunctionResult{false};
  std::atomic<bool> FInProgress{false};
  std::atomic<bool> FCanceled{false};
  bool FAutoStart = false;
  bool FCloseQueryActive = true;
  bool FCloseItemEnabled = true;
  bool FScaled = false;
  int FAppliedZoom = 100;
  QString FEvents;
  QPointer<QDialog> FFrm_MessageDlg;
  TFadeInOnActivate *FFadeIn;
  // The job's end, for a wizard that must not be freed under a running job. Shared with the
  // job's thread, which still signals through it after the wizard may have been freed.
  struct TJobState
  {
    std::mutex Lock;
    std::condition_variable Ended;
    bool Running = false;
  };
  const std::shared_ptr<TJobState> FJob = std::make_shared<TJobState>();
  bool JobRunning() const;
  static inline std::atomic<int> GRunningJobs{0};
};
