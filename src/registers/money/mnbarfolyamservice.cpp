/*
 * Fetches exchange rates from the MNB web service over SOAP and turns them into rate records.
 * GetExchangeRates sends the envelope and returns the result element's text, which is itself an
 * XML document; ParseExchangeRates takes that text apart and has RateOf convert each value.
 * Conversion uses whole numbers only, so no binary fraction can distort a rate. One bad date or
 * value raises an exception for the whole answer, so the caller never receives part of it.
 */
#include "mnbarfolyamservice.h"

#include <algorithm>

#include "registers/registerservicesettings.h"
#include "zef/ui/soaphttpclient.h"

#include "zef/common/zefexception.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

namespace {

// The text from xmlGetProp belongs to the caller, so it is copied into a QString before being
// freed. A missing attribute comes back as an empty string.
QString attr(xmlNodePtr ANode, const char *AName)
{
  xmlChar *v = xmlGetProp(ANode, reinterpret_cast<const xmlChar *>(AName));
  if (!v)
    return QString();
  const QString s = QString::fromUtf8(reinterpret_cast<const char *>(v));
  xmlFree(v);
  return s;
}

QString localName(xmlNodePtr ANode)
{
  return QString::fromUtf8(reinterpret_cast<const char *>(ANode->name));
}

// It never returns, which is why callers can go on using the checked value without a further test.
[[noreturn]] void refuse(const QString &AWhat)
{
  ZEF_RAISE(EORVENAException,
            QStringLiteral("A letöltött árfolyamok között hibás adat van: %1! Ebből a letöltésből nem lett árfolyam "
                           "rögzítve.")
                .arg(AWhat));
}

} // namespace

TMNBArfolyamService::TMNBArfolyamService()
    : FUrl(TRegisterServiceSettings::Instance().MNBArfolyamUrl),
      FTimeout(TRegisterServiceSettings::Instance().TimeoutSeconds)
{
}

TMNBArfolyamService::TMNBArfolyamService(QString AUrl, int ATimeoutSeconds)
    : FUrl(std::move(AUrl)), FTimeout(ATimeoutSeconds)
{
}

QByteArray TMNBArfolyamService::GetExchangeRatesEnvelope(const QDate &AStartDate, const QDate &AEndDate,
                                                         const QString &ACurrencyNames)
{
  // The four values are filled in by one arg call, so a percent sign in the currency names is not
  // taken for a placeholder. The names are escaped because they are free text inside XML.
  const QString body = QStringLiteral("<GetExchangeRates xmlns=\"%1\"><startDate>%2</startDate><endDate>%3</endDate>"
                                      "<currencyNames>%4</currencyNames></GetExchangeRates>")
                           .arg(QString::fromLatin1(kNamespace), AStartDate.toString(QStringLiteral("yyyy-MM-dd")),
                                AEndDate.toString(QStringLiteral("yyyy-MM-dd")), XmlEscape(ACurrencyNames));
  return TSoapHttpClient::Envelope(body);
}

QString TMNBArfolyamService::GetExchangeRates(const QDate &AStartDate, const QDate &AEndDate,
                                              const QString &ACurrencyNames) const
{
  const TSoapHttpClient client(FUrl, FTimeout);
  const QByteArray answer =
      client.Call(GetExchangeRatesEnvelope(AStartDate, AEndDate, ACurrencyNames),
                  QString::fromLatin1(kNamespace) + QStringLiteral("MNBArfolyamServiceSoap/GetExchangeRates"));
  const TXmlDocument doc(answer);
  return doc.FirstText("GetExchangeRatesResult");
}

// Gives the rate of one unit. For "267,45" with unit 100 at 4 decimals, mantissa is 26745 and
// decimals 2, so num is 267450000, den is 10000 and q is 26745; scaled up to millionths that is
// 2674500, or 2.6745.
std::optional<TRate> TMNBArfolyamService::RateOf(const QString &AValue, const QString &AUnit, int ADecimals)
{
  bool ok = false;
  const qlonglong unit = AUnit.trimmed().toLongLong(&ok);
  if (!ok || unit <= 0)
    return std::nullopt;
  const QString text = AValue.trimmed();
  __int128 mantissa = 0;
  int decimals = 0, digits = 0;
  bool point = false;
  for (QChar ch : text) {
    // Comma and point both count as the decimal sign, but only one may occur, so "1,234.50" is
    // refused. So are signs and inner spaces.
    if (ch == u',' || ch == u'.') {
      if (point)
        return std::nullopt;
      point = true;
    } else if (ch.isDigit() && ch.unicode() < 128) {
      // Thirty digits times the largest scale of 10^6 stay below 10^36, while __int128 reaches
      // about 1.7 * 10^38, so num cannot overflow.
      if (++digits > 30)
        return std::nullopt;
      mantissa = mantissa * 10 + (ch.unicode() - '0');
      if (point)
        ++decimals;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0)
    return std::nullopt;
  // raw (millionths) = mantissa * 10^6 / (unit * 10^decimals), a half to even at
  // ADecimals decimals.
  const int keep = std::clamp(ADecimals, 0, TRate::Decimals);
  __int128 num = mantissa, den = unit;
  for (int i = 0; i < keep; ++i)
    num *= 10;
  for (int i = 0; i < decimals; ++i)
    den *= 10;
  __int128 q = num / den;
  const __int128 r = num % den;
  // The remainder is compared doubled to avoid a fraction. "2,5" for unit 100 at 2 decimals leaves
  // q 2 and r 500 of 1000: a tie, and 2 is even, so it stays 0.02.
  if (2 * r > den || (2 * r == den && (q % 2) != 0))
    ++q;
  for (int i = keep; i < TRate::Decimals; ++i)
    q *= 10;
  // A rate that rounds to nothing is refused too: "0,004" at 2 decimals gives q 0.
  if (q <= 0 || q > __int128(INT64_MAX))
    return std::nullopt;
  return TRate::FromRaw(int64_t(q));
}

// Blank text or another root element gives an empty list, whereas text that cannot be parsed, a
// bad date or a bad rate raises through refuse. The records follow the order of the document.
std::vector<TArfolyamRecord> TMNBArfolyamService::ParseExchangeRates(const QString &AXml, int ADecimals)
{
  std::vector<TArfolyamRecord> out;
  if (AXml.trimmed().isEmpty())
    return out;
  std::unique_ptr<TXmlDocument> doc;
  try {
    doc = std::make_unique<TXmlDocument>(AXml.toUtf8());
  } catch (const ESoapTransportError &) {
    refuse(QStringLiteral("a válasz nem értelmezhető XML"));
  }
  xmlNodePtr root = xmlDocGetRootElement(static_cast<xmlDocPtr>(doc->Doc()));
  if (!root || localName(root) != u"MNBExchangeRates")
    return out;
  for (xmlNodePtr day = root->children; day; day = day->next) {
    // Whitespace between elements appears as text nodes among the children, so anything but a Day
    // element is passed over.
    if (day->type != XML_ELEMENT_NODE || localName(day) != u"Day")
      continue;
    const QString dateText = attr(day, "date");
    const QDate date = QDate::fromString(dateText, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
      refuse(QStringLiteral("a(z) \"%1\" nem dátum").arg(dateText));
    for (xmlNodePtr rate = day->children; rate; rate = rate->next) {
      if (rate->type != XML_ELEMENT_NODE || localName(rate) != u"Rate")
        continue;
      xmlChar *content = xmlNodeGetContent(rate);
      const QString value = QString::fromUtf8(reinterpret_cast<const char *>(content));
      xmlFree(content);
      const QString code = attr(rate, "curr").trimmed();
      // A missing unit attribute arrives as empty text, fails the number test in RateOf and so
      // refuses the download instead of being taken as 1.
      const std::optional<TRate> r = RateOf(value, attr(rate, "unit"), ADecimals);
      if (!r)
        refuse(QStringLiteral("\"%1\" %2 %3").arg(value.trimmed(), code, dateText));
      out.push_back(TArfolyamRecord::Create(zef::TDateTime::FromQDate(date), code, *r));
    }
  }
  return out;
}
