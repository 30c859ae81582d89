#include "reportpdfwriter.h"

#include "reportpainter.h"
#include "reportpdfpages.h"
#include "reportpdfrewriter.h"
#include "reporttemplate.h"

#include "zef/common/zeftaskmanager.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <QThreadPool>

#include <malloc.h>

#include <algorithm>
#include <memory>
#include <numeric>

namespace zef::report {

namespace {

QPageLayout LayoutOf(const TPreparedPage &APage)
{
  // The paper size is stored as printed; the page size is given upright with the orientation.
  const QSizeF upright = APage.Landscape ? APage.PaperSize.transposed() : APage.PaperSize;
  return QPageLayout(QPageSize(upright, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                     APage.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                     QPageLayout::Millimeter);
}

// Qt's PDF engine compresses each page through two buffers of ten megabytes that it takes
// and frees again. With the C library's default thresholds every page maps them, or grows
// the heap by them, and hands the memory back when they are freed, so each page pays page
// faults and cross-processor TLB flushes for memory it hardly touches (over a third of the
// export's time). Blocks that size come from the heap, and freed memory stays there for the
// next page; the settings hold for the whole process, and are made once.
void KeepPageBuffers()
{
  static const bool kept = [] {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    return true;
  }();
  (void)kept;
}

// QPdfWriter's file, and the objects an incremental update replaces in it (the pages the
// page writer wrote).
struct TPainted
{
  QByteArray Raw;
  TPdfPageWriter::TObjects Objects;
};

// AFast: the pages the page writer takes are written by it, the rest painted as ever.
TPainted Paint(const TPreparedReport &AReport, const TPreparedReportInfo &AInfo, bool AFast)
{
  KeepPageBuffers();
  QByteArray raw;
  QBuffer buffer(&raw);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&buffer);
  pdf.setResolution(TReportPainter::ReferenceDpi);
  pdf.setTitle(AInfo.Title);
  pdf.setCreator(AInfo.Creator);
  if (!AReport.Pages.empty())
    pdf.setPageLayout(LayoutOf(AReport.Pages.front()));
  QPainter painter;
  if (!painter.begin(&pdf))
    ZEF_RAISE(EReportError, QStringLiteral("A PDF nem készíthető el"));
  // Later pages are shaped by other threads while this one paints.
  // Its shaped texts (two lists for each) are freed by a background job once the pages
  // are written: the user waits for the file, not for that.
  std::shared_ptr<TPageShaper> shaper = std::make_shared<TPageShaper>(AReport.Pages);
  const auto release = qScopeGuard([&] {
    zef::TaskPool().start([shaper = std::move(shaper)]() mutable { shaper.reset(); });
  });
  TPdfPageWriter writer;
  for (size_t i = 0; i < AReport.Pages.size(); ++i) {
    const TPreparedPage &page = AReport.Pages[i];
    if (i > 0) {
      pdf.setPageLayout(LayoutOf(page));
      pdf.newPage();
    }
    const TShapedPage &shaped = shaper->Page(i);
    // Left empty here; its content comes with the update.
    if (AFast && writer.Take(i, page, shaped, LayoutOf(page).fullRectPoints().height()))
      continue;
    const QRectF paper(0, 0, page.PaperSize.width() * TReportPainter::ReferencePixelsPerMm,
                       page.PaperSize.height() * TReportPainter::ReferencePixelsPerMm);
    TReportPainter::PaintPage(painter, page, paper, &shaped);
  }
  if (!writer.Empty()) {
    // With QPdfWriter's font numbering foreseeable, the pages are written meanwhile.
    if (writer.Taken() == AReport.Pages.size())
      writer.Prepare();
    pdf.newPage();
    writer.PaintGlyphs(painter);
  }
  painter.end();
  if (writer.Empty())
    return {raw, {}};
  std::optional<TPdfPageWriter::TObjects> objects = writer.Objects(raw);
  if (!objects)
    return Paint(AReport, AInfo, false);
  return {raw, std::move(*objects)};
}

// A PDF string of any text: UTF-16BE with its byte-order mark, in hexadecimal.
QByteArray PdfText(const QString &AText)
{
  QByteArray out("<FEFF");
  for (const QChar c : AText)
    out += QByteArray::number(c.unicode() + 0x10000, 16).mid(1).toUpper();
  return out + '>';
}

// An incremental update (PDF 1.7, 7.5.6): the painted file stays byte for byte, and the
// new versions of AObjects, with AInfo a new information dictionary (the painter's entries
// kept where ours are empty), a cross-reference section for them and a trailer pointing
// back at the old one are appended. Reading and writing the whole file again would cost
// more than painting it. Empty when the file's trailer is not of the plain form this
// extends.
QByteArray Appended(const QByteArray &ARaw, const TPdfPageWriter::TObjects &AObjects, const TPreparedReportInfo *AInfo)
{
  const qsizetype startXref = ARaw.lastIndexOf("startxref");
  const qsizetype trailerAt = startXref < 0 ? -1 : ARaw.lastIndexOf("trailer", startXref);
  if (trailerAt < 0)
    return {};
  const QString trailer = QString::fromLatin1(ARaw.mid(trailerAt, startXref - trailerAt));
  static const QRegularExpression sizeRe(QStringLiteral("/Size\\s+(\\d+)"));
  static const QRegularExpression rootRe(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
  static const QRegularExpression infoRe(QStringLiteral("/Info\\s+(\\d+)\\s+0\\s+R"));
  static const QRegularExpression idRe(QStringLiteral("/ID\\s*(\\[[^\\]]*\\])"));
  static const QRegularExpression prevRe(QStringLiteral("startxref\\s+(\\d+)"));
  const QRegularExpressionMatch sizeMatch = sizeRe.match(trailer), root = rootRe.match(trailer);
  const QRegularExpressionMatch prev = prevRe.match(QString::fromLatin1(ARaw.mid(startXref, 40)));
  if (!sizeMatch.hasMatch() || !root.hasMatch() || !prev.hasMatch())
    return {};
  // The painter's own entries (producer, creation date) stay; each sits on a line of its own.
  QList<QPair<QByteArray, QByteArray>> entries;
  if (const QRegularExpressionMatch info = infoRe.match(trailer); AInfo && info.hasMatch()) {
    const QByteArray head = '\n' + info.captured(1).toLatin1() + " 0 obj";
    const qsizetype at = ARaw.indexOf(head);
    const qsizetype open = at < 0 ? -1 : ARaw.indexOf("<<", at);
    const qsizetype close = open < 0 ? -1 : ARaw.indexOf(">>", open);
    if (close < 0)
      return {};
    for (const QByteArray &line : ARaw.mid(open + 2, close - open - 2).split('\n')) {
      const QByteArray entry = line.trimmed();
      const qsizetype blank = entry.indexOf(' ');
      if (entry.startsWith('/') && blank > 1)
        entries.append({entry.left(blank), entry.mid(blank + 1).trimmed()});
    }
  }
  auto set = [&](const QByteArray &AKey, const QString &AValue) {
    if (AValue.isEmpty())
      return;
    entries.removeIf([&](const auto &AEntry) { return AEntry.first == AKey; });
    entries.append({AKey, PdfText(AValue)});
  };
  if (AInfo) {
    set("/Title", AInfo->Title);
    set("/Author", AInfo->Author);
    set("/Subject", AInfo->Subject);
    set("/Creator", AInfo->Creator);
  }

  const int size = sizeMatch.captured(1).toInt();
  QByteArray out;
  out.reserve(ARaw.size() + 256 + std::accumulate(AObjects.begin(), AObjects.end(), qsizetype(0), [](qsizetype AAt, const auto &AObject) {
                return AAt + AObject.second.size() + 32;
              }));
  out.append(ARaw);
  if (!out.endsWith('\n'))
    out += '\n';
  std::vector<std::pair<int, qsizetype>> offsets;
  for (const auto &[object, body] : AObjects) {
    if (object <= 0 || object >= size)
      return {};
    offsets.emplace_back(object, out.size());
    out += QByteArray::number(object) + " 0 obj" + body;
    if (!out.endsWith('\n'))
      out += '\n';
    out += "endobj\n";
  }
  const int info = AInfo ? size : -1;
  if (AInfo) {
    offsets.emplace_back(info, out.size());
    out += QByteArray::number(info) + " 0 obj\n<<\n";
    for (const auto &[key, value] : entries)
      out += key + ' ' + value + '\n';
    out += ">>\nendobj\n";
  }
  // One subsection for each object, in the order of their numbers.
  std::sort(offsets.begin(), offsets.end());
  const qsizetype xrefAt = out.size();
  out += "xref\n";
  for (const auto &[object, offset] : offsets)
    out += QByteArray::number(object) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0') + " 00000 n\r\n";
  out += "trailer\n<< /Size " + QByteArray::number(AInfo ? size + 1 : size) + " /Root " + root.captured(1).toLatin1();
  if (AInfo)
    out += " /Info " + QByteArray::number(info) + " 0 R";
  else if (const QRegularExpressionMatch old = infoRe.match(trailer); old.hasMatch())
    out += " /Info " + old.captured(1).toLatin1() + " 0 R";
  if (const QRegularExpressionMatch id = idRe.match(trailer); id.hasMatch())
    out += " /ID " + id.captured(1).toLatin1();
  out += " /Prev " + prev.captured(1).toLatin1() + " >>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
  return out;
}

QByteArray Finish(const TPainted &APainted, const TPreparedReportInfo &AInfo, const TPdfExportOptions &AOptions)
{
  const bool locked = !AOptions.OwnerPassword.isEmpty() || !AOptions.UserPassword.isEmpty();
  if (!locked)
    if (QByteArray done = Appended(APainted.Raw, APainted.Objects, &AInfo); !done.isEmpty())
      return done;
  QByteArray raw = APainted.Raw;
  if (!APainted.Objects.empty()) {
    raw = Appended(APainted.Raw, APainted.Objects, nullptr);
    if (raw.isEmpty())
      return {};
  }
  try {
    TReportPdfRewriter rewriter;
    rewriter.Title = AInfo.Title.toStdString();
    rewriter.Author = AInfo.Author.toStdString();
    rewriter.Subject = AInfo.Subject.toStdString();
    rewriter.Creator = AInfo.Creator.toStdString();
    rewriter.UserPassword = AOptions.UserPassword.toStdString();
    rewriter.OwnerPassword = AOptions.OwnerPassword.toStdString();
    rewriter.AllowPrint = AOptions.AllowPrint;
    rewriter.AllowModify = AOptions.AllowModify;
    rewriter.AllowCopy = AOptions.AllowCopy;
    rewriter.AllowAnnotate = AOptions.AllowAnnotate;
    const std::string out = rewriter.Rewrite(raw.constData(), size_t(raw.size()));
    return QByteArray(out.data(), qsizetype(out.size()));
  } catch (const std::exception &e) {
    ZEF_RAISE(EReportError, QStringLiteral("A PDF nem készíthető el: %1").arg(QString::fromLocal8Bit(e.what())));
  }
}

}  // namespace

QByteArray TReportPdfWriter::ToBytes(const TPreparedReport &AReport, const TPdfExportOptions &AOptions)
{
  return ToBytes(AReport, AReport.Info, AOptions);
}

QByteArray TReportPdfWriter::ToBytes(const TPreparedReport &AReport, const TPreparedReportInfo &AInfo,
                                     const TPdfExportOptions &AOptions)
{
  // The pages taken by the page writer come with an update of QPdfWriter's file; one it
  // cannot update is painted whole.
  if (QByteArray done = Finish(Paint(AReport, AInfo, true), AInfo, AOptions); !done.isEmpty())
    return done;
  return Finish(Paint(AReport, AInfo, false), AInfo, AOptions);
}

void TReportPdfWriter::Write(const TPreparedReport &AReport, const TPdfExportOptions &AOptions, QIODevice &ADevice)
{
  const QByteArray bytes = ToBytes(AReport, AOptions);
  if (ADevice.write(bytes) != bytes.size())
    ZEF_RAISE(EReportError, QStringLiteral("A PDF nem írható: %1").arg(ADevice.errorString()));
}

void TReportPdfWriter::Write(const TPreparedReport &AReport, const TPdfExportOptions &AOptions, const QString &AFileName)
{
  const QByteArray bytes = ToBytes(AReport, AOptions);
  // Written whole or not at all: a failed export leaves no half file behind.
  QSaveFile file(AFileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    ZEF_RAISE(EReportError, QStringLiteral("A PDF nem írható: %1 (%2)").arg(AFileName, file.errorString()));
}

}  // namespace zef::report
