#pragma once

#include "common/frm_basedbdialog.h"

class QLineEdit;
class Tdm_USERS;

namespace zef {
class TzefDBEdit;
}

// "Felhasználó adatainak megadása": the name and login name of a user, and the password
// of a new one (typed twice, stored only in the salted form). It edits the current row of
// the users list's own data module.
class Tfrm_USERMOD : public Tfrm_BASEDBDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_USERMOD(QWidget *AOwner = nullptr);

  // The list window's data module the dialog was opened on (null outside a list).
  Tdm_USERS *DataModule() const;

  zef::TzefDBEdit *ed_NEV;
  zef::TzefDBEdit *ed_LOGINNAME;
  QLineEdit *ed_PWD1;
  QLineEdit *ed_PWD2;

protected:
  void DoShow() override;

private:
  void BeforePost(zef::TzefDataSet *ADataSet);
};
