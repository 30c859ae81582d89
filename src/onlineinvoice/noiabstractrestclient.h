#pragma once
// The client of the online invoice service, interface 3.0: seven operations, each built
// as a request document with the common header (request id, UTC time, password hash,
// request signature), posted, and turned into a result object: the operation's answer
// reader, a general error or exception answer, or an exception result for an answer
// that could not be understood. Transport failures leave the operation as exceptions.

#include "noixmlreader.h"
#include "noixml.h"

#include "invoicedataxml.h"
#include "invoicedatasimpletypes.h"
#include "noiexceptions.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>

enum class TNOIRestLogType { ltInvoiceXML, ltRequest, ltResponse };
QString NOIRestLogTypeToStr(TNOIRestLogType AType); // "Invoice XML", "Request", "Response"

enum class TNOIQueryInvoiceDigestOperationType { optInsertDate, optIssueDate };

using TNOIRestClientLogEvent = std::function<void(QObject *ASender, TNOIRestLogType ALogType, const QString &ALogMessage)>;

// The published namespaces of interface 3.0.
inline constexpr const char *NOIApiNamespace = "http://schemas.nav.gov.hu/OSA/3.0/api";
inline constexpr const char *NOICommonNamespace = "http://schemas.nav.gov.hu/NTCA/1.0/common";

class TNOIAbstractRestClient : public QObject
{
public:
  // The owner frees the client; the request documents are made under it too, so a
  // client without an owner cannot run an operation.
  TNOIAbstractRestClient(QObject *AOwner, int AStartingRequestID);

  INOIResult TokenExchange();
  // Sends one invoice of the model: its invoice data XML as the writer makes it, with
  // the invoice's own operation. The writer rebuilds the invoice's summary meanwhile.
  INOIResult ManageInvoice(TNOIInvoice &AInvoiceData);
  INOIResult ManageInvoice(const QString &AInvoiceData, TInvoiceOperation AInvoiceOperation);
  INOIResult QueryInvoiceCheck(const QString &AInvoiceNumber, TInvoiceDirection AInvoiceDirection,
                               const QString &ASupplierTaxNumber);
  INOIResult QueryInvoiceData(const QString &AInvoiceNumber, int ABatchIndex, TInvoiceDirection AInvoiceDirection,
                              const QString &ASupplierTaxNumber);
  INOIResult QueryInvoiceDigest(TNOIQueryInvoiceDigestOperationType AOperation, zef::TDateTime AFromDate,
                                zef::TDateTime AToDate, TInvoiceDirection AInvoiceDirection, int APageNumber);
  INOIResult QueryTaxPayer(const QString &ATaxNumber);
  INOIResult QueryTransactionStatus(const QString &ATransactionID, bool AReturnOriginalRequest);
  // Aborts a running request from another thread.
  virtual void CancelOperation() {}

  const QString &BaseURL() const { return FBaseURL; }
  void SetBaseURL(const QString &AValue) { FBaseURL = AValue; }
  int LastResponseCode() const { return FLastResponseCode; }
  int RequestID() const { return FRequestID; }
  int ReadTimeout() const { return GetReadTimeout(); }
  void SetReadTimeout(int AValue) { DoSetReadTimeout(AValue); }
  QString RequestVersion() const { return GetRequestVersion(); }
  QString HeaderVersion() const { return GetHeaderVersion(); }
  const QString &UserName() const { return FUserName; }
  void SetUserName(const QString &AValue) { FUserName = AValue; }
  const QString &UserPassword() const { return FUserPassword; }
  void SetUserPassword(const QString &AValue) { FUserPassword = AValue; }
  const QString &UserTAXNumber() const { return FUserTAXNumber; }
  void SetUserTAXNumber(const QString &AValue) { FUserTAXNumber = AValue; }
  const QString &UserSignKey() const { return FUserSignKey; }
  void SetUserSignKey(const QString &AValue) { FUserSignKey = AValue; }
  const QString &UserExchangeKey() const { return FUserExchangeKey; }
  void SetUserExchangeKey(const QString &AValue) { FUserExchangeKey = AValue; }
  void SetOnLog(TNOIRestClientLogEvent AValue) { FOnLog = std::move(AValue); }
  // The clock of the request header (now, by default); tests fix the instant.
  void SetClock(std::function<QDateTime()> AClock) { FClock = std::move(AClock); }

  // The signature rules, byte for byte the service's: the invoice hash is the SHA3-512
  // of the operation text and the Base64 invoice data; the request signature the
  // SHA3-512 of request id, compact UTC time, signing key and the invoice hashes in
  // index order.
  static QString InvoiceHash(const QString &AOperation, const QString &ABase64Data);
  static QString RequestSignature(const QString &ARequestId, const QString &ACompactUtc, const QString &ASignKey,
                                  const QStringList &AInvoiceHashes = {});
  // Kind 0 "yyyy-MM-dd" of the local date; 1 the UTC instant "yyyy-MM-ddTHH:mm:ss.000Z";
  // 2 the compact UTC "yyyyMMddHHmmss".
  static QString FormatTimestamp(const QDateTime &AInstant, int AKind);
  // The compact UTC time, "_" and the next request number in 15 digits.
  QString NewRequestID(const QDateTime &AInstant);

protected:
  virtual void DoQueryTaxPayer(TNOIXMLDocument *ADoc, const QString &ATaxNumber, INOIResult &AResult) = 0;
  virtual void DoQueryTransactionStatus(TNOIXMLDocument *ADoc, const QString &ATransactionID,
                                        bool AReturnOriginalRequest, INOIResult &AResult) = 0;
  virtual void DoTokenExchange(TNOIXMLDocument *ADoc, INOIResult &AResult) = 0;
  virtual void DoQueryInvoiceCheck(TNOIXMLDocument *ADoc, const QString &AInvoiceNumber,
                                   TInvoiceDirection AInvoiceDirection, const QString &ASupplierTaxNumber,
                                   INOIResult &AResult) = 0;
  virtual void DoQueryInvoiceData(TNOIXMLDocument *ADoc, const QString &AInvoiceNumber, int ABatchIndex,
                                  TInvoiceDirection AInvoiceDirection, const QString &ASupplierTaxNumber,
                                  INOIResult &AResult) = 0;
  virtual void DoManageInvoice(TNOIXMLDocument *ADoc, const QString &AExchangeToken, const QString &AInvoiceData,
                               TInvoiceOperation AInvoiceOperation, INOIResult &AResult) = 0;
  virtual void DoQueryInvoiceDigest(TNOIXMLDocument *ADoc, TNOIQueryInvoiceDigestOperationType AOperation,
                                    zef::TDateTime AFromDate, zef::TDateTime AToDate,
                                    TInvoiceDirection AInvoiceDirection, int APageNumber, INOIResult &AResult) = 0;
  virtual int GetReadTimeout() const = 0;
  virtual void DoSetReadTimeout(int AValue) = 0;
  // One POST of the request to the operation path; stores the status in AStatus.
  virtual QByteArray DoPost(const QString &AOperationPath, const QByteArray &ARequest, int &AStatus) = 0;
  virtual QString GetRequestVersion() const = 0;
  virtual QString GetHeaderVersion() const = 0;
  virtual void AddRequestHeader(TNOIXMLDocument *ADoc, xmlNode *ARootNode);
  // Turns a non-200 answer in the document into a result (nothing for 200).
  virtual void ReadErrorResponse(TNOIXMLDocument *ADoc, INOIResult &AResult) = 0;

  // Posts the request, leaves the answer in the document, logs both.
  void PostRequest(TNOIXMLDocument *ADoc, const QString &AOperationPath, const QString &ARequestText);
  // Raises ENOIRestException when the property's value is empty.
  void CheckNotEmpty(const QString &AValue, const QString &APropertyName) const;
  void Log(TNOIRestLogType AType, const QString &AText);
  QDateTime CurrentInstant() const;

  int FLastResponseCode = -1;
  int FRequestID = 0;

private:
  using TDoOperation = std::function<void(TNOIXMLDocument *, INOIResult &)>;
  using TMakeReader = std::function<std::shared_ptr<TNOIAbstractXMLReader>()>;
  INOIResult RunOperation(const TDoOperation &ADo, const QString &AResponseName, const TMakeReader &AMakeReader,
                          const QString &AMissingMessage);

  QString FBaseURL;
  TNOIRestClientLogEvent FOnLog;
  QString FUserTAXNumber;
  QString FUserPassword;
  QString FUserName;
  QString FUserSignKey;
  QString FUserExchangeKey;
  std::function<QDateTime()> FClock;
  TNOIInvoiceGenerator FInvoiceGenerator;
};
