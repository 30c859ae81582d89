// Every report template filled with the longest texts its columns allow and the largest
// amounts printed: no text may be cut by its box.
#include "invoicing/invoicetestdb.h"
#include "invoicing/reportfit.h"

#include "support/testsupport.h"

#include <QDir>

using invoicingtest::InvoiceDbTest;

namespace {

class ReportFit : public InvoiceDbTest {};

TEST_F(ReportFit, EveryTemplateFitsItsLargestValues)
{
  const QDir dir(orvena::test::sourceDir() + QStringLiteral("/reports"));
  int checked = 0;
  for (const QString &file : dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
    SCOPED_TRACE(file.toStdString());
    zef::report::TzefReport report;
    ASSERT_TRUE(report.LoadFromFile(dir.filePath(file)));
    std::vector<std::unique_ptr<zef::TzefMemTable>> tables;
    if (!invoicingtest::FillWithLargestValues(report, *Controller, tables))
      continue; // filled by the program: its data sets have no columns to read here
    report.DatabaseController = Controller.get();
    ASSERT_TRUE(report.PrepareReport());
    ++checked;
    for (const invoicingtest::TTextOverflow &o : invoicingtest::TextsThatDoNotFit(report.PreparedPages()))
      ADD_FAILURE() << file.toStdString() << " " << o.Object.toStdString() << ": " << o.Why.toStdString() << " \""
                    << o.Text.left(80).toStdString() << "\"";
  }
  EXPECT_GT(checked, 10);
}

// The check itself: the cash voucher's total of 12 345,00 HUF in a box too narrow for it.
TEST_F(ReportFit, ATextWiderThanItsBoxIsFound)
{
  zef::report::TzefReport report;
  report.Template().LoadFromXml(QByteArrayLiteral(
      "<report name=\"T\"><page name=\"P\" paper=\"A4\"><band type=\"ReportTitle\" name=\"B\" height=\"20\">"
      "<memo name=\"Szuk\" left=\"0\" top=\"0\" width=\"14\" height=\"6\" size=\"10\" bold=\"1\" halign=\"right\">"
      "12 345,00</memo>"
      "<memo name=\"Tag\" left=\"0\" top=\"7\" width=\"40\" height=\"6\" size=\"10\" bold=\"1\">12 345,00 HUF</memo>"
      "<memo name=\"Alacsony\" left=\"50\" top=\"0\" width=\"20\" height=\"5\" size=\"9\">egy két három négy öt hat</memo>"
      "</band></page></report>"));
  ASSERT_TRUE(report.PrepareReport());
  std::vector<QString> objects;
  for (const invoicingtest::TTextOverflow &o : invoicingtest::TextsThatDoNotFit(report.PreparedPages()))
    objects.push_back(o.Object);
  EXPECT_EQ(objects, (std::vector<QString>{QStringLiteral("B.Szuk"), QStringLiteral("B.Alacsony")}));
}

} // namespace
