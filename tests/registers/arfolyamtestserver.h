/*
 * Builds the XML answers of an exchange-rate service and serves them over HTTP inside the test
 * process. Rate elements go into Day, days into Rates, and RatesAnswer wraps the whole in a SOAP
 * envelope; FaultAnswer makes an error answer instead. Creating MNBServer redirects the program's
 * service addresses, and Answer then sets the reply before the program asks for it.
 */
#pragma once
// The central bank's service played by a local HTTP server: canned SOAP answers.
#include "support/localhttpserver.h"

#include "registers/registerservicesettings.h"

#include <QDate>
#include <QString>

namespace registerstest {

inline QByteArray RatesAnswer(const QString &ARatesXml)
{
  // The rates travel as text inside the result element, so their markup is escaped and the client
  // has to parse the answer twice.
  return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope "
                    "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                    "<GetExchangeRatesResponse xmlns=\"http://www.mnb.hu/webservices/\"><GetExchangeRatesResult>") +
         ARatesXml.toHtmlEscaped().toUtf8() + "</GetExchangeRatesResult></GetExchangeRatesResponse></s:Body></s:Envelope>";
}

inline QByteArray FaultAnswer(const char *AText)
{
  return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope "
                    "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
                    "<faultcode>s:Client</faultcode><faultstring>") +
         AText + "</faultstring></s:Fault></s:Body></s:Envelope>";
}

inline QString Day(const QDate &ADate, const QString &ARates)
{
  return QStringLiteral("<Day date=\"%1\">%2</Day>").arg(ADate.toString(QStringLiteral("yyyy-MM-dd")), ARates);
}

inline QString Rate(const char *ACode, int AUnit, const char *AValue)
{
  // The unit goes in first because a chained call fills the lowest place still open.
  return QStringLiteral("<Rate unit=\"%1\" curr=\"%2\">%3</Rate>")
      .arg(AUnit)
      .arg(QString::fromLatin1(ACode), QString::fromUtf8(AValue));
}

inline QString Rates(const QString &ADays)
{
  return QStringLiteral("<MNBExchangeRates>") + ADays + QStringLiteral("</MNBExchangeRates>");
}

// The server and the settings that point the program at it for the test's length.
struct MNBServer
{
  orvena::test::LocalHttpServer Server;
  // Taken before the constructor body changes the shared settings and put back by the destructor,
  // so two instances have to be nested, not overlapping.
  TRegisterServiceSettings Saved = TRegisterServiceSettings::Instance();

  explicit MNBServer(int ATimeoutSeconds = 10)
  {
    TRegisterServiceSettings s = Saved;
    s.MNBArfolyamUrl = Server.Url("/arfolyamok.asmx");
    s.CheckVatUrl = Server.Url("/checkVatService");
    s.TimeoutSeconds = ATimeoutSeconds;
    TRegisterServiceSettings::SetInstance(s);
  }
  ~MNBServer() { TRegisterServiceSettings::SetInstance(Saved); }

  void Answer(const QByteArray &ABody, int AStatus = 200, int ADelayMs = 0)
  {
    orvena::test::LocalHttpServer::Response r;
    r.status = AStatus;
    r.reason = AStatus == 200 ? "OK" : "Internal Server Error";
    r.body = ABody;
    r.delayMs = ADelayMs;
    Server.Serve("/arfolyamok.asmx", r);
  }
};

} // namespace registerstest
