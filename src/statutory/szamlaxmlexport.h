#pragma once
// The closed outgoing invoices of the current firm (and the self-billed incoming ones, with
// the partner as issuer) in a date or serial-number interval, written as the tax
// authority's invoice-data file ("szamlak", its 2013 schema) through the schema-checked
// data-set exporter.
#include "zef/common/variant.h"
#include "zef/database/zefdatabasecontroller.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

struct TSzamlaXmlExportParams
{
  bool ByNumber = false; // the serial-number interval, else the date interval
  QDate Datum1, Datum2;  // an invalid date is an empty bound
  int SzamlaTipus = 1;   // 1 Normal, 2 EU, 3 Export, 4 remote service, 5 self-billed
  int Sorszam1 = 1, Sorszam2 = 1;
  int CegID = 0;
  int CurrentYear = 0;
  QDate ExportDate;
};

class TSzamlaXmlExport
{
public:
  // Per invoice: its number, its running record number and the count; false cancels.
  using TProgress = std::function<bool(const QString &ASzamlaszam, int ARecNo, int ACount)>;

  explicit TSzamlaXmlExport(zef::TzefDatabaseController &AController);

  // The interval checks before the save dialog; raise with the Hungarian messages.
  static void Check(const TSzamlaXmlExportParams &AParams);
  // The invoice query with the condition lines of the mode not chosen cut back to their
  // markers.
  static QString InvoiceSql(bool AByNumber);
  // The schema the export is checked against (the program's resource).
  static QByteArray Schema();

  // Writes the file; false when cancelled (the file then holds the invoices written so
  // far). Raises on a database or file error.
  bool Export(const TSzamlaXmlExportParams &AParams, const QString &AFileName, const TProgress &AProgress = {});

  // What the header was given: first and last date and invoice number.
  zef::Variant KezdoIdo, ZaroIdo, KezdoSzlaszam, ZaroSzlaszam;
  int Count() const { return FCount; }
  // The values that broke their type's limits (written all the same).
  const QStringList &Log() const { return FLog; }

private:
  zef::TzefDatabaseController &FController;
  int FCount = 0;
  QStringList FLog;
};
