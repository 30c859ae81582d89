#include "zefdatabaseupdate.h"

#include "scripttext.h"
#include "zef/common/zefexception.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace zef {

using namespace scripttext;

void TzefDatabaseUpdate::SetDatabaseController(IzefSchemaTarget *value)
{
  FTarget = value;
  FScripter.SetDatabaseController(value);
}

IzefSchemaTarget &TzefDatabaseUpdate::Target()
{
  if (FTarget)
    return *FTarget;
  // The program's own database: the main controller, looked up at each call.
  if (!FMainTarget)
    FMainTarget = std::make_unique<TzefControllerSchemaTarget>();
  FMainTarget->Controller(); // raises when no controller is registered
  if (FScripter.DatabaseController() != FMainTarget.get())
    FScripter.SetDatabaseController(FMainTarget.get());
  return *FMainTarget;
}

QString TzefDatabaseUpdate::Ident(const QString &AName) const
{
  // The names are spliced into statements: only plain identifiers pass, and they are
  // quoted (upper case, as Firebird stores unquoted names), since UPDATING is a
  // reserved word of Firebird 3.
  static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
  if (!re.match(AName).hasMatch())
    ZEF_RAISE(EZEFException, QStringLiteral("Invalid identifier for the version table: \"%1\"").arg(AName));
  return u'"' + AName.toUpper() + u'"';
}

bool TzefDatabaseUpdate::VersionTableExists()
{
  const Variant found = Target().SelectValue(
      QStringLiteral("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = :NAME"), {QStringLiteral("NAME")},
      {Variant(Ident(FVersionInfo.TableName).mid(1).chopped(1))});
  return !found.IsNull() && !found.IsEmpty();
}

QString TzefDatabaseUpdate::DBVersion()
{
  // A database without the version table is a new database: its version is empty.
  if (!VersionTableExists())
    return QString();
  const Variant v = Target().SelectValue(QStringLiteral("select first 1 %1 from %2")
                                             .arg(Ident(FVersionInfo.VersionFieldName), Ident(FVersionInfo.TableName)));
  return v.AsString().left(TzefDatabaseMultiScript::MaxVersionLength);
}

QString TzefDatabaseUpdate::ScriptVersion()
{
  if (FMultiScript.FileName().isEmpty() || !QFileInfo::exists(FMultiScript.FileName()))
    return QString();
  const bool wasOpen = FMultiScript.Active();
  FMultiScript.OpenMultiScript(false);
  const QString last = FMultiScript.LastVersion();
  if (!wasOpen)
    FMultiScript.CloseMultiScript();
  return last;
}

TzefCheckState TzefDatabaseUpdate::CheckVersion(QString &ADBVersion, QString &AScriptVersion)
{
  ADBVersion = DBVersion();
  AScriptVersion = ScriptVersion();
  FFormVersion = ADBVersion;
  FToVersion = AScriptVersion;
  if (AScriptVersion.isEmpty())
    return TzefCheckState::csScriptNotExists;
  const Version db = ADBVersion.isEmpty() ? Version{0, 0, 0, 0} : ParseVersion(ADBVersion);
  switch (CompareVersion(db, ParseVersion(AScriptVersion))) {
  case 1:
    return TzefCheckState::csDBUpper;
  case 2:
    return TzefCheckState::csDBLower;
  default:
    return TzefCheckState::csOk;
  }
}

void TzefDatabaseUpdate::SetUpdateFlag(int AValue)
{
  IzefSchemaTarget &target = Target();
  target.ExecSQL(QStringLiteral("update %1 set %2 = :LOCKFLAG")
                     .arg(Ident(FVersionInfo.TableName), Ident(FVersionInfo.UpdateFlagFieldName)),
                 {QStringLiteral("LOCKFLAG")}, {Variant(AValue)});
  target.CommitTransaction(false);
}

void TzefDatabaseUpdate::WriteVersion(const QString &AVersion)
{
  IzefSchemaTarget &target = Target();
  const bool stamp = !FVersionInfo.TimeStampFieldName.isEmpty();
  const QString table = Ident(FVersionInfo.TableName);
  const QString field = Ident(FVersionInfo.VersionFieldName);
  QString update = QStringLiteral("update %1 set %2 = :VERSION").arg(table, field);
  if (stamp)
    update += QStringLiteral(", %1 = current_timestamp").arg(Ident(FVersionInfo.TimeStampFieldName));
  if (target.ExecSQL(update, {QStringLiteral("VERSION")}, {Variant(AVersion)}) > 0)
    return;
  // A first script that made the table but no row: the row starts here, flagged as
  // being upgraded until the run clears the flag.
  const QString insert =
      stamp ? QStringLiteral("insert into %1 (%2, %3, %4) values (:VERSION, 1, current_timestamp)")
                  .arg(table, field, Ident(FVersionInfo.UpdateFlagFieldName), Ident(FVersionInfo.TimeStampFieldName))
            : QStringLiteral("insert into %1 (%2, %3) values (:VERSION, 1)")
                  .arg(table, field, Ident(FVersionInfo.UpdateFlagFieldName));
  target.ExecSQL(insert, {QStringLiteral("VERSION")}, {Variant(AVersion)});
}

void TzefDatabaseUpdate::RollbackQuietly()
{
  try {
    if (Target().IsConnectionActive() && Target().IsTransactionActive())
      Target().RollbackTransaction(true);
  } catch (...) {
    // The failure that led here is the one to report.
  }
}

bool TzefDatabaseUpdate::RunScripts(const QString &ADBVersion, const QString &AScriptVersion)
{
  const bool wasOpen = FMultiScript.Active();
  const bool addCommit = FMultiScript.AddCommit();
  const bool autoCommit = FScripter.AutoCommitOnEnd();
  const QString separator = FScripter.CommandSeparator();
  QString current;
  bool inScript = false;
  auto restore = [&] {
    FMultiScript.SetAddCommit(addCommit);
    FScripter.SetAutoCommitOnEnd(autoCommit);
    FScripter.SetCommandSeparator(separator);
    if (!wasOpen)
      FMultiScript.CloseMultiScript();
  };
  auto fail = [&](const QString &message) {
    FErrorMsg = message;
    FErrorVersion = current;
    FErrorCommand = inScript ? FScripter.CurrentCommand() : QString();
    RollbackQuietly();
    restore();
    return false;
  };
  try {
    FMultiScript.OpenMultiScript(false);
    // An empty version is a new database: every script runs from the first. A fourth
    // part means the run stopped inside the script after that version; it resumes
    // after the marker of that step.
    Version start = ADBVersion.isEmpty() ? Version{0, 0, 0, 0} : ParseVersion(ADBVersion);
    if (start[3] != 0) {
      FScripter.SetInternalVersion(ADBVersion);
      start[3] = 0;
    } else {
      FScripter.SetInternalVersion(QString());
    }
    // The first script to run is the first one above the start version, so a database
    // version the file does not hold never runs older scripts again.
    int first = FMultiScript.Count();
    for (int i = 0; i < FMultiScript.Count(); ++i)
      if (CompareVersion(ParseVersion(FMultiScript.VersionHeaders()[i].Version), start) == 1) {
        first = i;
        break;
      }
    const int last = FMultiScript.FindVersion(AScriptVersion);
    if (last < 0)
      ZEF_RAISE(EzefMultiScriptException, QStringLiteral("Nem található a(z) %1 verzió a script fájlban %2!")
                                              .arg(AScriptVersion, FMultiScript.FileName()));

    // Each version runs as its own unit: its statements and its version are committed
    // together, so a failure leaves the version of the last script that ran whole.
    FMultiScript.SetAddCommit(false);
    FScripter.SetAutoCommitOnEnd(false);
    for (int i = first; i <= last; ++i) {
      current = FMultiScript.VersionHeaders()[i].Version;
      const QByteArray script = FMultiScript.ExtractScriptBytes(current, current);
      FScripter.SetCommandSeparator(separator);
      inScript = true;
      FScripter.Execute(AnsiToString(script));
      inScript = false;
      if (FScripter.IsFindInternalVersion())
        ZEF_RAISE(EZEFException, QStringLiteral("A(z) %1 lépés jelölője nem található a(z) %2 verzió scriptjében!")
                                     .arg(FScripter.InternalVersion(), current));
      WriteVersion(current);
      Target().CommitTransaction(true);
    }
  } catch (const Exception &e) {
    return fail(e.Message());
  } catch (const std::exception &e) {
    return fail(QString::fromLocal8Bit(e.what()));
  }
  restore();
  return true;
}

std::optional<TzefUpdateResult> TzefDatabaseUpdate::Prepare(QString &ADBVersion, QString &ASCRVersion, bool ASupressInitMsg)
{
  IzefSchemaTarget &target = Target();
  const bool hadTable = VersionTableExists();
  if (hadTable) {
    try {
      target.ExecSQL(QStringLiteral("update %1 set %2 = %2")
                         .arg(Ident(FVersionInfo.TableName), Ident(FVersionInfo.VersionFieldName)),
                     {}, {});
      target.CommitTransaction(false);
    } catch (const Exception &e) {
      FErrorMsg = e.Message();
      RollbackQuietly();
      return TzefUpdateResult::urLockWait;
    }
    const Variant flag = target.SelectValue(QStringLiteral("select %1 from %2")
                                                .arg(Ident(FVersionInfo.UpdateFlagFieldName), Ident(FVersionInfo.TableName)));
    if (!flag.IsNull() && !flag.IsEmpty() && flag.AsInteger() != 0) {
      RollbackQuietly();
      return TzefUpdateResult::urUpdating;
    }
  }

  switch (CheckVersion(ADBVersion, ASCRVersion)) {
  case TzefCheckState::csOk:
    RollbackQuietly();
    return TzefUpdateResult::urOK;
  case TzefCheckState::csScriptNotExists:
    RollbackQuietly();
    return TzefUpdateResult::urSCriptNotExists;
  case TzefCheckState::csDBUpper:
    RollbackQuietly();
    return TzefUpdateResult::urDBUpper;
  case TzefCheckState::csDBLower:
    break;
  }

  if (!ASupressInitMsg) {
    const QString question =
        QStringLiteral("Az adatbázis frissítése szükséges %1 verzióról %2 verzióra! Léptesse ki a felhasználókat a "
                       "programból, mielőtt végrehajta a frissítést!\r\n\nIndulhat a frissítés?")
            .arg(ADBVersion, ASCRVersion);
    if (!OnConfirmUpdate || !OnConfirmUpdate(question)) {
      RollbackQuietly();
      return TzefUpdateResult::urUserCancel;
    }
  }
  if (target.GetConnectedUserCount() >= 2) {
    RollbackQuietly();
    return TzefUpdateResult::urErrorUpdating_InUse;
  }

  return std::nullopt; // the upgrade is to run
}

TzefUpdateResult TzefDatabaseUpdate::Execute(QString &ADBVersion, QString &ASCRVersion, bool ASupressInitMsg)
{
  IzefSchemaTarget &target = Target();
  FErrorMsg.clear();
  FErrorVersion.clear();
  FErrorCommand.clear();
  target.DefineWaitTransaction();

  // Nothing is held when the run ends before it starts the upgrade.
  try {
    if (const auto early = Prepare(ADBVersion, ASCRVersion, ASupressInitMsg))
      return *early;
  } catch (...) {
    RollbackQuietly();
    throw;
  }
  const bool hadTable = VersionTableExists();
  if (hadTable) {
    SetUpdateFlag(1);
    target.CommitTransaction(false);
  }
  // The flag goes back to 0 whatever happens, once the version table exists (a new
  // database gets it from its first script).
  auto clearFlag = [&] {
    if (VersionTableExists()) {
      SetUpdateFlag(0);
      target.CommitTransaction(true);
    }
  };
  TzefUpdateResult result;
  try {
    if (OnBeforeUpdate)
      OnBeforeUpdate(this);
    result = RunScripts(ADBVersion, ASCRVersion) ? TzefUpdateResult::urUpdated : TzefUpdateResult::urErrorUpdating;
    if (OnAfterUpdate)
      OnAfterUpdate(this);
  } catch (...) {
    try {
      RollbackQuietly();
      clearFlag();
    } catch (...) {
      // The first failure is the one the caller needs.
    }
    throw;
  }
  clearFlag();
  return result;
}

} // namespace zef
