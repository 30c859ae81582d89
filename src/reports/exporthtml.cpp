/*
 * Builds the complete page as one string in ToHtml and leaves only the writing to WriteFile and
 * WriteDevice. With FixedWidth a report page becomes a box of the paper's size with its items
 * placed by absolute millimetre positions; otherwise it becomes a table built from the page's
 * layout rows. Pictures are either embedded in the text or collected for the caller, who then has
 * to write them next to the page.
 */
#include "exporthtml.h"

#include "exportlayout.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

namespace zef::report {

ZEF_RTTI_DEFINE_CLASS(TExportHTML, "zef.report.export")
{
  constexpr auto p = ::zef::TMemberVisibility::mvPublished;
  b.Field("Background", &Self::Background, p);
  b.Field("Centered", &Self::Centered, p);
  b.Field("EmptyLines", &Self::EmptyLines, p);
  b.Field("Print", &Self::Print, p);
  b.Field("PictureType", &Self::PictureType, p);
  b.Field("ExportStyles", &Self::ExportStyles, p);
  b.Field("PicsInSameFolder", &Self::PicsInSameFolder, p);
  b.Field("ExportPictures", &Self::ExportPictures, p);
  b.Field("FixedWidth", &Self::FixedWidth, p);
  b.Field("Multipage", &Self::Multipage, p);
  b.Field("Navigator", &Self::Navigator, p);
}

namespace {

// QString::number uses a decimal point whatever the locale, as CSS requires: 12.5 gives "12.50mm".
QString Mm(qreal AValue)
{
  return QString::number(AValue, 'f', 2) + QStringLiteral("mm");
}

// Escaping comes first; the other way round the inserted <br> tags would be escaped too.
QString Escaped(const QString &AText)
{
  QString t = AText.toHtmlEscaped();
  t.replace(u'\n', QStringLiteral("<br>"));
  return t;
}

// The family name is escaped because the result goes into a style attribute. Left alignment writes
// nothing, being the browser's default for left-to-right text.
QString FontStyle(const TPreparedItem &AItem)
{
  QString s = QStringLiteral("font-family:'%1';font-size:%2pt;color:%3;")
                  .arg(AItem.Font.family().toHtmlEscaped(), QString::number(AItem.Font.pointSizeF(), 'f', 1),
                       AItem.TextColor.name());
  if (AItem.Font.bold())
    s += QStringLiteral("font-weight:bold;");
  if (AItem.Font.italic())
    s += QStringLiteral("font-style:italic;");
  if (AItem.Font.underline())
    s += QStringLiteral("text-decoration:underline;");
  if (AItem.Alignment & Qt::AlignRight)
    s += QStringLiteral("text-align:right;");
  else if (AItem.Alignment & Qt::AlignHCenter)
    s += QStringLiteral("text-align:center;");
  return s;
}

// Writes one border rule per side set in FrameSides, so an item without sides gets an empty
// string.
QString FrameStyle(const TPreparedItem &AItem)
{
  QString s;
  const QString border = QStringLiteral("%1 solid %2;").arg(Mm(AItem.FrameWidth), AItem.FrameColor.name());
  if (AItem.FrameSides & fsLeft)
    s += QStringLiteral("border-left:") + border;
  if (AItem.FrameSides & fsTop)
    s += QStringLiteral("border-top:") + border;
  if (AItem.FrameSides & fsRight)
    s += QStringLiteral("border-right:") + border;
  if (AItem.FrameSides & fsBottom)
    s += QStringLiteral("border-bottom:") + border;
  return s;
}

} // namespace

TExportHTML::TExportHTML()
{
  DefaultExt = QStringLiteral(".html");
}

// Pictures are embedded unless both a base name and a list are given. AReport is only read, and
// the list is appended to, not cleared.
QString TExportHTML::ToHtml(const TPreparedReport &AReport, const QString &APictureBase,
                            std::vector<TPicture> *APictures) const
{
  // Any picture type other than JPG is written as PNG.
  const bool jpeg = PictureType == TExportPictureType::gpJPG;
  int pictureNo = 0;
  // Encodes the image and returns what belongs in the src attribute: a data address with the bytes
  // in base64, or a file name. With the base "list", the first two PNG pictures are "list.1.png"
  // and "list.2.png".
  auto picture = [&](const QImage &AImage) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    AImage.save(&b, jpeg ? "JPG" : "PNG");
    if (APictureBase.isEmpty() || !APictures)
      return QStringLiteral("data:image/%1;base64,").arg(jpeg ? QStringLiteral("jpeg") : QStringLiteral("png")) +
             QString::fromLatin1(bytes.toBase64());
    const QString name =
        APictureBase + u'.' + QString::number(++pictureNo) + (jpeg ? QStringLiteral(".jpg") : QStringLiteral(".png"));
    // The list keeps the plain name for the file system; only the returned copy is escaped for the
    // attribute.
    APictures->push_back({name, bytes});
    return name.toHtmlEscaped();
  };

  QString h = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
              AReport.Info.Title.toHtmlEscaped() + QStringLiteral("</title>\n");
  // The page box is positioned relative so that the absolute positions of the items inside count
  // from its corner. The pre-wrap setting keeps runs of spaces that HTML would otherwise collapse.
  h += QStringLiteral("<style>\nbody{margin:0;background:#fff;}\n"
                      ".page{position:relative;overflow:hidden;background:#fff;margin:0 0 4mm 0;}\n"
                      ".page div{position:absolute;overflow:hidden;white-space:pre-wrap;}\n"
                      "table.page{border-collapse:collapse;width:100%;}\n"
                      "@media print{.page{page-break-after:always;}}\n</style>\n");
  if (Print)
    h += QStringLiteral("<script>window.onload=function(){window.print();};</script>\n");
  h += QStringLiteral("</head>\n<body>\n");
  if (Centered)
    h += QStringLiteral("<center>\n");

  for (int p = 0; p < AReport.PageCount(); ++p) {
    const TPreparedPage &page = AReport.Pages[size_t(p)];
    // Anchors count from one: the first page is "page1".
    h += QStringLiteral("<a name=\"page%1\"></a>\n").arg(p + 1);
    if (FixedWidth) {
      h += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2;\">\n")
               .arg(Mm(page.PaperSize.width()), Mm(page.PaperSize.height()));
      for (const TPreparedItem &i : page.Items) {
        // The table branch leaves this choice to the layout; here the items are walked directly,
        // so it is made per item.
        if (DataOnly && IsPageHeaderOrFooter(i.BandKind))
          continue;
        const QRectF r = i.Rect;
        // A line's rectangle can have no height or a negative extent, so the smaller edge is the
        // start and the frame width the least thickness. From (10, 20) to (60, 20) with a 0.1
        // frame, the box is 50.00mm wide and 0.10mm high.
        if (i.Kind == TPreparedItemKind::Line) {
          // A line as the thin box it covers.
          h += QStringLiteral("<div style=\"left:%1;top:%2;width:%3;height:%4;background:%5;\"></div>\n")
                   .arg(Mm(std::min(r.left(), r.right())), Mm(std::min(r.top(), r.bottom())),
                        Mm(std::max(std::abs(r.width()), i.FrameWidth)),
                        Mm(std::max(std::abs(r.height()), i.FrameWidth)), i.FrameColor.name());
          continue;
        }
        if (i.Kind == TPreparedItemKind::Image && !ExportPictures)
          continue;
        QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                            .arg(Mm(r.left()), Mm(r.top()), Mm(r.width()), Mm(r.height()));
        // An invalid colour stands for no fill, so what lies beneath stays visible.
        if (Background && i.FillColor.isValid())
          style += QStringLiteral("background:%1;").arg(i.FillColor.name());
        style += FrameStyle(i);
        if (i.Kind == TPreparedItemKind::Text && ExportStyles)
          style += FontStyle(i);
        // An image item without picture data still gets its box, with its fill and frame but no
        // img tag.
        h += QStringLiteral("<div style=\"%1\">").arg(style);
        if (i.Kind == TPreparedItemKind::Text)
          h += Escaped(i.Text);
        else if (i.Kind == TPreparedItemKind::Image && !i.Image.isNull())
          h += QStringLiteral("<img src=\"%1\" style=\"width:100%;height:100%;\" alt=\"\">").arg(picture(i.Image));
        h += QStringLiteral("</div>\n");
      }
      h += QStringLiteral("</div>\n");
    } else {
      // Built for page p alone, so column positions are worked out per page and may differ from
      // one table to the next.
      const TExportLayout layout = TExportLayout::Build(AReport, {DataOnly, p});
      h += QStringLiteral("<table class=\"page\">\n");
      for (const TExportLayoutRow &row : layout.Rows) {
        h += QStringLiteral("<tr>");
        // Sorts the row's cells into one slot per column. The pointers refer into layout, which
        // outlives the row, and a cell's Column must be below ColumnCount.
        std::vector<const TExportLayoutCell *> byColumn(size_t(layout.ColumnCount()), nullptr);
        for (const TExportLayoutCell &c : row.Cells)
          byColumn[size_t(c.Column)] = &c;
        for (const TExportLayoutCell *c : byColumn) {
          // The empty cell holds the column's place; without it the following cells would move
          // left.
          if (!c) {
            h += QStringLiteral("<td></td>");
            continue;
          }
          QString style = ExportStyles ? FontStyle(*c->Item) : QString();
          if (Background && c->Item->FillColor.isValid())
            style += QStringLiteral("background:%1;").arg(c->Item->FillColor.name());
          // Style and text go in through a single arg call, so a "%1" within the cell's text is
          // not taken for a placeholder.
          h += QStringLiteral("<td style=\"%1\">%2</td>").arg(style, Escaped(c->Text));
        }
        h += QStringLiteral("</tr>\n");
      }
      h += QStringLiteral("</table>\n");
    }
  }
  if (Centered)
    h += QStringLiteral("</center>\n");
  h += QStringLiteral("</body>\n</html>\n");
  return h;
}

// Separate picture files are only written when pictures are wanted and belong in the same folder.
// In the other cases the base writes one file through WriteDevice, with any pictures embedded.
void TExportHTML::WriteFile(const TPreparedReport &AReport, const QString &AFileName)
{
  if (!ExportPictures || !PicsInSameFolder) {
    TExportFilter::WriteFile(AReport, AFileName);
    return;
  }
  const QFileInfo fi(AFileName);
  std::vector<TPicture> pictures;
  // The base name without folder keeps the references relative, so the page and its pictures can
  // be moved together.
  const QString html = ToHtml(AReport, fi.completeBaseName(), &pictures);
  // Pictures go first, so a failure among them throws before the page that refers to them is
  // replaced. Pictures already written by then remain.
  for (const TPicture &pic : pictures)
    WriteWholeFile(fi.dir().filePath(pic.FileName), pic.Bytes);
  WriteWholeFile(AFileName, html.toUtf8());
}

// A device has no folder for further files, so ToHtml is called without a base name and embeds the
// pictures.
void TExportHTML::WriteDevice(const TPreparedReport &AReport, QIODevice &ADevice)
{
  WriteBytes(ADevice, ToHtml(AReport).toUtf8());
}

} // namespace zef::report
