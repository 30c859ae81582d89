/*
 * Loads the service settings on first use and keeps one shared copy that can be replaced.
 */
#include "registerservicesettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <optional>

TRegisterServiceSettings::TRegisterServiceSettings(const QString &AIniFile)
{
  // Without the file the member initialisers stand, as if each key were missing.
  if (!QFileInfo::exists(AIniFile))
    return;
  QSettings ini(AIniFile, QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("SERVICES"));
  MNBArfolyamUrl = ini.value(QStringLiteral("MNBArfolyamUrl"), MNBArfolyamUrl).toString();
  CheckVatUrl = ini.value(QStringLiteral("CheckVatUrl"), CheckVatUrl).toString();
  TimeoutSeconds = ini.value(QStringLiteral("TimeoutSeconds"), TimeoutSeconds).toInt();
  CegtarUrl = ini.value(QStringLiteral("CegtarUrl"), CegtarUrl).toString();
  CegtarJogiUrl = ini.value(QStringLiteral("CegtarJogiUrl"), CegtarJogiUrl).toString();
  // Text that is not a number reads as 0, so "abc", 0 and -5 all end as 60.
  if (TimeoutSeconds <= 0)
    TimeoutSeconds = 60;
}

namespace {
std::optional<TRegisterServiceSettings> &slot()
{
  static std::optional<TRegisterServiceSettings> s;
  return s;
}
} // namespace

TRegisterServiceSettings &TRegisterServiceSettings::Instance()
{
  auto &s = slot();
  if (!s) {
    // The program folder is known only once an application object exists; before that the current
    // folder is used.
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    s.emplace(QDir(dir).filePath(QStringLiteral("orvena.ini")));
  }
  return *s;
}

void TRegisterServiceSettings::SetInstance(const TRegisterServiceSettings &ASettings)
{
  // When this runs before the first Instance call, the ini file is not read.
  slot() = ASettings;
}
