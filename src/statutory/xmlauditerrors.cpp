/*
 * Turns the messages of an export into text and into a spreadsheet, and keeps them counted by
 * kind. Add stores a record and raises the matching count; DisplayLines and SaveToXlsx read the
 * records back in the order they were added, the first through DisplayText, the second cell by
 * cell.
 */
#include "xmlauditerrors.h"

#include <xlsxwriter.h>

QString ErrorKindText(TErrorKind AKind)
{
  return AKind == TErrorKind::ekError ? QStringLiteral("Hiba") : QStringLiteral("Figyelmeztetés");
}

QString TErrorRecord::DisplayText() const
{
  QString s = (ErrorKind == TErrorKind::ekError ? QStringLiteral("HIBA - ") : QStringLiteral("FIGYELMEZTETÉS - ")) + ErrorMsg;
  if (!NaploNev.isEmpty())
    s += QStringLiteral("; Napló: ") + NaploNev;
  // Only a positive serial is shown, so the default -1 and also 0 leave this part out.
  if (NaploSorszam > 0)
    s += QStringLiteral("; Naplósorszám: ") + QString::number(NaploSorszam);
  if (!Bizonylatszam.isEmpty())
    s += QStringLiteral("; Bizonylatszám: ") + Bizonylatszam;
  return s;
}

void TErrorList::Add(const TErrorRecord &ARecord)
{
  // The counts follow only this method and Clear; a push_back or erase made directly on the vector
  // would leave them behind.
  push_back(ARecord);
  if (ARecord.ErrorKind == TErrorKind::ekError)
    ++FErrorCount;
  else
    ++FWarningCount;
}

void TErrorList::Clear()
{
  clear();
  FErrorCount = 0;
  FWarningCount = 0;
}

QStringList TErrorList::DisplayLines() const
{
  QStringList lines;
  for (const TErrorRecord &r : *this)
    lines << r.DisplayText();
  return lines;
}

void TErrorList::SaveToXlsx(const QString &AFileName) const
{
  const QByteArray name = AFileName.toLocal8Bit();
  lxw_workbook *book = workbook_new(name.constData());
  if (!book)
    ZEF_RAISE(EXMLAuditException, QStringLiteral("A hibalista nem menthető: %1").arg(AFileName));
  lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
  lxw_format *bold = workbook_add_format(book);
  format_set_bold(bold);
  const char *heads[] = {"Üzenet fajta", "Napló", "Napló sorszám", "Bizonylatszám", "Hibaüzenet"};
  for (int c = 0; c < 5; ++c)
    worksheet_write_string(sheet, 0, lxw_col_t(c), heads[c], bold);
  lxw_row_t row = 1;
  for (const TErrorRecord &r : *this) {
    worksheet_write_string(sheet, row, 0, ErrorKindText(r.ErrorKind).toUtf8().constData(), nullptr);
    worksheet_write_string(sheet, row, 1, r.NaploNev.toUtf8().constData(), nullptr);
    worksheet_write_number(sheet, row, 2, r.NaploSorszam, nullptr);
    worksheet_write_string(sheet, row, 3, r.Bizonylatszam.toUtf8().constData(), nullptr);
    worksheet_write_string(sheet, row, 4, r.ErrorMsg.toUtf8().constData(), nullptr);
    ++row;
  }
  worksheet_set_column(sheet, 0, 0, 16, nullptr);
  worksheet_set_column(sheet, 1, 3, 18, nullptr);
  worksheet_set_column(sheet, 4, 4, 80, nullptr);
  // libxlsxwriter writes the file and frees the workbook here, so a bad path or a full disk shows
  // up only now, and book must not be used afterwards.
  const lxw_error e = workbook_close(book);
  if (e != LXW_NO_ERROR)
    ZEF_RAISE(EXMLAuditException,
              QStringLiteral("A hibalista nem menthető: %1 (%2)").arg(AFileName, QString::fromUtf8(lxw_strerror(e))));
}
