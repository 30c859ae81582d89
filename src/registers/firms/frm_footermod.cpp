/*
 * Builds the footer edit form from FooterRegisterSpec, the description that the footer list also
 * uses, on the data source of Tdm_FOOTER.
 */
#include "frm_footermod.h"

#include "dm_footer.h"
#include "registers/templates/templatewindowsetup.h"

#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

#include <QLabel>

Tfrm_FOOTERMOD::Tfrm_FOOTERMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_FOOTERMOD"));
  setWindowTitle(QStringLiteral("Bizonylat lábléc adatainak megadása"));
  auto *dm = qobject_cast<Tdm_FOOTER *>(DBProperties()->DataModule());
  // The text passed here is the only wording this dialog adds to the shared items. Without a
  // Tdm_FOOTER the data source is null.
  Editors = SetupRegisterForm(*this, dm ? dm->ds_FOOTER : nullptr,
                              TemplateFormItems(FooterRegisterSpec(), QStringLiteral("Automatikus beillesztés új bizonylatra létrehozáskor")), 520);
}
