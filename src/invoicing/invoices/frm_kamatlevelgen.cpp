/*
 * Builds the dialog that collects invoices for interest letters and has the interest-letter module
 * generate and, on request, print them. The date and partner at the top become selection
 * conditions in Levalogatas, which fills both the visible list and FSZAMLA_ID. Rendben hands
 * FSZAMLA_ID, not the list widget, to the module, so a selection has to be run before OK can
 * succeed. Questions, messages and pickers go through replaceable function members; an unset
 * picker falls back to the common selector.
 */
#include "frm_kamatlevelgen.h"

#include "dm_kamatlevel.h"

#include "common/common_selector.h"
#include "shell/shellsql.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/common/exceptiontext.h"

#include <QAction>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

using zef::Variant;

namespace {
// The earliest date of the editor stands for "no date".
const QDate kNincsDatum(1900, 1, 1);
} // namespace

Tfrm_KAMATLEVELGEN::Tfrm_KAMATLEVELGEN(Tdm_KAMATLEVEL &AModule, QWidget *AOwner)
    : Tfrm_EBASEBUTTONDIALOG(AOwner), FModule(AModule)
{
  setObjectName(QStringLiteral("frm_KAMATLEVELGEN"));
  setWindowTitle(QStringLiteral("Kamatlevelek generálása"));
  Confirm = [](const QString &AText) { return zef::AskYesNo(AText); };
  Message = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkInformation); };
  auto *root = new QVBoxLayout(pnl_DIALOG);
  auto *form = new QFormLayout;
  root->addLayout(form);
  de_DATUM = new QDateEdit(pnl_DIALOG);
  de_DATUM->setObjectName(QStringLiteral("de_DATUM"));
  de_DATUM->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
  de_DATUM->setCalendarPopup(true);
  // QDateEdit shows the special value text while the date equals the minimum, so 1900.01.01.
  // appears blank and means that no limit is given. The text is a single space because Qt takes an
  // empty string as no special text and would show the date itself.
  de_DATUM->setMinimumDate(kNincsDatum);
  de_DATUM->setSpecialValueText(QStringLiteral(" "));
  de_DATUM->setDate(kNincsDatum);
  form->addRow(QStringLiteral("Dátum:"), de_DATUM);
  auto *partnerSor = new QHBoxLayout;
  be_PARTNER = new QLineEdit(pnl_DIALOG);
  be_PARTNER->setObjectName(QStringLiteral("be_PARTNER"));
  be_PARTNER->setReadOnly(true);
  be_PARTNER->setMinimumWidth(260);
  partnerSor->addWidget(be_PARTNER, 1);
  auto *valaszt = new QToolButton(pnl_DIALOG);
  valaszt->setText(QStringLiteral("..."));
  valaszt->setToolTip(QStringLiteral("Partner választása (F2)"));
  partnerSor->addWidget(valaszt);
  auto *torol = new QToolButton(pnl_DIALOG);
  torol->setText(QStringLiteral("Töröl"));
  torol->setToolTip(QStringLiteral("Partner törlése (Del)"));
  partnerSor->addWidget(torol);
  form->addRow(QStringLiteral("Partner:"), partnerSor);
  connect(valaszt, &QToolButton::clicked, this, [this] { PartnerValasztas(); });
  connect(torol, &QToolButton::clicked, this, [this] { PartnerTorles(); });
  auto *f2 = new QAction(be_PARTNER);
  f2->setShortcut(QKeySequence(Qt::Key_F2));
  // With the widget context, F2 and Delete act while the partner field has the focus; a wider
  // context would let Delete clear the partner from elsewhere in the dialog.
  f2->setShortcutContext(Qt::WidgetShortcut);
  connect(f2, &QAction::triggered, this, [this] { PartnerValasztas(); });
  be_PARTNER->addAction(f2);
  auto *del = new QAction(be_PARTNER);
  del->setShortcut(QKeySequence(Qt::Key_Delete));
  del->setShortcutContext(Qt::WidgetShortcut);
  connect(del, &QAction::triggered, this, [this] { PartnerTorles(); });
  be_PARTNER->addAction(del);

  pc_MAIN = new QTabWidget(pnl_DIALOG);
  lv_KAMAT = new QTreeWidget;
  lv_KAMAT->setObjectName(QStringLiteral("lv_KAMAT"));
  lv_KAMAT->setHeaderLabels({QStringLiteral("Számlaszám"), QStringLiteral("Partner")});
  lv_KAMAT->setRootIsDecorated(false);
  lv_KAMAT->setSelectionBehavior(QAbstractItemView::SelectRows);
  lv_KAMAT->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lv_KAMAT->setSortingEnabled(true);
  lv_KAMAT->sortByColumn(0, Qt::AscendingOrder);
  lv_KAMAT->header()->resizeSection(0, 150);
  pc_MAIN->addTab(lv_KAMAT, QStringLiteral("Számlák"));
  root->addWidget(pc_MAIN, 1);
  btn_LEVALOGATAS = AddLeftButton(QStringLiteral("Leválogatás indítása"));
  btn_LEVALOGATAS->setObjectName(QStringLiteral("btn_LEVALOGATAS"));
  connect(btn_LEVALOGATAS, &QPushButton::clicked, this, [this] {
    try {
      Levalogatas();
    } catch (const zef::Exception &e) {
      Message(zef::UserTextOf(e));
    }
  });
  // Removes the connections from btn_OK to this dialog, so that no earlier handler can close it
  // before Rendben has agreed. A refusal or a zef exception leaves the dialog open with its
  // selection intact.
  disconnect(btn_OK, nullptr, this, nullptr);
  connect(btn_OK, &QPushButton::clicked, this, [this] {
    try {
      if (Rendben())
        accept();
    } catch (const zef::Exception &e) {
      Message(zef::UserTextOf(e));
    }
  });
  resize(520, 420);
}

bool Tfrm_KAMATLEVELGEN::Execute(QWidget *AParent, Tdm_KAMATLEVEL &AModule)
{
  Tfrm_KAMATLEVELGEN d(AModule, AParent);
  return d.exec() == QDialog::Accepted;
}

void Tfrm_KAMATLEVELGEN::SetPID(int AValue)
{
  if (AValue == FPID)
    return;
  FPID = AValue;
  // Zero and negative ids stand for no partner; PartnerTorles relies on this by passing 0, and
  // Levalogatas then adds no partner condition.
  if (FPID <= 0) {
    be_PARTNER->clear();
    return;
  }
  const Variant nev = FModule.Controller()->ExecSQLResult(
      ShellSQLStore().GetSQL(QStringLiteral("Partner\\partnerinfomini_sel")), {QStringLiteral("NEV")},
      {QStringLiteral("PARTNER_ID")}, {Variant(FPID)}, FModule.tr_PUBIZONYLAT(), zef::TzefTransactionEnd::deNone);
  be_PARTNER->setText(nev.IsNull() ? QString() : nev.AsString());
}

void Tfrm_KAMATLEVELGEN::PartnerValasztas()
{
  int id = 0;
  if (PartnerPicker)
    id = PartnerPicker();
  else {
    Variant picked;
    bool modified = false;
    if (TCommon_Selector::SelectForm(TKnowSelectorForm::ksfPartnerek, false, picked, modified, Variant(FPID)) &&
        !picked.IsNull() && !picked.IsEmpty())
      id = picked.AsInteger();
  }
  if (id > 0)
    SetPID(id);
}

void Tfrm_KAMATLEVELGEN::PartnerTorles() { SetPID(0); }

void Tfrm_KAMATLEVELGEN::Levalogatas()
{
  TSzamlaCreateParams p;
  p.KamatHoz = true;
  if (de_DATUM->date() != kNincsDatum)
    p.KamatFizhat = zef::TDateTime::FromQDate(de_DATUM->date());
  if (FPID > 0)
    p.PartnerID = FPID;
  // Emptied before the picker opens, so a cancelled selection leaves nothing behind and Rendben
  // refuses to generate from the previous list.
  lv_KAMAT->clear();
  FSZAMLA_ID.clear();
  QList<int> ids;
  if (SzamlaValasztas)
    ids = SzamlaValasztas(p);
  else {
    // The selector call has no argument for the conditions, so they travel in this global. It is
    // reset after the call so that an invoice window opened later does not start with the interest
    // filter.
    SzamlaCreateParams = p;
    std::vector<int> picked;
    bool modified = false;
    const bool ok = TCommon_Selector::SelectForm(TKnowSelectorForm::ksfSzamlak, true, picked, modified);
    SzamlaCreateParams = TSzamlaCreateParams();
    if (ok)
      ids = QList<int>(picked.begin(), picked.end());
  }
  const QString sql = ShellSQLStore().GetSQL(QStringLiteral("Szamla\\kamatszamlainfo_sel"));
  // With sorting on, setting a text could move the new row each time; switching it back on after
  // the loop sorts the list once.
  lv_KAMAT->setSortingEnabled(false);
  for (int id : ids) {
    const Variant v = FModule.Controller()->ExecSQLResult(sql, {QStringLiteral("SZAMLASZAM"), QStringLiteral("P_NEV")},
                                                          {QStringLiteral("SZAMLA_ID")}, {Variant(id)},
                                                          FModule.tr_PUBIZONYLAT(), zef::TzefTransactionEnd::deNone);
    // A row is added even when the lookup gives no usable pair of values, so the list and
    // FSZAMLA_ID hold the same invoices. The row keeps the id as well, because sorting makes row
    // positions differ from the order of FSZAMLA_ID.
    auto *item = new QTreeWidgetItem(lv_KAMAT);
    if (v.IsArray() && v.ArrayCount() >= 2) {
      item->setText(0, v[0].IsNull() ? QString() : v[0].AsString());
      item->setText(1, v[1].IsNull() ? QString() : v[1].AsString());
    }
    item->setData(0, Qt::UserRole, id);
    FSZAMLA_ID << Variant(id);
  }
  lv_KAMAT->setSortingEnabled(true);
}

bool Tfrm_KAMATLEVELGEN::Rendben()
{
  if (FSZAMLA_ID.isEmpty()) {
    Message(QStringLiteral("Nincs leválogatva számla"));
    return false;
  }
  if (!Confirm(QStringLiteral("Kezdődhet a kamatterhelő levelek generálása?")))
    return false;
  const QString levelek = FModule.Generate(FSZAMLA_ID);
  // An empty result from Generate skips the print question. Declining to print still returns true
  // and closes the dialog.
  if (!levelek.isEmpty() && Confirm(QStringLiteral("Nyomtassam az elkészült kamatterhelő leveleket?")))
    FModule.Print(levelek);
  return true;
}
