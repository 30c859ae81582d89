#pragma once
// The partner kinds (PARTNEREK.JELLEG 0-4) and roles (PARTNEREK.PTYPE bits) with the
// texts the list, the dialog and the validator share.
#include <QString>

namespace PartnerJelleg {
constexpr int Count = 5;
// Empty for a value outside 0-4.
QString Nev(int AJelleg);
QString Leiras(int AJelleg);
// "Megnevezés:" for a value outside 0-4 (no kind chosen yet).
QString NevCimke(int AJelleg);
} // namespace PartnerJelleg

namespace PartnerPType {
constexpr int Vevo = 1, Szallito = 2, Fuvarozo = 4, Kivitelezo = 8;
// A role filter selects a partner when PTYPE and the filter share a bit.
inline bool Matches(int APType, int AFilter) { return (APType & AFilter) != 0; }
} // namespace PartnerPType
