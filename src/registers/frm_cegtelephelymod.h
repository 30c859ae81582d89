#pragma once
// "Telephely adatainak megadása": a site of the firm: its name, its own, billing and mailing addresses, contacts and ids, on the firm dialog's Tdm_CEG and its transaction.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

namespace zef {
class TzefDBEdit;
}

class Tfrm_CEGTELEPHELYMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_CEGTELEPHELYMOD(QWidget *AOwner = nullptr);
  std::vector<zef::TzefDBEdit *> Editors;
};
