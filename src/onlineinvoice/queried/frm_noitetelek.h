#pragma once
// "Ismétlődő NAV online számla tételek": the list of the current business year's
// account-assignment schemes over Tdm_NoiTetelek, edited in Tfrm_NoiTetelMod.

#include "common/frm_basedbclientsimple.h"

class Tdm_NoiTetelek;

class Tfrm_NoiTetelek : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_NoiTetelek(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;

private:
  Tdm_NoiTetelek *Module() const;
};
