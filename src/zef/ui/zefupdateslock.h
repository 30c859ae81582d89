#pragma once

#include <QPointer>
#include <QWidget>

namespace zef {

// Switches a widget's repainting off for one batch and back on when the batch ends, also
// when it fails. A widget whose repainting is already off, by itself or through a parent
// that is in a batch of its own, is left alone: writing "off" back to it afterwards would
// pin it off for good, because Qt then no longer lets the parent's "on" reach it (the
// side-bar trees stayed black that way).
class TzefUpdatesLock
{
public:
  explicit TzefUpdatesLock(QWidget *AWidget);
  ~TzefUpdatesLock();
  TzefUpdatesLock(const TzefUpdatesLock &) = delete;
  TzefUpdatesLock &operator=(const TzefUpdatesLock &) = delete;

private:
  QPointer<QWidget> FWidget;
  bool FLocked = false;
};

} // namespace zef
