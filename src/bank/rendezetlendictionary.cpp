/*
 * Matches partner payments with the open invoices named in their binding numbers. SplitByOpenItems
 * walks the rows, cuts the binding text with KotesszamParts, asks the dictionary for the debt of a
 * number, lets SplitAmountToTartozas work out what is settled, and writes the reduced debt back.
 * That write must follow each settlement, since later numbers and rows read the debt from the same
 * dictionary. The dictionary lives for one call, and partner lists are read from the environment
 * on demand.
 */
#include "rendezetlendictionary.h"

#include "utalaseditor.h"

#include "registers/money/kerekit.h"
#include "zef/common/zefexception.h"

using zef::Currency;

QString TRendezetlenDictionaty::GetRendezetlenKey(int APartnerID, int AFszJelleg, const QString &ASzamlaszam)
{
  return QString::number(APartnerID) + u'|' + QString::number(AFszJelleg) + u'|' + ASzamlaszam;
}

void TRendezetlenDictionaty::AddTartozas(int APartnerID, int AFszJelleg, const QString &ASzamlaszam, Currency ATartozas,
                                         int APenznemID, const QString &ADevizanem)
{
  const QString key = GetRendezetlenKey(APartnerID, AFszJelleg, ASzamlaszam);
  auto it = FItems.find(key);
  if (it == FItems.end())
    FItems.insert(key, TRendezetlenRecord{ATartozas, APenznemID, ADevizanem});
  else
    it->Tartozas = ATartozas;
}

bool TRendezetlenDictionaty::GetTartozas(int APartnerID, int AFszJelleg, const QString &ASzamlaszam,
                                         TRendezetlenRecord &ARecord)
{
  const QString key = GetRendezetlenKey(APartnerID, AFszJelleg, ASzamlaszam);
  if (!FItems.contains(key)) {
    const QString list = QString::number(APartnerID) + u'|' + QString::number(AFszJelleg);
    if (!FLoaded.contains(list)) {
      // Marked before reading, so a partner without open items is not read again for the next
      // number.
      FLoaded.insert(list);
      // An invoice already in the dictionary is skipped, because its debt there may have been
      // reduced by an earlier row.
      for (const TRendezetlenTetel &t : FEnv.Rendezetlen(APartnerID, AFszJelleg))
        if (!FItems.contains(GetRendezetlenKey(APartnerID, AFszJelleg, t.Szamlaszam)))
          AddTartozas(APartnerID, AFszJelleg, t.Szamlaszam, t.Tartozas, t.PenznemID, t.Devizanem);
    }
  }
  auto it = FItems.constFind(key);
  if (it == FItems.constEnd())
    return false;
  ARecord = *it;
  return it->Tartozas != Currency();
}

// Example with ARb 1, ARi 400 and a debt D of 100: S becomes 40000. An A of 30000 is used up, S
// drops to 30000 and D to 75. An A of 50000 keeps 10000, with S 40000 and D 100.
void SplitAmountToTartozas(IBankFeladasEnv &AEnv, Currency &A, int ABankPenznemID, long double ARb, Currency &D,
                           Currency &S, long double ARi, int ASzamlaPenznemID)
{
  const int decB = AEnv.FokonyvTizedes(ABankPenznemID), decI = AEnv.FokonyvTizedes(ASzamlaPenznemID);
  S = Currency::FromDouble(Kerekit(decB, kmHalfUp, D.ToLongDouble() * ARi / ARb));
  const auto abs = [](Currency c) { return c < Currency() ? -c : c; };
  if (abs(A) <= abs(S)) {
    S = A;
    A = Currency();
  } else {
    A -= S;
  }
  D = Currency::FromDouble(Kerekit(decI, kmHalfUp, S.ToLongDouble() * ARb / ARi));
}

QStringList KotesszamParts(const QString &AKotesszam)
{
  QStringList parts;
  QString cur;
  const auto flush = [&] {
    QString p = cur.trimmed();
    cur.clear();
    if (p.size() >= 2 && p.startsWith(u'"') && p.endsWith(u'"')) {
      p = p.mid(1, p.size() - 2);
      p.replace(QStringLiteral("\"\""), QStringLiteral("\""));
      p = p.trimmed();
    }
    if (!p.isEmpty())
      parts << p;
  };
  for (const QChar c : AKotesszam) {
    if (c == u',' || c == u' ' || c == u':' || c == u';')
      flush();
    else
      cur += c;
  }
  // The last part has no separator behind it. Empty parts are dropped in flush, so "A1, B2" gives
  // two parts although comma and blank both split.
  flush();
  return parts;
}

namespace {
const QString KiegyLead = QStringLiteral("Kiegyenlítés: ");
}

void SplitByOpenItems(std::vector<TUtalasRow> &ARows, IBankFeladasEnv &AEnv)
{
  TRendezetlenDictionaty dict(AEnv);
  // New rows wait here because adding to ARows inside the loop could move its storage and leave
  // the reference row dangling; it also keeps them from being split again.
  std::vector<TUtalasRow> added;
  size_t n = ARows.size();
  size_t i = 0;
  while (i < n) {
    TUtalasRow &row = ARows[i];
    // The sign is turned for kind 2, and s keeps the sign of the result so that s * a is not
    // negative: kind 2 with -500 gives a 500 and s 1.
    Currency a = row.TIPUS == 2 ? -row.BANK_OSSZEG : row.BANK_OSSZEG;
    const Currency s = a >= Currency() ? Currency(1) : Currency(-1);
    const QStringList parts = row.TIPUS != 3 ? KotesszamParts(row.KOTESSZAM) : QStringList();
    if (row.TIPUS != 3 && !row.KOTESSZAM.isEmpty() && !parts.isEmpty()) {
      const Currency a0 = a;
      const int bankID = AEnv.PenznemID(row.BANK_DEVIZANEM);
      const std::optional<long double> rbLine = BankArfolyam(AEnv, row);
      const long double rb = rbLine.value_or(1.0L);
      for (const QString &number : parts) {
        if (a == Currency())
          break;
        TRendezetlenRecord rec;
        if (!row.PARTNER_ID || !dict.GetTartozas(*row.PARTNER_ID, row.TIPUS, number, rec))
          continue;
        // In the invoice's own currency the line settles without a rate; in another one
        // both rates must be recorded.
        long double rbUsed = 1.0L, ri = 1.0L;
        if (rec.PenznemID != bankID) {
          const std::optional<long double> riDay = NapiArfolyam(AEnv, rec.PenznemID, row.ERTEKNAP);
          if (!rbLine || !riDay)
            ZEF_RAISE(zef::EZEFException,
                      QStringLiteral("Nincs rögzítve árfolyam: a(z) %1. sor (%2 %3, \"%4\" számla %5) nem egyenlíthető ki!")
                          .arg(row.SORSZAM)
                          .arg(row.BANK_DEVIZANEM, row.ERTEKNAP ? row.ERTEKNAP->toString(QStringLiteral("yyyy.MM.dd.")) : QString(),
                               number, rec.Devizanem));
          rbUsed = *rbLine;
          ri = *riDay;
        }
        // d goes in as the debt and comes back as the settled part. With a debt of 1000 in the
        // statement's currency, a first row of 600 leaves 400 in the dictionary; a second row of
        // 600 settles those 400 and keeps 200.
        Currency d = rec.Tartozas, settled;
        SplitAmountToTartozas(AEnv, a, bankID, rbUsed, d, settled, ri, rec.PenznemID);
        dict.AddTartozas(*row.PARTNER_ID, row.TIPUS, number, rec.Tartozas - d, rec.PenznemID, rec.Devizanem);
        TUtalasRow r = row;
        r.KOTESSZAM = number;
        r.KIEGY_OSSZEG = s * d;
        r.KIEGY_DEVIZANEM = rec.Devizanem;
        r.BANK_OSSZEG = s * settled;
        r.KOZLEMENY = (KiegyLead + number).left(UtalasLimits::Kozlemeny);
        added.push_back(std::move(r));
      }
      if (a == Currency()) {
        // The settled rows replace this one. The next row moves into position i, so i stays and
        // the count drops.
        ARows.erase(ARows.begin() + std::ptrdiff_t(i));
        --n;
        continue;
      }
      if (a != a0) {
        row.KOTESSZAM.clear();
        row.BANK_OSSZEG = s * a;
        row.KIEGY_OSSZEG = s * a;
        row.KIEGY_DEVIZANEM = row.BANK_DEVIZANEM;
        row.BANK_ARFOLYAM = Currency::FromDouble(rb);
        row.KOZLEMENY = KiegyLead + QStringLiteral("Nem beazonosított");
      } else {
        // Nothing settled: the line keeps its amount in the statement currency.
        row.BANK_OSSZEG = s * a;
        row.KIEGY_OSSZEG = s * a;
        row.KIEGY_DEVIZANEM = row.BANK_DEVIZANEM;
        row.KOTESSZAM = parts.first();
        row.KOZLEMENY = (KiegyLead + parts.first()).left(UtalasLimits::Kozlemeny);
      }
    } else {
      // A line of kind 3, or one without any binding number: its amount turns positive.
      Currency f = s;
      // Undoes the turn made for a, so f carries the sign of BANK_OSSZEG itself: -500 of kind 2
      // has s 1 and f -1, giving 500.
      if (row.TIPUS == 2)
        f = -f;
      row.BANK_OSSZEG = row.BANK_OSSZEG * f;
      if (row.KIEGY_OSSZEG)
        row.KIEGY_OSSZEG = *row.KIEGY_OSSZEG * f;
      if (row.TIPUS != 3 && parts.isEmpty())
        row.KOTESSZAM.clear();
    }
    ++i;
  }
  for (TUtalasRow &r : added)
    ARows.push_back(std::move(r));
}
