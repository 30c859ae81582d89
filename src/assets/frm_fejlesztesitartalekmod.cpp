/*
 * Sets up the edit form of one development reserve: the constructor binds seven editors to the
 * data source of the dialog's data module and keeps them in Editors in the order they are listed.
 */
#include "frm_fejlesztesitartalekmod.h"

#include "dm_fejlesztesitartalek.h"

#include "registers/registerwindowsetup.h"

Tfrm_FejlesztesiTartalekMod::Tfrm_FejlesztesiTartalekMod(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_FejlesztesiTartalekMod"));
  setWindowTitle(QStringLiteral("Fejlesztési tartalék"));
  // The cast gives null when the dialog has another data module or none; the form is then set up
  // with a null data source.
  auto *dm = qobject_cast<Tdm_FejlesztesiTartalek *>(DBProperties()->DataModule());
  Editors = SetupRegisterForm(
      *this, dm ? dm->ds_FejlesztesiTartalek : nullptr,
      {FormEdit("MEGNEVEZES", QStringLiteral("Megnevezés:"), 40), FormEdit("KEPZES_DATUM", QStringLiteral("Képzés dátum:")),
       FormEdit("LEJARAT_DATUM", QStringLiteral("Lejárat dátum:")), FormEdit("KERET_OSSZEG", QStringLiteral("Keret:")),
       FormComboSQL("BASE_PENZNEM_ID", QStringLiteral("Deviza:"),
                    QStringLiteral("select PENZNEM_ID, DEVIZANEM from PENZNEMEK order by DEVIZANEM")),
       FormEdit("FELHASZNALT_OSSZEG", QStringLiteral("Felhasznált:")),
       FormEdit("MARADEK_OSSZEG", QStringLiteral("Maradék:"))});
  // The used amount and the remainder are computed: shown, never typed, out of the tab order.
  for (size_t i : {size_t(5), size_t(6)}) {
    // The two positions count from zero in the list above, so an editor added before them shifts
    // both.
    Editors[i]->setEnabled(false);
    Editors[i]->setFocusPolicy(Qt::NoFocus);
  }
}
