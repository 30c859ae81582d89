/*
 * Gives a test its own Firebird database by copying a prepared template file, so the slow schema
 * upgrade isn't repeated for every test. The constructor sets up the embedded engine, asks
 * TemplateFor for the template that fits the schema text, and copies it into a temporary folder;
 * Connect and ConnectServer then open that copy. A template's file name comes from a hash of its
 * inputs, so changed inputs lead to a new file and equal ones reuse it. Processes running side by
 * side are kept in order by a lock file and a final rename.
 */
#include "fbtestdatabase.h"

#include "zef/database/zefcontrollerschematarget.h"
#include "zef/database/zefdatabaseupdate.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <unistd.h>
#include <QStandardPaths>
#include <QUuid>
#include <stdexcept>

using namespace zef;

namespace orvena::test {

// The script must run after UpgradeToNewest: EXP_ORVENA_EXCEPTION, LOGINLOGS and USERS are used
// here but not created here. The set term lines change the statement terminator, so that the
// semicolons inside a procedure body don't end the create statement.
QString FbTestDatabase::DefaultSchema()
{
  return QStringLiteral(R"SQL(
create table T_PARTNEREK (
  PARTNER_ID integer not null primary key,
  PARTNERKOD varchar(20),
  NEV varchar(100),
  EGYENLEG numeric(18,4),
  KEREKITETT numeric(15,2),
  ARFOLYAM double precision,
  SZULETETT date,
  MODOSITVA timestamp,
  AKTIV boolean,
  MEGJEGYZES blob sub_type 1,
  KEP blob sub_type 0,
  KOD char(5)
);
create unique index IDX_T_PARTNEREK_PARTNERKOD on T_PARTNEREK (PARTNERKOD);
create table T_SZAMLAK (
  SZAMLA_ID integer not null primary key,
  PARTNER_ID integer not null references T_PARTNEREK (PARTNER_ID),
  SORSZAM integer,
  OSSZEG numeric(18,4)
);
create table BENCH (
  ID integer not null,
  NEV varchar(50),
  OSSZEG numeric(18,4),
  DATUM date
);
create generator GEN_T_PARTNER_ID;
set term ^ ;
create procedure SP_ADD (A integer, B integer) returns (S integer, P integer) as
begin
  S = :A + :B;
  P = :A * :B;
  suspend;
end^
create procedure SP_RAISE (MSG varchar(200)) as
begin
  exception EXP_ORVENA_EXCEPTION :MSG;
end^
set term ; ^
grant all on T_PARTNEREK to public;
grant all on T_SZAMLAK to public;
grant all on BENCH to public;
grant all on LOGINLOGS to public;
grant all on USERS to public;
grant usage on generator GEN_T_PARTNER_ID to public;
grant usage on exception EXP_ORVENA_EXCEPTION to public;
grant execute on procedure SP_ADD to public;
grant execute on procedure SP_RAISE to public;
)SQL");
}

// The names are read from the system tables when the block runs, so objects created later need
// another run. RDB$RELATIONS lists views beside tables, which covers both. The names are trimmed
// of padding and put in double quotes, so names with lower case or special characters work too.
QString FbTestDatabase::ServerGrants()
{
  return QStringLiteral(R"SQL(
set term ^ ;
execute block as
  declare variable N varchar(63);
begin
  for select trim(RDB$RELATION_NAME) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 into :N do
    execute statement 'grant all on "' || N || '" to public';
  for select trim(RDB$PROCEDURE_NAME) from RDB$PROCEDURES where coalesce(RDB$SYSTEM_FLAG, 0) = 0 into :N do
    execute statement 'grant execute on procedure "' || N || '" to public';
  for select trim(RDB$FUNCTION_NAME) from RDB$FUNCTIONS
      where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$PACKAGE_NAME is null and RDB$MODULE_NAME is null into :N do
    execute statement 'grant execute on function "' || N || '" to public';
  for select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 into :N do
    execute statement 'grant usage on generator "' || N || '" to public';
  for select trim(RDB$EXCEPTION_NAME) from RDB$EXCEPTIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 into :N do
    execute statement 'grant usage on exception "' || N || '" to public';
end^
set term ; ^
)SQL");
}

// An unset or non-numeric variable reads as 0 and gives the default: "16" gives 16, while "0",
// "-3" and "x" give 8.
int FbTestDatabase::NumberingConnections()
{
  const int n = qEnvironmentVariableIntValue("ORVENA_TEST_NUMBERING_CONNECTIONS");
  return n > 0 ? n : 8;
}

namespace {

// A variable that is set but empty counts as unset.
QString EnvOr(const char *name, const QString &fallback = {})
{
  const QByteArray v = qgetenv(name);
  return v.isEmpty() ? fallback : QString::fromUtf8(v);
}

QString TemplateDir()
{
  const QString base = EnvOr("ORVENA_BINARY_DIR", QDir::tempPath());
  const QString dir = base + QStringLiteral("/fbtest-templates");
  QDir().mkpath(dir);
  return dir;
}

// The embedded engine keeps its lock files in /tmp/firebird; where this user may not write
// there (the Debian package makes it the firebird group's), a folder of the user's own is
// used. Must happen before the client library's first call.
void PrepareEmbeddedEngine()
{
  // The static initializer runs once per process, also when several threads construct databases at
  // the same time.
  static const bool done = [] {
    const QFileInfo lockDir(QStringLiteral("/tmp/firebird"));
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK") && lockDir.exists() && !lockDir.isWritable()) {
      // The user id in the name keeps the folders of different users apart.
      const QString own = QDir::tempPath() + QStringLiteral("/firebird-lock-") + QString::number(getuid());
      QDir().mkpath(own);
      qputenv("FIREBIRD_LOCK", own.toUtf8());
    }
    return true;
  }();
  (void)done;
}

} // namespace

QString FbTestDatabase::SchemaFile()
{
  return EnvOr("ORVENA_SQLUPD_FILE", QStringLiteral(ORVENA_SQLUPD_FILE_BUILT));
}

// Reaching the newest version and being there already both count as success; any other result
// becomes an exception with the version, message and command at which the script stopped.
void FbTestDatabase::UpgradeToNewest(TzefDatabaseController &controller, const QString &schemaFile)
{
  TzefControllerSchemaTarget target(&controller);
  TzefDatabaseUpdate update;
  update.SetDatabaseController(&target);
  update.MultiScript().SetFileName(schemaFile);
  QString dbVersion, scriptVersion;
  const TzefUpdateResult result = update.Execute(dbVersion, scriptVersion, true);
  // The last three texts go in with one arg call, so a percent sign in an SQL command isn't taken
  // for a place marker.
  if (result != TzefUpdateResult::urUpdated && result != TzefUpdateResult::urOK)
    throw std::runtime_error(QStringLiteral("the schema upgrade failed (%1) at %2: %3\n%4")
                               .arg(int(result))
                               .arg(update.ErrorVersion(), update.ErrorMsg(), update.ErrorCommand())
                               .toStdString());
}

QString FbTestDatabase::TemplateFor(const QString &schemaScript)
{
  // The template follows both the packed schema of the build and the test's own objects.
  QCryptographicHash hash(QCryptographicHash::Sha256);
  QFile packed(SchemaFile());
  if (!packed.open(QIODevice::ReadOnly))
    throw std::runtime_error("cannot read the packed schema " + SchemaFile().toStdString());
  hash.addData(packed.readAll());
  hash.addData(schemaScript.toUtf8());
  // Scripts may fill rows of the current year (the demo firm's business year).
  hash.addData(QByteArray::number(QDate::currentDate().year()));
  // 16 hex digits are the first 8 bytes of the digest. A change in the packed file, the script or
  // the year gives another key and so a new template; old ones stay in the folder.
  const QString key = QString::fromLatin1(hash.result().toHex().left(16));
  const QString path = TemplateDir() + QStringLiteral("/template-") + key + QStringLiteral(".fdb");
  // No lock is needed for this look, because a file gets this name only by the rename of a
  // finished build.
  if (QFile::exists(path))
    return path;
  // One process builds a template while the tests started beside it wait for it: on a
  // machine of one or two cores, each building its own would only slow all of them.
  // The lock is taken over only from a process that no longer runs.
  QLockFile lock(path + QStringLiteral(".lock"));
  // Zero turns off expiry by age. With Qt's default of 30 seconds, a waiting process could take
  // the lock from a build that is still running.
  lock.setStaleLockTime(0);
  // Waits up to 600000 ms, ten minutes, for the process that is building.
  if (!lock.tryLock(10 * 60 * 1000))
    throw std::runtime_error("no lock on the template database " + path.toStdString());
  // A process that had to wait usually finds the template made by the previous holder of the lock.
  if (QFile::exists(path))
    return path;
  // Built under a name of its own and renamed when complete, so that a test run beside
  // this one without the lock (an older build) never copies a half-made template.
  const QString building = path + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128);
  {
    // The controller has a block of its own, so that it is disconnected and destroyed before the
    // file is renamed.
    TzefFirebirdController c;
    c.CreateDatabase({QStringLiteral("DATABASE"), building, QStringLiteral("USER"), QStringLiteral("SYSDBA"),
                      QStringLiteral("PAGE_SIZE"), QStringLiteral("="), QStringLiteral("8192"),
                      QStringLiteral("DEFAULT"), QStringLiteral("CHARACTER"), QStringLiteral("SET"),
                      QStringLiteral("WIN1250"), QStringLiteral("COLLATION"), QStringLiteral("PXW_HUN")});
    UpgradeToNewest(c, SchemaFile());
    // A blank script leaves a database with just the packed schema.
    if (!schemaScript.trimmed().isEmpty())
      c.ExecScriptSQL(schemaScript, nullptr, true);
    c.SetConnectionActive(false);
  }
  QFile::setPermissions(building, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                    QFile::ReadOther | QFile::WriteOther);
  // QFile::rename doesn't overwrite. If path exists by now, the call fails, this build is dropped
  // and the other file is used; it is an error only when there is no file at path either.
  if (!QFile::rename(building, path)) {
    QFile::remove(building); // another test was faster
    if (!QFile::exists(path))
      throw std::runtime_error("cannot store the template database");
  }
  return path;
}

FbTestDatabase::FbTestDatabase(const QString &schemaScript)
{
  // Must come before TemplateFor, which may open the first connection of the process.
  PrepareEmbeddedEngine();
  // QTemporaryDir reports a failed creation through isValid, not by an exception.
  if (!FDir.isValid())
    throw std::runtime_error("no temporary folder");
  // The server process must be able to reach the copy too.
  QFile::setPermissions(FDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                       QFile::WriteOther | QFile::ExeOther);
  FPath = FDir.path() + QStringLiteral("/test.fdb");
  if (!QFile::copy(TemplateFor(schemaScript), FPath))
    throw std::runtime_error("cannot copy the template database");
  QFile::setPermissions(FPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
}

// FDir removes the folder with the copy. Controllers handed out earlier belong to their callers,
// who should let go of them first.
FbTestDatabase::~FbTestDatabase() = default;

// Each call opens a further connection to the same file, owned by the caller.
std::unique_ptr<TzefFirebirdController> FbTestDatabase::Connect() const
{
  auto c = std::make_unique<TzefFirebirdController>();
  c->ConnectDatabase({QStringLiteral("CONNECT"), FPath, QStringLiteral("USER"), QStringLiteral("SYSDBA")});
  return c;
}

bool FbTestDatabase::ServerConfigured() { return !EnvOr("ORVENA_TEST_FB_HOST").isEmpty(); }

bool FbTestDatabase::ServerRequired() { return EnvOr("ORVENA_TEST_FB_REQUIRED") == QStringLiteral("1"); }

// The server gets FPath as it stands, so it has to reach the same file under the same path. Server
// and port must be set before ConnectDatabase uses them.
std::unique_ptr<TzefFirebirdController> FbTestDatabase::ConnectServer() const
{
  if (!ServerConfigured())
    return nullptr;
  auto c = std::make_unique<TzefFirebirdController>();
  c->SetConnectionParam(QStringLiteral("Server"), EnvOr("ORVENA_TEST_FB_HOST"));
  c->SetConnectionParam(QStringLiteral("Port"), EnvOr("ORVENA_TEST_FB_PORT", QStringLiteral("3060")));
  c->ConnectDatabase({QStringLiteral("CONNECT"), FPath, QStringLiteral("USER"), EnvOr("ORVENA_TEST_FB_USER"),
                      QStringLiteral("PASSWORD"), EnvOr("ORVENA_TEST_FB_PASSWORD")});
  return c;
}

} // namespace orvena::test
