#pragma once
// The older binary workbooks (.xls, BIFF8 in an OLE2 compound file), read with libfreexl.
#include "sheetreader.h"

class TXlsSheetReader : public TSheetReader
{
public:
  explicit TXlsSheetReader(QString AFileName) : FFileName(std::move(AFileName)) {}
  TSheetRows FirstSheet() override;

private:
  QString FFileName;
};
