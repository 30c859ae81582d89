#pragma once
// "Üzleti év adatainak megadása": the edit dialog of the register's current row.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

class Tdm_UZLETIEV;

class Tfrm_UZLETIEVMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_UZLETIEVMOD(QWidget *AOwner = nullptr);
  std::vector<QWidget *> Editors; // in the order of the form
  void DoShow() override;
};
