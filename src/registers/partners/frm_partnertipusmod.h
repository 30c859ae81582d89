#pragma once
// "Partnertípus adatainak megadása": the edit dialog of the register's current row.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

namespace zef {
class TzefDBEdit;
}

class Tfrm_PARTNERTIPUSMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_PARTNERTIPUSMOD(QWidget *AOwner = nullptr);
  std::vector<zef::TzefDBEdit *> Editors; // in the order of the form
};
