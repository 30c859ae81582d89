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
  // is the value (decimal comma) divided by its unit, computed exactly on the decimal
  // text and rounded to ADecimals decimals (at most the six a rate keeps), a half to the
  // even neighbour. A value, unit or date that is not a positive number raises
  // EORVENAException and gives no records at all.
  static std::vector<TArfolyamRecord> ParseExchangeRates(const QString &AXml, int ADecimals = TRate::Decimals);
  // The rate of one Rate element; none when the text or unit is not a positive number or
  // the rate would round to zero.
  static std::optional<TRate> RateOf(const QString &AValue, const QString &AUnit, int ADecimals = TRate::Decimals);

private:
  QString FUrl;
  int FTimeout;
};
