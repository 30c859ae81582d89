#pragma once
// "Kapcsolattartó adatainak megadása": one contact person of the partner, with its address.
#include "common/frm_basedbpaneldialog.h"

class TContactPhotoEdit;
class Tframe_CIM;

class Tfrm_KAPCSOLATTARTOMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_KAPCSOLATTARTOMOD(QWidget *AOwner = nullptr);
  Tframe_CIM *frame_CIM = nullptr;
  TContactPhotoEdit *im_FENYKEP = nullptr;
};
