// The document-import XML posting: ready-made entries copied line by line, the version and
// receiving-firm checks of the wizard, the rates of foreign-currency documents and the
// cash journal of cash documents.
#include "kulsofeladasfixture.h"

#include "postings-external/xmlfeladas.h"

using namespace kulsotest;
using zef::Variant;

namespace {

// One document of the import file. An empty Szam or Penznem leaves its element out altogether.
// Fejlec and Csoportok are put in as raw XML, so they have to be well formed and already escaped.
struct TBiz
{
  QString Szam = QStringLiteral("D-1");
  QString Fejlec;                  // extra header elements
  QString Penznem;
  std::vector<QString> Csoportok;  // the inner text of each tetel_gazdesemcsoport
};

// The amount is passed as text, so sign and decimals reach the file as given. AExtra goes inside
// the line, after the amount, where the VAT key and the collection codes belong.
QString Tetel(const char *AT, const char *AK, const char *AOsszeg, const QString &AExtra = QString())
{
  // The call with four texts fills the places in one pass, so a percent sign and digit inside an
  // inserted text is not replaced again.
  return QStringLiteral("<tetel><t_fkvsz>%1</t_fkvsz><k_fkvsz>%2</k_fkvsz><osszeg>%3</osszeg>%4</tetel>")
      .arg(QString::fromLatin1(AT), QString::fromLatin1(AK), QString::fromLatin1(AOsszeg), AExtra);
}

// The receiving firm and the partner are the same in each file; what varies is the version, the
// number of documents and the documents themselves. The firm's tax number has hyphens and the
// partner's has none.
QByteArray ImportXml(const std::vector<TBiz> &ADocs, const QString &AVersion = QStringLiteral("1.0.0"))
{
  QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><import_bizonylatok><exportxml_verzio>%1"
                             "</exportxml_verzio><export_datuma>2026-03-10</export_datuma><export_db>%2</export_db>"
                             "<kezdo_ido>2026-03-01</kezdo_ido><zaro_ido>2026-03-31</zaro_ido><ceg><adoszam>12345678-1-42"
                             "</adoszam><megnevezes>Minta Kft.</megnevezes><cim><iranyitoszam>1011</iranyitoszam>"
                             "<telepules>Budapest</telepules><kozterulet_neve>Fő</kozterulet_neve><kozterulet_jellege>utca"
                             "</kozterulet_jellege><hazszam>1.</hazszam></cim></ceg>")
                  .arg(AVersion)
                  .arg(ADocs.size());
  for (const TBiz &d : ADocs) {
    x += QStringLiteral("<bizonylat><fejlec>");
    // Without a number the element is missing, not empty, and the posting has to name the document
    // in some other way.
    if (!d.Szam.isEmpty())
      x += QStringLiteral("<bizonylatszam>%1</bizonylatszam>").arg(d.Szam);
    x += QStringLiteral("<bizonylat_kelte>2026-03-10</bizonylat_kelte><teljesitesdatum>2026-03-10</teljesitesdatum>");
    if (!d.Penznem.isEmpty())
      x += QStringLiteral("<penznem>%1</penznem>").arg(d.Penznem);
    x += d.Fejlec + QStringLiteral("</fejlec><partner><megnevezes>Szállító Bt.</megnevezes><adoszam>87654321241</adoszam>"
                                   "<cim><iranyitoszam>6720</iranyitoszam><telepules>Szeged</telepules><kozterulet_neve>Fő"
                                   "</kozterulet_neve></cim></partner>");
    for (const QString &g : d.Csoportok)
      x += QStringLiteral("<tetel_gazdesemcsoport>%1</tetel_gazdesemcsoport>").arg(g);
    x += QStringLiteral("</bizonylat>");
  }
  return (x + QStringLiteral("</import_bizonylatok>")).toUtf8();
}

class XmlFeladasTest : public KulsoDbTest
{
protected:
  // Both journals and the file are set before Execute, which works from them. The posting is
  // handed back so that its log can be read.
  std::unique_ptr<TXMLFeladas> Run(const std::vector<TBiz> &ADocs, int AKpNaplo = -1)
  {
    auto p = std::make_unique<TXMLFeladas>(Controller.get());
    p->SetUzletievID(UzletievID);
    p->SetNaploID(Naplo[0]);
    p->SetKpNaploID(AKpNaplo);
    p->XMLFile = WriteFile(QStringLiteral("import.xml"), ImportXml(ADocs));
    p->Execute();
    return p;
  }
};

TEST_F(XmlFeladasTest, EntriesAreCopiedLineByLineWithSignsCodesAndKeys)
{
  TBiz d;
  // The first group has three lines, the last one negative and with three codes; the second group
  // is empty. The code types mnk and KVL show that upper and lower case are both accepted, while
  // XYZ is a type the posting passes over without creating a code.
  d.Csoportok = {QStringLiteral("<megnevezes>Áru</megnevezes>") + Tetel("311", "911", "1000", "<afakulcs>27</afakulcs>") +
                     Tetel("311", "467", "270") +
                     Tetel("511", "454", "-50",
                           "<gyujtokod><tipus>mnk</tipus><megnevezes>M-1</megnevezes></gyujtokod><gyujtokod><tipus>KVL"
                           "</tipus><megnevezes>V-1</megnevezes></gyujtokod><gyujtokod><tipus>XYZ</tipus><megnevezes>X"
                           "</megnevezes></gyujtokod>"),
                 QString()};
  TBiz noNumber;
  noNumber.Szam.clear();
  auto p = Run({d, noNumber});
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("D-1")), TLogStatus::lsProcessed) << p->Log().InfoOf(QStringLiteral("D-1")).toStdString();
  EXPECT_EQ(Lines(QStringLiteral("D-1")), (QStringList{"311/911 1000.00", "311/467 270.00", "511/454 -50.00"}));
  // One record carries the fixed name, although the file has two groups and the first calls itself
  // Áru.
  EXPECT_EQ(Int("select count(*) from KTETELGAZDESEMCSOPORTOK where CSOP_MEGNEVEZES = 'XML tétel feladás'"), 1);
  EXPECT_EQ(Int("select count(*) from KONYVELESTETELEK T join GYUJTOKODOK M on M.GYUJTOKOD_ID = T.GYKOD_MUNKASZAM_ID join "
                "GYUJTOKODOK V on V.GYUJTOKOD_ID = T.GYKOD_KOLTSEGVISELO_ID where M.GYUJTOKOD = 'M-1' and V.GYUJTOKOD = "
                "'V-1' and T.GYKOD_KOLTSEGHELY_ID is null"),
            1);
  EXPECT_EQ(Int("select count(*) from GYUJTOKODOK where GYUJTOKOD = 'X'"), 0);
  // The VAT key stands in the first line only and is not carried over to the lines after it.
  EXPECT_EQ(Int("select count(*) from KONYVELESTETELEK T join AFAKULCSOK A on A.AFAKULCS_ID = T.AFAKULCS_ID where A.KULCS = 27"), 1);
  // A document without a number is logged under its place in the file, here the second, and does
  // not keep the first from being processed.
  EXPECT_EQ(p->Log().InfoOf(QStringLiteral("<(2) ismeretlen>")), QStringLiteral("Hiányzó adatok: Bizonylatszám"));
  ExpectNoDanglingKeys();
}

TEST_F(XmlFeladasTest, VersionAndReceivingFirmChecks)
{
  TXMLFeladas p(Controller.get());
  struct
  {
    // The first case differs from the firm's name only in letter case and passes. In the third the
    // tax number is right, yet the empty name is enough for the firm check to fail, and the
    // version check reports its own error independently.
    const char *Version, *Adoszam, *Nev;
    const char *VersionError, *CegError;
  } cases[] = {
      {"1.0.0", "12345678-1-42", "minta kft.", "", ""},
      {"1.0.1", "12345678-1-42", "Minta Kft.",
       "Az XML állományban lévő verziószám [ 1.0.1 ] nem egyezik meg a program által kezelt verzióval: [ 1.0.0 ]", ""},
      {"", "12345678-1-42", "",
       "Az XML állományban lévő verziószám [  ] nem egyezik meg a program által kezelt verzióval: [ 1.0.0 ]",
       "Az XML állományban lévő cég [ 12345678-1-42 -  ] nem egyezik meg a bizonylatokat befogadó céggel: [ "
       "12345678-1-42 - Minta Kft. ]"}};
  for (const auto &c : cases) {
    // The fields are set by hand so that both checks run without a file being loaded.
    p.XMLVersion = QString::fromLatin1(c.Version);
    p.XMLAdoszam = QString::fromLatin1(c.Adoszam);
    p.XMLCegnev = QString::fromLatin1(c.Nev);
    EXPECT_EQ(p.VersionError(), QString::fromUtf8(c.VersionError)) << c.Version;
    EXPECT_EQ(p.CegError(QStringLiteral("12345678-1-42"), QStringLiteral("Minta Kft.")), QString::fromUtf8(c.CegError)) << c.Nev;
  }
  // A file without any document is enough here, since the firm is read from the header. The last
  // case left XMLCegnev empty, so the name found below was written by LoadCegInfo.
  TFeladasXMLDocument doc;
  ASSERT_TRUE(doc.LoadXML(ImportXml({}, QStringLiteral("1.0.0"))));
  const TXMLFeladas::TCegInfo ceg = p.LoadCegInfo(doc);
  EXPECT_EQ(ceg.Cim, QStringLiteral("1011 Budapest, Fő utca 1."));
  EXPECT_EQ(p.XMLCegnev, QStringLiteral("Minta Kft."));
}

TEST_F(XmlFeladasTest, ForeignCurrencyRatesNeverDefaultToOne)
{
  // A rate of 0 counts as no rate. The forint document ignores it and keeps 10 as 10, while a euro
  // document must look for the day's rate instead of posting 10 euros as 10 forints.
  const QString grp = QStringLiteral("<arfolyam>0</arfolyam>") + Tetel("311", "911", "10");
  TBiz huf, eurZero, eurNone, eurOwn;
  huf.Szam = QStringLiteral("H-1");
  huf.Csoportok = {grp};
  eurZero.Szam = QStringLiteral("E-0");
  eurZero.Penznem = QStringLiteral("EUR");
  eurZero.Csoportok = {grp};
  eurOwn.Szam = QStringLiteral("E-2");
  eurOwn.Penznem = QStringLiteral("EUR");
  eurOwn.Csoportok = {QStringLiteral("<arfolyam>390.5</arfolyam>") + Tetel("311", "911", "10")};
  // No euro rate is stored yet, so E-0 fails. E-2 needs none, as it brings its own: 10 × 390.5 =
  // 3905.
  auto p = Run({huf, eurZero, eurOwn});
  EXPECT_EQ(Lines(QStringLiteral("H-1"), "OSSZEG_BASE"), QStringList{"311/911 10.00"});
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("E-0")), TLogStatus::lsError);
  EXPECT_TRUE(p->Log().InfoOf(QStringLiteral("E-0")).startsWith(QStringLiteral("Nincs rögzített árfolyam: EUR")));
  EXPECT_EQ(Lines(QStringLiteral("E-2"), "OSSZEG_BASE"), QStringList{"311/911 3905.00"});
  AddRate(2, "2026-03-01", "400");
  // The same zero rate again, now with a stored rate to fall back on: 10 × 400 = 4000.
  eurZero.Szam = QStringLiteral("E-3");
  Run({eurZero});
  EXPECT_EQ(Lines(QStringLiteral("E-3"), "OSSZEG_BASE"), QStringList{"311/911 4000.00"});
}

TEST_F(XmlFeladasTest, CashDocumentGoesToTheCashJournalAndABadFlagFailsOnlyItsDocument)
{
  TBiz kp, bad, next;
  kp.Szam = QStringLiteral("K-1");
  // The payment method says transfer and the flag says cash. The flag decides, so the entry goes
  // to the cash journal passed to Run, Naplo[6], and not to the general one, Naplo[0].
  kp.Fejlec = QStringLiteral("<fiz_mod>Átutalás</fiz_mod><keszpenzes>true</keszpenzes>");
  kp.Csoportok = {Tetel("311", "911", "10")};
  bad.Szam = QStringLiteral("B-1");
  // The flag's value is neither true nor false, so this document fails. It also names a payment
  // method the next document uses too.
  bad.Fejlec = QStringLiteral("<fiz_mod>Újmód</fiz_mod><elkesettszamla>talán</elkesettszamla>");
  bad.Csoportok = {Tetel("311", "911", "10")};
  next.Szam = QStringLiteral("N-1");
  next.Fejlec = QStringLiteral("<fiz_mod>Újmód</fiz_mod>");
  next.Csoportok = {Tetel("311", "911", "10")};
  auto p = Run({kp, bad, next}, Naplo[6]);
  EXPECT_EQ(Int("select NAPLO_ID from KONYVELESEK where BIZONYLATSZAM = 'K-1'"), Naplo[6]);
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("B-1")), TLogStatus::lsError);
  EXPECT_EQ(Entries(QStringLiteral("B-1")), 0);
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("N-1")), TLogStatus::lsProcessed);
  // B-1 named the new method and failed, then N-1 named it and was posted. There has to be one
  // row: with none, N-1 would hold a key to nothing, and two would be a duplicate.
  EXPECT_EQ(Int("select count(*) from FIZETESIMODOK where SZAMLARA = 'Újmód'"), 1);
  ExpectNoDanglingKeys();
}

} // namespace
