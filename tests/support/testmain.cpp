// One main for every test executable: a Qt application object (offscreen unless a
// display is asked for), then GoogleTest. The window layout files the tests write go to a
// temporary folder of the run, never into the checkout or the build tree.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zef {
// The windows' parameter folder, when the executable has the user-interface library (a
// weak reference: the programs without windows do not link it).
extern QString ZefuiDefaultParameterDir __attribute__((weak));
} // namespace zef

int main(int argc, char **argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir parameterDir;
  if (&zef::ZefuiDefaultParameterDir != nullptr && parameterDir.isValid())
    zef::ZefuiDefaultParameterDir = parameterDir.path() + u'/';
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
