/*
 * Builds a list window whose grid is nested in a group box inside the client area. The derived
 * constructor sets the parameter options and passes the window to TModuleConfig.
 */
#include "frm_basedbclientsimplelayouted.h"

#include "moduleconfig.h"

#include <QVBoxLayout>

using namespace zef;

Tfrm_BASEDBCLIENTSIMPLELAYOUTED::Tfrm_BASEDBCLIENTSIMPLELAYOUTED(QWidget *AOwner,
                                                                 std::unique_ptr<TzefuiDBClientProperties> AProperties)
    : Tfrm_BASEDBCLIENT(AOwner, std::move(AProperties))
{
  pnl_LAYOUT = new QGroupBox(pnl_CLIENT);
  pnl_LAYOUT->setObjectName(QStringLiteral("pnl_LAYOUT"));
  auto *layout = new QVBoxLayout(pnl_LAYOUT);
  gr_DBCLIENT = new TzefGrid(pnl_LAYOUT);
  gr_DBCLIENT->setObjectName(QStringLiteral("gr_DBCLIENT"));
  tv_DBCLIENT = gr_DBCLIENT;
  layout->addWidget(gr_DBCLIENT);
  pnl_CLIENT->layout()->addWidget(pnl_LAYOUT);
  SetupListGrid(gr_DBCLIENT);
  // InstallHeaderSearchPick is not called here, so this constructor does not hook the grid's
  // header right click.
  ClearFilterOnSearchClear(gr_DBCLIENT);
}

Tfrm_EBASEDBCLIENTSIMPLELAYOUTED::Tfrm_EBASEDBCLIENTSIMPLELAYOUTED(
  QWidget *AOwner, std::unique_ptr<TzefuiDBClientProperties> AProperties)
    : Tfrm_BASEDBCLIENTSIMPLELAYOUTED(AOwner, std::move(AProperties))
{
  // Only ParamOptions is replaced; Options keeps what the base classes or the passed properties
  // hold, so this constructor does not switch on the zoom control.
  ZEFProperties()->ParamOptions = {TzefuiParamOption::dupActive, TzefuiParamOption::dupAutoLoadParameters,
                                   TzefuiParamOption::dupAutoSaveParameters};
  TModuleConfig::SetDBClientConfig(this);
}
