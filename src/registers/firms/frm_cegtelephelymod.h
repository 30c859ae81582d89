#pragma once
// "Telephely adatainak megadása": a site of the firm: its name, its own, billing and mailing
// addresses, contacts and ids, on the firm dialog's Tdm_CEG and its transaction. "Sz" and "L"
// copy the site address into the billing or the mailing address.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

class QPushButton;

class Tfrm_CEGTELEPHELYMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_CEGTELEPHELYMOD(QWidget *AOwner = nullptr);
  std::vector<QWidget *> Editors; // in the order of the rows
  QPushButton *btn_COPY_SZ = nullptr, *btn_COPY_L = nullptr;
};
