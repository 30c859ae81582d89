#pragma once
// "Bankszámla adatainak megadása": one of the current firm's bank accounts.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

namespace zef {
class TzefDBEdit;
}

class Tfrm_BANKSZAMLASZAMMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_BANKSZAMLASZAMMOD(QWidget *AOwner = nullptr);
  std::vector<zef::TzefDBEdit *> Editors;
};
