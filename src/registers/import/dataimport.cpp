/*
 * Reads an import file whole into memory when the reader is made, then serves its cells by data
 * row and column. ForFile() picks the reader by extension. In both readers index 0 of the stored
 * rows is the header, so data row 1 is index 1 without any shift.
 */
#include "dataimport.h"

#include "zef/ui/sheetreader.h"

#include "zef/common/ansicodepage.h"
#include "zef/common/zefexception.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cmath>

using zef::Variant;

// The suffix is compared in upper case, so "lista.csv" works too. Making the reader already reads
// the file, so this call can throw as well as return null.
std::unique_ptr<TDataImport> TDataImport::ForFile(const QString &AFileName)
{
  const QString ext = QFileInfo(AFileName).suffix().toUpper();
  if (ext == u"CSV")
    return std::make_unique<TCSVImport>(AFileName);
  if (ext == u"XLS" || ext == u"XLSX")
    return std::make_unique<TXLSImport>(AFileName);
  return nullptr;
}

namespace {

// A cell as the import reads it: numbers without a needless fraction, dates as ISO text.
Variant CellValue(const TSheetCell &ACell)
{
  switch (ACell.Type) {
  case TSheetCell::Kind::Empty: return Variant(QString());
  case TSheetCell::Kind::Text: return Variant(ACell.Text);
  case TSheetCell::Kind::Date: return Variant(zef::TDateTime(ACell.Number).ToQDate().toString(Qt::ISODate));
  case TSheetCell::Kind::Number: {
    const double n = ACell.Number;
    // 12.0 becomes "12", while 12.5 goes on to the line below. The limit of 1e15 keeps the
    // conversion to qint64 in range, and isfinite() keeps infinity out, which equals its own
    // floor.
    if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 1e15)
      return Variant(QString::number(qint64(n)));
    // Fifteen digits drop binary rounding noise: 0.30000000000000004 reads as "0.3".
    return Variant(QString::number(n, 'g', 15));
  }
  }
  return Variant(QString());
}

} // namespace

TXLSImport::TXLSImport(const QString &AFileName)
{
  const TSheetRows rows = TSheetReader::Open(AFileName)->FirstSheet();
  for (const auto &row : rows) {
    std::vector<Variant> r;
    for (const TSheetCell &c : row)
      r.push_back(CellValue(c));
    // The widest row sets the column limit; GetData() reads the missing end of a shorter row as
    // empty text.
    FColumns = std::max(FColumns, int(r.size()));
    FRows.push_back(std::move(r));
  }
}

int TXLSImport::RowCount() const
{
  // An empty sheet has no header to subtract, so the result is held at 0.
  return std::max(0, int(FRows.size()) - 1);
}

Variant TXLSImport::GetData(int ARow, int ACol) const
{
  if (ARow < 1 || ARow > RowCount())
    ZEF_RAISE(EORVENAException, QStringLiteral("Nem létező sor %1 az import állományban!").arg(ARow));
  if (ACol < 1 || ACol > FColumns)
    ZEF_RAISE(EORVENAException, QStringLiteral("Nem létező oszlop %1 az import állományban!").arg(ACol));
  const std::vector<Variant> &r = FRows[size_t(ARow)];
  return ACol <= int(r.size()) ? r[size_t(ACol - 1)] : Variant(QString());
}

QStringList TXLSImport::Header() const
{
  QStringList h;
  if (!FRows.empty())
    for (const Variant &v : FRows.front())
      h << v.AsString();
  return h;
}

TCSVImport::TCSVImport(const QString &AFileName)
{
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly))
    ZEF_RAISE(EORVENAException, QStringLiteral("A fájl nem nyitható meg: %1").arg(AFileName));
  QByteArray bytes = f.readAll();
  QString text;
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    bytes.remove(0, 3);
    text = QString::fromUtf8(bytes);
    FEncoding = QStringLiteral("UTF-8");
  } else {
    // Stateless makes a sequence cut off at the end of the file count as an error instead of being
    // held back for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = utf8.decode(bytes);
    if (utf8.hasError()) {
      text = zef::DecodeText(bytes, "CP1250");
      FEncoding = QStringLiteral("CP1250");
    } else {
      FEncoding = QStringLiteral("UTF-8");
    }
  }
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  for (const QString &line : text.split(u'\n')) {
    // Skipped lines are not counted, so a row number may differ from the line in the file. A line
    // of only ";" is kept as a row.
    if (line.trimmed().isEmpty())
      continue;
    FLines.push_back(line.split(u';'));
  }
  if (FLines.empty())
    ZEF_RAISE(EORVENAException, QStringLiteral("Nincs betöltve adatfájl, vagy nem tartalmaz adatot!"));
  if (FLines.size() < 2)
    ZEF_RAISE(EORVENAException, QStringLiteral("Nincs ennyi (%1) adatsor az adatfájlban!").arg(1));
}

// Only the row is checked with an exception; a column outside the row, even 0, reads as empty
// text.
Variant TCSVImport::GetData(int ARow, int ACol) const
{
  if (ARow < 1 || ARow > RowCount())
    ZEF_RAISE(EORVENAException, QStringLiteral("Nem létező sor %1 az import állományban!").arg(ARow));
  const QStringList &r = FLines[size_t(ARow)];
  return Variant(ACol >= 1 && ACol <= r.size() ? r[ACol - 1] : QString());
}
