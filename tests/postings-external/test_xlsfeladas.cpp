// The table readers and the ledger-entry spreadsheet posting: cells by position whatever
// the format, the header checks that stop a run, and documents grouped by their
// identifiers, a failing row giving up its whole document only.
#include "kulsofeladasfixture.h"

#include "registers/xlsfixture.h"

#include "postings-external/dataimport.h"
#include "postings-external/xlsfeladas.h"
#include "zef/ui/zefcsv.h"

#include <map>

using namespace kulsotest;
using kulsofeladas::TDataImport;
using zef::Variant;

namespace {

TEST(DataImport, ReaderByExtensionAndCellsOutsideTheTable)
{
  QTemporaryDir dir;
  // A name without a table format's extension gives a null reader, not an exception, so a caller
  // has to test the pointer before using it. The file does not exist either, so the answer rests
  // on the name alone.
  EXPECT_EQ(TDataImport::Create(dir.filePath(QStringLiteral("a.txt"))), nullptr);
  // An upper-case extension is still a workbook: a file that is none fails to open.
  EXPECT_THROW(TDataImport::Create(dir.filePath(QStringLiteral("nincs.XLSX"))), zef::Exception);

  QStringList header;
  // The header gets 63 columns, C0 to C62. Column 5 is therefore within the table's width and
  // column 70 outside it, two cases the reader treats differently below.
  for (int i = 0; i < 63; ++i)
    header << QStringLiteral("C%1").arg(i);
  QFile f(dir.filePath(QStringLiteral("t.CSV")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The separator can occur inside a value when it is written by its character code: a<#59>b is
  // one cell and reads back as a;b, because 59 is the semicolon.
  f.write((header.join(u';') + QStringLiteral("\r\na<#59>b;x\r\n")).toUtf8());
  f.close();
  std::unique_ptr<TDataImport> r = TDataImport::Create(f.fileName());
  ASSERT_NE(r, nullptr);
  // The header line is row 0 and counts, so one header and one data line make 2 and the data
  // begins at row 1.
  EXPECT_EQ(r->RowCount(), 2);
  EXPECT_EQ(r->ColCount(), 63);
  EXPECT_EQ(r->GetData(1, 0).AsString(), QStringLiteral("a;b"));
  EXPECT_EQ(r->GetData(1, 70).AsString(), QString()) << "outside the table: empty, no error";
  EXPECT_EQ(r->LastRead.AsString(), QString());
  // The second line has two values: a missing cell within the header's width raises.
  EXPECT_THROW(r->GetData(1, 5), zef::EZefCSVException);
  // With Raise2Null off, the same cell that read as empty above now raises, and the message names
  // the column index as it was asked for.
  r->Raise2Null = false;
  try {
    r->GetData(1, 70);
    FAIL();
  } catch (const zef::Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Nem létező oszlop 70 az import állományban!"));
  }
}

TEST(DataImport, VatRateTextOfACell)
{
  // 0,27 and 0.27 are read as fractions and become 27%, while 27 and 27% already are percentages.
  // Both decimal signs are accepted.
  for (const char *cell : {"27", "0,27", "0.27", "27%"})
    EXPECT_EQ(TCustomXLSFeladas::AfaText(QString::fromLatin1(cell)), QStringLiteral("27%")) << cell;
  // 5,5 is taken as a percentage, not as a fraction, and is written back with a decimal dot. AAM
  // is not a number and comes back unchanged.
  EXPECT_EQ(TCustomXLSFeladas::AfaText(QStringLiteral("5,5")), QStringLiteral("5.5%"));
  EXPECT_EQ(TCustomXLSFeladas::AfaText(QStringLiteral("AAM")), QStringLiteral("AAM"));
}

using TRow = std::map<QString, QString>;

class XlsFeladasTest : public KulsoDbTest
{
protected:
  // The column order of the files Csv writes. It is a member that tests change before writing, to
  // rename, add or drop a column. ARFOLYAM and AFA have no default in Row, so their cells stay
  // empty unless a test gives them.
  QStringList Header = {"AZON1", "NAPLO", "BIZONYLATSZAM", "AZON2", "TELJESITES", "FSZJELLEG", "FIZMOD", "KATA",
                        "PENZFORGALMI", "SZLA_KELTE", "TIPUS", "PENZNEM", "SZLA_65M", "AZON3", "OSSZEG", "TFKSZ",
                        "KFKSZ", "ARFOLYAM", "AFA"};

  // A row of a document: the defaults, then the given cells.
  TRow Row(const QString &AAzon1, TRow ACells)
  {
    // The document number is built from AZON1, so Row("1", ...) is found later in the log and the
    // database as B-1.
    TRow r = {{"AZON1", AAzon1}, {"NAPLO", "VEGYES"}, {"BIZONYLATSZAM", "B-" + AAzon1}, {"AZON2", "1"},
              {"TELJESITES", "2026-03-10"}, {"FSZJELLEG", "3"}, {"FIZMOD", "1"}, {"KATA", "0"}, {"PENZFORGALMI", "0"},
              {"SZLA_KELTE", "2026-03-10"}, {"TIPUS", "1"}, {"PENZNEM", "HUF"}, {"SZLA_65M", "0"}, {"AZON3", "1"},
              {"OSSZEG", "100"}, {"TFKSZ", "311"}, {"KFKSZ", "911"}};
    // Assigning through the index replaces a default as well as adding a new cell; an insert would
    // keep the default.
    for (const auto &[k, v] : ACells)
      r[k] = v;
    return r;
  }
  // Values are joined as they stand, without escaping, so a semicolon in a cell would move the
  // cells after it one column on.
  QString Csv(const std::vector<TRow> &ARows, const QString &AName = QStringLiteral("tetelek.csv"))
  {
    QString t = Header.join(u';') + QStringLiteral("\r\n");
    for (const TRow &r : ARows) {
      QStringList cells;
      // Cells are looked up by the upper-cased header, so a header renamed to azon1 still finds
      // the AZON1 value. A column the row has no value for gives an empty cell, which keeps the
      // later cells in their positions.
      for (const QString &h : Header)
        cells << (r.count(h.toUpper()) ? r.at(h.toUpper()) : QString());
      t += cells.join(u';') + QStringLiteral("\r\n");
    }
    return WriteFile(AName, t.toUtf8());
  }
  // The posting is handed back after Execute because its log, kept per document number, is read
  // from it. An exception that stops the run passes through to the caller.
  std::unique_ptr<TCustomXLSFeladas> Run(const QString &AFile)
  {
    auto p = std::make_unique<TCustomXLSFeladas>(Controller.get());
    p->SetUzletievID(UzletievID);
    p->FileName = AFile;
    p->Execute();
    return p;
  }
  // An empty result means only that nothing stopped the run. A document that failed on a row is
  // seen in the log, not here.
  QString RunError(const QString &AFile)
  {
    try {
      Run(AFile);
    } catch (const zef::Exception &e) {
      return e.Message();
    }
    return QString();
  }
};

TEST_F(XlsFeladasTest, HeaderChecksStopTheRun)
{
  Header[0] = QStringLiteral("azon1");
  EXPECT_EQ(RunError(Csv({Row("1", {})})), QString()) << "a header in lower case is accepted";
  Header << QStringLiteral("MEGJEGYZES");
  EXPECT_EQ(RunError(Csv({Row("1", {})})), QStringLiteral("Ismeretlen oszlop fejléc: \"MEGJEGYZES\""));
  Header.removeLast();
  // MEGJEGYZES has been taken off again by now; with both faults in the header it would not be
  // clear which check answers.
  Header.removeAll(QStringLiteral("OSSZEG"));
  EXPECT_EQ(RunError(Csv({Row("1", {})})), QStringLiteral("Hiányzó kötelező adatok: \"OSSZEG\""));
  // The one entry comes from the first, accepted file. The two refused files stopped before
  // posting their row.
  EXPECT_EQ(Int("select count(*) from KONYVELESEK"), 1);
}

TEST_F(XlsFeladasTest, DocumentsByIdentifierAFailingRowGivesUpItsDocumentOnly)
{
  // Rows sharing an AZON1 make one document: two rows for B-1, two for B-2 with the bad account
  // 31x in the second, one for B-3. The row with no AZON1 stands before B-4. In B-1 the amounts
  // 100,5 and 20.4 use both decimal signs and round to 101 and 20.
  const QString file = Csv({Row("1", {{"OSSZEG", "100,5"}}), Row("1", {{"AZON3", "2"}, {"OSSZEG", "20.4"}, {"TFKSZ", "911"}, {"KFKSZ", "311"}}),
                            Row("2", {}), Row("2", {{"TFKSZ", "31x"}}), Row("3", {{"OSSZEG", "-7"}}), Row("", {}),
                            Row("4", {})});
  auto p = Run(file);
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("B-1")), TLogStatus::lsProcessed) << p->Log().InfoOf(QStringLiteral("B-1")).toStdString();
  // Forint amounts are whole: halves go away from zero; the sign stays.
  EXPECT_EQ(Lines(QStringLiteral("B-1")), (QStringList{"311/911 101.00", "911/311 20.00"}));
  EXPECT_EQ(Lines(QStringLiteral("B-3")), (QStringList{"311/911 -7.00"}));
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("B-2")), TLogStatus::lsError);
  EXPECT_EQ(p->Log().InfoOf(QStringLiteral("B-2")), QStringLiteral("2|\"TFKSZ\" mezőben nem megfelelő érték: \"31x\""));
  EXPECT_EQ(Entries(QStringLiteral("B-2")), 0);
  EXPECT_EQ(Entries(QStringLiteral("B-4")), 0) << "an empty AZON1 ends the data";
  // Two groups come from B-1, whose rows have AZON3 1 and 2, and one from B-3; B-2 leaves none.
  EXPECT_EQ(Int("select count(*) from KTETELGAZDESEMCSOPORTOK"), 3);
}

TEST_F(XlsFeladasTest, FlagsVatKeyAndSecondItemGroup)
{
  // A number other than zero sets the flag, so 1 and 2 both store 1. Zero, an empty cell and a
  // word all store 0, and the word does not make its document fail.
  const char *katas[] = {"1", "2", "0", "", "igen"};
  std::vector<TRow> rows;
  for (int i = 0; i < 5; ++i)
    rows.push_back(Row(QString::number(i + 1), {{"KATA", QString::fromLatin1(katas[i])}, {"AFA", "0,27"}}));
  rows.push_back(Row("9", {{"AZON2", "2"}})); // a second item group outside a bank journal
  // This puts the plain row of document 9, with AZON2 1, in front of the one with AZON2 2, so the
  // second group arrives after a valid first one and the whole document must still be given up.
  rows.insert(rows.end() - 1, Row("9", {}));
  auto p = Run(Csv(rows));
  const int expected[] = {1, 1, 0, 0, 0};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Int(QStringLiteral("select C.KATA_ADOZO from KONYVELESTETELCSOPORTOK C join KONYVELESEK K on "
                                 "K.KONYVELES_ID = C.KONYVELES_ID where K.BIZONYLATSZAM = 'B-%1'")
                      .arg(i + 1)),
              expected[i])
        << katas[i];
  // One line from each of the five documents of the loop, where 0,27 was matched to the key stored
  // as 27.
  EXPECT_EQ(Int("select count(*) from KONYVELESTETELEK T join AFAKULCSOK A on A.AFAKULCS_ID = T.AFAKULCS_ID where "
                "A.KULCS = 27"),
            5);
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("B-9")), TLogStatus::lsError);
  EXPECT_EQ(Entries(QStringLiteral("B-9")), 0);
}

TEST_F(XlsFeladasTest, ForeignCurrencyWithoutRateTakesTheDaysRateOrFails)
{
  // The rate is of 1 March and B-1 of 10 March, so the latest earlier rate serves: 10 × 400 =
  // 4000.
  AddRate(2, "2026-03-01", "400");
  const QString file = Csv({Row("1", {{"PENZNEM", "EUR"}, {"OSSZEG", "10"}}),
                            Row("2", {{"PENZNEM", "EUR"}, {"OSSZEG", "10"}, {"ARFOLYAM", "390"}}),
                            Row("3", {{"PENZNEM", "EUR"}, {"TELJESITES", "2026-02-01"}})});
  auto p = Run(file);
  EXPECT_EQ(Lines(QStringLiteral("B-1"), "OSSZEG_BASE"), QStringList{"311/911 4000.00"});
  // A rate given in the row goes before the stored one: 10 × 390 = 3900.
  EXPECT_EQ(Lines(QStringLiteral("B-2"), "OSSZEG_BASE"), QStringList{"311/911 3900.00"});
  // B-3 is dated 1 February, before the stored rate begins, so the document fails instead of being
  // posted at some assumed rate.
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("B-3")), TLogStatus::lsError);
  EXPECT_TRUE(p->Log().InfoOf(QStringLiteral("B-3")).contains(QStringLiteral("Nincs rögzített árfolyam: EUR, 2026.02.01.")))
      << p->Log().InfoOf(QStringLiteral("B-3")).toStdString();
}

TEST_F(XlsFeladasTest, WorkbookCellsOfNumbersAndDates)
{
  registerstest::XlsRows rows{{}, {}};
  const TRow r = Row("1", {});
  for (const QString &h : Header) {
    rows[0].emplace_back(h);
    const QString v = r.count(h) ? r.at(h) : QString();
    // The cells get the types a workbook holds: a serial day for the two date columns, a number
    // where the text parses as one, an empty cell, and text for the rest. Account 311 thus arrives
    // as a floating-point number and must still be read as 311.
    if (h == QLatin1String("TELJESITES") || h == QLatin1String("SZLA_KELTE"))
      rows[1].emplace_back(registerstest::XlsDate{46091}); // 2026-03-10
    else if (bool ok = false; v.toDouble(&ok), ok)
      rows[1].emplace_back(v.toDouble());
    else if (v.isEmpty())
      rows[1].emplace_back(registerstest::XlsEmpty{});
    else
      rows[1].emplace_back(v);
  }
  const QString file = Dir.filePath(QStringLiteral("tetelek.xlsx"));
  registerstest::WriteXlsx(file, rows);
  auto p = Run(file);
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("B-1")), TLogStatus::lsProcessed) << p->Log().InfoOf(QStringLiteral("B-1")).toStdString();
  EXPECT_EQ(Lines(QStringLiteral("B-1")), QStringList{"311/911 100.00"});
  EXPECT_EQ(Int("select count(*) from KONYVELESTETELCSOPORTOK where EFTDATUM = '2026-03-10'"), 1);
}

} // namespace
