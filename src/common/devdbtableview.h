#pragma once

// The program's own table-view behaviour for list grids: while the grid is grouped, only
// data rows can be selected (group rows cannot); the view's own can-select event decides
// afterwards. Ungrouped grids keep the standard rule.

#include <QItemSelectionModel>
#include <functional>

namespace zef {
class TzefGrid;
}

class TDevDBTableView : public QItemSelectionModel
{
  Q_OBJECT
public:
  // Replaces the grid view's selection model; the grid's view owns it.
  static TDevDBTableView *Install(zef::TzefGrid *AGrid);

  // (row of the view, allowed in and out).
  std::function<void(int ARow, bool &AAllow)> OnCanSelectRecord;
  bool CanSelectRecord(int ARow) const;

  void select(const QModelIndex &AIndex, QItemSelectionModel::SelectionFlags ACommand) override;
  void select(const QItemSelection &ASelection, QItemSelectionModel::SelectionFlags ACommand) override;

private:
  TDevDBTableView(zef::TzefGrid *AGrid, QAbstractItemModel *AModel, QObject *AParent);
  zef::TzefGrid *FGrid;
};
