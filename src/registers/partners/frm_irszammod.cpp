/*
 * Builds the edit dialog for one postal code and place pair, with both editors on the list's
 * Tdm_IRSZAM.
 */
#include "frm_irszammod.h"

#include "dm_irszam.h"
#include "registers/registerwindowsetup.h"

#include "zef/ui/zefdbedit.h"

Tfrm_IRSZAMMOD::Tfrm_IRSZAMMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_IRSZAMMOD"));
  setWindowTitle(QStringLiteral("Irányítószám adatai"));
  // Gives null for any other data module, and the editors then get no source.
  auto *dm = qobject_cast<Tdm_IRSZAM *>(DBProperties()->DataModule());
  Editors = SetupRegisterDialog(*this, dm ? dm->ds_IRSZAM : nullptr,
                                {
       {"IRSZAM", QStringLiteral("Irányítószám:"), 10},
       {"HELYSEG", QStringLiteral("Helység:"), 40}});
}
