#pragma once
// The line editing of the statement posting wizard, without a window: how a statement
// is turned into rows, what setting a partner, a line kind or a binding number does to a
// row, how a learned identifier passes a partner on to the statement's other rows, how a
// recurring rule is applied to all rows, and which line actions are offered.
#include "bankitem.h"
#include "knownbankitems.h"
#include "partnerid.h"
#include "utalasdata.h"

#include "shell/dm_main.h" // TPartnerFkvsz

#include <QDate>
#include <functional>
#include <optional>
#include <vector>

class IBankFeladasEnv;

// The day's rate of a currency (forint 1), none when it is not recorded or there is no day.
std::optional<long double> NapiArfolyam(IBankFeladasEnv &AEnv, int APenznemID, const std::optional<QDate> &ADatum);
// The rate of a row's statement currency: 1 for forint, the statement's own rate, else the
// day's; none when the currency is unknown or has no rate that day.
std::optional<long double> BankArfolyam(IBankFeladasEnv &AEnv, const TUtalasRow &ARow);


// The line actions whose availability depends on the row.
enum class TUtalasAction {
  AssignPartnerNevKozlemeny, AssignPartnerKozlemeny, AssignPartnerBankszamla, AssignPartnerEmail, AssignPartnerNev,
  AssignPartnerManual, CopyKozlemeny, SchCreateInfo, SchCreateKozlemeny, SchCreateBankszamlaszam, LoadData
};

class TUtalasEditor
{
public:
  std::vector<TUtalasRow> Rows;

  // ---- parameters of the wizard -----------------------------------------------------------
  QString Bizonylatszam;      // ed_BIZONYLATSZAM
  bool Alsorszamozas = false; // chk_ALSORSZAMOZAS
  QString BankFkvsz;          // the bank account in force
  bool BankFkvszEnabled = true;
  bool PenznemHUF = true;     // the statement currency is HUF
  std::optional<int> DefaultPartner;
  QDate UzletievKezdete, UzletievVege;

  // ---- what the editing reads --------------------------------------------------------------
  std::function<bool(const QString &ANev, const QString &AEmail, const QString &ABankszamla, const QString &AKozlemeny,
                     TPartnerID &AResult)>
      FindPartner;
  // A partner's own customer and supplier accounts ("Partner\partnerfkvsz_sel").
  std::function<TPartnerFkvsz(int APartnerID)> PartnerFkvsz;
  // The year's defaults for an empty partner account (HUF or foreign currency).
  std::function<TPartnerFkvsz(bool AHUF)> DefaultFkvsz;
  // The entry currency of the invoice a binding number names ("Konyveles\getpenznemid").
  std::function<std::optional<int>(const QString &ASzamlaszam, int APartnerID, int AFszJelleg)> KotesszamPenznem;
  IBankFeladasEnv *Env = nullptr;
  // The open items whose invoice number the narrative contains ("Bank\kozlemenyszamla"):
  // of the partner, or of any partner when none is given; partner and number, longest first.
  std::function<std::vector<std::pair<int, QString>>(const QString &AKozlemeny, std::optional<int> APartnerID,
                                                     int AFszJelleg)>
      KozlemenySzamlak;
  // The learned rules (the process-wide store by default).
  std::function<bool(TKnownTerhelesType, const QString &, const QString &, const QString &, zef::Variant &)> KnownFkvsz;

  TUtalasEditor();

  // ---- the statement as a whole -----------------------------------------------------------------
  // What the statement says of itself (its own account, its balances).
  std::vector<TBankStatementInfo> Kivonatok;
  // The bank accounts of the journal: the firm's accounts in the journal's currency.
  QStringList NaploSzamlak;
  // The ledger's balance of the bank account before the statement's first day; none when
  // it was not read.
  std::optional<zef::Currency> FokonyviEgyenleg;
  // An account compared the same in every written form: a domestic number or a Hungarian
  // IBAN as its 24 digits, anything else without blanks and "-", upper case.
  static QString SzamlaKulcs(const QString &AText);
  // Empty when the statement names no account of its own or names one of the journal's;
  // otherwise the message naming both.
  QString SzamlaHiba() const;
  // The warning when the statement's opening balance is not the ledger's; empty otherwise.
  QString EgyenlegFigyelmeztetes() const;
  // The open item a narrative names: the longest number that stands in it on its own
  // (no letter or digit beside it); none when no number does, or when numbers of that
  // length name different partners.
  std::optional<std::pair<int, QString>> KozlemenySzamla(const QString &AKozlemeny, std::optional<int> APartnerID,
                                                         int AFszJelleg) const;
  // Whether a line names the statement's own account (or no counterparty): such a line has no partner.
  bool SajatSzamla(const QString &ABankszamla) const;

  // ---- building the rows ---------------------------------------------------------------------
  QString GetBizonylatszam(int ASorszam) const;
  void FillUtalasFromBankItems(const TBankItemList &AItems);
  bool HasEmail() const;
  bool HasArfolyam() const;
  // After a state file was loaded: the document numbers and the bank account again.
  void RefreshFromParameters();

  // ---- one row --------------------------------------------------------------------------------
  int Status(const TUtalasRow &ARow) const { return UtalasStatus(ARow, UzletievKezdete, UzletievVege); }
  // PARTNER_ID receives a value: the counter account of the kind, the settlement again.
  void SetPartner(TUtalasRow &ARow, std::optional<int> APartnerID);
  // The line kind changed by hand.
  void SetTipus(TUtalasRow &ARow, int ATipus);
  // The binding number typed by hand.
  void SetKotesszam(TUtalasRow &ARow, const QString &AKotesszam);
  // "Közlemény rovat másolása a kötésszámba".
  void CopyKozlemeny(TUtalasRow &ARow);
  // The binding numbers picked from the open items with their partner and currency.
  void PickKotesszam(TUtalasRow &ARow, const QString &AKotesszam, int APartnerID, std::optional<int> APenznemID);
  // The settlement currency and amount of a row from a binding number.
  void CalcKiegyenlites(TUtalasRow &ARow, const QString &AKotesszam, std::optional<int> APenznemID);
  // The settlement typed by hand: its absolute value, 0 when emptied.
  static void SetKiegyOsszeg(TUtalasRow &ARow, std::optional<zef::Currency> AValue);
  TPartnerFkvsz GetPartnerFkvszDefaults(std::optional<int> APartnerID) const;

  // ---- editing rules and actions -------------------------------------------------------------
  enum class TColumn { PartnerID, Kotesszam, TFkvsz, KFkvsz, Erteknap, KiegyOsszeg };
  bool CanEdit(const TUtalasRow &ARow, TColumn AColumn) const;
  bool ActionEnabled(TUtalasAction AAction, const TUtalasRow &ARow) const;
  // The rule direction of a row: debit for an amount that is not positive.
  static TKnownTerhelesType Terheles(const TUtalasRow &ARow);

  // ---- passing a partner on ----------------------------------------------------------------------
  void AssignPartnerToMatchingRows(int ACurrent, int AKind, std::optional<int> ADetailID,
                                   const std::function<bool(const TUtalasRow &)> &ATest);
  // After the identifier dialog stored a name and a fragment (kind 1) or a fragment alone
  // (kind 2) for the row's partner.
  void AssignNevKozlemeny(int ACurrent, const QString &ANev, const QString &AKozlemeny, int ANewID);
  void AssignKozlemeny(int ACurrent, const QString &AKozlemeny, int ANewID);
  // The learning actions: stored through the identifier, then passed on.
  bool AssignBankszamla(int ACurrent, const TBankPartnerIdentifier &AIdentifier);
  bool AssignEmail(int ACurrent, const TBankPartnerIdentifier &AIdentifier);
  bool AssignNev(int ACurrent, const TBankPartnerIdentifier &AIdentifier);
  // The key an account text is compared by, and its kind (3 domestic, 4 IBAN, 5 SWIFT,
  // 0 none).
  static QString BankszamlaKey(const QString &AText, int *AKind = nullptr);

  // ---- rules and the bank account ------------------------------------------------------------------
  void ApplyKnownItemScheme(int AKind, const QString &AText, const QString &AFkvsz);
  // A new bank account in force goes into every row's bank-side column.
  void ApplyBankFkvsz();
  // Rows inside the business year, and those of them that can be posted.
  bool CountPostableRows(int &AInYear, int &APostable) const;
  // "Nincs könyvelhető tétel ..." or "A könyvelést nem lehet elkezdeni, ..."; empty when
  // the run may start.
  QString PostableMessage() const;

  // Linguistic upper case and a trim of the characters below 33.
  static QString Upper(const QString &AText);
  static QString Trim33(const QString &AText);
};
