#pragma once
// "Kerekítésének megadása": the firm's own decimals of a currency (one of the two is needed), on
// the firm dialog's Tdm_CEG and its transaction. An empty decimals field shows the
// currency's register value as a grey placeholder; a filled one is bold.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

class Tfrm_CEGDEVKERMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_CEGDEVKERMOD(QWidget *AOwner = nullptr);
  std::vector<QWidget *> Editors; // in the order of the rows
  void RefreshPlaceholders();
};
