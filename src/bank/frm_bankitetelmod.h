#pragma once
// "Ismétlődő banki tétel módosítása": one learned statement rule of the register.
#include "common/frm_basedbpaneldialog.h"

class QLabel;
class QLineEdit;
class TRegisterDBComboBox;

class Tfrm_BANKITETELMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_BANKITETELMOD(QWidget *AOwner = nullptr);

  TRegisterDBComboBox *cb_TERHELES = nullptr, *cb_ITEMTYPE = nullptr;
  QLineEdit *ed_TEXT = nullptr, *be_FKVSZ = nullptr;
  QLabel *lb_FKVSZINFO = nullptr, *lb_ErrorInfo = nullptr;

  // The account check of the current business year, then the OK button.
  void CheckFkvsz();
  void SelectFkvsz();

protected:
  void DoShow() override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void UpdateOK();
};
