/*
 * Fills the installation's settings from an INI file and keeps one process-wide copy in an
 * optional slot. The first Instance call builds that copy, unless SetInstance has filled the slot
 * before; from then on the file is not read again.
 */
#include "installationsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <optional>

TInstallationSettings::TInstallationSettings(const QString &AIniFile)
{
  if (!QFileInfo::exists(AIniFile))
    return;
  QSettings ini(AIniFile, QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("INSTALL"));
  // The member's current value is the fallback, so a missing key keeps the default.
  DBAdminPassword = ini.value(QStringLiteral("DBAdminPassword"), DBAdminPassword).toString();
  UpdateUser = ini.value(QStringLiteral("UpdateUser"), UpdateUser).toString();
  UpdatePassword = ini.value(QStringLiteral("UpdatePassword"), UpdatePassword).toString();
  UpdateServer = ini.value(QStringLiteral("UpdateServer"), UpdateServer).toString();
  UpdatePublicKeyFile = ini.value(QStringLiteral("UpdatePublicKeyFile"), UpdatePublicKeyFile).toString();
  UpdateInstaller = ini.value(QStringLiteral("UpdateInstaller"), UpdateInstaller).toString();
}

namespace {
std::optional<TInstallationSettings> &Slot()
{
  static std::optional<TInstallationSettings> s;
  return s;
}
} // namespace

TInstallationSettings &TInstallationSettings::Instance()
{
  auto &s = Slot();
  if (!s) {
    // applicationDirPath needs an application object; without one the current folder is used.
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    s.emplace(QDir(dir).filePath(QStringLiteral("orvena.ini")));
  }
  return *s;
}

void TInstallationSettings::SetInstance(const TInstallationSettings &ASettings)
{
  Slot() = ASettings;
}
