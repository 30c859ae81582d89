#include "reportsmodule.h"

#include "dm_reports.h"
#include "reportfunctions.h"
#include "zefreport.h"

#include "shell/dm_main.h"
#include "shell/shellmodules.h"

void TReportsModule::Install()
{
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  zef::report::TzefReport::SetClassInterpreter(zef::report::LanguageFileInterpreter);
  // After the main data module exists: the report module's SQL parameters chain to its.
  TShellModules::AddInstaller([](TShellModules &AModules) -> std::function<void()> {
    // Made once; a second set of modules (after a restart inside the program) chains anew.
    dm_REPORTS().cp_Reports.SetMasterParams(&AModules.Main().cp_MAIN());
    return [] { dm_REPORTS().cp_Reports.SetMasterParams(nullptr); };
  });
}
