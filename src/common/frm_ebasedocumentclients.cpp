/*
 * Gives the document windows their captions and font, and enters their classes in the module
 * registry so that they can be opened by class name.
 */
#include "frm_ebasedocumentclients.h"

#include "zef/ui/zefuimodules.h"
#include "zef/ui/zefuirightscontroller.h"

namespace {

void UseTahoma(QWidget *AForm)
{
  QFont f = AForm->font();
  f.setFamily(QStringLiteral("Tahoma"));
  AForm->setFont(f);
}

} // namespace

Tfrm_EBASEPDFCLIENT::Tfrm_EBASEPDFCLIENT(QWidget *AOwner) : zef::Tzefui_frm_BASEPDFCLIENT(AOwner)
{
  SetCaption(QStringLiteral("PDF"));
  UseTahoma(this);
}

Tfrm_EBASEHTMLCLIENT::Tfrm_EBASEHTMLCLIENT(QWidget *AOwner) : zef::Tzefui_frm_BASEHTMLCLIENT(AOwner)
{
  SetCaption(QStringLiteral("Html"));
  UseTahoma(this);
}

void RegisterDocumentClientModules()
{
  // The flag makes repeated calls harmless: the second and later ones return before anything is
  // registered twice.
  static bool registered = false;
  if (registered)
    return;
  registered = true;
  zef::TzefuiModules &modules = zef::zefuiModules();
  modules.RegisterModule<Tfrm_EBASEPDFCLIENT>(QString(), zef::ZefuiNoRightCheck);
  modules.RegisterModule<Tfrm_EBASEHTMLCLIENT>(QString(), zef::ZefuiNoRightCheck);
  modules.RegisterModule<Tfrm_Website>(QString(), zef::ZefuiNoRightCheck);
}
