/*
 * Builds the remark edit form from MegjegyzesRegisterSpec, so its items stay in step with the
 * remarks list.
 */
#include "frm_megjegyzesmod.h"

#include "dm_megjegyzes.h"
#include "registers/templates/templatewindowsetup.h"

#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

#include <QLabel>

Tfrm_MEGJEGYZESMOD::Tfrm_MEGJEGYZESMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_MEGJEGYZESMOD"));
  setWindowTitle(QStringLiteral("Megjegyzés adatainak megadása"));
  auto *dm = qobject_cast<Tdm_MEGJEGYZES *>(DBProperties()->DataModule());
  // Only the caption passed here is particular to this dialog. The data source is null when the
  // data module is not a Tdm_MEGJEGYZES.
  Editors = SetupRegisterForm(*this, dm ? dm->ds_MEGJEGYZES : nullptr,
                              TemplateFormItems(MegjegyzesRegisterSpec(), QStringLiteral("Mely bizonylattípus és bizonylat fajtánál")), 520);
}
