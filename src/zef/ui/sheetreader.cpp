/*
 * Picks a spreadsheet reader by the first bytes of the file and raises the shared open error when
 * no reader fits.
 */
#include "sheetreader.h"

#include "xlssheetreader.h"
#include "xlsxsheetreader.h"

#include "zef/common/zefexception.h"

#include <QFile>

std::unique_ptr<TSheetReader> TSheetReader::Open(const QString &AFileName)
{
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly))
    RaiseOpenError(AFileName, int(f.error()));
  // The OLE2 signature needs all eight bytes, the ZIP one only the first four; an empty file
  // matches neither and ends with code -1.
  const QByteArray magic = f.read(8);
  f.close();
  if (magic == QByteArray::fromHex("D0CF11E0A1B11AE1"))
    return std::make_unique<TXlsSheetReader>(AFileName);
  if (magic.startsWith("PK\x03\x04"))
    return std::make_unique<TXlsxSheetReader>(AFileName);
  RaiseOpenError(AFileName, -1);
}

void TSheetReader::RaiseOpenError(const QString &AFileName, int ACode)
{
  ZEF_RAISE(EORVENAException, QStringLiteral("Nem lehet megnyitni a %1 fájlt. Hibakód : %2").arg(AFileName).arg(ACode));
}
