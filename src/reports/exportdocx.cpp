/*
 * Builds the document's XML from the layout rows with a stream writer, then packs it with two
 * fixed parts that let a reader find it. Document writes one paragraph with one run per row and
 * closes the body with the section settings, which it takes from the first prepared page. Page
 * breaks come from comparing a row's page with that of the row before it.
 */
#include "exportdocx.h"

#include "exportlayout.h"
#include "exportzippackage.h"

#include <QXmlStreamWriter>

#include <cmath>

namespace zef::report {

ZEF_RTTI_DEFINE_CLASS(TExportDOCX, "zef.report.export")
{
  b.Field("PictureType", &Self::PictureType, ::zef::TMemberVisibility::mvPublished);
}

namespace {

// The writer matches elements by this address and puts the prefix "w" before them, which Document
// binds to it.
const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

// Millimetres to twentieths of a point, 1440 to the inch, rounded to whole numbers: 210 mm gives
// 11906, 297 mm gives 16838.
QString Twips(qreal AMm)
{
  return QString::number(std::lround(AMm * 1440 / 25.4));
}

// Splits the text into plain stretches and control characters, because a tab or line break has to
// be an element of its own beside the text elements. It must be called while a run is open.
void WriteRunText(QXmlStreamWriter &w, const QString &AText)
{
  WriteTextRuns(
      AText,
      [&](const QString &ARun) {
        w.writeStartElement(kW, QStringLiteral("t"));
        // Without this attribute Word drops spaces at the start and end of the text.
        w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        w.writeCharacters(ARun);
        w.writeEndElement();
      },
      [&](QChar AControl) { w.writeEmptyElement(kW, AControl == u'\t' ? QStringLiteral("tab") : QStringLiteral("br")); });
}

QByteArray Document(const TPreparedReport &AReport, bool ADataOnly)
{
  QByteArray bytes;
  QXmlStreamWriter w(&bytes);
  w.writeStartDocument();
  // Has to come before the root element is started, so that the prefix is declared on it.
  w.writeNamespace(kW, QStringLiteral("w"));
  w.writeStartElement(kW, QStringLiteral("document"));
  w.writeStartElement(kW, QStringLiteral("body"));
  const TExportLayout layout = TExportLayout::Build(AReport, {ADataOnly, -1});
  // No page seen yet, which keeps a break from being written before the first row.
  int lastPage = -1;
  for (const TExportLayoutRow &r : layout.Rows) {
    w.writeStartElement(kW, QStringLiteral("p"));
    w.writeStartElement(kW, QStringLiteral("r"));
    // Rows on pages 0, 0, 1 get one break, at the start of the third row's run. A page without
    // rows adds no break of its own.
    if (lastPage >= 0 && r.Page != lastPage) {
      w.writeEmptyElement(kW, QStringLiteral("br"));
      // Attributes must follow writeEmptyElement directly, as the writer closes the tag at the
      // next element or text.
      w.writeAttribute(kW, QStringLiteral("type"), QStringLiteral("page"));
    }
    lastPage = r.Page;
    WriteRunText(w, TExportLayout::RowLine(r));
    w.writeEndElement();
    w.writeEndElement();
  }
  // An empty report has no front page to read, so a default page supplies the measures.
  const TPreparedPage page = AReport.IsEmpty() ? TPreparedPage() : AReport.Pages.front();
  // The section settings have to be the last element of the body, after the paragraphs.
  w.writeStartElement(kW, QStringLiteral("sectPr"));
  w.writeEmptyElement(kW, QStringLiteral("pgSz"));
  w.writeAttribute(kW, QStringLiteral("w"), Twips(page.PaperSize.width()));
  w.writeAttribute(kW, QStringLiteral("h"), Twips(page.PaperSize.height()));
  if (page.Landscape)
    w.writeAttribute(kW, QStringLiteral("orient"), QStringLiteral("landscape"));
  w.writeEmptyElement(kW, QStringLiteral("pgMar"));
  w.writeAttribute(kW, QStringLiteral("top"), Twips(page.TopMargin));
  w.writeAttribute(kW, QStringLiteral("right"), Twips(page.RightMargin));
  w.writeAttribute(kW, QStringLiteral("bottom"), Twips(page.BottomMargin));
  w.writeAttribute(kW, QStringLiteral("left"), Twips(page.LeftMargin));
  // Closes the section settings; writeEndDocument closes the body and the root, which are still
  // open.
  w.writeEndElement();
  w.writeEndDocument();
  return bytes;
}

} // namespace

TExportDOCX::TExportDOCX()
{
  DefaultExt = QStringLiteral(".docx");
}

void TExportDOCX::WriteDevice(const TPreparedReport &AReport, QIODevice &ADevice)
{
  // The content types name the kind of each part and the relationships point to the main document,
  // so the part name "word/document.xml" must stay the same in all three entries.
  TExportZipPackage zip;
  zip.Add(QStringLiteral("[Content_Types].xml"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/word/document.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
          "</Types>\n");
  zip.Add(QStringLiteral("_rels/.rels"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
          "Target=\"word/document.xml\"/></Relationships>\n");
  zip.Add(QStringLiteral("word/document.xml"), Document(AReport, DataOnly));
  WriteBytes(ADevice, zip.Bytes());
}

} // namespace zef::report
