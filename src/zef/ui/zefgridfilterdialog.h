#pragma once

#include "zefgridfilter.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QLabel;

namespace zef {

class TzefGrid;

// The filter builder: a tree of groups joined with AND or OR ("ÉS" / "VAGY"), each
// negatable ("nem"), holding rows of column, operator and value(s). Filters are saved
// to and opened from "*.flt" files.
class TzefGridFilterDialog : public QDialog
{
  Q_OBJECT
public:
  explicit TzefGridFilterDialog(TzefGrid *grid);
  ~TzefGridFilterDialog() override;

  void SetFilter(const TzefGridFilter &filter);
  // The conditions whose values fit their columns' types (rows that do not fit and
  // groups left without conditions are left out).
  TzefGridFilter GetFilter() const;
  // False when a row's value does not fit its column; AMessage says which (Hungarian).
  bool Validate(QString *AMessage = nullptr) const;

  // One condition row and one group (the widgets are owned by the dialog; references
  // stay valid until the row or group is removed).
  struct ConditionRow { QWidget *Row; QComboBox *Column; QComboBox *Operator; QLineEdit *Value; QLineEdit *Value2; QPushButton *Remove; };
  struct GroupBox { QWidget *Box; QComboBox *Join; QCheckBox *Not; QPushButton *AddCondition; QPushButton *AddGroup; QPushButton *Remove; };
  GroupBox &RootGroup();
  ConditionRow &AddCondition(); // to the top group
  ConditionRow &AddCondition(GroupBox &AGroup);
  GroupBox &AddGroup(GroupBox &AParent);
  void RemoveCondition(int index); // depth-first index
  void RemoveGroup(GroupBox &AGroup);
  void ClearAll();
  int ConditionCount() const;
  ConditionRow &Condition(int index); // depth first
  int GroupCount() const;             // sub-groups, depth first, the top group not counted
  GroupBox &Group(int index);
  QLabel *EmptyLabel() const { return FEmpty; }

  // Saving and opening ("Szűrőfeltétel mentése fájlba" / "Szűrőfeltétel megnyitása").
  // Both raise EzefGridFilterException with a Hungarian message; a file that cannot be
  // read, or that names fields this grid does not show, leaves the dialog unchanged.
  void SaveFilterFile(const QString &AFileName) const;
  void OpenFilterFile(const QString &AFileName);
  // The buttons' file choosers: tests answer here (save or open, file name in and out);
  // unset: the framework's file dialogs.
  static std::function<bool(bool ASave, QString &AFileName)> FileDialogHook;

  // The four text colours of the conditions (an invalid colour: the style's own):
  // 0 the heading and the group joins, 1 the column names, 2 the operators, 3 the values.
  static constexpr int TextColorCount = 4;
  void SetTextColor(int AIndex, const QColor &AColor);
  QColor TextColor(int AIndex) const;
  // Rescales the dialog's font to a pixel density (96 = as designed).
  void ScaleForPPI(int APPI);
  QLabel *HeadingLabel() const { return FHeading; }

  void accept() override;

private:
  struct Node;
  Node &NewCondition(Node &AParent);
  Node &NewGroup(Node &AParent);
  void RemoveNode(Node &ANode);
  Node *NodeOf(const GroupBox &AGroup);
  Node *ConditionNode(int index); // depth first
  void Build(Node &AParent, const TzefGridFilterGroup &AGroup);
  void UpdateEmpty();
  void ApplyTextColors();
  void UpdateOperators(ConditionRow &ARow);
  void UpdateValueEditors(ConditionRow &ARow);
  bool ReadCondition(const ConditionRow &ARow, TzefGridFilterCondition &ACondition) const;
  void ReadGroup(const Node &ANode, TzefGridFilterGroup &AGroup) const;
  void Walk(Node &ANode, const std::function<void(Node &)> &AVisit);
  void WalkConst(const Node &ANode, const std::function<void(const Node &)> &AVisit) const;
  void SaveClicked();
  void OpenClicked();

  QLabel *FHeading;
  QColor FTextColors[TextColorCount];
  QFont FDesignFont;
  TzefGrid *FGrid;
  QLabel *FEmpty;
  std::unique_ptr<Node> FRoot;
  bool FCaseInsensitive = true;
};

} // namespace zef
