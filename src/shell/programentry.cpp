#include "programentry.h"

#include <QComboBox> // before frm_main.h, whose inline accessor needs the whole class

#include "frm_main.h"
#include "crashreporter.h"
#include "demodatabase.h"
#include "dm_main.h"
#include "orvenaapplication.h"
#include "shellmodules.h"
#include "signalwatcher.h"

#include "common/appconfig.h"
#include "common/databaseconfiguration.h"
#include "common/noiparams.h"
#include "common/orvenacmdline.h"
#include "common/zefcommonapp.h"
#include "zef/common/dialogs.h"
#include "zef/common/localeformats.h"
#include "zef/common/unhandledexception.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcessEnvironment>
#include <QTranslator>
#include <cstdio>
#include <memory>
#include <unistd.h>

bool TProgramEntry::DisplayAvailable(const QProcessEnvironment &AEnvironment, const QStringList &AArguments)
{
  for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    if (!AEnvironment.value(QString::fromLatin1(name)).trimmed().isEmpty())
      return true;
  for (const QString &arg : AArguments)
    if (arg == QStringLiteral("-platform") || arg == QStringLiteral("--platform") ||
        arg.startsWith(QStringLiteral("-platform=")) || arg.startsWith(QStringLiteral("--platform=")))
      return true;
  return false;
}

QString TProgramEntry::NoDisplayMessage()
{
  return QStringLiteral(
    "Az Orvena grafikus felületen fut, de nem érhető el megjelenítő (sem a DISPLAY, sem a WAYLAND_DISPLAY "
    "változó nincs beállítva).\n"
    "Indítsa grafikus munkamenetből, vagy képernyő nélküli gépen virtuális megjelenítővel: "
    "xvfb-run -a bash scripts/run\n"
    "Orvena needs a graphical display, but none is available (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
    "Start it from a desktop session, or on a machine without a screen under a virtual display: "
    "xvfb-run -a bash scripts/run\n");
}

void TProgramEntry::WriteNOIParams(TNOIParams &AParams)
{
  AParams.SoftwareID = QString::fromLatin1(SoftwareID);
  AParams.SoftwareName = QString::fromUtf8(SoftwareName);
  AParams.SoftwareDevName = zef::common::app::GetAppDeveloperName();
  AParams.SoftwareDevContact = zef::common::app::GetAppEmail();
}

void TProgramEntry::PrepareEmbeddedEngine()
{
  const QFileInfo lockDir(QStringLiteral("/tmp/firebird"));
  if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK") || !lockDir.exists() || lockDir.isWritable())
    return;
  const QString own = QDir::tempPath() + QStringLiteral("/firebird-lock-") + QString::number(getuid());
  if (QDir().mkpath(own))
    qputenv("FIREBIRD_LOCK", own.toUtf8());
}

bool TProgramEntry::InstallQtTranslations(QCoreApplication &AApp)
{
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto translator = std::make_unique<QTranslator>(&AApp);
  if (!translator->load(QStringLiteral("qtbase_hu"), folder))
    return false;
  QCoreApplication::installTranslator(translator.release()); // the application owns it
  return true;
}

void TProgramEntry::EndRun(Tfrm_MAIN *AMain, Tdm_MAIN *AMainModule, TAppconfig &AConfig)
{
  if (AMain)
    AMain->EndSession();
  if (AMainModule) {
    try {
      AMainModule->CloseDatabase();
    } catch (...) {
      // A connection the engine dropped cannot be closed cleanly; the end goes on.
    }
  }
  try {
    AConfig.Save();
  } catch (const zef::Exception &e) {
    std::fputs(("Orvena: a beállítások mentése nem sikerült: " + e.Message() + u'\n').toLocal8Bit().constData(),
               stderr);
  }
}

namespace {

// A word on the screen while the first run makes the demo database (a few seconds).
std::unique_ptr<QLabel> ShowDemoNotice()
{
  auto notice = std::make_unique<QLabel>(
    QStringLiteral("A bemutató adatbázis létrehozása folyamatban, kérem várjon..."));
  notice->setWindowTitle(QStringLiteral("Bemutató adatbázis"));
  notice->setMargin(24);
  notice->show();
  QApplication::processEvents();
  return notice;
}

} // namespace

bool TProgramEntry::LoadProfiles(TDatabaseConfiguration &AProfiles, const TAppconfig &AApp, int &AExitCode)
{
  AExitCode = 0;
  const TDatabaseConfiguration::TStartupResult read = AProfiles.Startup(
    TOrvenaCMDLine::DBConfigFile, AApp.AppDir, AApp.AppDataDir,
    [](const QString &AText) { return zef::AskYesNo(AText, zef::TzefDialogKind::dkConfirmation); });
  switch (read) {
  case TDatabaseConfiguration::TStartupResult::Terminate:
    return false;
  case TDatabaseConfiguration::TStartupResult::RenameFailed:
    zef::ShowMessageOK(QStringLiteral("Eredeti konfigurációs fájl átnevezése sikertelen! Új konfigurációs fájl "
                                      "létrehozása nem lehetséges!"),
                       zef::TzefDialogKind::dkError);
    return false;
  case TDatabaseConfiguration::TStartupResult::Loaded:
    if (AProfiles.Count() > 0)
      return true;
    break;
  case TDatabaseConfiguration::TStartupResult::NewDefault:
    break;
  }

  // A workstation without profiles of its own starts on the demo database.
  std::unique_ptr<QLabel> notice = ShowDemoNotice();
  QString error;
  const TDemoDatabase::TResult demo =
    TDemoDatabase::EnsureDemoProfile(AProfiles, read == TDatabaseConfiguration::TStartupResult::NewDefault,
                                     AApp.AppDataDir, TDemoDatabaseSources::InProgramFolder(AApp.AppDir), error);
  notice.reset();
  if (demo == TDemoDatabase::TResult::Failed)
    zef::ShowMessageOK(QStringLiteral("A bemutató adatbázis létrehozása nem sikerült:\r\n") + error,
                       zef::TzefDialogKind::dkWarning);
  return true;
}

int TProgramEntry::Run(int argc, char **argv)
{
  QStringList arguments;
  for (int i = 1; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  if (!DisplayAvailable(QProcessEnvironment::systemEnvironment(), arguments)) {
    std::fputs(NoDisplayMessage().toLocal8Bit().constData(), stderr);
    return NoDisplayExitCode;
  }
  PrepareEmbeddedEngine();

  TOrvenaApplication app(argc, argv);
  InstallQtTranslations(app);
  // The Hungarian formats and locale. Said here too: the library's start-up function for
  // it is only linked in when something refers to its unit.
  zef::InitializeLocaleFormats();
  // The title captions plain messages from the first one on.
  QApplication::setApplicationDisplayName(zef::common::app::GetAppTitle());
  TCrashReporter::Instance().Install();
  try {
    // What the units set up before the entry proper: the command line, the settings and
    // the connection profiles.
    TOrvenaCMDLine::ParseCommandLine();
    TAppconfig &config = TAppconfig::Instance();
    if (config.TerminateRequested())
      return 0;
    if (TOrvenaCMDLine::NavServer == TNavServerChoice::Live)
      NOIParams().FServer = 1;
    else if (TOrvenaCMDLine::NavServer == TNavServerChoice::Test)
      NOIParams().FServer = 2;
    int exitCode = 0;
    if (!LoadProfiles(TDatabaseConfiguration::Instance(), config, exitCode))
      return exitCode;

    // The entry proper.
    app.HelpFile = config.AppDir + QString::fromLatin1(HelpFileName);
    WriteNOIParams(NOIParams());

    // The calendar and online-invoice data modules join here (between the main and the
    // common module, and before the skins) once their subsystems exist.
    TShellModules modules;
    // The main form; its first show posts the start-up sequence. It goes before the
    // modules it uses.
    const std::unique_ptr<Tfrm_MAIN> mainForm = zef::ZefuiCreateForm<Tfrm_MAIN>();
    // SIGTERM and SIGINT leave every event loop; the end below is the normal one.
    TSignalWatcher endSignals({SIGTERM, SIGINT}, [](int) { QCoreApplication::exit(0); });
    // The database client sets up handlers of its own for these signals when it starts.
    const TConnectionHandlerID reclaim = modules.Main().RegisterConnectionHandler([&endSignals](bool AConnected) {
      if (AConnected)
        endSignals.Reinstall();
    });
    mainForm->show();
    const int loopResult = QApplication::exec();
    EndRun(mainForm.get(), &modules.Main(), config);
    modules.Main().UnRegisterConnectionHandler(reclaim);
    return loopResult;
  } catch (...) {
    zef::HandleUnhandledException(std::current_exception());
    return 1;
  }
}
