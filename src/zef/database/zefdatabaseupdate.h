#pragma once

// Compares the database's schema version with the newest script of the upgrade file
// and, when the database is older, runs the missing scripts with the other
// workstations kept out (a lock probe on the version row, the update flag, and a
// refusal while others are connected).

#include "izefschematarget.h"
#include "zefcontrollerschematarget.h"
#include "zefdatabasemultiscript.h"
#include "zefdatabasescriptparser.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace zef {

enum class TzefCheckState { csOk = 0, csScriptNotExists = 1, csDBLower = 2, csDBUpper = 3 };

enum class TzefUpdateResult {
  urOK = 0,
  urSCriptNotExists = 1,
  urUpdating = 2,
  urUpdated = 3,
  urDBUpper = 4,
  urErrorUpdating = 5,
  urErrorUpdating_InUse = 6,
  urUserCancel = 7,
  urLockWait = 8,
};

struct TzefUpdateVersionInfo
{
  QString TableName = QStringLiteral("ORVENA");
  QString VersionFieldName = QStringLiteral("DBVERSION");
  QString UpdateFlagFieldName = QStringLiteral("UPDATING");
  QString TimeStampFieldName = QStringLiteral("VERSIONTIME");
};

class TzefDatabaseUpdate
{
public:
  TzefDatabaseUpdate() = default;
  TzefDatabaseUpdate(const TzefDatabaseUpdate &) = delete;
  TzefDatabaseUpdate &operator=(const TzefDatabaseUpdate &) = delete;

  IzefSchemaTarget *DatabaseController() const { return FTarget; }
  // Also the scripter's controller. Without one, the registry's main controller and its
  // default transaction are used.
  void SetDatabaseController(IzefSchemaTarget *value);
  TzefDatabaseMultiScript &MultiScript() { return FMultiScript; }
  TzefDatabaseScriptParser &Scripter() { return FScripter; }
  TzefUpdateVersionInfo &VersionInfo() { return FVersionInfo; }

  // The failure of the last run: its message, the version whose script failed and the
  // command that failed (empty when the failure came before any command).
  const QString &ErrorMsg() const { return FErrorMsg; }
  const QString &ErrorVersion() const { return FErrorVersion; }
  const QString &ErrorCommand() const { return FErrorCommand; }

  std::function<void(TzefDatabaseUpdate *Sender)> OnBeforeUpdate;
  std::function<void(TzefDatabaseUpdate *Sender)> OnAfterUpdate;
  // Asks the user the upgrade question; true goes on. Without a handler nobody can
  // agree, so an upgrade that is to ask does not start.
  std::function<bool(const QString &AQuestion)> OnConfirmUpdate;

  QString DBVersion();
  QString ScriptVersion();
  const QString &FormVersion() const { return FFormVersion; }
  const QString &ToVersion() const { return FToVersion; }

  TzefCheckState CheckVersion(QString &ADBVersion, QString &AScriptVersion);
  TzefUpdateResult Execute(QString &ADBVersion, QString &ASCRVersion, bool ASupressInitMsg);

private:
  IzefSchemaTarget &Target();
  // The guards before an upgrade (steps up to the question and the connected users);
  // nothing when the upgrade is to run, else the result to return.
  std::optional<TzefUpdateResult> Prepare(QString &ADBVersion, QString &ASCRVersion, bool ASupressInitMsg);
  QString Ident(const QString &AName) const;
  bool VersionTableExists();
  void SetUpdateFlag(int AValue);
  void WriteVersion(const QString &AVersion);
  bool RunScripts(const QString &ADBVersion, const QString &AScriptVersion);
  void RollbackQuietly();

  IzefSchemaTarget *FTarget = nullptr;
  std::unique_ptr<TzefControllerSchemaTarget> FMainTarget; // when no target is given
  TzefDatabaseMultiScript FMultiScript;
  TzefDatabaseScriptParser FScripter;
  TzefUpdateVersionInfo FVersionInfo;
  QString FErrorMsg;
  QString FErrorVersion;
  QString FErrorCommand;
  QString FFormVersion;
  QString FToVersion;
};

} // namespace zef
