/*
 * Adds quantity, unit and identifier to the base value dialog; an index below zero, the default,
 * starts a new accessory.
 */
#pragma once
// "Tartozékok": one accessory of the edited asset.
#include "assets/frm_befeszkertekmod.h"

class Tfrm_TartozekMod : public Tfrm_BefeszkErtekMod
{
  Q_OBJECT
public:
  Tfrm_TartozekMod(Tdm_BefeszkEszkoz *ADM, int AMode, int AIndex = -1, QWidget *AOwner = nullptr);

  QLineEdit *edt_Mennyiseg, *edt_Azonosito;
  QComboBox *lcb_Meegyseg;

protected:
  bool ReadOwn(TBefeszkErtekSor &ARow) override;
  void RateRule() override;
};
