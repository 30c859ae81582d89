#pragma once
// "Fejlesztési tartalék": the edit dialog of one development reserve.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

class Tfrm_FejlesztesiTartalekMod : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_FejlesztesiTartalekMod(QWidget *AOwner = nullptr);
  std::vector<QWidget *> Editors; // name, formation, expiry, limit, currency, used, remainder
};
