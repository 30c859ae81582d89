#include "mainwindowhooks.h"

#include "frm_databaseprofile.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPrinterInfo>

TMainWindowHooks &MainWindowHooks()
{
  static TMainWindowHooks hooks = [] {
    TMainWindowHooks h;
    h.HasDefaultPrinter = [] { return !QPrinterInfo::defaultPrinter().isNull(); };
    h.EditDatabaseProfiles = [] { return Tfrm_DATABASEPROFILE::EditActiveProfile(); };
    // Queued, so a request made before the loop runs still ends it.
    h.Terminate = [] {
      if (auto *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
    };
    return h;
  }();
  return hooks;
}
