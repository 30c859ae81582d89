/*
 * Finds the folders the tests work in and reads and writes their files. The environment is asked
 * at each call and wins over the path compiled in.
 */
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
  // The ".." is resolved in the text alone: /work/checkout gives /work/shared/testdata.
  return QDir::cleanPath(sourceDir() + QStringLiteral("/../shared/testdata"));
}

bool writeTestFile(const QString &AFileName, const QByteArray &AData)
{
  QDir().mkpath(QFileInfo(AFileName).absolutePath());
  QFile f(AFileName);
  return f.open(QIODevice::WriteOnly) && f.write(AData) == AData.size();
}

// An empty file and an unreadable one give the same result.
QByteArray readTestFile(const QString &AFileName)
{
  QFile f(AFileName);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace orvena::test
