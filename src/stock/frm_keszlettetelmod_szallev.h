#pragma once
// The delivery-note line: the discounted line with the customer's order number, which
// takes the focus first.
#include "frm_keszlettetelmod_kedvez.h"

class Tfrm_KESZLETTETELMOD_SZALLEV : public Tfrm_KESZLETTETELMOD_KEDVEZ
{
  Q_OBJECT
public:
  explicit Tfrm_KESZLETTETELMOD_SZALLEV(QWidget *AOwner = nullptr);
  zef::TzefDBEdit *ed_MEGRENDSZAM;

protected:
  void showEvent(QShowEvent *AEvent) override;
};
