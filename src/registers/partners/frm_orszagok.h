#pragma once
// "Országok": the register's list window over Tdm_ORSZAG.
#include "common/frm_basedbclientsimple.h"

class Tfrm_ORSZAGOK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_ORSZAGOK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
};
