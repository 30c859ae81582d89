#pragma once
// The partner behind a bank statement line, found by the statement's free data (name,
// account, e-mail, narrative) through SP_PARTNER_FOR_BANKIMPAZON, and the learning of new
// identifiers: a name as bank-import identifier, a bank account, an e-mail address.
#include "zef/common/variant.h"

#include <QString>
#include <functional>

namespace zef {
class TzefDatabaseController;
}

struct TPartnerID
{
  zef::Variant PARTNER_ID = zef::Variant::Null();
  QString NEV;
  int16_t TIPUS = 0; // how the partner was found (kinds below)
  zef::Variant TO_ID = zef::Variant::Null();

  void SetDefault();
  QString TipusToStr() const { return TipusToStr(TIPUS); }
  // 0 "Kézzel megadott", 1 name and narrative ... 8 name only; any other "Ismeretlen!".
  static QString TipusToStr(int ATipus);
};

// The arguments the identification passes for an account text: a domestic number gives
// GIRO and its IBAN, a Hungarian IBAN both too, a foreign IBAN the IBAN, a SWIFT code
// SWIFT; each empty one is Null.
struct TBankPartnerArgs
{
  zef::Variant Giro = zef::Variant::Null(), Iban = zef::Variant::Null(), Swift = zef::Variant::Null();
  static TBankPartnerArgs FromAccount(const QString &ABankszamla);
};

class TBankPartnerIdentifier
{
public:
  // The firm's partners on the given connection (the main one when none).
  explicit TBankPartnerIdentifier(zef::TzefDatabaseController *AController = nullptr, int ACegID = 0);

  bool FindPartner(const QString &ANev, const QString &AEmail, const QString &ABankszamla, const QString &AKozlemeny,
                   TPartnerID &APartnerID) const;
  bool FindPartnerByName(const QString &ANev, TPartnerID &APartnerID) const;
  bool FindPartnerByEmail(const QString &AEmail, TPartnerID &APartnerID) const;

  // Each asks before it stores, and stores nothing when the text names another partner
  // (after a warning); true with the new key when stored.
  bool LearnBankImpAzon(int APartnerID, const QString &ANev, zef::Variant &ANewID) const;
  bool LearnBankszamla(int APartnerID, const QString &ABankszamla, zef::Variant &ANewID) const;
  bool LearnEmail(int APartnerID, const QString &AEmail, zef::Variant &APartner) const;

  // The dialogs (the framework's by default); tests answer themselves.
  std::function<void(const QString &)> Warn;
  std::function<bool(const QString &)> Ask;

private:
  zef::TzefDatabaseController &Controller() const;
  bool Learn(int APartnerID, const QString &AText, const TPartnerID &AFound, bool AFoundAny, const QString &AWarnLead,
             const QString &AQuestion, const QString &AItem, const QStringList &ANames, const QList<zef::Variant> &AValues,
             zef::Variant &ANewID) const;
  zef::TzefDatabaseController *FController;
  int FCegID;
};
