#pragma once
// "Pénznemek": the register's list window over Tdm_PENZNEM.
#include "common/frm_basedbclientsimple.h"

class QAction;

class Tfrm_PENZNEMEK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_PENZNEMEK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
};
