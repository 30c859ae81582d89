/*
 * Runs the dialog in which one ledger entry is typed. Its three levels, the entry, its item groups
 * and their lines, are data sets of Tdm_KONYVELES, read here through K, G and T. The constructor
 * builds the widgets, hooks the window into the business object and leaves the first filling to
 * DeferredStart, which runs from the event loop. A user's change passes through RunSafely to the
 * module's rule; then ReloadLines, RecalcSummary and ApplyHeaderRules bring the grid, the totals
 * and the permitted controls into line with the data. Saving first commits the editor in focus,
 * then checks the dates, then calls Konyvel, which stores through the hooks set here.
 */
#include "frm_konyvelesmod.h"
#include "ledgervalues.h"

#include "frm_konyvelescsopmegnev.h"
#include "frm_konyvelesek.h"
#include "frm_osszegmegadasa.h"
#include "frm_rendezetlenszamlak.h"
#include "konyvelestetelmodel.h"

#include "common/devtools.h"
#include "common/firmconfig.h"
#include "registers/chart/common_szamlatukor.h"
#include "registers/chart/dm_gazdasagiesemeny.h"
#include "registers/firms/dm_fizetesimod.h"
#include "registers/firms/dm_gyujtokod.h"
#include "registers/firms/dm_naplo.h"
#include "registers/money/rate.h"
#include "registers/partners/dm_partner.h"
#include "registers/registerpickers.h"
#include "common/globalconfig.h"
#include "registers/registerdbcontrols.h"
#include "registers/registerreport.h"
#include "registers/registerui.h"
#include "shell/dm_datacommon.h"
#include "shell/shellsql.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefui_frm_basedbclient.h"
#include "zef/common/exceptiontext.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSet>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using zef::Currency;
using zef::TDataSetState;
using zef::Variant;

namespace {
using ledgervalues::isNull;
using ledgervalues::intOr;
using ledgervalues::sameText;
// A row in insert counts as being edited too, so callers can use this one test both before Edit(),
// which a row already open does not need, and before Post(), which is called here for open rows.
bool editing(const zef::TzefDataSet &ADS)
{
  return ADS.State() == TDataSetState::dsEdit || ADS.State() == TDataSetState::dsInsert;
}
// Formats with a decimal comma and a no-break space between the thousands: 1234.5 with 2 decimals
// and the code EUR reads "1 234,50 EUR". A negative number of decimals is taken as 0. Code that
// reads such a text back removes the no-break and plain spaces before parsing it.
QString money(Currency AValue, int ADecimals, const QString &ACode = QString())
{
  QString t = AValue.ToString(std::max(0, ADecimals), u',', QChar(0x00A0));
  if (!ACode.isEmpty())
    t += u' ' + ACode;
  return t;
}
// Makes a box for a computed figure. Without a focus policy it is left out by Tab, and a click on
// it does not take the focus from the cell or field being typed into.
QLineEdit *readOnlyText(QWidget *AParent, const char *AName, bool ABold = false)
{
  auto *e = new QLineEdit(AParent);
  e->setObjectName(QString::fromLatin1(AName));
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->setAlignment(Qt::AlignRight);
  if (ABold) {
    QFont f = e->font();
    f.setBold(true);
    e->setFont(f);
  }
  return e;
}

// Enter in a cell editor moves on as Tab does: the grid's cursor walks the cells the user
// may type into, from the last of a row to the first of the next.
// A cell's drop-down: a row picked from its open list is written at once; stepping with
// the arrow keys is written by Enter, Tab or leaving the cell.
class TLookupCombo : public QComboBox
{
public:
  using QComboBox::QComboBox;
  // Called when the open list closes, without a test whether another row was chosen.
  // TTetelDelegate sets it to emit commitData, so the row shown in the combo is written through
  // setModelData at that moment.
  std::function<void()> OnPicked;

protected:
  void hidePopup() override
  {
    // Read before the base call, because that call hides the list and the answer would then be no.
    // hidePopup can also be called with no list open, and such a call must not write anything.
    const bool open = view() && view()->isVisible();
    QComboBox::hidePopup();
    // A combo that is itself no longer visible, such as an editor being closed, does not report a
    // pick.
    if (open && isVisible() && OnPicked)
      OnPicked();
  }
};

// The list cells (VAT key, breakdown, classification, collection codes) are edited in a
// drop-down whose first entry is empty. The debit account
// takes digits only; both account editors carry the picker's button.
class TTetelDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Gives the rows of a list column for the line in focus. It is asked when an editor is opened,
  // so the breakdown list can differ from line to line. While it is unset, list columns get the
  // standard editor.
  std::function<std::vector<Tfrm_KonyvelesMod::TValasztas>(int AColumn)> Choices;
  // Opens the register's picker for a column. While it is unset, the account editors get no button
  // and a collection code gets the bare combo.
  std::function<void(int AColumn)> Pick;

  // Chooses among three kinds of editor: a combo for a list column, a box with a combo and a
  // button for a collection code, and the standard line edit for the rest, to which the account
  // columns add a picker action. ListOf and eventFilter depend on this structure and must be
  // changed along with it.
  QWidget *createEditor(QWidget *AParent, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
  {
    const int c = AIndex.column();
    if (TKonyvelesTetelModel::IsLookup(c) && Choices) {
      auto *cb = new TLookupCombo(AParent);
      cb->setObjectName(QStringLiteral("ed_LOOKUP"));
      // The empty entry carries an invalid QVariant. Choosing it hands the model an empty value,
      // which is how a list cell is cleared, and setEditorData falls back to it at index 0.
      cb->addItem(QString(), QVariant());
      for (const Tfrm_KonyvelesMod::TValasztas &v : Choices(c))
        cb->addItem(v.Description.isEmpty() ? v.Text : v.Text + QStringLiteral("  ") + v.Description,
                    QVariant(v.Key.AsInteger()));
      cb->setMaxVisibleItems(20);
      // createEditor is const, while commitData is a signal emitted on a non-const object. The
      // callbacks below need the delegate itself as the sender.
      auto *self = const_cast<TTetelDelegate *>(this);
      if (!TKonyvelesTetelModel::GyujtokodTipus(c) || !Pick) {
        cb->OnPicked = [self, cb] { emit self->commitData(cb); };
        return cb;
      }
      // A collection code: the list and the register's picker beside it.
      auto *box = new QWidget(AParent);
      // eventFilter recognises the box by this name when an event comes from the combo inside it,
      // so the two texts must stay equal.
      box->setObjectName(QStringLiteral("ed_GYKOD"));
      auto *l = new QHBoxLayout(box);
      l->setContentsMargins(0, 0, 0, 0);
      l->setSpacing(0);
      cb->setParent(box);
      l->addWidget(cb, 1);
      auto *b = new QToolButton(box);
      b->setObjectName(QStringLiteral("btn_PICK"));
      b->setText(QStringLiteral("…"));
      b->setToolTip(QStringLiteral("Gyűjtőkód választás a törzsből (F2)"));
      // A button that took the focus would take it out of the combo, and the delegate closes an
      // editor that loses its focus. The click must arrive while the editor is still there.
      b->setFocusPolicy(Qt::NoFocus);
      l->addWidget(b);
      // The view gives the focus to the widget returned from here. The proxy passes it on to the
      // combo, so typing and the arrow keys work at once.
      box->setFocusProxy(cb);
      cb->installEventFilter(self); // its keys and focus count as the cell editor's
      // The view knows the box as the editor of the cell, not the combo in it. The signal must
      // therefore carry the box, or the view could not find the cell to write.
      cb->OnPicked = [self, box] { emit self->commitData(box); };
      connect(b, &QToolButton::clicked, box, [pick = Pick, c] { pick(c); });
      return box;
    }
    QWidget *w = QStyledItemDelegate::createEditor(AParent, AOption, AIndex);
    auto *e = qobject_cast<QLineEdit *>(w);
    if (e && (c == TKonyvelesTetelModel::colT_FKVSZ || c == TKonyvelesTetelModel::colK_FKVSZ)) {
      // The validator accepts one or more digits and is set for the debit column. The credit
      // column has the same picker but no validator, so letters can be typed there.
      if (c == TKonyvelesTetelModel::colT_FKVSZ)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d+")), e));
      if (Pick) {
        QAction *a = e->addAction(e->style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
        a->setObjectName(QStringLiteral("a_PICK"));
        a->setToolTip(QStringLiteral("Főkönyvi szám választás (F2)"));
        connect(a, &QAction::triggered, e, [pick = Pick, c] { pick(c); });
      }
    }
    return w;
  }
  // Finds the combo whether it is the editor itself or sits in a collection-code box. For a plain
  // line edit the answer is null, and the callers then use the base class.
  static QComboBox *ListOf(QWidget *AEditor)
  {
    auto *cb = qobject_cast<QComboBox *>(AEditor);
    return cb ? cb : AEditor->findChild<QComboBox *>();
  }
  void setEditorData(QWidget *AEditor, const QModelIndex &AIndex) const override
  {
    if (auto *cb = ListOf(AEditor)) {
      // findData gives -1 for a key that the list does not hold, for instance when the cell is
      // empty. The editor then stands on the empty first entry.
      const int i = cb->findData(AIndex.data(Qt::EditRole));
      cb->setCurrentIndex(i < 0 ? 0 : i);
      return;
    }
    QStyledItemDelegate::setEditorData(AEditor, AIndex);
  }
  // A list cell is written with the integer key kept in the item's data, not with the text on
  // display. The empty entry yields an invalid QVariant.
  void setModelData(QWidget *AEditor, QAbstractItemModel *AModel, const QModelIndex &AIndex) const override
  {
    if (auto *cb = ListOf(AEditor)) {
      AModel->setData(AIndex, cb->currentData(), Qt::EditRole);
      return;
    }
    QStyledItemDelegate::setModelData(AEditor, AModel, AIndex);
  }

protected:
  bool eventFilter(QObject *AEditor, QEvent *AEvent) override
  {
    // The list inside a collection-code editor speaks for the editor.
    if (AEditor->parent() && AEditor->parent()->objectName() == QStringLiteral("ed_GYKOD"))
      AEditor = AEditor->parent();
    if (AEvent->type() == QEvent::KeyPress) {
      auto *k = static_cast<QKeyEvent *>(AEvent);
      if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
        auto *w = qobject_cast<QWidget *>(AEditor);
        emit commitData(w);
        // EditNextItem makes the view step on with MoveNext, so TTetelView::moveCursor chooses the
        // next cell the user may type into and its editor opens. The commit stands first, because
        // closing the editor does not write it. Returning true keeps the base class from handling
        // the same Enter again.
        emit closeEditor(w, QAbstractItemDelegate::EditNextItem);
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(AEditor, AEvent);
  }
};

// One key of an editor handled by the window (true: consumed).
class TKeyHook : public QObject
{
public:
  // The hook is a child of the editor it watches and is destroyed with it. The callback decides
  // about a key by its return value: true consumes the press, false lets it go on to the editor.
  TKeyHook(QObject *AParent, std::function<bool(QKeyEvent *)> AOnKey) : QObject(AParent), FOnKey(std::move(AOnKey)) {}

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override
  {
    if (AEvent->type() == QEvent::KeyPress && FOnKey(static_cast<QKeyEvent *>(AEvent)))
      return true;
    return QObject::eventFilter(AWatched, AEvent);
  }

private:
  std::function<bool(QKeyEvent *)> FOnKey;
};

// The lines grid: moving on skips the cells nobody types into and the group rows.
class TTetelView : public QTableView
{
public:
  using QTableView::QTableView;

protected:
  // The base class steps to the neighbouring cell; this repeats the step until the model's
  // StopRole says yes. Other movements, such as the arrow keys, return the base result unchanged,
  // so the user can still reach a read-only cell with them.
  QModelIndex moveCursor(CursorAction ACursorAction, Qt::KeyboardModifiers AModifiers) override
  {
    QModelIndex i = QTableView::moveCursor(ACursorAction, AModifiers);
    if (ACursorAction != MoveNext && ACursorAction != MovePrevious)
      return i;
    QAbstractItemModel *m = model();
    // The number of cells bounds the search. In a grid where no cell is a stop, for example 3 rows
    // of 10 columns, the loop ends after 30 steps instead of circling for good.
    const int cells = m ? m->rowCount() * m->columnCount() : 0;
    for (int guard = 0; guard < cells && i.isValid() && !m->data(i, TKonyvelesTetelModel::StopRole).toBool(); ++guard) {
      const QModelIndex was = currentIndex();
      // The base class counts from the current cell and takes no starting point, so the candidate
      // is made current for one call and the old cell is put back after it. These are real changes
      // of the current cell, and listeners of currentChanged are told of them.
      setCurrentIndex(i);
      QModelIndex next = QTableView::moveCursor(ACursorAction, AModifiers);
      setCurrentIndex(was);
      // The same cell again means that the base class has nowhere further to go; more steps would
      // bring nothing new.
      if (next == i)
        break;
      i = next;
    }
    return i;
  }
};
} // namespace

// Without a list data module FDm stays null: the widgets are still built, but the constructor
// returns before it sets hooks, reads settings or schedules the start. This is why many methods
// begin with a test of FDm.
Tfrm_KonyvelesMod::Tfrm_KonyvelesMod(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_KonyvelesMod"));
  setWindowTitle(QStringLiteral("Könyvelési adatok megadása"));
  // The module belongs to the list window the editor was opened from, so both work on the same
  // data sets. Whatever is changed on it here for the time of the editing has to be undone in the
  // destructor.
  if (auto *list = qobject_cast<Tdm_KONYVELESLISTA *>(DBProperties()->DataModule())) {
    FDm = &list->Module();
    FDmOwner = list;
  }
  // The dialogs and pickers the window needs are called through function members. Their defaults
  // are set here, ahead of the hooks further down that use them.
  Ask = [](const QString &AText) { return zef::AskYesNo(AText); };
  Message = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkCustom); };
  GroupName = [](QString &AName) { return Tfrm_KONYVELESCSOPMEGNEV::GetCsoportMegnevezes(AName); };
  AmountDialog = [](Tbl_KONYVELES::TGazdEsemOsszegMegadas &AData) { return Tfrm_OSSZEGMEGADASA::Execute(AData); };
  OpenItems = [](int AEv, zef::TDateTime ADatum, const Variant &APartner, int16_t AJelleg, zef::TzefTransaction *ATr,
                 int &APenznem, bool AModosit, bool ATobb, int &AGazdesem, std::unique_ptr<QList<TKiegyRecord>> &AList,
                 bool APenznemValtozhat) {
    return Tfrm_RENDEZETLENSZAMLAK::SelectKotesszam(AEv, ADatum, APartner, AJelleg, ATr, APenznem, AModosit, ATobb,
                                                    AGazdesem, AList, APenznemValtozhat);
  };
  PrintReport = [](const TRegisterReportRequest &ARequest) { return TRegisterReport::ShowReportDirect(ARequest); };
  SendEvent = [](const QString &AName) { TRegisterUi::SendEvent(AName); };
  // APreset means something different for each register: the business year for accounts and
  // journals, the kind of code for collection codes, 1 for cash methods only, and the partner type
  // for partners. It is handed over through the picker's static members, so it has to be set right
  // before the picker opens.
  PickField = [](TKnowSelectorForm AForm, zef::TzefField &AField, const Variant &ADefault, int APreset) {
    switch (AForm) {
    case TKnowSelectorForm::ksfFokonyviszam:
      // A year of 0 or less stands for no year and is passed as null. The callers get such a 0
      // from intOr when the entry has no year yet.
      TCommon_Szamlatukor::NextUzletiEvID = APreset > 0 ? Variant(APreset) : Variant::Null();
      return TCommon_Szamlatukor::SelectFrom(AForm, AField, ADefault, TAutoEditMode::aeEdit);
    case TKnowSelectorForm::ksfGyujtokod:
      return Tdm_GYUJTOKOD::SelectFrom_GYUJTOKOD(AField, APreset);
    case TKnowSelectorForm::ksfNaplok:
      Tdm_NAPLO::NextUzletiEvID = APreset > 0 ? Variant(APreset) : Variant::Null();
      break;
    case TKnowSelectorForm::ksfFizmod:
      Tdm_FIZETESIMOD::SetNextOnlyKP(APreset == 1);
      break;
    case TKnowSelectorForm::ksfPartnerek:
      Tdm_PARTNER::PartnerTipus = APreset;
      break;
    default:
      break;
    }
    return TCommon_Selector::SelectFrom(AForm, AField, TAutoEditMode::aeEdit, ADefault);
  };
  // AGazdEsemID is both the event the picker starts on and the result. When the user cancels, or
  // nothing was chosen, it keeps its old value and the answer is false.
  PickGazdEsem = [](int AUzletiEvID, Variant &AGazdEsemID) {
    Tdm_GAZDASAGIESEMENY::NextUzletiEvID = AUzletiEvID > 0 ? Variant(AUzletiEvID) : Variant::Null();
    Variant chosen;
    bool modified = false;
    if (!TCommon_Selector::SelectForm<Variant>(TKnowSelectorForm::ksfGazdasagiesemeny, false, chosen, modified, AGazdEsemID) ||
        isNull(chosen))
      return false;
    AGazdEsemID = chosen;
    return true;
  };
  // Without the shared data module there is no rate register to open. The answer is then false,
  // which the caller treats like a cancelled choice.
  PickRate = [](int APenznemID, zef::TDateTime ADatum, Variant &AArfolyam) {
    return dm_DataCommon && dm_DataCommon->SelectArfolyam(APenznemID, ADatum, AArfolyam);
  };
  NewBefeszkEszkoz = [] {
    zef::Tzefui_frm_BASEDBCLIENT::CreateDirectMode(QStringLiteral("Tfrm_BefeszkEszkoz"), QStringLiteral("segment_eszkoz"),
                                                   zef::TzefuiEditDirectMode::edmInsert, QString());
  };
  // The question on cancelling is asked under this option. CloseQuery reads the same option before
  // it asks on its own account, so without it a changed line would not raise the question either.
  DBProperties()->SetDBOptions({zef::TzefuiDBOption::dudAutoTransaction, zef::TzefuiDBOption::dudQuestionOnCancel});
  DBProperties()->ExcludeFromNextControl << QStringLiteral("GR_TETELEK");

  if (FDm) {
    // The sources are children of this window and serve its controls: FDsK the entry, FDsG the
    // current item group, FDsT the lines. They must exist before BuildHeader and BuildRightPanels,
    // which bind editors to the first two.
    FDsK = new zef::TzefDataSource(FDm->uds_Konyvelesek(), this);
    FDsG = new zef::TzefDataSource(FDm->uds_KTCsoportok(), this);
    FDsT = new zef::TzefDataSource(FDm->uds_KonyvelesTetelek(), this);
  }
  auto *main = new QVBoxLayout(pnl_DBDIALOG);
  main->setContentsMargins(4, 4, 4, 4);
  BuildHeader(pnl_DBDIALOG);
  auto *lower = new QHBoxLayout;
  auto *left = new QWidget(pnl_DBDIALOG);
  BuildLines(left);
  auto *right = new QWidget(pnl_DBDIALOG);
  BuildRightPanels(right);
  // The totals, the invoice totals and the balances scroll when the window is too low for
  // all three.
  auto *rightScroll = new QScrollArea(pnl_DBDIALOG);
  rightScroll->setObjectName(QStringLiteral("sc_PANELS"));
  rightScroll->setFrameShape(QFrame::NoFrame);
  rightScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rightScroll->setWidgetResizable(true);
  rightScroll->setWidget(right);
  // Room for the panel, a vertical scroll bar and 2 pixels. BuildRightPanels fixes the panel at
  // 300, so with a bar of 14 pixels the area is 316 wide and the bar does not cover the figures
  // when it appears.
  rightScroll->setFixedWidth(right->width() + rightScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);
  lower->addWidget(left, 1);
  lower->addWidget(rightScroll);
  // The lines' tool bar spans the window, so that all its buttons are in sight.
  main->addWidget(bdc_TETELEK);
  main->addLayout(lower, 1);
  // This step comes last of the building steps: it fills the tool bar made in BuildLines and
  // connects the settlement button made in BuildHeader.
  BuildActions();
  resize(1260, 760);

  if (!FDm)
    return;
  Tbl_KONYVELES &bl = FDm->BusinessLogic();
  // The hooks the business object calls.
  bl.OnChangeEditUI = [this](Tbl_KONYVELES &) { ApplyHeaderRules(); };
  bl.OnPostQuestion = [this](Tbl_KONYVELES &) { return Ask(PostQuestionText()); };
  // Stores the entry at the business object's request. An exception or false stops the save, true
  // lets it go on. The key of the entry is handed over at the end, after the posts, when the row
  // in the data set is the stored one.
  bl.OnInternalPostDataSets = [this](Tbl_KONYVELES &ABl) {
    zef::TzefDataSet &t = *FDm->uds_KonyvelesTetelek();
    // A first line still in insert is not counted as a row yet, so IsEmpty alone would refuse an
    // entry whose single line is just being typed. The state makes the difference.
    if (t.IsEmpty() && t.State() != TDataSetState::dsInsert)
      ZEF_RAISE(EORVENAException,
                QStringLiteral("A bizonylat nem rögzíthető, mert legalább egy tételt rögzíteni kell benne!"));
    if (!DBProperties()->InternalPostDataSets())
      return false;
    // A group or a line the rules left in edit is stored with the rest.
    for (zef::TzefDataSet *ds : {static_cast<zef::TzefDataSet *>(FDm->uds_KTCsoportok()),
                                 static_cast<zef::TzefDataSet *>(FDm->uds_KonyvelesTetelek()),
                                 static_cast<zef::TzefDataSet *>(FDm->uds_Konyvelesek())})
      if (editing(*ds))
        ds->Post();
    ABl.CurrentKonyvelesID = FDm->uds_Konyvelesek()->FieldByName(QStringLiteral("KONYVELES_ID")).AsInteger();
    return true;
  };
  bl.OnInternalCancelDataSets = [this](Tbl_KONYVELES &) {
    DBProperties()->CancelAndRollbackDataSets();
    return true;
  };
  // The journal's name is added to the message when a last journal is known; otherwise the text is
  // shown with an empty name. The name is taken from the header's combo as it stands.
  bl.OnShowNaploSorszam = [this](int ASorszam) {
    QString naplo;
    if (!isNull(FDm->BusinessLogic().LastNaploID()))
      naplo = lcb_NAPLO->currentText();
    ShowNaploSorszam(QStringLiteral("Napló sorszám"), naplo, ASorszam);
  };
  bl.OnEditSimpleError = [this](const QString &AText) { Message(AText); };
  bl.OnKonyvelesError = [this](Tbl_KONYVELES &, const QString &AText) { Message(AText); };
  // pe_GAZD is not bound to a field: this hook writes the event name of the current line into it.
  // LineFocused and the methods that book an event call the same hook, so the text follows the
  // focus and new bookings.
  bl.OnChangeGazdEsem = [this](Tbl_KONYVELES &) {
    pe_GAZD->setText(FDm->uds_KonyvelesTetelek()->IsEmpty() ? QString() : T("GAZDESEMMEGNEV").AsString());
  };
  bl.OnGetGazdEsemMegnev = [this](Tbl_KONYVELES &, QString &AName) {
    const bool ok = GroupName(AName);
    if (ok)
      FTetelData_IsModified = true;
    return ok;
  };
  bl.OnGazdEsemOsszegMegadasa = [this](Tbl_KONYVELES::TGazdEsemOsszegMegadas &AData) {
    const int tipus = NaploTipus();
    // For journal types 1 to 4 the nature of the current item group is passed to the amount
    // dialog, with 0 for an empty one. For the other types AData keeps what the caller put in.
    if (tipus >= 1 && tipus <= 4)
      AData.FszJelleg = Variant(intOr(G("FSZJELLEG"), 0));
    const bool ok = AmountDialog(AData);
    if (ok)
      FTetelData_IsModified = true;
    // Brings the editor back in front once the amount dialog has closed, whether it was accepted
    // or not.
    raise();
    return ok;
  };
  // Supplies the open items to be settled. FKiegyModosit tells the picker whether an existing
  // settlement is being changed, so Kiegyenlit has to set it before it calls the business object.
  // False, or a list left null, counts as cancelled and leaves AList untouched.
  bl.OnGetKiegyData = [this](zef::TDateTime ADatum, const Variant &APartnerID, int AJelleg, zef::TzefTransaction *ATr,
                             int &APenznemID, int &AGazdesemenyID, QList<TKiegyRecord> &AList) {
    const int tipus = NaploTipus();
    // Whether the picker may change the currency. Type 4 forbids it and other types allow it,
    // except 5 and 6: there the journal must have no currency of its own and the entry no line
    // yet. A type 5 journal with currency 2 gives false; one without a currency gives true until
    // the first line exists.
    bool penznemValtozhat = tipus != 4;
    if (tipus == 5 || tipus == 6) {
      // A bank or cash journal with a currency of its own keeps it; so does a started entry.
      zef::TzefDataSetPtr n = FDm->BusinessLogic().Controller()->ExecSQLResult(
          QStringLiteral("select PENZNEM_ID from NAPLOK where NAPLO_ID = :ID"), {QStringLiteral("ID")}, {K("NAPLO_ID")},
          FDm->BusinessLogic().tr_KONYVELES());
      n->First();
      const int sajat = n->IsEmpty() ? 0 : intOr(n->Fields(0).Value(), 0);
      penznemValtozhat = sajat == 0 && FDm->uds_KonyvelesTetelek()->IsEmpty();
    }
    std::unique_ptr<QList<TKiegyRecord>> list;
    if (!OpenItems || !OpenItems(intOr(K("UZLETIEV_ID"), 0), ADatum, APartnerID, int16_t(AJelleg), ATr, APenznemID,
                                 FKiegyModosit, tipus != 0, AGazdesemenyID, list, penznemValtozhat) ||
        !list)
      return false;
    AList = *list;
    return true;
  };
  FDm->OnCanDeleteDetail = [this] { return Ask(QStringLiteral("Valóban törölni akarja?")); };
  FDm->ShowMessage = [this](const QString &AText) { Message(AText); };
  // The texts of the amounts contain decimals and a currency code, so the grid is read again when
  // the format of the booked or the base amount changes. The handle is kept for the destructor to
  // take the handler off.
  FCurrencyHandler = FDm->AddCurrencyMaskSetupHandler([this](TKonyvelDevType AKind, const QString &, const QString &) {
    if (AKind == TKonyvelDevType::kdtKONYVELES || AKind == TKonyvelDevType::kdtBASE)
      ReloadLines();
  });
  // Moving to another entry changes the totals. RecalcSummary posts lines itself and could be
  // called back from here; its own flag stops that.
  FScrollHandler = bl.AddScrollKonyvelesHandler([this](Tbl_KONYVELES &) { RecalcSummary(); });
  FEgyenleg.StoredSums = TKonyvelesEgyenleg::DatabaseSums(bl.Controller(), bl.tr_KONYVELES());
  // Read in the same transaction, so the entry's rows posted there come out as well.
  FEgyenleg.OwnSums = TKonyvelesEgyenleg::DatabaseOwnSums(bl.Controller(), bl.tr_KONYVELES(), [this] {
    return FDm ? intOr(K("KONYVELES_ID"), 0) : 0;
  });
  // A value outside this window: it is 60 while the editor lives, and the destructor puts it back
  // to 0.
  GazdEsemMegnevMaxLength = 60;

  // The data sets saved together: header, lines, then item groups.
  DBProperties()->OnAfterAddDataSets = [this](zef::Tzefui_frm_BASE *) {
    DBProperties()->AddDataSet(FDm->uds_KonyvelesTetelek());
    DBProperties()->AddDataSet(FDm->uds_KTCsoportok());
  };
  DBProperties()->OnSetDialogMode = [this](zef::TzefuiDBDialogProperties *, zef::TzefuiDialogMode AMode) {
    // In view mode the lines' tool bar and the balance panel disappear and the grid model refuses
    // edits. The controls of the header are handled apart, in ApplyHeaderRules, which reads the
    // same mode through ViewMode.
    if (AMode == zef::TzefuiDialogMode::dmView) {
      bdc_TETELEK->setVisible(false);
      ly_EGYENLEG->setVisible(false);
      FModel->ReadOnly = true;
    } else {
      // The year's posting settings (the VAT accounts of the business events); a store
      // that cannot be read is reported where the settings are needed.
      const int ev = intOr(K("UZLETIEV_ID"), 0);
      try {
        FDm->BusinessLogic().FeladasConfig(ev > 0 ? ev : intOr(FDm->BusinessLogic().LastUzletiEvID(), 0));
      } catch (const zef::Exception &) {
      }
    }
  };

  // A new entry's first group waits in insert with it: the entry can be stored only once
  // its journal is chosen, so the group does not post it on its own.
  FOldAutoPostMaster = FDm->uds_KTCsoportok()->MasterSourceOptions.AutoPostMaster;
  FDm->uds_KTCsoportok()->MasterSourceOptions.AutoPostMaster = false;
  // The firm's settings the defaults of a new group take.
  const TFirmConfig &firm = TFirmConfig::Instance();
  FDm->Ceg.AfaKoros = TFirmConfig::IsCurrentFirmAfaKoros();
  FDm->Ceg.KonyvelesDatuma = int(firm.LedgerConfig().KonyvelesDatuma);
  if (firm.CurrentTelephelyID > 0)
    FDm->Ceg.TelephelyID = Variant(firm.CurrentTelephelyID);
  else {
    zef::TzefDataSetPtr t = bl.Controller()->ExecSQLResult(
        QStringLiteral("select min(TELEPHELY_ID) from TELEPHELYEK where CEG_ID = :C"), {QStringLiteral("C")},
        {Variant(firm.CurrentFirmID)}, bl.tr_KONYVELES());
    t->First();
    // min() over no rows still returns one row, with a null in it, so a firm without a site gets a
    // null site by this path too. With sites 4 and 7 and no current one, 4 is taken.
    FDm->Ceg.TelephelyID = t->IsEmpty() ? Variant::Null() : t->Fields(0).Value();
  }
  // The site is in the tab order only where there is a choice.
  zef::TzefDataSetPtr sites = bl.Controller()->ExecSQLResult(
      QStringLiteral("select count(*) from TELEPHELYEK where CEG_ID = :C"), {QStringLiteral("C")},
      {Variant(firm.CurrentFirmID)}, bl.tr_KONYVELES());
  sites->First();
  // With one site or none the combo can still be clicked, but Tab goes past it. With two or more
  // it is a tab stop.
  lcb_TELEPHELY->setFocusPolicy(!sites->IsEmpty() && sites->Fields(0).AsInteger() > 1 ? Qt::StrongFocus : Qt::ClickFocus);
  zef::TzefDataSet &k = *FDm->uds_Konyvelesek();
  // Remembers that the entry was begun as a new one, also after posts inside the editor have moved
  // it out of insert. Printing, the balance calculation and the first focus depend on it. DoSave
  // and Navigate clear it; a following new entry or copy sets it again.
  FInsertStart = k.State() == TDataSetState::dsInsert;
  pnl_ElorogzitesStatus->setVisible(IsElorogzites());
  if (!IsElorogzites()) {
    a_OK->setText(QStringLiteral("Könyvel"));
    a_OK_AND_NEW->setText(QStringLiteral("Könyvel és ÚJ"));
    a_OK_AND_COPY->setText(QStringLiteral("Könyvel és MÁSOL"));
    a_OkAndClose->setText(QStringLiteral("Könyvel és BEZÁR"));
  }
  btn_OK->setText(a_OkAndClose->text());
  // The base currency depends on the business year and has to be known before balances are
  // computed: RefreshEgyenleg and LoadEntryAccountAmounts ask the business object for it.
  bl.SetBaseCurrency(intOr(K("UZLETIEV_ID"), 0));
  // The totals begin in the booking currency. The member is set directly, as SetKonyvelSummary
  // would do nothing for an equal value and would otherwise compute totals before the start.
  FKonyvelSummary = true;
  ReloadLines();
  // Runs when control returns to the event loop, after the caller has finished with the
  // constructed window. Bound to this window, the call is dropped if the window is deleted first.
  QTimer::singleShot(0, this, [this] { DeferredStart(); });
}

Tfrm_KonyvelesMod::~Tfrm_KonyvelesMod()
{
  // Set before anything is torn down: the children still send events through eventFilter while
  // they are destroyed, and the filter must not touch the grid, the model or the actions by then.
  FDestroying = true;
  // Removing a widget with the focus makes the application report a focus change, which would run
  // the date rules on a window that is going away.
  disconnect(FFocusConnection);
  // The shading is a top-level window without a parent, so Qt does not delete it together with
  // this dialog.
  delete FOverlayForm;
  if (!FDm || !FDmOwner)
    return;
  Tbl_KONYVELES &bl = FDm->BusinessLogic();
  bl.OnChangeEditUI = nullptr;
  bl.OnPostQuestion = nullptr;
  bl.OnInternalPostDataSets = nullptr;
  bl.OnInternalCancelDataSets = nullptr;
  bl.OnShowNaploSorszam = nullptr;
  bl.OnChangeGazdEsem = nullptr;
  bl.OnGetGazdEsemMegnev = nullptr;
  bl.OnGazdEsemOsszegMegadasa = nullptr;
  bl.OnKonyvelesError = nullptr;
  FDm->OnCanDeleteDetail = nullptr;
  // Gives the module back the behaviour it had before the constructor changed it for the new
  // entry's first group.
  FDm->uds_KTCsoportok()->MasterSourceOptions.AutoPostMaster = FOldAutoPostMaster;
  FDm->RemoveCurrencyMaskSetupHandler(FCurrencyHandler);
  bl.RemoveScrollKonyvelesHandler(FScrollHandler);
  // The procedure belongs to the list's module and outlives the editor. Emptying its copy
  // parameter leaves no entry id behind for the next use.
  if (zef::TzefSQLParam *p = FDm->cp_KONYVELES().Parameters().GetitemByname(QStringLiteral("COPY_KONYVELES_ID")))
    p->SetValue(Variant::Null());
  GazdEsemMegnevMaxLength = 0;
}

bool Tfrm_KonyvelesMod::ViewMode() const { return DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmView; }
bool Tfrm_KonyvelesMod::IsElorogzites() const { return FDm && FDm->KonyvelesClass() == TKonyvelesClass::kcElorogzites; }

// Reads a field of the entry and gives null when the set is closed or has no row. A row in insert
// has values although the set may still be empty, hence the second test. Callers can so read in
// any state, but FDm must not be null.
Variant Tfrm_KonyvelesMod::K(const char *AField) const
{
  zef::TzefDataSet &d = *FDm->uds_Konyvelesek();
  return d.Active() && (!d.IsEmpty() || d.State() == TDataSetState::dsInsert)
             ? d.FieldByName(QString::fromLatin1(AField)).Value()
             : Variant::Null();
}
// The same for the item group the set stands on. LineFocused keeps that group in step with the
// focused line, so after a change of line G answers for the group of the new one.
Variant Tfrm_KonyvelesMod::G(const char *AField) const
{
  zef::TzefDataSet &d = *FDm->uds_KTCsoportok();
  return d.Active() && (!d.IsEmpty() || d.State() == TDataSetState::dsInsert)
             ? d.FieldByName(QString::fromLatin1(AField)).Value()
             : Variant::Null();
}
// The same for the line the data set stands on, which can differ from the grid's focused row.
// Methods that act on the focused row therefore call LocateRow(FocusedRow()) first.
Variant Tfrm_KonyvelesMod::T(const char *AField) const
{
  zef::TzefDataSet &d = *FDm->uds_KonyvelesTetelek();
  return d.Active() && (!d.IsEmpty() || d.State() == TDataSetState::dsInsert)
             ? d.FieldByName(QString::fromLatin1(AField)).Value()
             : Variant::Null();
}

// Currency codes are read once per window and kept by id. An id the table does not have is kept
// too, as an empty text, so painting the grid does not repeat the query for it.
QString Tfrm_KonyvelesMod::Devizanem(const Variant &APenznemID) const
{
  if (isNull(APenznemID) || !FDm)
    return QString();
  const int id = APenznemID.AsInteger();
  if (const auto known = FDevizanemek.constFind(id); known != FDevizanemek.constEnd())
    return *known;
  zef::TzefDataSetPtr d = FDm->BusinessLogic().Controller()->ExecSQLResult(
      QStringLiteral("select DEVIZANEM from PENZNEMEK where PENZNEM_ID = :ID"), {QStringLiteral("ID")}, {APenznemID},
      FDm->BusinessLogic().tr_KONYVELES());
  d->First();
  return *FDevizanemek.insert(id, d->IsEmpty() ? QString() : d->Fields(0).AsString().trimmed());
}

// The lines the postings write carry their account numbers only (the interactive save
// fills in the chart rows); the balance panel then finds the row by the number in the
// entry's firm and year.
Variant Tfrm_KonyvelesMod::SzamlatukorID(const Variant &AID, const QString &AFkvsz) const
{
  if (!isNull(AID) || AFkvsz.isEmpty() || !FDm)
    return AID;
  // Firm and year are part of the key, because Navigate can lead to an entry of another year,
  // where the same number is another row. Account 311 of year 12 in firm 3 is kept under
  // "3/12/311". A number that was not found is remembered as null.
  const QString key = K("CEG_ID").AsString() + QLatin1Char('/') + K("UZLETIEV_ID").AsString() + QLatin1Char('/') + AFkvsz;
  if (const auto known = FSzamlatukorIDs.constFind(key); known != FSzamlatukorIDs.constEnd())
    return *known;
  return *FSzamlatukorIDs.insert(key, AccountID(AFkvsz));
}

// Asks the database for the type of the chosen journal on each call, within the entry's
// transaction, and does not rely on a copy in the row. -1 means no data module, no journal or an
// unknown one, so comparisons such as tipus >= 5 do not match it.
int Tfrm_KonyvelesMod::NaploTipus() const
{
  if (!FDm)
    return -1;
  const Variant naplo = K("NAPLO_ID");
  if (isNull(naplo))
    return -1;
  zef::TzefDataSetPtr d = FDm->BusinessLogic().Controller()->ExecSQLResult(
      QStringLiteral("select NAPLOTIPUS_ID from NAPLOK where NAPLO_ID = :ID"), {QStringLiteral("ID")}, {naplo},
      FDm->BusinessLogic().tr_KONYVELES());
  d->First();
  return d->IsEmpty() ? -1 : intOr(d->Fields(0).Value(), -1);
}

// ---- layout --------------------------------------------------------------------------

void Tfrm_KonyvelesMod::BuildHeader(QWidget *AParent)
{
  // The caller must have given the parent a vertical layout already; the cast does not check it.
  // The constructor does so right before the call.
  auto *box = static_cast<QVBoxLayout *>(AParent->layout());
  const QString firm = QString::number(TFirmConfig::Instance().CurrentFirmID);
  auto *head = new QGridLayout;
  // Makes, fills and binds a combo in one step. A list that depends on the entry or on its journal
  // starts empty here and is filled later by FilterNaplok, FilterFizmodok or FilterPartnerek.
  const auto combo = [&](const char *AName, zef::TzefDataSource *ASource, const char *AField,
                         const TRegisterDBComboBox::TItems &AItems, bool AAllowEmpty = false) {
    auto *c = new TRegisterDBComboBox(AParent);
    c->setObjectName(QString::fromLatin1(AName));
    c->SetItems(AItems, AAllowEmpty);
    c->Bind(ASource, QString::fromLatin1(AField));
    return c;
  };
  const auto edit = [&](const char *AName, zef::TzefDataSource *ASource, const char *AField) {
    auto *e = new zef::TzefDBEdit(AParent);
    e->setObjectName(QString::fromLatin1(AName));
    e->Bind(ASource, QString::fromLatin1(AField));
    return e;
  };
  const auto date = [&](const char *AName, zef::TzefDataSource *ASource, const char *AField) {
    auto *d = new TRegisterDBDateEdit(AParent);
    d->setObjectName(QString::fromLatin1(AName));
    d->setMinimumWidth(115);
    d->Bind(ASource, QString::fromLatin1(AField));
    return d;
  };
  // Without a main database controller the fixed lists stay empty instead of failing, so the
  // window can be built without a connection.
  const auto sql = [](const QString &ASQL) {
    return zef::TZefDBControllers::Instance().MainController() ? TRegisterDBComboBox::ItemsOfSQL(ASQL)
                                                                : TRegisterDBComboBox::TItems{};
  };
  lcb_NAPLO = combo("lcb_NAPLO", FDsK, "NAPLO_ID", {});
  lcb_NAPLO->setToolTip(QStringLiteral("Napló kiválasztása"));
  btn_NAPLO = RegisterEditorButton(AParent, "btn_NAPLO", QStringLiteral("…"), QStringLiteral("Napló választás a törzsből"));
  te_MEGNEVEZES = edit("te_MEGNEVEZES", FDsK, "MEGNEVEZES");
  lcb_UZLETIEV = combo("lcb_UZLETIEV", FDsK, "UZLETIEV_ID",
                       sql(QStringLiteral("select UZLETIEV_ID, MEGNEVEZES from UZLETIEVEK where CEG_ID = %1 order by KEZDETE")
                               .arg(firm)));
  lcb_UZLETIEV->setFocusPolicy(Qt::ClickFocus);
  lcb_TELEPHELY = combo("lcb_TELEPHELY", FDsG, "TELEPHELY_ID",
                        sql(QStringLiteral("select TELEPHELY_ID, MEGNEVEZES from TELEPHELYEK where CEG_ID = %1 order by 2")
                                .arg(firm)));
  de_KONYVELESDATUMA = date("de_KONYVELESDATUMA", FDsK, "KONYVELESDATUMA");
  te_SORSZAM = edit("te_SORSZAM", FDsK, "NAPLOSORSZAM");
  te_BIZONYLATSZAM = edit("te_BIZONYLATSZAM", FDsK, "BIZONYLATSZAM");
  // The posting date and the serial number are shown but not typed: both editors are disabled and
  // left out of the tab order.
  for (QWidget *w : {static_cast<QWidget *>(de_KONYVELESDATUMA), static_cast<QWidget *>(te_SORSZAM)}) {
    w->setEnabled(false);
    w->setFocusPolicy(Qt::NoFocus);
  }
  pnl_ElorogzitesStatus = new QWidget(AParent);
  auto *st = new QHBoxLayout(pnl_ElorogzitesStatus);
  st->setContentsMargins(0, 0, 0, 0);
  ed_Statusz = combo("ed_Statusz", FDsK, "ELOROGZITESSTATUS_ID",
                     sql(QStringLiteral("select ELOROGZITESSTATUS_ID, MEGNEVEZES from ELOROGZITESSTATUS order by 2")), true);
  ed_Statusz->setParent(pnl_ElorogzitesStatus);
  st->addWidget(new QLabel(QStringLiteral("Státusz:"), pnl_ElorogzitesStatus));
  st->addWidget(ed_Statusz, 1);
  int r = 0;
  // One logical column takes two grid columns, the label and its editor. Column 1 uses grid
  // columns 2 and 3; with a span of 3, as for the description, the editor covers 3 to 5, and the
  // next pair begins at 6.
  const auto row = [&](int ACol, const QString &ALabel, QWidget *AEditor, int ASpan = 1) {
    head->addWidget(new QLabel(ALabel, AParent), r, ACol * 2);
    head->addWidget(AEditor, r, ACol * 2 + 1, 1, ASpan);
  };
  row(0, QStringLiteral("Napló:"), RegisterEditorRow(lcb_NAPLO, {btn_NAPLO}));
  row(1, QStringLiteral("Üzleti év:"), lcb_UZLETIEV);
  row(2, QStringLiteral("Könyvelés dátuma:"), de_KONYVELESDATUMA);
  row(3, QStringLiteral("Sorsz.:"), te_SORSZAM);
  ++r;
  row(0, QStringLiteral("Bizonylatszám:"), te_BIZONYLATSZAM);
  row(1, QStringLiteral("Megnevezés:"), te_MEGNEVEZES, 3);
  row(3, QStringLiteral("Telephely:"), lcb_TELEPHELY);
  head->addWidget(pnl_ElorogzitesStatus, r + 1, 6, 1, 2);
  box->addLayout(head);

  // The panels the header rules switch as a whole.
  const auto panel = [AParent](const char *AName) {
    auto *w = new QWidget(AParent);
    w->setObjectName(QString::fromLatin1(AName));
    return w;
  };
  // The item group: nature, VAT type, settlement and business event.
  ly_GAZDESEMENY = panel("ly_GAZDESEMENY");
  auto *gl = new QHBoxLayout(ly_GAZDESEMENY);
  gl->setContentsMargins(0, 0, 0, 0);
  cb_FSZJELLEG = combo("cb_FSZJELLEG", FDsG, "FSZJELLEG",
                       {{Variant(int16_t(1)), QStringLiteral("Vevő")},
                        {Variant(int16_t(2)), QStringLiteral("Szállító")},
                        {Variant(int16_t(3)), QStringLiteral("Nem folyószámlás")}});
  // The value 20 marks a settlement. AmountByPopup and ShowAmountPopup test it for the amount in
  // the settled currency, and ApplyHeaderRules locks the VAT columns of the grid by it.
  cb_AFATIPUS = combo("cb_AFATIPUS", FDsG, "AFATIPUS",
                      {{Variant(int16_t(1)), QStringLiteral("Normál")},
                       {Variant(int16_t(2)), QStringLiteral("EU-n kívül")},
                       {Variant(int16_t(3)), QStringLiteral("EU")},
                       {Variant(int16_t(4)), QStringLiteral("Fordított adózás")},
                       {Variant(int16_t(5)), QStringLiteral("Határozott")},
                       {Variant(int16_t(6)), QStringLiteral("Import")},
                       {Variant(int16_t(20)), QStringLiteral("Kiegyenlítés")}});
  be_KOTESSZAM = edit("be_KOTESSZAM", FDsG, "KOTESSZAM");
  be_KOTESSZAM->setToolTip(QStringLiteral("Kiegyenlített bizonylat száma (kötésszám)"));
  be_KOTESSZAM->setFocusPolicy(Qt::ClickFocus);
  btn_KIEGYENLITES = new QPushButton(QStringLiteral("Kiegyenlít"), ly_GAZDESEMENY);
  btn_KIEGYENLITES->setObjectName(QStringLiteral("btn_KIEGYENLITES"));
  // The event is chosen through its button or F2 and not typed, so the box is read-only and has no
  // data source. Its text comes from the OnChangeGazdEsem hook.
  pe_GAZD = new QLineEdit(ly_GAZDESEMENY);
  pe_GAZD->setObjectName(QStringLiteral("pe_GAZD"));
  pe_GAZD->setReadOnly(true);
  pe_GAZD->setToolTip(QStringLiteral("Gazdaasági esemény kiválasztása"));
  for (QWidget *w : {static_cast<QWidget *>(cb_FSZJELLEG), static_cast<QWidget *>(cb_AFATIPUS),
                     static_cast<QWidget *>(be_KOTESSZAM), static_cast<QWidget *>(pe_GAZD)})
    w->setParent(ly_GAZDESEMENY);
  gl->addWidget(new QLabel(QStringLiteral("Folyószámla jelleg:"), ly_GAZDESEMENY));
  gl->addWidget(cb_FSZJELLEG);
  gl->addWidget(new QLabel(QStringLiteral("Típus:"), ly_GAZDESEMENY));
  gl->addWidget(cb_AFATIPUS);
  gl->addWidget(new QLabel(QStringLiteral("Kötésszám:"), ly_GAZDESEMENY));
  gl->addWidget(be_KOTESSZAM);
  gl->addWidget(btn_KIEGYENLITES);
  gl->addWidget(new QLabel(QStringLiteral("Gazdasági esemény:"), ly_GAZDESEMENY));
  btn_GAZD = RegisterEditorButton(ly_GAZDESEMENY, "btn_GAZD", QStringLiteral("…"),
                                  QStringLiteral("Gazdasági esemény választás a törzsből"));
  gl->addWidget(RegisterEditorRow(pe_GAZD, {btn_GAZD}), 1);
  box->addWidget(ly_GAZDESEMENY);

  // The invoice data.
  ly_SZAMLA = panel("ly_SZAMLA");
  auto *sl = new QGridLayout(ly_SZAMLA);
  sl->setContentsMargins(0, 0, 0, 0);
  // The helpers create the editors as children of the whole page. Moving them into the panel lets
  // ApplyHeaderRules switch them together by enabling or disabling the panel.
  const auto put = [&](QWidget *AEditor) {
    AEditor->setParent(ly_SZAMLA);
    return AEditor;
  };
  be_SZAMLASZAM = edit("be_SZAMLASZAM", FDsG, "SZAMLASZAM");
  de_BIZONYLAT_KELTE = date("de_BIZONYLAT_KELTE", FDsG, "SZ_KELTE");
  de_EFTDATE = date("de_EFTDATE", FDsG, "EFTDATUM");
  de_AFADATUMA = date("de_AFADATUMA", FDsG, "AFADATUM");
  de_AFADATUMA->setFocusPolicy(Qt::ClickFocus);
  const TRegisterDBComboBox::TItems penznemek =
      sql(QStringLiteral("select PENZNEM_ID, DEVIZANEM from PENZNEMEK order by PENZNEM_ID"));
  lcb_PENZNEM = combo("lcb_PENZNEM", FDsG, "KONYVELPENZNEM_ID", penznemek);
  lcb_PENZNEM->setFocusPolicy(Qt::ClickFocus);
  lcb_KIEGYPENZNEM = combo("lcb_KIEGYPENZNEM", FDsG, "KIEGYPENZNEM_ID", penznemek, true);
  lb_KIEGYPENZNEM = new QLabel(QStringLiteral("Pénznem (számla):"), ly_SZAMLA);
  lb_KIEGYPENZNEM->setToolTip(QStringLiteral("Kiegyenlítés pénzneme"));
  ed_EREDETISZAMLA_SZAMA = edit("ed_EREDETISZAMLA_SZAMA", FDsG, "EREDETISZAMLA_SZAMA");
  // Filled by the journal's type (FilterFizmodok).
  lcb_FIZETESIMOD = combo("lcb_FIZETESIMOD", FDsG, "FIZETESIMOD_ID", {}, true);
  lcb_FIZETESIMOD->setToolTip(QStringLiteral("Fizetési mód kiválasztása"));
  lcb_FIZETESIMOD->setFocusPolicy(Qt::ClickFocus);
  de_FIZETESIHATIDO = date("de_FIZETESIHATIDO", FDsG, "SZ_FIZHAT");
  de_SZVTTELJIDO1 = date("de_SZVTTELJIDO1", FDsG, "SZVT_TELJIDO1");
  de_SZVTTELJIDO2 = date("de_SZVTTELJIDO2", FDsG, "SZVT_TELJIDO2");
  de_SZVTTELJIDO1->setFocusPolicy(Qt::ClickFocus);
  de_SZVTTELJIDO2->setFocusPolicy(Qt::ClickFocus);
  int c = 0;
  // The column is taken from the variable c outside, which is set before each pair of calls. A new
  // field needs the right value of c first, or it lands on top of another.
  const auto cell = [&](const QString &ALabel, QWidget *AEditor, int ARow) {
    sl->addWidget(new QLabel(ALabel, ly_SZAMLA), ARow, c);
    sl->addWidget(put(AEditor), ARow, c + 1);
  };
  cell(QStringLiteral("Belső számlaszám:"), be_SZAMLASZAM, 0);
  cell(QStringLiteral("Eredeti számlaszám:"), ed_EREDETISZAMLA_SZAMA, 1);
  c = 2;
  cell(QStringLiteral("Kelte:"), de_BIZONYLAT_KELTE, 0);
  cell(QStringLiteral("Teljesítés:"), de_EFTDATE, 1);
  c = 4;
  cell(QStringLiteral("ÁFA dátuma:"), de_AFADATUMA, 0);
  cell(QStringLiteral("Fizetési határidő:"), de_FIZETESIHATIDO, 1);
  c = 6;
  cell(QStringLiteral("Pénznem:"), lcb_PENZNEM, 0);
  sl->addWidget(lb_KIEGYPENZNEM, 1, 6);
  sl->addWidget(put(lcb_KIEGYPENZNEM), 1, 7);
  c = 8;
  lcb_FIZETESIMOD->setParent(ly_SZAMLA);
  btn_FIZETESIMOD = RegisterEditorButton(ly_SZAMLA, "btn_FIZETESIMOD", QStringLiteral("…"),
                                         QStringLiteral("Fizetési mód választás a törzsből"));
  cell(QStringLiteral("Fizetési mód:"), RegisterEditorRow(lcb_FIZETESIMOD, {btn_FIZETESIMOD}), 0);
  sl->addWidget(new QLabel(QStringLiteral("Szvt. szerint telj. idő:"), ly_SZAMLA), 1, 8);
  auto *szvt = new QHBoxLayout;
  szvt->addWidget(put(de_SZVTTELJIDO1));
  szvt->addWidget(new QLabel(QStringLiteral("-"), ly_SZAMLA));
  szvt->addWidget(put(de_SZVTTELJIDO2));
  sl->addLayout(szvt, 1, 9);
  box->addWidget(ly_SZAMLA);

  // The partner.
  ly_PARTNER = panel("ly_PARTNER");
  auto *pl = new QGridLayout(ly_PARTNER);
  pl->setContentsMargins(0, 0, 0, 0);
  // Both partner lists are filled by the nature of the item group (FilterPartnerek).
  lcb_PARTNER = combo("lcb_PARTNER", FDsG, "PARTNER_ID", {}, true);
  lcb_PARTNER->setParent(ly_PARTNER);
  lcb_PARTNER->setToolTip(QStringLiteral("Partner választása név alapján"));
  btn_PARTNER = RegisterEditorButton(ly_PARTNER, "btn_PARTNER", QStringLiteral("…"),
                                     QStringLiteral("Partner választás a törzsből"));
  // Bound to the same field as the name list, so both combos show one partner and a choice by code
  // equals a choice by name.
  lcb_PARTNERKOD = combo("lcb_PARTNERKOD", FDsG, "PARTNER_ID", {}, true);
  lcb_PARTNERKOD->setParent(ly_PARTNER);
  lcb_PARTNERKOD->setToolTip(QStringLiteral("Partner választása kód alapján"));
  lcb_PARTNERKOD->setFocusPolicy(Qt::ClickFocus);
  te_PARTNERCIM = new QLineEdit(ly_PARTNER);
  te_PARTNERCIM->setObjectName(QStringLiteral("te_PARTNERCIM"));
  te_PARTNERCIM->setEnabled(false);
  te_PADOSZAM = new QLineEdit(ly_PARTNER);
  te_PEUADOSZAM = new QLineEdit(ly_PARTNER);
  te_ADOSZAM_IDEGEN = new QLineEdit(ly_PARTNER);
  for (QLineEdit *e : {te_PADOSZAM, te_PEUADOSZAM, te_ADOSZAM_IDEGEN})
    e->setReadOnly(true);
  lcb_PBANKSZAMLA = combo("lcb_PBANKSZAMLA", FDsG, "PBANKSZAMLA_ID", {}, true);
  lcb_PBANKSZAMLA->setParent(ly_PARTNER);
  cb_KATA = new TRegisterDBCheckBox(QStringLiteral("KATA"), ly_PARTNER);
  cb_KATA->Bind(FDsG, QStringLiteral("KATA_ADOZO"));
  cb_PENZFORGALMI = new TRegisterDBCheckBox(QStringLiteral("Pénzforgalmi"), ly_PARTNER);
  cb_PENZFORGALMI->Bind(FDsG, QStringLiteral("PENZFORGALMI"));
  cb_EVA = new TRegisterDBCheckBox(QStringLiteral("EVA"), ly_PARTNER);
  cb_EVA->setObjectName(QStringLiteral("cb_EVA"));
  cb_EVA->Bind(FDsG, QStringLiteral("EVA_ADOZO"));
  cb_ELKESETTSZAMLA = new TRegisterDBCheckBox(QStringLiteral("Elkésett számla"), ly_PARTNER);
  cb_ELKESETTSZAMLA->Bind(FDsG, QStringLiteral("ELKESETTSZAMLA"));
  pl->addWidget(new QLabel(QStringLiteral("Partner név:"), ly_PARTNER), 0, 0);
  pl->addWidget(RegisterEditorRow(lcb_PARTNER, {btn_PARTNER}), 0, 1);
  pl->addWidget(new QLabel(QStringLiteral("Partnerkód:"), ly_PARTNER), 0, 2);
  pl->addWidget(lcb_PARTNERKOD, 0, 3);
  pl->addWidget(new QLabel(QStringLiteral("Partner címe:"), ly_PARTNER), 0, 4);
  pl->addWidget(te_PARTNERCIM, 0, 5);
  pl->addWidget(new QLabel(QStringLiteral("Adósz.:"), ly_PARTNER), 1, 0);
  pl->addWidget(te_PADOSZAM, 1, 1);
  pl->addWidget(new QLabel(QStringLiteral("EU adószám:"), ly_PARTNER), 1, 2);
  pl->addWidget(te_PEUADOSZAM, 1, 3);
  pl->addWidget(new QLabel(QStringLiteral("Adósz. 2:"), ly_PARTNER), 1, 4);
  pl->addWidget(te_ADOSZAM_IDEGEN, 1, 5);
  pl->addWidget(new QLabel(QStringLiteral("Partner bankszámla:"), ly_PARTNER), 2, 0);
  pl->addWidget(lcb_PBANKSZAMLA, 2, 1);
  auto *flags = new QHBoxLayout;
  for (QWidget *w : {static_cast<QWidget *>(cb_KATA), static_cast<QWidget *>(cb_PENZFORGALMI),
                     static_cast<QWidget *>(cb_EVA), static_cast<QWidget *>(cb_ELKESETTSZAMLA)})
    flags->addWidget(w);
  pl->addLayout(flags, 2, 2, 1, 4);
  box->addWidget(ly_PARTNER);

  // The change handlers: each runs the business object's rule after the user's change.
  const auto handler = [this](const std::function<void()> &AAction) {
    return [this, AAction](int) {
      if (!FDm || ViewMode())
        return;
      RunSafely(AAction);
      ApplyHeaderRules();
    };
  };
  lcb_NAPLO->OnChosen = handler([this] { NaploValtozott(); });
  lcb_UZLETIEV->OnChosen = handler([this] {
    const Variant ev = K("UZLETIEV_ID");
    zef::TzefDataSetPtr d = FDm->BusinessLogic().Controller()->ExecSQLResult(
        QStringLiteral("select MEGNEVEZES, LEZARVA from UZLETIEVEK where UZLETIEV_ID = :ID"), {QStringLiteral("ID")},
        {ev}, FDm->BusinessLogic().tr_KONYVELES());
    d->First();
    // A closed year is refused after the choice: the field goes back to the last used year, and
    // the method returns before the year's rule and the journal list are touched.
    if (!d->IsEmpty() && intOr(d->Fields(1).Value(), 0) == 1) {
      FDm->uds_Konyvelesek()->FieldByName(QStringLiteral("UZLETIEV_ID")).SetValue(FDm->BusinessLogic().LastUzletiEvID());
      Message(QStringLiteral("Ez a üzleti év \"%1\" le van zárva, ezért, nem könyvelhet benne!").arg(d->Fields(0).AsString()));
      return;
    }
    FDm->UzletiEvChange();
    // Journals belong to a business year, so the list is read again after the year's own rule has
    // run.
    FilterNaplok();
  });
  // The nature and the VAT type: the rule, the hand-made mark, the totals and the 65M panel.
  const auto byHand = [this](void (Tdm_KONYVELES::*ARule)(), bool &AChanged) {
    return [this, ARule, &AChanged] {
      (FDm->*ARule)();
      AChanged = true;
      RecalcSummary();
      UpdateSzamlaSumPanel();
      SetDefault65M();
    };
  };
  cb_FSZJELLEG->OnChosen = handler(byHand(&Tdm_KONYVELES::FSZJellegChange, FFSZJellegChanged));
  cb_AFATIPUS->OnChosen = handler(byHand(&Tdm_KONYVELES::AFATipusChange, FAFATipusChanged));
  lcb_PENZNEM->OnChosen = handler([this] {
    FDm->CurrencyChange(TKonyvelDevType::kdtKONYVELES);
    // The balance panel is additional information. A failure to compute it is dropped, so that the
    // change of currency still reaches the grid and the totals.
    try {
      RefreshEgyenleg(TKonyvelSide::ksBoth);
    } catch (...) {
    }
    ReloadLines();
    RecalcSummary();
  });
  lcb_KIEGYPENZNEM->OnChosen = handler([this] { FDm->CurrencyChange(TKonyvelDevType::kdtKIEGYENLITES); });
  lcb_FIZETESIMOD->OnChosen = handler([this] {
    // A method chosen by the user outranks the one the partner brought. Without this reset,
    // KeepSelectedPartnerFizmod, called from ApplyHeaderRules right after the rule, could put the
    // partner's method back.
    FDm->BusinessLogic().SelectedPartner_FizmodID = Variant::Null();
    FDm->FizmodChange();
  });
  lcb_PARTNER->OnChosen = handler([this] { FDm->PartnerChange(); });
  lcb_PARTNERKOD->OnChosen = lcb_PARTNER->OnChosen;
  const auto picker = [this](QToolButton *AButton, void (Tfrm_KonyvelesMod::*APick)()) {
    connect(AButton, &QToolButton::clicked, this, [this, APick] {
      if (FDm && !ViewMode())
        RunSafely([this, APick] { (this->*APick)(); });
    });
  };
  picker(btn_NAPLO, &Tfrm_KonyvelesMod::PickNaplo);
  picker(btn_FIZETESIMOD, &Tfrm_KonyvelesMod::PickFizmod);
  picker(btn_PARTNER, &Tfrm_KonyvelesMod::PickPartner);
  picker(btn_GAZD, &Tfrm_KonyvelesMod::NewGazdEsemFromRegister);
  connect(cb_KATA, &QCheckBox::clicked, this, [this] { RunSafely([this] { FDm->KATAAdozoChange(); }); });
  connect(cb_EVA, &QCheckBox::clicked, this, [this] { RunSafely([this] { FDm->EVAAdozoChange(); }); });
  connect(cb_PENZFORGALMI, &QCheckBox::clicked, this, [this] { RunSafely([this] { FDm->DisableCalculatePenzForgalmi(); }); });
  // textEdited is sent for typing and not for texts set by code, so loading an entry or copying a
  // number does not run this rule.
  connect(te_BIZONYLATSZAM, &QLineEdit::textEdited, this, [this] {
    if (!FDm || ViewMode())
      return;
    RunSafely([this] {
      FDm->BizonylatszamChange();
      zef::TzefDataSet &g = *FDm->uds_KTCsoportok();
      // The document number is offered as the invoice number while that field may be typed into
      // and is still empty. An invoice number that is already there stays, and a group that is not
      // being edited is left alone.
      if (be_SZAMLASZAM->isEnabled() && !be_SZAMLASZAM->isReadOnly() && isNull(G("SZAMLASZAM")) && editing(g))
        g.FieldByName(QStringLiteral("SZAMLASZAM")).SetValue(K("BIZONYLATSZAM"));
    });
  });
  connect(be_KOTESSZAM, &QLineEdit::editingFinished, this, [this] {
    // editingFinished also comes when the field is merely passed through. The modified flag limits
    // the rule to a text the user really changed.
    if (FDm && !ViewMode() && be_KOTESSZAM->isModified())
      RunSafely([this] { FDm->KotesszamChange(); });
  });
  // The dates are written when their editor is left; their rules run then.
  FFocusConnection =
      connect(qApp, &QApplication::focusChanged, this, [this](QWidget *AOld, QWidget *) { CheckDateChanges(AOld); });
}

void Tfrm_KonyvelesMod::FilterNaplok()
{
  // The journals of the entry's business year (all of the firm's without one).
  const Variant ev = K("UZLETIEV_ID");
  QString sql = QStringLiteral("select NAPLO_ID, MEGNEVEZES from NAPLOK where CEG_ID = :C");
  QStringList names{QStringLiteral("C")};
  QList<Variant> values{Variant(TFirmConfig::Instance().CurrentFirmID)};
  // The condition and its parameter are added together, and names and values are matched by
  // position. A null or negative year leaves the query at the firm alone.
  if (!isNull(ev) && ev.AsInteger() >= 0) {
    sql += QStringLiteral(" and UZLETIEV_ID = :E");
    names << QStringLiteral("E");
    values << ev;
  }
  TRegisterDBComboBox::TItems items;
  zef::TzefDataSetPtr d =
      FDm->BusinessLogic().Controller()->ExecSQLResult(sql + QStringLiteral(" order by MEGNEVEZES"), names, values,
                                                       FDm->BusinessLogic().tr_KONYVELES());
  for (d->First(); !d->Eof(); d->Next())
    items.push_back({d->Fields(0).Value(), d->Fields(1).AsString()});
  lcb_NAPLO->SetItems(items, false);
}

// Runs the rule of a date whose editor has just been left. CommitActiveEditor also calls it
// directly with the two editors, because a save started from the keyboard can come before the
// focus has moved.
void Tfrm_KonyvelesMod::CheckDateChanges(QWidget *AOld)
{
  if (!FDm || ViewMode() || !AOld || !isAncestorOf(AOld))
    return;
  QWidget *editor = nullptr;
  for (QWidget *w : {static_cast<QWidget *>(de_BIZONYLAT_KELTE), static_cast<QWidget *>(de_EFTDATE)})
    if (AOld == w || w->isAncestorOf(AOld))
      editor = w;
  if (!editor)
    return;
  const Variant now = G(editor == de_EFTDATE ? "EFTDATUM" : "SZ_KELTE");
  // The field's value is compared with the last one handled, so passing through an unchanged date
  // costs nothing. An editor not seen before has no stored value and runs its rule; DeferredStart
  // stores both dates for that reason.
  if (FDateValues.contains(editor) && sameText(FDateValues.value(editor), now))
    return;
  // Stored before the rule runs. A message box opened by the rule moves the focus again, and
  // without the stored value the same change would be handled twice.
  FDateValues.insert(editor, now);
  RunSafely([this, editor] {
    if (editor == de_EFTDATE) {
      // The order matters: the module first takes over the new performance date, then the balances
      // are shown or hidden by whether it lies in the business year, then the EVA box is permitted
      // or cleared by it.
      FDm->EFTDatumChange();
      ShowAccountBalances();
      ApplyEvaRule();
    } else
      FDm->SZKelteDatumChange();
  });
}

QString Tfrm_KonyvelesMod::LinesFrameStyle(bool AFocused)
{
  // One frame in both states, so that the title keeps its place above it and the grid
  // does not move: green and thick while the grid has the focus.
  return QStringLiteral("QGroupBox#gb_TETELEK { border: %1; border-radius: 2px; margin-top: 1.3em; padding-top: 2px; }"
                        "QGroupBox#gb_TETELEK::title { subcontrol-origin: margin; left: 6px; padding: 0 3px; }")
      .arg(AFocused ? QStringLiteral("2px solid #008000") : QStringLiteral("1px solid palette(mid)"));
}

void Tfrm_KonyvelesMod::BuildLines(QWidget *AParent)
{
  auto *box = new QVBoxLayout(AParent);
  box->setContentsMargins(0, 0, 0, 0);
  bdc_TETELEK = new QToolBar(QStringLiteral("Tételek"), AParent);
  bdc_TETELEK->setObjectName(QStringLiteral("bdc_TETELEK")); // laid out by the window, above the lines
  gb_TETELEK = new QGroupBox(QStringLiteral("Tételek"), AParent);
  gb_TETELEK->setObjectName(QStringLiteral("gb_TETELEK"));
  auto *gl = new QVBoxLayout(gb_TETELEK);
  auto *view = new TTetelView(gb_TETELEK);
  gr_TETELEK = view;
  gr_TETELEK->setObjectName(QStringLiteral("gr_TETELEK"));
  FModel = new TKonyvelesTetelModel(FDm ? FDm->uds_KonyvelesTetelek() : nullptr, this);
  FModel->AmountText = [this](const Variant &AValue, int ADecimals, const Variant &APenznemID) {
    return isNull(AValue) ? QString() : money(AValue.AsCurrency(), ADecimals, Devizanem(APenznemID));
  };
  FModel->OnCellChanged = [this](int AColumn) { HandleCellChanged(AColumn); };
  // The model asks for each line whether its amount goes through the pop-up; HandleLineKey uses
  // the same test for the keys. Both must agree, or a cell could be typed into that the pop-up is
  // meant to handle.
  FModel->AmountByPopup = [this](const Variant &ALineID) { return AmountByPopup(ALineID); };
  FModel->OnRefused = [this](const QString &AText) { Message(QStringLiteral("Hibás szám: %1").arg(AText)); };
  FModel->LookupText = [this](int AColumn, const Variant &AKey, bool AHint) { return LookupText(AColumn, AKey, AHint); };
  gr_TETELEK->setModel(FModel);
  auto *delegate = new TTetelDelegate(gr_TETELEK);
  delegate->Choices = [this](int AColumn) { return CellChoices(AColumn); };
  // The button lives in the cell editor, which the picker closes: it runs afterwards.
  delegate->Pick = [this](int AColumn) {
    QTimer::singleShot(0, this, [this, AColumn] { RunSafely([this, AColumn] { PickCell(AColumn); }); });
  };
  gr_TETELEK->setItemDelegate(delegate);
  gr_TETELEK->setSelectionBehavior(QAbstractItemView::SelectItems);
  gr_TETELEK->setSelectionMode(QAbstractItemView::SingleSelection);
  // Typing a character opens the editor of the current cell with that character, which together
  // with Enter moving on allows entering a line without the mouse.
  gr_TETELEK->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                              QAbstractItemView::EditKeyPressed);
  gr_TETELEK->setTabKeyNavigation(true);
  gr_TETELEK->verticalHeader()->setDefaultSectionSize(22);
  // The base and the settlement amounts are columns of the model but are not shown in the grid.
  // ShowAmountPopup presents them for the lines that have another currency.
  gr_TETELEK->setColumnHidden(TKonyvelesTetelModel::colOSSZEG_BASE, true);
  gr_TETELEK->setColumnHidden(TKonyvelesTetelModel::colOSSZEG_KIEGY, true);
  gr_TETELEK->horizontalHeader()->setStretchLastSection(true);
  // Every column in sight on a desktop-sized window: the lists are narrow, the amount wide.
  for (const auto &[column, width] : {std::pair{TKonyvelesTetelModel::colT_FKVSZ, 85}, {TKonyvelesTetelModel::colK_FKVSZ, 85},
                                      {TKonyvelesTetelModel::colAFAKULCS, 60}, {TKonyvelesTetelModel::colAFABONTAS, 80},
                                      {TKonyvelesTetelModel::colOSSZEG_KONYVEL, 115}, {TKonyvelesTetelModel::colVTSZ, 65},
                                      {TKonyvelesTetelModel::colSULY, 65}, {TKonyvelesTetelModel::colGYKOD_MUNKASZAM, 90},
                                      {TKonyvelesTetelModel::colGYKOD_KOLTSEGHELY, 90}})
    gr_TETELEK->setColumnWidth(column, width);
  // Connected after setModel, because setting a model gives the view a new selection model and the
  // connection would be lost with the old one.
  connect(gr_TETELEK->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex &ANow, const QModelIndex &AOld) {
            // Moving within a row changes nothing about the line, and during a reload the current
            // row is only being restored. In both cases the queries of LineFocused are saved.
            if (!FInReload && ANow.row() != AOld.row())
              LineFocused();
          });
  gl->addWidget(gr_TETELEK);
  gb_TETELEK->setStyleSheet(LinesFrameStyle(false));
  box->addWidget(gb_TETELEK, 1);
}

void Tfrm_KonyvelesMod::BuildRightPanels(QWidget *AParent)
{
  auto *box = new QVBoxLayout(AParent);
  box->setContentsMargins(0, 0, 0, 0);
  // The constructor takes this fixed width as the basis for the scroll area around the panel.
  AParent->setFixedWidth(300);
  // The totals of the entry.
  auto *sum = new QGroupBox(QStringLiteral("Könyvelés egyenleg"), AParent);
  ly_SUM = sum;
  ly_SUM->setObjectName(QStringLiteral("ly_SUM"));
  auto *sf = new QFormLayout(sum);
  ed_SUMTARTOZIK = readOnlyText(sum, "ed_SUMTARTOZIK", true);
  ed_SUMKOVETEL = readOnlyText(sum, "ed_SUMKOVETEL", true);
  ed_SUMNETTO = readOnlyText(sum, "ed_SUMNETTO");
  ed_SUMAFA = readOnlyText(sum, "ed_SUMAFA");
  ed_SUMBRUTTO = readOnlyText(sum, "ed_SUMBRUTTO");
  sf->addRow(QStringLiteral("Tartozik:"), ed_SUMTARTOZIK);
  sf->addRow(QStringLiteral("Követel:"), ed_SUMKOVETEL);
  sf->addRow(QStringLiteral("Nettó:"), ed_SUMNETTO);
  sf->addRow(QStringLiteral("ÁFA:"), ed_SUMAFA);
  sf->addRow(QStringLiteral("Bruttó:"), ed_SUMBRUTTO);
  box->addWidget(sum);
  // The invoice totals of the ANYK-65M form.
  auto *ssum = new QGroupBox(QStringLiteral("Számla egyenleg"), AParent);
  ly_SZAMLASUM = ssum;
  ly_SZAMLASUM->setObjectName(QStringLiteral("ly_SZAMLASUM"));
  auto *ssf = new QFormLayout(ssum);
  // Makes an editor for an invoice total. Such totals are computed until the user types others,
  // and are then kept as the user's own.
  const auto own = [&](const char *AName) {
    auto *e = new QLineEdit(ssum);
    e->setObjectName(QString::fromLatin1(AName));
    e->setAlignment(Qt::AlignRight);
    e->setToolTip(QStringLiteral("ANYK-65M lapra kerülő összegek"));
    connect(e, &QLineEdit::textEdited, this, [this] {
      if (!FDm || ViewMode())
        return;
      const auto read = [](QLineEdit *AEdit) {
        QString t = AEdit->text().trimmed();
        t.remove(QChar(0x00A0));
        t.remove(u' ');
        // A text that is no number counts as 0 in this comparison. StoreSzamlaSum reads the same
        // editors again and turns such a text into null.
        return Currency::Parse(t, u',').value_or(Currency());
      };
      // Own totals are in force as soon as one of the three differs from the computed one. With
      // 10000, 2700 and 12700 computed, typing 2701 as VAT sets the flag; typing 2700 again clears
      // it, and StoreSzamlaSum then empties the stored fields.
      FOwnSzamlaEgyenleg = read(ce_SSUMNETTO) != FSumNetto || read(ce_SSUMAFA) != FSumAfa || read(ce_SSUMBRUTTO) != FSumBrutto;
      RunSafely([this] { StoreSzamlaSum(); });
    });
    return e;
  };
  ce_SSUMNETTO = own("ce_SSUMNETTO");
  ce_SSUMAFA = own("ce_SSUMAFA");
  ce_SSUMBRUTTO = own("ce_SSUMBRUTTO");
  ssf->addRow(QStringLiteral("Nettó:"), ce_SSUMNETTO);
  ssf->addRow(QStringLiteral("ÁFA:"), ce_SSUMAFA);
  ssf->addRow(QStringLiteral("Bruttó:"), ce_SSUMBRUTTO);
  chk_SZAMLA_65M = new TRegisterDBCheckBox(QStringLiteral("ANYK-65M nyomtatvány"), ssum);
  chk_SZAMLA_65M->Bind(FDsG, QStringLiteral("SZAMLA_65M"));
  ssf->addRow(chk_SZAMLA_65M);
  box->addWidget(ssum);
  // The balances of the focused line's accounts.
  auto *eg = new QGroupBox(QStringLiteral("EGYENLEG"), AParent);
  ly_EGYENLEG = eg;
  ly_EGYENLEG->setObjectName(QStringLiteral("ly_EGYENLEG"));
  auto *el = new QVBoxLayout(eg);
  chk_ShowFkvszEgyenleg = new QCheckBox(QStringLiteral("Megjelenít"), eg);
  chk_ShowFkvszEgyenleg->setObjectName(QStringLiteral("chk_ShowFkvszEgyenleg"));
  chk_ShowFkvszEgyenleg->setFocusPolicy(Qt::ClickFocus);
  connect(chk_ShowFkvszEgyenleg, &QCheckBox::toggled, this, [this](bool AOn) { SetShowFkvszEgyenleg(AOn); });
  el->addWidget(chk_ShowFkvszEgyenleg);
  // Builds one side of the panel and returns its widgets through the reference parameters. The
  // prefix T or K makes the object names distinct, such as ce_T_NYITO and ce_K_NYITO.
  const auto side = [&](const char *ATitle, QLabel *&ACaption, QLineEdit *&ANyito, QLabel *&ANyitoSide,
                        QLineEdit *&ACurrent, QLineEdit *&AEgyenleg, QLabel *&AEgyenlegSide, const char *APrefix) {
    ACaption = new QLabel(QString::fromUtf8(ATitle), eg);
    ACaption->setObjectName(QStringLiteral("lb_%1CAPTION").arg(QLatin1String(APrefix)));
    ACaption->setWordWrap(true);
    QFont f = ACaption->font();
    f.setBold(true);
    ACaption->setFont(f);
    el->addWidget(ACaption);
    auto *g = new QGridLayout;
    const QString p = QString::fromLatin1(APrefix);
    ANyito = readOnlyText(eg, "", true);
    ANyito->setObjectName(QStringLiteral("ce_%1_NYITO").arg(p));
    ACurrent = readOnlyText(eg, "", true);
    ACurrent->setObjectName(QStringLiteral("ce_%1_CURRENT").arg(p));
    AEgyenleg = readOnlyText(eg, "", true);
    AEgyenleg->setObjectName(QStringLiteral("ce_%1_EGYENLEG").arg(p));
    ANyitoSide = new QLabel(QStringLiteral(" "), eg);
    ANyitoSide->setObjectName(QStringLiteral("lb_%1_NYITOSIDE").arg(p));
    AEgyenlegSide = new QLabel(QStringLiteral(" "), eg);
    AEgyenlegSide->setObjectName(QStringLiteral("lb_%1_EGYENLEGSIDE").arg(p));
    g->addWidget(new QLabel(QStringLiteral("Nyitó:"), eg), 0, 0);
    g->addWidget(ANyito, 0, 1);
    g->addWidget(ANyitoSide, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Aktuális:"), eg), 1, 0);
    g->addWidget(ACurrent, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Egyenleg:"), eg), 2, 0);
    g->addWidget(AEgyenleg, 2, 1);
    g->addWidget(AEgyenlegSide, 2, 2);
    el->addLayout(g);
    // The figures begin hidden. ShowAccountBalances shows them once a side has been computed and
    // its account may be shown.
    for (QWidget *w : {static_cast<QWidget *>(ANyito), static_cast<QWidget *>(ACurrent),
                       static_cast<QWidget *>(AEgyenleg), static_cast<QWidget *>(ANyitoSide),
                       static_cast<QWidget *>(AEgyenlegSide)})
      w->setVisible(false);
  };
  side("TARTOZIK EGYENLEG", lb_TCAPTION, ce_T_NYITO, lb_T_NYITOSIDE, ce_T_CURRENT, ce_T_EGYENLEG, lb_T_EGYENLEGSIDE, "T");
  side("KÖVETEL EGYENLEG", lb_KCAPTION, ce_K_NYITO, lb_K_NYITOSIDE, ce_K_CURRENT, ce_K_EGYENLEG, lb_K_EGYENLEGSIDE, "K");
  box->addWidget(eg);
  box->addStretch(1);
  // The record navigator.
  nav_KONYVEL = new QWidget(AParent);
  nav_KONYVEL->setObjectName(QStringLiteral("nav_KONYVEL"));
  auto *nl = new QHBoxLayout(nav_KONYVEL);
  nl->setContentsMargins(0, 0, 0, 0);
  // The number is the button index that is passed unchanged to the module's Navigate, so it is not
  // the position in this array: the third button sends 3, the fourth 5. The glyphs are matched by
  // position instead.
  const std::pair<int, const char *> buttons[] = {{0, "Első könyvelési tétel"},
                                                  {2, "Előző könyvelési tétel"},
                                                  {3, "Következő könyvelési tétel"},
                                                  {5, "Utolsó könyvelési tétel"}};
  const char *const glyphs[] = {"|<", "<", ">", ">|"};
  int i = 0;
  for (const auto &[index, hint] : buttons) {
    auto *b = new QToolButton(nav_KONYVEL);
    b->setObjectName(QStringLiteral("nav_%1").arg(index));
    b->setText(QString::fromLatin1(glyphs[i++]));
    b->setToolTip(QString::fromUtf8(hint));
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, [this, index = index] { RunSafely([this, index] { Navigate(index); }); });
    nl->addWidget(b);
  }
  // Beside the save buttons, where the panels above do not push it out of sight.
  if (QLayout *bottom = fp_DBCLIENT->layout()) {
    nav_KONYVEL->setParent(fp_DBCLIENT);
    bottom->addWidget(nav_KONYVEL);
  } else
    box->addWidget(nav_KONYVEL);
}

// Connects an action to its handler with the shared checks around it, so a handler may rely on FDm
// and on its exceptions being shown as messages.
void Tfrm_KonyvelesMod::Run(QAction *AAction, const std::function<void()> &AHandler)
{
  connect(AAction, &QAction::triggered, this, [this, AAction, AHandler] {
    if (!AAction->isEnabled() || !FDm)
      return;
    RunSafely(AHandler);
  });
}

// The border between the window's commands and its event handlers: an exception leaving a Qt slot
// would end the program. EAbort is caught first and stays silent, as it stands for a step already
// given up; the others are shown. An action cut off here has not run its remaining steps.
void Tfrm_KonyvelesMod::RunSafely(const std::function<void()> &AAction)
{
  try {
    AAction();
  } catch (const zef::EAbort &) {
  } catch (const zef::Exception &e) {
    Message(zef::UserTextOf(e));
  } catch (const std::exception &e) {
    Message(QString::fromUtf8(e.what()));
  }
}

void Tfrm_KonyvelesMod::BuildActions()
{
  const auto action = [this](const char *AName, const QString &ACaption, const QKeySequence &AKey, const QString &AHint = {}) {
    auto *a = new QAction(ACaption, this);
    a->setObjectName(QString::fromLatin1(AName));
    a->setShortcut(AKey);
    // The keys are dispatched by the window itself (ChildKeyDown), also offscreen.
    a->setShortcutContext(Qt::WidgetShortcut);
    if (!AHint.isEmpty())
      a->setToolTip(AHint);
    return a;
  };
  a_OkAndClose = action("a_OkAndClose", QStringLiteral("Rögzít és &BEZÁR"), QKeySequence(Qt::CTRL | Qt::Key_F10));
  a_OK = action("a_OK", QStringLiteral("Rögzít"), QKeySequence(Qt::SHIFT | Qt::Key_F10));
  a_OK_AND_NEW = action("a_OK_AND_NEW", QStringLiteral("Rögzít és ÚJ"), QKeySequence(Qt::Key_F10));
  a_OK_AND_COPY = action("a_OK_AND_COPY", QStringLiteral("Rögzít és MÁSOL"), QKeySequence(Qt::ALT | Qt::Key_F10));
  a_KONYVEL = action("a_KONYVEL", QStringLiteral("Könyvel"), QKeySequence(Qt::Key_F9));
  a_KE_KIEGYENLITES_NEW = action("a_KE_KIEGYENLITES_NEW", QStringLiteral("Új kiegyenlítések rögzítése"),
                                 QKeySequence(Qt::Key_F7), QStringLiteral("Új kiegyenlítés rögzítése"));
  a_KE_KIEGYENLITES_EDIT = action("a_KE_KIEGYENLITES_EDIT", QStringLiteral("Kiegyenlítés módosítása"), QKeySequence());
  a_NEWGAZDESEM = action("a_NEWGAZDESEM", QStringLiteral("Új gazd. esem."), QKeySequence(Qt::Key_F5),
                         QStringLiteral("Gazdasági esemény választás"));
  a_NEWKEZI = action("a_NEWKEZI", QStringLiteral("Új kézi tétel"), QKeySequence(Qt::Key_F6),
                     QStringLiteral("Új kézzel rögzített gazdasági esemény hozzáadása"));
  a_ADDITEM = action("a_ADDITEM", QStringLiteral("Új sor"), QKeySequence(), QStringLiteral("Tétel hozzáadása (Insert)"));
  a_REMOVEITEM = action("a_REMOVEITEM", QStringLiteral("Törlés"), QKeySequence(),
                        QStringLiteral("Tétel törlése (Ctrl + Delete)"));
  a_EDITGROUP = action("a_EDITGROUP", QStringLiteral("Átnevez"), QKeySequence(), QStringLiteral("Gazdasági esemény átnevezése"));
  a_STORNO = action("a_STORNO", QStringLiteral("Stornó"), QKeySequence(), QStringLiteral("Gazdasági esemény stornója (F4)"));
  a_STORNOALL = action("a_STORNOALL", QStringLiteral("Stornó mind"), QKeySequence(),
                       QStringLiteral("Összes gazdasági esemény stornózása (Ctrl+F4)"));
  a_RECALC = action("a_RECALC", QStringLiteral("Újraszámol"), QKeySequence(Qt::CTRL | Qt::Key_F3),
                    QStringLiteral("Gazdasági esemény újraszámolása"));
  a_DEVEGYENLEG = action("a_DEVEGYENLEG", QStringLiteral("Könyv egyenleg"), QKeySequence(),
                         QStringLiteral("Devizás egyenleg megjelenítése"));
  a_DEVEGYENLEG->setCheckable(true);
  a_NEWBEFESZKOZ = action("a_NEWBEFESZKOZ", QStringLiteral("Új tárgyi eszköz"), QKeySequence());
  a_Print = action("a_Print", QStringLiteral("Nyomtatás"), QKeySequence());
  a_AFASZETBONT = action("a_AFASZETBONT", QStringLiteral("ÁFA szétbontás"), QKeySequence(Qt::CTRL | Qt::Key_F9));
  for (QAction *a : {a_NEWGAZDESEM, a_NEWKEZI, a_KE_KIEGYENLITES_NEW, a_ADDITEM, a_REMOVEITEM}) {
    bdc_TETELEK->addAction(a);
  }
  bdc_TETELEK->addSeparator();
  for (QAction *a : {a_EDITGROUP, a_STORNO, a_STORNOALL, a_RECALC})
    bdc_TETELEK->addAction(a);
  bdc_TETELEK->addSeparator();
  bdc_TETELEK->addAction(a_DEVEGYENLEG);
  bdc_TETELEK->addSeparator();
  bdc_TETELEK->addAction(a_NEWBEFESZKOZ);
  bdc_TETELEK->addAction(a_Print);
  // The tool bar shows this short form while the action's full text stays as it is.
  a_KE_KIEGYENLITES_NEW->setIconText(QStringLiteral("Új kiegy."));
  a_NEWBEFESZKOZ->setVisible(true);

  // The save buttons beside OK.
  if (auto *l = qobject_cast<QBoxLayout *>(fp_ButtonRight->layout()))
    for (QAction *a : {a_KONYVEL, a_OK_AND_COPY, a_OK_AND_NEW, a_OK}) {
      auto *b = new QToolButton(fp_ButtonRight);
      b->setDefaultAction(a);
      b->setObjectName(QStringLiteral("btn_") + a->objectName().mid(2));
      b->setToolButtonStyle(Qt::ToolButtonTextOnly);
      b->setFocusPolicy(Qt::NoFocus);
      l->insertWidget(0, b);
    }
  // Drops the connections the base dialog made for its OK button. Otherwise a click would also run
  // the base's closing, beside the checks and the posting of DoOkAndClose.
  disconnect(btn_OK, nullptr, nullptr, nullptr);
  connect(btn_OK, &QPushButton::clicked, a_OkAndClose, &QAction::trigger);
  connect(btn_KIEGYENLITES, &QPushButton::clicked, a_KE_KIEGYENLITES_NEW, &QAction::trigger);

  Run(a_OkAndClose, [this] { DoOkAndClose(); });
  Run(a_OK, [this] { DoSave(); });
  Run(a_OK_AND_NEW, [this] { DoOkAndNew(); });
  Run(a_OK_AND_COPY, [this] { DoOkAndCopy(); });
  Run(a_KONYVEL, [this] { DoKonyvel(); });
  Run(a_NEWKEZI, [this] { NewKezi(); });
  Run(a_ADDITEM, [this] { AddItem(); });
  Run(a_REMOVEITEM, [this] { RemoveItem(); });
  Run(a_STORNO, [this] { Storno(true); });
  Run(a_STORNOALL, [this] { Storno(false); });
  Run(a_RECALC, [this] { Recalc(); });
  // The line is posted first, as the renaming works on stored rows outside the open data set; the
  // refresh and the reload then bring the new name into the group row.
  Run(a_EDITGROUP, [this] {
    PostLinesIfEditing();
    FDm->BusinessLogic().EditGazdEsemMegnev(intOr(T("KTETELGAZDESEMCSOPORT_ID"), 0), T("CSOP_MEGNEVEZES"),
                                            T("GAZDESEMMEGNEV"));
    FDm->uds_KonyvelesTetelek()->Refresh();
    ReloadLines();
  });
  Run(a_DEVEGYENLEG, [this] {
    ShowAccountBalances();
    // Checked means the book view: the totals change to the base currency. EgyenlegPenznem reads
    // the same check box for the balances.
    SetKonyvelSummary(!a_DEVEGYENLEG->isChecked());
  });
  Run(a_Print, [this] { Print(); });
  Run(a_AFASZETBONT, [this] {
    PostLinesIfEditing();
    const Variant ge = T("KTETELGAZDESEMCSOPORT_ID");
    int n = 0;
    // Counts the lines of the focused line's event; group rows are left out. The comparison yields
    // 0 or 1 and is added up. With a single line there is nothing to break down and the command
    // does nothing.
    for (const auto &r : FModel->Rows())
      n += !r.Group && sameText(r.GroupID, ge);
    if (n > 1) {
      FDm->BusinessLogic().GazdEsemKeszito().MakeAfaSzetbontas(intOr(T("KONYVELESTETEL_ID"), 0), n);
      FDm->uds_KonyvelesTetelek()->Refresh();
      ReloadLines();
      RecalcSummary();
    }
  });
  Run(a_KE_KIEGYENLITES_NEW, [this] { Kiegyenlit(false); });
  Run(a_KE_KIEGYENLITES_EDIT, [this] { Kiegyenlit(true); });
  Run(a_NEWGAZDESEM, [this] { NewGazdEsem(); });
  Run(a_NEWBEFESZKOZ, [this] {
    NewBefeszkEszkoz();
    activateWindow();
    raise();
  });
}

void Tfrm_KonyvelesMod::keyPressEvent(QKeyEvent *AEvent) { Tfrm_EBASEDBPANELDIALOG::keyPressEvent(AEvent); }

// Handles keys for the whole window, whichever child has the focus. The order is from the
// particular to the general: the grid's keys, then F2 on the header's pickers, then the save and
// line commands. A key handled here is consumed and does not reach the focused editor.
bool Tfrm_KonyvelesMod::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (FDestroying)
    return Tfrm_EBASEDBPANELDIALOG::eventFilter(AWatched, AEvent);
  if (AWatched == FOverlayForm && AEvent->type() == QEvent::WindowActivate) {
    // Some platforms activate the shading when it appears. The activation is given back to the
    // editor, after the current event, since changing it in the middle of the activation would not
    // last.
    QTimer::singleShot(0, this, [this] { activateWindow(); });
    return false;
  }
  if (AEvent->type() == QEvent::KeyPress && !ViewMode()) {
    auto *k = static_cast<QKeyEvent *>(AEvent);
    auto *w = qobject_cast<QWidget *>(AWatched);
    const bool inGrid = w && (w == gr_TETELEK || gr_TETELEK->isAncestorOf(w));
    // The grid goes first because F2 means something else there: the picker of the current cell
    // and not that of a header field.
    if (inGrid && HandleLineKey(k))
      return true;
    if (PressEditorButton(AWatched, AEvent, Qt::Key_F2,
                          {{lcb_NAPLO, btn_NAPLO}, {lcb_FIZETESIMOD, btn_FIZETESIMOD}, {lcb_PARTNER, btn_PARTNER},
                           {pe_GAZD, btn_GAZD}}))
      return true;
    // The save and line commands, wherever the focus is in the window.
    if (w && (w == this || isAncestorOf(w))) {
      const int key = k->key();
      // The key pad adds a modifier of its own. It is masked out, so that comparisons such as m ==
      // Qt::NoModifier hold for those keys too.
      const Qt::KeyboardModifiers m = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
      QAction *a = nullptr;
      // For F10 the last branch takes everything else, so F10 alone and a combination such as
      // Ctrl+Shift+F10 both store and start a new entry.
      if (key == Qt::Key_F10)
        a = m == Qt::ControlModifier ? a_OkAndClose
            : m == Qt::ShiftModifier ? a_OK
            : m == Qt::AltModifier   ? a_OK_AND_COPY
                                     : a_OK_AND_NEW;
      else if (key == Qt::Key_F9 && m == Qt::NoModifier)
        a = a_KONYVEL;
      else if (key == Qt::Key_F9 && m == Qt::ControlModifier)
        a = a_AFASZETBONT;
      else if (key == Qt::Key_F6 && m == Qt::NoModifier)
        a = a_NEWKEZI;
      else if (key == Qt::Key_F5 && m == Qt::NoModifier)
        a = a_NEWGAZDESEM;
      else if (key == Qt::Key_F7 && m == Qt::NoModifier)
        a = a_KE_KIEGYENLITES_NEW;
      if (a) {
        // A hidden command does nothing, but its key is still consumed. A disabled one is handled
        // by trigger itself, which ignores it.
        if (a->isVisible())
          a->trigger();
        return true;
      }
    }
  }
  if (AWatched == gr_TETELEK && AEvent->type() == QEvent::FocusIn) {
    gb_TETELEK->setStyleSheet(LinesFrameStyle(true));
    // Entering an empty grid starts a manual group.
    if (!ViewMode() && FModel->rowCount() == 0 && a_NEWKEZI->isEnabled())
      QTimer::singleShot(0, this, [this] {
        if (gr_TETELEK->hasFocus() && FModel->rowCount() == 0 && a_NEWKEZI->isEnabled())
          a_NEWKEZI->trigger();
      });
  } else if (AWatched == gr_TETELEK && AEvent->type() == QEvent::FocusOut) {
    gb_TETELEK->setStyleSheet(LinesFrameStyle(false));
  }
  return Tfrm_EBASEDBPANELDIALOG::eventFilter(AWatched, AEvent);
}

// Handles the keys with a meaning in the lines grid and returns true for those it consumes. It is
// called for the grid and for the editors inside it, so the tests have to consider that a cell may
// be open.
bool Tfrm_KonyvelesMod::HandleLineKey(QKeyEvent *AEvent)
{
  const int key = AEvent->key();
  const bool ctrl = AEvent->modifiers() & Qt::ControlModifier;
  // The amount of a line in another currency: Backspace, the decimal separator or the
  // pop-up keys open its pop-up, the key going on to the pop-up's amount.
  const QModelIndex cell = gr_TETELEK->currentIndex();
  // The amount cell of a plain line passes on to the normal editing; only lines for which
  // AmountByPopup says yes are caught here. Group rows have no line and are excluded before the id
  // is read.
  if (cell.isValid() && cell.column() == TKonyvelesTetelModel::colOSSZEG_KONYVEL &&
      size_t(cell.row()) < FModel->Rows().size() && !FModel->Rows()[size_t(cell.row())].Group &&
      AmountByPopup(FModel->Rows()[size_t(cell.row())].LineID)) {
    const bool separator = AEvent->text() == QStringLiteral(",") || AEvent->text() == QStringLiteral(".");
    const bool open = key == Qt::Key_Backspace || separator || key == Qt::Key_F2 ||
                      (key == Qt::Key_Down && (AEvent->modifiers() & Qt::AltModifier));
    if (open) {
      // Backspace and the separators carry a text, "\b" or the character, which the pop-up applies
      // to its amount. F2 and Alt+Down merely open it and pass an empty text.
      ShowAmountPopup(key == Qt::Key_Backspace || separator ? AEvent->text() : QString());
      return true;
    }
  }
  const int column = cell.isValid() ? cell.column() : -1;
  // Null-like positions and group rows are sorted out once, for the F2 and Delete branches that
  // follow.
  const bool lineRow = cell.isValid() && size_t(cell.row()) < FModel->Rows().size() && !FModel->Rows()[size_t(cell.row())].Group;
  // F2 on an account or collection-code cell: its picker.
  if (key == Qt::Key_F2 && AEvent->modifiers() == Qt::NoModifier && lineRow &&
      (column == TKonyvelesTetelModel::colT_FKVSZ || column == TKonyvelesTetelModel::colK_FKVSZ ||
       TKonyvelesTetelModel::GyujtokodTipus(column) > 0)) {
    RunSafely([this, column] { PickCell(column); });
    return true;
  }
  // Delete clears a list cell or the weight (in the grid, or in the cell's open list).
  if (key == Qt::Key_Delete && AEvent->modifiers() == Qt::NoModifier && lineRow &&
      (TKonyvelesTetelModel::IsLookup(column) || column == TKonyvelesTetelModel::colSULY) &&
      (FModel->flags(cell) & Qt::ItemIsEditable)) {
    QWidget *focused = QApplication::focusWidget();
    if (auto *list = qobject_cast<QComboBox *>(focused); list && gr_TETELEK->isAncestorOf(list)) {
      // The open list is set to its empty entry and then loses the focus to the grid. Leaving the
      // editor writes it, so the cell is cleared the same way as by choosing the empty entry.
      list->setCurrentIndex(0);
      gr_TETELEK->setFocus();
      return true;
    }
    if (focused == gr_TETELEK) {
      RunSafely([this, cell] { FModel->setData(cell, QVariant(), Qt::EditRole); });
      return true;
    }
  }
  if (key == Qt::Key_Insert && AEvent->modifiers() == Qt::NoModifier) {
    if (FModel->rowCount() == 0) {
      if (a_NEWKEZI->isEnabled())
        a_NEWKEZI->trigger();
    } else if (a_ADDITEM->isEnabled())
      RunSafely([this] { AddItem(); });
    return true;
  }
  if (key == Qt::Key_F4) {
    QAction *a = ctrl ? a_STORNOALL : a_STORNO;
    if (a->isEnabled())
      a->trigger();
    // The key is consumed also while the command is disabled, so F4 does not go on to the cell or
    // the open list.
    return true;
  }
  if (key == Qt::Key_Delete && ctrl) {
    if (a_REMOVEITEM->isEnabled())
      a_REMOVEITEM->trigger();
    return true;
  }
  if (key == Qt::Key_F3 && ctrl) {
    if (a_RECALC->isEnabled())
      a_RECALC->trigger();
    return true;
  }
  return false;
}

// ---- lines -----------------------------------------------------------------------------

void Tfrm_KonyvelesMod::CommitCellEditor()
{
  // Giving the focus back to the grid makes the delegate write and close the open cell editor. The
  // commands call this first, because they read the data set and would otherwise miss what is
  // still being typed.
  QWidget *focused = QApplication::focusWidget();
  if (focused && focused != gr_TETELEK && gr_TETELEK->isAncestorOf(focused))
    gr_TETELEK->setFocus();
}

// Brings a line in edit into the data set before a step that works on stored rows. Without an open
// row it does nothing, so it can be called freely.
void Tfrm_KonyvelesMod::PostLinesIfEditing()
{
  if (FDm && editing(*FDm->uds_KonyvelesTetelek()))
    FDm->uds_KonyvelesTetelek()->Post();
}

void Tfrm_KonyvelesMod::PostGroupIfEditing()
{
  if (FDm && editing(*FDm->uds_KTCsoportok()))
    FDm->uds_KTCsoportok()->Post();
}

// Rebuilds the grid from the data set and puts the focus back on the same line and column. The
// line is found again by its id and not by its row number, as rows may have been added, removed or
// split in the meantime.
void Tfrm_KonyvelesMod::ReloadLines()
{
  if (!FDm || !FModel)
    return;
  // A cell being typed into is written before the rows are read again.
  QWidget *focused = QApplication::focusWidget();
  const bool inEditor = focused && focused != gr_TETELEK && gr_TETELEK->isAncestorOf(focused);
  // During a reload that is already running the focus is left alone, because a commit at that
  // point would change the rows being read.
  if (inEditor && !FInReload)
    gr_TETELEK->setFocus();
  const Variant current = T("KONYVELESTETEL_ID");
  const int column = std::max(0, gr_TETELEK->currentIndex().column());
  // While this is set, changes of the current cell do not count as the user's. Otherwise
  // LineFocused would query and post for each step of the reload.
  FInReload = true;
  FModel->Reload();
  // A group row's name runs across the row.
  gr_TETELEK->clearSpans();
  for (size_t i = 0; i < FModel->Rows().size(); ++i)
    if (FModel->Rows()[i].Group)
      gr_TETELEK->setSpan(int(i), 0, 1, TKonyvelesTetelModel::colCount);
  // A line that is gone gives -1, and the grid then has no restored position. UpdateLineActions
  // still runs and sets the commands for the new number of rows.
  const int row = FModel->RowOfLine(current);
  if (row >= 0)
    gr_TETELEK->setCurrentIndex(FModel->index(row, column));
  FInReload = false;
  if (inEditor)
    gr_TETELEK->setFocus();
  UpdateLineActions();
}

int Tfrm_KonyvelesMod::FocusedRow() const
{
  const QModelIndex i = gr_TETELEK->currentIndex();
  return i.isValid() ? i.row() : -1;
}

// Moves the grid to a line by its id and does nothing for one it does not show. The change of the
// current cell runs LineFocused when the row differs, so the item group follows as with a click.
void Tfrm_KonyvelesMod::FocusLine(const Variant &ALineID, int AColumn)
{
  const int row = FModel->RowOfLine(ALineID);
  if (row < 0)
    return;
  gr_TETELEK->setFocus();
  gr_TETELEK->setCurrentIndex(FModel->index(row, AColumn));
}

// Brings everything that depends on the line after the grid: the position of the line set, the
// item group with the header rules, the event's name, the commands and the balances. It is left
// out once the dialog's result is 2, the value CloseQuery also tests.
void Tfrm_KonyvelesMod::LineFocused()
{
  if (!FDm || result() == 2)
    return;
  if (!FModel->LocateRow(FocusedRow()))
    return;
  if (NaploTipus() == 5) {
    const Variant cs = T("KONYVELESTETELCSOPORT_ID");
    if (!isNull(cs) && !sameText(cs, FLastKonyvelesTetelcsoportID)) {
      FLastKonyvelesTetelcsoportID = cs;
      FOwnSzamlaEgyenleg = !isNull(G("SZAMLA_NETTO")) && (!isNull(G("SZAMLA_AFA")) || !isNull(G("SZAMLA_BRUTTO")));
      RecalcSummary();
    }
  }
  // The item group follows the line.
  zef::TzefDataSet &g = *FDm->uds_KTCsoportok();
  if (!sameText(g.IsEmpty() ? Variant::Null() : g.FieldByName(QStringLiteral("KONYVELESTETELCSOPORT_ID")).Value(),
            T("KONYVELESTETELCSOPORT_ID"))) {
    // The old group is posted before the set moves to the group of the new line, so its typed
    // values are stored at a known point and not as a side effect of moving.
    PostGroupIfEditing();
    g.Locate(QStringLiteral("KONYVELESTETELCSOPORT_ID"), T("KONYVELESTETELCSOPORT_ID"));
    // The header's rules are the new group's: what may be typed follows its nature and type.
    if (!isNull(K("NAPLO_ID")))
      FDm->BusinessLogic().DoChangeEditUI();
  }
  if (FDm->BusinessLogic().OnChangeGazdEsem)
    FDm->BusinessLogic().OnChangeGazdEsem(FDm->BusinessLogic());
  UpdateLineActions();
  if (!ViewMode()) {
    try {
      RefreshEgyenleg(TKonyvelSide::ksBoth);
    } catch (...) {
    }
  }
}

// Looks for the exact account number in the entry's firm and year. Null means an empty number or
// one that is not in that year's chart; PickCell uses this as a test of existence.
Variant Tfrm_KonyvelesMod::AccountID(const QString &AFkvsz) const
{
  if (AFkvsz.isEmpty())
    return Variant::Null();
  zef::TzefDataSetPtr d = FDm->BusinessLogic().Controller()->ExecSQLResult(
      QStringLiteral("select SZAMLATUKOR_ID from SZAMLATUKROK where CEG_ID = :C and UZLETIEV_ID = :E and "
                     "FOKONYVISZAMLA = :F"),
      {QStringLiteral("C"), QStringLiteral("E"), QStringLiteral("F")}, {K("CEG_ID"), K("UZLETIEV_ID"), Variant(AFkvsz)},
      FDm->BusinessLogic().tr_KONYVELES());
  d->First();
  return d->IsEmpty() ? Variant::Null() : d->Fields(0).Value();
}

void Tfrm_KonyvelesMod::SetAccountID(int AColumn)
{
  // A typed account gets its key in the entry's year (none: not an account of the year).
  const bool debit = AColumn == TKonyvelesTetelModel::colT_FKVSZ;
  zef::TzefDataSet &t = *FDm->uds_KonyvelesTetelek();
  const Variant id =
      AccountID(t.FieldByName(debit ? QStringLiteral("T_FKVSZ") : QStringLiteral("K_FKVSZ")).AsString().trimmed());
  // Writing a field needs the row in edit. The caller posts it afterwards, in HandleCellChanged.
  if (!editing(t))
    t.Edit();
  t.FieldByName(debit ? QStringLiteral("T_FKVSZ_ID") : QStringLiteral("K_FKVSZ_ID")).SetValue(id);
}

// Runs after a cell has been written. Per column it calls the module's rule, posts the line and
// refreshes what depends on it. The sequence within a case counts: the rule works on the open row,
// while the VAT steps look the line up by its id and need it posted.
void Tfrm_KonyvelesMod::HandleCellChanged(int AColumn)
{
  if (!FDm || result() == 2)
    return;
  FTetelData_IsModified = true;
  zef::TzefDataSet &t = *FDm->uds_KonyvelesTetelek();
  const Variant ge = T("KTETELGAZDESEMCSOPORT_ID");
  // Counts the lines of the same event. A line that stands alone can be split into net and VAT
  // automatically; once the event has two or more, it is left as it is.
  int inGroup = 0;
  for (const auto &r : FModel->Rows())
    inGroup += !r.Group && sameText(r.GroupID, ge);
  switch (AColumn) {
  case TKonyvelesTetelModel::colT_FKVSZ:
  case TKonyvelesTetelModel::colK_FKVSZ: {
    SetAccountID(AColumn);
    PostLinesIfEditing();
    bool split = false;
    // The answer tells whether lines were added. Only then does the data set have to be read again
    // and the grid rebuilt.
    if (inGroup < 2)
      split = FDm->BusinessLogic().GazdEsemKeszito().MakeAfaKonyveles(intOr(T("KONYVELESTETEL_ID"), 0));
    if (split) {
      t.Refresh();
      // This code can run inside the model's own setData, with the cell editor still open.
      // Rebuilding the rows there would pull them away from the caller, so the reload waits for
      // the event loop.
      QTimer::singleShot(0, this, [this] { ReloadLines(); });
    }
    // A changed account affects its own side only; the other side's balance is not computed again.
    RefreshEgyenleg(AColumn == TKonyvelesTetelModel::colT_FKVSZ ? TKonyvelSide::ksTartozik : TKonyvelSide::ksKovetel);
    RecalcSummary();
    break;
  }
  case TKonyvelesTetelModel::colOSSZEG_KONYVEL:
    FDm->CurrencyValueChange(TKonyvelDevType::kdtKONYVELES);
    PostLinesIfEditing();
    if (FShowFkvszEgyenleg && !ViewMode()) {
      try {
        RefreshEgyenleg(TKonyvelSide::ksBoth);
      } catch (...) {
      }
    }
    RecalcSummary();
    break;
  case TKonyvelesTetelModel::colAFAKULCS: {
    // The key's breakdown, the other VAT lines of the group, and the split of a lone line.
    FDm->AfakulcsChange();
    PostLinesIfEditing();
    if (inGroup < 2)
      FDm->BusinessLogic().GazdEsemKeszito().MakeAfaKonyveles(intOr(T("KONYVELESTETEL_ID"), 0));
    t.Refresh();
    QTimer::singleShot(0, this, [this] { ReloadLines(); });
    RecalcSummary();
    break;
  }
  case TKonyvelesTetelModel::colAFABONTAS:
    PostLinesIfEditing();
    // After the breakdown has been posted, the module brings the VAT key into line with it. The
    // grid is then reloaded, as the key stands in another cell.
    FDm->UpdateAfakulcs();
    QTimer::singleShot(0, this, [this] { ReloadLines(); });
    break;
  default:
    PostLinesIfEditing();
    break;
  }
}

void Tfrm_KonyvelesMod::ReadGyujtokodok()
{
  // The codes are read once for the window and serve the lists of the three collection-code
  // columns. LookupText clears the flag when it meets a code it does not know.
  if (FGyujtokodokRead || !FDm)
    return;
  FGyujtokodokRead = true;
  zef::TzefDataSetPtr d = FDm->BusinessLogic().Controller()->ExecSQLResult(
      QStringLiteral("select GYUJTOKOD_ID, TIPUS, GYUJTOKOD, MEGNEVEZES from GYUJTOKODOK where CEG_ID = :C "
                     "order by TIPUS, GYUJTOKOD"),
      {QStringLiteral("C")}, {Variant(TFirmConfig::Instance().CurrentFirmID)}, FDm->BusinessLogic().tr_KONYVELES());
  for (d->First(); !d->Eof(); d->Next())
    FGyujtokodok.push_back({d->Fields(0).AsInteger(), d->Fields(1).AsInteger(), d->Fields(2).AsString(),
                            d->Fields(3).AsString()});
}

// Collects the entries of a cell's drop-down for the focused line. An unknown column or a closed
// data set gives an empty list, and the editor then offers only its empty entry.
std::vector<Tfrm_KonyvelesMod::TValasztas> Tfrm_KonyvelesMod::CellChoices(int AColumn)
{
  std::vector<TValasztas> out;
  if (!FDm)
    return out;
  // The grid's row is made the current line first, as the breakdown list below depends on the VAT
  // key of that line.
  FModel->LocateRow(FocusedRow());
  // Runs through the set from its first row and so moves its position. AKeep is asked with the set
  // on the row in question and can read the fields directly; without it each row is taken.
  const auto scan = [&out](zef::TzefDataSet &ADs, const char *AKey, const char *AText, const char *ADescription,
                           const std::function<bool()> &AKeep = {}) {
    if (!ADs.Active())
      return;
    for (ADs.First(); !ADs.Eof(); ADs.Next())
      if (!AKeep || AKeep())
        out.push_back({ADs.FieldByName(QString::fromLatin1(AKey)).Value(),
                       ADs.FieldByName(QString::fromLatin1(AText)).AsString(),
                       ADs.FieldByName(QString::fromLatin1(ADescription)).AsString()});
  };
  switch (AColumn) {
  case TKonyvelesTetelModel::colAFAKULCS:
    scan(*FDm->qry_AFAKULCS(), "AFAKULCS_ID", "SZAMLARA", "MEGNEVEZES");
    break;
  case TKonyvelesTetelModel::colAFABONTAS:
    // The breakdowns allowed depend on the key, the nature and the VAT type, so the set is opened
    // again for the line before it is read.
    FDm->OpenAfabontas(T("AFAKULCS_ID"), G("FSZJELLEG"), G("AFATIPUS"));
    scan(*FDm->uds_AFABONTAS(), "AFABONTAS_ID", "AFABONT_AZONOSITO", "AFABONT_MEGNEV");
    break;
  case TKonyvelesTetelModel::colVTSZ: {
    // The classifications valid on the performance date (today without one).
    const zef::TzefField *eft = FDm->uds_KTCsoportok()->FindField(QStringLiteral("EFTDATUM"));
    const QDate day = eft && !isNull(G("EFTDATUM")) ? eft->AsDateTime().ToQDate() : QDate::currentDate();
    zef::TzefDataSet &v = *FDm->qry_VTSZ();
    scan(v, "BESOROLASIREND_ID", "AZONOSITO", "MEGNEVEZES_HU", [&v, day] {
      const zef::TzefField &k = v.FieldByName(QStringLiteral("KEZDETE")), &e = v.FieldByName(QStringLiteral("VEGE"));
      // Both ends of the validity are inclusive, and an empty end is open. A code valid from 1
      // January 2022 without an end is offered for 1 January 2022 and later, not for 31 December
      // 2021.
      return (k.IsNull() || k.AsDateTime().ToQDate() <= day) && (e.IsNull() || e.AsDateTime().ToQDate() >= day);
    });
    break;
  }
  default:
    if (const int tipus = TKonyvelesTetelModel::GyujtokodTipus(AColumn)) {
      ReadGyujtokodok();
      for (const TGyujtokod &g : FGyujtokodok)
        if (g.Tipus == tipus)
          out.push_back({Variant(g.ID), g.Kod, g.Megnevezes});
    }
    break;
  }
  return out;
}

// Gives the text or the hint of a stored key. The grid asks for it again and again, so a column's
// whole list is read at the first unknown key and later answers come from memory.
QString Tfrm_KonyvelesMod::LookupText(int AColumn, const Variant &AKey, bool AHint)
{
  if (isNull(AKey) || !FDm)
    return QString();
  // The three collection-code columns share one table of codes.
  const int table = TKonyvelesTetelModel::GyujtokodTipus(AColumn) ? TKonyvelesTetelModel::colGYKOD_MUNKASZAM : AColumn;
  QHash<int, std::pair<QString, QString>> &texts = FLookupTexts[table];
  const int key = AKey.AsInteger();
  if (!texts.contains(key)) {
    const auto fill = [&texts](zef::TzefDataSet &ADs, const char *AKey, const char *AText, const char *AHintField,
                               bool ACodeInHint) {
      if (!ADs.Active())
        return;
      for (ADs.First(); !ADs.Eof(); ADs.Next()) {
        const QString text = ADs.FieldByName(QString::fromLatin1(AText)).AsString();
        const QString hint = ADs.FieldByName(QString::fromLatin1(AHintField)).AsString();
        texts.insert(ADs.FieldByName(QString::fromLatin1(AKey)).AsInteger(),
                     {text, ACodeInHint ? text + QStringLiteral("\r\n") + hint : hint});
      }
    };
    switch (table) {
    case TKonyvelesTetelModel::colAFAKULCS:
      fill(*FDm->qry_AFAKULCS(), "AFAKULCS_ID", "SZAMLARA", "MEGNEVEZES", false);
      break;
    // The breakdown set of the editor holds only the rows allowed for one line. The texts are
    // needed for all lines, so they are read from the whole table.
    case TKonyvelesTetelModel::colAFABONTAS: {
      zef::TzefDataSetPtr d = FDm->BusinessLogic().Controller()->ExecSQLResult(
          QStringLiteral("select AFABONTAS_ID, AFABONT_AZONOSITO, AFABONT_MEGNEV from AFABONTASOK"), {}, {},
          FDm->BusinessLogic().tr_KONYVELES());
      fill(*d, "AFABONTAS_ID", "AFABONT_AZONOSITO", "AFABONT_MEGNEV", false);
      break;
    }
    case TKonyvelesTetelModel::colVTSZ:
      fill(*FDm->qry_VTSZ(), "BESOROLASIREND_ID", "AZONOSITO", "MEGNEVEZES_HU", true);
      break;
    default:
      // A code that is not known may have been added in the register while the window was open.
      // The list is therefore dropped and read anew before the key counts as unknown.
      FGyujtokodokRead = false;
      FGyujtokodok.clear();
      ReadGyujtokodok();
      for (const TGyujtokod &g : FGyujtokodok)
        texts.insert(g.ID, {g.Kod, g.Megnevezes});
      break;
    }
    // A key no list holds shows as itself, without a hint, and is not looked for again.
    if (!texts.contains(key))
      texts.insert(key, {AKey.AsString(), QString()});
  }
  const std::pair<QString, QString> &t = texts[key];
  return AHint ? t.second : t.first;
}

void Tfrm_KonyvelesMod::PickCell(int AColumn)
{
  if (!FDm || ViewMode() || !gr_TETELEK->isEnabled())
    return;
  // What the user has typed so far is written first, as it is the starting point of the account
  // picker, and the picker would close the open editor anyway.
  CommitCellEditor();
  const int row = FocusedRow();
  // Puts the data set on the focused row and refuses group rows and cells the model does not let
  // be edited. Afterwards the field is written directly, past the model, so this check cannot be
  // left out.
  if (!FModel->LocateRow(row) || !(FModel->flags(FModel->index(row, AColumn)) & Qt::ItemIsEditable))
    return;
  zef::TzefDataSet &t = *FDm->uds_KonyvelesTetelek();
  zef::TzefField &field = t.FieldByName(TKonyvelesTetelModel::FieldOfColumn(AColumn));
  const Variant line = T("KONYVELESTETEL_ID");
  if (const int tipus = TKonyvelesTetelModel::GyujtokodTipus(AColumn)) {
    if (!PickField(TKnowSelectorForm::ksfGyujtokod, field, field.Value(), tipus))
      return;
    FTetelData_IsModified = true;
    PostLinesIfEditing();
  } else {
    // The picker starts on the longest beginning of the typed text that is an account of
    // the entry's year; without one it starts nowhere.
    QString start = field.AsString().trimmed();
    // Typing 31199 where only 311 exists tries 31199, then 3119, then 311, and starts the picker
    // there. Each try is a query. When nothing fits, the text becomes empty and the loop ends.
    while (!start.isEmpty() && isNull(AccountID(start)))
      start.chop(1);
    if (!PickField(TKnowSelectorForm::ksfFokonyviszam, field, start.isEmpty() ? Variant::Null() : Variant(start),
                   intOr(K("UZLETIEV_ID"), 0)))
      return;
    FTetelData_IsModified = true;
    // The picker wrote the account's number; this adds its id, the VAT split, the balance and the
    // totals, just as after typing.
    HandleCellChanged(AColumn);
  }
  ReloadLines();
  FocusLine(line, AColumn);
}

void Tfrm_KonyvelesMod::NaploValtozott()
{
  // The row's journal type follows the journal, the rules read it there.
  if (zef::TzefField *f = FDm->uds_Konyvelesek()->FindField(QStringLiteral("NAPLOTIPUS_ID")))
    f->SetValue(NaploTipus() < 0 ? Variant::Null() : Variant(NaploTipus()));
  FDm->NaploChange();
  UpdateSzamlaSumPanel();
}

void Tfrm_KonyvelesMod::PickNaplo()
{
  if (!lcb_NAPLO->isEnabled())
    return;
  zef::TzefDataSet &k = *FDm->uds_Konyvelesek();
  const Variant old = K("NAPLO_ID");
  if (!PickField(TKnowSelectorForm::ksfNaplok, k.FieldByName(QStringLiteral("NAPLO_ID")), old, intOr(K("UZLETIEV_ID"), 0)))
    return;
  // Choosing the same journal again does not run its rules, which could replace values already
  // typed. The header rules are applied in both cases.
  if (!sameText(old, K("NAPLO_ID"))) {
    NaploValtozott();
    FTetelData_IsModified = true;
  }
  ApplyHeaderRules();
}

void Tfrm_KonyvelesMod::PickFizmod()
{
  if (!lcb_FIZETESIMOD->isEnabled())
    return;
  zef::TzefDataSet &g = *FDm->uds_KTCsoportok();
  if (!PickField(TKnowSelectorForm::ksfFizmod, g.FieldByName(QStringLiteral("FIZETESIMOD_ID")), G("FIZETESIMOD_ID"),
                 NaploTipus() == 6 ? 1 : 0))
    return;
  FDm->FizmodChange();
  FTetelData_IsModified = true;
  ApplyHeaderRules();
}

void Tfrm_KonyvelesMod::PickPartner()
{
  if (!lcb_PARTNER->isEnabled())
    return;
  const int tipus = NaploTipus();
  zef::TzefDataSet &g = *FDm->uds_KTCsoportok();
  if (!PickField(TKnowSelectorForm::ksfPartnerek, g.FieldByName(QStringLiteral("PARTNER_ID")), G("PARTNER_ID"),
                 tipus == 2 ? 2 : tipus == 1 ? 1 : 7))
    return;
  // The list is filled again before the partner's rule runs: a chosen partner outside the present
  // filter is included as the group's own, and the combo can show its name.
  FilterPartnerek();
  FDm->PartnerChange();
  FTetelData_IsModified = true;
  ApplyHeaderRules();
}

void Tfrm_KonyvelesMod::FilterFizmodok()
{
  if (!FDm)
    return;
  // A petty-cash journal is paid in cash only.
  const bool kp = NaploTipus() == 6;
  const QString signature = kp ? QStringLiteral("kp") : QStringLiteral("all");
  // ApplyHeaderRules calls this after almost every change. The filter last used is kept as a
  // property of the combo, and an unchanged one saves the query and the refill.
  if (lcb_FIZETESIMOD->property("filter").toString() == signature)
    return;
  lcb_FIZETESIMOD->setProperty("filter", signature);
  zef::TzefDataSetPtr d = FDm->BusinessLogic().Controller()->ExecSQLResult(
      QStringLiteral("select FIZETESIMOD_ID, MEGNEVEZES from FIZETESIMODOK where :KP = 0 or KP = 1 order by MEGNEVEZES"),
      {QStringLiteral("KP")}, {Variant(kp ? 1 : 0)}, FDm->BusinessLogic().tr_KONYVELES());
  TRegisterDBComboBox::TItems items;
  for (d->First(); !d->Eof(); d->Next())
    items.push_back({d->Fields(0).Value(), d->Fields(1).AsString()});
  lcb_FIZETESIMOD->SetItems(items, true);
}

void Tfrm_KonyvelesMod::FilterPartnerek()
{
  if (!FDm)
    return;
  // A customer group lists customers, a supplier group suppliers, any other every partner;
  // deleted partners are left out except the group's own.
  const int jelleg = intOr(G("FSZJELLEG"), 0);
  const int kind = jelleg == 1 ? 1 : jelleg == 2 ? 2 : 0;
  const Variant current = G("PARTNER_ID");
  // The group's own partner is part of the mark, as it is part of the list: customer 42 gives
  // "1/42". Another partner or another nature gives another mark and the lists are read again.
  const QString signature = QStringLiteral("%1/%2").arg(kind).arg(isNull(current) ? QString() : current.AsString());
  if (lcb_PARTNER->property("filter").toString() == signature)
    return;
  lcb_PARTNER->setProperty("filter", signature);
  zef::TzefDataSetPtr d = FDm->BusinessLogic().Controller()->ExecSQLResult(
      QStringLiteral("select PARTNER_ID, NEV, PARTNERKOD from PARTNEREK where CEG_ID = :C and "
                     "((TOROLT = 0 and (:K = 0 or bin_and(PTYPE, :K) <> 0)) or PARTNER_ID = :P) order by NEV"),
      {QStringLiteral("C"), QStringLiteral("K"), QStringLiteral("P")},
      {Variant(TFirmConfig::Instance().CurrentFirmID), Variant(kind), isNull(current) ? Variant(-1) : current},
      FDm->BusinessLogic().tr_KONYVELES());
  TRegisterDBComboBox::TItems nevek, kodok;
  for (d->First(); !d->Eof(); d->Next()) {
    nevek.push_back({d->Fields(0).Value(), d->Fields(1).AsString()});
    const QString kod = d->Fields(2).AsString().trimmed();
    // Partners without a code appear only in the list by name. The others show the code followed
    // by the name.
    if (!kod.isEmpty())
      kodok.push_back({d->Fields(0).Value(), kod + QStringLiteral("  ") + d->Fields(1).AsString()});
  }
  // The query sorts by name. The list by code has to be sorted on its own text to come out in code
  // order.
  std::sort(kodok.begin(), kodok.end(), [](const auto &A, const auto &B) { return A.second < B.second; });
  lcb_PARTNER->SetItems(nevek, true);
  lcb_PARTNERKOD->SetItems(kodok, true);
}

// Sets the commands of the lines by three conditions: a journal is chosen, the entry may be
// edited, and there are lines. New lines need the first two, commands on existing lines all three.
void Tfrm_KonyvelesMod::UpdateLineActions()
{
  if (!FDm)
    return;
  const TKonyvelesRules rules = FDm->Rules();
  const bool naplo = !isNull(K("NAPLO_ID"));
  const bool dialog = rules.EnableDialog() && !ViewMode();
  const bool lines = FModel && FModel->rowCount() > 0;
  for (QAction *a : {a_NEWGAZDESEM, a_NEWKEZI, a_ADDITEM})
    a->setEnabled(naplo && dialog);
  for (QAction *a : {a_REMOVEITEM, a_EDITGROUP, a_STORNO, a_STORNOALL, a_RECALC, a_DEVEGYENLEG})
    a->setEnabled(naplo && dialog && lines);
  const TDataSetState st = FDm->uds_Konyvelesek()->State();
  // The report reads the entry by its id, so printing is open to an entry at rest or a stored one
  // in edit. An entry begun as new and not saved yet is excluded.
  a_Print->setEnabled(st == TDataSetState::dsBrowse || (st == TDataSetState::dsEdit && !FInsertStart));
  a_KE_KIEGYENLITES_EDIT->setEnabled(lines);
  btn_GAZD->setEnabled(a_NEWGAZDESEM->isEnabled());
}

bool Tfrm_KonyvelesMod::NewKezi()
{
  Tbl_KONYVELES &bl = FDm->BusinessLogic();
  CommitCellEditor();
  PostLinesIfEditing();
  const bool ok = FDm->MakeGazdEsemKezi();
  // Read before the reload: the module leaves the data set on the line it has made, and the id is
  // needed to find that line in the rebuilt grid.
  const Variant added = T("KONYVELESTETEL_ID");
  ReloadLines();
  if (ok) {
    FocusLine(added, TKonyvelesTetelModel::colT_FKVSZ);
    RecalcSummary();
  } else if (de_BIZONYLAT_KELTE->isEnabled())
    de_BIZONYLAT_KELTE->setFocus();
  (void)bl;
  ApplyHeaderRules();
  return ok;
}

// Shows the events that fit the entry in a pop-up list and returns the id of the chosen one. 0
// stands for cancelled or an empty list, and NewGazdEsem does nothing for it.
int Tfrm_KonyvelesMod::ChooseGazdEsem()
{
  // The business events of the entry's year for its journal type (and its journal or
  // none), with the focused line's own event among them.
  const int tipus = NaploTipus();
  QString sql = QStringLiteral(
      "select G.GAZDASAGIESEMENY_ID, G.MEGNEVEZES, "
      "cast((select list(T.T_FKVSZ, ', ') from GAZDASAGIESEMENYTETELEK T where T.GAZDASAGIESEMENY_ID = "
      "G.GAZDASAGIESEMENY_ID and T.T_FKVSZ is not null) as varchar(200)) as TETELEK_T, "
      "cast((select list(T.K_FKVSZ, ', ') from GAZDASAGIESEMENYTETELEK T where T.GAZDASAGIESEMENY_ID = "
      "G.GAZDASAGIESEMENY_ID and T.K_FKVSZ is not null) as varchar(200)) as TETELEK_K "
      "from GAZDASAGIESEMENYEK G where G.CEG_ID = :C and (G.GAZDASAGIESEMENY_ID = :SAJAT or (G.UZLETIEV_ID = :E");
  // A known journal type narrows the list to its events, either general ones or those tied to this
  // very journal. The two parameters are added further down under the same condition, and both
  // places must be changed together.
  if (tipus >= 0)
    sql += QStringLiteral(" and G.NAPLOTIPUS_ID = :T and (G.NAPLO_ID is null or G.NAPLO_ID = :N)");
  sql += QStringLiteral(")) order by G.MEGNEVEZES");
  QStringList names{QStringLiteral("C"), QStringLiteral("SAJAT"), QStringLiteral("E")};
  // -1 stands for a line without an event of its own, so the first part of the condition finds
  // nothing then.
  QList<Variant> values{K("CEG_ID"), Variant(intOr(T("GAZDASAGIESEMENY_ID"), -1)), K("UZLETIEV_ID")};
  if (tipus >= 0) {
    names << QStringLiteral("T") << QStringLiteral("N");
    values << Variant(tipus) << K("NAPLO_ID");
  }
  zef::TzefDataSetPtr d =
      FDm->BusinessLogic().Controller()->ExecSQLResult(sql, names, values, FDm->BusinessLogic().tr_KONYVELES());
  QDialog popup(this, Qt::Popup);
  popup.setObjectName(QStringLiteral("ly_POPUPGAZDESEM"));
  popup.resize(600, 307);
  auto *box = new QVBoxLayout(&popup);
  auto *title = new QLabel(QStringLiteral("Válasszon az alábbi gazdasági események közül"), &popup);
  QFont f = title->font();
  f.setBold(true);
  title->setFont(f);
  box->addWidget(title);
  auto *list = new QTableWidget(&popup);
  list->setObjectName(QStringLiteral("tv_GAZDESEM"));
  list->setColumnCount(3);
  list->setHorizontalHeaderLabels({QStringLiteral("Megnevezés"), QStringLiteral("Tartozik oldal"), QStringLiteral("Követel oldal")});
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  list->setColumnWidth(1, 150);
  list->setColumnWidth(2, 150);
  list->verticalHeader()->setVisible(false);
  // The first row is the starting one, unless the event of the focused line is in the list.
  int current = 0;
  for (d->First(); !d->Eof(); d->Next()) {
    const int r = list->rowCount();
    list->insertRow(r);
    // Field 0 is the id and has no column, so column c shows field c + 1. The id is kept as data
    // of the first cell instead.
    for (int c = 0; c < 3; ++c)
      list->setItem(r, c, new QTableWidgetItem(d->Fields(c + 1).AsString()));
    list->item(r, 0)->setData(Qt::UserRole, d->Fields(0).AsInteger());
    if (d->Fields(0).AsInteger() == intOr(T("GAZDASAGIESEMENY_ID"), -1))
      current = r;
  }
  box->addWidget(list, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto *valaszt = new QPushButton(QStringLiteral("Választ"), &popup);
  valaszt->setDefault(true);
  auto *bezar = new QPushButton(QStringLiteral("Bezár"), &popup);
  buttons->addWidget(valaszt);
  buttons->addWidget(bezar);
  box->addLayout(buttons);
  connect(valaszt, &QPushButton::clicked, &popup, &QDialog::accept);
  connect(bezar, &QPushButton::clicked, &popup, &QDialog::reject);
  connect(list, &QTableWidget::cellDoubleClicked, &popup, &QDialog::accept);
  popup.move(pe_GAZD->mapToGlobal(QPoint(0, pe_GAZD->height())));
  if (list->rowCount() > 0)
    list->setCurrentCell(current, 0);
  list->setFocus();
  if (popup.exec() != QDialog::Accepted || list->rowCount() == 0 || list->currentRow() < 0)
    return 0;
  return list->item(list->currentRow(), 0)->data(Qt::UserRole).toInt();
}

void Tfrm_KonyvelesMod::Kiegyenlit(bool AModosit)
{
  // NaploTipus gives -1 without a data module, so calling it before the test of FDm is harmless.
  // Settlements are booked in journals of type 0, 5 and 6; in others the command does nothing.
  const int tipus = NaploTipus();
  if (!FDm || (tipus != 0 && tipus != 5 && tipus != 6))
    return;
  CommitCellEditor();
  PostLinesIfEditing();
  zef::TzefDataSet &k = *FDm->uds_Konyvelesek();
  zef::TzefDataSet &g = *FDm->uds_KTCsoportok();
  // In a type 0 journal with lines the existing settlement is changed even when a new one was
  // asked for. The member is set before the business object is called, as OnGetKiegyData reads it
  // while open items are being chosen.
  FKiegyModosit = AModosit || (tipus == 0 && !FDm->uds_KonyvelesTetelek()->IsEmpty());
  try {
    // The settlement is booked into the stored entry and group.
    if (k.State() == TDataSetState::dsInsert || k.State() == TDataSetState::dsEdit) {
      // The settlement refers to the entry by its id, so the header must be in the database first.
      // It is opened again at once, and the editor stays in edit.
      k.Post();
      k.Edit();
    }
    PostGroupIfEditing();
    Tbl_KONYVELES::TKiegyenlitesHely h;
    h.KonyvelesID = intOr(K("KONYVELES_ID"), 0);
    h.KTCsoportID = intOr(G("KONYVELESTETELCSOPORT_ID"), 0);
    h.NaploTipus = tipus;
    h.FszJelleg = intOr(G("FSZJELLEG"), 0);
    // An empty currency counts as 1, and an empty invoice date further down as today.
    h.PenznemID = intOr(G("KONYVELPENZNEM_ID"), 1);
    h.GazdEsemID = intOr(T("GAZDASAGIESEMENY_ID"), 0);
    const Variant kelte = G("SZ_KELTE");
    h.SzKelte = isNull(kelte) ? zef::TDateTime::FromQDate(QDate::currentDate()) : kelte.AsDateTime();
    h.TelephelyID = G("TELEPHELY_ID");
    // Called when the chosen items bring another currency. The group is opened if needed, gets the
    // currency, runs the rule for it and is posted, so the settlement goes on with a stored group.
    h.PenznemChange = [this](int APenznemID) {
      zef::TzefDataSet &cs = *FDm->uds_KTCsoportok();
      if (!editing(cs))
        cs.Edit();
      cs.FieldByName(QStringLiteral("KONYVELPENZNEM_ID")).SetValue(Variant(APenznemID));
      FDm->CurrencyChange(TKonyvelDevType::kdtKONYVELES);
      cs.Post();
    };
    if (!FDm->BusinessLogic().Kiegyenlites(h, FKiegyModosit))
      return;
  } catch (const zef::Exception &e) {
    Message(zef::UserTextOf(e));
    return;
  }
  FTetelData_IsModified = true;
  // The business object wrote its rows past the data sets. The groups are read again first, the
  // lines after them, then the grid and the totals.
  g.Refresh();
  FDm->uds_KonyvelesTetelek()->Refresh();
  ReloadLines();
  RecalcSummary();
}

void Tfrm_KonyvelesMod::GazdEsemKesz()
{
  ReloadLines();
  // A partner's group without its partner (or any in a bank journal) goes on to the header.
  const int fsz = intOr(G("FSZJELLEG"), 0);
  // Nature 1 or 2 needs a partner. Without one, or in a journal of type 5, the focus steps on from
  // where it is; otherwise it returns to the lines.
  if ((fsz == 1 || fsz == 2) && (isNull(G("PARTNER_ID")) || NaploTipus() == 5))
    focusNextChild();
  else
    gr_TETELEK->setFocus();
  RecalcSummary();
  // Must come before SetDefault65M, which decides by whether this panel is visible.
  UpdateSzamlaSumPanel();
  SetDefault65M();
}

void Tfrm_KonyvelesMod::NewGazdEsemFromRegister()
{
  if (!a_NEWGAZDESEM->isEnabled())
    return;
  CommitCellEditor();
  PostLinesIfEditing();
  const bool lines = FModel->rowCount() > 0;
  Variant id = lines ? T("GAZDASAGIESEMENY_ID") : Variant::Null();
  // The event of the current line is the picker's starting point; an entry without lines starts
  // with none. Cancelling leaves the lines as they were.
  if (!PickGazdEsem(intOr(K("UZLETIEV_ID"), 0), id) || isNull(id))
    return;
  if (lines)
    FFSZJellegChanged = FAFATipusChanged = false;
  const int tipus = NaploTipus();
  // The register's event sets the nature in a general, bank or cash journal (or none).
  const bool overFsz = tipus == 0 || tipus >= 5 || tipus < 0;
  // A type set by hand is kept, except in a journal of type 5. With the mark set in a type 1
  // journal this gives false, without the mark true.
  const bool overAfa = FAFATipusChanged ? tipus == 5 : true;
  if (!FDm->MakeGazdEsem(id.AsInteger(), overFsz, overAfa)) {
    ReloadLines();
    return;
  }
  GazdEsemKesz();
  FTetelData_IsModified = true;
  if (FDm->BusinessLogic().OnChangeGazdEsem)
    FDm->BusinessLogic().OnChangeGazdEsem(FDm->BusinessLogic());
  ApplyHeaderRules();
}

// Books the event chosen from the pop-up list of the entry. It differs from the choice in the
// register in two points: marks set by hand stay in force for the nature as well, and the grid
// ends on its last row.
void Tfrm_KonyvelesMod::NewGazdEsem()
{
  CommitCellEditor();
  PostLinesIfEditing();
  const int id = ChooseGazdEsem();
  if (id <= 0)
    return;
  const int tipus = NaploTipus();
  // Whether the event may replace the nature. Set by hand in a journal of type 0 it stays; in type
  // 5, or when it was not touched, the event decides. The VAT type follows the same rule.
  const bool overFsz = FFSZJellegChanged ? tipus == 5 : true;
  const bool overAfa = FAFATipusChanged ? tipus == 5 : true;
  if (!FDm->MakeGazdEsem(id, overFsz, overAfa)) {
    ReloadLines();
    return;
  }
  FTetelData_IsModified = true;
  GazdEsemKesz();
  if (FModel->rowCount() > 0) {
    gr_TETELEK->setCurrentIndex(FModel->index(FModel->rowCount() - 1, 0));
    FModel->LocateRow(FModel->rowCount() - 1);
  }
  if (FDm->BusinessLogic().OnChangeGazdEsem)
    FDm->BusinessLogic().OnChangeGazdEsem(FDm->BusinessLogic());
  ApplyHeaderRules();
}

// Decides whether a line's amount is typed in the pop-up. This is so when the booking currency
// differs from the base one, or when a customer or supplier settlement has another settled
// currency. Booking 2 with base 1 gives true; 1 with base 1 and settled 2 gives true for VAT type
// 20 and nature 1 or 2.
bool Tfrm_KonyvelesMod::AmountByPopup(const Variant &ALineID) const
{
  if (!FDm)
    return false;
  bool found = false;
  const TSorPenznemek v = LineValues(ALineID, found);
  if (!found)
    return false;
  if (v.Konyvel != v.Base)
    return true;
  const int fsz = intOr(G("FSZJELLEG"), 0), afa = intOr(G("AFATIPUS"), 0);
  return (fsz == 1 || fsz == 2) && afa == 20 && !isNull(v.Kiegy) && v.Kiegy.AsInteger() != v.Konyvel;
}

// Reads the currencies of a line without moving the data set, as the model may ask about lines
// other than the current one. Empty booking and base currencies count as 1; an empty settled
// currency stays null and means there is none.
Tfrm_KonyvelesMod::TSorPenznemek Tfrm_KonyvelesMod::LineValues(const Variant &ALineID, bool &AFound) const
{
  TSorPenznemek v;
  AFound = false;
  zef::TzefDataSet &t = *FDm->uds_KonyvelesTetelek();
  const int view = [&] {
    for (int i = 0; i < t.RecordCount(); ++i)
      if (sameText(t.ViewValue(i, t.FieldByName(QStringLiteral("KONYVELESTETEL_ID")).Index()), ALineID))
        return i;
    return -1;
  }();
  if (view < 0)
    return v;
  AFound = true;
  const auto at = [&](const char *AName) { return t.ViewValue(view, t.FieldByName(QString::fromLatin1(AName)).Index()); };
  v.Konyvel = intOr(at("KONYVELPENZNEM_ID"), 1);
  v.Base = intOr(at("BASEPENZNEM_ID"), 1);
  v.Kiegy = at("KIEGYPENZNEM_ID");
  return v;
}

void Tfrm_KonyvelesMod::ShowAmountPopup(const QString &AFirstKey)
{
  CommitCellEditor();
  if (!FModel->LocateRow(FocusedRow()))
    return;
  zef::TzefDataSet &t = *FDm->uds_KonyvelesTetelek();
  const int konyvel = intOr(T("KONYVELPENZNEM_ID"), 1), base = intOr(T("BASEPENZNEM_ID"), 1);
  const Variant kiegy = T("KIEGYPENZNEM_ID");
  const int fsz = intOr(G("FSZJELLEG"), 0), afa = intOr(G("AFATIPUS"), 0);
  // The same condition as in AmountByPopup; it decides here whether the settlement group appears.
  const bool showKiegy = (fsz == 1 || fsz == 2) && afa == 20 && !isNull(kiegy) && kiegy.AsInteger() != konyvel;
  QDialog popup(this, Qt::Popup);
  popup.setObjectName(QStringLiteral("vgr_KONYVELES"));
  auto *box = new QVBoxLayout(&popup);
  const auto text = [](const Variant &AValue, int ADecimals) {
    return isNull(AValue) ? QString() : AValue.AsCurrency().ToString(std::max(0, ADecimals), u',', QChar(0x00A0));
  };
  const auto rateText = [](const Variant &AValue) {
    return isNull(AValue) ? QString() : TRate::FromVariant(AValue).ToString().replace(u'.', u',');
  };
  // Collects the editors that can be typed into, in screen order, for Enter to walk through.
  // Read-only amounts are not part of it.
  std::vector<QLineEdit *> rows;
  const auto category = [&](const char *AName, const QString &ACaption) {
    auto *g = new QGroupBox(ACaption, &popup);
    g->setObjectName(QString::fromLatin1(AName));
    box->addWidget(g);
    return new QFormLayout(g);
  };
  const auto row = [&](QFormLayout *AForm, const char *AName, const QString &ALabel, const QString &AValue, bool AReadOnly) {
    auto *e = new QLineEdit(AValue, AForm->parentWidget());
    e->setObjectName(QString::fromLatin1(AName));
    e->setAlignment(Qt::AlignRight);
    e->setReadOnly(AReadOnly);
    AForm->addRow(ALabel, e);
    if (!AReadOnly)
      rows.push_back(e);
    return e;
  };
  QFormLayout *k = category("cat_KONYVELES", QStringLiteral("Könyvelt összeg"));
  QLineEdit *osszeg = row(k, "pcol_OSSZEG_KONYVEL", QStringLiteral("Összeg"), text(T("OSSZEG_KONYVEL"), intOr(T("KEREKITES_KONYVEL"), 0)), false);
  // Currency 1 gets no rate row here. The pointers of rows that are not made stay null, and
  // refresh and rateRow pass over them.
  QLineEdit *arfolyam = konyvel != 1 ? row(k, "pcol_ARFOLYAM_KONYVEL", QStringLiteral("Árfolyam"), rateText(T("ARFOLYAM_KONYVEL")), false) : nullptr;
  QLineEdit *baseOsszeg = nullptr, *baseArfolyam = nullptr, *kiegyOsszeg = nullptr, *kiegyArfolyam = nullptr;
  if (base != konyvel) {
    QFormLayout *b = category("cat_BASE", QStringLiteral("Könyv szerinti könyvelt összeg"));
    baseOsszeg = row(b, "pcol_OSSZEG_BASE", QStringLiteral("Összeg"), text(T("OSSZEG_BASE"), intOr(T("KEREKITES_BASE"), 0)), true);
    if (base != 1)
      baseArfolyam = row(b, "pcol_ARFOLYAM_BASE", QStringLiteral("Árfolyam (Könyv)"), rateText(T("ARFOLYAM_BASE")), false);
  }
  if (showKiegy) {
    QFormLayout *c = category("cat_KIEGYENLITES", QStringLiteral("Kiegyenlítés az előírás pénznemében"));
    kiegyOsszeg = row(c, "pcol_OSSZEG_KIEGY", QStringLiteral("Összeg"), text(T("OSSZEG_KIEGY"), intOr(T("KEREKITES_KIEGY"), 0)), true);
    if (kiegy.AsInteger() != 1)
      kiegyArfolyam = row(c, "pcol_ARFOLYAM_KIEGY", QStringLiteral("Árfolyam"), rateText(T("ARFOLYAM_KIEGY")), false);
  }
  // The base and settlement amounts follow from the booked amount and the rates. After each value
  // taken they are read back from the line.
  const auto refresh = [&] {
    if (baseOsszeg)
      baseOsszeg->setText(text(T("OSSZEG_BASE"), intOr(T("KEREKITES_BASE"), 0)));
    if (kiegyOsszeg)
      kiegyOsszeg->setText(text(T("OSSZEG_KIEGY"), intOr(T("KEREKITES_KIEGY"), 0)));
  };
  const Variant line = T("KONYVELESTETEL_ID");
  // The rules may leave the data set on another line. Every write goes back to the line the pop-up
  // was opened for first.
  const auto relocate = [&] {
    if (!sameText(T("KONYVELESTETEL_ID"), line))
      t.Locate(QStringLiteral("KONYVELESTETEL_ID"), line);
  };
  // A value is taken when its row is left (Enter or the focus moving on).
  const auto takeAmount = [&] {
    if (!osszeg->isModified())
      return;
    // Cleared before the work is done: Enter and the following loss of focus both end the editing,
    // and the final call after closing asks once more. The amount is taken once all the same.
    osszeg->setModified(false);
    QString v = osszeg->text().trimmed();
    v.remove(QChar(0x00A0));
    v.remove(u' ');
    // An empty text means 0, and so does one that is no number. Spaces between the thousands were
    // removed before.
    const Currency c = v.isEmpty() ? Currency() : Currency::Parse(v, u',').value_or(Currency());
    if (v.isEmpty())
      osszeg->setText(QStringLiteral("0"));
    RunSafely([&] {
      relocate();
      if (!editing(t))
        t.Edit();
      t.FieldByName(QStringLiteral("OSSZEG_KONYVEL")).SetAsCurrency(c);
      FDm->CurrencyValueChange(TKonyvelDevType::kdtKONYVELES);
      FTetelData_IsModified = true;
      refresh();
    });
  };
  connect(osszeg, &QLineEdit::editingFinished, &popup, takeAmount);
  // Gives a rate editor its key filter, the register on F2 and the taking of its value. A null
  // editor, for a row this line does not have, is passed over.
  const auto rateRow = [&](QLineEdit *AEdit, const char *AField, TKonyvelDevType AKind) {
    if (!AEdit)
      return;
    TDevTools::InstallArfolyamKeyFilter(AEdit);
    // The rate register (F2) on the item group's currency of the row and its invoice date.
    QAction *pick = AEdit->addAction(AEdit->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                     QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("a_PICK"));
    pick->setToolTip(QStringLiteral("Árfolyam választás"));
    connect(pick, &QAction::triggered, &popup, [&, AEdit, AKind] {
      const char *penznem = AKind == TKonyvelDevType::kdtBASE            ? "BASEPENZNEM_ID"
                            : AKind == TKonyvelDevType::kdtKIEGYENLITES ? "KIEGYPENZNEM_ID"
                                                                        : "KONYVELPENZNEM_ID";
      const Variant kelte = G("SZ_KELTE");
      Variant rate = Variant::Null();
      // A rate already typed is the picker's starting value. A text that is no rate starts it with
      // null.
      if (const std::optional<TRate> typed = TRate::Parse(AEdit->text().trimmed()))
        rate = typed->ToVariant();
      if (!PickRate ||
          !PickRate(intOr(G(penznem), 1),
                    isNull(kelte) ? zef::TDateTime::FromQDate(QDate::currentDate()) : kelte.AsDateTime(), rate) ||
          isNull(rate))
        return;
      AEdit->setText(TRate::FromVariant(rate).ToString().replace(u'.', u','));
      // setText clears the modified flag, and the handler below ignores unmodified texts. The flag
      // is set again and the signal sent, so a picked rate takes the same path as a typed one.
      AEdit->setModified(true);
      emit AEdit->editingFinished();
    });
    AEdit->installEventFilter(new TKeyHook(AEdit, [pick](QKeyEvent *AKey) {
      if (AKey->key() != Qt::Key_F2 || AKey->modifiers() != Qt::NoModifier)
        return false;
      pick->trigger();
      return true;
    }));
    connect(AEdit, &QLineEdit::editingFinished, &popup, [&, AEdit, AField, AKind] {
      if (!AEdit->isModified())
        return;
      AEdit->setModified(false);
      const QString v = AEdit->text().trimmed();
      // An empty text is taken as a rate of zero, while an unreadable one leaves r without a value
      // and is refused with the message.
      const std::optional<TRate> r = v.isEmpty() ? std::optional<TRate>(TRate()) : TRate::Parse(v);
      // The key filter lets only a rate from 0 to 9999 be typed; pasted text is checked here.
      if (!r || *r < TRate()) {
        Message(QStringLiteral("Hibás szám: %1").arg(v));
        return;
      }
      if (*r > TRate::FromCurrency(Currency(9999))) {
        Message(QStringLiteral("Az árfolyam túl nagy összeget tartalmaz!\r\nA maximális érték 9999 lehet."));
        return;
      }
      RunSafely([&, AField, AKind] {
        relocate();
        if (!editing(t))
          t.Edit();
        t.FieldByName(QString::fromLatin1(AField)).SetValue(r->ToVariant());
        // The settlement rate has a rule of its own in the module; the booked and the base rate
        // share one that is told the kind.
        if (AKind == TKonyvelDevType::kdtKIEGYENLITES)
          FDm->KiegyArfolyamChange();
        else
          FDm->CurrencyRateChangeWithData(AKind);
        relocate();
        FTetelData_IsModified = true;
        refresh();
      });
    });
  };
  rateRow(arfolyam, "ARFOLYAM_KONYVEL", TKonyvelDevType::kdtKONYVELES);
  rateRow(baseArfolyam, "ARFOLYAM_BASE", TKonyvelDevType::kdtBASE);
  rateRow(kiegyArfolyam, "ARFOLYAM_KIEGY", TKonyvelDevType::kdtKIEGYENLITES);
  // Enter moves down the rows and closes the pop-up on the last.
  for (size_t i = 0; i < rows.size(); ++i)
    connect(rows[i], &QLineEdit::returnPressed, &popup, [&popup, &rows, i] {
      // The vector is captured by reference. This holds because exec below returns before the
      // vector goes out of scope.
      if (i + 1 < rows.size())
        rows[i + 1]->setFocus();
      else
        popup.accept();
    });
  // Places the pop-up at the lower left corner of the current cell; cell coordinates belong to the
  // viewport and are turned into screen coordinates.
  popup.move(gr_TETELEK->viewport()->mapToGlobal(gr_TETELEK->visualRect(gr_TETELEK->currentIndex()).bottomLeft()));
  osszeg->setFocus();
  if (!AFirstKey.isEmpty()) {
    // The key that opened the pop-up acts on its amount.
    if (AFirstKey == QStringLiteral("\b"))
      osszeg->backspace();
    else {
      osszeg->clear();
      osszeg->insert(AFirstKey);
    }
    osszeg->setModified(true);
  } else
    osszeg->selectAll();
  popup.exec();
  // Closing takes what is still in the amount.
  takeAmount();
  relocate();
  PostLinesIfEditing();
  ReloadLines();
  RecalcSummary();
  if (FShowFkvszEgyenleg) {
    try {
      RefreshEgyenleg(TKonyvelSide::ksBoth);
    } catch (...) {
    }
  }
  activateWindow();
  gr_TETELEK->setFocus();
}

void Tfrm_KonyvelesMod::AddItem()
{
  if (FModel->rowCount() == 0) {
    NewKezi();
    return;
  }
  CommitCellEditor();
  FModel->LocateRow(FocusedRow());
  // The ids of the lines shown before adding. The module does not hand back the new line, so it is
  // found as the one that is not in this set.
  QSet<QString> before;
  for (const auto &r : FModel->Rows())
    if (!r.Group)
      before.insert(r.LineID.AsString());
  if (FDm->AddDetail()) {
    FTetelData_IsModified = true;
    ReloadLines();
    // The new line is the one the grid did not show before.
    for (const auto &r : FModel->Rows())
      if (!r.Group && !before.contains(r.LineID.AsString())) {
        FocusLine(r.LineID, TKonyvelesTetelModel::colT_FKVSZ);
        break;
      }
  }
}

void Tfrm_KonyvelesMod::RemoveItem()
{
  CommitCellEditor();
  if (!FModel->LocateRow(FocusedRow()))
    return;
  // The module takes a list of ids and asks for confirmation through OnCanDeleteDetail. False
  // leaves the grid as it is.
  if (FDm->DeleteDetail({intOr(T("KONYVELESTETEL_ID"), 0)})) {
    FTetelData_IsModified = true;
    ReloadLines();
    RecalcSummary();
    ApplyHeaderRules();
  }
}

void Tfrm_KonyvelesMod::Storno(bool AOnlyFocused)
{
  CommitCellEditor();
  FModel->LocateRow(FocusedRow());
  PostLinesIfEditing();
  zef::TzefDataSet &k = *FDm->uds_Konyvelesek();
  // A reversal works by the entry's id on stored rows, so a new entry is posted first and opened
  // again right away.
  if (k.State() == TDataSetState::dsInsert) {
    k.Post();
    k.Edit();
  }
  FDm->BusinessLogic().EditGazdEsemenyStorno(intOr(K("KONYVELES_ID"), 0),
                                             AOnlyFocused ? T("KTETELGAZDESEMCSOPORT_ID") : Variant::Null());
  FDm->uds_KonyvelesTetelek()->Refresh();
  FTetelData_IsModified = true;
  ReloadLines();
  RecalcSummary();
}

// Has the event of the focused line computed again. The line is located and posted first, because
// the business object takes it by its id from the database and not from the grid.
void Tfrm_KonyvelesMod::Recalc()
{
  CommitCellEditor();
  FModel->LocateRow(FocusedRow());
  PostLinesIfEditing();
  FDm->BusinessLogic().GazdEsemKeszito().GazdEsemRecalc(intOr(T("KONYVELESTETEL_ID"), 0));
  FDm->uds_KonyvelesTetelek()->Refresh();
  ReloadLines();
  RecalcSummary();
}

// Changes the totals between the booking currency and the base currency. An equal value costs no
// calculation.
void Tfrm_KonyvelesMod::SetKonyvelSummary(bool AValue)
{
  if (AValue == FKonyvelSummary)
    return;
  FKonyvelSummary = AValue;
  RecalcSummary();
}

void Tfrm_KonyvelesMod::RecalcSummary()
{
  // PostLinesIfEditing below can set off handlers that call this method again. The flag ends such
  // a nested call at once.
  if (FInRecalcSummary || !FDm)
    return;
  FInRecalcSummary = true;
  try {
    // The module's sums are named by the side and the amount field: "T" and "OSSZEG_KONYVEL" give
    // TOSSZEG_KONYVEL. Decimals and currency code are taken from the same choice, so figure and
    // unit belong together.
    const QString f = FKonyvelSummary ? QStringLiteral("OSSZEG_KONYVEL") : QStringLiteral("OSSZEG_BASE");
    const int dec = intOr(G(FKonyvelSummary ? "KEREKITES_KONYVEL" : "KEREKITES_BASE"), 0);
    const QString code = Devizanem(G(FKonyvelSummary ? "KONYVELPENZNEM_ID" : "BASEPENZNEM_ID"));
    ed_SUMTARTOZIK->setText(money(FDm->GetSummary(QStringLiteral("T") + f), dec, code));
    ed_SUMKOVETEL->setText(money(FDm->GetSummary(QStringLiteral("K") + f), dec, code));
    PostLinesIfEditing();
    const Tdm_KONYVELES::TSumOsszegek s = FDm->CalcSumOsszeg(!FKonyvelSummary);
    ed_SUMNETTO->setText(money(s.Netto, dec, code));
    ed_SUMAFA->setText(money(s.AFA, dec, code));
    ed_SUMBRUTTO->setText(money(s.Brutto, dec, code));
    // The forint totals are kept whichever currency is on display. They are the measure by which
    // typed invoice totals count as the user's own.
    FSumNetto = s.NettoHUF;
    FSumAfa = s.AFAHUF;
    FSumBrutto = s.BruttoHUF;
    // Totals the user typed are not overwritten; the computed ones go on being kept in the members
    // for comparison.
    if (!FOwnSzamlaEgyenleg) {
      const int huf = intOr(G("KEREKITES_HUF"), 0);
      ce_SSUMNETTO->setText(money(FSumNetto, huf));
      ce_SSUMAFA->setText(money(FSumAfa, huf));
      ce_SSUMBRUTTO->setText(money(FSumBrutto, huf));
    }
  } catch (...) {
    // The flag must fall on failure too, or no later call would compute anything.
    FInRecalcSummary = false;
    throw;
  }
  FInRecalcSummary = false;
}

// ---- header rules ------------------------------------------------------------------------

void Tfrm_KonyvelesMod::ApplyHeaderRules()
{
  if (!FDm)
    return;
  // The rules are taken once and asked throughout the method. They reflect the data at this point,
  // so the method has to be called again after each change that may permit or forbid something.
  const TKonyvelesRules rules = FDm->Rules();
  const bool view = ViewMode();
  FilterPartnerek();
  FilterFizmodok();
  a_KONYVEL->setVisible(IsElorogzites() && !view);
  // Like storing, posting for good needs the entry to be free and not deleted.
  a_KONYVEL->setEnabled(rules.EnableDialog() && !view);
  for (QAction *a : {a_OK, a_OK_AND_NEW, a_OK_AND_COPY}) {
    a->setEnabled(rules.EnableDialog() && !view);
    a->setVisible(!view);
  }
  a_OkAndClose->setVisible(!view);
  a_OkAndClose->setEnabled(rules.EnableDialog() && !view);
  btn_OK->setVisible(!view);
  btn_OK->setEnabled(a_OkAndClose->isEnabled());
  if (view)
    btn_CANCEL->setText(QStringLiteral("Bezár"));
  // The buttons follow their actions. They are separate widgets, and one without an action is
  // hidden.
  for (QToolButton *b : fp_ButtonRight->findChildren<QToolButton *>())
    b->setVisible(b->defaultAction() && b->defaultAction()->isVisible());
  UpdateLineActions();
  ShowOverlay(rules.IsLocked() || rules.IsDeleted());
  // A locked or deleted entry gets the shading, and the editors further down stay as they are. The
  // save commands were already disabled above.
  if (rules.IsLocked() || rules.IsDeleted())
    return;
  // A rule that changed the payment method gives way to the one the partner brought.
  if (!view)
    FDm->KeepSelectedPartnerFizmod();
  const int tipus = NaploTipus();
  const bool opening = tipus == 3 || tipus == 4;
  // The state before the rules change it. Together with the new state it shows below whether the
  // invoice number has just become open for typing.
  const bool szamlaWas = be_SZAMLASZAM->isEnabled();
  // View mode overrides each rule. With ATabOrder the focus policy changes too, so Tab skips a
  // field that is off; without it the policy set when the field was built remains.
  const auto set = [view](QWidget *AControl, bool AEditable, bool ATabOrder) {
    const bool on = AEditable && !view;
    AControl->setEnabled(on);
    if (ATabOrder)
      AControl->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
  };
  set(lcb_UZLETIEV, rules.EnableUzletiEvChange(), false);
  set(lcb_NAPLO, rules.EnableNaploChange(), true);
  set(be_KOTESSZAM, rules.EnableKotesszamChange(), false);
  const bool kiegyButton = view || tipus == 0 || tipus == 5 || tipus == 6;
  btn_KIEGYENLITES->setVisible(kiegyButton);
  a_KE_KIEGYENLITES_NEW->setVisible(kiegyButton);
  // Tab stops at the button only where a settlement is being typed.
  btn_KIEGYENLITES->setFocusPolicy(rules.IsKiegyenlites() && (tipus == 0 || tipus == 5 || tipus == 6) ? Qt::StrongFocus
                                                                                                       : Qt::NoFocus);
  set(be_SZAMLASZAM, rules.IsEloiras(), true);
  set(lcb_FIZETESIMOD, rules.IsEloiras(), false);
  set(de_FIZETESIHATIDO, rules.IsEloiras(), true);
  set(de_SZVTTELJIDO1, !opening, false);
  set(de_SZVTTELJIDO2, !opening, false);
  set(lcb_PENZNEM, rules.EnablePenznemChange(), false);
  set(cb_FSZJELLEG, rules.EnableFSZJellegChange(), true);
  set(cb_AFATIPUS, !opening, true);
  set(lcb_PARTNER, rules.EnablePartnerChange(), true);
  for (QWidget *w : {static_cast<QWidget *>(lcb_PARTNERKOD), static_cast<QWidget *>(te_ADOSZAM_IDEGEN),
                     static_cast<QWidget *>(te_PADOSZAM), static_cast<QWidget *>(te_PEUADOSZAM),
                     static_cast<QWidget *>(lcb_PBANKSZAMLA)})
    set(w, rules.EnablePartnerChange(), false);
  // The picker buttons follow their combos.
  for (const auto &[combo, button] : {std::pair<QWidget *, QToolButton *>{lcb_NAPLO, btn_NAPLO},
                                      {lcb_FIZETESIMOD, btn_FIZETESIMOD}, {lcb_PARTNER, btn_PARTNER}})
    button->setVisible(combo->isEnabled());
  set(de_EFTDATE, !opening, true);
  set(de_AFADATUMA, !opening, false);
  zef::TzefDataSet &g = *FDm->uds_KTCsoportok();
  // Runs only at the change from disabled to enabled, so an invoice number typed later is not
  // replaced at each pass. The group must have a row, or one in insert, to receive the document
  // number.
  if (!view && !szamlaWas && be_SZAMLASZAM->isEnabled() && (g.Active() && (!g.IsEmpty() || editing(g)))) {
    if (!editing(g))
      g.Edit();
    g.FieldByName(QStringLiteral("SZAMLASZAM")).SetValue(K("BIZONYLATSZAM"));
    // A group of an entry not stored yet is stored with the entry.
    if (FDm->uds_Konyvelesek()->State() != TDataSetState::dsInsert)
      g.Post();
  }
  const bool kiegy = rules.IsKiegyenlites();
  lb_KIEGYPENZNEM->setVisible(kiegy);
  lcb_KIEGYPENZNEM->setVisible(kiegy);
  // Required marks.
  const auto mark = [](QWidget *AControl, bool AOn) { AControl->setProperty("Required", AOn); };
  mark(de_FIZETESIHATIDO, rules.RequiredFIZHat());
  mark(de_EFTDATE, rules.RequiredEFTDate() || view);
  mark(lcb_PARTNER, rules.EnablePartnerChange());
  mark(te_BIZONYLATSZAM, !opening);
  mark(lcb_KIEGYPENZNEM, rules.RequiredKiegyPenznem());
  // The refusal of an empty one names the field as its editor's label does.
  struct TRequired
  {
    const char *Field;
    bool On;
    QString Label;
  };
  if (g.Active())
    for (const TRequired &r : {TRequired{"SZ_FIZHAT", rules.RequiredFIZHat(), QStringLiteral("Fizetési határidő")},
                               TRequired{"EFTDATUM", rules.RequiredEFTDate() || view, QStringLiteral("Teljesítés")},
                               TRequired{"KIEGYPENZNEM_ID", rules.RequiredKiegyPenznem(),
                                         QStringLiteral("Pénznem (számla)")}})
      if (zef::TzefField *fld = g.FindField(QString::fromLatin1(r.Field))) {
        fld->Required = r.On;
        fld->SetDisplayLabel(r.Label);
      }
  const bool naplo = !isNull(K("NAPLO_ID"));
  // Without a journal there are no rules to go by, so the lines, the event, the partner and the
  // invoice panels wait for it. The journal itself stays outside these panels.
  for (QWidget *w : {static_cast<QWidget *>(gr_TETELEK), ly_GAZDESEMENY, ly_PARTNER, ly_SZAMLA})
    w->setEnabled(naplo);
  a_NEWBEFESZKOZ->setEnabled(naplo);
  // The VAT key and breakdown of a settlement are not chosen by hand.
  const bool afaReadOnly = view || intOr(G("AFATIPUS"), 0) == 20;
  FModel->AfaReadOnly = afaReadOnly;
  // The partner's address and tax numbers.
  zef::TzefDataSet &pi = *FDm->qry_PARTNERINFO();
  const auto info = [&pi](const char *AField) {
    // A missing partner, a closed set and an unknown field all give an empty text, so the boxes do
    // not keep the data of the partner before.
    const zef::TzefField *f = pi.Active() && !pi.IsEmpty() ? pi.FindField(QString::fromLatin1(AField)) : nullptr;
    return f ? f->AsString() : QString();
  };
  te_PARTNERCIM->setText(info("FULLCIM"));
  te_PADOSZAM->setText(info("ADOSZAM"));
  te_PEUADOSZAM->setText(info("EUADOSZAM"));
  te_ADOSZAM_IDEGEN->setText(info("ADOSZAM_IDEGEN"));
  UpdateSzamlaSumPanel();
}

void Tfrm_KonyvelesMod::ShowOverlay(bool AOn)
{
  if (!AOn) {
    delete FOverlayForm;
    FOverlayForm = nullptr;
    return;
  }
  // Created at the first need and then moved and shown again, until a call with false deletes it.
  if (!FOverlayForm) {
    // Shading only: it never takes the focus or the activation from the editor.
    FOverlayForm = new QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool |
                                            Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
    FOverlayForm->setObjectName(QStringLiteral("OVERLAYNOSKIN"));
    FOverlayForm->setAttribute(Qt::WA_TransparentForMouseEvents);
    FOverlayForm->setAttribute(Qt::WA_ShowWithoutActivating);
    FOverlayForm->installEventFilter(this); // where the platform activates it anyway
    FOverlayForm->setStyleSheet(QStringLiteral("background-color: black;"));
    // About 11 percent opaque, so the entry stays readable beneath it.
    FOverlayForm->setWindowOpacity(28.0 / 255.0);
  }
  // The shading is a window of its own and is placed in screen coordinates. It does not move along
  // by itself; moveEvent and resizeEvent call this method again for that.
  FOverlayForm->setGeometry(QRect(pnl_DBDIALOG->mapToGlobal(QPoint(0, 0)), pnl_DBDIALOG->size()));
  if (isVisible())
    FOverlayForm->show();
}

void Tfrm_KonyvelesMod::moveEvent(QMoveEvent *AEvent)
{
  Tfrm_EBASEDBPANELDIALOG::moveEvent(AEvent);
  // Lays the shading over the panel again after the window has moved; without a shading there is
  // nothing to do. resizeEvent does the same for a new size.
  if (FOverlayForm)
    ShowOverlay(true);
}

void Tfrm_KonyvelesMod::resizeEvent(QResizeEvent *AEvent)
{
  Tfrm_EBASEDBPANELDIALOG::resizeEvent(AEvent);
  if (FOverlayForm)
    ShowOverlay(true);
}

void Tfrm_KonyvelesMod::ApplyEvaRule()
{
  const Variant d = G("EFTDATUM");
  // An empty date counts as 0 and lies before the limit, so the box stays available. 31 December
  // 2020 leaves it enabled, 1 January 2021 disables it and clears the mark of a group being
  // edited.
  const double day = isNull(d) ? 0 : d.AsDateTime().DatePart();
  const bool on = day < zef::TDateTime::FromQDate(QDate(2021, 1, 1)).DatePart();
  cb_EVA->setEnabled(on && !ViewMode());
  zef::TzefDataSet &g = *FDm->uds_KTCsoportok();
  if (!on && editing(g))
    g.FieldByName(QStringLiteral("EVA_ADOZO")).SetAsInteger(0);
}

// The panel belongs to groups that the rules count as 65M. Hiding it also drops the user's own
// totals, so RecalcSummary fills in computed ones again.
void Tfrm_KonyvelesMod::UpdateSzamlaSumPanel()
{
  const TKonyvelesRules rules = FDm->Rules();
  const bool on = !FDm->uds_KTCsoportok()->IsEmpty() && rules.Is65MKonyveles();
  ly_SZAMLASUM->setVisible(on);
  if (!on)
    FOwnSzamlaEgyenleg = false;
}

void Tfrm_KonyvelesMod::SetDefault65M()
{
  zef::TzefDataSet &g = *FDm->uds_KTCsoportok();
  if (!g.Active() || (g.IsEmpty() && !editing(g)))
    return;
  if (!editing(g))
    g.Edit();
  zef::TzefField &f = g.FieldByName(QStringLiteral("SZAMLA_65M"));
  // isVisibleTo tells whether the panel would be visible once the window is, so it gives the right
  // answer before the first showing, where isVisible would say no.
  if (ly_SZAMLASUM->isVisibleTo(this)) {
    // A mark already at 1 is kept. Otherwise the firm's VAT status sets it, and a group without
    // the panel gets 0.
    if (intOr(f.Value(), 0) != 1)
      f.SetAsInteger(TFirmConfig::IsCurrentFirmAfaKoros() ? 1 : 0);
  } else
    f.SetAsInteger(0);
}

// Writes the user's own totals into the item group, or nulls when computed ones are in force. A
// filled SZAMLA_NETTO is what DeferredStart recognises own totals by when the entry is opened
// again.
void Tfrm_KonyvelesMod::StoreSzamlaSum()
{
  zef::TzefDataSet &g = *FDm->uds_KTCsoportok();
  if (!g.Active() || (g.IsEmpty() && !editing(g)))
    return;
  if (!editing(g))
    g.Edit();
  const auto read = [](QLineEdit *AEdit) {
    QString t = AEdit->text().trimmed();
    t.remove(QChar(0x00A0));
    t.remove(u' ');
    const auto v = Currency::Parse(t, u',');
    return v ? Variant(*v) : Variant::Null();
  };
  const std::pair<const char *, QLineEdit *> fields[] = {
      {"SZAMLA_NETTO", ce_SSUMNETTO}, {"SZAMLA_AFA", ce_SSUMAFA}, {"SZAMLA_BRUTTO", ce_SSUMBRUTTO}};
  for (const auto &[field, edit] : fields)
    g.FieldByName(QString::fromLatin1(field)).SetValue(FOwnSzamlaEgyenleg ? read(edit) : Variant::Null());
  if (!FDm->Rules().Is65MKonyveles())
    g.FieldByName(QStringLiteral("SZAMLA_65M")).SetAsInteger(0);
}

// ---- start, saving and closing -------------------------------------------------------------

void Tfrm_KonyvelesMod::DeferredStart()
{
  // The flag makes the start a single event, even if it is called a second time.
  if (FStarted || !FDm)
    return;
  FStarted = true;
  Tbl_KONYVELES &bl = FDm->BusinessLogic();
  zef::TzefDataSet &k = *FDm->uds_Konyvelesek();
  RunSafely([&] {
    if (!ViewMode() && k.State() == TDataSetState::dsInsert) {
      // The item groups and lines still hold the entry the list stood on (a detail follows
      // its master only once the master is back in browse): a new entry starts with none.
      for (zef::TzefDataSet *d : {static_cast<zef::TzefDataSet *>(FDm->uds_KTCsoportok()),
                                  static_cast<zef::TzefDataSet *>(FDm->uds_KonyvelesTetelek())})
        if (d->Active() && !d->IsEmpty() && !editing(*d))
          d->Refresh();
      // The defaults of the entry come before NewKonyveles, as the new entry's further rows build
      // on them. DoOkAndNew uses the same order.
      FDm->DefaultDataKonyveles();
      FDm->NewKonyveles();
    } else
      bl.ClearCalucatePenzForgalmi();
    if (!ViewMode() && !isNull(G("SZAMLA_NETTO"))) {
      // A stored net total means that the user had typed own totals. They are shown without
      // decimals and the flag is set before RecalcSummary below, which would overwrite them.
      ce_SSUMNETTO->setText(money(G("SZAMLA_NETTO").AsCurrency(), 0));
      ce_SSUMAFA->setText(isNull(G("SZAMLA_AFA")) ? QString() : money(G("SZAMLA_AFA").AsCurrency(), 0));
      ce_SSUMBRUTTO->setText(isNull(G("SZAMLA_BRUTTO")) ? QString() : money(G("SZAMLA_BRUTTO").AsCurrency(), 0));
      FOwnSzamlaEgyenleg = true;
    }
    FilterNaplok();
    FDm->InitCurrenciesMask();
    ReloadLines();
    // The dates at opening count as handled, so passing through an unchanged editor does not run
    // its rule.
    FDateValues.insert(de_EFTDATE, G("EFTDATUM"));
    FDateValues.insert(de_BIZONYLAT_KELTE, G("SZ_KELTE"));
    chk_ShowFkvszEgyenleg->setChecked(TFirmConfig::Instance().LedgerConfig().EgyenlegLathato);
    // setChecked reports only a change. This call covers the case where the box already stood at
    // the configured value, and it does nothing if the signal has done the work.
    SetShowFkvszEgyenleg(chk_ShowFkvszEgyenleg->isChecked());
    RecalcSummary();
    if (!ViewMode()) {
      ApplyEvaRule();
      bl.InitEditUI();
    }
    ApplyHeaderRules();
    // An entry that exists opens in its lines, on the second row when there is one. A new or empty
    // one opens at the journal, which has to be chosen first.
    if (!FInsertStart && FModel->rowCount() > 0) {
      gr_TETELEK->setFocus();
      gr_TETELEK->setCurrentIndex(FModel->index(FModel->rowCount() > 1 ? 1 : 0, 0));
    } else if (lcb_NAPLO->isEnabled())
      lcb_NAPLO->setFocus();
  });
}

void Tfrm_KonyvelesMod::CommitActiveEditor()
{
  CommitCellEditor();
  QWidget *focused = QApplication::focusWidget();
  if (focused && gr_TETELEK->isAncestorOf(focused) && focused != gr_TETELEK) {
    // A cell being typed into is written first.
    gr_TETELEK->setFocus();
  }
  if (focused && isAncestorOf(focused)) {
    // The focus goes on to the next control and back again, because bound editors write their
    // value when they are left. Keyboard commands start a save without that move, and the last
    // typed value would be missing.
    focusNextChild();
    QCoreApplication::processEvents();
    if (focused && focused->isEnabled() && focused->isVisible())
      focused->setFocus();
  }
  // Runs the date rules now, whether or not the focus change has reported them. Dates already
  // handled are recognised and skipped.
  CheckDateChanges(de_EFTDATE);
  CheckDateChanges(de_BIZONYLAT_KELTE);
}

// Checks all item groups of the entry and puts what it finds into one question. It returns true
// when nothing was found or the user goes on, and leaves in FValidateDates_WasQuestion whether a
// question was asked.
bool Tfrm_KonyvelesMod::ValidateDates()
{
  FValidateDates_WasQuestion = false;
  zef::TzefDataSet &g = *FDm->uds_KTCsoportok();
  PostGroupIfEditing();
  const zef::TBookmark mark = g.IsEmpty() ? 0 : g.GetBookmark();
  Tbl_KONYVELES &bl = FDm->BusinessLogic();
  // Walking through the groups moves the set, and the header rules would follow each step. They
  // are held back meanwhile, and every way out of the method, the exception included, releases
  // them again.
  bl.DisableEditUIChange();
  QString text;
  bool result = true;
  Variant stopped = Variant::Null();
  try {
    for (g.First(); !g.Eof(); g.Next()) {
      const Variant partner = G("PARTNER_ID"), eredeti = G("EREDETISZAMLA_SZAMA");
      // The original invoice number is checked only where both it and a partner are given; other
      // groups pass.
      if (isNull(partner) || isNull(eredeti) || eredeti.AsString().trimmed().isEmpty())
        continue;
      zef::TzefDataSetPtr d = bl.Controller()->ExecSQLResult(
          ShellSQLStore().GetSQL(QStringLiteral("Konyveles\\check_patner_szamlaszam")),
          {QStringLiteral("PARTNER_ID"), QStringLiteral("SZAMLASZAM")}, {partner, eredeti}, bl.tr_KONYVELES());
      d->First();
      if (d->IsEmpty() || intOr(d->FieldByName(QStringLiteral("DARAB")).Value(), 0) == 0) {
        text += QStringLiteral("Az eredeti számlaszám nem található a partner analitikájában!\r\n");
        stopped = G("KONYVELESTETELCSOPORT_ID");
        break;
      }
    }
    for (g.First(); !g.Eof(); g.Next()) {
      const Variant kelte = G("SZ_KELTE"), eft = G("EFTDATUM");
      // An empty date counts as lying in the year, so missing dates are left to the rules for
      // required fields.
      const bool in = (isNull(kelte) || FDm->DateIsInBussinesYear(kelte.AsDateTime())) &&
                      (isNull(eft) || FDm->DateIsInBussinesYear(eft.AsDateTime()));
      if (!in) {
        text += QStringLiteral("Az üzleti évtől eltérő dátumra könyvel!\r\n");
        stopped = G("KONYVELESTETELCSOPORT_ID");
        break;
      }
    }
    if (!text.isEmpty()) {
      FValidateDates_WasQuestion = true;
      // Both findings are in the same text, so the user answers once. The callers then tell
      // Konyvel not to ask its own question after it.
      result = Ask(text + QStringLiteral("\n\rFolytatja a könyvelést?"));
    }
    // After a yes the set returns to the group the user was in. After a no it goes to the group
    // with the finding instead, further down.
    if (result && mark && g.BookmarkValid(mark))
      g.GotoBookmark(mark);
  } catch (...) {
    bl.EnableEditUIChange(true);
    throw;
  }
  bl.EnableEditUIChange(true);
  if (!result && !isNull(stopped)) {
    g.Locate(QStringLiteral("KONYVELESTETELCSOPORT_ID"), stopped);
    FDm->uds_KonyvelesTetelek()->Locate(QStringLiteral("KONYVELESTETELCSOPORT_ID"), stopped);
  }
  return result;
}

QString Tfrm_KonyvelesMod::PostQuestionText() const
{
  // An entry without a serial number in its journal is about to be posted for the first time and
  // is asked about as a posting. A pre-recorded entry, or one with a number, is asked about as
  // being stored.
  if (!IsElorogzites() && isNull(K("NAPLOSORSZAM")))
    return QStringLiteral("Valóban könyveli az adatokat?");
  return QStringLiteral("Valóban rögzíti az adatokat?");
}

void Tfrm_KonyvelesMod::EditHeaderIfBrowse()
{
  zef::TzefDataSet &k = *FDm->uds_Konyvelesek();
  // After a save the entry is back in browse. The window stays open, so it is opened for editing
  // again; an empty set has nothing to edit.
  if (!editing(k) && !k.IsEmpty())
    FDm->EditKonyveles();
}

bool Tfrm_KonyvelesMod::DoSave()
{
  CommitActiveEditor();
  bool ok = false;
  // The check runs in either case. A no stops the save only where the performance date can be
  // typed, since otherwise the user could not correct it.
  if (ValidateDates() || !de_EFTDATE->isEnabled()) {
    ok = FDm->BusinessLogic().Konyvel(true, !FValidateDates_WasQuestion);
    if (ok || IsElorogzites())
      FTetelData_IsModified = false;
  } else
    de_EFTDATE->setFocus();
  EditHeaderIfBrowse();
  // From here on the entry is a stored one: it can be printed, and its amounts are counted in the
  // stored balances.
  if (ok)
    FInsertStart = false;
  ReloadLines();
  // The stored entry's balances afresh, for the line the focus is on now.
  LoadEntryAccountAmounts(false);
  ApplyHeaderRules();
  return Saved(ok);
}

bool Tfrm_KonyvelesMod::DoOkAndClose()
{
  CommitActiveEditor();
  if (!ValidateDates() && de_EFTDATE->isEnabled()) {
    // The focus goes to the date the question was about, and the window stays open with the data
    // unsaved.
    de_EFTDATE->setFocus();
    return false;
  }
  if (!FDm->BusinessLogic().Konyvel(true, !FValidateDates_WasQuestion)) {
    ReloadLines();
    return false;
  }
  FTetelData_IsModified = false;
  done(QDialog::Accepted);
  return true;
}

bool Tfrm_KonyvelesMod::DoOkAndNew()
{
  CommitActiveEditor();
  if (!ValidateDates() && de_EFTDATE->isEnabled()) {
    de_EFTDATE->setFocus();
    return false;
  }
  const bool keep = TGlobalConfig::Instance().LedgerConfig && TGlobalConfig::Instance().LedgerConfig->KeepBizonylatszamOnNew;
  // Read before the save and the new row, as the field is empty afterwards. It is used when the
  // setting asks for the number to be kept.
  const Variant bizonylatszam = K("BIZONYLATSZAM");
  if (!Saved(FDm->BusinessLogic().Konyvel(true, !FValidateDates_WasQuestion))) {
    ReloadLines();
    return false;
  }
  Tbl_KONYVELES &bl = FDm->BusinessLogic();
  // The header would otherwise follow each half-finished state while the old entry is left and the
  // new one built. The release below, and the one for an exception, close this bracket.
  bl.DisableEditUIChange();
  try {
    zef::TzefDataSet &k = *FDm->uds_Konyvelesek();
    if (editing(k))
      k.Cancel();
    k.Append();
    // The lines follow the new, empty entry.
    if (!FDm->uds_KonyvelesTetelek()->IsEmpty())
      FDm->uds_KonyvelesTetelek()->Refresh();
    DBProperties()->SetStartingDBState(TDataSetState::dsInsert);
    FInsertStart = true;
    FDm->DefaultDataKonyveles();
    FDm->NewKonyveles();
    // The marks and own totals belonged to the entry before. Left in place, they would keep
    // computed totals and the events' values out of the new one.
    FOwnSzamlaEgyenleg = false;
    ReloadLines();
    RecalcSummary();
    LoadEntryAccountAmounts(false);
    FAFATipusChanged = FFSZJellegChanged = false;
    if (keep) {
      k.FieldByName(QStringLiteral("BIZONYLATSZAM")).SetValue(bizonylatszam);
      FDm->BizonylatszamChange();
      zef::TzefDataSet &g = *FDm->uds_KTCsoportok();
      // BizonylatszamChange can pass the number on to the group. The invoice number of the new
      // entry is emptied, so only the document number is carried over.
      if (editing(g))
        g.FieldByName(QStringLiteral("SZAMLASZAM")).SetValue(Variant::Null());
    }
    FTetelData_IsModified = false;
  } catch (...) {
    bl.EnableEditUIChange(true);
    throw;
  }
  bl.EnableEditUIChange(true);
  if (lcb_NAPLO->isEnabled())
    lcb_NAPLO->setFocus();
  return true;
}

bool Tfrm_KonyvelesMod::DoOkAndCopy()
{
  CommitActiveEditor();
  // Taken before the save and the copying, which move the window to another entry; the copy is
  // made from this id.
  const int id = intOr(K("KONYVELES_ID"), 0);
  Tbl_KONYVELES &bl = FDm->BusinessLogic();
  bl.DisableEditUIChange();
  bool result = false;
  Variant bizonylatszam = Variant::Null();
  try {
    if (!ValidateDates() && de_EFTDATE->isEnabled()) {
      de_EFTDATE->setFocus();
    } else {
      bizonylatszam = K("BIZONYLATSZAM");
      if (Saved(bl.Konyvel(true, !FValidateDates_WasQuestion))) {
        if (FDm->CopyKonyveles(id)) {
          FDm->EditKonyveles();
          FOwnSzamlaEgyenleg = false;
          // The copy is treated like an entry begun as new, although its rows exist already: its
          // amounts are not counted as stored ones until it is saved.
          DBProperties()->SetStartingDBState(TDataSetState::dsInsert);
          FInsertStart = true;
          FAFATipusChanged = FFSZJellegChanged = false;
          bl.ClearCalucatePenzForgalmi();
          FTetelData_IsModified = false;
          ReloadLines();
          // The copy's lines, read afresh: the focus stays on the row the original had, so
          // no change of line would show them.
          LoadEntryAccountAmounts(false);
          RecalcSummary();
          te_BIZONYLATSZAM->setFocus();
          result = true;
        }
      } else
        bizonylatszam = Variant::Null();
      const bool copyNumber =
          TGlobalConfig::Instance().LedgerConfig && TGlobalConfig::Instance().LedgerConfig->CopyBizonylatszam;
      // The number is copied only after a successful copy and only if the setting says so. As for
      // a new entry, the invoice number is emptied afterwards.
      if (result && copyNumber && !isNull(bizonylatszam)) {
        FDm->uds_Konyvelesek()->FieldByName(QStringLiteral("BIZONYLATSZAM")).SetValue(bizonylatszam);
        FDm->BizonylatszamChange();
        zef::TzefDataSet &g = *FDm->uds_KTCsoportok();
        if (editing(g))
          g.FieldByName(QStringLiteral("SZAMLASZAM")).SetValue(Variant::Null());
      }
    }
  } catch (...) {
    bl.EnableEditUIChange(true);
    throw;
  }
  bl.EnableEditUIChange(true);
  return result;
}

bool Tfrm_KonyvelesMod::DoKonyvel()
{
  if (!IsElorogzites() || ViewMode())
    return false;
  if (!Ask(QStringLiteral("Könyveli az előrögzített tételeket?")))
    return false;
  CommitActiveEditor();
  // Stricter than the other saves: a no to the findings stops the posting also where the date
  // cannot be typed. The focus goes to the date only if it is enabled.
  if (!ValidateDates()) {
    if (de_EFTDATE->isEnabled())
      de_EFTDATE->setFocus();
    return false;
  }
  Tbl_KONYVELES &bl = FDm->BusinessLogic();
  const int id = intOr(K("KONYVELES_ID"), 0);
  // The second argument is false because the question was already asked above; the entry is stored
  // without another one before its posting by id.
  bl.Konyvel(true, false);
  FTetelData_IsModified = false;
  DBProperties()->PostDataSets(zef::TzefDBPostMode::dpmNone);
  bl.ElorogzitesKonyvel({id});
  FDm->uds_Konyvelesek()->Refresh();
  // Tells the other windows that entries, pre-recordings and fixed asset lines have changed, after
  // the data has been read again here.
  for (const char *e : {"KONYVELES", "ELOROGZITES", "BEFESZK_ECS_TETEL"})
    if (SendEvent)
      SendEvent(QString::fromLatin1(e));
  done(QDialog::Accepted);
  return true;
}

void Tfrm_KonyvelesMod::Print()
{
  TRegisterReportRequest r;
  r.Name = QStringLiteral("FOKONYV_KONYVELES");
  r.Mode = 1; // float
  r.Caption = QStringLiteral("Könyvelés adatok");
  r.Variables = {{QStringLiteral("IN_KONYVELES_ID"), K("KONYVELES_ID")}};
  PrintReport(r);
}

void Tfrm_KonyvelesMod::Navigate(int AButtonIndex)
{
  bool done = false;
  const Variant before = K("KONYVELES_ID");
  PostLinesIfEditing();
  FDm->Navigate(AButtonIndex, done);
  // At the first or the last entry the id stays the same, and title, grid and totals need no
  // renewal.
  if (sameText(before, K("KONYVELES_ID")))
    return;
  QString caption = QStringLiteral("Könyvelési adatok megadása");
  if (intOr(K("TOROLT"), 0) == 1)
    caption += QStringLiteral(" (TÖRÖLT)");
  else if (!isNull(K("MEGNEVEZES")))
    caption += QStringLiteral(" (%1)").arg(K("MEGNEVEZES").AsString());
  setWindowTitle(caption);
  // The entry reached is an existing one, even if the window was opened for a new one. The marks
  // set by hand are cleared below for the same reason.
  FInsertStart = false;
  ReloadLines();
  LoadEntryAccountAmounts(false);
  FAFATipusChanged = FFSZJellegChanged = false;
  FDm->BusinessLogic().ClearCalucatePenzForgalmi();
  RecalcSummary();
  ApplyHeaderRules();
}

bool Tfrm_KonyvelesMod::CloseQuery()
{
  // Concerns only a dialog closing with result 2 after changes of its lines. The entry's own row
  // may be unchanged then, and the base class would close without asking.
  if (FDm && !ViewMode() && result() == 2 && FTetelData_IsModified) {
    zef::TzefDataSet &k = *FDm->uds_Konyvelesek();
    if (editing(k)) {
      // A changed line counts as a change of the entry: the close question is asked.
      zef::TzefField &f = k.FieldByName(QStringLiteral("KONYVELES_ID"));
      f.SetValue(f.Value());
      // A value set to itself may leave the row unmodified: the question is asked here then.
      if (!DBProperties()->AnyDataSetModified() &&
          DBProperties()->DBOptions().Contains(zef::TzefuiDBOption::dudQuestionOnCancel) &&
          !zef::AskYesNo(QStringLiteral("Valóban kilép rögzítés nélkül?")))
        return false;
    }
  }
  return Tfrm_EBASEDBPANELDIALOG::CloseQuery();
}

// ---- balance panel ---------------------------------------------------------------------------

void Tfrm_KonyvelesMod::SetShowFkvszEgyenleg(bool AValue)
{
  if (AValue == FShowFkvszEgyenleg)
    return;
  FShowFkvszEgyenleg = AValue;
  if (AValue) {
    // Loading walks through the lines of the data set. With the flag set, changes of the current
    // cell are not handled as the user's during that time.
    FInReload = true;
    try {
      LoadEntryAccountAmounts(false);
    } catch (...) {
    }
    FInReload = false;
  } else {
    // Switching off empties the figures as well, so no old balance shows up when the panel is
    // switched on again before a calculation.
    for (QWidget *w : {static_cast<QWidget *>(ce_T_NYITO), static_cast<QWidget *>(ce_T_CURRENT),
                       static_cast<QWidget *>(ce_T_EGYENLEG), static_cast<QWidget *>(ce_K_NYITO),
                       static_cast<QWidget *>(ce_K_CURRENT), static_cast<QWidget *>(ce_K_EGYENLEG)}) {
      static_cast<QLineEdit *>(w)->clear();
      w->setVisible(false);
    }
    for (QLabel *l : {lb_T_NYITOSIDE, lb_T_EGYENLEGSIDE, lb_K_NYITOSIDE, lb_K_EGYENLEGSIDE})
      l->setVisible(false);
  }
}

// Collects the lines in grid order with the values the balance calculation needs. It moves the
// data set line by line and puts it back at the end. AFocused is a position in the result, not a
// grid row: with a group row and two lines, focus on row 2 gives 1.
std::vector<TEgyenlegSor> Tfrm_KonyvelesMod::EgyenlegSorok(int &AFocused) const
{
  std::vector<TEgyenlegSor> out;
  AFocused = -1;
  zef::TzefDataSet &t = *FDm->uds_KonyvelesTetelek();
  const Variant current = T("KONYVELESTETEL_ID");
  const int focusedRow = FocusedRow();
  // The grid's focus decides. Without one, the line the data set stands on is taken.
  const Variant focusedLine = focusedRow >= 0 && size_t(focusedRow) < FModel->Rows().size()
                                  ? FModel->Rows()[size_t(focusedRow)].LineID
                                  : current;
  for (const auto &r : FModel->Rows()) {
    if (r.Group)
      continue;
    if (!t.Locate(QStringLiteral("KONYVELESTETEL_ID"), r.LineID))
      continue;
    TEgyenlegSor s;
    s.T_FKVSZ = T("T_FKVSZ").AsString().trimmed();
    s.K_FKVSZ = T("K_FKVSZ").AsString().trimmed();
    s.T_FKVSZ_ID = SzamlatukorID(T("T_FKVSZ_ID"), s.T_FKVSZ);
    s.K_FKVSZ_ID = SzamlatukorID(T("K_FKVSZ_ID"), s.K_FKVSZ);
    // A missing base amount is left unset in the record, unlike the booked amount, which becomes 0
    // when it is missing.
    if (const Variant b = T("OSSZEG_BASE"); !isNull(b))
      s.OsszegBase = b.AsCurrency();
    s.OsszegKonyvel = isNull(T("OSSZEG_KONYVEL")) ? Currency() : T("OSSZEG_KONYVEL").AsCurrency();
    s.KonyvelPenznemID = intOr(T("KONYVELPENZNEM_ID"), 1);
    // Must stand before push_back: the size at this point is the index the line is about to get.
    if (sameText(r.LineID, focusedLine))
      AFocused = int(out.size());
    out.push_back(s);
  }
  if (!isNull(current))
    t.Locate(QStringLiteral("KONYVELESTETEL_ID"), current);
  return out;
}

// Gives the calculation its starting state for the present entry and computes both sides. It has
// to run again whenever the window shows another entry or the entry was stored, since only then
// does EntryCounted change. With AOnlyClear no lines are handed over.
void Tfrm_KonyvelesMod::LoadEntryAccountAmounts(bool AOnlyClear)
{
  if (!FDm || ViewMode() || !FShowFkvszEgyenleg)
    return;
  PostLinesIfEditing();
  zef::TzefDataSet &k = *FDm->uds_Konyvelesek();
  // The entry's own amounts are in the stored balances only when it is stored final and
  // not deleted, and it was not opened as a new entry.
  FEgyenleg.EntryCounted = !FInsertStart && !IsElorogzites() && intOr(K("ELOROGZITES"), 1) == 0 &&
                           intOr(K("TOROLT"), 0) == 0 && k.State() != TDataSetState::dsInsert;
  FEgyenleg.BaseCurrencyID = FDm->BusinessLogic().BaseCurrencyID();
  int focused = -1;
  FEgyenleg.Load(AOnlyClear ? std::vector<TEgyenlegSor>{} : EgyenlegSorok(focused), AOnlyClear);
  try {
    RefreshEgyenleg(TKonyvelSide::ksBoth);
  } catch (...) {
  }
}

// The currency of the balances: the group's base currency in the book view if it differs from the
// booking one, otherwise the booking currency. A group without a currency uses the year's base
// currency.
int Tfrm_KonyvelesMod::EgyenlegPenznem() const
{
  const Variant base = G("BASEPENZNEM_ID"), konyvel = G("KONYVELPENZNEM_ID");
  if (a_DEVEGYENLEG->isChecked() && !isNull(base) && !sameText(base, konyvel))
    return base.AsInteger();
  return isNull(konyvel) ? FDm->BusinessLogic().BaseCurrencyID() : konyvel.AsInteger();
}

// Computes the side given, or both, from the lines as they stand now and shows the result. The
// side not computed keeps its last result in FShownT or FShownK and is shown with it.
void Tfrm_KonyvelesMod::RefreshEgyenleg(TKonyvelSide ASide)
{
  if (!FDm || ViewMode() || !FShowFkvszEgyenleg)
    return;
  int focused = -1;
  const std::vector<TEgyenlegSor> lines = EgyenlegSorok(focused);
  const bool base = EgyenlegPenznem() == FDm->BusinessLogic().BaseCurrencyID();
  if (ASide != TKonyvelSide::ksKovetel)
    FShownT = FEgyenleg.Compute(lines, focused, TKonyvelSide::ksTartozik, base);
  if (ASide != TKonyvelSide::ksTartozik)
    FShownK = FEgyenleg.Compute(lines, focused, TKonyvelSide::ksKovetel, base);
  ShowAccountBalances();
}

void Tfrm_KonyvelesMod::ShowAccountBalances()
{
  if (!FDm || ViewMode() || !FShowFkvszEgyenleg)
    return;
  const Variant eft = G("EFTDATUM");
  // Balances belong to the business year. With a performance date outside it the figures are
  // hidden, while an empty date counts as inside.
  const bool inYear = isNull(eft) || FDm->DateIsInBussinesYear(eft.AsDateTime());
  const auto show = [&](const TEgyenlegOldal &ASide, QLabel *ACaption, const QString &ATitle, QLineEdit *ANyito,
                        QLabel *ANyitoSide, QLineEdit *ACurrent, QLineEdit *AEgyenleg, QLabel *AEgyenlegSide) {
    const bool on = ASide.Shown && inYear;
    // The caption shows the plain title until an account is known, then its number and name as
    // well. The name is read for the entry's firm and year, and one that is not found stays empty.
    QString title = ATitle;
    if (!ASide.Fkvsz.isEmpty()) {
      zef::TzefDataSetPtr d = FDm->BusinessLogic().Controller()->ExecSQLResult(
          QStringLiteral("select MEGNEVEZES_HU from SZAMLATUKROK where CEG_ID = :C and UZLETIEV_ID = :E and "
                         "FOKONYVISZAMLA = :F"),
          {QStringLiteral("C"), QStringLiteral("E"), QStringLiteral("F")}, {K("CEG_ID"), K("UZLETIEV_ID"), Variant(ASide.Fkvsz)},
          FDm->BusinessLogic().tr_KONYVELES());
      d->First();
      title = QStringLiteral("%1: %2 - %3").arg(ATitle, ASide.Fkvsz, d->IsEmpty() ? QString() : d->Fields(0).AsString());
    }
    ACaption->setText(title);
    const int dec = TKonyvelesEgyenleg::Decimals(ASide);
    ANyito->setText(money(ASide.Nyito.FOsszeg, dec));
    ACurrent->setText(money(ASide.Aktualis, dec));
    AEgyenleg->setText(money(ASide.Zaro.FOsszeg, dec));
    ANyitoSide->setText(TEgyenlegutils::GetFokonyviszamJellegAsString(ASide.Nyito.FJelleg));
    AEgyenlegSide->setText(TEgyenlegutils::GetFokonyviszamJellegAsString(ASide.Zaro.FJelleg));
    for (QWidget *w : {static_cast<QWidget *>(ANyito), static_cast<QWidget *>(ANyitoSide),
                       static_cast<QWidget *>(ACurrent), static_cast<QWidget *>(AEgyenleg),
                       static_cast<QWidget *>(AEgyenlegSide)})
      w->setVisible(on);
  };
  show(FShownT, lb_TCAPTION, QStringLiteral("TARTOZIK EGYENLEG"), ce_T_NYITO, lb_T_NYITOSIDE, ce_T_CURRENT,
       ce_T_EGYENLEG, lb_T_EGYENLEGSIDE);
  show(FShownK, lb_KCAPTION, QStringLiteral("KÖVETEL EGYENLEG"), ce_K_NYITO, lb_K_NYITOSIDE, ce_K_CURRENT,
       ce_K_EGYENLEG, lb_K_EGYENLEGSIDE);
}
