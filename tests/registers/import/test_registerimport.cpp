/*
 * Writes small import files in several formats, runs them through TDataImport and TRegisterImport,
 * and checks both the returned result and the rows found in the tables. The fixture builds a file
 * from the kind's own captions and the test's rows, opens it again by its path, checks the header
 * and hands the reader to Run with one write transaction kept for the whole test. Two plain tests
 * need no database: they pin the cell conversion and the meaning of the result codes. The last
 * test drives the wizard form, whose dialogs are replaced by recording callbacks and must be put
 * back afterwards.
 */
#include "registers/registerstestdb.h"
#include "registers/money/afakulcsok.h"
#include "registers/xlsfixture.h"

#include "registers/import/dataimport.h"
#include "registers/import/registerimport.h"

#include "zef/common/ansicodepage.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"

#include <QFile>
#include <QTemporaryDir>

using registerstest::XlsRows;
using registerstest::XlsValue;
using zef::Variant;
using K = TRegisterImportKind;

namespace {

// One file row of texts (empty texts become empty cells).
std::vector<XlsValue> Row(const QStringList &ACells)
{
  // A filled cell is stored as text, also when it looks like a number. "1250,5" therefore reaches
  // the importer as the same characters from a workbook as from a text file.
  std::vector<XlsValue> r;
  for (const QString &c : ACells)
    r.push_back(c.isEmpty() ? XlsValue(registerstest::XlsEmpty{}) : XlsValue(c));
  return r;
}

// Adds empty texts at the end until the list has ACount items; a longer list comes back unchanged.
// Padded({}, 49) gives 49 empty cells that can then be set by index.
QStringList Padded(QStringList ACells, int ACount)
{
  while (ACells.size() < ACount)
    ACells << QString();
  return ACells;
}

// The first two share the .csv extension and differ only in their bytes. The tests trace the
// format as its number, so 0 to 3 in a failure message follow this order.
enum class TFormat { CsvUtf8, Csv1250, Xlsx, Xls };

// Every test gets a fresh object, and so its own folder, year and transaction. Run gets the
// transaction from the test, which lets one test import several times through the same one.
class RegisterImportTest : public registerstest::RegistersDbTest
{
protected:
  // The folder and its files are removed with the fixture. Writing the same name and extension
  // twice in one test replaces the earlier file.
  QTemporaryDir Dir;
  int YearID = 0;
  std::unique_ptr<zef::TzefTransaction> Tr;

  void SetUp() override
  {
    // The base goes first, because Value and the controller are used by the next two lines.
    RegistersDbTest::SetUp();
    // The year with the lowest id is taken, so the choice does not depend on the order in which
    // the database returns the rows.
    YearID = Value("select first 1 UZLETIEV_ID from UZLETIEVEK order by UZLETIEV_ID").AsInteger();
    Tr = Controller->CreateTransaction(QStringLiteral("tr_IMPORT"), zef::TzefTransactionKind::tkWrite);
  }

  // The file of a kind: its header and rows, in a format.
  QString Write(K AKind, const std::vector<QStringList> &ARows, TFormat AFormat, const QString &AName = QStringLiteral("imp"))
  {
    // The header is taken from the importer itself, so a changed caption does not break the tests
    // that only care about the rows. It also means that the data rows are counted from the line
    // after it.
    std::vector<QStringList> all{TRegisterImport::Captions(AKind)};
    all.insert(all.end(), ARows.begin(), ARows.end());
    if (AFormat == TFormat::CsvUtf8 || AFormat == TFormat::Csv1250) {
      QStringList lines;
      // Fields are joined without quoting, so a test text must not contain a semicolon or a line
      // break: it would shift the columns or split the row.
      for (const QStringList &r : all)
        lines << r.join(u';');
      const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
      const QString file = Dir.filePath(AName + QStringLiteral(".csv"));
      QFile f(file);
      // A fatal assertion only compiles in a function that returns void, hence EXPECT here and in
      // Import.
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(AFormat == TFormat::CsvUtf8 ? text.toUtf8() : zef::EncodeText(text, "CP1250"));
      // Leaving the block destroys f, which flushes and closes the file before anyone opens it for
      // reading.
      return file;
    }
    XlsRows rows;
    for (const QStringList &r : all)
      rows.push_back(Row(r));
    // The extension has to match the real content, since the reader is later chosen from nothing
    // but this path.
    const QString file = Dir.filePath(AName + (AFormat == TFormat::Xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".xls")));
    if (AFormat == TFormat::Xlsx)
      registerstest::WriteXlsx(file, rows);
    else
      registerstest::WriteXls(file, rows);
    return file;
  }

  // Does the whole import as one step: opens the file, requires a header that fits the kind
  // (CheckLayout answers with an empty text) and runs it. The reader lives only for this call, so
  // importing the same path again reads the file anew.
  TRegisterImportResult Import(K AKind, const QString &AFile)
  {
    std::unique_ptr<TDataImport> reader = TDataImport::ForFile(AFile);
    EXPECT_TRUE(reader);
    EXPECT_TRUE(TRegisterImport::CheckLayout(AKind, reader->Header()).isEmpty());
    TRegisterImportParams p{FirmID, YearID, 1};
    return TRegisterImport::Run(*reader, AKind, p, Controller.get(), Tr.get());
  }
  // The table name is written into the statement because SQL cannot bind a name as a parameter.
  // Pass fixed names only.
  int Count(const char *ATable)
  {
    return Value(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(ATable)).toUtf8().constData()).AsInteger();
  }
};

// Sets the cells at index 0, 1, 4 and 7, which are columns 1, 2, 5 and 8 in the importer's
// counting, and leaves the others of the 11 empty. The empty ones exercise the defaults of the
// conversion.
QStringList ChartRow(const char *AFksz, const char *AJelleg, const char *ANev, const char *ATermek = "")
{
  return Padded({QString::fromUtf8(AFksz), QString::fromUtf8(AJelleg), QString(), QString(), QString::fromUtf8(ATermek),
                 QString(), QString(), QString::fromUtf8(ANev)},
                11);
}

// Indexes here start at 0 while the importer's messages count columns from 1: the name at r[3] is
// reported as column 4. The address is the same for each partner, so a test that needs a second
// one sets the delivery cells, from r[29] on, itself.
QStringList PartnerRow(const char *AKod, const char *ANev, const char *AAdoszam = "", const char *AGiro = "",
                       const char *AIban = "", const char *AUgyintezo = "")
{
  QStringList r = Padded({}, 49);
  r[0] = QString::fromUtf8(AKod);
  r[1] = QString::fromUtf8(AAdoszam);
  r[3] = QString::fromUtf8(ANev);
  r[4] = QStringLiteral("hu");
  r[5] = QStringLiteral("1011");
  r[6] = QStringLiteral("Budapest");
  r[7] = QStringLiteral("Fő utca");
  r[14] = QString::fromUtf8(AUgyintezo);
  r[23] = QString::fromUtf8(AGiro);
  r[24] = QString::fromUtf8(AIban);
  return r;
}

// Gives each product the same price and stock limits, so that a test varies only the unit, the VAT
// rate, the service mark and the English name. The price and limits are checked by value in the
// product test and must be changed together with it.
QStringList ProductRow(const char *ACikk, const char *ANev, const char *AMe, const char *AAfa, const char *ASzolg,
                       const char *AAngol = "")
{
  QStringList r = Padded({}, 27);
  r[0] = QString::fromUtf8(ACikk);
  r[1] = QString::fromUtf8(ANev);
  r[4] = QString::fromUtf8(AMe);
  // Written with a decimal comma, as in a Hungarian file; the table must then hold 1250.5.
  r[5] = QStringLiteral("1250,5");
  r[6] = QString::fromUtf8(AAfa);
  r[7] = QString::fromUtf8(ASzolg);
  // This cell and the next become the MINIMUM and MAXIMUM of the product's stock row.
  r[18] = QStringLiteral("2");
  r[19] = QStringLiteral("10");
  r[24] = QString::fromUtf8(AAngol);
  return r;
}

} // namespace

// Pins what one cell becomes before it is staged. Convert takes the column counted from 1 and
// returns text in every case, so flags come back as "0" or "1".
TEST(RegisterImport, CellsAreConvertedBeforeStaging)
{
  struct Case
  {
    K Kind;
    int Col;
    const char *In, *Out;
  };
  // An account number loses its separators: "38-1.2" becomes "3812". An empty second column counts
  // as bookable, "1", while an empty sixth gives "0". An option is read from its leading digit, so
  // "2 szállító" is "2", and one outside the range, such as 9 in column 3 or 5 in column 4,
  // becomes empty rather than an error. Eleven digits of a tax number get their dashes after the
  // eighth and ninth digit, and blanks inside it are dropped.
  const Case cases[] = {
      {K::Szamlatukor, 1, "38-1.2", "3812"}, {K::Szamlatukor, 2, "főszámla", "0"}, {K::Szamlatukor, 2, "", "1"},
      {K::Szamlatukor, 2, "könyvelhető", "1"}, {K::Szamlatukor, 3, "2 szállító", "2"}, {K::Szamlatukor, 3, "9", ""},
      {K::Szamlatukor, 4, "4", "4"},        {K::Szamlatukor, 4, "5", ""},            {K::Szamlatukor, 5, "Nem", "0"},
      {K::Szamlatukor, 5, "igen", "1"},     {K::Szamlatukor, 6, "", "0"},           {K::Szamlatukor, 7, "hamis", "0"},
      {K::Szamlatukor, 7, "x", "1"},        {K::Partnerek, 2, "12345678-9-01", "12345678-9-01"},
      {K::Partnerek, 2, "12345678901", "12345678-9-01"}, {K::Partnerek, 2, " 1234 5678-9-01 ", "12345678-9-01"},
      {K::Partnerek, 4, "  Kft  ", "Kft"}};
  for (const Case &c : cases)
    EXPECT_EQ(TRegisterImport::Convert(c.Kind, c.Col, QString::fromUtf8(c.In)), QString::fromUtf8(c.Out))
        << int(c.Kind) << "/" << c.Col << " " << c.In;
  // A name that is too long is cut, not refused: 200 characters come back as 150.
  EXPECT_EQ(TRegisterImport::Convert(K::Szamlatukor, 8, QString(200, u'a')).size(), 150);
  // The three counts are the lengths that ChartRow, PartnerRow and ProductRow pad to. A new column
  // has to be added there as well.
  EXPECT_EQ(TRegisterImport::ColumnCount(K::Szamlatukor), 11);
  EXPECT_EQ(TRegisterImport::ColumnCount(K::Partnerek), 49);
  EXPECT_EQ(TRegisterImport::ColumnCount(K::Termekek), 27);
  // Captions is indexed from 0, unlike the column of Convert, so index 8 is the ninth column.
  EXPECT_EQ(TRegisterImport::Captions(K::Partnerek)[8], QStringLiteral("számlázis cím közterület jellege"));
  EXPECT_EQ(TRegisterImport::Captions(K::Partnerek)[37], QStringLiteral("szállítási cím ajtó"));
  // Only the chart is expected to have a guide among the two kinds asked here; the wizard test
  // relies on the same difference when it switches the kind.
  EXPECT_TRUE(TRegisterImport::ColumnGuide(K::Partnerek).isEmpty());
  EXPECT_TRUE(TRegisterImport::ColumnGuide(K::Szamlatukor).contains(QStringLiteral("egyszerre nem")));
}

// Interpret turns a bare code, the counts and the log into what the user sees and whether the
// transaction may be committed. Each case passes 10 rows read and 7 imported.
TEST(RegisterImport, EveryResultCodeHasItsMessageAndCommitDecision)
{
  struct Case
  {
    int Code;
    bool WithLog;
    const char *Message;
    bool Commit, ShowLog;
  };
  // Code 6 stands here twice because the log decides its meaning. Without a log, 10 - 7 = 3 rows
  // were already known and the rest is committed; with one, it gives the message of code 4 and
  // commits nothing. Code 8 keeps the log hidden although there is one.
  const Case cases[] = {
      {0, false, "Az importálás sikeresen befejeződött!\r\nImportált adatsorok összesen: 7 sor", true, false},
      {1, false, "Az importáló alrendszer foglalt, kérem próbálja meg később újra!", false, false},
      {2, false, "Ismeretlen hiba az importáló alrendszerben, kérem próbálja meg később újra!", false, false},
      {3, false, "Nem került sor importálásra! Nincs mit importálni!", false, false},
      {4, true, "Az adatok ellenőrzése során hibák merültek fel. Az importálás csak ezen hibák kijavítása után folytatódhat!", false, true},
      {5, true, "Nem került adat importálásra, mert a rendszer már tartalmazza ezeket az adatokat!", false, true},
      {6, false, "Minden rendben 10 sorból 7 sor került importálásra!\r\n3 sor nem került importálásra, mert már benne van az adatbázisban!", true, false},
      {6, true, "Az adatok ellenőrzése során hibák merültek fel. Az importálás csak ezen hibák kijavítása után folytatódhat!", false, true},
      {7, true, "Az importálás során ismeretlen hiba lépett fel!", false, true},
      {8, true, "Az importálás megszakadt, nem került adat importálásra!", false, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Code);
    const TRegisterImportResult r =
        TRegisterImport::Interpret(c.Code, 10, 7, c.WithLog ? QStringList{QStringLiteral("hiba")} : QStringList());
    EXPECT_EQ(r.Message, QString::fromUtf8(c.Message));
    EXPECT_EQ(r.Commit, c.Commit);
    EXPECT_EQ(r.ShowLog, c.ShowLog);
    // The 7 passed in counts only when the run is committed; otherwise the result must say 0,
    // because no row stays.
    EXPECT_EQ(r.ImportedCount, c.Commit ? 7 : 0);
  }
}

TEST_F(RegisterImportTest, TheChartImportsFromEveryFormatAndAgainImportsNothingNew)
{
  for (TFormat f : {TFormat::CsvUtf8, TFormat::Xlsx, TFormat::Xls}) {
    SCOPED_TRACE(int(f));
    // Each format starts from an empty chart. Rows left by the previous format would make the same
    // file report code 5 instead of 0.
    Exec("delete from SZAMLATUKROK");
    const QString file = Write(K::Szamlatukor,
                               {ChartRow("311", "K", "Belföldi vevők", "igen"), ChartRow("31", "főszámla", "Vevők"),
                                ChartRow("4-54", "", "Szállítók")},
                               f);
    TRegisterImportResult r = Import(K::Szamlatukor, file);
    EXPECT_EQ(r.Code, 0) << r.Log.join(u'\n').toStdString();
    EXPECT_TRUE(r.Commit);
    EXPECT_EQ(r.ImportedCount, 3);
    EXPECT_EQ(Count("SZAMLATUKROK"), 3);
    // "főszámla" in the second column was converted to 0.
    EXPECT_EQ(Value("select JELLEG from SZAMLATUKROK where FOKONYVISZAMLA = '31'").AsInteger(), 0);
    // Two conversions meet here: "4-54" lost its dash, and its empty second cell became 1.
    EXPECT_EQ(Value("select JELLEG from SZAMLATUKROK where FOKONYVISZAMLA = '454'").AsInteger(), 1);
    EXPECT_EQ(Value("select TERMEKFKVSZ from SZAMLATUKROK where FOKONYVISZAMLA = '311'").AsInteger(), 1);
    EXPECT_EQ(Value("select MEGNEVEZES_HU from SZAMLATUKROK where FOKONYVISZAMLA = '311'").AsString(), QStringLiteral("Belföldi vevők"));
    // The same file again finds all three accounts present. r is overwritten on purpose: the
    // message checked at the end of the loop belongs to this second run, not to the short workbook
    // in between.
    r = Import(K::Szamlatukor, file);
    EXPECT_EQ(r.Code, 5);
    // A workbook that ends before the optional name columns.
    if (f != TFormat::CsvUtf8) {
      // Both the header and the row are cut to 8 of the 11 columns, so the layout check inside
      // Import has to accept the shorter header too.
      XlsRows eight;
      for (const QStringList &row : {TRegisterImport::Captions(K::Szamlatukor).mid(0, 8), ChartRow("466", "", "ÁFA").mid(0, 8)})
        eight.push_back(Row(row));
      const QString short8 = Dir.filePath(QStringLiteral("nyolc") + (f == TFormat::Xls ? QStringLiteral(".xls") : QStringLiteral(".xlsx")));
      if (f == TFormat::Xls)
        registerstest::WriteXls(short8, eight);
      else
        registerstest::WriteXlsx(short8, eight);
      EXPECT_EQ(Import(K::Szamlatukor, short8).Code, 0);
      // Account 466 came from the short workbook and must go, or the final count would be 4
      // instead of 3.
      Exec("delete from SZAMLATUKROK where FOKONYVISZAMLA = '466'");
    }
    EXPECT_EQ(r.Message, QStringLiteral("Nem került adat importálásra, mert a rendszer már tartalmazza ezeket az adatokat!"));
    EXPECT_EQ(Count("SZAMLATUKROK"), 3);
  }
}

TEST_F(RegisterImportTest, PartnersComeWithAddressesContactsAndTheRightDefaultAccount)
{
  for (TFormat f : {TFormat::Csv1250, TFormat::Xlsx, TFormat::Xls}) {
    SCOPED_TRACE(int(f));
    // Each format its own partners: "IMP1" … in the first, "IMP1X" … in the second.
    const QString sfx = f == TFormat::Csv1250 ? QString() : f == TFormat::Xlsx ? QStringLiteral("X") : QStringLiteral("Y");
    auto code = [&](const char *ABase) { return (QString::fromLatin1(ABase) + sfx).toUtf8(); };
    // Lets the queries below name the plain codes for every format. In the Xlsx round 'IMP1'
    // becomes 'IMP1X' before the statement runs. The quotes are part of the searched text, so only
    // whole codes are replaced. ASQL is taken by value because replace changes it.
    auto val = [&](QString ASQL) { return Value(ASQL.replace(QStringLiteral("'IMP1'"), u'\'' + code("IMP1") + u'\'')
                                                  .replace(QStringLiteral("'IMP2'"), u'\'' + code("IMP2") + u'\'')
                                                  .replace(QStringLiteral("'IMP3'"), u'\'' + code("IMP3") + u'\'')
                                                  .toUtf8().constData()); };
    // Only the postcode and the town of the delivery address are filled in. The street stays empty
    // to show what the import puts in its place.
    QStringList withDelivery = PartnerRow(code("IMP3").constData(), "Szállítós Bt.");
    withDelivery[29] = QStringLiteral("6720");
    withDelivery[30] = QStringLiteral("Szeged");
    // The first partner has a tax number without dashes and only an IBAN, the second has both
    // kinds of account, and the third has a second address.
    const QString file = Write(K::Partnerek,
                               {PartnerRow(code("IMP1").constData(), "Árvíztűrő Kft.", "12345678901", "", "HU42117730161111101800000000", "Kiss Péter"),
                                PartnerRow(code("IMP2").constData(), "Tükörfúró Zrt.", "12345678-9-01", "11773016-11111018", "HU42117730161111101800000000"),
                                withDelivery},
                               f);
    const TRegisterImportResult r = Import(K::Partnerek, file);
    // A failed import ends the test here, since the queries below would only report missing rows.
    ASSERT_EQ(r.Code, 0) << r.Log.join(u'\n').toStdString();
    EXPECT_EQ(val(QStringLiteral("select NEV from PARTNEREK where PARTNERKOD = 'IMP1'")).AsString(), QStringLiteral("Árvíztűrő Kft."));
    // Trimmed so that blanks which pad the column do not matter. The file had the bare digits
    // 12345678901 for this partner.
    EXPECT_EQ(val(QStringLiteral("select ADOSZAM from PARTNEREK where PARTNERKOD = 'IMP1'")).AsString().trimmed(), QStringLiteral("12345678-9-01"));
    EXPECT_EQ(val(QStringLiteral("select ADOSZAM from PARTNEREK where PARTNERKOD = 'IMP2'")).AsString().trimmed(), QStringLiteral("12345678-9-01"));
    // Only an IBAN: it is the default, with the blank giro placeholder.
    EXPECT_EQ(val(QStringLiteral("select B.BANKSZAMLASZAM_GIRO from PBANKSZAMLAK B join PARTNEREK P on P.PARTNER_ID = B.PARTNER_ID "
                    "where P.PARTNERKOD = 'IMP1' and B.D_EFAULT = 1")).AsString().trimmed(),
              QStringLiteral("-"));
    // Both: the giro account is the default.
    EXPECT_EQ(val(QStringLiteral("select count(*) from PBANKSZAMLAK B join PARTNEREK P on P.PARTNER_ID = B.PARTNER_ID "
                    "where P.PARTNERKOD = 'IMP2'")).AsInteger(), 2);
    EXPECT_EQ(val(QStringLiteral("select B.BANKSZAMLASZAM_GIRO from PBANKSZAMLAK B join PARTNEREK P on P.PARTNER_ID = B.PARTNER_ID "
                    "where P.PARTNERKOD = 'IMP2' and B.D_EFAULT = 1")).AsString().trimmed(),
              QStringLiteral("11773016-11111018"));
    EXPECT_EQ(val(QStringLiteral("select K.NEV from PKAPCSOLATTARTOK K join PARTNEREK P on P.PARTNER_ID = K.PARTNER_ID "
                    "where P.PARTNERKOD = 'IMP1'")).AsString(), QStringLiteral("Kiss Péter"));
    // One address is the fixed one of PartnerRow, the other comes from the two delivery cells.
    EXPECT_EQ(val(QStringLiteral("select count(*) from PCIMEK C join PARTNEREK P on P.PARTNER_ID = C.PARTNER_ID "
                    "where P.PARTNERKOD = 'IMP3'")).AsInteger(), 2);
    // "Nincs" identifies the delivery address: the other one has the street "Fő utca" from
    // PartnerRow.
    EXPECT_EQ(val(QStringLiteral("select C.UTCA from PCIMEK C join PARTNEREK P on P.PARTNER_ID = C.PARTNER_ID "
                    "where P.PARTNERKOD = 'IMP3' and C.CIMTIPUS_ID = 6")).AsString(), QStringLiteral("Nincs"));
    const TRegisterImportResult again = Import(K::Partnerek, file);
    EXPECT_EQ(again.Code, 5);
  }
}

TEST_F(RegisterImportTest, ProductsCreateAnUnknownUnitOnceAndTakeTheServiceDefaults)
{
  // Taken before the import because the table may already hold units; only the growth is checked.
  const int units = Count("MEEGYSEGEK");
  // Two products share the unit "zsák" and the third uses "kg". One new unit in total means that
  // "kg" was already there and that "zsák" was not added a second time for T-2.
  const QString file = Write(K::Termekek,
                             {ProductRow("T-1", "Csavar", "zsák", "27", "T", "Screw"), ProductRow("T-2", "Tanácsadás", "zsák", "", ""),
                              ProductRow("T-3", "Anyag", "kg", "27%", "S")},
                             TFormat::Xlsx);
  const TRegisterImportResult r = Import(K::Termekek, file);
  ASSERT_EQ(r.Code, 0) << r.Log.join(u'\n').toStdString();
  EXPECT_EQ(Count("MEEGYSEGEK"), units + 1);
  // One distinct id shows that both products point to the same unit, which the row count alone
  // does not prove.
  EXPECT_EQ(Value("select count(distinct MEEGYS1_ID) from TERMEKEK where CIKKSZAM in ('T-1', 'T-2')").AsInteger(), 1);
  EXPECT_EQ(Value("select SZOLGALTATAS from TERMEKEK where CIKKSZAM = 'T-1'").AsInteger(), 0);
  // T-2 left the service cell empty and is stored as a service, while "T" above gives 0.
  EXPECT_EQ(Value("select SZOLGALTATAS from TERMEKEK where CIKKSZAM = 'T-2'").AsInteger(), 1);
  EXPECT_EQ(Value("select AFAKULCS_ID from TERMEKEK where CIKKSZAM = 'T-1'").AsInteger(), AfaKulcs::Afa27);
  // "27%" finds the same rate as the plain "27" of T-1.
  EXPECT_EQ(Value("select AFAKULCS_ID from TERMEKEK where CIKKSZAM = 'T-3'").AsInteger(), AfaKulcs::Afa27);
  // The price is compared in SQL as a number, so the text form of a decimal value plays no part.
  EXPECT_EQ(Value("select count(*) from TERMEKEK where CIKKSZAM = 'T-1' and FOGYAR = 1250.5").AsInteger(), 1);
  // The expected number is itself a query: a stock row is due only if the product's firm has a
  // warehouse in RAKTAR_ID. Without one both sides are 0.
  EXPECT_EQ(Value("select count(*) from KESZLETEK K join TERMEKEK T on T.TERMEK_ID = K.TERMEK_ID "
                  "where T.CIKKSZAM = 'T-1' and K.MINIMUM = 2 and K.MAXIMUM = 10").AsInteger(),
            Value("select count(*) from CEGEK where RAKTAR_ID is not null and CEG_ID = (select CEG_ID from TERMEKEK where CIKKSZAM = 'T-1')").AsInteger());
  EXPECT_EQ(Value("select SZOVEG from NYELV_SZOVEGEK N join TERMEKEK T on T.TERMEK_ID = N.PRKEY "
                  "where T.CIKKSZAM = 'T-1' and N.NYELV_ID = 2 and N.TABLE_ID = 3").AsString(),
            QStringLiteral("Screw"));
  EXPECT_EQ(Value("select KOZV_SZOLGALTATAS from TERMEKEK where CIKKSZAM = 'T-1'").AsInteger(), 0);
}

TEST_F(RegisterImportTest, ABadRowImportsNothingAndNamesRowColumnAndReason)
{
  const int before = Count("PARTNEREK");
  // Row 2 has no name and row 3 repeats the code of row 1. Row 1 is correct by itself, so it shows
  // that one fault stops the good rows too.
  const QString file =
      Write(K::Partnerek, {PartnerRow("IMPX1", "Jó Kft."), PartnerRow("IMPX2", ""), PartnerRow("IMPX1", "Másik Kft.")}, TFormat::CsvUtf8);
  const TRegisterImportResult r = Import(K::Partnerek, file);
  EXPECT_EQ(r.Code, 4);
  EXPECT_FALSE(r.Commit);
  // Joined into one text because both faults have to be reported by the same run, in whatever
  // order.
  const QString log = r.Log.join(u'\n');
  // Rows are counted without the header and columns from 1, so the empty r[3] of the second
  // partner is row 2, column 4.
  EXPECT_TRUE(log.contains(QStringLiteral("Nincs adat a(z) 2. sor 4. oszlopában (név)!"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("Ismétlődő adat a(z) 3. sor 1. oszlopában (partnerkód): \"IMPX1\"!"))) << log.toStdString();
  EXPECT_EQ(Count("PARTNEREK"), before);
  // A number that does not read.
  QStringList bad = ProductRow("B-1", "Rossz ár", "db", "27", "T");
  // Index 8 is the ninth column, which the message names as "beszerzési ár".
  bad[8] = QStringLiteral("sok");
  const TRegisterImportResult p = Import(K::Termekek, Write(K::Termekek, {bad}, TFormat::Xlsx, QStringLiteral("rossz")));
  EXPECT_EQ(p.Code, 4);
  EXPECT_TRUE(p.Log.join(u'\n').contains(QStringLiteral("Hibás lebegőpontos adat a(z) 1. sor 9. oszlopában (beszerzési ár)!")));
  EXPECT_EQ(Value("select count(*) from TERMEKEK where CIKKSZAM = 'B-1'").AsInteger(), 0);
}

TEST_F(RegisterImportTest, ARowTheDatabaseRefusesFailsTheWholeRunAndIsNamed)
{
  // The importer's own checks know nothing of this rule, so account 999 gets through them and
  // fails only when the database stores it. That separates code 7 from the code 4 of the test
  // before.
  Exec("alter table SZAMLATUKROK add constraint CHK_TEST_IMPORT check (FOKONYVISZAMLA <> '999')");
  const QString file = Write(K::Szamlatukor, {ChartRow("311", "", "Vevők"), ChartRow("999", "", "Tilos")}, TFormat::Xlsx);
  const TRegisterImportResult r = Import(K::Szamlatukor, file);
  EXPECT_EQ(r.Code, 7);
  EXPECT_EQ(r.Message, QStringLiteral("Az importálás során ismeretlen hiba lépett fel!"));
  EXPECT_FALSE(r.Commit);
  // The log counts data rows from 1, so the refused 999 is row 2.
  EXPECT_TRUE(r.Log.join(u'\n').contains(QStringLiteral("AdatSor: 2"))) << r.Log.join(u'\n').toStdString();
  // Account 311 was acceptable and came first, yet it must not remain either.
  EXPECT_EQ(Count("SZAMLATUKROK"), 0);
}

TEST_F(RegisterImportTest, FilesOfAnotherLayoutOrBrokenFilesAreRefusedBeforeStaging)
{
  const QString partners = Write(K::Partnerek, {PartnerRow("IMPL", "Lay Kft.")}, TFormat::Xlsx, QStringLiteral("p"));
  std::unique_ptr<TDataImport> reader = TDataImport::ForFile(partners);
  ASSERT_TRUE(reader);
  // One header is held against all three kinds. CheckLayout needs only the captions, so no
  // transaction or run is involved.
  const QString why = TRegisterImport::CheckLayout(K::Szamlatukor, reader->Header());
  EXPECT_TRUE(why.startsWith(QStringLiteral("A fájl oszlopai nem a(z) \"Számlatükör\" importálás oszloprendjét követik")))
      << why.toStdString();
  EXPECT_FALSE(TRegisterImport::CheckLayout(K::Termekek, reader->Header()).isEmpty());
  EXPECT_TRUE(TRegisterImport::CheckLayout(K::Partnerek, reader->Header()).isEmpty());
  // An unknown extension gives a null reader, not an exception. The file was never written, so the
  // answer cannot come from its content.
  EXPECT_FALSE(TDataImport::ForFile(Dir.filePath(QStringLiteral("x.txt"))));

  // Truncated workbooks and empty text files do not open.
  for (const char *ext : {"xlsx", "xls"}) {
    const QString whole = Write(K::Szamlatukor, {ChartRow("311", "", "Vevők")},
                                QString::fromLatin1(ext) == u"xls" ? TFormat::Xls : TFormat::Xlsx, QStringLiteral("whole"));
    QFile f(whole);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QString cut = Dir.filePath(QStringLiteral("cut.") + QString::fromLatin1(ext));
    QFile g(cut);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    // Half of the bytes keeps the start of the file intact, so it still looks like a workbook at
    // first. An xlsx is a zip archive with its directory at the end, which is cut off here.
    g.write(bytes.left(bytes.size() / 2));
    // Closed explicitly so that all the bytes are on disk before the reader opens the file.
    g.close();
    EXPECT_THROW(TDataImport::ForFile(cut), zef::Exception) << ext;
  }
  const QString empty = Dir.filePath(QStringLiteral("empty.csv"));
  QFile e(empty);
  // Opening for writing is enough to create a file of zero bytes.
  ASSERT_TRUE(e.open(QIODevice::WriteOnly));
  e.close();
  EXPECT_THROW(TDataImport::ForFile(empty), zef::Exception);
  // A sheet with its header only: nothing to import.
  const QString headerOnly = Write(K::Szamlatukor, {}, TFormat::Xls, QStringLiteral("fej"));
  // The header fits, so the layout check passes and the run itself has to find that there are no
  // rows.
  EXPECT_EQ(Import(K::Szamlatukor, headerOnly).Code, 3);
}

TEST_F(RegisterImportTest, TextFilesAreReadInUtf8OrCodePage1250)
{
  for (TFormat f : {TFormat::CsvUtf8, TFormat::Csv1250}) {
    const QString file = Write(K::Szamlatukor, {ChartRow("911", "", "Árbevétel őszi ügyfél")}, f, QStringLiteral("enc"));
    TCSVImport csv(file);
    // Both files have the same name and extension, so only the bytes can tell them apart. In code
    // page 1250 the letter ő is the byte F5, which never occurs in valid UTF-8.
    EXPECT_EQ(csv.Encoding(), f == TFormat::CsvUtf8 ? QStringLiteral("UTF-8") : QStringLiteral("CP1250"));
    // Row 1 is the first row after the header and column 8 is the cell that ChartRow sets at index
    // 7.
    EXPECT_EQ(csv.GetData(1, 8).AsString(), QStringLiteral("Árbevétel őszi ügyfél"));
    EXPECT_EQ(csv.GetData(1, 40).AsString(), QString()); // past the row's values
    EXPECT_EQ(csv.Header().front(), QStringLiteral("főkönyvi számla"));
  }
}

TEST_F(RegisterImportTest, ALargeFileShowsProgressAndACancelledRunLeavesNothing)
{
  std::vector<QStringList> rows;
  // The numbers run from 100000 to 149999, all different, so no row is refused as a duplicate.
  for (int i = 0; i < 50000; ++i)
    rows.push_back(ChartRow(QByteArray::number(100000 + i).constData(), "", "Számla"));
  const QString file = Write(K::Szamlatukor, rows, TFormat::CsvUtf8, QStringLiteral("nagy"));
  std::unique_ptr<TDataImport> reader = TDataImport::ForFile(file);
  ASSERT_EQ(reader->RowCount(), 50000);
  // last is written by the progress callback and read by the cancel callback, which is how the run
  // is stopped at a known row.
  int last = 0, calls = 0;
  QString lastName;
  const TRegisterImportResult r = TRegisterImport::Run(
      *reader, K::Szamlatukor, TRegisterImportParams{FirmID, YearID, 1}, Controller.get(), Tr.get(),
      [&](int ARow, const QString &AName, bool) {
        // Reported rows may repeat but must not go back.
        EXPECT_GE(ARow, last);
        last = ARow;
        lastName = AName;
        ++calls;
      },
      [&] { return last >= 5000; });
  EXPECT_EQ(r.Code, 8);
  EXPECT_FALSE(r.Commit);
  // Cancelling from row 5000 on leaves 5000 / 5 = 1000 reports at least.
  EXPECT_GE(calls, 1000); // one report per block of five
  // Row 5000 has i = 4999 and so the account 104999. A later name would mean that the run went on
  // after the cancel.
  EXPECT_EQ(lastName, QStringLiteral("104999"));
  EXPECT_EQ(Count("SZAMLATUKROK"), 0);
  // The whole file, not cancelled: every row, the last one reported before the block runs.
  bool finishing = false;
  // The same reader and transaction are used again, so a cancelled run must leave both fit for
  // another one. No cancel callback is given this time.
  const TRegisterImportResult all = TRegisterImport::Run(
      *reader, K::Szamlatukor, TRegisterImportParams{FirmID, YearID, 1}, Controller.get(), Tr.get(),
      [&](int ARow, const QString &, bool AFinishing) {
        last = ARow;
        // Remembers that the flag was set in some call, whichever call comes last.
        finishing = finishing || AFinishing;
      });
  EXPECT_EQ(all.Code, 0) << all.Log.join(u'\n').toStdString();
  EXPECT_TRUE(finishing);
  EXPECT_EQ(last, 50000);
  EXPECT_EQ(Count("SZAMLATUKROK"), 50000);
}

#include "registers/import/frm_importalas.h"
#include "registers/registersmodules.h"

#include "zef/ui/zefuimodules.h"

#include <QLineEdit>
#include <QTextEdit>

TEST_F(RegisterImportTest, TheWizardChecksTheFileRunsTheKindAndAnnouncesTheChange)
{
  // The form can be looked up by name only after its module has been registered.
  TRegistersModules::RegisterModules();
  auto *info = dynamic_cast<zef::TzefuiModuleInfo *>(zef::zefuiModules().GetItemByName(QStringLiteral("Tfrm_IMPORTALAS")));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->ActionName, QStringLiteral("a_SYS_IMPORT"));
  EXPECT_EQ(info->RightCode, -7000);
  // The form below is given no controller, while the checks read through the fixture's. The test
  // goes on only when the fixture's is also the main one.
  if (zef::TZefDBControllers::Instance().MainController() != Controller.get())
    GTEST_SKIP() << "another connection is the main one in this process";
  // Dialogs returns one shared set for all forms. The old set is kept because the callbacks below
  // refer to local variables of this test and must not outlive it.
  Tfrm_IMPORTALAS::TDialogs keep = Tfrm_IMPORTALAS::Dialogs();
  QStringList messages, events, asked;
  QStringList logShown;
  Tfrm_IMPORTALAS::Dialogs() = {[&](const QString &AText) { messages << AText; },
                                [&](const QString &AText, const QStringList &ALog) {
                                  // Messages with and without a log go into the same list, so the
                                  // indexes checked below count both kinds.
                                  messages << AText;
                                  logShown = ALog;
                                },
                                [&](const QString &AText) {
                                  asked << AText;
                                  // Answers no to the question about closing, so the same window
                                  // can be used for the next run.
                                  return false;
                                },
                                [&] { return TRegisterImportParams{FirmID, 0, 1}; },
                                [&](const QString &AName) { events << AName; }};
  Tfrm_IMPORTALAS w;
  EXPECT_FALSE(w.mm_OSZLOPINFO->toPlainText().isEmpty()); // the chart's guide
  w.Execute();
  w.ed_FILENAME->setText(Dir.filePath(QStringLiteral("nincs.csv")));
  w.Execute();
  w.ed_FILENAME->setText(Write(K::Szamlatukor, {ChartRow("311", "", "Vevők")}, TFormat::CsvUtf8, QStringLiteral("w")));
  // The copy exists, so it passes the check for a missing file and is refused for its extension
  // alone.
  QFile::copy(w.ed_FILENAME->text(), Dir.filePath(QStringLiteral("w.txt")));
  const QString chart = w.ed_FILENAME->text();
  w.ed_FILENAME->setText(Dir.filePath(QStringLiteral("w.txt")));
  w.Execute();
  w.ed_FILENAME->setText(chart);
  w.Execute(); // no business year in the run's parameters
  // Each of the four refused runs gave exactly one message. Stopping here also protects the
  // indexing below.
  ASSERT_EQ(messages.size(), 4);
  EXPECT_EQ(messages[0], QStringLiteral("Nem adott meg fájlt!"));
  EXPECT_EQ(messages[1], QStringLiteral("Nem létezik a fájl %1!").arg(Dir.filePath(QStringLiteral("nincs.csv"))));
  EXPECT_EQ(messages[2], QStringLiteral("Nem megfelelő formátumú fájlt nyitott meg! (XLS, XLSX, CSV)"));
  EXPECT_EQ(messages[3], QStringLiteral("A számlatükör importálás megkezdéséhez létre kell hoznia legalább egy üzleti évet!"));
  // The chart's file under the partner kind: refused before anything is staged.
  w.SetKind(K::Partnerek);
  EXPECT_TRUE(w.mm_OSZLOPINFO->toPlainText().isEmpty());
  w.Execute();
  ASSERT_EQ(messages.size(), 5);
  EXPECT_TRUE(messages[4].startsWith(QStringLiteral("A fájl oszlopai nem a(z) \"Partnerek\"")));
  EXPECT_TRUE(events.isEmpty());

  // The callback still supplies year 0. Partners import all the same, since the year is demanded
  // for the chart.
  w.ed_FILENAME->setText(Write(K::Partnerek, {PartnerRow("WIZ1", "Varázsló Kft.")}, TFormat::Xlsx, QStringLiteral("wp")));
  w.Execute();
  ASSERT_EQ(messages.size(), 6);
  EXPECT_EQ(messages[5], QStringLiteral("Az importálás sikeresen befejeződött!\r\nImportált adatsorok összesen: 1 sor"));
  // The event carries the name of the changed table, once, and only for the run that stored
  // something.
  EXPECT_EQ(events, QStringList{QStringLiteral("PARTNEREK")});
  EXPECT_EQ(asked, QStringList{QStringLiteral("Bezárjam az ablakot?")});
  EXPECT_EQ(Value("select count(*) from PARTNEREK where PARTNERKOD = 'WIZ1'").AsInteger(), 1);
  // Again: nothing new, the log is offered, no event.
  w.Execute();
  EXPECT_EQ(messages.last(), QStringLiteral("Nem került adat importálásra, mert a rendszer már tartalmazza ezeket az adatokat!"));
  // Still the single event of the first partner run.
  EXPECT_EQ(events.size(), 1);
  EXPECT_FALSE(w.Running());
  // Puts back the shared callbacks before the variables they refer to go out of scope.
  Tfrm_IMPORTALAS::Dialogs() = keep;
}
