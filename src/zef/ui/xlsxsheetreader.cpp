/*
 * Reads the first worksheet of a ZIP-packed workbook into a grid that grows as filled cells turn
 * up. FirstSheet follows the chain from workbook.xml through its relationships to the sheet part,
 * loads the shared strings, and then walks rows and cells. Each part is unpacked whole into memory
 * and parsed by the local function part, which decides whether a missing part is an error. The
 * strings must be loaded before the cells, which refer to them by index.
 */
#include "xlsxsheetreader.h"

#include <QFile>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <memory>

namespace {

constexpr const char *kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Closes the archive on every way out, raises included; zip_discard writes nothing back.
struct Archive
{
  zip_t *Z = nullptr;
  ~Archive()
  {
    if (Z)
      zip_discard(Z);
  }
};

using Doc = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

QString prop(xmlNode *ANode, const char *AName, const char *ANs = nullptr)
{
  xmlChar *v = ANs ? xmlGetNsProp(ANode, BAD_CAST AName, BAD_CAST ANs) : xmlGetProp(ANode, BAD_CAST AName);
  if (!v)
    return QString();
  const QString r = QString::fromUtf8(reinterpret_cast<const char *>(v));
  xmlFree(v);
  return r;
}

// libxml2 keeps the prefix apart from the name, so "x:row" and "row" both match "row".
bool is(xmlNode *ANode, const char *AName)
{
  return ANode->type == XML_ELEMENT_NODE && xmlStrcmp(ANode->name, BAD_CAST AName) == 0;
}

QString content(xmlNode *ANode)
{
  xmlChar *v = xmlNodeGetContent(ANode);
  const QString r = v ? QString::fromUtf8(reinterpret_cast<const char *>(v)) : QString();
  xmlFree(v);
  return r;
}

// Every <t> below the node, in order (rich text runs of a string).
QString texts(xmlNode *ANode)
{
  // Runs "Al" and "ma" join to "Alma". Only <r> is descended into, so the text of other children,
  // such as phonetic hints, is left out.
  QString r;
  for (xmlNode *n = ANode->children; n; n = n->next) {
    if (is(n, "t"))
      r += content(n);
    else if (is(n, "r"))
      r += texts(n);
  }
  return r;
}

// "BC12" -> column 54 and row 11 (both from 0); false when it is not a cell reference.
bool cellRef(const QString &ARef, int &ARow, int &AColumn)
{
  // The letters are base-26 digits from A = 1 to Z = 26: "BC" gives 2 * 26 + 3 = 55, less one is
  // 54. A fourth letter stays in the row part and makes the number conversion fail.
  int i = 0, col = 0;
  while (i < ARef.size() && ARef.at(i).isLetter() && i < 3)
    col = col * 26 + (ARef.at(i++).toUpper().unicode() - 'A' + 1);
  bool ok = false;
  const int row = ARef.mid(i).toInt(&ok);
  if (i == 0 || !ok || row < 1 || row > 1048576)
    return false;
  ARow = row - 1;
  AColumn = col - 1;
  return true;
}

} // namespace

TSheetRows TXlsxSheetReader::FirstSheet()
{
  Archive a;
  int err = 0;
  const QByteArray path = QFile::encodeName(FFileName);
  a.Z = zip_open(path.constData(), ZIP_RDONLY, &err);
  if (!a.Z)
    RaiseOpenError(FFileName, err);

  // Loads and parses one part. With ARequired false, a part that is absent, too large or not
  // parseable gives a null document; a failure while unpacking raises either way.
  const auto part = [&](const QString &AName, bool ARequired) -> Doc {
    zip_stat_t st;
    zip_stat_init(&st);
    const QByteArray name = AName.toUtf8();
    // The stated size is checked before the buffer is allocated from it; the limit is 64 * 1048576
    // = 67108864 bytes.
    if (zip_stat(a.Z, name.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        st.size > quint64(MaxPartSize)) {
      if (ARequired)
        RaiseOpenError(FFileName, ZIP_ER_NOENT);
      return Doc(nullptr, &xmlFreeDoc);
    }
    zip_file_t *f = zip_fopen(a.Z, name.constData(), 0);
    if (!f)
      RaiseOpenError(FFileName, zip_get_error(a.Z)->zip_err);
    QByteArray bytes(qsizetype(st.size), '\0');
    const zip_int64_t got = zip_fread(f, bytes.data(), st.size);
    zip_fclose(f);
    // A short read would leave zero bytes at the end of the buffer, so it counts as a read error.
    if (got != zip_int64_t(st.size))
      RaiseOpenError(FFileName, ZIP_ER_READ);
    Doc d(xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR |
                                                                                    XML_PARSE_NOWARNING),
          &xmlFreeDoc);
    if (!d && ARequired)
      RaiseOpenError(FFileName, ZIP_ER_INCONS);
    return d;
  };

  // The first sheet of the workbook, through the workbook's relationships.
  Doc wb = part(QStringLiteral("xl/workbook.xml"), true);
  // The first <sheet> in workbook order names its part only indirectly, by a relationship id.
  QString relId;
  for (xmlNode *n = xmlDocGetRootElement(wb.get())->children; n && relId.isEmpty(); n = n->next)
    if (is(n, "sheets"))
      for (xmlNode *s = n->children; s; s = s->next)
        if (is(s, "sheet")) {
          relId = prop(s, "id", kRelNs);
          break;
        }
  // Used when the relationships part gives no match for the id.
  QString target = QStringLiteral("worksheets/sheet1.xml");
  if (Doc rels = part(QStringLiteral("xl/_rels/workbook.xml.rels"), false))
    for (xmlNode *n = xmlDocGetRootElement(rels.get())->children; n; n = n->next)
      if (is(n, "Relationship") && prop(n, "Id") == relId)
        target = prop(n, "Target");
  // Targets are relative to the xl folder unless they start with a slash: "worksheets/sheet2.xml"
  // becomes "xl/worksheets/sheet2.xml", while "/xl/worksheets/sheet2.xml" only loses its slash, as
  // archive names have none in front.
  const QString sheetName = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;

  // Cells address these by position, so each <si> must add an entry, even an empty one.
  QStringList shared;
  if (Doc sst = part(QStringLiteral("xl/sharedStrings.xml"), false))
    for (xmlNode *n = xmlDocGetRootElement(sst.get())->children; n; n = n->next)
      if (is(n, "si"))
        shared << texts(n);

  TSheetRows rows;
  Doc sheet = part(sheetName, true);
  for (xmlNode *n = xmlDocGetRootElement(sheet.get())->children; n; n = n->next) {
    if (!is(n, "sheetData"))
      continue;
    int nextRow = 0;
    for (xmlNode *r = n->children; r; r = r->next) {
      if (!is(r, "row"))
        continue;
      bool ok = false;
      const int rowNo = prop(r, "r").toInt(&ok);
      // A row without a usable number follows the one before it: after row 5 (index 4) it gets
      // index 5.
      const int rowIndex = ok && rowNo >= 1 && rowNo <= 1048576 ? rowNo - 1 : nextRow;
      nextRow = rowIndex + 1;
      int nextCol = 0;
      for (xmlNode *c = r->children; c; c = c->next) {
        if (!is(c, "c"))
          continue;
        int row = rowIndex, col = nextCol;
        int refRow = 0, refCol = 0;
        // The cell's own reference wins over the counted position, for the row as well. Without
        // one, the cell goes right after its predecessor.
        if (cellRef(prop(c, "r"), refRow, refCol)) {
          row = refRow;
          col = refCol;
        }
        nextCol = col + 1;
        const QString type = prop(c, "t");
        QString value;
        bool inlineText = false;
        for (xmlNode *v = c->children; v; v = v->next) {
          if (is(v, "v"))
            value = content(v);
          else if (is(v, "is")) {
            value = texts(v);
            inlineText = true;
          }
        }
        TSheetCell cell;
        if (type == QLatin1String("s")) {
          // The value is an index into the shared strings; one out of range leaves the cell Empty.
          const int i = value.toInt(&ok);
          if (ok && i >= 0 && i < shared.size()) {
            cell.Type = TSheetCell::Kind::Text;
            cell.Text = shared.at(i);
          }
        } else if (inlineText || type == QLatin1String("str") || type == QLatin1String("inlineStr")) {
          cell.Type = TSheetCell::Kind::Text;
          cell.Text = value;
        } else if (!value.isEmpty() && type != QLatin1String("e")) {
          const double d = value.toDouble(&ok);
          if (ok) {
            cell.Type = TSheetCell::Kind::Number;
            cell.Number = d;
          }
        }
        // Empty cells are not stored, but nextCol has already moved past them.
        if (cell.Type == TSheetCell::Kind::Empty)
          continue;
        // Rows grow only as far as their last filled cell, so they differ in length and skipped
        // rows have no cells. A caller must check each row's size before indexing it.
        if (size_t(row) >= rows.size())
          rows.resize(size_t(row) + 1);
        if (size_t(col) >= rows[size_t(row)].size())
          rows[size_t(row)].resize(size_t(col) + 1);
        rows[size_t(row)][size_t(col)] = cell;
      }
    }
  }
  return rows;
}
