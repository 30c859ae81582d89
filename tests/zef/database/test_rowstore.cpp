// The column store under the data sets: values read back exactly (type code included),
// texts of every length, repeated texts kept once, and the sort order of cells.
#include "zef/database/zefmemtable.h"
#include "zef/database/zefrowstore.h"

#include <gtest/gtest.h>

using namespace zef;

namespace {

QString Described(const Variant &v)
{
  return QStringLiteral("%1 (%2)").arg(v.IsNull() ? QStringLiteral("Null") : v.IsEmpty() ? QStringLiteral("Empty") : v.AsString(),
                                       Variant::TypeName(v.Type()));
}

TEST(Db_RowStore, EveryKindOfValueReadsBackIdentical)
{
  // One column per row of the table: a first value fixes the column's type, the others
  // are of the same type, of another one, Null or Empty.
  const std::vector<std::vector<Variant>> columns = {
    {Variant(int32_t(7)), Variant(int32_t(-2147483647 - 1)), Variant::Null(), Variant(int32_t(0))},
    {Variant(int64_t(1) << 62), Variant(int64_t(-5)), Variant(), Variant(int64_t(0))},
    {Variant(int16_t(-3)), Variant(int32_t(70000)), Variant(int16_t(12)), Variant::Null()},
    {Variant(true), Variant(false), Variant::Null(), Variant(int32_t(1))},
    {Variant(1.5), Variant(-0.1), Variant(1e300), Variant(float(0.25f))},
    {Variant(float(2.5f)), Variant(float(-1.125f)), Variant::Null(), Variant(3.0)},
    {Variant(Currency::FromRaw(12345)), Variant(Currency::FromRaw(-1)), Variant::Null(),
     Variant(QStringLiteral("12,5"))},
    {Variant(TDateTime(45292.0)), Variant(TDateTime(45292.75)), Variant::FromSQLTimeStamp(TDateTime(1.5)),
     Variant::Null()},
    {Variant::FromSQLTimeStamp(TDateTime(45000.5)), Variant::FromSQLTimeStamp(TDateTime(0)), Variant(),
     Variant(TDateTime(2))},
    {Variant(QStringLiteral("Árvíztűrő tükörfúrógép")), Variant(QString()), Variant::Null(),
     Variant::FromString(QStringLiteral("ansi"), varString)},
    {Variant::FromFMTBcd(QStringLiteral("-123.45678")), Variant::FromFMTBcd(QStringLiteral("0.00001")),
     Variant(QStringLiteral("text")), Variant::Null()},
    {Variant(QByteArray("\x00\x01\x02", 3)), Variant(QList<Variant>{Variant(1), Variant(QStringLiteral("a"))}),
     Variant::Null(), Variant(uint64_t(~uint64_t(0)))},
    {Variant::Null(), Variant(), Variant(int32_t(5)), Variant(QStringLiteral("late type change"))},
  };
  const int rows = 4;
  TzefRowStore store;
  store.Reset(int(columns.size()));
  for (int r = 0; r < rows; ++r)
    store.AddSlot();
  for (int r = 0; r < rows; ++r)
    for (size_t c = 0; c < columns.size(); ++c)
      store.Set(uint32_t(r), int(c), columns[c][size_t(r)]);
  for (int r = 0; r < rows; ++r)
    for (size_t c = 0; c < columns.size(); ++c) {
      const Variant &want = columns[c][size_t(r)];
      const Variant have = store.Get(uint32_t(r), int(c));
      EXPECT_TRUE(have.IdenticalTo(want)) << "column " << c << " row " << r << ": " << qPrintable(Described(have))
                                         << " instead of " << qPrintable(Described(want));
    }

  // The same rows added whole, and a short row whose missing cells are Null.
  TzefRowStore whole;
  whole.Reset(int(columns.size()));
  for (int r = 0; r < rows; ++r) {
    std::vector<Variant> row;
    for (const auto &column : columns)
      row.push_back(column[size_t(r)]);
    EXPECT_EQ(whole.AddRow(row), uint32_t(r));
  }
  whole.AddRow({Variant(int32_t(9)), Variant()});
  for (int r = 0; r < rows; ++r)
    for (size_t c = 0; c < columns.size(); ++c)
      EXPECT_TRUE(whole.Get(uint32_t(r), int(c)).IdenticalTo(columns[c][size_t(r)]))
        << "added whole: column " << c << " row " << r << ": " << qPrintable(Described(whole.Get(uint32_t(r), int(c))));
  EXPECT_TRUE(whole.Get(rows, 0).IdenticalTo(Variant(int32_t(9))));
  EXPECT_TRUE(whole.Get(rows, 1).IsEmpty());
  for (size_t c = 2; c < columns.size(); ++c)
    EXPECT_TRUE(whole.Get(rows, int(c)).IsNull()) << "column " << c;

  // A cell written again takes the new value, whatever it held before.
  store.Set(1, 9, Variant(int32_t(3)));
  store.Set(2, 9, Variant(QStringLiteral("back to text")));
  store.Set(3, 11, Variant::Null());
  EXPECT_TRUE(store.Get(1, 9).IdenticalTo(Variant(int32_t(3))));
  EXPECT_TRUE(store.Get(2, 9).IdenticalTo(Variant(QStringLiteral("back to text"))));
  EXPECT_TRUE(store.Get(3, 11).IsNull());
  EXPECT_TRUE(store.IsBlank(1, 12) && store.IsBlank(0, 12) && !store.IsBlank(2, 12));
}

TEST(Db_RowStore, TextsOfEveryLengthAcrossBlocks)
{
  TzefRowStore store;
  store.Reset(1);
  // Lengths around the shared block's room and the own-block limit, written until several
  // blocks are full, so texts start near the end of a block and on a new one.
  std::vector<QString> written;
  const int lengths[] = {0, 1, 4095, 4096, 4097, 30000, 65535, 65536, 100000, 17};
  for (int round = 0; round < 6; ++round)
    for (int len : lengths) {
      QString s(len, QChar(u'a' + round));
      if (len > 2)
        s[len / 2] = QChar(u'ő');
      written.push_back(s);
      store.Set(store.AddSlot(), 0, Variant(s));
    }
  for (size_t i = 0; i < written.size(); ++i)
    ASSERT_EQ(store.Get(uint32_t(i), 0).AsString(), written[i]) << "text " << i;
}

TEST(Db_RowStore, RepeatedTextsAreKeptOnce)
{
  const int n = 20000;
  TzefRowStore repeated, distinct;
  repeated.Reset(1);
  distinct.Reset(1);
  for (int i = 0; i < n; ++i) {
    // A few dozen partner names repeating, as the lines of a ledger do.
    repeated.Set(repeated.AddSlot(), 0, Variant(QStringLiteral("Partner Kft. %1").arg(i % 37)));
    distinct.Set(distinct.AddSlot(), 0, Variant(QStringLiteral("Partner Kft. %1").arg(i)));
  }
  for (int i : {0, 1, 36, 37, n - 1})
    EXPECT_EQ(repeated.Get(uint32_t(i), 0).AsString(), QStringLiteral("Partner Kft. %1").arg(i % 37));
  // Both hold 9 bytes a row (twice that with the vectors' spare room); the repeated names
  // need no more than one text block, the distinct ones about 30 bytes each.
  EXPECT_LT(repeated.MemoryUsed(), size_t(n) * 18 + 2 * 128 * 1024);
  EXPECT_GT(distinct.MemoryUsed(), repeated.MemoryUsed() + size_t(n) * 20);
}

TEST(Db_RowStore, CellsCompareAsTheDataSetsSort)
{
  struct Case {
    Variant A, B;
    int Sign;
    bool NoCase;
  };
  const Case cases[] = {
    {Variant::Null(), Variant(int32_t(-100)), -1, false},
    {Variant(), Variant::Null(), 0, false},
    {Variant(int32_t(2)), Variant(int32_t(10)), -1, false},
    {Variant(int64_t(-1)), Variant(int64_t(1) << 40), -1, false},
    {Variant(Currency::FromRaw(-5)), Variant(Currency::FromRaw(-50)), 1, false},
    {Variant(TDateTime(45292.5)), Variant(TDateTime(45292.25)), 1, false},
    {Variant(-2.5), Variant(-2.5), 0, false},
    // Hungarian letters: "cs" is a letter after "c", accents sort with their base letter.
    {Variant(QStringLiteral("czukor")), Variant(QStringLiteral("csiga")), -1, false},
    {Variant(QStringLiteral("ádám")), Variant(QStringLiteral("Béla")), -1, false},
    {Variant(QStringLiteral("ÉVA")), Variant(QStringLiteral("éva")), 0, true},
    {Variant(QStringLiteral("ÉVA")), Variant(QStringLiteral("éva")), 1, false},
  };
  for (const Case &c : cases) {
    TzefRowStore store;
    store.Reset(1);
    store.Set(store.AddSlot(), 0, c.A);
    store.Set(store.AddSlot(), 0, c.B);
    const int got = store.Compare(0, 0, 1, c.NoCase);
    const int want = ZefCompareValues(c.A, c.B, c.NoCase);
    EXPECT_EQ((got > 0) - (got < 0), c.Sign) << qPrintable(Described(c.A)) << " vs " << qPrintable(Described(c.B));
    EXPECT_EQ((want > 0) - (want < 0), c.Sign) << qPrintable(Described(c.A)) << " vs " << qPrintable(Described(c.B));
  }
}

TEST(Db_RowStore, DataSetKeepsBookmarksApartAcrossReads)
{
  // A bookmark names its row while the set is open; after the rows are read again it names
  // none of the new rows, even though the new rows take the same places.
  TzefMemTable t(QStringLiteral("t"));
  t.AddField(QStringLiteral("ID"), TzefFieldType::ftInteger);
  t.AddField(QStringLiteral("NEV"), TzefFieldType::ftString, 20);
  t.CreateDataSet();
  for (int i = 1; i <= 5; ++i)
    t.AppendRecord({Variant(i), Variant(QStringLiteral("N%1").arg(i))});
  t.SetRecNo(3);
  const TBookmark b = t.GetBookmark();
  t.SetIndexFieldNames(QStringLiteral("ID:D"));
  ASSERT_TRUE(t.BookmarkValid(b));
  t.GotoBookmark(b);
  EXPECT_EQ(t.FieldByName(QStringLiteral("ID")).Value().AsInteger(), 3);
  t.SetRecNo(1);
  const TBookmark first = t.GetBookmark();
  t.GotoBookmark(b);
  t.Delete();
  EXPECT_FALSE(t.BookmarkValid(b));
  EXPECT_TRUE(t.BookmarkValid(first));
  std::vector<TzefDataSet::Row> again;
  for (int i = 1; i <= 5; ++i)
    again.push_back({Variant(i), Variant(QStringLiteral("N%1").arg(i))});
  t.LoadRows(std::move(again));
  EXPECT_EQ(t.RecordCount(), 5);
  EXPECT_FALSE(t.BookmarkValid(b));
  EXPECT_FALSE(t.BookmarkValid(first));
}

} // namespace
