#pragma once

#include "zefdatabasecontroller.h"
#include "zefdataset.h"

#include <QHash>
#include <functional>
#include <optional>

namespace zef {

// The names of the ":NAME" parameters of a statement, in order of first use, ignoring
// literals, comments and the bodies of PSQL blocks.
QStringList SQLParamNames(const QString &sql);

// A data set filled from a SELECT through a controller. Parameters are ":NAME" in the text;
// a master link fills the parameters named like the detail fields from the master's row.
// Changes go back through SQLInsert / SQLModify / SQLDelete (":NAME" or ":NEW_NAME" = new
// value, ":OLD_NAME" = the value read); SQLRefresh re-reads one row.
class TzefQuery : public TzefDataSet
{
public:
  explicit TzefQuery(QString name = QString(), TzefDatabaseController *controller = nullptr);

  // Null = the main controller of the registry, resolved at each use.
  TzefDatabaseController *DatabaseController = nullptr;
  TzefDatabaseController *Controller() const;
  TzefTransaction *Transaction = nullptr;       // null = the controller's default
  TzefTransaction *UpdateTransaction = nullptr; // null = Transaction

  QString SQL() const { return FSQL; }
  void SetSQL(const QString &sql);
  QString SQLInsert, SQLModify, SQLDelete, SQLRefresh;

  // Parameters of the select, in order; values persist across SetSQL for equal names.
  const QStringList &ParamNames() const { return FParamNames; }
  bool HasParam(const QString &name) const;
  Variant ParamValue(const QString &name) const;
  void SetParamValue(const QString &name, const Variant &value); // EDatabaseError for an unknown name
  int ParamCount() const { return int(FParamNames.size()); }

  // Hooks the standard query fills (extra WHERE part, ORDER BY list); this class keeps them.
  virtual void SetFilterSQL(const QString &filterSQL) { FFilterSQL = filterSQL; }
  virtual QString FilterSQL() const { return FFilterSQL; }
  virtual void SetOrderSQL(const QString &orderSQL) { FOrderSQL = orderSQL; }
  virtual QString OrderSQL() const { return FOrderSQL; }

  // A read in blocks in consecutive parts: each part is the statement with one more WHERE
  // condition (named values in Names / Values), and the parts' rows one after the other
  // must be exactly the statement's rows in its order (conditions on the ordering column
  // splitting it into ranges). The first part's rows come without the engine ordering all
  // of them; a later part is opened only when the rows before it are read. Asked at every
  // open that reads in blocks; none, or fewer than two parts, reads the statement whole.
  struct TzefReadParts
  {
    QStringList Wheres;
    QStringList Names;
    QList<Variant> Values;
  };
  std::function<std::optional<TzefReadParts>()> ReadParts;

  // Closes and opens again.
  virtual void ReOpen();
  // The rows affected by the last write-back statement.
  int RowsAffected() const { return FRowsAffected; }

protected:
  void DoOpenRows(std::vector<Row> &rows) override;
  bool DoFetchRows(std::vector<Row> &rows, int maxRows) override;
  void DoCancelFetch() override { FReader.reset(); }
  void DoCloseRows() override { FReader.reset(); }
  void DoApplyInsert(Row &newRow) override;
  void DoApplyModify(const Row &oldRow, Row &newRow) override;
  void DoApplyDelete(const Row &oldRow) override;
  bool DoRefreshRow(Row &row) override;
  void MasterChanged() override;
  bool FiltersMasterLocally() const override { return false; }
  bool RowsArriveInOrder(const QStringList &fields, const std::vector<bool> &descending) const override;
  // The text that runs on open (the standard query adds its conditions here).
  virtual QString FinalSQL() const { return FSQL; }
  // Replaces the statement text keeping the fields (the standard query rebuilds its text
  // from conditions, which never change the columns); parameters follow the new text.
  void SetSQLText(const QString &sql, bool keepFields);

private:
  void BuildStatementParams(const QString &sql, const Row *oldRow, const Row *newRow, QStringList &names,
                            std::vector<const Variant *> &values) const;
  void RunWrite(const QString &sql, const Row *oldRow, Row *newRow, bool expectOneRow);
  void TakeMasterParams();
  void MapRows(std::vector<Row> &rows) const;

  // Where each parameter of a write-back statement takes its value from, resolved once per
  // text, field list and select parameter list (a post must neither parse its statement
  // nor look its fields up by name for every row).
  struct WriteBinding
  {
    struct Source
    {
      bool Old = false;    // an OLD_ name: the row as read, when there is one
      int OldField = -1;   // the field of an OLD_ name
      int Field = -1;      // the field of the name (NEW_ taken off)
      int PlainField = -1; // a field of the name as written (a field named NEW_...)
      int Param = -1;      // a parameter of the select
    };
    QString Sql;
    QStringList Names;
    std::vector<Source> Sources;
    uint64_t FieldsVersion = 0; // of the fields resolved (0: none yet; the data set's starts at 1)
  };
  const WriteBinding &StatementBinding(const QString &sql) const;

  QString FSQL;
  QStringList FParamNames;
  mutable std::vector<WriteBinding> FWriteBindings;
  // The values of the last write (by reference, into the rows and the parameters), kept
  // for its capacity.
  std::vector<const Variant *> FWriteValues;
  QList<Variant> FParamValues;
  QString FFilterSQL, FOrderSQL;
  int FRowsAffected = 0;
  // Reading in blocks: the open statement and where its columns go among the fields
  // (empty: in order).
  std::unique_ptr<IzefRowReader> FReader;
  std::vector<int> FColumnTarget;
};

} // namespace zef
