/*
 * Writes text documents and spreadsheets in OpenDocument format as a zip package of three entries.
 * WriteDevice builds the package and leaves the media type and content.xml to the concrete class;
 * both Content methods take their rows from TExportLayout and stream them through StartContent and
 * WriteOdfText. The XML is written strictly forward, so an element's attributes must come right
 * after its start, before any text or child.
 */
#include "exportodf.h"

#include "exportlayout.h"
#include "exportzippackage.h"

#include <QDate>
#include <QDateTime>
#include <QXmlStreamWriter>

namespace zef::report {

ZEF_RTTI_DEFINE_CLASS(TExportODF, "zef.report.export")
{
  constexpr auto p = ::zef::TMemberVisibility::mvPublished;
  b.Field("Background", &Self::Background, p);
  b.Field("Language", &Self::Language, p);
  b.Field("PictureType", &Self::PictureType, p);
}

ZEF_RTTI_DEFINE_CLASS(TExportODT, "zef.report.export")
{
}

ZEF_RTTI_DEFINE_CLASS(TExportODS, "zef.report.export")
{
}

namespace {

// Readers compare these namespace names character by character. The prefixes bound to them in
// StartContent are free to choose, the names are not.
const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kFo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString kManifest = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");

void StartContent(QXmlStreamWriter &w)
{
  w.writeStartDocument();
  // Declared ahead of the root element, the namespaces land on it and hold for the whole document,
  // so the elements below use these prefixes.
  w.writeNamespace(kOffice, QStringLiteral("office"));
  w.writeNamespace(kText, QStringLiteral("text"));
  w.writeNamespace(kTable, QStringLiteral("table"));
  w.writeNamespace(kStyle, QStringLiteral("style"));
  w.writeNamespace(kFo, QStringLiteral("fo"));
  // The root stays open on return: the caller adds its children and closes everything with
  // writeEndDocument.
  w.writeStartElement(kOffice, QStringLiteral("document-content"));
  w.writeAttribute(kOffice, QStringLiteral("version"), QStringLiteral("1.2"));
}

// Text with its line breaks and tabs as the format's own elements.
void WriteOdfText(QXmlStreamWriter &w, const QString &AText)
{
  // As plain characters, tabs and line breaks would be collapsed to a blank by an OpenDocument
  // reader. "A\tB" becomes the text A, an empty tab element and the text B.
  WriteTextRuns(
      AText, [&](const QString &ARun) { w.writeCharacters(ARun); },
      [&](QChar AControl) {
        w.writeEmptyElement(kText, AControl == u'\t' ? QStringLiteral("tab") : QStringLiteral("line-break"));
      });
}

QByteArray Manifest(const QString &AMediaType)
{
  QByteArray bytes;
  QXmlStreamWriter w(&bytes);
  w.writeStartDocument();
  w.writeNamespace(kManifest, QStringLiteral("manifest"));
  w.writeStartElement(kManifest, QStringLiteral("manifest"));
  w.writeAttribute(kManifest, QStringLiteral("version"), QStringLiteral("1.2"));
  // The path "/" stands for the package itself, so it carries the document's media type, the same
  // string as the mimetype entry.
  for (const auto &[path, type] : {std::pair{QStringLiteral("/"), AMediaType},
                                   std::pair{QStringLiteral("content.xml"), QStringLiteral("text/xml")}}) {
    w.writeEmptyElement(kManifest, QStringLiteral("file-entry"));
    w.writeAttribute(kManifest, QStringLiteral("full-path"), path);
    w.writeAttribute(kManifest, QStringLiteral("media-type"), type);
  }
  w.writeEndDocument();
  return bytes;
}

} // namespace

void TExportODF::WriteDevice(const TPreparedReport &AReport, QIODevice &ADevice)
{
  TExportZipPackage zip;
  // The format wants mimetype as the first entry, stored uncompressed, so that the file type can
  // be recognised from the leading bytes. Keep this call ahead of the others.
  zip.Add(QStringLiteral("mimetype"), MediaType().toLatin1(), true);
  zip.Add(QStringLiteral("META-INF/manifest.xml"), Manifest(MediaType()));
  zip.Add(QStringLiteral("content.xml"), Content(AReport));
  WriteBytes(ADevice, zip.Bytes());
}

TExportODT::TExportODT()
{
  DefaultExt = QStringLiteral(".odt");
}

QByteArray TExportODT::Content(const TPreparedReport &AReport) const
{
  QByteArray bytes;
  QXmlStreamWriter w(&bytes);
  StartContent(w);
  // The styles have to precede the body. The one defined here starts a new page before its
  // paragraph and is referred to by its name in the row loop.
  w.writeStartElement(kOffice, QStringLiteral("automatic-styles"));
  w.writeStartElement(kStyle, QStringLiteral("style"));
  w.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("PageBreak"));
  w.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("paragraph"));
  // The writer keeps an empty element's tag open until something else is written, so the next
  // attribute still belongs to it.
  w.writeEmptyElement(kStyle, QStringLiteral("paragraph-properties"));
  w.writeAttribute(kFo, QStringLiteral("break-before"), QStringLiteral("page"));
  w.writeEndElement();
  w.writeEndElement();
  w.writeStartElement(kOffice, QStringLiteral("body"));
  w.writeStartElement(kOffice, QStringLiteral("text"));
  // DataOnly drops the page headers and footers; -1 takes all pages.
  const TExportLayout layout = TExportLayout::Build(AReport, {DataOnly, -1});
  int lastPage = -1;
  for (const TExportLayoutRow &r : layout.Rows) {
    w.writeStartElement(kText, QStringLiteral("p"));
    // The break sits on the first paragraph of a new page, and the very first paragraph gets none.
    // Rows from pages 0, 0 and 1 give one break, on the third paragraph. A page without rows adds
    // no blank page: going from 0 to 2 is also one break.
    if (lastPage >= 0 && r.Page != lastPage)
      w.writeAttribute(kText, QStringLiteral("style-name"), QStringLiteral("PageBreak"));
    lastPage = r.Page;
    WriteOdfText(w, TExportLayout::RowLine(r));
    w.writeEndElement();
  }
  // Closes the elements still open: text, body and the root.
  w.writeEndDocument();
  return bytes;
}

TExportODS::TExportODS()
{
  DefaultExt = QStringLiteral(".ods");
}

QByteArray TExportODS::Content(const TPreparedReport &AReport) const
{
  QByteArray bytes;
  QXmlStreamWriter w(&bytes);
  StartContent(w);
  w.writeStartElement(kOffice, QStringLiteral("body"));
  w.writeStartElement(kOffice, QStringLiteral("spreadsheet"));
  w.writeStartElement(kTable, QStringLiteral("table"));
  w.writeAttribute(kTable, QStringLiteral("name"), QStringLiteral("Lap1"));
  // The rows of all pages go into one sheet, with nothing between pages.
  const TExportLayout layout = TExportLayout::Build(AReport, {DataOnly, -1});
  w.writeEmptyElement(kTable, QStringLiteral("table-column"));
  // One declaration covers all columns. The repeat count has to be positive, hence the 1 for a
  // report without text items.
  w.writeAttribute(kTable, QStringLiteral("number-columns-repeated"), QString::number(std::max(1, layout.ColumnCount())));
  for (const TExportLayoutRow &r : layout.Rows) {
    w.writeStartElement(kTable, QStringLiteral("table-row"));
    int column = 0;
    for (const TExportLayoutCell &c : r.Cells) {
      // The variable column is the next free position in the row. With cells in columns 0 and 3 it
      // is 1 after the first, so 3 - 1 = 2 and one empty cell repeated twice fills the gap.
      // Columns after the last cell are not written.
      if (c.Column > column) {
        w.writeEmptyElement(kTable, QStringLiteral("table-cell"));
        // A missing repeat count means 1, so a gap of one column needs no attribute.
        if (c.Column - column > 1)
          w.writeAttribute(kTable, QStringLiteral("number-columns-repeated"), QString::number(c.Column - column));
      }
      column = c.Column + 1;
      w.writeStartElement(kTable, QStringLiteral("table-cell"));
      // The type and value come from the cell's first item, while the paragraph below shows the
      // joined text of all its items.
      const QVariant &v = c.Item->Value;
      switch (CellValueKind(v)) {
      case TCellValueKind::Integer:
      case TCellValueKind::Number:
        w.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("float"));
        // 17 significant digits are enough to read back the same double; 0.1 is written as
        // 0.10000000000000001.
        w.writeAttribute(kOffice, QStringLiteral("value"), QString::number(v.toDouble(), 'g', 17));
        break;
      case TCellValueKind::Date:
        w.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("date"));
        w.writeAttribute(kOffice, QStringLiteral("date-value"), v.toDate().toString(Qt::ISODate));
        break;
      case TCellValueKind::DateTime:
        w.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("date"));
        // The format has no separate type for a date with time: the value type is again date, and
        // the ISO form adds the time after a T.
        w.writeAttribute(kOffice, QStringLiteral("date-value"), v.toDateTime().toString(Qt::ISODate));
        break;
      case TCellValueKind::Boolean:
        w.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("boolean"));
        w.writeAttribute(kOffice, QStringLiteral("boolean-value"), v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        break;
      case TCellValueKind::Text:
        w.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("string"));
      }
      // Holds the text as printed in the report, beside the raw value in the attributes.
      w.writeStartElement(kText, QStringLiteral("p"));
      WriteOdfText(w, c.Text);
      w.writeEndElement();
      w.writeEndElement();
    }
    w.writeEndElement();
  }
  w.writeEndDocument();
  return bytes;
}

} // namespace zef::report
