#include "registers/registersmodules.h"
#include "reports/reportsmodule.h"
#include "shell/programentry.h"
#include "shell/smokehook.h"

int main(int argc, char **argv)
{
  TRegistersModules::Install();
  TReportsModule::Install();
  TSmokeHook::ArmFromEnvironment(); // only the display smoke run sets its variable
  return RunOrvenaProgram(argc, argv);
}
