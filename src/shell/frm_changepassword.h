#pragma once

#include "zef/common/passwordcoder.h"

#include "common/frm_ebasebuttondialog.h"

class QLabel;
class QLineEdit;
class QAction;
class QWidget;
class QGroupBox;

enum class TChangeMode { cmSimple, cmEnchanced };

// "Jelszó csere": the forced change at login and the own-password change of the users
// register. In cmEnchanced the current password is typed and checked against the stored
// form; the new password comes back in the stored (salted) form, never in the clear.
class Tfrm_CHANGEPASSWORD : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_CHANGEPASSWORD(QWidget *AParent = nullptr);

  // Shows the dialog modally; on OK true and ANewPassword = the trimmed new password in
  // the stored form (TLoginChecker::EncodeNewPassword).
  static bool Execute(TChangeMode AChangeMode, const QString &AOldPassword, const QString &AInfo,
                      QString &ANewPassword,
                      zef::TPasswordEncodeType AOldPasswordEncoding = zef::TPasswordEncodeType::etPbkdf2);

  TChangeMode ChangeMode() const { return FChangeMode; }
  void SetChangeMode(TChangeMode AValue);
  const QString &OldPassword() const { return FOldPassword; }
  void SetOldPassword(const QString &AValue) { FOldPassword = AValue; }
  zef::TPasswordEncodeType OldPasswordEncoding() const { return FOldPasswordEncoding; }
  void SetOldPasswordEncoding(zef::TPasswordEncodeType AValue) { FOldPasswordEncoding = AValue; }
  const QString &NewPassword() const { return FNewPassword; }
  const QString &InfoText() const { return FInfoText; }
  void SetInfoText(const QString &AValue);

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

  // The OK button's check; true when the dialog may close (NewPassword is then set).
  bool CheckAndAccept();
  // OK closes only when CheckAndAccept allows it.
  bool CloseQuery() override;

  QLineEdit *ed_OLDPASSWORD = nullptr;
  QLineEdit *ed_NEWPASSWORD = nullptr;
  QLineEdit *ed_NEWPASSWORDRETYPE = nullptr;
  // The show-password buttons of the three boxes.
  QAction *act_OLDPASSWORDVIEW = nullptr;
  QAction *act_NEWPASSWORDVIEW = nullptr;
  QAction *act_NEWPASSWORDRETYPEVIEW = nullptr;
  QWidget *pnl_INFO = nullptr;
  QLabel *lbl_INFO = nullptr;
  QGroupBox *grp_OLDPASSWORD = nullptr;
  QGroupBox *grp_NEWPASSWORD = nullptr;

private:
  void updateLayout();
  void refuse(const QString &AText);

  TChangeMode FChangeMode = TChangeMode::cmEnchanced;
  QString FOldPassword;
  zef::TPasswordEncodeType FOldPasswordEncoding = zef::TPasswordEncodeType::etPbkdf2;
  QString FNewPassword;
  QString FInfoText;
  int FUpdateCount = 0;
  bool FLayoutPending = false;
  int FOldGroupHeight = 0;
  int FNewGroupHeight = 0;
};
