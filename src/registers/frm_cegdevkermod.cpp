/*
 * Builds the dialog for the rounding of one currency, with separate decimals for invoices
 * (TETELTIZEDES) and products (TORZSTIZEDES).
 */
#include "frm_cegdevkermod.h"

#include "dm_ceg.h"
#include "registerwindowsetup.h"

Tfrm_CEGDEVKERMOD::Tfrm_CEGDEVKERMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_CEGDEVKERMOD"));
  setWindowTitle(QStringLiteral("Kerekítésének megadása"));
  // A module of another class gives null, which is passed on as a null source.
  auto *dm = qobject_cast<Tdm_CEG *>(DBProperties()->DataModule());
  Editors = SetupRegisterDialog(*this, dm ? dm->ds_PENZNEMKEREKITESEK : nullptr,
                                {
       {"PENZNEM_ID", QStringLiteral("Pénznem:"), 0},
       {"TETELTIZEDES", QStringLiteral("Számla tizedes:"), 1},
       {"TORZSTIZEDES", QStringLiteral("Termék tizedes:"), 1}});
}
