#pragma once
// "Akció tétel adatainak megadása": one item of a special-price list of Tdm_EGYEDIAR — the
// product (picked from the register, products already on the list left out), the
// percentage and the prices that follow each other, the minimum quantity of a quantity
// discount. A new item may instead take many products at once: they are added at the
// dialog's percentage (and minimum) in batches by the database, and the dialog closes.
#include "common/frm_basedbpaneldialog.h"

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;
class Tdm_EGYEDIAR;

namespace zef {
class TzefDBCurrencyEdit;
class TzefDBEdit;
} // namespace zef

class Tfrm_EGYEDIARTETELMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_EGYEDIARTETELMOD(QWidget *AOwner = nullptr);

  zef::TzefDBEdit *ed_MEGNEVEZES = nullptr, *ed_KEDVEZMENY = nullptr, *ed_MINDARABSZAM = nullptr;
  QLineEdit *ed_CIKKSZAM = nullptr, *ed_VONALKOD = nullptr, *ed_TERMEKAR = nullptr, *ed_TERMEKAR2 = nullptr;
  zef::TzefDBCurrencyEdit *ed_FOGYAR = nullptr, *ed_FOGYAR_2 = nullptr;
  QToolButton *btn_TERMEK = nullptr, *btn_MULTITERMEK = nullptr;
  QCheckBox *cb_RECALCSECONDPRICE = nullptr;
  QProgressBar *pb_MULTI = nullptr;
  QLabel *lbl_FOGYAR_2 = nullptr, *lbl_MINDARABSZAM = nullptr;

  // One product for the item, from the product picker.
  void SelectTermek();
  // Many products at once: with fewer than two the single path; otherwise the batches.
  void SelectTermekek();
  // The product's data beside the item, again from the database.
  void RefreshTermekInfo();

private:
  Tdm_EGYEDIAR *DataModule() const;
  void SetTermek(int AKey);
  void AddMany(const std::vector<int> &AKeys);
};
