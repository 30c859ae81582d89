#pragma once
// "Tétel megnevezésének megadása": asks the name of a manual economic-event group.
#include "common/frm_ebasebuttondialog.h"

class QLineEdit;

// The longest name the dialog takes (0: no limit); the entry editor sets it to the size of
// the lines' GAZDESEMMEGNEV.
extern int GazdEsemMegnevMaxLength;

class Tfrm_KONYVELESCSOPMEGNEV : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_KONYVELESCSOPMEGNEV(QWidget *AOwner = nullptr);
  QLineEdit *ed_MEGNEVEZES;
  // The dialog with AMegnevezes in it; OK: AMegnevezes := the text, true; Cancel: unchanged, false.
  static bool GetCsoportMegnevezes(QString &AMegnevezes);
};
