#include "shell/programentry.h"
#include "shell/smokehook.h"

int main(int argc, char **argv)
{
  TSmokeHook::ArmFromEnvironment(); // only the display smoke run sets its variable
  return RunOrvenaProgram(argc, argv);
}
