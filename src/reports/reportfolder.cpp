#include "reportfolder.h"

#include <QCoreApplication>
#include <QDir>

namespace zef::report {

QString ReportFolder()
{
  const QString configured = qEnvironmentVariable("ORVENA_REPORTS_DIR");
  if (!configured.isEmpty())
    return QDir::cleanPath(configured);
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("reports"));
}

QString ReportFile(const QString &AName)
{
  return QDir(ReportFolder()).filePath(AName + QStringLiteral(".xml"));
}

}  // namespace zef::report
