// The schema upgrade and the script parser on the real controller, and the shell's
// schema objects through their public calls.
#include "support/fbtestdatabase.h"
#include "zef/database/zefcontrollerschematarget.h"
#include "zef/database/zefdatabaseupdate.h"
#include "zef/database/zefdberror.h"
#include "zef/database/zeffirebirdcontroller.h"
#include "zef/database/zefschemascriptpacker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zef;
using orvena::test::FbTestDatabase;

namespace {

QString Text(TzefFirebirdController &c, const QString &sql)
{
  TzefDataSetPtr ds = c.ExecSQLResult(sql);
  return ds->RecordCount() == 0 ? QStringLiteral("<none>") : ds->ViewValue(0, 0).AsString().trimmed();
}

// A new, empty database of the system's character set and collation, and a folder for
// packed script files of the test's own.
class Db_SchemaBind : public ::testing::Test
{
protected:
  // A fatal assertion here keeps the test body from running, so the tests may use c without
  // checking it. The engine has to be ready before the controller creates its database. The
  // prepare object itself ends with this method; the tests of this class work on new.fdb instead.
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    FbTestDatabase prepare; // readies the embedded engine of this process
    c = std::make_unique<TzefFirebirdController>();
    // The words of a CREATE DATABASE command as a flat list, keyword followed by value, in the
    // shape the script parser also hands to its controller.
    c->CreateDatabase({QStringLiteral("DATABASE"), dir.filePath(QStringLiteral("new.fdb")), QStringLiteral("USER"),
                       QStringLiteral("SYSDBA"), QStringLiteral("DEFAULT"), QStringLiteral("CHARACTER"),
                       QStringLiteral("SET"), QStringLiteral("WIN1250"), QStringLiteral("COLLATION"),
                       QStringLiteral("PXW_HUN")});
  }
  // Creates the missing folders and replaces an existing file, which is how a test mends a broken
  // script later. The file is closed when f goes out of scope, so its bytes are on disk before
  // Pack reads them. The assertions leave this helper only, not the calling test.
  void Write(const QString &name, const QByteArray &text)
  {
    const QString path = dir.filePath(name);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }
  // Packs the whole folders again at each call, so upd.dat grows with the versions written so far.
  // A later run therefore also sees the old versions and has to skip them by itself.
  QString Pack()
  {
    const QString file = dir.filePath(QStringLiteral("upd.dat"));
    TzefSchemaScriptPacker::Pack(dir.filePath(QStringLiteral("schema")), dir.filePath(QStringLiteral("seed")), file);
    return file;
  }
  // Uses a new target and a new runner each time, so what one run knows of an earlier one comes
  // from the database alone. The target is declared first because the runner holds its address and
  // must be destroyed before it.
  TzefUpdateResult Run(const QString &file)
  {
    TzefControllerSchemaTarget target(c.get());
    TzefDatabaseUpdate update;
    update.SetDatabaseController(&target);
    update.MultiScript().SetFileName(file);
    const TzefUpdateResult r = update.Execute(dbVersion, scriptVersion, true);
    // The runner ends with this method, so its error details are copied to the fixture for the
    // checks that follow.
    errorVersion = update.ErrorVersion();
    errorCommand = update.ErrorCommand();
    errorMsg = update.ErrorMsg();
    return r;
  }

  // The scripts of the test create this table but insert no row; the version the tests read back
  // is put there by the upgrade. UPDATING is also a trigger variable in Firebird's procedural SQL,
  // and the quotes make it a plain column name.
  static constexpr const char *VersionTable =
    "create table ORVENA (DBVERSION varchar(15), \"UPDATING\" smallint default 0 not null, VERSIONTIME timestamp);\n";
  // Declared before the controller, so it is destroyed after it: the database file is closed
  // before its folder is removed.
  QTemporaryDir dir;
  std::unique_ptr<TzefFirebirdController> c;
  // Results of the last run: dbVersion is the version found before the upgrade, scriptVersion the
  // newest one in the packed file.
  QString dbVersion, scriptVersion, errorVersion, errorCommand, errorMsg;
};

} // namespace

TEST_F(Db_SchemaBind, NewDatabaseReachesTheNewestVersionThroughTheMainController)
{
  // Fatal on purpose: with another main controller the upgrade below would change a different
  // database, and the later checks would say nothing about this one.
  ASSERT_EQ(TZefDBControllers::Instance().MainController(), c.get()) << "another controller is registered";
  // No target given: the runner works on the registry's main controller.
  TzefDatabaseUpdate update;
  update.MultiScript().SetFileName(FbTestDatabase::SchemaFile());
  ASSERT_EQ(update.Execute(dbVersion, scriptVersion, true), TzefUpdateResult::urUpdated)
    << update.ErrorVersion().toStdString() << ": " << update.ErrorMsg().toStdString() << "\n"
    << update.ErrorCommand().toStdString();
  // The database was empty when the run began, so there was no version to report. The out value
  // keeps the starting state and is not refreshed after the upgrade.
  EXPECT_TRUE(dbVersion.isEmpty());
  EXPECT_FALSE(c->DefaultTransaction()->Active());
  EXPECT_EQ(Text(*c, QStringLiteral("select DBVERSION from ORVENA")), scriptVersion);
  EXPECT_EQ(Text(*c, QStringLiteral("select \"UPDATING\" from ORVENA")), QStringLiteral("0"));
  // Ten names are asked for and a relation name occurs once, so a count of 10 means that none is
  // missing. Firebird stores unquoted names in upper case, hence the spelling.
  EXPECT_EQ(Text(*c, QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME in ('USERS', "
                                    "'LOGINLOGS', 'RIGHTS', 'GROUPS', 'GROUP_MEMBERS', 'GROUP_RIGHTS', 'USER_RIGHTS', "
                                    "'USER_FIRMS', 'NAPLO_KONYVLOCK', 'USER_DISABLEVERSIONHISTORY')")),
            QStringLiteral("10"));
  // Joining with null gives null in SQL, so the coalesce is needed to show the missing password as
  // "-" instead of losing the whole text.
  EXPECT_EQ(Text(*c, QStringLiteral("select LOGIN_NAME || ':' || PWDCHANGE || ':' || coalesce(LOGIN_PSWD, '-') "
                                    "from USERS where USER_ID = 1")),
            QStringLiteral("admin:1:-"));
  // A second run finds nothing to do.
  EXPECT_EQ(update.Execute(dbVersion, scriptVersion, true), TzefUpdateResult::urOK);
}

TEST_F(Db_SchemaBind, OlderDatabaseIsUpgradedAndFailuresStopAtTheLastGoodScript)
{
  Write(QStringLiteral("schema/1.0/010_framework.sql"), VersionTable);
  Write(QStringLiteral("schema/1.0/020_a.sql"), "create table TA (ID integer);\n");
  // There is no seed folder yet; a version may consist of schema files alone.
  const QString file = Pack();
  ASSERT_EQ(Run(file), TzefUpdateResult::urUpdated) << errorMsg.toStdString();
  // The folder name 1.0 is recorded in its four-part form. The step mark written between the two
  // files has been overwritten by the final version.
  EXPECT_EQ(Text(*c, QStringLiteral("select DBVERSION from ORVENA")), QStringLiteral("1.0.0.0"));

  // Version 1.1 arrives: only it runs on the 1.0 database; its seed uses a procedure of its schema.
  Write(QStringLiteral("schema/1.1/010_b.sql"), "create table TB (ID integer);\n"
                                                "set term ^ ;\n"
                                                "create procedure SP_TB_ADD (A integer) as begin insert into TB values (:A); end^\n"
                                                "set term ; ^\n");
  // Seed files come after the schema files of the same version, so the procedure exists by the
  // time this call runs.
  Write(QStringLiteral("seed/1.1/010_b.sql"), "execute procedure SP_TB_ADD (7);\n");
  // The packed file holds 1.0 as well. Running that again would fail on the existing tables, so
  // success here also shows that it was skipped.
  ASSERT_EQ(Run(Pack()), TzefUpdateResult::urUpdated) << errorMsg.toStdString() << errorCommand.toStdString();
  EXPECT_EQ(dbVersion, QStringLiteral("1.0.0.0"));
  EXPECT_EQ(Text(*c, QStringLiteral("select DBVERSION from ORVENA")), QStringLiteral("1.1.0.0"));
  // A seed that ran twice would give "7,7".
  EXPECT_EQ(Text(*c, QStringLiteral("select list(ID) from TB")), QStringLiteral("7"));

  // 1.2 fails in its second file: the first file's step stays, 1.3 never runs, the flag is cleared.
  Write(QStringLiteral("schema/1.2/010_c.sql"), "create table TC (ID integer);\n");
  // TD is created in the same step as the broken statement. Firebird's table definitions are
  // transactional, so the rollback of the step takes TD away too.
  Write(QStringLiteral("schema/1.2/020_d.sql"), "create table TD (ID integer);\ncreate table BROKEN (X no_such_type);\n");
  Write(QStringLiteral("schema/1.3/010_e.sql"), "create table TE (ID integer);\n");
  EXPECT_EQ(Run(Pack()), TzefUpdateResult::urErrorUpdating);
  // The error names the version being installed, while DBVERSION below names the last completed
  // step; the two differ by design.
  EXPECT_EQ(errorVersion, QStringLiteral("1.2.0.0"));
  // The failing statement is reported without its terminator, as it was sent.
  EXPECT_EQ(errorCommand, QStringLiteral("create table BROKEN (X no_such_type)"));
  EXPECT_FALSE(errorMsg.isEmpty());
  EXPECT_EQ(Text(*c, QStringLiteral("select DBVERSION from ORVENA")), QStringLiteral("1.1.0.1"));
  EXPECT_EQ(Text(*c, QStringLiteral("select \"UPDATING\" from ORVENA")), QStringLiteral("0"));
  // TC was committed with its step, TD went back with the failing one, and TE belongs to a version
  // that was not reached.
  EXPECT_EQ(Text(*c, QStringLiteral("select list(trim(RDB$RELATION_NAME)) from RDB$RELATIONS "
                                    "where RDB$RELATION_NAME in ('TC', 'TD', 'TE')")),
            QStringLiteral("TC"));
  EXPECT_FALSE(c->DefaultTransaction()->Active());

  // Mended, the next run resumes after the step that completed.
  Write(QStringLiteral("schema/1.2/020_d.sql"), "create table TD (ID integer);\n");
  ASSERT_EQ(Run(Pack()), TzefUpdateResult::urUpdated) << errorMsg.toStdString();
  EXPECT_EQ(Text(*c, QStringLiteral("select DBVERSION from ORVENA")), QStringLiteral("1.3.0.0"));
  EXPECT_EQ(Text(*c, QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME in ('TC', 'TD', 'TE')")),
            QStringLiteral("3"));
}

TEST_F(Db_SchemaBind, ControllerScriptsRunThroughTheScriptParser)
{
  // Session settings of the tool are not sent; COMMIT commits what came before it, so a
  // later failure takes back only the rest.
  const QString script = QStringLiteral(
    "set sql dialect 3;\nset names UTF8;\nset autoddl on;\n"
    "create table T1 (ID integer, NEV varchar(20));\ncommit;\n"
    "/* a comment; with a terminator */\n"
    "insert into T1 values (1, 'egy; kettő');\ncommit work;\n"
    "set term !! ;\n"
    "execute block as begin insert into T1 values (2, 'két'); end!!\n"
    "set term ; !!\n"
    "insert into T1 values ('nem szám', 'x');\n");
  // The last insert fails because its text cannot become an integer ID. No transaction is passed,
  // so the work runs in the default one, which must be closed again after the error.
  EXPECT_THROW(c->ExecScriptSQL(script, nullptr, true), EzefFirebirdException);
  EXPECT_FALSE(c->DefaultTransaction()->Active());
  // Row 1 was committed by the script. Row 2 came from the block after the last commit and is
  // rolled back. The value also shows that a semicolon inside quotes does not split a statement.
  EXPECT_EQ(Text(*c, QStringLiteral("select list(NEV, '|') from T1")), QStringLiteral("egy; kettő"));

  // A transaction the caller holds stays open after a failing script (retaining rollback).
  auto tr = c->CreateTransaction(QStringLiteral("tr_TEST"));
  c->StartTransaction(tr.get());
  // deNone leaves the transaction open, so this row is still uncommitted when the script starts.
  c->ExecSQL(QStringLiteral("insert into T1 values (3, 'három')"), tr.get(), TzefTransactionEnd::deNone);
  // The second statement names a missing table. The rollback covers the whole open transaction, so
  // besides row 4 it takes back row 3, which the caller had inserted before the script.
  EXPECT_THROW(c->ExecScriptSQL(QStringLiteral("insert into T1 values (4, 'négy');\ninsert into NOPE values (1);"),
                                tr.get(), true),
               EzefFirebirdException);
  EXPECT_TRUE(tr->Active());
  c->CommitTransaction(tr.get(), true);
  // The commit has nothing left to write: rows 3 and 4 are gone and the row committed earlier
  // remains.
  EXPECT_EQ(Text(*c, QStringLiteral("select list(ID) from T1")), QStringLiteral("1"));
}

// ---- the shell's objects, on a copy of the test template -------------------------------

class Db_ShellSchema : public ::testing::Test
{
protected:
  // The connection below is made from db, so db must be declared first; it then also outlives the
  // connection.
  FbTestDatabase db;
  std::unique_ptr<TzefFirebirdController> c = db.Connect();

  void Exec(const QString &sql) { c->ExecSQL(sql); }
  // Rows of SP_SELECT_USER_RIGHTS as "code=value" in code order.
  QStringList Rights(int userId)
  {
    // The query has no ORDER BY, so the code order the tests compare with has to come from the
    // procedure itself. Names and values of the parameters are matched by position in the two
    // lists.
    TzefDataSetPtr ds = c->ExecSQLResult(QStringLiteral("select OUT_RIGHT_ID, OUT_RIGHT_VALUE from "
                                                        "SP_SELECT_USER_RIGHTS(:IN_USER_ID)"),
                                         {QStringLiteral("IN_USER_ID")}, {Variant(userId)});
    QStringList out;
    for (int r = 0; r < ds->RecordCount(); ++r)
      out << ds->ViewValue(r, 0).AsString() + u'=' + ds->ViewValue(r, 1).AsString();
    return out;
  }
  // Serves the adding procedure with three values and the deleting one with two. The count of
  // values selects the placeholders, so other counts would not fit the statement.
  void UserRight(const char *proc, const QList<Variant> &values)
  {
    QStringList names{QStringLiteral("USER_ID"), QStringLiteral("RIGHT_ID"), QStringLiteral("RIGHT_VALUE")};
    // Cuts the names to the values given: with two values USER_ID and RIGHT_ID remain, matching
    // the two placeholders.
    names = names.mid(0, values.size());
    c->ExecSQL(QStringLiteral("execute procedure %1 (%2)")
                 .arg(QString::fromLatin1(proc), values.size() == 3 ? QStringLiteral(":USER_ID, :RIGHT_ID, :RIGHT_VALUE")
                                                                    : QStringLiteral(":USER_ID, :RIGHT_ID")),
               names, values);
  }
};

TEST_F(Db_ShellSchema, TemplateStandsAtTheNewestVersionWithTheSeedRows)
{
  // The expected version is read from the packed file, so a new schema version needs no change in
  // this test.
  TzefDatabaseMultiScript packed;
  packed.SetFileName(FbTestDatabase::SchemaFile());
  packed.OpenMultiScript(false);
  EXPECT_EQ(Text(*c, QStringLiteral("select DBVERSION from ORVENA")), packed.LastVersion());
  // Every right is a root and can get all eight bits; the codes of the shell are there.
  EXPECT_EQ(Text(*c, QStringLiteral("select count(*) from RIGHTS where RIGHT_MASK <> 255 or PARENT_ID <> -1")),
            QStringLiteral("0"));
  // The list holds fifteen codes; with one row per code, 15 means that each is present.
  EXPECT_EQ(Text(*c, QStringLiteral("select count(*) from RIGHTS where RIGHT_ID in (-2, -6, -7, -8, -10, -12, -14, "
                                    "-15, -16, -101, -104, -201, -228, 711, 801)")),
            QStringLiteral("15"));
  EXPECT_EQ(Text(*c, QStringLiteral("select count(*) from RIGHTS where RIGHT_ID = -7000")), QStringLiteral("0"));
  // The accented letters also show that the text came through the script's code page and the
  // database unchanged.
  EXPECT_EQ(Text(*c, QStringLiteral("select DESCRIPTION from RIGHTS where RIGHT_ID = -6")),
            QStringLiteral("Felhasználók definiálása"));
}

TEST_F(Db_ShellSchema, UserRightsOverrideGroupsWhichCombineByOr)
{
  Exec(QStringLiteral("insert into USERS (NEV, LOGIN_NAME) values ('Teszt Elek', 'elek')"));
  // The insert names no key, so the database assigns it. Keys grow, which makes the largest one
  // that of the row just added.
  const int user = Text(*c, QStringLiteral("select max(USER_ID) from USERS")).toInt();
  EXPECT_EQ(user, 2); // keys of new users follow the administrator
  Exec(QStringLiteral("insert into GROUPS (GROUP_ID, DESCRIPTION) values (10, 'Könyvelők')"));
  Exec(QStringLiteral("insert into GROUPS (GROUP_ID, DESCRIPTION) values (11, 'Számlázók')"));
  Exec(QStringLiteral("insert into GROUPS (GROUP_ID, DESCRIPTION) values (12, 'Más csoport')"));
  // The memberships use the literal 2, which holds as long as the key check above does.
  Exec(QStringLiteral("insert into GROUP_MEMBERS (USER_ID, GROUP_ID) values (2, 10)"));
  Exec(QStringLiteral("insert into GROUP_MEMBERS (USER_ID, GROUP_ID) values (2, 11)"));
  // For code -2 the two groups of the user give 5 and 24, binary 00101 and 11000. Combined by OR
  // they make 11101, which is 29.
  Exec(QStringLiteral("insert into GROUP_RIGHTS values (10, -2, 5)"));
  Exec(QStringLiteral("insert into GROUP_RIGHTS values (11, -2, 24)"));
  Exec(QStringLiteral("insert into GROUP_RIGHTS values (10, -6, 4)"));
  Exec(QStringLiteral("insert into GROUP_RIGHTS values (11, 711, 255)"));
  Exec(QStringLiteral("insert into GROUP_RIGHTS values (12, 801, 255)")); // not a group of the user
  // Codes held by one group keep that group's value, and 801 is missing because group 12 has no
  // membership row for the user.
  EXPECT_EQ(Rights(user), (QStringList{"-6=4", "-2=29", "711=255"}));

  // An own row wins over the groups, also with fewer bits or none, and for a code no group has.
  UserRight("SP_INS_USER_RIGHT", {Variant(user), Variant(-6), Variant(1)});
  // Zero is a stored value, not a missing row: it hides the 255 of group 11.
  UserRight("SP_INS_USER_RIGHT", {Variant(user), Variant(711), Variant(0)});
  UserRight("SP_INS_USER_RIGHT", {Variant(user), Variant(999), Variant(4)});
  EXPECT_EQ(Rights(user), (QStringList{"-6=1", "-2=29", "711=0", "999=4"}));
  // Adding it again replaces the value; a null value is no bits.
  UserRight("SP_INS_USER_RIGHT", {Variant(user), Variant(-6), Variant(16)});
  UserRight("SP_INS_USER_RIGHT", {Variant(user), Variant(999), Variant::Null()});
  // The null leaves a row with value 0, so 999 stays in the list instead of disappearing.
  EXPECT_EQ(Rights(user), (QStringList{"-6=16", "-2=29", "711=0", "999=0"}));
  // Removing the own row brings the groups' value back; removing a missing one is quiet.
  UserRight("SP_DEL_USER_RIGHT", {Variant(user), Variant(-6)});
  UserRight("SP_DEL_USER_RIGHT", {Variant(user), Variant(-6)});
  UserRight("SP_DEL_USER_RIGHT", {Variant(user), Variant(999)});
  // 999 leaves the list as no group has it, while 711 stays at 0 because its own row is still
  // there.
  EXPECT_EQ(Rights(user), (QStringList{"-6=4", "-2=29", "711=0"}));
  // An unknown user gives an empty result and no error.
  EXPECT_TRUE(Rights(99).isEmpty());
}

TEST_F(Db_ShellSchema, LoginLogRowsBelongToTheWritingConnection)
{
  // A second connection to the same database, so current_connection differs between the two
  // controllers.
  auto other = db.Connect();
  // Both connections send the same text, so the rows can differ in no inserted value, and what
  // tells them apart is filled in by the database.
  const QString insert = QStringLiteral(
    "insert into LOGINLOGS (USER_ID, LOGIN_TIME, WINUSER, COMPUTER, CEG_ID) values (1, 'now', 'win', 'GEP1', 3)");
  c->ExecSQL(insert);
  other->ExecSQL(insert);
  // A connection identifier named by the insert is not taken.
  c->ExecSQL(QStringLiteral("insert into LOGINLOGS (USER_ID, COMPUTER, CONNECTION_ID) values (1, 'GEP2', 1)"));
  // Counts the GEP1 and the GEP2 row. The latter asked for connection 1 but was stored under the
  // writing one.
  EXPECT_EQ(Text(*c, QStringLiteral("select count(*) from LOGINLOGS where CONNECTION_ID = current_connection")),
            QStringLiteral("2"));
  // The GEP2 insert gave no login time, so the database has supplied it.
  EXPECT_EQ(Text(*c, QStringLiteral("select count(*) from LOGINLOGS where LOGIN_TIME is null")), QStringLiteral("0"));

  // The logout of one connection closes only its own session.
  const int closed = c->ExecSQL(
    QStringLiteral("update LOGINLOGS set LOGOUT_TIME = 'now' where USER_ID = :USER_ID and COMPUTER = :COMPUTER "
                   "and LOGOUT_TIME is null and CONNECTION_ID = current_connection"),
    {QStringLiteral("USER_ID"), QStringLiteral("COMPUTER")}, {Variant(1), Variant(QStringLiteral("GEP1"))});
  // ExecSQL returns the number of changed rows. Three sessions are open: GEP2 is excluded by its
  // computer name and the other connection's GEP1 by its identifier, which leaves one.
  EXPECT_EQ(closed, 1);
  // Asked through the other controller, because current_connection means the connection that runs
  // the query.
  EXPECT_EQ(Text(*other, QStringLiteral("select count(*) from LOGINLOGS where LOGOUT_TIME is null "
                                        "and CONNECTION_ID = current_connection")),
            QStringLiteral("1"));
}

TEST_F(Db_ShellSchema, SessionContextAdministratorAndLocks)
{
  c->ExecSQL(QStringLiteral("execute procedure SP_SET_USERSESSIONCONTEXT (:IN_CONTEXTNAME, :IN_VALUE)"),
             {QStringLiteral("IN_CONTEXTNAME"), QStringLiteral("IN_VALUE")},
             {Variant(QStringLiteral("CURRENT_CEG_ID")), Variant(QStringLiteral("42"))});
  // USER_SESSION variables belong to one connection, so the value must be read through the
  // controller that set it.
  EXPECT_EQ(Text(*c, QStringLiteral("select rdb$get_context('USER_SESSION', 'CURRENT_CEG_ID') from RDB$DATABASE")),
            QStringLiteral("42"));
  // Setting null removes the variable. Reading it then gives null, which the coalesce below shows
  // as "-".
  c->ExecSQL(QStringLiteral("execute procedure SP_SET_USERSESSIONCONTEXT ('CURRENT_CEG_ID', null)"));
  EXPECT_EQ(Text(*c, QStringLiteral("select coalesce(rdb$get_context('USER_SESSION', 'CURRENT_CEG_ID'), '-') "
                                    "from RDB$DATABASE")),
            QStringLiteral("-"));

  // The administrator can be neither deleted nor marked deleted.
  try {
    c->ExecSQL(QStringLiteral("delete from USERS where USER_ID = 1"));
    ADD_FAILURE() << "user 1 was deleted";
  } catch (const EzefFirebirdException &e) {
    // The kind is checked as well, so a refusal for another cause, such as a foreign key, would
    // not pass.
    EXPECT_EQ(e.Kind(), TzefDBErrorKind::dekUserException);
  }
  EXPECT_THROW(c->ExecSQL(QStringLiteral("update USERS set TOROLT = 1 where USER_ID = 1")), EzefFirebirdException);
  // The refused update must leave the row as it was.
  EXPECT_EQ(Text(*c, QStringLiteral("select TOROLT from USERS where USER_ID = 1")), QStringLiteral("0"));

  // One lock row per journal, owned by the connection that took it.
  c->ExecSQL(QStringLiteral("insert into NAPLO_KONYVLOCK (NAPLO_ID) values (5)"));
  // The insert gives just the journal number; the connection and the start time are filled in by
  // the database.
  EXPECT_EQ(Text(*c, QStringLiteral("select count(*) from NAPLO_KONYVLOCK where NAPLO_ID = 5 and "
                                    "CONNECTION_ID = current_connection and LOCK_START is not null")),
            QStringLiteral("1"));
  auto other = db.Connect();
  // The row of the first connection blocks a second one for journal 5, so a failing insert is how
  // a caller learns that the journal is taken.
  EXPECT_THROW(other->ExecSQL(QStringLiteral("insert into NAPLO_KONYVLOCK (NAPLO_ID) values (5)")), EzefFirebirdException);

  // One version-history row per user.
  const QString store = QStringLiteral("update or insert into USER_DISABLEVERSIONHISTORY (USER_ID, VERSION) "
                                       "values (1, :VERSION) matching (USER_ID)");
  // MATCHING makes USER_ID the key: the first call inserts the row and the second overwrites its
  // version.
  c->ExecSQL(store, {QStringLiteral("VERSION")}, {Variant(QStringLiteral("1.0.0.1"))});
  c->ExecSQL(store, {QStringLiteral("VERSION")}, {Variant(QStringLiteral("1.0.0.2"))});
  EXPECT_EQ(Text(*c, QStringLiteral("select count(*) || ':' || max(VERSION) from USER_DISABLEVERSIONHISTORY")),
            QStringLiteral("1:1.0.0.2"));
}
