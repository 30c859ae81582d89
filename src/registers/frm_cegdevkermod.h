#pragma once
// "Kerekítésének megadása": the firm's own decimals of a currency (one of the two is needed), on the firm dialog's Tdm_CEG and its transaction.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

namespace zef {
class TzefDBEdit;
}

class Tfrm_CEGDEVKERMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_CEGDEVKERMOD(QWidget *AOwner = nullptr);
  std::vector<zef::TzefDBEdit *> Editors;
};
