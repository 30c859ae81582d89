#pragma once
// "Tárolási helységek": the edit dialog of one storage location.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

class Tfrm_BefeszkHelyMod : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_BefeszkHelyMod(QWidget *AOwner = nullptr);
  std::vector<QWidget *> Editors; // name, site, e-mail, phone
};
