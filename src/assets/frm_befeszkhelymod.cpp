/*
 * Builds the edit form of one storage location from a list of field descriptions and attaches
 * format checks to two of its editors. The checks pick the editors by their position in that list,
 * so reordering the fields means changing the indexes 2 and 3 as well.
 */
#include "frm_befeszkhelymod.h"

#include "dm_befeszkhely.h"

#include "common/editvalidator.h"
#include "common/firmconfig.h"
#include "registers/registerwindowsetup.h"

Tfrm_BefeszkHelyMod::Tfrm_BefeszkHelyMod(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_BefeszkHelyMod"));
  setWindowTitle(QStringLiteral("Tárolási helységek"));
  // The cast gives null for any other data module class, and the form is then built without a data
  // source.
  auto *dm = qobject_cast<Tdm_BefeszkHely *>(DBProperties()->DataModule());
  Editors = SetupRegisterForm(
      *this, dm ? dm->ds_Hely : nullptr,
      {FormEdit("MEGNEVEZES", QStringLiteral("Helység: "), 40),
       FormComboSQL("TELEPHELY_ID", QStringLiteral("Telephely:"),
                    QStringLiteral("select TELEPHELY_ID, MEGNEVEZES from TELEPHELYEK where CEG_ID = :CURRENT_CEG_ID "
                                   "order by MEGNEVEZES"),
                    true),
       FormEdit("EMAIL", QStringLiteral("E-mail:"), 60), FormEdit("TELEFON", QStringLiteral("Telefon:"), 50)});
  EditValidator().Add(Editors[2], TValidatorType::vtEMAIL);
  // A free-form phone number is kept unless the firm uses the fixed format.
  if (TFirmConfig::Instance().TelFixFormat)
    EditValidator().Add(Editors[3], TValidatorType::vtTEL);
  EditValidator().GuardDialog(*DBProperties(), this);
}
