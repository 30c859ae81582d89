#include "registersmodules.h"

#include "dm_irszam.h"
#include "dm_kozterjellegek.h"
#include "dm_orszag.h"
#include "dm_partner.h"
#include "dm_partnertipus.h"
#include "dm_uzletlanc.h"
#include "frm_irszammod.h"
#include "frm_irszamok.h"
#include "frm_kozterjellegek.h"
#include "frm_kozterjellegmod.h"
#include "frm_orszagmod.h"
#include "frm_orszagok.h"
#include "frm_partnerek.h"
#include "frm_partnermod.h"
#include "frm_partnertipusmod.h"
#include "frm_partnertipusok.h"
#include "frm_uzletlancmod.h"
#include "frm_uzletlancok.h"

#include "afa.h"
#include "arfolyamrefresh.h"
#include "checkvatport.h"
#include "dm_afakulcs.h"
#include "dm_arfolyam.h"
#include "dm_cimlet.h"
#include "dm_penznem.h"
#include "dm_penznemcache.h"
#include "frm_afakulcsmod.h"
#include "frm_afakulcsok.h"
#include "frm_arfolyammod.h"
#include "frm_arfolyamok.h"
#include "frm_cimletek.h"
#include "frm_cimletmod.h"
#include "frm_penznemek.h"
#include "frm_penznemmod.h"

#include "shell/dm_datacommon.h"
#include "shell/dm_main.h"
#include "shell/mainwindowhooks.h"
#include "shell/shellmodules.h"

#include "zef/ui/zefuimodules.h"

namespace {

template <class TDataModule>
void registerDataModule(QObject **AInstance)
{
  zef::TzefuiModules &modules = zef::zefuiModules();
  if (!modules.GetItemByName(TDataModule::staticMetaObject.className()))
    modules.RegisterDataModule(zef::ZefuiDataModuleClassOf<TDataModule>(), AInstance);
}

template <class TWindow>
void registerWindow(const char *AAction, int ARightCode)
{
  zef::TzefuiModules &modules = zef::zefuiModules();
  if (!modules.GetItemByName(TWindow::staticMetaObject.className()))
    modules.RegisterModule<TWindow>(QString::fromLatin1(AAction), ARightCode);
}

} // namespace

void TRegistersModules::RegisterModules()
{
  registerDataModule<Tdm_PENZNEM>(&dm_PENZNEM);
  registerDataModule<Tdm_CIMLET>(&dm_CIMLET);
  registerDataModule<Tdm_AFAKULCS>(&dm_AFAKULCS);
  registerDataModule<Tdm_ARFOLYAM>(&dm_ARFOLYAM);
  registerWindow<Tfrm_PENZNEMEK>("a_PU_PENZNEM", Tdm_PENZNEM::RightCode);
  registerWindow<Tfrm_CIMLETEK>("a_PU_CIMLETEK", Tdm_CIMLET::RightCode);
  registerWindow<Tfrm_AFAKULCSOK>("a_PU_AFAKULCS", Tdm_AFAKULCS::RightCode);
  registerWindow<Tfrm_ARFOLYAMOK>("a_PU_ARFOLYAM", Tdm_ARFOLYAM::RightCode);
  for (auto reg : {&registerWindow<Tfrm_PENZNEMMOD>, &registerWindow<Tfrm_CIMLETMOD>,
                   &registerWindow<Tfrm_AFAKULCSMOD>, &registerWindow<Tfrm_ARFOLYAMMOD>})
    reg("", zef::ZefuiNoRightCheck);

  // Partners and addresses.
  registerDataModule<Tdm_PARTNER>(&dm_PARTNER);
  registerDataModule<Tdm_IRSZAM>(&dm_IRSZAM);
  registerDataModule<Tdm_KOZTERJELLEGEK>(&dm_KOZTERJELLEGEK);
  registerDataModule<Tdm_ORSZAG>(&dm_ORSZAG);
  registerDataModule<Tdm_PARTNERTIPUS>(&dm_PARTNERTIPUS);
  registerDataModule<Tdm_UZLETLANC>(&dm_UZLETLANC);
  registerWindow<Tfrm_PARTNEREK>("a_ADM_PARTNER", Tdm_PARTNER::RightCode);
  registerWindow<Tfrm_IRSZAMOK>("a_ADM_IRSZAM", Tdm_IRSZAM::RightCode);
  registerWindow<Tfrm_KOZTERJELLEGEK>("a_ADM_KOZTERJELLEGEK", Tdm_KOZTERJELLEGEK::RightCode);
  registerWindow<Tfrm_ORSZAGOK>("a_ADM_ORSZAGOK", Tdm_ORSZAG::RightCode);
  registerWindow<Tfrm_PARTNERTIPUSOK>("a_ADM_PARTNERTIPUSOK", Tdm_PARTNERTIPUS::RightCode);
  registerWindow<Tfrm_UZLETLANCOK>("a_ADM_UZLETLANCOK", Tdm_UZLETLANC::RightCode);
  for (auto reg : {&registerWindow<Tfrm_PARTNERMOD>, &registerWindow<Tfrm_IRSZAMMOD>,
                   &registerWindow<Tfrm_KOZTERJELLEGMOD>, &registerWindow<Tfrm_ORSZAGMOD>,
                   &registerWindow<Tfrm_PARTNERTIPUSMOD>, &registerWindow<Tfrm_UZLETLANCMOD>})
    reg("", zef::ZefuiNoRightCheck);
}

void TRegistersModules::Install()
{
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  RegisterModules();
  MainWindowHooks().StartExchangeRateDownload = [](QObject *AOwner) {
    auto *refresh = new TArfolyamRefresh(AOwner); // deletes itself when done
    refresh->Execute();
  };
  Tdm_DataCommon::EUVatCheck = [](const QString &ACountryCode, const QString &AVatNumber) {
    const checkVatResponse r = GetCheckVatPort(false, QString())->checkVat(checkVat{ACountryCode, AVatNumber});
    return TEUVatCheckAnswer{r.valid, r.name_.value_or(QString()), r.address.value_or(QString())};
  };
  TShellModules::AddInstaller([](TShellModules &AModules) -> std::function<void()> {
    Tdm_MAIN *main = &AModules.Main();
    std::function<void()> previous = main->OnAfterConnectCaches;
    main->OnAfterConnectCaches = [previous] {
      if (previous)
        previous();
      TAFA::Reload();
      TAFA::CreateSzamlatipusAfakulcsok();
    };
    return [main, previous] {
      main->OnAfterConnectCaches = previous;
      Tdm_PENZNEMCACHE::FreeCache();
    };
  });
}
