/*
 * Splits a gross amount into net and VAT and builds the ledger lines for them. Split first rejects
 * lines it does not handle, then works out the amounts, the side to split and the breakdowns, and
 * finally assembles the partner line and the new ones.
 */
#include "afakonyveles.h"

#include "konyvelesosszeg.h"

using zef::Currency;
using zef::Variant;

std::optional<TAfaKonyvelesResult> TAfaKonyveles::Split(const TAfaKonyvelesInput &AIn)
{
  if (AIn.AfaTipus == 6 || !AIn.HasAfakulcs || AIn.T_FKVSZ.isEmpty() || AIn.K_FKVSZ.isEmpty() ||
      AIn.Osszeg == Currency())
    return std::nullopt;
  if (AIn.FszJelleg != 1 && AIn.FszJelleg != 2)
    return std::nullopt;
  const auto alap = [](int AKind) { return AKind == 1 || AKind == 2; };
  if (!alap(AIn.TAfatipus) && !alap(AIn.KAfatipus))
    return std::nullopt;

  const bool vevo = AIn.FszJelleg == 1;
  const Currency p = vevo && (AIn.AfaTipus == 3 || AIn.AfaTipus == 4) ? Currency() : AIn.Kulcs;
  const bool r = !vevo && (AIn.AfaTipus == 2 || AIn.AfaTipus == 3 || AIn.AfaTipus == 4);
  const Currency g = AIn.Osszeg, szaz(100);
  const int k = AIn.Kerekites;
  // A gross 1270 at 27 percent gives 1000 net, and VAT is the remaining 270, so rounding cannot
  // break the sum. With reverse charge the whole amount is net and VAT is reckoned on top: 1000
  // gives 270.
  const Currency netto = p == Currency() || r ? g : TKonyvelesOsszeg::MulDiv(g, szaz, szaz + p, k);
  const Currency afa = r ? TKonyvelesOsszeg::MulDiv(netto, p, szaz, k) : g - netto;

  bool splitDebit;
  QString a1, a2;
  if (vevo) {
    const int t = AIn.TTipus, jt = AIn.NaploTipus;
    if (t == 0)
      return std::nullopt;
    // Customers split the credit side only for these pairs of account and journal type; suppliers
    // mirror this for debit. The default journal type -1 matches no pair.
    const bool creditSplit = (t == 1 && jt == 1) || (t == 3 && jt == 5) || (t == 4 && jt == 6) ||
                             (jt == 0 && (t == 1 || t == 3 || t == 4));
    splitDebit = !creditSplit;
    a1 = AIn.FkvszErtekesites;
  } else {
    const int t = AIn.KTipus, jt = AIn.NaploTipus;
    if (t == 0)
      return std::nullopt;
    splitDebit = (t == 2 && jt == 2) || (t == 3 && jt == 5) || (t == 4 && jt == 6) ||
                 (jt == 0 && (t == 2 || t == 3 || t == 4));
    a1 = AIn.FkvszBeszerzes;
    if (r)
      a2 = AIn.FkvszErtekesites;
  }

  Variant bNetto = AIn.Afabontas, bAfa = AIn.Afabontas;
  const QString splitFkvsz = splitDebit ? AIn.T_FKVSZ : AIn.K_FKVSZ;
  if (!vevo) {
    // The looked-up breakdown goes to the VAT line for types 2, 3 and 4, otherwise to the net
    // line; the other keeps Afabontas.
    const Variant b1 = AIn.Bontas ? AIn.Bontas(splitFkvsz, a2) : Variant::Null();
    if (AIn.AfaTipus == 2 || AIn.AfaTipus == 3 || AIn.AfaTipus == 4)
      bAfa = b1;
    else
      bNetto = b1;
  }

  // A line with AOnSplit on the split side and AOnPartner on the partner side.
  const auto line = [&](const QString &AOnSplit, const QString &AOnPartner, Currency AOsszeg, const Variant &ABontas) {
    TAfaSor s;
    s.T_FKVSZ = splitDebit ? AOnSplit : AOnPartner;
    s.K_FKVSZ = splitDebit ? AOnPartner : AOnSplit;
    s.Osszeg = AOsszeg;
    s.Afabontas = ABontas;
    return s;
  };

  TAfaKonyvelesResult res;
  res.SplitDebit = splitDebit;
  res.Forditott = r;
  res.Netto = netto;
  res.Afa = afa;
  res.Partner = line(QString(), splitDebit ? AIn.K_FKVSZ : AIn.T_FKVSZ, g, Variant::Null());
  res.Partner.Afakulcs = false;
  res.Uj.push_back(line(splitFkvsz, QString(), netto, bNetto));
  if (p != Currency() && afa != Currency()) {
    res.Uj.push_back(line(a1, r ? AIn.FkvszForditottAFA : QString(), afa, bAfa));
    // The second line puts FkvszForditottAFA on the opposite side with the same amount, so that
    // account balances out.
    if (r)
      res.Uj.push_back(line(AIn.FkvszForditottAFA, a2, afa, bNetto));
  }
  return res;
}
