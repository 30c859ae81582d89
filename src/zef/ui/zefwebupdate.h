#pragma once

// Finds, fetches and installs a program update package. A package is described by a
// control file in INI format ("update.ini"): the package version and the files with their
// address, description and what to do with them. The control file comes from an update
// server (through TzefInet) or from a local folder; after a download a local control file
// describes the package on disk, so it can be installed later without the network.
//
// Installing: this system is installed from packages, so a file marked for execution is
// a package handed to the system's package installer (an argument vector, never a shell
// line), and only after its detached signature (the file name + ".sig", downloaded beside
// it) checks out against the publisher's public key.

#include "zef/common/zefexception.h"
#include "zef/common/zefinet.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zef {

ZEF_DECLARE_EXCEPTION(EzefWebUpdateException, EZEFException)

enum class TzefUpdateType { utHttpUpdate, utFtpUpdate, utFileUpdate };

// One file of a package.
class TzefUpdateFile
{
public:
  QString Url;         // URL, or the local path in a local control file
  QString Description; // empty: the file name of the URL
  QString Version;     // carried along, not compared
  int32_t Size = 0;    // bytes; 0: unknown (the downloader asks the server)
  QString TargetDir;   // empty: the download folder
  bool Execute = false;
  bool Restart = false;

  // What the user is shown: the description, or the last segment of the address.
  QString DisplayName() const;
};

class TzefUpdateFileList
{
public:
  TzefUpdateFile &Add();
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  TzefUpdateFile &Items(int AIndex) { return *FItems.at(size_t(AIndex)); }
  const TzefUpdateFile &Items(int AIndex) const { return *FItems.at(size_t(AIndex)); }
  bool Restart() const;       // any file asks for a restart
  int64_t TotalNewSize() const; // the sum of the sizes

private:
  std::vector<std::unique_ptr<TzefUpdateFile>> FItems;
};

// Why the last ExecutePackage stopped.
enum class TzefUpdateFailure { ufNone, ufSignature, ufNoInstaller, ufNotStarted, ufExitCode };

class TzefWEBUpdate : public QObject
{
  Q_OBJECT
public:
  explicit TzefWEBUpdate(QObject *AOwner = nullptr);
  ~TzefWEBUpdate() override;

  // ---- settings ----
  QString ControlFileUrl;
  TzefUpdateType UpdateType = TzefUpdateType::utHttpUpdate;
  QString UserName;
  QString Password;
  QString DownloadDir;
  bool VersionedDownload = false;
  QString Signature; // the control file's "Signature" must equal it; empty: any
  TzefInetDonwloadEvent OnDownload;
  // Extra certificate authorities the downloader trusts (PEM); empty: the system's only.
  QString CaInfoFile;
  // The publisher's public key (PEM) that package signatures are checked against.
  QString PublicKeyFile;
  // The package installer: program and leading arguments; the package's full path is
  // appended as the last argument.
  QStringList InstallerCommand;
  // Starts the installer and waits for its end: true when it started, AExitCode its exit
  // code. Default: TzefExec::ExecuteProcess.
  std::function<bool(uint32_t &AExitCode, const QString &AProgram, const QStringList &AArguments,
                     const QString &AWorkingDir)>
      RunInstaller;

  // ---- state ----
  QString PackageVersion() const { return FPackageVersion; }
  TzefUpdateFileList &UpdateFiles() { return FUpdateFiles; }
  const TzefUpdateFileList &UpdateFiles() const { return FUpdateFiles; }
  QString ControlFileName() const { return FControlFileName; }
  bool Restart() const { return FUpdateFiles.Restart(); }
  // After a failed ExecutePackage: why, which file (its local path) and a Hungarian text.
  TzefUpdateFailure LastFailure() const { return FLastFailure; }
  QString FailedFile() const { return FFailedFile; }
  QString LastFailureText() const { return FLastFailureText; }

  // ---- operations ----
  // Reads the control file; true when it lists a file and its package version is newer
  // than ACurrentPackageVersion. Every error comes as EzefWebUpdateException
  // "Hiba a frissítés keresése során (GetControlFile)!\r\n\n" + the cause.
  bool CheckNewPackage(const QString &ACurrentPackageVersion);
  // Reads ControlFileUrl (downloaded to a temporary file unless a local update); true when
  // it lists at least one file.
  bool GetControlFile();
  // Reads a control file into PackageVersion and UpdateFiles; the file count (0 for a
  // missing file).
  int ReadControlFile(const QString &AFileName);
  // Where a file of the package is stored locally. Raises EzefWebUpdateException for a
  // name or target folder that would leave the download folder.
  QString LocalFileName(const TzefUpdateFile &AFile) const;
  // Downloads every file (and the signature of each file to run) in one downloader run.
  bool DownloadPackage();
  // Installs the files marked for execution, in order; stops at the first that fails
  // (signature, start or exit code). ADestDir is where the package is to go; the system's
  // package installer places the files itself, so it is not handed on.
  bool ExecutePackage(int &AExitCode, const QString &ADestDir);
  // Writes a control file that describes the downloaded package (local paths, sizes on
  // disk); installable later as a local update.
  void SaveLocalControlFile(const QString &AFileName);

  // The control file's section and key names.
  static constexpr const char *kSectionApplication = "Application";

private:
  QString FPackageVersion;
  TzefUpdateFileList FUpdateFiles;
  QString FControlFileName;
  TzefUpdateFailure FLastFailure = TzefUpdateFailure::ufNone;
  QString FFailedFile;
  QString FLastFailureText;

  int ReadNamedControlFile(const QString &AFileName);
  QString ExecutablePath(const TzefUpdateFile &AFile) const;
  void CheckRemoteUrl(const QString &AUrl) const;
  void Fail(TzefUpdateFailure AFailure, const QString &AFile, const QString &AText);
};

} // namespace zef
