#pragma once

// The program's application object. Qt cannot carry an exception through its event loop,
// so an exception that leaves an event handler is caught here and handed to the one
// handler of unhandled exceptions (the exception filter, then the crash reporter); the
// event counts as not handled and the program goes on.

#include <QApplication>

class TOrvenaApplication : public QApplication
{
  Q_OBJECT

public:
  TOrvenaApplication(int &argc, char **argv);

  bool notify(QObject *AReceiver, QEvent *AEvent) override;

  // The help file: the program folder and "Orvena.chm" (set by the program entry).
  QString HelpFile;
};
