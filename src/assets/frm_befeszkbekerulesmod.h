#pragma once
// "Bekerülési jogcímek": the edit dialog of one acquisition type.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

class Tfrm_BefeszkBekerulesMod : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_BefeszkBekerulesMod(QWidget *AOwner = nullptr);
  std::vector<QWidget *> Editors;
};
