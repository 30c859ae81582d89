/*
 * Builds each request as an XML tree, posts it over HTTPS and sorts out failures. A Do method
 * starts the document with BeginRequest, appends its own elements and ends in FinishRequest, which
 * posts the text and then looks for an error answer in the same document. DoPost and Transmit do
 * the network part: Transmit performs the transfer, and DoPost turns transport errors and two HTTP
 * statuses into exceptions. One TNOIXMLDocument serves both directions, so nodes of the request
 * must not be used once it has been posted.
 */
#include "noirestclient.h"

#include "noiencryption.h"
#include "noiresponsetypes.h"
#include "noiutils.h"

#include "zef/ui/soaphttpclient.h"

#include <libxml/tree.h>

TNOIRestClient::TNOIRestClient(QObject *AOwner, int AStartingRequestID)
    : TNOIAbstractRestClient(AOwner, AStartingRequestID)
{
}

QString TNOIRestClient::ConnectionResetMessage()
{
  // The text is fixed: 10054 is the Winsock number for a reset connection, and it appears in the
  // message whatever error number the platform reported.
  return QStringLiteral("A NAV eluitasította (bontotta) a kapcsolatot (socket error 10054)");
}

// Only raises a flag; the running transfer holds a pointer to it. Transmit lowers the flag again
// at its start, so a cancel does not carry over to the next request.
void TNOIRestClient::CancelOperation() { FCancel = true; }

void TNOIRestClient::AddRequestHeader(TNOIXMLDocument *ADoc, xmlNode *ARootNode)
{
  // The base class writes its part first, so the software block follows it. DoManageInvoice later
  // reads the request id and time stamp back from that part.
  TNOIAbstractRestClient::AddRequestHeader(ADoc, ARootNode);
  const QString operation = TNOI::NOISoftwareOperationTypeToStr(FSoftwareOperation);
  // The six required values are checked together before the first software node is added.
  CheckNotEmpty(FSoftwareId, QStringLiteral("softwareId"));
  CheckNotEmpty(FSoftwareName, QStringLiteral("softwareName"));
  CheckNotEmpty(operation, QStringLiteral("softwareOperation"));
  CheckNotEmpty(FSoftwareMainVersion, QStringLiteral("softwareMainVersion"));
  CheckNotEmpty(FSoftwareDevName, QStringLiteral("softwareDevName"));
  CheckNotEmpty(FSoftwareDevContact, QStringLiteral("softwareDevContact"));
  TNOIXML::AddNode(ADoc, ARootNode, QStringLiteral("software/softwareId"), FSoftwareId);
  TNOIXML::AddNode(ADoc, ARootNode, QStringLiteral("software/softwareName"), FSoftwareName);
  TNOIXML::AddNode(ADoc, ARootNode, QStringLiteral("software/softwareOperation"), operation);
  TNOIXML::AddNode(ADoc, ARootNode, QStringLiteral("software/softwareMainVersion"), FSoftwareMainVersion);
  TNOIXML::AddNode(ADoc, ARootNode, QStringLiteral("software/softwareDevName"), FSoftwareDevName);
  TNOIXML::AddNode(ADoc, ARootNode, QStringLiteral("software/softwareDevContact"), FSoftwareDevContact);
  // Country code and tax number are optional: they are missing from the checks above and pass
  // false as the last argument, unlike the six nodes before them.
  TNOIXML::AddNode(ADoc, ARootNode, QStringLiteral("software/softwareDevCountryCode"), FSoftwareDevCountryCode,
                   QString(), false);
  TNOIXML::AddNode(ADoc, ARootNode, QStringLiteral("software/softwareDevTaxNumber"), FSoftwareDevTaxNumber,
                   QString(), false);
}

xmlNode *TNOIRestClient::BeginRequest(TNOIXMLDocument *ADoc, const QString &ARootName)
{
  // The document may still hold the previous exchange, so it is emptied before the new header and
  // root are added.
  TNOIXML::ClearXMLDocument(ADoc);
  TNOIXML::AddXMLHeader(ADoc);
  // A null parent makes this node the root of the document.
  xmlNode *root = TNOIXML::AddNode(ADoc, nullptr, ARootName, QString());
  TNOIXML::SetAttribute(root, QStringLiteral("xmlns"), QString::fromLatin1(NOIApiNamespace));
  // Needs the root to exist already, since the common blocks are added beneath it. The caller's
  // own elements come after them, because the elements have a fixed order in the schema.
  AddRequestHeader(ADoc, root);
  return root;
}

// Starts the invoiceNumberQuery block shared by the check and data queries. The callers append
// optional elements under the same path, so they follow number and direction.
xmlNode *TNOIRestClient::BeginInvoiceNumberQuery(TNOIXMLDocument *ADoc, const QString &ARootName,
                                                 const QString &AInvoiceNumber, TInvoiceDirection ADirection)
{
  xmlNode *root = BeginRequest(ADoc, ARootName);
  TNOIXML::AddNode(ADoc, root, QStringLiteral("invoiceNumberQuery/invoiceNumber"), AInvoiceNumber);
  TNOIXML::AddNode(ADoc, root, QStringLiteral("invoiceNumberQuery/invoiceDirection"), InvoiceDirectionToStr(ADirection));
  return root;
}

void TNOIRestClient::FinishRequest(TNOIXMLDocument *ADoc, const QString &AOperationPath, INOIResult &AResult)
{
  // The request is turned into text before PostRequest runs, as ADoc afterwards holds the answer.
  // ReadErrorResponse then examines that answer, so the order of these two calls matters.
  PostRequest(ADoc, AOperationPath, TNOIXML::GetXMLDocText(ADoc));
  ReadErrorResponse(ADoc, AResult);
}

void TNOIRestClient::DoTokenExchange(TNOIXMLDocument *ADoc, INOIResult &AResult)
{
  // The request has no elements of its own; the common header identifies the caller.
  BeginRequest(ADoc, QStringLiteral("TokenExchangeRequest"));
  FinishRequest(ADoc, QStringLiteral("tokenExchange"), AResult);
}

void TNOIRestClient::DoManageInvoice(TNOIXMLDocument *ADoc, const QString &AExchangeToken, const QString &AInvoiceData,
                                     TInvoiceOperation AInvoiceOperation, INOIResult &AResult)
{
  xmlNode *root = BeginRequest(ADoc, QStringLiteral("ManageInvoiceRequest"));
  const QString operation = InvoiceOperationToStr(AInvoiceOperation);
  // The encoded text is kept in a variable because the same characters must go into invoiceData
  // and into the hash. If the two differed, the signature would not match the content.
  const QString data = TNOIEncryption::Base64Encode(AInvoiceData);
  TNOIXML::AddNode(ADoc, root, QStringLiteral("exchangeToken"), AExchangeToken);
  // The invoice is only Base64 encoded and not compressed, so the flag has to say false.
  TNOIXML::AddNode(ADoc, root, QStringLiteral("invoiceOperations/compressedContent"), QStringLiteral("false"));
  // The returned node is the entry for one invoice, and the next three nodes are added relative to
  // it. It contains a child that is also called invoiceOperation, which holds the operation text.
  xmlNode *item = TNOIXML::AddNode(ADoc, root, QStringLiteral("invoiceOperations/invoiceOperation"), QString());
  TNOIXML::AddNode(ADoc, item, QStringLiteral("index"), QStringLiteral("1"));
  TNOIXML::AddNode(ADoc, item, QStringLiteral("invoiceOperation"), operation);
  TNOIXML::AddNode(ADoc, item, QStringLiteral("invoiceData"), data);
  // The signature of an invoice request also covers each invoice: it is rebuilt from
  // the id and time stamp the header carries.
  const QString requestId = TNOIXML::GetNodeData(ADoc, root, QStringLiteral("header\\requestId"));
  // The time is parsed back from the header and not taken from the clock again, because signature
  // and header must refer to the same moment. Note that the lookup path uses a backslash, while
  // AddNode paths use a slash.
  const QString compact =
      FormatTimestamp(NOIParseTimestamp(TNOIXML::GetNodeData(ADoc, root, QStringLiteral("header\\timestamp"))), 2);
  // The list holds one hash per invoice, here a single one for index 1. The hash covers the
  // operation text as well as the data, so changing either after this point would invalidate the
  // signature.
  TNOIXML::AddNode(ADoc, root, QStringLiteral("user/requestSignature"),
                   RequestSignature(requestId, compact, UserSignKey(), {InvoiceHash(operation, data)}));
  FinishRequest(ADoc, QStringLiteral("manageInvoice"), AResult);
}

void TNOIRestClient::DoQueryInvoiceCheck(TNOIXMLDocument *ADoc, const QString &AInvoiceNumber,
                                         TInvoiceDirection AInvoiceDirection, const QString &ASupplierTaxNumber,
                                         INOIResult &AResult)
{
  // For an outbound query a supplier tax number passed in is left out without notice; only inbound
  // queries send it.
  xmlNode *root = BeginInvoiceNumberQuery(ADoc, QStringLiteral("QueryInvoiceCheckRequest"), AInvoiceNumber,
                                          AInvoiceDirection);
  // The element is optional and the service's schema refuses it empty.
  if (AInvoiceDirection == TInvoiceDirection::idInBound && !ASupplierTaxNumber.isEmpty())
    TNOIXML::AddNode(ADoc, root, QStringLiteral("invoiceNumberQuery/supplierTaxNumber"), ASupplierTaxNumber);
  FinishRequest(ADoc, QStringLiteral("queryInvoiceCheck"), AResult);
}

void TNOIRestClient::DoQueryInvoiceData(TNOIXMLDocument *ADoc, const QString &AInvoiceNumber, int ABatchIndex,
                                        TInvoiceDirection AInvoiceDirection, const QString &ASupplierTaxNumber,
                                        INOIResult &AResult)
{
  xmlNode *root = BeginInvoiceNumberQuery(ADoc, QStringLiteral("QueryInvoiceDataRequest"), AInvoiceNumber,
                                          AInvoiceDirection);
  // Zero or a negative index means no batch, and the element is left out; 3 is sent as "3". The
  // element is added before supplierTaxNumber to keep a fixed order.
  if (ABatchIndex > 0)
    TNOIXML::AddNode(ADoc, root, QStringLiteral("invoiceNumberQuery/batchIndex"), QString::number(ABatchIndex));
  if (AInvoiceDirection == TInvoiceDirection::idInBound && !ASupplierTaxNumber.isEmpty())
    TNOIXML::AddNode(ADoc, root, QStringLiteral("invoiceNumberQuery/supplierTaxNumber"), ASupplierTaxNumber);
  FinishRequest(ADoc, QStringLiteral("queryInvoiceData"), AResult);
}

void TNOIRestClient::DoQueryInvoiceDigest(TNOIXMLDocument *ADoc, TNOIQueryInvoiceDigestOperationType AOperation,
                                          zef::TDateTime AFromDate, zef::TDateTime AToDate,
                                          TInvoiceDirection AInvoiceDirection, int APageNumber, INOIResult &AResult)
{
  xmlNode *root = BeginRequest(ADoc, QStringLiteral("QueryInvoiceDigestRequest"));
  TNOIXML::AddNode(ADoc, root, QStringLiteral("page"), QString::number(APageNumber));
  TNOIXML::AddNode(ADoc, root, QStringLiteral("invoiceDirection"), InvoiceDirectionToStr(AInvoiceDirection));
  // Both branches add a from and to pair under this path, so a request carries exactly one kind of
  // date range.
  const QString base = QStringLiteral("invoiceQueryParams/mandatoryQueryParams/");
  // The issue date range is sent as plain dates, so the time of day in the arguments does not
  // count. Every other operation value takes the else branch, where the range is on insDate and
  // includes the time.
  if (AOperation == TNOIQueryInvoiceDigestOperationType::optIssueDate) {
    TNOIXML::AddNode(ADoc, root, base + QStringLiteral("invoiceIssueDate/dateFrom"),
                     VariantToXMLValue(zef::Variant(AFromDate), xvDate, QStringLiteral("dateFrom")));
    TNOIXML::AddNode(ADoc, root, base + QStringLiteral("invoiceIssueDate/dateTo"),
                     VariantToXMLValue(zef::Variant(AToDate), xvDate, QStringLiteral("dateTo")));
  } else {
    TNOIXML::AddNode(ADoc, root, base + QStringLiteral("insDate/dateTimeFrom"),
                     VariantToXMLValue(zef::Variant(AFromDate), xvDateTime, QStringLiteral("dateTimeFrom")));
    TNOIXML::AddNode(ADoc, root, base + QStringLiteral("insDate/dateTimeTo"),
                     VariantToXMLValue(zef::Variant(AToDate), xvDateTime, QStringLiteral("dateTimeTo")));
  }
  FinishRequest(ADoc, QStringLiteral("queryInvoiceDigest"), AResult);
}

void TNOIRestClient::DoQueryTaxPayer(TNOIXMLDocument *ADoc, const QString &ATaxNumber, INOIResult &AResult)
{
  xmlNode *root = BeginRequest(ADoc, QStringLiteral("QueryTaxpayerRequest"));
  // Only the TaxpayerId part of the tax number is sent, not the whole number.
  TNOIXML::AddNode(ADoc, root, QStringLiteral("taxNumber"), NOISplitTaxNumber(ATaxNumber).TaxpayerId);
  FinishRequest(ADoc, QStringLiteral("queryTaxpayer"), AResult);
}

// The unnamed bool is AReturnOriginalRequest of the declaration; passing true changes nothing.
void TNOIRestClient::DoQueryTransactionStatus(TNOIXMLDocument *ADoc, const QString &ATransactionID, bool,
                                              INOIResult &AResult)
{
  xmlNode *root = BeginRequest(ADoc, QStringLiteral("QueryTransactionStatusRequest"));
  TNOIXML::AddNode(ADoc, root, QStringLiteral("transactionId"), ATransactionID);
  // The original request is never asked for: its only caller does not use it.
  TNOIXML::AddNode(ADoc, root, QStringLiteral("returnOriginalRequest"), QStringLiteral("false"));
  FinishRequest(ADoc, QStringLiteral("queryTransactionStatus"), AResult);
}

QByteArray TNOIRestClient::Transmit(const QString &AUrl, const QByteArray &ARequest, long &AStatus)
{
  THttpPost post;
  post.Url = AUrl;
  post.Body = ARequest;
  post.Headers = {QByteArray("Content-Type: application/xml"), QByteArray("Accept: application/xml"),
                  QByteArray("Accept-Charset: UTF-8")};
  post.FollowRedirects = true;
  post.MinTls12 = true;
  // A timeout of 0 or less falls back to 5000 ms, while 8000 is used as it is.
  post.TimeoutMs = FReadTimeout > 0 ? FReadTimeout : 5000;
  post.CaFile = FCAFile;
  // Must be lowered before the transfer starts, or an earlier cancel would stop this one as well.
  // The transfer gets the address of the member, so this object has to live until Perform returns.
  FCancel = false;
  post.Cancel = &FCancel;
  return post.Perform(AStatus);
}

QByteArray TNOIRestClient::DoPost(const QString &AOperationPath, const QByteArray &ARequest, int &AStatus)
{
  // Transmit reports the status as long, while the caller expects int, hence the local variable.
  long status = 0;
  QByteArray answer;
  try {
    // The slash is added here, so BaseURL has to come without one at its end and AOperationPath
    // without one at its start.
    answer = Transmit(BaseURL() + QLatin1Char('/') + AOperationPath, ARequest, status);
  } catch (const ESoapTransportError &e) {
    // The cases need no break after ZEF_RAISE because it leaves the function. The three kinds
    // without an exception type of their own break out to the general raise below the switch.
    switch (e.Kind()) {
    case TTransportErrorKind::Reset:
      ZEF_RAISE(ENOISocketError, ConnectionResetMessage());
    case TTransportErrorKind::Timeout:
      ZEF_RAISE(ENOIReadTimeout,
                QStringLiteral("A NAV nem válaszolt %1 ms alatt. (%2)").arg(ReadTimeout()).arg(e.Message()));
    case TTransportErrorKind::Tls:
      ZEF_RAISE(ENOITlsError, QStringLiteral("A NAV kiszolgáló tanúsítványa nem ellenőrizhető. (%1)").arg(e.Message()));
    case TTransportErrorKind::Cancelled:
      ZEF_RAISE(ENOIOperationCancelled, QStringLiteral("A kérés megszakítva."));
    case TTransportErrorKind::Refused:
    case TTransportErrorKind::Resolve:
    case TTransportErrorKind::Other:
      break;
    }
    ZEF_RAISE(ENOITransportException, QStringLiteral("A NAV kiszolgáló nem érhető el. (%1)").arg(e.Message()));
  }
  AStatus = int(status);
  // Stored before the status checks below, so the code can still be read when one of them raises.
  // ReadErrorResponse relies on it.
  FLastResponseCode = AStatus;
  // A gateway timeout raises the same exception type as a local one, so callers can handle both in
  // one place.
  if (AStatus == 504)
    ZEF_RAISE(ENOIReadTimeout, QStringLiteral("504 Gateway timeout Error"));
  // For 404 the body becomes the message text. Other statuses, such as 400 or 500, return normally
  // so that ReadErrorResponse can look for the service's error XML in the body.
  if (AStatus == 404)
    ZEF_RAISE(ENOIRestHttpException, QString::fromUtf8(answer));
  return answer;
}

void TNOIRestClient::ReadErrorResponse(TNOIXMLDocument *ADoc, INOIResult &AResult)
{
  // A null result is the sign of success for the caller.
  if (LastResponseCode() == 200) {
    AResult = nullptr;
    return;
  }
  try {
    if (!ADoc->Active() || !ADoc->DocumentElement())
      ZEF_RAISE(ENOIRestException, QStringLiteral("No node in GenerealResponse"));
    // In libxml2 a document starts with the same fields as a node, which makes this cast possible.
    // It lets the root element be looked up by name as a child of the document.
    xmlNode *top = reinterpret_cast<xmlNode *>(ADoc->Doc());
    if (xmlNode *e = TNOIXML::FirstChildElement(top, QStringLiteral("GeneralErrorResponse"))) {
      auto reader = std::make_shared<TNOIGeneralErrorResponse>();
      reader->ReadXML(e);
      // Assigned only after ReadXML has finished, so a read that raises ends in the handler below
      // and never hands out a half-filled reader.
      AResult = reader;
    }
    if (xmlNode *e = TNOIXML::FirstChildElement(top, QStringLiteral("GeneralExceptionResponse"))) {
      auto reader = std::make_shared<TNOIGeneralExceptionResponse>();
      reader->ReadXML(e);
      AResult = reader;
    }
  } catch (const zef::Exception &e) {
    // A failure while reading the error answer is itself turned into a result, with the
    // exception's class name as code and its text as message.
    AResult = CreateExceptionResult(QString::fromLatin1(e.ClassName()), e.Message());
  }
}
