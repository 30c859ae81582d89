#pragma once

#include <QString>

namespace zef::report {

// The folder of the report templates and the catalogue: TAppconfig's ReportsDir
// ("reports" beside the program, the build copies it there; ORVENA_REPORTS_DIR names
// another one).
QString ReportFolder();
// The template file of a report name: "<folder>/<name>.xml".
QString ReportFile(const QString &AName);

}  // namespace zef::report
