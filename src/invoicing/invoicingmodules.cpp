#include "invoicingmodules.h"

#include "dm_penztar.h"
#include "frm_penztarak.h"
#include "frm_penztarmod.h"
#include "frm_szamlamod.h"
#include "frm_szamlatetelmod.h"
#include "szamlaeditors.h"

#include "zef/ui/zefuimodules.h"
#include "zef/ui/zefuirightscontroller.h"

void TInvoicingModules::Install()
{
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  // Each area adds its registrations below in a block of its own.

  // Petty cash: the cash-desk register.
  {
    zef::TzefuiModules &modules = zef::zefuiModules();
    if (!modules.GetItemByName(QString::fromLatin1(Tdm_PENZTAR::staticMetaObject.className())))
      modules.RegisterDataModule(zef::ZefuiDataModuleClassOf<Tdm_PENZTAR>(), &dm_PENZTAR);
    if (!modules.GetItemByName(QString::fromLatin1(Tfrm_PENZTARAK::staticMetaObject.className())))
      modules.RegisterModule<Tfrm_PENZTARAK>(QStringLiteral("a_HP_PENZTARAK"), Tdm_PENZTAR::RightCode);
    if (!modules.GetItemByName(QString::fromLatin1(Tfrm_PENZTARMOD::staticMetaObject.className())))
      modules.RegisterModule<Tfrm_PENZTARMOD>(QString(), zef::ZefuiNoRightCheck);
  }

  // The invoice dialog and its item dialog, opened on a list's own invoice module.
  {
    zef::TzefuiModules &modules = zef::zefuiModules();
    if (!modules.GetItemByName(QString::fromLatin1(Tfrm_SZAMLAMOD::staticMetaObject.className())))
      modules.RegisterModule<Tfrm_SZAMLAMOD>(QString(), zef::ZefuiNoRightCheck);
    if (!modules.GetItemByName(QString::fromLatin1(Tfrm_SZAMLATETELMOD::staticMetaObject.className())))
      modules.RegisterModule<Tfrm_SZAMLATETELMOD>(QString(), zef::ZefuiNoRightCheck);
    TSzamlaEditors &editors = TSzamlaEditors::Instance();
    editors.Edit = &Tfrm_SZAMLAMOD::Execute;
    editors.EditClosed = &Tfrm_SZAMLAMOD::ExecuteClosed;
    editors.PrintOriginal = &Tfrm_SZAMLAMOD::PrintOriginal;
  }
}
