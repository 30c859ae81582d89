/*
 * Builds a dialog with a single name field bound to the data source of its data module.
 */
#include "frm_befeszkbekerulesmod.h"

#include "dm_befeszkbekerules.h"

#include "registers/registerwindowsetup.h"

Tfrm_BefeszkBekerulesMod::Tfrm_BefeszkBekerulesMod(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_BefeszkBekerulesMod"));
  setWindowTitle(QStringLiteral("Bekerülési jogcímek"));
  auto *dm = qobject_cast<Tdm_BefeszkBekerules *>(DBProperties()->DataModule());
  // With another or no data module the cast gives null and the form is set up without a data
  // source.
  Editors = SetupRegisterForm(*this, dm ? dm->ds_Bekerules : nullptr,
                              {FormEdit("MEGNEVEZES", QStringLiteral("Megnevezés:"), 40)});
}
