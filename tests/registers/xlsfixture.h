/*
 * Turns a grid of typed cells into spreadsheet files on disk. Both writers take the same XlsRows:
 * the outer index is the row, the inner one the column, and rows may differ in length. For the
 * .xls, workbookStream builds all records first, because the stream's length decides the sector
 * chain and the directory's place that WriteXls then writes around it. The helpers append to the
 * array they are given, so the order of the calls is the layout of the file. Neither writer
 * returns a result.
 */
#pragma once
// Tiny workbooks the import tests write themselves: an .xls (BIFF8 records in an OLE2
// compound file, one worksheet, numbers, dates and shared strings) and an .xlsx through
// libxlsxwriter.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <xlsxwriter.h>

#include <cstdint>
#include <cstring>
#include <variant>
#include <vector>

namespace registerstest {

struct XlsDate
{
  // For example, 45292 is 2024-01-01.
  double Serial; // days since 1899-12-30
};
// Holds a column open: neither writer stores a cell for it, yet the cells after it keep their own
// column numbers.
struct XlsEmpty
{
};
using XlsValue = std::variant<XlsEmpty, double, XlsDate, QString>;
using XlsRows = std::vector<std::vector<XlsValue>>;

namespace detail {
inline void put16(QByteArray &b, uint16_t v) { b.append(char(v & 0xFF)).append(char(v >> 8)); }
inline void put32(QByteArray &b, uint32_t v) { put16(b, uint16_t(v & 0xFFFF)); put16(b, uint16_t(v >> 16)); }
// The length field has 16 bits and long data is not split into CONTINUE records, so the shared
// strings, which go into one record, must stay short.
inline void record(QByteArray &b, uint16_t type, const QByteArray &data)
{
  put16(b, type);
  put16(b, uint16_t(data.size()));
  b.append(data);
}
inline QByteArray bof(uint16_t kind)
{
  QByteArray d;
  put16(d, 0x0600);
  put16(d, kind);
  put16(d, 0x0DBB);
  put16(d, 0x07CC);
  put32(d, 0);
  put32(d, 0x06);
  return d;
}
inline QByteArray workbookStream(const XlsRows &rows)
{
  std::vector<QString> strings;
  uint16_t cols = 0;
  for (const auto &r : rows) {
    cols = std::max<uint16_t>(cols, uint16_t(r.size()));
    for (const XlsValue &v : r)
      if (const QString *s = std::get_if<QString>(&v))
        strings.push_back(*s);
  }
  QByteArray g;
  record(g, 0x0809, bof(0x0005));
  { QByteArray d; put16(d, 1200); record(g, 0x0042, d); }   // CODEPAGE: UTF-16
  { QByteArray d; put16(d, 0); record(g, 0x0022, d); }      // DATEMODE: 1900
  for (int i = 0; i < 5; ++i) {                             // FONT records
    QByteArray d; put16(d, 200); put16(d, 0); put16(d, 0x7FFF); put16(d, 400); put16(d, 0);
    d.append(char(0)).append(char(0)).append(char(0)).append(char(0));
    d.append(char(5)).append(char(1)); // "Arial", UTF-16
    for (char c : QByteArray("Arial")) { d.append(c).append(char(0)); }
    record(g, 0x0031, d);
  }
  // Cells refer to these records by position: 15 for plain numbers and strings, 16 for dates. A
  // date is stored as an ordinary number, so only its format tells a reader what it is.
  for (int i = 0; i < 17; ++i) {                            // XF: 15 style, general, date
    QByteArray d;
    put16(d, 0);
    put16(d, i == 16 ? 14 : 0);
    put16(d, i < 15 ? 0xFFF5 : 0x0001);
    d.append(QByteArray(14, '\0'));
    record(g, 0x00E0, d);
  }
  // The sheet's offset is not known yet, so a placeholder of 14 bytes is written and later
  // overwritten past its 4-byte record header. The replacement must have the same length: 4 + 2 +
  // 2 + 6 for "Sheet1".
  const int boundsheetAt = int(g.size());
  record(g, 0x0085, QByteArray(4 + 2 + 2 + 6, '\0'));       // patched below
  {
    QByteArray d; put32(d, uint32_t(strings.size())); put32(d, uint32_t(strings.size()));
    for (const QString &s : strings) {
      put16(d, uint16_t(s.size()));
      d.append(char(1));
      for (QChar c : s) put16(d, c.unicode());
    }
    record(g, 0x00FC, d);
  }
  // A filler the readers skip, so that the stream is stored in regular sectors.
  while (g.size() < 4200)
    record(g, 0x005C, QByteArray(112, ' ')); // WRITEACCESS
  record(g, 0x000A, {});
  // Taken after the filler and the closing record, since anything added before the sheet would
  // shift this offset.
  const uint32_t sheetAt = uint32_t(g.size());
  {
    QByteArray d; put32(d, sheetAt); put16(d, 0); d.append(char(6)).append(char(0)); d.append("Sheet1");
    std::memcpy(g.data() + boundsheetAt + 4, d.constData(), size_t(d.size()));
  }
  record(g, 0x0809, bof(0x0010));
  { QByteArray d; put32(d, 0); put32(d, uint32_t(rows.size())); put16(d, 0); put16(d, cols); put16(d, 0); record(g, 0x0200, d); }
  // Strings were collected row by row with duplicates kept, so counting up in the same cell order
  // gives each cell its own text.
  uint32_t sst = 0;
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const XlsValue &v = rows[r][c];
      QByteArray d; put16(d, uint16_t(r)); put16(d, uint16_t(c));
      if (std::holds_alternative<XlsEmpty>(v))
        continue;
      if (const QString *s = std::get_if<QString>(&v)) {
        (void)s;
        put16(d, 15); put32(d, sst++);
        record(g, 0x00FD, d);
        continue;
      }
      double num = 0;
      if (const double *n = std::get_if<double>(&v)) { put16(d, 15); num = *n; }
      else { put16(d, 16); num = std::get<XlsDate>(v).Serial; }
      char raw[8];
      // Copies the double in the host's byte order, which matches the file only on a little-endian
      // machine.
      std::memcpy(raw, &num, 8);
      d.append(raw, 8);
      record(g, 0x0203, d);
    }
  record(g, 0x000A, {});
  return g;
}
} // namespace detail

// One worksheet; sectors: FAT, the workbook stream, the directory.
inline void WriteXls(const QString &AFileName, const XlsRows &ARows)
{
  using namespace detail;
  const QByteArray stream = workbookStream(ARows);
  // Rounds up to whole 512-byte sectors: 5000 bytes take 10, so the stream fills sectors 1 to 10
  // and the directory is sector 11.
  const uint32_t n = uint32_t((stream.size() + 511) / 512);
  const uint32_t dirSector = n + 1;
  QByteArray h;
  h.append(QByteArray::fromHex("D0CF11E0A1B11AE1"));
  h.append(QByteArray(16, '\0'));
  put16(h, 0x003E); put16(h, 0x0003); put16(h, 0xFFFE); put16(h, 9); put16(h, 6);
  h.append(QByteArray(6, '\0'));
  put32(h, 0); put32(h, 1); put32(h, dirSector); put32(h, 0); put32(h, 0x1000);
  put32(h, 0xFFFFFFFE); put32(h, 0); put32(h, 0xFFFFFFFE); put32(h, 0);
  put32(h, 0);
  for (int i = 1; i < 109; ++i) put32(h, 0xFFFFFFFF);
  // One FAT sector has 128 entries, and it must cover itself, the stream and the directory, so the
  // stream may take at most 126 sectors, or 64512 bytes.
  QByteArray fat;
  put32(fat, 0xFFFFFFFD);
  for (uint32_t i = 1; i <= n; ++i) put32(fat, i == n ? 0xFFFFFFFE : i + 1);
  put32(fat, 0xFFFFFFFE);
  while (fat.size() < 512) put32(fat, 0xFFFFFFFF);
  QByteArray body = stream;
  body.append(QByteArray(int(n * 512) - stream.size(), '\0'));
  // Each entry comes to 128 bytes, so the four below fill the directory's sector. The name length
  // counts bytes with the terminator: 18 for "Workbook".
  const auto entry = [](const QString &name, uint8_t type, uint32_t child, uint32_t start, uint32_t size) {
    QByteArray e;
    for (QChar c : name) put16(e, c.unicode());
    e.append(QByteArray(64 - e.size(), '\0'));
    put16(e, name.isEmpty() ? 0 : uint16_t((name.size() + 1) * 2));
    e.append(char(type)).append(char(1));
    put32(e, 0xFFFFFFFF); put32(e, 0xFFFFFFFF); put32(e, child);
    e.append(QByteArray(16 + 4 + 16, '\0'));
    put32(e, start); put32(e, size); put32(e, 0);
    return e;
  };
  QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0);
  dir += entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 1, uint32_t(stream.size()));
  dir += entry(QString(), 0, 0xFFFFFFFF, 0, 0);
  dir += entry(QString(), 0, 0xFFFFFFFF, 0, 0);
  QFile f(AFileName);
  if (f.open(QIODevice::WriteOnly))
    f.write(h + fat + body + dir);
}

inline void WriteXlsx(const QString &AFileName, const XlsRows &ARows)
{
  const QByteArray name = AFileName.toUtf8();
  lxw_workbook *wb = workbook_new(name.constData());
  lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
  lxw_format *date = workbook_add_format(wb);
  format_set_num_format(date, "yyyy.mm.dd.");
  for (size_t r = 0; r < ARows.size(); ++r)
    for (size_t c = 0; c < ARows[r].size(); ++c) {
      const XlsValue &v = ARows[r][c];
      if (const double *n = std::get_if<double>(&v))
        worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), *n, nullptr);
      else if (const XlsDate *d = std::get_if<XlsDate>(&v))
        worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), d->Serial, date);
      else if (const QString *s = std::get_if<QString>(&v))
        worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), s->toUtf8().constData(), nullptr);
    }
  // Writes the file and frees the workbook with its sheet and format, so none of them may be used
  // afterwards.
  workbook_close(wb);
}

} // namespace registerstest
