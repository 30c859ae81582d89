#include "stockmodules.h"

#include "dm_keszlet.h"
#include "keszletertekeles.h"

#include "zef/ui/zefuimodules.h"

void TStockModules::Install()
{
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  // The kind of the next instance is read by its creation, so a list window that makes
  // the module by class name sets NextFilter_SzallevClass first.
  zef::TzefuiModules &modules = zef::zefuiModules();
  if (!modules.GetItemByName(QString::fromLatin1(Tdm_KESZLET::staticMetaObject.className())))
    modules.RegisterDataModule(zef::ZefuiDataModuleClassOf<Tdm_KESZLET>(), &dm_KESZLET);
  // The valuation report ("FIFO") values the stock through the database before it reads it.
  TKeszletErtekeles::InstallReportHook();
}
