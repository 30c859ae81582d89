#pragma once
// How the registers' data modules talk to the user: the framework's message and question
// dialogs by default; tests put their own in.
#include <QString>
#include <functional>

struct TRegisterUi
{
  static std::function<void(const QString &)> &Message();
  static std::function<bool(const QString &)> &Ask();
  // The change event after a commit (the main data module's hub; none: not sent).
  static void SendEvent(const QString &AName);
};
