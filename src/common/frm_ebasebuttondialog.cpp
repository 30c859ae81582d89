/*
 * Builds the common frame of dialogs closed with OK or Cancel: a content panel that takes the
 * spare height, and below it a row with a button group at each end. A derived dialog puts its
 * fields into pnl_DIALOG and can add buttons with AddLeftButton. OK and Cancel pass the zef result
 * codes to done, so exec returns those.
 */
#include "frm_ebasebuttondialog.h"

#include "flowpanel.h"
#include "zef/common/modalresults.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

Tfrm_EBASEBUTTONDIALOG::Tfrm_EBASEBUTTONDIALOG(QWidget *AOwner) : Tfrm_EBASEDIALOG(AOwner)
{
  auto *layout = new QVBoxLayout(this);
  pnl_DIALOG = new QWidget(this);
  pnl_DIALOG->setObjectName(QStringLiteral("pnl_DIALOG"));
  layout->addWidget(pnl_DIALOG, 1);

  pnl_ButtonsBase = new QWidget(this);
  pnl_ButtonsBase->setObjectName(QStringLiteral("pnl_ButtonsBase"));
  auto *bottom = new QHBoxLayout(pnl_ButtonsBase);
  bottom->setContentsMargins(0, 0, 0, 0);
  fp_ButtonsLeft = new TFlowPanel(pnl_ButtonsBase);
  fp_ButtonsLeft->setObjectName(QStringLiteral("fp_ButtonsLeft"));
  auto *left = new QHBoxLayout(fp_ButtonsLeft);
  left->setContentsMargins(0, 0, 0, 0);
  fp_ButtonsRight = new TFlowPanel(pnl_ButtonsBase);
  fp_ButtonsRight->setObjectName(QStringLiteral("fp_ButtonsRight"));
  auto *right = new QHBoxLayout(fp_ButtonsRight);
  right->setContentsMargins(0, 0, 0, 0);
  bottom->addWidget(fp_ButtonsLeft);
  bottom->addStretch(1);
  bottom->addWidget(fp_ButtonsRight);
  layout->addWidget(pnl_ButtonsBase);

  // Right to left: Cancel stands rightmost, OK before it.
  btn_OK = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Rendben"), fp_ButtonsRight);
  btn_OK->setObjectName(QStringLiteral("btn_OK"));
  btn_CANCEL = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Mégsem"),
                               fp_ButtonsRight);
  btn_CANCEL->setObjectName(QStringLiteral("btn_CANCEL"));
  // In a dialog, push buttons are auto-default from the start; this is turned off so that Enter in
  // a field does not press one of them.
  btn_OK->setAutoDefault(false);
  btn_CANCEL->setAutoDefault(false);
  right->addWidget(btn_OK);
  right->addWidget(btn_CANCEL);
  connect(btn_OK, &QPushButton::clicked, this, [this] { done(zef::mrOk); });
  connect(btn_CANCEL, &QPushButton::clicked, this, [this] { done(zef::mrCancel); });
}

// The button joins the left group after those added before. The panel owns it, and the caller
// connects its clicked signal.
QPushButton *Tfrm_EBASEBUTTONDIALOG::AddLeftButton(const QString &ACaption)
{
  auto *b = new QPushButton(ACaption, fp_ButtonsLeft);
  b->setAutoDefault(false);
  fp_ButtonsLeft->layout()->addWidget(b);
  return b;
}
