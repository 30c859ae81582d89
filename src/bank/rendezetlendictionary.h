#pragma once
// The split of partner payments over the open invoices their binding numbers name. The
// open-item dictionary carries each invoice's remaining debt through one run, so two lines
// of a statement never settle more of an invoice than is open.
#include "bankfeladasenv.h"
#include "utalasdata.h"

#include <QHash>
#include <QSet>

struct TRendezetlenRecord
{
  zef::Currency Tartozas; // remaining debt in the invoice's own currency
  int PenznemID = 1;
  QString Devizanem;
};

class TRendezetlenDictionaty
{
public:
  explicit TRendezetlenDictionaty(IBankFeladasEnv &AEnv) : FEnv(AEnv) {}

  // "partner|nature|invoice number".
  static QString GetRendezetlenKey(int APartnerID, int AFszJelleg, const QString &ASzamlaszam);
  // A new invoice takes debt and currency; a known one only its new debt.
  void AddTartozas(int APartnerID, int AFszJelleg, const QString &ASzamlaszam, zef::Currency ATartozas, int APenznemID,
                   const QString &ADevizanem);
  // True when the invoice is open: the partner's open items of the nature are read the
  // first time one of them is asked for. What the run has settled already stays settled:
  // reading the list again never gives an invoice its ledger debt back.
  bool GetTartozas(int APartnerID, int AFszJelleg, const QString &ASzamlaszam, TRendezetlenRecord &ARecord);
  int Count() const { return int(FItems.size()); }

private:
  IBankFeladasEnv &FEnv;
  QHash<QString, TRendezetlenRecord> FItems;
  QSet<QString> FLoaded; // partner|nature lists read
};

// Settles one invoice from the remaining amount A (statement currency, rate ARb): S, the
// invoice's debt D converted to the statement currency, caps what is taken; D becomes the
// settled part in the invoice currency (rate ARi). Rounded to the ledger decimals of each
// currency, halves away from zero.
void SplitAmountToTartozas(IBankFeladasEnv &AEnv, zef::Currency &A, int ABankPenznemID, long double ARb,
                           zef::Currency &D, zef::Currency &S, long double ARi, int ASzamlaPenznemID);

// The binding numbers of a text: split at ",", " ", ":" and ";", each one without its
// surrounding double quotes (a doubled quote inside becomes one) and trimmed.
QStringList KotesszamParts(const QString &AKotesszam);

// Splits every partner row naming invoices into one row per settled invoice (appended at
// the end) and the unsettled rest; every row ends with a non-negative amount, the
// direction of the money staying in its account columns.
void SplitByOpenItems(std::vector<TUtalasRow> &ARows, IBankFeladasEnv &AEnv);
