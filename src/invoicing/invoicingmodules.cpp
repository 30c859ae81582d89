#include "invoicingmodules.h"

#include "dm_kiegyenlites.h"
#include "dm_penztar.h"
#include "dm_szamla.h"
#include "frm_kiegyenlites.h"
#include "frm_kiegyenlitesmod.h"
#include "szamlaeditors.h"
#include "frm_penztarak.h"
#include "frm_penztarmod.h"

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

  // Settlements: the two lists, their dialogs and the per-invoice dialog behind the hook.
  {
    zef::TzefuiModules &modules = zef::zefuiModules();
    auto missing = [&modules](const QMetaObject &AMeta) {
      return !modules.GetItemByName(QString::fromLatin1(AMeta.className()));
    };
    if (missing(Tdm_SZAMLA::staticMetaObject))
      modules.RegisterDataModule(zef::ZefuiDataModuleClassOf<Tdm_SZAMLA>(), &dm_SZAMLA);
    if (missing(Tdm_KIEGYENLITES::staticMetaObject))
      modules.RegisterDataModule(zef::ZefuiDataModuleClassOf<Tdm_KIEGYENLITES>(), &dm_KIEGYENLITES);
    if (missing(Tfrm_KIEGYENLITES::staticMetaObject))
      modules.RegisterModule<Tfrm_KIEGYENLITES>(QStringLiteral("a_PU_KIEGYENLITES"), Tdm_KIEGYENLITES::RightCodeKimeno);
    if (missing(Tfrm_KIEGYENLITESBE::staticMetaObject))
      modules.RegisterModule<Tfrm_KIEGYENLITESBE>(QStringLiteral("a_PU_KIEGYENLITESBE"),
                                                  Tdm_KIEGYENLITES::RightCodeBejovo);
    if (missing(Tfrm_KIEGYENLITESMOD::staticMetaObject))
      modules.RegisterModule<Tfrm_KIEGYENLITESMOD>(QString(), zef::ZefuiNoRightCheck);
    if (missing(Tfrm_KIEGYENLITESMODALL::staticMetaObject))
      modules.RegisterModule<Tfrm_KIEGYENLITESMODALL>(QString(), zef::ZefuiNoRightCheck);
    TSzamlaEditors::Instance().Settlements = [](QWidget *AParent, Tdm_SZAMLA &ADm) {
      Tfrm_KIEGYENLITESMOD::Execute(AParent, ADm);
    };
  }
}
