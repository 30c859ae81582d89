/*
 * Follows an update from its control file to the installer. Reading the control file fills the
 * file list and the package version, the download turns each address into a local name, and
 * execution checks the detached signature of a file before it is handed to the installer. The
 * early tests work on temporary files alone, while the download tests use a loopback HTTP server
 * that demands a login. The installer is replaced by a recorder, so no package is really
 * installed.
 */
#include "zef/ui/zefpackagesignature.h"
#include "zef/ui/zefwebupdate.h"

#include "support/localhttpserver.h"
#include "support/packagesigner.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace zef;
using orvena::test::LocalHttpServer;
using orvena::test::PackageSigner;
using orvena::test::readTestFile;
using orvena::test::writeTestFile;

namespace {

// The installer calls a test records instead of running anything.
struct WuInstallerLog
{
  // The program is kept apart from its arguments, so a test can see that each argument arrives as
  // a separate entry and not as one command line.
  struct Call
  {
    QString Program;
    QStringList Arguments;
    QString WorkingDir;
  };
  // Calls in the order they were made; a package that was held back leaves no entry.
  QList<Call> Calls;
  // Reported for every call, so one log cannot give two packages different results.
  uint32_t ExitCode = 0;
  // Returned by the replacement; false plays an installer that could not be started at all, as
  // opposed to one that ran and failed.
  bool Starts = true;

  // Puts the recorder in place of the real installer. The lambda keeps a pointer to this log, so
  // the log must be alive whenever a package is executed. ExitCode and Starts are read at each
  // call and may be changed after attaching.
  void Attach(TzefWEBUpdate &AUpdate)
  {
    // The first entry becomes the program and the others its leading arguments; the path of the
    // package is added after them.
    AUpdate.InstallerCommand = {QStringLiteral("pkexec"), QStringLiteral("apt-get"), QStringLiteral("install"),
                                QStringLiteral("-y")};
    AUpdate.RunInstaller = [this](uint32_t &AExit, const QString &AProgram, const QStringList &AArgs,
                                  const QString &ADir) {
      Calls.append({AProgram, AArgs, ADir});
      AExit = ExitCode;
      return Starts;
    };
  }
};

// Builds the text of a control file. FileCount is taken from the list, so it always agrees with
// the sections written; a test that needs a mismatch writes its text by hand.
QString WuControlText(const QString &AVersion, const QStringList &AFileSections, const QString &ASignature = "RazozoRIV")
{
  // Signature and version are put in by one call, so a percent sign in the signature cannot be
  // taken for the place of the version. The count then fills the remaining mark.
  QString s = QStringLiteral("[Application]\r\nSignature=%1\r\nPackageVersion=%2\r\nFileCount=%3\r\n")
                  .arg(ASignature, AVersion)
                  .arg(AFileSections.size());
  // Sections are numbered from 1, while the list starts at 0. The section text goes in last, so
  // percent codes in an address are not replaced.
  for (int i = 0; i < AFileSections.size(); ++i)
    s += QStringLiteral("\r\n[File%1]\r\n%2\r\n").arg(i + 1).arg(AFileSections.at(i));
  return s;
}

} // namespace

// ---- the control file -------------------------------------------------------------------------

TEST(WebUpdate_ControlFile, ReadsEverySectionWithoutRegardToCase)
{
  QTemporaryDir dir;
  const QString ini = dir.filePath("update.ini");
  // Section and key names differ in case from the usual spelling, and File2 is left out although
  // FileCount says 3.
  EXPECT_TRUE(writeTestFile(ini, "[application]\r\nSIGNATURE=RazozoRIV\r\npackageversion=2.5.12.0\r\nFileCount=3\r\n"
               "[FILE1]\r\nurl=http://h/d/orvena_2.5.12.deb\r\nDescription=Orvena program\r\nVersion=2.5.12\r\n"
               "Size=1234\r\nTargetDir=pkg\r\nExecute=True\r\nRestart=1\r\n"
               "[File3]\r\nUrl=http://h/d/notes.txt\r\nExecute=nonsense\r\n"));
  TzefWEBUpdate wu;
  wu.Signature = QStringLiteral("RazozoRIV");
  // The count follows FileCount and not the sections present, so the missing File2 still takes up
  // place 1 in the list.
  ASSERT_EQ(wu.ReadControlFile(ini), 3);
  EXPECT_EQ(wu.PackageVersion(), "2.5.12.0");
  const TzefUpdateFile &f1 = wu.UpdateFiles().Items(0);
  EXPECT_EQ(f1.Url, "http://h/d/orvena_2.5.12.deb");
  EXPECT_EQ(f1.Description, "Orvena program");
  EXPECT_EQ(f1.Version, "2.5.12");
  EXPECT_EQ(f1.Size, 1234);
  EXPECT_EQ(f1.TargetDir, "pkg");
  EXPECT_TRUE(f1.Execute);
  // Both spellings used in the file, True and 1, are read as true.
  EXPECT_TRUE(f1.Restart);
  // A missing section gives a file with empty values.
  const TzefUpdateFile &f2 = wu.UpdateFiles().Items(1);
  EXPECT_TRUE(f2.Url.isEmpty());
  EXPECT_EQ(f2.Size, 0);
  EXPECT_FALSE(f2.Execute);
  // Unreadable Booleans are false; the list shows the address's file name without a description.
  const TzefUpdateFile &f3 = wu.UpdateFiles().Items(2);
  EXPECT_FALSE(f3.Execute);
  EXPECT_EQ(f3.DisplayName(), "notes.txt");
  EXPECT_EQ(f1.DisplayName(), "Orvena program");
  // One file that asks for a restart is enough for the whole package.
  EXPECT_TRUE(wu.Restart());
  // Files without a Size add 0, so the sum is 1234 + 0 + 0.
  EXPECT_EQ(wu.UpdateFiles().TotalNewSize(), 1234);
}

TEST(WebUpdate_ControlFile, SignatureAndVersionErrors)
{
  QTemporaryDir dir;
  const QString ini = dir.filePath("update.ini");
  EXPECT_TRUE(writeTestFile(ini, WuControlText("3.0", {"Url=http://h/a.deb"}, "Other").toUtf8()));
  TzefWEBUpdate wu;
  // With this type the control file address is a path on disk, and no server is needed.
  wu.UpdateType = TzefUpdateType::utFileUpdate;
  wu.ControlFileUrl = ini;

  // The component's signature empty: any file is accepted.
  EXPECT_TRUE(wu.CheckNewPackage("2.0"));

  wu.Signature = QStringLiteral("RazozoRIV");
  try {
    // Called directly, the reader throws its plain message; the same error through CheckNewPackage
    // below comes wrapped in a text that names the failed step.
    wu.ReadControlFile(ini);
    FAIL() << "a foreign signature must be refused";
  } catch (const EzefWebUpdateException &e) {
    // The expected signature stands first in the brackets and the one found in the file second.
    EXPECT_EQ(e.Message(), "Signature error (RazozoRIV, Other)!");
  }
  try {
    wu.CheckNewPackage("2.0");
    FAIL() << "the check wraps the error";
  } catch (const EzefWebUpdateException &e) {
    EXPECT_EQ(e.Message(), "Hiba a frissítés keresése során (GetControlFile)!\r\n\nSignature error (RazozoRIV, Other)!");
  }

  // The signature is right this time, so only the absent PackageVersion can cause the error.
  EXPECT_TRUE(writeTestFile(ini, "[Application]\r\nSignature=RazozoRIV\r\nFileCount=1\r\n[File1]\r\nUrl=http://h/a.deb\r\n"));
  try {
    wu.ReadControlFile(ini);
    FAIL() << "a missing version must be refused";
  } catch (const EzefWebUpdateException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Csomag verzió nem található az információs fájlban!"));
  }

  // A missing local control file: no update, no error.
  wu.ControlFileUrl = dir.filePath("none/update.ini");
  EXPECT_FALSE(wu.CheckNewPackage("1.0"));
  EXPECT_EQ(wu.ReadControlFile(wu.ControlFileUrl), 0);
  wu.ControlFileUrl.clear();
  // An empty address is answered with false and does not throw.
  EXPECT_FALSE(wu.GetControlFile());
}

TEST(WebUpdate_ControlFile, NewerPackageTable)
{
  struct Row
  {
    const char *Package;
    // A higher version is not enough: with 0 files, 3.0 is not offered over 2.0.
    int FileCount;
    const char *Current;
    bool Newer;
  };
  const Row rows[] = {
    {"2.5.12.0", 1, "2.5.12.0", false}, // equal
    {"2.5.12", 1, "2.5.12.0", false},   // a missing number counts as 0
    {"2.5.12.1", 1, "2.5.12", true},
    {"2.5.10", 1, "2.5.9.99", true},    // numbers, not texts
    {"10.0", 1, "9.9.9.9", true},
    {"2.5.9", 1, "2.5.10", false},      // older
    {"3.0", 0, "2.0", false},           // no files: nothing to install
  };
  QTemporaryDir dir;
  const QString ini = dir.filePath("update.ini");
  for (const Row &r : rows) {
    QStringList files;
    for (int i = 0; i < r.FileCount; ++i)
      files << QStringLiteral("Url=http://h/f%1.deb").arg(i);
    EXPECT_TRUE(writeTestFile(ini, WuControlText(QString::fromLatin1(r.Package), files).toUtf8()));
    // A new object for each row, so no file list or version is carried over from the row before.
    TzefWEBUpdate wu;
    wu.Signature = QStringLiteral("RazozoRIV");
    wu.UpdateType = TzefUpdateType::utFileUpdate;
    wu.ControlFileUrl = ini;
    EXPECT_EQ(wu.CheckNewPackage(QString::fromLatin1(r.Current)), r.Newer) << r.Package << " vs " << r.Current;
  }
}

TEST(WebUpdate_ControlFile, LocalNamesStayInTheDownloadFolder)
{
  TzefWEBUpdate wu;
  wu.Signature = QStringLiteral("RazozoRIV");
  wu.DownloadDir = QStringLiteral("/tmp/D");
  wu.VersionedDownload = true;
  QTemporaryDir dir;
  const QString ini = dir.filePath("update.ini");
  // The control file lists no files and is still readable; it is needed only for its version,
  // which names the download folder.
  EXPECT_TRUE(writeTestFile(ini, WuControlText("2.5.12.0", {}).toUtf8()));
  wu.ReadControlFile(ini);

  // The lambda refers to wu itself, so later changes to VersionedDownload and the package version
  // show in its results.
  auto local = [&wu](const QString &AUrl, const QString &ATarget = QString()) {
    TzefUpdateFile f;
    f.Url = AUrl;
    f.TargetDir = ATarget;
    return wu.LocalFileName(f);
  };
  EXPECT_EQ(local("http://h/dl/setup.deb"), "/tmp/D/2.5.12.0/setup.deb");
  // Only the last part of the path becomes the file name; login and query are dropped and so do
  // not end up on disk.
  EXPECT_EQ(local("http://user:secret@h/dl/setup.deb?x=1"), "/tmp/D/2.5.12.0/setup.deb");
  EXPECT_EQ(local("http://h/dl/a.deb", "extra/sub"), "/tmp/D/extra/sub/a.deb");
  wu.VersionedDownload = false;
  EXPECT_EQ(local("http://h/dl/setup.deb"), "/tmp/D/setup.deb");

  // In turn: no file name at all, the parent folder, the folder itself, and a name with a line
  // break. None of them can name a file to be written.
  for (const char *bad : {"http://h/dl/", "http://h/dl/..", "http://h/dl/.", "http://h/dl/x%0Ay\n"})
    EXPECT_THROW(local(QString::fromLatin1(bad)), EzefWebUpdateException) << bad;
  // Absolute paths, a Windows drive path, and paths that climb out. The third starts inside, but
  // a/../../b comes down to ../b, so looking at the beginning alone would miss it.
  for (const char *badTarget : {"/etc", "../outside", "a/../../b", "C:\\Windows"})
    EXPECT_THROW(local("http://h/a.deb", QString::fromLatin1(badTarget)), EzefWebUpdateException) << badTarget;

  // A version that is a path would lead out of the folder too.
  EXPECT_TRUE(writeTestFile(ini, WuControlText("../../etc", {}).toUtf8()));
  // Reading accepts this version as it stands; the refusal comes only when a local name is built
  // from it.
  wu.ReadControlFile(ini);
  wu.VersionedDownload = true;
  EXPECT_THROW(local("http://h/a.deb"), EzefWebUpdateException);
}

TEST(WebUpdate_ControlFile, LocalControlFileDescribesTheFilesOnDisk)
{
  QTemporaryDir dir;
  const QString downloads = dir.filePath("Downloads");
  const QString server = dir.filePath("server.ini");
  EXPECT_TRUE(writeTestFile(server, WuControlText("2.6.0.0", {"Url=http://h/orvena.deb\r\nDescription=Program\r\nVersion=2.6\r\n"
                                            "Size=99\r\nExecute=True\r\nRestart=True",
                                            "Url=http://h/readme.txt"})
                      .toUtf8()));
  TzefWEBUpdate wu;
  wu.Signature = QStringLiteral("RazozoRIV");
  wu.DownloadDir = downloads;
  wu.VersionedDownload = true;
  ASSERT_EQ(wu.ReadControlFile(server), 2);
  const QString deb = downloads + "/2.6.0.0/orvena.deb";
  // Seven bytes on disk against the 99 promised by the server's control file, so the test can tell
  // which size is written.
  EXPECT_TRUE(writeTestFile(deb, QByteArray(7, 'x'))); // readme.txt is missing on disk
  const QString local = downloads + "/update.ini";
  // An older, longer control file is replaced whole.
  EXPECT_TRUE(writeTestFile(local, WuControlText("1.0", {"Url=a", "Url=b", "Url=c"}).toUtf8()));
  // Uses the list read from the server, but writes the local path as the address and the size
  // measured on disk. Description, version and flags are carried over.
  wu.SaveLocalControlFile(local);

  const QString text = QString::fromUtf8(readTestFile(local));
  // The old file had three sections and the new list has two, so a leftover File3 would show that
  // the old content was kept.
  EXPECT_FALSE(text.contains("[File3]"));
  EXPECT_TRUE(text.contains("Execute=True"));
  // False flags are written out too; this one comes from readme.txt, which asks for no restart.
  EXPECT_TRUE(text.contains("Restart=False"));

  TzefWEBUpdate again;
  again.Signature = QStringLiteral("RazozoRIV");
  again.UpdateType = TzefUpdateType::utFileUpdate;
  again.ControlFileUrl = local;
  ASSERT_TRUE(again.CheckNewPackage("2.5"));
  EXPECT_TRUE(again.ControlFileName().isEmpty()); // set only while it is read
  ASSERT_EQ(again.UpdateFiles().Count(), 2);
  EXPECT_EQ(again.UpdateFiles().Items(0).Url, deb);
  EXPECT_EQ(again.UpdateFiles().Items(0).Size, 7);
  EXPECT_EQ(again.UpdateFiles().Items(0).Description, "Program");
  EXPECT_EQ(again.UpdateFiles().Items(0).Version, "2.6");
  EXPECT_TRUE(again.UpdateFiles().Items(0).Execute);
  EXPECT_TRUE(again.Restart());
  // A file absent from the disk stays in the list with size 0; it is not dropped.
  EXPECT_EQ(again.UpdateFiles().Items(1).Size, 0);
  EXPECT_FALSE(again.UpdateFiles().Items(1).Execute);
}

// ---- signatures -------------------------------------------------------------------------------

TEST(WebUpdate_Signature, DetachedSignatureTable)
{
  QTemporaryDir dir;
  // The body is 13 + 200000 bytes long, so a check that looked only at the beginning would not
  // cover it.
  const QByteArray data = QByteArray("package body ") + QByteArray(200000, 'p');
  const QString file = dir.filePath("orvena.deb");
  EXPECT_TRUE(writeTestFile(file, data));

  // Each signer has a key of its own. The last is of the same kind as the first, so its row fails
  // because of the key and not because of the algorithm.
  PackageSigner ec("EC"), ed("ED25519"), rsa("RSA"), other("EC");
  ec.WritePublicKey(dir.filePath("ec.pem"));
  ed.WritePublicKey(dir.filePath("ed.pem"));
  rsa.WritePublicKey(dir.filePath("rsa.pem"));
  EXPECT_TRUE(writeTestFile(dir.filePath("junk.pem"), "not a key"));

  struct Row
  {
    const char *Name;
    const PackageSigner *Signer; // null: no signature file
    const char *Key;
    QByteArray Signed;
    // A bad signature, a missing signature and an unusable key are separate results; a key file
    // that is absent and one that cannot be read give the same one.
    TzefSignatureCheck Expected;
  };
  const Row rows[] = {
    {"ec", &ec, "ec.pem", data, TzefSignatureCheck::scValid},
    {"ed25519", &ed, "ed.pem", data, TzefSignatureCheck::scValid},
    {"rsa", &rsa, "rsa.pem", data, TzefSignatureCheck::scValid},
    {"someone else's key", &other, "ec.pem", data, TzefSignatureCheck::scBadSignature},
    {"another file signed", &ec, "ec.pem", data + "x", TzefSignatureCheck::scBadSignature},
    {"ed25519 other file", &ed, "ed.pem", data.left(10), TzefSignatureCheck::scBadSignature},
    {"no signature", nullptr, "ec.pem", data, TzefSignatureCheck::scNoSignature},
    {"no key", &ec, "missing.pem", data, TzefSignatureCheck::scNoKey},
    {"junk key", &ec, "junk.pem", data, TzefSignatureCheck::scNoKey},
    {"key not set", &ec, "", data, TzefSignatureCheck::scNoKey},
  };
  const QString sig = TzefPackageSignature::SignatureFileOf(file);
  EXPECT_EQ(sig, file + ".sig");
  for (const Row &r : rows) {
    // Removes the signature left by the previous row; without this the row with no signature would
    // find one.
    QFile::remove(sig);
    if (r.Signer) {
      EXPECT_TRUE(writeTestFile(sig, r.Signer->Sign(r.Signed)));
    }
    const QString key = *r.Key ? dir.filePath(QString::fromLatin1(r.Key)) : QString();
    EXPECT_EQ(TzefPackageSignature::Verify(file, sig, key), r.Expected) << r.Name;
  }
  EXPECT_TRUE(writeTestFile(sig, ec.Sign(data)));
  // Signature and key are both good here, so the result can only come from the missing package.
  EXPECT_EQ(TzefPackageSignature::Verify(dir.filePath("gone.deb"), sig, dir.filePath("ec.pem")),
            TzefSignatureCheck::scNoFile);
  // The failure text names the file, while a valid result has no text at all.
  EXPECT_TRUE(TzefPackageSignature::FailureText(TzefSignatureCheck::scBadSignature, file).contains(file));
  EXPECT_TRUE(TzefPackageSignature::FailureText(TzefSignatureCheck::scValid, file).isEmpty());
}

// ---- download and installation over the loopback server ----------------------------------------

namespace {

struct WuServerFixture
{
  LocalHttpServer server;
  QTemporaryDir dir;
  // The only signer whose public key is written to disk, so its signatures alone pass the check.
  PackageSigner publisher;
  // Makes proper signatures with a key that the updater is never given.
  PackageSigner stranger;
  QByteArray good = QByteArray("good package ") + QByteArray(5000, 'g');
  QByteArray bad = QByteArray("bad package ") + QByteArray(3000, 'b');
  // "box:Olvar3pe" in Basic form
  QByteArray auth = "Basic Ym94Ok9sdmFyM3Bl";

  WuServerFixture()
  {
    // Must be written before an update is executed, since both setups below point to this file.
    publisher.WritePublicKey(dir.filePath("publisher.pem"));
  }

  // Every file served this way requires the login, so a request without it, for a signature too,
  // would be refused.
  void Serve(const QByteArray &APath, const QByteArray &ABody)
  {
    server.Serve(APath, {200, "OK", ABody, auth});
  }

  // A local update from AControlFile, checked against the publisher's key.
  void SetupLocal(TzefWEBUpdate &AUpdate, const QString &AControlFile) const
  {
    // No login and no download folder are set, as everything is read from disk. The key is still
    // needed, because local packages go through the same signature check.
    AUpdate.Signature = QStringLiteral("RazozoRIV");
    AUpdate.UpdateType = TzefUpdateType::utFileUpdate;
    AUpdate.ControlFileUrl = AControlFile;
    AUpdate.PublicKeyFile = dir.filePath("publisher.pem");
  }

  void Setup(TzefWEBUpdate &AUpdate) const
  {
    AUpdate.Signature = QStringLiteral("RazozoRIV");
    AUpdate.UserName = QStringLiteral("box");
    AUpdate.Password = QStringLiteral("Olvar3pe");
    // Inside the temporary folder, so the downloads vanish with the fixture.
    AUpdate.DownloadDir = dir.filePath("Downloads");
    AUpdate.VersionedDownload = true;
    AUpdate.PublicKeyFile = dir.filePath("publisher.pem");
    // UpdateType is left at its default here, which fetches the control file from the server.
    AUpdate.ControlFileUrl = server.Url("/upd/update.ini");
  }
};

} // namespace

TEST(WebUpdate_Download, SignedPackageIsInstalledBadlySignedNeverReachesTheInstaller)
{
  WuServerFixture fx;
  fx.Serve("/upd/good.deb", fx.good);
  fx.Serve("/upd/good.deb.sig", fx.publisher.Sign(fx.good));
  fx.Serve("/upd/bad.deb", fx.bad);
  // The signature fits the bytes of bad.deb but comes from the other key, so only a check against
  // the publisher's key can refuse it.
  fx.Serve("/upd/bad.deb.sig", fx.stranger.Sign(fx.bad));
  fx.Serve("/upd/readme.txt", "read me");
  // Only bad.deb states its size. The two others have none, which makes the updater ask the server
  // for them.
  fx.Serve("/upd/update.ini",
           WuControlText("9.1.0.0", {"Url=" + fx.server.Url("/upd/readme.txt") + "\r\nDescription=Leírás",
                                     "Url=" + fx.server.Url("/upd/good.deb") + "\r\nExecute=True\r\nRestart=True",
                                     "Url=" + fx.server.Url("/upd/bad.deb") + "\r\nExecute=True\r\nSize=" +
                                         QString::number(fx.bad.size())})
               .toUtf8());

  TzefWEBUpdate wu;
  fx.Setup(wu);
  WuInstallerLog installer;
  installer.Attach(wu);
  // The start value -1 would remain if the first event never came. The total expected below is 7 +
  // 5013 + 3012 = 8032 bytes.
  int initTotal = -1;
  QStringList begun;
  wu.OnDownload = [&](TzefInet *, TzefInetDownloadState s, int, int, int total, int, int, int, const QString &,
                      const QString &ALocal, const QString &, bool &) {
    if (s == TzefInetDownloadState::idsInit)
      initTotal = total;
    else if (s == TzefInetDownloadState::idsInitFile)
      begun << QFileInfo(ALocal).fileName();
  };

  {
    // The control file is fetched into a temporary file that is gone afterwards.
    QTemporaryDir temp;
    // The temporary folder is moved to an empty one for the length of the check, so that any file
    // left behind can only be from it.
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    const bool newer = wu.CheckNewPackage("9.0.9.9");
    qputenv("TMPDIR", oldTemp);
    // Asserted only after the variable is put back, because a failing ASSERT leaves the test at
    // once.
    ASSERT_TRUE(newer);
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(wu.ControlFileName().isEmpty());
  }
  // The download succeeds although bad.deb has a foreign signature; signatures are fetched here
  // and judged in ExecutePackage.
  ASSERT_TRUE(wu.DownloadPackage());
  // Files come in the order of the control file, each signature right after its package.
  EXPECT_EQ(begun, QStringList({"readme.txt", "good.deb", "good.deb.sig", "bad.deb", "bad.deb.sig"}));
  // Sizes asked of the server where the control file has none; the signatures are not counted.
  EXPECT_EQ(initTotal, 7 + fx.good.size() + fx.bad.size());

  const QString folder = fx.dir.filePath("Downloads/9.1.0.0");
  EXPECT_EQ(readTestFile(folder + "/good.deb"), fx.good);
  EXPECT_EQ(readTestFile(folder + "/readme.txt"), QByteArray("read me"));
  EXPECT_TRUE(QFileInfo::exists(folder + "/good.deb.sig"));
  EXPECT_FALSE(QFileInfo::exists(folder + "/readme.txt.sig")); // only files to run are signed

  int exitCode = -1;
  EXPECT_FALSE(wu.ExecutePackage(exitCode, "/opt/orvena"));
  // The good package went to the installer as an argument vector; the bad one never did.
  ASSERT_EQ(installer.Calls.size(), 1);
  EXPECT_EQ(installer.Calls[0].Program, "pkexec");
  EXPECT_EQ(installer.Calls[0].Arguments, QStringList({"apt-get", "install", "-y", folder + "/good.deb"}));
  EXPECT_EQ(installer.Calls[0].WorkingDir, folder);
  // This is the exit code of good.deb. A refused signature produces none of its own, so the reason
  // has to be read from LastFailure.
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(wu.LastFailure(), TzefUpdateFailure::ufSignature);
  EXPECT_EQ(wu.FailedFile(), folder + "/bad.deb");
  EXPECT_TRUE(wu.LastFailureText().contains("bad.deb"));

  // Written as the local control file, the package installs later from disk alone, with
  // the same checks.
  const QString local = fx.dir.filePath("Downloads/update.ini");
  // The saved addresses are paths in the download folder, so the second object needs neither the
  // server nor the login.
  wu.SaveLocalControlFile(local);
  TzefWEBUpdate later;
  fx.SetupLocal(later, local);
  WuInstallerLog laterInstaller;
  laterInstaller.Attach(later);
  ASSERT_TRUE(later.CheckNewPackage("9.0"));
  // False again, since bad.deb is stopped by its signature here as well, after good.deb has been
  // passed on.
  EXPECT_FALSE(later.ExecutePackage(exitCode, QString()));
  ASSERT_EQ(laterInstaller.Calls.size(), 1);
  EXPECT_EQ(laterInstaller.Calls[0].Arguments.last(), folder + "/good.deb");
}

TEST(WebUpdate_Download, InstallerOutcomesStopAtTheFirstFailure)
{
  WuServerFixture fx;
  const QString folder = fx.dir.filePath("pkgs");
  const QString a = folder + "/a.deb", b = folder + "/b.deb";
  EXPECT_TRUE(writeTestFile(a, "A"));
  // Both packages are signed properly, so each failure in the table comes from the installer and
  // not from the signature check.
  EXPECT_TRUE(writeTestFile(a + ".sig", fx.publisher.Sign("A")));
  EXPECT_TRUE(writeTestFile(b, "B"));
  EXPECT_TRUE(writeTestFile(b + ".sig", fx.publisher.Sign("B")));
  const QString ini = fx.dir.filePath("update.ini");
  EXPECT_TRUE(writeTestFile(ini, WuControlText("2.0", {"Url=" + a + "\r\nExecute=True", "Url=" + b + "\r\nExecute=True"}).toUtf8()));

  struct Row
  {
    const char *Name;
    uint32_t ExitCode;
    bool Starts;
    bool Ok;
    // Two packages are listed, so 1 means that the second was not tried after the first had
    // failed.
    int Calls;
    int ReportedExit;
    TzefUpdateFailure Failure;
  };
  const Row rows[] = {
    {"both succeed", 0, true, true, 2, 0, TzefUpdateFailure::ufNone},
    {"cancelled by the user", 2, true, false, 1, 2, TzefUpdateFailure::ufExitCode},
    {"installer missing", 0, false, false, 1, 0, TzefUpdateFailure::ufNotStarted},
  };
  for (const Row &r : rows) {
    TzefWEBUpdate wu;
    fx.SetupLocal(wu, ini);
    WuInstallerLog installer;
    installer.ExitCode = r.ExitCode;
    installer.Starts = r.Starts;
    installer.Attach(wu);
    // Loads the file list without comparing versions, which is all that ExecutePackage needs.
    ASSERT_TRUE(wu.GetControlFile());
    // Starts at a value no row expects, so a reported 0 shows that the code was really written.
    int exitCode = -1;
    EXPECT_EQ(wu.ExecutePackage(exitCode, "/opt/x"), r.Ok) << r.Name;
    EXPECT_EQ(installer.Calls.size(), r.Calls) << r.Name;
    EXPECT_EQ(exitCode, r.ReportedExit) << r.Name;
    EXPECT_EQ(wu.LastFailure(), r.Failure) << r.Name;
  }

  // No installer set: nothing runs and the failure says so.
  TzefWEBUpdate wu;
  fx.SetupLocal(wu, ini);
  ASSERT_TRUE(wu.GetControlFile());
  int exitCode = -1;
  // Neither a command nor a runner is set, and the packages themselves are in order, so the
  // missing installer is the only reason left.
  EXPECT_FALSE(wu.ExecutePackage(exitCode, QString()));
  EXPECT_EQ(wu.LastFailure(), TzefUpdateFailure::ufNoInstaller);
}

TEST(WebUpdate_Download, ServerErrorsAndForeignAddresses)
{
  WuServerFixture fx;
  TzefWEBUpdate wu;
  fx.Setup(wu);

  // Login refused: the downloader's message inside the check's own.
  fx.server.Serve("/upd/update.ini", {200, "OK", "x", "Basic other"});
  try {
    wu.CheckNewPackage("1.0");
    FAIL();
  } catch (const EzefWebUpdateException &e) {
    // Only the beginning is compared; what the downloader adds after it is left open.
    EXPECT_TRUE(e.Message().startsWith("Hiba a frissítés keresése során (GetControlFile)!\r\n\nNem sikerület bejelentkezni"))
        << e.Message().toStdString();
    EXPECT_FALSE(e.Message().contains("Olvar3pe")); // the password never shows
  }

  // A server control file may only list network addresses.
  fx.Serve("/upd/update.ini", WuControlText("5.0", {"Url=file:///etc/passwd\r\nExecute=True"}).toUtf8());
  // The check reads and compares but does not judge the addresses, so it accepts this control
  // file.
  ASSERT_TRUE(wu.CheckNewPackage("1.0"));
  // The file address is refused when the download starts, and the line below makes sure that
  // nothing was copied.
  EXPECT_THROW(wu.DownloadPackage(), EzefWebUpdateException);
  EXPECT_FALSE(QFileInfo::exists(fx.dir.filePath("Downloads/5.0/passwd")));

  // A package whose signature is missing on the server does not download.
  fx.Serve("/upd/p.deb", "P");
  // The package is marked to be executed and therefore needs a signature, but no p.deb.sig is
  // served.
  fx.Serve("/upd/update.ini", WuControlText("5.0", {"Url=" + fx.server.Url("/upd/p.deb") + "\r\nExecute=True"}).toUtf8());
  ASSERT_TRUE(wu.CheckNewPackage("1.0"));
  try {
    wu.DownloadPackage();
    FAIL();
  } catch (const EzefInetException &e) {
    // The server's status comes through in the downloader's own exception type; unlike the check,
    // DownloadPackage does not wrap it.
    EXPECT_EQ(e.ErrorCode(), 404);
  }
}
