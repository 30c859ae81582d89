#pragma once

// The plain dialog with the button strip: "Rendben" (OK) and "Mégsem" (Cancel) on the
// right, room for extra buttons on the left, and the dialog's content in pnl_DIALOG.

#include "frm_ebasedialog.h"

#include <QPushButton>

class QHBoxLayout;

class Tfrm_EBASEBUTTONDIALOG : public Tfrm_EBASEDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_EBASEBUTTONDIALOG(QWidget *AOwner = nullptr);

  QWidget *pnl_DIALOG;
  QWidget *pnl_ButtonsBase;
  QWidget *fp_ButtonsRight;
  QWidget *fp_ButtonsLeft;
  QPushButton *btn_OK;
  QPushButton *btn_CANCEL;
  // Adds a button to the left strip (owned by the dialog).
  QPushButton *AddLeftButton(const QString &ACaption);
};
