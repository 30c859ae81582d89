#include "registers/registersmodules.h"
#include "shell/programentry.h"

int main(int argc, char **argv)
{
  TRegistersModules::Install();
  return RunOrvenaProgram(argc, argv);
}
