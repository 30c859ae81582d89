#pragma once

// The document store: folders and documents attached to any record of any table, kept in
// ZEF$DOCUMENTS (one row per entry, never removed) and ZEF$DOCUMENTS_HISTORY (one row per
// replaced version), with the files in a store on disk. TzefDocManager keeps the tree of
// the record a data source shows; TzefLocalFileStoreAdapter keeps the files under a root
// folder, each document in the folders of its id's digits (407 -> 4/0/7/).

#include "zef/common/datetime.h"
#include "zef/common/variant.h"
#include "zef/common/zefexception.h"
#include "zef/common/zeftreedata.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/ui/zefdbedit.h"
#include "zef/database/zefdataset.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

namespace zef {

class TzefDatabaseController;
class TzefTransaction;
class TzefDataSource;

ZEF_DECLARE_EXCEPTION(EDocManagerException, Exception)

class TzefDocumentData : public TzefTreeData
{
public:
  std::unique_ptr<TzefTreeData> _Create() const override { return std::make_unique<TzefDocumentData>(); }

  int DocumentID = 0;
  QString Name;
  QString FileName;
  QString OriginalFileName;
  bool Directory = false;
  QString MD5;
  QString Version;
  TDateTime Created;
  QString Creator;
  Variant CheckOuter;   // the checking-out user's name, or null
  Variant CheckOutTime; // or null
  QString Comment;
  int CreatorID = 0;
  Variant CheckOuterID;

  bool CheckedOut() const { return !CheckOuterID.IsNull() && !CheckOuterID.IsEmpty(); }
  TzefDocumentData *ParentDocument() const { return dynamic_cast<TzefDocumentData *>(Parent()); }
};

class TzefHistoryData : public TzefTreeData
{
public:
  std::unique_ptr<TzefTreeData> _Create() const override { return std::make_unique<TzefHistoryData>(); }

  int HistoryID = 0;
  QString Version;
  TDateTime Created;
  QString Creator;
  int CreatorID = 0;
  QString OriginalFileName; // not filled
};

// Where the files of the documents are kept.
class TzefCustomStoreAdapter
{
public:
  virtual ~TzefCustomStoreAdapter() = default;
  virtual bool Exist(const QString &AStoredFileName, int ADocumentID, bool ExceptOnNot) = 0;
  virtual void Put(const QString &ALocalFileName, int ADocumentID, const QString &AStoredFileName) = 0;
  virtual void CreateVersioned(const QString &AStoredFileName, int ADocumentID, const QString &AVersion) = 0;
  virtual void Get(const QString &AStoredFileName, const QString &AOutputFileName, int ADocumentID) = 0;
  virtual void GetVersioned(const QString &AStoredFileName, const QString &AOutputFileName, int ADocumentID,
                            const QString &AVersion) = 0;
  virtual void Delete(const QString &AStoredFileName, int ADocumentID) = 0;
  virtual void DeleteVersioned(const QString &AStoredFileName, int ADocumentID, const QString &AVersion) = 0;
  // The digest of the current stored file (32 upper-case hex digits); empty when missing.
  virtual QString StoredMD5(const QString &AStoredFileName, int ADocumentID) = 0;
};

// The files under RootDir. Folders are made owner-only (0700) and files owner-only (0600).
// A copy into the store goes to a temporary name beside its target first and replaces the
// target only when complete, so a failed copy leaves the earlier file as it was.
class TzefLocalFileStoreAdapter : public TzefCustomStoreAdapter
{
public:
  QString RootDir;

  bool Exist(const QString &AStoredFileName, int ADocumentID, bool ExceptOnNot) override;
  // AStoredFileName: the name the store keeps (the FILENAME column); the local file's
  // own name when empty.
  void Put(const QString &ALocalFileName, int ADocumentID, const QString &AStoredFileName) override;
  void CreateVersioned(const QString &AStoredFileName, int ADocumentID, const QString &AVersion) override;
  void Get(const QString &AStoredFileName, const QString &AOutputFileName, int ADocumentID) override;
  void GetVersioned(const QString &AStoredFileName, const QString &AOutputFileName, int ADocumentID,
                    const QString &AVersion) override;
  void Delete(const QString &AStoredFileName, int ADocumentID) override;
  void DeleteVersioned(const QString &AStoredFileName, int ADocumentID, const QString &AVersion) override;
  QString StoredMD5(const QString &AStoredFileName, int ADocumentID) override;

  // RootDir/4/0/7/ for the id 407.
  QString DocumentFolder(int ADocumentID) const;
  // The current file's path; the name part alone of the stored name counts, and a name
  // that is no file name (empty, "." or "..") is refused.
  QString StoredPath(const QString &AStoredFileName, int ADocumentID) const;
  QString VersionedPath(const QString &AStoredFileName, int ADocumentID, const QString &AVersion) const;
  // "~szamla_1_2.pdf" for version 1.2 of "szamla.pdf".
  static QString VersionedFileName(const QString &AFileName, const QString &AVersion);
};

// 32 upper-case hexadecimal digits of the file's MD5; EDocManagerException when unreadable.
QString DocumentFileMD5(const QString &AFileName);
// "1.0" -> "1.1", "1.9" -> "2.0".
QString NextDocumentVersion(const QString &AVersion);
// The text of the key values: the fields' texts in the listed order joined by ";".
QString DocumentKeyValues(const TzefDataSet &ADataSet, const QString &AKeyFields);
// A private temporary file for a copy the user opens: in the user's own cache folder
// (0700), named "zefd-…" with the extension, owner-only (0600); left in place.
QString CreatePrivateDocumentCopyName(const QString &AExtension);

class TzefCustomDocManager : public QObject, private IzefDataSetObserver
{
  Q_OBJECT
public:
  explicit TzefCustomDocManager(QObject *AParent = nullptr);
  ~TzefCustomDocManager() override;

  // ---- settings
  TzefDataSource *DataSource() const { return FDataSource; }
  void SetDataSource(TzefDataSource *ADataSource);
  QString TableName() const { return FTableName; }
  void SetTableName(const QString &AValue);
  QString KeyFields() const { return FKeyFields; }
  void SetKeyFields(const QString &AValue);
  int UserID = 0;
  // Null: a transaction of the manager's own on the controller.
  TzefTransaction *Transaction() const { return FTransaction; }
  void SetTransaction(TzefTransaction *ATransaction) { FTransaction = ATransaction; }
  // Null: the main controller.
  TzefDatabaseController *DatabaseController() const;
  void SetDatabaseController(TzefDatabaseController *AController) { FController = AController; }
  QString FieldUserName = QStringLiteral("NEV");
  QString FieldUserID = QStringLiteral("USER_ID");
  int FileNameFieldLen = 100;
  int OriginalFileNameFieldLen = 500;
  bool StoreVersioned = true;
  bool AutoPrepare = false;
  TzefCustomStoreAdapter *StoreAdapter() const { return FStoreAdapter.get(); }
  void SetStoreAdapter(std::unique_ptr<TzefCustomStoreAdapter> AAdapter);
  // The local store's root folder, when the adapter is the local one.
  void SetLocalFileStoreRootPath(const QString &ARootPath);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue);

  QString KeyValues();
  TzefDocumentData *RootData() const { return FRoot.get(); }

  // ---- events
  std::function<void()> OnDataChange;
  std::function<void(TzefDataSource *)> OnSetDataSource;
  std::function<void()> OnAfterPrepareDataSets;
  // How a copy reaches the desktop ("Open" or "Print"); true when it went.
  std::function<bool(const QString &AFileName, const QString &AMode)> OnShellExecute;

  // ---- operations
  void PrepareDocManager();
  bool IsPrepared();
  void ClearPreparedFlag() { FPrepared = -1; }
  // The creation script of both tables for the given lengths.
  static QString CreationScript(int AFileNameLen, int AOriginalFileNameLen);

  TzefDocumentData *AddFolder(const QString &AFolderName, const Variant &AParentFolder);
  TzefDocumentData *AddFile(const QString &AFileName, const QString &ADocName, const QString &AComment,
                            const Variant &AParentFolder);
  void UpdateFolder(const QString &AFolderName, int ADocumentID);
  void UpdateItem(const QString &AName, const QString &AComment, int ADocumentID);
  void SetParent(int ADocumentum_ID, const Variant &AParentFolder);
  void DeleteFileOrFolder(int ADocument_ID, bool ASubentry);
  void CheckOut(int ADocument_ID);
  void CheckIn(int ADocument_ID, const QString &AFileName);
  void CheckIn(int ADocument_ID, bool ARefreshData);
  std::unique_ptr<TzefHistoryData> GetHistoryData(int ADocument_ID);
  TzefDocumentData *FindID(int AID) const;
  void RefreshData(int ADocumentID);
  void Save(TzefDocumentData *AData, const QString &AOutFileName);
  void Preview(TzefDocumentData *AData) { ExecuteDoc(AData, QStringLiteral("Open")); }
  void Print(TzefDocumentData *AData) { ExecuteDoc(AData, QStringLiteral("Print")); }
  // The private copy made (its path), after it went to the desktop.
  QString ExecuteDoc(TzefDocumentData *AData, const QString &AMode, const QString &AVersion = QString());

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  bool IsUpdating() const { return FUpdateCount > 0; }

  void LoadDocuments();

private:
  void DataEvent(TzefDataEvent AEvent, int ARow) override;
  void DataSetDestroyed(TzefDataSet *ADataSet) override
  {
    if (ADataSet == FObservedDataSet)
      FObservedDataSet = nullptr;
  }
  void DataChanged();
  void InvalidateKeyValues() { FKeyValuesCached = false; }
  TzefTransaction *WriteTransaction();
  // Runs AWork in the write transaction: started first, committed at the end, rolled
  // back and raised again on a failure; AAfterRollback runs after a rollback.
  void InTransaction(const std::function<void(TzefTransaction *)> &AWork,
                     const std::function<void()> &AAfterRollback = {});
  TzefDataSetPtr SelectDocuments(const QString &AWhere, const QStringList &ANames, const QList<Variant> &AValues,
                                 TzefTransaction *ATransaction);
  static void FillNode(TzefDocumentData &ANode, const TzefDataSet &ADataSet);
  TzefDocumentData *ParentNode(const Variant &AParentFolder) const;
  TzefDocumentData *AppendNode(const Variant &AParentFolder, int ADocumentID, TzefTransaction *ATransaction);
  TzefDocumentData *CheckedNode(int ADocumentID) const;
  void CheckLength(const QString &AText, int AMax, const char *AMessage) const;
  int NextID(const char *AGenerator, TzefTransaction *ATransaction);

  QPointer<TzefDataSource> FDataSource;
  // The data set whose events the manager follows. Its data source goes after it (the data
  // set dies with its data module first), so when the data source goes the data set is let
  // go without being touched.
  TzefDataSet *FObservedDataSet = nullptr;
  void ObserveDataSet(TzefDataSet *ADataSet);
  QString FTableName;
  QString FKeyFields;
  QString FKeyValues;
  bool FKeyValuesCached = false;
  TzefTransaction *FTransaction = nullptr;
  std::unique_ptr<TzefTransaction> FOwnTransaction;
  TzefDatabaseController *FController = nullptr;
  std::unique_ptr<TzefCustomStoreAdapter> FStoreAdapter;
  std::unique_ptr<TzefDocumentData> FRoot;
  bool FEnabled = true;
  bool FReloadDue = false;
  int FUpdateCount = 0;
  int FPrepared = -1; // -1 unknown
};

// The published form the control and windows use.
class TzefDocManager : public TzefCustomDocManager
{
  Q_OBJECT
public:
  using TzefCustomDocManager::TzefCustomDocManager;
};

} // namespace zef
