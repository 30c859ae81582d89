#include "assetsmodules.h"

#include "frm_befeszkbekerules.h"
#include "frm_befeszkcsoport.h"
#include "frm_befeszkdeletemuvelet.h"
#include "frm_befeszkeszkoz.h"
#include "frm_befeszkeszkozmod.h"
#include "frm_befeszkhely.h"
#include "frm_fejlesztesitartalek.h"
#include "frm_befeszknewmuvelet.h"

void TAssetsModules::Install()
{
  // The record dialogs are opened by their lists, not from the menu: no action name, no
  // right code of their own.
  Tfrm_BefeszkNewMuvelet::RegisterModule();
  Tfrm_BefeszkDeleteMuvelet::RegisterModule();
  Tfrm_BefeszkEszkozMod::RegisterModule();
  Tfrm_BefeszkEszkoz::RegisterModule();
  Tfrm_BefeszkHely::RegisterModule();
  Tfrm_BefeszkBekerules::RegisterModule();
  Tfrm_BefeszkCsoport::RegisterModule();
  Tfrm_FejlesztesiTartalek::RegisterModule();
}
