#pragma once
// "ÁFA kulcsok": the register's list window over Tdm_AFAKULCS.
#include "common/frm_basedbclientsimple.h"

class QAction;

class Tfrm_AFAKULCSOK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_AFAKULCSOK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  QAction *a_AFASOROK_LIST = nullptr; // "Áfasorok listázása": the VAT breakdown report
  void Loaded() override;
};
