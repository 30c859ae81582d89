/*
 * Builds the country dialog with four editors on Tdm_ORSZAG and adds a button for the country name
 * in other languages.
 */
#include "frm_orszagmod.h"

#include "dm_orszag.h"
#include "registers/frm_languageoptionsmod.h"
#include "registers/registerwindowsetup.h"

#include "zef/ui/zefdbedit.h"

Tfrm_ORSZAGMOD::Tfrm_ORSZAGMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_ORSZAGMOD"));
  setWindowTitle(QStringLiteral("Ország adatainak megadása"));
  auto *dm = qobject_cast<Tdm_ORSZAG *>(DBProperties()->DataModule());
  Editors = SetupRegisterDialog(*this, dm ? dm->ds_ORSZAG : nullptr,
                                {
       {"ORSZAG_KOD", QStringLiteral("Kód (ISO 3166):"), 2},
       {"MEGNEVEZES", QStringLiteral("Megnevezés:"), 45},
       {"ALLAMPOLGARSAG", QStringLiteral("Állampolgárság:"), 20},
       {"EU", QStringLiteral("EU tag:"), 1}});
  // Index 1 is MEGNEVEZES, the second entry above, so reordering the fields would attach the
  // button to another editor. The 45 repeats that field's length.
  if (Editors.size() > 1)
    btn_NYELV = AddLanguageTextsButton(Editors[1], dm ? dm->uds_ORSZAG() : nullptr, dm ? dm->tr_ORSZAG() : nullptr,
                                       Tdm_ORSZAG::LanguageTableID, "ORSZAG_ID", 45);
}
