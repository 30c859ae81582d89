#pragma once
// "Ismétlődő banki tételek": the list of the learned statement rules of the current
// business year.
#include "common/frm_basedbclientsimple.h"

class Tfrm_BANKITETELEK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_BANKITETELEK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
};
