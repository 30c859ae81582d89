#pragma once
// The statement lines of the posting wizard (mem_Utalas): one row per line read, the
// rows the split makes from it, and what the grid, the line editing and the posting need
// of them: the sides of the two accounts, the state bits, the state file beside the
// statement.
#include "bankitem.h"

#include "zef/common/currency.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// The state bits of a row (STATUS).
enum TUtalasStatus : int {
  usKonyvelheto = 1,      // the row can be posted
  usNincsPartner = 2,     // no partner on a partner line
  usNevAlapjan = 4,       // the partner was found by a name or narrative identifier (warning)
  usNincsErteknap = 8,    // no value date
  usIdoszakonKivul = 16,  // the value date lies outside the business year
  usNincsTFkvsz = 32,     // no debit account
  usNincsKFkvsz = 64,     // no credit account
  usNincsKotesszam = 128, // no binding number on a partner line (warning)
  usNemKonyvelt = 256,    // the bank has not booked the line (pending): shown, never posted
  usNincsArfolyam = 512,  // the settlement needs an exchange rate that is not recorded
};
// The bits that keep a row from being posted.
inline constexpr int UtalasHibak =
    usNincsPartner | usNincsErteknap | usIdoszakonKivul | usNincsTFkvsz | usNincsKFkvsz | usNincsArfolyam;

struct TUtalasRow
{
  int SORSZAM = 0;
  QString INFO;
  std::optional<QDate> ERTEKNAP;
  QString NEV;
  QString BANKSZAMLA;
  QString EMAIL;
  QString KOZLEMENY;
  int TIPUS = 0; // 1 customer, 2 supplier, 3 not a partner line
  zef::Currency BANK_OSSZEG;
  QString BANK_DEVIZANEM;
  std::optional<zef::Currency> BANK_ARFOLYAM;
  std::optional<int> PARTNER_ID;
  std::optional<int> LOOK_ID;
  std::optional<int> LOOK_TIPUS;
  std::optional<int> LOOK_TOID;
  QString T_FKVSZ;
  QString K_FKVSZ;
  QString KOTESSZAM;
  QString BIZONYLATSZAM;
  std::optional<zef::Currency> KIEGY_OSSZEG;
  QString KIEGY_DEVIZANEM;
  bool NEM_KONYVELT = false; // pending or for information at the bank
  bool NINCS_ARFOLYAM = false; // the settlement currency's or the line's rate is missing

  // The kind of the current partner's identification: LOOK_TIPUS while the partner is
  // the one found, 0 for a partner set by hand, none without partner.
  std::optional<int> CALC_TIPUS() const;
  // "T" or "K": the column of the bank account (ABank) or of the counter account.
  QString &Fkvsz(QChar ASide) { return ASide == u'T' ? T_FKVSZ : K_FKVSZ; }
  const QString &Fkvsz(QChar ASide) const { return ASide == u'T' ? T_FKVSZ : K_FKVSZ; }

  bool operator==(const TUtalasRow &) const = default;
};

// The bank account goes to "T" for an amount of zero or more, to "K" for a negative one;
// the counter account to "T" for zero or less, to "K" for a positive amount.
QChar GetFkvszSide(bool ABank, zef::Currency AOsszeg);

// The state bits of a row in a business year [AKezdete, AVege].
int UtalasStatus(const TUtalasRow &ARow, const QDate &AKezdete, const QDate &AVege);
// The hint of the row number cell: "NEM KÖNYVELHETŐ" or "KÖNYVELHETŐ" and the texts of
// the set bits, one per line.
QString UtalasStatusText(int AStatus);

// The state file of a statement: its name with the extension ".json".
QString UtalasStateFileName(const QString &AStatementFile);
// Every row with all its fields, the statements' own data and the hash of the statement's
// content; false with the reason when the file cannot be written.
bool SaveUtalasState(const QString &AFileName, const std::vector<TUtalasRow> &ARows, const QString &AHash,
                     const std::vector<TBankStatementInfo> &AStatements, QString *AError = nullptr);
// False when the file is missing, is no state file of this kind, or was saved for another
// content than AHash (a new statement saved under the old one's name).
bool LoadUtalasState(const QString &AFileName, const QString &AHash, std::vector<TUtalasRow> &ARows,
                     std::vector<TBankStatementInfo> *AStatements = nullptr);
// Whether a state file of this content exists (it is offered only then).
bool UtalasStateExists(const QString &AFileName, const QString &AHash);

// The document number of a row: the statement's number, with sub-numbering followed by
// "-" and the row number; at most 30 characters.
QString GetBizonylatszam(const QString &ABizonylatszam, bool AAlsorszamozas, int ASorszam);

// Texts cut to their columns, the narrative with its runs of blanks made one.
namespace UtalasLimits {
constexpr int Info = 100, Nev = 100, Bankszamla = 30, Email = 60, Kozlemeny = 100, Fkvsz = 20, Kotesszam = 400,
              Bizonylatszam = 30, Devizanem = 3;
}
QString NormalizeKozlemeny(const QString &AText);
