/*
 * Builds the one-field dialog for the name of a public-space type. Its limit of 20 characters
 * matches the cut Tframe_CIM::AddKozterjelleg() makes when it adds a type.
 */
#include "frm_kozterjellegmod.h"

#include "dm_kozterjellegek.h"
#include "registers/registerwindowsetup.h"

#include "zef/ui/zefdbedit.h"

Tfrm_KOZTERJELLEGMOD::Tfrm_KOZTERJELLEGMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_KOZTERJELLEGMOD"));
  setWindowTitle(QStringLiteral("Közterület adatainak megadása"));
  auto *dm = qobject_cast<Tdm_KOZTERJELLEGEK *>(DBProperties()->DataModule());
  Editors = SetupRegisterDialog(*this, dm ? dm->ds_KOZTERJELLEGEK : nullptr,
                                {
       {"MEGNEVEZES", QStringLiteral("Megnevezés:"), 20}});
}
