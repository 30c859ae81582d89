/*
 * Edits one scheme row through controls bound to the data module's ds_NoiTetel. The constructor
 * builds and binds the controls; after that the row's TIPUS field decides which account editors
 * show, and a type chosen by the user may clear the group and the accounts. Opening the group box
 * runs FillGroups, which loads FGroups and the drop-down in the same order, so that GroupChosen
 * can use the chosen index to copy a group into the row. Closing with OK in edit mode goes through
 * btn_OKClick.
 */
#include "frm_noitetelmod.h"

#include "dm_noitetelek.h"

#include "registers/chart/common_szamlatukor.h"
#include "registers/registerwindowsetup.h"

#include "zef/common/dialogs.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>

using zef::Variant;

namespace {

// Account index order: 0 net, 1 payable, 2 reclaimable, 3 reverse. AccountEdit,
// TGroupRow::Accounts, the arrays in the constructor and the drop-down columns (index + 1) follow
// it, so a change of order must be made in all of them.
const char *const kNoiTetelAccountFields[4] = {"NETTO", "AFA_FIZET", "AFA_VISSZA", "AFA_FORDIT"};

// The group box: lists the groups of the row's type when it opens.
class TNoiTetelGroupCombo : public QComboBox
{
public:
  explicit TNoiTetelGroupCombo(QWidget *AParent) : QComboBox(AParent) {}
  std::function<void()> BeforePopup;
  void showPopup() override
  {
    // The list has to be refilled before the base class opens the popup, which shows the model set
    // at that moment.
    if (BeforePopup)
      BeforePopup();
    QComboBox::showPopup();
  }
};

} // namespace

std::function<void(Tfrm_NoiTetelMod &)> &Tfrm_NoiTetelMod::OnNextCreate()
{
  // One static hook serves all dialogs; it is handed out by reference so that a caller can assign
  // it before creating one.
  static std::function<void(Tfrm_NoiTetelMod &)> hook;
  return hook;
}

Tfrm_NoiTetelMod::Tfrm_NoiTetelMod(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_NoiTetelMod"));
  setWindowTitle(QStringLiteral("Ismétlődő NAV online számla tétel módosítása"));
  // Without a data module of this class the dialog is still built, but src is null and the binding
  // block further down is skipped.
  Tdm_NoiTetelek *dm = Module();
  zef::TzefDataSource *src = dm ? dm->ds_NoiTetel : nullptr;

  // The combo and the fixed-type label share one form row, so FixedDataTypeSelect can swap them
  // without touching the layout.
  auto *tipusHost = new QWidget(pnl_DBDIALOG);
  tipusHost->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto *tipusRow = new QHBoxLayout(tipusHost);
  tipusRow->setContentsMargins(0, 0, 0, 0);
  ed_Tipus = new TRegisterDBComboBox(tipusHost);
  ed_Tipus->setObjectName(QStringLiteral("ed_Tipus"));
  ed_Tipus->SetItems(Tdm_NoiTetelek::TipusItems(), false);
  lb_TipusFixed = new QLabel(tipusHost);
  lb_TipusFixed->setObjectName(QStringLiteral("lb_TipusFixed"));
  lb_TipusFixed->hide();
  tipusRow->addWidget(ed_Tipus);
  tipusRow->addWidget(lb_TipusFixed);

  ed_Szoveg = new TRegisterDBMemo(pnl_DBDIALOG);
  ed_Szoveg->setObjectName(QStringLiteral("ed_Szoveg"));
  ed_Szoveg->setToolTip(QStringLiteral("A számlatétel megnevezés szövegében keresett szövegrész."));
  ed_Szoveg->setMaximumHeight(70);
  ed_Szoveg->installEventFilter(this);

  auto *group = new TNoiTetelGroupCombo(pnl_DBDIALOG);
  group->BeforePopup = [this] { FillGroups(); };
  ed_Csoport = group;
  ed_Csoport->setObjectName(QStringLiteral("ed_Csoport"));
  ed_Csoport->setEditable(true);
  // A typed name must not become a list item, because the index of an item is used as an index
  // into FGroups.
  ed_Csoport->setInsertPolicy(QComboBox::NoInsert);
  auto *groupView = new QTableView(ed_Csoport);
  groupView->setSelectionBehavior(QAbstractItemView::SelectRows);
  groupView->verticalHeader()->hide();
  groupView->setMinimumWidth(420);
  ed_Csoport->setView(groupView);
  ed_Csoport->lineEdit()->setMaxLength(30);
  ed_Csoport->setToolTip(QStringLiteral(
      "Összevonás neve. Azonos csoport név és fökönyvi számokkal lehet több séma szöveget rögzíteni."));

  zef::TzefDBEdit **edits[4] = {&ed_Netto, &ed_AfaFizet, &ed_AfaVissza, &ed_AfaFordit};
  const char *names[4] = {"ed_Netto", "ed_AfaFizet", "ed_AfaVissza", "ed_AfaFordit"};
  for (int i = 0; i < 4; ++i) {
    zef::TzefDBEdit *e = RegisterTextEdit(pnl_DBDIALOG, src, kNoiTetelAccountFields[i], 15);
    e->setObjectName(QString::fromLatin1(names[i]));
    // The pattern also matches the empty text, so an account can be cleared.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
    QAction *pick = e->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    pick->setToolTip(QStringLiteral("Főkönyvi szám kiválasztása"));
    // The index is captured by value; each button keeps its own account after the loop has ended.
    connect(pick, &QAction::triggered, this, [this, i] { PickAccount(i); });
    e->installEventFilter(this);
    *edits[i] = e;
  }

  QFormLayout *form = SetupRegisterDialog(
      *this, {{QStringLiteral("Adat típusa:"), tipusHost, QString()},
              {QStringLiteral("Séma szöveg:"), ed_Szoveg, ed_Szoveg->toolTip()},
              {QStringLiteral("Csoport név:"), ed_Csoport, ed_Csoport->toolTip()},
              {QStringLiteral("Nettó fsz.:"), ed_Netto, QString()},
              {QStringLiteral("Áfa fizet fsz.:"), ed_AfaFizet, QString()},
              {QStringLiteral("Áfa vissza fsz.:"), ed_AfaVissza, QString()},
              {QStringLiteral("Áfa fordít fsz.:"), ed_AfaFordit, QString()}});
  // The form makes these labels, so they are looked up here to be hidden together with their
  // editors. ApplyTipus accepts a null label.
  lb_AfaVissza = qobject_cast<QLabel *>(form->labelForField(ed_AfaVissza));
  lb_AfaFordit = qobject_cast<QLabel *>(form->labelForField(ed_AfaFordit));
  resize(460, height());

  if (dm) {
    ed_Tipus->Bind(src, QStringLiteral("TIPUS"));
    ed_Szoveg->Bind(src, QStringLiteral("SZOVEG"));
    // Only a choice in the box counts as a user change. Updates coming through FTipusLink below
    // pass false and clear nothing.
    ed_Tipus->OnChosen = [this](int) { ApplyTipus(true); };
    FGroupLink = std::make_unique<TRegisterFieldLink>(nullptr, [this](const Variant &AValue) {
      const QString text = AValue.IsNull() ? QString() : AValue.AsString();
      // Setting equal text again would move the cursor to the end while the user is typing in the
      // middle of the name.
      if (ed_Csoport->currentText() != text)
        ed_Csoport->setEditText(text);
    });
    FGroupLink->Bind(src, QStringLiteral("CSOPORT"));
    // textEdited fires for typing but not for text set in code, so what the link or FillGroups
    // puts into the box is not written back. An emptied box is stored as null.
    connect(ed_Csoport->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &AText) {
      FGroupLink->Write(AText.isEmpty() ? Variant::Null() : Variant(AText));
    });
    // activated comes from a user's choice, not from setCurrentIndex, so the index reset in
    // FillGroups does not reach GroupChosen.
    connect(ed_Csoport, qOverload<int>(&QComboBox::activated), this, [this](int AIndex) { GroupChosen(AIndex); });
    FTipusLink = std::make_unique<TRegisterFieldLink>(nullptr, [this](const Variant &) { ApplyTipus(false); });
    FTipusLink->Bind(src, QStringLiteral("TIPUS"));
    if (!dm->uds_NoiTetelGroup()->Active())
      dm->uds_NoiTetelGroup()->Open();
    DBProperties()->OnCanCloseDialog = [this](zef::Tzefui_frm_BASE *, int AModalResult, bool &ACanClose) {
      // For another modal result or dialog mode ACanClose stays as it came in.
      if (AModalResult != 1 || DBProperties()->DialogMode() != zef::TzefuiDialogMode::dmEdit)
        return;
      ACanClose = btn_OKClick();
    };
  }
  ApplyTipus(false);
  if (OnNextCreate()) {
    // The hook is taken out and cleared before it runs. A dialog created inside it does not run it
    // again, and a new hook set inside it is kept for the next dialog.
    const auto hook = std::move(OnNextCreate());
    OnNextCreate() = nullptr;
    hook(*this);
  }
}

Tfrm_NoiTetelMod::~Tfrm_NoiTetelMod() = default;

void Tfrm_NoiTetelMod::PresetNewRecord(const QString &ATipus, const QString &ASzoveg,
                                       const std::array<QString, 4> &AAccounts)
{
  zef::TzefDataSet *ds = Module() ? Module()->uds_NoiTetel() : nullptr;
  if (!ds || ds->State() != zef::TDataSetState::dsInsert)
    return;
  ds->FieldByName(QStringLiteral("TIPUS")).SetValue(zef::Variant(ATipus));
  ds->FieldByName(QStringLiteral("SZOVEG")).SetValue(zef::Variant(ASzoveg));
  const char *names[4] = {"NETTO", "AFA_FIZET", "AFA_VISSZA", "AFA_FORDIT"};
  // A missing account is stored as null, not as an empty text, the same as when ApplyTipus clears
  // it.
  for (size_t i = 0; i < 4; ++i)
    ds->FieldByName(QString::fromLatin1(names[i]))
        .SetValue(AAccounts[i].isEmpty() ? zef::Variant::Null() : zef::Variant(AAccounts[i]));
  // Must pass false: with true and a different type already known, ApplyTipus would clear the
  // accounts just written.
  ApplyTipus(false);
}

Tdm_NoiTetelek *Tfrm_NoiTetelMod::Module() const
{
  return qobject_cast<Tdm_NoiTetelek *>(DBProperties()->DataModule());
}

zef::TzefDBEdit *Tfrm_NoiTetelMod::AccountEdit(int AIndex) const
{
  zef::TzefDBEdit *const edits[4] = {ed_Netto, ed_AfaFizet, ed_AfaVissza, ed_AfaFordit};
  return AIndex >= 0 && AIndex < 4 ? edits[AIndex] : nullptr;
}

void Tfrm_NoiTetelMod::FixedDataTypeSelect()
{
  // The focus goes to the text before the type box is hidden, so it does not rest on a control
  // that disappears.
  ed_Szoveg->setFocus();
  ed_Tipus->hide();
  const zef::TzefDataSet *ds = Module() ? Module()->uds_NoiTetel() : nullptr;
  const zef::TzefField *f = ds ? ds->FindField(QStringLiteral("TIPUS")) : nullptr;
  // The text is read once, at this call, and does not follow the field later, so the row's type
  // has to be set before.
  lb_TipusFixed->setText(Tdm_NoiTetelek::TipusText(f && !f->IsNull() ? f->AsString() : QString()));
  lb_TipusFixed->show();
}

void Tfrm_NoiTetelMod::ApplyTipus(bool AUserChange)
{
  Tdm_NoiTetelek *dm = Module();
  const zef::TzefDataSet *ds = dm ? dm->uds_NoiTetel() : nullptr;
  // An inactive dataset, a missing field and a null all read as an empty type, which hides the
  // supplier editors.
  const zef::TzefField *f = ds && ds->Active() ? ds->FindField(QStringLiteral("TIPUS")) : nullptr;
  const QString tipus = f && !f->IsNull() ? f->AsString() : QString();
  const bool supplier = tipus == QStringLiteral("S");
  for (QWidget *w : {static_cast<QWidget *>(ed_AfaVissza), static_cast<QWidget *>(ed_AfaFordit),
                     static_cast<QWidget *>(lb_AfaVissza), static_cast<QWidget *>(lb_AfaFordit)})
    if (w)
      w->setVisible(supplier);
  const bool viewMode = DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmView;
  // The type the user last saw confirmed: a choice of another one empties the group and
  // the accounts, which belong to the old type.
  if (AUserChange && !viewMode && dm && FTipusKnown && tipus != FShownTipus) {
    zef::TzefDataSet &data = *dm->uds_NoiTetel();
    if (!data.IsEditing())
      data.Edit();
    data.FieldByName(QStringLiteral("CSOPORT")).SetValue(Variant::Null());
    for (const char *name : kNoiTetelAccountFields)
      data.FieldByName(QString::fromLatin1(name)).SetValue(Variant::Null());
  }
  // A call with false sets the remembered type only while none is known. If it did so each time, a
  // link update arriving before the user's own call would make both types equal, and the old
  // accounts would stay.
  if (AUserChange || !FTipusKnown) {
    FShownTipus = tipus;
    FTipusKnown = !tipus.isEmpty();
  }
}

void Tfrm_NoiTetelMod::FillGroups()
{
  Tdm_NoiTetelek *dm = Module();
  if (!dm)
    return;
  // Replacing the model overwrites the edit text, so what the user had is kept and put back at the
  // end.
  const QString current = ed_Csoport->currentText();
  const zef::TzefField *tf = dm->uds_NoiTetel()->FindField(QStringLiteral("TIPUS"));
  const QString tipus = tf && !tf->IsNull() ? tf->AsString() : QString();
  // Read afresh: another workstation may have changed the groups since.
  zef::TzefFiredacQuery &g = *dm->uds_NoiTetelGroup();
  if (g.Active())
    g.Close();
  g.Open();
  FGroups.clear();
  for (g.First(); !g.Eof(); g.Next()) {
    // Rows of other types are dropped here, so an index in FGroups is not a position in the
    // dataset.
    if (g.FieldByName(QStringLiteral("TIPUS")).AsString() != tipus)
      continue;
    TGroupRow row;
    row.Name = g.FieldByName(QStringLiteral("CSOPORT")).AsString();
    for (int i = 0; i < 4; ++i)
      row.Accounts[i] = g.FieldByName(QString::fromLatin1(kNoiTetelAccountFields[i])).Value();
    FGroups.push_back(row);
  }
  const QSignalBlocker block(ed_Csoport);
  // Row r shows FGroups[r], which GroupChosen relies on: sorting or filtering the model alone
  // would make it copy the wrong group.
  auto *model = new QStandardItemModel(int(FGroups.size()), 5, ed_Csoport);
  model->setHorizontalHeaderLabels({QStringLiteral("Csoport"), QStringLiteral("Nettó fsz."),
                                    QStringLiteral("Áfa fizet fsz."), QStringLiteral("Áfa vissza fsz."),
                                    QStringLiteral("Áfa fordít fsz.")});
  for (int r = 0; r < int(FGroups.size()); ++r) {
    model->setItem(r, 0, new QStandardItem(FGroups[size_t(r)].Name));
    for (int i = 0; i < 4; ++i) {
      const Variant &v = FGroups[size_t(r)].Accounts[i];
      model->setItem(r, i + 1, new QStandardItem(v.IsNull() ? QString() : v.AsString()));
    }
  }
  ed_Csoport->setModel(model); // the box frees its former model
  ed_Csoport->setModelColumn(0);
  if (auto *view = qobject_cast<QTableView *>(ed_Csoport->view())) {
    // The input-VAT and reverse-charge columns follow the type, as the editors do.
    const bool supplier = tipus == QStringLiteral("S");
    // Columns 3 and 4 hold accounts 2 and 3, as the name takes column 0.
    view->setColumnHidden(3, !supplier);
    view->setColumnHidden(4, !supplier);
    view->resizeColumnsToContents();
  }
  // setModel selects the first row by itself. The index is reset first because that empties the
  // text; only then is the user's text restored, even if no group bears that name.
  ed_Csoport->setCurrentIndex(-1);
  ed_Csoport->setEditText(current);
}

void Tfrm_NoiTetelMod::GroupChosen(int AIndex)
{
  Tdm_NoiTetelek *dm = Module();
  // Before the first popup FGroups is empty, so no index passes.
  if (!dm || AIndex < 0 || AIndex >= int(FGroups.size()))
    return;
  zef::TzefDataSet &data = *dm->uds_NoiTetel();
  if (!data.IsEditing())
    data.Edit();
  const TGroupRow &row = FGroups[size_t(AIndex)];
  data.FieldByName(QStringLiteral("CSOPORT")).SetValue(Variant(row.Name));
  // Nulls are copied too: an account the group lacks is cleared in the row instead of keeping its
  // old value.
  for (int i = 0; i < 4; ++i)
    data.FieldByName(QString::fromLatin1(kNoiTetelAccountFields[i])).SetValue(row.Accounts[i]);
}

bool Tfrm_NoiTetelMod::PickAccount(int AIndex)
{
  Tdm_NoiTetelek *dm = Module();
  zef::TzefDBEdit *edit = AccountEdit(AIndex);
  // The visibility test keeps the picker from filling an account that is hidden for the current
  // type.
  if (!dm || !edit || !edit->isVisible() || edit->isReadOnly() ||
      DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmView)
    return false;
  // The selector gets this value through a static member, not as an argument, so it is set right
  // before the call.
  TCommon_Szamlatukor::NextUzletiEvID = Variant(dm->UzletievID());
  return TCommon_Szamlatukor::SelectFrom(TKnowSelectorForm::ksfFokonyviszam,
                                         dm->uds_NoiTetel()->FieldByName(QString::fromLatin1(kNoiTetelAccountFields[AIndex])),
                                         TAutoEditMode::aeEdit, true);
}

bool Tfrm_NoiTetelMod::btn_OKClick()
{
  Tdm_NoiTetelek *dm = Module();
  // The question is skipped when the row counts as original or when no other row is concerned;
  // SetGroupUpdate is then not called.
  if (!dm || dm->IsNoiTetelOriginal())
    return true;
  const int count = dm->GroupConflictCount();
  if (count < 1)
    return true;
  if (!zef::AskYesNo(QStringLiteral("További %1 azonos csoport nevű séma is módosításra kerül!\rFolytatja a módosítást?")
                         .arg(count)))
    return false;
  // Set only after a yes. A no returns false, which keeps the dialog open and leaves the data
  // module as it was.
  dm->SetGroupUpdate(true);
  return true;
}

bool Tfrm_NoiTetelMod::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AEvent->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(AEvent);
    // testFlag looks at Ctrl alone, so Ctrl+Shift+Enter is caught as well, while F2 below must
    // come without modifiers.
    if (AWatched == ed_Szoveg && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        key->modifiers().testFlag(Qt::ControlModifier))
      return true; // Ctrl+Enter is no line break here
    if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier)
      for (int i = 0; i < 4; ++i)
        if (AWatched == AccountEdit(i)) {
          // The key is consumed even if PickAccount refuses, so the editor does not get it.
          PickAccount(i);
          return true;
        }
  }
  return Tfrm_EBASEDBPANELDIALOG::eventFilter(AWatched, AEvent);
}
