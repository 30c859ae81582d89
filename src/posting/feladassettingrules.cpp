/*
 * Checks the closing account ranges for overlap and turns the VAT-breakdown configuration into
 * grid rows and back. AfabontasSorok walks through nature, kind and type, filters them with
 * Combination and Excluded, lets Paired decide whether a key gets one row or two of opposite sign,
 * and fills in the stored codes. AfabontasVisszair takes such rows and compares them with the
 * defaults to decide what the configuration keeps. The remaining functions supply captions,
 * messages and the journal check.
 */
#include "feladassettingrules.h"

#include "registers/money/afakulcsok.h"

#include <algorithm>

// "511" becomes 51100000. Empty text pads to zeros and text that is not a number fails to parse,
// so both give 0, which the overlap check takes as an empty bound.
quint64 PaddedFksz(const QString &AFksz)
{
  QString t = AFksz.trimmed();
  if (t.size() < 8)
    t += QString(8 - t.size(), QLatin1Char('0'));
  bool ok = false;
  const quint64 v = t.toULongLong(&ok);
  return ok ? v : 0;
}

bool ZarasRangesOverlap(const std::vector<TFkszRange> &ARanges)
{
  struct TR
  {
    quint64 Tol, Ig;
    bool Empty;
  };
  std::vector<TR> r;
  r.reserve(ARanges.size());
  for (const TFkszRange &x : ARanges) {
    const quint64 tol = PaddedFksz(x.Tol), ig = PaddedFksz(x.Ig);
    r.push_back({tol, ig, tol == 0 || ig == 0});
  }
  for (size_t i = 0; i < r.size(); ++i) {
    if (r[i].Empty)
      continue;
    // Goes over both orders of a pair, because the inverted test looks only at range i.
    for (size_t j = 0; j < r.size(); ++j) {
      if (i == j)
        continue;
      // Stands before the test for an empty partner, so an inverted range conflicts even with an
      // empty one. A list with a single range never gets here.
      if (r[i].Tol > r[i].Ig)
        return true;
      if (r[j].Empty)
        continue;
      // Strict comparisons let neighbours touch: 51-52 and 52-53 share only 52000000 and pass,
      // while 51-53 and 52-54 conflict.
      if (r[i].Tol < r[j].Ig && r[i].Ig > r[j].Tol)
        return true;
    }
  }
  return false;
}

// Copies the bounds into plain ranges so that both overloads follow one rule.
bool ZarasRangesOverlap(const TZarasFkszList &AList)
{
  std::vector<TFkszRange> r;
  for (int i = 0; i < AList.Count(); ++i)
    r.push_back({AList[i]->ForrasFkszTol, AList[i]->ForrasFkszIg});
  return ZarasRangesOverlap(r);
}

QString ZarasRangesOverlapText()
{
  return QStringLiteral("Nem lehet átfedés a főkönyvi számok között! Kérem ellenőrizze az adatokat!");
}

namespace {

bool In(int AK, std::initializer_list<int> AList) { return std::find(AList.begin(), AList.end(), AK) != AList.end(); }
bool Between(int AK, int ALo, int AHi) { return AK >= ALo && AK <= AHi; }

// Leaves five kind/type pairs for nature 1 (1/1, 1/4, 2/3, 2/4, 3/2) and the same without 2/4 for
// nature 2.
bool Combination(int ANature, int AKind, int AType)
{
  if (ANature == 2 && AKind == 2 && AType == 4)
    return false;
  return (AKind == 1 && (AType == 1 || AType == 4)) || (AKind == 2 && (AType == 3 || AType == 4)) ||
         (AKind == 3 && AType == 2);
}

// AK is the key as the key table holds it, before the grid applies its sign.
bool Excluded(int ANature, int AKind, int AType, int AK)
{
  namespace K = AfaKulcs;
  if (ANature == 1 && AKind == 3 && AType == 2 && In(AK, {K::Afa18, K::Afa5, K::TAM, K::Afa25, K::Afa27}))
    return true;
  // These two keys appear only under nature 2, kind 1, type 1.
  if ((AK == K::Bontas072 || AK == K::Bontas073) && !(ANature == 2 && AKind == 1 && AType == 1))
    return true;
  // Needs no type test, since Combination allows kind 3 only with type 2. Afa27 is absent here,
  // unlike in the nature 1 list, so it gets through to Paired.
  if (ANature == 2 && AKind == 3 && In(AK, {K::Afa18, K::Afa5, K::TAM, K::Afa25}))
    return true;
  // the special keys from EUE (-22) to KBAET (-15)
  if ((AType == 4 || (ANature == 2 && AType == 3)) && Between(AK, K::EUE, K::KBAET))
    return true;
  if (AType == 1 && In(AK, {K::KBAET, K::KBAUK, K::EAM, K::NAM, K::EUMentes, K::EUFADE, K::EUE}))
    return true;
  if (AType == 2 && In(AK, {K::KBAET, K::KBAUK, K::ATK, K::EUMentes, K::EUFADE, K::EUE}))
    return true;
  return false;
}

// Tells which keys need a payable and a reclaimable row: under nature 2, every key left in 1/4 and
// 2/3, but only Afa27 in 3/2.
bool Paired(int ANature, int AKind, int AType, int AK)
{
  return (ANature == 2 && AKind == 1 && AType == 4) ||
         (ANature == 2 && AKind == 3 && AType == 2 && AK == AfaKulcs::Afa27) || (ANature == 2 && AKind == 2 && AType == 3);
}

} // namespace

std::vector<TAfabontasSor> AfabontasSorok(const std::vector<TAfaKulcsSor> &AKulcsok, const TFeladasAfabont &ABontas)
{
  std::vector<TAfabontasSor> rows;
  for (int nature = 1; nature <= 2; ++nature)
    for (int kind = 1; kind <= 3; ++kind)
      for (int type = 1; type <= 4; ++type) {
        if (!Combination(nature, kind, type))
          continue;
        // Comes out as -1 only for nature 2 with 1/4 or 2/3, where every key is paired. It
        // therefore only sets which row of a pair comes first, and an unpaired key keeps its own
        // sign.
        const int e = (nature == 1 || (kind == 3 && type == 2) || type == 1) ? 1 : -1;
        for (const TAfaKulcsSor &k : AKulcsok) {
          if (Excluded(nature, kind, type, k.ID))
            continue;
          const bool paired = Paired(nature, kind, type, k.ID);
          // A paired key 5 under 2/1/4 gives -5 and then 5; an unpaired key leaves the loop after
          // its first row.
          for (int sign : {e, -e}) {
            TAfabontasSor r;
            r.FolyoszamlaTipus = nature;
            r.SzamlaTipus = kind;
            r.AfaTipus = type;
            r.AfaID = sign * k.ID;
            r.AfaMegnev = k.Megnevezes;
            if (paired)
              r.AfaMegnev += r.AfaID > 0 ? QStringLiteral(" (fizetendő)") : QStringLiteral(" (visszaigényelhető)");
            r.Szamlara = k.Szamlara;
            r.AfkmLeiras = k.AfkmLeiras;
            TAFABontasRec rec;
            // Looked up with the signed key, so the two rows of a pair can carry different codes.
            // Without an entry the codes stay empty.
            if (ABontas.GetAfabontas(nature, kind, type, r.AfaID, rec)) {
              r.Termek = rec.Termek;
              r.Szolgaltatas = rec.Szolgaltatas;
            }
            rows.push_back(r);
            if (!paired)
              break;
          }
        }
      }
  return rows;
}

void AfabontasVisszair(const std::vector<TAfabontasSor> &ASorok, TFeladasAfabont &ABontas,
                       const TFeladasAfabont &ADefaults)
{
  for (const TAfabontasSor &r : ASorok) {
    // A row with key 0 is neither stored nor removed.
    if (r.AfaID == 0)
      continue;
    TAFABontasRec def;
    // Where no default exists, the row is compared with a default-constructed record instead.
    if (!ADefaults.GetAfabontas(r.FolyoszamlaTipus, r.SzamlaTipus, r.AfaTipus, r.AfaID, def))
      def = TAFABontasRec();
    const TAFABontasRec rec = TAFABontasRec::Create(r.Termek, r.Szolgaltatas);
    if (rec == def)
      ABontas.DeleteAfabontas(r.FolyoszamlaTipus, r.SzamlaTipus, r.AfaTipus, r.AfaID);
    else
      ABontas.SetAfabontas(r.FolyoszamlaTipus, r.SzamlaTipus, r.AfaTipus, r.AfaID, rec);
  }
}

// An unknown value gives an empty caption, not an error; the two caption functions below do the
// same.
QString FolyoszamlaTipusText(int AValue)
{
  return AValue == 1 ? QStringLiteral("Vevő") : AValue == 2 ? QStringLiteral("Szállító") : QString();
}

QString SzamlaTipusText(int AValue)
{
  switch (AValue) {
  case 1:
    return QStringLiteral("Számla");
  case 2:
    return QStringLiteral("EU számla");
  case 3:
    return QStringLiteral("Export számla");
  }
  return QString();
}

QString AfaTipusGridText(int AValue)
{
  switch (AValue) {
  case 1:
    return QStringLiteral("Normál");
  case 2:
    return QStringLiteral("EU-n kívül");
  case 3:
    return QStringLiteral("EU");
  case 4:
    return QStringLiteral("Fordított adózás");
  }
  return QString();
}

bool ZarasNaploTipusOk(int ANaploTipusID) { return ANaploTipusID == 0 || ANaploTipusID == 3 || ANaploTipusID == 4; }

QString ZarasNaploTipusHibaText()
{
  return QStringLiteral("Nem megfelelő napló típus! \r\nKérem válasszon vegyes, nyitó vagy záró típusú naplót!");
}
