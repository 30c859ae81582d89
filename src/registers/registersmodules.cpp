#include "registersmodules.h"

#include "afa.h"
#include "arfolyamrefresh.h"
#include "checkvatport.h"
#include "dm_penznemcache.h"

#include "shell/dm_datacommon.h"
#include "shell/dm_main.h"
#include "shell/mainwindowhooks.h"
#include "shell/shellmodules.h"

void TRegistersModules::RegisterModules()
{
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
