/*
 * Sets window border, font and keyboard options once in the constructor; DoShow places the dialog
 * each time it appears.
 */
#include "frm_ebasedialog.h"

#include "commonformhelpers.h"

using namespace zef;

Tfrm_EBASEDIALOG::Tfrm_EBASEDIALOG(QWidget *AOwner) : Tzefui_frm_BASEDIALOG(AOwner)
{
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  QFont f = font();
  f.setFamily(QStringLiteral("Tahoma"));
  setFont(f);
  ZEFProperties()->Options = {zef::TzefuiOption::doESCToClose, zef::TzefuiOption::doEnterToNextControl,
                              zef::TzefuiOption::doEnableZoomControl};
  ZEFProperties()->ParamOptions = {};
  FFadeIn = new TFadeInOnActivate(this);
}

void Tfrm_EBASEDIALOG::DoShow()
{
  Tzefui_frm_BASEDIALOG::DoShow();
  // Only a dialog that is its own window is centred; one embedded in another widget stays put.
  if (isWindow())
    CenterOnMainForm(this);
}
