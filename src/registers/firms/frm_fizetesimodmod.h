#pragma once
// "Fizetési mód adatainak megadása": the edit dialog of the register's current row.
#include "common/frm_basedbpaneldialog.h"
#include "registers/registerdbcontrols.h"

#include <memory>

#include <vector>

class QToolButton;
class Tdm_FIZETESIMOD;

class Tfrm_FIZETESIMODMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_FIZETESIMODMOD(QWidget *AOwner = nullptr);
  std::vector<QWidget *> Editors; // in the order of the form
  QToolButton *btn_NYELV = nullptr; // the invoice text in the other languages (F2)
  void DoShow() override;

private:
  std::unique_ptr<TRegisterFieldLink> FStates;
  bool FKpEnabled = true;
};
