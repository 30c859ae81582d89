/*
 * Routes every event through a catch-all, so a throwing handler makes notify return false instead
 * of unwinding through Qt.
 */
#include "orvenaapplication.h"

#include "zef/common/unhandledexception.h"

TOrvenaApplication::TOrvenaApplication(int &argc, char **argv) : QApplication(argc, argv)
{
}

bool TOrvenaApplication::notify(QObject *AReceiver, QEvent *AEvent)
{
  try {
    return QApplication::notify(AReceiver, AEvent);
  } catch (...) {
    zef::HandleUnhandledException(std::current_exception());
    return false;
  }
}
