/*
 * Builds the dialog for the name and validity dates of one special-price list. It goes through
 * SetupRegisterForm, so Editors holds plain widgets.
 */
#include "frm_egyediarmod.h"

#include "dm_egyediar.h"
#include "registerwindowsetup.h"

#include "zef/ui/zefdbedit.h"

Tfrm_EGYEDIARMOD::Tfrm_EGYEDIARMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_EGYEDIARMOD"));
  setWindowTitle(QStringLiteral("Akció adatainak megadása"));
  // A module of another class gives null here and a null source below.
  auto *dm = qobject_cast<Tdm_EGYEDIAR *>(DBProperties()->DataModule());
  Editors = SetupRegisterForm(*this, dm ? dm->ds_EGYEDIARAK : nullptr,
                              {FormEdit("MEGNEVEZES", QStringLiteral("Akció elnevezése:"), 40),
                               FormEdit("KEZDETE", QStringLiteral("Kezdete:")), FormEdit("VEGE", QStringLiteral("Vége:"))},
                              440);
}
