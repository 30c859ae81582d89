#pragma once

#include <QString>

namespace orvena::test {

// The checkout's root folder (ORVENA_SOURCE_DIR, set by ctest).
QString sourceDir();
// The build folder (ORVENA_BINARY_DIR, set by ctest).
QString binaryDir();
// The project's shared test data folder (../shared/testdata beside the checkout).
QString sharedTestDataDir();

} // namespace orvena::test
