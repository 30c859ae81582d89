/*
 * Builds the payment method form and keeps two of its editors enabled or disabled according to the
 * row. The constructor creates the editors and binds a field link to KP, whose callback sets the
 * states. DoShow then asks the data module whether the cash flag may change, stores the answer in
 * FKpEnabled and runs the link.
 */
#include "frm_fizetesimodmod.h"

#include "dm_fizetesimod.h"
#include "registers/frm_languageoptionsmod.h"
#include "registers/registerwindowsetup.h"

#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

#include <QLabel>

Tfrm_FIZETESIMODMOD::Tfrm_FIZETESIMODMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_FIZETESIMODMOD"));
  setWindowTitle(QStringLiteral("Fizetési mód adatainak megadása"));
  auto *dm = qobject_cast<Tdm_FIZETESIMOD *>(DBProperties()->DataModule());
  Editors = SetupRegisterForm(*this, dm ? dm->ds_FIZETESIMOD : nullptr, {
      FormEdit("MEGNEVEZES", QStringLiteral("Megnevezés:"), 40),
      FormEdit("SZAMLARA", QStringLiteral("Számlára:"), 20),
      FormEdit("FIZHAT", QStringLiteral("Fizetési határidő (nap):")),
      FormCheck("KP", QStringLiteral("KP-és fizetési mód")),
      FormEdit("KEDVEZMENY", QStringLiteral("Kedvezmény (%):")),
      FormComboSQL("FIZETESIMODTIPUS_ID", QStringLiteral("Típus:"), QStringLiteral("select FIZETESIMODTIPUS_ID, MEGNEVEZES from FIZETESIMODTIPUSOK order by MEGNEVEZES"))}, 440);
  // The invoice text in the other languages.
  if (Editors.size() > 1)
    btn_NYELV = AddLanguageTextsButton(Editors[1], dm ? dm->uds_FIZETESIMOD() : nullptr, dm ? dm->tr_FIZETESIMOD() : nullptr,
                                       Tdm_FIZETESIMOD::TableID, "FIZETESIMOD_ID", 20);
  // The callback reads FKpEnabled when it runs, not when it is bound, so it follows the value that
  // DoShow stores. Positions 2 and 3 are FIZHAT and KP in the list above; reordering that list
  // means changing them here.
  if (dm) {
    FStates = std::make_unique<TRegisterFieldLink>(nullptr, [this, dm](const zef::Variant &) {
      Editors[2]->setEnabled(dm->FizhatEnabled()); // a cash method has no deadline
      Editors[3]->setEnabled(FKpEnabled);
    });
    FStates->Bind(dm->ds_FIZETESIMOD, QStringLiteral("KP"));
  }
}

void Tfrm_FIZETESIMODMOD::DoShow()
{
  Tfrm_EBASEDBPANELDIALOG::DoShow();
  // The cash flag of a method already on an invoice stays as it is.
  if (auto *dm = qobject_cast<Tdm_FIZETESIMOD *>(DBProperties()->DataModule()))
    FKpEnabled = dm->KpEnabled();
  // This comes after FKpEnabled is set, because the callback uses it for the KP box. FStates is
  // null when the constructor found no Tdm_FIZETESIMOD.
  if (FStates)
    FStates->Show();
}
