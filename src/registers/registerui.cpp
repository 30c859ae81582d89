/*
 * Gives the registers one replaceable place for messages, questions and change events; both
 * handlers are function statics returned by reference, so assigning to the result swaps the
 * handler program-wide.
 */
#include "registerui.h"

#include "shell/dm_main.h"

#include "zef/common/dialogs.h"

std::function<void(const QString &)> &TRegisterUi::Message()
{
  static std::function<void(const QString &)> f = [](const QString &AText) {
    zef::ShowMessageOK(AText, zef::TzefDialogKind::dkWarning);
  };
  return f;
}

std::function<bool(const QString &)> &TRegisterUi::Ask()
{
  static std::function<bool(const QString &)> f = [](const QString &AText) { return zef::AskYesNo(AText); };
  return f;
}

void TRegisterUi::SendEvent(const QString &AName)
{
  if (dm_MAIN)
    dm_MAIN->SendEvent(AName);
}
