/*
 * Runs a modal dialog that takes a new password typed twice and, in cmEnchanced, the current one
 * as well. Execute sets the mode, the info text and the stored old password between BeginUpdate
 * and EndUpdate, so the height is worked out once, and then shows the dialog. Closing with OK
 * passes through CloseQuery to CheckAndAccept, which either keeps the trimmed text in FNewPassword
 * or calls refuse and holds the dialog open. Execute encodes that text only after the dialog has
 * closed with OK.
 */
#include "frm_changepassword.h"

#include "dm_datacommon.h"
#include "loginchecker.h"

#include "zef/common/dialogs.h"
#include "zef/common/modalresults.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *passwordEdit(QWidget *AParent, const char *AName)
{
  auto *ed = new QLineEdit(AParent);
  ed->setObjectName(QString::fromLatin1(AName));
  ed->setEchoMode(QLineEdit::Password);
  ed->setMaxLength(512);
  return ed;
}

} // namespace

Tfrm_CHANGEPASSWORD::Tfrm_CHANGEPASSWORD(QWidget *AParent) : Tfrm_EBASEBUTTONDIALOG(AParent)
{
  setObjectName(QStringLiteral("frm_CHANGEPASSWORD"));
  setWindowTitle(QStringLiteral("Jelszó csere"));

  auto *layout = new QVBoxLayout(pnl_DIALOG);
  layout->setContentsMargins(0, 0, 0, 0);
  pnl_INFO = new QWidget(pnl_DIALOG);
  auto *infoLayout = new QVBoxLayout(pnl_INFO);
  infoLayout->setContentsMargins(0, 0, 0, 0);
  lbl_INFO = new QLabel(pnl_INFO);
  lbl_INFO->setWordWrap(true);
  QFont bold = lbl_INFO->font();
  bold.setBold(true);
  lbl_INFO->setFont(bold);
  infoLayout->addWidget(lbl_INFO);
  layout->addWidget(pnl_INFO);

  grp_OLDPASSWORD = new QGroupBox(pnl_DIALOG);
  auto *oldForm = new QFormLayout(grp_OLDPASSWORD);
  ed_OLDPASSWORD = passwordEdit(grp_OLDPASSWORD, "ed_OLDPASSWORD");
  oldForm->addRow(QStringLiteral("Jelenlegi jelszó:"), ed_OLDPASSWORD);
  layout->addWidget(grp_OLDPASSWORD);

  grp_NEWPASSWORD = new QGroupBox(pnl_DIALOG);
  auto *newForm = new QFormLayout(grp_NEWPASSWORD);
  ed_NEWPASSWORD = passwordEdit(grp_NEWPASSWORD, "ed_NEWPASSWORD");
  ed_NEWPASSWORDRETYPE = passwordEdit(grp_NEWPASSWORD, "ed_NEWPASSWORDRETYPE");
  newForm->addRow(QStringLiteral("Új jelszó:"), ed_NEWPASSWORD);
  newForm->addRow(QStringLiteral("Új jelszó az ellenőrzéshez:"), ed_NEWPASSWORDRETYPE);
  layout->addWidget(grp_NEWPASSWORD);

  setTabOrder(ed_OLDPASSWORD, ed_NEWPASSWORD);
  setTabOrder(ed_NEWPASSWORD, ed_NEWPASSWORDRETYPE);
  setTabOrder(ed_NEWPASSWORDRETYPE, btn_OK);
  setTabOrder(btn_OK, btn_CANCEL);
  ZEFProperties()->FocusExecuteButton = btn_OK;
  act_OLDPASSWORDVIEW = Tdm_DataCommon::AddPasswordViewButton(ed_OLDPASSWORD);
  act_NEWPASSWORDVIEW = Tdm_DataCommon::AddPasswordViewButton(ed_NEWPASSWORD);
  act_NEWPASSWORDRETYPEVIEW = Tdm_DataCommon::AddPasswordViewButton(ed_NEWPASSWORDRETYPE);

  // The design heights, which the layout sets the groups back to.
  FOldGroupHeight = grp_OLDPASSWORD->sizeHint().height();
  FNewGroupHeight = grp_NEWPASSWORD->sizeHint().height();
  // No BeginUpdate is active here, so this lays out at once with the defaults: old password group
  // shown, info panel hidden. It needs both group heights, so it has to follow them.
  updateLayout();
}

void Tfrm_CHANGEPASSWORD::SetChangeMode(TChangeMode AValue)
{
  FChangeMode = AValue;
  updateLayout();
}

void Tfrm_CHANGEPASSWORD::SetInfoText(const QString &AValue)
{
  FInfoText = AValue;
  lbl_INFO->setText(AValue);
  updateLayout();
}

// Calls may nest: after two BeginUpdate calls the first EndUpdate only lowers the counter, and the
// second runs the postponed layout. Without a pending change nothing is laid out, and an extra
// EndUpdate leaves the counter at 0.
void Tfrm_CHANGEPASSWORD::EndUpdate()
{
  if (FUpdateCount > 0)
    --FUpdateCount;
  if (FUpdateCount == 0 && FLayoutPending)
    updateLayout();
}

// Shows the parts the mode and info text call for and fixes the dialog height to their sum. With a
// label height of 40, an old group of 60 and a new group of 90 it gives 50 + 60 + 90 + 55 = 255;
// in cmSimple without info, 90 + 55 = 145.
void Tfrm_CHANGEPASSWORD::updateLayout()
{
  if (FUpdateCount > 0) {
    FLayoutPending = true;
    return;
  }
  FLayoutPending = false;
  const bool info = !FInfoText.isEmpty();
  const bool old = FChangeMode == TChangeMode::cmEnchanced;
  pnl_INFO->setVisible(info);
  grp_OLDPASSWORD->setVisible(old);
  int height = 0;
  if (info) {
    // The text wraps, so its height depends on the width. The minimum of 300 keeps a label that is
    // still narrow from being measured with far too many lines; sizeHint steps in when no positive
    // height comes back.
    const int h = lbl_INFO->heightForWidth(qMax(lbl_INFO->width(), 300));
    pnl_INFO->setFixedHeight((h > 0 ? h : lbl_INFO->sizeHint().height()) + 10);
    height += pnl_INFO->height();
  }
  grp_OLDPASSWORD->setFixedHeight(FOldGroupHeight);
  grp_NEWPASSWORD->setFixedHeight(FNewGroupHeight);
  if (old)
    height += FOldGroupHeight;
  height += FNewGroupHeight + 55;
  setFixedHeight(height);
}

// Empties all three boxes, so even a correct current password must be typed again. The focus goes
// to the first box visible in the mode, since the old password group is hidden in cmSimple.
void Tfrm_CHANGEPASSWORD::refuse(const QString &AText)
{
  zef::ShowMessageOK(AText, zef::TzefDialogKind::dkCustom);
  ed_OLDPASSWORD->clear();
  ed_NEWPASSWORD->clear();
  ed_NEWPASSWORDRETYPE->clear();
  if (FChangeMode == TChangeMode::cmEnchanced)
    ed_OLDPASSWORD->setFocus();
  else
    ed_NEWPASSWORD->setFocus();
}

// The checks run in order and stop at the first failure, so one attempt shows one message. Both
// new entries are trimmed before comparing: " abc " and "abc" match, and "abc" is kept.
// FNewPassword is written only after every check has passed.
bool Tfrm_CHANGEPASSWORD::CheckAndAccept()
{
  if (FChangeMode == TChangeMode::cmEnchanced &&
      !zef::TPasswordCoder::VerifyPassword(ed_OLDPASSWORD->text().trimmed(), FOldPassword, FOldPasswordEncoding)) {
    refuse(QStringLiteral("Hibásan adta meg a régi jelszót!"));
    return false;
  }
  const QString pwd = ed_NEWPASSWORD->text().trimmed();
  if (pwd.isEmpty()) {
    refuse(QStringLiteral("Az új jelszó nem lehet üres vagy szóközökkel feltöltött!"));
    return false;
  }
  if (pwd != ed_NEWPASSWORDRETYPE->text().trimmed()) {
    refuse(QStringLiteral("Az új jelszó nem egyezik meg az ellenőrzéshez megadott jelszóval!"));
    return false;
  }
  FNewPassword = pwd;
  return true;
}

bool Tfrm_CHANGEPASSWORD::CloseQuery()
{
  if (!Tfrm_EBASEBUTTONDIALOG::CloseQuery())
    return false;
  // Only an OK result is checked; leaving the dialog any other way needs no valid input.
  return result() != zef::mrOk || CheckAndAccept();
}

bool Tfrm_CHANGEPASSWORD::Execute(TChangeMode AChangeMode, const QString &AOldPassword, const QString &AInfo,
                                  QString &ANewPassword, zef::TPasswordEncodeType AOldPasswordEncoding)
{
  auto dlg = zef::ZefuiCreateForm<Tfrm_CHANGEPASSWORD>();
  dlg->BeginUpdate();
  dlg->SetOldPassword(AOldPassword);
  dlg->SetOldPasswordEncoding(AOldPasswordEncoding);
  dlg->SetChangeMode(AChangeMode);
  dlg->SetInfoText(AInfo);
  dlg->EndUpdate();
  // The focus must start in a visible box, and cmSimple hides the old password.
  QLineEdit *first = AChangeMode == TChangeMode::cmSimple ? dlg->ed_NEWPASSWORD : dlg->ed_OLDPASSWORD;
  dlg->ZEFPropertiesAs<zef::TzefuiDialogProperties>()->ActiveControl = first;
  first->setFocus();
  if (dlg->exec() != zef::mrOk)
    return false;
  ANewPassword = TLoginChecker::EncodeNewPassword(dlg->NewPassword());
  return true;
}
