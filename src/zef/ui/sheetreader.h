#pragma once
// What the register imports read of a spreadsheet: the cells of its first worksheet.
// One reader per file format behind this interface; Open picks it by the file's content
// (an OLE2 compound file is .xls, a ZIP archive .xlsx), whatever the file is called.
#include <QString>

#include <memory>
#include <vector>

struct TSheetCell
{
  enum class Kind { Empty, Number, Text, Date };
  Kind Type = Kind::Empty;
  double Number = 0; // Number; Date: the day count since 1899-12-30 (fraction = time)
  QString Text;      // Text

  bool IsEmpty() const { return Type == Kind::Empty || (Type == Kind::Text && Text.trimmed().isEmpty()); }
};

using TSheetRows = std::vector<std::vector<TSheetCell>>; // [row][column], both from 0

class TSheetReader
{
public:
  virtual ~TSheetReader() = default;
  // EORVENAException "Nem lehet megnyitni a %s fájlt. Hibakód : %d" when the file cannot
  // be read as a spreadsheet; the code is the format library's, or -1 for a file that is
  // neither format.
  static std::unique_ptr<TSheetReader> Open(const QString &AFileName);
  virtual TSheetRows FirstSheet() = 0;

protected:
  [[noreturn]] static void RaiseOpenError(const QString &AFileName, int ACode);
};
