#include "invoicingmodules.h"

#include "invoicing/invoices/dm_bizonylatkeres.h"
#include "invoicing/pettycash/dm_hpelszambizszamok.h"
#include "invoicing/invoices/dm_kamatlevel.h"
#include "invoicing/invoices/dm_pubizonyat.h"
#include "invoicing/invoices/dm_kiegyenlites.h"
#include "invoicing/pettycash/dm_penztar.h"
#include "invoicing/pettycash/dm_penztarbizonylat.h"
#include "invoicing/invoices/dm_szamla.h"
#include "invoicing/invoices/frm_bizonylatkeres.h"
#include "invoicing/pettycash/frm_hpelszambizszamok.h"
#include "invoicing/pettycash/frm_hpidoszakijelentes.h"
#include "invoicing/pettycash/frm_inserthptetel.h"
#include "invoicing/invoices/frm_kiegyenlites.h"
#include "invoicing/invoices/frm_kiegyenlitesmod.h"
#include "invoicing/invoices/frm_szamlak.h"
#include "invoicing/pettycash/frm_penztarak.h"
#include "invoicing/pettycash/frm_penztarbizonylatmod.h"
#include "invoicing/pettycash/frm_penztarbizonylatok.h"
#include "invoicing/pettycash/frm_penztarmod.h"
#include "invoicing/pettycash/frm_penztarzaras.h"
#include "invoicing/invoices/frm_pubizonylatok.h"
#include "invoicing/invoices/frm_szamlamod.h"
#include "invoicing/invoices/frm_szamlatetelmod.h"
#include "invoicing/invoices/szamlaeditors.h"
#include "invoicing/invoices/szamlaemailcontroller.h"

#include "common/common_selector.h"
#include "registers/partners/frm_partnerek.h"
#include "shell/mainactions.h"
#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/ui/zefuimodules.h"
#include "zef/ui/zefuirightscontroller.h"
#include "zef/common/exceptiontext.h"


void TInvoicingModules::Install()
{
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  // Each area adds its registrations below in a block of its own.

  // Petty cash: the cash-desk register.
  zef::ZefuiRegisterDataModuleOnce<Tdm_PENZTAR>(&dm_PENZTAR);
  zef::ZefuiRegisterModuleOnce<Tfrm_PENZTARAK>("a_HP_PENZTARAK", Tdm_PENZTAR::RightCode);
  zef::ZefuiRegisterModuleOnce<Tfrm_PENZTARMOD>("", zef::ZefuiNoRightCheck);

  // Petty cash: the vouchers with their editor and item dialog.
  zef::ZefuiRegisterDataModuleOnce<Tdm_PENZTARBIZONYLAT>(&dm_PENZTARBIZONYLAT);
  zef::ZefuiRegisterModuleOnce<Tfrm_PENZTARBIZONYLATOK>("a_HP_PENZTARBIZONYLATOK", Tdm_PENZTARBIZONYLAT::RightCode);
  zef::ZefuiRegisterModuleOnce<Tfrm_PENZTARBIZONYLATMOD>("", zef::ZefuiNoRightCheck);
  zef::ZefuiRegisterModuleOnce<Tfrm_INSERTHPTETEL>("", zef::ZefuiNoRightCheck);

  // Petty cash: the cash-desk closing and the periodic cash report, opened from the menu
  // through their Execute.
  zef::ZefuiRegisterModuleOnce<Tfrm_PENZTARZARAS>("", zef::ZefuiNoRightCheck);
  zef::ZefuiRegisterModuleOnce<Tfrm_HPIdoszakiJelentes>("", zef::ZefuiNoRightCheck);
  TMainCommandRegistry::Instance().Register(QStringLiteral("Tfrm_PENZTARZARAS"), [](QList<zef::Variant> &) {
    return zef::Variant(Tfrm_PENZTARZARAS::Execute());
  });
  TMainCommandRegistry::Instance().Register(QStringLiteral("Tfrm_HPIdoszakiJelentes"), [](QList<zef::Variant> &) {
    return zef::Variant(Tfrm_HPIdoszakiJelentes::Execute());
  });

  // Petty cash: the advance-settlement numbers.
  zef::ZefuiRegisterDataModuleOnce<Tdm_HPELSZAMBIZSZAMOK>(&dm_HPELSZAMBIZSZAMOK);
  zef::ZefuiRegisterModuleOnce<Tfrm_HPELSZAMBIZSZAMOK>("a_HP_ELSZAMBIZSZAMOK", Tdm_HPELSZAMBIZSZAMOK::RightCode);

  // The invoice dialog and its item dialog, opened on a list's own invoice module.
  zef::ZefuiRegisterModuleOnce<Tfrm_SZAMLAMOD>("", zef::ZefuiNoRightCheck);
  zef::ZefuiRegisterModuleOnce<Tfrm_SZAMLATETELMOD>("", zef::ZefuiNoRightCheck);
  {
    TSzamlaEditors &editors = TSzamlaEditors::Instance();
    editors.Edit = &Tfrm_SZAMLAMOD::Execute;
    editors.EditClosed = &Tfrm_SZAMLAMOD::ExecuteClosed;
    editors.PrintOriginal = &Tfrm_SZAMLAMOD::PrintOriginal;
    // Single and group e-mail of invoices: the e-mail window over the picked keys.
    editors.SendSzamlakEmail = [](QWidget *, const QList<int> &AKeys) {
      try {
        SendSzamlakEmail(AKeys);
      } catch (const zef::Exception &e) {
        zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
      }
    };
  }

  // Settlements: the two lists, their dialogs and the per-invoice dialog behind the hook.
  zef::ZefuiRegisterDataModuleOnce<Tdm_SZAMLA>(&dm_SZAMLA);
  zef::ZefuiRegisterDataModuleOnce<Tdm_KIEGYENLITES>(&dm_KIEGYENLITES);
  zef::ZefuiRegisterModuleOnce<Tfrm_KIEGYENLITES>("a_PU_KIEGYENLITES", Tdm_KIEGYENLITES::RightCodeKimeno);
  zef::ZefuiRegisterModuleOnce<Tfrm_KIEGYENLITESBE>("a_PU_KIEGYENLITESBE", Tdm_KIEGYENLITES::RightCodeBejovo);
  zef::ZefuiRegisterModuleOnce<Tfrm_KIEGYENLITESMOD>("", zef::ZefuiNoRightCheck);
  zef::ZefuiRegisterModuleOnce<Tfrm_KIEGYENLITESMODALL>("", zef::ZefuiNoRightCheck);
  {
    TSzamlaEditors::Instance().Settlements = [](QWidget *AParent, Tdm_SZAMLA &ADm) {
      Tfrm_KIEGYENLITESMOD::Execute(AParent, ADm);
    };
  }

  // Document search: its two data modules, the commands the master-data lists run and the
  // partner list's hook.
  zef::ZefuiRegisterDataModuleOnce<Tdm_BIZONYLATKERES>(nullptr);
  zef::ZefuiRegisterDataModuleOnce<Tdm_BIZONYLATKERESTETEL>(nullptr);
  {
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

  // Interest letters: the follow-up documents and the interest-letter list; the generation
  // dialog is opened by the list on its own module.
  zef::ZefuiRegisterDataModuleOnce<Tdm_PUBIZONYAT>(&dm_PUBIZONYAT);
  zef::ZefuiRegisterDataModuleOnce<Tdm_KAMATLEVEL>(&dm_KAMATLEVEL);
  zef::ZefuiRegisterModuleOnce<Tfrm_KAMATLEVELEK>("a_PU_KAMATLEVEL", Tdm_KAMATLEVEL::RightCode);

  // The invoice lists (also the invoice pickers).
  zef::ZefuiRegisterModuleOnce<Tfrm_SZAMLAK>("a_ERT_SZAMLA_KI", 110);
  zef::ZefuiRegisterModuleOnce<Tfrm_PROFORMASZAMLAK>("a_ERT_PROFORMASZAMLA", 130);
  zef::ZefuiRegisterModuleOnce<Tfrm_BEJOVOSZAMLAK>("a_PU_BEJOVOSZAMLAK", 201);

  // The petty-cash item dialog picks the invoice it settles from the invoice list: an
  // outgoing one for a receipt, an incoming one for a payment.
  Tfrm_INSERTHPTETEL::SzamlaPicker() = [](QWidget *, const THPSzamlaValasztas &APresets) {
    SzamlaCreateParams = TSzamlaCreateParams();
    SzamlaCreateParams.Bejovo = APresets.BejovoHPhoz && !APresets.KimenoHPhoz;
    SzamlaCreateParams.SzamlazasTiltva = APresets.SzamlazasTiltva;
    SzamlaCreateParams.KimenoHPhoz = APresets.KimenoHPhoz;
    SzamlaCreateParams.BejovoHPhoz = APresets.BejovoHPhoz;
    SzamlaCreateParams.PartnerID = APresets.PartnerID;
    zef::Variant picked;
    bool modified = false;
    const bool ok = TCommon_Selector::SelectForm(
        SzamlaCreateParams.Bejovo ? TKnowSelectorForm::ksfSzamlaBe : TKnowSelectorForm::ksfSzamlak, false, picked, modified);
    SzamlaCreateParams = TSzamlaCreateParams();
    return ok && !picked.IsNull() && !picked.IsEmpty() ? picked.AsInteger() : 0;
  };
}
