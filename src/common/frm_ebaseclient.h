#pragma once

// The program's plain client window (Tahoma): the base of the dashboard and the user
// calendar.

#include "zef/ui/zefui_frm_base.h"

class Tfrm_EBASECLIENT : public zef::Tzefui_frm_BASECLIENT
{
  Q_OBJECT
public:
  explicit Tfrm_EBASECLIENT(QWidget *AOwner = nullptr);
};
