/*
 * Builds the journal edit dialog and keeps its editors in step with the journal's type. The
 * constructor creates the editors from one list, and the other methods reach them by position in
 * Editors. DoShow fetches two permissions from the data module into FArfolyamFree and FKpFree,
 * then calls RefreshStates. The same RefreshStates runs through FStates, which is bound to the
 * type field, so the enabled states follow the row. PickAccount hands the account field to the
 * account picker.
 */
#include "frm_naplomod.h"

#include "dm_naplo.h"
#include "registers/chart/common_szamlatukor.h"
#include "registers/registerwindowsetup.h"
#include "common/firmconfig.h"

#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefdbedit.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

Tfrm_NAPLOMOD::Tfrm_NAPLOMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_NAPLOMOD"));
  setWindowTitle(QStringLiteral("Napló adatainak megadása"));
  auto *dm = qobject_cast<Tdm_NAPLO *>(DBProperties()->DataModule());
  // The order here is a contract: RefreshStates, PickAccount and DoShow use fixed indexes, counted
  // from 0. NAPLOTIPUS_ID is 0, FSZJELLEG 4, FOKONYVISZAM 6, and the three check boxes are 7, 8
  // and 9. A row inserted in the middle shifts all later ones, so those indexes must be changed
  // with it.
  Editors = SetupRegisterForm(*this, dm ? dm->ds_NAPLO : nullptr, {
      FormComboSQL("NAPLOTIPUS_ID", QStringLiteral("Naplótípus:"), TypeSQL(dm)),
      FormEdit("MEGNEVEZES", QStringLiteral("Megnevezés:"), 40),
      FormMemo("MEGJEGYZES", QStringLiteral("Megjegyzés:")),
      FormComboSQL("PENZNEM_ID", QStringLiteral("Pénznem:"), QStringLiteral("select PENZNEM_ID, DEVIZANEM from PENZNEMEK order by DEVIZANEM"), true),
      FormCombo("FSZJELLEG", QStringLiteral("Jelleg:"), {{zef::Variant(1), QStringLiteral("Vevő")}, {zef::Variant(2), QStringLiteral("Szállító")},
            {zef::Variant(3), QStringLiteral("Nem folyószámlás")}}, true),
      FormComboSQL("PARTNER_ID", QStringLiteral("Partner:"), QStringLiteral("select PARTNER_ID, NEV from PARTNEREK where CEG_ID = %1 and TOROLT = 0 order by NEV")
               .arg(TFirmConfig::Instance().CurrentFirmID), true),
      FormEdit("FOKONYVISZAM", QStringLiteral("Főkönyvi szám:"), 15),
      FormCheck("ARFOLYAMDIFFELSZAMOLAS", QStringLiteral("Automatikus árfolyam különbözet elszámolása csak ebben a naplóban")),
      FormCheck("KPKIEGYENLITES", QStringLiteral("Automatikus KP kiegyenlítés könyvelése csak ebben a naplóban")),
      FormCheck("ATLAGAR", QStringLiteral("Átlagár számítás"))}, 520);
  if (dm) {
    // CaptionFor receives the title set above, so that title has to be in place before this call.
    setWindowTitle(Tdm_NAPLO::CaptionFor(windowTitle(), dm->DataType(), true));
    // The callback ignores the value it is given, because RefreshStates reads the whole row again.
    // The dialog owns the link, so the captured this stays valid as long as the link exists.
    FStates = std::make_unique<TRegisterFieldLink>(nullptr, [this](const zef::Variant &) { RefreshStates(); });
    FStates->Bind(dm->ds_NAPLO, QStringLiteral("NAPLOTIPUS_ID"));
  }
  // If the account editor is not a QLineEdit, the cast gives null, no button is added and
  // a_FOKONYVISZAM_PICK stays null.
  if (auto *account = qobject_cast<QLineEdit *>(Editors[6])) {
    a_FOKONYVISZAM_PICK = account->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    a_FOKONYVISZAM_PICK->setObjectName(QStringLiteral("a_FOKONYVISZAM_PICK"));
    a_FOKONYVISZAM_PICK->setToolTip(QStringLiteral("Főkönyvi szám kiválasztása"));
    connect(a_FOKONYVISZAM_PICK, &QAction::triggered, this, [this] { PickAccount(); });
  }
  Editors[7]->setToolTip(QString());
  Editors[9]->setEnabled(false); // average price is not computed
  resize(520, height());
}

bool Tfrm_NAPLOMOD::PickAccount()
{
  auto *dm = qobject_cast<Tdm_NAPLO *>(DBProperties()->DataModule());
  // The order of the tests matters: the module is checked before its dataset is touched. A
  // disabled account editor also blocks the picker, so the button cannot get round a closed field.
  if (!dm || !dm->uds_NAPLO()->Active() || !Editors[6]->isEnabled())
    return false;
  // The picker opens on the journal's account (or its nearest parent).
  return TCommon_Szamlatukor::SelectFrom(TKnowSelectorForm::ksfFokonyviszam, dm->uds_NAPLO()->FieldByName(QStringLiteral("FOKONYVISZAM")),
                                         TAutoEditMode::aeEdit, true);
}

// Builds the query of the type combo, narrowed to a single type when the module works in a
// restricted mode. For OnlyPenztar it becomes "... from NAPLOTIPUSOK where NAPLOTIPUS_ID = 6 order
// by MEGNEVEZES". A null module or another mode lists every type. Both added parts begin with a
// space, which keeps the joined SQL valid.
QString Tfrm_NAPLOMOD::TypeSQL(const Tdm_NAPLO *ADM)
{
  QString where;
  if (ADM && ADM->DataType() == Tdm_NAPLO::TDataType::OnlyPenztar)
    where = QStringLiteral(" where NAPLOTIPUS_ID = 6");
  else if (ADM && ADM->DataType() == Tdm_NAPLO::TDataType::OnlyVegyes)
    where = QStringLiteral(" where NAPLOTIPUS_ID = 0");
  return QStringLiteral("select NAPLOTIPUS_ID, MEGNEVEZES from NAPLOTIPUSOK") + where + QStringLiteral(" order by MEGNEVEZES");
}

void Tfrm_NAPLOMOD::DoShow()
{
  Tfrm_EBASEDBPANELDIALOG::DoShow();
  if (auto *dm = qobject_cast<Tdm_NAPLO *>(DBProperties()->DataModule())) {
    // Both answers are stored at show time, and RefreshStates uses the stored values on each type
    // change. They must therefore be set before the call at the end of this method.
    FArfolyamFree = dm->ArfolyamDiffFree();
    FKpFree = dm->KpKiegyenlitesFree();
    // AutoArfolyamKulonbozet is a replaceable callable, tested first because it may be unset; the
    // tooltip is then left as it is.
    if (Tdm_NAPLO::AutoArfolyamKulonbozet && Tdm_NAPLO::AutoArfolyamKulonbozet(dm->UzletiEvID()))
      Editors[7]->setToolTip(Tdm_NAPLO::AutoArfolyamText());
  }
  RefreshStates();
}

void Tfrm_NAPLOMOD::RefreshStates()
{
  auto *dm = qobject_cast<Tdm_NAPLO *>(DBProperties()->DataModule());
  const zef::TzefDataSet *ds = DBProperties()->MainDataset();
  // Without an active dataset there is no row to judge by, so the editors keep their present
  // state.
  if (!dm || !ds || !ds->Active())
    return;
  // NULL is read as -1, because 0 is a real journal type. A row with no type yet thus matches
  // neither the test for 0 nor the one for 6 below.
  auto value = [ds](const char *AName) {
    const zef::TzefField &f = ds->FieldByName(QString::fromLatin1(AName));
    return f.IsNull() ? -1 : f.AsInteger();
  };
  const int tipus = value("NAPLOTIPUS_ID");
  Editors[0]->setEnabled(dm->TypeChangeEnabled());
  Editors[4]->setEnabled(Tdm_NAPLO::NatureEnabledFor(tipus));
  // A ticked box stays open so that it can be unticked.
  Editors[7]->setEnabled(value("ARFOLYAMDIFFELSZAMOLAS") == 1 || (tipus == 0 && FArfolyamFree));
  // The same rule as for the box before it, but tied to type 6 and FKpFree.
  Editors[8]->setEnabled(value("KPKIEGYENLITES") == 1 || (tipus == 6 && FKpFree));
}
