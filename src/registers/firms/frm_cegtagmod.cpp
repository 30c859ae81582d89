/*
 * Builds the editing panel for one member of the firm from a table of field, label and length,
 * then attaches format rules to the two tax identifiers. The rules find their editors by position
 * in the list that the setup call returns, so the table's order matters beyond the layout.
 */
#include "frm_cegtagmod.h"

#include "dm_ceg.h"
#include "registers/registerwindowsetup.h"

#include "common/editvalidator.h"

#include "zef/ui/zefdbedit.h"

Tfrm_CEGTAGMOD::Tfrm_CEGTAGMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_CEGTAGMOD"));
  setWindowTitle(QStringLiteral("Tagok adatainak megadása"));
  auto *dm = qobject_cast<Tdm_CEG *>(DBProperties()->DataModule());
  // Positions count from 0: 1 is ADOSZAM and 2 is ADOAZONOSITO. A row inserted before them would
  // move the rules below onto the wrong editors.
  const std::vector<zef::TzefDBEdit *> edits = SetupRegisterDialog(*this, dm ? dm->ds_CEGTAGOK : nullptr,
                                {
       {"MEGNEVEZES", QStringLiteral("Név:"), 40},
       {"ADOSZAM", QStringLiteral("Adószám:"), 13},
       {"ADOAZONOSITO", QStringLiteral("Adóazonosító jel:"), 10},
       {"CEGJEGYZEKSZAM", QStringLiteral("Cégjegyzékszám:"), 12},
       {"TULAJDONI_HANYAD", QStringLiteral("Tulajdoni hányad (%):"), 0},
       {"IRSZAM", QStringLiteral("Lakóhely/Székhely – irányítószám:"), 10},
       {"HELYSEG", QStringLiteral("Lakóhely/Székhely – helység:"), 50},
       {"UTCA", QStringLiteral("Lakóhely/Székhely – közterület:"), 50},
       {"HAZSZAM", QStringLiteral("Lakóhely/Székhely – házszám:"), 10}});
  // The pattern below takes eight digits, one digit and two digits with dashes between, as in
  // 12345678-1-42, which fills the field's 13 characters exactly.
  Editors.assign(edits.begin(), edits.end());
  // A member's tax number may carry any VAT code digit.
  EditValidator().Add(edits[1], QStringLiteral("\\d\\d\\d\\d\\d\\d\\d\\d-\\d-\\d\\d"), {},
                      TEditValidator::ValidatorErrorText(TValidatorType::vtADOSZAM));
  EditValidator().Add(edits[2], TValidatorType::vtADOAZONOSITO);
  EditValidator().GuardDialog(*DBProperties(), this);
}
