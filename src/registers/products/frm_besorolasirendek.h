#pragma once
// "Besorolási rendek": the classification codes as a viewer and picker over Tdm_BESOROLASIREND; codes not valid are greyed.
#include "common/frm_basedbclientsimple.h"

class Tfrm_BESOROLASIRENDEK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_BESOROLASIRENDEK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
};
