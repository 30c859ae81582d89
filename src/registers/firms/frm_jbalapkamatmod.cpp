/*
 * Builds the two-field edit dialog of a base rate, the date first and the rate second, on the data
 * source of Tdm_JBALAPKAMAT.
 */
#include "frm_jbalapkamatmod.h"

#include "dm_jbalapkamat.h"
#include "registers/registerwindowsetup.h"

Tfrm_JBALAPKAMATMOD::Tfrm_JBALAPKAMATMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_JBALAPKAMATMOD"));
  setWindowTitle(QStringLiteral("Jegybanki alapkamat adatainak megadása"));
  auto *dm = qobject_cast<Tdm_JBALAPKAMAT *>(DBProperties()->DataModule());
  // Editors keeps the order of this list: 0 is DATUM and 1 is KAMAT.
  Editors = SetupRegisterDialog(*this, dm ? dm->ds_JBALAPKAMAT : nullptr,
                                {{"DATUM", QStringLiteral("Dátum:"), 0}, {"KAMAT", QStringLiteral("Kamat:"), 0}});
}
