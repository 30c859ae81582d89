#pragma once
// "Számlatükör adatainak megadása": the edit dialog of the chart-of-accounts row.
#include "registerwindowsetup.h"

#include "common/frm_basedbpaneldialog.h"

#include <vector>

class QCheckBox;
class QComboBox;

namespace zef {
class TzefDBEdit;
class TzefDataSet;
} // namespace zef

class Tfrm_SZAMLATUKORMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_SZAMLATUKORMOD(QWidget *AOwner = nullptr);
  std::vector<zef::TzefDBEdit *> Editors; // number, then the four names
  QComboBox *cb_JELLEG, *cb_TIPUS, *cb_AFATIPUS;
  QCheckBox *chk_TERMEKFKVSZ, *chk_ELOLEG_ADOTT, *chk_ELOLEG_KAPOTT;
  // The combo boxes and check boxes from the row's fields.
  void RefreshFromFields();

protected:
  void DoShow() override;

private:
  zef::TzefDataSet *DataSet() const;
  TRegisterChoiceBinder FChoices;
};
