/*
 * An editable combo that picks a key from a list read in slices and writes it to a bound dataset
 * field. Typing goes through LookupText to LoadSlice, which has the filter source refill FList;
 * choosing a row puts its key into the field. In the other direction dataset events lead to
 * SyncDisplay, which compares key and display text with those last synced and reloads only on a
 * difference. FUpdating is set while the combo itself changes data or list, so that DataEvent
 * ignores the echoes. The properties object passes its field names on to the filter source.
 */
#include "zefsqlfiltercombobox.h"

#include "zef/common/dialogs.h"
#include "zef/common/varianthelper.h"
#include "zef/database/zefdatasetmodel.h"
#include "zefsqlfilterdatasource.h"
#include "zef/common/exceptiontext.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

namespace zef {

namespace {
// Variant() and Variant::Null() both count as no value; the code uses the first for "nothing
// remembered" and the second as an empty key or filter.
bool IsNothing(const Variant &v) { return v.IsNull() || v.IsEmpty(); }
bool IsEditing(const TzefDataSet *ds)
{
  return ds && (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert);
}
} // namespace

// ---- properties ---------------------------------------------------------------------

TzefSQLFilterComboboxProperties::TzefSQLFilterComboboxProperties(TzefSQLFilterCombobox *ACombo)
    : QObject(ACombo), FCombo(ACombo)
{
  setObjectName(QStringLiteral("Properties"));
}

void TzefSQLFilterComboboxProperties::SetDisplayDataSourceObject(QObject *AValue)
{
  FDisplayDataSource = qobject_cast<TzefDataSource *>(AValue);
  FCombo->Attach();
}

void TzefSQLFilterComboboxProperties::SetDisplayFieldName(const QString &AValue)
{
  FDisplayFieldName = AValue;
  // Nothing is read here; clearing FSynced makes the next SyncDisplay load again instead of
  // returning early.
  FCombo->FSynced = false;
}

void TzefSQLFilterComboboxProperties::SetSQLFilterDataSource(TZefSQLFilterDataSource *AValue)
{
  if (AValue == FSQLFilterDataSource)
    return;
  // The old source lets go of the combo before the new one takes it, so at most one source keeps
  // it attached through this property.
  if (FSQLFilterDataSource)
    FSQLFilterDataSource->DetachCombo(FCombo);
  FSQLFilterDataSource = AValue;
  if (FSQLFilterDataSource)
    FSQLFilterDataSource->AttachCombo(FCombo);
  CopyToDataSource();
  FCombo->FSynced = false;
}

void TzefSQLFilterComboboxProperties::SetKeyFieldNames(const QString &AValue)
{
  FKeyFieldNames = AValue;
  CopyToDataSource();
}

void TzefSQLFilterComboboxProperties::SetListFieldNames(const QString &AValue)
{
  FListFieldNames = AValue;
  CopyToDataSource();
}

void TzefSQLFilterComboboxProperties::SetListFieldIndex(int AValue)
{
  FListFieldIndex = AValue;
  CopyToDataSource();
}

// Called by every setter and when a source is attached, so names and source can be set in any
// order. The list column is worked out last, as it depends on the source's filter field.
void TzefSQLFilterComboboxProperties::CopyToDataSource()
{
  if (FSQLFilterDataSource) {
    FSQLFilterDataSource->SetKeyFieldName(FKeyFieldNames);
    FSQLFilterDataSource->SetListFieldNames(FListFieldNames);
    FSQLFilterDataSource->SetListFieldIndex(FListFieldIndex);
  }
  FCombo->ApplyListColumn();
}

void TzefSQLFilterComboboxProperties::UpdateListColumunsCaption()
{
  if (!FSQLFilterDataSource || FSQLFilterDataSource->ColumnsCaption.isEmpty())
    return;
  TzefMemTable &list = FCombo->ListTable();
  for (int i = 0; i < list.FieldCount(); ++i) {
    TzefField &f = list.Fields(i);
    // A label that already differs from the field name is kept, which also makes repeated calls
    // harmless.
    if (f.DisplayLabel() != f.FieldName())
      continue;
    bool found = false;
    QString caption;
    for (const QString &line : std::as_const(FSQLFilterDataSource->ColumnsCaption)) {
      const qsizetype eq = line.indexOf(u'=');
      // "NAME = Név" splits at the first "=" into "NAME" and "Név". A line that starts with "="
      // names no field and is skipped.
      if (eq > 0 && line.left(eq).trimmed().compare(f.FieldName(), Qt::CaseInsensitive) == 0) {
        found = true;
        caption = line.mid(eq + 1).trimmed();
        break;
      }
    }
    const int column = FCombo->ListColumnOf(f.FieldName());
    // Three cases: a caption becomes the label, "NAME=" leaves the column shown under its field
    // name, and a field with no line at all has its column hidden.
    if (found && !caption.isEmpty())
      f.SetDisplayLabel(caption);
    else if (!found && column >= 0)
      FCombo->ListView()->setColumnHidden(column, true);
  }
}

// ---- combo --------------------------------------------------------------------------

TzefSQLFilterCombobox::TzefSQLFilterCombobox(QWidget *AParent)
    : QComboBox(AParent), FProperties(new TzefSQLFilterComboboxProperties(this)), FBinding(new TzefDataBinding(this)),
      FModel(new TzefDataSetModel(&FList, this))
{
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr); // the list narrows through the slices, not through a completer
  setModel(FModel);
  FListView = new QTableView(this); // the combo takes it over as its list
  FListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  FListView->verticalHeader()->setVisible(false);
  FListView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setView(FListView);
  // textEdited comes from user input only, unlike textChanged, so texts set by the code do not
  // start a lookup.
  connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &t) {
    FTyped = true;
    try {
      LookupText(t);
    } catch (const Exception &e) {
      // A slot must not throw: the user sees why the list could not be read.
      ShowMessageOK(zef::UserTextOf(e));
    }
  });
  connect(this, qOverload<int>(&QComboBox::activated), this, &TzefSQLFilterCombobox::RowChosen);
  connect(FBinding, &TzefDataBinding::Changed, this, [this] { Attach(); });
}

TzefSQLFilterCombobox::~TzefSQLFilterCombobox()
{
  // Datasets and filter source hold pointers to the combo, so each must drop it before it is gone.
  for (TzefDataSet *ds : {FObserved, FProperties->DisplayDataSource() ? FProperties->DisplayDataSource()->DataSet() : nullptr})
    if (ds)
      ds->RemoveObserver(this);
  if (auto *src = FProperties->SQLFilterDataSource())
    src->DetachCombo(this);
  FModel->SetDataSet(nullptr); // the list table goes before the model
}

void TzefSQLFilterCombobox::Bind(TzefDataSource *ASource, const QString &AKeyFieldName)
{
  FBinding->Bind(ASource, AKeyFieldName);
}

Variant TzefSQLFilterCombobox::KeyValue() const
{
  TzefField *f = FBinding->Field();
  // An empty dataset has no current record to read, unless a new one is just being inserted.
  if (!f || !FObserved || !FObserved->Active() || (FObserved->IsEmpty() && !FObserved->IsEditing()))
    return Variant::Null();
  return f->Value();
}

int TzefSQLFilterCombobox::ListColumnOf(const QString &AFieldName) const { return FModel->ColumnOfField(AFieldName); }

void TzefSQLFilterCombobox::Attach()
{
  TzefDataSet *bound = FBinding->DataSource() ? FBinding->DataSource()->DataSet() : nullptr;
  if (bound != FObserved) {
    if (FObserved)
      FObserved->RemoveObserver(this);
    FObserved = bound;
    if (FObserved)
      FObserved->AddObserver(this);
  }
  if (TzefDataSource *d = FProperties->DisplayDataSource())
    if (d->DataSet() && d->DataSet() != FObserved) {
      // Removing first keeps repeated Attach calls from registering the combo twice. A display
      // dataset that is also the bound one is already observed above.
      d->DataSet()->RemoveObserver(this);
      d->DataSet()->AddObserver(this);
    }
  SyncDisplay();
}

void TzefSQLFilterCombobox::DataEvent(TzefDataEvent AEvent, int)
{
  if (FUpdating)
    return;
  switch (AEvent) {
  case TzefDataEvent::deLayoutChanged:
  case TzefDataEvent::deDataSetChanged:
  case TzefDataEvent::deScrolled: break;
  case TzefDataEvent::deStateChanged:
    // Leaving edit mode, by post or cancel, does go on to SyncDisplay.
    if (IsEditing(FObserved))
      return; // going into edit changes nothing shown
    break;
  default: return;
  }
  try {
    SyncDisplay();
  } catch (const Exception &e) {
    ShowMessageOK(zef::UserTextOf(e));
  }
}

void TzefSQLFilterCombobox::ApplyListColumn()
{
  const QString filterField = FProperties->SQLFilterDataSource() ? FProperties->SQLFilterDataSource()->FilterFieldName()
                                                                 : QString();
  const int column = filterField.isEmpty() ? -1 : ListColumnOf(filterField);
  // The model column decides which field the edit line shows. Changing it makes QComboBox rewrite
  // the text, hence the saved copy.
  if (column >= 0 && column != modelColumn()) {
    // Restored rather than cleared, because LoadSlice calls this with the flag already set.
    const bool was = FUpdating;
    FUpdating = true;
    const QString text = currentText();
    setModelColumn(column);
    SetTextQuietly(text);
    FUpdating = was;
  }
}

void TzefSQLFilterCombobox::SetTextQuietly(const QString &AText)
{
  QLineEdit *e = lineEdit();
  const int cursor = e->cursorPosition();
  const bool blocked = e->blockSignals(true);
  e->setText(AText);
  // Keeps the caret in place while typing; caret 5 with the new text "Kov" moves to 3.
  e->setCursorPosition(std::min(cursor, int(AText.size())));
  e->blockSignals(blocked);
}

void TzefSQLFilterCombobox::LoadSlice(const Variant &AKey, const Variant &AFilter)
{
  TZefSQLFilterDataSource *src = FProperties->SQLFilterDataSource();
  if (!src)
    return;
  // Reloading the list resets the combo's text: the user's text stays as it was.
  const QString text = lineEdit()->text();
  const bool was = FUpdating;
  FUpdating = true;
  try {
    const bool blocked = blockSignals(true);
    src->Filter(AKey, AFilter, FList);
    setCurrentIndex(-1); // a new slice has no focused row yet
    blockSignals(blocked);
  } catch (...) {
    // The user's text is put back before the error goes on to the caller, which shows it.
    blockSignals(false);
    FUpdating = was;
    SetTextQuietly(text);
    throw;
  }
  ApplyListColumn();
  FProperties->UpdateListColumunsCaption();
  FUpdating = was;
  SetTextQuietly(text);
  if (view()->isVisible()) {
    SetListHeight();
    view()->viewport()->update();
  }
}

void TzefSQLFilterCombobox::LookupText(const QString &AText)
{
  Variant search;
  if (!AText.isEmpty()) {
    search = Variant(AText);
  } else {
    QLineEdit *e = lineEdit();
    // With no text given, what stands before the selection, or before the caret, is the search.
    const int upto = e->selectionStart() >= 0 ? e->selectionStart() : e->cursorPosition();
    const QString before = e->text().left(upto);
    search = before.isEmpty() ? Variant::Null() : Variant(before);
  }
  const QString upper = IsNothing(search) ? QString() : search.AsString().toUpper();
  // After "Ko" the last search is "KO"; "Kov" starts with it, so the loaded rows stay and nothing
  // is read. "Ka", or going back from "Kov" to "Ko", does read.
  const bool narrows = !upper.isEmpty() && !FLastSearchValue.isEmpty() && upper.startsWith(FLastSearchValue);
  // The last text is kept on every lookup, so that replacing "Ko" by "Ka" reads again.
  FLastSearchValue = upper;
  if (!narrows)
    LoadSlice(KeyValue(), search);
  // Keeps the first search since the last sync, which Escape returns to.
  if (IsNothing(FInitSearchValue) && !IsNothing(search))
    FInitSearchValue = search;
  if (view()->isVisible()) {
    SetListHeight();
    view()->viewport()->update();
  }
}

void TzefSQLFilterCombobox::SyncDisplay()
{
  TzefDataSet *display = FProperties->DisplayDataSource() ? FProperties->DisplayDataSource()->DataSet() : nullptr;
  QString text;
  // While the bound dataset is being edited the display text is left out, as it may still belong
  // to the old key.
  if (display && display->Active() && !IsEditing(FObserved) && (!display->IsEmpty() || display->IsEditing()))
    if (TzefField *f = display->FindField(FProperties->DisplayFieldName()))
      text = f->AsString();
  const Variant key = KeyValue();
  const bool sameKey = TVariantHelper::SameValue(key, FSyncedKey);
  if (FSynced && sameKey && text == FSyncedText && !FTyped)
    return; // nothing changed: no second read
  FInitSearchValue = Variant();
  // The same display text is the same slice: only the key's row may need focusing.
  const bool sameSlice = FSynced && !FTyped && !text.isEmpty() && text == FSyncedText;
  FTyped = false;
  if (sameSlice) {
    if (!sameKey) {
      const bool blocked = blockSignals(true);
      // FocusKeyRow does nothing while a row is current, so the old row is cleared to make it
      // search for the new key.
      setCurrentIndex(-1);
      blockSignals(blocked);
    }
  } else {
    LoadSlice(key, text.isEmpty() ? Variant::Null() : Variant(text));
  }
  // Recorded after the load, so a read that throws does not pass for a finished sync.
  FLastSearchValue = text.toUpper();
  FSynced = true;
  FSyncedKey = key;
  FSyncedText = text;
  FocusKeyRow();
  // With a key but no display text, the edit line keeps the text of the row just focused. With
  // neither, it is cleared.
  if (!text.isEmpty() || IsNothing(key))
    SetTextQuietly(text);
}

void TzefSQLFilterCombobox::FocusKeyRow()
{
  const Variant key = KeyValue();
  if (IsNothing(key) || currentIndex() >= 0)
    return;
  TzefField *f = FList.Active() ? FList.FindField(FProperties->KeyFieldNames()) : nullptr;
  if (!f)
    return;
  for (int r = 0; r < FList.RecordCount(); ++r)
    if (TVariantHelper::SameValue(FList.ViewValue(r, f->Index()), key)) {
      // The model hands out rows in portions, so the list table can hold more than the model
      // shows. A row must be fetched before it can become current.
      while (r >= FModel->rowCount() && FModel->canFetchMore({}))
        FModel->fetchMore({});
      const bool was = FUpdating;
      FUpdating = true;
      const bool blocked = blockSignals(true);
      setCurrentIndex(r);
      blockSignals(blocked);
      FUpdating = was;
      return;
    }
}

void TzefSQLFilterCombobox::RowChosen(int ARow)
{
  TzefField *keyList = FList.Active() ? FList.FindField(FProperties->KeyFieldNames()) : nullptr;
  TzefField *target = FBinding->Field();
  if (!keyList || !target || !FObserved || ARow < 0 || ARow >= FList.RecordCount())
    return;
  const Variant key = FList.ViewValue(ARow, keyList->Index());
  // Edit and SetValue raise dataset events that would otherwise reload the list in the middle of
  // the choice.
  FUpdating = true;
  try {
    if (!FObserved->IsEditing())
      FObserved->Edit();
    target->SetValue(key);
  } catch (const Exception &e) {
    FUpdating = false;
    ShowMessageOK(zef::UserTextOf(e));
    return;
  }
  FUpdating = false;
  FTyped = false;
  // Remembering the key lets the next sync see it as unchanged.
  FSyncedKey = key;
  FInitSearchValue = Variant();
}

void TzefSQLFilterCombobox::SetListHeight()
{
  const int count = FList.Active() ? FList.RecordCount() : 0;
  // With DropDownRows at 8 and auto height on, 3 records give 3 rows, while 0 or 20 records give
  // 8.
  const int rows = FProperties->DropDownAutoHeight && count >= 1 && count <= FProperties->DropDownRows
                     ? count
                     : FProperties->DropDownRows;
  if (rows != FListRows) {
    FListRows = rows;
    setMaxVisibleItems(rows);
  }
}

void TzefSQLFilterCombobox::showPopup()
{
  // Must come before the base call, which sizes the popup from maxVisibleItems.
  SetListHeight();
  QComboBox::showPopup();
}

void TzefSQLFilterCombobox::keyPressEvent(QKeyEvent *AEvent)
{
  // Read before the base class handles the key, which may change it. Escape restores the first
  // search only if the list was closed.
  const bool listOpen = view()->isVisible();
  const int key = AEvent->key();
  QComboBox::keyPressEvent(AEvent);
  if (key == Qt::Key_Escape && !listOpen && !IsNothing(FInitSearchValue)) {
    try {
      LoadSlice(KeyValue(), FInitSearchValue);
    } catch (const Exception &e) {
      ShowMessageOK(zef::UserTextOf(e));
    }
  }
  int k = key;
  FProperties->Buttons.DoEditKeyDown(k, AEvent->modifiers());
  // A key set to 0 by the call counts as used, and accepting it keeps it from the parent widget.
  if (k == 0)
    AEvent->accept();
}

void TzefSQLFilterCombobox::ClearCache(const QString &AKey)
{
  if (auto *src = FProperties->SQLFilterDataSource())
    src->ClearCache(AKey);
}

void TzefSQLFilterCombobox::ValidateCache(const QString &AKey)
{
  if (auto *src = FProperties->SQLFilterDataSource())
    src->ValidateCache(AKey);
}

void TzefSQLFilterCombobox::CacheReset()
{
  // The list is emptied and the display read again, which reloads the current slice.
  const bool was = FUpdating;
  FUpdating = true;
  const QString text = lineEdit()->text();
  if (FList.Active())
    FList.LoadRows({});
  SetTextQuietly(text);
  FUpdating = was;
  // Without this SyncDisplay would find key and text unchanged and leave the list empty.
  FSynced = false;
  SyncDisplay();
}

void TzefSQLFilterCombobox::DataSourceDestroyed(TZefSQLFilterDataSource *ASource)
{
  // A source the combo no longer uses is ignored, so the current one stays attached.
  if (FProperties->SQLFilterDataSource() == ASource)
    FProperties->SetSQLFilterDataSource(nullptr);
}

} // namespace zef
