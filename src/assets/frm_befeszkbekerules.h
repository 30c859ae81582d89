#pragma once
// "Bekerülési jogcímek": the register's list window over Tdm_BefeszkBekerules.
#include "common/frm_basedbclientsimple.h"

class Tfrm_BefeszkBekerules : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_BefeszkBekerules(QWidget *AOwner = nullptr);
  static void RegisterModule();
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
};
