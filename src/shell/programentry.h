#pragma once

// The program's entry: what is set and created before the message loop runs (the
// application object, the crash reporter, the help file and title, the online-invoice
// software block, the configuration and its first-run demo profile, the data modules and
// the main window), then the loop itself.

#include <QString>
#include <QStringList>

class QCoreApplication;
class QProcessEnvironment;
class Tdm_MAIN;
class Tfrm_MAIN;
class TAppconfig;
class TDatabaseConfiguration;
class TNOIParams;

class TProgramEntry
{
public:
  TProgramEntry() = delete;

  static constexpr const char *HelpFileName = "Orvena.chm";
  static constexpr const char *SoftwareID = "FYDPDH-VO-14538269";
  static constexpr const char *SoftwareName = "Orvena ügyviteli rendszer";
  // The exit code when no display can be reached.
  static constexpr int NoDisplayExitCode = 3;

  // Whether Qt can open a window: DISPLAY or WAYLAND_DISPLAY is set, or a platform
  // plug-in is chosen (QT_QPA_PLATFORM, the "-platform" argument).
  static bool DisplayAvailable(const QProcessEnvironment &AEnvironment, const QStringList &AArguments);
  // What the program prints instead of starting without a display (Hungarian, then English).
  static QString NoDisplayMessage();

  // The software block of every online-invoice request; the maker's name and contact
  // are the product's own texts.
  static void WriteNOIParams(TNOIParams &AParams);

  // The embedded engine keeps its lock files in /tmp/firebird; where this user may not
  // write there (the Debian package makes it the firebird group's), a folder of the
  // user's own is used. Must run before the client library's first call.
  static void PrepareEmbeddedEngine();

  // Reads the connection profiles as the start-up does and gives a workstation without
  // any the demo database and its profile. False when the program is to end (AExitCode).
  static bool LoadProfiles(TDatabaseConfiguration &AProfiles, const TAppconfig &AApp, int &AExitCode);

  // Qt's own Hungarian texts (standard buttons, line-edit menus, file, print and colour
  // dialogs) from Qt's translations folder; false when the catalogue is not installed.
  static bool InstallQtTranslations(QCoreApplication &AApp);

  // After the event loop, however it ended (the close, the end at the login, SIGTERM or
  // SIGINT): a session the close did not end is ended without questions, the connection
  // is closed (open transactions roll back) and the application settings are saved.
  static void EndRun(Tfrm_MAIN *AMain, Tdm_MAIN *AMainModule, TAppconfig &AConfig);

  // The whole entry; the program's exit code.
  static int Run(int argc, char **argv);
};

inline int RunOrvenaProgram(int argc, char **argv)
{
  return TProgramEntry::Run(argc, argv);
}
