#pragma once
// "Pénztár adatainak megadása": a cash desk of the firm, on the firm dialog's Tdm_CEG and its
// transaction. A cash desk with vouchers keeps its site, opening date and strict flag.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

class Tfrm_CEGPENZTARMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_CEGPENZTARMOD(QWidget *AOwner = nullptr);
  std::vector<QWidget *> Editors; // in the order of the rows
};
