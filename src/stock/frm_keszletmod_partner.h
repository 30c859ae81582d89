#pragma once
// The stock document dialog with a partner: partner (picker, refresh from the register),
// its address, currency and rate (asked off the currency with key 1, looked up for the
// document date, the lines repriced by the database).
#include "frm_keszletmod.h"

#include <functional>

enum class TKnowSelectorForm;

class Tfrm_KESZLETMOD_PARTNER : public Tfrm_KESZLETMOD
{
  Q_OBJECT
public:
  explicit Tfrm_KESZLETMOD_PARTNER(QWidget *AOwner = nullptr);

  // The partner type the register's picker offers: 2 (suppliers) for supplier orders,
  // receipts and supplier returns, 1 (customers) for the others.
  static int PartnerTipus(TSzallevClass AClass);
  // The record picker writing a field; tests put in their own.
  static std::function<bool(TKnowSelectorForm, zef::TzefField &)> &Valasztas();

  // The rate is asked (and its editor open) exactly off the currency with key 1.
  void RateRule();
  // A new currency: the rate of the document date (none off forints) and the lines repriced.
  void PenznemValtozott();
  void ArfolyamFrissites();
  void PartnerValasztas();
  void LoadCimek();

  TRegisterDBComboBox *cb_PARTNER, *lcb_PCIM, *lcb_PENZNEM;
  zef::TzefDBEdit *ce_ARFOLYAM;
  QToolButton *btn_PARTNER, *btn_PARTNERFRISSIT, *btn_ARFOLYAM;
  QLabel *lbl_ARFOLYAM;

protected:
  void ApplyRules() override;
  void DokumentumListak() override;
};
