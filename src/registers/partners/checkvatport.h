#pragma once
// The client of the EU's VAT-number validation service (checkVat, document style,
// literal parameters, UTF-8, no SOAP action). Optional elements are written only when
// set. Faults and transport errors raise with the service's text (ESoapFault,
// ESoapTransportError), so "INVALID_INPUT" reaches the caller as it came.
#include <QDate>
#include <QString>
#include <memory>
#include <optional>

namespace checkvat {
inline constexpr const char *kTypesNamespace = "urn:ec.europa.eu:taxud:vies:services:checkVat:types";
}

struct checkVat
{
  QString countryCode;
  QString vatNumber;
};

struct checkVatResponse
{
  QString countryCode;
  QString vatNumber;
  QDate requestDate;
  bool valid = false;
  std::optional<QString> name_;
  std::optional<QString> address;
};

struct checkVatApprox
{
  QString countryCode;
  QString vatNumber;
  std::optional<QString> traderName, traderCompanyType, traderStreet, traderPostcode, traderCity,
      requesterCountryCode, requesterVatNumber;
};

struct checkVatApproxResponse
{
  QString countryCode;
  QString vatNumber;
  QDate requestDate;
  bool valid = false;
  std::optional<QString> traderName, traderCompanyType, traderAddress, traderStreet, traderPostcode, traderCity,
      traderNameMatch, traderCompanyTypeMatch, traderStreetMatch, traderPostcodeMatch, traderCityMatch,
      requestIdentifier;
};

class checkVatPortType
{
public:
  checkVatPortType(QString AUrl, int ATimeoutSeconds) : FUrl(std::move(AUrl)), FTimeout(ATimeoutSeconds) {}

  checkVatResponse checkVat(const ::checkVat &ARequest) const;
  checkVatApproxResponse checkVatApprox(const ::checkVatApprox &ARequest) const;

  static QByteArray CheckVatEnvelope(const ::checkVat &ARequest);
  static QByteArray CheckVatApproxEnvelope(const ::checkVatApprox &ARequest);
  const QString &Url() const { return FUrl; }

private:
  QString FUrl;
  int FTimeout;
};

// The port at Addr, or at the address of the settings when Addr is empty. A service
// description is not read on this system: UseWSDL is accepted and the address used.
std::unique_ptr<checkVatPortType> GetCheckVatPort(bool AUseWSDL = false, const QString &AAddr = QString());
