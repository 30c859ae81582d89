#pragma once
// The account-balance panel of the entry editor without its widgets: for the focused
// line's debit and credit account, the balance before the line (the stored balance,
// corrected for what the entry itself contributed to it and for the lines above), the
// line's amount and the balance after it, in the book and in the entry currency.
//
// The stored balance counts final, not deleted entries only. With OwnSums set (the editor
// does) what the entry itself holds in the database at the moment of reading comes out of
// every stored balance read, so the entry never counts twice, however its rows got there
// (stored before, posted inside the editor's transaction, copied). Without it the loaded
// snapshot comes out when EntryCounted says the entry was stored final when loaded.
#include "egyenlegutils.h"

#include "zef/common/currency.h"
#include "zef/common/variant.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
} // namespace zef

// One line of the entry as the panel reads it, in the grid's order.
struct TEgyenlegSor
{
  QString T_FKVSZ, K_FKVSZ;
  zef::Variant T_FKVSZ_ID, K_FKVSZ_ID;
  std::optional<zef::Currency> OsszegBase; // none: the line has no book amount yet
  zef::Currency OsszegKonyvel;
  int KonyvelPenznemID = 1;
};

// One side's balances in one currency.
struct TEgyenlegOldal
{
  bool Shown = false; // the side has an account number and id
  QString Fkvsz;
  TOsszegInfo Nyito, Zaro;
  zef::Currency Aktualis;
};

class TKonyvelesEgyenleg
{
public:
  // The debit and credit sums of an account in a currency as the database holds them;
  // none when the account has no row. By default "Szamlatukor\fkvszegyenleg".
  using TStoredSums = std::function<std::optional<std::pair<zef::Currency, zef::Currency>>(const zef::Variant &AFkvszID,
                                                                                            int APenznemID)>;
  TStoredSums StoredSums;
  // The named statement on AController in ATransaction (null: its own).
  static TStoredSums DatabaseSums(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATransaction);
  // What the entry itself holds of those sums now; none when nothing. By default
  // "Szamlatukor\fkvszegyenleg_sajat" for the entry AKonyvelesID gives (0: none yet).
  TStoredSums OwnSums;
  static TStoredSums DatabaseOwnSums(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATransaction,
                                     std::function<int()> AKonyvelesID);

  // True when the entry was stored final and not deleted when it was loaded: its own
  // amounts are then part of the stored balances.
  bool EntryCounted = false;
  int BaseCurrencyID = 1;

  // Empties the caches; unless AOnlyClear, sums the entry's own amounts per account and
  // reads the stored balances of its accounts.
  void Load(const std::vector<TEgyenlegSor> &ALines, bool AOnlyClear);
  void Clear() { Load({}, true); }

  // The stored balance of an account in a currency (cached until the next load).
  TOsszegInfo StoredBalance(const QString &AFkvsz, const zef::Variant &AFkvszID, int APenznemID);

  // The balances of the focused line's debit (ASide ksTartozik) or credit account, in the
  // book currency (ABase) or in the line's entry currency. AFocused indexes ALines.
  TEgyenlegOldal Compute(const std::vector<TEgyenlegSor> &ALines, int AFocused, TKonyvelSide ASide, bool ABase);

  // The decimals a value needs (at most 4), and the most of a side's three values.
  static int Decimals(zef::Currency AValue);
  static int Decimals(const TEgyenlegOldal &ASide);
  // "0,." and that many zeros.
  static QString DisplayFormat(int ADecimals);

  int CachedCount() const;

private:
  static void Add(QHash<QString, TOsszegInfo> &ATo, const QString &AFkvsz, zef::Currency AValue, TKonyvelSide ASide);
  QHash<int, QHash<QString, TOsszegInfo>> FStored;
  QHash<QString, TOsszegInfo> FSnapshotBase, FSnapshotKonyvel;
};
