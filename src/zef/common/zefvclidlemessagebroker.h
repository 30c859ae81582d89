#pragma once

#include <QObject>

namespace zef {

// The one piece that watches the event loop of the user-interface thread: whenever the
// loop has nothing left to do and is about to wait, it publishes a TzefIdleMessage.
// One broker exists per process, owned by the application object.
class TzefVclIdleMessageBroker : public QObject
{
  Q_OBJECT

public:
  // Creates the process's broker in the application's thread when it does not exist
  // yet. Safe from any thread; without an application object it does nothing.
  static void Install();
  static TzefVclIdleMessageBroker *Instance();

  explicit TzefVclIdleMessageBroker(QObject *AOwner);
  ~TzefVclIdleMessageBroker() override;

private:
  void OnIdle();
};

} // namespace zef
