#include "reportsmodules.h"

#include "frm_reportmanager.h"
#include "reportparameters.h"

#include "shell/mainactions.h"

using zef::Variant;
using namespace zef::report;

void TReportsModules::Install()
{
  TMainCommandRegistry &commands = TMainCommandRegistry::Instance();
  // (report, caption, variable name or empty, variable value)
  commands.Register(QStringLiteral("ShowReportManagerNonPublic"), [](QList<Variant> &AArgs) {
    const auto arg = [&](int i) { return i < AArgs.size() ? AArgs[i] : Variant::Null(); };
    const QString variable = arg(2).AsString();
    QStringList names;
    QList<Variant> values;
    if (!variable.isEmpty()) {
      names << variable;
      values << arg(3);
    }
    Tfrm_REPORTMANAGER::ShowReportManagerNonPublic(arg(0).AsString(), arg(1).AsString(), names, values, TReportMode::rmBrowse);
    return Variant(true);
  });
  commands.Register(QStringLiteral("ReportManager.ResetParameters"), [](QList<Variant> &) {
    ReportParameters().Clear();
    return Variant(true);
  });
}
