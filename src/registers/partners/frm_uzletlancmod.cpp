/*
 * Builds the one-field edit dialog of a chain's register row, its editor bound to the data
 * module's source, or set up with a null source when the module is of another type.
 */
#include "frm_uzletlancmod.h"

#include "dm_uzletlanc.h"
#include "registers/registerwindowsetup.h"

#include "zef/ui/zefdbedit.h"

Tfrm_UZLETLANCMOD::Tfrm_UZLETLANCMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_UZLETLANCMOD"));
  setWindowTitle(QStringLiteral("Üzletlánc adatainak megadása"));
  auto *dm = qobject_cast<Tdm_UZLETLANC *>(DBProperties()->DataModule());
  Editors = SetupRegisterDialog(*this, dm ? dm->ds_UZLETLANC : nullptr,
                                {
       {"MEGNEVEZES", QStringLiteral("Megnevezés:"), 60}});
}
