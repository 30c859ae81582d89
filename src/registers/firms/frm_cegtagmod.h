#pragma once
// "Tagok adatainak megadása": a member of the firm, on the firm dialog's Tdm_CEG and its transaction.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

class Tfrm_CEGTAGMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_CEGTAGMOD(QWidget *AOwner = nullptr);
  std::vector<QWidget *> Editors; // in the order of the rows
};
