#pragma once
// The program's table of the learned statement rules: the "Bank\..." named statements of
// the shell's store over BANK_KNOWNITEMS.
#include "knownbankitems.h"

class TKnownBankItemsDBStorage : public IKnownBankItemsStorage
{
public:
  TKnownBankItemsDBStorage() = default;
  std::vector<Row> Load(int AUzletiEvID) override;
  zef::Variant Insert(const zef::Variant &AUID, int AItemType, const QString &AItemText, const zef::Variant &AFkvsz,
                      int ATerheles) override;
  void Modify(const zef::Variant &AID, const QString &AItemText, const zef::Variant &AFkvsz) override;
  // "Bank\importfrombusinessyear": the year copy of the business-year carry-over.
  static void ImportFromBusinessYear(int AFromUzletiEvID, int AToUzletiEvID);
};
