/*
 * Holds one constant table with a row per kind of stock document and answers lookups into it.
 * Going from a kind to its row is direct indexing by the enum value, while going from a document
 * type number to a kind is a scan, since those numbers do not follow the enum order. The table is
 * built on first use and handed out by const reference, so callers read the same rows.
 */
#include "keszlettypes.h"

using A = TKeszletArForras;
using F = TKeszletFigyelmeztetes;

const std::array<TSzallevKind, SzallevClassCount> &SzallevKinds()
{
  // Rows must stand in the order of TSzallevClass, because SzallevKind indexes by the enum value
  // without looking at Class. Irany is set even where Keszletkezeles is false (-1 for
  // scArajanlat), so it does not by itself tell that stock is handled.
  static const std::array<TSzallevKind, SzallevClassCount> kinds = {{
      {TSzallevClass::scArajanlat, 12, "ARAJANLAT", "Árajánlat", -1, "ARAJANLATOK", true, false, A::akPartnerAr, true,
       true, F::kfNincs, "SZEGYEB"},
      {TSzallevClass::scSzallitoiRendeles, 5, "SZALLRENDELES", "Szállítói rendelés", 1, "SZALLITOIRENDELES", true,
       false, A::akBeszar, false, false, F::kfNincs, "SZALLMEGREND"},
      {TSzallevClass::scVevoiRendeles, 6, "VEVOIRENDELES", "Vevői rendelés", -1, "VEVOIRENDELES", true, false,
       A::akPartnerAr, true, true, F::kfNincs, "VRENDELES"},
      {TSzallevClass::scSzallitolevel, 4, "SZALLITOLEVEL", "Szállítólevél", -1, "SZALLITOLEVELEK", true, true,
       A::akPartnerAr, true, true, F::kfMinimum, "SZALLITOLEVEL_HUN"},
      {TSzallevClass::scBevetelezes, 7, "BEVETELEZES", "Bevételezés", 1, "BEVETELEZESEK", true, true, A::akBeszar,
       false, false, F::kfMaximum, "BEVETELEZES"},
      {TSzallevClass::scRaktariAtadas, 11, "RAKTARIATADAS", "Raktári átadás", 0, "RAKTARIATADAS", false, true,
       A::akElszar, false, false, F::kfMinimumKiadoRaktar, "RAKTARIATADAS"},
      {TSzallevClass::scSelejtezes, 15, "SELEJTEZES", "Selejtezés", -1, "SELEJTEZESEK", false, true, A::akElszar,
       false, false, F::kfMinimum, "SELEJTEZES"},
      {TSzallevClass::scVisszaru, 16, "VISSZARU", "Vevői visszáru", 1, "SZALLITOVISSZARU", true, true, A::akBeszar,
       true, false, F::kfNincs, "SZEGYEB"},
      {TSzallevClass::scEgyebTermekmozgasBe, 13, "EGYEBKESZLETBIZBE", "Egyéb (be)", 1, "EGYEBTERMEKMOZGASBE", false,
       true, A::akBeszar, false, false, F::kfMaximum, "EGYEBKESZLETMOZGAS"},
      {TSzallevClass::scEgyebTermekmozgasKi, 14, "EGYEBKESZLETBIZKI", "Egyéb (ki)", -1, "EGYEBTERMEKMOZGASKI", false,
       true, A::akBeszar, false, false, F::kfMinimum, "EGYEBKESZLETMOZGAS"},
      {TSzallevClass::scSVisszaru, 22, "SVISSZARU", "Szállítói visszáru", -1, "VEVOIVISSZARU", true, true,
       A::akBeszar, true, false, F::kfNincs, "SZEGYEB"},
  }};
  return kinds;
}

const TSzallevKind &SzallevKind(TSzallevClass AClass)
{
  return SzallevKinds()[size_t(AClass)];
}

QString SzallevCaption(TSzallevClass AClass)
{
  return QString::fromUtf8(SzallevKind(AClass).Caption);
}

bool SzallevClassOfTipus(int ABizonylatTipusID, TSzallevClass &OClass)
{
  // Type 22 is found in the last row and gives scSVisszaru; 8 matches no row, so the result is
  // false and OClass keeps its old value.
  for (const TSzallevKind &k : SzallevKinds())
    if (k.BizonylatTipusID == ABizonylatTipusID) {
      OClass = k.Class;
      return true;
    }
  return false;
}
