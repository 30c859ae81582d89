/*
 * Edits a chart-of-accounts row through two kinds of controls. Text fields are bound to the data
 * source by the shared dialog setup, while the combo boxes and check boxes go through FChoices,
 * which ties each one to a field by name. DoShow() refreshes the second kind from the row.
 */
#include "frm_szamlatukormod.h"

#include "dm_szamlatukor.h"
#include "fszafatipus.h"
#include "fsztipus.h"
#include "registerwindowsetup.h"

#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>

namespace {
// The first entry has no text and an invalid QVariant as its data, so the user can leave the field
// without a choice; the codes follow in the order given.
void fill(QComboBox *ACombo, const std::vector<std::pair<QString, int>> &AItems)
{
  ACombo->addItem(QString(), QVariant());
  for (const auto &[text, code] : AItems)
    ACombo->addItem(text, code);
}
} // namespace

// FChoices gets a function instead of a pointer, so the data set need not be known while the
// members are being initialised. The function may return null.
Tfrm_SZAMLATUKORMOD::Tfrm_SZAMLATUKORMOD(QWidget *AOwner)
    : Tfrm_EBASEDBPANELDIALOG(AOwner), FChoices([this] { return DataSet(); })
{
  setObjectName(QStringLiteral("frm_SZAMLATUKORMOD"));
  setWindowTitle(QStringLiteral("Számlatükör adatainak megadása"));
  auto *dm = qobject_cast<Tdm_SZAMLATUKOR *>(DBProperties()->DataModule());
  Editors = SetupRegisterDialog(*this, dm ? dm->ds_SZAMLATUKOR : nullptr,
                                {{"FOKONYVISZAMLA", QStringLiteral("Főkönyvi szám:"), 15},
                                 {"MEGNEVEZES_HU", QStringLiteral("Megnevezés:"), 150},
                                 {"MEGNEVEZES_EN", QStringLiteral("Megnevezés (angol):"), 150},
                                 {"MEGNEVEZES_DE", QStringLiteral("Megnevezés (német):"), 150},
                                 {"MEGNEVEZES_FR", QStringLiteral("Megnevezés (francia):"), 150}});
  auto *form = qobject_cast<QFormLayout *>(pnl_CLIENT->layout());

  cb_JELLEG = new QComboBox(pnl_CLIENT);
  cb_JELLEG->setObjectName(QStringLiteral("cb_JELLEG"));
  // Unlike the two combo boxes below, this one has no empty entry: the choice is 0 or 1.
  cb_JELLEG->addItem(QStringLiteral("Főszámla"), 0);
  cb_JELLEG->addItem(QStringLiteral("Könyvelhető"), 1);
  cb_TIPUS = new QComboBox(pnl_CLIENT);
  cb_TIPUS->setObjectName(QStringLiteral("cb_TIPUS"));
  std::vector<TFszTipus::TItem> tipusok;
  TFszTipus::LoadItems(tipusok);
  fill(cb_TIPUS, tipusok);
  cb_AFATIPUS = new QComboBox(pnl_CLIENT);
  cb_AFATIPUS->setObjectName(QStringLiteral("cb_AFATIPUS"));
  std::vector<TFszAFATipus::TItem> afatipusok;
  TFszAFATipus::LoadItems(afatipusok);
  fill(cb_AFATIPUS, afatipusok);
  // Each row goes in right below the previous one, so whatever stood at row 1 before ends up at
  // row 4.
  form->insertRow(1, QStringLiteral("Jelleg:"), cb_JELLEG);
  form->insertRow(2, QStringLiteral("Típus:"), cb_TIPUS);
  form->insertRow(3, QStringLiteral("ÁFA típus:"), cb_AFATIPUS);

  chk_TERMEKFKVSZ = new QCheckBox(QStringLiteral("Termék"), pnl_CLIENT);
  chk_ELOLEG_ADOTT = new QCheckBox(QStringLiteral("Adott előleg"), pnl_CLIENT);
  chk_ELOLEG_KAPOTT = new QCheckBox(QStringLiteral("Kapott előleg"), pnl_CLIENT);
  chk_TERMEKFKVSZ->setObjectName(QStringLiteral("chk_TERMEKFKVSZ"));
  chk_ELOLEG_ADOTT->setObjectName(QStringLiteral("chk_ELOLEG_ADOTT"));
  chk_ELOLEG_KAPOTT->setObjectName(QStringLiteral("chk_ELOLEG_KAPOTT"));
  form->addRow(QString(), chk_TERMEKFKVSZ);
  form->addRow(QString(), chk_ELOLEG_ADOTT);
  form->addRow(QString(), chk_ELOLEG_KAPOTT);

  // The combo boxes already hold their items here, so a stored code can be matched to an entry.
  FChoices.Bind(cb_JELLEG, QStringLiteral("JELLEG"));
  FChoices.Bind(cb_TIPUS, QStringLiteral("TIPUS"));
  FChoices.Bind(cb_AFATIPUS, QStringLiteral("AFATIPUS"));
  FChoices.Bind(chk_TERMEKFKVSZ, QStringLiteral("TERMEKFKVSZ"));
  FChoices.Bind(chk_ELOLEG_ADOTT, QStringLiteral("ELOLEG_ADOTT"));
  FChoices.Bind(chk_ELOLEG_KAPOTT, QStringLiteral("ELOLEG_KAPOTT"));
  resize(520, height());
}

// Null when the dialog runs on a data module of another class.
zef::TzefDataSet *Tfrm_SZAMLATUKORMOD::DataSet() const
{
  auto *dm = qobject_cast<Tdm_SZAMLATUKOR *>(DBProperties()->DataModule());
  return dm ? dm->uds_SZAMLATUKOR() : nullptr;
}

void Tfrm_SZAMLATUKORMOD::RefreshFromFields() { FChoices.Refresh(); }

// The base class shows the dialog first; after that the choices are loaded from the row it stands
// on.
void Tfrm_SZAMLATUKORMOD::DoShow()
{
  Tfrm_EBASEDBPANELDIALOG::DoShow();
  RefreshFromFields();
}
