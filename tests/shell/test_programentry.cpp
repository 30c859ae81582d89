// The program entry: the first run's demo database and profile, the check for a display,
// and the software block of the online-invoice requests.
#include "shelltestdb.h"

#include "common/appconfig.h"
#include "common/databaseconfiguration.h"
#include "common/noiparams.h"
#include "common/zefcommonapp.h"
#include "shell/demodatabase.h"
#include "shell/loginchecker.h"
#include "shell/programentry.h"
#include "shell/shellsql.h"
#include "support/fbtestdatabase.h"
#include "support/modaldialogs.h"

#include "zef/database/zefcontrollersqlstoreexecutor.h"
#include "zef/database/zefdatabasemultiscript.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QCryptographicHash>
#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTranslator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

using orvena::test::FbTestDatabase;

namespace {

// Where the build puts the program: the packed upgrade file and the demo scripts lie there.
QString ProgramDir()
{
  // Cutting the file name off the schema's path leaves the build folder. The display test also
  // starts the program from there.
  return QFileInfo(FbTestDatabase::SchemaFile()).absolutePath();
}

// SHA-256 over the whole content. A file that can't be opened gives an empty array, so two missing
// files would compare equal; callers have to rule that out first. An existing file of zero length
// still gives a 32-byte digest.
QByteArray FileDigest(const QString &AFileName)
{
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Reads the first column of the first row and ignores the rest; no row gives Null. A test that
// cares how many rows there are has to ask with count(*).
zef::Variant Value(zef::TzefDatabaseController &AController, const QString &ASQL)
{
  auto ds = AController.ExecSQLResult(ASQL);
  if (ds->IsEmpty())
    return zef::Variant::Null();
  ds->First();
  return ds->Fields(0).Value();
}

// Opens the file by its bare path as SYSDBA, with the options given as alternating names and
// values. No password is passed. The caller owns the connection.
std::unique_ptr<zef::TzefFirebirdController> ConnectFile(const QString &AFileName)
{
  auto c = std::make_unique<zef::TzefFirebirdController>();
  c->ConnectDatabase({QStringLiteral("CONNECT"), AFileName, QStringLiteral("USER"), QStringLiteral("SYSDBA")});
  return c;
}

// A workstation of its own: program folder (the build's), data and profile folders in a
// temporary home.
class Entry_DemoDatabase : public ::testing::Test
{
protected:
  // The folder and its content are deleted with the fixture. GoogleTest builds a new fixture for
  // each test, so no test sees another's files.
  QTemporaryDir Home;
  TDatabaseConfiguration Profiles;

  void SetUp() override
  {
    // Runs ahead of the test body, so the engine is prepared before a test opens or makes a
    // database file. A fatal failure in SetUp skips the body.
    TProgramEntry::PrepareEmbeddedEngine();
    ASSERT_TRUE(Home.isValid());
  }

  // Gives the path and creates nothing. A test that wants a file in the folder beforehand has to
  // make the folder itself.
  QString DataDir() const { return Home.filePath(QStringLiteral("data")); }
  QString DemoFile() const { return QDir(DataDir()).filePath(QString::fromLatin1(TDemoDatabase::DatabaseFileName)); }
  QString ProfilesFile() const { return Home.filePath(QStringLiteral("profiles/orvena.cfg")); }

  // The start-up's reading of a missing profiles file: a new list with one placeholder.
  TDatabaseConfiguration::TStartupResult StartupFresh(TDatabaseConfiguration &AProfiles)
  {
    // The first argument is empty and the "noapp" folder is never made, so there is no profiles
    // file to load from either.
    const auto result = AProfiles.Startup(QString(), Home.filePath(QStringLiteral("noapp")), DataDir(),
                                          [](const QString &) { return false; });
    // Set after Startup, so that a later save goes to the temporary home. The first-run test
    // rereads the profiles from this path.
    AProfiles.FileName = ProfilesFile();
    return result;
  }

  // The program folder is the one thing that varies. The common, user and document folders stay
  // inside the temporary home, away from those of the person running the tests.
  TAppconfig AppFor(const QString &AAppDir)
  {
    return TAppconfig(TAppconfigLocations{AAppDir, Home.filePath(QStringLiteral("common")),
                                          Home.filePath(QStringLiteral("user")), Home.filePath(QStringLiteral("docs"))});
  }
};

TEST_F(Entry_DemoDatabase, AFirstRunMakesTheDemoDatabaseWithItsFirmAndAProfileForIt)
{
  // The rest of the test depends on starting from a new list, so any other result ends it here.
  ASSERT_EQ(StartupFresh(Profiles), TDatabaseConfiguration::TStartupResult::NewDefault);
  QString error;
  ASSERT_EQ(TDemoDatabase::EnsureDemoProfile(Profiles, true, DataDir(), TDemoDatabaseSources::InProgramFolder(ProgramDir()),
                                             error),
            TDemoDatabase::TResult::Created)
    << error.toStdString();

  // The one profile: the embedded database in the data folder, chosen for the next login.
  ASSERT_EQ(Profiles.Count(), 1);
  // Points into the list held by Profiles and is used again below to compare with the reread
  // profile, so the list must not change in between.
  const TDatabaseConfigItem *item = Profiles.GetDatabaseConfig(0);
  EXPECT_EQ(item->Name(), QStringLiteral("Demo"));
  EXPECT_TRUE(item->IsEmbedded());
  // Canonical paths are compared because one file can be spelled in several ways, for example
  // through a symbolic link. Both would be empty for a missing file, but the folder listing below
  // shows that it exists.
  EXPECT_EQ(QFileInfo(item->DatabaseName()).canonicalFilePath(), QFileInfo(DemoFile()).canonicalFilePath());
  EXPECT_EQ(Profiles.LastUsedConfigName, QStringLiteral("Demo"));
  // The mask keeps three bits and expects none of them set: mode 0600 gives an empty result and
  // passes, while 0640 leaves ReadGroup and fails.
  EXPECT_EQ(QFileInfo(DemoFile()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup),
            QFile::Permissions());
  // No half-made file stays beside it; its document server's database does.
  EXPECT_EQ(QDir(DataDir()).entryList(QDir::Files),
            QStringList({QString::fromLatin1(TDemoDatabase::DatabaseFileName),
                         QString::fromLatin1(TDemoDatabase::DatabaseFileName) + QStringLiteral("_DOCUSERVER")}));

  // What the next start reads back.
  TDatabaseConfiguration reread;
  // A separate object with an empty callback: what it holds can only have come from the saved
  // file, not from the list in memory.
  ASSERT_EQ(reread.Startup(ProfilesFile(), QString(), QString(), {}), TDatabaseConfiguration::TStartupResult::Loaded);
  ASSERT_EQ(reread.Count(), 1);
  EXPECT_EQ(reread.GetDatabaseConfig(0)->Name(), QStringLiteral("Demo"));
  EXPECT_EQ(reread.GetDatabaseConfig(0)->DatabaseName(), item->DatabaseName());

  // The newest schema, the demo firm with its site and this year's business year.
  auto db = ConnectFile(DemoFile());
  // The expected version is read from the upgrade file itself, so a new schema version needs no
  // change in this test.
  zef::TzefDatabaseMultiScript packed;
  packed.SetFileName(FbTestDatabase::SchemaFile());
  packed.SetActive(true);
  EXPECT_EQ(Value(*db, QStringLiteral("select DBVERSION from ORVENA")).AsString(), packed.LastVersion());
  EXPECT_EQ(Value(*db, QStringLiteral("select CEGNEV from CEGEK")).AsString(), QStringLiteral("Minta Kereskedelmi Kft."));
  EXPECT_EQ(Value(*db, QStringLiteral("select count(*) from TELEPHELYEK")).AsInteger(), 1);
  EXPECT_EQ(Value(*db, QStringLiteral("select MEGNEVEZES from UZLETIEVEK")).AsString(),
            QString::number(QDate::currentDate().year()));
  // The flag is 1 in a new database. The next test follows it to 0 through the first login.
  EXPECT_EQ(Value(*db, QStringLiteral("select PWDCHANGE from USERS where LOGIN_NAME = 'admin'")).AsInteger(), 1);
}

TEST_F(Entry_DemoDatabase, TheDemoAdministratorLogsInOnlyThroughAPasswordChange)
{
  StartupFresh(Profiles);
  QString error;
  ASSERT_EQ(TDemoDatabase::EnsureDemoProfile(Profiles, true, DataDir(), TDemoDatabaseSources::InProgramFolder(ProgramDir()),
                                             error),
            TDemoDatabase::TResult::Created)
    << error.toStdString();

  auto db = ConnectFile(DemoFile());
  // TLoginChecker takes no database argument and works through the shell's SQL store. The chain is
  // built from the connection up: executor, common parameters, the built-in statements, and then
  // the store is handed to the shell.
  zef::TzefControllerSQLStoreExecutor executor(db.get());
  zef::TzefSQLCommonParams params;
  zef::TzefSQLGroupedStore store;
  store.SetDatabaseController(&executor);
  store.SetCommonParams(&params);
  store.LoadBuiltInStatements();
  SetShellSQLStore(&store);

  // The name and password the README gives; the first login has to choose a new one.
  int asked = 0;
  TLoginChecker checker;
  // The callback plays the password dialog: it puts the new password in its encoded form into the
  // second parameter and returns true to accept it. The later login gives the same password as
  // plain text.
  EXPECT_EQ(checker.Check(QString::fromLatin1(TDemoDatabase::AdminLoginName),
                          QString::fromLatin1(TDemoDatabase::AdminFirstPassword),
                          [&](const TUserLoginMode &AMode, QString &ANew) {
                            ++asked;
                            EXPECT_TRUE(AMode.Change);
                            ANew = TLoginChecker::EncodeNewPassword(QStringLiteral("uj demo jelszo"));
                            return true;
                          }),
            TLoginCheckResult::lcPassed);
  EXPECT_EQ(asked, 1);
  // PWDCHANGE was 1 when the database was made. A 0 here shows that the change was stored in the
  // database and not just accepted by the checker.
  EXPECT_EQ(Value(*db, QStringLiteral("select PWDCHANGE from USERS where USER_ID = 1")).AsInteger(), 0);

  // The first password is gone; the new one needs no further change.
  TLoginChecker again;
  EXPECT_EQ(again.Check(QStringLiteral("admin"), QStringLiteral("demo"), {}), TLoginCheckResult::lcFailed);
  // If this login asked for a change, the callback would raise the counter and refuse. The counter
  // staying at 1 shows that it was not called.
  EXPECT_EQ(again.Check(QStringLiteral("admin"), QStringLiteral("uj demo jelszo"),
                        [&](const TUserLoginMode &, QString &) { ++asked; return false; }),
            TLoginCheckResult::lcPassed);
  EXPECT_EQ(asked, 1);
  // The store is a local of this test, so the shell must let go of it before it is destroyed. The
  // checks since it was set are all EXPECT, which continue after a failure; an ASSERT among them
  // would return early and leave a dangling pointer.
  SetShellSQLStore(nullptr);
}

TEST_F(Entry_DemoDatabase, TheStartUpMakesTheDemoOnceAndASecondRunChangesNothing)
{
  // The entry's own reading of the profiles, with the build's program folder.
  TAppconfig app = AppFor(ProgramDir());
  // The file name is appended without a slash, so AppDataDir has to end with one.
  const QString profiles = app.AppDataDir + QStringLiteral("orvena.cfg");
  const QString demo = app.AppDataDir + QString::fromLatin1(TDemoDatabase::DatabaseFileName);
  int exitCode = -1;
  {
    // The inner block ends the first list's life before the digests are taken, so the second run
    // has only the files on disk to go by.
    TDatabaseConfiguration first;
    ASSERT_TRUE(TProgramEntry::LoadProfiles(first, app, exitCode));
    ASSERT_EQ(first.ConfigNames(), QStringList{QStringLiteral("Demo")});
  }
  ASSERT_TRUE(QFileInfo::exists(demo));
  const QByteArray profilesBefore = FileDigest(profiles);
  const QByteArray demoBefore = FileDigest(demo);
  // An empty digest means that the file could not be read, and then the comparison after the
  // second run would prove nothing.
  ASSERT_FALSE(profilesBefore.isEmpty());

  TDatabaseConfiguration second;
  ASSERT_TRUE(TProgramEntry::LoadProfiles(second, app, exitCode));
  EXPECT_EQ(second.ConfigNames(), QStringList{QStringLiteral("Demo")});
  EXPECT_EQ(FileDigest(profiles), profilesBefore);
  // The digest covers the whole file, so even a single changed byte in the database would show.
  EXPECT_EQ(FileDigest(demo), demoBefore);

  // A workstation that has a profile of its own never gets the demo.
  QTemporaryDir other;
  // The fixture's home already has the demo, so the second workstation gets a home of its own and
  // shares just the program folder.
  TAppconfig otherApp(TAppconfigLocations{ProgramDir(), other.filePath(QStringLiteral("common")),
                                          other.filePath(QStringLiteral("user")), other.filePath(QStringLiteral("docs"))});
  TDatabaseConfiguration own;
  own.FileName = otherApp.AppDataDir + QStringLiteral("orvena.cfg");
  // AddConfig returns the index of the new entry, through which the entry is then fetched and
  // named.
  own.GetDatabaseConfig(own.AddConfig())->SetName(QStringLiteral("Saját"));
  own.Save();
  TDatabaseConfiguration read;
  // A third list does the reading, so the name found below comes from the saved file.
  ASSERT_TRUE(TProgramEntry::LoadProfiles(read, otherApp, exitCode));
  EXPECT_EQ(read.ConfigNames(), QStringList{QStringLiteral("Saját")});
  EXPECT_FALSE(QFileInfo::exists(otherApp.AppDataDir + QString::fromLatin1(TDemoDatabase::DatabaseFileName)));
}

TEST_F(Entry_DemoDatabase, AnExistingDatabaseFileIsNeverOverwritten)
{
  ASSERT_TRUE(QDir().mkpath(DataDir()));
  {
    // The block closes the file, which flushes the text to disk before the digest is taken.
    QFile f(DemoFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("an earlier database");
  }
  const QByteArray before = FileDigest(DemoFile());
  StartupFresh(Profiles);
  QString error;
  // The file holds plain text and is no Firebird database, so Reused rests on the file being there
  // and not on what is in it.
  EXPECT_EQ(TDemoDatabase::EnsureDemoProfile(Profiles, true, DataDir(), TDemoDatabaseSources::InProgramFolder(ProgramDir()),
                                             error),
            TDemoDatabase::TResult::Reused)
    << error.toStdString();
  EXPECT_EQ(FileDigest(DemoFile()), before);
  EXPECT_EQ(Profiles.ConfigNames(), QStringList{QStringLiteral("Demo")});
  // Called directly, the creating step throws on an existing file, whereas EnsureDemoProfile
  // answers with Reused.
  EXPECT_THROW(TDemoDatabase::CreateDatabase(DemoFile(), TDemoDatabaseSources::InProgramFolder(ProgramDir())),
               EORVENAException);
  // Checked again after the exception: giving up must not delete or truncate a file that the call
  // did not make.
  EXPECT_EQ(FileDigest(DemoFile()), before);
}

// One row of the failure table: a label for the trace, the step that breaks the workstation, and
// where the data folder should be.
struct TDemoFailure
{
  const char *Name;
  // Spoils one thing of the workstation; returns the sources to use.
  std::function<TDemoDatabaseSources(QTemporaryDir &AHome)> Spoil;
  // Taken relative to the temporary home of the case, not as an absolute path.
  QString DataDir; // empty: the fixture's
};

TEST_F(Entry_DemoDatabase, AFailureKeepsNeitherDatabaseNorProfile)
{
  // The lambdas below hold this by reference and swap out one part at a time, so each failure has
  // a single cause.
  const TDemoDatabaseSources good = TDemoDatabaseSources::InProgramFolder(ProgramDir());
  const QList<TDemoFailure> cases = {
    {"the upgrade file is missing",
     [&](QTemporaryDir &AHome) {
       return TDemoDatabaseSources{AHome.filePath(QStringLiteral("nincs/orvena_sqlupd.dat")), good.ScriptDir};
     },
     {}},
    {"no demo scripts",
     [&](QTemporaryDir &AHome) { return TDemoDatabaseSources{good.UpgradeFile, AHome.filePath(QStringLiteral("ures"))}; },
     {}},
    {"a demo script fails",
     [&](QTemporaryDir &AHome) {
       // The real scripts are copied unchanged and one more is added that inserts into a table
       // that does not exist. The added script is thus the only thing wrong.
       const QString dir = AHome.filePath(QStringLiteral("rossz"));
       QDir().mkpath(dir);
       for (const QString &name : QDir(good.ScriptDir).entryList({QStringLiteral("*.sql")}, QDir::Files))
         QFile::copy(QDir(good.ScriptDir).filePath(name), QDir(dir).filePath(name));
       QFile f(QDir(dir).filePath(QStringLiteral("099_rossz.sql")));
       if (f.open(QIODevice::WriteOnly))
         f.write("insert into NINCS_ILYEN_TABLA (A) values (1);\n");
       return TDemoDatabaseSources{good.UpgradeFile, dir};
     },
     {}},
    {"the data folder cannot be made",
     [&](QTemporaryDir &AHome) {
       // A plain file takes the name "fajl", so the folder "fajl/data" of this case cannot be
       // created under it.
       QFile f(AHome.filePath(QStringLiteral("fajl")));
       if (f.open(QIODevice::WriteOnly))
         f.write("x");
       return good;
     },
     QStringLiteral("fajl/data")},
    {"the profiles file cannot be written",
     [&](QTemporaryDir &AHome) {
       // The profiles folder's place is taken by a file.
       QFile f(AHome.filePath(QStringLiteral("profiles")));
       if (f.open(QIODevice::WriteOnly))
         f.write("x");
       // The sources and the data folder are good here, so what fails is the saving of the
       // profile. The checks below still demand that no database is left.
       return good;
     },
     {}},
  };
  for (const TDemoFailure &c : cases) {
    SCOPED_TRACE(c.Name);
    // Hides nothing of the fixture's Home but replaces it: each case gets a new home and a new
    // list, so leftovers of one cannot affect the next.
    QTemporaryDir home;
    TDatabaseConfiguration profiles;
    // Leaves the placeholder profile in the list, which the failed call has to put back.
    profiles.Startup(QString(), home.filePath(QStringLiteral("noapp")), QString(), {});
    profiles.FileName = home.filePath(QStringLiteral("profiles/orvena.cfg"));
    // Has to run between making the home and the call under test, because it places the obstacles
    // in that home.
    const TDemoDatabaseSources sources = c.Spoil(home);
    const QString dataDir = home.filePath(c.DataDir.isEmpty() ? QStringLiteral("data") : c.DataDir);
    QString error;
    EXPECT_EQ(TDemoDatabase::EnsureDemoProfile(profiles, true, dataDir, sources, error), TDemoDatabase::TResult::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir(dataDir).filePath(QString::fromLatin1(TDemoDatabase::DatabaseFileName))));
    EXPECT_FALSE(QFileInfo(profiles.FileName).isFile());
    EXPECT_EQ(profiles.GetConfigIndex(QStringLiteral("Demo")), -1);
    ASSERT_EQ(profiles.Count(), 1); // the placeholder is back
    EXPECT_FALSE(profiles.GetDatabaseConfig(0)->IsEmbedded());
    // Catches half-made files under any visible name, not just the final one. A folder that was
    // never made lists as empty and passes too.
    const QStringList left = QDir(dataDir).entryList(QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
  }
}

TEST_F(Entry_DemoDatabase, TheUserIsToldWhenTheDemoCannotBeMadeAndTheLoginStillFollows)
{
  // A program folder without the upgrade file.
  TAppconfig app = AppFor(Home.filePath(QStringLiteral("emptyapp")));
  QString told;
  // Registered before LoadProfiles, because the message is modal and the call would otherwise wait
  // for someone to answer it.
  orvena::test::onModal([&](QDialog *d) { told = shelltest::answerMessage(d); });
  TDatabaseConfiguration profiles;
  int exitCode = -1;
  // True although the demo failed: a missing demo is reported but does not stop the start.
  EXPECT_TRUE(TProgramEntry::LoadProfiles(profiles, app, exitCode));
  EXPECT_TRUE(told.startsWith(QStringLiteral("A bemutató adatbázis létrehozása nem sikerült:"))) << told.toStdString();
  // The message has to carry the cause, here the name of the missing upgrade file, after its fixed
  // opening.
  EXPECT_TRUE(told.contains(QStringLiteral("orvena_sqlupd.dat"))) << told.toStdString();
  EXPECT_EQ(profiles.GetConfigIndex(QStringLiteral("Demo")), -1);
  // The placeholder profile must not be written out, so there is still no profiles file after the
  // failed attempt.
  EXPECT_FALSE(QFileInfo::exists(app.AppDataDir + QStringLiteral("orvena.cfg")));
}

// ---- the display

TEST(Entry_Display, AWindowNeedsADisplayOrAChosenPlatform)
{
  struct TCase
  {
    QStringList Env;
    QStringList Args;
    bool Available;
  };
  // A variable that is empty or blank counts as missing, and an unrelated argument such as
  // /DB=x.cfg does not help. Either kind of display is enough, and so is a platform named in the
  // environment or in the arguments.
  const QList<TCase> cases = {
    {{}, {}, false},
    {{QStringLiteral("DISPLAY=")}, {}, false},
    {{QStringLiteral("DISPLAY=  ")}, {}, false},
    {{QStringLiteral("HOME=/root")}, {QStringLiteral("/DB=x.cfg")}, false},
    {{QStringLiteral("DISPLAY=:0")}, {}, true},
    {{QStringLiteral("WAYLAND_DISPLAY=wayland-0")}, {}, true},
    {{QStringLiteral("QT_QPA_PLATFORM=offscreen")}, {}, true},
    {{}, {QStringLiteral("-platform"), QStringLiteral("offscreen")}, true},
    {{}, {QStringLiteral("--platform=vnc")}, true},
  };
  for (const TCase &c : cases) {
    // Starts empty instead of copying the system's environment, so a display on the machine
    // running the tests cannot change the result.
    QProcessEnvironment env;
    // Splits at the first equals sign: "DISPLAY=:0" becomes the name DISPLAY and the value ":0".
    // Any further equals signs stay in the value.
    for (const QString &pair : c.Env)
      env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    EXPECT_EQ(TProgramEntry::DisplayAvailable(env, c.Args), c.Available)
      << c.Env.join(u' ').toStdString() << " | " << c.Args.join(u' ').toStdString();
  }
}

TEST(Entry_Display, TheProgramSaysItNeedsADisplayInsteadOfAborting)
{
  const QString exe = ProgramDir() + QStringLiteral("/orvena");
  ASSERT_TRUE(QFileInfo(exe).isExecutable()) << exe.toStdString();
  // The child keeps the rest of the real environment and loses just the three variables that could
  // give it a display.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    env.remove(QString::fromLatin1(name));
  QTemporaryDir home;
  env.insert(QStringLiteral("HOME"), home.path()); // nothing of the real user's is touched
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(exe, {});
  // False both when the program did not start and when it is still running after 30 seconds.
  ASSERT_TRUE(p.waitForFinished(30000));
  // An abort would be reported as CrashExit, so this tells a deliberate exit from a crash.
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), TProgramEntry::NoDisplayExitCode);
  const QString err = QString::fromLocal8Bit(p.readAllStandardError());
  // The whole error output is compared, so an additional line from Qt or the program would fail
  // the test. The checks after it look for the Hungarian text, the English text and the suggested
  // tool.
  EXPECT_EQ(err, TProgramEntry::NoDisplayMessage());
  EXPECT_TRUE(err.contains(QStringLiteral("grafikus"))) << err.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral("Orvena needs a graphical display"))) << err.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral("xvfb-run"))) << err.toStdString();
  // Hidden entries are included because programs usually keep their settings in dot folders. The
  // program must leave before it writes anything.
  EXPECT_TRUE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
}

// ---- Qt's own texts

TEST(Entry_Translations, QtsOwnTextsSpeakHungarianOnceTheEntryHasSetThemUp)
{
  QCoreApplication &app = *QCoreApplication::instance();
  ASSERT_TRUE(TProgramEntry::InstallQtTranslations(app)) << "qtbase_hu.qm is missing (scripts/setup installs it)";
  // The rest of the suite keeps Qt's own language.
  auto restore = qScopeGuard([&app] {
    // Finds the translators as direct children of the application, so it relies on the entry
    // giving them that parent. The list is a copy, which lets the loop delete them.
    for (QTranslator *t : app.findChildren<QTranslator *>(Qt::FindDirectChildrenOnly)) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
  });
  // Built after the translators are installed, because a widget takes its standard texts when it
  // is created.
  QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Mégse"));
  QLineEdit edit;
  // Qt hands the menu over to the caller, hence the unique_ptr. Declared after the line edit, it
  // is destroyed before it.
  const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList texts;
  for (QAction *a : menu->actions())
    texts << a->text();
  // Only the beginning is compared, because Qt may append the shortcut to the text of the action.
  EXPECT_TRUE(texts.first().startsWith(QStringLiteral("&Visszavonás"))) << texts.join(u'|').toStdString();
  EXPECT_FALSE(texts.join(u'|').contains(QStringLiteral("Undo"))) << texts.join(u'|').toStdString();
}

// ---- the online-invoice software block

TEST(Entry_NOIParams, TheEntryWritesTheSoftwareBlockOfEveryRequest)
{
  TNOIParams params;
  // Set beforehand so that the check at the end can tell whether WriteNOIParams overwrote it.
  params.FServer = 2;
  TProgramEntry::WriteNOIParams(params);
  EXPECT_EQ(params.SoftwareID, QStringLiteral("FYDPDH-VO-14538269"));
  // The identifier has to fill the fixed length exactly; this one has 18 characters with its two
  // hyphens.
  EXPECT_EQ(params.SoftwareID.size(), TNOIParams::SoftwareIDLength);
  EXPECT_EQ(params.SoftwareName, QStringLiteral("Orvena ügyviteli rendszer"));
  // The maker's identity is the product's own, the same that the about box shows.
  EXPECT_EQ(params.SoftwareDevName, zef::common::app::GetAppDeveloperName());
  EXPECT_EQ(params.SoftwareDevContact, zef::common::app::GetAppEmail());
  EXPECT_FALSE(params.SoftwareDevName.isEmpty());
  EXPECT_TRUE(params.SoftwareDevContact.contains(u'@'));
  EXPECT_EQ(params.FServer, 2) << "the server choice belongs to the command line";
  // Two calls must give the same object, so that what one part of the program writes is what
  // another reads.
  EXPECT_EQ(&NOIParams(), &NOIParams());
}

} // namespace
