#pragma once
// "Paritás adatainak megadása": the edit dialog of the register's current row.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

class Tfrm_PARITASMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_PARITASMOD(QWidget *AOwner = nullptr);
  std::vector<QWidget *> Editors; // in the order of the form
};
