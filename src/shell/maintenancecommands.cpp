/*
 * Puts the maintenance windows behind text names in the main command registry, so that a caller
 * needs just a name and a list of Variants. Register adds one handler per name, which unpacks the
 * arguments and runs the window's static call; Unregister takes the same names out again.
 */
#include "maintenancecommands.h"

#include "frm_archiver.h"
#include "frm_backup.h"
#include "frm_checkgenerators.h"
#include "frm_reindex.h"
#include "mainactions.h"

using zef::Variant;

namespace {

// Must list the same names as Register: a command added there but not here would stay registered
// after Unregister.
const char *const kNames[] = {"Tfrm_BACKUP", "Tfrm_REINDEX", "Tfrm_CHECKGENERATORS", "Tfrm_ARCHIVER.Achive_App",
                              "Tfrm_ARCHIVER.Achive_Documents"};

QString FirstText(const QList<Variant> &AArgs) { return AArgs.isEmpty() ? QString() : AArgs.first().AsString(); }

} // namespace

void TMaintenanceCommands::Register()
{
  TMainCommandRegistry &r = TMainCommandRegistry::Instance();
  r.Register(QStringLiteral("Tfrm_BACKUP"), [](QList<Variant> &AArgs) {
    // Without arguments the mode is 0 and the users check is not skipped.
    auto mode = Tfrm_BACKUP::TMode(AArgs.isEmpty() ? 0 : AArgs.at(0).AsInteger());
    const bool skipCheck = AArgs.size() > 1 && AArgs.at(1).AsBoolean();
    const bool ok = Tfrm_BACKUP::Execute(mode, skipCheck);
    // The mode goes back to the caller through the list: an empty list grows to one element,
    // otherwise element 0 is overwritten.
    if (AArgs.isEmpty())
      AArgs.append(Variant(int(mode)));
    else
      AArgs[0] = Variant(int(mode));
    return Variant(ok);
  });
  r.Register(QStringLiteral("Tfrm_REINDEX"), [](QList<Variant> &) {
    Tfrm_REINDEX::Execute();
    return Variant();
  });
  r.Register(QStringLiteral("Tfrm_CHECKGENERATORS"), [](QList<Variant> &) {
    Tfrm_CHECKGENERATORS::Execute();
    return Variant();
  });
  r.Register(QStringLiteral("Tfrm_ARCHIVER.Achive_App"), [](QList<Variant> &AArgs) {
    Tfrm_ARCHIVER::Achive_App(FirstText(AArgs));
    return Variant();
  });
  r.Register(QStringLiteral("Tfrm_ARCHIVER.Achive_Documents"), [](QList<Variant> &AArgs) {
    Tfrm_ARCHIVER::Achive_Documents(FirstText(AArgs));
    return Variant();
  });
}

void TMaintenanceCommands::Unregister()
{
  for (const char *name : kNames)
    TMainCommandRegistry::Instance().Unregister(QString::fromLatin1(name));
}
