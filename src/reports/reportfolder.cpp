/*
 * Builds template paths as text from the configured reports directory, without checking that the
 * files exist.
 */
#include "reportfolder.h"

#include "common/appconfig.h"

#include <QDir>

namespace zef::report {

QString ReportFolder()
{
  return QDir::cleanPath(TAppconfig::Instance().ReportsDir);
}

QString ReportFile(const QString &AName)
{
  return QDir(ReportFolder()).filePath(AName + QStringLiteral(".xml"));
}

}  // namespace zef::report
