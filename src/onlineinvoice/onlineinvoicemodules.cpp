/*
 * Plugs the online invoice feature into the program. Install registers the window and the options
 * page at once and leaves the rest to an installer that receives the shell's modules. That
 * installer loads the settings, creates the queue data module and hands lambdas that capture it to
 * the hooks of other modules. It returns a teardown function that takes the hooks out again before
 * the data module is deleted, because the lambdas hold a raw pointer to it.
 */
#include "onlineinvoicemodules.h"

#include "dm_onlineszamla.h"
#include "frame_options_onlineinvoice.h"
#include "frm_onlineszamla.h"
#include "noiendpoints.h"
#include "noiresponsetypes.h"
#include "queried/queriedinvoicemodules.h"

#include "common/noiparams.h"
#include "invoicing/invoices/dm_szamla.h"
#include "registers/firms/frm_cegmod.h"
#include "registers/partners/frm_partnermod.h"
#include "shell/dm_main.h"
#include "shell/frm_options.h"
#include "shell/frm_webupdate.h"
#include "shell/mainwindowhooks.h"
#include "shell/shellmodules.h"
#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/ui/zefuimodules.h"

#include <QApplication>
#include <QStatusBar>
#include <QWidget>

namespace {

TRestParams FromDialog(const TOnlineServiceParams &AParams)
{
  // The values are matched by position, so this order has to follow that of TRestParams.
  return TRestParams{AParams.Login, AParams.Password, AParams.AdoSzam, AParams.SignKey, AParams.ExchangeKey};
}

// The address fields are written only when a head office is found. Otherwise HasHeadOffice is
// false and they keep what AInfo held before, so a caller has to test the flag first.
void FillTaxInfo(const TNOITaxpayerDataType &AData, TPartnerTaxInfo &AInfo)
{
  AInfo.Name = AData.TaxpayerName();
  // The service's order: ORGANIZATION, SELF_EMPLOYED, TAXABLE_PERSON.
  AInfo.Incorporation = AData.Incorporation() == 1   ? TPartnerTaxInfo::TIncorporation::SelfEmployed
                        : AData.Incorporation() == 2 ? TPartnerTaxInfo::TIncorporation::TaxablePerson
                                                     : TPartnerTaxInfo::TIncorporation::Organization;
  AInfo.GroupMemberNumber.clear();
  AInfo.HasHeadOffice = false;
  if (!AData.AndressList())
    return;
  for (const auto &item : AData.AndressList()->Items()) {
    // Kind 0 is what counts as the head office here. The first such item that has an address wins
    // and ends the search.
    if (item->TaxpayerAddressKind() != 0 || !item->TaxpayerAddress())
      continue;
    const TNOIDetailedAddressType_data &a = *item->TaxpayerAddress();
    AInfo.HasHeadOffice = true;
    AInfo.Irszam = a.PostalCode();
    AInfo.Helyseg = a.City();
    AInfo.Utca = a.StreetName();
    AInfo.Kozterjelleg = a.PublicPlaceCategory();
    AInfo.Hazszam = a.Number();
    AInfo.Epulet = a.Building();
    AInfo.Lepcsohaz = a.Staircase();
    AInfo.Emelet = a.Floor();
    AInfo.Ajto = a.Door();
    break;
  }
}

void ShowAgentState(const QString &AError)
{
  // The bar is found by its object name in the first top-level window that has it; without such a
  // window the message is dropped.
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *bar = w->findChild<QStatusBar *>(QStringLiteral("sb_MAIN"))) {
      if (AError.isEmpty())
        bar->clearMessage();
      else
        bar->showMessage(AError);
      return;
    }
}

} // namespace

void TOnlineInvoiceModules::Install()
{
  // A second call would add the installer again, and with it a second data module and agent.
  static bool installed = false;
  if (installed)
    return;
  installed = true;

  zef::TzefuiModules &modules = zef::zefuiModules();
  if (!modules.GetItemByName(QStringLiteral("Tfrm_ONLINESZAMLA")))
    modules.RegisterModule<Tfrm_ONLINESZAMLA>(QStringLiteral("a_ONLINE_SZAMLA"), Tdm_ONLINESZAMLA::RightCode, QString(),
                                              true);
  Tfrm_OPTIONS::RegisterPageClass<Tframe_OPTIONS_ONLINEINVOICE>(80, 3, QStringLiteral("Online számla"));
  TQueriedInvoiceModules::Install();

  // This lambda runs later, when the shell hands over its modules; the function it returns is the
  // matching teardown.
  TShellModules::AddInstaller([](TShellModules &AModules) -> std::function<void()> {
    TNAVOnlineSzamlaConfig &config = TNAVOnlineSzamlaConfig::Instance();
    config.FileName = TNAVOnlineSzamlaConfig().FileName; // the settings folder is known now
    // Unreadable settings bring up a warning but do not stop the installation, which goes on with
    // what the config holds.
    try {
      config.Load();
    } catch (const zef::Exception &e) {
      zef::ShowMessageOK(QStringLiteral("Az online számla beállítások nem olvashatók (%1):\r\n%2")
                             .arg(config.FileName, e.Message()),
                         zef::TzefDialogKind::dkWarning);
    }
    if (!config.ServiceURL().isEmpty()) {
      // A test service named by the workstation's settings (never the real one's address).
      NOIEndpoints().TestURL = config.ServiceURL();
      if (!config.CAFile().isEmpty())
        NOIEndpoints().CAFile = config.CAFile();
      NOIParams().FServer = nsTest;
    }
    Tdm_SZAMLA::SendUtolagosDefault() = [] { return TNAVOnlineSzamlaConfig::Instance().SendUtolagos(); };

    Tdm_MAIN *main = &AModules.Main();
    // The hooks below capture this raw pointer, so each hook that uses it has to be cleared before
    // the object is deleted.
    auto *dm = new Tdm_ONLINESZAMLA(&main->fdc_MAIN());
    dm->OnAgentStateChanged = [](const QString &AError) { ShowAgentState(AError); };
    // The agent is switched on and off with the main connection. The handler's id is kept for the
    // teardown.
    const TConnectionHandlerID handler =
        main->RegisterConnectionHandler([dm](bool AConnected) { dm->SetInvoiceAgentActive(AConnected); });

    TWebUpdateServices &web = Tfrm_WEBUPDATE::Services();
    web.InvoiceAgentActive = [dm] { return dm->InvoiceAgentActive(); };
    web.SetInvoiceAgentActive = [dm](bool AActive) { dm->SetInvoiceAgentActive(AActive); };
    MainWindowHooks().AllInvoicesDoneOrManualSend = [dm] { return dm->IsAllInvoiceDoneOrManulSend(); };
    Tfrm_CEGMOD::OnlineInvoiceRegistrationTest = [dm](const TOnlineServiceParams &AParams, QString &AText) {
      return dm->TestNAVRegistration(FromDialog(AParams), AText);
    };
    Tfrm_PARTNERMOD::ConnectionTest = [dm](const TOnlineServiceParams &AParams, QString &AText) {
      return dm->TestNAVRegistration(FromDialog(AParams), AText);
    };
    Tfrm_PARTNERMOD::TaxNumberLookup = [dm](const QString &ATaxNumber, TPartnerTaxInfo &AInfo, QString &AError) {
      std::shared_ptr<TNOITaxpayerDataType> data;
      // The lookup works with the first eight digits: "12345678-2-42" becomes "12345678242" and
      // then "12345678".
      const QString digits = QString(ATaxNumber).remove(u'-').left(8);
      // A call that succeeds without delivering data also counts as not found, and AInfo stays
      // untouched.
      if (!dm->GetTaxNumberInfo(digits, data, AError) || !data)
        return false;
      FillTaxInfo(*data, AInfo);
      return true;
    };

    // The order matters. The connection handler goes first, so that a connection change can no
    // longer reach the data module, then the hooks, and only then the object that they point to.
    return [dm, main, handler] {
      main->UnRegisterConnectionHandler(handler);
      TWebUpdateServices &web = Tfrm_WEBUPDATE::Services();
      web.InvoiceAgentActive = nullptr;
      web.SetInvoiceAgentActive = nullptr;
      MainWindowHooks().AllInvoicesDoneOrManualSend = nullptr;
      Tfrm_CEGMOD::OnlineInvoiceRegistrationTest = nullptr;
      Tfrm_PARTNERMOD::ConnectionTest = nullptr;
      Tfrm_PARTNERMOD::TaxNumberLookup = nullptr;
      Tdm_SZAMLA::SendUtolagosDefault() = nullptr;
      delete dm; // stops the agent, waiting for a pass that runs
      TNAVOnlineSzamlaConfig &config = TNAVOnlineSzamlaConfig::Instance();
      // Saved after the agent has stopped, and only when something changed. A failed save does not
      // interrupt the teardown.
      if (config.Changed()) {
        try {
          config.Save();
        } catch (const zef::Exception &) {
        }
      }
    };
  });
}
