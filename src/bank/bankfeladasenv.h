#pragma once
// What the split and the posting of a bank statement read besides the rows: currencies,
// exchange rates, ledger decimals and a partner's open items. The program's reads the
// database on the connection it is given; tests and the benchmark give their own.
#include "zef/common/currency.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace zef {
class TzefDatabaseController;
}

// One open invoice of a partner: its number, what is still open and its currency.
struct TRendezetlenTetel
{
  QString Szamlaszam;
  zef::Currency Tartozas;
  int PenznemID = 1;
  QString Devizanem;
};

class IBankFeladasEnv
{
public:
  virtual ~IBankFeladasEnv() = default;
  // The currency of a code ("HUF", "FT" and "FORINT" are 1); -1 when unknown.
  virtual int PenznemID(const QString &ADevizanem) = 0;
  virtual QString Devizanem(int APenznemID) = 0;
  // The rate of a currency on a day; none when no rate is recorded. Forint is 1.
  virtual std::optional<long double> Arfolyam(int APenznemID, const QDate &ADatum) = 0;
  // The ledger decimals of a currency (customer nature).
  virtual int FokonyvTizedes(int APenznemID) = 0;
  // The partner's open invoices of a nature (1 customer, 2 supplier).
  virtual std::vector<TRendezetlenTetel> Rendezetlen(int APartnerID, int AFszJelleg) = 0;
};

class TBankFeladasDBEnv : public IBankFeladasEnv
{
public:
  TBankFeladasDBEnv(zef::TzefDatabaseController &AController, int ACegID);
  int PenznemID(const QString &ADevizanem) override;
  QString Devizanem(int APenznemID) override;
  std::optional<long double> Arfolyam(int APenznemID, const QDate &ADatum) override;
  int FokonyvTizedes(int APenznemID) override;
  std::vector<TRendezetlenTetel> Rendezetlen(int APartnerID, int AFszJelleg) override;
  // The statement is posted again over its earlier posting (its file's hash and its
  // statement number): the settlements of the earlier pre-recorded entries count as not
  // made, so its lines are spread over their invoices again. An empty hash: a first
  // posting.
  void SetUjrafeladas(const QString &AFajlHash, const QString &AKivonatszam);

private:
  zef::TzefDatabaseController &FController;
  int FCegID;
  QString FFajlHash, FKivonatszam;
  QHash<QString, std::optional<long double>> FRates;
};
