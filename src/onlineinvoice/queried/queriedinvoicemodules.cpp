#include "queriedinvoicemodules.h"

#include "dm_noitetelek.h"
#include "frm_noitetelek.h"
#include "frm_noitetelmod.h"

#include "zef/ui/zefuimodules.h"
#include "zef/ui/zefuirightscontroller.h"

void TQueriedInvoiceModules::Install()
{
  zef::TzefuiModules &modules = zef::zefuiModules();
  if (!modules.GetItemByName(QStringLiteral("Tdm_NoiTetelek")))
    modules.RegisterDataModule(zef::ZefuiDataModuleClassOf<Tdm_NoiTetelek>(), &dm_NoiTetelek);
  if (!modules.GetItemByName(QStringLiteral("Tfrm_NoiTetelek")))
    modules.RegisterModule<Tfrm_NoiTetelek>(QStringLiteral("a_SRVO_FAD_NoiTetelek"), Tdm_NoiTetelek::WindowRightCode);
  if (!modules.GetItemByName(QStringLiteral("Tfrm_NoiTetelMod")))
    modules.RegisterModule<Tfrm_NoiTetelMod>(QString(), zef::ZefuiNoRightCheck);
}
