/*
 * Shows a list data set in a combo box and keeps the key of the chosen row as its value. Rows pass
 * from the data set through the source model and a filter proxy to the popup table, so a visible
 * row must be mapped back before the data set is read. A loaded value goes through SetEditValue to
 * ShowKey, while a user's choice goes through SelectListRow to the virtual UserChoseKey, which the
 * data-bound editors extend to write their field. With lookup sync on, the value also follows the
 * list data set's current record.
 */
#include "zeflookupcombobox.h"

#include "zef/common/varianthelper.h"
#include "zef/database/zefdatasetmodel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSortFilterProxyModel>
#include <QTableView>

namespace zef {

namespace {
// Keys of one or several fields (an array) compared item by item.
bool SameKey(const Variant &A, const Variant &B)
{
  // A plain value never equals an array, not even an array of one item with that value.
  // KeyOfSourceRow keeps to the same split: one key field gives a plain value, several give an
  // array.
  if (A.IsArray() != B.IsArray())
    return false;
  if (!A.IsArray())
    return TVariantHelper::Equals(A, B);
  if (A.ArrayCount() != B.ArrayCount())
    return false;
  for (int i = 0; i < A.ArrayCount(); ++i)
    if (!TVariantHelper::Equals(A[i], B[i]))
      return false;
  return true;
}
} // namespace

// ---------------------------------------------------------------- data link

TzefLookupDataLink::TzefLookupDataLink(TzefDataSet *ADataSet) : FDataSet(ADataSet)
{
  if (FDataSet)
    FDataSet->AddObserver(this);
}

TzefLookupDataLink::~TzefLookupDataLink()
{
  if (FDataSet)
    FDataSet->RemoveObserver(this);
}

void TzefLookupDataLink::DataEvent(TzefDataEvent AEvent, int)
{
  switch (AEvent) {
  case TzefDataEvent::deLayoutChanged:
  case TzefDataEvent::deDataSetChanged:
  case TzefDataEvent::deScrolled:
    // The callback is assigned after construction, so events that arrive before then are dropped.
    if (OnDataSetChange)
      OnDataSetChange();
    break;
  default:
    break;
  }
}

// ---------------------------------------------------------------- properties

void TzefCustomLookupComboBoxProperties::SetKeyFieldNames(const QString &AValue)
{
  if (FKeyFieldNames == AValue)
    return;
  FKeyFieldNames = AValue;
  Changed();
}

void TzefCustomLookupComboBoxProperties::SetListFieldNames(const QString &AValue)
{
  if (FListFieldNames == AValue)
    return;
  FListFieldNames = AValue;
  Changed();
}

void TzefCustomLookupComboBoxProperties::SetListFieldIndex(int AValue)
{
  if (FListFieldIndex == AValue)
    return;
  FListFieldIndex = AValue;
  Changed();
}

void TzefCustomLookupComboBoxProperties::SetListSourceObject(QObject *AValue)
{
  // An object of another class casts to null and so clears the list source.
  auto *src = qobject_cast<TzefDataSource *>(AValue);
  if (FListSource == src)
    return;
  FListSource = src;
  Changed();
}

QString TzefCustomLookupComboBoxProperties::ListFieldName() const
{
  const QStringList names = SplitFieldList(FListFieldNames);
  if (names.isEmpty())
    return QString();
  // The index is clamped, not rejected: with two names, 5 picks the second and -1 the first.
  return names.value(std::clamp(FListFieldIndex, 0, int(names.size()) - 1));
}

void TzefCustomLookupComboBoxProperties::Assign(const TzefCustomEditProperties &ASource)
{
  // Each setter calls Changed() when its value differs, so the whole copy is bracketed as one
  // update.
  BeginUpdate();
  TzefCustomEditProperties::Assign(ASource);
  if (auto *s = qobject_cast<const TzefCustomLookupComboBoxProperties *>(&ASource)) {
    SetKeyFieldNames(s->FKeyFieldNames);
    SetListFieldNames(s->FListFieldNames);
    SetListFieldIndex(s->FListFieldIndex);
    SetListSourceObject(s->FListSource.data());
  }
  EndUpdate();
}

TzefLookupCombobox *TzefLookupComboBoxProperties::LookupComboBox() const
{
  return qobject_cast<TzefLookupCombobox *>(parent());
}

void TzefLookupComboBoxProperties::SetLookupSync(bool AValue)
{
  if (FLookupSync == AValue)
    return;
  FLookupSync = AValue;
  // Without an owning editor only the flag is stored; the editor calls UpdateLookupSync itself
  // when its properties change.
  if (TzefLookupCombobox *owner = LookupComboBox())
    owner->UpdateLookupSync();
}

void TzefLookupComboBoxProperties::Assign(const TzefCustomEditProperties &ASource)
{
  // The base part goes first, so the new list source is already in place when SetLookupSync makes
  // the editor look for its data set.
  TzefCustomLookupComboBoxProperties::Assign(ASource);
  if (auto *s = qobject_cast<const TzefLookupComboBoxProperties *>(&ASource))
    SetLookupSync(s->FLookupSync);
}

// ---------------------------------------------------------------- editor

TzefLookupCombobox::TzefLookupCombobox(QWidget *AParent)
    : TzefLookupCombobox(std::make_unique<TzefLookupComboBoxProperties>(), AParent)
{
}

TzefLookupCombobox::TzefLookupCombobox(std::unique_ptr<TzefCustomLookupComboBoxProperties> AProperties,
                                       QWidget *AParent)
    : QComboBox(AParent), FProperties(std::move(AProperties)), FSourceModel(std::make_unique<TzefDataSetModel>()),
      FProxy(new QSortFilterProxyModel(this)), FListView(new QTableView(this))
{
  Init();
}

TzefLookupCombobox::~TzefLookupCombobox()
{
  // The link's callback captures this editor, so it stops observing before anything else is taken
  // down.
  FDataLink.reset();
  // Init made the editor the Qt parent as well; undoing that leaves the unique_ptr as the sole
  // owner.
  FProperties->setParent(nullptr);
}

void TzefLookupCombobox::Init()
{
  FValue = Variant::Null();
  FProperties->setParent(this);
  FProperties->Buttons()->Editor = this;
  FProxy->setSourceModel(FSourceModel.get());
  FProxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
  FListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  FListView->verticalHeader()->hide();
  FListView->horizontalHeader()->setStretchLastSection(true);
  setView(FListView);
  setModel(FProxy);
  // The order matters: syncing and showing the key both read the data set and field names that
  // were just changed. ShowKey runs last because UpdateLookupSync does nothing when its link
  // already fits.
  connect(FProperties.get(), &TzefCustomEditProperties::PropertiesChanged, this, [this] {
    RebuildModel();
    UpdateLookupSync();
    ShowKey();
  });
  // Qt emits activated for a choice by the user and not for setCurrentIndex, so ShowKey does not
  // come back here as a user's choice.
  connect(this, &QComboBox::activated, this, [this](int ARow) { SelectListRow(ARow); });
  RebuildModel();
}

TzefDataSet *TzefLookupCombobox::ListDataSet() const
{
  return FProperties->ListSource() ? FProperties->ListSource()->DataSet() : nullptr;
}

void TzefLookupCombobox::RebuildModel()
{
  TzefDataSet *ds = ListDataSet();
  // The model is given a data set only when it is a different one; a change of field names or
  // read-only state just adjusts the columns below.
  if (ds != FModelDataSet) {
    FModelDataSet = ds;
    FSourceModel->SetDataSet(ds);
  }
  setEnabled(!FProperties->ReadOnly());
  if (!ds)
    return;
  const QStringList shown = SplitFieldList(FProperties->ListFieldNames());
  for (int c = 0; c < FSourceModel->columnCount(); ++c) {
    const int fi = FSourceModel->FieldIndex(c);
    const QString name = fi >= 0 ? ds->Fields(fi).FieldName() : QString();
    // With no list fields named, every column stays visible. With only "Name" listed, columns such
    // as "Id" are hidden but remain in the model.
    FListView->setColumnHidden(c, !shown.isEmpty() && !shown.contains(name, Qt::CaseInsensitive));
  }
  const int col = FSourceModel->ColumnOfField(FProperties->ListFieldName());
  // The list field serves both as the text shown in the box and as the column that SetListFilter
  // searches. If it isn't found, the previous column stays in use.
  if (col >= 0) {
    setModelColumn(col);
    FProxy->setFilterKeyColumn(col);
  }
}

// Builds the key from the data set's view row, in the order the key fields are named. Two key
// fields holding 7 and "A" give the array [7, "A"]. A row out of range or an empty field list
// gives null.
Variant TzefLookupCombobox::KeyOfSourceRow(int ASourceRow) const
{
  TzefDataSet *ds = ListDataSet();
  if (!ds || ASourceRow < 0 || ASourceRow >= ds->RecordCount())
    return Variant::Null();
  const QStringList keys = SplitFieldList(FProperties->KeyFieldNames());
  if (keys.isEmpty())
    return Variant::Null();
  if (keys.size() == 1)
    return ds->ViewValue(ASourceRow, ds->FieldByName(keys[0]).Index());
  QList<Variant> values;
  for (const QString &k : keys)
    values.append(ds->ViewValue(ASourceRow, ds->FieldByName(k).Index()));
  return Variant::VarArrayOf(values);
}

int TzefLookupCombobox::SourceRowOfKey(const Variant &AKey) const
{
  TzefDataSet *ds = ListDataSet();
  if (!ds || !ds->Active() || AKey.IsNull() || AKey.IsEmpty())
    return -1;
  // A linear search over the data set, not the model, so rows the model has not fetched yet are
  // found too. With duplicate keys the first row wins.
  for (int r = 0; r < ds->RecordCount(); ++r) {
    if (SameKey(KeyOfSourceRow(r), AKey))
      return r;
  }
  return -1;
}

void TzefLookupCombobox::ShowKey()
{
  const int src = SourceRowOfKey(FValue);
  int row = -1;
  if (src >= 0) {
    // The model hands out rows in portions, and a row it has not loaded has no index. For source
    // row 250 the loop runs until at least 251 rows are loaded or no more can be fetched.
    while (FSourceModel->canFetchMore({}) && FSourceModel->rowCount() <= src)
      FSourceModel->fetchMore({});
    const QModelIndex p = FProxy->mapFromSource(FSourceModel->index(src, std::max(modelColumn(), 0)));
    // A row hidden by the filter has no proxy index, so the box shows no selection while FValue
    // still holds the key.
    row = p.isValid() ? p.row() : -1;
  }
  FShowing = true;
  setCurrentIndex(row);
  FShowing = false;
}

void TzefLookupCombobox::SetEditValue(const Variant &AValue)
{
  // A value set from code becomes the new unmodified baseline. The signal is sent even when the
  // value is the same as before.
  FValue = AValue;
  FPrevEditValue = AValue;
  FModified = false;
  ShowKey();
  emit EditValueChanged();
}

void TzefLookupCombobox::SelectListRow(int AVisibleRow)
{
  const QModelIndex p = FProxy->index(AVisibleRow, std::max(modelColumn(), 0));
  if (!p.isValid())
    return;
  // Mapped before setCurrentIndex, while the proxy index just obtained is certain to be current.
  const int src = FProxy->mapToSource(p).row();
  if (currentIndex() != AVisibleRow) {
    FShowing = true;
    setCurrentIndex(AVisibleRow);
    FShowing = false;
  }
  UserChoseKey(KeyOfSourceRow(src));
}

// FPrevEditValue is left alone, so it still holds the value last set through SetEditValue.
void TzefLookupCombobox::UserChoseKey(const Variant &AKey)
{
  FValue = AKey;
  FModified = true;
  emit EditValueChanged();
}

void TzefLookupCombobox::SetListFilter(const QString &AText) { FProxy->setFilterFixedString(AText); }

Variant TzefLookupCombobox::FocusedRowValue(const QString &AFieldName) const
{
  TzefDataSet *ds = ListDataSet();
  if (!ds)
    return Variant::Null();
  // The row highlighted in the popup comes first; the box's selected row is used only if the view
  // has no current one. Column 0 is enough, since only the row number is used afterwards.
  QModelIndex idx = FListView->currentIndex();
  if (!idx.isValid() && currentIndex() >= 0)
    idx = FProxy->index(currentIndex(), 0);
  if (!idx.isValid())
    return Variant::Null();
  // The visible (filtered) row is translated to the data set's row.
  const int src = FProxy->mapToSource(idx).row();
  if (src < 0 || src >= ds->RecordCount())
    return Variant::Null();
  return ds->ViewValue(src, ds->FieldByName(AFieldName).Index());
}

void TzefLookupCombobox::keyPressEvent(QKeyEvent *AEvent)
{
  // The edit buttons see the key first; one they take never reaches the combo box.
  if (FProperties->Buttons()->TakeKeyPress(AEvent))
    return;
  QComboBox::keyPressEvent(AEvent);
}

void TzefLookupCombobox::UpdateLookupSync()
{
  auto *p = qobject_cast<TzefLookupComboBoxProperties *>(FProperties.get());
  TzefDataSet *ds = ListDataSet();
  if (!p || !p->LookupSync() || !ds) {
    FDataLink.reset();
    return;
  }
  // An existing link to the same data set is kept, so repeated property changes neither observe it
  // again nor reload the value.
  if (FDataLink && FDataLink->DataSet() == ds)
    return;
  FDataLink = std::make_unique<TzefLookupDataLink>(ds);
  FDataLink->OnDataSetChange = [this] { LookupDataSetChanged(); };
  // Takes over the current record at once instead of waiting for the next scroll.
  LookupDataSetChanged();
}

void TzefLookupCombobox::LookupDataSetChanged()
{
  TzefDataSet *ds = ListDataSet();
  if (!ds || !ds->Active() || ds->IsEmpty())
    return;
  const Variant key = KeyOfSourceRow(ds->CurrentIndex());
  // Events that leave the key unchanged end here, without a signal. A changed key is stored
  // directly and not through UserChoseKey, so following the cursor neither marks the editor
  // modified nor writes a bound field.
  if (SameKey(key, FValue))
    return;
  FValue = key;
  ShowKey();
  emit EditValueChanged();
}

// ---------------------------------------------------------------- data-aware forms

TzefLookupFieldLink::TzefLookupFieldLink(TzefLookupCombobox *AEdit)
    : QObject(AEdit), FEdit(AEdit), FBinding(new TzefDataBinding(AEdit))
{
  connect(FBinding, &TzefDataBinding::Changed, this, [this] { Attach(); });
}

void TzefLookupFieldLink::Attach()
{
  // The data set must be observed before the field is read, because UpdateFromField asks FObserved
  // whether there is a record.
  FObserved.Observe(FBinding->DataSet());
  UpdateFromField();
}

void TzefLookupFieldLink::UpdateFromField()
{
  FUpdating = true;
  TzefField *f = FBinding->Field();
  const bool has = f && FObserved.HasRecord();
  // An unbound field or a data set without a record shows as a null key, which clears the
  // selection.
  FEdit->SetEditValue(has ? f->Value() : Variant::Null());
  FUpdating = false;
}

void TzefLookupFieldLink::DataEvent(TzefDataEvent, int)
{
  // Events raised during this link's own load or write are ignored; any other event reloads the
  // field's value.
  if (!FUpdating)
    UpdateFromField();
}

void TzefLookupFieldLink::WriteToField(const Variant &AKey)
{
  TzefField *f = FBinding->Field();
  TzefDataSet *ds = FObserved.DataSet();
  if (!f || !ds || !ds->Active())
    return;
  // Edit() can raise events while the field still holds its old value. Without the flag,
  // UpdateFromField would put that old value back over the key the user just chose.
  FUpdating = true;
  try {
    if (!ds->IsEditing())
      ds->Edit();
    f->SetValue(AKey);
  } catch (...) {
    // The flag must be dropped before the exception goes on, or the link would ignore every later
    // data event.
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

TzefDBLookupCombobox::TzefDBLookupCombobox(QWidget *AParent)
    : TzefLookupCombobox(std::make_unique<TzefDBLookupComboBoxProperties>(), AParent),
      FLink(new TzefLookupFieldLink(this))
{
}

void TzefDBLookupCombobox::Bind(TzefDataSource *ASource, const QString &AFieldName)
{
  DataBinding()->Bind(ASource, AFieldName);
}

void TzefDBLookupCombobox::UserChoseKey(const Variant &AKey)
{
  // The editor takes the key and sends EditValueChanged first, so handlers of that signal run
  // before the field is written.
  TzefLookupCombobox::UserChoseKey(AKey);
  FLink->WriteToField(AKey);
}

TzefCustomExtLookupComboBox::TzefCustomExtLookupComboBox(QWidget *AParent)
    : TzefLookupCombobox(std::make_unique<TzefExtLookupComboBoxProperties>(), AParent)
{
}

TzefDBExtLookupComboBox::TzefDBExtLookupComboBox(QWidget *AParent)
    : TzefCustomExtLookupComboBox(AParent), FLink(new TzefLookupFieldLink(this))
{
}

void TzefDBExtLookupComboBox::Bind(TzefDataSource *ASource, const QString &AFieldName)
{
  DataBinding()->Bind(ASource, AFieldName);
}

void TzefDBExtLookupComboBox::UserChoseKey(const Variant &AKey)
{
  // Same order as in TzefDBLookupCombobox: the editor's own value first, then the bound field.
  TzefLookupCombobox::UserChoseKey(AKey);
  FLink->WriteToField(AKey);
}

} // namespace zef
