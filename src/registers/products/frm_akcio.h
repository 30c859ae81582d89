#pragma once
// "Akciók": promotions for everybody.
#include "frm_egyediar.h"

class Tfrm_AKCIO : public Tfrm_EGYEDIAR
{
  Q_OBJECT
public:
  explicit Tfrm_AKCIO(QWidget *AOwner = nullptr);
};
