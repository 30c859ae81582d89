#pragma once

// What the commands of the main window's action list need of the main window itself.
// Tfrm_MAIN implements it; the action list runs its commands against it, so the commands
// can be tested with a small stand-in instead of the whole window.

#include <QString>
#include <QStringList>

class QWidget;

namespace zef {
class TzefuiMultiHostPropertites;
}

// The start pages opened after a login or a firm choice.
struct TMainStartPages
{
  bool Welcome = false;        // a_HLP_Website, when ShowWelcomeScreen is on
  bool Dashboard = false;      // a_HLP_DASHBOARD, when ShowDashBoard is on
  bool ReportBrowser = false;  // a_SYS_REPORTBROWSER, when ShowReportBrowser is on
  bool VersionHistory = false; // a_HLP_VERSIONHISTORY unless switched off for this version
};

class IMainWindowCommands
{
public:
  virtual ~IMainWindowCommands() = default;

  // The tab host of the module windows (ExecuteModuleByName, the opened modules, zoom).
  virtual zef::TzefuiMultiHostPropertites &Host() = 0;

  // The firm change with everything that follows it; true when a firm was chosen.
  virtual bool FirmChange() = 0;
  // CURRENT_CEG_ID, CURRENT_TELEPHELY_ID, CURRENT_YEAR, CURRENTANDPREV_YEAR and
  // CURRENT_BIZ_YEAR from the firm configuration.
  virtual void SetFirmCommonParams() = 0;
  virtual void LoadInvoiceYears() = 0;
  virtual void LoadBusinessYears() = 0;
  virtual void SetUserSessionValues() = 0;
  // The window settings of the application configuration (dock options, tabs, required
  // colour, header, side bar and quick menu visibility).
  virtual void ApplyWindowSettings() = 0;
  // Repaints the favourites and the active menu tree (after the bold-text setting changed).
  virtual void RefreshMenuTrees() = 0;

  // The login sequence (AStart false after a restore: no start pages) and the re-login.
  virtual void LoginSequence(bool AStart) = 0;
  virtual void ReLogin() = 0;
  // Writes the login (true) or logout (false) row of the login log.
  virtual void WriteLoginLog(bool ALogin) = 0;
  // Opens the chosen start pages with the tab alignment held, then makes the first tab active.
  virtual void OpenStartPages(const TMainStartPages &APages) = 0;
  // When a window of this class already sits on a tab, activates it and returns true.
  virtual bool ActivateSingleInstance(const QString &AClassName) = 0;

  // The active module window is closed (Ctrl+F4); the main window is closed (exit).
  virtual void CloseActiveModule() = 0;
  virtual void CloseMainWindow() = 0;
  // Class names of the main window and every open module window (window-settings reset).
  virtual QStringList OpenWindowClassNames() const = 0;
  // The panel at whose bottom the SQL monitor is shown.
  virtual QWidget *ContentPanel() = 0;
  // The document store's prepared flag is cleared after a restore (when a manager exists).
  virtual void ResetDocumentStore() = 0;
};
