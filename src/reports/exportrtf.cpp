/*
 * Writes the report as one RTF document in which the text items become frames placed at their
 * measured positions. ToRtf writes the font table, the paper size and then the frames; the layout
 * supplies their order and the page changes, while the coordinates come from the items and not
 * from the layout's columns.
 */
#include "exportrtf.h"

#include "exportlayout.h"

#include <QStringList>

#include <cmath>

namespace zef::report {

ZEF_RTTI_DEFINE_CLASS(TExportRTF, "zef.report.export")
{
  constexpr auto p = ::zef::TMemberVisibility::mvPublished;
  b.Field("PictureType", &Self::PictureType, p);
  b.Field("Wysiwyg", &Self::Wysiwyg, p);
  b.Field("HeaderFooterMode", &Self::HeaderFooterMode, p);
  b.Field("AutoSize", &Self::AutoSize, p);
  b.Field("ExportPageBreaks", &Self::ExportPageBreaks, p);
  b.Field("ExportPictures", &Self::ExportPictures, p);
  b.Field("SuppressPageHeadersFooters", &Self::SuppressPageHeadersFooters, p);
}

namespace {

// A twip is 1/1440 inch: 210 mm gives 11905.5, rounded to 11906.
long Twips(qreal AMm)
{
  return std::lround(AMm * 1440 / 25.4);
}

// Plain ASCII stays, the control characters of the format are escaped, everything else
// goes as a Unicode escape with "?" for readers that do not know it.
QByteArray Escaped(const QString &AText)
{
  QByteArray out;
  for (QChar c : AText) {
    const char16_t u = c.unicode();
    if (u == u'\\' || u == u'{' || u == u'}') {
      out += '\\';
      out += char(u);
    } else if (u == u'\n') {
      // The blank ends the control word and is swallowed by the reader; without it a following
      // letter would be read as part of the word.
      out += "\\line ";
    } else if (u == u'\t') {
      out += "\\tab ";
    } else if (u == u'\r') {
    } else if (u < 0x80) {
      out += char(u);
    } else {
      out += "\\u" + QByteArray::number(int(int16_t(u))) + '?';
    }
  }
  return out;
}

} // namespace

TExportRTF::TExportRTF()
{
  DefaultExt = QStringLiteral(".rtf");
  OverwritePrompt = true;
}

QByteArray TExportRTF::ToRtf(const TPreparedReport &AReport) const
{
  const TExportLayout layout = TExportLayout::Build(AReport, {DataOnly || SuppressPageHeadersFooters, -1});
  QStringList fonts;
  for (const TExportLayoutRow &r : layout.Rows)
    for (const TExportLayoutCell &c : r.Cells)
      if (!fonts.contains(c.Item->Font.family()))
        fonts << c.Item->Font.family();
  // The header names font 0 as the default, so the table needs at least one entry.
  if (fonts.isEmpty())
    fonts << QStringLiteral("Arial");

  QByteArray rtf = "{\\rtf1\\ansi\\deff0\\uc1{\\fonttbl";
  for (int i = 0; i < fonts.size(); ++i)
    rtf += "{\\f" + QByteArray::number(i) + ' ' + Escaped(fonts[i]) + ";}";
  rtf += "}\n";
  // The first page sets paper size and orientation for the whole document.
  const TPreparedPage first = AReport.IsEmpty() ? TPreparedPage() : AReport.Pages.front();
  rtf += "\\paperw" + QByteArray::number(Twips(first.PaperSize.width())) + "\\paperh" +
         QByteArray::number(Twips(first.PaperSize.height())) + "\\margl0\\margr0\\margt0\\margb0";
  if (first.Landscape)
    rtf += "\\landscape";
  rtf += '\n';

  int lastPage = -1;
  for (const TExportLayoutRow &r : layout.Rows) {
    if (lastPage >= 0 && r.Page != lastPage)
      rtf += "\\page\n";
    lastPage = r.Page;
    for (const TExportLayoutCell &c : r.Cells)
      for (const TPreparedItem *item : c.Items) {
      const TPreparedItem &i = *item;
      // \pvpg and \phpg measure from the page's edges, so the rectangles go in unshifted. The
      // minus after \absh makes the height exact instead of a minimum.
      rtf += "{\\pard\\pvpg\\phpg\\posx" + QByteArray::number(Twips(i.Rect.left())) + "\\posy" +
             QByteArray::number(Twips(i.Rect.top())) + "\\absw" + QByteArray::number(Twips(i.Rect.width())) +
             "\\absh-" + QByteArray::number(Twips(i.Rect.height()));
      // Other alignments stay at the left default that \pard restores.
      if (i.Alignment & Qt::AlignRight)
        rtf += "\\qr";
      else if (i.Alignment & Qt::AlignHCenter)
        rtf += "\\qc";
      // \fs counts half points, so 10.5 pt is written as 21.
      rtf += "\\f" + QByteArray::number(fonts.indexOf(i.Font.family())) + "\\fs" +
             QByteArray::number(std::lround(i.Font.pointSizeF() * 2));
      if (i.Font.bold())
        rtf += "\\b";
      if (i.Font.italic())
        rtf += "\\i";
      // The blank parts the last control word from the text, and the closing brace ends the item's
      // font settings.
      rtf += ' ' + Escaped(i.Text) + "\\par}\n";
      }
  }
  rtf += "}\n";
  return rtf;
}

void TExportRTF::WriteDevice(const TPreparedReport &AReport, QIODevice &ADevice)
{
  WriteBytes(ADevice, ToRtf(AReport));
}

} // namespace zef::report
