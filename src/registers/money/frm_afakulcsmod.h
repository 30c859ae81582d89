#pragma once
// "ÁFA kulcs adatainak megadása": the edit dialog of the register's current row.
#include "common/frm_basedbpaneldialog.h"

class QFormLayout;
namespace zef {
class TzefDBCurrencyEdit;
class TzefDBEdit;
class TzefDBLookupCombobox;
} // namespace zef
class TRegisterDBDateEdit;

class Tfrm_AFAKULCSMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_AFAKULCSMOD(QWidget *AOwner = nullptr);
  ~Tfrm_AFAKULCSMOD() override;
  TRegisterDBDateEdit *de_KEZDETE = nullptr;
  TRegisterDBDateEdit *de_VEGE = nullptr;
  zef::TzefDBEdit *ed_MEGNEVEZES = nullptr;
  zef::TzefDBLookupCombobox *lcb_ORSZAG_ID = nullptr; // the home country is not offered
  zef::TzefDBEdit *ed_SZAMLARA = nullptr;
  zef::TzefDBCurrencyEdit *ce_KULCS = nullptr;
  zef::TzefDBLookupCombobox *lcb_AFAKULCS_MENTESSEG_ID = nullptr;

  // The exemption is shown, enabled and required only for a 0 % rate of the home
  // country; otherwise it is cleared (while the user edits) and not required.
  void RefreshMentesseg();

protected:
  void DoShow() override;

private:
  void ReleaseMentesseg();
  QFormLayout *FForm = nullptr;
  bool FShown = false; // the row is loaded: later changes are the user's
};
