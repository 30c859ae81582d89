#pragma once

// The grid's column customisation ("Testreszabás"): the columns open to customisation in
// their shown order, each with a check box for showing it; moving one up or down changes
// the order. OK applies both to the grid.

#include <QDialog>

class QListWidget;
class QPushButton;

namespace zef {

class TzefGrid;

class TzefGridCustomizationDialog : public QDialog
{
  Q_OBJECT
public:
  explicit TzefGridCustomizationDialog(TzefGrid *AGrid, QWidget *AParent = nullptr);

  QListWidget *List() const { return FList; }
  // Moves the current entry one place (-1 up, +1 down).
  void MoveCurrent(int ADelta);
  // Visibility and order of the listed columns to the grid.
  void Apply();

private:
  TzefGrid *FGrid;
  QListWidget *FList;
  QPushButton *FUp, *FDown;
};

} // namespace zef
