#pragma once
// How the invoice module asks and tells the user. By default the registers' dialogs;
// a caller (a window without dialogs, a batch, a test) puts its own in.
#include <QString>
#include <functional>

struct TSzamlaDialogs
{
  std::function<bool(const QString &)> Confirm; // Yes/No question: true for Yes
  std::function<void(const QString &)> Message; // a plain message with an OK button
  // A refusal or error, with a warning icon; a plain message where none is set.
  std::function<void(const QString &)> Warning;
  void Warn(const QString &AText) const
  {
    if (Warning)
      Warning(AText);
    else if (Message)
      Message(AText);
  }
  // A passing notice (caption, text) that needs no answer.
  std::function<void(const QString &, const QString &)> Alert;
  static TSzamlaDialogs Default();
};
