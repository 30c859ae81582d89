#pragma once
// "Gazdasági esemény adatainak megadása": the event's header (name, journal type,
// account nature, VAT type, percent mode, description).
#include "registerwindowsetup.h"

#include "common/frm_basedbpaneldialog.h"

#include <vector>

namespace zef {
class TzefDBEdit;
} // namespace zef

class Tfrm_GAZDASAGIESEMENYMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_GAZDASAGIESEMENYMOD(QWidget *AOwner = nullptr);
  std::vector<zef::TzefDBEdit *> Editors;
  TRegisterDBComboBox *cb_NAPLOTIPUS, *cb_FSZJELLEG, *cb_AFATIPUS;
  TRegisterDBCheckBox *chk_PERCENTMODE;
};
