#pragma once
// Queried invoices written to .xlsx workbooks: only the headers, headers with their lines
// on one sheet, headers and each invoice's lines on sheets of one file, or one file per
// invoice.

#include "importinvoice.h"

#include <QString>
#include <QStringList>
#include <vector>

enum class TNOIExportKind { ekOnlyHeader, ekOnlyDetails, ekAllOneFile, ekAllSeparated };

class TNOIExport
{
public:
  // The file name, or the folder for ekAllSeparated.
  QString FileNameOrPath;
  TNOIExportKind ExportKind = TNOIExportKind::ekOnlyHeader;
  // Lines collapsed into their group lines.
  bool GroupedLines = false;

  // Writes the invoices in list order; raises EInOutError when a workbook cannot be
  // written (the files of ekAllSeparated saved before stay).
  void Execute(const std::vector<TImportInvoice *> &AInvoices);
  // The files the last Execute wrote, in order.
  const QStringList &WrittenFiles() const { return FWrittenFiles; }

  // The workbook of the first three kinds: the name with the extension ".xlsx".
  static QString ExportFileName(const QString &AFileName);
  // An invoice number as a file name of ekAllSeparated (without folder and extension).
  static QString InvoiceFileBaseName(const QString &AInvoiceNumber);
  // An invoice number as a sheet name: no character a sheet name may not hold, at most
  // 31 characters, unique among AUsed (compared without regard to case) by " (2)" …
  static QString SheetName(const QString &AInvoiceNumber, const QStringList &AUsed);
  // The currency format of an invoice: "#,##0.00\ [$EUR]".
  static QString CurrencyFormat(const QString &ACurrencyCode);

private:
  QStringList FWrittenFiles;
};
