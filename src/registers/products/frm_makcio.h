#pragma once
// "Mennyiségi kedvezmények": prices from a minimum quantity on.
#include "frm_egyediar.h"

class Tfrm_MAKCIO : public Tfrm_EGYEDIAR
{
  Q_OBJECT
public:
  explicit Tfrm_MAKCIO(QWidget *AOwner = nullptr);
};
