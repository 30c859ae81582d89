/*
 * Ties the ledger to the user interface. Install sets up the alert display first, then registers
 * the data modules and windows. InstallAlerts fills the shared sink that the ShowNaploSorszam and
 * ShowCustom calls end in, and the sink picks between the framework's own alert and a window built
 * here on first use.
 */
#include "ledgermodules.h"

#include "dm_elorogzitesstatus.h"
#include "frm_elorogzitesstatus.h"
#include "frm_konyvelesek.h"
#include "frm_konyvelesmod.h"
#include "frm_ledgerdialogs.h"
#include "naplosorszam.h"

#include "zef/ui/zefalert.h"
#include "zef/ui/zefalertwindow.h"
#include "zef/ui/zefuimodules.h"
#include "zef/ui/zefuirightscontroller.h"

#include <QCoreApplication>
#include <QPointer>

using zef::ZefuiRegisterDataModuleOnce;
using zef::ZefuiRegisterModuleOnce;

namespace {

// The serial numbers' own alert window: three seconds at the top right, caption centred,
// caption and text bold. Goes with the application.
zef::TzefAlertWindow *NaploSorszamWindow()
{
  static QPointer<zef::TzefAlertWindow> window;
  // The QPointer turns null when the window is destroyed elsewhere, so a later alert builds a new
  // one instead of using a dead pointer.
  if (!window) {
    window = new zef::TzefAlertWindow();
    // Runs while the application object is being destroyed, so the parentless window does not
    // outlive it; deleting a null pointer does nothing.
    qAddPostRoutine([] { delete window.data(); });
    window->setObjectName(QStringLiteral("awm_MAIN"));
    window->Options = {zef::TzefAlertOption::aoCloseButton};
    window->WordWrap = true;
    QFont bold = window->HeaderFont;
    bold.setBold(true);
    window->HeaderFont = bold;
    // Starts again from the window's own font, so caption and text each keep their family and size
    // and only gain weight.
    bold = window->font();
    bold.setBold(true);
    window->setFont(bold);
    window->SetCloseDelay(3000);
  }
  return window;
}

} // namespace

void TLedgerModules::InstallAlerts()
{
  // A filled sink ends the call here, which makes repeated calls harmless and lets a caller put in
  // its own sink before Install.
  if (NaploSorszamAlertSink())
    return;
  NaploSorszamAlertSink() = [](const QString &ACaption, const QString &AText, bool ACustom) {
    if (ACustom) {
      zef::ShowAlert(ACaption, AText);
      return;
    }
    // One window serves all serial-number alerts, so a new alert replaces the caption and text of
    // the one before.
    zef::TzefAlertWindow *w = NaploSorszamWindow();
    w->SetCaption(ACaption);
    w->SetText(AText);
    w->Popup();
  };
}

void TLedgerModules::Install()
{
  InstallAlerts();
  ZefuiRegisterDataModuleOnce<Tdm_KONYVELESLISTA>(&dm_KONYVELESLISTA);
  ZefuiRegisterDataModuleOnce<Tdm_ElorogzitesStatus>(&dm_ElorogzitesStatus);
  ZefuiRegisterModuleOnce<Tfrm_KONYVELESEK>("a_SRVO_ROGZITES", Tfrm_KONYVELESEK::RightCode);
  ZefuiRegisterModuleOnce<Tfrm_ELOROGZITESEK>("a_SRVO_ELOROGZITES", Tfrm_ELOROGZITESEK::RightCode);
  ZefuiRegisterModuleOnce<Tfrm_KonyvelesMod>("", zef::ZefuiNoRightCheck);
  ZefuiRegisterModuleOnce<Tfrm_ElorogzitesStatus>("a_SRVO_ElorogzitesStatus", zef::ZefuiNoRightCheck);
  ZefuiRegisterModuleOnce<Tfrm_ElorogzitesStatusMod>("", zef::ZefuiNoRightCheck);
  ZefuiRegisterModuleOnce<Tfrm_PARTNERSZAMLAK>("", zef::ZefuiNoRightCheck);
  ZefuiRegisterModuleOnce<Tfrm_KONYVELESBANKMOD>("", zef::ZefuiNoRightCheck);
}
