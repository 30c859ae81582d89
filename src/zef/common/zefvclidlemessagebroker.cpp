#include "zefvclidlemessagebroker.h"

#include "unhandledexception.h"
#include "zefidleworker.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace zef {

namespace {

QPointer<TzefVclIdleMessageBroker> &BrokerInstance()
{
  static QPointer<TzefVclIdleMessageBroker> instance;
  return instance;
}

void InstallInThisThread()
{
  QCoreApplication *app = QCoreApplication::instance();
  if (!app || BrokerInstance() || !QAbstractEventDispatcher::instance(app->thread()))
    return;
  BrokerInstance() = new TzefVclIdleMessageBroker(app); // owned by the application object
}

} // namespace

void TzefVclIdleMessageBroker::Install()
{
  QCoreApplication *app = QCoreApplication::instance();
  if (!app)
    return;
  if (QThread::currentThread() == app->thread())
    InstallInThisThread();
  else
    QMetaObject::invokeMethod(app, &InstallInThisThread, Qt::QueuedConnection);
}

TzefVclIdleMessageBroker *TzefVclIdleMessageBroker::Instance()
{
  return BrokerInstance().data();
}

TzefVclIdleMessageBroker::TzefVclIdleMessageBroker(QObject *AOwner) : QObject(AOwner)
{
  // aboutToBlock comes from inside the dispatcher when the thread's queue is drained and
  // it is going to wait; the connection must be direct so the turn runs right there.
  if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread()))
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TzefVclIdleMessageBroker::OnIdle,
            Qt::DirectConnection);
}

TzefVclIdleMessageBroker::~TzefVclIdleMessageBroker() = default;

void TzefVclIdleMessageBroker::OnIdle()
{
  // Nothing may be thrown through the event dispatcher.
  try {
    TzefIdleMessage::Publish(this);
  } catch (...) {
    HandleUnhandledException(std::current_exception());
  }
}

} // namespace zef

// The broker is there from the start of the application, before any worker is used.
static void zefInstallIdleBroker()
{
  zef::TzefVclIdleMessageBroker::Install();
}
Q_COREAPP_STARTUP_FUNCTION(zefInstallIdleBroker)
