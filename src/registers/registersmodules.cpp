#include "registersmodules.h"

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

#include "dm_gazdasagiesemeny.h"
#include "dm_szamlatukor.h"
#include "frm_gazdasagiesemenyek.h"
#include "frm_gazdasagiesemenymod.h"
#include "frm_szamlatukormod.h"
#include "frm_szamlatukrok.h"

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

  // Chart of accounts and business events.
  registerDataModule<Tdm_SZAMLATUKOR>(&dm_SZAMLATUKOR);
  registerDataModule<Tdm_GAZDASAGIESEMENY>(&dm_GAZDASAGIESEMENY);
  registerWindow<Tfrm_SZAMLATUKROK>("a_SRVO_SZAMLATUKROK", Tdm_SZAMLATUKOR::RightCode);
  registerWindow<Tfrm_GAZDASAGIESEMENYEK>("a_SRVO_GAZDASAGIESEMENYEK", Tdm_GAZDASAGIESEMENY::RightCode);
  registerWindow<Tfrm_SZAMLATUKORMOD>("", zef::ZefuiNoRightCheck);
  registerWindow<Tfrm_GAZDASAGIESEMENYMOD>("", zef::ZefuiNoRightCheck);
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
