/*
 * Adds partner, address, currency and exchange rate to the header of the stock document dialog.
 * The controls and the handlers work on the same record, the module's uds_SzallitoLevel. Choosing
 * a partner reloads the address list, while a new currency or a refreshed rate stores ARFOLYAM and
 * hands the old and new rate to the module for the lines. What may be edited follows Editing() and
 * the currency, and is set again in ApplyRules.
 */
#include "frm_keszletmod_partner.h"

#include "dm_keszlet.h"
#include "keszletdialoghelpers.h"

#include "common/common_selector.h"
#include "common/firmconfig.h"
#include "invoicing/invoices/szamladialoghelpers.h"
#include "registers/partners/dm_partner.h"
#include "shell/dm_datacommon.h"

#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefdbedit.h"

#include <QFormLayout>
#include <QLabel>
#include <QToolButton>

using keszletdialog::Guarded;
using keszletdialog::IntOf;
using keszletdialog::Items;
using szamladialog::Combo;
using szamladialog::Edit;
using szamladialog::Gomb;
using szamladialog::WithButtons;
using zef::Variant;

// The value steers both the constructor's partner list and the selector opened by
// PartnerValasztas, so the two offer the same side. A receipt gives 2, a delivery note gives 1.
int Tfrm_KESZLETMOD_PARTNER::PartnerTipus(TSzallevClass AClass)
{
  return AClass == TSzallevClass::scSzallitoiRendeles || AClass == TSzallevClass::scBevetelezes ||
                 AClass == TSzallevClass::scSVisszaru
             ? 2
             : 1;
}

// Returns a reference to one function shared by all dialogs, so assigning to it replaces the
// selector that PartnerValasztas opens.
std::function<bool(TKnowSelectorForm, zef::TzefField &)> &Tfrm_KESZLETMOD_PARTNER::Valasztas()
{
  static std::function<bool(TKnowSelectorForm, zef::TzefField &)> f = [](TKnowSelectorForm AForm, zef::TzefField &AField) {
    return TCommon_Selector::SelectFrom(AForm, AField, true, TAutoEditMode::aeEdit);
  };
  return f;
}

// Without a data module the controls are still built, with no data source and empty lists.
// LoadCimek comes near the end because it fills lcb_PCIM, which must exist by then.
Tfrm_KESZLETMOD_PARTNER::Tfrm_KESZLETMOD_PARTNER(QWidget *AOwner) : Tfrm_KESZLETMOD(AOwner)
{
  setObjectName(QStringLiteral("frm_KESZLETMOD_PARTNER"));
  zef::TzefDataSource *src = FDm ? FDm->ds_SZALLITOLEVEL : nullptr;
  TRegisterDBComboBox::TItems partnerek, penznemek;
  if (FDm) {
    // The partners of the document's side (suppliers or customers), the own one always.
    const bool szallito = PartnerTipus(FDm->Filter_SzallevClass()) == 2;
    const zef::TzefDataSet &h = *FDm->uds_SzallitoLevel();
    // The firm condition stands outside the "or", so the document's own partner is listed even
    // when deleted or of another type, but only within the current firm. PTYPE 3 is on both sides'
    // lists; a null PTYPE counts as 0 and is on neither. With no open document the null parameter
    // matches no row.
    partnerek = Items(*FDm,
                      QStringLiteral("select PARTNER_ID, NEV from PARTNEREK where CEG_ID = :CEG_ID and ((coalesce(TOROLT, 0) "
                                     "= 0 and coalesce(PTYPE, 0) in (%1)) or PARTNER_ID = :PARTNER_ID) order by NEV")
                          .arg(szallito ? QStringLiteral("2, 3, 6, 7") : QStringLiteral("1, 3, 5, 7")),
                      {QStringLiteral("CEG_ID"), QStringLiteral("PARTNER_ID")},
                      {Variant(TFirmConfig::Instance().CurrentFirmID),
                       h.Active() ? h.FieldByName(QStringLiteral("PARTNER_ID")).Value() : Variant::Null()});
    penznemek = Items(*FDm, QStringLiteral("select PENZNEM_ID, DEVIZANEM from PENZNEMEK order by PENZNEM_ID"));
  }
  cb_PARTNER = Combo(ts_DEFAULT, src, "PARTNER_ID", "cb_PARTNER", partnerek, true);
  btn_PARTNER = Gomb(ts_DEFAULT, "btn_PARTNER", QStringLiteral("…"), QStringLiteral("Partner választás a törzsből"));
  btn_PARTNERFRISSIT = Gomb(ts_DEFAULT, "btn_PARTNERFRISSIT", QStringLiteral("↻"),
                            QStringLiteral("Partner adatok frissítése a törzsből"));
  connect(btn_PARTNER, &QToolButton::clicked, this, [this] { PartnerValasztas(); });
  // Keeps the chosen address and rewrites only PCIMVALTOZAT_ID; a document without an address is
  // left as it is.
  connect(btn_PARTNERFRISSIT, &QToolButton::clicked, this, [this] {
    if (!FDm || !Editing() || !dm_DataCommon)
      return;
    zef::TzefDataSet &h = *FDm->uds_SzallitoLevel();
    if (!h.FieldByName(QStringLiteral("PCIM_ID")).IsNull())
      h.FieldByName(QStringLiteral("PCIMVALTOZAT_ID"))
          .SetAsInteger(dm_DataCommon->GetMaxCimvaltozat(IntOf(h, "PCIM_ID")));
  });
  // The index is ignored because LoadCimek takes the partner from the record, so PARTNER_ID must
  // already hold the new choice here.
  cb_PARTNER->OnChosen = [this](int) { LoadCimek(); };
  lcb_PCIM = Combo(ts_DEFAULT, src, "PCIM_ID", "lcb_PCIM", {}, true);
  lcb_PENZNEM = Combo(ts_DEFAULT, src, "PENZNEM_ID", "lcb_PENZNEM", penznemek, false);
  lcb_PENZNEM->OnChosen = [this](int) { PenznemValtozott(); };
  ce_ARFOLYAM = Edit(ts_DEFAULT, src, "ARFOLYAM", "ce_ARFOLYAM");
  // The rate can't be typed in; it changes through PenznemValtozott and ArfolyamFrissites.
  ce_ARFOLYAM->setReadOnly(true);
  ce_ARFOLYAM->setFocusPolicy(Qt::NoFocus);
  btn_ARFOLYAM = Gomb(ts_DEFAULT, "btn_ARFOLYAM", QStringLiteral("↻"),
                      QStringLiteral("Árfolyam frissítése a számla kelte alapján"));
  connect(btn_ARFOLYAM, &QToolButton::clicked, this, [this] { ArfolyamFrissites(); });
  lbl_ARFOLYAM = new QLabel(QStringLiteral("Árfolyam:"), ts_DEFAULT);
  // Rows 0 and 1 go above those the base class has added, the currency and rate rows below them.
  fl_FEJ->insertRow(0, QStringLiteral("Partner neve:"), WithButtons(cb_PARTNER, {btn_PARTNER, btn_PARTNERFRISSIT}));
  fl_FEJ->insertRow(1, QStringLiteral("Partner címe:"), lcb_PCIM);
  fl_FEJ->addRow(QStringLiteral("Deviza:"), lcb_PENZNEM);
  fl_FEJ->addRow(lbl_ARFOLYAM, WithButtons(ce_ARFOLYAM, {btn_ARFOLYAM}));
  LoadCimek();
  FActiveControl_Insert = cb_PARTNER;
}

// The addresses depend on the row's partner, so they are read again together with the base lists.
void Tfrm_KESZLETMOD_PARTNER::DokumentumListak()
{
  Tfrm_KESZLETMOD::DokumentumListak();
  LoadCimek();
}

// With no open document the list stays as it was. A null PARTNER_ID matches nothing and empties
// it.
void Tfrm_KESZLETMOD_PARTNER::LoadCimek()
{
  if (!FDm || !FDm->uds_SzallitoLevel()->Active())
    return;
  const zef::TzefDataSet &h = *FDm->uds_SzallitoLevel();
  // On delivery notes the partner's shipping addresses are offered, else its addresses.
  const bool szallitas = FDm->Filter_SzallevClass() == TSzallevClass::scSzallitolevel;
  // The document's own address stays on the list even if its type is filtered out: on a delivery
  // note an address of type 1 appears only when it is the one in PCIM_ID. It must still belong to
  // the current partner, so the former partner's address drops out after a change.
  lcb_PCIM->SetItems(Items(*FDm,
                           QStringLiteral("select PCIM_ID, trim(coalesce(IRSZAM, '') || ' ' || coalesce(HELYSEG, '') || ', ' "
                                          "|| coalesce(UTCA, '') || ' ' || coalesce(HAZSZAM, '')) from PCIMEK where "
                                          "PARTNER_ID = :PARTNER_ID and (%1 or PCIM_ID = :PCIM_ID) order by PCIM_ID")
                               .arg(szallitas ? QStringLiteral("coalesce(CIMTIPUS_ID, 0) >= 4")
                                              : QStringLiteral("1 = 1")),
                           {QStringLiteral("PARTNER_ID"), QStringLiteral("PCIM_ID")},
                           {h.FieldByName(QStringLiteral("PARTNER_ID")).Value(),
                            h.FieldByName(QStringLiteral("PCIM_ID")).Value()}),
                     true);
}

void Tfrm_KESZLETMOD_PARTNER::PartnerValasztas()
{
  if (!FDm || !Editing())
    return;
  // This static is shared with the partner module, so it is set just for the selection and put
  // back to 0 afterwards.
  Tdm_PARTNER::PartnerTipus = PartnerTipus(FDm->Filter_SzallevClass());
  Guarded(*FDm, [this] {
    Valasztas()(TKnowSelectorForm::ksfPartnerek, FDm->uds_SzallitoLevel()->FieldByName(QStringLiteral("PARTNER_ID")));
  });
  Tdm_PARTNER::PartnerTipus = 0;
  // The selector is given the field itself, not the combo, so the addresses are reloaded here,
  // whatever the outcome of the selection.
  LoadCimek();
}

// PENZNEM_ID 1 needs no rate: ARFOLYAM is then not required and its controls are disabled. With 2
// the rate is required, and its button works only while editing.
void Tfrm_KESZLETMOD_PARTNER::RateRule()
{
  if (!FDm || !FDm->uds_SzallitoLevel()->Active())
    return;
  zef::TzefDataSet &h = *FDm->uds_SzallitoLevel();
  const bool kell = IntOf(h, "PENZNEM_ID") != 1;
  h.FieldByName(QStringLiteral("ARFOLYAM")).Required = kell;
  ce_ARFOLYAM->setEnabled(kell);
  lbl_ARFOLYAM->setEnabled(kell);
  btn_ARFOLYAM->setEnabled(kell && Editing());
  lcb_PENZNEM->setReadOnly(!Editing());
}

void Tfrm_KESZLETMOD_PARTNER::ApplyRules()
{
  Tfrm_KESZLETMOD::ApplyRules();
  RateRule();
  cb_PARTNER->setReadOnly(!Editing());
  btn_PARTNER->setEnabled(Editing());
  btn_PARTNERFRISSIT->setEnabled(Editing());
  lcb_PCIM->setReadOnly(!Editing());
}

// The amount formats follow the currency even when nothing can be edited, hence the call before
// the checks. RateRule must run before the record is stored, so that ARFOLYAM is no longer
// required when currency 1 clears it.
void Tfrm_KESZLETMOD_PARTNER::PenznemValtozott()
{
  UpdateSummaryFormat();
  if (!FDm || !Editing() || !FDm->uds_SzallitoLevel()->IsEditing())
    return;
  RateRule();
  zef::TzefDataSet &h = *FDm->uds_SzallitoLevel();
  Guarded(*FDm, [&] {
    // The old rate has to be read before the field is overwritten, since ArfolyamChange needs
    // both.
    const Variant regi = h.FieldByName(QStringLiteral("ARFOLYAM")).Value();
    // Stays null for currency 1: going from currency 2 at a rate of 400 to currency 1 gives regi
    // 400 and stores null.
    Variant uj = Variant::Null();
    if (IntOf(h, "PENZNEM_ID") != 1 && dm_DataCommon)
      uj = dm_DataCommon->GetArfolyam(IntOf(h, "PENZNEM_ID"), h.FieldByName(QStringLiteral("SZ_KELTE")).AsDateTime());
    h.FieldByName(QStringLiteral("ARFOLYAM")).SetValue(uj);
    if (Tdm_KESZLET::ArfolyamElfogadhato(uj))
      FDm->ArfolyamChange(regi, uj); // the lines are repriced for the new rate
    else
      FDm->PostSzallitolevel(false);
  });
}

// Looks the rate up again for the unchanged currency and the date in SZ_KELTE.
void Tfrm_KESZLETMOD_PARTNER::ArfolyamFrissites()
{
  if (!FDm || !Editing() || !dm_DataCommon)
    return;
  zef::TzefDataSet &h = *FDm->uds_SzallitoLevel();
  Guarded(*FDm, [&] {
    const Variant uj =
        dm_DataCommon->GetArfolyam(IntOf(h, "PENZNEM_ID"), h.FieldByName(QStringLiteral("SZ_KELTE")).AsDateTime());
    // When no rate is found the present one is kept, unlike after a currency change, where it is
    // overwritten with null.
    if (uj.IsNull() || uj.IsEmpty())
      return;
    const Variant regi = h.FieldByName(QStringLiteral("ARFOLYAM")).Value();
    // The button can be pressed while the record itself is not in edit state, so it is opened
    // before the field is written.
    if (!h.IsEditing())
      h.Edit();
    h.FieldByName(QStringLiteral("ARFOLYAM")).SetValue(uj);
    if (Tdm_KESZLET::ArfolyamElfogadhato(uj))
      FDm->ArfolyamChange(regi, uj);
  });
}
