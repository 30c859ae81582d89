#include "startpagesmodules.h"

#include "frame_dbr_ertekesites.h"
#include "frame_dbr_loginlog.h"
#include "frame_dbr_penzugy.h"
#include "frm_dashboard.h"

#include "zef/ui/zefschedulertexts.h"

void TStartPagesModules::Install()
{
  zef::ApplySchedulerTexts();
  Tframe_TILEDOCKBASE::RegisterDetailControlClass(1, [](QWidget *AOwner) { return new Tframe_DBR_PENZUGY(AOwner); });
  Tframe_TILEDOCKBASE::RegisterDetailControlClass(2, [](QWidget *AOwner) { return new Tframe_DBR_ERTEKESITES(AOwner); });
  Tframe_TILEDOCKBASE::RegisterDetailControlClass(4, [](QWidget *AOwner) { return new Tframe_DBR_LOGINLOG(AOwner); });
  Tfrm_DASHBOARD::RegisterModule();
}
