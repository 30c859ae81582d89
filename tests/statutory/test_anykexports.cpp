// The form-filler exports of a small firm-year built from the ledger: the VAT return "65"
// with its partner list, the summary statement A60 and the PTGSZLAH data sheet, each
// against its golden file; the VAT analysis procedures through their calls; the faults the
// exports must never make.
#include "anykfixture.h"
#include "registers/money/afakulcsok.h"

#include "statutory/anykptgszlah.h"
#include "statutory/anykxx65.h"
#include "statutory/anykxxa60.h"
#include "statutory/frm_anyk.h"

#include "common/appconfig.h"

#include "ledger/ledgertestdb.h"
#include "postings-external/szladatafixture.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace anyktest;
using zef::Variant;

namespace {

// One line: debit, credit, amount, VAT rate (0: none), breakdown code (0: none).
struct TLine
{
  // Debit and credit account numbers, kept as text because they go straight into T_FKVSZ and
  // K_FKVSZ. Amounts are text too, so that a fraction such as "1000.4" reaches the database
  // without passing through a double.
  const char *T, *K;
  const char *Osszeg;
  // Group writes null, not 0, for a zero in this field or the two after it, and likewise null for
  // a missing weight. A line without a rate therefore tests the null case of the procedures.
  int Kulcs = 0;
  int Bontas = 0;
  int Besorolas = 0;           // the product code's row (0: none)
  const char *Suly = nullptr;  // weight in kg
};

// Fixture with one firm, five partners and one posted entry. A test calls Ledger or its own Group
// calls for the data, Definitions2024 for the field lists, then Exporter and Export. The
// definitions and the output share the temporary directory, which goes when the fixture does.
class AnykLedgerTest : public ledgertest::LedgerDbTest
{
protected:
  QTemporaryDir Dir;
  // The posted entry that takes every group for which no other entry is named.
  int Entry = 0;

  void SetUp() override
  {
    // The base set-up comes first because the inserts below already use its Controller, FirmID and
    // journals.
    LedgerDbTest::SetUp();
    // The partners cover the cases the exports tell apart: a domestic tax number (901, 902), only
    // an EU tax number (903, 904) and neither (905). The hyphen in 904's number is deliberate, as
    // the A60 test expects it to be gone from the output.
    struct
    {
      int ID;
      const char *Nev, *Adoszam, *EU;
    } partners[] = {{901, "Alfa Kft.", "11111111-2-41", nullptr},
                    {902, "Béta Bt.", "22222222-2-42", nullptr},
                    {903, "Gamma GmbH", nullptr, "DE123456789"},
                    {904, "Delta SARL", nullptr, "FR-12345678901"},
                    {905, "Névtelen Kft.", nullptr, nullptr}};
    for (const auto &p : partners)
      Controller->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, ADOSZAM, EUADOSZAM) values "
                                         "(:ID, :CEG, :NEV, :ADO, :EU)"),
                          {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("NEV"), QStringLiteral("ADO"),
                           QStringLiteral("EU")},
                          {Variant(p.ID), Variant(FirmID), S(p.Nev), S(p.Adoszam), S(p.EU)});
    Entry = AddEntry(Naplo[0], false, S("V-1"), {});
  }

  // An item group of the entry (or of a new pre-recorded or deleted entry).
  void Group(int AFsz, int APartner, const char *ASzam, const char *AEredeti, const QDate &AAfaDatum,
             const std::vector<TLine> &ALines, int AEntry = 0)
  {
    // The ids are drawn from the database generators before the inserts, because the group's id is
    // needed by its child row and that child's id by each of the lines.
    const int cs = int(Controller->GetNextGeneratorValue(QStringLiteral("GEN_KONYVELESTETELCSOPORT_ID")));
    // The three dates of a group differ on purpose: SZ_KELTE is two days and EFTDATUM one day
    // before the VAT date. For "P-APR" with VAT date 2 April, SZ_KELTE is 31 March, still inside
    // the quarter, so a selection by that date would wrongly bring in its 999000 and break the
    // expected sums.
    Controller->ExecSQL(
        QStringLiteral("insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, FSZJELLEG, "
                       "AFATIPUS, PARTNER_ID, SZAMLASZAM, EREDETISZAMLA_SZAMA, SZ_KELTE, EFTDATUM, AFADATUM, BASEPENZNEM_ID, "
                       "KONYVELPENZNEM_ID, KEREKITES_HUF, KEREKITES_BASE, KEREKITES_KONYVEL) values (:CS, :K, :TH, :F, 1, :P, "
                       ":SZ, :ER, :KELTE, :EFT, :AFA, 1, 1, 0, 0, 0)"),
        {QStringLiteral("CS"), QStringLiteral("K"), QStringLiteral("TH"), QStringLiteral("F"), QStringLiteral("P"),
         QStringLiteral("SZ"), QStringLiteral("ER"), QStringLiteral("KELTE"), QStringLiteral("EFT"), QStringLiteral("AFA")},
        {Variant(cs), Variant(AEntry ? AEntry : Entry), Variant(TelephelyID), Variant(int16_t(AFsz)),
         APartner ? Variant(APartner) : Variant::Null(), S(ASzam), S(AEredeti),
         Variant(zef::TDateTime::FromQDate(AAfaDatum.addDays(-2))), Variant(zef::TDateTime::FromQDate(AAfaDatum.addDays(-1))),
         Variant(zef::TDateTime::FromQDate(AAfaDatum))});
    // Every call makes exactly one such row and hangs all its lines on it, so the net and VAT
    // lines of an invoice stay together.
    const int ge = int(Controller->GetNextGeneratorValue(QStringLiteral("GEN_KTETELGAZDESEMCSOPORT_ID")));
    Controller->ExecSQL(QStringLiteral("insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID) "
                                       "values (:G, :CS)"),
                        {QStringLiteral("G"), QStringLiteral("CS")}, {Variant(ge), Variant(cs)});
    // One amount goes into both OSSZEG_KONYVEL and OSSZEG_BASE. That fits the group above, where
    // both currencies are 1 and all roundings are 0.
    for (const TLine &l : ALines)
      Controller->ExecSQL(QStringLiteral("insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, "
                                         "K_FKVSZ, OSSZEG_KONYVEL, OSSZEG_BASE, AFAKULCS_ID, AFABONTAS_ID, BESOROLASIREND_ID, SULYKG) "
                                         "values (gen_id(GEN_KONYVELESTETEL_ID, 1), :G, :T, :K, :O, :O, :AK, :B, :BR, :KG)"),
                          {QStringLiteral("G"), QStringLiteral("T"), QStringLiteral("K"), QStringLiteral("O"),
                           QStringLiteral("AK"), QStringLiteral("B"), QStringLiteral("BR"), QStringLiteral("KG")},
                          {Variant(ge), S(l.T), S(l.K), Variant(C(l.Osszeg)), l.Kulcs ? Variant(l.Kulcs) : Variant::Null(),
                           l.Bontas ? Variant(l.Bontas) : Variant::Null(), l.Besorolas ? Variant(l.Besorolas) : Variant::Null(),
                           l.Suly ? Variant(C(l.Suly)) : Variant::Null()});
  }

  // The firm-year's first quarter of 2024.
  void Ledger()
  {
    // Both dates lie in the quarter, in different months, so a correction can follow its original
    // within the same period.
    const QDate feb(2024, 2, 10), mar(2024, 3, 5);
    // Code 6 totals 100000 + 1499 = 101499 net and 27000 + 405 = 27405 VAT over the two sales. The
    // 405 is 27 % of 1499, 404.73, rounded to whole units.
    Group(1, 901, "S-1", nullptr, feb, {{"311", "911", "100000", AfaKulcs::Afa27, 6}, {"311", "467", "27000", AfaKulcs::Afa27, 6}});
    Group(1, 901, "S-2", nullptr, feb, {{"311", "911", "1499", AfaKulcs::Afa27, 6}, {"311", "467", "405", AfaKulcs::Afa27, 6}});
    // A sale with a rate key but no VAT line. It must still show up in the analysis, as 5000 net
    // and 0 VAT.
    Group(1, 901, "S-3", nullptr, mar, {{"311", "911", "5000", -24, 110}});
    // The purchase and its correction name each other through the fourth argument, "P-1". Together
    // they leave 400000 - 100000 = 300000 net and 108000 - 27000 = 81000 VAT on code 65.
    Group(2, 902, "P-1", nullptr, feb, {{"161", "454", "400000", AfaKulcs::Afa27, 65}, {"466", "454", "108000", AfaKulcs::Afa27, 65}});
    Group(2, 902, "P-1K", "P-1", mar, {{"161", "454", "-100000", AfaKulcs::Afa27, 65}, {"466", "454", "-27000", AfaKulcs::Afa27, 65}});
    Group(2, 902, "P-2", nullptr, mar, {{"161", "454", "10000", AfaKulcs::Afa27, 7}, {"466", "454", "2700", AfaKulcs::Afa27, 7}});
    Group(1, 903, "S-EU", nullptr, feb, {{"311", "911", "200000", -20, 2}});
    // The VAT line has a VAT account on both sides, 466 and 467. It must count once, as 13500, and
    // neither double nor cancel out.
    Group(2, 904, "P-EU", nullptr, mar, {{"161", "454", "50000", AfaKulcs::Afa27, 12}, {"466", "467", "13500", AfaKulcs::Afa27, 12}});
    // Not in the period, pre-recorded or deleted: none of these counts.
    Group(2, 902, "P-APR", nullptr, QDate(2024, 4, 2), {{"161", "454", "999000", AfaKulcs::Afa27, 65}});
    // The amounts 999000, 888000 and 777000 are large and all different, so a sum that goes wrong
    // shows by its size which excluded group has got in.
    const int pre = AddEntry(Naplo[0], true, S("E-1"), {});
    Group(2, 902, "P-ELO", nullptr, feb, {{"161", "454", "888000", AfaKulcs::Afa27, 65}}, pre);
    const int deleted = AddEntry(Naplo[0], false, S("T-1"), {});
    Exec(QStringLiteral("update KONYVELESEK set TOROLT = 1 where KONYVELES_ID = %1").arg(deleted).toUtf8().constData());
    Group(2, 902, "P-TOR", nullptr, feb, {{"161", "454", "777000", AfaKulcs::Afa27, 65}}, deleted);
  }

  // The test's definitions of the 2024 forms (with AMore of the test's own).
  void Definitions2024(const std::vector<TDef> &AMore = {})
  {
    // AMore comes first in the list, before the common fields. Fields a test adds are needed only
    // where it books on lines that the common list lacks.
    std::vector<TDef> d = AMore;
    const QString a = QStringLiteral("2465A"), m = QStringLiteral("2465M");
    AddCodes(d, a, a, {23953, 23954, 23963, 23986, 23987, 23335, 23336, 23338, 23339, 24007, 24008});
    for (const auto &[page, line, base, vat] : std::vector<std::tuple<const char *, int, int, int>>{
             {"01-01", 2, 10002, 20002}, {"01-01", 6, 10006, 20006}, {"01-01", 7, 7849, 7850},
             {"01-01", 110, 7853, 7854}, {"01-02", 65, 10065, 20065}}) {
      d.push_back({a, base, QString::fromLatin1(page), line, 2, false});
      d.push_back({a, vat, QString::fromLatin1(page), line, 3, false});
    }
    AddCodes(d, a, QStringLiteral("01-01"), {24058, 24059, 24060, 24061, 24062, 24063, 29009});
    AddCodes(d, m, m, {26363, 26364, 26370, 26416, 26418, 26395, 26396});
    // The numbers are the first code, the step between rows, the row count and the columns used,
    // so a field's code is first + row * step + column, counting rows from 0. The six-wide block
    // ends at 27042 + 36 * 6 = 27258, which is where the next, one-wide block begins.
    AddRows(d, m, QStringLiteral("02"), 27042, 6, 36, {0, 4, 5});
    AddRows(d, m, QStringLiteral("02"), 27258, 1, 36, {0});
    AddRows(d, m, QStringLiteral("02"), 29149, 1, 36, {0});
    // Column 1 of the first two rows gives 28480 + 1 = 28481 and 28480 + 6 + 1 = 28487, the two
    // fields the golden-file test looks at for the original and its correction.
    AddRows(d, m, QStringLiteral("02-K"), 28480, 6, 36, {0, 1, 2, 3, 4, 5});
    AddRows(d, m, QStringLiteral("02-K"), 28696, 1, 36, {0});
    ASSERT_TRUE(WriteDefinitions(Dir.filePath(QStringLiteral("anyk2465.dat")), d));

    std::vector<TDef> s;
    const QString f = QStringLiteral("24A60");
    AddCodes(s, f, f, {23805, 23806, 23815, 23838, 23839, 23335, 23336, 23338, 23339});
    // With step 12, column 0 of the first row is 1713, column 2 is 1715 and column 4 is 1717. With
    // 24 rows to a sheet, a 25th partner has to open a second one.
    AddRows(s, f, QStringLiteral("24A60-01"), 1713, 12, 24, {0, 1, 2, 4});
    AddRows(s, f, QStringLiteral("24A60-02"), 2059, 12, 24, {0, 1, 2, 4});
    AddRows(s, f, QStringLiteral("24A60-03"), 2380, 9, 24, {0, 1, 2, 3});
    AddRows(s, f, QStringLiteral("24A60-04"), 2629, 9, 24, {0, 1, 2, 3});
    // The summary's file is the enciphered form.
    const QString plain = Dir.filePath(QStringLiteral("a60.txt"));
    ASSERT_TRUE(WriteDefinitions(plain, s));
    // The return's definitions stay plain text, so the two golden-file tests between them read
    // both kinds of file.
    TanykDefinitions::Encrypt(plain, Dir.filePath(QStringLiteral("anyk24A60.dat")));
  }

  // Makes an exporter ready to run on the fixture's database and definitions. Tests that export
  // twice make a new one for the second run, so nothing the first run gathered can affect it.
  template <class T>
  std::unique_ptr<T> Exporter()
  {
    auto e = std::make_unique<T>();
    e->Controller = Controller.get();
    e->Store = &Store;
    e->Firm = anyktest::Firm(FirmID);
    e->DefinitionsDir = Dir.path();
    // A fixed day, ten days after the quarter's end, keeps the output independent of the day the
    // tests run, which a comparison with a golden file needs.
    e->Today = QDate(2024, 4, 10);
    return e;
  }

  // Runs the export and returns an empty string on success or the text of the EANYKException that
  // stopped it. Other exceptions are not caught and fail the test. Notices go to AMessages when it
  // is given; the handler stays set on the exporter and keeps that pointer, so the list must
  // outlive any later run.
  QString Export(TAnyk &AExporter, TAnykConfig &AConfig, QStringList *AMessages = nullptr)
  {
    AExporter.OnMessage = [AMessages](const QString &M) {
      if (AMessages)
        *AMessages << M;
    };
    const QString out = Dir.filePath(QStringLiteral("out.xml"));
    // The file of an earlier run must go first. Otherwise a test that expects a failed export to
    // leave no file would find the old one.
    QFile::remove(out);
    try {
      AExporter.CreateExport(out, &AConfig);
    } catch (const EANYKException &e) {
      return e.Message();
    }
    return QString();
  }
  QByteArray Written() { return ReadFile(Dir.filePath(QStringLiteral("out.xml"))); }
};

// The quarter that holds all the groups of Ledger except "P-APR".
TAnyk2465Config quarter2024()
{
  TAnyk2465Config c(2024, 2);
  c.SetPeriodBegin(QDate(2024, 1, 1));
  c.SetPeriodEnd(QDate(2024, 3, 31));
  return c;
}

} // namespace

// The VAT analysis: what each breakdown line of the period adds, with the signs of the
// account kinds; pre-recorded, deleted and later groups left out unless asked for.
TEST_F(AnykLedgerTest, VatAnalysisProcedure)
{
  Ledger();
  // Calls the procedure with AArgs pasted in after the firm's id, so a case can leave off trailing
  // arguments and test their defaults. Each breakdown code comes back as one text
  // "code:net/VAT/rows", which lets a single comparison check sums, row counts and order, and also
  // that no further code appears.
  const auto sums = [this](const char *AArgs) {
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
        QStringLiteral("select B.AFABONT_AZONOSITO, sum(A.OUT_NETTO) as N, sum(A.OUT_AFA) as V, count(*) as C from SP_FK_AFAANALITIKA(%1, %2) A "
                       "join AFABONTASOK B on B.AFABONTAS_ID = A.OUT_AFABONTAS_ID group by 1 order by 1")
            .arg(FirmID)
            .arg(QString::fromLatin1(AArgs)));
    QStringList r;
    for (ds->First(); !ds->Eof(); ds->Next())
      r << QStringLiteral("%1:%2/%3/%4")
               .arg(ds->Fields(0).AsString(), ds->Fields(1).AsCurrency().ToString(), ds->Fields(2).AsCurrency().ToString())
               .arg(ds->Fields(3).AsInteger());
    return r;
  };
  // By default the procedure gives one row per invoice and code, so 006 has 2 rows for "S-1" and
  // "S-2". In the line-by-line call below, their net and VAT lines count apart and give 4, with
  // the same sums. Codes 002 and 110 have no VAT line and stay at 1.
  EXPECT_EQ(sums("date '2024-01-01', date '2024-03-31'"),
            (QStringList{QStringLiteral("002:200000/0/1"), QStringLiteral("006:101499/27405/2"), QStringLiteral("007:10000/2700/1"),
                         QStringLiteral("012:50000/13500/1"), QStringLiteral("065:300000/81000/2"), QStringLiteral("110:5000/0/1")}))
      << "a line whose debit account has a VAT kind counts by that side";
  // Line by line, and with the pre-recorded and deleted entries.
  EXPECT_EQ(sums("date '2024-01-01', date '2024-03-31', null, 0, null, 0, null, 0"),
            (QStringList{QStringLiteral("002:200000/0/1"), QStringLiteral("006:101499/27405/4"), QStringLiteral("007:10000/2700/2"),
                         QStringLiteral("012:50000/13500/2"), QStringLiteral("065:300000/81000/4"), QStringLiteral("110:5000/0/1")}));
  // Partner 902 and code 65 alone, now with the entries left out above: 300000 + 888000 + 777000 =
  // 1965000. The VAT stays 81000 because those two groups have no VAT line, and the 4 rows are
  // "P-1", "P-1K", "P-ELO" and "P-TOR". "P-APR" is still missing, since its date is outside the
  // period.
  EXPECT_EQ(sums("date '2024-01-01', date '2024-03-31', 902, 1, 65, 1"),
            (QStringList{QStringLiteral("065:1965000/81000/4")}));
}

TEST_F(AnykLedgerTest, VatReturn65GoldenFile)
{
  Ledger();
  Definitions2024();
  auto e = Exporter<TAnyk2465>();
  TAnyk2465Config c = quarter2024();
  QStringList messages;
  // An ASSERT, because after a failed export there is no file and every later check would only
  // report that again.
  ASSERT_EQ(Export(*e, c, &messages), QString());
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
  const QByteArray xml = Written();
  EXPECT_EQ(xml, Golden(QStringLiteral("anyk2465_golden.xml"), xml));
  const QString s = QString::fromUtf8(xml);
  // The rate -24 of 2024 on its own field (it used to stop the export), the import line by
  // its rate, and one M form: the supplier's, with its correction pair.
  EXPECT_TRUE(s.contains(QStringLiteral("<mezo eazon=\"01-01:29009\">5</mezo>")));
  // The fields are in thousands: the 10000 net of "P-2" gives 10 and its 2700 VAT rounds up to 3.
  EXPECT_TRUE(s.contains(QStringLiteral("<mezo eazon=\"01-01:24062\">10</mezo>")));
  EXPECT_TRUE(s.contains(QStringLiteral("<mezo eazon=\"01-01:24063\">3</mezo>")));
  // Only 902 gets an M form. 901 has sales but no purchases here, and 903 and 904 have EU tax
  // numbers.
  EXPECT_EQ(s.count(QStringLiteral("<nyomtatvanyazonosito>2465M</nyomtatvanyazonosito>")), 1);
  EXPECT_TRUE(s.contains(QStringLiteral("<mezo eazon=\"02-K:01:28481\">E</mezo>")));
  EXPECT_TRUE(s.contains(QStringLiteral("<mezo eazon=\"02-K:01:28487\">KT</mezo>")));
}

TEST_F(AnykLedgerTest, PartnersWithoutTaxNumberAreErrorsNeverMerged)
{
  Ledger();
  Definitions2024();
  // Two domestic suppliers without a tax number: each is named, neither becomes an M form.
  Exec("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) select 906, CEG_ID, 'Másik Névtelen' from CEGEK");
  // Two such partners are needed: if they were grouped by their missing tax number, they would
  // fall together as one partner with 3000 net, and only one would be named.
  Group(2, 905, "N-1", nullptr, QDate(2024, 2, 1), {{"161", "454", "1000", AfaKulcs::Afa27, 65}, {"466", "454", "270", AfaKulcs::Afa27, 65}});
  Group(2, 906, "N-2", nullptr, QDate(2024, 2, 1), {{"161", "454", "2000", AfaKulcs::Afa27, 65}, {"466", "454", "540", AfaKulcs::Afa27, 65}});
  auto e = Exporter<TAnyk2465>();
  TAnyk2465Config c = quarter2024();
  // The export gathers the faults of all partners before it stops and joins them with a line
  // break, so the user sees the whole list at once. No file may be left behind.
  EXPECT_EQ(Export(*e, c),
            QStringLiteral("A(z) \"Névtelen Kft.\" partnernek nincs adószáma, ezért nem szerepelhet a bevallás M lapján! "
                           "Kérem pótolja az adószámát!\r\nA(z) \"Másik Névtelen\" partnernek nincs adószáma, ezért nem "
                           "szerepelhet a bevallás M lapján! Kérem pótolja az adószámát!"));
  EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("out.xml"))));
  // A foreign partner (EU tax number) is not a partner-list partner at all: no error.
  Exec("update PARTNEREK set EUADOSZAM = 'AT12345678' where PARTNER_ID in (905, 906)");
  // The same config serves again. Only the partners have changed, so the empty result shows that
  // the EU tax number alone takes them off the list.
  auto again = Exporter<TAnyk2465>();
  EXPECT_EQ(Export(*again, c), QString());
}

// The seeded 5, 18 and 27 % keys go to the fields of their rates (5 % first, then 18 % and
// 27 %), the export and EU-exempt lines to theirs; an unknown rate on a rate-dependent line
// stops the export.
TEST_F(AnykLedgerTest, RatesOfTheRateDependentLines)
{
  // Line 12 stands for the export line (field 23871): the export key goes to 24054, any
  // other key (an EU-exempt line) to 24057.
  const QString a = QStringLiteral("2465A"), p = QStringLiteral("01-01");
  Definitions2024({{a, 23871, p, 12, 2, false}, {a, 24054, p, 0, 0, false}, {a, 24057, p, 0, 0, false}});
  Exec("insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL) values (120, '012', 'Export', date '2013-01-01')");
  // The keys as the return numbers its rates: 4 (5 %), 3 (18 %), 11 (27 %), 10 (export) and
  // -20 (EU-exempt), written as numbers so that a seed or a table of constants that numbers
  // them otherwise fails here.
  Group(2, 902, "P-5", nullptr, QDate(2024, 2, 1), {{"161", "454", "1000", 4, 7}});
  // Each rate has its own amount, from 1000 to 6000, so the value in a field tells which key it
  // came from. Two keys swapped would show as two wrong numbers and not cancel out.
  Group(2, 902, "P-18", nullptr, QDate(2024, 2, 1), {{"161", "454", "3000", 3, 7}});
  Group(2, 902, "P-27", nullptr, QDate(2024, 2, 1), {{"161", "454", "2000", 11, 7}});
  Group(1, 902, "S-EX", nullptr, QDate(2024, 2, 1), {{"311", "911", "4000", 10, 120}});
  Group(1, 902, "S-EU", nullptr, QDate(2024, 2, 1), {{"311", "911", "6000", -20, 120}});
  auto e = Exporter<TAnyk2465>();
  TAnyk2465Config c = quarter2024();
  ASSERT_EQ(Export(*e, c), QString());
  const QString s = QString::fromUtf8(Written());
  EXPECT_TRUE(s.contains(QStringLiteral("<mezo eazon=\"01-01:24058\">1</mezo>"))) << "5 %";
  EXPECT_TRUE(s.contains(QStringLiteral("<mezo eazon=\"01-01:24060\">3</mezo>"))) << "18 %";
  EXPECT_TRUE(s.contains(QStringLiteral("<mezo eazon=\"01-01:24062\">2</mezo>"))) << "27 %";
  EXPECT_TRUE(s.contains(QStringLiteral("<mezo eazon=\"01-01:24054\">4</mezo>"))) << "export";
  EXPECT_TRUE(s.contains(QStringLiteral("<mezo eazon=\"01-01:24057\">6</mezo>"))) << "EU-exempt";
  Exec("insert into AFAKULCSOK (AFAKULCS_ID, MEGNEVEZES, SZAMLARA, KULCS, ORSZAG_ID) values (5000, 'X', 'X', 0, 14)");
  Group(2, 902, "P-6", nullptr, QDate(2024, 2, 1), {{"161", "454", "1000", 5000, 7}});
  auto again = Exporter<TAnyk2465>();
  EXPECT_EQ(Export(*again, c), QStringLiteral("A(z) termékimport áfakulcs (azonosító: 5000) nem található a 7849 azonosítójú sorhoz!"));
  // The successful export above did write out.xml, but Export removes it before each run, so this
  // check is about the failed run.
  EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("out.xml"))));
}

// Uses the same ledger as the return. Only the EU sale to 903 and the EU purchase from 904 belong
// here, the first on sheet 01 and the second on sheet 02.
TEST_F(AnykLedgerTest, SummaryA60GoldenFile)
{
  Ledger();
  Definitions2024();
  auto e = Exporter<TAnyk24A60>();
  TAnyk24A60Config c(2024, 1);
  c.SetPeriodBegin(QDate(2024, 1, 1));
  c.SetPeriodEnd(QDate(2024, 3, 31));
  c.SetPeriod(TAnykBevallasPeriod::bpQuarterly);
  // The correcting kind of declaration is chosen so that the rows carry the mark "U" in column 4,
  // field 1717. The next test checks that the mark is absent otherwise.
  c.SetBevallasJelleg(TAnykBevallasJelleg::bjHelyesbites);
  ASSERT_EQ(Export(*e, c), QString());
  const QByteArray xml = Written();
  EXPECT_EQ(xml, Golden(QStringLiteral("anyk24a60_golden.xml"), xml));
  const QString s = QString::fromUtf8(xml);
  EXPECT_TRUE(s.contains(QStringLiteral("<mezo eazon=\"24A60-01:01:1713\">DE</mezo>")));
  // Field 2060 is column 1 of the first row, 2059 + 1. The country letters of "FR-12345678901"
  // have a column of their own, so only the digits are left here.
  EXPECT_TRUE(s.contains(QStringLiteral("<mezo eazon=\"24A60-02:01:2060\">12345678901</mezo>"))) << "the hyphen goes";
  EXPECT_TRUE(s.contains(QStringLiteral("<mezo eazon=\"24A60-01:01:1717\">U</mezo>")));
  EXPECT_TRUE(s.contains(QStringLiteral("<mezo eazon=\"24A60:23805\">12345678</mezo>")));

  // A partner without an EU tax number is named, never summed into an empty row.
  Group(1, 905, "S-X", nullptr, QDate(2024, 2, 1), {{"311", "911", "1000", -20, 2}});
  // 901 has a domestic tax number, which does not help here: the summary needs one that starts
  // with a country code. Both partners are named in one message, as in the return.
  Group(1, 901, "S-Y", nullptr, QDate(2024, 2, 1), {{"311", "911", "1000", -20, 2}});
  auto again = Exporter<TAnyk24A60>();
  EXPECT_EQ(Export(*again, c),
            QStringLiteral("A(z) \"Alfa Kft.\" partnernek nincs országkóddal kezdődő közösségi adószáma, ezért nem "
                           "szerepelhet az összesítő nyilatkozaton!\r\nA(z) \"Névtelen Kft.\" partnernek nincs országkóddal "
                           "kezdődő közösségi adószáma, ezért nem szerepelhet az összesítő nyilatkozaton!"));
}

TEST_F(AnykLedgerTest, A60SheetsOf24RowsAndTheFirmsTaxNumberByYear)
{
  Definitions2024();
  // One partner more than a sheet holds. The ids and the tax numbers rise together, so the last
  // partner, the only one with a negative amount, is the 25th row in either order.
  for (int i = 0; i < 25; ++i) {
    Controller->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, EUADOSZAM) values (:ID, :CEG, :NEV, :EU)"),
                        {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("NEV"), QStringLiteral("EU")},
                        {Variant(1000 + i), Variant(FirmID), Variant(QStringLiteral("EU %1").arg(i)),
                         Variant(QStringLiteral("AT%1").arg(10000000 + i))});
    Group(1, 1000 + i, "S", nullptr, QDate(2024, 2, 1), {{"311", "911", i == 24 ? "-1500" : "1500", -20, 2}});
  }
  auto e = Exporter<TAnyk24A60>();
  TAnyk24A60Config c(2024, 1);
  c.SetPeriodBegin(QDate(2024, 1, 1));
  c.SetPeriodEnd(QDate(2024, 3, 31));
  // Replaces the fixture firm's number with one of ten digits. The prefix and the hyphen go and
  // all ten digits must stay, where the golden-file test has an eight-digit number.
  e->Firm.EUTaxNumber = QStringLiteral("HU-1234567890");
  ASSERT_EQ(Export(*e, c), QString());
  const QString s = QString::fromUtf8(Written());
  EXPECT_TRUE(s.contains(QStringLiteral("<mezo eazon=\"24A60-01:02:1713\">AT</mezo>"))) << "the 25th row on page 2";
  // Halves round away from zero: -1500 becomes -2 just as 1500 becomes 2.
  EXPECT_TRUE(s.contains(QStringLiteral("<mezo eazon=\"24A60-01:02:1715\">-2</mezo>")));
  EXPECT_TRUE(s.contains(QStringLiteral("<mezo eazon=\"24A60-01:01:1715\">2</mezo>")));
  // This searches the whole file for the digits, not for a field, so the test's names, tax numbers
  // and amounts must not contain 1717.
  EXPECT_FALSE(s.contains(QStringLiteral("1717"))) << "no mark for a normal declaration";
  EXPECT_TRUE(s.contains(QStringLiteral("<mezo eazon=\"24A60:23805\">1234567890</mezo>"))) << "kept whole from 2020";
}

namespace {

// Fixture for the PTGSZLAH sheet over the invoice tables instead of the ledger. A test writes the
// definitions, makes its invoices, sets the state of NAVONLINEINVOICE and then calls Run.
class AnykPTGTest : public szladatatest::SzlaDataDbTest
{
protected:
  QTemporaryDir Dir;

  void Definitions()
  {
    std::vector<TDef> d;
    const QString f = QStringLiteral("PTGSZLAH"), s = QStringLiteral("PTGSZLAH-01");
    AddCodes(d, f, f, {23820, 23830, 23854, 23855, 29571, 29948});
    for (int i = 0; i < 9; ++i)
      AddCodes(d, f, f, {23833 + i, 24045 + i});
    // The closing true goes with the page that repeats. Its fields carry a sheet number in the
    // output, as in "PTGSZLAH-01:02:29967", which the fields of the main page do not need.
    AddCodes(d, f, s, {29952, 29958, 30234, 29959, 30242, 30243, 30244, 30245, 30246, 30247, 30248}, true);
    for (int k = 1; k <= 30; ++k) {
      // Here a is the field of the invoice number in row k, and the codes run in two blocks. Rows
      // 1 to 20 are 10 apart, from 29967 to 30157. Rows 21 to 30 are 7 apart, from 30162 to 30162
      // + 7 * 9 = 30225.
      const int a = k <= 20 ? 29967 + 10 * (k - 1) : 30162 + 7 * (k - 21);
      // The first block has the invoice number near the end of its row, so the other fields lie
      // mostly before it. In the second block it is the row's first field and the rest follow
      // without gaps.
      if (k <= 20)
        AddCodes(d, f, s, {a - 7, a - 6, a - 3, a - 2, a - 1, a, a + 1}, true);
      else
        AddCodes(d, f, s, {a, a + 1, a + 2, a + 3, a + 4, a + 5, a + 6}, true);
    }
    ASSERT_TRUE(WriteDefinitions(Dir.filePath(QStringLiteral("anykPTGSZLAH.dat")), d));
  }

  // Exports March 2026 and returns the text of the file. Nothing is caught here, so an export that
  // stops with an exception fails the test.
  QString Run()
  {
    TAnykPTGSZLAH e;
    e.Controller = Controller.get();
    e.Store = &Store;
    e.Firm = anyktest::Firm(FirmID);
    e.DefinitionsDir = Dir.path();
    TAnykPTGSZLAHConfig c(-1);
    c.SetPeriodBegin(QDate(2026, 3, 1));
    c.SetPeriodEnd(QDate(2026, 3, 31));
    const QString out = Dir.filePath(QStringLiteral("ptg.xml"));
    e.CreateExport(out, &c);
    return QString::fromUtf8(ReadFile(out));
  }
};

} // namespace

TEST_F(AnykPTGTest, DataSheetGoldenFile)
{
  Definitions();
  // Adds the euro only if the seed has none. Its id may therefore not be 950, which is why the
  // update further down looks it up by DEVIZANEM.
  Sql(QStringLiteral("insert into PENZNEMEK (PENZNEM_ID, DEVIZANEM, PENZEGYSEG_NEVE) select 950, 'EUR', 'euró' from RDB$DATABASE "
                     "where not exists (select 1 from PENZNEMEK where DEVIZANEM = 'EUR')"));
  // Invoices 1 to 4 must appear and 5 to 7 must not, each of those for a different reason. The
  // first three share one day and the fourth is on the next, which makes two sheets.
  Invoice(1, -1, 1, 900, 900, QDate(2026, 3, 2), {{"1000", "270"}});
  Invoice(2, -1, 1, 901, 901, QDate(2026, 3, 2), {{"1234.5", "0"}});
  Invoice(3, -1, 1, 900, 900, QDate(2026, 3, 2), {{"-1000", "-270"}}, 2); // the storno of 1
  Invoice(4, -1, 1, 900, 900, QDate(2026, 3, 3), {{"123.456", "0"}});     // in euro
  Invoice(5, -1, 1, 900, 900, QDate(2026, 3, 3), {{"10", "2.7"}});        // reported online
  Invoice(6, 1, 1, 900, 900, QDate(2026, 3, 3), {{"10", "2.7"}});         // incoming
  Invoice(7, -1, 1, 900, 900, QDate(2026, 4, 1), {{"10", "2.7"}});        // after the period
  // Ties the original to its storno. The link is stored on invoice 1 and points to invoice 3.
  Sql(QStringLiteral("update SZAMLAK set ELLENSZAMLA_ID = 3 where SZAMLA_ID = 1"));
  // The amount to pay is set directly, so the euro total keeps its third decimal and the export
  // has to round it: 123.456 becomes 123.46.
  Sql(QStringLiteral("update SZAMLAK set PENZNEM_ID = (select PENZNEM_ID from PENZNEMEK where DEVIZANEM = 'EUR'), "
                     "FIZETENDO = 123.456 where SZAMLA_ID = 4"));
  // In forints the sheet takes whole numbers, so 1234.5 must come out as 1235.
  Sql(QStringLiteral("update SZAMLAK set FIZETENDO = 1234.5 where SZAMLA_ID = 2"));
  // Clearing the table first gives a known state: after the insert, invoice 5 is the only one that
  // counts as reported.
  Sql(QStringLiteral("delete from NAVONLINEINVOICE"));
  Sql(QStringLiteral("insert into NAVONLINEINVOICE (NAVONLINEINVOICE_ID, CEG_ID, SZAMLA_ID) values (1, %1, 5)").arg(FirmID));
  const QString xml = Run();
  EXPECT_EQ(xml.toUtf8(), Golden(QStringLiteral("anykptgszlah_golden.xml"), xml.toUtf8()));
  EXPECT_TRUE(xml.contains(QStringLiteral(">1235<")));
  EXPECT_TRUE(xml.contains(QStringLiteral(">123.46<")));
  EXPECT_TRUE(xml.contains(QStringLiteral(">SZN<")));
  EXPECT_FALSE(xml.contains(QStringLiteral("SZ-5")));
  EXPECT_FALSE(xml.contains(QStringLiteral("SZ-6")));
  EXPECT_FALSE(xml.contains(QStringLiteral("SZ-7")));
  EXPECT_EQ(xml.count(QStringLiteral("29952")), 2) << "one sheet per site and day";
}

TEST_F(AnykPTGTest, ThirtyOneInvoicesOfOneDayTakeTwoSheets)
{
  Definitions();
  // The ids run from 101 to 131, so the invoice in row k is "SZ-" followed by 100 + k. This makes
  // the row of each expected number easy to read off.
  for (int i = 1; i <= 31; ++i)
    Invoice(100 + i, -1, 1, 900, 900, QDate(2026, 3, 9), {{"100", "27"}});
  Sql(QStringLiteral("delete from NAVONLINEINVOICE"));
  const QString xml = Run();
  EXPECT_TRUE(xml.contains(QStringLiteral("<mezo eazon=\"PTGSZLAH-01:01:30225\">SZ-130</mezo>"))) << "row 30";
  EXPECT_TRUE(xml.contains(QStringLiteral("<mezo eazon=\"PTGSZLAH-01:02:29967\">SZ-131</mezo>"))) << "row 31 starts sheet 2";
  // The second sheet is for the same day and must repeat the date in its heading.
  EXPECT_TRUE(xml.contains(QStringLiteral("<mezo eazon=\"PTGSZLAH-01:02:29952\">20260309</mezo>")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<mezo eazon=\"PTGSZLAH-01:01:30162\">SZ-121</mezo>"))) << "row 21";
}

// The reverse-charge products: the sums of page "01-05" (steel apart), their distribution,
// and the product sheets with the 37th row on a second page.
TEST_F(AnykLedgerTest, ReverseChargeProducts)
{
  // Codes 100 and 101 separate the firm's sales of such products from its purchases.
  Exec("insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL) values (100, '100', 'Termékek', date '2013-01-01')");
  Exec("insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL) values (101, '101', 'Termékek', date '2013-01-01')");
  // Three product codes, one for each path: wheat, which goes into the general sum, steel, which
  // has columns of its own, and a code that is not on the list and must be left out everywhere.
  Exec("insert into BESOROLASIRENDEK (BESOROLASIREND_ID, TIPUS, AZONOSITO, MEGNEVEZES_HU) values (90001, 1, '10019900', 'Búza')");
  Exec("insert into BESOROLASIRENDEK (BESOROLASIREND_ID, TIPUS, AZONOSITO, MEGNEVEZES_HU) values (90002, 1, '72081000', 'Acél')");
  Exec("insert into BESOROLASIRENDEK (BESOROLASIREND_ID, TIPUS, AZONOSITO, MEGNEVEZES_HU) values (90003, 1, '99999999', 'Más')");
  // 37 sales on consecutive days, from 1 February to 8 March in the leap year 2024, all inside the
  // quarter. They share the number "T-1", so only the date sets them apart, and each must still
  // get its own row. The weight of 1000.4 kg tests the rounding to 1000.
  for (int i = 0; i < 37; ++i)
    Group(1, 901, "T-1", nullptr, QDate(2024, 2, 1).addDays(i), {{"311", "911", "100000", 0, 100, 90001, "1000.4"}});
  Group(1, 901, "T-2", nullptr, QDate(2024, 3, 20), {{"311", "911", "200000", 0, 100, 90002, "5"}});
  Group(1, 901, "T-3", nullptr, QDate(2024, 3, 20), {{"311", "911", "300000", 0, 100, 90003, "5"}});
  // Only the net line carries the product code and the weight. The VAT line has neither, yet its
  // 13500 must still reach the wheat's VAT field.
  Group(2, 902, "B-1", nullptr, QDate(2024, 3, 21),
        {{"161", "454", "50000", 0, 101, 90001, "10"}, {"466", "467", "13500", 0, 101}});
  std::vector<TDef> more;
  const QString a = QStringLiteral("2465A");
  more.push_back({a, 30102, QStringLiteral("01-05"), 100, 2, false});
  more.push_back({a, 30104, QStringLiteral("01-05"), 100, 4, false});
  for (int c = 2; c <= 5; ++c)
    more.push_back({a, 30200 + c, QStringLiteral("01-05"), 101, c, false});
  AddCodes(more, a, QStringLiteral("01-01"), {24057, 24101, 24102});
  // Sheet 07 holds 16 + 20 = 36 rows with a gap in the codes. The first block ends before 25724 +
  // 16 * 6 = 25820, the second starts at 25868, and its last row is at 25868 + 19 * 6 = 25982.
  AddRows(more, a, QStringLiteral("07"), 25724, 6, 16, {0, 1, 2, 3, 4, 5});
  AddRows(more, a, QStringLiteral("07"), 25868, 6, 20, {0, 1, 2, 3, 4, 5});
  AddRows(more, a, QStringLiteral("08"), 25995, 6, 36, {0, 1, 2, 3, 4, 5});
  Definitions2024(more);
  auto e = Exporter<TAnyk2465>();
  TAnyk2465Config c = quarter2024();
  ASSERT_EQ(Export(*e, c), QString());
  const QString s = QString::fromUtf8(Written());
  // Looks for the whole element, so a value that is only part of a longer one does not match.
  const auto has = [&s](const QString &AEazon, const QString &AValue) {
    return s.contains(QStringLiteral("<mezo eazon=\"%1\">%2</mezo>").arg(AEazon, AValue));
  };
  // 37 * 100000 gives 3700 thousand for wheat. The 200 of steel has its own field, and the 300 of
  // "T-3" is in neither.
  EXPECT_TRUE(has(QStringLiteral("01-05:30102"), QStringLiteral("3700")));
  EXPECT_TRUE(has(QStringLiteral("01-05:30104"), QStringLiteral("200")));
  EXPECT_TRUE(has(QStringLiteral("01-05:30202"), QStringLiteral("50")));
  EXPECT_TRUE(has(QStringLiteral("01-05:30203"), QStringLiteral("14")));
  EXPECT_FALSE(s.contains(QStringLiteral("01-05:30204"))) << "no steel purchase: nothing written";
  // The distribution adds wheat and steel again, 3700 + 200 = 3900, still without the unlisted
  // product.
  EXPECT_TRUE(has(QStringLiteral("01-01:24057"), QStringLiteral("3900")));
  EXPECT_TRUE(has(QStringLiteral("01-01:24101"), QStringLiteral("50")));
  EXPECT_TRUE(has(QStringLiteral("01-01:24102"), QStringLiteral("14")));
  // Sheet "07": 16 rows up to 25814, the 17th at 25868, the 37th on the second page.
  EXPECT_TRUE(has(QStringLiteral("07:01:25724"), QStringLiteral("11111111-2-41")));
  // The sheet takes the first four digits of the product code, here 1001 from 10019900. The fields
  // after it are the name, the weight in kg and the net in thousands.
  EXPECT_TRUE(has(QStringLiteral("07:01:25726"), QStringLiteral("1001")));
  EXPECT_TRUE(has(QStringLiteral("07:01:25727"), QStringLiteral("Búza és kétszeres")));
  EXPECT_TRUE(has(QStringLiteral("07:01:25728"), QStringLiteral("1000")));
  EXPECT_TRUE(has(QStringLiteral("07:01:25729"), QStringLiteral("100")));
  EXPECT_TRUE(s.contains(QStringLiteral("07:01:25814")));
  EXPECT_FALSE(s.contains(QStringLiteral("07:01:25820")));
  EXPECT_TRUE(s.contains(QStringLiteral("07:01:25868")));
  EXPECT_TRUE(s.contains(QStringLiteral("07:01:25982")));
  EXPECT_TRUE(has(QStringLiteral("07:02:25724"), QStringLiteral("11111111-2-41")));
  EXPECT_TRUE(has(QStringLiteral("07:02:25726"), QStringLiteral("1001")));
  // 25732 is 25724 + 6 + 2, the second row of page 2: the first row there is the 37th of wheat,
  // and steel comes after it.
  EXPECT_TRUE(has(QStringLiteral("07:02:25732"), QStringLiteral("7208"))) << "the steel row after the wheat";
  EXPECT_FALSE(s.contains(QStringLiteral(">9999"))) << "a code not on the list";
  EXPECT_TRUE(has(QStringLiteral("08:01:25999"), QStringLiteral("10")));
  EXPECT_TRUE(has(QStringLiteral("08:01:26000"), QStringLiteral("50")));
}

// The partner lists' procedure: the period's invoices with a partner, the originals of the
// period's corrections from before it (once), the advance deducted on a purchase, and no
// foreign partner.
TEST_F(AnykLedgerTest, PartnerListProcedure)
{
  // The original lies before the period and is corrected twice within it. It must be listed, and
  // only once, although both corrections refer to it.
  Group(2, 902, "P-DEC", nullptr, QDate(2023, 12, 20), {{"161", "454", "400000", AfaKulcs::Afa27, 65}, {"466", "454", "108000", AfaKulcs::Afa27, 65}});
  Group(2, 902, "P-DECK1", "P-DEC", QDate(2024, 1, 20), {{"161", "454", "-100000", AfaKulcs::Afa27, 65}, {"466", "454", "-27000", AfaKulcs::Afa27, 65}});
  Group(2, 902, "P-DECK2", "P-DEC", QDate(2024, 2, 20), {{"161", "454", "-10000", AfaKulcs::Afa27, 65}, {"466", "454", "-2700", AfaKulcs::Afa27, 65}});
  // A final invoice with an advance deducted: net 1000000 - 300000 = 700000, with -300000 also
  // shown as the advance. The VAT is booked in one sum, 189000, 27 % of 700000, so the advance's
  // VAT column stays 0.
  Group(2, 901, "P-VEGSO", nullptr, QDate(2024, 2, 1),
        {{"161", "454", "1000000", AfaKulcs::Afa27, 65}, {"161", "454", "-300000", AfaKulcs::Afa27, 65}, {"466", "454", "189000", AfaKulcs::Afa27, 65}});
  Group(1, 901, "S-1", nullptr, QDate(2024, 2, 1), {{"311", "911", "1000", AfaKulcs::Afa27, 6}, {"311", "467", "270", AfaKulcs::Afa27, 6}});
  // A partner abroad by its central address, without any tax number: not on the lists.
  Exec("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) select 907, CEG_ID, 'Külföldi Kft.' from CEGEK");
  // The address of type 4 is the only sign that this partner is abroad, as it has no tax number of
  // either kind.
  Exec("insert into PCIMEK (PCIM_ID, CIMTIPUS_ID, PARTNER_ID, ORSZAG_ID, IRSZAM, HELYSEG, UTCA) values (907, 4, 907, 1, '1010', 'Wien', 'Ring')");
  Group(2, 907, "P-K", nullptr, QDate(2024, 2, 1), {{"161", "454", "1000", AfaKulcs::Afa27, 65}, {"466", "454", "270", AfaKulcs::Afa27, 65}});
  zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
      QStringLiteral("select OUT_PARTNER_ID, OUT_SZAMLASZAM, OUT_EREDETISZAMLA_SZAMA, OUT_NETTO, OUT_AFA, OUT_ADOTTELOLEG_NETTO, "
                     "OUT_ADOTTELOLEG_AFA, OUT_PARTNER_ADOSZAM from SP_FK_65(%1, date '2024-01-01', date '2024-03-31') "
                     "order by OUT_SZAMLASZAM")
          .arg(FirmID));
  QStringList rows;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    QStringList r;
    // Columns 3 to 6 are amounts and are read as currency; the rest are read as text and trimmed
    // of padding. A null is shown as "-", which keeps it apart from an amount of 0.
    for (int i = 0; i < 8; ++i)
      r << (ds->Fields(i).IsNull() ? QStringLiteral("-")
                                   : i >= 3 && i <= 6 ? ds->Fields(i).AsCurrency().ToString() : ds->Fields(i).AsString().trimmed());
    rows << r.join(u' ');
  }
  EXPECT_EQ(rows, (QStringList{QStringLiteral("902 P-DEC - 400000 108000 0 0 22222222-2-42"),
                               QStringLiteral("902 P-DECK1 P-DEC -100000 -27000 0 0 22222222-2-42"),
                               QStringLiteral("902 P-DECK2 P-DEC -10000 -2700 0 0 22222222-2-42"),
                               QStringLiteral("901 P-VEGSO - 700000 189000 -300000 0 11111111-2-41"),
                               QStringLiteral("901 S-1 - 1000 270 0 0 11111111-2-41")}));
}

// The wizard over the main connection: the year's form, its parameters, the job writing the
// file; a cancelled job leaves none.
TEST_F(AnykLedgerTest, WizardRunsTheExportAndCancelLeavesNoFile)
{
  // The wizard works through the main connection, not one the test hands it. If that is another
  // one, it would not see this fixture's data, so the test is skipped.
  if (zef::TZefDBControllers::Instance().MainController() != Controller.get())
    GTEST_SKIP() << "another connection is the main one in this process";
  Ledger();
  Definitions2024();
  // The settings are shared by the whole process, while Dir goes with this test, so the old
  // directory is put back at the end.
  const QString savedDir = TAppconfig::Instance().AnykDatFilesDir;
  TAppconfig::Instance().AnykDatFilesDir = Dir.path();
  TFirmConfig::Instance().CurrentFirmName = QStringLiteral("Minta Kft.");
  TFirmConfig::Instance().CurrentFirmVATNumber = QStringLiteral("12345678-2-42");
  Tfrm_ANYK w;
  QStringList messages;
  // Collects the wizard's messages instead of showing them, so no dialog waits for an answer. They
  // are printed if the wizard does not move on.
  w.ShowMessage = [&messages](const QString &AText) { messages << AText; };
  // The document has to be chosen before InitWizard. The identifier names no year: the form of
  // 2024 follows from the period set further down.
  w.SetDocIdent(QStringLiteral("XX65"));
  w.InitWizard();
  w.SetActivePage(w.wcp_WELCOME);
  w.btn_NEXT->click();
  ASSERT_EQ(w.ActivePage(), w.wcp_CONFIG);
  // The type of the settings view depends on the document, so the cast also checks that the return
  // gets the one with a period.
  auto *view = dynamic_cast<Tframe_ANYKCONFIGVIEWDATE *>(w.ConfigView());
  ASSERT_NE(view, nullptr);
  const QString out = Dir.filePath(QStringLiteral("bevallas.xml"));
  view->be_EXPORTFILENAME->setText(out);
  view->SetPeriod(QDate(2024, 1, 1), QDate(2024, 3, 31));
  // This step leaves the settings page only if the file name and the period are accepted, so both
  // are filled in first.
  w.btn_NEXT->click();
  ASSERT_EQ(w.ActivePage(), w.wcp_DOSTARTASYNC) << messages.join(u'\n').toStdString();
  // The job is called directly, so it has finished when the result and the file are checked.
  EXPECT_TRUE(w.DoAsyncFunction()) << w.ErrorMessage().toStdString();
  const QString xml = QString::fromUtf8(ReadFile(out));
  EXPECT_TRUE(xml.contains(QStringLiteral("<mezo eazon=\"01-02:10065\">300</mezo>")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<nev>Minta Kft.</nev>")));
  // The file of the successful run must go first, or the last check would find it and say nothing
  // about the cancelled one.
  QFile::remove(out);
  w.SetCanceled(true);
  w.DoAsyncFunction();
  EXPECT_FALSE(QFile::exists(out));
  TAppconfig::Instance().AnykDatFilesDir = savedDir;
}
