#pragma once
// "Számlák küldése e-mailben" and the like: the modal window in which a batch of e-mails
// of an IEmailController is reviewed, edited and sent. It steps through the e-mails,
// edits recipients, copies, subject and body (the common template, or an e-mail's own),
// shows the attachment, changes the SMTP settings of the run, and sends all e-mails with
// five worker threads, a progress bar, a cancel button and a result log.
#include "emailcontroller.h"

#include "registers/templates/mailmerge.h"

#include <QDialog>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QWidget;
class Tframe_RICHCONTROL;

namespace zef {
class IzefEmailSender;
}

// The position among the e-mails: First, Prior, Next, Last; a change fires OnChange.
class TOrvenaEmailNaigator
{
public:
  explicit TOrvenaEmailNaigator(int AEmailCount) : FEmailCount(AEmailCount) {}
  int EmailIndex() const { return FEmailIndex; }
  void SetEmailIndex(int AIndex);
  int EmailCount() const { return FEmailCount; }
  void First() { SetEmailIndex(0); }
  void Prior() { SetEmailIndex(FEmailIndex - 1); }
  void Next() { SetEmailIndex(FEmailIndex + 1); }
  void Last() { SetEmailIndex(FEmailCount - 1); }
  bool IsFirst() const { return FEmailCount >= 1 && FEmailIndex == 0; }
  bool IsLast() const { return FEmailCount > 0 && FEmailIndex == FEmailCount - 1; }
  // "[RecordCount]/[RecordIndex]" as the navigator shows it.
  QString InfoText() const;
  std::function<void()> OnChange;

private:
  int FEmailCount;
  int FEmailIndex = -1;
};

// The merged body and the attachments of one e-mail during a send run.
struct TEmailTemp
{
  QString Body;
  std::vector<QByteArray> Attachments;
};

class Tfrm_EMAIL : public QDialog, public IMailMergeController
{
  Q_OBJECT
public:
  // Prepares the controller, shows the window modally; true when it closed with OK.
  static bool Execute(std::shared_ptr<IEmailController> AController);

  // The window over a prepared controller (Execute's work without Prepare and the modal run).
  explicit Tfrm_EMAIL(std::shared_ptr<IEmailController> AController, QWidget *AParent = nullptr);
  ~Tfrm_EMAIL() override;

  // The sender of a run (server, user, password); tests put in one for their server.
  using TSenderFactory =
      std::function<std::shared_ptr<zef::IzefEmailSender>(const QString &, const QString &, const QString &)>;
  static TSenderFactory &SenderFactory();

  // Messages, the result log and opening an attachment's file; tests put in their own.
  std::function<void(const QString &)> Message;
  std::function<void()> ShowLog;
  std::function<void(const QString &)> OpenFile;

  // The window's work.
  void LoadSettings();           // what showing the window does
  void ShowEmail();              // the navigator's current e-mail into the editors
  void StoreShownBody();         // a modified body into the e-mail's own or the common template
  void SetCustomTemplate(bool AOwn);
  bool CustomTemplate() const { return FCustomTemplate; }
  // Writes attachment j of the current e-mail into a private temporary file in the user's
  // own folder and opens it; returns the file's path (empty when there is nothing).
  QString ViewAttachment(int j);
  void SendEmails();
  void CancelSend();
  bool Sending() const { return FSending; }
  bool SendEnabled() const;
  const std::vector<TEmailLogRecord> &EmailLog() const { return FEmailLog; }
  QString CommonTemplate() const { return FCommonTemplate; }
  TOrvenaEmailNaigator &Navigator() { return *FEmailNavigator; }

  // Closing with Cancel; refused while a send run is on.
  void reject() override;

  std::unique_ptr<zef::TzefDataSet> CreateMailMergeDataSet() override;
  void FillMailMergeData(zef::TzefDataSet &ADataSet) override;

  // The controls.
  QTabWidget *tc_MAIN = nullptr;
  QWidget *li_NAVIGATION = nullptr;
  QToolButton *btn_FIRST = nullptr, *btn_PRIOR = nullptr, *btn_NEXT = nullptr, *btn_LAST = nullptr;
  QLabel *lb_NAVINFO = nullptr;
  QToolButton *btn_ATTACHMENTS = nullptr;
  QToolButton *FChangeTemplateButton = nullptr;
  QLineEdit *me_RCPADDRESSES = nullptr, *me_CCADDRESSES = nullptr, *me_BCCADDRESSES = nullptr, *ed_EMAILSUBJECT = nullptr;
  Tframe_RICHCONTROL *rc_EMAIL = nullptr;
  QLineEdit *ed_SMTP_SERVER = nullptr, *ed_SMTP_USER = nullptr, *ed_SMTP_PASSWORD = nullptr, *me_SENDERADDRESS = nullptr,
            *ed_SENDERNAME = nullptr;
  QSpinBox *spe_SMTP_PORT = nullptr;
  QComboBox *cb_SMTP_SECURITY = nullptr;
  QWidget *li_PROGRESS = nullptr;
  QLabel *lb_PROGRESS = nullptr;
  QProgressBar *pb_EMAIL = nullptr;
  QPushButton *btn_SENDMAIL = nullptr, *btn_CLOSE = nullptr;
  QAction *a_SENDEMAIL = nullptr, *a_CLOSE = nullptr, *a_CANCELSEND = nullptr;

signals:
  // A send run ended and its results were handled (the window may have closed).
  void SendFinished();

protected:
  void showEvent(QShowEvent *AEvent) override;
  void closeEvent(QCloseEvent *AEvent) override;

private:
  void Build();
  void NavigatorAction(const std::function<void()> &AStep);
  void UpdateNavigator();
  void UpdateTemplateButton();
  void RebuildAttachments(int AIndex);
  void UpdateSendEnabled();
  void SetProgress(const QString &ACaption, bool ABar);
  void ProgressStep();
  void SetLog(int AIndex, TEmailStatus AStatus, const QString &AMessage);
  std::shared_ptr<zef::IzefEmailSender> BuildSender() const;
  void Worker();
  void EndRun();
  void StoreResults();
  void RunEnded();      // 1025
  void RunCancelled();  // 1026
  void ServerTestFailed(); // 1027
  void DefaultShowLog();

  std::shared_ptr<IEmailController> FController;
  std::unique_ptr<TOrvenaEmailNaigator> FEmailNavigator;
  bool FCanClose = true;
  QString FCommonTemplate;
  bool FCustomTemplate = false;
  bool FLoading = false;
  bool FShown = false;
  // The send run.
  bool FSending = false;
  std::atomic<bool> FCancelled{false};
  std::atomic<int> FCurrentEmailIndex{-1};
  std::atomic<int> FRunningWorkers{0};
  int FProgressIndex = 0;
  bool FServerTestOk = false;
  QString FServerError;
  std::vector<TEmailLogRecord> FEmailLog;
  std::vector<TEmailTemp> FWork;
  QThreadPool FPool;
};
