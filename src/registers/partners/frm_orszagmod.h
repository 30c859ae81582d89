#pragma once
// "Ország adatainak megadása": the edit dialog of the register's current row.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

class QToolButton;

namespace zef {
class TzefDBEdit;
}

class Tfrm_ORSZAGMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_ORSZAGMOD(QWidget *AOwner = nullptr);
  std::vector<zef::TzefDBEdit *> Editors; // in the order of the form
  QToolButton *btn_NYELV = nullptr; // the name in the other languages (F2)
};
