#pragma once
// "Partnertípusok": the register's list window over Tdm_PARTNERTIPUS.
#include "common/frm_basedbclientsimple.h"

class Tfrm_PARTNERTIPUSOK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_PARTNERTIPUSOK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
};
