/*
 * Fills the issue-tracker settings from an INI section, using the struct's own defaults as
 * fallbacks, and holds the one process-wide settings object.
 */
#include "crashreportsettings.h"

#include "zef/common/passwordscrambler.h"

#include <QFileInfo>
#include <QSettings>

TCrashReportTrackerSettings TCrashReportTrackerSettings::Load(const QString &AIniFile)
{
  TCrashReportTrackerSettings s;
  if (!QFileInfo::exists(AIniFile))
    return s;
  QSettings ini(AIniFile, QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("CRASHREPORT"));
  s.Server = ini.value(QStringLiteral("TrackerServer"), s.Server).toString();
  s.Port = ini.value(QStringLiteral("TrackerPort"), s.Port).toInt();
  s.User = ini.value(QStringLiteral("TrackerUser"), s.User).toString();
  const QString scrambled = ini.value(QStringLiteral("TrackerPassword")).toString();
  // An absent or empty password skips the unscrambling and stays empty.
  if (!scrambled.isEmpty())
    s.Password = zef::UnscrambleFromHex(scrambled);
  s.Assignee = ini.value(QStringLiteral("TrackerAssignee"), s.Assignee).toString();
  return s;
}

TCrashReportSettings &TCrashReportSettings::Instance()
{
  // Built on the first call; C++11 makes that initialisation thread-safe.
  static TCrashReportSettings settings;
  return settings;
}
