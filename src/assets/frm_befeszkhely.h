#pragma once
// "Tárolási helységek": the register's list window over Tdm_BefeszkHely.
#include "common/frm_basedbclientsimple.h"

class Tfrm_BefeszkHely : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_BefeszkHely(QWidget *AOwner = nullptr);
  static void RegisterModule();
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
};
