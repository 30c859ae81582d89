/*
 * Fills in the steps that TNOIAbstractRestClient leaves open: one Do method per service operation,
 * the post itself, the version texts and the reading of error answers. The software values and the
 * trusted roots are plain settings, read anew for each request, so they have to be set before the
 * request they are meant for. A request passes from a Do method through the private Begin and
 * Finish helpers to DoPost and on to Transmit.
 */
#pragma once
// The one concrete client of the online invoice service: the request builders, the
// software block, and the HTTPS transport (libcurl, TLS 1.2 or later, the service's
// certificate and host name verified against the trusted roots).

#include "noi.h"
#include "noiabstractrestclient.h"

#include <atomic>

class TNOIRestClient : public TNOIAbstractRestClient
{
public:
  TNOIRestClient(QObject *AOwner, int AStartingRequestID);

  // Can be called from another thread while a request is blocking, since all it touches is an
  // atomic flag.
  void CancelOperation() override;

  // Id, name, main version, developer name and developer contact must not be empty when a request
  // is built; AddRequestHeader checks them. The setters accept any value, so a missing one shows
  // up only at the first request.
  const QString &SoftwareId() const { return FSoftwareId; }
  void SetSoftwareId(const QString &AValue) { FSoftwareId = AValue; }
  const QString &SoftwareName() const { return FSoftwareName; }
  void SetSoftwareName(const QString &AValue) { FSoftwareName = AValue; }
  TNOISoftwareOperationType SoftwareOperation() const { return FSoftwareOperation; }
  void SetSoftwareOperation(TNOISoftwareOperationType AValue) { FSoftwareOperation = AValue; }
  const QString &SoftwareMainVersion() const { return FSoftwareMainVersion; }
  void SetSoftwareMainVersion(const QString &AValue) { FSoftwareMainVersion = AValue; }
  const QString &SoftwareDevName() const { return FSoftwareDevName; }
  void SetSoftwareDevName(const QString &AValue) { FSoftwareDevName = AValue; }
  const QString &SoftwareDevContact() const { return FSoftwareDevContact; }
  void SetSoftwareDevContact(const QString &AValue) { FSoftwareDevContact = AValue; }
  // Country code and tax number may stay empty.
  const QString &SoftwareDevCountryCode() const { return FSoftwareDevCountryCode; }
  void SetSoftwareDevCountryCode(const QString &AValue) { FSoftwareDevCountryCode = AValue; }
  const QString &SoftwareDevTaxNumber() const { return FSoftwareDevTaxNumber; }
  void SetSoftwareDevTaxNumber(const QString &AValue) { FSoftwareDevTaxNumber = AValue; }
  // Trusted roots (a PEM file or a hashed folder); empty: the system's store.
  const QString &CAFile() const { return FCAFile; }
  // Copied into the transfer by Transmit, so a change applies from the next request on.
  void SetCAFile(const QString &AValue) { FCAFile = AValue; }

  // The message a reset connection is reported with.
  static QString ConnectionResetMessage();

protected:
  void DoQueryTaxPayer(TNOIXMLDocument *ADoc, const QString &ATaxNumber, INOIResult &AResult) override;
  // AReturnOriginalRequest is ignored; the request carries false in every case.
  void DoQueryTransactionStatus(TNOIXMLDocument *ADoc, const QString &ATransactionID, bool AReturnOriginalRequest,
                                INOIResult &AResult) override;
  void DoTokenExchange(TNOIXMLDocument *ADoc, INOIResult &AResult) override;
  void DoQueryInvoiceCheck(TNOIXMLDocument *ADoc, const QString &AInvoiceNumber, TInvoiceDirection AInvoiceDirection,
                           const QString &ASupplierTaxNumber, INOIResult &AResult) override;
  void DoQueryInvoiceData(TNOIXMLDocument *ADoc, const QString &AInvoiceNumber, int ABatchIndex,
                          TInvoiceDirection AInvoiceDirection, const QString &ASupplierTaxNumber,
                          INOIResult &AResult) override;
  // AInvoiceData is the plain invoice text. It is Base64 encoded inside, so passing encoded text
  // would encode it twice.
  void DoManageInvoice(TNOIXMLDocument *ADoc, const QString &AExchangeToken, const QString &AInvoiceData,
                       TInvoiceOperation AInvoiceOperation, INOIResult &AResult) override;
  // AOperation decides how the two dates are read: as whole days of issue, or as points in time
  // for insDate.
  void DoQueryInvoiceDigest(TNOIXMLDocument *ADoc, TNOIQueryInvoiceDigestOperationType AOperation,
                            zef::TDateTime AFromDate, zef::TDateTime AToDate, TInvoiceDirection AInvoiceDirection,
                            int APageNumber, INOIResult &AResult) override;
  int GetReadTimeout() const override { return FReadTimeout; }
  void DoSetReadTimeout(int AValue) override { FReadTimeout = AValue; }
  // Raises for transport errors and for the statuses 404 and 504; any other status comes back in
  // AStatus with the body.
  QByteArray DoPost(const QString &AOperationPath, const QByteArray &ARequest, int &AStatus) override;
  // The request and the header have separate version numbers, so a change to one does not imply a
  // change to the other.
  QString GetRequestVersion() const override { return QStringLiteral("3.0"); }
  QString GetHeaderVersion() const override { return QStringLiteral("1.0"); }
  void AddRequestHeader(TNOIXMLDocument *ADoc, xmlNode *ARootNode) override;
  // Sets AResult to null on status 200, otherwise tries to read the error from ADoc.
  void ReadErrorResponse(TNOIXMLDocument *ADoc, INOIResult &AResult) override;
  // The HTTPS exchange itself; raises ESoapTransportError when no answer came.
  virtual QByteArray Transmit(const QString &AUrl, const QByteArray &ARequest, long &AStatus);

private:
  // The request's root in the API namespace with the common header.
  xmlNode *BeginRequest(TNOIXMLDocument *ADoc, const QString &ARootName);
  // Returns the root and not the invoiceNumberQuery element, so callers have to give the full path
  // for further children.
  xmlNode *BeginInvoiceNumberQuery(TNOIXMLDocument *ADoc, const QString &ARootName, const QString &AInvoiceNumber,
                                   TInvoiceDirection ADirection);
  // Afterwards ADoc holds the answer, and node pointers from BeginRequest are no longer usable.
  void FinishRequest(TNOIXMLDocument *ADoc, const QString &AOperationPath, INOIResult &AResult);

  // In milliseconds. Transmit replaces values of 0 or less with 5000, but the field keeps what was
  // set.
  int FReadTimeout = 5000;
  // Atomic because one thread may raise it while another is inside Transmit.
  std::atomic<bool> FCancel{false};
  QString FCAFile;
  QString FSoftwareDevContact;
  // Has a usable start value, unlike the text fields around it, which start empty.
  TNOISoftwareOperationType FSoftwareOperation = soLocal;
  QString FSoftwareMainVersion;
  QString FSoftwareDevName;
  QString FSoftwareDevTaxNumber;
  QString FSoftwareName;
  QString FSoftwareId;
  QString FSoftwareDevCountryCode;
};
