#pragma once
// One view of a table file for the ledger-entry import: cells by zero-based row and
// column whatever the format. The factory picks the reader by the file's extension
// (".xls"/".xlsx" a workbook through the program's sheet readers, ".csv" semicolon-separated
// text through the CSV reader); another extension gets no reader.
#include "zef/common/variant.h"
#include "zef/ui/sheetreader.h"

#include <QString>
#include <memory>

namespace zef {
class TzefCSV;
}

// The register import has readers of the same names with other rules; these live apart.
namespace kulsofeladas {

class TDataImport
{
public:
  virtual ~TDataImport();
  // Null for an extension no reader serves; a file that cannot be read raises.
  static std::unique_ptr<TDataImport> Create(const QString &AFileName);

  bool Raise2Null = true;     // a cell outside the table reads as null instead of raising
  bool Null2EmptyStr = true;  // a null cell reads as an empty text
  zef::Variant LastRead = zef::Variant::Null();
  int RowCount() const { return FRowCount; }
  int ColCount() const { return FColCount; }

  // "Nem létező sor %d az import állományban!" / "Nem létező oszlop %d ..." when ARaise.
  bool Check_RowCol(int ARow, int ACol, bool ARaise) const;
  // The cell's value (kept in LastRead).
  zef::Variant GetData(int ARow, int ACol);

protected:
  virtual zef::Variant ReadData(int ARow, int ACol) = 0;
  int FRowCount = 0, FColCount = 0;
};

class TXLSImport : public TDataImport
{
public:
  explicit TXLSImport(const QString &AFileName);
  int SheetIndex() const { return 1; } // the program's sheet readers give the first sheet

protected:
  zef::Variant ReadData(int ARow, int ACol) override;

private:
  TSheetRows FRows;
};

class TCSVImport : public TDataImport
{
public:
  explicit TCSVImport(const QString &AFileName);
  ~TCSVImport() override;

protected:
  zef::Variant ReadData(int ARow, int ACol) override;

private:
  std::unique_ptr<zef::TzefCSV> FData;
};

} // namespace kulsofeladas
