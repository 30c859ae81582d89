#pragma once

// Installation-wide defaults that used to be built into the program: the database
// administrator password new profiles receive, and the update server account. They are
// read from "orvena.ini" in the program folder (section "INSTALL"); a missing key keeps
// the default.

#include <QString>

class TInstallationSettings
{
public:
  static constexpr const char *kDefaultDBAdminPassword = "tollbrink";
  static constexpr const char *kDefaultUpdateUser = "box";
  static constexpr const char *kDefaultUpdatePassword = "Olvar3pe";
  static constexpr const char *kDefaultUpdateServer = "http://update.orvena.hu/downloads/Box";

  TInstallationSettings() = default;
  // Reads AIniFile when it exists.
  explicit TInstallationSettings(const QString &AIniFile);

  QString DBAdminPassword = QString::fromLatin1(kDefaultDBAdminPassword);
  QString UpdateUser = QString::fromLatin1(kDefaultUpdateUser);
  QString UpdatePassword = QString::fromLatin1(kDefaultUpdatePassword);
  QString UpdateServer = QString::fromLatin1(kDefaultUpdateServer);

  // The process-wide settings; read from the program folder's "orvena.ini" on first use.
  static TInstallationSettings &Instance();
  static void SetInstance(const TInstallationSettings &ASettings);
};
