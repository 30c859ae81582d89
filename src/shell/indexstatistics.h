#pragma once

// Recomputes the selectivity of every index of the database in one transaction: all
// statements are committed together or, on the first error, rolled back together, and
// the failing statement is kept. Tfrm_REINDEX shows it.

#include <QString>
#include <QStringList>
#include <functional>

namespace zef {
class TzefDatabaseController;
}

class TIndexStatistics
{
public:
  explicit TIndexStatistics(zef::TzefDatabaseController &AController) : FController(AController) {}

  // Reads the statements ("SET STATISTICS INDEX name;") from the index list AListSQL
  // (column INDEX_NAME), in a transaction that is rolled back afterwards.
  void Load(const QString &AListSQL);
  const QStringList &Statements() const { return FStatements; }

  // After each statement: its index (from 1), the count and the statement.
  std::function<void(int AIndex, int ACount, const QString &AStatement)> OnProgress;

  // True when every statement ran and was committed.
  bool Run();
  const QString &ErrorMessage() const { return FErrorMessage; }
  const QString &FailedStatement() const { return FCurrentSQLCommand; }

private:
  zef::TzefDatabaseController &FController;
  QStringList FStatements;
  QString FErrorMessage, FCurrentSQLCommand;
};
