#pragma once
// The receipt's dialog: the partner level with the incoming document number.
#include "frm_keszletmod_partner.h"

class Tfrm_KeszletMod_Bevetelezes : public Tfrm_KESZLETMOD_PARTNER
{
  Q_OBJECT
public:
  explicit Tfrm_KeszletMod_Bevetelezes(QWidget *AOwner = nullptr);
  zef::TzefDBEdit *ed_MEGRENDSZAM;
};
