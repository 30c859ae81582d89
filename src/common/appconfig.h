#pragma once

// The per-user application configuration: the folders the program works with (fixed at
// creation, not stored) and the user's stored settings ("orvena.appcfg").

#include "fastreportconfig.h"
#include "printerconfig.h"

#include "zef/common/datetime.h"
#include "zef/ui/zefui_frm_basemultihost.h"
#include "zef/ui/zefuiproperties.h"

#include <QString>
#include <functional>
#include <memory>

// Window and report options that the options pages and the base windows share.
using TzefModuleDockOption = zef::TzefModuleDockOption;
using TzefuiOption = zef::TzefuiOption; // the window framework's own options
using TzefuiOptions = zef::TzefuiOptions;
enum class TfrxZoomMode : int { zmDefault, zmWholePage, zmPageWidth, zmManyPages };
enum class TMenuBoldText : int { None, GroupOnly, ItemOnly, Always };
enum class TMenuPartsShow : int { SidebarMenu, QuickMenu, Both };
enum class TDbAfterConnectReindex : int { riNone, riAlways, riOncePerDay, riOncePerWeek, riOncePerMonth };
ZEF_DECLARE_ENUM(TfrxZoomMode)
ZEF_DECLARE_ENUM(TMenuBoldText)
ZEF_DECLARE_ENUM(TMenuPartsShow)
ZEF_DECLARE_ENUM(TDbAfterConnectReindex)

class TWindowConfig : public zef::TObject
{
  ZEF_RTTI_CLASS(TWindowConfig, zef::TObject)
public:
  using TMenuBoldText = ::TMenuBoldText;
  using TMenuPartsShow = ::TMenuPartsShow;

  TWindowConfig();
  void Assign(const TWindowConfig &AWindowConfig);

  TzefModuleDockOption ModuleDockOptions = TzefModuleDockOption::mdoOneForType;
  TzefuiOptions FormOptions{TzefuiOption::doESCToClose, TzefuiOption::doEnterToNextControl,
                            TzefuiOption::doQuestionOnClose};
  bool ConfirmCancel = true;
  bool ConfirmPost = true;
  QString RequiredColor;
  bool ShowWelcomeScreen = false;
  bool SaveWindowParams = true;
  bool MultiLinePages = false;
  bool MoveablePages = true;
  bool ShowDashBoard = true;
  bool ShowReportBrowser = false;
  int16_t ZoomOnFullScreen = 0;
  TMenuBoldText MenuBoldText = TMenuBoldText::GroupOnly;
  bool ReportExcelExportAutoOpen = false;
  bool WindowHeaderHide = false;
  TMenuPartsShow MenuPartsShow = TMenuPartsShow::SidebarMenu;

  bool SidebarMenu_Visible() const { return MenuPartsShow != TMenuPartsShow::QuickMenu; }
  bool QuickMenu_Visible() const { return MenuPartsShow != TMenuPartsShow::SidebarMenu; }
};

// Where the configuration finds its folders. The default takes the executable's folder
// and the user's standard locations; tests give their own.
struct TAppconfigLocations
{
  QString AppDir;         // program folder
  QString CommonDataRoot; // holds "Orvena/Profiles/<profile>/" for common data
  QString UserDataRoot;   // holds "Orvena/Profiles/<profile>/" for user data
  QString DocumentsDir;   // the user's documents folder
  static TAppconfigLocations Standard();
};

class TAppconfig : public zef::TObject
{
  ZEF_RTTI_CLASS(TAppconfig, zef::TObject)
public:
  using TDbAfterConnectReindex = ::TDbAfterConnectReindex;

  TAppconfig(); // the standard locations
  explicit TAppconfig(const TAppconfigLocations &ALocations);

  // Reads the settings file when it exists. A damaged file asks (ConfirmDamagedFile):
  // No/Close switches saving off and sets TerminateRequested; Yes moves the file aside
  // and goes on with the defaults.
  void Load();
  // Writes the settings file when saving is allowed.
  void Save();
  void Assign(const TAppconfig &AAppConfig);

  // Stored settings.
  bool AutoCheckOnStart = true;
  // Warn at start-up when the system has no default printer (off for unattended runs).
  bool PrinterCheckOnStart = true;
  bool AutoSelectProduct = true;
  std::unique_ptr<TWindowConfig> WindowConfig;
  std::unique_ptr<TUserInvoicePrinterConfig> InvoicePrinterConfig;
  std::unique_ptr<TUserDeliveryPrinterConfig> DeliveryPrinterConfig;
  QString DownloadDir;
  bool BackupQuestionOnExit = true;
  QString LastANYKExportDir;
  int LastUsedFirmID = -1;
  int LastUsedTelephelyID = -1;
  bool LastUsedTHKozpont = true;
  QString DBBackupDir;
  QString DocArchivePath;
  QString AppArchivePath;
  QString VerChangePDFPath;
  std::unique_ptr<TUserPettyCashPrinterConfig> PettyCashPrinterConfig;
  TfrxZoomMode DefaultReportPageZoom = TfrxZoomMode::zmWholePage;
  bool DateInCurrencyWindow = true;
  bool RemoteRefresh = true;
  uint32_t RemoteRefreshTime = 30;
  std::unique_ptr<TFastReportConfig> FastReportConfig;
  TDbAfterConnectReindex DbAfterConnectReindex = TDbAfterConnectReindex::riAlways;

  // Run-time values.
  QString AppDir;
  QString AppExeDir;
  QString ProfileName;
  QString AppDataDir;
  QString UserAppDataDir;
  QString ConfigParameterFileName;
  QString ModuleParameterDir;
  QString ReportsDir;
  QString ReportConfig;
  QString CustomReportConfig;
  QString AnykDatFilesDir;
  QString TeamViewerQSApp;
  QString DownloadDirDefault;
  QString DBBackupDirDefault;
  QString DocArchivePathDefault;
  QString AppArchivePathDefault;
  QString AppFullVersion;
  QString AppVersion;
  bool AppIsDebug = false;
  int CurrentUserID = 0;
  QString CurrentUserName;
  int CurrentAppYear = 0;
  bool FullScreen = false;

  zef::TDateTime StartOfCurrentAppYear() const;
  zef::TDateTime EndOfCurrentAppYear() const;
  QString AppVersionShort() const;
  bool SavingAllowed() const { return FSavingAllowed; }
  // The user chose to end the program over a damaged settings file.
  bool TerminateRequested() const { return FTerminateRequested; }

  // The version texts of a full version ("2.1.5.3").
  static QString VersionOf(const QString &AFullVersion);
  static QString VersionShortOf(const QString &AVersion);
  static bool IsDebugVersion(const QString &AFullVersion);

  // The question over a damaged file: true to go on with defaults. By default the
  // confirmation dialog with Yes and Close (Close the default).
  static std::function<bool(const QString &AText)> &ConfirmDamagedFile();
  // Told the per-window parameter folder at creation and the required-field colour after
  // loading; the window framework connects to them.
  static std::function<void(const QString &ADir)> &OnModuleParameterDir();
  static std::function<void(const QString &AColor)> &OnRequiredColor();
  // The required-field colour of the framework as colour text.
  static QString DefaultRequiredColor();

  // The process-wide instance, created and loaded on first use.
  static TAppconfig &Instance();

  // The folders this configuration was made with (a working copy is made with the same).
  const TAppconfigLocations &Locations() const { return FLocations; }

private:
  void SetStoredDefaults();
  void Init(const TAppconfigLocations &ALocations);

  bool FSavingAllowed = true;
  bool FTerminateRequested = false;
  TAppconfigLocations FLocations;
};

