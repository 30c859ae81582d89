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
  // A new installation has no update address until its administrator sets one.
  static constexpr const char *kDefaultUpdateServer = "";
  // Program updates: the publisher's public key that package signatures are checked
  // against, and the package installer (split into arguments, never run through a shell;
  // the package's path is appended).
  static constexpr const char *kDefaultUpdatePublicKeyFile = "/etc/orvena/update-signing-key.pem";
  static constexpr const char *kDefaultUpdateInstaller = "pkexec apt-get install -y";

  TInstallationSettings() = default;
  // Reads AIniFile when it exists.
  explicit TInstallationSettings(const QString &AIniFile);

  QString DBAdminPassword = QString::fromLatin1(kDefaultDBAdminPassword);
  QString UpdateUser = QString::fromLatin1(kDefaultUpdateUser);
  QString UpdatePassword = QString::fromLatin1(kDefaultUpdatePassword);
  QString UpdateServer = QString::fromLatin1(kDefaultUpdateServer);
  QString UpdatePublicKeyFile = QString::fromLatin1(kDefaultUpdatePublicKeyFile);
  QString UpdateInstaller = QString::fromLatin1(kDefaultUpdateInstaller);

  // The process-wide settings; read from the program folder's "orvena.ini" on first use.
  static TInstallationSettings &Instance();
  static void SetInstance(const TInstallationSettings &ASettings);
};
