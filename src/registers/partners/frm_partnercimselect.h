#pragma once
// "Partner cím keresés": every partner address, grouped by partner name, to pick one
// (selection is its only action); searched by the partner's name.
#include "common/frm_basedbclientsimple.h"

class Tfrm_PARTNERCIMSELECT : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_PARTNERCIMSELECT(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
};
