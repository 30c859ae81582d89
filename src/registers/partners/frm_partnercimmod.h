#pragma once
// "Cím adatok megadása": one further address of the partner (type, address, EDI code,
// minimum order value, name, opening hours) on the list's Tdm_PARTNER.
#include "common/frm_basedbpaneldialog.h"

class Tframe_CIM;

class Tfrm_PARTNERCIMMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_PARTNERCIMMOD(QWidget *AOwner = nullptr);
  Tframe_CIM *frame_CIM = nullptr;
};
