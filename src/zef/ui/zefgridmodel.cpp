/*
 * Puts a grid's own columns and an optional grouping between a data set model and the view.
 * Rebuild maps columns to fields, BuildGroups sorts the record positions and cuts them into nested
 * ranges, and Flatten lists the visible rows, group heads and records mixed. DataIndex leads from
 * a view row to its record; -1 means a group row or no row. Ungrouped, both numbers are the same
 * and row signals are passed on; grouped, a change of structure rebuilds everything inside a model
 * reset. Checked rows are kept apart, by bookmark, so a rebuild leaves them alone.
 */
#include "zefgridmodel.h"

#include "zefgroupproxymodel.h"

#include "zef/common/sysutils.h"
#include "zef/database/zeffield.h"
#include "zefgridfilter.h"

#include <QBrush>
#include <QFont>
#include <algorithm>

namespace zef {

TzefGridModel::TzefGridModel(TzefDataSetModel *source, QObject *parent) : QAbstractTableModel(parent), FSource(source)
{
  // Any change of the rows' structure re-reads the groups; single values pass through.
  connect(FSource, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
  // The rebuild has to finish before endResetModel, because views read the new rows as soon as the
  // reset ends.
  connect(FSource, &QAbstractItemModel::modelReset, this, [this] {
    Rebuild();
    endResetModel();
  });
  connect(FSource, &QAbstractItemModel::layoutChanged, this, [this] {
    beginResetModel();
    Rebuild();
    endResetModel();
  });
  // Rows that arrive while the groups read the rest of the set are grouped by that build.
  connect(FSource, &QAbstractItemModel::rowsAboutToBeInserted, this, [this](const QModelIndex &, int first, int last) {
    if (!IsGrouped())
      beginInsertRows({}, first, last);
  });
  connect(FSource, &QAbstractItemModel::rowsInserted, this, [this] {
    // FetchAll inside BuildGroups raises this signal while a reset is already open; a rebuild here
    // would start a second one within the first.
    if (FReadingRest)
      return;
    if (!IsGrouped())
      endInsertRows();
    else {
      beginResetModel();
      Rebuild();
      endResetModel();
    }
  });
  connect(FSource, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex &, int first, int last) {
    if (!IsGrouped())
      beginRemoveRows({}, first, last);
  });
  connect(FSource, &QAbstractItemModel::rowsRemoved, this, [this] {
    // Relies on IsGrouped giving the same answer as in the handler before the removal, so that
    // each begin call meets its end call.
    if (!IsGrouped())
      endRemoveRows();
    else {
      beginResetModel();
      Rebuild();
      endResetModel();
    }
  });
  connect(FSource, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &tl, const QModelIndex &br) {
    if (IsGrouped()) {
      // Source rows do not match view rows while grouped, so the whole table is repainted. The
      // groups are not rebuilt here: a record stays under its old heading until the next rebuild.
      emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
      return;
    }
    // Grid columns are not the source's columns, so the changed rows are reported over their full
    // width.
    emit dataChanged(index(tl.row(), 0), index(br.row(), columnCount() - 1));
  });
  ColumnsChanged();
}

TzefGridModel::~TzefGridModel() = default;

// Has to run after FColumns changes, since the field indexes and groups are derived from it.
void TzefGridModel::ColumnsChanged()
{
  beginResetModel();
  Rebuild();
  endResetModel();
}

// Sends no signals, so callers wrap it in a model reset. The field indexes come first because
// BuildGroups looks up its columns through them. A column whose field is not found gets -1.
void TzefGridModel::Rebuild()
{
  FFieldIndexes.clear();
  TzefDataSet *ds = DataSet();
  for (const TzefGridColumn &c : FColumns) {
    TzefField *f = ds ? ds->FindField(c.FieldName) : nullptr;
    FFieldIndexes.push_back(f ? f->Index() : -1);
  }
  BuildGroups();
}

TzefField *TzefGridModel::FieldOfColumn(int column) const
{
  const int fi = FieldIndexOfColumn(column);
  return fi >= 0 ? &DataSet()->Fields(fi) : nullptr;
}

int TzefGridModel::FieldIndexOfColumn(int column) const
{
  return column >= 0 && column < int(FFieldIndexes.size()) ? FFieldIndexes[size_t(column)] : -1;
}

// The first match wins when several columns show the same field.
int TzefGridModel::ColumnOfField(const QString &fieldName) const
{
  for (size_t i = 0; i < FColumns.size(); ++i)
    if (FColumns[i].FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
      return int(i);
  return -1;
}

// The columns themselves stay the same, so the field indexes are still valid and just the groups
// are built anew.
void TzefGridModel::SetGroupColumns(const QList<int> &columns)
{
  beginResetModel();
  FGroupColumns = columns;
  BuildGroups();
  endResetModel();
}

// For values B, A, B, A in records 0 to 3, FSorted becomes 1, 3, 0, 2, with group A over positions
// 0..1 and B over 2..3. Groups are created anew each time, so an earlier expanded or collapsed
// state is not carried over. With no grouping or no open data set all four lists stay empty.
void TzefGridModel::BuildGroups()
{
  FGroups.clear();
  FTopGroups.clear();
  FEntries.clear();
  FSorted.clear();
  TzefDataSet *ds = DataSet();
  if (!IsGrouped() || !ds || !ds->Active())
    return;
  // Groups and their counts need the complete set. The flag has to be reset on failure too, or
  // later inserts would be ignored.
  if (ds->FetchPending()) {
    FReadingRest = true;
    try {
      ds->FetchAll();
    } catch (...) {
      FReadingRest = false;
      throw;
    }
    FReadingRest = false;
  }
  std::vector<int> fields;
  for (int c : FGroupColumns)
    fields.push_back(FieldIndexOfColumn(c));
  const int n = ds->RecordCount();
  FSorted.resize(size_t(n));
  for (int i = 0; i < n; ++i)
    FSorted[size_t(i)] = i;
  // Stable: rows keep the data set's order inside their group.
  std::stable_sort(FSorted.begin(), FSorted.end(), [&](int a, int b) {
    for (int f : fields) {
      if (f < 0)
        continue;
      // The sort and the search for a group's end below use the same comparison; that is what puts
      // equal keys next to each other. The first group column that differs decides the order.
      const int c = CompareGridValues(ds->ViewValue(a, f), ds->ViewValue(b, f), false);
      if (c != 0)
        return c < 0;
    }
    return false;
  });
  // Groups level by level over ranges of the sorted rows.
  std::function<void(int, int, int, std::vector<int> &)> build = [&](int level, int first, int last,
                                                                     std::vector<int> &into) {
    const int f = fields[size_t(level)];
    int start = first;
    while (start <= last) {
      int end = start;
      const Variant key = f >= 0 ? ds->ViewValue(FSorted[size_t(start)], f) : Variant::Null();
      while (end + 1 <= last && f >= 0 && CompareGridValues(ds->ViewValue(FSorted[size_t(end + 1)], f), key, false) == 0)
        ++end;
      Group g;
      g.Level = level;
      g.Key = key;
      g.First = start;
      g.Last = end;
      const QString keyText = f >= 0 ? ds->Fields(f).FormatValue(key, false) : QString();
      // A caption looks like "City: Szeged (3)". The arg call applies to the last literal alone,
      // so a "%1" inside the key text is left as it is.
      g.Caption = ColumnCaption(FGroupColumns[level]) + QStringLiteral(": ") + keyText +
                  QStringLiteral(" (%1)").arg(end - start + 1);
      FGroups.push_back(std::move(g));
      // Keeps an index instead of a reference, because the recursive call appends to FGroups and
      // may move its elements.
      const int gi = int(FGroups.size()) - 1;
      into.push_back(gi);
      if (level + 1 < int(fields.size())) {
        // Children are collected outside FGroups for the same reason and moved in once the
        // recursion is done.
        std::vector<int> children;
        build(level + 1, start, end, children);
        FGroups[size_t(gi)].Children = std::move(children);
      }
      start = end + 1;
    }
  };
  if (n > 0)
    build(0, 0, n - 1, FTopGroups);
  Flatten();
}

// A group head is stored as its group number with data index -1, a record as group -1 with its
// index. With two groups of two records and the first collapsed, the list is head, head, record,
// record. The all flag ignores the collapsed state, which AllRows needs.
void TzefGridModel::FlattenGroup(int g, std::vector<Entry> &out, bool all) const
{
  const Group &grp = FGroups[size_t(g)];
  out.push_back({g, -1});
  if (!grp.Expanded && !all)
    return;
  if (!grp.Children.empty()) {
    for (int c : grp.Children)
      FlattenGroup(c, out, all);
  } else {
    for (int i = grp.First; i <= grp.Last; ++i)
      out.push_back({-1, FSorted[size_t(i)]});
  }
}

void TzefGridModel::Flatten()
{
  FEntries.clear();
  // All groups plus all records is the most the list can hold, so it does not reallocate while
  // filling.
  FEntries.reserve(FSorted.size() + FGroups.size());
  for (int g : FTopGroups)
    FlattenGroup(g, FEntries, false);
}

// Checks the range as well, so the functions that ask it first can take an invalid row.
bool TzefGridModel::IsGroupRow(int row) const
{
  return IsGrouped() && row >= 0 && row < int(FEntries.size()) && FEntries[size_t(row)].Group >= 0;
}

int TzefGridModel::GroupLevel(int row) const
{
  return IsGroupRow(row) ? FGroups[size_t(FEntries[size_t(row)].Group)].Level : -1;
}

bool TzefGridModel::GroupExpanded(int row) const
{
  return IsGroupRow(row) && FGroups[size_t(FEntries[size_t(row)].Group)].Expanded;
}

void TzefGridModel::SetGroupExpanded(int row, bool expanded)
{
  if (!IsGroupRow(row))
    return;
  Group &g = FGroups[size_t(FEntries[size_t(row)].Group)];
  if (g.Expanded == expanded)
    return;
  // The number of rows changes, hence the reset. The sorted rows and the groups stay valid;
  // Flatten alone has to run again.
  beginResetModel();
  g.Expanded = expanded;
  Flatten();
  endResetModel();
}

void TzefGridModel::ExpandAll(bool expanded)
{
  beginResetModel();
  for (Group &g : FGroups)
    g.Expanded = expanded;
  Flatten();
  endResetModel();
}

// A group row holds -1 in its entry, so callers get the same answer for it as for a row out of
// range.
int TzefGridModel::DataIndex(int row) const
{
  if (!IsGrouped())
    return row >= 0 && row < rowCount() ? row : -1;
  if (row < 0 || row >= int(FEntries.size()))
    return -1;
  return FEntries[size_t(row)].DataIndex;
}

// Searches the visible rows one by one. A record inside a collapsed group has no row and gives -1.
int TzefGridModel::RowOfDataIndex(int dataIndex) const
{
  if (!IsGrouped())
    return dataIndex >= 0 && dataIndex < rowCount() ? dataIndex : -1;
  for (size_t i = 0; i < FEntries.size(); ++i)
    if (FEntries[i].DataIndex == dataIndex)
      return int(i);
  return -1;
}

std::vector<int> TzefGridModel::GroupDataIndexes(int row) const
{
  std::vector<int> out;
  if (!IsGroupRow(row))
    return out;
  const Group &g = FGroups[size_t(FEntries[size_t(row)].Group)];
  // The range in FSorted spans all nested levels and does not depend on what is expanded.
  for (int i = g.First; i <= g.Last; ++i)
    out.push_back(FSorted[size_t(i)]);
  return out;
}

// A null dataIndexes means all records. For 10, Null and 20 the count is 3, the sum 30 and the
// average 15: the count includes empty values, the others skip them.
Variant TzefGridModel::SummaryValue(int column, TzefSummaryKind kind, const std::vector<int> *dataIndexes) const
{
  TzefDataSet *ds = DataSet();
  const int fi = FieldIndexOfColumn(column);
  if (!ds || !ds->Active() || fi < 0 || kind == TzefSummaryKind::skNone)
    return Variant::Null();
  const int n = dataIndexes ? int(dataIndexes->size()) : ds->RecordCount();
  auto at = [&](int i) -> Variant { return ds->ViewValue(dataIndexes ? (*dataIndexes)[size_t(i)] : i, fi); };
  if (kind == TzefSummaryKind::skCount)
    return Variant(n);
  const TzefFieldType t = ds->Fields(fi).DataType();
  // Currency and BCD fields are added up as Currency and integer fields as 64-bit integers, so
  // these sums collect no binary rounding errors.
  const bool exact = t == TzefFieldType::ftCurrency || t == TzefFieldType::ftFMTBcd;
  const bool integral = t == TzefFieldType::ftSmallint || t == TzefFieldType::ftInteger || t == TzefFieldType::ftLargeint;
  Variant best = Variant::Null();
  Currency sumC;
  long double sumF = 0;
  int64_t sumI = 0;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    const Variant &v = at(i);
    if (v.IsNull() || v.IsEmpty())
      continue;
    ++count;
    if (kind == TzefSummaryKind::skMin || kind == TzefSummaryKind::skMax) {
      // The first value present is taken as it is; after that an equal value does not replace the
      // best one. Without any value the result stays Null.
      if (best.IsNull() || (kind == TzefSummaryKind::skMin ? CompareGridValues(v, best, false) < 0
                                                           : CompareGridValues(v, best, false) > 0))
        best = v;
      continue;
    }
    if (exact)
      sumC += v.AsCurrency();
    else if (integral)
      sumI += v.AsInt64();
    else
      sumF += v.AsExtended();
  }
  if (kind == TzefSummaryKind::skMin || kind == TzefSummaryKind::skMax)
    return best;
  // A sum over no values is 0, while the average below is Null, which also avoids a division by
  // zero.
  if (kind == TzefSummaryKind::skSum)
    return exact ? Variant(sumC) : integral ? Variant(sumI) : Variant(double(sumF));
  if (count == 0)
    return Variant::Null();
  if (exact)
    return Variant(sumC / Currency(count));
  return Variant(double((integral ? static_cast<long double>(sumI) : sumF) / count));
}

QString TzefGridModel::FormatCell(int column, const Variant &v) const
{
  TzefField *f = FieldOfColumn(column);
  if (!f)
    return v.AsString();
  const TzefGridColumn &c = FColumns[size_t(column)];
  // An empty value goes to the field's own formatting, so a number pattern does not show it as
  // zero.
  if (c.DisplayFormat.isEmpty() || v.IsNull() || v.IsEmpty())
    return f->FormatValue(v, false);
  switch (f->DataType()) {
  case TzefFieldType::ftDate:
  case TzefFieldType::ftTime:
  case TzefFieldType::ftDateTime: return FormatDateTime(c.DisplayFormat, v.AsDateTime());
  case TzefFieldType::ftString:
  case TzefFieldType::ftMemo:
  // Text, memo and boolean fields ignore the column's DisplayFormat, because the numeric default
  // below does not fit them.
  case TzefFieldType::ftBoolean: return f->FormatValue(v, false);
  default: return FormatFloatPattern(c.DisplayFormat, v.AsCurrency());
  }
}

QString TzefGridModel::FooterSummaryText(int column) const
{
  if (column < 0 || column >= int(FColumns.size()))
    return QString();
  const TzefSummaryKind k = FColumns[size_t(column)].FooterSummary;
  // A sum over part of the rows would mislead: the footer stays empty until all are read.
  if (k == TzefSummaryKind::skNone || (DataSet() && DataSet()->FetchPending()))
    return QString();
  const Variant v = SummaryValue(column, k, nullptr);
  if (k == TzefSummaryKind::skNone || v.IsNull())
    return QString();
  // A count is a number of rows, so it is shown plain, without the column's currency or date
  // format.
  return k == TzefSummaryKind::skCount ? v.AsString() : FormatCell(column, v);
}

// Reads the group's records by index, so a collapsed group shows its summary too. The result is
// empty for a record row, a column without a summary kind or a Null value.
QString TzefGridModel::GroupSummaryText(int row, int column) const
{
  if (!IsGroupRow(row) || column < 0 || column >= int(FColumns.size()))
    return QString();
  const TzefSummaryKind k = FColumns[size_t(column)].GroupSummary;
  if (k == TzefSummaryKind::skNone)
    return QString();
  const std::vector<int> idx = GroupDataIndexes(row);
  const Variant v = SummaryValue(column, k, &idx);
  if (v.IsNull())
    return QString();
  return k == TzefSummaryKind::skCount ? v.AsString() : FormatCell(column, v);
}

// An index at or beyond the fetched records counts as not selected. The bookmark ties the mark to
// the record instead of its position, so it still fits after a new sort order.
bool TzefGridModel::IsSelectedIndex(int dataIndex) const
{
  TzefDataSet *ds = DataSet();
  if (!ds || dataIndex < 0 || dataIndex >= ds->FetchedCount())
    return false;
  return FSelected.contains(ds->ViewBookmark(dataIndex));
}

void TzefGridModel::SetSelectedIndex(int dataIndex, bool selected)
{
  TzefDataSet *ds = DataSet();
  if (!ds || dataIndex < 0 || dataIndex >= ds->FetchedCount())
    return;
  const TBookmark b = ds->ViewBookmark(dataIndex);
  // No change means no signals.
  if (selected == FSelected.contains(b))
    return;
  if (selected)
    FSelected.insert(b);
  else
    FSelected.remove(b);
  const int row = RowOfDataIndex(dataIndex);
  // A record in a collapsed group has no cell to repaint, but SelectionChanged is still sent for
  // it.
  if (row >= 0)
    emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
  emit SelectionChanged();
}

// Replaces the whole selection with one repaint of the check column and one SelectionChanged,
// instead of one for each record.
void TzefGridModel::SetSelectedBookmarks(QSet<TBookmark> bookmarks)
{
  FSelected = std::move(bookmarks);
  if (rowCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
  emit SelectionChanged();
}

std::vector<TzefGridModel::ExportRow> TzefGridModel::AllRows() const
{
  std::vector<ExportRow> out;
  TzefDataSet *ds = DataSet();
  if (!ds || !ds->Active())
    return out;
  if (!IsGrouped()) {
    out.resize(size_t(ds->RecordCount()));
    for (int i = 0; i < ds->RecordCount(); ++i)
      out[size_t(i)].DataIndex = i;
    return out;
  }
  // A separate list with every group opened; FEntries, and with it the view, is left as it is.
  std::vector<Entry> all;
  for (int g : FTopGroups)
    FlattenGroup(g, all, true);
  for (const Entry &e : all) {
    ExportRow r;
    if (e.Group >= 0) {
      r.Group = true;
      r.Level = FGroups[size_t(e.Group)].Level;
      r.Caption = FGroups[size_t(e.Group)].Caption;
    } else
      r.DataIndex = e.DataIndex;
    out.push_back(r);
  }
  return out;
}

int TzefGridModel::rowCount(const QModelIndex &parent) const
{
  // Groups are rows of a flat table, not a tree, so a valid parent has no children.
  if (parent.isValid())
    return 0;
  return IsGrouped() ? int(FEntries.size()) : FSource->rowCount();
}

int TzefGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(FColumns.size()); }

// Takes the column's own caption, then the field's label, then the bare field name. Group captions
// are built from it as well.
QString TzefGridModel::ColumnCaption(int column) const
{
  if (column < 0 || column >= int(FColumns.size()))
    return QString();
  const TzefGridColumn &c = FColumns[size_t(column)];
  if (!c.Caption.isEmpty())
    return c.Caption;
  TzefField *f = FieldOfColumn(column);
  return f ? f->DisplayLabel() : c.FieldName;
}

QVariant TzefGridModel::data(const QModelIndex &index, int role) const
{
  if (!index.isValid())
    return {};
  const int row = index.row(), col = index.column();
  TzefDataSet *ds = DataSet();
  if (IsGroupRow(row)) {
    if (OnGetGroupLook && (role == Qt::FontRole || role == Qt::ToolTipRole)) {
      // The group's first record stands for the whole group when the hook is asked for its look.
      // An invalid answer falls through to the default look.
      const std::vector<int> rows = GroupDataIndexes(row);
      if (!rows.empty())
        if (QVariant look = OnGetGroupLook(rows.front(), col, role); look.isValid())
          return look;
    }
    switch (role) {
    case Qt::DisplayRole: {
      if (col == 0) {
        // Two spaces for each level: a top group starts at the edge, a group on level 1 is moved
        // in by two.
        const QString indent(GroupLevel(row) * 2, u' ');
        return indent + (GroupExpanded(row) ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) +
               FGroups[size_t(FEntries[size_t(row)].Group)].Caption;
      }
      return GroupSummaryText(row, col);
    }
    case Qt::FontRole:
    case Qt::BackgroundRole: return GroupRowLook(role);
    case GroupRowRole: return true;
    default: return {};
    }
  }
  const int di = DataIndex(row);
  const int fi = FieldIndexOfColumn(col);
  if (!ds || di < 0)
    return {};
  // Comes before the field test below, so the check box appears even when the first column has no
  // field.
  if (role == Qt::CheckStateRole && col == 0 && CheckBoxes)
    return IsSelectedIndex(di) ? Qt::Checked : Qt::Unchecked;
  // The look hook is asked before the image hook and before the field test, so it can also style a
  // column without a field. An invalid answer means no opinion.
  if (OnGetCellLook && (role == Qt::FontRole || role == Qt::ForegroundRole || role == Qt::BackgroundRole ||
                        role == Qt::ToolTipRole || role == Qt::DecorationRole))
    if (QVariant look = OnGetCellLook(di, col, role); look.isValid())
      return look;
  if (role == Qt::DecorationRole && OnGetCellImage)
    return OnGetCellImage(di, col);
  if (fi < 0)
    return {};
  switch (role) {
  case Qt::DisplayRole:
    // A text from the hook replaces the display alone; EditRole and ValueRole still return the
    // stored value.
    if (OnGetDisplayText)
      if (QVariant text = OnGetDisplayText(di, col); text.isValid())
        return text;
    return FormatCell(col, ds->ViewValue(di, fi));
  case Qt::EditRole: return ToQVariant(ds->ViewValue(di, fi));
  case ValueRole: return ToQVariant(ds->ViewValue(di, fi));
  case Qt::TextAlignmentRole: {
    const TzefFieldType t = ds->Fields(fi).DataType();
    const bool number = t == TzefFieldType::ftCurrency || t == TzefFieldType::ftFloat || t == TzefFieldType::ftFMTBcd ||
                        t == TzefFieldType::ftInteger || t == TzefFieldType::ftSmallint || t == TzefFieldType::ftLargeint;
    return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  }
  case GroupRowRole: return false;
  default: return {};
  }
}

// Accepts just the check mark of a record in column 0. SetSelectedIndex sends the change signals,
// so none are sent here.
bool TzefGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
  if (role != Qt::CheckStateRole || !CheckBoxes || index.column() != 0 || IsGroupRow(index.row()))
    return false;
  SetSelectedIndex(DataIndex(index.row()), value.toInt() == Qt::Checked);
  return true;
}

Qt::ItemFlags TzefGridModel::flags(const QModelIndex &index) const
{
  if (!index.isValid())
    return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Has to agree with the conditions in setData, or a box would look clickable and refuse the
  // click.
  if (CheckBoxes && index.column() == 0 && !IsGroupRow(index.row()))
    f |= Qt::ItemIsUserCheckable;
  return f;
}

QVariant TzefGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
    return ColumnCaption(section);
  if (orientation == Qt::Horizontal && role == Qt::ToolTipRole && section >= 0 && size_t(section) < FColumns.size() &&
      !FColumns[size_t(section)].HeaderHint.isEmpty())
    return FColumns[size_t(section)].HeaderHint;
  // An empty text keeps row numbers out of the vertical header.
  if (orientation == Qt::Vertical && role == Qt::DisplayRole)
    return QString();
  return {};
}

bool TzefGridModel::canFetchMore(const QModelIndex &parent) const
{
  // While grouped, BuildGroups has already read the rest of the set, so the view is told there is
  // nothing to fetch.
  return !IsGrouped() && FSource->canFetchMore(parent);
}

void TzefGridModel::fetchMore(const QModelIndex &parent)
{
  if (!IsGrouped())
    FSource->fetchMore(parent);
}

} // namespace zef
