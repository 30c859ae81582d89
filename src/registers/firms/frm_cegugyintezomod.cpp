/*
 * Builds the edit form for one clerk row in the constructor, with its editors on the clerks data
 * source of the Tdm_CEG that the dialog properties supply.
 */
#include "frm_cegugyintezomod.h"

#include "dm_ceg.h"
#include "registers/registerwindowsetup.h"

Tfrm_CEGUGYINTEZOMOD::Tfrm_CEGUGYINTEZOMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_CEGUGYINTEZOMOD"));
  setWindowTitle(QStringLiteral("Ügyintézők adatainak megadása"));
  auto *dm = qobject_cast<Tdm_CEG *>(DBProperties()->DataModule());
  // The type query selects the id first and the name second, sorted by name. When the data module
  // is not a Tdm_CEG, the form gets a null data source.
  Editors = SetupRegisterForm(*this, dm ? dm->ds_CEGUGYINTEZOK : nullptr,
                              {FormEdit("NEV", QStringLiteral("Név:"), 70),
                               FormComboSQL("UGYINTEZO_TIPUS_ID", QStringLiteral("Típus:"),
                                            QStringLiteral("select UGYINTEZO_TIPUS_ID, MEGNEVEZES from UGYINTEZO_TIPUSOK order by MEGNEVEZES")),
                               FormEdit("TELEFON", QStringLiteral("Telefon:"), 50), FormEdit("EMAIL", QStringLiteral("E-mail:"), 60)});
}
