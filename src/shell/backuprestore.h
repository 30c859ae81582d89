#pragma once

// Database backup and restore without a window: the backup tool run for a connection
// profile, the optional ZIP packing with its comment, and the restore that builds the new
// database under a name of its own, checks its schema version and only then puts it in
// place. Tfrm_BACKUP is the wizard over it.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class TDatabaseConfigItem;

// Where the database is and who may back it up.
struct TBackupTarget
{
  QString Host; // empty: the embedded engine opens the file
  int Port = 0;
  QString DatabaseName;
  QString User;
  QString Password;

  static TBackupTarget FromProfile(const TDatabaseConfigItem &AProfile);
  bool IsLocal() const { return Host.trimmed().isEmpty(); }
  // The backup tool's name of a database file of this target: the path alone for the
  // embedded engine, else "host/port:path" (the port left out when it is 0).
  QString FullName(const QString &APath) const;
  QString FullName() const { return FullName(DatabaseName); }
};

// What the comment of a backup archive says.
struct TBackupZipComment
{
  QString AppVersion;
  QDateTime BackupTime;
  QString UserName;
  QString DataOwner;
  QString Password; // trimmed; empty: no password line
  QString Reminder;
};

class TBackupRestore
{
public:
  // ---- rules of names, passwords and comments ----
  static constexpr const char *PasswordMarkPlain = "Jelszóval védett!";
  static constexpr const char *PasswordMarkReminder = "Jelszóval védett, emlékeztető:";

  // "Orvena_yyyymmdd_hhmmss" with ".zip" or ".fbk" in ADir.
  static QString DefaultBackupFileName(const QString &ADir, const QDateTime &ANow, bool AZip);
  // Characters below 33 cut from both ends.
  static QString TrimPassword(const QString &APassword);
  static bool HasExtension(const QString &AFileName, const QString &AExtension); // ".zip", any case
  static QString ChangeExtension(const QString &AFileName, const QString &AExtension);
  static QString ZipComment(const TBackupZipComment &AComment);

  // What a chosen restore file holds. Any failure to read the archive leaves IsZip false.
  struct TZipInspection
  {
    bool IsZip = false;
    QString Comment;
    QString BackupEntry;        // the first ".fbk" entry; empty when none
    bool AskPassword = false;   // the comment is empty or says the archive has a password
    bool ForeignArchive = false; // the comment is empty: made by another program
  };
  static TZipInspection InspectZip(const QString &AFileName);

  // ---- the operations ----
  TBackupTarget Target;
  QString GbakFileName = QStringLiteral("gbak");

  // Events: the tool's and our own log lines; the progress in percent; asked while the
  // tool runs, true stops the operation.
  std::function<void(const QString &ALine)> OnLog;
  std::function<void(int APercent)> OnProgress;
  std::function<bool()> StopRequested;

  // Backs the database up into AFileName (extension ".fbk", or ".zip" with APack). The
  // tool writes under a name of its own beside the file; only a complete backup (and
  // archive) is renamed onto AFileName, so a failed or stopped run leaves nothing there.
  // Complete: the tool reported the end of the backup, and the file has the size it told.
  bool Backup(const QString &AFileName, bool APack, const TBackupZipComment &AComment);

  // Restores the database from ABackupFile (a ".fbk", or a ZIP holding one, opened with
  // APassword). The database is built under a name of its own first, its schema version
  // is compared with AScriptVersion (the newest the program knows; empty: no check), and
  // only a database that passes replaces the target. An existing target is replaced only
  // when AReplaceConfirmed; without it nothing is touched and the run fails.
  bool Restore(const QString &ABackupFile, const QString &APassword, const QString &AScriptVersion,
               bool AReplaceConfirmed);

  // Whether a restore would replace an existing database (always true for a server,
  // whose files this program cannot see).
  bool TargetExists() const;

  // Why the last operation failed; empty after success.
  const QString &ErrorText() const { return FErrorText; }
  bool Stopped() const { return FStopped; }

private:
  bool RunTool(bool ABackup, const QString &ADatabase, const QString &ABackupFile, bool AReplace);
  QString ReadSchemaVersion(const QString &APath, bool &AIsOrvena);
  void DropWorkDatabase(const QString &APath);
  void Log(const QString &ALine);
  bool Fail(const QString &AText);

  QString FErrorText;
  bool FStopped = false;
  qint64 FBackupBytes = -1; // the size the backup tool reported for its file; -1: none
};
