#pragma once

// The program's edit dialog: dialog border, Tahoma, centred on the main window, the
// "Rögzít" / "Mégsem" strip, invisible until activated, and shrunk to the screen with a
// scroll bar when it is taller than the work area.

#include "zef/ui/zefui_frm_basedbdialog.h"

#include <QPushButton>

class QScrollArea;
class TFadeInOnActivate;

class Tfrm_BASEDBDIALOG : public zef::Tzefui_frm_BASEDBDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_BASEDBDIALOG(QWidget *AOwner = nullptr);

  // For editor validation handlers: marks the error as a validation error; false (and
  // nothing reported) while Cancel has the focus, else AErrorText becomes AErrorMsg with
  // the display value as its one argument (%s) and the result is true.
  bool ValidateControl(const QString &ADisplayValue, const QString &AErrorMsg, QString &AErrorText);

  // Fits the dialog to a work area of AWorkAreaHeight pixels: a taller dialog gets that
  // height, a vertical scroll range of its designed height and, when needed, a lower
  // minimum height.
  void FitToWorkArea(int AWorkAreaHeight);
  // Widens the dialog to what its content and buttons need, at most AWorkAreaWidth pixels.
  void FitContentWidth(int AWorkAreaWidth);
  int VertScrollRange() const { return FVertScrollRange; }
  bool ScrollingOn() const { return FVertScrollRange > 0; }

  // The dialog's content goes here (scrolled when the dialog is fitted to the screen).
  QWidget *pnl_CLIENT;
  QWidget *pnl_ButtonBase;
  QWidget *fp_ButtonRight;
  QWidget *fp_DBCLIENT;
  QPushButton *btn_OK;
  QPushButton *btn_CANCEL;
  TFadeInOnActivate *FadeIn() const { return FFadeIn; }

protected:
  void DoShow() override;

private:
  QScrollArea *FScroll;
  TFadeInOnActivate *FFadeIn;
  int FVertScrollRange = 0;
};
