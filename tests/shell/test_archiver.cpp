// The archiver: the program archive leaves the document root out, a cancel keeps what was
// packed so far and still reports the end, and the window cannot be closed while packing.
#include "shell/frm_archiver.h"

#include "zef/common/zefexception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

// Returns the entry names sorted, so tests can compare them whatever the packing order. A file
// that cannot be opened gives one marker name, which makes a comparison fail with a readable text
// instead of looking like an empty archive.
QStringList ArEntries(const QString &AZip)
{
  QStringList names;
  int err = 0;
  zip_t *za = zip_open(QFile::encodeName(AZip).constData(), ZIP_RDONLY, &err);
  if (!za)
    return {QStringLiteral("<not an archive>")};
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
    names << QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
  zip_discard(za);
  names.sort();
  return names;
}

class Archiver : public ::testing::Test
{
protected:
  QTemporaryDir Dir;
  Tfrm_ARCHIVER::THost Saved;
  QString App, Docs;
  QStringList Messages;
  bool Answer = true;
  std::function<void(Tfrm_ARCHIVER *, int)> AfterFile;

  // Creates the parent folders as needed and uses the relative path as the file's content.
  void Write(const QString &ARelative)
  {
    const QString path = Dir.filePath(ARelative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ARelative.toUtf8());
  }

  void SetUp() override
  {
    // The host hooks are shared by the whole process and the ones set below capture this fixture,
    // so TearDown must put the saved ones back.
    Saved = Tfrm_ARCHIVER::Host();
    App = Dir.filePath(QStringLiteral("app"));
    Docs = Dir.filePath(QStringLiteral("app/Dokumentumok/"));
    // Six files, two of them below the document root. "DokumentumokRegi" only begins with the
    // root's name, which catches an exclusion that compares bare name prefixes.
    for (const char *f : {"app/orvena", "app/orvena_sqlupd.dat", "app/demo/010_firm.sql", "app/Dokumentumok/a.pdf",
                          "app/Dokumentumok/2024/b.pdf", "app/DokumentumokRegi/c.pdf"})
      Write(QString::fromLatin1(f));
    Tfrm_ARCHIVER::THost &h = Tfrm_ARCHIVER::Host();
    h.AppDir = [this] { return App; };
    h.DocumentRoot = [this] { return Docs; };
    h.Confirm = [this](const QString &) { return Answer; };
    h.ShowMessage = [this](const QString &AText) { Messages << AText; };
    // Goes through the AfterFile member, so a test can set its callback after SetUp has installed
    // the hooks.
    h.AfterFile = [this](Tfrm_ARCHIVER *AForm, int AIndex) {
      if (AfterFile)
        AfterFile(AForm, AIndex);
    };
  }
  void TearDown() override { Tfrm_ARCHIVER::Host() = Saved; }
};

TEST_F(Archiver, TheProgramArchiveLeavesTheDocumentRootOut)
{
  const QString zip = Dir.filePath(QStringLiteral("out/app.zip"));
  QDir().mkpath(QFileInfo(zip).absolutePath());
  Tfrm_ARCHIVER::Achive_App(zip);
  // Six files less the two documents leave four. The sort is case-sensitive, so the capital D
  // comes first.
  EXPECT_EQ(ArEntries(zip), (QStringList{"DokumentumokRegi/c.pdf", "demo/010_firm.sql", "orvena", "orvena_sqlupd.dat"}));
  EXPECT_EQ(Messages, QStringList{"Az archíválás befejeződött!"});

  const QString docs = Dir.filePath(QStringLiteral("out/docs.zip"));
  Tfrm_ARCHIVER::Achive_Documents(docs);
  // Names are relative to the document root, not to the program folder.
  EXPECT_EQ(ArEntries(docs), (QStringList{"2024/b.pdf", "a.pdf"}));

  // Without a document root everything is packed, and there are no documents to archive.
  Docs.clear();
  const QString all = Dir.filePath(QStringLiteral("out/all.zip"));
  Tfrm_ARCHIVER::Achive_App(all);
  EXPECT_EQ(ArEntries(all).size(), 6);
  const QString none = Dir.filePath(QStringLiteral("out/none.zip"));
  Tfrm_ARCHIVER::Achive_Documents(none);
  EXPECT_FALSE(QFileInfo::exists(none));
}

TEST_F(Archiver, ACancelKeepsTheFilesPackedSoFarAndTheWindowStaysWhilePacking)
{
  const QString zip = Dir.filePath(QStringLiteral("cancel.zip"));
  bool stayedOpen = false;
  int asked = 0;
  // Acts from inside the packing loop, the only time when closing and cancelling can be tried.
  // After file 1 it tries to close the window and answers No to the cancel; after file 2 it
  // answers Yes, so the archive ends with two entries.
  AfterFile = [&](Tfrm_ARCHIVER *AForm, int AIndex) {
    if (AIndex == 1) {
      AForm->close();
      // Taken here because the state matters only while packing runs; the result is checked after
      // Achive_App returns.
      stayedOpen = AForm->isVisible() && AForm->ArchiveProgress();
      Answer = false;
      AForm->btn_CANCEL->click(); // "No": packing goes on
      ++asked;
      EXPECT_FALSE(AForm->CancelZip());
    } else if (AIndex == 2) {
      Answer = true;
      AForm->btn_CANCEL->click();
      ++asked;
      EXPECT_TRUE(AForm->CancelZip());
    }
  };
  Tfrm_ARCHIVER::Achive_App(zip);
  EXPECT_TRUE(stayedOpen) << "closing is refused while packing";
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(ArEntries(zip).size(), 2) << ArEntries(zip).join(u',').toStdString();
  EXPECT_EQ(Messages, QStringList{"Az archíválás befejeződött!"});
}

// Tries a folder that does not exist, an empty folder name, and an archive path below app/orvena,
// which is a plain file and so cannot hold x.zip. All three must throw, and the first two must
// leave no archive behind.
TEST_F(Archiver, AMissingFolderOrAnUnwritableArchiveIsRaisedAsTheProgramsOwnError)
{
  // A missing folder is no empty archive: the path would otherwise be read as a file mask.
  for (const QString &missing : {Dir.filePath(QStringLiteral("no-such-folder")), QString()}) {
    App = missing;
    EXPECT_THROW(Tfrm_ARCHIVER::Achive_App(Dir.filePath(QStringLiteral("x.zip"))), EORVENAException);
    EXPECT_FALSE(QFileInfo::exists(Dir.filePath(QStringLiteral("x.zip"))));
  }
  // An archive that cannot be written.
  EXPECT_THROW(Tfrm_ARCHIVER::Achive_Documents(Dir.filePath(QStringLiteral("app/orvena/x.zip"))), EORVENAException);
  EXPECT_TRUE(Messages.isEmpty()) << "no completion is reported";
}

} // namespace
