#pragma once

// Grouping of a flat table model by one of its columns: a group row per distinct value
// (in Hungarian order of its text) followed, while the group is expanded, by the source
// rows with that value in the source's order. Ungrouped it shows the source rows as they
// are. Cells of data rows are the source's own (edits go through to it); a group row
// shows its caption, "<column>: <value> (<rows>)", in every cell.

#include <QAbstractProxyModel>
#include <QPersistentModelIndex>
#include <QSet>
#include <vector>

namespace zef {

// The font and background of a group row (bold on a light band), the grid's and this
// model's alike; other roles give nothing.
QVariant GroupRowLook(int ARole);

class TzefGroupProxyModel : public QAbstractProxyModel
{
  Q_OBJECT
public:
  explicit TzefGroupProxyModel(QObject *AParent = nullptr);

  static constexpr int GroupRowRole = Qt::UserRole + 0x200;

  void setSourceModel(QAbstractItemModel *ASource) override;

  // -1 ungroups.
  void SetGroupColumn(int AColumn);
  int GroupColumn() const { return FGroupColumn; }
  bool IsGrouped() const { return FGroupColumn >= 0; }
  bool IsGroupRow(int ARow) const;
  int GroupCount() const { return int(FGroups.size()); }
  QString GroupCaption(int ARow) const;
  void SetGroupExpanded(int ARow, bool AExpanded);
  bool GroupExpanded(int ARow) const;
  // The source rows of the group a row belongs to (a group row or one of its rows).
  std::vector<int> GroupSourceRows(int ARow) const;

  QModelIndex index(int ARow, int AColumn, const QModelIndex &AParent = {}) const override;
  QModelIndex parent(const QModelIndex &) const override { return {}; }
  int rowCount(const QModelIndex &AParent = {}) const override;
  int columnCount(const QModelIndex &AParent = {}) const override;
  QModelIndex mapToSource(const QModelIndex &AProxy) const override;
  QModelIndex mapFromSource(const QModelIndex &ASource) const override;
  QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;
  // Columns are the source's: a header does not depend on which row comes first.
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &AIndex) const override;

signals:
  // The rows were regrouped (grouping, expansion, or a change of the grouped values).
  void GroupsChanged();

private:
  struct Group
  {
    QString Key;
    std::vector<int> Rows;
  };
  struct Entry
  {
    int Group = -1;
    int SourceRow = -1; // -1: the group's own row
  };

  // What a shown cell was before a layout change: a source cell, or a group row by its key.
  struct SavedCell
  {
    QModelIndex Old;
    QPersistentModelIndex Source;
    QString GroupKey;
    bool Group = false;
    int Column = 0;
  };

  QString KeyOf(int ASourceRow) const;
  void Build();
  // A layout change in two steps (the source's, or this model's own in Relayout): the view
  // keeps its current and selected cells where they are still shown.
  void LayoutAboutToChange();
  void LayoutChanged();
  void Relayout();
  void SourceDataChanged(const QModelIndex &ATopLeft, const QModelIndex &ABottomRight, const QList<int> &ARoles);

  int FGroupColumn = -1;
  std::vector<Group> FGroups;
  std::vector<Entry> FEntries;
  std::vector<int> FRowOfSource;
  QSet<QString> FCollapsed; // keys, so a regrouping keeps them
  std::vector<SavedCell> FSaved;
  std::vector<QMetaObject::Connection> FConnections;
};

} // namespace zef
