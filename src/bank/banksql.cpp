/*
 * Fetches a statement by name, adds the firm parameter where the text asks for it and runs it.
 */
#include "banksql.h"

#include "shell/shellsql.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefsqlgroupedstore.h"

zef::TzefDataSetPtr BankNamedResult(zef::TzefDatabaseController &AController, int ACegID, const QString &AName,
                                    QStringList ANames, QList<zef::Variant> AValues)
{
  const QString sql = ShellSQLStore().GetSQL(AName);
  if (sql.isEmpty())
    ZEF_RAISE(zef::EZEFException, QStringLiteral("Named statement not found: ") + AName);
  // A firm value passed by the caller wins. Name and value are appended together, so that the two
  // lists keep matching.
  if (sql.contains(QStringLiteral(":CURRENT_CEG_ID"), Qt::CaseInsensitive) &&
      !ANames.contains(QStringLiteral("CURRENT_CEG_ID"), Qt::CaseInsensitive)) {
    ANames << QStringLiteral("CURRENT_CEG_ID");
    AValues << zef::Variant(ACegID);
  }
  return AController.ExecSQLResult(sql, ANames, AValues);
}
