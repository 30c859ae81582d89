/*
 * Builds the application's folders, holds the user's settings and moves them to and from an XML
 * file. A constructor runs Init, which derives the paths from the given locations, creates
 * folders, fills in defaults through SetStoredDefaults and announces the module parameter folder.
 * Load then lays the stored file over those defaults, and Save writes it back unless Load has
 * switched saving off. The field registrations near the top decide which members take part in that
 * file. Instance ties creation and loading together for the whole process, so the static callbacks
 * have to be set before its first call to take part in them.
 */
#include "appconfig.h"

#include "zef/ui/zefuiproperties.h"

#include "configstore.h"
#include "zefversioninfo.h"

#include "zef/common/dialogs.h"
#include "zef/common/serializerattr.h"
#include "zef/common/serializerxml.h"
#include "zef/common/sysutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

using zef::TMemberVisibility;

// The names stand in the same order as the enumerators in the header; a new value belongs in both
// places.
ZEF_DEFINE_ENUM(TfrxZoomMode, "frxClass", "zmDefault", "zmWholePage", "zmPageWidth", "zmManyPages")
ZEF_DEFINE_ENUM(TMenuBoldText, "common.appconfig", "None", "GroupOnly", "ItemOnly", "Always")
ZEF_DEFINE_ENUM(TMenuPartsShow, "common.appconfig", "SidebarMenu", "QuickMenu", "Both")
ZEF_DEFINE_ENUM(TDbAfterConnectReindex, "common.appconfig", "riNone", "riAlways", "riOncePerDay", "riOncePerWeek",
                "riOncePerMonth")

ZEF_RTTI_DEFINE_CLASS(TWindowConfig, "common.appconfig")
{
  // A new window option needs a line here and one in TWindowConfig::Assign, otherwise it is left
  // out of the registration or of copies.
  constexpr auto p = TMemberVisibility::mvPublished;
  b.Field("ModuleDockOptions", &Self::ModuleDockOptions, p);
  b.Field("FormOptions", &Self::FormOptions, p);
  b.Field("ConfirmCancel", &Self::ConfirmCancel, p);
  b.Field("ConfirmPost", &Self::ConfirmPost, p);
  b.Field("RequiredColor", &Self::RequiredColor, p);
  b.Field("ShowWelcomeScreen", &Self::ShowWelcomeScreen, p);
  b.Field("SaveWindowParams", &Self::SaveWindowParams, p);
  b.Field("MultiLinePages", &Self::MultiLinePages, p);
  b.Field("MoveablePages", &Self::MoveablePages, p);
  b.Field("ShowDashBoard", &Self::ShowDashBoard, p);
  b.Field("ShowReportBrowser", &Self::ShowReportBrowser, p);
  b.Field("ZoomOnFullScreen", &Self::ZoomOnFullScreen, p);
  b.Field("MenuBoldText", &Self::MenuBoldText, p);
  b.Field("ReportExcelExportAutoOpen", &Self::ReportExcelExportAutoOpen, p);
  b.Field("WindowHeaderHide", &Self::WindowHeaderHide, p);
  b.Field("MenuPartsShow", &Self::MenuPartsShow, p);
}

ZEF_RTTI_DEFINE_CLASS(TAppconfig, "common.appconfig")
{
  // Fields registered with p are the stored settings. The run-time ones further down carry
  // NonSerialized instead, and a few derived paths, such as ReportConfig and the default folders,
  // are not registered at all.
  constexpr auto p = TMemberVisibility::mvPublished;
  b.Field("AutoCheckOnStart", &Self::AutoCheckOnStart, p);
  b.Field("AutoSelectProduct", &Self::AutoSelectProduct, p);
  b.Field("WindowConfig", &Self::WindowConfig, p);
  b.Field("InvoicePrinterConfig", &Self::InvoicePrinterConfig, p);
  b.Field("DeliveryPrinterConfig", &Self::DeliveryPrinterConfig, p);
  b.Field("DownloadDir", &Self::DownloadDir, p);
  b.Field("BackupQuestionOnExit", &Self::BackupQuestionOnExit, p);
  b.Field("LastANYKExportDir", &Self::LastANYKExportDir, p);
  b.Field("LastUsedFirmID", &Self::LastUsedFirmID, p);
  b.Field("LastUsedTelephelyID", &Self::LastUsedTelephelyID, p);
  b.Field("LastUsedTHKozpont", &Self::LastUsedTHKozpont, p);
  b.Field("DBBackupDir", &Self::DBBackupDir, p);
  b.Field("DocArchivePath", &Self::DocArchivePath, p);
  b.Field("AppArchivePath", &Self::AppArchivePath, p);
  b.Field("VerChangePDFPath", &Self::VerChangePDFPath, p);
  b.Field("PettyCashPrinterConfig", &Self::PettyCashPrinterConfig, p);
  b.Field("DefaultReportPageZoom", &Self::DefaultReportPageZoom, p);
  b.Field("DateInCurrencyWindow", &Self::DateInCurrencyWindow, p);
  b.Field("RemoteRefresh", &Self::RemoteRefresh, p);
  b.Field("RemoteRefreshTime", &Self::RemoteRefreshTime, p);
  b.Field("FastReportConfig", &Self::FastReportConfig, p);
  b.Field("DbAfterConnectReindex", &Self::DbAfterConnectReindex, p);
  b.Field("PrinterCheckOnStart", &Self::PrinterCheckOnStart, p);
  // Run-time values are never stored.
  for (auto [name, member] : std::initializer_list<std::pair<const char *, QString TAppconfig::*>>{
           {"AppDir", &Self::AppDir}, {"AppExeDir", &Self::AppExeDir}, {"ProfileName", &Self::ProfileName},
           {"AppDataDir", &Self::AppDataDir}, {"UserAppDataDir", &Self::UserAppDataDir},
           {"ConfigParameterFileName", &Self::ConfigParameterFileName},
           {"ModuleParameterDir", &Self::ModuleParameterDir}, {"ReportsDir", &Self::ReportsDir},
           {"AppFullVersion", &Self::AppFullVersion}, {"AppVersion", &Self::AppVersion},
           {"CurrentUserName", &Self::CurrentUserName}})
    b.Field(QString::fromLatin1(name), member).Attr<zef::NonSerialized>();
  // These stand apart from the loop because its member pointers are typed for QString members.
  b.Field("CurrentUserID", &Self::CurrentUserID).Attr<zef::NonSerialized>();
  b.Field("CurrentAppYear", &Self::CurrentAppYear).Attr<zef::NonSerialized>();
  b.Field("FullScreen", &Self::FullScreen).Attr<zef::NonSerialized>();
}

// Only the colour is set here; the other options start from the initialisers in the class.
TWindowConfig::TWindowConfig() : RequiredColor(TAppconfig::DefaultRequiredColor())
{
}

void TWindowConfig::Assign(const TWindowConfig &AWindowConfig)
{
  // Copies value by value into the existing object, so pointers and references to this
  // TWindowConfig stay valid.
  ModuleDockOptions = AWindowConfig.ModuleDockOptions;
  FormOptions = AWindowConfig.FormOptions;
  ConfirmCancel = AWindowConfig.ConfirmCancel;
  ConfirmPost = AWindowConfig.ConfirmPost;
  RequiredColor = AWindowConfig.RequiredColor;
  ShowWelcomeScreen = AWindowConfig.ShowWelcomeScreen;
  SaveWindowParams = AWindowConfig.SaveWindowParams;
  MultiLinePages = AWindowConfig.MultiLinePages;
  MoveablePages = AWindowConfig.MoveablePages;
  ShowDashBoard = AWindowConfig.ShowDashBoard;
  ShowReportBrowser = AWindowConfig.ShowReportBrowser;
  ZoomOnFullScreen = AWindowConfig.ZoomOnFullScreen;
  MenuBoldText = AWindowConfig.MenuBoldText;
  ReportExcelExportAutoOpen = AWindowConfig.ReportExcelExportAutoOpen;
  WindowHeaderHide = AWindowConfig.WindowHeaderHide;
  MenuPartsShow = AWindowConfig.MenuPartsShow;
}

namespace {

// Empty text stays empty, since adding a slash would turn a missing path into the file system
// root. "/opt/orvena" becomes "/opt/orvena/", and a path that already ends in a slash is
// unchanged.
QString WithSlash(const QString &APath)
{
  if (APath.isEmpty() || APath.endsWith(u'/'))
    return APath;
  return APath + u'/';
}

} // namespace

TAppconfigLocations TAppconfigLocations::Standard()
{
  TAppconfigLocations l;
  // applicationDirPath needs a QCoreApplication object; before one exists the folder comes from
  // the executable's own path.
  l.AppDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                          : QFileInfo(TzefVersionInfo::ApplicationFilePath()).absolutePath();
  // Both folders are the user's own on Linux: shared data under the data location,
  // settings under the configuration location.
  l.CommonDataRoot = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  l.UserDataRoot = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  l.DocumentsDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return l;
}

TAppconfig::TAppconfig() : TAppconfig(TAppconfigLocations::Standard())
{
}

// The five configuration objects are made first so that none of the pointers is ever null; Init
// then replaces them with fresh ones through SetStoredDefaults.
TAppconfig::TAppconfig(const TAppconfigLocations &ALocations)
    : WindowConfig(std::make_unique<TWindowConfig>()),
      InvoicePrinterConfig(std::make_unique<TUserInvoicePrinterConfig>()),
      DeliveryPrinterConfig(std::make_unique<TUserDeliveryPrinterConfig>()),
      PettyCashPrinterConfig(std::make_unique<TUserPettyCashPrinterConfig>()),
      FastReportConfig(std::make_unique<TFastReportConfig>())
{
  Init(ALocations);
}

// The order matters: AppDir locates the ini file, the ini names the profile, and the profile is
// part of the data folders. Those give the default folders, which SetStoredDefaults copies, so it
// can run only after them.
void TAppconfig::Init(const TAppconfigLocations &ALocations)
{
  FLocations = ALocations;
  AppDir = WithSlash(QDir::cleanPath(ALocations.AppDir));
  AppExeDir = AppDir;

  ProfileName = QStringLiteral("ORVENA");
  const QString ini = AppDir + QStringLiteral("orvena.ini");
  if (QFileInfo::exists(ini)) {
    QSettings s(ini, QSettings::IniFormat);
    // The name becomes a folder: NAME=Teszt leads to "Orvena/Profiles/Teszt/" below both data
    // roots, so each profile has its own settings file.
    ProfileName = s.value(QStringLiteral("PROFILE/NAME"), QStringLiteral("Orvena")).toString();
  }

  const QString profilePart = QStringLiteral("Orvena/Profiles/") + ProfileName + u'/';
  // With an empty root the path stays relative to the working directory.
  AppDataDir = ALocations.CommonDataRoot.isEmpty() ? profilePart : WithSlash(ALocations.CommonDataRoot) + profilePart;
  UserAppDataDir = ALocations.UserDataRoot.isEmpty() ? profilePart : WithSlash(ALocations.UserDataRoot) + profilePart;

  // A stored setting that gets its default here and not in SetStoredDefaults, which is why Load
  // has to keep a copy of it.
  LastANYKExportDir = WithSlash(ALocations.DocumentsDir) + QStringLiteral("ANYKExport");
  configstore::ForceDirectories(LastANYKExportDir);

  // The one place that decides where the report templates and their catalogues are:
  // "reports" beside the program (the build copies it there), or ORVENA_REPORTS_DIR.
  const QString reportsOverride = qEnvironmentVariable("ORVENA_REPORTS_DIR");
  // cleanPath drops a trailing slash and WithSlash puts one back, so file names can be appended
  // directly whichever way the variable was written.
  ReportsDir = WithSlash(QDir::cleanPath(reportsOverride.isEmpty() ? AppDir + QStringLiteral("reports") : reportsOverride));
  ReportConfig = ReportsDir + QStringLiteral("reports.cfg");
  // Stays empty when there is no such file, which tells users of the field that there are no
  // custom reports.
  CustomReportConfig = QFileInfo::exists(ReportsDir + QStringLiteral("customreports.cfg"))
                           ? ReportsDir + QStringLiteral("customreports.cfg")
                           : QString();
  AnykDatFilesDir = AppDir + QStringLiteral("Anyk/");
  TeamViewerQSApp = AppDir + QStringLiteral("TeamViewerQS");
  ConfigParameterFileName = UserAppDataDir + QStringLiteral("orvena.appcfg");

  DownloadDirDefault = AppDataDir + QStringLiteral("Downloads");
  ModuleParameterDir = UserAppDataDir + QStringLiteral("Modules/");
  DocArchivePathDefault = AppDataDir + QStringLiteral("Backups.DOC/");
  AppArchivePathDefault = AppDataDir + QStringLiteral("Backups.APP/");
  DBBackupDirDefault = AppDataDir + QStringLiteral("Backups.DB/");
  for (const QString &dir : {DownloadDirDefault, ModuleParameterDir, DocArchivePathDefault, AppArchivePathDefault,
                             DBBackupDirDefault})
    configstore::ForceDirectories(dir); // a folder that cannot be made stays missing
  configstore::ForceDirectories(UserAppDataDir);

  AppFullVersion = GetAppFileVersion();
  if (AppFullVersion.isEmpty())
    AppFullVersion = QStringLiteral("0.0.0.0");
  AppVersion = VersionOf(AppFullVersion);
  AppIsDebug = IsDebugVersion(AppFullVersion);

  // Needs the default folders set above; called earlier, it would store empty paths in DownloadDir
  // and the archive and backup settings.
  SetStoredDefaults();

  // Every window of the framework keeps its parameter file in this folder.
  zef::ZefuiDefaultParameterDir = ModuleParameterDir;
  // Runs for every TAppconfig made, as does the assignment to the framework's global folder above,
  // so the object created last determines both. The callback is empty until someone sets it.
  if (OnModuleParameterDir())
    OnModuleParameterDir()(ModuleParameterDir);
}

void TAppconfig::SetStoredDefaults()
{
  // The values of the start-up steps; the folders that depend on the profile are set
  // by Init before this runs.
  WindowConfig = std::make_unique<TWindowConfig>();
  // The old objects are destroyed here, so a pointer or reference to a sub-configuration taken
  // before this call must not be used after it. Both Init and the error path of Load come this
  // way.
  InvoicePrinterConfig = std::make_unique<TUserInvoicePrinterConfig>();
  // Of the printer configurations only the invoice one gets a further step after construction.
  InvoicePrinterConfig->SetInvoiceDefaults();
  DeliveryPrinterConfig = std::make_unique<TUserDeliveryPrinterConfig>();
  PettyCashPrinterConfig = std::make_unique<TUserPettyCashPrinterConfig>();
  FastReportConfig = std::make_unique<TFastReportConfig>();
  AutoSelectProduct = true;
  AutoCheckOnStart = true;
  BackupQuestionOnExit = true;
  LastUsedFirmID = -1;
  LastUsedTelephelyID = -1;
  LastUsedTHKozpont = true;
  DownloadDir = DownloadDirDefault;
  DBBackupDir = DBBackupDirDefault;
  DocArchivePath = DocArchivePathDefault;
  AppArchivePath = AppArchivePathDefault;
  VerChangePDFPath.clear();
  DefaultReportPageZoom = TfrxZoomMode::zmWholePage;
  DateInCurrencyWindow = true;
  RemoteRefresh = true;
  RemoteRefreshTime = 30;
  DbAfterConnectReindex = TDbAfterConnectReindex::riAlways;
  PrinterCheckOnStart = true;
}

// A missing file is no error: the defaults from Init simply stay. The file is read straight into
// this object, which is why a failure has to undo whatever was already taken over.
void TAppconfig::Load()
{
  if (QFileInfo::exists(ConfigParameterFileName)) {
    // Taken before reading, because the file may overwrite the member and SetStoredDefaults does
    // not restore it.
    const QString documentsDefault = LastANYKExportDir;
    try {
      zef::XMLDeserializeFromFile(this, ConfigParameterFileName);
    } catch (const std::exception &) {
      // The read may have stopped half-way: start again from the defaults.
      SetStoredDefaults();
      LastANYKExportDir = documentsDefault;
      const QString text = QStringLiteral("Program konfigurációs állománya megsérült! (%1)\r\n"
                                          "A paraméterek alapértékre állnak vissza!\r\n\r\n"
                                          "Folytatja a program használatát?")
                               .arg(QFileInfo(TzefVersionInfo::ApplicationFilePath()).fileName());
      if (ConfirmDamagedFile()(text)) {
        // The time stamp keeps earlier damaged files apart, as in
        // "orvena.appcfg.20240305101500.loaderror". With the old file out of the way, the next
        // Save starts a new one under the usual name.
        const QString aside = ConfigParameterFileName + u'.' +
                              QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")) +
                              QStringLiteral(".loaderror");
        QFile::rename(ConfigParameterFileName, aside);
      } else {
        // Switching saving off keeps the damaged file as it is, since a Save during shutdown would
        // replace it with the defaults. The object only records the wish to end; the caller has to
        // ask TerminateRequested and act on it.
        FSavingAllowed = false;
        FTerminateRequested = true;
      }
    }
  }
  // Reached on every path, with a loaded file, a missing one or restored defaults, so the listener
  // always gets the colour in force.
  if (OnRequiredColor())
    OnRequiredColor()(WindowConfig->RequiredColor);
}

void TAppconfig::Save()
{
  // Returns silently, so callers get no sign that nothing was written.
  if (!FSavingAllowed)
    return;
  // The folder may have been removed since Init made it.
  configstore::ForceDirectories(UserAppDataDir);
  // Owner-only: the file holds the scrambled e-mail and PDF passwords of the exports.
  zef::TzefSerializerXML s;
  s.SetFormated(true);
  // This character set covers the Hungarian letters that paths and other texts may hold.
  s.SetEncoding(QStringLiteral("iso-8859-2"));
  configstore::WriteOwnerOnlyFile(ConfigParameterFileName, s.SerializeToBytes(this));
}

// Folders found at start-up, the current user and year, and the saving flags stay those of the
// target. The sub-configurations are assigned into the existing objects, not swapped, so
// references to them remain valid.
void TAppconfig::Assign(const TAppconfig &AAppConfig)
{
  WindowConfig->Assign(*AAppConfig.WindowConfig);
  InvoicePrinterConfig->Assign(*AAppConfig.InvoicePrinterConfig);
  DeliveryPrinterConfig->Assign(*AAppConfig.DeliveryPrinterConfig);
  PettyCashPrinterConfig->Assign(*AAppConfig.PettyCashPrinterConfig);
  DownloadDir = AAppConfig.DownloadDir;
  DBBackupDir = AAppConfig.DBBackupDir;
  DocArchivePath = AAppConfig.DocArchivePath;
  AppArchivePath = AAppConfig.AppArchivePath;
  VerChangePDFPath = AAppConfig.VerChangePDFPath;
  AutoCheckOnStart = AAppConfig.AutoCheckOnStart;
  AutoSelectProduct = AAppConfig.AutoSelectProduct;
  BackupQuestionOnExit = AAppConfig.BackupQuestionOnExit;
  LastANYKExportDir = AAppConfig.LastANYKExportDir;
  LastUsedFirmID = AAppConfig.LastUsedFirmID;
  LastUsedTelephelyID = AAppConfig.LastUsedTelephelyID;
  LastUsedTHKozpont = AAppConfig.LastUsedTHKozpont;
  DefaultReportPageZoom = AAppConfig.DefaultReportPageZoom;
  DateInCurrencyWindow = AAppConfig.DateInCurrencyWindow;
  RemoteRefresh = AAppConfig.RemoteRefresh;
  RemoteRefreshTime = AAppConfig.RemoteRefreshTime;
  DbAfterConnectReindex = AAppConfig.DbAfterConnectReindex;
  PrinterCheckOnStart = AAppConfig.PrinterCheckOnStart;
}

zef::TDateTime TAppconfig::StartOfCurrentAppYear() const
{
  return zef::EncodeDate(CurrentAppYear, 1, 1);
}

// The last millisecond of the year, so that a closed range up to it includes entries made during
// 31 December. The day and the time of day are added as numbers: for 2024 the result is 2024-12-31
// 23:59:59.999.
zef::TDateTime TAppconfig::EndOfCurrentAppYear() const
{
  return zef::TDateTime(zef::EncodeDate(CurrentAppYear, 12, 31).Value() + zef::EncodeTime(23, 59, 59, 999).Value());
}

QString TAppconfig::VersionOf(const QString &AFullVersion)
{
  const int dot = AFullVersion.lastIndexOf(u'.');
  if (dot < 0)
    return AFullVersion;
  return AFullVersion.left(dot + 1) + u'0';
}

QString TAppconfig::VersionShortOf(const QString &AVersion)
{
  QString v = AVersion;
  while (v.endsWith(QStringLiteral(".0")))
    v.chop(2);
  return v;
}

bool TAppconfig::IsDebugVersion(const QString &AFullVersion)
{
  const QStringList parts = AFullVersion.split(u'.');
  if (parts.size() < 3)
    return false;
  bool ok = false;
  const int third = parts[2].toInt(&ok);
  return ok && third != 0;
}

QString TAppconfig::AppVersionShort() const
{
  return VersionShortOf(AppVersion);
}

// Returns a reference to the stored function, so assigning to the result replaces the question,
// for example with a fixed answer in an unattended run. A replacement must be callable, because
// Load calls it without testing for an empty function.
std::function<bool(const QString &)> &TAppconfig::ConfirmDamagedFile()
{
  static std::function<bool(const QString &)> f = [](const QString &AText) {
    // Only Yes gives true; any other way out of the dialog counts as the wish to stop.
    return zef::ShowDialogForm(AText, zef::TzefDialogKind::dkConfirmation,
                               {zef::TzefDialogButton::dbYes, zef::TzefDialogButton::dbClose}, 0, -1, -1, QString(),
                               zef::TzefDialogButton::dbClose) == zef::mrYes;
  };
  return f;
}

// Empty until assigned. Init calls it once per object, so a listener set later hears nothing about
// objects already made.
std::function<void(const QString &)> &TAppconfig::OnModuleParameterDir()
{
  static std::function<void(const QString &)> f;
  return f;
}

// Empty until assigned. Load calls it at its end; changing RequiredColor by itself does not.
std::function<void(const QString &)> &TAppconfig::OnRequiredColor()
{
  static std::function<void(const QString &)> f;
  return f;
}

// Kept in one place so that the TWindowConfig constructor and other users agree on the same text.
QString TAppconfig::DefaultRequiredColor()
{
  return QStringLiteral("clRed");
}

TAppconfig &TAppconfig::Instance()
{
  // C++ runs this initialiser once, even with several threads, and Load has finished before any
  // caller gets the reference. Callbacks run during this step must not call Instance themselves,
  // as re-entering the initialiser is undefined behaviour. The const applies to the pointer only;
  // the settings stay changeable.
  static const std::unique_ptr<TAppconfig> instance = [] {
    auto c = std::make_unique<TAppconfig>();
    c->Load();
    return c;
  }();
  return *instance;
}
