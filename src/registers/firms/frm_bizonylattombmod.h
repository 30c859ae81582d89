#pragma once
// "Bizonylattömb adatainak megadása": the edit dialog of the register's current row.
#include "common/frm_basedbpaneldialog.h"
#include "registers/registerdbcontrols.h"

#include <memory>

#include <vector>

class Tdm_BIZONYLATTOMBOK;

class Tfrm_BIZONYLATTOMBMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_BIZONYLATTOMBMOD(QWidget *AOwner = nullptr);
  std::vector<QWidget *> Editors; // in the order of the form
  // The example number after "Példa:" (ChangeBizProp).
  void ChangeBizProp();
  QString Example() const;

private:
  std::unique_ptr<TRegisterFieldLink> FExample;
};
