#pragma once
// "Ügylet adatainak megadása": the edit dialog of the register's current row.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

class Tdm_UGYLET;

class Tfrm_UGYLETMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_UGYLETMOD(QWidget *AOwner = nullptr);
  std::vector<QWidget *> Editors; // in the order of the form
};
