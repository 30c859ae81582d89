#include "ledgermodules.h"

#include "dm_elorogzitesstatus.h"
#include "frm_elorogzitesstatus.h"
#include "frm_konyvelesek.h"
#include "frm_konyvelesmod.h"
#include "frm_ledgerdialogs.h"

#include "zef/ui/zefuimodules.h"
#include "zef/ui/zefuirightscontroller.h"

using zef::ZefuiRegisterDataModuleOnce;
using zef::ZefuiRegisterModuleOnce;

void TLedgerModules::Install()
{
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
