#include "assetsmodules.h"

#include "frm_befeszkdeletemuvelet.h"
#include "frm_befeszknewmuvelet.h"

void TAssetsModules::Install()
{
  // The operation dialogs are opened by the asset browser, not from the menu: no action
  // name, no right code of their own.
  Tfrm_BefeszkNewMuvelet::RegisterModule();
  Tfrm_BefeszkDeleteMuvelet::RegisterModule();
}
