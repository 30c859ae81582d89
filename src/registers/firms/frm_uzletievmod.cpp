/*
 * Builds the edit dialog of a business year and adapts it each time it is shown. The constructor
 * creates the editors in a fixed order, and DoShow uses positions 3 and 4 of that order. For a row
 * being inserted it removes the closed box, and for every row it decides whether the currency may
 * be changed.
 */
#include "frm_uzletievmod.h"

#include "dm_uzletiev.h"
#include "registers/registerwindowsetup.h"

#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

#include <QLabel>

Tfrm_UZLETIEVMOD::Tfrm_UZLETIEVMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_UZLETIEVMOD"));
  setWindowTitle(QStringLiteral("Üzleti év adatainak megadása"));
  auto *dm = qobject_cast<Tdm_UZLETIEV *>(DBProperties()->DataModule());
  // DoShow relies on LEZARVA being at index 3 and PENZNEM_ID at index 4, counted from 0.
  Editors = SetupRegisterForm(*this, dm ? dm->ds_UZLETIEV : nullptr, {
      FormEdit("KEZDETE", QStringLiteral("Kezdete:")),
      FormEdit("VEGE", QStringLiteral("Vége:")),
      FormEdit("MEGNEVEZES", QStringLiteral("Megnevezés:"), 40),
      FormCheck("LEZARVA", QStringLiteral("Lezárva")),
      FormComboSQL("PENZNEM_ID", QStringLiteral("Könyvvezetés pénzneme:"), QStringLiteral("select PENZNEM_ID, DEVIZANEM from PENZNEMEK order by DEVIZANEM")),
      FormNote(QStringLiteral("Ha az üzleti év könyveléseket tartalmaz, akkor a pénznemet nem lehet megváltoztatni!"))}, 440);
}

void Tfrm_UZLETIEVMOD::DoShow()
{
  Tfrm_EBASEDBPANELDIALOG::DoShow();
  auto *dm = qobject_cast<Tdm_UZLETIEV *>(DBProperties()->DataModule());
  const zef::TzefDataSet *ds = DBProperties()->MainDataset();
  const bool isNew = ds && ds->State() == zef::TDataSetState::dsInsert;
  // A new year is never closed: its box is not shown and the dialog shrinks by it.
  if (isNew && Editors[3]->isVisible()) {
    const int h = Editors[3]->sizeHint().height();
    Editors[3]->setVisible(false);
    resize(width(), height() - h);
  }
  // With no data module the combo stays enabled; otherwise CurrencyEnabled decides.
  Editors[4]->setEnabled(!dm || dm->CurrencyEnabled());
}
