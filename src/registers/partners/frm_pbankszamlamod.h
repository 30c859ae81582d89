#pragma once
// "Bankszámla adatainak megadása": one bank account of the partner on the list's Tdm_PARTNER.
#include "common/frm_basedbpaneldialog.h"

class Tframe_BANKSZAMLA;

class Tfrm_PBANKSZAMLAMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_PBANKSZAMLAMOD(QWidget *AOwner = nullptr);
  Tframe_BANKSZAMLA *frame_BANKSZAMLA = nullptr;
};
