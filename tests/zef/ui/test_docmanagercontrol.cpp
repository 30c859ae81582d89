// The document manager control over a real store (embedded Firebird, temporary root):
// which actions are offered, the check-in refusals, the editing loop after a refused
// attempt, the drop rules and the sort order (offscreen).
#include "docstorefixture.h"
#include "zef/ui/zefdocmanagercontrol.h"

using namespace zef;
using namespace orvena::test;

namespace {

// Drives the document manager control without a user, with hooks answering in place of its
// dialogs. The tests fill the store through Ctl.DocManager(), focus an entry and call the
// control's own methods, then check the actions, the tree widget and the manager's nodes. Where a
// test changes data past the control, by SQL or on the manager, it refreshes the node, rebuilds
// the tree or updates the actions before it goes on.
QString CtlU8(const char *AText) { return QString::fromUtf8(AText); }

// Binds the control's own manager for user 1 to a single record with the key 7. Messages the
// control would show are collected in Shown, so a test can compare their text and number.
class DocControl : public DocStoreFixture
{
protected:
  TzefDocManagerControl Ctl;
  QStringList Shown;

  void SetUp() override
  {
    DocStoreFixture::SetUp();
    Record.AddField(QStringLiteral("PARTNER_ID"), TzefFieldType::ftInteger);
    Record.LoadRows({{Variant(7)}});
    Record.First();
    Bind(*Ctl.DocManager(), 1, QStringLiteral("PARTNEREK"), QStringLiteral("PARTNER_ID"));
    Ctl.OnShowMessage = [this](const QString &AText) { Shown << AText; };
  }
};

TEST_F(DocControl, ActionsFollowTheFocusedEntryAndTheCheckOut)
{
  TzefDocManager *m = Ctl.DocManager();
  const int folderId = m->AddFolder(QStringLiteral("Mappa"), Variant::Null())->DocumentID;
  const int docId =
    m->AddFile(LocalFile(QStringLiteral("a.txt"), "a"), QStringLiteral("A"), QString(), Variant::Null())->DocumentID;
  m->LoadDocuments(); // the nodes are made again
  // Looked up after the reload, because nodes from before it are gone. The cases below use these
  // two pointers, so none of them may reload the tree.
  TzefDocumentData *folder = m->FindID(folderId);
  TzefDocumentData *doc = m->FindID(docId);
  struct Case
  {
    const char *What;
    std::function<void()> Prepare;
    bool Edit, View, CheckOut, CheckIn;
  } cases[] = {
    {"a folder", [&] { Ctl.FocusData(folder); }, true, false, false, false},
    {"a document", [&] { Ctl.FocusData(doc); }, true, true, true, false},
    {"a checked-out document", [&] { m->CheckOut(doc->DocumentID); Ctl.FocusData(doc); Ctl.UpdateActions(); },
     true, true, false, true},
    {"read only", [&] { Ctl.SetReadOnly(true); }, false, true, false, false},
  };
  // The cases build on each other. The last one still has the checked-out document focused, so its
  // disabled check-in is due to read only alone. The third calls UpdateActions itself, since the
  // focus is already on that document and does not change.
  for (const Case &c : cases) {
    c.Prepare();
    EXPECT_EQ(Ctl.Action_Edit->isEnabled(), c.Edit) << c.What;
    EXPECT_EQ(Ctl.Action_Delete->isEnabled(), c.Edit) << c.What;
    // Viewing and saving a copy change nothing in the store, so they stay available in read only.
    EXPECT_EQ(Ctl.Action_View->isEnabled(), c.View) << c.What;
    EXPECT_EQ(Ctl.Action_Save->isEnabled(), c.View) << c.What;
    EXPECT_EQ(Ctl.Action_CheckOut->isEnabled(), c.CheckOut) << c.What;
    EXPECT_EQ(Ctl.Action_CheckIn->isEnabled(), c.CheckIn) << c.What;
    EXPECT_EQ(Ctl.Action_SimpleCheckIn->isEnabled(), c.CheckIn) << c.What;
  }
  EXPECT_FALSE(Ctl.Action_NewItem->isEnabled()); // read only
  Ctl.SetReadOnly(false);
  EXPECT_TRUE(Ctl.Action_NewItem->isEnabled());
  // Without key fields there is no record to attach a folder to, so creating one is not offered
  // even though read only is off.
  m->SetKeyFields(QString());
  Ctl.UpdateActions();
  EXPECT_FALSE(Ctl.Action_NewFolder->isEnabled());
}

TEST_F(DocControl, CheckInIsRefusedForAnotherUserAndForAnotherFileName)
{
  TzefDocManager *m = Ctl.DocManager();
  const QString local = LocalFile(QStringLiteral("Level.txt"), "1");
  const int id = m->AddFile(local, QStringLiteral("Levél"), QString(), Variant::Null())->DocumentID;
  // Checked out by user 2.
  C->ExecSQL(QStringLiteral("update ZEF$DOCUMENTS set CHECKOUTUSER_ID = 2, CHECKOUTTIME = current_timestamp "
                            "where DOCUMENT_ID = :ID"),
             {QStringLiteral("ID")}, {Variant(id)});
  m->RefreshData(id);
  Ctl.RebuildTree();
  Ctl.FocusData(m->FindID(id));
  Ctl.UpdateActions();
  // The action is offered even when another user holds the document. The refusal comes when it is
  // run, with a message that says why.
  EXPECT_TRUE(Ctl.Action_CheckIn->isEnabled());
  int asked = 0;
  // Offers a file from another folder whose name differs from Level.txt only in the case of its
  // first letter, and counts how often the control asks.
  Ctl.OnAskOpenFile = [&](QString &AFile) {
    ++asked;
    AFile = LocalFile(QStringLiteral("other/level.txt"), "2");
    return true;
  };
  EXPECT_EQ(DocFailure([&] { Ctl.CheckInFocused(); }),
            CtlU8("Ön nem helyezheti vissza a dokumentumot!\r\nA dokumentumot csak a kölcsönző felhasználó "
                  "helyezheti vissza!"));
  // The holder is checked before the file dialog, so a user who may not check in is never asked
  // for a file.
  EXPECT_EQ(asked, 0);

  // The own check-out: a file whose name differs only in case is still refused.
  C->ExecSQL(QStringLiteral("update ZEF$DOCUMENTS set CHECKOUTUSER_ID = 1 where DOCUMENT_ID = :ID"),
             {QStringLiteral("ID")}, {Variant(id)});
  m->RefreshData(id);
  // User 1 holds the document now, so the control gets as far as the file and refuses level.txt
  // for Level.txt. The version and the check-out stay as they were.
  EXPECT_EQ(DocFailure([&] { Ctl.CheckInFocused(); }),
            CtlU8("A visszahelyezendő fájl nevének meg kell egyeznie az eredeti fájl nevével (Level.txt)"));
  EXPECT_EQ(m->FindID(id)->Version, QStringLiteral("1.0"));
  EXPECT_TRUE(m->FindID(id)->CheckedOut());

  // Cancelling the check-out is allowed.
  Ctl.CancelCheckOutFocused();
  EXPECT_FALSE(m->FindID(id)->CheckedOut());
  EXPECT_FALSE(Ctl.Action_CheckIn->isEnabled());
}

TEST_F(DocControl, CheckOutSavesAWorkingCopyAndOffersToOpenIt)
{
  TzefDocManager *m = Ctl.DocManager();
  const int id = m->AddFile(LocalFile(QStringLiteral("terv.txt"), "terv"), QStringLiteral("Terv"), QString(),
                            Variant::Null())
                   ->DocumentID;
  // The document was added on the manager, so the tree is rebuilt before its node can be focused.
  Ctl.RebuildTree();
  Ctl.FocusData(m->FindID(id));
  const QString copy = Work.filePath(QStringLiteral("copy/terv.txt"));
  // The target folder is made here, so the test does not depend on the control creating it.
  QDir().mkpath(Work.filePath(QStringLiteral("copy")));
  QString proposed, offered;
  // AFile works both ways: it comes in with the proposed name and goes out with the chosen path.
  // The proposal is the stored file name terv.txt, not the title Terv.
  Ctl.OnAskSaveFile = [&](QString &AFile) {
    proposed = AFile;
    AFile = copy;
    return true;
  };
  Ctl.OnOpenFile = [&](const QString &AFile, bool &ADone) {
    offered = AFile;
    ADone = false;
  };
  Ctl.CheckOutFocused();
  EXPECT_EQ(proposed, QStringLiteral("terv.txt"));
  EXPECT_EQ(offered, copy);
  QFile f(copy);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("terv"));
  EXPECT_TRUE(m->FindID(id)->CheckedOut());
  EXPECT_TRUE(Ctl.Action_CheckIn->isEnabled());
}

TEST_F(DocControl, ARefusedNewDocumentAsksAgainWithTheValuesTyped)
{
  // Eight characters let rövid through but not the 14 of the first title. The file name k.txt
  // fits, so the title is the sole cause of the refusal.
  Ctl.DocManager()->FileNameFieldLen = 8;
  const QString local = LocalFile(QStringLiteral("k.txt"), "k");
  QStringList names;
  int round = 0;
  Ctl.OnGetItemData = [&](bool ANew, QString &AName, QString &AFile, QString &AComment, QString &, bool &ADone) {
    EXPECT_TRUE(ANew);
    // Recorded before the hook changes anything, so it shows what the control passed in: nothing
    // in round one, the refused title and comment in round two.
    names << AName + u'|' + AComment;
    ++round;
    if (round == 1) {
      AName = QStringLiteral("túl hosszú név");
      AFile = local;
      AComment = QStringLiteral("megj");
    } else if (round == 2)
      AName = QStringLiteral("rövid");
    // A third round would be cancelled instead of repeating without end, and its extra entry in
    // names would fail the test.
    ADone = round <= 2;
  };
  // The arguments ask for a document, not a folder, and for a new one. Round two changes the title
  // alone, so success also shows that the file chosen in round one was kept.
  Ctl.EditFolderOrItem(false, true);
  EXPECT_EQ(names, (QStringList{QStringLiteral("|"), CtlU8("túl hosszú név|megj")}));
  EXPECT_EQ(Shown, QStringList{CtlU8("A dokumentum megnevezése túl hosszú (max 8 karakter)!")});
  ASSERT_NE(Ctl.FocusedData(), nullptr);
  EXPECT_EQ(Ctl.FocusedData()->Name, CtlU8("rövid"));
  EXPECT_EQ(Ctl.FocusedData()->Comment, QStringLiteral("megj"));
  // One entry means that the refused attempt left nothing behind.
  EXPECT_EQ(Ctl.DocTree()->topLevelItemCount(), 1);
}

TEST_F(DocControl, DropsGoOnlyIntoOtherFoldersOrTheTopLevel)
{
  TzefDocManager *m = Ctl.DocManager();
  const int outer = m->AddFolder(QStringLiteral("Külső"), Variant::Null())->DocumentID;
  const int inner = m->AddFolder(QStringLiteral("Belső"), Variant(outer))->DocumentID;
  const int other = m->AddFolder(QStringLiteral("Másik"), Variant::Null())->DocumentID;
  const int doc =
    m->AddFile(LocalFile(QStringLiteral("d.txt"), "d"), QStringLiteral("D"), QString(), Variant(inner))->DocumentID;
  m->LoadDocuments();
  // Looks the node up by id at every use, so it stays right after the move and the reload below.
  auto n = [m](int AId) { return m->FindID(AId); };
  const struct
  {
    const char *What;
    int Entry, Target; // 0: the top level
    bool Allowed;
  } cases[] = {
    {"a folder into itself", outer, outer, false},
    {"a folder into its own subfolder", outer, inner, false},
    {"onto a document", inner, doc, false},
    {"onto its current folder", doc, inner, false},
    {"a top-level folder to the top level", outer, 0, false},
    {"a document into another folder", doc, other, true},
    {"a subfolder to the top level", inner, 0, true},
  };
  // The tree is outer, inner, doc from the top down, with other beside outer. A move to where the
  // entry already is counts as not allowed, just like one into its own branch. Target 0 is passed
  // as a null pointer, which stands for the top level.
  for (const auto &c : cases)
    EXPECT_EQ(Ctl.CanMove(n(c.Entry), c.Target ? n(c.Target) : nullptr), c.Allowed) << c.What;

  ASSERT_TRUE(Ctl.MoveEntry(n(doc), n(other)));
  EXPECT_EQ(n(doc)->Parent(), n(other));
  // The second check after a reload shows that the new parent was stored and not only set in the
  // tree.
  m->LoadDocuments();
  EXPECT_EQ(n(doc)->Parent(), n(other));
}

TEST_F(DocControl, SortPutsDocumentsBeforeFoldersAndOrdersByTheChosenKey)
{
  TzefDocManager *m = Ctl.DocManager();
  m->AddFolder(QStringLiteral("b mappa"), Variant::Null());
  // Titles and file names are in opposite order, Alma with z.txt and béka with a.txt, so sorting
  // by the wrong key gives a visibly different list.
  m->AddFile(LocalFile(QStringLiteral("z.txt"), "1"), QStringLiteral("Alma"), QString(), Variant::Null());
  m->AddFile(LocalFile(QStringLiteral("a.txt"), "2"), QStringLiteral("béka"), QString(), Variant::Null());
  m->LoadDocuments();
  auto order = [this] {
    QStringList names;
    for (int i = 0; i < Ctl.DocTree()->topLevelItemCount(); ++i)
      names << Ctl.DocTree()->topLevelItem(i)->text(0);
    return names;
  };
  int notified = 0;
  Ctl.OnChangeSortParams = [&] { ++notified; };
  const struct
  {
    TDocSort Sort;
    TDocSortDirection Direction;
    QStringList Expected;
  } cases[] = {
    {TDocSort::dsFileName, TDocSortDirection::sdAscending, {QStringLiteral("béka"), QStringLiteral("Alma"), QStringLiteral("b mappa")}},
    {TDocSort::dsName, TDocSortDirection::sdAscending, {QStringLiteral("Alma"), QStringLiteral("béka"), QStringLiteral("b mappa")}},
    {TDocSort::dsName, TDocSortDirection::sdDescending, {QStringLiteral("b mappa"), QStringLiteral("béka"), QStringLiteral("Alma")}},
  };
  // The folder comes last in ascending order under both keys. Descending turns the whole list
  // round, so the folder then comes first.
  for (const auto &c : cases) {
    // The two setters are grouped so that the listener hears of them once per case. That gives
    // three calls in all and not six.
    Ctl.BeginSortUpdate();
    Ctl.SetDocSort(c.Sort);
    Ctl.SetDocSortDirection(c.Direction);
    Ctl.EndSortUpdate();
    EXPECT_EQ(order(), c.Expected);
  }
  EXPECT_EQ(notified, 3);
  // The sort was set by code, yet the menu actions must show it: after the last case, by name and
  // descending.
  EXPECT_TRUE(Ctl.Action_Sort_Desc->isChecked());
  EXPECT_TRUE(Ctl.Action_Sort_Name->isChecked());
}

} // namespace
