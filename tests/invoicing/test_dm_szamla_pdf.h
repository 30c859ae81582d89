#pragma once
// Invoice templates in tests: a template of the catalogue made ready for one invoice, and
// its PDF read back as text.
#include "reports/reportcatalogue.h"
#include "reports/zefreport.h"
#include "support/testsupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace invoicingtest {

// The prepared report as PDF, read back in layout order; thousands are grouped with a
// no-break space, which becomes a plain one here. With ORVENA_SCREENS set the PDF is kept
// there as AName.pdf, to be looked at.
inline QString PdfText(zef::report::TzefReport &AReport, const QString &AName = QString())
{
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("szamla.pdf"));
  AReport.ExportToPdf(pdf);
  const QString screens = qEnvironmentVariable("ORVENA_SCREENS");
  if (!screens.isEmpty() && !AName.isEmpty())
    QFile::copy(pdf, screens + u'/' + AName + QStringLiteral(".pdf"));
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  if (!p.waitForFinished(30000))
    return QString();
  return QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0x00A0), QLatin1Char(' '));
}

// The template of the first report of a print job, loaded; every variable the job hands
// over must be a parameter of the report's catalogue row, so the report manager takes them all.
template <class TJob>
inline ::testing::AssertionResult LoadJobTemplate(const TJob &AJob, zef::report::TzefReport &AOut)
{
  if (AJob.Reports.isEmpty())
    return ::testing::AssertionFailure() << "the print job names no report";
  zef::report::TReportCatalogue catalogue;
  catalogue.LoadFromFile(orvena::test::sourceDir() + QStringLiteral("/reports/reports.cfg"));
  const zef::report::TCatalogueReport *entry = catalogue.Find(AJob.Reports[0]);
  if (!entry)
    return ::testing::AssertionFailure() << "no catalogue row for " << AJob.Reports[0].toStdString();
  QStringList rows;
  for (const zef::report::TCatalogueParameter &p : entry->Parameters)
    rows << p.Name;
  for (const QString &v : AJob.Variables)
    if (!rows.contains(v))
      return ::testing::AssertionFailure() << "the catalogue row takes no variable " << v.toStdString();
  if (!AOut.LoadFromFile(orvena::test::sourceDir() + QStringLiteral("/reports/") + entry->File))
    return ::testing::AssertionFailure() << "template does not load: " << entry->File.toStdString();
  return ::testing::AssertionSuccess();
}

// The catalogue's template AReport, which must take every variable an invoice print hands
// over (the parameters of SZAMLA, in order), loaded and prepared for the invoice.
inline ::testing::AssertionResult PrepareInvoiceTemplate(const QString &AReport, zef::TzefDatabaseController *AController,
                                                         int ASzamlaID, zef::report::TzefReport &AOut)
{
  zef::report::TReportCatalogue catalogue;
  catalogue.LoadFromFile(orvena::test::sourceDir() + QStringLiteral("/reports/reports.cfg"));
  const zef::report::TCatalogueReport *entry = catalogue.Find(AReport);
  const zef::report::TCatalogueReport *szamla = catalogue.Find(QStringLiteral("SZAMLA"));
  if (!entry || !szamla)
    return ::testing::AssertionFailure() << "no catalogue row for " << AReport.toStdString();
  if (entry->Parameters.size() != szamla->Parameters.size())
    return ::testing::AssertionFailure() << AReport.toStdString() << " has " << entry->Parameters.size()
                                         << " parameters";
  for (size_t i = 0; i < entry->Parameters.size(); ++i)
    if (entry->Parameters[i].Name != szamla->Parameters[i].Name)
      return ::testing::AssertionFailure() << AReport.toStdString() << " parameter "
                                           << entry->Parameters[i].Name.toStdString();
  if (!AOut.LoadFromFile(orvena::test::sourceDir() + QStringLiteral("/reports/") + entry->File))
    return ::testing::AssertionFailure() << "template does not load: " << entry->File.toStdString();
  AOut.DatabaseController = AController;
  AOut.SetVariable(QStringLiteral("IN_SZAMLA_ID"), QString::number(ASzamlaID));
  if (!AOut.PrepareReport())
    return ::testing::AssertionFailure() << AReport.toStdString() << " was not prepared";
  return ::testing::AssertionSuccess();
}

// Each text appears in AText after the one before it.
inline void ExpectInOrder(const QString &AText, const QStringList &AParts)
{
  qsizetype at = 0;
  for (const QString &s : AParts) {
    const qsizetype found = AText.indexOf(s, at);
    EXPECT_GE(found, 0) << "missing after position " << at << ": " << s.toStdString() << "\n" << AText.toStdString();
    if (found >= 0)
      at = found + s.size();
  }
}

} // namespace invoicingtest
