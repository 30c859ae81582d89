#pragma once
// "Raktárak": the current firm's warehouses over Tdm_RAKTAR; the default one in bold.
#include "common/frm_basedbclientsimple.h"

class Tfrm_RAKTARAK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_RAKTARAK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
};
