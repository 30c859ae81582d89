/*
 * Turns the rebuilt layout rows into separated text and writes it in one piece. ToText does the
 * formatting without touching a device, WriteDevice adds the encoding through WriteText. The whole
 * text is held in memory before the first byte goes out.
 */
#include "exportcsv.h"

#include "exportlayout.h"

#include "zef/common/ansicodepage.h"

namespace zef::report {

ZEF_RTTI_DEFINE_CLASS(TExportCSV, "zef.report.export")
{
  constexpr auto p = ::zef::TMemberVisibility::mvPublished;
  b.Field("Separator", &Self::Separator, p);
  b.Field("UTF8", &Self::UTF8, p);
}

namespace {

// Quotes only where needed: with ";" as separator, a;b becomes "a;b" and 5" becomes "5""". Line
// breaks inside a cell also force quotes, otherwise they would end the row.
QString Quoted(const QString &AText, const QString &ASeparator)
{
  if (!AText.contains(ASeparator) && !AText.contains(u'"') && !AText.contains(u'\n') && !AText.contains(u'\r'))
    return AText;
  QString q = AText;
  q.replace(u'"', QStringLiteral("\"\""));
  return u'"' + q + u'"';
}

} // namespace

TExportCSV::TExportCSV()
{
  DefaultExt = QStringLiteral(".csv");
  DataOnly = true;
}

QString TExportCSV::ToText(const TPreparedReport &AReport) const
{
  // The -1 takes the rows of the whole report, where a page index would take one page.
  const TExportLayout layout = TExportLayout::Build(AReport, {DataOnly, -1});
  QString out;
  for (const TExportLayoutRow &r : layout.Rows) {
    QStringList cells = layout.RowTexts(r);
    for (QString &c : cells)
      c = Quoted(c, Separator);
    out += cells.join(Separator) + QStringLiteral("\r\n");
  }
  return out;
}

void TExportCSV::WriteDevice(const TPreparedReport &AReport, QIODevice &ADevice)
{
  WriteText(ADevice, ToText(AReport), UTF8);
}

void WriteText(QIODevice &ADevice, const QString &AText, bool AUtf8WithBom)
{
  WriteBytes(ADevice, AUtf8WithBom ? QByteArray("\xEF\xBB\xBF") + AText.toUtf8() : ::zef::StringToAnsi(AText));
}

} // namespace zef::report
