#include "openitemsmodules.h"

#include "frm_customarfolyamdif.h"
#include "frm_kpkiegyenlites.h"

#include "zef/ui/zefuimodules.h"

void TOpenItemsModules::Install()
{
  zef::TzefuiModules &modules = zef::zefuiModules();
  Tfrm_KPKIEGYENLITES::RegisterModule();
  modules.RegisterModule<Tfrm_ARFOLYAMDIFF_REALIZALT>(QString(), -7000, QString(), true);
  modules.RegisterModule<Tfrm_ARFOLYAMDIFF_NEMREALIZALT>(QString(), -7000, QString(), true);
}
