/*
 * Builds the demo database of a first start and enters a profile for it. EnsureDemoProfile leads:
 * it decides whether a demo is needed, has CreateDatabase make the file if there is none, then
 * changes and saves the profile list, and asks for the document server last. CreateDatabase checks
 * its sources first and lets BuildDatabase fill a temporary file over one connection, structure
 * before demo data. The building steps report failure by raising, and EnsureDemoProfile turns that
 * into a result and an error text.
 */
#include "demodatabase.h"

#include "frm_sqlupdate.h"

#include "common/databaseconfiguration.h"
#include "common/frm_documentumserver.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefcontrollerschematarget.h"
#include "zef/database/zefdatabaseupdate.h"
#include "zef/database/zeffirebirdcontroller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

QString ErrorText(const std::exception &AError)
{
  // The library's own exceptions hold their text as a QString; others offer only what(), read here
  // as UTF-8.
  if (auto *e = dynamic_cast<const zef::Exception *>(&AError))
    return e->Message();
  return QString::fromUtf8(AError.what());
}

// The demo scripts in the order they run.
QStringList DemoScripts(const QString &AScriptDir)
{
  const QDir dir(AScriptDir);
  QStringList files;
  // Sorting is by name, not by number: "10_x.sql" would run before "2_x.sql", so numbered scripts
  // need prefixes of equal width. A missing folder gives an empty list, which CreateDatabase
  // refuses.
  for (const QString &name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
    files << dir.filePath(name);
  return files;
}

void RunScriptFile(zef::TzefFirebirdController &AController, const QString &AFileName)
{
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly))
    ZEF_RAISE(zef::EFOpenError, QStringLiteral("A(z) \"%1\" fájl nem olvasható.").arg(AFileName));
  try {
    AController.ExecScriptSQL(QString::fromUtf8(f.readAll()), nullptr, true);
  } catch (const std::exception &e) {
    // Wrapped again so that the message names the script that stopped the build, with the
    // underlying error on the line below.
    ZEF_RAISE(EORVENAException,
              QStringLiteral("A(z) \"%1\" szkript hibája:\r\n%2").arg(QFileInfo(AFileName).fileName(), ErrorText(e)));
  }
}

// Leaves the file on disk when it fails; removing it is the caller's task. Both ways out
// disconnect first, so the caller can rename or delete the file.
void BuildDatabase(const QString &AFileName, const TDemoDatabaseSources &ASources, const QStringList &AScripts)
{
  zef::TzefFirebirdController controller;
  controller.CreateDatabase({QStringLiteral("DATABASE"), AFileName, QStringLiteral("USER"), QStringLiteral("SYSDBA"),
                             QStringLiteral("PAGE_SIZE"), QStringLiteral("="), QStringLiteral("8192"),
                             QStringLiteral("DEFAULT"), QStringLiteral("CHARACTER"), QStringLiteral("SET"),
                             QStringLiteral("WIN1250"), QStringLiteral("COLLATION"), QStringLiteral("PXW_HUN")});
  try {
    // The target and the updater live inside the try block, so they are gone before the controller
    // they work on is disconnected.
    zef::TzefControllerSchemaTarget target(&controller);
    zef::TzefDatabaseUpdate update;
    update.SetDatabaseController(&target);
    update.MultiScript().SetFileName(ASources.UpgradeFile);
    QString dbVersion, scriptVersion;
    const zef::TzefUpdateResult result = update.Execute(dbVersion, scriptVersion, true);
    // Any other result stops here, before the scripts run against an incomplete structure.
    if (result != zef::TzefUpdateResult::urUpdated && result != zef::TzefUpdateResult::urOK)
      ZEF_RAISE(EORVENAException, QStringLiteral("Az adatbázis szerkezetének létrehozása nem sikerült (%1): %2\r\n%3")
                                    .arg(update.ErrorVersion(), update.ErrorMsg(), update.ErrorCommand()));
    for (const QString &script : AScripts)
      RunScriptFile(controller, script);
  } catch (...) {
    // An open database file cannot be deleted on Windows, and CreateDatabase deletes it as soon as
    // this exception arrives.
    controller.SetConnectionActive(false);
    throw;
  }
  controller.SetConnectionActive(false);
}

} // namespace

bool TDemoDatabase::EnsureDocumentServer(const QString &ADatabaseFile)
{
  const TDocServerConnectionParams params{{QStringLiteral("Database"), ADatabaseFile},
                                          {QStringLiteral("User_Name"), QStringLiteral("SYSDBA")}};
  if (!Tfrm_DOCUMENTUMSERVER::ServerDatabaseMissing(params, QString()))
    return true;
  // For "/data/orvena_demo.fdb" this gives "/data/Documents".
  const QString documents = QDir(QFileInfo(ADatabaseFile).absolutePath()).filePath(QStringLiteral("Documents"));
  try {
    if (!QDir().mkpath(documents))
      return false;
    // A folder needs the execute right as well, or its owner could not enter it.
    QFile::setPermissions(documents, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Tfrm_DOCUMENTUMSERVER::CreateServerDatabase(params, documents, QString());
  } catch (const std::exception &) {
    return false; // the login then offers the set-up
  }
  return true;
}

// Only puts the paths together; whether they exist is checked in CreateDatabase.
TDemoDatabaseSources TDemoDatabaseSources::InProgramFolder(const QString &AAppDir)
{
  const QDir dir(AAppDir);
  return {dir.filePath(QString::fromLatin1(Tfrm_SQLUPDATE::ScriptFileName)),
          dir.filePath(QString::fromLatin1(TDemoDatabase::ScriptFolderName))};
}

void TDemoDatabase::CreateDatabase(const QString &AFileName, const TDemoDatabaseSources &ASources)
{
  // All three checks come before anything is written, so a wrong source costs no build time and
  // leaves no file.
  if (QFileInfo::exists(AFileName))
    ZEF_RAISE(EORVENAException, QStringLiteral("A(z) \"%1\" adatbázis már létezik.").arg(AFileName));
  if (!QFileInfo(ASources.UpgradeFile).isFile())
    ZEF_RAISE(EORVENAException,
              QStringLiteral("Az adatbázis frissítő fájl (%1) nem található.").arg(ASources.UpgradeFile));
  const QStringList scripts = DemoScripts(ASources.ScriptDir);
  if (scripts.isEmpty())
    ZEF_RAISE(EORVENAException, QStringLiteral("A bemutató adatok (%1) nem találhatók.").arg(ASources.ScriptDir));

  // Built under a name of its own: only a finished database ever bears the final name.
  const QString building =
    AFileName + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part");
  try {
    BuildDatabase(building, ASources, scripts);
  } catch (...) {
    QFile::remove(building);
    throw;
  }
  // Narrowed before the rename, so that the rights are already set when the final name appears.
  QFile::setPermissions(building, QFile::ReadOwner | QFile::WriteOwner);
  // QFile::rename does not overwrite: if a file has turned up at AFileName during the build, that
  // one stays and this build is dropped.
  if (!QFile::rename(building, AFileName)) {
    QFile::remove(building);
    ZEF_RAISE(zef::EFCreateError, QStringLiteral("A(z) \"%1\" adatbázis nem hozható létre.").arg(AFileName));
  }
}

TDemoDatabase::TResult TDemoDatabase::EnsureDemoProfile(TDatabaseConfiguration &AProfiles, bool ANewList,
                                                        const QString &ADataDir, const TDemoDatabaseSources &ASources,
                                                        QString &AError)
{
  AError.clear();
  // A new list goes on even with a count of 1, since that one entry is the placeholder.
  if (!ANewList && AProfiles.Count() > 0)
    return TResult::NotNeeded;

  const QString dir = QDir::cleanPath(QDir(ADataDir).absolutePath());
  const QString file = QDir(dir).filePath(QString::fromLatin1(DatabaseFileName));
  // Holds unless the file has to be made below; the rollback relies on the difference.
  TResult result = TResult::Reused;
  try {
    if (!QDir().mkpath(dir))
      ZEF_RAISE(zef::EFCreateError, QStringLiteral("A(z) \"%1\" mappa nem hozható létre.").arg(dir));
    const QFileInfo existing(file);
    if (!existing.exists()) {
      CreateDatabase(file, ASources);
      result = TResult::Created;
    } else if (!existing.isFile()) {
      ZEF_RAISE(EORVENAException, QStringLiteral("A(z) \"%1\" nem adatbázis fájl.").arg(file));
    }
  } catch (const std::exception &e) {
    // The profile list is still untouched here, so there is nothing to put back.
    AError = ErrorText(e);
    return TResult::Failed;
  }

  // The list as it was, to come back to when the profile cannot be saved.
  TDatabaseConfiguration before;
  before.Assign(AProfiles);
  // Kept apart from the copied list and put back by an assignment of its own.
  const QString lastUsed = AProfiles.LastUsedConfigName;
  try {
    if (ANewList)
      AProfiles.Items().Clear();
    TDatabaseConfigItem *item = AProfiles.GetDatabaseConfig(AProfiles.AddConfig());
    item->SetName(QString::fromLatin1(ProfileName));
    item->SetDatabaseName(file);
    item->SetHost(QString()); // the embedded engine
    item->SetUserName(QStringLiteral("SYSDBA"));
    item->SetPassword(QString()); // the embedded engine asks for none
    AProfiles.LastUsedConfigName = item->Name();
    // Raised inside the try block so that a missing file name takes the same way back as a failed
    // save.
    if (AProfiles.FileName.isEmpty())
      ZEF_RAISE(zef::EFCreateError, QStringLiteral("Nincs megadva a kapcsolódási profilok fájlja."));
    QDir().mkpath(QFileInfo(AProfiles.FileName).absolutePath());
    AProfiles.Save();
  } catch (const std::exception &e) {
    AProfiles.Assign(before);
    AProfiles.LastUsedConfigName = lastUsed;
    // A reused database stays, as it was there before this call; a created one goes, so the next
    // attempt starts afresh.
    if (result == TResult::Created)
      QFile::remove(file); // made for this profile alone
    AError = ErrorText(e);
    return TResult::Failed;
  }
  // Its document server comes with it, so the first login asks nothing about it.
  EnsureDocumentServer(file);
  // The document server's outcome does not alter the result: the database and the saved profile
  // stand without it.
  return result;
}
