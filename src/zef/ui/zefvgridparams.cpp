/*
 * Builds grid rows and editor widgets from described items and reads the entered values back as
 * variants. Preparing clears the grid, resets the items, then creates category rows before editor
 * rows, because an editor row hangs under its category's row. Values are read from the live
 * widgets, so they are gone once the rows are cleared. Items keep raw pointers to rows the grid
 * owns, so rows should be cleared through the controller, which resets both sides. An edit request
 * runs from the grid's event filter through CanEditRow to the chained handlers.
 */
#include "zefvgridparams.h"

#include "zefcurrencyedit.h"

#include "zef/common/datetime.h"
#include "zef/common/propertypath.h"
#include "zef/common/zefexception.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMap>
#include <QSpinBox>

namespace zef {

namespace {

QMap<QString, TzefVGridEditorMaker> &EditorClasses()
{
  // The built-in makers are filled in on the first call, so a registration made at any time is
  // added on top of them.
  static QMap<QString, TzefVGridEditorMaker> classes = [] {
    QMap<QString, TzefVGridEditorMaker> m;
    m.insert(QStringLiteral("TextEdit"), [](QWidget *p) { return new QLineEdit(p); });
    m.insert(QStringLiteral("SpinEdit"), [](QWidget *p) {
      auto *e = new QSpinBox(p);
      // A new QSpinBox accepts only 0 to 99 and would clamp other values.
      e->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
      return e;
    });
    m.insert(QStringLiteral("CheckBox"), [](QWidget *p) { return new QCheckBox(p); });
    m.insert(QStringLiteral("ComboBox"), [](QWidget *p) { return new QComboBox(p); });
    m.insert(QStringLiteral("DateEdit"), [](QWidget *p) {
      auto *e = new QDateEdit(p);
      e->setCalendarPopup(true);
      // Qt shows this text while the date equals the minimum. It is a blank because an empty text
      // would switch the feature off.
      e->setSpecialValueText(QStringLiteral(" "));
      // The minimum date doubles as the "no date" marker that VGridEditorValue turns into Null, so
      // this day itself cannot be entered as a value.
      e->setMinimumDate(QDate(1899, 12, 30));
      e->setDate(e->minimumDate()); // shown empty: no date yet
      return e;
    });
    m.insert(QStringLiteral("CurrencyEdit"), [](QWidget *p) { return new TzefCurrencyEdit(p); });
    return m;
  }();
  return classes;
}

[[noreturn]] void Fail(const QString &AText) { throw Exception(AText); }

} // namespace

void RegisterVGridEditorClass(const QString &AClassName, TzefVGridEditorMaker AMaker)
{
  // An existing name is replaced, built-in ones included. Names are case-sensitive here, unlike
  // item names.
  EditorClasses().insert(AClassName, std::move(AMaker));
}

QWidget *MakeVGridEditor(const QString &AClassName, QWidget *AParent)
{
  const auto it = EditorClasses().constFind(AClassName);
  return it == EditorClasses().constEnd() ? nullptr : (*it)(AParent);
}

Variant VGridEditorValue(QWidget *AEditor)
{
  // Tested first so that the currency editor's own Value is used even if it would also pass a
  // later cast.
  if (auto *e = qobject_cast<TzefCurrencyEdit *>(AEditor))
    return e->Value();
  if (auto *e = qobject_cast<QLineEdit *>(AEditor))
    return e->text().isEmpty() ? Variant::Null() : Variant(e->text());
  if (auto *e = qobject_cast<QSpinBox *>(AEditor))
    return Variant(int32_t(e->value()));
  if (auto *e = qobject_cast<QCheckBox *>(AEditor))
    return e->checkState() == Qt::PartiallyChecked ? Variant::Null() : Variant(e->isChecked());
  if (auto *e = qobject_cast<QComboBox *>(AEditor))
    return e->currentText().isEmpty() ? Variant::Null() : Variant(e->currentText());
  if (auto *e = qobject_cast<QDateEdit *>(AEditor))
    return e->date() == e->minimumDate() ? Variant::Null() : Variant(TDateTime::FromQDate(e->date()));
  // A null editor or a widget of another kind ends here, so a required parameter with such an
  // editor counts as missing.
  return Variant::Null();
}

// --- grid ------------------------------------------------------------------------------

TzefVerticalGrid::TzefVerticalGrid(QWidget *AParent) : QTreeWidget(AParent)
{
  setColumnCount(2);
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // The hidden header still controls the widths: the caption column fits its contents and the
  // value column takes the rest.
  header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  header()->setStretchLastSection(true);
}

QTreeWidgetItem *TzefVerticalGrid::AddCategoryRow(QTreeWidgetItem *AParent, const QString &AName, const QString &ACaption)
{
  auto *row = AParent ? new QTreeWidgetItem(AParent) : new QTreeWidgetItem(this);
  row->setData(0, Qt::UserRole, AName);
  row->setText(0, ACaption);
  // Qt ignores this call for an item outside a tree; the constructor above has already inserted
  // the row.
  row->setFirstColumnSpanned(true);
  QFont f = font();
  f.setBold(true);
  row->setFont(0, f);
  // The expand arrow appears even while the category has no child rows.
  row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  return row;
}

QTreeWidgetItem *TzefVerticalGrid::AddEditorRow(QTreeWidgetItem *AParent, const QString &AName, const QString &ACaption)
{
  auto *row = AParent ? new QTreeWidgetItem(AParent) : new QTreeWidgetItem(this);
  row->setData(0, Qt::UserRole, AName);
  row->setText(0, ACaption);
  return row;
}

void TzefVerticalGrid::SetRowEditor(QTreeWidgetItem *ARow, QWidget *AEditor)
{
  // The grid takes ownership of the editor and deletes it with the row.
  setItemWidget(ARow, 1, AEditor);
  if (AEditor) {
    // The row pointer stored on the editor lets eventFilter find the row from the widget alone.
    AEditor->setProperty("zefVGridRow", QVariant::fromValue(static_cast<void *>(ARow)));
    AEditor->installEventFilter(this);
    // Focus, mouse and key events can go to an inner widget, such as a spin box's line edit, so
    // the children are watched too.
    for (QWidget *child : AEditor->findChildren<QWidget *>())
      child->installEventFilter(this);
  }
}

bool TzefVerticalGrid::CanEditRow(QTreeWidgetItem *ARow)
{
  bool allow = true;
  if (OnEditing)
    OnEditing(ARow, allow);
  return allow;
}

// An editor that may not be edited now takes neither the focus, the mouse nor keys.
bool TzefVerticalGrid::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  switch (AEvent->type()) {
  case QEvent::FocusIn:
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick:
  case QEvent::KeyPress: {
    QObject *o = AWatched;
    // Climbs from an inner widget to the editor that carries the row pointer. If none is found,
    // the event takes its normal course.
    while (o && !o->property("zefVGridRow").isValid())
      o = o->parent();
    if (!o)
      break;
    auto *row = static_cast<QTreeWidgetItem *>(o->property("zefVGridRow").value<void *>());
    // The row is selected before the veto is asked, so clicking a refused editor still moves the
    // selection.
    setCurrentItem(row);
    if (!CanEditRow(row)) {
      // Swallowing the event does not undo a focus change that has already happened, so the grid
      // takes the focus back.
      if (AEvent->type() == QEvent::FocusIn)
        setFocus();
      return true;
    }
    break;
  }
  default:
    break;
  }
  return QTreeWidget::eventFilter(AWatched, AEvent);
}

// --- items -----------------------------------------------------------------------------

TzefCustomControlItem::TzefCustomControlItem(TzefCustomControlItems &ACollection)
    : FCollection(ACollection), FName(ACollection.GetNextUniqueName())
{
  // Set in the body because FCaption is declared before FName and would be initialised before it.
  // A later SetName leaves the caption as it is.
  FCaption = FName;
}

TzefVGridCustomParamsController &TzefCustomControlItem::ParamController() const { return FCollection.Controller(); }

void TzefCustomControlItem::SetName(const QString &AValue)
{
  if (AValue == FName)
    return;
  // The lookup ignores case and may return this item itself, so changing "Rate" to "rate" is
  // allowed.
  if (TzefCustomControlItem *other = FCollection.FindByName(AValue); other && other != this)
    Fail(QStringLiteral("Name \"%1\" is alread exists, please choose another one!").arg(AValue));
  FName = AValue;
  NameChanged();
}

void TzefCustomEditorItem::SetCategory(const QString &AValue)
{
  TzefCategoryItem *category = nullptr;
  if (!AValue.isEmpty()) {
    category = ParamController().CategoryByName(AValue);
    if (!category)
      Fail(QStringLiteral("Category \"%1\", not exists!").arg(AValue));
  }
  // Assigned only after the lookup succeeded, so a refused name leaves the old category in place.
  // The pointer does not own the category, which must stay in its collection while it is
  // referenced.
  FCategory = AValue;
  FCategoryParam = category;
}

void TzefCustomEditorItem::UnPrepare()
{
  // Only the pointer is dropped. The controller has already cleared the grid by now, so the row
  // must not be touched here.
  FEditorRow = nullptr;
  TzefCustomControlItem::UnPrepare();
}

void TzefCategoryItem::Prepare()
{
  TzefVGridCustomParamsController &c = ParamController();
  // A parent category must stand earlier in the collection. Otherwise it has no row yet and this
  // one lands at the top level.
  QTreeWidgetItem *parentRow = FCategoryParam ? FCategoryParam->EditorRow() : nullptr;
  FEditorRow = c.VerticalGrid()->AddCategoryRow(parentRow, Name(), Caption());
  bool expand = true;
  if (c.OnExpandCategory)
    c.OnExpandCategory(*this, expand);
  FEditorRow->setExpanded(expand);
  TzefCustomControlItem::Prepare();
}

QWidget *TzefEditorItem::Editor() const
{
  return FEditorRow ? ParamController().VerticalGrid()->RowEditor(FEditorRow) : nullptr;
}

Variant TzefEditorItem::Value() const
{
  if (!Prepared() || !FEditorRow)
    return Variant::Null();
  QWidget *editor = Editor();
  return editor ? VGridEditorValue(editor) : Variant::Null();
}

void TzefEditorItem::SetEditorProperty(const QString &AName, const QString &AValue)
{
  // Without a live editor the setting is dropped, not kept for a later Prepare.
  if (QWidget *editor = Editor())
    SetPropertyValueByPath(editor, AName, Variant(AValue));
}

void TzefEditorItem::Prepare()
{
  TzefVGridCustomParamsController &c = ParamController();
  TzefVerticalGrid *grid = c.VerticalGrid();
  QTreeWidgetItem *parentRow = FCategoryParam ? FCategoryParam->EditorRow() : nullptr;
  FEditorRow = grid->AddEditorRow(parentRow, Name(), Caption());
  if (c.RequiredStyle && Required) {
    QFont f = grid->font();
    f.setBold(c.RequiredStyle->Bold);
    FEditorRow->setFont(0, f);
    FEditorRow->setForeground(0, c.RequiredStyle->TextColor);
  }
  if (!DataType.isEmpty())
    FEditorRow->setData(1, Qt::UserRole, DataType);
  QWidget *editor = EditorClassName.isEmpty() ? nullptr : MakeVGridEditor(EditorClassName, grid);
  // Also reached when the named class is not registered. With no class name, "integer" gives a
  // SpinEdit, while "Date" falls through to a TextEdit.
  if (!editor && DataType.compare(QLatin1String("Integer"), Qt::CaseInsensitive) == 0)
    editor = MakeVGridEditor(QStringLiteral("SpinEdit"), grid);
  if (!editor)
    editor = MakeVGridEditor(QStringLiteral("TextEdit"), grid);
  // Must come before the settings below, because SetEditorProperty finds the editor through the
  // row.
  grid->SetRowEditor(FEditorRow, editor);
  // Applied before the signals are connected, so these initial settings do not trigger
  // EditValueChanged through them.
  for (const QString &line : EditorProperties) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // Splits at the first "=", so "Mask=a=b" sets Mask to "a=b". A line without "=" or with
    // nothing before it is skipped. The name is trimmed, the value is not.
    if (eq > 0)
      SetEditorProperty(line.left(eq).trimmed(), line.mid(eq + 1));
  }
  // Value changes reach the item.
  auto notify = [this] { EditValueChanged(); };
  // The editor is also the context object, so the connection ends with the widget and each Prepare
  // connects afresh.
  if (auto *e = qobject_cast<QLineEdit *>(editor))
    QObject::connect(e, &QLineEdit::textChanged, editor, notify);
  else if (auto *e = qobject_cast<QSpinBox *>(editor))
    QObject::connect(e, &QSpinBox::valueChanged, editor, notify);
  else if (auto *e = qobject_cast<QCheckBox *>(editor))
    QObject::connect(e, &QCheckBox::stateChanged, editor, notify);
  else if (auto *e = qobject_cast<QComboBox *>(editor))
    QObject::connect(e, &QComboBox::currentTextChanged, editor, notify);
  else if (auto *e = qobject_cast<QDateEdit *>(editor))
    QObject::connect(e, &QDateEdit::dateChanged, editor, notify);
  TzefCustomControlItem::Prepare();
}

// --- collections -------------------------------------------------------------------------

TzefCustomControlItem *TzefCustomControlItems::FindByName(const QString &AName) const
{
  for (const auto &item : FItems)
    if (item->Name().compare(AName, Qt::CaseInsensitive) == 0)
      return item.get();
  return nullptr;
}

TzefCustomControlItem *TzefCustomControlItems::FindByRow(const QTreeWidgetItem *ARow) const
{
  // Unprepared items have a null row, so a null argument would otherwise match the first of them.
  if (!ARow)
    return nullptr;
  for (const auto &item : FItems)
    if (auto *e = dynamic_cast<TzefCustomEditorItem *>(item.get()); e && e->EditorRow() == ARow)
      return item.get();
  return nullptr;
}

QString TzefCustomControlItems::GetNextUniqueName() const
{
  // Example: with Parameter1, parameter7 and ParameterX the result is Parameter8, since "X" is no
  // number. Gaps are not refilled, and an empty collection starts at 1.
  int highest = 0;
  for (const auto &item : FItems) {
    const QString name = item->Name();
    if (!name.startsWith(FNamePrefix, Qt::CaseInsensitive))
      continue;
    bool ok = false;
    const int n = name.mid(FNamePrefix.size()).toInt(&ok);
    if (ok && n > highest)
      highest = n;
  }
  return FNamePrefix + QString::number(highest + 1);
}

TzefCustomControlItem &TzefCustomControlItems::AddItem(std::unique_ptr<TzefCustomControlItem> AItem)
{
  FItems.push_back(std::move(AItem));
  // The items live on the heap, so this reference stays valid when the vector grows, until the
  // item is removed.
  return *FItems.back();
}

TzefCategoryItem &TzefCategoryItems::Add()
{
  // The item picks its default name while being constructed, before it joins the collection.
  return static_cast<TzefCategoryItem &>(AddItem(Controller().NewCategoryItem(*this)));
}

TzefEditorItem &TzefEditorItems::Add()
{
  return static_cast<TzefEditorItem &>(AddItem(Controller().NewEditorItem(*this)));
}

// --- controller --------------------------------------------------------------------------

TzefVGridCustomParamsController::TzefVGridCustomParamsController()
    : FCategories(std::make_unique<TzefCategoryItems>(*this, QStringLiteral("Category"))),
      FEditors(std::make_unique<TzefEditorItems>(*this, QStringLiteral("Parameter")))
{
}

TzefVGridCustomParamsController::~TzefVGridCustomParamsController()
{
  // The handler installed in the grid captures this object, so it has to be taken out first.
  SetVerticalGrid(nullptr);
  // Editors hold raw pointers to categories and therefore go first.
  FEditors.reset();
  FCategories.reset();
}

std::unique_ptr<TzefCategoryItem> TzefVGridCustomParamsController::NewCategoryItem(TzefCustomControlItems &ACollection)
{
  return std::make_unique<TzefCategoryItem>(ACollection);
}

std::unique_ptr<TzefEditorItem> TzefVGridCustomParamsController::NewEditorItem(TzefCustomControlItems &ACollection)
{
  return std::make_unique<TzefEditorItem>(ACollection);
}

void TzefVGridCustomParamsController::SetVerticalGrid(TzefVerticalGrid *AGrid)
{
  if (AGrid == FVerticalGrid)
    return;
  // Overwrites whatever handler the grid has now, so the grid's own handler should be set before
  // attaching.
  if (FVerticalGrid)
    FVerticalGrid->OnEditing = std::move(FOldVGridEditing);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly.
  FOldVGridEditing = nullptr;
  FVerticalGrid = AGrid;
  if (!FVerticalGrid)
    return;
  FOldVGridEditing = FVerticalGrid->OnEditing;
  // The grid's own handler decides first, the controller's last.
  FVerticalGrid->OnEditing = [this](QTreeWidgetItem *ARow, bool &AAllow) {
    if (FOldVGridEditing)
      FOldVGridEditing(ARow, AAllow);
    // The controller can refuse an edit but cannot lift the grid's veto. Category rows match no
    // editor item, so they are not asked about.
    if (AAllow && OnEditing)
      if (TzefEditorItem *item = EditorByRow(ARow))
        OnEditing(*item, AAllow);
  };
}

void TzefVGridCustomParamsController::RequireGrid() const
{
  if (!FVerticalGrid)
    Fail(QStringLiteral("Assign verticalgrid before prepare!"));
}

void TzefVGridCustomParamsController::Prepare()
{
  RequireGrid();
  // Removes the rows of an earlier Prepare, which would otherwise appear twice. Values typed into
  // the old editors are lost.
  UnPrepare();
  PrepareAll();
}

void TzefVGridCustomParamsController::UnPrepare()
{
  RequireGrid();
  FVerticalGrid->ClearRows();
  UnPrepareAll();
}

void TzefVGridCustomParamsController::PrepareAll()
{
  for (int i = 0; i < FCategories->Count(); ++i)
    FCategories->Item(i).Prepare();
  for (int i = 0; i < FEditors->Count(); ++i)
    FEditors->Item(i).Prepare();
}

void TzefVGridCustomParamsController::UnPrepareAll()
{
  for (int i = 0; i < FEditors->Count(); ++i)
    FEditors->Item(i).UnPrepare();
  for (int i = 0; i < FCategories->Count(); ++i)
    FCategories->Item(i).UnPrepare();
}

void TzefVGridCustomParamsController::GetCategoryNames(QStringList &AList) const
{
  AList.clear();
  for (int i = 0; i < FCategories->Count(); ++i)
    AList << FCategories->Item(i).Name();
}

void TzefVGridCustomParamsController::CheckRequiredItem() const
{
  for (int i = 0; i < FEditors->Count(); ++i) {
    const TzefEditorItem &item = FEditors->Items(i);
    // Stops at the first missing value in collection order. Unprepared items read as Null, so call
    // this while the rows exist. An untouched spin box holds 0 and passes.
    if (item.Required && item.Value().IsNull())
      Fail(QStringLiteral("A(z) \"%1\" paramétert kötelező megadni!").arg(item.Caption()));
  }
}

TzefCustomEditorItem *TzefVGridCustomParamsController::CustomEditorByName(const QString &AName) const
{
  // Names are unique only within one collection; when an editor and a category share a name, the
  // editor wins.
  if (TzefEditorItem *e = EditorByName(AName))
    return e;
  return CategoryByName(AName);
}

TzefCustomEditorItem *TzefVGridCustomParamsController::CustomEditorByRow(const QTreeWidgetItem *ARow) const
{
  if (TzefEditorItem *e = EditorByRow(ARow))
    return e;
  return CategoryByRow(ARow);
}

} // namespace zef
