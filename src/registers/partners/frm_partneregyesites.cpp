/*
 * Modal dialog that folds one partner into another. Choosing the ceasing partner reloads FRows
 * through FMerge, and the grid mirrors that vector row for row, so a grid row number is also an
 * index into FRows. Ticks are written back into FRows as they change, and Save() hands the same
 * vector to the checks and to the merge. A zef::Exception thrown on the way is shown by the save
 * button's handler, and the dialog stays open for another try.
 */
#include "frm_partneregyesites.h"

#include "dm_partner.h"

#include "common/common_selector.h"
#include "common/firmconfig.h"
#include "shell/shellsql.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/common/exceptiontext.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using zef::Variant;

Tfrm_PartnerEgyesites::Tfrm_PartnerEgyesites(Tdm_PARTNER *ADataModule, int APartnerID, QWidget *AOwner)
    : Tfrm_EBASEDIALOG(AOwner), FDM(ADataModule)
{
  // Raised before FDM is first dereferenced below. An id of 0 is refused too, since 0 stands for
  // the blank choice in both boxes.
  if (!ADataModule || APartnerID <= 0)
    ZEF_RAISE(EORVENAException, QStringLiteral("Invalid constructor params"));
  setObjectName(QStringLiteral("frm_PartnerEgyesites"));
  setWindowTitle(QStringLiteral("Partnerek egyesítése"));
  zef::TzefDatabaseController *c = FDM->uds_Partner()->Controller();
  FMerge = std::make_unique<TPartnerEgyesites>(c, FDM->tr_PARTNER());
  auto *v = new QVBoxLayout(this);
  auto *f = new QFormLayout;
  v->addLayout(f);
  lcb_REGI = new QComboBox(this);
  lcb_REGI->setObjectName(QStringLiteral("lcb_REGI"));
  lcb_UJ = new QComboBox(this);
  lcb_UJ->setObjectName(QStringLiteral("lcb_UJ"));
  // The current firm's partners that are not deleted, by name.
  zef::TzefDataSetPtr list = c->ExecSQLResult(
      QStringLiteral("select PARTNER_ID, NEV from PARTNEREK where CEG_ID = :CEG_ID and TOROLT = 0 order by NEV"),
      {QStringLiteral("CEG_ID")}, {Variant(TFirmConfig::Instance().CurrentFirmID)});
  for (QComboBox *cb : {lcb_REGI, lcb_UJ}) {
    // The blank first entry carries key 0, which ReadReferences() takes as no partner chosen. It
    // also makes index 0 a valid fallback wherever findData() returns -1.
    cb->addItem(QString(), 0);
    for (list->First(); !list->Eof(); list->Next())
      cb->addItem(list->FieldByName(QStringLiteral("NEV")).AsString(),
                  list->FieldByName(QStringLiteral("PARTNER_ID")).Value().AsInteger());
  }
  auto row = [this, f](const QString &ALabel, QComboBox *ABox, const QString &AInfo) {
    auto *w = new QWidget(this);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(ABox, 1);
    auto *pick = new QPushButton(QStringLiteral("..."), w);
    pick->setToolTip(QStringLiteral("Partner"));
    pick->setShortcut(QKeySequence(Qt::Key_F2));
    connect(pick, &QPushButton::clicked, this, [ABox] {
      Variant key;
      bool modified = false;
      // A picked partner that the box does not hold gives -1 from findData(); max() turns that
      // into 0, the blank entry.
      if (TCommon_Selector::SelectForm(TKnowSelectorForm::ksfPartnerek, false, key, modified) && !key.IsNull())
        ABox->setCurrentIndex(std::max(0, ABox->findData(key.AsInteger())));
    });
    h->addWidget(pick);
    auto *info = new QPushButton(QStringLiteral("?"), w);
    info->setToolTip(AInfo);
    connect(info, &QPushButton::clicked, this, [AInfo] { zef::ShowMessageOK(AInfo, zef::TzefDialogKind::dkInformation); });
    h->addWidget(info);
    f->addRow(ALabel, w);
  };
  row(QStringLiteral("Megszűnő partner:"), lcb_REGI,
      QStringLiteral("A \"Megszünő partner\" törlésre kerül és az összes eddigi kapcsolódó adata az \"Egyesített partner\" "
                     "alatt jelenik majd meg"));
  row(QStringLiteral("Egyesített partner:"), lcb_UJ,
      QStringLiteral("A pirossal jelölt sorok (ha vannak) kötelező jelleggel átmozgatásra kerülnek az \"Egyesített partner\" "
                     "alá, a többi opcionálisan választható"));
  v->addWidget(new QLabel(QStringLiteral("Átmozgatandó adatok"), this));
  gr_HIVATKOZASOK = new QTableWidget(0, 3, this);
  gr_HIVATKOZASOK->setObjectName(QStringLiteral("gr_HIVATKOZASOK"));
  gr_HIVATKOZASOK->setHorizontalHeaderLabels({QString(), QStringLiteral("Hivatkozás"), QStringLiteral("Darab")});
  gr_HIVATKOZASOK->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  gr_HIVATKOZASOK->verticalHeader()->hide();
  v->addWidget(gr_HIVATKOZASOK, 1);
  connect(gr_HIVATKOZASOK, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *AItem) {
    // itemChanged also fires for changes made by code, so FFilling shuts those out. Column 0 is
    // the one with check boxes.
    if (FFilling || AItem->column() != 0 || AItem->row() >= int(FRows.size()))
      return;
    TPartnerHivatkozas &r = FRows[size_t(AItem->row())];
    // A required row cannot be unchecked.
    if (r.Required && AItem->checkState() != Qt::Checked) {
      FFilling = true;
      AItem->setCheckState(Qt::Checked);
      FFilling = false;
    }
    r.Selected = r.Required || AItem->checkState() == Qt::Checked;
  });
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto *save = new QPushButton(QStringLiteral("Rögzít"), this);
  save->setObjectName(QStringLiteral("btn_ROGZIT"));
  auto *cancel = new QPushButton(QStringLiteral("Mégsem"), this);
  cancel->setObjectName(QStringLiteral("btn_MEGSEM"));
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  v->addLayout(buttons);
  connect(save, &QPushButton::clicked, this, [this] {
    try {
      // Answering no makes Save() return false and keeps the dialog open with its ticks.
      if (Save()) {
        accept();
        zef::ShowMessageOK(QStringLiteral("A módosítások véglegesítéséhez kérem indítsa újra a programot."),
                           zef::TzefDialogKind::dkInformation);
      }
    } catch (const zef::Exception &e) {
      zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
    }
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(lcb_REGI, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int) { ReadReferences(); });
  lcb_REGI->setCurrentIndex(std::max(0, lcb_REGI->findData(APartnerID)));
  // Read once by hand: if APartnerID is not in the list, the index stays at 0, no change signal
  // comes and nothing else would fill the grid.
  ReadReferences();
  resize(560, 460);
}

// The PARTNER_ID stored with the current entry; 0 for the blank entry and also when nothing is
// current, as an invalid QVariant converts to 0.
int Tfrm_PartnerEgyesites::Key(QComboBox *ABox) const { return ABox->currentData().toInt(); }

void Tfrm_PartnerEgyesites::ReadReferences()
{
  // FRows is replaced whole, so ticks set for the previous ceasing partner are dropped. Without a
  // partner it becomes empty and FMerge is not asked.
  FRows = Key(lcb_REGI) > 0 ? FMerge->Hivatkozasok(Key(lcb_REGI)) : std::vector<TPartnerHivatkozas>();
  FFilling = true;
  // The table owns its items: a smaller row count deletes the surplus ones, and setItem() deletes
  // the item it replaces.
  gr_HIVATKOZASOK->setRowCount(int(FRows.size()));
  for (int i = 0; i < int(FRows.size()); ++i) {
    const TPartnerHivatkozas &r = FRows[size_t(i)];
    auto *check = new QTableWidgetItem;
    check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    check->setCheckState(r.Selected ? Qt::Checked : Qt::Unchecked);
    gr_HIVATKOZASOK->setItem(i, 0, check);
    auto *label = new QTableWidgetItem(r.Forras);
    auto *count = new QTableWidgetItem(QString::number(r.Darab));
    for (QTableWidgetItem *it : {label, count}) {
      it->setFlags(Qt::ItemIsEnabled);
      if (r.Required)
        it->setForeground(Qt::red);
    }
    gr_HIVATKOZASOK->setItem(i, 1, label);
    gr_HIVATKOZASOK->setItem(i, 2, count);
  }
  FFilling = false;
}

// The pair of partners is checked before the question and the ticked rows after the yes. Neither
// check's result is read here, so an exception is their one way to stop the merge.
bool Tfrm_PartnerEgyesites::Save()
{
  TPartnerEgyesites::Check(Key(lcb_REGI), Key(lcb_UJ));
  if (!zef::AskYesNo(QStringLiteral("Figyelem!\r\nA partner egyesítés nem visszavonható művelet.\r\nFolytatja?")))
    return false;
  TPartnerEgyesites::CheckSelection(FRows);
  FMerge->Execute(Key(lcb_REGI), Key(lcb_UJ), FRows);
  return true;
}

bool Tfrm_PartnerEgyesites::Execute(Tdm_PARTNER *ADataModule, int APartnerID)
{
  // The dialog lives on the stack, so the merge object and its rows are gone when this returns. An
  // exception from the constructor reaches the caller.
  Tfrm_PartnerEgyesites d(ADataModule, APartnerID, QApplication::activeWindow());
  return d.exec() == QDialog::Accepted;
}
