/*
 * Builds the dialog for one document footer: name, text, and the kinds of document that get it by
 * themselves on creation. These kinds are not separate fields but bits of two numbers, BIZONYLATRA
 * and BIZTIPUS.
 */
#include "frm_footermod.h"

#include "dm_footer.h"
#include "registerwindowsetup.h"

#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

#include <QLabel>

Tfrm_FOOTERMOD::Tfrm_FOOTERMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_FOOTERMOD"));
  setWindowTitle(QStringLiteral("Bizonylat lábléc adatainak megadása"));
  auto *dm = qobject_cast<Tdm_FOOTER *>(DBProperties()->DataModule());
  // Each check box stands for one bit of its field: cash (1) and EU (8) ticked together make
  // BIZONYLATRA 9, invoice and delivery note together make BIZTIPUS 3. A new kind needs the next
  // free power of two, and changing a value would alter the meaning of stored rows.
  Editors = SetupRegisterForm(*this, dm ? dm->ds_FOOTER : nullptr, {
      FormEdit("MEGNEVEZES", QStringLiteral("Megnevezés:"), 60),
      FormMemo("FOOTER", QStringLiteral("Lábléc:")),
      FormNote(QStringLiteral("Automatikus beillesztés új bizonylatra létrehozáskor")),
      FormCheck("BIZONYLATRA", QStringLiteral("Készpénzes (Kp-s)"), 1),
      FormCheck("BIZONYLATRA", QStringLiteral("Utalásos"), 2),
      FormCheck("BIZONYLATRA", QStringLiteral("Proforma (számla esetén)"), 4),
      FormCheck("BIZONYLATRA", QStringLiteral("EU-s"), 8),
      FormCheck("BIZONYLATRA", QStringLiteral("Export"), 16),
      FormCheck("BIZONYLATRA", QStringLiteral("Fordított ÁFA-s"), 32),
      FormCheck("BIZTIPUS", QStringLiteral("Számla"), 1),
      FormCheck("BIZTIPUS", QStringLiteral("Szállítólevél"), 2)}, 520);
}
