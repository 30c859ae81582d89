/*
 * Draws the process-wide service parameters and one firm's credentials together into a new client,
 * which AOwner is given to own.
 */
#include "noirestclientfactory.h"

#include "noiendpoints.h"
#include "noiutils.h"

#include <QRandomGenerator>

TNOIRestClient *CreateNOIRestClient(QObject *AOwner, const TRestParams &AParams, TNOIRestClientLogEvent ALogHandler)
{
  const TNOIParams &params = NOIParams();
  // bounded() excludes its limit, so the number runs from 0 to 999999 and fits an int.
  auto *client = new TNOIRestClient(AOwner, int(QRandomGenerator::global()->bounded(1000000)));
  client->SetBaseURL(NOIURL(params));
  client->SetCAFile(NOIEndpoints().CAFile);
  client->SetSoftwareId(params.SoftwareID);
  client->SetSoftwareName(params.SoftwareName);
  client->SetSoftwareDevName(params.SoftwareDevName);
  client->SetSoftwareDevContact(params.SoftwareDevContact);
  client->SetSoftwareMainVersion(QStringLiteral("2.0"));
  client->SetUserName(AParams.UserName);
  client->SetUserPassword(AParams.UserPassword);
  client->SetUserSignKey(AParams.UserSignKey);
  client->SetUserExchangeKey(AParams.UserExchangeKey);
  // Only the first part is handed over: "12345678-2-42" goes in as "12345678".
  client->SetUserTAXNumber(NOISplitTaxNumber(AParams.UserTAXNumber).TaxpayerId);
  client->SetOnLog(std::move(ALogHandler));
  return client;
}
