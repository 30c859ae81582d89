#include "testsupport.h"

#include <QDir>

namespace orvena::test {

QString sourceDir()
{
  const QString dir = qEnvironmentVariable("ORVENA_SOURCE_DIR");
  return dir.isEmpty() ? QStringLiteral(ORVENA_SOURCE_DIR_BUILT) : dir;
}

QString binaryDir()
{
  const QString dir = qEnvironmentVariable("ORVENA_BINARY_DIR");
  return dir.isEmpty() ? QStringLiteral(ORVENA_BINARY_DIR_BUILT) : dir;
}

QString sharedTestDataDir()
{
  return QDir::cleanPath(sourceDir() + QStringLiteral("/../shared/testdata"));
}

} // namespace orvena::test
