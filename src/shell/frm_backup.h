#pragma once

// "Adatbázis mentése, visszatöltése": the wizard that backs the current database up into
// a ".fbk" file (optionally packed into a ZIP with a password and a comment) or restores
// it from one, over TBackupRestore. Registered as the command "Tfrm_BACKUP".

#include "backuprestore.h"
#include "maintenancewizard.h"

#include <QDateTime>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;
class QTextEdit;
class QToolButton;
class QWidget;

class Tfrm_BACKUP : public TMaintenanceWizard
{
  Q_OBJECT
public:
  enum class TMode { moSelect = 0, moBackup = 1, moRestore = 2 };

  // What the wizard needs of the running program; tests replace members.
  struct THost
  {
    std::function<TBackupTarget()> Target;        // default: the main module's active profile
    std::function<bool()> Connected;              // the main connection is open
    std::function<int(QString &ANames)> ConnectedUsers; // the other users, their names
    std::function<void()> CloseModules;           // every module window of the main window
    std::function<void()> Disconnect;
    std::function<void()> Reconnect;
    std::function<QString()> ScriptVersion;       // the newest schema the program knows
    std::function<QString()> GbakFileName;
    std::function<TBackupZipComment()> CommentBase; // version, user, data owner
    std::function<bool(const QString &AText)> Confirm;
    std::function<void(const QString &AText)> ShowMessage; // the plain message box
    std::function<QString &()> BackupDir;         // the default folder (stored setting)
    std::function<void()> SaveSettings;
    std::function<bool(bool ARestore, QString &AFileName)> ChooseFile;
  };
  static THost &Host();

  explicit Tfrm_BACKUP(QWidget *AOwner = nullptr);
  ~Tfrm_BACKUP() override;

  // Shows the wizard modally. AMode other than moSelect opens it on the file page with
  // that operation fixed. AMode receives the operation that ran last (moSelect when
  // none); the result is whether it succeeded.
  static bool Execute(TMode &AMode, bool ANoCheckConnectedUsersOnRestore);

  bool IsBackup() const;
  bool NoCheckCOnnectedUsersOnRestore = false;
  bool AutoStart = true;

  // The pages.
  static constexpr int wcp_SERVICE = 0, wcp_BACKUPFILE = 1, wcp_PROGRESS = 2, wcp_FINISH = 3;

  QRadioButton *rb_DatabaseSave;
  QRadioButton *rb_DatabaseLoad;
  QLineEdit *ed_SERVER;
  QLineEdit *ed_DATABASE;
  QLineEdit *ed_PORT;
  QCheckBox *cb_ShowLog;
  QLineEdit *be_BACKUPFILENAME;
  QToolButton *btn_BACKUPFILENAME;
  QWidget *pnl_FileToZip;
  QCheckBox *cb_FileToZip;
  QWidget *pnl_Password;
  QLineEdit *ed_Password;
  QToolButton *btn_ShowPassword;
  QLabel *lb_PswdReminder;
  QLineEdit *ed_PswdReminder;
  QWidget *pnl_ZipComment;
  QTextEdit *ed_ZipCommentRich;
  QLabel *lb_ZipInfo_Backup;
  QLabel *lb_ZipInfo_Restore;
  QProgressBar *pb_BACKUP;
  QPlainTextEdit *mm_LOG;
  QLabel *lb_InformationText;
  QLabel *lb_FINISH;

  // State, readable by tests.
  TMode Mode() const { return FMode; }
  bool Finished() const { return FFinished; }
  bool ProcessOk() const { return FProcessOk; }
  const QString &LastFileNameInZip() const { return FLastFileNameInZip; }
  const QString &ErrorText() const { return FErrorText; }

  // Opens the wizard on the file page of one operation (Execute's fixed mode).
  void FixMode(TMode AMode);
  // The file field's value was changed by the user (validation of the field).
  void FileNameChanged();
  void SetFileToZip(bool APack);
  // Runs the operation of the progress page (the Next button there).
  bool RunOperation();

protected:
  bool CanShowPage(int AFrom, int ATo) override;
  void PageShown(int APage) override;
  void NextClicked() override;
  void BackClicked() override;
  void CancelClicked() override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void PrepareRun(TBackupRestore &AEngine);
  bool DoBackup();
  bool DoRestore();
  void AddLog(const QString &ALine);
  void ChooseFile();
  void InspectRestoreFile();
  QString CurrentFileName() const;

  QString FBackupFile, FRestoreBackupFile, FLastFileNameInZip, FLastLogLine, FErrorText;
  QDateTime FLastNewBackupFileNow;
  bool FProcessOk = false;
  TMode FMode = TMode::moSelect;
  bool FFinished = false;
  bool FUseHotKey_ShowLog = false;
  bool FCollectLog = false;
  bool FRunning = false;
  bool FStopRequested = false;
  bool FZipHasBackup = false;
};
