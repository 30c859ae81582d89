/*
 * Makes the registers known to the rest of the program: data modules and windows go into the
 * module registry, two windows that take arguments become main window commands, and function slots
 * declared by the shell are filled with register code. Install is the entry. It runs once and
 * calls RegisterModules, which goes on to the group methods; then it fills the slots and adds an
 * installer that hooks into the main module's OnAfterConnectCaches. The shell can therefore ask
 * for exchange rates, VAT checks, prices and pickers without calling the registers by name.
 */
#include "registersmodules.h"

#include "shell/frame_options_feladas.h"
#include "shell/frm_options.h"
#include "registers/firms/firmsecretkeystore.h"
#include "registers/firms/frame_options_secretkey.h"

#include "registers/chart/common_szamlatukor.h"
#include "registers/partners/dm_irszam.h"
#include "registers/partners/dm_kozterjellegek.h"
#include "registers/partners/dm_orszag.h"
#include "registers/partners/dm_partner.h"
#include "registers/partners/dm_partnertipus.h"
#include "registers/partners/dm_uzletlanc.h"
#include "registers/partners/dm_partnercimselect.h"
#include "registers/partners/frm_irszammod.h"
#include "registers/partners/frm_irszamok.h"
#include "registers/partners/frm_kozterjellegek.h"
#include "registers/partners/frm_kozterjellegmod.h"
#include "registers/partners/frm_orszagmod.h"
#include "registers/partners/frm_orszagok.h"
#include "registers/partners/frm_partnerek.h"
#include "registers/partners/frm_partnermod.h"
#include "registers/partners/frm_partnercimmod.h"
#include "registers/partners/frm_pbankszamlamod.h"
#include "registers/partners/frm_kapcsolattarto.h"
#include "registers/partners/frm_kapcsolattartomod.h"
#include "registers/partners/frm_partnertipusmod.h"
#include "registers/partners/frm_partnertipusok.h"
#include "registers/partners/frm_uzletlancmod.h"
#include "registers/partners/frm_uzletlancok.h"
#include "registers/partners/frm_partnercimselect.h"

#include "registers/money/afa.h"
#include "registers/money/arfolyamrefresh.h"
#include "registers/partners/checkvatport.h"
#include "registers/money/dm_afakulcs.h"
#include "registers/money/dm_arfolyam.h"
#include "registers/money/dm_cimlet.h"
#include "registers/money/dm_penznem.h"
#include "registers/money/dm_penznemcache.h"
#include "registers/money/frm_afakulcsmod.h"
#include "registers/money/frm_afakulcsok.h"
#include "registers/money/frm_arfolyammod.h"
#include "registers/money/frm_arfolyamok.h"
#include "registers/money/frm_cimletek.h"
#include "registers/money/frm_cimletmod.h"
#include "registers/money/frm_penznemek.h"
#include "registers/money/frm_penznemmod.h"
// Firms, base rates and firm bank accounts.
#include "registers/firms/dm_bankszamlaszam.h"
#include "registers/firms/dm_ceg.h"
#include "registers/firms/dm_jbalapkamat.h"
#include "registers/firms/frm_bankszamlaszammod.h"
#include "registers/firms/frm_bankszamlaszamok.h"
#include "registers/firms/frm_ceg.h"
#include "registers/firms/frm_cegbankszamlamod.h"
#include "registers/firms/frm_cegdevkermod.h"
#include "registers/firms/frm_cegmod.h"
#include "registers/firms/frm_cegpenztarmod.h"
#include "registers/firms/frm_cegtagmod.h"
#include "registers/firms/frm_cegtelephelymod.h"
#include "registers/firms/frm_cegugyintezomod.h"
#include "registers/firms/frm_jbalapkamat.h"
#include "registers/firms/frm_jbalapkamatmod.h"
// Document set-up registers
#include "registers/firms/dm_bizonylattombok.h"
#include "registers/firms/dm_fizetesimod.h"
#include "registers/firms/dm_footer.h"
#include "registers/firms/dm_gyujtokod.h"
#include "registers/firms/dm_megjegyzes.h"
#include "registers/firms/dm_naplo.h"
#include "registers/firms/dm_telephely.h"
#include "registers/firms/dm_ugylet.h"
#include "registers/firms/dm_uzletiev.h"
#include "registers/firms/frm_bizonylattombmod.h"
#include "registers/firms/frm_bizonylattombok.h"
#include "registers/firms/frm_fizetesimodmod.h"
#include "registers/firms/frm_fizetesimodok.h"
#include "registers/firms/frm_footerek.h"
#include "registers/firms/frm_footermod.h"
#include "registers/firms/frm_gyujtokodmod.h"
#include "registers/firms/frm_gyujtokodok.h"
#include "registers/firms/frm_megjegyzesek.h"
#include "registers/firms/frm_megjegyzesmod.h"
#include "registers/firms/frm_naplok.h"
#include "registers/firms/frm_telephelyek.h"
#include "registers/firms/frm_naplomod.h"
#include "registers/firms/frm_ugyletek.h"
#include "registers/firms/frm_ugyletmod.h"
#include "registers/firms/frm_uzletievek.h"
#include "registers/firms/frm_uzletievmod.h"

#include "registers/chart/dm_gazdasagiesemeny.h"
#include "registers/chart/dm_szamlatukor.h"
#include "registers/chart/frm_gazdasagiesemenyek.h"
#include "registers/chart/frm_gazdasagiesemenymod.h"
#include "registers/chart/frm_szamlatukormod.h"
#include "registers/chart/frm_szamlatukrok.h"

// Products, units, classification codes, warehouses and parities.
#include "registers/products/dm_besorolasirend.h"
#include "registers/products/dm_egyediar.h"
#include "registers/products/frm_akcio.h"
#include "registers/products/frm_egyediar.h"
#include "registers/products/frm_egyediarmod.h"
#include "registers/products/frm_egyediarpartner.h"
#include "registers/products/frm_egyediartetelmod.h"
#include "registers/products/frm_partnerakcio.h"
#include "registers/products/frm_makcio.h"
#include "registers/products/dm_kedvezmenyek.h"
#include "registers/products/frm_kedvezmenyek.h"
#include "registers/products/frm_kedvezmenymod.h"
#include "registers/products/dm_meegyseg.h"
#include "registers/products/dm_paritas.h"
#include "registers/products/dm_raktar.h"
#include "registers/products/dm_termek.h"
#include "registers/products/egyediarlookup.h"
#include "registers/products/frm_besorolasirendek.h"
#include "registers/products/frm_besorolasirendmod.h"
#include "registers/products/frm_meegysegek.h"
#include "registers/products/frm_meegysegmod.h"
#include "registers/products/frm_paritasmod.h"
#include "registers/products/frm_paritasok.h"
#include "registers/products/frm_raktarak.h"
#include "registers/products/frm_raktarmod.h"
#include "registers/products/frm_termekek.h"
#include "registers/products/frm_termekmod.h"
// Partner-product links.
#include "registers/partners/dm_partnertermek.h"
#include "registers/partners/frm_partnertermek.h"
#include "registers/partners/frm_partnertermekmod.h"
#include "shell/mainactions.h"
// E-mail templates.
#include "registers/templates/frm_settemplate.h"
#include "common/firmconfig.h"
#include "zef/ui/zefuiexception.h"
#include "zef/ui/zefuirightscontroller.h"

#include "shell/dm_datacommon.h"
#include "shell/dm_main.h"
#include "shell/mainwindowhooks.h"
#include "shell/shellmodules.h"

#include "zef/ui/zefuimodules.h"

namespace {

// Registers a data module class together with the address of its global pointer. A pointer to a
// derived class's pointer does not convert to QObject **, so a dm_ variable passed here has to be
// declared as QObject * and not as its own class.
template <class TDataModule>
void registerDataModule(QObject **AInstance)
{
  zef::TzefuiModules &modules = zef::zefuiModules();
  // The class name from Qt's meta-object is the key. A class without Q_OBJECT would answer with
  // its base class's name and could be taken for one already registered, so a class registered
  // here needs the macro.
  if (!modules.GetItemByName(TDataModule::staticMetaObject.className()))
    modules.RegisterDataModule(zef::ZefuiDataModuleClassOf<TDataModule>(), AInstance);
}

// The first registration of a window class stands and a later one is ignored, along with its
// action and right code. With Tfrm_PENZNEMEK already registered, a second call with an empty
// action and ZefuiNoRightCheck changes nothing, so the list keeps its action and its right.
template <class TWindow>
void registerWindow(const char *AAction, int ARightCode)
{
  zef::TzefuiModules &modules = zef::zefuiModules();
  if (!modules.GetItemByName(TWindow::staticMetaObject.className()))
    modules.RegisterModule<TWindow>(QString::fromLatin1(AAction), ARightCode);
}

} // namespace

// A new register usually needs three entries here or in a group method: its data module with the
// global pointer, its list window with an action name and the right code, and its editing dialog
// in one of the loops.
void TRegistersModules::RegisterModules()
{
  registerDataModule<Tdm_PENZNEM>(&dm_PENZNEM);
  registerDataModule<Tdm_CIMLET>(&dm_CIMLET);
  registerDataModule<Tdm_AFAKULCS>(&dm_AFAKULCS);
  registerDataModule<Tdm_ARFOLYAM>(&dm_ARFOLYAM);
  // The right code is read from the data module's class, so the list window and code that checks
  // the same constant elsewhere cannot drift apart.
  registerWindow<Tfrm_PENZNEMEK>("a_PU_PENZNEM", Tdm_PENZNEM::RightCode);
  registerWindow<Tfrm_CIMLETEK>("a_PU_CIMLETEK", Tdm_CIMLET::RightCode);
  registerWindow<Tfrm_AFAKULCSOK>("a_PU_AFAKULCS", Tdm_AFAKULCS::RightCode);
  registerWindow<Tfrm_ARFOLYAMOK>("a_PU_ARFOLYAM", Tdm_ARFOLYAM::RightCode);
  // Each instance of the template has the same type, a function taking a name and a right code, so
  // their addresses fit in one list and the loop can give them all the same arguments. These
  // dialogs have no action of their own and no right check at registration.
  for (auto reg : {&registerWindow<Tfrm_PENZNEMMOD>, &registerWindow<Tfrm_CIMLETMOD>,
                   &registerWindow<Tfrm_AFAKULCSMOD>, &registerWindow<Tfrm_ARFOLYAMMOD>})
    reg("", zef::ZefuiNoRightCheck);
  // Firms, base rates and firm bank accounts.
  registerDataModule<Tdm_CEG>(&dm_CEG);
  registerDataModule<Tdm_JBALAPKAMAT>(&dm_JBALAPKAMAT);
  registerDataModule<Tdm_BANKSZAMLASZAM>(&dm_BANKSZAMLASZAM);
  registerWindow<Tfrm_CEG>("a_SYS_CEGEK", Tdm_CEG::RightCode);
  registerWindow<Tfrm_JBALAPKAMAT>("a_PU_JBALAPKAMAT", Tdm_JBALAPKAMAT::RightCode);
  registerWindow<Tfrm_BANKSZAMLASZAMOK>("a_HP_BANKSZAMLASZAMOK", Tdm_BANKSZAMLASZAM::RightCode);
  for (auto reg : {&registerWindow<Tfrm_CEGMOD>, &registerWindow<Tfrm_CEGTELEPHELYMOD>, &registerWindow<Tfrm_CEGPENZTARMOD>,
                   &registerWindow<Tfrm_CEGBANKSZAMLAMOD>, &registerWindow<Tfrm_CEGTAGMOD>,
                   &registerWindow<Tfrm_CEGUGYINTEZOMOD>, &registerWindow<Tfrm_CEGDEVKERMOD>,
                   &registerWindow<Tfrm_JBALAPKAMATMOD>, &registerWindow<Tfrm_BANKSZAMLASZAMMOD>})
    reg("", zef::ZefuiNoRightCheck);
  // The e-mail template editor: (firm key, kind number); without them the current firm's
  // invoice template, in a transaction of the editor's own. The firm right is checked on
  // every path.
  TMainCommandRegistry::Instance().Register(QStringLiteral("Tfrm_SETTEMPLATE"), [](QList<zef::Variant> &AArgs) {
    // A command is registered with just a name and a function, with no right code beside it as a
    // window has, so the check has to stand inside the function. A refusal leaves as an exception
    // before the arguments are read and before the editor is opened.
    zef::TzefuiRightsController *rights = zef::zefuiRightsController();
    if (rights && !rights->RightEnabled(Tdm_CEG::RightCode, zef::TzefuiRightMask::rmExecute))
      ZEF_RAISE(zef::EzefuiRightException, QString::fromUtf8(zef::SZefuiNoExecuteRight));
    // Reads an argument by position and gives Null past the end of the list, so a caller may leave
    // off trailing arguments.
    const auto arg = [&](int i) { return i < AArgs.size() ? AArgs[i] : zef::Variant::Null(); };
    // Null and empty both mean "not given". Called with no arguments this takes the current firm
    // and the invoice kind; called with just the firm key 7 it takes firm 7 and still the invoice
    // kind. The firm is looked up when the command runs, so it follows a change of firm.
    const int ceg = arg(0).IsNull() || arg(0).IsEmpty() ? TFirmConfig::Instance().CurrentFirmID : arg(0).AsInteger();
    const int kind = arg(1).IsNull() || arg(1).IsEmpty() ? TTemplate::ToKind(TTemplate::TTemplateType::ttInvoice)
                                                         : arg(1).AsInteger();
    // The kind travels as a number in the arguments and is turned back into the template type
    // here; ToKind above and FromKind here have to stay each other's inverse for the default to
    // reach the invoice template.
    return zef::Variant(Tfrm_SETTEMPLATE::Execute(ceg, TTemplate::FromKind(kind), nullptr, zef::Variant::Null()));
  });
  // Chart of accounts and business events.
  registerDataModule<Tdm_SZAMLATUKOR>(&dm_SZAMLATUKOR);
  registerDataModule<Tdm_GAZDASAGIESEMENY>(&dm_GAZDASAGIESEMENY);
  registerWindow<Tfrm_SZAMLATUKROK>("a_SRVO_SZAMLATUKROK", Tdm_SZAMLATUKOR::RightCode);
  registerWindow<Tfrm_GAZDASAGIESEMENYEK>("a_SRVO_GAZDASAGIESEMENYEK", Tdm_GAZDASAGIESEMENY::RightCode);
  registerWindow<Tfrm_SZAMLATUKORMOD>("", zef::ZefuiNoRightCheck);
  registerWindow<Tfrm_GAZDASAGIESEMENYMOD>("", zef::ZefuiNoRightCheck);
  // Partners and addresses.
  registerDataModule<Tdm_PARTNER>(&dm_PARTNER);
  registerDataModule<Tdm_IRSZAM>(&dm_IRSZAM);
  registerDataModule<Tdm_KOZTERJELLEGEK>(&dm_KOZTERJELLEGEK);
  registerDataModule<Tdm_ORSZAG>(&dm_ORSZAG);
  registerDataModule<Tdm_PARTNERTIPUS>(&dm_PARTNERTIPUS);
  registerDataModule<Tdm_UZLETLANC>(&dm_UZLETLANC);
  registerDataModule<Tdm_PARTNERCIMSELECT>(&dm_PARTNERCIMSELECT);
  registerWindow<Tfrm_PARTNEREK>("a_ADM_PARTNER", Tdm_PARTNER::RightCode);
  registerWindow<Tfrm_IRSZAMOK>("a_ADM_IRSZAM", Tdm_IRSZAM::RightCode);
  registerWindow<Tfrm_KOZTERJELLEGEK>("a_ADM_KOZTERJELLEGEK", Tdm_KOZTERJELLEGEK::RightCode);
  registerWindow<Tfrm_ORSZAGOK>("a_ADM_ORSZAGOK", Tdm_ORSZAG::RightCode);
  registerWindow<Tfrm_PARTNERTIPUSOK>("a_ADM_PARTNERTIPUSOK", Tdm_PARTNERTIPUS::RightCode);
  registerWindow<Tfrm_UZLETLANCOK>("a_ADM_UZLETLANCOK", Tdm_UZLETLANC::RightCode);
  // Tfrm_PARTNERCIMSELECT stands among the editing dialogs because it too has neither an action
  // nor a right code, although its data module is registered above like those of the lists.
  for (auto reg : {&registerWindow<Tfrm_PARTNERMOD>, &registerWindow<Tfrm_IRSZAMMOD>,
                   &registerWindow<Tfrm_KOZTERJELLEGMOD>, &registerWindow<Tfrm_ORSZAGMOD>,
                   &registerWindow<Tfrm_PARTNERTIPUSMOD>, &registerWindow<Tfrm_UZLETLANCMOD>,
                   &registerWindow<Tfrm_PARTNERCIMSELECT>})
    reg("", zef::ZefuiNoRightCheck);
  // The partner dialog's address and bank-account dialogs.
  for (auto reg : {&registerWindow<Tfrm_PARTNERCIMMOD>, &registerWindow<Tfrm_PBANKSZAMLAMOD>,
                   &registerWindow<Tfrm_KAPCSOLATTARTO>, &registerWindow<Tfrm_KAPCSOLATTARTOMOD>})
    reg("", zef::ZefuiNoRightCheck);
  // Install reaches these groups through these calls, so a register added to one of them needs no
  // change there.
  RegisterDocSetupModules();
  RegisterProductModules();
  RegisterPersonModules();
  // Partner-product links; the product list opens them for its product by command.
  registerDataModule<Tdm_PARTNERTERMEK>(&dm_PARTNERTERMEK);
  registerWindow<Tfrm_PARTNERTERMEK>("a_ADM_PARTNERTERMEK", Tdm_PARTNERTERMEK::RightCode);
  // The _P and _T windows are registered under their own class names beside the general list,
  // which is the one that carries the action and the right code.
  for (auto reg : {&registerWindow<Tfrm_PARTNERTERMEKMOD>, &registerWindow<Tfrm_PARTNERTERMEK_P>,
                   &registerWindow<Tfrm_PARTNERTERMEK_T>})
    reg("", zef::ZefuiNoRightCheck);
  // (product key, name, article number)
  TMainCommandRegistry::Instance().Register(QStringLiteral("Tfrm_PARTNERTERMEK_T.Open"), [](QList<zef::Variant> &AArgs) {
    const auto arg = [&](int i) { return i < AArgs.size() ? AArgs[i] : zef::Variant::Null(); };
    // Without a product key there is nothing to open the list for; the caller gets false and no
    // window appears.
    if (arg(0).IsNull())
      return zef::Variant(false);
    Tdm_PARTNERTERMEK::TPresets p;
    p.TERMEK_ID = arg(0).AsInteger();
    p.TERMEK_MEGNEVEZES = arg(1).AsString();
    p.TERMEK_CIKKSZAM = arg(2).AsString();
    // A fourth argument is read as well and kept as a Variant, without conversion. A caller that
    // passes three leaves this preset Null.
    p.TERMEK_CIKKSZAM_COMP = arg(3);
    // The window is named by text, which must match the class name of Tfrm_PARTNERTERMEK_T; the
    // compiler will not notice if the class is renamed and this is not.
    Tfrm_PARTNERTERMEK::OpenFor(QStringLiteral("Tfrm_PARTNERTERMEK_T"), p);
    return zef::Variant(true);
  });
}

// Products and the small registers they refer to.
void TRegistersModules::RegisterProductModules()
{
  registerDataModule<Tdm_TERMEK>(&dm_TERMEK);
  registerDataModule<Tdm_MEEGYSEG>(&dm_MEEGYSEG);
  registerDataModule<Tdm_BESOROLASIREND>(&dm_BESOROLASIREND);
  registerDataModule<Tdm_RAKTAR>(&dm_RAKTAR);
  registerDataModule<Tdm_PARITAS>(&dm_PARITAS);
  registerDataModule<Tdm_KEDVEZMENYEK>(&dm_KEDVEZMENYEK);
  registerDataModule<Tdm_EGYEDIAR>(&dm_EGYEDIAR);
  registerWindow<Tfrm_TERMEKEK>("a_ADM_TERMEK", Tdm_TERMEK::RightCode);
  registerWindow<Tfrm_MEEGYSEGEK>("a_ADM_MEEGYSEG", Tdm_MEEGYSEG::RightCode);
  registerWindow<Tfrm_BESOROLASIRENDEK>("a_ADM_BESREND", Tdm_BESOROLASIREND::RightCode);
  registerWindow<Tfrm_RAKTARAK>("a_ADM_RAKTAR", Tdm_RAKTAR::RightCode);
  registerWindow<Tfrm_PARITASOK>("a_ADM_PARITASOK", Tdm_PARITAS::RightCode);
  registerWindow<Tfrm_KEDVEZMENYEK>("a_ADM_KEDVEZMENYEK", Tdm_KEDVEZMENYEK::RightCode);
  // These two lists take their right codes as plain numbers, not from a data module's constant, so
  // a change of code has to be made here.
  registerWindow<Tfrm_AKCIO>("a_ERT_AKCIOK", 101);
  registerWindow<Tfrm_MAKCIO>("a_ERT_MAKCIO", 102);
  // Opened from the partner list for its current partner.
  registerWindow<Tfrm_PARTNERAKCIO>("", 522);
  // Like the window above, this one has no action name but does keep a right code, unlike the
  // dialogs in the loop below.
  registerWindow<Tfrm_EGYEDIARPARTNER>("", 523);
  // Tfrm_EGYEDIAR is in this loop too, though it is not one of the MOD dialogs: it gets no action
  // and no right code here.
  for (auto reg : {&registerWindow<Tfrm_TERMEKMOD>, &registerWindow<Tfrm_MEEGYSEGMOD>,
                   &registerWindow<Tfrm_BESOROLASIRENDMOD>, &registerWindow<Tfrm_RAKTARMOD>,
                   &registerWindow<Tfrm_PARITASMOD>, &registerWindow<Tfrm_KEDVEZMENYMOD>,
                   &registerWindow<Tfrm_EGYEDIAR>, &registerWindow<Tfrm_EGYEDIARMOD>,
                   &registerWindow<Tfrm_EGYEDIARTETELMOD>})
    reg("", zef::ZefuiNoRightCheck);
}

// Journals, business years, sites, payment methods, collection codes, deals, number
// blocks, footers and remarks.
void TRegistersModules::RegisterDocSetupModules()
{
  registerDataModule<Tdm_NAPLO>(&dm_NAPLO);
  registerDataModule<Tdm_UZLETIEV>(&dm_UZLETIEV);
  registerDataModule<Tdm_TELEPHELY>(&dm_TELEPHELY);
  registerDataModule<Tdm_FIZETESIMOD>(&dm_FIZETESIMOD);
  registerDataModule<Tdm_GYUJTOKOD>(&dm_GYUJTOKOD);
  registerDataModule<Tdm_UGYLET>(&dm_UGYLET);
  registerDataModule<Tdm_BIZONYLATTOMBOK>(&dm_BIZONYLATTOMBOK);
  registerDataModule<Tdm_FOOTER>(&dm_FOOTER);
  registerDataModule<Tdm_MEGJEGYZES>(&dm_MEGJEGYZES);
  registerWindow<Tfrm_NAPLOK>("a_SRVO_NAPLOK", Tdm_NAPLO::RightCode);
  registerWindow<Tfrm_UZLETIEVEK>("a_SRVO_UZLETIEVEK", Tdm_UZLETIEV::RightCode);
  registerWindow<Tfrm_FIZETESIMODOK>("a_ADM_FIZETESIMOD", Tdm_FIZETESIMOD::RightCode);
  registerWindow<Tfrm_GYUJTOKODOK>("a_ADM_GYUJTOKODOK", Tdm_GYUJTOKOD::RightCode);
  registerWindow<Tfrm_UGYLETEK>("a_ADM_UGYLETEK", Tdm_UGYLET::RightCode);
  registerWindow<Tfrm_BIZONYLATTOMBOK>("a_SYS_BIZONYLATTOMBOK", Tdm_BIZONYLATTOMBOK::RightCode);
  registerWindow<Tfrm_FOOTEREK>("a_ADM_FOOTEREK", Tdm_FOOTER::RightCode);
  registerWindow<Tfrm_MEGJEGYZESEK>("a_ADM_MEGJEGYZESEK", Tdm_MEGJEGYZES::RightCode);
  // This list has no action name but keeps a right code, and takes it from the window class
  // itself, not from Tdm_TELEPHELY.
  registerWindow<Tfrm_TELEPHELYEK>("", Tfrm_TELEPHELYEK::RightCode);
  for (auto reg : {&registerWindow<Tfrm_NAPLOMOD>, &registerWindow<Tfrm_UZLETIEVMOD>, &registerWindow<Tfrm_FIZETESIMODMOD>,
                   &registerWindow<Tfrm_GYUJTOKODMOD>, &registerWindow<Tfrm_UGYLETMOD>, &registerWindow<Tfrm_BIZONYLATTOMBMOD>,
                   &registerWindow<Tfrm_FOOTERMOD>, &registerWindow<Tfrm_MEGJEGYZESMOD>})
    reg("", zef::ZefuiNoRightCheck);
}

// Module registration comes first, then the slots, then the installer for the main module. The
// slots hold functions that run later, when the shell calls them.
void TRegistersModules::Install()
{
  static bool installed = false;
  if (installed)
    return;
  // Set before the work starts, so a call that arrives while the installation is still running
  // returns at once. The module helpers skip duplicates by themselves, but the installer at the
  // end would be added a second time without this flag.
  installed = true;
  RegisterModules();
  // The shell passes the owner and gets nothing back; the download object looks after its own
  // lifetime from here on.
  MainWindowHooks().StartExchangeRateDownload = [](QObject *AOwner) {
    auto *refresh = new TArfolyamRefresh(AOwner); // deletes itself when done
    // The pointer must not be used after this call, since the object may already have deleted
    // itself.
    refresh->Execute();
  };
  // The country code and the number go to the service as two separate fields, so the caller has to
  // split a full VAT number first.
  Tdm_DataCommon::EUVatCheck = [](const QString &ACountryCode, const QString &AVatNumber) {
    // The answer comes back as the return value, so the caller waits for the service. An error
    // thrown by the call is not caught here and reaches whoever called EUVatCheck.
    const checkVatResponse r = GetCheckVatPort(false, QString())->checkVat(checkVat{ACountryCode, AVatNumber});
    // Name and address are optional in the reply and become empty text when absent; validity is
    // passed on as it came.
    return TEUVatCheckAnswer{r.valid, r.name_.value_or(QString()), r.address.value_or(QString())};
  };
  // Adapts the argument order, as GetEgyediAr takes the transaction first. The caller's own
  // transaction is handed on, so no separate one is started here for the price.
  Tdm_DataCommon::EgyediAr = [](const TEgyediArRequest &ARequest, zef::TzefTransaction *ATransaction) {
    return GetEgyediAr(ATransaction, ARequest);
  };
  // The posting-account pages of the options dialog pick accounts from the chart.
  Tframe_OPTIONS_FELADASBASE::AccountPicker() = [](QString &AAccount) {
    zef::Variant value;
    // An empty account becomes Null, so the picker gets no starting account instead of a search
    // for an empty one. RegisterFieldPicker treats an empty field the same way.
    const zef::Variant def = AAccount.isEmpty() ? zef::Variant::Null() : zef::Variant(AAccount);
    // On a cancelled choice AAccount is left untouched, so the options page keeps the account it
    // had; the text is replaced only after a successful choice.
    if (!TCommon_Szamlatukor::SelectValue(TKnowSelectorForm::ksfFokonyviszam, value, def))
      return false;
    AAccount = value.AsString();
    return true;
  };
  // The firm dialog's related companies are picked from the partner register.
  Tfrm_CEGMOD::PickPartner = [](QWidget *) {
    zef::Variant picked;
    // SelectForm needs a variable for this flag, but the result here depends on the picked value
    // alone.
    bool modified = false;
    // A cancelled selector and an accepted one with a null or empty value all give 0, so the firm
    // dialog has one value to test for "no partner". The order matters: picked is looked at only
    // after the selector has returned true.
    if (!TCommon_Selector::SelectForm<zef::Variant>(TKnowSelectorForm::ksfPartnerek, false, picked, modified) ||
        picked.IsNull() || picked.IsEmpty())
      return 0;
    return picked.AsInteger();
  };
  // The firm secrets' key is checked against the fingerprint the database keeps; the
  // options dialog exports and imports the key file.
  TFirmSecretKeyStore::Install();
  // Wrapped in a lambda because the hook is called without arguments while OfferImport takes one.
  MainWindowHooks().OfferSecretKeyImport = [] { Tframe_OPTIONS_SECRETKEY::OfferImport(nullptr); };
  // The page supplies its own index, its parent's index and its caption, so its place in the
  // options dialog is changed in the page class and not here.
  Tfrm_OPTIONS::RegisterPageClass<Tframe_OPTIONS_SECRETKEY>(Tframe_OPTIONS_SECRETKEY::PageIndex,
                                                           Tframe_OPTIONS_SECRETKEY::ParentPageIndex,
                                                           Tframe_OPTIONS_SECRETKEY::PageCaption());
  // The installer receives the shell's modules when it is run, not now, and returns the function
  // that undoes its work.
  TShellModules::AddInstaller([](TShellModules &AModules) -> std::function<void()> {
    // Both lambdas below keep this plain pointer, so the main module has to outlive the undo
    // function and the handler.
    Tdm_MAIN *main = &AModules.Main();
    // Copied before it is replaced, since OnAfterConnectCaches holds a single function and a plain
    // assignment would drop what was there.
    std::function<void()> previous = main->OnAfterConnectCaches;
    main->OnAfterConnectCaches = [previous] {
      // The earlier handler may be empty, and calling an empty std::function throws.
      if (previous)
        previous();
      // The reload goes first, so the call after it starts from freshly loaded data. Both run
      // again each time the handler is called.
      TAFA::Reload();
      TAFA::CreateSzamlatipusAfakulcsok();
    };
    // Puts back the handler found at installation, which works when installers are undone in
    // reverse order. If A and then B were installed, undoing B brings back A, and undoing A brings
    // back the original. Undone the other way round, B's undo would come last and leave A's
    // handler in place.
    return [main, previous] {
      main->OnAfterConnectCaches = previous;
      // The currency cache is not filled by this installer, but it is released here together with
      // the handler.
      Tdm_PENZNEMCACHE::FreeCache();
    };
  });
}
