/*
 * Watches objects through their destroyed signal, one connection per object in the set, and
 * reports each end through the virtual Notification to the callback.
 */
#include "zeffreenotification.h"

namespace zef {

TzefFreeNotification::TzefFreeNotification(QObject *AOwner) : QObject(AOwner) {}

TzefFreeNotification::~TzefFreeNotification()
{
  // No event from our own destruction, even when watched objects go with us.
  OnFreeNotification = nullptr;
}

void TzefFreeNotification::FreeNotification(QObject *AComponent)
{
  // A second connection would report the same destruction twice.
  if (!AComponent || FWatched.contains(AComponent))
    return;
  FWatched.insert(AComponent);
  // The signal comes from the QObject destructor, so obj's derived parts are already gone.
  connect(AComponent, &QObject::destroyed, this, [this](QObject *obj) {
    FWatched.remove(obj);
    Notification(obj, TOperation::opRemove);
  });
}

void TzefFreeNotification::RemoveFreeNotification(QObject *AComponent)
{
  // The lambda cannot be named, so the null slot drops whatever this object connected to that
  // signal.
  if (AComponent && FWatched.remove(AComponent))
    disconnect(AComponent, &QObject::destroyed, this, nullptr);
}

void TzefFreeNotification::Notification(QObject *AComponent, TOperation AOperation)
{
  if (AOperation == TOperation::opRemove && OnFreeNotification)
    OnFreeNotification(AComponent);
}

} // namespace zef
