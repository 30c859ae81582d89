#pragma once
// "Kedvezmények": the document discounts over Tdm_KEDVEZMENYEK; unused ones greyed.
#include "common/frm_basedbclientsimple.h"

class Tfrm_KEDVEZMENYEK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_KEDVEZMENYEK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
};
