/*
 * Forwards to the registers' hooks, read afresh at each call: a missing Ask answers No, a missing
 * Message shows nothing, and Warning stays empty, so Warn uses Message.
 */
#include "szamladialogs.h"

#include "registers/registerui.h"

TSzamlaDialogs TSzamlaDialogs::Default()
{
  TSzamlaDialogs d;
  d.Confirm = [](const QString &AText) { return TRegisterUi::Ask() ? TRegisterUi::Ask()(AText) : false; };
  d.Message = [](const QString &AText) {
    if (TRegisterUi::Message())
      TRegisterUi::Message()(AText);
  };
  d.Alert = [](const QString &ACaption, const QString &AText) {
    if (TRegisterUi::Message())
      TRegisterUi::Message()(ACaption + QStringLiteral("\r\n") + AText);
  };
  return d;
}
