#include "invoicingmodules.h"

#include "dm_bizonylatkeres.h"
#include "dm_kiegyenlites.h"
#include "frm_bizonylatkeres.h"
#include "dm_penztar.h"
#include "dm_szamla.h"
#include "frm_kiegyenlites.h"
#include "frm_kiegyenlitesmod.h"
#include "frm_szamlak.h"
#include "szamlaeditors.h"
#include "frm_penztarak.h"
#include "frm_penztarmod.h"

#include "registers/frm_partnerek.h"
#include "shell/mainactions.h"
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

  // Document search: its two data modules, the commands the master-data lists run and the
  // partner list's hook.
  {
    zef::TzefuiModules &modules = zef::zefuiModules();
    if (!modules.GetItemByName(QString::fromLatin1(Tdm_BIZONYLATKERES::staticMetaObject.className())))
      modules.RegisterDataModule(zef::ZefuiDataModuleClassOf<Tdm_BIZONYLATKERES>(), nullptr);
    if (!modules.GetItemByName(QString::fromLatin1(Tdm_BIZONYLATKERESTETEL::staticMetaObject.className())))
      modules.RegisterDataModule(zef::ZefuiDataModuleClassOf<Tdm_BIZONYLATKERESTETEL>(), nullptr);
    // Arguments: caption, search kind, the list's selection mode, description, key.
    auto command = [](bool ATetel) {
      return [ATetel](QList<zef::Variant> &AArgs) -> zef::Variant {
        auto arg = [&AArgs](int AIndex) { return AIndex < AArgs.size() ? AArgs[AIndex] : zef::Variant::Null(); };
        auto text = [&arg](int AIndex) { return arg(AIndex).IsNull() ? QString() : arg(AIndex).AsString(); };
        const zef::Variant id = arg(4);
        return zef::Variant(Tfrm_BIZONYLATKERES::SearchAndOpen(ATetel, text(0), text(1), id.IsNull() ? 0 : id.AsInteger(),
                                                              text(3), !arg(2).IsNull() && arg(2).AsBoolean()));
      };
    };
    TMainCommandRegistry::Instance().Register(QStringLiteral("Tfrm_BIZONYLATKERES.DoSearch"), command(false));
    TMainCommandRegistry::Instance().Register(QStringLiteral("Tfrm_BIZONYLATKERESTETEL.DoSearch"), command(true));
    Tfrm_PARTNEREK::DocumentSearch = [](const QString &ACaption, const QString &AKind, int AID, const QString &AName,
                                        bool ASelectionMode) {
      return Tfrm_BIZONYLATKERES::SearchAndOpen(false, ACaption, AKind, AID, AName, ASelectionMode);
    };
  }

  // The invoice lists (also the invoice pickers).
  {
    zef::TzefuiModules &modules = zef::zefuiModules();
    if (!modules.GetItemByName(QString::fromLatin1(Tfrm_SZAMLAK::staticMetaObject.className())))
      modules.RegisterModule<Tfrm_SZAMLAK>(QStringLiteral("a_ERT_SZAMLA_KI"), 110);
    if (!modules.GetItemByName(QString::fromLatin1(Tfrm_PROFORMASZAMLAK::staticMetaObject.className())))
      modules.RegisterModule<Tfrm_PROFORMASZAMLAK>(QStringLiteral("a_ERT_PROFORMASZAMLA"), 130);
    if (!modules.GetItemByName(QString::fromLatin1(Tfrm_BEJOVOSZAMLAK::staticMetaObject.className())))
      modules.RegisterModule<Tfrm_BEJOVOSZAMLAK>(QStringLiteral("a_PU_BEJOVOSZAMLAK"), 201);
  }
}
