// Table import engine: SQL reader and writer on a fixture database, with bad rows in the
// middle of a batch, and the value texts of the writer.
#include "support/fbtestdatabase.h"
#include "zef/common/datetime.h"
#include "zef/database/zefdatabaseimporter.h"

#include <gtest/gtest.h>

using namespace zef;
using orvena::test::FbTestDatabase;

namespace {

// The source tables allow nulls that the destination forbids; a null NAME is how a test makes the
// database refuse a row. No foreign key links DST_LINE to DST_ACC, so a wrongly translated key
// would be stored without an error and the tests have to compare the values.
QString ImportSchema()
{
  return QStringLiteral(R"SQL(
create table SRC_ACC (ACC_ID integer not null primary key, CODE varchar(10), NAME varchar(40));
create table DST_ACC (ACC_ID integer not null primary key, CODE varchar(10) not null, NAME varchar(40) not null);
create table SRC_LINE (LINE_ID integer not null primary key, ACC_ID integer, AMOUNT numeric(15,2));
create table DST_LINE (LINE_ID integer not null primary key, ACC_ID integer not null, AMOUNT numeric(15,2));
)SQL");
}

class Import_Engine : public ::testing::Test
{
protected:
  FbTestDatabase db{ImportSchema()};
  // Declared after db, so the connection is closed before the fixture database goes.
  std::unique_ptr<TzefFirebirdController> c = db.Connect();

  // A null QString, unlike an empty one, is stored as a database null.
  void AddSource(int id, const QString &code, const QString &name)
  {
    c->ExecSQL(QStringLiteral("insert into SRC_ACC (ACC_ID, CODE, NAME) values (:ID, :CODE, :NAME)"),
               {QStringLiteral("ID"), QStringLiteral("CODE"), QStringLiteral("NAME")},
               {Variant(int32_t(id)), Variant(code), name.isNull() ? Variant::Null() : Variant(name)});
  }
  QList<int> DestIds(const QString &table = QStringLiteral("DST_ACC"), const QString &key = QStringLiteral("ACC_ID"))
  {
    std::vector<int> ids;
    // Table and column names cannot be bound as parameters, so they are put into the text; sorting
    // by the first column makes the lists comparable.
    c->ExecSQLResultT(QStringLiteral("select %1 from %2 order by 1").arg(key, table), key, {}, {}, ids);
    return QList<int>(ids.begin(), ids.end());
  }

  // Accounts task: new key = old key + 1000, found by CODE.
  TzefImportTaskItem &AccountTask(TzefDatabaseImporter &imp, TzefDatabaseImportSQLReader &reader,
                                  TzefDatabaseImportSQLWriter &writer)
  {
    reader.DatabaseController = c.get();
    reader.SQL << QStringLiteral("select ACC_ID, CODE, NAME from SRC_ACC order by ACC_ID");
    writer.DatabaseController = c.get();
    TzefImportTaskItem &t = imp.ImportTask().Add();
    t.TaskName = QStringLiteral("Accounts");
    t.TableName = QStringLiteral("DST_ACC");
    // The task refers to the caller's drivers and does not copy them, so they have to live until
    // the task has run.
    t.SetReader(&reader);
    t.SetWriter(&writer);
    TzefImportFieldMappingItem &id = t.FieldMappings().Add(QStringLiteral("ACC_ID"), QStringLiteral("ACC_ID"), true);
    // The new key never equals the source key by design, and NAME is left out below as well, so
    // CODE alone decides whether a row is already there.
    id.IsComparable = false;
    id.OnGetDestinationValue = [](TzefImportFieldMappingItem &, TzefImportStatus status, Variant &v) {
      // Only an insert gets a new key: source 4 becomes 1004. For another status the event
      // declines and leaves the value alone.
      if (status != TzefImportStatus::isInsertRecord)
        return false;
      v = Variant(int32_t(v.AsInteger() + 1000));
      return true;
    };
    t.FieldMappings().Add(QStringLiteral("CODE"), QStringLiteral("CODE"));
    t.FieldMappings().Add(QStringLiteral("NAME"), QStringLiteral("NAME")).IsComparable = false;
    return t;
  }
};

} // namespace

// A row that the database refuses in the middle of a batch costs only itself: the rows
// before and after it in the same block are written, counted and keyed.
TEST_F(Import_Engine, BadRowInBatchLosesOnlyItself)
{
  // Row 5 gets a null name, which DST_ACC refuses.
  for (int i = 1; i <= 7; ++i)
    AddSource(i, QStringLiteral("C%1").arg(i), i == 5 ? QString() : QStringLiteral("Name %1").arg(i));
  TzefDatabaseImporter imp;
  TzefDatabaseImportSQLReader reader(QStringLiteral("rd"));
  TzefDatabaseImportSQLWriter writer(QStringLiteral("wr"));
  // Blocks of three put rows 4, 5 and 6 together, so the bad row has a good neighbour on each side
  // within its block.
  writer.CommitCount = 3;
  // Without a search for existing rows each source row goes straight to the insert.
  AccountTask(imp, reader, writer).FindDestRecordOption = TzefFindDestrRecordOption::doNone;
  QList<int> failedRows;
  imp.OnRowError = [&](TzefImportTaskItem &, int row, const QString &) { failedRows << row; };

  // Seven rows read, one refused: the result counts the rows written, not those read.
  EXPECT_EQ(imp.Execute(), 6);
  EXPECT_EQ(DestIds(), (QList<int>{1001, 1002, 1003, 1004, 1006, 1007}));
  EXPECT_EQ(failedRows, QList<int>{5});
  ASSERT_EQ(imp.Errors.size(), 1);
  EXPECT_TRUE(imp.Errors.first().startsWith(QStringLiteral("Accounts: 5. sor:"))) << imp.Errors.first().toStdString();
  Variant v;
  // The table name is matched without regard to case, and source key 4 answers with the key it was
  // given on insert.
  EXPECT_TRUE(imp.GetKeyValue(QStringLiteral("dst_acc"), QStringLiteral("ACC_ID"), Variant(int32_t(4)), v));
  EXPECT_EQ(v.AsInteger(), 1004);
  // The key was read as a 32-bit integer column, but a 64-bit 6 finds it too: keys match by value,
  // not by width.
  EXPECT_TRUE(imp.GetKeyValue(QStringLiteral("DST_ACC"), QStringLiteral("ACC_ID"), Variant(int64_t(6)), v));
  EXPECT_FALSE(imp.GetKeyValue(QStringLiteral("DST_ACC"), QStringLiteral("ACC_ID"), Variant(int32_t(5)), v))
    << "a row never written must not translate keys";
}

// A row that fails before it reaches the writer's block (its value event raises) is rolled
// back without dropping the rows waiting in the block before it.
TEST_F(Import_Engine, RowErrorBeforeInsertKeepsPendingRows)
{
  for (int i = 1; i <= 4; ++i)
    AddSource(i, QStringLiteral("C%1").arg(i), QStringLiteral("N%1").arg(i));
  TzefDatabaseImporter imp;
  TzefDatabaseImportSQLReader reader(QStringLiteral("rd"));
  TzefDatabaseImportSQLWriter writer(QStringLiteral("wr"));
  // More than the four rows, so rows 1 and 2 are still waiting in the block when row 3 fails.
  writer.CommitCount = 100;
  TzefImportTaskItem &t = AccountTask(imp, reader, writer);
  t.FindDestRecordOption = TzefFindDestrRecordOption::doNone;
  // The mapping is found by "name" although it was added as "NAME". The event serves to raise an
  // error on the client side, before the database sees the row.
  t.FieldMappings().DestinationFieldItem(QStringLiteral("name"))->OnGetDestinationValue =
    [](TzefImportFieldMappingItem &, TzefImportStatus, Variant &v) {
      if (v.AsString() == u"N3")
        ZEF_RAISE(EConvertError, QStringLiteral("bad name"));
      return false;
    };
  // Rows 1 and 2 survive the failure of row 3, and row 4 is still taken: three written.
  EXPECT_EQ(imp.ExecuteTask(QStringLiteral("ACCOUNTS")), 3);
  EXPECT_EQ(DestIds(), (QList<int>{1001, 1002, 1004}));
  ASSERT_EQ(imp.Errors.size(), 1);
  EXPECT_TRUE(imp.Errors.first().contains(QStringLiteral("bad name")));
}

// doFields: an equal row in the destination is not inserted; its key is recorded, and a
// later task translates foreign keys through the cache.
TEST_F(Import_Engine, FoundRowsAreKeyedAndTranslateForeignKeys)
{
  // Shares only its CODE with the second source row. The key 77 does not follow the rule of adding
  // 1000, so it shows later that the existing row was used.
  c->ExecSQL(QStringLiteral("insert into DST_ACC values (77, 'C2', 'Existing')"));
  AddSource(1, QStringLiteral("C1"), QStringLiteral("One"));
  AddSource(2, QStringLiteral("C2"), QStringLiteral("Two"));
  c->ExecSQL(QStringLiteral("insert into SRC_LINE values (1, 1, 10.5)"));
  c->ExecSQL(QStringLiteral("insert into SRC_LINE values (2, 2, null)"));

  TzefDatabaseImporter imp;
  TzefDatabaseImportSQLReader accReader(QStringLiteral("rdAcc")), lineReader(QStringLiteral("rdLine"));
  TzefDatabaseImportSQLWriter accWriter(QStringLiteral("wrAcc")), lineWriter(QStringLiteral("wrLine"));
  // The find option is left at its default here, which looks for an equal row by the comparable
  // fields.
  AccountTask(imp, accReader, accWriter);
  lineReader.DatabaseController = c.get();
  lineReader.SQL << QStringLiteral("select LINE_ID, ACC_ID, AMOUNT from SRC_LINE order by LINE_ID");
  lineWriter.DatabaseController = c.get();
  TzefImportTaskItem &lines = imp.ImportTask().Add();
  lines.TaskName = QStringLiteral("Lines");
  lines.TableName = QStringLiteral("DST_LINE");
  lines.FindDestRecordOption = TzefFindDestrRecordOption::doNone;
  lines.SetReader(&lineReader);
  lines.SetWriter(&lineWriter);
  lines.FieldMappings().Add(QStringLiteral("LINE_ID"), QStringLiteral("LINE_ID"), true);
  lines.FieldMappings().Add(QStringLiteral("ACC_ID"), QStringLiteral("ACC_ID")).OnGetDestinationValue =
    [&imp](TzefImportFieldMappingItem &, TzefImportStatus, Variant &v) {
      // v is both the key looked up and the place for the answer: account 1 becomes 1001, account
      // 2 becomes 77.
      return imp.GetKeyValue(QStringLiteral("DST_ACC"), QStringLiteral("ACC_ID"), v, v);
    };
  lines.FieldMappings().Add(QStringLiteral("AMOUNT"), QStringLiteral("AMOUNT"));

  // The accounts have to run before the lines, since this run fills the key cache that the lines'
  // event reads. C1 is inserted and C2 is found, so one row is counted.
  EXPECT_EQ(imp.ExecuteTask(QStringLiteral("accounts")), 1);
  EXPECT_EQ(DestIds(), (QList<int>{77, 1001}));
  Variant v;
  ASSERT_TRUE(imp.GetKeyValue(QStringLiteral("DST_ACC"), QStringLiteral("ACC_ID"), Variant(int32_t(2)), v));
  EXPECT_EQ(v.AsInteger(), 77);
  EXPECT_EQ(imp.ExecuteTask(QStringLiteral("Lines")), 2);
  std::vector<int> accs;
  c->ExecSQLResultT(QStringLiteral("select ACC_ID from DST_LINE order by LINE_ID"), QStringLiteral("ACC_ID"), {}, {}, accs);
  EXPECT_EQ(accs, (std::vector<int>{1001, 77}));
  Variant nullAmount = c->ExecSQLResult(QStringLiteral("select AMOUNT from DST_LINE where LINE_ID = 2"),
                                        QStringList{QStringLiteral("AMOUNT")});
  EXPECT_TRUE(nullAmount.IsNull());
  // Running the accounts again with fresh drivers finds every row: nothing new.
  TzefDatabaseImportSQLReader again(QStringLiteral("rdAgain"));
  again.DatabaseController = c.get();
  again.SQL = accReader.SQL;
  TzefDatabaseImportSQLWriter againWriter(QStringLiteral("wrAgain"));
  againWriter.DatabaseController = c.get();
  TzefImportTaskItem *acc = imp.ImportTask().TaskByName(QStringLiteral("accounts"));
  ASSERT_NE(acc, nullptr);
  acc->SetReader(&again);
  acc->SetWriter(&againWriter);
  // C1 is now found as 1001 and C2 as 77, so nothing is inserted and the destination stays as it
  // was.
  EXPECT_EQ(imp.ExecuteTask(QStringLiteral("Accounts")), 0);
  EXPECT_EQ(DestIds(), (QList<int>{77, 1001}));
  EXPECT_TRUE(imp.Errors.isEmpty()) << imp.Errors.join(u'\n').toStdString();
}

TEST_F(Import_Engine, CommitCountGivesBlocksOfThatSize)
{
  // The apostrophe in each name has to survive the quoting in the writer's SQL text.
  for (int i = 1; i <= 7; ++i)
    AddSource(i, QStringLiteral("C%1").arg(i), QStringLiteral("N'%1").arg(i));
  struct Case { int commitCount; int executions; };
  // Seven rows in blocks of 1 run 7 times, in blocks of 3 run as 3 + 3 + 1, and a limit of 100
  // leaves one part-filled block that still has to be written at the end.
  for (const Case k : {Case{1, 7}, Case{3, 3}, Case{100, 1}}) {
    // Each round needs an empty table: the task looks for rows by CODE and would otherwise find
    // those of the round before and insert none.
    c->ExecSQL(QStringLiteral("delete from DST_ACC"));
    TzefDatabaseImporter imp;
    TzefDatabaseImportSQLReader reader(QStringLiteral("rd"));
    TzefDatabaseImportSQLWriter writer(QStringLiteral("wr"));
    writer.CommitCount = k.commitCount;
    AccountTask(imp, reader, writer);
    EXPECT_EQ(imp.Execute(), 7) << k.commitCount;
    EXPECT_EQ(writer.ExecutedBlockCount(), k.executions) << k.commitCount;
    EXPECT_EQ(DestIds().size(), 7);
  }
  const Variant name = c->ExecSQLResult(QStringLiteral("select NAME from DST_ACC where ACC_ID = 1003"),
                                        QStringList{QStringLiteral("NAME")});
  EXPECT_EQ(name.AsString(), QStringLiteral("N'3"));
}

TEST(Import_Tasks, ConfigurationAndTaskTree)
{
  TzefDatabaseImporter imp;
  TzefImportTaskItem &skipped = imp.ImportTask().Add();
  skipped.TaskName = QStringLiteral("Skipped");
  bool opened = false;
  // Turning need off ends the task before its drivers are looked at: it has no reader, yet it
  // returns 0 instead of raising.
  skipped.OnNeedExecute = [](TzefImportTaskItem &, bool &need) { need = false; };
  skipped.OnImportTask = [&](TzefImportTaskItem &) { opened = true; };
  EXPECT_EQ(imp.ExecuteTask(QStringLiteral("skipped")), 0);
  EXPECT_FALSE(opened);

  try {
    imp.ExecuteTask(QStringLiteral("Nope"));
    // Reached only when nothing was raised, so a missing exception fails the test instead of
    // passing unseen.
    FAIL();
  } catch (const EZEFImportException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Task \"Nope\" not found!"));
  }

  TzefImportTaskItem &noReader = imp.ImportTask().Add();
  noReader.TaskName = QStringLiteral("Bare");
  try {
    noReader.Execute();
    FAIL();
  } catch (const EZEFImportException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Reader not found for task \"Bare\""));
  }
  {
    // A destroyed driver is dropped from every task that refers to it.
    TzefDatabaseImportSQLReader reader(QStringLiteral("rd"));
    noReader.SetReader(&reader);
    // The same reader is set on the task and on its sub-task, so the clean-up has to reach down
    // the task tree.
    TzefImportTaskItem &sub = noReader.SubTask().Add();
    sub.SetReader(&reader);
    EXPECT_EQ(sub.Reader(), &reader);
  }
  EXPECT_EQ(noReader.Reader(), nullptr);
  EXPECT_EQ(noReader.SubTask().Items(0).Reader(), nullptr);

  // Sub-tasks: the parent returns the sum, its own drivers unused.
  TzefDatabaseImporter tree;
  TzefImportTaskItem &parent = tree.ImportTask().Add();
  // Gives n records without a database: NextRecord counts left down and GetEof turns true at zero.
  struct CountingReader : TzefCustomDatabaseReader {
    int left;
    explicit CountingReader(int n) : left(n) {}
    bool IsOpen() const override { return true; }
    bool GetEof() override { return left <= 0; }
    void NextRecord() override { --left; }
  };
  struct CountingWriter : TzefCustomDatabaseWriter {
    bool IsOpen() const override { return true; }
    // Reports one row for each call, so the result of a task equals the number of records its
    // reader gave.
    int InsertRecord() override { return 1; }
  };
  CountingReader r1(2), r2(3);
  CountingWriter w1, w2;
  TzefImportTaskItem &a = parent.SubTask().Add();
  a.SetReader(&r1);
  a.SetWriter(&w1);
  a.FindDestRecordOption = TzefFindDestrRecordOption::doNone;
  // Keeps the default find option, unlike the first sub-task; with no field mapped its records are
  // inserted all the same.
  TzefImportTaskItem &b = parent.SubTask().Add();
  b.SetReader(&r2);
  b.SetWriter(&w2);
  // Two records from the first sub-task and three from the second.
  EXPECT_EQ(tree.Execute(), 5);
}

TEST(Import_KeyCache, KeysByNameAndValue)
{
  TzefImportKeyCache cache;
  cache.AddKeyValue(QStringLiteral("t.id"), Variant(int32_t(1)), Variant(int32_t(10)));
  // The same entry as above, since the name ignores case: the later 11 replaces the 10.
  cache.AddKeyValue(QStringLiteral("T.ID"), Variant(int32_t(1)), Variant(int32_t(11)));
  Variant v;
  // Stored under a 32-bit 1 and asked with a 64-bit 1: the width does not matter.
  ASSERT_TRUE(cache.GetKeyValue(QStringLiteral("T.Id"), Variant(int64_t(1)), v));
  EXPECT_EQ(v.AsInteger(), 11);
  // A null key finds nothing, so a null reference is not translated.
  EXPECT_FALSE(cache.GetKeyValue(QStringLiteral("T.ID"), Variant::Null(), v));
  EXPECT_FALSE(cache.GetKeyValue(QStringLiteral("T.ID"), Variant(int32_t(2)), v));
  // The name is part of the key: the value 1 is known under T.ID but not under U.ID.
  EXPECT_FALSE(cache.GetKeyValue(QStringLiteral("U.ID"), Variant(int32_t(1)), v));
  cache.Clear();
  EXPECT_FALSE(cache.GetKeyValue(QStringLiteral("T.ID"), Variant(int32_t(1)), v));
}

TEST(Import_ValueText, InsertAndCompareForms)
{
  // No controller is set, as the text is made from the value alone.
  TzefDatabaseImportSQLWriter w;
  // The insert form stands in a list of values, the compare form behind a column name. Null needs
  // "is null" there, because "= null" is never true in SQL.
  struct Case { Variant value; const char *insert; const char *compare; };
  // Decimals lose their trailing zeros, so 12.3400 gives 12.34 and 5.000 gives 5 without a point.
  // Raw currency counts ten-thousandths: 12345000 is 1234.5. A timestamp at midnight is written
  // with its date only but is still cast to timestamp.
  const Case cases[] = {
    {Variant::Null(), "null", "is null"},
    {Variant(), "null", "is null"},
    {Variant(QStringLiteral("O'Brien")), "'O''Brien'", "= 'O''Brien'"},
    {Variant(int32_t(42)), "42", "= 42"},
    {Variant(int64_t(-7)), "-7", "= -7"},
    {Variant(true), "1", "= 1"},
    {Variant(false), "0", "= 0"},
    {Variant(12.5), "12.5", "= 12.5"},
    {Variant(Currency::FromRaw(12345000)), "1234.5", "= 1234.5"},
    {Variant(EncodeDate(2024, 2, 27)), "cast('2024-02-27' as date)", "= cast('2024-02-27' as date)"},
    {Variant::FromSQLTimeStamp(TDateTime(EncodeDate(2024, 2, 27).Value() + EncodeTime(13, 5, 9).Value())),
     "cast('2024-02-27 13:05:09' as timestamp)", "= cast('2024-02-27 13:05:09' as timestamp)"},
    {Variant::FromSQLTimeStamp(EncodeDate(2024, 2, 27)), "cast('2024-02-27' as timestamp)",
     "= cast('2024-02-27' as timestamp)"},
    {Variant::FromFMTBcd(QStringLiteral("12.3400")), "12.34", "= 12.34"},
    {Variant::FromFMTBcd(QStringLiteral("5.000")), "5", "= 5"},
  };
  for (const Case &k : cases) {
    // The expected text is added to the message, since the loop alone would not tell which case
    // failed.
    EXPECT_EQ(w.ValueText(k.value, false), QString::fromUtf8(k.insert)) << k.insert;
    EXPECT_EQ(w.ValueText(k.value, true), QString::fromUtf8(k.compare)) << k.compare;
  }
}
