/*
 * Looks up the texts of a partner kind in one table indexed by the kind's number.
 */
#include "partnerjelleg.h"

namespace {
struct Texts
{
  const char *Nev, *Leiras, *Cimke;
};
// The position of a row is its kind: index 3 is "Belföldi cég". Reordering rows would relabel
// stored partners, and a new kind needs Count raised too.
const Texts kTexts[PartnerJelleg::Count] = {
    {"Magánszemély", "Nem áfaalany (belföldi vagy külföldi) természetes személy.", "Személy neve:"},
    {"Adószámos magánszemély", "Belföldi áfaalany magánszemély.", "Személy neve:"},
    {"Egyéni vállalkozó", "Belföldi egyéni vállalkozó.", "Személy neve:"},
    {"Belföldi cég", "Belföldi áfaalany szervezet.", "Cég neve:"},
    {"Egyéb szervezet",
     "Belföldi vagy külföldi NEM áfaalany, külföldi áfaalany NEM természetes személy.", "Szervezet név:"},
};
// Guards the table index: 0 to 4 pass, -1 and 5 do not.
bool valid(int AJelleg) { return AJelleg >= 0 && AJelleg < PartnerJelleg::Count; }
} // namespace

namespace PartnerJelleg {
QString Nev(int AJelleg) { return valid(AJelleg) ? QString::fromUtf8(kTexts[AJelleg].Nev) : QString(); }
QString Leiras(int AJelleg) { return valid(AJelleg) ? QString::fromUtf8(kTexts[AJelleg].Leiras) : QString(); }
QString NevCimke(int AJelleg)
{
  return valid(AJelleg) ? QString::fromUtf8(kTexts[AJelleg].Cimke) : QStringLiteral("Megnevezés:");
}
} // namespace PartnerJelleg
