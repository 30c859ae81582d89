/*
 * Turns off a widget's repainting for the object's lifetime and undoes only a switch it made.
 */
#include "zefupdateslock.h"

namespace zef {

TzefUpdatesLock::TzefUpdatesLock(QWidget *AWidget) : FWidget(AWidget)
{
  if (FWidget && FWidget->updatesEnabled()) {
    FWidget->setUpdatesEnabled(false);
    FLocked = true;
  }
}

TzefUpdatesLock::~TzefUpdatesLock()
{
  if (FLocked && FWidget)
    FWidget->setUpdatesEnabled(true);
}

} // namespace zef
