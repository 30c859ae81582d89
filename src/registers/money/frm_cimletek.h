#pragma once
// "Címletek": the register's list window over Tdm_CIMLET.
#include "common/frm_basedbclientsimple.h"

class QAction;

class Tfrm_CIMLETEK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_CIMLETEK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
};
