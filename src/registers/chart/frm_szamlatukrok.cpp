/*
 * Shows the accounts of a business year in a grid and adds its own actions: new sub-account,
 * deletion of a group, balance transfer, import, print and the balance display. The constructor
 * describes the list in a spec, lets SetupRegisterList build it, and only then hangs the delegate,
 * actions and currency box on the result. Whether balances show, and in which currency, is state
 * of the data module; the form changes it there and then calls UpdateBallanceColumns to bring the
 * grid and toolbar into line. The handlers fetch the module anew through DataModule or read the
 * segment's current row.
 */
#include "frm_szamlatukrok.h"

#include "dm_szamlatukor.h"
#include "registers/registerwindowsetup.h"

#include "common/firmconfig.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zefui_frm_basedbclient.h"
#include "zef/ui/zefuidatasegment.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The two arrays run parallel with the captions in UpdateBallanceColumns: index 0 is the debit, 1
// the credit, 2 the balance, first in the base currency, then in the chosen one.
const char *const kBaseColumns[] = {"T_EGYENLEG", "K_EGYENLEG", "EGYENLEG"};
const char *const kDevColumns[] = {"D_T_EGYENLEG", "D_K_EGYENLEG", "D_EGYENLEG"};

// Main accounts in bold, the numbers of postable accounts indented.
class TSzamlatukorDelegate : public QStyledItemDelegate
{
public:
  explicit TSzamlatukorDelegate(zef::TzefGrid *AGrid) : QStyledItemDelegate(AGrid->View()), FGrid(AGrid) {}
  // Works on a copy of the style option, so the bold font or the indent applies to this one cell
  // and the base class still does the drawing.
  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
  {
    QStyleOptionViewItem option(AOption);
    zef::TzefGridModel *m = FGrid ? FGrid->Model() : nullptr;
    zef::TzefDataSet *ds = m ? m->DataSet() : nullptr;
    // The view's row is translated to the dataset's row, and -1 leaves the cell in its plain
    // style.
    const int row = m ? m->DataIndex(AIndex.row()) : -1;
    const zef::TzefField *jelleg = ds ? ds->FindField(QStringLiteral("JELLEG")) : nullptr;
    if (jelleg && row >= 0) {
      // Reads the value of the painted row by index, so the dataset's current record does not have
      // to move while painting.
      const zef::Variant v = ds->ViewValue(row, jelleg->Index());
      // Only a stored 0 makes a main account. A null or empty JELLEG is told apart from 0 and so
      // falls to the branch that indents, the same as a 1.
      const bool main = !v.IsNull() && !v.IsEmpty() && v.AsInteger() == 0;
      if (main)
        option.font.setBold(true);
      else if (m->FieldIndexOfColumn(AIndex.column()) == ds->FieldByName(QStringLiteral("FOKONYVISZAMLA")).Index())
        option.rect.adjust(10, 0, 0, 0);
    }
    QStyledItemDelegate::paint(APainter, option, AIndex);
  }

private:
  // A guarded pointer: it turns null when the grid is destroyed, and paint then falls back to the
  // plain style.
  QPointer<zef::TzefGrid> FGrid;
};

} // namespace

Tfrm_SZAMLATUKROK::Tfrm_SZAMLATUKROK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_SZAMLATUKROK"));
  setWindowTitle(QStringLiteral("Számlatükör"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_SZAMLATUKOR");
  spec.SegmentName = QStringLiteral("SZAMLATUKROK");
  spec.DataSourceName = QStringLiteral("ds_SZAMLATUKOR");
  spec.KeyFields = QStringLiteral("SZAMLATUKOR_ID");
  spec.Columns = {
      {"FOKONYVISZAMLA", QStringLiteral("Főkönyvi szám"), 110},
      {"JELLEGNEV", QStringLiteral("Jelleg"), 90},
      {"TIPUSNEV", QStringLiteral("Típus"), 130},
      {"AFATIPUSNEV", QStringLiteral("ÁFA típus"), 170},
      {"TERMEKNEV", QStringLiteral("Termék"), 60},
      {"ADOTTNEV", QStringLiteral("Adott"), 55},
      {"KAPOTTNEV", QStringLiteral("Kapott"), 55},
      {"MEGNEVEZES_HU", QStringLiteral("Megnevezés"), 300},
      {"MEGNEVEZES_EN", QStringLiteral("Megnevezés (angol)"), 200, false},
      {"MEGNEVEZES_DE", QStringLiteral("Megnevezés (német)"), 200, false},
      {"MEGNEVEZES_FR", QStringLiteral("Megnevezés (francia)"), 200, false},
      {"UMODDATE", QStringLiteral("U.mod.dátum"), 130, false},
      {"T_EGYENLEG", QStringLiteral("Tartozik"), 120, false},
      {"K_EGYENLEG", QStringLiteral("Követel"), 120, false},
      {"EGYENLEG", QStringLiteral("Egyenleg"), 130, false},
      {"D_T_EGYENLEG", QStringLiteral("Tartozik"), 120, false},
      {"D_K_EGYENLEG", QStringLiteral("Követel"), 120, false},
      {"D_EGYENLEG", QStringLiteral("Egyenleg"), 130, false}};
  spec.RightCode = Tdm_SZAMLATUKOR::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_SZAMLATUKORMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("FOKONYVISZAMLA");
  spec.Events = {QStringLiteral("SZAMLATUKROK"), QStringLiteral("PENZNEMEK")};
  spec.SearchFields = {{"FOKONYVISZAMLA", QStringLiteral("Főkönyvi szám")},
                       {"MEGNEVEZES_HU", QStringLiteral("Megnevezés")}};
  seg_MAIN = SetupRegisterList(*this, spec);
  // setItemDelegate takes no ownership; the delegate is freed with the view, which its constructor
  // makes its parent.
  gr_DBCLIENT->View()->setItemDelegate(new TSzamlatukorDelegate(gr_DBCLIENT));

  // Creates an action and puts it on the segment's action list. The member must be assigned here
  // before the rights, connections and buttons below use it.
  auto action = [this](QAction *&AAction, const char *AName, const QString &ACaption) {
    AAction = new QAction(ACaption, this);
    AAction->setObjectName(QString::fromLatin1(AName));
    AAction->setProperty("Category", QStringLiteral("CAT_VALIDATEACTIONS"));
    seg_MAIN->ActionList.append(AAction);
  };
  action(a_UJALABONTAS, "a_UJALABONTAS", QStringLiteral("Új alábontás"));
  action(a_DELETE_GROUP, "a_DELETE_GROUP", QStringLiteral("Töröl (bontásokkal)"));
  action(a_CHANGEBALLANCE, "a_CHANGEBALLANCE", QStringLiteral("Egyenleg átterhelés"));
  action(a_IMPORT, "a_IMPORT", QStringLiteral("Importálás"));
  action(a_PRINT, "a_PRINT", QStringLiteral("Nyomtatás"));
  action(a_SHOWBALLANCE, "a_SHOWBALLANCE", QStringLiteral("Egyenlegek megjelenítése"));
  a_SHOWBALLANCE->setCheckable(true);
  // Each of these four actions is tied to a right code and the kind of right it needs. Showing
  // balances and printing get no custom right here.
  seg_MAIN->AddCustomRight(a_UJALABONTAS, Tdm_SZAMLATUKOR::RightCode, zef::TzefuiRightMask::rmInsert);
  seg_MAIN->AddCustomRight(a_DELETE_GROUP, Tdm_SZAMLATUKOR::RightCode, zef::TzefuiRightMask::rmDelete);
  seg_MAIN->AddCustomRight(a_CHANGEBALLANCE, Tdm_SZAMLATUKOR::ChangeBallanceRightCode, zef::TzefuiRightMask::rmExecute);
  seg_MAIN->AddCustomRight(a_IMPORT, Tdm_SZAMLATUKOR::ImportRightCode, zef::TzefuiRightMask::rmExecute);
  connect(a_UJALABONTAS, &QAction::triggered, this, [this] { NewAlabontas(); });
  connect(a_DELETE_GROUP, &QAction::triggered, this, [this] { DeleteGroup(); });
  connect(a_CHANGEBALLANCE, &QAction::triggered, this, [this] { ChangeBallance(); });
  connect(a_SHOWBALLANCE, &QAction::triggered, this, [this] { ToggleBallance(); });
  connect(a_PRINT, &QAction::triggered, this, [this] { Print(); });
  // The carry-over of the chart into the year, while the year has none (the journals'
  // import goes the same way).
  connect(a_IMPORT, &QAction::triggered, this, [this] {
    if (Tdm_SZAMLATUKOR *dm = DataModule()) {
      RunRegisterCommand(QStringLiteral("Tfrm_ADATATEMELES"),
                         {zef::Variant(dm->UzletiEvID()), zef::Variant(QStringLiteral("idtSzamlatukor"))});
      // The command may have filled the year's chart, so the list is read again once it returns.
      seg_MAIN->RefreshKeepingPosition();
    }
  });
  // The buttons appear in the order of this list. Their names come from the action's name without
  // its first two characters: a_PRINT gives btn_PRINT.
  for (QAction *a : {a_UJALABONTAS, a_DELETE_GROUP, a_CHANGEBALLANCE, a_SHOWBALLANCE, a_IMPORT, a_PRINT})
    AddLeftButton(a)->setObjectName(QStringLiteral("btn_") + a->objectName().mid(2));

  lbl_DEVIZA = new QLabel(QStringLiteral("Könyvelési deviza:"), this);
  cb_DEVIZA = new QComboBox(this);
  cb_DEVIZA->setObjectName(QStringLiteral("cb_DEVIZA"));
  cb_DEVIZA->setMinimumContentsLength(6);
  // addWidget returns the toolbar's action for the widget; it is named here because
  // UpdateBallanceColumns finds it by that name.
  tb_GRID->addWidget(lbl_DEVIZA)->setObjectName(QStringLiteral("tbi_LBL_DEVIZA"));
  tb_GRID->addWidget(cb_DEVIZA)->setObjectName(QStringLiteral("tbi_DEVIZA"));
  // The activated signal comes only from a choice by the user, so clearing and filling the box in
  // ToggleBallance does not run DevizaChanged.
  connect(cb_DEVIZA, &QComboBox::activated, this, [this] { DevizaChanged(); });

  seg_MAIN->OnValidateAction = [this](zef::TzefuiDataSegment *, QAction *AAction, bool &AEnabled) {
    ValidateOwnActions(AAction, AEnabled);
  };
}

// Null when the form's data module is of another class or absent, so callers test the result.
Tdm_SZAMLATUKOR *Tfrm_SZAMLATUKROK::DataModule() const
{
  return qobject_cast<Tdm_SZAMLATUKOR *>(DBProperties()->DataModule());
}

// Narrows the state it is given: AEnabled is and-ed with the conditions here, so an action already
// disabled stays disabled. Actions not named here pass through unchanged.
void Tfrm_SZAMLATUKROK::ValidateOwnActions(QAction *AAction, bool &AEnabled)
{
  zef::TzefDataSet *ds = seg_MAIN->DataSet();
  const bool row = ds && ds->Active() && !ds->IsEmpty();
  // A row without a CEG_ID cannot be deleted as a group; DeleteGroup passes that field on as a
  // key.
  if (AAction == a_DELETE_GROUP)
    AEnabled = AEnabled && row && !ds->FieldByName(QStringLiteral("CEG_ID")).IsNull();
  else if (AAction == a_CHANGEBALLANCE || AAction == a_UJALABONTAS)
    AEnabled = AEnabled && row;
  else if (AAction == a_IMPORT)
    AEnabled = AEnabled && ds && ds->Active() && ds->IsEmpty();
  else if (AAction == a_PRINT) {
    // While the list serves as a picker, printing is hidden as well as disabled.
    const bool selecting = DBProperties()->SelectionMode();
    a_PRINT->setVisible(!selecting);
    AEnabled = AEnabled && row && !selecting;
  }
}

// The inherited loading comes first, since the steps after it work on the finished grid. The
// balance columns are then set to the module's state.
void Tfrm_SZAMLATUKROK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  UpdateBallanceColumns();
  seg_MAIN->ValidateActions();
}

// Brings the grid and toolbar into line with the module. With balances off all six columns are
// hidden; with balances on and no currency chosen the three base columns show; with a currency
// chosen all six do. The captions carry the currency, such as "Tartozik " followed by the base
// code.
void Tfrm_SZAMLATUKROK::UpdateBallanceColumns()
{
  Tdm_SZAMLATUKOR *dm = DataModule();
  const bool on = dm && dm->Ballance();
  const bool dev = on && dm && !dm->DevizaPenznemID().IsNull();
  const QString base = dm ? dm->BaseDevizanem() : QString();
  const QString devCode = dev ? cb_DEVIZA->currentText() : QString();
  const QString captions[] = {QStringLiteral("Tartozik "), QStringLiteral("Követel "), QStringLiteral("Egyenleg ")};
  for (int i = 0; i < 3; ++i) {
    const int b = gr_DBCLIENT->ColumnByName(QString::fromLatin1(kBaseColumns[i]));
    // A column missing from the grid gives a negative index and is skipped.
    if (b >= 0) {
      gr_DBCLIENT->Column(b).Visible = on;
      gr_DBCLIENT->Column(b).Caption = captions[i] + base;
    }
    const int d = gr_DBCLIENT->ColumnByName(QString::fromLatin1(kDevColumns[i]));
    if (d >= 0) {
      gr_DBCLIENT->Column(d).Visible = dev;
      gr_DBCLIENT->Column(d).Caption = captions[i] + devCode;
    }
  }
  // Visible and Caption are set directly on the columns, so the grid is told once, after all of
  // them are done.
  gr_DBCLIENT->ColumnsChanged();
  lbl_DEVIZA->setVisible(on);
  cb_DEVIZA->setVisible(on);
  // A widget in a QToolBar is shown or hidden through its action, so setting the visibility of the
  // label and the box alone would not be enough.
  for (QAction *a : tb_GRID->actions())
    if (a->objectName() == QStringLiteral("tbi_DEVIZA") || a->objectName() == QStringLiteral("tbi_LBL_DEVIZA"))
      a->setVisible(on);
}

// Flips the balance display. The currency is reset before the switch, so each turn on or off
// starts with the base currency alone, which matches the refilled box.
void Tfrm_SZAMLATUKROK::ToggleBallance()
{
  Tdm_SZAMLATUKOR *dm = DataModule();
  if (!dm)
    return;
  dm->SetDevizaPenznemID(zef::Variant::Null());
  dm->ShowBallance(!dm->Ballance());
  // The click has already flipped the check mark; it is set again from the module so that it shows
  // the state really reached. setChecked does not emit triggered, so this does not loop.
  a_SHOWBALLANCE->setChecked(dm->Ballance());
  cb_DEVIZA->clear();
  if (dm->Ballance()) {
    // The blank first entry carries an invalid QVariant, which DevizaChanged turns into a null
    // currency: the way back to the base columns only.
    cb_DEVIZA->addItem(QString(), QVariant());
    auto currencies = dm->KonyvelesiPenznemek();
    for (currencies->First(); !currencies->Eof(); currencies->Next())
      cb_DEVIZA->addItem(currencies->FieldByName(QStringLiteral("DEVIZANEM")).AsString(),
                         currencies->FieldByName(QStringLiteral("PENZNEM_ID")).AsInteger());
  }
  UpdateBallanceColumns();
}

void Tfrm_SZAMLATUKROK::DevizaChanged()
{
  Tdm_SZAMLATUKOR *dm = DataModule();
  if (!dm)
    return;
  const QVariant id = cb_DEVIZA->currentData();
  // Must run before UpdateBallanceColumns, which reads the module's currency to decide on the
  // foreign columns and takes their caption from the box's text.
  dm->SetDevizaPenznemID(id.isValid() ? zef::Variant(id.toInt()) : zef::Variant::Null());
  UpdateBallanceColumns();
}

void Tfrm_SZAMLATUKROK::NewAlabontas()
{
  if (Tdm_SZAMLATUKOR *dm = DataModule())
    dm->NewAlabontas();
}

// Deletes the current account with its sub-accounts after a confirmation. The row is tested again
// here, so the handler does not depend on the action's enabled state.
void Tfrm_SZAMLATUKROK::DeleteGroup()
{
  Tdm_SZAMLATUKOR *dm = DataModule();
  zef::TzefDataSet *ds = seg_MAIN->DataSet();
  if (!dm || !ds || !ds->Active() || ds->IsEmpty())
    return;
  if (!zef::AskYesNo(QStringLiteral("Biztosan törölhető a főkönyvi számla (alábontásaival együtt)?")))
    return;
  // The group is named by company, year and account number, all read from the current row before
  // the refresh can move it.
  dm->DeleteGroup(ds->FieldByName(QStringLiteral("CEG_ID")).AsInteger(),
                  ds->FieldByName(QStringLiteral("UZLETIEV_ID")).AsInteger(),
                  ds->FieldByName(QStringLiteral("FOKONYVISZAMLA")).AsString());
  ds->Refresh();
}

// Asks for the source and target accounts in a modal dialog built on the stack. Its child widgets
// are freed with it, and the source starts as the current row's number.
void Tfrm_SZAMLATUKROK::ChangeBallance()
{
  Tdm_SZAMLATUKOR *dm = DataModule();
  zef::TzefDataSet *ds = seg_MAIN->DataSet();
  if (!dm || !ds || !ds->Active() || ds->IsEmpty())
    return;
  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("dlg_CHANGEBALLANCE"));
  dialog.setWindowTitle(QStringLiteral("Egyenleg átterhelés"));
  auto *layout = new QVBoxLayout(&dialog);
  auto *header = new QLabel(QStringLiteral("<b>Indulhat az egyenleg átterhelés?</b>"), &dialog);
  layout->addWidget(header);
  layout->addWidget(new QLabel(QStringLiteral("Kérem adja meg a főkönyvi számokat az egyenleg átterheléshez"), &dialog));
  auto *form = new QFormLayout;
  auto *from = new QLineEdit(ds->FieldByName(QStringLiteral("FOKONYVISZAMLA")).AsString(), &dialog);
  auto *to = new QLineEdit(&dialog);
  from->setObjectName(QStringLiteral("ed_FROM"));
  to->setObjectName(QStringLiteral("ed_TO"));
  from->setMaxLength(15);
  to->setMaxLength(15);
  form->addRow(QStringLiteral("Főkönyvi számról:"), from);
  form->addRow(QStringLiteral("Főkönyvi számra:"), to);
  layout->addLayout(form);
  auto *footer = new QLabel(QStringLiteral("A főkönyvi számoknak léteznie és könyvelhetőnek kell lennie!"), &dialog);
  footer->setWordWrap(true);
  layout->addWidget(footer);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, &dialog);
  buttons->button(QDialogButtonBox::Yes)->setText(QStringLiteral("Igen"));
  buttons->button(QDialogButtonBox::No)->setText(QStringLiteral("Nem"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  connect(buttons->button(QDialogButtonBox::No), &QPushButton::clicked, &dialog, &QDialog::reject);
  // The dialog closes on Yes only when the module reports success; otherwise it stays open with
  // the typed numbers, to be corrected or cancelled. Capturing the locals by reference works
  // because exec does not return before the dialog is closed.
  connect(buttons->button(QDialogButtonBox::Yes), &QPushButton::clicked, &dialog, [&] {
    if (dm->ChangeBallance(from->text().trimmed(), to->text().trimmed()))
      dialog.accept();
  });
  dialog.resize(420, dialog.sizeHint().height());
  dialog.exec();
}

// Prints the chart of the year the current row belongs to, so at least one row is needed to know
// the year.
void Tfrm_SZAMLATUKROK::Print()
{
  zef::TzefDataSet *ds = seg_MAIN->DataSet();
  if (!ds || !ds->Active() || ds->IsEmpty())
    return;
  TRegisterReport::ShowReportDirect(Tdm_SZAMLATUKOR::SzamlatukorReport(
      ds->FieldByName(QStringLiteral("UZLETIEV_ID")).AsInteger(), TFirmConfig::Instance().CurrentFirmName));
}
