#pragma once
// A statement-posting environment in memory: currencies HUF (1), EUR (2), open invoices
// per partner and nature, rates per currency, and how often the open items were read.
#include "bank/bankfeladasenv.h"
#include "bank/utalasdata.h"

#include <QMap>
#include <map>

namespace banktest {

inline zef::Currency M(const char *AText) { return *zef::Currency::Parse(QString::fromLatin1(AText)); }

class TFakeEnv : public IBankFeladasEnv
{
public:
  std::map<std::pair<int, int>, std::vector<TRendezetlenTetel>> Open;
  QMap<int, long double> Rates; // currency id -> rate on any day
  int Reads = 0;

  void AddOpen(int APartner, int AJelleg, const QString &ASzamla, const char *AOsszeg, int APenznem = 1)
  {
    Open[{APartner, AJelleg}].push_back(TRendezetlenTetel{ASzamla, M(AOsszeg), APenznem, Devizanem(APenznem)});
  }
  int PenznemID(const QString &ACode) override
  {
    const QString c = ACode.trimmed().toUpper();
    if (c == QLatin1String("HUF") || c == QLatin1String("FT"))
      return 1;
    return c == QLatin1String("EUR") ? 2 : -1;
  }
  QString Devizanem(int AID) override { return AID == 2 ? QStringLiteral("EUR") : QStringLiteral("HUF"); }
  std::optional<long double> Arfolyam(int AID, const QDate &) override
  {
    if (AID == 1)
      return 1.0L;
    if (Rates.contains(AID))
      return Rates.value(AID);
    return std::nullopt;
  }
  int FokonyvTizedes(int AID) override { return AID == 1 ? 0 : 2; }
  std::vector<TRendezetlenTetel> Rendezetlen(int APartner, int AJelleg) override
  {
    ++Reads;
    auto it = Open.find({APartner, AJelleg});
    return it == Open.end() ? std::vector<TRendezetlenTetel>{} : it->second;
  }
};

// A partner line as the wizard leaves it: bank 384 on its side, the partner's account on
// the other.
inline TUtalasRow PartnerRow(int ASorszam, int ATipus, const char *AOsszeg, const QString &AKotesszam, int APartner = 900)
{
  TUtalasRow r;
  r.SORSZAM = ASorszam;
  r.TIPUS = ATipus;
  r.ERTEKNAP = QDate(2026, 3, 1);
  r.BANK_OSSZEG = M(AOsszeg);
  r.BANK_DEVIZANEM = r.KIEGY_DEVIZANEM = QStringLiteral("HUF");
  r.KIEGY_OSSZEG = r.BANK_OSSZEG < zef::Currency() ? -r.BANK_OSSZEG : r.BANK_OSSZEG;
  r.PARTNER_ID = APartner;
  r.KOTESSZAM = AKotesszam;
  r.KOZLEMENY = QStringLiteral("Utalás ") + AKotesszam;
  r.BIZONYLATSZAM = QStringLiteral("BK-1");
  r.Fkvsz(GetFkvszSide(true, r.BANK_OSSZEG)) = QStringLiteral("384");
  r.Fkvsz(GetFkvszSide(false, r.BANK_OSSZEG)) = ATipus == 2 ? QStringLiteral("454") : QStringLiteral("311");
  return r;
}

} // namespace banktest
