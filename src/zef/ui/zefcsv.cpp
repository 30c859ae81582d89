/*
 * Splits a text into lines and cuts one of them at a time into values. Both loaders end in
 * SetLines, which selects row 1; SetDataRow fills FLineValues, from which GetDataRowValue reads.
 * Delimiter, skip count and quote removal take effect when a row is cut, so they belong before
 * loading. Errors leave through Raise as exceptions.
 */
#include "zefcsv.h"

#include "zef/common/ansicodepage.h"
#include "zef/common/zeftokencsv.h"

#include <QFile>

namespace zef {

namespace {

// Every line of a text: CR LF, LF and CR end a line; a final line break adds no line.
QStringList SplitLines(const QString &text)
{
  QStringList lines;
  QString line;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\r' || c == u'\n') {
      lines.append(line);
      line.clear();
      // CR LF counts as one break; otherwise it would add an empty line after each line.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        ++i;
    } else {
      line += c;
    }
  }
  if (!line.isEmpty())
    lines.append(line);
  return lines;
}

} // namespace

TzefCSV::TzefCSV(QObject *AOwner) : QObject(AOwner)
{
}

TzefCSV *TzefCSV::CreateCSV(QObject *AOwner, const QString &AFileName)
{
  auto *csv = new TzefCSV(AOwner);
  csv->SetFileName(AFileName);
  return csv;
}

void TzefCSV::SetDelimiter(QChar AValue)
{
  if (AValue == FDelimiter)
    return;
  FDelimiter = AValue;
  FLineValues.clear();
}

void TzefCSV::SetFileName(const QString &AValue)
{
  if (AValue == FFileName)
    return;
  QFile f(AValue);
  if (!f.open(QIODevice::ReadOnly))
    ZEF_RAISE(EFOpenError, QStringLiteral("A fájl nem nyitható meg: %1").arg(AValue));
  const QString text = DecodeWithByteOrderMark(f.readAll());
  FFileName = AValue;
  SetLines(SplitLines(text));
}

void TzefCSV::LoadFromText(const QString &AText)
{
  FFileName.clear();
  SetLines(SplitLines(AText));
}

void TzefCSV::SetLines(QStringList lines)
{
  // Reset first, because SetDataRow returns at once for an unchanged row and would not cut the new
  // text's row 1.
  FDataRow = 0;
  FLines = std::move(lines);
  FLineValues.clear();
  // A text without lines raises code 1 here.
  SetDataRow(1);
}

void TzefCSV::Raise(int code, int row, int col) const
{
  QString message;
  switch (code) {
  case 1: message = QStringLiteral("Nincs betöltve adatfájl, vagy nem tartalmaz adatot!"); break;
  case 2: message = QStringLiteral("Nincs ennyi (%1) adatsor az adatfájlban!").arg(row); break;
  case 3: message = QStringLiteral("Nincs adat ebben (%1) sorban!").arg(row); break;
  default: message = QStringLiteral("Nem található a(z) %1. oszlop a(z) %2. sorban!").arg(col).arg(row); break;
  }
  throw EZefCSVException(message, code, row, col);
}

void TzefCSV::SetDataRow(int AValue)
{
  if (AValue == FDataRow)
    return;
  if (FLines.isEmpty()) {
    FDataRow = 0;
    Raise(1, 0, 0);
  }
  const int fileLine = FSkipRowCount + AValue;
  if (fileLine > FLines.size()) {
    FDataRow = RowCount() - FSkipRowCount;
    Raise(2, fileLine, 0);
  }
  FDataRow = AValue;
  FLineValues.clear();
  if (AValue < 1)
    return;
  const QString &line = FLines[fileLine - 1];
  // Splitting an empty line would give one empty value; the list stays empty instead, and reading
  // it raises code 3.
  if (!line.isEmpty())
    FLineValues = line.split(FDelimiter);
  if (FRemoveQuote)
    for (QString &v : FLineValues)
      v = DequoteCSVValue(v);
}

QString TzefCSV::GetDataRowValue(int ACol) const
{
  const int fileLine = FSkipRowCount + FDataRow;
  if (FLineValues.isEmpty())
    Raise(3, fileLine, 0);
  if (ACol < 1 || ACol > FLineValues.size())
    Raise(4, fileLine, ACol);
  QString value = FLineValues[ACol - 1];
  // Done after cutting, so the restored delimiter cannot split the value: a<#59>b becomes a;b. An
  // empty code is skipped, as replacing it would insert delimiters throughout the value.
  if (!FDelimiterCode.isEmpty())
    value.replace(FDelimiterCode, QString(FDelimiter));
  return value;
}

QString TzefCSV::GetDataValues(int ARow, int ACol)
{
  SetDataRow(ARow);
  return GetDataRowValue(ACol);
}

} // namespace zef
