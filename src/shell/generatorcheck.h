#pragma once

// The generator check without a window: every table's key generator (from
// ORVENA_TABLEMETAINFO) against the largest key in its table. A generator below the
// largest key is raised to it; one above is reported and left alone, since the keys above
// may have been handed out already. Tfrm_CHECKGENERATORS shows it.

#include <QString>
#include <QStringList>
#include <functional>

namespace zef {
class TzefDatabaseController;
}

class TGeneratorCheck
{
public:
  enum class TStatus { Ok = 0, Above = 1, Below = 2 };

  // AListSQL: the rows TABLE_NAME, GENERATOR_NAME, PRIMARYKEYS; ATemplate: the check
  // block with %TABLE_NAME%, %TABLE_FIELD% and %GENERATOR_NAME%.
  TGeneratorCheck(zef::TzefDatabaseController &AController, QString AListSQL, QString ATemplate);

  // Before each generator: its index, the count and its name.
  std::function<void(int AIndex, int ACount, const QString &AGenerator)> OnProgress;

  // Runs the check in one transaction of its own, committed at the end; a failing
  // generator is counted as an SQL error and the check goes on.
  void Run();

  int AllCount() const { return FAllCount; }
  int OkCount() const { return FOkCount; }
  const QStringList &ErrorList() const { return FErrorList; } // below the largest key: raised
  const QStringList &BugList() const { return FBugList; }     // above it: left alone
  const QStringList &SQLErrorMessages() const { return FSQLErrorMessages; }

  // The check block for one row; throws when a name is not a plain identifier.
  static QString FillTemplate(const QString &ATemplate, const QString &ATable, const QString &AField,
                              const QString &AGenerator);

private:
  zef::TzefDatabaseController &FController;
  QString FListSQL, FTemplate;
  int FAllCount = 0, FOkCount = 0;
  QStringList FErrorList, FBugList, FSQLErrorMessages;
};
