/*
 * An options page of four archive folders that edits the working copy of the settings. Three of
 * the texts are loaded and saved unchanged. The version-change folder is translated both ways: an
 * empty setting is shown as the shared documents folder, and that folder is saved as empty, so the
 * setting keeps following the default.
 */
#include "frame_options_archivpath.h"

#include "optionsfolderbox.h"
#include "optionsworkcopies.h"

#include "common/appconfig.h"

#include <QFormLayout>
#include <QLabel>

namespace {

QString WithSeparator(const QString &APath)
{
  return APath.endsWith(u'/') ? APath : APath + u'/';
}

} // namespace

QString Tframe_OPTIONS_ArchivPath::PublicDocumentsFolder()
{
  // Works without open working copies too: the standard location is used when there are none or
  // when their folder is empty.
  const TOptionsWorkCopies *copies = TOptionsWorkCopies::Current();
  QString dir = copies ? copies->WorkAppConfig().Locations().DocumentsDir : QString();
  if (dir.isEmpty())
    dir = TAppconfigLocations::Standard().DocumentsDir;
  return WithSeparator(dir);
}

Tframe_OPTIONS_ArchivPath::Tframe_OPTIONS_ArchivPath(QWidget *AParent) : Tframe_OPTIONSBASE(AParent)
{
  AddSeparator(QStringLiteral("Archív könyvtárak"));
  QFormLayout *form = AddForm();
  // The default is handed over as a function, so it is read from the working settings when the box
  // calls it, not while the page is being built.
  auto folder = [&](const char *AName, const QString &ACaption, std::function<QString()> ADefault) {
    auto *label = new QLabel(ACaption, this);
    auto *box = new TOptionsFolderBox(QString::fromLatin1(AName), label, std::move(ADefault), this);
    form->addRow(label, box);
    return box;
  };
  auto app = [] () -> TAppconfig & { return Work().WorkAppConfig(); };
  ed_DBBackupDir = folder("ed_DBBackupDir", QStringLiteral("Adatbázis:"), [app] { return app().DBBackupDirDefault; });
  ed_AppArchivePath =
    folder("ed_AppArchivePath", QStringLiteral("Program:"), [app] { return app().AppArchivePathDefault; });
  ed_DocArchivePath =
    folder("ed_DocArchivePath", QStringLiteral("Dokumentum:"), [app] { return app().DocArchivePathDefault; });
  ed_VersionChangePath =
    folder("ed_VersionChangePath", QStringLiteral("Verzióváltás értesítő:"), [] { return PublicDocumentsFolder(); });
  Finish();
}

void Tframe_OPTIONS_ArchivPath::LoadParameters()
{
  const TAppconfig &app = Work().WorkAppConfig();
  ed_DBBackupDir->SetText(app.DBBackupDir);
  ed_AppArchivePath->SetText(app.AppArchivePath);
  ed_DocArchivePath->SetText(app.DocArchivePath);
  ed_VersionChangePath->SetText(app.VerChangePDFPath.isEmpty() ? PublicDocumentsFolder()
                                                               : WithSeparator(app.VerChangePDFPath));
}

void Tframe_OPTIONS_ArchivPath::SaveParameters()
{
  TAppconfig &app = Work().WorkAppConfig();
  app.DBBackupDir = ed_DBBackupDir->Text();
  app.AppArchivePath = ed_AppArchivePath->Text();
  app.DocArchivePath = ed_DocArchivePath->Text();
  // The shared documents folder is the default: stored as empty, in whatever case typed.
  const QString verChange = ed_VersionChangePath->Text();
  // With C:/Docs/ as the shared folder, a typed "c:/docs" becomes "c:/docs/", matches without
  // regard to case and is stored as empty. Any other text is stored as typed, without an added
  // separator.
  app.VerChangePDFPath =
    WithSeparator(verChange).compare(PublicDocumentsFolder(), Qt::CaseInsensitive) == 0 ? QString() : verChange;
}
