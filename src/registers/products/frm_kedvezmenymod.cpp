/*
 * Edits one discount's name and rate, with a red note under the fields. The constructor builds the
 * editors and the note once; DoShow then sets what can change between showings, namely whether the
 * rate is editable and which note is displayed. Both find the data module through DBProperties and
 * accept that it may be absent.
 */
#include "frm_kedvezmenymod.h"

#include "dm_kedvezmenyek.h"
#include "registers/frm_languageoptionsmod.h"
#include "registers/registerwindowsetup.h"

#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

#include <QFormLayout>
#include <QLabel>
#include <QLayout>

Tfrm_KEDVEZMENYMOD::Tfrm_KEDVEZMENYMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_KEDVEZMENYMOD"));
  setWindowTitle(QStringLiteral("Kedvezmény adatainak megadása"));
  auto *dm = qobject_cast<Tdm_KEDVEZMENYEK *>(DBProperties()->DataModule());
  Editors = SetupRegisterForm(*this, dm ? dm->ds_KEDVEZMENYEK : nullptr,
                              {FormEdit("MEGNEVEZES", QStringLiteral("Megnevezés:"), 20),
                               FormEdit("KEDVEZMENYSZAZ", QStringLiteral("Mérték:"))},
                              440);
  lbl_NOTE = new QLabel(this);
  lbl_NOTE->setObjectName(QStringLiteral("lbl_NOTE"));
  lbl_NOTE->setStyleSheet(QStringLiteral("color: red"));
  lbl_NOTE->setWordWrap(true);
  // The note joins the form as a row without a label, after the editors SetupRegisterForm made.
  if (auto *form = qobject_cast<QFormLayout *>(pnl_CLIENT->layout()))
    form->addRow(QString(), lbl_NOTE);
  // The name in the other languages.
  if (!Editors.empty())
    AddLanguageTextsButton(Editors[0], dm ? dm->uds_KEDVEZMENYEK() : nullptr, dm ? dm->tr_KEDVEZMENYEK() : nullptr,
                           Tdm_KEDVEZMENYEK::LanguageTableID, "KEDVEZMENY_ID", 20);
}

void Tfrm_KEDVEZMENYMOD::DoShow()
{
  Tfrm_EBASEDBPANELDIALOG::DoShow();
  auto *dm = qobject_cast<Tdm_KEDVEZMENYEK *>(DBProperties()->DataModule());
  // Mode and usage are read again at each show, because they belong to the row being opened and
  // not to the window.
  const bool view = DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmView;
  const bool used = dm && dm->Used();
  lbl_NOTE->setVisible(!view);
  // Index 1 is the rate, by the order of the form list. It is editable when the dialog is not in
  // view mode and the discount is unused.
  if (Editors.size() > 1)
    Editors[1]->setEnabled(!view && !used);
  lbl_NOTE->setText(used ? QStringLiteral("Ha a kedvezmény használva van, akkor a mértéke nem módosítható!")
                         : QStringLiteral("A negatív mérték felárat jelent!"));
}
