#include "invoicingmodules.h"

#include "dm_penztar.h"
#include "dm_hpelszambizszamok.h"
#include "dm_penztarbizonylat.h"
#include "frm_hpelszambizszamok.h"
#include "frm_hpidoszakijelentes.h"
#include "frm_inserthptetel.h"
#include "frm_penztarak.h"
#include "frm_penztarbizonylatmod.h"
#include "frm_penztarbizonylatok.h"
#include "frm_penztarmod.h"
#include "frm_penztarzaras.h"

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

  // Petty cash: the vouchers with their editor and item dialog, the cash-desk closing and
  // the periodic cash report.
  {
    zef::TzefuiModules &modules = zef::zefuiModules();
    if (!modules.GetItemByName(QString::fromLatin1(Tdm_PENZTARBIZONYLAT::staticMetaObject.className())))
      modules.RegisterDataModule(zef::ZefuiDataModuleClassOf<Tdm_PENZTARBIZONYLAT>(), &dm_PENZTARBIZONYLAT);
    if (!modules.GetItemByName(QString::fromLatin1(Tfrm_PENZTARBIZONYLATOK::staticMetaObject.className())))
      modules.RegisterModule<Tfrm_PENZTARBIZONYLATOK>(QStringLiteral("a_HP_PENZTARBIZONYLATOK"),
                                                      Tdm_PENZTARBIZONYLAT::RightCode);
    if (!modules.GetItemByName(QString::fromLatin1(Tfrm_PENZTARBIZONYLATMOD::staticMetaObject.className())))
      modules.RegisterModule<Tfrm_PENZTARBIZONYLATMOD>(QString(), zef::ZefuiNoRightCheck);
    if (!modules.GetItemByName(QString::fromLatin1(Tfrm_INSERTHPTETEL::staticMetaObject.className())))
      modules.RegisterModule<Tfrm_INSERTHPTETEL>(QString(), zef::ZefuiNoRightCheck);
    if (!modules.GetItemByName(QString::fromLatin1(Tfrm_PENZTARZARAS::staticMetaObject.className())))
      modules.RegisterModule<Tfrm_PENZTARZARAS>(QString(), zef::ZefuiNoRightCheck);
    if (!modules.GetItemByName(QString::fromLatin1(Tfrm_HPIdoszakiJelentes::staticMetaObject.className())))
      modules.RegisterModule<Tfrm_HPIdoszakiJelentes>(QString(), zef::ZefuiNoRightCheck);
  }

  // Petty cash: the advance-settlement numbers.
  {
    zef::TzefuiModules &modules = zef::zefuiModules();
    if (!modules.GetItemByName(QString::fromLatin1(Tdm_HPELSZAMBIZSZAMOK::staticMetaObject.className())))
      modules.RegisterDataModule(zef::ZefuiDataModuleClassOf<Tdm_HPELSZAMBIZSZAMOK>(), &dm_HPELSZAMBIZSZAMOK);
    if (!modules.GetItemByName(QString::fromLatin1(Tfrm_HPELSZAMBIZSZAMOK::staticMetaObject.className())))
      modules.RegisterModule<Tfrm_HPELSZAMBIZSZAMOK>(QStringLiteral("a_HP_ELSZAMBIZSZAMOK"),
                                                     Tdm_HPELSZAMBIZSZAMOK::RightCode);
  }
}
