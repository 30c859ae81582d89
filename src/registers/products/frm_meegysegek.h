#pragma once
// "Mennyiségi egységek": the units of measure with their online-invoice unit type, over Tdm_MEEGYSEG.
#include "common/frm_basedbclientsimple.h"

class Tfrm_MEEGYSEGEK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_MEEGYSEGEK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
};
