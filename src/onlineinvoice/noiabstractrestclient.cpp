/*
 * Runs the service's operations through one path: RunOperation makes a document, calls the
 * operation's virtual hook to fill and send it, then finds the expected answer element and lets a
 * freshly made reader turn it into the result. A derived class supplies the hooks and DoPost;
 * AddRequestHeader and PostRequest are shared steps for them, and PostRequest puts the answer into
 * the document it is given. ManageInvoice runs TokenExchange first, because its request needs the
 * decrypted token. The request counter and the last status are kept in the client and shared by
 * the operations.
 */
#include "noiabstractrestclient.h"

#include "invoicedata.h"
#include "noiencryption.h"
#include "noiresponsetypes.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <libxml/tree.h>

namespace {

// Request and answer logs never show the exchange token in the clear.
QString noiMaskedLog(const QString &AText)
{
  // Group 1 is the whole opening tag with its optional namespace prefix, group 4 the start of the
  // closing tag; what lies between them, line breaks included, is the part replaced.
  static const QRegularExpression token(
      QStringLiteral("(<([A-Za-z0-9_]+:)?(exchangeToken|encodedExchangeToken)>)[^<]*(</)"));
  QString r = AText;
  r.replace(token, QStringLiteral("\\1********\\4"));
  return r;
}

} // namespace

QString NOIRestLogTypeToStr(TNOIRestLogType AType)
{
  switch (AType) {
  case TNOIRestLogType::ltInvoiceXML:
    return QStringLiteral("Invoice XML");
  case TNOIRestLogType::ltRequest:
    return QStringLiteral("Request");
  case TNOIRestLogType::ltResponse:
    return QStringLiteral("Response");
  }
  return QString();
}

TNOIAbstractRestClient::TNOIAbstractRestClient(QObject *AOwner, int AStartingRequestID)
    : QObject(AOwner), FRequestID(AStartingRequestID)
{
}

QString TNOIAbstractRestClient::InvoiceHash(const QString &AOperation, const QString &ABase64Data)
{
  return TNOIEncryption::SHA3_512Hash(AOperation + ABase64Data);
}

QString TNOIAbstractRestClient::RequestSignature(const QString &ARequestId, const QString &ACompactUtc,
                                                 const QString &ASignKey, const QStringList &AInvoiceHashes)
{
  // An empty hash list joins to nothing, leaving id, time and key. Hashes are appended in list
  // order, and another order gives another signature.
  return TNOIEncryption::SHA3_512Hash(ARequestId + ACompactUtc + ASignKey + AInvoiceHashes.join(QString()));
}

QString TNOIAbstractRestClient::FormatTimestamp(const QDateTime &AInstant, int AKind)
{
  const QDateTime instant = AInstant.isValid() ? AInstant : QDateTime::currentDateTime();
  if (AKind == 0)
    return instant.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
  // Kinds 1 and 2 are in UTC while kind 0 is the local day, so they can differ: 00:30 on 1 January
  // 2024 at UTC+1 gives 2024-01-01 for kind 0, 2023-12-31T23:30:00.000Z for kind 1 and
  // 20231231233000 for kind 2.
  const QDateTime utc = instant.toTimeZone(QTimeZone::utc());
  return AKind == 1 ? utc.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'.000Z'"))
                    : utc.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString TNOIAbstractRestClient::NewRequestID(const QDateTime &AInstant)
{
  // Counted up before use: a client started with 41 sends 42 first. The counter keeps ids made
  // within one second apart.
  ++FRequestID;
  // 14 digits of time, an underscore and the number padded to 15 digits make 30 characters, such
  // as 20231231233000_000000000000042.
  return FormatTimestamp(AInstant, 2) + QLatin1Char('_') + QStringLiteral("%1").arg(FRequestID, 15, 10, QLatin1Char('0'));
}

QDateTime TNOIAbstractRestClient::CurrentInstant() const
{
  return FClock ? FClock() : QDateTime::currentDateTime();
}

void TNOIAbstractRestClient::CheckNotEmpty(const QString &AValue, const QString &APropertyName) const
{
  if (!AValue.isEmpty())
    return;
  const QString name = objectName().isEmpty() ? QStringLiteral("TNOIRestClient") : objectName();
  ZEF_RAISE(ENOIRestException,
            QStringLiteral("\"%1\" komponens \"%2\" tulajdonsága nem lehet üres!").arg(name, APropertyName));
}

void TNOIAbstractRestClient::Log(TNOIRestLogType AType, const QString &AText)
{
  if (FOnLog)
    FOnLog(this, AType, noiMaskedLog(AText));
}

void TNOIAbstractRestClient::AddRequestHeader(TNOIXMLDocument *ADoc, xmlNode *ARootNode)
{
  if (!ARootNode)
    ZEF_RAISE(ENOIRestException, QStringLiteral("Parent XML node required!"));
  // The checks come before NewRequestID, so a client lacking one of these settings raises without
  // using up a request number.
  CheckNotEmpty(FUserName, QStringLiteral("UserLogin"));
  CheckNotEmpty(FUserPassword, QStringLiteral("UserPassword"));
  CheckNotEmpty(FUserTAXNumber, QStringLiteral("UserTAXNumber"));
  // One instant for the id, the time stamp and the signature, so they always agree.
  const QDateTime instant = CurrentInstant();
  const QString requestId = NewRequestID(instant);
  const QString common = QString::fromLatin1(NOICommonNamespace);
  TNOIXML::SetAttribute(ARootNode, QStringLiteral("xmlns:common"), common);
  TNOIXML::AddNode(ADoc, ARootNode, QStringLiteral("header/requestId"), requestId, common);
  TNOIXML::AddNode(ADoc, ARootNode, QStringLiteral("header/timestamp"), FormatTimestamp(instant, 1), common);
  TNOIXML::AddNode(ADoc, ARootNode, QStringLiteral("header/requestVersion"), GetRequestVersion(), common);
  TNOIXML::AddNode(ADoc, ARootNode, QStringLiteral("header/headerVersion"), GetHeaderVersion(), common);
  TNOIXML::AddNode(ADoc, ARootNode, QStringLiteral("user/login"), FUserName, common);
  // FUserPassword is the plain password: neSHA512 asks AddNode to write its digest, so a value
  // hashed beforehand would be hashed twice.
  xmlNode *hash = TNOIXML::AddNode(ADoc, ARootNode, QStringLiteral("user/passwordHash"), FUserPassword, common, true,
                                   false, TNOIEncode::neSHA512);
  TNOIXML::SetAttribute(hash, QStringLiteral("cryptoType"), QStringLiteral("SHA-512"));
  TNOIXML::AddNode(ADoc, ARootNode, QStringLiteral("user/taxNumber"), FUserTAXNumber, common);
  // The time here is kind 2 of the same instant that kind 1 wrote into the header. No invoice
  // hashes are passed, so a request that carries invoices needs a signature computed again with
  // them.
  xmlNode *signature =
      TNOIXML::AddNode(ADoc, ARootNode, QStringLiteral("user/requestSignature"),
                       RequestSignature(requestId, FormatTimestamp(instant, 2), FUserSignKey), common);
  TNOIXML::SetAttribute(signature, QStringLiteral("cryptoType"), QStringLiteral("SHA3-512"));
}

void TNOIAbstractRestClient::PostRequest(TNOIXMLDocument *ADoc, const QString &AOperationPath,
                                         const QString &ARequestText)
{
  // Reset first, so that if DoPost throws, LastResponseCode gives -1 and not the status of an
  // earlier request.
  FLastResponseCode = -1;
  Log(TNOIRestLogType::ltRequest, ARequestText);
  int status = -1;
  const QByteArray answer = DoPost(AOperationPath, ARequestText.toUtf8(), status);
  FLastResponseCode = status;
  // An empty answer must not leave the request in the document, where it could be read as the
  // answer. The status is already stored.
  if (answer.isEmpty()) {
    ADoc->Clear();
    return;
  }
  // A malformed answer is logged raw, as there is no tree to format, and the parse error goes on
  // to the caller with the document cleared.
  try {
    ADoc->LoadFromXML(answer);
  } catch (const ENOIXMLParseError &) {
    ADoc->Clear();
    Log(TNOIRestLogType::ltResponse, QString::fromUtf8(answer));
    throw;
  }
  QString shown;
  // Formatting serves the log alone, so its failure falls back to the raw text and the loaded
  // answer is still used.
  try {
    shown = ADoc->DocumentElement() ? TNOIXML::FormatXMLData(parent(), QString::fromUtf8(answer))
                                    : QString::fromUtf8(answer);
  } catch (const zef::Exception &) {
    shown = QString::fromUtf8(answer);
  }
  Log(TNOIRestLogType::ltResponse, shown);
}

INOIResult TNOIAbstractRestClient::RunOperation(const TDoOperation &ADo, const QString &AResponseName,
                                                const TMakeReader &AMakeReader, const QString &AMissingMessage)
{
  // The document is freed when this method returns, so a reader has to copy what it needs and must
  // not keep node pointers.
  const std::unique_ptr<TNOIXMLDocument> doc(TNOIXML::CreateXMLDocument(parent()));
  INOIResult result;
  ADo(doc.get(), result);
  // A result set by the hook, such as an error answer, ends the operation before the answer
  // element is looked for.
  if (result)
    return result;
  // libxml2 gives xmlDoc and xmlNode the same leading fields, so the document can be searched as a
  // node whose child is the root element.
  xmlNode *top = doc->Active() ? TNOIXML::FirstChildElement(reinterpret_cast<xmlNode *>(doc->Doc()), AResponseName)
                               : nullptr;
  // A missing answer element is returned as a result, while what ReadXML raises below passes to
  // the caller.
  if (!top)
    return CreateExceptionResult(QStringLiteral("ENOResponseException"), AMissingMessage);
  const auto reader = AMakeReader();
  reader->ReadXML(top);
  return reader;
}

INOIResult TNOIAbstractRestClient::TokenExchange()
{
  // The key is copied before the request runs, so the answer is decrypted with the key set when
  // the operation began.
  const QString key = FUserExchangeKey;
  return RunOperation([this](TNOIXMLDocument *d, INOIResult &r) { DoTokenExchange(d, r); },
                      QStringLiteral("TokenExchangeResponse"),
                      [key] { return std::make_shared<TNOITokenExchangeResponseType>(key); },
                      QStringLiteral("Hiányzó response tag: TokenExchangeResponse"));
}

INOIResult TNOIAbstractRestClient::ManageInvoice(TNOIInvoice &AInvoiceData)
{
  const QString xml = QString::fromUtf8(FInvoiceGenerator.CreateXMLText(AInvoiceData));
  return ManageInvoice(xml, AInvoiceData.InvoiceOperation);
}

INOIResult TNOIAbstractRestClient::ManageInvoice(const QString &AInvoiceData, TInvoiceOperation AInvoiceOperation)
{
  const INOIResult token = TokenExchange();
  // An error result is of another type, so it fails the cast and is returned unchanged, and no
  // invoice is sent.
  const auto exchange = std::dynamic_pointer_cast<TNOITokenExchangeResponseType>(token);
  if (!exchange)
    return token;
  const QString exchangeToken = exchange->ExchangeToken();
  return RunOperation(
      [&](TNOIXMLDocument *d, INOIResult &r) { DoManageInvoice(d, exchangeToken, AInvoiceData, AInvoiceOperation, r); },
      QStringLiteral("ManageInvoiceResponse"), [] { return std::make_shared<TNOIManageInvoiceResponseType>(); },
      QStringLiteral("Hiányó response tag: ManageInvoiceResponse"));
}

INOIResult TNOIAbstractRestClient::QueryInvoiceCheck(const QString &AInvoiceNumber,
                                                     TInvoiceDirection AInvoiceDirection,
                                                     const QString &ASupplierTaxNumber)
{
  // Capturing by reference works because RunOperation calls the hook before it returns; the lambda
  // must not be stored for later.
  return RunOperation(
      [&](TNOIXMLDocument *d, INOIResult &r) {
        DoQueryInvoiceCheck(d, AInvoiceNumber, AInvoiceDirection, ASupplierTaxNumber, r);
      },
      QStringLiteral("QueryInvoiceCheckResponse"), [] { return std::make_shared<TNOIQueryInvoiceCheckResponseType>(); },
      QStringLiteral("Hiányó response tag: QueryInvoiceCheckResponse"));
}

INOIResult TNOIAbstractRestClient::QueryInvoiceData(const QString &AInvoiceNumber, int ABatchIndex,
                                                    TInvoiceDirection AInvoiceDirection,
                                                    const QString &ASupplierTaxNumber)
{
  return RunOperation(
      [&](TNOIXMLDocument *d, INOIResult &r) {
        DoQueryInvoiceData(d, AInvoiceNumber, ABatchIndex, AInvoiceDirection, ASupplierTaxNumber, r);
      },
      QStringLiteral("QueryInvoiceDataResponse"), [] { return std::make_shared<TNOIQueryInvoiceDataResponseType>(); },
      QStringLiteral("Hiányó response tag: QueryInvoiceDataResponse"));
}

INOIResult TNOIAbstractRestClient::QueryInvoiceDigest(TNOIQueryInvoiceDigestOperationType AOperation,
                                                      zef::TDateTime AFromDate, zef::TDateTime AToDate,
                                                      TInvoiceDirection AInvoiceDirection, int APageNumber)
{
  return RunOperation(
      [&](TNOIXMLDocument *d, INOIResult &r) {
        DoQueryInvoiceDigest(d, AOperation, AFromDate, AToDate, AInvoiceDirection, APageNumber, r);
      },
      QStringLiteral("QueryInvoiceDigestResponse"),
      [] { return std::make_shared<TNOIQueryInvoiceDigestResponseType>(); },
      QStringLiteral("Hiányó response tag: QueryInvoiceDigestResponse"));
}

INOIResult TNOIAbstractRestClient::QueryTaxPayer(const QString &ATaxNumber)
{
  // The element name has Taxpayer where the method has TaxPayer; the text here must match the
  // answer.
  return RunOperation([&](TNOIXMLDocument *d, INOIResult &r) { DoQueryTaxPayer(d, ATaxNumber, r); },
                      QStringLiteral("QueryTaxpayerResponse"),
                      [] { return std::make_shared<TNOIQueryTaxpayerResponseType>(); },
                      QStringLiteral("Hiányó response tag: QueryTaxpayerResponse"));
}

INOIResult TNOIAbstractRestClient::QueryTransactionStatus(const QString &ATransactionID, bool AReturnOriginalRequest)
{
  return RunOperation(
      [&](TNOIXMLDocument *d, INOIResult &r) {
        DoQueryTransactionStatus(d, ATransactionID, AReturnOriginalRequest, r);
      },
      QStringLiteral("QueryTransactionStatusResponse"),
      [] { return std::make_shared<TNOIQueryTransactionStatusResponseType>(); },
      QStringLiteral("Hiányzó response tag: QueryTransactionStatusResponse"));
}
