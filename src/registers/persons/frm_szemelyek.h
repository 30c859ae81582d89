#pragma once
// "Munkavállalók": the employees over Tdm_SZEMELYEK, with a detail area under the grid
// whose command labels switch between the employment relations, bank accounts, language
// exams and schooling of the focused person; only the shown detail is open.
#include "common/frm_basedbclientsimple.h"

#include <vector>

class QLabel;
class QStackedWidget;
class QToolButton;
class Tdm_SZEMELYEK;

class Tfrm_SZEMELYEK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_SZEMELYEK(QWidget *AOwner = nullptr);
  ~Tfrm_SZEMELYEK() override;
  void Loaded() override;

  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  QAction *a_INF_INSERT = nullptr, *a_INF_EDIT = nullptr, *a_INF_DELETE = nullptr;
  QLabel *lbl_INFOCAPTION = nullptr;

  // The detail labels, in tag order 1..4.
  int ActiveInfoIndex() const { return FActiveInfo; }
  QToolButton *ActiveItem() const;
  zef::TzefuiDataSegment *ActiveInfoDataSegment() const;
  // Makes the label of index AIndex (0..3) the active one.
  void SetActiveInfoIndex(int AIndex);
  zef::TzefGrid *InfoGrid(int AIndex) const { return FDetails.at(size_t(AIndex)).Grid; }
  Tdm_SZEMELYEK *DataModule() const;

private:
  struct TDetail
  {
    QToolButton *Label = nullptr;
    zef::TzefGrid *Grid = nullptr;
    zef::TzefuiDataSegment *Segment = nullptr;
  };
  void BuildDetails();
  void ValidateInfoActions();
  std::vector<TDetail> FDetails;
  QStackedWidget *FStack = nullptr;
  int FActiveInfo = -1;
};
