/*
 * Writes a grid's rows as a workbook, CSV, plain text, XML or HTML. Each format starts from
 * Collect, which gathers the captions, the column indexes and the rows, with group rows mixed in
 * among the data rows. Data rows hold just an index into the data set, and their values are read
 * while the output is built, so the data set must not change in between. The text formats build
 * one complete string that WriteText then saves, while the workbook is written cell by cell
 * through libxlsxwriter.
 */
#include "zefgridexport.h"

#include "zef/common/datetime.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamWriter>
#include <xlsxwriter.h>

namespace zef {

namespace {

// Captions and Columns run in parallel: the exporters use one index for both, so whatever is added
// to one must be added to the other.
struct Table
{
  QStringList Captions;
  QList<int> Columns;
  std::vector<TzefGridModel::ExportRow> Rows;
};

// The tables of files carry the preview line's text as their last column, so each row
// keeps it; the HTML page (and the print) draws it under the row as the grid does.
Table Collect(const TzefGrid &grid, bool previewAsColumn = true)
{
  Table t{grid.VisibleColumnCaptions(), grid.VisibleColumns(), grid.Model()->AllRows()};
  if (previewAsColumn && grid.PreviewColumn() >= 0) {
    t.Captions << grid.Model()->ColumnCaption(grid.PreviewColumn());
    t.Columns << grid.PreviewColumn();
  }
  return t;
}

// The display text of a cell, formatted by the model as for the grid. It is empty for a column not
// bound to a field and for a row without a data index, so callers need no check of their own.
QString Cell(const TzefGrid &grid, const TzefGridModel::ExportRow &r, int column)
{
  const TzefGridModel &m = *grid.Model();
  const int fi = m.FieldIndexOfColumn(column);
  if (fi < 0 || r.DataIndex < 0)
    return QString();
  return m.FormatCell(column, m.DataSet()->ViewValue(r.DataIndex, fi));
}

// QSaveFile writes to a temporary file and replaces the target in commit, so a failed export
// leaves an existing file untouched. A write error is remembered and makes commit return false,
// which is why the result of write is not tested.
void WriteText(const QString &fileName, const QString &text)
{
  QSaveFile f(fileName);
  if (!f.open(QIODevice::WriteOnly))
    ZEF_RAISE(EzefGridExportException, QStringLiteral("Cannot create file \"%1\"").arg(fileName));
  f.write(text.toUtf8());
  if (!f.commit())
    ZEF_RAISE(EzefGridExportException, QStringLiteral("Cannot write file \"%1\"").arg(fileName));
}

// Quotes a field only when it holds the separator, a quote or a line break, and doubles the quotes
// inside. With a semicolon as separator, a;b becomes "a;b", 5" becomes "5""", and plain text stays
// as it is.
QString CsvQuote(const QString &s, QChar sep)
{
  if (!s.contains(sep) && !s.contains(u'"') && !s.contains(u'\n') && !s.contains(u'\r'))
    return s;
  QString q = s;
  q.replace(u'"', QStringLiteral("\"\""));
  return u'"' + q + u'"';
}

// Excel's own number picture for a column (money with two decimals by default).
QByteArray XlsxNumberFormat(const TzefGridColumn &c, TzefFieldType t)
{
  // The column's own DisplayFormat wins, except for dates and date-times, which get the fixed
  // pictures below. A currency column without one shows 1234.5 as 1,234.50 under English settings.
  if (!c.DisplayFormat.isEmpty() && t != TzefFieldType::ftDate && t != TzefFieldType::ftDateTime)
    return c.DisplayFormat.toUtf8();
  switch (t) {
  case TzefFieldType::ftCurrency:
  case TzefFieldType::ftFMTBcd: return "#,##0.00";
  case TzefFieldType::ftFloat: return "#,##0.####";
  case TzefFieldType::ftDate: return "yyyy.mm.dd.";
  case TzefFieldType::ftDateTime: return "yyyy.mm.dd. hh:mm:ss";
  case TzefFieldType::ftTime: return "hh:mm:ss";
  default: return "0";
  }
}

} // namespace

void TzefGridExporter::Export(const TzefGrid &grid, TzefExportType type, const QString &fileName)
{
  switch (type) {
  case TzefExportType::etXLSX:
  case TzefExportType::etXLS: ToXlsx(grid, fileName); break;
  case TzefExportType::edCSV: ToCsvFile(grid, fileName); break;
  case TzefExportType::etTEXT: WriteText(fileName, ToText(grid)); break;
  case TzefExportType::etXML: WriteText(fileName, ToXml(grid)); break;
  case TzefExportType::etHTML: WriteText(fileName, ToHtml(grid)); break;
  }
}

// Numbers, dates and Booleans are written as typed cells, so the spreadsheet can sort and
// calculate with them; the remaining types are written as display text. The captions take row 0
// and the data starts at row 1.
void TzefGridExporter::ToXlsx(const TzefGrid &grid, const QString &fileName)
{
  const Table t = Collect(grid);
  const TzefGridModel &m = *grid.Model();
  TzefDataSet *ds = m.DataSet();
  const QByteArray path = QFile::encodeName(fileName);
  lxw_workbook *wb = workbook_new(path.constData());
  if (!wb)
    ZEF_RAISE(EzefGridExportException, QStringLiteral("Cannot create file \"%1\"").arg(fileName));
  lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
  lxw_format *bold = workbook_add_format(wb);
  format_set_bold(bold);
  std::vector<lxw_format *> formats;
  std::vector<TzefFieldType> types;
  // types and formats get one entry per exported column, in the order of t.Columns, and are read
  // by the same index in the row loop. A column without a field counts as a string. The workbook
  // owns the formats.
  for (int c : t.Columns) {
    const int fi = m.FieldIndexOfColumn(c);
    const TzefFieldType ft = fi >= 0 ? ds->Fields(fi).DataType() : TzefFieldType::ftString;
    types.push_back(ft);
    lxw_format *f = workbook_add_format(wb);
    format_set_num_format(f, XlsxNumberFormat(m.Columns()[size_t(c)], ft).constData());
    formats.push_back(f);
  }
  for (int i = 0; i < t.Captions.size(); ++i) {
    worksheet_write_string(ws, 0, lxw_col_t(i), t.Captions[i].toUtf8().constData(), bold);
    // Width is in pixels and the worksheet wants characters, taken as 7 pixels each, with 8 as the
    // least. A width of 140 gives 20, and 35 would give 5 and is raised to 8.
    worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), std::max(8.0, m.Columns()[size_t(t.Columns[i])].Width / 7.0),
                         nullptr);
  }
  lxw_row_t row = 1;
  for (const auto &r : t.Rows) {
    if (r.Group) {
      // A group row fills just the first cell, its caption indented by two spaces per level: level
      // 2 gets four spaces.
      worksheet_write_string(ws, row++, 0, (QString(r.Level * 2, u' ') + r.Caption).toUtf8().constData(), bold);
      continue;
    }
    for (int i = 0; i < t.Columns.size(); ++i) {
      const int fi = m.FieldIndexOfColumn(t.Columns[i]);
      if (fi < 0)
        continue;
      const Variant &v = ds->ViewValue(r.DataIndex, fi);
      if (v.IsNull() || v.IsEmpty())
        continue; // null cells stay empty
      // The sheet column follows the position in t.Columns, so a skipped cell leaves a gap and
      // does not shift the later ones.
      const lxw_col_t col = lxw_col_t(i);
      switch (types[size_t(i)]) {
      case TzefFieldType::ftSmallint:
      case TzefFieldType::ftInteger:
      case TzefFieldType::ftLargeint:
      case TzefFieldType::ftFloat:
      case TzefFieldType::ftCurrency:
        worksheet_write_number(ws, row, col, double(v.AsExtended()), formats[size_t(i)]);
        break;
      case TzefFieldType::ftDate:
      case TzefFieldType::ftDateTime:
      case TzefFieldType::ftTime:
        // Serial day numbers of 1899-12-30, like the data set's own dates.
        worksheet_write_number(ws, row, col, double(v.AsDateTime()), formats[size_t(i)]);
        break;
      case TzefFieldType::ftBoolean: worksheet_write_boolean(ws, row, col, v.AsBoolean(), nullptr); break;
      default: worksheet_write_string(ws, row, col, Cell(grid, r, t.Columns[i]).toUtf8().constData(), nullptr);
      }
    }
    // The row advances even when its cells were all skipped, so an empty data row keeps its line.
    ++row;
  }
  // The file is put together and written here, so a full disk or an unwritable path shows up in
  // this result. The call also frees the workbook with its sheet and formats, and none of them may
  // be used afterwards.
  const lxw_error err = workbook_close(wb);
  if (err != LXW_NO_ERROR)
    ZEF_RAISE(EzefGridExportException,
              QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, QString::fromUtf8(lxw_strerror(err))));
}

void TzefGridExporter::ToCsvFile(const TzefGrid &grid, const QString &fileName, QChar separator)
{
  WriteText(fileName, ToCsv(grid, separator));
}

TzefExportType TzefGridExporter::TypeOfFileName(const QString &fileName, TzefExportType AFallback)
{
  static const std::pair<const char *, TzefExportType> kinds[] = {
    {"xlsx", TzefExportType::etXLSX}, {"xls", TzefExportType::etXLS},   {"csv", TzefExportType::edCSV},
    {"txt", TzefExportType::etTEXT},  {"xml", TzefExportType::etXML},   {"html", TzefExportType::etHTML},
    {"htm", TzefExportType::etHTML},
  };
  // suffix is the part after the last dot, compared without regard to case: "list.old.XLSX" gives
  // etXLSX. A name with no suffix or an unknown one gets AFallback.
  const QString suffix = QFileInfo(fileName).suffix();
  for (const auto &[ext, type] : kinds)
    if (suffix.compare(QLatin1String(ext), Qt::CaseInsensitive) == 0)
      return type;
  return AFallback;
}

QString TzefGridExporter::ToCsv(const TzefGrid &grid, QChar separator)
{
  // A null separator asks for the grid's default one. It must be settled before the first
  // CsvQuote, because the quoting depends on it.
  if (separator.isNull())
    separator = QChar(KGridListSeparator);
  const Table t = Collect(grid);
  QString out;
  QStringList cells;
  for (const QString &c : t.Captions)
    cells << CsvQuote(c, separator);
  out += cells.join(separator) + QStringLiteral("\r\n");
  // A group row becomes a line with its caption as the single field, so it has fewer fields than
  // the header when several columns are exported.
  for (const auto &r : t.Rows) {
    cells.clear();
    if (r.Group)
      cells << CsvQuote(r.Caption, separator);
    else
      for (int c : t.Columns)
        cells << CsvQuote(Cell(grid, r, c), separator);
    out += cells.join(separator) + QStringLiteral("\r\n");
  }
  return out;
}

// Works in two passes: the first formats the cells and finds the widest text of each column,
// captions included, and the second pads to those widths. Texts of 3 and 7 characters under a
// caption of 5 give a width of 7.
QString TzefGridExporter::ToText(const TzefGrid &grid)
{
  const Table t = Collect(grid);
  std::vector<std::vector<QString>> cells;
  std::vector<int> widths(size_t(t.Columns.size()), 0);
  for (int i = 0; i < t.Captions.size(); ++i)
    widths[size_t(i)] = int(t.Captions[i].size());
  for (const auto &r : t.Rows) {
    // A group row leaves an empty line here, so that cells[k] still belongs to t.Rows[k] in the
    // second pass. Its caption is printed unpadded and does not widen a column.
    std::vector<QString> line;
    if (!r.Group)
      for (int i = 0; i < t.Columns.size(); ++i) {
        line.push_back(Cell(grid, r, t.Columns[i]));
        widths[size_t(i)] = std::max(widths[size_t(i)], int(line.back().size()));
      }
    cells.push_back(std::move(line));
  }
  QString out;
  QStringList head;
  for (int i = 0; i < t.Captions.size(); ++i)
    head << t.Captions[i].leftJustified(widths[size_t(i)]);
  out += head.join(u' ').trimmed() + QStringLiteral("\r\n");
  for (size_t k = 0; k < t.Rows.size(); ++k) {
    if (t.Rows[k].Group) {
      out += QString(t.Rows[k].Level * 2, u' ') + t.Rows[k].Caption + QStringLiteral("\r\n");
      continue;
    }
    QStringList line;
    for (size_t i = 0; i < cells[k].size(); ++i)
      line << cells[k][i].leftJustified(widths[i]);
    out += line.join(u' ').trimmed() + QStringLiteral("\r\n");
  }
  return out;
}

// The columns come first with field name and caption, then the rows. Groups are not nested: a
// group element stands before its rows as their sibling and carries its level as an attribute. The
// writer escapes the texts itself.
QString TzefGridExporter::ToXml(const TzefGrid &grid)
{
  const Table t = Collect(grid);
  QString out;
  QXmlStreamWriter w(&out);
  w.setAutoFormatting(true);
  w.writeStartDocument();
  w.writeStartElement(QStringLiteral("grid"));
  w.writeStartElement(QStringLiteral("columns"));
  for (int i = 0; i < t.Columns.size(); ++i) {
    w.writeStartElement(QStringLiteral("column"));
    w.writeAttribute(QStringLiteral("field"), grid.Model()->Columns()[size_t(t.Columns[i])].FieldName);
    w.writeCharacters(t.Captions[i]);
    w.writeEndElement();
  }
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("rows"));
  for (const auto &r : t.Rows) {
    if (r.Group) {
      w.writeStartElement(QStringLiteral("group"));
      w.writeAttribute(QStringLiteral("level"), QString::number(r.Level));
      w.writeCharacters(r.Caption);
      w.writeEndElement();
      continue;
    }
    w.writeStartElement(QStringLiteral("row"));
    for (int c : t.Columns) {
      w.writeStartElement(QStringLiteral("cell"));
      w.writeAttribute(QStringLiteral("field"), grid.Model()->Columns()[size_t(c)].FieldName);
      w.writeCharacters(Cell(grid, r, c));
      w.writeEndElement();
    }
    w.writeEndElement();
  }
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndDocument();
  return out;
}

QString TzefGridExporter::ToHtml(const TzefGrid &grid)
{
  // The preview text is left out of the columns here, because it gets a table row of its own
  // below.
  const Table t = Collect(grid, false);
  const int preview = grid.PreviewColumn();
  QString out = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n"
                               "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr>");
  for (const QString &c : t.Captions)
    out += QStringLiteral("<th>") + c.toHtmlEscaped() + QStringLiteral("</th>");
  out += QStringLiteral("</tr>\n");
  for (const auto &r : t.Rows) {
    if (r.Group) {
      // The caption is appended after arg has run, so a "%1" inside it stays plain text.
      out += QStringLiteral("<tr><td colspan=\"%1\"><b>").arg(t.Columns.size()) + r.Caption.toHtmlEscaped() +
             QStringLiteral("</b></td></tr>\n");
      continue;
    }
    out += QStringLiteral("<tr>");
    for (int c : t.Columns)
      out += QStringLiteral("<td>") + Cell(grid, r, c).toHtmlEscaped() + QStringLiteral("</td>");
    out += QStringLiteral("</tr>\n");
    // Without a preview column, or with a blank text, this is empty and no second row is written.
    const QString text = preview >= 0 ? Cell(grid, r, preview).trimmed() : QString();
    if (!text.isEmpty()) {
      // Escaping must come before the breaks are put in, or the <br> tags would be escaped too. CR
      // LF is reduced to LF first, so that "a", CR LF, "b" becomes a<br>b with no CR left over.
      QString html = text.toHtmlEscaped();
      html.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      html.replace(u'\n', QStringLiteral("<br>"));
      out += QStringLiteral("<tr><td colspan=\"%1\" style=\"padding-left: 20px\">").arg(t.Columns.size()) + html +
             QStringLiteral("</td></tr>\n");
    }
  }
  out += QStringLiteral("</table>\n</body></html>\n");
  return out;
}

} // namespace zef
