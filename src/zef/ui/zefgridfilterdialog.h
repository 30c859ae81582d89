#pragma once

#include "zefgridfilter.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QVBoxLayout;
class QLabel;

namespace zef {

class TzefGrid;

// The filter builder: rows of column, operator and value(s), joined with AND.
class TzefGridFilterDialog : public QDialog
{
  Q_OBJECT
public:
  explicit TzefGridFilterDialog(TzefGrid *grid);
  ~TzefGridFilterDialog() override;

  void SetFilter(const TzefGridFilter &filter);
  // The conditions whose values fit their columns' types.
  TzefGridFilter GetFilter() const;

  // One condition row (the widgets are owned by the dialog).
  struct ConditionRow { QWidget *Row; QComboBox *Column; QComboBox *Operator; QLineEdit *Value; QLineEdit *Value2; };
  ConditionRow &AddCondition();
  void RemoveCondition(int index);
  void ClearAll();
  int ConditionCount() const { return int(FRows.size()); }
  ConditionRow &Condition(int index) { return FRows[size_t(index)]; }
  QLabel *EmptyLabel() const { return FEmpty; }

private:
  void UpdateEmpty();
  TzefGrid *FGrid;
  QVBoxLayout *FRowsLayout;
  QLabel *FEmpty;
  std::vector<ConditionRow> FRows;
};

} // namespace zef
