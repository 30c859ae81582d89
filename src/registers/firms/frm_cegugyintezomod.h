#pragma once
// "Ügyintézők adatainak megadása": a clerk of the firm, on the firm dialog's Tdm_CEG and its transaction.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

class Tfrm_CEGUGYINTEZOMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_CEGUGYINTEZOMOD(QWidget *AOwner = nullptr);
  std::vector<QWidget *> Editors; // in the order of the rows
};
