/*
 * Builds the edit dialog's frame, a scrollable content area above a button strip, and fits it to
 * the screen when it is shown. The constructor leaves both scroll bars off; DoShow first limits
 * the height, which may turn on the vertical bar, then widens the dialog with that bar counted,
 * and centres it last. ValidateControl is separate from this path and builds the error text for
 * editors.
 */
#include "frm_basedbdialog.h"

#include "flowpanel.h"
#include "commonformhelpers.h"
#include "editorvalidation.h"

#include "zef/common/modalresults.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

using namespace zef;

Tfrm_BASEDBDIALOG::Tfrm_BASEDBDIALOG(QWidget *AOwner) : Tzefui_frm_BASEDBDIALOG(AOwner)
{
  ClearEditorValidationFlag();
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  QFont f = font();
  f.setFamily(QStringLiteral("Tahoma"));
  setFont(f);

  auto *layout = new QVBoxLayout(this);
  FScroll = new QScrollArea(this);
  FScroll->setFrameShape(QFrame::NoFrame);
  // The content follows the size of the scroll area, but not below its minimum height;
  // FitToWorkArea relies on that limit to make the content scroll.
  FScroll->setWidgetResizable(true);
  FScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pnl_CLIENT = new QWidget(FScroll);
  pnl_CLIENT->setObjectName(QStringLiteral("pnl_CLIENT"));
  FScroll->setWidget(pnl_CLIENT);
  layout->addWidget(FScroll, 1);

  pnl_ButtonBase = new QWidget(this);
  pnl_ButtonBase->setObjectName(QStringLiteral("pnl_ButtonBase"));
  auto *bottom = new QHBoxLayout(pnl_ButtonBase);
  bottom->setContentsMargins(0, 0, 0, 0);
  fp_DBCLIENT = new TFlowPanel(pnl_ButtonBase);
  fp_DBCLIENT->setObjectName(QStringLiteral("fp_DBCLIENT"));
  (new QHBoxLayout(fp_DBCLIENT))->setContentsMargins(0, 0, 0, 0);
  fp_ButtonRight = new TFlowPanel(pnl_ButtonBase);
  fp_ButtonRight->setObjectName(QStringLiteral("fp_ButtonRight"));
  auto *right = new QHBoxLayout(fp_ButtonRight);
  right->setContentsMargins(0, 0, 0, 0);
  bottom->addWidget(fp_DBCLIENT);
  bottom->addStretch(1);
  bottom->addWidget(fp_ButtonRight);
  layout->addWidget(pnl_ButtonBase);

  btn_OK = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Rögzít"), fp_ButtonRight);
  btn_OK->setObjectName(QStringLiteral("btn_OK"));
  btn_CANCEL = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Mégsem"),
                               fp_ButtonRight);
  btn_CANCEL->setObjectName(QStringLiteral("btn_CANCEL"));
  // In a dialog, Qt makes push buttons auto-default, so Enter in an editor could press one; here
  // Enter is meant to move to the next control.
  btn_OK->setAutoDefault(false);
  btn_CANCEL->setAutoDefault(false);
  right->addWidget(btn_OK);
  right->addWidget(btn_CANCEL);
  connect(btn_OK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btn_CANCEL, &QPushButton::clicked, this, [this] { done(mrCancel); });

  TzefuiDBDialogProperties *p = DBProperties();
  p->FocusExecuteButton = btn_OK;
  p->Options = {zef::TzefuiOption::doESCToClose, zef::TzefuiOption::doEnterToNextControl};
  p->ParamOptions = {};
  p->DBOptionsActive = false;
  p->SetDBOptions({TzefuiDBOption::dudAutoTransaction, TzefuiDBOption::dudQuestionOnPost,
                   TzefuiDBOption::dudQuestionOnCancel});
  FFadeIn = new TFadeInOnActivate(this);
}

// With the display value 12, the message "%s%% > %s" becomes "12% > %s": the first %s is replaced,
// %% gives one percent sign, and the second %s stays as written.
bool Tfrm_BASEDBDIALOG::ValidateControl(const QString &ADisplayValue, const QString &AErrorMsg, QString &AErrorText)
{
  // The flag is set even when the method then returns false; in that case AErrorText is left
  // untouched.
  SetEditorValidationFlag();
  if (btn_CANCEL->hasFocus())
    return false;
  // The message's one argument is the display value ("%s"); "%%" stands for a percent sign.
  QString text;
  bool used = false;
  for (qsizetype i = 0; i < AErrorMsg.size(); ++i) {
    // A percent sign at the very end has no partner and is copied as it is, as is one before any
    // other character.
    if (AErrorMsg[i] == u'%' && i + 1 < AErrorMsg.size()) {
      if (AErrorMsg[i + 1] == u'%') {
        text += u'%';
        // Skips the second character of the pair, so that "%%s" yields a literal "%s" and not the
        // value.
        ++i;
        continue;
      }
      if (AErrorMsg[i + 1] == u's' && !used) {
        text += ADisplayValue;
        used = true;
        ++i;
        continue;
      }
    }
    text += AErrorMsg[i];
  }
  AErrorText = text;
  return true;
}

// A dialog 900 pixels high with a 40-pixel button strip, fitted to 700, keeps 860 pixels of
// content to scroll through. One that already fits is left unchanged, so a repeated call with the
// same height does nothing more.
void Tfrm_BASEDBDIALOG::FitToWorkArea(int AWorkAreaHeight)
{
  const int d = height();
  if (AWorkAreaHeight >= d)
    return;
  // The content keeps its designed height inside the scroll area.
  pnl_CLIENT->setMinimumHeight(qMax(0, d - pnl_ButtonBase->sizeHint().height()));
  FScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The minimum has to drop before the resize, which would otherwise stop at the old minimum
  // height.
  if (AWorkAreaHeight < minimumHeight())
    setMinimumHeight(AWorkAreaHeight);
  FVertScrollRange = d;
  resize(width(), AWorkAreaHeight);
}

void Tfrm_BASEDBDIALOG::FitContentWidth(int AWorkAreaWidth)
{
  // The scroll area never scrolls sideways: the dialog is at least as wide as its content and
  // its buttons need, as far as the work area allows.
  const QMargins m = layout() ? layout()->contentsMargins() : QMargins();
  int content = pnl_CLIENT->minimumSizeHint().width();
  // Depends on FitToWorkArea having run before, because that is what changes the policy. The bar's
  // width is reserved even if it ends up hidden.
  if (FScroll->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
    content += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FScroll);
  // Content and button strip lie one above the other, so the wider of the two counts, not their
  // sum.
  const int need = m.left() + m.right() + qMax(content, pnl_ButtonBase->minimumSizeHint().width());
  if (width() < need)
    resize(qMin(need, AWorkAreaWidth), height());
}

void Tfrm_BASEDBDIALOG::DoShow()
{
  Tzefui_frm_BASEDBDIALOG::DoShow();
  // A dialog embedded in another widget is neither resized nor centred, as its parent governs its
  // geometry.
  if (!isWindow())
    return;
  if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
    FitToWorkArea(s->availableGeometry().height());
    FitContentWidth(s->availableGeometry().width());
  }
  // Centring follows the fitting because both steps can change the size.
  CenterOnMainForm(this);
}
