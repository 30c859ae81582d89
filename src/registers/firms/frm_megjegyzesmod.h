#pragma once
// "Megjegyzés adatainak megadása": the edit dialog of the register's current row.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

class Tdm_MEGJEGYZES;

class Tfrm_MEGJEGYZESMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_MEGJEGYZESMOD(QWidget *AOwner = nullptr);
  std::vector<QWidget *> Editors; // in the order of the form
};
