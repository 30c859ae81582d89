#include "shell/programentry.h"

int main(int argc, char **argv)
{
  return RunOrvenaProgram(argc, argv);
}
