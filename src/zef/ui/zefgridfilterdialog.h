#pragma once

#include "zefgridfilter.h"

#include <QColor>
#include <QDialog>
#include <QFont>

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

  // The four text colours of the conditions (an invalid colour: the style's own):
  // 0 the heading that joins them, 1 the column names, 2 the operators, 3 the values.
  static constexpr int TextColorCount = 4;
  void SetTextColor(int AIndex, const QColor &AColor);
  QColor TextColor(int AIndex) const;
  // Rescales the dialog's font to a pixel density (96 = as designed).
  void ScaleForPPI(int APPI);
  QLabel *HeadingLabel() const { return FHeading; }

private:
  void UpdateEmpty();
  void ApplyTextColors(ConditionRow &ARow);
  QLabel *FHeading;
  QColor FTextColors[TextColorCount];
  QFont FDesignFont;
  TzefGrid *FGrid;
  QVBoxLayout *FRowsLayout;
  QLabel *FEmpty;
  std::vector<ConditionRow> FRows;
};

} // namespace zef
