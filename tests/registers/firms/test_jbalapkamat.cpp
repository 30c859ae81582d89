/*
 * Checks that base rates in a spreadsheet end up in JBANKIALAPKAMATOK, running the import tests
 * once for .xls and once for .xlsx. Test rows are written to a real file in a temporary directory,
 * ImportExcel loads that file, and the stored table is flattened into one string for comparison.
 * The refusal tests also check that a failed import leaves the earlier rates as they were. Date
 * parsing is tested on its own at the end, without a database.
 */
#include "registers/registerstestdb.h"
#include "registers/xlsfixture.h"

#include "registers/firms/dm_jbalapkamat.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"

#include <QTemporaryDir>

using registerstest::XlsDate;
using registerstest::XlsEmpty;
using registerstest::XlsRows;
using zef::Variant;

namespace {

// 2024-01-01 and 2024-07-01 as day numbers since 1899-12-30.
constexpr double kJan2024 = 45292;
// 182 days after kJan2024, since 2024 is a leap year: 31 + 29 + 31 + 30 + 31 + 30.
constexpr double kJul2024 = 45474;

enum class Format { Xls, Xlsx };

class BaseRateImportTest : public registerstest::RegistersDbTest, public ::testing::WithParamInterface<Format>
{
protected:
  QTemporaryDir Dir;
  // The name is fixed for each format, so a second call in one test reuses the same path; import
  // the file before writing the next one.
  QString Write(const XlsRows &ARows)
  {
    const bool xls = GetParam() == Format::Xls;
    // The reader goes by the content, so a wrong extension does not matter.
    const QString name = Dir.filePath(xls ? QStringLiteral("kamat.xls") : QStringLiteral("kamat.xlsx"));
    if (xls)
      registerstest::WriteXls(name, ARows);
    else
      registerstest::WriteXlsx(name, ARows);
    return name;
  }
  // Sorting by DATUM makes the text independent of insertion order. Trimming drops the blank after
  // the last pair, so an empty table gives an empty string.
  QString Rates()
  {
    QString r;
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
        QStringLiteral("select DATUM, KAMAT from JBANKIALAPKAMATOK order by DATUM"));
    for (ds->First(); !ds->Eof(); ds->Next())
      r += ds->Fields(0).AsDateTime().ToQDate().toString(QStringLiteral("yyyy.MM.dd")) + u'=' +
           ds->Fields(1).AsCurrency().ToString() + u' ';
    return r.trimmed();
  }
};

TEST_P(BaseRateImportTest, RowsFromTheSecondDownToTheFirstEmptyDateAreStored)
{
  // Shares its date with the third data row, so the import has to replace this rate instead of
  // adding a second one for the day.
  Exec("insert into JBANKIALAPKAMATOK (JBANKIALAPKAMAT_ID, DATUM, KAMAT) values (90000, '2024-07-01', 1)");
  Tdm_JBALAPKAMAT dm(Controller.get(), nullptr);
  // Opened before the import and not reopened here, so the checks at the end also show that
  // ImportExcel refreshes the list.
  dm.uds_JBALAPKAMAT()->Open();
  const XlsRows rows = {
      {QStringLiteral("Dátum"), QStringLiteral("Kamat")},
      {XlsDate{kJan2024}, 0.065},                                 // a date cell; 0.065 is 6.5%
      {QStringLiteral("2024.03.15."), QStringLiteral("0,0725")}, // texts as the locale writes them
      {kJul2024, 0.0675},                                        // a plain day number; replaces 1%
      {XlsEmpty{}, 0.99},                                        // the end
      {QStringLiteral("2025.01.01."), 0.5},
  };
  // The replaced day counts as stored too. The 2025 row lies below the empty date and is not
  // reached.
  EXPECT_EQ(dm.ImportExcel(Write(rows)), 3);
  EXPECT_EQ(Rates(), QStringLiteral("2024.01.01=6.5 2024.03.15=7.25 2024.07.01=6.75"));
  // The existing day's row got a fresh key; the list shows the rows, newest first.
  EXPECT_NE(Value("select JBANKIALAPKAMAT_ID from JBANKIALAPKAMATOK where DATUM = '2024-07-01'").AsInteger(), 90000) << "a fresh key";
  ASSERT_EQ(dm.uds_JBALAPKAMAT()->RecordCount(), 3);
  dm.uds_JBALAPKAMAT()->First();
  EXPECT_EQ(dm.uds_JBALAPKAMAT()->FieldByName(QStringLiteral("DATUM")).AsDateTime().ToQDate(), QDate(2024, 7, 1));
}

TEST_P(BaseRateImportTest, ASheetWithAnEmptySecondRowStoresNothingAndSucceeds)
{
  Tdm_JBALAPKAMAT dm(Controller.get(), nullptr);
  EXPECT_EQ(dm.ImportExcel(Write({{QStringLiteral("Dátum"), QStringLiteral("Kamat")}, {XlsEmpty{}, 0.05}})), 0);
  EXPECT_EQ(Rates(), QString());
}

// A bad row refuses the whole sheet with its row number; the rows before it are rolled
// back and the rates stored earlier stay.
TEST_P(BaseRateImportTest, ABadRowRefusesTheWholeSheetNamingTheRow)
{
  // The second case below imports 0.02 for this same day before its bad row, so getting 1 back
  // proves that a replacement is undone as well.
  Exec("insert into JBANKIALAPKAMATOK (JBANKIALAPKAMAT_ID, DATUM, KAMAT) values (90000, '2024-01-01', 1)");
  struct Case
  {
    const char *Name;
    XlsRows Rows;
    const char *Expected;
  };
  // Row numbers in the messages are sheet rows counted from 1, with the empty first entry as the
  // heading. In the first case 2024.02.30. is the third entry, hence row 3, column A.
  const Case cases[] = {
      {"not a date", {{}, {XlsDate{kJul2024}, 0.07}, {QStringLiteral("2024.02.30."), 0.07}}, "3. sor A oszlopa"},
      {"another date form", {{}, {XlsDate{kJul2024}, 0.07}, {XlsDate{kJan2024}, 0.02}, {QStringLiteral("01/02/2024"), 0.07}},
       "4. sor A oszlopa"},
      {"a rate that is no number", {{}, {XlsDate{kJul2024}, 0.07}, {QStringLiteral("2024.08.01."), QStringLiteral("hét")}},
       "3. sor B oszlopa"},
      {"no rate", {{}, {XlsDate{kJul2024}, XlsEmpty{}}}, "2. sor B oszlopa"},
  };
  Tdm_JBALAPKAMAT dm(Controller.get(), nullptr);
  // One module serves all the cases, so a refused import must leave it fit for the next.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      dm.ImportExcel(Write(c.Rows));
      ADD_FAILURE() << "imported";
    } catch (const EORVENAException &e) {
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Expected))) << e.Message().toStdString();
    }
    EXPECT_EQ(Rates(), QStringLiteral("2024.01.01=1"));
  }
}

TEST_P(BaseRateImportTest, AFileThatIsNoSpreadsheetCannotBeOpened)
{
  const QString name = Dir.filePath(GetParam() == Format::Xls ? QStringLiteral("rossz.xls") : QStringLiteral("rossz.xlsx"));
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // A file that starts like the format but is cut short.
  f.write(GetParam() == Format::Xls ? QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(100, '\0')
                                    : QByteArray("PK\x03\x04") + QByteArray(100, 'x'));
  // Closing flushes the buffered bytes to disk before the import reads the file.
  f.close();
  Tdm_JBALAPKAMAT dm(Controller.get(), nullptr);
  try {
    dm.ImportExcel(name);
    ADD_FAILURE() << "opened";
  } catch (const EORVENAException &e) {
    // Only the start is compared, because the error code follows it.
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Nem lehet megnyitni a %1 fájlt. Hibakód : ").arg(name)))
        << e.Message().toStdString();
  }
  EXPECT_THROW(dm.ImportExcel(Dir.filePath(QStringLiteral("nincs.xls"))), EORVENAException);
}

// The lambda names the runs xls and xlsx in the test output; GoogleTest accepts only letters,
// digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Formats, BaseRateImportTest, ::testing::Values(Format::Xls, Format::Xlsx),
                         [](const ::testing::TestParamInfo<Format> &AInfo) {
                           return AInfo.param == Format::Xls ? std::string("xls") : std::string("xlsx");
                         });

TEST(BaseRateDates, TheLocaleFormsAreRead)
{
  const std::pair<const char *, const char *> cases[] = {
      {"2024.01.15.", "2024-01-15T00:00:00"}, {"2024.01.15", "2024-01-15T00:00:00"},
      {"2024.01.15. 08:30", "2024-01-15T08:30:00"}, {"2024.01.15. 8:30:15", "2024-01-15T08:30:15"},
      {" 2024.12.31. ", "2024-12-31T00:00:00"}};
  for (const auto &[in, out] : cases) {
    const std::optional<zef::TDateTime> d = Tdm_JBALAPKAMAT::ParseDate(QString::fromLatin1(in));
    ASSERT_TRUE(d) << in;
    EXPECT_EQ(d->ToQDateTime().toString(Qt::ISODate), QString::fromLatin1(out)) << in;
  }
  // The whole text has to match: wrong separators, day-first order, month 13, hour 25 and a
  // trailing letter each give no value.
  for (const char *bad : {"", "2024-01-15", "15.01.2024", "2024.13.01.", "2024.01.15. 25:00", "2024.01.15.x"})
    EXPECT_FALSE(Tdm_JBALAPKAMAT::ParseDate(QString::fromLatin1(bad))) << bad;
}

} // namespace
