/*
 * Checks the writing and reading of dBASE tables and the export that turns closed invoices and
 * bank settlements into such tables. The first tests drive the writer and the reader alone in a
 * temporary folder. The fixture after them seeds firms, partners, accounts and invoices in a test
 * database; a test then runs a job on them, reads the tables back through a Python child process
 * and looks at the sent marks in the database. Checks that need no Python stand before the skip
 * macro, so they still count on a machine without it. The last tests run the same export from its
 * window.
 */
#include "postings-external/ksexport.h"

#include "common/feladasconfig.h"
#include "common/firmconfig.h"
#include "registers/registerstestdb.h"
#include "support/consistencychecks.h"
#include "support/testsupport.h"
#include "zef/common/ansicodepage.h"
#include "zef/common/zefdbfreader.h"
#include "zef/common/zefdbfwriter.h"
#include "zef/common/zefexception.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zef::Currency;
using zef::TDbfField;
using zef::TDbfFieldType;
using zef::TzefDbfWriter;

namespace {

// The tables are read back by an independent reader, Debian's python3-dbf, opening the
// files as they are written (memos included).
const char *const kDbfReader = R"(
import sys, json, warnings
warnings.simplefilter('ignore')
import dbf
src = sys.argv[1]
with open(src, 'rb') as f:
    version = f.read(1)[0]
t = dbf.Table(src)
t.open(dbf.READ_ONLY)
out = {'version': version, 'codepage': t.codepage.name, 'fields': [], 'records': []}
for name in t.field_names:
    info = t.field_info(name)
    out['fields'].append([name.upper(), chr(info[0]) if isinstance(info[0], int) else str(info[0]), info[1], info[2]])
for r in t:
    rec = {}
    for name in t.field_names:
        v = r[name]
        if v is None or v is dbf.Unknown or v is dbf.Null:
            rec[name.upper()] = None
        elif isinstance(v, (bool, dbf.Logical)):
            rec[name.upper()] = bool(v)
        elif isinstance(v, (dbf.Date, )) or hasattr(v, 'isoformat'):
            rec[name.upper()] = v.isoformat() if v else None
        elif isinstance(v, float):
            rec[name.upper()] = '%.4f' % v
        elif isinstance(v, int):
            rec[name.upper()] = str(v)
        else:
            rec[name.upper()] = str(v).rstrip()
    out['records'].append(rec)
t.close()
print(json.dumps(out))
)";

// Why the independent reader cannot run here (python3 or its dbf module missing), or empty.
// scripts/setup installs python3-dbf; a machine without it skips the read-backs and says so.
QString dbfReaderMissing()
{
  // The static is filled by the first call and kept for the life of the process, so Python is
  // started once for this question however many tests ask it.
  static const QString why = [] {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import dbf")});
    // Three ways to fail are folded into one: the program could not be started or hung for a
    // minute, it crashed, or it ended with an error code because the import failed.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
      return QStringLiteral("python3-dbf is not installed (scripts/setup installs it): the dBASE files are not read "
                            "back by an independent reader");
    return QString();
  }();
  return why;
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, and inside a helper
// it would leave the helper and let the test go on. What a test has checked before this line still
// counts, so checks that need no Python belong above it.
#define SKIP_WITHOUT_DBF_READER()                                                                                     \
  if (const QString why = dbfReaderMissing(); !why.isEmpty())                                                         \
  GTEST_SKIP() << why.toStdString()

// Runs the script above and parses the JSON it prints. Numbers arrive as text, with four decimals
// if Python saw a float and plain if it saw an integer, so the tests compare strings such as
// "1270.0000". On failure the test is marked failed but goes on with an empty object, in which
// every lookup gives an empty value.
QJsonObject readDbf(const QString &AFileName)
{
  QProcess p;
  // With -c the script is argument 0 as Python counts them, so the file name given after it is
  // what the script finds in sys.argv[1].
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kDbfReader), AFileName});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << "python3-dbf could not read " << AFileName.toStdString() << ": "
                  << p.readAllStandardError().toStdString();
    return {};
  }
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// A file that cannot be opened gives the same empty array as an empty file, so where a test must
// know that a file is there it compares with known bytes or lists the folder.
QByteArray bytesOf(const QString &AFileName)
{
  QFile f(AFileName);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One field of each kind the writer takes.
std::vector<TDbfField> ProbaFields()
{
  // The date, logical and memo fields are given width 0 because their widths are fixed by the
  // format: 8, 1 and 10 bytes in the record, as the offset worked out in the writer's test shows.
  return {{QStringLiteral("NEV"), TDbfFieldType::dftCharacter, 30, 0},
          {QStringLiteral("OSSZEG"), TDbfFieldType::dftNumeric, 20, 4},
          {QStringLiteral("DARAB"), TDbfFieldType::dftNumeric, 20, 0},
          {QStringLiteral("NAP"), TDbfFieldType::dftDate, 0, 0},
          {QStringLiteral("JEL"), TDbfFieldType::dftLogical, 0, 0},
          {QStringLiteral("MEGJ"), TDbfFieldType::dftMemo, 0, 0}};
}

} // namespace

// Three writers work on the same file name in turn: one that is dropped without Commit, one that
// commits dBASE III memos and one that commits the default dBASE IV memos. The raw bytes are
// compared as well as the values, since a tolerant reader could accept a header that another
// program refuses.
TEST(DbfWriter, TablesReadBackByAnIndependentReaderWithEqualValues)
{
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("PROBA.DBF"));
  const std::vector<TDbfField> fields = ProbaFields();
  // The previous table stays whole until the new one is committed.
  QFile old(name);
  // The old file is plain text and no table at all. That is enough, as the test only asks whether
  // these bytes are still there later.
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("previous");
  old.close();
  {
    // The block ends the writer's life without a Commit, and the checks after it look at what its
    // destructor leaves in the folder.
    TzefDbfWriter w(name, fields);
    w.Append();
    w.SetString(QStringLiteral("NEV"), QStringLiteral("Árvíztűrő tükörfúrógép ŐŰ"));
    w.SetNumber(QStringLiteral("OSSZEG"), *Currency::Parse(u"-1234.5"));
    // This is 2^53 + 1, the first whole number a double cannot hold. The writer is never
    // committed, so here only the call itself is tried; the value that is read back further down
    // is the smaller 900719925474099.
    w.SetInteger(QStringLiteral("DARAB"), 9007199254740993LL);
    w.SetDate(QStringLiteral("NAP"), QDate(2026, 2, 28));
    w.SetLogical(QStringLiteral("JEL"), true);
    w.SetString(QStringLiteral("MEGJ"), QStringLiteral("hosszú megjegyzés"));
    w.Post();
    w.Append(); // an empty record
    w.Post();
    w.Append();
    w.SetString(QStringLiteral("NEV"), QStringLiteral("0123456789012345678901234567890123456789")); // cut at 30
    w.SetLogical(QStringLiteral("JEL"), false);
    w.SetNumber(QStringLiteral("OSSZEG"), Currency(0));
    w.Post();
    // Three records are posted by now and the file under the final name still has its old bytes,
    // so the records must be gathered elsewhere until Commit.
    EXPECT_EQ(bytesOf(name), QByteArray("previous"));
    EXPECT_THROW(w.SetNumber(QStringLiteral("NAP"), Currency(1)), zef::Exception); // not a numeric field
  }
  // The writer went out of scope without Commit: nothing replaced, nothing left behind.
  EXPECT_EQ(bytesOf(name), QByteArray("previous"));
  // The listing would also show a memo file or a temporary file, so a single name proves that the
  // dropped writer removed whatever it had made beside the table.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("PROBA.DBF")}));

  // The memo format has to be asked for here, because the default options give dBASE IV blocks, as
  // the last writer of this test shows.
  zef::TDbfOptions dbase3;
  dbase3.MemoFormat = zef::TDbfMemoFormat::dmfDbase3;
  TzefDbfWriter w(name, fields, dbase3);
  w.Append();
  w.SetString(QStringLiteral("NEV"), QStringLiteral("Árvíztűrő tükörfúrógép ŐŰ"));
  w.SetNumber(QStringLiteral("OSSZEG"), *Currency::Parse(u"-1234.5"));
  w.SetInteger(QStringLiteral("DARAB"), 900719925474099LL);
  w.SetDate(QStringLiteral("NAP"), QDate(2026, 2, 28));
  w.SetLogical(QStringLiteral("JEL"), true);
  w.SetString(QStringLiteral("MEGJ"), QStringLiteral("hosszú megjegyzés"));
  w.Post();
  w.Append();
  w.Post();
  w.Commit();

  // These bytes are checked before the skip, so the version, the code page and the end mark 0x1A
  // are tested even where Python is missing.
  const QByteArray table = bytesOf(name);
  ASSERT_GE(table.size(), 32);
  EXPECT_EQ(uint8_t(table[0]), 0x83);  // with memo, dBASE III blocks
  EXPECT_EQ(uint8_t(table[29]), 0x22); // code page 852
  EXPECT_EQ(uint8_t(table[table.size() - 1]), 0x1A);

  SKIP_WITHOUT_DBF_READER();
  const QJsonObject t = readDbf(name);
  EXPECT_EQ(t.value(QStringLiteral("codepage")).toString(), QStringLiteral("cp852"));
  const QJsonArray f = t.value(QStringLiteral("fields")).toArray();
  ASSERT_EQ(f.size(), 6);
  // Each field comes from the script as name, type letter, length and decimals, in the order of
  // the table.
  EXPECT_EQ(f[1].toArray(), QJsonArray({QStringLiteral("OSSZEG"), QStringLiteral("N"), 20, 4}));
  EXPECT_EQ(f[2].toArray(), QJsonArray({QStringLiteral("DARAB"), QStringLiteral("N"), 20, 0}));
  EXPECT_EQ(f[5].toArray()[1].toString(), QStringLiteral("M"));
  const QJsonArray r = t.value(QStringLiteral("records")).toArray();
  ASSERT_EQ(r.size(), 2);
  const QJsonObject a = r[0].toObject(), b = r[1].toObject();
  EXPECT_EQ(a.value(QStringLiteral("NEV")).toString(), QStringLiteral("Árvíztűrő tükörfúrógép ŐŰ"));
  EXPECT_EQ(a.value(QStringLiteral("OSSZEG")).toString(), QStringLiteral("-1234.5000"));
  EXPECT_EQ(a.value(QStringLiteral("DARAB")).toString(), QStringLiteral("900719925474099"));
  EXPECT_EQ(a.value(QStringLiteral("NAP")).toString(), QStringLiteral("2026-02-28"));
  EXPECT_EQ(a.value(QStringLiteral("JEL")).toBool(), true);
  EXPECT_EQ(a.value(QStringLiteral("MEGJ")).toString(), QStringLiteral("hosszú megjegyzés"));
  // In a record that was appended and posted without values, text comes back as an empty string
  // but the date as null, which is why the date is asked with isNull() and not by its text.
  EXPECT_EQ(b.value(QStringLiteral("NEV")).toString(), QString());
  EXPECT_EQ(b.value(QStringLiteral("MEGJ")).toString(), QString());
  EXPECT_TRUE(b.value(QStringLiteral("NAP")).isNull());
  EXPECT_EQ(t.value(QStringLiteral("version")).toInt(), 0x83);
  // A dBASE III memo has no length: the text runs until two 0x1A bytes. Block 0 of the memo file
  // is its header, so the first text starts at byte 512.
  const QByteArray memo3 = zef::EncodeText(QStringLiteral("hosszú megjegyzés"), "CP852") + QByteArray("\x1A\x1A", 2);
  EXPECT_EQ(bytesOf(dir.filePath(QStringLiteral("PROBA.DBT"))).mid(512, memo3.size()), memo3);

  // dBASE IV memo blocks: their marker, their length with the eight header bytes, the CP852 text.
  TzefDbfWriter w4(name, fields);
  w4.Append();
  w4.SetString(QStringLiteral("MEGJ"), QStringLiteral("hosszú megjegyzés"));
  w4.Post();
  w4.Append();
  w4.Post();
  w4.Commit();
  // 0x8B is the version byte of a table with dBASE IV memos, against 0x83 for the dBASE III table
  // before it. Both were written under the same name, so this also shows that Commit replaced the
  // earlier file.
  EXPECT_EQ(uint8_t(bytesOf(name)[0]), 0x8B);
  const QByteArray memo = bytesOf(dir.filePath(QStringLiteral("PROBA.DBT")));
  // One header block and one block of text, 512 bytes each. The text is 17 bytes in CP852 and
  // takes 25 with its eight header bytes, so one block is enough and block 2 is the next free one.
  ASSERT_EQ(memo.size(), 1024);
  EXPECT_EQ(memo.mid(0, 4), QByteArray("\x02\x00\x00\x00", 4)); // next free block
  EXPECT_EQ(memo.mid(20, 2), QByteArray("\x00\x02", 2));        // block size 512
  const QByteArray text = zef::EncodeText(QStringLiteral("hosszú megjegyzés"), "CP852");
  EXPECT_EQ(memo.mid(512, 4), QByteArray("\xFF\xFF\x08\x00", 4));
  // The length counts the eight header bytes too: 17 + 8 = 25. It fits in one byte, so comparing
  // the lowest byte is enough.
  EXPECT_EQ(uint8_t(memo[516]), uint8_t(text.size() + 8));
  EXPECT_EQ(memo.mid(520, text.size()), text);
  // Where the memo field starts inside a record: one byte for the deletion mark, then NEV 30,
  // OSSZEG 20, DARAB 20, NAP 8 and JEL 1, which makes 80.
  const int memoField = 1 + 30 + 20 + 20 + 8 + 1;
  // The records start at 32 * 7 + 1 = 225: the 32-byte file header, six field descriptors of 32
  // bytes and the byte that ends them. Ten bytes from 225 + 80 = 305 hold the number of the memo's
  // block, 1, as text set to the right.
  EXPECT_EQ(bytesOf(name).mid(32 * 7 + 1 + memoField, 10), QByteArray("         1"));
}

// Our own reader gives back what the writer wrote, skips deleted records and refuses a table
// whose parts do not add up (the export's list reads the FA table through it).
TEST(DbfReader, ReadsWhatTheWriterWroteSkipsDeletedRowsAndRefusesBrokenTables)
{
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("OLVAS.DBF"));
  const std::vector<TDbfField> fields = ProbaFields();
  // The text is 713 characters long, 13 of them before the x's. With its header it does not fit in
  // one block of 512 bytes, so the reader has to follow it across a block boundary.
  const QString longMemo = QStringLiteral("Őszi fúrógép ") + QString(700, u'x'); // over one memo block
  {
    TzefDbfWriter w(name, fields);
    w.Append();
    w.SetString(QStringLiteral("NEV"), QStringLiteral("Árvíztűrő tükörfúrógép ŐŰ"));
    w.SetNumber(QStringLiteral("OSSZEG"), *Currency::Parse(u"-1234.5"));
    w.SetInteger(QStringLiteral("DARAB"), 900719925474099LL);
    w.SetDate(QStringLiteral("NAP"), QDate(2026, 2, 28));
    w.SetLogical(QStringLiteral("JEL"), true);
    w.SetString(QStringLiteral("MEGJ"), longMemo);
    w.Post();
    w.Append(); // deleted below
    w.SetString(QStringLiteral("NEV"), QStringLiteral("törölt"));
    w.Post();
    w.Append(); // empty
    w.SetLogical(QStringLiteral("JEL"), false);
    w.Post();
    w.Append();
    w.SetString(QStringLiteral("NEV"), QStringLiteral("utolsó"));
    w.SetString(QStringLiteral("MEGJ"), QStringLiteral("rövid"));
    w.Post();
    w.Commit();
  }
  // The deletion mark of the second record, as a dBASE program sets it.
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  // Bytes 8 and 9 of the header hold the header's length and bytes 10 and 11 the length of a
  // record, the low byte first. The casts keep a byte above 127 from turning negative before it is
  // shifted and joined.
  const QByteArray header = f.read(12);
  const int headerLength = uint8_t(header[8]) | (uint8_t(header[9]) << 8);
  const int recordLength = uint8_t(header[10]) | (uint8_t(header[11]) << 8);
  // The first byte of a record is its deletion mark, a space for a live record and an asterisk for
  // a deleted one. One record past the header is therefore the mark of the second record: 225 + 90
  // = 315 for these fields.
  f.seek(headerLength + recordLength);
  f.write("*");
  // Closing writes the buffered byte to the disk; the reader opens the file anew and would
  // otherwise still see the record as live.
  f.close();

  zef::TzefDbfReader r(name);
  ASSERT_EQ(r.Fields().size(), fields.size());
  EXPECT_EQ(r.Fields()[1].Decimals, 4);
  // The count comes with the deleted record in it: four here, while Next() below stops at three
  // records.
  EXPECT_EQ(r.RecordCount(), 4);
  ASSERT_TRUE(r.Next());
  EXPECT_EQ(r.Value(QStringLiteral("NEV")).AsString(), QStringLiteral("Árvíztűrő tükörfúrógép ŐŰ"));
  EXPECT_EQ(r.Value(QStringLiteral("OSSZEG")).AsCurrency(), *Currency::Parse(u"-1234.5"));
  EXPECT_EQ(r.Value(QStringLiteral("DARAB")).AsInt64(), 900719925474099LL);
  EXPECT_EQ(r.Value(QStringLiteral("NAP")).AsDateTime().ToQDate(), QDate(2026, 2, 28));
  EXPECT_TRUE(r.Value(QStringLiteral("JEL")).AsBoolean());
  EXPECT_EQ(r.Value(QStringLiteral("MEGJ")).AsString(), longMemo);
  ASSERT_TRUE(r.Next()); // the deleted one is skipped
  // Fields that were left empty have to come back as null, not as an empty text or a zero. JEL
  // differs only because this record was given an explicit false.
  EXPECT_TRUE(r.Value(QStringLiteral("NEV")).IsNull());
  EXPECT_TRUE(r.Value(QStringLiteral("OSSZEG")).IsNull());
  EXPECT_TRUE(r.Value(QStringLiteral("NAP")).IsNull());
  EXPECT_FALSE(r.Value(QStringLiteral("JEL")).AsBoolean());
  EXPECT_TRUE(r.Value(QStringLiteral("MEGJ")).IsNull());
  ASSERT_TRUE(r.Next());
  EXPECT_EQ(r.Value(QStringLiteral("NEV")).AsString(), QStringLiteral("utolsó"));
  EXPECT_EQ(r.Value(QStringLiteral("MEGJ")).AsString(), QStringLiteral("rövid"));
  EXPECT_FALSE(r.Next());
  // After Next() has said false there is no current record, so asking for a value has to throw and
  // must not repeat the last record's.
  EXPECT_THROW(r.Value(0), zef::Exception);

  // Broken tables: cut records, a record length the fields do not make, a missing memo file.
  const QByteArray whole = bytesOf(name);
  // Writes the bytes under a new name and gives back the path. It writes the table alone, never a
  // memo file beside it, and the NOMEMO case rests on that.
  auto written = [&](const QString &AName, QByteArray ABytes) {
    const QString path = dir.filePath(AName);
    QFile o(path);
    EXPECT_TRUE(o.open(QIODevice::WriteOnly));
    o.write(ABytes);
    return path;
  };
  // The header still promises four records but the file ends after the first.
  EXPECT_THROW(zef::TzefDbfReader(written(QStringLiteral("CUT.DBF"), whole.left(headerLength + recordLength))),
               zef::Exception);
  QByteArray badLength = whole;
  // The fields add up to 90 bytes and the header now claims 91. Changing the low byte is enough
  // for so small a number.
  badLength[10] = char(recordLength + 1);
  EXPECT_THROW(zef::TzefDbfReader(written(QStringLiteral("LEN.DBF"), badLength)), zef::Exception);
  // The bytes are those of the good table. Nothing but the absent OLVAS-style memo file beside the
  // new name can make the reader refuse it.
  EXPECT_THROW(zef::TzefDbfReader(written(QStringLiteral("NOMEMO.DBF"), whole)), zef::Exception);
  // Twenty bytes are less than the 32 of the fixed header, so the reader has to stop before it
  // trusts any length in it.
  EXPECT_THROW(zef::TzefDbfReader(written(QStringLiteral("SHORT.DBF"), whole.left(20))), zef::Exception);
}

namespace {

// Seeds what an export needs and gives the tests their tools: Invoice puts a closed invoice into
// the database, Job prepares an export into a folder of its own, and Rows, Of and S pick values
// out of the written table. The jobs point at the fixture's Cfg and Controller, so a job must not
// outlive the test.
class KSExportTest : public registerstest::RegistersDbTest
{
protected:
  QTemporaryDir Dir;
  TSarvoFeladasConfig Cfg;
  int Telephely = 0, Atutalas = 0, Keszpenz = 0, Afa27 = 0, Afa5 = 0, Unit = 0;

  void SetUp() override
  {
    // The base goes first, because everything after it uses the connection and the firm that the
    // base provides.
    RegistersDbTest::SetUp();
    AddCurrencies();
    Telephely = Value("select first 1 TELEPHELY_ID from TELEPHELYEK").AsInteger();
    Afa27 = Value("select first 1 AFAKULCS_ID from AFAKULCSOK where KULCS = 27").AsInteger();
    Afa5 = Value("select first 1 AFAKULCS_ID from AFAKULCSOK where KULCS = 5").AsInteger();
    Unit = Value("select first 1 MEEGYSEG_ID from MEEGYSEGEK").AsInteger();
    // The update-or-insert form works whether or not the seed already has the row, so the fixture
    // does not depend on what the seed holds here.
    Exec("update or insert into NYELVEK (NYELV_ID, MEGNEVEZES) values (1, 'Magyar') matching (NYELV_ID)");
    Exec("update or insert into FORMATUMOK (FORMATUM_ID, MEGNEVEZES, FORM) values (1, 'Normál', 'SZAMLA') matching (FORMATUM_ID)");
    // The two methods differ in the KP flag: 500 is a transfer with 0 and 501 is cash with 1.
    // Invoice uses 500 unless a test names another.
    Exec("insert into FIZETESIMODOK (FIZETESIMOD_ID, MEGNEVEZES, SZAMLARA, KP, FIZETESIMODTIPUS_ID) values "
         "(500, 'Átutalás', 'Átutalás', 0, 9)");
    Exec("insert into FIZETESIMODOK (FIZETESIMOD_ID, MEGNEVEZES, SZAMLARA, KP, FIZETESIMODTIPUS_ID) values "
         "(501, 'Készpénz', 'Készpénz', 1, 9)");
    Atutalas = 500;
    Keszpenz = 501;
    // Two firms before the demo firm by name: its table is FA3.
    Exec("update or insert into ADOZASIFORMAK (ADOZASIFORMA_ID, MEGNEVEZES) values (3, 'KATA') matching (ADOZASIFORMA_ID)");
    Exec("update or insert into AFAFIZETESIMODOK (AFAFIZETESIMOD_ID, MEGNEVEZES) values (4, 'Alanyi mentes') "
         "matching (AFAFIZETESIMOD_ID)");
    Exec("insert into CEGEK (CEG_ID, CEGNEV, ADOSZAM, BIZONYLAT_EV) values (801, 'AAA Első Kft.', '11111111-1-11', 2026)");
    // none
    Exec("insert into CEGEK (CEG_ID, CEGNEV, ADOSZAM, BIZONYLAT_EV, AFAFIZETESIMOD_ID, ADOZASIFORMA_ID) values "
         "(802, 'BBB Második Bt.', '22222222-2-22', 2026, 4, 3)");
    // Partner 900 has a customer account of its own, 3111, and a partner code. Partner 901 has
    // neither, so its rows must take their accounts from the settings.
    Sql(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, ADOSZAM, FKVSZ_VEVO, PARTNERKOD) values "
                       "(900, %1, 'Vevő Kft.', '12345676-2-41', '3111', 'V001')").arg(FirmID));
    Sql(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, EUADOSZAM) values (901, %1, 'EU Szállító GmbH', "
                       "'ATU12345678')").arg(FirmID));
    // The addresses and their versions are given the partner's own number as id. Invoice relies on
    // this: it puts that one number into the partner, the address and the address version of an
    // invoice.
    for (int id : {900, 901}) {
      Sql(QStringLiteral("insert into PCIMEK (PCIM_ID, CIMTIPUS_ID, PARTNER_ID, IRSZAM, HELYSEG, UTCA) values "
                         "(%1, 3, %1, '1000', 'Budapest', 'Utca')").arg(id));
      Sql(QStringLiteral("insert into PCIMVALTOZATOK (PCIMVALTOZAT_ID, PCIM_ID, IRSZAM, HELYSEG, UTCA, HAZSZAM) values "
                         "(%1, %1, '1000', 'Budapest', 'Utca', '1.')").arg(id));
    }
    // Fills the settings through pointers to members, one account number for each. The numbers all
    // differ, so a row that took its account from the wrong setting shows it by the number; keep
    // that so when one is added.
    for (const auto &[member, value] : std::vector<std::pair<QString TSarvoFeladasConfig::*, const char *>>{
             {&TSarvoFeladasConfig::ALAP_VEVO_SZAMLA, "911"}, {&TSarvoFeladasConfig::ALAP_VEVO_SZAMLA_ELOLEG, "453"},
             {&TSarvoFeladasConfig::ALAP_SZALL_SZAMLA, "811"}, {&TSarvoFeladasConfig::ALAP_SZALL_SZAMLA_ELOLEG, "353"},
             {&TSarvoFeladasConfig::ALAP_AFA_VEVO_SZAMLA, "467"}, {&TSarvoFeladasConfig::ALAP_AFA_SZALL_SZAMLA, "466"},
             {&TSarvoFeladasConfig::ALAP_PENZTARSZAMLA, "3811"}, {&TSarvoFeladasConfig::KIEGY_FOKONYVISZAMLA, "3841"},
             {&TSarvoFeladasConfig::KIEGY_VEVOI_SZAMLA_K, "311"}, {&TSarvoFeladasConfig::KIEGY_SZALL_SZAMLA_T, "454"},
             {&TSarvoFeladasConfig::FA_SZALL_SZAMLA_T, "812"}, {&TSarvoFeladasConfig::FA_SZALL_SZAMLA_K, "4541"},
             {&TSarvoFeladasConfig::FA_SZALL_SZAMLA_K_KP, "3812"}, {&TSarvoFeladasConfig::FA_FIZETENDO_AFA_K, "4671"},
             {&TSarvoFeladasConfig::FA_VISSZA_AFA_T, "4661"}, {&TSarvoFeladasConfig::FA_TECHNIKAI_SZAMLA, "4799"},
             {&TSarvoFeladasConfig::KK_KP_RAFORDITASA, "8691"}, {&TSarvoFeladasConfig::KK_KP_BEVETELE, "9691"},
             {&TSarvoFeladasConfig::KK_KP_ATVEZETESI_SZLASZAM, "3891"}, {&TSarvoFeladasConfig::KK_KI_RAFORDITASA, "8692"},
             {&TSarvoFeladasConfig::KK_KI_BEVETELE, "9692"}, {&TSarvoFeladasConfig::KK_KI_VEVO_SZLASZAM, "3112"},
             {&TSarvoFeladasConfig::KK_BE_RAFORDITASA, "8693"}, {&TSarvoFeladasConfig::KK_BE_BEVETELE, "9693"},
             {&TSarvoFeladasConfig::KK_BE_SZALL_SZLASZAM, "4542"}})
      Cfg.*member = QString::fromLatin1(value);
  }
  // Runs one statement whose values are already in the text. It takes a QString, so statements put
  // together with arg() go through here.
  void Sql(const QString &AText) { Controller->ExecSQL(AText); }

  // An invoice described by its differences from the usual one: outgoing, for partner 900, paid by
  // transfer, in currency 1. Tests fill it with designated initialisers, which C++ accepts only in
  // the order of declaration, so moving a member breaks the tests that name it.
  struct Inv
  {
    int Id = 0, Irany = -1, Tipus = 1, Partner = 900, Jelleg = 1, Ellen = 0, Csoport = 1, Proforma = 0;
    int Fizmod = 0;
    bool Forditott = false, Eloleg = false;
    QString Szamlaszam = QString();
    const char *Fizetendo = nullptr; // default: the gross
    QList<std::tuple<const char *, const char *, int>> Lines = {}; // net, VAT, rate (0: 27 %)
    int Penznem = 1;
    const char *Arfolyam = nullptr; // a foreign currency's rate
  };
  // The steps go in a fixed order: the header with its totals, a foreign currency, the items, the
  // closing and last the payable. Currency and items are set while the invoice is still open,
  // because a closed one refuses such changes.
  void Invoice(const Inv &AInv)
  {
    const QDate kelte(2026, 3, 1);
    Currency net, vat;
    // The totals of the header are added up from the lines, so a test gives each amount once and
    // the header cannot disagree with the items.
    for (const auto &[n, v, r] : AInv.Lines) {
      net += *Currency::Parse(QString::fromLatin1(n));
      vat += *Currency::Parse(QString::fromLatin1(v));
    }
    const QString gross = (net + vat).ToString();
    // The marker %4 stands in three places, for the partner, the address and the address version,
    // which share one number. An empty invoice number becomes SZ- and the id, and links that are 0
    // are stored as null.
    Sql(QStringLiteral("insert into SZAMLAK (SZAMLA_ID, CEG_ID, EV, SZAMLATIPUS_ID, PENZNEM_ID, PARTNER_ID, PARTNERVALTOZAT_ID, "
                       "PCIM_ID, PCIMVALTOZAT_ID, FIZMOD_ID, SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO, FORMATUM_ID, NYELV1_ID, "
                       "TELEPHELY_ID, IRANY, SZAMLASZAM, SZAMLAJELLEG_ID, ELLENSZAMLA_ID, SZAMLACSOPORT_ID, FORDITOTTAFA, ELOLEG, "
                       "NETTO, AFA, BRUTTO, FIZETENDO, PROFORMASZAMLA_ID) values (%1, %2, 2026, %3, 1, %4, 0, %4, %4, %5, "
                       "'2026-03-01', '2026-03-15', '2026-03-02', 1, 1, %6, %7, '%8', %9, %10, %11, %12, %13, %14, %15, %16, "
                       "%17, %18)")
            .arg(AInv.Id).arg(FirmID).arg(AInv.Tipus).arg(AInv.Partner).arg(AInv.Fizmod ? AInv.Fizmod : Atutalas)
            .arg(Telephely).arg(AInv.Irany)
            .arg(AInv.Szamlaszam.isEmpty() ? QStringLiteral("SZ-%1").arg(AInv.Id) : AInv.Szamlaszam)
            .arg(AInv.Jelleg).arg(AInv.Ellen ? QString::number(AInv.Ellen) : QStringLiteral("null")).arg(AInv.Csoport)
            .arg(AInv.Forditott ? 1 : 0).arg(AInv.Eloleg ? 1 : 0).arg(net.ToString(), vat.ToString(), gross)
            .arg(AInv.Fizetendo ? QString::fromLatin1(AInv.Fizetendo) : gross)
            .arg(AInv.Proforma ? QString::number(AInv.Proforma) : QStringLiteral("null")));
    // The insert above writes currency 1 without a rate. Only an invoice in another currency gets
    // this update, so a test that sets Penznem has to give Arfolyam too.
    if (AInv.Penznem != 1)
      Sql(QStringLiteral("update SZAMLAK set PENZNEM_ID = %2, ARFOLYAM = %3 where SZAMLA_ID = %1")
              .arg(AInv.Id).arg(AInv.Penznem).arg(QString::fromLatin1(AInv.Arfolyam)));
    // Item ids are made from the invoice's id: invoice 6 gets 61, 62 and 63. This keeps them apart
    // between invoices as long as one has no more than ten lines.
    int line = AInv.Id * 10;
    for (const auto &[n, v, r] : AInv.Lines)
      Sql(QStringLiteral("insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, MEGNEVEZES, AFAKULCS_ID, MEEGYS_ID, SAJAT, "
                         "NETTO, AFA, BRUTTO, MENNYISEG, FOGYAR) values (%1, %2, 'Tétel', %3, %4, 1, %5, %6, %5 + %6, 1, %5)")
              .arg(++line).arg(AInv.Id).arg(r ? r : Afa27).arg(Unit).arg(QString::fromLatin1(n), QString::fromLatin1(v)));
    // The items' trigger keeps the payable equal to the gross; a rounded payable is set last.
    Sql(QStringLiteral("update SZAMLAK set LEZARVA = 1 where SZAMLA_ID = %1").arg(AInv.Id));
    // By now the invoice is closed, and the session variable is what lets this one update through.
    // It is set and cleared inside the same block, so the guard on closed invoices is back for the
    // statements that follow.
    if (AInv.Fizetendo)
      Sql(QStringLiteral("execute block as begin rdb$set_context('USER_SESSION', 'ENABLEINVOICECLOSEDUPDATE', '1'); "
                         "update SZAMLAK set FIZETENDO = %2 where SZAMLA_ID = %1; "
                         "rdb$set_context('USER_SESSION', 'ENABLEINVOICECLOSEDUPDATE', null); end")
              .arg(AInv.Id).arg(QString::fromLatin1(AInv.Fizetendo)));
  }

  // Every call makes a new job with the whole of 2026 as its period, which takes in the fixed
  // dates of Invoice. ACsakFeladatlan limits the job to what has not been marked as sent.
  TKSExport Job(bool ACsakFeladatlan = false)
  {
    TKSExport job;
    job.Controller = Controller.get();
    job.Store = &Store;
    job.Params.CegID = FirmID;
    job.Params.Mettol = QDate(2026, 1, 1);
    job.Params.Meddig = QDate(2026, 12, 31);
    // This folder does not exist yet when the usual test runs its job, so Run has to make it.
    job.Params.Utvonal = Dir.filePath(QStringLiteral("ks"));
    job.Params.GetDatum = 1;
    job.Params.CsakFeladatlan = ACsakFeladatlan;
    job.Params.Config = &Cfg;
    // The job's day is given and not taken from the clock; the rows carry it in D_KDAT, and the
    // tests expect 2026-06-30 there.
    job.Params.Today = QDate(2026, 6, 30);
    return job;
  }
  // Each call starts Python and reads the file from the disk again, so it shows the table as it is
  // at that moment, also after a later job has replaced it.
  QJsonArray Rows(const TKSExport &AJob) { return readDbf(AJob.FaFileName()).value(QStringLiteral("records")).toArray(); }
  // The rows of one invoice number.
  std::vector<QJsonObject> Of(const QJsonArray &ARows, const QString &ANumber)
  {
    // The rows keep the order of the table. The tests count on that when they take row 0 for the
    // item and row 1 for its VAT.
    std::vector<QJsonObject> r;
    for (const QJsonValue &v : ARows)
      if (v.toObject().value(QStringLiteral("D_BSZAM")).toString() == ANumber)
        r.push_back(v.toObject());
    return r;
  }
  // A null and a missing field both turn into an empty string here. Where the difference matters,
  // a test asks the value itself with isNull().
  static QString S(const QJsonObject &ARow, const char *AName) { return ARow.value(QString::fromLatin1(AName)).toString(); }
};

} // namespace

// Six invoices, each made for one rule, go through one run, and every block below looks at the
// rows of one of them. The firm table written by the same run is checked last.
TEST_F(KSExportTest, InvoiceRowsVatRoundingAndTheFirmTable)
{
  Invoice({.Id = 1, .Lines = {{"1000", "270", 0}}});
  Invoice({.Id = 2, .Fizetendo = "10000", .Lines = {{"7875", "2126", 0}}}); // gross 10001
  Invoice({.Id = 3, .Fizmod = 501, .Lines = {{"100", "27", 0}}});           // cash
  Invoice({.Id = 4, .Eloleg = true, .Lines = {{"500", "135", 0}}});         // advance
  // The invoice to be reversed goes in before invoice 5, which refers to it by id. Its number is
  // 30 characters long on purpose, so that the storno's description outgrows its field.
  Invoice({.Id = 9, .Szamlaszam = QStringLiteral("EREDETI-0123456789-ABCDEFGHIJK"), .Lines = {{"1", "0", 0}}});
  Invoice({.Id = 5, .Jelleg = 2, .Ellen = 9, .Lines = {{"-1000", "-270", 0}}});
  TKSExport job = Job();
  job.Run();
  // The demo firm is the third of three by name, and the same 3 appears in the table's name. The
  // six invoices are 1, 2, 3, 4, 9 and 5.
  EXPECT_EQ(job.AktCeg, 3);
  EXPECT_EQ(job.CegDB, 3);
  EXPECT_EQ(job.InvoiceCount, 6);
  EXPECT_TRUE(job.FaFileName().endsWith(QStringLiteral("FA3.DBF")));
  SKIP_WITHOUT_DBF_READER();
  const QJsonArray rows = Rows(job);
  EXPECT_EQ(rows.size(), job.RowCount);
  const QString vat = QStringLiteral("27");

  // Invoice 1: the item row (partner's own customer account against the sales account)
  // and its VAT row.
  const std::vector<QJsonObject> one = Of(rows, QStringLiteral("SZ-1"));
  ASSERT_EQ(one.size(), 2u);
  // The two rows balance together and not one by one: 1270 stands on the debit side of the item
  // row, against 1000 on its credit side and 270 in the VAT row.
  EXPECT_EQ(S(one[0], "D_TS"), QStringLiteral("3111"));
  EXPECT_EQ(S(one[0], "D_KS"), QStringLiteral("911"));
  EXPECT_EQ(S(one[0], "D_TA"), QStringLiteral("1270.0000"));
  EXPECT_EQ(S(one[0], "D_KO"), QStringLiteral("1000.0000"));
  EXPECT_EQ(S(one[0], "D_AFA"), vat);
  EXPECT_EQ(S(one[0], "D_PRG"), QStringLiteral("Orvena"));
  EXPECT_EQ(S(one[0], "D_NAPLO"), QStringLiteral("V"));
  EXPECT_EQ(S(one[0], "D_DUMA"), QStringLiteral("Orvena feladás,  előírás"));
  EXPECT_EQ(S(one[0], "D_EGYLITO"), QStringLiteral("EL"));
  EXPECT_EQ(S(one[0], "D_VS"), QStringLiteral("V"));
  EXPECT_EQ(S(one[0], "D_KDAT"), QStringLiteral("2026-06-30"));
  EXPECT_EQ(S(one[0], "D_EDAT"), QStringLiteral("2026-03-02"));
  EXPECT_EQ(S(one[0], "D_SKDAT"), QStringLiteral("2026-03-01"));
  EXPECT_EQ(S(one[0], "D_FDAT"), QStringLiteral("2026-03-15"));
  // Two fields are easy to mix up: D_TARTC5 carries the partner's code, V001, while the field
  // called PARTNERKOD carries the partner's id, 900.
  EXPECT_EQ(S(one[0], "D_TARTC5"), QStringLiteral("V001"));
  EXPECT_EQ(S(one[0], "PARTNERNEV"), QStringLiteral("Vevő Kft."));
  EXPECT_EQ(S(one[0], "PARTNERKOD"), QStringLiteral("900"));
  // The item and its VAT row share one voucher number, which ties them together for the outside
  // program.
  EXPECT_EQ(S(one[0], "D_SZAM"), S(one[1], "D_SZAM"));
  EXPECT_FALSE(one[0].value(QStringLiteral("PENZFORG")).toBool());
  EXPECT_EQ(S(one[1], "D_TS"), QString());
  EXPECT_EQ(S(one[1], "D_KS"), QStringLiteral("467"));
  EXPECT_EQ(S(one[1], "D_KO"), QStringLiteral("270.0000"));
  // The unused side of a VAT row has to be null and not zero, and S() would hide the difference
  // between null and an empty text.
  EXPECT_TRUE(one[1].value(QStringLiteral("D_TA")).isNull());

  // Invoice 2: gross 10 001, payable 10 000: the rounding row of an outgoing invoice
  // below zero, 1 on both sides.
  const std::vector<QJsonObject> two = Of(rows, QStringLiteral("SZ-2"));
  // The third row is the rounding: 10000 - 10001 = -1. The sign chooses the accounts, here the
  // expense account 8692 against the customer account 3112, and the amount is written without it.
  ASSERT_EQ(two.size(), 3u);
  EXPECT_EQ(S(two[2], "D_TS"), QStringLiteral("8692"));
  EXPECT_EQ(S(two[2], "D_KS"), QStringLiteral("3112"));
  EXPECT_EQ(S(two[2], "D_TA"), QStringLiteral("1.0000"));
  EXPECT_EQ(S(two[2], "D_KO"), QStringLiteral("1.0000"));
  EXPECT_EQ(S(two[2], "D_AFA"), QStringLiteral("NI"));

  // Invoice 3, cash: the cash account on the partner side, the cash journal.
  const std::vector<QJsonObject> three = Of(rows, QStringLiteral("SZ-3"));
  ASSERT_FALSE(three.empty());
  // Partner 900 has an account of its own, 3111, but a cash invoice takes the cash account from
  // the settings instead.
  EXPECT_EQ(S(three[0], "D_TS"), QStringLiteral("3811"));
  EXPECT_EQ(S(three[0], "D_EGYLITO"), QStringLiteral("KP"));
  EXPECT_EQ(S(three[0], "D_NAPLO"), QStringLiteral("P"));
  EXPECT_EQ(S(three[0], "D_DUMA"), QStringLiteral("Orvena feladás,  készpénz"));
  // For this cash invoice the field holds the due date, the 15th, where the transfer of invoice 1
  // has its issue date, the 1st.
  EXPECT_EQ(S(three[0], "D_SKDAT"), QStringLiteral("2026-03-15"));

  // Invoice 4, advance: the item without an account goes to the advance account.
  const std::vector<QJsonObject> four = Of(rows, QStringLiteral("SZ-4"));
  ASSERT_FALSE(four.empty());
  EXPECT_EQ(S(four[0], "D_KS"), QStringLiteral("453"));
  EXPECT_EQ(S(four[0], "D_DUMA"), QStringLiteral("Orvena feladás,  előírás (előleg számla)"));

  // Invoice 5, a storno: the description runs past 60 characters into D_TS2.
  const std::vector<QJsonObject> five = Of(rows, QStringLiteral("SZ-5"));
  ASSERT_FALSE(five.empty());
  // The text is 66 characters long: 60 stay in D_DUMA and the last six, "HIJK])", go into D_TS2.
  // The length is asserted first, since a changed text could otherwise fit in one field and leave
  // nothing to test.
  const QString full = QStringLiteral("Orvena feladás,  előírás (storno [EREDETI-0123456789-ABCDEFGHIJK])");
  ASSERT_EQ(full.size(), 66);
  EXPECT_EQ(S(five[0], "D_DUMA"), full.left(60));
  EXPECT_EQ(S(five[0], "D_TS2"), full.mid(60));
  // A storno keeps the sides of a normal invoice and carries its amounts with a minus sign; the
  // accounts are not swapped.
  EXPECT_EQ(S(five[0], "D_TA"), QStringLiteral("-1270.0000"));

  // The firm table: every firm by name; the VAT mode letter and the book-keeping form.
  const QJsonArray firms = readDbf(QDir(job.Params.Utvonal).filePath(QStringLiteral("SKCEGEK.DBF")))
                               .value(QStringLiteral("records")).toArray();
  // All three firms are listed, although the job exported the invoices of one.
  ASSERT_EQ(firms.size(), 3);
  EXPECT_EQ(S(firms[0].toObject(), "D_CEGNEV"), QStringLiteral("AAA Első Kft."));
  // This firm was seeded with VAT mode 4 and taxation form 3, and the three values checked here
  // come from those.
  EXPECT_EQ(S(firms[1].toObject(), "D_AFA_MOD"), QStringLiteral("V"));
  EXPECT_EQ(S(firms[1].toObject(), "D_TART_L_1"), QStringLiteral("E"));
  EXPECT_EQ(S(firms[1].toObject(), "D_KONYV_TI"), QStringLiteral("5. KATA adózó"));
  const QJsonObject demo = firms[2].toObject();
  EXPECT_EQ(S(demo, "D_CEGNEV"), QStringLiteral("Minta Kereskedelmi Kft."));
  EXPECT_EQ(S(demo, "D_IRSZAM"), QStringLiteral("1051"));
  EXPECT_EQ(S(demo, "D_L_HELYS"), QStringLiteral("Budapest"));
  EXPECT_TRUE(S(demo, "D_UTCA").startsWith(QStringLiteral("Minta "))) << S(demo, "D_UTCA").toStdString();
  EXPECT_TRUE(S(demo, "D_UTCA").contains(QStringLiteral(" 1.")));
  // The house number may already end with a full stop, as the partners' "1." does, so a second one
  // must not be added when the address is put together.
  EXPECT_FALSE(S(demo, "D_UTCA").contains(QStringLiteral(".."))) << S(demo, "D_UTCA").toStdString();
  // The exact form depends on the seed, so only its shape is checked: a number, a full stop, a
  // space and some text.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\. \\S")).match(S(demo, "D_KONYV_TI")).hasMatch())
      << S(demo, "D_KONYV_TI").toStdString();
}

// A supplier's invoice under reverse charge carries no VAT of its own, so the export has to work
// it out. The items come first, then two technical rows for each rate.
TEST_F(KSExportTest, ReverseChargeItemsCarryTheirOwnNetAndTechnicalVatPerRate)
{
  Invoice({.Id = 6, .Irany = 1, .Partner = 901, .Forditott = true,
           .Lines = {{"100", "0", Afa27}, {"50", "0", Afa27}, {"20", "0", Afa5}}});
  TKSExport job = Job();
  job.Run();
  SKIP_WITHOUT_DBF_READER();
  const std::vector<QJsonObject> rows = Of(Rows(job), QStringLiteral("SZ-6"));
  ASSERT_EQ(rows.size(), 7u); // three items, two technical rows per rate
  const QStringList nets = {QStringLiteral("100.0000"), QStringLiteral("50.0000"), QStringLiteral("20.0000")};
  // Each item has its own net on both sides, 100, 50 and 20. The partner has no account, so the
  // reverse-charge accounts 812 and 4541 of the settings are used.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(S(rows[size_t(i)], "D_TA"), nets[i]);
    EXPECT_EQ(S(rows[size_t(i)], "D_KO"), nets[i]);
    EXPECT_EQ(S(rows[size_t(i)], "D_TS"), QStringLiteral("812"));
    EXPECT_EQ(S(rows[size_t(i)], "D_KS"), QStringLiteral("4541"));
    EXPECT_EQ(S(rows[size_t(i)], "D_VS"), QStringLiteral("S"));
    EXPECT_EQ(S(rows[size_t(i)], "D_VAMAFA"), QStringLiteral("I"));
  }
  // 27 % of 150 and 5 % of 20, each rate twice, in whole forints (the forint's ledger
  // decimals), a half away from zero.
  QMap<QString, QStringList> technical;
  // The items with 27 % are taken together: 150 * 0.27 = 40.5, which becomes 41, and 20 * 0.05 = 1
  // for the other rate. The lists keep the order of the rows, so the order of the two rows of a
  // rate is checked as well.
  for (size_t i = 3; i < rows.size(); ++i) {
    EXPECT_EQ(S(rows[i], "D_VS"), QStringLiteral("F"));
    technical[S(rows[i], "D_AFA")] << S(rows[i], "D_TS") + u'/' + S(rows[i], "D_KS") + u':' + S(rows[i], "D_TA");
  }
  // The amount passes through the technical account 4799: it is debited against 4671 and credited
  // against 4661 with the same 41, so that account ends at zero.
  EXPECT_EQ(technical.value(QStringLiteral("27")),
            QStringList({QStringLiteral("4799/4671:41.0000"), QStringLiteral("4661/4799:41.0000")}));
  EXPECT_EQ(technical.value(QStringLiteral("5")),
            QStringList({QStringLiteral("4799/4671:1.0000"), QStringLiteral("4661/4799:1.0000")}));
  // This differs from a normal invoice, where the item and its VAT row have the same number.
  EXPECT_NE(S(rows[3], "D_SZAM"), S(rows[4], "D_SZAM")); // a new voucher number per technical row
}

// A euro invoice's rows balance in forints as its ledger entry does: each item's gross at
// the rate, its VAT at the rate, its net what the gross leaves (converted apart it would
// round a forint off), in both directions; the euro amounts stay as they are.
TEST_F(KSExportTest, AForeignInvoicesRowsBalanceInForints)
{
  // 216 027 € at 419.1234 is 90 541 971.2; the net 170 100 € 71 292 890.3, the VAT 45 927 € 19 249 080.4
  Invoice({.Id = 7, .Lines = {{"170100", "45927", 0}}, .Penznem = 2, .Arfolyam = "419.1234"});
  // The same amounts come in from a supplier, so each value is expected on the opposite side and
  // nothing else changes.
  Invoice({.Id = 8, .Irany = 1, .Lines = {{"170100", "45927", 0}}, .Penznem = 2, .Arfolyam = "419.1234"});
  TKSExport job = Job();
  job.Run();
  SKIP_WITHOUT_DBF_READER();
  for (const char *szam : {"SZ-7", "SZ-8"}) {
    SCOPED_TRACE(szam);
    const std::vector<QJsonObject> rows = Of(Rows(job), QString::fromLatin1(szam));
    ASSERT_EQ(rows.size(), 2u);
    // The loop variable is a char pointer, and comparing it with == would compare addresses; the
    // std::string makes it a comparison of the text.
    const bool out = std::string(szam) == "SZ-7";
    // the item: gross on the partner's side, net on the other; then the VAT row
    EXPECT_EQ(S(rows[0], out ? "D_TA" : "D_KO"), QStringLiteral("90541971.0000"));
    // The net is what is left of the gross: 90541971 - 19249080 = 71292891. Converted by itself it
    // would give 71292890, and the rows would be one forint apart.
    EXPECT_EQ(S(rows[0], out ? "D_KO" : "D_TA"), QStringLiteral("71292891.0000"));
    EXPECT_EQ(S(rows[1], out ? "D_KO" : "D_TA"), QStringLiteral("19249080.0000"));
    // The euro amounts go in fields of their own and are not touched by the rounding to forints.
    EXPECT_EQ(S(rows[0], out ? "D_TD" : "D_KD"), QStringLiteral("216027.0000"));
    EXPECT_EQ(S(rows[0], out ? "D_KD" : "D_TD"), QStringLiteral("170100.0000"));
    EXPECT_EQ(S(rows[0], "D_TN"), QStringLiteral("EUR"));
  }
}

// The outside program reads D_AFA by the key ids it knows (1 "20" ... 11 "27"): a line on
// each of those ids of the seeded register carries that id's code, and the id's row has
// the rate the code names. The ids are written as the outside program numbers them, so a
// table of constants that drifts from that numbering fails here.
TEST_F(KSExportTest, EveryFixedKeyHasItsCode)
{
  struct TCase
  {
    int Kulcs;
    const char *Code;
    int Percent;
  };
  // Six of the ids have the rate 0 but five different codes of their own or more, so a code cannot
  // be worked out from the percentage and has to come from the id.
  const TCase cases[] = {{1, "20", 20}, {2, "EU", 0},  {3, "18", 18}, {4, "5", 5},          {5, "NI", 0},  {6, "MEA", 0},
                         {7, "ME", 0},  {8, "FAD", 0}, {9, "25", 25}, {10, "NI(ATHK)", 0}, {11, "27", 27}};
  // The counter makes the invoices 101 to 111 in the order of the table. It is set back to 100
  // before the second loop, which has to walk the cases in the same order to meet the right
  // invoice.
  int id = 100;
  for (const TCase &c : cases) {
    EXPECT_EQ(Value(QStringLiteral("select KULCS from AFAKULCSOK where AFAKULCS_ID = %1 and ORSZAG_ID = 14")
                        .arg(c.Kulcs)
                        .toUtf8()
                        .constData())
                  .AsCurrency(),
              Currency(c.Percent))
        << c.Code;
    // The line has no VAT whatever the rate of its key, so the code in the row cannot have been
    // guessed from the amounts.
    Invoice({.Id = ++id, .Lines = {{"100", "0", c.Kulcs}}});
  }
  TKSExport job = Job();
  job.Run();
  SKIP_WITHOUT_DBF_READER();
  const QJsonArray rows = Rows(job);
  id = 100;
  for (const TCase &c : cases) {
    const std::vector<QJsonObject> r = Of(rows, QStringLiteral("SZ-%1").arg(++id));
    ASSERT_FALSE(r.empty()) << c.Code;
    EXPECT_EQ(S(r[0], "D_AFA"), QString::fromLatin1(c.Code)) << "key " << c.Kulcs;
  }
}

// A database made with the first seed's key ids (27 % 9, 18 % 7, 5 % 6, TAM 5, AAM 4)
// holding a closed invoice, a closed stock document, a ledger line, a product and a
// breakdown row on each of them is renumbered
// by the upgrade step: every document keeps its VAT, the closed invoices stay guarded, and
// the export then writes the codes of the rates. On the new ids the step changes nothing.
TEST_F(KSExportTest, TheUpgradeRenumbersTheOldKeysWithoutChangingAnyVat)
{
  // Reads an upgrade script from the source tree, so the test runs the very file that is shipped
  // there. A missing file marks the test failed and gives an empty script.
  const auto script = [](const char *AName) {
    QFile f(orvena::test::sourceDir() + QStringLiteral("/db/seed/1.0.3.0/") + QString::fromLatin1(AName));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << AName;
    return QString::fromUtf8(f.readAll());
  };
  // The order matters. The guards on closed documents refuse a change of key, so the triggers go
  // off before the renumbering and on again right after it; the further keys are added last.
  const auto upgrade = [&] {
    for (const char *name : {"040_vatkeys_triggers_off.sql", "041_vatkeys_renumber.sql", "042_vatkeys_triggers_on.sql",
                              "043_vatkeys_more.sql"})
      Controller->ExecScriptSQL(script(name), nullptr, true);
  };
  // Every row's key by the row's own text: the document and the rate, name and text of its
  // key's row.
  const auto snapshot = [this] {
    // The text has the rate and the names of each row's key but leaves out the key's id. Ids may
    // therefore change as they like, and the text stays equal just as long as every row still
    // points at the same kind of VAT. Rows without a key fall out of the joins.
    QStringList rows;
    const char *sql =
        "select 'SZ' || T.SZAMLA_ID || '/' || T.SZAMLATETEL_ID || ' ' || S.NETTO || ' ' || S.AFA || ' ' || S.BRUTTO || "
        "' ' || S.LEZARVA, A.KULCS, A.MEGNEVEZES, A.SZAMLARA, A.D_EFAULT from SZAMLATETELEK T join SZAMLAK S on "
        "S.SZAMLA_ID = T.SZAMLA_ID join AFAKULCSOK A on A.AFAKULCS_ID = T.AFAKULCS_ID "
        "union all select 'T' || P.CIKKSZAM, A.KULCS, A.MEGNEVEZES, A.SZAMLARA, A.D_EFAULT from TERMEKEK P "
        "join AFAKULCSOK A on A.AFAKULCS_ID = P.AFAKULCS_ID "
        "union all select 'B' || B.AFABONTAS_ID, A.KULCS, A.MEGNEVEZES, A.SZAMLARA, A.D_EFAULT from AFABONTAFAKULCS B "
        "join AFAKULCSOK A on A.AFAKULCS_ID = B.AFAKULCS_ID "
        "union all select 'L' || T.SZALLITOTETEL_ID || ' ' || T.NETTO || ' ' || T.AFA || ' ' || L.LEZARVA, A.KULCS, "
        "A.MEGNEVEZES, A.SZAMLARA, A.D_EFAULT from SZALLITOTETELEK T join SZALLITOLEVELEK L on "
        "L.SZALLITOLEVEL_ID = T.SZALLITOLEVEL_ID join AFAKULCSOK A on A.AFAKULCS_ID = T.AFAKULCS_ID "
        "union all select 'K' || T.KONYVELESTETEL_ID || ' ' || T.OSSZEG_KONYVEL, A.KULCS, A.MEGNEVEZES, A.SZAMLARA, "
        "A.D_EFAULT from KONYVELESTETELEK T join AFAKULCSOK A on A.AFAKULCS_ID = T.AFAKULCS_ID order by 1, 2, 3";
    // The query ends with an order by, since a union gives no order of its own and two snapshots
    // are compared as whole texts.
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(QString::fromLatin1(sql));
    for (ds->First(); !ds->Eof(); ds->Next())
      rows << QStringLiteral("%1 %2 %3 %4 %5")
                  .arg(ds->Fields(0).AsString(), ds->Fields(1).AsCurrency().ToString(), ds->Fields(2).AsString(),
                       ds->Fields(3).AsString(), ds->Fields(4).AsString());
    return rows.join(u'\n').toStdString();
  };
  const auto keys = [this] {
    // Unlike the snapshot, this one does include the ids and the validity dates, so two equal
    // texts mean that the registers are the same row by row.
    QStringList rows;
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(QStringLiteral(
        "select AFAKULCS_ID, KULCS, SZAMLARA, D_EFAULT, KEZDETE, VEGE from AFAKULCSOK order by AFAKULCS_ID"));
    for (ds->First(); !ds->Eof(); ds->Next())
      rows << QStringLiteral("%1 %2 %3 %4 %5 %6")
                  .arg(ds->Fields(0).AsString(), ds->Fields(1).AsCurrency().ToString(), ds->Fields(2).AsString(),
                       ds->Fields(3).AsString(), ds->Fields(4).AsString(), ds->Fields(5).AsString());
    return rows.join(u'\n').toStdString();
  };

  // The new ids already: nothing changes.
  const std::string fresh = keys();
  upgrade();
  EXPECT_EQ(keys(), fresh);
  // The renumbering lists the years whose settings still need work; with the new ids in place it
  // must list none.
  EXPECT_EQ(Value("select count(*) from AFAKULCS_ATSZAMOZAS_EVEK").AsInteger(), 0);

  // The first seed's rows, as the mask seed left them.
  Exec("delete from AFAKULCSOK where AFAKULCS_ID in (1, 2, 3, 4, 5, 6, 7, 8, 9, 11)");
  // Each text fills the first five columns: id, name, text on the invoice, rate and default mark.
  // Key 10 was not deleted above and stays beside these old rows.
  for (const char *row : {"9, '27%', '27%', 27, 1", "7, '18%', '18%', 18, 0", "6, '5%', '5%', 5, 0",
                          "5, 'Tárgyi adómentes', 'TAM', 0, 0", "4, 'Alanyi adómentes', 'AAM', 0, 0"})
    Sql(QStringLiteral("insert into AFAKULCSOK (AFAKULCS_ID, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, "
                       "SZAMLATIPUS_BIN) values (%1, 14, 1)")
            .arg(QString::fromUtf8(row)));
  Exec("insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, OSSZESAFA) values "
       "(700, '700', 'Belföldi', date '2013-01-01', 0)");
  struct TOld
  {
    int Kulcs;
    const char *Net, *Vat, *Code;
  };
  // The upgrade turns 9 into 11, 7 into 3, 6 into 4, 5 into 7 and 4 into 6. New ids overlap old
  // ones, so moving 5 to 7 before 7 has gone to 3 would mix tax-exempt lines with those of 18 %.
  const TOld old[] = {{9, "1000", "270", "27"}, {7, "1000", "180", "18"}, {6, "1000", "50", "5"},
                      {5, "1000", "0", "ME"},   {4, "1000", "0", "MEA"}};
  // The ids 201 to 205 follow the order of old[]. The invoices, products, stock lines and ledger
  // lines all use them, so one number stands for the same key everywhere.
  int id = 200;
  for (const TOld &o : old) {
    Invoice({.Id = ++id, .Lines = {{o.Net, o.Vat, o.Kulcs}}});
    Sql(QStringLiteral("insert into TERMEKEK (TERMEK_ID, CEG_ID, SZOLGALTATAS, MEGNEVEZES, CIKKSZAM, SZAMLANEV, MEEGYS1_ID, "
                       "AFAKULCS_ID, FOGYAR, MODOSITOTTA_ID) values (%1, %2, 0, 'Termék', 'K%3', 'Termék', %4, %3, 100, 1)")
            .arg(id).arg(FirmID).arg(o.Kulcs).arg(Unit));
    // 4 and 6 trade places: both on one breakdown.
    Sql(QStringLiteral("insert into AFABONTAFAKULCS (AFABONTAS_ID, AFAKULCS_ID) values (700, %1)").arg(o.Kulcs));
  }
  // The VAT-breakdown report's rows: each breakdown with the rates of its keys.
  const auto report = [this] {
    // The report's own query is run from the source tree, because it joins the breakdowns to the
    // keys in its own way and could lose rows that the snapshot still finds.
    QFile f(orvena::test::sourceDir() + QStringLiteral("/db/sql/AFAKulcs/afabontas_rpt.sql"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(QString::fromUtf8(f.readAll()), {QStringLiteral("IN_YEAR")},
                                                       {zef::Variant(2026)});
    QStringList rows;
    for (ds->First(); !ds->Eof(); ds->Next())
      rows << ds->FieldByName(QStringLiteral("AFABONT_AZONOSITO")).AsString() + u' ' +
                  ds->FieldByName(QStringLiteral("AFAKULCS_MEGNEVEZES")).AsString() + u' ' +
                  ds->FieldByName(QStringLiteral("KULCS")).AsCurrency().ToString();
    return rows.join(u'\n').toStdString();
  };
  // A closed stock document with a line on each key.
  Sql(QStringLiteral("insert into RAKTARAK (RAKTAR_ID, MEGNEVEZES, CEG_ID, TELEPHELY_ID) values (700, 'Raktár', %1, %2)")
          .arg(FirmID)
          .arg(Telephely));
  Sql(QStringLiteral("insert into SZALLITOLEVELEK (SZALLITOLEVEL_ID, CEG_ID, EV, IRANY, BIZONYLATTIPUS_ID, TELEPHELY_ID, "
                     "RAKTAR_ID, PARTNER_ID, SZ_KELTE, USER_ID) values (700, %1, 2026, 1, 7, %2, 700, 900, current_date, 1)")
          .arg(FirmID)
          .arg(Telephely));
  // Starting again from 200 gives each stock line the id of the product made for the same key; the
  // statement uses one number for both.
  id = 200;
  for (const TOld &o : old)
    Sql(QStringLiteral("insert into SZALLITOTETELEK (SZALLITOTETEL_ID, SZALLITOLEVEL_ID, RAKTAR_ID, TERMEK_ID, CIKKSZAM, "
                       "MEGNEVEZES, AFAKULCS_ID, FOGYAR, SZLA_AR, MENNYISEG, MEEGYS_ID, MENNYISEG_ALAP, MEEGYSALAP_ID, "
                       "NETTO, AFA, BRUTTO) values (%1, 700, 700, %1, 'K', 'Termék', %2, 1000, 1000, 1, %3, 1, %3, %4, %5, "
                       "%4 + %5)")
            .arg(++id)
            .arg(o.Kulcs)
            .arg(Unit)
            .arg(QString::fromLatin1(o.Net), QString::fromLatin1(o.Vat)));
  // The document is closed after its lines are in, so the upgrade meets a document whose lines are
  // guarded.
  Exec("update SZALLITOLEVELEK set LEZARVA = 1 where SZALLITOLEVEL_ID = 700");
  // A ledger entry with a VAT line on each key.
  const int ev = Value("select first 1 UZLETIEV_ID from UZLETIEVEK").AsInteger();
  Sql(QStringLiteral("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES, FOKONYVISZAM) values "
                     "(700, %1, %2, 1, 'Vevő', '311')")
          .arg(FirmID)
          .arg(ev));
  Sql(QStringLiteral("insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, KONYVELESDATUMA, "
                     "BIZONYLATSZAM, MEGNEVEZES, UTOLSOMODUSER_ID, UTOLSOMODTIME) values (700, %1, %2, 0, 700, current_date, "
                     "'K-1', 'Teszt', 1, current_timestamp)")
          .arg(FirmID)
          .arg(ev));
  Sql(QStringLiteral("insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, FSZJELLEG, "
                     "AFATIPUS, PARTNER_ID, SZAMLASZAM, SZ_KELTE, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KEREKITES_HUF, "
                     "KEREKITES_BASE, KEREKITES_KONYVEL) values (700, 700, %1, 1, 1, 900, 'K-1', current_date, 1, 1, 0, 0, 0)")
          .arg(Telephely));
  Exec("insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID) values (700, 700)");
  id = 200;
  // The lines credit the VAT account with 270, 180, 50, 0 and 0, and the debit line after the loop
  // has their sum, 500, so that the entry balances.
  for (const TOld &o : old)
    Sql(QStringLiteral("insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, K_FKVSZ, OSSZEG_KONYVEL, "
                       "OSSZEG_BASE, AFAKULCS_ID) values (%1, 700, '467', %2, %2, %3)")
            .arg(++id)
            .arg(QString::fromLatin1(o.Vat))
            .arg(o.Kulcs));
  Exec("insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, OSSZEG_KONYVEL, OSSZEG_BASE) "
       "values (200, 700, '311', 500, 500)");
  // Each invoice posted: an entry of its own whose net and VAT lines carry the invoice's key
  // (the VAT on the VAT account 467), linked to the invoice. The books' checks compare the
  // two per key, so a column the renumbering left behind breaks them.
  Sql(QStringLiteral("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, MEGNEVEZES_HU, "
                     "AFATIPUS) values (700, %1, %2, '467', 'Fizetendő áfa', 3)")
          .arg(FirmID)
          .arg(ev));
  id = 200;
  for (const TOld &o : old) {
    // The increment sits inside the expression: for the first key id becomes 201 and k 701. The
    // rest of the loop uses id for the invoice and k for its entry, and the two must stay in step.
    const int k = 500 + ++id; // 701 ...
    const QString net = QString::fromLatin1(o.Net), vat = QString::fromLatin1(o.Vat);
    Sql(QStringLiteral("insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, "
                       "KONYVELESDATUMA, BIZONYLATSZAM, MEGNEVEZES, UTOLSOMODUSER_ID, UTOLSOMODTIME) values (%1, %2, %3, 0, "
                       "700, current_date, 'SZ-%4', 'Feladás', 1, current_timestamp)")
            .arg(k)
            .arg(FirmID)
            .arg(ev)
            .arg(id));
    Sql(QStringLiteral("insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, "
                       "FSZJELLEG, AFATIPUS, PARTNER_ID, SZAMLASZAM, SZ_KELTE, BASEPENZNEM_ID, KONYVELPENZNEM_ID, "
                       "KEREKITES_HUF, KEREKITES_BASE, KEREKITES_KONYVEL) values (%1, %1, %2, 1, 1, 900, 'SZ-%3', "
                       "current_date, 1, 1, 0, 0, 0)")
            .arg(k)
            .arg(Telephely)
            .arg(id));
    Sql(QStringLiteral("insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID) values "
                       "(%1, %1)")
            .arg(k));
    // One template serves every ledger line. The first marker takes the name of the debit or the
    // credit column, and the amount stands twice, for the booking and for the base currency.
    const QString line = QStringLiteral("insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, %1, "
                                        "OSSZEG_KONYVEL, OSSZEG_BASE, AFAKULCS_ID) values (%2, %3, '%4', %5, %5, %6)");
    // The amount is handed over as a sum, 1000+270 for the first key, and the database adds it up.
    // This line has no VAT key and so does not appear in the snapshot.
    Sql(line.arg(QStringLiteral("T_FKVSZ")).arg(k * 10).arg(k).arg(QStringLiteral("311"), net + u'+' + vat,
                                                                    QStringLiteral("null")));
    Sql(line.arg(QStringLiteral("K_FKVSZ")).arg(k * 10 + 1).arg(k).arg(QStringLiteral("911"), net).arg(o.Kulcs));
    // A key with 0 % gets no VAT line, so those entries have two lines where the others have
    // three.
    if (vat != QLatin1String("0"))
      Sql(line.arg(QStringLiteral("K_FKVSZ")).arg(k * 10 + 2).arg(k).arg(QStringLiteral("467"), vat).arg(o.Kulcs));
    // This link is what makes the entry count as the posting of the invoice; the checks of the
    // books compare the two through it.
    Sql(QStringLiteral("insert into FELADAS_SZAMLAK (KONYVELES_ID, SZAMLA_ID, CEG_ID) values (%1, %2, %3)")
            .arg(k)
            .arg(id)
            .arg(FirmID));
  }
  // The year's posting settings as a year stores them, the built-in table with the breakdown
  // a user gave the row of the 18 % key, then id 7.
  TFeladasConfig settings;
  settings.SetDefaults();
  // At this point 7 is still the key of 18 %. After the upgrade the same id belongs to TAM, so a
  // breakdown left under it would be applied to the wrong VAT.
  settings.Afabontas->SetAfabontas(1, 1, 1, 7, TAFABontasRec::Create(QStringLiteral("996"), QStringLiteral("996")));
  Controller->ExecSQL(QStringLiteral("update UZLETIEVEK set PARAMETERS = :P where UZLETIEV_ID = :ID"),
                      {QStringLiteral("P"), QStringLiteral("ID")}, {zef::Variant(settings.SaveToXml()), zef::Variant(ev)});
  // The settings are loaded from the database at every call, so the answer is what the year has
  // stored and not what the local settings object holds.
  const auto breakdown = [this, ev](int AKulcs) {
    TFeladasConfig c;
    c.LoadFromValue(Value(QStringLiteral("select PARAMETERS from UZLETIEVEK where UZLETIEV_ID = %1")
                              .arg(ev)
                              .toUtf8()
                              .constData()));
    TAFABontasRec r;
    c.Afabontas->GetAfabontas(1, 1, 1, AKulcs, r);
    return (r.Termek + u'/' + r.Szolgaltatas).toStdString();
  };
  const QStringList books = {QStringLiteral("posted_invoices_equal_entries"), QStringLiteral("posted_documents_one_link"),
                             QStringLiteral("ledger_entries_balance")};
  // An empty text means that every check passed; otherwise it describes the failures and the
  // assertion prints it.
  const auto sound = [&] {
    return orvena::test::DescribeConsistencyFailures(orvena::test::RunConsistencyChecks(*Controller, books))
        .toStdString();
  };
  // The books have to be in order before the upgrade as well. Without this check a mistake in the
  // rows made above would look like damage done by the renumbering.
  EXPECT_EQ(sound(), "") << "the books on the old keys";
  const std::string reportBefore = report();
  // Makes sure that the report really shows the rows of this test, since two empty reports would
  // be equal too.
  EXPECT_NE(reportBefore.find("700 5% 5"), std::string::npos) << reportBefore;
  const std::string before = snapshot();
  // There are 33 rows: five each of invoice items, products, breakdown rows and stock lines, and
  // 13 ledger lines, which are five in the first entry, five nets and three VAT lines. Joined
  // texts have one line break fewer than rows.
  ASSERT_EQ(std::count(before.begin(), before.end(), '\n'), 32);

  upgrade();
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(report(), reportBefore);
  EXPECT_EQ(sound(), "") << "the books on the renumbered keys";
  // The years with settings are listed for the program, whose pass after connecting moves the
  // user's 18 % breakdown to 3; 7 (TAM now) answers with TAM's built-in codes again.
  const int listed = Value("select count(*) from AFAKULCS_ATSZAMOZAS_EVEK").AsInteger();
  EXPECT_EQ(Value(QStringLiteral("select count(*) from AFAKULCS_ATSZAMOZAS_EVEK where UZLETIEV_ID = %1")
                      .arg(ev)
                      .toUtf8()
                      .constData())
                .AsInteger(),
            1);
  // The scripts only list the year and leave its settings alone, so the user's breakdown is still
  // found under the old id.
  EXPECT_EQ(breakdown(7), "996/996");
  // The pass returns how many years it has dealt with and takes them off the list. Called again it
  // finds nothing, so it cannot move a breakdown twice.
  EXPECT_EQ(RenumberListedAfabontas(*Controller), listed);
  EXPECT_EQ(breakdown(3), "996/996");
  EXPECT_EQ(breakdown(7), "008/008");
  EXPECT_EQ(breakdown(11), "007/007");
  EXPECT_EQ(Value("select count(*) from AFAKULCS_ATSZAMOZAS_EVEK").AsInteger(), 0);
  EXPECT_EQ(RenumberListedAfabontas(*Controller), 0);
  // The rows are where the exchange files look for them, the default is 27 % alone, and
  // the keys the first seed lacked are there.
  EXPECT_EQ(Value("select list(AFAKULCS_ID) from (select AFAKULCS_ID from SZAMLATETELEK order by SZAMLA_ID)")
                .AsString(),
            QStringLiteral("11,3,4,7,6")); // 27 %, 18 %, 5 %, TAM, AAM
  EXPECT_EQ(Value("select list(AFAKULCS_ID) from AFAKULCSOK where D_EFAULT = 1").AsString(), QStringLiteral("11"));
  EXPECT_EQ(keys(), fresh) << "the renumbered register equals a new database's";
  // The guards are on again.
  EXPECT_EQ(Value("select count(*) from AFAKULCS_ATSZAMOZAS").AsInteger(), 0);
  // One of the scripts switches triggers off, and a trigger it forgot to switch on would leave
  // closed documents open to change without any error.
  EXPECT_EQ(Value("select count(*) from RDB$TRIGGERS where RDB$TRIGGER_INACTIVE = 1").AsInteger(), 0);
  // Two real attempts on closed documents, since an active trigger alone does not prove that it
  // still refuses.
  EXPECT_THROW(Exec("update SZAMLATETELEK set AFAKULCS_ID = 3 where SZAMLA_ID = 201"), zef::Exception);
  EXPECT_THROW(Exec("update SZALLITOTETELEK set AFAKULCS_ID = 3 where SZALLITOTETEL_ID = 201"), zef::Exception);

  TKSExport job = Job();
  job.Run();
  SKIP_WITHOUT_DBF_READER();
  const QJsonArray rows = Rows(job);
  id = 200;
  for (const TOld &o : old) {
    const std::vector<QJsonObject> r = Of(rows, QStringLiteral("SZ-%1").arg(++id));
    ASSERT_FALSE(r.empty()) << o.Code;
    // The codes follow the meaning of the old keys: the invoice made on key 9 is written as 27 and
    // the one made on key 4 as MEA.
    EXPECT_EQ(S(r[0], "D_AFA"), QString::fromLatin1(o.Code)) << "old key " << o.Kulcs;
  }

  // A second run finds the new ids and changes nothing.
  upgrade();
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(keys(), fresh);
}

TEST_F(KSExportTest, SettlementsMarksAndAFailedExportKeepsThePreviousTables)
{
  Invoice({.Id = 1, .Lines = {{"1000", "270", 0}}});
  Invoice({.Id = 7, .Csoport = 2, .Lines = {{"200", "54", 0}}});  // a pro-forma invoice
  // none
  Invoice({.Id = 8, .Proforma = 7, .Lines = {{"200", "54", 0}}}); // the invoice made from it
  Sql(QStringLiteral("insert into KIEGYENLITESEK (KIEGYENLITES_ID, SZAMLA_ID, DATUM, ATUTALAS, OSSZEG, PENZNEM_ID, CEG_ID, "
                     "IRANY, BANKTRANAZON, FKVSZ) values (1, 1, '2026-04-02', 1, 1270, 1, %1, -1, 'TR-1', '3842')").arg(FirmID));
  Sql(QStringLiteral("insert into KIEGYENLITESEK (KIEGYENLITES_ID, SZAMLA_ID, DATUM, ATUTALAS, OSSZEG, PENZNEM_ID, CEG_ID, "
                     "IRANY) values (2, 7, '2026-04-03', 1, 254, 1, %1, -1)").arg(FirmID));
  Sql(QStringLiteral("insert into KIEGYENLITESEK (KIEGYENLITES_ID, SZAMLA_ID, DATUM, ATUTALAS, OSSZEG, PENZNEM_ID, CEG_ID, "
                     "IRANY) values (3, 1, '2026-04-04', 0, 5, 1, %1, -1)").arg(FirmID)); // cash: not exported

  // The box for unsent items is on, so the marks set by this run decide what the next one finds.
  TKSExport job = Job(true);
  job.Run();
  // The pro-forma invoice is not sent itself, which leaves invoices 1 and 8. Of the three
  // settlements the cash one is left out.
  EXPECT_EQ(job.InvoiceCount, 2);
  EXPECT_EQ(job.SettlementCount, 2);
  EXPECT_EQ(Value("select count(*) from SZAMLAK where FELADVA is not null").AsInteger(), 2);
  EXPECT_EQ(Value("select count(*) from KIEGYENLITESEK where FELADVA is not null").AsInteger(), 2);
  SKIP_WITHOUT_DBF_READER();
  const QJsonArray rows = Rows(job);
  // Rows of settlements are told apart from those of invoices by the value KI in D_EGYLITO.
  std::vector<QJsonObject> settled;
  for (const QJsonValue &v : rows)
    if (S(v.toObject(), "D_EGYLITO") == QLatin1String("KI"))
      settled.push_back(v.toObject());
  ASSERT_EQ(settled.size(), 2u);
  // A settlement with a bank transaction number uses it as its document number, and its own
  // account 3842 goes before the 3841 of the settings. The second one has no such number and falls
  // back to the number of its invoice.
  EXPECT_EQ(S(settled[0], "D_BSZAM"), QStringLiteral("TR-1"));
  EXPECT_EQ(S(settled[0], "D_TS"), QStringLiteral("3842"));
  EXPECT_EQ(S(settled[0], "D_KS"), QStringLiteral("3111"));
  EXPECT_EQ(S(settled[0], "D_NAPLO"), QStringLiteral("B"));
  EXPECT_EQ(S(settled[0], "D_TA"), QStringLiteral("1270.0000"));
  EXPECT_EQ(S(settled[0], "D_EDAT"), QStringLiteral("2026-04-02"));
  EXPECT_EQ(S(settled[0], "D_DUMA"), QStringLiteral("Orvena feladás,  kiegyenlítés"));
  EXPECT_EQ(S(settled[1], "D_BSZAM"), QStringLiteral("SZ-8")); // the pro-forma's settlement counts for invoice 8
  EXPECT_EQ(S(settled[1], "D_AFA"), QString());

  // A second run of only what is not yet exported sends nothing and touches no file: the
  // outside program may not have read the last ones yet.
  const QByteArray sent = bytesOf(job.FaFileName());
  const QByteArray firms = bytesOf(QDir(job.Params.Utvonal).filePath(QStringLiteral("SKCEGEK.DBF")));
  // Everything was marked by the first run, so this job has no rows to write and must leave both
  // tables as they are.
  TKSExport again = Job(true);
  again.Run();
  EXPECT_EQ(again.ResultMessage(), QStringLiteral("Nincs feladandó számla!"));
  EXPECT_EQ(bytesOf(job.FaFileName()), sent);
  EXPECT_EQ(bytesOf(QDir(job.Params.Utvonal).filePath(QStringLiteral("SKCEGEK.DBF"))), firms);
  EXPECT_EQ(Rows(again).size(), rows.size());
  // Without the box the same rows are written again.
  TKSExport all = Job(false);
  all.Run();
  EXPECT_EQ(Rows(all).size(), rows.size());
  const QByteArray before = bytesOf(all.FaFileName());

  // A failure while marking the settlements: no marks stay, the previous tables stay.
  Exec("update SZAMLAK set FELADVA = null");
  // Only the marks of the invoices were cleared above. The trigger made here then stops the job
  // when it marks the settlements, and a count of 0 afterwards shows that the marks of the
  // invoices were taken back with it.
  Exec("create exception EXP_TEST_KIEGY 'no'");
  Exec("create trigger TEST_KIEGY_BU for KIEGYENLITESEK active before update as begin exception EXP_TEST_KIEGY; end");
  TKSExport failing = Job(false);
  EXPECT_THROW(failing.Run(), zef::Exception);
  EXPECT_EQ(Value("select count(*) from SZAMLAK where FELADVA is not null").AsInteger(), 0);
  EXPECT_EQ(bytesOf(all.FaFileName()), before);
  // The full list of files is compared, so a temporary or saved copy left by the failed run would
  // show up here.
  const QStringList left = QDir(job.Params.Utvonal).entryList(QDir::Files);
  EXPECT_EQ(left, QStringList({QStringLiteral("FA3.DBF"), QStringLiteral("FA3.DBT"), QStringLiteral("SKCEGEK.DBF"),
                               QStringLiteral("SKCEGEK.DBT")}));
}

// The invoices are marked sent only once both files are in place: a table that cannot take
// its name leaves no mark, and the firm table written beside it is taken back.
TEST_F(KSExportTest, NoMarkWhenTheFilesCannotBePutInPlace)
{
  Invoice({.Id = 1, .Lines = {{"1000", "270", 0}}});
  TKSExport job = Job(true);
  // The folder is made by the test, because files have to be waiting in it before the job runs.
  ASSERT_TRUE(QDir().mkpath(job.Params.Utvonal));
  QFile firms(QDir(job.Params.Utvonal).filePath(QStringLiteral("SKCEGEK.DBF")));
  ASSERT_TRUE(firms.open(QIODevice::WriteOnly));
  // The text is no table, just bytes to recognise the old file by when the job has to put it back.
  firms.write("the last run's");
  firms.close();
  // A folder under the FA table's name: the new table cannot be renamed onto it.
  ASSERT_TRUE(QDir().mkpath(QDir(job.Params.Utvonal).filePath(QStringLiteral("FA3.DBF"))));
  // The failure comes when the finished table is given its name, after the rows were written, so
  // this tests the last step and not the export itself.
  EXPECT_THROW(job.Run(), zef::Exception);
  EXPECT_EQ(Value("select count(*) from SZAMLAK where FELADVA is not null").AsInteger(), 0);
  EXPECT_EQ(bytesOf(firms.fileName()), QByteArray("the last run's"));
  // The listing asks for files only, so the folder that blocks the name FA3.DBF is not in it.
  EXPECT_EQ(QDir(job.Params.Utvonal).entryList(QDir::Files), QStringList({QStringLiteral("SKCEGEK.DBF")}))
    << "no temporary or kept file stays";

  // Once the table can take its name, the run sends and marks the invoice.
  ASSERT_TRUE(QDir().rmdir(QDir(job.Params.Utvonal).filePath(QStringLiteral("FA3.DBF"))));
  // A new job with the same box finds the invoice again, which it could not do if the failed run
  // had left its mark.
  TKSExport retry = Job(true);
  retry.Run();
  EXPECT_EQ(retry.InvoiceCount, 1);
  EXPECT_EQ(Value("select count(*) from SZAMLAK where FELADVA is not null").AsInteger(), 1);
  SKIP_WITHOUT_DBF_READER();
  EXPECT_FALSE(Rows(retry).isEmpty());
  EXPECT_EQ(QDir(job.Params.Utvonal).entryList(QDir::Files),
            QStringList({QStringLiteral("FA3.DBF"), QStringLiteral("FA3.DBT"), QStringLiteral("SKCEGEK.DBF"),
                         QStringLiteral("SKCEGEK.DBT")}));
}

// With nothing to send no file is made or replaced, whatever the boxes say.
TEST_F(KSExportTest, NothingToSendTouchesNoFile)
{
  Invoice({.Id = 1, .Lines = {{"1000", "270", 0}}});
  TKSExport job = Job();
  // There is an invoice in the period, but all three kinds are switched off, so the settings alone
  // leave nothing to send.
  job.Params.Vevok = job.Params.Szallitok = job.Params.Kiegyenlitesek = false;
  job.Run();
  EXPECT_EQ(job.ResultMessage(), QStringLiteral("Nincs feladandó számla!"));
  // An absent folder gives an empty list as well, so this holds whether or not the job made the
  // folder.
  EXPECT_TRUE(QDir(job.Params.Utvonal).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(Value("select count(*) from SZAMLAK where FELADVA is not null").AsInteger(), 0);

  // The full tables of a run that sent something: every field, as the reader sees them.
  TKSExport sent = Job();
  sent.Run();
  SKIP_WITHOUT_DBF_READER();
  const QJsonObject t = readDbf(sent.FaFileName());
  // The outside program expects a fixed layout, so a field added or lost in either table changes
  // these counts, 56 and 38.
  EXPECT_EQ(t.value(QStringLiteral("fields")).toArray().size(), 56);
  EXPECT_EQ(t.value(QStringLiteral("fields")).toArray()[6].toArray(),
            QJsonArray({QStringLiteral("D_SZAM"), QStringLiteral("N"), 20, 0}));
  EXPECT_EQ(t.value(QStringLiteral("codepage")).toString(), QStringLiteral("cp852"));
  EXPECT_EQ(t.value(QStringLiteral("records")).toArray()[0].toObject().value(QStringLiteral("D_TARTM1")).toString(), QString());
  EXPECT_EQ(readDbf(QDir(sent.Params.Utvonal).filePath(QStringLiteral("SKCEGEK.DBF"))).value(QStringLiteral("fields")).toArray().size(),
            38);
  const QByteArray before = bytesOf(sent.FaFileName());
  // A period without invoices leaves the sent file as it is.
  TKSExport empty = Job();
  // One day more than a year before the invoices of March 2026, so the period is empty although
  // the kinds are switched on.
  empty.Params.Mettol = empty.Params.Meddig = QDate(2025, 1, 1);
  empty.Run();
  EXPECT_EQ(empty.ResultMessage(), QStringLiteral("Nincs feladandó számla!"));
  EXPECT_EQ(bytesOf(sent.FaFileName()), before);
}

#include "postings-external/frm_ksexport.h"
#include "reports/reportpreparehook.h"
#include "reports/zefreport.h"
#include "reports/preparedreport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

// The window: its defaults from the firm, the export of its settings, the buttons back.
TEST_F(KSExportTest, WindowRunsTheExportOfItsSettings)
{
  // The window takes no connection from the test and works through the main one, so the test makes
  // sense only if that is the fixture's.
  if (zef::TZefDBControllers::Instance().MainController() != Controller.get())
    GTEST_SKIP() << "another connection is the main one in this process";
  Invoice({.Id = 1, .Lines = {{"1000", "270", 0}}});
  TFirmConfig &firm = TFirmConfig::Instance();
  firm.CurrentFirmID = FirmID;
  firm.CurrentFirmKONYVFORMA_ID = zef::Variant(int32_t(2));
  // The firm's settings are one object for the whole process. The test copies its accounts into it
  // and resets it at the end, so that later tests do not inherit them.
  firm.SarvoFeladasConfig().Assign(Cfg);
  Tfrm_KSEXPORT w;
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Feladás a KestilSARVO könyvelőprogram felé"));
  EXPECT_EQ(w.rg_GETDATUM->checkedId(), 1); // "Kelte szerint" unless double-entry
  EXPECT_EQ(w.Mettol(), QDate::currentDate());
  EXPECT_TRUE(w.cb_Vevok->isChecked() && w.cb_Szallitok->isChecked() && w.cb_Kiegyenlitesek->isChecked());
  EXPECT_FALSE(w.cb_Penztar->isEnabled());
  w.SetMettol(QDate(2026, 1, 1));
  // The button copies the first date into the second, which leaves a period of one day. The end is
  // then moved to December so that the invoice of March falls inside.
  w.ab_COPYDATUM->click();
  EXPECT_EQ(w.Meddig(), QDate(2026, 1, 1));
  w.SetMeddig(QDate(2026, 12, 31));
  w.SetUtvonal(Dir.filePath(QStringLiteral("ablak")));
  // The call returns the text of the message, so the test can compare it with the expected one.
  const QString message = w.btn_STARTClick();
  EXPECT_EQ(message, QStringLiteral("A feladás elkészült! \n\nHelye: ( %1 )").arg(Dir.filePath(QStringLiteral("ablak"))));
  EXPECT_EQ(w.AktCeg, 3);
  EXPECT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("ablak/FA3.DBF"))));
  EXPECT_TRUE(w.btn_START->isEnabled());
  EXPECT_FALSE(w.be_PATH->isReadOnly());
  // Comparing the value with the maximum is not enough, as a bar that was never set up could have
  // 0 for both.
  EXPECT_GT(w.pb_SZAZALEK->value(), 0); // the finished export shows a full bar
  EXPECT_EQ(w.pb_SZAZALEK->value(), w.pb_SZAZALEK->maximum());
  if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
    w.show();
    w.grab().save(keep + QStringLiteral("/ksexport.png"));
  }
  firm.SarvoFeladasConfig().Reset();
}

// "Jelentés készítése a feladott tételekről": after the export the report "FELADAS" shows
// the rows of the FA table just written; a table name that leaves the folder is refused.
TEST_F(KSExportTest, TheListOfTheWrittenRowsIsReadFromTheFaTable)
{
  if (zef::TZefDBControllers::Instance().MainController() != Controller.get())
    GTEST_SKIP() << "another connection is the main one in this process";
  Invoice({.Id = 1, .Lines = {{"1000", "270", 0}}});
  Invoice({.Id = 2, .Irany = 1, .Lines = {{"2000", "540", 0}}});
  TFirmConfig &firm = TFirmConfig::Instance();
  firm.CurrentFirmID = FirmID;
  firm.SarvoFeladasConfig().Assign(Cfg);
  Tfrm_KSEXPORT w;
  // The requests are collected here instead of being printed, so the test can count them and look
  // at the variables they carry.
  std::vector<TRegisterReportRequest> requests;
  w.PrintReport = [&](const TRegisterReportRequest &ARequest) { requests.push_back(ARequest); };
  w.SetMettol(QDate(2026, 1, 1));
  w.SetMeddig(QDate(2026, 12, 31));
  w.SetUtvonal(Dir.filePath(QStringLiteral("lista")));
  w.chb_REPORT->setChecked(false);
  w.btn_STARTClick();
  EXPECT_TRUE(requests.empty());
  // The first run has already marked both invoices as sent, and with this box on the second run
  // would find nothing to list.
  w.chb_FELADATLAN->setChecked(false);
  w.chb_REPORT->setChecked(true);
  w.btn_STARTClick();
  // The shared settings are reset before the first ASSERT that can leave the test early, so a
  // failure does not hand them on to other tests.
  firm.SarvoFeladasConfig().Reset();
  ASSERT_EQ(requests.size(), 1u);
  const TRegisterReportRequest &r = requests[0];
  EXPECT_EQ(r.Name, QStringLiteral("FELADAS"));
  ASSERT_EQ(r.Variables.size(), 2);
  EXPECT_EQ(r.Variables[0].first, QStringLiteral("IN_DBNAME"));
  EXPECT_EQ(r.Variables[0].second.AsString(), Dir.filePath(QStringLiteral("lista")));
  EXPECT_EQ(r.Variables[1].second.AsString(), QStringLiteral("FA3.DBF"));

  // The table is read with the program's own reader, so this test needs no Python and is not
  // skipped without it.
  zef::TzefDbfReader fa(Dir.filePath(QStringLiteral("lista/FA3.DBF")));
  QStringList accounts, documents;
  int rows = 0;
  while (fa.Next()) {
    // Rows with one empty side, such as the VAT rows, give one account and the others two; nulls
    // are left out because the report is searched for each account later.
    ++rows;
    documents << fa.Value(QStringLiteral("D_BSZAM")).AsString();
    for (const char *field : {"D_TS", "D_KS"})
      if (const zef::Variant v = fa.Value(QString::fromLatin1(field)); !v.IsNull())
        accounts << v.AsString();
  }
  // Two invoices with an item and a VAT row each have to give more than two rows; fewer would make
  // the comparison below say little.
  ASSERT_GT(rows, 2);

  // Prepares the report for a given table name and, if ATexts is given, fills it with every
  // printed item as its object name, an equals sign and its text. The cases that must be refused
  // pass null, since they only have to throw.
  auto prepared = [&](const QString &ATable, QStringList *ATexts) {
    zef::report::TzefReport report;
    EXPECT_TRUE(report.LoadFromFile(orvena::test::sourceDir() + QStringLiteral("/reports/FELADAS.xml")));
    report.SetVariable(QStringLiteral("IN_DBNAME"), u'\'' + r.Variables[0].second.AsString() + u'\'');
    report.SetVariable(QStringLiteral("IN_TABLENAME"), u'\'' + ATable + u'\'');
    // The hook has to be in place before PrepareReport is called, as it takes part in that step.
    report.OnPrepareReport = zef::report::PrepareReportHook;
    const bool ok = report.PrepareReport();
    if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); ok && ATexts && !keep.isEmpty())
      report.ExportToPdf(keep + QStringLiteral("/FELADAS.pdf"));
    if (ok && ATexts)
      for (const zef::report::TPreparedPage &page : report.PreparedPages().Pages)
        for (const zef::report::TPreparedItem &item : page.Items)
          *ATexts << item.ObjectName + u'=' + item.Text;
    return ok;
  };
  QStringList texts;
  ASSERT_TRUE(prepared(QStringLiteral("FA3.DBF"), &texts));
  const QString all = texts.join(u'|');
  EXPECT_TRUE(texts.contains(QStringLiteral("CimSzoveg=Feladás lista"))) << all.toStdString();
  // One printed row per table row, in the table's order.
  QStringList printed;
  // The prefix "Bizonylat=" is ten characters long, and mid(10) leaves the document number alone.
  for (const QString &t : texts)
    if (t.startsWith(QStringLiteral("Bizonylat=")))
      printed << t.mid(10);
  // Comparing the lists as a whole checks the number of rows, their order and their document
  // numbers at once.
  EXPECT_EQ(printed, documents);
  for (const QString &account : accounts)
    EXPECT_TRUE(texts.contains(QStringLiteral("Tartozik=") + account) || texts.contains(QStringLiteral("Kovetel=") + account))
        << account.toStdString() << " in " << all.toStdString();
  // The first name leads back to the very table that was just printed, so it is refused for its
  // form and not because the file is missing. The others are an absolute path and a name that is
  // not in the folder.
  for (const QString &bad : {QStringLiteral("../lista/FA3.DBF"), QStringLiteral("/etc/passwd"), QStringLiteral("NINCS.DBF")})
    EXPECT_THROW(prepared(bad, nullptr), zef::Exception) << bad.toStdString();
}

