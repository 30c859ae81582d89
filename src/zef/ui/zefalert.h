#pragma once

#include <QString>

namespace zef {

class TzefAlertWindow;

// A red notice in the shared alert window: caption, text, and the delay in milliseconds
// (0 or less keeps the delay given last, 5000 at first).
void ShowAlert(const QString &ACaption, const QString &AText, int ADelay = 0);

// The shared window of ShowAlert, none before its first use. It goes with the application.
TzefAlertWindow *SharedAlertWindow();

} // namespace zef
