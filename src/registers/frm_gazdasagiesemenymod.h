#pragma once
// "Gazdasági esemény adatainak megadása": the event's header (name, journal type,
// account nature, VAT type, percent mode, description).
#include "registerwindowsetup.h"

#include "common/frm_basedbpaneldialog.h"

#include <vector>

class QCheckBox;
class QComboBox;

namespace zef {
class TzefDBEdit;
class TzefDataSet;
} // namespace zef

class Tfrm_GAZDASAGIESEMENYMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_GAZDASAGIESEMENYMOD(QWidget *AOwner = nullptr);
  std::vector<zef::TzefDBEdit *> Editors;
  QComboBox *cb_NAPLOTIPUS, *cb_FSZJELLEG, *cb_AFATIPUS;
  QCheckBox *chk_PERCENTMODE;

protected:
  void DoShow() override;

private:
  zef::TzefDataSet *DataSet() const;
  TRegisterChoiceBinder FChoices;
};
