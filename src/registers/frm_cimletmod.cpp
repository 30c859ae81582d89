/*
 * Builds the dialog for one denomination: its currency, value and type, on the data source of
 * Tdm_CIMLET.
 */
#include "frm_cimletmod.h"

#include "dm_cimlet.h"
#include "registerwindowsetup.h"

#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

#include <QFormLayout>
#include <QLabel>

Tfrm_CIMLETMOD::Tfrm_CIMLETMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_CIMLETMOD"));
  setWindowTitle(QStringLiteral("Címlet adatainak megadása"));
  // The source is taken only if the module really is a Tdm_CIMLET; otherwise the form gets null.
  auto *dm = qobject_cast<Tdm_CIMLET *>(DBProperties()->DataModule());
  Editors = SetupRegisterDialog(*this, dm ? dm->ds_CIMLET : nullptr,
                                {
      {"PENZNEM_ID", QStringLiteral("Deviza:"), 0},
      {"ERTEK", QStringLiteral("Érték:"), 0},
      {"TIPUS", QStringLiteral("Típus:"), 1}});
}
