/*
 * Edits one special-price list together with its items. The constructor builds the header editors,
 * the items grid with its colours and hints, and the item buttons; buttons, double click and the
 * keys caught in eventFilter() all end in EditItem() or DeleteItem(). Both work on the current row
 * of the data module's item dataset, refuse to act in view mode and finish with UpdateButtons().
 * The item dialog shares that dataset: EditItem() opens the row for insert or edit before the
 * dialog exists and clears up whatever is still pending after it closes.
 */
#include "frm_egyediarmod.h"

#include "dm_egyediar.h"
#include "frm_egyediartetelmod.h"
#include "registers/registerwindowsetup.h"

#include "common/firmconfig.h"

#include "zef/common/sysutils.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"

#include <QBrush>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

Tfrm_EGYEDIARMOD::Tfrm_EGYEDIARMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_EGYEDIARMOD"));
  setWindowTitle(QStringLiteral("Akció adatainak megadása"));
  setSizeGripEnabled(true);
  // May be null; the form is then built without a data source and the grid without a dataset, so
  // each later use of the module is guarded.
  auto *dm = qobject_cast<Tdm_EGYEDIAR *>(DBProperties()->DataModule());
  Editors = SetupRegisterForm(*this, dm ? dm->ds_EGYEDIARAK : nullptr,
                              {FormEdit("MEGNEVEZES", QStringLiteral("Akció elnevezése:"), 40),
                               FormEdit("KEZDETE", QStringLiteral("Kezdete:")), FormEdit("VEGE", QStringLiteral("Vége:"))},
                              640);

  pc_TETELEK = new QTabWidget(pnl_DBDIALOG);
  pc_TETELEK->setObjectName(QStringLiteral("pc_TETELEK"));
  auto *page = new QWidget(pc_TETELEK);
  auto *v = new QVBoxLayout(page);
  v->setContentsMargins(2, 2, 2, 2);
  gr_TETELEK = new zef::TzefGrid(page);
  gr_TETELEK->setObjectName(QStringLiteral("gr_TETELEK"));
  // One product may stand on a list several times with different minimum quantities, so the
  // minimum is part of the row key.
  gr_TETELEK->KeyFieldNames = QStringLiteral("EGYEDIAR_ID;TERMEK_ID;MINDARABSZAM");
  // The columns for a second price show only when the firm has a second currency, that is, an ID
  // of 1 or more; the minimum quantity shows only for the kind MAKCIO.
  const bool second = TFirmConfig::Instance().CurrentFirmCurrencyID2 >= 1;
  const bool quantity = dm && dm->Tipus == QLatin1String("MAKCIO");
  struct Column
  {
    const char *Field;
    QString Caption;
    bool Visible;
  };
  // DIFF_2 is never displayed as a column, yet it still drives the red text and the hint, which
  // read the dataset and not the grid. The captions of FOGYAR and FOGYAR_2 come from the data
  // module when there is one and serve as header hints too.
  for (const Column &c : {Column{"CIKKSZAM", QStringLiteral("Cikkszám"), true},
                          Column{"MEGNEVEZES", QStringLiteral("Megnevezés"), true},
                          Column{"VONALKOD", QStringLiteral("Vonalkód"), false},
                          Column{"TERMEKAR", QStringLiteral("Eredeti ár"), true},
                          Column{"TERMEKAR2", QStringLiteral("Eredeti ár 2"), second},
                          Column{"MINDARABSZAM", QStringLiteral("Min mennyiség"), quantity},
                          Column{"KEDVEZMENY", QStringLiteral("Kedv."), true},
                          Column{"FOGYAR", dm ? dm->Get_FogyArHint() : QStringLiteral("Kedv. ár"), true},
                          Column{"FOGYAR_2", dm ? dm->Get_FogyAr2Hint() : QStringLiteral("Kedv. ár 2"), second},
                          Column{"DIFF", QString(), true},
                          Column{"DIFF_2", QString(), false}}) {
    zef::TzefGridColumn &column = gr_TETELEK->AddColumn(QString::fromLatin1(c.Field), c.Caption);
    column.Visible = c.Visible;
    if (qstrcmp(c.Field, "FOGYAR") == 0 || qstrcmp(c.Field, "FOGYAR_2") == 0)
      column.HeaderHint = c.Caption;
    else if (qstrcmp(c.Field, "KEDVEZMENY") == 0)
      column.HeaderHint = QStringLiteral("Kedvezmény / felár mérték");
  }
  gr_TETELEK->ColumnsChanged();
  if (dm)
    gr_TETELEK->SetDataSet(dm->uds_EgyediArTetelek());
  // An item whose stored price no longer follows its product's price is red, and its
  // hint tells each difference.
  auto difference = [this](int ADataIndex, const char *AField) {
    // The module is looked up on each call instead of being captured. Any missing link (module,
    // field, or a negative row index) gives Null, which the callers take as no difference.
    auto *module = qobject_cast<Tdm_EGYEDIAR *>(DBProperties()->DataModule());
    zef::TzefDataSet *items = module ? module->uds_EgyediArTetelek() : nullptr;
    const zef::TzefField *f = items && ADataIndex >= 0 ? items->FindField(QString::fromLatin1(AField)) : nullptr;
    return f ? items->ViewValue(ADataIndex, f->Index()) : zef::Variant::Null();
  };
  // A difference is signalled by the presence of a value, not by its size: null or empty means the
  // stored price still agrees.
  auto differs = [](const zef::Variant &AValue) { return !AValue.IsNull() && !AValue.IsEmpty(); };
  SetupRegisterRowLooks(
      *gr_TETELEK,
      [difference, differs](int ADataIndex) {
        return differs(difference(ADataIndex, "DIFF")) || differs(difference(ADataIndex, "DIFF_2")) ? TRegisterRowStyle::RedText
                                                                                                   : TRegisterRowStyle::Plain;
      },
      [this, difference, differs](int ADataIndex, const QString &) {
        // Builds one "label: amount. " part for each field that has a value. With DIFF filled and
        // DIFF_2 null the hint holds the lead sentence and the DIFF part only; with both null it
        // stays empty and no hint appears.
        QString hint;
        for (const char *field : {"DIFF", "DIFF_2"}) {
          const zef::Variant v = difference(ADataIndex, field);
          if (!differs(v))
            continue;
          auto *module = qobject_cast<Tdm_EGYEDIAR *>(DBProperties()->DataModule());
          const zef::TzefField *f = module ? module->uds_EgyediArTetelek()->FindField(QString::fromLatin1(field)) : nullptr;
          hint += (f ? f->DisplayLabel() : QString::fromLatin1(field)) + QStringLiteral(": ") +
                  zef::CurrToStr(v.AsCurrency()) + QStringLiteral(". ");
        }
        return hint.isEmpty() ? hint : QStringLiteral("Rögzített és számított kedvezményes ár közt eltérés!  ") + hint;
      });
  // The cells the user types into (percentage and special prices) stand out.
  zef::TzefGridModel *model = gr_TETELEK->Model();
  // The handler already in place is captured before it is replaced and is asked first, so its
  // answers, whatever the role, win over this one. The tint is added only for the background role
  // and only where the earlier handler returned an invalid QVariant.
  model->OnGetCellLook = [model, look = model->OnGetCellLook, this](int ADataIndex, int AColumn, int ARole) -> QVariant {
    const QVariant own = look ? look(ADataIndex, AColumn, ARole) : QVariant();
    if (own.isValid() || ARole != Qt::BackgroundRole || AColumn < 0 || AColumn >= int(model->Columns().size()))
      return own;
    const QString field = model->Columns()[size_t(AColumn)].FieldName;
    if (field == QLatin1String("KEDVEZMENY") || field == QLatin1String("FOGYAR") || field == QLatin1String("FOGYAR_2"))
      return QBrush(gr_TETELEK->View()->palette().color(QPalette::ToolTipBase));
    return own;
  };
  v->addWidget(gr_TETELEK, 1);
  auto *buttons = new QHBoxLayout;
  btn_TETEL_INSERT = new QPushButton(QStringLiteral("Új akciós tétel"), page);
  btn_TETEL_EDIT = new QPushButton(QStringLiteral("Módosít"), page);
  btn_TETEL_DELETE = new QPushButton(QStringLiteral("Törlés"), page);
  btn_TETEL_INSERT->setObjectName(QStringLiteral("btn_TETEL_INSERT"));
  btn_TETEL_EDIT->setObjectName(QStringLiteral("btn_TETEL_EDIT"));
  btn_TETEL_DELETE->setObjectName(QStringLiteral("btn_TETEL_DELETE"));
  for (QPushButton *b : {btn_TETEL_INSERT, btn_TETEL_EDIT, btn_TETEL_DELETE}) {
    // Inside a dialog push buttons are auto-default, so Enter could press one of them; switching
    // that off leaves Enter to the grid and the dialog.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  v->addLayout(buttons);
  pc_TETELEK->addTab(page, QStringLiteral("Tételek"));
  // The one-argument addRow() lets the tab page span both the label and the field column.
  if (auto *form = qobject_cast<QFormLayout *>(pnl_DBDIALOG->layout()))
    form->addRow(pc_TETELEK);
  connect(btn_TETEL_INSERT, &QPushButton::clicked, this, [this] { EditItem(true); });
  connect(btn_TETEL_EDIT, &QPushButton::clicked, this, [this] { EditItem(false); });
  connect(btn_TETEL_DELETE, &QPushButton::clicked, this, [this] { DeleteItem(); });
  // Two filters are needed because key presses arrive at the view while tooltip events arrive at
  // its viewport.
  gr_TETELEK->View()->installEventFilter(this);
  gr_TETELEK->View()->viewport()->installEventFilter(this);
  connect(gr_TETELEK->View(), &QTableView::doubleClicked, this, [this] { EditItem(false); });
  UpdateButtons();
}

void Tfrm_EGYEDIARMOD::UpdateButtons()
{
  const bool view = DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmView;
  auto *dm = qobject_cast<Tdm_EGYEDIAR *>(DBProperties()->DataModule());
  const bool items = dm && dm->uds_EgyediArTetelek()->Active() && !dm->uds_EgyediArTetelek()->IsEmpty();
  // A new item needs only a data module and an editable dialog; editing and deleting also need an
  // open dataset with at least one row.
  btn_TETEL_INSERT->setEnabled(!view && dm);
  btn_TETEL_EDIT->setEnabled(!view && items);
  btn_TETEL_DELETE->setEnabled(!view && items);
}

bool Tfrm_EGYEDIARMOD::EditItem(bool AInsert)
{
  auto *dm = qobject_cast<Tdm_EGYEDIAR *>(DBProperties()->DataModule());
  if (!dm || DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmView)
    return false;
  zef::TzefDataSet &items = *dm->uds_EgyediArTetelek();
  if (!AInsert && (!items.Active() || items.IsEmpty()))
    return false;
  // The row enters insert or edit state before the dialog is made, because the item dialog's
  // constructor checks that state to decide whether several products may be picked.
  if (AInsert)
    items.Append();
  else
    items.Edit();
  // Must precede CreateDialog: the item dialog's constructor already reads its data module for the
  // data source, the kind and the item dataset.
  zef::ZefuiNextDataModule = dm;
  std::unique_ptr<Tfrm_EGYEDIARTETELMOD> d;
  // If the dialog cannot be built, the row opened above would stay pending, so it is cancelled
  // before the exception goes on.
  try {
    d = Tfrm_EBASEDBPANELDIALOG::CreateDialog<Tfrm_EGYEDIARTETELMOD>(this, zef::TzefuiDialogMode::dmEdit);
  } catch (...) {
    items.Cancel();
    throw;
  }
  d->DBProperties()->_AddDataSet(&items);
  // The dialog mode is dmEdit for new items as well; the dataset's own state is what tells insert
  // from edit.
  d->DBProperties()->SetStartingDBState(items.State());
  const bool saved = d->exec() == QDialog::Accepted;
  // A row still open after the dialog has closed was not saved and is dropped. After a batch
  // insert there is nothing to cancel, and the result is false although items were added, since
  // that path closes the dialog with Rejected.
  if (items.IsEditing())
    items.Cancel();
  // The first item enables the edit and delete buttons, so they are set again whatever the result.
  UpdateButtons();
  return saved;
}

void Tfrm_EGYEDIARMOD::DeleteItem()
{
  auto *dm = qobject_cast<Tdm_EGYEDIAR *>(DBProperties()->DataModule());
  if (!dm || DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmView)
    return;
  zef::TzefDataSet &items = *dm->uds_EgyediArTetelek();
  if (!items.Active() || items.IsEmpty())
    return;
  items.Delete();
  UpdateButtons();
}

bool Tfrm_EGYEDIARMOD::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // A cell's hint stands a little right of and below the pointer, clear of the row.
  if (gr_TETELEK && AWatched == gr_TETELEK->View()->viewport() && AEvent->type() == QEvent::ToolTip) {
    auto *help = static_cast<QHelpEvent *>(AEvent);
    // The text comes from the model's tooltip role for the cell under the pointer; outside the
    // cells the index is invalid, the text is empty and a hint still showing is hidden.
    const QString hint = gr_TETELEK->View()->indexAt(help->pos()).data(Qt::ToolTipRole).toString();
    if (hint.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos() + QPoint(15, 15), hint, gr_TETELEK->View()->viewport());
    // Consuming the event keeps the view from showing its own tooltip at the default position.
    return true;
  }
  // On the items grid: Enter edits, Ins inserts, Del deletes an item.
  if (gr_TETELEK && AWatched == gr_TETELEK->View() && AEvent->type() == QEvent::KeyPress &&
      DBProperties()->DialogMode() != zef::TzefuiDialogMode::dmView) {
    auto *e = static_cast<QKeyEvent *>(AEvent);
    // Keypad keys carry KeypadModifier, so it is accepted beside no modifier at all; combinations
    // such as Shift+Enter or Ctrl+Del fall through to the base class.
    if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
      switch (e->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: EditItem(false); return true;
      case Qt::Key_Insert: EditItem(true); return true;
      case Qt::Key_Delete: DeleteItem(); return true;
      default: break;
      }
    }
  }
  return Tfrm_EBASEDBPANELDIALOG::eventFilter(AWatched, AEvent);
}
