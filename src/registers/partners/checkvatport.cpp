#include "checkvatport.h"

#include "registers/registerservicesettings.h"
#include "zef/ui/soaphttpclient.h"

namespace {

QString element(const char *AName, const QString &AValue)
{
  return QStringLiteral("<%1>%2</%1>").arg(QString::fromLatin1(AName), XmlEscape(AValue));
}

QString optionalElement(const char *AName, const std::optional<QString> &AValue)
{
  return AValue ? element(AName, *AValue) : QString();
}

std::optional<QString> optionalText(const TXmlDocument &ADoc, const char *AName)
{
  bool found = false;
  const QString text = ADoc.FirstText(AName, &found);
  return found ? std::optional<QString>(text) : std::nullopt;
}

QDate dateOf(const QString &AText)
{
  // "2024-01-31+01:00": the date part is what counts.
  return QDate::fromString(AText.left(10), QStringLiteral("yyyy-MM-dd"));
}

bool boolOf(const QString &AText)
{
  const QString t = AText.trimmed();
  return t == u"true" || t == u"1";
}

QString body(const char *AOperation, const QString &AContent)
{
  return QStringLiteral("<%1 xmlns=\"%2\">%3</%1>")
      .arg(QString::fromLatin1(AOperation), QString::fromLatin1(checkvat::kTypesNamespace), AContent);
}

// Posts the envelope and checks that the answer carries the response element.
std::unique_ptr<TXmlDocument> call(const QString &AUrl, int ATimeout, const QByteArray &AEnvelope,
                                   const char *AResponse)
{
  const TSoapHttpClient client(AUrl, ATimeout);
  auto doc = std::make_unique<TXmlDocument>(client.Call(AEnvelope, QString()));
  bool found = false;
  doc->FirstText(AResponse, &found);
  if (!found)
    ZEF_RAISE(ESoapTransportError, QStringLiteral("A válaszban nincs %1 elem.").arg(QString::fromLatin1(AResponse)));
  return doc;
}

} // namespace

QByteArray checkVatPortType::CheckVatEnvelope(const ::checkVat &ARequest)
{
  return TSoapHttpClient::Envelope(
      body("checkVat", element("countryCode", ARequest.countryCode) + element("vatNumber", ARequest.vatNumber)));
}

QByteArray checkVatPortType::CheckVatApproxEnvelope(const ::checkVatApprox &ARequest)
{
  const QString content =
      element("countryCode", ARequest.countryCode) + element("vatNumber", ARequest.vatNumber) +
      optionalElement("traderName", ARequest.traderName) +
      optionalElement("traderCompanyType", ARequest.traderCompanyType) +
      optionalElement("traderStreet", ARequest.traderStreet) +
      optionalElement("traderPostcode", ARequest.traderPostcode) +
      optionalElement("traderCity", ARequest.traderCity) +
      optionalElement("requesterCountryCode", ARequest.requesterCountryCode) +
      optionalElement("requesterVatNumber", ARequest.requesterVatNumber);
  return TSoapHttpClient::Envelope(body("checkVatApprox", content));
}

namespace {

// The four fields both answers carry.
template <class TAnswer>
void ReadCommonAnswer(const TXmlDocument &doc, TAnswer &r)
{
  r.countryCode = doc.FirstText("countryCode");
  r.vatNumber = doc.FirstText("vatNumber");
  r.requestDate = dateOf(doc.FirstText("requestDate"));
  r.valid = boolOf(doc.FirstText("valid"));
}

} // namespace

checkVatResponse checkVatPortType::checkVat(const ::checkVat &ARequest) const
{
  const std::unique_ptr<TXmlDocument> answer = call(FUrl, FTimeout, CheckVatEnvelope(ARequest), "checkVatResponse");
  const TXmlDocument &doc = *answer;
  checkVatResponse r;
  ReadCommonAnswer(doc, r);
  r.name_ = optionalText(doc, "name");
  r.address = optionalText(doc, "address");
  return r;
}

checkVatApproxResponse checkVatPortType::checkVatApprox(const ::checkVatApprox &ARequest) const
{
  const std::unique_ptr<TXmlDocument> answer =
      call(FUrl, FTimeout, CheckVatApproxEnvelope(ARequest), "checkVatApproxResponse");
  const TXmlDocument &doc = *answer;
  checkVatApproxResponse r;
  ReadCommonAnswer(doc, r);
  r.traderName = optionalText(doc, "traderName");
  r.traderCompanyType = optionalText(doc, "traderCompanyType");
  r.traderAddress = optionalText(doc, "traderAddress");
  r.traderStreet = optionalText(doc, "traderStreet");
  r.traderPostcode = optionalText(doc, "traderPostcode");
  r.traderCity = optionalText(doc, "traderCity");
  r.traderNameMatch = optionalText(doc, "traderNameMatch");
  r.traderCompanyTypeMatch = optionalText(doc, "traderCompanyTypeMatch");
  r.traderStreetMatch = optionalText(doc, "traderStreetMatch");
  r.traderPostcodeMatch = optionalText(doc, "traderPostcodeMatch");
  r.traderCityMatch = optionalText(doc, "traderCityMatch");
  r.requestIdentifier = optionalText(doc, "requestIdentifier");
  return r;
}

std::unique_ptr<checkVatPortType> GetCheckVatPort(bool, const QString &AAddr)
{
  const TRegisterServiceSettings &s = TRegisterServiceSettings::Instance();
  return std::make_unique<checkVatPortType>(AAddr.isEmpty() ? s.CheckVatUrl : AAddr, s.TimeoutSeconds);
}
