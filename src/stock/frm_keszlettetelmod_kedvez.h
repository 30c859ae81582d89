#pragma once
// The discounted stock line of quotes and orders: the discounted price with the product's
// selectable prices, whether the document discount applies, the line discount kept within
// 100 % with the document's, the free stock, and the notice when the selectable prices
// changed since last seen.
#include "frm_keszlettetelmod_ar.h"

#include "dm_keszlet.h"
#include "zef/common/currency.h"

class QLineEdit;
class TRegisterDBCheckBox;

class Tfrm_KESZLETTETELMOD_KEDVEZ : public Tfrm_KESZLETTETELMOD_AR
{
  Q_OBJECT
public:
  explicit Tfrm_KESZLETTETELMOD_KEDVEZ(QWidget *AOwner = nullptr);

  void AfterTermekSelected() override;
  // The digest of the product's selectable prices ("," price ":" name for every row).
  static QString ArlistaMD5(const QList<Tdm_KESZLET::TTermekAr> &AArak);
  // Tells when the list of two or more prices of the same product changed since this dialog
  // last saw it; choosing a product never tells by itself.
  void CheckTermekArak();
  // The rule: true when ATermek's list (two or more prices) differs from the one last seen
  // for it; remembers the list.
  bool ArlistaValtozott(const zef::Variant &ATermek, const QList<Tdm_KESZLET::TTermekAr> &AArak);
  // The typed line discount with the document's shown one at most 100 %; an excess is told
  // and cut back. True when it was within the limit.
  bool ValidateKedvezmeny();
  // The largest line discount allowed with a document discount.
  static zef::Currency MaxKedvezmeny(zef::Currency ADokumentum) { return zef::Currency(100) - ADokumentum; }
  void BindDokumentumKedvezmeny();

  QString LastMD5;
  zef::Variant LastTermek; // the product LastMD5 belongs to
  zef::TzefDBCurrencyEdit *ce_SZLA_AR;
  zef::TzefDBEdit *me_KEDVEZMENY;
  QLineEdit *me_KEDVEZMENY_FULL, *ed_SZABAD;
  QToolButton *btn_ARAK;
  TRegisterDBCheckBox *chk_KEDVEZMENY_ADHATO;
};
