#include "zefapplication.h"

#include <QCoreApplication>
#include <QProcess>
#include <cstdio>
#include <cstdlib>

namespace zef {

void TzefApplication::Restart()
{
  Restart(QStringList());
}

QStringList TzefApplication::RestartArguments(const QStringList &AParams, const QStringList &ACurrentParams)
{
  return AParams + ACurrentParams;
}

void TzefApplication::Restart(const QStringList &AParams)
{
  // Whether the new instance started is not checked: this one ends in any case.
  QProcess::startDetached(QCoreApplication::applicationFilePath(),
                          RestartArguments(AParams, QCoreApplication::arguments().mid(1)));
  Terminate(0);
}

void TzefApplication::Terminate(int AExitCode)
{
  if (QCoreApplication::instance())
    QCoreApplication::quit();
  std::fflush(nullptr); // what was written to the standard streams is not lost
  std::_Exit(AExitCode);
}

} // namespace zef
