/*
 * Edits one delivery term through four editors bound to the data module's source.
 */
#include "frm_paritasmod.h"

#include "dm_paritas.h"
#include "registers/registerwindowsetup.h"

#include "zef/ui/zefdbedit.h"

Tfrm_PARITASMOD::Tfrm_PARITASMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_PARITASMOD"));
  setWindowTitle(QStringLiteral("Paritás adatainak megadása"));
  auto *dm = qobject_cast<Tdm_PARITAS *>(DBProperties()->DataModule());
  // The key itself, PARITAS_ID, is typed in by the user here, with 3 as its size argument. Without
  // the data module the form is built on a null source.
  Editors = SetupRegisterForm(*this, dm ? dm->ds_PARITAS : nullptr, {
      FormEdit("PARITAS_ID", QStringLiteral("Paritás jele:"), 3),
      FormEdit("MEGNEVEZES", QStringLiteral("Magyar megnevezés:"), 60),
      FormEdit("MEGNEVEZES_IDEGEN", QStringLiteral("Nemzetközi megnev.:"), 60),
      FormMemo("MEGJEGYZES", QStringLiteral("Megjegyzés:"))}, 440);
}
