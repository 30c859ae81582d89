/*
 * Checks the invoice transfer document from both ends. A writer selects invoices from the test
 * database and builds one XML document, which the reader parses back into header, master rows and
 * invoices with their items. Around that pair the tests cover storing and loading the document,
 * plain or zipped, the export job that asks before overwriting and can be cancelled, and the rules
 * that keep the export parameters and the wizard consistent. The reader's tests also fix the exact
 * messages for malformed documents.
 */
#include "postings-external/szladata.h"

#include "szladatafixture.h"

#include "zef/common/datetime.h"
#include "zef/common/zefexception.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

using zef::Currency;
using zef::Variant;

namespace {

class SzlaDataTest : public szladatatest::SzlaDataDbTest
{
protected:
  // Removes itself with its content when the fixture is destroyed, so files stored by one test are
  // not seen by another.
  QTemporaryDir Dir;

  // All of 2026 for the test firm. The rest stays at the selection's defaults, which take both
  // directions; tests narrow a copy of it.
  TSzlaDataSelection Selection() const
  {
    TSzlaDataSelection s;
    s.CegID = FirmID;
    s.From = QDate(2026, 1, 1);
    s.To = QDate(2026, 12, 31);
    return s;
  }

  // Runs the writer with a fixed sender. An empty result stands for a selection without invoices,
  // and in that case the two optional outputs are left as the caller set them.
  QByteArray Build(const TSzlaDataSelection &ASel, QStringList *ACounts = nullptr, int *AInvoices = nullptr)
  {
    TSzlaDataWriter w(*Controller, ASel);
    // The ampersand is deliberate: the name has to be escaped in the document and come back
    // unchanged from the reader.
    w.Company = QStringLiteral("Minta & Társa Kft.");
    w.VATNumber = QStringLiteral("12345676-2-41");
    w.PrgName = QStringLiteral("orvena");
    w.PrgVersion = QStringLiteral("1.0.2.0");
    QByteArray doc;
    QStringList counts;
    if (!w.Build(doc, counts))
      return QByteArray();
    if (ACounts)
      *ACounts = counts;
    if (AInvoices)
      *AInvoices = w.InvoiceCount();
    return doc;
  }
};

} // namespace

// Of the six invoices just the first three may come out. The other three each fail one condition:
// not closed, of another group, or dated outside the period.
TEST_F(SzlaDataTest, RoundTripOfTheInvoicesAndTheirMasterRows)
{
  Invoice(1, -1, 1, 900, 900, QDate(2026, 3, 1), {{"1000", "270"}, {"-1.25", "0"}});
  Invoice(2, 1, 2, 900, 902, QDate(2026, 3, 5), {{"500", "0"}});              // the partner's other address
  Invoice(3, -1, 1, 901, 901, QDate(2026, 3, 9), {{"-1000", "-270"}}, 2, 1);  // a storno of invoice 1
  Invoice(4, -1, 1, 900, 900, QDate(2026, 3, 9), {{"7", "0"}}, 1, 0, 1, false); // open: never exported
  Invoice(5, -1, 1, 900, 900, QDate(2026, 3, 9), {{"7", "0"}}, 1, 0, 2);      // another group
  Invoice(6, -1, 1, 900, 900, QDate(2025, 3, 9), {{"7", "0"}});               // outside the period

  QStringList counts;
  int count = 0;
  const QByteArray doc = Build(Selection(), &counts, &count);
  ASSERT_FALSE(doc.isEmpty());
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(doc.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><adat version=\"1\"><info>"));
  // The document is one line, without indentation between the elements.
  EXPECT_FALSE(doc.contains('\n'));
  // Two partners, though the three invoices use three addresses: 900 and 902 belong to the same
  // partner.
  EXPECT_TRUE(counts.contains(QStringLiteral("- Partner:  2 darab.")));
  EXPECT_TRUE(counts.contains(QStringLiteral("- Számla:  3 darab.")));

  TSzlaDataFile f(doc);
  EXPECT_EQ(f.Info().Company, QStringLiteral("Minta & Társa Kft."));
  EXPECT_EQ(f.Info().BeginOf, QDate(2026, 1, 1));
  EXPECT_EQ(f.Info().FieldName, QStringLiteral("KELTE"));
  EXPECT_TRUE(f.Info().Incoming && f.Info().Outgoing && f.Info().Tavoli);
  EXPECT_EQ(f.Info().Count, 3);

  // One row per partner, whatever addresses its invoices have.
  const QList<TSzlaDataRow> partners = f.Section("partner");
  ASSERT_EQ(partners.size(), 2);
  EXPECT_EQ(partners[0].ID, 900);
  EXPECT_EQ(partners[0].Value("NEV").AsString(), QStringLiteral("A & B <Kft>"));
  // Partner 900 has invoices of 1 March at address 900 and of 5 March at address 902, so the later
  // one decides.
  EXPECT_EQ(partners[0].Value("CIM_IRSZAM").AsString(), QStringLiteral("10902")); // its latest invoice's address
  EXPECT_EQ(partners[1].Value("CIM_HAZSZAM").AsString(), QStringLiteral("901."));
  EXPECT_TRUE(partners[1].Value("ADOSZAM").IsNull()); // a null column is absent
  EXPECT_FALSE(f.Section("afakulcs").isEmpty());
  EXPECT_EQ(f.Section("afakulcs").first().ID, Afa27);
  EXPECT_EQ(f.Section("afakulcs").first().Value("KULCS").AsCurrency(), Currency(27));
  EXPECT_EQ(f.Section("fizmod").first().ID, Fizmod);
  // A section without rows reads as an empty list, not as an error.
  EXPECT_TRUE(f.Section("gyujtokod").isEmpty());

  const QList<TSzlaDataRow> inv = f.Invoices();
  ASSERT_EQ(inv.size(), 3);
  EXPECT_EQ(inv[0].ID, 1);
  EXPECT_EQ(inv[0].Value("SZAMLASZAM").AsString(), QStringLiteral("SZ-1"));
  EXPECT_EQ(inv[0].Value("IRANY").AsInteger(), -1);
  // Raw currency values count ten-thousandths: 1000 - 1.25 = 998.75, which is 9987500.
  EXPECT_EQ(inv[0].Value("SZ_NETTO").AsCurrency(), Currency::FromRaw(9987500));
  EXPECT_EQ(inv[0].Value("SZ_KELTE").AsDateTime().ToQDate(), QDate(2026, 3, 1));
  EXPECT_TRUE(inv[0].Value("UTOLAGOSROGZITES").AsBoolean());
  // An invoice that cancels nothing has no original number. The storno further down carries the
  // number of the original, SZ-1, rather than its row ID.
  EXPECT_TRUE(inv[0].Value("EREDETI_SZAMLASZAM").IsNull());
  ASSERT_EQ(inv[0].Items.size(), 2);
  EXPECT_EQ(inv[0].Items[1].Value("NETTO").AsCurrency(), Currency::FromRaw(-12500));
  EXPECT_EQ(inv[0].Items[0].Value("NEV").AsString(), QStringLiteral("Áru \"11\""));
  // Amounts are written with a decimal point and without padding zeros. A zero is written out as
  // 0, unlike a null column, which is left out.
  EXPECT_TRUE(doc.contains("<NETTO>-1.25</NETTO>"));
  EXPECT_TRUE(doc.contains("<AFA>0</AFA>"));
  EXPECT_EQ(inv[2].Value("EREDETI_SZAMLASZAM").AsString(), QStringLiteral("SZ-1"));
  EXPECT_EQ(inv[1].Value("SZAMLATIPUS_ID").AsInteger(), 2);

  // Only outgoing: no incoming invoice, the direction in the filter.
  TSzlaDataSelection out = Selection();
  out.Incoming = false;
  TSzlaDataWriter w(*Controller, out);
  // The direction enters the filter just when one of the two is switched off; with both on, the
  // condition is absent altogether.
  EXPECT_TRUE(w.InvoiceFilter().contains(QStringLiteral("s.IRANY = -1")));
  EXPECT_FALSE(TSzlaDataWriter(*Controller, Selection()).InvoiceFilter().contains(QStringLiteral("IRANY")));
  TSzlaDataFile outFile(Build(out));
  // Invoices 1 and 3 are outgoing; invoice 2 is the incoming one that drops out.
  EXPECT_EQ(outFile.Invoices().size(), 2);
  EXPECT_FALSE(outFile.Info().Incoming);

  // A period with nothing: no document at all.
  TSzlaDataSelection none = Selection();
  // From and To on the same day make a valid period of one day, here one without invoices.
  none.From = none.To = QDate(2026, 7, 1);
  EXPECT_TRUE(Build(none).isEmpty());
}

TEST_F(SzlaDataTest, BothFormsAreRecognisedByTheirContent)
{
  Invoice(1, -1, 1, 900, 900, QDate(2026, 3, 1), {{"100", "27"}});
  const QByteArray doc = Build(Selection());
  ASSERT_FALSE(doc.isEmpty());
  const QString zxml = Dir.filePath(QStringLiteral("Minta 20260101k20261231 ALL.zxml"));
  SzlaDataStore(zxml, doc, true);
  // Loading gives back the document itself, byte for byte, not the archive around it.
  EXPECT_EQ(SzlaDataLoad(zxml), doc);
  // The archive's one entry is named after it; the comment tells what it is.
  int err = 0;
  // The archive is opened with libzip directly, because SzlaDataLoad hides the entry name and the
  // comment that are checked here.
  zip_t *za = zip_open(QFile::encodeName(zxml).constData(), ZIP_RDONLY, &err);
  ASSERT_TRUE(za);
  EXPECT_EQ(zip_get_num_entries(za, 0), 1);
  EXPECT_EQ(QString::fromUtf8(zip_get_name(za, 0, 0)), QStringLiteral("Minta 20260101k20261231 ALL.xml"));
  int len = 0;
  EXPECT_TRUE(QString::fromUtf8(zip_get_archive_comment(za, &len, 0)).startsWith(QStringLiteral("Számlaadatok átadása könyveléshez.\r\n\r\n")));
  zip_close(za);
  // An archive under ".xml" and a plain document under ".zxml".
  const QString renamed = Dir.filePath(QStringLiteral("a.xml"));
  // A copy changes the name and nothing else, so a reader that went by the extension would fail on
  // the next line.
  QFile::copy(zxml, renamed);
  EXPECT_EQ(SzlaDataLoad(renamed), doc);
  const QString plain = Dir.filePath(QStringLiteral("b.zxml"));
  SzlaDataStore(plain, doc, false);
  EXPECT_EQ(SzlaDataLoad(plain), doc);
  try {
    SzlaDataLoad(Dir.filePath(QStringLiteral("nincs.zxml")));
    // Reached just when no exception came; a missing file must be reported, not read as an empty
    // document.
    FAIL();
  } catch (const zef::Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A kiválasztott fájl nem található!"));
  }
}

TEST(SzlaDataFile, RefusedDocuments)
{
  // The smallest document the reader accepts. The cases below each spoil one spot of it, so a
  // refusal can be traced to that spot.
  const QByteArray good =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><adat version=\"1\"><info><kuldo_program>p</kuldo_program>"
    "<kuldo_verzio>1</kuldo_verzio><ceg>C</ceg><adoszam>1</adoszam><idoszak><tol>2026-01-01</tol><ig>2026-01-31</ig>"
    "<mezo>KELTE</mezo></idoszak><szamla><kimeno>true</kimeno><darab>1</darab></szamla></info>"
    "<szamla><elem ID=\"7\"><SZAMLASZAM>X</SZAMLASZAM><SZ_NETTO>10</SZ_NETTO><tetel/></elem></szamla></adat>";
  {
    TSzlaDataFile f(good);
    EXPECT_EQ(f.Info().XmlVersion, 1);
    EXPECT_TRUE(f.Info().Outgoing);
    // The header has no element for the incoming direction, and that reads as false, whereas a
    // missing count is refused below.
    EXPECT_FALSE(f.Info().Incoming);
    ASSERT_EQ(f.Invoices().size(), 1);
    EXPECT_TRUE(f.Invoices()[0].Items.isEmpty());
  }
  // Without the items element the last column is taken as the item list.
  {
    QByteArray noItems = good;
    noItems.replace("<tetel/>", "");
    TSzlaDataFile f(noItems);
    // The net amount stands last once the items element is gone, so its value is lost without an
    // error. A writer must therefore close each invoice with the items element, even an empty one.
    EXPECT_TRUE(f.Invoices()[0].Value("SZ_NETTO").IsNull());
  }
  struct Bad
  {
    QByteArray from, to;
    QString message;
  };
  // Elements inside the period are named with their path, such as "idoszak/tol", while the
  // direction flag is named alone. A document cut off before its closing root tag is reported as a
  // missing root element.
  const Bad bad[] = {
    {"<adat version=\"1\">", "<adat>", QStringLiteral("XML nem megfelelő szerkezetű! Hiányzó attribútum \"version\" elemben: \"adat\".")},
    {"<ceg>C</ceg>", "", QStringLiteral("XML nem megfelelő szerkezetű! Hiányzó elem: \"ceg\".")},
    {"<mezo>KELTE</mezo>", "", QStringLiteral("XML nem megfelelő szerkezetű! Hiányzó elem: \"idoszak/mezo\".")},
    {"<tol>2026-01-01</tol>", "<tol></tol>", QStringLiteral("Nincs adat az elemben! Elem: \"idoszak/tol\".")},
    {"<ig>2026-01-31</ig>", "<ig>31.01.2026</ig>", QStringLiteral("\"idoszak/ig\" elem adata nem dátum érték formátumú! Adat: \"31.01.2026\"")},
    {"<kimeno>true</kimeno>", "<kimeno>igen</kimeno>", QStringLiteral("\"kimeno\" elem adata nem logikai érték formátumú! Adat: \"igen\"")},
    {"<darab>1</darab>", "", QStringLiteral("XML nem megfelelő szerkezetű! Hiányzó elem: \"darab\".")},
    {"</adat>", "", QStringLiteral("XML nem megfelelő szerkezetű! Hiányzó elem: \"adat\".")}};
  for (const Bad &b : bad) {
    // A fresh copy for each case, so the changes do not add up.
    QByteArray doc = good;
    doc.replace(b.from, b.to);
    try {
      TSzlaDataFile f(doc);
      // Records the failure and goes on, so one accepted document does not hide the other cases.
      // It would also show a table entry whose text no longer occurs in the good document.
      ADD_FAILURE() << "accepted: " << b.from.constData();
    } catch (const zef::Exception &e) {
      EXPECT_EQ(e.Message(), b.message);
    }
  }
  QByteArray unknown = good;
  unknown.replace("<SZAMLASZAM>", "<FOO>1</FOO><SZAMLASZAM>");
  // The constructor checks the header and accepts this document; an unknown column is noticed when
  // the invoices are read. The same holds for the amount that is not a number below.
  TSzlaDataFile f(unknown);
  EXPECT_THROW(f.Invoices(), zef::Exception);
  QByteArray badValue = good;
  badValue.replace("<SZ_NETTO>10</SZ_NETTO>", "<SZ_NETTO>tíz</SZ_NETTO>");
  TSzlaDataFile g(badValue);
  EXPECT_THROW(g.Invoices(), zef::Exception);
}

#include "postings-external/frm_feladasszladata_export.h"
#include "postings-external/szladataexport.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QFileInfo>
#include "common/firmconfig.h"

TEST(SzlaDataExportParams, NamesSummaryAndRules)
{
  TSzlaDataExportParams p;
  p.Selection.From = QDate(2026, 1, 1);
  p.Selection.To = QDate(2026, 3, 31);
  // Spaces, the dot, the slash and the underscore are dropped, so the firm's name can stand in a
  // file name.
  EXPECT_EQ(TSzlaDataExportParams::FirmFileName(QStringLiteral("Minta Kft. / A_B")), QStringLiteral("MintaKftAB"));
  // The letter between the dates tells which date the period goes by: k for the invoice date, t
  // for the delivery date in the next name. ALL means that nothing is filtered out, and an empty
  // folder gives a bare name.
  EXPECT_EQ(p.DefaultFileName(QStringLiteral("Minta Kft."), QString()), QStringLiteral("MintaKft 20260101k20260331 ALL.zxml"));
  p.Selection.Incoming = false;
  p.Selection.EUFree = p.Selection.Tavoli = false;
  p.Selection.ByDelivery = true;
  p.Compressed = false;
  // With a narrowed selection letters replace ALL: K for outgoing, then N and E for the two types
  // left on. Without compression the extension is .xml.
  EXPECT_EQ(p.DefaultFileName(QStringLiteral("Minta"), QStringLiteral("/tmp")), QStringLiteral("/tmp/Minta 20260101t20260331 KNE.xml"));
  p.FileName = QStringLiteral("/tmp/x.xml");
  const QString s = p.SummaryValues();
  EXPECT_TRUE(s.startsWith(QStringLiteral("2026.01.01.-2026.03.31.  (Teljesítés szerint)\r\n\r\nKimenő számlák\r\n\r\nNormál és Export\r\n\r\nNem")));
  p.Selection.Tavoli = true;
  EXPECT_TRUE(p.SummaryValues().contains(QStringLiteral("Normál, Export és Távolról nyújtható szolg.")));
  p.Selection.Outgoing = false;
  // Both directions are off at this point, which would select nothing; the call with false
  // switches the incoming one back on.
  p.KeepOneDirection(false);
  EXPECT_TRUE(p.Selection.Incoming);
  p.Selection.Normal = p.Selection.Export = p.Selection.Tavoli = false;
  // The EU-free type was already off from above, so no type is left, and the normal one is
  // restored.
  p.KeepOneType();
  EXPECT_TRUE(p.Selection.Normal);
}

TEST_F(SzlaDataTest, TheExportJobWritesAsksAndRefusesAnEmptyPeriod)
{
  Invoice(1, -1, 1, 900, 900, QDate(2026, 3, 1), {{"100", "27"}});
  TSzlaDataExportJob job;
  job.Controller = Controller.get();
  job.Params.Selection = Selection();
  job.Params.FileName = Dir.filePath(QStringLiteral("ki.zxml"));
  job.Company = QStringLiteral("Minta");
  ASSERT_TRUE(job.Run());
  EXPECT_TRUE(job.Written);
  EXPECT_TRUE(job.FinishMessage.contains(QStringLiteral("- Számla:  1 darab.")));
  EXPECT_TRUE(job.FinishMessage.endsWith(QStringLiteral("ki.zxml fájl létrehozása sikeres.\r\n")));
  // Kept to prove later that a declined overwrite did not touch the file, although the database
  // holds one more invoice by then.
  const QByteArray first = SzlaDataLoad(job.Params.FileName);

  // The file is there: declining to overwrite leaves it untouched.
  Invoice(2, -1, 1, 900, 900, QDate(2026, 3, 2), {{"200", "54"}});
  QString asked;
  job.AskOverwrite = [&](const QString &AText) {
    asked = AText;
    return false;
  };
  // Declining is a regular end, so Run still returns true. Written tells the difference, and it
  // must be reset, as the same job object set it to true in the first run.
  ASSERT_TRUE(job.Run());
  EXPECT_FALSE(job.Written);
  EXPECT_EQ(asked, QStringLiteral("A mentés helyén már létezik ki.zxml nevű fájl!\r\n\r\nFelülírja?"));
  EXPECT_TRUE(job.FinishMessage.endsWith(QStringLiteral("\r\nFájlba mentés megszakítva!\r\n")));
  EXPECT_EQ(SzlaDataLoad(job.Params.FileName), first);

  // Cancelled on the way: nothing stored.
  job.Params.FileName = Dir.filePath(QStringLiteral("megszakitott.xml"));
  job.Params.Compressed = false;
  // Returning false from the progress callback cancels the job. Here that happens at the first
  // text that mentions the partners, before anything is stored.
  job.Progress = [](const QString &AText) { return !AText.contains(QStringLiteral("Partner")); };
  EXPECT_FALSE(job.Run());
  EXPECT_EQ(job.FinishMessage, QStringLiteral("Végrehajtást a felhasználó megszakította!"));
  EXPECT_FALSE(QFile::exists(job.Params.FileName));

  // A period with no invoice writes no file.
  job.Progress = {};
  // The callback is cleared so that the job runs to its end. The file name is still the one the
  // cancelled run did not create, so the check for its absence holds here too.
  job.Params.Selection.From = job.Params.Selection.To = QDate(2026, 8, 1);
  ASSERT_TRUE(job.Run());
  EXPECT_TRUE(job.FinishMessage.endsWith(QStringLiteral("A szűrési paraméterek alapján nincs adat!\r\n")));
  EXPECT_FALSE(QFile::exists(job.Params.FileName));
}

TEST(SzlaDataExportWizard, ParametersFollowTheirRules)
{
  // The remembered parameters and the firm name are shared state, so both are set before the
  // wizard is constructed. The trailing slash gives a folder without a file name, and the wizard
  // adds the name it proposes.
  TSzlaDataExportParams::Remembered().FileName = QDir::tempPath() + QStringLiteral("/");
  TFirmConfig::Instance().CurrentFirmName = QStringLiteral("Minta Kft.");
  Tfrm_FeladasSzlaData_Export w;
  w.ed_Tol->setDate(QDate(2026, 1, 1));
  w.ed_Ig->setDate(QDate(2026, 1, 31));
  // setDate does not emit editingFinished, so the test emits it by hand to set off the rules tied
  // to the end of editing.
  emit w.ed_Ig->editingFinished();
  EXPECT_EQ(QFileInfo(w.ed_FileName->text()).fileName(), QStringLiteral("MintaKft 20260101k20260131 ALL.zxml"));
  w.cb_Bejovo->setChecked(false);
  w.cb_Kimeno->setChecked(false); // one direction stays
  EXPECT_TRUE(w.cb_Bejovo->isChecked());
  // B is the direction that came back, followed by the letters of the four types, all still on.
  EXPECT_TRUE(w.ed_FileName->text().endsWith(QStringLiteral(" BNMET.zxml"))) << w.ed_FileName->text().toStdString();
  w.cb_Tomoritett->setChecked(false);
  EXPECT_TRUE(w.ed_FileName->text().endsWith(QStringLiteral(".xml")));
  // Swapped dates are put in order.
  w.ed_Tol->setDate(QDate(2026, 5, 1));
  // The start is now 1 May and the end still 31 January, so the two change places instead of
  // leaving an empty period.
  emit w.ed_Tol->editingFinished();
  EXPECT_EQ(w.ed_Tol->date(), QDate(2026, 1, 31));
  EXPECT_EQ(w.ed_Ig->date(), QDate(2026, 5, 1));
  // Saves pictures of two wizard pages, and just when the variable names a folder. Nothing is
  // checked here, so an ordinary run skips it.
  if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
    w.show();
    w.grab().save(keep + QStringLiteral("/szladata-export-1.png"));
    w.SetActivePage(w.wcp_DOSTARTASYNC);
    w.grab().save(keep + QStringLiteral("/szladata-export-2.png"));
  }
}
