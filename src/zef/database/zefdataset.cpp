/*
 * Holds the rows of a table in memory and moves a cursor over them. Values live in FStore under
 * slot numbers, FStorage lists the slots in use in order of arrival, and FView lists those that
 * pass the filter and master range, in index order; FCurrent is a position in FView. Open reads
 * the rows, perhaps just a first block, and FetchNextBlock adds the rest when a move, search or
 * count needs them. An edit works on FEditRow and reaches FStore in Post, after the DoApply hook
 * has accepted it. Observers, among them the links of detail sets, hear of each step through
 * events.
 */
#include "zefdataset.h"

#include "zefblockreading.h"

#include <QVarLengthArray>
#include <algorithm>

namespace zef {

// Semicolon and comma both separate; parts are trimmed and empty ones dropped, so "ID; ,NAME;"
// gives ID and NAME.
QStringList SplitFieldList(const QString &list)
{
  // Called on every locate, refresh and master move: a plain scan, no pattern.
  QStringList out;
  qsizetype start = 0;
  // The loop goes one step past the end so that the last part, which has no separator after it, is
  // taken as well.
  for (qsizetype i = 0; i <= list.size(); ++i) {
    if (i < list.size() && list[i] != u';' && list[i] != u',')
      continue;
    const QStringView part = QStringView(list).mid(start, i - start).trimmed();
    if (!part.isEmpty())
      out << part.toString();
    start = i + 1;
  }
  return out;
}

// Follows the master's current row for a detail data set.
class TzefDataSet::MasterLink : public IzefDataSetObserver
{
public:
  explicit MasterLink(TzefDataSet &detail) : FDetail(detail) {}
  // A master destroyed before its detail: the detail keeps its rows and follows nothing.
  void DataSetDestroyed(TzefDataSet *master) override
  {
    if (FDetail.FMaster == master)
      FDetail.FMaster = nullptr;
  }
  // A move or a new layout of the master selects the detail rows again. A change of state counts
  // only once the master is back in browse state, so the detail rows stay as they are while the
  // master row is being edited.
  void DataEvent(TzefDataEvent event, int) override
  {
    switch (event) {
    case TzefDataEvent::deScrolled:
    case TzefDataEvent::deDataSetChanged:
    case TzefDataEvent::deLayoutChanged:
      break;
    case TzefDataEvent::deStateChanged:
      // A posted master row may have got its key only now.
      if (FDetail.FMaster && FDetail.FMaster->State() != TDataSetState::dsBrowse)
        return;
      break;
    default:
      return;
    }
    if (!FDetail.MasterSourceIsDisabled() && FDetail.Active())
      FDetail.MasterChanged();
  }

private:
  TzefDataSet &FDetail;
};

namespace {

int CompareValues(const Variant &a, const Variant &b, bool caseInsensitive)
{
  return ZefCompareValues(a, b, caseInsensitive);
}

} // namespace

namespace {

// A hash of a name that names equal ignoring case share (Qt's case folding, unit by unit);
// surrogates are left out, since the comparison that follows decides anyway.
uint32_t FoldedNameHash(QStringView name)
{
  uint32_t h = 2166136261u;
  for (const QChar c : name) {
    char16_t u = c.unicode();
    // ASCII letters are lowered by arithmetic, 'A' (65) to 'a' (97), so "Id" and "ID" get the same
    // hash without a call to Qt for each character.
    if (u < 0x80) {
      if (u >= u'A' && u <= u'Z')
        u = char16_t(u + (u'a' - u'A'));
    } else if (c.isSurrogate()) {
      continue;
    } else {
      u = c.toCaseFolded().unicode();
    }
    h = (h ^ u) * 16777619u;
  }
  return h;
}

} // namespace

// Returns a reference, so a program can change the default. The constructor copies the value,
// hence a change reaches the sets built after it and not those that exist.
int &DefaultFirstBlockRows()
{
  static int rows = 256;
  return rows;
}

TzefDataSet::TzefDataSet(QString name) : Name(std::move(name)) { FirstBlockRows = DefaultFirstBlockRows(); }

TzefDataSet::~TzefDataSet()
{
  // The master holds a plain pointer to the link, which dies with this object, so the link must be
  // taken off the master's list first.
  if (FMaster && FMasterLink)
    FMaster->RemoveObserver(FMasterLink.get());
  // Those still listening are told last; the list is emptied first, so one that removes
  // itself in answer changes nothing being walked.
  const std::vector<IzefDataSetObserver *> observers = std::move(FObservers);
  FObservers.clear();
  for (IzefDataSetObserver *o : observers)
    o->DataSetDestroyed(this);
}

TzefField &TzefDataSet::AddField(const QString &name, TzefFieldType type, int size, bool required)
{
  // Rows are as wide as the field list, so fields can be added only while the set is closed. The
  // place in FFields becomes the field's index, which is also its column in each row.
  if (Active())
    ZEF_RAISE(EDatabaseError, QStringLiteral("Cannot perform this operation on an open dataset"));
  if (FindField(name))
    ZEF_RAISE(EDatabaseError, QStringLiteral("Duplicate field name '%1'").arg(name));
  auto field = std::make_unique<TzefField>(name, type, size);
  field->Required = required;
  field->FDataSet = this;
  field->FIndex = int(FFields.size());
  // FFieldNameHashes runs parallel to FFields: entry i is the hash of field i. FindField relies on
  // this, so the two must grow and be cleared together.
  FFieldNameHashes.push_back(FoldedNameHash(name));
  FFields.push_back(std::move(field));
  ++FFieldsVersion;
  return *FFields.back();
}

TzefField &TzefDataSet::AddCalcField(const QString &name, TzefFieldType type, int size)
{
  TzefField &f = AddField(name, type, size);
  f.SetFieldKind(TzefFieldKind::fkCalculated);
  return f;
}

void TzefDataSet::ClearFields()
{
  if (Active())
    ZEF_RAISE(EDatabaseError, QStringLiteral("Cannot perform this operation on an open dataset"));
  FFields.clear();
  FFieldNameHashes.clear();
  ++FFieldsVersion;
}

TzefField *TzefDataSet::FindField(const QString &name) const
{
  // The hashes rule out most names cheaply; the text comparison then decides, since different
  // names can share a hash. The result is null when no field has the name, where FieldByName
  // raises.
  const uint32_t hash = FoldedNameHash(name);
  for (size_t i = 0; i < FFieldNameHashes.size(); ++i)
    if (FFieldNameHashes[i] == hash && FFields[i]->FieldName().compare(name, Qt::CaseInsensitive) == 0)
      return FFields[i].get();
  return nullptr;
}

TzefField &TzefDataSet::FieldByName(const QString &name) const
{
  TzefField *f = FindField(name);
  if (!f)
    ZEF_RAISE(EDatabaseError, QStringLiteral("%1: Field '%2' not found").arg(Name, name));
  return *f;
}

QStringList TzefDataSet::FieldNames() const
{
  QStringList out;
  for (const auto &f : FFields)
    out << f->FieldName();
  return out;
}

int TzefDataSet::DataFieldCount() const
{
  int n = 0;
  for (const auto &f : FFields)
    n += f->IsDataField() ? 1 : 0;
  return n;
}

void TzefDataSet::CheckActive() const
{
  if (!Active())
    ZEF_RAISE(EDatabaseError, QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(Name));
}

void TzefDataSet::CheckBrowse() const
{
  CheckActive();
  if (IsEditing())
    ZEF_RAISE(EDatabaseError, QStringLiteral("%1: Dataset in edit or insert mode").arg(Name));
}

// Apart from Notify_ (inline: it runs several times for every row posted): a set without
// observers does not pay for the copy's stack frame.
Q_NEVER_INLINE void TzefDataSet::NotifyObservers(TzefDataEvent event, int row)
{
  // An observer may unregister itself; a copy on the stack for the usual few.
  const QVarLengthArray<IzefDataSetObserver *, 8> observers(FObservers.begin(), FObservers.end());
  for (auto *o : observers) {
    if (event == TzefDataEvent::deRowsAppended && !o->WantsRowsAppended())
      continue;
    o->DataEvent(event, row);
  }
}

void TzefDataSet::AddObserver(IzefDataSetObserver *observer)
{
  // A second registration of the same observer has no effect, so it is told once for each event
  // and one RemoveObserver takes it off.
  if (std::find(FObservers.begin(), FObservers.end(), observer) == FObservers.end())
    FObservers.push_back(observer);
}

void TzefDataSet::RemoveObserver(IzefDataSetObserver *observer)
{
  FObservers.erase(std::remove(FObservers.begin(), FObservers.end(), observer), FObservers.end());
}

void TzefDataSet::DisableControls() { ++FDisableCount; }

void TzefDataSet::EnableControls()
{
  // Calls nest: with two DisableControls, the second EnableControls brings the count to 0 and
  // notifies, and that only if a change was noted meanwhile. A surplus call leaves the count at 0.
  if (FDisableCount > 0 && --FDisableCount == 0 && FChangedWhileDisabled) {
    FChangedWhileDisabled = false;
    Notify_(TzefDataEvent::deDataSetChanged);
    Notify_(TzefDataEvent::deScrolled, FCurrent);
  }
}

// ---- open / close -------------------------------------------------------------

void TzefDataSet::Open()
{
  if (Active())
    return;
  Fire(BeforeOpen);
  std::vector<Row> rows;
  // Read while the set is still inactive: AddField refuses an open set, so a DoOpenRows that
  // defines fields can do it only here. If the read raises, the set simply stays closed.
  ReadRows(rows);
  FState = TDataSetState::dsBrowse;
  try {
    // The names are resolved now the fields exist.
    FIndex = FIndexFieldNames.isEmpty() ? std::vector<IndexPart>{} : ResolveIndex(FIndexFieldNames);
    FIndexByArrival = IndexFollowsArrival(FIndex);
    SetAllRows(std::move(rows));
  } catch (...) {
    // A bad index name or a handler that raises during the load puts the set back to closed, with
    // the pending read cancelled and the rows dropped, before the caller sees the exception.
    FState = TDataSetState::dsInactive;
    CancelFetch();
    ClearRows();
    throw;
  }
  Notify_(TzefDataEvent::deLayoutChanged);
  Fire(AfterOpen);
  Fire(AfterScroll);
}

void TzefDataSet::ClearRows()
{
  // Moves the range of valid bookmarks past those given out so far. With base 0 and 3 slots the
  // bookmarks were 1 to 3; the new base is 4 and the next ones start at 5, so an old bookmark
  // cannot point at a new row.
  FBookmarkBase += FStore.SlotCount() + 1;
  FStore.Reset(int(FFields.size()));
  FStorage.clear();
  FStorage.shrink_to_fit();
  FView.clear();
  FView.shrink_to_fit();
  FSlotRow.clear();
  // -1 marks the cached row as invalid. Slot numbers are used again after the reset, so a cached
  // row of the old slot 0 would otherwise pass for the new one.
  FSlotRowSlot = -1;
}

uint32_t TzefDataSet::StoreRow(Row &row)
{
  // Brings the row to the width of the field list, with nulls for missing columns, before
  // OnCalcFields writes into it. The slot goes into FStorage but not into FView; the caller has to
  // place it there.
  row.resize(FFields.size(), Variant::Null());
  CalcRow(row);
  const uint32_t slot = FStore.AddRow(row);
  FStorage.push_back(slot);
  return slot;
}

void TzefDataSet::WriteRow(uint32_t slot, const Row &row)
{
  FStore.SetRow(slot, row);
  // The cached copy of this slot is now out of date, so the next SlotRow must read it from FStore
  // again.
  if (FSlotRowSlot == int64_t(slot))
    FSlotRowSlot = -1;
}

const TzefDataSet::Row &TzefDataSet::SlotRow(uint32_t slot) const
{
  // One row is cached, and the reference returned points at that cache. It holds until another
  // slot is asked for, which is why callers that go on to run hooks or handlers take a copy first.
  if (FSlotRowSlot != int64_t(slot)) {
    FStore.GetRow(slot, FSlotRow);
    FSlotRowSlot = int64_t(slot);
  }
  return FSlotRow;
}

bool TzefDataSet::CanReadInBlocks() const
{
  // An index the rows do not arrive in has all of them read once the set is open.
  return FetchInBlocks && !(FFiltered && OnFilterRecord) && !(FMaster && FiltersMasterLocally());
}

bool TzefDataSet::IndexFollowsArrival(const std::vector<IndexPart> &parts) const
{
  // Without an index there is no order to follow; callers test FIndex.empty() themselves. A part
  // still unresolved, with field -1, also gives false, which leads to a full read and a sort.
  if (parts.empty())
    return false;
  QStringList fields;
  std::vector<bool> descending;
  for (const IndexPart &p : parts) {
    if (p.Field < 0 || p.Field >= FieldCount())
      return false;
    fields << Fields(p.Field).FieldName();
    descending.push_back(p.Descending);
  }
  return RowsArriveInOrder(fields, descending);
}

void TzefDataSet::ReadRows(std::vector<Row> &rows)
{
  CancelFetch();
  // FOpenRowLimit tells DoOpenRows how many rows the first block should have: at least 1 when
  // reading in blocks, else 0. It is valid only during that call and is set back to 0 on both ways
  // out.
  FOpenRowLimit = CanReadInBlocks() ? std::max(FirstBlockRows, 1) : 0;
  try {
    DoOpenRows(rows);
  } catch (...) {
    FOpenRowLimit = 0;
    CancelFetch();
    throw;
  }
  FOpenRowLimit = 0;
}

int TzefDataSet::RecordCount() const
{
  // Asking for the count of a set read in blocks reads all the remaining rows. While a block is
  // being stored the rows so far are counted instead, because a filter or OnCalcFields handler may
  // ask and must not start another fetch.
  if (FFetchPending && !FStoring)
    const_cast<TzefDataSet *>(this)->FetchAll();
  return int(FView.size());
}

bool TzefDataSet::FetchNextBlock(int maxRows)
{
  // Returns whether more rows are still to come. A nested call made while a block is being stored
  // reads nothing and just reports that.
  if (!FFetchPending || FStoring || !Active())
    return FFetchPending && Active();
  const int count = maxRows > 0 ? maxRows : std::max(FetchBlockRows, 1);
  std::vector<Row> rows;
  // The reservation stops at 65536 rows, so a very large maxRows does not claim memory for rows
  // that may not exist.
  rows.reserve(size_t(std::min(count, 1 << 16)));
  const int first = int(FView.size());
  FStoring = true;
  try {
    FFetchPending = DoFetchRows(rows, count);
    for (Row &r : rows) {
      const uint32_t slot = StoreRow(r);
      // Frees the values of this row as soon as they are in FStore, so that the block is not held
      // twice until the loop ends.
      Row().swap(r);
      if (PassesFilter(slot))
        FView.push_back(slot);
    }
  } catch (...) {
    FStoring = false;
    CancelFetch();
    throw;
  }
  FStoring = false;
  // The source has just run dry. CancelFetch would do nothing with the flag already false, so the
  // hook that ends the read is called directly.
  if (!FFetchPending)
    DoCancelFetch();
  if (FCurrent < 0 && !FView.empty()) {
    FCurrent = 0;
    ResetCursorFlags();
  }
  // Rows that arrive in the order of the index follow the rows before them, unless a row
  // saved meanwhile sorts past them; otherwise the view is sorted again (once, at the end,
  // when everything is read at once).
  const bool inOrder = FIndex.empty() || (FIndexByArrival && (first == 0 || size_t(first) >= FView.size() ||
                                                             CompareSlots(FView[size_t(first) - 1], FView[size_t(first)]) <= 0));
  // Only the seam is compared, the last row before the block with the first row of it. If the view
  // ended with key 40 and the block starts with 35, the order is broken and the view is rebuilt,
  // with the bookmark keeping the cursor on its row.
  if (!inOrder && !FSortAtEnd) {
    RebuildView(GetBookmark());
    Notify_(TzefDataEvent::deDataSetChanged);
    return FFetchPending;
  }
  // Remembers that some block broke the order, for FetchAll to sort once at its end; RebuildView
  // clears the mark.
  FUnsorted = FUnsorted || !inOrder;
  Notify_(TzefDataEvent::deRowsAppended, first);
  return FFetchPending;
}

void TzefDataSet::FetchAll()
{
  if (!FFetchPending || FStoring || !Active())
    return;
  // Puts the sorting off until all blocks are in. Five blocks that break the order then cost one
  // sort instead of five.
  FSortAtEnd = true;
  try {
    // Blocks of at least 20000 rows keep the number of rounds low. Active is tested again each
    // time, since an observer told of the new rows may close the set.
    while (FFetchPending && !FStoring && Active())
      FetchNextBlock(std::max(FetchBlockRows, 20000));
  } catch (...) {
    FSortAtEnd = false;
    throw;
  }
  FSortAtEnd = false;
  if (FUnsorted && Active()) {
    RebuildView(GetBookmark());
    Notify_(TzefDataEvent::deDataSetChanged);
  }
}

void TzefDataSet::FetchUntil(size_t viewRows)
{
  // Counts rows of the view, not rows read: those the filter rejects do not bring the loop closer
  // to its goal. It also ends when the source has no more, so the caller must still check the
  // size.
  while (FView.size() < viewRows && FFetchPending && !FStoring && Active())
    FetchNextBlock();
}

void TzefDataSet::CancelFetch()
{
  if (!FFetchPending)
    return;
  // The flag is cleared before the hook runs, so a call to CancelFetch from inside the hook does
  // nothing.
  FFetchPending = false;
  DoCancelFetch();
}

void TzefDataSet::SetAllRows(std::vector<Row> rows)
{
  // No bookmark can be kept, as ClearRows puts the earlier ones out of range; the cursor is set to
  // the first row below.
  const TBookmark keep = 0;
  ClearRows();
  FStorage.reserve(rows.size());
  FStoring = true;
  try {
    for (auto &r : rows) {
      StoreRow(r);
      Row().swap(r); // the value objects go as soon as the row is stored
    }
  } catch (...) {
    FStoring = false;
    throw;
  }
  FStoring = false;
  RebuildView(keep);
  SetCurrent(FView.empty() ? -1 : 0, false);
  // An index the rows do not arrive in needs all of them.
  if (FFetchPending && !FIndex.empty() && !FIndexByArrival) {
    FetchAll();
    // The sort in FetchAll kept the cursor on the row that came first in the first block, which
    // may now stand anywhere, so the cursor goes to the first row again.
    SetCurrent(FView.empty() ? -1 : 0, false);
  }
}

void TzefDataSet::Close()
{
  if (!Active())
    return;
  Fire(BeforeClose);
  CancelFetch();
  // An unposted edit is dropped without BeforeCancel and AfterCancel, and nothing of it is
  // written.
  if (IsEditing()) {
    FEditRow.clear();
    FInsertAt = -1;
  }
  DoCloseRows();
  FState = TDataSetState::dsInactive;
  ClearRows();
  FCurrent = -1;
  FBof = FEof = true;
  Notify_(TzefDataEvent::deLayoutChanged);
  Fire(AfterClose);
}

void TzefDataSet::Refresh()
{
  CheckBrowse();
  // Find the row again by its key, else by its position.
  QList<Variant> key;
  const QStringList keys = SplitFieldList(KeyFields);
  const int oldIndex = FCurrent;
  // The key values are copied now, because the rows they come from are gone once SetAllRows has
  // run.
  if (!keys.isEmpty() && CurrentRow())
    for (const QString &k : keys)
      key << FieldByName(k).Value();
  std::vector<Row> rows;
  ReadRows(rows);
  SetAllRows(std::move(rows));
  bool found = false;
  if (!key.isEmpty()) {
    const Variant kv = key.size() == 1 ? key.first() : Variant(key);
    // Locate would report its move to the observers. The count is taken back by hand and the
    // change mark cleared, since the two events at the end tell them everything at once.
    DisableControls();
    found = Locate(KeyFields, kv);
    FChangedWhileDisabled = false;
    --FDisableCount;
  }
  // A row that is gone leaves the cursor at its old position, held within the new rows: position 9
  // in a set that now has 5 rows becomes 4.
  if (!found && !FView.empty())
    SetCurrent(std::clamp(oldIndex, 0, int(FView.size()) - 1), false);
  Notify_(TzefDataEvent::deDataSetChanged);
  Notify_(TzefDataEvent::deScrolled, FCurrent);
}

void TzefDataSet::RefreshRecord()
{
  CheckBrowse();
  if (FCurrent < 0)
    return;
  const uint32_t slot = FView[size_t(FCurrent)];
  // A copy, so that the stored row stays as it was when DoRefreshRow returns false or raises.
  Row copy = SlotRow(slot);
  if (!DoRefreshRow(copy))
    return;
  copy.resize(FFields.size(), Variant::Null());
  CalcRow(copy);
  WriteRow(slot, copy);
  Notify_(TzefDataEvent::deRecordChanged, FCurrent);
}

bool TzefDataSet::PlaceNewSlot(uint32_t ASlot, int AAt)
{
  // With no index, filter or local master range, the view is in plain order and the slot can go in
  // at AAt. Otherwise its place, or whether it shows at all, comes out of a rebuild. The result
  // says which way was taken; Post chooses its event by it.
  const bool plain = FIndex.empty() && !(FFiltered && OnFilterRecord) && !(FMaster && FiltersMasterLocally());
  if (plain) {
    FView.insert(FView.begin() + AAt, ASlot);
    FCurrent = AAt;
    ResetCursorFlags();
  } else {
    RebuildView(BookmarkOfSlot(ASlot));
    if (FView.empty())
      FCurrent = -1;
  }
  return plain;
}

bool TzefDataSet::FetchRecord(const QString &AKeyField, const Variant &AKey)
{
  CheckBrowse();
  TzefField &field = FieldByName(AKeyField);
  const int key = field.Index();
  const Variant want = field.Coerce(AKey);
  const auto isKey = [&](uint32_t ASlot) {
    const Variant have = FStore.Get(ASlot, key);
    // A row without a key value never matches, not even when the wanted key is null.
    if (have.IsNull() || have.IsEmpty())
      return false;
    try {
      return Variant::Compare(have, want) == 0;
    } catch (const Exception &) {
      return false;
    }
  };
  // Looks through the rows in the view and does not fetch further blocks; a row not among them is
  // asked for singly below.
  for (size_t r = 0; r < FView.size(); ++r)
    if (isKey(FView[r])) {
      if (int(r) != FCurrent) {
        Fire(BeforeScroll);
        SetCurrent(int(r), false);
        EndScroll();
      }
      RefreshRecord();
      return true;
    }
  // DoRefreshRow gets a row that holds nothing but the key and fills in the rest; false means
  // there is no such row and the set stays unchanged.
  Row row(FFields.size(), Variant::Null());
  row[size_t(key)] = want;
  if (!DoRefreshRow(row))
    return false;
  Fire(BeforeScroll);
  const uint32_t slot = StoreRow(row);
  // After the rows read so far, as an appended row; in a set still reading in blocks the
  // rows behind the cursor are not there yet, so it goes at the cursor.
  PlaceNewSlot(slot, FFetchPending ? std::max(FCurrent, 0) : int(FView.size()));
  Notify_(TzefDataEvent::deDataSetChanged);
  Notify_(TzefDataEvent::deScrolled, FCurrent);
  EndScroll();
  // The filter or master range may keep the new row out of the view, and the cursor then stands on
  // another one. The result is therefore taken from the row actually under the cursor.
  return FCurrent >= 0 && isKey(FView[size_t(FCurrent)]);
}

// ---- view: filter, index, master range -------------------------------------------

bool TzefDataSet::PassesFilter(uint32_t slot)
{
  if (FMaster && !FMasterDisabled && FiltersMasterLocally() && !PassesMasterRange(slot))
    return false;
  if (!FFiltered || !OnFilterRecord)
    return true;
  const Row *saved = FProbeRow;
  Row probe;
  probe.swap(FProbeBuffer); // a filter may test rows of this set again (nested)
  FStore.GetRow(slot, probe);
  // While the handler runs, ActiveRow returns this row, so the field values it reads are those of
  // the row under test and not of the cursor. The old row and state are put back even when the
  // handler raises, which also makes nested tests work.
  FProbeRow = &probe;
  const auto savedState = FState;
  FState = TDataSetState::dsFilter;
  bool ok = false;
  try {
    ok = OnFilterRecord(*this);
  } catch (...) {
    FProbeRow = saved;
    FState = savedState;
    probe.swap(FProbeBuffer);
    throw;
  }
  FProbeRow = saved;
  FState = savedState;
  probe.swap(FProbeBuffer);
  return ok;
}

bool TzefDataSet::PassesMasterRange(uint32_t slot) const
{
  // A closed master has no current row, so no detail row belongs to it.
  if (!FMaster->Active())
    return false;
  const QStringList mf = SplitFieldList(FMasterFields);
  const QStringList df = SplitFieldList(DetailFields());
  for (int i = 0; i < mf.size() && i < df.size(); ++i) {
    const Variant mv = FMaster->FieldByName(mf[i]).Value();
    const Variant dv = FStore.Get(slot, FieldByName(df[i]).Index());
    // Nulls never match: a master row that has no key yet shows no details, not those whose own
    // link field is null.
    if (mv.IsNull() || mv.IsEmpty() || dv.IsNull() || CompareValues(mv, dv, false) != 0)
      return false;
  }
  return true;
}

int TzefDataSet::CompareSlots(uint32_t a, uint32_t b) const
{
  for (const IndexPart &p : FIndex) {
    // The first part that differs decides, and a descending part turns the sign round; 0 means
    // that all parts are equal.
    int c = FStore.Compare(p.Field, a, b, p.CaseInsensitive);
    if (c != 0)
      return p.Descending ? -c : c;
  }
  return 0;
}

void TzefDataSet::SortView()
{
  if (FIndex.empty())
    return;
  // RebuildView fills the view in order of arrival, and the stable sort keeps that order among
  // rows with equal keys.
  std::stable_sort(FView.begin(), FView.end(),
                   [this](uint32_t a, uint32_t b) { return CompareSlots(a, b) < 0; });
}

// Builds the view anew from the stored rows. The cursor follows the row of the bookmark if it is
// still in view, else it keeps its position within the new size: 9 with 5 rows left becomes 4, and
// with none left -1. A bookmark of 0 just keeps the position.
void TzefDataSet::RebuildView(TBookmark keep)
{
  FUnsorted = false;
  FView.clear();
  FView.reserve(FStorage.size());
  for (uint32_t r : FStorage)
    if (PassesFilter(r))
      FView.push_back(r);
  SortView();
  if (keep) {
    const int idx = ViewIndexOfId(keep);
    if (idx >= 0)
      FCurrent = idx;
  }
  if (FCurrent >= int(FView.size()))
    FCurrent = int(FView.size()) - 1;
  if (FCurrent < 0 && !FView.empty())
    FCurrent = 0;
  ResetCursorFlags();
}

int TzefDataSet::ViewIndexOfId(TBookmark id) const
{
  // Valid bookmarks run from base + 1 to base + slot count, so with base 4 the bookmark 6 is slot
  // 1. A row deleted or filtered out has a slot but no place in the view, and gives -1 as well.
  if (id <= FBookmarkBase || id > FBookmarkBase + FStore.SlotCount())
    return -1;
  const uint32_t slot = uint32_t(id - FBookmarkBase - 1);
  for (size_t i = 0; i < FView.size(); ++i)
    if (FView[i] == slot)
      return int(i);
  return -1;
}

void TzefDataSet::ResetCursorFlags()
{
  FBof = FCurrent <= 0;
  // End of data only when there is none or a move went past the last row (Next, Last):
  // standing on the last row is not the end, or "until Eof" loops would skip it.
  FEof = FView.empty();
}

void TzefDataSet::SetFiltered(bool filtered)
{
  if (FFiltered == filtered)
    return;
  FFiltered = filtered;
  if (Active())
    Refilter();
}

void TzefDataSet::Refilter()
{
  if (!Active())
    return;
  // An open edit is posted or cancelled first, because the rebuild may take its row out of the
  // view or move the cursor off it.
  CheckBrowseMode();
  FetchAll();
  const TBookmark keep = GetBookmark();
  RebuildView(keep);
  Notify_(TzefDataEvent::deDataSetChanged);
  Notify_(TzefDataEvent::deScrolled, FCurrent);
  Fire(AfterScroll);
}

std::vector<TzefDataSet::IndexPart> TzefDataSet::ResolveIndex(const QString &names) const
{
  std::vector<IndexPart> parts;
  for (const QString &item : SplitFieldList(names)) {
    // A name may carry options after a colon, D for descending and N for ignoring case.
    // "NAME:N;CREATED:D" sorts by NAME without regard to case, then by CREATED from high to low.
    const QStringList bits = item.split(u':');
    IndexPart p{-1, false, false};
    const QString opts = bits.size() > 1 ? bits[1].toUpper() : QString();
    p.Descending = opts.contains(u'D');
    p.CaseInsensitive = opts.contains(u'N');
    // An unknown name raises only when fields are there to check against. In a closed set without
    // fields the part keeps -1, and Open resolves the names again.
    if (TzefField *f = FindField(bits[0].trimmed()))
      p.Field = f->Index();
    else if (Active() || !FFields.empty())
      ZEF_RAISE(EDatabaseError, QStringLiteral("%1: Field '%2' not found").arg(Name, bits[0].trimmed()));
    parts.push_back(p);
  }
  return parts;
}

void TzefDataSet::SetIndexFieldNames(const QString &names)
{
  // Resolved before anything is changed, so a wrong name raises and leaves the old index in force.
  std::vector<IndexPart> parts = ResolveIndex(names);
  FIndexFieldNames = names;
  if (!Active())
    return; // resolved again at open
  CheckBrowseMode();
  // Sorting needs every row, unless they arrive in this order anyway.
  const bool byArrival = IndexFollowsArrival(parts);
  if (!byArrival)
    FetchAll();
  FIndex = std::move(parts);
  FIndexByArrival = byArrival;
  const TBookmark keep = GetBookmark();
  RebuildView(keep);
  Notify_(TzefDataEvent::deDataSetChanged);
  Notify_(TzefDataEvent::deScrolled, FCurrent);
}

// ---- master / detail --------------------------------------------------------------

void TzefDataSet::SetMasterSource(TzefDataSet *master, const QString &masterFields, const QString &detailFields)
{
  if (master == this)
    ZEF_RAISE(EDatabaseError, QStringLiteral("Circular datalinks are not allowed"));
  // The link object is kept and moved: off the old master's list here, onto the new one's below.
  // Otherwise the old master would go on driving this set.
  if (FMaster && FMasterLink)
    FMaster->RemoveObserver(FMasterLink.get());
  TzefDataSet *const oldMaster = FMaster;
  FMaster = master;
  FMasterFields = masterFields;
  FDetailFields = detailFields;
  if (master) {
    if (!FMasterLink)
      FMasterLink = std::make_unique<MasterLink>(*this);
    master->AddObserver(FMasterLink.get());
  }
  if (oldMaster != master)
    MasterSourceChanged(oldMaster);
  if (Active() && !MasterSourceIsDisabled())
    MasterChanged();
}

void TzefDataSet::DisableMasterSource() { ++FMasterDisabled; }

void TzefDataSet::EnableMasterSource()
{
  // Calls are counted, and the one that brings the count to 0 catches up with the master moves
  // ignored meanwhile. A closed set or one being edited is left alone.
  if (FMasterDisabled > 0 && --FMasterDisabled == 0 && Active() && FMaster && !IsEditing())
    MasterChanged();
}

void TzefDataSet::MasterChanged()
{
  if (IsEditing())
    return;
  FetchAll();
  // The new group of rows has nothing to do with the old cursor, so no bookmark is passed and the
  // cursor goes to the first row.
  RebuildView(0);
  SetCurrent(FView.empty() ? -1 : 0, false);
  Notify_(TzefDataEvent::deDataSetChanged);
  Notify_(TzefDataEvent::deScrolled, FCurrent);
  Fire(AfterScroll);
}

// ---- navigation ------------------------------------------------------------------

void TzefDataSet::BeginScroll()
{
  // The open edit is settled before the event. If its post raises, the move does not take place
  // and BeforeScroll is not fired.
  CheckBrowseMode();
  Fire(BeforeScroll);
}

void TzefDataSet::EndScroll()
{
  Notify_(TzefDataEvent::deScrolled, FCurrent);
  Fire(AfterScroll);
}

void TzefDataSet::SetCurrent(int index, bool fireScroll)
{
  const int old = FCurrent;
  // An index out of range is brought to the nearest row, and an empty view gives -1, so callers
  // may pass a raw target.
  FCurrent = FView.empty() ? -1 : std::clamp(index, 0, int(FView.size()) - 1);
  ResetCursorFlags();
  if (fireScroll && old != FCurrent)
    EndScroll();
}

void TzefDataSet::First()
{
  CheckActive();
  BeginScroll();
  const int old = FCurrent;
  SetCurrent(0, false);
  FBof = true;
  if (old != FCurrent)
    EndScroll();
}

void TzefDataSet::Last()
{
  CheckActive();
  BeginScroll();
  FetchAll();
  const int old = FCurrent;
  SetCurrent(int(FView.size()) - 1, false);
  // Set after SetCurrent, which resets both flags. FirstBof and FEof thus tell of the move made,
  // not just of the position.
  FEof = true;
  if (old != FCurrent)
    EndScroll();
}

void TzefDataSet::MoveBy(int distance)
{
  CheckActive();
  if (distance == 0)
    return;
  BeginScroll();
  // Computed after BeginScroll, since a post there can sort the edited row to another place and
  // take the cursor along.
  const int target = FCurrent + distance;
  if (target >= 0)
    FetchUntil(size_t(target) + 1);
  const int old = FCurrent;
  SetCurrent(target, false);
  // Bof means a move that went before the first row; landing exactly on it clears the flag.
  // Likewise Next on the last of 10 rows has target 10: the cursor stays at 9, FEof becomes true
  // and AfterScroll is not fired.
  if (target < 0 || FView.empty())
    FBof = true;
  else
    FBof = false;
  if (target >= int(FView.size()))
    FEof = true;
  else
    FEof = FView.empty();
  if (old != FCurrent)
    EndScroll();
}

void TzefDataSet::Next() { MoveBy(1); }
void TzefDataSet::Prior() { MoveBy(-1); }

void TzefDataSet::SetRecNo(int recNo)
{
  CheckActive();
  if (recNo > 0)
    FetchUntil(size_t(recNo));
  // Record numbers start at 1. One outside the rows, even after the fetch, is ignored without an
  // error.
  if (recNo < 1 || recNo > int(FView.size()) || recNo == RecNo())
    return;
  BeginScroll();
  SetCurrent(recNo - 1, false);
  EndScroll();
}

TBookmark TzefDataSet::GetBookmark() const
{
  return FCurrent >= 0 && FCurrent < int(FView.size()) ? BookmarkOfSlot(FView[size_t(FCurrent)]) : 0;
}

bool TzefDataSet::BookmarkValid(TBookmark bookmark) const
{
  return bookmark != 0 && ViewIndexOfId(bookmark) >= 0;
}

void TzefDataSet::GotoBookmark(TBookmark bookmark)
{
  CheckActive();
  const int idx = ViewIndexOfId(bookmark);
  if (idx < 0)
    ZEF_RAISE(EDatabaseError, QStringLiteral("%1: Record not found").arg(Name));
  BeginScroll();
  const int old = FCurrent;
  SetCurrent(idx, false);
  if (old != FCurrent)
    EndScroll();
}

// ---- values ------------------------------------------------------------------

const TzefDataSet::Row *TzefDataSet::CurrentRow() const
{
  return FCurrent >= 0 && FCurrent < int(FView.size()) ? &SlotRow(FView[size_t(FCurrent)]) : nullptr;
}

const TzefDataSet::Row *TzefDataSet::ActiveRow() const
{
  // The order matters: a row under a filter test comes first, then one being calculated, then the
  // edit buffer, then the row at the cursor. CalcRow clears FProbeRow for this reason, or its
  // handler would read the tested row.
  if (FProbeRow)
    return FProbeRow;
  if (FCalcRow)
    return FCalcRow;
  if (IsEditing())
    return &FEditRow;
  return CurrentRow();
}

const Variant &TzefDataSet::ActiveValue(int fieldIndex) const
{
  static const Variant null = Variant::Null();
  const Row *row = ActiveRow();
  if (!row || fieldIndex < 0 || size_t(fieldIndex) >= row->size())
    return null;
  return (*row)[size_t(fieldIndex)];
}

// A value of the field's type already is stored as it came (taken over from a temporary),
// without a converted copy.
template <class V> void TzefDataSet::StoreFieldValue(TzefField &field, V &&value)
{
  if (!FCalcRow && !field.IsDataField())
    ZEF_RAISE(EDatabaseError, QStringLiteral("Field '%1' cannot be modified").arg(field.FieldName()));
  // Inside OnCalcFields only calculated fields may be written, and they go straight into the row
  // being calculated, without validation, change events or the modified mark. Outside it the
  // reverse holds and only data fields can be written.
  if (FCalcRow) {
    if (field.IsDataField())
      ZEF_RAISE(EDatabaseError, QStringLiteral("Field '%1' cannot be modified").arg(field.FieldName()));
    (*FCalcRow)[size_t(field.Index())] = field.Coerce(std::forward<V>(value));
    return;
  }
  if (!IsEditing())
    ZEF_RAISE(EDatabaseError, QStringLiteral("%1: Dataset not in edit or insert mode").arg(Name));
  if (field.ReadOnly)
    ZEF_RAISE(EDatabaseError, QStringLiteral("Field '%1' cannot be modified").arg(field.FieldName()));
  if (field.StoresAsIs(value))
    StoreEditValue(field, std::forward<V>(value));
  else
    StoreEditValue(field, field.Coerce(std::forward<V>(value)));
}

// The value as the field keeps it, into the edit buffer.
template <class V> void TzefDataSet::StoreEditValue(TzefField &field, V &&value)
{
  // Runs before the buffer is touched, so a handler that raises leaves the old value in place.
  if (field.OnValidate)
    field.OnValidate(field, value);
  Variant &slot = FEditRow[size_t(field.Index())];
  // Setting a field to the value it has does not mark the row as modified and fires no OnChange,
  // so CheckBrowseMode can still cancel the edit instead of posting it.
  if (slot.Type() == value.Type() && slot.IdenticalTo(value)) // a new value mostly differs in type already
    return;
  slot = std::forward<V>(value);
  FModified = true;
  // Recalculated before OnChange, so that its handler already sees calculated fields that fit the
  // new value.
  if (OnCalcFields && field.IsDataField())
    CalcRow(FEditRow);
  if (field.OnChange)
    field.OnChange(field);
  Notify_(TzefDataEvent::deRecordChanged, FState == TDataSetState::dsInsert ? FInsertAt : FCurrent);
}

void TzefDataSet::SetFieldValue(TzefField &field, const Variant &value) { StoreFieldValue(field, value); }
void TzefDataSet::SetFieldValue(TzefField &field, Variant &&value) { StoreFieldValue(field, std::move(value)); }

void TzefDataSet::CalcRow(Row &row)
{
  if (!OnCalcFields)
    return;
  bool any = false;
  for (const auto &f : FFields)
    if (!f->IsDataField()) {
      // Cleared first, so a field the handler does not set ends as null and not with the result of
      // an earlier calculation.
      row[size_t(f->Index())] = Variant::Null();
      any = true;
    }
  if (!any)
    return;
  Row *savedCalc = FCalcRow;
  const Row *savedProbe = FProbeRow;
  // Field reads and writes in the handler now go to this row. Both pointers are restored on every
  // way out, as the call may come from within another calculation or a filter test.
  FCalcRow = &row;
  FProbeRow = nullptr;
  try {
    OnCalcFields(*this);
  } catch (...) {
    FCalcRow = savedCalc;
    FProbeRow = savedProbe;
    throw;
  }
  FCalcRow = savedCalc;
  FProbeRow = savedProbe;
}

void TzefDataSet::RecalcAll()
{
  CheckBrowse();
  Row row;
  // Goes over the stored rows rather than the view, so rows hidden by the filter are up to date
  // too.
  for (uint32_t r : FStorage) {
    FStore.GetRow(r, row);
    CalcRow(row);
    WriteRow(r, row);
  }
  Notify_(TzefDataEvent::deDataSetChanged);
}

Variant TzefDataSet::ViewValue(int viewIndex, int fieldIndex) const
{
  // The row being inserted takes a place in the display that FView does not have. With FInsertAt
  // 2, index 2 reads the edit buffer and index 3 reads row 2 of the view.
  if (FState == TDataSetState::dsInsert) {
    if (viewIndex == FInsertAt)
      return FEditRow[size_t(fieldIndex)];
    if (viewIndex > FInsertAt)
      --viewIndex;
  } else if (FState == TDataSetState::dsEdit && viewIndex == FCurrent) {
    return FEditRow[size_t(fieldIndex)];
  }
  if (viewIndex < 0 || viewIndex >= int(FView.size()) || fieldIndex < 0 || fieldIndex >= FStore.ColumnCount())
    return Variant::Null();
  return FStore.Get(FView[size_t(viewIndex)], fieldIndex);
}

TBookmark TzefDataSet::ViewBookmark(int viewIndex) const
{
  return viewIndex >= 0 && viewIndex < int(FView.size()) ? BookmarkOfSlot(FView[size_t(viewIndex)]) : 0;
}

QString TzefDataSet::ViewDisplayText(int viewIndex, int fieldIndex) const
{
  return Fields(fieldIndex).FormatValue(ViewValue(viewIndex, fieldIndex), false);
}

// ---- editing -------------------------------------------------------------------

void TzefDataSet::Edit()
{
  CheckActive();
  if (IsEditing())
    return;
  if (ReadOnly)
    ZEF_RAISE(EDatabaseError, QStringLiteral("%1: Cannot modify a read-only dataset").arg(Name));
  if (FView.empty()) {
    Insert();
    return;
  }
  Fire(BeforeEdit);
  // The edit works on a copy; the stored row stays untouched until Post, so Cancel needs only to
  // drop the buffer.
  FEditRow = SlotRow(FView[size_t(FCurrent)]);
  FModified = false;
  FState = TDataSetState::dsEdit;
  Notify_(TzefDataEvent::deStateChanged, FCurrent);
  Fire(AfterEdit);
}

void TzefDataSet::DoInsert(bool append)
{
  CheckActive();
  if (ReadOnly)
    ZEF_RAISE(EDatabaseError, QStringLiteral("%1: Cannot modify a read-only dataset").arg(Name));
  CheckBrowseMode();
  // A row appended goes after the last one, as it would after a full read.
  if (append)
    FetchAll();
  DoBeforeInsert();
  try {
    Fire(BeforeInsert);
    Fire(BeforeScroll);
  } catch (...) {
    // Lets a derived set take back what DoBeforeInsert did when a handler refuses the insert; the
    // state is still browse here.
    DoInsertFailed();
    throw;
  }
  // Insert puts the row before the current one; Append, or an insert into an empty view, puts it
  // after the last.
  const int at = append || FCurrent < 0 ? int(FView.size()) : FCurrent;
  Notify_(TzefDataEvent::deRowInserting, at);
  static const Variant null = Variant::Null();
  FEditRow.assign(FFields.size(), null); // the buffer of the last edit is reused
  FInsertAt = at;
  FState = TDataSetState::dsInsert;
  FModified = false;
  // A detail row belongs to the master's current row.
  if (FMaster && FMaster->Active()) {
    const QStringList mf = SplitFieldList(FMasterFields);
    const QStringList df = SplitFieldList(DetailFields());
    for (int i = 0; i < mf.size() && i < df.size(); ++i)
      if (TzefField *f = FindField(df[i]))
        FEditRow[size_t(f->Index())] = f->Coerce(FMaster->FieldByName(mf[i]).Value());
  }
  Notify_(TzefDataEvent::deRowInserted, FInsertAt);
  Notify_(TzefDataEvent::deStateChanged, FInsertAt);
  try {
    Fire(OnNewRecord);
  } catch (...) {
    Cancel();
    throw;
  }
  CalcRow(FEditRow);
  // Values set by OnNewRecord do not count as a change. A new row the user leaves untouched is
  // therefore cancelled by CheckBrowseMode, not posted.
  FModified = false;
  Fire(AfterInsert);
  Fire(AfterScroll);
}

void TzefDataSet::Insert() { DoInsert(false); }
void TzefDataSet::Append() { DoInsert(true); }

void TzefDataSet::AppendRecord(const QList<Variant> &values)
{
  Append();
  try {
    // Values go to the fields by position; surplus ones are ignored. An empty value leaves what
    // the new row already has, while a null is stored.
    for (int i = 0; i < values.size() && i < FieldCount(); ++i)
      if (Fields(i).IsDataField() && !values[i].IsEmpty())
        Fields(i).SetValue(values[i]);
    Post();
  } catch (...) {
    // A value or a post that fails must not leave the set in insert state. If the failure came
    // after the row was stored, there is nothing to cancel.
    if (IsEditing())
      Cancel();
    throw;
  }
}

void TzefDataSet::Post()
{
  CheckActive();
  if (!IsEditing())
    return;
  Fire(BeforePost);
  // Required fields are checked after BeforePost, so its handler can still fill them in. Read-only
  // and automatically generated fields are exempt in the loop below.
  DoCheckRequired();
  for (const auto &f : FFields)
    if (f->Required && f->IsDataField() && !f->ReadOnly && f->AutoGenerateValue == TAutoRefreshFlag::arNone) {
      const Variant &v = FEditRow[size_t(f->Index())];
      if (v.IsNull() || v.IsEmpty())
        ZEF_RAISE(EZEFRequiredException, f->RequiredMessage());
    }
  if (FState == TDataSetState::dsInsert) {
    // Applied before anything changes here: if it raises, the set stays in insert state with the
    // buffer intact, and the user can correct the row and post again.
    DoApplyInsert(FEditRow);
    const uint32_t raw = FStore.AddRow(FEditRow); // a new slot: no row of it was read out yet
    FStorage.push_back(raw);
    const int at = std::clamp(FInsertAt, 0, int(FView.size()));
    FState = TDataSetState::dsBrowse;
    FEditRow.clear();
    FInsertAt = -1;
    const bool plain = PlaceNewSlot(raw, at);
    Notify_(FDisableCount > 0 || plain ? TzefDataEvent::deRecordChanged : TzefDataEvent::deDataSetChanged, FCurrent);
  } else {
    const uint32_t row = FView[size_t(FCurrent)];
    const Row old = SlotRow(row);
    DoApplyModify(old, FEditRow);
    WriteRow(row, FEditRow);
    FEditRow.clear();
    FState = TDataSetState::dsBrowse;
    // The new values may sort the row elsewhere or make it fail the filter, so the view is
    // rebuilt; otherwise the row keeps its place and one changed record is reported.
    if (!FIndex.empty() || (FFiltered && OnFilterRecord)) {
      RebuildView(BookmarkOfSlot(row));
      Notify_(TzefDataEvent::deDataSetChanged, FCurrent);
    } else {
      Notify_(TzefDataEvent::deRecordChanged, FCurrent);
    }
  }
  FModified = false;
  Notify_(TzefDataEvent::deStateChanged, FCurrent);
  DoAfterPost();
  Fire(AfterPost);
}

void TzefDataSet::Cancel()
{
  if (!IsEditing())
    return;
  Fire(BeforeCancel);
  const bool wasInsert = FState == TDataSetState::dsInsert;
  const int at = FInsertAt;
  // DoInsert announced the new row to the observers, so giving it up is reported as a deletion,
  // before and after the buffer goes.
  if (wasInsert)
    Notify_(TzefDataEvent::deRowDeleting, at);
  FState = TDataSetState::dsBrowse;
  FEditRow.clear();
  FInsertAt = -1;
  FModified = false;
  if (wasInsert)
    Notify_(TzefDataEvent::deRowDeleted, at);
  else
    Notify_(TzefDataEvent::deRecordChanged, FCurrent);
  Notify_(TzefDataEvent::deStateChanged, FCurrent);
  DoAfterCancel();
  Fire(AfterCancel);
  if (wasInsert)
    Fire(AfterScroll);
}

void TzefDataSet::CheckBrowseMode()
{
  if (IsEditing()) {
    // Leaving a changed row saves it, an unchanged one is dropped. An exception from Post passes
    // to the caller and stops whatever was to follow.
    if (FModified)
      Post();
    else
      Cancel();
  }
}

void TzefDataSet::Delete()
{
  CheckActive();
  if (FState == TDataSetState::dsInsert) {
    Cancel();
    return;
  }
  if (ReadOnly)
    ZEF_RAISE(EDatabaseError, QStringLiteral("%1: Cannot modify a read-only dataset").arg(Name));
  if (FView.empty())
    ZEF_RAISE(EDatabaseError, QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(Name));
  if (FState == TDataSetState::dsEdit)
    Cancel();
  Fire(BeforeDelete);
  Fire(BeforeScroll);
  {
    // A copy of the row goes to the hook before the local removal; if the hook raises, the row is
    // still in the set.
    const Row old = SlotRow(FView[size_t(FCurrent)]);
    DoApplyDelete(old);
  }
  DeleteRecordLocal();
  Fire(AfterDelete);
  Fire(AfterScroll);
}

void TzefDataSet::DeleteRecordLocal()
{
  CheckBrowse();
  if (FCurrent < 0)
    return;
  const uint32_t row = FView[size_t(FCurrent)];
  const int at = FCurrent;
  Notify_(TzefDataEvent::deRowDeleting, at);
  FView.erase(FView.begin() + at);
  FStorage.erase(std::find(FStorage.begin(), FStorage.end(), row));
  // The cursor moves to the row that followed, or to the new last one: deleting position 4 of 5
  // rows gives 3, position 2 stays 2.
  FCurrent = FView.empty() ? -1 : std::min(at, int(FView.size()) - 1);
  ResetCursorFlags();
  Notify_(TzefDataEvent::deRowDeleted, at);
  Notify_(TzefDataEvent::deScrolled, FCurrent);
}

// ---- locate ----------------------------------------------------------------------

bool TzefDataSet::Locate(const QString &keyFields, const Variant &keyValues, TLocateOptions options)
{
  CheckActive();
  CheckBrowseMode();
  const QStringList names = SplitFieldList(keyFields);
  std::vector<int> idx;
  for (const QString &n : names)
    idx.push_back(FieldByName(n).Index());
  QList<Variant> values;
  // A single key may come as a plain value or as an array of one. With several keys, missing
  // values count as null.
  if (names.size() == 1)
    values << (keyValues.IsArray() && !keyValues.IsBytes() && keyValues.ArrayCount() == 1 ? keyValues[0] : keyValues);
  else
    for (int i = 0; i < names.size(); ++i)
      values << (i < keyValues.ArrayCount() ? keyValues[i] : Variant::Null());
  const bool noCase = options & int(TLocateOption::loCaseInsensitive);
  const bool partial = options & int(TLocateOption::loPartialKey);
  // Rows not read yet are read block by block until one matches.
  for (size_t r = 0; r < FView.size() || (FFetchPending && !FStoring); ++r) {
    if (r >= FView.size()) {
      FetchNextBlock();
      if (r >= FView.size())
        break;
    }
    const uint32_t slot = FView[r];
    bool match = true;
    for (size_t k = 0; k < idx.size() && match; ++k) {
      const Variant have = FStore.Get(slot, idx[k]);
      const Variant &want = values[int(k)];
      // Here a null is a value to look for: it matches rows where the field is null or empty.
      if (want.IsNull() || want.IsEmpty()) {
        match = have.IsNull() || have.IsEmpty();
      } else if (have.IsNull() || have.IsEmpty()) {
        match = false;
      } else if (have.IsStr() || want.IsStr()) {
        // One string on either side is enough for a comparison as text. With loPartialKey the text
        // "12" thus finds the number 123.
        const QString h = have.AsString(), w = want.AsString();
        const auto cs = noCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
        match = partial ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
      } else {
        try {
          match = Variant::Compare(have, want) == 0;
        } catch (const Exception &) {
          // Values of types that cannot be compared count as different, so the search goes on to
          // the next row.
          match = false;
        }
      }
    }
    if (match) {
      if (int(r) != FCurrent) {
        Fire(BeforeScroll);
        SetCurrent(int(r), false);
        EndScroll();
      }
      return true;
    }
  }
  return false;
}

Variant TzefDataSet::Lookup(const QString &keyFields, const Variant &keyValues, const QString &resultFields)
{
  CheckActive();
  const int saved = FCurrent;
  // Locate really moves the cursor. Silencing the observers and taking the scroll handlers away
  // hides that move, and the old position is put back at the end.
  DisableControls();
  const auto savedBefore = BeforeScroll, savedAfter = AfterScroll;
  BeforeScroll = nullptr;
  AfterScroll = nullptr;
  Variant result = Variant::Null();
  try {
    if (Locate(keyFields, keyValues)) {
      const QStringList names = SplitFieldList(resultFields);
      if (names.size() == 1)
        result = FieldByName(names[0]).Value();
      else {
        QList<Variant> items;
        for (const QString &n : names)
          items << FieldByName(n).Value();
        // Several result fields come back as an array in the order asked for; no match gives null.
        result = Variant(items);
      }
    }
  } catch (...) {
    FCurrent = saved;
    ResetCursorFlags();
    BeforeScroll = savedBefore;
    AfterScroll = savedAfter;
    FChangedWhileDisabled = false;
    EnableControls();
    throw;
  }
  FCurrent = saved;
  ResetCursorFlags();
  BeforeScroll = savedBefore;
  AfterScroll = savedAfter;
  // The cursor is back where it was, so the change mark is cleared and EnableControls does not
  // send a needless refresh.
  FChangedWhileDisabled = false;
  EnableControls();
  return result;
}

} // namespace zef
