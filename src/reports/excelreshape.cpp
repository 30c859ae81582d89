/*
 * Edits the report's template in place. On a page that qualifies, the data memos are walked in
 * order: a memo is first normalised, then a header memo is made from it in a new title band, and
 * the width is settled for the pair so that column and header stay aligned. The header height is
 * measured once and shared by the whole row. A reshaped page has two bands, so a second call
 * passes it by.
 */
#include "excelreshape.h"

#include "reportpainter.h"
#include "zefreport.h"

namespace zef::report {

void ReshapeExcelPages(TzefReport &AReport)
{
  TReportTemplate &t = AReport.Template();
  for (const auto &page : t.Pages) {
    if (!page->Name.startsWith(u"Excel") || !page->IsReportPage || page->Bands.size() != 1 ||
        page->Bands.front()->Kind != TBandKind::MasterData)
      continue;
    // Set before the hint test below, so a page whose first memo has no hint gets this height too,
    // though it is not reshaped.
    page->PaperHeight = 297;
    // Taken before InsertBand, since afterwards Bands.front() is the title band.
    TReportBand &data = *page->Bands.front();
    if (data.Objects.empty() || data.Objects.front()->Kind != TReportObjectKind::Memo ||
        data.Objects.front()->Hint.isEmpty())
      continue;
    // 20 pixels are 20 * 25.4 / 96, about 5.29 mm.
    data.Height = 20 * ExcelPixelMm;
    data.Stretched = true;
    TReportBand *title = page->InsertBand(0, TBandKind::ReportTitle, t.UniqueName(QStringLiteral("ReportTitle")));
    title->Height = 20 * ExcelPixelMm;
    QFont titleFont = data.Objects.front()->Font;
    titleFont.setBold(true);
    // Zero means not measured yet; the first memo fills it in.
    qreal headerHeight = 0;
    for (const auto &memo : data.Objects) {
      if (memo->Kind != TReportObjectKind::Memo)
        continue;
      TReportObject &m = *memo;
      m.Top = 0;
      m.Align = TObjectAlign::baLeft;
      m.AutoWidth = false;
      m.WordWrap = false;
      m.StretchMode = TStretchMode::smDontStretch;
      m.Font.setPointSizeF(9);
      if (m.DisplayFormat.Kind == TDisplayFormatKind::fkNumeric) {
        // A minimum only: 90 pixels (about 23.81 mm) plus both gaps; a wider memo keeps its width.
        m.Width = std::max(m.Width, 2 * m.GapX + 90 * ExcelPixelMm);
        m.HAlign = THAlign::haRight;
        // "%2.2f" becomes "%2.2n"; formats without the leading % or the closing f stay as they
        // are.
        QString &fmt = m.DisplayFormat.FormatStr;
        if (fmt.startsWith(u'%') && fmt.endsWith(u'f'))
          fmt.replace(u'f', u'n');
      } else if (m.DisplayFormat.Kind == TDisplayFormatKind::fkDateTime) {
        m.Width = std::max(m.Width, 2 * m.GapX + 78 * ExcelPixelMm);
      }
      TReportObject &c = *title->AddObject(TReportObjectKind::Memo, t.UniqueName(QStringLiteral("Memo")));
      c.Left = m.Left;
      c.Top = m.Top;
      c.Width = m.Width;
      c.Height = m.Height;
      c.Text = m.Hint + QStringLiteral("WW");  // measured with room to spare
      c.Align = m.Align;
      c.HAlign = m.HAlign;
      c.Visible = m.Visible;
      c.AutoWidth = m.AutoWidth;
      c.WordWrap = m.WordWrap;
      c.StretchMode = m.StretchMode;
      c.Font = titleFont;
      c.Font.setPointSizeF(10);
      const qreal need = TReportPainter::TextWidth(c.Font, c.Text);
      // The header may widen the column but not narrow it, and the data memo follows so that both
      // keep the same width.
      if (c.Width < need) {
        c.Width = need + 2 * c.GapX;
        m.Width = c.Width;
      }
      if (headerHeight == 0)
        headerHeight = TReportPainter::TextHeight(c.Font, c.Text, c.Width, false) + 2 * c.GapY;
      c.Height = headerHeight;
      m.Height = headerHeight;
      c.Text = m.Hint;
      // From here on the data memo's hint holds the name of its header memo, so the caption has to
      // be read from it first.
      m.Hint = c.Name;
    }
  }
}

}  // namespace zef::report
