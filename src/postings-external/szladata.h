#pragma once
// The invoice-data transfer file: the closed invoices of one firm for one period with every
// master row they refer to, as an XML document ("adat", version 1) or as a ZIP archive
// holding that document (".zxml"). The writer builds it from the sending database; the
// reader loads either form into memory rows.
#include "zef/common/variant.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <vector>

namespace zef {
class TzefDatabaseController;
}

struct TSzlaDataColumn
{
  enum TType { ctText, ctInt, ctBool, ctDecimal, ctDate };
  const char *Name;
  TType Type;
  int Width = 0; // texts: the reader keeps at most this many characters
};

struct TSzlaDataSection
{
  const char *Name;    // the element ("orszag", ...)
  QString Caption;     // "Ország", ...
  std::vector<TSzlaDataColumn> Columns;
};

// The master sections in the file's order, then the invoice and item columns.
const std::vector<TSzlaDataSection> &SzlaDataMasterSections();
const TSzlaDataSection &SzlaDataInvoiceSection();
const TSzlaDataSection &SzlaDataItemSection();

// One row: its key in the sending database and its non-null columns.
struct TSzlaDataRow
{
  int ID = 0;
  QMap<QString, zef::Variant> Values;
  zef::Variant Value(const char *AColumn) const { return Values.value(QString::fromLatin1(AColumn), zef::Variant::Null()); }
  QList<TSzlaDataRow> Items; // an invoice's own items
};

struct TSzlaDataInfo
{
  int XmlVersion = 1;
  QString PrgName, PrgVersion, Company, VATNumber;
  QDate BeginOf, EndOf;
  QString FieldName; // "KELTE" or "TELJIDO"
  bool Incoming = false, Outgoing = false, Normal = false, EUFree = false, Export = false, Tavoli = false;
  int Count = -1;
};

// What to export.
struct TSzlaDataSelection
{
  int CegID = 0;
  QDate From, To;
  bool ByDelivery = false; // the period applies to the delivery date, else to the issue date
  bool Incoming = true, Outgoing = true;
  bool Normal = true, EUFree = true, Export = true, Tavoli = true;
  bool IsValid() const { return From.isValid() && To.isValid() && (Incoming || Outgoing) && (Normal || EUFree || Export || Tavoli); }
};

class TSzlaDataWriter
{
public:
  // Progress ("Adat rögzítés: Ország" and every 15th row); returning false cancels.
  using TProgress = std::function<bool(const QString &AText)>;
  TSzlaDataWriter(zef::TzefDatabaseController &AController, const TSzlaDataSelection &ASelection);

  // The sending firm's name and tax number, the program's name and version.
  QString Company, VATNumber, PrgName, PrgVersion;

  // Builds the document; false when the selection holds no invoice (nothing is built).
  // Each section's count goes to ACounts as "- caption:  n darab." lines. Raises when
  // cancelled through AProgress (EAbort) or on a database error.
  bool Build(QByteArray &ADocument, QStringList &ACounts, const TProgress &AProgress = {});
  int InvoiceCount() const { return FInvoiceCount; }

  // The filter of the invoices the selection takes (alias "s"), with bound parameters.
  QString InvoiceFilter() const;

private:
  zef::TzefDatabaseController &FController;
  TSzlaDataSelection FSelection;
  int FInvoiceCount = 0;
};

// The archive comment and storing: the ZIP form holds the document as its one entry
// named after the archive with the extension ".xml".
QString SzlaDataArchiveComment();
void SzlaDataStore(const QString &AFileName, const QByteArray &ADocument, bool ACompressed);
// A file's document: the first entry of a ZIP archive (recognised by its content), else
// the whole file. "A kiválasztott fájl nem található!" when missing.
QByteArray SzlaDataLoad(const QString &AFileName);

// Whether the text parses as XML at all.
bool SzlaDataWellFormed(const QByteArray &ADocument);

class TSzlaDataFile
{
public:
  // How a document that does not parse is refused: as a missing "adat" (the wizard's
  // reading of "info"), or with the parser's reason, the faulty line and its position.
  enum class TParseError { peMissingRoot, peDetailed };
  // Parses the document and reads "info"; raises with the reader's messages.
  explicit TSzlaDataFile(const QByteArray &ADocument, TParseError AParseError = TParseError::peMissingRoot);
  ~TSzlaDataFile();
  TSzlaDataFile(const TSzlaDataFile &) = delete;
  TSzlaDataFile &operator=(const TSzlaDataFile &) = delete;

  const TSzlaDataInfo &Info() const { return FInfo; }
  // A master section's rows ("gyujtokod" only when asked); an absent section is empty.
  QList<TSzlaDataRow> Section(const char *AName) const;
  // The invoices with their items (an invoice's last child is its item list).
  QList<TSzlaDataRow> Invoices() const;
  // The same one invoice at a time, so a large file is not held twice in memory.
  void ForEachInvoice(const std::function<void(const TSzlaDataRow &)> &AProc) const;
  int InvoiceCount() const;
  int SectionCount(const char *AName) const;
  void ForEachRow(const char *AName, const std::function<void(const TSzlaDataRow &)> &AProc) const;

private:
  void readInfo();
  void *FDoc = nullptr; // xmlDocPtr
  TSzlaDataInfo FInfo;
};
