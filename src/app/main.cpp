#include <cstdio>

#include "zef/common/version.h"

int main(int argc, char **argv)
{
  (void)argc;
  (void)argv;
  std::printf("Orvena %s\n", zef::ProgramVersion().toUtf8().constData());
  return 0;
}
