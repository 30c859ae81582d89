#pragma once
// "Árfolyam adatainak megadása": the edit dialog of the register's current row.
#include "common/frm_basedbpaneldialog.h"

namespace zef {
class TzefDBCurrencyEdit;
class TzefDBLookupCombobox;
} // namespace zef
class TRegisterDBDateEdit;

class Tfrm_ARFOLYAMMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_ARFOLYAMMOD(QWidget *AOwner = nullptr);
  zef::TzefDBLookupCombobox *lcb_PENZNEM_ID = nullptr; // the home currency is not offered
  TRegisterDBDateEdit *de_DATUM = nullptr;
  zef::TzefDBLookupCombobox *lcb_DEVKER_ID = nullptr;
  zef::TzefDBCurrencyEdit *ce_ARFOLYAM = nullptr;
};
