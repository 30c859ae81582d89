#pragma once
// The invoice-like stock document dialog of quotes, orders, delivery notes and returns:
// VAT type and reverse charge, payment method and its discount, the document discount,
// deadline, order number, languages, deal, the delivery address and the named discounts,
// each discount kept within 100 % together with the others.
#include "frm_keszletmod_partner.h"
#include "keszletkedvezmeny.h"

class QCheckBox;
class QTableWidget;
class QToolButton;
class TRegisterDBCheckBox;

class Tfrm_KESZLETMOD_SZAMLA : public Tfrm_KESZLETMOD_PARTNER
{
  Q_OBJECT
public:
  explicit Tfrm_KESZLETMOD_SZAMLA(QWidget *AOwner = nullptr);

  // The largest line discount of the document.
  zef::Currency TetelMaxKedvezmeny() const;
  // The inputs under the 100 % rule; false (told, and the input restored) when refused.
  bool SetKedvezmeny(const zef::Currency &AValue);
  bool SetFizmodAktiv(bool AValue);
  bool SetDiszkont(bool AValue);
  bool Valaszt(int ARow, bool AValue);
  void LoadKedvezmenyek();
  QString Lablec() const;
  // The deal picker ("…", F2) into UGYLET_ID.
  void UgyletValasztas();
  void ChildKeyDown(int AKey, Qt::KeyboardModifiers AShift, bool &AHandled) override;
  // The line's EDI price differs from its own price (drawn red in the grid).
  bool EdiArElter(int ADataIndex) const;
  const QList<TKeszletKedvezmeny::TSor> &Kedvezmenyek() const { return FKedvezmenyek; }

  TRegisterDBComboBox *lcb_SZAMLATIPUS, *lcb_FIZMOD, *lcb_NYELV1, *lcb_NYELV2, *lcb_UGYLET, *lcb_PSZALLCIM;
  TRegisterDBCheckBox *chk_FORDITOTTAFA, *chk_KOMISSIOZOTT, *chk_DISCOUNT_VISIBLE;
  zef::TzefDBEdit *me_KEDVEZMENY, *me_KEDVEZMENY_FIZMOD, *de_SZALLHATARIDO, *ed_MEGRENDSZAM;
  QCheckBox *chk_FIZMODAKTIV, *chk_DISCOUNT;
  QToolButton *btn_UGYLET;
  QTableWidget *gr_KEDVEZMENYEK;
  QLabel *lbl_KEDVEZMENYLABLEC;
  QWidget *ts_DISZKONT, *ts_SZALLITAS;

protected:
  void ApplyRules() override;
  void DokumentumListak() override;

private:
  // The open deals and the document's own; the partner's delivery addresses.
  std::vector<std::pair<zef::Variant, QString>> UgyletLista() const;
  std::vector<std::pair<zef::Variant, QString>> SzallcimLista() const;
  zef::Currency Mezo(const char *AField) const;
  zef::Currency FizmodKedvezmeny() const;
  // The foreign-country VAT rates recorded (the distance-sale type needs one).
  int IdegenAfakulcsok() const;
  zef::Variant FOldTipus;
  void ForditottAfaRule();
  void MutatKedvezmenyek();
  QList<TKeszletKedvezmeny::TSor> FKedvezmenyek;
  bool FTolt = false;
};
