/*
 * Enters five window classes in the program's module registry: three do it through their own
 * static RegisterModule, while the two exchange-difference windows are registered here under the
 * ledger right code.
 */
#include "openitemsmodules.h"

#include "frm_customarfolyamdif.h"
#include "frm_konyvelespontozas.h"
#include "frm_kpkiegyenlites.h"
#include "frm_rendezetlenszamlak.h"
#include "ledgerwindowutils.h"

#include "zef/ui/zefuimodules.h"

void TOpenItemsModules::Install()
{
  zef::TzefuiModules &modules = zef::zefuiModules();
  Tfrm_KPKIEGYENLITES::RegisterModule();
  Tfrm_RENDEZETLENSZAMLAK::RegisterModule();
  Tfrm_KonyvelesPontozas::RegisterModule();
  modules.RegisterModule<Tfrm_ARFOLYAMDIFF_REALIZALT>(QString(), LedgerKonyvelesRightCode, QString(), true);
  modules.RegisterModule<Tfrm_ARFOLYAMDIFF_NEMREALIZALT>(QString(), LedgerKonyvelesRightCode, QString(), true);
}
