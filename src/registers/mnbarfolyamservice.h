#pragma once
// The central bank's exchange-rate service (MNBArfolyamServiceSoap) as the program uses
// it: GetExchangeRates, and the reading of its answer into rate records.
#include "arfolyamrecord.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class TMNBArfolyamService
{
public:
  static constexpr const char *kNamespace = "http://www.mnb.hu/webservices/";

  // The address and time limit of the settings unless given.
  TMNBArfolyamService();
  TMNBArfolyamService(QString AUrl, int ATimeoutSeconds);

  // The XML text of GetExchangeRatesResult (empty when the service sends none). Dates
  // go as "yyyy-mm-dd", codes joined by ",". Faults and transport errors raise.
  QString GetExchangeRates(const QDate &AStartDate, const QDate &AEndDate, const QString &ACurrencyNames) const;
  static QByteArray GetExchangeRatesEnvelope(const QDate &AStartDate, const QDate &AEndDate,
                                            const QString &ACurrencyNames);

  // Every Rate of every Day under the root MNBExchangeRates (none: no records). The rate
  // is the value (decimal comma) divided by its unit, rounded to four decimals, a half
  // to the even neighbour, computed exactly on the decimal text. A value, unit or date
  // that is not a positive number raises EORVENAException and gives no records at all.
  static std::vector<TArfolyamRecord> ParseExchangeRates(const QString &AXml);
  // The rate of one Rate element; none when the text or unit is not a positive number or
  // the rate would round to zero.
  static std::optional<zef::Currency> RateOf(const QString &AValue, const QString &AUnit);

private:
  QString FUrl;
  int FTimeout;
};
