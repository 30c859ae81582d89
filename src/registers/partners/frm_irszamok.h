#pragma once
// "Irányítószámok": the register's list window over Tdm_IRSZAM.
#include "common/frm_basedbclientsimple.h"

class Tfrm_IRSZAMOK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_IRSZAMOK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
};
