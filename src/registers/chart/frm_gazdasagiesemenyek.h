#pragma once
// "Gazdasági események": the business events of the business year over
// Tdm_GAZDASAGIESEMENY (petty-cash events only when opened from petty cash).
#include "common/frm_basedbclientsimple.h"

class QAction;

class Tfrm_GAZDASAGIESEMENYEK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_GAZDASAGIESEMENYEK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  QAction *a_COPY = nullptr;
  QAction *a_IMPORT = nullptr;
  void Loaded() override;

private:
  void Copy();
};
