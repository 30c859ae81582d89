#pragma once
// ---------------------------------------------------------------------------------------
// A local stand-in of the tax authority's online invoice service (interface 3.0) for the
// client's tests and those of everything built on it (the sending agent, the queries).
//
// It serves HTTPS on 127.0.0.1 with a certificate of a test authority made at start;
// clients trust CaFile() and keep verification on. Base address: BaseUrl(), operations
// under it as "/tokenExchange", "/manageInvoice", "/queryTransactionStatus",
// "/queryTaxpayer", "/queryInvoiceCheck", "/queryInvoiceDigest", "/queryInvoiceData".
//
// Like the real service it checks every request's technical user: the login, the
// SHA-512 password hash, the tax number (first 8 digits) and the SHA3-512 request
// signature (with the invoice hashes for manageInvoice), and a request id used twice.
// Refusals come as GeneralErrorResponse with funcCode ERROR: 401 INVALID_SECURITY_USER,
// 400 INVALID_REQUEST_SIGNATURE, REQUEST_ID_NOT_UNIQUE, INVALID_EXCHANGE_TOKEN,
// INVALID_REQUEST. The checks are written here with OpenSSL on their own, so a fault of
// the client's signature code is not mirrored.
//
// - tokenExchange issues a random token, AES-128-ECB encrypted with the exchange key;
//   each token is good for one manageInvoice.
// - manageInvoice keeps the invoice (operation, decoded XML, its invoiceNumber) and
//   answers a new transaction id.
// - queryTransactionStatus answers, for the n-th poll of a transaction, the n-th outcome
//   of the status sequence (the last one repeats): RECEIVED, PROCESSING, DONE, ABORTED,
//   with technical and business validation messages.
// - queryTaxpayer knows the taxpayers added with AddTaxpayer (others: validity false).
// - queryInvoiceCheck, queryInvoiceDigest and queryInvoiceData see the submitted invoices
//   (outbound) and those added with AddInvoice.
// - SetFault makes one operation answer 404, 504, a reset connection, no answer at all,
//   a GeneralExceptionResponse with 500, a text that is not XML, or an empty 200.
// - Digests come in pages of SetDigestPageSize invoices (100 by default; availablePage 0
//   when none matches); inbound queries see the invoices added with Direction "INBOUND"
//   (found by number and supplier tax number); SetCompressInvoiceData answers the invoice
//   data gzipped with compressedContentIndicator true; SetInvoiceDelay and
//   SetInvoiceFault make the data query of one invoice slow, or fail as SetFault says
//   (Fault::Rejected: a GeneralErrorResponse refusing the request). Requests are served
//   each on a thread of their own, so a slow answer holds back no other.
// ---------------------------------------------------------------------------------------

#include "localhttpsserver.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace orvena::test {

// The exchange token as the service sends it: AES-128-ECB with PKCS#7 under the
// exchange key, in Base64 (done straight through OpenSSL).
QByteArray EncryptExchangeToken(const QByteArray &APlain, const QByteArray &AKey);

class LocalOnlineInvoiceService
{
public:
  struct TechnicalUser
  {
    QString Login = QStringLiteral("tesztuser01");
    QString Password = QStringLiteral("Jelszo#2024");
    QString TaxNumber = QStringLiteral("12345678"); // eight digits, as sent in user/taxNumber
    QString SignKey = QStringLiteral("ab-12cd-34ef5678901234GHIJKLMNOP");
    QString ExchangeKey = QStringLiteral("1234ABCD5678EFGH"); // 16 bytes: an AES-128 key
  };
  struct ValidationMessage
  {
    QString ResultCode; // CRITICAL/ERROR (technical); ERROR/WARN/INFO (business)
    QString ErrorCode;
    QString Message;
    bool HasPointer = false;
    QString PointerTag;
    QString PointerValue;
    int PointerLine = 0;
  };
  struct Outcome
  {
    QString Status = QStringLiteral("DONE"); // RECEIVED, PROCESSING, SAVED, DONE, ABORTED
    QList<ValidationMessage> Technical;
    QList<ValidationMessage> Business;
  };
  struct Taxpayer
  {
    QString Name;
    QString ShortName;
    QString Incorporation = QStringLiteral("ORGANIZATION");
    QString PostalCode;
    QString City;
    QString StreetName;
    QString PublicPlaceCategory;
    QString Number;
  };
  struct Invoice
  {
    QString InvoiceNumber;
    QString Direction = QStringLiteral("OUTBOUND");
    QString Operation = QStringLiteral("CREATE");
    QString SupplierTaxNumber;
    QString SupplierName;
    QString CustomerName;
    QString CustomerTaxNumber;
    QDate IssueDate;
    QDate DeliveryDate;
    QDate PaymentDate;
    QString PaymentMethod; // TRANSFER, CASH, ...; empty: none given
    QString Currency = QStringLiteral("HUF");
    QString NetAmount = QStringLiteral("0");
    QString VatAmount = QStringLiteral("0");
    QByteArray Data; // the invoice data XML
    QString TransactionId;
  };
  enum class Fault { None, NotFound, GatewayTimeout, ResetConnection, NeverAnswer, GeneralException, NotXml, EmptyOk, Rejected };

  // An untrusted service serves a certificate of another authority than CaFile() names.
  explicit LocalOnlineInvoiceService(bool ATrustedCertificate = true);
  LocalOnlineInvoiceService(TechnicalUser AUser, bool ATrustedCertificate);
  ~LocalOnlineInvoiceService();

  QString BaseUrl() const; // https://127.0.0.1:<port>/invoiceService/v3
  QString CaFile() const;
  const TechnicalUser &User() const { return FUser; }

  void SetStatusSequence(QList<Outcome> AOutcomes);
  void AddTaxpayer(const QString &ATaxNumber8, const Taxpayer &ATaxpayer);
  void AddInvoice(const Invoice &AInvoice);
  // Lasts until set to Fault::None; AOperation as in the path ("manageInvoice").
  void SetFault(const QByteArray &AOperation, Fault AFault);
  void SetDigestPageSize(int ASize);
  void SetCompressInvoiceData(bool ACompress);
  // The data query of one invoice: answered after ADelayMs (the wait ends early when the
  // client goes away or the service stops), or failing.
  void SetInvoiceDelay(const QString &AInvoiceNumber, int ADelayMs);
  void SetInvoiceFault(const QString &AInvoiceNumber, Fault AFault);
  // Data queries whose answer is still being held back.
  int DataQueriesWaiting() const;

  // What the service saw and kept.
  QList<QByteArray> Operations() const; // the operation of every request, in order
  QList<QByteArray> RequestBodies() const;
  QList<Invoice> Invoices() const;
  int TokensIssued() const;
  // Waits until ACount requests have arrived; false after ATimeoutMs.
  bool WaitForRequests(int ACount, int ATimeoutMs) const;

private:
  LocalHttpsServer::Reply handle(const LocalHttpsServer::Request &ARequest);
  LocalHttpsServer::Reply handleLocked(const LocalHttpsServer::Request &ARequest, int &ADelayMs);

  TechnicalUser FUser;
  QTemporaryDir FDir;
  QString FCaFile;
  mutable std::mutex FMutex;
  mutable std::condition_variable FArrived;
  QList<Outcome> FOutcomes;
  QMap<QString, Taxpayer> FTaxpayers;
  QList<Invoice> FInvoices;
  QHash<QByteArray, Fault> FFaults;
  QSet<QString> FRequestIds;
  QSet<QString> FOpenTokens;
  QHash<QString, int> FPolls;
  QList<QByteArray> FOperations;
  QList<QByteArray> FBodies;
  int FTokensIssued = 0;
  int FDigestPageSize = 100;
  bool FCompress = false;
  QHash<QString, int> FInvoiceDelays;
  QHash<QString, Fault> FInvoiceFaults;
  std::atomic<int> FWaiting{0};
  std::atomic<bool> FStopping{false};
  int FNextTransaction = 1;
  std::unique_ptr<LocalHttpsServer> FServer; // last: stops before the state goes
};

} // namespace orvena::test
