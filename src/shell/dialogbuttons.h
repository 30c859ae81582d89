#pragma once

// The button row the shell's dialogs share: OK and Cancel, right-aligned, OK the default.

class QBoxLayout;
class QPushButton;
class QString;
class QWidget;

struct TDialogButtons
{
  QPushButton *Ok;
  QPushButton *Cancel;
};

// Adds the row to ALayout; the buttons are children of ADialog, named "btn_OK" and
// "btn_CANCEL". Only OK's caption differs between the dialogs; Cancel reads "Mégsem".
TDialogButtons AddDialogButtons(QWidget *ADialog, QBoxLayout *ALayout, const QString &AOkCaption);
