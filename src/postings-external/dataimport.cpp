/*
 * Gives the ledger-entry import one way to read cells, whether the table is a workbook or
 * semicolon-separated text. Create picks the reader, whose constructor loads the file and sets the
 * row and column counts. After that GetData takes each cell through the reader's own ReadData,
 * turns null into an empty text when asked to, and remembers the result in LastRead.
 */
#include "dataimport.h"

#include "zef/common/zefexception.h"
#include "zef/ui/zefcsv.h"

#include <QFileInfo>

using zef::Variant;

namespace kulsofeladas {

TDataImport::~TDataImport() = default;

std::unique_ptr<TDataImport> TDataImport::Create(const QString &AFileName)
{
  // Lower case first, so "LIST.XLSX" gets the same reader as "list.xlsx".
  const QString ext = QFileInfo(AFileName).suffix().toLower();
  if (ext == QLatin1String("xls") || ext == QLatin1String("xlsx"))
    return std::make_unique<TXLSImport>(AFileName);
  if (ext == QLatin1String("csv"))
    return std::make_unique<TCSVImport>(AFileName);
  return nullptr;
}

bool TDataImport::Check_RowCol(int ARow, int ACol, bool ARaise) const
{
  // Valid positions run from 0 to the count minus one: with 3 rows, row 2 passes and row 3 fails.
  // The row is tested first, so it is the one reported when both are wrong.
  if (ARow < 0 || ARow >= FRowCount) {
    if (ARaise)
      ZEF_RAISE(EORVENAException, QStringLiteral("Nem létező sor %1 az import állományban!").arg(ARow));
    return false;
  }
  if (ACol < 0 || ACol >= FColCount) {
    if (ARaise)
      ZEF_RAISE(EORVENAException, QStringLiteral("Nem létező oszlop %1 az import állományban!").arg(ACol));
    return false;
  }
  return true;
}

Variant TDataImport::GetData(int ARow, int ACol)
{
  Variant v = ReadData(ARow, ACol);
  if (v.IsNull() && Null2EmptyStr)
    v = Variant(QString());
  LastRead = v;
  return v;
}

// ---- workbooks ---------------------------------------------------------------------------------

TXLSImport::TXLSImport(const QString &AFileName)
{
  FRows = TSheetReader::Open(AFileName)->FirstSheet();
  FRowCount = int(FRows.size());
  for (const auto &r : FRows)
    FColCount = std::max(FColCount, int(r.size()));
  // Without this, a sheet whose rows hold no cells would have each of its columns refused by
  // Check_RowCol.
  if (FRowCount > 0 && FColCount == 0)
    FColCount = 16384;
}

Variant TXLSImport::ReadData(int ARow, int ACol)
{
  // Any position outside the sheet is an empty cell, as the workbook answers it.
  if (ARow < 0 || ACol < 0 || ARow >= int(FRows.size()) || ACol >= int(FRows[size_t(ARow)].size()))
    return Variant::Null();
  const TSheetCell &c = FRows[size_t(ARow)][size_t(ACol)];
  switch (c.Type) {
  case TSheetCell::Kind::Empty: return Variant::Null();
  case TSheetCell::Kind::Number: return Variant(c.Number);
  case TSheetCell::Kind::Date: return Variant(zef::TDateTime(c.Number));
  case TSheetCell::Kind::Text: return Variant(c.Text);
  }
  return Variant::Null();
}

// ---- semicolon-separated text ------------------------------------------------------------------

TCSVImport::TCSVImport(const QString &AFileName) : FData(std::make_unique<zef::TzefCSV>())
{
  FData->SetFileName(AFileName);
  FRowCount = FData->RowCount();
  // The first line alone sets the column count; longer lines below do not widen the table.
  if (FRowCount > 0)
    FColCount = int(FData->Lines().first().split(FData->Delimiter()).size());
}

// Defined here because the header only declares TzefCSV, and the unique_ptr needs the full type to
// delete it.
TCSVImport::~TCSVImport() = default;

Variant TCSVImport::ReadData(int ARow, int ACol)
{
  // The flag is reversed: Raise2Null asks for a null, so the check may raise only when it is off.
  if (!Check_RowCol(ARow, ACol, !Raise2Null))
    return Variant::Null();
  // The reader's data rows and columns count from 1; no row is skipped.
  return Variant(FData->GetDataValues(ARow + 1, ACol + 1));
}

} // namespace kulsofeladas
