#pragma once
// Office Open XML workbooks (.xlsx): the ZIP archive read with libzip, its parts with
// libxml2 (no network, no entity expansion). Numbers stay numbers whatever their display
// format; shared and inline strings become text.
#include "sheetreader.h"

class TXlsxSheetReader : public TSheetReader
{
public:
  explicit TXlsxSheetReader(QString AFileName) : FFileName(std::move(AFileName)) {}
  TSheetRows FirstSheet() override;

  // The most one part of the archive may unpack to.
  static constexpr qint64 MaxPartSize = qint64(64) << 20;

private:
  QString FFileName;
};
