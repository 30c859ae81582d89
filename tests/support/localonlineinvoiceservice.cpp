/*
 * Plays the Online Invoice service, version 3.0, for client tests, on top of LocalHttpsServer.
 * Each request is recorded, may be diverted by a fault the test has set, and is then checked for
 * operation, XML, user, signature and a fresh request id before its operation is carried out.
 * Invoices sent with manageInvoice join those added by the test, and the check, data and digest
 * queries read the same list. The server runs concurrently, so FMutex guards the state shared by
 * handler and test; an answer's delay is waited out after the lock is released.
 */
#include "localonlineinvoiceservice.h"

#include <zlib.h>

#include <chrono>
#include <thread>

#include <QDateTime>
#include <QRandomGenerator>
#include <QTimeZone>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <openssl/evp.h>

#include <stdexcept>

namespace orvena::test {

namespace {

constexpr const char *kApiNs = "http://schemas.nav.gov.hu/OSA/3.0/api";
constexpr const char *kCommonNs = "http://schemas.nav.gov.hu/NTCA/1.0/common";

// Gives upper-case hex, and the comparisons with the request are case-sensitive. A 512-bit digest
// is 64 bytes, so 128 characters.
QString serviceDigest(const EVP_MD *AMd, const QByteArray &AData)
{
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(AData.constData(), size_t(AData.size()), out, &n, AMd, nullptr);
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(out), int(n)).toHex().toUpper());
}

// The text is hashed as Latin-1 bytes, which are the same as UTF-8 for ASCII text such as base64
// data.
QString serviceSha512(const QString &AText) { return serviceDigest(EVP_sha512(), AText.toLatin1()); }
QString serviceSha3(const QString &AText) { return serviceDigest(EVP_sha3_512(), AText.toLatin1()); }

QString serviceRandomText(int ALength)
{
  // I, O, 0 and 1 are left out, which leaves 32 characters.
  static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  QString r;
  // The array size is 33 with its closing zero, so bounded(32) picks an index from 0 to 31.
  for (int i = 0; i < ALength; ++i)
    r += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet) - 1)]);
  return r;
}

// The HTML escapes for the angle brackets, the ampersand and the double quote are also predefined
// in XML.
QString xmlText(const QString &AText) { return AText.toHtmlEscaped(); }

// A request read with libxml2; elements are found by local name anywhere below a node.
class ServiceRequestXml
{
public:
  // The options keep the parser off the network and its messages off the test output. A malformed
  // body leaves FDoc null, which Ok reports.
  explicit ServiceRequestXml(const QByteArray &ABody)
      : FDoc(xmlReadMemory(ABody.constData(), int(ABody.size()), "request.xml", nullptr,
                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING))
  {
  }
  ~ServiceRequestXml()
  {
    if (FDoc)
      xmlFreeDoc(FDoc);
  }
  // Has to be true before the root is used: RootName and RootChildText read the root element
  // without a check of their own.
  bool Ok() const { return FDoc && xmlDocGetRootElement(FDoc); }
  QString RootName() const { return QString::fromUtf8(reinterpret_cast<const char *>(xmlDocGetRootElement(FDoc)->name)); }
  // The search starts below AFrom, so AFrom itself is not a match. This lets a search from an
  // outer invoiceOperation element find the inner one of the same name. A null AFrom means the
  // whole document. The node belongs to the document and is valid as long as this object.
  xmlNode *Find(const char *ALocalName, xmlNode *AFrom = nullptr) const
  {
    return find(AFrom ? AFrom : xmlDocGetRootElement(FDoc), ALocalName);
  }
  // A missing element and an empty one both compare equal to an empty string.
  QString Text(const char *ALocalName, xmlNode *AFrom = nullptr) const
  {
    xmlNode *n = Find(ALocalName, AFrom);
    if (!n)
      return QString();
    // libxml2 returns an allocated copy here, which has to be released with xmlFree.
    xmlChar *c = xmlNodeGetContent(n);
    const QString t = QString::fromUtf8(reinterpret_cast<const char *>(c));
    xmlFree(c);
    return t;
  }
  // Looks at the direct children of the root only, for names that also occur deeper in the
  // request.
  QString RootChildText(const char *ALocalName) const
  {
    for (xmlNode *c = xmlDocGetRootElement(FDoc)->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, reinterpret_cast<const xmlChar *>(ALocalName)) == 0) {
        xmlChar *t = xmlNodeGetContent(c);
        const QString s = QString::fromUtf8(reinterpret_cast<const char *>(t));
        xmlFree(t);
        return s;
      }
    return QString();
  }
  // Returns the matches in document order, nested ones included.
  QList<xmlNode *> All(const char *ALocalName) const
  {
    QList<xmlNode *> r;
    collect(xmlDocGetRootElement(FDoc), ALocalName, r);
    return r;
  }

private:
  // Depth first: a match inside an earlier sibling wins over a later sibling at the upper level.
  static xmlNode *find(xmlNode *ANode, const char *AName)
  {
    for (xmlNode *c = ANode ? ANode->children : nullptr; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE)
        continue;
      if (xmlStrcmp(c->name, reinterpret_cast<const xmlChar *>(AName)) == 0)
        return c;
      if (xmlNode *d = find(c, AName))
        return d;
    }
    return nullptr;
  }
  static void collect(xmlNode *ANode, const char *AName, QList<xmlNode *> &AOut)
  {
    for (xmlNode *c = ANode ? ANode->children : nullptr; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE)
        continue;
      if (xmlStrcmp(c->name, reinterpret_cast<const xmlChar *>(AName)) == 0)
        AOut.append(c);
      // Goes on into a matching element too, so an invoiceOperation list holds both the outer
      // elements and the inner ones that carry the operation's name.
      collect(c, AName, AOut);
    }
  }
  xmlDoc *FDoc;
};

QString serviceNow() { return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'")); }

// The head every answer shares: header, result, software.
QString serviceHead(const QString &ARoot, const QString &ARequestId, const QString &AFuncCode,
                    const QString &AErrorCode = QString(), const QString &AMessage = QString())
{
  // The root element is left open; the caller appends its own elements and the closing tag.
  QString r = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<%1 xmlns=\"%2\" xmlns:common=\"%3\">")
                  .arg(ARoot, QLatin1String(kApiNs), QLatin1String(kCommonNs));
  // An empty id means that the request was turned down before its id was read, or had none.
  r += QStringLiteral("<common:header><common:requestId>%1</common:requestId><common:timestamp>%2</common:timestamp>"
                      "<common:requestVersion>3.0</common:requestVersion><common:headerVersion>1.0</common:headerVersion>"
                      "</common:header>")
           .arg(xmlText(ARequestId.isEmpty() ? QStringLiteral("UNKNOWN") : ARequestId), serviceNow());
  r += QStringLiteral("<common:result><common:funcCode>%1</common:funcCode>").arg(AFuncCode);
  // Code and message are written only when given, so a successful result holds just the funcCode.
  if (!AErrorCode.isEmpty())
    r += QStringLiteral("<common:errorCode>%1</common:errorCode>").arg(AErrorCode);
  if (!AMessage.isEmpty())
    r += QStringLiteral("<common:message>%1</common:message>").arg(xmlText(AMessage));
  r += QStringLiteral("</common:result>");
  r += QStringLiteral("<software><softwareId>LOCALSERVICE000001</softwareId><softwareName>Local test service</softwareName>"
                      "<softwareOperation>ONLINE_SERVICE</softwareOperation><softwareMainVersion>3.0</softwareMainVersion>"
                      "<softwareDevName>Orvena tests</softwareDevName><softwareDevContact>tests@localhost</softwareDevContact>"
                      "</software>");
  return r;
}

LocalHttpsServer::Reply serviceAnswer(int AStatus, const QString &AXml)
{
  LocalHttpsServer::Reply r;
  r.Status = AStatus;
  r.Body = AXml.toUtf8();
  return r;
}

QByteArray serviceGzip(const QByteArray &AData)
{
  // 15 is the largest window, and adding 16 makes zlib write a gzip header and trailer instead of
  // its own.
  z_stream z{};
  deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives an upper limit for the compressed size, so that a single deflate call with
  // Z_FINISH can complete the stream.
  QByteArray out(int(deflateBound(&z, uLong(AData.size()))) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(AData.constData()));
  z.avail_in = uInt(AData.size());
  z.next_out = reinterpret_cast<Bytef *>(out.data());
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  // The buffer was made for the worst case and is cut to the bytes written; total_out must be read
  // before deflateEnd.
  out.resize(qsizetype(z.total_out));
  deflateEnd(&z);
  return out;
}

LocalHttpsServer::Reply serviceError(int AStatus, const QString &ARequestId, const QString &ACode, const QString &AMessage)
{
  return serviceAnswer(AStatus, serviceHead(QStringLiteral("GeneralErrorResponse"), ARequestId, QStringLiteral("ERROR"),
                                            ACode, AMessage) +
                                    QStringLiteral("</GeneralErrorResponse>"));
}

QString serviceMessages(const char *AElement, const QList<LocalOnlineInvoiceService::ValidationMessage> &AMessages)
{
  QString r;
  for (const auto &m : AMessages) {
    // All values go in with one arg call, so a message with %1 in its text is kept as it is.
    r += QStringLiteral("<%1><validationResultCode>%2</validationResultCode><validationErrorCode>%3</validationErrorCode>"
                        "<message>%4</message>")
             .arg(QLatin1String(AElement), m.ResultCode, xmlText(m.ErrorCode), xmlText(m.Message));
    // The pointer element is written on request only; its tag and value are left out when empty,
    // while the line is written even when it is 0.
    if (m.HasPointer) {
      r += QStringLiteral("<pointer>");
      if (!m.PointerTag.isEmpty())
        r += QStringLiteral("<tag>%1</tag>").arg(xmlText(m.PointerTag));
      if (!m.PointerValue.isEmpty())
        r += QStringLiteral("<value>%1</value>").arg(xmlText(m.PointerValue));
      r += QStringLiteral("<line>%1</line></pointer>").arg(m.PointerLine);
    }
    r += QStringLiteral("</%1>").arg(QLatin1String(AElement));
  }
  return r;
}

} // namespace

// The key must have at least 16 bytes, because AES-128 reads that many from the pointer. The
// result is base64, ready to go into the XML.
QByteArray EncryptExchangeToken(const QByteArray &APlain, const QByteArray &AKey)
{
  EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char *>(AKey.constData()),
                     nullptr);
  // Padding adds 1 to 16 bytes. A token of 33 characters becomes 48 bytes: EncryptUpdate writes
  // 32, EncryptFinal_ex the last 16, and base64 makes 64 characters of them.
  QByteArray out(APlain.size() + 16, '\0');
  int n1 = 0, n2 = 0;
  EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &n1,
                    reinterpret_cast<const unsigned char *>(APlain.constData()), int(APlain.size()));
  EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(out.data()) + n1, &n2);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(n1 + n2);
  return out.toBase64();
}

LocalOnlineInvoiceService::LocalOnlineInvoiceService(bool ATrustedCertificate)
    : LocalOnlineInvoiceService(TechnicalUser(), ATrustedCertificate)
{
}

LocalOnlineInvoiceService::LocalOnlineInvoiceService(TechnicalUser AUser, bool ATrustedCertificate)
    : FUser(std::move(AUser))
{
  // The CA file given to the client is from the trusted authority in both cases. Without
  // ATrustedCertificate the server shows a certificate of a second authority, which a client that
  // checks against that file refuses.
  const TestCertificateAuthority trusted = TestCertificateAuthority::Make("Orvena Test CA");
  FCaFile = trusted.WriteCaFile(FDir.path());
  const TestCertificateAuthority served =
      ATrustedCertificate ? trusted : TestCertificateAuthority::Make("Untrusted Test CA");
  // One default outcome is there from the start, because queryTransactionStatus indexes the list
  // with size minus one.
  FOutcomes = {Outcome()};
  // Comes last, since requests can arrive as soon as the server exists. The final true lets
  // connections run side by side, which the delays need.
  FServer = std::make_unique<LocalHttpsServer>(
      served, [this](const LocalHttpsServer::Request &r) { return handle(r); }, true);
}

LocalOnlineInvoiceService::~LocalOnlineInvoiceService()
{
  // Ends the waiting loop in handle, so that a long delay doesn't hold up the destruction. The
  // server is then removed while the members its handler uses still exist.
  FStopping = true;
  FServer.reset();
}

void LocalOnlineInvoiceService::SetDigestPageSize(int ASize)
{
  const std::lock_guard lock(FMutex);
  // At least 1, because the digest query divides by the page size.
  FDigestPageSize = std::max(1, ASize);
}

void LocalOnlineInvoiceService::SetCompressInvoiceData(bool ACompress)
{
  const std::lock_guard lock(FMutex);
  FCompress = ACompress;
}

// Applies to queryInvoiceData for this invoice number; the other operations ignore it.
void LocalOnlineInvoiceService::SetInvoiceDelay(const QString &AInvoiceNumber, int ADelayMs)
{
  const std::lock_guard lock(FMutex);
  FInvoiceDelays.insert(AInvoiceNumber, ADelayMs);
}

void LocalOnlineInvoiceService::SetInvoiceFault(const QString &AInvoiceNumber, Fault AFault)
{
  const std::lock_guard lock(FMutex);
  FInvoiceFaults.insert(AInvoiceNumber, AFault);
}

// Counts the answers held back in handle at this moment, so a test can see whether its client
// sends queries in parallel.
int LocalOnlineInvoiceService::DataQueriesWaiting() const { return FWaiting.load(); }

QString LocalOnlineInvoiceService::BaseUrl() const { return FServer->Url("/invoiceService/v3"); }
QString LocalOnlineInvoiceService::CaFile() const { return FCaFile; }

void LocalOnlineInvoiceService::SetStatusSequence(QList<Outcome> AOutcomes)
{
  const std::lock_guard lock(FMutex);
  // An empty list is replaced by one default outcome, so the list is never empty. Transactions
  // already polled keep their count and go on at that position in the new list.
  FOutcomes = AOutcomes.isEmpty() ? QList<Outcome>{Outcome()} : std::move(AOutcomes);
}

void LocalOnlineInvoiceService::AddTaxpayer(const QString &ATaxNumber8, const Taxpayer &ATaxpayer)
{
  const std::lock_guard lock(FMutex);
  FTaxpayers.insert(ATaxNumber8, ATaxpayer);
}

void LocalOnlineInvoiceService::AddInvoice(const Invoice &AInvoice)
{
  const std::lock_guard lock(FMutex);
  FInvoices.append(AInvoice);
}

// The fault stays in force for each request of the operation until it is replaced; Fault::None
// ends it.
void LocalOnlineInvoiceService::SetFault(const QByteArray &AOperation, Fault AFault)
{
  const std::lock_guard lock(FMutex);
  FFaults.insert(AOperation, AFault);
}

// Requests answered with an error are listed too, and a path outside the service's prefix appears
// as an empty name.
QList<QByteArray> LocalOnlineInvoiceService::Operations() const
{
  const std::lock_guard lock(FMutex);
  return FOperations;
}

QList<QByteArray> LocalOnlineInvoiceService::RequestBodies() const
{
  const std::lock_guard lock(FMutex);
  return FBodies;
}

QList<LocalOnlineInvoiceService::Invoice> LocalOnlineInvoiceService::Invoices() const
{
  const std::lock_guard lock(FMutex);
  return FInvoices;
}

int LocalOnlineInvoiceService::TokensIssued() const
{
  const std::lock_guard lock(FMutex);
  return FTokensIssued;
}

// Counts all requests since the service was made, not since this call. The wait gives up the lock,
// so requests can come in meanwhile; false means the time ran out first.
bool LocalOnlineInvoiceService::WaitForRequests(int ACount, int ATimeoutMs) const
{
  std::unique_lock lock(FMutex);
  return FArrived.wait_for(lock, std::chrono::milliseconds(ATimeoutMs), [&] { return FOperations.size() >= ACount; });
}

// The answer is worked out under the lock as it stands on arrival, and a delay only holds back its
// sending.
LocalHttpsServer::Reply LocalOnlineInvoiceService::handle(const LocalHttpsServer::Request &ARequest)
{
  int delay = 0;
  LocalHttpsServer::Reply reply;
  {
    const std::lock_guard lock(FMutex);
    reply = handleLocked(ARequest, delay);
  }
  // A slow answer waits outside the lock, so the other requests go on meanwhile.
  if (delay > 0) {
    ++FWaiting;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay);
    while (!FStopping && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    --FWaiting;
  }
  return reply;
}

// The caller holds FMutex. The order of the checks decides which error a request with several
// mistakes gets, and requests turned down by them change nothing but the records.
LocalHttpsServer::Reply LocalOnlineInvoiceService::handleLocked(const LocalHttpsServer::Request &ARequest, int &ADelayMs)
{
  const QByteArray prefix = "/invoiceService/v3/";
  // "/invoiceService/v3/manageInvoice" gives "manageInvoice"; any other prefix gives an empty
  // name, which ends as a 404 unless a fault is set for it.
  const QByteArray operation = ARequest.Path.startsWith(prefix) ? ARequest.Path.mid(prefix.size()) : QByteArray();
  FOperations.append(operation);
  FBodies.append(ARequest.Body);
  // A waiting test needs FMutex to go on, so it wakes up fully only after this request has been
  // handled.
  FArrived.notify_all();

  LocalHttpsServer::Reply faulty;
  // Faults come before any look at the body, so they also hit requests that would have been
  // refused.
  switch (FFaults.value(operation, Fault::None)) {
  case Fault::None:
    break;
  case Fault::NotFound:
    return serviceAnswer(404, QStringLiteral("<html><body>Not Found</body></html>"));
  case Fault::GatewayTimeout:
    return serviceAnswer(504, QStringLiteral("<html><body>Gateway Timeout</body></html>"));
  case Fault::ResetConnection:
    faulty.What = LocalHttpsServer::Reply::Action::ResetConnection;
    return faulty;
  case Fault::NeverAnswer:
    faulty.What = LocalHttpsServer::Reply::Action::NeverAnswer;
    return faulty;
  case Fault::GeneralException:
    return serviceAnswer(500, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                             "<GeneralExceptionResponse xmlns=\"%1\"><funcCode>ERROR</funcCode>"
                                             "<errorCode>OPERATION_FAILED</errorCode><message>Feldolgozás sikertelen!</message>"
                                             "</GeneralExceptionResponse>")
                                  .arg(QLatin1String(kCommonNs)));
  case Fault::NotXml:
    // The elements are left unclosed, so the text can't be parsed as XML despite the status 200.
    return serviceAnswer(200, QStringLiteral("<html><body>maintenance"));
  case Fault::EmptyOk:
    return serviceAnswer(200, QString());
  case Fault::Rejected:
    return serviceError(400, QString(), QStringLiteral("INVALID_REQUEST"), QStringLiteral("Helytelen kérés!"));
  }

  // The root element each operation expects. The answer's root name is derived from it as well, so
  // a new operation needs an entry here.
  static const QHash<QByteArray, QString> roots = {
      {"tokenExchange", QStringLiteral("TokenExchangeRequest")},
      {"manageInvoice", QStringLiteral("ManageInvoiceRequest")},
      {"queryTransactionStatus", QStringLiteral("QueryTransactionStatusRequest")},
      {"queryTaxpayer", QStringLiteral("QueryTaxpayerRequest")},
      {"queryInvoiceCheck", QStringLiteral("QueryInvoiceCheckRequest")},
      {"queryInvoiceDigest", QStringLiteral("QueryInvoiceDigestRequest")},
      {"queryInvoiceData", QStringLiteral("QueryInvoiceDataRequest")},
  };
  if (!roots.contains(operation))
    return serviceAnswer(404, QStringLiteral("<html><body>Not Found</body></html>"));
  const ServiceRequestXml xml(ARequest.Body);
  if (!xml.Ok() || xml.RootName() != roots.value(operation))
    return serviceError(400, QString(), QStringLiteral("INVALID_REQUEST"), QStringLiteral("Helytelen kérés!"));

  // The technical user and the signature.
  const QString requestId = xml.Text("requestId");
  const QString timestamp = xml.Text("timestamp");
  // The tax number is looked up below user, because a taxpayer query has another element of the
  // same name.
  if (xml.Text("login") != FUser.Login || xml.Text("passwordHash") != serviceSha512(FUser.Password) ||
      xml.Text("taxNumber", xml.Find("user")) != FUser.TaxNumber)
    return serviceError(401, requestId, QStringLiteral("INVALID_SECURITY_USER"),
                        QStringLiteral("Helytelen authentikációs adatok!"));
  // The signature uses the time in UTC, to the second and without separators, while the request
  // carries it in ISO form; it is parsed and written anew for that.
  const QDateTime instant = QDateTime::fromString(timestamp, Qt::ISODateWithMs);
  QString signed_ = requestId + instant.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyyMMddHHmmss")) +
                    FUser.SignKey;
  // Each invoice adds the digest of its operation name and base64 data, in document order. The
  // inner invoiceOperation elements are in the list as well; they have no invoiceData below them
  // and are skipped.
  for (xmlNode *op : xml.All("invoiceOperation")) {
    if (!xml.Find("invoiceData", op))
      continue;
    signed_ += serviceSha3(xml.Text("invoiceOperation", op) + xml.Text("invoiceData", op));
  }
  // A timestamp that can't be parsed is refused here, whatever the signature is.
  if (!instant.isValid() || xml.Text("requestSignature") != serviceSha3(signed_))
    return serviceError(400, requestId, QStringLiteral("INVALID_REQUEST_SIGNATURE"),
                        QStringLiteral("Érvénytelen kérés aláírás!"));
  // Ids are stored only after the user and the signature have passed, so a request refused earlier
  // may come again with the same id.
  if (FRequestIds.contains(requestId))
    return serviceError(400, requestId, QStringLiteral("REQUEST_ID_NOT_UNIQUE"),
                        QStringLiteral("A megadott kérés azonosítója már létezik!"));
  FRequestIds.insert(requestId);

  // ManageInvoiceRequest becomes ManageInvoiceResponse, for example.
  const QString responseRoot = QString(roots.value(operation)).replace(QStringLiteral("Request"), QStringLiteral("Response"));
  QString body = serviceHead(responseRoot, requestId, QStringLiteral("OK"));
  // Holds body by reference, so it includes what the branches below add before they call it.
  const auto close = [&] { return serviceAnswer(200, body + QStringLiteral("</%1>").arg(responseRoot)); };

  if (operation == "tokenExchange") {
    // 8 characters, a hyphen and 24 characters, 33 in all. The plain token is kept in FOpenTokens,
    // and the client has to decrypt its copy to be able to send it back.
    const QString token = QStringLiteral("%1-%2").arg(serviceRandomText(8), serviceRandomText(24));
    FOpenTokens.insert(token);
    ++FTokensIssued;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The end is 300 seconds ahead and only told to the client; manageInvoice goes by FOpenTokens
    // alone.
    body += QStringLiteral("<encodedExchangeToken>%1</encodedExchangeToken><tokenValidityFrom>%2</tokenValidityFrom>"
                           "<tokenValidityTo>%3</tokenValidityTo>")
                .arg(QString::fromLatin1(EncryptExchangeToken(token.toLatin1(), FUser.ExchangeKey.toUtf8())),
                     now.toString(Qt::ISODateWithMs), now.addSecs(300).toString(Qt::ISODateWithMs));
    return close();
  }
  if (operation == "manageInvoice") {
    const QString token = xml.Text("exchangeToken");
    // remove checks and uses up the token in one step, so a second manageInvoice with it is
    // refused.
    if (!FOpenTokens.remove(token))
      return serviceError(400, requestId, QStringLiteral("INVALID_EXCHANGE_TOKEN"),
                          QStringLiteral("Érvénytelen exchangeToken!"));
    // The running number at the end keeps ids distinct even if the random parts were equal.
    const QString transactionId = serviceRandomText(10) + QString::number(FNextTransaction++);
    for (xmlNode *op : xml.All("invoiceOperation")) {
      if (!xml.Find("invoiceData", op))
        continue;
      Invoice invoice;
      invoice.Operation = xml.Text("invoiceOperation", op);
      invoice.Data = QByteArray::fromBase64(xml.Text("invoiceData", op).toLatin1());
      const ServiceRequestXml data(invoice.Data);
      // Data that isn't readable XML is still stored, with the fields below left at their
      // defaults.
      if (data.Ok()) {
        invoice.InvoiceNumber = data.Text("invoiceNumber");
        // Searched below supplierInfo, because a taxpayerId can belong to the customer as well.
        invoice.SupplierTaxNumber = data.Text("taxpayerId", data.Find("supplierInfo"));
        invoice.SupplierName = data.Text("supplierName");
        invoice.CustomerName = data.Text("customerName");
        invoice.IssueDate = QDate::fromString(data.Text("invoiceIssueDate"), Qt::ISODate);
      }
      invoice.TransactionId = transactionId;
      FInvoices.append(invoice);
    }
    // Makes the transaction known to queryTransactionStatus, with no polls so far.
    FPolls.insert(transactionId, 0);
    body += QStringLiteral("<transactionId>%1</transactionId>").arg(transactionId);
    return close();
  }
  if (operation == "queryTransactionStatus") {
    const QString transactionId = xml.Text("transactionId");
    if (!FPolls.contains(transactionId))
      return serviceError(400, requestId, QStringLiteral("INVALID_REQUEST"), QStringLiteral("Helytelen kérés!"));
    const int poll = FPolls.value(transactionId);
    FPolls.insert(transactionId, poll + 1);
    // Each poll moves one outcome on and the last one repeats: with three outcomes, polls 0, 1 and
    // 2 take them in turn and poll 3 gets index 2 again.
    const Outcome &o = FOutcomes.at(std::min<qsizetype>(poll, FOutcomes.size() - 1));
    body += QStringLiteral("<processingResults><processingResult><index>1</index><invoiceStatus>%1</invoiceStatus>")
                .arg(o.Status);
    body += serviceMessages("technicalValidationMessages", o.Technical);
    body += serviceMessages("businessValidationMessages", o.Business);
    body += QStringLiteral("<compressedContentIndicator>false</compressedContentIndicator></processingResult>"
                           "<originalRequestVersion>3.0</originalRequestVersion></processingResults>");
    return close();
  }
  if (operation == "queryTaxpayer") {
    const QString asked = xml.RootChildText("taxNumber"); // not the one inside user
    // Only the length is checked, not whether the characters are digits.
    if (asked.size() != 8)
      return serviceError(400, requestId, QStringLiteral("INVALID_REQUEST"), QStringLiteral("Helytelen kérés!"));
    const auto it = FTaxpayers.constFind(asked);
    // An unknown taxpayer is not an error: the answer is OK with a validity of false.
    if (it == FTaxpayers.constEnd()) {
      body += QStringLiteral("<taxpayerValidity>false</taxpayerValidity>");
      return close();
    }
    // The base prefix is declared on its own element, since the shared head declares just the
    // default namespace and common.
    body += QStringLiteral("<infoDate>%1</infoDate><taxpayerValidity>true</taxpayerValidity><taxpayerData>"
                           "<taxpayerName>%2</taxpayerName><taxpayerShortName>%3</taxpayerShortName>"
                           "<incorporation>%4</incorporation><taxpayerAddressList><taxpayerAddressItem>"
                           "<taxpayerAddressType>HQ</taxpayerAddressType><taxpayerAddress>"
                           "<base:countryCode xmlns:base=\"http://schemas.nav.gov.hu/OSA/3.0/base\">HU</base:countryCode>"
                           "<postalCode>%5</postalCode><city>%6</city><streetName>%7</streetName>"
                           "<publicPlaceCategory>%8</publicPlaceCategory><number>%9</number>"
                           "</taxpayerAddress></taxpayerAddressItem></taxpayerAddressList></taxpayerData>")
                .arg(serviceNow(), xmlText(it->Name), xmlText(it->ShortName), it->Incorporation, xmlText(it->PostalCode),
                     xmlText(it->City), xmlText(it->StreetName), xmlText(it->PublicPlaceCategory), xmlText(it->Number));
    return close();
  }

  // The invoice queries.
  const QString direction = xml.Text("invoiceDirection");
  // The supplier's number narrows the search only for directions other than OUTBOUND, and only
  // when the request names one. Of several matches the first added wins. The pointer leads into
  // FInvoices and holds while the lock is held.
  const auto findInvoice = [&](const QString &ANumber) -> const Invoice * {
    for (const Invoice &i : FInvoices)
      if (i.InvoiceNumber == ANumber && i.Direction == direction &&
          (direction == QLatin1String("OUTBOUND") || xml.Text("supplierTaxNumber").isEmpty() ||
           i.SupplierTaxNumber == xml.Text("supplierTaxNumber")))
        return &i;
    return nullptr;
  };
  if (operation == "queryInvoiceCheck") {
    body += QStringLiteral("<invoiceCheckResult>%1</invoiceCheckResult>")
                .arg(findInvoice(xml.Text("invoiceNumber")) ? QStringLiteral("true") : QStringLiteral("false"));
    return close();
  }
  if (operation == "queryInvoiceData") {
    const QString number = xml.Text("invoiceNumber");
    // Set before the fault is looked at, so a faulty answer is delayed as well; the waiting itself
    // is done in handle.
    ADelayMs = FInvoiceDelays.value(number, 0);
    switch (FInvoiceFaults.value(number, Fault::None)) {
    case Fault::None:
      break;
    case Fault::Rejected:
      return serviceError(400, requestId, QStringLiteral("INVALID_REQUEST"),
                          QStringLiteral("A(z) %1 számla lekérdezése elutasítva!").arg(number));
    case Fault::NeverAnswer: {
      LocalHttpsServer::Reply r;
      r.What = LocalHttpsServer::Reply::Action::NeverAnswer;
      return r;
    }
    case Fault::ResetConnection: {
      LocalHttpsServer::Reply r;
      r.What = LocalHttpsServer::Reply::Action::ResetConnection;
      return r;
    }
    // Faults without a case of their own here are all answered with a plain 500 page.
    default:
      return serviceAnswer(500, QStringLiteral("<html><body>Internal error</body></html>"));
    }
    // An unknown number gives an OK answer without invoiceDataResult, which the client has to tell
    // from an error.
    if (const Invoice *i = findInvoice(number)) {
      // Compression comes before base64, and compressedContentIndicator tells the client to unpack
      // after decoding.
      const QByteArray payload = FCompress ? serviceGzip(i->Data) : i->Data;
      body += QStringLiteral("<invoiceDataResult><invoiceData>%1</invoiceData><auditData><insdate>%2</insdate>"
                             "<insCusUser>%3</insCusUser><source>MGM</source><transactionId>%4</transactionId>"
                             "<index>1</index><originalRequestVersion>3.0</originalRequestVersion></auditData>"
                             "<compressedContentIndicator>%5</compressedContentIndicator></invoiceDataResult>")
                  .arg(QString::fromLatin1(payload.toBase64()), serviceNow(), FUser.Login,
                       i->TransactionId.isEmpty() ? QStringLiteral("LOCAL0") : i->TransactionId,
                       FCompress ? QStringLiteral("true") : QStringLiteral("false"));
    }
    return close();
  }
  // queryInvoiceDigest: by issue date when asked so, else every invoice of the direction;
  // in pages of FDigestPageSize.
  const QDate from = QDate::fromString(xml.Text("dateFrom"), Qt::ISODate);
  const QDate to = QDate::fromString(xml.Text("dateTo"), Qt::ISODate);
  // A missing or unreadable page reads as 0 and becomes page 1.
  const int page = std::max(1, xml.Text("page").toInt());
  QList<const Invoice *> matching;
  for (const Invoice &i : FInvoices) {
    if (i.Direction != direction)
      continue;
    // Both ends belong to the range. Unless both dates are valid, no invoice is filtered out by
    // date.
    if (from.isValid() && to.isValid() && (i.IssueDate < from || i.IssueDate > to))
      continue;
    matching.append(&i);
  }
  // Rounds up: 5 matches in pages of 2 give (5 + 1) / 2 = 3 pages, and no match gives 0.
  const int available = int((matching.size() + FDigestPageSize - 1) / FDigestPageSize);
  QString digests;
  // Page 2 with a size of 2 covers the indexes 2 and 3. A page past the end starts beyond the list
  // and yields no digests.
  for (qsizetype n = qsizetype(page - 1) * FDigestPageSize; n < matching.size() && n < qsizetype(page) * FDigestPageSize;
       ++n) {
    const Invoice &i = *matching[n];
    digests += QStringLiteral("<invoiceDigest><invoiceNumber>%1</invoiceNumber><invoiceOperation>%2</invoiceOperation>"
                              "<invoiceCategory>NORMAL</invoiceCategory><invoiceIssueDate>%3</invoiceIssueDate>"
                              "<supplierTaxNumber>%4</supplierTaxNumber><supplierName>%5</supplierName>")
                   .arg(xmlText(i.InvoiceNumber), i.Operation, i.IssueDate.toString(Qt::ISODate),
                        xmlText(i.SupplierTaxNumber), xmlText(i.SupplierName));
    // Optional elements are left out when there is no value, so a client can be tested without
    // them.
    if (!i.CustomerTaxNumber.isEmpty())
      digests += QStringLiteral("<customerTaxNumber>%1</customerTaxNumber>").arg(xmlText(i.CustomerTaxNumber));
    digests += QStringLiteral("<customerName>%1</customerName>").arg(xmlText(i.CustomerName));
    if (!i.PaymentMethod.isEmpty())
      digests += QStringLiteral("<paymentMethod>%1</paymentMethod>").arg(i.PaymentMethod);
    if (i.PaymentDate.isValid())
      digests += QStringLiteral("<paymentDate>%1</paymentDate>").arg(i.PaymentDate.toString(Qt::ISODate));
    if (i.DeliveryDate.isValid())
      digests += QStringLiteral("<invoiceDeliveryDate>%1</invoiceDeliveryDate>").arg(i.DeliveryDate.toString(Qt::ISODate));
    digests += QStringLiteral("<currency>%1</currency><invoiceNetAmount>%2</invoiceNetAmount>"
                              "<invoiceVatAmount>%3</invoiceVatAmount><insDate>%4</insDate></invoiceDigest>")
                   .arg(i.Currency, i.NetAmount, i.VatAmount, serviceNow());
  }
  // The digests go in with the last arg call, so a percent sign followed by a digit in a name
  // isn't replaced.
  body += QStringLiteral("<invoiceDigestResult><currentPage>%1</currentPage><availablePage>%2</availablePage>%3"
                         "</invoiceDigestResult>")
              .arg(page)
              .arg(available)
              .arg(digests);
  return close();
}

} // namespace orvena::test
