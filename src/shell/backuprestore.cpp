/*
 * Copies a Firebird database into a backup file or ZIP and builds a database back from one. Both
 * directions go through RunTool, which uses the engine's service in this process for a local
 * backup and gbak otherwise, and turns their output into log lines, progress, FStopped and
 * FErrorText. Backup checks the size of the work file before it renames or packs it. Restore
 * unpacks, builds a work database, reads its schema version and then puts the result in place.
 * Target has to be filled in first, and one object carries the state of one run at a time.
 */
#include "backuprestore.h"

#include "common/databaseconfiguration.h"

#include "zef/common/zefexception.h"
#include "zef/common/zefversion.h"
#include "zef/common/zefzipfile.h"
#include "zef/database/zeffirebirdcontroller.h"
#include "zef/database/zeffirebirdgbak.h"
#include "zef/database/zeffirebirdservice.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace zef;

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Fixed width with the year first, so names sort in time order; two stamps taken within the same
// second are equal.
QString Stamp(const QDateTime &ANow) { return ANow.toString(QStringLiteral("yyyyMMdd_HHmmss")); }

// rename() replaces a file of the target name in one step, so the name never shows a
// half-made file. Backups and databases hold every secret of the firm: owner-only.
bool ReplaceFile(const QString &AFrom, const QString &ATo)
{
  // The rights are narrowed under the old name, ahead of the rename, so that the final name does
  // not first appear with wider ones.
  QFile::setPermissions(AFrom, QFile::ReadOwner | QFile::WriteOwner);
  // A rename works only within one file system; the callers keep the work file in the target's own
  // folder, which this needs.
  return std::rename(QFile::encodeName(AFrom).constData(), QFile::encodeName(ATo).constData()) == 0;
}

} // namespace

// ---- target ---------------------------------------------------------------------------------

TBackupTarget TBackupTarget::FromProfile(const TDatabaseConfigItem &AProfile)
{
  TBackupTarget t;
  t.Host = AProfile.Host().trimmed();
  t.Port = AProfile.Port();
  t.DatabaseName = AProfile.DatabaseName();
  t.User = AProfile.UserName();
  t.Password = AProfile.DecodedPassword();
  return t;
}

QString TBackupTarget::FullName(const QString &APath) const
{
  if (IsLocal())
    return APath;
  QString server = Host.trimmed();
  // Host srv with port 3050 and path /db/a.fdb gives srv/3050:/db/a.fdb; with port 0 it gives
  // srv:/db/a.fdb.
  if (Port != 0)
    server += u'/' + QString::number(Port);
  return server + u':' + APath;
}

// ---- rules ----------------------------------------------------------------------------------

QString TBackupRestore::DefaultBackupFileName(const QString &ADir, const QDateTime &ANow, bool AZip)
{
  QString dir = ADir;
  // An empty folder stays empty: adding a slash would turn the relative name into one in the root
  // folder.
  if (!dir.isEmpty() && !dir.endsWith(u'/'))
    dir += u'/';
  return dir + QStringLiteral("Orvena_") + Stamp(ANow) + (AZip ? QStringLiteral(".zip") : QStringLiteral(".fbk"));
}

QString TBackupRestore::TrimPassword(const QString &APassword)
{
  // The two ends close in and e never drops below b, so a password made only of such characters
  // gives an empty string. Those inside stay: a space, "a b" and a space become "a b".
  qsizetype b = 0, e = APassword.size();
  while (b < e && APassword.at(b).unicode() < 33)
    ++b;
  while (e > b && APassword.at(e - 1).unicode() < 33)
    --e;
  return APassword.mid(b, e - b);
}

bool TBackupRestore::HasExtension(const QString &AFileName, const QString &AExtension)
{
  return AFileName.endsWith(AExtension, Qt::CaseInsensitive);
}

QString TBackupRestore::ChangeExtension(const QString &AFileName, const QString &AExtension)
{
  const QFileInfo info(AFileName);
  const QString name = info.fileName();
  // Only the last dot of the name counts: /a.b/x.y.zip has the name x.y.zip, dot 3 and base x.y,
  // so .fbk gives /a.b/x.y.fbk. A dot at position 0 begins a hidden name, not an extension, so .x
  // gives .x.fbk.
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString base = dot > 0 ? name.left(dot) : name;
  const QString folder = AFileName.left(AFileName.size() - name.size());
  return folder + base + AExtension;
}

QString TBackupRestore::ZipComment(const TBackupZipComment &AComment)
{
  QStringList lines{QStringLiteral("Orvena program firebird adatbázis mentés."),
                    QString(),
                    QStringLiteral("Program verzió:  ") + AComment.AppVersion,
                    QStringLiteral("Mentés időpontja:  ") + AComment.BackupTime.toString(QStringLiteral("yyyy.MM.dd HH:mm")),
                    QStringLiteral("Készítette:  ") + AComment.UserName,
                    QStringLiteral("Adattulajdonos:  ") + AComment.DataOwner};
  // InspectZip searches the comment for these same marks; with changed texts it would no longer
  // ask for the password of archives already written.
  if (!AComment.Password.isEmpty())
    lines << (AComment.Reminder.isEmpty() ? QString::fromUtf8(PasswordMarkPlain)
                                          : QString::fromUtf8(PasswordMarkReminder) + QStringLiteral("  ") + AComment.Reminder);
  return lines.join(kCRLF);
}

TBackupRestore::TZipInspection TBackupRestore::InspectZip(const QString &AFileName)
{
  TZipInspection r;
  // Anything but an existing file named .zip comes back with the defaults, and Restore then hands
  // it to the tool as a plain backup.
  if (!HasExtension(AFileName, QStringLiteral(".zip")) || !QFileInfo(AFileName).isFile())
    return r;
  try {
    const TzefZipFile::TzefZipInfo info = TzefZipFile::ReadInfo(AFileName);
    r.IsZip = true;
    r.Comment = info.Comment;
    r.ForeignArchive = info.Comment.isEmpty();
    // Both marks are tested because neither text contains the other.
    r.AskPassword = info.Comment.isEmpty() || info.Comment.contains(QString::fromUtf8(PasswordMarkReminder)) ||
                    info.Comment.contains(QString::fromUtf8(PasswordMarkPlain));
    for (const QString &name : info.EntryNames)
      if (HasExtension(name, QStringLiteral(".fbk"))) {
        r.BackupEntry = name;
        break;
      }
  } catch (const Exception &) {
    // not an archive we can read: treated as none
    r = TZipInspection();
  }
  return r;
}

// ---- operations -----------------------------------------------------------------------------

void TBackupRestore::Log(const QString &ALine)
{
  if (OnLog)
    OnLog(ALine);
}

// Keeps the text for ErrorText, logs it and returns false in every case, so a caller can end with
// return Fail(...).
bool TBackupRestore::Fail(const QString &AText)
{
  FErrorText = AText;
  Log(AText);
  return false;
}

bool TBackupRestore::TargetExists() const
{
  return !Target.IsLocal() || QFileInfo::exists(Target.DatabaseName);
}

bool TBackupRestore::RunTool(bool ABackup, const QString &ADatabase, const QString &ABackupFile, bool AReplace)
{
  // Reset for each run: a size left from an earlier backup would be compared with the new file.
  FBackupBytes = -1;
  auto toolLine = [this, ABackup](const QString &ALine) {
    if (ABackup) {
      const qint64 bytes = TzefFirebirdGBak::BackupBytesWritten(ALine);
      // A line that tells no size, seen here as a negative result, leaves the last size found in
      // place.
      if (bytes >= 0)
        FBackupBytes = bytes;
    }
    Log(ALine);
  };
  if (ABackup && Target.IsLocal()) {
    // The embedded engine gives a file it has open to this process alone: the backup of
    // the database the program works on runs in this process, through the service manager.
    TzefFirebirdService service;
    service.User = Target.User;
    service.Password = Target.Password;
    service.OnLog = toolLine;
    // The member may be unset, and calling an empty std::function throws, so it is tested first;
    // unset means go on.
    service.StopRequested = [this] { return StopRequested && StopRequested(); };
    const bool ok = service.Backup(ADatabase, ABackupFile);
    // The stop is looked at before the result, so a cancelled run gets its own message and
    // Stopped() is true for the caller.
    FStopped = service.Stopped();
    if (FStopped)
      return Fail(QStringLiteral("A műveletet a felhasználó megszakította!"));
    if (!ok)
      return Fail(service.ErrorText());
    // The service path reports progress only here, once, at the end.
    if (OnProgress)
      OnProgress(100);
    return true;
  }
  TzefFirebirdGBak gbak;
  gbak.GbakFileName = GbakFileName;
  gbak.NoDBTriggers = false;
  gbak.User = Target.User;
  gbak.Password = Target.Password;
  gbak.Database = ADatabase;
  gbak.BackupFileName = ABackupFile;
  if (ABackup) {
    gbak.Operation = TzefOperation::opBackup;
  } else {
    // Restore builds its work database with opCreate; opReplace serves its last step on a server,
    // where the target itself is overwritten.
    gbak.Operation = AReplace ? TzefOperation::opReplace : TzefOperation::opCreate;
    // The page size of the new database is set here and not taken over from the backup.
    gbak.RestoreOptions.PageSize = TzefDBPageSize::ps16384;
  }
  // toolLine is declared before gbak in this same call, so the reference held by the handler does
  // not outlive it.
  gbak.OnLog = [&toolLine](TzefFirebirdGBak *, const QString &ALine) { toolLine(ALine); };
  gbak.OnOperation = [this](TzefFirebirdGBak *, int, const QString &, int APercent) {
    if (OnProgress)
      OnProgress(APercent);
  };
  gbak.StopRequested = [this] { return StopRequested && StopRequested(); };
  const bool ok = gbak.Execute();
  FStopped = gbak.Stopped();
  if (FStopped)
    return Fail(QStringLiteral("A műveletet a felhasználó megszakította!"));
  if (!ok)
    return Fail(gbak.ErrorText());
  if (OnProgress)
    OnProgress(100);
  return true;
}

bool TBackupRestore::Backup(const QString &AFileName, bool APack, const TBackupZipComment &AComment)
{
  FErrorText.clear();
  FStopped = false;
  if (Target.DatabaseName.trimmed().isEmpty())
    return Fail(QStringLiteral("Nincs kiválasztott adatbázis!"));
  if (AFileName.trimmed().isEmpty())
    return Fail(QStringLiteral("Nincs megadva a mentési állomány neve!"));
  // The caller may give either extension: a.zip and a.fbk both lead to the work file a.fbk.part
  // and, when packed, to the entry a.fbk in a.zip.
  const QString fbk = ChangeExtension(AFileName, QStringLiteral(".fbk"));
  const QString folder = QFileInfo(fbk).absolutePath();
  if (!QDir().mkpath(folder))
    return Fail(QStringLiteral("A \"%1\" könyvtár nem hozható létre!").arg(folder));
  // The tool writes under a name of its own; it becomes the backup only when complete.
  const QString work = fbk + QStringLiteral(".part");
  // A leftover of a broken run could otherwise be in the tool's way or be measured as its output.
  QFile::remove(work);
  auto cleanUp = [&work] { QFile::remove(work); };
  if (!RunTool(true, Target.FullName(), work, false)) {
    cleanUp();
    return false;
  }
  // The tool's last line tells how much it wrote, after it closed the file: when that line
  // came, the file must hold all of it. A tool whose messages read otherwise (another
  // language of its message file) says no size; its file must at least not be empty.
  const qint64 size = QFileInfo(work).size();
  if (FBackupBytes < 0 && size <= 0) {
    cleanUp();
    return Fail(QStringLiteral("A mentőprogram nem jelezte a mentés befejezését, a mentés sikertelen!"));
  }
  // Too short and too long both fail: with 5000 bytes reported, neither 4999 nor 5001 passes. A
  // missing file counts as size 0.
  if (FBackupBytes >= 0 && size != FBackupBytes) {
    cleanUp();
    return Fail(QStringLiteral("A mentési állomány nem teljes (%1 bájt, a mentőprogram szerint %2 bájt), a mentés "
                               "sikertelen!")
                    .arg(size)
                    .arg(FBackupBytes));
  }
  if (!APack) {
    if (!ReplaceFile(work, fbk)) {
      cleanUp();
      return Fail(QStringLiteral("A \"%1\" fájl nem hozható létre!").arg(fbk));
    }
    return true;
  }

  // The archive lists the work file under its final name; as .fbk.part InspectZip would not find
  // it, since it looks for entries ending in .fbk.
  const QString entry = QFileInfo(fbk).fileName();
  Log(kCRLF + QStringLiteral("\"%1\" fájl tömörítése.").arg(entry));
  QElapsedTimer timer;
  timer.start();
  const QString zip = ChangeExtension(AFileName, QStringLiteral(".zip"));
  try {
    TzefZipFile::PackFile(zip, work, entry, ZipComment(AComment), AComment.Password);
    QFile::setPermissions(zip, QFile::ReadOwner | QFile::WriteOwner);
  } catch (...) {
    // A throw while packing goes on to the caller instead of becoming a Fail, so only the work
    // file is tidied up here.
    cleanUp();
    throw;
  }
  Log(QStringLiteral("Tömörítése befejezve. (") + QString::number(timer.elapsed() / 1000) + QStringLiteral(" sec)"));
  // A work file that cannot be removed is only logged: the archive is finished by now and the
  // backup counts as done.
  Log(QStringLiteral("Forrás fájl törlése ") +
      (QFile::remove(work) ? QStringLiteral("sikeres.") : QStringLiteral("sikertelen!")));
  return true;
}

// Opens the freshly built database and looks for the table ORVENA. Without it AIsOrvena is false
// and the version stays empty; a null or empty DBVERSION also gives an empty version, which skips
// Restore's version check. Failures leave as exceptions, which Restore turns into its own message.
QString TBackupRestore::ReadSchemaVersion(const QString &APath, bool &AIsOrvena)
{
  TzefFirebirdController c;
  if (!Target.IsLocal()) {
    c.SetConnectionParam(QStringLiteral("Server"), Target.Host.trimmed());
    c.SetConnectionParam(QStringLiteral("Port"), QString::number(Target.Port));
  }
  c.SetConnectionParam(QStringLiteral("CharacterSet"), QStringLiteral("UTF8"));
  c.ConnectDatabase({QStringLiteral("CONNECT"), APath, QStringLiteral("USER"), Target.User, QStringLiteral("PASSWORD"),
                     Target.Password});
  QStringList tables;
  c.GetObjectNames(QStringLiteral("TABLES"), true, tables);
  AIsOrvena = tables.contains(QStringLiteral("ORVENA"), Qt::CaseInsensitive);
  QString version;
  if (AIsOrvena) {
    const Variant v = c.ExecSQLResult(QStringLiteral("select first 1 DBVERSION from ORVENA"), {QStringLiteral("DBVERSION")});
    version = v.IsNull() || v.IsEmpty() ? QString() : v.AsString().trimmed();
  }
  // Closed before returning, because the caller next renames or drops this very database.
  c.SetConnectionActive(false);
  return version;
}

// Removes a local work database as a file and a remote one through the server. A zef exception is
// swallowed here, so that the error which led to the clean-up remains the one reported.
void TBackupRestore::DropWorkDatabase(const QString &APath)
{
  try {
    if (Target.IsLocal()) {
      QFile::remove(APath);
      return;
    }
    TzefFirebirdController c;
    c.SetConnectionParam(QStringLiteral("Server"), Target.Host.trimmed());
    c.SetConnectionParam(QStringLiteral("Port"), QString::number(Target.Port));
    c.DropDatabase({QStringLiteral("DATABASE"), APath, QStringLiteral("USER"), Target.User, QStringLiteral("PASSWORD"),
                    Target.Password});
  } catch (const Exception &) {
    // a work database the tool never made: nothing to drop
  }
}

bool TBackupRestore::Restore(const QString &ABackupFile, const QString &APassword, const QString &AScriptVersion,
                             bool AReplaceConfirmed)
{
  FErrorText.clear();
  FStopped = false;
  if (Target.DatabaseName.trimmed().isEmpty())
    return Fail(QStringLiteral("Nincs kiválasztott adatbázis!"));
  // Tested before anything is unpacked or created, so a refusal leaves nothing behind.
  if (TargetExists() && !AReplaceConfirmed)
    return Fail(QStringLiteral("A visszatöltés felülírná a meglévő \"%1\" adatbázist, ehhez megerősítés szükséges!")
                    .arg(Target.DatabaseName));
  if (!QFileInfo(ABackupFile).isFile())
    return Fail(QStringLiteral("A \"%1\" mentési állomány nem található!").arg(ABackupFile));

  // A backup inside an archive is unpacked into a private folder that goes with the run.
  QTemporaryDir unpack;
  QString source = ABackupFile;
  const TZipInspection zip = InspectZip(ABackupFile);
  if (zip.IsZip) {
    if (zip.BackupEntry.isEmpty())
      return Fail(QStringLiteral("A kiválasztott tömörített fájl nem tartalmaz firebird adatbázis mentést, vagy a külső "
                                 "fájlnév nem csak kiterjesztésében tér el a becsomagolt fájl nevétől!"));
    Log(QStringLiteral("\"%1\" fájl kicsomagolása.").arg(zip.BackupEntry));
    if (!unpack.isValid())
      return Fail(QStringLiteral("Kicsomagolás sikertelen!"));
    try {
      // Trimmed because the password given to Backup is expected to be trimmed as well; a space
      // typed around it would not match.
      TzefZipFile::ExtractToDirectory(ABackupFile, unpack.path(), TrimPassword(APassword));
    } catch (const Exception &e) {
      return Fail(QStringLiteral("Kicsomagolás sikertelen! Külső hibaüzenet:\r\n") + e.Message());
    }
    source = QDir(unpack.path()).filePath(zip.BackupEntry);
    // An extraction without an error is not enough: the listed entry must be there as a file
    // before the tool gets its path.
    if (!QFileInfo(source).isFile())
      return Fail(QStringLiteral("Kicsomagolás sikertelen!"));
    Log(QStringLiteral("Kicsomagolás sikeres, visszatöltés megkezdése.\r\n"));
  }

  // The new database is built beside the target under a name of its own.
  const QString stamp = Stamp(QDateTime::currentDateTime());
  QString work;
  if (Target.IsLocal()) {
    const QFileInfo t(Target.DatabaseName);
    if (!QDir().mkpath(t.absolutePath()))
      return Fail(QStringLiteral("A \"%1\" könyvtár nem hozható létre!").arg(t.absolutePath()));
    // For /data/firm.fdb the name is /data/.firm.fdb.restore- followed by the stamp. It lies in
    // the target's folder, as the rename in ReplaceFile requires.
    work = t.absoluteDir().filePath(QLatin1Char('.') + t.fileName() + QStringLiteral(".restore-") + stamp);
    QFile::remove(work);
  } else {
    work = Target.DatabaseName + QStringLiteral(".restore-") + stamp;
  }
  // Creates the work database only; the target is still untouched, so each failure up to the
  // replacement below needs no more than dropping the work copy.
  if (!RunTool(false, Target.FullName(work), source, false)) {
    DropWorkDatabase(work);
    return false;
  }

  bool isOrvena = false;
  QString version;
  try {
    version = ReadSchemaVersion(work, isOrvena);
  } catch (const Exception &e) {
    DropWorkDatabase(work);
    return Fail(QStringLiteral("A visszatöltött adatbázis nem nyitható meg: ") + e.Message());
  }
  if (!isOrvena) {
    DropWorkDatabase(work);
    return Fail(QStringLiteral("A mentés nem Orvena adatbázisról készült, nem tölthető vissza!"));
  }
  // Only the result 1 refuses the backup; an empty version on either side skips the check.
  if (!AScriptVersion.isEmpty() && !version.isEmpty() && CompareVersions(version, AScriptVersion) == 1) {
    DropWorkDatabase(work);
    return Fail(QStringLiteral("A mentés adatbázis verziója (%1) újabb, mint amit ez a program ismer (%2)! "
                               "A visszatöltés előtt frissítse a programot.")
                    .arg(version, AScriptVersion));
  }

  if (Target.IsLocal()) {
    // One rename puts the checked database in place. If it fails, the old database is still there
    // and only the work copy goes.
    if (!ReplaceFile(work, Target.DatabaseName)) {
      DropWorkDatabase(work);
      return Fail(QStringLiteral("A \"%1\" adatbázis nem cserélhető le!").arg(Target.DatabaseName));
    }
    return true;
  }
  // A server's files are out of reach: the checked backup replaces the database there.
  DropWorkDatabase(work);
  // The same backup is restored a second time, now over the target itself, so a server restore
  // runs the tool twice and its progress starts anew.
  return RunTool(false, Target.FullName(), source, true);
}
