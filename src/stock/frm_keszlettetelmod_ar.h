#pragma once
// The priced stock line: unit price, net, VAT and gross, the VAT rate (one of the invoice
// type's on quotes, orders, delivery notes and supplier returns), the margin-scheme code
// (domestic documents only) and the line's remark.
#include "frm_keszlettetelmod_raktar.h"

class TRegisterDBMemo;

class Tfrm_KESZLETTETELMOD_AR : public Tfrm_KESZLETTETELMOD_RAKTAR
{
  Q_OBJECT
public:
  explicit Tfrm_KESZLETTETELMOD_AR(QWidget *AOwner = nullptr);
  // The VAT rate is chosen only while no margin scheme is; the scheme only on domestic
  // documents, and then required for key -23.
  void AfaRule();

  zef::TzefDBCurrencyEdit *ce_FOGYAR, *ce_NETTO, *ce_AFA, *ce_BRUTTO;
  TRegisterDBComboBox *cb_AFAKULCS, *cb_KADOZAS;
  TRegisterDBMemo *m_MEGJEGYZES;
};
