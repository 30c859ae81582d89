#pragma once
// What the record tree of a posting needs from its surroundings: new keys, the firm, the
// user, the site, the book currency of the business year and the ledger decimals of a
// currency. The posting object fills it from the program's state; tests fill it by hand.
#include "zef/common/datetime.h"
#include "zef/common/variant.h"

#include "common/common_consts.h"

#include <QString>
#include <cstdint>
#include <functional>

// What the chart of accounts of a business year says of an account.
struct TFeladasAccountKind
{
  bool Found = false;
  zef::Variant Tipus = zef::Variant::Null();    // 1..8, null when none
  zef::Variant Afatipus = zef::Variant::Null(); // 1..4, null when none
};

struct TFeladasContext
{
  // The next key of a generator (GEN_KONYVELES_ID, ...).
  std::function<int64_t(const QString &AGenerator)> NextKey;
  int CegID = 0;
  int UserID = 0;
  zef::Variant TelephelyID = zef::Variant::Null();
  int UzletievPenznemID = 1; // book currency of the business year
  // Ledger decimals of a currency for an account nature, and the change-unit decimals.
  std::function<int(int APenznemID, int AFszJelleg)> FokonyvTizedes;
  std::function<int(int APenznemID)> ValtoTizedes;
  std::function<zef::TDateTime()> Now;
  // The VAT-breakdown row of the account pair (business year, VAT key, nature, VAT type,
  // debit and credit account); null when none.
  std::function<zef::Variant(int, int, const zef::Variant &, const zef::Variant &, const QString &, const QString &)>
      AfaBontasID;
  // The firm's rule for a VAT line that does not add up, and the chart of accounts.
  TKerekitesHibasAfaEseten KerekitesHibasAfa = TKerekitesHibasAfaEseten::khaNone;
  std::function<TFeladasAccountKind(int AUzletievID, const QString &AFkvsz)> AccountKind;

  int64_t Key(const QString &AGenerator) const;
  int Tizedes(int APenznemID, int AFszJelleg) const;
  int Valto(int APenznemID) const;
  zef::TDateTime Moment() const;
};
