/*
 * Passes exceptions that escaped other code to one process-wide handler, which callers can
 * replace, and falls back to a log line when none is installed or the handler itself throws. One
 * mutex guards the stored handler.
 */
#include "unhandledexception.h"

#include "zefexception.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

namespace zef {

namespace {

QMutex &HandlerLock()
{
  static QMutex lock;
  return lock;
}

TUnhandledExceptionHandler &InstalledHandler()
{
  static TUnhandledExceptionHandler handler;
  return handler;
}

void BuiltInHandler(std::exception_ptr AException) noexcept
{
  try {
    qCritical().noquote() << "Unhandled exception:" << DescribeException(AException);
  } catch (...) {
  }
}

} // namespace

TUnhandledExceptionHandler SetUnhandledExceptionHandler(TUnhandledExceptionHandler AHandler)
{
  QMutexLocker locker(&HandlerLock());
  return std::exchange(InstalledHandler(), std::move(AHandler));
}

void HandleUnhandledException(std::exception_ptr AException) noexcept
{
  if (!AException)
    return;
  // The handler is copied under the lock and called after its release, so it may itself install
  // another handler without deadlocking on the non-recursive mutex.
  TUnhandledExceptionHandler handler;
  {
    QMutexLocker locker(&HandlerLock());
    handler = InstalledHandler();
  }
  if (!handler) {
    BuiltInHandler(AException);
    return;
  }
  try {
    handler(AException);
  } catch (...) {
    BuiltInHandler(std::current_exception());
  }
}

QString DescribeException(std::exception_ptr AException)
{
  if (!AException)
    return QString();
  // Rethrowing is the way to reach the type behind an exception_ptr.
  try {
    std::rethrow_exception(AException);
  } catch (const Exception &e) {
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(e.ClassName()), e.Message());
  } catch (const std::exception &e) {
    return QString::fromLocal8Bit(e.what());
  } catch (...) {
    return QStringLiteral("unknown exception");
  }
}

} // namespace zef
