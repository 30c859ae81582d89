/*
 * Builds the dialog for one exchange rate: currency, date, bank and rate. The editors work on the
 * data source of the dialog's Tdm_ARFOLYAM.
 */
#include "frm_arfolyammod.h"

#include "dm_arfolyam.h"
#include "registerwindowsetup.h"

#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

#include <QFormLayout>
#include <QLabel>

Tfrm_ARFOLYAMMOD::Tfrm_ARFOLYAMMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_ARFOLYAMMOD"));
  setWindowTitle(QStringLiteral("Árfolyam adatainak megadása"));
  // The cast gives null for a missing or different module; the form is then set up with a null
  // data source.
  auto *dm = qobject_cast<Tdm_ARFOLYAM *>(DBProperties()->DataModule());
  Editors = SetupRegisterDialog(*this, dm ? dm->ds_ARFOLYAM : nullptr,
                                {
      {"PENZNEM_ID", QStringLiteral("Deviza:"), 0},
      {"DATUM", QStringLiteral("Dátum:"), 0},
      {"DEVKER_ID", QStringLiteral("Bank:"), 0},
      {"ARFOLYAM", QStringLiteral("Árfolyam:"), 0}});
}
