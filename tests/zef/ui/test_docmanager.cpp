// The document store on an embedded Firebird database with a temporary file root:
// folders, documents, versions, check-out and check-in, history, moves and deletes, and
// the file store's digit paths and owner-only files.
#include "docstorefixture.h"

using namespace zef;
using namespace orvena::test;

namespace {

// Checks the document store from single path calculations up to complete check-out and check-in
// cycles. The path, version and key tests call their functions directly and need no database. The
// other tests share a fixture that binds the manager M to an in-memory Record, so moving Record's
// cursor changes which documents M shows. They act through M and then compare its node tree with
// the ZEF$DOCUMENTS rows, the history rows and the files under Root. A reload makes the nodes
// again, so tests that reload keep document ids and look the nodes up with FindID.
QString DocU8(const char *AText) { return QString::fromUtf8(AText); }

// Every digit of the id becomes one folder level, so 407 lies under 4/0/7 and 5 under a single
// folder. An older version gets a tilde in front and its version, with underscores for dots,
// before the last extension: a.b.txt at 2.9 becomes ~a.b_2_9.txt. Without an extension the version
// simply ends the name.
TEST(DocStorePaths, DigitFoldersAndVersionNames)
{
  TzefLocalFileStoreAdapter a;
  a.RootDir = QStringLiteral("/root/docs");
  struct Case
  {
    int Id;
    const char *Stored;
    const char *Version;
    const char *Current;
    const char *Versioned;
  } cases[] = {
    {407, "szamla.pdf", "1.2", "/root/docs/4/0/7/szamla.pdf", "/root/docs/4/0/7/~szamla_1_2.pdf"},
    {5, "jegyzet", "1.0", "/root/docs/5/jegyzet", "/root/docs/5/~jegyzet_1_0"},
    {1200, "a.b.txt", "2.9", "/root/docs/1/2/0/0/a.b.txt", "/root/docs/1/2/0/0/~a.b_2_9.txt"},
    // A folder part in the stored name never reaches outside the document's folder.
    {31, "../../etc/passwd", "1.0", "/root/docs/3/1/passwd", "/root/docs/3/1/~passwd_1_0"},
    {31, "C:\\temp\\level.doc", "1.1", "/root/docs/3/1/level.doc", "/root/docs/3/1/~level_1_1.doc"},
  };
  // Both kinds of slash must count as separators here, whatever the platform: C:\temp\level.doc
  // keeps nothing but level.doc.
  for (const Case &c : cases) {
    EXPECT_EQ(a.StoredPath(QString::fromUtf8(c.Stored), c.Id), QString::fromUtf8(c.Current)) << c.Stored;
    EXPECT_EQ(a.VersionedPath(QString::fromUtf8(c.Stored), c.Id, QString::fromUtf8(c.Version)),
              QString::fromUtf8(c.Versioned))
      << c.Stored;
  }
  // These names leave no file name of their own, but the document's folder or its parent. The last
  // one shows that the check must look at what remains after the folder part is cut off, because
  // dir/.. as a whole is neither empty nor a dot name.
  for (const char *bad : {"", ".", "..", "dir/.."})
    EXPECT_THROW(a.StoredPath(QString::fromUtf8(bad), 1), EDocManagerException) << bad;
  // A store without its root folder keeps nothing (the digits would start at "/").
  a.RootDir.clear();
  EXPECT_THROW(a.StoredPath(QStringLiteral("szamla.pdf"), 407), EDocManagerException);
}

TEST(DocStorePaths, NextVersionAndKeyValues)
{
  // The second number runs to nine and then carries into the first, so 1.9 gives 2.0 and 9.9 gives
  // 10.0. A third number is dropped (2.3.7 gives 2.4), and an empty version counts as 0.0 and
  // gives 0.1.
  const std::pair<const char *, const char *> versions[] = {
    {"1.0", "1.1"}, {"1.8", "1.9"}, {"1.9", "2.0"}, {"2.3.7", "2.4"}, {"9.9", "10.0"}, {"", "0.1"}};
  for (const auto &v : versions)
    EXPECT_EQ(NextDocumentVersion(QString::fromUtf8(v.first)), QString::fromUtf8(v.second)) << v.first;

  TzefMemTable t;
  t.AddField(QStringLiteral("CEG_ID"), TzefFieldType::ftInteger);
  t.AddField(QStringLiteral("SZAMLA_ID"), TzefFieldType::ftInteger);
  t.LoadRows({{Variant(1), Variant(1234)}});
  t.First();
  // The values follow the order of the field list, not the order in which the table defines its
  // fields. The same record therefore gives two different strings for two orders, and the stored
  // KEYFIELDVALUES depend on that order. The second list also shows that a space after the comma
  // is ignored.
  EXPECT_EQ(DocumentKeyValues(t, QStringLiteral("CEG_ID,SZAMLA_ID")), QStringLiteral("1;1234"));
  EXPECT_EQ(DocumentKeyValues(t, QStringLiteral("SZAMLA_ID, CEG_ID")), QStringLiteral("1234;1"));
}

// A store whose copies into the store fail from a given call on.
class FailingPutAdapter : public TzefLocalFileStoreAdapter
{
public:
  // The default is far beyond any count a test reaches, so copies succeed until a test lowers it.
  int FailFrom = 1 << 30;
  // Failed calls are counted too, so once the limit is reached every later copy fails as well,
  // until FailFrom is raised.
  int Calls = 0;
  // The failure is raised before the base class is called, so a failing copy writes nothing
  // itself. What the tests then find in the store is the work of the manager's other steps.
  void Put(const QString &ALocal, int AId, const QString &AStored) override
  {
    if (++Calls >= FailFrom)
      ZEF_RAISE(EDocManagerException, QStringLiteral("Nem sikerült a dokumentum mentése (próba)"));
    TzefLocalFileStoreAdapter::Put(ALocal, AId, AStored);
  }
};

// Adds a manager and a record with a two-part key. Both rows have CEG_ID 1 and differ in
// SZAMLA_ID, so only the complete key, 1;1234 against 1;1235, tells their documents apart.
class DocStore : public DocStoreFixture
{
protected:
  // As a member of the derived class it is destroyed before the members of the base fixture, so
  // the rows and the connection held there outlive it.
  TzefDocManager M;
  // Counts the reports of finished loads. Tests compare it with a value read earlier, because
  // binding may already have raised it.
  int Loads = 0;

  void SetUp() override
  {
    DocStoreFixture::SetUp();
    Record.AddField(QStringLiteral("CEG_ID"), TzefFieldType::ftInteger);
    Record.AddField(QStringLiteral("SZAMLA_ID"), TzefFieldType::ftInteger);
    Record.LoadRows({{Variant(1), Variant(1234)}, {Variant(1), Variant(1235)}});
    Record.First();
    // Set before Bind, so that a load caused by the binding is counted as well.
    M.OnAfterPrepareDataSets = [this] { ++Loads; };
    // The 1 is the user the manager works for. It comes back below as CreatorID and DELETOR_ID,
    // with the name admin.
    Bind(M, 1, QStringLiteral("SZAMLAK"), QStringLiteral("CEG_ID,SZAMLA_ID"));
  }
  // The cast is not checked at run time. It holds as long as the adapter in M is a
  // TzefLocalFileStoreAdapter or derived from it, as FailingPutAdapter is.
  TzefLocalFileStoreAdapter &Store() { return *static_cast<TzefLocalFileStoreAdapter *>(M.StoreAdapter()); }
  // Reads one column straight from the database, past the manager's nodes. The statement must
  // contain the parameter :ID.
  Variant Cell(const QString &ASql, const QString &AColumn, int AId)
  {
    return C->ExecSQLResult(ASql, {AColumn}, {QStringLiteral("ID")}, {Variant(AId)});
  }
  // A count query returns a row even when nothing matches, so a document without history gives 0
  // and not a missing value.
  int HistoryCount(int AId)
  {
    return Cell(QStringLiteral("select count(*) as N from ZEF$DOCUMENTS_HISTORY where DOCUMENT_ID = :ID"),
                QStringLiteral("N"), AId)
      .AsInteger();
  }
};

// A list window's data module goes before the manager that showed its rows (the program's
// end): its data set first, then its data source. The manager then forgets the data set
// and never reaches into it again.
TEST_F(DocStore, AManagerOutlivingTheRowsItShowedLetsGoOfThemUntouched)
{
  // The rows are held apart from the module so that the test can free them first and the data
  // source after them.
  auto module = std::make_unique<QObject>();
  auto rows = std::make_unique<TzefMemTable>();
  rows->AddField(QStringLiteral("CEG_ID"), TzefFieldType::ftInteger);
  rows->AddField(QStringLiteral("SZAMLA_ID"), TzefFieldType::ftInteger);
  rows->LoadRows({{Variant(1), Variant(1234)}});
  // The raw pointer is not a leak: the parent set on the next line makes the module delete the
  // source. A second owner here would free it twice.
  auto *source = new TzefDataSource(rows.get());
  source->setParent(module.get());
  {
    // The inner block makes the manager's destructor run inside the test, after the rows and the
    // source are gone.
    TzefDocManager manager;
    Bind(manager, 1, QStringLiteral("SZAMLAK"), QStringLiteral("CEG_ID,SZAMLA_ID"));
    manager.SetDataSource(source);
    // Without this check the nullptr expected below would prove nothing, since the manager might
    // never have taken the source.
    ASSERT_EQ(manager.DataSource(), source);
    rows.reset();   // the data module's data set
    module.reset(); // and its data source with the module
    EXPECT_EQ(manager.DataSource(), nullptr);
  } // the manager goes last: reaching the freed rows here was a crash at the program's end
  // The manager of the fixture still follows its own rows.
  EXPECT_EQ(M.DataSource(), &Source);
}

TEST_F(DocStore, AttachesFoldersAndDocumentsToTheRecordWithOwnerOnlyFiles)
{
  EXPECT_TRUE(M.IsPrepared());
  TzefDocumentData *folder = M.AddFolder(DocU8("Szerződések"), Variant::Null());
  ASSERT_NE(folder, nullptr);
  EXPECT_TRUE(folder->Directory);
  const QString local = LocalFile(QStringLiteral("szamla.pdf"), "PDF-1");
  // The parent is given by its document id, not by its node. A Null variant, as for the folder
  // above, means the top level.
  TzefDocumentData *doc = M.AddFile(local, DocU8("Számla"), DocU8("első"), Variant(folder->DocumentID));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Parent(), folder);
  EXPECT_EQ(doc->Version, QStringLiteral("1.0"));
  EXPECT_EQ(doc->FileName, QStringLiteral("szamla.pdf"));
  // The node keeps both names: FileName has the last part alone, which is also the name in the
  // store, and OriginalFileName has the full local path.
  EXPECT_EQ(doc->OriginalFileName, local);
  EXPECT_EQ(doc->Creator, QStringLiteral("admin"));
  EXPECT_EQ(doc->MD5, DocumentFileMD5(local));
  EXPECT_EQ(doc->MD5.size(), 32);
  // The sum is kept as 32 hexadecimal digits in upper case, so a text comparison with a lower-case
  // sum would fail.
  EXPECT_EQ(doc->MD5, doc->MD5.toUpper());

  const QString stored = Store().StoredPath(QStringLiteral("szamla.pdf"), doc->DocumentID);
  EXPECT_EQ(ReadDocFile(stored), QByteArray("PDF-1"));
  // Qt reports rights for the owner, the current user, the group and others. The mask 0x7077
  // leaves out the current user's bits (0x0700), which would repeat the owner's here. The expected
  // value for a file is thus 0x6000, and any right for the group or others makes the comparison
  // fail.
  EXPECT_EQ(QFile::permissions(stored) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // Walks up from the document's folder and stops before Root, so id 12 would check 1/2 and then
  // 1. The loop ends only because the file lies below Root. Folders need the owner's execute right
  // as well, or they could not be entered.
  for (QString dir = QFileInfo(stored).absolutePath(); dir != QDir(Root.path()).absolutePath();
       dir = QFileInfo(dir).absolutePath())
    EXPECT_EQ(QFile::permissions(dir) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
      << dir.toStdString();

  EXPECT_EQ(Cell(QStringLiteral("select KEYFIELDVALUES from ZEF$DOCUMENTS where DOCUMENT_ID = :ID"),
                 QStringLiteral("KEYFIELDVALUES"), doc->DocumentID)
              .AsString(),
            QStringLiteral("1;1234"));

  // Another record has none of them; back on the first, the tree comes again from the rows.
  Record.Next();
  // Moving the cursor is enough to change the tree. The folder and doc pointers from above must
  // not be used from here on, because the nodes are made again.
  EXPECT_EQ(M.RootData()->ChildCount(), 0);
  Record.First();
  // One entry at the top, not two: the document has to hang below its folder after the reload too.
  ASSERT_EQ(M.RootData()->ChildCount(), 1);
  auto *reloadedFolder = static_cast<TzefDocumentData *>(M.RootData()->GetChildren(0));
  EXPECT_EQ(reloadedFolder->Name, DocU8("Szerződések"));
  ASSERT_EQ(reloadedFolder->ChildCount(), 1);
  EXPECT_EQ(static_cast<TzefDocumentData *>(reloadedFolder->GetChildren(0))->Comment, DocU8("első"));
}

TEST_F(DocStore, LengthChecksRefuseBeforeAnythingIsWritten)
{
  // a.txt has exactly five characters and so just fits the limit set next. In the second case only
  // the title can fail, and in the third the title fits while hosszu.txt is too long.
  const QString local = LocalFile(QStringLiteral("a.txt"), "x");
  M.FileNameFieldLen = 5;
  struct Case
  {
    std::function<void()> Work;
    const char *Message;
  } cases[] = {
    {[&] { M.AddFolder(QStringLiteral("hosszú név"), Variant::Null()); },
     "A könyvtár elnevezése túl hosszú (max 5 karakter)!"},
    {[&] { M.AddFile(local, QStringLiteral("hosszú név"), QString(), Variant::Null()); },
     "A dokumentum megnevezése túl hosszú (max 5 karakter)!"},
    {[&] { M.AddFile(LocalFile(QStringLiteral("hosszu.txt"), "y"), QStringLiteral("név"), QString(), Variant::Null()); },
     "A dokumentum fájl neve túl hosszú (max 5 karakter)!"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(DocFailure(c.Work), QString::fromUtf8(c.Message));
  // The title and the file name in the next call fit into five characters, so the path is the one
  // value left to be refused.
  M.OriginalFileNameFieldLen = 3;
  EXPECT_EQ(DocFailure([&] { M.AddFile(local, QStringLiteral("a"), QString(), Variant::Null()); }),
            DocU8("A fájl elérési útvonala túl hosszú (max 3 karakter)!"));
  // Counts the whole table, so a row written before a refusal and left behind would show up here.
  EXPECT_EQ(C->ExecSQLResult(QStringLiteral("select count(*) as N from ZEF$DOCUMENTS"), {QStringLiteral("N")}).AsInteger(),
            0);
}

TEST_F(DocStore, CheckOutAndCheckInMakeVersionsWithHistory)
{
  const QString local = LocalFile(QStringLiteral("level.txt"), "v1");
  TzefDocumentData *doc = M.AddFile(local, QStringLiteral("Levél"), QString(), Variant::Null());
  const int id = doc->DocumentID;

  // Each step: the action, then the version, whether it is checked out, the history rows.
  struct Step
  {
    const char *What;
    std::function<void()> Work;
    const char *Version;
    bool CheckedOut;
    int History;
  } steps[] = {
    {"check out", [&] { M.CheckOut(id); }, "1.0", true, 0},
    {"check in the same file", [&] { M.CheckIn(id, local); }, "1.0", false, 0},
    {"check out again", [&] { M.CheckOut(id); }, "1.0", true, 0},
    {"check in a changed file", [&] { WriteDocFile(local, "v2"); M.CheckIn(id, local); }, "1.1", false, 1},
    {"cancel a check-out", [&] { M.CheckOut(id); M.CheckIn(id, true); }, "1.1", false, 1},
    {"another change", [&] { M.CheckOut(id); WriteDocFile(local, "v3"); M.CheckIn(id, local); }, "1.2", false, 2},
  };
  // The steps are one sequence, not separate cases: each starts from the state the previous one
  // left, so they cannot be reordered. Checking in an unchanged file ends the check-out without a
  // new version or a history row, and so does cancelling. Only the two changed files raise the
  // version, from 1.0 to 1.1 and then to 1.2.
  for (const Step &s : steps) {
    s.Work();
    TzefDocumentData *node = M.FindID(id);
    ASSERT_NE(node, nullptr) << s.What;
    EXPECT_EQ(node->Version, QString::fromUtf8(s.Version)) << s.What;
    EXPECT_EQ(node->CheckedOut(), s.CheckedOut) << s.What;
    EXPECT_EQ(HistoryCount(id), s.History) << s.What;
  }
  // The newest content keeps the plain name, and replaced contents move to versioned names such as
  // ~level_1_0.txt.
  EXPECT_EQ(ReadDocFile(Store().StoredPath(QStringLiteral("level.txt"), id)), QByteArray("v3"));
  EXPECT_EQ(ReadDocFile(Store().VersionedPath(QStringLiteral("level.txt"), id, QStringLiteral("1.0"))),
            QByteArray("v1"));
  EXPECT_EQ(ReadDocFile(Store().VersionedPath(QStringLiteral("level.txt"), id, QStringLiteral("1.1"))),
            QByteArray("v2"));
  EXPECT_EQ(M.FindID(id)->MD5, DocumentFileMD5(local));

  // The caller owns the returned tree. Its root only holds the entries, which are the replaced
  // versions, oldest first; the current 1.2 is not among them.
  std::unique_ptr<TzefHistoryData> history = M.GetHistoryData(id);
  ASSERT_TRUE(history);
  ASSERT_EQ(history->ChildCount(), 2);
  EXPECT_EQ(static_cast<TzefHistoryData *>(history->GetChildren(0))->Version, QStringLiteral("1.0"));
  EXPECT_EQ(static_cast<TzefHistoryData *>(history->GetChildren(1))->Version, QStringLiteral("1.1"));
  EXPECT_EQ(static_cast<TzefHistoryData *>(history->GetChildren(0))->Creator, QStringLiteral("admin"));

  // A check-in while nothing is checked out is refused.
  WriteDocFile(local, "v4");
  EXPECT_EQ(DocFailure([&] { M.CheckIn(id, local); }), DocU8("A dokumentum már vissza van helyezve!"));
  // The refused attempt must change neither the version nor the stored file; v4 exists only in the
  // local copy.
  EXPECT_EQ(M.FindID(id)->Version, QStringLiteral("1.2"));
  EXPECT_EQ(ReadDocFile(Store().StoredPath(QStringLiteral("level.txt"), id)), QByteArray("v3"));
}

TEST_F(DocStore, VersionNineGoesToTheNextMajorAndTheHistoryKeepsWhoStoredIt)
{
  const QString local = LocalFile(QStringLiteral("terv.txt"), "old");
  const int id = M.AddFile(local, QStringLiteral("Terv"), QString(), Variant::Null())->DocumentID;
  // Writing the row directly gives version 1.9, another creator and a fixed time without a long
  // series of check-ins.
  C->ExecSQL(QStringLiteral("update ZEF$DOCUMENTS set VERSION = '1.9', USER_ID = 2, "
                            "CREATED = timestamp '2025-03-04 05:06:07' where DOCUMENT_ID = :ID"),
             {QStringLiteral("ID")}, {Variant(id)});
  // The manager knows nothing of the direct update, so the node has to be read again before the
  // check-out.
  M.RefreshData(id);
  M.CheckOut(id);
  WriteDocFile(local, "new");
  M.CheckIn(id, local);
  EXPECT_EQ(M.FindID(id)->Version, QStringLiteral("2.0"));
  // The new version belongs to user 1, who checked it in, while the history entry below keeps user
  // 2 and the old time.
  EXPECT_EQ(M.FindID(id)->CreatorID, 1);
  std::unique_ptr<TzefHistoryData> history = M.GetHistoryData(id);
  ASSERT_TRUE(history);
  auto *h = static_cast<TzefHistoryData *>(history->GetChildren(0));
  EXPECT_EQ(h->Version, QStringLiteral("1.9"));
  EXPECT_EQ(h->CreatorID, 2);
  EXPECT_EQ(h->Creator, DocU8("Kovács Éva"));
  EXPECT_EQ(h->Created.ToQDateTime(), QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7)));
}

TEST_F(DocStore, SecondUserCannotCheckOutAndConcurrentCheckInIsRefused)
{
  const int id = M.AddFile(LocalFile(QStringLiteral("k.txt"), "1"), QStringLiteral("K"), QString(), Variant::Null())
                   ->DocumentID;
  TzefDocManager other;
  // The second manager works on the same record for user 2. It is bound before M checks the
  // document out, so the refusal must not depend on what its tree showed at that time.
  Bind(other, 2, QStringLiteral("SZAMLAK"), QStringLiteral("CEG_ID,SZAMLA_ID"));
  M.CheckOut(id);
  EXPECT_EQ(DocFailure([&] { other.CheckOut(id); }), DocU8("A dokumentum már ki van kölcsönözve módosításra!"));
  ASSERT_NE(other.FindID(id), nullptr);
  // Reads the row again, after which the second user's node names who holds the document.
  other.RefreshData(id);
  EXPECT_EQ(other.FindID(id)->CheckOuter.AsString(), QStringLiteral("admin"));
}

TEST_F(DocStore, CheckInOfAStoreFileChangedUnderItIsRefused)
{
  const QString local = LocalFile(QStringLiteral("r.txt"), "stored");
  const int id = M.AddFile(local, QStringLiteral("R"), QString(), Variant::Null())->DocumentID;
  M.CheckOut(id);
  // Changes the stored file behind the manager's back, so it no longer matches the MD5 taken when
  // the document was added.
  WriteDocFile(Store().StoredPath(QStringLiteral("r.txt"), id), "changed in the store");
  // The local file must differ as well, otherwise this could pass for a check-in of an unchanged
  // file.
  WriteDocFile(local, "edited");
  EXPECT_EQ(DocFailure([&] { M.CheckIn(id, local); }),
            DocU8("A dokumentum tárban lévő fájl (r.txt) megváltozott, a dokumentum nem helyezhető vissza!"));
  // Read again so that the checks below see the row and not values left in the node. The document
  // stays checked out, so the local work is not lost to the refusal.
  M.RefreshData(id);
  EXPECT_EQ(M.FindID(id)->Version, QStringLiteral("1.0"));
  EXPECT_TRUE(M.FindID(id)->CheckedOut());
  EXPECT_EQ(HistoryCount(id), 0);
}

TEST_F(DocStore, FailedCopiesLeaveTheRowAndTheOldVersionUntouched)
{
  auto adapter = std::make_unique<FailingPutAdapter>();
  // SetStoreAdapter takes the ownership, so this pointer is kept to steer the adapter afterwards.
  // It is valid while M holds that adapter.
  FailingPutAdapter *failing = adapter.get();
  // The new adapter starts without a root folder, and such a store refuses every path.
  adapter->RootDir = Root.path();
  M.SetStoreAdapter(std::move(adapter));
  const QString local = LocalFile(QStringLiteral("f.txt"), "first");
  const int id = M.AddFile(local, QStringLiteral("F"), QString(), Variant::Null())->DocumentID;

  // A check-in whose copy fails: the row, the history and the current file stay.
  M.CheckOut(id);
  WriteDocFile(local, "second");
  // Makes the very next copy fail, however many the first AddFile needed.
  failing->FailFrom = failing->Calls + 1;
  EXPECT_FALSE(DocFailure([&] { M.CheckIn(id, local); }).isEmpty());
  M.RefreshData(id);
  EXPECT_EQ(M.FindID(id)->Version, QStringLiteral("1.0"));
  EXPECT_TRUE(M.FindID(id)->CheckedOut());
  EXPECT_EQ(HistoryCount(id), 0);
  EXPECT_EQ(ReadDocFile(failing->StoredPath(QStringLiteral("f.txt"), id)), QByteArray("first"));
  // The old content must not be left under its versioned name, since the document is still at 1.0.
  EXPECT_FALSE(QFileInfo::exists(failing->VersionedPath(QStringLiteral("f.txt"), id, QStringLiteral("1.0"))));

  // A new document whose copy fails leaves no row and no node.
  const int before = M.RootData()->ChildCount();
  // The limit is still exceeded, so this copy fails too. The one row counted at the end is that of
  // f.txt.
  EXPECT_FALSE(DocFailure([&] { M.AddFile(LocalFile(QStringLiteral("g.txt"), "g"), QStringLiteral("G"), QString(),
                                          Variant::Null()); })
                 .isEmpty());
  EXPECT_EQ(M.RootData()->ChildCount(), before);
  EXPECT_EQ(C->ExecSQLResult(QStringLiteral("select count(*) as N from ZEF$DOCUMENTS"), {QStringLiteral("N")}).AsInteger(),
            1);
}

TEST_F(DocStore, MovesAndDeletesKeepTheTreeAndTheFiles)
{
  TzefDocumentData *a = M.AddFolder(QStringLiteral("A"), Variant::Null());
  // Taken as a number because the node a does not survive the LoadDocuments call below.
  const int aId = a->DocumentID;
  const int bId = M.AddFolder(QStringLiteral("B"), Variant::Null())->DocumentID;
  const int docId =
    M.AddFile(LocalFile(QStringLiteral("d.txt"), "d"), QStringLiteral("D"), QString(), Variant(aId))->DocumentID;

  // A moved below B, whose id is larger: the loading order has the child folder first.
  M.SetParent(aId, Variant(bId));
  // B is now the parent of A, so this move would close a ring that no longer hangs on the root.
  EXPECT_EQ(DocFailure([&] { M.SetParent(bId, Variant(aId)); }),
            DocU8("A könyvtár nem helyezhető át a saját alkönyvtárába!"));
  M.LoadDocuments();
  ASSERT_EQ(M.RootData()->ChildCount(), 1);
  TzefDocumentData *b = M.FindID(bId);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(M.FindID(aId)->Parent(), b);
  EXPECT_EQ(M.FindID(docId)->Parent(), M.FindID(aId));

  // Deleting B with everything below marks all three; the file stays in the store.
  const int loadsBefore = Loads;
  // With true the contents go too. The rows are marked and not removed, which is why the count
  // finds three: B, A and the document.
  M.DeleteFileOrFolder(bId, true);
  EXPECT_EQ(M.RootData()->ChildCount(), 0);
  EXPECT_EQ(C->ExecSQLResult(QStringLiteral("select count(*) as N from ZEF$DOCUMENTS where DELETED_ENTRY = 1 and "
                                            "DELETOR_ID = 1"),
                             {QStringLiteral("N")})
              .AsInteger(),
            3);
  EXPECT_TRUE(QFileInfo::exists(Store().StoredPath(QStringLiteral("d.txt"), docId)));
  M.LoadDocuments();
  EXPECT_EQ(M.RootData()->ChildCount(), 0);
  EXPECT_GT(Loads, loadsBefore);
}

TEST_F(DocStore, DeletingOnlyTheFolderMovesItsEntriesUp)
{
  const int folder = M.AddFolder(QStringLiteral("F"), Variant::Null())->DocumentID;
  const int doc =
    M.AddFile(LocalFile(QStringLiteral("e.txt"), "e"), QStringLiteral("E"), QString(), Variant(folder))->DocumentID;
  // With false only the folder goes, and its document moves to the folder's own parent, here the
  // root. The checks run before and after a reload to show that the row changed and not just the
  // tree.
  M.DeleteFileOrFolder(folder, false);
  ASSERT_NE(M.FindID(doc), nullptr);
  EXPECT_EQ(M.FindID(doc)->Parent(), M.RootData());
  M.LoadDocuments();
  ASSERT_NE(M.FindID(doc), nullptr);
  EXPECT_EQ(M.FindID(doc)->Parent(), M.RootData());
  EXPECT_EQ(M.FindID(folder), nullptr);
}

TEST_F(DocStore, ARecordWithoutKeyValuesShowsNothingButStillReports)
{
  M.AddFolder(QStringLiteral("X"), Variant::Null());
  const int before = Loads;
  M.SetKeyFields(QString());
  EXPECT_EQ(M.RootData()->ChildCount(), 0);
  // Exactly one report is expected although there is nothing to show, so whoever listens can clear
  // its display.
  EXPECT_EQ(Loads, before + 1);
}

TEST_F(DocStore, APrivateCopyGoesToTheDesktop)
{
  const QString local = LocalFile(QStringLiteral("nezd.pdf"), "to view");
  TzefDocumentData *doc = M.AddFile(local, QStringLiteral("N"), QString(), Variant::Null());
  QString opened, mode;
  // The hook receives the file in place of the desktop. It refers to local variables, so it must
  // not be called after the test body ends.
  M.OnShellExecute = [&](const QString &AFile, const QString &AMode) {
    opened = AFile;
    mode = AMode;
    return true;
  };
  M.Preview(doc);
  EXPECT_EQ(mode, QStringLiteral("Open"));
  EXPECT_TRUE(QFileInfo(opened).fileName().startsWith(QStringLiteral("zefd-")));
  // The copy has a name of its own but keeps the extension, by which a desktop chooses the
  // program.
  EXPECT_TRUE(opened.endsWith(QStringLiteral(".pdf")));
  EXPECT_EQ(ReadDocFile(opened), QByteArray("to view"));
  EXPECT_EQ(QFile::permissions(opened) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // The copy still exists after Preview returns, so the test removes it itself.
  QFile::remove(opened);
}

} // namespace
