/*
 * Turns catalogue entries into a grid of editable parameter rows, then feeds the values of those
 * rows into report templates for printing or preview. AddReport() builds the tree of rows and the
 * data sets behind them, so it has to run before anything that reads a row. Value changes go
 * through SetParamValue(), which redraws the row, refreshes dependent queries and calls the
 * handlers. PrepareReport() walks the list of added reports, passes the row values in as variables
 * and appends the pages to one document. The row objects are shared through raw pointers by the
 * grid items, the item map and the method map.
 */
#include "zefreportmanager.h"

#include "ermexception.h"
#include "paramrowdelegate.h"
#include "reportdatemacros.h"
#include "reportparameters.h"
#include "reportpreview.h"
#include "reportpreviewdialog.h"
#include "zefreport.h"

#include "zef/common/strutils.h"
#include "zef/common/sysutils.h"
#include "zef/common/varianthelper.h"
#include "zef/database/zefquery.h"
#include "zef/ui/zefdbedit.h"

#include <QDialog>
#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMetaMethod>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zef::report {

namespace {

constexpr int RowRole = Qt::UserRole + 1;
const QChar NoBreakSpace(0x00A0);

// Text that is not a recognised boolean counts as false, so a mistyped catalogue flag raises no
// error.
bool ReadBool(const QString &AText) { return StrToBoolDef(AText.trimmed(), false); }

TzefEditorRow::TFilterText FilterTextFromName(const QString &AText)
{
  // The order of the names must match TFilterText: the position plus one is cast straight to the
  // enum. TEXT at index 2 gives 3, and an unknown or empty text gives -1 + 1 = 0, the value that
  // stands for no setting.
  static const QStringList names{QStringLiteral("FALSE"),   QStringLiteral("TRUE"),   QStringLiteral("TEXT"),
                                 QStringLiteral("IFFALSE"), QStringLiteral("IFTRUE"), QStringLiteral("IFNOTFIRST")};
  return TzefEditorRow::TFilterText(names.indexOf(AText.trimmed().toUpper()) + 1);
}

// Runs a callback on every way out of a scope.
struct TAtExit
{
  std::function<void()> F;
  ~TAtExit()
  {
    // An empty function is skipped, because calling an empty std::function throws, and a throw out
    // of a destructor ends the program.
    if (F)
      F();
  }
};

}  // namespace

TzefReportManager::TzefReportManager(QWidget *AParent) : QWidget(AParent)
{
  FGrid = new QTreeWidget(this);
  FGrid->setColumnCount(2);
  FGrid->setHeaderHidden(true);
  FGrid->setRootIsDecorated(true);
  // These triggers include a change of the current cell, so moving onto a value cell opens its
  // editor without a double click.
  FGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
  FGrid->header()->setSectionResizeMode(0, QHeaderView::Interactive);
  FGrid->header()->setStretchLastSection(true);
  FGrid->setColumnWidth(0, 200);
  FDelegate = new TParamRowDelegate(this, FGrid);
  // Only the value column gets the delegate; the captions in column 0 keep the default drawing.
  FGrid->setItemDelegateForColumn(1, FDelegate);
  FGrid->installEventFilter(this);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FGrid);
  connect(FGrid, &QTreeWidget::currentItemChanged, this, [this] { FocusChanged(); });
}

TzefReportManager::~TzefReportManager()
{
  // The items carry raw row pointers, so they go while the rows still exist. The data components
  // follow before the members are destroyed.
  FGrid->clear();
  FreeDataComponents();
}

// ---------------------------------------------------------------------------------------
// Definition side

void TzefReportManager::AddReport(const QString &AName, int AReperater)
{
  // Counts below 1 are taken as 1. With 3 the same file enters the list three times, and
  // PrepareReport() lays it out three times into one document.
  for (int i = 0; i < std::max(1, AReperater); ++i) {
    QString file = DefineParameters(AName);
    // Only a bare file name gets the directory: with ReportsDirectory "reports", "list.frx"
    // becomes "reports/list.frx", while "sub/list.frx" stays as the catalogue gives it.
    if (!file.isEmpty() && QFileInfo(file).fileName() == file && !ReportsDirectory.isEmpty()) {
      QString dir = ReportsDirectory;
      if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
      file = dir + file;
    }
    FReportList.emplace_back(AName, file);
  }
  const std::vector<TzefEditorRow *> rows = EditorRows();
  if (!rows.empty())
    SetFocusedRow(rows.front());
  if (OnAddReport)
    OnAddReport(this);
}

// Builds the grid part of one report and returns the template file named in its catalogue entry.
// The order matters: data sets, then the sources on them, then the rows bound to the sources, and
// the start values last.
QString TzefReportManager::DefineParameters(const QString &AReportName)
{
  FClearParams.clear();
  const TCatalogueReport entry = TReportCatalogue::ReadReport(ReportConfigFile, CustomReportConfigFile, AReportName);
  // These flags and Caption are overwritten by each call, so after several reports they describe
  // the one added last.
  ExcelEnabled = entry.IsExcelEnabled();
  PartnerSelect = entry.IsPartnerSelect();
  TzefCategoryRow *reportRow = AddCategoryRow(nullptr, entry.Title, false);
  reportRow->ShowExpandButton = false;
  Caption = entry.Title;
  for (const TCatalogueProperty &p : entry.ReportProperties)
    FReportProperties.emplace_back(p.Name, Variant(p.Value));
  for (const TCatalogueProperty &p : entry.ManagerProperties)
    ApplyManagerProperty(p);
  for (const TCatalogueDataSet &d : entry.DataSets) {
    if (!OnCreateDataSet)
      ZEF_RAISE(Exception, QStringLiteral("A CreateDataSet eljárás nincs definiálva!"));
    // Keys are upper-cased here and in DataSet(), which makes the names in the catalogue
    // case-insensitive.
    FDataSets[d.Name.toUpper()] = OnCreateDataSet(this, d.Name, d.SQL);
  }
  for (const TCatalogueDataSource &d : entry.DataSources) {
    // The data set may come from this entry or from a report added earlier, since the map is kept
    // until the data components are freed.
    TzefDataSet *ds = DataSet(d.Dataset);
    if (!ds)
      ZEF_RAISE(Exception, QStringLiteral("DataSet \"%1\" nem található!").arg(d.Dataset));
    if (!OnCreateDataSource)
      ZEF_RAISE(Exception, QStringLiteral("A CreateDataSource eljárás nincs definiálva!"));
    FDataSources[d.Name.toUpper()] = OnCreateDataSource(this, d.Name, ds);
  }
  // Opened before the rows are made, so OnSelectFirstData and the lookup editors meet open data. A
  // set that the creating handler already opened is left alone.
  for (auto &[name, ds] : FDataSets)
    if (ds && !ds->Active())
      ds->Open();
  for (const TCatalogueParameter &p : entry.Parameters)
    DefineParameter(AReportName, p, reportRow);
  // Start values wait until the whole set of rows exists, because setting one fires change
  // handlers that may look up other rows by name. Rows of earlier reports are visited too and get
  // their stored value again.
  for (TzefEditorRow *row : EditorRows())
    RowDefaultValueSetting(*row);
  return entry.File;
}

void TzefReportManager::DefineParameter(const QString &AReportName, const TCatalogueParameter &AParam,
                                        TzefCategoryRow *AReportRow)
{
  if (FindRow(AParam.Name))
    return;  // the first report that defined the name keeps its row
  TzefCategoryRow *parent = AReportRow;
  if (AParam.Group) {
    TzefCustomRow *found = FindRowByCaption(*AParam.Group);
    // A group is reused when a category with the same caption exists, even one from another
    // report. If the first row with that caption is an editor row, a new group is made.
    parent = found && found->IsCategory() ? static_cast<TzefCategoryRow *>(found)
                                          : AddCategoryRow(AReportRow, *AParam.Group, true);
  }
  auto owned = std::make_unique<TzefEditorRow>();
  TzefEditorRow &row = *owned;
  row.ReportName = AReportName;
  row.Name = AParam.Name;
  row.Caption = AParam.Displaylabel.value_or(QString());
  row.Required = ReadBool(AParam.Required);
  row.InFilterText = FilterTextFromName(AParam.InFilterText);
  row.TextParamName = AParam.TextParamName.trimmed();
  row.Visible = ReadBool(AParam.Visible);
  row.ParamComment = AParam.Comment.value_or(QString());
  if (AParam.Datatype) {
    const QString t = AParam.Datatype->toUpper();
    // DATE and TIME both become DateTime, so ValueFromText() has one date type to deal with. Other
    // type names pass through unchanged.
    row.ValueType = t == QLatin1String("DATE") || t == QLatin1String("TIME") ? QStringLiteral("DateTime") : *AParam.Datatype;
  }
  row.Parent = parent;
  // The reference stays valid after the move: ownership goes to the parent, but the row itself
  // keeps its place on the heap.
  parent->Children.push_back(std::move(owned));
  if (AParam.Editor) {
    const TCatalogueEditor &editor = *AParam.Editor;
    row.EditorClassName = editor.ClassName;
    for (const TCatalogueProperty &p : editor.Properties)
      ApplyEditorProperty(row, p);
    // Runs once the editor settings are in place, but before the row has a grid item. A value
    // chosen here becomes the stored default when RowDefaultValueSetting() finds no stored entry
    // and no other default.
    if (ReadBool(editor.SelectFirstData) && OnSelectFirstData)
      OnSelectFirstData(this, &row);
    if (editor.ClearParameters)
      FClearParams.emplace_back(row.Name, editor.ClearParameters->trimmed());
    if (CustomMethods)
      for (const TCatalogueMethod &m : editor.Methods) {
        // A name the object does not have binds an empty handler.
        bool known = false;
        const QMetaObject *meta = CustomMethods->metaObject();
        for (int i = 0; i < meta->methodCount(); ++i)
          known = known || QString::fromLatin1(meta->method(i).name()) == m.Method;
        // An unknown method is still recorded, with a null object. InvokeRowMethods() skips it,
        // yet HasButtons() counts it, so the row keeps its buttons.
        FRowMethods[&row].push_back({m.Name, TzefEventMethod{known ? CustomMethods : nullptr, m.Method}});
      }
  }
  row.DefaultValue = AParam.DefaultValue;
  // Comes last because it draws the row, and the text shown depends on the editor class and
  // settings applied above.
  AddRowToGrid(&row);
}

void TzefReportManager::ApplyManagerProperty(const TCatalogueProperty &AProperty)
{
  const QString upper = AProperty.Name.toUpper();
  // A name such as "Form.Width" addresses the window that holds the manager; cutting 5 characters
  // leaves "Width". With DisableParentFormControl the property is dropped, not applied to the
  // manager instead.
  if (upper.startsWith(QLatin1String("FORM."))) {
    if (!DisableParentFormControl)
      SetPropertyValueByPath(window(), AProperty.Name.mid(5), Variant(AProperty.Value));
    return;
  }
  if (upper.contains(QLatin1String("ROWHEADERWIDTH")) && NoSetRowHeaderWidth)
    return;
  SetPropertyValueByPath(this, AProperty.Name, Variant(AProperty.Value));
}

// Stores one editor property, either as a reference to an object or as plain text. The prefix is
// matched in any case, but the name after it is cut from the original value, so
// "DataSource#Cities" looks up "Cities".
void TzefReportManager::ApplyEditorProperty(TzefEditorRow &ARow, const TCatalogueProperty &AProperty)
{
  static const QString dataSourcePrefix = QStringLiteral("DATASOURCE#");
  static const QString outerPrefix = QStringLiteral("OUTER#");
  const QString upper = AProperty.Value.toUpper();
  if (upper.startsWith(dataSourcePrefix)) {
    const QString name = AProperty.Value.mid(dataSourcePrefix.size());
    TzefDataSource *source = DataSource(name);
    if (!source)
      ZEF_RAISE(Exception, QStringLiteral("Datasource \"%1\" nem található").arg(name));
    ARow.SetObjectSetting(AProperty.Name, source);
  } else if (upper.startsWith(outerPrefix)) {
    const QString name = AProperty.Value.mid(outerPrefix.size());
    QObject *comp = OuterComponent(name);
    if (!comp)
      ZEF_RAISE(Exception, QStringLiteral("\"%1\" nem található").arg(name));
    ARow.SetObjectSetting(AProperty.Name, comp);
  } else {
    QString text = AProperty.Value;
    // The catalogue writes a line break as a backslash followed by n; those two characters become
    // a real CR LF pair.
    ARow.SetSetting(AProperty.Name, text.replace(QStringLiteral("\\n"), QStringLiteral("\r\n")));
  }
}

// Asks the program once per component and remembers the answer under the upper-cased name. A null
// answer is not remembered, so the next request asks again.
QObject *TzefReportManager::OuterComponent(const QString &AName)
{
  const QString key = AName.toUpper();
  if (const auto it = FOuterComps.find(key); it != FOuterComps.end())
    return it->second;
  if (!OnGetOuterComponent)
    ZEF_RAISE(Exception, QStringLiteral("A GetOuterComponent eljárás nincs definiálva!"));
  QObject *comp = OnGetOuterComponent(this, AName);
  if (!comp)
    return nullptr;
  FOuterComps[key] = comp;
  if (!comp->parent())
    FOwnedOuterComps.emplace_back(comp);  // the cache frees what nobody else owns
  return comp;
}

void TzefReportManager::ClearReports()
{
  // The grid is emptied before the rows are freed, since FocusedRow() follows the raw pointers in
  // its items. FItems and FRowMethods are keyed by the same pointers and must not outlive the rows
  // either.
  FReportList.clear();
  FGrid->clear();
  FItems.clear();
  FRowMethods.clear();
  FReportRows.clear();
  FreeDataComponents();
}

void TzefReportManager::FreeDataComponents()
{
  // Sources point into the data sets, and rows into both.
  FDataSources.clear();
  FDataSets.clear();
  // This map holds plain pointers into the components, some of which are freed by the next step,
  // so it is emptied first.
  FOuterComps.clear();
  FOwnedOuterComps.clear();
}

Variant TzefReportManager::GetRepVarValue(const QString &AName) const
{
  // The first entry with the name wins when several reports set the same property. An unknown name
  // gives Null, not Empty.
  for (const auto &[name, value] : FReportProperties)
    if (name.compare(AName, Qt::CaseInsensitive) == 0)
      return value;
  return Variant::Null();
}

QStringList TzefReportManager::ClearList(const QString &ARowName) const
{
  for (const auto &[name, list] : FClearParams)
    if (name == ARowName)
      return list.split(QLatin1Char(','), Qt::SkipEmptyParts);
  // Parts are returned untrimmed: "A, B" gives "A" and " B", and ClearRowRecursive() trims each
  // before the lookup.
  return {};
}

TzefDataSet *TzefReportManager::DataSet(const QString &AName) const
{
  const auto it = FDataSets.find(AName.toUpper());
  return it == FDataSets.end() ? nullptr : it->second.get();
}

TzefDataSource *TzefReportManager::DataSource(const QString &AName) const
{
  const auto it = FDataSources.find(AName.toUpper());
  return it == FDataSources.end() ? nullptr : it->second.get();
}

// ---------------------------------------------------------------------------------------
// Rows

namespace {
// Adds a category before its children, so Rows() lists rows from top to bottom as the grid shows
// them. Searches that return the first match depend on this order.
void CollectRows(TzefCustomRow *ARow, std::vector<TzefCustomRow *> &ARows)
{
  ARows.push_back(ARow);
  if (ARow->IsCategory())
    for (const auto &child : static_cast<TzefCategoryRow *>(ARow)->Children)
      CollectRows(child.get(), ARows);
}
}  // namespace

std::vector<TzefCustomRow *> TzefReportManager::Rows() const
{
  std::vector<TzefCustomRow *> rows;
  for (const auto &r : FReportRows)
    CollectRows(r.get(), rows);
  return rows;
}

std::vector<TzefEditorRow *> TzefReportManager::EditorRows() const
{
  std::vector<TzefEditorRow *> rows;
  for (TzefCustomRow *r : Rows())
    if (!r->IsCategory())
      rows.push_back(static_cast<TzefEditorRow *>(r));
  return rows;
}

TzefEditorRow *TzefReportManager::FindRow(const QString &AName) const
{
  // The comparison is case-sensitive, unlike the lookups of data sets and sources.
  for (TzefEditorRow *r : EditorRows())
    if (r->Name == AName)
      return r;
  return nullptr;
}

TzefCustomRow *TzefReportManager::FindRowByCaption(const QString &ACaption) const
{
  for (TzefCustomRow *r : Rows())
    if (r->Caption == ACaption)
      return r;
  return nullptr;
}

TzefCategoryRow *TzefReportManager::AddCategoryRow(TzefCategoryRow *AParent, const QString &ACaption, bool AGroup)
{
  auto owned = std::make_unique<TzefCategoryRow>();
  TzefCategoryRow *row = owned.get();
  row->Caption = ACaption;
  row->IsGroup = AGroup;
  row->Parent = AParent;
  if (AParent)
    AParent->Children.push_back(std::move(owned));
  else
    FReportRows.push_back(std::move(owned));
  // The row must be linked to its parent by now, because AddRowToGrid() finds the parent item
  // through Parent.
  AddRowToGrid(row);
  return row;
}

QTreeWidgetItem *TzefReportManager::ItemOf(const TzefCustomRow *ARow) const
{
  const auto it = FItems.find(ARow);
  return it == FItems.end() ? nullptr : it->second;
}

void TzefReportManager::AddRowToGrid(TzefCustomRow *ARow)
{
  QTreeWidgetItem *parentItem = ARow->Parent ? ItemOf(ARow->Parent) : nullptr;
  auto *item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(FGrid);
  // Stored as a TzefCustomRow pointer inside a void pointer, so FocusedRow() has to cast back to
  // exactly that type before it narrows to an editor row.
  item->setData(0, RowRole, QVariant::fromValue(static_cast<void *>(ARow)));
  FItems[ARow] = item;
  if (ARow->IsCategory()) {
    item->setFirstColumnSpanned(true);
    QFont font = item->font(0);
    font.setBold(true);
    item->setFont(0, font);
    // Without the selectable and editable flags a category never opens an editor in the value
    // column.
    item->setFlags(Qt::ItemIsEnabled);
    item->setExpanded(static_cast<TzefCategoryRow *>(ARow)->Expanded);
    if (!static_cast<TzefCategoryRow *>(ARow)->ShowExpandButton)
      item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
  } else {
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    // Adding an editor row opens its parent, whatever the Expanded flag of that category says.
    if (parentItem)
      parentItem->setExpanded(true);
  }
  UpdateRowItem(ARow);
}

// Redraws one row from its state and does nothing when the row has no item yet. It changes no
// value and raises no event of the manager, so it can be called after any change.
void TzefReportManager::UpdateRowItem(TzefCustomRow *ARow)
{
  QTreeWidgetItem *item = ItemOf(ARow);
  if (!item)
    return;
  item->setText(0, ARow->Caption);
  item->setHidden(!ARow->Visible);
  const auto paint = [item](const TRowStyle &AStyle, int AColumns) {
    for (int c = 0; c < AColumns; ++c) {
      QFont font = item->font(c);
      // The weight is set both ways, so the bold font AddRowToGrid() gives a category lasts only
      // if HeaderStyle is bold. Invalid colours, by contrast, leave the item's colour as it was.
      font.setBold(AStyle.Bold);
      item->setFont(c, font);
      if (AStyle.Text.isValid())
        item->setForeground(c, AStyle.Text);
      if (AStyle.Background.isValid())
        item->setBackground(c, AStyle.Background);
    }
  };
  if (ARow->IsCategory()) {
    paint(HeaderStyle, FGrid->columnCount());
    return;
  }
  auto *row = static_cast<TzefEditorRow *>(ARow);
  // Only the caption cell takes the required style; the value cell keeps its normal look.
  if (row->Required)
    paint(RequiredStyle, 1);
  QString text;
  // An unset check box shows nothing, which keeps it distinct from one answered with "Nem".
  if (row->EditorKind() == TzefEditorKind::ekCheckBox)
    text = row->Value.IsNull() || row->Value.IsEmpty() ? QString() : (row->Value.AsBoolean() ? QStringLiteral("Igen") : QStringLiteral("Nem"));
  else if (row->EditorKind() == TzefEditorKind::ekCheckGroup)
    text = row->CheckGroupText(row->Value);
  else if (row->EditorKind() == TzefEditorKind::ekDate && !row->Value.IsNull() && !row->Value.IsEmpty())
    text = DateToStr(row->Value.AsDateTime());
  else
    text = row->DisplayText();
  item->setText(1, text);
}

TzefEditorRow *TzefReportManager::FocusedRow() const
{
  QTreeWidgetItem *item = FGrid->currentItem();
  if (!item)
    return nullptr;
  auto *row = static_cast<TzefCustomRow *>(item->data(0, RowRole).value<void *>());
  return row && !row->IsCategory() ? static_cast<TzefEditorRow *>(row) : nullptr;
}

void TzefReportManager::SetFocusedRow(TzefCustomRow *ARow)
{
  // Column 1 becomes current, so the focus lands on the value cell, ready for input.
  if (QTreeWidgetItem *item = ItemOf(ARow))
    FGrid->setCurrentItem(item, 1);
}

void TzefReportManager::FocusChanged()
{
  const TzefEditorRow *row = FocusedRow();
  const QString comment = row ? row->ParamComment : QString();
  // The handler runs only when the text differs, so moving between two rows with the same comment
  // raises nothing. A category or an empty grid counts as an empty comment.
  if (comment != FLastComment) {
    FLastComment = comment;
    if (OnChangeComment)
      OnChangeComment(this, comment);
  }
}

int TzefReportManager::RowHeaderWidth() const { return FGrid->columnWidth(0); }
void TzefReportManager::SetRowHeaderWidth(int AWidth) { FGrid->setColumnWidth(0, AWidth); }

bool TzefReportManager::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // Sees only keys sent to the grid itself; those typed into an open editor do not pass here. The
  // row's own clear key comes before OnKeyDown, and returning true keeps the key from the grid.
  if (AWatched == FGrid && AEvent->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(AEvent);
    if (TzefEditorRow *row = FocusedRow()) {
      const QString clearKey = row->Setting(QStringLiteral("Properties.ClearKey"));
      if (!clearKey.isEmpty() && QKeySequence(key->keyCombination()) == QKeySequence::fromString(clearKey)) {
        ClearFocusedRow();
        return true;
      }
    }
    if (OnKeyDown && OnKeyDown(key))
      return true;
  }
  return QWidget::eventFilter(AWatched, AEvent);
}

// ---------------------------------------------------------------------------------------
// Value side

void TzefReportManager::RowDefaultValueSetting(TzefEditorRow &ARow)
{
  TReportParameters &store = ReportParameters();
  const QString key = TReportParameters::Key(ARow.ReportName, ARow.Name);
  if (const TReportParamValues *stored = store.Find(key)) {
    SetParamValue(ARow, stored->CurrentValue);
    return;
  }
  if (OnGetDefaultParamValue) {
    Variant value;
    OnGetDefaultParamValue(ARow.Name, value);
    if (!value.IsEmpty()) {
      SetParamValue(ARow, value);
      // Clearing the catalogue default keeps the step below from overwriting the value the handler
      // just gave.
      ARow.DefaultValue.clear();
    }
  }
  if (!ARow.DefaultValue.isEmpty()) {
    Variant value;
    if (ReportDateMacroValue(ARow.DefaultValue, Today ? Today() : QDate::currentDate(), value))
      SetParamValue(ARow, value);
    else
      SetParamValue(ARow, ValueFromText(ARow.DefaultValue, ARow.ValueType));
  }
  store.Set(key, {ARow.Value, ARow.Value});
}

Variant TzefReportManager::ValueFromText(const QString &AText, const QString &AValueType)
{
  if (AText.isEmpty())
    return Variant::Null();
  const uint16_t type = VarTypeFromName(AValueType);
  // An unknown type name is treated as text rather than rejected, and text is kept untrimmed while
  // the other types are trimmed.
  if (type == 0xFFFF || IsStringVarType(type))
    return Variant(AText);
  if (type == varDate) {
    // Dates are written as the program writes them ("yyyy.mm.dd.") or as ISO dates.
    const QDate iso = QDate::fromString(AText.trimmed(), Qt::ISODate);
    if (iso.isValid())
      return Variant(TDateTime::FromQDate(iso));
    return Variant(StrToDateTime(AText.trimmed()));
  }
  if (type == varBoolean)
    return Variant(ReadBool(AText));
  return Variant(AText.trimmed()).AsType(type);
}

// The full path for a value change. Row and open editor are updated first, then the queries that
// use the parameter, and only then the handlers, which therefore see refreshed data.
void TzefReportManager::SetParamValue(TzefEditorRow &ARow, const Variant &AValue)
{
  const Variant value = AValue.IsEmpty() ? Variant::Null() : AValue;
  // An equal value stops here without any event. This also ends the loop when a change handler
  // writes the same value back.
  if (Variant::SameValue(value, ARow.Value))
    return;
  ARow.Value = value;
  // An editor open on this very row shows the new value too.
  if (QTreeWidgetItem *item = ItemOf(&ARow)) {
    const QModelIndex index = FGrid->indexFromItem(item, 1);
    if (QWidget *editor = FGrid->indexWidget(index))
      FDelegate->setEditorData(editor, index);
  }
  UpdateRowItem(&ARow);
  RefreshDependentQueries(ARow.Name, value);
  if (OnChangeData)
    OnChangeData(this, &ARow, value);
  InvokeRowMethods(ARow, {QStringLiteral("CHANGE"), QStringLiteral("CHANGED")});
}

void TzefReportManager::SetParamValue(const QString &AParamName, const Variant &AValue)
{
  if (TzefEditorRow *row = FindRow(AParamName))
    SetParamValue(*row, AValue);
}

// Calls the bound handlers whose event path ends in one of the suffixes, so "Properties.OnChange"
// matches CHANGE. Suffixes must be upper case. A negative AButton means that the event is not a
// button click.
void TzefReportManager::InvokeRowMethods(TzefEditorRow &ARow, const QStringList &AEventSuffixes, int AButton)
{
  const auto it = FRowMethods.find(&ARow);
  if (it == FRowMethods.end())
    return;
  // A copy: a handler may rebuild the rows.
  const std::vector<std::pair<QString, TzefEventMethod>> methods = it->second;
  // Copied for the same reason as the method list: ARow may be gone once the first handler has
  // run.
  const QString rowName = ARow.Name;
  for (const auto &[path, method] : methods) {
    const QString upper = path.toUpper();
    if (!method.Data || std::none_of(AEventSuffixes.begin(), AEventSuffixes.end(),
                                     [&](const QString &ASuffix) { return upper.endsWith(ASuffix); }))
      continue;
    // The program's handlers take the manager first; a plain handler takes the row's name.
    const QMetaObject *meta = method.Data->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
      const QMetaMethod m = meta->method(i);
      if (QString::fromLatin1(m.name()) != method.Code)
        continue;
      // The type is compared as text, so a handler must declare this parameter with its full
      // namespace to count as one that takes the manager.
      const bool withManager = m.parameterCount() >= 2 && m.parameterTypeName(0) == QByteArrayLiteral("zef::report::TzefReportManager*");
      // The signature has to fit the event: a click needs manager, name and button number, a
      // change needs manager and name or the name alone. Overloads that do not fit are passed over
      // and the search goes on. Direct calls mean the handler has finished before the next one
      // starts.
      if (withManager && AButton >= 0 && m.parameterCount() == 3)
        m.invoke(method.Data, Qt::DirectConnection, Q_ARG(zef::report::TzefReportManager *, this), Q_ARG(QString, rowName),
                 Q_ARG(int, AButton));
      else if (withManager && AButton < 0 && m.parameterCount() == 2)
        m.invoke(method.Data, Qt::DirectConnection, Q_ARG(zef::report::TzefReportManager *, this), Q_ARG(QString, rowName));
      else if (!withManager && AButton < 0 && m.parameterCount() == 1)
        m.invoke(method.Data, Qt::DirectConnection, Q_ARG(QString, rowName));
      else
        continue;
      // Only the first fitting overload is called, so one binding never fires twice for an event.
      break;
    }
  }
}

bool TzefReportManager::HasButtons(const TzefEditorRow &ARow) const
{
  const auto it = FRowMethods.find(&ARow);
  if (it == FRowMethods.end())
    return false;
  return std::any_of(it->second.begin(), it->second.end(),
                     [](const auto &AMethod) { return AMethod.first.toUpper().endsWith(QLatin1String("BUTTONCLICK")); });
}

QStringList TzefReportManager::ButtonCaptions(const TzefEditorRow &ARow) const
{
  const QString setting = ARow.Setting(QStringLiteral("Properties.Buttons"));
  if (setting.trimmed().isEmpty())
    return {QStringLiteral("…"), QStringLiteral("×")};
  // Empty parts are kept, so "A,,B" gives three captions with a blank one in the middle and the
  // positions do not shift.
  QStringList captions = setting.split(QLatin1Char(','));
  for (QString &c : captions)
    c = c.trimmed();
  return captions;
}

void TzefReportManager::ButtonClick(TzefEditorRow &ARow, int AButton)
{
  InvokeRowMethods(ARow, {QStringLiteral("BUTTONCLICK")}, AButton);
}

void TzefReportManager::CloseEditor(TzefEditorRow &ARow)
{
  QTreeWidgetItem *item = ItemOf(&ARow);
  if (!item)
    return;
  const QModelIndex index = FGrid->indexFromItem(item, 1);
  // Emitting closeEditor ends an ordinary edit without committing its text; the call after it
  // deals with an editor that was opened as persistent.
  if (QWidget *editor = FGrid->indexWidget(index))
    emit FDelegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
  FGrid->closePersistentEditor(item, 1);
}

// Sets and shows a value without refreshing queries or calling handlers, and without the check for
// an equal value. Use SetParamValue() when the rest of the form has to follow the change.
void TzefReportManager::SetRowValueDirect(TzefEditorRow &ARow, const Variant &AValue)
{
  ARow.Value = AValue.IsEmpty() ? Variant::Null() : AValue;
  if (QTreeWidgetItem *item = ItemOf(&ARow)) {
    const QModelIndex index = FGrid->indexFromItem(item, 1);
    if (QWidget *editor = FGrid->indexWidget(index))
      FDelegate->setEditorData(editor, index);
  }
  UpdateRowItem(&ARow);
}

// Passes a changed value to the queries that have a parameter of that name, in any case. Each such
// query is run again once, after its matching parameters are set, and one that was closed is
// opened.
void TzefReportManager::RefreshDependentQueries(const QString &AParamName, const Variant &AValue)
{
  for (auto &[name, ds] : FDataSets) {
    auto *query = dynamic_cast<TzefQuery *>(ds.get());
    if (!query)
      continue;
    bool used = false;
    for (const QString &param : query->ParamNames())
      if (param.compare(AParamName, Qt::CaseInsensitive) == 0) {
        query->SetParamValue(param, AValue);  // bound, never spliced into the text
        used = true;
      }
    if (!used)
      continue;
    if (query->Active())
      query->ReOpen();
    else
      query->Open();
  }
}

void TzefReportManager::ClearRowRecursive(TzefEditorRow &ARow, QStringList &ADone)
{
  // Stops circular lists: if A clears B and B clears A, the second visit to A returns at once. The
  // list goes by name, so a row is cleared once even when several others refer to it.
  if (ADone.contains(ARow.Name))
    return;
  ADone << ARow.Name;
  SetParamValue(ARow, Variant::Null());
  // The walk continues even if the row was already Null, so rows further down the chain are still
  // cleared.
  for (const QString &name : ClearList(ARow.Name))
    if (TzefEditorRow *other = FindRow(name.trimmed()))
      ClearRowRecursive(*other, ADone);
}

void TzefReportManager::ClearRow(TzefEditorRow &ARow)
{
  QStringList done;
  ClearRowRecursive(ARow, done);
}

void TzefReportManager::ClearFocusedRow()
{
  if (TzefEditorRow *row = FocusedRow()) {
    if (QTreeWidgetItem *item = ItemOf(row))
      FGrid->closePersistentEditor(item, 1);
    ClearRow(*row);
  }
}

void TzefReportManager::SaveParams()
{
  TReportParameters &store = ReportParameters();
  for (TzefEditorRow *row : EditorRows()) {
    const QString key = TReportParameters::Key(row->ReportName, row->Name);
    const TReportParamValues *stored = store.Find(key);
    // Only the current value is replaced; the default stays what it was, or Null when the row had
    // no entry.
    store.Set(key, {stored ? stored->DefaultValue : Variant::Null(), row->Value});
  }
}

// Puts the rows back to their stored defaults. The store is emptied only afterwards, because the
// defaults are read from it.
void TzefReportManager::ClearParams(bool AAll)
{
  TReportParameters &store = ReportParameters();
  for (TzefEditorRow *row : EditorRows()) {
    const TReportParamValues *stored = store.Find(TReportParameters::Key(row->ReportName, row->Name));
    SetParamValue(*row, stored ? stored->DefaultValue : Variant::Null());
  }
  if (AAll)
    store.Clear();
}

// ---------------------------------------------------------------------------------------
// Preparation

QString TzefReportManager::QuotedStr(const QString &AText)
{
  QString inner = AText;
  // Doubles inner apostrophes, so O'Neil becomes 'O''Neil' and the text cannot end the literal
  // early.
  return QLatin1Char('\'') + inner.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Writes a value as an expression of the report engine. The order of the tests matters: booleans
// come before ordinals so they are written as words, and currency comes before the general numbers
// so it does not pass through a double.
QString TzefReportManager::VariableExpression(const Variant &AValue)
{
  if (AValue.IsNull() || AValue.IsEmpty())
    return QStringLiteral("Null");
  if (AValue.IsStr())
    return QuotedStr(AValue.AsString());
  if (AValue.Type() == varBoolean)
    return AValue.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
  if (AValue.IsOrdinal())
    return QString::number(AValue.AsInt64());
  if (AValue.Type() == varCurrency)
    return AValue.AsCurrency().ToString(u'.');
  if (AValue.IsNumeric() || AValue.Type() == varDate)
    return QString::number(AValue.AsDouble(), 'g', 17);
  return QuotedStr(AValue.AsString());
}

// Gives the wording of one value for the filter text, or an empty string when the row should not
// be mentioned. The caller has already sorted out null values.
QString TzefReportManager::FilterPart(const TzefEditorRow &ARow, const Variant &AValue) const
{
  using F = TzefEditorRow::TFilterText;
  const TzefEditorKind kind = ARow.EditorKind();
  const F ft = ARow.InFilterText;
  const auto yesNo = [&] { return AValue.AsBoolean() ? QStringLiteral("Igen") : QStringLiteral("Nem"); };
  if (ft == F::ftText)
    return ARow.IsLookupEditor() ? ARow.DisplayTextOf(AValue) : AValue.AsString();
  if (ft == F::ftFalse)
    return {};
  // A visible row without a filter setting is treated like TRUE; a hidden one falls through to the
  // narrower rules below.
  if (ft == F::ftTrue || (ft == F::ftNull && ARow.Visible)) {
    switch (kind) {
      case TzefEditorKind::ekRadioGroup: return ARow.DisplayTextOf(AValue);
      case TzefEditorKind::ekCheckGroup: return ARow.CheckGroupText(AValue);
      case TzefEditorKind::ekCheckBox: return yesNo();
      default: return AValue.AsString();
    }
  }
  // ftIfFalse, ftIfTrue, ftIfNotFirst and a hidden ftNull row
  if (kind == TzefEditorKind::ekCheckBox) {
    // Only the named state is worth mentioning: with IFFALSE a ticked box gives nothing and an
    // unticked one gives "Nem". IFTRUE works the other way round.
    if (ft == F::ftIfFalse)
      return AValue.AsBoolean() ? QString() : QStringLiteral("Nem");
    if (ft == F::ftIfTrue)
      return AValue.AsBoolean() ? QStringLiteral("Igen") : QString();
    return yesNo();
  }
  if (kind == TzefEditorKind::ekRadioGroup) {
    // The first item stands for no restriction under IFNOTFIRST, so choosing it leaves the row out
    // of the filter text.
    if (ft == F::ftIfNotFirst && AValue.AsString() == ARow.FirstItemValue().AsString())
      return {};
    return ARow.DisplayTextOf(AValue);
  }
  return {};
}

// Hands one row to the report in up to three ways: its display text in the variable TextParamName,
// its value in the variable named after the row, and a caption with value added to AFilterText.
// Variables the template does not declare are not created.
void TzefReportManager::PassRowValue(TzefReport &AReport, TzefEditorRow &ARow, QString &AFilterText)
{
  using F = TzefEditorRow::TFilterText;
  Variant v = ARow.Value;
  const bool isNull = v.IsNull() || v.IsEmpty();
  const TzefEditorKind kind = ARow.EditorKind();
  // Works on the copy, so the row keeps its date while the report receives the formatted text.
  if (kind == TzefEditorKind::ekDate && !isNull && v.Type() == varDate)
    v = Variant(DateToStr(v.AsDateTime()));

  if (!ARow.TextParamName.isEmpty() && AReport.HasVariable(ARow.TextParamName)) {
    // Starts as the raw value, which stays wherever no case below replaces it; a null is therefore
    // passed on as Null.
    Variant text = v;
    if (!isNull) {
      switch (kind) {
        case TzefEditorKind::ekLookup: text = Variant(ARow.DisplayText()); break;
        case TzefEditorKind::ekRadioGroup:
          if (!(ARow.InFilterText == F::ftIfNotFirst && v.AsString() == ARow.FirstItemValue().AsString()))
            text = Variant(ARow.DisplayTextOf(v));
          break;
        case TzefEditorKind::ekCheckGroup: text = Variant(ARow.CheckGroupText(v)); break;
        case TzefEditorKind::ekCheckBox:
          if (ARow.InFilterText == F::ftIfFalse) {
            if (!v.AsBoolean())
              text = Variant(QStringLiteral("Nem"));
          } else if (ARow.InFilterText == F::ftIfTrue) {
            if (v.AsBoolean())
              text = Variant(QStringLiteral("Igen"));
          } else
            text = Variant(v.AsBoolean() ? QStringLiteral("Igen") : QStringLiteral("Nem"));
          break;
        default: text = Variant(v.AsString()); break;
      }
    }
    AReport.SetVariable(ARow.TextParamName, VariableExpression(text));
  }

  const bool hasVariable = AReport.HasVariable(ARow.Name);
  // Relies on the order of the enum: settings below ftTrue put a row into the filter text only if
  // the template also declares its variable.
  if (!hasVariable && int(ARow.InFilterText) < int(F::ftTrue))
    return;
  // Set before the null check, so an unset row overwrites the template's own expression with Null.
  if (hasVariable)
    AReport.SetVariable(ARow.Name, VariableExpression(v));
  if (isNull)
    return;
  QString part = FilterPart(ARow, v);
  if (part.isEmpty())
    return;
  QString caption = ARow.Caption;
  // Spaces inside caption and value become no-break spaces. The only ordinary space is the one
  // after the semicolon, so a long filter text wraps between entries and not within one.
  caption.replace(QLatin1Char(' '), NoBreakSpace);
  part.replace(QLatin1Char(' '), NoBreakSpace);
  // The inverse format puts the value in bold, the normal one the caption.
  if (FilterTextInverzFormat)
    AFilterText += caption + QLatin1Char(':') + NoBreakSpace + QStringLiteral("<b>") + part + QStringLiteral("</b>; ");
  else
    AFilterText += QStringLiteral("<b>") + caption + QStringLiteral(":</b>") + NoBreakSpace + part + QStringLiteral("; ");
}

// Appends the pages of the listed reports to AReport, one after the other. It throws ERMException
// for a missing required value or a template that does not load, and returns false with Errors
// filled when the engine fails.
bool TzefReportManager::PrepareReport(TzefReport &AReport, bool APrint, bool AExcel)
{
  Errors.clear();
  // Required rows are enforced only if a required style was assigned. The check comes before any
  // handler runs, so OnAfterPrepareReports is not called for a preparation that never began.
  if (RequiredStyleAssigned)
    for (TzefEditorRow *row : EditorRows())
      if (row->Required && (row->Value.IsNull() || row->Value.IsEmpty()))
        ZEF_RAISE(ERMException, QStringLiteral("%1 \"%2\" paramétert kötelező megadni!")
                                    .arg(HungarianArticle(row->Caption, true), row->Caption));
  AReport.Template().Clear();
  // The checks below depend on silent mode: without it LoadFromFile() and PrepareReport() would
  // throw instead of returning false.
  AReport.EngineOptions.SilentMode = true;
  if (OnBeforePrepareReports)
    OnBeforePrepareReports(this);
  // Declared right after the opening event, so the closing one follows on success, on failure and
  // on an exception alike.
  TAtExit after{[this] {
    if (OnAfterPrepareReports)
      OnAfterPrepareReports(this);
  }};
  if (OnInitReport)
    OnInitReport(&AReport);
  QMetaObject::Connection progress = connect(&AReport, &TzefReport::Progress, this, [this, &AReport](int APage) {
    if (OnProgress)
      OnProgress(&AReport, APage);
  });
  // Destroyed before the guard above, so the progress link is gone by the time
  // OnAfterPrepareReports runs. Without it, a report object used again would report its pages once
  // per earlier call.
  TAtExit detach{[progress] { QObject::disconnect(progress); }};
  // Applied after OnInitReport, so the catalogue's properties override what that handler set.
  for (const auto &[name, value] : FReportProperties)
    SetPropertyValueByPath(&AReport, name, value);
  for (const auto &[name, file] : FReportList) {
    // Errors then belong to the report at hand, and the list copied on failure names no earlier
    // one.
    AReport.ClearErrors();
    if (!AReport.LoadFromFile(file))
      ZEF_RAISE(ERMException, QStringLiteral("%1 \"%2\" jelentés nem található!").arg(HungarianArticle(file, true), file));
    // Built anew for each template, because the variables a template declares help decide which
    // rows are mentioned. Rows of the other reports are passed as well.
    QString filterText;
    for (TzefEditorRow *row : EditorRows())
      PassRowValue(AReport, *row, filterText);
    if (AReport.HasVariable(QStringLiteral("IN_FILTER_TEXT")))
      AReport.SetVariable(QStringLiteral("IN_FILTER_TEXT"), QuotedStr(filterText));
    if (ExcelEnabled && AReport.HasVariable(QStringLiteral("IN_EXCEL")))
      AReport.SetVariable(QStringLiteral("IN_EXCEL"), AExcel ? QStringLiteral("True") : QStringLiteral("False"));
    // Runs after the row values are set, so the handler has the last word on a variable. Leaving
    // the value Empty keeps what is there.
    if (OnGetRepVarValue)
      for (const QString &var : AReport.VariableNames()) {
        Variant value;
        OnGetRepVarValue(&AReport, var, value);
        if (!value.IsEmpty())  // the handler quotes its texts itself
          AReport.SetVariable(var, value.IsStr() ? value.AsString() : VariableExpression(value));
      }
    if (OnPrepareReport)
      OnPrepareReport(this, name);
    AReport.EngineOptions.PrinterName = Printer;
    if (OnProgressStart)
      OnProgressStart(&AReport);
    // Passing false keeps the pages prepared so far, which is how several reports end up in one
    // document.
    const bool ok = AReport.PrepareReport(false);
    if (OnProgressEnd)
      OnProgressEnd(&AReport);
    if (!ok) {
      Errors = AReport.Errors();
      AReport.Template().Clear();
      // Pages of reports that had already succeeded are dropped too, so the caller never gets part
      // of a document.
      AReport.PreparedPages().Clear();
      return false;
    }
  }
  (void)APrint;  // the print dialog choice is ShowDialog, read when printing
  return true;
}

std::unique_ptr<TzefReport> TzefReportManager::PrepareReport(bool APrint, bool AExcel)
{
  auto report = std::make_unique<TzefReport>();
  // A failed preparation gives null, with the messages left in Errors; exceptions pass through to
  // the caller.
  if (!PrepareReport(*report, APrint, AExcel))
    return nullptr;
  return report;
}

void TzefReportManager::ShowReport(bool APrint)
{
  std::unique_ptr<TzefReport> report = PrepareReport(APrint, false);
  if (!report)
    return;
  if (APrint) {
    // Only directory and last suffix are removed: "out/list.2.pdf" gives the title "list.2".
    if (!FileName.isEmpty())
      report->PreparedPages().Info.Title = QFileInfo(FileName).completeBaseName();  // the print job's name
    report->Print(Printer, ShowDialog, this);
    return;
  }
  ExecPreviewDialog(this, Caption, [&](QDialog &ADialog, QVBoxLayout &ALayout) {
    auto *preview = new TReportPreview(&ADialog);
    // The preview gets a plain pointer. The report stays owned by this method and is freed when
    // ShowReport() returns, so the preview must not be used after that.
    preview->SetReport(report.get());
    ALayout.addWidget(preview);
  }, QSize(900, 700));
}

}  // namespace zef::report
