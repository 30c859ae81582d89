#pragma once
// The detail dialogs of the employees register, each over one detail of Tdm_SZEMELYEK:
// a bank account ("Bankszámla adatainak megadása"), a language exam ("Nyelvvizsga adatainak
// megadása") and a school ("Végzettség adatainak megadása").
#include "common/frm_basedbpaneldialog.h"

#include <vector>

class Tfrm_SZEMELYBANKSZAMLAMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_SZEMELYBANKSZAMLAMOD(QWidget *AOwner = nullptr);
};

class Tfrm_NYELVISMERETMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_NYELVISMERETMOD(QWidget *AOwner = nullptr);
};

class Tfrm_OKTATASMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_OKTATASMOD(QWidget *AOwner = nullptr);
};
