#pragma once
// "Üzletláncok": the register's list window over Tdm_UZLETLANC.
#include "common/frm_basedbclientsimple.h"

class Tfrm_UZLETLANCOK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_UZLETLANCOK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
};
