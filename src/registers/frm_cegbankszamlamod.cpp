/*
 * Builds the dialog for one bank account of the firm, with its GIRO and IBAN numbers in separate
 * fields. The rows are bound to ds_CEGBANKSZAMLAK of the Tdm_CEG that the dialog's DBProperties()
 * supplies.
 */
#include "frm_cegbankszamlamod.h"

#include "dm_ceg.h"
#include "registerwindowsetup.h"

Tfrm_CEGBANKSZAMLAMOD::Tfrm_CEGBANKSZAMLAMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_CEGBANKSZAMLAMOD"));
  setWindowTitle(QStringLiteral("Bankszámlaszám adatainak megadása"));
  // Without a Tdm_CEG here dm is null, and SetupRegisterDialog gets a null source instead of a
  // crash on dm.
  auto *dm = qobject_cast<Tdm_CEG *>(DBProperties()->DataModule());
  Editors = SetupRegisterDialog(*this, dm ? dm->ds_CEGBANKSZAMLAK : nullptr,
                                {
       {"BANK", QStringLiteral("Bank neve:"), 70},
       {"MEGNEVEZES", QStringLiteral("Bankszámla elnevezése:"), 40},
       {"BANKSZAMLASZAM_GIRO", QStringLiteral("Bankszámlaszám (GIRO):"), 26},
       {"BANKSZAMLASZAM_IBAN", QStringLiteral("Bankszámlaszám (IBAN):"), 40},
       {"SWIFTCODE", QStringLiteral("SWIFT kód:"), 11},
       {"PENZNEM_ID", QStringLiteral("Pénznem:"), 0},
       {"TELEPHELY_ID", QStringLiteral("Központ/Telephely (ha nincs kitöltve, akkor mindenhol kiválasztható):"), 0}});
}
