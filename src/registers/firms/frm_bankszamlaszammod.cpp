/*
 * Sets up the edit dialog of a bank account by listing its columns, labels and lengths for
 * SetupRegisterDialog, which returns the editors kept in Editors.
 */
#include "frm_bankszamlaszammod.h"

#include "dm_bankszamlaszam.h"
#include "registers/registerwindowsetup.h"

Tfrm_BANKSZAMLASZAMMOD::Tfrm_BANKSZAMLASZAMMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_BANKSZAMLASZAMMOD"));
  setWindowTitle(QStringLiteral("Bankszámla adatainak megadása"));
  // If the data module is missing or of another class the cast gives null, and the form is set up
  // with a null source instead of dereferencing it.
  auto *dm = qobject_cast<Tdm_BANKSZAMLASZAM *>(DBProperties()->DataModule());
  Editors = SetupRegisterDialog(*this, dm ? dm->ds_BANKSZAMLASZAM : nullptr,
                                {{"BANK", QStringLiteral("Bank neve:"), 70},
                                 {"MEGNEVEZES", QStringLiteral("Bankszámla elnevezése:"), 40},
                                 {"BANKSZAMLASZAM_GIRO", QStringLiteral("Bankszámlaszám (GIRO):"), 26},
                                 {"BANKSZAMLASZAM_IBAN", QStringLiteral("Bankszámlaszám (IBAN):"), 40},
                                 {"SWIFTCODE", QStringLiteral("SWIFT kód:"), 11},
                                 {"PENZNEM_ID", QStringLiteral("Deviza:"), 0}});
}
