/*
 * Registers the data module, the list window and the edit dialog, then the main window command
 * that opens the import window. Install looks up each module by name first, so a repeated call
 * does not register it twice.
 */
#include "queriedinvoicemodules.h"

#include "dm_noitetelek.h"
#include "frm_noitetelek.h"
#include "frm_feladasnoi.h"
#include "frm_noitetelmod.h"

#include "shell/mainactions.h"

#include "zef/ui/zefuimodules.h"
#include "zef/ui/zefuirightscontroller.h"

void TQueriedInvoiceModules::Install()
{
  zef::TzefuiModules &modules = zef::zefuiModules();
  if (!modules.GetItemByName(QStringLiteral("Tdm_NoiTetelek")))
    modules.RegisterDataModule(zef::ZefuiDataModuleClassOf<Tdm_NoiTetelek>(), &dm_NoiTetelek);
  if (!modules.GetItemByName(QStringLiteral("Tfrm_NoiTetelek")))
    modules.RegisterModule<Tfrm_NoiTetelek>(QStringLiteral("a_SRVO_FAD_NoiTetelek"), Tdm_NoiTetelek::WindowRightCode);
  // The edit dialog goes in with ZefuiNoRightCheck, unlike the list window, which is bound to
  // WindowRightCode.
  if (!modules.GetItemByName(QStringLiteral("Tfrm_NoiTetelMod")))
    modules.RegisterModule<Tfrm_NoiTetelMod>(QString(), zef::ZefuiNoRightCheck);
  // The main window's "NAV online SZÁMLA adatok importálása" (its right is checked there).
  TMainCommandRegistry::Instance().Register(QStringLiteral("Tfrm_FELADASNOI"), [](QList<zef::Variant> &) {
    Tfrm_FELADASNOI::Execute();
    return zef::Variant(true);
  });
}
