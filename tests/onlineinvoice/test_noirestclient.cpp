/*
 * Checks, without any network, what the invoice client writes into its requests and how it turns
 * answers into results or exceptions. A subclass overrides the one method that would transmit: it
 * records the address and the request, then takes the next prepared answer from a queue. The tests
 * set the clock and the starting number of the request ids where the exact text matters, call an
 * operation, and look into the recorded XML with two small search helpers or a schema validator.
 * The answer tests do the reverse: they prepare a status and a body and look at what the caller
 * receives.
 */
#include "onlineinvoice/noiencryption.h"
#include "onlineinvoice/noiresponsetypes.h"
#include "onlineinvoice/noirestclient.h"

#include "zef/ui/soaphttpclient.h"

#include "test_invoicedataschema.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// The client with its HTTPS exchange replaced by canned answers, one per request.
class CannedClient : public TNOIRestClient
{
public:
  // The defaults matter: an Answer left as it is stands for status 200 with an empty body.
  struct Answer
  {
    long Status = 200;
    QByteArray Body;
  };
  // The number 41 is where the request counter starts; it is raised before use, so the first
  // request id ends in 42. All required properties are filled in, so a test can spoil a single one
  // and know what caused the failure.
  explicit CannedClient(QObject *AOwner) : TNOIRestClient(AOwner, 41)
  {
    // The .invalid domain is reserved and never resolves, so a request that got past the override
    // could not reach a real server.
    SetBaseURL(QStringLiteral("https://service.invalid/invoiceService/v3"));
    SetUserName(QStringLiteral("user01"));
    SetUserPassword(QStringLiteral("secret"));
    SetUserTAXNumber(QStringLiteral("12345678"));
    SetUserSignKey(QStringLiteral("sign-key"));
    // Must stay in step with the encrypted token in the ManageInvoice test, which was made with
    // this key.
    SetUserExchangeKey(QStringLiteral("1234567890ABCDEF"));
    SetSoftwareId(QStringLiteral("FYDPDH-VO-14538269"));
    SetSoftwareName(QStringLiteral("Orvena ügyviteli rendszer"));
    SetSoftwareMainVersion(QStringLiteral("2.0"));
    SetSoftwareDevName(QStringLiteral("Fejlesztő Kft."));
    SetSoftwareDevContact(QStringLiteral("dev@example.hu"));
    SetOnLog([this](QObject *, TNOIRestLogType t, const QString &m) { Logs.append({t, m}); });
  }
  // Used up from the front, one for each request. An operation that sends two requests, such as
  // ManageInvoice, needs its answers in that order.
  QList<Answer> Answers;
  QStringList Urls;
  QList<QByteArray> Requests;
  QList<QPair<TNOIRestLogType, QString>> Logs;

protected:
  // The place where the real exchange is replaced. The base class has already built the complete
  // request by now, and everything after the return, from judging the status to parsing, is its
  // real code.
  QByteArray Transmit(const QString &AUrl, const QByteArray &ARequest, long &AStatus) override
  {
    Urls.append(AUrl);
    // Without the indentation between elements, so that the checks read one line.
    Requests.append(QString::fromUtf8(ARequest).replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><")).toUtf8());
    // An empty queue isn't an error: the default answer is used, so tests interested only in
    // requests need not prepare anything. The operation then ends with a missing-response result,
    // which those tests ignore.
    const Answer a = Answers.isEmpty() ? Answer() : Answers.takeFirst();
    AStatus = a.Status;
    return a.Body;
  }
};

// Returns the text of the first element with this name, under any prefix or none; group 3 of the
// pattern is the text. For requestId it matches <common:requestId> as well as <requestId>. An
// element that has child elements is passed over, and a missing one gives an empty string just as
// an empty one does, so presence has to be tested with hasElement.
QString element(const QByteArray &AXml, const QString &ALocalName)
{
  const QRegularExpression re(QStringLiteral("<(\\w+:)?%1( [^>]*)?>([^<]*)</").arg(ALocalName));
  return re.match(QString::fromUtf8(AXml)).captured(3);
}

// Looks for an opening tag, with attributes, self-closed or plain. The character after the name
// must be a space, a slash or a bracket, so a longer name with the same beginning doesn't count; a
// closing tag doesn't match because of its slash.
bool hasElement(const QByteArray &AXml, const QString &ALocalName)
{
  return QString::fromUtf8(AXml).contains(QRegularExpression(QStringLiteral("<(\\w+:)?%1[ />]").arg(ALocalName)));
}

// Builds an answer around the given root and inner XML, neither of which is escaped. The error
// code E1 and its message are present even when the function code is OK, so a client that judged
// success by the lack of an error code would fail these tests.
QByteArray answerXml(const char *ARoot, const QByteArray &AInner, const char *AFuncCode = "OK")
{
  return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><") + ARoot +
         " xmlns=\"http://schemas.nav.gov.hu/OSA/3.0/api\" xmlns:common=\"http://schemas.nav.gov.hu/NTCA/1.0/common\">"
         "<common:header><common:requestId>R1</common:requestId><common:timestamp>2024-01-01T00:00:00.000Z"
         "</common:timestamp><common:requestVersion>3.0</common:requestVersion><common:headerVersion>1.0"
         "</common:headerVersion></common:header><common:result><common:funcCode>" +
         AFuncCode + "</common:funcCode><common:errorCode>E1</common:errorCode><common:message>hiba</common:message>"
                     "</common:result>" +
         AInner + "</" + ARoot + ">";
}

} // namespace

// The expected digests are fixed text and not computed here, so a change in what is hashed, in its
// order or in the letter case of the result is noticed even if the client remains consistent with
// itself.
TEST(NOIRequestSignature, MatchesTheServiceDocumentationVectors)
{
  const QString id = QStringLiteral("TSTKFT1222564");
  const QDateTime instant(QDate(2017, 12, 30), QTime(18, 25, 45), QTimeZone::utc());
  // Style 2 leaves out all separators: 2017-12-30 18:25:45 becomes 20171230182545. It is checked
  // by itself first, so that a wrong time isn't mistaken for a wrong signature.
  const QString compact = TNOIAbstractRestClient::FormatTimestamp(instant, 2);
  EXPECT_EQ(compact, QStringLiteral("20171230182545"));
  const QString key = QStringLiteral("ce-8f5e-215119fa7dd621DLMRHRLH2S");
  EXPECT_EQ(TNOIAbstractRestClient::RequestSignature(id, compact, key),
            QStringLiteral("0493F2F0247A2DF076775631FFDFA8B6D39D051F4928D26426CD29895EEDB249"
                           "60A23E4C6443A54806EA8B0E126A7B97940169FEADE6EE42FC99E3BE6F74AB04"));
  // Each hash covers the operation's name and the Base64 text of one invoice. Passing the two
  // hashes along must change the signature, as the second expected value shows.
  const QStringList hashes = {TNOIAbstractRestClient::InvoiceHash(QStringLiteral("CREATE"), QStringLiteral("QWJjZDEyMzQ=")),
                              TNOIAbstractRestClient::InvoiceHash(QStringLiteral("MODIFY"), QStringLiteral("RGNiYTQzMjE="))};
  EXPECT_EQ(TNOIAbstractRestClient::RequestSignature(id, compact, key, hashes),
            QStringLiteral("60BC80609EE3B8F42FE904200A49A1921A1DADA08D55319ACD40C59F626514B7"
                           "4EEA49011D372600A10DBCF8199D590DA9C2841D987308F2D83DAE17C2470C42"));
}

TEST(NOIRequestEnvelope, HeaderCarriesIdUtcTimeHashAndSignature)
{
  QObject owner;
  CannedClient client(&owner);
  // 10:15 local time in a zone two hours ahead of UTC.
  client.SetClock([] { return QDateTime(QDate(2024, 7, 1), QTime(10, 15), QTimeZone(7200)); });
  // Both requests see the same frozen clock, so their ids can differ only in the counter.
  client.QueryTaxPayer(QStringLiteral("12345678-2-42"));
  client.TokenExchange();
  ASSERT_EQ(client.Requests.size(), 2);
  const QByteArray first = client.Requests[0];
  // The id is the UTC time and the counter joined by an underscore: 10:15 at two hours ahead is
  // 08:15:00, and the first number after 41 is 42, padded with zeros.
  EXPECT_EQ(element(first, QStringLiteral("requestId")), QStringLiteral("20240701081500_000000000000042"));
  EXPECT_EQ(element(client.Requests[1], QStringLiteral("requestId")), QStringLiteral("20240701081500_000000000000043"));
  // 14 digits of time, the underscore and 15 digits of counter make 30.
  EXPECT_EQ(element(first, QStringLiteral("requestId")).size(), 30);
  EXPECT_EQ(element(first, QStringLiteral("timestamp")), QStringLiteral("2024-07-01T08:15:00.000Z"));
  // The expected value comes from the client's own hash function, so this line checks which text
  // is hashed and not the algorithm.
  EXPECT_EQ(element(first, QStringLiteral("passwordHash")), TNOIEncryption::SHA512Hash(QStringLiteral("secret")));
  // The signature takes the time in its compact form, while the header's timestamp element shows
  // the same instant with separators and milliseconds.
  EXPECT_EQ(element(first, QStringLiteral("requestSignature")),
            TNOIAbstractRestClient::RequestSignature(QStringLiteral("20240701081500_000000000000042"),
                                                     QStringLiteral("20240701081500"), QStringLiteral("sign-key")));
  EXPECT_TRUE(first.contains("<QueryTaxpayerRequest xmlns=\"http://schemas.nav.gov.hu/OSA/3.0/api\" "
                             "xmlns:common=\"http://schemas.nav.gov.hu/NTCA/1.0/common\">"))
      << first.constData();
  EXPECT_TRUE(first.contains("<common:passwordHash cryptoType=\"SHA-512\">"));
  EXPECT_TRUE(first.contains("<common:requestSignature cryptoType=\"SHA3-512\">"));
  EXPECT_TRUE(first.contains("<software><softwareId>FYDPDH-VO-14538269</softwareId>"));
  // The constructor sets no country code, and an unset optional value must leave no element at
  // all.
  EXPECT_FALSE(hasElement(first, QStringLiteral("softwareDevCountryCode")));
  EXPECT_EQ(element(first, QStringLiteral("taxNumber")), QStringLiteral("12345678")); // user/taxNumber first
  // The user's tax number and the queried one are equal here, so the value alone can't tell them
  // apart; the place right after the software block can. It also shows that 12345678-2-42 was cut
  // to its first eight digits.
  EXPECT_TRUE(first.contains("</software><taxNumber>12345678</taxNumber>"));
  // The operation's name is added to the base address after a slash.
  EXPECT_EQ(client.Urls[0], QStringLiteral("https://service.invalid/invoiceService/v3/queryTaxpayer"));
  EXPECT_EQ(client.Urls[1], QStringLiteral("https://service.invalid/invoiceService/v3/tokenExchange"));
}

// A required property left empty is reported by an exception that names it, before anything is
// transmitted.
TEST(NOIRequestEnvelope, EmptyRequiredPropertyStopsBeforeSending)
{
  QObject owner;
  struct Case
  {
    std::function<void(CannedClient &)> Spoil;
    // The name as it appears in the message, which isn't always that of the setter: SetUserName is
    // reported as UserLogin.
    const char *Property;
  };
  const Case cases[] = {
      {[](CannedClient &c) { c.SetUserTAXNumber(QString()); }, "UserTAXNumber"},
      {[](CannedClient &c) { c.SetUserName(QString()); }, "UserLogin"},
      {[](CannedClient &c) { c.SetSoftwareDevContact(QString()); }, "softwareDevContact"},
  };
  for (const Case &c : cases) {
    // A new client for each case, otherwise the property emptied before would be reported again.
    CannedClient client(&owner);
    c.Spoil(client);
    try {
      client.QueryTransactionStatus(QStringLiteral("T1"), false);
      ADD_FAILURE() << c.Property;
    } catch (const ENOIRestException &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("\"TNOIRestClient\" komponens \"%1\" tulajdonsága nem lehet üres!")
                                 .arg(QLatin1String(c.Property)));
    }
    // Transmit records every request it is given, so an empty list proves that it was not called.
    EXPECT_TRUE(client.Requests.isEmpty());
  }
  // A plain client with neither owner nor settings, and with the real Transmit still in place: the
  // expected exception has to come before anything is sent.
  TNOIRestClient orphan(nullptr, 0);
  EXPECT_THROW(orphan.TokenExchange(), ENOIXMLException);
}

// The return values are ignored, since the queue is empty and only the recorded requests matter.
// The order of the calls is the index used in the checks below, so a new call belongs at the end.
TEST(NOIRequestBodies, OptionalElementsFollowTheirConditions)
{
  QObject owner;
  CannedClient client(&owner);
  client.QueryInvoiceData(QStringLiteral("A/1"), 0, TInvoiceDirection::idOutbound, QStringLiteral("87654321"));
  client.QueryInvoiceData(QStringLiteral("A/1"), 2, TInvoiceDirection::idInBound, QStringLiteral("87654321"));
  client.QueryInvoiceCheck(QStringLiteral("A/2"), TInvoiceDirection::idInBound, QString());
  client.QueryInvoiceCheck(QStringLiteral("A/2"), TInvoiceDirection::idOutbound, QStringLiteral("87654321"));
  client.QueryInvoiceDigest(TNOIQueryInvoiceDigestOperationType::optIssueDate, zef::EncodeDate(2024, 3, 1),
                            zef::EncodeDate(2024, 3, 31), TInvoiceDirection::idInBound, 2);
  client.QueryInvoiceDigest(TNOIQueryInvoiceDigestOperationType::optInsertDate, zef::EncodeDate(2024, 3, 1),
                            zef::EncodeDate(2024, 3, 2), TInvoiceDirection::idOutbound, 1);
  client.QueryTransactionStatus(QStringLiteral("TX9"), true);
  client.QueryInvoiceCheck(QStringLiteral("A/3"), TInvoiceDirection::idInBound, QStringLiteral("87654321"));
  const auto &r = client.Requests;
  // Fatal, because the checks below index up to r[7].
  ASSERT_EQ(r.size(), 8);
  // The searches below don't notice elements in the wrong order or an unexpected one; the schema
  // does, and it is applied to all eight requests.
  for (const QByteArray &request : r) {
    const QStringList errors = invoicedatatest::ApiValidator().Validate(request);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString() << "\n" << request.constData();
  }
  // Batch index 0 means that none was asked for, so the element is left out; the second request,
  // with 2, has it.
  EXPECT_FALSE(hasElement(r[0], QStringLiteral("batchIndex")));
  // The caller did give a supplier number, but the query is for outbound invoices, where it is
  // dropped. The inbound request after it, with the same number, keeps it.
  EXPECT_FALSE(hasElement(r[0], QStringLiteral("supplierTaxNumber")));
  EXPECT_EQ(element(r[1], QStringLiteral("batchIndex")), QStringLiteral("2"));
  EXPECT_EQ(element(r[1], QStringLiteral("supplierTaxNumber")), QStringLiteral("87654321"));
  EXPECT_FALSE(hasElement(r[2], QStringLiteral("supplierTaxNumber"))) << r[2].constData(); // optional, never empty
  EXPECT_EQ(element(r[7], QStringLiteral("supplierTaxNumber")), QStringLiteral("87654321"));
  EXPECT_FALSE(hasElement(r[3], QStringLiteral("supplierTaxNumber")));
  EXPECT_EQ(element(r[4], QStringLiteral("page")), QStringLiteral("2"));
  // Issue dates go out as plain days, whereas the insertion dates of the next request become
  // points in time.
  EXPECT_TRUE(r[4].contains("<invoiceIssueDate><dateFrom>2024-03-01</dateFrom><dateTo>2024-03-31</dateTo>"));
  // Both ends are written as midnight, so the range given as 1 to 2 March stops at the start of 2
  // March and doesn't take in that day.
  EXPECT_TRUE(r[5].contains("<insDate><dateTimeFrom>2024-03-01T00:00:00.000Z</dateTimeFrom>"
                            "<dateTimeTo>2024-03-02T00:00:00.000Z</dateTimeTo>"));
  EXPECT_EQ(element(r[6], QStringLiteral("returnOriginalRequest")), QStringLiteral("false"));
}

// Goes through three rounds: a base case, the same with one more space in the XML, and the same
// with another operation. The signatures are collected and compared at the end.
TEST(NOIRequestBodies, ManageInvoiceSignsEachInvoiceAndUsesTheDecryptedToken)
{
  QObject owner;
  // A function, because each round needs a fresh answer for its own client.
  const auto tokenAnswer = [] {
    // "TOKEN-1" under the key "1234567890ABCDEF", made with the openssl tool.
    return CannedClient::Answer{200, answerXml("TokenExchangeResponse",
                                               "<encodedExchangeToken>4fPWcN1eyt37aUfBi7WTTA==</encodedExchangeToken>")};
  };
  QStringList signatures;
  for (const auto &[data, operation] : {std::pair{QStringLiteral("<InvoiceData/>"), TInvoiceOperation::ioCreate},
                                        std::pair{QStringLiteral("<InvoiceData />"), TInvoiceOperation::ioCreate},
                                        std::pair{QStringLiteral("<InvoiceData/>"), TInvoiceOperation::ioModify}}) {
    CannedClient client(&owner);
    // The clock is the same in all rounds and each new client starts counting at 41, so the
    // request ids and times are equal too. A difference between the signatures can therefore come
    // only from the invoice.
    client.SetClock([] { return QDateTime(QDate(2024, 5, 2), QTime(9, 0, 1), QTimeZone::utc()); });
    // ManageInvoice makes two requests: the token exchange takes the first answer, the invoice the
    // second.
    client.Answers = {tokenAnswer(), {200, answerXml("ManageInvoiceResponse", "<transactionId>TX1</transactionId>")}};
    const auto result = std::dynamic_pointer_cast<TNOIManageInvoiceResponseType>(client.ManageInvoice(data, operation));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->TransactionId(), QStringLiteral("TX1"));
    ASSERT_EQ(client.Requests.size(), 2);
    for (const QByteArray &r : client.Requests) {
      const QStringList errors = invoicedatatest::ApiValidator().Validate(r);
      EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString() << "\n" << r.constData();
    }
    // Index 0 is the token exchange; the invoice is in the second request.
    const QByteArray request = client.Requests[1];
    // The answer carried the token encrypted; the request has to carry it decrypted.
    EXPECT_EQ(element(request, QStringLiteral("exchangeToken")), QStringLiteral("TOKEN-1"));
    const QString base64 = element(request, QStringLiteral("invoiceData"));
    EXPECT_EQ(TNOIEncryption::Base64Decode(base64), data);
    // One invoice is sent in each request, so its index is 1.
    EXPECT_EQ(element(request, QStringLiteral("index")), QStringLiteral("1"));
    EXPECT_EQ(element(request, QStringLiteral("compressedContent")), QStringLiteral("false"));
    const QString id = element(request, QStringLiteral("requestId"));
    const QString op = InvoiceOperationToStr(operation);
    // The hash is taken over the Base64 text exactly as it stands in the request, not over the XML
    // behind it, and over the operation's name as it is sent.
    EXPECT_EQ(element(request, QStringLiteral("requestSignature")),
              TNOIAbstractRestClient::RequestSignature(id, QStringLiteral("20240502090001"), QStringLiteral("sign-key"),
                                                       {TNOIAbstractRestClient::InvoiceHash(op, base64)}));
    signatures << element(request, QStringLiteral("requestSignature"));
    // The logs never show the token in the clear.
    for (const auto &log : client.Logs)
      EXPECT_FALSE(log.second.contains(QStringLiteral("TOKEN-1"))) << qPrintable(log.second);
  }
  // One space in the XML is enough to change the signature.
  EXPECT_NE(signatures[0], signatures[1]);
  // Here the data is identical and only the operation differs.
  EXPECT_NE(signatures[0], signatures[2]);
}

// ManageInvoice can thus return the answer of its first step: callers must be ready for a type
// other than the manage-invoice response.
TEST(NOIRequestBodies, FailedTokenExchangeIsReturnedWithoutASecondRequest)
{
  QObject owner;
  CannedClient client(&owner);
  client.Answers = {{500, answerXml("GeneralErrorResponse", "", "ERROR")}};
  const INOIResult result = client.ManageInvoice(QStringLiteral("<x/>"), TInvoiceOperation::ioCreate);
  const auto error = std::dynamic_pointer_cast<TNOIGeneralErrorResponse>(result);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Result()->ErrorCode(), QStringLiteral("E1"));
  // Without the token there is nothing to submit with, so the exchange must end after the first
  // request.
  EXPECT_EQ(client.Requests.size(), 1);
  EXPECT_EQ(client.LastResponseCode(), 500);
}

// Most cases prepare no answer and so get status 200 with an empty body. The result is an object
// describing an exception, not a thrown one, and its text names the element that was expected.
TEST(NOIAnswers, MissingResponseElementGivesTheOperationsText)
{
  QObject owner;
  struct Case
  {
    std::function<INOIResult(CannedClient &)> Run;
    const char *Message;
  };
  const Case cases[] = {
      {[](CannedClient &c) { return c.TokenExchange(); }, "Hiányzó response tag: TokenExchangeResponse"},
      {[](CannedClient &c) { return c.QueryTaxPayer(QStringLiteral("12345678")); },
       "Hiányó response tag: QueryTaxpayerResponse"},
      {[](CannedClient &c) { return c.QueryTransactionStatus(QStringLiteral("T"), false); },
       "Hiányzó response tag: QueryTransactionStatusResponse"},
      {[](CannedClient &c) { return c.QueryInvoiceCheck(QStringLiteral("1"), TInvoiceDirection::idOutbound, {}); },
       "Hiányó response tag: QueryInvoiceCheckResponse"},
      {[](CannedClient &c) { return c.QueryInvoiceData(QStringLiteral("1"), 0, TInvoiceDirection::idOutbound, {}); },
       "Hiányó response tag: QueryInvoiceDataResponse"},
      {[](CannedClient &c) {
         return c.QueryInvoiceDigest(TNOIQueryInvoiceDigestOperationType::optIssueDate, {}, {},
                                     TInvoiceDirection::idOutbound, 1);
       },
       "Hiányó response tag: QueryInvoiceDigestResponse"},
      {[](CannedClient &c) {
         // The token step has to succeed before the invoice's answer can be found missing, so two
         // answers are needed. The first has no token in it and the client still goes on; the
         // second is well-formed XML with another root.
         c.Answers = {{200, answerXml("TokenExchangeResponse", "")}, {200, answerXml("SomethingElse", "")}};
         return c.ManageInvoice(QStringLiteral("<x/>"), TInvoiceOperation::ioStorno);
       },
       "Hiányó response tag: ManageInvoiceResponse"},
  };
  for (const Case &c : cases) {
    CannedClient client(&owner);
    const auto result = std::dynamic_pointer_cast<TNOIException>(c.Run(client));
    ASSERT_TRUE(result) << c.Message;
    EXPECT_EQ(result->ExceptionClassName(), QStringLiteral("ENOResponseException"));
    // The texts contain accented letters, so they have to be read as UTF-8 and not as Latin-1.
    EXPECT_EQ(result->Message(), QString::fromUtf8(c.Message));
  }
}

// Shows where the line runs between results and exceptions: 400 and 500 have their bodies read and
// give result objects, 404 and 504 throw whatever the body holds, and a 200 that can't be parsed
// throws as well.
TEST(NOIAnswers, StatusesAndGeneralAnswersMapToResultsOrExceptions)
{
  QObject owner;
  // Used twice, with 400 and with 404, to show that the status decides what becomes of the same
  // body.
  const QByteArray generalError = answerXml(
      "GeneralErrorResponse",
      "<technicalValidationMessages><validationResultCode>CRITICAL</validationResultCode><validationErrorCode>SCHEMA"
      "</validationErrorCode><message>rossz</message></technicalValidationMessages>",
      "ERROR");
  // Built by hand because its form differs: the codes are direct children of the root, with no
  // header or result block around them.
  const QByteArray generalException =
      "<?xml version=\"1.0\"?><common:GeneralExceptionResponse xmlns:common=\"http://schemas.nav.gov.hu/NTCA/1.0/common\">"
      "<common:funcCode>ERROR</common:funcCode><common:errorCode>OPERATION_FAILED</common:errorCode>"
      "<common:message>Feldolgozás sikertelen!</common:message></common:GeneralExceptionResponse>";
  {
    CannedClient client(&owner);
    client.Answers = {{400, generalError}};
    const auto r = std::dynamic_pointer_cast<TNOIGeneralErrorResponse>(client.QueryTaxPayer(QStringLiteral("1")));
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->TechnicalValidationMessages());
    EXPECT_EQ(r->TechnicalValidationMessages()->GetItem(0)->ValidationErrorCode(), QStringLiteral("SCHEMA"));
    EXPECT_EQ(client.LastResponseCode(), 400);
  }
  {
    CannedClient client(&owner);
    client.Answers = {{500, generalException}};
    const auto r = std::dynamic_pointer_cast<TNOIGeneralExceptionResponse>(client.QueryTaxPayer(QStringLiteral("1")));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ErrorCode(), QStringLiteral("OPERATION_FAILED"));
    EXPECT_EQ(r->FuncCode(), fcError);
  }
  // Both bodies lack a root element, one being empty and the other a mere XML declaration, and
  // must end in the same text.
  for (const QByteArray &body : {QByteArray(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")}) {
    CannedClient client(&owner);
    client.Answers = {{500, body}};
    const auto r = std::dynamic_pointer_cast<TNOIException>(client.QueryTaxPayer(QStringLiteral("1")));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ExceptionClassName(), QStringLiteral("ENOIRestException"));
    EXPECT_EQ(r->Message(), QStringLiteral("No node in GenerealResponse"));
  }
  {
    CannedClient client(&owner);
    // With 400 this body was parsed; with 404 it becomes the exception's message unread.
    client.Answers = {{404, generalError}};
    try {
      client.QueryTaxPayer(QStringLiteral("1"));
      ADD_FAILURE();
    } catch (const ENOIRestHttpException &e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(generalError));
    }
  }
  {
    CannedClient client(&owner);
    // The body isn't used: the message is a fixed text.
    client.Answers = {{504, QByteArray("gateway")}};
    try {
      client.TokenExchange();
      ADD_FAILURE();
    } catch (const ENOIReadTimeout &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("504 Gateway timeout Error"));
    }
  }
  {
    CannedClient client(&owner);
    // A web page in place of XML, with status 200 and unclosed tags, so that the parser has to
    // fail.
    client.Answers = {{200, QByteArray("<html><body>karbantartás")}};
    EXPECT_THROW(client.TokenExchange(), ENOIXMLParseError);
    ASSERT_FALSE(client.Logs.isEmpty());
    // The raw answer is logged before it is parsed, so the text that couldn't be read is still in
    // the log after the exception.
    EXPECT_EQ(client.Logs.last().first, TNOIRestLogType::ltResponse);
    EXPECT_EQ(client.Logs.last().second, QStringLiteral("<html><body>karbantartás"));
  }
}
