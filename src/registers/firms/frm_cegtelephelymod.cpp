/*
 * Builds the edit dialog for one row of the sites data source of Tdm_CEG, with all the work done
 * in the constructor. A single table of fields drives it: SetupRegisterDialog turns the table into
 * editors, and the later steps refer to those editors by position. The two copy buttons go through
 * the data module and not through the editors. The validators are attached last, when the editors
 * exist.
 */
#include "frm_cegtelephelymod.h"

#include "dm_ceg.h"
#include "registers/registerwindowsetup.h"

#include "common/editvalidator.h"
#include "common/firmconfig.h"

#include "zef/ui/zefdbedit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

Tfrm_CEGTELEPHELYMOD::Tfrm_CEGTELEPHELYMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_CEGTELEPHELYMOD"));
  setWindowTitle(QStringLiteral("Telephely adatainak megadása"));
  auto *dm = qobject_cast<Tdm_CEG *>(DBProperties()->DataModule());
  // The order of this table is a contract: the validator indices and the row number of the copy
  // buttons below count from it, starting at 0. A field added or moved in the middle shifts them;
  // one put after IPA_SZAM (20) does not.
  const std::vector<TRegisterEditor> fields = {
    {"MEGNEVEZES", QStringLiteral("Megnevezés:"), 40},
    {"TH_IRSZAM", QStringLiteral("Telephely címe – irányítószám:"), 10},
    {"TH_HELYSEG", QStringLiteral("Telephely címe – helység:"), 50},
    {"TH_UTCA", QStringLiteral("Telephely címe – közterület:"), 50},
    {"TH_HAZSZAM", QStringLiteral("Telephely címe – házszám:"), 10},
    {"IRSZAM", QStringLiteral("Számlázási cím – irányítószám:"), 10},
    {"HELYSEG", QStringLiteral("Számlázási cím – helység:"), 50},
    {"UTCA", QStringLiteral("Számlázási cím – közterület:"), 50},
    {"HAZSZAM", QStringLiteral("Számlázási cím – házszám:"), 10},
    {"LEV_IRSZAM", QStringLiteral("Levelezési cím – irányítószám:"), 10},
    {"LEV_HELYSEG", QStringLiteral("Levelezési cím – helység:"), 50},
    {"LEV_UTCA", QStringLiteral("Levelezési cím – közterület:"), 50},
    {"LEV_HAZSZAM", QStringLiteral("Levelezési cím – házszám:"), 10},
    {"TELEFON", QStringLiteral("Telefon:"), 50},
    {"TELEFAX", QStringLiteral("Fax:"), 50},
    {"EMAIL", QStringLiteral("E-mail:"), 60},
    {"EMAIL2", QStringLiteral("E-mail 2:"), 60},
    {"WEB", QStringLiteral("Web:"), 80},
    {"TEAOR_SZAM", QStringLiteral("TEÁOR:"), 4},
    {"ADOFSZ_SZAM", QStringLiteral("Adó folyószámla azonosító:"), 9},
    {"IPA_SZAM", QStringLiteral("IPA szám:"), 10}};
  const std::vector<zef::TzefDBEdit *> edits = SetupRegisterDialog(*this, dm ? dm->ds_TELEPHELYEK : nullptr, fields);
  // The setup returns zef::TzefDBEdit pointers while Editors holds QWidget pointers, so they are
  // converted one by one; a plain vector assignment would not compile.
  Editors.assign(edits.begin(), edits.end());

  // "Sz" and "L" under the site address: the whole site address into the billing or the
  // mailing address.
  auto *copy = new QWidget(pnl_DBDIALOG);
  auto *row = new QHBoxLayout(copy);
  row->setContentsMargins(0, 0, 0, 0);
  btn_COPY_SZ = new QPushButton(QStringLiteral("Sz"), copy);
  btn_COPY_SZ->setObjectName(QStringLiteral("btn_COPY_SZ"));
  btn_COPY_SZ->setToolTip(QStringLiteral("Cím másolása a \"Számlázási\" címhez"));
  btn_COPY_L = new QPushButton(QStringLiteral("L"), copy);
  btn_COPY_L->setObjectName(QStringLiteral("btn_COPY_L"));
  btn_COPY_L->setToolTip(QStringLiteral("Cím másolása a \"Levelezési\" címhez"));
  row->addWidget(btn_COPY_SZ);
  row->addWidget(btn_COPY_L);
  row->addStretch(1);
  if (auto *form = qobject_cast<QFormLayout *>(pnl_DBDIALOG->layout())) {
    // Rows 0 to 4 are the name and the four site address fields, so row 5 comes right after
    // TH_HAZSZAM. Only the form rows move: Editors[5] is still IRSZAM.
    form->insertRow(5, QString(), copy);
    // The dialog grows by the inserted row and its gap, for example by 30 for a height hint of 24
    // and a spacing of 6.
    resize(width(), height() + copy->sizeHint().height() + form->verticalSpacing());
  }
  // Without a Tdm_CEG the buttons are shown but not connected. LEV_ is the prefix that the mailing
  // fields share, as in LEV_IRSZAM; the billing fields carry none.
  if (dm) {
    connect(btn_COPY_SZ, &QPushButton::clicked, this, [dm] { dm->CopySiteAddress(QString()); });
    connect(btn_COPY_L, &QPushButton::clicked, this, [dm] { dm->CopySiteAddress(QStringLiteral("LEV_")); });
  }

  using V = TValidatorType;
  // Positions in Editors: 15 is EMAIL, 16 EMAIL2, 18 TEAOR_SZAM and 19 ADOFSZ_SZAM. WEB (17) gets
  // no rule, and 13 and 14 below are TELEFON and TELEFAX.
  std::vector<std::pair<int, V>> rules = {{15, V::vtEMAIL}, {16, V::vtEMAIL}, {18, V::vtTEAOR}, {19, V::vtADOFOLYOSZAMLA}};
  // A firm may keep free-form phone numbers.
  if (TFirmConfig::Instance().TelFixFormat) {
    rules.emplace_back(13, V::vtTEL);
    rules.emplace_back(14, V::vtTEL);
  }
  for (const auto &[index, type] : rules)
    EditValidator().Add(Editors[size_t(index)], type);
  EditValidator().GuardDialog(*DBProperties(), this);
}
