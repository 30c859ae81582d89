/*
 * Builds the argument list and environment for gbak, runs it as a child process and turns its
 * output lines into progress steps. Execute gathers all of this first, then hands TzefExec a line
 * callback and a stop callback that record the outcome in FErrorText and FStopped. IsNewState
 * finds a line in one of two step tables, whose order decides the percentages. Arguments and
 * Switches share buildArguments, so the text shown differs from the real call only in the quotes
 * around the user name and in trimming.
 */
#include "zeffirebirdgbak.h"

#include "zef/common/zefexec.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cmath>

namespace zef {

// With the default options the result is just "-t": Transportable starts as true, and a Factor of
// -1 adds nothing, while a Factor of 0 would still be passed.
QStringList TzefBackupOptions::Arguments() const
{
  QStringList a;
  if (Convert)
    a << QStringLiteral("-co");
  if (Expand)
    a << QStringLiteral("-e");
  if (Factor >= 0)
    a << QStringLiteral("-fa") << QString::number(Factor);
  if (Garbage)
    a << QStringLiteral("-g");
  if (Ignore)
    a << QStringLiteral("-ig");
  if (Limbo)
    a << QStringLiteral("-l");
  // The two switches exclude each other and Transportable wins, so "-nt" appears only once
  // Transportable has been set to false.
  if (Transportable)
    a << QStringLiteral("-t");
  else if (NonTransportable)
    a << QStringLiteral("-nt");
  return a;
}

QString TzefBackupOptions::Switches() const
{
  return Arguments().join(u' ');
}

QStringList TzefRestoreOptions::Arguments() const
{
  QStringList a;
  if (Buffers)
    a << QStringLiteral("-bu");
  if (!Fix_FSS_Data.isEmpty())
    a << QStringLiteral("-fix_fss_d") << Fix_FSS_Data;
  if (!Fix_FSS_MetaData.isEmpty())
    a << QStringLiteral("-fix_fss_m") << Fix_FSS_MetaData;
  if (Inactive)
    a << QStringLiteral("-i");
  if (Kill)
    a << QStringLiteral("-k");
  switch (Mode) {
  case TzefDBRestoreMode::rmRead_Write: a << QStringLiteral("-mo") << QStringLiteral("read_write"); break;
  case TzefDBRestoreMode::rmRead_Only: a << QStringLiteral("-mo") << QStringLiteral("read_only"); break;
  case TzefDBRestoreMode::rmNotDefined: break;
  }
  if (NoValidity)
    a << QStringLiteral("-n");
  if (OneAtATime)
    a << QStringLiteral("-o");
  // Indexed by the numeric value of TzefDBPageSize, so the entries must keep the order and number
  // of the enum's values. psDefault meets the null entry and adds no switch; ps4096 has the value
  // 3 and gives "-p 4096".
  static const char *const sizes[] = {nullptr, "1024", "2048", "4096", "8192", "16384"};
  if (const char *s = sizes[int(PageSize)])
    a << QStringLiteral("-p") << QString::fromLatin1(s);
  if (UseAllSpace)
    a << QStringLiteral("-use_");
  return a;
}

QString TzefRestoreOptions::Switches() const
{
  return Arguments().join(u' ');
}

namespace {

struct TArgs
{
  QStringList List;
  int UserIndex = -1; // shown between double quotes in the text form
};

// Puts the operation switch first, then the options of the backup or restore, then the general
// switches. The two file names come last as source and target, so their order flips: database then
// backup file for a backup, backup file then database for a restore.
TArgs buildArguments(const TzefFirebirdGBak &G)
{
  TArgs r;
  QStringList &a = r.List;
  switch (G.Operation) {
  case TzefOperation::opBackup: a << QStringLiteral("-b"); break;
  case TzefOperation::opCreate: a << QStringLiteral("-c"); break;
  case TzefOperation::opReplace: a << QStringLiteral("-rep"); break;
  case TzefOperation::opReCreate: a << QStringLiteral("-r"); break;
  }
  a << (G.IsBackup() ? G.BackupOptions.Arguments() : G.RestoreOptions.Arguments());
  if (!G.FetchPasswordFile.isEmpty())
    a << QStringLiteral("-fet") << G.FetchPasswordFile;
  if (G.MetaData)
    a << QStringLiteral("-m");
  if (G.NoDBTriggers)
    a << QStringLiteral("-nodbtriggers");
  // Both settings feed the one "-y" switch, so at most one is passed: Suppress wins and
  // OutputFilename is then ignored.
  if (G.Suppress)
    a << QStringLiteral("-y") << QStringLiteral("suppress");
  else if (!G.OutputFilename.isEmpty())
    a << QStringLiteral("-y") << G.OutputFilename;
  if (G.Role)
    a << QStringLiteral("-role");
  if (!G.ServiceHost.isEmpty())
    a << QStringLiteral("-se") << G.ServiceHost + QStringLiteral(":service_mgr");
  if (G.Verbose)
    a << QStringLiteral("-v");
  if (!G.User.isEmpty()) {
    a << QStringLiteral("-user");
    // The size before the append is the index the user name is about to take. A default backup
    // holds -b, -t, -v and -user at this point, so the index is 4.
    r.UserIndex = int(a.size());
    a << G.User;
  }
  // The password is left out on purpose: see Environment().
  if (G.IsBackup())
    a << G.Database << G.BackupFileName;
  else
    a << G.BackupFileName << G.Database;
  return r;
}

// The position in this list is the state number, and the last index must equal MaxStateFor: 24
// entries, so 23. Adding or removing a step means changing both.
const QStringList &backupSteps()
{
  static const QStringList s = {
      QStringLiteral("gbak:readied database"),         QStringLiteral("gbak:creating file"),
      QStringLiteral("gbak:starting transaction"),     QStringLiteral("gbak:database"),
      QStringLiteral("gbak:writing domains"),          QStringLiteral("gbak:writing shadow files"),
      QStringLiteral("gbak:writing character sets"),   QStringLiteral("gbak:writing collations"),
      QStringLiteral("gbak:writing functions"),        QStringLiteral("gbak:writing tables"),
      QStringLiteral("gbak:writing types"),            QStringLiteral("gbak:writing filters"),
      QStringLiteral("gbak:writing id generators"),    QStringLiteral("gbak:writing stored procedures"),
      QStringLiteral("gbak:writing exceptions"),       QStringLiteral("gbak:    writing data for table"),
      QStringLiteral("gbak:writing triggers"),         QStringLiteral("gbak:writing trigger messages"),
      QStringLiteral("gbak:writing table constraints"), QStringLiteral("gbak:writing referential constraints"),
      QStringLiteral("gbak:writing check constraints"), QStringLiteral("gbak:writing SQL roles"),
      QStringLiteral("gbak:writing names mapping"),
      QStringLiteral("gbak:closing file, committing, and finishing.")};
  return s;
}

// Works like the backup list, with 17 entries and a highest state of 16. The tabs and leading
// blanks belong to the tool's text and are needed for the match.
const QStringList &restoreSteps()
{
  static const QStringList s = {
      QStringLiteral("gbak:opened file"),
      QStringLiteral("gbak:transportable backup -- data in XDR format"),
      QStringLiteral("gbak:\t\tbackup file is compressed"),
      QStringLiteral("gbak:created database"),
      QStringLiteral("gbak:started transaction"),
      QStringLiteral("gbak:restoring domain"),
      QStringLiteral("gbak:restoring function"),
      QStringLiteral("gbak:restoring table"),
      QStringLiteral("gbak:restoring generator"),
      QStringLiteral("gbak:restoring stored procedure"),
      QStringLiteral("gbak:restoring exception"),
      QStringLiteral("gbak:restoring data for table"),
      QStringLiteral("gbak:    restoring trigger"),
      QStringLiteral("gbak:    restoring privilege for user"),
      QStringLiteral("gbak:creating indexes"),
      QStringLiteral("gbak:    committing metadata"),
      QStringLiteral("gbak:finishing, closing, and going home")};
  return s;
}

} // namespace

QStringList TzefFirebirdGBak::Arguments() const
{
  return buildArguments(*this).List;
}

QString TzefFirebirdGBak::Switches() const
{
  // Quotes are added to a copy made for display. In the real argument list they would become part
  // of the user name, as no shell strips them.
  const TArgs a = buildArguments(*this);
  QStringList shown = a.List;
  if (a.UserIndex >= 0)
    shown[a.UserIndex] = u'"' + shown[a.UserIndex] + u'"';
  return shown.join(u' ').trimmed();
}

QStringList TzefFirebirdGBak::Environment() const
{
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Credentials of this run only: none inherited from the caller's environment.
  env.remove(QStringLiteral("ISC_USER"));
  env.remove(QStringLiteral("ISC_PASSWORD"));
  if (!User.isEmpty())
    env.insert(QStringLiteral("ISC_USER"), User);
  // With a password file, buildArguments passes "-fet" instead, so the password itself stays out
  // of the child's environment.
  if (!Password.isEmpty() && FetchPasswordFile.isEmpty())
    env.insert(QStringLiteral("ISC_PASSWORD"), Password);

  // The tool's messages file beside it; where the installation keeps it elsewhere (as
  // Debian does), the tool finds its own and the environment is left alone.
  QString tool = GbakFileName;
  tool.remove(u'"');
  // A bare name is looked up on the search path to learn its folder. If it is not found, tool
  // becomes empty and ISC_MSGS keeps whatever value was inherited.
  if (!tool.contains(u'/'))
    tool = QStandardPaths::findExecutable(tool);
  if (!tool.isEmpty()) {
    const QString msg = QFileInfo(tool).absoluteDir().filePath(QStringLiteral("firebird.msg"));
    if (QFileInfo::exists(msg))
      env.insert(QStringLiteral("ISC_MSGS"), msg);
  }
  return env.toStringList();
}

// The first table entry found anywhere in the line wins. The state need not move forward: a
// repeated line, such as one for each table's data, returns true again with the same index.
// Without a match AStateIndex keeps its value, which Execute relies on to remember the last step.
bool TzefFirebirdGBak::IsNewState(const QString &ALine, int &AStateIndex, int AMaxState) const
{
  const QStringList &steps = IsBackup() ? backupSteps() : restoreSteps();
  for (int i = 0; i <= AMaxState && i < steps.size(); ++i) {
    if (ALine.contains(steps.at(i), Qt::CaseSensitive)) {
      AStateIndex = i;
      return true;
    }
  }
  return false;
}

qint64 TzefFirebirdGBak::BackupBytesWritten(const QString &ALine)
{
  static const QRegularExpression closing(
      QStringLiteral("gbak:closing file, committing, and finishing\\. (\\d+) bytes written"));
  const QRegularExpressionMatch m = closing.match(ALine);
  // Stays false when nothing matches, and toLongLong clears it when the digits overflow 64 bits,
  // so both cases return -1.
  bool ok = false;
  const qint64 bytes = m.hasMatch() ? m.captured(1).toLongLong(&ok) : -1;
  return ok ? bytes : -1;
}

bool TzefFirebirdGBak::Execute()
{
  // The results of the last run are cleared before any callback can read them.
  FExitCode = 0;
  FErrorText.clear();
  FStopped = false;
  const QStringList args = Arguments();
  const int maxState = MaxStateFor(Operation);
  if (OnInitOperation)
    OnInitOperation(this, maxState);
  int state = -1;
  bool error = false;
  // Captures by reference, so each call uses the state of that moment. Before the first step it
  // gives 0; in a restore, state 5 of 16 is 31.25 and is cut to 31.
  auto percent = [&] { return state < 0 ? 0 : int(std::trunc(100.0 / maxState * state)); };

  QString program = GbakFileName;
  program.remove(u'"');
  const QStringList env = Environment();
  const bool ran = TzefExec::ExecuteAndCaptureProcess(
      FExitCode, program, args, QString(),
      [&](const QString &ALine) {
        if (OnLog)
          OnLog(this, ALine);
        // Only the first error line is kept as the reason, and it is reported with the last step
        // reached. The run is not ended here; later lines still go to the log.
        if (!error && ALine.toUpper().contains(QLatin1String("GBAK: ERROR:"))) {
          error = true;
          FErrorText = ALine;
          if (OnOperation)
            OnOperation(this, state, ALine, percent());
        }
        // IsNewState has to run before percent(), because it moves state to the step just found.
        if (OnOperation && IsNewState(ALine, state, maxState))
          OnOperation(this, state, ALine, percent());
      },
      {}, &env, [this] {
        // Once set, the flag stays set, so StopRequested is not asked again after it has returned
        // true.
        if (!FStopped && StopRequested && StopRequested())
          FStopped = true;
        return FStopped;
      });

  // The order matters: a stopped tool may also have printed an error or ended with a nonzero code,
  // and the stop must be the reason given. The exit code text comes last and only without an error
  // line, which says more.
  if (FStopped) {
    error = true;
    FErrorText = QStringLiteral("The backup tool was stopped");
  } else if (!ran) {
    error = true;
    FErrorText = QStringLiteral("The backup tool %1 could not be started").arg(program);
  } else if (FExitCode != 0 && !error) {
    // the tool failed without printing its error marker: still a failure
    error = true;
    FErrorText = QStringLiteral("The backup tool ended with exit code %1").arg(FExitCode);
  }
  // Called once, after the error text is final, so the handler can read ErrorText, ExitCode and
  // Stopped.
  if (error && OnError)
    OnError(this);
  return !error;
}

} // namespace zef
