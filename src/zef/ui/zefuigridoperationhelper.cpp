/*
 * Reads and switches the optional parts of a grid by operation number, so that a caller can drive
 * them all alike. IsShowing asks the grid and its table view for the current state and SetShowing
 * changes it there; no state of its own is kept, so changes made directly on the grid are seen
 * too. Without a grid, queries answer false and SetShowing does nothing. The static pairs take a
 * grid directly and never call OnOperationsUpdate.
 */
#include "zefuigridoperationhelper.h"

#include "zefgrid.h"

#include <QHeaderView>

namespace zef {

bool TzefuiGridOperationHelper::InvertSelect(const TzefGrid &AGrid)
{
  // A view set to select whole columns also reads as false here.
  return AGrid.View()->selectionBehavior() == QAbstractItemView::SelectRows;
}

void TzefuiGridOperationHelper::SetInvertSelect(TzefGrid &AGrid, bool AValue)
{
  AGrid.View()->setSelectionBehavior(AValue ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

bool TzefuiGridOperationHelper::ColumnAutoWidth(const TzefGrid &AGrid)
{
  // Stretching the last section can be on without auto width, so the property must confirm it; a
  // header that never had the property set reads as false.
  return AGrid.View()->horizontalHeader()->stretchLastSection() &&
         AGrid.View()->horizontalHeader()->property("zefAutoWidth").toBool();
}

void TzefuiGridOperationHelper::SetColumnAutoWidth(TzefGrid &AGrid, bool AValue)
{
  QHeaderView *h = AGrid.View()->horizontalHeader();
  h->setProperty("zefAutoWidth", AValue);
  // Stretch shares the width among all sections and takes resizing away from the user; Interactive
  // gives it back.
  h->setSectionResizeMode(AValue ? QHeaderView::Stretch : QHeaderView::Interactive);
  h->setStretchLastSection(AValue);
}

bool TzefuiGridOperationHelper::IsAccessible(TzefuiGridOperation AOperation) const
{
  if (!FGrid)
    return false;
  // The grid has no preview rows.
  return AOperation != TzefuiGridOperation::goPreview;
}

bool TzefuiGridOperationHelper::IsEnabled(TzefuiGridOperation AOperation) const
{
  return IsAccessible(AOperation);
}

bool TzefuiGridOperationHelper::IsShowing(TzefuiGridOperation AOperation) const
{
  if (!FGrid)
    return false;
  QTableView *v = FGrid->View();
  switch (AOperation) {
  case TzefuiGridOperation::goGroupBox: return FGrid->GroupPanelVisible();
  case TzefuiGridOperation::goIndicator: return !v->verticalHeader()->isHidden();
  case TzefuiGridOperation::goInvertSelect: return InvertSelect(*FGrid);
  case TzefuiGridOperation::goHeaders: return !v->horizontalHeader()->isHidden();
  case TzefuiGridOperation::goFooter: return FGrid->FooterVisible();
  case TzefuiGridOperation::goGridLines: return v->showGrid();
  case TzefuiGridOperation::goColumnAutoWidth: return ColumnAutoWidth(*FGrid);
  case TzefuiGridOperation::goPreview: return false;
  }
  return false;
}

void TzefuiGridOperationHelper::SetShowing(TzefuiGridOperation AOperation, bool AShow)
{
  if (!FGrid || !IsAccessible(AOperation))
    return;
  QTableView *v = FGrid->View();
  switch (AOperation) {
  case TzefuiGridOperation::goGroupBox: FGrid->SetGroupPanelVisible(AShow); break;
  case TzefuiGridOperation::goIndicator: v->verticalHeader()->setVisible(AShow); break;
  case TzefuiGridOperation::goInvertSelect: SetInvertSelect(*FGrid, AShow); break;
  case TzefuiGridOperation::goHeaders: v->horizontalHeader()->setVisible(AShow); break;
  case TzefuiGridOperation::goFooter: FGrid->SetFooterVisible(AShow); break;
  case TzefuiGridOperation::goGridLines: v->setShowGrid(AShow); break;
  case TzefuiGridOperation::goColumnAutoWidth: SetColumnAutoWidth(*FGrid, AShow); break;
  case TzefuiGridOperation::goPreview: break;
  }
  // Called for an accessible operation even if the part already had the wanted state; goPreview
  // has returned above and does not get here.
  if (OnOperationsUpdate)
    OnOperationsUpdate();
}

} // namespace zef
