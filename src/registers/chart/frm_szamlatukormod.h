#pragma once
// "Számlatükör adatainak megadása": the edit dialog of the chart-of-accounts row.
#include "registers/registerwindowsetup.h"

#include "common/frm_basedbpaneldialog.h"

#include <vector>

namespace zef {
class TzefDBEdit;
} // namespace zef

class Tfrm_SZAMLATUKORMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_SZAMLATUKORMOD(QWidget *AOwner = nullptr);
  std::vector<zef::TzefDBEdit *> Editors; // number, then the four names
  TRegisterDBComboBox *cb_JELLEG, *cb_TIPUS, *cb_AFATIPUS;
  TRegisterDBCheckBox *chk_TERMEKFKVSZ, *chk_ELOLEG_ADOTT, *chk_ELOLEG_KAPOTT;
};
