#pragma once

#include <QByteArray>
#include <QString>

namespace orvena::test {

// The checkout's root folder (ORVENA_SOURCE_DIR, set by ctest).
QString sourceDir();
// The build folder (ORVENA_BINARY_DIR, set by ctest).
QString binaryDir();
// The project's shared test data folder (../shared/testdata beside the checkout).
QString sharedTestDataDir();

// Writes a test file whole, creating its folder; false when it cannot be written.
bool writeTestFile(const QString &AFileName, const QByteArray &AData);
// A test file's bytes; empty when it is missing.
QByteArray readTestFile(const QString &AFileName);

} // namespace orvena::test
