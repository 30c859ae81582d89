/*
 * Builds the dialog for one remark: its name, its text and the document kinds it is meant for. The
 * check boxes share two number fields, one for the document's nature and one for its type.
 */
#include "frm_megjegyzesmod.h"

#include "dm_megjegyzes.h"
#include "registerwindowsetup.h"

#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

#include <QLabel>

Tfrm_MEGJEGYZESMOD::Tfrm_MEGJEGYZESMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_MEGJEGYZESMOD"));
  setWindowTitle(QStringLiteral("Megjegyzés adatainak megadása"));
  auto *dm = qobject_cast<Tdm_MEGJEGYZES *>(DBProperties()->DataModule());
  // The last argument of each check box is its bit: transfer (2) and export (16) together give 18
  // in BIZONYLATRA. Values must stay distinct powers of two within a field, or two boxes would
  // change each other; BIZTIPUS counts from 1 again because it is a separate field.
  Editors = SetupRegisterForm(*this, dm ? dm->ds_MEGJEGYZES : nullptr, {
      FormEdit("MEGNEVEZES", QStringLiteral("Megnevezés:"), 60),
      FormMemo("MEGJEGYZES", QStringLiteral("Megjegyzés:")),
      FormNote(QStringLiteral("Mely bizonylattípus és bizonylat fajtánál")),
      FormCheck("BIZONYLATRA", QStringLiteral("Készpénzes (Kp-s)"), 1),
      FormCheck("BIZONYLATRA", QStringLiteral("Utalásos"), 2),
      FormCheck("BIZONYLATRA", QStringLiteral("Proforma (számla esetén)"), 4),
      FormCheck("BIZONYLATRA", QStringLiteral("EU-s"), 8),
      FormCheck("BIZONYLATRA", QStringLiteral("Export"), 16),
      FormCheck("BIZONYLATRA", QStringLiteral("Fordított ÁFA-s"), 32),
      FormCheck("BIZTIPUS", QStringLiteral("Számla"), 1),
      FormCheck("BIZTIPUS", QStringLiteral("Szállítólevél"), 2)}, 520);
}
