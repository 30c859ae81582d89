#pragma once

#include "zef/database/zefdatasetmodel.h"

#include <QAbstractTableModel>
#include <QSet>
#include <functional>
#include <memory>
#include <vector>

namespace zef {

enum class TzefSummaryKind { skNone, skSum, skMin, skMax, skCount, skAverage };
enum class TzefSortOrder { soNone, soAscending, soDescending };

// One grid column bound to a field of the data set.
struct TzefGridColumn
{
  QString Name;          // component name ("col_NEV")
  QString FieldName;
  QString Caption;       // empty: the field's display label
  QString DisplayFormat; // empty: the field's own format
  bool Visible = true;
  int Width = 100;
  TzefSummaryKind FooterSummary = TzefSummaryKind::skNone;
  TzefSummaryKind GroupSummary = TzefSummaryKind::skNone;
  QString HeaderHint;        // tool tip of the column header
  QString AlternateCaption;  // the longer caption (header hints take it)
  bool VisibleForCustomization = true; // listed in the customisation dialog
};

// What the grid's view shows: the data set's rows (fetched on demand from the data-set
// model while not grouped), or group rows and their data rows when grouped. Cells are the
// grid's columns, formatted by their display formats; with check boxes the first column
// carries the row's selection.
class TzefGridModel : public QAbstractTableModel
{
  Q_OBJECT
public:
  explicit TzefGridModel(TzefDataSetModel *source, QObject *parent = nullptr);
  ~TzefGridModel() override;

  TzefDataSet *DataSet() const { return FSource->DataSet(); }
  TzefDataSetModel *Source() const { return FSource; }

  std::vector<TzefGridColumn> &Columns() { return FColumns; }
  const std::vector<TzefGridColumn> &Columns() const { return FColumns; }
  // Call after the column list changed.
  void ColumnsChanged();
  int FieldIndexOfColumn(int column) const;
  int ColumnOfField(const QString &fieldName) const;

  // Grouping by columns (in order); empty list ungroups.
  void SetGroupColumns(const QList<int> &columns);
  const QList<int> &GroupColumns() const { return FGroupColumns; }
  bool IsGrouped() const { return !FGroupColumns.isEmpty(); }
  bool IsGroupRow(int row) const;
  int GroupLevel(int row) const;
  void SetGroupExpanded(int row, bool expanded);
  bool GroupExpanded(int row) const;
  void ExpandAll(bool expanded);
  // The data set's view index of a row; -1 for group rows.
  int DataIndex(int row) const;
  // The row showing a view index (-1 when not shown: collapsed, or not fetched yet).
  int RowOfDataIndex(int dataIndex) const;
  // The data set view indexes of a group row (nested groups included).
  std::vector<int> GroupDataIndexes(int row) const;
  int GroupCount() const { return int(FGroups.size()); }

  // Summaries (text formatted like the column).
  Variant SummaryValue(int column, TzefSummaryKind kind, const std::vector<int> *dataIndexes) const;
  QString FooterSummaryText(int column) const;
  QString GroupSummaryText(int row, int column) const;
  QString FormatCell(int column, const Variant &v) const;

  // Selection (by bookmark, so it survives sorting, filtering and grouping).
  bool CheckBoxes = false;
  bool IsSelectedIndex(int dataIndex) const;
  void SetSelectedIndex(int dataIndex, bool selected);
  void SetSelectedBookmarks(QSet<TBookmark> bookmarks);
  const QSet<TBookmark> &SelectedBookmarks() const { return FSelected; }
  int SelectedCount() const { return int(FSelected.size()); }

  // Export: every row with groups expanded; group rows get their caption in cell 0.
  struct ExportRow { bool Group = false; int Level = 0; int DataIndex = -1; QString Caption; };
  std::vector<ExportRow> AllRows() const;

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex &parent) const override;
  void fetchMore(const QModelIndex &parent) override;

  // Asked first for the look of a data cell (font, text and background colours, hint,
  // icon): a valid answer is used, an invalid one leaves the grid's own. Set by list
  // windows whose rows are drawn by their data (the default row, rows not in use, flags
  // shown as icons).
  std::function<QVariant(int ADataIndex, int AColumn, int ARole)> OnGetCellLook;
  // Asked first for the font and the hint of a group row (its first data row's view
  // index given): a valid answer is used.
  std::function<QVariant(int AFirstDataIndex, int AColumn, int ARole)> OnGetGroupLook;
  // Asked first for the text of a data cell: a valid answer is shown, an invalid one
  // leaves the column's formatted value (codes shown by their names, hidden amounts).
  std::function<QVariant(int ADataIndex, int AColumn)> OnGetDisplayText;
  // Asked for the image of a data cell (an image column); an invalid answer shows none.
  std::function<QVariant(int ADataIndex, int AColumn)> OnGetCellImage;

  static constexpr int ValueRole = Qt::UserRole + 1;
  static constexpr int GroupRowRole = Qt::UserRole + 2;

  QString ColumnCaption(int column) const;

signals:
  void SelectionChanged();

private:
  struct Group {
    int Level = 0;
    Variant Key;
    QString Caption;
    int First = 0, Last = 0; // range in FSorted
    std::vector<int> Children;
    bool Expanded = true;
  };
  struct Entry { int Group = -1; int DataIndex = -1; };

  void Rebuild();
  void BuildGroups();
  void Flatten();
  void FlattenGroup(int g, std::vector<Entry> &out, bool all) const;
  TzefField *FieldOfColumn(int column) const;

  TzefDataSetModel *FSource;
  std::vector<TzefGridColumn> FColumns;
  std::vector<int> FFieldIndexes;
  QList<int> FGroupColumns;
  std::vector<int> FSorted;      // view indexes in group order
  std::vector<Group> FGroups;
  std::vector<int> FTopGroups;
  std::vector<Entry> FEntries;   // grouped rows
  QSet<TBookmark> FSelected;
  bool FReadingRest = false; // grouping reads the rest of a set still reading in blocks
};

} // namespace zef
