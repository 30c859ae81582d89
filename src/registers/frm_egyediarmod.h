#pragma once
// "Akció adatainak megadása": a special-price list's name and validity.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

class Tfrm_EGYEDIARMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_EGYEDIARMOD(QWidget *AOwner = nullptr);
  std::vector<QWidget *> Editors; // in the order of the form
};
