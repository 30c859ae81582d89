#pragma once
// "Akciók" of one partner: the promotions only that partner gets; the partner list sets
// the partner before it opens the window.
#include "frm_egyediar.h"

class Tfrm_PARTNERAKCIO : public Tfrm_EGYEDIAR
{
  Q_OBJECT
public:
  explicit Tfrm_PARTNERAKCIO(QWidget *AOwner = nullptr);
};
