#pragma once
// The account check of the statement rule dialogs: the ledger account of a rule must
// exist in the business year's chart of accounts and be postable.
#include <QString>

#include <functional>
#include <memory>

class TSzamlatukor;

struct TBankRuleAccountState
{
  bool SetName = false; // false: the name label stays as it is
  QString Name;
  QString Error;
};

class TBankRuleAccount
{
public:
  // The chart-of-accounts lookup (the process-wide cache); tests put their own in.
  using TLookup = std::function<std::unique_ptr<TSzamlatukor>(int AUzletiEvID, const QString &AFkvsz)>;
  static TLookup &Lookup();

  // AKeepNameWhenEmpty: the register dialog leaves the name label alone for an empty
  // account; the rule dialog clears it.
  static TBankRuleAccountState Check(int AUzletiEvID, const QString &AFkvsz, bool AKeepNameWhenEmpty);
  // Both fields hold more than blanks and the account check found nothing wrong.
  static bool CanConfirm(const QString &AText, const QString &AFkvsz, const QString &AError);
};
