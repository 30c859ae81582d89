#pragma once
// The fixed keys of the VAT-key table (AFAKULCSOK). The exchange files (the outside
// bookkeeping program's dBASE codes, the VAT return's rate rows, the queried invoices'
// posting) name the keys by these numbers, so the seed gives the rows exactly these ids
// and code names a key only through this table. Keys of a register administrator's own
// (other countries) come from GEN_AFAKULCS_ID, which starts above all of them.
#include <utility>

namespace AfaKulcs {

inline constexpr int Afa20 = 1;  // 20 %, valid until 2009-06-30
inline constexpr int EU = 2;     // EU supply, 0 %
inline constexpr int Afa18 = 3;  // 18 %
inline constexpr int Afa5 = 4;   // 5 %
inline constexpr int NI = 5;     // no VAT charged: a firm of VAT payment mode 4
inline constexpr int AAM = 6;    // exempt by the subject (also a firm of VAT payment mode 5)
inline constexpr int TAM = 7;    // exempt by the supply
inline constexpr int FAD = 8;    // domestic reverse charge, 0 %
inline constexpr int Afa25 = 9;  // 25 %, valid 2009-07-01 to 2011-12-31
inline constexpr int Export = 10;
inline constexpr int Afa27 = 11; // 27 %, the default rate from 2012
// Keys the posting settings' built-in VAT breakdowns name (codes "072" and "073") and the
// breakdown grid offers only for purchases of domestic normal invoices; no seeded row has them.
inline constexpr int Bontas072 = 12;
inline constexpr int Bontas073 = 13;
inline constexpr int AfaANettoban = 14; // net and VAT booked on one account

// The special keys of the invoice data's VAT cases.
inline constexpr int KBAET = -15;
inline constexpr int KBAUK = -16;
inline constexpr int EAM = -17;
inline constexpr int NAM = -18;
inline constexpr int ATK = -19;
inline constexpr int EUMentes = -20; // EU-exempt invoices (EUFAD37)
inline constexpr int EUFADE = -21;
inline constexpr int EUE = -22;
inline constexpr int Kulonbozeti = -23; // margin scheme
inline constexpr int Nulla = -24;       // 0 % without an exemption or out-of-scope case

// The key of a firm's own VAT-free status by its VAT payment mode (4 → NI, 5 → AAM).
constexpr int ByAfaFizmod(int AAfaFizmod) { return AAfaFizmod + 1; }

// The ids the first seed gave the keys, which a database made with it holds until the schema
// upgrade renumbers them (seed/1.0.3.0/041_vatkeys_renumber.sql), each with the key it became.
namespace ElsoSzamozas {
inline constexpr int Afa27 = 9;
inline constexpr int Afa18 = 7;
inline constexpr int Afa5 = 6;
inline constexpr int TAM = 5;
inline constexpr int AAM = 4;
inline constexpr std::pair<int, int> Atszamozas[] = {
    {Afa27, AfaKulcs::Afa27}, {Afa18, AfaKulcs::Afa18}, {Afa5, AfaKulcs::Afa5}, {TAM, AfaKulcs::TAM}, {AAM, AfaKulcs::AAM}};
} // namespace ElsoSzamozas

} // namespace AfaKulcs
