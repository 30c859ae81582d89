#pragma once
// One line of a bank statement, the owning list the readers fill, and the statement
// formats with the table that drives reader creation and the wizard's code-page choice.
#include "zef/common/currency.h"
#include "zef/common/datetime.h"
#include "zef/common/variant.h"

#include <QString>

#include <QStringList>

#include <functional>
#include <optional>
#include <memory>
#include <vector>

// The stored ordinal is what the wizard keeps; never reorder.
enum TBankKind : int {
  bnkBudapest, bnkMKB, bnkOTP, bnkSberbank, bnkUniCredit, bnkUniCreditSpectra, bnkRaiffeisen, bnkErste, bnkKHB,
  bnkKHBNet, bnkMagnet, bnkSimplePay, bnkTakarek, bnkCIB, bnkOber, bnkTakarekWEB, bnkOFSZ, bnkBarion, bnkOTP2,
  bnkCIBOnline, bnkWise, bnkMBH, bnkOTPMod, bnkElectra, bnkCamt053, bnkGranitXml, bnkErsteGeorgeCsv,
  bnkCIB20240101
};
inline constexpr int BankKindCount = bnkCIB20240101 + 1;

enum TBankEncoding : int { beNone, beAuto, be1250, be852, beUtf8 };
// Empty, empty, "win1250", "ibm852", "utf-8".
QString BankEncodingName(TBankEncoding AEncoding);

// The currency's exchange rate on a day, Null when unknown. The program sets it to the
// currency cache and the common data module's rate lookup; without it no rate is filled.
using TBankRateLookup = std::function<zef::Variant(const QString &ADevizanem, zef::TDateTime ADatum)>;
void SetBankRateLookup(TBankRateLookup ALookup);

class TBankItem
{
public:
  TBankItem() = default;

  int16_t TetelTipus() const { return FTetelTipus; }
  void SetTetelTipus(int16_t AValue) { FTetelTipus = AValue; }
  const zef::Variant &Erteknap() const { return FErtekNap; }
  void SetErteknap(const zef::Variant &AValue) { FErtekNap = AValue; }
  const QString &PartnerNev() const { return FPartnerNev; }
  void SetPartnerNev(const QString &AValue);
  const QString &PartnerBankszamla() const { return FPartnerBankszamla; }
  void SetPartnerBankszamla(const QString &AValue) { FPartnerBankszamla = AValue; }
  const QString &Kozlemeny() const { return FKozlemeny; }
  void SetKozlemeny(const QString &AValue) { FKozlemeny = AValue; }
  const QString &Info() const { return FInfo; }
  void SetInfo(const QString &AValue) { FInfo = AValue; }
  const zef::Variant &Fkvsz() const { return FFkvsz; }
  void SetFkvsz(const zef::Variant &AValue) { FFkvsz = AValue; }
  const QString &Devizanem() const { return FDevizanem; }
  void SetDevizanem(const QString &AValue);
  const zef::Variant &Arfolyam() const { return FArfolyam; }
  void SetArfolyam(const zef::Variant &AValue);
  zef::Currency Osszeg() const { return FOsszeg; }
  void SetOsszeg(zef::Currency AValue) { FOsszeg = AValue; }
  const zef::Variant &PartnerEmail() const { return FPartnerEmail; }
  void SetPartnerEmail(const zef::Variant &AValue) { FPartnerEmail = AValue; }
  const zef::Variant &KoteszSzam() const { return FKotesSzam; }
  void SetKoteszSzam(const zef::Variant &AValue) { FKotesSzam = AValue; }
  // False for a line the bank has not booked yet (pending or for information): shown, never posted.
  bool Konyvelt() const { return FKonyvelt; }
  void SetKonyvelt(bool AValue) { FKonyvelt = AValue; }
  // True when the statement names no counterparty, or names the statement's owner (a bank
  // fee, interest): such a line has no partner.
  bool SajatTetel() const { return FSajatTetel; }
  void SetSajatTetel(bool AValue) { FSajatTetel = AValue; }

private:
  int16_t FTetelTipus = 0; // 1 credit, 2 debit, 3 known (a learned rule gave the account)
  zef::Variant FErtekNap = zef::Variant::Null();
  QString FPartnerNev;
  QString FPartnerBankszamla;
  QString FKozlemeny;
  QString FInfo;
  zef::Variant FFkvsz = zef::Variant::Null();
  QString FDevizanem = QStringLiteral("HUF");
  zef::Variant FArfolyam = zef::Variant::Null();
  zef::Currency FOsszeg;
  zef::Variant FPartnerEmail = zef::Variant::Null();
  zef::Variant FKotesSzam = zef::Variant::Null();
  bool FKonyvelt = true;
  bool FSajatTetel = false;
};

// An amount as the statement's messages write it: two decimals, a decimal comma and
// no-break spaces between the thousands ("1 234,50").
QString BankMoneyText(zef::Currency AValue);

// What a statement says of itself, where its format carries it: its own account and the
// booked opening and closing balances. The lines' booked sum is kept as they are read.
struct TBankStatementInfo
{
  QString Szamlaszam; // formatted as the partner accounts are
  QString Devizanem;
  std::optional<zef::Currency> Nyito, Zaro;
  zef::Variant NyitoDatum = zef::Variant::Null();
  zef::Currency Forgalom;
};

// The accounts statements name, each once, trimmed.
QStringList StatementAccounts(const std::vector<TBankStatementInfo> &AStatements);

class TBankItemList
{
public:
  // A zero amount is freed at once (-1); any other line is appended (its index).
  int Add(std::unique_ptr<TBankItem> AItem);
  int Count() const { return int(FItems.size()); }
  TBankItem &Items(int AIndex) const { return *FItems.at(size_t(AIndex)); }
  TBankItem &operator[](int AIndex) const { return Items(AIndex); }

  // The statements of the file, in the order read (none for a format that tells nothing of them).
  std::vector<TBankStatementInfo> Statements;
  // The accounts the statements name, each once.
  QStringList StatementAccounts() const { return ::StatementAccounts(Statements); }
  // Empty when every statement with both balances adds up (opening + booked lines = closing);
  // otherwise the message naming the three amounts.
  QString BalanceError() const;

private:
  std::vector<std::unique_ptr<TBankItem>> FItems;
};
