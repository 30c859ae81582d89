// Bulk import of text values through a temporary table and the caller's script.
#include "support/fbtestdatabase.h"
#include "zef/database/zeffirebirddataimport.h"

#include <gtest/gtest.h>

using namespace zef;
using orvena::test::FbTestDatabase;

namespace {

// Runs a bulk import end to end on a test database: text cells come in through a callback, are
// checked against typed columns, go into a temporary table, and the caller's script moves them to
// TARGET. The fixture wires controller, transaction, columns and script into one importer, and
// each database test sets its own rows. Import returns a code, 0 for success, and Finalize then
// commits or rolls back. The script reports its result through session context variables.
QString FbImportSchema()
{
  return QStringLiteral(R"SQL(
create table TARGET (CODE varchar(5) not null, AMOUNT numeric(15,2), D date, NOTE varchar(40));
create exception EXP_IMPORT 'import failed';
)SQL");
}

// Copies the temporary table into TARGET and reports the count.
const char *CopyScript = R"SQL(execute block as
declare n integer;
begin
  insert into TARGET (CODE, AMOUNT, D, NOTE) select CODE, AMOUNT, D, NOTE from %TABLE%;
  n = rdb$set_context('USER_SESSION', 'IMPORTED_COUNT', (select count(*) from %TABLE%));
end)SQL";

class FbImport_Data : public ::testing::Test
{
protected:
  FbTestDatabase db{FbImportSchema()};
  // Declaration order matters: members are destroyed in reverse, so the importer goes before the
  // transaction, and the transaction before its controller.
  std::unique_ptr<TzefFirebirdController> c = db.Connect();
  std::unique_ptr<TzefTransaction> tr = c->CreateTransaction(QStringLiteral("tr_IMPORT"));
  TzefFirebirdDataImport imp;
  QList<QStringList> data;

  void SetUp() override
  {
    imp.DatabaseController = c.get();
    imp.Transaction = tr.get();
    imp.TableName = QStringLiteral("TMP_IMPORT");
    // The true makes CODE mandatory, which is what rejects row 2 of the bad-row test; the caption
    // replaces the field name in log messages.
    imp.ImportColumns().Add(QStringLiteral("CODE"), QStringLiteral("varchar(5)"), true).SetCaption(QStringLiteral("Kód"));
    imp.ImportColumns().Add(QStringLiteral("AMOUNT"), QStringLiteral("decimal(15,2)"));
    imp.ImportColumns().Add(QStringLiteral("D"), QStringLiteral("date"));
    imp.ImportColumns().Add(QStringLiteral("NOTE"), QStringLiteral("varchar(40)"));
    // Rows and columns are asked for from 1 while the lists count from 0. A short row gives empty
    // cells through value(), but at() needs the row to exist, so RowCount must not exceed
    // data.size().
    imp.OnGetImportData = [this](int row, int col, QString &v) { v = data.at(row - 1).value(col - 1); };
    imp.ImportScript = QString::fromUtf8(CopyScript).split(u'\n');
    // The name goes in without percent signs and fills %TABLE% in the script, so its value has to
    // match TableName.
    imp.SetImportScriptParam(QStringLiteral("TABLE"), QStringLiteral("TMP_IMPORT"));
  }
  int TargetCount()
  {
    return c->ExecSQLResult(QStringLiteral("select count(*) as N from TARGET"), QStringList{QStringLiteral("N")}).AsInteger();
  }
};

} // namespace

TEST_F(FbImport_Data, ValuesAreConvertedCutQuotedAndCommitted)
{
  // Row 1 has a decimal comma and an apostrophe to keep. Row 2 is cut from seven to five
  // characters for varchar(5), its empty amount becomes NULL, and its note loses the outer blanks
  // but keeps the colon.
  data = {{"A1", "12,5", "2024-02-27", "O'Brien"}, {"abcdefg", "", "", " x:y "}};
  imp.RowCount = 2;
  EXPECT_EQ(imp.Import(), 0) << imp.Log().join(u'\n').toStdString();
  EXPECT_EQ(imp.ImportedCount(), 2);
  imp.Finalize(true);
  const Variant rows = c->ExecSQLResult(QStringLiteral("select CODE, AMOUNT, NOTE from TARGET order by CODE"),
                                        {QStringLiteral("CODE"), QStringLiteral("AMOUNT"), QStringLiteral("NOTE")});
  EXPECT_EQ(TzefDatabaseController::GetVarResult(rows, 0, 0).AsString(), QStringLiteral("A1"));
  // Raw currency counts ten-thousandths, so 12.5 is 125000.
  EXPECT_EQ(TzefDatabaseController::GetVarResult(rows, 0, 1).AsCurrency(), Currency::FromRaw(125000));
  EXPECT_EQ(TzefDatabaseController::GetVarResult(rows, 0, 2).AsString(), QStringLiteral("O'Brien"));
  EXPECT_EQ(TzefDatabaseController::GetVarResult(rows, 1, 0).AsString(), QStringLiteral("abcde"));
  EXPECT_TRUE(TzefDatabaseController::GetVarResult(rows, 1, 1).IsNull());
  EXPECT_EQ(TzefDatabaseController::GetVarResult(rows, 1, 2).AsString(), QStringLiteral("x:y"));
  EXPECT_EQ(c->ExecSQLResult(QStringLiteral("select count(*) as N from RDB$RELATIONS where RDB$RELATION_NAME = 'TMP_IMPORT'"),
                             QStringList{QStringLiteral("N")}).AsInteger(), 0) << "Finalize drops the table";
}

// Bad rows in the middle: every row is still checked and logged, nothing reaches the script.
TEST_F(FbImport_Data, BadRowsAreAllLoggedAndNothingIsImported)
{
  data = {{"A1", "1", "2024-02-27"}, {"", "2"}, {"A3", "x1"}, {"A4", "4", "27.02.2024"}, {"A5"}};
  imp.RowCount = 5;
  // Blocks of two put row 2 in the first block and rows 3 and 4 in the second, so a bad block must
  // not end the checking.
  imp.SetMaxInsertBlockCount(2);
  // This 4 is the code for invalid data, not the number of errors, which is three.
  EXPECT_EQ(imp.Import(), 4);
  ASSERT_EQ(imp.Log().size(), 3) << imp.Log().join(u'\n').toStdString();
  EXPECT_TRUE(imp.Log()[0].endsWith(QStringLiteral("Nincs adat a(z) 2. sor 1. oszlopában (Kód)!")));
  EXPECT_TRUE(imp.Log()[0].startsWith(QStringLiteral("-- 20")));
  EXPECT_TRUE(imp.Log()[1].endsWith(QStringLiteral("Hibás lebegőpontos adat a(z) 3. sor 2. oszlopában (AMOUNT)!")));
  EXPECT_TRUE(imp.Log()[2].endsWith(QStringLiteral("Hibás dátum formátum a(z) 4. sor 3. oszlopában (D)!")));
  imp.Finalize(false);
  EXPECT_EQ(TargetCount(), 0);
}

TEST_F(FbImport_Data, BlocksProgressAndScriptOutcomes)
{
  for (int i = 1; i <= 250; ++i)
    data << QStringList{QStringLiteral("C%1").arg(i)};
  imp.RowCount = 250;
  imp.SetMaxInsertBlockCount(100);
  QList<QPair<int, bool>> progress;
  imp.OnImport = [&](int row, bool finishing) { progress << qMakePair(row, finishing); };
  EXPECT_EQ(imp.Import(), 0) << imp.Log().join(u'\n').toStdString();
  // One call at the end of each block, the last holding only 50 rows, then one more with finishing
  // set.
  EXPECT_EQ(progress, (QList<QPair<int, bool>>{{100, false}, {200, false}, {250, false}, {250, true}}));
  imp.Finalize(false);
  EXPECT_EQ(TargetCount(), 0) << "rolled back";

  // A script that fails after naming its row: the log says where, the code says none came in.
  imp.ImportScript = QStringList{
    QStringLiteral("execute block as declare n integer; begin"),
    QStringLiteral("  n = rdb$set_context('USER_SESSION', 'IMPORTED_COUNT', 0);"),
    QStringLiteral("  n = rdb$set_context('USER_SESSION', 'IMPORTERROR_ROW', 17);"),
    QStringLiteral("  exception EXP_IMPORT; end")};
  // Session context variables outlive the failed statement, so the row number set before the
  // exception can still be read for the log.
  EXPECT_EQ(imp.Import(), 5);
  ASSERT_EQ(imp.Log().size(), 1);
  EXPECT_TRUE(imp.Log()[0].contains(QStringLiteral("\r\nAdatSor: 17\r\n"))) << imp.Log()[0].toStdString();
  imp.Finalize(false);

  // Some but not all.
  imp.ImportScript = QStringList{QStringLiteral(
    "execute block as declare n integer; begin n = rdb$set_context('USER_SESSION', 'IMPORTED_COUNT', 3); end")};
  // The count comes from the script's own variable: 3 out of 250 rows gives code 6.
  EXPECT_EQ(imp.Import(), 6);
  EXPECT_EQ(imp.ImportedCount(), 3);
  imp.Finalize(false);
}

TEST_F(FbImport_Data, TableLeftOverIsRecreatedAndNamesAreChecked)
{
  // Same name but a single column X: inserting into it as it stands would fail, so the importer
  // has to replace it.
  c->ExecSQL(QStringLiteral("create global temporary table TMP_IMPORT (X integer) on commit delete rows"));
  data = {{"A1"}};
  imp.RowCount = 1;
  EXPECT_EQ(imp.Import(), 0) << imp.Log().join(u'\n').toStdString();
  imp.Finalize(true);
  EXPECT_EQ(TargetCount(), 1);

  imp.RowCount = 0;
  EXPECT_EQ(imp.Import(), 3);
  imp.Finalize(false);

  // Not a plain identifier, so code 7 comes back and TARGET still holds the one row imported
  // above.
  imp.TableName = QStringLiteral("T; drop table TARGET");
  imp.RowCount = 1;
  EXPECT_EQ(imp.Import(), 7);
  EXPECT_EQ(TargetCount(), 1);
}

TEST(FbImport_Params, ScriptParamsAndBlockCount)
{
  TzefFirebirdDataImport imp;
  imp.SetImportScriptParam(QStringLiteral("A"), QStringLiteral("1"));
  imp.SetImportScriptParam(QStringLiteral("B"), QStringLiteral("2"));
  // A name given again keeps its place and takes the new value, hence A=3 before B=2.
  imp.SetImportScriptParam(QStringLiteral("A"), QStringLiteral("3"));
  EXPECT_EQ(imp.ScriptParams(), (QStringList{QStringLiteral("A=3"), QStringLiteral("B=2")}));
  imp.SetMaxInsertBlockCount(0);
  EXPECT_EQ(imp.MaxInsertBlockCount(), 1);
  TzefImportColumn col;
  col.SetFieldName(QStringLiteral("X"));
  // Without a caption of its own the column follows its field name; an explicit caption survives a
  // rename, and an empty one restores the fallback.
  EXPECT_EQ(col.Caption(), QStringLiteral("X"));
  col.SetFieldName(QStringLiteral("Y"));
  EXPECT_EQ(col.Caption(), QStringLiteral("Y"));
  col.SetCaption(QStringLiteral("Név"));
  col.SetFieldName(QStringLiteral("Z"));
  EXPECT_EQ(col.Caption(), QStringLiteral("Név"));
  col.SetCaption(QString());
  EXPECT_EQ(col.Caption(), QStringLiteral("Z"));
}
