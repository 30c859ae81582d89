/*
 * Builds the collecting code form with its three editors, and decides on each show whether the
 * kind may be chosen.
 */
#include "frm_gyujtokodmod.h"

#include "dm_gyujtokod.h"
#include "registers/registerwindowsetup.h"

#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

#include <QLabel>

Tfrm_GYUJTOKODMOD::Tfrm_GYUJTOKODMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_GYUJTOKODMOD"));
  setWindowTitle(QStringLiteral("Gyűjtőkód adatainak megadása"));
  auto *dm = qobject_cast<Tdm_GYUJTOKOD *>(DBProperties()->DataModule());
  // The kind is stored as 1, 2 or 3 and shown by the name that TipusName gives. TIPUS has to stay
  // first, because DoShow reaches it as Editors[0].
  Editors = SetupRegisterForm(*this, dm ? dm->ds_GYUJTOKOD : nullptr, {
      FormCombo("TIPUS", QStringLiteral("Típus:"), {{zef::Variant(1), Tdm_GYUJTOKOD::TipusName(1)}, {zef::Variant(2), Tdm_GYUJTOKOD::TipusName(2)},
            {zef::Variant(3), Tdm_GYUJTOKOD::TipusName(3)}}),
      FormEdit("MEGNEVEZES", QStringLiteral("Megnevezés:"), 80),
      FormEdit("GYUJTOKOD", QStringLiteral("Gyűjtőkód:"), 10)}, 440);
}

void Tfrm_GYUJTOKODMOD::DoShow()
{
  Tfrm_EBASEDBPANELDIALOG::DoShow();
  // The kind is chosen only for a new code of a list not limited to one kind.
  auto *dm = qobject_cast<Tdm_GYUJTOKOD *>(DBProperties()->DataModule());
  const zef::TzefDataSet *ds = DBProperties()->MainDataset();
  // The state is read at show time, as it differs between a new row and an existing one: dsInsert
  // passes true to TipusEnabled, dsEdit passes false. Without a module or data set the kind is
  // disabled.
  Editors[0]->setEnabled(dm && ds && dm->TipusEnabled(ds->State() == zef::TDataSetState::dsInsert));
}
