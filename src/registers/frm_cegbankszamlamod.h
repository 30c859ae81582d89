#pragma once
// "Bankszámlaszám adatainak megadása": a bank account of the firm, on the firm dialog's Tdm_CEG and its transaction.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

namespace zef {
class TzefDBEdit;
}

class Tfrm_CEGBANKSZAMLAMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_CEGBANKSZAMLAMOD(QWidget *AOwner = nullptr);
  std::vector<zef::TzefDBEdit *> Editors;
};
