#pragma once
// "Pénznem adatainak megadása": the edit dialog of the register's current row.
#include "common/frm_basedbpaneldialog.h"

namespace zef {
class TzefDBEdit;
}
class TRegisterDBComboBox;
class TRegisterDBSpinEdit;

class Tfrm_PENZNEMMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  static constexpr const char *SQuestion =
      "Biztos, hogy minden egyedi pénznemmel nem rendelkező cégnél elvégzi a módosítást?";

  explicit Tfrm_PENZNEMMOD(QWidget *AOwner = nullptr);
  zef::TzefDBEdit *ed_DEVIZANEM = nullptr;
  zef::TzefDBEdit *ed_PENZEGYSEG_NEVE = nullptr;
  zef::TzefDBEdit *ed_PENZEGYSEG_ROVID = nullptr;
  zef::TzefDBEdit *ed_VALTOEGYSEG_NEVE = nullptr;
  TRegisterDBComboBox *cb_VALTOEGYSEG = nullptr; // "Nincs", "10" … "10000": the index is the decimals
  TRegisterDBSpinEdit *se_TETELTIZEDES = nullptr;
  TRegisterDBSpinEdit *se_TORZSTIZEDES = nullptr;
  zef::TzefDBEdit *ed_FOKONYVTIZEDES = nullptr; // read-only

protected:
  void DoShow() override;
};
