/*
 * Runs a check block once for each row of a list query and sorts the generators by the status that
 * comes back. Run reads the list, fills the template through FillTemplate and executes it, all in
 * one transaction, so what the blocks change is committed or rolled back together. The counters
 * and lists are reset at the start of Run and describe the last run.
 */
#include "generatorcheck.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"

#include <QRegularExpression>

using namespace zef;

namespace {

// Names reach the check block as text: only plain identifiers are let in.
bool IsPlainIdentifier(const QString &AName)
{
  static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
  return re.match(AName).hasMatch();
}

} // namespace

TGeneratorCheck::TGeneratorCheck(TzefDatabaseController &AController, QString AListSQL, QString ATemplate)
    : FController(AController), FListSQL(std::move(AListSQL)), FTemplate(std::move(ATemplate))
{
}

QString TGeneratorCheck::FillTemplate(const QString &ATemplate, const QString &ATable, const QString &AField,
                                      const QString &AGenerator)
{
  for (const QString &name : {ATable, AField, AGenerator})
    if (!IsPlainIdentifier(name))
      ZEF_RAISE(EZEFException, QStringLiteral("Érvénytelen azonosító: \"%1\"").arg(name));
  // An accepted name cannot contain a percent sign, so text put in by one replacement is never
  // taken for a placeholder by the next.
  QString sql = ATemplate;
  sql.replace(QStringLiteral("%GENERATOR_NAME%"), AGenerator);
  sql.replace(QStringLiteral("%TABLE_NAME%"), ATable);
  sql.replace(QStringLiteral("%TABLE_FIELD%"), AField);
  return sql;
}

void TGeneratorCheck::Run()
{
  FAllCount = FOkCount = 0;
  FErrorList.clear();
  FBugList.clear();
  FSQLErrorMessages.clear();
  std::unique_ptr<TzefTransaction> tr =
    FController.CreateTransaction(QStringLiteral("tr_CHECKGENERATOR"), TzefTransactionKind::tkWait);
  FController.StartTransaction(tr.get());
  try {
    std::unique_ptr<TzefDataSet> list = FController.ExecSQLResult(FListSQL, {}, {}, tr.get());
    FAllCount = list->RecordCount();
    int index = 0;
    for (list->First(); !list->Eof(); list->Next()) {
      const QString table = list->FieldValues(QStringLiteral("TABLE_NAME")).AsString().trimmed();
      const QString generator = list->FieldValues(QStringLiteral("GENERATOR_NAME")).AsString().trimmed();
      const QString field = list->FieldValues(QStringLiteral("PRIMARYKEYS")).AsString().trimmed();
      if (OnProgress)
        OnProgress(index++, FAllCount, generator);
      try {
        // deNone leaves the shared transaction open for the rows still to come.
        const Variant status =
          FController.ExecSQLResult(FillTemplate(FTemplate, table, field, generator), {QStringLiteral("OUT_STATUS")},
                                    tr.get(), TzefTransactionEnd::deNone);
        // A row without a status still counts in FAllCount but enters no list, so the results need
        // not add up to the total.
        if (status.IsNull() || status.IsEmpty())
          continue;
        switch (status.AsInteger()) {
        case int(TStatus::Ok): ++FOkCount; break;
        case int(TStatus::Above): FBugList.append(generator); break;
        case int(TStatus::Below): FErrorList.append(generator); break;
        default: break;
        }
      } catch (const Exception &e) {
        // A rejected name from FillTemplate ends up here as well; an exception that is not a zef
        // Exception goes to the outer handler and ends the run.
        FSQLErrorMessages.append(generator + QStringLiteral(": ") + e.Message());
      }
    }
    if (FController.IsTransactionActive(tr.get()))
      FController.CommitTransaction(tr.get(), true);
  } catch (...) {
    if (FController.IsTransactionActive(tr.get()))
      FController.RollbackTransaction(tr.get(), true);
    throw;
  }
}
