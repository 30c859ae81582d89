#pragma once
// The account balances a closing run carries through its steps: each item holds a source
// account, an optional intermediate and target account and the balance (debit minus
// credit); a step gives items their targets, writes the entry that moves the balances
// and regroups the list onto the targets for the next step.
#include "zef/common/currency.h"

#include <QString>
#include <memory>
#include <vector>

// The operations of a closing run, stored as these bits.
enum class TZarasMuvelet : unsigned {
  zmOsszevezetes = 1,    // cost-type merging
  zmEredmenySzamlak = 2, // closing of the result accounts
  zmAdozottEredmeny = 4, // transfer of the taxed result
  zmZaras = 8,           // closing of the balance-sheet accounts
  zmNyitas = 16,         // opening of the balance-sheet accounts
};
using TZarasMuveletek = unsigned;
constexpr TZarasMuveletek ZarasMindenMuvelet = 31;
inline bool Has(TZarasMuveletek ASet, TZarasMuvelet AOp) { return (ASet & unsigned(AOp)) != 0; }
// The fixed document number (and name) of a step's entry.
QString ZarasBizonylatszam(TZarasMuvelet AOp);
// The step's caption as the closing dialog offers it ("Eredményszámlák zárása", ...).
QString ZarasMuveletNev(TZarasMuvelet AOp);

class TMerlegItem
{
public:
  explicit TMerlegItem(int ASzamlatukorID) : SzamlatukorID(ASzamlatukorID) {}
  TMerlegItem(int ASzamlatukorID, const QString &AForrasFksz, zef::Currency AEgyenleg)
      : SzamlatukorID(ASzamlatukorID), ForrasFksz(AForrasFksz), Egyenleg(AEgyenleg)
  {
  }
  TMerlegItem(const TMerlegItem &ASource) = default;
  void Assign(const TMerlegItem &ASource) { *this = ASource; }
  TMerlegItem &operator=(const TMerlegItem &) = default;

  // A half-open range in plain text order: an empty bound is open, the upper bound itself
  // lies outside.
  bool InFkszRange(const QString &AFromFksz, const QString &AToFksz) const;

  int SzamlatukorID = 0;
  QString ForrasFksz, KoztesFksz, CelFksz;
  zef::Currency Egyenleg;
};

class TMerlegList
{
public:
  int Count() const { return int(FItems.size()); }
  TMerlegItem &operator[](int AIndex) { return *FItems[size_t(AIndex)]; }
  const TMerlegItem &operator[](int AIndex) const { return *FItems[size_t(AIndex)]; }
  TMerlegItem &Add(std::unique_ptr<TMerlegItem> AItem);
  void Clear() { FItems.clear(); }

  // The first item whose source account equals the text, ignoring case; nullptr when none.
  TMerlegItem *Find(const QString &AFksz) const;
  // By source account in plain text order; equal accounts keep their order.
  void DoSort();
  // Targets become sources (intermediate and target cleared), then items of the same
  // account are merged into the earliest of them.
  void GroupAndReset();
  void Assign(const TMerlegList &ASource);

private:
  std::vector<std::unique_ptr<TMerlegItem>> FItems;
};
