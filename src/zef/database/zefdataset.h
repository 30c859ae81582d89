#pragma once

#include "zef/common/variant.h"
#include "zef/common/zefexception.h"
#include "zeffield.h"
#include "zefrowstore.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zef {

ZEF_DECLARE_EXCEPTION(EDatabaseError, Exception)       // data-set misuse (state, missing field)
ZEF_DECLARE_EXCEPTION(EZEFRequiredException, Exception) // a required field left empty

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields, dsFilter };

enum class TzefDataEvent {
  deLayoutChanged,   // fields added or removed, opened or closed
  deDataSetChanged,  // rows re-read, refiltered or resorted
  deRecordChanged,   // a value of the active record changed (row = its view index)
  deRowInserting,    // a row is about to appear at the view index
  deRowInserted,     // it appeared
  deRowDeleting,     // the row at the view index is about to go away
  deRowDeleted,      // it went away
  deStateChanged,    // browse/edit/insert
  deScrolled,        // the current row moved
  deRowsAppended,    // rows read in a later block were added from the view index on
                     // (only to observers whose WantsRowsAppended answers true)
};

// Listens to a data set (the grid adapter, master/detail links, data-aware editors).
class IzefDataSetObserver
{
public:
  virtual ~IzefDataSetObserver() = default;
  virtual void DataEvent(TzefDataEvent event, int row) = 0;
  // Whether deRowsAppended reaches this observer (the grid's models; the current row and
  // its values never change by it, so editors need not hear it).
  virtual bool WantsRowsAppended() const { return false; }
  // The data set is being destroyed while this observer still hears it: an observer that
  // keeps a pointer to it forgets it here, so it never reaches the freed set later (a window
  // may destroy its data set before the grid or editor that shows it).
  virtual void DataSetDestroyed(TzefDataSet *) {}
};

enum class TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int; // a bit set of TLocateOption

using TBookmark = uint64_t; // 0 = no bookmark

// The client-side row set that every data set of the program is: typed fields, rows held
// in memory, a current row, the browse/edit/insert states and their events, bookmarks,
// locate, client filter and index, and master/detail links. Subclasses bring rows in
// (DoOpenRows) and write changes out (DoApply…); the base keeps everything else.
class TzefDataSet
{
public:
  using Row = std::vector<Variant>;
  using Notify = std::function<void(TzefDataSet &)>;

  explicit TzefDataSet(QString name = QString());
  virtual ~TzefDataSet();
  TzefDataSet(const TzefDataSet &) = delete;
  TzefDataSet &operator=(const TzefDataSet &) = delete;

  QString Name;

  // Fields. Defined while the data set is closed (or by DoOpenRows before rows arrive).
  TzefField &AddField(const QString &name, TzefFieldType type, int size = 0, bool required = false);
  TzefField &AddCalcField(const QString &name, TzefFieldType type, int size = 0);
  void ClearFields();
  int FieldCount() const { return int(FFields.size()); }
  TzefField &Fields(int index) const { return *FFields.at(size_t(index)); }
  TzefField *FindField(const QString &name) const; // ignoring case; nullptr when absent
  TzefField &FieldByName(const QString &name) const; // EDatabaseError "Field '%s' not found"
  QStringList FieldNames() const;
  // Changes whenever a field is added or the fields are cleared (for what resolves a field
  // by its name once and keeps it: a field found before stays valid while this is the same).
  uint64_t FieldsVersion() const { return FFieldsVersion; }
  Variant FieldValues(const QString &name) const { return FieldByName(name).Value(); }

  // Open / close.
  void Open();
  void Close();
  bool Active() const { return FState != TDataSetState::dsInactive; }
  void SetActive(bool active) { active ? Open() : Close(); }
  TDataSetState State() const { return FState; }
  bool IsEditing() const { return FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert; }
  // Re-reads the whole set and goes back to the current row (by KeyFields when set).
  void Refresh();
  // Re-reads the current row (a query with a refresh statement; else nothing).
  void RefreshRecord();
  // Brings the row of a key into the set without reading the others again: a row already
  // read is re-read, one not read yet (say, written by a procedure) is read alone and put
  // where an appended row goes; the cursor then stands on it. False when the set has no
  // refresh statement; an unknown key raises.
  bool FetchRecord(const QString &AKeyField, const Variant &AKey);

  // Navigation over the view (filtered, sorted).
  // The rows of the view; a set still reading in blocks reads the rest first.
  int RecordCount() const;
  bool IsEmpty() const { return FView.empty(); }
  int RecNo() const { return FCurrent + 1; } // 1-based; 0 when empty
  void SetRecNo(int recNo);
  int CurrentIndex() const { return FCurrent; }
  void First();
  void Last();
  void Next();
  void Prior();
  void MoveBy(int distance);
  bool Bof() const { return FBof; }
  bool Eof() const { return FEof; }

  // Bookmarks.
  TBookmark GetBookmark() const;
  bool BookmarkValid(TBookmark bookmark) const;
  void GotoBookmark(TBookmark bookmark); // EDatabaseError when the row is gone

  // Editing.
  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  void CheckBrowseMode(); // posts a pending edit
  void AppendRecord(const QList<Variant> &values);
  // Posts or cancels nothing; true when the edit buffer differs from the stored row.
  bool Modified() const { return FModified; }
  bool CanModify() const { return !ReadOnly; }
  bool ReadOnly = false;
  // Key fields ("A;B"): used by Refresh to find the row again and by queries for the
  // write-back statements' row identity.
  QString KeyFields;

  // Reading a row of the view without moving the cursor (the grid adapter).
  Variant ViewValue(int viewIndex, int fieldIndex) const;
  TBookmark ViewBookmark(int viewIndex) const;
  // Text of a cell as the field shows it.
  QString ViewDisplayText(int viewIndex, int fieldIndex) const;

  // Locate / lookup.
  bool Locate(const QString &keyFields, const Variant &keyValues, TLocateOptions options = 0);
  Variant Lookup(const QString &keyFields, const Variant &keyValues, const QString &resultFields);

  // Client filter: OnFilterRecord reads the fields of the row being tested and tells
  // whether it stays in the view.
  std::function<bool(TzefDataSet &)> OnFilterRecord;
  bool Filtered() const { return FFiltered; }
  void SetFiltered(bool filtered);
  void Refilter(); // after the filter's conditions changed

  // Client index: "NAME:D;CODE" (":D" descending, ":A" ascending, ":N" ignoring case).
  QString IndexFieldNames() const { return FIndexFieldNames; }
  void SetIndexFieldNames(const QString &names);

  // Master/detail: the detail follows the master's current row. masterFields and
  // detailFields are parallel "A;B" lists (detailFields empty = the same names).
  void SetMasterSource(TzefDataSet *master, const QString &masterFields, const QString &detailFields = {});
  TzefDataSet *MasterSource() const { return FMaster; }
  QString MasterFields() const { return FMasterFields; }
  QString DetailFields() const { return FDetailFields.isEmpty() ? FMasterFields : FDetailFields; }
  void DisableMasterSource();
  void EnableMasterSource();
  bool MasterSourceIsDisabled() const { return FMasterDisabled > 0; }

  // Observers and control updates.
  void AddObserver(IzefDataSetObserver *observer);
  void RemoveObserver(IzefDataSetObserver *observer);
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount > 0; }

  // Events.
  Notify BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  Notify BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  Notify BeforePost, AfterPost, BeforeCancel, AfterCancel;
  Notify BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  Notify OnNewRecord, OnCalcFields;

  // Reading in blocks (the list windows). Set before opening: a data set that reads from a
  // server then reads only its first block (FirstBlockRows) on open, and the rest through
  // FetchNextBlock (the grid calls it from the event loop) or FetchAll. Whatever needs
  // every row reads the rest first: the count, Last, moving or locating past the rows
  // read, sorting, filtering; so every caller still sees the whole set. A client index or
  // filter set before opening, or a locally filtered detail, reads everything at once.
  bool FetchInBlocks = false;
  int FirstBlockRows = 256;
  int FetchBlockRows = 5000;
  bool FetchPending() const { return FFetchPending; }
  // The rows of the view read so far (RecordCount reads the rest first).
  int FetchedCount() const { return int(FView.size()); }
  // Reads the next block (maxRows 0: FetchBlockRows); true while rows remain.
  bool FetchNextBlock(int maxRows = 0);
  void FetchAll();
  // Stops reading; the rows read so far stay.
  void CancelFetch();

  // Removes the current row locally, without a statement (DeleteRecordNoServer).
  void DeleteRecordLocal();
  // Sets calculated fields of every row again (after OnCalcFields' inputs changed).
  void RecalcAll();

protected:
  // Subclasses: bring the rows (and the fields when none are defined).
  virtual void DoOpenRows(std::vector<Row> &rows) { (void)rows; }
  virtual void DoCloseRows() {}
  // Write a change out; throw to refuse it (the data set keeps its state).
  virtual void DoApplyInsert(Row &newRow) { (void)newRow; }
  virtual void DoApplyModify(const Row &oldRow, Row &newRow) { (void)oldRow; (void)newRow; }
  virtual void DoApplyDelete(const Row &oldRow) { (void)oldRow; }
  // Re-reads one row; false when the subclass cannot.
  virtual bool DoRefreshRow(Row &row) { (void)row; return false; }
  // The master moved: a query reopens with new parameters; the base filters locally.
  virtual void MasterChanged();
  // Whether a master link filters this data set's own rows (a query asks the server instead).
  virtual bool FiltersMasterLocally() const { return true; }
  virtual void BeforeDataEvent(TzefDataEvent) {}
  // Hooks of the standard query around editing: before an insert starts (before the
  // BeforeInsert event), when an insert is refused before its row exists, before the
  // built-in required-field check of a post, and after a post or a cancel (before the
  // After… event); and after the master link was set or changed.
  virtual void DoBeforeInsert() {}
  virtual void DoInsertFailed() {}
  virtual void DoCheckRequired() {}
  virtual void DoAfterPost() {}
  virtual void DoAfterCancel() {}
  virtual void MasterSourceChanged(TzefDataSet *oldMaster) { (void)oldMaster; }
  // Reading in blocks: while DoOpenRows runs for an open that wants only its first block,
  // the number of rows to read (0: all). A subclass that read only so many and has more
  // calls SetFetchPending; DoFetchRows then gives the next rows (true while more remain)
  // and DoCancelFetch lets the rest go.
  int OpenRowLimit() const { return FOpenRowLimit; }
  void SetFetchPending() { FFetchPending = true; }
  virtual bool DoFetchRows(std::vector<Row> &rows, int maxRows) { (void)rows; (void)maxRows; return false; }
  virtual void DoCancelFetch() {}
  // Whether the rows come already sorted by these fields (a statement's ORDER BY, compared
  // as the client index compares), so that a set reading in blocks keeps such an index
  // without reading the rest first.
  virtual bool RowsArriveInOrder(const QStringList &fields, const std::vector<bool> &descending) const
  {
    (void)fields;
    (void)descending;
    return false;
  }

  void Notify_(TzefDataEvent event, int row = -1)
  {
    BeforeDataEvent(event);
    if (FDisableCount > 0) {
      FChangedWhileDisabled = true;
      return;
    }
    if (!FObservers.empty())
      NotifyObservers(event, row);
  }
  int DataFieldCount() const;
  const Row *CurrentRow() const;
  const Row &EditRow() const { return FEditRow; }
  // The values of a stored row in field order (Row has FieldCount entries).
  void SetAllRows(std::vector<Row> rows);

private:
  friend class TzefField;
  class MasterLink;

  void CheckActive() const;
  void CheckBrowse() const;
  void Fire(const Notify &event)
  {
    if (event)
      event(*this);
  }
  void RebuildView(TBookmark keep);
  // Puts a new slot into the view: at AAt in a plain view, else where the index, filter or
  // master range puts it; the cursor on it. True for a plain view.
  bool PlaceNewSlot(uint32_t ASlot, int AAt);
  bool PassesFilter(uint32_t slot);
  bool PassesMasterRange(uint32_t slot) const;
  void CalcRow(Row &row);
  void SetCurrent(int index, bool fireScroll = true);
  void BeginScroll();
  void EndScroll();
  const Variant &ActiveValue(int fieldIndex) const;
  void SetFieldValue(TzefField &field, const Variant &value);
  void SetFieldValue(TzefField &field, Variant &&value);
  template <class V> void StoreFieldValue(TzefField &field, V &&value);
  template <class V> void StoreEditValue(TzefField &field, V &&value);
  void NotifyObservers(TzefDataEvent event, int row);
  const Row *ActiveRow() const;
  void DoInsert(bool append);
  void ResetCursorFlags();
  int ViewIndexOfId(TBookmark id) const;
  void SortView();
  int CompareSlots(uint32_t a, uint32_t b) const;
  void ClearRows();
  void ReadRows(std::vector<Row> &rows); // DoOpenRows, in blocks when the set may
  bool CanReadInBlocks() const;
  struct IndexPart;
  std::vector<IndexPart> ResolveIndex(const QString &names) const;
  bool IndexFollowsArrival(const std::vector<IndexPart> &parts) const;
  void FetchUntil(size_t viewRows);
  uint32_t StoreRow(Row &row); // calculates and stores a new row; its slot
  void WriteRow(uint32_t slot, const Row &row);
  const Row &SlotRow(uint32_t slot) const; // the row of a slot, read into a buffer
  TBookmark BookmarkOfSlot(uint32_t slot) const { return FBookmarkBase + slot + 1; }

  std::vector<std::unique_ptr<TzefField>> FFields;
  // The case-folded hash of each field's name, parallel to FFields: FindField compares
  // names only where the hash matches (it is called for every field read by name).
  std::vector<uint32_t> FFieldNameHashes;
  uint64_t FFieldsVersion = 1;
  TzefRowStore FStore;
  std::vector<uint32_t> FStorage;  // slots of all rows in arrival order
  std::vector<uint32_t> FView;     // slots of the rows shown, in index order
  // A row's bookmark is this base plus its slot plus one; the base moves past every slot
  // when the rows are read again, so an old bookmark never names a new row.
  TBookmark FBookmarkBase = 0;
  mutable Row FSlotRow;            // the row last read out of the store
  mutable int64_t FSlotRowSlot = -1;
  int FCurrent = -1;
  bool FBof = true;
  bool FEof = true;
  TDataSetState FState = TDataSetState::dsInactive;
  Row FEditRow;        // edit/insert buffer
  int FInsertAt = -1;  // view index of the row being inserted
  bool FModified = false;
  const Row *FProbeRow = nullptr; // row under test by the filter or calc event
  Row FProbeBuffer;
  Row *FCalcRow = nullptr;        // row whose calculated fields are being set
  bool FFiltered = false;
  QString FIndexFieldNames;
  struct IndexPart { int Field; bool Descending; bool CaseInsensitive; };
  std::vector<IndexPart> FIndex;
  bool FIndexByArrival = false; // the rows arrive in the index's order
  bool FSortAtEnd = false;      // reading everything at once: sort once at the end
  bool FUnsorted = false;       // rows appended out of the index's order
  std::vector<IzefDataSetObserver *> FObservers;
  int FDisableCount = 0;
  bool FChangedWhileDisabled = false;
  TzefDataSet *FMaster = nullptr;
  QString FMasterFields, FDetailFields;
  std::unique_ptr<MasterLink> FMasterLink;
  int FMasterDisabled = 0;
  bool FInScroll = false;
  bool FFetchPending = false;
  bool FStoring = false; // rows are being stored: no block may be read in between
  int FOpenRowLimit = 0;
};

// Field lists "A;B" or "A,B" into names.
QStringList SplitFieldList(const QString &list);

} // namespace zef
