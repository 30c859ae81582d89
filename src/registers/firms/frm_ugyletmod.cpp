/*
 * Builds the two-field edit dialog of a deal, bound to the data module's data source.
 */
#include "frm_ugyletmod.h"

#include "dm_ugylet.h"
#include "registers/registerwindowsetup.h"

#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

#include <QLabel>

Tfrm_UGYLETMOD::Tfrm_UGYLETMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_UGYLETMOD"));
  setWindowTitle(QStringLiteral("Ügylet adatainak megadása"));
  auto *dm = qobject_cast<Tdm_UGYLET *>(DBProperties()->DataModule());
  // With no matching data module the form is still built, but on a null data source.
  Editors = SetupRegisterForm(*this, dm ? dm->ds_UGYLET : nullptr, {
      FormEdit("UGYLETSZAM", QStringLiteral("Ügyletszám:"), 20),
      FormEdit("MEGNEVEZES", QStringLiteral("Megnevezés:"), 40)}, 440);
}
