/*
 * Puts the field MEGRENDSZAM on the receipt's header as the last row, below those of the partner
 * level, whose constructor has already run.
 */
#include "frm_keszletmod_bevetelezes.h"

#include "dm_keszlet.h"

#include "invoicing/invoices/szamladialoghelpers.h"

#include <QFormLayout>

Tfrm_KeszletMod_Bevetelezes::Tfrm_KeszletMod_Bevetelezes(QWidget *AOwner) : Tfrm_KESZLETMOD_PARTNER(AOwner)
{
  setObjectName(QStringLiteral("frm_KeszletMod_Bevetelezes"));
  ed_MEGRENDSZAM = szamladialog::Edit(ts_DEFAULT, FDm ? FDm->ds_SZALLITOLEVEL : nullptr, "MEGRENDSZAM", "ed_MEGRENDSZAM");
  fl_FEJ->addRow(QStringLiteral("Bejövő bizonylatszám:"), ed_MEGRENDSZAM);
}
