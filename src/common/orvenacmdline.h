#pragma once

// The program's start-up switches, read once and kept as process-wide values.

#include <QString>
#include <QStringList>

// Which online-invoice service a "/NAVSERVER" switch asked for.
enum class TNavServerChoice { Unchanged, Live, Test };

class TOrvenaCMDLine
{
public:
  TOrvenaCMDLine() = delete;

  static QString DBConfigFile;
  static int BackupMode; // 0 none, 1 backup, 2 restore
  static bool UpdateRequested;
  static bool ClearUpdates;
  static bool ClearAdmin;
  static bool RemoteSupport;
  static TNavServerChoice NavServer;

  static void DefaultParams();
  // The running program's arguments.
  static void ParseCommandLine();
  // The given arguments (without the program's own name).
  static void ParseCommandLine(const QStringList &AArguments);
};
