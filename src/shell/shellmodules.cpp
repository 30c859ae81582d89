#include "shellmodules.h"

#include "common/frm_ebasedocumentclients.h"

#include "shell/businessyear.h"
#include "shell/crashreporter.h"
#include "zef/common/exceptiontext.h"
#include "shell/dm_datacommon.h"
#include "shell/dm_main.h"
#include "shell/dm_skins.h"
#include "shell/documentmodules.h"
#include "shell/frm_selectfirm.h"
#include "shell/frm_sqlupdate.h"
#include "shell/frm_users.h"
#include "shell/frm_webupdate.h"
#include "shell/loginwiring.h"
#include "shell/maintenancecommands.h"
#include "shell/remotesupport.h"
#include "shell/shelloptionpages.h"

TShellModules::TShellModules()
    : FMain(std::make_unique<Tdm_MAIN>()), FDataCommon(std::make_unique<Tdm_DataCommon>(*FMain)),
      FSkins(std::make_unique<Tdm_Skins>())
{
  Tdm_MAIN *main = FMain.get();
  Tdm_DataCommon *common = FDataCommon.get();

  // The schema check of the after-connect sequence runs the upgrade dialogs on the main
  // connection; the main module restarts the program when they ask for it.
  TSQLUpdateHost &host = Tfrm_SQLUPDATE::Host();
  host.Controller = &main->fdc_MAIN();
  host.AppTerminate = [main] { main->AppTerminate(); };
  main->OnSchemaCheck = [](bool &ANeedUpdate) { Tfrm_SQLUPDATE::Execute(ANeedUpdate); };

  // Crash reports: the database-error filter answers first; the summary line goes along.
  TCrashReporter &reporter = TCrashReporter::Instance();
  reporter.OnExceptionNotify = [main](std::exception_ptr AException) {
    try {
      std::rethrow_exception(AException);
    } catch (const std::exception &e) {
      return main->HandleApplicationException(e);
    } catch (...) {
      return false;
    }
  };
  reporter.OnDbGensInfo = [main] { return main->DbGensInfo(); };
  // An error a window shows itself (a failed save) is worded as the filter words it.
  zef::SetExceptionTextTranslator([](const std::exception &e) {
    const TExceptionFilterResult r = Tdm_MAIN::FilterException(e);
    return r.Handled ? r.Text : QString();
  });

  ConnectShellLoginUnits(*main);
  // The shell's windows that the main window opens by name or action.
  Tfrm_USERS::RegisterModules();
  Tfrm_SELECTFIRM::RegisterModule();
  RegisterDocumentClientModules();
  // After the choice the common module is set up (once) and its firm queries reopened.
  Tfrm_SELECTFIRM::OnFirmSelected = [common] {
    common->Initialize();
    common->ReloadFirmQuerys();
  };

  BusinessYear().SetReloadHandler([common](int AID) {
    TBusinessYearData data;
    common->LoadFirmBusinessYears();
    if (!common->BusinessYearList())
      return data;
    const TBusinessYearInfo info = common->BusinessYearList()->GetInfo(AID);
    data.ID = info.ID;
    data.CurrencyID = info.CurrencyID;
    data.BeginDate = info.BeginDate;
    data.EndDate = info.EndDate;
    data.Closed = info.Closed;
    return data;
  });

  // The options dialog's shell pages and the options and rights commands; later
  // subsystems' installers add their pages after these.
  RegisterShellOptionPages();
  RegisterShellOptionCommands();
  // The help menu's remote support, which this system does not offer.
  TRemoteSupport::Register();
  // The program update wizard of the help menu and the start-up.
  Tfrm_WEBUPDATE::Register();
  // Backup and restore, index statistics, the generator check and the archiver.
  TMaintenanceCommands::Register();
  // The document server, the document window and their commands.
  TDocumentModules::Register();

  for (const TInstaller &install : Installers())
    if (std::function<void()> undo = install(*this))
      FUninstallers.push_back(std::move(undo));
}

std::vector<TShellModules::TInstaller> &TShellModules::Installers()
{
  static std::vector<TInstaller> installers;
  return installers;
}

void TShellModules::AddInstaller(TInstaller AInstaller)
{
  Installers().push_back(std::move(AInstaller));
}

TShellModules::~TShellModules()
{
  for (auto it = FUninstallers.rbegin(); it != FUninstallers.rend(); ++it)
    (*it)();
  UnregisterShellOptionCommands();
  TRemoteSupport::Unregister();
  Tfrm_WEBUPDATE::Unregister();
  TMaintenanceCommands::Unregister();
  TDocumentModules::Unregister();
  // Nothing may call into the modules once they are gone.
  BusinessYear().SetReloadHandler({});
  Tfrm_SELECTFIRM::OnFirmSelected = {};
  DisconnectShellLoginUnits();
  TCrashReporter &reporter = TCrashReporter::Instance();
  reporter.OnExceptionNotify = {};
  zef::SetExceptionTextTranslator({});
  reporter.OnDbGensInfo = {};
  TSQLUpdateHost &host = Tfrm_SQLUPDATE::Host();
  host.Controller = nullptr;
  host.AppTerminate = {};
  // Reverse order of creation.
  FSkins.reset();
  FDataCommon.reset();
  FMain.reset();
}
