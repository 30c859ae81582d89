// The spreadsheet kinds, each read from an .xls and an .xlsx workbook written here.
#include "bankexpect.h"

#include "../registers/xlsfixture.h"

#include "bank/custombankreader.h"
#include "bank/knownbankitems.h"

#include <QDate>
#include <QTemporaryDir>

#include <map>

using namespace banktest;
using registerstest::XlsDate;
using registerstest::XlsRows;
using registerstest::XlsValue;

namespace {

// This account is given in two shapes. The CIB sheets hold it as the bare digits 1177301612345678,
// and those cases still expect the hyphenated form below, so changing the constant means changing
// the digits in the sheets too.
const char *const CR = "Példa Kft.";
const char *const CRA = "11773016-12345678";
const char *const DB = "Szállító Bt.";
const char *const DBA = "10400000-00000001-00000002";
const char *const FX = "Foreign GmbH";

using Row = std::map<int, XlsValue>; // 1-based column -> value

XlsValue t(const char *AText)
{
  return XlsValue(QString::fromUtf8(AText));
}

// Makes a real date cell, as opposed to a date written as text with t(). The Raiffeisen and Barion
// sheets mix both forms, so their readers have to take either.
XlsValue d(int y, int m, int dd)
{
  // A spreadsheet date is a count of days from 1899-12-30: 2024-03-01 becomes 45352, and
  // 1899-12-30 itself is day 0, the date expected where the CIB 2024 row leaves its date cell
  // empty.
  return XlsDate{double(QDate(1899, 12, 30).daysTo(QDate(y, m, dd)))};
}

// ASkip header rows (a caption in the first cell), then the data rows.
XlsRows sheet(int ASkip, const std::vector<Row> &ARows)
{
  // The result is rectangular: header and data rows are padded with empty cells to one common
  // width, taken from the highest column used by the data.
  XlsRows rows;
  // At least one column, because the header loop writes into cell 0 even when there are no data
  // rows or they are all empty.
  int width = 1;
  // The map is ordered by column, so its last key is the row's width. An empty row has no last key
  // and must be skipped. A row using columns 2 to 10 gives a width of 10.
  for (const Row &r : ARows)
    if (!r.empty())
      width = std::max(width, r.rbegin()->first);
  // The number of header rows has to match what the reader of that kind skips, for example 4 for
  // UniCredit and 9 for CIB; otherwise captions would be read as data or data lost.
  for (int i = 0; i < ASkip; ++i) {
    rows.emplace_back(size_t(width), XlsValue());
    rows.back()[0] = XlsValue(QStringLiteral("Fejléc %1").arg(i + 1));
  }
  // An empty Row still becomes a row of blank cells. The Magnet sheet uses one to show that a
  // blank row in the middle does not end the read.
  for (const Row &r : ARows) {
    rows.emplace_back(size_t(width), XlsValue());
    // Columns count from 1 and the vector from 0, so column 7 goes to index 6. A key below 1 would
    // index outside the row.
    for (const auto &[c, v] : r)
      rows.back()[size_t(c - 1)] = v;
  }
  return rows;
}

// One bank kind with its sheet and the lines that must come out of it. The same rows serve for
// both workbook formats.
struct SheetCase
{
  // Also names the workbook file, so a kind should stand in the table once.
  TBankKind Kind;
  // Appears in failure messages, not in the reading.
  const char *Name;
  XlsRows Rows;
  // The values run in the order amount, currency, ISO date, partner name, partner account,
  // narrative, transaction type. An empty string means that the field is expected to be empty.
  std::vector<ExpectedLine> Lines;
};

// Builds the table of kinds. Where the layout allows, the sheets carry the same credit, debit and
// foreign currency items, so that the expected lines agree although the columns differ. Many
// sheets end with a row that must give no line, such as a zero or missing amount, or the
// Raiffeisen row with 99.0 but an empty first cell.
std::vector<SheetCase> cases()
{
  // A row without a currency is expected in HUF, the currency the test hands to the reader: the
  // second spectranet row leaves column 2 empty and still gives HUF.
  return {
    {bnkUniCredit, "UniCredit",
     sheet(4, {{{2, t("150\u00A0000,00 HUF")}, {5, t("2024.03.01")}, {6, t(CRA)}, {7, t(CR)}, {9, t("SZLA-2024-001")}, {10, t("Jóváírás")}},
               {{2, t("-25\u00A0000,50 HUF")}, {5, t("2024.03.04")}, {6, t(DBA)}, {7, t(DB)}, {9, t("Számla 42")}, {10, t("Terhelés")}},
               {{2, t("120,25 EUR")}, {5, t("2024.03.05")}, {7, t(FX)}, {9, t("INV 7")}, {10, t("Deviza")}},
               {{2, t("0,00 HUF")}, {5, t("2024.03.05")}}}),
     {{"150000", "HUF", "2024-03-01", CR, CRA, "SZLA-2024-001", "Jóváírás"},
      {"-25000.5", "HUF", "2024-03-04", DB, DBA, "Számla 42", "Terhelés"},
      {"120.25", "EUR", "2024-03-05", FX, "", "INV 7", "Deviza"}}},
    {bnkUniCreditSpectra, "spectranet",
     sheet(1, {{{2, t("HUF")}, {3, t("2024.03.01")}, {4, t("Jóváírás")}, {5, t(CR)}, {6, t(CRA)}, {7, 150000.0}, {8, t("SZLA-2024-001")}},
               {{3, t("2024.03.04")}, {4, t("Terhelés")}, {5, t(DB)}, {6, t(DBA)}, {7, -25000.5}, {8, t("Számla 42")}},
               {{2, t("EUR")}, {3, t("2024.03.05")}, {4, t("Deviza")}, {5, t(FX)}, {7, 120.25}, {8, t("INV 7")}},
               {{3, t("2024.03.05")}}}),
     {{"150000", "HUF", "2024-03-01", CR, CRA, "SZLA-2024-001", "Jóváírás"},
      {"-25000.5", "HUF", "2024-03-04", DB, DBA, "Számla 42", "Terhelés"},
      {"120.25", "EUR", "2024-03-05", FX, "", "INV 7", "Deviza"}}},
    {bnkRaiffeisen, "Raiffeisen",
     sheet(2, {{{1, t("Jóváírás")}, {3, d(2024, 3, 1)}, {5, 150000.0}, {6, t(CRA)}, {7, t(CR)}, {8, t("SZLA-2024-001")}},
               {{1, t("Terhelés")}, {3, t("2024.03.04.")}, {5, -25000.5}, {6, t(DBA)}, {7, t(DB)}, {8, t("Számla 42")}},
               {{1, t("Deviza")}, {3, d(2024, 3, 5)}, {5, t("120,25 EUR")}, {7, t(FX)}, {8, t("INV 7")}},
               {{3, d(2024, 3, 5)}, {5, 99.0}, {7, t("Üres első cella")}}}),
     {{"150000", "HUF", "2024-03-01", CR, CRA, "SZLA-2024-001", "Jóváírás"},
      {"-25000.5", "HUF", "2024-03-04", DB, DBA, "Számla 42", "Terhelés"},
      {"120.25", "EUR", "2024-03-05", FX, "", "INV 7", "Deviza"}}},
    {bnkKHB, "K&H",
     sheet(1, {{{4, t("2024.03.01")}, {5, t(CRA)}, {6, t(CR)}, {7, 150000.0}, {8, t("HUF")}, {9, t(" SZLA-2024-001 ")}, {12, t("Jóváírás ")}},
               {{4, t("2024.03.04")}, {5, t(DBA)}, {6, t(DB)}, {7, -25000.5}, {9, t("Számla 42")}, {12, t("Terhelés")}},
               {{4, t("2024.03.05")}, {6, t(FX)}, {7, 120.25}, {8, t("EUR")}, {9, t("INV 7")}, {12, t("Deviza")}},
               {{4, t("2024.03.05")}, {12, t("Nyitó")}}}),
     {{"150000", "HUF", "2024-03-01", CR, CRA, "SZLA-2024-001", "Jóváírás"},
      {"-25000.5", "HUF", "2024-03-04", DB, DBA, "Számla 42", "Terhelés"},
      {"120.25", "EUR", "2024-03-05", FX, "", "INV 7", "Deviza"}}},
    {bnkKHBNet, "K&H net",
     sheet(1, {{{1, t("2024.03.01")}, {3, t("Jóváírás")}, {6, t(CRA)}, {7, t(CR)}, {8, 150000.0}, {9, t("HUF")}, {10, t("SZLA-2024-001")}},
               {{1, t("2024.03.04")}, {3, t("Terhelés")}, {6, t(DBA)}, {7, t(DB)}, {8, -25000.5}, {10, t("Számla 42")}},
               {{1, t("2024.03.05")}, {3, t("Deviza")}, {7, t(FX)}, {8, 120.25}, {9, t("EUR")}, {10, t("INV 7")}},
               {{1, t("2024.03.05")}}}),
     {{"150000", "HUF", "2024-03-01", CR, CRA, "SZLA-2024-001", "Jóváírás"},
      {"-25000.5", "HUF", "2024-03-04", DB, DBA, "Számla 42", "Terhelés"},
      {"120.25", "EUR", "2024-03-05", FX, "", "INV 7", "Deviza"}}},
    // The pending transactions below the marked row are not read.
    {bnkMagnet, "Magnet",
     sheet(1, {{{1, t("2024.03.01.")}, {2, t(CR)}, {3, t(CRA)}, {4, t("SZLA-2024-001")}, {5, 150000.0}, {6, t("HUF")}},
               {{1, t("2024.03.04.")}, {2, t(DB)}, {3, t(DBA)}, {4, t("Számla 42")}, {5, -25000.5}},
               {},
               {{1, t("2024.03.05.")}, {2, t(FX)}, {4, t("INV 7")}, {5, 120.25}, {6, t("EUR")}},
               {{1, t("Várakozó tételek")}},
               {{1, t("2024.03.06.")}, {2, t("Függő")}, {5, 1.0}}}),
     {{"150000", "HUF", "2024-03-01", CR, CRA, "SZLA-2024-001", ""},
      {"-25000.5", "HUF", "2024-03-04", DB, DBA, "Számla 42", ""},
      {"120.25", "EUR", "2024-03-05", FX, "", "INV 7", ""}}},
    {bnkCIB, "CIB",
     sheet(9, {{{1, t("2024.03.01")}, {2, t("Átutalás jóváírás\r\n1177301612345678\r\nPélda Kft.\r\nKözlemény: SZLA-2024-001")}, {3, 150000.0}},
               {{1, t("2024.03.04")}, {2, t("Kártyadíj\nhavi díj")}, {3, -350.0}},
               {{1, t("  ")}, {2, t("összesen")}, {3, 1.0}}}),
     {{"150000", "HUF", "2024-03-01", CR, CRA, "SZLA-2024-001", "Átutalás jóváírás"},
      {"-350", "HUF", "2024-03-04", "", "", "havi díj", "Kártyadíj"}}},
    {bnkBarion, "Barion",
     sheet(1, {{{1, t("2024.03.01. 10:15:00")}, {2, t("Fizetés")}, {3, t("vevo@example.com")}, {4, 15000.0}, {6, t("HUF")}, {8, t("Rendelés 1")}},
               {{1, d(2024, 3, 4)}, {2, t("Visszatérítés")}, {4, -2500.0}, {8, t("Rendelés 2")}},
               {{1, t("2024.03.05. 08:00:00")}, {2, t("Fizetés")}, {4, 12.5}, {6, t("EUR")}, {8, t("Rendelés 3")}},
               {{1, t("2024.03.05. 09:00:00")}, {4, 0.0}}}),
     {{"15000", "HUF", "2024-03-01", "", "", "Rendelés 1", "Fizetés"},
      {"-2500", "HUF", "2024-03-04", "", "", "Rendelés 2", "Visszatérítés"},
      {"12.5", "EUR", "2024-03-05", "", "", "Rendelés 3", "Fizetés"}}},
    {bnkOTP2, "OTP new",
     sheet(1, {{{2, t("2024-03-01")}, {3, t("Jóváírás")}, {5, t(CR)}, {6, t(CRA)}, {8, t("SZLA-2024-001")}, {11, 150000.0}, {12, t("HUF")}},
               {{2, t("2024-03-04")}, {3, t("Terhelés")}, {5, t(DB)}, {6, t(DBA)}, {8, t("Számla 42")}, {11, -25000.5}},
               {{2, t("2024-03-05")}, {3, t("Deviza")}, {5, t(FX)}, {8, t("INV 7")}, {11, 120.25}, {12, t("EUR")}},
               {{2, t("2024-03-05")}, {11, 0.0}}}),
     {{"150000", "HUF", "2024-03-01", CR, CRA, "SZLA-2024-001", "Jóváírás"},
      {"-25000.5", "HUF", "2024-03-04", DB, DBA, "Számla 42", "Terhelés"},
      {"120.25", "EUR", "2024-03-05", FX, "", "INV 7", "Deviza"}}},
    {bnkCIBOnline, "CIB Online",
     sheet(10, {{{1, t("2024.03.01")}, {2, t("BEJÖVŐ JÓVÁÍRÁS")}, {3, t("HU38 1177 3016 1234 5678 0000 0000\nPélda Kft.\nKözlemény: SZLA-2024-001\nmásodik sor")}, {4, 150000.0}, {5, t("HUF")}},
                {{1, t("2024.03.04")}, {2, t("KÁRTYA")}, {3, t("Kártyadíj\nhavi")}, {4, -350.0}, {5, t("HUF")}},
                {{1, t("2024.03.05")}, {2, t("ÁTUTALÁS")}, {3, t("1040000000000001\nSzállító Bt.\nnem az")}, {4, -25000.5}, {5, t("EUR")}}}),
     {{"150000", "HUF", "2024-03-01", CR, "11773016-12345678-00000000", "SZLA-2024-001 második sor", ""},
      {"-350", "HUF", "2024-03-04", "", "", "", "Kártyadíj havi"},
      {"-25000.5", "EUR", "2024-03-05", DB, "10400000-00000001", "", "Szállító Bt."}}},
    // The row's rate chooses the columns; an empty date cell is day 0.
    {bnkCIB20240101, "CIB 2024",
     sheet(1, {{{8, d(2024, 3, 1)}, {10, t("Jóváírás")}, {13, t(CR)}, {14, t("1177301612345678")}, {18, 150000.0}, {19, t("HUF")}, {20, 0.0}, {21, t("SZLA-2024-001")}},
               {{8, d(2024, 3, 5)}, {10, t("Deviza")}, {13, t(FX)}, {16, 120.25}, {17, t("EUR")}, {18, 47558.88}, {19, t("HUF")}, {20, 395.5}, {21, t("INV 7")}},
               {{1, t(DB)}, {2, t(DBA)}, {10, t("Terhelés")}, {18, -25000.5}, {19, t("HUF")}, {21, t("Számla 42")}}}),
     {{"150000", "HUF", "2024-03-01", CR, CRA, "SZLA-2024-001", "Jóváírás"},
      {"120.25", "EUR", "2024-03-05", FX, "", "INV 7", "Deviza"},
      {"-25000.5", "HUF", "1899-12-30", DB, DBA, "Számla 42", "Terhelés"}}},
  };
}

// Gives each test its own temporary folder and clears the state that readers could share with
// earlier tests.
class BankSheets : public ::testing::Test
{
protected:
  // The folder and the workbooks in it are removed when the fixture is destroyed.
  QTemporaryDir Dir;
  void SetUp() override
  {
    // Rules learned by an earlier test in this process must not influence the lines read here.
    TKnownBankItems::InternalFree();
    // Likewise no exchange rate lookup may be left over from another test.
    SetBankRateLookup(nullptr);
  }
};

} // namespace

// Writes each sheet once per format and expects identical lines, so a difference between the two
// points at the format and not at the bank's layout.
TEST_F(BankSheets, EveryKindReadsItsWorkbookInBothFormats)
{
  for (const SheetCase &c : cases()) {
    for (const char *ext : {"xls", "xlsx"}) {
      // Kind and extension together make the name, so no workbook overwrites another.
      const QString file = Dir.filePath(QStringLiteral("%1.%2").arg(int(c.Kind)).arg(QLatin1String(ext)));
      if (QLatin1String(ext) == QLatin1String("xls"))
        registerstest::WriteXls(file, c.Rows);
      else
        registerstest::WriteXlsx(file, c.Rows);
      // A new reader for each file, so nothing carries over from the previous one.
      auto reader = TCustomBankReader::CreateBankReader(c.Kind, QStringLiteral("HUF"));
      std::unique_ptr<TBankItemList> list;
      // Has to be an ASSERT: the list is dereferenced next. A failure therefore also ends the
      // loop, and the kinds after it are not tried.
      ASSERT_TRUE(reader->Read(file, list)) << c.Name << " " << ext;
      ExpectLines(*list, c.Lines, (std::string(c.Name) + " " + ext).c_str());
    }
  }
}

// Reads the same workbook twice with one reader. Without a confirmation the read throws; with one
// it returns the good row and reports the other as dropped.
TEST_F(BankSheets, AnAmountThatDoesNotReadIsCountedNotDropped)
{
  // Each sheet has one readable row of 100 and one whose amount is a word, in the layout of its
  // kind.
  struct Case
  {
    TBankKind Kind;
    XlsRows Rows;
  } cases[] = {
    {bnkKHB, sheet(1, {{{4, t("2024.03.01")}, {7, 100.0}}, {{4, t("2024.03.02")}, {7, t("hibás")}}})},
    {bnkRaiffeisen, sheet(2, {{{1, t("a")}, {3, d(2024, 3, 1)}, {5, 100.0}}, {{1, t("b")}, {3, d(2024, 3, 2)}, {5, t("hibás HUF")}}})},
    {bnkUniCredit, sheet(4, {{{2, t("100,00 HUF")}, {5, t("2024.03.01")}}, {{2, t("száz HUF")}, {5, t("2024.03.02")}}})},
    {bnkMagnet, sheet(1, {{{1, t("2024.03.01.")}, {5, 100.0}}, {{1, t("2024.03.02.")}, {5, t("hibás")}}})},
  };
  for (const Case &c : cases) {
    const QString file = Dir.filePath(QStringLiteral("bad%1.xlsx").arg(int(c.Kind)));
    registerstest::WriteXlsx(file, c.Rows);
    auto reader = TCustomBankReader::CreateBankReader(c.Kind, QStringLiteral("HUF"));
    std::unique_ptr<TBankItemList> list;
    // No confirmation callback is set yet, so the unreadable row makes the read fail instead of
    // shortening the statement silently.
    EXPECT_THROW(reader->Read(file, list), EBankReaderException) << int(c.Kind);
    // A failed read hands out no partial list.
    EXPECT_EQ(list, nullptr);
    // Accepts the loss for exactly one dropped line. A reader that still counted the row from the
    // failed first attempt would report two and be refused.
    reader->SetConfirmDropped([](const QStringList &ADropped) { return ADropped.size() == 1; });
    ASSERT_TRUE(reader->Read(file, list)) << int(c.Kind);
    EXPECT_EQ(list->Count(), 1);
    // Checked with ASSERT because element 0 is read next.
    ASSERT_EQ(reader->DroppedLines().size(), 1);
    // The dropped line must quote the cell's own text, so that the user can find the row: "száz"
    // for UniCredit, "hibás" for the other kinds.
    EXPECT_TRUE(reader->DroppedLines()[0].contains(QStringLiteral("hibás")) ||
                reader->DroppedLines()[0].contains(QStringLiteral("száz")));
  }
}

// Column 11 holds the amount in this layout, as a number in the table above. Text there raises the
// reader's exception.
TEST_F(BankSheets, NumericCellHoldingTextEndsTheRead)
{
  const QString file = Dir.filePath(QStringLiteral("otp2.xlsx"));
  registerstest::WriteXlsx(file, sheet(1, {{{2, t("2024-03-01")}, {11, t("nem szám")}}}));
  auto reader = TCustomBankReader::CreateBankReader(bnkOTP2, QStringLiteral("HUF"));
  std::unique_ptr<TBankItemList> list;
  EXPECT_THROW(reader->Read(file, list), EBankReaderException);
  // Here too the caller is left without a list.
  EXPECT_EQ(list, nullptr);
}
