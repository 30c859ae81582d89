#pragma once
// The registers' printed reports, handed to the report manager's direct print. The report
// layer registers that print as a command of the main window (TMainCommandRegistry,
// CommandName) taking: the report name, the report mode (0 rmBrowse, 1 rmFloat, 2 rmPrint,
// …, as TReportMode counts), the caption, then each variable as a name and a value.
// While no report layer is linked in, the user is told the function is not available.
#include "zef/common/variant.h"

#include <QList>
#include <QPair>
#include <QString>

struct TRegisterReportRequest
{
  QString Name;
  int Mode = 0;
  QString Caption;
  QList<QPair<QString, zef::Variant>> Variables;
};

class TRegisterReport
{
public:
  static constexpr const char *CommandName = "Tfrm_REPORTMANAGER.ShowReportDirect";
  static constexpr const char *SNotAvailable = "A funkció ebben a telepítésben még nem érhető el!";
  static constexpr int rmBrowse = 0;

  // The command's arguments for a request, in the order above.
  static QList<zef::Variant> Arguments(const TRegisterReportRequest &ARequest);
  // True when the report manager took the request; false after telling the user that the
  // function is not available here.
  static bool ShowReportDirect(const TRegisterReportRequest &ARequest);
};
