// The invoice-data XML ("szamlak"): validated against the schema, its value forms and the
// choices of the two interval modes; the dialog's interval rules.
#include "statutory/frm_xmlexport.h"
#include "statutory/szamlaxmlexport.h"

#include "onlineinvoice/xsdvalidator.h"
#include "postings-external/szladatafixture.h"

#include "zef/common/zefexception.h"
#include "zef/ui/zefxmlexporter.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Exports invoices stored in a test database to XML and checks the result against the exporter's
// own schema and by the text of single elements. The fixture writes that schema to a temporary
// folder, and its helpers then build parameters, run an export, validate the bytes and cut out one
// invoice. Tests on the fixture create invoices first and adjust their columns with SQL before
// exporting, since the export reads the stored rows. The remaining tests need no database: they
// check the interval rules, the proposed file name and the dialog's two exclusive modes.
class SzamlaXmlExportTest : public szladatatest::SzlaDataDbTest
{
protected:
  // Holds the schema and every exported file, and is deleted with the fixture, so each test starts
  // with an empty folder.
  QTemporaryDir Dir;
  QString Xsd;

  // The base class is set up first. A failed ASSERT here keeps the test body from running, so no
  // test validates against a missing schema. The file object closes when it goes out of scope,
  // which flushes the schema before a validator opens it by path.
  void SetUp() override
  {
    szladatatest::SzlaDataDbTest::SetUp();
    Xsd = Dir.filePath(QStringLiteral("szamla_2013.xsd"));
    QFile f(Xsd);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(TSzamlaXmlExport::Schema());
  }

  // Leaves the interval mode at its default, by date. A null date is passed on as it is and stands
  // for an open end. The fixed export date lets a test compare the header literally.
  TSzamlaXmlExportParams Dates(const QDate &AFrom, const QDate &ATo) const
  {
    TSzamlaXmlExportParams p;
    p.CegID = FirmID;
    p.CurrentYear = 2026;
    p.Datum1 = AFrom;
    p.Datum2 = ATo;
    p.ExportDate = QDate(2026, 12, 17);
    return p;
  }

  // Each call writes the same file name, so a later export replaces the earlier one; callers work
  // on the returned bytes. Anything in the log fails the test even if the export succeeds. The
  // checks are EXPECT because ASSERT can't be used in a function that returns a value.
  QByteArray Export(const TSzamlaXmlExportParams &AParams)
  {
    TSzamlaXmlExport x(*Controller);
    const QString file = Dir.filePath(QStringLiteral("szamlak.xml"));
    EXPECT_TRUE(x.Export(AParams, file));
    EXPECT_TRUE(x.Log().isEmpty()) << x.Log().join(QLatin1Char('\n')).toStdString();
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }

  // An empty list means the document is valid.
  QStringList Errors(const QByteArray &AXml) const
  {
    TXsdValidator v({{zef::TzefXMLExporter::InvoiceDataNamespace, Xsd}});
    return v.Validate(AXml);
  }

  // The document without the indentation between elements.
  static QString Compact(const QByteArray &AXml)
  {
    // Only whitespace between two tags goes; text inside an element stays. This lets the tests
    // look for neighbouring elements as one string, such as "<vevo><adoszam>", and so prove that
    // nothing stands between them.
    return QString::fromUtf8(AXml).replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
  }

  // The text of the n-th "szamla" element.
  static QString Nth(const QByteArray &AXml, int AIndex)
  {
    // The index counts from 0. The search starts at position 0 and then one past the previous hit.
    // The closing bracket in the pattern keeps it from matching "<szamlak" or "<szamlakibocsato>".
    // The returned text ends before the closing tag.
    const QString s = Compact(AXml);
    qsizetype at = -1;
    for (int i = 0; i <= AIndex; ++i)
      at = s.indexOf(QStringLiteral("<szamla>"), at + 1);
    return at < 0 ? QString() : s.mid(at, s.indexOf(QStringLiteral("</szamla>"), at) - at);
  }
};

} // namespace

TEST_F(SzamlaXmlExportTest, TheFileIsValidAndCarriesEachInvoice)
{
  // The second argument is the direction: -1 outgoing, 1 incoming. The pairs are each line's net
  // and VAT amounts. Of the six invoices five are expected in the file; number 8 must stay out.
  Invoice(1, -1, 1, 900, 900, QDate(2026, 3, 1), {{"1000", "270"}, {"-1.255", "0"}});
  Invoice(3, -1, 1, 901, 901, QDate(2026, 3, 9), {{"-1000", "-270"}}, 2, 1); // storno of 1
  Invoice(7, 1, 1, 901, 901, QDate(2026, 3, 5), {{"300", "81"}});            // self-billed
  Invoice(8, 1, 1, 901, 901, QDate(2026, 3, 6), {{"55", "0"}});              // incoming: not here
  Invoice(9, -1, 1, 900, 900, QDate(2026, 3, 7), {{"100", "27"}});           // in euro
  Invoice(10, -1, 1, 900, 900, QDate(2026, 3, 8), {{"200", "54"}});          // reverse charge
  // Invoices 7 and 8 are both stored as incoming; this flag alone brings 7 into the export.
  Sql(QStringLiteral("update SZAMLAK set ONSZAMLA = 1 where SZAMLA_ID = 7"));
  // Selecting from the one-row system table makes this a conditional insert: the euro is added
  // only if the register lacks it. The next update looks it up by its code, so it works whichever
  // ID the euro has.
  Sql(QStringLiteral("insert into PENZNEMEK (PENZNEM_ID, DEVIZANEM, PENZEGYSEG_NEVE) select 950, 'EUR', 'euró' from RDB$DATABASE "
                     "where not exists (select 1 from PENZNEMEK where DEVIZANEM = 'EUR')"));
  // With this rate the line's VAT of 27 euro becomes 27 * 400.5 = 10813.50 forint, which is
  // checked below, while the summary keeps 27.00.
  Sql(QStringLiteral("update SZAMLAK set PENZNEM_ID = (select PENZNEM_ID from PENZNEMEK where DEVIZANEM = 'EUR'), "
                     "ARFOLYAM = 400.5 where SZAMLA_ID = 9"));
  Sql(QStringLiteral("update SZAMLAK set FORDITOTTAFA = 1 where SZAMLA_ID = 10"));
  // The header totals match the two lines: 1000 - 1.255 = 998.745 net and 270 VAT. The third
  // decimal is there to test rounding.
  Sql(QStringLiteral("update SZAMLAK set NETTO = 998.745, AFA = 270, BRUTTO = 1268.745 where SZAMLA_ID = 1"));
  Sql(QStringLiteral("update PCIMVALTOZATOK set IRSZAM = '123' where PCIMVALTOZAT_ID = 901"));
  Sql(QStringLiteral("update PARTNEREK set ADOSZAM = '87654321-1-11' where PARTNER_ID = 901"));

  const QByteArray xml = Export(Dates(QDate(2026, 1, 1), QDate(2026, 12, 31)));
  EXPECT_EQ(Errors(xml), QStringList()) << xml.constData();
  QByteArray broken = xml;
  broken.replace("<fejlec>", "<fejlec><ismeretlen/>");
  EXPECT_FALSE(Errors(broken).isEmpty()); // the schema does check
  // The published layout requires the first invoice number of the file.
  QByteArray noFirst = xml;
  noFirst.replace(QByteArray("<kezdo_szla_szam>SZ-1</kezdo_szla_szam>"), QByteArray());
  // Makes sure the element was really found and removed; otherwise the next check would run on the
  // unchanged, valid document and its failure would mislead.
  ASSERT_NE(noFirst, xml);
  EXPECT_FALSE(Errors(noFirst).isEmpty());
  // Set this variable to a file path to keep the XML for inspection; it has no effect on the
  // result of the test.
  if (const QString keep = qEnvironmentVariable("ORVENA_KEEP_XML"); !keep.isEmpty()) {
    QFile out(keep);
    if (out.open(QIODevice::WriteOnly))
      out.write(xml);
  }
  const QString s = Compact(xml);
  EXPECT_TRUE(s.contains(QStringLiteral("<szamlak xmlns=\"http://schemas.nav.gov.hu/2013/szamla\"")));
  EXPECT_TRUE(s.contains(QStringLiteral("<export_datuma>2026-12-17</export_datuma>")));
  EXPECT_TRUE(s.contains(QStringLiteral("<export_szla_db>5</export_szla_db>")));
  EXPECT_TRUE(s.contains(QStringLiteral("<kezdo_ido>2026-01-01</kezdo_ido>")));
  EXPECT_TRUE(s.contains(QStringLiteral("<kezdo_szla_szam>SZ-1</kezdo_szla_szam>")));
  // First and last follow the issue date, not the number: invoice 3 is dated 9 March, a day after
  // invoice 10.
  EXPECT_TRUE(s.contains(QStringLiteral("<zaro_szla_szam>SZ-3</zaro_szla_szam>")));
  EXPECT_FALSE(s.contains(QStringLiteral("SZ-8")));
  EXPECT_FALSE(s.contains(QStringLiteral("<kepviselo>")));

  // By issue date: 1, 7 (self-billed), 9, 10, 3.
  const QString first = Nth(xml, 0), self = Nth(xml, 1), euro = Nth(xml, 2), reverse = Nth(xml, 3),
                storno = Nth(xml, 4);
  EXPECT_TRUE(first.contains(QStringLiteral("<szlasorszam>SZ-1</szlasorszam>")));
  EXPECT_TRUE(first.contains(QStringLiteral("<nettoar>-1.26</nettoar>"))); // half away from zero
  // The two roundings together pin the rule down: -1.255 to -1.26 excludes rounding halves
  // upwards, and 998.745 to 998.75 excludes rounding them to the even digit.
  EXPECT_TRUE(first.contains(QStringLiteral("<nettoarossz>998.75</nettoarossz>")));
  EXPECT_TRUE(first.contains(QStringLiteral("<adokulcs>27.00</adokulcs>")));
  EXPECT_TRUE(first.contains(QStringLiteral("<szla_forma>papír alapon továbbított számla</szla_forma>")));
  EXPECT_TRUE(first.contains(QStringLiteral("<vevo><adoszam>12345676-2-41</adoszam>")));
  EXPECT_TRUE(first.contains(QStringLiteral("<penzforgelsz>false</penzforgelsz>")));
  EXPECT_FALSE(first.contains(QStringLiteral("<modosito_szla>")));

  // The partner issues the self-billed invoice; its short postal code is padded.
  EXPECT_TRUE(self.contains(QStringLiteral("<szamlakibocsato><adoszam>87654321-1-11</adoszam>")));
  EXPECT_TRUE(self.contains(QStringLiteral("<nev>Magán Béla</nev>")));
  EXPECT_TRUE(self.contains(QStringLiteral("<iranyitoszam>123*</iranyitoszam>")));
  EXPECT_TRUE(self.contains(QStringLiteral("<onszamla>true</onszamla>")));
  const qsizetype vevoAt = self.indexOf(QStringLiteral("<vevo>"));
  ASSERT_GE(vevoAt, 0);
  // A missing name would give -1, which would pass the "before the buyer" comparison that follows,
  // so its presence is checked first. Standing before "<vevo>" shows the name belongs to the
  // issuer.
  EXPECT_GT(self.indexOf(QStringLiteral("<nev>Magán Béla</nev>")), 0);
  EXPECT_LT(self.indexOf(QStringLiteral("<nev>Magán Béla</nev>")), vevoAt);

  // Line VAT in forint, the summary in the invoice's currency.
  EXPECT_TRUE(euro.contains(QStringLiteral("<adoertek>10813.50</adoertek>"))) << euro.toStdString();
  EXPECT_TRUE(euro.contains(QStringLiteral("<afarovat><nettoar>100.00</nettoar><adokulcs>27.00</adokulcs><adoertek>27.00</adoertek>")));
  EXPECT_TRUE(euro.contains(QStringLiteral("<penznem>EUR</penznem>")));
  // The line was stored with 54 VAT on 200, yet a rate of zero is written: the reverse charge flag
  // decides, not the amounts.
  EXPECT_TRUE(reverse.contains(QStringLiteral("<adokulcs>0.00</adokulcs>")));
  EXPECT_TRUE(reverse.contains(QStringLiteral("<ford_ado>true</ford_ado>")));
  EXPECT_TRUE(storno.contains(QStringLiteral("<szlatipus>4</szlatipus>")));
  EXPECT_TRUE(storno.contains(QStringLiteral("<modosito_szla><eredeti_sorszam>SZ-1</eredeti_sorszam></modosito_szla>")));
  // A customer tax number shorter than 8 characters is left out.
  Sql(QStringLiteral("update PARTNEREK set ADOSZAM = '1234567' where PARTNER_ID = 900"));
  // Both ends of the interval are inclusive, so a single day finds invoice 1. The name directly
  // after "<vevo>" proves that the seven-character tax number was dropped together with its
  // element.
  const QString again = Nth(Export(Dates(QDate(2026, 3, 1), QDate(2026, 3, 1))), 0);
  EXPECT_TRUE(again.contains(QStringLiteral("<vevo><nev>")));
}

TEST_F(SzamlaXmlExportTest, NumberModeAndAnEmptyInterval)
{
  Invoice(1, -1, 1, 900, 900, QDate(2026, 3, 1), {{"100", "27"}});
  Invoice(2, -1, 2, 900, 900, QDate(2026, 3, 2), {{"100", "0"}});
  Invoice(7, 1, 1, 901, 901, QDate(2026, 3, 5), {{"300", "81"}});
  Sql(QStringLiteral("update SZAMLAK set ONSZAMLA = 1 where SZAMLA_ID = 7"));
  // Number mode selects by these columns, so they are given known values that agree with the year
  // set in Dates().
  Sql(QStringLiteral("update SZAMLAK set SORSZAM = SZAMLA_ID, EV = 2026"));

  // An interval without invoices: the header and the two dates entered.
  const QByteArray none = Export(Dates(QDate(2026, 8, 1), QDate(2026, 8, 31)));
  // It is written as the header alone, though the published layout wants at least one
  // invoice and the first invoice's number: the check says so.
  const QString noneErrors = Errors(none).join(u'\n');
  // The document lacks both elements, so an error naming either one is accepted.
  EXPECT_TRUE(noneErrors.contains(QStringLiteral("kezdo_szla_szam")) || noneErrors.contains(QStringLiteral("szamla")))
      << noneErrors.toStdString();
  EXPECT_TRUE(none.contains("<export_szla_db>0</export_szla_db>"));
  EXPECT_TRUE(none.contains("<kezdo_ido>2026-08-01</kezdo_ido>"));
  EXPECT_TRUE(none.contains("<zaro_ido>2026-08-31</zaro_ido>"));
  EXPECT_FALSE(none.contains("<szamla>"));
  EXPECT_FALSE(none.contains("kezdo_szla_szam"));

  // An empty start reads from 1900: the first invoice's date heads the file.
  const QByteArray open = Export(Dates(QDate(), QDate(2026, 12, 31)));
  EXPECT_TRUE(open.contains("<kezdo_ido>2026-03-01</kezdo_ido>"));

  // The range 1 to 10 covers all three invoices, so the type alone narrows the result to invoice
  // 2.
  TSzamlaXmlExportParams n = Dates(QDate(), QDate());
  n.ByNumber = true;
  n.Sorszam1 = 1;
  n.Sorszam2 = 10;
  n.SzamlaTipus = 2;
  QByteArray xml = Export(n);
  EXPECT_EQ(Errors(xml), QStringList());
  EXPECT_TRUE(xml.contains("<export_szla_db>1</export_szla_db>"));
  EXPECT_TRUE(xml.contains("<szlasorszam>SZ-2</szlasorszam>"));
  // No dates were entered in this mode; the header takes the date of the invoice found.
  EXPECT_TRUE(xml.contains("<kezdo_ido>2026-03-02</kezdo_ido>"));
  // Self-billed ones only with "Önszámla".
  n.SzamlaTipus = 5;
  xml = Export(n);
  EXPECT_TRUE(xml.contains("<export_szla_db>1</export_szla_db>"));
  EXPECT_TRUE(xml.contains("<szlasorszam>SZ-7</szlasorszam>"));
  // Each mode's statement must name only the parameters of its own interval.
  EXPECT_FALSE(TSzamlaXmlExport::InvoiceSql(true).contains(QStringLiteral(":DATUM1")));
  EXPECT_FALSE(TSzamlaXmlExport::InvoiceSql(false).contains(QStringLiteral(":SORSZAM1")));
  EXPECT_TRUE(TSzamlaXmlExport::InvoiceSql(false).contains(QStringLiteral("/*BaseSNum=*/\n")));
}

// A cancelled export leaves no file; a file of that name from before stays as it was.
TEST_F(SzamlaXmlExportTest, ACancelledExportLeavesNoFile)
{
  Invoice(1, -1, 1, 900, 900, QDate(2026, 3, 1), {{"100", "27"}});
  Invoice(2, -1, 1, 900, 900, QDate(2026, 3, 2), {{"200", "54"}});
  const QString file = Dir.filePath(QStringLiteral("megszakitott.xml"));
  TSzamlaXmlExport x(*Controller);
  // Counts the calls of the progress callback. The first returns true and the second false, so the
  // export stops after one invoice has already been accepted.
  int asked = 0;
  EXPECT_FALSE(x.Export(Dates(QDate(2026, 1, 1), QDate(2026, 12, 31)), file, [&](const QString &, int, int) {
    return ++asked < 2; // cancelled at the second invoice
  }));
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(QFile::exists(file));
  // Listing the whole folder also catches a partial file left under another name.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("szamla_2013.xsd")}) << "nothing left aside";

  QFile old(file);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("previous");
  // Closing flushes the old content and releases the file before the export runs against the same
  // name.
  old.close();
  EXPECT_FALSE(x.Export(Dates(QDate(2026, 1, 1), QDate(2026, 12, 31)), file, [](const QString &, int, int) { return false; }));
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("previous"));
  old.close();
  // Finished, the file takes the export.
  EXPECT_TRUE(x.Export(Dates(QDate(2026, 1, 1), QDate(2026, 12, 31)), file, [](const QString &, int, int) { return true; }));
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_TRUE(old.readAll().contains("<export_szla_db>2</export_szla_db>"));
}

TEST(SzamlaXmlExport, IntervalsAreCheckedBeforeTheSaveDialog)
{
  struct Case
  {
    bool ByNumber;
    QDate From, To;
    int Year;
    QString Message;
  };
  // The cases sit on the limits. A missing start date is refused like one before 2016, and 1
  // January 2016 is the first accepted. The year counts only in number mode, so 2015 passes with
  // dates; the dates count only in date mode, so 2010 passes with numbers.
  const Case cases[] = {
    {false, QDate(2015, 12, 31), QDate(2016, 1, 31), 2026, QStringLiteral("A lekérdezés kezdeti dátuma nem lehet 2016.01.01-nél kisebb!")},
    {false, QDate(), QDate(2016, 1, 31), 2026, QStringLiteral("A lekérdezés kezdeti dátuma nem lehet 2016.01.01-nél kisebb!")},
    {false, QDate(2016, 2, 1), QDate(2016, 1, 31), 2026,
     QStringLiteral("A lekérdezés végső dátuma nem lehet kisebb a lekérdezés kezdeti dátumánál!")},
    {true, QDate(), QDate(), 2015, QStringLiteral("A lekérdezés a 2016-os évtől használható!")},
    {false, QDate(2016, 1, 1), QDate(2016, 1, 1), 2015, QString()},
    {true, QDate(2010, 1, 1), QDate(), 2016, QString()}};
  for (const Case &c : cases) {
    TSzamlaXmlExportParams p;
    p.ByNumber = c.ByNumber;
    p.Datum1 = c.From;
    p.Datum2 = c.To;
    p.CurrentYear = c.Year;
    // Stays empty when Check() returns without throwing, which is what the accepted cases expect.
    QString got;
    try {
      TSzamlaXmlExport::Check(p);
    } catch (const zef::Exception &e) {
      got = e.Message();
    }
    EXPECT_EQ(got, c.Message);
  }
}

// The save dialog proposes a name that says the firm and the interval, in the folder used
// last (the documents folder at first).
TEST(SzamlaXmlExportDialog, TheSaveDialogProposesANameAndAFolder)
{
  QTemporaryDir dir;
  // LastFolder() gives access to shared state that outlives the test, so the old value is kept and
  // put back at the end. An ASSERT in between could skip that step.
  const QString saved = Tfrm_XMLEXPORT::LastFolder();
  TSzamlaXmlExportParams byDate;
  byDate.Datum1 = QDate(2026, 1, 1);
  byDate.Datum2 = QDate(2026, 1, 31);
  TSzamlaXmlExportParams byNumber;
  byNumber.ByNumber = true;
  byNumber.Sorszam1 = 1;
  byNumber.Sorszam2 = 25;
  TSzamlaXmlExportParams open = byDate;
  open.Datum2 = QDate();
  // The name takes the first eight digits of the tax number. Without a tax number that part
  // disappears along with its underscore, and an open end leaves the hyphen with nothing after it.
  struct
  {
    TSzamlaXmlExportParams P;
    const char *TaxBase;
    const char *Name;
  } cases[] = {
      {byDate, "12345676-2-41", "szamlak_12345676_20260101-20260131.xml"},
      {byNumber, "12345676-2-41", "szamlak_12345676_1-25.xml"},
      {open, "12345676-2-41", "szamlak_12345676_20260101-.xml"},
      {byDate, "", "szamlak_20260101-20260131.xml"},
  };
  Tfrm_XMLEXPORT::LastFolder() = dir.path();
  for (const auto &c : cases)
    EXPECT_EQ(Tfrm_XMLEXPORT::DefaultFileName(c.P, QString::fromLatin1(c.TaxBase)),
              QDir(dir.path()).filePath(QString::fromLatin1(c.Name)));
  // A folder that is gone: the documents folder (or home).
  Tfrm_XMLEXPORT::LastFolder() = dir.path() + QStringLiteral("/nincs");
  const QString proposed = Tfrm_XMLEXPORT::DefaultFileName(byDate, QStringLiteral("12345676-2-41"));
  EXPECT_FALSE(proposed.startsWith(dir.path())) << proposed.toStdString();
  EXPECT_TRUE(QFileInfo(proposed).absoluteDir().exists()) << proposed.toStdString();
  Tfrm_XMLEXPORT::LastFolder() = saved;
}

TEST(SzamlaXmlExportDialog, ExactlyOneIntervalModeIsChosen)
{
  Tfrm_XMLEXPORT d;
  EXPECT_TRUE(d.cb_DATEINTERVAL->isChecked());
  EXPECT_FALSE(d.gb_NUMBERINTERVAL->isEnabled());
  // The defaults are checked by rule, first and last day of a month, so the test doesn't depend on
  // the day it is run.
  EXPECT_EQ(d.de_KEZDODATUM->date().day(), 1);
  EXPECT_GE(d.de_KEZDODATUM->date(), QDate(2016, 1, 1));
  EXPECT_EQ(d.de_VEGZODATUM->date().day(), d.de_VEGZODATUM->date().daysInMonth());
  // click() acts like the user and emits clicked(), which setChecked() would not.
  d.cb_NUMBERINTERVAL->click();
  EXPECT_TRUE(d.cb_NUMBERINTERVAL->isChecked());
  EXPECT_FALSE(d.cb_DATEINTERVAL->isChecked());
  EXPECT_TRUE(d.gb_NUMBERINTERVAL->isEnabled());
  EXPECT_FALSE(d.gb_DATEINTERVAL->isEnabled());
  d.cb_NUMBERINTERVAL->click(); // unchecking the chosen one keeps it
  EXPECT_TRUE(d.cb_NUMBERINTERVAL->isChecked());
  EXPECT_TRUE(d.Params().ByNumber);
  d.SetEnableChange(false);
  EXPECT_FALSE(d.EnableChange());
  EXPECT_FALSE(d.gb_NUMBERINTERVAL->isEnabled() || d.cb_DATEINTERVAL->isEnabled());
  // Enabling again must restore the state of the chosen mode, so the number group, chosen before
  // the lock, is usable once more.
  d.SetEnableChange(true);
  EXPECT_TRUE(d.gb_NUMBERINTERVAL->isEnabled());
  // Set this variable to a folder to save a picture of the dialog there.
  if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
    d.show();
    d.grab().save(keep + QStringLiteral("/xmlexport-1.png"));
  }
}
