#pragma once
// "Tagok adatainak megadása": a member (owner) of the firm, on the firm dialog's Tdm_CEG and its transaction.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

namespace zef {
class TzefDBEdit;
}

class Tfrm_CEGTAGMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_CEGTAGMOD(QWidget *AOwner = nullptr);
  std::vector<zef::TzefDBEdit *> Editors;
};
