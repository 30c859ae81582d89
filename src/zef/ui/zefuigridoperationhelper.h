#pragma once

// The switchable parts of a grid by their operation numbers, as the list window's grid
// actions see them: whether an operation is offered for the grid, enabled, and showing.

#include <QPointer>
#include <functional>

namespace zef {

class TzefGrid;

enum class TzefuiGridOperation {
  goGroupBox = 101,
  goIndicator = 102,
  goInvertSelect = 103,
  goHeaders = 104,
  goFooter = 105,
  goGridLines = 107,
  goColumnAutoWidth = 108,
  goPreview = 109
};

class TzefuiGridOperationHelper
{
public:
  TzefGrid *Grid() const { return FGrid; }
  void SetGrid(TzefGrid *AGrid) { FGrid = AGrid; }
  bool IsAccessible(TzefuiGridOperation AOperation) const;
  bool IsEnabled(TzefuiGridOperation AOperation) const;
  bool IsShowing(TzefuiGridOperation AOperation) const;
  void SetShowing(TzefuiGridOperation AOperation, bool AShow);
  void Toggle(TzefuiGridOperation AOperation) { SetShowing(AOperation, !IsShowing(AOperation)); }
  std::function<void()> OnOperationsUpdate;

  // Inverted selection: the focused row is highlighted as a whole, not only its cell.
  static bool InvertSelect(const TzefGrid &AGrid);
  static void SetInvertSelect(TzefGrid &AGrid, bool AValue);
  static bool ColumnAutoWidth(const TzefGrid &AGrid);
  static void SetColumnAutoWidth(TzefGrid &AGrid, bool AValue);

private:
  QPointer<TzefGrid> FGrid;
};

} // namespace zef
