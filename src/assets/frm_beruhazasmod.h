#pragma once
// "Beruházások": one investment of the edited asset (capitalised costs added to it).
#include "assets/frm_befeszkertekmod.h"

class QDateEdit;

class Tfrm_BeruhazasMod : public Tfrm_BefeszkErtekMod
{
  Q_OBJECT
public:
  Tfrm_BeruhazasMod(Tdm_BefeszkEszkoz *ADM, int AMode, int AIndex = -1, QWidget *AOwner = nullptr);

  QDateEdit *de_Datum;
  QComboBox *lcb_Szallito, *cb_Bizonylatszam;

protected:
  bool ReadOwn(TBefeszkErtekSor &ARow) override;
  void RateRule() override;
};
