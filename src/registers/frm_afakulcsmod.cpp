/*
 * Builds the edit dialog of a VAT rate and decides, when it is shown, whether an exemption can be
 * given. The constructor creates the editors from a list that ends with the exemption. DoShow
 * reads the rate and the country from the current row and lets Tdm_AFAKULCS::MentessegRequired
 * judge them.
 */
#include "frm_afakulcsmod.h"

#include "dm_afakulcs.h"
#include "registerwindowsetup.h"

#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

#include <QFormLayout>
#include <QLabel>

Tfrm_AFAKULCSMOD::Tfrm_AFAKULCSMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_AFAKULCSMOD"));
  setWindowTitle(QStringLiteral("ÁFA kulcs adatainak megadása"));
  auto *dm = qobject_cast<Tdm_AFAKULCS *>(DBProperties()->DataModule());
  // The exemption has to stay the last entry, because DoShow reaches it through Editors.back().
  Editors = SetupRegisterDialog(*this, dm ? dm->ds_AFAKULCS : nullptr,
                                {
      {"KEZDETE", QStringLiteral("Kezdete:"), 0},
      {"VEGE", QStringLiteral("Vége:"), 0},
      {"MEGNEVEZES", QStringLiteral("Megnevezés:"), 40},
      {"ORSZAG_ID", QStringLiteral("Ország:"), 0},
      {"SZAMLARA", QStringLiteral("Számlán megjelenő szöveg:"), 60},
      {"KULCS", QStringLiteral("Kulcs:"), 0},
      {"AFAKULCS_MENTESSEG_ID", QStringLiteral("Mentesség:"), 0}});
}

void Tfrm_AFAKULCSMOD::DoShow()
{
  Tfrm_EBASEDBPANELDIALOG::DoShow();
  // The exemption is asked for only where it is required: a 0 % rate of the home country.
  const zef::TzefDataSet *ds = DBProperties()->MainDataset();
  // A missing dataset or field yields a null pointer here, which the condition below treats as
  // "not required".
  const zef::TzefField *k = ds ? ds->FindField(QStringLiteral("KULCS")) : nullptr;
  const zef::TzefField *o = ds ? ds->FindField(QStringLiteral("ORSZAG_ID")) : nullptr;
  // The pointers are tested before IsNull, and IsNull before the values are read. A new row with
  // KULCS still NULL thus gives false and MentessegRequired is not called; with a rate of 0 and a
  // country filled in, that method decides.
  const bool required = k && o && !k->IsNull() && !o->IsNull() &&
                        Tdm_AFAKULCS::MentessegRequired(k->Value().AsDouble(), o->AsInteger());
  Editors.back()->setEnabled(required);
}
