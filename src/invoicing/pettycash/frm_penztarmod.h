#pragma once
// "Pénztár adatainak megadása": the edit dialog of the cash-desk register's current row.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

class Tfrm_PENZTARMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_PENZTARMOD(QWidget *AOwner = nullptr);
  std::vector<QWidget *> Editors; // in the order of the form
};
