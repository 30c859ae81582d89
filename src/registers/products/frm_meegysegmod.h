#pragma once
// "Mennyiségi egység adatainak megadása": the edit dialog of the register's current row.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

class QToolButton;

class Tfrm_MEEGYSEGMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_MEEGYSEGMOD(QWidget *AOwner = nullptr);
  std::vector<QWidget *> Editors; // in the order of the form
  QToolButton *btn_NYELV = nullptr; // the short name in the other languages (F2)
};
