/*
 * Moves quantities between the left and right tables, with rows paired by SZALLITOTETEL_ID; a move
 * never removes a left row, so a right row can find its way back.
 */
#include "keszletwizardtetelek.h"

using zef::Currency;

int TKeszletWizardTetelek::BalSor(int ATetelID) const
{
  for (int i = 0; i < Bal.size(); ++i)
    if (Bal[i].SZALLITOTETEL_ID == ATetelID)
      return i;
  return -1;
}

bool TKeszletWizardTetelek::Mozgat(int ABal, Currency AMennyiseg)
{
  // Zero and negative amounts are refused too.
  if (ABal < 0 || ABal >= Bal.size() || AMennyiseg <= Currency() || Bal[ABal].MENNYISEG < AMennyiseg)
    return false;
  TSor &b = Bal[ABal];
  bool megvan = false;
  // From 10 on the left, moving 4 and then 6 leaves 0 there and a single right row of 10.
  for (TSor &j : Jobb)
    if (j.SZALLITOTETEL_ID == b.SZALLITOTETEL_ID) {
      j.MENNYISEG = j.MENNYISEG + AMennyiseg;
      megvan = true;
      break;
    }
  if (!megvan)
    Jobb.push_back(TSor{b.CIKKSZAM, AMennyiseg, b.MEGNEVEZES, b.SZALLITOTETEL_ID});
  // The left row stays even at 0.
  b.MENNYISEG = b.MENNYISEG - AMennyiseg;
  return true;
}

void TKeszletWizardTetelek::MozgatMind()
{
  for (int i = 0; i < Bal.size(); ++i)
    if (Bal[i].MENNYISEG > Currency())
      Mozgat(i, Bal[i].MENNYISEG);
}

bool TKeszletWizardTetelek::Vissza(int AJobb)
{
  if (AJobb < 0 || AJobb >= Jobb.size())
    return false;
  const int b = BalSor(Jobb[AJobb].SZALLITOTETEL_ID);
  if (b < 0)
    return false;
  Bal[b].MENNYISEG = Bal[b].MENNYISEG + Jobb[AJobb].MENNYISEG;
  Jobb.removeAt(AJobb);
  return true;
}

void TKeszletWizardTetelek::VisszaMind()
{
  // A right row without a left row is dropped, so each pass shortens Jobb and the loop ends.
  while (!Jobb.isEmpty())
    if (!Vissza(0))
      Jobb.removeAt(0);
}
