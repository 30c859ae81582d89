/*
 * Shows the tax days grouped by cash register, the records of the focused day below them and that
 * day's INFO text on the right. The grid moves TaxDay, DayInvoice follows through a master link
 * from ID to DAY_ID, and DayChanged refreshes the text panel. An edit enters through the record
 * proxy's setData, is posted to DayInvoice, and the editor rules then get the old value to bring
 * the day's totals along. The window works directly on the caller's tables, so the links made in
 * the constructor are taken off again in the destructor.
 */
#include "frm_dataeditoropg.h"

#include "zef/common/dialogs.h"
#include "zef/common/modalresults.h"
#include "zef/database/zefdatasetmodel.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefmemtable.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QShowEvent>
#include <QSplitter>
#include <QTableView>
#include <QTextEdit>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QRegularExpression>
#include <QVBoxLayout>

using zef::Variant;

namespace {

// Maps a field name to the hint of its column header. The table is built once, on the first call;
// a name not listed gives an empty string through value(), which means no hint.
const QHash<QString, QString> &headerHints()
{
  static const QHash<QString, QString> h = {
    {QStringLiteral("SUM"), QStringLiteral("Tételsorok összege Forintban")},
    {QStringLiteral("RND"), QStringLiteral("Bizonylaton szereplő kerekítés összege\t")},
    {QStringLiteral("SUA"), QStringLiteral("„A” forgalmi gyűjtő")},
    {QStringLiteral("SUB"), QStringLiteral("„B” forgalmi gyűjtő")},
    {QStringLiteral("SUC"), QStringLiteral("„C” forgalmi gyűjtő")},
    {QStringLiteral("SUD"), QStringLiteral("„D” forgalmi gyűjtő")},
    {QStringLiteral("SUE"), QStringLiteral("„E” forgalmi gyűjtő")},
    {QStringLiteral("SUE0"), QStringLiteral("„E” forgalmi gyűjtő 0% áfás")},
    {QStringLiteral("FE1"), QStringLiteral("Forint készpénz fiókegyenleg változás")},
    {QStringLiteral("FE2"), QStringLiteral("Bankkártya fiókegyenleg változás")},
    {QStringLiteral("FEE"), QStringLiteral("Egészségpénztári fiókegyenleg változás")},
    {QStringLiteral("FE3_ERZSU"), QStringLiteral("Erzsébet-utalvány fiókegyenleg változás")},
    {QStringLiteral("FE3_SZECH"), QStringLiteral("Széchenyi-kártya fiókegyenleg változás")},
    {QStringLiteral("FE3_AJAND"), QStringLiteral("Ajándékutalvány fiókegyenleg változás")},
    {QStringLiteral("FE3_HUSEG"), QStringLiteral("Hűségkártya fiókegyenleg változás")},
    {QStringLiteral("FE3_SMART"), QStringLiteral("Smartcard fiókegyenleg változás")},
    {QStringLiteral("FE3_GONGY"), QStringLiteral("Göngyölegjegy fiókegyenleg változás")},
    {QStringLiteral("FE3_KUPON"), QStringLiteral("Kupon fiókegyenleg változás")},
    {QStringLiteral("FE3_EGYEB"), QStringLiteral("Egyéb fiókegyenleg változás")}};
  return h;
}

// The days' hints (the register's address on its rows), 15 pixels right of and below the
// pointer.
class TOPGDayHintDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Takes over the tooltip event so that the hint's place can be chosen here; other help events
  // stay with the base class.
  bool helpEvent(QHelpEvent *AEvent, QAbstractItemView *AView, const QStyleOptionViewItem &AOption,
                 const QModelIndex &AIndex) override
  {
    if (AEvent->type() != QEvent::ToolTip)
      return QStyledItemDelegate::helpEvent(AEvent, AView, AOption, AIndex);
    const QString hint = AIndex.data(Qt::ToolTipRole).toString();
    // Hiding on an empty hint takes away the one still shown for the row the pointer has just
    // left.
    if (hint.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(AEvent->globalPos() + QPoint(15, 15), hint, AView);
    // Reported as handled even without a hint, otherwise the view would go on with its own
    // treatment of the event.
    return true;
  }
};

// The group row of the register above a grid row (-1 when there is none).
int registerGroupRow(const zef::TzefGridModel &AModel, int ARow)
{
  // The search starts on the row itself, so a register's group row finds itself, and a negative
  // row skips the loop and gives -1. With groups on rows 0 and 3, row 2 gives 0 and row 4 gives 3.
  for (int r = ARow; r >= 0; --r)
    if (AModel.IsGroupRow(r) && AModel.GroupLevel(r) == 0)
      return r;
  return -1;
}

} // namespace

// A view's columns with the header hints of their fields.
class TOPGHintProxy : public QIdentityProxyModel
{
public:
  // AData must be the data set behind ASource: field indexes found by the model are looked up in
  // AData. The typed source pointer is kept because FieldIndex is not part of Qt's model
  // interface.
  TOPGHintProxy(zef::TzefDataSet &AData, zef::TzefDataSetModel *ASource, QObject *AParent)
      : QIdentityProxyModel(AParent), FData(AData), FSource(ASource)
  {
    setSourceModel(ASource);
  }
  QString FieldName(int AColumn) const
  {
    // A view column is not taken for a field position; the source model translates it. A negative
    // index gives an empty name, which matches none of the field names tested in the proxies.
    const int f = FSource->FieldIndex(AColumn);
    return f < 0 ? QString() : FData.Fields(f).FieldName();
  }
  QString FieldName(const QModelIndex &AIndex) const { return FieldName(AIndex.column()); }
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override
  {
    // The horizontal header's tooltip comes from the hint table alone, so a field without an entry
    // has an empty hint whatever the source model would say.
    if (AOrientation == Qt::Horizontal && ARole == Qt::ToolTipRole)
      return headerHints().value(FieldName(ASection));
    return QIdentityProxyModel::headerData(ASection, AOrientation, ARole);
  }

protected:
  zef::TzefDataSet &FData;
  zef::TzefDataSetModel *FSource;
};

// The record view: the selection as a check box, the kind as its text, the amounts from
// "RND" on editable; every change goes into the record table and the day's totals.
class TOPGRecordProxy : public TOPGHintProxy
{
public:
  TOPGRecordProxy(TOPGDayTables &ATables, zef::TzefDataSetModel *ASource, QObject *AParent)
      : TOPGHintProxy(ATables.DayInvoice, ASource, AParent), FTables(ATables)
  {
  }
  // Called at the end of a successful setData and may be left empty. The window uses it to repaint
  // the day grid.
  std::function<void()> AfterChange;

  // Drops the source's editable flag first and then gives it back to the amount fields except SUM,
  // so a new field is read-only until it is listed among the amounts. setData asks this method
  // too, which keeps what can be opened for editing and what is accepted in step.
  Qt::ItemFlags flags(const QModelIndex &AIndex) const override
  {
    Qt::ItemFlags f = QIdentityProxyModel::flags(AIndex) & ~Qt::ItemIsEditable;
    const QString name = FieldName(AIndex);
    if (name == QLatin1String("SELECTED"))
      return f | Qt::ItemIsUserCheckable;
    if (TOPGDayTables::AmountFields().contains(name) && name != QLatin1String("SUM"))
      f |= Qt::ItemIsEditable;
    return f;
  }
  QVariant data(const QModelIndex &AIndex, int ARole) const override
  {
    const QString name = FieldName(AIndex);
    if (name == QLatin1String("SELECTED")) {
      // The value is asked for by row and field, so painting does not depend on which record is
      // current in the table.
      if (ARole == Qt::CheckStateRole)
        return FTables.DayInvoice.ViewValue(AIndex.row(), FSource->FieldIndex(AIndex.column())).AsBoolean() ? Qt::Checked
                                                                                                        : Qt::Unchecked;
      // The empty text leaves the check box alone in the cell; without it the field's own text
      // would stand beside it.
      if (ARole == Qt::DisplayRole)
        return QString();
    }
    // The kind's number is turned into text for display; the other roles still get what the source
    // model holds.
    if (name == QLatin1String("BIZTIPUS") && ARole == Qt::DisplayRole)
      return OPGRecordKindText(FTables.DayInvoice.ViewValue(AIndex.row(), FSource->FieldIndex(AIndex.column())).AsInteger());
    return QIdentityProxyModel::data(AIndex, ARole);
  }
  // Writes one cell into DayInvoice. Two ways in are accepted: the check state of SELECTED and the
  // edit role of a field that flags() calls editable; anything else returns false before the table
  // is touched.
  bool setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole) override
  {
    const QString name = FieldName(AIndex);
    const bool check = name == QLatin1String("SELECTED") && ARole == Qt::CheckStateRole;
    if (!check && !(ARole == Qt::EditRole && (flags(AIndex) & Qt::ItemIsEditable)))
      return false;
    zef::TzefMemTable &inv = FTables.DayInvoice;
    try {
      // View rows count from 0 and record numbers from 1, so row 0 is record 1. The table has to
      // stand on the record before the field is read or edited.
      inv.SetRecNo(AIndex.row() + 1);
      zef::TzefField &field = inv.FieldByName(name);
      // Taken before Edit because RecordChanged needs the value from before the change, and after
      // Post the field holds the new one.
      const Variant prev = field.Value();
      inv.Edit();
      // The check state arrives as a number; Checked alone counts as selected, so a partial state
      // would be stored as not selected.
      if (check)
        field.SetAsBoolean(AValue.toInt() == Qt::Checked);
      else
        field.SetEditText(AValue.toString());
      inv.Post();
      // Runs after Post, so the rules work from a stored record and not from one still being
      // edited.
      TOPGEditorRules::RecordChanged(FTables, name, prev);
    } catch (const std::exception &e) {
      // An exception can come before Edit or after Post as well, when there is no open edit to
      // cancel.
      if (inv.IsEditing())
        inv.Cancel();
      zef::ShowMessageOK(QString::fromUtf8(e.what()), zef::TzefDialogKind::dkError);
      return false;
    }
    // Reached after a posted change only; a failure has returned false above and leaves the other
    // view alone.
    if (AfterChange)
      AfterChange();
    return true;
  }

private:
  TOPGDayTables &FTables;
};

// Builds the window on tables owned by the caller, which must live longer than it. The order at
// the end matters: the data sets are linked to the views first, then the columns are made, then
// the panel is filled.
Tfrm_DataEditorOPG::Tfrm_DataEditorOPG(TOPGDayTables &ATables, QWidget *AOwner)
    : Tfrm_EBASEBUTTONDIALOG(AOwner), FTables(ATables)
{
  setObjectName(QStringLiteral("frm_DataEditorOPG"));
  setWindowTitle(QStringLiteral("Pénztárgép bizonylatok feladása"));
  setSizeGripEnabled(true);
  // Execute creates the window on the stack, so closing it must not delete it; the result is still
  // read after exec returns.
  setAttribute(Qt::WA_DeleteOnClose, false);

  auto *layout = new QHBoxLayout(pnl_DIALOG);
  layout->setContentsMargins(0, 0, 0, 0);
  FSplitter = new QSplitter(Qt::Horizontal, pnl_DIALOG);
  auto *grids = new QSplitter(Qt::Vertical, FSplitter);
  // The days grouped by their cash register, read-only.
  gr_Day = new zef::TzefGrid(grids);
  gr_Day->setObjectName(QStringLiteral("tv_Day"));
  gr_Day->LocalSortOnly = true;
  gr_Day->View()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gr_Day->SetGroupPanelVisible(false);
  gr_Day->SetFilterRowVisible(false);
  tv_Invoice = new QTableView(grids);
  tv_Invoice->setObjectName(QStringLiteral("tv_Invoice"));
  tv_Invoice->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
  QFont bold = tv_Invoice->horizontalHeader()->font();
  bold.setBold(true);
  tv_Invoice->horizontalHeader()->setFont(bold);
  ed_TaxDayInfo = new QTextEdit(FSplitter);
  ed_TaxDayInfo->setObjectName(QStringLiteral("ed_TaxDayInfo"));
  ed_TaxDayInfo->setReadOnly(true);
  ed_TaxDayInfo->setLineWrapMode(QTextEdit::NoWrap);
  ed_TaxDayInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ed_TaxDayInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont fixed(QStringLiteral("Lucida Console"));
  fixed.setStyleHint(QFont::Monospace);
  fixed.setFixedPitch(true);
  // Without the named font Qt would silently put another in its place, so the system's fixed-width
  // font is taken instead and the columns of the text stay aligned.
  if (!QFontDatabase::families().contains(fixed.family()))
    fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  ed_TaxDayInfo->setFont(fixed);
  FSplitter->setStretchFactor(0, 4);
  FSplitter->setStretchFactor(1, 1);
  layout->addWidget(FSplitter);

  cb_ZeroValueColumnsHide = new QCheckBox(QStringLiteral(" 0-ás oszlopok elrejtése"), fp_ButtonsLeft);
  cb_ZeroValueColumnsHide->setToolTip(QStringLiteral("Értéket nem tartalmazó oszlopok elrejtése."));
  // Set before the toggled signal is connected, so it triggers nothing here; the first layout
  // comes from the direct ZeroValueColumns call at the end of the constructor.
  cb_ZeroValueColumnsHide->setChecked(true);
  cb_TaxDayInfoAutoWidth = new QCheckBox(QStringLiteral("Automatikus méretezés"), fp_ButtonsLeft);
  cb_TaxDayInfoAutoWidth->setToolTip(QStringLiteral("A jobb oldali információs ablakrész automatikus szélesség állítás."));
  cb_TaxDayInfoAutoWidth->setChecked(true);
  cb_TaxDayAutoClose = new QCheckBox(QStringLiteral("Automatikus összecsukás"), fp_ButtonsLeft);
  cb_TaxDayAutoClose->setToolTip(QStringLiteral("Adóügyi nap automatikus összecsukása napváltáskor"));
  for (QCheckBox *c : {cb_ZeroValueColumnsHide, cb_TaxDayInfoAutoWidth, cb_TaxDayAutoClose})
    fp_ButtonsLeft->layout()->addWidget(c);

  btn_OK->setText(QStringLiteral("Importálás folytatása"));
  btnExport = new QPushButton(QStringLiteral("Exportálás"), fp_ButtonsRight);
  btnExport->setObjectName(QStringLiteral("btnExport"));
  btnExport->setToolTip(QStringLiteral("Az összegyüjtött adatok mentése külső adatfájlba. "));
  btn_NavXmlDataSave = new QPushButton(QStringLiteral("NAV XML adatok mentése"), fp_ButtonsRight);
  btn_NavXmlDataSave->setObjectName(QStringLiteral("btn_NavXmlDataSave"));
  btn_NavXmlDataSave->setToolTip(QStringLiteral("NAV online adatbázisból lekérdezett pénztárgép XML naplófájl mentése."));
  // The cast relies on the base dialog giving this panel a horizontal layout. Both buttons are
  // inserted at position 0, so the later one ends up first: export, then XML save, then the
  // buttons already there.
  auto *right = static_cast<QHBoxLayout *>(fp_ButtonsRight->layout());
  right->insertWidget(0, btn_NavXmlDataSave);
  right->insertWidget(0, btnExport);
  // Without this a push button in a dialog can become the default one and be pressed by Enter.
  for (QPushButton *b : {btnExport, btn_NavXmlDataSave})
    b->setAutoDefault(false);

  // The records follow the day chosen.
  FTables.DayInvoice.SetMasterSource(&FTables.TaxDay, QStringLiteral("ID"), QStringLiteral("DAY_ID"));
  FInvoiceModel = new zef::TzefDataSetModel(&FTables.DayInvoice, this);
  FInvoiceProxy = new TOPGRecordProxy(FTables, FInvoiceModel, this);
  gr_Day->SetDataSet(&FTables.TaxDay);
  tv_Invoice->setModel(FInvoiceProxy);
  // An edited record changes the day's totals, which are shown in the other view, so that view is
  // painted again.
  FInvoiceProxy->AfterChange = [this] { gr_Day->View()->viewport()->update(); };
  // Registers' group rows bold and one point larger; the register's address as the hint.
  gr_Day->View()->setItemDelegate(new TOPGDayHintDelegate(gr_Day->View()));
  // Answers for the registers' group rows. The tooltip role gets the address found through the
  // group's first day; other roles asked for here get the font.
  gr_Day->Model()->OnGetGroupLook = [this](int AFirstDataIndex, int, int ARole) -> QVariant {
    if (ARole == Qt::ToolTipRole) {
      const QString hint = RegisterHint(AFirstDataIndex);
      return hint.isEmpty() ? QVariant() : QVariant(hint);
    }
    QFont f = gr_Day->View()->font();
    f.setBold(true);
    // A font set in pixels reports a point size of -1; it is left as it is, since one more would
    // give an invalid size.
    if (f.pointSizeF() > 0)
      f.setPointSizeF(f.pointSizeF() + 1);
    return f;
  };
  // The grid moves the day table to the row chosen; the records and the panel follow.
  connect(gr_Day->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex &ACurrent) {
            // Collapsing may move the focus again and so re-enter this slot. It therefore comes
            // before DayChanged, which then shows the day that is focused in the end.
            AutoCollapse(ACurrent);
            DayChanged();
          });
  connect(cb_ZeroValueColumnsHide, &QCheckBox::toggled, this, [this] { ZeroValueColumns(); });
  connect(btnExport, &QPushButton::clicked, this, [this] {
    if (FSaveXlsx)
      FSaveXlsx();
    RefocusGrid();
  });
  connect(btn_NavXmlDataSave, &QPushButton::clicked, this, [this] {
    if (FSaveXml)
      FSaveXml();
  });
  // With no events given both buttons start hidden; Execute hands in the real ones before the
  // dialog is opened.
  SetButtons({}, {});
  ZeroValueColumns();
  DayChanged();
}

Tfrm_DataEditorOPG::~Tfrm_DataEditorOPG()
{
  // The wizard's tables outlive the window: the link goes with it.
  gr_Day->SetDataSet(nullptr);
  tv_Invoice->setModel(nullptr);
  // The master link lives in the caller's table. Left in place, DayInvoice would go on following
  // TaxDay after the window has gone.
  FTables.DayInvoice.SetMasterSource(nullptr, QString());
}

// Runs the editor modally on the caller's tables. Edits are posted as they are made, so a false
// result does not mean that the tables are unchanged.
bool Tfrm_DataEditorOPG::Execute(TOPGDayTables &ATables, const TButtonEvent &ASaveXmlFilesEvent,
                                 const TButtonEvent &ASaveXlsxFilesEvent)
{
  if (ATables.TaxDay.IsEmpty()) {
    zef::ShowMessageOK(QStringLiteral("Nincs megjelenítendő adóügyi nap!"), zef::TzefDialogKind::dkInformation);
    return false;
  }
  Tfrm_DataEditorOPG form(ATables);
  form.SetButtons(ASaveXmlFilesEvent, ASaveXlsxFilesEvent);
  form.setWindowState(form.windowState() | Qt::WindowMaximized);
  return form.exec() == zef::mrOk;
}

// An empty function converts to false, so a button without an event is both hidden and disabled.
void Tfrm_DataEditorOPG::SetButtons(const TButtonEvent &ASaveXmlFilesEvent, const TButtonEvent &ASaveXlsxFilesEvent)
{
  FSaveXml = ASaveXmlFilesEvent;
  FSaveXlsx = ASaveXlsxFilesEvent;
  btn_NavXmlDataSave->setVisible(bool(FSaveXml));
  btn_NavXmlDataSave->setEnabled(bool(FSaveXml));
  btnExport->setVisible(bool(FSaveXlsx));
  btnExport->setEnabled(bool(FSaveXlsx));
}

void Tfrm_DataEditorOPG::ZeroValueColumns()
{
  // Regrouping below can move the current record, so its number is kept and restored at the end;
  // -1 marks an empty table, where there is nothing to restore.
  const int day = FTables.TaxDay.IsEmpty() ? -1 : FTables.TaxDay.RecNo();
  // Must come first: it settles the fields' visibility, which the loop below and the record view's
  // model go by.
  TOPGEditorRules::ApplyZeroColumns(FTables, cb_ZeroValueColumnsHide->isChecked());
  // The views take the fields' visibility when their columns are made again.
  gr_Day->UnGroup();
  gr_Day->ClearColumns();
  for (int f = 0; f < FTables.TaxDay.FieldCount(); ++f) {
    const zef::TzefField &field = FTables.TaxDay.Fields(f);
    // The register's name gets a column even when its field is hidden, because the grid is grouped
    // by it afterwards.
    if (!field.Visible && field.FieldName() != QLatin1String("MEGNEVEZES"))
      continue;
    zef::TzefGridColumn &c = gr_Day->AddColumn(field.FieldName());
    c.HeaderHint = headerHints().value(field.FieldName());
  }
  gr_Day->ColumnsChanged();
  gr_Day->GroupByFields({QStringLiteral("MEGNEVEZES")});
  gr_Day->Model()->ExpandAll(true);
  // Handing over the same data set again is what makes the record view's columns new, now without
  // the hidden fields.
  FInvoiceModel->SetDataSet(&FTables.DayInvoice);
  FitColumns();
  if (day > 0)
    FTables.TaxDay.SetRecNo(day);
}

void Tfrm_DataEditorOPG::FitColumns()
{
  gr_Day->View()->resizeColumnsToContents();
  tv_Invoice->resizeColumnsToContents();
}

// Fills the panel from the current day's INFO, empty when there is no day, and then fits the
// panel's width to the text if the check box asks for it.
void Tfrm_DataEditorOPG::DayChanged()
{
  const QString info = FTables.TaxDay.IsEmpty() ? QString() : FTables.TaxDay.FieldByName(QStringLiteral("INFO")).AsString();
  ed_TaxDayInfo->setPlainText(info);
  if (cb_TaxDayInfoAutoWidth->isChecked()) {
    const QFontMetrics fm(ed_TaxDayInfo->font());
    int widest = 0;
    // The two-character line break stands first in the pattern, otherwise it would be split into
    // two breaks with an empty line between.
    for (const QString &line : info.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
      widest = std::max(widest, fm.horizontalAdvance(line));
    // The text's width plus 26 pixels, but no more than a quarter of the dialog. In a panel 1600
    // wide a text of 300 gives 326, one of 500 gives 400. The lower bound of 1 keeps the limit
    // positive while the panel has hardly any width.
    const int width = std::min(widest + 26, std::max(1, pnl_DIALOG->width() / 4));
    QList<int> sizes = FSplitter->sizes();
    if (sizes.size() == 2) {
      // What one side gains the other loses: sizes of 1200 and 400 with a width of 326 become 1274
      // and 326.
      const int total = sizes[0] + sizes[1];
      FSplitter->setSizes({std::max(0, total - width), width});
    }
  }
}

// PENZTARGEP_RECPTG holds the address of a TPenztargep as a 64-bit number, so the register must
// still exist while its days are in the table. A missing field, an index out of range, null and
// zero all give an empty hint.
QString Tfrm_DataEditorOPG::RegisterHint(int ADataIndex) const
{
  const zef::TzefField *f = FTables.TaxDay.FindField(QStringLiteral("PENZTARGEP_RECPTG"));
  if (!f || ADataIndex < 0 || ADataIndex >= FTables.TaxDay.RecordCount())
    return QString();
  const Variant handle = FTables.TaxDay.ViewValue(ADataIndex, f->Index());
  const auto *reg = handle.IsNull() ? nullptr : reinterpret_cast<const TPenztargep *>(intptr_t(handle.AsInt64()));
  return reg ? reg->FORMATED_CIM : QString();
}

void Tfrm_DataEditorOPG::AutoCollapse(const QModelIndex &ACurrent)
{
  // Set while a group is being collapsed below; the focus changes this causes come back here and
  // must not start another collapse.
  if (FCollapsing)
    return;
  zef::TzefGridModel *model = gr_Day->Model();
  // Rows of the grid include group rows, so the day is identified by its data index, which stays
  // the same when groups open or close.
  const int day = ACurrent.isValid() ? model->DataIndex(ACurrent.row()) : -1;
  if (day < 0)
    return; // a register's group row
  const int prev = FPrevDayIndex;
  // Remembered even with the check box off, so that switching it on later compares with the day
  // really left last. Group rows return above and do not disturb it.
  FPrevDayIndex = day;
  if (!cb_TaxDayAutoClose->isChecked() || prev < 0 || prev == day)
    return;
  // Both group rows are found before anything is collapsed, as row numbers shift afterwards. If
  // the earlier day has no row, the result is -1 and there is nothing to collapse.
  const int prevGroup = registerGroupRow(*model, model->RowOfDataIndex(prev));
  const int group = registerGroupRow(*model, ACurrent.row());
  if (prevGroup < 0 || prevGroup == group)
    return;
  // Collapsing makes the rows again: the focused day is focused again after it.
  FCollapsing = true;
  // Read before the collapse because ACurrent describes the old rows. Example: group rows 0 and 4,
  // the focus going from row 2 to row 5; once group 0 is closed, the same day is on row 2 and is
  // focused there.
  const int column = ACurrent.column();
  model->SetGroupExpanded(prevGroup, false);
  if (const int row = model->RowOfDataIndex(day); row >= 0)
    gr_Day->View()->setCurrentIndex(model->index(row, column));
  FCollapsing = false;
}

void Tfrm_DataEditorOPG::showEvent(QShowEvent *AEvent)
{
  Tfrm_EBASEBUTTONDIALOG::showEvent(AEvent);
  // The panel's width follows the dialog's size, known only once it is shown.
  QTimer::singleShot(0, this, [this] {
    DayChanged();
    tv_Invoice->setFocus();
  });
}

// The focus is moved from the event loop, after the button's click has been dealt with, so the
// button does not keep it.
void Tfrm_DataEditorOPG::RefocusGrid()
{
  QTimer::singleShot(0, this, [this] { tv_Invoice->setFocus(); });
}
