#pragma once

#include "zef/common/zefexception.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace zef {

// A read error of the delimited-file reader, with its code and the file line and column
// it refers to (0 where it does not apply).
class EZefCSVException : public Exception
{
public:
  EZefCSVException(const QString &message, int errorCode, int rowNumber, int columnNumber)
    : Exception(message), RowNumber(rowNumber), ColumnNumber(columnNumber), ErrorCode(errorCode)
  {
  }
  const char *ClassName() const override { return "EZefCSVException"; }
  int RowNumber = 0;
  int ColumnNumber = 0;
  int ErrorCode = 0;
};

// Reads a delimited text file line by line and hands out the values of one data row at a
// time. There are no quoting rules: a line is cut at every delimiter; a code text stands
// for the delimiter inside a value, and surrounding double quotes may be removed.
class TzefCSV : public QObject
{
  Q_OBJECT
public:
  explicit TzefCSV(QObject *AOwner = nullptr);
  static TzefCSV *CreateCSV(QObject *AOwner, const QString &AFileName);

  QChar Delimiter() const { return FDelimiter; }
  void SetDelimiter(QChar AValue);
  QString DelimiterCode() const { return FDelimiterCode; }
  void SetDelimiterCode(const QString &AValue) { FDelimiterCode = AValue; }
  int SkipRowCount() const { return FSkipRowCount; }
  void SetSkipRowCount(int AValue) { FSkipRowCount = AValue; }
  bool RemoveQuote() const { return FRemoveQuote; }
  void SetRemoveQuote(bool AValue) { FRemoveQuote = AValue; }

  QString FileName() const { return FFileName; }
  // Reads the file when the name differs from the one loaded (EFOpenError when it cannot
  // be read; then nothing changes) and selects the first data row.
  void SetFileName(const QString &AValue);
  // The same from a text in memory (what a file of that content gives).
  void LoadFromText(const QString &AText);

  int DataRow() const { return FDataRow; }
  void SetDataRow(int AValue);

  bool IsEmpty() const { return RowCount() == 0; }
  bool IsEmptyData() const { return DataRowCount() == 0; }
  bool IsEof() const { return IsEmptyData() || FDataRow + FSkipRowCount >= RowCount(); }
  int DataColCount() const { return int(FLineValues.size()); }
  int DataRowCount() const { return std::max(0, RowCount() - FSkipRowCount); }
  int RowCount() const { return int(FLines.size()); }
  const QStringList &Lines() const { return FLines; }

  // The 1-based column of the current row (errors 3 and 4).
  QString GetDataRowValue(int ACol) const;
  QString GetDataValues(int ARow, int ACol);

private:
  void SetLines(QStringList lines);
  [[noreturn]] void Raise(int code, int row, int col) const;

  QChar FDelimiter = u';';
  QString FDelimiterCode = QStringLiteral("<#59>");
  QString FFileName;
  QStringList FLines;
  QStringList FLineValues;
  int FSkipRowCount = 0;
  int FDataRow = 0;
  bool FRemoveQuote = false;
};

} // namespace zef
