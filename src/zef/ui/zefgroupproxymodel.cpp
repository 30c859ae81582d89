/*
 * Presents a flat source model as group rows, each followed by its data rows. Build derives three
 * tables: FGroups holds each key with its source rows, FEntries leads from proxy row to group and
 * source row, and FRowOfSource leads back. The index mapping only looks things up in them, so they
 * must be rebuilt whenever source rows or keys change, inside a model reset or a layout change.
 * Folding is remembered by key in FCollapsed and so survives rebuilds until another group column
 * is set.
 */
#include "zefgroupproxymodel.h"

#include <QBrush>
#include <QCollator>
#include <QColor>
#include <QFont>
#include <QLocale>
#include <algorithm>
#include <map>

namespace zef {

QVariant GroupRowLook(int ARole)
{
  if (ARole == Qt::FontRole) {
    QFont f;
    f.setBold(true);
    return f;
  }
  // Roles other than these two get an invalid value, which leaves the view's defaults in force.
  if (ARole == Qt::BackgroundRole)
    return QBrush(QColor(0xE8, 0xEC, 0xF2));
  return {};
}

TzefGroupProxyModel::TzefGroupProxyModel(QObject *AParent) : QAbstractProxyModel(AParent) {}

void TzefGroupProxyModel::setSourceModel(QAbstractItemModel *ASource)
{
  beginResetModel();
  // Signals of the previous source must stop, or they would trigger rebuilds against the new one.
  for (const auto &c : FConnections)
    disconnect(c);
  FConnections.clear();
  QAbstractProxyModel::setSourceModel(ASource);
  if (ASource) {
    // Inserting, removing or moving renumbers the source, so everything is rebuilt as a reset.
    // Views lose their current cell and selection by it, unlike on the layout path below, which
    // carries persistent indexes over.
    auto reset = [this] {
      beginResetModel();
      Build();
      endResetModel();
      emit GroupsChanged();
    };
    FConnections.push_back(connect(ASource, &QAbstractItemModel::modelReset, this, reset));
    FConnections.push_back(connect(ASource, &QAbstractItemModel::rowsInserted, this, reset));
    FConnections.push_back(connect(ASource, &QAbstractItemModel::rowsRemoved, this, reset));
    FConnections.push_back(connect(ASource, &QAbstractItemModel::rowsMoved, this, reset));
    FConnections.push_back(connect(ASource, &QAbstractItemModel::columnsInserted, this, reset));
    FConnections.push_back(connect(ASource, &QAbstractItemModel::columnsRemoved, this, reset));
    FConnections.push_back(connect(ASource, &QAbstractItemModel::layoutAboutToBeChanged, this,
                                   &TzefGroupProxyModel::LayoutAboutToChange));
    FConnections.push_back(connect(ASource, &QAbstractItemModel::layoutChanged, this, &TzefGroupProxyModel::LayoutChanged));
    FConnections.push_back(connect(ASource, &QAbstractItemModel::dataChanged, this, &TzefGroupProxyModel::SourceDataChanged));
    FConnections.push_back(connect(ASource, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged));
  }
  Build();
  endResetModel();
}

QString TzefGroupProxyModel::KeyOf(int ASourceRow) const
{
  // Grouping goes by displayed text: different values shown alike share a group, and cells without
  // text form one with an empty key.
  return sourceModel()->index(ASourceRow, FGroupColumn).data(Qt::DisplayRole).toString();
}

// Emits nothing itself, so callers bracket it with reset or layout signals. For keys b, a, b the
// sorted groups are a with row 1 and b with rows 0 and 2; FEntries becomes a, 1, b, 0, 2 and
// FRowOfSource 3, 1, 4. With b folded, source rows 0 and 2 get -1.
void TzefGroupProxyModel::Build()
{
  FGroups.clear();
  FEntries.clear();
  const int n = sourceModel() ? sourceModel()->rowCount() : 0;
  FRowOfSource.assign(size_t(n), -1);
  if (!IsGrouped() || FGroupColumn >= sourceModel()->columnCount()) {
    for (int r = 0; r < n; ++r) {
      FRowOfSource[size_t(r)] = int(FEntries.size());
      // Group -1 marks an ungrouped row; GroupCaption and GroupSourceRows test for it before
      // indexing FGroups.
      FEntries.push_back({-1, r});
    }
    return;
  }
  std::map<QString, int> byKey;
  for (int r = 0; r < n; ++r) {
    const QString key = KeyOf(r);
    // The map holds positions in FGroups, numbered by first appearance; they no longer apply once
    // the groups are sorted.
    auto [it, added] = byKey.emplace(key, int(FGroups.size()));
    if (added)
      FGroups.push_back({key, {}});
    FGroups[size_t(it->second)].Rows.push_back(r);
  }
  QCollator collator(QLocale(QLocale::Hungarian, QLocale::Hungary));
  std::vector<int> order(FGroups.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = int(i);
  // Keys the Hungarian collation treats as equal remain separate groups, in order of first
  // appearance.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return collator.compare(FGroups[size_t(a)].Key, FGroups[size_t(b)].Key) < 0; });
  std::vector<Group> sorted;
  sorted.reserve(FGroups.size());
  for (int g : order)
    sorted.push_back(std::move(FGroups[size_t(g)]));
  FGroups = std::move(sorted);
  for (size_t g = 0; g < FGroups.size(); ++g) {
    FEntries.push_back({int(g), -1});
    if (FCollapsed.contains(FGroups[g].Key))
      continue;
    for (int r : FGroups[g].Rows) {
      FRowOfSource[size_t(r)] = int(FEntries.size());
      FEntries.push_back({int(g), r});
    }
  }
}

void TzefGroupProxyModel::LayoutAboutToChange()
{
  // Emitted before the list is read, since views and selection models may create persistent
  // indexes in response.
  emit layoutAboutToBeChanged();
  FSaved.clear();
  for (const QModelIndex &i : persistentIndexList()) {
    SavedCell c;
    c.Old = i;
    c.Column = i.column();
    // A group row has no source index, so it is remembered by key; a data cell is held by a
    // persistent source index, which follows the source's own reordering.
    if (IsGroupRow(i.row())) {
      c.Group = true;
      c.GroupKey = FGroups[size_t(FEntries[size_t(i.row())].Group)].Key;
    } else
      c.Source = QPersistentModelIndex(mapToSource(i));
    FSaved.push_back(std::move(c));
  }
}

// Relies on FSaved from LayoutAboutToChange. Cells now inside a folded group, and group rows whose
// key is gone, find no new place and their persistent indexes become invalid.
void TzefGroupProxyModel::LayoutChanged()
{
  Build();
  for (const SavedCell &c : FSaved) {
    QModelIndex now;
    if (c.Group) {
      for (size_t r = 0; r < FEntries.size() && !now.isValid(); ++r)
        if (FEntries[r].SourceRow < 0 && FGroups[size_t(FEntries[r].Group)].Key == c.GroupKey)
          now = index(int(r), c.Column);
    } else
      now = mapFromSource(c.Source);
    changePersistentIndex(c.Old, now);
  }
  FSaved.clear();
  emit layoutChanged();
  // Comes after layoutChanged, so listeners that walk the rows see the finished layout.
  emit GroupsChanged();
}

void TzefGroupProxyModel::Relayout()
{
  LayoutAboutToChange();
  LayoutChanged();
}

void TzefGroupProxyModel::SourceDataChanged(const QModelIndex &ATopLeft, const QModelIndex &ABottomRight,
                                            const QList<int> &ARoles)
{
  // An empty role list means that any role may have changed.
  if (IsGrouped() && ATopLeft.column() <= FGroupColumn && FGroupColumn <= ABottomRight.column() &&
      (ARoles.isEmpty() || ARoles.contains(Qt::DisplayRole) || ARoles.contains(Qt::EditRole))) {
    bool moved = false;
    for (int r = ATopLeft.row(); r <= ABottomRight.row() && !moved; ++r) {
      const int row = FRowOfSource[size_t(r)];
      const int g = row >= 0 ? FEntries[size_t(row)].Group
                             : -1; // a row of a collapsed group: find its group by the rows
      QString was;
      if (g >= 0)
        was = FGroups[size_t(g)].Key;
      else
        for (const Group &grp : FGroups)
          if (std::find(grp.Rows.begin(), grp.Rows.end(), r) != grp.Rows.end())
            was = grp.Key;
      // FGroups still holds the keys from before the edit, so comparing them with the fresh text
      // shows whether a row must change group.
      moved = was != KeyOf(r);
    }
    if (moved) {
      Relayout();
      return;
    }
  }
  // Sent row by row, because neighbouring source rows can lie apart here: in Build's example rows
  // 1 and 2 are at 1 and 4.
  for (int r = ATopLeft.row(); r <= ABottomRight.row(); ++r) {
    const int row = r < int(FRowOfSource.size()) ? FRowOfSource[size_t(r)] : -1;
    if (row >= 0)
      emit dataChanged(index(row, ATopLeft.column()), index(row, ABottomRight.column()), ARoles);
  }
}

void TzefGroupProxyModel::SetGroupColumn(int AColumn)
{
  if (AColumn == FGroupColumn)
    return;
  beginResetModel();
  FGroupColumn = AColumn;
  // The folded keys are texts of the old column and mean nothing in the new one.
  FCollapsed.clear();
  Build();
  endResetModel();
  emit GroupsChanged();
}

bool TzefGroupProxyModel::IsGroupRow(int ARow) const
{
  // False for rows out of range, so the row -1 of an invalid index can be passed in.
  return ARow >= 0 && ARow < int(FEntries.size()) && FEntries[size_t(ARow)].SourceRow < 0;
}

QString TzefGroupProxyModel::GroupCaption(int ARow) const
{
  // Data rows carry their group too, so this also answers for them.
  if (ARow < 0 || ARow >= int(FEntries.size()) || FEntries[size_t(ARow)].Group < 0)
    return QString();
  const Group &g = FGroups[size_t(FEntries[size_t(ARow)].Group)];
  // Gives, say, "City: Pécs (3)". arg() applies only to the last literal, so a "%1" inside a key
  // stays as it is.
  return sourceModel()->headerData(FGroupColumn, Qt::Horizontal).toString() + QStringLiteral(": ") + g.Key +
         QStringLiteral(" (%1)").arg(g.Rows.size());
}

void TzefGroupProxyModel::SetGroupExpanded(int ARow, bool AExpanded)
{
  if (!IsGroupRow(ARow) || GroupExpanded(ARow) == AExpanded)
    return;
  // The fold belongs to the key, so a group that vanishes and later returns under the same column
  // is still folded.
  const QString key = FGroups[size_t(FEntries[size_t(ARow)].Group)].Key;
  if (AExpanded)
    FCollapsed.remove(key);
  else
    FCollapsed.insert(key);
  Relayout();
}

bool TzefGroupProxyModel::GroupExpanded(int ARow) const
{
  return IsGroupRow(ARow) && !FCollapsed.contains(FGroups[size_t(FEntries[size_t(ARow)].Group)].Key);
}

std::vector<int> TzefGroupProxyModel::GroupSourceRows(int ARow) const
{
  if (ARow < 0 || ARow >= int(FEntries.size()) || FEntries[size_t(ARow)].Group < 0)
    return {};
  // Includes the rows of a folded group. The numbers are source rows and hold only until the
  // source changes.
  return FGroups[size_t(FEntries[size_t(ARow)].Group)].Rows;
}

QModelIndex TzefGroupProxyModel::index(int ARow, int AColumn, const QModelIndex &AParent) const
{
  if (AParent.isValid() || ARow < 0 || ARow >= rowCount() || AColumn < 0 || AColumn >= columnCount())
    return {};
  return createIndex(ARow, AColumn);
}

int TzefGroupProxyModel::rowCount(const QModelIndex &AParent) const
{
  return AParent.isValid() ? 0 : int(FEntries.size());
}

int TzefGroupProxyModel::columnCount(const QModelIndex &AParent) const
{
  return AParent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

QModelIndex TzefGroupProxyModel::mapToSource(const QModelIndex &AProxy) const
{
  if (!AProxy.isValid() || !sourceModel() || AProxy.row() >= int(FEntries.size()))
    return {};
  const int r = FEntries[size_t(AProxy.row())].SourceRow;
  // A group row maps to an invalid index, which callers use to tell it from data.
  return r < 0 ? QModelIndex() : sourceModel()->index(r, AProxy.column());
}

QModelIndex TzefGroupProxyModel::mapFromSource(const QModelIndex &ASource) const
{
  if (!ASource.isValid() || ASource.row() >= int(FRowOfSource.size()))
    return {};
  const int row = FRowOfSource[size_t(ASource.row())];
  return row < 0 ? QModelIndex() : index(row, ASource.column());
}

QVariant TzefGroupProxyModel::data(const QModelIndex &AIndex, int ARole) const
{
  if (!AIndex.isValid())
    return {};
  // Data rows take every role from the source; group rows answer alike in each column, so the
  // caption shows wherever the span begins.
  if (!IsGroupRow(AIndex.row()))
    return QAbstractProxyModel::data(AIndex, ARole);
  switch (ARole) {
  case Qt::DisplayRole:
    return (GroupExpanded(AIndex.row()) ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + GroupCaption(AIndex.row());
  case Qt::FontRole:
  case Qt::BackgroundRole: return GroupRowLook(ARole);
  case GroupRowRole: return true;
  default: return {};
  }
}

QVariant TzefGroupProxyModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
  if (!sourceModel())
    return {};
  if (AOrientation == Qt::Horizontal)
    return sourceModel()->headerData(ASection, AOrientation, ARole);
  // Vertical sections are proxy rows, so a data row keeps its source row's label wherever it is
  // shown, and a group row has none.
  const QModelIndex source = mapToSource(index(ASection, 0));
  return source.isValid() ? sourceModel()->headerData(source.row(), AOrientation, ARole) : QVariant();
}

Qt::ItemFlags TzefGroupProxyModel::flags(const QModelIndex &AIndex) const
{
  // Without the editable flag a caption cannot be edited, but it can still be clicked and made
  // current.
  if (AIndex.isValid() && IsGroupRow(AIndex.row()))
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  return QAbstractProxyModel::flags(AIndex);
}

} // namespace zef
