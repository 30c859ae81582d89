// The document server through the login's check on an embedded database: the set-up
// question makes the server's own database beside the main one, and the next login's
// check finds it set up; a declined question, a folder that moved and the demo
// database's own server.
#include "datacommonfixture.h"

#include "common/appconfig.h"
#include "common/frm_docdatadialog.h"
#include "common/frm_docmanager.h"
#include "common/frm_documentumserver.h"
#include "shell/docmanagerbinding.h"
#include "shell/mainwindowhooks.h"
#include "support/modaldialogs.h"
#include "zef/database/zefmemtable.h"
#include "zef/ui/zefdbedit.h"
#include "common/globalconfig.h"
#include "shell/demodatabase.h"
#include "shell/documentmodules.h"
#include "zef/common/modalresults.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace zef;
using namespace orvena::test;

namespace {

// With ORVENA_SCREENS set, a window is saved there as a picture.
void SaveScreen(QWidget &AWidget, const QString &AName)
{
  const QString screens = qEnvironmentVariable("ORVENA_SCREENS");
  if (screens.isEmpty())
    return;
  QDir().mkpath(screens);
  // Showing the window and letting its events run gives it its final layout before the picture is
  // taken.
  AWidget.show();
  QApplication::processEvents();
  AWidget.grab().save(QStringLiteral("%1/%2.png").arg(screens, AName));
}

// Plays the login's document server check without a user. The dialog and the connection parameters
// are replaced through static hooks, P holds the queued answers and the recorded questions and
// messages, and a test steers the dialog through Chosen.
class DocServer_Login : public DataCommonTest
{
protected:
  QTemporaryDir Folders;
  std::unique_ptr<TDataCommonProgram> P;
  QString Chosen;  // what the user types into the dialog's folder field
  int Dialogs = 0; // how often the dialog was shown
  QString OldAppDataDir;

  void SetUp() override
  {
    DataCommonTest::SetUp();
    P = Program();
    TDocumentModules::Register();
    // The hooks are static while these lambdas capture the fixture, so TearDown has to replace
    // both before the fixture is gone.
    Tfrm_DOCUMENTUMSERVER::MainConnectionParams() = [this] { return P->Controller->Connection().Params(); };
    // Stands in for the modal dialog. An empty Chosen means that the user cancels; otherwise the
    // local server is picked with Chosen as its folder and the dialog is accepted.
    Tfrm_DOCUMENTUMSERVER::ExecuteDialog() = [this](Tfrm_DOCUMENTUMSERVER &AForm) {
      ++Dialogs;
      SaveScreen(AForm, QStringLiteral("dokumentumszerver"));
      if (Chosen.isEmpty())
        return int(mrCancel);
      AForm.rb_LOCALSERVER->setChecked(true);
      AForm.be_PHYSICALPATH->setText(Chosen);
      return int(mrOk);
    };
    OldAppDataDir = TAppconfig::Instance().AppDataDir;
    // Points into the temporary folder, so the user's real profile is not touched. The folder
    // itself is not made here; the test of the moved folder relies on its absence at first.
    TAppconfig::Instance().AppDataDir = Folders.filePath(QStringLiteral("profile"));
  }
  void TearDown() override
  {
    TDocumentModules::Unregister();
    Tfrm_DOCUMENTUMSERVER::MainConnectionParams() = {};
    // Puts the real modal dialog back for the tests that follow.
    Tfrm_DOCUMENTUMSERVER::ExecuteDialog() = [](Tfrm_DOCUMENTUMSERVER &AForm) { return AForm.exec(); };
    TAppconfig::Instance().AppDataDir = OldAppDataDir;
    TGlobalConfig::Instance().DocManagerRootPath.clear();
  }
  // The main database's full path with a suffix, so both files lie in the same folder:
  // "/tmp/a.fdb" gives "/tmp/a.fdb_DOCUSERVER".
  QString ServerFile() const { return Db.Path() + QStringLiteral("_DOCUSERVER"); }
  // Dialogs is left alone, so its count runs on over several logins of a test.
  void NextLogin()
  {
    P->Messages.clear();
    P->Questions.clear();
    Tfrm_DOCUMENTUMSERVER::FreeInstance(); // a new program run reads everything again
  }
};

TEST_F(DocServer_Login, TheSetUpQuestionMakesTheServerDatabaseAndTheNextLoginFindsIt)
{
  ASSERT_FALSE(QFileInfo::exists(ServerFile()));
  Chosen = Folders.filePath(QStringLiteral("dokumentumok"));
  // One accepted answer for the one question expected; the dialog hook then fills in Chosen.
  P->Answers = {true};
  EXPECT_TRUE(P->Module->CheckDocumentServer());
  EXPECT_EQ(P->Questions, QStringList{QString::fromUtf8("A dokumentum szerver nincs beállítva!\r\nElvégzi most a "
                                                        "beállítást?")});
  EXPECT_TRUE(P->Messages.isEmpty()) << P->Messages.join(u'|').toStdString();
  EXPECT_EQ(Dialogs, 1);
  EXPECT_TRUE(QFileInfo::exists(ServerFile()));
  // The mask keeps Qt's owner, group and other bits and leaves out the 0x0700 bits, which describe
  // the current user. What remains must be read and write for the owner and nothing for anyone
  // else.
  EXPECT_EQ(QFile::permissions(ServerFile()) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_TRUE(QFileInfo(Chosen).isDir()); // the chosen folder is made
  EXPECT_EQ(TGlobalConfig::Instance().DocManagerRootPath, Chosen);

  NextLogin();
  // Emptied so that the path checked below can only come from the server's own database, not from
  // the first login.
  TGlobalConfig::Instance().DocManagerRootPath.clear();
  EXPECT_TRUE(P->Module->CheckDocumentServer());
  EXPECT_TRUE(P->Questions.isEmpty());
  EXPECT_TRUE(P->Messages.isEmpty());
  // Still the 1 of the first login: no second dialog was shown.
  EXPECT_EQ(Dialogs, 1);
  EXPECT_EQ(TGlobalConfig::Instance().DocManagerRootPath, Chosen);
  EXPECT_EQ(Tfrm_DOCUMENTUMSERVER::Instance()->ServerState(), TDocServerState::dssOk);
}

TEST_F(DocServer_Login, ADeclinedOrCancelledSetUpMakesNothing)
{
  // Declined: no dialog, no database.
  EXPECT_FALSE(P->Module->CheckDocumentServer());
  // No answer is queued, so the question counts as declined and the dialog is not reached.
  EXPECT_EQ(Dialogs, 0);
  EXPECT_EQ(P->Messages, QStringList{QString::fromUtf8("A dokumentum szerver nem lett beállítva, így a dokumentumok "
                                                       "tárolása nem lehetséges!")});
  // Accepted but the dialog cancelled: still nothing.
  NextLogin();
  // The question is accepted now, but Chosen is still empty, so the hook cancels the dialog.
  P->Answers = {true};
  EXPECT_FALSE(P->Module->CheckDocumentServer());
  EXPECT_EQ(Dialogs, 1);
  EXPECT_FALSE(QFileInfo::exists(ServerFile()));
  EXPECT_TRUE(TGlobalConfig::Instance().DocManagerRootPath.isEmpty());
}

TEST_F(DocServer_Login, AFolderThatMovedIsReplacedByTheProfilesDocumentsFolder)
{
  const QString gone = Folders.filePath(QStringLiteral("regi"));
  // Sets up the server with a folder that is not created, which looks to the check like one that
  // has moved.
  Tfrm_DOCUMENTUMSERVER::CreateServerDatabase(P->Controller->Connection().Params(), gone, QString());
  // Without the profile's folder: the question about the moved folder.
  EXPECT_FALSE(P->Module->CheckDocumentServer());
  // The question has to be there before first() may be used on the list.
  ASSERT_EQ(P->Questions.size(), 1);
  EXPECT_TRUE(P->Questions.first().startsWith(QString::fromUtf8("A dokumentum szerver tárolási útvonala megváltozott!")));

  // With it: taken and saved without a question.
  const QString documents = QDir(TAppconfig::Instance().AppDataDir).filePath(QStringLiteral("Documents"));
  ASSERT_TRUE(QDir().mkpath(documents));
  NextLogin();
  EXPECT_TRUE(P->Module->CheckDocumentServer());
  EXPECT_TRUE(P->Questions.isEmpty());
  EXPECT_EQ(TGlobalConfig::Instance().DocManagerRootPath, documents);
  // Dropping the instance forces the parameters to be read again, so the next checks prove that
  // the new folder was stored and not just held in memory.
  NextLogin();
  ASSERT_TRUE(Tfrm_DOCUMENTUMSERVER::LoadServerParams());
  EXPECT_EQ(Tfrm_DOCUMENTUMSERVER::Instance()->PhySicalPath(), documents);
}

TEST_F(DocServer_Login, TheDemoDatabaseBringsItsOwnServer)
{
  ASSERT_TRUE(TDemoDatabase::EnsureDocumentServer(Db.Path()));
  // With no answer queued, a question would be declined and the check would fail.
  P->Answers = {};
  EXPECT_TRUE(P->Module->CheckDocumentServer());
  EXPECT_TRUE(P->Questions.isEmpty());
  EXPECT_TRUE(P->Messages.isEmpty());
  EXPECT_EQ(TGlobalConfig::Instance().DocManagerRootPath,
            QDir(QFileInfo(Db.Path()).absolutePath()).filePath(QStringLiteral("Documents")));
}

TEST_F(DocServer_Login, TheDocumentWindowFollowsTheBindingAndAttachesOnlyToARecord)
{
  // The two settings together form the store's root, "root/{ab-12}" here. Both outlive the test:
  // the path is cleared in TearDown, the guid on the last line.
  TGlobalConfig::Instance().DocManagerRootPath = Folders.filePath(QStringLiteral("root"));
  TGlobalConfig::Instance().DatabaseGuid = QStringLiteral("{ab-12}");
  // Factory() returns the stored function and the second pair of brackets calls it.
  std::unique_ptr<IDocManagerWindow> w = TDocManagerBinding::Factory()();
  ASSERT_TRUE(w);
  auto *form = qobject_cast<Tfrm_DOCMANAGER *>(w->Widget());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(TDocumentModules::CurrentManager(), w.get());
  TzefDocManager *store = form->dm_CLIENT->DocManager();
  store->SetDatabaseController(P->Controller.get());
  EXPECT_EQ(static_cast<TzefLocalFileStoreAdapter *>(store->StoreAdapter())->RootDir,
            Folders.filePath(QStringLiteral("root")) + QDir::separator() + QStringLiteral("{ab-12}"));
  MainWindowHooks().DocManagerSetUser(1);
  EXPECT_EQ(form->UserID(), 1);

  TzefMemTable partners;
  partners.AddField(QStringLiteral("PARTNER_ID"), TzefFieldType::ftInteger);
  partners.CreateDataSet();
  TzefDataSource source(&partners);
  w->BeginUpdate();
  w->SetDataSource(&source);
  w->SetKeyFields(QStringLiteral("PARTNER_ID"));
  w->SetTableName(QStringLiteral("PARTNEREK"));
  w->EndUpdate();
  EXPECT_TRUE(w->HasStoreDataSource());
  // The source is bound but its table has no rows, so there is no record to attach a document to.
  EXPECT_FALSE(form->IsExistData());

  // No record: the warning, and nothing is written.
  QString warning;
  // Has to be set up before the command below, because the warning blocks in its own event loop
  // until done() ends it.
  onModal([&](QDialog *d) {
    for (QLabel *l : d->findChildren<QLabel *>())
      warning += l->text();
    d->done(mrOk);
  });
  int asked = 0;
  // The hook is static and its replacement captures a local counter, so the old one is put back
  // before the test ends.
  const std::function<bool(QString &)> oldAsk = Tfrm_DOCMANAGER::AskFolderName();
  Tfrm_DOCMANAGER::AskFolderName() = [&](QString &AName) {
    ++asked;
    AName = QString::fromUtf8("Szerződések");
    return true;
  };
  form->dm_CLIENT->EditFolderOrItem(true, true);
  EXPECT_TRUE(warning.contains(QString::fromUtf8("Nincs mihez dokumentumot csatolni!"))) << warning.toStdString();
  // The record is checked before the name is asked for, so a refused command does not bother the
  // user with a question.
  EXPECT_EQ(asked, 0);
  auto count = [this] {
    return P->Controller->ExecSQLResult(QStringLiteral("select count(*) as N from ZEF$DOCUMENTS"), {QStringLiteral("N")})
      .AsInteger();
  };
  EXPECT_EQ(count(), 0);

  // On a record the folder is made for it.
  partners.LoadRows({{Variant(7)}});
  partners.First();
  EXPECT_TRUE(form->IsExistData());
  form->dm_CLIENT->EditFolderOrItem(true, true);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(count(), 1);
  // The record's key is stored as text, so the integer 7 comes back as "7".
  EXPECT_EQ(P->Controller->ExecSQLResult(QStringLiteral("select KEYFIELDVALUES from ZEF$DOCUMENTS"),
                                         {QStringLiteral("KEYFIELDVALUES")})
              .AsString(),
            QStringLiteral("7"));
  ASSERT_NE(form->dm_CLIENT->FocusedData(), nullptr);
  EXPECT_EQ(form->dm_CLIENT->FocusedData()->Name, QString::fromUtf8("Szerződések"));
  form->resize(760, 520);
  SaveScreen(*form, QStringLiteral("dokumentum-menedzser"));
  {
    const std::function<int(Tfrm_DOCDATADIALOG &)> oldDialog = Tfrm_DOCDATADIALOG::ExecuteDialog();
    Tfrm_DOCDATADIALOG::ExecuteDialog() = [](Tfrm_DOCDATADIALOG &AForm) {
      SaveScreen(AForm, QStringLiteral("dokumentum-csatolasa"));
      return int(mrCancel);
    };
    QString file = Folders.filePath(QStringLiteral("szerzodes.pdf")), name = QStringLiteral("Szerződés"), comment,
            version = QStringLiteral("1.0");
    EXPECT_FALSE(Tfrm_DOCDATADIALOG::Execute(true, file, name, comment, version));
    Tfrm_DOCDATADIALOG::ExecuteDialog() = oldDialog;
  }

  // A sort change reaches the binding.
  std::pair<int, int> sorted{-1, -1};
  // The pair starts at -1, -1, so a callback that does not come cannot pass for a result.
  w->OnSortChanged = [&](int ASort, int ADirection) { sorted = {ASort, ADirection}; };
  form->dm_CLIENT->Action_Sort_Desc->trigger();
  EXPECT_EQ(sorted, std::make_pair(1, 1));
  Tfrm_DOCMANAGER::AskFolderName() = oldAsk;
  // Destroyed here, while the memory table and data source it is bound to still exist; as later
  // locals they would otherwise go first.
  w.reset();
  EXPECT_EQ(TDocumentModules::CurrentManager(), nullptr);
  TGlobalConfig::Instance().DatabaseGuid.clear();
}

TEST(DocServer_Share, StoreRootNamesTheDatabaseFolderOnly)
{
  EXPECT_EQ(Tfrm_DOCMANAGER::StoreRootPath(QStringLiteral("/srv/docs"), QStringLiteral("{AB-12}")),
            QStringLiteral("/srv/docs") + QDir::separator() + QStringLiteral("{AB-12}"));
  // A trailing separator is not doubled, and "../x" is reduced to "x", so the result stays below
  // the root.
  EXPECT_EQ(Tfrm_DOCMANAGER::StoreRootPath(QStringLiteral("/srv/docs/"), QStringLiteral("../x")),
            QStringLiteral("/srv/docs/x"));
  // Without a root there is no path at all, rather than a relative one made of the guid.
  EXPECT_TRUE(Tfrm_DOCMANAGER::StoreRootPath(QString(), QStringLiteral("g")).isEmpty());
}

TEST(DocServer_Share, WhatFollowsTheServerInANetworkPath)
{
  // The cases cover a server name in another letter case, deeper folders, forward slashes and a
  // different server, whose share is still returned. A path that does not begin with two slashes
  // has no share and gives an empty string.
  const struct
  {
    const char *Path, *Server, *Share;
  } cases[] = {{"\\\\srv\\Documents", "srv", "Documents"},
               {"\\\\SRV\\docs\\orvena\\2026", "srv", "docs\\orvena\\2026"},
               {"//srv/docs/a", "srv", "docs/a"},
               {"\\\\other\\docs", "srv", "docs"},
               {"/home/docs", "srv", ""}};
  for (const auto &c : cases) {
    QString expected = QString::fromUtf8(c.Share);
    // The function answers with backslashes whatever the input used, so the expected "docs/a"
    // becomes "docs\a" before the comparison.
    expected.replace(u'/', u'\\');
    EXPECT_EQ(Tfrm_DOCUMENTUMSERVER::ShareFromNetworkPath(QString::fromUtf8(c.Path), QString::fromUtf8(c.Server)),
              expected)
      << c.Path;
  }
}

} // namespace
