/*
 * Filters row selection in a grid's view by replacing the view's selection model. Both select
 * overloads ask CanSelectRecord before they hand a selecting or toggling command to Qt, so refused
 * rows drop out while clearing still goes through. The grouping is read from the grid's model at
 * each call, so a change of grouping needs no new Install.
 */
#include "devdbtableview.h"

#include "zef/ui/zefgrid.h"

using namespace zef;

TDevDBTableView::TDevDBTableView(TzefGrid *AGrid, QAbstractItemModel *AModel, QObject *AParent)
    : QItemSelectionModel(AModel, AParent), FGrid(AGrid)
{
}

TDevDBTableView *TDevDBTableView::Install(TzefGrid *AGrid)
{
  QTableView *view = AGrid->View();
  auto *model = new TDevDBTableView(AGrid, view->model(), view);
  QItemSelectionModel *old = view->selectionModel();
  view->setSelectionModel(model);
  // setSelectionModel does not delete the model it replaces; one with another parent belongs to
  // someone else.
  if (old && old->parent() == view)
    old->deleteLater();
  return model;
}

bool TDevDBTableView::CanSelectRecord(int ARow) const
{
  bool allow = true;
  TzefGridModel *m = FGrid->Model();
  if (m && m->IsGrouped() && ARow >= 0 && ARow < m->rowCount())
    allow = !m->IsGroupRow(ARow);
  if (OnCanSelectRecord)
    OnCanSelectRecord(ARow, allow);
  return allow;
}

void TDevDBTableView::select(const QModelIndex &AIndex, QItemSelectionModel::SelectionFlags ACommand)
{
  // Other bits stay: ClearAndSelect on a refused row still clears the old selection.
  if (AIndex.isValid() && (ACommand & (Select | Toggle)) && !CanSelectRecord(AIndex.row()))
    ACommand &= ~(Select | Toggle);
  QItemSelectionModel::select(AIndex, ACommand);
}

void TDevDBTableView::select(const QItemSelection &ASelection, QItemSelectionModel::SelectionFlags ACommand)
{
  if (!(ACommand & (Select | Toggle))) {
    QItemSelectionModel::select(ASelection, ACommand);
    return;
  }
  // Ranges are split so that rows that may not be selected fall out.
  QItemSelection allowed;
  for (const QItemSelectionRange &r : ASelection) {
    int start = -1;
    // The extra row past the bottom closes a run that reaches the end: rows 2 to 5 with 4 refused
    // give 2-3 and 5-5.
    for (int row = r.top(); row <= r.bottom() + 1; ++row) {
      const bool ok = row <= r.bottom() && CanSelectRecord(row);
      if (ok && start < 0)
        start = row;
      if (!ok && start >= 0) {
        allowed.select(model()->index(start, r.left(), r.parent()), model()->index(row - 1, r.right(), r.parent()));
        start = -1;
      }
    }
  }
  QItemSelectionModel::select(allowed, ACommand);
}
