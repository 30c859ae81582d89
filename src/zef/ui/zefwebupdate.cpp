/*
 * Finds, fetches and installs an update described by an INI control file. GetControlFile fills the
 * package version and the file list, and the downloading, installing and saving methods work on
 * those, so it has to run first. In the utFileUpdate type the control file and the packages are
 * read where they lie; otherwise they are downloaded. LocalFileName alone decides where a
 * downloaded file is stored, which keeps download, installation and the saved control file in
 * agreement. Bad control data raises an exception, while a failed installation returns false and
 * leaves its reason in the last-failure fields.
 */
#include "zefwebupdate.h"

#include "zefpackagesignature.h"

#include "zef/common/storage.h"
#include "zef/common/sysutils.h"
#include "zef/common/systemhelpers.h"
#include "zef/common/zefexec.h"
#include "zef/common/zefurl.h"
#include "zef/common/zefversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace zef {

namespace {

QString S(const char *AText) { return QString::fromLatin1(AText); }

// The last segment of an address, without user information, query or fragment.
QString lastSegment(const QString &AUrl, bool ALocal)
{
  if (ALocal)
    return QFileInfo(AUrl).fileName();
  QString url = TzefUrl::RemoveUserNameAndPassword(AUrl);
  // The query and fragment go before the name is taken, because they may contain slashes
  // themselves: "pkg/a.bin?from=x/y" gives "a.bin", not "y".
  const qsizetype cut = url.indexOf(QRegularExpression(QStringLiteral("[?#]")));
  if (cut >= 0)
    url.truncate(cut);
  return TzefUrl::ExtractFileName(url);
}

// A file name that stays in its folder: no path parts, no control characters.
bool isPlainFileName(const QString &AName)
{
  if (AName.isEmpty() || AName == u"." || AName == u"..")
    return false;
  // Both kinds of slash are refused on every platform. LocalFileName also uses this test for the
  // package version, which becomes a folder name.
  for (const QChar c : AName)
    if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
      return false;
  return true;
}

// A relative folder below the download folder ("..", absolute paths refused).
bool isContainedFolder(const QString &AFolder)
{
  // The backslash and colon tests catch Windows forms such as "C:x" on systems where Qt does not
  // regard them as absolute.
  if (QDir::isAbsolutePath(AFolder) || AFolder.startsWith(u'\\') || AFolder.contains(u':'))
    return false;
  // Backslashes are turned first, so that "a\..\b" is split like "a/../b". Only a whole part equal
  // to ".." is refused; "a..b" passes.
  const QStringList parts = QString(AFolder).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
  for (const QString &p : parts)
    if (p == u"..")
      return false;
  return true;
}

} // namespace

// ---- files ----------------------------------------------------------------------------------

QString TzefUpdateFile::DisplayName() const
{
  if (!Description.isEmpty())
    return Description;
  // User name and password are removed, since this text is meant for display.
  return TzefUrl::ExtractFileName(TzefUrl::RemoveUserNameAndPassword(Url));
}

TzefUpdateFile &TzefUpdateFileList::Add()
{
  // Each entry has its own allocation, so a reference returned here stays valid while further
  // entries are added.
  FItems.push_back(std::make_unique<TzefUpdateFile>());
  return *FItems.back();
}

bool TzefUpdateFileList::Restart() const
{
  for (const auto &f : FItems)
    if (f->Restart)
      return true;
  return false;
}

int64_t TzefUpdateFileList::TotalNewSize() const
{
  int64_t total = 0;
  for (const auto &f : FItems)
    total += f->Size;
  return total;
}

// ---- component ------------------------------------------------------------------------------

TzefWEBUpdate::TzefWEBUpdate(QObject *AOwner) : QObject(AOwner)
{
  // The default way to start an installer; it can be replaced by another function, which must set
  // the exit code and return whether the program started.
  RunInstaller = [](uint32_t &AExitCode, const QString &AProgram, const QStringList &AArguments,
                    const QString &AWorkingDir) {
    return TzefExec::ExecuteProcess(AExitCode, AProgram, AArguments, AWorkingDir, true);
  };
}

TzefWEBUpdate::~TzefWEBUpdate() = default;

bool TzefWEBUpdate::CheckNewPackage(const QString &ACurrentPackageVersion)
{
  try {
    // The order matters: the comparison uses the version that GetControlFile has just read. An
    // empty file list means no new package, whatever the version says.
    return GetControlFile() && FUpdateFiles.Count() > 0 &&
           CompareVersions(FPackageVersion, ACurrentPackageVersion) == 1;
  } catch (const Exception &e) {
    ZEF_RAISE(EzefWebUpdateException,
              QStringLiteral("Hiba a frissítés keresése során (GetControlFile)!\r\n\n%1").arg(e.Message()));
  } catch (const std::exception &e) {
    ZEF_RAISE(EzefWebUpdateException, QStringLiteral("Hiba a frissítés keresése során (GetControlFile)!\r\n\n%1")
                                          .arg(QString::fromLocal8Bit(e.what())));
  }
}

bool TzefWEBUpdate::GetControlFile()
{
  // Emptied first, so a failed attempt does not leave the files of an earlier one behind.
  FUpdateFiles.Clear();
  if (ControlFileUrl.isEmpty())
    return false;
  if (UpdateType == TzefUpdateType::utFileUpdate) {
    return ReadNamedControlFile(ControlFileUrl) > 0;
  }

  CheckRemoteUrl(ControlFileUrl);
  const QString temp = CreateTempFileName(QStringLiteral("~"));
  // Removes the temporary file on every way out, including an exception while it is read. It is
  // declared before the TzefInet object and so is destroyed after it.
  struct Remove
  {
    const QString &name;
    ~Remove()
    {
      if (QFileInfo::exists(name))
        QFile::remove(name);
    }
  } remove{temp};
  TzefInet inet;
  inet.CaInfoFile = CaInfoFile;
  if (!inet.DownloadFile(ControlFileUrl, UserName, Password, temp, false))
    return false;
  return ReadNamedControlFile(temp) > 0;
}

int TzefWEBUpdate::ReadNamedControlFile(const QString &AFileName)
{
  // ControlFileName names the file only while it is read.
  FControlFileName = AFileName;
  struct Clear
  {
    QString &name;
    ~Clear() { name.clear(); }
  } clear{FControlFileName};
  return ReadControlFile(AFileName);
}

int TzefWEBUpdate::ReadControlFile(const QString &AFileName)
{
  // A missing file counts as zero entries, which GetControlFile reports as false rather than as an
  // error.
  if (!QFileInfo::exists(AFileName))
    return 0;
  FUpdateFiles.Clear();
  const TzefIniFile ini(AFileName);
  const QString app = S(kSectionApplication);
  auto read = [&ini](const QString &ASection, const char *AKey) {
    QString value;
    ini.ReadString(ASection, S(AKey), value);
    return value;
  };

  const QString fileSignature = read(app, "Signature");
  // A plain text comparison, made only when the Signature property is set. It is separate from the
  // package signature that ExecutePackage verifies.
  if (!Signature.isEmpty() && fileSignature != Signature)
    ZEF_RAISE(EzefWebUpdateException, QStringLiteral("Signature error (%1, %2)!").arg(Signature, fileSignature));
  FPackageVersion = read(app, "PackageVersion");
  if (FPackageVersion.isEmpty())
    ZEF_RAISE(EzefWebUpdateException, QStringLiteral("Csomag verzió nem található az információs fájlban!"));
  const int count = StrToIntDef(read(app, "FileCount"), 0);
  // Sections are numbered from 1: a FileCount of 2 reads File1 and File2. A missing count falls
  // back to 0 and gives an empty list.
  for (int i = 1; i <= count; ++i) {
    const QString section = QStringLiteral("File%1").arg(i);
    TzefUpdateFile &f = FUpdateFiles.Add();
    f.Url = read(section, "Url");
    f.Description = read(section, "Description");
    f.Version = read(section, "Version");
    f.Size = StrToIntDef(read(section, "Size"), 0);
    f.TargetDir = read(section, "TargetDir");
    f.Execute = StrToBoolDef(read(section, "Execute"), false);
    f.Restart = StrToBoolDef(read(section, "Restart"), false);
  }
  return FUpdateFiles.Count();
}

QString TzefWEBUpdate::LocalFileName(const TzefUpdateFile &AFile) const
{
  const QString name = lastSegment(AFile.Url, UpdateType == TzefUpdateType::utFileUpdate);
  if (!isPlainFileName(name))
    ZEF_RAISE(EzefWebUpdateException, QStringLiteral("Hibás fájlnév a frissítési csomagban: \"%1\"!").arg(AFile.Url));

  // An empty DownloadDir means the current folder. With DownloadDir "dl", version 2.1 and
  // VersionedDownload on, "setup.bin" goes to "dl/2.1/setup.bin". A target folder replaces that
  // folder and is counted from the download folder itself.
  QString base = DownloadDir.isEmpty() ? QDir::currentPath() : DownloadDir;
  if (VersionedDownload && !FPackageVersion.isEmpty()) {
    if (!isPlainFileName(FPackageVersion))
      ZEF_RAISE(EzefWebUpdateException,
                QStringLiteral("Hibás csomag verzió a frissítési fájlban: \"%1\"!").arg(FPackageVersion));
    base = QDir(base).filePath(FPackageVersion);
  }
  QString folder = base;
  if (!AFile.TargetDir.isEmpty()) {
    // A server's control file may not choose where on this machine a file goes: its target
    // folder is taken below the download folder.
    if (!isContainedFolder(AFile.TargetDir))
      ZEF_RAISE(EzefWebUpdateException,
                QStringLiteral("Hibás célmappa a frissítési csomagban: \"%1\"!").arg(AFile.TargetDir));
    folder = QDir::cleanPath(QDir(DownloadDir.isEmpty() ? QDir::currentPath() : DownloadDir)
                                 .filePath(QString(AFile.TargetDir).replace(u'\\', u'/')));
  }
  return QDir(folder).filePath(name);
}

void TzefWEBUpdate::CheckRemoteUrl(const QString &AUrl) const
{
  // Schemes are compared in lower case. A local path or any other scheme raises, and the message
  // shows the address without user name and password.
  const QString scheme = TzefUrl::ExtractProtocol(AUrl).toLower();
  static const QStringList allowed{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                   QStringLiteral("ftps")};
  if (!allowed.contains(scheme))
    ZEF_RAISE(EzefWebUpdateException, QStringLiteral("Nem támogatott letöltési cím: \"%1\"!")
                                          .arg(TzefUrl::RemoveUserNameAndPassword(AUrl)));
}

bool TzefWEBUpdate::DownloadPackage()
{
  TzefInet inet;
  inet.CaInfoFile = CaInfoFile;
  inet.OnDownload = OnDownload;
  // All files are queued first and DownloadFiles is called once at the end, so a refused address
  // or file name raises before that call.
  for (int i = 0; i < FUpdateFiles.Count(); ++i) {
    const TzefUpdateFile &f = FUpdateFiles.Items(i);
    CheckRemoteUrl(f.Url);
    const QString local = LocalFileName(f);
    const int index = inet.AddFile(f.Url, UserName, Password, local, false);
    TzefInetFile *item = inet.GetInetFile(index);
    item->SetDescription(f.Description);
    // A size from the control file is used as it is; without one, the size is to be read during
    // the download.
    if (f.Size > 0)
      item->SetSize(f.Size);
    else
      item->SetReadSize(true);
    // Only files to be executed need a signature. Its local name is derived from the package's
    // local name, which is where ExecutePackage looks for it.
    if (f.Execute) {
      // The signature travels beside the package; its few bytes are left out of the total.
      const int sig = inet.AddFile(TzefPackageSignature::SignatureFileOf(f.Url), UserName, Password,
                                   TzefPackageSignature::SignatureFileOf(local), false);
      inet.GetInetFile(sig)->SetDescription(f.Description);
    }
  }
  return inet.DownloadFiles();
}

QString TzefWEBUpdate::ExecutablePath(const TzefUpdateFile &AFile) const
{
  return UpdateType == TzefUpdateType::utFileUpdate ? AFile.Url : LocalFileName(AFile);
}

void TzefWEBUpdate::Fail(TzefUpdateFailure AFailure, const QString &AFile, const QString &AText)
{
  // The three fields are set together, so they describe the same event. ExecutePackage also calls
  // this with ufNone to clear the result of an earlier run.
  FLastFailure = AFailure;
  FFailedFile = AFile;
  FLastFailureText = AText;
}

bool TzefWEBUpdate::ExecutePackage(int &AExitCode, const QString &ADestDir)
{
  Q_UNUSED(ADestDir)
  Fail(TzefUpdateFailure::ufNone, QString(), QString());
  // Runs the packages in list order and stops at the first failure. Packages installed before that
  // stay installed, and later ones are not tried.
  for (int i = 0; i < FUpdateFiles.Count(); ++i) {
    const TzefUpdateFile &f = FUpdateFiles.Items(i);
    if (!f.Execute)
      continue;
    // Made absolute because the installer is started in the package's own folder, where a relative
    // path would point elsewhere.
    const QString path = QFileInfo(ExecutablePath(f)).absoluteFilePath();
    AExitCode = 0;
    const TzefSignatureCheck check =
        TzefPackageSignature::Verify(path, TzefPackageSignature::SignatureFileOf(path), PublicKeyFile);
    // Checked just before the start, in both update types. Any result other than scValid stops the
    // run, and its text tells the reason.
    if (check != TzefSignatureCheck::scValid) {
      Fail(TzefUpdateFailure::ufSignature, path, TzefPackageSignature::FailureText(check, path));
      return false;
    }
    if (InstallerCommand.isEmpty() || InstallerCommand.first().isEmpty()) {
      Fail(TzefUpdateFailure::ufNoInstaller, path, QStringLiteral("Nincs megadva a csomagtelepítő program!"));
      return false;
    }
    // The first element of InstallerCommand is the program, the others are its arguments, and the
    // package path comes last: "inst", "-q" with "/dl/a.bin" runs inst -q /dl/a.bin.
    QStringList arguments = InstallerCommand.mid(1);
    arguments << path;
    uint32_t exitCode = 0;
    // An empty RunInstaller is reported as not started; calling it would throw.
    if (!RunInstaller || !RunInstaller(exitCode, InstallerCommand.first(), arguments, QFileInfo(path).absolutePath())) {
      Fail(TzefUpdateFailure::ufNotStarted, path,
           QStringLiteral("A csomagtelepítő (\"%1\") nem indítható el!").arg(InstallerCommand.first()));
      return false;
    }
    AExitCode = int(exitCode);
    if (exitCode != 0) {
      Fail(TzefUpdateFailure::ufExitCode, path,
           QStringLiteral("A csomagtelepítő hibakóddal fejeződött be: %1").arg(AExitCode));
      return false;
    }
  }
  return true;
}

void TzefWEBUpdate::SaveLocalControlFile(const QString &AFileName)
{
  // Written from scratch: sections of an older, longer package must not linger.
  if (QFileInfo::exists(AFileName) && !QFile::remove(AFileName))
    ZEF_RAISE(EInOutError, QStringLiteral("Cannot replace file \"%1\"").arg(AFileName));
  TzefIniFile ini(AFileName);
  const QString app = S(kSectionApplication);
  ini.WriteString(app, QStringLiteral("Signature"), Signature);
  ini.WriteString(app, QStringLiteral("PackageVersion"), FPackageVersion);
  ini.WriteString(app, QStringLiteral("FileCount"), QString::number(FUpdateFiles.Count()));
  for (int i = 0; i < FUpdateFiles.Count(); ++i) {
    const TzefUpdateFile &f = FUpdateFiles.Items(i);
    // Numbered from 1, as ReadControlFile expects: the entry at index 0 becomes File1.
    const QString section = QStringLiteral("File%1").arg(i + 1);
    const QString local = LocalFileName(f);
    const QFileInfo info(local);
    // The local path takes the place of the download address, so the saved file describes the
    // package as it lies on this machine.
    ini.WriteString(section, QStringLiteral("Url"), local);
    ini.WriteString(section, QStringLiteral("Description"), f.Description);
    ini.WriteString(section, QStringLiteral("Version"), f.Version);
    // The size is taken from the disk, not from the server's control file; a file that is not
    // there gets 0.
    ini.WriteString(section, QStringLiteral("Size"), QString::number(info.exists() ? info.size() : 0));
    ini.WriteString(section, QStringLiteral("TargetDir"), f.TargetDir);
    ini.WriteString(section, QStringLiteral("Execute"), BoolToStr(f.Execute));
    ini.WriteString(section, QStringLiteral("Restart"), BoolToStr(f.Restart));
  }
  ini.Save();
}

} // namespace zef
