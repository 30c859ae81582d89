/*
 * Checks the ledger account typed into a rule dialog and returns the texts its name and error
 * labels should show.
 */
#include "bankruleaccount.h"

#include "zef/database/szamlatukorcache.h"

TBankRuleAccount::TLookup &TBankRuleAccount::Lookup()
{
  // Built once and returned by reference, so a lookup assigned by a caller stays in force for
  // every later Check.
  static TLookup lookup = [](int AUzletiEvID, const QString &AFkvsz) {
    return SzamlatukorCache().Select(AUzletiEvID, AFkvsz);
  };
  return lookup;
}

TBankRuleAccountState TBankRuleAccount::Check(int AUzletiEvID, const QString &AFkvsz, bool AKeepNameWhenEmpty)
{
  TBankRuleAccountState s;
  const QString fkvsz = AFkvsz.trimmed();
  if (fkvsz.isEmpty()) {
    s.SetName = !AKeepNameWhenEmpty;
    return s;
  }
  s.SetName = true;
  std::unique_ptr<TSzamlatukor> account = Lookup() ? Lookup()(AUzletiEvID, fkvsz) : nullptr;
  if (!account) {
    s.Error = QStringLiteral("Nem létező főkönyvi szám!");
    return s;
  }
  // A record under another number yields neither name nor error; SetName still holds, so the label
  // is emptied.
  if (account->FKVSZ != fkvsz)
    return s;
  s.Name = account->Caption;
  if (!account->IsKonyvelheto())
    s.Error = QStringLiteral("Nem könyvelhető főkönyvi szám!");
  return s;
}

bool TBankRuleAccount::CanConfirm(const QString &AText, const QString &AFkvsz, const QString &AError)
{
  return !AText.trimmed().isEmpty() && !AFkvsz.trimmed().isEmpty() && AError.isEmpty();
}
