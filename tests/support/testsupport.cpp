#include "testsupport.h"

#include <QDir>

namespace orvena::test {

QString sourceDir()
{
  const QString dir = qEnvironmentVariable("ORVENA_SOURCE_DIR");
  return dir.isEmpty() ? QDir::currentPath() : dir;
}

QString binaryDir()
{
  const QString dir = qEnvironmentVariable("ORVENA_BINARY_DIR");
  return dir.isEmpty() ? QDir::currentPath() : dir;
}

QString sharedTestDataDir()
{
  return QDir::cleanPath(sourceDir() + QStringLiteral("/../shared/testdata"));
}

} // namespace orvena::test
