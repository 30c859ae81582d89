#pragma once
// The rules of the posting settings window apart from its widgets: the overlap check of
// the closing account ranges, the rows of the VAT-breakdown grid and how a row is written
// back, the journal kinds a closing step may use.
#include "common/feladasafabont.h"
#include "common/feladasconfig.h"

#include <QString>
#include <vector>

// One account range of the cost-type merging.
struct TFkszRange
{
  QString Tol, Ig;
};

// The start and end padded on the right with "0" to 8 digits (a longer text stays whole),
// read as a number.
quint64 PaddedFksz(const QString &AFksz);
// True when a checked range conflicts with another range of the list: a range whose start
// or end is empty is neither checked nor in the way; an inverted range conflicts with any
// other; otherwise two ranges conflict when they share more than a bound.
bool ZarasRangesOverlap(const std::vector<TFkszRange> &ARanges);
bool ZarasRangesOverlap(const TZarasFkszList &AList);
QString ZarasRangesOverlapText();

// One VAT key of the grid: AFAKULCSOK of country 14 (not 1, 5, 6), by name.
struct TAfaKulcsSor
{
  int ID = 0;
  QString Megnevezes, Szamlara, AfkmLeiras;
};

// One row of the VAT-breakdown grid.
struct TAfabontasSor
{
  int FolyoszamlaTipus = 0; // 1 customer, 2 supplier
  int SzamlaTipus = 0;      // 1 invoice, 2 EU invoice, 3 export invoice
  int AfaTipus = 0;         // 1 normal, 2 outside the EU, 3 EU, 4 reverse charge
  int AfaID = 0;            // the signed key
  QString AfaMegnev, Szamlara, AfkmLeiras;
  QString Termek, Szolgaltatas; // breakdown codes
};

// The grid's rows for the keys, each with its codes from the configuration.
std::vector<TAfabontasSor> AfabontasSorok(const std::vector<TAfaKulcsSor> &AKulcsok, const TFeladasAfabont &ABontas);
// Writes the rows back: a row equal to the built-in defaults is removed from the year's
// breakdowns, any other row is stored.
void AfabontasVisszair(const std::vector<TAfabontasSor> &ASorok, TFeladasAfabont &ABontas,
                       const TFeladasAfabont &ADefaults = TFeladasAfabont::BuiltIn());
// The group captions of the grid.
QString FolyoszamlaTipusText(int AValue);
QString SzamlaTipusText(int AValue);
QString AfaTipusGridText(int AValue);

// A journal a closing step may use: mixed, opening or closing.
bool ZarasNaploTipusOk(int ANaploTipusID);
QString ZarasNaploTipusHibaText();
