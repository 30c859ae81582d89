#pragma once
// "Partner adatainak megadása": the partner's own fields and its central address.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

namespace zef {
class TzefDBEdit;
}

class Tfrm_PARTNERMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_PARTNERMOD(QWidget *AOwner = nullptr);
  std::vector<zef::TzefDBEdit *> Editors; // partner fields, then the central address
};
