#pragma once
// The rules of the daily-data editor apart from its window: which amount columns show,
// how an edited record changes its day's totals, and the spreadsheet export of the
// selected records (one worksheet per cash register, each day's summary row followed by
// its records, the 0 % collector in a column of its own).
#include "opgdaytables.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace zef {
class Variant;
}

struct TOPGEditorRules
{
  // With AHide, an amount field of the record table is visible exactly when some record
  // holds a non-zero value in it; without, every field from the third on is visible. The
  // day table's fields of the same names follow. The record table's position is kept.
  static void ApplyZeroColumns(TOPGDayTables &ATables, bool AHide);

  // A record's field changed from APrev to its current value: the current day row's
  // totals follow (an amount by the difference, the selection flag by adding or taking
  // away all the record's amounts). A record of another day changes nothing.
  static void RecordChanged(TOPGDayTables &ATables, const QString &AField, const zef::Variant &APrev);
};

// One row of the spreadsheet.
struct TOPGPrintRow
{
  QString APN, APNUM, MEGNEVEZES, BIZTIPUS, BIZSZAM, VEVO;
  int NUM = 0;
  QDate DATE;
  QList<zef::Currency> Amounts; // in the order of TOPGDayTables::AmountFields
  bool Summary = false;
};

struct TOPGExport
{
  // The column captions of the amounts ("Összeg", ..., "0% (E××)", ..., "Egyéb").
  static const QStringList &AmountCaptions();
  // The selected records in index order, each day's summary row first; the registers'
  // APNs in order of appearance. "Ismeretlen napi zárás azonosítója! SAVE (<id>)" when a
  // record's day is missing. The tables' positions are restored.
  static QList<TOPGPrintRow> Rows(TOPGDayTables &ATables, QStringList &AAPNs);
  // The workbook: a worksheet per APN (at most 65535 rows each; more go on "<APN> (2)", ...),
  // the header in bold, the records grouped under their day. AVisible: one flag per
  // amount field (the record table's visibility).
  static void SaveXlsx(const QString &AFileName, const QList<TOPGPrintRow> &ARows, const QStringList &AAPNs,
                       const QList<bool> &AVisible);
  // The default file name: "OPG adatok yyyyMMddHHmmss".
  static QString DefaultFileName(const QDateTime &ANow);
};
