/*
 * Turns a report request into a flat argument list and runs it as a main window command.
 */
#include "registerreport.h"

#include "shell/mainactions.h"

#include "zef/common/dialogs.h"

using zef::Variant;

QList<Variant> TRegisterReport::Arguments(const TRegisterReportRequest &ARequest)
{
  // Three fixed arguments come first, then two per variable: a request with 2 variables gives 3 +
  // 2 * 2 = 7.
  QList<Variant> args{Variant(ARequest.Name), Variant(int32_t(ARequest.Mode)), Variant(ARequest.Caption)};
  for (const auto &[name, value] : ARequest.Variables)
    args << Variant(name) << value;
  return args;
}

bool TRegisterReport::ShowReportDirect(const TRegisterReportRequest &ARequest)
{
  QList<Variant> args = Arguments(ARequest);
  bool found = false;
  TMainCommandRegistry::Instance().Run(QString::fromLatin1(CommandName), args, found);
  if (!found)
    zef::ShowMessageOK(QString::fromUtf8(SNotAvailable), zef::TzefDialogKind::dkInformation);
  return found;
}
