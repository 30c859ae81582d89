#include "reportsmodules.h"

#include "frame_options_report.h"
#include "shell/frm_options.h"

#include "dm_reports.h"
#include "etikettreport.h"
#include "frm_ebasefastreportclient.h"
#include "exportxls.h"
#include "exportxlsx.h"
#include "frm_reportbrowserclient.h"
#include "frm_reportmanager.h"
#include "reportfunctions.h"
#include "reportparameters.h"
#include "zefreport.h"

#include "shell/dm_main.h"
#include "shell/mainactions.h"
#include "shell/shellmodules.h"

#include "zef/ui/zefuimodules.h"
#include "zef/ui/zefuirightscontroller.h"

using zef::Variant;
using namespace zef::report;

void TReportsModules::RegisterModules()
{
  // The report browser: a module window and one of the main window's start pages, opened
  // through its action; everybody may open it (the tree shows only the reports the user
  // may run).
  zef::zefuiModules().RegisterModule<Tfrm_REPORTBROWSERCLIENT>(QStringLiteral("a_SYS_REPORTBROWSER"),
                                                               zef::ZefuiNoRightCheck);
  // The report window, opened by name (no action, no right of its own).
  zef::zefuiModules().RegisterModule<Tfrm_EBASEFASTREPORTCLIENT>(QString(), zef::ZefuiNoRightCheck);
}

void TReportsModules::Install()
{
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  // The preview zoom page of the options dialog.
  Tfrm_OPTIONS::RegisterPageClass<Tframe_OPTIONS_REPORT>(Tframe_OPTIONS_REPORT::PageIndex,
                                                        Tframe_OPTIONS_REPORT::ParentPageIndex,
                                                        Tframe_OPTIONS_REPORT::PageCaption());
  TzefReport::SetClassInterpreter(LanguageFileInterpreter);
  // After the main data module exists: the report module's SQL parameters chain to its.
  TShellModules::AddInstaller([](TShellModules &AModules) -> std::function<void()> {
    // Made once; a second set of modules (after a restart inside the program) chains anew.
    dm_REPORTS().cp_Reports.SetMasterParams(&AModules.Main().cp_MAIN());
    return [] { dm_REPORTS().cp_Reports.SetMasterParams(nullptr); };
  });

  // The report manager's spreadsheet exports write the format the extension names.
  DefaultReportFunctions().SpreadsheetFilterFactory = [](const QString &AExt) -> std::unique_ptr<TExportFilter> {
    if (AExt.compare(QLatin1String(".xls"), Qt::CaseInsensitive) == 0)
      return std::make_unique<TExportXLS>();
    return std::make_unique<TExportXLSX>();
  };
  RegisterModules();

  TMainCommandRegistry &commands = TMainCommandRegistry::Instance();
  // (report, mode as TReportMode counts, caption, then each variable as a name and a value)
  commands.Register(QStringLiteral("Tfrm_REPORTMANAGER.ShowReportDirect"), [](QList<Variant> &AArgs) {
    const auto arg = [&](int i) { return i < AArgs.size() ? AArgs[i] : Variant::Null(); };
    const int mode = arg(1).IsNull() ? 0 : arg(1).AsInteger();
    if (arg(0).AsString().isEmpty() || mode < int(TReportMode::rmBrowse) || mode > int(TReportMode::rmToSavePDF))
      return Variant(false);
    QStringList names;
    QList<Variant> values;
    for (int i = 3; i + 1 < AArgs.size(); i += 2) {
      names << AArgs[i].AsString();
      values << AArgs[i + 1];
    }
    Tfrm_REPORTMANAGER::ShowReportDirect(QStringList{arg(0).AsString()}, {1}, names, values, arg(2).AsString(),
                                         TReportMode(mode));
    return Variant(true);
  });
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
  // The partner list's labels.
  InstallEtikettCommand();
}
