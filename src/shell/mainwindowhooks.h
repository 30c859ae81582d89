#pragma once

// What the main window's start-up, login, firm change and closing ask of modules that
// other parts of the program bring (web update, backup, remote support, report manager,
// document manager, stock monitor, online invoices, exchange-rate download, version
// history, options dialog). Each unit fills its members when it is linked in; an empty
// member skips its step. The defaults run the commands those subsystems register in
// TMainCommandRegistry under the names the action list uses ("Tfrm_WEBUPDATE",
// "Tfrm_BACKUP", "RemoteSupport", "ShowOptionsDialog"), so one registration serves the
// menus and the start-up; an unregistered command is skipped.


#include <QString>
#include <functional>

class QObject;

// The operation the backup wizard runs.
enum class TMainBackupOperation { Choose = 0, Backup = 1, Restore = 2 };

struct TMainWindowHooks
{
  // ---- start-up ----
  // Tfrm_WEBUPDATE.Execute(silent, network only).
  std::function<void(bool ASilent, bool ANetworkOnly)> WebUpdate;
  // Tfrm_BACKUP.Execute; true when the operation succeeded. AOperation receives the
  // operation actually run (the user's choice for Choose).
  std::function<bool(TMainBackupOperation &AOperation, bool ASkipConnectedUsersCheck)> Backup;
  // Whether this installation can make a backup at all (default: the backup wizard is
  // registered); the exit asks about a backup only then.
  std::function<bool()> CanBackup;
  // The remote-support command, as the menu runs it.
  std::function<void()> RemoteSupport;
  // Whether the system has a default printer (default: the print system is asked).
  std::function<bool()> HasDefaultPrinter;
  // The database-profile editor: true when the profiles were saved. Default: the options
  // dialog on its connection page, the page tree hidden.
  std::function<bool()> EditDatabaseProfiles;
  // Ends the program with the normal exit code (default: every event loop is left). No
  // window is asked to close, so nothing asks "Befejezi…?" on the way out.
  std::function<void()> Terminate;
  // Before the firm choice: a workstation that lacks the database's key for its stored
  // secrets is offered the import of the key file (once a run; empty: no offer).
  std::function<void()> OfferSecretKeyImport;

  // ---- report manager embedded in the side bar ----
  std::function<void()> ReportManagerLoadRights;
  // After a firm change: the selected public report cleared, the list refreshed, the
  // parameter values cleared.
  std::function<void()> ReportManagerFirmChanged;

  // ---- document manager (once created) ----
  std::function<void(int AUserID)> DocManagerSetUser;
  std::function<void()> DocManagerResetStore;

  // ---- stock monitor ----
  std::function<void()> StockMonitorReopen;
  std::function<void()> StockMonitorUpdateSiteFilter;

  // ---- online invoices ----
  // Tdm_BASEONLINESZAMLA.IsAllInvoiceDoneOrManulSend.
  std::function<bool()> AllInvoicesDoneOrManualSend;

  // ---- firm change ----
  // Starts the background exchange-rate download owned by AOwner.
  std::function<void(QObject *AOwner)> StartExchangeRateDownload;

  // ---- version history ----
  // The version-history window's one-shot start-up request.
  std::function<void()> SetVersionHistoryStartup;
};

// The process's hooks.
TMainWindowHooks &MainWindowHooks();

// The standard end of the program: every event loop is left with the normal exit code
// (queued, so a request made before the loop runs still ends it).
void EndEventLoops();
