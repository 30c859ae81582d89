/*
 * Translates between a data set and Qt's table model protocol. FFetched counts the rows announced
 * to the view and AvailableRows those the data set can show; the first may trail the second until
 * fetchMore or an event catches up. SetDataSet registers the model as observer, and DataEvent
 * turns the data set's changes into begin/end calls, which must come in pairs with FFetched
 * changed between them. Edits go the other way, from setData into the data set's current row.
 */
#include "zefdatasetmodel.h"

namespace zef {

QVariant ToQVariant(const Variant &v)
{
  switch (v.Type()) {
  case varEmpty:
  case varNull: return QVariant();
  case varBoolean: return QVariant(v.AsBoolean());
  case varSmallint:
  case varInteger:
  case varShortInt:
  case varByte:
  case varWord: return QVariant(v.AsInteger());
  // An unsigned 32-bit value such as 4000000000 does not fit an int, so it travels as 64 bits.
  case varLongWord:
  case varInt64: return QVariant(qlonglong(v.AsInt64()));
  case varUInt64: return QVariant(qulonglong(v.AsUInt64()));
  case varSingle:
  case varDouble: return QVariant(v.AsDouble());
  case varCurrency: return QVariant(v.AsCurrency().ToString());
  case varFMTBcd: return QVariant(v.FMTBcdText());
  case varDate:
  case varSQLTimeStamp: return QVariant(v.AsDateTime().ToQDateTime());
  default:
    if (v.IsBytes())
      return QVariant(v.AsBytes());
    return QVariant(v.AsString());
  }
}

Variant FromQVariant(const QVariant &v)
{
  if (!v.isValid() || v.isNull())
    return Variant::Null();
  switch (v.typeId()) {
  case QMetaType::Bool: return Variant(v.toBool());
  case QMetaType::Int: return Variant(int32_t(v.toInt()));
  case QMetaType::LongLong: return Variant(int64_t(v.toLongLong()));
  case QMetaType::Double: return Variant(v.toDouble());
  case QMetaType::QDateTime: return Variant(TDateTime::FromQDateTime(v.toDateTime()));
  case QMetaType::QDate: return Variant(TDateTime::FromQDate(v.toDate()));
  case QMetaType::QByteArray: return Variant(v.toByteArray());
  // Unlisted types come back as text, among them the qulonglong that ToQVariant makes from
  // varUInt64.
  default: return Variant(v.toString());
  }
}

TzefDataSetModel::TzefDataSetModel(TzefDataSet *dataSet, QObject *parent) : QAbstractTableModel(parent)
{
  SetDataSet(dataSet);
}

TzefDataSetModel::~TzefDataSetModel()
{
  if (FDataSet)
    FDataSet->RemoveObserver(this);
}

void TzefDataSetModel::DataSetDestroyed(TzefDataSet *dataSet)
{
  if (dataSet != FDataSet)
    return;
  beginResetModel();
  // Cleared before RebuildColumns, which then leaves FColumns empty instead of reading fields of a
  // data set that is going away; the destructor will also skip RemoveObserver.
  FDataSet = nullptr;
  RebuildColumns();
  FFetched = 0;
  endResetModel();
}

void TzefDataSetModel::SetDataSet(TzefDataSet *dataSet)
{
  beginResetModel();
  if (FDataSet)
    FDataSet->RemoveObserver(this);
  FDataSet = dataSet;
  if (FDataSet)
    FDataSet->AddObserver(this);
  RebuildColumns();
  // At most one chunk is announced at first: 256 of 1000 rows, but all of 40.
  FFetched = std::min(AvailableRows(), FetchChunk);
  endResetModel();
}

// FColumns maps view columns to field indexes: with fields 0, 2 and 3 visible, column 1 is field
// 2. It is empty whenever there is no data set, which ColumnOfField relies on when it uses
// FDataSet unchecked.
void TzefDataSetModel::RebuildColumns()
{
  FColumns.clear();
  if (!FDataSet)
    return;
  for (int i = 0; i < FDataSet->FieldCount(); ++i)
    if (FDataSet->Fields(i).Visible)
      FColumns.push_back(i);
}

int TzefDataSetModel::FieldIndex(int column) const
{
  return column >= 0 && column < int(FColumns.size()) ? FColumns[size_t(column)] : -1;
}

int TzefDataSetModel::ColumnOfField(const QString &fieldName) const
{
  for (size_t c = 0; c < FColumns.size(); ++c)
    if (FDataSet->Fields(FColumns[c]).FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
      return int(c);
  return -1;
}

int TzefDataSetModel::AvailableRows() const
{
  if (!FDataSet || !FDataSet->Active())
    return 0;
  // The row being inserted is not part of FetchedCount, hence the extra one.
  return FDataSet->FetchedCount() + (FDataSet->State() == TDataSetState::dsInsert ? 1 : 0);
}

int TzefDataSetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : FFetched; }

int TzefDataSetModel::columnCount(const QModelIndex &parent) const
{
  return parent.isValid() ? 0 : int(FColumns.size());
}

bool TzefDataSetModel::canFetchMore(const QModelIndex &parent) const
{
  return !parent.isValid() && (FFetched < AvailableRows() || (FDataSet && FDataSet->FetchPending()));
}

void TzefDataSetModel::fetchMore(const QModelIndex &parent)
{
  if (parent.isValid())
    return;
  // A block is read only when the view already has all rows at hand. FInFetchMore makes DataEvent
  // ignore a deRowsAppended raised by the read, because the rows are announced below and would
  // otherwise be inserted twice.
  if (FFetched >= AvailableRows() && FDataSet && FDataSet->FetchPending()) {
    FInFetchMore = true;
    try {
      FDataSet->FetchNextBlock();
    } catch (...) {
      FInFetchMore = false;
      throw;
    }
    FInFetchMore = false;
  }
  // With 600 rows at hand and 256 announced, this call adds rows 256 to 511 and the next one the
  // last 88.
  const int more = std::min(FetchChunk, AvailableRows() - FFetched);
  if (more <= 0)
    return;
  beginInsertRows(QModelIndex(), FFetched, FFetched + more - 1);
  FFetched += more;
  endInsertRows();
}

QVariant TzefDataSetModel::data(const QModelIndex &index, int role) const
{
  if (!index.isValid() || !FDataSet || index.row() >= FFetched)
    return QVariant();
  const int f = FieldIndex(index.column());
  if (f < 0)
    return QVariant();
  const TzefField &field = FDataSet->Fields(f);
  switch (role) {
  case Qt::DisplayRole: return FDataSet->ViewDisplayText(index.row(), f);
  case Qt::EditRole: return field.FormatValue(FDataSet->ViewValue(index.row(), f), !field.EditFormat.isEmpty());
  case ValueRole: return ToQVariant(FDataSet->ViewValue(index.row(), f));
  case Qt::TextAlignmentRole:
    switch (field.DataType()) {
    case TzefFieldType::ftSmallint:
    case TzefFieldType::ftInteger:
    case TzefFieldType::ftLargeint:
    case TzefFieldType::ftFloat:
    case TzefFieldType::ftCurrency:
    case TzefFieldType::ftFMTBcd: return QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
    default: return QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    }
  default: return QVariant();
  }
}

Qt::ItemFlags TzefDataSetModel::flags(const QModelIndex &index) const
{
  if (!index.isValid() || !FDataSet)
    return Qt::NoItemFlags;
  Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const int f = FieldIndex(index.column());
  if (f >= 0 && FDataSet->CanModify() && !FDataSet->Fields(f).ReadOnly && FDataSet->Fields(f).IsDataField())
    fl |= Qt::ItemIsEditable;
  return fl;
}

QVariant TzefDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !FDataSet)
    return QAbstractTableModel::headerData(section, orientation, role);
  const int f = FieldIndex(section);
  return f >= 0 ? QVariant(FDataSet->Fields(f).DisplayLabel()) : QVariant();
}

void TzefDataSetModel::SetCurrentRow(int row)
{
  if (!FDataSet || !FDataSet->Active())
    return;
  const bool inserting = FDataSet->State() == TDataSetState::dsInsert;
  // RecNo counts from 1, so during an insert RecNo - 1 is the new row. If CurrentIndex equals the
  // wanted row but that is not the new one, the move still has to go on, so that the insert is
  // finished first.
  if (FDataSet->CurrentIndex() == row && !(inserting && row != FDataSet->RecNo() - 1))
    return;
  FDataSet->CheckBrowseMode();
  FDataSet->SetRecNo(row + 1);
}

bool TzefDataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
  if (!index.isValid() || !FDataSet || role != Qt::EditRole)
    return false;
  const int f = FieldIndex(index.column());
  if (f < 0 || !(flags(index) & Qt::ItemIsEditable))
    return false;
  // The flag mutes deRecordChanged while the field is written, since the whole row is reported
  // once at the end. It must be cleared on a throw too, or later record changes would not reach
  // the view.
  FInSetData = true;
  try {
    const bool insertRow = FDataSet->State() == TDataSetState::dsInsert && index.row() == FDataSet->RecNo() - 1;
    // The row being inserted is written directly, without a move or a call to Edit. Elsewhere a
    // pending edit of another row is closed before moving, and Edit is called only when no edit is
    // running.
    if (!insertRow) {
      if (FDataSet->IsEditing() && FDataSet->CurrentIndex() != index.row())
        FDataSet->CheckBrowseMode();
      if (FDataSet->CurrentIndex() != index.row())
        FDataSet->SetRecNo(index.row() + 1);
      if (!FDataSet->IsEditing())
        FDataSet->Edit();
    }
    TzefField &field = FDataSet->Fields(f);
    if (value.typeId() == QMetaType::QString)
      field.SetEditText(value.toString());
    else
      field.SetValue(FromQVariant(value));
  } catch (...) {
    FInSetData = false;
    throw;
  }
  FInSetData = false;
  const QModelIndex left = this->index(index.row(), 0), right = this->index(index.row(), columnCount() - 1);
  emit dataChanged(left, right);
  return true;
}

void TzefDataSetModel::Reset()
{
  beginResetModel();
  RebuildColumns();
  // A view that had been given 600 rows keeps up to 600, while one with fewer than a chunk gets up
  // to a full chunk.
  FFetched = std::min(AvailableRows(), std::max(FFetched, FetchChunk));
  endResetModel();
}

void TzefDataSetModel::DataEvent(TzefDataEvent event, int row)
{
  switch (event) {
  case TzefDataEvent::deLayoutChanged:
  case TzefDataEvent::deDataSetChanged: Reset(); break;
  // Row FFetched itself is accepted, as it lands right behind the last announced row. FInserting
  // records that beginInsertRows was called, so that deRowInserted ends only what was begun.
  case TzefDataEvent::deRowInserting:
    // Rows beyond what the view has fetched are announced by fetchMore later.
    if (row >= 0 && row <= FFetched) {
      FInserting = true; // set first: the view's selection reacts inside beginInsertRows
      beginInsertRows(QModelIndex(), row, row);
    }
    break;
  case TzefDataEvent::deRowInserted:
    if (FInserting) {
      FInserting = false;
      ++FFetched;
      endInsertRows();
    }
    break;
  case TzefDataEvent::deRowDeleting:
    if (row >= 0 && row < FFetched) {
      FRemoving = true; // set first: the view moves its current row inside beginRemoveRows
      beginRemoveRows(QModelIndex(), row, row);
    }
    break;
  case TzefDataEvent::deRowDeleted:
    if (FRemoving) {
      FRemoving = false;
      --FFetched;
      endRemoveRows();
    }
    break;
  case TzefDataEvent::deRecordChanged:
    if (FInSetData)
      break;
    if (row >= 0 && row < FFetched && !FColumns.empty())
      emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    else if (AvailableRows() != FFetched)
      Reset();
    break;
  case TzefDataEvent::deStateChanged:
  case TzefDataEvent::deScrolled:
    // Leaving dsInsert takes the extra row out of AvailableRows, so the view may hold one row too
    // many.
    if (AvailableRows() < FFetched)
      Reset();
    break;
  case TzefDataEvent::deRowsAppended:
    // A view that had every row read so far shows the next chunk at once; otherwise it
    // asks for more when scrolled there.
    if (!FInFetchMore && FFetched >= row && FFetched < AvailableRows()) {
      const int more = std::min(FetchChunk, AvailableRows() - FFetched);
      beginInsertRows(QModelIndex(), FFetched, FFetched + more - 1);
      FFetched += more;
      endInsertRows();
    }
    break;
  }
}

} // namespace zef
