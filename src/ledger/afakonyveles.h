#pragma once
// The split of one gross ledger line into its partner line, net line and VAT line(s):
// which side carries the partner and where the VAT goes follow from the group's nature
// and VAT type, the journal type and the chart of accounts. Plain values in and out; the
// business object reads them from the line and writes the lines it gets back.
#include "zef/common/currency.h"
#include "zef/common/variant.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct TAfaKonyvelesInput
{
  int FszJelleg = 0, AfaTipus = 0, NaploTipus = -1;
  QString T_FKVSZ, K_FKVSZ;
  bool HasAfakulcs = false;
  zef::Currency Osszeg;       // the line's entry amount (G)
  int Kerekites = 0;          // the group's entry decimals
  zef::Currency Kulcs;        // the VAT percentage of the line's key
  int TTipus = 0, KTipus = 0;       // account types of the two accounts (0: none or unknown)
  int TAfatipus = 0, KAfatipus = 0; // their VAT kinds (0: none)
  zef::Variant Afabontas;           // the line's VAT breakdown (B0)
  QString FkvszErtekesites, FkvszBeszerzes, FkvszForditottAFA;
  // The breakdown of a supplier line for its split-side account and A2 (empty without
  // reverse charge); none: Null.
  std::function<zef::Variant(const QString &ASplitFkvsz, const QString &AA2)> Bontas;
};

// A line to write: its accounts, amount, breakdown and whether it keeps the VAT key.
struct TAfaSor
{
  QString T_FKVSZ, K_FKVSZ;
  zef::Currency Osszeg;
  zef::Variant Afabontas;
  bool Afakulcs = true;
};

struct TAfaKonyvelesResult
{
  bool SplitDebit = false;      // the debit side is split (the partner stays on the credit side)
  bool Forditott = false;       // reverse charge
  zef::Currency Netto, Afa;
  TAfaSor Partner;              // the current line as it stays
  std::vector<TAfaSor> Uj;      // the lines appended, in order
};

class TAfaKonyveles
{
public:
  TAfaKonyveles() = delete;
  // None when the line is not to be split (nothing changes then).
  static std::optional<TAfaKonyvelesResult> Split(const TAfaKonyvelesInput &AIn);
};
