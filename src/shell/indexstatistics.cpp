/*
 * Builds one SET STATISTICS statement per row of an index list and later runs them in a single
 * transaction. Load fills FStatements and therefore has to come before Run; with an empty list Run
 * just commits and returns true. After a false result FErrorMessage and FCurrentSQLCommand tell
 * what went wrong and where.
 */
#include "indexstatistics.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"

using namespace zef;

void TIndexStatistics::Load(const QString &AListSQL)
{
  FStatements.clear();
  std::unique_ptr<TzefTransaction> tr =
    FController.CreateTransaction(QStringLiteral("tr_REINDEX"), TzefTransactionKind::tkReadOnly);
  FController.StartTransaction(tr.get());
  auto rollback = [&] {
    if (FController.IsTransactionActive(tr.get()))
      FController.RollbackTransaction(tr.get(), true);
  };
  try {
    std::unique_ptr<TzefDataSet> list = FController.ExecSQLResult(AListSQL, {}, {}, tr.get());
    for (list->First(); !list->Eof(); list->Next()) {
      // Padding around the name would become part of the quoted identifier, so it is cut before
      // the quotes are doubled.
      QString name = list->FieldValues(QStringLiteral("INDEX_NAME")).AsString().trimmed();
      // quoted as an identifier: the name comes from the database, not from the program
      name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
      FStatements.append(QStringLiteral("SET STATISTICS INDEX \"%1\";").arg(name));
    }
  } catch (...) {
    rollback();
    throw;
  }
  rollback();
}

bool TIndexStatistics::Run()
{
  FErrorMessage.clear();
  FCurrentSQLCommand.clear();
  std::unique_ptr<TzefTransaction> tr =
    FController.CreateTransaction(QStringLiteral("tr_REINDEX"), TzefTransactionKind::tkWait);
  FController.StartTransaction(tr.get());
  try {
    const int count = int(FStatements.size());
    for (int i = 0; i < count; ++i) {
      FCurrentSQLCommand = FStatements.at(i);
      // The semicolon is cut from a copy, so FCurrentSQLCommand keeps the statement as it is
      // listed.
      QString sql = FCurrentSQLCommand;
      if (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
      FController.ExecSQL(sql, {}, {}, tr.get(), TzefTransactionEnd::deNone);
      if (OnProgress)
        OnProgress(i + 1, count, FCurrentSQLCommand);
    }
    FController.CommitTransaction(tr.get(), true);
    // Cleared after the commit and not before it: if the commit itself throws, the last statement
    // is still reported as the failed one.
    FCurrentSQLCommand.clear();
    return true;
  } catch (const Exception &e) {
    FErrorMessage = e.Message();
  } catch (const std::exception &e) {
    FErrorMessage = QString::fromLocal8Bit(e.what());
  }
  if (FController.IsTransactionActive(tr.get()))
    FController.RollbackTransaction(tr.get(), true);
  return false;
}
