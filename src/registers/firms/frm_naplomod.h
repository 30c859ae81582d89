#pragma once
// "Napló adatainak megadása": the edit dialog of the register's current row.
#include "common/frm_basedbpaneldialog.h"
#include "registers/registerdbcontrols.h"

#include <memory>

#include <vector>

class QAction;
class Tdm_NAPLO;

class Tfrm_NAPLOMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_NAPLOMOD(QWidget *AOwner = nullptr);
  std::vector<QWidget *> Editors; // in the order of the form
  void DoShow() override;
  // Which editors the journal's rules leave open (after every change of the row).
  void RefreshStates();
  // The account field's picker button: the account picker on the journal's account.
  QAction *a_FOKONYVISZAM_PICK = nullptr;
  bool PickAccount();

private:
  static QString TypeSQL(const Tdm_NAPLO *ADM);
  std::unique_ptr<TRegisterFieldLink> FStates;
  bool FArfolyamFree = true, FKpFree = true;
};
