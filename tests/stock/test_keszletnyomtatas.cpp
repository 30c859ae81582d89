// Stock documents on paper: every variable a kind hands over has its row in the report
// catalogue (the report manager refuses a variable it has no row for), and the templates
// print a closed document's lines.
#include "stocktestdb.h"

#include "invoicing/invoicetestdb.h"
#include "stock/dm_keszlet.h"

#include "reports/reportcatalogue.h"
#include "reports/reporthelper.h"
#include "reports/zefreport.h"
#include "shell/datacommonfixture.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using stocktest::StockDbTest;
using zef::Variant;
using zef::report::TCatalogueParameter;
using zef::report::TCatalogueReport;
using zef::report::TReportCatalogue;

namespace {

// A test takes a print job from Tdm_KESZLET and either compares its variables with the catalogue
// or hands it to Printed, which returns the paper's text. ReportManager() is a static hook that
// outlives a single test, so SetUp replaces it and TearDown restores it.
class KeszletNyomtatasTest : public StockDbTest
{
protected:
  QList<TKeszletPrintJob> Jobs;
  std::function<void(const TKeszletPrintJob &)> FOld;
  void SetUp() override
  {
    StockDbTest::SetUp();
    // The matching clause makes this work whether or not the database already holds language 1.
    Exec("update or insert into NYELVEK (NYELV_ID, MEGNEVEZES, CID) values (1, 'Magyar', 1038) matching (NYELV_ID)");
    FOld = Tdm_KESZLET::ReportManager();
    // The lambda holds this fixture's address, so it must not stay installed after the test;
    // TearDown puts the earlier hook back before anything else.
    Tdm_KESZLET::ReportManager() = [this](const TKeszletPrintJob &AJob) { Jobs << AJob; };
  }
  void TearDown() override
  {
    Tdm_KESZLET::ReportManager() = FOld;
    StockDbTest::TearDown();
  }
  // The report of the job prepared on the test database, as pdftotext reads it (empty
  // when pdftotext is missing).
  QString Printed(const TKeszletPrintJob &AJob)
  {
    // The template comes from the source folder by the job's first report name, so the job must
    // name at least one report.
    zef::report::TzefReport report;
    EXPECT_TRUE(report.LoadFromFile(orvena::test::sourceDir() + QStringLiteral("/reports/") + AJob.Reports[0] +
                                    QStringLiteral(".xml")));
    report.DatabaseController = Controller.get();
    // Variables and Values run in parallel: the value at i belongs to the name at i. A null value
    // is handed over as the expression 0.
    for (int i = 0; i < AJob.Variables.size(); ++i)
      report.SetVariable(AJob.Variables[i],
                         AJob.Values[i].IsNull() ? QStringLiteral("0")
                                                 : zef::report::TReportHelper::ValueExpression(AJob.Values[i]));
    // Loading and preparing come before the search for pdftotext, so a broken template fails the
    // test even on a machine without that tool.
    EXPECT_TRUE(report.PrepareReport());
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      return QString();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(AJob.Reports[0] + QStringLiteral(".pdf"));
    report.ExportToPdf(pdf);
    if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
      // QFile::copy does not overwrite, so the earlier file is removed first. When a template is
      // printed twice, the last print is the one kept.
      QFile::remove(keep + u'/' + AJob.Reports[0] + QStringLiteral(".pdf"));
      QFile::copy(pdf, keep + u'/' + AJob.Reports[0] + QStringLiteral(".pdf"));
    }
    QProcess p;
    // -layout keeps the columns side by side as on the page, and the final "-" sends the text to
    // standard output, where it is read below.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
  }
};

TEST_F(KeszletNyomtatasTest, EveryVariableOfEveryKindHasItsCatalogueRow)
{
  TReportCatalogue catalogue;
  catalogue.LoadFromFile(orvena::test::sourceDir() + QStringLiteral("/reports/reports.cfg"));
  // One delivery note serves every kind, because only the names of the variables are compared and
  // nothing is printed.
  const int id = NewDoc(4);
  for (const TSzallevKind &k : SzallevKinds()) {
    SCOPED_TRACE(k.Report);
    // The class is set before the module is built and opened, and the tests below keep the same
    // order.
    NextFilter_SzallevClass = k.Class;
    Tdm_KESZLET m(Controller.get());
    m.Open();
    // Both ways of printing are covered, a single document and the list saved as PDF, and both are
    // held against the same catalogue entry.
    const TKeszletPrintJob jobs[] = {m.PrintJob(id, false, QString::fromLatin1(k.Report), QString(), false),
                                     m.ReportJob(zef::report::TReportMode::rmToSavePDF, QString())};
    const TCatalogueReport *r = catalogue.Find(QString::fromLatin1(k.Report));
    // Stops the test here, since r is dereferenced in the loop below.
    ASSERT_NE(r, nullptr);
    for (const TKeszletPrintJob &j : jobs)
      for (const QString &v : j.Variables) {
        bool found = false;
        for (const TCatalogueParameter &p : r->Parameters)
          found = found || p.Name == v;
        EXPECT_TRUE(found) << v.toStdString();
      }
  }
}

// The priced line is 3 at 1250, so 3750 net. The test looks for "750,00", which matches whatever
// separator stands after the 3, and which neither the unit price 1250,00 nor the second line's
// 100,00 contains.
TEST_F(KeszletNyomtatasTest, TheDeliveryNotePrintsItsLinesAndPricesOnlyWhenAsked)
{
  const int d = NewDoc(4);
  AddLine(d, Raktar1, Termek, "3", "1250");
  AddLine(d, Raktar2, Termek2, "2", "50");
  // The document number looked for on the paper is given at closing, so the note is closed before
  // it is printed.
  ASSERT_EQ(Close(d), QString());
  NextFilter_SzallevClass = TSzallevClass::scSzallitolevel;
  Tdm_KESZLET m(Controller.get());
  m.Open();
  TKeszletPrintJob job = m.PrintJob(d, true, QStringLiteral("SZALLITOLEVEL_HUN"), QString(), false);
  const int show = job.Variables.indexOf(QStringLiteral("IN_DLY_SHOWPRICE"));
  // indexOf gives -1 for a missing variable, so this guards the index used on the next line.
  ASSERT_GE(show, 0);
  job.Values[show] = Variant(true);
  const QString text = Printed(job);
  if (text.isEmpty())
    GTEST_SKIP() << "no pdftotext";
  EXPECT_TRUE(text.contains(QStringLiteral("SZÁLLÍTÓLEVÉL")));
  EXPECT_TRUE(text.contains(QStringLiteral("B4-00001/%1").arg(Year))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Vevő Kft.")));
  EXPECT_TRUE(text.contains(QStringLiteral("Termék T-1")));
  EXPECT_TRUE(text.contains(QStringLiteral("750,00"))) << text.toStdString();
  // The same job is printed again with only the price switch changed. The product name must still
  // be there, which shows that the amount is missing from a real print and not from an empty one.
  job.Values[show] = Variant(false);
  const QString bare = Printed(job);
  EXPECT_TRUE(bare.contains(QStringLiteral("Termék T-2")));
  EXPECT_FALSE(bare.contains(QStringLiteral("750,00"))) << bare.toStdString();
}

TEST_F(KeszletNyomtatasTest, EveryStockTemplatePrintsADocumentOfItsKind)
{
  for (const TSzallevKind &k : SzallevKinds()) {
    SCOPED_TRACE(k.Report);
    // A kind with direction 0 moves goods between two warehouses: the header names the source,
    // Raktar1, and the line the destination, Raktar2. The other kinds get no header warehouse.
    const int d = NewDoc(k.BizonylatTipusID, k.Irany == 0 ? Raktar1 : 0);
    AddLine(d, Raktar2, Termek, "1", "10");
    NextFilter_SzallevClass = k.Class;
    Tdm_KESZLET m(Controller.get());
    m.Open();
    const QString text = Printed(m.PrintJob(d, true, QString::fromLatin1(k.Report), QString(), false));
    // The skip leaves the whole test, not just this turn of the loop, so without pdftotext only
    // the first kind's template is loaded and prepared.
    if (text.isEmpty())
      GTEST_SKIP() << "no pdftotext";
    EXPECT_TRUE(text.contains(QStringLiteral("Termék T-1"))) << text.toStdString();
  }
}

} // namespace
