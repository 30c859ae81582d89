#include "mainwindowhooks.h"

#include "dm_main.h"
#include "frm_options.h"
#include "zef/ui/frm_sqlmonitor.h" // before mainactions.h, whose QPointer needs the type
#include "mainactions.h"

#include "common/databaseconfiguration.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPrinterInfo>

namespace {

// Runs a registered command; false when none is registered under the name.
bool RunCommand(const char *AName, QList<zef::Variant> &AArgs, zef::Variant *AResult = nullptr)
{
  bool found = false;
  const zef::Variant result = TMainCommandRegistry::Instance().Run(QString::fromLatin1(AName), AArgs, found);
  if (AResult)
    *AResult = result;
  return found;
}

} // namespace

void EndEventLoops()
{
  // Not quit(): Qt asks every window to close first, and the main window's close asks
  // its questions.
  if (auto *app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

TMainWindowHooks &MainWindowHooks()
{
  static TMainWindowHooks hooks = [] {
    TMainWindowHooks h;
    h.WebUpdate = [](bool ASilent, bool ANetworkOnly) {
      QList<zef::Variant> args{zef::Variant(ASilent), zef::Variant(ANetworkOnly)};
      RunCommand("Tfrm_WEBUPDATE", args);
    };
    h.Backup = [](TMainBackupOperation &AOperation, bool ASkipConnectedUsersCheck) {
      QList<zef::Variant> args{zef::Variant(int(AOperation)), zef::Variant(ASkipConnectedUsersCheck)};
      zef::Variant ok;
      if (!RunCommand("Tfrm_BACKUP", args, &ok))
        return false;
      if (!args.isEmpty())
        AOperation = TMainBackupOperation(args.first().AsInteger());
      return ok.AsBoolean();
    };
    h.CanBackup = [] { return TMainCommandRegistry::Instance().IsRegistered(QStringLiteral("Tfrm_BACKUP")); };
    h.RemoteSupport = [] {
      QList<zef::Variant> args;
      RunCommand("RemoteSupport", args);
    };
    h.HasDefaultPrinter = [] { return !QPrinterInfo::defaultPrinter().isNull(); };
    // The options dialog on its database page with the page tree hidden.
    h.EditDatabaseProfiles = [] {
      if (!ShowOptionsDialog(6, true))
        return false;
      TDatabaseConfiguration &profiles =
        dm_MAIN ? dm_MAIN->DatabaseConfiguration() : TDatabaseConfiguration::Instance();
      if (!profiles.FileName.isEmpty())
        profiles.Save();
      return true;
    };
    h.Terminate = &EndEventLoops;
    return h;
  }();
  return hooks;
}
