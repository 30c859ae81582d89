/*
 * Builds the edit form of one account from an ordered list of field descriptions and keeps typed
 * pointers to the widgets it gets back. The choices of the type and VAT type boxes come from
 * TFszTipus and TFszAFATipus. The widgets are picked out of the returned vector by position, so
 * the field list and the indexes below it must change together.
 */
#include "frm_szamlatukormod.h"

#include "dm_szamlatukor.h"
#include "fszafatipus.h"
#include "fsztipus.h"
#include "registers/registerwindowsetup.h"

#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"


namespace {
// Swaps each pair round, since the combo box wants the code first: {"Könyvelhető", 1} becomes (1,
// "Könyvelhető").
TRegisterDBComboBox::TItems items(const std::vector<std::pair<QString, int>> &AItems)
{
  TRegisterDBComboBox::TItems result;
  for (const auto &[text, code] : AItems)
    result.emplace_back(zef::Variant(code), text);
  return result;
}
} // namespace

Tfrm_SZAMLATUKORMOD::Tfrm_SZAMLATUKORMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_SZAMLATUKORMOD"));
  setWindowTitle(QStringLiteral("Számlatükör adatainak megadása"));
  auto *dm = qobject_cast<Tdm_SZAMLATUKOR *>(DBProperties()->DataModule());
  std::vector<TFszTipus::TItem> tipusok;
  TFszTipus::LoadItems(tipusok);
  std::vector<TFszAFATipus::TItem> afatipusok;
  TFszAFATipus::LoadItems(afatipusok);
  // When the cast above finds no Tdm_SZAMLATUKOR, the form is set up with a null data source.
  const std::vector<QWidget *> w = SetupRegisterForm(
      *this, dm ? dm->ds_SZAMLATUKOR : nullptr,
      {FormEdit("FOKONYVISZAMLA", QStringLiteral("Főkönyvi szám:"), 15),
       FormCombo("JELLEG", QStringLiteral("Jelleg:"), items({{QStringLiteral("Főszámla"), 0}, {QStringLiteral("Könyvelhető"), 1}})),
       FormCombo("TIPUS", QStringLiteral("Típus:"), items(tipusok), true),
       FormCombo("AFATIPUS", QStringLiteral("ÁFA típus:"), items(afatipusok), true),
       FormEdit("MEGNEVEZES_HU", QStringLiteral("Megnevezés:"), 150),
       FormEdit("MEGNEVEZES_EN", QStringLiteral("Megnevezés (angol):"), 150),
       FormEdit("MEGNEVEZES_DE", QStringLiteral("Megnevezés (német):"), 150),
       FormEdit("MEGNEVEZES_FR", QStringLiteral("Megnevezés (francia):"), 150),
       FormCheck("TERMEKFKVSZ", QStringLiteral("Termék")),
       FormCheck("ELOLEG_ADOTT", QStringLiteral("Adott előleg")),
       FormCheck("ELOLEG_KAPOTT", QStringLiteral("Kapott előleg"))},
      520);
  // The static casts are unchecked: 0 and 4 to 7 must be text edits, 1 to 3 combo boxes, 8 to 10
  // check boxes. A field inserted in the middle shifts every later index.
  for (int i : {0, 4, 5, 6, 7})
    Editors.push_back(static_cast<zef::TzefDBEdit *>(w[size_t(i)]));
  cb_JELLEG = static_cast<TRegisterDBComboBox *>(w[1]);
  cb_TIPUS = static_cast<TRegisterDBComboBox *>(w[2]);
  cb_AFATIPUS = static_cast<TRegisterDBComboBox *>(w[3]);
  chk_TERMEKFKVSZ = static_cast<TRegisterDBCheckBox *>(w[8]);
  chk_ELOLEG_ADOTT = static_cast<TRegisterDBCheckBox *>(w[9]);
  chk_ELOLEG_KAPOTT = static_cast<TRegisterDBCheckBox *>(w[10]);
}
