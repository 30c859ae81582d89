#pragma once

#include "common/frm_basedbclientsimple.h"

class QAction;
class QToolButton;
class Tdm_USERS;

// "Felhasználók definiálása": the users register's list. New users, edits and the soft
// delete go through the segment "USERS" with right code -6; a user may always edit the
// own row and change the own password ("Jelszó változtatás", right code -7), and the
// administrator cannot be deleted.
class Tfrm_USERS : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_USERS(QWidget *AOwner = nullptr);

  // The window's own data module (made at load).
  Tdm_USERS *DataModule() const;
  zef::TzefuiDataSegment *seg_USERS = nullptr;
  QAction *a_CHANGEPASSWORD = nullptr;
  QToolButton *btn_CHANGEPASSWORD = nullptr;

  // Runs the own-password change on the focused row (the action's handler).
  void ChangePassword();
  // The user-specific rules on top of the framework's action states.
  void ValidateUserActions();
  void Loaded() override;

  // Registers the list window, its dialog and its data module in the module registry
  // (once; the main window binds "a_SYS_USERS" to the list).
  static void RegisterModules();

private:
  int FocusedUserID() const;
  bool FValidating = false;
};
