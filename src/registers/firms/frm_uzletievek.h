#pragma once
// "Üzleti évek": the register's list window over Tdm_UZLETIEV.
#include "common/frm_basedbclientsimple.h"

class QAction;
class Tdm_UZLETIEV;
class QCheckBox;

class Tfrm_UZLETIEVEK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_UZLETIEVEK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
  QAction *a_ATEMELES = nullptr;
  // The delete of the focused year with its set-up rows, after the question.
  void DeleteYear();

private:
  Tdm_UZLETIEV *Module() const;
};
