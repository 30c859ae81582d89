/*
 * Edits one unit of measure: its name, short name and NAV unit type. All the work is done in the
 * constructor, which binds the editors to the data module's source and adds a button for
 * translated short names.
 */
#include "frm_meegysegmod.h"

#include "dm_meegyseg.h"
#include "registers/frm_languageoptionsmod.h"
#include "registers/registerwindowsetup.h"

#include "zef/ui/zefdbedit.h"

Tfrm_MEEGYSEGMOD::Tfrm_MEEGYSEGMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_MEEGYSEGMOD"));
  setWindowTitle(QStringLiteral("Mennyiségi egység adatainak megadása"));
  auto *dm = qobject_cast<Tdm_MEEGYSEG *>(DBProperties()->DataModule());
  // Later code picks editors by position: 0 is the name, 1 the short name, 2 the NAV type. A row
  // inserted in between shifts the tooltip and the language button to the wrong field.
  Editors = SetupRegisterForm(*this, dm ? dm->ds_MEEGYSEG : nullptr, {
      FormEdit("MEGNEVEZES", QStringLiteral("Megnevezés:"), 20),
      FormEdit("MEEGYS_ROVID", QStringLiteral("Rövidnév:"), 4),
      FormComboSQL("MEEGYSEG_NAV_ID", QStringLiteral("NAV típus:"),
                   QStringLiteral("select MEEGYSEG_NAV_ID, MEGNEVEZES from MEEGYSEGEK_NAV order by MEGNEVEZES"))}, 440);
  if (Editors.size() > 2)
    Editors[2]->setToolTip(QStringLiteral("NAV online számla megfeleltetés"));
  // The short name in the other languages, as short as the unit's own.
  if (Editors.size() > 1)
    btn_NYELV = AddLanguageTextsButton(Editors[1], dm ? dm->uds_MEEGYSEG() : nullptr, dm ? dm->tr_MEEGYSEG() : nullptr,
                                       Tdm_MEEGYSEG::LanguageTableID, "MEEGYSEG_ID", 4);
}
