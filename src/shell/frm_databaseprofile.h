#pragma once

// "Kapcsolódási paraméterek": edits one database connection profile (host, port, database
// file, user, password, role) and saves the profiles. It lets the user mend the profile a
// failed login used; the options dialog's database page does the same for every profile.

#include "common/frm_ebasebuttondialog.h"

class QLineEdit;
class QSpinBox;
class TDatabaseConfigItem;
class TDatabaseConfiguration;

class Tfrm_DATABASEPROFILE : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_DATABASEPROFILE(TDatabaseConfigItem &AItem, QWidget *AOwner = nullptr);

  // The profile the main data module tried last (else the last used one, else the first)
  // of its profile list; true when it was changed and the profiles were saved.
  static bool EditActiveProfile();
  // The same for a given list and profile index.
  static bool EditProfile(TDatabaseConfiguration &AProfiles, int AIndex);

  // Copies the edits into the profile; a password is replaced only when one was typed.
  void StoreInto(TDatabaseConfigItem &AItem) const;

  QLineEdit *ed_NAME = nullptr;
  QLineEdit *ed_HOST = nullptr;
  QSpinBox *ed_PORT = nullptr;
  QLineEdit *ed_DATABASE = nullptr;
  QLineEdit *ed_USERNAME = nullptr;
  QLineEdit *ed_PASSWORD = nullptr;
  QLineEdit *ed_ROLE = nullptr;
};
