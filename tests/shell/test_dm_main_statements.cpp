// The main data module's statement routines on a real database: result shapes, the
// common parameters, the parameter check, transactions, generators and lookups.
#include "dmmaintestfixture.h"

#include "zef/common/passwordcoder.h"
#include "zef/database/zefdberror.h"

using namespace zef;
using orvena::test::DmMainFixture;

namespace {

// Every test starts on an open module whose T_PARTNEREK holds exactly three partners: row i has
// PARTNER_ID i, PARTNERKOD "Pi" and NEV "Név i". The counts and names expected below rest on these
// rows, so a fourth one would break them.
class DmMain_Statements : public DmMainFixture
{
protected:
  void SetUp() override
  {
    DmMainFixture::SetUp();
    Open();
    // The final true commits the insert. The rows have to be committed before a test begins,
    // because they are read again through other transactions, once after a rollback.
    for (int i = 1; i <= 3; ++i)
      dm->ExecSQLDirect(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD, NEV) values (:ID, :KOD, :NEV)"),
                        {QStringLiteral("ID"), QStringLiteral("KOD"), QStringLiteral("NEV")},
                        {Variant(i), Variant(QStringLiteral("P%1").arg(i)), Variant(QStringLiteral("Név %1").arg(i))},
                        nullptr, true);
  }
  // Runs a statement with no parameters and no transaction of the caller's. It serves updates too,
  // in which case the result is the number of affected rows.
  Variant Select(const QString &sql, const QStringList &fields)
  {
    return dm->ExecSQLResultDirect(sql, fields, {}, {}, nullptr, true);
  }
};

// The shape depends on the rows and fields found: no row gives null, one row with several fields a
// flat array, and several rows an array of row arrays, even when each row has a single field.
TEST_F(DmMain_Statements, VariantResultShapes)
{
  EXPECT_TRUE(Select(QStringLiteral("select NEV from T_PARTNEREK where PARTNER_ID = 99"), {QStringLiteral("NEV")}).IsNull());
  const Variant one = Select(QStringLiteral("select PARTNERKOD, NEV from T_PARTNEREK where PARTNER_ID = 2"),
                             {QStringLiteral("PARTNERKOD"), QStringLiteral("NEV")});
  ASSERT_EQ(one.ArrayCount(), 2);
  EXPECT_EQ(one[0].AsString(), QStringLiteral("P2"));
  EXPECT_EQ(one[1].AsString(), QStringLiteral("Név 2"));
  const Variant table = Select(QStringLiteral("select PARTNER_ID from T_PARTNEREK order by PARTNER_ID"), {QStringLiteral("PARTNER_ID")});
  ASSERT_EQ(table.ArrayCount(), 3);
  ASSERT_EQ(table[2].ArrayCount(), 1);
  EXPECT_EQ(table[2][0].AsInteger(), 3);
  // Setting NEV to itself changes no data but still counts the matched rows: IDs 1 and 2 are below
  // 3, so the result is 2. With an empty field list the count comes back as a plain number.
  const Variant affected = Select(QStringLiteral("update T_PARTNEREK set NEV = NEV where PARTNER_ID < 3"), {});
  EXPECT_EQ(affected.AsInteger(), 2);
  // Naming the pseudo field puts the same count into an array of one. Without a where clause the
  // update matches the three rows.
  const Variant affectedArray =
    Select(QStringLiteral("update T_PARTNEREK set NEV = NEV"), {QStringLiteral("%ROWSAFFECTED%")});
  ASSERT_EQ(affectedArray.ArrayCount(), 1);
  EXPECT_EQ(affectedArray[0].AsInteger(), 3);
}

TEST_F(DmMain_Statements, CommonParametersAndTheCallsOwnValue)
{
  // The firm parameter merely serves as a known common value here; the statement compares it with
  // PARTNER_ID, so 2 must find "Név 2" although the call passes no parameters.
  dm->cp_MAIN().GetitemByname(QStringLiteral("CURRENT_CEG_ID"))->SetValue(Variant(2));
  const QString sql = QStringLiteral("select NEV from T_PARTNEREK where PARTNER_ID = :CURRENT_CEG_ID");
  EXPECT_EQ(dm->ExecSQLResultDirect(sql, {QStringLiteral("NEV")}, {}, {}, nullptr, true).AsString(), QStringLiteral("Név 2"));
  // The common value is still 2, so getting "Név 3" shows that a value passed with the call wins
  // over the common one.
  EXPECT_EQ(dm->ExecSQLResultDirect(sql, {QStringLiteral("NEV")}, {QStringLiteral("CURRENT_CEG_ID")}, {Variant(3)}, nullptr, true)
              .AsString(),
            QStringLiteral("Név 3"));
  // A named statement of the store gets the same merge.
  dm->cp_MAIN().GetitemByname(QStringLiteral("CURRENT_CEG_ID"))->SetValue(Variant(900));
  EXPECT_EQ(dm->GetPrevBusinessYearCount(1), 0);
}

TEST_F(DmMain_Statements, ParameterCheckAndItsSwitchOff)
{
  const QString sql = QStringLiteral("update T_PARTNEREK set NEV = 'x' where PARTNER_ID = :ID");
  // Written with try and catch because the message text is compared as well. FAIL() ends the test
  // when nothing is thrown, so a missing error cannot go unnoticed.
  try {
    dm->ExecSQLDirect(sql, {QStringLiteral("ID"), QStringLiteral("NINCS")}, {Variant(1), Variant(2)}, nullptr, true);
    FAIL() << "no error for an unknown parameter";
  } catch (const zef::Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Param \"NINCS\" not exists!"));
  }
  // The same lists go through here: NINCS is ignored and ID is still bound, so row 1 receives the
  // 'x' that the next check reads.
  dm->ExecSQLDirect_NPC(sql, {QStringLiteral("ID"), QStringLiteral("NINCS")}, {Variant(1), Variant(2)}, nullptr, true);
  EXPECT_EQ(Select(QStringLiteral("select NEV from T_PARTNEREK where PARTNER_ID = 1"), {QStringLiteral("NEV")}).AsString(),
            QStringLiteral("x"));
  // The check is on again afterwards.
  EXPECT_THROW(dm->ExecSQLDirect(sql, {QStringLiteral("ID"), QStringLiteral("NINCS")}, {Variant(1), Variant(2)}, nullptr, true),
               zef::Exception);
}

TEST_F(DmMain_Statements, AutoTransactionKeepsTheCallersTransactionOpen)
{
  // Created with false, the transaction is started by hand on the next line; the last test of this
  // group passes true and uses it at once.
  auto tr = dm->CreateTransaction(false);
  dm->fdc_MAIN().StartTransaction(tr.get());
  // The true commits even though the transaction is the caller's. It must stay active afterwards,
  // so the caller can go on without starting it again.
  dm->ExecSQLDirect(QStringLiteral("update T_PARTNEREK set NEV = 'y' where PARTNER_ID = 1"), {}, {}, tr.get(), true);
  EXPECT_TRUE(tr->Active());
  // Committed: another attachment sees it.
  auto other = db.Connect();
  EXPECT_EQ(other->ExecSQLResult(QStringLiteral("select NEV from T_PARTNEREK where PARTNER_ID = 1"), {QStringLiteral("NEV")})
              .AsString(),
            QStringLiteral("y"));
  // Without the commit the work stays in the caller's transaction.
  dm->ExecSQLDirect(QStringLiteral("update T_PARTNEREK set NEV = 'z' where PARTNER_ID = 1"), {}, {}, tr.get(), false);
  // The rollback reaches back to the last commit only: 'z' is lost and 'y' remains, not the
  // original "Név 1".
  dm->fdc_MAIN().RollbackTransaction(tr.get(), true);
  EXPECT_EQ(Select(QStringLiteral("select NEV from T_PARTNEREK where PARTNER_ID = 1"), {QStringLiteral("NEV")}).AsString(),
            QStringLiteral("y"));
}

TEST_F(DmMain_Statements, FailedResultRollsBackButKeepsTheTransactionActive)
{
  auto tr = dm->CreateTransaction(false);
  dm->fdc_MAIN().StartTransaction(tr.get());
  // Left uncommitted on purpose, so that the failing select below has pending work to undo.
  dm->ExecSQLDirect(QStringLiteral("update T_PARTNEREK set NEV = 'w' where PARTNER_ID = 2"), {}, {}, tr.get(), false);
  EXPECT_THROW(dm->ExecSQLResultDirect(QStringLiteral("select NINCS from T_PARTNEREK"), {QStringLiteral("NINCS")}, {}, {},
                                       tr.get(), false),
               EzefFirebirdException);
  EXPECT_TRUE(tr->Active());
  // Read in the same transaction, which would still see 'w' if the update were pending. "Név 2"
  // proves that the failure undid the earlier work too, not just its own statement.
  EXPECT_EQ(dm->ExecSQLResultDirect(QStringLiteral("select NEV from T_PARTNEREK where PARTNER_ID = 2"), {QStringLiteral("NEV")},
                                    {}, {}, tr.get(), false)
              .AsString(),
            QStringLiteral("Név 2"));
}

TEST_F(DmMain_Statements, GeneratorsAndSplicedNames)
{
  // The starting value is unknown, so only the step between two calls is checked.
  const auto a = dm->Gen_ID(QString());
  const auto b = dm->Gen_ID(QString());
  EXPECT_EQ(b, a + 1);
  const auto p = dm->Gen_ID(QStringLiteral("GEN_T_PARTNER_ID"));
  // The lower-case name must draw from the same generator, hence exactly one more than p.
  EXPECT_EQ(dm->Gen_ID(QStringLiteral("gen_t_partner_id")), p + 1);
  // A generator name cannot be bound as a parameter and has to become part of the statement text.
  // A name that carries more than an identifier must therefore raise an error instead of being
  // run.
  EXPECT_THROW(dm->Gen_ID(QStringLiteral("GEN_T_PARTNER_ID, 1) from RDB$DATABASE union select gen_id(GEN_USER_ID")),
               zef::Exception);
}

TEST_F(DmMain_Statements, RecordsAndMemoryTables)
{
  // A named statement filled into records.
  std::vector<TConnectedUsers> users;
  // The statement lists the other attachments, not the module's own: one row while this connection
  // lives, none after its reset.
  auto second = db.Connect();
  EXPECT_TRUE(dm->ExecSQLResultT(QStringLiteral("Common\\ConnectedUsers"), {}, {}, users));
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0].USERNAME, QStringLiteral("Ismeretlen"));
  QString names;
  EXPECT_EQ(dm->ConnectedUsers(names), 1);
  EXPECT_TRUE(names.startsWith(QStringLiteral("Felhasználó (1): "))) << names.toStdString();
  second.reset();
  // names still holds the text of the previous call, so the empty string below shows that it is
  // cleared when nobody else is connected.
  EXPECT_EQ(dm->ConnectedUsers(names), 0);
  EXPECT_TRUE(names.isEmpty());

  auto table = dm->GetMemDataSource_Direct(QStringLiteral("select PARTNER_ID, NEV from T_PARTNEREK order by 1"), nullptr);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->RecordCount(), 3);
  // An unknown statement yields a null result, not an exception, both in a group that exists and
  // in one that does not.
  EXPECT_FALSE(dm->GetMemDataSource(QStringLiteral("Common\\Nincsilyen"), nullptr));
  EXPECT_FALSE(dm->GetMemDataSource(QStringLiteral("Nincsilyen\\Nincsilyen"), nullptr));
}

TEST_F(DmMain_Statements, SessionContext)
{
  // The result tells whether the name already had a value: false for the first "12", true when
  // "13" replaces it.
  EXPECT_FALSE(dm->UserSessionValue_Set(QStringLiteral("CEG"), QStringLiteral("12")));
  EXPECT_TRUE(dm->UserSessionValue_Set(QStringLiteral("CEG"), QStringLiteral("13")));
  EXPECT_EQ(dm->UserSessionValue_Get(QStringLiteral("CEG")), QStringLiteral("13"));
  EXPECT_TRUE(dm->UserSessionValue_Exist(QStringLiteral("CEG")));
  EXPECT_FALSE(dm->UserSessionValue_Exist(QStringLiteral("NINCS")));
  // Values with quotes stay values; an empty value removes the name.
  dm->UserSessionValue_Set(QStringList{QStringLiteral("NEV=O'Brien'); end --"), QStringLiteral("CEG=")});
  EXPECT_EQ(dm->UserSessionValue_Get(QStringLiteral("NEV")), QStringLiteral("O'Brien'); end --"));
  EXPECT_EQ(dm->UserSessionValue_Get(QStringLiteral("CEG")), QString());
  dm->SetUserSessionContext(QStringLiteral("TELEPHELY"), Variant(QStringLiteral("7")), nullptr);
  EXPECT_EQ(dm->UserSessionValue_Get(QStringLiteral("TELEPHELY")), QStringLiteral("7"));
}

TEST_F(DmMain_Statements, LoginModeAndVersionHistory)
{
  dm->ExecSQLDirect(QStringLiteral("insert into USERS (USER_ID, NEV, LOGIN_NAME, LOGIN_PSWD, PWDMODE_LOGIN, PWDCHANGE, TOROLT) "
                                   "values (50, 'Kiss', 'kiss', 'ABC', 2, 1, 0)"),
                    {}, {}, nullptr, true);
  dm->ExecSQLDirect(QStringLiteral("insert into USERS (USER_ID, NEV, LOGIN_NAME, LOGIN_PSWD, PWDMODE_LOGIN, PWDCHANGE, TOROLT) "
                                   "values (51, 'Nagy', 'nagy', 'DEF', 1, 0, 1)"),
                    {}, {}, nullptr, true);
  // The variables start with values other than those expected for "kiss", so a result that is not
  // written shows up.
  TPasswordEncodeType mode = TPasswordEncodeType::etSha;
  int id = 0;
  QString pwd;
  bool change = false;
  dm->GetUserLoginMode(QStringLiteral("kiss"), mode, id, pwd, change);
  EXPECT_EQ(mode, TPasswordEncodeType::etPbkdf2);
  EXPECT_EQ(id, 50);
  EXPECT_EQ(pwd, QStringLiteral("ABC"));
  EXPECT_TRUE(change);
  // The user is marked by TOROLT = 1 and counts as not found. The variables still hold 50 and
  // "ABC" from the call before, so this also proves that they are reset.
  dm->GetUserLoginMode(QStringLiteral("nagy"), mode, id, pwd, change);
  EXPECT_EQ(id, -1);
  EXPECT_EQ(mode, TPasswordEncodeType::etSimple);
  EXPECT_TRUE(pwd.isEmpty());

  EXPECT_FALSE(dm->VersionHistoryIsDisabled(50, QStringLiteral("1.0.1")));
  // One disabled version is kept per user: storing 1.0.2 replaces 1.0.1, which is why the older
  // one is reported as enabled again.
  dm->DisableVersionHistory(50, QStringLiteral("1.0.1"));
  dm->DisableVersionHistory(50, QStringLiteral("1.0.2"));
  EXPECT_FALSE(dm->VersionHistoryIsDisabled(50, QStringLiteral("1.0.1")));
  EXPECT_TRUE(dm->VersionHistoryIsDisabled(50, QStringLiteral("1.0.2")));
}

TEST_F(DmMain_Statements, QueriesRunOnTheModulesConnection)
{
  // Another controller registered first must not matter.
  auto other = db.Connect();
  auto tr = dm->CreateTransaction(true);
  auto q = dm->CreateQuery(tr.get());
  EXPECT_EQ(q->Controller(), &dm->fdc_MAIN());
  q->SetSQL(QStringLiteral("select NEV from T_PARTNEREK where PARTNER_ID = :ID"));
  q->SetParamValue(QStringLiteral("ID"), Variant(3));
  q->Open();
  EXPECT_EQ(q->FieldByName(QStringLiteral("NEV")).Value().AsString(), QStringLiteral("Név 3"));
  // Without a transaction the query falls back to the module's own.
  EXPECT_EQ(dm->CreateQuery(nullptr)->Transaction, dm->tr_CONTROLLER());
}

} // namespace
