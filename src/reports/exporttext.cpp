/*
 * Turns the layout rows of a report into padded plain text. ToText goes over the rows twice: the
 * first pass collects the cell texts and the widest cell of each column, the second pads and joins
 * them, so no line is built before the last row has been measured. WriteDevice passes the finished
 * text on with the UTF8 setting.
 */
#include "exporttext.h"

#include "exportcsv.h"
#include "exportlayout.h"

namespace zef::report {

ZEF_RTTI_DEFINE_CLASS(TExportText, "zef.report.export")
{
  constexpr auto p = ::zef::TMemberVisibility::mvPublished;
  b.Field("UTF8", &Self::UTF8, p);
  b.Field("PageBreaks", &Self::PageBreaks, p);
}

TExportText::TExportText()
{
  DefaultExt = QStringLiteral(".txt");
}

QString TExportText::ToText(const TPreparedReport &AReport) const
{
  const TExportLayout layout = TExportLayout::Build(AReport, {DataOnly, -1});
  std::vector<QStringList> rows;
  std::vector<qsizetype> widths(size_t(layout.ColumnCount()), 0);
  for (const TExportLayoutRow &r : layout.Rows) {
    QStringList cells = layout.RowTexts(r);
    for (QString &c : cells)
      c.replace(u'\n', u' ');
    for (int c = 0; c < cells.size(); ++c)
      widths[size_t(c)] = std::max(widths[size_t(c)], cells[c].size());
    rows.push_back(std::move(cells));
  }
  QString out;
  int lastPage = -1;
  for (size_t i = 0; i < rows.size(); ++i) {
    // The -1 start keeps a form feed off the first line; rows and layout.Rows share one index.
    if (PageBreaks && lastPage >= 0 && layout.Rows[i].Page != lastPage)
      out += u'\f';
    lastPage = layout.Rows[i].Page;
    QString line;
    for (int c = 0; c < rows[i].size(); ++c)
      line += (c ? QStringLiteral(" ") : QString()) + rows[i][c].leftJustified(widths[size_t(c)]);
    while (line.endsWith(u' '))
      line.chop(1);
    out += line + QStringLiteral("\r\n");
  }
  return out;
}

void TExportText::WriteDevice(const TPreparedReport &AReport, QIODevice &ADevice)
{
  WriteText(ADevice, ToText(AReport), UTF8);
}

} // namespace zef::report
