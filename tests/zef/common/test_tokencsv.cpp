// Rows and cells of delimited files, and the typed reads with the reader's own formats.
#include "zef/common/ansicodepage.h"
#include "zef/common/zeftokencsv.h"
#include "zef/common/zeftokenizer.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zef;

namespace {

// Short texts go through the reader and come back as lists of cells, so that a whole parse can be
// compared at once. Settings such as the delimiter or the skipped rows stay with a reader, while
// each parse replaces the rows of the one before. Typed reads convert the stored cell text only
// when asked, using the reader's own format settings. By default these take a comma as the decimal
// separator and blanks between thousands.
QList<QStringList> rows(TzefTokenCSV &csv, const QString &text)
{
  csv.ParseText(text);
  QList<QStringList> out;
  for (int r = 0; r < csv.RowCount(); ++r)
    out.append(csv.GetLine(r));
  return out;
}

// Each call gets a fresh reader, so only the defaults apply, with the semicolon as delimiter.
QList<QStringList> rows(const QString &text)
{
  TzefTokenCSV csv;
  return rows(csv, text);
}

} // namespace

TEST(Csv_Reader, RowsCellsAndLineBreaks)
{
  using L = QList<QStringList>;
  // A line break at the end of the text opens no new row but leaves an empty cell at the end of
  // the last one.
  EXPECT_EQ(rows(QStringLiteral("a;b\nc;d\n")), (L{{"a", "b"}, {"c", "d", ""}}));
  EXPECT_EQ(rows(QStringLiteral("a;b\r\nc;d")), (L{{"a", "b"}, {"c", "d"}}));
  // An empty line is a row of its own with one empty cell.
  EXPECT_EQ(rows(QStringLiteral("a;b\n\nc;d")), (L{{"a", "b"}, {""}, {"c", "d"}}));
  // without any delimiter the lines are the cells of one row
  EXPECT_EQ(rows(QStringLiteral("x\ny\nz")), (L{{"x", "y", "z"}}));
  // blanks and single quotes stay part of cells
  EXPECT_EQ(rows(QStringLiteral(" a ;'b' ")), (L{{" a ", "'b' "}}));
  // quoted delimiters and line breaks do not split; doubled quotes become one
  EXPECT_EQ(rows(QStringLiteral("\"b;c\";\"x\ny\";\"say \"\"hi\"\"\"")),
            (L{{"b;c", "x\ny", "say \"hi\""}}));

  TzefTokenCSV csv;
  csv.SetSkipRowCount(1);
  EXPECT_EQ(rows(csv, QStringLiteral("head1;head2\na;b\nc;d")), (L{{"a", "b"}, {"c", "d"}}));
  // Skipped rows are gone from the count and the numbering: row 0 is the one after the heading.
  EXPECT_EQ(csv.RowCount(), 2);
  EXPECT_EQ(csv.ColCount(), 2);
  // Indexes start at 0, so column 2 is the first one past the two columns.
  EXPECT_THROW(csv.GetDataValue(0, 2), EArgumentOutOfRangeException);
  EXPECT_THROW(csv.GetDataValue(5, 0), EArgumentOutOfRangeException);
}

TEST(Csv_Reader, DelimitersAndStringLiterals)
{
  using L = QList<QStringList>;
  TzefTokenCSV csv;
  EXPECT_EQ(csv.DelimiterToken(), ttSEMICOLON);
  csv.SetDelimiter(u',');
  EXPECT_EQ(csv.DelimiterToken(), ttCOMMA);
  // With another delimiter set, the semicolon is ordinary cell text.
  EXPECT_EQ(rows(csv, QStringLiteral("a,b;c")), (L{{"a", "b;c"}}));
  csv.SetDelimiter(u'\t');
  EXPECT_EQ(csv.DelimiterToken(), ttSP);
  // a tab delimiter: every run of blanks and tabs splits
  EXPECT_EQ(rows(csv, QStringLiteral("a\t \tb c")), (L{{"a", "b", "c"}}));

  TzefTokenCSV lit;
  // Single quotes protect the delimiter between them but stay in the cell. With string literals
  // switched off they protect nothing, and the same text gives three cells.
  EXPECT_EQ(rows(lit, QStringLiteral("'x;y';z")), (L{{"'x;y'", "z"}}));
  lit.SetEnableStringLiteral(false);
  EXPECT_EQ(rows(lit, QStringLiteral("'x;y';z")), (L{{"'x", "y'", "z"}}));
  // an unbalanced double quote fails the parse and drops the rows of the previous parse
  EXPECT_THROW(lit.ParseText(QStringLiteral("a;\"b")), EZEFTokenizeStrException);
  EXPECT_EQ(lit.RowCount(), 0);
  // comments are off: braces and slashes are cell text
  EXPECT_EQ(rows(QStringLiteral("{a};//b")), (L{{"{a}", "//b"}}));
}

TEST(Csv_Reader, NullsAndVariants)
{
  TzefTokenCSV csv;
  csv.ParseText(QStringLiteral(";  ;x"));
  EXPECT_TRUE(csv.IsNull(0, 0));
  // Two blanks are a value; only a cell with no characters counts as null.
  EXPECT_FALSE(csv.IsNull(0, 1));
  EXPECT_TRUE(csv.GetDataValueAsVariant(0, 0).IsNull());
  EXPECT_EQ(csv.GetDataValueAsVariant(0, 2).AsString(), QStringLiteral("x"));
  // A null cell reads as 0 for a number and does not raise, unlike text that is no number.
  EXPECT_EQ(csv.GetValue<int>(0, 0), 0);
  EXPECT_EQ(csv.GetValue<QString>(0, 1), QStringLiteral("  "));
  // The setting acts on rows already parsed, with no new parse needed.
  csv.SetEmptyStrToNull(false);
  EXPECT_FALSE(csv.IsNull(0, 0));
  EXPECT_EQ(csv.GetDataValueAsVariant(0, 0).AsString(), QString());
}

TEST(Csv_Reader, TypedReads)
{
  TzefTokenCSV csv;
  csv.ParseText(QStringLiteral("1 234,50;abc;12.5;2024.02.27.;12:30;2024.02.27. 06:00;-1 234 567 890 123;x"));
  // The raw value counts ten-thousandths: 1234.50 * 10000 = 12345000.
  EXPECT_EQ(csv.GetValue<Currency>(0, 0), Currency::FromRaw(12345000));
  EXPECT_DOUBLE_EQ(csv.GetValue<double>(0, 0), 1234.5);
  try {
    csv.GetValue<Currency>(0, 1);
    FAIL() << "no error";
  } catch (const EZEFCSVException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Nem megfelelő adatforma: abc"));
  }
  EXPECT_THROW(csv.GetValue<double>(0, 2), EZEFCSVException); // a point is no decimal separator here
  // Dates are day counts, and the time is the fraction of a day: 12:30 is 12.5 / 24 and 06:00 adds
  // 0.25.
  EXPECT_EQ(csv.GetValue<TDate>(0, 3).Value(), 45349.0);
  EXPECT_EQ(csv.GetValue<TTime>(0, 4).Value(), 12.5 / 24);
  EXPECT_EQ(csv.GetValue<TDateTime>(0, 5).Value(), 45349.25);
  // Unreadable dates and times give the marker -700000 where Currency and double raise, so callers
  // have to test for it.
  EXPECT_EQ(csv.GetValue<TDate>(0, 1).Value(), -700000.0);
  EXPECT_EQ(csv.GetValue<TTime>(0, 1).Value(), -700000.0);
  EXPECT_EQ(csv.GetValue<int64_t>(0, 6), -1234567890123LL);
  // Whole numbers fail with EConvertError, not with the reader's own exception type.
  EXPECT_THROW(csv.GetValue<int>(0, 1), EConvertError);
  EXPECT_EQ(csv.GetValue<QChar>(0, 7), QChar(u'x'));
  try {
    csv.GetValue<bool>(0, 7);
    FAIL() << "no error";
  } catch (const EZEFCSVException &e) {
    // Messages are compared letter for letter, so the wording here and in the reader can only
    // change together.
    EXPECT_EQ(e.Message(), QStringLiteral("Nem támogatatott típus: Boolean"));
  }

  // both separators: a point is read as the decimal comma unless it separates thousands
  csv.SetUseBothDecimalSeparator(true);
  // The cell 12.5 is read as 12,5, which is 125000 in raw form.
  EXPECT_EQ(csv.GetValue<Currency>(0, 2), Currency::FromRaw(125000));
  // Now the point separates thousands, so it must stay as it is and not become a decimal comma.
  csv.FormatSettings.ThousandSeparator = u'.';
  EXPECT_EQ(TzefTokenCSV::NormalizeDecimalSeparator(QStringLiteral("12.5"), true, csv.FormatSettings),
            QStringLiteral("12.5"));
  TFormatSettings point = TFormatSettings::Invariant();
  // With a blank between thousands the comma is free to be taken as the decimal separator, here
  // turned into a point.
  point.ThousandSeparator = u' ';
  EXPECT_EQ(TzefTokenCSV::NormalizeDecimalSeparator(QStringLiteral("12,5"), true, point), QStringLiteral("12.5"));
  EXPECT_EQ(TzefTokenCSV::RemoveSpaceCars(QStringLiteral(" 1\u00A0234 ")), QStringLiteral("1234"));
}

TEST(Csv_Reader, FilesAndStreamsByEncoding)
{
  QTemporaryDir dir;
  const QString f = dir.filePath(QStringLiteral("bank.csv"));
  QFile out(f);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // Written in the ANSI code page, which the reader must assume by itself when no encoding is set
  // and the file has no mark.
  out.write(StringToAnsi(QStringLiteral("Dátum;Összeg\n2024.02.27.;1 000,00\n")));
  out.close();
  TzefTokenCSV csv;
  csv.SetSkipRowCount(1);
  csv.Parse(f);
  // The heading is skipped, and the line break at the end adds no second row.
  ASSERT_EQ(csv.RowCount(), 1);
  EXPECT_EQ(csv.GetValue<Currency>(0, 1), Currency(1000));

  // The byte order mark alone must switch the reader to UTF-8 and must not end up in the first
  // cell. Windows-1250 has no ñ, so reading by the wrong code page would show.
  QByteArray utf8 = QByteArray("\xEF\xBB\xBF") + QStringLiteral("név;ñ").toUtf8();
  QBuffer buf(&utf8);
  ASSERT_TRUE(buf.open(QIODevice::ReadOnly));
  TzefTokenCSV s;
  s.Parse(buf);
  EXPECT_EQ(s.GetLine(0), (QStringList{QStringLiteral("név"), QStringLiteral("ñ")}));

  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(QStringLiteral("ű;x").toUtf8());
  out.close();
  TzefTokenCSV e;
  // Without a mark the file would be read as ANSI, so the encoding has to be set before the parse.
  e.SetEncoding("UTF-8");
  e.Parse(f);
  EXPECT_EQ(e.GetDataValue(0, 0), QStringLiteral("ű"));
}
