#pragma once

#include "zefdataset.h"

namespace zef {

// A data set whose rows live only in memory: fields are defined in code, rows are
// appended and edited locally, nothing goes to a server. Closing drops the rows.
class TzefMemTable : public TzefDataSet
{
public:
  explicit TzefMemTable(QString name = QString()) : TzefDataSet(std::move(name)) {}
  // Opens an empty table on the defined fields (the platform's CreateDataSet).
  void CreateDataSet() { Close(); Open(); }
  // Closes and opens again with the given rows (values in field order).
  void LoadRows(std::vector<Row> rows);
  // Copies the fields (definitions) and every row of another data set.
  void CopyDataSet(const TzefDataSet &source);

protected:
  void DoOpenRows(std::vector<Row> &rows) override { rows = std::move(FPending); FPending.clear(); }

private:
  std::vector<Row> FPending;
};

// Data-set and field helpers shared by pickers, selection helpers and grids.

// Adds a field (name, type, size, required) to a closed memory table; sets its display
// label when one is given.
TzefField &CreateMemTableField(TzefMemTable &table, const QString &name, const QString &displayLabel, int size,
                               bool required, TzefFieldType dataType);
// A field of the same type with the same properties, for another (closed) data set.
TzefField &CloneField(const TzefField &field, TzefDataSet &owner);
// Puts the data set into edit state unless it is already editing or inserting.
void EditIfNotEditing(TzefDataSet &dataSet);
// Sets each field's display width from its longest display text (+1); does nothing when
// closed or when maxRecordCount > 0 and the data set has more records than that. The
// widths grow from the fields' Tag, which keeps the longest length seen.
void AdjustDisplayWidths(TzefDataSet &dataSet, int maxRecordCount);

} // namespace zef
