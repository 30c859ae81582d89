#include "flowpanel.h"

#include "devtools.h"

TFlowPanel::TFlowPanel(QWidget *AParent) : QWidget(AParent)
{
  // The rule lives with the control helpers; a flow panel makes sure it is in place.
  TDevTools::InstallFlowPanelSkinRule();
}
