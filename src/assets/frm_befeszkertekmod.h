#pragma once
// What the investment and accessory dialogs share: one row of the edited asset's list,
// edited as a copy and written back into the list only with "Rögzít" (the database sees it
// when the asset is saved); the currency, value and rate editors with the currency rule.
#include "assets/dm_befeszkeszkoz.h"

#include "common/frm_ebasedialog.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class Tfrm_BefeszkErtekMod : public Tfrm_EBASEDIALOG
{
  Q_OBJECT
public:
  // AMode 3: a new row; otherwise the row AIndex of the list is edited.
  Tfrm_BefeszkErtekMod(Tdm_BefeszkEszkoz *ADM, std::vector<TBefeszkErtekSor> *AList, int AMode, int AIndex,
                       QWidget *AOwner);

  // "Rögzít": the row rounded and written into the list; false (with the message shown) when
  // a required value is missing or wrong, and the dialog stays open.
  bool Ok();
  const TBefeszkErtekSor &Row() const { return FRow; }
  int Index() const { return FIndex; }

  QComboBox *lcb_Penznem, *lcb_BasePenznem;
  QLineEdit *edt_Ertek, *edt_Arfolyam, *edt_KonyvErtek, *edt_Megnevezes;
  QPlainTextEdit *mem_Megjegyzes;
  QLabel *lb_Deviza;
  QToolButton *btn_Arfolyam;
  QPushButton *btn_OK, *btn_CANCEL;
  std::function<void(const QString &)> ShowError;

protected:
  QFormLayout *Form() const { return FForm; }
  // Finishes the layout after the rows of the derived dialog.
  void FinishLayout();
  // The row's own fields from the editors (before the common ones are read).
  virtual bool ReadOwn(TBefeszkErtekSor &ARow) = 0;
  // The rate follows a change of currency (or of date for investments).
  virtual void RateRule() = 0;
  // The currency rule: pair label, rate read-only, value decimals (AAcq, ABase: which changed).
  void CurrencyRule(bool AAcq, bool ABase);
  void ShowRow();

  Tdm_BefeszkEszkoz *FDMBefeszkoz;
  std::vector<TBefeszkErtekSor> *FList;
  TBefeszkErtekSor FRow;
  int FIndex;
  int FErtekTizedes = 2, FBaseTizedes = 2;

private:
  QFormLayout *FForm;
};
