#pragma once

#include "frame_optionsbase.h"

class QPushButton;
class TDatabaseConfigItem;

// The connection-profile part of a database page: the list of profiles with "+" and "-",
// and the boxes of the profile shown. Stored passwords are never shown: an empty box
// keeps the stored one, a typed one (confirmed in the second box) replaces it.
class Tframe_OPTIONS_BASEDBCONNECTION : public Tframe_OPTIONSBASE
{
  Q_OBJECT
public:
  explicit Tframe_OPTIONS_BASEDBCONNECTION(QWidget *AParent = nullptr);
  void LoadParameters() override;
  void SaveParameters() override;

  // The boxes into the profile at AIndex; a password that does not match its
  // confirmation raises EORVENAException and stores nothing.
  void StoreInto(int AIndex);
  void ShowProfile(int AIndex);
  void AddProfile();
  void DeleteProfile();
  int ShownIndex() const { return FShown; }

  QComboBox *cb_DATABASESETTINGS, *cb_PROTOCOL;
  QPushButton *btn_ADD, *btn_DELETE;
  QLineEdit *ed_HOST, *ed_DATABASE, *ed_USER, *ed_ROLE, *ed_PASSWORD1, *ed_PASSWORD2, *ed_CHARSET;
  QSpinBox *se_PORT;

private:
  void FillList();
  void SelectionChanged(int AListIndex);

  int FShown = -1;       // the profile shown, none at first
  int FListIndex = -1;   // the list entry selected, to go back to after a refusal
};

// "Adatbázis kapcsolat": the profiles and the backup, refresh and maintenance switches.
class Tframe_OPTIONS_DBCONNECTION : public Tframe_OPTIONS_BASEDBCONNECTION
{
  Q_OBJECT
public:
  explicit Tframe_OPTIONS_DBCONNECTION(QWidget *AParent = nullptr);
  void LoadParameters() override;
  void SaveParameters() override;

  QCheckBox *chk_BACKUPONEXIT, *chk_REMOTEREFRESH;
  QSpinBox *spe_REMOTEREFRESHTIME;
  QComboBox *cb_DbAfterConnectReindex;
};
