/*
 * Forwards questions and messages to the TRegisterUi handlers set at call time; without one,
 * Confirm answers no.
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
  return d;
}
