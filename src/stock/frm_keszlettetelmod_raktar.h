#pragma once
// "Tétel adatainak megadás": one line of a stock document of the kinds without prices
// (transfers, scrapping) and the base of the priced item dialogs: warehouse, product by
// article number or picker, quantity (four decimals) and unit, settlement price and the
// collection codes. The line's arithmetic is the data module's field rules.
#include "common/frm_basedbpagecontroldialog.h"

#include "zef/common/variant.h"

#include <functional>

class QFormLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class Tdm_KESZLET;
class TRegisterDBComboBox;
namespace zef {
class TzefDBEdit;
class TzefDBCurrencyEdit;
}

class Tfrm_KESZLETTETELMOD_RAKTAR : public Tfrm_EBASEDBPAGECONTROLDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_KESZLETTETELMOD_RAKTAR(QWidget *AOwner = nullptr);

  Tdm_KESZLET *Module() const { return FDm; }
  // The product picker starting on ADefault (Null: none); Null back when cancelled. By
  // default the program's product picker; tests put in their own.
  static std::function<zef::Variant(const zef::Variant &ADefault)> &TermekValasztas();
  // The product of the typed article number, or the picker (always when forced); true
  // when a product was taken.
  bool SelectTermek(bool AForced);
  // After a product was taken into the line.
  virtual void AfterTermekSelected() {}
  // The article number is typed only once the line has a warehouse (kinds of goods only).
  void ApplyCikkszamLock();
  // Digits beyond the fourth decimal are dropped as they are typed.
  static QString CutDecimals(const QString &AText, int ADecimals = 4);

  TRegisterDBComboBox *lcb_RAKTAR, *lcb_MEEGYS, *cb_MUNKASZAM, *cb_KOLTSEGHELY, *cb_KOLTSEGVISELO;
  zef::TzefDBEdit *be_CIKKSZAM, *ed_MEGNEVEZES, *spe_MENNYISEG;
  zef::TzefDBCurrencyEdit *ce_ELSZAR;
  QLineEdit *ed_MENNYISEG_ALAP;
  QToolButton *btn_CIKKSZAM, *btn_MUNKASZAM, *btn_KOLTSEGHELY, *btn_KOLTSEGVISELO;
  QLabel *lbl_RAKTAR, *lbl_ELSZAR;

  // A line whose document another user deleted meanwhile is not saved; the user is told.
  bool PostData() override;

protected:
  bool eventFilter(QObject *AObject, QEvent *AEvent) override;
  void showEvent(QShowEvent *AEvent) override;
  QFormLayout *fl_TETEL = nullptr;
  Tdm_KESZLET *FDm = nullptr;
  bool FReadOnly = false;
  bool FGombKenyszerit = true; // the article-number button always opens the picker

private:
  void ShowMennyisegAlap();
  bool FShown = false;
};
