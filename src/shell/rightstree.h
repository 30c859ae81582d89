#pragma once

// A rights tree of the rights editor: one row per right under its parent, the
// description and a check box per mask bit. A box whose bit the right's mask lacks is
// empty and cannot be ticked; a right whose mask lacks the visible bit shows nothing.
// A tick changes the row's value and reports the row.

#include "dm_rights.h"

#include <QTreeWidget>

class QLineEdit;
#include <vector>

class TRightsTree : public QTreeWidget
{
  Q_OBJECT
public:
  // Columns: description, then the eight bits in order (visible and read-only hidden).
  static constexpr int DescriptionColumn = 0;
  static int ColumnOfBit(int ABit);
  static int BitOfColumn(int AColumn); // 0 for the description

  explicit TRightsTree(QWidget *AParent = nullptr);

  // Fills the tree from the rows (which stay the caller's and take the new values).
  void Fill(std::vector<TRightRow> *ARows);
  // The index of the focused row in the rows, -1 when none.
  int CurrentRow() const;
  void SelectRight(int ARightID);
  // The bit of the focused column, 0 when it is not a check-box column.
  int CurrentBit() const;
  QTreeWidgetItem *ItemOfRight(int ARightID) const;

  // Expanded and selected flags by position and the top visible row, kept while the
  // rows of another group are filled.
  struct TState
  {
    std::vector<bool> Expanded;
    int Selected = -1;
    int Top = -1;
  };
  TState SaveState() const;
  void RestoreState(const TState &AState);

  // The tree under its search panel ("Beírásra keres...", hidden at first), for a tab.
  QWidget *WithSearchPanel();
  QLineEdit *SearchPanel() const { return FSearch; }
  // Ctrl+F: shows the panel and focuses it, or hides it and shows every row again.
  void ToggleSearchPanel();
  // Shows the rows whose description holds the text (any case), with their parents.
  void ApplySearch(const QString &AText);

signals:
  // The row at the index took a new value from a tick.
  void RowChanged(int ARow);

private:
  void ItemChanged(QTreeWidgetItem *AItem, int AColumn);
  void ShowRow(QTreeWidgetItem *AItem, const TRightRow &ARow);
  std::vector<TRightRow> *FRows = nullptr;
  bool FFilling = false;
  QLineEdit *FSearch = nullptr;
};
