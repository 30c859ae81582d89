/*
 * Fills in-memory tables and carries field definitions from one data set to another. LoadRows does
 * not insert rows itself: it parks them in FPending, and the open that follows takes them through
 * DoOpenRows, so a later plain reopen starts empty. CopyDataSet builds on this, cloning the fields
 * before it loads the values.
 */
#include "zefmemtable.h"

namespace zef {

void TzefMemTable::LoadRows(std::vector<Row> rows)
{
  Close();
  FPending = std::move(rows);
  Open();
}

void TzefMemTable::CopyDataSet(const TzefDataSet &source)
{
  // The source must not be this table, since its own rows and fields are dropped before the source
  // is read.
  Close();
  ClearFields();
  for (int i = 0; i < source.FieldCount(); ++i)
    CloneField(source.Fields(i), *this);
  std::vector<Row> rows;
  rows.reserve(size_t(source.RecordCount()));
  for (int r = 0; r < source.RecordCount(); ++r) {
    // Values go in by the source's field order, the same order in which the fields were cloned
    // above.
    Row row;
    row.reserve(size_t(source.FieldCount()));
    for (int f = 0; f < source.FieldCount(); ++f)
      row.push_back(source.ViewValue(r, f));
    rows.push_back(std::move(row));
  }
  LoadRows(std::move(rows));
}

TzefField &CreateMemTableField(TzefMemTable &table, const QString &name, const QString &displayLabel, int size,
                               bool required, TzefFieldType dataType)
{
  TzefField &f = table.AddField(name, dataType, size, required);
  if (!displayLabel.isEmpty())
    f.SetDisplayLabel(displayLabel);
  return f;
}

TzefField &CloneField(const TzefField &field, TzefDataSet &owner)
{
  TzefField &f = field.IsDataField() ? owner.AddField(field.FieldName(), field.DataType(), field.Size(), field.Required)
                                     : owner.AddCalcField(field.FieldName(), field.DataType(), field.Size());
  // Tag is not copied, so width measuring on the clone does not start from the source's longest
  // text.
  f.ReadOnly = field.ReadOnly;
  f.AutoGenerateValue = field.AutoGenerateValue;
  f.Visible = field.Visible;
  f.DisplayFormat = field.DisplayFormat;
  f.EditFormat = field.EditFormat;
  f.DisplayWidth = field.DisplayWidth;
  f.Precision = field.Precision;
  f.Scale = field.Scale;
  f.TrimOption = field.TrimOption;
  f.Origin = field.Origin;
  if (field.DisplayLabel() != field.FieldName())
    f.SetDisplayLabel(field.DisplayLabel());
  return f;
}

void EditIfNotEditing(TzefDataSet &dataSet)
{
  if (!dataSet.IsEditing())
    dataSet.Edit();
}

void AdjustDisplayWidths(TzefDataSet &dataSet, int maxRecordCount)
{
  if (!dataSet.Active() || (maxRecordCount > 0 && dataSet.RecordCount() > maxRecordCount))
    return;
  for (int r = 0; r < dataSet.RecordCount(); ++r)
    for (int f = 0; f < dataSet.FieldCount(); ++f) {
      TzefField &field = dataSet.Fields(f);
      const int len = int(dataSet.ViewDisplayText(r, f).size());
      if (len > field.Tag)
        field.Tag = len;
    }
  // A longest text of 12 characters gives width 13, and shorter texts on a later call do not
  // shrink it.
  for (int f = 0; f < dataSet.FieldCount(); ++f)
    dataSet.Fields(f).DisplayWidth = dataSet.Fields(f).Tag + 1;
}

} // namespace zef
