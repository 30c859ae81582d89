/*
 * Switches the client window's font family to Tahoma, keeping size and style.
 */
#include "frm_ebaseclient.h"

Tfrm_EBASECLIENT::Tfrm_EBASECLIENT(QWidget *AOwner) : zef::Tzefui_frm_BASECLIENT(AOwner)
{
  QFont f = font();
  f.setFamily(QStringLiteral("Tahoma"));
  setFont(f);
}
