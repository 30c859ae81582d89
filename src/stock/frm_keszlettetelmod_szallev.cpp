/*
 * Adds a customer order number editor, bound to the document lines, above the inherited rows of
 * the discounted line's dialog.
 */
#include "frm_keszlettetelmod_szallev.h"

#include "dm_keszlet.h"

#include "invoicing/invoices/szamladialoghelpers.h"

#include "zef/ui/zefdbedit.h"

#include <QFormLayout>
#include <QShowEvent>

Tfrm_KESZLETTETELMOD_SZALLEV::Tfrm_KESZLETTETELMOD_SZALLEV(QWidget *AOwner) : Tfrm_KESZLETTETELMOD_KEDVEZ(AOwner)
{
  setObjectName(QStringLiteral("frm_KESZLETTETELMOD_SZALLEV"));
  ed_MEGRENDSZAM = szamladialog::Edit(ts_DEFAULT, FDm ? FDm->ds_TETELEK : nullptr, "MEGRENDSZAM", "ed_MEGRENDSZAM");
  fl_TETEL->insertRow(0, QStringLiteral("Megrendelés:"), ed_MEGRENDSZAM);
}

void Tfrm_KESZLETTETELMOD_SZALLEV::showEvent(QShowEvent *AEvent)
{
  // The base goes first so that nothing it does can take the focus back afterwards.
  Tfrm_KESZLETTETELMOD_KEDVEZ::showEvent(AEvent);
  if (!FReadOnly)
    ed_MEGRENDSZAM->setFocus();
}
