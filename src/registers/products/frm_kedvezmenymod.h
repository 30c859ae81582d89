#pragma once
// "Kedvezmény adatainak megadása": a discount's name and rate; a used discount's rate is
// fixed.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

class QLabel;

class Tfrm_KEDVEZMENYMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_KEDVEZMENYMOD(QWidget *AOwner = nullptr);
  std::vector<QWidget *> Editors; // in the order of the form
  QLabel *lbl_NOTE = nullptr;
  void DoShow() override;
};
