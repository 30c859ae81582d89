/*
 * Attaches folders and files to the current row of a data source, keeping their descriptions in
 * database tables, the bytes in a store adapter and a tree of nodes in memory. Documents are tied
 * to a row by the table name and the joined key values; when either changes, LoadDocuments
 * rebuilds the tree. Writes go through InTransaction, which commits, or rolls back and then lets
 * the operation undo its work in the store. The local store derives a folder from each document ID
 * and keeps older versions beside the current file; its root path must be set first.
 */
#include "zefdocmanager.h"

#include "zef/common/encryption/md5.h"
#include "zef/common/encryption/zefbuffer.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/ui/zefdbedit.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>
#include <QUuid>

namespace zef {

namespace {

// The message literals hold accented letters in UTF-8, so they are decoded explicitly before arg()
// fills their place markers.
QString DocText(const char *AText) { return QString::fromUtf8(AText); }

constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A folder needs the execute bit as well, or its owner could not enter it.
constexpr QFileDevice::Permissions kOwnerFolder =
  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Makes the folder and every missing one above it below ABase owner-only.
bool MakeOwnerFolder(const QString &AFolder)
{
  QDir dir(AFolder);
  if (dir.exists())
    return true;
  // Collects the missing levels from the bottom up and prepends each, so parents come first in the
  // list. With only /a present, /a/b/c gives /a/b and then /a/b/c, the order in which mkdir can
  // create them.
  QStringList missing;
  QString path = QDir::cleanPath(AFolder);
  while (!path.isEmpty() && !QFileInfo::exists(path)) {
    missing.prepend(path);
    const QString up = QFileInfo(path).absolutePath();
    // At the file system's root absolutePath returns the same path again; without this stop the
    // loop would not end.
    if (up == path)
      break;
    path = up;
  }
  for (const QString &m : missing) {
    // mkdir also fails when someone else has created the folder in the meantime, which is as good
    // as success here.
    if (!QDir().mkdir(m) && !QFileInfo(m).isDir())
      return false;
    QFile::setPermissions(m, kOwnerFolder);
  }
  return true;
}

// Copies ASource onto ATarget through a temporary file beside the target, so the target
// is either the old file or the whole new one. AError gets the system's text.
bool CopyReplacing(const QString &ASource, const QString &ATarget, QString &AError)
{
  QFile in(ASource);
  if (!in.open(QIODevice::ReadOnly)) {
    AError = in.errorString();
    return false;
  }
  // The temporary file lies in the target's own folder, so the later rename stays within one file
  // system. The UUID keeps two simultaneous copies to the same target from sharing a name.
  const QString temp =
    ATarget + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part");
  QFile out(temp);
  // NewOnly makes the open fail on an existing file instead of writing over it.
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    AError = out.errorString();
    return false;
  }
  // The permissions are narrowed before the first byte is written, so the content is not exposed
  // under wider default rights.
  out.setPermissions(kOwnerFile);
  QByteArray chunk;
  bool ok = true;
  // Copies in pieces of 1 MiB, so a large document is not held in memory whole. A short write ends
  // the loop with ok false.
  while (ok && !(chunk = in.read(1 << 20)).isEmpty())
    ok = out.write(chunk) == chunk.size();
  // read() gives an empty array at the end of the file and on an error alike; only the error state
  // tells a complete copy from a broken one.
  if (ok && in.error() != QFileDevice::NoError)
    ok = false;
  // Writes are buffered, so a full disk may show only at the flush. The result must be known
  // before the old target is touched.
  if (!ok || !out.flush()) {
    AError = out.error() != QFileDevice::NoError ? out.errorString() : in.errorString();
    out.close();
    QFile::remove(temp);
    return false;
  }
  out.close();
  // QFile::rename does not overwrite an existing file, so the old target has to go first. The
  // finished temporary file is removed again if that fails.
  if (QFileInfo::exists(ATarget) && !QFile::remove(ATarget)) {
    AError = QFile(ATarget).errorString();
    QFile::remove(temp);
    return false;
  }
  if (!QFile::rename(temp, ATarget)) {
    AError = QStringLiteral("%1 -> %2").arg(temp, ATarget);
    QFile::remove(temp);
    return false;
  }
  return true;
}

// A plain copy to a file outside the store (a save or a working copy): written in place.
bool CopyOut(const QString &ASource, const QString &ATarget, QString &AError)
{
  // Opening the same file with Truncate would empty the source before it is read. The canonical
  // path of a missing file is empty, so the existence test keeps two missing files from counting
  // as the same one.
  if (QFileInfo(ASource).canonicalFilePath() == QFileInfo(ATarget).canonicalFilePath() &&
      QFileInfo::exists(ATarget)) {
    AError = QStringLiteral("%1 = %2").arg(ASource, ATarget);
    return false;
  }
  QFile in(ASource);
  if (!in.open(QIODevice::ReadOnly)) {
    AError = in.errorString();
    return false;
  }
  QFile out(ATarget);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    AError = out.errorString();
    return false;
  }
  QByteArray chunk;
  while (!(chunk = in.read(1 << 20)).isEmpty())
    if (out.write(chunk) != chunk.size()) {
      AError = out.errorString();
      return false;
    }
  // As in CopyReplacing, an empty chunk may mean an error and not the end of the file.
  if (in.error() != QFileDevice::NoError) {
    AError = in.errorString();
    return false;
  }
  // Data still in the buffer can fail to reach the disk, so the flush decides the result.
  return out.flush();
}

// Null and empty count as the same "no value" for optional columns and parent folder arguments.
bool IsNullVariant(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty(); }

const char *const kNotFound = "A dokumentum (%1) nem található a dokumentum tárban!";
const char *const kVersionNotFound = "A dokumentum verzió (%1) nem található a dokumentum tárban!";

} // namespace

// ---- helpers ---------------------------------------------------------------------------------------

QString DocumentFileMD5(const QString &AFileName)
{
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly))
    ZEF_RAISE(EDocManagerException, DocText("A fájl (%1) nem olvasható!\r\n\n%2").arg(AFileName, f.errorString()));
  // Hashes the file from the open device. The hex text is uppercase, and AddFile and CheckIn
  // compare it with StoredMD5 by exact case, so a store adapter has to return the same form.
  const TzefBuffer digest = CreateMD5()->ComputeHash(&f);
  return TzefBuffer::ConvertToHexString(digest.Memory(), digest.Size()).toUpper();
}

QString NextDocumentVersion(const QString &AVersion)
{
  // The second part runs from 0 to 9 and then carries into the first: "1.0" becomes "1.1" and
  // "1.9" becomes "2.0". A missing or unreadable part counts as 0, so an empty version gives "0.1"
  // and "3" gives "3.1". Parts after the second are dropped.
  const QStringList parts = AVersion.split(u'.');
  int a = parts.value(0).trimmed().toInt();
  int b = parts.value(1).trimmed().toInt();
  if (b + 1 <= 9)
    ++b;
  else {
    ++a;
    b = 0;
  }
  return QString::number(a) + u'.' + QString::number(b);
}

QString DocumentKeyValues(const TzefDataSet &ADataSet, const QString &AKeyFields)
{
  // Joins the values in the order of the field list: for "ID, YEAR" with 12 and 2024 the result is
  // "12;2024". This text is stored with each document and compared as a whole, so changing the
  // order or the separator would cut existing documents off from their rows.
  QStringList values;
  for (const QString &name : AKeyFields.split(u',', Qt::SkipEmptyParts))
    values << ADataSet.FieldByName(name.trimmed()).AsString();
  return values.join(u';');
}

QString CreatePrivateDocumentCopyName(const QString &AExtension)
{
  // Reserves a file by creating it, empty and owner-only, and returns its name. The caller fills
  // it and is responsible for removing it.
  QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (base.isEmpty())
    base = QDir::home().filePath(QStringLiteral(".cache"));
  const QString folder = QDir(base).filePath(QStringLiteral("documents"));
  if (!MakeOwnerFolder(folder))
    ZEF_RAISE(EDocManagerException, DocText("A(z) \"%1\" mappa nem hozható létre.").arg(folder));
  // MakeOwnerFolder leaves a folder that already exists as it is, so the rights are set here for
  // that case too.
  QFile::setPermissions(folder, kOwnerFolder);
  QString ext = AExtension;
  // The extension is accepted with or without its dot and is kept at the end of the name, since
  // the program that opens the copy is usually chosen by it.
  if (!ext.isEmpty() && !ext.startsWith(u'.'))
    ext.prepend(u'.');
  QTemporaryFile f(QDir(folder).filePath(QStringLiteral("zefd-XXXXXX") + ext));
  // Without this the file would vanish when the local object goes out of scope, before the caller
  // could use the name.
  f.setAutoRemove(false);
  if (!f.open())
    ZEF_RAISE(EDocManagerException, DocText("A(z) \"%1\" fájl nem hozható létre.").arg(folder));
  f.setPermissions(kOwnerFile);
  return f.fileName();
}

// ---- the local store -------------------------------------------------------------------------------

QString TzefLocalFileStoreAdapter::DocumentFolder(int ADocumentID) const
{
  // Without a root the digits would start at the file system's root.
  if (RootDir.trimmed().isEmpty())
    ZEF_RAISE(EDocManagerException, DocText("A dokumentum tár könyvtára nincs beállítva!"));
  // Each decimal digit of the ID becomes one folder level: document 123 lies in 1/2/3/ below the
  // root, so no folder gets more than a few subfolders. The folder of document 12 therefore also
  // contains the one of 123.
  QString path = RootDir;
  if (!path.endsWith(u'/') && !path.endsWith(u'\\'))
    path += u'/';
  for (QChar digit : QString::number(ADocumentID))
    path += digit + QStringLiteral("/");
  return path;
}

QString TzefLocalFileStoreAdapter::StoredPath(const QString &AStoredFileName, int ADocumentID) const
{
  // Only the last part of the name is used, with both kinds of slash taken as separators, so
  // "x\..\b.txt" becomes "b.txt" and the path stays in the document's own folder. A name that ends
  // in a slash, or is "." or "..", has no usable part and raises.
  QString name = AStoredFileName;
  name.replace(u'\\', u'/');
  name = name.section(u'/', -1);
  if (name.isEmpty() || name == u"." || name == u"..")
    ZEF_RAISE(EDocManagerException, DocText(kNotFound).arg(AStoredFileName));
  return DocumentFolder(ADocumentID) + name;
}

QString TzefLocalFileStoreAdapter::VersionedFileName(const QString &AFileName, const QString &AVersion)
{
  // Builds the name of an older version: "report.pdf" at "1.0" becomes "~report_1_0.pdf", and
  // "README" becomes "~README_1_0". Only the last suffix is split off, so "a.tar.gz" gives
  // "~a.tar_1_0.gz". GetVersioned and DeleteVersioned find files by this same rule, so it cannot
  // change while stored versions exist.
  const QFileInfo info(AFileName);
  const QString suffix = info.suffix();
  const QString base = suffix.isEmpty() ? info.fileName() : info.fileName().chopped(suffix.size() + 1);
  QString version = AVersion;
  version.replace(u'.', u'_');
  return u'~' + base + u'_' + version + (suffix.isEmpty() ? QString() : u'.' + suffix);
}

QString TzefLocalFileStoreAdapter::VersionedPath(const QString &AStoredFileName, int ADocumentID,
                                                 const QString &AVersion) const
{
  // StoredPath reduces the name to its last part first, so the version file always lands beside
  // the current one.
  const QString current = StoredPath(AStoredFileName, ADocumentID);
  return DocumentFolder(ADocumentID) + VersionedFileName(QFileInfo(current).fileName(), AVersion);
}

bool TzefLocalFileStoreAdapter::Exist(const QString &AStoredFileName, int ADocumentID, bool ExceptOnNot)
{
  const QString path = StoredPath(AStoredFileName, ADocumentID);
  // A folder of the same name does not count as a stored document.
  const bool exists = QFileInfo(path).isFile();
  if (!exists && ExceptOnNot)
    ZEF_RAISE(EDocManagerException, DocText(kNotFound).arg(path));
  return exists;
}

void TzefLocalFileStoreAdapter::Put(const QString &ALocalFileName, int ADocumentID, const QString &AStoredFileName)
{
  // An empty stored name falls back to the local file's own name. CheckIn passes the name
  // explicitly, because the file handed in may be called something else.
  const QString target =
    StoredPath(AStoredFileName.isEmpty() ? QFileInfo(ALocalFileName).fileName() : AStoredFileName, ADocumentID);
  QString error;
  // Both failures fall through to the one raise at the end; only a completed copy returns early.
  if (!MakeOwnerFolder(QFileInfo(target).absolutePath()))
    error = DocText("A(z) \"%1\" mappa nem hozható létre.").arg(QFileInfo(target).absolutePath());
  else if (!CopyReplacing(ALocalFileName, target, error)) {
  } else
    return;
  ZEF_RAISE(EDocManagerException,
            DocText("Nem sikerült a dokumentum (%1) mentése a dokumentum tárba!\r\n\n%2").arg(ALocalFileName, error));
}

void TzefLocalFileStoreAdapter::CreateVersioned(const QString &AStoredFileName, int ADocumentID,
                                                const QString &AVersion)
{
  // The current file is copied and not moved, so the document can still be read until Put replaces
  // it.
  const QString current = StoredPath(AStoredFileName, ADocumentID);
  if (!QFileInfo(current).isFile())
    ZEF_RAISE(EDocManagerException, DocText(kNotFound).arg(current));
  QString error;
  if (!CopyReplacing(current, VersionedPath(AStoredFileName, ADocumentID, AVersion), error))
    ZEF_RAISE(EDocManagerException, DocText("Nem sikerült elmenteni a korábbi verziót!"));
}

namespace {

// A file of the store to an outside file; the texts name what is missing or failed.
void CopyFromStore(const QString &AStored, const QString &AOutput, const char *ANotFound, const char *AFailed)
{
  // The missing file is tested first because it has its own text; the later message would only
  // give the system's error.
  if (!QFileInfo(AStored).isFile())
    ZEF_RAISE(EDocManagerException, DocText(ANotFound).arg(AStored));
  QString error;
  if (!CopyOut(AStored, AOutput, error))
    ZEF_RAISE(EDocManagerException, DocText(AFailed).arg(AOutput, error));
}

void RemoveFromStore(const QString &AStored, const char *ANotFound, const char *AFailed)
{
  // A missing file raises here too, so deleting the same document twice is reported and not passed
  // over.
  QFile f(AStored);
  if (!f.exists())
    ZEF_RAISE(EDocManagerException, DocText(ANotFound).arg(AStored));
  if (!f.remove())
    ZEF_RAISE(EDocManagerException, DocText(AFailed).arg(AStored, f.errorString()));
}

} // namespace

void TzefLocalFileStoreAdapter::Get(const QString &AStoredFileName, const QString &AOutputFileName, int ADocumentID)
{
  // AFailed receives two arguments, the output file and the system's error, so texts passed here
  // need both %1 and %2.
  CopyFromStore(StoredPath(AStoredFileName, ADocumentID), AOutputFileName, kNotFound,
                "Nem sikerült a dokumentumot (%1) menteni a dokumentum tárból!\r\n\n%2");
}

void TzefLocalFileStoreAdapter::GetVersioned(const QString &AStoredFileName, const QString &AOutputFileName,
                                             int ADocumentID, const QString &AVersion)
{
  CopyFromStore(VersionedPath(AStoredFileName, ADocumentID, AVersion), AOutputFileName, kVersionNotFound,
                "Nem sikerült a dokumentum verziót (%1) menteni a dokumentum tárból!\r\n\n%2");
}

void TzefLocalFileStoreAdapter::Delete(const QString &AStoredFileName, int ADocumentID)
{
  RemoveFromStore(StoredPath(AStoredFileName, ADocumentID), kNotFound,
                  "Nem sikerült a dokumentumot (%1) törölni a dokumentum tárból!\r\n\n%2");
}

void TzefLocalFileStoreAdapter::DeleteVersioned(const QString &AStoredFileName, int ADocumentID,
                                                const QString &AVersion)
{
  RemoveFromStore(VersionedPath(AStoredFileName, ADocumentID, AVersion), kVersionNotFound,
                  "Nem sikerült a dokumentumot verziót (%1) törölni a dokumentum tárból!\r\n\n%2");
}

QString TzefLocalFileStoreAdapter::StoredMD5(const QString &AStoredFileName, int ADocumentID)
{
  // An empty result means that nothing is stored under this name. CheckIn relies on that to tell a
  // missing file from a changed one.
  const QString path = StoredPath(AStoredFileName, ADocumentID);
  return QFileInfo(path).isFile() ? DocumentFileMD5(path) : QString();
}

// ---- the manager -----------------------------------------------------------------------------------

TzefCustomDocManager::TzefCustomDocManager(QObject *AParent)
    : QObject(AParent), FStoreAdapter(std::make_unique<TzefLocalFileStoreAdapter>()),
      FRoot(std::make_unique<TzefDocumentData>())
{
  setObjectName(QStringLiteral("DockManager"));
}

// Leaves the data set's observer list, so that it does not notify a manager that is gone.
TzefCustomDocManager::~TzefCustomDocManager() { ObserveDataSet(nullptr); }

void TzefCustomDocManager::ObserveDataSet(TzefDataSet *ADataSet)
{
  // At most one data set is observed at a time: the old one is left before the new one is joined,
  // and null just leaves.
  if (ADataSet == FObservedDataSet)
    return;
  if (FObservedDataSet)
    FObservedDataSet->RemoveObserver(this);
  FObservedDataSet = ADataSet;
  if (FObservedDataSet)
    FObservedDataSet->AddObserver(this);
}

TzefDatabaseController *TzefCustomDocManager::DatabaseController() const
{
  // An explicitly set controller wins; otherwise the program's main one is used. The result may be
  // null, and the methods that can run before a connection exists test for it.
  return FController ? FController : TZefDBControllers::Instance().MainController();
}

void TzefCustomDocManager::SetStoreAdapter(std::unique_ptr<TzefCustomStoreAdapter> AAdapter)
{
  // There is always an adapter, so other methods use FStoreAdapter without a null test. Passing
  // null brings back a new local store, which does not carry over a root path set earlier.
  FStoreAdapter = AAdapter ? std::move(AAdapter) : std::make_unique<TzefLocalFileStoreAdapter>();
}

void TzefCustomDocManager::SetLocalFileStoreRootPath(const QString &ARootPath)
{
  // Has an effect on the local store only; with another kind of adapter the path is ignored.
  if (auto *local = dynamic_cast<TzefLocalFileStoreAdapter *>(FStoreAdapter.get()))
    local->RootDir = ARootPath;
}

void TzefCustomDocManager::SetDataSource(TzefDataSource *ADataSource)
{
  if (FDataSource == ADataSource)
    return;
  FDataSource = ADataSource;
  TzefDataSet *dataSet = ADataSource ? ADataSource->DataSet() : nullptr;
  // The observer is moved before the reload, so later row changes come from the new data set.
  ObserveDataSet(dataSet);
  if (ADataSource)
    connect(ADataSource, &QObject::destroyed, this, [this, dataSet] {
      // A source that is destroyed after the manager has moved to another data set must not clear
      // the new observation, hence the comparison with the data set captured here.
      if (FObservedDataSet == dataSet)
        FObservedDataSet = nullptr; // gone with its data module: nothing to leave
    });
  // The cached key text belongs to the previous source and has to be dropped before LoadDocuments
  // reads it.
  InvalidateKeyValues();
  if (OnSetDataSource)
    OnSetDataSource(ADataSource);
  LoadDocuments();
}

void TzefCustomDocManager::SetTableName(const QString &AValue)
{
  if (FTableName == AValue)
    return;
  FTableName = AValue;
  // The table name is part of the lookup, so the same key values now point to other documents and
  // the tree is loaded again.
  InvalidateKeyValues();
  LoadDocuments();
}

void TzefCustomDocManager::SetKeyFields(const QString &AValue)
{
  if (FKeyFields == AValue)
    return;
  FKeyFields = AValue;
  // Other key fields give another key text for the same row, so the cache is dropped before the
  // reload.
  InvalidateKeyValues();
  LoadDocuments();
}

void TzefCustomDocManager::SetEnabled(bool AValue)
{
  if (FEnabled == AValue)
    return;
  FEnabled = AValue;
  // Row changes that came while the manager was disabled were only noted in FReloadDue; they are
  // made up here with a single reload, however many there were.
  if (FEnabled && FReloadDue) {
    FReloadDue = false;
    InvalidateKeyValues();
    LoadDocuments();
  }
}

void TzefCustomDocManager::DataEvent(TzefDataEvent AEvent, int)
{
  // Reacts to the events after which another row may be current or its layout differs. The rest
  // are ignored and cost no query.
  switch (AEvent) {
  case TzefDataEvent::deLayoutChanged:
  case TzefDataEvent::deDataSetChanged:
  case TzefDataEvent::deScrolled:
  case TzefDataEvent::deRowDeleted:
    DataChanged();
    break;
  default:
    break;
  }
}

void TzefCustomDocManager::DataChanged()
{
  // The row may have moved: the key text is read again before it is compared.
  const QString before = FKeyValuesCached ? FKeyValues : QString();
  const bool wasCached = FKeyValuesCached;
  // The cache is dropped before OnDataChange runs, so a handler that asks for KeyValues gets those
  // of the new row.
  InvalidateKeyValues();
  if (OnDataChange)
    OnDataChange();
  // While disabled, no query is run; SetEnabled performs the reload later.
  if (!FEnabled) {
    FReloadDue = true;
    return;
  }
  // The events also arrive when the row stays the same, for instance on a refresh. With equal key
  // text the tree is kept, which saves a query and leaves node pointers valid. Without an earlier
  // cached value there is nothing to compare, so the load goes ahead.
  if (wasCached && KeyValues() == before)
    return;
  LoadDocuments();
}

QString TzefCustomDocManager::KeyValues()
{
  // An empty text is cached as well, so the flag, and not the text, says whether the value is
  // known.
  if (FKeyValuesCached)
    return FKeyValues;
  FKeyValues.clear();
  TzefDataSet *ds = FDataSource ? FDataSource->DataSet() : nullptr;
  // Without an open data set, a row or key fields the text stays empty, which LoadDocuments takes
  // as "no documents to show".
  if (ds && ds->Active() && !ds->IsEmpty() && !FKeyFields.trimmed().isEmpty())
    FKeyValues = DocumentKeyValues(*ds, FKeyFields);
  FKeyValuesCached = true;
  return FKeyValues;
}

QString TzefCustomDocManager::CreationScript(int AFileNameLen, int AOriginalFileNameLen)
{
  // The two lengths set the column sizes and must be the limits that CheckLength applies, or the
  // database would refuse a text the check let through. The index on TABLENAME and KEYFIELDVALUES
  // serves the query in LoadDocuments. History rows refer to their document, so a document row
  // with history cannot be deleted.
  const QString l1 = QString::number(AFileNameLen), l2 = QString::number(AOriginalFileNameLen);
  return QStringLiteral(
           "create generator ZEF$GEN_DOCUMENT_ID;\n"
           "create generator ZEF$GEN_HISTORY_ID;\n"
           "create table ZEF$DOCUMENTS (\n"
           "  DOCUMENT_ID integer not null,\n"
           "  PARENTDOCUMENT_ID integer,\n"
           "  TABLENAME varchar(50) not null,\n"
           "  KEYFIELDVALUES varchar(50) not null,\n"
           "  FILENAME varchar(%1) not null,\n"
           "  DOCUMENTNAME varchar(%1) not null,\n"
           "  ORIGINAL_FILENAME varchar(%2),\n"
           "  COMMENT varchar(400),\n"
           "  DIRECTORY smallint not null,\n"
           "  MD5 varchar(50),\n"
           "  VERSION varchar(20),\n"
           "  CREATED timestamp not null,\n"
           "  USER_ID integer not null,\n"
           "  CHECKOUTTIME timestamp,\n"
           "  CHECKOUTUSER_ID integer,\n"
           "  DELETED_ENTRY smallint not null,\n"
           "  DELETOR_ID integer,\n"
           "  constraint PK_DOCUMENTS primary key (DOCUMENT_ID)\n"
           ");\n"
           "alter table ZEF$DOCUMENTS add constraint FK_DOCUMENTS_PARENT foreign key (PARENTDOCUMENT_ID)\n"
           "  references ZEF$DOCUMENTS (DOCUMENT_ID);\n"
           "create index IDX_DOCUMENTS_TABLEDATA on ZEF$DOCUMENTS (TABLENAME, KEYFIELDVALUES);\n"
           "create table ZEF$DOCUMENTS_HISTORY (\n"
           "  HISTORY_ID integer not null,\n"
           "  DOCUMENT_ID integer not null,\n"
           "  ORIGINAL_FILENAME varchar(%2),\n"
           "  VERSION varchar(20) not null,\n"
           "  CREATED timestamp not null,\n"
           "  USER_ID integer not null,\n"
           "  constraint PK_HISTORY primary key (HISTORY_ID),\n"
           "  constraint FK_DOCUMENTS_HISTORY foreign key (DOCUMENT_ID) references ZEF$DOCUMENTS (DOCUMENT_ID)\n"
           ");\n"
           "create index IDX_HISTORY_TIME on ZEF$DOCUMENTS_HISTORY (DOCUMENT_ID, CREATED);\n")
    .arg(l1, l2);
}

bool TzefCustomDocManager::IsPrepared()
{
  // FPrepared has three states: negative for not yet asked, 0 for missing tables, 1 for present.
  // The table list is read once and the answer kept.
  if (FPrepared < 0) {
    TzefDatabaseController *c = DatabaseController();
    // Without a controller nothing is cached, so the question is asked again once there is a
    // connection.
    if (!c)
      return false;
    QStringList tables;
    c->GetObjectNames(QStringLiteral("TABLES"), true, tables);
    FPrepared = 0;
    for (const QString &t : tables)
      if (t.trimmed().compare(QStringLiteral("ZEF$DOCUMENTS"), Qt::CaseInsensitive) == 0)
        FPrepared = 1;
  }
  return FPrepared == 1;
}

void TzefCustomDocManager::PrepareDocManager()
{
  // Creates the tables on first use and does nothing when they exist or there is no connection.
  TzefDatabaseController *c = DatabaseController();
  if (!c || IsPrepared())
    return;
  c->ExecScriptSQL(CreationScript(FileNameFieldLen, OriginalFileNameFieldLen), nullptr, true);
  // Set only after the script has run; if it raises, the manager still counts as unprepared and
  // the call can be repeated.
  FPrepared = 1;
}

TzefTransaction *TzefCustomDocManager::WriteTransaction()
{
  // A transaction set from outside is preferred. Otherwise the manager creates its own on the
  // first write and keeps it for later ones.
  if (FTransaction)
    return FTransaction;
  TzefDatabaseController *c = DatabaseController();
  if (!c)
    ZEF_RAISE(EDocManagerException, DocText("Nincs adatbázis kapcsolat!"));
  if (!FOwnTransaction)
    FOwnTransaction = c->CreateTransaction(QStringLiteral("tr_DOCMANAGER"));
  return FOwnTransaction.get();
}

void TzefCustomDocManager::InTransaction(const std::function<void(TzefTransaction *)> &AWork,
                                         const std::function<void()> &AAfterRollback)
{
  TzefDatabaseController *c = DatabaseController();
  TzefTransaction *tr = WriteTransaction();
  // A transaction that is already active is joined, but the commit or rollback below ends it all
  // the same. For that reason the work passed in must not call another method that uses
  // InTransaction.
  if (!c->IsTransactionActive(tr))
    c->StartTransaction(tr);
  try {
    // The statements in the work use deNone, which leaves ending the transaction to this place, so
    // several of them succeed or fail together.
    AWork(tr);
    c->CommitTransaction(tr, true);
  } catch (...) {
    try {
      if (c->IsTransactionActive(tr))
        c->RollbackTransaction(tr, true);
    } catch (...) {
      // The first error is the one to report.
    }
    // Runs after the rollback, when the database is back in its old state, to undo what a
    // transaction cannot, such as copied files. It must not throw, or its error would replace the
    // one being reported.
    if (AAfterRollback)
      AAfterRollback();
    throw;
  }
}

TzefDataSetPtr TzefCustomDocManager::SelectDocuments(const QString &AWhere, const QStringList &ANames,
                                                     const QList<Variant> &AValues, TzefTransaction *ATransaction)
{
  // Identifiers of the user table come from the program's settings, never from input.
  const QString sql =
    QStringLiteral("select D.DOCUMENT_ID, D.PARENTDOCUMENT_ID, D.FILENAME, D.DOCUMENTNAME, D.ORIGINAL_FILENAME, "
                   "D.COMMENT, D.DIRECTORY, D.MD5, D.VERSION, D.CREATED, D.USER_ID, D.CHECKOUTTIME, "
                   "D.CHECKOUTUSER_ID, U.%1 as USERNAME, C.%1 as CHECKOUTERUSERNAME "
                   "from ZEF$DOCUMENTS D left join USERS U on U.%2 = D.USER_ID "
                   "left join USERS C on C.%2 = D.CHECKOUTUSER_ID where ")
      .arg(FieldUserName, FieldUserID) +
    AWhere;
  // With a transaction given, the query also sees rows which that transaction has not committed
  // yet; AppendNode depends on this.
  return DatabaseController()->ExecSQLResult(sql, ANames, AValues, ATransaction);
}

void TzefCustomDocManager::FillNode(TzefDocumentData &ANode, const TzefDataSet &ADataSet)
{
  // Overwrites the node's data from the current row and leaves its place in the tree alone, so it
  // serves new nodes and refreshes alike.
  auto v = [&ADataSet](const char *AName) { return ADataSet.FieldByName(QString::fromLatin1(AName)).Value(); };
  auto text = [&ADataSet](const char *AName) { return ADataSet.FieldByName(QString::fromLatin1(AName)).AsString(); };
  // The name is Null only when nobody has the document. If the user ID is set but the user is
  // missing from USERS, it becomes an empty text, so the document still shows as checked out.
  ANode.CheckOuter = IsNullVariant(v("CHECKOUTERUSERNAME")) && IsNullVariant(v("CHECKOUTUSER_ID"))
                       ? Variant::Null()
                       : Variant(text("CHECKOUTERUSERNAME"));
  ANode.CheckOuterID = IsNullVariant(v("CHECKOUTUSER_ID")) ? Variant::Null() : v("CHECKOUTUSER_ID");
  ANode.CheckOutTime = IsNullVariant(v("CHECKOUTTIME")) ? Variant::Null() : v("CHECKOUTTIME");
  ANode.Comment = text("COMMENT");
  ANode.Created = v("CREATED").AsDateTime();
  ANode.Creator = text("USERNAME");
  ANode.CreatorID = v("USER_ID").AsInteger();
  ANode.Directory = v("DIRECTORY").AsInteger() == 1;
  ANode.DocumentID = v("DOCUMENT_ID").AsInteger();
  ANode.FileName = text("FILENAME");
  ANode.MD5 = text("MD5");
  ANode.Name = text("DOCUMENTNAME");
  ANode.OriginalFileName = text("ORIGINAL_FILENAME");
  ANode.Version = text("VERSION");
}

TzefDocumentData *TzefCustomDocManager::FindID(int AID) const
{
  // Searches the nodes in memory only. Null means that the document is not in the loaded tree, not
  // that it is missing from the database.
  return static_cast<TzefDocumentData *>(FRoot->Find([AID](TzefTreeData *AData) {
    auto *d = dynamic_cast<TzefDocumentData *>(AData);
    return d && d->DocumentID == AID;
  }));
}

TzefDocumentData *TzefCustomDocManager::ParentNode(const Variant &AParentFolder) const
{
  // No parent means the top level. A parent that is not loaded leads there as well, so a new node
  // always gets a place.
  if (IsNullVariant(AParentFolder))
    return FRoot.get();
  TzefDocumentData *node = FindID(AParentFolder.AsInteger());
  return node ? node : FRoot.get();
}

TzefDocumentData *TzefCustomDocManager::CheckedNode(int ADocumentID) const
{
  // For operations that need the node's data, such as its MD5 and version, and cannot go on
  // without it.
  TzefDocumentData *node = FindID(ADocumentID);
  if (!node)
    ZEF_RAISE(EDocManagerException, DocText("A dokumentum (%1) nem található!").arg(ADocumentID));
  return node;
}

TzefDocumentData *TzefCustomDocManager::AppendNode(const Variant &AParentFolder, int ADocumentID,
                                                   TzefTransaction *ATransaction)
{
  // Reads the new row back to get what the database filled in, such as the creation time and the
  // user's name. It must use the inserting transaction, since the row is not committed yet.
  TzefDataSetPtr ds = SelectDocuments(QStringLiteral("D.DOCUMENT_ID = :DOCUMENT_ID"), {QStringLiteral("DOCUMENT_ID")},
                                      {Variant(ADocumentID)}, ATransaction);
  auto node = std::make_unique<TzefDocumentData>();
  ds->First();
  if (!ds->IsEmpty())
    FillNode(*node, *ds);
  // The pointer is taken before the move; from then on the tree owns the node and callers only
  // borrow it.
  TzefDocumentData *result = node.get();
  ParentNode(AParentFolder)->AddChild(std::move(node));
  return result;
}

int TzefCustomDocManager::NextID(const char *AGenerator, TzefTransaction *ATransaction)
{
  // In the operation's own transaction: no other work of the connection is committed.
  return DatabaseController()
    ->ExecSQLResult(QStringLiteral("select gen_id(%1, 1) as ID from RDB$DATABASE").arg(QLatin1String(AGenerator)),
                    {QStringLiteral("ID")}, {}, {}, ATransaction, TzefTransactionEnd::deNone)
    .AsInteger();
}

void TzefCustomDocManager::CheckLength(const QString &AText, int AMax, const char *AMessage) const
{
  // A text of exactly AMax characters passes. Checking before the transaction starts gives a
  // readable message in place of a database error.
  if (AText.size() > AMax)
    ZEF_RAISE(EDocManagerException, DocText(AMessage).arg(AMax));
}

TzefDocumentData *TzefCustomDocManager::AddFolder(const QString &AFolderName, const Variant &AParentFolder)
{
  CheckLength(AFolderName, FileNameFieldLen, "A könyvtár elnevezése túl hosszú (max %1 karakter)!");
  TzefDatabaseController *c = DatabaseController();
  TzefDocumentData *result = nullptr;
  InTransaction([&](TzefTransaction *tr) {
    // The ID comes first because both the insert and the read-back need it.
    const int id = NextID("ZEF$GEN_DOCUMENT_ID", tr);
    // A folder is a row with DIRECTORY 1 that has no file, MD5 or version. The one NAME parameter
    // fills both FILENAME and DOCUMENTNAME, as neither column may be null.
    c->ExecSQL(QStringLiteral("insert into ZEF$DOCUMENTS (DOCUMENT_ID, PARENTDOCUMENT_ID, TABLENAME, KEYFIELDVALUES, "
                              "FILENAME, DOCUMENTNAME, DIRECTORY, CREATED, USER_ID, DELETED_ENTRY) values "
                              "(:DOCUMENT_ID, :PARENTDOCUMENT_ID, :TABLENAME, :KEYFIELDVALUES, :NAME, :NAME, 1, "
                              "current_timestamp, :USER_ID, 0)"),
               {QStringLiteral("DOCUMENT_ID"), QStringLiteral("PARENTDOCUMENT_ID"), QStringLiteral("TABLENAME"),
                QStringLiteral("KEYFIELDVALUES"), QStringLiteral("NAME"), QStringLiteral("USER_ID")},
               {Variant(id), IsNullVariant(AParentFolder) ? Variant::Null() : AParentFolder, Variant(FTableName),
                Variant(KeyValues()), Variant(AFolderName), Variant(UserID)},
               tr, TzefTransactionEnd::deNone);
    result = AppendNode(AParentFolder, id, tr);
  });
  return result;
}

TzefDocumentData *TzefCustomDocManager::AddFile(const QString &AFileName, const QString &ADocName,
                                                const QString &AComment, const Variant &AParentFolder)
{
  // Three texts are checked: the full path for ORIGINAL_FILENAME, the given title, and below the
  // bare file name that the store uses.
  CheckLength(AFileName, OriginalFileNameFieldLen, "A fájl elérési útvonala túl hosszú (max %1 karakter)!");
  CheckLength(ADocName, FileNameFieldLen, "A dokumentum megnevezése túl hosszú (max %1 karakter)!");
  // The stored name is the file's own name, never a text the user typed.
  const QString fileName = QFileInfo(AFileName).fileName();
  CheckLength(fileName, FileNameFieldLen, "A dokumentum fájl neve túl hosszú (max %1 karakter)!");
  if (!QFileInfo(AFileName).isFile())
    ZEF_RAISE(EDocManagerException, DocText("A fájl (%1) nem található!").arg(AFileName));
  // Taken before the copy, so the comparison after Put shows whether the file changed in between.
  const QString md5 = DocumentFileMD5(AFileName);
  TzefDatabaseController *c = DatabaseController();
  int id = 0;
  TzefDocumentData *result = nullptr;
  bool stored = false;
  // The file goes into the store before the row is committed: a failed copy leaves no row
  // without its file, and a failed commit takes the copied file away again.
  InTransaction(
    [&](TzefTransaction *tr) {
      id = NextID("ZEF$GEN_DOCUMENT_ID", tr);
      // A new file starts at version 1.0 with DIRECTORY 0. The MD5 stored here is what CheckIn
      // later compares both the returned and the stored file against.
      c->ExecSQL(
        QStringLiteral("insert into ZEF$DOCUMENTS (DOCUMENT_ID, PARENTDOCUMENT_ID, TABLENAME, KEYFIELDVALUES, FILENAME, "
                       "DOCUMENTNAME, ORIGINAL_FILENAME, COMMENT, DIRECTORY, MD5, VERSION, CREATED, USER_ID, "
                       "DELETED_ENTRY) values (:DOCUMENT_ID, :PARENTDOCUMENT_ID, :TABLENAME, :KEYFIELDVALUES, "
                       ":FILENAME, :DOCUMENTNAME, :ORIGINAL_FILENAME, :COMMENT, 0, :MD5, '1.0', current_timestamp, "
                       ":USER_ID, 0)"),
        {QStringLiteral("DOCUMENT_ID"), QStringLiteral("PARENTDOCUMENT_ID"), QStringLiteral("TABLENAME"),
         QStringLiteral("KEYFIELDVALUES"), QStringLiteral("FILENAME"), QStringLiteral("DOCUMENTNAME"),
         QStringLiteral("ORIGINAL_FILENAME"), QStringLiteral("COMMENT"), QStringLiteral("MD5"),
         QStringLiteral("USER_ID")},
        {Variant(id), IsNullVariant(AParentFolder) ? Variant::Null() : AParentFolder, Variant(FTableName),
         Variant(KeyValues()), Variant(fileName), Variant(ADocName), Variant(AFileName), Variant(AComment),
         Variant(md5), Variant(UserID)},
        tr, TzefTransactionEnd::deNone);
      FStoreAdapter->Put(AFileName, id, fileName);
      // Set only after Put has returned, so the undo step deletes nothing when the copy itself
      // failed.
      stored = true;
      // Hashes the stored copy again. A difference means that the source changed during the copy,
      // and the row's MD5 would not describe the stored bytes; raising here undoes the row and the
      // file.
      if (FStoreAdapter->StoredMD5(fileName, id) != md5)
        ZEF_RAISE(EDocManagerException,
                  DocText("A fájl (%1) megváltozott a dokumentum tárba mentés közben!").arg(AFileName));
      result = AppendNode(AParentFolder, id, tr);
    },
    [&] {
      // Reached with a node when the commit failed after AppendNode: the node is taken out of the
      // tree, as its row no longer exists.
      if (result) {
        result->Parent()->RemoveChild(result);
        result = nullptr;
      }
      if (stored) {
        try {
          FStoreAdapter->Delete(fileName, id);
        } catch (...) {
          // Only a file of this failed attempt; the error that counts is the first.
        }
      }
    });
  return result;
}

void TzefCustomDocManager::UpdateFolder(const QString &AFolderName, int ADocumentID)
{
  CheckLength(AFolderName, FileNameFieldLen, "A könyvtár elnevezése túl hosszú (max %1 karakter)!");
  TzefDatabaseController *c = DatabaseController();
  InTransaction([&](TzefTransaction *tr) {
    // Only the shown name changes; FILENAME keeps the name given when the folder was added.
    c->ExecSQL(QStringLiteral("update ZEF$DOCUMENTS set DOCUMENTNAME = :NAME where DOCUMENT_ID = :DOCUMENT_ID"),
               {QStringLiteral("NAME"), QStringLiteral("DOCUMENT_ID")}, {Variant(AFolderName), Variant(ADocumentID)},
               tr, TzefTransactionEnd::deNone);
  });
  // The node follows after the commit, so a failed update leaves the tree as it was. A folder
  // outside the loaded tree needs nothing more.
  if (TzefDocumentData *node = FindID(ADocumentID))
    node->Name = AFolderName;
}

void TzefCustomDocManager::UpdateItem(const QString &AName, const QString &AComment, int ADocumentID)
{
  CheckLength(AName, FileNameFieldLen, "A dokumentum megnevezése túl hosszú (max %1 karakter)!");
  TzefDatabaseController *c = DatabaseController();
  InTransaction([&](TzefTransaction *tr) {
    // Changes the title and comment only. FILENAME stays, because the store finds the file by it.
    c->ExecSQL(QStringLiteral("update ZEF$DOCUMENTS set DOCUMENTNAME = :NAME, COMMENT = :COMMENT "
                              "where DOCUMENT_ID = :DOCUMENT_ID"),
               {QStringLiteral("NAME"), QStringLiteral("COMMENT"), QStringLiteral("DOCUMENT_ID")},
               {Variant(AName), Variant(AComment), Variant(ADocumentID)}, tr, TzefTransactionEnd::deNone);
  });
  if (TzefDocumentData *node = FindID(ADocumentID)) {
    node->Name = AName;
    node->Comment = AComment;
  }
}

void TzefCustomDocManager::SetParent(int ADocumentum_ID, const Variant &AParentFolder)
{
  TzefDatabaseController *c = DatabaseController();
  // Moving to the top level cannot form a ring, so the check is needed only for a real target.
  if (!IsNullVariant(AParentFolder)) {
    // A folder never goes below itself: the chain of the target's folders is checked.
    const Variant below = c->ExecSQLResult(
      QStringLiteral("with recursive UP as (select DOCUMENT_ID, PARENTDOCUMENT_ID from ZEF$DOCUMENTS "
                     "where DOCUMENT_ID = :TARGET union all select D.DOCUMENT_ID, D.PARENTDOCUMENT_ID "
                     "from ZEF$DOCUMENTS D join UP on D.DOCUMENT_ID = UP.PARENTDOCUMENT_ID) "
                     "select count(*) as CNT from UP where DOCUMENT_ID = :DOCUMENT_ID"),
      {QStringLiteral("CNT")}, {QStringLiteral("TARGET"), QStringLiteral("DOCUMENT_ID")},
      {AParentFolder, Variant(ADocumentum_ID)});
    if (below.AsInteger() > 0)
      ZEF_RAISE(EDocManagerException, DocText("A könyvtár nem helyezhető át a saját alkönyvtárába!"));
  }
  InTransaction([&](TzefTransaction *tr) {
    // Only the row is changed here; the node in memory keeps its place until the tree is moved or
    // loaded again.
    c->ExecSQL(QStringLiteral("update ZEF$DOCUMENTS set PARENTDOCUMENT_ID = :PARENT where DOCUMENT_ID = :DOCUMENT_ID"),
               {QStringLiteral("PARENT"), QStringLiteral("DOCUMENT_ID")},
               {IsNullVariant(AParentFolder) ? Variant::Null() : AParentFolder, Variant(ADocumentum_ID)}, tr,
               TzefTransactionEnd::deNone);
  });
}

// Marks entries as deleted and records who did it; rows and stored files stay, and LoadDocuments
// leaves marked rows out. With ASubentry everything below the entry is marked too, otherwise its
// direct children move up to its own parent and remain visible.
void TzefCustomDocManager::DeleteFileOrFolder(int ADocument_ID, bool ASubentry)
{
  TzefDatabaseController *c = DatabaseController();
  InTransaction([&](TzefTransaction *tr) {
    if (ASubentry) {
      // The recursive query starts with the entry itself and adds the rows below it level by
      // level, so the one update covers the whole branch.
      c->ExecSQL(QStringLiteral("update ZEF$DOCUMENTS set DELETED_ENTRY = 1, DELETOR_ID = :USER_ID where DOCUMENT_ID in "
                                "(with recursive SUB as (select DOCUMENT_ID from ZEF$DOCUMENTS where DOCUMENT_ID = "
                                ":DOCUMENT_ID union all select D.DOCUMENT_ID from ZEF$DOCUMENTS D join SUB on "
                                "D.PARENTDOCUMENT_ID = SUB.DOCUMENT_ID) select DOCUMENT_ID from SUB)"),
                 {QStringLiteral("USER_ID"), QStringLiteral("DOCUMENT_ID")}, {Variant(UserID), Variant(ADocument_ID)},
                 tr, TzefTransactionEnd::deNone);
    } else {
      // The children take over the entry's parent, which is null at the top level, so they become
      // top-level entries there.
      c->ExecSQL(QStringLiteral("update ZEF$DOCUMENTS set PARENTDOCUMENT_ID = (select P.PARENTDOCUMENT_ID from "
                                "ZEF$DOCUMENTS P where P.DOCUMENT_ID = :DOCUMENT_ID) where PARENTDOCUMENT_ID = "
                                ":DOCUMENT_ID"),
                 {QStringLiteral("DOCUMENT_ID")}, {Variant(ADocument_ID)}, tr, TzefTransactionEnd::deNone);
      c->ExecSQL(QStringLiteral("update ZEF$DOCUMENTS set DELETED_ENTRY = 1, DELETOR_ID = :USER_ID "
                                "where DOCUMENT_ID = :DOCUMENT_ID"),
                 {QStringLiteral("USER_ID"), QStringLiteral("DOCUMENT_ID")}, {Variant(UserID), Variant(ADocument_ID)},
                 tr, TzefTransactionEnd::deNone);
    }
  });
  if (TzefDocumentData *node = FindID(ADocument_ID)) {
    TzefTreeData *parent = node->Parent();
    // Mirrors the two cases in the tree. Each Move takes the first child away from the node, so
    // the loop ends when none is left; children still there afterwards leave together with the
    // node.
    if (!ASubentry)
      while (TzefTreeData *child = node->FirstChild())
        child->Move(parent);
    parent->RemoveChild(node); // the returned owner frees it
  }
}

void TzefCustomDocManager::CheckOut(int ADocument_ID)
{
  TzefDatabaseController *c = DatabaseController();
  InTransaction([&](TzefTransaction *tr) {
    // The test for a free document is part of the update itself, so of two users trying at once
    // only one changes the row.
    const int changed = c->ExecSQL(
      QStringLiteral("update ZEF$DOCUMENTS set CHECKOUTTIME = current_timestamp, CHECKOUTUSER_ID = :USER_ID "
                     "where DOCUMENT_ID = :DOCUMENT_ID and CHECKOUTUSER_ID is null"),
      {QStringLiteral("USER_ID"), QStringLiteral("DOCUMENT_ID")}, {Variant(UserID), Variant(ADocument_ID)}, tr,
      TzefTransactionEnd::deNone);
    // No changed row means that somebody already has the document, or that there is no such row.
    // Raising rolls the transaction back.
    if (changed == 0)
      ZEF_RAISE(EDocManagerException, DocText("A dokumentum már ki van kölcsönözve módosításra!"));
  });
  // The time and the user's name were set by the database, so the node is read again and not
  // filled in here.
  RefreshData(ADocument_ID);
}

void TzefCustomDocManager::CheckIn(int ADocument_ID, bool ARefreshData)
{
  TzefDatabaseController *c = DatabaseController();
  InTransaction([&](TzefTransaction *tr) {
    // Ends a check-out without a new file: version, MD5 and stored bytes stay as they are. The row
    // is released whoever holds it.
    c->ExecSQL(QStringLiteral("update ZEF$DOCUMENTS set CHECKOUTTIME = null, CHECKOUTUSER_ID = null "
                              "where DOCUMENT_ID = :DOCUMENT_ID"),
               {QStringLiteral("DOCUMENT_ID")}, {Variant(ADocument_ID)}, tr, TzefTransactionEnd::deNone);
  });
  if (ARefreshData)
    RefreshData(ADocument_ID);
}

void TzefCustomDocManager::CheckIn(int ADocument_ID, const QString &AFileName)
{
  // Stores a changed file as the next version. The old row goes into the history, the document row
  // gets the new version and MD5, and the store receives the file, all within one transaction. The
  // node keeps its old data until RefreshData at the end, and the undo step depends on that.
  TzefDocumentData *node = CheckedNode(ADocument_ID);
  const QString nextVersion = NextDocumentVersion(node->Version);
  const QString md5 = DocumentFileMD5(AFileName);
  // An unchanged file makes no new version; the document is only released.
  if (md5.compare(node->MD5, Qt::CaseInsensitive) == 0) {
    CheckIn(ADocument_ID, true);
    return;
  }
  // The store's current file must still be the one the row describes; a file changed in
  // the store since would be lost as a version nobody stored.
  const QString storedMD5 = FStoreAdapter->StoredMD5(node->FileName, ADocument_ID);
  // An empty MD5 means that the store has no such file, so there is nothing that could be lost and
  // the comparison is skipped.
  if (!storedMD5.isEmpty() && storedMD5.compare(node->MD5, Qt::CaseInsensitive) != 0)
    ZEF_RAISE(EDocManagerException,
              DocText("A dokumentum tárban lévő fájl (%1) megváltozott, a dokumentum nem helyezhető vissza!")
                .arg(node->FileName));
  TzefDatabaseController *c = DatabaseController();
  const QString oldVersion = node->Version;
  bool versionMade = false;
  InTransaction(
    [&](TzefTransaction *tr) {
      const int historyID = NextID("ZEF$GEN_HISTORY_ID", tr);
      // Copies version, time and user from the document row, so it must run before the update
      // below overwrites them.
      c->ExecSQL(QStringLiteral("insert into ZEF$DOCUMENTS_HISTORY (HISTORY_ID, DOCUMENT_ID, ORIGINAL_FILENAME, "
                                "VERSION, CREATED, USER_ID) select :HISTORY_ID, DOCUMENT_ID, ORIGINAL_FILENAME, "
                                "VERSION, CREATED, USER_ID from ZEF$DOCUMENTS where DOCUMENT_ID = :DOCUMENT_ID"),
                 {QStringLiteral("HISTORY_ID"), QStringLiteral("DOCUMENT_ID")},
                 {Variant(historyID), Variant(ADocument_ID)}, tr, TzefTransactionEnd::deNone);
      // The condition lets only one of two simultaneous check-ins through. The other changes no
      // row and raises, which also takes back its history row.
      const int changed = c->ExecSQL(
        QStringLiteral("update ZEF$DOCUMENTS set CHECKOUTTIME = null, CHECKOUTUSER_ID = null, CREATED = "
                       "current_timestamp, USER_ID = :USER_ID, VERSION = :VERSION, MD5 = :MD5 where DOCUMENT_ID = "
                       ":DOCUMENT_ID and CHECKOUTUSER_ID is not null"),
        {QStringLiteral("USER_ID"), QStringLiteral("VERSION"), QStringLiteral("MD5"), QStringLiteral("DOCUMENT_ID")},
        {Variant(UserID), Variant(nextVersion), Variant(md5), Variant(ADocument_ID)}, tr, TzefTransactionEnd::deNone);
      if (changed == 0)
        ZEF_RAISE(EDocManagerException, DocText("A dokumentum már vissza van helyezve!"));
      if (StoreVersioned) {
        // Must come before Put, which replaces the current file. The copy is named after the old
        // version, the one recorded in the history row.
        FStoreAdapter->CreateVersioned(node->FileName, ADocument_ID, oldVersion);
        versionMade = true;
      }
      // The stored name stays the row's own, whatever the checked-in file is called.
      FStoreAdapter->Put(AFileName, ADocument_ID, node->FileName);
      // As in AddFile, guards against a source that changes while it is copied.
      if (FStoreAdapter->StoredMD5(node->FileName, ADocument_ID) != md5)
        ZEF_RAISE(EDocManagerException,
                  DocText("A visszahelyezendő fájl (%1) megváltozott a visszahelyezés közben!").arg(AFileName));
    },
    [&] {
      // Without a version file there is nothing to put back or remove.
      if (!versionMade)
        return;
      // The current file is put back from the version made of it when it was replaced.
      try {
        auto *local = dynamic_cast<TzefLocalFileStoreAdapter *>(FStoreAdapter.get());
        if (local) {
          const QString current = local->StoredPath(node->FileName, ADocument_ID);
          const QString version = local->VersionedPath(node->FileName, ADocument_ID, oldVersion);
          // The node still holds the old MD5, so a difference shows that Put had already replaced
          // the file. If the error came earlier, the current file is still the old one and is left
          // alone.
          if (DocumentFileMD5(current).compare(node->MD5, Qt::CaseInsensitive) != 0)
            local->Put(version, ADocument_ID, node->FileName);
          // Its history row was rolled back, so the version file would belong to nothing. It is
          // removed only after the restore has read from it.
          QFile::remove(version);
        }
      } catch (...) {
      }
    });
  RefreshData(ADocument_ID);
}

std::unique_ptr<TzefHistoryData> TzefCustomDocManager::GetHistoryData(int ADocument_ID)
{
  // The rows describe replaced versions, oldest first, with HISTORY_ID deciding between equal
  // times. The version that is current now is not among them.
  TzefDataSetPtr ds = DatabaseController()->ExecSQLResult(
    QStringLiteral("select H.HISTORY_ID, H.VERSION, H.CREATED, H.USER_ID, U.NEV as USERNAME "
                   "from ZEF$DOCUMENTS_HISTORY H left join USERS U on U.USER_ID = H.USER_ID "
                   "where H.DOCUMENT_ID = :DOCUMENT_ID order by H.CREATED, H.HISTORY_ID"),
    {QStringLiteral("DOCUMENT_ID")}, {Variant(ADocument_ID)}, static_cast<TzefTransaction *>(nullptr));
  // A document that was never replaced gives null, so callers have to test the result before using
  // it.
  if (ds->IsEmpty())
    return nullptr;
  // The root holds no version of its own; it only carries the entries as children. The caller owns
  // the whole list.
  auto root = std::make_unique<TzefHistoryData>();
  for (ds->First(); !ds->Eof(); ds->Next()) {
    auto item = std::make_unique<TzefHistoryData>();
    item->HistoryID = ds->FieldByName(QStringLiteral("HISTORY_ID")).AsInteger();
    item->Version = ds->FieldByName(QStringLiteral("VERSION")).AsString();
    item->Created = ds->FieldByName(QStringLiteral("CREATED")).Value().AsDateTime();
    item->Creator = ds->FieldByName(QStringLiteral("USERNAME")).AsString();
    item->CreatorID = ds->FieldByName(QStringLiteral("USER_ID")).AsInteger();
    root->AddChild(std::move(item));
  }
  return root;
}

void TzefCustomDocManager::RefreshData(int ADocumentID)
{
  // Updates the existing node in place, so pointers to it stay valid. Documents that are not in
  // the loaded tree are skipped without a query.
  TzefDocumentData *node = FindID(ADocumentID);
  if (!node)
    return;
  TzefDataSetPtr ds = SelectDocuments(QStringLiteral("D.DOCUMENT_ID = :DOCUMENT_ID"), {QStringLiteral("DOCUMENT_ID")},
                                      {Variant(ADocumentID)}, nullptr);
  ds->First();
  // If the row cannot be found, the node keeps its last known data.
  if (!ds->IsEmpty())
    FillNode(*node, *ds);
}

void TzefCustomDocManager::Save(TzefDocumentData *AData, const QString &AOutFileName)
{
  if (!AData)
    return;
  // Writes the current version; older ones are reached through ExecuteDoc with a version text.
  FStoreAdapter->Get(AData->FileName, AOutFileName, AData->DocumentID);
}

QString TzefCustomDocManager::ExecuteDoc(TzefDocumentData *AData, const QString &AMode, const QString &AVersion)
{
  // A folder has nothing to open, so the result is an empty name and no error.
  if (!AData || AData->Directory)
    return QString();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Restores the cursor on each way out, including the exceptions below; otherwise the wait cursor
  // would stay on.
  struct TRestore
  {
    ~TRestore() { QApplication::restoreOverrideCursor(); }
  } restore;
  // The other program gets a copy of its own, so changes made there do not reach the store until
  // they are checked in.
  const QString copy = CreatePrivateDocumentCopyName(QFileInfo(AData->FileName).suffix());
  try {
    if (AVersion.isEmpty())
      FStoreAdapter->Get(AData->FileName, copy, AData->DocumentID);
    else
      FStoreAdapter->GetVersioned(AData->FileName, copy, AData->DocumentID, AVersion);
  } catch (...) {
    // The name was reserved by creating the file, so a failed copy would leave an empty or partial
    // file behind.
    QFile::remove(copy);
    throw;
  }
  bool done = false;
  // A handler replaces both built-in ways and receives the mode unchanged. Without one, "Print"
  // goes to the lp command and any other mode opens the file with the desktop's program.
  if (OnShellExecute)
    done = OnShellExecute(copy, AMode);
  else if (AMode.compare(QStringLiteral("Print"), Qt::CaseInsensitive) == 0)
    done = QProcess::startDetached(QStringLiteral("lp"), {QStringLiteral("--"), copy});
  else
    done = QDesktopServices::openUrl(QUrl::fromLocalFile(copy));
  if (!done)
    ZEF_RAISE(EDocManagerException, DocText("A dokumentum (%1) nem nyitható meg!").arg(AData->Name));
  // The copy stays on disk, because the started program may read it after this call has returned;
  // the caller gets the name to check the file in or remove it.
  return copy;
}

void TzefCustomDocManager::EndUpdate()
{
  // Updates can be nested, and only the end of the outermost one reloads. The test keeps an extra
  // call from taking the counter below zero.
  if (FUpdateCount > 0)
    --FUpdateCount;
  if (FUpdateCount == 0)
    LoadDocuments();
}

void TzefCustomDocManager::LoadDocuments()
{
  // During an update the tree is left as it was; EndUpdate does the loading.
  if (IsUpdating() || FTableName.isEmpty())
    return;
  // A reload builds new nodes, so pointers from before it must not be used afterwards.
  FRoot->DeleteChildrens();
  const QString keyValues = KeyValues();
  TzefDatabaseController *c = DatabaseController();
  // Without key values or tables the tree just stays empty, and the closing event below still
  // fires.
  if (!FKeyFields.trimmed().isEmpty() && !keyValues.isEmpty() && c && IsPrepared()) {
    // Folders come before files and top-level entries before nested ones, so most parents are
    // already in the tree when their children arrive.
    TzefDataSetPtr ds = SelectDocuments(
      QStringLiteral("D.TABLENAME = :TABLENAME and D.KEYFIELDVALUES = :KEYFIELDVALUES and D.DELETED_ENTRY = 0 "
                     "order by D.DIRECTORY desc, D.PARENTDOCUMENT_ID asc nulls first, D.DOCUMENTNAME"),
      {QStringLiteral("TABLENAME"), QStringLiteral("KEYFIELDVALUES")}, {Variant(FTableName), Variant(keyValues)},
      nullptr);
    // Rows whose folder comes later (moved entries) wait until their folder is in the
    // tree; whatever still has no folder at the end goes to the top level.
    std::vector<std::pair<int, std::unique_ptr<TzefDocumentData>>> waiting;
    for (ds->First(); !ds->Eof(); ds->Next()) {
      auto node = std::make_unique<TzefDocumentData>();
      FillNode(*node, *ds);
      const Variant parent = ds->FieldByName(QStringLiteral("PARENTDOCUMENT_ID")).Value();
      if (IsNullVariant(parent))
        FRoot->AddChild(std::move(node));
      else if (TzefDocumentData *p = FindID(parent.AsInteger()))
        p->AddChild(std::move(node));
      else
        waiting.emplace_back(parent.AsInteger(), std::move(node));
    }
    bool progress = true;
    // Each pass attaches the entries whose folder has arrived, which may free others. A pass that
    // attaches nothing ends the loop, so a missing or deleted folder cannot keep it running.
    while (progress && !waiting.empty()) {
      progress = false;
      for (auto it = waiting.begin(); it != waiting.end();) {
        if (TzefDocumentData *p = FindID(it->first)) {
          p->AddChild(std::move(it->second));
          // erase returns the next element, so the iterator is advanced only in the other branch.
          it = waiting.erase(it);
          progress = true;
        } else
          ++it;
      }
    }
    for (auto &w : waiting)
      FRoot->AddChild(std::move(w.second));
  }
  if (OnAfterPrepareDataSets)
    OnAfterPrepareDataSets();
}

} // namespace zef
