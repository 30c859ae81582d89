/*
 * Builds the dialog for one cash desk of the firm: code, name, site, opening date, currency and
 * the strict-accounting mark. It works on ds_PENZTARAK of the firm's data module.
 */
#include "frm_cegpenztarmod.h"

#include "dm_ceg.h"
#include "registerwindowsetup.h"

Tfrm_CEGPENZTARMOD::Tfrm_CEGPENZTARMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_CEGPENZTARMOD"));
  setWindowTitle(QStringLiteral("Pénztár adatainak megadása"));
  // dm is null if the module is not a Tdm_CEG, so it is tested before its source is taken.
  auto *dm = qobject_cast<Tdm_CEG *>(DBProperties()->DataModule());
  Editors = SetupRegisterDialog(*this, dm ? dm->ds_PENZTARAK : nullptr,
                                {
       {"PENZTARKOD", QStringLiteral("Kód:"), 2},
       {"MEGNEVEZES", QStringLiteral("Megnevezés:"), 40},
       {"TELEPHELY_ID", QStringLiteral("Központ/Telephely:"), 0},
       {"PENZTAR_NYITASA", QStringLiteral("Nyitás dátuma:"), 0},
       {"PENZNEM_ID", QStringLiteral("Pénznem:"), 0},
       {"SZIGORU_SZAMADASU", QStringLiteral("Szigorú számadású (0/1):"), 1}});
}
