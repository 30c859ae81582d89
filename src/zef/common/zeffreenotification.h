#pragma once

// Turns the destruction of watched objects into an event.

#include <QObject>
#include <QSet>
#include <functional>

namespace zef {

enum class TOperation { opInsert, opRemove };

using TzefFreeNotificationEvent = std::function<void(QObject *AComponent)>;

class TzefFreeNotification : public QObject
{
  Q_OBJECT
public:
  explicit TzefFreeNotification(QObject *AOwner = nullptr);
  ~TzefFreeNotification() override;

  // Asks to be told when the component is destroyed.
  void FreeNotification(QObject *AComponent);
  void RemoveFreeNotification(QObject *AComponent);

  // The platform's notification; a removal fires OnFreeNotification.
  virtual void Notification(QObject *AComponent, TOperation AOperation);

  TzefFreeNotificationEvent OnFreeNotification;

private:
  QSet<QObject *> FWatched;
};

} // namespace zef
