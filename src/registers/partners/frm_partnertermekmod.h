#pragma once
// "Partner és termék összerendelés megadása": the partner and the product of a link, both
// picked from their registers, and the partner's article number, EDI code and name of it.
#include "common/frm_basedbpaneldialog.h"
#include "common/common_selector.h"

#include <functional>

class QToolButton;

namespace zef {
class TzefDBEdit;
}

class Tfrm_PARTNERTERMEKMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_PARTNERTERMEKMOD(QWidget *AOwner = nullptr);
  zef::TzefDBEdit *ed_NEV = nullptr, *ed_TMEGNEVEZES = nullptr;
  zef::TzefDBEdit *ed_CIKKSZAM = nullptr, *ed_EDIKOD = nullptr, *ed_MEGNEVEZES = nullptr;
  QToolButton *btn_PARTNER = nullptr, *btn_TERMEK = nullptr;

private:
  void PickPartner();
  void PickTermek();
  // Picks a key of AForm (the row's AKeyField preselected) and has AWrite put it in the row.
  void Pick(TKnowSelectorForm AForm, const char *AKeyField, const std::function<void(int)> &AWrite);
};
