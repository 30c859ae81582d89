// The delimited-file reader: values by row and column, the delimiter code, quote removal
// and the four read errors with their codes and file positions.
#include "zef/ui/zefcsv.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zef;

namespace {

QStringList RowValues(TzefCSV &csv)
{
  QStringList r;
  for (int c = 1; c <= csv.DataColCount(); ++c)
    r << csv.GetDataRowValue(c);
  return r;
}

// Runs an action that must fail and hands back the error.
template <class F>
EZefCSVException Failure(F action)
{
  try {
    action();
  } catch (const EZefCSVException &e) {
    return e;
  }
  ADD_FAILURE() << "no EZefCSVException";
  return EZefCSVException(QString(), 0, 0, 0);
}

} // namespace

TEST(ZefCsv, LinesAreCutAtEveryDelimiter)
{
  struct Case
  {
    const char *Line;
    bool RemoveQuote;
    QStringList Values;
  };
  const Case cases[] = {
      {"a;b;", false, {"a", "b", ""}},                        // a trailing delimiter gives an empty last value
      {";;x", false, {"", "", "x"}},                          // delimiters in a row give empty values
      {" a ; \"b;c\" ", false, {" a ", " \"b", "c\" "}},      // quotes mean nothing, blanks stay
      {"eleje<#59>vége;2", false, {"eleje;vége", "2"}},       // the code stands for the delimiter
      {"\"ab\"\"c\";x", true, {"ab\"c", "x"}},                // outer quotes go, a doubled one stays single
      {"\"ab;\"c\"", true, {"\"ab", "c"}},                    // a quote only at one end is kept
      {"\"\";\"", true, {"", "\""}},                          // two quotes are an empty value; one stays
      {"\"x\";y", false, {"\"x\"", "y"}},                     // without RemoveQuote quotes are kept
  };
  for (const Case &c : cases) {
    TzefCSV csv;
    csv.SetRemoveQuote(c.RemoveQuote);
    csv.LoadFromText(QString::fromUtf8(c.Line));
    EXPECT_EQ(RowValues(csv), c.Values) << c.Line;
  }
}

TEST(ZefCsv, RowsCountsAndTheFourErrors)
{
  TzefCSV csv;
  csv.SetSkipRowCount(1);
  csv.LoadFromText(QStringLiteral("fej1;fej2\r\nA;1\n\rB;2\n"));
  // CR LF, LF and CR each end a line; the final line break adds none.
  EXPECT_EQ(csv.RowCount(), 4);
  EXPECT_EQ(csv.DataRowCount(), 3);
  EXPECT_EQ(csv.DataRow(), 1);
  EXPECT_EQ(RowValues(csv), (QStringList{"A", "1"}));
  EXPECT_FALSE(csv.IsEof());

  // The empty line has no values: any column of it is error 3 with its file line.
  csv.SetDataRow(2);
  EXPECT_EQ(csv.DataColCount(), 0);
  EZefCSVException e = Failure([&] { csv.GetDataRowValue(1); });
  EXPECT_EQ(e.ErrorCode, 3);
  EXPECT_EQ(e.RowNumber, 3);
  EXPECT_EQ(e.Message(), QStringLiteral("Nincs adat ebben (3) sorban!"));

  EXPECT_EQ(csv.GetDataValues(3, 2), QStringLiteral("2"));
  EXPECT_TRUE(csv.IsEof());

  e = Failure([&] { csv.GetDataRowValue(3); });
  EXPECT_EQ(e.ErrorCode, 4);
  EXPECT_EQ(e.RowNumber, 4);
  EXPECT_EQ(e.ColumnNumber, 3);
  EXPECT_EQ(e.Message(), QStringLiteral("Nem található a(z) 3. oszlop a(z) 4. sorban!"));
  EXPECT_EQ(Failure([&] { csv.GetDataRowValue(0); }).ErrorCode, 4);

  // A row past the end: error 2 for its file line, the last data row stays selected.
  csv.SetDataRow(1);
  e = Failure([&] { csv.SetDataRow(4); });
  EXPECT_EQ(e.ErrorCode, 2);
  EXPECT_EQ(e.RowNumber, 5);
  EXPECT_EQ(e.Message(), QStringLiteral("Nincs ennyi (5) adatsor az adatfájlban!"));
  EXPECT_EQ(csv.DataRow(), 3);

  // Nothing loaded.
  TzefCSV empty;
  e = Failure([&] { empty.SetDataRow(2); });
  EXPECT_EQ(e.ErrorCode, 1);
  EXPECT_EQ(e.RowNumber, 0);
  EXPECT_EQ(e.Message(), QStringLiteral("Nincs betöltve adatfájl, vagy nem tartalmaz adatot!"));
  EXPECT_EQ(empty.DataRow(), 0);
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_TRUE(empty.IsEof());
}

TEST(ZefCsv, ChangingTheDelimiterClearsTheCurrentRow)
{
  TzefCSV csv;
  csv.LoadFromText(QStringLiteral("a,b;c\nd,e;f"));
  EXPECT_EQ(RowValues(csv), (QStringList{"a,b", "c"}));
  csv.SetDelimiter(u',');
  EXPECT_EQ(Failure([&] { csv.GetDataRowValue(1); }).ErrorCode, 3);
  csv.SetDataRow(2);
  EXPECT_EQ(RowValues(csv), (QStringList{"d", "e;f"}));
}

TEST(ZefCsv, FilesAreReadOnceByNameAndByTheirByteOrderMark)
{
  QTemporaryDir dir;
  const QString ansi = dir.filePath(QStringLiteral("ansi.csv"));
  const QString utf8 = dir.filePath(QStringLiteral("utf8.csv"));
  {
    QFile f(ansi);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xC1rv\xEDzt\xFBr\xF5;1\r\n"); // CP1250 without a mark
    QFile g(utf8);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("\xEF\xBB\xBF" "tükörfúrógép;2\r\n");
  }
  std::unique_ptr<TzefCSV> csv(TzefCSV::CreateCSV(nullptr, ansi));
  EXPECT_EQ(csv->GetDataRowValue(1), QStringLiteral("Árvíztűrő"));
  csv->SetFileName(utf8);
  EXPECT_EQ(csv->GetDataRowValue(1), QStringLiteral("tükörfúrógép"));

  // The same name again does not read the file again.
  {
    QFile g(utf8);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("x;y\r\nz;w\r\n");
  }
  csv->SetFileName(utf8);
  EXPECT_EQ(csv->RowCount(), 1);

  // A file that cannot be read changes nothing.
  EXPECT_THROW(csv->SetFileName(dir.filePath(QStringLiteral("nincs.csv"))), EFOpenError);
  EXPECT_EQ(csv->FileName(), utf8);
  EXPECT_EQ(csv->GetDataRowValue(2), QStringLiteral("2"));
}
