/*
 * Builds the dialog for one contact clerk of the firm: name, type, phone and e-mail, bound to
 * ds_CEGUGYINTEZOK.
 */
#include "frm_cegugyintezomod.h"

#include "dm_ceg.h"
#include "registerwindowsetup.h"

Tfrm_CEGUGYINTEZOMOD::Tfrm_CEGUGYINTEZOMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_CEGUGYINTEZOMOD"));
  setWindowTitle(QStringLiteral("Ügyintézők adatainak megadása"));
  // Null for a module other than Tdm_CEG, hence the test before the source is read.
  auto *dm = qobject_cast<Tdm_CEG *>(DBProperties()->DataModule());
  Editors = SetupRegisterDialog(*this, dm ? dm->ds_CEGUGYINTEZOK : nullptr,
                                {
       {"NEV", QStringLiteral("Név:"), 70},
       {"UGYINTEZO_TIPUS_ID", QStringLiteral("Típus:"), 0},
       {"TELEFON", QStringLiteral("Telefon:"), 50},
       {"EMAIL", QStringLiteral("E-mail:"), 60}});
}
