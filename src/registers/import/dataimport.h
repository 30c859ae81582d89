#pragma once
// The readers of the register import: the cells of a spreadsheet's first worksheet or of
// a ";"-separated text file, by 1-based data row and column; both skip the header row,
// which Header() gives.
#include "zef/common/variant.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TDataImport
{
public:
  virtual ~TDataImport() = default;
  virtual int RowCount() const = 0;
  virtual zef::Variant GetData(int ARow, int ACol) const = 0;
  // The captions of the header row.
  virtual QStringList Header() const = 0;
  // The reader for a file by its extension (".CSV", ".XLS", ".XLSX"); null for another.
  static std::unique_ptr<TDataImport> ForFile(const QString &AFileName);
};

// .xls and .xlsx (the format is taken from the content). A row or a column beyond the
// sheet's used range: "Nem létező sor %d az import állományban!" / "Nem létező oszlop %d
// az import állományban!". An empty cell reads as an empty text.
class TXLSImport : public TDataImport
{
public:
  explicit TXLSImport(const QString &AFileName);
  int RowCount() const override;
  zef::Variant GetData(int ARow, int ACol) const override;
  QStringList Header() const override;

private:
  std::vector<std::vector<zef::Variant>> FRows; // with the header row
  int FColumns = 0;
};

// Text files in UTF-8 (with or without a byte-order mark) or, when the bytes are not
// UTF-8, in code page 1250. No quoting; a value past the end of its row reads as empty.
// An empty file or one without data rows is refused when the reader is made.
class TCSVImport : public TDataImport
{
public:
  explicit TCSVImport(const QString &AFileName);
  int RowCount() const override { return int(FLines.size()) - 1; }
  zef::Variant GetData(int ARow, int ACol) const override;
  QStringList Header() const override { return FLines.empty() ? QStringList() : FLines.front(); }
  // Which encoding the file was read in ("UTF-8" or "CP1250").
  QString Encoding() const { return FEncoding; }

private:
  std::vector<QStringList> FLines;
  QString FEncoding;
};
