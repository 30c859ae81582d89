/*
 * Turns slash switches into process-wide static values. Both ParseCommandLine overloads parse
 * their arguments and hand the result to Apply, which writes the statics. Neither calls
 * DefaultParams, so that call is needed first when values of an earlier parse must not survive.
 */
#include "orvenacmdline.h"

#include "zef/common/zefcommandline.h"

QString TOrvenaCMDLine::DBConfigFile;
int TOrvenaCMDLine::BackupMode = 0;
bool TOrvenaCMDLine::UpdateRequested = false;
bool TOrvenaCMDLine::ClearUpdates = false;
bool TOrvenaCMDLine::ClearAdmin = false;
bool TOrvenaCMDLine::RemoteSupport = false;
TNavServerChoice TOrvenaCMDLine::NavServer = TNavServerChoice::Unchanged;

// Repeats the initial values above; a new switch needs its default in both places.
void TOrvenaCMDLine::DefaultParams()
{
  DBConfigFile.clear();
  BackupMode = 0;
  UpdateRequested = false;
  ClearUpdates = false;
  ClearAdmin = false;
  RemoteSupport = false;
  NavServer = TNavServerChoice::Unchanged;
}

namespace {

void Apply(const zef::TzefCommandLine &cl)
{
  if (cl.ParamExists(QStringLiteral("DB")))
    TOrvenaCMDLine::DBConfigFile = cl.GetParam(QStringLiteral("DB"));
  if (cl.ParamExists(QStringLiteral("NAVSERVER"))) {
    // Upper-casing lets "live" match as well; an unknown value leaves NavServer as it was.
    const QString v = cl.GetParam(QStringLiteral("NAVSERVER")).toUpper();
    if (v == QStringLiteral("LIVE"))
      TOrvenaCMDLine::NavServer = TNavServerChoice::Live;
    else if (v == QStringLiteral("TEST"))
      TOrvenaCMDLine::NavServer = TNavServerChoice::Test;
  }
  if (cl.ParamExists(QStringLiteral("CLEARUPDATES")))
    TOrvenaCMDLine::ClearUpdates = true;
  // BACKUP wins when both switches are given: the mode becomes 1 and RESTORE is not looked at.
  if (cl.ParamExists(QStringLiteral("BACKUP")))
    TOrvenaCMDLine::BackupMode = 1;
  else if (cl.ParamExists(QStringLiteral("RESTORE")))
    TOrvenaCMDLine::BackupMode = 2;
  // UpdateRequested and ClearAdmin are assigned on each parse, so a missing switch sets them back
  // to false.
  TOrvenaCMDLine::UpdateRequested = cl.ParamExists(QStringLiteral("UPDATE"));
  TOrvenaCMDLine::ClearAdmin = cl.ParamExists(QStringLiteral("CLEARADMIN"));
  if (cl.ParamExists(QStringLiteral("TAVSEG")))
    TOrvenaCMDLine::RemoteSupport = true;
}

} // namespace

void TOrvenaCMDLine::ParseCommandLine()
{
  zef::TzefCommandLine cl;
  cl.SetCommandSeparator(u'/');
  cl.ParseParams();
  Apply(cl);
}

void TOrvenaCMDLine::ParseCommandLine(const QStringList &AArguments)
{
  zef::TzefCommandLine cl;
  cl.SetCommandSeparator(u'/');
  cl.ParseParams(AArguments);
  Apply(cl);
}
