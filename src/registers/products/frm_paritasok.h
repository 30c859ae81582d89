#pragma once
// "Paritások": the delivery terms over Tdm_PARITAS.
#include "common/frm_basedbclientsimple.h"

class Tfrm_PARITASOK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_PARITASOK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
};
