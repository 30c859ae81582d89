/*
 * Checks that the discounts of a stock document stay within 100 % together and words the refusal
 * when they do not. The arithmetic and the percent format are borrowed from the invoices' discount
 * list, to which the rows are converted first. Each check adds the discount in question to AEgyeb,
 * the sum of the others that the caller has to work out, and returns an empty text when the total
 * is allowed.
 */
#include "keszletkedvezmeny.h"

#include "invoicing/invoices/szamlakedvezmenylista.h"

using zef::Currency;

namespace {
const Currency kSzaz(100);

// The values are matched by position, so their order here has to follow the members of
// TSzamlaKedvezmenySor.
std::vector<TSzamlaKedvezmenySor> szamlaSorok(const QList<TKeszletKedvezmeny::TSor> &ASorok)
{
  std::vector<TSzamlaKedvezmenySor> r;
  for (const auto &s : ASorok)
    r.push_back({s.KedvezmenyID, s.Megnevezes, s.Szazalek, s.Valasztott});
  return r;
}
} // namespace

// Chosen rows of 20 and 10 give 30 when summed; applied one after another they give 100 - 100 *
// 0.8 * 0.9 = 28.
Currency TKeszletKedvezmeny::Osszesen(const QList<TSor> &ASorok, bool ADiszkont)
{
  // The invoices combine their named discounts by the same rule.
  return TSzamlaKedvezmenyLista::CalcKedvezmenyOsszesen(szamlaSorok(ASorok), ADiszkont);
}

QString TKeszletKedvezmeny::Szazalek(Currency AValue) { return TSzamlaKedvezmenyLista::Szazalek(AValue); }

QString TKeszletKedvezmeny::Lablec(const QList<TSor> &ASorok, bool ADiszkont)
{
  return (ADiszkont ? QStringLiteral("Diszkont kedvezmény: ") : QStringLiteral("Összesített kedvezmény: ")) +
         Szazalek(Osszesen(ASorok, ADiszkont)) + u'%';
}

// Exactly 100 is still allowed. With 30 here and 80 elsewhere the total is 110, and the message
// offers the remaining 100 - 80 = 20.
QString TKeszletKedvezmeny::FizmodHiba(Currency AFizmod, Currency AEgyeb)
{
  if (AFizmod + AEgyeb <= kSzaz)
    return QString();
  return QStringLiteral("A fizetési mód kedvezménye nem adható meg!\r\n\r\n") + Szazalek(AFizmod) +
         QStringLiteral("% fizetési mód kedvezménnyel meghaladjuk az összesen adható 100%-ot!") + QStringLiteral("\r\n") +
         QStringLiteral("Maximálisan már csak ") + Szazalek(kSzaz - AEgyeb) + QStringLiteral("% kedvezmény adható!");
}

QString TKeszletKedvezmeny::KedvezmenyHiba(Currency AKedvezmeny, Currency AEgyeb)
{
  if (AKedvezmeny + AEgyeb <= kSzaz)
    return QString();
  return QStringLiteral("A kedvezmény mértéke nem megfelelő!\r\n\r\n") + Szazalek(AKedvezmeny) +
         QStringLiteral("% kedvezménnyel meghaladjuk az összesen adható 100%-ot!") + QStringLiteral("\r\n") +
         QStringLiteral("Maximálisan már csak ") + Szazalek(kSzaz - AEgyeb) + QStringLiteral("% kedvezmény adható!");
}

// The plain sum is never below the step-wise result, so switching over can break the limit: two
// rows of 50 make 75 in steps but 100 summed, and with 10 more elsewhere 85 becomes 110.
QString TKeszletKedvezmeny::DiszkontKiHiba(const QList<TSor> &ASorok, Currency AEgyeb)
{
  const Currency osszeg = Osszesen(ASorok, false);
  if (osszeg + AEgyeb <= kSzaz)
    return QString();
  return QStringLiteral("Nem változtatható meg a diszkont kedvezmény számítás!\r\n\r\n") + Szazalek(osszeg) +
         QStringLiteral("% összesített kedvezménnyel és a(z) ") + Szazalek(AEgyeb) +
         QStringLiteral("% egyéb kedvezménnyel meghaladjuk az adható 100%-ot!");
}

QString TKeszletKedvezmeny::ValasztasHiba(const QList<TSor> &ASorok, int AIndex, bool ADiszkont, Currency AEgyeb)
{
  // An index outside the list gives no refusal, as there is no row to tick.
  if (AIndex < 0 || AIndex >= ASorok.size())
    return QString();
  // The tick is tried on a copy, so the caller's rows stay unchanged whether or not the choice is
  // allowed.
  QList<TSor> uj = ASorok;
  uj[AIndex].Valasztott = true;
  const Currency osszeg = Osszesen(uj, ADiszkont);
  if (osszeg + AEgyeb <= kSzaz)
    return QString();
  return QStringLiteral("Nem választható ki a kedvezmény!\r\n\r\n") + Szazalek(osszeg) + QStringLiteral("% ") +
         (ADiszkont ? QStringLiteral("diszkont") : QStringLiteral("összesített")) +
         QStringLiteral(" kedvezménnyel és a(z) ") + Szazalek(AEgyeb) +
         QStringLiteral("% egyéb kedvezménnyel meghaladjuk az adható 100%-ot!");
}
