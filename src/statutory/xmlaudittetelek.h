#pragma once
// The ledger items of the audit XML: every ledger line as a debit–credit pair. A line with
// both accounts is a pair by itself; a single-sided line is paired with the one account
// of the other side of its economic-event group. The lines arrive in order (item group,
// event group, line) and only one event group is held at a time, so a ledger of any size
// is prepared in constant memory.
#include "xmlauditerrors.h"

#include "zef/common/currency.h"
#include "zef/common/datetime.h"

#include <QSet>
#include <QString>
#include <functional>
#include <vector>

// One ledger item of the export. An empty date is the value -700000.
struct TTetelRecord
{
  static constexpr double EmptyDate = -700000;

  int BizID = -1; // the item group of the document; -1 = empty record
  int TetID = 0;  // the ledger line
  QString Szoveg;
  QString Tartozik;
  QString Kovetel;
  zef::Currency Osszeg;    // book currency
  zef::Currency DevOsszeg; // entry currency
  QString DevNem;
  zef::Currency Afaalap;
  QString Afakulcs;
  int Partner = -1;
  QString PuAzon;
  zef::TDateTime TeljDatum{EmptyDate};
  zef::TDateTime Fizhat{EmptyDate};
  int Rogzito = 0;
  zef::TDateTime Rogzitve{EmptyDate};

  void Clear() { *this = TTetelRecord(); }
  bool IsEmpty() const { return BizID == -1; }
  // The identity fields of an emptied record (the issue date is not kept).
  void Create(int AGroup, int ALine, int AUser, zef::TDateTime AIssueDate, zef::TDateTime ALastChange);
};

// One row of the ledger lines' statement as the preparation reads it.
struct TXMLAuditLine
{
  int BizID = 0;     // item group
  int GazdCsop = 0;  // economic-event group
  int TetID = 0;     // line
  QString NaploNev;
  int NaploSorszam = -1;
  QString Bizonylatszam;
  zef::TDateTime Rogzitve{TTetelRecord::EmptyDate};
  int Rogzito = 0;
  QString PuAzon;
  int Partner = -1;
  zef::TDateTime TeljDatum{TTetelRecord::EmptyDate};
  zef::TDateTime Fizhat{TTetelRecord::EmptyDate};
  QString Szoveg;
  QString Tartozik, Kovetel;
  zef::Currency Osszeg, DevOsszeg;
  QString DevNem;
  bool HasKulcs = false;
  zef::Currency Kulcs;   // the VAT percentage
  QString Afakulcs;      // the rate text
  int Kerekites = 0;     // the item group's book-currency decimals
};

class TXMLAuditTetelPreparer
{
public:
  using TItemSink = std::function<void(const TTetelRecord &)>;

  // AAfaFkvsz: the VAT accounts (VAT types 3 and 4); AAfaAlapFkvsz: the VAT-base accounts
  // (types 1 and 2). AErrors may be null (the writing pass reports nothing twice).
  TXMLAuditTetelPreparer(QSet<QString> AAfaFkvsz, QSet<QString> AAfaAlapFkvsz, TErrorList *AErrors, TItemSink ASink);

  void Add(const TXMLAuditLine &ALine);
  // The last group; call once after the last line.
  void Finish();
  int ItemCount() const { return FItemCount; }

  static const QString &FormatErrorText(); // "Nem megengedett formátumú könyvelés"

private:
  void FlushGroup();
  QSet<QString> FAfaFkvsz, FAfaAlapFkvsz;
  TErrorList *FErrors;
  TItemSink FSink;
  std::vector<TXMLAuditLine> FGroup;
  int FItemCount = 0;
};

// The rate text of a VAT percentage: the percentage without trailing zeros ("27", "5,5"),
// or the rate's invoice text when the percentage is 0.
QString XMLAuditAfakulcsText(zef::Currency AKulcs, const QString &ASzamlara);
