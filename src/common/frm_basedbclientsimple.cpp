/*
 * Builds a list window whose client area is filled by one grid, which is then handed to the
 * inherited grid hooks. The derived constructor adds the option sets and passes the window to
 * TModuleConfig.
 */
#include "frm_basedbclientsimple.h"

#include "commonformhelpers.h"
#include "moduleconfig.h"

#include <QLayout>

using namespace zef;

Tfrm_BASEDBCLIENTSIMPLE::Tfrm_BASEDBCLIENTSIMPLE(QWidget *AOwner, std::unique_ptr<TzefuiDBClientProperties> AProperties)
    : Tfrm_BASEDBCLIENT(AOwner, std::move(AProperties))
{
  gr_DBCLIENT = new TzefGrid(pnl_CLIENT);
  gr_DBCLIENT->setObjectName(QStringLiteral("gr_DBCLIENT"));
  tv_DBCLIENT = gr_DBCLIENT;
  pnl_CLIENT->layout()->addWidget(gr_DBCLIENT);
  SetupListGrid(gr_DBCLIENT);
  InstallHeaderSearchPick(gr_DBCLIENT);
  ClearFilterOnSearchClear(gr_DBCLIENT);
  // Focus given to the window itself goes on to the grid.
  setFocusProxy(gr_DBCLIENT); // the active control
}

Tfrm_EBASEDBCLIENTSIMPLE::Tfrm_EBASEDBCLIENTSIMPLE(QWidget *AOwner, std::unique_ptr<TzefuiDBClientProperties> AProperties)
    : Tfrm_BASEDBCLIENTSIMPLE(AOwner, std::move(AProperties))
{
  ZEFProperties()->ParamOptions = {TzefuiParamOption::dupActive, TzefuiParamOption::dupAutoLoadParameters,
                                   TzefuiParamOption::dupAutoSaveParameters};
  ZEFProperties()->Options = {zef::TzefuiOption::doEnableZoomControl};
  // Must follow the assignments above, which replace both sets completely and would overwrite
  // earlier changes to them.
  TModuleConfig::SetDBClientConfig(this);
}
