// A received transfer file read into the import's tables, narrowed by the wizard's
// parameters and matched against this database's master rows; the import wizard's rules.
#include "postings-external/dm_feladasszladata_import.h"
#include "postings-external/frm_feladasszladata_import.h"
#include "postings-external/szladata.h"
#include "postings-external/szladataimport.h"

#include "szladatafixture.h"
#include "support/modaldialogs.h"

#include "common/firmconfig.h"
#include "zef/common/datetime.h"
#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zef::Variant;

namespace {

// Ends inside the open adat element, so it is only usable as the head of document(), which closes
// it. It announces one outgoing normal invoice for the whole of 2026, by KELTE.
const QByteArray kInfo =
  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><adat version=\"1\"><info><kuldo_program>orvena</kuldo_program>"
  "<kuldo_verzio>1.0.2.0</kuldo_verzio><ceg>Minta Kft.</ceg><adoszam>12345676-2-41</adoszam><idoszak>"
  "<tol>2026-01-01</tol><ig>2026-12-31</ig><mezo>KELTE</mezo></idoszak><szamla><kimeno>true</kimeno>"
  "<normal>true</normal><darab>1</darab></szamla></info>";

// A document of the given master sections and one invoice.
QByteArray document(const QByteArray &AMasters)
{
  // The masters go between the info and the invoices. The one item refers to collection code 5, so
  // a test can supply a matching gyujtokod row, or leave it out and see what happens to the
  // reference.
  return kInfo + AMasters +
         "<szamla><elem ID=\"1\"><IRANY>-1</IRANY><SZ_KELTE>2026-02-01</SZ_KELTE><SZAMLATIPUS_ID>1</SZAMLATIPUS_ID>"
         "<tetel><elem ID=\"11\"><NETTO>10</NETTO><MUNKASZAM_ID>5</MUNKASZAM_ID></elem></tetel></elem></szamla></adat>";
}

// Only zef::Exception is caught; another exception type fails the test by itself. The placeholder
// text makes a call that wrongly succeeds show up as a differing message instead of passing
// unnoticed.
QString raised(const std::function<void()> &AProc)
{
  try {
    AProc();
  } catch (const zef::Exception &e) {
    return e.Message();
  }
  return QStringLiteral("(nothing raised)");
}

class SzlaDataImportTest : public szladatatest::SzlaDataDbTest
{
protected:
  QString Text(const QString &ASql) { return Controller->ExecSQLResult(ASql)->Fields(0).AsString(); }
  TSzlaDataImportFilter All() const
  {
    // Sets just the period; the other members keep their defaults, which let both directions and
    // both invoice types of the first test through.
    TSzlaDataImportFilter f;
    f.DatumTol = QDate(2026, 1, 1);
    f.DatumIg = QDate(2026, 12, 31);
    return f;
  }
};

} // namespace

TEST_F(SzlaDataImportTest, TheFileIsReadNarrowedAndMatched)
{
  // The three invoices differ in direction, type and date so that each filter case below can tell
  // them apart: 1 and 3 are outgoing of type 1, 2 is incoming of type 2.
  Invoice(1, -1, 1, 900, 900, QDate(2026, 3, 1), {{"1000", "270"}, {"-1.25", "0"}});
  Invoice(2, 1, 2, 900, 902, QDate(2026, 3, 5), {{"500", "0"}});
  Invoice(3, -1, 1, 901, 901, QDate(2026, 3, 9), {{"-1000", "-270"}}, 2, 1);
  const QByteArray doc = Build();

  Tdm_FeladasSzlaData_Import dm(*Controller);
  QStringList progress;
  dm.ReadDocument(doc, All(), [&](const QString &AText) { progress << AText; });
  EXPECT_EQ(dm.uds_Szamla.RecordCount(), 3);
  EXPECT_EQ(dm.uds_SzamlaTetel.RecordCount(), 4);
  EXPECT_EQ(dm.uds_Partner.RecordCount(), 2);
  EXPECT_TRUE(progress.contains(QStringLiteral("XML adatok olvasása: Ország.  1 / 1")));
  EXPECT_TRUE(progress.contains(QStringLiteral("XML adatok olvasása: Számla.  1 / 3")));
  // Item 12 is the second line of invoice 1. Currency keeps four decimals as an integer, so -1.25
  // has the raw value -12500.
  ASSERT_TRUE(dm.uds_SzamlaTetel.Locate(QStringLiteral("ID"), Variant(int32_t(12))));
  EXPECT_EQ(dm.uds_SzamlaTetel.FieldByName(QStringLiteral("SZAMLA_ID")).AsInteger(), 1);
  EXPECT_EQ(dm.uds_SzamlaTetel.FieldByName(QStringLiteral("NETTO")).AsCurrency(), zef::Currency::FromRaw(-12500));

  // The same database: every master row finds itself.
  EXPECT_EQ(dm.MatchMasterData(), QString());
  // MatchMasterData writes the key of the matching local row into LOCAL_ID. The file was built
  // from this same database, so the file's ID and the local one are equal here.
  ASSERT_TRUE(dm.uds_Afakulcs.Locate(QStringLiteral("ID"), Variant(int32_t(Afa27))));
  EXPECT_EQ(dm.uds_Afakulcs.FieldByName(QStringLiteral("LOCAL_ID")).AsInteger(), Afa27);
  EXPECT_EQ(dm.Penznem(1, QStringLiteral("számla")), 1);
  TSzlaDataPartner p;
  ASSERT_TRUE(dm.Partner(900, p));
  EXPECT_EQ(p.Nev, QStringLiteral("A & B <Kft>"));
  EXPECT_EQ(p.Irsz, QStringLiteral("10902"));
  EXPECT_FALSE(dm.Partner(12345, p));

  // Direction, period and type narrow the invoices (items go with them).
  struct Case
  {
    // Irany 0 takes both directions. Tipus is a bit mask in which type 1 is bit value 1 and type 2
    // is 2, so 15 takes all four types and 1 | 4 | 8 leaves out type 2 alone.
    int Irany, Tipus;
    QDate Tol, Ig;
    int DatumJelleg;
    int Expected;
  };
  // Both ends of the period belong to it: 1 to 5 March keeps the invoices of the 1st and the 5th,
  // and 9 to 9 March still finds the one of that day. The April case shows that an empty result is
  // no error.
  const Case cases[] = {{-1, 15, QDate(2026, 1, 1), QDate(2026, 12, 31), 0, 2},
                        {1, 15, QDate(2026, 1, 1), QDate(2026, 12, 31), 0, 1},
                        {0, 2, QDate(2026, 1, 1), QDate(2026, 12, 31), 0, 1},
                        {0, 1 | 4 | 8, QDate(2026, 1, 1), QDate(2026, 12, 31), 0, 2},
                        {0, 15, QDate(2026, 3, 1), QDate(2026, 3, 5), 0, 2},
                        {0, 15, QDate(2026, 3, 9), QDate(2026, 3, 9), 1, 1},
                        {0, 15, QDate(2026, 4, 1), QDate(2026, 4, 30), 0, 0}};
  for (const Case &c : cases) {
    TSzlaDataImportFilter f = All();
    f.Irany = c.Irany;
    f.SzamlaTipus = c.Tipus;
    f.DatumTol = c.Tol;
    f.DatumIg = c.Ig;
    f.DatumJelleg = c.DatumJelleg;
    // The same module is read into again for each case, so every read has to replace the earlier
    // rows; if they were added instead, the counts would grow from case to case.
    dm.ReadDocument(doc, f);
    EXPECT_EQ(dm.uds_Szamla.RecordCount(), c.Expected) << c.Irany << " " << c.Tipus << " " << c.Tol.toString().toStdString();
    // An item left behind without its invoice would be found here. With no invoices kept, there
    // must be no items either, or the Locate fails.
    for (dm.uds_SzamlaTetel.First(); !dm.uds_SzamlaTetel.Eof(); dm.uds_SzamlaTetel.Next())
      EXPECT_TRUE(dm.uds_Szamla.Locate(QStringLiteral("ID"), dm.uds_SzamlaTetel.FieldByName(QStringLiteral("SZAMLA_ID")).Value()));
  }
}

TEST_F(SzlaDataImportTest, MissingMasterRowsAreListedAndFailTheirInvoice)
{
  // Each section mixes what the report must tell apart. HU and HUF exist locally and stay off the
  // list. VAT key 5 points to country 77, which the file describes, while key 6 points to 88,
  // which it does not, so one is shown with the code ZZ and the other as an unknown ID.
  const QByteArray doc = document(
    "<orszag><elem ID=\"14\"><KOD>HU</KOD><NEV>Magyarország</NEV><EU>true</EU></elem>"
    "<elem ID=\"77\"><KOD>ZZ</KOD><NEV>Sehol</NEV><EU>false</EU></elem></orszag>"
    "<penznem><elem ID=\"1\"><KOD>HUF</KOD><NEV>forint</NEV></elem><elem ID=\"9\"><KOD>XYZ</KOD><NEV>Ismeretlen</NEV></elem></penznem>"
    "<besorolasirend><elem ID=\"3\"><AZONOSITO>NINCS-ILYEN</AZONOSITO><NEV>Valami</NEV></elem></besorolasirend>"
    "<afakulcs><elem ID=\"5\"><NEV>27%</NEV><SZAMLARA>27%</SZAMLARA><KULCS>27</KULCS><ORSZAG_ID>77</ORSZAG_ID></elem>"
    "<elem ID=\"6\"><VEGE>2020-12-31</VEGE><NEV>X</NEV><SZAMLARA>X</SZAMLARA><KULCS>12.5</KULCS><ORSZAG_ID>88</ORSZAG_ID></elem></afakulcs>");
  Tdm_FeladasSzlaData_Import dm(*Controller);
  dm.ReadDocument(doc, All());
  const QString q = dm.MatchMasterData();
  // The sections come in the report's own order, currencies first, not in that of the document.
  // The end of validity is printed only for the key that has one. A non-empty result ends with the
  // question whether to stop, so the caller can show it as it is.
  EXPECT_EQ(q, QStringLiteral("Hiányzó pénznem adatok:\r\n- Kód: XYZ; Név:Ismeretlen\r\n\r\n"
                              "Hiányzó ország adatok:\r\n- Kód: ZZ; Név:Sehol; EU: Nem\r\n\r\n"
                              "Hiányzó áfakulcs adatok:\r\n- Név: 27%; Számlára:27%; Kulcs: 27; Országkód: ZZ"
                              "\r\n- Név: X; Számlára:X; Kulcs: 12.5; Országkód: Ismeretlen ID, 88; Érv.vége: 2020.12.31\r\n\r\n"
                              "Hiányzó besorolási rend adatok:\r\n- Azonosító: NINCS-ILYEN; Név: Valami\r\n\r\n"
                              "Megszakítja a feldolgozást?"));
  // Currency 9 is in the file but has no local match, so the message can give its code and name.
  // Currency 4 is not in the file at all, so only the number is known. The second argument just
  // tells the user which data refers to it.
  EXPECT_EQ(raised([&] { dm.Penznem(9, QStringLiteral("partner bankszámla")); }),
            QStringLiteral("Ismeretlen pénznem a partner bankszámla adatokban! Devizanem: XYZ; Név: Ismeretlen"));
  EXPECT_EQ(raised([&] { dm.Penznem(4, QStringLiteral("számla")); }), QStringLiteral("Ismeretlen pénznem ID a számla adatokban: 4"));
  // Without taking over the collection codes none reaches an item.
  dm.uds_SzamlaTetel.First();
  EXPECT_TRUE(dm.uds_SzamlaTetel.FieldByName(QStringLiteral("MUNKASZAM_ID")).IsNull());
}

TEST_F(SzlaDataImportTest, PaymentMethodsBankAccountsAndCodesAreFoundOrCreatedOnce)
{
  // This row is the only local candidate for the file's first two methods. Its name differs from
  // both, and its FIZHAT of 8 agrees with the first but not with the second, which has 15; neither
  // difference may prevent the match.
  Sql(QStringLiteral("insert into FIZETESIMODOK (FIZETESIMOD_ID, MEGNEVEZES, SZAMLARA, FIZHAT, KP, FIZETESIMODTIPUS_ID) "
                     "values (950, 'Harmadik név', 'UTALÁS-X', 8, 0, 1)"));
  const QByteArray doc = document(
    "<fizmod><elem ID=\"1\"><NEV>Egyik</NEV><SZAMLARA>UTALÁS-X</SZAMLARA><FIZHAT>8</FIZHAT><KP>false</KP><TIPUS_ID>1</TIPUS_ID></elem>"
    "<elem ID=\"2\"><NEV>Másik</NEV><SZAMLARA>UTALÁS-X</SZAMLARA><FIZHAT>15</FIZHAT><KP>false</KP><TIPUS_ID>1</TIPUS_ID></elem>"
    "<elem ID=\"3\"><NEV>O'Brien kp</NEV><SZAMLARA>KP'X</SZAMLARA><FIZHAT>0</FIZHAT><KP>true</KP><TIPUS_ID>42</TIPUS_ID></elem></fizmod>"
    "<penznem><elem ID=\"1\"><KOD>HUF</KOD><NEV>forint</NEV></elem></penznem>"
    "<gyujtokod><elem ID=\"5\"><TIPUS>1</TIPUS><GYUJTOKOD>  MSZ-0123456789  </GYUJTOKOD><NEV> Munka </NEV></elem>"
    "<elem ID=\"6\"><TIPUS>7</TIPUS><GYUJTOKOD>X</GYUJTOKOD><NEV>Y</NEV></elem></gyujtokod>"
    "<pbankszamla><elem ID=\"40\"><PARTNER_ID>900</PARTNER_ID><BANK>Bank'; drop table X</BANK>"
    "<BANKSZLA_GIRO>11773016-11111111</BANKSZLA_GIRO><PENZNEM_ID>1</PENZNEM_ID></elem></pbankszamla>");
  Tdm_FeladasSzlaData_Import dm(*Controller);
  TSzlaDataImportFilter f = All();
  // Takes over the collection codes, which the default filter drops; the last check of this test
  // depends on it.
  f.Gyujtokodok = true;
  dm.ReadDocument(doc, f);
  // The returned list is ignored on purpose: the call is made for the local keys that it fills in,
  // which the lookups below work from.
  dm.MatchMasterData();
  QList<TSzlaDataStatement> statements;
  // Collects the inserts instead of running them. Fizmod and PBankszamla thus give out new keys
  // before any row exists in the database, and the statements must be run later for those keys to
  // become valid.
  auto entry = [&](const TSzlaDataStatement &S) { statements << S; };
  // Starts as true so that the first check proves that Fizmod really writes false for a method it
  // found.
  bool created = true;

  // Same text and cash flag, other names: both take the one this database has.
  EXPECT_EQ(dm.Fizmod(1, entry, &created), 950);
  EXPECT_FALSE(created);
  EXPECT_EQ(dm.Fizmod(2, entry), 950);
  EXPECT_TRUE(statements.isEmpty());
  const int made = dm.Fizmod(3, entry, &created);
  EXPECT_TRUE(created);
  // The insert has not been run yet, so this second call can't find the row in the database; the
  // module has to remember the key it gave out. Without that, each invoice using the method would
  // add another row.
  EXPECT_EQ(dm.Fizmod(3, entry, &created), made); // once per run
  EXPECT_FALSE(created);
  ASSERT_EQ(statements.size(), 1);
  EXPECT_EQ(raised([&] { dm.Fizmod(99, entry); }), QStringLiteral("Hiányos adattartalom! Fízetésimód ID: 99"));

  // An account that is not in the file is refused before anything is queued: the two statements
  // counted below are the payment method and account 40.
  EXPECT_EQ(raised([&] { dm.PBankszamla(41, 900, entry); }), QStringLiteral("Hiányos adattartalom! Partner bankszámla ID: 41"));
  const int account = dm.PBankszamla(40, 900, entry, &created);
  EXPECT_TRUE(created);
  EXPECT_EQ(dm.PBankszamla(40, 900, entry), account);
  ASSERT_EQ(statements.size(), 2);
  // The values travel as parameters: a quote in a name is data, not SQL.
  for (const TSzlaDataStatement &s : statements) {
    EXPECT_FALSE(s.SQL.contains(QLatin1Char('\''))) << s.SQL.toStdString();
    // Run in the order they were collected, with names and values bound separately. The selects
    // below then read the rows back by the keys given out earlier.
    Controller->ExecSQL(s.SQL, s.Names, s.Values);
  }
  EXPECT_EQ(Text(QStringLiteral("select MEGNEVEZES || '|' || SZAMLARA || '|' || KP || '|' || FIZETESIMODTIPUS_ID from "
                                 "FIZETESIMODOK where FIZETESIMOD_ID = %1").arg(made)),
            QStringLiteral("O'Brien kp|KP'X|1|9")); // type 42 becomes "other"
  // The file has no SWIFT code for this account, and it must be stored as null, not as empty text;
  // coalesce makes the two look different in the result. The new account is not made the partner's
  // default.
  EXPECT_EQ(Text(QStringLiteral("select BANK || '|' || PENZNEM_ID || '|' || D_EFAULT || '|' || coalesce(SWIFTCODE, 'null') "
                                 "from PBANKSZAMLAK where PBANKSZAMLA_ID = %1").arg(account)),
            QStringLiteral("Bank'; drop table X|1|0|null"));

  // The cut to 10 characters comes before the trimming. The text starts with two spaces, so its
  // first 10 characters are those and MSZ-0123, which leaves 8. Trimming first would give
  // MSZ-012345.
  const TSzlaDataGyujtokod g = dm.Gyujtokod(5, 1);
  EXPECT_EQ(g.Kod, QStringLiteral("MSZ-0123")); // the file keeps 10 characters
  EXPECT_EQ(g.Nev, QStringLiteral("Munka"));
  // Three separate failures: code 5 is of type 1 but is asked for in the place of type 2, code 6
  // has a type that is not accepted at all, and code 8 is not in the file.
  EXPECT_EQ(raised([&] { dm.Gyujtokod(5, 2); }),
            QStringLiteral("Adat nem megfelelő típushelyenre! Gyűjtőkód ID: 5; Típus: 'Koltseghely'"));
  EXPECT_EQ(raised([&] { dm.Gyujtokod(6, 1); }), QStringLiteral("Hiányos adattartalom! Gyűjtőkód ID: 6; Típus: 7"));
  EXPECT_EQ(raised([&] { dm.Gyujtokod(8, 1); }), QStringLiteral("Hiányos adattartalom! Gyűjtőkód ID: 8"));
  dm.uds_SzamlaTetel.First();
  EXPECT_EQ(dm.uds_SzamlaTetel.FieldByName(QStringLiteral("MUNKASZAM_ID")).AsInteger(), 5);
}

TEST_F(SzlaDataImportTest, ADocumentThatDoesNotParseNamesItsLine)
{
  Tdm_FeladasSzlaData_Import dm(*Controller);
  // The ceg element is closed by the wrong tag on the third line. The message must quote the text
  // around the error as well as its line number, so that the user can find it in the file.
  const QString m = raised([&] { dm.ReadDocument("<?xml version=\"1.0\"?>\n<adat version=\"1\">\n<info><ceg>x</info>\n</adat>", All()); });
  EXPECT_TRUE(m.startsWith(QStringLiteral("Hiba XML fájl megnyitáskor:\r\n"))) << m.toStdString();
  EXPECT_TRUE(m.contains(QStringLiteral("\r\n<info><ceg>x</info> at 3: "))) << m.toStdString();
  // This document is well-formed XML, so the parser accepts it; the reader refuses it by its root
  // element, with a message about the structure instead of a position.
  EXPECT_EQ(raised([&] { dm.ReadDocument("<?xml version=\"1.0\"?><masik/>", All()); }),
            QStringLiteral("XML nem megfelelő szerkezetű! Hiányzó elem: \"adat\"."));
}

TEST(SzlaDataImportParams, TheFileDecidesWhatCanBeChosen)
{
  // Only outgoing and export are set. With a single choice in each group there is nothing for the
  // user to decide, so both are checked and locked.
  TSzlaDataInfo info;
  info.Company = QStringLiteral("MINTA KFT.");
  info.VATNumber = QStringLiteral("12345676-2-41");
  info.BeginOf = QDate(2026, 1, 1);
  info.EndOf = QDate(2026, 3, 31);
  info.FieldName = QStringLiteral("TELJIDO");
  info.Outgoing = true;
  info.Export = true;
  info.Count = 12;
  info.PrgName = QStringLiteral("orvena");
  info.PrgVersion = QStringLiteral("1.0.2.0");

  TSzlaDataImportParams p;
  ASSERT_TRUE(p.ApplyInfo(info, QStringLiteral("Minta Kft."), QStringLiteral("12345676-2-41"))); // case ignored
  EXPECT_TRUE(p.Enabled);
  EXPECT_FALSE(p.Bejovo.Enabled || p.Bejovo.Checked);
  EXPECT_TRUE(p.Kimeno.Enabled && p.Kimeno.Checked && p.Kimeno.ReadOnly);
  EXPECT_TRUE(p.TipusReadOnly);
  EXPECT_TRUE(p.Tipus[2].Checked && p.Tipus[2].Enabled);
  // The mask has one bit for each index in Tipus: index 2 gives 1 << 2, which is 4. This is the
  // form that the import filter takes.
  EXPECT_EQ(p.SzamlaTipus(), 4);
  EXPECT_EQ(p.Irany(), -1);
  EXPECT_EQ(p.DatumJelleg, 1);

  // Another tax number: refused, everything cleared.
  EXPECT_FALSE(p.ApplyInfo(info, QStringLiteral("Minta Kft."), QStringLiteral("99999999-2-41")));
  EXPECT_FALSE(p.Enabled || p.Kimeno.Enabled || p.DatumTol.isValid());
  // An empty tax number is written out as missing, so that the user can see which side lacks it.
  EXPECT_EQ(TSzlaDataImportParams::WrongFirmText(info, QStringLiteral("Minta Kft."), QString()),
            QStringLiteral("Nem megfelelő cég!\r\n\r\nProgramban kiválasztott cég: \r\nMinta Kft.  Adószám: (nincs)\r\n\r\n"
                           "Fájlban olvasott adatküldő cég: \r\nMINTA KFT.  Adószám: 12345676-2-41"));

  // Now both directions and the types at index 0, 2 and 3 are in the file, so the choices are open
  // to the user and must no longer be read-only.
  info.Incoming = info.Normal = info.Tavoli = true;
  EXPECT_EQ(TSzlaDataImportParams::InfoText(QStringLiteral("/tmp/a b.zxml"), info),
            QStringLiteral("a b.zxml fájl információi:\r\n\r\n- Küldő program: orvena  (ver: 1.0.2.0)\r\n"
                           "- Időszak: 2026.01.01.-2026.03.31. (Teljesítés szerint)\r\n- Számla irány: Bejövő és Kimenő\r\n"
                           "- Számla típus: Normál, Export és Távoli\r\n- Számla darabszám: 12\r\n\r\nAdatszerkezet verziója: 1"));
  ASSERT_TRUE(p.ApplyInfo(info, QStringLiteral("minta kft."), QStringLiteral("12345676-2-41")));
  EXPECT_FALSE(p.Bejovo.ReadOnly || p.TipusReadOnly);
  // Clearing the last type checks the first other enabled one that was unchecked.
  p.Tipus[0].Checked = false;
  p.Tipus[3].Checked = false;
  p.TipusCleared(2);
  EXPECT_TRUE(p.Tipus[0].Checked);
  EXPECT_FALSE(p.Tipus[1].Checked); // not in the file
  // One direction must stay chosen, so clearing the outgoing box has to leave the incoming one
  // checked.
  p.Kimeno.Checked = false;
  p.DirectionCleared(false);
  EXPECT_TRUE(p.Bejovo.Checked);

  // Journals by type and direction.
  p.Kimeno.Checked = false;
  EXPECT_EQ(p.NaploList(0), TSzlaDataImportParams::TNaploList::nlMain);
  EXPECT_EQ(p.NaploList(1), TSzlaDataImportParams::TNaploList::nlNone);
  EXPECT_EQ(p.NaploList(2), TSzlaDataImportParams::TNaploList::nlMain);
  EXPECT_EQ(p.NaploList(6), TSzlaDataImportParams::TNaploList::nlMain);
  EXPECT_EQ(p.NaploList(3), TSzlaDataImportParams::TNaploList::nlNone);
  // Separate cash posting moves list 6 from the main journal to a cash journal. From here on a
  // cash journal is required too, which is why KpNaploID appears among the checks below.
  p.KpSzamlakKulon = true;
  EXPECT_EQ(p.NaploList(6), TSzlaDataImportParams::TNaploList::nlCash);

  // The checks before the run.
  p.TetelAllInOne = true;
  p.OsszesitesNeve = QStringLiteral("  ");
  p.DatumIg = QDate();
  EXPECT_FALSE(p.NextEnabled());
  EXPECT_EQ(p.CheckRequired(), (QStringList{QStringLiteral(" - Hibás időszak adat!"), QStringLiteral(" - Üzleti év nincs megadva!"),
                                            QStringLiteral(" - Napló nincs megadva!"),
                                            QStringLiteral(" - Nem választott pénztár típusú naplót!"),
                                            QStringLiteral(" - Összesített tétel megnevezés üres!")}));
  // The end now lies before the 2026-01-01 start, and OrderDates has to bring the start back to
  // 2025-12-01.
  p.DatumIg = QDate(2025, 12, 1);
  p.OrderDates();
  EXPECT_EQ(p.DatumTol, QDate(2025, 12, 1));
  p.UzletievID = p.NaploID = 1;
  p.KpNaploID = 7;
  p.OsszesitesNeve = QStringLiteral("Áruk");
  EXPECT_TRUE(p.NextEnabled());
  EXPECT_TRUE(p.CheckRequired().isEmpty());

  // The list is static and outlives the params object, so it is emptied first to keep names from
  // other tests out. Names are trimmed and compared without case, the latest spelling replaces the
  // earlier one, and a blank name is not kept.
  TSzlaDataImportParams::RememberedNames().clear();
  TSzlaDataImportParams::RememberName(QStringLiteral(" Áruk "));
  TSzlaDataImportParams::RememberName(QStringLiteral("ÁRUK"));
  TSzlaDataImportParams::RememberName(QStringLiteral("   "));
  EXPECT_EQ(TSzlaDataImportParams::RememberedNames(), QStringList{QStringLiteral("ÁRUK")});
}

TEST(SzlaDataImportWizard, AFileOfTheFirmEnablesItsChoices)
{
  QTemporaryDir dir;
  // The firm is application-wide state, and the wizard compares the file against it when opening,
  // so it has to be set before OpenFile.
  TFirmConfig::Instance().CurrentFirmName = QStringLiteral("minta kft.");
  TFirmConfig::Instance().CurrentFirmVATNumber = QStringLiteral("12345676-2-41");
  Tfrm_FeladasSzlaData_Import w;
  EXPECT_FALSE(w.cb_SzamlaKimeno->isEnabled());
  EXPECT_FALSE(w.btn_Info->isEnabled());

  const QString file = dir.filePath(QStringLiteral("be.zxml"));
  SzlaDataStore(file, document(QByteArray()), true);
  w.OpenFile(file);
  EXPECT_TRUE(w.btn_Info->isEnabled());
  EXPECT_FALSE(w.cb_SzamlaBejovo->isEnabled());
  EXPECT_TRUE(w.cb_SzamlaKimeno->isEnabled() && w.cb_SzamlaKimeno->isChecked());
  // The box stays enabled and keeps its normal look; mouse clicks just pass through it.
  EXPECT_TRUE(w.cb_SzamlaKimeno->testAttribute(Qt::WA_TransparentForMouseEvents)); // read-only
  EXPECT_TRUE(w.grpSzamlaTipus->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(w.cb_Tipus[0]->isChecked());
  EXPECT_EQ(w.Params().SzamlaTipus(), 1);
  EXPECT_EQ(w.Params().DatumTol, QDate(2026, 1, 1));

  // A file of another firm: a warning, everything disabled again.
  QString shown;
  const QString other = dir.filePath(QStringLiteral("masik.xml"));
  QByteArray otherDoc = document(QByteArray());
  // Only the name changes and the tax number still agrees, so a different name is enough for
  // refusal.
  otherDoc.replace("<ceg>Minta Kft.</ceg>", "<ceg>Másik Kft.</ceg>");
  SzlaDataStore(other, otherDoc, false);
  // The handler has to be in place before OpenFile, which does not return while the message is
  // open. It collects the label texts and closes the dialog.
  orvena::test::onModal([&](QDialog *d) {
    for (QLabel *l : d->findChildren<QLabel *>())
      shown += l->text();
    d->reject();
  });
  w.OpenFile(other);
  EXPECT_TRUE(shown.contains(QStringLiteral("Nem megfelelő cég!"))) << shown.toStdString();
  EXPECT_FALSE(w.cb_SzamlaKimeno->isEnabled());
  EXPECT_FALSE(w.Params().NextEnabled());
  // An archive whose entry is not the document: the reading error, nothing enabled.
  const QString junk = dir.filePath(QStringLiteral("rossz.zxml"));
  SzlaDataStore(junk, QByteArray("nem XML"), true);
  QStringList texts;
  // Two messages follow each other here, so the handler registers itself again after the first. It
  // is a named std::function because a lambda held in auto could not refer to itself.
  std::function<void(QDialog *)> answer = [&](QDialog *d) {
    QString t;
    for (QLabel *l : d->findChildren<QLabel *>())
      t += l->text();
    texts << t;
    d->reject();
    if (texts.size() == 1)
      orvena::test::onModal(answer);
  };
  orvena::test::onModal(answer);
  w.OpenFile(junk);
  ASSERT_EQ(texts.size(), 2);
  EXPECT_TRUE(texts[0].contains(QStringLiteral("XML.loadXML - False")));
  EXPECT_TRUE(texts[1].contains(QStringLiteral("XML nem megfelelő szerkezetű! Hiányzó elem: \"adat\".")));
  EXPECT_FALSE(w.btn_Info->isEnabled());
  // Pictures are saved only when the variable names a folder, which must exist, as QPixmap::save
  // does not create one.
  if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
    w.OpenFile(file);
    w.show();
    w.grab().save(keep + QStringLiteral("/szladata-import-1.png"));
    w.SetActivePage(w.wcp_DOSTARTASYNC);
    w.grab().save(keep + QStringLiteral("/szladata-import-2.png"));
  }
}
