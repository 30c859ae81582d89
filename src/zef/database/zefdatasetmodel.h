#pragma once

#include "zefdataset.h"

#include <QAbstractTableModel>

namespace zef {

// Lets a grid show and edit any data set: one column per visible field, one row per row of
// the data set's view (the row being inserted included). Rows are handed to the view in
// chunks (canFetchMore / fetchMore), so a long list costs only what is shown; a data set
// still reading in blocks reads its next block when the view wants rows beyond those read. Editing a
// cell puts the data set into edit state on that row and writes the field; the row is
// posted when the grid moves to another row (SetCurrentRow) or by the caller.
class TzefDataSetModel : public QAbstractTableModel, private IzefDataSetObserver
{
  Q_OBJECT
public:
  explicit TzefDataSetModel(TzefDataSet *dataSet = nullptr, QObject *parent = nullptr);
  ~TzefDataSetModel() override;

  void SetDataSet(TzefDataSet *dataSet);
  TzefDataSet *DataSet() const { return FDataSet; }
  // The field shown in a column (-1 when none).
  int FieldIndex(int column) const;
  int ColumnOfField(const QString &fieldName) const;
  // Moves the data set's current row (posting a pending edit of another row).
  void SetCurrentRow(int row);
  // True while a row is being inserted or removed (the data set is mid-change).
  bool RowsChanging() const { return FInserting || FRemoving; }

  static constexpr int FetchChunk = 256;

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex &parent) const override;
  void fetchMore(const QModelIndex &parent) override;

  // Raw value of a cell as the data set holds it (role for the grid's own helpers).
  static constexpr int ValueRole = Qt::UserRole + 1;

private:
  void DataEvent(TzefDataEvent event, int row) override;
  void DataSetDestroyed(TzefDataSet *dataSet) override;
  bool WantsRowsAppended() const override { return true; }
  int AvailableRows() const;
  void Reset();
  void RebuildColumns();

  TzefDataSet *FDataSet = nullptr;
  std::vector<int> FColumns; // field index per column
  int FFetched = 0;
  bool FInSetData = false;
  bool FInserting = false;
  bool FRemoving = false;
  bool FInFetchMore = false;
};

// A Variant as a QVariant for widgets (money as its exact text), and back.
QVariant ToQVariant(const Variant &v);
Variant FromQVariant(const QVariant &v);

} // namespace zef
