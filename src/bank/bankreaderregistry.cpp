/*
 * Maps each statement format to its display name, reader class name, code page and a function that
 * creates its reader. A format's number is its position in one constant table, and BankKindInfo is
 * the way in: it checks the number and hands out the row, through which a caller can create the
 * reader. Rows must therefore follow the order of TBankKind exactly, and a new format goes at the
 * end of both. The compiler rejects surplus rows but not missing ones, which would be left zeroed
 * with no creating function.
 */
#include "bankreaderregistry.h"

#include "csvbankreaders.h"
#include "excelbankreaders.h"
#include "textbankreaders.h"
#include "xmlbankreaders.h"

namespace {

// Gives the readers' constructors one common signature, so that their addresses fit the same table
// column. A reader class needs a default constructor and must derive publicly from
// TCustomBankReader; the caller owns the new object.
template <class R> std::unique_ptr<TCustomBankReader> make()
{
  return std::make_unique<R>();
}

// Indexed by TBankKind; the order is the stored ordinal.
const TBankKindInfo kKinds[BankKindCount] = {
  {"MKB {Budapest Bank} (csv)", "TBudapestbankReader", false, true, beNone, &make<TBudapestbankReader>},
  {"MKB (csv)", "TMKBBankReader", false, true, beNone, &make<TMKBBankReader>},
  {"OTP (csv)", "TOTPBankReader", false, true, beUtf8, &make<TOTPBankReader>},
  {"Sberbank (csv)", "TSBerBankReader2", false, true, beNone, &make<TSBerBankReader2>},
  {"UniCredit (xls,xlsx)", "TUniCreeditBankReader", false, false, beNone, &make<TUniCreeditBankReader>},
  {"UniCredit spectranet (xls,xlsx)", "TUniCreeditSpectraReader", false, false, beNone,
   &make<TUniCreeditSpectraReader>},
  {"Raiffeisen (xls,xlsx)", "TRaiffeisenBankReader", false, false, beNone, &make<TRaiffeisenBankReader>},
  {"Erste (csv)", "TErsteBankReader", false, true, be1250, &make<TErsteBankReader>},
  {"K&H (xls,xlsx)", "TKHBBankReader", false, false, beNone, &make<TKHBBankReader>},
  {"K&H net (xls,xlsx)", "TKHBNetBankReader", false, false, beNone, &make<TKHBNetBankReader>},
  {"Magnet bank (xls,xlsx)", "TMagnetBankReader", false, false, beNone, &make<TMagnetBankReader>},
  {"OTP SimplePay (csv)", "TSimplePayBankReader", false, true, beUtf8, &make<TSimplePayBankReader>},
  {"MBH bank {Takarékbank - Electra} (csv)", "TTakarekBankReader", false, true, beUtf8, &make<TTakarekBankReader>},
  {"CIB bank (xls,xlsx)", "TCIBBankReader", false, false, beNone, &make<TCIBBankReader>},
  {"Oberbank (csv)", "TOberBankReader", false, true, beUtf8, &make<TOberBankReader>},
  {"MBH bank {Takarékbank - Web} (csv)", "TTakarekBankWebReader", false, true, be1250, &make<TTakarekBankWebReader>},
  {"OFSZ - Országos Fizetési Szolgáltató (csv)", "TOFSZbankReader", false, true, be1250, &make<TOFSZbankReader>},
  {"Barion (xls,xlsx)", "TBarionBankReader", false, false, beNone, &make<TBarionBankReader>},
  {"OTP Új (xls,xlsx)", "TOTP2BankReader", false, false, beNone, &make<TOTP2BankReader>},
  {"CIB Online (xls,xlsx)", "TCIBBankOnlineReader", false, false, beNone, &make<TCIBBankOnlineReader>},
  {"Wise bank (csv)", "TWiseBankReader", false, true, beUtf8, &make<TWiseBankReader>},
  {"MBH bank (csv)", "TMBHBankReader", false, true, be1250, &make<TMBHBankReader>},
  {"OTP módosított (dat,csv,csf)", "TOTPModBankReader", true, true, be852, &make<TOTPModBankReader>},
  {"Electra számlakivonat típusú (stm)", "TElectraBankReader", true, true, be1250, &make<TElectraBankReader>},
  {"ISO20022.camt.53 típusú (xml)", "TCamt053BankReader", false, false, beNone, &make<TCamt053BankReader>},
  {"Gránit bank (xml)", "TCamt053BankReader", false, false, beNone, &make<TCamt053BankReader>},
  {"Erste George Web (csv)", "TErsteGeorgWebReader", false, false, beAuto, &make<TErsteGeorgWebReader>},
  {"CIB bank (xls,xlsx) 2024.01.01-től", "TCIBBank20240101Reader", false, false, beNone,
   &make<TCIBBank20240101Reader>},
};

} // namespace

// The row lives as long as the program and is not the caller's to free. Two rows, 24 and 25, name
// the same reader class, so a class name does not identify a format; the number does.
const TBankKindInfo *BankKindInfo(TBankKind AKind)
{
  const int k = int(AKind);
  // A stored number may lie outside the enum, so both ends are checked: with 28 formats, 0 to 27
  // give a row, while -1 or 28 gives nullptr, which callers must handle.
  return k >= 0 && k < BankKindCount ? &kKinds[k] : nullptr;
}
