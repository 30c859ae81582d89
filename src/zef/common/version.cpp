/*
 * Answers with the version text and build year fixed at compilation.
 */
#include "version.h"

namespace zef {

QString ProgramVersion()
{
  return QStringLiteral(ORVENA_VERSION);
}

int BuildYear()
{
  return ORVENA_BUILD_YEAR;
}

} // namespace zef
