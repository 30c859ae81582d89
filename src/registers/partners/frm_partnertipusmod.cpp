/*
 * Builds the one-field edit dialog of the register row, its editor bound to the data source of the
 * dialog's data module, or set up with a null source when that module is of another type.
 */
#include "frm_partnertipusmod.h"

#include "dm_partnertipus.h"
#include "registers/registerwindowsetup.h"

#include "zef/ui/zefdbedit.h"

Tfrm_PARTNERTIPUSMOD::Tfrm_PARTNERTIPUSMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_PARTNERTIPUSMOD"));
  setWindowTitle(QStringLiteral("Partnertípus adatainak megadása"));
  auto *dm = qobject_cast<Tdm_PARTNERTIPUS *>(DBProperties()->DataModule());
  Editors = SetupRegisterDialog(*this, dm ? dm->ds_PARTNERTIPUS : nullptr,
                                {
       {"MEGNEVEZES", QStringLiteral("Megnevezés:"), 40}});
}
