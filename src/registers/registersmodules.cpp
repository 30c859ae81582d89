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
// Document set-up registers
#include "dm_bizonylattombok.h"
#include "dm_fizetesimod.h"
#include "dm_footer.h"
#include "dm_gyujtokod.h"
#include "dm_megjegyzes.h"
#include "dm_naplo.h"
#include "dm_telephely.h"
#include "dm_ugylet.h"
#include "dm_uzletiev.h"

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
  RegisterDocSetupModules();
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
