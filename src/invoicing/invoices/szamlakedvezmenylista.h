#pragma once
// The named discounts of the current invoice as its discount page shows them: every
// discount of the register with whether the invoice has chosen it, their combined
// percentage (applied one after another while the invoice calculates discounts in steps,
// else summed), and the 100 % limit that a choice and the switch of the calculation keep
// together with the invoice's other discounts.
#include "zef/common/currency.h"

#include <QString>
#include <vector>

class Tdm_SZAMLA;

struct TSzamlaKedvezmenySor
{
  int KedvezmenyID = 0;
  QString Megnevezes;
  zef::Currency Szazalek;
  bool Valasztott = false;
};

class TSzamlaKedvezmenyLista
{
public:
  explicit TSzamlaKedvezmenyLista(Tdm_SZAMLA &ADm) : FDm(ADm) {}

  // Reads the rows for the module's current invoice (none without one).
  void Load();
  const std::vector<TSzamlaKedvezmenySor> &Sorok() const { return FSorok; }

  // The combined percentage of the chosen rows, to two decimals.
  static zef::Currency CalcKedvezmenyOsszesen(const std::vector<TSzamlaKedvezmenySor> &ASorok, bool ADiscount);
  zef::Currency CalcKedvezmenyOsszesen(bool ADiscount) const { return CalcKedvezmenyOsszesen(FSorok, ADiscount); }
  // The invoice's payment-method and invoice discounts and its largest item discount.
  zef::Currency EgyebKedvezmeny() const;
  // "Diszkont kedvezmény: 28%" or "Összesített kedvezmény: 30%" by the invoice's DISCOUNT.
  QString FooterText() const;

  // Chooses or drops a row; a choice that would take the discounts over 100 % is refused
  // (EORVENAException with the reason) and nothing changes. The invoice's named-discount
  // total and its lines follow in the invoice transaction.
  void Valaszt(int AIndex, bool AValue);
  // Switches the step-wise calculation; switching it off is refused when the plain sum
  // would go over 100 %.
  void SetDiscount(bool AValue);

  static QString Szazalek(zef::Currency AValue); // "0.##"

private:
  bool Discount() const;
  Tdm_SZAMLA &FDm;
  std::vector<TSzamlaKedvezmenySor> FSorok;
};
