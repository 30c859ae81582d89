// Queries that read in blocks: the rows, their order, sorting, filtering, locating and
// sums equal those of a full read; rows saved while the rest is read appear once; a reader
// closed early lets its transaction go; work in a running transaction is seen.
#include "support/fbtestdatabase.h"
#include "zef/database/zefdatasetmodel.h"
#include "zef/database/zefquery.h"

#include <QDate>
#include <QSignalSpy>
#include <functional>
#include <map>
#include <gtest/gtest.h>

using namespace zef;
using orvena::test::FbTestDatabase;

namespace {

constexpr int kRows = 2500;

class Db_BlockRead : public ::testing::Test
{
protected:
  FbTestDatabase db;
  std::unique_ptr<TzefFirebirdController> c = db.Connect();

  void SetUp() override
  {
    // Repeating names (some missing), amounts below and above zero, a year of dates.
    c->ExecSQL(QStringLiteral(
      "execute block as declare i integer = 0; begin while (i < %1) do begin "
      "insert into BENCH (ID, NEV, OSSZEG, DATUM) values (:i, iif(mod(:i, 97) = 0, null, 'Név ' || mod(:i * 7, 300)), "
      ":i * 1.25 - 100, dateadd(mod(:i, 366) day to date '2024-01-01')); i = i + 1; end end")
                 .arg(kRows));
  }
  std::unique_ptr<TzefQuery> Make(bool inBlocks, int first = 100, int block = 700)
  {
    auto q = std::make_unique<TzefQuery>(QStringLiteral("q_BENCH"), c.get());
    q->SetSQL(QStringLiteral("select ID, NEV, OSSZEG, DATUM from BENCH"));
    q->SQLModify = QStringLiteral("update BENCH set NEV = :NEV where ID = :OLD_ID");
    q->SQLInsert = QStringLiteral("insert into BENCH (ID, NEV, OSSZEG, DATUM) values (:ID, :NEV, :OSSZEG, :DATUM)");
    q->KeyFields = QStringLiteral("ID");
    q->FetchInBlocks = inBlocks;
    q->FirstBlockRows = first;
    q->FetchBlockRows = block;
    return q;
  }
  // Every row of the view, one text per row with each value's type.
  static QStringList Rows(TzefDataSet &ds)
  {
    QStringList out;
    const int n = ds.RecordCount();
    for (int r = 0; r < n; ++r) {
      QString line;
      for (int f = 0; f < ds.FieldCount(); ++f) {
        const Variant v = ds.ViewValue(r, f);
        line += QStringLiteral("%1:%2|").arg(v.Type()).arg(v.IsNull() ? QStringLiteral("<null>") : v.AsString());
      }
      out << line;
    }
    return out;
  }
  int Transactions()
  {
    return int(c->ExecSQLResult(QStringLiteral("select count(*) C from MON$TRANSACTIONS "
                                               "where MON$ATTACHMENT_ID = current_connection"),
                                {QStringLiteral("C")})
                 .AsInt64());
  }
};

TEST_F(Db_BlockRead, BlocksGiveTheRowsOfAFullRead)
{
  auto full = Make(false);
  full->Open();
  const QStringList want = Rows(*full);
  ASSERT_EQ(want.size(), kRows);
  struct Case { int First, Block; };
  // A table longer than the blocks, an exact multiple of them, and one shorter than the
  // first block.
  for (const Case k : {Case{100, 700}, Case{500, 500}, Case{7, 333}, Case{kRows + 1, 10}}) {
    auto q = Make(true, k.First, k.Block);
    q->Open();
    EXPECT_EQ(q->FetchPending(), k.First < kRows) << k.First << "/" << k.Block;
    EXPECT_EQ(q->FetchedCount(), std::min(k.First, kRows));
    EXPECT_EQ(q->FieldByName(QStringLiteral("ID")).Value().AsInteger(),
              full->ViewValue(0, 0).AsInteger()); // the first row is current
    EXPECT_EQ(Rows(*q), want) << k.First << "/" << k.Block;
    EXPECT_FALSE(q->FetchPending());
  }
}

TEST_F(Db_BlockRead, WholeSetOperationsReadTheRestFirst)
{
  // Each operation runs on a fresh set still reading and on a full read; the answers match.
  struct Op {
    const char *Name;
    std::function<QString(TzefQuery &)> Run;
  };
  auto id = [](TzefQuery &q) { return q.FieldByName(QStringLiteral("ID")).Value().AsString(); };
  const Op ops[] = {
    {"count", [](TzefQuery &q) { return QString::number(q.RecordCount()); }},
    {"last", [&](TzefQuery &q) { q.Last(); return id(q) + QStringLiteral("/") + QString::number(q.RecNo()); }},
    {"walk to the end",
     [](TzefQuery &q) {
       Currency sum;
       int n = 0;
       for (q.First(); !q.Eof(); q.Next()) {
         const Variant v = q.FieldByName(QStringLiteral("OSSZEG")).Value();
         sum += v.AsCurrency();
         ++n;
       }
       return QStringLiteral("%1 rows, %2").arg(n).arg(sum.ToString());
     }},
    {"move by", [&](TzefQuery &q) { q.MoveBy(2000); return id(q); }},
    {"record number", [&](TzefQuery &q) { q.SetRecNo(2222); return id(q); }},
    {"locate past the first block",
     [&](TzefQuery &q) {
       const bool found = q.Locate(QStringLiteral("ID"), Variant(1500));
       return QStringLiteral("%1 %2 %3").arg(found).arg(id(q), q.FieldByName(QStringLiteral("NEV")).Value().AsString());
     }},
    {"locate nothing", [](TzefQuery &q) { return QString::number(q.Locate(QStringLiteral("ID"), Variant(-7))); }},
    {"sort", [](TzefQuery &q) {
       q.SetIndexFieldNames(QStringLiteral("NEV:D;ID"));
       return Rows(q).join(u'\n');
     }},
    {"append", [](TzefQuery &q) {
       // Appended after the last row, as after a full read (kept local here).
       q.SQLInsert.clear();
       q.Append();
       q.FieldByName(QStringLiteral("ID")).SetValue(Variant(99999));
       q.Post();
       return QStringLiteral("%1/%2").arg(q.RecNo()).arg(q.RecordCount());
     }},
    {"filter", [](TzefQuery &q) {
       q.OnFilterRecord = [](TzefDataSet &ds) {
         return ds.FieldByName(QStringLiteral("OSSZEG")).Value().AsCurrency() > Currency(2000);
       };
       q.SetFiltered(true);
       return Rows(q).join(u'\n');
     }},
  };
  for (const Op &op : ops) {
    auto full = Make(false);
    full->Open();
    auto q = Make(true);
    q->Open();
    ASSERT_TRUE(q->FetchPending());
    EXPECT_EQ(op.Run(*q), op.Run(*full)) << op.Name;
  }
  // A locate that finds its row early reads no further than it must.
  auto q = Make(true);
  q->Open();
  ASSERT_TRUE(q->Locate(QStringLiteral("ID"), Variant(50)));
  EXPECT_TRUE(q->FetchPending());
  EXPECT_EQ(q->FetchedCount(), 100);
}

TEST_F(Db_BlockRead, AnIndexTheRowsArriveInNeedsNoFullRead)
{
  // The client index against the statement's own order: where the server already sorts
  // the rows that way, the set keeps reading in blocks; otherwise it reads the rest first.
  // Either way the view equals a full read sorted by the same index.
  struct Case {
    const char *Order, *Index;
    bool KeepsReading;
    const char *Select = "select b.ID, b.NEV, b.OSSZEG, b.DATUM from BENCH b ";
  };
  const char *const star = "select b.* from BENCH b ";
  const char *const joined = "select b.*, c.NEV as MASIK from BENCH b left join BENCH c on c.ID = b.ID + 1 ";
  const Case cases[] = {
    {"order by OSSZEG", "OSSZEG", true},
    {"order by b.OSSZEG desc", "OSSZEG:D", true},
    {"order by b.DATUM, b.ID", "DATUM", true},
    {"order by  b.DATUM asc , b.ID desc", "DATUM:A;ID:D", true},
    {"order by OSSZEG", "OSSZEG:D", false},          // the other direction
    {"order by b.NEV, b.ID", "NEV", false},          // texts: the collations may differ
    {"order by b.DATUM", "DATUM;ID", false},         // only the first part is given
    {"order by 3", "OSSZEG", false},                 // by position
    {"order by b.DATUM nulls last", "DATUM", false}, // not the default place of nulls
    {"", "ID", false},
    // Columns a star brings in, as the lists select their main table.
    {"order by b.DATUM, b.ID", "DATUM;ID", true, star},
    {"order by DATUM desc", "DATUM:D", true, star},
    {"order by b.OSSZEG", "OSSZEG", true, joined},
    {"order by c.OSSZEG", "OSSZEG", false, joined},  // the joined table's column of that name
    {"order by b.ID", "ID", true, "select * from BENCH b where b.ID in (select ID from BENCH union select 0 from BENCH) "},
  };
  for (const Case &k : cases) {
    for (const bool beforeOpen : {true, false}) {
      SCOPED_TRACE(std::string(k.Select) + k.Order + " / " + k.Index + (beforeOpen ? " before open" : " while reading"));
      const QString sql = QString::fromLatin1(k.Select) + QString::fromLatin1(k.Order);
      auto full = Make(false);
      full->SetSQL(sql);
      full->SetIndexFieldNames(QString::fromLatin1(k.Index));
      full->Open();
      auto q = Make(true);
      q->SetSQL(sql);
      if (beforeOpen)
        q->SetIndexFieldNames(QString::fromLatin1(k.Index));
      q->Open();
      if (!beforeOpen)
        q->SetIndexFieldNames(QString::fromLatin1(k.Index));
      EXPECT_EQ(q->FetchPending(), k.KeepsReading);
      if (beforeOpen) {
        EXPECT_EQ(q->RecNo(), 1); // else the current row stays current wherever it went
      }
      EXPECT_EQ(q->ViewValue(0, 0).AsInteger(), full->ViewValue(0, 0).AsInteger());
      EXPECT_EQ(Rows(*q), Rows(*full));
    }
  }
}

TEST_F(Db_BlockRead, ARowSavedOutOfOrderWhileReadingIsSortedIn)
{
  auto q = Make(true);
  q->SetSQL(QStringLiteral("select ID, NEV, OSSZEG, DATUM from BENCH order by OSSZEG"));
  q->SetIndexFieldNames(QStringLiteral("OSSZEG"));
  q->Open();
  ASSERT_TRUE(q->FetchPending());
  // A row moved past the rows still to come, one moved to the front, one added.
  q->SQLModify.clear();
  q->SQLInsert.clear();
  ASSERT_TRUE(q->Locate(QStringLiteral("ID"), Variant(10)));
  q->Edit();
  q->FieldByName(QStringLiteral("OSSZEG")).SetValue(Variant(Currency(100000)));
  q->Post();
  ASSERT_TRUE(q->Locate(QStringLiteral("ID"), Variant(20)));
  q->Edit();
  q->FieldByName(QStringLiteral("OSSZEG")).SetValue(Variant(Currency(-1000)));
  q->Post();
  q->Insert();
  q->FieldByName(QStringLiteral("ID")).SetValue(Variant(9999));
  q->FieldByName(QStringLiteral("OSSZEG")).SetValue(Variant(Currency(1500)));
  q->Post();
  EXPECT_EQ(q->FieldByName(QStringLiteral("ID")).Value().AsInteger(), 9999);
  ASSERT_TRUE(q->FetchPending());
  while (q->FetchNextBlock()) {
  }
  ASSERT_EQ(q->RecordCount(), kRows + 1);
  std::map<int, int> seen;
  for (int r = 0; r < q->RecordCount(); ++r) {
    ++seen[q->ViewValue(r, 0).AsInteger()];
    if (r > 0) {
      ASSERT_LE(q->ViewValue(r - 1, 2).AsCurrency(), q->ViewValue(r, 2).AsCurrency()) << "row " << r;
    }
  }
  EXPECT_EQ(int(seen.size()), kRows + 1);
  EXPECT_EQ(q->ViewValue(0, 0).AsInteger(), 20);
  EXPECT_EQ(q->ViewValue(kRows, 0).AsInteger(), 10);
  EXPECT_EQ(q->FieldByName(QStringLiteral("ID")).Value().AsInteger(), 9999); // still the current row
}

TEST_F(Db_BlockRead, RowsSavedWhileReadingAppearOnce)
{
  auto q = Make(true);
  q->Open();
  ASSERT_TRUE(q->FetchPending());
  // The user edits a row shown and adds one; someone else adds one too.
  ASSERT_TRUE(q->Locate(QStringLiteral("ID"), Variant(10)));
  q->Edit();
  q->FieldByName(QStringLiteral("NEV")).SetValue(Variant(QStringLiteral("Átírt")));
  q->Post();
  q->Insert(); // where the user stands (an append would read the rest first)
  q->FieldByName(QStringLiteral("ID")).SetValue(Variant(9999));
  q->FieldByName(QStringLiteral("NEV")).SetValue(Variant(QStringLiteral("Új")));
  q->Post();
  auto other = db.Connect();
  other->ExecSQL(QStringLiteral("insert into BENCH (ID, NEV) values (8888, 'Másik')"));
  ASSERT_TRUE(q->FetchPending());
  q->FetchAll();

  // One consistent list: every row read once, the edit kept, the own row once; the other
  // program's row comes with the next read, as it would with a full read made at the start.
  std::map<int, int> seen;
  for (int r = 0; r < q->RecordCount(); ++r)
    ++seen[q->ViewValue(r, 0).AsInteger()];
  EXPECT_EQ(int(seen.size()), kRows + 1);
  EXPECT_EQ(q->RecordCount(), kRows + 1);
  for (const auto &[key, count] : seen)
    ASSERT_EQ(count, 1) << "ID " << key;
  EXPECT_TRUE(seen.count(9999));
  EXPECT_FALSE(seen.count(8888));
  ASSERT_TRUE(q->Locate(QStringLiteral("ID"), Variant(10)));
  EXPECT_EQ(q->FieldByName(QStringLiteral("NEV")).Value().AsString(), QStringLiteral("Átírt"));

  q->Refresh();
  EXPECT_EQ(q->RecordCount(), kRows + 2);
  EXPECT_TRUE(q->Locate(QStringLiteral("ID"), Variant(8888)));
  EXPECT_TRUE(q->Locate(QStringLiteral("ID"), Variant(9999)));
}

TEST_F(Db_BlockRead, ClosingEarlyLetsTheReadersTransactionGo)
{
  const int before = Transactions();
  auto q = Make(true);
  q->Open();
  ASSERT_TRUE(q->FetchPending());
  EXPECT_EQ(Transactions(), before + 1);
  q->Close();
  EXPECT_FALSE(q->FetchPending());
  EXPECT_EQ(Transactions(), before);

  q->Open();
  q->FetchNextBlock();
  EXPECT_EQ(q->FetchedCount(), 800);
  q.reset(); // a set destroyed while reading
  EXPECT_EQ(Transactions(), before);

  // Read to the end, the reader ends its transaction by itself.
  auto r = Make(true);
  r->Open();
  r->FetchAll();
  EXPECT_EQ(Transactions(), before);
  EXPECT_EQ(r->RecordCount(), kRows);
}

// A read in parts split on the ordering column: the parts one after the other are the
// statement's rows in its order, every part on the snapshot of the open (rows another
// program saves or deletes meanwhile change no part), and its transaction goes at the end.
TEST_F(Db_BlockRead, AReadInPartsIsTheWholeReadOnOneSnapshot)
{
  c->ExecSQL(QStringLiteral("update BENCH set DATUM = null where mod(ID, 500) = 3"));
  const auto make = [this](bool AParts) {
    auto q = Make(true, 50, 400);
    q->SetSQL(QStringLiteral("select ID, NEV, OSSZEG, DATUM from BENCH order by DATUM"));
    if (AParts)
      q->ReadParts = [] {
        return TzefQuery::TzefReadParts{{QStringLiteral("DATUM is null"), QStringLiteral("DATUM <= :HATAR"),
                                         QStringLiteral("DATUM > :HATAR")},
                                        {QStringLiteral("HATAR")},
                                        {Variant(TDateTime::FromQDate(QDate(2024, 1, 20)))}};
      };
    return q;
  };
  // Each row's date in the order read, and the rows read.
  const auto read = [](TzefQuery &q) {
    QStringList dates;
    std::map<int, int> ids;
    for (int r = 0; r < q.RecordCount(); ++r) {
      dates << (q.ViewValue(r, 3).IsNull() ? QString() : q.ViewValue(r, 3).AsString());
      ++ids[q.ViewValue(r, 0).AsInteger()];
    }
    return std::pair{dates, ids};
  };
  auto full = make(false);
  full->Open();
  const auto want = read(*full);
  full->Close();
  ASSERT_EQ(want.first.size(), kRows);
  ASSERT_TRUE(want.first.first().isEmpty());

  const int before = Transactions();
  auto q = make(true);
  q->Open();
  EXPECT_EQ(q->FetchedCount(), 50);
  EXPECT_EQ(Transactions(), before + 1) << "one snapshot for every part";
  auto other = db.Connect();
  other->ExecSQL(QStringLiteral("insert into BENCH (ID, NEV, DATUM) values (8881, 'Korai', date '2024-01-02')"));
  other->ExecSQL(QStringLiteral("insert into BENCH (ID, NEV, DATUM) values (8882, 'Késői', date '2024-11-02')"));
  other->ExecSQL(QStringLiteral("delete from BENCH where ID = 2000"));
  q->FetchAll();
  EXPECT_EQ(read(*q), want);
  EXPECT_EQ(Transactions(), before);

  // Closed in the middle of a later part, its transaction goes too.
  auto r = make(true);
  r->Open();
  r->FetchNextBlock();
  r->FetchNextBlock();
  r.reset();
  EXPECT_EQ(Transactions(), before);
}

TEST_F(Db_BlockRead, WorkInARunningTransactionIsSeen)
{
  c->StartTransaction(c->DefaultTransaction());
  c->ExecSQL(QStringLiteral("insert into BENCH (ID, NEV) values (7777, 'Folyamatban')"), {}, {}, nullptr,
             TzefTransactionEnd::deNone);
  auto q = Make(true);
  q->Open();
  EXPECT_EQ(q->RecordCount(), kRows + 1);
  EXPECT_TRUE(q->Locate(QStringLiteral("ID"), Variant(7777)));
  c->RollbackTransaction(c->DefaultTransaction(), true);
}

TEST_F(Db_BlockRead, GridModelAsksForTheNextBlockAtTheEnd)
{
  auto q = Make(true, 100, 700);
  q->Open();
  TzefDataSetModel m(q.get());
  EXPECT_EQ(m.rowCount(), 100);
  EXPECT_TRUE(m.canFetchMore({}));
  QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
  m.fetchMore({}); // the view's rows reach the end of those read: the next block comes
  EXPECT_EQ(q->FetchedCount(), 800);
  EXPECT_EQ(m.rowCount(), 100 + TzefDataSetModel::FetchChunk);
  ASSERT_EQ(inserted.size(), 1); // announced once, as the rows the view asked for
  EXPECT_EQ(inserted[0][1].toInt(), 100);
  EXPECT_EQ(inserted[0][2].toInt(), 100 + TzefDataSetModel::FetchChunk - 1);
  // A block read elsewhere extends a view that had every row read.
  while (m.rowCount() < q->FetchedCount())
    m.fetchMore({});
  q->FetchNextBlock();
  EXPECT_EQ(m.rowCount(), 800 + TzefDataSetModel::FetchChunk);
  while (m.canFetchMore({}))
    m.fetchMore({});
  EXPECT_EQ(m.rowCount(), kRows);
  EXPECT_FALSE(q->FetchPending());
  EXPECT_EQ(m.data(m.index(kRows - 1, 0)).toString(), q->ViewDisplayText(kRows - 1, 0));
}

} // namespace
