#pragma once
// "Gyűjtőkód adatainak megadása": the edit dialog of the register's current row.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

class Tdm_GYUJTOKOD;

class Tfrm_GYUJTOKODMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_GYUJTOKODMOD(QWidget *AOwner = nullptr);
  std::vector<QWidget *> Editors; // in the order of the form
  void DoShow() override;
};
