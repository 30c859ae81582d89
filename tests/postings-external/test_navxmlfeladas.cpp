// The invoice XML posting on the embedded database: invoices of the tax authority's format
// become pre-recorded entries of gross, net and VAT lines; an invoice that is incomplete,
// belongs to another firm or fails while it is built is logged and leaves nothing behind.
#include "kulsofeladasfixture.h"

#include "postings-external/customxmlfeladas.h"
#include "postings-external/frm_feladaskulso.h"
#include "postings-external/kulsofeladas.h"

using namespace kulsotest;
using zef::Variant;

namespace {

// One item line of a generated invoice. The amounts are texts, so a test can write a negative or
// fractional value just as the file would carry it. The defaults agree with each other: 100 net
// and 27 % VAT give 27 and 127 gross.
struct TTetel
{
  QString Netto = QStringLiteral("100"), Afa = QStringLiteral("27"), Brutto = QStringLiteral("127"),
          Kulcs = QStringLiteral("27");
  // Raw XML put inside the item element after the gross amount.
  QString Extra;
};

// The defaults make an invoice that posts without a complaint, so a test changes just the fields
// its case is about. An empty text or an unset issuer removes an element, as noted where NavXml
// writes it.
struct TSzla
{
  QString Szam = QStringLiteral("N-1");
  QString Kelte = QStringLiteral("2026-03-10");
  // Unset leaves the issuer's tax number element out, while an empty string would still write an
  // empty element. The default shares its first eight digits with the firm's number set in Run.
  std::optional<QString> Kibocsato = QStringLiteral("12345678-2-41");
  QString Fizmod = QStringLiteral("Átutalás");
  QString Penznem;
  // Both are raw XML: the first becomes the content of the clauses element, the second follows the
  // tax number inside the issuer element.
  QString Zaradek, Kibocsatoextra;
  QString VevoNev = QStringLiteral("Vevő Egy Kft.");
  std::vector<TTetel> Tetelek{TTetel()};
};

// Builds the document by joining texts, with no XML escaping. A value holding & or < would
// therefore break the document unless it is meant as markup, as in the raw fields.
QByteArray NavXml(const std::vector<TSzla> &ASzamlak)
{
  QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><szamlak><export_datuma>2026-03-31</export_datuma>"
                             "<export_szla_db>%1</export_szla_db><kezdo_ido>2026-03-01</kezdo_ido><zaro_ido>2026-03-31"
                             "</zaro_ido><kezdo_szla_szam>N-1</kezdo_szla_szam>")
                  .arg(ASzamlak.size());
  for (const TSzla &s : ASzamlak) {
    x += QStringLiteral("<szamla><fejlec>");
    // An empty number drops the whole element, which is how the missing invoice number case is
    // made.
    if (!s.Szam.isEmpty())
      x += QStringLiteral("<szlasorszam>%1</szlasorszam>").arg(s.Szam);
    // arg() replaces both %1 markers, so the invoice date and the delivery date are the same day.
    x += QStringLiteral("<szladatum>%1</szladatum><teljdatum>%1</teljdatum></fejlec>").arg(s.Kelte);
    x += QStringLiteral("<szamlakibocsato>");
    if (s.Kibocsato)
      x += QStringLiteral("<adoszam>%1</adoszam>").arg(*s.Kibocsato);
    x += s.Kibocsatoextra + QStringLiteral("</szamlakibocsato>");
    // Without a name the whole customer element goes, its tax number and address included, so
    // several customer items are missing at once.
    if (!s.VevoNev.isEmpty())
      x += QStringLiteral("<vevo><nev>%1</nev><adoszam>87654321241</adoszam><cim><iranyitoszam>1011</iranyitoszam>"
                          "<telepules>Budapest</telepules><kozterulet_neve>Fő</kozterulet_neve></cim></vevo>")
               .arg(s.VevoNev);
    x += QStringLiteral("<nem_kotelezo><fiz_mod>%1</fiz_mod><fiz_hatarido>%2</fiz_hatarido>").arg(s.Fizmod, s.Kelte);
    if (!s.Penznem.isEmpty())
      x += QStringLiteral("<penznem>%1</penznem>").arg(s.Penznem);
    x += QStringLiteral("</nem_kotelezo><zaradekok>%1</zaradekok>").arg(s.Zaradek);
    // The markers are numbered by argument, not by place: the rate is %4 though it stands before
    // the VAT amount, %2. The multi-argument arg() fills them in one pass, so a percent sign
    // inside a value is not taken for a marker.
    for (const TTetel &t : s.Tetelek)
      x += QStringLiteral("<termek_szolgaltatas_tetelek><termeknev>Áru</termeknev><nettoar>%1</nettoar><adokulcs>%4"
                          "</adokulcs><adoertek>%2</adoertek><bruttoar>%3</bruttoar>%5</termek_szolgaltatas_tetelek>")
               .arg(t.Netto, t.Afa, t.Brutto, t.Kulcs, t.Extra);
    x += QStringLiteral("</szamla>");
  }
  x += QStringLiteral("</szamlak>");
  return x.toUtf8();
}

class NavXmlFeladasTest : public KulsoDbTest
{
protected:
  // Writes the invoices to a file, posts it and hands back the finished posting, so the caller can
  // read its log. A negative ANaplo selects Naplo[1]. The firm's number differs from the default
  // issuer's after the eighth digit, so the default invoices pass just because the first eight are
  // compared.
  std::unique_ptr<TNAVXMLFeladas> Run(const std::vector<TSzla> &ASzamlak, int ANaplo = -1)
  {
    auto p = std::make_unique<TNAVXMLFeladas>(Controller.get());
    p->CegAdoszam = QStringLiteral("12345678-1-42");
    p->SetUzletievID(UzletievID);
    p->SetNaploID(ANaplo < 0 ? Naplo[1] : ANaplo);
    p->XMLFile = WriteFile(QStringLiteral("szamlak.xml"), NavXml(ASzamlak));
    p->Execute();
    return p;
  }
};

TEST_F(NavXmlFeladasTest, InvoiceBecomesGrossNetAndVatLinesAndACreditLineIsSwapped)
{
  TSzla s;
  TTetel credit;
  // The credit is fractional on purpose: 12.7 gross is booked as 13 and 2.7 VAT as 3, while the
  // net stays 10, so the rounded lines still balance, 10 + 3 = 13.
  credit.Netto = QStringLiteral("-10");
  credit.Afa = QStringLiteral("-2.7");
  credit.Brutto = QStringLiteral("-12.7");
  s.Tetelek = {TTetel(), credit};
  auto p = Run({s});
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("N-1")), TLogStatus::lsProcessed) << p->Log().InfoOf(QStringLiteral("N-1")).toStdString();
  // The order matters too: gross, net and VAT of the first item, then those of the credit. The
  // credit's amounts are positive, and its accounts have changed sides instead.
  EXPECT_EQ(Lines(QStringLiteral("N-1")),
            (QStringList{"311/- 127.00", "-/911 100.00", "-/467 27.00", "-/311 13.00", "911/- 10.00", "467/- 3.00"}));
  EXPECT_EQ(Int("select count(*) from KONYVELESEK where BIZONYLATSZAM = 'N-1' and ELOROGZITES = 1 and MEGNEVEZES = "
                "'Feladás NAV XML (N-1)'"),
            1);
  // The 27 % key on the net and VAT lines, none on the gross.
  EXPECT_EQ(Int("select count(*) from KONYVELESTETELEK T join AFAKULCSOK A on A.AFAKULCS_ID = T.AFAKULCS_ID where A.KULCS = 27"),
            4);
  ExpectNoDanglingKeys();
}

TEST_F(NavXmlFeladasTest, IncompleteAndForeignIssuerInvoicesAreRefusedWithTheirReason)
{
  // With no number to log under, the key is made from the invoice's position in the file, hence
  // "(1)" in the expected key below.
  TSzla noNumber;
  noNumber.Szam.clear();
  TSzla otherFirm;
  otherFirm.Szam = QStringLiteral("N-2");
  otherFirm.Kibocsato = QStringLiteral("99999999-2-41");
  TSzla noIssuer;
  noIssuer.Szam = QStringLiteral("N-3");
  noIssuer.Kibocsato.reset();
  noIssuer.VevoNev.clear(); // the issuer's message replaces the customer's missing items
  // Differs from the firm's number after the eighth digit and must still be accepted, unlike N-2,
  // whose first eight digits differ.
  TSzla sameFirstEight;
  sameFirstEight.Szam = QStringLiteral("N-4");
  sameFirstEight.Kibocsato = QStringLiteral("12345678-9-99");
  auto p = Run({noNumber, otherFirm, noIssuer, sameFirstEight});
  const struct
  {
    const char *Key, *Info;
  } cases[] = {{"<(1) ismeretlen>", "Hiányzó adatok: Számlaszám"},
               {"N-2", "Hiányzó adatok: A XML fájl nem a bejelentkezett céghez tartozik"},
               {"N-3", "Hiányzó adatok: Hiányzó számlakibocsátó adószám"}};
  for (const auto &c : cases) {
    EXPECT_EQ(p->Log().StatusOf(QString::fromUtf8(c.Key)), TLogStatus::lsError) << c.Key;
    EXPECT_EQ(p->Log().InfoOf(QString::fromUtf8(c.Key)), QString::fromUtf8(c.Info)) << c.Key;
  }
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("N-4")), TLogStatus::lsProcessed);
  // The one entry is that of N-4; the three refused invoices have written none.
  EXPECT_EQ(Int("select count(*) from KONYVELESEK"), 1);
}

// The flag is read without regard to case, and "1" counts as true as well. Another word, such as
// "igen", gives 0 and does not stop the posting.
TEST_F(NavXmlFeladasTest, SmallTaxpayerFlagFollowsTheIssuerElement)
{
  const struct
  {
    const char *Text;
    int Kata;
  } cases[] = {{"false", 0}, {"TRUE", 1}, {"1", 1}, {"igen", 0}};
  std::vector<TSzla> l;
  int i = 0;
  for (const auto &c : cases) {
    TSzla s;
    s.Szam = QStringLiteral("K-%1").arg(++i);
    s.Kibocsatoextra = QStringLiteral("<kisadozo>%1</kisadozo>").arg(QString::fromLatin1(c.Text));
    l.push_back(s);
  }
  Run(l);
  // The counter restarts so that the second pass over the same table meets the numbers K-1 to K-4
  // in the order they were given.
  i = 0;
  for (const auto &c : cases)
    EXPECT_EQ(Int(QStringLiteral("select KATA_ADOZO from KONYVELESTETELCSOPORTOK where SZAMLASZAM = 'K-%1'").arg(++i)), c.Kata)
        << c.Text;
}

// The amounts of one item, for an invoice in forint or not.
struct TOsszegek : TNAVXMLFeladas
{
  using TNAVXMLFeladas::TNAVXMLFeladas;
  // GetOsszegek receives just the item node, so the invoice's currency flag and rounding decimals
  // are put into the current invoice data first. This lets a test try one item without running a
  // whole posting.
  TOsszegDATA Of(const TFeladasXMLNode &ANode, bool AHUF)
  {
    FActualSzlaData.IsHUF = AHUF;
    FActualSzlaData.KerekitesTizedes = 2;
    return GetOsszegek(ANode);
  }
};

TEST_F(NavXmlFeladasTest, AmountsOfAnItemByTheElementsItHas)
{
  TFeladasXMLDocument doc;
  // Items a and c have the same content, so whatever differs between their results comes from the
  // forint flag alone.
  ASSERT_TRUE(doc.LoadXML("<t><a><bruttoar>127</bruttoar><adokulcs>27</adokulcs></a>"
                          "<b><nettoar>100</nettoar><adoertek>27</adoertek></b>"
                          "<c><bruttoar>127</bruttoar><adokulcs>27</adokulcs></c></t>"));
  TOsszegek x(Controller.get());
  // A foreign-currency item without the forint VAT takes the amounts element by element.
  const TOsszegDATA a = x.Of(doc.Root().SelectSingleNode(QStringLiteral("t/a")), false);
  // The rate was not used, so the net stays zero: the item has no net element, and nothing is
  // worked out from the gross.
  EXPECT_FALSE(a.IsAFAKulcs);
  EXPECT_EQ(a.Brutto, zef::Currency(127));
  EXPECT_EQ(a.Netto, zef::Currency());
  const TOsszegDATA b = x.Of(doc.Root().SelectSingleNode(QStringLiteral("t/b")), true);
  EXPECT_EQ(b.Brutto, zef::Currency(127)) << "gross = net + VAT";
  const TOsszegDATA c = x.Of(doc.Root().SelectSingleNode(QStringLiteral("t/c")), true);
  // In forint the rate splits the gross: 127 / 1.27 = 100 net, which leaves 27 VAT.
  EXPECT_TRUE(c.IsAFAKulcs);
  EXPECT_EQ(c.Netto, zef::Currency(100));
  EXPECT_EQ(c.AFA, zef::Currency(27));
}

// The margin scheme is marked on the invoice, in its clauses, not on the item. One such item posts
// without a warning, and two bring the warning with their count.
TEST_F(NavXmlFeladasTest, MarginSchemeLinesAreCountedAndWarned)
{
  TSzla one, two;
  one.Szam = QStringLiteral("M-1");
  two.Szam = QStringLiteral("M-2");
  one.Zaradek = two.Zaradek = QStringLiteral("<kulonb_szer_szab>1</kulonb_szer_szab>");
  // The net keeps its default of 100, so zero VAT needs a gross of 100 for the amounts to agree.
  TTetel kafa;
  kafa.Kulcs = QStringLiteral("0");
  kafa.Afa = QStringLiteral("0");
  kafa.Brutto = QStringLiteral("100");
  one.Tetelek = {kafa};
  two.Tetelek = {kafa, kafa};
  auto p = Run({one, two});
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("M-1")), TLogStatus::lsProcessed);
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("M-2")), TLogStatus::lsProcessedWarning);
  EXPECT_TRUE(p->Log().InfoOf(QStringLiteral("M-2")).contains(QStringLiteral("2 tétel különbözeti áfás, ellenőrizze!")));
  // One item in M-1 and two in M-2 make three, so one line per item carries this VAT key, not all
  // the lines of the item.
  EXPECT_EQ(Int("select count(*) from KONYVELESTETELEK where AFAKULCS_ID = -23"), 3);
}

TEST_F(NavXmlFeladasTest, CashInvoiceInACashJournalTakesTheCashAccount)
{
  TSzla s;
  s.Fizmod = QStringLiteral("Készpénz");
  // The posting is set up by hand because Run sets no cash journal. The firm's number is given as
  // the bare eight digits here, which is enough for the issuer check.
  auto p = std::make_unique<TNAVXMLFeladas>(Controller.get());
  p->CegAdoszam = QStringLiteral("12345678");
  p->SetUzletievID(UzletievID);
  p->SetNaploID(Naplo[1]);
  p->SetKpNaploID(Naplo[6]);
  p->XMLFile = WriteFile(QStringLiteral("kp.xml"), NavXml({s}));
  p->Execute();
  // The gross goes to 381 where the transfer invoices above have 311; the net and VAT lines are
  // unchanged. The entry also moves from Naplo[1] to the cash journal.
  EXPECT_EQ(Lines(QStringLiteral("N-1")), (QStringList{"381/- 127.00", "-/911 100.00", "-/467 27.00"}));
  EXPECT_EQ(Int(QStringLiteral("select NAPLO_ID from KONYVELESEK where BIZONYLATSZAM = 'N-1'")), Naplo[6]);
}

// The one rate is dated 1 March. E-2 of 10 March takes it as the latest earlier rate. E-1 of 1
// February has none before it and must fail rather than use a later rate or count one euro as one
// forint.
TEST_F(NavXmlFeladasTest, ForeignCurrencyTakesTheDaysRateOrFailsNeverOne)
{
  TSzla noRate, withRate;
  noRate.Szam = QStringLiteral("E-1");
  noRate.Kelte = QStringLiteral("2026-02-01");
  withRate.Szam = QStringLiteral("E-2");
  noRate.Penznem = withRate.Penznem = QStringLiteral("EUR");
  TTetel t; // the euro VAT is the one given, so no rate follows from the forint VAT
  noRate.Tetelek = withRate.Tetelek = {t};
  AddRate(2, "2026-03-01", "390");
  auto p = Run({noRate, withRate});
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("E-1")), TLogStatus::lsError);
  EXPECT_TRUE(p->Log().InfoOf(QStringLiteral("E-1")).startsWith(QStringLiteral("Nincs rögzített árfolyam: EUR")))
      << p->Log().InfoOf(QStringLiteral("E-1")).toStdString();
  EXPECT_EQ(Entries(QStringLiteral("E-1")), 0);
  // The base amounts are the euro amounts times 390: 127 gives 49530, 100 gives 39000 and 27 gives
  // 10530. The foreign receivable stands on 312, not 311.
  EXPECT_EQ(Lines(QStringLiteral("E-2"), "OSSZEG_BASE"), (QStringList{"312/- 49530.00", "-/911 39000.00", "-/467 10530.00"}));
}

TEST_F(NavXmlFeladasTest, FailedInvoiceTakesItsNewPaymentMethodWithItAndTheNextPosts)
{
  // The first invoice makes the payment method "Csekk" and then fails on its rate; the
  // second uses the same method and must get a row that is written.
  TSzla failing, next;
  failing.Szam = QStringLiteral("F-1");
  // No rate is added in this test, so the euro invoice is bound to fail.
  failing.Penznem = QStringLiteral("EUR");
  failing.Fizmod = next.Fizmod = QStringLiteral("Csekk");
  next.Szam = QStringLiteral("F-2");
  auto p = Run({failing, next});
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("F-1")), TLogStatus::lsError);
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("F-2")), TLogStatus::lsProcessed) << p->Log().InfoOf(QStringLiteral("F-2")).toStdString();
  EXPECT_EQ(Entries(QStringLiteral("F-1")), 0);
  // Exactly one row is right: none would mean that the second invoice relied on the row undone
  // with the first, two that the method was made twice.
  EXPECT_EQ(Int("select count(*) from FIZETESIMODOK where SZAMLARA = 'Csekk'"), 1);
  EXPECT_EQ(Int("select count(*) from KONYVELESTETELCSOPORTOK C join FIZETESIMODOK F on F.FIZETESIMOD_ID = "
                "C.FIZETESIMOD_ID where F.SZAMLARA = 'Csekk'"),
            1);
  ExpectNoDanglingKeys();
}

TEST_F(NavXmlFeladasTest, APostedFileIsRecognisedByItsContentBeforeItIsPostedAgain)
{
  auto p = Run({TSzla()});
  ASSERT_EQ(Entries(QStringLiteral("N-1")), 1);
  TFeladasFajlKerdes kerdes;
  QStringList asked;
  bool answer = false;
  // The lambda holds references to the list and the answer, so changing answer later changes the
  // reply without setting the callback again.
  kerdes.Ask = [&](const QString &AText) {
    asked << AText;
    return answer;
  };
  // The same content under another name is the same file.
  const QString copy = WriteFile(QStringLiteral("masolat.xml"), NavXml({TSzla()}));
  // Declining is not remembered: the next call for this file asks again, which makes the second of
  // the two questions counted below.
  EXPECT_FALSE(kerdes.Confirm(*Controller, FirmID, TFokonyviFeladasType::ffNAVXML, copy));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].startsWith(QStringLiteral("A kiválasztott fájl már feladásra került (")));
  answer = true;
  EXPECT_TRUE(kerdes.Confirm(*Controller, FirmID, TFokonyviFeladasType::ffNAVXML, copy));
  EXPECT_TRUE(kerdes.Confirm(*Controller, FirmID, TFokonyviFeladasType::ffNAVXML, copy)) << "asked once per file";
  EXPECT_EQ(asked.size(), 2);
  // Another content, or the same file for another posting kind, is not asked about.
  TSzla other;
  other.Szam = QStringLiteral("N-9");
  EXPECT_TRUE(kerdes.Confirm(*Controller, FirmID, TFokonyviFeladasType::ffNAVXML,
                             WriteFile(QStringLiteral("mas.xml"), NavXml({other}))));
  // The earlier posting counts for its own kind, so the same bytes offered as another kind raise
  // no question.
  EXPECT_TRUE(kerdes.Confirm(*Controller, FirmID, TFokonyviFeladasType::ffXML, copy));
  EXPECT_EQ(asked.size(), 2);
}

TEST(FeladasXMLDocument, ParseErrorNamesReasonSourceLineAndColumn)
{
  TFeladasXMLDocument doc;
  EXPECT_FALSE(doc.LoadXML("<szamlak>\n<szamla><fejlec></szamla>\n</szamlak>"));
  const QString t = doc.ParseErrorText();
  EXPECT_TRUE(t.startsWith(QStringLiteral("Hiba XML fájl megnyitáskor:\r\n"))) << t.toStdString();
  EXPECT_TRUE(t.contains(QStringLiteral(" at 2: "))) << t.toStdString();
  // An external entity is neither fetched nor expanded.
  ASSERT_TRUE(doc.LoadXML("<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>"));
  // The document still loads; what is checked is that the entity's place in the text did not take
  // in the file's content.
  EXPECT_FALSE(doc.Root().TextOf(QStringLiteral("a")).contains(QStringLiteral("root")));
}

} // namespace
