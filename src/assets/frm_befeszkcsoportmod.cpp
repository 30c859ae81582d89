/*
 * Edits one asset group: identifier, name, main group, and a table of default accounts for each
 * transaction kind in the chosen business year. The constructor builds the widgets and connects
 * their signals, Loaded then fills them from the data module, and later edits flow back through
 * the handlers. The account rows live in FDM->Fksz; the table shows only the rows FilterFksz gives
 * for the chosen year, so each table row carries its index into that list. FUpdating tells
 * program-made changes from the user's, and handlers that write data return while it is set.
 */
#include "frm_befeszkcsoportmod.h"

#include "befeszkwidgets.h"
#include "dm_befeszkcsoport.h"

#include "common/firmconfig.h"
#include "registers/registerwindowsetup.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/common/exceptiontext.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using zef::Variant;

Tfrm_BefeszkCsoportMod::Tfrm_BefeszkCsoportMod(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_BefeszkCsoportMod"));
  setWindowTitle(QStringLiteral("Befektetett eszközök csoportjai"));
  Ask = [](const QString &AText) { return zef::AskYesNo(AText); };
  ShowError = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkError); };
  // Null when the data module is of another class; the form is then built without a data source,
  // and Loaded and the handlers that use the module return early.
  FDM = qobject_cast<Tdm_BefeszkCsoport *>(DBProperties()->DataModule());
  Editors = SetupRegisterForm(*this, FDM ? FDM->ds_Csoport : nullptr,
                              {FormEdit("AZONOSITO", QStringLiteral("Csoportazonosító:"), 8),
                               FormEdit("MEGNEVEZES", QStringLiteral("Megnevezés: "), 80)},
                              560);
  auto *form = qobject_cast<QFormLayout *>(pnl_DBDIALOG->layout());
  lcb_FoCsoport = new QComboBox(pnl_DBDIALOG);
  lcb_FoCsoport->setObjectName(QStringLiteral("lcb_FoCsoport"));
  auto *gb = new QGroupBox(QStringLiteral("Főkönyvi számok"), pnl_DBDIALOG);
  auto *gv = new QVBoxLayout(gb);
  auto *yh = new QHBoxLayout;
  yh->addWidget(new QLabel(QStringLiteral("Üzleti év:"), gb));
  lcb_UzletiEv = new QComboBox(gb);
  lcb_UzletiEv->setObjectName(QStringLiteral("lcb_UzletiEv"));
  yh->addWidget(lcb_UzletiEv);
  btn_EszkozFrissit = new QToolButton(gb);
  btn_EszkozFrissit->setObjectName(QStringLiteral("btn_EszkozFrissit"));
  btn_EszkozFrissit->setText(QStringLiteral("↻"));
  btn_EszkozFrissit->setToolTip(QStringLiteral("Eszköz főkönyvi számok frissítése"));
  yh->addWidget(btn_EszkozFrissit);
  yh->addStretch();
  gv->addLayout(yh);
  tv_Fksz = new QTableWidget(0, 3, gb);
  tv_Fksz->setObjectName(QStringLiteral("tv_Fksz"));
  tv_Fksz->setHorizontalHeaderLabels({QStringLiteral("Tranzakció"), QStringLiteral("Fksz. tartozik"),
                                      QStringLiteral("Fksz. követel")});
  tv_Fksz->verticalHeader()->hide();
  tv_Fksz->setColumnWidth(0, 260);
  tv_Fksz->horizontalHeader()->setStretchLastSection(true);
  tv_Fksz->setMinimumHeight(240);
  gv->addWidget(tv_Fksz);
  // The main group and the account box are added below the two rows SetupRegisterForm made, so
  // they need its form layout; with another kind of layout they would stay unplaced.
  if (form) {
    form->addRow(QStringLiteral("Főcsoport:"), lcb_FoCsoport);
    form->addRow(gb);
  }
  resize(640, 520);
  connect(lcb_FoCsoport, &QComboBox::currentIndexChanged, this, [this] { FoCsoportChanged(); });
  connect(lcb_UzletiEv, &QComboBox::currentIndexChanged, this, [this] { ShowFksz(); });
  connect(btn_EszkozFrissit, &QToolButton::clicked, this, [this] { EszkozFrissit(); });
  connect(tv_Fksz, &QTableWidget::cellChanged, this, [this](int ARow, int AColumn) {
    // ShowFksz also raises this signal for the cells it fills, hence FUpdating. Column 0 holds the
    // transaction's name and is not written back.
    if (FUpdating || !FDM || AColumn < 1)
      return;
    const size_t i = size_t(tv_Fksz->item(ARow, 0)->data(Qt::UserRole).toInt());
    // The edit goes into a copy that replaces the stored row only after CheckFksz has accepted it.
    // When the check throws, FDM->Fksz still has the old values, and ShowFksz puts them back into
    // the cell.
    TBefeszkCsoportFkszSor r = FDM->Fksz[i];
    (AColumn == 1 ? r.FkszTart : r.FkszKov) = tv_Fksz->item(ARow, AColumn)->text().trimmed();
    try {
      FDM->CheckFksz(r);
      FDM->Fksz[i] = r;
    } catch (const zef::Exception &e) {
      ShowError(zef::UserTextOf(e));
      ShowFksz();
    }
  });
}

void Tfrm_BefeszkCsoportMod::Loaded()
{
  Tfrm_EBASEDBPANELDIALOG::Loaded();
  if (!FDM)
    return;
  zef::TzefDataSet *ds = FDM->uds_Csoport();
  const bool inserting = ds->State() == zef::TDataSetState::dsInsert;
  // A new group, or one whose ID is Null, counts as ID 0.
  const int id = inserting || ds->FieldByName(QStringLiteral("ID")).IsNull() ? 0 : ds->FieldByName(QStringLiteral("ID")).AsInteger();
  // Clearing and refilling the main group combo raises currentIndexChanged. With the flag set
  // FoCsoportChanged returns at once, so opening the dialog neither puts the dataset into edit
  // state nor writes FOCSOPORT_ID.
  FUpdating = true;
  lcb_FoCsoport->clear();
  lcb_FoCsoport->addItem(QString(), 0);
  for (const auto &[key, name] : FDM->FoCsoportok(id))
    lcb_FoCsoport->addItem(name, key);
  const zef::TzefField &fo = ds->FieldByName(QStringLiteral("FOCSOPORT_ID"));
  BefeszkSetComboValue(lcb_FoCsoport, fo.IsNull() ? 0 : fo.AsInteger());
  BefeszkFillCombo(lcb_UzletiEv, FDM->uds_Csoport()->Controller(), FDM->tr_Local(),
                   QStringLiteral("select UZLETIEV_ID, MEGNEVEZES from UZLETIEVEK where CEG_ID = :CEG and LEZARVA = 0 "
                                  "order by KEZDETE"),
                   {QStringLiteral("CEG")}, {Variant(TFirmConfig::Instance().CurrentFirmID)}, false);
  // The years come in order of their start, so the last entry is the latest open one. With no open
  // year the index is -1, which selects nothing.
  lcb_UzletiEv->setCurrentIndex(lcb_UzletiEv->count() - 1);
  // A new group has no rows until it names a main group; an existing one has its own.
  if (inserting)
    FDM->Fksz.clear();
  else
    FDM->CopyFkszFrom(id);
  btn_EszkozFrissit->setVisible(!inserting);
  FUpdating = false;
  ShowFksz();
}

// Writes the chosen main group into the dataset. An existing group keeps its own accounts when its
// main group changes; a new one takes over those of the main group.
void Tfrm_BefeszkCsoportMod::FoCsoportChanged()
{
  if (FUpdating || !FDM)
    return;
  zef::TzefDataSet *ds = FDM->uds_Csoport();
  const int fo = BefeszkComboValue(lcb_FoCsoport);
  // A field can be written only while the dataset is in edit or insert state; a group that is only
  // being browsed is switched to edit first.
  if (ds->State() != zef::TDataSetState::dsEdit && ds->State() != zef::TDataSetState::dsInsert)
    ds->Edit();
  ds->FieldByName(QStringLiteral("FOCSOPORT_ID")).SetValue(fo ? Variant(fo) : Variant::Null());
  // A new group takes a copy of its main group's accounts, inserted for it when saved.
  if (fo && ds->State() == zef::TDataSetState::dsInsert) {
    FDM->CopyFkszFrom(fo, true);
    ShowFksz();
  }
}

// Rebuilds the table from FDM->Fksz for the chosen year. It discards the table items but not data,
// since accepted cell edits are already in the list.
void Tfrm_BefeszkCsoportMod::ShowFksz()
{
  if (!FDM)
    return;
  FUpdating = true;
  tv_Fksz->setRowCount(0);
  for (size_t i : FDM->FilterFksz(BefeszkComboValue(lcb_UzletiEv))) {
    const TBefeszkCsoportFkszSor &r = FDM->Fksz[i];
    const int n = tv_Fksz->rowCount();
    tv_Fksz->insertRow(n);
    auto *kind = new QTableWidgetItem(r.Megnevezes);
    kind->setFlags(kind->flags() & ~Qt::ItemIsEditable);
    // The row's place in the unfiltered list, which the cellChanged handler reads back. If the
    // chosen year's rows are at 4 and 7 in Fksz, table row 1 carries 7, and an edit there changes
    // Fksz[7].
    kind->setData(Qt::UserRole, int(i));
    tv_Fksz->setItem(n, 0, kind);
    tv_Fksz->setItem(n, 1, new QTableWidgetItem(r.FkszTart));
    tv_Fksz->setItem(n, 2, new QTableWidgetItem(r.FkszKov));
  }
  FUpdating = false;
}

// Overwrites the ledger accounts of the group's assets, after a question, for the chosen year. It
// reads the stored ID, so the button is hidden while the group is being inserted.
void Tfrm_BefeszkCsoportMod::EszkozFrissit()
{
  if (!FDM || !Ask(QStringLiteral("Frissíti a csoporthoz tartozó összes eszköz főkönyvi számait?")))
    return;
  try {
    zef::TzefDataSet *ds = FDM->uds_Csoport();
    FDM->UpdateAllEszkozFromCsoport(ds->FieldByName(QStringLiteral("ID")).AsInteger(), BefeszkComboValue(lcb_UzletiEv),
                                    FDM->tr_Local());
  } catch (const zef::Exception &e) {
    ShowError(zef::UserTextOf(e));
  }
}
