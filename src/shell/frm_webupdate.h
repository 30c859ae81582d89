#pragma once

// The program update wizard: looks for a newer package in the download folder (one
// fetched earlier and not installed yet) and on the update server, downloads it, checks
// its signature and hands it to the system's package installer, optionally after a
// database backup, and restarts the program when the package asks for it.

#include "zef/common/zefinet.h"

#include <QDialog>
#include <exception>
#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace zef {
class TzefWEBUpdate;
}

// The outcome of a search.
enum class TCheckState { csNoUpdate, csInternet, csLocal };

// What the wizard asks of the rest of the program; tests replace parts of it.
struct TWebUpdateServices
{
  // Whether the machine is on a network (default: the downloader's connected state).
  std::function<bool()> IsConnected;
  // The plain message box (default: the framework's message dialog without an icon).
  std::function<void(const QString &AText)> ShowPlainMessage;
  // The application's error handler (default: HandleUnhandledException).
  std::function<void(std::exception_ptr AError)> HandleError;
  // A failed check at start-up, which interrupts nobody (default: the log and the main
  // window's status line).
  std::function<void(const QString &AText)> ReportQuietly;
  // The database backup before an installation (default: the backup wizard through the
  // main window's hooks); its outcome does not stop the installation.
  std::function<void()> Backup;
  // Restarts the program with its command line (default: TzefApplication::Restart).
  std::function<void()> RestartApp;
  // The online invoice sending agent of this workstation; empty: there is none.
  std::function<bool()> InvoiceAgentActive;
  std::function<void(bool AActive)> SetInvoiceAgentActive;
  // Called for every new wizard after its component is set up (extra settings).
  std::function<void(zef::TzefWEBUpdate &AComponent)> Configure;
  // Runs a wizard modally (default: exec); tests drive the shown wizard.
  std::function<int(QDialog &AWizard)> ShowModal;
  // The pause between the steps of the search bar.
  int SearchStepMs = 10;
};

class Tfrm_WEBUPDATE : public QDialog
{
  Q_OBJECT
public:
  explicit Tfrm_WEBUPDATE(QWidget *AOwner = nullptr);
  ~Tfrm_WEBUPDATE() override;

  static TWebUpdateServices &Services();
  // The wizard as the menu (false, false) and the start-up (not "UPDATE", true) run it.
  static void Execute(bool ASilentCheck, bool AOnlyNetCheck);
  // Registers the command "Tfrm_WEBUPDATE" (silent, network only) that the main window runs.
  static void Register();
  static void Unregister();

  TCheckState CheckNewVersion(bool ARaise);

  bool UpdateIsOk() const { return FUpdateIsOk; }
  bool RestartApp() const;
  bool OnlyNetCheck() const { return FOnlyNetCheck; }
  void SetOnlyNetCheck(bool AValue) { FOnlyNetCheck = AValue; }
  TCheckState NewVersion() const { return FNewVersion; }
  // Refused while a download or installation runs.
  bool Busy() const { return FBusy; }

  QWidget *ActivePage() const;
  void SetActivePage(QWidget *APage);
  // The page title and description shown above the page.
  QString PageTitle() const;
  QString PageDescription() const;

  // The handlers of the wizard's buttons.
  void btn_NEXTClick();
  void btn_CANCELClick();

  zef::TzefWEBUpdate *wu_ORVENA;
  QStackedWidget *wc_WEBUPDATE;
  QWidget *wcp_1_SEARCH;
  QWidget *wcp_2_NOTFOUND;
  QWidget *wcp_3_FOUNDUPDATE;
  QWidget *wcp_4_SETUP;
  QWidget *wcp_5_FINISH;
  QWidget *wcp_6_FOUNDLOCALUPDATE;
  QLabel *lb_TITLE;
  QLabel *lb_DESCRIPTION;
  QLabel *img_WATERMARK;
  QProgressBar *pb_SEARCH;
  QListWidget *lb_UPDATES1;
  QListWidget *lb_UPDATES2;
  QLabel *lb_PROGRESSINFO;
  QProgressBar *pb_DOWNLOAD;
  QLabel *lb_SETUPCOMMENT;
  QLabel *lb_POSTINFO;
  QCheckBox *chk_NET_BACKUPDATABASE;
  QCheckBox *chk_LOCAL_BACKUPDATABASE;
  QLabel *lb_FINISHUPDATE;
  QLabel *lb_RESTARTINFO;
  QLabel *lb_FAILUREINFO; // why the package was not installed and where it lies
  QPushButton *btn_BACK;
  QPushButton *btn_NEXT;
  QPushButton *btn_CANCEL;

  // The control file names the wizard uses.
  QString LocalControlFile() const;
  QString ServerControlFile() const;

  void done(int AResult) override;

protected:
  void closeEvent(QCloseEvent *AEvent) override;

private:
  void PageChanged();
  void GoOn();
  void BringToFront();
  void Search();
  void Download();
  void Install(QCheckBox *ABackup);
  void DownloadProgress(zef::TzefInetDownloadState AState, int ATotalSize, int ATotalCurrentSize,
                        const QString &AUrl, const QString &ADescription);
  void FillList(QListWidget *AList);

  TCheckState FNewVersion = TCheckState::csNoUpdate;
  bool FOnlyNetCheck = false;
  bool FUpdateIsOk = false;
  int FProgressCounter = 0;
  bool FBusy = false;
  QString FDownloadDir;
  QString FUpdateServer;
};
