#pragma once
// "Címlet adatainak megadása": the edit dialog of the register's current row.
#include "common/frm_basedbpaneldialog.h"

namespace zef {
class TzefDBCurrencyEdit;
class TzefDBLookupCombobox;
} // namespace zef
class TRegisterDBComboBox;

class Tfrm_CIMLETMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_CIMLETMOD(QWidget *AOwner = nullptr);
  zef::TzefDBLookupCombobox *lcb_PENZNEM_ID = nullptr;
  zef::TzefDBCurrencyEdit *ce_ERTEK = nullptr;
  TRegisterDBComboBox *cb_TIPUS = nullptr; // "Bankjegy" 0, "Érme" 1
};
